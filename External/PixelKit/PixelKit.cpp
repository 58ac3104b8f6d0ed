/*
 * Reads and writes pixels of caller-owned surfaces by way of an 8-bit-per-channel colour, so that
 * formats with different channel masks, alpha alone or four floats can be converted into one
 * another. ReadPixel gathers a pixel's bytes and widens its channels, and WritePixel narrows them
 * again and spreads the bytes. The whole-surface operations build on that pair, except where rows
 * can be moved as raw bytes. The operations on whole surfaces return without effect when a surface
 * is not usable, while the single-pixel functions leave that check and the bounds to their caller.
 */
#include "External/PixelKit/PixelKit.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace PixelKit
{
namespace
{
// Counts the zero bits below the mask's lowest set bit: 0x7C00 gives 10. The test against zero
// ends the loop for an empty mask, which gives 0.
int ShiftOf(uint32_t mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1u) == 0)
    {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Counts the run of set bits from the lowest one up, so a mask is expected to be one unbroken run:
// 0x7C00 becomes 31 after the shift and gives 5.
int WidthOf(uint32_t mask)
{
    mask >>= ShiftOf(mask);
    int width = 0;
    while ((mask & 1u) != 0)
    {
        mask >>= 1;
        ++width;
    }
    return width;
}

// Widens an n-bit channel so that its largest value becomes 255.
uint8_t Expand(uint32_t value, int width)
{
    // Wider channels keep their top 8 bits: 1023 in 10 bits becomes 255.
    if (width >= 8)
        return static_cast<uint8_t>(value >> (width - 8));
    // Half of max is added so that the division rounds to nearest: 16 in 5 bits gives (4080 + 15)
    // / 31 = 132. The width must not be 0, which would make max 0; Channel sees to that.
    const uint32_t max = (1u << width) - 1;
    return static_cast<uint8_t>((value * 255 + max / 2) / max);
}

uint32_t Channel(uint32_t pixel, uint32_t mask, uint8_t fallback)
{
    if (mask == 0)
        return fallback;
    return Expand((pixel & mask) >> ShiftOf(mask), WidthOf(mask));
}

// The reverse of Channel, dropping low bits instead of rounding: 132 for a 5-bit mask becomes 132
// >> 3 = 16, the value that Expand widens to 132. A channel the format lacks adds no bits.
uint32_t Pack(uint8_t value, uint32_t mask)
{
    if (mask == 0)
        return 0;
    const int width = WidthOf(mask);
    const uint32_t narrowed = width >= 8 ? static_cast<uint32_t>(value) << (width - 8) : value >> (8 - width);
    return (narrowed << ShiftOf(mask)) & mask;
}

uint8_t FloatToByte(float value)
{
    // Written as a negation so that NaN, which fails every comparison, gives 0 instead of reaching
    // the cast.
    if (!(value > 0.0f))
        return 0;
    return value >= 1.0f ? 255 : static_cast<uint8_t>(value * 255.0f + 0.5f);
}

// The step between pixels comes from the format's bits, so a float format has to state 128 of them
// for its four floats.
uint8_t* PixelAt(const Surface& surface, int x, int y)
{
    return surface.data + static_cast<long>(y) * surface.pitch +
           static_cast<long>(x) * (surface.format.bits / 8);
}
} // namespace

Color32 ReadPixel(const Surface& surface, int x, int y)
{
    const uint8_t* p = PixelAt(surface, x, y);
    const PixelFormat& f = surface.format;
    if (f.floatARGB)
    {
        float v[4];
        std::memcpy(v, p, sizeof(v));
        return {FloatToByte(v[1]), FloatToByte(v[2]), FloatToByte(v[3]), FloatToByte(v[0])};
    }
    // Puts the first byte lowest whatever the machine's own byte order: the bytes 00 7C give
    // 0x7C00. A masked pixel has to fit the 32 bits gathered here.
    uint32_t pixel = 0;
    for (int i = 0; i < f.bits / 8; ++i)
        pixel |= static_cast<uint32_t>(p[i]) << (8 * i);
    if (f.alphaOnly)
        return {255, 255, 255, static_cast<uint8_t>(Channel(pixel, f.alpha, 255))};
    // A missing colour channel reads as 0 but a missing alpha as 255, so formats without alpha
    // come out opaque.
    return {static_cast<uint8_t>(Channel(pixel, f.red, 0)), static_cast<uint8_t>(Channel(pixel, f.green, 0)),
            static_cast<uint8_t>(Channel(pixel, f.blue, 0)),
            static_cast<uint8_t>(Channel(pixel, f.alpha, 255))};
}

void WritePixel(const Surface& surface, int x, int y, Color32 c)
{
    uint8_t* p = PixelAt(surface, x, y);
    const PixelFormat& f = surface.format;
    if (f.floatARGB)
    {
        const float v[4] = {c.a / 255.0f, c.r / 255.0f, c.g / 255.0f, c.b / 255.0f};
        std::memcpy(p, v, sizeof(v));
        return;
    }
    const uint32_t pixel =
        f.alphaOnly ? Pack(c.a, f.alpha)
                    : Pack(c.r, f.red) | Pack(c.g, f.green) | Pack(c.b, f.blue) | Pack(c.a, f.alpha);
    for (int i = 0; i < f.bits / 8; ++i)
        p[i] = static_cast<uint8_t>(pixel >> (8 * i));
}

static bool SameFormat(const PixelFormat& a, const PixelFormat& b)
{
    return a.bits == b.bits && a.red == b.red && a.green == b.green && a.blue == b.blue &&
           a.alpha == b.alpha && a.alphaOnly == b.alphaOnly && a.floatARGB == b.floatARGB;
}

void Blit(const Surface& dst, const Surface& src)
{
    if (!dst.IsUsable() || !src.IsUsable())
        return;
    const int width = std::min(dst.width, src.width);
    const int height = std::min(dst.height, src.height);
    // Equal formats are copied as bytes, which keeps what a trip through Color32 would lose, such
    // as float values outside 0 to 1 or bits no mask covers.
    if (SameFormat(dst.format, src.format))
    {
        for (int y = 0; y < height; ++y)
            std::memmove(PixelAt(dst, 0, y), PixelAt(src, 0, y),
                         static_cast<size_t>(width) * (src.format.bits / 8));
        return;
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            WritePixel(dst, x, y, ReadPixel(src, x, y));
}

void BlitStretch(const Surface& dst, const Surface& src)
{
    if (!dst.IsUsable() || !src.IsUsable())
        return;
    // Equal sizes need no blending, so Blit can take its exact row copy when the formats match
    // too.
    if (dst.width == src.width && dst.height == src.height)
    {
        Blit(dst, src);
        return;
    }
    // The source may overlap the destination (mip levels are built in place), so read it whole first.
    std::vector<Color32> pixels(static_cast<size_t>(src.width) * src.height);
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x)
            pixels[static_cast<size_t>(y) * src.width + x] = ReadPixel(src, x, y);
    const float sx = static_cast<float>(src.width) / dst.width;
    const float sy = static_cast<float>(src.height) / dst.height;
    for (int y = 0; y < dst.height; ++y)
    {
        // Sampling goes by pixel centres. Halving 4 rows to 2 gives row 0 the position 0.5 * 2 -
        // 0.5 = 0.5, an even mix of source rows 0 and 1. Enlarging makes the first position
        // negative, hence the clamp to 0, and y1 repeats the last row at the far edge.
        const float fy = std::max((y + 0.5f) * sy - 0.5f, 0.0f);
        const int y0 = std::min(static_cast<int>(fy), src.height - 1);
        const int y1 = std::min(y0 + 1, src.height - 1);
        const float ty = fy - y0;
        for (int x = 0; x < dst.width; ++x)
        {
            const float fx = std::max((x + 0.5f) * sx - 0.5f, 0.0f);
            const int x0 = std::min(static_cast<int>(fx), src.width - 1);
            const int x1 = std::min(x0 + 1, src.width - 1);
            const float tx = fx - x0;
            const Color32 c00 = pixels[static_cast<size_t>(y0) * src.width + x0];
            const Color32 c10 = pixels[static_cast<size_t>(y0) * src.width + x1];
            const Color32 c01 = pixels[static_cast<size_t>(y1) * src.width + x0];
            const Color32 c11 = pixels[static_cast<size_t>(y1) * src.width + x1];
            auto mix = [&](uint8_t a, uint8_t b, uint8_t c, uint8_t d)
            {
                const float top = a + (b - a) * tx;
                const float bottom = c + (d - c) * tx;
                // Blends along x on both rows, then along y; the added 0.5 rounds to nearest, so
                // 10 and 21 mixed evenly give 16.
                return static_cast<uint8_t>(top + (bottom - top) * ty + 0.5f);
            };
            WritePixel(dst, x, y,
                       {mix(c00.r, c10.r, c01.r, c11.r), mix(c00.g, c10.g, c01.g, c11.g),
                        mix(c00.b, c10.b, c01.b, c11.b), mix(c00.a, c10.a, c01.a, c11.a)});
        }
    }
}

void Fill(const Surface& surface, Color32 color)
{
    if (!surface.IsUsable())
        return;
    for (int y = 0; y < surface.height; ++y)
        for (int x = 0; x < surface.width; ++x)
            WritePixel(surface, x, y, color);
}

void FlipVertical(const Surface& surface)
{
    if (!surface.IsUsable())
        return;
    // Covers the pixels alone, so any padding that the pitch leaves after a row stays where it is.
    const size_t rowBytes = static_cast<size_t>(surface.width) * (surface.format.bits / 8);
    std::vector<uint8_t> row(rowBytes);
    // The two ends meet in the middle: with 5 rows, 0 and 4 then 1 and 3 change places, and row 2
    // stays.
    for (int top = 0, bottom = surface.height - 1; top < bottom; ++top, --bottom)
    {
        std::memcpy(row.data(), PixelAt(surface, 0, top), rowBytes);
        std::memcpy(PixelAt(surface, 0, top), PixelAt(surface, 0, bottom), rowBytes);
        std::memcpy(PixelAt(surface, 0, bottom), row.data(), rowBytes);
    }
}
} // namespace PixelKit
