/*
 * Checks the process-wide class registry, which answers questions about derivation, names and base
 * classes, and the registration table, which holds the start-up functions queued for a class ID.
 * Registry tests make sure the classes are initialized and then query fixed IDs. Table tests build
 * a local table, and the pass test queues numbered functions and reads gCalls to see which ran and
 * in what order. The two death tests run in a child process, so the cleanup or exit they cause
 * does not reach the other tests.
 */
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/StaticRegistration.h"
#include "Tests/BaseClasses/TestClasses.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
class ClassRegistryTest : public testing::Test
{
protected:
    void SetUp() override { EnsureClassesInitialized(); }
};

struct DerivationCase
{
    int derived;
    int base;
    bool expected;
};

class Derivation : public ClassRegistryTest, public testing::WithParamInterface<DerivationCase>
{
};

TEST_P(Derivation, IsOneBitOfTheMatrix)
{
    const DerivationCase& c = GetParam();
    EXPECT_EQ(Object::IsDerivedFromClassID(c.derived, c.base), c.expected) << c.derived << " from " << c.base;
}

// The relation goes upward: Transform derives from Component but not the reverse, and TimeManager
// derives from GameManager but not from LevelGameManager.
INSTANTIATE_TEST_SUITE_P(
    Cases, Derivation,
    testing::Values(DerivationCase{ClassID(Transform), ClassID(Component), true},
                    DerivationCase{ClassID(Transform), ClassID(EditorExtension), true},
                    DerivationCase{ClassID(Transform), ClassID(Object), true},
                    DerivationCase{ClassID(Component), ClassID(Transform), false},
                    DerivationCase{ClassID(MonoBehaviour), ClassID(Behaviour), true},
                    DerivationCase{ClassID(Cubemap), ClassID(Texture), true},
                    DerivationCase{ClassID(Texture), ClassID(Cubemap), false},
                    DerivationCase{ClassID(TimeManager), ClassID(GameManager), true},
                    DerivationCase{ClassID(TimeManager), ClassID(LevelGameManager), false},
                    DerivationCase{kTestDerivedClassID, kTestBaseClassID, true},
                    DerivationCase{kTestBaseClassID, kTestDerivedClassID, false},
                    // Unregistered and out-of-range IDs answer false instead of reading outside the matrix.
                    DerivationCase{10, 0, false}, DerivationCase{0, 10, false}, DerivationCase{-1, 0, false},
                    DerivationCase{0, -1, false}, DerivationCase{100000, 0, false},
                    DerivationCase{ClassID(Transform), 100000, false}));

TEST_F(ClassRegistryTest, EveryRegisteredClassDerivesFromItselfAndObject)
{
    std::vector<int> all;
    Object::FindAllDerivedClasses(ClassID(Object), all, false);
    // Test classes are registered besides the table's rows, so the table size is a lower bound.
    // Stopping here also keeps back() below from being called on an empty vector.
    ASSERT_GE(all.size(), static_cast<std::size_t>(kClassTableSize));
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    for (int id : all)
    {
        EXPECT_TRUE(Object::IsDerivedFromClassID(id, id)) << id;
        EXPECT_TRUE(Object::IsDerivedFromClassID(id, ClassID(Object))) << id;
    }
    // The matrix spans every registered ID.
    EXPECT_EQ(gClassDerivationCount, all.back() + 1);
}

TEST_F(ClassRegistryTest, FindAllDerivedClassesInAscendingOrder)
{
    std::vector<int> concrete;
    // The last argument drops abstract classes: with true the list lacks 56, with false it starts
    // with it.
    Object::FindAllDerivedClasses(ClassID(Collider), concrete, true);
    EXPECT_EQ(concrete, (std::vector<int>{64, 65, 135, 136, 140, 143, 146}));

    std::vector<int> all;
    Object::FindAllDerivedClasses(ClassID(Collider), all, false);
    EXPECT_EQ(all, (std::vector<int>{56, 64, 65, 135, 136, 140, 143, 146}));
}

TEST_F(ClassRegistryTest, NameLookupsAreExact)
{
    EXPECT_EQ(Object::StringToClassID("Transform"), 4);
    EXPECT_EQ(Object::StringToClassID("transform"), -1);
    EXPECT_EQ(Object::StringToClassID("Transform "), -1);
    EXPECT_EQ(Object::StringToClassID(nullptr), -1);
    EXPECT_EQ(Object::StdStringToClassID(std::string("MonoBehaviour")), 114);
    EXPECT_EQ(Object::ClassIDToString(4), "Transform");
    EXPECT_EQ(Object::ClassIDToString(10), "");
    // The lookup key is the mangled pointer type: P, then the length of the name and the name
    // itself. A namespaced class needs the full nested form, which is why P10GameObject misses.
    EXPECT_EQ(Object::ClassIDFromRTTIName("P9Transform"), 4);
    EXPECT_EQ(Object::ClassIDFromRTTIName("PN5Zelvo10GameObjectE"), 1);
    EXPECT_EQ(Object::ClassIDFromRTTIName("P10GameObject"), -1);
    EXPECT_EQ(Object::ClassIDFromRTTIName(nullptr), -1);
}

