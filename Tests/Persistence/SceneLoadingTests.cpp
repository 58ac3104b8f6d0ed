#include "External/Tumble/Tumble.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderLayers/GUIElement.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/GfxDevice/BaseRenderer.h"
#include "Runtime/GfxDevice/CullNode.h"
#include "Runtime/GfxDevice/ScreenProjectedTexture.h"
#include "Runtime/Serialize/SaveAndLoadHelper.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Persistence/PersistenceTestClasses.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectModelStart.h"
#include "Tools/DataBuilder/TextToStream.h"
#include "Tools/DataBuilder/TextValue.h"

#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <tuple>

using Zelvo::GameObject;

namespace
{
void EnsureEngineInitialized()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    LogCapture capture;
    TestObjectModel::StartOnce();
    BindManagerClassIDs(GetManagerTable());
}

/// A stored object: its local ID and class.
struct Stored
{
    SInt32 localID;
    int classID;
};

class SceneLoadingTest : public PersistenceTest
{
protected:
    void SetUp() override
    {
        EnsureEngineInitialized();
        PersistenceTest::SetUp();
    }
    void TearDown() override
    {
        DestroyAllObjects(false);
        PersistenceTest::TearDown();
    }

    /// Adds a fresh object of the class (managers and other objects without fields worth setting).
    static void AddProduced(FileBuilder& builder, const Stored& stored)
    {
        builder.Add(*Object::Produce(stored.classID), stored.localID);
    }
    /// A game object with a transform at localID and localID + 1; the transform's child (when given) is
    /// another such pair.
    static GameObject& AddGameObject(FileBuilder& builder, const std::string& name, SInt32 localID)
    {
        GameObject* gameObject = CreateGameObjectWithComponents(name, {"Transform"});
        builder.Add(*gameObject, localID);
        builder.Add(*gameObject->QueryComponent<Transform>(), localID + 1);
        return *gameObject;
    }
    void WriteLevel(const std::string& name, const std::vector<Stored>& managers,
                    const std::vector<std::string>& gameObjects)
    {
        FileBuilder builder;
        for (const Stored& stored : managers)
            AddProduced(builder, stored);
        SInt32 localID = 100;
        for (const std::string& gameObject : gameObjects)
        {
            AddGameObject(builder, gameObject, localID);
            localID += 2;
        }
        Finish(builder, name);
    }

    static GameManager* Slot(int slot) { return GetManagerTable().m_Managers[slot]; }
    int FileID(const std::string& path, int localID)
    {
        return m_Manager->GetInstanceIDFromPathAndLocalID(path, localID);
    }
    static int CountGameObjectsNamed(const std::string& name)
    {
        std::vector<Object*> objects;
        Object::FindAllDerivedObjectPointers(ClassID(GameObject), &objects);
        int count = 0;
        for (Object* object : objects)
            count += object->GetName() == name ? 1 : 0;
        return count;
    }
    /// The global managers of a plain "mainData": tag, delayed-call and notification managers.
    void LoadGlobalManagers()
    {
        WriteLevel(
            "mainData",
            {{3, ClassID(TagManager)}, {10, ClassID(DelayedCallManager)}, {13, ClassID(NotificationManager)}},
            {"First"});
        ASSERT_EQ(PlayerLoadGlobalManagers("mainData"), "");
    }
};

TEST_F(SceneLoadingTest, GlobalManagersAreReadFromTheirLocalIDsOrCreated)
{
    LoadGlobalManagers();
    EXPECT_EQ(Slot(kTagManagerSlot)->GetInstanceID(), FileID("mainData", 3));
    EXPECT_EQ(Slot(kDelayedCallManagerSlot)->GetInstanceID(), FileID("mainData", 10));
    EXPECT_EQ(Slot(kNotificationManagerSlot)->GetInstanceID(), FileID("mainData", 13));
    // MonoManager's local ID 6 holds nothing: it is made at run time and named after its class.
    ASSERT_NE(Slot(kMonoManagerSlot), nullptr);
    EXPECT_LT(Slot(kMonoManagerSlot)->GetInstanceID(), 0);
    EXPECT_EQ(Slot(kMonoManagerSlot)->GetName(), "MonoManager");
    // A level manager's slot stays empty until a level brings one, and is not reported.
    EXPECT_EQ(GetManagerSlotClassID(kHaloManagerSlot), ClassID(HaloManager));
    EXPECT_EQ(Slot(kHaloManagerSlot), nullptr);
}

struct GlobalManagerFailure
{
    const char* name;
    std::vector<Stored> mainData;
    /// A run-time manager of this class lives before loading (0: none).
    int liveClassID;
    /// Loading stops at the slot: the slots after it keep what they held.
    bool stops;
    const char* expected;
};

class GlobalManagerFailures : public SceneLoadingTest,
                              public testing::WithParamInterface<GlobalManagerFailure>
{
};

