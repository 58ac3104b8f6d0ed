/*
 * Allocates, converts and rearranges rectangles of pixels. Uncompressed work wraps an
 * ImageReference in a PixelKit surface described by colour masks and leaves the conversion to the
 * kit, while padding, clipping and DXT block copies compute addresses directly. Failure is carried
 * by a null data pointer: an empty image passes through the blits as a no-op instead of raising an
 * error.
 */
#include "Runtime/Graphics/Image.h"

#include "External/PixelKit/PixelKit.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace
{
// A plain range test, so it relies on the format constants between these two being numbered
// without a gap.
bool IsImageFormat(int format)
{
    return format >= kTexFormatAlpha8 && format <= kTexFormatRGB24Reserved;
}

// The masks apply to the pixel read as a little-endian integer, so the lowest mask is the first
// byte in memory: RGBA32 has red in byte 0, ARGB32 has alpha there.
PixelKit::PixelFormat KitFormatOf(int format)
{
    PixelKit::PixelFormat f;
    switch (format)
    {
    case kTexFormatAlpha8:
        f.bits = 8, f.alpha = 0xFF, f.alphaOnly = true;
        break;
    case kTexFormatARGB4444:
        f.bits = 16, f.red = 0x0F00, f.green = 0x00F0, f.blue = 0x000F, f.alpha = 0xF000;
        break;
    case kTexFormatRGB24:
    case kTexFormatRGB24Reserved:
        f.bits = 24, f.red = 0xFF, f.green = 0xFF00, f.blue = 0xFF0000;
        break;
    case kTexFormatRGBA32:
        f.bits = 32, f.red = 0xFF, f.green = 0xFF00, f.blue = 0xFF0000, f.alpha = 0xFF000000;
        break;
    case kTexFormatARGB32:
        f.bits = 32, f.red = 0xFF00, f.green = 0xFF0000, f.blue = 0xFF000000, f.alpha = 0xFF;
        break;
    case kTexFormatARGBFloat:
        f.bits = 128, f.floatARGB = true;
        break;
    case kTexFormatRGB565:
        f.bits = 16, f.red = 0xF800, f.green = 0x07E0, f.blue = 0x001F;
        break;
    default:
        break;
    }
    return f;
}

// An empty image gives a default surface, which the pixel functions below detect with IsUsable.
PixelKit::Surface SurfaceOf(const ImageReference& image)
{
    PixelKit::Surface s;
    if (image.IsEmpty())
        return s;
    s.width = image.GetWidth();
    s.height = image.GetHeight();
    s.pitch = image.GetRowBytes();
    s.format = KitFormatOf(image.GetFormat());
    s.data = image.GetImageData();
    return s;
}

// Anything but DXT1 counts as 16 bytes, so callers must pass only block-compressed formats.
int BlockBytesOf(int format)
{
    return format == kTexFormatDXT1 ? 8 : 16;
}
} // namespace

// Size and format are kept even when the data is refused, so test IsEmpty and not the width.
ImageReference::ImageReference(int width, int height, int rowBytes, int format, void* data)
    : m_Format(format), m_Width(width), m_Height(height), m_RowBytes(rowBytes)
{
    if (data != nullptr && width > 0 && height > 0 && IsImageFormat(format))
        m_Data = static_cast<uint8_t*>(data);
}

static uint8_t* AllocateImageBuffer(int width, int height, int format, int& rowBytes)
{
    const int bytesPerPixel = BytesPerPixelOf(format);
    // Dividing INT_MAX avoids an overflow in the product: at 4 bytes per pixel, widths above
    // 536,870,911 give 0 and are refused below.
    rowBytes = bytesPerPixel > 0 && width > 0 && width <= INT_MAX / bytesPerPixel ? width * bytesPerPixel : 0;
    if (rowBytes <= 0 || height <= 0 || !IsImageFormat(format))
        return nullptr;
    const size_t size =
        static_cast<size_t>(bytesPerPixel) + static_cast<size_t>(rowBytes) * static_cast<size_t>(height);
    // Running out of memory yields null, and so an empty image, rather than an exception.
    return new (std::nothrow) uint8_t[size];
}

