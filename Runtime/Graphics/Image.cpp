#include "Runtime/Graphics/Image.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <new>

namespace
{
bool IsImageFormat(int format)
{
    return format >= kTexFormatAlpha8 && format <= kTexFormatRGB24Reserved;
}

uint16_t Read16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void Write16(uint8_t* p, uint16_t value)
{
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

uint8_t FloatToByte(float value)
{
    if (!(value > 0.0f))
        return 0;
    return value >= 1.0f ? 255 : static_cast<uint8_t>(value * 255.0f + 0.5f);
}

void WritePixelRGBA(const ImageReference& image, int x, int y, const uint8_t rgba[4])
{
    uint8_t* p = image.GetRowPtr(y) + x * BytesPerPixelOf(image.GetFormat());
    switch (image.GetFormat())
    {
    case kTexFormatAlpha8:
        p[0] = rgba[3];
        break;
    case kTexFormatARGB4444:
        Write16(p, static_cast<uint16_t>(((rgba[3] >> 4) << 12) | ((rgba[0] >> 4) << 8) |
                                         ((rgba[1] >> 4) << 4) | (rgba[2] >> 4)));
        break;
    case kTexFormatRGB24:
    case kTexFormatRGB24Reserved:
        std::memcpy(p, rgba, 3);
        break;
    case kTexFormatRGBA32:
        std::memcpy(p, rgba, 4);
        break;
    case kTexFormatARGB32:
        p[0] = rgba[3], p[1] = rgba[0], p[2] = rgba[1], p[3] = rgba[2];
        break;
    case kTexFormatARGBFloat:
    {
        const float values[4] = {rgba[3] / 255.0f, rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f};
        std::memcpy(p, values, sizeof(values));
        break;
    }
    case kTexFormatRGB565:
        Write16(p, static_cast<uint16_t>(((rgba[0] >> 3) << 11) | ((rgba[1] >> 2) << 5) | (rgba[2] >> 3)));
        break;
    }
}

// Widens an n-bit channel to 8 bits so that the largest value stays the largest.
uint8_t Widen(unsigned value, int bits)
{
    return static_cast<uint8_t>((value * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1));
}
} // namespace

int BytesPerPixelOf(int format)
{
    static const int kBytes[] = {0, 1, 2, 3, 4, 4, 16, 2, 3, 2, 0, 0, 0};
    return format >= 0 && format < static_cast<int>(std::size(kBytes)) ? kBytes[format] : 0;
}

ImageReference::ImageReference(int width, int height, int rowBytes, int format, void* data)
    : m_Format(format), m_Width(width), m_Height(height), m_RowBytes(rowBytes)
{
    if (data != nullptr && width > 0 && height > 0 && IsImageFormat(format))
        m_Data = static_cast<uint8_t*>(data);
}

ImageBuffer::ImageBuffer(int width, int height, int format)
{
    m_Format = format;
    m_Width = width;
    m_Height = height;
    const int bytesPerPixel = BytesPerPixelOf(format);
    m_RowBytes =
        bytesPerPixel > 0 && width > 0 && width <= INT_MAX / bytesPerPixel ? width * bytesPerPixel : 0;
    if (m_RowBytes > 0 && height > 0 && IsImageFormat(format))
    {
        const size_t size = static_cast<size_t>(BytesPerPixelOf(format)) +
                            static_cast<size_t>(m_RowBytes) * static_cast<size_t>(height);
        m_Data = new (std::nothrow) uint8_t[size];
    }
}

ImageBuffer::~ImageBuffer()
{
    delete[] m_Data;
}

void ReadPixelRGBA(const ImageReference& image, int x, int y, uint8_t rgba[4])
{
    const uint8_t* p = image.GetRowPtr(y) + x * BytesPerPixelOf(image.GetFormat());
    switch (image.GetFormat())
    {
    case kTexFormatAlpha8:
        rgba[0] = rgba[1] = rgba[2] = 255, rgba[3] = p[0];
        break;
    case kTexFormatARGB4444:
    {
        const uint16_t v = Read16(p);
        rgba[0] = Widen((v >> 8) & 15, 4), rgba[1] = Widen((v >> 4) & 15, 4), rgba[2] = Widen(v & 15, 4);
        rgba[3] = Widen(v >> 12, 4);
        break;
    }
    case kTexFormatRGB24:
    case kTexFormatRGB24Reserved:
        rgba[0] = p[0], rgba[1] = p[1], rgba[2] = p[2], rgba[3] = 255;
        break;
    case kTexFormatRGBA32:
        std::memcpy(rgba, p, 4);
        break;
    case kTexFormatARGB32:
        rgba[0] = p[1], rgba[1] = p[2], rgba[2] = p[3], rgba[3] = p[0];
        break;
    case kTexFormatARGBFloat:
    {
        float values[4];
        std::memcpy(values, p, sizeof(values));
        rgba[0] = FloatToByte(values[1]), rgba[1] = FloatToByte(values[2]), rgba[2] = FloatToByte(values[3]);
        rgba[3] = FloatToByte(values[0]);
        break;
    }
    case kTexFormatRGB565:
    {
        const uint16_t v = Read16(p);
        rgba[0] = Widen(v >> 11, 5), rgba[1] = Widen((v >> 5) & 63, 6), rgba[2] = Widen(v & 31, 5);
        rgba[3] = 255;
        break;
    }
    default:
        rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0;
    }
}

void BlitImage(const ImageReference& dst, const ImageReference& src)
{
    if (dst.IsEmpty() || src.IsEmpty())
        return;
    const int width = std::min(dst.GetWidth(), src.GetWidth());
    const int height = std::min(dst.GetHeight(), src.GetHeight());
    for (int y = 0; y < height; y++)
    {
        if (dst.GetFormat() == src.GetFormat())
        {
            std::memmove(dst.GetRowPtr(y), src.GetRowPtr(y),
                         static_cast<size_t>(width) * BytesPerPixelOf(src.GetFormat()));
            continue;
        }
        for (int x = 0; x < width; x++)
        {
            uint8_t rgba[4];
            ReadPixelRGBA(src, x, y, rgba);
            WritePixelRGBA(dst, x, y, rgba);
        }
    }
}
