#pragma once
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
