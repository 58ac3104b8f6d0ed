/*
 * Decodes one texture level to 8-bit R, G, B, A pixel by pixel, recomputing everything a pixel
 * needs from the raw bytes instead of keeping state between pixels. ReferenceDecode sends PVRTC
 * images whole to ReferencePVRTC, because each of their pixels depends on neighbouring blocks. Its
 * own loop handles the rest: uncompressed pixels are unpacked in place, and DXT pixels go through
 * DXTPixel, which takes colour from DXTColor and, for DXT3 and DXT5, replaces the alpha. The PVRTC
 * path finds blocks through Twiddle, blends the colours that ColorA and ColorB unpack, and mixes
 * the two results by the weight that ModulationAt leads to.
 */
#include "Tests/Graphics/ReferenceDecoders.h"

#include "Runtime/Graphics/TextureFormat.h"

#include <algorithm>
#include <cmath>

namespace
{
uint32_t Le16(const uint8_t* p)
{
    return p[0] | (p[1] << 8);
}

uint32_t Le32(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Widens 5- and 6-bit channels to 8 bits by repeating their top bits below, so the full range is
// reached: 31 becomes 248 | 7 = 255 and 16 becomes 128 | 4 = 132. Red is not masked, so v must fit
// in 16 bits.
ReferenceRGBA From565(uint32_t v)
{
    const uint32_t r = v >> 11, g = (v >> 5) & 63, b = v & 31;
    return {uint8_t((r << 3) | (r >> 2)), uint8_t((g << 2) | (g >> 4)), uint8_t((b << 3) | (b >> 2)), 255};
}

// The order of the two raw 565 words selects the palette. With c0 > c1, indexes 2 and 3 are the
// one-third and two-thirds blends; otherwise index 2 is the midpoint and index 3 is black with
// zero alpha.
ReferenceRGBA DXTColor(const uint8_t* block, int index)
{
    const uint32_t c0 = Le16(block), c1 = Le16(block + 2);
    const ReferenceRGBA a = From565(c0), b = From565(c1);
    switch (index)
    {
    case 0:
        return a;
    case 1:
        return b;
    case 2:
        if (c0 > c1)
            return {uint8_t((2 * a.r + b.r) / 3), uint8_t((2 * a.g + b.g) / 3), uint8_t((2 * a.b + b.b) / 3),
                    255};
        return {uint8_t((a.r + b.r) / 2), uint8_t((a.g + b.g) / 2), uint8_t((a.b + b.b) / 2), 255};
    default:
        if (c0 > c1)
            return {uint8_t((a.r + 2 * b.r) / 3), uint8_t((a.g + 2 * b.g) / 3), uint8_t((a.b + 2 * b.b) / 3),
                    255};
        return {0, 0, 0, 0};
    }
}

ReferenceRGBA DXTPixel(int format, const uint8_t* block, int x, int y)
{
    // DXT3 and DXT5 blocks put 8 bytes of alpha before the colour half. In the colour half, bytes
    // 4 to 7 hold one row each, two bits per pixel with x = 0 in the lowest bits.
    const uint8_t* colour = format == kTexFormatDXT1 ? block : block + 8;
    ReferenceRGBA c = DXTColor(colour, (colour[4 + y] >> (2 * x)) & 3);
    if (format == kTexFormatDXT3)
        c.a = uint8_t(((Le16(block + 2 * y) >> (4 * x)) & 15) * 17);
    else if (format == kTexFormatDXT5)
    {
        const int a0 = block[0], a1 = block[1];
        uint64_t bits = 0;
        // The sixteen 3-bit indexes cross byte borders, so the six bytes are joined first: pixel
        // (2, 0) uses bits 6 to 8, which lie in two bytes.
        for (int i = 0; i < 6; ++i)
            bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
        const int index = (bits >> (3 * (4 * y + x))) & 7;
        int alpha;
        // With a0 > a1, indexes 2 to 7 are six steps between the ends: for 70 and 0, index 2 gives
        // 6 * 70 / 7 = 60 and index 7 gives 10. Otherwise there are four steps, and indexes 6 and
        // 7 mean 0 and 255.
        if (index == 0)
            alpha = a0;
        else if (index == 1)
            alpha = a1;
        else if (a0 > a1)
            alpha = ((8 - index) * a0 + (index - 1) * a1) / 7;
        else if (index < 6)
            alpha = ((6 - index) * a0 + (index - 1) * a1) / 5;
        else
            alpha = index == 6 ? 0 : 255;
        c.a = uint8_t(alpha);
    }
    return c;
}

// PVRTC, pixel by pixel: each pixel blends the four blocks whose centres surround it.
struct Word
{
    uint32_t mod, col;
};

// Index of block (x, y) in the stored order: the bits of y and x interleave with y lowest, and the
// bits left over on the longer side go on top. For w = 8, h = 4, block (5, 2) interleaves to 6,
// then the remaining x bit adds 16, giving 22. The indexes are free of gaps when both sides are
// powers of two.
uint32_t Twiddle(uint32_t w, uint32_t h, uint32_t x, uint32_t y)
{
    uint32_t out = 0;
    int bit = 0;
    const uint32_t small = std::min(w, h);
    int i = 0;
    for (; (1u << i) < small; ++i)
    {
        out |= ((y >> i) & 1u) << bit++;
        out |= ((x >> i) & 1u) << bit++;
    }
    const uint32_t rest = w < h ? y >> i : x >> i;
    return out | (rest << bit);
}

// Unpacks the colour in the low half of the word to 5-bit channels and 4-bit alpha. Bit 15 marks
// it opaque. Bit 0 is left out because it holds the modulation mode, so blue has one bit less than
// its neighbours and is widened by repeating its top bits: a 3-bit 5 becomes 22. Three-bit alpha
// is only doubled, so it reaches at most 14.
void ColorA(uint32_t c, int out[4])
{
    if (c & 0x8000)
        out[0] = (c >> 10) & 31, out[1] = (c >> 5) & 31, out[2] = ((c >> 1) & 15) << 1 | ((c >> 4) & 1),
        out[3] = 15;
    else
        out[0] = ((c >> 8) & 15) << 1 | ((c >> 11) & 1), out[1] = ((c >> 4) & 15) << 1 | ((c >> 7) & 1),
        out[2] = ((c >> 1) & 7) << 2 | ((c >> 2) & 3), out[3] = ((c >> 12) & 7) << 1;
}

// The same for the high half, with bit 31 as the opaque mark. No mode bit is taken here, so blue
// has as many bits as red and green.
void ColorB(uint32_t c, int out[4])
{
    if (c & 0x80000000u)
        out[0] = (c >> 26) & 31, out[1] = (c >> 21) & 31, out[2] = (c >> 16) & 31, out[3] = 15;
    else
        out[0] = ((c >> 24) & 15) << 1 | ((c >> 27) & 1), out[1] = ((c >> 20) & 15) << 1 | ((c >> 23) & 1),
        out[2] = ((c >> 16) & 15) << 1 | ((c >> 19) & 1), out[3] = ((c >> 28) & 7) << 1;
}

// The modulation entry of pixel (px, py) of the whole image, with its block's mode.
struct Modulation
{
    int value; // 0..3
    int mode;
    bool stored; // false for the interpolated pixels of 2-bit mode 1
};

Modulation ModulationAt(const Word& word, bool twoBit, int lx, int ly)
{
    const int flag = word.col & 1;
    if (!twoBit)
        return {int((word.mod >> (2 * (ly * 4 + lx))) & 3), flag, true};
    // One bit per pixel, mapped to the two end values, so such a block shows colour A or colour B
    // unmixed.
    if (!flag)
        return {(word.mod >> (ly * 8 + lx)) & 1 ? 3 : 0, 0, true};
    // Mode 1 interpolates both ways; bit 0 selects one way (bit 20 which), and the bits it borrows are
    // repeated from their neighbours.
    uint32_t bits = word.mod;
    int mode = 1;
    if (bits & 1)
    {
        // Bit 20 belongs to the entry of pixel (4, 2). When it serves as the direction flag, that
        // entry keeps only its high bit, which is copied down so that it reads as 0 or 3. Mode 2
        // averages left and right, mode 3 above and below.
        mode = ((bits >> 20) & 1) ? 3 : 2;
        bits = (bits & ~(1u << 20)) | (((bits >> 21) & 1) << 20);
    }
    bits = (bits & ~1u) | ((bits >> 1) & 1);
    // Entries are stored in a checkerboard: pixels whose lx + ly is even have two bits, the others
    // none. Two pixels of a row thus share each step of lx / 2.
    if (((lx ^ ly) & 1) != 0)
        return {0, mode, false};
    return {int((bits >> (2 * (ly * 4 + lx / 2))) & 3), mode, true};
}
} // namespace

// The 2-bit interpolated modes depend on neighbours across blocks; the reference below covers them by
// looking entries up through the same pixel addressing as everything else.
static std::vector<ReferenceRGBA> ReferencePVRTC(bool twoBit, int width, int height, const uint8_t* data,
                                                 int bytes)
{
    const int ww = twoBit ? 8 : 4, wh = 4;
    // Small levels are still stored as at least 2 x 2 blocks, so the block grid comes from the
    // enlarged size while the output keeps the requested one.
    const int fullW = std::max(width, twoBit ? 16 : 8), fullH = std::max(height, 8);
    const int bw = (fullW + ww - 1) / ww, bh = (fullH + wh - 1) / wh;
    auto word = [&](int bx, int by)
    {
        // The image wraps at its edges. The remainder of a negative number is negative in C++,
        // hence the second step: -1 in a grid of 4 becomes -1 + 4 = 3.
        bx = (bx % bw + bw) % bw, by = (by % bh + bh) % bh;
        const size_t at = size_t(Twiddle(bw, bh, bx, by)) * 8;
        // A block beyond the given bytes counts as zeros, so nothing is read past the end of the
        // data.
        if (at + 8 > size_t(bytes))
            return Word{0, 0};
        return Word{Le32(data + at), Le32(data + at + 4)};
    };
    static const int kWeights[4] = {0, 3, 5, 8};
    auto weightAt = [&](int px, int py)
    {
        // Pixel of the image (wrapping) to its block's stored entry.
        const int bx = int(std::floor(double(px) / ww)), by = int(std::floor(double(py) / wh));
        const int lx = px - bx * ww, ly = py - by * wh;
        return ModulationAt(word(bx, by), twoBit, lx, ly);
    };
    std::vector<ReferenceRGBA> out(size_t(width) * height);
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px)
        {
            // Moves the origin to a block centre, so x and y are distances from the centre of
            // block (bx, by). With 4-pixel blocks, pixel 0 gives gx = -2, block -1 and x = 2: half
            // of the wrapped block and half of block 0.
            const int gx = px - ww / 2, gy = py - wh / 2;
            const int bx = int(std::floor(double(gx) / ww)), by = int(std::floor(double(gy) / wh));
            const int x = gx - bx * ww, y = gy - by * wh;
            int A[4][4], B[4][4];
            const Word ws[4] = {word(bx, by), word(bx + 1, by), word(bx, by + 1), word(bx + 1, by + 1)};
            for (int i = 0; i < 4; ++i)
                ColorA(ws[i].col, A[i]), ColorB(ws[i].col, B[i]);
            int ca[4], cb[4];
            for (int c = 0; c < 4; ++c)
            {
                const int va =
                    (A[0][c] * (ww - x) + A[1][c] * x) * (wh - y) + (A[2][c] * (ww - x) + A[3][c] * x) * y;
                const int vb =
                    (B[0][c] * (ww - x) + B[1][c] * x) * (wh - y) + (B[2][c] * (ww - x) + B[3][c] * x) * y;
                // The bilinear weights sum to 16, or 32 for 2-bit blocks. The shifts remove that
                // factor and widen to 8 bits at once: a full 4-bit-mode channel gives 31 * 16 =
                // 496, then 7 + 248 = 255, and full alpha gives 240, then 15 + 240 = 255.
                const int sc = twoBit ? 7 : 6, sa = twoBit ? 5 : 4;
                const auto scale = [&](int v)
                { return c < 3 ? (v >> sc) + (v >> (sc - 5)) : (v >> sa) + (v >> (sa - 4)); };
                ca[c] = scale(va), cb[c] = scale(vb);
            }
            const Modulation m = weightAt(px, py);
            int w;
            bool punch = false;
            if (!twoBit)
            {
                w = kWeights[m.value];
                if (m.mode)
                {
                    // In this mode entries 1 and 2 both mix the colours half and half, and entry 2
                    // also forces alpha to zero while keeping the mixed colour.
                    w = m.value == 1 || m.value == 2 ? 4 : kWeights[m.value];
                    punch = m.value == 2;
                }
            }
            else if (m.stored)
                w = kWeights[m.value];
            else
            {
                // The four direct neighbours have a stored entry. A step of one pixel flips the
                // checkerboard parity, also across block edges, since both block sides are even.
                const auto k = [&](int dx, int dy) { return kWeights[weightAt(px + dx, py + dy).value]; };
                if (m.mode == 1)
                    w = (k(0, -1) + k(0, 1) + k(-1, 0) + k(1, 0) + 2) / 4;
                else if (m.mode == 2)
                    w = (k(-1, 0) + k(1, 0) + 1) / 2;
                else
                    w = (k(0, -1) + k(0, 1) + 1) / 2;
            }
            ReferenceRGBA& p = out[size_t(py) * width + px];
            // The weight counts eighths of colour B: 0 gives A, 8 gives B, and the division
            // truncates.
            p.r = uint8_t((ca[0] * (8 - w) + cb[0] * w) / 8);
            p.g = uint8_t((ca[1] * (8 - w) + cb[1] * w) / 8);
            p.b = uint8_t((ca[2] * (8 - w) + cb[2] * w) / 8);
            p.a = punch ? 0 : uint8_t((ca[3] * (8 - w) + cb[3] * w) / 8);
        }
    return out;
}

