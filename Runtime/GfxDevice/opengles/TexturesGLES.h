#pragma once
// Texture upload to GL ES 1.1: binds the texture's GL name, skips the top levels the master texture limit
// drops, converts what GL ES cannot take as stored (ARGB32 and ARGB4444 are reordered), and decodes the
// compressed formats on the CPU (DXT always; PVRTC when the GL lacks its extension, as Mesa does). Also the
// software decoders the texture code reads compressed pixels through.
#include <cstdint>

void UploadTexture2DGLES(int glName, int dimension, const uint8_t* data, int width, int height, int format,
                         int mipCount, int flags, int masterTextureLimit);
void UploadTextureRectGLES(int glName, const uint8_t* data, int width, int height, int format);
/// Installs UploadTexture2DGLES as the device's upload routine.
void RegisterTextureUploadGLES();

void PVRTCUploadInfo(int format, int width, int height, int& glInternalFormat, int& byteSize);
/// Decodes one w x h level of a DXT or PVRTC image into R, G, B, A bytes with rows destWidth pixels
/// long; destWidth and destHeight must be at least w and h rounded up to 4. Other formats: nothing.
void DecompressTextureImage(int format, int width, int height, const uint8_t* source, int destWidth,
                            int destHeight, uint8_t* destination);

void DecodeDXT1Image(int blockColumns, int blockRows, int destRowPixels, const uint8_t* source,
                     uint8_t* destination);
void DecodeDXT3Image(int blockColumns, int blockRows, int destRowPixels, const uint8_t* source,
                     uint8_t* destination);
void DecodeDXT5Image(int blockColumns, int blockRows, int destRowPixels, const uint8_t* source,
                     uint8_t* destination);
/// Decodes width x height pixels (each at least 2 blocks, as the stored level size guarantees) from a
/// twiddled PVRTC image of sourceBytes bytes; blocks past the data read as zero.
void DecodePVRTC(const uint8_t* source, int sourceBytes, bool twoBitMode, int width, int height,
                 bool assumeTiling, uint8_t* destination);
/// The index of block (x, y) in a twiddled grid of xSize x ySize blocks.
uint32_t PVRTCTwiddleIndex(uint32_t xSize, uint32_t ySize, uint32_t x, uint32_t y);
