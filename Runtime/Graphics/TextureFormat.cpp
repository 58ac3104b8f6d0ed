/*
 * Answers size and layout questions about texture formats for the code that allocates, addresses
 * and copies pixels. ImageByteSize is the base: it counts whole blocks for compressed formats and
 * uses BytesPerPixelOf for the rest, and MipLevelOffset adds its results up to find a level within
 * a chain. The functions keep no state, and only the byte swap writes to memory.
 */
#include "Runtime/Graphics/TextureFormat.h"

#include "Runtime/BaseClasses/Tags.h"

#include <algorithm>
#include <iterator>

// The range tests here and below depend on the order of the enum values.
bool IsKnownTextureFormat(int format)
{
    return (format >= kTexFormatAlpha8 && format <= kTexFormatDXT5) ||
           (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4);
}

bool IsDXTFormat(int format)
{
    return format >= kTexFormatDXT1 && format <= kTexFormatDXT5;
}

bool IsPVRTCFormat(int format)
{
    return format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4;
}

bool IsBlockCompressedFormat(int format)
{
    return IsDXTFormat(format) || IsPVRTCFormat(format);
}

// Values outside the table give 0, so ImageByteSize is 0 for them too.
int BytesPerPixelOf(int format)
{
    static const int kBytes[] = {0, 1, 2, 3, 4, 4, 16, 2, 3, 2, 0, 0, 0};
    return format >= 0 && format < static_cast<int>(std::size(kBytes)) ? kBytes[format] : 0;
}

int RowBytesOf(int width, int format)
{
    return width * BytesPerPixelOf(format);
}

// DXT rounds up to 4x4 blocks: 5x5 in DXT1 is 2 * 2 * 8 = 32 bytes. PVRTC has a minimum size, so
// 4x4 at 4 bits counts as 8x8, also 32 bytes.
int64_t ImageByteSize(int width, int height, int format)
{
    const int64_t w = width, h = height;
    switch (format)
    {
    case kTexFormatDXT1:
        return ((w + 3) / 4) * ((h + 3) / 4) * 8;
    case kTexFormatDXT3:
    case kTexFormatDXT5:
        return ((w + 3) / 4) * ((h + 3) / 4) * 16;
    case kTexFormatPVRTC_RGB2:
    case kTexFormatPVRTC_RGBA2:
        return (std::max<int64_t>(w, 16) * std::max<int64_t>(h, 8) * 2 + 7) / 8;
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4:
        return (std::max<int64_t>(w, 8) * std::max<int64_t>(h, 8) * 4 + 7) / 8;
    default:
        return w * BytesPerPixelOf(format) * h;
    }
}

// The longest side decides: 256x64 gives 8 + 1 = 9 levels.
int MipLevelCount(int width, int height, int depth)
{
    const int bits = std::max({HighestBitIndex(static_cast<uint32_t>(std::max(width, 0))),
                               HighestBitIndex(static_cast<uint32_t>(std::max(height, 0))),
                               HighestBitIndex(static_cast<uint32_t>(std::max(depth, 0)))});
    return std::max(bits, 0) + 1;
}

// For 8x8 ARGB32, level 2 starts at 256 + 64 = 320.
int64_t MipLevelOffset(int width, int height, int format, int level)
{
    int64_t offset = 0;
    for (int i = 0; i < level; ++i)
    {
        // Shifting an int by 32 or more is undefined.
        const int shift = std::min(i, 31);
        offset += ImageByteSize(std::max(width >> shift, 1), std::max(height >> shift, 1), format);
    }
    return offset;
}

// Zero passes as a power of two.
bool IsPowerOfTwo(int value)
{
    return value >= 0 && (value & (value - 1)) == 0;
}

// Results stop at 2^30, even for larger values.
int NextPowerOfTwo(int value)
{
    if (value <= 0)
        return 0;
    int result = 1;
    while (result < value && result < (1 << 30))
        result <<= 1;
    return result;
}

// The axis that shrinks more decides: 256x256 shown at 64x128 gives max(2, 1) = 2.
int MipLevelForSize(int textureWidth, int textureHeight, int width, int height)
{
    auto log2 = [](int v) { return HighestBitIndex(static_cast<uint32_t>(NextPowerOfTwo(v))); };
    const int dw = log2(textureWidth) - log2(width);
    const int dh = log2(textureHeight) - log2(height);
    const int level = std::max(dw, dh);
    return level < 1 ? 0 : level;
}

// Reverses each 4-byte float or 2-byte pixel in place; other formats and an incomplete tail stay
// untouched.
void SwapImageBytesForFormat(int format, void* data, size_t byteCount)
{
    uint8_t* bytes = static_cast<uint8_t*>(data);
    if (format == kTexFormatARGBFloat)
    {
        for (size_t i = 0; i + 4 <= byteCount; i += 4)
        {
            std::swap(bytes[i], bytes[i + 3]);
            std::swap(bytes[i + 1], bytes[i + 2]);
        }
    }
    else if (format == kTexFormatARGB4444 || format == kTexFormatRGB565)
    {
        for (size_t i = 0; i + 2 <= byteCount; i += 2)
            std::swap(bytes[i], bytes[i + 1]);
    }
}
