#pragma once
// Read-only caches: FileCacherRead over a file on disk (a bounded number of blocks in memory, five open
// file handles shared by all caches) and MemoryCacherRead over memory that outlives it.
#include "Runtime/Serialize/CacheBase.h"
#include "Runtime/Utilities/File.h"

#include <map>
#include <memory>
#include <string>

/// At most this many files are open at once for all FileCacherRead caches together.
constexpr int kOpenFileSlots = 5;

/// Opens file for reading in the shared table and counts it as most recently used.
void AcquireOpenFile(File& file, const std::string& path);
/// Clears the table slot that holds file, closing it.
void ReleaseOpenFile(File& file);

class FileCacherRead final : public CacheBase
{
public:
    FileCacherRead(const std::string& path, int blockSize, int maxBlocks);
    ~FileCacherRead() override;

    void LockCacheBlock(int block, UInt8** begin, UInt8** dataEnd, UInt8** blockEnd, bool read) override;
    void UnlockCacheBlock(int block) override;
    void SetFileSize(int length) override;
    int GetFileSize() const override { return m_FileSize; }
    int GetDirectReadSize() const override { return m_FileSize; }
    void DirectRead(void* destination, int position, int size) override;
    void DirectWrite(const void*, int, int) override {}
    int GetCacheBlockSize() const override { return m_BlockSize; }
    std::string GetPathName() const override { return m_Path; }

    /// Blocks held in memory right now (for tests of the eviction policy).
    int GetCachedBlockCount() const { return static_cast<int>(m_Blocks.size()); }
    bool IsBlockCached(int block) const { return m_Blocks.count(block) != 0; }

private:
    struct CacheBlock
    {
        std::unique_ptr<UInt8[]> data;
        int lockCount = 0;
        UInt32 stamp = 0;
    };

    void EvictOneBlock();

    std::map<int, CacheBlock> m_Blocks;
    int m_BlockSize;
    int m_MaxBlocks;
    int m_FileSize;
    UInt32 m_AccessCounter = 0;
    std::string m_Path;
    File m_File;
};

class MemoryCacherRead final : public CacheBase
{
public:
    static constexpr int kBlockSize = 4096;

    MemoryCacherRead(const UInt8* start, int length) : m_Start(start), m_Length(length < 0 ? 0 : length)
    {
        if (m_Length > 0)
            SetContiguousBytes(m_Start, m_Length);
    }

    void LockCacheBlock(int block, UInt8** begin, UInt8** dataEnd, UInt8** blockEnd, bool read) override;
    void UnlockCacheBlock(int) override {}
    void SetFileSize(int) override {}
    int GetFileSize() const override { return m_Length; }
    int GetDirectReadSize() const override { return m_Length; }
    void DirectRead(void* destination, int position, int size) override;
    void DirectWrite(const void*, int, int) override {}
    int GetCacheBlockSize() const override { return kBlockSize; }
    std::string GetPathName() const override { return "none"; }

private:
    const UInt8* m_Start;
    int m_Length;
};
