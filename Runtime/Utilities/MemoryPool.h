#pragma once
// Fixed-size blocks carved from large chunks ("bubbles") for records made and dropped in great numbers.
// Freed blocks are reused last-freed first; memory goes back to the heap only all at once. Main thread
// only: there is no lock. A pool belongs to the thread that first takes a block from it; a block taken or
// given back on any other thread asserts once per pool, naming it, since the free list is then no longer
// to be trusted. Under the address sanitizer free blocks are poisoned, so a write into a block given back
// or past the end of one is reported where it happens.
//
// Size a pool from sizeof what it holds. Blocks are at least one pointer long (a free block keeps the
// free-list link in its first word) and rounded up to pointer alignment, so every block is aligned for
// the records that hold pointers; blocks of a multiple of alignof(std::max_align_t) are aligned as the
// heap's own, and blocks of a multiple of 64 bytes start on a cache line.
#include <cstddef>
#include <pthread.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ZELVO_POOL_POISONING 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELVO_POOL_POISONING 1
#endif
#endif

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
        CheckThread();
        Block* block = m_HeadOfFreeList;
        if (block == nullptr)
            return Allocate(m_BlockSize);
        UnpoisonBlock(block);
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
        CheckThread();
        Block* freed = static_cast<Block*>(block);
        if (!TakeBackBlock(freed))
            return;
        m_AllocatedCount--;
        freed->next = m_HeadOfFreeList;
        m_HeadOfFreeList = freed;
        PoisonBlock(freed);
    }
    /// Frees every bubble; the peak stays, and the next thread to take a block owns the pool.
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
    void CheckThread()
    {
        const pthread_t self = pthread_self();
        if (!m_HasOwner || !pthread_equal(m_Owner, self))
            NoteThread(self);
    }
    // Takes the pool for self when it has no owner yet; otherwise reports the foreign thread.
    void NoteThread(pthread_t self);
#if defined(ZELVO_POOL_POISONING)
    void PoisonBlock(Block* block) const;
    void UnpoisonBlock(Block* block) const;
    // False, after an assert, for a block already free: pushed again, the free list would hand it out twice.
    bool TakeBackBlock(Block* block) const;
#else
    void PoisonBlock(Block*) const {}
    void UnpoisonBlock(Block*) const {}
    bool TakeBackBlock(Block*) const
    {
        return true;
    }
#endif

    unsigned m_BlockSize;
    unsigned m_BlocksPerBubble;
    std::vector<BubbleHeader*> m_Bubbles;
    Block* m_HeadOfFreeList;
    int m_AllocatedCount;
    int m_PeakAllocatedCount;
    const char* m_Name;
    pthread_t m_Owner;
    char m_OwnerName[16];
    bool m_HasOwner;
    bool m_ReportedForeignThread;
};
