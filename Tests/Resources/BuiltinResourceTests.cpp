/*
 * Checks the table of built-in resources and the lookup that turns a name and a class ID into an
 * object from the test resource file. Several rows may share a name, so the cases pin down which
 * row wins, when a failed load is logged and what a repeated request does to the object. The last
 * test goes the other way, from a path and local ID to a script object. Both suites use one
 * fixture, which prepares the test file.
 */
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Resources/ResourceTestFiles.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class BuiltinResources : public testing::Test
{
protected:
    // Runs once for each suite, and the parameterised suite inherits it, so SetUpOnce has to
    // tolerate repeated calls.
    static void SetUpTestSuite() { ResourceTest::SetUpOnce(); }
};

TEST_F(BuiltinResources, TableHoldsEveryRowWithSharedNamesInRegistrationOrder)
{
    const BuiltinResourceTable::Resources& resources = GetBuiltinResourceTable().GetResources();
    EXPECT_EQ(resources.size(), 119u);
    std::vector<int> classes;
    std::vector<int> localIDs;
    // Lookup by name and class depends on this order: for a class that several rows satisfy, the
    // earliest row is tried first.
    const auto range = resources.equal_range("Arial Rounded Bold.ttf");
    for (auto entry = range.first; entry != range.second; ++entry)
    {
        classes.push_back(entry->second.classID);
        localIDs.push_back(entry->second.localID);
    }
    EXPECT_EQ(classes, (std::vector<int>{CLASS_Material, CLASS_Font, CLASS_Texture2D}));
    EXPECT_EQ(localIDs, (std::vector<int>{10100, 10102, 10103}));
}

TEST_F(BuiltinResources, ALocalIDRegisteredTwiceIsLoggedAndStillAdded)
{
    // A local table keeps the duplicate out of the shared one, whose row count another test
    // checks.
    BuiltinResourceTable table;
    table.RegisterResource(5, "First.shader", "Shader");
    // Capture starts after the first registration, so the message can only come from the second.
    LogCapture capture;
    table.RegisterResource(5, "Second.shader", "Shader");
    EXPECT_NE(capture.Take().find("File ID 5 is registered twice (Second.shader)"), std::string::npos);
    EXPECT_EQ(table.GetResources().count("Second.shader"), 1u);
}

struct LookupCase
{
    // Becomes the test's name suffix, so it must be unique and made of letters, digits or
    // underscores.
    const char* what;
    const char* name;
    int classID;
    const char* expectedName; // null: no object
    bool logged;
};

class BuiltinResourceLookup : public BuiltinResources, public testing::WithParamInterface<LookupCase>
{
};

// The test file stores text assets at 10100 (the material row of the font's name) and 10103 (its texture
// row); nothing at 10001 ("Soft.psd").
TEST_P(BuiltinResourceLookup, FindsTheFirstRowOfTheClassThatLoadsAsIt)
{
    const LookupCase& c = GetParam();
    LogCapture capture;
    Object* object = GetBuiltinResource(GetBuiltinResourceTable(), c.classID, c.name, 15);
    const std::string log = capture.Take();
    // Both sides turn null into the same text, so one comparison covers hits and misses without
    // dereferencing a null object.
    EXPECT_EQ(object != nullptr ? object->GetName() : "<null>",
              c.expectedName != nullptr ? c.expectedName : "<null>");
    const std::string message =
        std::string("The resource ") + c.name + " could not be loaded from the resource file!";
    EXPECT_EQ(log.find(message) != std::string::npos, c.logged) << log;
}

// A Texture request matches only the font name's texture row, 10103; the text asset stored there
// is no texture, so the result is null and logged. The last three cases find no row with that
// exact name and a fitting class, which is silent.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuiltinResourceLookup,
    testing::Values(LookupCase{"RootClassTakesTheFirstRow", "Arial Rounded Bold.ttf", CLASS_Object,
                               "stored 10100", false},
                    LookupCase{"StoredObjectOfAnotherClass", "Arial Rounded Bold.ttf", CLASS_Texture, nullptr,
                               true},
                    LookupCase{"NothingStored", "Soft.psd", CLASS_Texture, nullptr, true},
                    LookupCase{"OtherLetterCase", "arial rounded bold.ttf", CLASS_Object, nullptr, false},
                    LookupCase{"UnknownName", "No Such.png", CLASS_Object, nullptr, false},
                    LookupCase{"UnrelatedClass", "Soft.psd", CLASS_Transform, nullptr, false}),
    [](const testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.what); });

TEST_F(BuiltinResources, TheFoundObjectTakesTheHideFlagsOfEveryRequest)
{
    Object* first = GetBuiltinResource(GetBuiltinResourceTable(), CLASS_Object, "Arial Rounded Bold.ttf", 15);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetHideFlags(), 15);
    Object* again = GetBuiltinResource(GetBuiltinResourceTable(), CLASS_Object, "Arial Rounded Bold.ttf", 9);
    EXPECT_EQ(again, first);
    // The new value replaces the old one: combining them would give 15 | 9 = 15.
    EXPECT_EQ(first->GetHideFlags(), 9);
}

// The file stores a text asset at 12001 too; the in-memory script takes its place.
TEST_F(BuiltinResources, ReferencesToTheBuiltinScriptsResolveToTheObjectsInMemory)
{
    const struct
    {
        int localID;
        const char* className;
    } scripts[] = {{12000, "Terrain"}, {12001, "GUISkin"}};
    for (const auto& expected : scripts)
    {
        const int instanceID =
            GetPersistentManager()->GetInstanceIDFromPathAndLocalID(kResourcePath, expected.localID);
        Object* object = Object::IDToPointer(instanceID);
        ASSERT_NE(object, nullptr) << expected.className;
        // Guards the cast below, and would catch the stored text asset being returned for 12001.
        ASSERT_EQ(object->GetClassID(), CLASS_MonoScript);
        MonoScript& script = *static_cast<MonoScript*>(object);
        EXPECT_EQ(script.GetScriptClassName(), expected.className);
        EXPECT_EQ(script.GetName(), expected.className);
        EXPECT_EQ(script.GetPathName(), expected.className);
        EXPECT_EQ(script.GetAssemblyIdentifier(), "Zelvo Engine Special");
        EXPECT_FALSE(script.IsEditorScript());
        EXPECT_EQ(script.GetHideFlags(), 4);
    }
}
} // namespace
