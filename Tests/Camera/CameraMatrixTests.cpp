// The camera's matrices, their caching, its viewport rectangles and the point and ray conversions,
// against hand-computed values.
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Tests/Camera/CameraTestScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace
{
// Absolute tolerance, fit for values near 1. The point conversions pass a looser 1e-3 because
// their results reach 200 and go through an inverse projection.
constexpr float kTolerance = 1e-4f;

// Compares component by component with non-fatal checks, so one failure still reports the other
// two. The tolerance is absolute, not relative to the size of the value.
void ExpectVectorNear(const Vector3f& actual, const Vector3f& expected, float tolerance = kTolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Both sides are in memory order, which is column-major: the element at row r, column c sits at
// index 4c + r, so the x translation is element 12 and m23 is element 14.
void ExpectMatrixNear(const Matrix4x4f& actual, const float expected[16])
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], kTolerance) << "element " << i;
}

class CameraMatrices : public testing::Test
{
protected:
    void SetUp() override
    {
        // A 200 x 100 window: automatic aspects become 2.
        scene.Manager().SetWindowRect(Rectf(0, 0, 200, 100));
    }
    // Built anew for each test and torn down with it. It owns the cameras, so a reference from
    // AddCamera stays good until the test ends, and a test doesn't delete its cameras itself.
    CameraTestScene scene;
};
} // namespace

// With near 1 and far 3, m22 = 4 / -2 = -2 and m23 = 6 / -2 = -3. As a check, view z = -1 gives
// clip z = 2 - 3 = -1 with w = 1, and view z = -3 gives 6 - 3 = 3 with w = 3, so the clip planes
// land on depths -1 and 1.
TEST_F(CameraMatrices, PerspectiveProjectionFollowsFieldOfViewAspectAndClipPlanes)
{
    Camera& camera = scene.AddCamera("camera");
    camera.SetFov(90.0f);
    camera.SetNear(1.0f);
    camera.SetFar(3.0f);
    // f = 1 / tan(45 degrees) = 1; column-major: m00 = f / aspect, m11 = f, m22 = (far + near) / (near -
    // far), m32 = -1, m23 = 2 far near / (near - far).
    const float expected[16] = {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0};
    ExpectMatrixNear(camera.GetProjectionMatrix(), expected);
}

// The size is half the view's height, and the aspect of 2 doubles it sideways. Depth stays linear
// here: view z = -1 maps to 1 - 2 = -1 and z = -3 to 3 - 2 = 1, with w fixed at 1.
TEST_F(CameraMatrices, OrthographicProjectionSpansSizeTimesAspect)
{
    Camera& camera = scene.AddCamera("camera");
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(2.0f);
    camera.SetNear(1.0f);
    camera.SetFar(3.0f);
    // Left -4, right 4, bottom -2, top 2: m00 = 2 / 8, m11 = 2 / 4, m22 = -2 / (far - near), m23 = -(far +
    // near) / (far - near).
    const float expected[16] = {0.25f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, -1, 0, 0, 0, -2, 1};
    ExpectMatrixNear(camera.GetProjectionMatrix(), expected);
}

// Camera space has x to the right and looks down -z, while the transform's own forward is +z, so
// the matrix has to flip z as well as undo the rotation and position.
TEST_F(CameraMatrices, WorldToCameraLooksDownNegativeZAndFollowsTheTransform)
{
    Camera& camera = scene.AddCamera("camera");
    Transform& transform = TransformOf(camera);
    transform.SetPosition(Vector3f(1, 2, 3));
    // Turned half around y, the camera looks along world -z and its right is world -x.
    transform.SetRotation(AxisAngleToQuaternionSafe(Vector3f::yAxis, kPI));
    const Matrix4x4f& worldToCamera = camera.GetWorldToCameraMatrix();
    // This point is 3 units ahead of the camera along world -z, so it gets depth -3. The next one
    // is 1 unit along world +x, which is the camera's left, hence x = -1.
    ExpectVectorNear(worldToCamera.MultiplyPoint3(Vector3f(1, 2, 0)), Vector3f(0, 0, -3));
    ExpectVectorNear(worldToCamera.MultiplyPoint3(Vector3f(2, 2, 3)), Vector3f(-1, 0, 0));
    // The inverse direction: the camera-space point from the first check has to come back to the
    // world point it was made from.
    ExpectVectorNear(camera.GetCameraToWorldMatrix().MultiplyPoint3(Vector3f(0, 0, -3)), Vector3f(1, 2, 0));

    // Moving the transform marks the cached matrix stale.
    transform.SetPosition(Vector3f(1, 2, 5));
    // The matrix is fetched through the getter again, so that the stale cache can be rebuilt. The
    // camera is now 5 units from the point instead of 3.
    ExpectVectorNear(camera.GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(1, 2, 0)), Vector3f(0, 0, -5));
}

