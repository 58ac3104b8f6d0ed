#pragma once
// Cursors over a CacheBase: every streamed transfer reads and writes through one. The inline paths copy
// within the locked block; the slow paths run at block edges and do the bounds checks.
#include "Runtime/Serialize/CacheBase.h"

#include <climits>
#include <cstring>

class CacheWrapReader
{
public:
    CacheWrapReader() = default;
    ~CacheWrapReader()
    {
        if (m_Block != -1)
            UnlockBlock();
    }
    CacheWrapReader(const CacheWrapReader&) = delete;
    CacheWrapReader& operator=(const CacheWrapReader&) = delete;

    /// Reads the absolute range [position, position + size) of cache.
    void InitRead(CacheBase& cache, int position, int size)
    {
        if (m_Block != -1)
            UnlockBlock();
        m_Cache = &cache;
        m_Read = true;
        m_Whole = cache.GetContiguousBytes();
        if (m_Whole != nullptr)
        {
            m_FileSize = cache.GetContiguousSize();
            m_BlockSize = m_FileSize > 1 ? m_FileSize : 1;
        }
        else
        {
            InitBlockSizes();
        }
        m_RangeBegin = position;
        SInt64 end = static_cast<SInt64>(position) + size;
        m_RangeEnd = static_cast<int>(end < INT32_MIN ? INT32_MIN : end > INT32_MAX ? INT32_MAX : end);
        LockBlock(BlockOf(position > 0 ? position : 0));
        // A start outside the range leaves the cursor here, with no valid data before it.
        m_Cursor = m_DataEnd;
        SetPosition(position);
    }
    void SetPosition(int position)
    {
        if (!CheckBounds(position, 0))
            return;
        int block = BlockOf(position);
        if (block != m_Block)
            MoveToBlock(block);
        m_Cursor = m_Begin + (position - block * m_BlockSize);
    }
    int GetPosition() const { return static_cast<int>(m_Cursor - m_Begin) + m_Block * m_BlockSize; }
    /// Bytes between the cursor and the end of the range (0 when past it).
    int GetBytesLeft() const
    {
        SInt64 left = static_cast<SInt64>(ReadableEnd()) - GetPosition();
        return static_cast<int>(left < 0 ? 0 : left > INT32_MAX ? INT32_MAX : left);
    }

    void Read(void* destination, int size)
    {
        if (size <= 0)
            return;
        if (m_DataEnd - m_Cursor >= size)
        {
            std::memcpy(destination, m_Cursor, static_cast<size_t>(size));
            m_Cursor += size;
            return;
        }
        ReadBeyondBlock(destination, size);
    }
    void ReadAcrossBlocks(void* destination, int size);
    void Align4() { m_Cursor = m_Begin + ((m_Cursor - m_Begin + 3) & ~static_cast<long>(3)); }
    /// Releases the block and returns the absolute position.
    int End()
    {
        int position = GetPosition();
        CheckBounds(position, 0);
        if (m_Block != -1)
            UnlockBlock();
        m_Begin = m_Cursor = m_DataEnd = m_BlockEnd = nullptr;
        return position;
    }

    /// Runs the bounds check for (position, size); false (and the flag set) when it fails.
    bool CheckBounds(SInt64 position, SInt64 size)
    {
        if (!m_OutOfBounds && position >= m_RangeBegin && position >= 0 && size >= 0 &&
            position + size <= ReadableEnd())
            return true;
        return FailBoundsCheck(position, size);
    }
    bool IsOutOfBounds() const { return m_OutOfBounds; }
    CacheBase* GetCache() const { return m_Cache; }
    int GetRangeBegin() const { return m_RangeBegin; }
    int GetRangeEnd() const { return m_RangeEnd; }

    template <class T>
    void ReadValue(T& value)
    {
        if (m_DataEnd - m_Cursor >= static_cast<long>(sizeof(T))) [[likely]]
        {
            // Copied through a local: a typed store to value cannot alias the cursor, so the compiler keeps
            // it in a register from one field to the next.
            T read;
            std::memcpy(&read, m_Cursor, sizeof(T));
            m_Cursor += sizeof(T);
            value = read;
        }
        else
        {
            ReadAcrossBlocks(&value, sizeof(T));
        }
    }
    /// True when size bytes follow the cursor in the locked block, which never reaches past the range.
    bool HasInBlock(SInt64 size) const { return size <= m_DataEnd - m_Cursor; }

