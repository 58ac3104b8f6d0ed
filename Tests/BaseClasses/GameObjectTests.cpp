/*
 * Drives a GameObject through recording components that write their callbacks as text lines into
 * one shared log, then compares that log with an expected sequence. A test builds an object,
 * triggers one operation and checks both the lines and the state left behind. The early tests fix
 * the order of calls for attaching, removing, activating and destroying. The later ones install an
 * action on a component that removes or deletes something while the game object is still walking
 * its component list. Objects are raw pointers, so a test also has to delete what the operation
 * under test left alive.
 */
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/BaseClasses/NotificationManager.h"
#include "Tests/BaseClasses/SceneTestClasses.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

using Zelvo::ActiveGameObjectLists;
using Zelvo::Component;
using Zelvo::GameObject;
using Log = std::vector<std::string>;

namespace
{
class GameObjectTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureSceneInitialized();
        // Deleting objects at the end of a test still writes lines such as "a.Destroyed", and the
        // log outlives the test, so leftovers must go before the next one starts.
        CallLog().clear();
    }

    /// An active game object "go" with recording components labelled as given, log cleared afterwards.
    GameObject* MakeWith(std::initializer_list<const char*> labels)
    {
        GameObject* go = NewGameObject("go");
        // Components are attached in list order, so the label at position i ends up at component
        // index i. Tests count on this when they call At.
        for (const char* label : labels)
            go->AddComponentInternal(NewRecording(label));
        CallLog().clear();
        return go;
    }

    // The cast is unchecked: the index must be in range and the component there must be a
    // RecordingComponent, which holds for objects built by MakeWith.
    RecordingComponent* At(GameObject* go, int index)
    {
        return static_cast<RecordingComponent*>(go->GetComponentAtIndex(index));
    }

    // Copies the pointers in list order, so a test can look at the tail or count entries while the
    // real list goes on changing.
    std::vector<GameObject*> ListContents(int list)
    {
        std::vector<GameObject*> objects;
        Zelvo::GetActiveGameObjectLists()[list].ForEach([&](GameObject& go) { objects.push_back(&go); });
        return objects;
    }
};

// The newcomer gets its owner and is activated before anyone hears of it. Then both components,
// the newcomer included, receive OnDidAddComponent, and the changed mask is announced last. The
// mask is the union over the components: a contributes 0 and b contributes 2, so both are told 2.
TEST_F(GameObjectTest, AttachToActiveObjectCallsInOrder)
{
    GameObject* go = MakeWith({"a"});
    RecordingComponent* b = NewRecording("b");
    b->supportedMessages = GameObject::kSupportsCollisionEnterExit;
    go->AddComponentInternal(b);
    EXPECT_EQ(CallLog(), (Log{"b.SetGameObject(go)", "b.OnActivate", "b.SetHideFlags(0)",
                              "a.OnDidAddComponent(b)", "b.OnDidAddComponent(b)",
                              "a.SupportedMessagesDidChange(2)", "b.SupportedMessagesDidChange(2)"}));
    EXPECT_EQ(go->GetSupportedMessages(), 2);
    DeleteObject(go);
}

// On an inactive object AwakeAfterLoad takes the place of OnActivate, and no
// SupportedMessagesDidChange line follows although b brings a new bit.
TEST_F(GameObjectTest, AttachToInactiveObjectAwakesAndTellsNoMaskChange)
{
    GameObject* go = MakeWith({"a"});
    go->Deactivate(0);
    CallLog().clear();
    RecordingComponent* b = NewRecording("b");
    b->supportedMessages = GameObject::kSupportsWillRenderObject;
    go->AddComponentInternal(b);
    EXPECT_EQ(CallLog(), (Log{"b.SetGameObject(go)", "b.AwakeAfterLoad(0)", "b.SetHideFlags(0)",
                              "a.OnDidAddComponent(b)", "b.OnDidAddComponent(b)"}));
    // Computed on demand.
    EXPECT_EQ(go->GetSupportedMessages(), GameObject::kSupportsWillRenderObject);
    DeleteObject(go);
}

