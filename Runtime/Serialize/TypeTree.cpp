/*
 * Keeps trees of field descriptions consistent in memory and converts them to and from their
 * stored form. A node owns its children by value and each child points back at its father, so
 * copying, assigning and adding all repair those pointers. Reading and writing walk the tree depth
 * first, a node's own fields before its children, and must agree field by field for every file
 * version. Path lookup, comparison and dumping work on the finished tree and change nothing.
 */
#include "Runtime/Serialize/TypeTree.h"

#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

// The copy takes over even the father, byte offset and direct pointer of the source, unlike
// assignment. It is not added to that father's list, so m_Father then names a node that does not
// own this one.
TypeTree::TypeTree(const TypeTree& other)
    : m_Children(other.m_Children), m_Father(other.m_Father), m_Type(other.m_Type), m_Name(other.m_Name),
      m_ByteSize(other.m_ByteSize), m_Index(other.m_Index), m_IsArray(other.m_IsArray),
      m_Version(other.m_Version), m_MetaFlag(other.m_MetaFlag), m_ByteOffset(other.m_ByteOffset),
      m_DirectPtr(other.m_DirectPtr)
{
    RelinkChildren();
}

TypeTree& TypeTree::operator=(const TypeTree& other)
{
    if (this == &other)
        return *this;
    // Assignment keeps this node's father, byte offset and direct pointer.
    TypeTreeList children(other.m_Children);
    // After the swap the old children live in the local list until the function returns. This
    // makes it possible to assign a node from one of its own descendants: other is still alive
    // while the lines below read it.
    m_Children.swap(children);
    m_Type = other.m_Type;
    m_Name = other.m_Name;
    m_ByteSize = other.m_ByteSize;
    m_MetaFlag = other.m_MetaFlag;
    m_Index = other.m_Index;
    m_IsArray = other.m_IsArray;
    m_Version = other.m_Version;
    RelinkChildren();
    return *this;
}

void TypeTree::RelinkChildren()
{
    // One level is enough: copying the list ran the copy constructor of each child, which already
    // linked the grandchildren to their new fathers. Only the direct children still point at the
    // node they were copied from.
    for (TypeTree& child : m_Children)
        child.m_Father = this;
}

TypeTree& TypeTree::AddChild()
{
    // A std::list never moves its elements, so the returned reference and the father pointers of
    // deeper nodes stay valid while more siblings are added.
    m_Children.emplace_back();
    m_Children.back().m_Father = this;
    return m_Children.back();
}

namespace
{
constexpr int kMaxTypeTreeDepth = 50;
constexpr int kMaxTypeTreeChildren = 5000;

class StoredTreeParser
{
public:
    StoredTreeParser(const UInt8* cursor, const UInt8* end, int version, bool swap)
        : m_Cursor(cursor), m_End(end), m_Version(version), m_Swap(swap)
    {
    }

    // Reads a node's two strings and integers, then its children by recursion. Version 2 has one
    // extra integer, which is dropped; version 3 has neither index nor meta flags, so those
    // members keep the values the node came with. The integers of one node thus take 28 bytes in
    // version 2, 16 in version 3 and 24 otherwise.
    bool ReadNode(TypeTree& node, int depth)
    {
        if (!ReadString(node.m_Type) || !ReadString(node.m_Name))
            return false;
        SInt32 unused = 0, childCount = 0;
        SInt32 metaFlag = 0;
        if (!ReadInt(node.m_ByteSize))
            return false;
        if (m_Version == 2 && !ReadInt(unused))
            return false;
        if (m_Version != 3 && !ReadInt(node.m_Index))
            return false;
        if (!ReadInt(node.m_IsArray) || !ReadInt(node.m_Version))
            return false;
        if (m_Version != 3)
        {
            if (!ReadInt(metaFlag))
                return false;
            node.m_MetaFlag = static_cast<UInt32>(metaFlag);
        }
        if (!ReadInt(childCount))
            return false;
        // The root is read at depth 1, so depth 50 passes and 51 fails. Testing before the loop
        // keeps a corrupt count from adding children and bounds the recursion.
        if (depth > kMaxTypeTreeDepth || childCount < 0 || childCount > kMaxTypeTreeChildren)
            return false;
        for (SInt32 i = 0; i < childCount; ++i)
        {
            // The child joins the tree before it is read, so a failure leaves a partly filled tree
            // that the caller must not use.
            TypeTree& child = node.AddChild();
            if (!ReadNode(child, depth + 1))
                return false;
        }
        return true;
    }

    const UInt8* GetCursor() const { return m_Cursor; }

private:
    bool ReadString(std::string& out)
    {
        if (m_Cursor == nullptr || m_Cursor >= m_End)
            return false;
        // The search stops at the end of the range, so a string without its 0 byte fails instead
        // of running on.
        const void* terminator = std::memchr(m_Cursor, 0, static_cast<size_t>(m_End - m_Cursor));
        if (terminator == nullptr)
            return false;
        const UInt8* stop = static_cast<const UInt8*>(terminator);
        out.assign(reinterpret_cast<const char*>(m_Cursor), static_cast<size_t>(stop - m_Cursor));
        m_Cursor = stop + 1;
        return true;
    }

