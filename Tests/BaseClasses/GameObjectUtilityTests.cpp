/*
 * Checks the free functions that find game objects by tag, broadcast messages, and add or remove
 * components by class id, class name or script. Refusals are compared with their exact error text,
 * since that text tells one reason from another. The fixture supplies one game object per test and
 * deletes it afterwards. Tests that involve scripts install a fake scripting host, fill in its
 * plain structs by hand and pass them through the engine as opaque pointers, so no script runtime
 * is needed.
 */
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Tests/BaseClasses/SceneTestClasses.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

using Zelvo::Component;
using Zelvo::GameObject;
using Log = std::vector<std::string>;

// The managed classes of these tests. The engine only passes pointers to them around.
struct ScriptingClass
{
    ScriptingClass(std::string space, std::string className, bool abstract = false)
        : nameSpace(std::move(space)), name(std::move(className)), isAbstract(abstract)
    {
    }
    std::string nameSpace;
    std::string name;
    bool isAbstract;
    // The next class up, or null at the root, where the walk in IsSubclassOf ends.
    ScriptingClass* parent = nullptr;
    // May contain null entries; one of the tests puts one there on purpose.
    std::vector<ScriptingClass*> required;
};

namespace
{
struct FakeScript
{
    std::string name;
    // In the cases below, 0 lets the script go on to the checks of its class, while -1, 2, 3 and 4
    // are refused, with different texts.
    int kind = 0;
    ScriptingClass* klass = nullptr;
    bool isEditorScript = false;
};

// The result is only a disguised address. It must never be used as a real MonoScript, and the
// FakeScript has to outlive every use of it.
MonoScript* AsScript(FakeScript& script)
{
    return reinterpret_cast<MonoScript*>(&script);
}

// Valid only for references that came from AsScript, because the cast back is unchecked.
FakeScript& Fake(MonoScript& script)
{
    return *reinterpret_cast<FakeScript*>(&script);
}

// Answers the engine's questions from the fields of FakeScript and ScriptingClass. It must be
// installed with SetComponentScriptingSupport and stay alive while components are being added.
class FakeScripting : public ComponentScriptingSupport
{
public:
    bool compileErrors = false;
    ScriptingClass recordingClass{"ZelvoEngine", "RecordingComponent"};
    std::vector<FakeScript*> scripts;

    int GetScriptKind(MonoScript& script) override { return Fake(script).kind; }
    ScriptingClass* GetScriptClass(MonoScript& script) override { return Fake(script).klass; }
    std::string GetScriptName(MonoScript& script) override { return Fake(script).name; }
    bool IsEditorScript(MonoScript& script) override { return Fake(script).isEditorScript; }
    bool HasCompileErrors() override { return compileErrors; }
    bool IsAbstract(ScriptingClass& klass) override { return klass.isAbstract; }
    std::vector<ScriptingClass*> GetRequiredComponents(ScriptingClass& klass) override
    {
        return klass.required;
    }
    std::string GetClassNamespace(ScriptingClass& klass) override { return klass.nameSpace; }
    std::string GetClassName(ScriptingClass& klass) override { return klass.name; }
    bool IsSubclassOf(ScriptingClass& klass, ScriptingClass& base) override
    {
        // Starts at the class itself, so a class counts as its own subclass.
        for (ScriptingClass* k = &klass; k != nullptr; k = k->parent)
            if (k == &base)
                return true;
        return false;
    }
    ScriptingClass* GetClassForClassID(int classID) override
    {
        // Ties the native RecordingComponent to its managed class. Other class ids have no managed
        // counterpart here and give null.
        return classID == kRecordingComponentClassID ? &recordingClass : nullptr;
    }
    MonoScript* FindScriptForClass(ScriptingClass& klass) override
    {
        for (FakeScript* script : scripts)
            if (script->klass == &klass)
                return AsScript(*script);
        return nullptr;
    }
    MonoScript* FindScriptByClassName(const std::string& name) override
    {
        // Scripts may have no class, so the null test must come before the name is read.
        for (FakeScript* script : scripts)
            if (script->klass != nullptr && script->klass->name == name)
                return AsScript(*script);
        return nullptr;
    }
    // With this and GetInstanceClass both null, the managed class of a component has to come from
    // its class id.
    MonoScript* GetBehaviourScript(Component&) override { return nullptr; }
    ScriptingClass* GetInstanceClass(Component&) override { return nullptr; }
    void SetScript(Component&, MonoScript&) override {}
    void CallAwake(Component&) override {}
};

class GameObjectUtilityTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureSceneInitialized();
        CallLog().clear();
        go = NewGameObject("Hero");
    }
    void TearDown() override
    {
        // A test's FakeScripting is a local of the test body and already destroyed at this point,
        // so the pointer to it is reset before deleting go can run any more engine code.
        SetComponentScriptingSupport(nullptr);
        DeleteObject(go);
    }

    // Owned by the fixture. A test that lets it be destroyed must point it at another live object,
    // because TearDown deletes whatever it holds.
    GameObject* go = nullptr;
};

