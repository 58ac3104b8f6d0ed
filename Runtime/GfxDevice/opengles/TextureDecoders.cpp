// The software decoders of the compressed texture formats; output is R, G, B, A bytes.
#include "Runtime/GfxDevice/opengles/TexturesGLES.h"
#include "Runtime/Graphics/TextureFormat.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
struct RGBA
{
    uint8_t r, g, b, a;
};

uint16_t Read16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t Read32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Widens each channel by repeating its top bits below, so full scale stays full scale: red 31
// gives 248 + 7 = 255, green 63 gives 252 + 3 = 255.
RGBA Expand565(uint16_t c)
{
    const unsigned r = c >> 11, g = (c >> 5) & 63, b = c & 31;
    return {static_cast<uint8_t>(r * 8 + r / 4), static_cast<uint8_t>(g * 4 + g / 16),
            static_cast<uint8_t>(b * 8 + b / 4), 255};
}

// The order of the two raw 16-bit endpoints selects the mode, so they are compared before
// expansion. With c0 larger, the two extra colours lie at one and two thirds: reds 255 and 0 give
// 170 and 85.
void DecodeDXTColorPalette(const uint8_t* block, RGBA palette[4])
{
    const uint16_t c0 = Read16(block), c1 = Read16(block + 2);
    palette[0] = Expand565(c0);
    palette[1] = Expand565(c1);
    const RGBA& a = palette[0];
    const RGBA& b = palette[1];
    if (c0 > c1)
    {
        palette[2] = {static_cast<uint8_t>((2 * a.r + b.r) / 3), static_cast<uint8_t>((2 * a.g + b.g) / 3),
                      static_cast<uint8_t>((2 * a.b + b.b) / 3), 255};
        palette[3] = {static_cast<uint8_t>((a.r + 2 * b.r) / 3), static_cast<uint8_t>((a.g + 2 * b.g) / 3),
                      static_cast<uint8_t>((a.b + 2 * b.b) / 3), 255};
    }
    else
    {
        // Equal endpoints land here too. Entry 2 is the midpoint and entry 3 is transparent black.
        palette[2] = {static_cast<uint8_t>((a.r + b.r) / 2), static_cast<uint8_t>((a.g + b.g) / 2),
                      static_cast<uint8_t>((a.b + b.b) / 2), 255};
        palette[3] = {0, 0, 0, 0};
    }
}

// Bytes 4 to 7 hold one row each, with the leftmost pixel in the lowest two bits: 0xE4 picks
// entries 0, 1, 2, 3 from left to right. All 16 pixels are written even at an image edge, so the
// destination must have room for whole blocks.
void WriteDXTColorIndices(const uint8_t* block, const RGBA palette[4], uint8_t* dst, int rowPixels)
{
    for (int y = 0; y < 4; ++y)
    {
        uint8_t* row = dst + static_cast<size_t>(y) * rowPixels * 4;
        for (int x = 0; x < 4; ++x)
            std::memcpy(row + x * 4, &palette[(block[4 + y] >> (2 * x)) & 3], 4);
    }
}

// Each row is a 16-bit word with four bits a pixel, lowest bits leftmost. Multiplying by 17
// spreads 0..15 over 0..255: 8 becomes 136 and 15 becomes 255. Only the fourth byte of each pixel
// is touched.
void ApplyDXT3Alpha(const uint8_t* block, uint8_t* dst, int rowPixels)
{
    for (int y = 0; y < 4; ++y)
    {
        const uint16_t bits = Read16(block + 2 * y);
        for (int x = 0; x < 4; ++x)
            dst[static_cast<size_t>(y) * rowPixels * 4 + x * 4 + 3] =
                static_cast<uint8_t>(((bits >> (4 * x)) & 15) * 17);
    }
}

