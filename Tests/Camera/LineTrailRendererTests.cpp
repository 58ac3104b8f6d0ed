// Line strips and the line and trail renderers: the strip generator's widths, texture coordinates and
// colours; line edits and bounds; trail points recorded, aged and drawn; frames on a real GL context.
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/LineBuilder.h"
#include "Runtime/Camera/LineRenderer.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Camera/TrailRenderer.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Tests/Camera/CameraTestScene.h"
#include "Tests/Support/GLTestHarness.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Checks how points become camera-facing ribbons, from raw strip vertices up to pixels of a 64 x
// 64 GL frame. The LineStrip tests call the generator directly through Strip, without a scene. The
// fixture tests build game objects, set time and position, and let UpdateAllRenderers do the
// recording and ageing that the assertions then look at. LineFrames adds a camera, a material and
// a GL context to the same fixture. The scene, time and delayed-call managers sit in the global
// manager table; the fixture fills it before making renderers and empties it after deleting them.
const ColorRGBA32 kRed(255, 0, 0, 255);
const ColorRGBA32 kBlue(0, 0, 255, 255);

/// Strip vertices of the points seen by a camera at the origin looking down +z (the world is moved 5
/// units in front of it).
std::vector<LineStripVertex> Strip(const std::vector<Vector3f>& points, float startWidth, float endWidth,
                                   const ColorRGBA32* gradient = nullptr, MinMaxAABB* bounds = nullptr)
{
    // Two vertices per point: point i owns elements 2i and 2i + 1, which is how the tests index
    // the result. The buffer is sized here because the generator gets a bare pointer and a point
    // count, not a capacity.
    std::vector<LineStripVertex> out(points.size() * 2);
    MinMaxAABB box;
    LineStripParams params;
    params.vertices = out.data();
    // A local box receives the bounds when the caller does not ask for them, so the generator is
    // handed a real box in both cases.
    params.bounds = bounds != nullptr ? bounds : &box;
    params.gradient = gradient;
    params.startColor = kRed;
    params.endColor = kBlue;
    // A point at z = 0 comes out at z = 5, while the bounds stay in the points' own space; the
    // tests use this to tell the two spaces apart.
    params.worldToCamera.SetTranslate(Vector3f(0, 0, 5));
    params.startWidth = startWidth;
    params.endWidth = endWidth;
    GenerateLineStripVertices(params, points.data(), static_cast<int>(points.size()));
    return out;
}

