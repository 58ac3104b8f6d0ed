// Sprite-sheet frames, quad corners per mode, the back-to-front sort and bounds of the particle renderer,
// and frames drawn on a real GL context: one particle per mode covers its box, tiles show their frames.

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Particles/ParticleRenderer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Tests/Particles/ParticleTestScene.h"
#include "Tests/Support/GLTestHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// Builds vertices on the CPU from hand-placed particles, with no device involved. Each test sets
// the emitter state and the view that BuildQuads reads, then looks at the corners that come back.
class RendererBuild : public testing::Test
{
protected:
    void SetUp() override
    {
        Zelvo::GameObject& go = scene.Make("p", {"EllipsoidParticleEmitter", "ParticleRenderer"});
        emitter = &Get<EllipsoidParticleEmitter>(go);
        renderer = &Get<ParticleRenderer>(go);
        // With emission off, the arrays hold just what a test puts there.
        emitter->SetEmit(false);
        view.limitScale = 1000.0f; // no size limit
        view.orthographic = true;
    }
    // Writes both parallel arrays directly, past the emitter, so energy is in ticks here and not
    // in seconds. The bounds and maxEnergy of the state are not touched; a test that depends on
    // them sets them itself.
    void Add(const Vector3f& position, float size, int energy, const Vector3f& velocity = Vector3f::zero)
    {
        emitter->GetPositions().push_back(position);
        emitter->GetParticleArray().push_back(Particle{velocity, size, energy, ColorRGBA32(1, 2, 3, 4)});
    }
    std::vector<ParticleVertex> Build()
    {
        // The buffer must have room for four vertices per particle before the call, since
        // BuildQuads writes through a bare pointer. Its result is the number of vertices written,
        // so a mode that draws nothing leaves an empty vector.
        std::vector<ParticleVertex> out(4 * emitter->GetParticleArray().size());
        out.resize(static_cast<size_t>(renderer->BuildQuads(
            view, emitter->GetPositions(), emitter->GetParticleArray(), emitter->GetState(), out.data())));
        return out;
    }

    ParticleTestScene scene;
    EllipsoidParticleEmitter* emitter = nullptr;
    ParticleRenderer* renderer = nullptr;
    ParticleView view;
};

TEST_F(RendererBuild, TilesRunLeftToRightFromTheTop)
{
    renderer->m_UVAnimation = UVAnimation{2, 2, 1.0f};
    renderer->RebuildUVTiles();
    // Texture v runs upwards, so the top row of the sheet is the one with y 0.5 and frame 0 is its
    // left tile.
    ASSERT_EQ(renderer->GetUVTileCount(), 4);
    const Rectf expected[4] = {
        {0, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0.5f, 0.5f}, {0.5f, 0, 0.5f, 0.5f}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(renderer->GetUVTiles()[i].x, expected[i].x) << i;
        EXPECT_EQ(renderer->GetUVTiles()[i].y, expected[i].y) << i;
    }
    // Tile counts below 1 are raised to 1 in the settings themselves. A single frame covers the
    // whole texture and needs no table.
    renderer->m_UVAnimation = UVAnimation{0, -3, 1.0f};
    renderer->RebuildUVTiles();
    EXPECT_EQ(renderer->GetUVTileCount(), 0) << "one frame: no table";
    EXPECT_EQ(renderer->m_UVAnimation.xTile, 1);

    LogCapture log;
    // 2^20 x 2^20 is 2^40, which is 0 in 32 bits. The size has to be checked before it is
    // multiplied in an int, or the table would pass as empty without a message.
    renderer->m_UVAnimation = UVAnimation{1 << 20, 1 << 20, 1.0f};
    renderer->RebuildUVTiles();
    EXPECT_EQ(renderer->GetUVTileCount(), 0);
    EXPECT_TRUE(log.Contains("too large"));
}

