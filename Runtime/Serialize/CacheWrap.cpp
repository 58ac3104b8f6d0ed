/*
 * Moves bytes between callers and a block cache through a reading and a writing cursor, each of
 * which holds one block locked and copies straight from or to its memory. When a position falls in
 * another block, the held block is unlocked before the next is locked, so the pointers into a
 * block are good only until the cursor moves on. The first bad position is logged as corruption
 * and sets a flag that stays set, after which checked reads yield zeros and the block-crossing
 * write path does nothing. A writer is started with InitWrite and finished with End, which settles
 * the file size. ReadFromCache needs no cursor and locks the blocks it touches itself.
 */
#include "Runtime/Serialize/CacheWrap.h"

#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

namespace
{
// A null cache is allowed and gives an empty path in the message.
std::string CorruptionMessage(CacheBase* cache, const char* reason)
{
    std::string path = cache != nullptr ? cache->GetPathName() : std::string();
    return "The file '" + path + "' is corrupted! Remove it and launch zelvo again!\n" + reason;
}

/// The reason a range with a negative position or size is refused, or null when neither is negative.
const char* NegativeRangeReason(SInt64 position, SInt64 size)
{
    if (position < 0)
        return "[Position smaller than 0]";
    if (size < 0)
        return "[Size smaller than 0]";
    return nullptr;
}

// A macro rather than a function, so that the logged file and line are those of the check that
// failed.
#define LOG_CORRUPTION(cache, reason)                                                                        \
    LogStdStringWithLocation(CorruptionMessage(cache, reason), 0, __FILE__, __LINE__, kLogAssert, 0, 0)
} // namespace

// Cuts the block's valid data at the end of the reader's range, so the cursor's fast checks
// against m_DataEnd also stop there. With 256-byte blocks and a range ending at 300, block 1 keeps
// 44 bytes; block 2 would get -212, which is clamped to 0 and leaves it empty.
void CacheWrapReader::LockCacheBlock(int block)
{
    m_Cache->LockCacheBlock(block, &m_Begin, &m_DataEnd, &m_BlockEnd, m_Read);
    SInt64 rangeEnd = static_cast<SInt64>(m_RangeEnd) - static_cast<SInt64>(block) * m_BlockSize;
    if (rangeEnd < m_DataEnd - m_Begin)
        m_DataEnd = m_Begin + std::max<SInt64>(rangeEnd, 0);
}

void CacheWrapReader::MoveToBlock(int block)
{
    if (m_Block != -1)
        UnlockBlock();
    LockBlock(block);
}

void CacheWrapReader::InitBlockSizes()
{
    m_FileSize = m_Cache->GetFileSize();
    // At least 1, because positions are divided by the block size.
    m_BlockSize = std::max(m_Cache->GetCacheBlockSize(), 1);
}

// Returns true when the range turns out to be valid. The sums are 64-bit, so a position near the
// int limit plus a size cannot wrap round and pass. Once a check has failed, later calls return
// false without logging again.
bool CacheWrapReader::FailBoundsCheck(SInt64 position, SInt64 size)
{
    if (m_OutOfBounds)
        return false;
    const char* reason = NegativeRangeReason(position, size);
    if (reason == nullptr &&
        (m_FileSize < position + size || m_RangeEnd < position + size || position < m_RangeBegin))
        reason = "[Position out of bounds!]";
    if (reason != nullptr)
    {
        LOG_CORRUPTION(m_Cache, reason);
        m_OutOfBounds = true;
    }
    return !m_OutOfBounds;
}