TEST(LineStrip, SideViewGivesAQuadWithTextureCoordinatesAcrossAndAlong)
{
    MinMaxAABB bounds;
    // Width 1 puts half a unit on either side, so the two vertices of a point lie at y = 0.5 and y
    // = -0.5.
    const auto v = Strip({{0, 0, 0}, {1, 0, 0}}, 1, 1, nullptr, &bounds);
    ASSERT_EQ(v.size(), 4u);
    // The offset is the camera-space cross product of p and the direction, in the view plane: along y.
    EXPECT_NEAR(v[0].position.y, 0.5f, 1e-6f);
    EXPECT_NEAR(v[1].position.y, -0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(v[2].position.x, 1.0f);
    EXPECT_FLOAT_EQ(v[0].position.z, 5.0f) << "camera space";
    // One {u, v} row per vertex: u is 0 at the first point and 1 at the last, v is 1 on the first
    // vertex of a pair and 0 on the second.
    const float uv[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(v[static_cast<size_t>(i)].u, uv[i][0]);
        EXPECT_EQ(v[static_cast<size_t>(i)].v, uv[i][1]);
    }
    // Grown by the untransformed points.
    EXPECT_EQ(bounds.GetMin(), Vector3f(0, 0, 0));
    EXPECT_EQ(bounds.GetMax(), Vector3f(1, 0, 0));
}

TEST(LineStrip, WidthsRunFromStartToEndAndTheLastPointKeepsTheLastDirection)
{
    // Widths 1 to 3 over three points: half-widths 0.5, 1.0 and 1.5.
    const auto v = Strip({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 1, 3);
    const float half[3] = {0.5f, 1.0f, 1.5f};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(v[static_cast<size_t>(2 * i)].position.y, half[i], 1e-5f) << "point " << i;
    // Seen exactly along the line the offset has no length: both vertices collapse onto the point.
    const auto along = Strip({{0, 0, 0}, {0, 0, 1}}, 1, 1);
    // A direction along z is parallel to the camera-space point (0, 0, 5), so the cross product is
    // zero. Comparing with the point itself also rules out a NaN from normalising a vector of no
    // length.
    EXPECT_EQ(along[0].position, along[1].position);
    EXPECT_EQ(along[0].position, Vector3f(0, 0, 5));
}

TEST(LineStrip, ColoursStopJustShortOfTheLastOne)
{
    // Both vertices of a point share its colour. At the far end red is down to 255 / 256, which
    // comes out as 0, and blue reaches 255 * 255 / 256 = 254.004, which comes out as 254.
    const auto v = Strip({{0, 0, 0}, {1, 0, 0}}, 1, 1);
    EXPECT_EQ(v[0].color, kRed);
    EXPECT_EQ(v[1].color, kRed);
    // Red blended toward blue by 255/256.
    EXPECT_EQ(v[2].color, ColorRGBA32(0, 0, 254, 255));
    EXPECT_EQ(v[3].color, v[2].color);

    // Five colours over five points: each point sits a little short of its own key.
    const ColorRGBA32 gradient[5] = {ColorRGBA32(0, 0, 0, 255), ColorRGBA32(64, 0, 0, 255),
                                     ColorRGBA32(128, 0, 0, 255), ColorRGBA32(192, 0, 0, 255),
                                     ColorRGBA32(255, 0, 0, 0)};
    // With as many points as keys, point i lands just below key i: red may fall short by up to 2
    // but must not pass the key. The last point is 255/256 of the way from 192 to 255, which is
    // 254.75, stored as 254.
    const auto g = Strip({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, 1, 1, gradient);
    EXPECT_EQ(g[0].color, gradient[0]);
    for (int i = 1; i < 5; ++i)
    {
        const ColorRGBA32 c = g[static_cast<size_t>(2 * i)].color;
        EXPECT_LE(c.r, gradient[i].r);
        EXPECT_GE(c.r + 2, gradient[i].r) << "point " << i;
    }
    // The tail stops 1/256 short of the last key.
    EXPECT_EQ(g[8].color, ColorRGBA32(254, 0, 0, 0));

    // The capability flag is global, so it is put back before the assertion; left at 1 it would
    // swap the colours of strips made by later tests in the same process.
    gDeviceCapabilities.swapVertexColorRedBlue = 1;
    const auto swapped = Strip({{0, 0, 0}, {1, 0, 0}}, 1, 1);
    gDeviceCapabilities.swapVertexColorRedBlue = 0;
    EXPECT_EQ(swapped[0].color, ColorRGBA32(0, 0, 255, 255));
}

/// Game objects made through the scene, destroyed at the end; the time manager and delayed calls in
/// their slots.
class RendererScene : public testing::Test
{
protected:
    void SetUp() override
    {
        InstallSceneRenderHooks();
        InitializeTintvaultGlobals();
        m_Scene = static_cast<Zelvo::Scene*>(Object::Produce(ClassID(Scene)));
        GetManagerTable().m_Managers[kSceneSlot] = m_Scene;
        m_Time = static_cast<TimeManager*>(Object::Produce(ClassID(TimeManager)));
        GetManagerTable().m_Managers[kTimeManagerSlot] = m_Time;
        m_Calls = static_cast<DelayedCallManager*>(Object::Produce(ClassID(DelayedCallManager)));
        GetManagerTable().m_Managers[kDelayedCallManagerSlot] = m_Calls;
        // The same 64 x 64 as the GL harness in LineFrames, so window pixels and pixels read back
        // from the frame agree.
        engine.Manager().SetWindowRect(Rectf(0, 0, 64, 64));
    }
    void TearDown() override
    {
        // Game objects go first, while the managers are still in their slots. The slots are then
        // cleared before the managers are deleted, so the table does not point to a dead manager.
        for (int id : m_Objects)
            DeleteObject(Object::LookupInstanceID(id));
        GetManagerTable().m_Managers[kSceneSlot] = nullptr;
        GetManagerTable().m_Managers[kTimeManagerSlot] = nullptr;
        GetManagerTable().m_Managers[kDelayedCallManagerSlot] = nullptr;
        DeleteObject(m_Scene);
        DeleteObject(m_Time);
        DeleteObject(m_Calls);
    }

    template <class T>
    T& Add(const char* name, const char* className)
    {
        // className and T must name the same class: the component is created from the string but
        // fetched by T::kClassID, and the static_cast checks nothing.
        Zelvo::GameObject* go = CreateGameObjectWithComponents(name, {"Transform", className});
        // New objects go to the front, so the latest is deleted first. LineFrames relies on this:
        // its material and shader are pushed to the back and outlive the renderers that use them.
        m_Objects.insert(m_Objects.begin(), go->GetInstanceID());
        return *static_cast<T*>(go->FindComponentByClass(T::kClassID));
    }

    /// One frame of the trail: time, a new position, the renderers' update.
    void Step(TrailRenderer& trail, double time, const Vector3f& position)
    {
        // Time and position are set before the update, because a point recorded by the update
        // takes its age and its place from them.
        m_Time->SetTime(time);
        trail.GetGameObject().QueryComponent<Transform>()->SetPosition(position);
        UpdateAllRenderers();
    }

    CameraTestScene engine;
    Zelvo::Scene* m_Scene = nullptr;
    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Calls = nullptr;
    std::vector<int> m_Objects;
};

TEST_F(RendererScene, LineEditsKeepThePointsInRange)
{
    LineRenderer& line = Add<LineRenderer>("line", "LineRenderer");
    ASSERT_EQ(line.GetPositions().size(), 2u) << "Reset's two points";
    EXPECT_TRUE(line.GetVisible());
    {
        LogCapture log;
        // Two points mean indices 0 and 1, so 2 is the first index out of range. The call must log
        // and leave point 1 as Reset made it.
        line.SetPosition(2, Vector3f(9, 9, 9));
        EXPECT_TRUE(log.Contains("LineRenderer.SetPosition index out of bounds!"));
    }
    EXPECT_EQ(line.GetPositions()[1], Vector3f(0, 0, 1));
    // A negative count is taken as 0. Growing again from empty fills the new points with zero, and
    // visibility follows the count: 3 shows the line, 1 and 0 hide it.
    line.SetVertexCount(-3);
    EXPECT_TRUE(line.GetPositions().empty());
    EXPECT_FALSE(line.GetVisible());
    line.SetVertexCount(3);
    EXPECT_TRUE(line.GetVisible());
    EXPECT_EQ(line.GetPositions()[2], Vector3f::zero);
    line.SetVertexCount(1);
    EXPECT_FALSE(line.GetVisible()) << "one point draws nothing";
}

TEST_F(RendererScene, LocalLinesMoveWithTheirTransform)
{
    LineRenderer& line = Add<LineRenderer>("line", "LineRenderer");
    line.SetUseWorldSpace(false);
    line.SetPosition(0, Vector3f(-1, 0, 0));
    line.SetPosition(1, Vector3f(1, 2, 0));
    Transform& transform = *line.GetGameObject().QueryComponent<Transform>();
    transform.SetPosition(Vector3f(10, 0, 0));
    // The points span -1 to 1 in x and 0 to 2 in y, which gives centre (0, 1, 0) and extent (1, 1,
    // 0). The transform's x = 10 shows up in the world box alone.
    const AABB local = line.GetLocalAABB();
    EXPECT_EQ(local.GetCenter(), Vector3f(0, 1, 0));
    EXPECT_EQ(local.GetExtent(), Vector3f(1, 1, 0)) << "the width is not added";
    EXPECT_EQ(line.GetWorldAABB().GetCenter(), Vector3f(10, 1, 0));
    // In world space the same points stay put and the local box moves the other way.
    line.SetUseWorldSpace(true);
    EXPECT_EQ(line.GetWorldAABB().GetCenter(), Vector3f(0, 1, 0));
    EXPECT_EQ(line.GetLocalAABB().GetCenter(), Vector3f(-10, 1, 0));
}

TEST_F(RendererScene, TrailRecordsPointsFartherThanTheMinimumDistance)
{
    TrailRenderer& trail = Add<TrailRenderer>("trail", "TrailRenderer");
    trail.SetMinVertexDistance(0.5f);
    // Steps of 0.25: a point exactly 0.5 from the last is not recorded, one 0.75 away is.
    const float xs[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f};
    // The first update records x = 0. Then 0.75 is recorded and becomes the new reference, so
    // 1.25, exactly 0.5 away, is skipped and 1.5 is recorded. The positions are exact binary
    // fractions, so the comparison at the limit is not blurred by rounding.
    const size_t counts[] = {1, 1, 1, 2, 2, 2, 3};
    for (int i = 0; i < 7; ++i)
    {
        Step(trail, 0.1 * i, Vector3f(xs[i], 0, 0));
        EXPECT_EQ(trail.GetPoints().size(), counts[i]) << "step " << i;
    }
    EXPECT_EQ(trail.GetPoints().front(), Vector3f(1.5f, 0, 0)) << "newest first";
    EXPECT_TRUE(trail.GetVisible()) << "three points";
    EXPECT_TRUE(trail.IsInPendingUpdateList()) << "it runs again next frame";
    // A resting object records nothing new.
    Step(trail, 0.8, Vector3f(1.5f, 0, 0));
    // All times in this test stay below one second, well inside the default lifetime of 5, so no
    // point ages out and disturbs the count.
    m_Time->SetTime(0.9);
    UpdateAllRenderers();
    EXPECT_EQ(trail.GetPoints().size(), 3u);
    // The bounds grow by every recorded point (from the origin they start at).
    EXPECT_EQ(trail.GetWorldAABB().GetMax(), Vector3f(1.5f, 0, 0));
}

TEST_F(RendererScene, TrailPointsAgeOutAfterTheirTime)
{
    TrailRenderer& trail = Add<TrailRenderer>("trail", "TrailRenderer");
    ASSERT_FLOAT_EQ(trail.GetTime(), 5.0f);
    Step(trail, 1.0, Vector3f(0, 0, 0));
    Step(trail, 2.0, Vector3f(1, 0, 0));
    Step(trail, 3.0, Vector3f(2, 0, 0));
    EXPECT_TRUE(trail.GetVisible());
    // The clock moves without Step, so the object rests at x = 2 and adds no point that would hide
    // the expiry. The point from 1.0 is kept at exactly 6.0 and dropped at 6.01; those from 2.0
    // and 3.0 have until 7.0 and 8.0.
    m_Time->SetTime(6.0);
    UpdateAllRenderers();
    EXPECT_EQ(trail.GetPoints().size(), 3u) << "1.0 + 5 is not yet past";
    m_Time->SetTime(6.01);
    UpdateAllRenderers();
    EXPECT_EQ(trail.GetPoints().size(), 2u);
    EXPECT_EQ(trail.GetPoints().back(), Vector3f(1, 0, 0));
    EXPECT_FALSE(trail.GetVisible()) << "two points are not drawn";
}

TEST_F(RendererScene, AutodestructTrailDestroysItsObjectOnlyAfterItWasVisible)
{
    // Two points do not make a trail visible, so the state stays at 1: switched on, but not armed.
    // At time 10 the points from 0 and 1 are past their 5 seconds, yet nothing is queued.
    TrailRenderer& never = Add<TrailRenderer>("never", "TrailRenderer");
    never.SetAutodestruct(true);
    Step(never, 0.0, Vector3f(0, 0, 0));
    Step(never, 1.0, Vector3f(1, 0, 0));
    m_Time->SetTime(10.0);
    UpdateAllRenderers();
    EXPECT_EQ(never.GetAutodestructState(), 1);
    EXPECT_EQ(m_Calls->GetCallCount(), 0u) << "never more than two points";

    TrailRenderer& trail = Add<TrailRenderer>("trail", "TrailRenderer");
    trail.SetAutodestruct(true);
    // The third step gives the trail its third point and makes it visible, which moves the state
    // from 1 to 2.
    for (int i = 0; i < 3; ++i)
        Step(trail, 10.0 + i, Vector3f(static_cast<float>(i), 5, 0));
    EXPECT_EQ(trail.GetAutodestructState(), 2);
    // Stored true over an armed state keeps it armed.
    std::vector<UInt8> bytes;
    // If loading put the state back to 1, a trail that had already been seen would have to be seen
    // again before it could destroy its object.
    WriteObjectToMemory(trail, bytes);
    ReadObjectFromMemory(trail, bytes);
    EXPECT_EQ(trail.GetAutodestructState(), 2);
    // The newest of the three points is from 12.0 and lasts until 17.0, so all have expired at
    // 20.0. The test counts the queued call and does not run it.
    m_Time->SetTime(20.0);
    UpdateAllRenderers();
    EXPECT_EQ(m_Calls->GetCallCount(), 1u) << "the game object is queued for destruction";
}

// Frames
// -----------------------------------------------------------------------------------------------------

const char* kVertexColorShader = "Shader \"Test/VertexColor\" {\n"
                                 "  SubShader { Pass { Cull Off ZWrite Off\n"
                                 "    BindChannels { Bind \"Vertex\", vertex Bind \"Color\", color } } }\n}";

class LineFrames : public RendererScene
{
protected:
    void SetUp() override
    {
        // The fatal assertion returns from SetUp before any scene is built, and gtest then skips
        // the test body.
        ASSERT_TRUE(harness.IsValid());
        RendererScene::SetUp();
        m_Material = Zelvo::Material::CreateMaterialFromShaderText(kVertexColorShader, 0);
        ASSERT_NE(m_Material, nullptr);
        // Creating a material from text makes its shader too. The test deletes both, the material
        // first.
        m_Objects.push_back(m_Material->GetInstanceID());
        m_Objects.push_back(m_Material->GetShader()->GetInstanceID());
        Camera& camera = engine.AddCamera("camera");
        camera.SetClearFlags(kSolidColor);
        // Opaque black, so a pixel where nothing was drawn reads (0, 0, 0, 255).
        camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    }
    void RenderFrame()
    {
        // The pending updates run first, so the cameras draw with this frame's points and bounds
        // rather than the previous ones.
        UpdateAllRenderers();
        engine.Manager().RenderCameras();
    }

    GLTestHarness harness{64, 64};
    Zelvo::Material* m_Material = nullptr;
};

TEST_F(LineFrames, LineDrawsARibbonOfItsWidthAndColours)
{
    LineRenderer& line = Add<LineRenderer>("line", "LineRenderer");
    line.SetMaterial(0, PPtr<Zelvo::Material>(m_Material));
    // The ribbon crosses the middle of the view at depth 5, reaching 0.25 above and below y = 0.
    // Pixel (32, 32) falls inside it; (32, 48), a quarter of the frame height away, does not.
    line.SetPosition(0, Vector3f(-3, 0, 5));
    line.SetPosition(1, Vector3f(3, 0, 5));
    line.SetWidth(0.5f, 0.5f);
    line.SetColors(kRed, kRed);
    RenderFrame();
    EXPECT_TRUE(harness.PixelNear(32, 32, {255, 0, 0, 255}, 2));
    EXPECT_TRUE(harness.PixelNear(32, 48, {0, 0, 0, 255})) << "above the ribbon";
    // Drawing again with nothing changed must give the same pixels, so the first frame may leave
    // no state behind that alters the picture.
    const uint64_t first = harness.FrameHash();
    RenderFrame();
    EXPECT_EQ(harness.FrameHash(), first);
}

TEST_F(LineFrames, TrailHeadSitsAtTheObjectsCurrentPosition)
{
    TrailRenderer& trail = Add<TrailRenderer>("trail", "TrailRenderer");
    trail.SetMaterial(0, PPtr<Zelvo::Material>(m_Material));
    for (int i = 0; i < 4; ++i)
        trail.SetColor(i, ColorRGBA32(0, 255, 0, 255));
    trail.SetStartWidth(0.5f);
    trail.SetEndWidth(0.5f);
    // Records points at x = -3, -2 and -1, all left of the centre. Green at pixel 32 must
    // therefore come from the stretch between the last of them and the head at 1.5.
    for (int i = 0; i < 3; ++i)
        Step(trail, 0.1 * i, Vector3f(-3.0f + i, 0, 5));
    // Between recorded points: the head follows the object.
    trail.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(1.5f, 0, 5));
    RenderFrame();
    EXPECT_TRUE(harness.PixelNear(32, 32, {0, 255, 0, 255}, 2)) << "the strip reaches the centre";
    EXPECT_TRUE(harness.PixelNear(60, 32, {0, 0, 0, 255})) << "and stops at the head";
    // A drawn trail's bounds come from its points, padded by the larger width.
    EXPECT_NEAR(trail.GetWorldAABB().GetMax().x, 1.5f + 0.5f, 1e-5f);
}
} // namespace