// Both components hear of the removal while b is still attached. Only then is b deactivated and
// unlinked. The mask falls from 4 to 0 after that, so a is told and b, already out of the list, is
// not.
TEST_F(GameObjectTest, RemoveFromActiveObjectCallsInOrder)
{
    GameObject* go = MakeWith({"a", "b"});
    RecordingComponent* b = At(go, 1);
    b->supportedMessages = 4;
    // Writing the field tells the game object nothing. Marking the mask dirty makes it take up b's
    // 4, so that the removal below has a change to announce.
    go->SetSupportedMessagesDirty();
    CallLog().clear();

    go->RemoveComponent(b);
    EXPECT_EQ(CallLog(), (Log{"a.OnDidRemoveComponent(b)", "b.OnDidRemoveComponent(b)", "b.OnDeactivate(0)",
                              "b.SetGameObject(null)", "a.SupportedMessagesDidChange(0)"}));
    EXPECT_EQ(go->GetComponentCount(), 1);
    EXPECT_EQ(b->GetGameObjectPtr(), nullptr);
    // RemoveComponent detaches without destroying, so b now belongs to the test and deleting go
    // would not reach it.
    DeleteObject(b);
    DeleteObject(go);
}

// The two directions mirror each other: deactivation sends OnDeactivate and then SetGameObject,
// activation sends SetGameObject and then OnActivate. One component gets its pair of calls before
// the next component gets its first. The argument of Deactivate is passed on unchanged.
TEST_F(GameObjectTest, ActivateAndDeactivateCallEveryComponent)
{
    GameObject* go = MakeWith({"a", "b"});
    go->Deactivate(1);
    EXPECT_EQ(CallLog(),
              (Log{"a.OnDeactivate(1)", "a.SetGameObject(go)", "b.OnDeactivate(1)", "b.SetGameObject(go)"}));
    CallLog().clear();
    // The object is already inactive, so the call does nothing, even with a different argument.
    go->Deactivate(0);
    EXPECT_EQ(CallLog(), Log{});

    go->Activate();
    EXPECT_EQ(CallLog(), (Log{"a.SetGameObject(go)", "a.OnActivate", "b.SetGameObject(go)", "b.OnActivate"}));
    CallLog().clear();
    go->Activate();
    EXPECT_EQ(CallLog(), Log{});
    DeleteObject(go);
}

// The active flag changes before the components are called. Deactivate makes two callbacks that
// both read false, Activate makes two that both read true, which gives the four entries expected
// below.
TEST_F(GameObjectTest, CallbacksSeeTheNewActiveState)
{
    GameObject* go = MakeWith({"a"});
    std::vector<bool> seen;
    At(go, 0)->action = [&](RecordingComponent& self, const std::string&)
    { seen.push_back(self.IsActive()); };
    go->Deactivate(0);
    go->Activate();
    EXPECT_EQ(seen, (std::vector<bool>{false, false, true, true}));
    DeleteObject(go);
}

// Teardown runs from the end of the list, and a component is deactivated, unlinked and destroyed
// completely before the one in front of it is touched. A component can therefore still use those
// attached earlier.
TEST_F(GameObjectTest, DestroyingTearsDownTheLastAttachedFirst)
{
    GameObject* go = MakeWith({"first", "second", "third"});
    DeleteObject(go);
    EXPECT_EQ(CallLog(), (Log{"third.OnDeactivate(0)", "third.SetGameObject(null)", "third.Destroyed",
                              "second.OnDeactivate(0)", "second.SetGameObject(null)", "second.Destroyed",
                              "first.OnDeactivate(0)", "first.SetGameObject(null)", "first.Destroyed"}));
}

// The component already had its OnDeactivate when the object was switched off, so destruction goes
// straight to unlinking.
TEST_F(GameObjectTest, DestroyingAnInactiveObjectDoesNotDeactivate)
{
    GameObject* go = MakeWith({"a"});
    go->Deactivate(0);
    CallLog().clear();
    DeleteObject(go);
    EXPECT_EQ(CallLog(), (Log{"a.SetGameObject(null)", "a.Destroyed"}));
}

TEST_F(GameObjectTest, LayerAndTagChangesShareOneMessage)
{
    GameObject* go = MakeWith({"a"});
    // 31 is the highest layer accepted; the next test shows 32 being refused.
    go->SetLayer(31);
    go->SetTag(5);
    EXPECT_EQ(CallLog(), (Log{"a.OnLayersChanged", "a.OnLayersChanged"}));
    EXPECT_EQ(go->GetLayer(), 31u);
    EXPECT_EQ(go->GetTag(), 5);
    DeleteObject(go);
}

