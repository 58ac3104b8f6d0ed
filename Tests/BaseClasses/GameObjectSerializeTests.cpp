#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/BaseClasses/SceneTestClasses.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using Zelvo::ActiveGameObjectLists;
using Zelvo::Component;
using Zelvo::GameObject;
using Zelvo::kComponentLinkMetaFlags;

namespace
{
/// Little-endian stream bytes, written by hand.
struct Stream
{
    std::vector<UInt8> bytes;

    Stream& Int(SInt32 value)
    {
        // Lowest byte first, so 910000 (0x000DE2B0) becomes B0 E2 0D 00. The cast to unsigned
        // keeps the shifts free of sign extension for negative values.
        for (int i = 0; i < 4; i++)
            bytes.push_back(UInt8((UInt32)value >> (8 * i)));
        return *this;
    }
    Stream& Short(UInt16 value)
    {
        bytes.push_back(UInt8(value));
        bytes.push_back(UInt8(value >> 8));
        return *this;
    }
    Stream& Byte(UInt8 value)
    {
        bytes.push_back(value);
        return *this;
    }
    Stream& String(const std::string& text)
    {
        Int((SInt32)text.size());
        bytes.insert(bytes.end(), text.begin(), text.end());
        // Pads by the length of the whole stream, not of the text. This aligns the string itself
        // because the fields written before it are whole 4-byte words: "Hero" needs no padding,
        // "Loaded" gets two zero bytes and "Odd" gets one.
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        return *this;
    }
    /// A game object's fields; references as raw instance IDs.
    Stream& GameObjectFields(const std::vector<std::pair<int, int>>& entries, UInt32 layer,
                             const std::string& name, UInt16 tag, UInt8 active)
    {
        Int((SInt32)entries.size());
        for (const auto& [classID, instanceID] : entries)
            Int(classID).Int(instanceID).Int(0);
        // The order has to match the order in which the game object transfers its fields, since
        // the stream carries no names. Nothing is padded after the name: the tag takes 2 bytes and
        // the active flag 1.
        return Int((SInt32)layer).String(name).Short(tag).Byte(active);
    }
};

/// A "file" that lists some IDs but cannot produce their objects.
struct UnloadableFile : PersistenceHooks
{
    // The hooks are global, and the destructor resets them to null instead of to an earlier value,
    // so keep just one such object alive at a time and let it outlive the loads that rely on it.
    UnloadableFile() { SetPersistenceHooks(this); }
    ~UnloadableFile() override { SetPersistenceHooks(nullptr); }
    Object* LoadObjectByInstanceID(int) override { return nullptr; }
    bool IsObjectAvailable(int instanceID) override
    {
        // An ID in the list counts as available although loading it returns null. That separates a
        // reference that fails to load from one that is simply missing.
        return std::find(listed.begin(), listed.end(), instanceID) != listed.end();
    }
    void MakeObjectUnpersistent(int, int) override {}
    std::vector<int> listed;
};

class GameObjectSerializeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureSceneInitialized();
        CallLog().clear();
    }
};

TEST_F(GameObjectSerializeTest, StreamedLayout)
{
    GameObject* go = NewGameObject("Hero");
    RecordingComponent* a = NewRecording("a");
    go->AddComponentInternal(a);
    go->SetLayer(9);

    std::vector<UInt8> bytes;
    WriteObjectToMemory(*go, bytes);
    // Count, class ID, reference (instance ID and a zero word), layer, name (4 + 4), tag (2), active (1).
    EXPECT_EQ(
        bytes,
        Stream().GameObjectFields({{kRecordingComponentClassID, a->GetInstanceID()}}, 9, "Hero", 0, 1).bytes);
    // 4 for the count, 12 for the single entry, 4 for the layer, 8 for the name, 2 for the tag and
    // 1 for the active flag make 31.
    EXPECT_EQ(bytes.size(), 31u);

    // The component's link follows the fields of its bases; the hierarchy flag leaves it out.
    WriteObjectToMemory(*a, bytes);
    EXPECT_EQ(bytes, Stream().Int(go->GetInstanceID()).Int(0).bytes);
    WriteObjectToMemory(*a, bytes, kTransferSkipHierarchy);
    EXPECT_TRUE(bytes.empty());
    // Also destroys the component, which was attached by AddComponentInternal, so it must not be
    // deleted separately.
    DeleteObject(go);
}

