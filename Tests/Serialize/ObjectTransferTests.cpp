/*
 * Runs the transfer of test objects through different visitors: one that builds a type tree with
 * byte offsets, memory streams, and a reference remapper. The first test applies offsets from one
 * object's tree to another object, the next two write objects to bytes and check the bytes or a
 * copy read from them, and the last lets a recording functor replace the instance IDs the remapper
 * meets. The fixture ensures the test classes exist before each test.
 */
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Serialize/SerializeTestClasses.h"
#include "Tests/Serialize/SerializeTestUtilities.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
class ObjectTransferTest : public testing::Test
{
protected:
    void SetUp() override { EnsureSerializeTestClasses(); }
};

long FieldOffset(const void* object, const void* field)
{
    return static_cast<const UInt8*>(field) - static_cast<const UInt8*>(object);
}
} // namespace

TEST_F(ObjectTransferTest, GeneratedTreeOfAnObjectLocatesItsFieldsInAnyObjectOfTheClass)
{
    SerializeTestAsset asset(0);
    TypeTree tree;
    GenerateTypeTree(asset, tree, kTransferSkipHierarchy);
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "SerializeTestAsset");
    EXPECT_EQ(tree.m_ByteOffset, 0);

    const TypeTree* weight = FindTypeTreeNodeByPath(tree, "m_Weight");
    ASSERT_NE(weight, nullptr);
    EXPECT_EQ(weight->m_Type, "double");
    EXPECT_EQ(weight->m_ByteOffset, FieldOffset(&asset, &asset.m_Weight));
    // m_DirectPtr points into the very object the tree was made from, while m_ByteOffset is
    // relative and works for another object of the class, as done below.
    EXPECT_EQ(weight->m_DirectPtr, &asset.m_Weight);

    SerializeTestAsset other(0);
    other.m_Weight = 4.5;
    double* found = reinterpret_cast<double*>(reinterpret_cast<UInt8*>(&other) + weight->m_ByteOffset);
    EXPECT_EQ(*found, 4.5);

    const TypeTree* enabled = FindTypeTreeNodeByPath(tree, "m_Enabled");
    ASSERT_NE(enabled, nullptr);
    EXPECT_EQ(enabled->m_MetaFlag & kMetaAlignAfter, kMetaAlignAfter);
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_Other.m_PathID")->m_Type, "SInt32");
}

TEST_F(ObjectTransferTest, NamedObjectsStreamTheirNamePadded)
{
    SerializeTestAsset asset(0);
    std::vector<UInt8> bytes;
    WriteObjectToMemory(asset, bytes);
    // Empty name: length 0 and no padding, then the asset's own fields.
    EXPECT_EQ(std::vector<UInt8>(bytes.begin(), bytes.begin() + 4), Bytes({0, 0, 0, 0}));
    asset.SetName("abcde");
    // The vector is reused and filled anew from byte 0: four bytes of length, five characters and
    // three of padding make 12.
    WriteObjectToMemory(asset, bytes);
    EXPECT_EQ(std::vector<UInt8>(bytes.begin(), bytes.begin() + 12),
              Bytes({5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 0, 0, 0}));
}

TEST_F(ObjectTransferTest, MemoryStreamsCopyEveryFieldBetweenObjects)
{
    SerializeTestAsset source(0);
    source.SetName("source");
    source.m_Curve = {1, 2};
    source.m_Table = {{"k", 3}};
    source.m_Enabled = true;
    source.m_Blob = {4, 5, 6};
    source.m_Other = PPtr<SerializeTestAsset>::FromInstanceID(-40);
    std::vector<UInt8> bytes;
    LogCapture log;
    WriteObjectToMemory(source, bytes);
    SerializeTestAsset copy(0);
    ReadObjectFromMemory(copy, bytes);
    // Neither the write nor the read may log anything.
    EXPECT_EQ(log.Take(), "");
    EXPECT_EQ(copy.GetName(), "source");
    EXPECT_EQ(copy.m_Curve, source.m_Curve);
    EXPECT_EQ(copy.m_Table, source.m_Table);
    EXPECT_TRUE(copy.m_Enabled);
    EXPECT_EQ(copy.m_Blob, source.m_Blob);
    // Without the file flag references are raw instance IDs.
    EXPECT_EQ(copy.m_Other.GetInstanceID(), -40);
}

namespace
{
// Records the arguments of each call in order and answers with a shifted ID, so a reference that
// was written back is recognizable: -12 becomes 988.
struct RecordingFunctor : GenerateIDFunctor
{
    SInt32 GenerateInstanceID(SInt32 instanceID, UInt32 metaFlags) override
    {
        seen.push_back({instanceID, metaFlags});
        return instanceID + 1000;
    }
    std::vector<std::pair<SInt32, UInt32>> seen;
};
} // namespace

TEST_F(ObjectTransferTest, RemapVisitorHandsEveryReferenceToItsFunctor)
{
    SerializeTestGameObject gameObject(0);
    gameObject.m_Component.push_back({2, PPtr<EditorExtension>::FromInstanceID(-10)});
    gameObject.m_Component.push_back({4, PPtr<EditorExtension>::FromInstanceID(-12)});
    gameObject.m_Layer = 7;
    RecordingFunctor functor;
    PPtrRemapTransfer transfer(0);
    transfer.SetGenerateIDFunctor(&functor);
    // Visits the component references and stores the functor's answers in place; the integers
    // beside them and m_Layer are not handed over.
    gameObject.TransferRemapPPtr(transfer);
    ASSERT_EQ(functor.seen.size(), 2u);
    EXPECT_EQ(functor.seen[0], (std::pair<SInt32, UInt32>{-10, 0x10061}));
    EXPECT_EQ(functor.seen[1], (std::pair<SInt32, UInt32>{-12, 0x10061}));
    EXPECT_EQ(gameObject.m_Component[1].second.GetInstanceID(), 988);
    EXPECT_EQ(gameObject.m_Layer, 7u);
    EXPECT_EQ(transfer.GetCurrentMetaFlags(), 0u);

    // 0x10061 already contains 0x40, so getting it back whole shows that a pop restores the
    // earlier value instead of clearing the popped bits.
    transfer.PushMetaFlag(0x10061);
    transfer.PushMetaFlag(0x40);
    transfer.PopMetaFlag();
    EXPECT_EQ(transfer.GetCurrentMetaFlags(), 0x10061u);
}