// A refused layer logs the error, keeps the old value 3 and sends no OnLayersChanged.
TEST_F(GameObjectTest, LayerOutOfRangeIsRefused)
{
    GameObject* go = MakeWith({"a"});
    go->SetLayer(3);
    CallLog().clear();
    // The first value past the valid range, and the largest one, which is what -1 becomes when
    // converted to uint32_t.
    for (uint32_t layer : {32u, 0xFFFFFFFFu})
    {
        // A new capture for each value, so the second pass cannot succeed on the message logged by
        // the first.
        LogCapture capture;
        go->SetLayer(layer);
        EXPECT_TRUE(capture.Contains(
            "A game object can only be in one layer. The layer needs to be in the range [0...32]"));
        EXPECT_EQ(go->GetLayer(), 3u);
    }
    EXPECT_EQ(CallLog(), Log{});
    DeleteObject(go);
}

// An active object sits in the untagged list while its tag is 0 and in the tagged list otherwise,
// joining at the end. An inactive object is in neither.
TEST_F(GameObjectTest, ActiveListsFollowTagAndActiveFlag)
{
    GameObject* go = NewGameObject("go");
    EXPECT_TRUE(go->IsActive());
    EXPECT_EQ(go->GetTag(), 0);
    EXPECT_EQ(go->GetLayer(), 0u);
    EXPECT_EQ(go->GetSupportedMessages(), 0);
    EXPECT_EQ(ListContents(ActiveGameObjectLists::kUntaggedList).back(), go);

    GameObject* other = NewGameObject("other");
    // Tagging other before go, the reverse of their creation, shows that the order in the list
    // follows the moment of tagging.
    other->SetTag(5);
    go->SetTag(5);
    std::vector<GameObject*> tagged = ListContents(ActiveGameObjectLists::kTaggedList);
    // Other objects may already be in the list, so the checks look at its last two entries and not
    // at its exact size.
    ASSERT_GE(tagged.size(), 2u);
    EXPECT_EQ(tagged[tagged.size() - 2], other);
    EXPECT_EQ(tagged.back(), go);

    go->Deactivate(0);
    for (int list : {0, 1})
    {
        std::vector<GameObject*> contents = ListContents(list);
        EXPECT_EQ(std::count(contents.begin(), contents.end(), go), 0);
    }
    go->Activate();
    EXPECT_EQ(ListContents(ActiveGameObjectLists::kTaggedList).back(), go);
    go->MarkInactive();
    EXPECT_FALSE(go->IsActive());
    // The object other is still active and tagged, so the list is not empty and back() is valid.
    EXPECT_NE(ListContents(ActiveGameObjectLists::kTaggedList).back(), go);

    go->Reset();
    DeleteObject(other);
    DeleteObject(go);
}

// The message goes out whether or not the component belongs to the object. Its receivers are the
// attached components, so stranger itself is not called.
TEST_F(GameObjectTest, RemovingAnUnattachedComponentOnlySendsTheMessage)
{
    GameObject* go = MakeWith({"a", "b"});
    RecordingComponent* stranger = NewRecording("stranger");
    go->RemoveComponent(stranger);
    EXPECT_EQ(CallLog(), (Log{"a.OnDidRemoveComponent(stranger)", "b.OnDidRemoveComponent(stranger)"}));
    EXPECT_EQ(go->GetComponentCount(), 2);
    DeleteObject(stranger);
    DeleteObject(go);
}

// A component keeps no name of its own: reading and writing both go to the game object. Without
// one, GetName falls back to the class name and SetName has no effect.
TEST_F(GameObjectTest, ComponentNameIsTheGameObjectsName)
{
    GameObject* go = MakeWith({"a"});
    Component* a = go->GetComponentAtIndex(0);
    EXPECT_EQ(a->GetName(), "go");
    a->SetName("renamed");
    EXPECT_EQ(go->GetName(), "renamed");

    RecordingComponent* detached = NewRecording("detached");
    EXPECT_EQ(detached->GetName(), "RecordingComponent");
    detached->SetName("ignored");
    EXPECT_EQ(detached->GetName(), "RecordingComponent");
    DeleteObject(detached);
    DeleteObject(go);
}

