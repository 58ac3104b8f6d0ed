/*
 * Pins down the binary form of a named object and the type tree that describes it. An object is
 * written through a cache over a byte vector and compared with a literal byte sequence, then the
 * same literal bytes are read into a fresh object, so writer and reader are each held to the
 * table.
 */
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/BaseClasses/TestClasses.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
std::vector<UInt8> WriteObject(Object& object, int startOffset)
{
    // Bytes before the start offset are filled with 0xEE and cut off again at the end, so the
    // result holds just what the object wrote.
    std::vector<UInt8> bytes(static_cast<std::size_t>(startOffset), 0xEE);
    MemoryCacher cache(bytes, startOffset);
    BinaryWrite writer(0);
    writer.GetCache().InitWrite(cache, startOffset);
    object.TransferBinaryWrite(writer);
    // The cache is closed before the vector is used again, because the writer works on that same
    // vector until then.
    writer.GetCache().End();
    bytes.erase(bytes.begin(), bytes.begin() + startOffset);
    return bytes;
}

struct NameCase
{
    const char* name;
    std::vector<UInt8> bytes;
};

class NamedObjectStream : public testing::TestWithParam<NameCase>
{
protected:
    void SetUp() override { EnsureClassesInitialized(); }
};

TEST_P(NamedObjectStream, NameIsLengthBytesAndPaddingToFour)
{
    std::unique_ptr<Object> object(Object::Produce(kTestNamedClassID));
    object->SetName(GetParam().name);
    EXPECT_EQ(WriteObject(*object, 0), GetParam().bytes);

    std::vector<UInt8> bytes = GetParam().bytes;
    MemoryCacher cache(bytes, static_cast<int>(bytes.size()));
    BinaryRead reader(0);
    reader.GetCache().InitRead(cache, 0, static_cast<int>(bytes.size()));
    std::unique_ptr<Object> copy(Object::Produce(kTestNamedClassID));
    copy->TransferBinaryRead(reader);
    // The end position must equal the full size, so the reader has to consume the padding as well
    // as the characters.
    EXPECT_EQ(reader.GetCache().End(), static_cast<int>(bytes.size()));
    EXPECT_EQ(copy->GetName(), GetParam().name);
}

// The length is stored in four bytes, lowest first, and does not count the padding. "Rocks" takes
// 4 + 5 = 9 bytes and is padded with three zeros to 12, "Rock" ends on a multiple of four and
// needs none, and an empty name is the length alone.
INSTANTIATE_TEST_SUITE_P(Cases, NamedObjectStream,
                         testing::Values(NameCase{"", {0, 0, 0, 0}},
                                         NameCase{"Rock", {4, 0, 0, 0, 'R', 'o', 'c', 'k'}},
                                         NameCase{"Rocks", {5, 0, 0, 0, 'R', 'o', 'c', 'k', 's', 0, 0, 0}}));

TEST(NamedObject, TypeTreeIsRootedAtItsClassName)
{
    EnsureClassesInitialized();
    std::unique_ptr<Object> object(Object::Produce(kTestNamedClassID));
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, object.get(), static_cast<int>(sizeof(TestNamedObject)));
    object->TransferTypeTree(transfer);
    EXPECT_EQ(tree.m_Name, "Base");
    // The root carries the type name NamedObject, although the C++ class of the produced object is
    // TestNamedObject.
    EXPECT_EQ(tree.m_Type, "NamedObject");
    ASSERT_EQ(tree.m_Children.size(), 1u);
    const TypeTree& name = tree.m_Children.front();
    EXPECT_EQ(name.m_Name, "m_Name");
    EXPECT_EQ(name.m_Type, "string");
    EXPECT_EQ(name.m_MetaFlag & 1u, 1u);
}
} // namespace
