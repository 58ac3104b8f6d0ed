/*
 * Checks that a property name is stored as its text and gets its id back on reading, because ids
 * depend on the order of interning in each run.
 */
#include "Runtime/Serialize/TransferFunctions/TypeTreeTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Tests/Serialize/SerializeTestUtilities.h"

#include <gtest/gtest.h>

TEST(FastPropertyName, FilesHoldTheNameAndReadingInternsIt)
{
    FastPropertyName written("_TransferTex");
    std::vector<UInt8> bytes = WriteToBytes<BinaryWrite>(written);
    // A length-prefixed string, no ID.
    ASSERT_GE(bytes.size(), 4u + 12u);
    // Four bytes of length come first, then the 12 characters of the name at offsets 4 to 15.
    EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + 16), "_TransferTex");

    FastPropertyName read;
    ReadFromBytes<BinaryRead>(bytes, read);
    EXPECT_EQ(read.index, written.index);

    FastPropertyName fresh;
    TypeTree tree;
    GenerateTypeTreeOfValue(fresh, tree);
    EXPECT_EQ(tree.m_Type, "FastPropertyName");
    ASSERT_EQ(tree.m_Children.size(), 1u);
    EXPECT_EQ(tree.m_Children.front().m_Name, "name");
    EXPECT_EQ(tree.m_Children.front().m_Type, "string");
    // Describing the type interns nothing.
    EXPECT_EQ(fresh.index, -1);
}