TEST_P(GlobalManagerFailures, ReportTheSlot)
{
    const GlobalManagerFailure& c = GetParam();
    WriteLevel("mainData", c.mainData, {});
    if (c.liveClassID != 0)
        CreateGameManager(c.liveClassID);
    // A manager in a slot after the failing one.
    GameManager* earlier = nullptr;
    if (c.stops)
    {
        earlier = static_cast<GameManager*>(CreateGameManager(ClassID(DelayedCallManager)));
        GetManagerTable().m_Managers[kDelayedCallManagerSlot] = earlier;
    }

    EXPECT_EQ(PlayerLoadGlobalManagers("mainData"), c.expected);
    if (c.stops)
        EXPECT_EQ(Slot(kDelayedCallManagerSlot), earlier);
    else
        EXPECT_EQ(Slot(kTagManagerSlot), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    MainData, GlobalManagerFailures,
    testing::Values(GlobalManagerFailure{"OtherGlobalManagerInSlot",
                                         {{3, ClassID(NotificationManager)}},
                                         0,
                                         true,
                                         "Could not load global game manager #2\n"},
                    GlobalManagerFailure{"LevelManagerInSlotIsIgnored",
                                         {{3, ClassID(BehaviourManager)}},
                                         ClassID(TagManager),
                                         false,
                                         "PlayerLoadGlobalManagers:  Too many instances of TagManager\n"},
                    GlobalManagerFailure{"ScriptManagerPlaceHoldingNoManager",
                                         {{6, ClassID(Transform)}},
                                         0,
                                         true,
                                         "Could not load global game manager #5\n"},
                    GlobalManagerFailure{"SecondLiveManager",
                                         {{3, ClassID(TagManager)}},
                                         ClassID(TagManager),
                                         false,
                                         "PlayerLoadGlobalManagers:  Too many instances of TagManager\n"}),
    [](const testing::TestParamInfo<GlobalManagerFailure>& info) { return info.param.name; });

// The tag manager's place holds a transform: a fresh tag manager takes it, the entry is named once and then
// forgotten, so that loading the file as the first scene makes nothing of it and its managers after it still
// count as the level's.
TEST_F(SceneLoadingTest, AGlobalManagerPlaceHoldingNoManagerGetsAFreshOneAndItsEntryIsForgotten)
{
    WriteLevel("mainData",
               {{3, ClassID(Transform)}, {10, ClassID(DelayedCallManager)}, {20, ClassID(BehaviourManager)}},
               {"First"});
    LogCapture capture;
    EXPECT_EQ(PlayerLoadGlobalManagers("mainData"), "");
    ASSERT_NE(Slot(kTagManagerSlot), nullptr);
    EXPECT_LT(Slot(kTagManagerSlot)->GetInstanceID(), 0);
    EXPECT_EQ(Slot(kTagManagerSlot)->GetName(), "TagManager");
    EXPECT_EQ(Slot(kDelayedCallManagerSlot)->GetInstanceID(), FileID("mainData", 10));
    EXPECT_EQ(m_Manager->GetSerializedClassID(FileID("mainData", 3)), -1);
    // Keys of scene content are forgotten once it is loaded: taken before.
    const int behaviourManager = FileID("mainData", 20);
    std::set<int> ids;
    LoadScene("mainData", ids, false);
    const std::string log = capture.Take();
    EXPECT_EQ(Slot(kBehaviourManagerSlot)->GetInstanceID(), behaviourManager);
    EXPECT_EQ(Object::FindAllDerivedObjects(ClassID(Transform), nullptr), 1);
    const std::string named =
        "The object 3 of 'mainData', the global game manager #2 (TagManager), cannot be "
        "read: it is of class Transform; a TagManager made afresh takes its place";
    size_t count = 0;
    for (size_t at = log.find(named); at != std::string::npos; at = log.find(named, at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << log;
}

TEST_F(SceneLoadingTest, SceneTakesItsManagersFirstAndBecomesSceneContent)
{
    LoadGlobalManagers();
    WriteLevel(
        "level0",
        {{1, ClassID(BehaviourManager)}, {2, ClassID(BehaviourManager)}, {3, ClassID(FixedBehaviourManager)}},
        {"Hero", "Rock"});
    // Local ID 2 is mentioned first, so its manager has the smaller ID and wins the slot.
    const int second = FileID("level0", 2);
    const int first = FileID("level0", 1);
    // Keys of scene content are forgotten once it is loaded: take the IDs before.
    const int fixed = FileID("level0", 3);

    std::set<int> ids;
    LoadScene("level0", ids, true);
    EXPECT_EQ(Slot(kBehaviourManagerSlot)->GetInstanceID(), second);
    EXPECT_NE(Object::LookupInstanceID(first), nullptr);
    EXPECT_EQ(Slot(kFixedBehaviourManagerSlot)->GetInstanceID(), fixed);
    EXPECT_NE(FileID("level0", 3), fixed);
    EXPECT_LT(Slot(kLateBehaviourManagerSlot)->GetInstanceID(), 0);
    EXPECT_EQ(Slot(kTagManagerSlot)->GetInstanceID(), FileID("mainData", 3));

    EXPECT_EQ(ids.size(), 7u);
    for (int id : ids)
    {
        Object* object = Object::LookupInstanceID(id);
        ASSERT_NE(object, nullptr);
        EXPECT_FALSE(object->IsPersistent());
        EXPECT_EQ(m_Manager->GetPathNameOfInstanceID(id), "");
    }
    EXPECT_EQ(CountGameObjectsNamed("Hero"), 1);
}

TEST_F(SceneLoadingTest, LevelChangeKeepsPersistentAndFlaggedObjects)
{
    LoadGlobalManagers();
    std::set<int> ids;
    LoadScene("mainData", ids, false);
    WriteLevel("level1", {{1, ClassID(BehaviourManager)}}, {"Next"});
    const int nextBehaviourManager = FileID("level1", 1);
    GameObject* first = nullptr;
    for (int id : ids)
    {
        if (auto* gameObject = dynamic_cast<GameObject*>(Object::LookupInstanceID(id)))
            first = gameObject;
    }
    ASSERT_NE(first, nullptr);
    GameObject* kept = CreateGameObjectWithComponents("Kept", {"Transform"});
    kept->SetHideFlags(kHideFlagsDontUnload);
    kept->QueryComponent<Transform>()->SetHideFlags(kHideFlagsDontUnload);
    CreateGameObjectWithComponents("Dropped", {"Transform"});
    const int oldBehaviourManager = Slot(kBehaviourManagerSlot)->GetInstanceID();

    LogCapture capture;
    DestroyLevelObjects();
    EXPECT_EQ(CountGameObjectsNamed("First"), 0);
    EXPECT_EQ(CountGameObjectsNamed("Dropped"), 0);
    EXPECT_EQ(Object::LookupInstanceID(oldBehaviourManager), nullptr);
    EXPECT_EQ(Object::FindAllDerivedObjects(ClassID(LevelGameManager), nullptr), 0);
    std::set<int> next;
    LoadScene("level1", next, true);
    const std::string log = capture.Take();
    EXPECT_EQ(log.find("!objects.empty ()"), std::string::npos) << log;

    EXPECT_EQ(CountGameObjectsNamed("Kept"), 1);
    EXPECT_EQ(kept->GetHideFlags(), kHideFlagsDontUnload);
    EXPECT_NE(kept->QueryComponent<Transform>(), nullptr);
    EXPECT_EQ(CountGameObjectsNamed("Next"), 1);
    EXPECT_EQ(Slot(kBehaviourManagerSlot)->GetInstanceID(), nextBehaviourManager);
    EXPECT_EQ(Slot(kTagManagerSlot)->GetInstanceID(), FileID("mainData", 3));
}

TEST_F(SceneLoadingTest, UnreadableSceneIsReportedAndLeavesCreatedManagers)
{
    LoadGlobalManagers();
    WriteLevel("good", {{1, ClassID(BehaviourManager)}}, {"Good"});
    std::vector<UInt8> bytes = ReadBytes("good");
    WriteBytes("truncated", std::vector<UInt8>(bytes.begin(), bytes.begin() + bytes.size() / 2));
    for (const char* path : {"missing", "truncated"})
    {
        DestroyLevelObjects();
        LogCapture capture;
        std::set<int> ids;
        LoadScene(path, ids, true);
        EXPECT_NE(capture.Take().find(std::string("couldn't load scene: ") + path +
                                      " (Filename: Runtime/Misc/SaveAndLoadHelper Line: "),
                  std::string::npos);
        EXPECT_TRUE(ids.empty());
        ASSERT_NE(Slot(kBehaviourManagerSlot), nullptr);
        EXPECT_LT(Slot(kBehaviourManagerSlot)->GetInstanceID(), 0);
        EXPECT_EQ(Slot(kTagManagerSlot)->GetInstanceID(), FileID("mainData", 3));
    }
    // The engine goes on: the next level loads.
    DestroyLevelObjects();
    std::set<int> ids;
    LoadScene("good", ids, true);
    EXPECT_EQ(CountGameObjectsNamed("Good"), 1);
}

// The table of a level with one game object (local IDs 100 and 101) ends its metadata but for a count of no
// external references (4 bytes) and an empty trailing text (1); each case rewrites the transform's entry,
// the last, and asks whether the level can be loaded.
struct TableEntryCase
{
    const char* name;
    void (*change)(SerializedObjectInfo& entry, UInt32 metadataOffset);
    const char* logged; // the fault named, or null for a table that holds
};

void PrintTo(const TableEntryCase& c, std::ostream* out)
{
    *out << c.name;
}

class SceneTableCheck : public SceneLoadingTest, public testing::WithParamInterface<TableEntryCase>
{
};

TEST_P(SceneTableCheck, RefusesEntriesOutsideTheObjectData)
{
    WriteLevel("level", {}, {"Thing"});
    std::vector<UInt8> bytes = ReadBytes("level");
    const UInt32 metadataOffset =
        static_cast<UInt32>(bytes.size()) -
        (UInt32(bytes[0]) << 24 | UInt32(bytes[1]) << 16 | UInt32(bytes[2]) << 8 | UInt32(bytes[3]));
    UInt8* at = bytes.data() + bytes.size() - 5 - kObjectInfoSize;
    SerializedObjectInfo entry;
    std::memcpy(&entry.pathID, at, 4);
    std::memcpy(&entry.byteStart, at + 4, 4);
    std::memcpy(&entry.byteSize, at + 8, 4);
    std::memcpy(&entry.classID, at + 16, 2);
    ASSERT_EQ(entry.pathID, 101);
    ASSERT_EQ(entry.classID, ClassID(Transform));
    GetParam().change(entry, metadataOffset);
    std::memcpy(at + 4, &entry.byteStart, 4);
    std::memcpy(at + 8, &entry.byteSize, 4);
    std::memcpy(at + 16, &entry.classID, 2);
    std::memcpy(at + 18, &entry.isDestroyed, 2);
    WriteBytes("level", bytes);

    LogCapture capture;
    EXPECT_EQ(CanLoadSceneFile("level"), GetParam().logged == nullptr);
    const std::string log = capture.Take();
    if (GetParam().logged == nullptr)
        EXPECT_EQ(log, "");
    else
        EXPECT_NE(log.find(GetParam().logged), std::string::npos) << log;
    // The header names a file that is not there: nothing to check, nothing said.
    LogCapture absent;
    EXPECT_FALSE(CanLoadSceneFile("absent"));
    EXPECT_EQ(absent.Take(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Entries, SceneTableCheck,
    testing::Values(
        TableEntryCase{"Sound", [](SerializedObjectInfo&, UInt32) {}, nullptr},
        // The object data ends where the metadata begins: up to it the bytes are the file's.
        TableEntryCase{"EndingWhereTheMetadataBegins",
                       [](SerializedObjectInfo& entry, UInt32 metadataOffset)
                       { entry.byteSize = metadataOffset - entry.byteStart; },
                       nullptr},
        TableEntryCase{"EndingOneByteIntoTheMetadata",
                       [](SerializedObjectInfo& entry, UInt32 metadataOffset)
                       { entry.byteSize = metadataOffset - entry.byteStart + 1; },
                       "The object 101 of 'level' cannot be created: its "},
        TableEntryCase{"StartingInTheHeader",
                       [](SerializedObjectInfo& entry, UInt32) { entry.byteStart = 11; },
                       "lie outside the object data (bytes 12 to "},
        // Start and size that pass the file's end only once added in 32 bits wrap round to a small end.
        TableEntryCase{"WrappingRoundInThirtyTwoBits",
                       [](SerializedObjectInfo& entry, UInt32)
                       { entry.byteSize = 0xFFFFFFFFu - entry.byteStart + 20; },
                       "lie outside the object data"},
        // A destroyed entry is never created: it may hold zeros, or a class the player lacks.
        TableEntryCase{"DestroyedWithoutBytes",
                       [](SerializedObjectInfo& entry, UInt32)
                       {
                           entry.byteStart = 0;
                           entry.byteSize = 0;
                           entry.isDestroyed = 1;
                       },
                       nullptr},
        TableEntryCase{"DestroyedOfAClassThePlayerLacks",
                       [](SerializedObjectInfo& entry, UInt32)
                       {
                           entry.classID = 999;
                           entry.isDestroyed = 1;
                       },
                       nullptr},
        // Flipped bytes that mark an entry destroyed still place it outside the file.
        TableEntryCase{"DestroyedOutsideTheFile",
                       [](SerializedObjectInfo& entry, UInt32)
                       {
                           entry.byteStart = 0xFFFFFF00u;
                           entry.isDestroyed = 0xFFFF;
                       },
                       "lie outside the object data"},
        // An object of a class the player cannot make is no damage: the load passes it by and names it.
        TableEntryCase{"OfAClassThePlayerLacks",
                       [](SerializedObjectInfo& entry, UInt32) { entry.classID = 999; }, nullptr},
        // Registered, but only as a base: nothing of it can be made.
        TableEntryCase{"OfAnAbstractClass",
                       [](SerializedObjectInfo& entry, UInt32) { entry.classID = ClassID(Behaviour); },
                       nullptr}),
    [](const testing::TestParamInfo<TableEntryCase>& info) { return info.param.name; });

TEST_F(SceneLoadingTest, AdditiveLoadReadsNoManagers)
{
    LoadGlobalManagers();
    std::set<int> ids;
    LoadScene("mainData", ids, false);
    WriteLevel("extra", {{1, ClassID(BehaviourManager)}, {2, ClassID(FixedBehaviourManager)}}, {"Extra"});
    GameManager* behaviourManager = Slot(kBehaviourManagerSlot);

    EXPECT_TRUE(LoadLevelAdditive("extra"));
    EXPECT_EQ(Slot(kBehaviourManagerSlot), behaviourManager);
    EXPECT_EQ(Object::FindAllDerivedObjects(ClassID(BehaviourManager), nullptr), 1);
    EXPECT_EQ(CountGameObjectsNamed("Extra"), 1);
    EXPECT_EQ(CountGameObjectsNamed("First"), 1);
    std::set<int> loaded;
    m_Manager->GetLoadedInstanceIDsAtPath("extra", loaded);
    EXPECT_TRUE(loaded.empty());

    LogCapture capture;
    EXPECT_FALSE(LoadLevelAdditive("absent"));
    EXPECT_EQ(capture.Take(), "");
    EXPECT_EQ(CountGameObjectsNamed("First"), 1);
}

// A file whose first objects are two managers and a third of a class no one registered (its entry's class
// rewritten; the table's 20-byte entries end 5 bytes before the file does, the class a 16-bit number at 16):
// the additive load passes that one by, names it, and reads the file from it on, so neither manager is read
// and the table keeps the current level's.
TEST_F(SceneLoadingTest, AdditiveLoadPassesByAnObjectOfAClassNoOneRegistered)
{
    LoadGlobalManagers();
    std::set<int> ids;
    LoadScene("mainData", ids, false);
    WriteLevel(
        "extra",
        {{1, ClassID(BehaviourManager)}, {2, ClassID(FixedBehaviourManager)}, {3, ClassID(GameObject)}},
        {"Extra"});
    std::vector<UInt8> bytes = ReadBytes("extra");
    const size_t tableEnd = bytes.size() - 5;
    // Entries of local IDs 1, 2, 3, 100 and 101: the third is the fifth from the end.
    UInt8* third = bytes.data() + tableEnd - 3 * kObjectInfoSize;
    SInt32 localID = 0;
    std::memcpy(&localID, third, 4);
    ASSERT_EQ(localID, 3);
    const SInt16 unregistered = 999;
    std::memcpy(third + 16, &unregistered, 2);
    WriteBytes("extra", bytes);
    GameManager* behaviourManager = Slot(kBehaviourManagerSlot);
    GameManager* fixedBehaviourManager = Slot(kFixedBehaviourManagerSlot);

    LogCapture capture;
    const bool loaded = LoadLevelAdditive("extra");
    // Taken before any check: the capture would hold the failures' text.
    const std::string log = capture.Take();
    EXPECT_TRUE(loaded);
    EXPECT_NE(
        log.find("The object 3 of 'extra' cannot be created: its class 999 is none the player can make"),
        std::string::npos)
        << log;
    EXPECT_EQ(CountGameObjectsNamed("Extra"), 1);
    EXPECT_EQ(Slot(kBehaviourManagerSlot), behaviourManager);
    EXPECT_EQ(Slot(kFixedBehaviourManagerSlot), fixedBehaviourManager);
    EXPECT_EQ(Object::FindAllDerivedObjects(ClassID(BehaviourManager), nullptr), 1);
    EXPECT_EQ(Object::FindAllDerivedObjects(ClassID(FixedBehaviourManager), nullptr), 1);
    EXPECT_EQ(Object::LookupInstanceID(FileID("extra", 1)), nullptr);
}

/// The table entry of a written file that holds localID, the first from the end: the table's 20-byte entries
/// (local ID, start, size, type, class as a 16-bit number at 16) end 5 bytes before the file does.
UInt8* TableEntry(std::vector<UInt8>& bytes, SInt32 localID)
{
    for (size_t at = bytes.size() - 5 - kObjectInfoSize; at >= kSerializedFileHeaderSize;
         at -= kObjectInfoSize)
    {
        SInt32 stored = 0;
        std::memcpy(&stored, bytes.data() + at, 4);
        if (stored == localID)
            return bytes.data() + at;
    }
    return nullptr;
}

UInt32 EntryField(const UInt8* entry, int offset)
{
    UInt32 value = 0;
    std::memcpy(&value, entry + offset, 4);
    return value;
}

// Two entries with one local ID: the reader answers that ID with the first, and the second is never read.
// An entry whose bytes run into the next object's: each is read from its own bytes. Neither is damage that
// refuses the level (its entries lie in the file), but the load says what it keeps, once.
TEST_F(SceneLoadingTest, LoadNamesARepeatedLocalIDAndBytesThatOverlapTheNextObject)
{
    WriteLevel("level", {{1, ClassID(BehaviourManager)}, {2, ClassID(FixedBehaviourManager)}}, {"Thing"});
    std::vector<UInt8> bytes = ReadBytes("level");
    UInt8* second = TableEntry(bytes, 2);
    UInt8* first = TableEntry(bytes, 1);
    UInt8* thing = TableEntry(bytes, 100);
    UInt8* transform = TableEntry(bytes, 101);
    ASSERT_TRUE(first && second && thing && transform);
    const SInt32 repeated = 1;
    std::memcpy(second, &repeated, 4);
    // The game object's bytes reach 4 bytes into its transform's.
    const UInt32 thingStart = EntryField(thing, 4), transformStart = EntryField(transform, 4);
    const UInt32 thingSize = transformStart - thingStart + 4;
    std::memcpy(thing + 8, &thingSize, 4);
    WriteBytes("level", bytes);
    const std::string repeatedLine = Format(
        "The object 1 of 'level' has another entry (class %d, %u bytes at %u), which is passed by: its "
        "first entry (class %d, %u bytes at %u) is kept",
        ClassID(FixedBehaviourManager), EntryField(second, 8), EntryField(second, 4),
        ClassID(BehaviourManager), EntryField(first, 8), EntryField(first, 4));
    const std::string overlapLine = Format(
        "The object 100 of 'level' has bytes that overlap the object 101's: its %u bytes at %u run past "
        "%u, where that one's begin; both are read as they stand",
        thingSize, thingStart, transformStart);

    {
        LogCapture capture;
        EXPECT_TRUE(CanLoadSceneFile("level"));
        EXPECT_EQ(capture.Take(), "");
    }
    LogCapture capture;
    std::set<int> ids;
    LoadScene("level", ids, false);
    const std::string log = capture.Take();
    EXPECT_NE(log.find(repeatedLine), std::string::npos) << log;
    EXPECT_NE(log.find(overlapLine), std::string::npos) << log;
    EXPECT_EQ(log.find("has another entry"), log.rfind("has another entry")) << log;
    EXPECT_EQ(log.find("overlap"), log.rfind("overlap")) << log;
    // One object of local ID 1, the first entry's; the fixed behaviour manager is made at run time.
    EXPECT_TRUE(Object::DerivesFromClass(PPtr<Object>::FromInstanceID(FileID("level", 1)).Get(),
                                         ClassID(BehaviourManager)));
    EXPECT_EQ(Object::FindAllDerivedObjects(ClassID(FixedBehaviourManager), nullptr), 1);
    ASSERT_NE(Slot(kFixedBehaviourManagerSlot), nullptr);
    EXPECT_LT(Slot(kFixedBehaviourManagerSlot)->GetInstanceID(), 0);
    EXPECT_EQ(CountGameObjectsNamed("Thing"), 1);
}

// The walk over an additive file's managers passes by an entry whose stored class has no record and goes on
// to the managers after it. The list of local IDs leaves out what no factory makes, so such an entry reaches
// the walk only where the list's local ID answers with another entry than the one listed: here local ID 2's
// first entry is of a class no one registered and its second a game object. Managers 1 and 3 stand on both
// sides of it, objects after them: the load starts behind 3, so neither manager is read.
TEST_F(SceneLoadingTest, AdditiveLoadWalksPastAnUnregisteredObjectBetweenManagers)
{
    LoadGlobalManagers();
    std::set<int> ids;
    LoadScene("mainData", ids, false);
    WriteLevel("extra",
               {{1, ClassID(BehaviourManager)},
                {2, ClassID(GameObject)},
                {3, ClassID(GameObject)},
                {4, ClassID(FixedBehaviourManager)}},
               {"Extra"});
    std::vector<UInt8> bytes = ReadBytes("extra");
    UInt8* unregistered = TableEntry(bytes, 2);
    UInt8* listed = TableEntry(bytes, 3);
    ASSERT_TRUE(unregistered && listed);
    const SInt16 noClass = 999;
    std::memcpy(unregistered + 16, &noClass, 2);
    const SInt32 two = 2;
    std::memcpy(listed, &two, 4);
    WriteBytes("extra", bytes);
    GameManager* behaviourManager = Slot(kBehaviourManagerSlot);
    GameManager* fixedBehaviourManager = Slot(kFixedBehaviourManagerSlot);

    LogCapture capture;
    EXPECT_TRUE(LoadLevelAdditive("extra"));
    const std::string log = capture.Take();
    EXPECT_EQ(CountGameObjectsNamed("Extra"), 1) << log;
    EXPECT_EQ(Slot(kBehaviourManagerSlot), behaviourManager);
    EXPECT_EQ(Slot(kFixedBehaviourManagerSlot), fixedBehaviourManager);
    EXPECT_EQ(Object::FindAllDerivedObjects(ClassID(BehaviourManager), nullptr), 1) << log;
    EXPECT_EQ(Object::FindAllDerivedObjects(ClassID(FixedBehaviourManager), nullptr), 1) << log;
    EXPECT_EQ(Object::LookupInstanceID(FileID("extra", 4)), nullptr);
}

TEST_F(SceneLoadingTest, UnloadFreesOnlyUnreachedPersistentCandidates)
{
    WriteAssets("assets", {1, 2, 3, 4});
    auto id = [&](int localID) { return FileID("assets", localID); };
    for (int localID : {1, 2, 3, 4})
        ASSERT_NE(Asset(id(localID)), nullptr);
    Asset(id(3))->SetHideFlags(kHideFlagsDontUnload);
    // A run-time object is a root: what it references (2, and through 2's reference 4) stays.
    Asset(id(2))->m_Ref = PPtr<Object>::FromInstanceID(id(4));
    auto* holder = static_cast<PersistTestAsset*>(Object::Produce(kPersistTestAssetID));
    holder->m_Ref = PPtr<Object>::FromInstanceID(id(2));
    auto* runtimeAsset = static_cast<PersistTestAsset*>(Object::Produce(kPersistTestAssetID));

    UnloadUnusedAssets();
    EXPECT_NE(Object::LookupInstanceID(id(1)), nullptr) << "not a candidate class";

    UnloadUnusedAssets({kPersistTestAssetID});
    EXPECT_EQ(Object::LookupInstanceID(id(1)), nullptr);
    for (int localID : {2, 3, 4})
        EXPECT_NE(Object::LookupInstanceID(id(localID)), nullptr) << localID;
    EXPECT_EQ(Object::LookupInstanceID(runtimeAsset->GetInstanceID()), runtimeAsset);

    // The freed asset keeps its ID and is read again on the next dereference.
    ASSERT_NE(Asset(id(1)), nullptr);
    EXPECT_EQ(Asset(id(1))->m_Value, 10);
}

TEST_F(SceneLoadingTest, ShutdownDestroysEverythingButWhatIsKeptWhenAsked)
{
    LoadGlobalManagers();
    std::set<int> ids;
    LoadScene("mainData", ids, false);
    // Game objects go whatever their flags; other kept objects stay when asked.
    GameObject* keptGameObject = CreateGameObjectWithComponents("Kept", {"Transform"});
    keptGameObject->SetHideFlags(kHideFlagsDontUnload);
    Object* kept = Object::Produce(kPersistTestAssetID);
    kept->SetHideFlags(kHideFlagsDontUnload);
    const int keptID = kept->GetInstanceID();

    DestroyAllObjects(true);
    EXPECT_EQ(CountGameObjectsNamed("Kept"), 0);
    EXPECT_EQ(CountGameObjectsNamed("First"), 0);
    for (int slot = 1; slot < kManagerCount; ++slot)
        EXPECT_EQ(Slot(slot), nullptr) << slot;
    EXPECT_NE(Object::LookupInstanceID(keptID), nullptr);

    DestroyAllObjects(false);
    EXPECT_EQ(Object::FindAllDerivedObjects(ClassID(Object), nullptr), 0);
}

// What outlives the sweep with keepFlagged: the engine-wide caches are emptied all the same, and a kept
// material lets go of its sheet and of its shader's list of users.
TEST_F(SceneLoadingTest, ShutdownEmptiesTheRenderCachesAndWhatKeptMaterialsHold)
{
    auto* shader = static_cast<Shader*>(Object::Produce(ClassID(Shader)));
    shader->SetHideFlags(kHideFlagsDontUnload);
    auto* material = static_cast<Zelvo::Material*>(Object::Produce(ClassID(Material)));
    material->SetHideFlags(kHideFlagsDontUnload);
    material->SetShader(shader);
    ASSERT_NE(material->GetProperties(), nullptr);
    ASSERT_NE(shader->GetUsers().next, nullptr);
    Object* cached = Object::Produce(kPersistTestAssetID);
    cached->SetHideFlags(kHideFlagsDontUnload);
    const int cachedID = cached->GetInstanceID();
    Light::SetCachedObject(7, cached);
    CreateIdentityBatchTransform();
    ASSERT_NE(GetIdentityBatchTransform(), nullptr);
    const int identityID = GetIdentityBatchTransform()->GetInstanceID();
    gPassTextures.assign(2, nullptr);

    DestroyAllObjects(true);
    EXPECT_EQ(Object::LookupInstanceID(cachedID), nullptr);
    EXPECT_EQ(Light::GetCachedObject(7), nullptr);
    EXPECT_EQ(Object::LookupInstanceID(identityID), nullptr);
    EXPECT_EQ(GetIdentityBatchTransform(), nullptr);
    EXPECT_TRUE(gPassTextures.empty());
    ASSERT_EQ(Object::LookupInstanceID(material->GetInstanceID()), material);
    EXPECT_EQ(material->GetProperties(), nullptr);
    EXPECT_EQ(shader->GetUsers().next, nullptr);
}

// A renderer some camera's culler still holds when its level goes: the level's destruction lets go of it
// first (it hears that it became invisible) and empties the culler's visible list.
TEST_F(SceneLoadingTest, LevelDestructionFlushesTheCullers)
{
    struct WatchedRenderer : BaseRenderer
    {
        void FillSceneNodeData(SceneNode&, CullNode&, int) override {}
        void GetWorldMatrixNoScale(Matrix4x4f& out) const override { out.SetIdentity(); }
        void BecameInvisible() override { ++invisible; }
        int invisible = 0;
    };
    LoadGlobalManagers();
    std::set<int> ids;
    LoadScene("mainData", ids, false);
    WatchedRenderer renderer;
    SceneNode node;
    node.renderer = &renderer;
    Culler culler;
    CullNode* record = CreateCullNode(node);
    record->refCount = 1;
    culler.lastVisibleNodes.insert(record);
    std::vector<CullNode*> visible{record};
    culler.outputList = &visible;

    DestroyLevelObjects();
    EXPECT_TRUE(culler.lastVisibleNodes.empty());
    EXPECT_TRUE(visible.empty());
    EXPECT_EQ(renderer.invisible, 1);
    EXPECT_EQ(node.cullNode, nullptr);
}

/// Sets fields of a live object from builder text ({"ref": name} names an object of names), without the
/// builder's judgement of the links.
void SetFields(Object& object, const std::string& json, const std::map<std::string, Object*>& names)
{
    TextValue text;
    int line = 0;
    std::string error;
    ASSERT_TRUE(ParseTextValue(json, text, line, error)) << error;
    TypeTree tree;
    GenerateTypeTree(object, tree);
    std::vector<UInt8> current, patched;
    WriteObjectToMemory(object, current);
    std::vector<TextProblem> problems;
    const TextReferenceResolver resolver =
        [&](const TextValue& reference, const std::string&, SInt32& id, std::string&)
    {
        id = names.at(reference.Find("ref")->string)->GetInstanceID();
        return true;
    };
    ASSERT_TRUE(ApplyTextToStream(tree, current, text, {}, resolver, patched, problems));
    ASSERT_TRUE(problems.empty()) << problems.front().message;
    ReadObjectFromMemory(object, patched);
}

/// Three game objects "a", "b" and "c", each with a transform ("a/T" ...), with the fields of a case set.
std::map<std::string, Object*>
MakeLinkedObjects(const std::vector<std::pair<std::string, std::string>>& fields)
{
    std::map<std::string, Object*> names;
    for (const char* name : {"a", "b", "c"})
    {
        GameObject* gameObject = CreateGameObjectWithComponents(name, {"Transform"});
        names[name] = gameObject;
        names[std::string(name) + "/T"] = gameObject->QueryComponent<Transform>();
    }
    for (const auto& [name, json] : fields)
        SetFields(*names.at(name), json, names);
    return names;
}

/// Every walk over the hierarchy of transform returns.
void WalkEverywhere(Transform& transform)
{
    transform.GetPosition();
    transform.GetLocalToWorldMatrix();
    transform.InverseTransformPoint(Vector3f::zero);
    transform.GetRoot();
    transform.GetHierarchyDepth();
    transform.InvalidateCachedMatrices();
    transform.SendTransformChanged(Transform::kAllChanged);
    MessageData data;
    transform.SendMessageToHierarchy(kTransformChanged, data);
    transform.SetLocalPosition(Vector3f::one);
}

struct LinkCase
{
    const char* name;
    std::vector<std::pair<std::string, std::string>> fields;
    const char* logged;
    /// After loading, per a, b, c: the father's letter ('-' for a root), the child count ('x' for both when
    /// the transform was dropped), the component count.
    const char* fathers;
    const char* children;
    const char* components;
};

/// The case's level is read by one whole-file load, or object by object on demand (as references to a
/// level's objects are followed); both repair what they read.
class BrokenLinks : public SceneLoadingTest, public testing::WithParamInterface<std::tuple<LinkCase, bool>>
{
};

TEST_P(BrokenLinks, AreLoggedAndCutWhileTheRestLoads)
{
    const LinkCase& c = std::get<0>(GetParam());
    const bool onDemand = std::get<1>(GetParam());
    {
        FileBuilder builder;
        const std::map<std::string, Object*> names = MakeLinkedObjects(c.fields);
        SInt32 localID = 100;
        for (const char* name : {"a", "a/T", "b", "b/T", "c", "c/T"})
            builder.Add(*names.at(name), localID++);
        // Links like these make the destruction walk wander: the file is written, then the links are cut.
        ASSERT_TRUE(builder.writer.WriteToFile(FolderPath("level")));
        for (const char* name : {"a/T", "b/T", "c/T"})
            SetFields(*names.at(name), R"({"m_Father": null, "m_Children": []})", names);
        for (const char* name : {"a", "b", "c"})
            delete names.at(name);
    }

    LogCapture capture;
    if (onDemand)
    {
        // What each read kept is checked below.
        for (SInt32 localID = 100; localID < 106; ++localID)
            PPtr<Object>::FromInstanceID(FileID("level", localID)).Get();
    }
    else
        ASSERT_EQ(m_Manager->LoadFileCompletely("level", nullptr, -1), 0);
    const std::string logged = capture.Take();
    EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;

    std::string fathers, children, components;
    for (SInt32 localID : {100, 102, 104})
    {
        auto* gameObject = dynamic_cast<GameObject*>(Object::LookupInstanceID(FileID("level", localID)));
        auto* transform = dynamic_cast<Transform*>(Object::LookupInstanceID(FileID("level", localID + 1)));
        ASSERT_NE(gameObject, nullptr);
        components += static_cast<char>('0' + gameObject->GetComponentCount());
        // A transform its game object does not list is dropped whole as it is read.
        if (transform == nullptr)
        {
            fathers += 'x';
            children += 'x';
            continue;
        }
        Transform* father = transform->GetParent();
        fathers += father != nullptr ? father->GetName()[0] : '-';
        children += static_cast<char>('0' + transform->GetChildrenCount());
        WalkEverywhere(*transform);
    }
    EXPECT_EQ(fathers, c.fathers);
    EXPECT_EQ(children, c.children);
    EXPECT_EQ(components, c.components);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenLinks,
    testing::Combine(
        testing::Values(
            LinkCase{"OwnFather",
                     {{"a/T", R"({"m_Father": {"ref": "a/T"}})"}},
                     "names 'a' (",
                     "---",
                     "000",
                     "111"},
            LinkCase{"OwnChild",
                     {{"a/T", R"({"m_Children": [{"ref": "a/T"}]})"}},
                     "as a child, whose father is none",
                     "---",
                     "000",
                     "111"},
            LinkCase{"OwnFatherAndChild",
                     {{"a/T", R"({"m_Father": {"ref": "a/T"}, "m_Children": [{"ref": "a/T"}]})"}},
                     "is its own ancestor",
                     "---",
                     "000",
                     "111"},
            // The loop is found walking up from a: b, whose father closes it, becomes the root.
            LinkCase{"LoopOfTwo",
                     {{"a/T", R"({"m_Father": {"ref": "b/T"}, "m_Children": [{"ref": "b/T"}]})"},
                      {"b/T", R"({"m_Father": {"ref": "a/T"}, "m_Children": [{"ref": "a/T"}]})"}},
                     "is its own ancestor",
                     "b--",
                     "010",
                     "111"},
            // Before the repair, the wake-up of each transform walks these links: a walk entering every
            // entry would go round the loop three ways at every step.
            LinkCase{"LoopOfTwoListingEachOtherThrice",
                     {{"a/T", R"({"m_Father": {"ref": "b/T"}, "m_Children": [{"ref": "b/T"}, {"ref": "b/T"},
                                  {"ref": "b/T"}]})"},
                      {"b/T", R"({"m_Father": {"ref": "a/T"}, "m_Children": [{"ref": "a/T"}, {"ref": "a/T"},
                                  {"ref": "a/T"}]})"}},
                     "is its own ancestor",
                     "b--",
                     "010",
                     "111"},
            LinkCase{"ChildOfAnotherFather",
                     {{"a/T", R"({"m_Children": [{"ref": "c/T"}]})"},
                      {"b/T", R"({"m_Children": [{"ref": "c/T"}]})"},
                      {"c/T", R"({"m_Father": {"ref": "b/T"}})"}},
                     "whose father is 'b'",
                     "--b",
                     "010",
                     "111"},
            LinkCase{"ChildListedTwice",
                     {{"a/T", R"({"m_Children": [{"ref": "b/T"}, {"ref": "b/T"}]})"},
                      {"b/T", R"({"m_Father": {"ref": "a/T"}})"}},
                     "as a child twice",
                     "-a-",
                     "100",
                     "111"},
            LinkCase{"FatherThatDoesNotList",
                     {{"b/T", R"({"m_Father": {"ref": "a/T"}})"}},
                     "which does not list it: it becomes a root",
                     "---",
                     "000",
                     "111"},
            // c lists a's transform instead of its own, which then belongs to no list and is dropped.
            LinkCase{"ComponentOfAnotherGameObject",
                     {{"c", R"({"m_Component": [[4, {"ref": "a/T"}]]})"}},
                     "whose game object is 'a'",
                     "--x",
                     "00x",
                     "110"},
            LinkCase{"ComponentListedTwice",
                     {{"a", R"({"m_Component": [[4, {"ref": "a/T"}], [4, {"ref": "a/T"}]]})"}},
                     "twice: the second entry is dropped",
                     "---",
                     "000",
                     "111"}),
        testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<LinkCase, bool>>& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "OnDemand" : "WholeFile");
    });

/// A component of a kind some manager holds once it wakes, and what that manager holds.
struct UnlistedCase
{
    const char* name;
    int classID;
    /// Builder text of fields set before the component is written, empty for none.
    const char* fields;
    int (*held)();
};

int ActorsOfThePhysicsScene()
{
    return GetNxScene().GetActorCount();
}

int BehavioursOfTheFixedUpdateList()
{
    const auto& manager =
        *static_cast<BaseBehaviourManager*>(GetManagerTable().m_Managers[kFixedBehaviourManagerSlot]);
    return static_cast<int>(manager.GetBehaviourSet().size() + manager.GetPendingCount());
}

int RenderersFiledInTheScene()
{
    UpdateAllRenderers();
    int filed = 0;
    for (const KDTreeNode& node : GetScene()->GetTree())
        for (const SceneNode* entry = node.nodes.first; entry != nullptr; entry = entry->listNext)
            ++filed;
    return filed;
}

int SourcesOfTheAudioManager()
{
    return static_cast<int>(GetAudioManagerPtr()->GetSources().size());
}

int ListsOfTheAnimationManagerInUse()
{
    AnimationManager& manager = *GetAnimationManagerPtr();
    return (manager.GetFrameList().IsEmpty() ? 0 : 1) + (manager.GetPhysicsList().IsEmpty() ? 0 : 1);
}

int ElementsOfTheGUI()
{
    GUIElementSet::ApplyPendingChanges();
    return static_cast<int>(GUIElementSet::GetElements().size());
}

/// The managers the components of the cases register with, each in its slot while a case runs.
const std::pair<int, int> kWatchedManagers[] = {{kPhysicsManagerSlot, ClassID(PhysicsManager)},
                                                {kFixedBehaviourManagerSlot, ClassID(FixedBehaviourManager)},
                                                {kSceneSlot, ClassID(Scene)},
                                                {kAudioManagerSlot, ClassID(AudioManager)},
                                                {kAnimationManagerSlot, ClassID(AnimationManager)}};

/// The case's component names the game object "a", which does not list it; the level is read by one
/// whole-file load, or object by object on demand, the component first.
class UnlistedComponents : public SceneLoadingTest,
                           public testing::WithParamInterface<std::tuple<UnlistedCase, bool>>
{
protected:
    void SetUp() override
    {
        SceneLoadingTest::SetUp();
        for (const auto& [slot, classID] : kWatchedManagers)
        {
            m_Saved.push_back(Slot(slot));
            GetManagerTable().m_Managers[slot] = static_cast<GameManager*>(Object::Produce(classID));
        }
    }
    void TearDown() override
    {
        // The managers go with everything else, out of their slots first.
        for (size_t i = 0; i < m_Saved.size(); ++i)
            GetManagerTable().m_Managers[kWatchedManagers[i].first] = m_Saved[i];
        SceneLoadingTest::TearDown();
    }

    std::vector<GameManager*> m_Saved;
};

// The component is destroyed as it is read, before its wake-up: the manager of its kind never holds it, no
// object of its class lives, its game object and a copy of that find none, and a reference to it, followed
// anew, reads nothing.
TEST_P(UnlistedComponents, AreDestroyedBeforeAnyManagerHoldsThem)
{
    const UnlistedCase& c = std::get<0>(GetParam());
    const bool onDemand = std::get<1>(GetParam());
    const int heldBefore = c.held();
    {
        FileBuilder builder;
        GameObject& a = AddGameObject(builder, "a", 100);
        auto* component = static_cast<Zelvo::Component*>(Object::Produce(c.classID));
        if (*c.fields != 0)
            SetFields(*component, c.fields, {});
        component->SetGameObject(&a);
        builder.Add(*component, 102);
        ASSERT_TRUE(builder.writer.WriteToFile(FolderPath("level")));
        component->SetGameObject(nullptr);
        delete component;
        delete &a;
    }

    LogCapture capture;
    if (onDemand)
    {
        EXPECT_EQ(PPtr<Object>::FromInstanceID(FileID("level", 102)).Get(), nullptr);
        EXPECT_NE(PPtr<Object>::FromInstanceID(FileID("level", 100)).Get(), nullptr);
        EXPECT_NE(PPtr<Object>::FromInstanceID(FileID("level", 101)).Get(), nullptr);
    }
    else
        ASSERT_EQ(m_Manager->LoadFileCompletely("level", nullptr, -1), 0);
    const std::string logged = capture.Take();
    const std::regex line(
        "The " + Object::ClassIDToString(c.classID) +
        " -?[0-9]+ names 'a' \\(-?[0-9]+\\) as its game object, which does not list it: the "
        "component is dropped");
    EXPECT_TRUE(std::regex_search(logged, line)) << logged;

    EXPECT_EQ(c.held(), heldBefore);
    std::vector<Object*> alive;
    Object::FindAllDerivedObjectPointers(c.classID, &alive);
    EXPECT_TRUE(alive.empty());
    EXPECT_EQ(PPtr<Object>::FromInstanceID(FileID("level", 102)).Get(), nullptr);
    auto* a = dynamic_cast<GameObject*>(Object::LookupInstanceID(FileID("level", 100)));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetComponentCount(), 1);
    EXPECT_EQ(a->FindComponentByClass(c.classID), nullptr);
    auto* copy = dynamic_cast<GameObject*>(CloneObject(a));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponentCount(), 1);
    EXPECT_EQ(c.held(), heldBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnlistedComponents,
    testing::Combine(
        testing::Values(
            // An interpolated body is also in the physics manager's list of interpolations.
            UnlistedCase{"Rigidbody", ClassID(Rigidbody), R"({"m_Interpolate": 1})", ActorsOfThePhysicsScene},
            UnlistedCase{"BoxCollider", ClassID(BoxCollider), "", ActorsOfThePhysicsScene},
            UnlistedCase{"ConstantForce", ClassID(ConstantForce), "", BehavioursOfTheFixedUpdateList},
            UnlistedCase{"MeshRenderer", ClassID(MeshRenderer), "", RenderersFiledInTheScene},
            UnlistedCase{"AudioSource", ClassID(AudioSource), "", SourcesOfTheAudioManager},
            UnlistedCase{"Animation", ClassID(Animation), "", ListsOfTheAnimationManagerInUse},
            UnlistedCase{"GUIText", ClassID(GUIText), "", ElementsOfTheGUI}),
        testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<UnlistedCase, bool>>& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "OnDemand" : "WholeFile");
    });