TEST_F(RendererBuild, FramesAdvanceAsEnergyRunsDown)
{
    renderer->m_UVAnimation = UVAnimation{2, 2, 1.0f};
    renderer->RebuildUVTiles();
    // One second is 1024 ticks, and the divisor is 1026 so that a newborn particle stays inside
    // the table: 4/1026 x 1024 = 3.99 gives 3 and frame 0, whereas 4/1024 x 1024 = 4 would give
    // frame -1.
    emitter->GetState().maxEnergy = 1.0f;
    // Frame (4 - int(4/1026 x energy) - 1) mod 4: 1024 ticks -> 0, 512 -> 2, 1 -> 3.
    Add(Vector3f::zero, 1, 1024);
    Add(Vector3f::zero, 1, 512);
    Add(Vector3f::zero, 1, 1);
    const std::vector<ParticleVertex> v = Build();
    ASSERT_EQ(v.size(), 12u);
    const Rectf* tiles = renderer->GetUVTiles();
    // Vertex 3 of a quad is its lower left corner, so it carries the tile's own x and y without
    // the width or height added.
    EXPECT_EQ(v[3].u, tiles[0].x);
    EXPECT_EQ(v[3].v, tiles[0].y);
    EXPECT_EQ(v[4 + 3].u, tiles[2].x);
    EXPECT_EQ(v[4 + 3].v, tiles[2].y);
    EXPECT_EQ(v[8 + 3].u, tiles[3].x);
    EXPECT_EQ(v[0].color, ColorRGBA32(1, 2, 3, 4));
    EXPECT_EQ(v[0].normal, Vector3f(0, 0, 1));

    // No rate without energy or cycles: still a frame of the table, never a division fault.
    for (auto [maxEnergy, cycles] :
         {std::pair{0.0f, 1.0f}, {1.0f, 0.0f}, {-1.0f, 1.0f}, {std::nanf(""), 1.0f}})
    {
        // The three particles are still there with 1024, 512 and 1 ticks. A zero, negative or NaN
        // lifetime gives no usable rate, so the frame index must be kept in the table by other
        // means. Every edge of a 2 x 2 sheet lies at 0, 0.5 or 1, and a read outside the table
        // would most likely show another number.
        emitter->GetState().maxEnergy = maxEnergy;
        renderer->m_UVAnimation.cycles = cycles;
        for (const ParticleVertex& vertex : Build())
            EXPECT_TRUE(vertex.u == 0.0f || vertex.u == 0.5f || vertex.u == 1.0f)
                << maxEnergy << " " << cycles;
    }
}

TEST_F(RendererBuild, ColoursFollowTheDevicesRedBlueOrder)
{
    Add(Vector3f::zero, 1, 100);
    EXPECT_EQ(Build()[0].color, ColorRGBA32(1, 2, 3, 4));
    // The capabilities are global, so the old value goes back before the checks and later tests
    // see the device unchanged.
    const uint8_t saved = gDeviceCapabilities.swapVertexColorRedBlue;
    gDeviceCapabilities.swapVertexColorRedBlue = 1;
    // Only the vertices are swapped, red 1 with blue 3; green and alpha keep their places.
    const std::vector<ParticleVertex> swapped = Build();
    gDeviceCapabilities.swapVertexColorRedBlue = saved;
    for (const ParticleVertex& vertex : swapped)
        EXPECT_EQ(vertex.color, ColorRGBA32(3, 2, 1, 4));
}

