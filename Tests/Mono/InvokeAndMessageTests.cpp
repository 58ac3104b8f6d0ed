/*
 * Exercises timed script calls and script messages by running small managed scripts whose methods
 * write to a shared log. A test triggers a script method or a native call, steps frames or
 * delivers the queue where the work is deferred, then compares the whole log text, so order and
 * number of calls are checked together. TakeLog also empties that log, so each read covers only
 * what happened since the previous one. Engine warnings are read separately, through a LogCapture
 * that has to exist before the step that logs them.
 */
#include "MonoTestFixture.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/NativeMessageQueue.h"

#include <cmath>

class Invokes : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        m_GameObject = MakeGameObject("invoker");
        m_Invoker = AddScript(*m_GameObject, "Invoker");
        // Drops what was logged during setup, so the first read in a test shows only that test's
        // calls.
        TakeLog();
    }

    Zelvo::GameObject* m_GameObject = nullptr;
    MonoBehaviour* m_Invoker = nullptr;
};

TEST_F(Invokes, InvokeWithZeroTimeRunsAtTheNextPassNotAtOnce)
{
    Call(*m_Invoker, "InvokeNow");
    // Only "scheduled" is there: the script method returned before the zero-delay call ran.
    EXPECT_EQ(TakeLog(), "scheduled");
    StepFrames(1);
    EXPECT_EQ(TakeLog(), "ping");
    // A second frame that logs nothing shows the call ran once and was not left in the schedule.
    StepFrames(1);
    EXPECT_EQ(TakeLog(), "");
}

TEST_F(Invokes, InvokeRepeatingRunsEveryIntervalUntilCancelled)
{
    Call(*m_Invoker, "Repeat");
    Call(*m_Invoker, "Query");
    EXPECT_EQ(TakeLog(), "True/True");
    // Frames of 0.05 s: the call is due at 0.01 s and then every 0.05 s, one call per frame.
    StepFrames(3, 0.05);
    // Counted from the call, the due times 0.01, 0.06 and 0.11 s fall in the frames ending at
    // 0.05, 0.10 and 0.15 s, which gives one ping each.
    EXPECT_EQ(TakeLog(), "ping,ping,ping");
    Call(*m_Invoker, "CancelPing");
    Call(*m_Invoker, "Query");
    StepFrames(2, 0.05);
    // One read covers the query and both frames after the cancel, so a ping that slipped through
    // would follow False/False and fail the comparison.
    EXPECT_EQ(TakeLog(), "False/False");
}

TEST_F(Invokes, CancelByNameLeavesOtherNames)
{
    Call(*m_Invoker, "Both");
    // Both has scheduled ping and pong; cancelling ping by name has to leave pong due in the next
    // frame.
    Call(*m_Invoker, "CancelPing");
    StepFrames(1);
    EXPECT_EQ(TakeLog(), "pong");
    Call(*m_Invoker, "Both");
    Call(*m_Invoker, "CancelAll");
    StepFrames(1);
    EXPECT_EQ(TakeLog(), "");
}

TEST_F(Invokes, TooSmallRepeatRateRaisesAndSchedulesNothing)
{
    Call(*m_Invoker, "BadRate");
    // The text is compared whole, so the managed message must match to the character. The False
    // after the comma is the script's answer that nothing is pending.
    EXPECT_EQ(TakeLog(), "Invoke repeat rate has to be larger than 0.00001F),False");
}

TEST_F(Invokes, DisabledBehaviourStillGetsItsInvokeAndMissingMethodsAreSkipped)
{
    Call(*m_Invoker, "InvokeNow");
    Call(*m_Invoker, "InvokeMissing");
    // Disabled after scheduling and before the pass, so the ping below shows that the enabled
    // state does not hold back a call already due.
    m_Invoker->SetEnabled(false);
    TakeLog();
    // Capturing starts after the scheduling calls, so this checks only that the pass itself stays
    // silent about the missing method.
    LogCapture capture;
    StepFrames(1);
    EXPECT_EQ(TakeLog(), "ping");
    EXPECT_EQ(capture.Take().find("NoSuchMethod"), std::string::npos);
}

