/*
 * Drives the behaviour managers by hand and checks which calls reach the behaviours, and in what
 * order. A test attaches recording behaviours to a game object, runs a manager's Update and
 * compares gCalls with the expected list. Joining or leaving a manager is queued and applied at
 * the start of that manager's next Update, so the set shows a change only after an update. The
 * fixture puts new managers in the shared manager table and deletes them afterwards, which keeps
 * one test's queues out of the next.
 */
#include "Runtime/BaseClasses/Behaviour.h"

#include <functional>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

#include <gtest/gtest.h>

namespace
{
std::vector<std::string> gCalls;

// Joins the lists the way a script behaviour does: Update always, FixedUpdate and LateUpdate when asked.
class RecordingBehaviour : public Behaviour
{
    DECLARE_OBJECT_CLASS_WITH_ID(RecordingBehaviour, Behaviour, 230)

public:
    explicit RecordingBehaviour(int mode) : Behaviour(mode) {}

    void Update() override
    {
        gCalls.push_back(name + ".Update");
        if (onUpdate)
            onUpdate();
    }
    void FixedUpdate() override { gCalls.push_back(name + ".FixedUpdate"); }
    void LateUpdate() override { gCalls.push_back(name + ".LateUpdate"); }

    void AddToManager() override
    {
        GetBehaviourManager()->QueueAddBehaviour(this);
        // The flags are read at the moment of joining. Setting them on a registered behaviour has
        // no effect until it leaves and joins again.
        if (joinsFixed)
            GetFixedBehaviourManager()->QueueAddBehaviour(this);
        if (joinsLate)
            GetLateBehaviourManager()->QueueAddBehaviour(this);
    }
    void RemoveFromManager() override
    {
        // Removal is queued in the three lists whatever the flags say, since they may have changed
        // since joining. Removing an ID that a list does not hold does nothing.
        GetBehaviourManager()->QueueRemoveBehaviour(this);
        GetFixedBehaviourManager()->QueueRemoveBehaviour(this);
        GetLateBehaviourManager()->QueueRemoveBehaviour(this);
    }

    std::string name;
    bool joinsFixed = false;
    bool joinsLate = false;
    std::function<void()> onUpdate;
};

IMPLEMENT_OBJECT_CLASS(RecordingBehaviour);

class Behaviours : public testing::Test
{
protected:
    void SetUp() override
    {
        Object::InitializeAllClasses();
        gCalls.clear();
        ManagerTable& table = GetManagerTable();
        table.m_Managers[kBehaviourManagerSlot] = Make<BehaviourManager>(ClassID(BehaviourManager));
        table.m_Managers[kFixedBehaviourManagerSlot] =
            Make<FixedBehaviourManager>(ClassID(FixedBehaviourManager));
        table.m_Managers[kLateBehaviourManagerSlot] =
            Make<LateBehaviourManager>(ClassID(LateBehaviourManager));
        table.m_Managers[kUpdateManagerSlot] = Make<UpdateManager>(ClassID(UpdateManager));
        m_GameObject = Make<Zelvo::GameObject>(ClassID(GameObject));
    }

    void TearDown() override
    {
        // Deleted while the managers are still in the table, so a RemoveFromManager call made on
        // the way out finds them.
        DeleteObject(m_GameObject);
        for (int slot : {kBehaviourManagerSlot, kFixedBehaviourManagerSlot, kLateBehaviourManagerSlot,
                         kUpdateManagerSlot})
            DeleteObject(GetManagerFromTable(slot));
    }

    // The cast is unchecked, so classID has to name T's own class. An instanceID of 0 leaves the
    // choice to Produce, which gives a negative run-time ID.
    template <class T>
    static T* Make(int classID, int instanceID = 0)
    {
        return static_cast<T*>(Object::Produce(classID, instanceID));
    }

    // The behaviour is registered when this returns, with both join flags still false. A test that
    // wants the fixed or late list sets the flag, then disables and enables the behaviour.
    RecordingBehaviour* Attach(const char* name, int instanceID = 0, Zelvo::GameObject* gameObject = nullptr)
    {
        auto* behaviour = Make<RecordingBehaviour>(230, instanceID);
        behaviour->name = name;
        (gameObject ? gameObject : m_GameObject)->AddComponentInternal(behaviour);
        return behaviour;
    }

    // Looks at the applied set, not at the pending records, so a change queued since the last
    // update does not show here.
    static bool InSet(BaseBehaviourManager* manager, Object* object)
    {
        return manager->GetBehaviourSet().count(object->GetInstanceID()) != 0;
    }

