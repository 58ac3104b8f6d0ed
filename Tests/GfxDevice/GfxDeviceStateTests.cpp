/*
 * Checks which GL calls the GLES device sends for a request, recorded as text in order, and which
 * it drops because its cached state already matches. The table cases start from an invalidated
 * cache, run an optional setup action and then record a second action, whose call list is
 * compared. The remaining tests cover what the table does not: log messages, matrix readback,
 * texture matrices, lights, statistics and clearing. Each test has its own harness, and within a
 * test the device keeps its cache between recordings, so the order of actions decides what is
 * sent.
 */
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Tests/Support/GLTestHarness.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>

using Calls = std::vector<std::string>;

namespace
{
class GfxDeviceState : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on a harness that
    // reports itself invalid.
    void SetUp() override { ASSERT_TRUE(harness.IsValid()); }

    /// The GL calls one action sends.
    Calls Record(const std::function<void(GfxDeviceGLES&)>& action)
    {
        // A new recorder for each call, so setup done through the harness before it stays out of
        // the list.
        GLCallRecorder recorder;
        action(harness.Device());
        return recorder.Take();
    }

    GLTestHarness harness;
};

const float kWhite[4] = {1, 1, 1, 1};
const float kBlack[4] = {0, 0, 0, 0};
} // namespace

struct StateSequenceCase
{
    const char* name;
    std::function<void(GfxDeviceGLES&)> first;  // brings the cache into a known state
    std::function<void(GfxDeviceGLES&)> second; // the request whose GL calls are checked
    Calls expected;
};

