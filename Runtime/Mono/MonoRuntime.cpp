#include "Runtime/Mono/MonoRuntime.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/FatalSignalGuard.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoComponentSupport.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptHierarchy.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

// Exported by the runtime but not declared by its public headers.
extern "C" int mono_parse_default_optimizations(const char* options);
extern "C" void mono_set_defaults(int verbose_level, std::uint32_t options);

void (*gInternalCallRegistrarHook)() = nullptr;

namespace
{
bool gStarted = false;
bool gHookCopied = false;
std::string gSearchFolders[2];
std::string gSearchPath; // the runtime keeps the pointer: lives until cleanup
std::string gEngineAssemblyPath;
std::string gDomainLoaderPath;
MonoDomain* gLoadedDomain = nullptr;

// Keeps wrappers alive for the object model and clears their native pointer when an object lets go.
class MonoScriptingObjectHooks final : public ScriptingObjectHooks
{
public:
    std::uint32_t CreatePinnedHandle(MonoObject* wrapper) override { return mono_gchandle_new(wrapper, 1); }
    void FreeHandle(std::uint32_t handle) override { mono_gchandle_free(handle); }
    void ClearNativePointer(MonoObject* wrapper) override { SetWrapperCachedPointer(wrapper, nullptr); }
};
MonoScriptingObjectHooks gScriptingObjectHooks;

void RecordLoadedDomainCall()
{
    RecordLoadedDomain();
}

std::string FindClassLibrary()
{
    const char* root = mono_assembly_getrootdir();
    std::string folder = root != nullptr ? root : "/usr/lib";
    return AppendPathComponent(AppendPathComponent(AppendPathComponent(folder, "mono"), "4.5"),
                               "mscorlib.dll");
}
} // namespace

const std::vector<ManagedModule>& GetManagedModules()
{
    static const std::vector<ManagedModule> modules = {
        {"Boo.Lang", "Boo.Lang.dll"},
        {"ZelvoScript.Lang", "ZelvoScript.Lang.dll"},
        {"mscorlib", "mscorlib.dll"},
        {"ZelvoEngine", "ZelvoEngine.dll"},
        {"915e8a80516b7432b93e2f8aeab48ae3", "Assembly - CSharp - first pass.dll", true},
        {"ec711816a8bdd44fd8106bc489565d37", "Assembly - CSharp.dll"},
    };
    return modules;
}

bool RegisterManagedModules(const std::string& folder)
{
    return RegisterManagedModules(std::vector<std::string>{folder});
}

bool RegisterManagedModules(const std::vector<std::string>& folders)
{
    // On the JIT nothing is registered: every module is an assembly file, found where the runtime looks.
    mono_set_dirs(nullptr, nullptr);
    bool allFound = true;
    for (const ManagedModule& module : GetManagedModules())
    {
        std::string path;
        if (std::string(module.moduleName) == "mscorlib")
            path = FindClassLibrary();
        else
        {
            for (const std::string& folder : folders)
            {
                path = AppendPathComponent(folder, module.fileName);
                if (FileExists(path))
                    break;
            }
        }
        if ((path.empty() || !FileExists(path)) && !module.optional)
        {
            ErrorString(Format("Managed module %s is missing: %s", module.moduleName, path.c_str()));
            allFound = false;
        }
    }
    ConsolePrintf("-> registered mono modules\n");
    return allFound;
}

bool StartMonoRuntime(const std::string& assemblyFolder, const std::string& engineFolder)
{
    if (!gHookCopied)
    {
        gHookCopied = true;
        if (gInternalCallRegistrarHook != nullptr)
            AddInternalCallRegistrar(kBindingSlotHook, gInternalCallRegistrarHook,
                                     "InternalCallRegistrarHook");
    }
    if (gStarted)
    {
        ErrorString("The managed runtime is already running");
        return false;
    }

    // Mono's own folders stay: the class library and the machine configuration come from the system.
    mono_set_dirs(nullptr, nullptr);
    mono_config_parse(nullptr);

    gSearchFolders[0] = assemblyFolder;
    gSearchFolders[1] = engineFolder;
    gSearchPath = assemblyFolder + ":" + engineFolder;
    mono_set_assemblies_path(gSearchPath.c_str());

    gEngineAssemblyPath = AppendPathComponent(engineFolder, "ZelvoEngine.dll");
    gDomainLoaderPath = AppendPathComponent(assemblyFolder, "ZelvoDomainLoad.exe");

    // The runtime's crash handler prints its report (the native and managed stacks) to standard error, the
    // log, and would also write "mono_crash.*.json" files into the working folder, which is the folder of
    // whoever started the program: this variable keeps it from writing them. It is read at the crash.
    setenv("MONO_CRASH_NOFILE", "1", 1);
    // Our own guard writes the native stack of a crash; the runtime's report would also attach a debugger
    // to the dying process, which takes long and leaves its command files behind.
    setenv("MONO_DEBUG", "no-gdb-backtrace", 0);

    // Source lines in managed stack traces.
    mono_debug_init(MONO_DEBUG_FORMAT_MONO);
    mono_set_defaults(0, static_cast<std::uint32_t>(mono_parse_default_optimizations(nullptr)));
    MonoDomain* domain = mono_jit_init(gDomainLoaderPath.c_str());
    if (domain == nullptr)
        return false;
    GuardFatalSignals();
    gStarted = true;
    SetScriptingObjectHooks(&gScriptingObjectHooks);
    InstallMonoComponentSupport(true);
    SetScriptHierarchy(&GetTransformScriptHierarchy());

    AddInternalCallWithoutTransition("ZelvoEngine.ZelvoDomainLoad::RegisterDomainAndLoadAssemblies",
                                     reinterpret_cast<const void*>(&RecordLoadedDomainCall));
    RunInternalCallRegistrars();
    return true;
}

bool MapRuntimeNativeLibrary()
{
    static void* library = nullptr;
    if (library != nullptr || !gStarted)
        return library != nullptr;
    // The name the machine configuration maps the class library's native module to; the runtime's own
    // load of it later finds the mapped library. A library that does not load is the runtime's to report
    // when a script first needs it.
    const char* root = mono_assembly_getrootdir();
    if (root == nullptr)
        return false;
    library = dlopen(AppendPathComponent(root, "libmono-native.so").c_str(), RTLD_LAZY);
    return library != nullptr;
}

void RecordLoadedDomain()
{
    gLoadedDomain = mono_domain_get();
}

void UnloadMonoDomain(MonoDomain* domain)
{
    // The player always runs in the root domain and never opens the domain loader's image, so there is
    // nothing to unload.
    if (domain == nullptr || domain == mono_get_root_domain())
        return;
    mono_domain_set(mono_get_root_domain(), 0);
}

void CleanupMonoRuntime()
{
    SetLogPreprocessCallback(nullptr);
    if (!gStarted)
        return;
    CoroutineRecord::ProcessQueuedReleases();
    InstallMonoComponentSupport(false);
    UnloadMonoDomain(mono_domain_get());
    SetScriptingObjectHooks(nullptr);
    if (MonoDomain* root = mono_get_root_domain())
        mono_jit_cleanup(root);
    gStarted = false;
    gSearchFolders[0].clear();
    gSearchFolders[1].clear();
}

bool IsMonoRuntimeStarted()
{
    return gStarted;
}

const std::string& GetEngineAssemblyPath()
{
    return gEngineAssemblyPath;
}

const std::string& GetAssemblySearchFolder(int index)
{
    return gSearchFolders[index == 0 ? 0 : 1];
}