ImageBuffer::ImageBuffer(int width, int height, int format)
{
    m_Format = format;
    m_Width = width;
    m_Height = height;
    m_Data = AllocateImageBuffer(width, height, format, m_RowBytes);
}

ImageBuffer::~ImageBuffer()
{
    delete[] m_Data;
}

// The old pixels are freed only after the blit has read them. If the new buffer cannot be
// allocated, the blit does nothing and the image ends up empty, with the old pixels gone.
void ImageBuffer::Reformat(int width, int height, int format, int blitMode)
{
    if (width == m_Width && height == m_Height && format == m_Format)
        return;
    int rowBytes = 0;
    uint8_t* data = AllocateImageBuffer(width, height, format, rowBytes);
    BlitImage(ImageReference(width, height, rowBytes, format, data), *this, blitMode);
    delete[] m_Data;
    m_Data = data;
    m_Width = width;
    m_Height = height;
    m_Format = format;
    m_RowBytes = rowBytes;
}

void ReadPixelRGBA(const ImageReference& image, int x, int y, uint8_t rgba[4])
{
    const PixelKit::Surface s = SurfaceOf(image);
    if (!s.IsUsable())
    {
        rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0;
        return;
    }
    const PixelKit::Color32 c = PixelKit::ReadPixel(s, x, y);
    rgba[0] = c.r, rgba[1] = c.g, rgba[2] = c.b, rgba[3] = c.a;
}

void WritePixelRGBA(const ImageReference& image, int x, int y, const uint8_t rgba[4])
{
    const PixelKit::Surface s = SurfaceOf(image);
    if (s.IsUsable())
        PixelKit::WritePixel(s, x, y, {rgba[0], rgba[1], rgba[2], rgba[3]});
}

void BlitImage(const ImageReference& dst, const ImageReference& src)
{
    BlitImage(dst, src, kImageBlitCopy);
}

void BlitImage(const ImageReference& dst, const ImageReference& src, int mode)
{
    if (dst.IsEmpty() || src.IsEmpty())
        return;
    // Any mode other than bilinear scaling is treated as a plain copy.
    if (mode == kImageBlitBilinearScale)
        PixelKit::BlitStretch(SurfaceOf(dst), SurfaceOf(src));
    else
        PixelKit::Blit(SurfaceOf(dst), SurfaceOf(src));
}

void FillImage(const ImageReference& image, const uint8_t rgba[4])
{
    PixelKit::Fill(SurfaceOf(image), {rgba[0], rgba[1], rgba[2], rgba[3]});
}

void FlipImageVertically(const ImageReference& image)
{
    PixelKit::FlipVertical(SurfaceOf(image));
}

// The result shares the source's pixels and row stride, so it must not outlive them. With a source
// 100 wide, x = 90 and width = 20 give a view 10 wide. A negative x moves to 0 without shortening
// the width.
ImageReference ClipImage(const ImageReference& src, int x, int y, int width, int height)
{
    if (src.IsEmpty())
        return ImageReference(0, 0, 0, src.GetFormat(), nullptr);
    x = std::clamp(x, 0, src.GetWidth());
    y = std::clamp(y, 0, src.GetHeight());
    const int w = std::max(std::min(x + width, src.GetWidth()) - x, 0);
    const int h = std::max(std::min(y + height, src.GetHeight()) - y, 0);
    return ImageReference(w, h, src.GetRowBytes(), src.GetFormat(),
                          src.GetRowPtr(y) + static_cast<long>(x) * BytesPerPixelOf(src.GetFormat()));
}

