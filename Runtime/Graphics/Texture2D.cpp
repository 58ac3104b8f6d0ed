/*
 * Keeps a 2D texture's pixels in one buffer, image after image with its mip levels, and sends them
 * to the device. If both sides are powers of two, the upload descriptions point straight at that
 * buffer. Otherwise PrepareUploadImages allocates a scaled and an unscaled power-of-two copy,
 * which UpdateUploadImages must fill before UploadToGfxDevice sends them under the instance ID and
 * the ID after it. A texture that is not readable gives up its pixels after the upload, so later
 * pixel access and reloads find nothing.
 */
#include "Runtime/Graphics/Texture2D.h"

#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TexturesGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

IMPLEMENT_OBJECT_CLASS(Texture2D);

namespace
{
// Stored in the type tree with these fields; the visitors give the value no meaning.
constexpr UInt32 kMetaNotEditable = 16;
constexpr UInt32 kMetaHidden = 1;

// The offset of the level after the last one is the size of the whole chain: a 4 x 4 RGBA32 image
// with mip maps takes 64 + 16 + 4 = 84 bytes.
int64_t CompleteImageSizeOf(int width, int height, int format, bool mipMap)
{
    return mipMap ? MipLevelOffset(width, height, format, MipLevelCount(width, height, 1))
                  : ImageByteSize(width, height, format);
}

int SpareBytesOf(int format)
{
    return IsBlockCompressedFormat(format) ? 0 : BytesPerPixelOf(format);
}
} // namespace

Texture2D::Texture2D(int mode) : Texture(mode) {}

Texture2D::~Texture2D()
{
    UnloadFromGfxDevice();
}

void Texture2D::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

// Returns an array the caller must free with delete[], or null for a negative size, one above
// INT_MAX or a failed allocation. At least one byte is allocated, so an empty texture still gets a
// pointer and null means failure alone.
uint8_t* Texture2D::AllocateImageData(int64_t bytes, int format)
{
    // The spare pixel is added here, not by the callers; InitTexture counts it again when it
    // clears the buffer.
    const int64_t total = bytes + SpareBytesOf(format);
    if (bytes < 0 || total > INT_MAX)
        return nullptr;
    return new (std::nothrow) uint8_t[static_cast<size_t>(std::max<int64_t>(total, 1))];
}

int Texture2D::GetUnscaledTextureID() const
{
    // Until an unscaled copy has been uploaded there is only one device texture, and its name
    // serves both uses.
    return m_UnscaledUploaded ? GetInstanceID() + 1 : GetInstanceID();
}

int Texture2D::CountDataMipmaps() const
{
    return m_MipMap ? MipLevelCount(m_Width, m_Height, 1) : 1;
}

// Counted from the uploaded size, which can have more levels than the stored one: 100 x 50 has 7,
// its 128 x 64 copy has 8.
int Texture2D::CountUploadMipmaps() const
{
    return m_MipMap ? MipLevelCount(GetGLWidth(), GetGLHeight(), 1) : 1;
}

bool Texture2D::InitTexture(int width, int height, int format, int flags, int imageCount)
{
    const bool mipMap = (flags & kTexInitMipMaps) != 0;
    if (width < 0 || width > kMaxTextureSide || height < 0 || height > kMaxTextureSide || imageCount < 0)
    {
        ZELVO_LOG("Texture has out of range widht / height", kLogError, GetInstanceID());
        return false;
    }
    if (!IsKnownTextureFormat(format))
    {
        ZELVO_LOG("TextureFormat is invalid!", kLogError, GetInstanceID());
        return false;
    }
    // Large float images with many faces can exceed what one buffer can address; refuse them whole.
    const int64_t complete = CompleteImageSizeOf(width, height, format, mipMap);
    // With an imageCount of 0 the test still covers one image, so the cast of complete to int
    // below cannot overflow.
    if (complete * std::max(imageCount, 1) > INT_MAX - 16)
    {
        ZELVO_LOG("Texture has out of range widht / height", kLogError, GetInstanceID());
        return false;
    }
    uint8_t* data = AllocateImageData(complete * imageCount, format);
    if (data == nullptr)
    {
        ZELVO_LOG("Not enough memory to create texture", kLogError, GetInstanceID());
        return false;
    }
    // A new texture shows no memory of whatever was freed before it: its pixels start cleared.
    std::memset(data, 0, static_cast<size_t>(complete * imageCount + SpareBytesOf(format)));
    // The old texture is released only here, after the checks and the allocation, so a failed call
    // leaves the previous pixels and uploads in place.
    UnloadFromGfxDevice();
    m_TextureDimension = 2;
    m_Width = width;
    m_Height = height;
    m_TextureFormat = format;
    m_MipMap = mipMap;
    m_ImageCount = imageCount;
    m_CompleteImageSize = static_cast<int>(complete);
    m_TexData = data;
    m_NonPowerOfTwo = !IsPowerOfTwo(width) || !IsPowerOfTwo(height);
    // For sides that are not powers of two this only allocates the copies; they are filled when
    // Apply runs.
    PrepareUploadImages();
    m_UploadImageIndex = 0;
    SetDirty();
    return true;
}

