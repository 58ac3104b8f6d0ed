/*
 * Checks how a TypeTree is written to bytes, read back, refused when it breaks a limit, copied and
 * searched by path. Small builders make trees or hand-laid little-endian bytes, Parse runs
 * ReadTypeTree over them, and parameterized suites compare the outcome with their case tables. The
 * layout depends on the version, so the expected bytes are spelled out per version instead of
 * being taken from the writer.
 */
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Serialize/SerializeTestUtilities.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
TypeTree LayerNode()
{
    TypeTree node;
    node.m_Type = "UInt32";
    node.m_Name = "m_Layer";
    node.m_ByteSize = 4;
    node.m_Index = 3;
    node.m_Version = 1;
    node.m_MetaFlag = 0x4000;
    return node;
}

void AppendLE(std::vector<UInt8>& bytes, SInt32 value)
{
    // Lowest byte first whatever the host's byte order, so 0x4000 becomes 00 40 00 00.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<UInt8>(static_cast<UInt32>(value) >> (8 * i)));
}

std::vector<UInt8> Text(const char* text)
{
    std::string s(text);
    std::vector<UInt8> bytes(s.begin(), s.end());
    // Strings are stored with their terminator, which the std::string range leaves out.
    bytes.push_back(0);
    return bytes;
}

std::vector<UInt8> Concat(std::initializer_list<std::vector<UInt8>> parts)
{
    std::vector<UInt8> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

bool Parse(const std::vector<UInt8>& bytes, TypeTree& tree, int version, bool swap = false)
{
    const UInt8* cursor = bytes.data();
    return ReadTypeTree(tree, &cursor, bytes.data() + bytes.size(), version, swap);
}
} // namespace

struct StoredNodeCase
{
    int version;
    std::vector<UInt8> bytes;
};

class TypeTreeStoredNode : public testing::TestWithParam<StoredNodeCase>
{
};

// "UInt32" + "m_Layer" take 7 + 8 bytes; version 3 adds four words (31 bytes), version 2 six words (43),
// versions 4 to 6 five words (39).
TEST_P(TypeTreeStoredNode, MatchesTheLayoutOfItsVersionBothWays)
{
    const StoredNodeCase& param = GetParam();
    std::vector<UInt8> written;
    // Writing is compared with hand-made bytes and reading starts from those same bytes, so
    // matching mistakes in writer and reader can't cancel out.
    WriteTypeTree(LayerNode(), written, param.version, false);
    EXPECT_EQ(written, param.bytes);

    TypeTree read;
    ASSERT_TRUE(Parse(param.bytes, read, param.version));
    EXPECT_EQ(read.m_Type, "UInt32");
    EXPECT_EQ(read.m_Name, "m_Layer");
    EXPECT_EQ(read.m_ByteSize, 4);
    // Version 3 stores neither index nor meta flag, so the read must leave -1 and 0 there instead
    // of the 3 and 0x4000 that LayerNode set.
    if (param.version == 3)
    {
        EXPECT_EQ(read.m_Index, -1);
        EXPECT_EQ(read.m_MetaFlag, 0u);
    }
    else
    {
        EXPECT_EQ(read.m_Index, 3);
        EXPECT_EQ(read.m_MetaFlag, 0x4000u);
    }

    // The big-endian form is the same with every word reversed.
    std::vector<UInt8> big;
    WriteTypeTree(LayerNode(), big, param.version, true);
    TypeTree swapped;
    ASSERT_TRUE(Parse(big, swapped, param.version, true));
    EXPECT_TRUE(IsStoredTypeTreeEqual(swapped, read));
    // The byte size is the first word after 15 bytes of text. Big-endian 4 is 00 00 00 04, so its
    // last byte is at 18.
    EXPECT_EQ(big[15], 0);
    EXPECT_EQ(big[18], 4);
}

namespace
{
std::vector<UInt8> Words(std::initializer_list<SInt32> words)
{
    std::vector<UInt8> bytes;
    for (SInt32 word : words)
        AppendLE(bytes, word);
    return bytes;
}
} // namespace

