/*
 * Runs the data builder on small JSON documents and checks what it returns, logs and leaves on
 * disk. The fixture gives each test a fresh folder; its helper writes the documents there and
 * hands back the options for BuildDataFiles, which a test may change before it builds. A table of
 * faulty documents drives one parameterised test, while the others cover leftovers, outputs that
 * cannot be placed, field kinds, repeatable bytes, web streams and defaults. Where content
 * matters, the written files are read back through BuiltFiles or a web stream reader. A log
 * capture has to exist before the build it judges.
 */
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Serialize/ZelvoWebStream.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/DataBuilder/BuilderTestClasses.h"
#include "Tests/DataBuilder/BuiltFiles.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/DataBuilder/DataBuilder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace
{
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;

// One source for the builder. The name is the stem of the JSON file, and the output takes the same
// stem: "first" is written as first.json and built into "first". A "path" key in the text changes
// how other files refer to the result, not what the output is called.
struct Document
{
    std::string name;
    std::string text;
};

/// A folder of its own per test, with the documents written into it and an output folder below it.
class DataBuilderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Object::InitializeAllClasses();
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "." + test->name();
        // Parameterised tests have slashes in their suite and test names, which would turn into
        // nested folders. "DataBuilder/BadInputs" becomes "DataBuilder_BadInputs", so each case
        // keeps one flat folder.
        for (char& c : name)
            c = (c == '/') ? '_' : c;
        m_Folder = fs::path(testing::TempDir()) / ("DataBuilder-" + name);
        // Clears what a run that ended before TearDown may have left, since the folder name is the
        // same on every run.
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
        // The output folder is only named here, not created, so a build has to make it and a test
        // can tell that nothing was written.
        m_Output = m_Folder / "out";
    }
    void TearDown() override { fs::remove_all(m_Folder); }

    // Writes each document as a JSON file and lists the files as sources in the order given. The
    // build itself is left to the caller, so a test can first put obstacles into the output folder
    // or change the options, and can call BuildDataFiles more than once with the same sources.
    DataBuildOptions Write(const std::vector<Document>& documents)
    {
        DataBuildOptions options;
        options.outputFolder = m_Output.string();
        for (const Document& document : documents)
        {
            const fs::path path = m_Folder / (document.name + ".json");
            // The stream is a temporary, so it is flushed and closed at the end of this statement
            // and the text is on disk before any build reads it.
            std::ofstream(path) << document.text;
            options.sources.push_back(path.string());
        }
        return options;
    }

    // Lists files and folders directly inside the output folder, names beginning with a dot
    // included, so a working folder that was not removed shows up in the tests. A missing output
    // folder counts as an empty one.
    std::vector<std::string> OutputEntries() const
    {
        std::vector<std::string> names;
        if (fs::exists(m_Output))
        {
            for (const fs::directory_entry& entry : fs::directory_iterator(m_Output))
                names.push_back(entry.path().filename().string());
        }
        // A directory iterator gives no fixed order; sorting lets the tests compare with
        // ElementsAre.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_Folder;
    fs::path m_Output;
};