// Results come in the order in which the objects were tagged, not created: second got tag 7 before
// first and is therefore found first. hidden has the tag too but is inactive.
TEST_F(GameObjectUtilityTest, FindByTagSeesOnlyActiveTaggedObjects)
{
    GameObject* first = NewGameObject("first");
    GameObject* second = NewGameObject("second");
    GameObject* hidden = NewGameObject("hidden");
    hidden->SetTag(7);
    hidden->Deactivate(0);
    second->SetTag(7);
    first->SetTag(7);

    // Tag 0 means untagged and is never found, although go is active and carries it.
    EXPECT_EQ(FindGameObjectWithTag(0), nullptr);
    EXPECT_EQ(FindGameObjectWithTag(7), second);
    // Starts with an unrelated entry to show that the function replaces the contents of the vector
    // and does not append to them.
    std::vector<GameObject*> found{go};
    FindGameObjectsWithTag(7, found);
    EXPECT_EQ(found, (std::vector<GameObject*>{second, first}));
    // Even a search that cannot match empties the vector.
    FindGameObjectsWithTag(0, found);
    EXPECT_TRUE(found.empty());

    for (GameObject* object : {first, second, hidden})
        DeleteObject(object);
}

// Both objects carry the same kind of receiver, so the active flag alone decides which one hears
// the ping.
TEST_F(GameObjectUtilityTest, SendMessageToEveryoneSkipsInactiveObjects)
{
    go->AddComponentInternal(NewRecording("active"));
    GameObject* sleeping = NewGameObject("sleeping");
    sleeping->AddComponentInternal(NewRecording("inactive"));
    sleeping->Deactivate(0);
    CallLog().clear();

    SendMessageToEveryone(kZTestPing, MessageData(kMessageParamInt, 3));
    EXPECT_EQ(CallLog(), (Log{"active.OnZTestPing(3)"}));
    DeleteObject(sleeping);
}

TEST_F(GameObjectUtilityTest, SendMessageToEveryoneSurvivesReceiversDestroyingOthers)
{
    // Whichever of the two is told first destroys the other; the other is then not told.
    GameObject* other = NewGameObject("other");
    // The test does not assume which object is told first. Both receivers get an action that
    // destroys the opposite object, and either outcome is accepted.
    RecordingComponent* mine = NewRecording("mine");
    RecordingComponent* theirs = NewRecording("theirs");
    go->AddComponentInternal(mine);
    other->AddComponentInternal(theirs);
    // Saved beforehand because other may be dangling after the broadcast, when the test has to
    // find out which object survived.
    const int otherID = other->GetInstanceID();
    // Shared, not on the stack: the survivor's action still runs when the fixture destroys it.
    auto destroyed = std::make_shared<bool>(false);
    auto destroyTheOther = [&](GameObject* victim)
    {
        return [destroyed, victim](RecordingComponent&, const std::string& event)
        {
            // The flag lets only the first receiver delete. If the second were told after all, it
            // would not delete an object that is already gone, and the count below would report
            // the mistake.
            if (!*destroyed && event == "OnZTestPing(1)")
            {
                *destroyed = true;
                DeleteObject(victim);
            }
        };
    };
    mine->action = destroyTheOther(other);
    theirs->action = destroyTheOther(go);
    CallLog().clear();

    SendMessageToEveryone(kZTestPing, MessageData(kMessageParamInt, 1));
    const Log& log = CallLog();
    // Exactly one ping line means that the destroyed object's component was skipped, although it
    // was a valid receiver when the broadcast began.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line)
                            { return line.find("OnZTestPing") != std::string::npos; }),
              1);
    // If other is gone, go is alive and TearDown deletes it as usual. Otherwise go is dangling,
    // and the member has to take over other so that TearDown neither deletes twice nor leaks the
    // survivor.
    if (Object::LookupInstanceID(otherID) == nullptr)
        return;
    // The test's own game object went instead.
    go = other;
}

