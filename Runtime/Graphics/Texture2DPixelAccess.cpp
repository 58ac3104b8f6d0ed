// Texture2D's pixel access on the stored data: single pixels, bilinear samples, rectangles, frame read-back,
// resizing and PNG encoding. Only ARGB32, RGB24 and Alpha8 are read and written pixel by pixel.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
// Both messages are shared by several calls, so the accepted formats are worded the same
// everywhere.
const char* const kUnsupportedPixelFormat =
    "Unsupported image format - the texture needs to be either ARGB32, RGB24 or Alpha8";
const char* const kUnsupportedReadFormat =
    "Unsupported image format - the texture needs to be ARGB32 or RGB24";

// The colour GetPixel and GetPixelBilinear return after an error has been logged.
const ColorRGBAf kWhite(1.0f, 1.0f, 1.0f, 1.0f);

bool IsPixelFormat(int format)
{
    return format == kTexFormatARGB32 || format == kTexFormatRGB24 || format == kTexFormatAlpha8;
}

/// The stored image of one level, or a logged error.
bool RetrieveImage(const Texture2D& texture, int format, int imageIndex, int level, ImageReference& image)
{
    // Only the upper bound of imageIndex is tested here: RetrievePixelImage has already rejected
    // negative indexes, and GetPixels and SetPixels pass 0.
    if (imageIndex < texture.GetImageCount() && texture.GetImageReference(image, imageIndex, level) &&
        !image.IsEmpty())
        return true;
    // GetImageReference also fails for compressed data, so in that case the format is reported
    // rather than a missing image.
    ErrorString(IsBlockCompressedFormat(format) ? kUnsupportedPixelFormat
                                                : "Unable to retrieve image reference");
    return false;
}

// Needed besides RetrieveImage, because an uncompressed format such as RGB565 yields an image but
// has no case in ReadColor and WriteColor.
bool CheckPixelFormat(int format)
{
    if (IsPixelFormat(format))
        return true;
    ErrorString(kUnsupportedPixelFormat);
    return false;
}

/// The first level of one image for a single-pixel call, or a logged error naming the call.
bool RetrievePixelImage(const Texture2D& texture, int format, int imageIndex, const char* call,
                        ImageReference& image)
{
    const int imageCount = texture.GetImageCount();
    if (imageIndex < 0 || imageIndex >= imageCount)
    {
        ErrorString(Format("%s called on an undefined image (valid values are 0 - %d", call, imageCount - 1));
        return false;
    }
    // Retrieval comes first and short-circuits, so a compressed texture logs one error and not
    // two.
    return RetrieveImage(texture, format, imageIndex, 0, image) && CheckPixelFormat(format);
}

// Clamps to 0..1 and rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128, and 1.0 becomes 255.5, cut
// to 255.
uint8_t ToByte(float v)
{
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// ARGB32 is stored alpha first. RGB24 reads as opaque and Alpha8 as white with the stored alpha.
// The default branch takes any other format for Alpha8, so callers must pass CheckPixelFormat
// first.
ColorRGBAf ReadColor(const uint8_t* p, int format)
{
    switch (format)
    {
    case kTexFormatARGB32:
        return ColorRGBAf(p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f, p[0] / 255.0f);
    case kTexFormatRGB24:
        return ColorRGBAf(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f);
    default:
        return ColorRGBAf(1.0f, 1.0f, 1.0f, p[0] / 255.0f);
    }
}

// The inverse of ReadColor: RGB24 drops the alpha and Alpha8 drops the colour, so those parts do
// not survive a write followed by a read.
void WriteColor(uint8_t* p, int format, const ColorRGBAf& c)
{
    switch (format)
    {
    case kTexFormatARGB32:
        p[0] = ToByte(c.a), p[1] = ToByte(c.r), p[2] = ToByte(c.g), p[3] = ToByte(c.b);
        break;
    case kTexFormatRGB24:
        p[0] = ToByte(c.r), p[1] = ToByte(c.g), p[2] = ToByte(c.b);
        break;
    default:
        p[0] = ToByte(c.a);
        break;
    }
}

// Maps a coordinate into 0..size-1. With size 4, -1 becomes 3 and 5 becomes 1 when repeating;
// otherwise they become 0 and 3. Size must be above zero, which the callers get from the IsEmpty
// test in RetrieveImage.
int Address(int v, int size, bool repeat)
{
    if (v >= 0 && v < size)
        return v;
    if (!repeat)
        return std::clamp(v, 0, size - 1);
    // The remainder keeps the sign of v in C++, so a negative one is moved up by one size.
    const int m = v % size;
    return m < 0 ? m + size : m;
}

ColorRGBAf Lerp(const ColorRGBAf& a, const ColorRGBAf& b, float t)
{
    return ColorRGBAf(t * b.r + (1 - t) * a.r, t * b.g + (1 - t) * a.g, t * b.b + (1 - t) * a.b,
                      t * b.a + (1 - t) * a.a);
}
} // namespace