void PrintTo(const StateSequenceCase& c, std::ostream* os)
{
    *os << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from the fixture.
class GfxDeviceStateSequence : public GfxDeviceState, public ::testing::WithParamInterface<StateSequenceCase>
{
};

TEST_P(GfxDeviceStateSequence, SendsOnlyChangedState)
{
    const StateSequenceCase& c = GetParam();
    // Runs outside Record, so the calls it sends itself are not compared. It makes the cache
    // forget its values, which is why a case without a first action sees its first request reach
    // GL.
    harness.Device().InvalidateState();
    if (c.first)
        Record(c.first);
    EXPECT_EQ(Record(c.second), c.expected);
}

static const StateSequenceCase kStateSequences[] = {
    {"FirstDepthStateReachesGL",
     nullptr,
     [](GfxDeviceGLES& d) { d.SetDepthState(1, 4); },
     {"glDepthFunc(GL_LEQUAL)", "glEnable(GL_DEPTH_TEST)", "glDepthMask(1)"}},
    {"RepeatedDepthStateIsDropped",
     [](GfxDeviceGLES& d) { d.SetDepthState(1, 4); },
     [](GfxDeviceGLES& d) { d.SetDepthState(1, 4); },
     {}},
    {"DepthTestOffDisables",
     [](GfxDeviceGLES& d) { d.SetDepthState(1, 4); },
     [](GfxDeviceGLES& d) { d.SetDepthState(1, 0); },
     {"glDisable(GL_DEPTH_TEST)"}},
    {"DefaultDepthWriteSeenByNextModeTwo",
     [](GfxDeviceGLES& d) { d.SetDepthState(2, 4); },
     [](GfxDeviceGLES& d)
     {
         // Mode 2 takes the default write flag at the moment of the call. The same arguments as
         // before therefore give another depth mask, while the unchanged function and test send
         // nothing.
         d.SetDefaultDepthWrite(false);
         d.SetDepthState(2, 4);
     },
     {"glDepthMask(0)"}},
    {"OpaqueBlendOnFreshDeviceDisables",
     nullptr,
     [](GfxDeviceGLES& d) { d.SetBlendFunc(1, 0); },
     {"glDisable(GL_BLEND)"}},
    {"RepeatedOpaqueBlendIsDropped",
     [](GfxDeviceGLES& d) { d.SetBlendFunc(1, 0); },
     [](GfxDeviceGLES& d) { d.SetBlendFunc(1, 0); },
     {}},
    {"AliasesActLikeOneZero",
     [](GfxDeviceGLES& d) { d.SetBlendFunc(1, 0); },
     [](GfxDeviceGLES& d) { d.SetBlendFunc(15, 16); },
     {}},
    {"RedirectedAliasesBlendAdditively",
     [](GfxDeviceGLES& d) { d.SetBlendFunc(1, 0); },
     [](GfxDeviceGLES& d)
     {
         // Until redirected, 15 and 16 act as 1 and 0, which is plain opaque drawing. After this
         // call the same pair resolves to 1 and 1, so the device has to send factors and turn
         // blending on.
         d.SetBlendFactorAliases(1, 1);
         d.SetBlendFunc(15, 16);
     },
     {"glBlendFunc(1, 1)", "glEnable(GL_BLEND)"}},
    {"AlphaBlendThenSameFactorsOnlyOnce",
     [](GfxDeviceGLES& d) { d.SetBlendFunc(5, 10); },
     [](GfxDeviceGLES& d)
     {
         // Opaque drawing only disables blending and leaves the factors 5 and 10 cached, so going
         // back needs the enable but no glBlendFunc.
         d.SetBlendFunc(1, 0);
         d.SetBlendFunc(5, 10);
     },
     {"glDisable(GL_BLEND)", "glEnable(GL_BLEND)"}},
    {"PolygonOffsetZeroOnFreshDevice",
     nullptr,
     [](GfxDeviceGLES& d) { d.SetPolygonOffset(0, 0); },
     {"glPolygonOffset(0, 0)", "glDisable(GL_POLYGON_OFFSET_FILL)"}},
    {"UnknownCullModeIsCached",
     [](GfxDeviceGLES& d) { d.SetCullMode(0); },
     [](GfxDeviceGLES& d)
     {
         // Mode 7 replaces the cached 0, so the return to 0 counts as a change and sends
         // glDisable. If 7 were ignored, 0 would be a repeat and the list empty.
         d.SetCullMode(7);
         d.SetCullMode(0);
     },
     {"glDisable(GL_CULL_FACE)"}},
    {"CullBack",
     nullptr,
     [](GfxDeviceGLES& d) { d.SetCullMode(2); },
     {"glCullFace(GL_BACK)", "glEnable(GL_CULL_FACE)"}},
    {"MirroredThenInvertedIsClockwiseAgain",
     nullptr,
     [](GfxDeviceGLES& d)
     {
         // Mirroring and an inverted projection each reverse the winding. One gives GL_CCW, both
         // cancel out to GL_CW, and the repeated request sends nothing.
         d.SetObjectMirrored(true);
         d.SetInvertProjection(true);
         d.SetInvertProjection(true);
     },
     {"glFrontFace(GL_CCW)", "glFrontFace(GL_CW)"}},
    {"AlphaTestGreaterThenOff",
     [](GfxDeviceGLES& d) { d.SetAlphaTest(5, 0.5f, false); },
     [](GfxDeviceGLES& d)
     {
         d.SetAlphaTest(5, 0.5f, false);
         d.SetAlphaTest(0, 0.5f, true);
     },
     {"glDisable(GL_ALPHA_TEST)"}},
    {"ShininessClampedButCachedAsGiven",
     [](GfxDeviceGLES& d) { d.SetMaterial(kWhite, kWhite, kWhite, kBlack, 3); },
     [](GfxDeviceGLES& d)
     {
         // Were the clamped 1 cached, this repeat of 3 would look like a change and send 128
         // again.
         d.SetMaterial(kWhite, kWhite, kWhite, kBlack, 3);
         d.SetMaterial(kWhite, kWhite, kWhite, kBlack, -0.5f);
     },
     // 3 sends 128 and -0.5 sends 0; the cache keeps 3, so its repeat sends nothing.
     {"glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0)"}},
    {"FogThenSameFog",
     [](GfxDeviceGLES& d) { d.SetFog(3, 1, 10, 0.5f, kWhite); },
     [](GfxDeviceGLES& d)
     {
         d.SetFog(3, 1, 10, 0.5f, kWhite);
         // Start 1 and density 0.5 stay cached, so only the mode and the end go out, with the
         // enable sent beside the new mode. DisableFog then sends density 0 before the disable,
         // and its second call nothing.
         d.SetFog(2, 1, 20, 0.5f, kWhite);
         d.DisableFog();
         d.DisableFog();
     },
     {"glFogx(GL_FOG_MODE, GL_EXP)", "glEnable(GL_FOG)", "glFogf(GL_FOG_END, 20)",
      "glFogf(GL_FOG_DENSITY, 0)", "glDisable(GL_FOG)"}},
    {"ColorAndAmbientOnlyOnChange",
     [](GfxDeviceGLES& d) { d.SetColor(kWhite); },
     [](GfxDeviceGLES& d)
     {
         d.SetColor(kWhite);
         d.SetAmbient(kBlack);
         d.SetAmbient(kBlack);
     },
     {"glLightModelfv(GL_LIGHT_MODEL_AMBIENT, [0,0,0,0])"}},
    {"NormalizationModes",
     nullptr,
     [](GfxDeviceGLES& d)
     {
         d.SetNormalizationMode(1);
         d.SetNormalizationMode(1);
         d.SetNormalizationMode(2);
     },
     {"glDisable(GL_NORMALIZE)", "glEnable(GL_RESCALE_NORMAL)", "glEnable(GL_NORMALIZE)",
      "glDisable(GL_RESCALE_NORMAL)"}},
    {"LightsEnableOnceDisableOnce",
     nullptr,
     [](GfxDeviceGLES& d)
     {
         d.EnableLight(2);
         d.EnableLight(2);
         d.DisableLight(2);
         d.DisableLight(2);
     },
     {"glEnable(GL_LIGHT2)", "glLightfv(GL_LIGHT2, GL_DIFFUSE, [0,0,0,0])", "glDisable(GL_LIGHT2)"}},
    {"TextureBoundOnceActiveUnitOnce",
     nullptr,
     [](GfxDeviceGLES& d)
     {
         d.SetTexture(1, 7, 2);
         d.SetTexture(1, 7, 2);
         d.DisableTextureUnit(1);
         d.DisableTextureUnit(1);
     },
     {"glActiveTexture(GL_TEXTURE1)", "glEnable(GL_TEXTURE_2D)", "glBindTexture(GL_TEXTURE_2D, 7)",
      "glDisable(GL_TEXTURE_2D)"}},
    {"DeletedTextureIsBoundAgain",
     [](GfxDeviceGLES& d) { d.SetTexture(1, 7, 2); },
     [](GfxDeviceGLES& d)
     {
         // GL drops the binding of a deleted texture and may hand out the name 7 again, so the
         // cache must forget it. Otherwise the next line would be taken for a repeat and leave
         // nothing bound.
         d.DeleteTexture(7);
         d.SetTexture(1, 7, 2);
     },
     {"glDeleteTextures(1, [7])", "glEnable(GL_TEXTURE_2D)", "glBindTexture(GL_TEXTURE_2D, 7)"}},
    {"TrilinearWithoutMipsIsBilinear",
     nullptr,
     [](GfxDeviceGLES& d) { d.SetTextureParams(9, 2, 2, 0, 4, false); },
     {"glActiveTexture(GL_TEXTURE0)", "glEnable(GL_TEXTURE_2D)", "glBindTexture(GL_TEXTURE_2D, 9)",
      "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 1)",
      "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT)",
      "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT)",
      "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR)",
      "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR)"}},
    {"LodBiasOnlyOnChange",
     nullptr,
     [](GfxDeviceGLES& d)
     {
         d.SetTextureLodBias(0, -0.5f);
         d.SetTextureLodBias(0, -0.5f);
     },
     {"glTexEnvf(GL_TEXTURE_FILTER_CONTROL_EXT, GL_TEXTURE_LOD_BIAS_EXT, -0.5)"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, GfxDeviceStateSequence, ::testing::ValuesIn(kStateSequences),
                         [](const ::testing::TestParamInfo<StateSequenceCase>& info)
                         { return info.param.name; });

TEST_F(GfxDeviceState, ResetSendsTheFixedDefaults)
{
    // A reset does more than forget the cache: it sends these settings at once. GL_CW as front
    // face is the winding from which the mirrored and inverted case starts.
    const Calls calls = Record([](GfxDeviceGLES& d) { d.InvalidateState(); });
    const Calls expected = {"glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST)",
                            "glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 0)", "glFogf(GL_FOG_DENSITY, 0)",
                            "glDisable(GL_FOG)", "glFrontFace(GL_CW)"};
    // Client arrays left enabled by earlier draws may be switched off after these.
    ASSERT_GE(calls.size(), expected.size());
    EXPECT_EQ(Calls(calls.begin(), calls.begin() + expected.size()), expected);
}

TEST_F(GfxDeviceState, ConstantColorBlendIsRefusedAndLeavesBlendingAlone)
{
    // Blending is turned on first, so that blendEnabled still being 1 at the end shows the refused
    // call did not turn it off.
    harness.Device().SetBlendFunc(5, 10);
    LogCapture log;
    const Calls calls = Record([](GfxDeviceGLES& d) { d.SetBlendFunc(11, 1); });
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log.Contains("Blend mode with constant color/alpha are not supported by OpenGLES!"));
    EXPECT_EQ(harness.Device().GetState().blendEnabled, 1);
}

TEST_F(GfxDeviceState, RefusedRequestsAreLogged)
{
    struct Refusal
    {
        std::function<void(GfxDeviceGLES&)> action;
        const char* message;
    };
    const float color[4] = {0, 0, 0, 0};
    const Refusal refusals[] = {
        {[&](GfxDeviceGLES& d) { d.SetTextureBorderColor(1, 2, color); },
         "Texture borders are not supported by OpenGLES!"},
        {[](GfxDeviceGLES& d) { d.UploadTextureCube(1, nullptr, 4, 4, 1); },
         "Cube textures are not supported by OpenGLES!"},
        {[](GfxDeviceGLES& d) { d.UploadTexture3D(1, nullptr, 4, 4, 4, 4, 1); },
         "3D textures are not supported by OpenGLES!"},
        {[](GfxDeviceGLES& d) { d.SetTextureParams(3, 2, 0, 4, 1, false); },
         "Wrap mode not supported by OpenGLES!"},
        {[](GfxDeviceGLES& d) { d.SetColorMaterial(2); },
         "Unsupported color material mode (only AmbientAndDiffuse is supported by OpenGLES)!"},
    };
    for (const Refusal& r : refusals)
    {
        // A new capture per entry, so that a message from an earlier refusal cannot satisfy a
        // later check.
        LogCapture log;
        r.action(harness.Device());
        EXPECT_TRUE(log.Contains(r.message)) << r.message;
    }
}

TEST_F(GfxDeviceState, UnsupportedWrapFallsBackToClamp)
{
    LogCapture log;
    const Calls calls = Record([](GfxDeviceGLES& d) { d.SetTextureParams(3, 2, 0, 5, 1, false); });
    EXPECT_NE(std::find(calls.begin(), calls.end(),
                        "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE)"),
              calls.end());
}

TEST_F(GfxDeviceState, ProjectionFollowsOrientationUnlessInverted)
{
    static int orientation = 1;
    GfxDeviceShellHooks hooks;
    hooks.getScreenOrientation = [] { return orientation; };
    SetGfxDeviceShellHooks(hooks);
    const float m[16] = {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 3, 0, 1};

    orientation = 4; // landscape: rotated by 90 degrees
    // The rotation is issued before the projection is multiplied in, so it acts on the projected
    // result: GL forms rotation * m.
    Calls calls = Record([&](GfxDeviceGLES& d) { d.SetProjectionMatrix(m); });
    EXPECT_EQ(calls,
              (Calls{"glMatrixMode(GL_PROJECTION)", "glLoadIdentity()", "glRotatef(90, 0, 0, 1)",
                     "glMultMatrixf([1,0,0,0,0,2,0,0,0,0,1,0,0,3,0,1])", "glMatrixMode(GL_MODELVIEW)"}));

    // A render target flips y (elements 5 and 13) and ignores the orientation.
    harness.Device().SetInvertProjection(true);
    calls = Record([&](GfxDeviceGLES& d) { d.SetProjectionMatrix(m); });
    EXPECT_EQ(calls,
              (Calls{"glMatrixMode(GL_PROJECTION)", "glLoadMatrixf([1,0,0,0,0,-2,0,0,0,0,1,0,0,-3,0,1])",
                     "glMatrixMode(GL_MODELVIEW)"}));
    // The hooks are set outside the harness and would carry over to later tests. The checks above
    // are all EXPECT, which do not return early, so this line is reached.
    SetGfxDeviceShellHooks(GfxDeviceShellHooks());
}

TEST_F(GfxDeviceState, ModelViewIsReadBackAfterMultiplyAndPop)
{
    GfxDeviceGLES& d = harness.Device();
    const float translate[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    const float scale[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    d.SetModelViewMatrix(translate);
    d.PushModelViewMatrix();
    // GL multiplies on the right, translate * scale, so the scale doubles m[0] and leaves the
    // translation at 5. The other order would give m[12] = 10.
    d.MultModelViewMatrix(scale);
    float m[16];
    d.GetModelViewMatrix(m);
    EXPECT_FLOAT_EQ(m[0], 2.0f);
    EXPECT_FLOAT_EQ(m[12], 5.0f);
    d.PopModelViewMatrix();
    d.GetModelViewMatrix(m);
    EXPECT_FLOAT_EQ(m[0], 1.0f);
    EXPECT_FLOAT_EQ(m[14], 7.0f);
}

TEST_F(GfxDeviceState, SphereMapAndCubeTexGenAtEveryDraw)
{
    GfxDeviceGLES& d = harness.Device();
    // A quarter turn about z with the translation 4, 5, 6. The expected product keeps the turn and
    // has zeros for the translation, because sphere mapping works on directions.
    const float modelView[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1};
    d.SetModelViewMatrix(modelView);
    d.SetTexture(0, 3, 2);
    d.SetTextureMatrix(0, 2, 1, true, nullptr);
    const Calls expected = {
        "glMatrixMode(GL_TEXTURE)", "glLoadMatrixf([0.5,0,0,0,0,0.5,0,0,0,0,0,0,0.5,0.5,0,1])",
        "glMultMatrixf([0,1,0,0,-1,0,0,0,0,0,1,0,0,0,0,1])", "glMatrixMode(GL_MODELVIEW)"};
    // The 0.5 scale and offset take the range -1..1 to 0..1. The same calls are expected twice,
    // since this matrix depends on the model view and is rebuilt at each apply.
    EXPECT_EQ(Record([](GfxDeviceGLES& dev) { dev.ApplyTextureMatrices(); }), expected);
    EXPECT_EQ(Record([](GfxDeviceGLES& dev) { dev.ApplyTextureMatrices(); }), expected);

    d.SetTextureMatrix(0, 2, 4, true, nullptr);
    for (int draw = 0; draw < 2; ++draw)
    {
        LogCapture log;
        EXPECT_EQ(Record([](GfxDeviceGLES& dev) { dev.ApplyTextureMatrices(); }),
                  (Calls{"glMatrixMode(GL_TEXTURE)", "glLoadIdentity()", "glMatrixMode(GL_MODELVIEW)"}));
        EXPECT_TRUE(log.Contains("TexGen cube modes are not supported by OpenGLES!"));
    }

    // An identity matrix already loaded is not loaded again.
    d.SetTextureMatrix(0, 2, 0, true, nullptr);
    // The cube draws did not leave their identity marked as loaded, so one more load is sent here;
    // only the second apply sends nothing.
    EXPECT_EQ(Record([](GfxDeviceGLES& dev) { dev.ApplyTextureMatrices(); }),
              (Calls{"glMatrixMode(GL_TEXTURE)", "glLoadIdentity()", "glMatrixMode(GL_MODELVIEW)"}));
    EXPECT_TRUE(Record([](GfxDeviceGLES& dev) { dev.ApplyTextureMatrices(); }).empty());
}

TEST_F(GfxDeviceState, RedundantTextureAndLightRequestsAreCounted)
{
    GfxDeviceGLES& d = harness.Device();
    // Clears any counts left from building the harness, so that the numbers below come from these
    // five requests alone.
    GfxDeviceGLES::ResetFrameStats(d.GetFrameStats());
    d.SetTexture(0, 5, 2);
    d.SetTexture(0, 5, 2);
    d.EnableLight(0);
    d.EnableLight(0);
    d.EnableLight(0);
    const DeviceFrameStats& stats = d.GetFrameStats();
    EXPECT_EQ(stats.changes[DeviceFrameStats::kChangeTexture], 1);
    EXPECT_EQ(stats.redundantChanges[DeviceFrameStats::kChangeTexture], 1);
    EXPECT_EQ(stats.changes[DeviceFrameStats::kChangeLight], 1);
    EXPECT_EQ(stats.redundantChanges[DeviceFrameStats::kChangeLight], 2);
}

TEST_F(GfxDeviceState, SetLightSendsAttenuationAndConeOnlyWhenChanged)
{
    // The full angle 60 becomes a cutoff of 30, since GL measures the cone from its axis. The 10
    // appears in no expected call.
    LightDesc spot = {{1, 2, 3, 1}, {0, 0, -1, 0}, {1, 0.5f, 0.25f, 1}, 10, 0.25f, 60};
    Calls calls = Record([&](GfxDeviceGLES& d) { d.SetLight(1, spot); });
    EXPECT_EQ(calls, (Calls{"glLightfv(GL_LIGHT1, GL_POSITION, [1,2,3,1])",
                            "glLightfv(GL_LIGHT1, GL_SPOT_DIRECTION, [0,0,-1,0])",
                            "glLightfv(GL_LIGHT1, GL_DIFFUSE, [1,0.5,0.25,1])",
                            "glLightfv(GL_LIGHT1, GL_SPECULAR, [1,0.5,0.25,1])",
                            "glLightfv(GL_LIGHT1, GL_AMBIENT, [0,0,0,0])",
                            "glLightf(GL_LIGHT1, GL_CONSTANT_ATTENUATION, 1)",
                            "glLightf(GL_LIGHT1, GL_QUADRATIC_ATTENUATION, 0.25)",
                            "glLightf(GL_LIGHT1, GL_SPOT_CUTOFF, 30)",
                            "glLightf(GL_LIGHT1, GL_SPOT_EXPONENT, 12)"}));

    // A directional light sends its negated direction; a repeated attenuation is not sent again.
    LightDesc directional = {{0, 0, 1, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}, 10, 0.25f, -1};
    // Zero as w makes the light directional. The text compare even sees the sign of zero, so 0
    // negated must print as -0. The angle -1 gives the cutoff 180, GL's value for no cone, with no
    // direction or exponent sent.
    calls = Record([&](GfxDeviceGLES& d) { d.SetLight(1, directional); });
    EXPECT_EQ(
        calls,
        (Calls{"glLightfv(GL_LIGHT1, GL_POSITION, [-0,-0,-1,0])",
               "glLightfv(GL_LIGHT1, GL_DIFFUSE, [1,1,1,1])", "glLightfv(GL_LIGHT1, GL_SPECULAR, [1,1,1,1])",
               "glLightfv(GL_LIGHT1, GL_AMBIENT, [0,0,0,0])", "glLightf(GL_LIGHT1, GL_SPOT_CUTOFF, 180)"}));
}

TEST_F(GfxDeviceState, ClearForcesColorMaskAndDepthWrite)
{
    // glClear obeys both masks, so with these two settings left in place neither buffer would
    // change. Clear therefore has to open them before it calls glClear, and that order is part of
    // the expectation.
    harness.Device().SetColorMask(0);
    harness.Device().SetDepthState(0, 2);
    const float color[4] = {0.5f, 0, 0, 1};
    const Calls calls = Record([&](GfxDeviceGLES& d) { d.Clear(true, true, color, 1.0f); });
    EXPECT_EQ(calls, (Calls{"glColorMask(1, 1, 1, 1)", "glDepthFunc(GL_LEQUAL)", "glEnable(GL_DEPTH_TEST)",
                            "glDepthMask(1)", "glClearColor(0.5, 0, 0, 1)", "glClearDepthf(1)",
                            "glClear(GL_COLOR_BUFFER_BIT|GL_DEPTH_BUFFER_BIT)"}));
}
