/*
 * Runs real test scripts in a small scene and checks which of their events get called, in what
 * order, and what is printed when a script misbehaves. A test makes a game object, adds a script
 * by class name, steps whole frames and compares the text the scripts logged themselves; engine
 * errors are read through a LogCapture instead. TakeLog returns what was logged since its last
 * call, so a comparison covers just the steps after the previous one, and an unexpected call shows
 * up in the next comparison.
 */
#include "MonoTestFixture.h"
#include "Runtime/Mono/MonoIncludes.h"

// Frame as the test scene steps it: start-of-frame calls, one fixed step, Update, LateUpdate, end of frame.
TEST_F(ScriptTest, EventsRunInEngineOrder)
{
    Zelvo::GameObject* gameObject = MakeGameObject("events");
    AddScript(*gameObject, "EventRecorder");
    // The script has OnEnable: Awake and OnEnable run while it is added.
    EXPECT_EQ(TakeLog(), "Awake,OnEnable");
    // Both frames are read as one string, so a Start repeated in the second frame would break the
    // match. With the default step of 0.02 a frame holds exactly one FixedUpdate.
    StepFrames(2);
    // Start comes from the delayed start-of-frame pass, before the first fixed step and Update.
    EXPECT_EQ(TakeLog(), "Start,FixedUpdate,Update,LateUpdate,FixedUpdate,Update,LateUpdate");
    gameObject->Deactivate(0);
    // Stepping a frame before reading the log shows that OnDisable is the sole entry: no fixed
    // step or Update reaches the deactivated object.
    StepFrames(1);
    EXPECT_EQ(TakeLog(), "OnDisable");
    gameObject->Activate();
    StepFrames(1);
    // Awake and Start happen once per instance; OnEnable on every enabling.
    EXPECT_EQ(TakeLog(), "OnEnable,FixedUpdate,Update,LateUpdate");
}

TEST_F(ScriptTest, AwakeWithoutOnEnableWaitsForTheNextDelayedPass)
{
    Zelvo::GameObject* gameObject = MakeGameObject("awake");
    MonoBehaviour* behaviour = AddScript(*gameObject, "AwakeAndUpdate");
    // The add-component path calls Awake at once.
    EXPECT_TRUE(behaviour->GetDidAwake());
    EXPECT_EQ(TakeLog(), "Awake");
    // Awake was already taken from the log, so "Update" alone shows that the next frame does not
    // call Awake a second time.
    StepFrames(1);
    EXPECT_EQ(TakeLog(), "Update");
}

TEST_F(ScriptTest, AwakeThatDisablesItsBehaviourSkipsOnEnable)
{
    Zelvo::GameObject* gameObject = MakeGameObject("disabler");
    MonoBehaviour* behaviour = AddScript(*gameObject, "DisablesInAwake");
    // The frame gives a late OnEnable, Start or Update the chance to appear. OnDisable is logged
    // even though OnEnable never was.
    StepFrames(1);
    EXPECT_EQ(TakeLog(), "Awake,OnDisable");
    EXPECT_FALSE(behaviour->GetEnabled());
}

TEST_F(ScriptTest, DerivedScriptMethodsOverrideTheirBase)
{
    Zelvo::GameObject* gameObject = MakeGameObject("derived");
    AddScript(*gameObject, "DerivedRecorder");
    // Drops what adding the script logged, so the comparison below covers one frame. DerivedUpdate
    // stands in the place of Update there, which means the base version is not called as well.
    TakeLog();
    StepFrames(1);
    EXPECT_EQ(TakeLog(), "Start,FixedUpdate,DerivedUpdate,LateUpdate");
}

TEST_F(ScriptTest, InactiveGameObjectGetsNoEvents)
{
    Zelvo::GameObject* gameObject = MakeGameObject("inactive", false);
    MonoBehaviour* behaviour = AddScript(*gameObject, "EventRecorder");
    StepFrames(2);
    EXPECT_EQ(TakeLog(), "");
    EXPECT_FALSE(behaviour->GetDidAwake());
}

