#pragma once
// Constant facts about the device class the player was built for.
#include <string>

/// 1.
int GetProcessorCount();
/// 90 (megabytes).
int GetSystemMemorySize();
/// "ARMv6".
std::string GetProcessorType();
/// "OS X".
std::string GetOperatingSystem();
