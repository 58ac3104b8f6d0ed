#pragma once
// The texture format numbers every texture, upload and image routine shares, and the sizes that follow from
// them: bytes of a pixel or block, of an image, of a mip chain.
#include <cstddef>
#include <cstdint>

/// The stored format numbers: 1 to 12 and 30 to 33 are valid, nothing else.
enum TextureFormat
{
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatARGBFloat = 6,
    kTexFormatRGB565 = 7,
    kTexFormatRGB24Reserved = 8,
    kTexFormatAlpha16Reserved = 9,
    kTexFormatDXT1 = 10,
    kTexFormatDXT3 = 11,
    kTexFormatDXT5 = 12,
    kTexFormatPVRTC_RGB2 = 30,
    kTexFormatPVRTC_RGBA2 = 31,
    kTexFormatPVRTC_RGB4 = 32,
    kTexFormatPVRTC_RGBA4 = 33,
};

bool IsKnownTextureFormat(int format);
/// DXT (10 to 12) and PVRTC (30 to 33).
bool IsBlockCompressedFormat(int format);
bool IsDXTFormat(int format);
bool IsPVRTCFormat(int format);
/// Bytes of one pixel of an uncompressed format; 0 for any other value.
int BytesPerPixelOf(int format);
int RowBytesOf(int width, int format);
/// Bytes of one w x h level. Sizes are in 64 bits so that hostile sizes cannot wrap.
int64_t ImageByteSize(int width, int height, int format);
/// Levels of a full chain down to 1 x 1 x 1.
int MipLevelCount(int width, int height, int depth);
/// Bytes of levels 0 to level - 1; with level = MipLevelCount the bytes of the whole chain.
int64_t MipLevelOffset(int width, int height, int format, int level);
/// The level of a texture whose size best matches a smaller requested image.
int MipLevelForSize(int textureWidth, int textureHeight, int width, int height);
/// Reverses the byte order of every 2- or 4-byte unit of formats with multi-byte pixels.
void SwapImageBytesForFormat(int format, void* data, size_t byteCount);
bool IsPowerOfTwo(int value);
/// The smallest power of two not below value (0 for 0).
int NextPowerOfTwo(int value);
