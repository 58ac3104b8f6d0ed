// Levels whose object tables repeat local IDs, hold classes the player cannot make, or let objects' bytes
// overlap, and references that name an object of another class: what a load makes of them and what it says.
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Serialize/SaveAndLoadHelper.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Persistence/PersistenceTestClasses.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectModelStart.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

using Zelvo::GameObject;

namespace
{
// A written file's table: 20-byte entries (local ID, start, size, type, class as a 16-bit number at 16,
// destroyed flag at 18) that end 5 bytes before the file does (no externals, an empty trailing text).
const size_t kEntrySize = 20;
const size_t kTableEndFromFileEnd = 5;

class LevelTableFaults : public PersistenceTest
{
protected:
    void SetUp() override
    {
        static bool started = false;
        if (!started)
        {
            started = true;
            LogCapture capture;
            TestObjectModel::StartOnce();
            BindManagerClassIDs(GetManagerTable());
        }
        PersistenceTest::SetUp();
        ForgetReportedReferencesToAnotherClass();
    }
    void TearDown() override
    {
        DestroyAllObjects(false);
        ForgetReportedReferencesToAnotherClass();
        PersistenceTest::TearDown();
    }

    /// The entries of the table, in file order.
    static std::vector<UInt8*> Entries(std::vector<UInt8>& bytes, size_t count)
    {
        std::vector<UInt8*> entries;
        const size_t end = bytes.size() - kTableEndFromFileEnd;
        for (size_t i = 0; i < count; ++i)
            entries.push_back(bytes.data() + end - (count - i) * kEntrySize);
        return entries;
    }
    static UInt32 Word(const UInt8* entry, int offset)
    {
        UInt32 value = 0;
        std::memcpy(&value, entry + offset, 4);
        return value;
    }
    static void SetWord(UInt8* entry, int offset, UInt32 value) { std::memcpy(entry + offset, &value, 4); }
    static void SetClass(UInt8* entry, SInt16 classID) { std::memcpy(entry + 16, &classID, 2); }

    int FileID(const std::string& path, int localID)
    {
        return m_Manager->GetInstanceIDFromPathAndLocalID(path, localID);
    }
    static std::vector<std::string> LinesWith(const std::string& log, const std::string& part)
    {
        std::vector<std::string> lines;
        size_t at = 0;
        while (at < log.size())
        {
            const size_t end = log.find('\n', at);
            const std::string line = log.substr(at, end == std::string::npos ? std::string::npos : end - at);
            if (line.find(part) != std::string::npos)
                lines.push_back(line.substr(0, line.find(" (Filename:")));
            at = end == std::string::npos ? log.size() : end + 1;
        }
        return lines;
    }
};

// Father (game object 100, transform 101) and Child (103, 104), with a game object at 102 whose entry is
// given the father transform's local ID: the table holds 101 twice, and the load lists the transform twice.
// It is repaired once, so it keeps its child, and the child's father is a transform that knows it.
TEST_F(LevelTableFaults, ATransformWhoseLocalIDRepeatsKeepsItsChildren)
{
    FileBuilder builder;
    GameObject* father = CreateGameObjectWithComponents("Father", {"Transform"});
    GameObject* spare = CreateGameObjectWithComponents("Spare", {});
    GameObject* child = CreateGameObjectWithComponents("Child", {"Transform"});
    ASSERT_TRUE(child->QueryComponent<Transform>()->SetParent(father->QueryComponent<Transform>()));
    builder.Add(*father, 100);
    builder.Add(*father->QueryComponent<Transform>(), 101);
    builder.Add(*spare, 102);
    builder.Add(*child, 103);
    builder.Add(*child->QueryComponent<Transform>(), 104);
    Finish(builder, "level");
    std::vector<UInt8> bytes = ReadBytes("level");
    UInt8* spareEntry = Entries(bytes, 5)[2];
    ASSERT_EQ(Word(spareEntry, 0), 102u);
    SetWord(spareEntry, 0, 101);
    WriteBytes("level", bytes);

    // A scene's objects leave their file as it loads: their IDs are taken first.
    const int fatherID = FileID("level", 101), childID = FileID("level", 104);
    LogCapture capture;
    std::set<int> ids;
    LoadScene("level", ids, false);
    const std::string log = capture.Take();
    auto* fatherTransform = dynamic_cast<Transform*>(Object::LookupInstanceID(fatherID));
    auto* childTransform = dynamic_cast<Transform*>(Object::LookupInstanceID(childID));
    ASSERT_TRUE(fatherTransform != nullptr && childTransform != nullptr) << log;
    EXPECT_EQ(childTransform->GetParent(), fatherTransform) << log;
    ASSERT_EQ(fatherTransform->GetChildrenCount(), 1) << log;
    EXPECT_EQ(fatherTransform->GetChild(0), childTransform);
    EXPECT_EQ(log.find("as a child twice"), std::string::npos) << log;

    // The father's game object takes its child with it; a child it no longer listed would be left naming
    // freed memory.
    DeleteObject(fatherTransform->GetGameObjectPtr());
    EXPECT_EQ(Object::LookupInstanceID(childID), nullptr);
}

// A reference to a PersistTestAsset whose stored object is a PersistTestOther reads as missing, and says so
// once however often it is followed, naming the object that holds it and that object's file.
TEST_F(LevelTableFaults, AReferenceToAnObjectOfAnotherClassReadsAsMissingWithALine)
{
    FileBuilder builder;
    PersistTestAsset& asset = builder.Add(1, 10);
    PersistTestOther& other = builder.AddObject<PersistTestOther>(2);
    asset.m_Sibling = PPtr<PersistTestAsset>::FromInstanceID(other.GetInstanceID());
    Finish(builder, "assets");

    LogCapture capture;
    PersistTestAsset* loaded = Asset(FileID("assets", 1));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_Sibling.Get(), nullptr);
    EXPECT_EQ(loaded->m_Sibling.Get(), nullptr);
    EXPECT_NE(PPtr<Object>::FromInstanceID(FileID("assets", 2)).Get(), nullptr);
    EXPECT_EQ(
        LinesWith(capture.Take(), "A reference to a "),
        std::vector<std::string>{Format("A reference to a PersistTestAsset held by the object %d of class "
                                        "PersistTestAsset in 'assets' names the object %d of class "
                                        "PersistTestOther: it reads as missing",
                                        FileID("assets", 1), FileID("assets", 2))});
}