    Zelvo::GameObject* m_GameObject = nullptr;
};

TEST_F(Behaviours, ListRunsInAscendingInstanceID)
{
    // Run-time objects count down from -2, so the newest comes first and objects from files last.
    Attach("loaded", 6);
    Attach("older");
    Attach("newer");
    GetBehaviourManager()->Update();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"newer.Update", "older.Update", "loaded.Update"}));
}

TEST_F(Behaviours, EachManagerCallsItsOwnOperation)
{
    RecordingBehaviour* both = Attach("both");
    both->joinsFixed = true;
    both->joinsLate = true;
    both->SetEnabled(false);
    both->SetEnabled(true);
    Attach("plain");
    GetFixedBehaviourManager()->Update();
    GetLateBehaviourManager()->Update();
    // Nothing joins the UpdateManager by default; it is walked all the same.
    GetUpdateManager()->Update();
    // The main manager is not updated here, so there is no both.Update, and plain, which joined
    // just the main list, does not appear.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"both.FixedUpdate", "both.LateUpdate"}));
}

TEST_F(Behaviours, DisablingItselfInUpdateSkipsLateUpdateOfTheSameFrame)
{
    RecordingBehaviour* self = Attach("self");
    self->joinsLate = true;
    self->SetEnabled(false); // re-join with LateUpdate
    self->SetEnabled(true);
    self->onUpdate = [self] { self->SetEnabled(false); };
    GetBehaviourManager()->Update();
    EXPECT_TRUE(InSet(GetBehaviourManager(), self)) << "the removal waits for the next update";
    // The late list has a remove, an add and another remove waiting for this ID. Applied in that
    // order they leave it out, so LateUpdate is not called.
    GetLateBehaviourManager()->Update();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"self.Update"}));
    GetBehaviourManager()->Update();
    EXPECT_FALSE(InSet(GetBehaviourManager(), self));
}

TEST_F(Behaviours, ChangesDuringAWalkAreSeenByTheRestOfIt)
{
    RecordingBehaviour* disabled = Attach("disabled", 10);
    RecordingBehaviour* destroyed = Attach("destroyed", 12);
    RecordingBehaviour* enabled = Attach("enabled", 14);
    enabled->SetEnabled(false);
    // A run-time ID is negative, so "first" comes before the three loaded ones.
    RecordingBehaviour* first = Attach("first");
    // Puts behaviours 10 and 12 into the set, so that the changes below hit entries of a walk
    // under way. Behaviour 14 was added and removed again, so it stays out.
    GetBehaviourManager()->Update();
    gCalls.clear();

    first->onUpdate = [&]
    {
        disabled->SetEnabled(false);
        m_GameObject->RemoveComponent(destroyed);
        DeleteObject(destroyed);
        enabled->SetEnabled(true);
    };
    GetBehaviourManager()->Update();
    // A disabled or destroyed behaviour is skipped at once; one enabled during the walk waits for the next.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"first.Update"}));
    // The callback has to go before the next update: destroyed is a dangling pointer now, and
    // running the callback again would use it.
    first->onUpdate = nullptr;
    gCalls.clear();
    GetBehaviourManager()->Update();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"first.Update", "enabled.Update"}));
    EXPECT_FALSE(InSet(GetBehaviourManager(), disabled));
}

TEST_F(Behaviours, DisableAndEnableInOneFrameKeepsOneEntry)
{
    RecordingBehaviour* behaviour = Attach("flicker");
    GetBehaviourManager()->Update();
    gCalls.clear();
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true);
    // The removal and the addition are kept as two records and do not cancel out. Applied in order
    // they leave one entry, hence one Update call.
    EXPECT_EQ(GetBehaviourManager()->GetPendingCount(), 2u);
    GetBehaviourManager()->Update();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"flicker.Update"}));
}

TEST_F(Behaviours, RegisteredExactlyWhileEnabledAndActive)
{
    RecordingBehaviour* behaviour = Attach("b");
    EXPECT_TRUE(behaviour->IsAddedToManager());
    m_GameObject->Deactivate(0);
    EXPECT_FALSE(behaviour->IsAddedToManager());
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true); // inactive game object: enabled, but not registered
    EXPECT_TRUE(behaviour->GetEnabled());
    EXPECT_FALSE(behaviour->IsAddedToManager());
    m_GameObject->Activate();
    EXPECT_TRUE(behaviour->IsAddedToManager());
    GetBehaviourManager()->Update();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"b.Update"}));

    behaviour->SetEnabled(false);
    m_GameObject->Deactivate(0);
    m_GameObject->Activate();
    EXPECT_FALSE(behaviour->IsAddedToManager());
}

