// Decode and upload of a 1024 x 1024 PNG: the engine's path (DecodePNG into a texture, then Apply) beside
// libpng's own decode of the same file followed by one glTexImage2D, in the same run. The counter "ratio"
// is the engine's time over the bare one (goal: at most 1.3); the reported time is the engine's alone.
#include "External/GLContext/GLContext.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Graphics/Texture2D.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>
#include <png.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace
{
// Times two routes from the same in-memory PNG to a GL texture, one after the other in each
// iteration. MakePNG encodes a generated pattern once; the engine route decodes into a Texture2D
// and applies it, while BareDecode drives libpng through the Read callback and its pixels go to a
// single upload call. Both routes end with a GL finish, and only the engine's time is reported as
// the iteration time. The context must exist before the graphics device starts, and is destroyed
// last.
constexpr int kSide = 1024;

std::vector<uint8_t> MakePNG()
{
    ImageBuffer image(kSide, kSide, kTexFormatRGBA32);
    uint8_t* p = image.GetImageData();
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x, p += 4)
            p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(y),
            p[2] = static_cast<uint8_t>(x ^ y), p[3] = static_cast<uint8_t>(x + y);
    std::vector<uint8_t> bytes;
    EncodePNG(image, bytes);
    return bytes;
}

// The read position in the encoded file. libpng holds only a pointer to it, so it has to live
// until the decode ends.
struct Source
{
    const uint8_t* data;
    size_t left;
};

void Read(png_structp png, png_bytep out, png_size_t length)
{
    Source* s = static_cast<Source*>(png_get_io_ptr(png));
    const size_t n = length < s->left ? length : s->left;
    std::memcpy(out, s->data, n);
    s->data += n;
    s->left -= n;
}

// libpng's plain decode to RGBA rows, as an application without the engine would do it.
bool BareDecode(const std::vector<uint8_t>& file, std::vector<uint8_t>& pixels)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports a fatal error by jumping back to this point, so it is set before the first
    // reading call.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    Source source = {file.data(), file.size()};
    png_set_read_fn(png, &source, Read);
    png_read_info(png, info);
    // No conversion is requested, so the rows keep the file's own format; the upload as RGBA bytes
    // relies on four 8-bit channels. The row size is asked for after this update.
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    pixels.resize(rowBytes * kSide);
    std::vector<png_bytep> rows(kSide);
    // PNG stores the top row first and GL takes the bottom row first, so the rows are flipped
    // through their pointers without a second copy. With 4,096 bytes a row, file row 0 lands at
    // offset 4096 * 1023.
    for (int r = 0; r < kSide; ++r)
        rows[r] = pixels.data() + rowBytes * (kSide - 1 - r);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_DecodeAndUploadPNG(benchmark::State& state)
{
    GLContext* context = CreateGLContext();
    if (context == nullptr || !InitializeGfxDevice())
    {
        state.SkipWithError("no GL ES 1.1 context");
        return;
    }
    gDeviceCapabilities.maxTextureSize = kSide;
    Object::InitializeAllClasses();
    const std::vector<uint8_t> file = MakePNG();
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(ClassID(Texture2D)));
    // Kept outside the loop so that its memory is allocated on the first decode and reused by the
    // later ones.
    std::vector<uint8_t> pixels;
    double engine = 0, bare = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        DecodePNG(*texture, file.data(), file.size());
        texture->Apply();
        // GL may queue the upload and return early; waiting here puts the finished work inside the
        // measured time.
        gGL.Finish();
        const double decoded = Seconds(start);
        engine += decoded;
        state.SetIterationTime(decoded);

        start = std::chrono::steady_clock::now();
        BareDecode(file, pixels);
        gGfxDevice->SetTexture(0, 4242, 2);
        gGL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        gGL.Finish();
        bare += Seconds(start);
    }
    state.counters["engine_ms"] = engine * 1000 / static_cast<double>(state.iterations());
    state.counters["bare_ms"] = bare * 1000 / static_cast<double>(state.iterations());
    // Both sums cover the same iterations, so they divide directly: 120 ms over 100 ms gives 1.2.
    state.counters["ratio"] = bare > 0 ? engine / bare : 0;
    // The texture goes first, while the device and the context it was uploaded through still
    // exist.
    DeleteObject(texture);
    ShutdownGfxDevice();
    DestroyGLContext(context);
}
BENCHMARK(BM_DecodeAndUploadPNG)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
} // namespace
