#include "MonoTestFixture.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoExportUtility.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Utilities/File.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <set>

TEST(MonoModules, MissingGameAssembliesAreReportedAndTheProgressLinePrinted)
{
    LogCapture capture;
    // The build folder holds the engine and language assemblies but not the game's two; a folder without
    // the first-pass scripts is normal and says nothing of them.
    EXPECT_FALSE(RegisterManagedModules(ScriptingTest::ManagedFolder()));
    const std::string log = capture.Take();
    EXPECT_NE(log.find("-> registered mono modules\n"), std::string::npos);
    EXPECT_EQ(log.find("Managed module 915e8a80516b7432b93e2f8aeab48ae3"), std::string::npos) << log;
    EXPECT_NE(log.find("Managed module ec711816a8bdd44fd8106bc489565d37 is missing"), std::string::npos);
    for (const char* present :
         {"module Boo.Lang ", "module ZelvoScript.Lang ", "module mscorlib ", "module ZelvoEngine "})
        EXPECT_EQ(log.find(present), std::string::npos) << present;
    ASSERT_EQ(GetManagedModules().size(), 6u);
    EXPECT_STREQ(GetManagedModules()[0].moduleName, "Boo.Lang");
    EXPECT_STREQ(GetManagedModules()[3].moduleName, "ZelvoEngine");
}

// Every managed method without body must have a native function under its full name.
TEST_F(ScriptTest, EveryInternalCallOfTheEngineAssemblyIsRegistered)
{
    MonoImage* image = m_Scene->manager->GetEngineImage();
    ASSERT_NE(image, nullptr);
    std::set<std::string> declared;
    const int types = mono_image_get_table_rows(image, MONO_TABLE_TYPEDEF);
    for (int row = 0; row < types; ++row)
    {
        MonoClass* klass = mono_class_get(image, MONO_TOKEN_TYPE_DEF | (row + 1));
        if (klass == nullptr)
            continue;
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        {
            std::uint32_t implementation = 0;
            mono_method_get_flags(method, &implementation);
            if ((implementation & MONO_METHOD_IMPL_ATTR_INTERNAL_CALL) == 0)
                continue;
            declared.insert(std::string(mono_class_get_namespace(klass)) + "." + mono_class_get_name(klass) +
                            "::" + mono_method_get_name(method));
        }
    }
    const std::vector<std::string>& names = GetRegisteredInternalCallNames();
    const std::set<std::string> registered(names.begin(), names.end());
    EXPECT_EQ(registered.size(), names.size()) << "a name is registered twice";
    EXPECT_GT(declared.size(), 50u);
    for (const std::string& name : declared)
        EXPECT_TRUE(registered.count(name)) << "no native function for " << name;
    std::string undeclared;
    for (const std::string& name : registered)
        if (!declared.count(name))
            undeclared += name + " ";
    RecordProperty("RegisteredButUndeclared", undeclared);
    EXPECT_EQ(undeclared, "");
}

struct StringCase
{
    const char* name;
    std::string text;
};

class MonoStrings : public ScriptTest, public testing::WithParamInterface<StringCase>
{
};

TEST_P(MonoStrings, RoundTripKeepsTheText)
{
    const std::string& text = GetParam().text;
    EXPECT_EQ(MonoStringToStdString(CreateMonoStringFromStdString(text)), text);
}

INSTANTIATE_TEST_SUITE_P(Cases, MonoStrings,
                         testing::Values(StringCase{"Empty", ""},
                                         StringCase{"Ascii256", std::string(256, 'a')},
                                         StringCase{"Ascii257", std::string(257, 'b')},
                                         StringCase{"Ascii300", std::string(300, 'c')},
                                         StringCase{"NonAsciiShort", "gr\xC3\xBC\xC3\x9F"},
                                         StringCase{"NonAsciiLong", std::string(300, 'x') + "\xE2\x82\xAC"}),
                         [](const testing::TestParamInfo<StringCase>& info) { return info.param.name; });