TEST_F(RendererBuild, CornersPerMode)
{
    emitter->GetState().maxEnergy = 1.0f;
    // Half of size 2 is 1, so a billboard around (1, 2) runs from (0, 3) at the upper left to (2,
    // 1) at the lower right. Stretched quads instead start at the particle and reach 2 x 2 = 4
    // along the velocity, x 1 to 5, or against it, x 1 to -3.
    Add(Vector3f(1, 2, -5), 2.0f, 512, Vector3f(1, 0, 0));
    struct Case
    {
        const char* name;
        int mode;
        Vector3f q0, q2;
    };
    // Identity view; size 2; velocity (1, 0, 0) with length scale 2 stretches by 2 x 1 / |v| = 2... times
    // size.
    const Case cases[] = {
        {"Billboard", 0, {0, 3, -5}, {2, 1, -5}},         {"Sorted", 2, {0, 3, -5}, {2, 1, -5}},
        {"StretchForwards", 1, {1, 3, -5}, {5, 1, -5}},   // tail at x + 2 x 2
        {"StretchBackwards", 3, {1, 1, -5}, {-3, 3, -5}}, // tail at x - 4, turned about the view ray
        {"Horizontal", 4, {0, 2, -4}, {2, 2, -6}},        // in the X-Z plane: up is +z
        {"Vertical", 5, {0, 3, -5}, {2, 1, -5}},
    };
    for (const Case& c : cases)
    {
        renderer->m_StretchParticles = c.mode;
        renderer->m_LengthScale = 2.0f;
        // The flat modes take their axes from the view, so the test has to supply them. The
        // horizontal case leaves up at +z, which is why the vertical one sets it back to +y.
        if (c.mode == 5)
        {
            view.up = Vector3f(0, 1, 0);
            view.right = Vector3f(1, 0, 0);
        }
        else if (c.mode == 4)
        {
            view.right = Vector3f(1, 0, 0);
            view.up = Vector3f(0, 0, 1);
        }
        const std::vector<ParticleVertex> v = Build();
        ASSERT_EQ(v.size(), 4u) << c.name;
        for (int axis = 0; axis < 3; ++axis)
        {
            // The axes are read as three floats in a row from x, which needs position to keep x, y
            // and z next to each other.
            EXPECT_NEAR((&v[0].position.x)[axis], (&c.q0.x)[axis], 1e-4f) << c.name << " Q0 axis " << axis;
            EXPECT_NEAR((&v[2].position.x)[axis], (&c.q2.x)[axis], 1e-4f) << c.name << " Q2 axis " << axis;
        }
    }
    renderer->m_StretchParticles = 9;
    EXPECT_TRUE(Build().empty()) << "an unknown mode draws nothing";
}

TEST_F(RendererBuild, SizeLimitAndCurves)
{
    emitter->GetState().maxEnergy = 1.0f;
    Add(Vector3f(0, 0, -10), 100.0f, 1024);
    view.orthographic = false;
    // The limit grows with distance in perspective, so the particle of size 100 is cut to 1 here,
    // while the default view of the fixture would leave it alone.
    view.limitScale = 0.1f; // perspective: at most 0.1 x 10 = 1 at distance 10
    std::vector<ParticleVertex> v = Build();
    EXPECT_NEAR(v[1].position.x - v[0].position.x, 1.0f, 1e-5f);

    // Two width keys: the curve path; at birth (t 0) the width factor is 0.5, the height follows it.
    view.limitScale = 1000.0f;
    // Both keys hold 0.5, so the width is 100 x 0.5 = 50 at whatever age is sampled. No height
    // keys are added, and the height takes the width's factor instead of staying at 100.
    renderer->GetWidthCurve().AddKey(KeyframeTpl<float>(0.0f, 0.5f));
    renderer->GetWidthCurve().AddKey(KeyframeTpl<float>(1.0f, 0.5f));
    v = Build();
    EXPECT_NEAR(v[1].position.x - v[0].position.x, 50.0f, 1e-3f);
    EXPECT_NEAR(v[0].position.y - v[3].position.y, 50.0f, 1e-3f);
}

TEST_F(RendererBuild, SortPutsFarParticlesFirstAndKeepsPairsTogether)
{
    // Size equals the distance from the camera, which looks along -z, so the pair can be checked
    // after sorting: a position that moved without its particle no longer matches.
    Add(Vector3f(0, 0, -1), 1, 1);
    Add(Vector3f(0, 0, -9), 9, 9);
    Add(Vector3f(0, 0, -5), 5, 5);
    renderer->SortBackToFront(view.view, emitter->GetPositions(), emitter->GetParticleArray());
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(-emitter->GetPositions()[i].z, emitter->GetParticleArray()[i].size);
    EXPECT_EQ(emitter->GetPositions()[0].z, -9);
    EXPECT_EQ(emitter->GetPositions()[2].z, -1);

    // Against a stable sort: a sorted array with births, moved-in particles and equal depths, a reversed
    // one, and one with a single far particle at the front. The size tells the particles apart.
    ParticleRandom random;
    for (int layout = 0; layout < 3; ++layout)
    {
        emitter->GetPositions().clear();
        emitter->GetParticleArray().clear();
        for (int i = 0; i < 500; ++i)
        {
            float z = layout == 1 ? static_cast<float>(i) : -static_cast<float>(500 - i) * 0.1f;
            if (layout == 0 && i % 37 == 0)
                z = -random.Random01() * 50.0f;
            // Rounding down to whole numbers makes many of these particles share a depth. Without
            // such ties the order of equal depths would go unchecked.
            if (layout == 0 && i % 11 == 0)
                z = -std::floor(random.Random01() * 5.0f);
            if (layout == 2 && i == 0)
                z = -1000.0f;
            Add(Vector3f(0, 0, layout == 2 && i == 0 ? z : -z), static_cast<float>(i), 1);
        }
        std::vector<std::pair<float, float>> expected;
        // The expected order is taken before the call, since SortBackToFront rearranges both
        // arrays in place.
        for (size_t i = 0; i < 500; ++i)
            expected.push_back({emitter->GetPositions()[i].z, emitter->GetParticleArray()[i].size});
        // The comparison sees depth alone, so equal depths keep the order in which they were
        // added, and the rising sizes record that order. Far particles have the smallest z and
        // come first.
        std::stable_sort(expected.begin(), expected.end(),
                         [](auto& a, auto& b) { return a.first < b.first; });
        renderer->SortBackToFront(view.view, emitter->GetPositions(), emitter->GetParticleArray());
        for (size_t i = 0; i < 500; ++i)
        {
            ASSERT_EQ(emitter->GetPositions()[i].z, expected[i].first) << "layout " << layout << " at " << i;
            ASSERT_EQ(emitter->GetParticleArray()[i].size, expected[i].second)
                << "layout " << layout << " at " << i;
        }
    }
}

