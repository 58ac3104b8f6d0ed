// Runs the managed tests inside the engine's runtime: every public static parameterless method whose name
// starts with "Test" in the classes of namespace ZelvoTests of the given assembly. A test passes when it
// returns and fails when it throws. Prints one line per failure and "N passed, N failed".
// Script assemblies named after the test assembly (paths below the managed build folder) load before it, and
// each behaviour class of them and of the test assembly gets a script asset, so tests can add those
// behaviours to game objects.

#include "Managed/Tests/Support/ScriptingTestHost.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoUtility.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
std::string FileName(const std::string& path)
{
    return path.substr(path.find_last_of('/') + 1);
}

void RegisterBehaviourScripts(ScriptingTest::Scene& scene, MonoImage* image, const std::string& identifier)
{
    MonoClass* behaviour =
        mono_class_from_name(scene.manager->GetEngineImage(), "ZelvoEngine", "MonoBehaviour");
    const int types = mono_image_get_table_rows(image, MONO_TABLE_TYPEDEF);
    for (int row = 1; row < types; ++row)
    {
        MonoClass* klass = mono_class_get(image, MONO_TOKEN_TYPE_DEF | (row + 1));
        if (klass != nullptr && behaviour != nullptr && klass != behaviour &&
            mono_class_is_subclass_of(klass, behaviour, false))
            scene.Script(mono_class_get_name(klass), identifier);
    }
}

// ZelvoTests.Frames::Step(frames, framesPerSecond): whole frames as the player loop runs them, for tests of
// behaviours that move with time. The first call starts the touch input and puts a time manager (each frame 1
// / framesPerSecond long) and a physics manager into the manager table; every frame then closes the touch
// frame, takes its due fixed steps (FixedUpdate and a physics step with its messages), Update, LateUpdate and
// the delayed calls and coroutines between them.
void StepFrames(int frames, int framesPerSecond)
{
    ManagerTable& table = GetManagerTable();
    TimeManager* time = GetTimeManager();
    if (time == nullptr)
    {
        time = static_cast<TimeManager*>(Object::Produce(ClassID(TimeManager)));
        table.m_Managers[kTimeManagerSlot] = time;
        InitTouchInput();
    }
    if (GetPhysicsManagerPtr() == nullptr)
        table.m_Managers[kPhysicsManagerSlot] =
            static_cast<PhysicsManager*>(Object::Produce(ClassID(PhysicsManager)));
    time->SetCaptureFramerate(framesPerSecond > 0 ? framesPerSecond : 50);
    ScriptingTest::TestClock& clock = ScriptingTest::Clock();
    DelayedCallManager& delayed = *GetDelayedCallManager();
    for (int frame = 0; frame < frames; ++frame)
    {
        AdvanceTouchFrame();
        time->Update();
        clock.frame++;
        clock.time = time->GetCurTime();
        delayed.Update(DelayedCallManager::kRunStartOfFrame);
        while (time->StepFixedTime())
        {
            GetFixedBehaviourManager()->Update();
            delayed.Update(DelayedCallManager::kRunAfterFixedStep);
            GetPhysicsManager().Simulate(time->GetFixedDeltaTime());
        }
        GetBehaviourManager()->Update();
        delayed.Update(DelayedCallManager::kRunAfterUpdate);
        GetLateBehaviourManager()->Update();
        delayed.Update(DelayedCallManager::kRunAfterUpdate);
        delayed.Update(DelayedCallManager::kRunEndOfFrame);
    }
}

// ZelvoTests.Frames::Tilt(x, y, z): an accelerometer sample, as the platform delivers one between frames.
void Tilt(float x, float y, float z)
{
    AddAccelerationSample(x, y, z, ScriptingTest::Clock().time);
}

// ZelvoTests.Frames::Start(behaviour): the behaviour's Start, once, as its first frame would call it; a later
// frame does not call it again. Tests use it to set up a scene that has just woken.
void StartBehaviour(MonoObject* behaviour)
{
    if (MonoBehaviour* native = WrapperToNativeOrThrow<MonoBehaviour>(behaviour))
        native->CallStartIfNeeded();
}

