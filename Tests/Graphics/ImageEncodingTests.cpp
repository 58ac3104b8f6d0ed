/*
 * Checks PNG encoding by decoding the result again and comparing it with the expected pixels.
 * Images are held bottom row first while a PNG starts at the top, so the encoder has to flip the
 * rows as well as convert each format to 8-bit colour. A table of 2 by 2 images covers the
 * formats; the remaining tests cover images that are refused and writing to disk.
 */
#include "Runtime/Graphics/ImageEncoding.h"

#include "Tests/Support/PNGReader.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// The rows hold raw bytes in the source format, while fileRows is always four bytes per pixel,
// with alpha 255 where the file has none.
struct EncodeCase
{
    const char* name;
    int format;
    std::vector<uint8_t> bottomRow; // two pixels in the format
    std::vector<uint8_t> topRow;
    bool alpha;                    // the file has an alpha channel
    std::vector<uint8_t> fileRows; // the decoded file, first row first, as RGBA
};

class EncodePNGFormats : public testing::TestWithParam<EncodeCase>
{
};

TEST_P(EncodePNGFormats, FileStartsWithTheTopRowInTheFormatsColours)
{
    const EncodeCase& c = GetParam();
    // The rows are joined in memory order, bottom first, so the expected file bytes begin with
    // topRow.
    std::vector<uint8_t> pixels = c.bottomRow;
    pixels.insert(pixels.end(), c.topRow.begin(), c.topRow.end());
    // The row length in bytes comes from the data, without padding: 8 for RGBA32, 6 for RGB24, 2
    // for Alpha8.
    const ImageReference image(2, 2, static_cast<int>(c.bottomRow.size()), c.format, pixels.data());

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(EncodePNG(image, bytes));
    DecodedPNG decoded;
    ASSERT_TRUE(DecodePNGForTest(bytes, decoded));
    EXPECT_EQ(decoded.width, 2);
    EXPECT_EQ(decoded.height, 2);
    EXPECT_EQ(decoded.hasAlpha, c.alpha);
    EXPECT_EQ(decoded.rgba, c.fileRows);
}

// Narrow channels widen to the full range, so a 4-bit 15 or a 5-bit 31 becomes 255. Colour is kept
// where alpha is 0: the ARGB4444 value 0x0F00 decodes to 255, 0, 0, 0. Alpha8 has no colour of its
// own and is written as white.
INSTANTIATE_TEST_SUITE_P(
    Formats, EncodePNGFormats,
    testing::Values(
        EncodeCase{"RGBA32",
                   kTexFormatRGBA32,
                   {1, 2, 3, 4, 5, 6, 7, 8},
                   {9, 10, 11, 12, 13, 14, 15, 16},
                   true,
                   {9, 10, 11, 12, 13, 14, 15, 16, 1, 2, 3, 4, 5, 6, 7, 8}},
        // A, R, G, B in memory.
        EncodeCase{"ARGB32",
                   kTexFormatARGB32,
                   {4, 1, 2, 3, 8, 5, 6, 7},
                   {12, 9, 10, 11, 16, 13, 14, 15},
                   true,
                   {9, 10, 11, 12, 13, 14, 15, 16, 1, 2, 3, 4, 5, 6, 7, 8}},
        EncodeCase{"RGB24",
                   kTexFormatRGB24,
                   {1, 2, 3, 4, 5, 6},
                   {7, 8, 9, 10, 11, 12},
                   false,
                   {7, 8, 9, 255, 10, 11, 12, 255, 1, 2, 3, 255, 4, 5, 6, 255}},
        // Little-endian 16-bit values: 0xF800 pure red, 0x07E0 pure green, 0x001F pure blue, 0xFFFF white.
        EncodeCase{"RGB565",
                   kTexFormatRGB565,
                   {0x00, 0xF8, 0xE0, 0x07},
                   {0x1F, 0x00, 0xFF, 0xFF},
                   false,
                   {0, 0, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255}},
        // 0xF00F: alpha 15, blue 15; 0x0F00: red 15, alpha 0.
        EncodeCase{"ARGB4444",
                   kTexFormatARGB4444,
                   {0x0F, 0xF0, 0x00, 0x0F},
                   {0x00, 0x00, 0xFF, 0xFF},
                   true,
                   {0, 0, 0, 0, 255, 255, 255, 255, 0, 0, 255, 255, 255, 0, 0, 0}},
        EncodeCase{"Alpha8",
                   kTexFormatAlpha8,
                   {10, 20},
                   {30, 40},
                   true,
                   {255, 255, 255, 30, 255, 255, 255, 40, 255, 255, 255, 10, 255, 255, 255, 20}}),
    [](const testing::TestParamInfo<EncodeCase>& info) { return std::string(info.param.name); });

TEST(EncodePNG, EmptyImagesAreRefused)
{
    uint8_t pixel[4] = {};
    std::vector<uint8_t> bytes;
    // Each entry is empty for a different reason: default construction, zero width, no pixel
    // pointer, and a format that cannot be read pixel by pixel.
    const ImageReference images[] = {
        ImageReference(), ImageReference(0, 1, 4, kTexFormatRGBA32, pixel),
        ImageReference(1, 1, 4, kTexFormatRGBA32, nullptr),
        ImageReference(1, 1, 1, 10, pixel), // a compressed format is not an image
    };
    for (const ImageReference& image : images)
    {
        EXPECT_TRUE(image.IsEmpty());
        EXPECT_FALSE(EncodePNG(image, bytes));
    }
}

TEST(WritePNGFile, WritesTheFileOrFailsWithoutOne)
{
    // The process id keeps test runs going on at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("WritePNGFile" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    uint8_t pixels[] = {200, 100, 50, 255};
    const ImageReference image(1, 1, 4, kTexFormatRGBA32, pixels);

    const std::string path = (folder / "one.png").string();
    ASSERT_TRUE(WritePNGFile(image, path));
    DecodedPNG decoded;
    ASSERT_TRUE(DecodePNGFileForTest(path, decoded));
    // The single pixel has to come back with its four bytes unchanged.
    EXPECT_EQ(decoded.rgba, std::vector<uint8_t>(pixels, pixels + 4));

    // The parent folder does not exist. The write has to report failure and must not create the
    // folder on the way.
    EXPECT_FALSE(WritePNGFile(image, (folder / "missing" / "one.png").string()));
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
    std::filesystem::remove_all(folder);
}
} // namespace
