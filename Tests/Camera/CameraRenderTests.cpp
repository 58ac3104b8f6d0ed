// Frames that cameras render on a real GL ES context: clear flags, viewport rectangles, depth order, and
// the order of the render events and layers.
#include "Runtime/Camera/RenderLayers/RenderLayer.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Preferences/PreferenceStore.h"
#include "Tests/Camera/CameraTestScene.h"
#include "Tests/Support/GLTestHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
constexpr RGBA8 kGreen = {0, 255, 0, 255};
constexpr RGBA8 kRed = {255, 0, 0, 255};
constexpr RGBA8 kBlue = {0, 0, 255, 255};
constexpr RGBA8 kWhite = {255, 255, 255, 255};
// The float form of kRed: the camera is given this colour and the pixels read back are compared
// with kRed.
constexpr ColorRGBAf kRedBackground(1, 0, 0, 1);

// Draws a white quad over the left half of the viewport, half way into the depth range, tested against
// the depth buffer: it shows whether the camera's clear reset the depth.
struct DepthProbe : Renderable
{
    // Keeps a reference, so the harness must outlive the probe.
    explicit DepthProbe(GLTestHarness& harness) : harness(harness) {}
    // With identity matrices the quad's coordinates are already clip coordinates, whatever the
    // camera has set: ending at x = 0 covers the left half, and z = 0 maps to depth 0.5.
    void RenderObject(int, Shader*, const std::string&) override
    {
        GfxDeviceGLES& device = harness.Device();
        const Matrix4x4f identity;
        device.SetProjectionMatrix(identity.GetPtr());
        device.LoadIdentity();
        // The less test decides the outcome: 0.5 < 1 passes once the depth is cleared to the far
        // end, while 0.5 < 0 fails on the depth that SetUp leaves behind.
        device.SetDepthState(1, 2); // write, less
        HarnessQuad quad;
        quad.x1 = 0.0f;
        quad.z = 0.0f;
        harness.DrawQuad(quad);
    }
    // Required by the interface; the probe has nothing to prepare before culling.
    void PreCullObject() override {}
    GLTestHarness& harness;
};

class CameraFrames : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test draws
        // without a context.
        ASSERT_TRUE(harness.IsValid());
        // Matches the surface size, so a normalized 0.5 is 32 pixels.
        scene.Manager().SetWindowRect(Rectf(0, 0, 64, 64));
        // Green everywhere, and a depth buffer nothing can pass until it is cleared.
        harness.Clear(kGreen, 0.0f);
    }
    // Declared before the scene and therefore destroyed after it: the GL context is still there
    // while the cameras and the manager go.
    GLTestHarness harness{64, 64};
    CameraTestScene scene;
};

struct ClearCase
{
    const char* name;
    int clearFlags;
    RGBA8 left;  // where the probe quad lies
    RGBA8 right; // background only
};

// Takes the parameter through WithParamInterface because CameraFrames already derives from
// testing::Test; TestWithParam would bring in a second copy of that base.
class ClearFlagFrames : public CameraFrames, public testing::WithParamInterface<ClearCase>
{
};
} // namespace

// Two pixels separate the two clears. The right one shows whether the colour was cleared (red) or
// kept (green). The left one turns white only if the depth was reset so the probe could pass.
// DepthOnly thus gives white beside green, and with no clear at all both stay green.
TEST_P(ClearFlagFrames, ClearTheirBuffers)
{
    Camera& camera = scene.AddCamera("camera");
    camera.SetClearFlags(GetParam().clearFlags);
    camera.SetBackgroundColor(kRedBackground);
    DepthProbe probe(harness);
    scene.Manager().AddRenderable(2000, &probe);
    scene.Manager().RenderCameras();
    EXPECT_TRUE(harness.PixelNear(16, 32, GetParam().left));
    EXPECT_TRUE(harness.PixelNear(48, 32, GetParam().right));
}

// With no sky box material anywhere, the sky box flag clears like the solid colour.
INSTANTIATE_TEST_SUITE_P(Cases, ClearFlagFrames,
                         testing::Values(ClearCase{"Skybox", kSkybox, kWhite, kRed},
                                         ClearCase{"SolidColor", kSolidColor, kWhite, kRed},
                                         ClearCase{"DepthOnly", kDepthOnly, kWhite, kGreen},
                                         ClearCase{"Nothing", kDontClear, kGreen, kGreen}),
                         [](const testing::TestParamInfo<ClearCase>& info) { return info.param.name; });

// A GL clear is bounded by the scissor box and not by the viewport, so the rectangle must limit
// the clear as well as the drawing. 0.5 of 64 is 32: column 31 is the last red one and column 32
// the first green one.
TEST_F(CameraFrames, ViewportRectLimitsTheClear)
{
    Camera& camera = scene.AddCamera("camera");
    camera.SetClearFlags(kSolidColor);
    camera.SetBackgroundColor(kRedBackground);
    camera.SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));
    scene.Manager().RenderCameras();
    EXPECT_TRUE(harness.PixelNear(1, 1, kRed));
    EXPECT_TRUE(harness.PixelNear(31, 62, kRed));
    EXPECT_TRUE(harness.PixelNear(32, 1, kGreen));
    EXPECT_TRUE(harness.PixelNear(62, 62, kGreen));
}