TEST_F(GameObjectTest, ClassSearchesFollowDerivation)
{
    GameObject* go = NewGameObject("go");
    Component* quiet = static_cast<Component*>(Object::Produce(kQuietComponentClassID));
    go->AddComponentInternal(quiet);
    RecordingComponent* derived = NewRecording("derived", kDerivedRecordingComponentClassID);
    go->AddComponentInternal(derived);
    RecordingComponent* plain = NewRecording("plain");
    go->AddComponentInternal(plain);

    // A derived class counts as a match and the earliest attached match wins: quiet at index 0 is
    // not a RecordingComponent, derived at index 1 is, and plain at index 2 is not reached.
    EXPECT_EQ(go->FindComponentByClass(kRecordingComponentClassID), derived);
    EXPECT_EQ(go->FindComponentByClass(kDerivedRecordingComponentClassID), derived);
    EXPECT_EQ(go->QueryComponent<QuietComponent>(), quiet);
    EXPECT_EQ(go->FindComponentByClass(ClassID(Transform)), nullptr);
    EXPECT_EQ(go->CountDerivedComponents(kRecordingComponentClassID), 2);
    // Component is the base of all three, so quiet is counted here too, unlike in the count of 2
    // above.
    EXPECT_EQ(go->CountDerivedComponents(ClassID(Component)), 3);
    EXPECT_EQ(go->CountDerivedComponents(kGeneralHandlerComponentClassID), 0);
    DeleteObject(go);
}

// 0x1D is 29, or 16 + 8 + 4 + 1, and it reads back as 13, or 8 + 4 + 1: the bit worth 16 is not
// kept. The components are still handed the full 29 and end up with 13 as well.
TEST_F(GameObjectTest, HideFlagsReachEveryComponent)
{
    GameObject* go = MakeWith({"a", "b"});
    go->SetHideFlags(0x1D);
    EXPECT_EQ(go->GetHideFlags(), 13);
    EXPECT_EQ(CallLog(), (Log{"a.SetHideFlags(29)", "b.SetHideFlags(29)"}));
    EXPECT_EQ(go->GetComponentAtIndex(1)->GetHideFlags(), 13);

    // Later attachments take the game object's flags.
    go->AddComponentInternal(NewRecording("c"));
    EXPECT_EQ(go->GetComponentAtIndex(2)->GetHideFlags(), 13);

    // ClearLinksAfterCopy empties the list without destroying the components, so their pointers
    // have to be collected first or nothing could delete them afterwards.
    std::vector<Component*> components;
    for (int i = 0; i < go->GetComponentCount(); i++)
        components.push_back(go->GetComponentAtIndex(i));
    go->ClearLinksAfterCopy();
    EXPECT_EQ(go->GetHideFlags(), 0);
    EXPECT_EQ(go->GetComponentCount(), 0);
    for (Component* component : components)
        DeleteObject(component);
    DeleteObject(go);
}

// Callbacks that change the list while a loop over it runs.

TEST_F(GameObjectTest, RemovalDuringAWalkSkipsNoOtherComponent)
{
    // First case: a removes itself from inside its own OnActivate while Activate is walking the
    // list. b then slides from index 1 to index 0, and a loop that simply moved on to index 1
    // would pass it over.
    GameObject* go = MakeWith({"a", "b", "c"});
    go->Deactivate(0);
    RecordingComponent* a = At(go, 0);
    a->action = [go](RecordingComponent& self, const std::string& event)
    {
        if (event == "OnActivate")
            go->RemoveComponent(&self);
    };
    CallLog().clear();
    go->Activate();
    const Log& log = CallLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "b.OnActivate"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "c.OnActivate"), log.end());
    EXPECT_EQ(go->GetComponentCount(), 2);

    // A handler that destroys the component before it: the one after it still gets the message.
    go->AddComponentInternal(NewRecording("d"));
    // The list is now b, c, d, so index 1 is c. When c deletes b, d moves from index 2 to index 1
    // and must still get its OnLayersChanged.
    At(go, 1)->action = [go](RecordingComponent&, const std::string& event)
    {
        if (event == "OnLayersChanged")
            DeleteObject(go->GetComponentAtIndex(0));
    };
    CallLog().clear();
    go->SetLayer(1);
    EXPECT_EQ(CallLog(), (Log{"b.OnLayersChanged", "c.OnLayersChanged", "b.Destroyed", "d.OnLayersChanged"}));
    DeleteObject(go);
    // a was only detached by the removal above, so deleting go did not destroy it.
    DeleteObject(a);
}

