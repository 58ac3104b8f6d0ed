#pragma once
// Texture2D: the texture asset that holds its pixels in memory. Loaded from data files, created and filled
// by scripts, the image loaders and the atlas packer, and uploaded to the device under its instance ID.
// A texture whose size is not a power of two also keeps two power-of-two copies for the device: a stretched
// one under its own name and an unscaled, edge-padded one under instance ID + 1.

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"

#include <cstdint>
#include <vector>

/// One stored or uploaded image: imageSize is the bytes of one image with all its levels.
struct TextureImageDesc
{
    uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int format = kTexFormatARGB32;
    int imageSize = 0;
};

/// The largest width or height a texture takes.
constexpr int kMaxTextureSide = 10000;

enum TextureInitFlags
{
    kTexInitMipMaps = 1
};

class Texture2D : public Texture
{
    DECLARE_OBJECT_CLASS(Texture2D, Texture)
    DECLARE_OBJECT_SERIALIZE(Texture2D)

public:
    explicit Texture2D(int mode);
    ~Texture2D() override;

    void AwakeAfterLoad(int mode) override;
    void Reset() override;

    int GetDimension() const override { return m_TextureDimension; }
    bool ExtractImage(const ImageReference& target, int imageIndex) override
    {
        return ExtractImage(target, true, imageIndex);
    }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetUnscaledTextureID() const override;
    int GetGLWidth() const override { return m_UploadImage.width; }
    int GetGLHeight() const override { return m_UploadImage.height; }
    void ApplySettings() override;
    bool HasMipMap() const override { return m_MipMap; }
    void ReloadToGfxDevice() override;

    virtual void UploadToGfxDevice(int imageIndex, bool reload);
    virtual int GetTextureFormat() const { return m_TextureFormat; }
    /// Gives the texture fresh, undefined pixels of that shape (flags bit 0: mip maps); does not upload.
    virtual bool InitTexture(int width, int height, int format, int flags, int imageCount);
    /// Rebuilds the mip levels from level 0, then uploads.
    virtual void ApplyWithMipMaps();
    /// Uploads the current pixels.
    virtual void Apply();

    void RebuildMipMaps();
    /// Frees the pixel memory and deletes both GL names.
    void UnloadFromGfxDevice();
    /// Frees the pixel memory only.
    void FreeImageData();

    /// A view of one level of one stored image; false without pixels or for a compressed format.
    bool GetImageReference(ImageReference& out, int imageIndex, int level) const;
    bool ExtractImage(const ImageReference& target, bool scale, int imageIndex);
    void ExtractCompressedImage(void* destination, int width, int height, int imageIndex);

    int GetImageCount() const { return m_ImageCount; }
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    bool IsNonPowerOfTwo() const { return m_NonPowerOfTwo; }
    bool IsUploaded() const { return m_Uploaded; }
    bool IsUnscaledUploaded() const { return m_UnscaledUploaded; }
    /// Bytes of one image (its whole chain with mip maps).
    int GetCompleteImageSize() const { return m_CompleteImageSize; }
    uint8_t* GetRawImageData() { return m_TexData; }
    const uint8_t* GetRawImageData() const { return m_TexData; }
    const TextureImageDesc& GetUploadImage() const { return m_UploadImage; }
    const TextureImageDesc& GetUnscaledImage() const { return m_UnscaledImage; }
    /// Levels of the stored data: the full chain with mip maps, else 1.
    int CountDataMipmaps() const;
    /// Levels sent to the device.
    int CountUploadMipmaps() const;
    /// 1 without mip maps, else the levels of the texture's size.
    int GetMipmapCount() const { return CountDataMipmaps(); }

    // Pixel access on the stored data; nothing reaches the device until Apply.
    ColorRGBAf GetPixel(int imageIndex, int x, int y) const;
    void SetPixel(int imageIndex, int x, int y, const ColorRGBAf& color);
    ColorRGBAf GetPixelBilinear(int imageIndex, float u, float v) const;
    bool GetPixels(int x, int y, int width, int height, int mipLevel, ColorRGBAf* out) const;
    void SetPixels(int x, int y, int width, int height, int colorCount, const ColorRGBAf* colors,
                   int mipLevel);
    void ReadPixels(int imageIndex, int x, int y, int width, int height, int destX, int destY, bool flip,
                    bool rebuildMipMaps);
    bool Resize(int width, int height, int format, bool mipMaps);
    bool ResizeWH(int width, int height) { return Resize(width, height, GetTextureFormat(), HasMipMap()); }
    bool EncodeToPNG(std::vector<uint8_t>& out);

    /// Turns this texture into an atlas of the sources; one rectangle per source, in atlas fractions.
    static bool PackTextures(Texture2D* atlas, Texture2D* const* sources, int count, int padding,
                             int maximumAtlasSize, Rectf* rects);

protected:
    void PrepareUploadImages();
    void UpdateUploadImages();
    /// Allocation of pixel buffers: bytes plus the spare pixel of uncompressed formats; null when the size
    /// cannot be had.
    static uint8_t* AllocateImageData(int64_t bytes, int format);

    template <class TransferFunction>
    void TransferImageData(TransferFunction& transfer);

    uint8_t* m_TexData = nullptr;
    int m_Width = 0;
    int m_Height = 0;
    int m_TextureFormat = kTexFormatARGB32;
    int m_CompleteImageSize = 0;
    TextureImageDesc m_UploadImage;
    TextureImageDesc m_UnscaledImage;
    int m_ImageCount = 0;
    int m_TextureDimension = 0;
    int m_UploadImageIndex = 0;
    bool m_MipMap = false;
    bool m_NonPowerOfTwo = false;
    bool m_Uploaded = false;
    bool m_UnscaledUploaded = false;
    bool m_IsReadable = true;
};

/// The largest integer not above value, from the float's bits (magnitudes below 2^31).
int FloorfToInt(float value);