struct OrientationCase
{
    // Used as the suffix of the test's name.
    const char* name;
    int orientation;
    // Which quarters of the surface the camera's rectangle (0, 0, 0.5, 1) clears, in GL's pixel coordinates:
    // bottom left, bottom right, top left, top right.
    bool cleared[4];
};

// Adds the screen manager to the frame tests. Its preferences go to a folder of the test's own, so
// that runs don't share stored settings.
class OrientedViewportFrames : public CameraFrames, public testing::WithParamInterface<OrientationCase>
{
protected:
    void SetUp() override
    {
        CameraFrames::SetUp();
        m_Preferences = testing::TempDir() + "OrientedViewportFrames";
        SetPreferenceFolder(m_Preferences);
        ResetScreenManager();
        // A square screen keeps the window rectangle the same in every orientation, so only the
        // camera's rectangle can move.
        SetNativeScreenSize(64, 64);
    }
    // Undoes SetUp: the folder is removed last, after the preferences have been pointed away from
    // it.
    void TearDown() override
    {
        ResetScreenManager();
        SetPreferenceFolder("");
        std::filesystem::remove_all(m_Preferences);
    }
    std::string m_Preferences;
};

// The screen manager turns the screen; the render manager hears of it and the camera's rectangle follows the
// device's rotation.
TEST_P(OrientedViewportFrames, RectangleFollowsTheScreen)
{
    SetScreenOrientation(GetParam().orientation);
    // Fatal, because the pixel checks mean nothing if the orientation wasn't taken.
    ASSERT_EQ(GetScreenOrientation(), GetParam().orientation);
    EXPECT_EQ(scene.Manager().GetWindowRect(), Rectf(0, 0, 64, 64));
    Camera& camera = scene.AddCamera("camera");
    camera.SetClearFlags(kSolidColor);
    camera.SetBackgroundColor(kRedBackground);
    camera.SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));
    scene.Manager().RenderCameras();
    // The centres of the four quarters, in the same order as the case's cleared array.
    const int points[4][2] = {{16, 16}, {48, 16}, {16, 48}, {48, 48}};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(harness.PixelNear(points[i][0], points[i][1], GetParam().cleared[i] ? kRed : kGreen))
            << "quarter " << i;
}

// The rectangle is the left half of the upright picture. Upside down it clears the right half of
// the surface, in LandscapeLeft the top half (the last two entries) and in LandscapeRight the
// bottom half.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrientedViewportFrames,
    testing::Values(OrientationCase{"Portrait", kPortrait, {true, false, true, false}},
                    OrientationCase{"PortraitUpsideDown", kPortraitUpsideDown, {false, true, false, true}},
                    OrientationCase{"LandscapeLeft", kLandscapeLeft, {false, false, true, true}},
                    OrientationCase{"LandscapeRight", kLandscapeRight, {true, true, false, false}}),
    [](const testing::TestParamInfo<OrientationCase>& info) { return info.param.name; });

// The camera with depth 0 has to clear the whole surface red first, and the one with depth 1 then
// clears the left half blue. In the order of adding, red would come last and cover the pixel at
// (16, 32).
TEST_F(CameraFrames, CamerasDrawInDepthOrder)
{
    // Added first but deeper: the half-width camera draws over the full one.
    Camera& over = scene.AddCamera("over", 1.0f);
    over.SetClearFlags(kSolidColor);
    over.SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
    over.SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));
    Camera& under = scene.AddCamera("under", 0.0f);
    under.SetClearFlags(kSolidColor);
    under.SetBackgroundColor(kRedBackground);
    scene.Manager().RenderCameras();
    EXPECT_TRUE(harness.PixelNear(16, 32, kBlue));
    EXPECT_TRUE(harness.PixelNear(48, 32, kRed));
}

TEST_F(CameraFrames, SameSceneGivesTheSameFrame)
{
    Camera& camera = scene.AddCamera("camera");
    camera.SetClearFlags(kSolidColor);
    camera.SetNormalizedViewportRect(Rectf(0.25f, 0.25f, 0.5f, 0.5f));
    scene.Manager().RenderCameras();
    const uint64_t first = harness.FrameHash();
    // Puts back the starting picture. The camera covers only pixels 16 to 47 each way, so the hash
    // also takes in the surroundings it leaves alone.
    harness.Clear(kGreen, 0.0f);
    scene.Manager().RenderCameras();
    EXPECT_EQ(harness.FrameHash(), first);
}