    bool ReadInt(SInt32& out)
    {
        if (m_End - m_Cursor < 4)
            return false;
        UInt32 value;
        // Strings of any length precede the integers, so the cursor may be unaligned; memcpy reads
        // from any address.
        std::memcpy(&value, m_Cursor, 4);
        if (m_Swap)
            value = __builtin_bswap32(value);
        out = static_cast<SInt32>(value);
        m_Cursor += 4;
        return true;
    }

    const UInt8* m_Cursor;
    const UInt8* m_End;
    int m_Version;
    bool m_Swap;
};

void AppendInt(std::vector<UInt8>& buffer, SInt32 value, bool swap)
{
    UInt32 bits = static_cast<UInt32>(value);
    if (swap)
        bits = __builtin_bswap32(bits);
    const UInt8* bytes = reinterpret_cast<const UInt8*>(&bits);
    buffer.insert(buffer.end(), bytes, bytes + 4);
}

void AppendString(std::vector<UInt8>& buffer, const std::string& text)
{
    buffer.insert(buffer.end(), text.begin(), text.end());
    buffer.push_back(0);
}
} // namespace

bool ReadTypeTree(TypeTree& node, const UInt8** cursor, const UInt8* end, int version, bool swap)
{
    StoredTreeParser parser(*cursor, end, version, swap);
    // The caller's cursor moves only on success; after a failure it still marks the start of the
    // tree.
    if (*cursor > end || !parser.ReadNode(node, 1))
    {
        ErrorString("Fatal error while reading file. Header is invalid!");
        return false;
    }
    *cursor = parser.GetCursor();
    return true;
}

// Mirrors StoredTreeParser::ReadNode: the order of the fields and the version tests must change in
// both together. The extra integer of version 2 is written as 0.
void WriteTypeTree(const TypeTree& node, std::vector<UInt8>& buffer, int version, bool swap)
{
    AppendString(buffer, node.m_Type);
    AppendString(buffer, node.m_Name);
    AppendInt(buffer, node.m_ByteSize, swap);
    if (version == 2)
        AppendInt(buffer, 0, swap);
    if (version != 3)
        AppendInt(buffer, node.m_Index, swap);
    AppendInt(buffer, node.m_IsArray, swap);
    AppendInt(buffer, node.m_Version, swap);
    if (version != 3)
        AppendInt(buffer, static_cast<SInt32>(node.m_MetaFlag), swap);
    AppendInt(buffer, static_cast<SInt32>(node.m_Children.size()), swap);
    for (const TypeTree& child : node.m_Children)
        WriteTypeTree(child, buffer, version, swap);
}

TypeTree* FindTypeTreeNodeByPath(TypeTree& root, const char* path)
{
    return const_cast<TypeTree*>(FindTypeTreeNodeByPath(static_cast<const TypeTree&>(root), path));
}

const TypeTree* FindTypeTreeNodeByPath(const TypeTree& root, const char* path)
{
    if (path == nullptr)
        return nullptr;
    const TypeTree* current = &root;
    const char* segment = path;
    for (;;)
    {
        const char* stop = segment;
        while (*stop != '\0' && *stop != '.')
            ++stop;
        // For "a.b" the first round compares 1 character, 'a', and the second 'b'. An empty path
        // or a doubled dot gives a segment of length 0, which matches only a child with an empty
        // name.
        size_t length = static_cast<size_t>(stop - segment);
        const TypeTree* match = nullptr;
        for (const TypeTree& child : current->m_Children)
        {
            if (child.m_Name.size() == length && std::memcmp(child.m_Name.data(), segment, length) == 0)
            {
                // The first child of that name wins and the search never goes back: if it lacks
                // the rest of the path, the answer is null even when a later sibling of the same
                // name has it.
                match = &child;
                break;
            }
        }
        if (match == nullptr)
            return nullptr;
        if (*stop == '\0')
            return match;
        current = match;
        segment = stop + 1;
    }
}

bool IsStoredTypeTreeEqual(const TypeTree& a, const TypeTree& b)
{
    if (a.m_Type != b.m_Type || a.m_Name != b.m_Name || a.m_ByteSize != b.m_ByteSize ||
        a.m_IsArray != b.m_IsArray || a.m_Version != b.m_Version || a.m_MetaFlag != b.m_MetaFlag ||
        a.m_Children.size() != b.m_Children.size())
        return false;
    // The child counts were found equal above, so both iterators reach their ends together. Order
    // matters: the same children in another order make the trees differ.
    auto ia = a.m_Children.begin();
    for (auto ib = b.m_Children.begin(); ib != b.m_Children.end(); ++ia, ++ib)
    {
        if (!IsStoredTypeTreeEqual(*ia, *ib))
            return false;
    }
    return true;
}

namespace
{
void DumpNode(const TypeTree& node, int depth, std::string& out)
{
    // Two spaces per level: the root starts at the margin and its grandchildren at column 4.
    out += std::string(static_cast<size_t>(depth) * 2, ' ');
    out += Format("%s %s size %d index %d array %d version %d meta 0x%x\n", node.m_Type.c_str(),
                  node.m_Name.c_str(), node.m_ByteSize, node.m_Index, node.m_IsArray, node.m_Version,
                  node.m_MetaFlag);
    for (const TypeTree& child : node.m_Children)
        DumpNode(child, depth + 1, out);
}
} // namespace

std::string DumpTypeTree(const TypeTree& node)
{
    std::string out;
    DumpNode(node, 0, out);
    return out;
}
