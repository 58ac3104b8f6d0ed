// What lights, fog, ambient and the sky do to pixels, read back from a real GL ES 1.1 context.
#include "Runtime/Camera/Skybox.h"
#include "Runtime/GfxDevice/opengles/GLESVBO.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Tests/Camera/LightTestScene.h"
#include "Tests/Support/GLTestHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
// The frame is cleared to this before each test, so in the lit cases it also means that no light
// reached the quad.
constexpr RGBA8 kBlack = {0, 0, 0, 255};
constexpr float kPi = 3.1415927f;

// Lets a unique_ptr release engine objects through DeleteObject instead of plain delete. Materials
// held this way are locals of a test body, so they go before the fixture's scene and GL context
// do.
struct Deleter
{
    void operator()(Object* object) const { DeleteObject(object); }
};
using OwnedMaterial = std::unique_ptr<Zelvo::Material, Deleter>;

OwnedMaterial MakeMaterial(const std::string& text)
{
    return OwnedMaterial(Zelvo::Material::CreateMaterialFromShaderText(text, 0));
}

// A full-view quad at depth z facing +z, with normals, drawn with the current pass.
void DrawLitQuad(float z)
{
    VertexChannelBindings bindings;
    bindings.Bind(kChannelVertex, kTargetPosition);
    bindings.Bind(kChannelNormal, kTargetNormal);
    DynamicVBO& vbo = gGfxDevice->GetDynamicVBO();
    // The chunk is interleaved: three position floats, then three normal floats, 24 bytes a vertex
    // and 96 for the quad. The rows of data must keep that layout because they are copied in
    // whole. A failed assertion leaves only this helper; the calling test still goes on to its
    // pixel check.
    void* vertices = nullptr;
    ASSERT_TRUE(vbo.GetChunk((1 << kChannelVertex) | (1 << kChannelNormal), 4, 0, DynamicVBO::kQuads,
                             &vertices, nullptr));
    const float data[4][6] = {
        {-1, -1, z, 0, 0, 1}, {1, -1, z, 0, 0, 1}, {1, 1, z, 0, 0, 1}, {-1, 1, z, 0, 0, 1}};
    std::memcpy(vertices, data, sizeof(data));
    // The counts are those really written, four vertices and no indices, and the chunk is released
    // before it is drawn.
    vbo.ReleaseChunk(4, 0);
    vbo.DrawChunk(bindings);
}

class LightPixels : public testing::Test
{
protected:
    // A failed assertion here makes gtest skip the test body, so nothing draws without a valid
    // context. The sky tests replace the view set here with their camera's own matrices.
    void SetUp() override
    {
        ASSERT_TRUE(harness.IsValid());
        InitializeTintvaultGlobals();
        harness.ResetView();
        harness.Clear(kBlack);
    }
    // Declared before the scene, so the GL context exists when the scene is built and is still
    // there when the scene is destroyed.
    GLTestHarness harness{64, 64};
    LightTestScene scene;
};
} // namespace

