/*
 * Checks how packed combiner words become GL texture environment calls, and how the device builds,
 * applies and deletes sets of stages. The first tests call the setters or ApplyCombiners directly
 * and read the resulting calls from a recorder. The later ones go through CreateTextureCombiners
 * and ApplyTextureCombiners, where the stage host notes which stages were applied. What is sent
 * depends on cached state, so where a test looks at a repeated call, an earlier call has filled
 * the caches first.
 */
#include "Runtime/GfxDevice/opengles/CombinerGLES.h"
#include "Runtime/GfxDevice/opengles/GLESVBO.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Tests/GfxDevice/TestStageHost.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Tests/Support/GLTestHarness.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

using Calls = std::vector<std::string>;

namespace
{
// The host is declared after the harness, so it is built once the GL context exists and destroyed
// before it goes.
class Combiners : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(harness.IsValid()); }
    GLTestHarness harness;
    TestStageHost host;
};
} // namespace

// One packed word and the exact GL calls it must cause. The alpha flag picks the setter, since the
// same bits give different calls for colour and alpha.
struct CombinerWordCase
{
    const char* name;
    uint32_t word;
    bool alpha;
    Calls expected;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of the type; a
// failing case then shows its name instead of its raw bytes.
void PrintTo(const CombinerWordCase& c, std::ostream* os)
{
    *os << c.name;
}

class CombinerWords : public Combiners, public ::testing::WithParamInterface<CombinerWordCase>
{
};

TEST_P(CombinerWords, BecomeCombineState)
{
    const CombinerWordCase& c = GetParam();
    GLCallRecorder recorder;
    LogCapture log;
    // The expected lists differ by more than RGB and ALPHA names: the colour setter also switches
    // the unit to GL_COMBINE, which the alpha setter leaves out.
    if (c.alpha)
        SetAlphaCombiner(static_cast<int>(c.word));
    else
        SetColorCombiner(static_cast<int>(c.word));
    // The whole list is compared, so an extra call or a changed order fails as well as a wrong
    // value.
    EXPECT_EQ(recorder.Take(), c.expected);
}

// The rows show how CombineWord's arguments map: operation 1 modulates, 2 adds, 4 subtracts and 6
// is a dot product; sources 0 to 3 are previous, texture, constant and primary colour; then come
// the scale and the two operands. For example (2, 1, 0, 1, 3, 1) adds texture and previous at
// scale 1, reading one minus alpha from the first and alpha from the second. In an alpha word the
// colour operands turn into their alpha forms, so operand 0 gives GL_SRC_ALPHA and 2 gives
// GL_ONE_MINUS_SRC_ALPHA.
static const CombinerWordCase kWords[] = {
    {"ModulateTextureByPrevious",
     CombineWord(1, 1, 0, 2),
     false,
     {"glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE)",
      "glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE)",
      "glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_TEXTURE)",
      "glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR)",
      "glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PREVIOUS)",
      "glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR)",
      "glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 2)"}},
    {"AlphaWordForcesAlphaOperands",
     CombineWord(4, 2, 3, 4, 0, 2),
     true,
     {"glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_SUBTRACT)",
      "glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_CONSTANT)",
      "glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA)",
      "glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_ALPHA, GL_PRIMARY_COLOR)",
      "glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_ONE_MINUS_SRC_ALPHA)",
      "glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, 4)"}},
    {"OneMinusAlphaOperand",
     CombineWord(2, 1, 0, 1, 3, 1),
     false,
     {"glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE)",
      "glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_ADD)",
      "glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_TEXTURE)",
      "glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_ONE_MINUS_SRC_ALPHA)",
      "glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PREVIOUS)",
      "glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_ALPHA)",
      "glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 1)"}},
    {"LerpByConstantAlpha",
     LerpWord(1, 0, 2),
     false,
     {"glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE)",
      "glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_INTERPOLATE)",
      "glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_TEXTURE)",
      "glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR)",
      "glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PREVIOUS)",
      "glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR)",
      "glTexEnvi(GL_TEXTURE_ENV, GL_SRC2_RGB, GL_CONSTANT)",
      "glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_ALPHA)",
      "glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 1)"}},
    {"DotProduct",
     CombineWord(6, 1, 3),
     false,
     {"glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE)",
      "glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_DOT3_RGB)",
      "glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_TEXTURE)",
      "glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR)",
      "glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PRIMARY_COLOR)",
      "glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR)",
      "glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 1)"}},
    // The multiply-add forms (function 1..3) have no GL ES 1.1 set-up: only the scale is sent.
    {"AdvancedThreeArgumentFunctionSetsOnlyScale",
     (1u << 24) | (1u << 16) | 0xA000 | (1u << 8),
     false,
     {"glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE)",
      "glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 1)"}},
};

// The row names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, CombinerWords, ::testing::ValuesIn(kWords),
                         [](const ::testing::TestParamInfo<CombinerWordCase>& info)
                         { return info.param.name; });

