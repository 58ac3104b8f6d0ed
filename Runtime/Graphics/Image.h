#pragma once
// The one shape of a rectangle of pixels: a texture level, a scratch buffer, a frame read back from GL.
// Rows follow each other at rowBytes, and row 0 is the bottom row of the picture. Conversion, stretching,
// filling and flipping go through the pixel kit (External/PixelKit); edge padding, mip chains and DXT
// block copies are done here.
#include "Runtime/Graphics/TextureFormat.h"

#include <cstdint>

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

    /// Gives the buffer a new size and format, blitting the old pixels into it with mode.
    void Reformat(int width, int height, int format, int blitMode);
};

enum ImageBlitMode
{
    /// The overlapping region at the origin, converted, never stretched.
    kImageBlitCopy = 0,
    /// The source stretched over the whole destination with bilinear filtering.
    kImageBlitBilinearScale = 2
};

/// One pixel of an image as R, G, B, A bytes (formats without alpha read as opaque; Alpha8 as white).
void ReadPixelRGBA(const ImageReference& image, int x, int y, uint8_t rgba[4]);
void WritePixelRGBA(const ImageReference& image, int x, int y, const uint8_t rgba[4]);
/// Converts src into dst pixel by pixel over the size both have (dst's format decides the layout).
void BlitImage(const ImageReference& dst, const ImageReference& src);
void BlitImage(const ImageReference& dst, const ImageReference& src, int mode);
void FillImage(const ImageReference& image, const uint8_t rgba[4]);
void FlipImageVertically(const ImageReference& image);
/// A view of the part of src at (x, y) of at most width x height, clamped to src.
ImageReference ClipImage(const ImageReference& src, int x, int y, int width, int height);
/// Fills the image beyond usedWidth x usedHeight by repeating the last used column and row.
void PadImageEdges(const ImageReference& image, int usedWidth, int usedHeight);
/// Rebuilds levels 1 and up of a chain laid out from data, each from the one above (2:1 bilinear).
void BuildMipChain(uint8_t* data, int width, int height, int depth, int bytesPerPixel, int format);
/// Copies the 4x4 blocks of a sw x sh DXT image into a dw x dh block grid; zeroFill clears the rest.
void CopyCompressedBlocks(int format, const uint8_t* src, int sw, int sh, uint8_t* dst, int dw, int dh,
                          bool zeroFill);
/// Writes each DXT1 block of src as an opaque DXT5 block into a grid dw pixels wide.
void ConvertDXT1ToOpaqueDXT5Blocks(const uint8_t* src, int sw, int sh, uint8_t* dst, int dw);