TEST_F(Behaviours, SetEnabledWithTheHeldValueChangesNothing)
{
    RecordingBehaviour* behaviour = Attach("b");
    // Clears the dirty bit so that finding it set later points to SetEnabled. The pending count is
    // compared with its value here because Attach has already queued a record.
    behaviour->SetFlagByte(behaviour->GetFlagByte() & ~kObjectDirtyMask);
    const size_t pending = GetBehaviourManager()->GetPendingCount();
    behaviour->SetEnabled(true);
    EXPECT_EQ(behaviour->GetFlagByte() & kObjectDirtyMask, 0);
    EXPECT_EQ(GetBehaviourManager()->GetPendingCount(), pending);
    behaviour->SetEnabled(false);
    EXPECT_EQ(behaviour->GetFlagByte() & kObjectDirtyMask, kObjectDirtyMask);
}

struct QueueCase
{
    const char* name;
    std::vector<int> queue; // positive: add that ID, negative: remove it
    bool held;
};

// The test framework finds this by argument-dependent lookup, so it has to stay in the namespace
// of QueueCase.
void PrintTo(const QueueCase& c, std::ostream* os)
{
    *os << c.name;
}

class PendingList : public Behaviours, public testing::WithParamInterface<QueueCase>
{
};

TEST_P(PendingList, AppliesRecordsInQueueOrder)
{
    BehaviourManager* manager = GetBehaviourManager();
    for (int id : GetParam().queue)
    {
        if (id > 0)
            manager->QueueAddBehaviour(id);
        else
            manager->QueueRemoveBehaviour(-id);
    }
    manager->Update();
    // No object has ID 8, yet the set holds it all the same, so the result depends on the queue
    // alone. For {8, -8} the add is undone and the count is 0; for {-8, 8} the removal finds
    // nothing and the add leaves 1.
    EXPECT_EQ(manager->GetBehaviourSet().count(8), GetParam().held ? 1u : 0u);
    EXPECT_LE(manager->GetBehaviourSet().size(), 1u);
    EXPECT_EQ(manager->GetPendingCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Records, PendingList,
                         testing::Values(QueueCase{"AddedTwiceHeldOnce", {8, 8}, true},
                                         QueueCase{"AddThenRemove", {8, -8}, false},
                                         QueueCase{"RemoveThenAdd", {-8, 8}, true},
                                         QueueCase{"RemoveUnknown", {-8}, false}));

TEST_F(Behaviours, EntriesThatDoNotResolveAreSkipped)
{
    BehaviourManager* manager = GetBehaviourManager();
    manager->QueueAddBehaviour(static_cast<Behaviour*>(nullptr)); // queued as ID 0
    manager->QueueAddBehaviour(4242);                             // no such object
    Attach("alive");
    manager->Update();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"alive.Update"}));
    // Skipping an unresolved ID does not drop it: 0 is still in the set after the walk.
    EXPECT_EQ(manager->GetBehaviourSet().count(0), 1u);
}

TEST_F(Behaviours, EnabledFlagIsOneAlignedByte)
{
    RecordingBehaviour* behaviour = Attach("b");
    TypeTree tree;
    GenerateTypeTree(*behaviour, tree, kTransferSkipHierarchy);
    ASSERT_FALSE(tree.m_Children.empty());
    const TypeTree& enabled = tree.m_Children.back();
    EXPECT_EQ(enabled.m_Name, "m_Enabled");
    EXPECT_EQ(enabled.m_Type, "bool");
    EXPECT_EQ(enabled.m_ByteSize, 1);
    EXPECT_EQ(enabled.m_MetaFlag & 1u, 1u);

    std::vector<UInt8> bytes;
    WriteObjectToMemory(*behaviour, bytes, kTransferSkipHierarchy);
    ASSERT_GE(bytes.size(), 4u);
    // m_Enabled is the last field, so it fills the final four bytes: the value 1 and three bytes
    // of padding.
    EXPECT_EQ(std::vector<UInt8>(bytes.end() - 4, bytes.end()), (std::vector<UInt8>{1, 0, 0, 0}));

    bytes[bytes.size() - 4] = 0;
    ReadObjectFromMemory(*behaviour, bytes, kTransferSkipHierarchy);
    EXPECT_FALSE(behaviour->GetEnabled());
}

} // namespace