// Overwrites both descriptions without freeing what they pointed at, so callers run
// UnloadFromGfxDevice first.
void Texture2D::PrepareUploadImages()
{
    if (m_TextureDimension == 1)
        m_TextureDimension = 2;
    TextureImageDesc stored;
    stored.data = m_TexData;
    stored.width = m_Width;
    stored.height = m_Height;
    stored.format = m_TextureFormat;
    stored.imageSize = m_CompleteImageSize;
    if (!m_NonPowerOfTwo)
    {
        // Both descriptions share the stored buffer here, which is why FreeImageData compares
        // pointers before it deletes.
        m_UploadImage = stored;
        m_UnscaledImage = stored;
        m_TexelSizeX = m_Width > 0 ? 1.0f / m_Width : 1.0f;
        m_TexelSizeY = m_Height > 0 ? 1.0f / m_Height : 1.0f;
        return;
    }
    // A 100 x 50 texture gets 128 x 64 copies and texel sizes of 1/128 and 1/64.
    const int w = NextPowerOfTwo(m_Width);
    const int h = NextPowerOfTwo(m_Height);
    m_TexelSizeX = 1.0f / w;
    m_TexelSizeY = 1.0f / h;
    // Scaling needs decoded pixels, so the scaled copy of a block-compressed texture is RGBA32;
    // the unscaled copy keeps the stored format.
    const int formats[2] = {IsBlockCompressedFormat(m_TextureFormat) ? kTexFormatRGBA32 : m_TextureFormat,
                            m_TextureFormat};
    TextureImageDesc* descs[2] = {&m_UploadImage, &m_UnscaledImage};
    for (int i = 0; i < 2; ++i)
    {
        TextureImageDesc& desc = *descs[i];
        desc.width = w;
        desc.height = h;
        desc.format = formats[i];
        desc.imageSize = static_cast<int>(CompleteImageSizeOf(w, h, formats[i], m_MipMap));
        // A failed allocation leaves data null, which UpdateUploadImages and UploadToGfxDevice
        // check for.
        desc.data = AllocateImageData(static_cast<int64_t>(desc.imageSize) * m_ImageCount, formats[i]);
    }
}

void Texture2D::UpdateUploadImages()
{
    // A power-of-two texture has nothing to refresh, as its descriptions point at the stored
    // pixels themselves.
    if (!m_NonPowerOfTwo || m_TexData == nullptr || m_UploadImage.data == nullptr ||
        m_UnscaledImage.data == nullptr)
        return;
    const int levels = CountUploadMipmaps();
    const int w0 = m_UploadImage.width, h0 = m_UploadImage.height;
    for (int i = 0; i < m_ImageCount; ++i)
    {
        for (int j = 0; j < levels; ++j)
        {
            // The shorter side reaches zero first and is held at 1: level 7 of 128 x 64 is 1 x 1.
            const int w = std::max(w0 >> j, 1), h = std::max(h0 >> j, 1);
            const int uploadFormat = m_UploadImage.format;
            uint8_t* main = m_UploadImage.data + static_cast<int64_t>(i) * m_UploadImage.imageSize +
                            MipLevelOffset(w0, h0, uploadFormat, j);
            ExtractImage(ImageReference(w, h, RowBytesOf(w, uploadFormat), uploadFormat, main), true, i);
            // The second copy keeps the pixels at their own size: level 0 of a 100 x 50 texture
            // covers that much of 128 x 64. Block-compressed data is copied as blocks, without
            // decoding.
            uint8_t* unscaled = m_UnscaledImage.data + static_cast<int64_t>(i) * m_UnscaledImage.imageSize +
                                MipLevelOffset(w0, h0, m_TextureFormat, j);
            if (!IsBlockCompressedFormat(m_TextureFormat))
                ExtractImage(ImageReference(w, h, RowBytesOf(w, m_TextureFormat), m_TextureFormat, unscaled),
                             false, i);
            else
                ExtractCompressedImage(unscaled, w, h, i);
        }
    }
}

