#pragma once
// The player's check of the managed code it is about to run. The build writes, beside the data, the digest of
// every assembly file of the folder ("assembly digests"); the start-up compares each file with it before the
// runtime reads any of them, and each ahead-of-time image with the assembly it must have been compiled from.
// A damaged assembly would otherwise abort inside the runtime's metadata reader or run with damaged names.
#include <string>

/// The file the build writes into every data folder: "<sha256 hex> <size in bytes> <file name>" per line.
extern const char* const kAssemblyDigestsFile; // "assembly digests"

/// What the data folder's assembly files (the assemblies, their images and symbol files, in the folder and
/// its "Managed" folder) are checked for: the line naming the first file that is not what the build wrote,
/// else empty. A file the digests list that is missing is left to the loading, which names what it needs.
/// Images are compared with their assemblies only while the runtime runs.
std::string CheckDataFolderAssemblies(const std::string& dataFolder);

/// After the script manager loaded its assemblies: the line naming an assembly that did not load, or one
/// that the script assets name and that is missing, else empty.
std::string CheckScriptAssembliesLoaded();

/// The assembly identity an ahead-of-time image was compiled from (the text of its "assembly_guid" symbol),
/// or empty when the bytes are no 64-bit ELF file holding one.
std::string ReadImageAssemblyGuid(const std::string& imageBytes);
