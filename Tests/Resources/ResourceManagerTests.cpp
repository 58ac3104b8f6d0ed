/*
 * Checks how a ResourceManager is described, stored and queried. One test walks the generated type
 * tree node by node; the other, run per byte order, writes a manager and two text assets to a
 * serialized file, loads the manager back through the persistent manager and looks paths up in it.
 * Entries flattens a range into pairs of key and object name, so contents and order are compared
 * in one expectation. Object::Produce and the persistent manager depend on the suite set-up having
 * run first.
 */
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Resources/ResourceTestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
class ResourceManagerTest : public testing::Test
{
protected:
    // gtest calls this for each suite built on the fixture, the parameterized one included;
    // SetUpOnce returns at once on the later call.
    static void SetUpTestSuite() { ResourceTest::SetUpOnce(); }
};

std::vector<std::pair<std::string, std::string>> Entries(const ResourceManager::Range& range)
{
    std::vector<std::pair<std::string, std::string>> entries;
    for (auto entry = range.first; entry != range.second; ++entry)
    {
        // Converting to Object* looks the reference up, so an asset that cannot be found shows as
        // "<null>" in the expectation instead of crashing GetName.
        Object* object = entry->second;
        entries.emplace_back(entry->first, object != nullptr ? object->GetName() : "<null>");
    }
    return entries;
}

TEST_F(ResourceManagerTest, TypeTreeIsAMapOfStringsToObjectReferences)
{
    ResourceManager& manager = *static_cast<ResourceManager*>(Object::Produce(CLASS_ResourceManager));
    TypeTree tree;
    GenerateTypeTree(manager, tree);
    EXPECT_EQ(tree.m_Type, "ResourceManager");
    EXPECT_EQ(tree.m_Name, "Base");
    ASSERT_EQ(tree.m_Children.size(), 1u);
    const TypeTree& container = tree.m_Children.front();
    EXPECT_EQ(container.m_Name, "m_Container");
    EXPECT_EQ(container.m_Type, "map");
    // Masked, so that other flags on the node do not matter here.
    EXPECT_EQ(container.m_MetaFlag & 0x20000u, 0x20000u);
    // A map is described as one Array node whose first child is the count and whose last child is
    // the pattern of a single element, here a pair.
    ASSERT_EQ(container.m_Children.size(), 1u);
    const TypeTree& array = container.m_Children.front();
    EXPECT_EQ(array.m_Type, "Array");
    ASSERT_EQ(array.m_Children.size(), 2u);
    EXPECT_EQ(array.m_Children.front().m_Name, "size");
    const TypeTree& pair = array.m_Children.back();
    EXPECT_EQ(pair.m_Name, "data");
    EXPECT_EQ(pair.m_Type, "pair");
    ASSERT_EQ(pair.m_Children.size(), 2u);
    EXPECT_EQ(pair.m_Children.front().m_Type, "string");
    EXPECT_EQ(pair.m_Children.front().m_Name, "first");
    EXPECT_EQ(pair.m_Children.back().m_Type, "PPtr<Object>");
    EXPECT_EQ(pair.m_Children.back().m_Name, "second");
    DeleteObject(&manager);
}

class ResourceManagerFile : public ResourceManagerTest, public testing::WithParamInterface<bool>
{
};

// A manager and two assets in one file of either byte order: reading it back keeps every entry, the
// duplicate key in its stored order, and the references find the file's assets.
TEST_P(ResourceManagerFile, ReadsBackTheContainerAndAnswersPathsLowerCased)
{
    const bool bigEndian = GetParam();
    const std::string path =
        ResourceTest::MakeTemporaryFolder(bigEndian ? "big" : "little") + "/resources file";
    {
        ResourceManager* manager = static_cast<ResourceManager*>(Object::Produce(CLASS_ResourceManager));
        TextAsset* boom = static_cast<TextAsset*>(Object::Produce(CLASS_TextAsset));
        TextAsset* bang = static_cast<TextAsset*>(Object::Produce(CLASS_TextAsset));
        boom->SetName("boom");
        bang->SetName("bang");
        // The two equal keys are added with another between them, yet must come out adjacent, with
        // boom before bang as they were added.
        manager->AddResource("sounds/boom", boom);
        manager->AddResource("music", bang);
        manager->AddResource("sounds/boom", bang);
        manager->AddResource("Caps/Key", boom);
        SerializedFileWriter writer(kCurrentSerializedFileVersion, bigEndian);
        writer.AddObject(*manager, 1);
        writer.AddObject(*boom, 2);
        writer.AddObject(*bang, 3);
        ASSERT_TRUE(writer.WriteToFile(path));
        // With the originals gone, the names compared below have to come from objects loaded out
        // of the file.
        DeleteObject(manager);
        DeleteObject(boom);
        DeleteObject(bang);
    }

    PersistentManager& persistent = *GetPersistentManager();
    Object* loaded = persistent.LoadObject(persistent.GetInstanceIDFromPathAndLocalID(path, 1));
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetClassID(), CLASS_ResourceManager);
    ResourceManager& manager = *static_cast<ResourceManager*>(loaded);

    using Entry = std::pair<std::string, std::string>;
    // Keys compare by character code, so the capital C sorts before m and s.
    EXPECT_EQ(
        Entries(manager.GetAllResources()),
        (std::vector<Entry>{
            {"Caps/Key", "boom"}, {"music", "bang"}, {"sounds/boom", "boom"}, {"sounds/boom", "bang"}}));
    // The query is lower-cased to "sounds/boom", which covers both duplicates.
    EXPECT_EQ(Entries(manager.GetResourceRange("Sounds/BOOM")),
              (std::vector<Entry>{{"sounds/boom", "boom"}, {"sounds/boom", "bang"}}));
    // Only stored keys are left alone: one holding capitals is never found.
    EXPECT_TRUE(Entries(manager.GetResourceRange("Caps/Key")).empty());
    EXPECT_TRUE(Entries(manager.GetResourceRange("caps/key")).empty());
    persistent.CloseFile(path);
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, ResourceManagerFile, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info)
                         { return std::string(info.param ? "BigEndian" : "LittleEndian"); });

} // namespace
