/*
 * Serves file blocks from memory, loading them on demand through a small table of open handles
 * shared by all file caches. LockCacheBlock finds or reads a block, counts the lock and hands out
 * pointers into it; they hold until the matching UnlockCacheBlock, as eviction takes only unlocked
 * blocks. Blocks and handles are both stamped from rising counters, so the lowest stamp is the
 * least recently used. The memory variant just computes pointers into the caller's bytes.
 */
#include "Runtime/Serialize/FileCache.h"

#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{
// A free slot has stamp 0, below the first stamp handed out, which is 1, so free slots are taken
// before an open file is closed.
struct OpenFileTable
{
    File* files[kOpenFileSlots] = {};
    UInt32 stamps[kOpenFileSlots] = {};
    UInt32 counter = 0;
};

OpenFileTable gOpenFiles;

} // namespace

void AcquireOpenFile(File& file, const std::string& path)
{
    OpenFileTable& table = gOpenFiles;
    ++table.counter;
    for (int i = 0; i < kOpenFileSlots; ++i)
    {
        if (table.files[i] == &file)
        {
            table.stamps[i] = table.counter;
            return;
        }
    }
    int oldest = 0;
    for (int i = 1; i < kOpenFileSlots; ++i)
    {
        if (table.stamps[i] < table.stamps[oldest])
            oldest = i;
    }
    // The owner of the closed file is not told. It must therefore call AcquireOpenFile before each
    // read, which reopens a file that lost its slot.
    if (table.files[oldest] != nullptr)
        table.files[oldest]->Close();
    table.files[oldest] = &file;
    table.stamps[oldest] = table.counter;
    file.Open(path, kReadPermission);
}

void ReleaseOpenFile(File& file)
{
    for (int i = 0; i < kOpenFileSlots; ++i)
    {
        if (gOpenFiles.files[i] == &file)
        {
            file.Close();
            gOpenFiles.files[i] = nullptr;
            gOpenFiles.stamps[i] = 0;
        }
    }
}

FileCacherRead::FileCacherRead(const std::string& path, int blockSize, int maxBlocks)
    : m_BlockSize(blockSize > 0 ? blockSize : 1), m_MaxBlocks(maxBlocks), m_Path(MakeAbsolutePath(path))
{
    // A negative length counts as an empty file.
    m_FileSize = std::max(GetFileLength(m_Path), 0);
}

FileCacherRead::~FileCacherRead()
{
    m_Blocks.clear();
    ReleaseOpenFile(m_File);
}

void FileCacherRead::LockCacheBlock(int block, UInt8** begin, UInt8** dataEnd, UInt8** blockEnd, bool)
{
    auto found = m_Blocks.find(block);
    if (found == m_Blocks.end())
    {
        // Evicts before inserting: the new block starts with no lock and stamp 0, so it would
        // itself be the first victim.
        if (static_cast<int>(m_Blocks.size()) >= m_MaxBlocks)
            EvictOneBlock();
        CacheBlock& fresh = m_Blocks[block];
        fresh.data.reset(new UInt8[static_cast<size_t>(m_BlockSize)]());
        // With 10000 bytes and blocks of 4096, block 2 has 1808 bytes available and reads just
        // those; the rest stays zero from the allocation. Block 3 gets -2288 and reads nothing.
        SInt64 available = static_cast<SInt64>(m_FileSize) - static_cast<SInt64>(block) * m_BlockSize;
        int n = static_cast<int>(std::min<SInt64>(m_BlockSize, available));
        if (n >= 1)
        {
            AcquireOpenFile(m_File, m_Path);
            m_File.Read(block * m_BlockSize, fresh.data.get(), n);
        }
        found = m_Blocks.find(block);
    }
    CacheBlock& cached = found->second;
    cached.stamp = ++m_AccessCounter;
    ++cached.lockCount;

    SInt64 valid = static_cast<SInt64>(m_FileSize) - static_cast<SInt64>(block) * m_BlockSize;
    valid = std::clamp<SInt64>(valid, 0, m_BlockSize);
    *begin = cached.data.get();
    *blockEnd = *begin + m_BlockSize;
    // A block past the end of the file holds no valid data; cursors then fail their bounds check first.
    *dataEnd = *begin + valid;
}

void FileCacherRead::UnlockCacheBlock(int block)
{
    auto found = m_Blocks.find(block);
    if (found == m_Blocks.end())
        return;
    if (--found->second.lockCount <= 0)
    {
        found->second.lockCount = 0;
        // Trims only above the limit. With a limit of 2 and three locked blocks, the first one
        // released is dropped; at the limit, unlocked blocks stay for reuse.
        if (static_cast<int>(m_Blocks.size()) > m_MaxBlocks)
            EvictOneBlock();
    }
}

// When every block is locked nothing is erased, and the cache exceeds its limit until an unlock
// trims it.
void FileCacherRead::EvictOneBlock()
{
    auto oldest = m_Blocks.end();
    for (auto it = m_Blocks.begin(); it != m_Blocks.end(); ++it)
    {
        if (it->second.lockCount != 0)
            continue;
        if (oldest == m_Blocks.end() || it->second.stamp < oldest->second.stamp)
            oldest = it;
    }
    if (oldest != m_Blocks.end())
        m_Blocks.erase(oldest);
}

void FileCacherRead::SetFileSize(int)
{
    AssertString("Never to be called");
}

void FileCacherRead::DirectRead(void* destination, int position, int size)
{
    if (size <= 0)
        return;
    if (static_cast<SInt64>(m_FileSize) - position < size)
        AssertString("m_FileSize - position < size");
    AcquireOpenFile(m_File, m_Path);
    // A negative result counts as nothing read, so the zero fill then covers the whole
    // destination.
    int got = m_File.Read(position, destination, size);
    // What the file does not give is delivered as zero bytes rather than left undefined.
    if (got < size)
        std::memset(static_cast<UInt8*>(destination) + std::max(got, 0), 0,
                    static_cast<size_t>(size - std::max(got, 0)));
}

void MemoryCacherRead::LockCacheBlock(int block, UInt8** begin, UInt8** dataEnd, UInt8** blockEnd, bool)
{
    // With 5000 bytes, block 1 starts at 4096 and has 904 valid bytes. blockEnd still lies 4096
    // past begin, so readers must stop at dataEnd.
    SInt64 position = static_cast<SInt64>(block) * kBlockSize;
    SInt64 valid = std::clamp<SInt64>(m_Length - position, 0, kBlockSize);
    // The memory is never written through a read cache.
    UInt8* start = const_cast<UInt8*>(m_Start);
    *begin = start + std::min<SInt64>(position, m_Length);
    *dataEnd = *begin + valid;
    *blockEnd = *begin + kBlockSize;
}

void MemoryCacherRead::DirectRead(void* destination, int position, int size)
{
    // All or nothing: a range that is only partly inside the memory yields zeros throughout, not
    // its valid part.
    if (size <= 0 || position < 0 || static_cast<SInt64>(position) + size > m_Length)
    {
        if (size > 0)
            std::memset(destination, 0, static_cast<size_t>(size));
        return;
    }
    std::memcpy(destination, m_Start + position, static_cast<size_t>(size));
}