// Works on the float as mantissa * 2^(exponent - 23). For -2.5 the exponent is 1 and the mantissa
// 0xA00000; shifting right by 22 gives 2, the bits shifted out are not zero, so the result is -2 -
// 1 = -3.
int FloorfToInt(float value)
{
    uint32_t bits;
    // Copying the bytes reads the bit pattern without breaking the aliasing rules, as a pointer
    // cast would.
    std::memcpy(&bits, &value, sizeof(bits));
    const bool negative = (bits >> 31) != 0;
    const int exponent = static_cast<int>((bits >> 23) & 0xFF) - 127;
    // The magnitude is below 1: negative values floor to -1, but negative zero must stay 0.
    if (exponent < 0)
        return negative && (bits & 0x7FFFFFFF) != 0 ? -1 : 0;
    // Magnitudes from 2^31 up, infinities and NaN do not fit, so they saturate by their sign bit.
    if (exponent > 30)
        return negative ? INT32_MIN : INT32_MAX;
    const uint32_t mantissa = (bits & 0x7FFFFF) | 0x800000;
    // From exponent 23 up there is no fraction. The left shift is at most 7, which keeps the
    // 24-bit mantissa within 31 bits.
    const uint32_t integer = exponent >= 23 ? mantissa << (exponent - 23) : mantissa >> (23 - exponent);
    if (!negative)
        return static_cast<int>(integer);
    const bool fraction = exponent < 23 && (mantissa & ((1u << (23 - exponent)) - 1)) != 0;
    return -static_cast<int>(integer) - (fraction ? 1 : 0);
}

// Coordinates outside the image are not an error: the wrap mode decides whether they repeat or
// stick to the edge.
ColorRGBAf Texture2D::GetPixel(int imageIndex, int x, int y) const
{
    ImageReference image;
    if (!RetrievePixelImage(*this, m_TextureFormat, imageIndex, "GetPixel", image))
        return kWhite;
    const bool repeat = m_TextureSettings.m_WrapMode == kTexWrapRepeat;
    x = Address(x, image.GetWidth(), repeat);
    y = Address(y, image.GetHeight(), repeat);
    return ReadColor(image.GetRowPtr(y) + x * BytesPerPixelOf(m_TextureFormat), m_TextureFormat);
}

// Uses the same addressing as GetPixel, so a write outside the image lands on the wrapped or edge
// pixel. Only level 0 changes; smaller levels stay stale until they are rebuilt.
void Texture2D::SetPixel(int imageIndex, int x, int y, const ColorRGBAf& color)
{
    ImageReference image;
    if (!RetrievePixelImage(*this, m_TextureFormat, imageIndex, "SetPixel", image))
        return;
    const bool repeat = m_TextureSettings.m_WrapMode == kTexWrapRepeat;
    x = Address(x, image.GetWidth(), repeat);
    y = Address(y, image.GetHeight(), repeat);
    WriteColor(image.GetRowPtr(y) + x * BytesPerPixelOf(m_TextureFormat), m_TextureFormat, color);
}

// Blends the four pixels around the point, with no half-pixel offset: at width 4, u = 0.375 gives
// px = 1.5, so pixels 1 and 2 are mixed half and half.
ColorRGBAf Texture2D::GetPixelBilinear(int imageIndex, float u, float v) const
{
    ImageReference image;
    if (!RetrievePixelImage(*this, m_TextureFormat, imageIndex, "GetPixel", image))
        return kWhite;
    const float px = image.GetWidth() * u, py = image.GetHeight() * v;
    // Flooring rather than truncating keeps the weights in 0..1 for negative coordinates: px =
    // -0.5 gives x0 = -1 and fx = 0.5.
    const int x0 = FloorfToInt(px), y0 = FloorfToInt(py);
    const float fx = px - x0, fy = py - y0;
    // x0 + 1 and y0 + 1 may lie past the edge; GetPixel wraps or clamps them, so a repeating
    // texture blends across its seam.
    const ColorRGBAf c00 = GetPixel(imageIndex, x0, y0), c10 = GetPixel(imageIndex, x0 + 1, y0);
    const ColorRGBAf c01 = GetPixel(imageIndex, x0, y0 + 1), c11 = GetPixel(imageIndex, x0 + 1, y0 + 1);
    return Lerp(Lerp(c00, c10, fx), Lerp(c01, c11, fx), fy);
}