TEST_F(RendererBuild, BoundsWidenByTheLargestSize)
{
    emitter->GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(10, 0, 0));
    emitter->EmitOne(Vector3f(10, 1, 0), Vector3f::zero, 1, 1, ColorRGBA32());
    // The box is a single point here, so its whole extent comes from the particle size: a largest
    // size of 2 reaches 1 to each side of the centre.
    emitter->GetState().bounds.Encapsulate(Vector3f(10, 1, 0));
    emitter->GetState().maxParticleSize = 2.0f;
    const AABB world = renderer->GetWorldAABB();
    EXPECT_EQ(world.GetCenter(), Vector3f(10, 1, 0));
    EXPECT_EQ(world.GetExtent(), Vector3f(1, 1, 1));
    // The local box is relative to the transform at x 10, so the world centre of 10 becomes 0.
    const AABB local = renderer->GetLocalAABB();
    EXPECT_NEAR(local.GetCenter().x, 0.0f, 1e-5f);
}

// Frames on GL ------------------------------------------------------------------------------------------

const char* kParticleShader =
    "Shader \"Test/Particle\" {\n"
    " Properties { _MainTex (\"Texture\", 2D) = \"white\" {} }\n"
    " SubShader { Tags { \"Queue\" = \"Transparent\" } Lighting Off Cull Off ZWrite Off\n"
    "  BindChannels { Bind \"vertex\", vertex Bind \"color\", color Bind \"TexCoord\", texcoord }\n"
    "  Pass { SetTexture [_MainTex] { combine primary * texture } } } }";

// The colour the camera clears to; a pixel of it means that no quad reached that place.
const RGBA8 kBlack{0, 0, 0, 255};

