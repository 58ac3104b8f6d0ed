#include "Runtime/Utilities/PoolAllocator.h"

#include <vector>

namespace
{
// Blocks are rounded up to pointer size, so the small pools are indexed by that unit.
constexpr unsigned kLargestIndexedBlock = 256;
constexpr unsigned kUnit = sizeof(void*);
MemoryPool* gIndexedPools[kLargestIndexedBlock / kUnit + 1] = {};
// Larger blocks are rare: a short list looked through.
std::vector<MemoryPool*>* gLargePools = nullptr;

MemoryPool* MakePool(unsigned blockSize)
{
    return new MemoryPool(blockSize, 256, "mempoolalloc");
}
} // namespace

MemoryPool& GetSharedMemoryPool(unsigned blockSize)
{
    const unsigned units = (blockSize + kUnit - 1) / kUnit;
    if (units * kUnit <= kLargestIndexedBlock)
    {
        MemoryPool*& pool = gIndexedPools[units];
        if (pool == nullptr)
            pool = MakePool(units * kUnit);
        return *pool;
    }
    if (gLargePools == nullptr)
        gLargePools = new std::vector<MemoryPool*>();
    for (MemoryPool* pool : *gLargePools)
        if (pool->GetBlockSize() == units * kUnit)
            return *pool;
    gLargePools->push_back(MakePool(units * kUnit));
    return *gLargePools->back();
}

int GetSharedMemoryPoolsAllocatedCount()
{
    int count = 0;
    for (const MemoryPool* pool : gIndexedPools)
        if (pool != nullptr)
            count += pool->GetAllocatedCount();
    if (gLargePools != nullptr)
        for (const MemoryPool* pool : *gLargePools)
            count += pool->GetAllocatedCount();
    return count;
}
