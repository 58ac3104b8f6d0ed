/*
 * Tests the two halves of reference remapping. RemapFunctor turns one instance ID into another
 * from a table, the reference's meta flags and an options word, and is checked case by case with a
 * fresh persistent manager. PPtrRemapTransfer walks a value, passes the references it meets to a
 * functor with the flags in force and stores the answers; a recording functor shows what was
 * visited, in which order and under which flags.
 */
#include "Runtime/Serialize/CollectReferencedObjects.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Serialize/SerializeTestClasses.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

struct RemapCase
{
    // Also becomes the generated test name, so it may hold only letters, digits and underscores.
    const char* name;
    UInt32 metaFlags;
    UInt32 options;
    SInt32 instanceID;
    SInt32 expected;
};

class RemapFunctorRules : public testing::TestWithParam<RemapCase>
{
protected:
    void SetUp() override
    {
        // A new manager per case restarts the numbering; the cases use the literal ID 2 for a
        // target in a data file, hence the check.
        m_Manager = std::make_unique<PathNamePersistentManager>(0, 2);
        // The first object a fresh manager hears of takes instance ID 2.
        ASSERT_EQ(m_Manager->GetInstanceIDFromPathAndLocalID("level0", 1), 2);
    }

    std::unique_ptr<PathNamePersistentManager> m_Manager;
};
} // namespace

// The rules form an order: clearing comes before keeping, keeping before the map, and an ID
// without a map entry is kept or cleared by flags and options.
TEST_P(RemapFunctorRules, FirstMatchingRuleDecides)
{
    // -10 (run time) and 20 have copies; -30 (run time) and 2 (of a data file) have none.
    const InstanceIDMap map = {{-10, -100}, {20, -200}};
    RemapFunctor functor(map, GetParam().options);
    EXPECT_EQ(functor.GenerateInstanceID(GetParam().instanceID, GetParam().metaFlags), GetParam().expected);
}

// Pairs of rows isolate one input. Target -10 with flags 0x04 becomes 0 under options 0x06 but
// -100 under options 0; the unmapped -30 becomes 0 with flags 0x10081 but stays with 0x10061.
INSTANTIATE_TEST_SUITE_P(Cases, RemapFunctorRules,
                         testing::Values(RemapCase{"ClearableIsClearedEvenWhenMapped", 0x04, 0x06, -10, 0},
                                         RemapCase{"ClearableIsRemappedWithoutTheOption", 0x04, 0x00, -10,
                                                   -100},
                                         RemapCase{"KeptReferenceIgnoresTheMap", 0x22, 0x06, -10, -10},
                                         RemapCase{"ClearableBeatsKept", 0x06, 0x04, 20, 0},
                                         RemapCase{"MappedTargetGivesItsCopy", 0x00, 0x06, 20, -200},
                                         RemapCase{"FatherOutsideTheMapIsCleared", 0x10081, 0x06, -30, 0},
                                         RemapCase{"FatherInsideTheMapIsRemapped", 0x10081, 0x06, -10, -100},
                                         RemapCase{"UnflaggedOutsideTheMapIsKept", 0x10061, 0x06, -30, -30},
                                         RemapCase{"FileOnlyDropsRunTimeTargets", 0x00, 0x01, -30, 0},
                                         RemapCase{"FileOnlyKeepsFileTargets", 0x00, 0x01, 2, 2},
                                         RemapCase{"NullStaysNull", 0x00, 0x06, 0, 0}),
                         [](const testing::TestParamInfo<RemapCase>& info)
                         { return std::string(info.param.name); });

