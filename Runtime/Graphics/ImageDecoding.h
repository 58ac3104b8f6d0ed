#pragma once
// Loading JPEG and PNG data into a 2D texture (libjpeg from memory, libpng). JPEG rows and PNG rows run
// top-down while texture rows run bottom-up, so the picture's top row becomes the texture's last.
#include <cstddef>
#include <cstdint>

class Texture2D;

/// The largest side either decoder accepts; larger headers are refused before any pixel is allocated.
constexpr int kMaxDecodedImageSide = 10000;
/// Width times height a decoder accepts (that of a square of this side), so that a small hostile header
/// cannot claim gigabytes.
constexpr int kMaxDecodedImageSquareSide = 4096;
constexpr int kMaxDecodedImagePixels = kMaxDecodedImageSquareSide * kMaxDecodedImageSquareSide;

/// Decodes JPEG, else PNG, into the texture and applies it with mip maps. Bytes neither decoder takes give
/// the texture the 8 x 8 placeholder (a red question mark on white), and the answer is false.
bool LoadImageIntoTexture(Texture2D& texture, const uint8_t* bytes, size_t byteCount);
/// The texture becomes RGB24 of the picture's size (unless it already is); false when libjpeg refuses.
bool DecodeJPEG(Texture2D& texture, const uint8_t* bytes, size_t byteCount);
/// The texture becomes ARGB32 of the picture's size (unless it already is); false when libpng refuses.
bool DecodePNG(Texture2D& texture, const uint8_t* bytes, size_t byteCount);
/// The 192 bytes of the placeholder, RGB24, rows bottom-up.
const uint8_t* GetPlaceholderImageRGB24();
