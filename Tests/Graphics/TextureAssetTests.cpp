// Image loading, render textures and atlas packing, on textures made at run time.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/ShaderTextures.h"
#include "Runtime/Shaders/TexEnv.h"

#include "Tests/Graphics/TextureTestSupport.h"
#include "Tests/Support/JPEGWriter.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
std::vector<uint8_t> EncodeGrey3x5()
{
    ImageBuffer image(3, 5, kTexFormatRGB24);
    for (int i = 0; i < 15; ++i)
        std::memset(image.GetImageData() + i * 3, i * 10, 3);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(EncodePNG(image, bytes));
    return bytes;
}

TEST(ImageLoading, PNGBecomesARGB32WithItsPixelsBottomUp)
{
    const std::vector<uint8_t> png = EncodeGrey3x5();
    auto texture = MakeObject<Texture2D>();
    LogCapture quiet;
    ASSERT_TRUE(LoadImageIntoTexture(*texture, png.data(), png.size()));
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatARGB32);
    ASSERT_EQ(texture->GetDataWidth(), 3);
    ASSERT_EQ(texture->GetDataHeight(), 5);
    // Stored pixel 4 (x 1, y 1) was grey 40; the file's rows run top-down, so it comes back at the same row.
    const uint8_t* p = texture->GetRawImageData() + (1 * 3 + 1) * 4;
    EXPECT_EQ(std::vector<uint8_t>(p, p + 4), (std::vector<uint8_t>{255, 40, 40, 40}));
}

