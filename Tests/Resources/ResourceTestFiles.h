#pragma once
// The process-wide set-up of the resource tests: class registry, a persistent manager, and a built-in file
// written to a temporary folder and reached only through the path remap, as the player reaches it.

#include <string>

namespace ResourceTest
{
/// Local IDs the built-in file of the tests stores, each a text asset named "stored <local ID>".
inline constexpr int kStoredLocalIDs[] = {10100, 10103, 12001};

/// Runs once: classes and the managed runtime, persistent manager, the built-in file and its remap, the
/// table rows and the two built-in scripts. Whatever objects are left at exit are destroyed then.
void SetUpOnce();

/// A fresh temporary folder for files of one test.
std::string MakeTemporaryFolder(const char* name);
} // namespace ResourceTest
