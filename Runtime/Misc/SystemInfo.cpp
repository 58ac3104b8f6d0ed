/*
 * Answers hardware and system queries with fixed values, without asking the device.
 */
#include "Runtime/Misc/SystemInfo.h"

int GetProcessorCount()
{
    return 1;
}

int GetSystemMemorySize()
{
    return 90;
}

std::string GetProcessorType()
{
    return "ARMv6";
}

std::string GetOperatingSystem()
{
    return "OS X";
}