namespace
{
// The ID by which Produce finds the class, so it must differ from those of the other registered
// classes.
constexpr int kRecordingLayerClassID = 411;

// A layer that draws nothing and only writes its calls to the shared event log, where they
// interleave with the entries of the script recorders.
class RecordingLayer : public RenderLayer
{
    DECLARE_OBJECT_CLASS_WITH_ID(RecordingLayer, RenderLayer, kRecordingLayerClassID)
public:
    explicit RecordingLayer(int mode) : RenderLayer(mode) {}
    // Prefix of the layer's log entries. Set it after Produce and before the first render.
    std::string label;

protected:
    void LayerPreRender(Shader*, const std::string&) override
    {
        RenderEventLog().push_back(label + ".PreRender");
    }
    void LayerPostRender(Shader*, const std::string&) override
    {
        RenderEventLog().push_back(label + ".PostRender");
    }
};
} // namespace

IMPLEMENT_OBJECT_CLASS(RecordingLayer);

// The pre-render calls run from the last added layer to the first, and the post-render calls the
// other way round, so C encloses A and both enclose the script's own OnPreRender and OnPostRender.
// OnPreCull comes before any layer.
TEST_F(CameraFrames, EventsAndLayersRunInRenderOrder)
{
    Camera& camera = scene.AddCamera("camera");
    scene.AddRecorder(camera, "script");
    RecordingLayer* layers[3];
    for (int i = 0; i < 3; ++i)
    {
        layers[i] = static_cast<RecordingLayer*>(Object::Produce(kRecordingLayerClassID));
        layers[i]->label = std::string(1, static_cast<char>('A' + i));
        camera.GetGameObject().AddComponentInternal(layers[i]);
    }
    // Disabling B removes only its own entry.
    layers[1]->SetEnabled(false);
    scene.Manager().RenderCameras();
    EXPECT_EQ(RenderEventLog(), (std::vector<std::string>{"script.OnPreCull", "C.PreRender", "A.PreRender",
                                                          "script.OnPreRender", "script.OnPostRender",
                                                          "A.PostRender", "C.PostRender"}));
}

// A disabled camera is left out of RenderCameras but can still be rendered by an explicit call,
// which runs its layers.
TEST_F(CameraFrames, ScriptRenderOfADisabledCameraStillRunsItsLayersAndRestoresTheViewport)
{
    Camera& camera = scene.AddCamera("camera");
    auto* layer = static_cast<RecordingLayer*>(Object::Produce(kRecordingLayerClassID));
    layer->label = "layer";
    camera.GetGameObject().AddComponentInternal(layer);
    camera.SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 0.5f));
    camera.SetEnabled(false);
    // A viewport that the camera's own rectangle can't produce, so finding it again afterwards
    // proves it was restored.
    harness.Device().SetViewport(1, 2, 3, 4);

    scene.Manager().RenderCameras();
    EXPECT_TRUE(RenderEventLog().empty());

    camera.RenderFromScript(false, nullptr, std::string());
    EXPECT_EQ(RenderEventLog(), (std::vector<std::string>{"layer.PreRender", "layer.PostRender"}));
    int viewport[4];
    harness.Device().GetViewport(viewport);
    EXPECT_EQ(std::vector<int>(viewport, viewport + 4), (std::vector<int>{1, 2, 3, 4}));

    // With true as the first argument the camera's viewport stays set afterwards: half of 64 each
    // way, 32 x 32 at the origin.
    camera.RenderFromScript(true, nullptr, std::string());
    harness.Device().GetViewport(viewport);
    EXPECT_EQ(std::vector<int>(viewport, viewport + 4), (std::vector<int>{0, 0, 32, 32}));
}

// The matrix is the unit square's projection shifted by half a pixel. The x translation becomes
// -(1 + 2 * 0.5 / 480) = -1.00208 and the y translation -(1 - 2 * 0.5 / 320) = -0.996875; without
// the offset both would be -1.
TEST_F(CameraFrames, FullScreenOrthoMatrixCarriesTheHalfTexelOffset)
{
    GfxDeviceGLES& device = harness.Device();
    device.m_HalfTexelOffset = 1;
    scene.Manager().SetCurrentViewPort(RectInt{0, 0, 480, 320});
    LoadFullScreenOrthoMatrix();
    device.m_HalfTexelOffset = 0;
    // Left 0.5 / 480, bottom -0.5 / 320 on the screen; the unit square beyond them.
    Matrix4x4f expected;
    expected.SetOrtho(0.5f / 480, 0.5f / 480 + 1, -0.5f / 320, -0.5f / 320 + 1, -1, 100);
    float projection[16];
    // Reads the matrix back from GL itself, so the check covers what was loaded and not just what
    // was computed. The offset is only about 0.001, hence the tight tolerance of 1e-6 below.
    gGL.GetFloatv(GL_PROJECTION_MATRIX, projection);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(projection[i], expected[i], 1e-6f) << "element " << i;
}
