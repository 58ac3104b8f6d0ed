// Drawing through the device on a real GL ES 1.1 context, checked in the frame.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Tests/GfxDevice/TestStageHost.h"
#include "Tests/Support/GLTestHarness.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Background of the cleared frame. A pixel case that expects kRed checks that its quad was
// rejected.
const RGBA8 kRed = {255, 0, 0, 255};

// Holds references only, so the harness and the host must outlive it; the test body declares both
// before the scene.
struct PixelScene
{
    PixelScene(GLTestHarness& h, TestStageHost& stageHost) : harness(h), device(h.Device()), host(stageHost)
    {
    }

    GLTestHarness& harness;
    GfxDeviceGLES& device;
    TestStageHost& host;

    void Quad(RGBA8 color, float z = 0, bool texCoords = false, bool secondTexCoords = false)
    {
        HarnessQuad q;
        q.color = color;
        q.z = z;
        q.texCoords = texCoords;
        q.secondTexCoords = secondTexCoords;
        harness.DrawQuad(q);
    }
    // All four texels are equal, so neither the sampling position nor the filter can alter the
    // colour a case expects.
    unsigned int SolidTexture(RGBA8 color)
    {
        return harness.CreateTexture(2, 2, std::vector<RGBA8>(4, color));
    }
    /// Applies the stages as one pass and keeps the set alive for the draw.
    void Stages(std::vector<TestStage> stages)
    {
        // The stages move into the member first because the set is created from a pointer into
        // this storage; a local vector would be gone before the draw.
        m_Stages = std::move(stages);
        CombinerSet* set = device.CreateTextureCombiners(static_cast<int>(m_Stages.size()), m_Stages.data());
        // A null set records a failure and leaves only this function, so the case still goes on to
        // draw its quad.
        ASSERT_NE(set, nullptr);
        device.ApplyTextureCombiners(set, 0);
        device.DeleteTextureCombiners(set);
    }

private:
    std::vector<TestStage> m_Stages;
};

struct PixelCase
{
    const char* name;
    std::function<void(PixelScene&)> draw; // runs on a frame cleared to red with depth 1
    RGBA8 expected;
    int forcedTextureUnits = 0;
};

void PrintTo(const PixelCase& c, std::ostream* os)
{
    *os << c.name;
}

class GfxDevicePixels : public ::testing::TestWithParam<PixelCase>
{
};

// In the cases below, op 0 yields the first source alone, 1 the product and 2 the sum. Source 1 is
// the texture, 2 the constant, 3 the primary colour and 0 the previous stage's result.
uint32_t Word(uint32_t op, uint32_t first, uint32_t second)
{
    return CombineWord(op, first, second);
}
} // namespace

TEST_P(GfxDevicePixels, DrawnQuadHasExpectedColor)
{
    const PixelCase& c = GetParam();
    GLTestHarness harness(32, 32);
    ASSERT_TRUE(harness.IsValid());
    TestStageHost host;
    // Must precede the draw, because the combiner sets that depend on the unit count are created
    // inside it.
    if (c.forcedTextureUnits)
        gDeviceCapabilities.maxTextureUnits = c.forcedTextureUnits;
    harness.Clear(kRed);
    PixelScene scene(harness, host);
    c.draw(scene);
    // Samples the middle of the 32 by 32 frame. The tolerance of 2 absorbs rounding, for instance
    // 127 against 128 for half of 255.
    EXPECT_TRUE(harness.PixelNear(16, 16, c.expected, 2));
}

