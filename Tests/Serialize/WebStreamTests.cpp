#include "Runtime/Misc/PlayerPlatform.h"
#include "Runtime/Serialize/WebStreamWriter.h"
#include "Runtime/Serialize/ZelvoWebStream.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
std::vector<UInt8> Bytes(const std::string& text)
{
    return std::vector<UInt8>(text.begin(), text.end());
}

// Bytes that compress, but not to nothing, so that a stream spans many feeds.
std::vector<UInt8> Pattern(size_t size, UInt32 seed)
{
    std::vector<UInt8> bytes(size);
    for (size_t i = 0; i < size; ++i)
    {
        seed = seed * 1103515245u + 12345u;
        bytes[i] = UInt8((seed >> 16) % 16 + 'a');
    }
    return bytes;
}

// Two levels: the first needs "level0" and "shared", the second adds "level1".
std::vector<std::vector<WebStreamFile>> TwoLevels()
{
    return {{{"level0", Pattern(3000, 1)}, {"shared", Bytes("shared assets")}},
            {{"level1", Pattern(50000, 2)}}};
}

std::vector<UInt8> WriteStream(const std::vector<std::vector<WebStreamFile>>& levels,
                               int levelsBeforeStart = 1)
{
    std::vector<UInt8> out;
    WebStreamWriteOptions options;
    options.levelsBeforeStart = levelsBeforeStart;
    EXPECT_TRUE(WriteWebStream(levels, options, out));
    return out;
}

// A stream owned for one test; the last Release deletes it.
struct StreamRef
{
    ZelvoWebStream* stream = new ZelvoWebStream();
    StreamRef() { stream->Retain(); }
    ~StreamRef() { stream->Release(); }
    ZelvoWebStream* operator->() { return stream; }
};

void PutBigEndian(std::vector<UInt8>& bytes, size_t at, UInt32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = UInt8(value >> (24 - 8 * i));
}

// Where the fields after the signature and the two strings "1.0" and "" lie in a stream our writer made.
constexpr size_t kHeaderSizeAt = 9 + 4 + 4 + 1 + 4;
constexpr size_t kLevelsBeforeStartAt = kHeaderSizeAt + 4;
constexpr size_t kLevelCountAt = kLevelsBeforeStartAt + 4;
constexpr size_t kFirstLevelAt = kLevelCountAt + 4;

size_t BlockStart(const std::vector<UInt8>& stream)
{
    return size_t(stream[kHeaderSizeAt]) << 24 | size_t(stream[kHeaderSizeAt + 1]) << 16 |
           size_t(stream[kHeaderSizeAt + 2]) << 8 | size_t(stream[kHeaderSizeAt + 3]);
}

class WebStreamChunks : public testing::TestWithParam<int>
{
};

// The table holds a file only with all its bytes, the very bytes that were packed.
void ExpectFiles(ZelvoWebStream& stream, const std::vector<WebStreamFile>& expected, size_t fed)
{
    ASSERT_NE(stream.GetDecompressedFile(), nullptr) << "after " << fed << " bytes";
    const auto& files = stream.GetDecompressedFile()->GetFiles();
    ASSERT_EQ(files.size(), expected.size()) << "after " << fed << " bytes";
    for (const WebStreamFile& file : expected)
    {
        auto found = files.find(file.name);
        ASSERT_NE(found, files.end()) << file.name << " after " << fed << " bytes";
        ASSERT_EQ(found->second.size, int(file.data.size()));
        EXPECT_EQ(std::memcmp(found->second.data, file.data.data(), file.data.size()), 0) << file.name;
    }
}

