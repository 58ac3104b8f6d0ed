#pragma once
// A block cache over a file or a piece of memory. Cursors (CacheWrap.h) lock one block at a time.
#include "Runtime/Serialize/SerializationTypes.h"

#include <string>

class CacheBase
{
public:
    CacheBase() = default;
    virtual ~CacheBase() = default;
    CacheBase(const CacheBase&) = delete;
    CacheBase& operator=(const CacheBase&) = delete;

    /// Makes a block available: begin, end of its valid data and end of its storage (begin + block size).
    virtual void LockCacheBlock(int block, UInt8** begin, UInt8** dataEnd, UInt8** blockEnd, bool read) = 0;
    virtual void UnlockCacheBlock(int block) = 0;
    virtual void SetFileSize(int length) = 0;
    virtual int GetFileSize() const = 0;
    virtual int GetDirectReadSize() const = 0;
    virtual void DirectRead(void* destination, int position, int size) = 0;
    virtual void DirectWrite(const void* source, int position, int size) = 0;
    virtual int GetCacheBlockSize() const = 0;
    virtual std::string GetPathName() const = 0;

    /// The whole file (GetFileSize bytes) when it lies in memory that nothing moves or resizes, else null;
    /// cursors then read it as one block and never lock.
    const UInt8* GetContiguousBytes() const { return m_ContiguousBytes; }
    /// GetFileSize of a cache that holds contiguous bytes, kept beside them so cursors need no virtual call.
    int GetContiguousSize() const { return m_ContiguousSize; }

protected:
    /// The bytes and their count, which must then be what GetFileSize answers for as long as they are set.
    void SetContiguousBytes(const UInt8* bytes, int size)
    {
        m_ContiguousBytes = bytes;
        m_ContiguousSize = size;
    }

private:
    const UInt8* m_ContiguousBytes = nullptr;
    int m_ContiguousSize = 0;
};