    /// The next size bytes when they lie in the locked block (the cursor moves past them), else null and
    /// the cursor stays: the caller then reads them with Read.
    const UInt8* TakeInBlock(int size)
    {
        if (size < 0 || m_DataEnd - m_Cursor < size)
            return nullptr;
        const UInt8* bytes = m_Cursor;
        m_Cursor += size;
        return bytes;
    }

private:
    // The cache's length is fixed while a cursor reads it, so it is asked once, at InitRead.
    SInt64 ReadableEnd() const { return m_RangeEnd < m_FileSize ? m_RangeEnd : m_FileSize; }
    int BlockOf(int position) const { return m_Whole != nullptr ? 0 : position / m_BlockSize; }
    bool FailBoundsCheck(SInt64 position, SInt64 size);
    void ReadBeyondBlock(void* destination, int size);
    void MoveToBlock(int block);
    void InitBlockSizes();
    void LockBlock(int block)
    {
        m_Block = block;
        if (m_Whole == nullptr)
        {
            LockCacheBlock(block);
            return;
        }
        m_Begin = const_cast<UInt8*>(m_Whole);
        m_BlockEnd = m_Begin + m_FileSize;
        SInt64 end = ReadableEnd();
        m_DataEnd = m_Begin + (end < 0 ? 0 : end);
    }
    void UnlockBlock()
    {
        if (m_Whole == nullptr)
            m_Cache->UnlockCacheBlock(m_Block);
        m_Block = -1;
    }
    void LockCacheBlock(int block);

    UInt8* m_Cursor = nullptr;
    UInt8* m_Begin = nullptr;
    UInt8* m_DataEnd = nullptr;
    UInt8* m_BlockEnd = nullptr;
    int m_Block = -1;
    int m_BlockSize = 0;
    CacheBase* m_Cache = nullptr;
    bool m_Read = true;
    int m_RangeBegin = 0;
    int m_RangeEnd = 0;
    bool m_OutOfBounds = false;
    int m_FileSize = 0;
    // The cache's bytes when it holds the whole file in memory: one block, never locked.
    const UInt8* m_Whole = nullptr;
};

class CacheWrapWriter
{
public:
    CacheWrapWriter() = default;
    ~CacheWrapWriter();
    CacheWrapWriter(const CacheWrapWriter&) = delete;
    CacheWrapWriter& operator=(const CacheWrapWriter&) = delete;

    void InitWrite(CacheBase& cache, int position);
    void SetPosition(int position);
    int GetPosition() const { return static_cast<int>(m_Cursor - m_Begin) + m_Block * m_BlockSize; }

    void Write(const void* source, int size);
    void WriteAcrossBlocks(const void* source, int size);
    void Align4();
    /// Releases the block, grows the cache's length to the position and returns it.
    int End();
    bool IsOutOfBounds() const { return m_OutOfBounds; }
    CacheBase* GetCache() const { return m_Cache; }

    template <class T>
    void WriteValue(const T& value)
    {
        if (m_BlockEnd - m_Cursor >= static_cast<long>(sizeof(T)))
        {
            std::memcpy(m_Cursor, &value, sizeof(T));
            m_Cursor += sizeof(T);
        }
        else
        {
            WriteAcrossBlocks(&value, sizeof(T));
        }
    }

private:
    bool CheckBounds(SInt64 position, SInt64 size);
    void LockBlock(int block);
    void UnlockBlock();

    UInt8* m_Cursor = nullptr;
    UInt8* m_Begin = nullptr;
    UInt8* m_DataEnd = nullptr;
    UInt8* m_BlockEnd = nullptr;
    int m_Block = -1;
    int m_BlockSize = 0;
    CacheBase* m_Cache = nullptr;
    bool m_Read = false;
    bool m_OutOfBounds = false;
};

/// Reads [position, position + size) straight from a cache, block by block, without a cursor. Bytes that
/// lie outside the cache's valid data are left as they were.
void ReadFromCache(CacheBase& cache, void* destination, int position, int size);