TEST_P(WebStreamChunks, StreamArrivingInPiecesCompletesEveryLevelWithItsFiles)
{
    const auto levels = TwoLevels();
    const std::vector<UInt8> bytes = WriteStream(levels);
    StreamRef stream;
    const int chunk = GetParam();
    int lastLevelsDone = 0;
    size_t firstLevelAt = 0;
    for (size_t size = std::min<size_t>(chunk, bytes.size());; size = std::min(size + chunk, bytes.size()))
    {
        const bool finished = size == bytes.size();
        stream->Feed(bytes.data(), int(size), finished);
        ASSERT_EQ(stream->GetError(), nullptr) << "after " << size << " bytes";
        EXPECT_GE(stream->GetLevelsDone(), lastLevelsDone);
        EXPECT_EQ(stream->GetBytesAvailable(), int(size));
        // levelsBeforeStart is 1: ready exactly from the first completed level on.
        EXPECT_EQ(stream->IsReadyToStart(), stream->GetLevelsDone() >= 1) << "after " << size << " bytes";
        if (stream->GetLevelsDone() == 1)
        {
            // The first level's files, and none of the second's, which has not all its bytes yet.
            ExpectFiles(*stream.stream, levels[0], size);
            if (firstLevelAt == 0)
                firstLevelAt = size;
        }
        lastLevelsDone = stream->GetLevelsDone();
        if (finished)
            break;
    }
    // The first level's bytes are a tenth of the stream: in small pieces it completes while most of the
    // stream is still to come, not when the last piece arrives.
    if (size_t(chunk) * 4 < bytes.size())
    {
        EXPECT_NE(firstLevelAt, 0u);
        EXPECT_LT(firstLevelAt, bytes.size() / 2);
    }
    EXPECT_EQ(stream->GetLevelsDone(), 2);
    EXPECT_TRUE(stream->IsReadyToStart());
    std::vector<WebStreamFile> all = levels[0];
    all.insert(all.end(), levels[1].begin(), levels[1].end());
    ExpectFiles(*stream.stream, all, bytes.size());
}

// One byte at a time shows the header is never mistaken for invalid while it is incomplete.
INSTANTIATE_TEST_SUITE_P(Feeds, WebStreamChunks, testing::Values(1, 13, 997, 65536, 1 << 30));

TEST(WebStream, LevelsCompleteInOrderAsTheirBytesAreDecoded)
{
    const auto levels = TwoLevels();
    const std::vector<UInt8> bytes = WriteStream(levels, 0);
    // Only the first level's uncompressed bytes are needed: feed until it completes and look at the table.
    StreamRef stream;
    size_t size = BlockStart(bytes);
    stream->Feed(bytes.data(), int(size), false);
    EXPECT_EQ(stream->GetDecompressedFile(), nullptr);
    // 12 bytes of the block are not enough to start the decoder, and are not an error either.
    stream->Feed(bytes.data(), int(size + 12), false);
    EXPECT_EQ(stream->GetDecompressedFile(), nullptr);
    EXPECT_EQ(stream->GetError(), nullptr);
    EXPECT_FALSE(stream->IsReadyToStart());
    // Bounded by the stream's size: a reader that decodes nothing before the end never completes a level.
    while (stream->GetLevelsDone() == 0 && size < bytes.size())
        stream->Feed(bytes.data(), int(++size), false);
    ASSERT_EQ(stream->GetLevelsDone(), 1) << "no level completed before the download's end";
    EXPECT_LT(size, bytes.size() / 2);
    EXPECT_TRUE(stream->IsReadyToStart());
    const auto& files = stream->GetDecompressedFile()->GetFiles();
    // The second level's file is partly decoded at most, so it is not in the table yet.
    EXPECT_EQ(files.count("level0"), 1u);
    EXPECT_EQ(files.count("shared"), 1u);
    EXPECT_EQ(files.count("level1"), 0u);
    stream->Feed(bytes.data(), int(bytes.size()), true);
    EXPECT_EQ(stream->GetLevelsDone(), 2);
    EXPECT_EQ(files.count("level1"), 1u);
}

TEST(WebStream, EmptyLevelTableNeverStartsADecoder)
{
    const std::vector<UInt8> bytes = WriteStream({}, 0);
    StreamRef stream;
    stream->Feed(bytes.data(), int(bytes.size()), true);
    EXPECT_TRUE(stream->GetHeader().headerParsed);
    EXPECT_EQ(stream->GetDecompressedFile(), nullptr);
    EXPECT_EQ(stream->GetError(), nullptr);
    EXPECT_EQ(stream->GetLevelCount(), 0);
}

struct HeaderCase
{
    const char* name;
    size_t at;
    UInt32 value;
};

class WebStreamBadHeader : public testing::TestWithParam<HeaderCase>
{
};

