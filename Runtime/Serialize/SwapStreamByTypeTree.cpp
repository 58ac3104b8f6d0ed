/*
 * Reverses the byte order of an object's stream in place, using its type tree to find where each
 * value begins and how wide it is. One position is carried through the recursive walk, so nodes
 * must be visited in stream order. The result is the number of bytes covered, or -1 when the tree
 * does not fit the bytes, in which case part of the stream may already be swapped.
 */
#include "Runtime/Serialize/SwapStreamByTypeTree.h"

#include <algorithm>
#include <cstring>

namespace
{
class StreamSwapper
{
public:
    StreamSwapper(std::vector<UInt8>& bytes, bool fromLittleEndian)
        : m_Bytes(bytes), m_FromLittle(fromLittleEndian)
    {
    }

    bool Walk(const TypeTree& node, SInt64& position)
    {
        if (node.m_IsArray != 0)
        {
            if (!Fits(position, 4))
                return false;
            UInt32 count;
            std::memcpy(&count, &m_Bytes[static_cast<size_t>(position)], 4);
            // The count is needed in host order to drive the loop, whichever way the stream is
            // being converted.
            if (!m_FromLittle)
                count = __builtin_bswap32(count);
            SwapAt(position, 4);
            position += 4;
            if (static_cast<SInt32>(count) < 0 || count > m_Bytes.size())
                return false;
            if (node.m_Children.size() >= 2)
            {
                // The last child describes an element; the count before it was handled above.
                const TypeTree& element = node.m_Children.back();
                if (element.m_Children.empty() && element.m_ByteSize == 1)
                {
                    // Single bytes have no order, so the whole run is skipped in one step.
                    position += count;
                    if (position > static_cast<SInt64>(m_Bytes.size()))
                        return false;
                }
                else
                {
                    for (UInt32 i = 0; i < count; ++i)
                    {
                        if (!Walk(element, position))
                            return false;
                    }
                }
            }
        }
        else if (node.m_Children.empty())
        {
            if (node.m_ByteSize < 0 || !Fits(position, node.m_ByteSize))
                return false;
            if (node.m_ByteSize == 2 || node.m_ByteSize == 4 || node.m_ByteSize == 8)
                SwapAt(position, node.m_ByteSize);
            position += node.m_ByteSize;
        }
        else
        {
            for (const TypeTree& child : node.m_Children)
            {
                if (!Walk(child, position))
                    return false;
            }
        }
        // Rounds up to a multiple of 4, so 13 becomes 16. This may pass the end of the bytes after
        // the last field, which is why the final result is capped.
        if (node.m_MetaFlag & kMetaAlignAfter)
            position = (position + 3) & ~SInt64(3);
        return true;
    }

private:
    bool Fits(SInt64 position, SInt64 size) const
    {
        return position >= 0 && size >= 0 && position + size <= static_cast<SInt64>(m_Bytes.size());
    }
    void SwapAt(SInt64 position, int size)
    {
        std::reverse(m_Bytes.begin() + position, m_Bytes.begin() + position + size);
    }

    std::vector<UInt8>& m_Bytes;
    bool m_FromLittle;
};
} // namespace

SInt64 SwapStreamByTypeTree(const TypeTree& root, std::vector<UInt8>& bytes, bool fromLittleEndian)
{
    StreamSwapper swapper(bytes, fromLittleEndian);
    SInt64 position = 0;
    if (!swapper.Walk(root, position))
        return -1;
    // Padding after the last field is not part of the stream.
    return std::min<SInt64>(position, static_cast<SInt64>(bytes.size()));
}