// Version 3 is the version 4 layout without the index and meta flag words, and version 2 has an
// additional 0 between byte size and index. Test names come from the version, so each version may
// appear only once.
INSTANTIATE_TEST_SUITE_P(
    Versions, TypeTreeStoredNode,
    testing::Values(
        StoredNodeCase{2, Concat({Text("UInt32"), Text("m_Layer"), Words({4, 0, 3, 0, 1, 0x4000, 0})})},
        StoredNodeCase{3, Concat({Text("UInt32"), Text("m_Layer"), Words({4, 0, 1, 0})})},
        StoredNodeCase{4, Concat({Text("UInt32"), Text("m_Layer"), Words({4, 3, 0, 1, 0x4000, 0})})},
        StoredNodeCase{6, Concat({Text("UInt32"), Text("m_Layer"), Words({4, 3, 0, 1, 0x4000, 0})})}),
    [](const testing::TestParamInfo<StoredNodeCase>& info)
    { return "Version" + std::to_string(info.param.version); });

TEST(TypeTree, StoredNodeSizesPerVersion)
{
    // Each size is 15 bytes of text plus 4 per word for a node without children: 7 words make 43,
    // 4 make 31 and 6 make 39.
    for (auto [version, size] : {std::pair{2, 43}, {3, 31}, {4, 39}, {5, 39}, {6, 39}})
    {
        std::vector<UInt8> bytes;
        WriteTypeTree(LayerNode(), bytes, version, false);
        EXPECT_EQ(static_cast<int>(bytes.size()), size) << "version " << version;
    }
}

namespace
{
std::vector<UInt8> Chain(int depth)
{
    TypeTree root;
    TypeTree* node = &root;
    // Depth counts the root, so the loop starts at 1: Chain(50) adds 49 nodes, each the only child
    // of the one before.
    for (int i = 1; i < depth; ++i)
        node = &node->AddChild();
    std::vector<UInt8> bytes;
    WriteTypeTree(root, bytes, 6, false);
    return bytes;
}

std::vector<UInt8> WithChildCount(SInt32 count)
{
    TypeTree root;
    // A negative count adds no children, so the root is the last node written and its child count
    // ends the stream, where the patch below expects it.
    for (SInt32 i = 0; i < std::max(count, 0); ++i)
        root.AddChild();
    std::vector<UInt8> bytes;
    WriteTypeTree(root, bytes, 6, false);
    if (count < 0)
    {
        // Patch the root's child count (the last word of its fixed part).
        bytes[bytes.size() - 4] = 0xFF;
        bytes[bytes.size() - 3] = 0xFF;
        bytes[bytes.size() - 2] = 0xFF;
        bytes[bytes.size() - 1] = 0xFF;
    }
    return bytes;
}
} // namespace

struct TreeLimitCase
{
    const char* name;
    std::vector<UInt8> bytes;
    bool accepted;
};

class TypeTreeLimits : public testing::TestWithParam<TreeLimitCase>
{
};

TEST_P(TypeTreeLimits, AcceptOrRefuseWithTheHeaderMessage)
{
    TypeTree tree;
    // Has to exist before Parse runs so that a message logged during the read is caught.
    LogCapture log;
    bool ok = Parse(GetParam().bytes, tree, 6);
    bool logged = log.Contains("Fatal error while reading file. Header is invalid!");
    EXPECT_EQ(ok, GetParam().accepted);
    EXPECT_EQ(logged, !GetParam().accepted);
}

// The limits are inclusive: 50 levels and 5000 children pass, one more fails. The other refusals
// are a count of -1, no bytes at all, a string without its 0, two words where version 6 has six,
// and a root that announces 3 children with no bytes after it.
INSTANTIATE_TEST_SUITE_P(
    Trees, TypeTreeLimits,
    testing::Values(TreeLimitCase{"Depth50", Chain(50), true}, TreeLimitCase{"Depth51", Chain(51), false},
                    TreeLimitCase{"Children5000", WithChildCount(5000), true},
                    TreeLimitCase{"Children5001", WithChildCount(5001), false},
                    TreeLimitCase{"NegativeChildren", WithChildCount(-1), false},
                    TreeLimitCase{"Empty", {}, false},
                    TreeLimitCase{"UnterminatedType", Bytes({'U', 'I', 'n', 't'}), false},
                    TreeLimitCase{"TruncatedWords", Concat({Text("UInt32"), Text("m_Layer"), Words({4, 3})}),
                                  false},
                    TreeLimitCase{"ChildrenPastTheEnd",
                                  Concat({Text("a"), Text("b"), Words({4, 0, 0, 1, 0, 3})}), false}),
    [](const testing::TestParamInfo<TreeLimitCase>& info) { return info.param.name; });