// Writes one image into target from the stored level that suits the target's size. With scale the
// image is stretched over the whole target; without it the pixels keep their size and the area
// beyond them is padded.
bool Texture2D::ExtractImage(const ImageReference& target, bool scale, int imageIndex)
{
    if (m_TexData == nullptr)
    {
        ErrorString("Texture is not accessable.");
        return false;
    }
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
        return false;
    // Capped at the last stored level, so a texture without mip maps reads level 0.
    const int level = std::min(CountDataMipmaps() - 1,
                               MipLevelForSize(m_Width, m_Height, target.GetWidth(), target.GetHeight()));
    const int lw = std::max(m_Width >> level, 1), lh = std::max(m_Height >> level, 1);
    const uint8_t* bytes = m_TexData + static_cast<int64_t>(imageIndex) * m_CompleteImageSize +
                           MipLevelOffset(m_Width, m_Height, m_TextureFormat, level);
    ImageReference source;
    ImageBuffer* decoded = nullptr;
    if (!IsBlockCompressedFormat(m_TextureFormat))
        source = ImageReference(lw, lh, RowBytesOf(lw, m_TextureFormat), m_TextureFormat,
                                const_cast<uint8_t*>(bytes));
    else
    {
        // Whole 4 x 4 blocks are decoded, so the buffer's sides are rounded up: a 6 x 2 level
        // needs 8 x 4. The source below covers just the real 6 x 2 pixels but steps by the wider
        // buffer's row size.
        const int cw = (lw + 3) & ~3, ch = (lh + 3) & ~3;
        decoded = new ImageBuffer(cw, ch, kTexFormatRGBA32);
        if (decoded->IsEmpty())
        {
            delete decoded;
            return false;
        }
        DecompressTextureImage(m_TextureFormat, lw, lh, bytes, cw, ch, decoded->GetImageData());
        source = ImageReference(lw, lh, decoded->GetRowBytes(), kTexFormatRGBA32, decoded->GetImageData());
    }
    if (scale)
        BlitImage(target, source, kImageBlitBilinearScale);
    else
    {
        BlitImage(target, source, kImageBlitCopy);
        PadImageEdges(target, lw, lh);
    }
    // Null for uncompressed formats, where the source points into the stored pixels and nothing
    // was allocated.
    delete decoded;
    return true;
}

void Texture2D::ExtractCompressedImage(void* destination, int width, int height, int imageIndex)
{
    if (m_TexData == nullptr)
    {
        ErrorString("Texture data can not be accessed");
        return;
    }
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
        return;
    if (IsPVRTCFormat(m_TextureFormat))
    {
        // PVRTC blocks are stored in twiddled order, so a corner of them is no image: leave the copy empty.
        std::memset(destination, 0, static_cast<size_t>(ImageByteSize(width, height, m_TextureFormat)));
        return;
    }
    // The same choice of level as in ExtractImage, so both upload copies draw on the same stored
    // data.
    const int level = std::min(CountDataMipmaps() - 1, MipLevelForSize(m_Width, m_Height, width, height));
    const int lw = std::max(m_Width >> level, 1), lh = std::max(m_Height >> level, 1);
    const uint8_t* bytes = m_TexData + static_cast<int64_t>(imageIndex) * m_CompleteImageSize +
                           MipLevelOffset(m_Width, m_Height, m_TextureFormat, level);
    // The smaller of level and target bounds the copy on each side, so it neither reads past the
    // level nor writes past the destination.
    CopyCompressedBlocks(m_TextureFormat, bytes, std::min(lw, width), std::min(lh, height),
                         static_cast<uint8_t*>(destination), width, height, true);
}