// ZelvoTests.Frames::DefineTag(name): a project tag, as a level's tag manager would define it.
void DefineTag(MonoString* name)
{
    char* text = mono_string_to_utf8(name);
    std::vector<std::string> names;
    GetUserTagNames(names);
    if (StringToTag(text) < 0)
        RegisterTag(kFirstUserTag + static_cast<uint32_t>(names.size()), text);
    mono_free(text);
}
// The game's tags are its literal table's constants named Tag...: the levels define them, so the runner does.
void RegisterLiteralTags(MonoImage* image, uint32_t& nextTag)
{
    MonoClass* literals = mono_class_from_name(image, "", "Literals");
    if (literals == nullptr)
        return;
    MonoVTable* table = mono_class_vtable(mono_domain_get(), literals);
    void* iterator = nullptr;
    while (MonoClassField* field = mono_class_get_fields(literals, &iterator))
    {
        if (std::strncmp(mono_field_get_name(field), "Tag", 3) != 0 ||
            (mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC) == 0)
            continue;
        MonoString* text = nullptr;
        mono_field_static_get_value(table, field, &text);
        if (text != nullptr)
            RegisterTag(nextTag++, MonoStringToStdString(text));
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <test assembly> [script assembly...]\n", argv[0]);
        return 2;
    }
    if (!ScriptingTest::StartOnce())
    {
        std::fprintf(stderr, "the managed runtime did not start\n");
        return 2;
    }
    // ZELVO_TEST_CLASS=part of a class name runs only the tests of the classes whose names hold it.
    const char* filter = std::getenv("ZELVO_TEST_CLASS");
    int passed = 0;
    int failed = 0;
    {
        std::vector<std::pair<std::string, std::string>> assemblies;
        for (int i = 2; i < argc; ++i)
            assemblies.emplace_back(argv[i], FileName(argv[i]));
        assemblies.emplace_back(FileName(argv[1]), FileName(argv[1]));
        ScriptingTest::Scene scene(assemblies);
        AddInternalCallWithoutTransition("ZelvoTests.Frames::Step",
                                         reinterpret_cast<const void*>(&StepFrames));
        AddInternalCallWithoutTransition("ZelvoTests.Frames::Tilt", reinterpret_cast<const void*>(&Tilt));
        AddInternalCallWithoutTransition("ZelvoTests.Frames::Start",
                                         reinterpret_cast<const void*>(&StartBehaviour));
        AddInternalCallWithoutTransition("ZelvoTests.Frames::DefineTag",
                                         reinterpret_cast<const void*>(&DefineTag));
        uint32_t nextTag = kFirstUserTag;
        for (unsigned index = 2; index < assemblies.size() + 2; ++index)
        {
            MonoImage* scripts = scene.manager->GetAssemblyImage(index);
            if (scripts == nullptr)
            {
                std::fprintf(stderr, "cannot load %s\n", assemblies[index - 2].first.c_str());
                return 2;
            }
            RegisterBehaviourScripts(scene, scripts, assemblies[index - 2].second);
            RegisterLiteralTags(scripts, nextTag);
        }
        MonoImage* image = scene.manager->GetAssemblyImage(static_cast<unsigned>(assemblies.size() + 1));
        if (image == nullptr)
        {
            std::fprintf(stderr, "cannot load %s\n", argv[1]);
            return 2;
        }
        const int types = mono_image_get_table_rows(image, MONO_TABLE_TYPEDEF);
        for (int row = 1; row < types; ++row)
        {
            MonoClass* klass = mono_class_get(image, MONO_TOKEN_TYPE_DEF | (row + 1));
            if (klass == nullptr || std::strcmp(mono_class_get_namespace(klass), "ZelvoTests") != 0)
                continue;
            void* iterator = nullptr;
            while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
            {
                const char* name = mono_method_get_name(method);
                if (std::strncmp(name, "Test", 4) != 0 || !IsMethodStatic(method) ||
                    GetMethodParameterCount(method) != 0)
                    continue;
                if (filter != nullptr && std::strstr(mono_class_get_name(klass), filter) == nullptr)
                    continue;
                MonoObject* exception = nullptr;
                mono_runtime_invoke(method, nullptr, nullptr, &exception);
                if (exception == nullptr)
                {
                    ++passed;
                    continue;
                }
                ++failed;
                // The engine's own exception text (message and script stack): the runtime's ToString walks
                // custom attributes, which aborts inside the runtime when called from here.
                std::printf("FAILED %s.%s:\n", mono_class_get_name(klass), name);
                std::fflush(stdout);
                LogMonoException(exception);
            }
        }
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
