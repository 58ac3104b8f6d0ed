/*
 * Generates type trees from small sample values and checks that their types, sizes, flags, offsets
 * and indices describe those values. Each sample type lists its fields once in a Transfer
 * template, which serves both the tree generator and the binary writers, so tree and bytes follow
 * the same field order. The last test joins the two by walking a generated tree over written bytes
 * to change their byte order and back.
 */
#include "Runtime/Serialize/SwapStreamByTypeTree.h"
#include "Runtime/Serialize/TransferFunctions/SwappedBinaryWrite.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeTransfer.h"
#include "Tests/Serialize/SerializeTestUtilities.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <map>

namespace
{
struct IntAndBool
{
    SInt32 number = 0;
    bool flag = false;
    static const char* GetTypeString() { return "IntAndBool"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(number, "number");
        transfer.Transfer(flag, "flag");
        // Padding follows flag in the stream, and the generated tree shows this as 0x4000 on flag,
        // the field transferred last.
        transfer.Align();
    }
};

struct Vec3
{
    float x = 0, y = 0, z = 0;
    static const char* GetTypeString() { return "Vector3f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};

struct Ref
{
    SInt32 id = 0;
    static const char* GetTypeString() { return "PPtr<Texture>"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // One SInt32 in memory becomes two children in the tree, m_FileID and m_PathID, 8 bytes
        // together.
        transfer.TransferPPtrInstanceID(id);
    }
};

struct Mixed
{
    Vec3 position;
    std::string name;
    std::vector<Vec3> points;
    std::map<SInt32, std::string> labels;
    Ref texture;
    std::vector<UInt8> blob;
    UInt16 tag = 0;
    static const char* GetTypeString() { return "Mixed"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(position, "m_Position");
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(points, "m_Points");
        transfer.Transfer(labels, "m_Labels");
        transfer.Transfer(texture, "m_Texture");
        UInt32 size = static_cast<UInt32>(blob.size());
        SInt32 at = 0;
        transfer.TransferTypelessData(size, at, "m_Blob");
        // A discarded if constexpr branch is not instantiated, so transfer functions that do not
        // write need no WriteTypelessDataAt.
        if constexpr (TransferFunction::IsWriting())
            transfer.WriteTypelessDataAt(at, 0, size, blob.data());
        transfer.Transfer(tag, "m_Tag", 1);
    }
};

const TypeTree& Child(const TypeTree& node, const char* path)
{
    const TypeTree* found = FindTypeTreeNodeByPath(node, path);
    EXPECT_NE(found, nullptr) << path;
    // Returned for a missing node so that the test goes on to report failures instead of
    // dereferencing null.
    static TypeTree none;
    return found != nullptr ? *found : none;
}
} // namespace

TEST(TypeTreeTransfer, AlignedBoolIsRecordedOnTheFieldBeforeThePadding)
{
    IntAndBool value;
    TypeTree tree;
    GenerateTypeTreeOfValue(value, tree);
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "IntAndBool");
    // 4 bytes for number plus 1 for flag; the alignment padding is not counted.
    EXPECT_EQ(tree.m_ByteSize, 5);
    EXPECT_EQ(tree.m_Index, 0);
    EXPECT_EQ(tree.m_ByteOffset, 0);
    EXPECT_TRUE(tree.m_MetaFlag & kMetaChildAligns);
    ASSERT_EQ(tree.m_Children.size(), 2u);
    const TypeTree& number = tree.m_Children.front();
    const TypeTree& flag = tree.m_Children.back();
    EXPECT_EQ(number.m_ByteSize, 4);
    EXPECT_EQ(number.m_Index, 1);
    EXPECT_EQ(number.m_MetaFlag, 0u);
    EXPECT_EQ(flag.m_ByteSize, 1);
    EXPECT_EQ(flag.m_Index, 2);
    EXPECT_EQ(flag.m_MetaFlag, 0x4000u);
    EXPECT_EQ(flag.m_ByteOffset, static_cast<SInt32>(offsetof(IntAndBool, flag)));
}

TEST(TypeTreeTransfer, ContainersStringsReferencesAndBlobsHaveTheirStoredShapes)
{
    Mixed value;
    TypeTree tree;
    GenerateTypeTreeOfValue(value, tree);

    EXPECT_EQ(tree.m_Version, 2);
    // -1 marks a size that depends on the value; the string and the blob inside make the whole
    // tree variable too.
    EXPECT_EQ(tree.m_ByteSize, -1);
    EXPECT_EQ(Child(tree, "m_Position").m_Type, "Vector3f");
    EXPECT_EQ(Child(tree, "m_Position").m_ByteSize, 12);
    // Measured from the start of Mixed, not of its Vec3: nested fields keep offsets relative to
    // the root value.
    EXPECT_EQ(
        Child(tree, "m_Position.y").m_ByteOffset,
        static_cast<SInt32>(reinterpret_cast<UInt8*>(&value.position.y) - reinterpret_cast<UInt8*>(&value)));

    const TypeTree& name = Child(tree, "m_Name");
    EXPECT_EQ(name.m_Type, "string");
    EXPECT_EQ(name.m_ByteSize, -1);
    EXPECT_EQ(name.m_MetaFlag, 0x8000u);
    const TypeTree& nameArray = Child(tree, "m_Name.Array");
    EXPECT_EQ(nameArray.m_Type, "Array");
    EXPECT_EQ(nameArray.m_IsArray, 1);
    EXPECT_EQ(nameArray.m_MetaFlag, 0x4000u);
    EXPECT_EQ(Child(tree, "m_Name.Array.size").m_Type, "SInt32");
    EXPECT_EQ(Child(tree, "m_Name.Array.data").m_Type, "char");

    EXPECT_EQ(Child(tree, "m_Points").m_Type, "vector");
    EXPECT_EQ(Child(tree, "m_Points.Array.data").m_Type, "Vector3f");
    EXPECT_EQ(Child(tree, "m_Points.Array.data").m_ByteSize, 12);
    // This node describes every element of the vector, so it has no single place in the object:
    // offset -1 and no pointer.
    EXPECT_EQ(Child(tree, "m_Points.Array.data.x").m_ByteOffset, -1);
    EXPECT_EQ(Child(tree, "m_Points.Array.data.x").m_DirectPtr, nullptr);
    EXPECT_EQ(Child(tree, "m_Labels").m_Type, "map");
    EXPECT_EQ(Child(tree, "m_Labels.Array.data").m_Type, "pair");
    EXPECT_EQ(Child(tree, "m_Labels.Array.data.first").m_Type, "SInt32");
    EXPECT_EQ(Child(tree, "m_Labels.Array.data.second").m_Type, "string");

    EXPECT_EQ(Child(tree, "m_Texture").m_Type, "PPtr<Texture>");
    EXPECT_EQ(Child(tree, "m_Texture").m_ByteSize, 8);
    EXPECT_EQ(Child(tree, "m_Texture.m_FileID").m_MetaFlag, 1u);
    EXPECT_EQ(Child(tree, "m_Texture.m_PathID").m_Type, "SInt32");

    const TypeTree& blob = Child(tree, "m_Blob");
    EXPECT_EQ(blob.m_Type, "TypelessData");
    EXPECT_EQ(blob.m_IsArray, 1);
    EXPECT_EQ(blob.m_ByteSize, -1);
    EXPECT_EQ(blob.m_MetaFlag, 0x4000u);
    EXPECT_EQ(Child(tree, "m_Blob.data").m_Type, "UInt8");
    EXPECT_EQ(Child(tree, "m_Tag").m_MetaFlag, 1u);

    // Indices run depth first from the root.
    SInt32 expected = 0;
    // A std::function lets the lambda call itself. The shared counter rises before the children
    // are visited, so a father is numbered ahead of its children: 0 for the root, 1 for
    // m_Position, 2 for its x.
    std::function<void(const TypeTree&)> check = [&](const TypeTree& node)
    {
        EXPECT_EQ(node.m_Index, expected++) << node.m_Name;
        for (const TypeTree& child : node.m_Children)
            check(child);
    };
    check(tree);
}

TEST(TypeTreeTransfer, GeneratedTreeDescribesTheBytesBinaryWriteProduces)
{
    Mixed value;
    value.position = {1, 2, 3};
    // Odd lengths (5 and 3 characters, 3 blob bytes) leave alignment padding for the walk to skip,
    // and the two bytes of 0x1234 differ, so a missed swap would show.
    value.name = "abcde";
    value.points = {{1, 2, 3}, {4, 5, 6}};
    value.labels = {{1, "one"}, {22, "twenty-two"}};
    value.texture.id = 8;
    value.blob = {1, 2, 3};
    value.tag = 0x1234;
    TypeTree tree;
    GenerateTypeTreeOfValue(value, tree);

    std::vector<UInt8> little = WriteToBytes<BinaryWrite>(value);
    std::vector<UInt8> big = WriteToBytes<SwappedBinaryWrite>(value);
    // Walking the tree over the little-endian stream covers it exactly and swaps it into the big-endian one.
    std::vector<UInt8> swapped = little;
    // Element counts in the stream steer the walk and are swapped as well, so the flag must match
    // the input's order: true for the little-endian bytes here, false for the way back from
    // big-endian.
    EXPECT_EQ(SwapStreamByTypeTree(tree, swapped, true), static_cast<SInt64>(little.size()));
    EXPECT_EQ(swapped, big);
    EXPECT_EQ(SwapStreamByTypeTree(tree, swapped, false), static_cast<SInt64>(little.size()));
    EXPECT_EQ(swapped, little);

    // The cut takes the 2-byte tag and one byte before it, so the walk runs out of data and
    // returns -1 instead of a length.
    std::vector<UInt8> truncated(little.begin(), little.end() - 3);
    EXPECT_EQ(SwapStreamByTypeTree(tree, truncated, true), -1);
}
