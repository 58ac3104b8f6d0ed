/*
 * Decodes PNG data with libpng's simplified API and compares single pixels. The file decoder feeds
 * the memory decoder, and the folder and sample checks are both built on the file decoder and
 * PixelAt.
 */
#include "Tests/Support/PNGReader.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <png.h>

bool DecodePNGForTest(const std::vector<uint8_t>& bytes, DecodedPNG& out)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return false;
    // Read before the next line replaces the file's own format with the requested RGBA.
    out.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, which PixelAt relies on.
    return png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
}

bool DecodePNGFileForTest(const std::string& path, DecodedPNG& out)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    return DecodePNGForTest(bytes, out);
}

// Checks no bounds, so the point must lie inside the picture. At width 10, (3, 2) is pixel 23 and
// starts at byte 92.
std::vector<int> PixelAt(const DecodedPNG& png, int x, int y)
{
    const size_t at = (static_cast<size_t>(y) * png.width + x) * 4;
    return {png.rgba[at], png.rgba[at + 1], png.rgba[at + 2]};
}

std::vector<std::vector<int>> ColoursAt(const std::string& folder, int x, int y)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().string());
    // A directory iterator has no set order. Names sort as text, so "10.png" comes before "2.png".
    std::sort(names.begin(), names.end());
    std::vector<std::vector<int>> colours;
    for (const std::string& name : names)
    {
        DecodedPNG png;
        if (DecodePNGFileForTest(name, png) && x >= 0 && y >= 0 && x < png.width && y < png.height)
            colours.push_back(PixelAt(png, x, y));
    }
    return colours;
}

// Alpha plays no part, and every colour needs three entries. With tolerance 4, a channel of 250
// matches 254 but not 255.
bool ShowsColour(const std::vector<std::vector<int>>& colours, const std::vector<int>& colour, int tolerance)
{
    return std::any_of(colours.begin(), colours.end(),
                       [&](const std::vector<int>& shown)
                       {
                           for (size_t i = 0; i < 3; ++i)
                               if (std::abs(shown[i] - colour[i]) > tolerance)
                                   return false;
                           return true;
                       });
}

void ExpectSamples(const std::string& file, const std::vector<PixelSample>& samples)
{
    DecodedPNG frame;
    // A failure here leaves only this function; the calling test goes on.
    ASSERT_TRUE(DecodePNGFileForTest(file, frame)) << file;
    for (const PixelSample& sample : samples)
        EXPECT_EQ(PixelAt(frame, sample.x, sample.y), sample.rgb) << sample.what << " in " << file;
}
