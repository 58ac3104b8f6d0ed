#pragma once
// A growable cache over a caller's byte vector, used to write objects into memory and read them back.
#include "Runtime/Serialize/CacheBase.h"

#include <vector>

class MemoryCacher final : public CacheBase
{
public:
    static constexpr int kBlockSize = 256;

    /// Serves bytes; its size starts at size (0 to write a new stream, bytes.size() to read one).
    MemoryCacher(std::vector<UInt8>& bytes, int size) : m_Bytes(bytes), m_Size(size) {}

    void LockCacheBlock(int block, UInt8** begin, UInt8** dataEnd, UInt8** blockEnd, bool read) override;
    void UnlockCacheBlock(int) override { --m_LockCount; }
    void SetFileSize(int length) override;
    int GetFileSize() const override { return m_Size; }
    int GetDirectReadSize() const override { return m_Size; }
    void DirectRead(void* destination, int position, int size) override;
    void DirectWrite(const void* source, int position, int size) override;
    int GetCacheBlockSize() const override { return kBlockSize; }
    std::string GetPathName() const override { return "MemoryStream"; }

private:
    std::vector<UInt8>& m_Bytes;
    int m_Size;
    int m_LockCount = 0;
};