// One row of the table of faulty documents: what to build and what the log must then say.
struct BadInput
{
    const char* name;
    std::vector<Document> documents;
    /// The document and line the error names, and a part of its message.
    const char* document;
    int line;
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadInput. Without it a failing case would be printed as raw bytes instead of by its name.
void PrintTo(const BadInput& input, std::ostream* out)
{
    *out << input.name;
}

class BadInputs : public DataBuilderTest, public testing::WithParamInterface<BadInput>
{
};

// Every document below is sound except for the one thing the case is named after.
const BadInput kBadInputs[] = {
    {"UnknownClass",
     {{"a", R"({"objects": [
  {"class": "Transform"},
  {"class": "Teapot"}
]})"}},
     "a",
     3,
     "unknown class \"Teapot\""},
    {"AbstractClass",
     {{"a", R"({"objects": [
  {"class": "Behaviour"}
]})"}},
     "a",
     2,
     "cannot be made"},
    {"UnknownField",
     {{"a", R"({"objects": [
  {"class": "Transform",
   "m_Position": [1, 2, 3]}
]})"}},
     "a",
     3,
     "unknown field \"m_Position\" in Transform"},
    {"UnknownNestedField",
     {{"a", R"({"objects": [
  {"class": "Transform", "m_LocalPosition": {"x": 1,
   "w": 2}}
]})"}},
     "a",
     3,
     "unknown field \"m_LocalPosition.w\" in Vector3f"},
    {"StringWhereANumberGoes",
     {{"a", R"({"objects": [
  {"class": "Transform", "m_LocalPosition": {"x": "1"}}
]})"}},
     "a",
     2,
     "field \"m_LocalPosition.x\" takes a number, not a string"},
    {"NumberWhereAStringGoes",
     {{"a", R"({"objects": [
  {"class": "GameObject",
   "m_Name": 5}
]})"}},
     "a",
     3,
     "field \"m_Name\" takes a string, not an integer"},
    {"FractionWhereAnIntegerGoes",
     {{"a", R"({"objects": [
  {"class": "GameObject", "m_Layer": 1.5}
]})"}},
     "a",
     2,
     "field \"m_Layer\" takes an integer, not a number"},
    {"IntegerOutOfRange",
     {{"a", R"({"objects": [
  {"class": "GameObject", "m_Tag": 65536}
]})"}},
     "a",
     2,
     "65536 is out of the range of UInt16"},
    {"RecordOfTheWrongLength",
     {{"a", R"({"objects": [
  {"class": "Transform", "m_LocalScale": [1, 2]}
]})"}},
     "a",
     2,
     "takes 3 values, not 2"},
    {"BooleanGivenAsNumber",
     {{"a", R"({"objects": [
  {"class": "BuilderTestValues", "m_Flag": 1}
]})"}},
     "a",
     2,
     "takes true or false"},
    {"DanglingName",
     {{"a", R"({"objects": [
  {"class": "Transform", "name": "T",
   "m_Father": {"ref": "Nobody"}}
]})"}},
     "a",
     3,
     "dangling reference: no object is named \"Nobody\" in a"},
    {"DanglingLocalIDInAnotherFile",
     {{"first", R"({"objects": [{"class": "Transform"}]})"}, {"second", R"({"objects": [
  {"class": "Transform", "m_Father": {"file": "first", "localID": 99}}
]})"}},
     "second",
     2,
     "dangling reference: no object has local ID 99 in first"},
    {"ReferenceToTheWrongClass",
     {{"a", R"({"objects": [
  {"class": "GameObject", "name": "G"},
  {"class": "Transform", "m_Father": {"ref": "G"}}
]})"}},
     "a",
     3,
     "the reference names a GameObject, not a Transform"},
    {"NameInAFileOutsideTheBuild",
     {{"a", R"({"objects": [
  {"class": "Transform", "m_Father": {"file": "Library/zelvo default resources", "ref": "X"}}
]})"}},
     "a",
     2,
     "is not made by this build"},
    {"ReferenceWithBothNameAndLocalID",
     {{"a", R"({"objects": [
  {"class": "Transform", "name": "T", "m_Father": {"ref": "T", "localID": 1}}
]})"}},
     "a",
     2,
     "either \"ref\" or \"localID\""},
    {"DuplicateName",
     {{"a", R"({"objects": [
  {"class": "Transform", "name": "T"},
  {"class": "Transform", "name": "T"}
]})"}},
     "a",
     3,
     "the name \"T\" is used twice (first on line 2)"},
    {"DuplicateLocalID",
     {{"a", R"({"objects": [
  {"class": "Transform", "localID": 5},
  {"class": "Transform", "localID": 4},
  {"class": "Transform"}
]})"}},
     "a",
     4,
     "local ID 5 is used twice (first on line 2)"},
    {"LocalIDZero",
     {{"a", R"({"objects": [
  {"class": "Transform", "localID": 0}
]})"}},
     "a",
     2,
     "\"localID\" takes a non-zero 32-bit integer"},
    {"MalformedJSON",
     {{"a", R"({"objects": [
  {"class": "Transform"}
  {"class": "Transform"}
]})"}},
     "a",
     3,
     "malformed JSON"},
    {"TruncatedDocument",
     {{"a", R"({"objects": [
  {"class": "Transform",)"}},
     "a",
     2,
     "malformed JSON"},
    {"NestedWithoutBound",
     {{"a", std::string(R"({"objects": [
  {"class": "Transform", "m_Children": )") +
                std::string(300, '[')}},
     "a",
     2,
     "nests deeper than 256 levels"},
    {"KeyGivenTwice",
     {{"a", R"({"objects": [
  {"class": "Transform",
   "class": "GameObject"}
]})"}},
     "a",
     3,
     "the key \"class\" is given twice"},
    {"NotADocument",
     {{"a", R"([
  {"class": "Transform"}
])"}},
     "a",
     1,
     "a document is an object with \"objects\""},
    {"TwoDocumentsForOneFile",
     {{"a", R"({"objects": []})"}, {"b", R"({"path": "A",
"objects": []})"}},
     "b",
     1,
     "makes \"b\" like"},
    {"TransformItsOwnFather",
     {{"a", R"({"objects": [
  {"class": "Transform", "name": "T",
   "m_Father": {"ref": "T"}}
]})"}},
     "a",
     3,
     "this transform is its own ancestor"},
    {"LoopOfTwoTransforms",
     {{"a", R"({"objects": [
  {"class": "Transform", "name": "A", "m_Father": {"ref": "B"}, "m_Children": [{"ref": "B"}]},
  {"class": "Transform", "name": "B", "m_Father": {"ref": "A"}, "m_Children": [{"ref": "A"}]}
]})"}},
     "a",
     2,
     "this transform is its own ancestor"},
    {"ChildWhoseFatherIsAnother",
     {{"a", R"({"objects": [
  {"class": "Transform", "name": "A",
   "m_Children": [{"ref": "C"}]},
  {"class": "Transform", "name": "C"}
]})"}},
     "a",
     3,
     "m_Children lists 'C' ("},
    {"FatherThatDoesNotListTheChild",
     {{"a", R"({"objects": [
  {"class": "Transform", "name": "A"},
  {"class": "Transform", "name": "C",
   "m_Father": {"ref": "A"}}
]})"}},
     "a",
     4,
     "whose m_Children does not list this transform"},
    {"ComponentClaimedByTwoGameObjects",
     {{"a", R"({"objects": [
  {"class": "GameObject", "name": "G", "m_Component": [[4, {"ref": "T"}]]},
  {"class": "GameObject", "name": "H",
   "m_Component": [[4, {"ref": "T"}]]},
  {"class": "Transform", "name": "T", "m_GameObject": {"ref": "G"}}
]})"}},
     "a",
     4,
     "m_Component claims 'T' ("},
    {"WebStreamOfAFileTheBuildDoesNotMake",
     {{"a", R"({"objects": [{"class": "Transform"}]})"}, {"pack", R"({"webStream": {"levels": [["a"],
  ["b"]]}})"}},
     "pack",
     2,
     "a level names a serialized file this build makes"},
};