TEST_F(Combiners, AdvancedFunctionIsLogged)
{
    LogCapture log;
    // The 1 in the top byte selects a three-argument function other than lerp, which is enough to
    // cause the message.
    SetAlphaCombiner(static_cast<int>((1u << 24) | 0xC000));
    EXPECT_TRUE(log.Contains(
        "Advanced 3 arguments combiner functions are not supported by OpenGLES (only LERP is supported)!"));
}

TEST_F(Combiners, CachesSendOnlyTheChangedWord)
{
    // No word used here equals -1, so the first ApplyCombiners finds both caches out of date.
    int rgbCache = -1, alphaCache = -1;
    const int rgb = static_cast<int>(CombineWord(1, 1, 0));
    ApplyCombiners(rgbCache, alphaCache, rgb, static_cast<int>(CombineWord(0, 1, 0)));

    // The recorder starts after the first call, so it sees just what the second one sends for the
    // changed alpha word.
    GLCallRecorder recorder;
    ApplyCombiners(rgbCache, alphaCache, rgb, static_cast<int>(CombineWord(1, 1, 0)));
    const Calls calls = recorder.Take();
    ASSERT_FALSE(calls.empty());
    // A resent colour word would show up as GL_COMBINE_RGB or the environment mode, and neither
    // call contains ALPHA.
    for (const std::string& call : calls)
        EXPECT_NE(call.find("ALPHA"), std::string::npos) << call;

    // Both words now match the caches. Take has emptied the recorder, so whatever it holds next
    // comes from this call.
    ApplyCombiners(rgbCache, alphaCache, rgb, static_cast<int>(CombineWord(1, 1, 0)));
    EXPECT_TRUE(recorder.Take().empty());
}

// With operation 7 as the colour word no alpha combine call goes out, yet the alpha cache still
// takes the new word. Code that reads the cache therefore can't take it as proof that GL received
// that word.
TEST_F(Combiners, DotProductRecordsAlphaWithoutSendingIt)
{
    int rgbCache = -1, alphaCache = -1;
    const int dot = static_cast<int>(CombineWord(7, 1, 3));
    GLCallRecorder recorder;
    ApplyCombiners(rgbCache, alphaCache, dot, static_cast<int>(CombineWord(0, 1, 0)));
    EXPECT_TRUE(recorder.Matching("glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA").empty());
    EXPECT_EQ(alphaCache, static_cast<int>(CombineWord(0, 1, 0)));
    // Matching is a query over what was recorded, so the earlier calls are cleared to make the
    // count below belong to the next call.
    recorder.Clear();

    // With the colour word unchanged, a new alpha word is sent.
    ApplyCombiners(rgbCache, alphaCache, dot, static_cast<int>(CombineWord(1, 1, 0)));
    EXPECT_EQ(recorder.Matching("glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA").size(), 1u);
}

TEST_F(Combiners, LerpByConstantOrPrimaryStillSendsAlpha)
{
    // In the lerp form the operation bits hold the third source: they must not read as a dot product.
    for (uint32_t source : {2u, 3u})
    {
        // Fresh caches for each source, so the alpha word counts as changed both times and must be
        // sent once.
        int rgbCache = -1, alphaCache = -1;
        GLCallRecorder recorder;
        ApplyCombiners(rgbCache, alphaCache, static_cast<int>(LerpWord(1, 0, source)),
                       static_cast<int>(CombineWord(0, 1, 0)));
        EXPECT_EQ(recorder.Matching("glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA").size(), 1u) << source;
    }
}

TEST_F(Combiners, ValidationRefusesWhatTheDeviceCannotDo)
{
    const int units = gDeviceCapabilities.maxTextureUnits;
    // One stage more than the device has units. The stages themselves are valid, so the count
    // alone causes the refusal; the first ones are used again below to build a set that fits
    // exactly.
    std::vector<TestStage> tooMany(units + 1, TestStage{1, kReplaceTexture, kReplaceTexture, {}, 1});
    GfxDeviceGLES& d = harness.Device();
    EXPECT_EQ(d.CreateTextureCombiners(static_cast<int>(tooMany.size()), tooMany.data()), nullptr);

    // The colour word alone carries the unsupported function; the plain alpha word does not rescue
    // the stage.
    const TestStage advanced[] = {{1, (1u << 24) | 0xE000, kReplaceTexture, {}, 1}};
    EXPECT_EQ(d.CreateTextureCombiners(1, advanced), nullptr);

    // One unsupported stage refuses the whole set, even behind a valid first stage.
    const TestStage unsupported[] = {{1, kReplaceTexture, kReplaceTexture, {}, 1},
                                     {kTestUnsupportedProperty, kReplaceTexture, kReplaceTexture, {}, 2}};
    EXPECT_EQ(d.CreateTextureCombiners(2, unsupported), nullptr);

    CombinerSet* set = d.CreateTextureCombiners(units, tooMany.data());
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->stageCount, units);
    d.DeleteTextureCombiners(set);
    // Deleting also clears the caller's pointer.
    EXPECT_EQ(set, nullptr);
}