// Builds a tree with first and second under root and grandchild under first. All four objects
// carry a Receiver; root and grandchild also carry a Sender, so a message can start at the top or
// at the bottom of the tree.
class Messages : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        m_Root = MakeGameObject("root");
        // Made before "first" but parented after it: the child list, not the creation order, is the order.
        m_Second = MakeGameObject("second");
        m_First = MakeGameObject("first");
        m_Grandchild = MakeGameObject("grandchild");
        for (Zelvo::GameObject* gameObject : {m_Root, m_First, m_Grandchild, m_Second})
        {
            std::string error;
            // Link dereferences the Transform of both objects, so setup stops here if one could
            // not be added.
            ASSERT_NE(AddComponentByClassName(*gameObject, "Transform", &error), nullptr) << error;
        }
        Link(*m_First, *m_Root);
        Link(*m_Grandchild, *m_First);
        Link(*m_Second, *m_Root);
        for (Zelvo::GameObject* gameObject : {m_Root, m_First, m_Grandchild, m_Second})
            AddScript(*gameObject, "Receiver");
        m_RootSender = AddScript(*m_Root, "Sender");
        m_LeafSender = AddScript(*m_Grandchild, "Sender");
        TakeLog();
    }

    static void Link(Zelvo::GameObject& child, Zelvo::GameObject& parent)
    {
        // A failed ASSERT returns from Link only; the calling test is marked failed but goes on.
        ASSERT_TRUE(child.QueryComponent<Transform>()->SetParent(parent.QueryComponent<Transform>()));
    }

    // Calls the root Sender's two-argument SendValue through the embedding API. The value travels
    // as an object, so numbers have to be boxed by the caller. No exception may come out: a
    // refused argument has to show up in the log instead.
    void SendValue(const char* method, MonoObject* value)
    {
        // Mono takes reference-type arguments as the object pointers themselves, not as addresses
        // of variables holding them.
        void* arguments[] = {CreateMonoString(method), value};
        MonoMethod* send = mono_class_get_method_from_name(m_RootSender->GetClass(), "SendValue", 2);
        MonoObject* exception = nullptr;
        mono_runtime_invoke(send, m_RootSender->GetInstance(), arguments, &exception);
        EXPECT_EQ(exception, nullptr);
    }

    Zelvo::GameObject* m_Root = nullptr;
    Zelvo::GameObject* m_First = nullptr;
    Zelvo::GameObject* m_Grandchild = nullptr;
    Zelvo::GameObject* m_Second = nullptr;
    MonoBehaviour* m_RootSender = nullptr;
    MonoBehaviour* m_LeafSender = nullptr;
};

TEST_F(Messages, SendMessageReachesEveryScriptOfOneGameObject)
{
    Call(*m_RootSender, "Send", "OnHit");
    EXPECT_EQ(TakeLog(), "root:hit");
    // The result tells whether a script on the object had the method, independently of what the
    // method does.
    EXPECT_TRUE(SendMessageToScripts(*m_Root, "OnHit", nullptr));
    EXPECT_FALSE(SendMessageToScripts(*m_Root, "NobodyHasThis", nullptr));
    // Removes the second "root:hit", left by the direct native call.
    TakeLog();
}

TEST_F(Messages, BroadcastGoesParentFirstAndDepthFirst)
{
    Call(*m_RootSender, "Broadcast", "OnHit");
    // Depth first puts grandchild before second; a walk level by level would swap those two.
    EXPECT_EQ(TakeLog(), "root:hit,first:hit,grandchild:hit,second:hit");
}

TEST_F(Messages, UpwardsWalksTheAncestors)
{
    Call(*m_LeafSender, "Upwards", "OnHit");
    // The walk starts with the sender's own object, then goes from the nearest parent to the root.
    // second is a sibling of first, not an ancestor, so it is absent.
    EXPECT_EQ(TakeLog(), "grandchild:hit,first:hit,root:hit");
}

