// Feeds arbitrary bytes to the PNG and JPEG decoders through a texture, as LoadImage does (without the
// upload: no GL context here). Seeds: small PNG and JPEG pictures the engine itself encodes, one PNG with an
// sRGB and a gAMA chunk after its header, and a CMYK JPEG.
#include "Fuzz/FuzzerStartup.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Graphics/Texture2D.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <zlib.h>

namespace
{
// Made once at start-up and reused by every run, so each input is decoded into a texture that
// earlier inputs may already have changed.
Texture2D* gTexture = nullptr;

// Encodes a patterned picture in memory. One component gives greyscale, four give CMYK and any
// other count is treated as RGB.
std::vector<uint8_t> EncodeJPEGSeed(int width, int height, int components)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The error handler has to be in place before jpeg_create_compress, which may already report
    // through it.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // Given a null buffer and zero size, libjpeg allocates the output itself and grows it as
    // needed; the caller must free it.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    // Derives the file's colour space from in_color_space, so that must be set first.
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(width) * components);
    for (int y = 0; y < height; ++y)
    {
        // Values wrap at 256: in the 9x7 RGB seed the last byte is 26 * 7 + 6 * 13 = 260, stored
        // as 4.
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<uint8_t>(i * 7 + y * 13);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // The pointer and size are final only after jpeg_finish_compress, and destroying the
    // compressor does not free the buffer, hence the copy and the separate free.
    std::vector<uint8_t> bytes(out, out + size);
    jpeg_destroy_compress(&info);
    std::free(out);
    return bytes;
}

// Writes one PNG chunk: length, four-letter type, data, then a CRC.
void AppendChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    const auto big = [&out](uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<uint8_t>(value >> shift));
    };
    big(static_cast<uint32_t>(data.size()));
    // The length field counts the data alone, while the CRC covers type and data; body marks where
    // that range starts, just past the length.
    const size_t body = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    big(static_cast<uint32_t>(crc32(0, out.data() + body, static_cast<uInt>(out.size() - body))));
}

// The PNG with an sRGB chunk and a gAMA chunk of 0.45455 after its header (signature and IHDR: 33 bytes).
std::vector<uint8_t> WithColourChunks(const std::vector<uint8_t>& png)
{
    // Needs a PNG of at least 33 bytes. Both chunks must precede the image data, and right after
    // the header is always early enough.
    std::vector<uint8_t> out(png.begin(), png.begin() + 33);
    AppendChunk(out, "sRGB", {0});
    // gAMA stores the gamma times 100000 as a big-endian number: 0xB18F is 45455.
    AppendChunk(out, "gAMA", {0x00, 0x00, 0xB1, 0x8F});
    out.insert(out.end(), png.begin() + 33, png.end());
    return out;
}

void WriteSeeds(const char* folder)
{
    std::vector<std::vector<uint8_t>> seeds;
    for (int format : {kTexFormatRGB24, kTexFormatARGB32})
    {
        ImageBuffer image(5, 3, format);
        for (int i = 0; i < 5 * 3 * BytesPerPixelOf(format); ++i)
            image.GetImageData()[i] = static_cast<uint8_t>(i * 31);
        std::vector<uint8_t> png;
        // A picture that fails to encode is left out, and later seeds move down a number. If both
        // succeed, the files are seed0 to seed5.
        if (EncodePNG(image, png))
        {
            seeds.push_back(png);
            if (format == kTexFormatRGB24)
                seeds.push_back(WithColourChunks(png));
        }
    }
    seeds.push_back(EncodeJPEGSeed(9, 7, 3));
    seeds.push_back(EncodeJPEGSeed(4, 4, 1));
    seeds.push_back(EncodeJPEGSeed(6, 5, 4));
    for (size_t i = 0; i < seeds.size(); ++i)
    {
        const std::string path = std::string(folder) + "/seed" + std::to_string(i);
        if (std::FILE* file = std::fopen(path.c_str(), "wb"))
        {
            std::fwrite(seeds[i].data(), 1, seeds[i].size(), file);
            std::fclose(file);
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteSeedsWhenAsked(*argc, *argv, WriteSeeds);
    SilenceStandardOutput();
    Object::InitializeAllClasses();
    // Produce needs the classes registered by the call above.
    gTexture = static_cast<Texture2D*>(Object::Produce(ClassID(Texture2D)));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The PNG decoder sees only what the JPEG decoder refuses, so every PNG input also exercises
    // that refusal.
    if (!DecodeJPEG(*gTexture, data, size))
        DecodePNG(*gTexture, data, size);
    return 0;
}