// A list that names an object twice (as a damaged object table can) repairs it once: the second visit must
// not take the game object's components off its list while they still name it, which left them pointing at
// the game object once it was destroyed.
TEST_F(SceneLoadingTest, AnObjectListedTwiceIsRepairedOnce)
{
    FileBuilder builder;
    AddGameObject(builder, "Twice", 100);
    Finish(builder, "level");

    const SInt32 localIDs[] = {100, 101, 100, 101};
    LogCapture capture;
    ASSERT_EQ(m_Manager->LoadFileCompletely("level", localIDs, 4), 0);
    EXPECT_FALSE(capture.Contains("twice")) << capture.Take();
    auto* gameObject = dynamic_cast<GameObject*>(Object::LookupInstanceID(FileID("level", 100)));
    auto* transform = dynamic_cast<Transform*>(Object::LookupInstanceID(FileID("level", 101)));
    ASSERT_NE(gameObject, nullptr);
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(gameObject->GetComponentCount(), 1);
    EXPECT_EQ(transform->GetGameObjectPtr(), gameObject);
    // Destroying the game object takes its transform with it, so nothing names it afterwards.
    const int transformID = transform->GetInstanceID();
    m_Manager->MakeObjectUnpersistent(gameObject->GetInstanceID(), 0);
    m_Manager->MakeObjectUnpersistent(transformID, 0);
    delete gameObject;
    EXPECT_EQ(Object::LookupInstanceID(transformID), nullptr);
}

