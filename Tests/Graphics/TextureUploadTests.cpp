// Textures of every format and shape uploaded through the engine, drawn on a full-frame quad with point
// sampling and read back, against an independent decode of the stored bytes.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TexturesGLES.h"
#include "Runtime/Graphics/Texture2D.h"

#include "Tests/Graphics/ReferenceDecoders.h"
#include "Tests/Graphics/TextureTestSupport.h"
#include "Tests/Support/GLTestHarness.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace
{
// At 32 pixels a side, every power-of-two size used here gives each texel a whole number of
// pixels, for example 2 x 2 for a 16 x 16 texture. Pixel centres then never fall on a texel edge.
constexpr int kFrame = 32;

struct UploadCase
{
    const char* name;
    int format;
    int width, height;
};

// GoogleTest finds this by argument-dependent lookup and prints the name and size in failures
// instead of the raw bytes of the struct.
void PrintTo(const UploadCase& c, std::ostream* os)
{
    *os << c.name << " " << c.width << "x" << c.height;
}

void FillRandom(uint8_t* data, size_t size, unsigned seed)
{
    // The standard fixes the sequence of mt19937 for a given seed, so a failing case gets the same
    // bytes on every run.
    std::mt19937 random(seed);
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<uint8_t>(random());
}

class TextureUpload : public testing::TestWithParam<UploadCase>
{
protected:
    void SetUp() override
    {
        EnsureTextureClassesInitialized();
        // The harness is a member and is built before SetUp runs. A fatal failure here makes
        // GoogleTest skip the test body, so nothing is drawn without a working device.
        ASSERT_TRUE(harness.IsValid());
        harness.ResetView();
        harness.Clear({0, 0, 0, 0});
    }

    /// Draws the texture over the whole frame with point sampling, clamped.
    void Draw(Texture2D& texture)
    {
        // Point sampling keeps neighbouring texels from blending, and clamping keeps the frame's
        // edges from picking up the opposite side. Both fields are set before ApplySettings.
        texture.GetSettings().m_FilterMode = kTexFilterPoint;
        texture.GetSettings().m_WrapMode = kTexWrapClamp;
        texture.ApplySettings();
        harness.Device().SetTexture(0, texture.GetInstanceID(), 2);
        HarnessQuad quad;
        quad.texCoords = true;
        harness.DrawQuad(quad);
    }

    /// Every frame pixel shows the texel its centre falls on.
    void ExpectFrameShows(const std::vector<ReferenceRGBA>& texels, int width, int height)
    {
        // Stops after three mismatches, since a wrong decode could otherwise report all 1024
        // pixels.
        int failures = 0;
        for (int y = 0; y < kFrame && failures < 3; ++y)
            for (int x = 0; x < kFrame && failures < 3; ++x)
            {
                // Integer division finds the texel under the pixel centre. With a width of 16,
                // pixel 5 has its centre at 5.5 * 16 / 32 = 2.75, and 5 * 16 / 32 gives texel 2 as
                // well. The tolerance of 2 per channel below leaves room for rounding in the
                // device.
                const ReferenceRGBA t = texels[(y * height / kFrame) * width + x * width / kFrame];
                if (!harness.PixelNear(x, y, {t.r, t.g, t.b, t.a}, 2))
                {
                    ++failures;
                    ADD_FAILURE() << "at frame pixel " << x << "," << y;
                }
            }
    }

    GLTestHarness harness{kFrame, kFrame};
};

TEST_P(TextureUpload, DrawnPixelsMatchAnIndependentDecode)
{
    const UploadCase& c = GetParam();
    auto texture = MakeObject<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(c.width, c.height, c.format, 0, 1));
    // The bytes go straight into the texture's own storage, so this has to come after InitTexture
    // has sized it and before Apply uploads it. Format and width both enter the seed, so the cases
    // don't all share one pattern.
    FillRandom(texture->GetRawImageData(), static_cast<size_t>(texture->GetCompleteImageSize()),
               static_cast<unsigned>(c.format * 1000 + c.width));
    {
        LogCapture quiet; // DXT uploads print their decoding
        texture->Apply();
    }
    Draw(*texture);
    // The expected texels come from the same stored bytes after the upload, so the texture must
    // still hold them at this point.
    const std::vector<ReferenceRGBA> texels =
        ReferenceDecode(c.format, c.width, c.height, texture->GetRawImageData());
    // Of the sizes used, only 12 x 6 takes the path below. Its texels don't line up with whole
    // frame pixels, so the full comparison would not hold for it.
    if (!texture->IsNonPowerOfTwo())
    {
        ExpectFrameShows(texels, c.width, c.height);
        return;
    }
    // The stretched copy keeps the corner texels exactly.
    const int corners[4][2] = {{0, 0}, {c.width - 1, 0}, {0, c.height - 1}, {c.width - 1, c.height - 1}};
    for (const auto& corner : corners)
    {
        const ReferenceRGBA t = texels[corner[1] * c.width + corner[0]];
        // A corner texel at index 0 is looked up at frame pixel 0, and one at the far side at
        // pixel 31, the last one.
        const int fx = corner[0] == 0 ? 0 : kFrame - 1, fy = corner[1] == 0 ? 0 : kFrame - 1;
        // The tolerance is 3 here, one more than for textures that are compared in full.
        EXPECT_TRUE(harness.PixelNear(fx, fy, {t.r, t.g, t.b, t.a}, 3)) << corner[0] << "," << corner[1];
    }
}

