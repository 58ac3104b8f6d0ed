/*
 * Checks how message declarations become indices, how the handler tables decide which component
 * class takes which message, and how a message sent through a GameObject reaches its components.
 * The recording components append what they receive to one shared call log, and the tests compare
 * that log entry by entry, so order and repetition count as much as content. Messages marked for
 * the notification manager have a numbering of their own and must stay out of the component
 * tables. Reports of faulty declarations or handlers are checked by the text they write to the
 * log.
 */
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Tests/BaseClasses/SceneTestClasses.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>

using Zelvo::GameObject;
using Log = std::vector<std::string>;

// Another module's declaration of the same message: it shares the index.
static MessageIdentifier gSecondCollisionEnter("OnCollisionEnter", MessageIdentifier::kSendToScripts,
                                               kMessageParamCollision);

namespace
{
class MessageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureSceneInitialized();
        // The call log is shared by the tests, so entries left by one would break the exact
        // comparisons of the next.
        CallLog().clear();
    }
};

TEST_F(MessageTest, ComponentMessagesAreNumberedInNameOrder)
{
    // The position in this array is the expected index. A new component message whose name sorts
    // between two of these shifts the index of each one after it, so it has to be entered here at
    // its sorted place.
    const MessageIdentifier* expected[] = {
        &kForceRecreateCollider,
        &kApplicationPause,
        &kApplicationQuit,
        &kBecameInvisible,
        &kBecameVisible,
        &kCollisionEnter,
        &kCollisionExit,
        &kCollisionStay,
        &kControllerColliderHit,
        &kControllerControllerHit,
        &kDidAddComponent,
        &kDidModifyMesh,
        &kDidModifyMeshBounds,
        &kDidModifyMeshDelete,
        &kDidModifyMeshValidity,
        &kDidRemoveComponent,
        &kJointBreak,
        &kLayersChanged,
        &kLevelWasLoaded,
        &kParticleCollision,
        &kPostRender,
        &kPreCull,
        &kPreRender,
        &kTransformChanged,
        &kTriggerEnter,
        &kTriggerExit,
        &kTriggerStay,
        &kWillRenderObject,
    };
    const MessageHandler& handler = GetMessageHandler();
    // The two lookups must be inverses: index to name and name back to the same index. Test
    // messages such as OnZTestPing sort after these 28 and are not part of the loop.
    for (int i = 0; i < 28; i++)
    {
        EXPECT_EQ(expected[i]->messageID, i) << expected[i]->messageName;
        EXPECT_STREQ(handler.GetMessageName(i), expected[i]->messageName);
        EXPECT_EQ(handler.MessageNameToIndex(expected[i]->messageName), i);
    }
    // kCollisionEnter is the sixth entry above, hence index 5, and the second declaration at the
    // top of the file must receive that same number.
    EXPECT_EQ(gSecondCollisionEnter.messageID, 5);
    // The notification is numbered apart, by the notification manager.
    EXPECT_EQ(handler.MessageNameToIndex("OnDestroyedComponent"), -1);
    EXPECT_STREQ(handler.GetMessageParameterType(kTransformChanged.messageID), "i");
    EXPECT_EQ(handler.GetMessageIdentifier(kJointBreak.messageID).options, MessageIdentifier::kSendToScripts);
}

TEST_F(MessageTest, ConflictingDeclarationsAreReportedAndTheFirstWins)
{
    // A separate map is built while the log is captured, so the reports searched below come from
    // this build and not from the initialization that filled the handler.
    MessageIdentifierMap map;
    LogCapture capture;
    BuildMessageIdentifierMap(map, false);
    const std::string log = capture.Take();
    const std::string definitions =
        "There are conflicting definitions of the message: OnZTestConflict. The "
        "parameter of one message has to be the same across all definitions of that "
        "message.";
    EXPECT_NE(log.find(definitions), std::string::npos) << log;
    // The second search starts one character after the first hit, so it finds a repeated report
    // but not the same one again.
    EXPECT_EQ(log.find(definitions, log.find(definitions) + 1), std::string::npos) << "reported once";
    EXPECT_NE(log.find("There are conflicting options of the message: OnZTestConflict"), std::string::npos);
    // Agreeing declarations are not reported.
    EXPECT_EQ(log.find("OnCollisionEnter"), std::string::npos);

    ASSERT_EQ(map.count("OnZTestConflict"), 1u);
    EXPECT_STREQ(map.at("OnZTestConflict").parameterType, "i");
    EXPECT_EQ(map.count("OnDestroyedComponent"), 0u);

    // The map still holds the component messages of the first build. A size of 1 afterwards shows
    // that a build replaces the contents instead of adding to them.
    BuildMessageIdentifierMap(map, true);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.begin()->first, "OnDestroyedComponent");
}

