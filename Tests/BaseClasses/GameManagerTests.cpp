/*
 * Exercises the global manager table and the classes of the managers it points to. The table tests
 * bind class IDs to slots, look managers up by slot and destroy a manager that the table still
 * holds; their fixture saves and restores the shared table around each test. The parameterized
 * test needs no table: it produces a manager by class ID, then checks its name, its base class and
 * that it serializes to nothing.
 */
#include "Runtime/BaseClasses/GameManager.h"

#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/NotificationManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
class ManagerTableTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Object::InitializeAllClasses();
        // Copies the whole global table by value. A test may write manager pointers into the live
        // table, and TearDown puts this copy back so that they do not reach the next test.
        m_Saved = GetManagerTable();
    }
    void TearDown() override { GetManagerTable() = m_Saved; }

    ManagerTable m_Saved;
};

TEST_F(ManagerTableTest, BindingGivesEachSlotItsClass)
{
    ManagerTable table{};
    BindManagerClassIDs(table);
    const std::vector<int> expected = {129, 13,  78,  11,  94, 116, 30, 5,  71, 98, 55,  141, 52,
                                       47,  147, 149, 155, 29, 7,   46, 35, 63, 31, 104, 127, 157};
    // Comparing the whole range also pins the slot count: 26 class IDs are expected, so an added
    // slot fails here until the list names its class.
    EXPECT_EQ(std::vector<int>(table.m_ClassIDs, table.m_ClassIDs + kManagerCount), expected);
    EXPECT_STREQ(GetManagerSlotClassName(kTimeManagerSlot), "TimeManager");
    EXPECT_EQ(GetManagerSlotClassName(kManagerCount), nullptr);
}

TEST_F(ManagerTableTest, DyingManagerLeavesEverySlotItHeld)
{
    auto* manager = static_cast<GameManager*>(Object::Produce(ClassID(DelayedCallManager)));
    ASSERT_NE(manager, nullptr);
    ManagerTable& table = GetManagerTable();
    table.m_Managers[kDelayedCallManagerSlot] = manager;
    // The same manager also goes into a slot meant for another class, so its destruction has to
    // clear each slot that points to it, not just the one matching its class.
    table.m_Managers[kNotificationManagerSlot] = manager;
    EXPECT_EQ(GetManagerFromTable(kDelayedCallManagerSlot), manager);
    DeleteObject(manager);
    EXPECT_EQ(GetManagerFromTable(kDelayedCallManagerSlot), nullptr);
    EXPECT_EQ(GetManagerFromTable(kNotificationManagerSlot), nullptr);
}

TEST_F(ManagerTableTest, SlotOutsideTheTableIsEmpty)
{
    LogCapture capture;
    EXPECT_EQ(GetManagerFromTable(-1), nullptr);
    EXPECT_EQ(GetManagerFromTable(kManagerCount), nullptr);
    // Valid slots run from 0 to kManagerCount - 1, so the two lookups miss just below and just
    // above. A miss is logged besides returning null; one such message is enough to pass here.
    EXPECT_NE(capture.Take().find("outside the manager table"), std::string::npos);
}

struct NameCase
{
    int classID;
    const char* name; // null: the class is abstract and makes no object
};

class ManagerClasses : public testing::TestWithParam<NameCase>
{
};

TEST_P(ManagerClasses, ConcreteManagersAreNamedAfterTheirClass)
{
    Object::InitializeAllClasses();
    Object* manager = Object::Produce(GetParam().classID);
    if (GetParam().name == nullptr)
    {
        // Producing an abstract class yields null. Nothing was made, so the test ends here with
        // nothing to delete.
        EXPECT_EQ(manager, nullptr);
        return;
    }
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(Object::DerivesFromClass(manager, ClassID(GameManager)));
    EXPECT_EQ(manager->GetName(), GetParam().name);

    // Managers serialize nothing: the root holds no field and the stream stays empty. Global managers keep
    // their base's root type, level managers the type "GameManager".
    TypeTree tree;
    GenerateTypeTree(*manager, tree);
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, Object::DerivesFromClass(manager, ClassID(GlobalGameManager)) ? "GlobalGameManager"
                                                                                         : "GameManager");
    EXPECT_TRUE(tree.m_Children.empty());
    std::vector<UInt8> bytes;
    WriteObjectToMemory(*manager, bytes);
    EXPECT_TRUE(bytes.empty());
    DeleteObject(manager);
}

INSTANTIATE_TEST_SUITE_P(Classes, ManagerClasses,
                         testing::Values(NameCase{ClassID(GameManager), nullptr},
                                         NameCase{ClassID(GlobalGameManager), nullptr},
                                         NameCase{ClassID(LevelGameManager), nullptr},
                                         NameCase{ClassID(BaseBehaviourManager), nullptr},
                                         NameCase{ClassID(DelayedCallManager), "DelayedCallManager"},
                                         NameCase{ClassID(NotificationManager), "NotificationManager"},
                                         NameCase{ClassID(BehaviourManager), "BehaviourManager"},
                                         NameCase{ClassID(FixedBehaviourManager), "FixedBehaviourManager"},
                                         NameCase{ClassID(LateBehaviourManager), "LateBehaviourManager"},
                                         NameCase{ClassID(UpdateManager), "UpdateManager"}));

} // namespace