// Blend and combiner expectations in bytes: 128/255 is about 0.5, so half of 255 is 127 or 128.
static const PixelCase kPixelCases[] = {
    {"Opaque",
     [](PixelScene& s) {
         s.Quad({0, 255, 0, 255});
     },
     {0, 255, 0, 255}},
    {"AlphaBlendOverRed",
     [](PixelScene& s)
     {
         s.device.SetBlendFunc(5, 10);
         s.Quad({0, 0, 255, 128});
     },
     // colour 255 * (1 - 128/255) = 127 red, 128 blue; alpha 128 * 128/255 + 255 * 127/255 = 191
     {127, 0, 128, 191}},
    {"Additive",
     [](PixelScene& s)
     {
         s.device.SetBlendFunc(1, 1);
         s.Quad({0, 128, 0, 255});
     },
     {255, 128, 0, 255}},
    {"Multiply",
     [](PixelScene& s)
     {
         // Source times frame: red is 128 * 255/255 = 128, while green and blue multiply the
         // frame's 0.
         s.device.SetBlendFunc(2, 0);
         s.Quad({128, 255, 255, 255});
     },
     {128, 0, 0, 255}},
    {"BlendBackToOpaque",
     [](PixelScene& s)
     {
         s.device.SetBlendFunc(1, 1);
         // This call must switch blending off; left additive, the quad would give 255, 128, 0.
         s.device.SetBlendFunc(1, 0);
         s.Quad({0, 128, 0, 255});
     },
     {0, 128, 0, 255}},
    {"AlphaTestRejectsBelowReference",
     [](PixelScene& s)
     {
         // 64/255 is about 0.25, below the reference, so the frame stays red.
         s.device.SetAlphaTest(5, 0.5f, false);
         s.Quad({0, 255, 0, 64});
     },
     kRed},
    {"AlphaTestPassesAboveReference",
     [](PixelScene& s)
     {
         s.device.SetAlphaTest(5, 0.5f, false);
         s.Quad({0, 255, 0, 192});
     },
     {0, 255, 0, 192}},
    {"AlphaTestOffDrawsAll",
     [](PixelScene& s)
     {
         s.device.SetAlphaTest(5, 0.5f, false);
         s.device.SetAlphaTest(0, 0.5f, false);
         s.Quad({0, 255, 0, 64});
     },
     {0, 255, 0, 64}},
    {"DepthLessKeepsNearer",
     [](PixelScene& s)
     {
         s.device.SetDepthState(1, 2);
         s.Quad({0, 255, 0, 255}, 0.0f);
         s.Quad({0, 0, 255, 255}, 0.5f);
     },
     {0, 255, 0, 255}},
    {"DepthAlwaysDrawsFarther",
     [](PixelScene& s)
     {
         s.device.SetDepthState(1, 2);
         s.Quad({0, 255, 0, 255}, 0.0f);
         s.device.SetDepthState(1, 8);
         s.Quad({0, 0, 255, 255}, 0.5f);
     },
     {0, 0, 255, 255}},
    {"DepthWriteOffLeavesDepthUntouched",
     [](PixelScene& s)
     {
         // Green passes against the cleared 1 but stores no depth, so blue at 0.5 still passes. A
         // stored 0.0 would reject it.
         s.device.SetDepthState(0, 2);
         s.Quad({0, 255, 0, 255}, 0.0f);
         s.device.SetDepthState(1, 2);
         s.Quad({0, 0, 255, 255}, 0.5f);
     },
     {0, 0, 255, 255}},
    {"ColorMaskGreenOnly",
     [](PixelScene& s)
     {
         // Green alone is written: blue 255 and alpha 0 of the quad are dropped, so the frame
         // keeps blue 0 and alpha 255.
         s.device.SetColorMask(4);
         s.Quad({0, 255, 255, 0});
     },
     {255, 255, 0, 255}},
    {"CullBackRemovesCounterClockwiseQuad",
     [](PixelScene& s)
     {
         s.device.SetCullMode(2);
         s.Quad({0, 255, 0, 255});
     },
     kRed},
    {"MirroredObjectTurnsItsFaces",
     [](PixelScene& s)
     {
         s.device.SetCullMode(2);
         // Mirroring swaps which winding counts as front, so the quad that the previous case culls
         // is drawn here.
         s.device.SetObjectMirrored(true);
         s.Quad({0, 255, 0, 255});
     },
     {0, 255, 0, 255}},
    {"CombineTextureTimesPrimary",
     [](PixelScene& s)
     {
         const int texture = static_cast<int>(s.SolidTexture({128, 128, 128, 255}));
         s.Stages({{1, Word(1, 1, 3), kReplaceTexture, {}, texture}});
         s.Quad({255, 0, 255, 255}, 0, true);
     },
     {128, 0, 128, 255}},
    {"CombineTexturePlusConstant",
     [](PixelScene& s)
     {
         const int texture = static_cast<int>(s.SolidTexture({128, 0, 0, 255}));
         // Green comes from the constant, 0.5 * 255 = 128; the white primary colour would show at
         // once if it were used.
         s.Stages({{1, Word(2, 1, 2), kReplaceTexture, {0, 0.5f, 0, 1}, texture}});
         s.Quad({255, 255, 255, 255}, 0, true);
     },
     {128, 128, 0, 255}},
    {"CombineLerpByConstantAlpha",
     [](PixelScene& s)
     {
         // Red is 0.75 * 255 = 191 and blue 0.25 * 255 = 64; the constant's alpha is the weight of
         // the texture.
         const int texture = static_cast<int>(s.SolidTexture({0, 0, 255, 255}));
         // texture * 0.25 + primary * 0.75, alpha from the primary colour
         s.Stages({{1, LerpWord(1, 3, 2), CombineWord(0, 3, 0), {0, 0, 0, 0.25f}, texture}});
         s.Quad({255, 0, 0, 255}, 0, true);
     },
     {191, 0, 64, 255}},
    {"CombineAlphaFromTexture",
     [](PixelScene& s)
     {
         const int texture = static_cast<int>(s.SolidTexture({0, 0, 0, 64}));
         s.Stages({{1, Word(0, 3, 0), Word(0, 1, 0), {}, texture}});
         s.Quad({0, 255, 0, 255}, 0, true);
     },
     {0, 255, 0, 64}},
    {"TwoUnitsTextureThenAddSecond",
     [](PixelScene& s)
     {
         const int first = static_cast<int>(s.SolidTexture({255, 0, 0, 255}));
         const int second = static_cast<int>(s.SolidTexture({0, 0, 128, 255}));
         s.Stages({{1, kReplaceTexture, kReplaceTexture, {}, first},
                   {2, Word(2, 1, 0), kReplaceTexture, {}, second}});
         s.Quad({0, 0, 0, 255}, 0, true, true);
     },
     {255, 0, 128, 255},
     2},
    {"TwoUnitsSkipAttenuationStage",
     [](PixelScene& s)
     {
         const int first = static_cast<int>(s.SolidTexture({0, 255, 0, 255}));
         // Black here would multiply the first stage's green down to 0. Leaving this stage out
         // keeps the green and lets the other two stages fit the two units.
         const int attenuation = static_cast<int>(s.SolidTexture({0, 0, 0, 255}));
         const int detail = static_cast<int>(s.SolidTexture({0, 0, 255, 255}));
         s.Stages({{1, kReplaceTexture, kReplaceTexture, {}, first},
                   {kTestLightTextureB0, Word(1, 1, 0), kReplaceTexture, {}, attenuation},
                   {3, Word(2, 1, 0), kReplaceTexture, {}, detail}});
         s.Quad({0, 0, 0, 255}, 0, true, true);
     },
     {0, 255, 255, 255},
     2},
};