void ApplyDXT5Alpha(const uint8_t* block, uint8_t* dst, int rowPixels)
{
    const unsigned a0 = block[0], a1 = block[1];
    unsigned palette[8] = {a0, a1};
    // The endpoint order chooses the mode here as well. With a0 = 210 and a1 = 0 the six steps
    // between are 180, 150, 120, 90, 60 and 30.
    if (a0 > a1)
    {
        for (int i = 1; i <= 6; ++i)
            palette[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    }
    else
    {
        // Four steps only, which leaves room for exact 0 and 255: endpoints 0 and 100 give 20, 40,
        // 60 and 80.
        for (int i = 1; i <= 4; ++i)
            palette[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        palette[6] = 0;
        palette[7] = 255;
    }
    // The 48 index bits are read as two groups of three bytes, each covering eight pixels, or two
    // rows, so that a group fits a 32-bit word. Index 1 of the second group is pixel 9: row 2,
    // column 1.
    for (int half = 0; half < 2; ++half)
    {
        const uint32_t bits = block[2 + 3 * half] | (block[3 + 3 * half] << 8) | (block[4 + 3 * half] << 16);
        for (int i = 0; i < 8; ++i)
        {
            const int pixel = half * 8 + i;
            dst[static_cast<size_t>(pixel / 4) * rowPixels * 4 + (pixel % 4) * 4 + 3] =
                static_cast<uint8_t>(palette[(bits >> (3 * i)) & 7]);
        }
    }
}

// Walks the blocks row by row, with src moving on by one block each time. The colour part is the
// last 8 bytes of a block: at offset 0 in an 8-byte block, at offset 8 in a 16-byte one, where the
// alpha part comes first. rowPixels is the destination row length and may exceed the image width.
template <int kBlockBytes, class Alpha>
void DecodeDXT(int columns, int rows, int rowPixels, const uint8_t* src, uint8_t* dst, Alpha applyAlpha)
{
    for (int by = 0; by < rows; ++by)
    {
        for (int bx = 0; bx < columns; ++bx, src += kBlockBytes)
        {
            uint8_t* out = dst + (static_cast<size_t>(by) * 4 * rowPixels + bx * 4) * 4;
            RGBA palette[4];
            const uint8_t* colour = src + kBlockBytes - 8;
            DecodeDXTColorPalette(colour, palette);
            WriteDXTColorIndices(colour, palette, out, rowPixels);
            // Has to follow the colour step, which writes all four bytes of each pixel and would
            // overwrite the alpha.
            applyAlpha(src, out, rowPixels);
        }
    }
}

// PVRTC colours with 5-bit channels and a 4-bit alpha, as stored in the colour word.
struct PVRTCColor
{
    int r, g, b, a;
};

// Colour A sits in the low half of the word. Bit 15 set means opaque, with 5, 5 and 4 bits; clear
// means 4, 4 and 3 bits plus 3 of alpha. Short channels are widened to 5 bits by repeating their
// top bits, so a full 4-bit red gives 30 | 1 = 31. The 3-bit alpha is only doubled, so it ends at
// 14, below the opaque 15. Bit 0 is left out because UnpackPVRTCModulation reads it as the mode.
PVRTCColor PVRTCColorA(uint32_t word)
{
    if (word & 0x8000)
        return {static_cast<int>((word & 0x7C00) >> 10), static_cast<int>((word & 0x3E0) >> 5),
                static_cast<int>((word & 0x1E) | ((word & 0x1E) >> 4)), 15};
    return {static_cast<int>(((word & 0xF00) >> 7) | ((word & 0xF00) >> 11)),
            static_cast<int>(((word & 0xF0) >> 3) | ((word & 0xF0) >> 7)),
            static_cast<int>(((word & 0xE) << 1) | ((word & 0xE) >> 2)),
            static_cast<int>((word & 0x7000) >> 11)};
}

// Colour B sits in the high half, with bit 31 as its opaque flag. No bit is given up for a mode
// here, so blue has one bit more than in colour A: 5 when opaque, 4 otherwise.
PVRTCColor PVRTCColorB(uint32_t word)
{
    if (word & 0x80000000u)
        return {static_cast<int>((word & 0x7C000000) >> 26), static_cast<int>((word & 0x3E00000) >> 21),
                static_cast<int>((word & 0x1F0000) >> 16), 15};
    return {static_cast<int>(((word & 0xF000000) >> 23) | ((word & 0xF000000) >> 27)),
            static_cast<int>(((word & 0xF00000) >> 19) | ((word & 0xF00000) >> 23)),
            static_cast<int>(((word & 0xF0000) >> 15) | ((word & 0xF0000) >> 19)),
            static_cast<int>((word & 0x70000000) >> 27)};
}

struct PVRTCWord
{
    uint32_t modulation;
    uint32_t color;
};

// Bilinear interpolation of the four blocks' colours over one block-sized quad, to 8 bits a channel.
void PVRTCInterpolateColors(const PVRTCColor& p, const PVRTCColor& q, const PVRTCColor& r,
                            const PVRTCColor& s, int wordWidth, int x, int y, int out[4])
{
    const int pv[4] = {p.r, p.g, p.b, p.a}, qv[4] = {q.r, q.g, q.b, q.a};
    const int rv[4] = {r.r, r.g, r.b, r.a}, sv[4] = {s.r, s.g, s.b, s.a};
    for (int c = 0; c < 4; ++c)
    {
        // The weights are left undivided, so the value is scaled by wordWidth * 4: 32 for wide
        // blocks, 16 for narrow ones. The shifts below remove that scale and widen to 8 bits in
        // one go. For a full 5-bit channel in a wide block, 31 * 32 = 992 gives 7 + 248 = 255; a
        // full alpha, 15 * 32 = 480, gives 15 + 240 = 255.
        const int top = pv[c] * wordWidth + (qv[c] - pv[c]) * x;
        const int bottom = rv[c] * wordWidth + (sv[c] - rv[c]) * x;
        const int value = 4 * top + (bottom - top) * y;
        if (wordWidth == 8)
            out[c] = c < 3 ? (value >> 7) + (value >> 2) : (value >> 5) + (value >> 1);
        else
            out[c] = c < 3 ? (value >> 6) + (value >> 1) : (value >> 4) + value;
    }
}

// Modulation values and modes of a 2 x 2 quad of blocks, indexed [x][y] over the quad's pixels.
struct PVRTCModulationGrid
{
    // Sized for two blocks of 8 x 4 each way; blocks 4 pixels wide fill only the first 8 columns.
    int values[16][8];
    int modes[16][8];
};

// Spreads one block's modulation bits over its part of the grid, starting at the given offset. The
// offsets used are multiples of 4, so the checkerboard parity of x ^ y is the same in the block
// and in the grid, which PVRTCModulation depends on.
void UnpackPVRTCModulation(const PVRTCWord& word, int offsetX, int offsetY, bool twoBit,
                           PVRTCModulationGrid& grid)
{
    int mode = word.color & 1;
    uint32_t bits = word.modulation;
    if (twoBit)
    {
        if (mode)
        {
            // In this mode 32 bits hold 16 two-bit values, one for every second pixel in a
            // checkerboard. The lowest bit doubles as a flag: clear keeps mode 1, which averages
            // four neighbours; set picks an average along one axis, with bit 20 choosing vertical
            // (3) or horizontal (2).
            if (bits & 1)
            {
                mode = (bits & (1u << 20)) ? 3 : 2;
                // Bit 20 was spent as the axis flag, so the value it belongs to, at x = 4, y = 2,
                // keeps only its upper bit. Copying that bit down makes the value 0 or 3.
                if (bits & (1u << 21))
                    bits |= 1u << 20;
                else
                    bits &= ~(1u << 20);
            }
            // The first value lost its low bit to the flag in the same way, so it too becomes 0 or
            // 3.
            if (bits & 2)
                bits |= 1;
            else
                bits &= ~1u;
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 8; ++x)
                {
                    grid.modes[x + offsetX][y + offsetY] = mode;
                    if (((x ^ y) & 1) == 0)
                    {
                        grid.values[x + offsetX][y + offsetY] = bits & 3;
                        bits >>= 2;
                    }
                }
        }
        else
        {
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 8; ++x)
                {
                    grid.modes[x + offsetX][y + offsetY] = mode;
                    // One bit a pixel: the values 0 and 3 map to weights 0 and 8, that is, pure
                    // colour A or pure colour B.
                    grid.values[x + offsetX][y + offsetY] = (bits & 1) ? 3 : 0;
                    bits >>= 1;
                }
        }
        return;
    }
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            grid.modes[x + offsetX][y + offsetY] = mode;
            grid.values[x + offsetX][y + offsetY] = bits & 3;
            bits >>= 2;
        }
}