// A matrix set by hand overrides the one derived from the camera's settings or its transform, and
// changes to those settings show only after the matching reset.
TEST_F(CameraMatrices, ExplicitMatricesStayUntilReset)
{
    Camera& camera = scene.AddCamera("camera");
    Matrix4x4f custom;
    custom.SetScale(Vector3f(3, 3, 3));
    camera.SetProjectionMatrix(custom);
    // Has no effect on the matrix while the explicit one is in force, but the value is kept: after
    // the reset the projection is built from 30 degrees, giving 3.732 / 2 = 1.866.
    camera.SetFov(30.0f);
    EXPECT_EQ(camera.GetProjectionMatrix()[0], 3.0f);
    // The clip matrix must be built from the explicit projection too. The unmoved, unturned camera
    // contributes a factor of 1 to this element, so the 3 comes through unchanged.
    EXPECT_EQ(camera.GetWorldToClipMatrix()[0], 3.0f);
    camera.ResetProjectionMatrix();
    // f = 1 / tan(15 degrees), aspect 2.
    EXPECT_NEAR(camera.GetProjectionMatrix()[0], 1.0f / std::tan(15.0f * kPI / 180.0f) / 2.0f, kTolerance);

    camera.SetWorldToCameraMatrix(custom);
    TransformOf(camera).SetPosition(Vector3f(5, 0, 0));
    // Element 12 is the x translation. The custom scale has none, so 0 shows that the move to x =
    // 5 was ignored; after the reset the view matrix carries it as -5.
    EXPECT_EQ(camera.GetWorldToCameraMatrix()[12], 0.0f);
    camera.ResetWorldToCameraMatrix();
    EXPECT_EQ(camera.GetWorldToCameraMatrix()[12], -5.0f);
}

// The automatic aspect is width over height of the window. An explicit one survives the resize to
// 100 x 100, and the reset computes from the window as it is now (1), not as it was when the
// aspect was set (2). After that, resizes count again: 300 / 100 = 3.
TEST_F(CameraMatrices, ExplicitAspectIgnoresWindowChangesUntilReset)
{
    Camera& camera = scene.AddCamera("camera");
    EXPECT_FLOAT_EQ(camera.GetAspect(), 2.0f);
    camera.SetAspect(3.0f);
    scene.Manager().SetWindowRect(Rectf(0, 0, 100, 100));
    EXPECT_FLOAT_EQ(camera.GetAspect(), 3.0f);
    camera.ResetAspect();
    EXPECT_FLOAT_EQ(camera.GetAspect(), 1.0f);
    scene.Manager().SetWindowRect(Rectf(0, 0, 300, 100));
    EXPECT_FLOAT_EQ(camera.GetAspect(), 3.0f);
}

// One rectangle as handed to the camera and the same one as the camera should hold it, both in
// fractions of the window.
struct ViewportCase
{
    Rectf input;
    Rectf stored;
};

// No window rectangle is set, because the checks compare only normalized values.
class CameraViewportRect : public testing::TestWithParam<ViewportCase>
{
protected:
    CameraTestScene scene;
};

