/*
 * Exercises the block caches and the reader and writer on top of them. A cache hands out a block
 * as pointers to its begin, the end of its valid data and the end of the block, and a lock lasts
 * until its matching unlock. CacheWrapReader and CacheWrapWriter turn this into a running position
 * over bytes. File-backed tests use low block limits to force eviction; memory-backed ones check
 * block edges, growth, bounds and the size left by End.
 */
#include "Runtime/Serialize/CacheWrap.h"
#include "Runtime/Serialize/FileCache.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Owns a file on disk for the life of the object. Copying one would have the first destroyed copy
// remove the file under the other.
class TemporaryFile
{
public:
    TemporaryFile(const std::string& name, const std::vector<UInt8>& bytes)
        : m_Path((std::filesystem::temp_directory_path() /
                  ("zelvo_serialize_" + std::to_string(getpid()) + "_" + name))
                     .string())
    {
        std::ofstream out(m_Path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ~TemporaryFile() { std::remove(m_Path.c_str()); }
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
};

std::vector<UInt8> Counting(size_t size)
{
    std::vector<UInt8> bytes(size);
    // Wraps at 256, for example index 37 gives 259, stored as 3; neighbouring bytes differ, so
    // data copied from a slightly shifted position shows.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<UInt8>(i * 7);
    return bytes;
}

// Loads a block and leaves it unlocked, which makes it a candidate for eviction.
void LockAndUnlock(CacheBase& cache, int block)
{
    UInt8 *begin, *dataEnd, *blockEnd;
    cache.LockCacheBlock(block, &begin, &dataEnd, &blockEnd, true);
    cache.UnlockCacheBlock(block);
}
} // namespace

TEST(FileCache, KeepsAtMostTheBlockLimitAndEvictsTheOldest)
{
    TemporaryFile file("evict", Counting(3 * 4096));
    FileCacherRead cache(file.Path(), 4096, 2);
    LockAndUnlock(cache, 0);
    LockAndUnlock(cache, 1);
    // The limit is two blocks, so loading a third pushes out block 0, the one loaded first.
    LockAndUnlock(cache, 2);
    EXPECT_EQ(cache.GetCachedBlockCount(), 2);
    EXPECT_FALSE(cache.IsBlockCached(0));
    EXPECT_TRUE(cache.IsBlockCached(1));
    EXPECT_TRUE(cache.IsBlockCached(2));
}

TEST(FileCache, ALockedBlockSurvivesEvictionUntilEveryLockIsReleased)
{
    TemporaryFile file("locked", Counting(3 * 4096));
    FileCacherRead cache(file.Path(), 4096, 1);
    UInt8 *begin, *dataEnd, *blockEnd;
    cache.LockCacheBlock(0, &begin, &dataEnd, &blockEnd, true);
    cache.LockCacheBlock(0, &begin, &dataEnd, &blockEnd, true);
    // Block 0 holds two locks, so it stays although the limit is one block; the single unlock
    // below still leaves one.
    LockAndUnlock(cache, 1);
    EXPECT_TRUE(cache.IsBlockCached(0));
    cache.UnlockCacheBlock(0);
    LockAndUnlock(cache, 2);
    EXPECT_TRUE(cache.IsBlockCached(0));
    cache.UnlockCacheBlock(0);
    LockAndUnlock(cache, 1);
    EXPECT_FALSE(cache.IsBlockCached(0));
}

TEST(FileCache, LastBlockEndsWithTheFile)
{
    std::vector<UInt8> bytes = Counting(5000);
    TemporaryFile file("last", bytes);
    FileCacherRead cache(file.Path(), 4096, 2);
    EXPECT_EQ(cache.GetFileSize(), 5000);
    UInt8 *begin, *dataEnd, *blockEnd;
    cache.LockCacheBlock(1, &begin, &dataEnd, &blockEnd, true);
    // 5000 - 4096 leaves 904 bytes of data, while the block itself keeps its full size; index 903
    // is file offset 4999.
    EXPECT_EQ(dataEnd - begin, 904);
    EXPECT_EQ(blockEnd - begin, 4096);
    EXPECT_EQ(begin[903], bytes[4999]);
    cache.UnlockCacheBlock(1);
}

TEST(FileCache, SixCachesShareFiveOpenFiles)
{
    // Held by pointer, because a vector that grows would copy the files and delete them with the
    // old elements. Declared before the caches, so the caches are destroyed before the files are
    // removed.
    std::vector<std::unique_ptr<TemporaryFile>> files;
    std::vector<std::unique_ptr<FileCacherRead>> caches;
    for (int i = 0; i < 6; ++i)
    {
        std::vector<UInt8> bytes(8192, static_cast<UInt8>(i + 1));
        files.push_back(std::make_unique<TemporaryFile>("share" + std::to_string(i), bytes));
        caches.push_back(std::make_unique<FileCacherRead>(files.back()->Path(), 4096, 1));
    }
    // Each cache loads block 0, then the first cache (whose file the sixth closed) loads block 1.
    for (auto& cache : caches)
        LockAndUnlock(*cache, 0);
    UInt8 *begin, *dataEnd, *blockEnd;
    caches[0]->LockCacheBlock(1, &begin, &dataEnd, &blockEnd, true);
    EXPECT_EQ(begin[0], 1);
    EXPECT_EQ(begin[4095], 1);
    caches[0]->UnlockCacheBlock(1);
}

TEST(FileCache, MissingFileMeasuresZeroAndReadsFailTheBoundsCheck)
{
    FileCacherRead cache("/nonexistent/zelvo/file", 4096, 2);
    EXPECT_EQ(cache.GetFileSize(), 0);
    CacheWrapReader reader;
    LogCapture log;
    reader.InitRead(cache, 0, 4);
    // Starts nonzero to show that the failed read writes zero into it.
    SInt32 value = 5;
    reader.ReadValue(value);
    reader.End();
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(log.Contains("[Position out of bounds!]"));
}

TEST(MemoryCache, ReadBlocksOverTenThousandBytes)
{
    std::vector<UInt8> bytes = Counting(10000);
    MemoryCacherRead cache(bytes.data(), 10000);
    UInt8 *begin, *dataEnd, *blockEnd;
    // The pointers lead straight into the caller's buffer: block 2 starts at 2 * 4096 = 8192 and
    // its data stops at 10000.
    cache.LockCacheBlock(2, &begin, &dataEnd, &blockEnd, true);
    EXPECT_EQ(begin, bytes.data() + 8192);
    EXPECT_EQ(dataEnd, bytes.data() + 10000);
    EXPECT_EQ(cache.GetPathName(), "none");
}

TEST(MemoryCache, GrowableCacheCutsItsVectorInto256ByteBlocks)
{
    std::vector<UInt8> bytes(600, 1);
    MemoryCacher cache(bytes, 600);
    UInt8 *begin, *dataEnd, *blockEnd;
    cache.LockCacheBlock(2, &begin, &dataEnd, &blockEnd, true);
    EXPECT_EQ(begin - bytes.data(), 512);
    EXPECT_EQ(dataEnd - begin, 88);
    EXPECT_EQ(blockEnd - begin, 256);
    cache.UnlockCacheBlock(2);
    // Block 3 lies past the 600 bytes; locking it grows the vector to 4 * 256 = 1024, which may
    // move its storage and invalidate the earlier pointers.
    cache.LockCacheBlock(3, &begin, &dataEnd, &blockEnd, false);
    EXPECT_EQ(bytes.size(), 1024u);
    cache.UnlockCacheBlock(3);
}

TEST(CacheWrap, ValueStraddlingTwoBlocksReadsThroughTheSlowPath)
{
    std::vector<UInt8> bytes(512, 0);
    bytes[254] = 0x11;
    bytes[255] = 0x22;
    bytes[256] = 0x33;
    bytes[257] = 0x44;
    MemoryCacher cache(bytes, 512);
    CacheWrapReader reader;
    // Blocks are 256 bytes, so the four bytes at 254 to 257 come half from block 0 and half from
    // block 1; the lowest address holds the lowest byte.
    reader.InitRead(cache, 254, 8);
    UInt32 value = 0;
    reader.ReadValue(value);
    EXPECT_EQ(value, 0x44332211u);
    EXPECT_EQ(reader.End(), 258);
}

TEST(CacheWrap, ReadPastTheRangeLogsOnceAndDeliversZeros)
{
    std::vector<UInt8> bytes(16, 0xAB);
    MemoryCacher cache(bytes, 16);
    CacheWrapReader reader;
    reader.InitRead(cache, 0, 8);
    // Three bytes from 7 would end at 10, past the range end of 8 though the vector holds 16. The
    // whole read is refused, so even the byte at 7 arrives as zero.
    reader.SetPosition(7);
    LogCapture log;
    UInt8 three[3] = {1, 1, 1};
    reader.Read(three, 3);
    EXPECT_EQ(three[0] | three[1] | three[2], 0);
    SInt32 more = 1;
    reader.ReadValue(more);
    reader.End();
    std::string text = log.Take();
    EXPECT_EQ(more, 0);
    EXPECT_NE(text.find("The file 'MemoryStream' is corrupted! Remove it and launch zelvo again!\n[Position "
                        "out of bounds!]"),
              std::string::npos);
    EXPECT_EQ(text.find("corrupted"), text.rfind("corrupted")) << "logged more than once";
}

TEST(CacheWrap, BulkReadsSpanManyBlocksAndMatchTheSource)
{
    std::vector<UInt8> bytes = Counting(10000);
    MemoryCacherRead cache(bytes.data(), 10000);
    CacheWrapReader reader;
    reader.InitRead(cache, 0, 10000);
    reader.SetPosition(3);
    std::vector<UInt8> out(9990);
    reader.Read(out.data(), 9990);
    EXPECT_EQ(reader.GetPosition(), 9993);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), bytes.begin() + 3));
    EXPECT_EQ(reader.End(), 9993);
}