void CacheWrapReader::ReadAcrossBlocks(void* destination, int size)
{
    UInt8* out = static_cast<UInt8*>(destination);
    SInt64 position = GetPosition();
    if (!CheckBounds(position, size))
    {
        // The destination is zeroed so that the caller never works on uninitialised bytes after a
        // failed read.
        std::memset(out, 0, static_cast<size_t>(std::max(size, 0)));
        return;
    }
    while (size > 0)
    {
        SetPosition(static_cast<int>(position));
        int inBlock = static_cast<int>(std::min<SInt64>(size, m_DataEnd - m_Cursor));
        if (inBlock <= 0)
        {
            // The bounds check passed, so this cannot happen with a sound cache; never loop on it.
            std::memset(out, 0, static_cast<size_t>(size));
            m_OutOfBounds = true;
            return;
        }
        std::memcpy(out, m_Cursor, static_cast<size_t>(inBlock));
        out += inBlock;
        size -= inBlock;
        position += inBlock;
        m_Cursor += inBlock;
    }
    // Leave the cursor in the block that holds the position after the read.
    SetPosition(static_cast<int>(position));
}

// Splits a long read into a head up to the next block boundary, whole blocks read directly into
// the destination, and a tail through the cache. With 256-byte blocks, 1000 bytes at 100 and a
// direct read size of 1024, that is 156 bytes, then 3 blocks (768 bytes), then 76.
void CacheWrapReader::ReadBeyondBlock(void* destination, int size)
{
    UInt8* out = static_cast<UInt8*>(destination);
    SInt64 position = GetPosition();
    if (!CheckBounds(position, size))
    {
        std::memset(out, 0, static_cast<size_t>(size));
        return;
    }
    if (position % m_BlockSize != 0)
    {
        int first = static_cast<int>(std::min<SInt64>(size, m_BlockSize - position % m_BlockSize));
        ReadAcrossBlocks(out, first);
        out += first;
        size -= first;
        position += first;
    }
    // Zero or negative when the direct part ends before a whole block fits, and then everything
    // left goes through the cache.
    SInt64 whole = (std::min<SInt64>(m_Cache->GetDirectReadSize(), position + size) - position) / m_BlockSize;
    if (whole > 0)
    {
        int bytes = static_cast<int>(whole * m_BlockSize);
        m_Cache->DirectRead(out, static_cast<int>(position), bytes);
        out += bytes;
        size -= bytes;
        position += bytes;
        // DirectRead does not move the cursor, and the tail is read from wherever the cursor
        // stands.
        SetPosition(static_cast<int>(position));
    }
    while (size > 0)
    {
        int piece = std::min(size, m_BlockSize);
        ReadAcrossBlocks(out, piece);
        out += piece;
        size -= piece;
    }
}

// Releases the block of a writer that was not ended; after End there is none left to unlock.
CacheWrapWriter::~CacheWrapWriter()
{
    if (m_Block != -1)
        UnlockBlock();
}

void CacheWrapWriter::LockBlock(int block)
{
    m_Block = block;
    m_Cache->LockCacheBlock(block, &m_Begin, &m_DataEnd, &m_BlockEnd, m_Read);
}

void CacheWrapWriter::UnlockBlock()
{
    m_Cache->UnlockCacheBlock(m_Block);
    m_Block = -1;
}

// Only negative values fail: there is no upper limit, since writing past the end is how a file
// grows.
bool CacheWrapWriter::CheckBounds(SInt64 position, SInt64 size)
{
    if (m_OutOfBounds)
        return false;
    if (const char* reason = NegativeRangeReason(position, size))
    {
        LOG_CORRUPTION(m_Cache, reason);
        m_OutOfBounds = true;
    }
    return !m_OutOfBounds;
}

void CacheWrapWriter::InitWrite(CacheBase& cache, int position)
{
    m_Cache = &cache;
    m_Read = false;
    m_BlockSize = std::max(cache.GetCacheBlockSize(), 1);
    LockBlock(std::max(position, 0) / m_BlockSize);
    // If position is negative, SetPosition returns early and the cursor stays here, with no room
    // left in the block. Write then takes its slow path, which stops at m_OutOfBounds.
    m_Cursor = m_BlockEnd;
    SetPosition(position);
}

void CacheWrapWriter::SetPosition(int position)
{
    CheckBounds(position, 0);
    if (m_OutOfBounds)
        return;
    int block = position / m_BlockSize;
    if (block != m_Block)
    {
        if (m_Block != -1)
            UnlockBlock();
        LockBlock(block);
    }
    m_Cursor = m_Begin + (position - block * m_BlockSize);
}