TEST_F(GameObjectSerializeTest, TypeTrees)
{
    GameObject* go = NewGameObject("Hero");
    TypeTree tree;
    GenerateTypeTree(*go, tree);
    EXPECT_EQ(tree.m_Type, "GameObject");
    EXPECT_EQ(tree.m_Version, 3);

    struct Node
    {
        const char* path;
        const char* type;
        // Bits that must be set, tested by masking. A 0 here demands nothing, so such a row checks
        // just the path and the type.
        UInt32 metaFlags;
    };
    const Node nodes[] = {
        {"m_Component", "vector", kComponentLinkMetaFlags},
        {"m_Component.Array.data", "pair", 0},
        {"m_Component.Array.data.first", "SInt32", 0},
        {"m_Component.Array.data.second", "PPtr<Component>", 0},
        {"m_Component.Array.data.second.m_FileID", "SInt32", 1},
        {"m_Component.Array.data.second.m_PathID", "SInt32", 1},
        {"m_Layer", "UInt32", 0},
        {"m_Name", "string", 0},
        {"m_Tag", "UInt16", 0},
        {"m_IsActive", "UInt8", 1},
    };
    for (const Node& node : nodes)
    {
        const TypeTree* found = FindTypeTreeNodeByPath(tree, node.path);
        // Has to stop the test rather than merely record a failure, because the following checks
        // dereference the node.
        ASSERT_NE(found, nullptr) << node.path << "\n" << DumpTypeTree(tree);
        EXPECT_EQ(found->m_Type, node.type) << node.path;
        // Children carry their parents' flags too.
        EXPECT_EQ(found->m_MetaFlag & node.metaFlags, node.metaFlags) << node.path;
    }
    std::vector<std::string> order;
    for (const TypeTree& child : tree.m_Children)
        order.push_back(child.m_Name);
    // The order of the root's children is the order of the fields in the stream, so a swap here
    // would mean a changed data layout.
    EXPECT_EQ(order, (std::vector<std::string>{"m_Component", "m_Layer", "m_Name", "m_Tag", "m_IsActive"}));

    RecordingComponent* a = NewRecording("a");
    GenerateTypeTree(*a, tree);
    const TypeTree* link = FindTypeTreeNodeByPath(tree, "m_GameObject");
    ASSERT_NE(link, nullptr) << DumpTypeTree(tree);
    EXPECT_EQ(link->m_Type, "PPtr<GameObject>");
    EXPECT_EQ(link->m_MetaFlag & kComponentLinkMetaFlags, kComponentLinkMetaFlags);
    GenerateTypeTree(*a, tree, kTransferSkipHierarchy);
    // The tree still held the link from the call before, so this also relies on GenerateTypeTree
    // starting afresh instead of adding to what is there.
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_GameObject"), nullptr);
    DeleteObject(a);
    DeleteObject(go);
}