TEST_F(ClassRegistryTest, SuperClassOfUnknownAndRootIsZero)
{
    EXPECT_EQ(Object::GetSuperClassID(0), 0);
    EXPECT_EQ(Object::GetSuperClassID(114), 8);
    EXPECT_EQ(Object::GetSuperClassID(18), 0);
    EXPECT_EQ(Object::GetSuperClassID(130), 18);
    // 0 is the answer for an unknown ID as well as for the root and the classes directly below it,
    // so FindClassInfo is what tells an unknown ID apart.
    EXPECT_EQ(Object::GetSuperClassID(10), 0);
    EXPECT_EQ(Object::FindClassInfo(10), nullptr);
}

TEST_F(ClassRegistryTest, FirstRecordOfAClassWins)
{
    // The ID is taken, so the whole record is dropped: the old name stays and the new one cannot
    // be looked up.
    Object::RegisterClassInfo(ClassID(Transform), ClassID(Object), "Other", "P5Other", 1, nullptr, false);
    EXPECT_EQ(Object::ClassIDToString(ClassID(Transform)), "Transform");
    EXPECT_EQ(Object::StringToClassID("Other"), -1);
}

// Test classes record the order in which the passes call them.
std::vector<std::string> gCalls;
template <int N>
void Call(const char* what)
{
    // An entry is the letter of the pass and the template number, such as r57. The number is a
    // template argument because plain function pointers carry no data.
    gCalls.push_back(std::string(what) + std::to_string(N));
}
template <int N>
void RegisterN()
{
    Call<N>("r");
}
template <int N>
void InitN()
{
    Call<N>("i");
}
template <int N>
void CleanupN()
{
    Call<N>("c");
}

TEST(ClassRegistrationTable, PassesRunInAscendingClassIDWhateverTheQueueOrder)
{
    ClassRegistrationTable table;
    table.Add(57, &RegisterN<57>, nullptr, nullptr);
    table.Add(3, &RegisterN<3>, &InitN<3>, &CleanupN<3>);
    table.Add(120, &RegisterN<120>, &InitN<120>, nullptr);
    table.Add(0, nullptr, nullptr, &CleanupN<0>);
    gCalls.clear();
    table.RunRegisterFunctions();
    table.RunInitializeFunctions();
    table.RunCleanupFunctions();
    // The queue order was 57, 3, 120, 0. Null functions are passed over: 0 has nothing to
    // register, 57 and 0 nothing to initialize, 57 and 120 nothing to clean up. Cleanup also runs
    // upward, not in reverse.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r3", "r57", "r120", "i3", "i120", "c0", "c3"}));
    EXPECT_EQ(table.Find(4), nullptr);
    EXPECT_EQ(table.Find(1000), nullptr);
    EXPECT_EQ(table.Find(-1), nullptr);
}

TEST(ClassRegistrationTable, DuplicateIDIsReportedOnceAndTheLaterTripleWins)
{
    ClassRegistrationTable table;
    LogCapture capture;
    table.Add(20, &RegisterN<1>, nullptr, nullptr);
    table.Add(20, &RegisterN<2>, &InitN<2>, nullptr);
    const std::string log = capture.Take();
    const std::string expected = "ClassID: 20 is already registered. ClassID's have to be unique (Filename: "
                                 "Runtime/BaseClasses/BaseObject Line: 736)\n";
    // Comparing the whole log, not a part of it, proves that the message came once.
    EXPECT_EQ(log, expected);
    ASSERT_NE(table.Find(20), nullptr);
    EXPECT_EQ(table.Find(20)->registerClass, &RegisterN<2>);
    EXPECT_EQ(table.Find(20)->initialize, &InitN<2>);
}

TEST(ClassRegistrationTable, NegativeIDIsRefused)
{
    ClassRegistrationTable table;
    LogCapture capture;
    table.Add(-3, &RegisterN<3>, nullptr, nullptr);
    EXPECT_TRUE(capture.Contains("ClassID: -3 is not a valid class ID"));
    EXPECT_EQ(table.Find(-3), nullptr);
}

TEST(ClassRegistrationTableDeathTest, CleanupFreesTheTableOnce)
{
    EnsureClassesInitialized();
    // The child's exit code names the step that failed: 2 for no table at the start, 3 for a table
    // left after cleanup, 4 for lost records. The second CleanupAllClasses call has to be harmless
    // with the table already gone.
    EXPECT_EXIT(
        {
            if (GetClassRegistrationTable() == nullptr)
                std::exit(2);
            Object::CleanupAllClasses();
            if (GetClassRegistrationTable() != nullptr)
                std::exit(3);
            Object::CleanupAllClasses();
            // Records and matrix stay for the rest of the run.
            std::exit(Object::IsDerivedFromClassID(4, 2) && Object::ClassIDToString(4) == "Transform" ? 0
                                                                                                      : 4);
        },
        testing::ExitedWithCode(0), "");
}
} // namespace

namespace
{
// Plain storage without a destructor: the objects stay reachable for the leak checker after the map is gone.
Object* gObjectsAliveAtExit[2];

TEST(ClassRegistrationTableDeathTest, ExitWithoutCleanupFreesOnlyTheFileStatics)
{
    EnsureClassesInitialized();
    // std::exit runs the exit handlers in the child, so a crash in one of them changes the exit
    // status and fails the test.
    EXPECT_EXIT(
        {
            // Live objects and the registration table stay allocated; the exit handlers free the instance-ID
            // map and the class records, each once.
            gObjectsAliveAtExit[0] = Object::Produce(kTestBaseClassID);
            gObjectsAliveAtExit[1] = Object::Produce(ClassID(EditorExtension));
            std::exit(GetClassRegistrationTable() != nullptr ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
} // namespace