TEST_F(ScriptTest, StringsOfInvalidUtf8AndNullConvertToEmpty)
{
    MonoString* invalid = CreateMonoStringFromStdString("\xC3\x28");
    ASSERT_NE(invalid, nullptr);
    EXPECT_EQ(MonoStringToStdString(invalid), "");
    EXPECT_EQ(MonoStringToStdString(nullptr), "");
    EXPECT_EQ(MonoStringToStdString(CreateMonoString(nullptr)), "");
}

TEST_F(ScriptTest, StringsWithAnUnpairedSurrogateKeepTheRestOfTheText)
{
    // Short and long strings take different ways to UTF-8; each keeps its pair and replaces the lone unit
    // with U+FFFD (EF BF BD).
    for (const size_t padding : {size_t{0}, size_t{300}})
    {
        std::vector<std::uint16_t> units(padding, 'x');
        units.insert(units.end(), {'a', 0xD83D, 0xDE00, 0xD800, 'b'});
        MonoString* text =
            mono_string_new_utf16(mono_domain_get(), units.data(), static_cast<int>(units.size()));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(MonoStringToStdString(text), std::string(padding, 'x') + "a\xF0\x9F\x98\x80\xEF\xBF\xBD"
                                                                           "b")
            << padding;
    }
}

struct LocationCase
{
    const char* name;
    const char* text;
    bool found;
    const char* file;
    int line;
};

class StackTraceLocations : public testing::TestWithParam<LocationCase>
{
};

TEST_P(StackTraceLocations, NextLocationGivesFileAndLine)
{
    const LocationCase& c = GetParam();
    std::size_t position = 0;
    int line = -7;
    std::string file = "unchanged";
    EXPECT_EQ(ParseNextStackTraceLocation(c.text, position, line, file), c.found);
    EXPECT_EQ(file, c.file);
    EXPECT_EQ(line, c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StackTraceLocations,
    testing::Values(LocationCase{"RelativeFile", "Game:Update() (at Assets/a.js:12)\n", true, "Assets/a.js",
                                 12},
                    LocationCase{"NoLocation", "Game:Update()\n", false, "unchanged", -7},
                    LocationCase{"NoColon", "Game:Update() (at nowhere)", false, "unchanged", -7},
                    LocationCase{"NoDigits", "x (at f.cs:)", true, "f.cs", 0}),
    [](const testing::TestParamInfo<LocationCase>& info) { return info.param.name; });

TEST(StackTraceLocation, ProjectPathsAndTheReportedFrame)
{
    const std::string saved = GetDataFolderPath();
    SetDataFolderPath("/game/Data");
    EXPECT_FALSE(IsProjectScriptPath(""));
    EXPECT_FALSE(IsProjectScriptPath("/usr/lib/x.cs"));
    EXPECT_TRUE(IsProjectScriptPath("Assets/x.js"));
    EXPECT_TRUE(IsProjectScriptPath("/game/Data/Scripts/x.cs"));

    // The first frame lies outside the project: the first later relative frame is reported.
    int line = -1;
    std::string file;
    ExtractExceptionLocation(
        "E\nSys:F() (at /usr/src/f.cs:3)\nLib:G() (at /opt/g.cs:4)\nGame:H() (at Assets/h.cs:5)\n", line,
        file);
    EXPECT_EQ(file, "Assets/h.cs");
    EXPECT_EQ(line, 5);
    SetDataFolderPath(saved);
}

TEST_F(ScriptTest, WrappersAreMadeOnceAndFollowTheNearestManagedClass)
{
    Zelvo::GameObject* gameObject = MakeGameObject("wrapped");
    MonoObject* wrapper = GetMonoWrapper(gameObject);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(GetMonoWrapper(gameObject), wrapper);
    EXPECT_EQ(GetWrapperInstanceID(wrapper), gameObject->GetInstanceID());
    EXPECT_EQ(WrapperToNativeOrNull(wrapper), gameObject);
    EXPECT_STREQ(mono_class_get_name(mono_object_get_class(wrapper)), "GameObject");
    // A component class without a managed class of its own gets its nearest managed ancestor.
    MonoClass* behaviourManager = m_Scene->manager->GetClassForClassID(CLASS_DelayedCallManager);
    ASSERT_NE(behaviourManager, nullptr);
    EXPECT_STREQ(mono_class_get_name(behaviourManager), "Object");
    EXPECT_STREQ(mono_class_get_name(m_Scene->manager->GetClassForClassID(CLASS_Behaviour)), "Behaviour");

    // A script behaviour's wrapper is its script instance, never a made one.
    MonoBehaviour* behaviour = AddScript(*gameObject, "CountsUpdates");
    EXPECT_EQ(GetMonoWrapper(behaviour), behaviour->GetInstance());
    MonoBehaviour* bare = static_cast<MonoBehaviour*>(Object::Produce(CLASS_MonoBehaviour));
    EXPECT_EQ(GetMonoWrapper(bare), nullptr);
    DeleteObject(bare);
}

// A null dereference and a division by zero in a script reach the runtime's signal handlers, which make them
// exceptions: the process's guard on fatal signals lets them through and the script goes on.
TEST_F(ScriptTest, FaultsInAScriptRaiseExceptions)
{
    MonoBehaviour* user = AddScript(*MakeGameObject("user"), "ObjectUser");
    Call(*user, "FaultInScript");
    EXPECT_EQ(TakeLog(), "NullReferenceException,DivideByZeroException");
}

// A fault of native code is a crash: the report names the signal and the crashed thread's native stack,
// and the process ends by that signal, or by the runtime's abort after its own report (in a process of its
// own, started again for this test). The store goes to a page that may not be written, which the
// sanitizers let through to the hardware.
TEST_F(ScriptTest, AFaultInNativeCodeIsReportedAndEndsTheProcessByItsSignal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            int* volatile readOnly = static_cast<int*>(page);
            *readOnly = 1;
        },
        [](int status)
        { return WIFSIGNALED(status) && (WTERMSIG(status) == SIGSEGV || WTERMSIG(status) == SIGABRT); },
        "Crashed: SIGSEGV \\(signal 11\\), address 0x[0-9a-f]+(.|\n)*Native stack of the crashed "
        "thread:(.|\n)*End "
        "of the native stack");
}