// Crosses 13 formats with 4 sizes, which makes 52 cases.
std::vector<UploadCase> UploadCases()
{
    const std::pair<const char*, int> formats[] = {{"Alpha8", kTexFormatAlpha8},
                                                   {"ARGB4444", kTexFormatARGB4444},
                                                   {"RGB24", kTexFormatRGB24},
                                                   {"RGBA32", kTexFormatRGBA32},
                                                   {"ARGB32", kTexFormatARGB32},
                                                   {"RGB565", kTexFormatRGB565},
                                                   {"DXT1", kTexFormatDXT1},
                                                   {"DXT3", kTexFormatDXT3},
                                                   {"DXT5", kTexFormatDXT5},
                                                   {"PVRTC_RGB2", kTexFormatPVRTC_RGB2},
                                                   {"PVRTC_RGBA2", kTexFormatPVRTC_RGBA2},
                                                   {"PVRTC_RGB4", kTexFormatPVRTC_RGB4},
                                                   {"PVRTC_RGBA4", kTexFormatPVRTC_RGBA4}};
    // A square, an oblong, a texture smaller than one compressed block, and one whose sides are
    // not powers of two.
    const int sizes[][2] = {{16, 16}, {32, 8}, {1, 1}, {12, 6}};
    std::vector<UploadCase> cases;
    for (const auto& [name, format] : formats)
        for (const auto& size : sizes)
            cases.push_back({name, format, size[0], size[1]});
    return cases;
}

// GoogleTest wants unique test names made of letters, digits and underscores, so a case becomes,
// for example, RGB24_12x6.
INSTANTIATE_TEST_SUITE_P(FormatsAndSizes, TextureUpload, testing::ValuesIn(UploadCases()),
                         [](const testing::TestParamInfo<UploadCase>& info)
                         {
                             return std::string(info.param.name) + "_" + std::to_string(info.param.width) +
                                    "x" + std::to_string(info.param.height);
                         });

// Each level of an 8 x 8 chain is one colour; a quad a quarter of the texture's size samples level 2.
TEST_F(TextureUpload, FullMipChainReachesTheDeviceAndTheLimitSkipsTopLevels)
{
    auto texture = MakeObject<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(8, 8, kTexFormatRGBA32, kTexInitMipMaps, 1));
    // The sides 8, 4, 2 and 1 make four levels.
    ASSERT_EQ(texture->CountDataMipmaps(), 4);
    const RGBA8 colours[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    for (int level = 0; level < 4; ++level)
    {
        // The levels lie one after another in the raw data. Level 2 starts after 64 + 16 texels of
        // four bytes each, at byte 320.
        uint8_t* p = texture->GetRawImageData() + MipLevelOffset(8, 8, kTexFormatRGBA32, level);
        const int side = 8 >> level;
        for (int i = 0; i < side * side; ++i)
            std::memcpy(p + i * 4, &colours[level], 4);
    }
    texture->Apply();
    texture->GetSettings().m_FilterMode = kTexFilterPoint;
    texture->ApplySettings();
    harness.Device().SetTexture(0, texture->GetInstanceID(), 2);
    // The frame's 32 pixels span two clip units, so an edge 4 / 32 away from -1 covers two pixels.
    // Eight texels over two pixels is four texels a pixel, and log2 of 4 is level 2.
    HarnessQuad quad;
    quad.texCoords = true;
    // 2 x 2 frame pixels for 8 x 8 texels: level 2.
    quad.x1 = -1.0f + 4.0f / kFrame, quad.y1 = -1.0f + 4.0f / kFrame;
    harness.DrawQuad(quad);
    EXPECT_TRUE(harness.PixelNear(0, 0, colours[2]));

    // Magnified over the whole frame GL shows its first level: stored level 0, or level 1 with the limit.
    for (int limit : {0, 1})
    {
        // The texture is not applied again inside this loop, so the new limit has to take effect
        // on a texture that was already uploaded.
        Texture::SetMasterTextureLimit(limit);
        // Wipes the previous drawing, so an old colour can't stand in for a quad that failed to
        // draw.
        harness.Clear({0, 0, 0, 0});
        harness.Device().SetTexture(0, texture->GetInstanceID(), 2);
        harness.DrawQuad(HarnessQuad{.texCoords = true});
        EXPECT_TRUE(harness.PixelNear(kFrame / 2, kFrame / 2, colours[limit])) << "limit " << limit;
    }
    // The limit is static and outlives this test, so it goes back to 0 for the tests that follow.
    Texture::SetMasterTextureLimit(0);
}

TEST_F(TextureUpload, RefusedUploadsSendNothing)
{
    // Each row breaks one rule and keeps the other arguments ordinary, so the message shows which
    // check refused it.
    struct Refusal
    {
        int dimension, width, format;
        const char* message;
    };
    const Refusal refusals[] = {{3, 4, kTexFormatRGBA32, "Incorrect texture dimension!"},
                                {2, 2048, kTexFormatRGBA32, "Texture is too big!"},
                                {2, 4, kTexFormatAlpha16Reserved, "Format not supported!"}};
    // Big enough for the widest row, 2048 x 16 texels of four bytes, so the pointer covers the
    // whole image that the arguments describe.
    std::vector<uint8_t> data(2048 * 16 * 4);
    for (const Refusal& r : refusals)
    {
        // A new capture for each row keeps an earlier row's message from satisfying this one.
        LogCapture log;
        UploadTexture2DGLES(7777, r.dimension, data.data(), r.width, 16, r.format, 1, 0, 0);
        EXPECT_TRUE(log.Contains(r.message)) << r.message;
    }
}
} // namespace