// Four reasons for refusal: a real class that is no component, an id that belongs to no class and
// so prints an empty name, a class that is already present and may not be added twice, and an
// abstract class.
TEST_F(GameObjectUtilityTest, AddComponentRefusals)
{
    struct Case
    {
        int classID;
        const char* expected;
    };
    // Needed for the duplicate case, and the reason why the final count is 1 and not 0.
    go->AddComponentInternal(NewRecording("existing"));
    const Case cases[] = {
        {ClassID(Material), "Can't add component because 'Material' is not derived from Component."},
        {12345, "Can't add component because '' is not derived from Component."},
        {kRecordingComponentClassID, "Can't add component 'RecordingComponent' to Hero because such a "
                                     "component is already added to the game "
                                     "object!"},
        // An abstract class: nothing of it can be produced.
        {ClassID(Behaviour), "Can't add component because the component 'Behaviour' can't be produced."},
    };
    for (const Case& c : cases)
    {
        // Starts with old text, so a refusal that forgot to write its reason would be noticed.
        std::string error = "stale";
        EXPECT_EQ(AddComponent(*go, c.classID, nullptr, &error), nullptr);
        EXPECT_EQ(error, c.expected);
        // The error pointer is optional: without it the refusal is the same, just without a text.
        EXPECT_EQ(AddComponent(*go, c.classID, nullptr, nullptr), nullptr);
    }
    EXPECT_EQ(go->GetComponentCount(), 1);
}

// One call attaches two components. The required RecordingComponent goes in first, at index 0, so
// it is already there when the requested one arrives at index 1, and the requested one is what the
// call returns.
TEST_F(GameObjectUtilityTest, RequiredComponentsComeFirst)
{
    std::string error;
    Component* added = AddComponent(*go, kRequiringComponentClassID, nullptr, &error);
    ASSERT_NE(added, nullptr) << error;
    ASSERT_EQ(go->GetComponentCount(), 2);
    EXPECT_EQ(go->GetComponentClassIDAtIndex(0), kRecordingComponentClassID);
    EXPECT_EQ(go->GetComponentAtIndex(1), added);
    EXPECT_TRUE(added->IsActive());

    // A required class that cannot be added is logged and the component is added all the same.
    LogCapture capture;
    // QuietComponent requires Behaviour, which is abstract. That failure goes to the log while the
    // call still succeeds, so the count rises by one, from 2 to 3.
    Component* quiet = AddComponent(*go, kQuietComponentClassID, nullptr, &error);
    EXPECT_TRUE(capture.Contains("Can't add component because the component 'Behaviour' can't be produced."));
    EXPECT_NE(quiet, nullptr);
    EXPECT_EQ(go->GetComponentCount(), 3);
}

// A leading "ZelvoEngine." is cut off before the class is looked up, which is why the error for
// Material shows the bare name.
TEST_F(GameObjectUtilityTest, AddComponentByClassName)
{
    std::string error;
    EXPECT_NE(AddComponentByClassName(*go, "ZelvoEngine.RecordingComponent", &error), nullptr) << error;
    EXPECT_EQ(go->GetComponentCount(), 1);
    EXPECT_EQ(AddComponentByClassName(*go, "Fireball", &error), nullptr);
    EXPECT_EQ(error, "Can't add component because class 'Fireball' doesn't exist!");
    EXPECT_EQ(AddComponentByClassName(*go, "ZelvoEngine.Material", &error), nullptr);
    EXPECT_EQ(error, "Can't add component because 'Material' is not derived from Component.");
    // The prefix is matched exactly.
    EXPECT_EQ(AddComponentByClassName(*go, "zelvoengine.QuietComponent", &error), nullptr);
    // A prefix in the wrong case is not cut off, so the whole string is taken as the class name
    // and appears in full in the error.
    EXPECT_EQ(error, "Can't add component because class 'zelvoengine.QuietComponent' doesn't exist!");
}

