// The fixtures of Fixtures/ are built with the tests by the build itself (TestData.cmake); these tests read
// them back as the player would and check that every value the text gave arrived.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tests/DataBuilder/BuiltFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
using testing::ElementsAre;
using testing::UnorderedElementsAre;

// These are the indices BuiltFiles takes for a file, so the first two must match the order of the
// Open calls in SetUp. The third file is not opened by these tests; its index serves only to work
// out the ID expected for a script inside it.
enum
{
    kScene = 0,
    kSettings = 1,
    kBuiltinResources = 2,
};

class BuiltFixtures : public testing::Test
{
protected:
    void SetUp() override
    {
        Object::InitializeAllClasses();
        const std::string folder = ZELVO_DATA_BUILDER_FIXTURES;
        // The second argument is the path other files use for this one: settings lists "scene"
        // among its externals, and scene lists "Shared/settings". With a different path here those
        // references would not match the opened file. A failed ASSERT in SetUp also keeps the test
        // body from running.
        ASSERT_TRUE(m_Files.Open(folder + "/scene", "scene"));
        ASSERT_TRUE(m_Files.Open(folder + "/settings", "Shared/settings"));
        // Reading waits until both files are open because each refers to the other, so neither
        // order of reading one by one would do.
        m_Files.ReadAll();
    }

    BuiltFiles m_Files;
};

std::vector<SInt32> LocalIDsOf(SerializedFile& file)
{
    std::vector<SInt32> localIDs;
    file.GetAllObjectLocalIDs(localIDs);
    return localIDs;
}

std::vector<std::string> ExternalPathsOf(SerializedFile& file)
{
    std::vector<std::string> paths;
    for (const FileIdentifier& external : file.GetExternalRefs())
        paths.push_back(external.pathName);
    return paths;
}
} // namespace

// Objects without "localID" follow the one before them: 1 and 2 from the start, 11 after 10, 12 after 11.
TEST_F(BuiltFixtures, LocalIDsFollowTheTextAndExternalsNameTheReferencedFiles)
{
    EXPECT_THAT(LocalIDsOf(m_Files.File(kScene)), ElementsAre(1, 2, 10, 11, 12));
    EXPECT_THAT(LocalIDsOf(m_Files.File(kSettings)), ElementsAre(6, 7, 8));
    // A file is named in others by its "path"; a file outside the build by the name the text gives.
    EXPECT_THAT(ExternalPathsOf(m_Files.File(kScene)), ElementsAre("Shared/settings"));
    // ElementsAre checks the order too: the built-in file comes first, then the scene.
    EXPECT_THAT(ExternalPathsOf(m_Files.File(kSettings)),
                ElementsAre("Library/zelvo default resources", "scene"));
}

TEST_F(BuiltFixtures, GameObjectsAndTransformsKeepTheirFieldsAndHierarchy)
{
    auto* root = m_Files.Get<Zelvo::GameObject>(kScene, 1);
    auto* rootTransform = m_Files.Get<Transform>(kScene, 2);
    auto* child = m_Files.Get<Zelvo::GameObject>(kScene, 10);
    auto* childTransform = m_Files.Get<Transform>(kScene, 11);
    ASSERT_TRUE(root && rootTransform && child && childTransform);

    EXPECT_EQ(root->GetName(), "Root");
    EXPECT_EQ(root->GetLayer(), 5u);
    EXPECT_FALSE(root->IsActive());
    EXPECT_EQ(child->GetName(), "Child \"one\"");
    EXPECT_TRUE(child->IsActive()); // not in the text: the class's default

    EXPECT_EQ(rootTransform->GetLocalPosition(), Vector3f(1, 2, 3));
    const Quaternionf rotation = rootTransform->GetLocalRotation();
    // The two parts make a unit quaternion (0.36 + 0.64 = 1), so normalising it would leave these
    // values as they are.
    EXPECT_FLOAT_EQ(rotation.z, 0.6f);
    EXPECT_FLOAT_EQ(rotation.w, 0.8f);
    // Only y was given; x and z keep the default scale.
    EXPECT_EQ(rootTransform->GetLocalScale(), Vector3f(1, 4, 1));

    ASSERT_EQ(root->GetComponentCount(), 1);
    EXPECT_EQ(root->GetComponentClassIDAtIndex(0), ClassID(Transform));
    // Each link is checked from both ends, component to object and parent to child. Comparing
    // pointers also shows that a reference leads to the very object that Get returns, not to a
    // second copy.
    EXPECT_EQ(root->GetComponentAtIndex(0), rootTransform);
    EXPECT_EQ(child->GetComponentAtIndex(0), childTransform);
    EXPECT_EQ(childTransform->GetGameObjectInstanceID(), child->GetInstanceID());
    EXPECT_EQ(childTransform->GetParent(), rootTransform);
    ASSERT_EQ(rootTransform->GetChildrenCount(), 1);
    EXPECT_EQ(rootTransform->GetChild(0), childTransform);
}

TEST_F(BuiltFixtures, ReferencesReachObjectsOfOtherFiles)
{
    // The object lies in the scene and its only checked component in the settings file, so this
    // pair crosses the file boundary in both directions.
    auto* linked = m_Files.Get<Zelvo::GameObject>(kScene, 12);
    auto* shared = m_Files.Get<Transform>(kSettings, 8);
    ASSERT_TRUE(linked && shared);
    EXPECT_EQ(linked->GetComponentAtIndex(0), shared);
    EXPECT_EQ(shared->GetGameObjectInstanceID(), linked->GetInstanceID());
    EXPECT_FLOAT_EQ(shared->GetLocalPosition().y, -2.5f);

    auto* manager = m_Files.Get<MonoManager>(kSettings, 6);
    ASSERT_NE(manager, nullptr);
    // Instance IDs are compared, not objects, because the built-in file is not open and its script
    // 12001 could not be fetched. The order of the scripts is left free.
    std::vector<int> scripts;
    for (const PPtr<MonoScript>& script : manager->GetScripts())
        scripts.push_back(script.GetInstanceID());
    EXPECT_THAT(scripts, UnorderedElementsAre(BuiltFiles::IDOf(kSettings, 7),
                                              BuiltFiles::IDOf(kBuiltinResources, 12001)));
}

TEST_F(BuiltFixtures, ManagerAndAssetFieldsArrive)
{
    auto* manager = m_Files.Get<MonoManager>(kSettings, 6);
    auto* script = m_Files.Get<MonoScript>(kSettings, 7);
    ASSERT_TRUE(manager && script);
    EXPECT_TRUE(manager->HasCompileErrors());
    EXPECT_THAT(manager->GetCustomDlls(), ElementsAre("Plugins/a.dll", "Plugins/b.dll"));
    // The two halves differ, so swapping them would fail the test.
    EXPECT_EQ(manager->GetEngineDllModDate().highSeconds, 7u);
    EXPECT_EQ(manager->GetEngineDllModDate().lowSeconds, 9u);
    // Index 1 is reached in two ways, by assembly name and by the identifier "Game", which is also
    // the one the script carries below.
    EXPECT_EQ(manager->GetAssemblyName(1), "Assembly - CSharp.dll");
    EXPECT_EQ(manager->GetAssemblyIndexFromIdentifier("Game"), 1);
    EXPECT_EQ(script->GetScriptClassName(), "Spinner");
    EXPECT_EQ(script->GetAssemblyIdentifier(), "Game");
    EXPECT_EQ(script->GetName(), "Spinner");
}
