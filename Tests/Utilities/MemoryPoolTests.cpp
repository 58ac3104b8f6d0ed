#include "Runtime/Utilities/MemoryPool.h"
#include "Runtime/Utilities/PoolAllocator.h"
#include "Tests/Support/LogCapture.h"

#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <pthread.h>
#include <set>
#include <string>
#include <thread>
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
// Runs work on a thread of the given name and waits for it.
template <class Work>
void OnThread(const char* name, Work work)
{
    std::thread thread(
        [&]
        {
            pthread_setname_np(pthread_self(), name);
            work();
        });
    thread.join();
}

std::string ForeignThreadReport(const char* pool, const char* thread, const char* owner)
{
    return std::string("Memory pool '") + pool + "' used on thread '" + thread +
           "', but it belongs to thread '" + owner + "': pools have no lock";
}

TEST(MemoryPool, BlockTakenOrGivenBackOnAnotherThreadAssertsOnceNamingThePool)
{
    struct Case
    {
        const char* what;
        void (*use)(MemoryPool& pool, void* ownersBlock);
    };
    const Case cases[] = {
        {"a block taken", [](MemoryPool& pool, void*) { pool.Allocate(); }},
        {"a block of a given size taken", [](MemoryPool& pool, void*) { pool.Allocate(8); }},
        {"a block given back", [](MemoryPool& pool, void* ownersBlock) { pool.Deallocate(ownersBlock); }},
    };
    char ownerName[16] = {};
    pthread_getname_np(pthread_self(), ownerName, sizeof(ownerName));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MemoryPool pool(16, 4, "guarded");
        // The owner stays alive: an ended thread's id may be handed to the next one.
        void* ownersBlock = pool.Allocate();
        LogCapture capture;
        OnThread("pool-intruder", [&] { c.use(pool, ownersBlock); });
        std::string log = capture.Take();
        EXPECT_NE(log.find(ForeignThreadReport("guarded", "pool-intruder", ownerName)), std::string::npos)
            << log;

        LogCapture again;
        OnThread("pool-second", [&] { pool.Deallocate(pool.Allocate()); });
        log = again.Take();
        EXPECT_EQ(log.find("Memory pool"), std::string::npos) << "once per pool: " << log;
    }
}

TEST(MemoryPool, OwnerThreadAndAPoolStartedOverRaiseNoReport)
{
    MemoryPool pool(16, 4, "owned");
    LogCapture capture;
    OnThread("pool-owner",
             [&]
             {
                 for (int i = 0; i < 10; ++i)
                     pool.Deallocate(pool.Allocate());
                 pool.DeallocateAll();
             });
    OnThread("pool-heir", [&] { pool.Deallocate(pool.Allocate()); });
    EXPECT_EQ(capture.Take(), "");
}

#if defined(ZELVO_POOL_POISONING)
TEST(MemoryPoolDeathTest, WriteIntoAFreedBlockIsReportedWhereItHappens)
{
    MemoryPool pool(32, 4, "poisoned");
    char* block = static_cast<char*>(pool.Allocate());
    block[31] = 1;
    pool.Deallocate(block);
    EXPECT_DEATH(block[8] = 1, "use-after-poison");
    EXPECT_DEATH(static_cast<char*>(pool.Allocate())[32] = 1, "use-after-poison") << "past the block's end";
}

TEST(MemoryPool, BlockGivenBackTwiceAssertsAndIsHandedOutOnce)
{
    MemoryPool pool(16, 4, "twice");
    void* block = pool.Allocate();
    pool.Deallocate(block);
    LogCapture capture;
    pool.Deallocate(block);
    EXPECT_NE(capture.Take().find("Memory pool 'twice' given back a block that is already free"),
              std::string::npos);
    EXPECT_EQ(pool.GetAllocatedCount(), 0);
    EXPECT_EQ(pool.Allocate(), block);
    EXPECT_NE(pool.Allocate(), block);
}
#endif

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