TEST(TypeTree, ARefusedTreeLeavesNothingBehindForTheNextRead)
{
    TypeTree tree;
    LogCapture log;
    EXPECT_FALSE(Parse(Chain(51), tree, 6));
    // A 50-level chain uses the whole allowance, so a depth count left raised by the refused
    // 51-level read would make this one fail.
    TypeTree next;
    EXPECT_TRUE(Parse(Chain(50), next, 6));
}

TEST(TypeTree, CopiesRelinkFathersAndAssignmentKeepsInMemoryFields)
{
    TypeTree root;
    root.m_Name = "Base";
    TypeTree& child = root.AddChild();
    child.m_Name = "x";
    child.AddChild().m_Name = "y";

    TypeTree copy(root);
    // Children are held by value and point back at their father, so a copy must aim these pointers
    // into itself; otherwise they would still refer to root's nodes.
    EXPECT_EQ(copy.m_Children.front().m_Father, &copy);
    EXPECT_EQ(copy.m_Children.front().m_Children.front().m_Father, &copy.m_Children.front());

    TypeTree assigned;
    // Set beforehand because assignment must keep the target's own byte offset while it replaces
    // the children.
    assigned.m_ByteOffset = 12;
    assigned = root;
    EXPECT_EQ(assigned.m_ByteOffset, 12);
    EXPECT_EQ(assigned.m_Children.front().m_Father, &assigned);
    EXPECT_TRUE(IsStoredTypeTreeEqual(assigned, root));
}

namespace
{
TypeTree TransformLikeTree()
{
    TypeTree root;
    root.m_Name = "Base";
    TypeTree& position = root.AddChild();
    position.m_Name = "m_LocalPosition";
    for (const char* name : {"x", "y", "z"})
        position.AddChild().m_Name = name;
    root.AddChild().m_Name = "m_LocalPosition"; // a second child of the same name is never found
    root.AddChild().m_Name = "";
    return root;
}
} // namespace

struct PathCase
{
    const char* path;
    const char* foundName; // null: not found
    const char* fatherName;
};

class TypeTreePath : public testing::TestWithParam<PathCase>
{
};

TEST_P(TypeTreePath, FindsTheFirstChildWithExactlyEachName)
{
    TypeTree root = TransformLikeTree();
    const TypeTree* found = FindTypeTreeNodeByPath(root, GetParam().path);
    if (GetParam().foundName == nullptr)
    {
        EXPECT_EQ(found, nullptr);
        return;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->m_Name, GetParam().foundName);
    ASSERT_NE(found->m_Father, nullptr);
    EXPECT_EQ(found->m_Father->m_Name, GetParam().fatherName);
    // Both children of that name would pass the checks above, so only the address shows that the
    // first one was returned.
    if (std::string(GetParam().path) == "m_LocalPosition")
    {
        EXPECT_EQ(found, &root.m_Children.front());
    }
}

// An empty path is one empty name and finds the unnamed child. In ".x" that child matches first
// but has no x, and a doubled or trailing dot asks m_LocalPosition for an unnamed child it lacks.
// Matching is case-sensitive, and the root's own name is not part of a path.
INSTANTIATE_TEST_SUITE_P(Paths, TypeTreePath,
                         testing::Values(PathCase{"m_LocalPosition", "m_LocalPosition", "Base"},
                                         PathCase{"m_LocalPosition.x", "x", "m_LocalPosition"},
                                         PathCase{"m_LocalPosition.w", nullptr, nullptr},
                                         PathCase{"m_localposition.x", nullptr, nullptr},
                                         PathCase{"", "", "Base"}, PathCase{".x", nullptr, nullptr},
                                         PathCase{"m_LocalPosition..x", nullptr, nullptr},
                                         PathCase{"m_LocalPosition.", nullptr, nullptr},
                                         PathCase{"Base", nullptr, nullptr}));
