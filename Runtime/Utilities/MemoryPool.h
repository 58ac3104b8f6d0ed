#pragma once
// Fixed-size blocks carved from large chunks ("bubbles") for records made and dropped in great numbers.
// Freed blocks are reused last-freed first; memory goes back to the heap only all at once. Main thread
// only: there is no lock.
//
// Size a pool from sizeof what it holds. Blocks are at least one pointer long (a free block keeps the
// free-list link in its first word) and rounded up to pointer alignment, so every block is aligned for
// the records that hold pointers; blocks of a multiple of alignof(std::max_align_t) are aligned as the
// heap's own, and blocks of a multiple of 64 bytes start on a cache line.
#include <cstddef>
#include <vector>

class MemoryPool
{
public:
    /// Allocates the first bubble at once, so a new pool already holds blocksPerBubble free blocks.
    MemoryPool(unsigned blockSize, unsigned blocksPerBubble, const char* name);
    ~MemoryPool();
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    /// A block for size bytes; null (logged) when size exceeds the block size or memory runs out.
    void* Allocate(unsigned size);
    void* Allocate()
    {
        Block* block = m_HeadOfFreeList;
        if (block == nullptr)
            return Allocate(m_BlockSize);
        m_HeadOfFreeList = block->next;
        if (++m_AllocatedCount > m_PeakAllocatedCount)
            m_PeakAllocatedCount = m_AllocatedCount;
        return block;
    }
    /// Null is ignored; any other block must come from this pool.
    void Deallocate(void* block)
    {
        if (block == nullptr)
            return;
        m_AllocatedCount--;
        Block* freed = static_cast<Block*>(block);
        freed->next = m_HeadOfFreeList;
        m_HeadOfFreeList = freed;
    }
    /// Frees every bubble; the peak stays.
    void DeallocateAll();

    unsigned GetBlockSize() const { return m_BlockSize; }
    unsigned GetBlocksPerBubble() const { return m_BlocksPerBubble; }
    size_t GetBubbleCount() const { return m_Bubbles.size(); }
    /// Blocks held by the n-th bubble (from 0).
    size_t GetBubbleBlockCount(size_t bubble) const;
    int GetAllocatedCount() const { return m_AllocatedCount; }
    int GetPeakAllocatedCount() const { return m_PeakAllocatedCount; }
    const char* GetName() const { return m_Name; }

private:
    struct Block
    {
        Block* next;
    };
    // Leads every bubble, aligned to a cache line: blocks of a size that is a multiple of the heap's
    // alignment keep it, and blocks of whole lines start on one (a record read often then spans no more
    // lines than it must).
    struct alignas(64) BubbleHeader
    {
        size_t blockBytes;
    };

    bool AllocateBubble();

    unsigned m_BlockSize;
    unsigned m_BlocksPerBubble;
    std::vector<BubbleHeader*> m_Bubbles;
    Block* m_HeadOfFreeList;
    int m_AllocatedCount;
    int m_PeakAllocatedCount;
    const char* m_Name;
};