TEST_F(Combiners, TwoUnitDevicesDropOnlyTheAttenuationStage)
{
    gDeviceCapabilities.maxTextureUnits = 2;
    GfxDeviceGLES& d = harness.Device();
    // The last number of a stage is the texture it binds, which lets the checks below tell from
    // the bound textures which stage reached which unit.
    const TestStage stages[] = {{1, kReplaceTexture, kReplaceTexture, {}, 11},
                                {kTestLightTextureB0, kReplaceTexture, kReplaceTexture, {}, 12},
                                {3, CombineWord(1, 1, 0), kReplaceTexture, {}, 13}};
    CombinerSet* set = d.CreateTextureCombiners(3, stages);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->stageCount, 2);

    // The units get the main and the detail texture, not the dropped attenuation stage.
    d.ApplyTextureCombiners(set, 0);
    // These are positions in the array given to CreateTextureCombiners, not unit numbers: stage 2
    // keeps its index although it lands in unit 1.
    EXPECT_EQ(host.appliedStages, (std::vector<int>{0, 2}));
    EXPECT_EQ(d.GetState().textureUnits[0].boundTexture, 11);
    EXPECT_EQ(d.GetState().textureUnits[1].boundTexture, 13);
    d.DeleteTextureCombiners(set);

    // With the attenuation stage last, only it is lost.
    const TestStage lastB0[] = {{1, kReplaceTexture, kReplaceTexture, {}, 11},
                                {3, kReplaceTexture, kReplaceTexture, {}, 13},
                                {kTestLightTextureB0, kReplaceTexture, kReplaceTexture, {}, 12}};
    set = d.CreateTextureCombiners(3, lastB0);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->stageCount, 2);
    d.DeleteTextureCombiners(set);
}

TEST_F(Combiners, FewerStagesDisableTheUnitsLeftOver)
{
    GfxDeviceGLES& d = harness.Device();
    const TestStage two[] = {{1, kReplaceTexture, kReplaceTexture, {}, 21},
                             {2, kReplaceTexture, kReplaceTexture, {}, 22}};
    const TestStage one[] = {{1, kReplaceTexture, kReplaceTexture, {}, 21}};
    CombinerSet* twoSet = d.CreateTextureCombiners(2, two);
    CombinerSet* oneSet = d.CreateTextureCombiners(1, one);
    // The two-stage set switches unit 1 on first; without it, finding the unit disabled afterwards
    // would prove nothing.
    d.ApplyTextureCombiners(twoSet, 0);
    EXPECT_TRUE(d.GetState().textureUnits[1].enabled);
    d.ApplyTextureCombiners(oneSet, 0);
    EXPECT_FALSE(d.GetState().textureUnits[1].enabled);
    // Disabling unit 1 means selecting it, so unit 0 must be made active again for code that
    // relies on it.
    EXPECT_EQ(d.GetState().activeTextureUnit, 0);
    d.DeleteTextureCombiners(twoSet);
    d.DeleteTextureCombiners(oneSet);
}

TEST_F(Combiners, RepeatedPassSendsNoTextureEnvironmentCalls)
{
    GfxDeviceGLES& d = harness.Device();
    const TestStage stages[] = {{1, CombineWord(1, 1, 3), kReplaceTexture, {0.5f, 0.5f, 0.5f, 1}, 31}};
    CombinerSet* set = d.CreateTextureCombiners(1, stages);
    // Fills the caches of the unit, the constant colour included, so the second apply has nothing
    // new to send.
    d.ApplyTextureCombiners(set, 0);

    GLCallRecorder recorder;
    d.ApplyTextureCombiners(set, 0);
    EXPECT_TRUE(recorder.Matching("glTexEnv").empty());

    // While batching, an unchanged set and sheet skip the stage walk altogether.
    host.appliedStages.clear();
    EnableDynamicBatching();
    d.ApplyTextureCombiners(set, 0);
    EXPECT_TRUE(host.appliedStages.empty());
    // A different sheet breaks the shortcut although the set is the same, and its single stage is
    // walked again.
    host.sheet = &host;
    d.ApplyTextureCombiners(set, 0);
    EXPECT_EQ(host.appliedStages.size(), 1u);
    // Batching is global state and would carry over into later tests if left on.
    EndDynamicBatching();
    d.DeleteTextureCombiners(set);
}
