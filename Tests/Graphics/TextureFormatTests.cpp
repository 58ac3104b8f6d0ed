/*
 * Checks the arithmetic of texture storage against fixed numbers: bytes per image, the set of
 * known formats, mip chains and byte swapping. The tests call free functions on plain integers and
 * small local arrays, so they need no graphics device and share no state.
 */
#include "Runtime/Graphics/TextureFormat.h"

#include <gtest/gtest.h>

namespace
{
struct SizeCase
{
    int width, height, format;
    int64_t bytes;
};

class ImageByteSizes : public testing::TestWithParam<SizeCase>
{
};

TEST_P(ImageByteSizes, FollowTheFormatsBlockRules)
{
    // A 5 x 4 DXT3 image rounds up to two blocks by one at 16 bytes each, giving 32. A 3 x 5 RGB24
    // image is 3 * 5 * 3 = 45 bytes, so rows carry no padding.
    const SizeCase& c = GetParam();
    EXPECT_EQ(ImageByteSize(c.width, c.height, c.format), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ImageByteSizes,
    testing::Values(SizeCase{1, 1, kTexFormatDXT1, 8}, SizeCase{2, 2, kTexFormatDXT5, 16},
                    SizeCase{5, 4, kTexFormatDXT3, 32},
                    // PVRTC levels never get smaller than two blocks each way.
                    SizeCase{4, 4, kTexFormatPVRTC_RGB4, 32}, SizeCase{1, 1, kTexFormatPVRTC_RGBA4, 32},
                    SizeCase{4, 4, kTexFormatPVRTC_RGB2, 32}, SizeCase{8, 8, kTexFormatPVRTC_RGBA2, 32},
                    SizeCase{3, 5, kTexFormatRGB24, 45}, SizeCase{2, 2, kTexFormatARGBFloat, 64},
                    // Sizes are 64-bit, so the largest texture does not wrap.
                    SizeCase{10000, 10000, kTexFormatARGBFloat, 1600000000}));

TEST(TextureFormats, OnlyOneToTwelveAndThirtyToThirtyThreeAreKnown)
{
    // The loop runs past both ends and through the gap from 13 to 29, so a plain range check would
    // fail.
    for (int format = -1; format < 40; ++format)
    {
        const bool known = (format >= 1 && format <= 12) || (format >= 30 && format <= 33);
        EXPECT_EQ(IsKnownTextureFormat(format), known) << format;
        EXPECT_EQ(IsBlockCompressedFormat(format), known && format >= 10) << format;
    }
}

TEST(TextureFormats, MipChainsCountAndOffsetLevels)
{
    // The larger side sets the count: 100 x 50 goes 100, 50, 25, 12, 6, 3, 1, which is seven
    // levels.
    EXPECT_EQ(MipLevelCount(256, 256, 1), 9);
    EXPECT_EQ(MipLevelCount(100, 50, 1), 7);
    EXPECT_EQ(MipLevelCount(1, 1, 1), 1);
    // 4 * (65536 + 16384 + ... + 1) bytes.
    EXPECT_EQ(MipLevelOffset(256, 256, kTexFormatARGB32, 9), 349524);
    EXPECT_EQ(MipLevelOffset(256, 256, kTexFormatARGB32, 1), 262144);
    EXPECT_EQ(MipLevelForSize(512, 512, 128, 128), 2);
    EXPECT_EQ(MipLevelForSize(100, 100, 128, 128), 0);
    // Level 1 is 256 x 32, so it is chosen even though its height is below the 64 asked for.
    EXPECT_EQ(MipLevelForSize(512, 64, 256, 64), 1);
}

TEST(TextureFormats, SwapReversesMultiByteUnitsOnly)
{
    uint8_t shorts[4] = {1, 2, 3, 4};
    SwapImageBytesForFormat(kTexFormatRGB565, shorts, 4);
    EXPECT_EQ(std::vector<uint8_t>(shorts, shorts + 4), (std::vector<uint8_t>{2, 1, 4, 3}));
    uint8_t floats[4] = {1, 2, 3, 4};
    SwapImageBytesForFormat(kTexFormatARGBFloat, floats, 4);
    EXPECT_EQ(std::vector<uint8_t>(floats, floats + 4), (std::vector<uint8_t>{4, 3, 2, 1}));
    uint8_t bytes[4] = {1, 2, 3, 4};
    // ARGB32 has one byte per channel, so there is no unit to reverse.
    SwapImageBytesForFormat(kTexFormatARGB32, bytes, 4);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
}
} // namespace
