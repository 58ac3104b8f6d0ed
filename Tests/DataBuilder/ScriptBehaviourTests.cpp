#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SaveAndLoadHelper.h"
#include "Tests/DataBuilder/BuiltFiles.h"
#include "Tests/Mono/MonoTestFixture.h"
#include "Tools/DataBuilder/DataBuilder.h"

#include <gmock/gmock.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace
{
/// Builds documents with the test scripts' runtime running in this process (the tool's --assemblies does
/// the same for a run of its own).
class ScriptBuildTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        m_Folder = fs::path(testing::TempDir()) / ("ScriptBuild-" + std::string(test->name()));
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
    }
    void TearDown() override
    {
        fs::remove_all(m_Folder);
        ScriptTest::TearDown();
    }

    DataBuildOptions Write(const std::vector<std::pair<std::string, std::string>>& documents)
    {
        DataBuildOptions options;
        options.outputFolder = (m_Folder / "out").string();
        for (const auto& [name, text] : documents)
        {
            const fs::path path = m_Folder / (name + ".json");
            std::ofstream(path) << text;
            options.sources.push_back(path.string());
        }
        return options;
    }

    std::string FieldText(MonoBehaviour& behaviour, const char* field)
    {
        void* arguments[] = {behaviour.GetInstance(), CreateMonoString(field)};
        MonoObject* text = ScriptingTest::CallStatic(m_Scene->manager->GetAssemblyImage(2), "",
                                                     "FieldValueText", "Of", arguments, 2);
        return MonoStringToStdString(reinterpret_cast<MonoString*>(text));
    }

    fs::path m_Folder;
};

/// What loading does after a read that the bare reads here leave out: a script asset finds its class. And the
/// data's own script manager, made beside the running one, must not keep the wrapper tables (the tool does
/// the same for the managers it builds).
void AfterRead(Object& object)
{
    if (object.GetClassID() == CLASS_MonoScript)
        object.AwakeAfterLoad(0);
    if (object.GetClassID() == CLASS_MonoManager)
        GetMonoManager().RebuildClassIDMaps(GetMonoManager().GetEngineImage(), nullptr);
}

/// One script field given in text and what the behaviour holds after the built file is read back. The
/// behaviours: "All" (AllFields, every field kind), "Defaults" (AllFields with no field given), "Values"
/// (ValueFields, the value records alone and in arrays). "#Name" is the instance ID of that object.
struct FieldCase
{
    const char* behaviour;
    const char* field;
    const char* text; ///< null: not given
    const char* expected;
};