// The weight of colour B at a quad pixel; 4-bit punch-through answers 10 more for a transparent pixel.
int PVRTCModulation(const PVRTCModulationGrid& grid, int x, int y, bool twoBit)
{
    static const int kWeights[4] = {0, 3, 5, 8};
    const int mode = grid.modes[x][y];
    if (!twoBit)
    {
        // Value 2 is the transparent one: 14 is weight 4 plus the marker 10. Real weights end at
        // 8, so the caller can tell the two apart by m > 10.
        static const int kPunchThrough[4] = {0, 4, 14, 8};
        return mode ? kPunchThrough[grid.values[x][y]] : kWeights[grid.values[x][y]];
    }
    // Pixels with even parity have a stored value; only the others in a checkerboard block need
    // their neighbours.
    if (mode == 0 || ((x ^ y) & 1) == 0)
        return kWeights[grid.values[x][y]];
    // The neighbours of an odd pixel have even parity and so hold stored values. The caller stays
    // within x 4..11 and y 2..5 for wide blocks, so a step of one to any side remains inside the
    // grid. Rounded example for mode 1: weights 8, 8, 0 and 3 give (19 + 2) / 4 = 5.
    const auto w = [&](int px, int py) { return kWeights[grid.values[px][py]]; };
    if (mode == 1)
        return (w(x, y - 1) + w(x, y + 1) + w(x - 1, y) + w(x + 1, y) + 2) / 4;
    if (mode == 2)
        return (w(x - 1, y) + w(x + 1, y) + 1) / 2;
    return (w(x, y - 1) + w(x, y + 1) + 1) / 2;
}
} // namespace