size_t CountOf(const std::string& text, const std::string& needle)
{
    size_t count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

std::vector<uint8_t> ReadGammaPicture(const std::string& name)
{
    std::ifstream file(std::string(ZELVO_GAMMA_PICTURES) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Each refusal names its reason once: the size a header gives beyond the limit, a CMYK JPEG, or else bytes
// neither decoder takes.
TEST(ImageLoading, BytesNoDecoderTakesGiveThePlaceholderAndFalse)
{
    std::vector<uint8_t> truncated = EncodeGrey3x5();
    truncated.resize(truncated.size() / 2);
    std::vector<uint8_t> hostile = EncodeGrey3x5();
    // IHDR width of 100000: above the decoder's limit (the CRC no longer matches either).
    hostile[16] = 0, hostile[17] = 1, hostile[18] = 0x86, hostile[19] = 0xA0;
    const std::vector<unsigned char> cmyk =
        EncodeJPEGForTest(8, 8, 4, JCS_CMYK, std::vector<unsigned char>(8 * 8 * 4, 0));
    const char* const unknown = "The image data is neither a JPEG nor a PNG that can be decoded";
    const struct
    {
        std::vector<uint8_t> bytes;
        const char* message;
    } inputs[] = {
        {{}, unknown},
        {{1, 2, 3}, unknown},
        {truncated, unknown},
        {hostile,
         "The image is 100000 x 5 pixels, too large to be decoded (at most 4096 x 4096 pixels, 10000 on a "
         "side)"},
        {{0xFF, 0xD8, 0xFF, 0x00}, unknown},
        {std::vector<uint8_t>(cmyk.begin(), cmyk.end()),
         "The image is a CMYK JPEG, which cannot be decoded: only grey and RGB colour JPEGs can"},
    };
    for (const auto& [bytes, message] : inputs)
    {
        auto texture = MakeObject<Texture2D>();
        LogCapture log;
        EXPECT_FALSE(LoadImageIntoTexture(*texture, bytes.data(), bytes.size()));
        const std::string text = log.Take();
        EXPECT_EQ(CountOf(text, message), 1u) << message << "\n" << text;
        EXPECT_EQ(CountOf(text, "The image"), 1u) << text;
        EXPECT_EQ(texture->GetDataWidth(), 8);
        EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGB24);
        EXPECT_EQ(std::memcmp(texture->GetRawImageData(), GetPlaceholderImageRGB24(), 192), 0);
    }
}

// Grey 128 in PNG files with and without colour chunks: gamma is corrected (for a screen gamma of 2.0) only
// when the file stores a gAMA chunk, with that chunk's gamma; an sRGB chunk alone leaves the grey as it is,
// and beside a gAMA chunk it changes nothing either. A gamma g maps 128 to 255 x (128 / 255)^(1 / (2.0 x g)):
// 119.48 for g = 0.45455, 180.67 for g = 1.0.
TEST(ImageLoading, PNGGreyIsGammaCorrectedOnlyForAStoredGammaChunk)
{
    const struct
    {
        const char* file;
        int grey;
    } cases[] = {
        {"plain.png", 128},    {"srgb.png", 128},          {"gamma045.png", 119},
        {"gamma100.png", 181}, {"srgb-gamma045.png", 119}, {"srgb-gamma100.png", 181},
    };
    for (const auto& [file, grey] : cases)
    {
        const std::vector<uint8_t> png = ReadGammaPicture(file);
        ASSERT_FALSE(png.empty()) << file;
        auto texture = MakeObject<Texture2D>();
        LogCapture log;
        const bool loaded = LoadImageIntoTexture(*texture, png.data(), png.size());
        const std::string text = log.Take();
        ASSERT_TRUE(loaded) << file << "\n" << text;
        ASSERT_EQ(texture->GetDataWidth(), 16) << file;
        const uint8_t* p = texture->GetRawImageData() + (7 * 16 + 9) * 4;
        EXPECT_EQ(std::vector<int>(p, p + 4), (std::vector<int>{255, grey, grey, grey})) << file;
    }
}

TEST(RenderTextureTest, DescriptionIsValidatedAndCreationFailsOnThisDevice)
{
    gDeviceCapabilities.renderTexturesSupported = 1;
    auto rt = MakeObject<RenderTexture>();
    EXPECT_EQ(rt->GetDimension(), 5);
    EXPECT_EQ(rt->GetWidth(), 256);
    struct Case
    {
        int width, height;
        bool pot, cube;
        const char* message;
    };
    const Case cases[] = {
        {0, 4, false, false, "RenderTexture.Create failed: width & height must be larger than 0"},
        {128, 64, true, true, "cube maps must be power of two and width must match height"},
        {300, 256, true, false, "width or height is not a power of two"},
        // The device reports no render-texture size: halving stops at 4 and fails instead of looping.
        {64, 64, true, false, "must be smaller than max Render Texture Size"},
        {64, 64, false, false, "must be smaller than max Render Texture Size"},
    };
    for (const Case& c : cases)
    {
        rt->SetWidth(c.width);
        rt->SetHeight(c.height);
        rt->SetIsPowerOfTwo(c.pot);
        rt->SetIsCubemap(c.cube);
        LogCapture log;
        EXPECT_FALSE(rt->Create());
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
        EXPECT_FALSE(rt->IsCreated());
    }
    EXPECT_EQ(RenderTexture::ClosestPowerOfTwo(300), 256);
    EXPECT_EQ(RenderTexture::ClosestPowerOfTwo(384), 512);
}

// A texture the device refused is not asked again each time it is made the target (each draw of a pass
// that renders into it): one logged line, until its description changes or a script asks for it.
TEST(RenderTextureTest, ARefusedTextureIsRefusedOnceAsTheTarget)
{
    gDeviceCapabilities.renderTexturesSupported = 1;
    auto rt = MakeObject<RenderTexture>();
    LogCapture log;
    for (int draw = 0; draw < 5; ++draw)
        RenderTexture::SetActive(rt.get(), -1);
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    rt->SetWidth(128);
    RenderTexture::SetActive(rt.get(), -1);
    RenderTexture::SetActive(rt.get(), -1);
    EXPECT_FALSE(rt->Create());
    RenderTexture::SetActive(nullptr, -1);
    EXPECT_EQ(CountOf(log.Take(), "RenderTexture.Create failed"), 3u);
}

TEST(RenderTextureTest, AwakeSnapsSizesAndClampsNonPowerOfTwoWrap)
{
    auto rt = MakeObject<RenderTexture>();
    rt->SetWidth(300);
    rt->SetIsPowerOfTwo(true);
    rt->GetSettings().m_WrapMode = kTexWrapRepeat;
    rt->AwakeAfterLoad(0);
    EXPECT_EQ(rt->GetWidth(), 256);
    EXPECT_EQ(rt->GetWrapMode(), kTexWrapRepeat);
    rt->SetIsPowerOfTwo(false);
    rt->AwakeAfterLoad(0);
    EXPECT_EQ(rt->GetWrapMode(), kTexWrapClamp);
}

ObjectPtr<Texture2D> Solid(int size, uint8_t value)
{
    auto texture = MakeObject<Texture2D>();
    EXPECT_TRUE(texture->InitTexture(size, size, kTexFormatARGB32, 0, 1));
    std::memset(texture->GetRawImageData(), value, static_cast<size_t>(size) * size * 4);
    return texture;
}

TEST(TextureAtlas, PacksLargestFirstAndGrowsInPowersOfTwo)
{
    auto a = Solid(256, 10), b = Solid(256, 20);
    auto atlas = MakeObject<Texture2D>();
    gDeviceCapabilities.maxTextureSize = 1024;
    Texture2D* one[] = {a.get()};
    Rectf rects[3];
    LogCapture quiet;
    ASSERT_TRUE(Texture2D::PackTextures(atlas.get(), one, 1, 0, 1024, rects));
    EXPECT_EQ(atlas->GetDataWidth(), 256);
    EXPECT_EQ(rects[0], Rectf(0, 0, 1, 1));

    Texture2D* two[] = {a.get(), b.get()};
    ASSERT_TRUE(Texture2D::PackTextures(atlas.get(), two, 2, 0, 1024, rects));
    EXPECT_EQ(atlas->GetDataWidth(), 512);
    EXPECT_EQ(atlas->GetDataHeight(), 256);
    EXPECT_FLOAT_EQ(rects[0].width, 0.5f);
    EXPECT_FLOAT_EQ(rects[0].x + rects[1].x, 0.5f);

    // With padding 2 the second region is 254 wide: 512 x 256 and 512 x 512 are too small.
    ASSERT_TRUE(Texture2D::PackTextures(atlas.get(), two, 2, 2, 1024, rects));
    EXPECT_EQ(atlas->GetDataWidth(), 512);
    EXPECT_EQ(atlas->GetDataHeight(), 1024);
    EXPECT_FLOAT_EQ(rects[0].y + rects[1].y, 0.251953125f);

    Texture2D* repeated[] = {a.get(), nullptr, a.get()};
    ASSERT_TRUE(Texture2D::PackTextures(atlas.get(), repeated, 3, 0, 1024, rects));
    EXPECT_EQ(rects[0], rects[2]);
    EXPECT_EQ(rects[1], Rectf(0, 0, 0, 0));
    EXPECT_EQ(atlas->GetDataWidth(), 256);
    // The atlas holds the source's pixels: ARGB32 bytes of 10.
    EXPECT_EQ(atlas->GetRawImageData()[5], 10);
}

TEST(BuiltinTextureDefaults, AnUnsetTexturePropertySamplesTheDefaultOfItsDimension)
{
    // Cubemaps are what this device has besides 2D textures; the grey defaults are made at start-up.
    gDeviceCapabilities.hasCubeMaps = 1;
    LogCapture quiet;
    Object::InitializeAllClasses();
    InitializeTintvaultGlobals();
    InitializeBuiltinTextures();
    const struct
    {
        int dimension;
        int textureDimension;
    } cases[] = {{2, 2}, {4, 4}, {6, 2}};
    for (const auto& c : cases)
    {
        const int id = BuiltinTextures::GetDefaultTexture(c.dimension);
        ASSERT_NE(id, 0) << "dimension " << c.dimension;
        EXPECT_EQ(Tintvault::GetDefaultTextureName(c.dimension), static_cast<unsigned int>(id));
        auto* texture = dynamic_cast<Texture*>(Object::IDToPointer(id));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetDimension(), c.textureDimension) << "dimension " << c.dimension;
    }
    EXPECT_EQ(Tintvault::GetDefaultTextureName(1), 0u);
    EXPECT_EQ(Tintvault::GetDefaultTextureName(9), 0u);

    // The named textures are global shader properties; two names of one texture share it.
    Tintvault::PropertySheet* global = Tintvault::GetGlobalPropertySheet(0);
    ASSERT_NE(global, nullptr);
    auto named = [global](const char* name)
    {
        const Tintvault::TexEnv* env = global->FindTexEnv(FastPropertyName(name).index);
        return env != nullptr ? env->textureID : 0;
    };
    EXPECT_EQ(named("white"), BuiltinTextures::GetWhiteTexture()->GetInstanceID());
    EXPECT_NE(named("grey"), 0);
    EXPECT_EQ(named("grey"), named("gray"));
    EXPECT_EQ(named("black"), named("lightmap"));
}
} // namespace