// Reads a rectangle of image 0 into out, row by row without gaps, so out needs room for width *
// height colours. Unlike GetPixel it rejects a rectangle that leaves the level. An empty rectangle
// succeeds before anything else is checked, even on a texture without pixels.
bool Texture2D::GetPixels(int x, int y, int width, int height, int mipLevel, ColorRGBAf* out) const
{
    if (width == 0 || height == 0)
        return true;
    if (width < 0 || height < 0)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    if (mipLevel < 0 || mipLevel >= CountDataMipmaps())
    {
        ErrorString("Invalid mip level");
        return false;
    }
    ImageReference image;
    if (!RetrieveImage(*this, m_TextureFormat, 0, mipLevel, image))
        return false;
    // The sums are made in 64 bits, since a large x plus width could overflow an int and slip past
    // the test.
    if (x < 0 || y < 0 || static_cast<int64_t>(x) + width > image.GetWidth() ||
        static_cast<int64_t>(y) + height > image.GetHeight())
    {
        ErrorString("Texture rectangle is out of bounds");
        return false;
    }
    if (!CheckPixelFormat(m_TextureFormat))
        return false;
    const int bpp = BytesPerPixelOf(m_TextureFormat);
    for (int row = y; row < y + height; ++row)
    {
        const uint8_t* p = image.GetRowPtr(row) + x * bpp;
        for (int column = 0; column < width; ++column, p += bpp)
            *out++ = ReadColor(p, m_TextureFormat);
    }
    return true;
}

// Writes a rectangle into one level of image 0 and leaves the other levels alone. Every check
// comes before the first write, so a rejected call changes nothing.
void Texture2D::SetPixels(int x, int y, int width, int height, int colorCount, const ColorRGBAf* colors,
                          int mipLevel)
{
    if (width == 0 || height == 0)
        return;
    if (width < 0 || height < 0)
    {
        ErrorString("Width and height must be positive");
        return;
    }
    // The product needs 64 bits: 65536 * 65536 would not fit an int. Surplus colours are ignored.
    if (colors == nullptr || colorCount < static_cast<int64_t>(width) * height)
    {
        ErrorString("Array size must be at least width*height");
        return;
    }
    if (mipLevel < 0 || mipLevel >= CountDataMipmaps())
    {
        ErrorString("Invalid mip level");
        return;
    }
    ImageReference image;
    if (!RetrieveImage(*this, m_TextureFormat, 0, mipLevel, image))
        return;
    if (x < 0 || y < 0 || static_cast<int64_t>(x) + width > image.GetWidth() ||
        static_cast<int64_t>(y) + height > image.GetHeight())
    {
        ErrorString("Texture rectangle is out of bounds");
        return;
    }
    if (!CheckPixelFormat(m_TextureFormat))
        return;
    const int bpp = BytesPerPixelOf(m_TextureFormat);
    for (int row = y; row < y + height; ++row)
    {
        uint8_t* p = image.GetRowPtr(row) + x * bpp;
        for (int column = 0; column < width; ++column, p += bpp)
            WriteColor(p, m_TextureFormat, *colors++);
    }
}

void Texture2D::ReadPixels(int imageIndex, int x, int y, int width, int height, int destX, int destY,
                           bool flip, bool rebuildMipMaps)
{
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        ErrorString(Format("ReadPixels called on undefined image %d (valid values are 0 - %d", imageIndex,
                           m_ImageCount - 1));
        return;
    }
    if (m_TextureFormat != kTexFormatARGB32 && m_TextureFormat != kTexFormatRGB24)
    {
        ErrorString(kUnsupportedReadFormat);
        return;
    }
    ImageReference image;
    if (!GetImageReference(image, imageIndex, 0) || image.IsEmpty())
    {
        ErrorString("Unable to retrieve image reference");
        return;
    }
    if (x < 0)
        width += x, x = 0;
    if (y < 0)
        height += y, y = 0;
    if (destX + width > GetDataWidth())
        width = GetDataWidth() - destX;
    if (destY + height > GetDataHeight())
        height = GetDataHeight() - destY;
    if (gGfxDevice != nullptr)
        gGfxDevice->ReadPixelsHook();
    if (flip)
        FlipImageVertically(image);
    // Has to follow the flip, because the smaller levels are derived from level 0.
    if (rebuildMipMaps && HasMipMap())
        RebuildMipMaps();
}

// The old pixels are not carried over: InitTexture leaves them undefined and the texture ends up
// with a single image. The caller has to fill it and then call Apply. ResizeWH passes the current
// format, so it fails on a compressed texture.
bool Texture2D::Resize(int width, int height, int format, bool mipMaps)
{
    if (m_TexData == nullptr)
    {
        ErrorString("Texture is not touchable.");
        return false;
    }
    if (IsBlockCompressedFormat(format))
    {
        ZELVO_LOG("Can't resize to a compressed texture format", kLogError, GetInstanceID());
        return false;
    }
    return InitTexture(width, height, format, mipMaps ? kTexInitMipMaps : 0, 1);
}

// Encodes level 0 of image 0 only. Alpha8 is refused here, although the single-pixel calls accept
// it.
bool Texture2D::EncodeToPNG(std::vector<uint8_t>& out)
{
    if (m_TextureFormat != kTexFormatARGB32 && m_TextureFormat != kTexFormatRGB24)
    {
        ErrorString(kUnsupportedReadFormat);
        return false;
    }
    ImageReference image;
    if (!GetImageReference(image, 0, 0) || image.IsEmpty())
    {
        ErrorString("Unable to retrieve image reference");
        return false;
    }
    if (!EncodePNG(image, out))
    {
        ErrorString("Failed to encode to PNG");
        return false;
    }
    return true;
}