namespace
{
struct RecordingFunctor : GenerateIDFunctor
{
    SInt32 GenerateInstanceID(SInt32 instanceID, UInt32 metaFlags) override
    {
        seen.push_back({instanceID, metaFlags});
        return instanceID - 1000;
    }
    std::vector<std::pair<SInt32, UInt32>> seen;
};

// Carries references as set elements, a map key, a map value and the second half of pairs; values
// holds none and must pass through untouched.
struct ReferenceHolder
{
    std::set<PPtr<Object>> set;
    std::map<PPtr<Object>, std::string> byReference;
    std::map<std::string, PPtr<Object>> byName;
    std::vector<std::pair<SInt32, PPtr<Object>>> pairs;
    std::map<std::string, std::vector<float>> values;

    static const char* GetTypeString() { return "ReferenceHolder"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(set, "set", 0x40);
        // No flags are given here, so the key is reported with 0.
        TRANSFER(byReference);
        transfer.Transfer(byName, "byName", 0x80);
        transfer.Transfer(pairs, "pairs", 0x04);
        TRANSFER(values);
    }
};
} // namespace

TEST(PPtrRemapTransfer, ElementsOfEveryContainerKindSeeTheContainerFlagsAndAreRewritten)
{
    ReferenceHolder holder;
    holder.set = {PPtr<Object>::FromInstanceID(-2), PPtr<Object>::FromInstanceID(-4)};
    holder.byReference = {{PPtr<Object>::FromInstanceID(-6), "six"}};
    holder.byName = {{"eight", PPtr<Object>::FromInstanceID(-8)}};
    // The same reference twice is handed over twice.
    holder.pairs = {{1, PPtr<Object>::FromInstanceID(-10)}, {2, PPtr<Object>::FromInstanceID(-10)}};
    holder.values = {{"curve", {1, 2}}};

    RecordingFunctor functor;
    PPtrRemapTransfer transfer(0);
    transfer.SetGenerateIDFunctor(&functor);
    transfer.Transfer(holder, "Base");

    typedef std::pair<SInt32, UInt32> Seen;
    // Set elements arrive in ascending ID order, so -4 precedes -2.
    EXPECT_EQ(functor.seen,
              (std::vector<Seen>{{-4, 0x40}, {-2, 0x40}, {-6, 0}, {-8, 0x80}, {-10, 0x04}, {-10, 0x04}}));
    EXPECT_EQ(holder.set, (std::set<PPtr<Object>>{PPtr<Object>::FromInstanceID(-1002),
                                                  PPtr<Object>::FromInstanceID(-1004)}));
    // A map key cannot change in place, so the entry has to be entered again under the new one;
    // size 1 shows the old key is gone.
    ASSERT_EQ(holder.byReference.size(), 1u);
    EXPECT_EQ(holder.byReference.begin()->first.GetInstanceID(), -1006);
    EXPECT_EQ(holder.byReference.begin()->second, "six");
    EXPECT_EQ(holder.byName["eight"].GetInstanceID(), -1008);
    EXPECT_EQ(holder.pairs[1].second.GetInstanceID(), -1010);
    EXPECT_EQ(holder.values["curve"], (std::vector<float>{1, 2}));
    EXPECT_EQ(transfer.GetCurrentMetaFlags(), 0u);
}

TEST(PPtrRemapTransfer, TaggedReferencesAreStoredBackUnresolved)
{
    EnsureSerializeTestClasses();
    SerializeTestAsset target(0);
    TaggedPPtr<Object> tagged(&target);
    // Starts resolved, otherwise the later check for the unresolved state would prove nothing.
    ASSERT_FALSE(tagged.IsUnresolved());

    RecordingFunctor functor;
    PPtrRemapTransfer transfer(0);
    transfer.SetGenerateIDFunctor(&functor);
    transfer.Transfer(tagged, "m_Tagged", 0x40);
    ASSERT_EQ(functor.seen.size(), 1u);
    EXPECT_EQ(functor.seen[0].first, target.GetInstanceID());
    // The functor saw the target's instance ID; its answer goes back as a plain ID, not as a
    // pointer.
    EXPECT_TRUE(tagged.IsUnresolved());
    EXPECT_EQ(tagged.GetInstanceID(), target.GetInstanceID() - 1000);
}