// The case name becomes part of the test name, so it has to be unique in the table and made of
// letters, digits or underscores. It also ends up in the name of the test's folder.
INSTANTIATE_TEST_SUITE_P(DataBuilder, BadInputs, testing::ValuesIn(kBadInputs),
                         [](const testing::TestParamInfo<BadInput>& info) { return info.param.name; });

// Runs once for each row of the table. A faulty document must make the whole build fail, even when
// another document in the same row is sound, as in DanglingLocalIDInAnotherFile, where "first" has
// no fault and still must not appear.
TEST_P(BadInputs, NameTheDocumentAndLineAndWriteNothing)
{
    const BadInput& input = GetParam();
    DataBuildOptions options = Write(input.documents);
    // The capture starts after the sources are written and before the build, so the text taken
    // below is what the build logged.
    LogCapture log;
    EXPECT_FALSE(BuildDataFiles(options));
    const std::string text = log.Take();
    const std::string place = (m_Folder / (std::string(input.document) + ".json")).string() + ":" +
                              std::to_string(input.line) + ": ";
    EXPECT_THAT(text, HasSubstr(place));
    EXPECT_THAT(text, HasSubstr(input.message));
    // With no arguments ElementsAre matches an empty list, so neither an output nor a working
    // folder may remain.
    EXPECT_THAT(OutputEntries(), ElementsAre());
}

