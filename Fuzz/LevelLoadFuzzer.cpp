// Loads arbitrary bytes as a whole level, the way the player loads one: through the persistent manager,
// with the level's managers, every object woken and its links repaired, the game objects activated and told
// the level was loaded; then a few frames of the player loop run headless and the level is destroyed. It
// finds what the file-structure fuzzer cannot: objects whose bytes are sound but whose links lie. Seeds are
// the "mainData" and "level0" the builder made for the demo, and the managers of that "mainData" alone in a
// small file (--write-seeds DIR): the whole "mainData" is longer than the inputs a run may take, and a
// version 6 file cut short loses the table at its end.
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SaveAndLoadHelper.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Utilities/File.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace
{
const char* const kLevelPath = "fuzzlevel";
const int kFrames = 3;

void WriteManagersSeed(const std::string& folder)
{
    std::ifstream in(std::filesystem::path(ZELVO_FUZZ_DATA_DIR) / "mainData", std::ios::binary);
    const std::vector<UInt8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PersistentManager* persistent = new PathNamePersistentManager(0, 2);
    if (!bytes.empty() &&
        persistent->LoadFromMemory("seedmain", bytes.data(), static_cast<int>(bytes.size())))
    {
        std::vector<int> localIDs;
        persistent->GetAllLocalIDsAtPath("seedmain", localIDs);
        SerializedFileWriter writer;
        for (int localID : localIDs)
        {
            const int instanceID = persistent->GetInstanceIDFromPathAndLocalID("seedmain", localID);
            if (!Object::IsDerivedFromClassID(persistent->GetSerializedClassID(instanceID),
                                              ClassID(GameManager)))
                continue;
            if (Object* object = persistent->LoadObject(instanceID))
                writer.AddObject(*object, localID);
        }
        if (!writer.WriteToFile((std::filesystem::path(folder) / "mainData-managers").string()))
            std::fprintf(stderr, "no managers seed\n");
    }
    DestroyAllObjects(false);
    delete persistent;
}

void WriteSeeds(const std::string& folder)
{
    std::filesystem::create_directories(folder);
    for (const char* name : {"mainData", "level0"})
    {
        std::error_code failure;
        std::filesystem::copy_file(std::filesystem::path(ZELVO_FUZZ_DATA_DIR) / name,
                                   std::filesystem::path(folder) / name,
                                   std::filesystem::copy_options::overwrite_existing, failure);
        if (failure)
            std::fprintf(stderr, "no seed '%s': %s\n", name, failure.message().c_str());
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    for (int i = 1; i + 1 < *argc; ++i)
    {
        if (std::strcmp((*argv)[i], "--write-seeds") == 0)
            break;
    }
    InitializeEngine();
    InitializeEngineGraphics(true);
    InstallEngineLevelServices();
    SetDataFolderPath(std::filesystem::temp_directory_path().string());
    // What the start-up made (the built-in textures, ...) goes at exit, as the player's shutdown destroys it:
    // a process that runs no input (the control process of -merge=1, -help) would otherwise end with them
    // held only by the object registry, a static destroyed before the leak check looks.
    std::atexit([] { DestroyAllObjects(false); });
    for (int i = 1; i + 1 < *argc; ++i)
    {
        if (std::strcmp((*argv)[i], "--write-seeds") == 0)
        {
            WriteSeeds((*argv)[i + 1]);
            WriteManagersSeed((*argv)[i + 1]);
            std::exit(0);
        }
    }
    // Damaged levels log on standard output by design; libFuzzer reports on standard error.
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        std::fprintf(stderr, "standard output stays open\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const UInt8* data, size_t size)
{
    if (size > (1u << 24))
        return 0;
    PersistentManager* persistent = new PathNamePersistentManager(0, 2);
    if (persistent->LoadFromMemory(kLevelPath, data, static_cast<int>(size)))
    {
        std::set<int> loaded;
        LoadScene(kLevelPath, loaded, false);
        for (int instanceID : loaded)
        {
            Object* object = Object::LookupInstanceID(instanceID);
            if (Object::DerivesFromClass(object, ClassID(GameObject)))
            {
                auto* gameObject = static_cast<Zelvo::GameObject*>(object);
                if (gameObject->IsActive())
                {
                    gameObject->Deactivate(0);
                    gameObject->Activate();
                }
            }
        }
        SendMessageToEveryone(kLevelWasLoaded, MessageData(kMessageParamInt, 0));
        if (TimeManager* time = GetTimeManager())
            time->ResetTime();
        ResetPlayerLoopFirstFrame();
        for (int frame = 0; frame < kFrames; ++frame)
            PlayerLoop();
    }
    DestroyAllObjects(false);
    delete persistent;
    return 0;
}
