#include "Runtime/Utilities/MemoryPool.h"
#include "Runtime/Utilities/PoolAllocator.h"
#include "Tests/Support/LogCapture.h"

#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <vector>

namespace
{
TEST(MemoryPool, NewPoolHoldsOneBubbleOfFreeBlocks)
{
    MemoryPool pool(28, 256, "mempoolalloc");
    EXPECT_EQ(pool.GetBubbleCount(), 1u);
    EXPECT_EQ(pool.GetBubbleBlockCount(0), 256u);
    EXPECT_EQ(pool.GetAllocatedCount(), 0);
    EXPECT_STREQ(pool.GetName(), "mempoolalloc");
}

TEST(MemoryPool, BlocksHoldAtLeastAPointerAndStayPointerAligned)
{
    // A free block keeps the free-list link in its first word; 20 and 28 round up to whole words.
    MemoryPool tiny(1, 4, "tiny");
    EXPECT_EQ(tiny.GetBlockSize(), sizeof(void*));
    MemoryPool odd(20, 8, "odd");
    EXPECT_EQ(odd.GetBlockSize() % alignof(void*), 0u);
    EXPECT_GE(odd.GetBlockSize(), 20u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(odd.Allocate()) % alignof(void*), 0u);
}

TEST(MemoryPool, BlocksOfAlignedSizesKeepTheirAlignment)
{
    // Blocks follow the bubble header, which starts a cache line: blocks of a multiple of the heap's
    // alignment keep it, and blocks of whole lines start on one, in every bubble, across frees and reuse.
    for (std::size_t align : {alignof(std::max_align_t), std::size_t{64}})
    {
        MemoryPool pool(static_cast<unsigned>(3 * align), 5, "aligned");
        std::vector<void*> blocks;
        for (int i = 0; i < 40; ++i)
            blocks.push_back(pool.Allocate());
        for (int i = 0; i < 40; i += 2)
            pool.Deallocate(blocks[i]);
        for (int i = 0; i < 30; ++i)
            blocks.push_back(pool.Allocate());
        EXPECT_GE(pool.GetBubbleCount(), 3u);
        for (void* block : blocks)
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % align, 0u) << "alignment " << align;
    }
}

TEST(MemoryPool, BubblesGrowByOneUnitEach)
{
    MemoryPool pool(16, 256, "growth");
    std::set<void*> blocks;
    // 256 blocks fit the first bubble, the 257th opens a second of 512, the 769th a third of 768.
    for (int i = 0; i < 256; ++i)
        blocks.insert(pool.Allocate());
    EXPECT_EQ(pool.GetBubbleCount(), 1u);
    blocks.insert(pool.Allocate());
    ASSERT_EQ(pool.GetBubbleCount(), 2u);
    EXPECT_EQ(pool.GetBubbleBlockCount(1), 512u);
    while (blocks.size() < 768)
        blocks.insert(pool.Allocate());
    EXPECT_EQ(pool.GetBubbleCount(), 2u);
    blocks.insert(pool.Allocate());
    ASSERT_EQ(pool.GetBubbleCount(), 3u);
    EXPECT_EQ(pool.GetBubbleBlockCount(2), 768u);
    EXPECT_EQ(blocks.size(), 769u);
    EXPECT_EQ(blocks.count(nullptr), 0u);
    EXPECT_EQ(pool.GetAllocatedCount(), 769);
}

TEST(MemoryPool, BlocksDoNotOverlap)
{
    MemoryPool pool(24, 4, "overlap");
    std::vector<unsigned char*> blocks;
    for (int i = 0; i < 40; ++i)
    {
        blocks.push_back(static_cast<unsigned char*>(pool.Allocate()));
        std::fill(blocks.back(), blocks.back() + 24, static_cast<unsigned char>(i));
    }
    for (int i = 0; i < 40; ++i)
        for (int b = 0; b < 24; ++b)
            ASSERT_EQ(blocks[i][b], i);
}