const FieldCase kFieldCases[] = {
    {"All", "baseNumber", "11", "11"}, // declared by the script's base class
    {"All", "flag", "true", "true"},
    {"All", "small", "200", "200"},
    {"All", "count", "-123456", "-123456"},
    {"All", "speed", "3.75", "3.75"},
    {"All", "precise", "1e100", "1E+100"},
    {"All", "title", "\"h\\u00e9llo w\\u00f6rld\"", "'h\xc3\xa9llo w\xc3\xb6rld'"},
    {"All", "mood", "5", "Angry"},
    {"All", "numbers", "[1, -2, 3]", "[1,-2,3]"},
    {"All", "ratios", "[0.5, -1.25]", "[0.5,-1.25]"},
    {"All", "bytes", "[1, 2, 255]", "[1,2,255]"},
    {"All", "flags", "[true, false, true]", "[true,false,true]"},
    {"All", "names", "[\"a\", \"\", \"ccc\"]", "['a','','ccc']"},
    {"All", "moods", "[5, 0]", "[Angry,Calm]"},
    {"All", "target", "{\"ref\": \"Holder\"}", "#Holder"},
    {"All", "peer", "{\"ref\": \"All\"}", "#All"},
    {"All", "targets", "[{\"ref\": \"Holder\"}, null]", "[#Holder,null]"},
    {"All", "inner",
     "{\"number\": 77, \"text\": \"deep\", \"target\": {\"ref\": \"Holder\"}, \"values\": [9, 8]}",
     "{number=77,text='deep',same=null,target=#Holder,values=[9,8]}"},
    // Elements the text adds start from zero where it leaves their fields out.
    {"All", "inners", "[{\"number\": 5, \"values\": []}, {\"values\": [4]}]",
     "[{number=5,text='',same=null,target=null,values=[]},{number=0,text='',same=null,target=null,values=[4]}"
     "]"},
    // What the text leaves out keeps the script's own default.
    {"Defaults", "baseNumber", nullptr, "1"},
    {"Defaults", "small", nullptr, "3"},
    {"Defaults", "count", nullptr, "4"},
    {"Defaults", "speed", nullptr, "0.5"},
    {"Defaults", "title", nullptr, "'title'"},
    {"Defaults", "numbers", nullptr, "[]"},
    {"Values", "v2", "[1, 2]", "(1,2)"},
    {"Values", "v3", "{\"x\": 1, \"z\": 3}", "(1,0,3)"},
    {"Values", "v4", "[1, 2, 3, 4]", "(1,2,3,4)"},
    {"Values", "rect", "{\"x\": 1, \"y\": 2, \"width\": 3, \"height\": 4}", "(1,2,3,4)"},
    {"Values", "rotation", "[0, 0, 0.5, 1]", "(0,0,0.5,1)"},
    // The text gives e00 e01 ... row by row; the managed matrix holds m00 m10 ... column by column.
    {"Values", "matrix", "[1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16]",
     "(1,5,9,13,2,6,10,14,3,7,11,15,4,8,12,16)"},
    {"Values", "color", "{\"r\": 1, \"b\": 0.25}", "(1,0,0.25,0)"},
    {"Values", "mask", "{\"m_Bits\": 5}", "(5)"},
    {"Values", "v2s", "[[1, 2], {\"y\": 3}]", "[(1,2),(0,3)]"},
    {"Values", "v3s", "[[1, 2, 3]]", "[(1,2,3)]"},
    {"Values", "v4s", "[]", "[]"},
    {"Values", "rects", "[{\"width\": 2}]", "[(0,0,2,0)]"},
    {"Values", "rotations", "[[0, 0, 0, 1], [1, 0, 0, 0]]", "[(0,0,0,1),(1,0,0,0)]"},
    // e03 is row 0, column 3: the thirteenth float in memory.
    {"Values", "matrices", "[{\"e03\": 7}]", "[(0,0,0,0,0,0,0,0,0,0,0,0,7,0,0,0)]"},
    {"Values", "colors", "[[0.5, 0.5, 0.5, 1]]", "[(0.5,0.5,0.5,1)]"},
    {"Values", "masks", "[[1], {\"m_Bits\": 4294967295}]", "[(1),(-1)]"},
};

// The scripts live in a document of their own, so the behaviours name them across files; a script manager
// of the data is built beside the one that runs the build.
const char* const kScriptsDocument = R"({"path": "Assets/scripts", "objects": [
  {"class": "MonoManager", "localID": 100},
  {"class": "MonoScript", "name": "AllFields", "m_Name": "AllFields", "m_ClassName": "AllFields",
   "m_AssemblyIdentifier": "ZelvoTestScripts.dll"},
  {"class": "MonoScript", "name": "ValueFields", "m_Name": "ValueFields", "m_ClassName": "ValueFields",
   "m_AssemblyIdentifier": "ZelvoTestScripts.dll"}
]})";

constexpr std::array<std::pair<const char*, const char*>, 3> kBehaviours = {
    {{"All", "AllFields"}, {"Defaults", "AllFields"}, {"Values", "ValueFields"}}};

/// Holder (local ID 1) and its transform (2), then the behaviours from local ID 3 on.
std::string LevelDocument()
{
    std::string text = R"({"objects": [
  {"class": "GameObject", "name": "Holder", "m_Name": "Holder", "m_Component": [[4, {"ref": "Transform"}])";
    for (const auto& [name, script] : kBehaviours)
        text += std::string(", [114, {\"ref\": \"") + name + "\"}]";
    text +=
        "]},\n  {\"class\": \"Transform\", \"name\": \"Transform\", \"m_GameObject\": {\"ref\": \"Holder\"}}";
    for (const auto& [name, script] : kBehaviours)
    {
        text += std::string(",\n  {\"class\": \"MonoBehaviour\", \"name\": \"") + name +
                "\", \"m_GameObject\": {\"ref\": \"Holder\"}, \"m_Script\": {\"file\": \"Assets/scripts\", "
                "\"ref\": \"" +
                script + "\"}";
        for (const FieldCase& field : kFieldCases)
        {
            if (field.text != nullptr && std::string(field.behaviour) == name)
                text += std::string(",\n   \"") + field.field + "\": " + field.text;
        }
        text += "}";
    }
    return text + "\n]}";
}
} // namespace

