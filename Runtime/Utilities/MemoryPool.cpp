#include "Runtime/Utilities/MemoryPool.h"

#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>

namespace
{
unsigned RoundBlockSize(unsigned blockSize)
{
    const unsigned alignment = alignof(void*);
    const unsigned largest = UINT_MAX / alignment * alignment;
    const unsigned size = std::clamp<unsigned>(blockSize, sizeof(void*), largest);
    return (size + alignment - 1) / alignment * alignment;
}
} // namespace

MemoryPool::MemoryPool(unsigned blockSize, unsigned blocksPerBubble, const char* name)
    : m_BlockSize(RoundBlockSize(blockSize)), m_BlocksPerBubble(std::max(blocksPerBubble, 1u)),
      m_HeadOfFreeList(nullptr), m_AllocatedCount(0), m_PeakAllocatedCount(0), m_Name(name)
{
    AllocateBubble();
}

MemoryPool::~MemoryPool()
{
    DeallocateAll();
}

size_t MemoryPool::GetBubbleBlockCount(size_t bubble) const
{
    if (bubble >= m_Bubbles.size())
        return 0;
    return m_Bubbles[bubble]->blockBytes / m_BlockSize;
}

bool MemoryPool::AllocateBubble()
{
    // Each bubble is one growth unit larger than the last.
    const size_t count = static_cast<size_t>(m_BlocksPerBubble) * (m_Bubbles.size() + 1);
    if (count > (SIZE_MAX - sizeof(BubbleHeader)) / m_BlockSize)
        return false;
    const size_t blockBytes = count * m_BlockSize;
    void* memory = ::operator new(sizeof(BubbleHeader) + blockBytes, std::align_val_t(alignof(BubbleHeader)),
                                  std::nothrow);
    if (memory == nullptr)
        return false;
    m_Bubbles.push_back(static_cast<BubbleHeader*>(memory));
    BubbleHeader* bubble = m_Bubbles.back();
    bubble->blockBytes = blockBytes;

    char* first = reinterpret_cast<char*>(bubble + 1);
    for (size_t i = 0; i + 1 < count; ++i)
        reinterpret_cast<Block*>(first + i * m_BlockSize)->next =
            reinterpret_cast<Block*>(first + (i + 1) * m_BlockSize);
    reinterpret_cast<Block*>(first + (count - 1) * m_BlockSize)->next = nullptr;
    m_HeadOfFreeList = reinterpret_cast<Block*>(first);
    return true;
}

void* MemoryPool::Allocate(unsigned size)
{
    if (size > m_BlockSize)
    {
        LogMessageWithLocation("requested larger amount than block size!", 0, "Runtime/Utilities/MemoryPool",
                               76, kLogError, 0, 0);
        return nullptr;
    }
    if (m_HeadOfFreeList == nullptr && !AllocateBubble())
    {
        LogMessageWithLocation("out of memory!", 0, "Runtime/Utilities/MemoryPool", 86, kLogError, 0, 0);
        return nullptr;
    }
    m_AllocatedCount++;
    m_PeakAllocatedCount = std::max(m_PeakAllocatedCount, m_AllocatedCount);
    Block* block = m_HeadOfFreeList;
    m_HeadOfFreeList = block->next;
    return block;
}

void MemoryPool::DeallocateAll()
{
    for (BubbleHeader* bubble : m_Bubbles)
        ::operator delete(bubble, std::align_val_t(alignof(BubbleHeader)));
    m_Bubbles.clear();
    m_AllocatedCount = 0;
    m_HeadOfFreeList = nullptr;
}