void Texture2D::UploadToGfxDevice(int imageIndex, bool reload)
{
    // Also the state after a texture that is not readable has been uploaded once, so a second
    // upload ends here with an error.
    if (m_UploadImage.data == nullptr)
    {
        ErrorString("No Texture memory available to upload");
        return;
    }
    if (gGfxDevice == nullptr)
        return;
    const int mipCount = CountUploadMipmaps();
    gGfxDevice->UploadTexture2D(
        GetInstanceID(), GetDimension(),
        m_UploadImage.data + static_cast<int64_t>(imageIndex) * m_UploadImage.imageSize, m_UploadImage.width,
        m_UploadImage.height, m_UploadImage.format, mipCount, reload, GetMasterTextureLimit());
    m_TextureSettings.Apply(GetInstanceID(), GetDimension(), m_MipMap, false);
    m_Uploaded = true;
    if (m_NonPowerOfTwo && m_UnscaledImage.data != nullptr)
    {
        // Must be set before the upload: GetUnscaledTextureID returns the second name only once
        // this flag is true, and otherwise this image would replace the scaled one.
        m_UnscaledUploaded = true;
        gGfxDevice->UploadTexture2D(GetUnscaledTextureID(), GetDimension(),
                                    m_UnscaledImage.data +
                                        static_cast<int64_t>(imageIndex) * m_UnscaledImage.imageSize,
                                    m_UnscaledImage.width, m_UnscaledImage.height, m_UnscaledImage.format,
                                    mipCount, reload, GetMasterTextureLimit());
        m_TextureSettings.Apply(GetUnscaledTextureID(), GetDimension(), m_MipMap, false);
    }
    // Last, because both uploads read from these buffers. The stored pixels go as well, not just
    // the copies.
    if (!m_IsReadable)
        FreeImageData();
}

// Makes edits to the stored pixels visible. The power-of-two copies are refreshed first, since the
// upload reads those and not the edited buffer; image 0 is the one sent.
void Texture2D::Apply()
{
    UpdateUploadImages();
    UploadToGfxDevice(0, false);
    SetDirty();
}

void Texture2D::ApplyWithMipMaps()
{
    // Rebuilt before Apply, which copies and uploads the smaller levels too.
    RebuildMipMaps();
    Apply();
}

void Texture2D::RebuildMipMaps()
{
    if (m_TexData == nullptr || !m_MipMap)
        return;
    if (IsBlockCompressedFormat(m_TextureFormat))
    {
        ErrorString("Rebuilding mipmaps of compressed textures is not supported");
        return;
    }
    // Each image has a chain of its own: with 84 bytes per image, the chain of image 1 starts at
    // byte 84.
    for (int i = 0; i < m_ImageCount; ++i)
        BuildMipChain(m_TexData + static_cast<int64_t>(i) * m_CompleteImageSize, m_Width, m_Height, 1,
                      BytesPerPixelOf(m_TextureFormat), m_TextureFormat);
}

void Texture2D::ApplySettings()
{
    m_TextureSettings.Apply(GetInstanceID(), GetDimension(), m_MipMap, false);
    // The unscaled copy is a separate device texture, so it needs the same settings under its own
    // name.
    if (m_UnscaledUploaded)
        m_TextureSettings.Apply(GetInstanceID() + 1, GetDimension(), m_MipMap, false);
    NotifyMipBiasChanged();
}

void Texture2D::ReloadToGfxDevice()
{
    // Checked before anything is deleted: without pixels there is nothing to upload again, so the
    // existing device texture is kept.
    if (m_TexData == nullptr)
        return;
    if (gGfxDevice != nullptr)
    {
        gGfxDevice->DeleteTexture(GetInstanceID());
        if (m_UnscaledUploaded)
            gGfxDevice->DeleteTexture(GetInstanceID() + 1);
    }
    UploadToGfxDevice(0, true);
}

// The three pointers may be equal or distinct, and each buffer must be deleted once. Only the
// pointers are cleared; the descriptions keep their sizes and formats.
void Texture2D::FreeImageData()
{
    if (m_UploadImage.data != m_TexData)
        delete[] m_UploadImage.data;
    if (m_UnscaledImage.data != m_TexData && m_UnscaledImage.data != m_UploadImage.data)
        delete[] m_UnscaledImage.data;
    delete[] m_TexData;
    m_TexData = nullptr;
    m_UploadImage.data = nullptr;
    m_UnscaledImage.data = nullptr;
}

// The flags record which names were uploaded, so only those are deleted and a repeated call does
// nothing more. They are cleared even when there is no device.
void Texture2D::UnloadFromGfxDevice()
{
    FreeImageData();
    if (m_Uploaded)
    {
        if (gGfxDevice != nullptr)
            gGfxDevice->DeleteTexture(GetInstanceID());
        m_Uploaded = false;
    }
    if (m_UnscaledUploaded)
    {
        if (gGfxDevice != nullptr)
            gGfxDevice->DeleteTexture(GetInstanceID() + 1);
        m_UnscaledUploaded = false;
    }
}