void DecodeDXT1Image(int columns, int rows, int rowPixels, const uint8_t* src, uint8_t* dst)
{
    // The empty alpha step leaves the palette's own alpha, 255 or 0, in place.
    DecodeDXT<8>(columns, rows, rowPixels, src, dst, [](const uint8_t*, uint8_t*, int) {});
}

void DecodeDXT3Image(int columns, int rows, int rowPixels, const uint8_t* src, uint8_t* dst)
{
    DecodeDXT<16>(columns, rows, rowPixels, src, dst, ApplyDXT3Alpha);
}

void DecodeDXT5Image(int columns, int rows, int rowPixels, const uint8_t* src, uint8_t* dst)
{
    DecodeDXT<16>(columns, rows, rowPixels, src, dst, ApplyDXT5Alpha);
}

// Interleaves the bits of both coordinates, y in the even places and x in the odd ones, as far as
// the smaller dimension reaches. What is left of the longer coordinate is put above them, so a
// long image is a run of square tiles. With 8 x 4 blocks, x = 5 and y = 1 give 3 from the
// interleaved bits plus 1 << 4, so 19.
uint32_t PVRTCTwiddleIndex(uint32_t xSize, uint32_t ySize, uint32_t x, uint32_t y)
{
    uint32_t minDimension = xSize, rest = y;
    if (ySize < xSize)
    {
        minDimension = ySize;
        rest = x;
    }
    uint32_t twiddled = 0, srcBit = 1, dstBit = 1;
    int shift = 0;
    while (srcBit < minDimension)
    {
        if (y & srcBit)
            twiddled |= dstBit;
        if (x & srcBit)
            twiddled |= dstBit << 1;
        srcBit <<= 1;
        dstBit <<= 2;
        ++shift;
    }
    return twiddled | ((rest >> shift) << (2 * shift));
}