TEST_F(SceneLoadingTest, WalksStayBoundedOnALoopMadeAtRunTime)
{
    std::map<std::string, Object*> names =
        MakeLinkedObjects({{"a/T", R"({"m_Father": {"ref": "b/T"}, "m_Children": [{"ref": "b/T"}]})"},
                           {"b/T", R"({"m_Father": {"ref": "a/T"}, "m_Children": [{"ref": "a/T"}]})"}});
    Transform& a = *static_cast<Transform*>(names.at("a/T"));
    WalkEverywhere(a);
    EXPECT_FALSE(a.SetParent(static_cast<Transform*>(names.at("b/T"))));
    // Destroying one end of the loop takes the other with it, once.
    delete names.at("a");
    EXPECT_EQ(CountGameObjectsNamed("a"), 0);
    EXPECT_EQ(CountGameObjectsNamed("b"), 0);
    delete names.at("c");
}
} // namespace

// Each behaviour a load wakes marks its game object's messages dirty; settling them at every wake-up read
// the behaviours not yet loaded on demand, each inside the last one's wake-up, until the stack ran out.
// The load settles each game object once at its end, so the whole list arrives and messages are right.
TEST_F(SceneLoadingTest, AGameObjectWithTensOfThousandsOfBehavioursLoads)
{
    constexpr int kBehaviours = 40000;
    FileBuilder builder;
    GameObject& holder = AddGameObject(builder, "Holder", 100);
    SInt32 localID = 200;
    {
        Zelvo::SupportedMessagesBatch adding;
        for (int i = 0; i < kBehaviours; ++i)
        {
            auto* behaviour = static_cast<Zelvo::Component*>(Object::Produce(ClassID(MonoBehaviour)));
            holder.AddComponentInternal(behaviour);
            builder.Add(*behaviour, localID++);
        }
    }
    const int expectedMessages = holder.GetSupportedMessages();
    Finish(builder, "level");

    ASSERT_EQ(m_Manager->LoadFileCompletely("level", nullptr, -1), 0);
    auto* loaded = dynamic_cast<GameObject*>(Object::LookupInstanceID(FileID("level", 100)));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetComponentCount(), kBehaviours + 1);
    EXPECT_NE(loaded->GetComponentAtIndex(kBehaviours), nullptr);
    EXPECT_EQ(loaded->GetSupportedMessages(), expectedMessages);
}