TEST_F(MessageTest, HandlersAreInheritedAndOwnHandlersWin)
{
    const MessageHandler& handler = GetMessageHandler();
    EXPECT_TRUE(handler.HasMessageSupport(kDerivedRecordingComponentClassID, kDidAddComponent.messageID));
    EXPECT_TRUE(handler.HasMessageSupport(kRequiringComponentClassID, kLayersChanged.messageID));
    EXPECT_FALSE(handler.HasMessageSupport(kQuietComponentClassID, kLayersChanged.messageID));
    EXPECT_FALSE(handler.HasMessageSupport(ClassID(Component), kLayersChanged.messageID));

    GameObject* go = NewGameObject("go");
    go->AddComponentInternal(NewRecording("parent"));
    go->AddComponentInternal(NewRecording("child", kDerivedRecordingComponentClassID));
    // Recording components also handle kDidAddComponent, so attaching them can leave entries that
    // do not belong to the sends below.
    CallLog().clear();

    MessageData empty;
    go->SendMessageToComponents(kLayersChanged, empty);
    MessageData ping(kMessageParamInt, -3);
    go->SendMessageToComponents(kZTestPing, ping);
    // Each component appears once per message, in the order of attachment. For kLayersChanged the
    // derived class runs its own handler in place of the inherited one, while kZTestPing, with no
    // handler of its own there, falls back to the inherited one.
    EXPECT_EQ(CallLog(), (Log{"parent.OnLayersChanged", "child.Derived.OnLayersChanged",
                              "parent.OnZTestPing(-3)", "child.OnZTestPing(-3)"}));

    MessageData data;
    // The result tells the two classes apart: 2 from the derived component, added second, and 1
    // from the base one. A GameObject as the receiver, or null, gives 0.
    EXPECT_EQ(SendMessageToObject(go->GetComponentAtIndex(1), kLayersChanged, data), 2);
    EXPECT_EQ(SendMessageToObject(go->GetComponentAtIndex(0), kLayersChanged, data), 1);
    EXPECT_EQ(SendMessageToObject(go, kLayersChanged, data), 0);
    EXPECT_EQ(SendMessageToObject(nullptr, kLayersChanged, data), 0);
    DeleteObject(go);
}

TEST_F(MessageTest, GeneralHandlerTakesOnlyScriptMessages)
{
    const MessageHandler& handler = GetMessageHandler();
    const int id = kGeneralHandlerComponentClassID;
    EXPECT_TRUE(handler.HasMessageSupport(id, kZTestPing.messageID));
    EXPECT_TRUE(handler.HasMessageSupport(id, kCollisionEnter.messageID));
    EXPECT_FALSE(handler.HasMessageSupport(id, kLayersChanged.messageID));

    GameObject* go = NewGameObject("go");
    auto* listener = static_cast<GeneralHandlerComponent*>(Object::Produce(id));
    listener->label = "script";
    go->AddComponentInternal(listener);

    // The listener's method list is still empty here, yet kApplicationQuit arrives. Sending
    // therefore depends on the class-level support alone, not on the per-object answer tested
    // further down.
    MessageData empty;
    go->SendMessageToComponents(kLayersChanged, empty);
    go->SendMessageToComponents(kApplicationQuit, empty);
    EXPECT_EQ(CallLog(), (Log{"script.General(OnApplicationQuit)"}));

    // The per-object answer asks the receiver whether its script has the method.
    EXPECT_FALSE(handler.HasMessageCallback(listener, id, kApplicationQuit.messageID));
    EXPECT_FALSE(go->WillHandleMessage(kApplicationQuit));
    listener->methods = {"OnApplicationQuit"};
    EXPECT_TRUE(handler.HasMessageCallback(listener, id, kApplicationQuit.messageID));
    EXPECT_TRUE(go->WillHandleMessage(kApplicationQuit));
    // Listing a method cannot open the general handler to a message that is not meant for scripts.
    EXPECT_FALSE(go->WillHandleMessage(kLayersChanged));
    DeleteObject(go);
}