/// One damaged table: how many plain assets it holds and what is done to their entries.
struct TableDamage
{
    const char* name;
    int unmakeable;
    int repeated;
    int overlapping;
    std::vector<std::string> summary;
};

void PrintTo(const TableDamage& damage, std::ostream* out)
{
    *out << damage.name;
}

class LevelTableSummaries : public LevelTableFaults, public testing::WithParamInterface<TableDamage>
{
};

// Past the 16 faults it names, the check sums up the rest kind by kind: entries the player cannot make
// cannot be created, repeated local IDs are passed by, and overlapping objects are read all the same. The
// assets lie in local-ID order: first those given a class no one registered, then pairs whose second entry
// takes the first's local ID, then those whose bytes are made to reach 4 bytes into the next one's.
TEST_P(LevelTableSummaries, SayWhatIsLeftInTheWordsOfItsKind)
{
    const TableDamage& damage = GetParam();
    const int count = damage.unmakeable + 2 * damage.repeated + damage.overlapping + 1;
    std::vector<SInt32> localIDs;
    for (int i = 1; i <= count; ++i)
        localIDs.push_back(i);
    WriteAssets("level", localIDs);
    std::vector<UInt8> bytes = ReadBytes("level");
    std::vector<UInt8*> entries = Entries(bytes, static_cast<size_t>(count));
    int at = 0;
    for (int i = 0; i < damage.unmakeable; ++i)
        SetClass(entries[at++], 999);
    for (int i = 0; i < damage.repeated; ++i, at += 2)
        SetWord(entries[at + 1], 0, Word(entries[at], 0));
    for (int i = 0; i < damage.overlapping; ++i, ++at)
        SetWord(entries[at], 8, Word(entries[at + 1], 4) - Word(entries[at], 4) + 4);
    WriteBytes("level", bytes);

    LogCapture capture;
    std::set<int> ids;
    LoadScene("level", ids, false);
    const std::string log = capture.Take();
    EXPECT_EQ(LinesWith(log, "The object ").size(), 16u) << log;
    EXPECT_EQ(LinesWith(log, " more "), damage.summary) << log;
    // Every asset but those of no class is made, once for each local ID.
    EXPECT_EQ(static_cast<int>(ids.size()), count - damage.unmakeable - damage.repeated) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Level, LevelTableSummaries,
    testing::Values(
        // 41 objects, each but the last running into the next: 16 named, 24 left.
        TableDamage{
            "OverlapsAlone",
            0,
            0,
            40,
            {"24 more objects of 'level' have bytes that overlap the next one's; all are read as they "
             "stand"}},
        // 10 of no class and 6 of the 10 repeats named; 4 repeats and the 10 overlaps left.
        TableDamage{
            "EveryKind",
            10,
            10,
            10,
            {"4 more entries of 'level' repeat a local ID and are passed by",
             "10 more objects of 'level' have bytes that overlap the next one's; all are read as they "
             "stand"}},
        // 20 of no class: 16 named, 4 left that cannot be created.
        TableDamage{"UnmakeableAlone", 20, 0, 0, {"4 more objects of 'level' cannot be created"}}),
    [](const testing::TestParamInfo<TableDamage>& info) { return info.param.name; });