TEST_F(Messages, WalksFollowReparentingAndStopWithoutATransform)
{
    // first (with its grandchild) moves under second: the walks follow the new links.
    Link(*m_First, *m_Second);
    Call(*m_RootSender, "Broadcast", "OnHit");
    EXPECT_EQ(TakeLog(), "root:hit,second:hit,first:hit,grandchild:hit");
    Call(*m_LeafSender, "Upwards", "OnHit");
    EXPECT_EQ(TakeLog(), "grandchild:hit,first:hit,second:hit,root:hit");

    // This object gets no Transform, so there are neither parents nor children to follow and both
    // walks end at the object itself.
    Zelvo::GameObject* loose = MakeGameObject("loose");
    AddScript(*loose, "Receiver");
    MonoBehaviour* looseSender = AddScript(*loose, "Sender");
    TakeLog();
    Call(*looseSender, "Upwards", "OnHit");
    Call(*looseSender, "Broadcast", "OnHit");
    EXPECT_EQ(TakeLog(), "loose:hit,loose:hit");
}

TEST_F(Messages, InactiveGameObjectReceivesNothing)
{
    m_First->Deactivate(0);
    EXPECT_FALSE(SendMessageToScripts(*m_First, "OnHit", nullptr));
    Call(*m_RootSender, "Broadcast", "OnHit");
    // Only first is deactivated. The walk skips its scripts but still descends to its child, so
    // grandchild stays in the list.
    EXPECT_EQ(TakeLog(), "root:hit,grandchild:hit,second:hit");
}

TEST_F(Messages, ArgumentsAreConvertedToTheParameter)
{
    // 2.75 is exact in binary, so the float text is stable, and it tells truncation (2) from
    // rounding (3).
    float value = 2.75f;
    MonoObject* boxedFloat = mono_value_box(mono_domain_get(), mono_get_single_class(), &value);
    SendValue("TakeInt", boxedFloat);
    SendValue("TakeFloat", boxedFloat);
    std::int32_t integer = 7;
    SendValue("TakeFloat", mono_value_box(mono_domain_get(), mono_get_int32_class(), &integer));
    SendValue("TakeString", reinterpret_cast<MonoObject*>(CreateMonoString("text")));
    // A method without parameters ignores the argument.
    SendValue("OnHit", boxedFloat);
    EXPECT_EQ(TakeLog(), "int:2,float:2.75,float:7,string:text,root:hit");

    LogCapture capture;
    // The argument count differs from the method's two parameters, so the call is reported by name
    // and count.
    SendValue("TakeTwo", boxedFloat);
    EXPECT_TRUE(capture.Contains("Calling function TakeTwo with 1 parameter but the function requires 2."));
}