// Case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, GfxDevicePixels, ::testing::ValuesIn(kPixelCases),
                         [](const ::testing::TestParamInfo<PixelCase>& info) { return info.param.name; });

TEST(GfxDevicePixelHarness, SameDrawingGivesTheSameFrame)
{
    auto draw = [](RGBA8 color)
    {
        GLTestHarness harness(16, 16);
        EXPECT_TRUE(harness.IsValid());
        harness.Clear(kRed);
        harness.Device().SetBlendFunc(5, 10);
        HarnessQuad quad;
        quad.x1 = 0.3f;
        quad.color = color;
        harness.DrawQuad(quad);
        return harness.FrameHash();
    };
    const uint64_t first = draw({0, 0, 255, 100});
    EXPECT_EQ(draw({0, 0, 255, 100}), first);
    // One step of alpha moves the blended blue from 100 to 101, so the hash must tell even that
    // apart.
    EXPECT_NE(draw({0, 0, 255, 101}), first);
}

TEST(GfxDevicePixelHarness, FailedCheckWritesTheFrame)
{
    GLTestHarness harness(16, 16);
    ASSERT_TRUE(harness.IsValid());
    harness.Clear({0, 0, 255, 255});
    // Kept in a variable because the check is meant to fail: blue is compared with red.
    const ::testing::AssertionResult result = harness.PixelNear(3, 3, kRed, 2);
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("GfxDevicePixelHarness.FailedCheckWritesTheFrame.png"),
              std::string::npos);
    const std::string path = TestOutputPath("GfxDevicePixelHarness.FailedCheckWritesTheFrame.png");
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    unsigned char signature[8] = {};
    EXPECT_EQ(std::fread(signature, 1, 8, file), 8u);
    std::fclose(file);
    EXPECT_EQ(signature[1], 'P');
    // Removes the image so that this intended failure leaves no file behind.
    std::remove(path.c_str());
}