TEST_F(GameObjectSerializeTest, ReadingStoresUnresolvedReferencesAndRelinksOnAwake)
{
    GameObject* go = NewGameObject("reader");
    RecordingComponent* a = NewRecording("a");
    // Sets the component's side of the link; the list entry on the game object's side comes from
    // the stream read below.
    a->SetGameObject(go);
    CallLog().clear();

    std::vector<UInt8> bytes =
        Stream()
            .GameObjectFields({{kRecordingComponentClassID, a->GetInstanceID()}}, 4, "Loaded", 5, 1)
            .bytes;
    ReadObjectFromMemory(*go, bytes);
    EXPECT_EQ(go->GetName(), "Loaded");
    EXPECT_EQ(go->GetLayer(), 4u);
    ASSERT_EQ(go->GetComponentCount(), 1);
    EXPECT_TRUE(go->GetComponentContainer()[0].component.IsUnresolved());

    // The tag changed but the lists do not know until the object is woken.
    auto inTagged = [&]
    {
        bool found = false;
        // ForEach visits the whole list, so the result is accumulated: a later object that does
        // not match must not reset it.
        Zelvo::GetActiveGameObjectLists()[ActiveGameObjectLists::kTaggedList].ForEach(
            [&](GameObject& object) { found = found || &object == go; });
        return found;
    };
    EXPECT_FALSE(inTagged());
    go->AwakeAfterLoad(1);
    EXPECT_TRUE(inTagged());
    EXPECT_EQ(go->GetComponentAtIndex(0), a);
    EXPECT_FALSE(go->GetComponentContainer()[0].component.IsUnresolved());
    DeleteObject(go);
}

TEST_F(GameObjectSerializeTest, StoredLayerOutsideTheMasksIsRefused)
{
    GameObject* go = NewGameObject("reader");
    std::vector<UInt8> bytes = Stream().GameObjectFields({}, 40, "Odd", 0, 1).bytes;
    LogCapture capture;
    ReadObjectFromMemory(*go, bytes);
    EXPECT_TRUE(capture.Contains("The layer needs to be in the range [0...32]"));
    // The stored 40 is refused and the layer stays at 0, but the read carries on: the name, which
    // follows the layer in the stream, still arrives.
    EXPECT_EQ(go->GetLayer(), 0u);
    EXPECT_EQ(go->GetName(), "Odd");
    DeleteObject(go);
}

TEST_F(GameObjectSerializeTest, StoredReferencesToTheWrongKindOfObjectAreNotFollowed)
{
    // Fixed instance IDs let the stream and the expected log lines below name these objects
    // literally.
    Object* notAComponent = Object::Produce(ClassID(EditorExtension), 910000, 0);
    Component* quiet = static_cast<Component*>(Object::Produce(kQuietComponentClassID, 910002, 0));
    RecordingComponent* recording = NewRecording("recording");
    GameObject* go = NewGameObject("loaded");
    // Both components name the game object as their owner, so ownership cannot be the reason for
    // dropping one; just the class differs from the listed one.
    quiet->SetGameObject(go);
    recording->SetGameObject(go);

    // The first entry names an object that is no component; the second lists as a recording component one
    // of another class, which a search by the listed class would hand out as one. The read drops both.
    std::vector<UInt8> bytes =
        Stream()
            .GameObjectFields({{kRecordingComponentClassID, 910000},
                               {kRecordingComponentClassID, 910002},
                               {kRecordingComponentClassID, recording->GetInstanceID()}},
                              0, "loaded", 0, 1)
            .bytes;
    LogCapture capture;
    ReadObjectFromMemory(*go, bytes);
    const std::string log = capture.Take();
    for (const std::string line :
         {"lists its component 0 as class RecordingComponent, but the object 910000 is of class "
          "EditorExtension: the entry is dropped",
          "lists its component 1 as class RecordingComponent, but the object 910002 is of class "
          "QuietComponent: the entry is dropped"})
        EXPECT_NE(log.find("The game object 'loaded' (" + std::to_string(go->GetInstanceID()) + ") " + line),
                  std::string::npos)
            << log;
    CallLog().clear();
    MessageData empty;
    go->SendMessageToComponents(kLayersChanged, empty);
    // One call in the log shows that the message reached the remaining component once and that the
    // dropped entries were not called as recording components.
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"recording.OnLayersChanged"}));
    ASSERT_EQ(go->GetComponentCount(), 1);
    EXPECT_EQ(go->GetComponentAtIndex(0), recording);
    EXPECT_EQ(go->FindComponentByClass(kRecordingComponentClassID), recording);
    // What the load's link repair does to a component its game object no longer lists.
    quiet->SetGameObject(nullptr);

    // A component whose stored link names no game object is detached.
    std::vector<UInt8> link = Stream().Int(910000).Int(0).bytes;
    ReadObjectFromMemory(*recording, link);
    // 910000 exists but is an EditorExtension, so the back reference becomes null. The game
    // object's own list is not touched by this read, which leaves a one-sided link for the
    // destruction below.
    EXPECT_EQ(recording->GetGameObjectPtr(), nullptr);
    EXPECT_FALSE(recording->IsActive());

    // Destroying the game object destroys only the components that name it as theirs.
    const int recordingID = recording->GetInstanceID();
    DeleteObject(go);
    EXPECT_EQ(Object::LookupInstanceID(910002), quiet);
    // Looks the component up by an ID taken before the deletion, so the check does not have to
    // read through a pointer that might be dead.
    EXPECT_EQ(Object::LookupInstanceID(recordingID), recording);
    // Neither component names the game object any more, so its destruction left them alive and the
    // test has to delete them itself.
    DeleteObject(recording);
    DeleteObject(quiet);
    DeleteObject(notAComponent);
}

