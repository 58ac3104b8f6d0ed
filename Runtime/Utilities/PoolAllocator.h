#pragma once
// Node containers (ordered sets and maps, hashed maps) whose nodes are made and dropped in great numbers
// take them from the shared "mempoolalloc" pools: one pool per block size, made by whichever module asks
// for that size first and shared by every container whose nodes have it. Main thread only, as MemoryPool.
#include "Runtime/Utilities/MemoryPool.h"

#include <cstddef>
#include <new>

/// The shared pool of blockSize-byte blocks, 256 to the first bubble. It lives to the end of the process,
/// so containers destroyed during exit may still hand their nodes back.
MemoryPool& GetSharedMemoryPool(unsigned blockSize);
/// Blocks handed out by all shared pools and not yet returned.
int GetSharedMemoryPoolsAllocatedCount();

/// Single nodes from the shared pool of their size; arrays (hash buckets) and over-aligned types from the
/// heap.
template <class T>
struct PoolAllocator
{
    using value_type = T;
    static constexpr bool kPooled = alignof(T) <= alignof(void*);

    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&)
    {
    }
    T* allocate(size_t n)
    {
        void* block = nullptr;
        if (kPooled && n == 1)
            block = Pool().Allocate();
        else
            block = ::operator new(n * sizeof(T));
        if (block == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* p, size_t n)
    {
        if (kPooled && n == 1)
            Pool().Deallocate(p);
        else
            ::operator delete(p);
    }
    static MemoryPool& Pool()
    {
        static MemoryPool& pool = GetSharedMemoryPool(sizeof(T));
        return pool;
    }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const
    {
        return true;
    }
};
