/*
 * Sends a texture's mip chain to GL ES, converting on the way what GL cannot take as stored. The
 * upload routine is registered during static initialisation, and each call walks the levels from
 * largest to smallest through tightly packed source data. A level is passed on unchanged, has its
 * channels reordered, or is decoded to RGBA32 by DecompressTextureImage; converted levels share
 * one scratch buffer, which is overwritten by the next. PVRTC data goes up compressed only if the
 * GL names the extension, a question asked once and remembered. Levels dropped by the master
 * texture limit are still stepped over in the source.
 */
#include "Runtime/GfxDevice/opengles/TexturesGLES.h"

#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/LogAssert.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr GLenum kGLCompressedRGB4PVRTC = 0x8C00;
constexpr GLenum kGLCompressedRGB2PVRTC = 0x8C01;
constexpr GLenum kGLCompressedRGBA4PVRTC = 0x8C02;
constexpr GLenum kGLCompressedRGBA2PVRTC = 0x8C03;

struct GLFormat
{
    int internal;
    GLenum format;
    GLenum type;
};

// By texture format 0 to 9; -1 marks a format GL ES has no internal format for. ARGBFloat keeps zeros and
// GL refuses it. ARGB32 reaches GL as RGBA: Mesa's GL ES takes BGRA data only with a BGRA internal format.
GLFormat GLFormatOf(int format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        return {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE};
    case kTexFormatARGB4444:
        return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
    case kTexFormatRGB24:
        return {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE};
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
        return {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE};
    case kTexFormatARGBFloat:
        return {0, 0, 0};
    case kTexFormatRGB565:
        return {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    default:
        return {-1, 0, 0};
    }
}

bool GLHasPVRTC()
{
    // -1 means not asked yet. A null extension string is remembered as "no", so the first call
    // needs a current GL context.
    static int known = -1;
    if (known < 0)
    {
        const GLubyte* extensions = gGL.GetString(GL_EXTENSIONS);
        known = extensions != nullptr && std::strstr(reinterpret_cast<const char*>(extensions),
                                                     "GL_IMG_texture_compression_pvrtc") != nullptr;
    }
    return known == 1;
}
} // namespace

void RegisterTextureUploadGLES()
{
    SetUploadTexture2DFunction(&UploadTexture2DGLES);
}

// The device starts with this routine; tests may install another and put it back.
static const bool gUploadRegistered = (RegisterTextureUploadGLES(), true);

void UploadTextureRectGLES(int, const uint8_t*, int, int, int) {}

// Every format other than the three named gets the 4-bit RGBA constant, so callers must first make
// sure that the format is PVRTC. The size comes from ImageByteSize, the same measure the upload
// loop uses to step through the source.
void PVRTCUploadInfo(int format, int width, int height, int& glInternalFormat, int& byteSize)
{
    switch (format)
    {
    case kTexFormatPVRTC_RGB2:
        glInternalFormat = kGLCompressedRGB2PVRTC;
        break;
    case kTexFormatPVRTC_RGBA2:
        glInternalFormat = kGLCompressedRGBA2PVRTC;
        break;
    case kTexFormatPVRTC_RGB4:
        glInternalFormat = kGLCompressedRGB4PVRTC;
        break;
    default:
        glInternalFormat = kGLCompressedRGBA4PVRTC;
        break;
    }
    byteSize = static_cast<int>(ImageByteSize(width, height, format));
}