// One light over a quad at z = 0 that faces +z, and the colour expected at the middle of the
// frame.
struct LitCase
{
    // Also becomes the last part of the test's name, so it must be unique among the cases and hold
    // only characters gtest accepts there.
    const char* name;
    int type;
    Vector3f position;
    Quaternionf rotation;
    float range;
    // False in PointAbove, so that the light's distance of 100 does not dim it.
    bool attenuate;
    ColorRGBAf ambient;
    RGBA8 expected;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of LitCase.
// Without it a failure would print the struct as raw bytes.
void PrintTo(const LitCase& c, std::ostream* os)
{
    *os << c.name;
}

// LightPixels is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class LitQuad : public LightPixels, public testing::WithParamInterface<LitCase>
{
};

// Follows one light from the scene to a pixel: SelectLights writes a block into the buffer and
// returns its offset, the block sets the device's ambient and lights, and the quad is then drawn
// with the material's pass.
TEST_P(LitQuad, SelectedLightsReachTheDevice)
{
    const LitCase& c = GetParam();
    scene.Settings().SetAmbientLight(c.ambient);
    Light& light = scene.AddLight(c.type, c.position, 1.0f, c.range, c.rotation);
    light.SetColor(ColorRGBAf(1, 0.5f, 0, 1));
    light.SetAttenuate(c.attenuate);
    LitObject object;
    LightBuffer blocks, scratch;
    const size_t offset =
        SelectLights(scene.Settings(), object.node, object.record, 0, false, blocks, scratch);
    const LightBlock& block = blocks.GetBlock(offset);

    // White diffuse and ambient leave the light's own colour in the pixel: (1, 0.5, 0) reads back
    // as (255, 128, 0). Cull Off keeps the quad's winding out of the result.
    OwnedMaterial material = MakeMaterial("Shader \"Test/Lit\" { SubShader { Pass { Cull Off Lighting On "
                                          "Material { Diffuse (1,1,1,1) Ambient (1,1,1,1) } } } }");
    scene.Settings().ApplyObjectAmbient(block, ColorRGBAf(1, 1, 1, 1));
    SetupVertexLights(scene.Settings(), block);
    ASSERT_TRUE(material->SetPass(0));
    DrawLitQuad(0.0f);
    EXPECT_TRUE(harness.PixelNear(32, 32, c.expected, 3));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LitQuad,
    testing::Values(
        // Shining along −z onto the quad's +z face: the full light colour.
        LitCase{"DirectionalFacing",
                Light::kLightDirectional,
                Vector3f::zero,
                AxisAngleToQuaternion(Vector3f(0, 1, 0), kPi),
                10,
                true,
                ColorRGBAf(0, 0, 0, 1),
                {255, 128, 0, 255}},
        LitCase{"DirectionalBehind", Light::kLightDirectional, Vector3f::zero, Quaternionf::identity(), 10,
                true, ColorRGBAf(0, 0, 0, 1), kBlack},
        // Far above, so that the corners (lit per vertex) face it too.
        LitCase{"PointAbove",
                Light::kLightPoint,
                Vector3f(0, 0, 100),
                Quaternionf::identity(),
                200,
                false,
                ColorRGBAf(0, 0, 0, 1),
                {255, 128, 0, 255}},
        // A point light without reach is not selected and sends nothing (no NaN) to the device.
        LitCase{"PointWithoutRange", Light::kLightPoint, Vector3f(0, 0, 0.5f), Quaternionf::identity(), 0,
                true, ColorRGBAf(0, 0, 0, 1), kBlack},
        // No light reaches: the device ambient is half the scene ambient, 0.4 → 0.2.
        LitCase{"AmbientOnly",
                Light::kLightDirectional,
                Vector3f::zero,
                Quaternionf::identity(),
                10,
                true,
                ColorRGBAf(0.4f, 0.4f, 0.4f, 1),
                {51, 51, 51, 255}}),
    [](const testing::TestParamInfo<LitCase>& info) { return std::string(info.param.name); });

TEST_F(LightPixels, UnselectedLightsAreSwitchedOff)
{
    // A first object lit by a light, then a second object whose block is empty: the device light goes off.
    Light& light = scene.AddLight(Light::kLightDirectional, Vector3f::zero, 1.0f, 10,
                                  AxisAngleToQuaternion(Vector3f(0, 1, 0), kPi));
    LitObject object;
    LightBuffer blocks, scratch;
    // Both selections go into the same buffer, and each is found again by its own offset. The
    // light is disabled between them, so only the first block holds it.
    const size_t lit = SelectLights(scene.Settings(), object.node, object.record, 0, false, blocks, scratch);
    light.SetEnabled(false);
    const size_t unlit =
        SelectLights(scene.Settings(), object.node, object.record, 0, false, blocks, scratch);
    SetupVertexLights(scene.Settings(), blocks.GetBlock(lit));
    // Shows that the light really went on; otherwise the zeros below could mean it was never set.
    EXPECT_EQ(harness.Device().GetState().lights[0].enabled, 1);
    SetupVertexLights(scene.Settings(), blocks.GetBlock(unlit));
    // Eight is the number of lights that GL ES 1.1 guarantees.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(harness.Device().GetState().lights[i].enabled, 0) << i;
}

struct FogCase
{
    const char* name;
    bool fog;
    float density;
    // The quad is pure red and the fog pure blue, so red shows the share kept and blue the share
    // fogged: at density 1, 0.779 × 255 = 199 and 0.221 × 255 = 56.
    RGBA8 expected;
};

void PrintTo(const FogCase& c, std::ostream* os)
{
    *os << c.name;
}

class FoggedQuad : public LightPixels, public testing::WithParamInterface<FogCase>
{
};

// The shader has no Fog block, so the render settings decide. The Off case keeps density 1, which
// shows that the switch alone stops the fog.
TEST_P(FoggedQuad, RenderSettingsFogReachesShadersWithoutFogOfTheirOwn)
{
    const FogCase& c = GetParam();
    scene.Settings().SetFogColor(ColorRGBAf(0, 0, 1, 1));
    scene.Settings().SetFogDensity(c.density);
    scene.Settings().SetUseFog(c.fog);
    OwnedMaterial material = MakeMaterial(
        "Shader \"Test/Plain\" { SubShader { Pass { Cull Off Lighting Off Color (1,0,0,1) } } }");
    ASSERT_TRUE(material->SetPass(0));
    DrawLitQuad(-0.5f);
    EXPECT_TRUE(harness.PixelNear(32, 32, c.expected, 3));
}

// The quad is 0.5 from the eye: exponential-squared fog keeps e^(−(0.5 · density)²) of its colour.
INSTANTIATE_TEST_SUITE_P(Cases, FoggedQuad,
                         testing::Values(FogCase{"Off", false, 1.0f, {255, 0, 0, 255}},
                                         // e^(−0.25) = 0.779: (199, 0, 56)
                                         FogCase{"Density1", true, 1.0f, {199, 0, 56, 255}},
                                         // e^(−1) = 0.368: (94, 0, 161)
                                         FogCase{"Density2", true, 2.0f, {94, 0, 161, 255}}),
                         [](const testing::TestParamInfo<FogCase>& info)
                         { return std::string(info.param.name); });

namespace
{
// Indexed by pass number, which is also the face number. The six colours differ, so a wrong face
// cannot pass for the right one.
const RGBA8 kFaceColors[6] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                              {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};

// Builds one pass per face colour. The integer division turns 255 into 1 and anything less into 0,
// so kFaceColors may hold only 0 and 255: cyan becomes (0,1,1,1), but a 128 would become 0.
std::string SixSidedSky()
{
    std::string text =
        "Shader \"Test/Sky\" { SubShader { Cull Off ZWrite Off Lighting Off Fog { Mode Off }\n";
    for (const RGBA8& c : kFaceColors)
        text += "Pass { Color (" + std::to_string(c.r / 255) + "," + std::to_string(c.g / 255) + "," +
                std::to_string(c.b / 255) + ",1) }\n";
    return text + "} }";
}
} // namespace

struct SkyCase
{
    const char* name;
    Vector3f axis;
    float angle;
    // Both the pass expected in view and the index into kFaceColors. A turn of π/2 about y takes
    // the camera's +z to +x, which is face 2, blue.
    int face;
};

void PrintTo(const SkyCase& c, std::ostream* os)
{
    *os << c.name;
}

class SkyFaces : public LightPixels, public testing::WithParamInterface<SkyCase>
{
};

TEST_P(SkyFaces, PassIDrawsFaceI)
{
    const SkyCase& c = GetParam();
    Camera& camera = scene.Scene().AddCamera("Sky camera");
    TransformOf(camera).SetRotation(AxisAngleToQuaternion(c.axis, c.angle));
    // Away from the origin, so a sky that failed to follow the camera would not be centred on it.
    TransformOf(camera).SetPosition(Vector3f(3, -2, 7));
    // A square view is as wide as it is high, so a single face can fill the frame to its corners.
    camera.SetAspect(1.0f);
    harness.Device().SetProjectionMatrix(camera.GetProjectionMatrix().GetPtr());
    harness.Device().SetModelViewMatrix(camera.GetWorldToCameraMatrix().GetPtr());
    OwnedMaterial sky = MakeMaterial(SixSidedSky());
    RenderSkybox(camera, sky.get(), true, nullptr, std::string());
    EXPECT_TRUE(harness.PixelNear(32, 32, kFaceColors[c.face], 2));
    EXPECT_TRUE(harness.PixelNear(2, 61, kFaceColors[c.face], 2)) << "the face covers the corners too";
}

// The camera looks along its local +z.
INSTANTIATE_TEST_SUITE_P(Cases, SkyFaces,
                         testing::Values(SkyCase{"Forward", Vector3f(0, 1, 0), 0, 0},
                                         SkyCase{"Back", Vector3f(0, 1, 0), kPi, 1},
                                         SkyCase{"Right", Vector3f(0, 1, 0), kPi / 2, 2},
                                         SkyCase{"Left", Vector3f(0, 1, 0), -kPi / 2, 3},
                                         SkyCase{"Up", Vector3f(1, 0, 0), -kPi / 2, 4},
                                         SkyCase{"Down", Vector3f(1, 0, 0), kPi / 2, 5}),
                         [](const testing::TestParamInfo<SkyCase>& info)
                         { return std::string(info.param.name); });

TEST_F(LightPixels, SkyDepthAndSinglePassSky)
{
    Camera& camera = scene.Scene().AddCamera("Sky camera");
    camera.SetAspect(1.0f);
    harness.Device().SetProjectionMatrix(camera.GetProjectionMatrix().GetPtr());
    harness.Device().SetModelViewMatrix(camera.GetWorldToCameraMatrix().GetPtr());
    OwnedMaterial sky = MakeMaterial(SixSidedSky());
    // Depth 0 everywhere: a sky that does not lay down depth shows nowhere; one that does covers it all.
    harness.Clear(kBlack, 0.0f);
    // The two draws differ only in the third argument, which decides whether the sky lays down
    // depth.
    RenderSkybox(camera, sky.get(), false, nullptr, std::string());
    EXPECT_TRUE(harness.PixelNear(32, 32, kBlack));
    RenderSkybox(camera, sky.get(), true, nullptr, std::string());
    EXPECT_TRUE(harness.PixelNear(32, 32, kFaceColors[0]));

    // Another pass count: pass 0 over the whole view, whatever the camera looks at.
    OwnedMaterial flat = MakeMaterial("Shader \"Test/Flat sky\" { SubShader { Pass { Cull Off ZWrite Off "
                                      "Lighting Off Color (0,0,1,1) } Pass { Color (1,1,1,1) } } }");
    // The device does not follow the camera by itself, so the new view matrix is loaded by hand
    // before the next draw. The second pass of the flat sky is white and would show if it were
    // drawn.
    TransformOf(camera).SetRotation(AxisAngleToQuaternion(Vector3f(1, 0, 0), 1.0f));
    harness.Device().SetModelViewMatrix(camera.GetWorldToCameraMatrix().GetPtr());
    RenderSkybox(camera, flat.get(), true, nullptr, std::string());
    EXPECT_TRUE(harness.PixelNear(0, 0, {0, 0, 255, 255}));
    EXPECT_TRUE(harness.PixelNear(63, 63, {0, 0, 255, 255}));
    // The device matrices are as they were.
    float modelView[16];
    harness.Device().GetModelViewMatrix(modelView);
    // After the tilt of 1 radian this element is about 0.54 in size, so an identity matrix left
    // behind by the sky, with 1 here, would be noticed.
    EXPECT_EQ(modelView[5], camera.GetWorldToCameraMatrix()[5]);
}

// Goes through RenderCameras instead of calling RenderSkybox directly, so the camera's clear flags
// and the choice of sky material are tested too.
TEST_F(LightPixels, CameraClearsWithTheRenderSettingsSky)
{
    InstallSkyboxRenderHooks();
    scene.Scene().Manager().SetWindowRect(Rectf(0, 0, 64, 64));
    OwnedMaterial sky = MakeMaterial(SixSidedSky());
    scene.Settings().SetSkyboxMaterial(sky->GetInstanceID());
    Camera& camera = scene.Scene().AddCamera("Main");
    camera.SetClearFlags(kSkybox);
    // Turned to face 2, so that the pixel also shows that the sky drawn by the clear follows the
    // camera's rotation.
    TransformOf(camera).SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), kPi / 2));
    scene.Scene().Manager().RenderCameras();
    EXPECT_TRUE(harness.PixelNear(32, 32, kFaceColors[2]));
    // The camera's own Skybox component wins while it is enabled and has a material.
    auto* own = static_cast<Skybox*>(Object::Produce(ClassID(Skybox)));
    camera.GetGameObject().AddComponentInternal(own);
    OwnedMaterial flat = MakeMaterial("Shader \"Test/Flat sky\" { SubShader { Pass { Cull Off ZWrite Off "
                                      "Lighting Off Color (1,1,1,1) } } }");
    own->SetMaterial(flat->GetInstanceID());
    // From here on only the choice of material is checked, and no further frame is drawn.
    // Disabling the component brings back the render settings' sky.
    EXPECT_EQ(camera.GetSkyboxMaterial(), flat.get());
    own->SetEnabled(false);
    EXPECT_EQ(camera.GetSkyboxMaterial(), sky.get());
}