// A component may delete itself in the middle of being attached, either at its activation or later
// while the attachment is being announced, and also in the middle of Deactivate. The callers must
// not touch it afterwards.
TEST_F(GameObjectTest, ComponentDestroyedFromItsOwnCallback)
{
    for (const char* event : {"OnActivate", "OnDidAddComponent(b)"})
    {
        GameObject* go = MakeWith({"a"});
        RecordingComponent* b = NewRecording("b");
        b->action = [event](RecordingComponent& self, const std::string& happened)
        {
            if (happened == event)
                DeleteObject(&self);
        };
        go->AddComponentInternal(b);
        EXPECT_EQ(go->GetComponentCount(), 1) << event;
        EXPECT_EQ(go->GetComponentAtIndex(0), At(go, 0));
        // Walks the list once more: an entry left behind for the deleted b would be called here.
        go->SetLayer(2);
        DeleteObject(go);
    }

    GameObject* go = MakeWith({"a", "b", "c"});
    At(go, 1)->action = [](RecordingComponent& self, const std::string& happened)
    {
        if (happened == "OnDeactivate(0)")
            DeleteObject(&self);
    };
    go->Deactivate(0);
    // b gets no SetGameObject(go) line, because the second call of its pair is dropped once it has
    // destroyed itself, and the walk goes on with c.
    EXPECT_EQ(CallLog(), (Log{"a.OnDeactivate(0)", "a.SetGameObject(go)", "b.OnDeactivate(0)", "b.Destroyed",
                              "c.OnDeactivate(0)", "c.SetGameObject(go)"}));
    EXPECT_EQ(go->GetComponentCount(), 2);
    DeleteObject(go);
}

// The first component deletes the whole game object while b and c are still to be visited. After
// the callback returns, the running method may use neither the object nor its component list.
TEST_F(GameObjectTest, GameObjectDestroyedWhileItsComponentsAreWalked)
{
    // The trigger makes the game object send the callback named by event. The text must equal the
    // recorded line after the label, arguments included, or the action never fires and the lookup
    // check fails.
    struct Case
    {
        const char* event;
        std::function<void(GameObject*)> trigger;
    };
    const Case cases[] = {
        {"OnLayersChanged", [](GameObject* go) { go->SetLayer(1); }},
        {"OnActivate", [](GameObject* go) { go->Activate(); }},
        {"OnDeactivate(0)", [](GameObject* go) { go->Deactivate(0); }},
        {"OnDidAddComponent(x)", [](GameObject* go) { go->AddComponentInternal(NewRecording("x")); }},
        {"OnDidRemoveComponent(b)", [](GameObject* go) { go->RemoveComponent(go->GetComponentAtIndex(1)); }},
        {"SupportedMessagesDidChange(8)",
         [](GameObject* go)
         {
             // With b at 8 and the others at 0 the union becomes 8, which is the argument in the
             // event text above.
             static_cast<RecordingComponent*>(go->GetComponentAtIndex(1))->supportedMessages = 8;
             go->SetSupportedMessagesDirty();
         }},
    };
    for (const Case& c : cases)
    {
        GameObject* go = MakeWith({"a", "b", "c"});
        // Taken now because go dangles after the trigger; the id can still be looked up.
        const int id = go->GetInstanceID();
        // Activate does nothing on an active object, so this case has to start from an inactive
        // one.
        if (std::string(c.event) == "OnActivate")
            go->Deactivate(0);
        At(go, 0)->action = [go, &c](RecordingComponent&, const std::string& event)
        {
            if (event == c.event)
                DeleteObject(go);
        };
        CallLog().clear();
        c.trigger(go);
        EXPECT_EQ(Object::LookupInstanceID(id), nullptr) << c.event;
        const Log& log = CallLog();
        // c lies beyond the point the walk had reached, so its line shows that teardown covered
        // components the walk had not visited.
        EXPECT_NE(std::find(log.begin(), log.end(), "c.Destroyed"), log.end()) << c.event;
    }
}

// Teardown starts with b, and during its OnDeactivate both components are still in the list, so
// the ping reaches a and then b itself. The call to Activate leaves no line in the log.
TEST_F(GameObjectTest, MessagesSentDuringDestructionReachTheRemainingComponents)
{
    GameObject* go = MakeWith({"a", "b"});
    At(go, 1)->action = [](RecordingComponent& self, const std::string& event)
    {
        if (event == "OnDeactivate(0)")
        {
            MessageData data(kMessageParamInt, 7);
            self.SendMessageToGameObject(kZTestPing, data);
            // A dying game object cannot be brought back.
            self.GetGameObject().Activate();
        }
    };
    DeleteObject(go);
    EXPECT_EQ(CallLog(),
              (Log{"b.OnDeactivate(0)", "a.OnZTestPing(7)", "b.OnZTestPing(7)", "b.SetGameObject(null)",
                   "b.Destroyed", "a.OnDeactivate(0)", "a.SetGameObject(null)", "a.Destroyed"}));
}