TEST_F(ScriptTest, ScriptExceptionIsLoggedAgainstItsBehaviourAndOthersGoOn)
{
    Zelvo::GameObject* gameObject = MakeGameObject("throwing");
    MonoBehaviour* thrower = AddScript(*gameObject, "ThrowsInUpdate");
    AddScript(*gameObject, "CountsUpdates");
    // Opened after both scripts are added, so it holds what the two frames print.
    // "counted,counted" shows the second script running in both frames although its neighbour on
    // the same object throws.
    LogCapture capture;
    StepFrames(2);
    const std::string log = capture.Take();
    EXPECT_EQ(TakeLog(), "counted,counted");
    // The message, then the managed stack trace with the script's frame, reported at the script's line.
    EXPECT_NE(log.find("InvalidOperationException: update failed"), std::string::npos) << log;
    EXPECT_NE(log.find("ThrowsInUpdate.Fail (System.Int32 frame)"), std::string::npos) << log;
    EXPECT_NE(log.find("ThrowsInUpdate.Update ()"), std::string::npos) << log;
    // The leading slash asks for an absolute path. The line number is left open, so code may move
    // within the script file without breaking the test.
    EXPECT_NE(log.find("Filename: /"), std::string::npos) << log;
    EXPECT_NE(log.find("EventScripts.cs Line: "), std::string::npos) << log;
    (void)thrower;
}

TEST_F(ScriptTest, ExceptionOfAnInlinedScriptMethodStillNamesTheMethod)
{
    Zelvo::GameObject* gameObject = MakeGameObject("tiny");
    AddScript(*gameObject, "ThrowsInTinyUpdate");
    LogCapture capture;
    StepFrames(1);
    const std::string log = capture.Take();
    EXPECT_NE(log.find("InvalidOperationException: tiny update failed"), std::string::npos) << log;
    EXPECT_NE(log.find("ThrowsInTinyUpdate.Update ()"), std::string::npos) << log;
}

TEST_F(ScriptTest, MethodCacheRefusesBadSignaturesAndKeepsCoroutineStart)
{
    LogCapture capture;
    // The signature errors are printed while Script() prepares the class, so the capture has to
    // exist before this call.
    MonoScript* script = Script("BadSignatures");
    const std::string log = capture.Take();
    EXPECT_NE(log.find("Script error: Update() can not be a coroutine."), std::string::npos) << log;
    EXPECT_NE(log.find("Script error: LateUpdate() can not take parameters."), std::string::npos) << log;
    // A refused method costs the script its slot, not its kind: the class stays usable. A Start
    // that is a coroutine goes into a slot of its own and leaves kSlotStart null.
    EXPECT_EQ(script->GetScriptKind(), kScriptBehaviour);
    const std::vector<MonoMethod*>& cache = script->GetMethodCache();
    EXPECT_EQ(cache[kSlotUpdate], nullptr);
    EXPECT_EQ(cache[kSlotLateUpdate], nullptr);
    EXPECT_EQ(cache[kSlotStart], nullptr);
    EXPECT_NE(cache[kSlotCoroutineStart], nullptr);

    Zelvo::GameObject* gameObject = MakeGameObject("bad");
    AddScript(*gameObject, "BadSignatures");
    StepFrames(2);
    EXPECT_EQ(TakeLog(), "Start,Start1");
}

struct KindCase
{
    const char* className;
    int kind;
    // Separate from kind because an abstract class counts as kScriptBehaviour and still gets no
    // instance.
    bool hasInstance;
};

class ScriptKinds : public ScriptTest, public testing::WithParamInterface<KindCase>
{
};

