/*
 * Encodes an image as PNG into a byte vector or a file. WritePNGFile resolves the path, has
 * EncodePNG fill a vector and touches the disk once that has succeeded. EncodePNG first blits the
 * image into an RGB24 or RGBA32 copy, so EncodeRows meets just the two layouts it can describe to
 * libpng.
 */
#include "Runtime/Graphics/ImageEncoding.h"

#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <png.h>

namespace
{
// libpng calls this repeatedly with pieces of the file; appending keeps them in order.
void AppendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

// A vector needs no flushing, but without this function libpng would use its own, which expects a
// stdio file.
void FlushNothing(png_structp) {}

// libpng reports through longjmp; everything that needs freeing lives outside this frame.
bool EncodeRows(const ImageReference& image, bool alpha, std::vector<uint8_t>& bytes)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr)
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &bytes, &AppendBytes, &FlushNothing);
    // Level 1 is zlib's fastest, at the price of larger files.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.GetWidth()),
                 static_cast<png_uint_32>(image.GetHeight()), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = image.GetHeight() - 1; row >= 0; row--)
        png_write_row(png, image.GetRowPtr(row));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}
} // namespace

bool EncodePNG(const ImageReference& image, std::vector<uint8_t>& bytes)
{
    // Cleared before the first check, so a refused image does not leave an earlier result behind.
    bytes.clear();
    if (image.IsEmpty())
        return false;
    // RGB565 is widened to 24 bits; formats other than these two are converted with alpha.
    const bool rgb = image.GetFormat() == kTexFormatRGB24 || image.GetFormat() == kTexFormatRGB565;
    ImageBuffer converted(image.GetWidth(), image.GetHeight(), rgb ? kTexFormatRGB24 : kTexFormatRGBA32);
    if (converted.IsEmpty())
        return false;
    BlitImage(converted, image);
    bytes.reserve(4096);
    return EncodeRows(converted, !rgb, bytes) && !bytes.empty();
}

bool WritePNGFile(const ImageReference& image, const std::string& path)
{
    const std::string absolute = MakeAbsolutePath(path);
    if (absolute.empty())
        return false;
    std::vector<uint8_t> bytes;
    if (!EncodePNG(image, bytes))
        return false;
    // Through a temporary name: a full disk leaves no empty or partial PNG behind.
    return WriteFileAtomically(absolute, bytes.data(), bytes.size());
}
