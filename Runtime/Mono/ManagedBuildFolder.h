#pragma once

#include <string>

/// The build's managed folder ("Managed" in the build folder), for the programs of the build tree (tests,
/// tools, benchmarks) that start the runtime on it: the nearest folder above the running program that
/// holds "Managed/ZelvoEngine.dll". Found at run time, so that nothing compiled into them names the folder
/// the tree was built in. Empty when there is none.
std::string ManagedBuildFolder();
