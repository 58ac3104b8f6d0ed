/*
 * Builds the tree from nested begin and end calls: BeginTransfer steps down into a new node, and
 * EndTransfer adds that node's size to its father and steps back up. The calls must pair up, since
 * m_Current is the only record of the open node. A size of -1 means the length varies, and it
 * spreads to every enclosing node.
 */
#include "Runtime/Serialize/TransferFunctions/TypeTreeTransfer.h"

TypeTreeTransfer::TypeTreeTransfer(TypeTree& tree, UInt32 flags, const void* objectStart, int objectSize)
    : m_Tree(tree), m_Flags(flags), m_ObjectStart(static_cast<const UInt8*>(objectStart)),
      m_ObjectSize(objectSize)
{
}

void TypeTreeTransfer::BeginTransfer(const char* name, const char* typeName, const void* address,
                                     UInt32 metaFlags)
{
    TypeTree* node;
    if (m_Current == nullptr)
    {
        node = &m_Tree;
        node->m_MetaFlag = metaFlags;
        node->m_Father = nullptr;
    }
    else
    {
        node = &m_Current->AddChild();
        // Children inherit their parents' flags, except the one that only describes descendants.
        node->m_MetaFlag = (metaFlags | m_Current->m_MetaFlag) & ~static_cast<UInt32>(kMetaChildAligns);
    }
    node->m_Name = name;
    node->m_Type = typeName;
    node->m_ByteSize = 0;
    node->m_Index = m_NextIndex++;
    if (m_DescribingStandIn != 0)
        address = nullptr;
    node->m_DirectPtr = const_cast<void*>(address);
    const UInt8* field = static_cast<const UInt8*>(address);
    // A field 16 bytes into the object gets offset 16; one outside the object keeps the node's
    // initial offset.
    if (m_ObjectStart != nullptr && field != nullptr && field >= m_ObjectStart &&
        field < m_ObjectStart + m_ObjectSize)
        node->m_ByteOffset = static_cast<SInt32>(field - m_ObjectStart);
    m_Current = node;
}

void TypeTreeTransfer::EndTransfer()
{
    TypeTree* child = m_Current;
    m_Current = child->m_Father;
    if (m_Current == nullptr)
        return;
    // Once -1, a father stays -1: children of 4 and 8 bytes give 12, then an array makes it -1
    // whatever follows.
    if (child->m_ByteSize == -1 || m_Current->m_ByteSize == -1)
        m_Current->m_ByteSize = -1;
    else
        m_Current->m_ByteSize += child->m_ByteSize;
    if (child->m_MetaFlag & kMetaChildAligns)
        m_Current->m_MetaFlag |= kMetaChildAligns;
}

void TypeTreeTransfer::BeginArrayTransfer(const char* name, const char* typeName, SInt32& size,
                                          UInt32 metaFlags)
{
    BeginTransfer(name, typeName, nullptr, metaFlags);
    m_Current->m_IsArray = 1;
    ++m_DescribingStandIn;
    Transfer(size, "size", 0);
    --m_DescribingStandIn;
}

void TypeTreeTransfer::EndArrayTransfer()
{
    // Overrides the sum of the count and one sample element, such as 4 + 4 for SInt32, before
    // EndTransfer passes it up.
    m_Current->m_ByteSize = -1;
    EndTransfer();
}

void TypeTreeTransfer::Align()
{
    if (m_Current == nullptr || m_Current->m_Children.empty())
        return;
    // Alignment belongs to the field just closed, so the last child is marked, and the open node
    // notes it for EndTransfer to carry upwards.
    m_Current->m_Children.back().m_MetaFlag |= kMetaAlignAfter;
    m_Current->m_MetaFlag |= kMetaChildAligns;
}

void TypeTreeTransfer::SetVersion(int version)
{
    if (m_Current != nullptr)
        m_Current->m_Version = version;
}

void TypeTreeTransfer::TransferTypelessData(UInt32&, SInt32&, const char* name, UInt32 metaFlags)
{
    BeginTransfer(name, "TypelessData", nullptr, metaFlags);
    m_Current->m_IsArray = 1;
    SInt32 size = 0;
    UInt8 data = 0;
    ++m_DescribingStandIn;
    Transfer(size, "size", 0);
    Transfer(data, "data", metaFlags);
    --m_DescribingStandIn;
    m_Current->m_ByteSize = -1;
    EndTransfer();
    // The node is closed by now, so Align marks the typeless node itself, as the streamed forms
    // align after the bytes.
    Align();
}
