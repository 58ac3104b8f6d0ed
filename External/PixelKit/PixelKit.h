#pragma once
// Surfaces over caller-owned pixel memory, and the conversions, stretching, filling and flipping the
// texture code asks of them.
#include <cstdint>

namespace PixelKit
{
struct PixelFormat
{
    int bits = 0;
    uint32_t red = 0, green = 0, blue = 0, alpha = 0;
    /// One alpha channel; colour reads as white.
    bool alphaOnly = false;
    /// Four 32-bit floats in the order A, R, G, B.
    bool floatARGB = false;

    bool IsEmpty() const { return bits == 0; }
};

struct Surface
{
    int width = 0;
    int height = 0;
    int pitch = 0; ///< bytes from one row to the next
    PixelFormat format;
    uint8_t* data = nullptr;

    bool IsUsable() const { return data != nullptr && width > 0 && height > 0 && !format.IsEmpty(); }
};

/// A colour with 8 bits per channel.
struct Color32
{
    uint8_t r, g, b, a;
};

Color32 ReadPixel(const Surface& surface, int x, int y);
void WritePixel(const Surface& surface, int x, int y, Color32 color);
/// Converts the region both surfaces cover, at their origins.
void Blit(const Surface& dst, const Surface& src);
/// Stretches src over the whole of dst with bilinear filtering (a plain conversion when the sizes match).
void BlitStretch(const Surface& dst, const Surface& src);
void Fill(const Surface& surface, Color32 color);
void FlipVertical(const Surface& surface);
} // namespace PixelKit
