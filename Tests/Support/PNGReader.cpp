#include "Tests/Support/PNGReader.h"

#include <fstream>
#include <iterator>
#include <png.h>

bool DecodePNGForTest(const std::vector<uint8_t>& bytes, DecodedPNG& out)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return false;
    out.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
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

std::vector<int> PixelAt(const DecodedPNG& png, int x, int y)
{
    const size_t at = (static_cast<size_t>(y) * png.width + x) * 4;
    return {png.rgba[at], png.rgba[at + 1], png.rgba[at + 2]};
}
