#pragma once
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
