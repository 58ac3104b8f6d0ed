#include "Runtime/Misc/PlayerStartup.h"

#include <sys/stat.h>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/OnScreenKeyboard.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Mono/AssemblyCheck.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Preferences/PreferenceStore.h"
#include "Runtime/Serialize/CollectReferencedObjects.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SaveAndLoadHelper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <set>

namespace
{
const char* const kPlayerDataFile = "mainData";
// The managers needed before graphics exist, in load order; slot s is the object of local ID s + 1.
const int kPreloadSlots[] = {kPlayerSettingsSlot, kInputManagerSlot, kBuildSettingsSlot, kRenderManagerSlot,
                             kQualitySettingsSlot};

bool gEngineGraphicsInitialized = false;

bool IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool LoadLevelScene(const std::string& path, bool firstLevel)
{
    std::set<int> loaded;
    LoadScene(path, loaded, !firstLevel);
    // Behind a played level's darkened screen, not in the frame of the scripts' first call into the system.
    if (!firstLevel)
        MapRuntimeNativeLibrary();
    // The level's materials get their first draw in the frames that follow, before a mission shows them.
    if (!firstLevel)
        QueueMaterialsForFirstDraw(loaded);
    return !loaded.empty();
}

std::string GetBuildLevelPath(int index)
{
    const BuildSettings* settings = GetBuildSettings();
    return settings != nullptr ? settings->GetLevelPath(index) : std::string();
}

std::string GetBuildLevelName(int index)
{
    const BuildSettings* settings = GetBuildSettings();
    return settings != nullptr ? settings->GetLevelName(index) : std::string();
}

int GetBuildLevelIndexByName(const std::string& name)
{
    const BuildSettings* settings = GetBuildSettings();
    return settings != nullptr ? settings->GetLevelIndexByName(name) : -1;
}

int GetBuildLevelCount()
{
    const BuildSettings* settings = GetBuildSettings();
    return settings != nullptr ? settings->GetLevelCount() : 0;
}

void DisconnectNetwork()
{
    if (NetworkManager* network = GetNetworkManager())
        network->Disconnect();
}

void ShowCursor()
{
    GetScreenManager().SetShowCursor(true);
}

bool CanOpenSerializedFile(const std::string& path)
{
    PersistentManager* persistent = GetPersistentManager();
    return persistent != nullptr && persistent->OpenSerializedFile(path) != nullptr;
}
} // namespace

void InstallEngineLevelServices()
{
    PlayerLevelServices services = GetPlayerLevelServices();
    services.loadScene = LoadLevelScene;
    services.loadLevelAdditive = LoadLevelAdditive;
    services.unloadLevel = DestroyLevelObjects;
    services.canOpenSerializedFile = CanOpenSerializedFile;
    services.canLoadLevelFile = CanLoadSceneFile;
    services.hideKeyboard = HideKeyboardIfShown;
    services.collectOwnedObjects = CollectReferencedObjects;
    services.getLevelPath = GetBuildLevelPath;
    services.getLevelName = GetBuildLevelName;
    services.getLevelIndexByName = GetBuildLevelIndexByName;
    services.getLevelCount = GetBuildLevelCount;
    services.disconnectNetwork = DisconnectNetwork;
    services.showCursor = ShowCursor;
    SetPlayerLevelServices(services);
}

bool InitializeEngine()
{
    Object::InitializeAllClasses();
    InitializeMessageIdentifiers();
    BindManagerClassIDs(GetManagerTable());
    TagManager::RegisterDefaultTagsAndLayers();
    return true;
}

std::string PreloadGlobalManagers(const std::string& fileName)
{
    PersistentManager* persistent = GetPersistentManager();
    ManagerTable& table = GetManagerTable();
    for (int slot : kPreloadSlots)
    {
        // A manager whose class has no code yet cannot be made from any file: its slot stays empty.
        if (table.m_ClassIDs[slot] == -1 || !Object::IsClassImplemented(table.m_ClassIDs[slot]))
            continue;
        Object* object = nullptr;
        if (persistent != nullptr)
            object = Object::IDToPointer(persistent->GetInstanceIDFromPathAndLocalID(fileName, slot + 1));
        if (object == nullptr || !Object::DerivesFromClass(object, table.m_ClassIDs[slot]))
        {
            ReportGlobalManagerFileFault(fileName, slot, table.m_ClassIDs[slot]);
            return Format("Could not preload global game manager #%i", slot);
        }
        table.m_Managers[slot] = static_cast<GameManager*>(object);
    }
    return std::string();
}

bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& /*appPath*/)
{
    if (!FileExists(AppendPathComponent(dataFolder, kPlayerDataFile)))
    {
        ConsolePrintf("No mainData file was found, quitting player!\n");
        return false;
    }
    // Without the engine's managed API no script could run; a bundle that lacks it says so.
    if (IsMonoRuntimeStarted() && !FileExists(GetEngineAssemblyPath()))
    {
        ConsolePrintf("The engine's managed assembly '%s' was not found, quitting player!\n",
                      GetEngineAssemblyPath().c_str());
        return false;
    }
    // Before the runtime reads any of them: a damaged assembly aborts inside the runtime or runs damaged.
    if (const std::string damaged = CheckDataFolderAssemblies(dataFolder); !damaged.empty())
    {
        ConsolePrintf("%s, quitting player!\n", damaged.c_str());
        return false;
    }
    // The manager makes itself the global one.
    PersistentManager* persistent = new PathNamePersistentManager(0, 2);
    SetDataFolderPath(dataFolder);
    // The built-in resources travel with the data ("Data" beside the program unless --data names another
    // folder).
    persistent->SetPathRemap("library/zelvo default resources",
                             AppendPathComponent(dataFolder, "zelvo default resources"));
    InitializeEngine();
    const std::string error = PreloadGlobalManagers(kPlayerDataFile);
    if (!error.empty())
    {
        ConsolePrintf("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    return true;
}

bool InitializeEngineGraphics(bool)
{
    if (gEngineGraphicsInitialized)
        return true;
    InitializeTintvaultGlobals();
    Object::InitializeClassesAfterGraphics();
    CreateIdentityBatchTransform();
    BuildMessageHandlerTables();
    InitializeBuiltinTextures();
    // A program that registered the table itself (tools, tests) keeps its rows.
    if (GetBuiltinResourceTable().GetResources().empty())
        RegisterBuiltinResources(GetBuiltinResourceTable());
    Shader::GetDefault();
    gEngineGraphicsInitialized = true;
    return true;
}

bool PlayerInitEngineGraphics(bool batchMode)
{
    InitializeEngineGraphics(batchMode);
    static bool builtinScriptsRegistered = false;
    if (!builtinScriptsRegistered)
    {
        RegisterBuiltinScripts(GetBuiltinResourceTable());
        builtinScriptsRegistered = true;
    }
    const std::string error = PlayerLoadGlobalManagers(kPlayerDataFile);
    if (!error.empty())
    {
        ConsolePrintf("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    // The script manager loaded its assemblies with "mainData": without them there is no game to play.
    if (const std::string unloaded = CheckScriptAssembliesLoaded(); !unloaded.empty())
    {
        ConsolePrintf("%s, quitting player!\n", unloaded.c_str());
        return false;
    }
    return true;
}

bool PlayerStartup(const PlayerStartupDesc& desc)
{
    const auto stepDone = [&desc](PlayerStartupStep step)
    {
        if (desc.stepDone != nullptr)
            desc.stepDone(step, desc.stepDoneUserData);
    };
    const std::string dataFolder =
        desc.dataFolder.empty() ? AppendPathComponent(desc.bundlePath, "Data") : desc.dataFolder;
    SetBundlePath(desc.bundlePath);
    InstallEngineLevelServices();
    // The managed assemblies travel with the data: the engine's lie in the data folder unless the caller
    // names another folder, the game's in the data folder's "Managed" when the build put them there.
    const std::string engineFolder =
        desc.engineAssemblyFolder.empty() ? dataFolder : desc.engineAssemblyFolder;
    const std::string dataAssemblies = AppendPathComponent(dataFolder, "Managed");
    const std::string assemblyFolder = IsFolder(dataAssemblies) ? dataAssemblies : engineFolder;
    if (!StartMonoRuntime(assemblyFolder, engineFolder))
    {
        ConsolePrintf("   mono intialization failed\n");
        return false;
    }
    stepDone(kStartupManagedRuntime);
    if (!PlayerInitEngineNoGraphics(dataFolder, desc.bundlePath))
    {
        ConsolePrintf("   engine intialization failed\n");
        return false;
    }
    stepDone(kStartupEngineNoGraphics);
    if (!InitializeGfxDevice())
    {
        ConsolePrintf("   gfx device intialization failed\n");
        return false;
    }
    stepDone(kStartupGfxDevice);
    if (!PlayerInitEngineGraphics(false))
    {
        ConsolePrintf("   gfx intialization failed\n");
        return false;
    }
    stepDone(kStartupEngineGraphics);
    InitTouchInput();
    PlayerLoadFirstLevel();
    stepDone(kStartupFirstLevel);
    return true;
}

bool PlayerCleanup(bool cleanupAll, bool force)
{
    SetPlayerPaused(true);
    if (!PlayerSendQuitMessages() && !force)
    {
        SetPlayerPaused(false);
        return false;
    }
    // Waits for this write and those the frames handed to the store's writer: nothing stored is lost.
    GetPreferenceStore().Synchronize();
    if (cleanupAll)
    {
        CleanupEngine();
        CleanupMonoRuntime();
    }
    CleanupTouchInput();
    delete GetPersistentManager();
    return true;
}