TEST_F(MessageTest, HandlerWithAnotherParameterTypeIsDropped)
{
    // The mismatch is reported while the classes are being initialized, before this test runs, so
    // the text is looked up in the saved initialization log.
    EXPECT_NE(
        GetSceneInitializationLog().find("The message: OnLayersChanged in the class with classID: 304 uses a "
                                         "parameter type that is different from the messages parameter "
                                         "type."),
        std::string::npos)
        << GetSceneInitializationLog();
    EXPECT_FALSE(
        GetMessageHandler().HasMessageSupport(kMismatchedHandlerComponentClassID, kLayersChanged.messageID));

    GameObject* go = NewGameObject("go");
    go->AddComponentInternal(
        static_cast<Zelvo::Component*>(Object::Produce(kMismatchedHandlerComponentClassID)));
    // A layer change would give a kLayersChanged handler its chance to run. The empty log shows
    // that the dropped handler is not called with a parameter it cannot read.
    go->SetLayer(2);
    EXPECT_EQ(CallLog(), Log{});
    DeleteObject(go);
}

TEST_F(MessageTest, SupportQueriesOutsideTheTablesAnswerNo)
{
    const MessageHandler& handler = GetMessageHandler();
    // The three values lie just below the table, at the first index past its end, and far beyond
    // it. The same pattern is used for the message index.
    for (int classID : {-1, handler.GetClassCount(), INT_MAX})
        EXPECT_FALSE(handler.HasMessageSupport(classID, kLayersChanged.messageID)) << classID;
    for (int index : {-1, handler.GetMessageCount(), INT_MAX})
        EXPECT_FALSE(handler.HasMessageSupport(kRecordingComponentClassID, index)) << index;

    // A notification has no component index: sending it to components does nothing.
    GameObject* go = NewGameObject("go");
    go->AddComponentInternal(NewRecording("a"));
    CallLog().clear();
    MessageData empty;
    // The notification's own messageID is 0, which among component messages is the index of
    // kForceRecreateCollider. The two numberings overlap, so the number alone cannot tell them
    // apart.
    go->SendMessageToComponents(kDestroyedComponent, empty);
    EXPECT_EQ(CallLog(), Log{});
    DeleteObject(go);
}

TEST(MessageData, CarriesEveryParameterKind)
{
    EXPECT_EQ(MessageData(kMessageParamInt, -7).GetData<int>(), -7);
    EXPECT_FLOAT_EQ(MessageData(kMessageParamFloat, 2.5f).GetData<float>(), 2.5f);
    EXPECT_TRUE(MessageData(kMessageParamBool, true).GetData<bool>());
    // The address has to come back whole, which requires the data field to be wide enough for a
    // pointer.
    int target = 0;
    EXPECT_EQ(MessageData(kMessageParamComponent, &target).GetData<int*>(), &target);
    MessageData none;
    EXPECT_EQ(none.type, nullptr);
    EXPECT_EQ(none.data, 0);
    // The temporary string holds the same text at another address, so this passes only if types
    // are compared by content and not by pointer. Null equals nothing but null.
    EXPECT_TRUE(MessageParameterTypesEqual(std::string("i").c_str(), kMessageParamInt));
    EXPECT_FALSE(MessageParameterTypesEqual(nullptr, kMessageParamInt));
    EXPECT_TRUE(MessageParameterTypesEqual(nullptr, nullptr));
}
} // namespace