/// A "file" whose object 920000 loads as a quiet component, a class its table did not tell beforehand.
struct FileOfAQuietComponent : PersistenceHooks
{
    FileOfAQuietComponent() { SetPersistenceHooks(this); }
    ~FileOfAQuietComponent() override { SetPersistenceHooks(nullptr); }
    Object* LoadObjectByInstanceID(int instanceID) override
    {
        // Creates the object on demand under the requested ID, which is the first moment its real
        // class can be known.
        return instanceID == 920000 ? Object::Produce(kQuietComponentClassID, instanceID, 0) : nullptr;
    }
    bool IsObjectAvailable(int instanceID) override { return instanceID == 920000; }
    void MakeObjectUnpersistent(int, int) override {}
};

// A listed component whose class shows only once it is loaded: the search by the listed class finds none,
// and the entry reads as missing from then on, said once.
TEST_F(GameObjectSerializeTest, AComponentOfAnotherClassThanListedReadsAsMissingWhenLoaded)
{
    FileOfAQuietComponent file;
    GameObject* go = NewGameObject("loaded");
    ReadObjectFromMemory(
        *go, Stream().GameObjectFields({{kRecordingComponentClassID, 920000}}, 0, "loaded", 0, 1).bytes);
    // The entry survives the read, unlike in the test above, where the objects were already in
    // memory and their classes could be compared at once.
    ASSERT_EQ(go->GetComponentCount(), 1);
    LogCapture capture;
    EXPECT_EQ(go->FindComponentByClass(kRecordingComponentClassID), nullptr);
    EXPECT_EQ(go->GetComponentAtIndex(0), nullptr);
    // A position of 0 means that the captured log begins with this message, with nothing logged
    // before it.
    EXPECT_EQ(
        capture.Take().find("The game object 'loaded' (" + std::to_string(go->GetInstanceID()) +
                            ") lists its component 0 as class RecordingComponent, but the object 920000 "
                            "is of class QuietComponent: the entry is dropped"),
        0u);
    DeleteObject(go);
    // The search loaded this component through the file, and it was never linked back to the game
    // object, so it has to be found by ID and deleted here.
    DeleteObject(Object::LookupInstanceID(920000));
}