// Draws whole frames through the camera and reads pixels back, so it also covers the material, the
// texture and the render loop that RendererBuild leaves out.
class ParticleFrames : public testing::Test
{
protected:
    void SetUp() override
    {
        // Without a context nothing below can work, and the assertion ends SetUp here with the
        // pointers still null.
        ASSERT_TRUE(harness.IsValid());
        InstallSceneRenderHooks();
        InitializeTintvaultGlobals();
        m_Manager = static_cast<RenderManager*>(Object::Produce(ClassID(RenderManager)));
        // The managers are put into the global table before any object is made, because cameras
        // and renderers are found through it when a frame is drawn.
        GetManagerTable().m_Managers[kRenderManagerSlot] = m_Manager;
        m_Scene = static_cast<Zelvo::Scene*>(Object::Produce(ClassID(Scene)));
        GetManagerTable().m_Managers[kSceneSlot] = m_Scene;
        m_Manager->SetWindowRect(Rectf(0, 0, 64, 64));

        // Frames of the sprite sheet: red, green (top row), blue, white (bottom row); rows bottom-up.
        m_Texture = static_cast<Texture2D*>(Object::Produce(ClassID(Texture2D)));
        m_Texture->InitTexture(2, 2, kTexFormatARGB32, 0, 1);
        // The arguments after the first are x and y, and y 1 is the top row. The four colours
        // therefore follow the tile numbering: 0 red, 1 green, 2 blue, 3 white.
        m_Texture->SetPixel(0, 0, 1, ColorRGBAf(1, 0, 0, 1));
        m_Texture->SetPixel(0, 1, 1, ColorRGBAf(0, 1, 0, 1));
        m_Texture->SetPixel(0, 0, 0, ColorRGBAf(0, 0, 1, 1));
        m_Texture->SetPixel(0, 1, 0, ColorRGBAf(1, 1, 1, 1));
        m_Texture->Apply();
        m_Material = Zelvo::Material::CreateMaterialFromShaderText(kParticleShader, 0);
        m_Material->SetTexture(FastPropertyName("_MainTex").index, m_Texture->GetInstanceID());

        Zelvo::GameObject& cameraObject = scene.Make("camera", {});
        m_Camera = static_cast<Camera*>(Object::Produce(ClassID(Camera)));
        m_Camera->Reset();
        cameraObject.AddComponentInternal(m_Camera);
        m_Camera->SetClearFlags(kSolidColor);
        m_Camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));

        Zelvo::GameObject& go = scene.Make("particles", {"EllipsoidParticleEmitter", "ParticleRenderer"});
        emitter = &Get<EllipsoidParticleEmitter>(go);
        renderer = &Get<ParticleRenderer>(go);
        emitter->SetEmit(false);
        renderer->SetMaterial(0, PPtr<Zelvo::Material>(m_Material));
        // High enough that the quads drawn here, up to size 2, are not cut by the size limit and
        // keep the edges that the pixel checks expect.
        renderer->m_MaxParticleSize = 10.0f;
    }
    void TearDown() override
    {
        // The shader is reached only through the material, so the pointer is fetched before the
        // material goes. The material can be null because gtest runs TearDown even when SetUp
        // stopped at its first check.
        Shader* shader = m_Material != nullptr ? m_Material->GetShader() : nullptr;
        DeleteObject(m_Material);
        DeleteObject(shader);
        DeleteObject(m_Texture);
        // The slot is emptied before the scene is deleted, so the table never holds a dangling
        // pointer.
        GetManagerTable().m_Managers[kSceneSlot] = nullptr;
        DeleteObject(m_Scene);
    }
    void RenderFrame()
    {
        // The order matters: the emitter settles its particles, the renderers then pick up the new
        // state, and the cameras draw it last.
        emitter->UpdateParticleSystem();
        UpdateAllRenderers();
        m_Manager->RenderCameras();
    }
    /// The pixel of a world point in the plane 5 ahead of the camera: the 60 degree view is 2 tan 30 x 5
    /// wide.
    static int Pixel(float world)
    {
        // The centre is pixel 32 and half the view is 5 x tan 30 = 2.89 units for 32 pixels, so
        // world 1 is 32 + 11.1, pixel 43. The window is square, so the same sum serves for
        // heights.
        return static_cast<int>(std::lround(32.0f + world / (5.0f * std::tan(3.14159265f / 6)) * 32.0f));
    }

    // Declared first so that it is built first and destroyed last: the GL context outlives the
    // scene and whatever the scene's objects release.
    GLTestHarness harness{64, 64};
    ParticleTestScene scene;
    RenderManager* m_Manager = nullptr;
    Zelvo::Scene* m_Scene = nullptr;
    Texture2D* m_Texture = nullptr;
    Zelvo::Material* m_Material = nullptr;
    Camera* m_Camera = nullptr;
    EllipsoidParticleEmitter* emitter = nullptr;
    ParticleRenderer* renderer = nullptr;
};