TEST_P(CameraViewportRect, IsClippedToTheUnitSquare)
{
    Camera& camera = scene.AddCamera("camera");
    camera.SetNormalizedViewportRect(GetParam().input);
    const Rectf& stored = camera.GetNormalizedViewportRect();
    // Compared with a tolerance because clipping subtracts: 1 - 0.8 in floats isn't exactly 0.2.
    EXPECT_NEAR(stored.x, GetParam().stored.x, kTolerance);
    EXPECT_NEAR(stored.y, GetParam().stored.y, kTolerance);
    EXPECT_NEAR(stored.width, GetParam().stored.width, kTolerance);
    EXPECT_NEAR(stored.height, GetParam().stored.height, kTolerance);
}

// The first case spans x from -0.5 to 0.5 and keeps 0 to 0.5. The second would reach 1.3 and is
// cut at 1, leaving 0.2 each way. The third lies inside and is unchanged. The last lies wholly to
// the right: its width becomes 0, not -0.5, and its x stays 1.5.
INSTANTIATE_TEST_SUITE_P(Cases, CameraViewportRect,
                         testing::Values(ViewportCase{{-0.5f, 0, 1, 1}, {0, 0, 0.5f, 1}},
                                         ViewportCase{{0.8f, 0.8f, 0.5f, 0.5f}, {0.8f, 0.8f, 0.2f, 0.2f}},
                                         ViewportCase{{0.2f, 0.3f, 0.5f, 0.4f}, {0.2f, 0.3f, 0.5f, 0.4f}},
                                         ViewportCase{{1.5f, 0, 1, 1}, {1.5f, 0, 0, 1}}));

