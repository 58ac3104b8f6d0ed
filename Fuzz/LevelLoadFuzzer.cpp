// Loads arbitrary bytes as a whole level, the way the player loads one: through the persistent manager,
// with the level's managers, every object woken and its links repaired, the game objects activated and told
// the level was loaded; then a few frames of the player loop run headless and the level is destroyed. It
// finds what the file-structure fuzzer cannot: objects whose bytes are sound but whose links lie. Seeds are
// the "mainData" and "level0" the builder made for the demo, and the managers of that "mainData" alone in a
// small file (--write-seeds DIR): the whole "mainData" is longer than the inputs a run may take, and a
// version 6 file cut short loses the table at its end. The game's "level0" is longer still: a few of its game
// objects with their components (--write-game-seeds LEVEL DIR, checked in) let a run reach component lists
// whose classes disagree with the table.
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
#include "Runtime/Serialize/SerializedFile.h"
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
#include <utility>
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

const int kSeedClasses[] = {ClassID(MeshRenderer), ClassID(BoxCollider), ClassID(TextMesh)};

/// Each entry's class ID as the table holds it: the 16-bit number 16 bytes into each 20-byte entry, which end
/// the metadata but for a count of no external files (4 bytes) and an empty closing text (1).
bool SwapTableClasses(std::vector<UInt8>& bytes, int count, int first, int second)
{
    const size_t entries = bytes.size() - 5 - static_cast<size_t>(count) * 20;
    if (bytes.size() < 5 + static_cast<size_t>(count) * 20 || first < 0 || second < 0 || first >= count ||
        second >= count)
        return false;
    for (int i = 0; i < 2; ++i)
        std::swap(bytes[entries + static_cast<size_t>(first) * 20 + 16 + i],
                  bytes[entries + static_cast<size_t>(second) * 20 + 16 + i]);
    return true;
}

/// A game object of the game's level with a mesh renderer, one with a box collider and one with a text mesh,
/// each with its components under their local IDs; and the same file with the table's classes of each such
/// component and another of its game object swapped.
void WriteGameSeeds(const std::string& level, const std::string& folder)
{
    std::ifstream in(level, std::ios::binary);
    const std::vector<UInt8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PersistentManager* persistent = new PathNamePersistentManager(0, 2);
    std::vector<std::pair<int, int>> swaps;
    SerializedFileWriter writer;
    int written = 0;
    if (!bytes.empty() &&
        persistent->LoadFromMemory("seedlevel", bytes.data(), static_cast<int>(bytes.size())))
    {
        std::vector<int> localIDs;
        persistent->GetAllLocalIDsAtPath("seedlevel", localIDs);
        std::set<int> found;
        for (int localID : localIDs)
        {
            const int instanceID = persistent->GetInstanceIDFromPathAndLocalID("seedlevel", localID);
            if (persistent->GetSerializedClassID(instanceID) != ClassID(GameObject))
                continue;
            auto* gameObject = dynamic_cast<Zelvo::GameObject*>(persistent->LoadObject(instanceID));
            if (gameObject == nullptr)
                continue;
            int wanted = -1, wantedClass = -1;
            for (int i = 0; i < gameObject->GetComponentCount() && wanted == -1; ++i)
                for (int classID : kSeedClasses)
                    if (gameObject->GetComponentClassIDAtIndex(i) == classID && found.count(classID) == 0)
                    {
                        wanted = i;
                        wantedClass = classID;
                    }
            if (wanted == -1)
                continue;
            std::vector<Object*> objects{gameObject};
            for (int i = 0; i < gameObject->GetComponentCount(); ++i)
                if (Zelvo::Component* component = gameObject->GetComponentAtIndex(i))
                    objects.push_back(component);
            // The wanted component and the first other one: their places among what is written, in local IDs.
            ObjectFileKey key;
            std::vector<std::pair<int, Object*>> keyed;
            for (Object* object : objects)
                if (persistent->InstanceIDToFileKey(object->GetInstanceID(), key))
                    keyed.emplace_back(key.localID, object);
            if (keyed.size() < 3)
                continue;
            Object* wantedComponent = gameObject->GetComponentAtIndex(wanted);
            Object* other = gameObject->GetComponentAtIndex(wanted == 0 ? 1 : 0);
            for (const auto& [localID, object] : keyed)
                writer.AddObject(*object, localID);
            swaps.emplace_back(wantedComponent->GetInstanceID(), other->GetInstanceID());
            found.insert(wantedClass);
            written += static_cast<int>(keyed.size());
            if (found.size() == std::size(kSeedClasses))
                break;
        }
    }
    std::vector<UInt8> file;
    if (written == 0 || !writer.WriteToMemory(file) || !writer.GetExternals().empty())
        std::fprintf(stderr, "no seed of the game's level\n");
    else
    {
        std::ofstream(std::filesystem::path(folder) / "game-level0-objects-listing-their-components",
                      std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        // The local IDs of the pairs, in pair order.
        std::vector<int> order;
        for (const auto& [a, b] : swaps)
            for (int instanceID : {a, b})
            {
                ObjectFileKey key;
                persistent->InstanceIDToFileKey(instanceID, key);
                order.push_back(key.localID);
            }
        SerializedFile reread;
        reread.InitializeFromMemory("", file.data(), static_cast<int>(file.size()), 0);
        const std::vector<SerializedObjectInfo>& table = reread.GetObjectTable();
        auto place = [&table](int localID)
        {
            for (size_t i = 0; i < table.size(); ++i)
                if (table[i].pathID == localID)
                    return static_cast<int>(i);
            return -1;
        };
        bool swapped = true;
        for (size_t i = 0; i + 1 < order.size(); i += 2)
            swapped = swapped && SwapTableClasses(file, static_cast<int>(table.size()), place(order[i]),
                                                  place(order[i + 1]));
        if (swapped)
            std::ofstream(
                std::filesystem::path(folder) /
                    "game-level0-components-whose-table-classes-are-swapped-call-one-class-as-another",
                std::ios::binary)
                .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        else
            std::fprintf(stderr, "no swapped seed of the game's level\n");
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
        if (std::strcmp((*argv)[i], "--write-game-seeds") == 0 && i + 2 < *argc)
        {
            WriteGameSeeds((*argv)[i + 1], (*argv)[i + 2]);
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