// A killed run leaves its folder of new files (and older runs their temporary files); the next run removes
// them and its files appear in the output folder, and nothing else.
TEST_F(DataBuilderTest, LeftoversOfAKilledRunAreRemoved)
{
    // Sets up both kinds of leftover: a folder holding a half-written file, and a lone partial
    // file beside the outputs. Both carry the name "first", which this build also writes, so the
    // old halves are right where they could get in its way.
    fs::create_directories(m_Output / ".building-999999999");
    std::ofstream(m_Output / ".building-999999999" / "first") << "half";
    std::ofstream(m_Output / ".first.partial") << "half";
    DataBuildOptions options = Write({{"first", R"({"objects": [{"class": "Transform"}]})"},
                                      {"second", R"({"objects": [{"class": "GameObject"}]})"}});
    EXPECT_TRUE(BuildDataFiles(options));
    EXPECT_THAT(OutputEntries(), ElementsAre("first", "second"));
}

// The first document is fine; the second cannot be placed, so the first must not be written either.
TEST_F(DataBuilderTest, AnUnwritableOutputLeavesNoFileBehind)
{
    DataBuildOptions options = Write({{"first", R"({"objects": [{"class": "Transform"}]})"},
                                      {"second", R"({"objects": [{"class": "GameObject"}]})"}});
    // A folder with something in it takes the place where the file "second" has to go, and a file
    // cannot replace it. The documents themselves are sound, so the failure can only come when the
    // outputs are put in place.
    fs::create_directories(m_Output / "second" / "occupied");
    {
        // The inner scope ends this capture before the one for the second build begins.
        LogCapture log;
        EXPECT_FALSE(BuildDataFiles(options));
        EXPECT_THAT(log.Take(), HasSubstr("second"));
    }
    // The one entry left is the obstructing folder made above; "first" is absent although nothing
    // stood in its way.
    EXPECT_THAT(OutputEntries(), ElementsAre("second"));

    // An output folder that cannot be made at all.
    std::ofstream(m_Folder / "plain") << "a file, not a folder";
    // The parent of this path is a plain file, so no folder can be created below it. The sources
    // stay the same as in the build above.
    options.outputFolder = (m_Folder / "plain" / "out").string();
    LogCapture log;
    EXPECT_FALSE(BuildDataFiles(options));
    EXPECT_THAT(log.Take(), HasSubstr("cannot be made"));
}

// m_Kind 2 gives the class an m_Points field, m_Kind 1 an m_Radius field.
const char* const kEveryKindOfField = R"({"objects": [
  {"class": "BuilderTestValues", "name": "first", "m_Name": "first",
   "m_Flag": true, "m_Small": -128, "m_Word": 65535, "m_Ratio": 2, "m_Precise": 0.1,
   "m_Words": ["", "two", "three"], "m_Table": [["b", -2], {"first": "a", "second": 1}],
   "m_Blob": [1, 2, 255], "m_Next": {"ref": "second"}, "m_Offset": {"z": -1},
   "m_Kind": 2, "m_Points": [[1, 2, 3], {"y": 5}]},
  {"class": "BuilderTestValues", "name": "second", "m_Blob": "text", "m_Next": null,
   "m_Kind": 1, "m_Radius": 4.5}
]})";