void DecodePVRTC(const uint8_t* src, int sourceBytes, bool twoBit, int width, int height, bool assumeTiling,
                 uint8_t* dst)
{
    const int wordWidth = twoBit ? 8 : 4, wordHeight = 4;
    // At least two blocks each way, whatever the size asked for.
    const int columns = std::max((width + wordWidth - 1) / wordWidth, 2);
    const int rows = std::max((height + wordHeight - 1) / wordHeight, 2);
    const auto wordAt = [&](int bx, int by)
    {
        // Quads reach one block past every edge. Tiling wraps them, so -1 with 4 columns becomes
        // 3; otherwise the edge block is repeated.
        if (assumeTiling)
            bx = (bx + columns) % columns, by = (by + rows) % rows;
        else
            bx = std::clamp(bx, 0, columns - 1), by = std::clamp(by, 0, rows - 1);
        const uint64_t offset = static_cast<uint64_t>(PVRTCTwiddleIndex(columns, rows, bx, by)) * 8;
        // Blocks past the end of the data read as zero words instead of running over the buffer.
        if (offset + 8 > static_cast<uint64_t>(sourceBytes))
            return PVRTCWord{0, 0};
        return PVRTCWord{Read32(src + offset), Read32(src + offset + 4)};
    };
    // Each quad spans from the centre of block (bx, by) to the centre of block (bx + 1, by + 1).
    for (int by = -1; by < rows; ++by)
    {
        for (int bx = -1; bx < columns; ++bx)
        {
            const PVRTCWord p = wordAt(bx, by), q = wordAt(bx + 1, by), r = wordAt(bx, by + 1),
                            s = wordAt(bx + 1, by + 1);
            PVRTCModulationGrid grid{};
            UnpackPVRTCModulation(p, 0, 0, twoBit, grid);
            UnpackPVRTCModulation(q, wordWidth, 0, twoBit, grid);
            UnpackPVRTCModulation(r, 0, wordHeight, twoBit, grid);
            UnpackPVRTCModulation(s, wordWidth, wordHeight, twoBit, grid);
            for (int y = 0; y < wordHeight; ++y)
            {
                // Starting at -1 covers the half block before the first centre: by = -1 gives rows
                // -2 to 1, of which 0 and 1 are kept. Each image pixel falls in exactly one quad.
                const int py = by * wordHeight + wordHeight / 2 + y;
                if (py < 0 || py >= height)
                    continue;
                for (int x = 0; x < wordWidth; ++x)
                {
                    const int px = bx * wordWidth + wordWidth / 2 + x;
                    if (px < 0 || px >= width)
                        continue;
                    int a[4], b[4];
                    PVRTCInterpolateColors(PVRTCColorA(p.color), PVRTCColorA(q.color), PVRTCColorA(r.color),
                                           PVRTCColorA(s.color), wordWidth, x, y, a);
                    PVRTCInterpolateColors(PVRTCColorB(p.color), PVRTCColorB(q.color), PVRTCColorB(r.color),
                                           PVRTCColorB(s.color), wordWidth, x, y, b);
                    // x and y count from the centre of the first block, the grid from its corner,
                    // hence the half-block shift.
                    int m = PVRTCModulation(grid, x + wordWidth / 2, y + wordHeight / 2, twoBit);
                    const bool punchThrough = m > 10;
                    if (punchThrough)
                        m -= 10;
                    uint8_t* out = dst + (static_cast<size_t>(py) * width + px) * 4;
                    // Blends in eighths: 0 and 255 with m = 3 give 765 / 8 = 95.
                    for (int c = 0; c < 4; ++c)
                        out[c] = static_cast<uint8_t>(std::clamp((a[c] * (8 - m) + b[c] * m) / 8, 0, 255));
                    if (punchThrough)
                        out[3] = 0;
                }
            }
        }
    }
}

// For DXT the destination must hold whole blocks, as rows of destWidth pixels; destHeight limits
// only the PVRTC copy. An unlisted format leaves dst untouched.
void DecompressTextureImage(int format, int width, int height, const uint8_t* src, int destWidth,
                            int destHeight, uint8_t* dst)
{
    const int columns = (width + 3) / 4, rows = (height + 3) / 4;
    switch (format)
    {
    case kTexFormatDXT1:
        DecodeDXT1Image(columns, rows, destWidth, src, dst);
        break;
    case kTexFormatDXT3:
        DecodeDXT3Image(columns, rows, destWidth, src, dst);
        break;
    case kTexFormatDXT5:
        DecodeDXT5Image(columns, rows, destWidth, src, dst);
        break;
    case kTexFormatPVRTC_RGB2:
    case kTexFormatPVRTC_RGBA2:
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4:
    {
        // The stored level covers at least two blocks each way; decode that much and keep the corner.
        const bool twoBit = format <= kTexFormatPVRTC_RGBA2;
        // Two blocks are 16 or 8 pixels wide and 8 high, so a 2 x 2 level of the 4-bit kind is
        // decoded as 8 x 8 and its 2 x 2 corner copied out.
        const int fullWidth = std::max(width, twoBit ? 16 : 8), fullHeight = std::max(height, 8);
        std::vector<uint8_t> full(static_cast<size_t>(fullWidth) * fullHeight * 4);
        DecodePVRTC(src, static_cast<int>(ImageByteSize(width, height, format)), twoBit, fullWidth,
                    fullHeight, true, full.data());
        for (int y = 0; y < std::min(height, destHeight); ++y)
            std::memcpy(dst + static_cast<size_t>(y) * destWidth * 4,
                        full.data() + static_cast<size_t>(y) * fullWidth * 4,
                        static_cast<size_t>(std::min(width, destWidth)) * 4);
        break;
    }
    default:
        break;
    }
}