// Deleting a component directly also takes its entry out of the owner's list. Otherwise the walks
// below would call a destroyed object.
TEST_F(GameObjectTest, ComponentDestroyedBehindTheGameObjectsBackLeavesTheList)
{
    GameObject* go = MakeWith({"a", "b", "c"});
    DeleteObject(go->GetComponentAtIndex(1));
    EXPECT_EQ(go->GetComponentCount(), 2);
    CallLog().clear();
    go->SetLayer(4);
    go->Deactivate(0);
    EXPECT_EQ(CallLog(), (Log{"a.OnLayersChanged", "c.OnLayersChanged", "a.OnDeactivate(0)",
                              "a.SetGameObject(go)", "c.OnDeactivate(0)", "c.SetGameObject(go)"}));
    DeleteObject(go);
}

// Deleting a persistent game object directly leaves its components alive and calls none of them.
// The link survives as an instance id, which a component resolves when asked for its object.
TEST_F(GameObjectTest, PersistentGameObjectLeavesItsComponentsWithoutADanglingLink)
{
    GameObject* go = MakeWith({"a"});
    RecordingComponent* a = At(go, 0);
    const int id = go->GetInstanceID();
    go->SetIsPersistent(true);
    delete go;
    EXPECT_EQ(CallLog(), Log{});
    EXPECT_EQ(a->GetGameObjectInstanceID(), id);
    // Nothing can load it again here, so the link resolves to nothing.
    EXPECT_EQ(a->GetGameObjectPtr(), nullptr);
    EXPECT_FALSE(a->IsActive());
    DeleteObject(a);
}
TEST_F(GameObjectTest, DestroyedComponentsAreAnnouncedToTheirSubscribers)
{
    // The manager is created and put into its slot by hand, so the test also has to delete it. The
    // last check shows that the slot is empty again afterwards.
    auto* notifications = static_cast<NotificationManager*>(Object::Produce(ClassID(NotificationManager)));
    GetManagerTable().m_Managers[kNotificationManagerSlot] = notifications;
    GameObject* go = MakeWith({"a", "b"});
    std::vector<Object*> told;
    // The lambda captures nothing, so the vector to fill travels through userData and is cast back
    // here. It has to outlive the subscription.
    auto record = [](Object* target, void* userData)
    { static_cast<std::vector<Object*>*>(userData)->push_back(target); };
    Component* b = go->GetComponentAtIndex(1);
    // The subscription names b as its target, so the destruction of a goes unrecorded and the
    // result holds exactly one entry.
    notifications->AddObserver(kDestroyedComponent, record, &told, b);

    DeleteObject(go);
    EXPECT_EQ(told, std::vector<Object*>{b});
    DeleteObject(notifications);
    EXPECT_EQ(GetManagerFromTable(kNotificationManagerSlot), nullptr);
}

TEST_F(GameObjectTest, DelayedDestructionGoesThroughTheDelayedCalls)
{
    GameObject* go = MakeWith({"a"});
    const int id = go->GetInstanceID();
    {
        LogCapture capture;
        // With no manager in the slot, the request is logged and dropped, and go stays alive for
        // the second attempt.
        QueueDelayedDestroy(go, 0.0f);
        EXPECT_TRUE(capture.Contains("delayed call manager"));
    }
    auto* delayed = static_cast<DelayedCallManager*>(Object::Produce(ClassID(DelayedCallManager)));
    GetManagerTable().m_Managers[kDelayedCallManagerSlot] = delayed;
    // A negative delay makes the call due at once, so one Update is enough. A null object is
    // queued like any other, hence the count of 2, and running it does no harm.
    QueueDelayedDestroy(go, -100.0f);
    QueueDelayedDestroy(nullptr, -100.0f);
    EXPECT_EQ(delayed->GetCallCount(), 2u);
    // Queuing alone destroys nothing; the object lives until Update runs the call.
    EXPECT_NE(Object::LookupInstanceID(id), nullptr);

    delayed->Update(DelayedCallManager::kRunAfterUpdate);
    EXPECT_EQ(Object::LookupInstanceID(id), nullptr);
    EXPECT_EQ(delayed->GetCallCount(), 0u);
    DeleteObject(delayed);
}
} // namespace