TEST_F(GameObjectUtilityTest, RemovalWaitsForDependents)
{
    std::string error;
    ASSERT_NE(AddComponent(*go, kRequiringComponentClassID, nullptr, &error), nullptr);
    // This RecordingComponent was not asked for by the test; it was attached as the requirement of
    // the component added above.
    Component* required = go->GetComponentAtIndex(0);

    // A refusal names the dependent class and leaves both components attached.
    EXPECT_FALSE(RemoveComponentWithDependencyCheck(*required, error));
    EXPECT_EQ(error, "Can't remove RecordingComponent because RequiringComponent depend on it!");
    EXPECT_EQ(go->GetComponentCount(), 2);

    // A second component of the same class still satisfies the dependent.
    RecordingComponent* spare = NewRecording("spare");
    // AddComponentInternal skips the duplicate check that would make AddComponent refuse a second
    // RecordingComponent.
    go->AddComponentInternal(spare);
    // Success detaches the component but does not destroy it, so the test has to delete it below.
    EXPECT_TRUE(RemoveComponentWithDependencyCheck(*required, error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(required->GetGameObjectPtr(), nullptr);
    EXPECT_EQ(go->GetComponentCount(), 2);
    DeleteObject(required);

    // Detached components need no check.
    RecordingComponent* loose = NewRecording("loose");
    EXPECT_TRUE(RemoveComponentWithDependencyCheck(*loose, error));
    DeleteObject(loose);
    // The display name is that of the class, not the label "spare" given to the recording
    // component.
    EXPECT_EQ(GetComponentDisplayName(*spare), "RecordingComponent");
}

TEST_F(GameObjectUtilityTest, CreateGameObjectWithComponentsSkipsFailures)
{
    LogCapture capture;
    // An unknown name is logged and skipped, and the names after it are still handled.
    // RequiringComponent finds its RecordingComponent already attached, so the object ends up with
    // two components and not three.
    GameObject* made = CreateGameObjectWithComponents(
        "Made", {"RecordingComponent", "Nonsense", "ZelvoEngine.RequiringComponent"});
    EXPECT_TRUE(capture.Contains("Can't add component because class 'Nonsense' doesn't exist!"));
    EXPECT_EQ(made->GetName(), "Made");
    EXPECT_TRUE(made->IsActive());
    ASSERT_EQ(made->GetComponentCount(), 2);
    EXPECT_EQ(made->GetComponentClassIDAtIndex(1), kRequiringComponentClassID);
    EXPECT_EQ(GetComponentByClassOrScript(*made, kRecordingComponentClassID, nullptr),
              made->GetComponentAtIndex(0));
    EXPECT_EQ(GetComponentByClassOrScript(*made, ClassID(MonoBehaviour), nullptr), nullptr);
    DeleteObject(made);
}

// One row of the refusal table. The flags are copied into a FakeScript, its class and the host;
// expected is the complete error text.
struct ScriptCase
{
    // Also becomes the last part of the test's name, so it must be unique and free of spaces and
    // punctuation.
    const char* name;
    int kind;
    // When false, the script reports a null class, as if it defined no usable one.
    bool hasClass;
    bool isAbstract;
    bool isEditorScript;
    bool compileErrors;
    const char* expected;
};

// GoogleTest finds this function through the namespace of ScriptCase and prints the name in
// failure messages in place of the raw bytes of the struct.
void PrintTo(const ScriptCase& c, std::ostream* os)
{
    *os << c.name;
}

// Adds GetParam to the existing fixture, so these tests keep its game object and its cleanup.
class ScriptRefusal : public GameObjectUtilityTest, public testing::WithParamInterface<ScriptCase>
{
};

TEST_P(ScriptRefusal, NamesTheReason)
{
    const ScriptCase& c = GetParam();
    FakeScripting scripting;
    scripting.compileErrors = c.compileErrors;
    SetComponentScriptingSupport(&scripting);
    // The class is built even when the case has none; only the pointer stored in the script
    // decides what the host reports.
    ScriptingClass klass{"", "Mover", c.isAbstract};
    FakeScript script{"Mover", c.kind, c.hasClass ? &klass : nullptr, c.isEditorScript};

    std::string error;
    EXPECT_EQ(AddComponent(*go, ClassID(MonoBehaviour), AsScript(script), &error), nullptr);
    EXPECT_EQ(error, c.expected);
    EXPECT_EQ(go->GetComponentCount(), 0);
}

// The rows also show how conditions combine. Compile errors change the wording for kind 4 and for
// a script without a class, pointing to the errors in place of the file name or the base class.
// The check for an abstract class is reached with kind 0 and a class present.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptRefusal,
    testing::Values(
        ScriptCase{
            "KindFourWithCompileErrors", 4, true, false, false, true,
            "Can't add script behaviour Mover. You need to fix all compile errors in all scripts first!"},
        ScriptCase{
            "KindFour", 4, true, false, false, false,
            "Can't add script behaviour Mover. The scripts file name does not match the name of the class "
            "defined in the script!"},
        ScriptCase{
            "EditorScript", 2, true, false, true, false,
            "Can't add script behaviour Mover because it is an editor script. To attach a script it needs to "
            "be outside the 'Editor' folder."},
        ScriptCase{
            "NotCompiled", -1, true, false, false, false,
            "Script Mover has not finished compilation yet. Please wait until compilation of the script has "
            "finished and try again."},
        ScriptCase{"OtherKind", 3, true, false, false, false,
                   "Can't add script behaviour Mover. The script needs to derive from MonoBehaviour!"},
        ScriptCase{"NoClassWithCompileErrors", 0, false, false, false, true,
                   "Can't add script behaviour 'Mover'. All scripts need to successfully compile first!"},
        ScriptCase{"NoClass", 0, false, false, false, false,
                   "Can't add script behaviour 'Mover'. The script needs to derive from MonoBehaviour!"},
        ScriptCase{"Abstract", 0, true, true, false, false,
                   "Can't add script behaviour 'Mover'. The script class can't be abstract!"}),
    [](const testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });

// No script is passed and no scripting host is installed, and the call still ends in an ordinary
// error.
TEST_F(GameObjectUtilityTest, ScriptWithoutAssetOrHostIsNotFound)
{
    std::string error;
    EXPECT_EQ(AddComponent(*go, ClassID(MonoBehaviour), nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add script behaviour because the script couldn't be found.");
}

TEST_F(GameObjectUtilityTest, ScriptRequirementsAreAddedBeforeTheScript)
{
    FakeScripting scripting;
    SetComponentScriptingSupport(&scripting);
    ScriptingClass klass{"", "Mover"};
    // The null entry has to be skipped, and the class after it must still be added.
    klass.required = {nullptr, &scripting.recordingClass};
    FakeScript script{"Mover", 0, &klass};

    std::string error;
    // The returned pointer is ignored and the count is checked with "at least 1", because the test
    // does not depend on whether the script behaviour itself can be created here.
    AddComponent(*go, ClassID(MonoBehaviour), AsScript(script), &error);
    ASSERT_GE(go->GetComponentCount(), 1);
    EXPECT_EQ(go->GetComponentClassIDAtIndex(0), kRecordingComponentClassID);
    // The match runs through the class id, which the fake host maps to recordingClass. An
    // unrelated class and a null class both give false.
    EXPECT_TRUE(IsComponentOfManagedClass(*go->GetComponentAtIndex(0), &scripting.recordingClass));
    EXPECT_FALSE(IsComponentOfManagedClass(*go->GetComponentAtIndex(0), &klass));
    EXPECT_FALSE(IsComponentOfManagedClass(*go->GetComponentAtIndex(0), nullptr));

    // Already satisfied: no second required component is added (the script behaviour itself may be).
    AddComponent(*go, ClassID(MonoBehaviour), AsScript(script), &error);
    // The second call finds the requirement already met, so the count stays at 1.
    EXPECT_EQ(go->CountDerivedComponents(kRecordingComponentClassID), 1);
}
} // namespace
