#include "Runtime/Utilities/MemoryPool.h"

#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <execinfo.h>
#include <new>
#include <string>
#include <unistd.h>

#if defined(ZELVO_POOL_POISONING)
#include <sanitizer/asan_interface.h>
#endif

namespace
{
unsigned RoundBlockSize(unsigned blockSize)
{
    const unsigned alignment = alignof(void*);
    const unsigned largest = UINT_MAX / alignment * alignment;
    const unsigned size = std::clamp<unsigned>(blockSize, sizeof(void*), largest);
    return (size + alignment - 1) / alignment * alignment;
}

// Only the calling thread is asked: another may have ended.
void CurrentThreadName(char (&name)[16])
{
    if (pthread_getname_np(pthread_self(), name, sizeof(name)) != 0 || name[0] == '\0')
        std::snprintf(name, sizeof(name), "%s", "unnamed");
}

void PrintStack()
{
#if defined(ZELVO_POOL_POISONING)
    __sanitizer_print_stack_trace();
#else
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
#endif
}
} // namespace

MemoryPool::MemoryPool(unsigned blockSize, unsigned blocksPerBubble, const char* name)
    : m_BlockSize(RoundBlockSize(blockSize)), m_BlocksPerBubble(std::max(blocksPerBubble, 1u)),
      m_HeadOfFreeList(nullptr), m_AllocatedCount(0), m_PeakAllocatedCount(0), m_Name(name), m_Owner(),
      m_OwnerName(), m_HasOwner(false), m_ReportedForeignThread(false)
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
#if defined(ZELVO_POOL_POISONING)
    ASAN_POISON_MEMORY_REGION(first, blockBytes);
#endif
    return true;
}

void* MemoryPool::Allocate(unsigned size)
{
    CheckThread();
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
    UnpoisonBlock(block);
    m_HeadOfFreeList = block->next;
    return block;
}

void MemoryPool::DeallocateAll()
{
    for (BubbleHeader* bubble : m_Bubbles)
    {
#if defined(ZELVO_POOL_POISONING)
        ASAN_UNPOISON_MEMORY_REGION(bubble + 1, bubble->blockBytes);
#endif
        ::operator delete(bubble, std::align_val_t(alignof(BubbleHeader)));
    }
    m_Bubbles.clear();
    m_AllocatedCount = 0;
    m_HeadOfFreeList = nullptr;
    m_HasOwner = false;
}

void MemoryPool::NoteThread(pthread_t self)
{
    if (!m_HasOwner)
    {
        m_Owner = self;
        CurrentThreadName(m_OwnerName);
        m_HasOwner = true;
        return;
    }
    if (m_ReportedForeignThread)
        return;
    m_ReportedForeignThread = true;
    char name[16] = {};
    CurrentThreadName(name);
    AssertString(std::string("Memory pool '") + m_Name + "' used on thread '" + name +
                 "', but it belongs to thread '" + m_OwnerName + "': pools have no lock");
    PrintStack();
}

#if defined(ZELVO_POOL_POISONING)
void MemoryPool::PoisonBlock(Block* block) const
{
    ASAN_POISON_MEMORY_REGION(block, m_BlockSize);
}

void MemoryPool::UnpoisonBlock(Block* block) const
{
    ASAN_UNPOISON_MEMORY_REGION(block, m_BlockSize);
}

bool MemoryPool::TakeBackBlock(Block* block) const
{
    if (__asan_address_is_poisoned(block))
    {
        AssertString(std::string("Memory pool '") + m_Name + "' given back a block that is already free");
        PrintStack();
        return false;
    }
    UnpoisonBlock(block);
    return true;
}
#endif
