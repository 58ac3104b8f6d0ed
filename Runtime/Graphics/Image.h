#pragma once
// The one shape of a rectangle of pixels: a texture level, a scratch buffer, a frame read back from GL.
// Rows follow each other at rowBytes, and row 0 is the bottom row of the picture.
#include <cstdint>

/// The uncompressed texture formats, by their stored numbers.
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
};

/// Bytes of one pixel of an uncompressed format; 0 for any other value.
int BytesPerPixelOf(int format);

/// A view of pixels it does not own. It is empty (data null) unless data is not null, the size is positive
/// and the format is one the image code reads (1 to 8).
class ImageReference
{
public:
    ImageReference() = default;
    ImageReference(int width, int height, int rowBytes, int format, void* data);

    int GetFormat() const { return m_Format; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetRowBytes() const { return m_RowBytes; }
    uint8_t* GetImageData() const { return m_Data; }
    uint8_t* GetRowPtr(int row) const { return m_Data + static_cast<long>(row) * m_RowBytes; }
    bool IsEmpty() const { return m_Data == nullptr; }

protected:
    int m_Format = 0;
    int m_Width = 0;
    int m_Height = 0;
    int m_RowBytes = 0;
    uint8_t* m_Data = nullptr;
};

/// An image that owns its pixels: rows packed at width times the pixel size, one spare pixel at the end.
class ImageBuffer : public ImageReference
{
public:
    ImageBuffer(int width, int height, int format);
    ~ImageBuffer();
    ImageBuffer(const ImageBuffer&) = delete;
    ImageBuffer& operator=(const ImageBuffer&) = delete;
};

/// One pixel of an image as R, G, B, A bytes (formats without alpha read as opaque; Alpha8 as white).
void ReadPixelRGBA(const ImageReference& image, int x, int y, uint8_t rgba[4]);
/// Converts src into dst pixel by pixel over the size both have (dst's format decides the layout).
void BlitImage(const ImageReference& dst, const ImageReference& src);
