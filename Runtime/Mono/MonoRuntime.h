#pragma once
// Start and shutdown of the managed runtime (Mono 6.8 on the JIT), and the check that the six managed modules
// the program runs on are present.

#include <string>
#include <vector>

typedef struct _MonoDomain MonoDomain;

/// Starts the runtime with two assembly search folders (searched in this order). False when the root domain
/// could not be created. Registers every internal call before any managed code runs.
bool StartMonoRuntime(const std::string& assemblyFolder, const std::string& engineFolder);
/// Unloads and shuts the runtime down. The runtime cannot be started again in the same process.
void CleanupMonoRuntime();
/// Unloads a secondary domain; nothing for null or the root domain.
void UnloadMonoDomain(MonoDomain* domain);
bool IsMonoRuntimeStarted();
/// Maps the runtime's own native library (the class library's calls into the system) and its dependencies,
/// once per process, so that the scripts' first such call finds it mapped; nothing before the runtime runs.
/// Answers whether the library is mapped.
bool MapRuntimeNativeLibrary();

/// Native body of "ZelvoEngine.ZelvoDomainLoad::RegisterDomainAndLoadAssemblies".
void RecordLoadedDomain();

/// The folder E joined with "ZelvoEngine.dll", and the two search folders of the last start.
const std::string& GetEngineAssemblyPath();
const std::string& GetAssemblySearchFolder(int index);

/// One managed module of the program: its module name and the assembly file that holds it.
struct ManagedModule
{
    const char* moduleName;
    const char* fileName;
    /// A data folder may go without it (the first-pass scripts): its absence is not reported.
    bool optional = false;
};
/// The six modules, in registration order.
const std::vector<ManagedModule>& GetManagedModules();

/// Looks for the six modules' assemblies (the class library in the runtime's own folders, the others in
/// folder), logs one error per missing one that is not optional, prints the progress line and answers
/// whether all of those were found.
bool RegisterManagedModules(const std::string& folder);
/// The same with several folders, each module taken from the first that holds it.
bool RegisterManagedModules(const std::vector<std::string>& folders);

/// Optional registrar run from slot 10 on the first start; nothing in the program sets it.
extern void (*gInternalCallRegistrarHook)();
