/*
 * Runs parsed passes against a recording GL device and looks at the calls they send. The fixture
 * owns a device harness and connects the shader code to it through process-wide hooks; a test then
 * parses a pass, applies it and searches the recorded calls. ShaderDeviceChange works without the
 * fixture, because it has to control when devices come and go while the same pass stays the last
 * one applied.
 */
#include "Runtime/GfxDevice/opengles/CombinerGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Shaders/ShaderDevice.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Tests/Shaders/ShaderTestSupport.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Tests/Support/GLTestHarness.h"

#include <gtest/gtest.h>

using namespace Tintvault;

namespace
{
class ShaderOnDevice : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.IsValid());
        ConnectShadersToDevice();
    }
    // The hooks and the capabilities are process-wide and outlive the fixture. Left in place, they
    // would lead later tests to a device that no longer exists. The shader goes first, while the
    // harness is still alive.
    void TearDown() override
    {
        shader.reset();
        gCurrentPass = nullptr;
        SetTextureCombinerFunctions(nullptr, nullptr);
        SetTextureStageHost(nullptr);
        GetShaderDeviceCaps() = ShaderDeviceCaps();
    }

    // Wraps the commands in a minimal shader and returns its only pass. The fixture's shader owns
    // the pass, so the next call of ParsePass invalidates an earlier reference.
    Pass& ParsePass(const std::string& commands)
    {
        shader = ShaderTest::Parse("Shader \"Dev\" { SubShader { Pass { " + commands + " } } }");
        EXPECT_NE(shader, nullptr);
        return shader->GetSubShader(0).GetPass(0);
    }

    GLTestHarness harness;
    std::unique_ptr<ParsedShader> shader;
};

// The whole call text must match, arguments included; a prefix is not enough.
bool Sent(const std::vector<std::string>& calls, const std::string& call)
{
    for (const std::string& c : calls)
    {
        if (c == call)
            return true;
    }
    return false;
}
} // namespace

TEST_F(ShaderOnDevice, CapabilitiesComeFromTheDevice)
{
    // The fixed-function device has colour-as-own-factor blending but no constant-colour blending.
    EXPECT_TRUE(GetShaderDeviceCaps().hasColorAsOwnFactorBlend);
    EXPECT_FALSE(GetShaderDeviceCaps().hasConstantColorBlend);
    EXPECT_EQ(GetShaderDeviceCaps().rendererKind, 3);
}

TEST_F(ShaderOnDevice, PassesGetTheirCombinersFromTheDevice)
{
    Pass& pass = ParsePass("SetTexture [_MainTex] { combine texture * primary }");
    ASSERT_NE(pass.combiners, nullptr);
    EXPECT_EQ(pass.combiners->stageCount, 1);
    // The combiners point at the pass's own stage array instead of holding a copy, so that array
    // must not move while they are in use.
    EXPECT_EQ(pass.combiners->stages, pass.stages.data());
}

TEST_F(ShaderOnDevice, ApplyingAPassSendsItsStateOncePerSheet)
{
    Pass& pass =
        ParsePass("Cull Front ZTest Always Blend SrcAlpha OneMinusSrcAlpha Fog { Mode Linear Range 2, 20 }");
    gCurrentParsedShader = shader.get();
    GLCallRecorder recorder;
    EXPECT_TRUE(pass.ApplyPass());
    std::vector<std::string> first = recorder.Take();
    EXPECT_TRUE(Sent(first, "glCullFace(GL_FRONT)"));
    EXPECT_TRUE(Sent(first, "glDepthFunc(GL_ALWAYS)"));
    EXPECT_TRUE(Sent(first, "glEnable(GL_BLEND)"));
    EXPECT_TRUE(Sent(first, "glEnable(GL_FOG)"));
    EXPECT_TRUE(Sent(first, "glFogf(GL_FOG_END, 20)"));
    EXPECT_EQ(gCurrentPass, &pass);

    // The same pass with the same sheet: the state is not sent again.
    EXPECT_TRUE(pass.ApplyPass());
    std::vector<std::string> second = recorder.Take();
    EXPECT_FALSE(Sent(second, "glCullFace(GL_FRONT)"));
    EXPECT_TRUE(recorder.Matching("glFog").empty());
    // TearDown does not reset this pointer, so it is cleared here before the shader it points at
    // is destroyed.
    gCurrentParsedShader = nullptr;
}

TEST_F(ShaderOnDevice, FogModeFromAPropertyOutOfRangeTurnsFogOff)
{
    Pass& fogged = ParsePass("Fog { Mode Exp }");
    GLCallRecorder recorder;
    fogged.ApplyState();
    EXPECT_TRUE(Sent(recorder.Take(), "glEnable(GL_FOG)"));
    // Nothing resolves the property yet, so the mode is 0: fog goes off.
    Pass& fromProperty = ParsePass("Fog { Mode [_FogMode] }");
    fromProperty.ApplyState();
    EXPECT_TRUE(Sent(recorder.Take(), "glDisable(GL_FOG)"));
}

// The pass cache skips a pass that was applied last, but only on the device that saw it: a pass applied
// while there was no device, before the device forgot its state, or on a device since destroyed is sent
// again.
TEST(ShaderDeviceChange, TheLastPassIsSentAgainToADeviceThatHasNotSeenIt)
{
    // The first apply below must happen with no device at all, so a device left behind by another
    // test would spoil the sequence.
    ASSERT_EQ(gGfxDevice, nullptr);
    std::unique_ptr<ParsedShader> shader =
        ShaderTest::Parse("Shader \"Dev\" { SubShader { Pass { Cull Front Lighting On } } }");
    ASSERT_NE(shader, nullptr);
    Pass& pass = shader->GetSubShader(0).GetPass(0);
    // Clears the global pointer even when an ASSERT leaves the test early. Declared after shader,
    // it is destroyed before it.
    struct CurrentShaderScope
    {
        explicit CurrentShaderScope(ParsedShader* shader) { gCurrentParsedShader = shader; }
        ~CurrentShaderScope() { gCurrentParsedShader = nullptr; }
    } current(shader.get());
    EXPECT_TRUE(pass.ApplyPass());

    // Applies the pass with a fresh recorder and asks for both states, culling and lighting, so
    // that a partly skipped pass also counts as a failure.
    auto sentAgain = [&pass]
    {
        GLCallRecorder recorder;
        EXPECT_TRUE(pass.ApplyPass());
        const std::vector<std::string> calls = recorder.Take();
        return Sent(calls, "glCullFace(GL_FRONT)") && Sent(calls, "glEnable(GL_LIGHTING)");
    };
    {
        // The inner block destroys the first device before the second is created, with the pass
        // still remembered as the last one applied.
        GLTestHarness first;
        ASSERT_TRUE(first.IsValid());
        EXPECT_TRUE(sentAgain()) << "applied before there was a device";
        first.Device().InvalidateState();
        EXPECT_TRUE(sentAgain()) << "applied before the device forgot its state";
    }
    GLTestHarness second;
    ASSERT_TRUE(second.IsValid());
    EXPECT_TRUE(sentAgain()) << "applied on the device before";
}