// In a 200 x 100 window x and width scale by 200, y and height by 100: 0.25 becomes 50 and a width
// of 0.5 becomes 100. The way back divides by the same numbers: 20 / 200 = 0.1 and 80 / 100 = 0.8.
TEST_F(CameraMatrices, PixelRectScalesTheViewportToTheWindowAndBack)
{
    Camera& camera = scene.AddCamera("camera");
    camera.SetNormalizedViewportRect(Rectf(0.25f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(camera.GetScreenViewportRect(), Rectf(50, 50, 100, 50));
    camera.SetScreenViewportRect(Rectf(20, 10, 100, 80));
    EXPECT_EQ(camera.GetNormalizedViewportRect(), Rectf(0.1f, 0.1f, 0.5f, 0.8f));
    // The automatic aspect follows the pixel rectangle: 100 / 80.
    EXPECT_FLOAT_EQ(camera.GetAspect(), 1.25f);
}

// A camera at the origin looking along +z with field of view 90 in a 200 x 100 window: at distance d the
// view spans x in [-2d, 2d] and y in [-d, d].
struct ConversionCase
{
    // Becomes part of the test's name, so it must be unique and made of characters GoogleTest
    // accepts there, such as letters and digits.
    const char* name;
    bool orthographic;
    Vector3f world;
    // x and y in pixels from the bottom left; z is the distance along the view direction in world
    // units, not a depth buffer value.
    Vector3f screen;
};

class CameraConversion : public testing::TestWithParam<ConversionCase>
{
protected:
    void SetUp() override
    {
        scene.Manager().SetWindowRect(Rectf(0, 0, 200, 100));
        camera = &scene.AddCamera("camera");
        camera->SetFov(90.0f);
        camera->SetNear(0.5f);
        if (GetParam().orthographic)
        {
            // Size 5 and aspect 2: x in [-10, 10], y in [-5, 5]; the camera stands 10 back.
            camera->SetOrthographic(true);
            camera->SetOrthographicSize(5.0f);
            // Moves the view so that screen depth and world z differ: world z = -3 is 7 units
            // away.
            TransformOf(*camera).SetPosition(Vector3f(0, 0, -10));
        }
    }
    CameraTestScene scene;
    // Points at a camera that the scene owns. It is set in SetUp and must not be deleted here.
    Camera* camera = nullptr;
};

// Runs each case forward, back, and back again by way of viewport coordinates. The last route
// works only if ScreenToViewportPoint passes the distance in z through unscaled.
TEST_P(CameraConversion, WorldToScreenAndBack)
{
    const ConversionCase& c = GetParam();
    ExpectVectorNear(camera->WorldToScreenPoint(c.world), c.screen, 1e-3f);
    ExpectVectorNear(camera->ScreenToWorldPoint(c.screen), c.world, 1e-3f);
    ExpectVectorNear(camera->ViewportToWorldPoint(camera->ScreenToViewportPoint(c.screen)), c.world, 1e-3f);
}

// PerspectiveEdge, traced: at distance 10 the view spans x in [-20, 20] and y in [-10, 10], so x =
// 20 is the right edge, 200, and y = 5 is 15 / 20 of 100 = 75. OrthographicNear: x = -5 is 5 / 20
// of 200 = 50, and the depth is -9 + 10 = 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraConversion,
    testing::Values(ConversionCase{"PerspectiveCentre", false, {0, 0, 10}, {100, 50, 10}},
                    ConversionCase{"PerspectiveEdge", false, {20, 5, 10}, {200, 75, 10}},
                    ConversionCase{"PerspectiveCorner", false, {-4, -2, 2}, {0, 0, 2}},
                    ConversionCase{"OrthographicCentre", true, {0, 0, -3}, {100, 50, 7}},
                    ConversionCase{"OrthographicCorner", true, {10, 5, -3}, {200, 100, 7}},
                    ConversionCase{"OrthographicNear", true, {-5, 0, -9}, {50, 50, 1}}),
    [](const testing::TestParamInfo<ConversionCase>& info) { return info.param.name; });

// The sign of z is what tells a caller that a point lies behind the camera, so the distance must
// not be clamped or made positive.
TEST_F(CameraMatrices, PointBehindTheCameraHasNegativeDepth)
{
    Camera& camera = scene.AddCamera("camera");
    EXPECT_LT(camera.WorldToScreenPoint(Vector3f(1, 0, -5)).z, 0.0f);
    EXPECT_NEAR(camera.WorldToScreenPoint(Vector3f(1, 0, -5)).z, -5.0f, kTolerance);
}

// Without perspective the view doesn't widen, so the distance alone fixes how far along the view
// direction a point lies: 3 + 4 = 7 in x, wherever it is on the screen.
TEST_F(CameraMatrices, OrthographicScreenPointsLieAtTheirDistance)
{
    Camera& camera = scene.AddCamera("camera");
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(5.0f);
    Transform& transform = TransformOf(camera);
    transform.SetPosition(Vector3f(3, 1, 2));
    transform.SetRotation(AxisAngleToQuaternionSafe(Vector3f::yAxis, kPI / 2));
    for (const Vector3f& screen : {Vector3f(0, 0, 4), Vector3f(200, 30, 4), Vector3f(77, 100, 4)})
    {
        // Turned a quarter about y the camera looks along +x: every point is 4 units further along x (the
        // far plane at 1000 costs the inverse projection some precision).
        EXPECT_NEAR(camera.ScreenToWorldPoint(screen).x, 7.0f, 1e-3f);
    }
}

TEST_F(CameraMatrices, ScreenPointToRayStartsOnTheNearPlane)
{
    Camera& camera = scene.AddCamera("camera");
    camera.SetFov(90.0f);
    camera.SetNear(0.5f);
    // Centre: straight ahead from (0, 0, near).
    Ray centre = camera.ScreenPointToRay(100, 50);
    ExpectVectorNear(centre.GetOrigin(), Vector3f(0, 0, 0.5f));
    ExpectVectorNear(centre.GetDirection(), Vector3f(0, 0, 1));
    // Right edge, three quarters up: through (2d, d / 2, d).
    Ray edge = camera.ScreenPointToRay(200, 75);
    // At the near distance d = 0.5 the right edge is 2d = 1, and pixel row 75 is half way from the
    // centre to the top, d / 2 = 0.25.
    ExpectVectorNear(edge.GetOrigin(), Vector3f(1.0f, 0.25f, 0.5f));
    ExpectVectorNear(edge.GetDirection(), Normalize(Vector3f(2, 0.5f, 1)));
    // Viewport (1, 0.75) is pixel (200, 75), so both entry points must give the same direction.
    Ray viewport = camera.ViewportPointToRay(1.0f, 0.75f);
    ExpectVectorNear(viewport.GetDirection(), edge.GetDirection());

    camera.SetOrthographic(true);
    camera.SetOrthographicSize(5.0f);
    // The top right corner of a view of size 5 and aspect 2 is (10, 5). The ray runs parallel to
    // the view direction instead of spreading from the camera's position.
    Ray ortho = camera.ScreenPointToRay(200, 100);
    ExpectVectorNear(ortho.GetOrigin(), Vector3f(10, 5, 0.5f));
    ExpectVectorNear(ortho.GetDirection(), Vector3f(0, 0, 1));
}

// A rectangle of zero width leaves nothing to divide pixel positions by. The point conversion then
// answers the zero vector and the ray starts at the camera's position. The camera stands away from
// the origin so that the two answers can be told apart.
TEST_F(CameraMatrices, ConversionsOfADegenerateViewportGiveZeroAndTheDefaultRay)
{
    Camera& camera = scene.AddCamera("camera");
    TransformOf(camera).SetPosition(Vector3f(1, 2, 3));
    camera.SetNormalizedViewportRect(Rectf(0, 0, 0, 1));
    ExpectVectorNear(camera.ScreenToWorldPoint(Vector3f(10, 10, 5)), Vector3f::zero);
    const Ray ray = camera.ScreenPointToRay(10, 10);
    ExpectVectorNear(ray.GetOrigin(), Vector3f(1, 2, 3));
    ExpectVectorNear(ray.GetDirection(), Vector3f(0, 0, 1));
}

TEST_F(CameraMatrices, ZBufferAndProjectionParamsReachTheGlobalProperties)
{
    // Static, so the lambdas below can reach it without a capture. It outlives the test for the
    // same reason, hence the clear before use.
    static std::map<std::string, std::vector<float>> values;
    values.clear();
    CameraRenderHooks hooks;
    hooks.setGlobalVector = [](int id, const float v[4])
    { values[FastPropertyName::GetName(id)].assign(v, v + 4); };
    hooks.setGlobalMatrix = [](int id, const Matrix4x4f& m)
    { values[FastPropertyName::GetName(id)].assign(m.GetPtr(), m.GetPtr() + 16); };
    // The hooks are global and must be in place before the properties are sent. The scene's
    // destructor puts default hooks back.
    SetCameraRenderHooks(hooks);
    Camera& camera = scene.AddCamera("camera");
    camera.SetCameraShaderProps();
    // near 0.3, far 1000: r = far / near = 3333.33.
    const double r = 1000.0 / 0.3f;
    // Fatal on purpose: for a property that never arrived, the map's operator makes an empty
    // vector, and the indexing below would run past its end.
    ASSERT_EQ(values["_ZBufferParams"].size(), 4u);
    // The four values are 1 - r = -3332.33, r = 3333.33, and the same two divided by far: -3.33233
    // and 3.33333. The tolerances shrink along with the values.
    EXPECT_NEAR(values["_ZBufferParams"][0], 1.0 - r, 1e-2);
    EXPECT_NEAR(values["_ZBufferParams"][1], r, 1e-2);
    EXPECT_NEAR(values["_ZBufferParams"][2], (1.0 - r) / 1000.0, 1e-5);
    EXPECT_NEAR(values["_ZBufferParams"][3], r / 1000.0, 1e-5);
    // After the leading 1 come near, far and 1 / far.
    EXPECT_EQ(values["_ProjectionParams"], (std::vector<float>{1.0f, 0.3f, 1000.0f, 0.001f}));
    // Asks by count, since operator[] would create the entry being looked for. Only arrival is
    // checked, not the values.
    EXPECT_EQ(values.count("_CameraToWorld"), 1u);
    EXPECT_EQ(values.count("_Time"), 1u);
}