TEST_P(WebStreamBadHeader, IsInvalidAndIgnoresLaterBytes)
{
    std::vector<UInt8> bytes = WriteStream(TwoLevels());
    const HeaderCase& c = GetParam();
    PutBigEndian(bytes, c.at, c.value);
    StreamRef stream;
    stream->Feed(bytes.data(), int(bytes.size()), false);
    ASSERT_NE(stream->GetError(), nullptr);
    EXPECT_STREQ(stream->GetError(), "Invalid Zelvo Web File.");
    stream->Feed(bytes.data(), int(bytes.size()), true);
    EXPECT_EQ(stream->GetDecompressedFile(), nullptr);
    EXPECT_EQ(stream->GetLevelsDone(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, WebStreamBadHeader,
    testing::Values(HeaderCase{"LevelsBeforeStartNegative", kLevelsBeforeStartAt, 0xFFFFFFFFu},
                    HeaderCase{"LevelsBeforeStartAboveCount", kLevelsBeforeStartAt, 3},
                    HeaderCase{"NegativeLevelWord", kFirstLevelAt, 0x80000000u},
                    HeaderCase{"NegativeLevelEnd", kFirstLevelAt + 12, 0xFFFFFFF0u},
                    // A block that would start inside the header, or before the stream.
                    HeaderCase{"HeaderSizeInsideLevelTable", kHeaderSizeAt, UInt32(kFirstLevelAt + 4)},
                    HeaderCase{"HeaderSizeNegative", kHeaderSizeAt, 0xFFFFFF00u},
                    // A count no download could hold must not size the level table.
                    HeaderCase{"LevelCountHuge", kLevelCountAt, 0x7FFFFFFFu},
                    HeaderCase{"LevelCountNegative", kLevelCountAt, 0xFFFFFFFFu}),
    [](const testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

TEST(WebStream, HeaderParseTellsMissingBytesFromInvalidOnes)
{
    const std::vector<UInt8> bytes = WriteStream(TwoLevels());
    const size_t headerEnd = kFirstLevelAt + 2 * 8;
    WebStreamHeader header;
    for (size_t size = 0; size < headerEnd; ++size)
        ASSERT_EQ(ParseWebStreamHeader(bytes.data(), bytes.data() + size, header), kWebStreamNeedsMoreBytes)
            << size;
    ASSERT_EQ(ParseWebStreamHeader(bytes.data(), bytes.data() + headerEnd, header), kWebStreamHeaderComplete);
    EXPECT_TRUE(header.headerParsed);
    EXPECT_EQ(header.firstWord, 1u);
    EXPECT_EQ(header.firstString, "1.0");
    EXPECT_EQ(header.levelsBeforeStart, 1);
    ASSERT_EQ(header.levels.size(), 2u);
    EXPECT_EQ(header.headerSize, int(BlockStart(bytes)));

    // The signature followed by any further character is another file; bytes without a 0 may yet become one.
    const std::vector<UInt8> longer = Bytes(std::string("ZelvoWebX\0", 10) + "rest");
    EXPECT_EQ(ParseWebStreamHeader(longer.data(), longer.data() + longer.size(), header), kWebStreamInvalid);
    const std::vector<UInt8> noZero = Bytes("ZelvoWeb");
    EXPECT_EQ(ParseWebStreamHeader(noZero.data(), noZero.data() + noZero.size(), header),
              kWebStreamNeedsMoreBytes);
}

enum class Damage
{
    Truncate,
    PropertiesByte,
    DeclaredSizeSmaller,
    DeclaredSizeLarger,
    HighDeclaredSize,
    CorruptData,
    HugeDictionary,
};

struct DamageCase
{
    const char* name;
    Damage damage;
    const char* error;
    const char* printed;
};

class WebStreamBadBlock : public testing::TestWithParam<DamageCase>
{
};

TEST_P(WebStreamBadBlock, FailsWithItsErrorAndNeverReadsOutside)
{
    std::vector<UInt8> bytes = WriteStream(TwoLevels());
    const size_t block = BlockStart(bytes);
    const DamageCase& c = GetParam();
    auto putLittle = [&](size_t at, UInt32 value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[block + at + i] = UInt8(value >> (8 * i));
    };
    switch (c.damage)
    {
    case Damage::Truncate:
        bytes.resize(block + (bytes.size() - block) / 2);
        break;
    case Damage::PropertiesByte:
        bytes[block] = 225;
        break;
    case Damage::DeclaredSizeSmaller:
        putLittle(5, 1000);
        break;
    case Damage::DeclaredSizeLarger:
        putLittle(5, 60000);
        break;
    case Damage::HighDeclaredSize:
        putLittle(5, 0x7FFFFFF0u);
        break;
    case Damage::CorruptData:
        // The range coder's first byte is always 0; anything else is a data error at once.
        bytes[block + 13] = 0xFF;
        break;
    case Damage::HugeDictionary:
        putLittle(1, 0xFFFFFFFFu);
        break;
    }
    StreamRef stream;
    LogCapture capture;
    // Through every feed size at once: the error must hold however the bytes arrive.
    for (size_t size = 1; size <= bytes.size(); size += 4096)
        stream->Feed(bytes.data(), int(size), false);
    stream->Feed(bytes.data(), int(bytes.size()), true);
    const std::string printed = capture.Take();
    ASSERT_NE(stream->GetError(), nullptr);
    EXPECT_STREQ(stream->GetError(), c.error);
    EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
}

constexpr const char* kInvalid = "Invalid Zelvo Web File.";
INSTANTIATE_TEST_SUITE_P(
    Damages, WebStreamBadBlock,
    testing::Values(DamageCase{"Truncated", Damage::Truncate, kInvalid, "is truncated"},
                    DamageCase{"PropertiesByte", Damage::PropertiesByte, kInvalid, ""},
                    DamageCase{"DecodesPastDeclaredSize", Damage::DeclaredSizeSmaller, kInvalid,
                               "more than its declared 1000 bytes"},
                    DamageCase{"EndsBeforeDeclaredSize", Damage::DeclaredSizeLarger, kInvalid,
                               "ends after 53062 of its declared 60000 bytes"},
                    DamageCase{"DeclaredSizeAboveCap", Damage::HighDeclaredSize,
                               "Failed to decompress web stream because of insufficent memory.",
                               "Could not allocate decompress buffer (size 2147483632)"},
                    DamageCase{"CorruptData", Damage::CorruptData, kInvalid, "corrupt"},
                    DamageCase{"DictionaryAboveCap", Damage::HugeDictionary, kInvalid, ""}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST(WebStream, InnerFileTableKeepsOnlyFilesWithinTheDecodedBytes)
{
    // Offsets and sizes that lie, including a pair whose sum wraps around 32 bits.
    std::vector<UInt8> table = {0, 0, 0, 3};
    auto entry = [&](const std::string& name, UInt32 offset, UInt32 size)
    {
        table.insert(table.end(), name.begin(), name.end());
        table.push_back(0);
        for (UInt32 value : {offset, size})
            for (int i = 0; i < 4; ++i)
                table.push_back(UInt8(value >> (24 - 8 * i)));
    };
    entry("inside", 0, 4);
    entry("past", 10, 1000);
    entry("wraps", 0xFFFFFFF0u, 0x20);
    std::vector<UInt8> block;
    ASSERT_TRUE(CompressLZMABlock(table, 1, block));
    DecompressedLZMAFile file;
    ASSERT_EQ(file.Init(block.data(), int(block.size())), 0);
    ASSERT_TRUE(file.Decompress(block.data(), int(block.size()), true));
    ASSERT_TRUE(file.ParseFileTable());
    ASSERT_EQ(file.GetFiles().size(), 1u);
    EXPECT_EQ(file.GetFiles().begin()->first, "inside");
    EXPECT_EQ(file.GetFiles().begin()->second.data, file.GetOutputBuffer());
}

double s_FakeNow = 0;
double FakeClock()
{
    return s_FakeNow;
}

TEST(WebStream, DownloadTimeLeftFollowsTheRateSoFar)
{
    SetMonotonicClockSource(&FakeClock);
    s_FakeNow = 100;
    const double start = MonotonicSeconds();
    s_FakeNow = 102;
    // 1000 bytes in 2 s: 500 bytes/s, 3000 bytes left take 6 s.
    EXPECT_NEAR(EstimateDownloadTimeLeft(1000, 4000, start), 6.0f, 1e-4f);
    EXPECT_EQ(EstimateDownloadTimeLeft(4000, 4000, start), 0.0f);
    EXPECT_EQ(EstimateDownloadTimeLeft(5000, 4000, start), 0.0f);
    EXPECT_TRUE(std::isinf(EstimateDownloadTimeLeft(0, 4000, start)));
    // Under 0.1 s counts as 0.1 s: 100 bytes in 0.1 s is 1000 bytes/s, 900 left take 0.9 s.
    s_FakeNow = 100.01;
    EXPECT_NEAR(EstimateDownloadTimeLeft(100, 1000, start), 0.9f, 1e-4f);
    SetMonotonicClockSource(nullptr);
}
} // namespace