std::vector<ReferenceRGBA> ReferenceDecode(int format, int width, int height, const uint8_t* data)
{
    std::vector<ReferenceRGBA> out(size_t(width) * height);
    if (IsPVRTCFormat(format))
        return ReferencePVRTC(format <= kTexFormatPVRTC_RGBA2, width, height, data,
                              int(ImageByteSize(width, height, format)));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            ReferenceRGBA& p = out[size_t(y) * width + x];
            // Rows are tightly packed, without alignment padding. The DXT cases ignore s and
            // locate their block from data.
            const uint8_t* s = data + (size_t(y) * width + x) * BytesPerPixelOf(format);
            switch (format)
            {
            case kTexFormatAlpha8:
                p = {255, 255, 255, s[0]};
                break;
            case kTexFormatARGB4444:
            {
                const uint32_t v = Le16(s);
                // Alpha is the top nibble, and 17 stretches 15 to 255: 0xF840 gives red 136, green
                // 68, blue 0, alpha 255.
                p = {uint8_t(((v >> 8) & 15) * 17), uint8_t(((v >> 4) & 15) * 17), uint8_t((v & 15) * 17),
                     uint8_t((v >> 12) * 17)};
                break;
            }
            case kTexFormatRGB24:
                p = {s[0], s[1], s[2], 255};
                break;
            case kTexFormatRGBA32:
                p = {s[0], s[1], s[2], s[3]};
                break;
            case kTexFormatARGB32:
                p = {s[1], s[2], s[3], s[0]};
                break;
            case kTexFormatRGB565:
                p = From565(Le16(s));
                break;
            case kTexFormatDXT1:
            case kTexFormatDXT3:
            case kTexFormatDXT5:
            {
                const int blockBytes = format == kTexFormatDXT1 ? 8 : 16;
                // Partial blocks at the right edge are stored whole, so the count per row rounds
                // up: at width 6 a row has 2 blocks, and pixel (5, 4) lies in block 3.
                const uint8_t* block = data + (size_t(y / 4) * ((width + 3) / 4) + x / 4) * blockBytes;
                p = DXTPixel(format, block, x % 4, y % 4);
                break;
            }
            default:
                // A format not listed leaves the pixel at zero in all channels, as the vector
                // initialised it.
                break;
            }
        }
    return out;
}