// Builds two objects of one class whose layouts differ through m_Kind, then reads them back, which
// shows that one file can hold both layouts. The first object refers to the second by name before
// the second is defined, so names must also resolve forwards.
TEST_F(DataBuilderTest, EveryKindOfFieldArrivesAndLayoutsFollowTheirValues)
{
    DataBuildOptions options = Write({{"values", kEveryKindOfField}});
    LogCapture log;
    // The streamed message is evaluated only when the assertion fails. On success the log has not
    // been taken yet, and the next line can check that a sound document logs nothing.
    ASSERT_TRUE(BuildDataFiles(options)) << log.Take();
    EXPECT_EQ(log.Take(), "");
    EXPECT_THAT(OutputEntries(), ElementsAre("values"));

    BuiltFiles files;
    ASSERT_TRUE(files.Open((m_Output / "values").string(), "values"));
    files.ReadAll();
    // The text gives no local IDs, so the objects are numbered 1 and 2 in the order they stand.
    auto* first = files.Get<BuilderTestValues>(0, 1);
    auto* second = files.Get<BuilderTestValues>(0, 2);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetName(), "first");
    EXPECT_TRUE(first->m_Flag);
    // The text picks values at the edge of a range: -128 is the lowest signed 8-bit value and
    // 65535 the highest unsigned 16-bit one. A wrong sign or width would change them.
    EXPECT_EQ(first->m_Small, -128);
    EXPECT_EQ(first->m_Word, 65535);
    // The text gives the integer 2, which a field for fractions accepts. The reverse, 1.5 for an
    // integer field, is refused in FractionWhereAnIntegerGoes.
    EXPECT_FLOAT_EQ(first->m_Ratio, 2.0f);
    EXPECT_DOUBLE_EQ(first->m_Precise, 0.1);
    EXPECT_THAT(first->m_Words, ElementsAre("", "two", "three"));
    // The text lists "b" before "a" and writes one pair as an array, the other as an object with
    // "first" and "second". Both forms arrive, ordered by key.
    EXPECT_THAT(first->m_Table, ElementsAre(Pair("a", 1), Pair("b", -2)));
    EXPECT_THAT(first->m_Blob, ElementsAre(1, 2, 255));
    EXPECT_EQ(first->m_Next.GetInstanceID(), second->GetInstanceID());
    // Only z was given, as -1. The 7 and 8 are what the field held before the text was applied, so
    // a partly given record keeps its other members.
    EXPECT_EQ(first->m_Offset, Vector3f(7, 8, -1));
    // Elements of a new array start from zero where the text leaves them out.
    EXPECT_THAT(first->m_Points, ElementsAre(Vector3f(1, 2, 3), Vector3f(0, 5, 0)));

    // The same field that took a list of numbers above takes a string here, one element for each
    // character.
    EXPECT_THAT(second->m_Blob, ElementsAre('t', 'e', 'x', 't'));
    // A null reference arrives as instance ID 0.
    EXPECT_EQ(second->m_Next.GetInstanceID(), 0);
    EXPECT_FLOAT_EQ(second->m_Radius, 4.5f);
    EXPECT_FLOAT_EQ(second->m_Ratio, 0.5f); // the class's default
}