TEST(MemoryPool, LastFreedBlockIsReusedFirst)
{
    MemoryPool pool(32, 16, "reuse");
    void* a = pool.Allocate();
    void* b = pool.Allocate();
    pool.Deallocate(a);
    pool.Deallocate(b);
    EXPECT_EQ(pool.GetAllocatedCount(), 0);
    EXPECT_EQ(pool.Allocate(), b);
    EXPECT_EQ(pool.Allocate(), a);
    pool.Deallocate(nullptr);
    EXPECT_EQ(pool.GetAllocatedCount(), 2);
}

TEST(MemoryPool, OversizedRequestLogsAndGivesNull)
{
    MemoryPool pool(16, 4, "small");
    pool.Allocate(pool.GetBlockSize());
    LogCapture capture;
    EXPECT_EQ(pool.Allocate(pool.GetBlockSize() + 1), nullptr);
    EXPECT_EQ(capture.Take(),
              "requested larger amount than block size! (Filename: Runtime/Utilities/MemoryPool Line: 76)\n");
    EXPECT_EQ(pool.GetAllocatedCount(), 1);
}

TEST(MemoryPool, DeallocateAllStartsOverButKeepsThePeak)
{
    MemoryPool pool(8, 2, "reset");
    for (int i = 0; i < 5; ++i)
        pool.Allocate();
    EXPECT_EQ(pool.GetPeakAllocatedCount(), 5);
    pool.DeallocateAll();
    EXPECT_EQ(pool.GetBubbleCount(), 0u);
    EXPECT_EQ(pool.GetAllocatedCount(), 0);
    EXPECT_EQ(pool.GetPeakAllocatedCount(), 5);
    EXPECT_NE(pool.Allocate(), nullptr);
    ASSERT_EQ(pool.GetBubbleCount(), 1u);
    EXPECT_EQ(pool.GetBubbleBlockCount(0), 2u);
}

TEST(MemoryPool, ZeroBlocksPerBubbleStillGrows)
{
    MemoryPool pool(8, 0, "empty");
    EXPECT_EQ(pool.GetBlocksPerBubble(), 1u);
    EXPECT_NE(pool.Allocate(), nullptr);
    EXPECT_NE(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.GetBubbleCount(), 2u);
}
TEST(SharedMemoryPool, OnePoolPerBlockSizeServesEveryContainerWithNodesOfThatSize)
{
    MemoryPool& pool = GetSharedMemoryPool(44);
    EXPECT_EQ(&GetSharedMemoryPool(44), &pool);
    EXPECT_NE(&GetSharedMemoryPool(44 + 2 * sizeof(void*)), &pool);
    EXPECT_EQ(&GetSharedMemoryPool(1000), &GetSharedMemoryPool(1000)) << "past the indexed sizes too";
    EXPECT_GE(GetSharedMemoryPool(1000).GetBlockSize(), 1000u);
    EXPECT_STREQ(pool.GetName(), "mempoolalloc");
    EXPECT_EQ(pool.GetBubbleBlockCount(0), 256u);

    // Two maps of one node type share their pool; every node goes back when they go.
    using PooledMap = std::map<int, double, std::less<int>, PoolAllocator<std::pair<const int, double>>>;
    const int before = GetSharedMemoryPoolsAllocatedCount();
    {
        PooledMap a, b;
        for (int i = 0; i < 300; ++i)
            a[i] = b[-i] = i;
        EXPECT_EQ(GetSharedMemoryPoolsAllocatedCount(), before + 600);
        a.erase(a.begin(), a.find(100));
        EXPECT_EQ(GetSharedMemoryPoolsAllocatedCount(), before + 500);
        EXPECT_EQ(a.begin()->first, 100);
        EXPECT_EQ(b.begin()->first, -299);
    }
    EXPECT_EQ(GetSharedMemoryPoolsAllocatedCount(), before);
}
} // namespace
