// The scripting host's side of the GUI dispatch: OnGUI behaviours join and leave the dispatcher, every
// dispatch calls them through the GUI hook, one destroyed inside a GUI method is found gone by its ID, an
// exception is logged against its behaviour, and managed events carry the record's fields both ways.
#include "Runtime/GUI/IMGUIState.h"
#include "Runtime/Mono/MonoGUIEvent.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Tests/Mono/MonoTestFixture.h"

namespace
{
class GUIScriptTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        GetIMGUIState().Reset();
        GetIMGUIState().SetHooks(GetScriptGUIDispatchHooks());
    }

    void TearDown() override
    {
        ScriptTest::TearDown();
        // Removals queued by the teardown are applied here, so the next test starts empty.
        InputEvent repaint;
        repaint.type = kEventRepaint;
        GetIMGUIState().DispatchGUIEvent(repaint, false);
        GetIMGUIState().Reset();
    }

    std::string Describe(MonoObject* managedEvent)
    {
        void* arguments[] = {managedEvent};
        MonoObject* text = ScriptingTest::CallStatic(m_Scene->manager->GetAssemblyImage(2), "",
                                                     "GUIEventProbe", "Describe", arguments, 1);
        return text != nullptr ? MonoStringToStdString(reinterpret_cast<MonoString*>(text)) : "";
    }
};

TEST_F(GUIScriptTest, OnGUIRunsForTheLayoutAndTheRepaint)
{
    Zelvo::GameObject* a = MakeGameObject("a");
    AddScript(*a, "GUIRecorder");
    Zelvo::GameObject* b = MakeGameObject("b");
    AddScript(*b, "EventRecorder");
    TakeLog();
    SendGUIFrameEvent();
    EXPECT_EQ(TakeLog(), "a,a");
    EXPECT_EQ(GetIMGUIState().GetGUIBehaviours().size(), 1u);

    a->Deactivate(0);
    SendGUIFrameEvent();
    EXPECT_EQ(TakeLog(), "");
    EXPECT_TRUE(GetIMGUIState().GetGUIBehaviours().empty());
}

TEST_F(GUIScriptTest, ABehaviourDestroyedInsideOnGUIIsNotCalledAgain)
{
    // Objects made at run time get ever lower instance IDs and the layout runs in ascending ID order: the
    // victim, made last, is laid out first.
    Zelvo::GameObject* killer = MakeGameObject("killer");
    MonoBehaviour* destroyer = AddScript(*killer, "GUIDestroyer");
    Zelvo::GameObject* victim = MakeGameObject("victim");
    MonoBehaviour* recorder = AddScript(*victim, "GUIRecorder");
    ASSERT_LT(recorder->GetInstanceID(), destroyer->GetInstanceID());
    MonoClassField* target = mono_class_get_field_from_name(destroyer->GetClass(), "target");
    ASSERT_NE(target, nullptr);
    mono_field_set_value(destroyer->GetInstance(), target, GetMonoWrapper(victim));
    TakeLog();
    SendGUIFrameEvent();
    // The destroyer removes the victim in the layout pass; the repaint (back to front) finds it gone.
    EXPECT_EQ(TakeLog(), "victim,destroyer,destroyer");
    SendGUIFrameEvent();
    EXPECT_EQ(TakeLog(), "destroyer,destroyer");
}

TEST_F(GUIScriptTest, AnExceptionInOnGUIIsLoggedAndTheDispatchGoesOn)
{
    Zelvo::GameObject* thrower = MakeGameObject("thrower");
    MonoBehaviour* throwing = AddScript(*thrower, "GUIThrower");
    Zelvo::GameObject* after = MakeGameObject("after");
    MonoBehaviour* recorder = AddScript(*after, "GUIRecorder");
    TakeLog();
    std::string logged;
    {
        LogCapture log;
        SendGUIFrameEvent();
        logged = log.Take();
    }
    EXPECT_EQ(TakeLog(), throwing->GetInstanceID() < recorder->GetInstanceID()
                             ? "thrower,after,after,thrower"
                             : "after,thrower,thrower,after");
    EXPECT_NE(logged.find("thrown in OnGUI"), std::string::npos) << logged;
}

TEST_F(GUIScriptTest, ManagedEventsCarryTheRecordBothWays)
{
    ASSERT_TRUE(HasManagedEventLayout());
    InputEvent record = MakeMouseEvent(kEventMouseDrag, 1, Vector2f(12.5f, 40));
    record.keyCode = 273;
    record.character = 'x';
    MonoObject* managed = CreateManagedEvent(record);
    ASSERT_NE(managed, nullptr);
    EXPECT_EQ(Describe(managed), "3 12.5 40 1 273 120");
    void* arguments[] = {managed};
    ScriptingTest::CallStatic(m_Scene->manager->GetAssemblyImage(2), "", "GUIEventProbe", "MarkUsed",
                              arguments, 1);
    EXPECT_EQ(GetManagedEventType(managed), kEventUsed);
    InputEvent back;
    LoadManagedEvent(managed, back);
    EXPECT_EQ(back.mousePosition, Vector2f(12.5f, 40));
    EXPECT_EQ(back.button, 1);
    EXPECT_EQ(back.ray2[5], 1.0f);
}
} // namespace