TEST_F(ParticleFrames, OneParticlePerModeCoversItsBox)
{
    struct Case
    {
        const char* name;
        int mode;
        Vector3f velocity;
        float xMin, xMax; // the covered world x at y 0, in the plane z 5
    };
    const Case cases[] = {
        {"Billboard", 0, Vector3f::zero, -0.5f, 0.5f},
        {"Sorted", 2, Vector3f::zero, -0.5f, 0.5f},
        {"Stretch", 1, Vector3f(1, 0, 0), 0, 2},            // the tail 2 x size ahead
        {"StretchAroundView", 3, Vector3f(1, 0, 0), -2, 0}, // and behind
        {"Vertical", 5, Vector3f::zero, -0.5f, 0.5f},
    };
    renderer->m_UVAnimation = UVAnimation{1, 1, 1};
    renderer->RebuildUVTiles();
    // An all-white sheet used as a single tile leaves the particle's own white, so a pixel tells
    // only whether the quad covers it.
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y)
            m_Texture->SetPixel(0, x, y, ColorRGBAf(1, 1, 1, 1));
    m_Texture->Apply();
    const RGBA8 white{255, 255, 255, 255};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        renderer->m_StretchParticles = c.mode;
        emitter->ClearParticles();
        emitter->EmitOne(Vector3f(0, 0, 5), c.velocity, 1.0f, 10.0f, ColorRGBA32(255, 255, 255, 255));
        RenderFrame();
        const int middle = Pixel((c.xMin + c.xMax) / 2);
        // Each edge is probed two pixels inside and two outside, which leaves room for rounding.
        // For the billboard the edges are pixels 26 and 38, so 28 and 36 are white, 24 and 40
        // black.
        EXPECT_TRUE(harness.PixelNear(Pixel(c.xMin) + 2, 32, white));
        EXPECT_TRUE(harness.PixelNear(Pixel(c.xMax) - 2, 32, white));
        EXPECT_TRUE(harness.PixelNear(Pixel(c.xMin) - 2, 32, kBlack));
        EXPECT_TRUE(harness.PixelNear(Pixel(c.xMax) + 2, 32, kBlack));
        EXPECT_TRUE(harness.PixelNear(middle, Pixel(0.5f) - 2, white)) << "as high as the size";
        EXPECT_TRUE(harness.PixelNear(middle, Pixel(0.5f) + 2, kBlack));
    }

    // Flat in the X-Z plane: seen from above, a square; seen edge-on, nothing.
    renderer->m_StretchParticles = kParticleHorizontalBillboard;
    emitter->ClearParticles();
    emitter->EmitOne(Vector3f(0, 0, 5), Vector3f::zero, 2.0f, 10.0f, ColorRGBA32(255, 255, 255, 255));
    RenderFrame();
    // Pixel 36 lies four above the middle, where a quad of size 2 facing the camera would reach up
    // to 43. The middle row itself is avoided, since the plane seen edge-on falls there.
    EXPECT_TRUE(harness.PixelNear(32, 36, kBlack));
    Transform& cameraTransform = *m_Camera->GetGameObject().QueryComponent<Transform>();
    // Five units above the particle keeps the distance that Pixel assumes, so the square from -1
    // to 1 covers pixels 21 to 43.
    cameraTransform.SetPosition(Vector3f(0, 5, 5));
    cameraTransform.SetRotation(Quaternionf(std::sqrt(0.5f), 0, 0, std::sqrt(0.5f))); // looking down
    RenderFrame();
    EXPECT_TRUE(harness.PixelNear(Pixel(-1) + 2, Pixel(-1) + 2, white));
    EXPECT_TRUE(harness.PixelNear(Pixel(1) - 2, Pixel(1) - 2, white));
    EXPECT_TRUE(harness.PixelNear(Pixel(1) + 2, 32, kBlack));
}

TEST_F(ParticleFrames, TilesShowTheirFrames)
{
    renderer->m_UVAnimation = UVAnimation{2, 2, 1};
    renderer->RebuildUVTiles();
    emitter->m_MaxEnergy = 1.0f;
    // Four particles side by side, from full life (frame 0) to near death (frame 3).
    const float energies[4] = {1.0f, 0.74f, 0.49f, 0.2f};
    // Steps of 1.5 with a size of 1.4 keep the quads from overlapping, so each pixel read belongs
    // to one particle.
    const float x[4] = {-2.25f, -0.75f, 0.75f, 2.25f};
    for (int i = 0; i < 4; ++i)
        emitter->EmitOne(Vector3f(x[i], 0, 5), Vector3f::zero, 1.4f, energies[i] - 1.0f / 1024,
                         ColorRGBA32(255, 255, 255, 255));
    RenderFrame();
    const RGBA8 expected[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(harness.PixelNear(Pixel(x[i]), 32, expected[i], 24)) << "frame " << i;
}
} // namespace
