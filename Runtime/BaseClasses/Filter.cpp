/*
 * Expands the class macro for Filter, which needs no further code.
 */
#include "Runtime/BaseClasses/Filter.h"

IMPLEMENT_OBJECT_CLASS(Filter);