void CacheWrapWriter::WriteAcrossBlocks(const void* source, int size)
{
    if (m_OutOfBounds)
        return;
    const UInt8* in = static_cast<const UInt8*>(source);
    int position = GetPosition();
    int inBlock = static_cast<int>(std::min<long>(size, m_BlockEnd - m_Cursor));
    std::memcpy(m_Cursor, in, static_cast<size_t>(inBlock));
    // Moving to the end of the write locks the block it ends in, so the rest is copied backwards
    // from the cursor. With 256-byte blocks, 100 bytes at 200 put 56 in block 0; the cursor then
    // stands at offset 44 of block 1 and the other 44 bytes go in front of it.
    SetPosition(position + size);
    if (m_OutOfBounds)
        return;
    std::memcpy(m_Cursor - (size - inBlock), in + inBlock, static_cast<size_t>(size - inBlock));
}

void CacheWrapWriter::Write(const void* source, int size)
{
    if (size <= 0)
        return;
    // A write that exactly fills the block leaves the cursor at its end; the next block is not
    // locked until something more is written.
    if (m_BlockEnd - m_Cursor >= size)
    {
        std::memcpy(m_Cursor, source, static_cast<size_t>(size));
        m_Cursor += size;
        return;
    }
    const UInt8* in = static_cast<const UInt8*>(source);
    while (size > 0 && !m_OutOfBounds)
    {
        int piece = std::min(size, m_BlockSize);
        WriteAcrossBlocks(in, piece);
        in += piece;
        size -= piece;
    }
}

void CacheWrapWriter::Align4()
{
    // The negated offset modulo 4 is the number of bytes missing: offset 5 gives 3, offset 8 gives
    // 0. It counts from the start of the block, which agrees with the file position when the block
    // size is a multiple of 4.
    long padding = (m_Begin - m_Cursor) & 3;
    const UInt8 zero = 0;
    for (long i = 0; i < padding; ++i)
        WriteValue(zero);
}

int CacheWrapWriter::End()
{
    int position = GetPosition();
    CheckBounds(position, 0);
    // The file grows to the final position but is not cut when it is longer, so a part in the
    // middle can be rewritten. Ending at position 0 is the exception and empties the file.
    if (m_Cache->GetFileSize() < position || position == 0)
        m_Cache->SetFileSize(position);
    if (m_Block != -1)
        UnlockBlock();
    // The pointers led into the block just unlocked, so they are cleared; the position had to be
    // taken before this.
    m_Begin = m_Cursor = m_DataEnd = m_BlockEnd = nullptr;
    return position;
}

// Bytes past the valid data of a block are not copied and nothing reports it, so that part of the
// destination keeps what it held.
void ReadFromCache(CacheBase& cache, void* destination, int position, int size)
{
    if (size <= 0 || position < 0)
        return;
    int blockSize = std::max(cache.GetCacheBlockSize(), 1);
    SInt64 end = static_cast<SInt64>(position) + size;
    UInt8* out = static_cast<UInt8*>(destination);
    // The last block is found from end - 1, so a read that stops on a boundary does not lock the
    // block after it: 56 bytes at 200 with 256-byte blocks touch block 0 only.
    for (SInt64 block = position / blockSize; block <= (end - 1) / blockSize; ++block)
    {
        UInt8 *begin, *dataEnd, *blockEnd;
        cache.LockCacheBlock(static_cast<int>(block), &begin, &dataEnd, &blockEnd, true);
        SInt64 blockStart = block * blockSize;
        SInt64 from = std::max<SInt64>(position, blockStart);
        SInt64 to = std::min<SInt64>(end, blockStart + (dataEnd - begin));
        if (to > from)
            std::memcpy(out + (from - position), begin + (from - blockStart), static_cast<size_t>(to - from));
        cache.UnlockCacheBlock(static_cast<int>(block));
    }
}