void UploadTexture2DGLES(int glName, int dimension, const uint8_t* data, int width, int height, int format,
                         int mipCount, int /*flags*/, int masterTextureLimit)
{
    if (dimension != 2)
    {
        ErrorString("Incorrect texture dimension!");
        return;
    }
    if (width > gDeviceCapabilities.maxTextureSize || height > gDeviceCapabilities.maxTextureSize)
    {
        ErrorString("Texture is too big!");
        return;
    }
    if (data == nullptr || gGfxDevice == nullptr)
        return;
    const bool pvrtc = IsPVRTCFormat(format);
    const bool compressedUpload = pvrtc && GLHasPVRTC();
    // Compressed formats the GL cannot take are decoded to RGBA32 level by level.
    const bool decode = IsDXTFormat(format) || (pvrtc && !compressedUpload);
    const int uploadFormat = decode ? kTexFormatRGBA32 : format;
    // The first level to upload, held within the chain so that the smallest level is always left:
    // with 5 mips a limit of 2 starts at level 2 and a limit of 9 at level 4.
    const int baseLevel = std::max(std::min(mipCount - 1, masterTextureLimit), 0);

    // The image calls below act on the bound texture, so this must come first.
    gGfxDevice->SetTexture(0, glName, 2);
    // Rows are packed without padding. Under GL's default alignment of 4, an RGB24 row of 3 pixels
    // would be read as 12 bytes instead of 9.
    gGL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Converted levels go through one buffer that lives between uploads (uploads run on the main thread
    // only), so a large texture costs no fresh, zero-filled allocation per upload.
    static std::vector<uint8_t> scratch;
    const uint8_t* src = data;
    int w = width, h = height;
    for (int i = 0; i < mipCount; ++i)
    {
        const uint8_t* level = src;
        // Measured in the stored format, not the converted one, because it moves the source
        // pointer.
        const int64_t storedBytes = ImageByteSize(w, h, format);
        if (i >= baseLevel)
        {
            if (decode)
            {
                if (IsDXTFormat(format))
                    ConsolePrintf("decompressing DXT\n");
                // Rounded up to whole blocks, since the DXT decoder writes 4 x 4 pixels at a time:
                // 5 becomes 8, and 2 becomes 4.
                const int dw = (std::max(w, 4) + 3) & ~3, dh = (std::max(h, 4) + 3) & ~3;
                // The buffer only grows. Resizing may move it, so level is taken from it
                // afterwards.
                if (scratch.size() < static_cast<size_t>(ImageByteSize(dw, dh, kTexFormatRGBA32)))
                    scratch.resize(static_cast<size_t>(ImageByteSize(dw, dh, kTexFormatRGBA32)));
                DecompressTextureImage(format, w, h, src, dw, dh, scratch.data());
                level = scratch.data();
            }
            else if (format == kTexFormatARGB32)
            {
                if (scratch.size() < static_cast<size_t>(w) * h * 4)
                    scratch.resize(static_cast<size_t>(w) * h * 4);
                // A, R, G, B bytes to R, G, B, A: each pixel read as a little-endian word turns right by 8.
                const size_t pixels = static_cast<size_t>(w) * h;
                uint8_t* out = scratch.data();
                for (size_t p = 0; p < pixels; ++p)
                {
                    uint32_t v;
                    // Copied rather than read through a cast pointer, as the source need not be
                    // aligned to 4 bytes.
                    std::memcpy(&v, src + p * 4, 4);
                    v = (v >> 8) | (v << 24);
                    std::memcpy(out + p * 4, &v, 4);
                }
                level = scratch.data();
            }
            else if (format == kTexFormatARGB4444)
            {
                if (scratch.size() < static_cast<size_t>(w) * h * 2)
                    scratch.resize(static_cast<size_t>(w) * h * 2);
                for (int p = 0; p < w * h; ++p)
                {
                    const uint16_t v = static_cast<uint16_t>(src[p * 2] | (src[p * 2 + 1] << 8));
                    // Turning left by 4 moves alpha from the top nibble to the bottom, the order
                    // GL expects: 0x8123 becomes 0x1238.
                    const uint16_t r = static_cast<uint16_t>((v << 4) | (v >> 12));
                    scratch[p * 2] = static_cast<uint8_t>(r);
                    scratch[p * 2 + 1] = static_cast<uint8_t>(r >> 8);
                }
                level = scratch.data();
            }

            if (compressedUpload)
            {
                int internal = 0, byteSize = 0;
                PVRTCUploadInfo(format, w, h, internal, byteSize);
                // Numbered from baseLevel, so the first level sent becomes GL level 0.
                gGL.CompressedTexImage2D(GL_TEXTURE_2D, i - baseLevel, internal, w, h, 0, byteSize, level);
            }
            else
            {
                const GLFormat gl = GLFormatOf(uploadFormat);
                if (gl.internal == -1)
                {
                    ErrorString("Format not supported!");
                    // Leaves the mip loop altogether; the format is the same for the remaining
                    // levels.
                    break;
                }
                const int rowPixels = (std::max(w, 4) + 3) & ~3;
                // Rows are moved from the top down, each to a lower address, so none is
                // overwritten before it has been read. Row 0 is already in place. For w = 6 the
                // rows are 8 pixels long and row 1 moves from byte 32 to byte 24; its 24 bytes
                // overlap their old place, which is why memmove is needed.
                if (decode && rowPixels != w)
                {
                    // The decoder writes whole blocks, so its rows are longer than the level; GL wants them
                    // packed.
                    for (int y = 1; y < h; ++y)
                        std::memmove(scratch.data() + static_cast<size_t>(y) * w * 4,
                                     scratch.data() + static_cast<size_t>(y) * rowPixels * 4,
                                     static_cast<size_t>(w) * 4);
                }
                gGL.TexImage2D(GL_TEXTURE_2D, i - baseLevel, gl.internal, w, h, 0, gl.format, gl.type, level);
            }
        }
        // Done for skipped levels too, or the first uploaded level would be read from the wrong
        // place.
        src += storedBytes;
        // Each side stops at 1, so a long texture goes on halving its other side: 8 x 2, 4 x 1, 2
        // x 1, 1 x 1.
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
    }
}