// A number is converted to the parameter's type only where that type holds it (Int32 truncates toward zero);
// any other is refused with the function named, never wrapped.
TEST_F(Messages, NumbersThatDoNotFitTheParameterAreRefused)
{
    struct Case
    {
        const char* method;
        // Chooses the boxed type. Values such as 2147483647.9 need a Double, because Singles just
        // below 2^31 are 128 apart.
        bool isDouble;
        double value;
        const char* received; // what the method logs, or null when the call is refused
    };
    // The limits apply after truncation: -2147483648.9 becomes -2147483648 and fits, while
    // -2147483649.0 is one below the least Int32 and is refused.
    const Case cases[] = {
        // The float nearest 99999999999999.
        {"TakeInt", false, 99999999999999.0, nullptr},
        // 2^31 is the first float past Int32; -2^31 is Int32's own least value.
        {"TakeInt", false, 2147483648.0, nullptr},
        {"TakeInt", false, -2147483648.0, "int:-2147483648"},
        {"TakeInt", false, std::nan(""), nullptr},
        {"TakeInt", true, 2147483647.9, "int:2147483647"},
        {"TakeInt", true, -2147483648.9, "int:-2147483648"},
        {"TakeInt", true, -2147483649.0, nullptr},
        {"TakeFloat", true, 1e300, nullptr},
        {"TakeFloat", true, -1e39, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.method << " " << c.value << (c.isDouble ? " (Double)" : " (Single)"));
        float single = static_cast<float>(c.value);
        double number = c.value;
        MonoObject* boxed = c.isDouble ? mono_value_box(mono_domain_get(), mono_get_double_class(), &number)
                                       : mono_value_box(mono_domain_get(), mono_get_single_class(), &single);
        // A new capture for each case keeps one case's refusal from satisfying the next one's
        // check.
        LogCapture capture;
        SendValue(c.method, boxed);
        const std::string log = capture.Take();
        if (c.received != nullptr)
        {
            EXPECT_EQ(TakeLog(), c.received);
            EXPECT_EQ(log.find("Failed to call function"), std::string::npos) << log;
            continue;
        }
        EXPECT_EQ(TakeLog(), "");
        // The message names the parameter's type, not the value's: a Double sent to TakeInt has to
        // be reported against Int32.
        const std::string type = std::string(c.method) == "TakeInt" ? "Int32" : "Single";
        EXPECT_NE(
            log.find(std::string("Failed to call function ") + c.method + " of class Receiver\nThe value "),
            std::string::npos)
            << log;
        EXPECT_NE(log.find("does not fit the function's parameter of type " + type + "."), std::string::npos)
            << log;
    }

    // The queue's numbers are Singles: one too large for an Int32 parameter is refused the same way, and
    // the method counts as found.
    QueuedMessageValue large;
    // The kind says which value field counts, so the two are set together.
    large.kind = QueuedMessageValue::kFloat;
    large.floatValue = 99999999999999.0f;
    NativeMessageQueue::Get().Append("root", "TakeInt", large);
    LogCapture capture;
    NativeMessageQueue::Get().DeliverAll();
    const std::string log = capture.Take();
    EXPECT_EQ(TakeLog(), "");
    EXPECT_NE(log.find("Failed to call function TakeInt of class Receiver\nThe value 1e+14 does not "
                       "fit the function's parameter of type Int32."),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("does not have receiver"), std::string::npos) << log;
}

TEST_F(Messages, QueuedNativeMessagesAreDeliveredOnceByName)
{
    NativeMessageQueue& queue = NativeMessageQueue::Get();
    QueuedMessageValue number;
    number.kind = QueuedMessageValue::kInt;
    number.intValue = 12;
    queue.Append("second", "TakeInt", number);
    QueuedMessageValue text;
    text.kind = QueuedMessageValue::kText;
    text.textValue = "queued";
    queue.Append("first", "TakeString", text);
    // Copying keeps the kind, so only the number has to change.
    QueuedMessageValue pathNumber = number;
    pathNumber.intValue = 5;
    // A leading slash makes the name a path from a root object, with every parent spelled out; a
    // bare name, as above, finds an object at any depth.
    queue.Append("/root/first/grandchild", "TakeInt", pathNumber);
    queue.Append("/first", "TakeInt", number);
    queue.Append("nobody", "TakeInt", number);
    queue.Append("root", "NoSuchMethod", QueuedMessageValue());
    LogCapture capture;
    queue.DeliverAll();
    const std::string log = capture.Take();
    // Deliveries follow the order of appending, and the failed lookups do not stop the messages
    // around them.
    EXPECT_EQ(TakeLog(), "int:12,string:queued,int:5");
    EXPECT_NE(log.find("SendMessage: object nobody not found!\n"), std::string::npos) << log;
    // first is no root: the absolute path does not find it.
    EXPECT_NE(log.find("SendMessage: object /first not found!\n"), std::string::npos) << log;
    EXPECT_NE(log.find("SendMessage: object root does not have receiver for function NoSuchMethod!\n"),
              std::string::npos)
        << log;
    // A second delivery reaches no script, since the first one used the messages up.
    queue.DeliverAll();
    EXPECT_EQ(TakeLog(), "");
}

TEST_F(Messages, EngineMessagesReachScriptMethodsWithTheirArgument)
{
    // Engine messages carry their argument in MessageData; the 3 has to arrive as the script
    // method's parameter, while the quit message has none.
    MessageData level(kMessageParamInt, 3);
    m_First->SendMessageToComponents(kLevelWasLoaded, level);
    MessageData none;
    m_Second->SendMessageToComponents(kApplicationQuit, none);
    EXPECT_EQ(TakeLog(), "level:3,quit");
}