TEST_F(ScriptBuildTest, ScriptFieldsFromTextReadBackWithTheirValues)
{
    DataBuildOptions options = Write({{"scripts", kScriptsDocument}, {"level", LevelDocument()}});
    {
        LogCapture log;
        ASSERT_TRUE(BuildDataFiles(options)) << log.Take();
        EXPECT_THAT(log.Take(), testing::Not(HasSubstr("rror")));
    }

    BuiltFiles files;
    ASSERT_TRUE(files.Open((fs::path(options.outputFolder) / "scripts").string(), "Assets/scripts"));
    ASSERT_TRUE(files.Open((fs::path(options.outputFolder) / "level").string(), "level"));
    files.ReadAll(&AfterRead);
    std::map<std::string, MonoBehaviour*> behaviours;
    std::map<std::string, std::string> ids = {{"#Holder", std::to_string(BuiltFiles::IDOf(1, 1))}};
    SInt32 localID = 3;
    for (const auto& [name, script] : kBehaviours)
    {
        behaviours[name] = files.Get<MonoBehaviour>(1, localID);
        ASSERT_NE(behaviours[name], nullptr) << name;
        ASSERT_NE(behaviours[name]->GetInstance(), nullptr) << name;
        ids[std::string("#") + name] = std::to_string(BuiltFiles::IDOf(1, localID++));
    }

    for (const FieldCase& field : kFieldCases)
    {
        std::string expected = field.expected;
        for (const auto& [placeholder, id] : ids)
        {
            for (size_t at = expected.find(placeholder); at != std::string::npos;
                 at = expected.find(placeholder, at + 1))
            {
                // "#All" must not match the start of a longer name.
                const size_t end = at + placeholder.size();
                if (end < expected.size() && std::isalpha(static_cast<unsigned char>(expected[end])))
                    continue;
                expected.replace(at, placeholder.size(), "#" + id);
            }
        }
        EXPECT_EQ(FieldText(*behaviours[field.behaviour], field.field), expected)
            << field.behaviour << "." << field.field;
    }
}

namespace
{
/// One sound document but for the one thing the case is named after; "line" is where the complaint points.
struct BadScriptCase
{
    const char* name;
    const char* scriptClass; ///< of the script asset on line 3
    const char* field;       ///< the last key of the behaviour on line 7
    int line;
    const char* message;
};

const BadScriptCase kBadScriptCases[] = {
    {"UnknownField", "AllFields", "\"nonsense\": 1", 7, "unknown field \"nonsense\" in MonoBehaviour"},
    {"FieldOfAKindNeverSerialized", "AllFields", "\"big\": 2", 7, "unknown field \"big\""},
    {"StringForAnInteger", "AllFields", "\"count\": \"four\"", 7,
     "field \"count\" takes an integer, not a string"},
    {"NumberForAnArray", "AllFields", "\"numbers\": 5", 7, "field \"numbers\" takes an array"},
    {"StringInAnIntegerArray", "AllFields", "\"numbers\": [1, \"x\"]", 7,
     "field \"numbers[1]\" takes an integer"},
    {"GameObjectForABehaviour", "AllFields", "\"peer\": {\"ref\": \"Holder\"}", 7,
     "field \"peer\": the reference names a GameObject, not a AllFields"},
    {"BehaviourOfAnotherScript", "AllFields", "\"peer\": {\"ref\": \"Other\"}", 7,
     "field \"peer\": the reference names a ValueFields, not a AllFields"},
    {"ObjectOutsideTheBuild", "AllFields",
     "\"target\": {\"file\": \"Library/zelvo default resources\", \"localID\": 5}", 7,
     "field \"target\": a field of a script holds objects of this build only"},
    {"ScriptClassInNoAssembly", "Nowhere", "\"m_Enabled\": true", 3,
     "the script's class \"Nowhere\" is in no assembly named \"ZelvoTestScripts.dll\""},
};

std::string BadScriptDocument(const BadScriptCase& input)
{
    return std::string(R"({"objects": [
  {"class": "GameObject", "name": "Holder", "m_Component": [[114, {"ref": "Probe"}], [114, {"ref": "Other"}]]},
  {"class": "MonoScript", "name": "S", "m_ClassName": ")") +
           input.scriptClass + R"(", "m_AssemblyIdentifier": "ZelvoTestScripts.dll"},
  {"class": "MonoScript", "name": "V", "m_ClassName": "ValueFields", "m_AssemblyIdentifier": "ZelvoTestScripts.dll"},
  {"class": "MonoBehaviour", "name": "Other", "m_GameObject": {"ref": "Holder"}, "m_Script": {"ref": "V"}},
  {"class": "MonoBehaviour", "name": "Probe", "m_GameObject": {"ref": "Holder"}, "m_Script": {"ref": "S"},
   )" + input.field +
           R"(}
]})";
}
} // namespace

