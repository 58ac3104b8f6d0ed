/*
 * Keeps one process-wide flag, false at start; the last write wins.
 */
#include "Runtime/Shaders/CameraCopyFlag.h"

namespace
{
bool gCameraCopyNeeded = false;
}

void SetCameraCopyNeeded(bool needed)
{
    gCameraCopyNeeded = needed;
}

bool IsCameraCopyNeeded()
{
    return gCameraCopyNeeded;
}
