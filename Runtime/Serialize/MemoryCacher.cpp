/*
 * Presents a caller's byte vector as a cache of 256-byte blocks. Writing grows the vector but not
 * m_Size, which changes only in SetFileSize; that call also cuts the vector to the stream's real
 * length. Block pointers hold only until the vector is next resized.
 */
#include "Runtime/Serialize/MemoryCacher.h"

#include <algorithm>
#include <cstring>

void MemoryCacher::LockCacheBlock(int block, UInt8** begin, UInt8** dataEnd, UInt8** blockEnd, bool read)
{
    size_t position = static_cast<size_t>(block) * kBlockSize;
    // Writing block 2 starts at byte 512 and needs 768 bytes in the vector.
    if (!read && m_Bytes.size() < position + kBlockSize)
        m_Bytes.resize(position + kBlockSize, 0);
    size_t start = std::min(position, m_Bytes.size());
    // With a size of 600, block 2 has 600 - 512 = 88 valid bytes; a block past the end has none.
    long valid = std::clamp<long>(static_cast<long>(std::min<size_t>(m_Size, m_Bytes.size())) -
                                      static_cast<long>(position),
                                  0, kBlockSize);
    // An empty buffer has no storage to point into; reads then see a block of no valid bytes.
    static UInt8 noBytes[kBlockSize];
    *begin = m_Bytes.empty() ? noBytes : m_Bytes.data() + start;
    *dataEnd = *begin + valid;
    *blockEnd = *begin + kBlockSize;
    ++m_LockCount;
}

void MemoryCacher::SetFileSize(int length)
{
    m_Size = std::max(length, 0);
    m_Bytes.resize(static_cast<size_t>(m_Size), 0);
}

void MemoryCacher::DirectRead(void* destination, int position, int size)
{
    if (size <= 0)
        return;
    // A read that does not fit entirely gives zeros throughout, not the part that exists.
    if (position < 0 || static_cast<size_t>(position) + static_cast<size_t>(size) > m_Bytes.size())
    {
        std::memset(destination, 0, static_cast<size_t>(size));
        return;
    }
    std::memcpy(destination, m_Bytes.data() + position, static_cast<size_t>(size));
}

void MemoryCacher::DirectWrite(const void* source, int position, int size)
{
    if (size <= 0 || position < 0)
        return;
    if (m_Bytes.size() < static_cast<size_t>(position) + static_cast<size_t>(size))
        m_Bytes.resize(static_cast<size_t>(position) + static_cast<size_t>(size), 0);
    std::memcpy(m_Bytes.data() + position, source, static_cast<size_t>(size));
}