TEST_F(ScriptBuildTest, BadScriptFieldsNameTheDocumentAndLine)
{
    for (const BadScriptCase& input : kBadScriptCases)
    {
        SCOPED_TRACE(input.name);
        DataBuildOptions options = Write({{input.name, BadScriptDocument(input)}});
        LogCapture log;
        EXPECT_FALSE(BuildDataFiles(options));
        const std::string text = log.Take();
        EXPECT_THAT(text, HasSubstr((m_Folder / input.name).string() + ".json:" + std::to_string(input.line) +
                                    ": " + input.message));
        EXPECT_FALSE(fs::exists(fs::path(options.outputFolder) / input.name));
    }
}

// The fixture was written by the tool itself with --assemblies: two probes that name each other, a game
// object and their int arrays.
TEST_F(ScriptBuildTest, ALevelFromTheToolWakesItsBehavioursWithTheirFields)
{
    const std::string previousData = GetDataFolderPath();
    SetDataFolderPath(ZELVO_DATA_BUILDER_SCRIPT_FIXTURES);
    // The load fills the manager slots by their classes.
    BindManagerClassIDs(GetManagerTable());
    ManagerTable before = GetManagerTable();
    std::set<int> loaded;
    {
        PathNamePersistentManager persistent(0, 2);
        LogCapture log;
        LoadScene("probelevel", loaded, false);
        const std::string text = log.Take();
        EXPECT_THAT(text, testing::Not(HasSubstr("rror"))) << text;

        StepFrames(2);
        // Reading the first probe loads its partner, so the second one wakes first.
        EXPECT_EQ(TakeLog(), "Awake second -8,Awake first 7,"
                             "Start second other=True partner=first values=[],"
                             "Start first other=True partner=second values=[1,-2,3]");

        for (int id : loaded)
            DeleteObject(Object::LookupInstanceID(id));
    }
    // The load made the level managers the scene did not have; the scene's own go back in their slots.
    ManagerTable& table = GetManagerTable();
    const std::set<GameManager*> kept(std::begin(before.m_Managers), std::end(before.m_Managers));
    std::set<GameManager*> made;
    for (GameManager* manager : table.m_Managers)
    {
        if (manager != nullptr && kept.count(manager) == 0)
            made.insert(manager);
    }
    for (GameManager* manager : made)
        DeleteObject(manager);
    table = before;
    SetDataFolderPath(previousData);
}

TEST(ScriptAssembliesOption, IsOfferedAndRefusesAFolderThatIsNone)
{
    const DataBuilderOption* found = nullptr;
    for (const DataBuilderOption& option : GetDataBuilderOptions())
        found = std::string(option.name) == "--assemblies" ? &option : found;
    ASSERT_NE(found, nullptr);
    LogCapture log;
    EXPECT_FALSE(found->begin("/nonexistent/managed"));
    EXPECT_THAT(log.Take(), HasSubstr("--assemblies: '/nonexistent/managed' is not a folder"));
}