// A call through a null function pointer faults fetching its instruction, at an address in no library:
// native code, however the runtime would answer, so it is reported as a crash. An abort the process raises
// itself is said to come from the player, not from a process sending it.
TEST_F(ScriptTest, CrashesOfNativeCodeNameWhatEndedThem)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            void (*volatile function)() = nullptr;
            function();
        },
        [](int status)
        { return WIFSIGNALED(status) && (WTERMSIG(status) == SIGSEGV || WTERMSIG(status) == SIGABRT); },
        "Crashed: SIGSEGV \\(signal 11\\), address 0x0, instruction 0x0\n(.|\n)*Native stack of the crashed "
        "thread:(.|\n)*End of the native stack");
    EXPECT_EXIT(std::abort(), testing::KilledBySignal(SIGABRT),
                "Crashed: SIGABRT \\(signal 6\\) raised by the player, instruction 0x[0-9a-f]+\n");
}

TEST_F(ScriptTest, DestroyedObjectsReadAsNullAndRaiseNullReference)
{
    Zelvo::GameObject* gameObject = MakeGameObject("user");
    MonoBehaviour* user = AddScript(*gameObject, "ObjectUser");
    Call(*user, "UseDestroyedObject");
    EXPECT_EQ(TakeLog(), "made,null,NullReferenceException:");
    Call(*user, "CreateUnnamed");
    EXPECT_EQ(TakeLog(), "New Game Object");

    MonoObject* wrapper = GetMonoWrapper(gameObject);
    DeleteObject(gameObject);
    EXPECT_EQ(GetWrapperCachedPointer(wrapper), nullptr);
    EXPECT_TRUE(CompareBaseObjects(wrapper, nullptr));
}

TEST_F(ScriptTest, ScriptExceptionIsLoggedWithExtraTextFirstAndItsScriptLocation)
{
    MonoObject* exception = reinterpret_cast<MonoObject*>(
        mono_exception_from_name_msg(mono_get_corlib(), "System", "InvalidOperationException", "bad"));
    LogCapture capture;
    LogMonoException(exception, nullptr, "Extra: ");
    EXPECT_NE(capture.Take().find("Extra: InvalidOperationException: bad"), std::string::npos);
}