TEST_F(GameObjectSerializeTest, RemappingPassesEveryLinkWithItsMetaFlags)
{
    struct Functor : GenerateIDFunctor
    {
        SInt32 GenerateInstanceID(SInt32 instanceID, UInt32 metaFlags) override
        {
            seen.emplace_back(instanceID, metaFlags);
            // Shifts each ID by a fixed amount, so the checks below can tell a remapped link from
            // an untouched one.
            return instanceID - 1000;
        }
        std::vector<std::pair<SInt32, UInt32>> seen;
    } functor;

    GameObject* go = NewGameObject("go");
    RecordingComponent* a = NewRecording("a");
    go->AddComponentInternal(a);
    PPtrRemapTransfer remap(kTransferSkipHierarchy);
    remap.SetGenerateIDFunctor(&functor);
    a->TransferRemapPPtr(remap);
    go->TransferRemapPPtr(remap);
    // Both links are visited although the transfer carries kTransferSkipHierarchy, the flag that
    // leaves the component's link out of a written stream.
    ASSERT_EQ(functor.seen.size(), 2u);
    // The order follows the two calls above: the component's link, which holds the game object's
    // ID, comes first, then the game object's list entry.
    EXPECT_EQ(functor.seen[0].first, go->GetInstanceID());
    EXPECT_EQ(functor.seen[1].first, a->GetInstanceID());
    for (const auto& [id, flags] : functor.seen)
        EXPECT_EQ(flags & kComponentLinkMetaFlags, kComponentLinkMetaFlags) << id;
    // The returned ID is written back into the link itself, here and in the component's reference.
    EXPECT_EQ(go->GetComponentContainer()[0].component.GetInstanceID(), a->GetInstanceID() - 1000);
    EXPECT_EQ(a->GetGameObjectInstanceID(), go->GetInstanceID() - 1000);

    // Put the links back before tearing down.
    a->SetGameObject(go);
    go->ClearLinksAfterCopy();
    DeleteObject(a);
    DeleteObject(go);
}

TEST_F(GameObjectSerializeTest, ConsistencyCheckDropsEntriesThatCannotBeUsed)
{
    UnloadableFile file;
    GameObject* other = NewGameObject("other");
    RecordingComponent* foreign = NewRecording("foreign");
    other->AddComponentInternal(foreign);
    RecordingComponent* own = NewRecording("own");

    GameObject* go = NewGameObject("loaded");
    // Of the four entries below, this is the one that can stay: it is loaded, has the listed class
    // and names this game object as its owner. 900000 is neither loaded nor listed by the file,
    // the foreign component belongs to another game object, and 900002 is listed but fails to
    // load.
    own->SetGameObject(go);
    const int missing = 900000;
    const int unloadable = 900002;
    file.listed = {unloadable};
    std::vector<UInt8> bytes = Stream()
                                   .GameObjectFields({{kRecordingComponentClassID, missing},
                                                      {kRecordingComponentClassID, foreign->GetInstanceID()},
                                                      {kQuietComponentClassID, unloadable},
                                                      {kRecordingComponentClassID, own->GetInstanceID()}},
                                                     0, "loaded", 0, 1)
                                   .bytes;
    ReadObjectFromMemory(*go, bytes);

    // Starts after the read, so the messages checked below come from CheckConsistency alone.
    LogCapture capture;
    go->CheckConsistency();
    const std::string log = capture.Take();
    EXPECT_NE(log.find("Component could not be loaded. Cleaning up!"), std::string::npos) << log;
    // Just the entry for 900002 is listed as a QuietComponent, so this message can be traced to
    // the load that failed.
    EXPECT_NE(log.find("Failed to load component (QuietComponent)! Removing it!"), std::string::npos) << log;
    EXPECT_NE(log.find("Failed to load component (RecordingComponent)! Removing it!"), std::string::npos)
        << log;
    ASSERT_EQ(go->GetComponentCount(), 1);
    EXPECT_EQ(go->GetComponentAtIndex(0), own);
    // The foreign component stays alive and with its owner.
    EXPECT_EQ(foreign->GetHideFlags(), 13);
    EXPECT_EQ(other->GetComponentAtIndex(0), foreign);
    // Each game object takes its own component with it, so neither component is deleted
    // separately.
    DeleteObject(go);
    DeleteObject(other);
}
} // namespace
