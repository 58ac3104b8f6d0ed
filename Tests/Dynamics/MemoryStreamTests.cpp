#include "Runtime/Dynamics/MemoryStream.h"

#include <gtest/gtest.h>

#include <vector>

#include "Tests/Support/LogCapture.h"

TEST(MemoryStream, GrowsByPagesOrTwiceTheStore)
{
    struct Case
    {
        uint32_t first, second;
        uint32_t capacity;
    };
    // Up to 4096 bytes grow by a page, a larger store by twice its size; a store that exactly fills the
    // rest of the block grows it once more.
    const Case cases[] = {{1, 0, 4096}, {4096, 0, 4096}, {5000, 0, 10000}, {1, 4094, 4096}, {1, 4095, 8192}};
    for (const Case& c : cases)
    {
        MemoryStream stream(nullptr, 0);
        std::vector<uint8_t> bytes(c.first + c.second, 7);
        stream.StoreBuffer(bytes.data(), c.first);
        if (c.second > 0)
            stream.StoreBuffer(bytes.data(), c.second);
        EXPECT_EQ(stream.GetCapacity(), c.capacity) << c.first << "+" << c.second;
        EXPECT_EQ(stream.GetWritePosition(), c.first + c.second);
    }
}

TEST(MemoryStream, AStoreWhoseGrowthPassesFourGigabytesIsRefusedWithoutCopying)
{
    // Twice 2^31 is 2^32, and 4096 plus twice 0x7FFFF800 is 2^32 too: both wrap to nothing in 32 bits. The
    // source is a few bytes; a stream that grew by the wrapped amount would copy gigabytes from it.
    struct Case
    {
        uint32_t before;
        uint32_t store;
    };
    const Case cases[] = {{0, 0x80000000u}, {1, 0x7FFFF800u}, {0, 0xFFFFFFFFu}};
    for (const Case& c : cases)
    {
        MemoryStream stream(nullptr, 0);
        const uint8_t bytes[4] = {1, 2, 3, 4};
        if (c.before > 0)
            stream.StoreBuffer(bytes, c.before);
        const uint32_t capacity = stream.GetCapacity();
        LogCapture log;
        stream.StoreBuffer(bytes, c.store);
        EXPECT_TRUE(log.Contains("A memory stream could not grow")) << c.store;
        EXPECT_EQ(stream.GetCapacity(), capacity);
        EXPECT_EQ(stream.GetWritePosition(), c.before);
        stream.StoreByte(9);
        EXPECT_EQ(stream.GetWritePosition(), c.before + 1) << "the stream still takes stores";
    }
}

TEST(MemoryStream, ReadsBackWhatWasStoredAndRefusesToReadPastTheEnd)
{
    MemoryStream stream(nullptr, 0);
    stream.StoreByte(0xAB).StoreWord(0x1234).StoreDword(0xDEADBEEF).StoreFloat(1.5f).StoreDouble(-2.25);
    MemoryStream reader(stream.GetBuffer(), stream.GetWritePosition());
    EXPECT_EQ(reader.ReadByte(), 0xAB);
    EXPECT_EQ(reader.ReadWord(), 0x1234);
    EXPECT_EQ(reader.ReadDword(), 0xDEADBEEFu);
    EXPECT_EQ(reader.ReadFloat(), 1.5f);
    EXPECT_EQ(reader.ReadDouble(), -2.25);
    const uint32_t end = reader.GetReadPosition();
    EXPECT_EQ(reader.ReadDword(), 0u);
    EXPECT_EQ(reader.GetReadPosition(), end);

    const uint8_t two[2] = {1, 2};
    MemoryStream small(two, 2);
    EXPECT_EQ(small.ReadDword(), 0u);
    EXPECT_EQ(small.GetReadPosition(), 0u);
}

TEST(MemoryStream, StreamOverCallerDataIsNeverWritten)
{
    uint8_t caller[4] = {9, 9, 9, 9};
    MemoryStream stream(caller, 4);
    LogCapture log;
    stream.StoreDword(0);
    EXPECT_TRUE(log.Contains("cannot be written"));
    EXPECT_EQ(caller[0], 9);
    EXPECT_EQ(stream.GetBuffer(), caller);
    EXPECT_EQ(stream.GetWritePosition(), 0u);
}