void PadImageEdges(const ImageReference& image, int usedWidth, int usedHeight)
{
    if (image.IsEmpty() || usedWidth <= 0 || usedHeight <= 0)
        return;
    usedWidth = std::min(usedWidth, image.GetWidth());
    usedHeight = std::min(usedHeight, image.GetHeight());
    const int bpp = BytesPerPixelOf(image.GetFormat());
    // Columns come first, so that the rows copied downwards afterwards already carry their padding
    // and fill the corner too.
    for (int y = 0; y < usedHeight; ++y)
    {
        uint8_t* row = image.GetRowPtr(y);
        for (int x = usedWidth; x < image.GetWidth(); ++x)
            std::memcpy(row + x * bpp, row + (usedWidth - 1) * bpp, bpp);
    }
    for (int y = usedHeight; y < image.GetHeight(); ++y)
        std::memcpy(image.GetRowPtr(y), image.GetRowPtr(usedHeight - 1),
                    static_cast<size_t>(image.GetWidth()) * bpp);
}

void BuildMipChain(uint8_t* data, int width, int height, int depth, int bytesPerPixel, int format)
{
    const int levels = MipLevelCount(width, height, depth);
    for (int i = 1; i < levels; ++i)
    {
        const int nw = std::max(width / 2, 1), nh = std::max(height / 2, 1);
        // Must be taken before data moves on, as it views the level just finished. Levels are
        // packed end to end: with depth 1 and 4 bytes per pixel, an 8 x 4 level fills 128 bytes
        // and the 4 x 2 level starts right after.
        const ImageReference source(width, height, width * bytesPerPixel, format, data);
        data += static_cast<long>(width) * height * depth * bytesPerPixel;
        BlitImage(ImageReference(nw, nh, nw * bytesPerPixel, format, data), source, kImageBlitBilinearScale);
        width = nw;
        height = nh;
    }
}

// Sizes round up to whole blocks, and blocks beyond the smaller grid are dropped. For DXT1 with sw
// = 6 and dw = 16, a source row is 16 bytes and a target row 32, so 16 are copied and zeroFill
// clears the other 16. Without zeroFill those bytes keep their old contents.
void CopyCompressedBlocks(int format, const uint8_t* src, int sw, int sh, uint8_t* dst, int dw, int dh,
                          bool zeroFill)
{
    const int blockBytes = BlockBytesOf(format);
    const int srcRow = (sw + 3) / 4 * blockBytes;
    const int dstRow = (dw + 3) / 4 * blockBytes;
    const int rows = std::min((sh + 3) / 4, (dh + 3) / 4);
    const int copy = std::min(srcRow, dstRow);
    for (int by = 0; by < rows; ++by)
    {
        std::memcpy(dst, src, copy);
        if (zeroFill)
            std::memset(dst + copy, 0, dstRow - copy);
        src += srcRow;
        dst += dstRow;
    }
    if (zeroFill)
    {
        // dst already points past the last copied row here, so only the remaining rows are
        // cleared.
        for (int by = rows; by < (dh + 3) / 4; ++by, dst += dstRow)
            std::memset(dst, 0, dstRow);
    }
}

// Source blocks are read as one packed run, while target rows step by dw. Nothing is clipped, so
// the target grid must be at least as large as the source's.
void ConvertDXT1ToOpaqueDXT5Blocks(const uint8_t* src, int sw, int sh, uint8_t* dst, int dw)
{
    const int columns = (sw + 3) / 4;
    const int dstRow = (dw + 3) / 4 * 16;
    for (int by = 0; by < (sh + 3) / 4; ++by)
    {
        uint8_t* out = dst + static_cast<long>(by) * dstRow;
        for (int bx = 0; bx < columns; ++bx, src += 8, out += 16)
        {
            // The first half of a DXT5 block is alpha. All ones means both end values are 255 and
            // every index is 7, which then also reads as 255. The colour half has the layout of a
            // DXT1 block and is copied as it is.
            std::memset(out, 0xFF, 8);
            std::memcpy(out + 8, src, 8);
            // Three-colour blocks keep a transparent entry; opaque black is what the atlas wants there.
        }
    }
}