TEST_P(ScriptKinds, KindDecidesWhetherBehavioursGetAnInstance)
{
    LogCapture capture;
    MonoScript* script = Script(GetParam().className);
    EXPECT_EQ(script->GetScriptKind(), GetParam().kind);
    Zelvo::GameObject* gameObject = MakeGameObject("kind");
    // Put together by hand, since AddScript reports a failure when no component comes back.
    // SetScript is the step that makes the managed instance, if the class allows one.
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(Object::Produce(CLASS_MonoBehaviour));
    gameObject->AddComponentInternal(behaviour);
    behaviour->SetScript(script);
    EXPECT_EQ(behaviour->GetInstance() != nullptr, GetParam().hasInstance);
    if (GetParam().kind == kScriptClassMissing)
    {
        EXPECT_TRUE(capture.Contains("because its file name doesn't match the class name."));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptKinds,
                         testing::Values(KindCase{"EventRecorder", kScriptBehaviour, true},
                                         KindCase{"PlainClass", kScriptUnusable, false},
                                         KindCase{"AbstractBehaviour", kScriptBehaviour, false},
                                         KindCase{"NoSuchClass", kScriptClassMissing, false}),
                         [](const testing::TestParamInfo<KindCase>& info) { return info.param.className; });

TEST_F(ScriptTest, ComponentsAreFoundByManagedTypeAndByName)
{
    Zelvo::GameObject* gameObject = MakeGameObject("finder");
    MonoBehaviour* user = AddScript(*gameObject, "ObjectUser");
    // Prepares the script asset before managed code asks for its class; AddScript does the same
    // before it adds a component by name.
    Script("CountsUpdates");
    Call(*user, "AddAndFind");
    EXPECT_EQ(TakeLog(), "CountsUpdates,found,byname,2");
    Call(*user, "BadTag");
    EXPECT_EQ(TakeLog(), "Tag: NoSuchTag is not defined!");
}

TEST_F(ScriptTest, DestroyedBehaviourReleasesItsInstance)
{
    Zelvo::GameObject* gameObject = MakeGameObject("destroyed");
    MonoBehaviour* behaviour = AddScript(*gameObject, "CountsUpdates");
    MonoObject* instance = behaviour->GetInstance();
    // The handle keeps the managed object alive once the behaviour lets go of it. Without it the
    // collector could free the object before the two reads below.
    const std::uint32_t handle = mono_gchandle_new(instance, 0);
    DeleteObject(behaviour);
    EXPECT_EQ(GetWrapperInstanceID(instance), 0);
    EXPECT_EQ(GetWrapperCachedPointer(instance), nullptr);
    mono_gchandle_free(handle);
    StepFrames(1);
    EXPECT_EQ(TakeLog(), "");
}

// A script asset destroyed while a behaviour runs it: the behaviour stays, runs no more, and says so.
TEST_F(ScriptTest, ABehaviourThatLosesItsScriptSaysSoAndRunsNoMore)
{
    Zelvo::GameObject* gameObject = MakeGameObject("orphaned");
    MonoBehaviour* behaviour = AddScript(*gameObject, "CountsUpdates");
    // A second asset for the class the behaviour already runs, owned by this test, so it can be
    // deleted while the scene's own asset stays. The frame stepped below proves that the behaviour
    // runs on it first.
    MonoScript* script = static_cast<MonoScript*>(Object::Produce(CLASS_MonoScript));
    script->Init("", "CountsUpdates", kScripts, false);
    script->AwakeAfterLoad(0);
    behaviour->SetScript(script, nullptr);
    StepFrames(1);
    ASSERT_EQ(TakeLog(), "counted");

    LogCapture log;
    DeleteObject(script);
    const std::string text = log.Take();
    EXPECT_NE(text.find("The behaviour 'CountsUpdates' of 'orphaned' loses its script"), std::string::npos)
        << text;
    EXPECT_EQ(behaviour->GetInstance(), nullptr);
    StepFrames(1);
    EXPECT_EQ(TakeLog(), "");
}
