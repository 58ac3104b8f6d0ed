// A material with "_Color" and "_MainTex" drawing a quad through the device: the pixels each kind of pass
// gives, read back from a real GL ES 1.1 context.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Tests/Shaders/MaterialTestSupport.h"
#include "Tests/Support/GLTestHarness.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

using namespace MaterialTest;

namespace
{
const RGBA8 kRed = {255, 0, 0, 255};

struct MaterialPixelCase
{
    const char* name;
    const char* passBody; // inside "SubShader { Pass { ... } }"
    ColorRGBAf color;     // "_Color"
    ColorRGBAf texel;     // every texel of "_MainTex"
    RGBA8 expected;       // on a frame cleared to red
    float z = 0.0f;
};

void PrintTo(const MaterialPixelCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string ShaderText(const char* passBody)
{
    return std::string("Shader \"Test/Pixels\" {\n"
                       "  Properties { _Color (\"Main Color\", Color) = (1,1,1,1)\n"
                       "               _MainTex (\"Base\", 2D) = \"white\" {} }\n"
                       "  SubShader { Pass { ") +
           passBody + " } }\n}";
}

Owned<Texture2D> SolidTexture(const ColorRGBAf& color)
{
    Owned<Texture2D> texture = Make<Texture2D>();
    texture->InitTexture(2, 2, kTexFormatARGB32, 0, 1);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            texture->SetPixel(0, x, y, color);
    texture->SetFilterMode(0);
    texture->Apply();
    return texture;
}

class MaterialPixels : public testing::TestWithParam<MaterialPixelCase>
{
};

TEST_P(MaterialPixels, TintedTexturedQuad)
{
    const MaterialPixelCase& c = GetParam();
    GLTestHarness harness;
    ASSERT_TRUE(harness.IsValid());
    EnsureClasses();
    // Graphics start-up connects the shader library to the new device.
    InitializeTintvaultGlobals();
    Owned<Texture2D> texture = SolidTexture(c.texel);
    Owned<Zelvo::Material> material(Zelvo::Material::CreateMaterialFromShaderText(ShaderText(c.passBody), 0));
    Owned<Shader> shader(material->GetShader());
    ASSERT_TRUE(shader->IsSupported()) << c.passBody;
    material->SetColor(Prop("_Color"), c.color);
    material->SetTexture(Prop("_MainTex"), texture->GetInstanceID());

    harness.ResetView();
    harness.Clear(kRed);
    const float fullAmbient[4] = {1, 1, 1, 1};
    harness.Device().SetAmbient(fullAmbient);
    ASSERT_TRUE(material->SetPass(0));
    HarnessQuad quad;
    quad.texCoords = true;
    quad.z = c.z;
    harness.DrawQuad(quad);
    EXPECT_TRUE(harness.PixelNear(32, 32, c.expected, 3));
}

// Texture (200, 100, 50, 255) and colours chosen so that each pass kind gives a distinct result.
const MaterialPixelCase kCases[] = {
    {"TextureTimesColor",
     "Cull Off SetTexture [_MainTex] { constantColor [_Color] combine texture * constant }",
     ColorRGBAf(0.5f, 1, 1, 1),
     ColorRGBAf(200 / 255.f, 100 / 255.f, 50 / 255.f, 1),
     {100, 100, 50, 255}},
    // 0.5 green over red; the frame's alpha blends too: 0.5 * 0.5 + 1 * 0.5.
    {"AlphaBlended",
     "Cull Off Blend SrcAlpha OneMinusSrcAlpha SetTexture [_MainTex] { combine texture }",
     ColorRGBAf(1, 1, 1, 1),
     ColorRGBAf(0, 1, 0, 0.5f),
     {128, 128, 0, 191}},
    {"AdditiveBlend",
     "Cull Off Blend One One SetTexture [_MainTex] { combine texture }",
     ColorRGBAf(1, 1, 1, 1),
     ColorRGBAf(0, 0, 1, 1),
     {255, 0, 255, 255}},
    // Alpha 0.25 fails "Greater 0.5": the red background stays.
    {"AlphaTestRejects", "Cull Off AlphaTest Greater 0.5 SetTexture [_MainTex] { combine texture }",
     ColorRGBAf(1, 1, 1, 1), ColorRGBAf(0, 1, 0, 0.25f), kRed},
    {"AlphaTestAccepts",
     "Cull Off AlphaTest Greater 0.5 SetTexture [_MainTex] { combine texture }",
     ColorRGBAf(1, 1, 1, 1),
     ColorRGBAf(0, 1, 0, 0.75f),
     {0, 255, 0, 191}},
    // Stage 0 takes the texture, stage 1 adds the colour: (0.2, 0.2, 0.2) + (0.5, 0, 0.25).
    {"TwoStageCombine",
     "Cull Off SetTexture [_MainTex] { combine texture } "
     "SetTexture [_MainTex] { constantColor [_Color] combine previous + constant }",
     ColorRGBAf(0.5f, 0, 0.25f, 1),
     ColorRGBAf(0.2f, 0.2f, 0.2f, 1),
     {179, 51, 115, 255}},
    // Without lights, full ambient light times the material's ambient colour.
    {"LightingOn",
     "Cull Off Lighting On Material { Ambient [_Color] Diffuse [_Color] } "
     "SetTexture [_MainTex] { combine texture * primary }",
     ColorRGBAf(0.5f, 0.25f, 1, 1),
     ColorRGBAf(1, 1, 1, 1),
     {128, 64, 255, 255}},
    // The quad lies 0.5 in front of the eye, past the linear fog's end: all fog colour.
    {"LinearFog",
     "Cull Off Fog { Mode Linear Range 0, 0.1 Color (0,0,1,1) } SetTexture [_MainTex] { combine texture }",
     ColorRGBAf(1, 1, 1, 1),
     ColorRGBAf(0, 1, 0, 1),
     {0, 0, 255, 255},
     -0.5f},
    {"FogOff",
     "Cull Off Fog { Mode Off } SetTexture [_MainTex] { combine texture }",
     ColorRGBAf(1, 1, 1, 1),
     ColorRGBAf(0, 1, 0, 1),
     {0, 255, 0, 255},
     -0.5f},
    // The harness quad is a back face: culled by the default state.
    {"CullBack", "SetTexture [_MainTex] { combine texture }", ColorRGBAf(1, 1, 1, 1), ColorRGBAf(0, 1, 0, 1),
     kRed},
};

INSTANTIATE_TEST_SUITE_P(Passes, MaterialPixels, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<MaterialPixelCase>& info)
                         { return std::string(info.param.name); });

TEST(MaterialPixelFallback, ABrokenShaderDrawsWithTheDefaultPasses)
{
    GLTestHarness harness;
    ASSERT_TRUE(harness.IsValid());
    EnsureClasses();
    InitializeTintvaultGlobals();
    LogCapture capture;
    Owned<Zelvo::Material> material(Zelvo::Material::CreateMaterialFromShaderText(
        "Shader \"Broken\" { SubShader { Pass { Blend Nowhere } } }", 0));
    Owned<Shader> shader(material->GetShader());
    EXPECT_TRUE(capture.Contains("Tintvault error: "));
    EXPECT_FALSE(shader->IsSupported());
    EXPECT_EQ(material->GetPassCount(), 2);

    // The first Default pass is lit grey: full ambient light times ambient (0.5, 0.5, 0.5).
    harness.ResetView();
    harness.Clear(kRed);
    const float fullAmbient[4] = {1, 1, 1, 1};
    harness.Device().SetAmbient(fullAmbient);
    harness.Device().SetCullMode(0);
    ASSERT_TRUE(material->SetPass(0));
    harness.Device().SetCullMode(0);
    harness.DrawQuad(HarnessQuad());
    EXPECT_TRUE(harness.PixelNear(32, 32, {128, 128, 128, 255}, 3));
}
} // namespace