// m_Radius exists only when m_Kind is 1: given with m_Kind 2 it is a field the final layout lacks.
TEST_F(DataBuilderTest, AFieldTheSettledLayoutLacksIsUnknown)
{
    DataBuildOptions options = Write({{"values", R"({"objects": [
  {"class": "BuilderTestValues", "m_Kind": 2,
   "m_Radius": 1}
]})"}});
    LogCapture log;
    EXPECT_FALSE(BuildDataFiles(options));
    EXPECT_THAT(log.Take(), HasSubstr("values.json:3: unknown field \"m_Radius\" in BuilderTestValues"));
    EXPECT_THAT(OutputEntries(), ElementsAre());
}
// Nothing of the build's own state (instance IDs, unset padding) reaches the files.
TEST_F(DataBuilderTest, TheSameDocumentsGiveTheSameBytes)
{
    // Both builds run in one process from the same sources, so a counter that carried on from the
    // first into the second and reached the files would make the bytes differ.
    DataBuildOptions options = Write({{"values", kEveryKindOfField}});
    ASSERT_TRUE(BuildDataFiles(options));
    const fs::path first = m_Output / "values";
    // A second output folder keeps the first result for comparison, and shows that the folder's
    // path does not affect the bytes.
    options.outputFolder = (m_Folder / "again").string();
    ASSERT_TRUE(BuildDataFiles(options));
    std::ifstream a(first, std::ios::binary), b(m_Folder / "again" / "values", std::ios::binary);
    // The extra parentheses around the first argument stop this line from being read as a function
    // declaration.
    const std::string bytesA((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
    const std::string bytesB((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
    // Two files that could not be opened would both give empty strings and compare as equal, so
    // emptiness is ruled out first.
    EXPECT_FALSE(bytesA.empty());
    EXPECT_EQ(bytesA, bytesB);
}
// A web stream packs the files of the build under the paths other files name them by.
TEST_F(DataBuilderTest, AWebStreamPacksTheBuiltFilesByLevel)
{
    // The first document is called "bundle" but has the path "bundles/first". The levels of the
    // web stream use the path, while the entries of the output folder use the document's name, so
    // the two cannot be confused unnoticed.
    DataBuildOptions options =
        Write({{"bundle", R"({"path": "bundles/first", "objects": [
  {"class": "AssetBundle", "m_Name": "first",
   "m_Container": [["greeting", {"preloadIndex": 0, "preloadSize": 1, "asset": {"ref": "Text"}}]],
   "m_PreloadTable": [{"ref": "Text"}], "m_MainAsset": {"asset": {"ref": "Text"}}},
  {"class": "TextAsset", "name": "Text", "m_Name": "greeting", "m_Script": "hello"}
]})"},
               {"extra", R"({"objects": [{"class": "TextAsset", "m_Name": "later"}]})"},
               {"first.zelvoweb",
                R"({"webStream": {"levels": [["bundles/first"], ["extra"]], "levelsBeforeStart": 1}})"}});
    ASSERT_TRUE(BuildDataFiles(options));
    EXPECT_THAT(OutputEntries(), ElementsAre("bundle", "extra", "first.zelvoweb"));
    auto read = [&](const char* name)
    {
        std::ifstream file(m_Output / name, std::ios::binary);
        // The empty braces make a default iterator, which marks the end of the stream.
        return std::vector<UInt8>(std::istreambuf_iterator<char>(file), {});
    };
    const std::vector<UInt8> stream = read("first.zelvoweb");
    ZelvoWebStream* reader = new ZelvoWebStream();
    // Takes the reference that Release gives up at the end of the test. The checks on the unpacked
    // files have to come before that call, because they look at data reached through the reader.
    reader->Retain();
    reader->Feed(stream.data(), static_cast<int>(stream.size()), true);
    EXPECT_EQ(reader->GetError(), nullptr);
    // The text lists two levels with one file each, which gives both this 2 and the file count
    // below.
    EXPECT_EQ(reader->GetLevelsDone(), 2);
    ASSERT_NE(reader->GetDecompressedFile(), nullptr);
    const auto& files = reader->GetDecompressedFile()->GetFiles();
    ASSERT_EQ(files.size(), 2u);
    const std::vector<UInt8> bundle = read("bundle");
    const InnerFile& inner = files.at("bundles/first");
    // The packed copy must equal, byte for byte, the file the same build wrote on its own.
    EXPECT_EQ(std::vector<UInt8>(inner.data, inner.data + inner.size), bundle);
    EXPECT_EQ(files.count("extra"), 1u);
    reader->Release();
}
} // namespace

// A material's texture entry that gives only its texture keeps the entry type's scale of one, as one
// added in code would; the text's own values still win.
TEST_F(DataBuilderTest, NewMapElementsStartFromTheirTypesDefaults)
{
    // The two entries differ in what they leave out. "_MainTex" gives neither scale nor offset, so
    // it shows the defaults; "_BumpMap" gives a full scale as an array but only the y of its
    // offset, so x has to stay 0.
    DataBuildOptions options = Write({{"materials", R"({"objects": [
  {"class": "Material", "name": "m", "m_Name": "m",
   "m_SavedProperties": {"m_TexEnvs": [[{"name": "_MainTex"}, {"m_Texture": null}],
                                       [{"name": "_BumpMap"}, {"m_Scale": [2, 3], "m_Offset": {"y": 0.5}}]]}}
]})"}});
    LogCapture log;
    ASSERT_TRUE(BuildDataFiles(options)) << log.Take();
    BuiltFiles files;
    ASSERT_TRUE(files.Open((m_Output / "materials").string(), "materials"));
    files.ReadAll();
    auto* material = files.Get<Zelvo::Material>(0, 1);
    ASSERT_NE(material, nullptr);
    const ZelvoPropertySheet::TexEnvs& textures = material->GetSavedProperties().m_TexEnvs;
    // The loop below checks only the entries it finds, so the count makes sure that both are
    // there.
    ASSERT_EQ(textures.size(), 2u);
    for (const auto& [name, texture] : textures)
    {
        // Wrapping the literal in std::string makes this a comparison of text, not of pointers.
        const bool main = name.GetName() == std::string("_MainTex");
        // An element filled with zeros would give "_MainTex" a scale of (0, 0) here, unlike the
        // elements of m_Points above, for which zero is the expected start.
        EXPECT_EQ(texture.m_Scale, main ? Vector2f(1, 1) : Vector2f(2, 3)) << name.GetName();
        EXPECT_EQ(texture.m_Offset, main ? Vector2f(0, 0) : Vector2f(0, 0.5f)) << name.GetName();
    }
}