// Gives a view into the stored pixels, not a copy, so it is valid only until FreeImageData runs.
// The caller must pass an image index and level that exist. Block-compressed formats are refused
// because their data has no pixel rows.
bool Texture2D::GetImageReference(ImageReference& out, int imageIndex, int level) const
{
    if (m_TexData == nullptr || IsBlockCompressedFormat(m_TextureFormat))
        return false;
    const int w = std::max(m_Width >> level, 1), h = std::max(m_Height >> level, 1);
    out = ImageReference(w, h, RowBytesOf(w, m_TextureFormat), m_TextureFormat,
                         m_TexData + static_cast<int64_t>(imageIndex) * m_CompleteImageSize +
                             MipLevelOffset(m_Width, m_Height, m_TextureFormat, level));
    return true;
}

void Texture2D::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // Reading fills the buffers only; the device gets them here. A texture loaded without pixels
    // is skipped, which avoids the error in UploadToGfxDevice.
    if (m_UploadImage.data != nullptr)
        UploadToGfxDevice(0, false);
}

template <class TransferFunction>
void Texture2D::TransferImageData(TransferFunction& transfer)
{
    UInt32 size = 0;
    SInt32 position = 0;
    if constexpr (TransferFunction::IsWriting())
    {
        // Only the stored pixels are written, since the power-of-two copies are made again on
        // reading. A texture whose pixels were freed writes a size of 0.
        size = m_TexData != nullptr ? static_cast<UInt32>(m_ImageCount) * m_CompleteImageSize : 0;
        transfer.TransferTypelessData(size, position, "image data", kMetaHidden);
        transfer.WriteTypelessDataAt(position, 0, size, m_TexData);
    }
    else if constexpr (TransferFunction::IsReading())
    {
        transfer.TransferTypelessData(size, position, "image data", kMetaHidden);
        // Done before the size is looked at, so loading an object without image data leaves no old
        // pixels or uploads behind.
        UnloadFromGfxDevice();
        m_UploadImage = TextureImageDesc();
        m_UnscaledImage = TextureImageDesc();
        m_NonPowerOfTwo = !IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height);
        if (size == 0)
            return;
        // The stored fields must describe exactly the stored bytes; anything else holds no pixels.
        const bool shapeOK = m_Width >= 0 && m_Width <= kMaxTextureSide && m_Height >= 0 &&
                             m_Height <= kMaxTextureSide && IsKnownTextureFormat(m_TextureFormat) &&
                             m_ImageCount > 0;
        // The size is computed only for a valid shape and format. For 4 x 4 RGBA32 with mip maps
        // and two images, complete is 84 and the data must be exactly 168 bytes.
        const int64_t complete =
            shapeOK ? CompleteImageSizeOf(m_Width, m_Height, m_TextureFormat, m_MipMap) : -1;
        if (!shapeOK || complete != m_CompleteImageSize ||
            static_cast<int64_t>(size) != complete * m_ImageCount ||
            !transfer.GetCache().CheckBounds(position, size))
        {
            ZELVO_LOG(Format("Texture '%s' has image data of %u bytes that does not match its size "
                             "%dx%d, format %d and %d images",
                             m_Name.c_str(), size, m_Width, m_Height, m_TextureFormat, m_ImageCount),
                      kLogError, GetInstanceID());
            return;
        }
        m_TexData = AllocateImageData(size, m_TextureFormat);
        if (m_TexData == nullptr)
            return;
        transfer.ReadTypelessDataAt(position, 0, size, m_TexData);
        // Swapped before the copies are made, so they are built from values in the machine's own
        // byte order.
        if (transfer.ConvertEndianess())
            SwapImageBytesForFormat(m_TextureFormat, m_TexData, size);
        PrepareUploadImages();
        UpdateUploadImages();
    }
    else
        transfer.TransferTypelessData(size, position, "image data", kMetaHidden);
}

template <class TransferFunction>
void Texture2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width", kMetaNotEditable);
    transfer.Transfer(m_Height, "m_Height", kMetaNotEditable);
    transfer.Transfer(m_CompleteImageSize, "m_CompleteImageSize", kMetaNotEditable);
    transfer.Transfer(m_TextureFormat, "m_TextureFormat", kMetaHidden);
    transfer.Transfer(m_MipMap, "m_MipMap", kMetaNotEditable);
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    // Brings the stream back to an aligned position after the flags, before the next integer;
    // reading and writing must do this at the same place.
    transfer.Align();
    transfer.Transfer(m_ImageCount, "m_ImageCount", kMetaNotEditable);
    transfer.Transfer(m_TextureDimension, "m_TextureDimension", kMetaHidden);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    // Comes last because reading checks the data against the size, format and image count
    // transferred above.
    TransferImageData(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(Texture2D)