TEST(CacheWrap, WriterGrowsTheCacheAcrossBlocksAndAligns)
{
    std::vector<UInt8> bytes;
    MemoryCacher cache(bytes, 0);
    CacheWrapWriter writer;
    writer.InitWrite(cache, 0);
    std::vector<UInt8> source = Counting(1000);
    writer.Write(source.data(), 1000);
    UInt8 one = 1;
    writer.WriteValue(one);
    // 1001 bytes are padded to 1004; the second call finds the position aligned and adds nothing.
    writer.Align4();
    writer.Align4();
    // End cuts the vector, grown in blocks of 256, down to the written length.
    EXPECT_EQ(writer.End(), 1004);
    ASSERT_EQ(bytes.size(), 1004u);
    EXPECT_TRUE(std::equal(source.begin(), source.end(), bytes.begin()));
    EXPECT_EQ(bytes[1000], 1);
    EXPECT_EQ(bytes[1003], 0);
}

TEST(CacheWrap, EndOfAWriterThatWroteNothingEmptiesTheCache)
{
    std::vector<UInt8> bytes(40, 1);
    MemoryCacher cache(bytes, 40);
    CacheWrapWriter writer;
    writer.InitWrite(cache, 0);
    // The end position 0 becomes the size, dropping the 40 old bytes.
    EXPECT_EQ(writer.End(), 0);
    EXPECT_EQ(cache.GetFileSize(), 0);
    EXPECT_TRUE(bytes.empty());
}

TEST(CacheWrap, ReadFromCacheCopiesAcrossBlocks)
{
    std::vector<UInt8> bytes = Counting(10000);
    MemoryCacherRead cache(bytes.data(), 10000);
    std::vector<UInt8> out(5000);
    // Takes 96 bytes from block 0, 4096 from block 1 and 808 from block 2.
    ReadFromCache(cache, out.data(), 4000, 5000);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), bytes.begin() + 4000));
}