// A local ID whose first entry the player makes nothing of (a class no one registered, or an entry marked
// destroyed) and whose second is passed by has no object: the check says so instead of calling the first
// kept.
TEST_F(LevelTableFaults, ARepeatedLocalIDWhoseFirstEntryMakesNothingSaysSo)
{
    for (const bool destroyed : {false, true})
    {
        WriteAssets("level", {1, 2, 3});
        std::vector<UInt8> bytes = ReadBytes("level");
        std::vector<UInt8*> entries = Entries(bytes, 3);
        if (destroyed)
            entries[0][18] = 1;
        else
            SetClass(entries[0], 999);
        SetWord(entries[1], 0, 1);
        WriteBytes("level", bytes);
        const std::string expected =
            Format("The object 1 of 'level' has another entry (class %d, %u bytes at %u), which is passed "
                   "by: its first "
                   "entry (class %d, %u bytes at %u) stands for it, and nothing is made of either",
                   kPersistTestAssetID, Word(entries[1], 8), Word(entries[1], 4),
                   destroyed ? kPersistTestAssetID : 999, Word(entries[0], 8), Word(entries[0], 4));

        const int repeatedID = FileID("level", 1), thirdID = FileID("level", 3);
        LogCapture capture;
        std::set<int> ids;
        LoadScene("level", ids, false);
        const std::string log = capture.Take();
        EXPECT_EQ(LinesWith(log, "has another entry"), std::vector<std::string>{expected}) << destroyed;
        EXPECT_EQ(Object::LookupInstanceID(repeatedID), nullptr) << destroyed;
        EXPECT_NE(Object::LookupInstanceID(thirdID), nullptr) << destroyed;
        DestroyAllObjects(false);
        m_Manager->CloseFile("level");
    }
}

// The full load's walk over a level's managers passes by an entry whose stored class has no record and goes
// on to the managers after it. Such an entry reaches the walk only where the listed local ID answers with
// another entry than the one listed: local ID 2's first entry is given a class no one registered, its second
// (a game object) the local ID of 3. The fixed behaviour manager at 4 is the file's, not one made for want
// of it.
TEST_F(LevelTableFaults, FullLoadWalksPastAnUnregisteredObjectBetweenManagers)
{
    FileBuilder builder;
    builder.Add(*Object::Produce(ClassID(BehaviourManager)), 1);
    builder.Add(*Object::Produce(ClassID(GameObject)), 2);
    builder.Add(*Object::Produce(ClassID(GameObject)), 3);
    builder.Add(*Object::Produce(ClassID(FixedBehaviourManager)), 4);
    builder.Add(*CreateGameObjectWithComponents("Thing", {}), 100);
    Finish(builder, "level");
    std::vector<UInt8> bytes = ReadBytes("level");
    std::vector<UInt8*> entries = Entries(bytes, 5);
    SetClass(entries[1], 999);
    SetWord(entries[2], 0, 2);
    WriteBytes("level", bytes);

    const int behavioursID = FileID("level", 1), fixedBehavioursID = FileID("level", 4);
    LogCapture capture;
    std::set<int> ids;
    LoadScene("level", ids, false);
    const std::string log = capture.Take();
    GameManager* behaviours = GetManagerTable().m_Managers[kBehaviourManagerSlot];
    GameManager* fixedBehaviours = GetManagerTable().m_Managers[kFixedBehaviourManagerSlot];
    ASSERT_TRUE(behaviours != nullptr && fixedBehaviours != nullptr) << log;
    EXPECT_EQ(behaviours->GetInstanceID(), behavioursID);
    EXPECT_EQ(fixedBehaviours->GetInstanceID(), fixedBehavioursID) << log;
    EXPECT_EQ(Object::FindAllDerivedObjects(ClassID(FixedBehaviourManager), nullptr), 1) << log;
}
} // namespace
