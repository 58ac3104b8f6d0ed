#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Plane.h"
#include "Tests/Math/MathTestUtilities.h"

#include <cstdint>

namespace
{
const float kTolerance = 1e-5f;
const AABB kUnitBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1));

TEST(AABB, ContainsPointIsInclusive)
{
    EXPECT_TRUE(kUnitBox.ContainsPoint(Vector3f(1, 0, 0)));
    EXPECT_TRUE(kUnitBox.ContainsPoint(Vector3f(-1, -1, -1)));
    EXPECT_FALSE(kUnitBox.ContainsPoint(Vector3f(1.0001f, 0, 0)));
    EXPECT_FALSE(kUnitBox.ContainsPoint(Vector3f(0, 0, std::nanf(""))));
}

TEST(AABB, IsInside)
{
    AABB inner(Vector3f(0.5f, 0, 0), Vector3f(0.5f, 1, 0.2f));
    EXPECT_TRUE(inner.IsInside(kUnitBox)); // touching faces still counts as inside
    EXPECT_FALSE(kUnitBox.IsInside(inner));
}

TEST(AABB, OverlapTestsAreStrict)
{
    // Centres 2 apart with extents 1 + 1: the boxes only touch.
    EXPECT_FALSE(IntersectAABBAABB(kUnitBox, AABB(Vector3f(2, 0, 0), Vector3f(1, 1, 1))));
    EXPECT_TRUE(IntersectAABBAABB(kUnitBox, AABB(Vector3f(1.9f, 0.5f, -0.5f), Vector3f(1, 1, 1))));
    // The sphere at (3, 0, 0) is 2 from the box: radius 2 touches, 2.01 overlaps.
    EXPECT_FALSE(IntersectAABBSphere(kUnitBox, Sphere(Vector3f(3, 0, 0), 2.0f)));
    EXPECT_TRUE(IntersectAABBSphere(kUnitBox, Sphere(Vector3f(3, 0, 0), 2.01f)));
}

TEST(AABB, SqrDistanceAndClosestPoint)
{
    struct Case
    {
        Vector3f point;
        float sqrDistance;
        Vector3f closest;
    };
    const Case cases[] = {
        {Vector3f(3, 0, 0), 4.0f, Vector3f(1, 0, 0)},
        // (2, -3, 0.5): 1 beyond x, 2 beyond -y: 1 + 4.
        {Vector3f(2, -3, 0.5f), 5.0f, Vector3f(1, -1, 0.5f)},
        {Vector3f(0.25f, -0.5f, 1), 0.0f, Vector3f(0.25f, -0.5f, 1)},
    };
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(kUnitBox.SqrDistance(c.point), c.sqrDistance);
        Vector3f closest;
        float sqrDistance = -1.0f;
        kUnitBox.ClosestPoint(c.point, closest, sqrDistance);
        EXPECT_FLOAT_EQ(sqrDistance, c.sqrDistance);
        EXPECT_TRUE(VectorNear(closest, c.closest, 0));
    }
}

TEST(AABB, CornersFollowTheBitsOfTheirIndex)
{
    AABB box(Vector3f(1, 2, 3), Vector3f(0.5f, 1, 2));
    Vector3f corners[8];
    box.GetCorners(corners);
    EXPECT_EQ(corners[0], Vector3f(0.5f, 1, 1));
    EXPECT_EQ(corners[1], Vector3f(1.5f, 1, 1));
    EXPECT_EQ(corners[2], Vector3f(0.5f, 3, 1));
    EXPECT_EQ(corners[4], Vector3f(0.5f, 1, 5));
    EXPECT_EQ(corners[7], Vector3f(1.5f, 3, 5));
}

TEST(AABB, MinMaxGrowsFromEmpty)
{
    MinMaxAABB bounds;
    EXPECT_EQ(bounds.GetMin(), Vector3f::infinityVec);
    EXPECT_EQ(bounds.GetMax(), -Vector3f::infinityVec);
    bounds.Encapsulate(Vector3f(1, -2, 3));
    bounds.Encapsulate(Vector3f(-1, 4, 3));
    AABB box = MinMaxAABBToAABB(bounds);
    EXPECT_EQ(box.m_Center, Vector3f(0, 1, 3));
    EXPECT_EQ(box.m_Extent, Vector3f(1, 3, 0));
}

TEST(AABB, IntersectsPlanesHonoursTheMask)
{
    // Plane 0 keeps x >= 5 (the box is wholly behind it), plane 1 keeps x <= 10, plane 2 keeps y >= -5.
    const Plane planes[3] = {Plane(1, 0, 0, -5), Plane(-1, 0, 0, 10), Plane(0, 1, 0, 5)};
    struct Case
    {
        std::uint32_t mask;
        bool expected;
    };
    // Mask 6 skips plane 0; mask 5 tests planes 0 and 2 (plane 1 is skipped but still counted).
    const Case cases[] = {{0, true}, {1, false}, {2, true}, {6, true}, {5, false}, {7, false}};
    for (const Case& c : cases)
    {
        std::uint32_t word = 123;
        EXPECT_EQ(kUnitBox.IntersectsPlanes(planes, c.mask, word), c.expected) << "mask " << c.mask;
        EXPECT_EQ(word, 0u);
    }
    // Mask 4 reads plane 2, not the first plane: the index advances over the unselected bits.
    const Plane blocking[3] = {Plane(0, 1, 0, 5), Plane(0, 1, 0, 5), Plane(0, -1, 0, -1.5f)};
    std::uint32_t word;
    EXPECT_FALSE(kUnitBox.IntersectsPlanes(blocking, 4, word));
    // A box that reaches the plane from behind by its extent is kept: centre distance -1 + extent 1 = 0.
    const Plane touching(1, 0, 0, -1);
    AABB behind(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    EXPECT_TRUE(behind.IntersectsPlanes(&touching, 1, word));
}

struct RayCase
{
    const char* name;
    Vector3f origin, direction;
    bool hits;
    float enter, exit;
};

class RaySlab : public testing::TestWithParam<RayCase>
{
};

TEST_P(RaySlab, EntryAndExit)
{
    const RayCase& c = GetParam();
    float enter = 99, exit = 99;
    ASSERT_EQ(IntersectRayAABBRange(Ray(c.origin, c.direction), kUnitBox, enter, exit), c.hits);
    float enterOnly = 99;
    EXPECT_EQ(IntersectRayAABB(Ray(c.origin, c.direction), kUnitBox, enterOnly), c.hits);
    if (!c.hits)
        return;
    EXPECT_NEAR(enter, c.enter, kTolerance);
    EXPECT_NEAR(exit, c.exit, kTolerance);
    EXPECT_EQ(enterOnly, enter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RaySlab,
    testing::Values(
        // From x = -5 towards +x: enters at x = -1 (4 units), leaves at x = 1 (6 units).
        RayCase{"Straight", Vector3f(-5, 0, 0), Vector3f(1, 0, 0), true, 4, 6},
        // Distances are in units of the direction's length: a direction of length 2 halves them.
        RayCase{"LongDirection", Vector3f(-5, 0, 0), Vector3f(2, 0, 0), true, 2, 3},
        RayCase{"Inside", Vector3f(0, 0, 0), Vector3f(0, 1, 0), true, -1, 1},
        RayCase{"PointingAway", Vector3f(3, 0, 0), Vector3f(1, 0, 0), false, 0, 0},
        RayCase{"Misses", Vector3f(-5, 2, 0), Vector3f(1, 0, 0), false, 0, 0},
        // Diagonal: the x slab is crossed for t in [4, 6], the y slab for t in [4.5, 6.5].
        RayCase{"Diagonal", Vector3f(-5, -5.5f, 0), Vector3f(1, 1, 0), true, 4.5f, 6},
        // A ray along a face (direction 0 on y, origin on y = 1) counts as inside that slab.
        RayCase{"AlongFace", Vector3f(-5, 1, 0), Vector3f(1, 0, 0), true, 4, 6},
        RayCase{"ParallelOutside", Vector3f(-5, 1.5f, 0), Vector3f(1, 0, 0), false, 0, 0}),
    [](const testing::TestParamInfo<RayCase>& info) { return std::string(info.param.name); });

TEST(TransformAABB, WithoutScaleRotatesTheExtents)
{
    // A quarter turn about z swaps the x and y extents; the centre (1, 0, 0) turns to (0, 1, 0) and moves by
    // t.
    Matrix4x4f m;
    m.SetTR(Vector3f(10, 0, 0), AxisAngleToQuaternion(Vector3f::zAxis, kPI / 2));
    AABB out;
    TransformAABB(AABB(Vector3f(1, 0, 0), Vector3f(2, 1, 0.5f)), m, kNoScaleTransform, out);
    EXPECT_TRUE(VectorNear(out.m_Center, Vector3f(10, 1, 0), kTolerance));
    EXPECT_TRUE(VectorNear(out.m_Extent, Vector3f(1, 2, 0.5f), kTolerance));

    // 45 degrees: each of x and y reaches cos45 * 2 + sin45 * 1 = 2.1213.
    m.SetTR(Vector3f(0, 0, 0), AxisAngleToQuaternion(Vector3f::zAxis, kPI / 4));
    TransformAABB(AABB(Vector3f(0, 0, 0), Vector3f(2, 1, 0.5f)), m, kNoScaleTransform, out);
    EXPECT_TRUE(VectorNear(out.m_Extent, Vector3f(2.1213203f, 2.1213203f, 0.5f), kTolerance));
}

TEST(TransformAABB, WithScaleWalksTheCorners)
{
    // Scale (2, -3, 1) then move by (1, 1, 1): x spans [-1, 1] * 2 = [-2, 2], y [-1, 1] * -3 = [-3, 3].
    Matrix4x4f m;
    m.SetTRS(Vector3f(1, 1, 1), Quaternionf::identity(), Vector3f(2, -3, 1));
    for (int scaleClass :
         {int(kNonUniformScaleTransform), kNonUniformScaleTransform | kOddNegativeScaleTransform})
    {
        AABB out;
        TransformAABB(kUnitBox, m, scaleClass, out);
        EXPECT_TRUE(VectorNear(out.m_Center, Vector3f(1, 1, 1), kTolerance));
        EXPECT_TRUE(VectorNear(out.m_Extent, Vector3f(2, 3, 1), kTolerance));
    }

    // The corner walk and the extent formula agree for a scaled rotation.
    m.SetTRS(Vector3f(3, -2, 5), AxisAngleToQuaternion(Normalize(Vector3f(1, 2, 3)), 0.8f),
             Vector3f(2, 2, 2));
    AABB box(Vector3f(1, 2, 3), Vector3f(0.5f, 1, 2));
    AABB corners, extents;
    TransformAABB(box, m, kUniformScaleTransform, corners);
    TransformAABB(box, m, kNoScaleTransform, extents);
    EXPECT_TRUE(VectorNear(corners.m_Center, extents.m_Center, 1e-4f));
    EXPECT_TRUE(VectorNear(corners.m_Extent, extents.m_Extent, 1e-4f));
}

TEST(TransformAABB, RotateAndTranslateAndItsInverse)
{
    Quaternionf q = AxisAngleToQuaternion(Vector3f::zAxis, kPI / 2);
    AABB box(Vector3f(1, 0, 0), Vector3f(2, 1, 0.5f));
    AABB moved, back;
    RotateAndTranslateAABB(box, q, Vector3f(0, 0, 5), moved);
    EXPECT_TRUE(VectorNear(moved.m_Center, Vector3f(0, 1, 5), kTolerance));
    EXPECT_TRUE(VectorNear(moved.m_Extent, Vector3f(1, 2, 0.5f), kTolerance));
    InverseRotateAndTranslateAABB(moved, q, Vector3f(0, 0, 5), back);
    EXPECT_TRUE(VectorNear(back.m_Center, box.m_Center, kTolerance));
    EXPECT_TRUE(VectorNear(back.m_Extent, box.m_Extent, kTolerance));
}

TEST(Frustum, PlanesOfIdentityAreTheUnitCube)
{
    Plane planes[kPlaneFrustumNum];
    ExtractProjectionPlanes(Matrix4x4f(), planes);
    // left: row3 + row0 = (1, 0, 0, 1): x >= -1; right: row3 - row0 = (-1, 0, 0, 1): x <= 1; and so on.
    const Plane expected[kPlaneFrustumNum] = {Plane(1, 0, 0, 1),  Plane(-1, 0, 0, 1), Plane(0, 1, 0, 1),
                                              Plane(0, -1, 0, 1), Plane(0, 0, 1, 1),  Plane(0, 0, -1, 1)};
    for (int i = 0; i < kPlaneFrustumNum; i++)
    {
        EXPECT_TRUE(VectorNear(planes[i].GetNormal(), expected[i].GetNormal(), kTolerance)) << "plane " << i;
        EXPECT_NEAR(planes[i].d, expected[i].d, kTolerance) << "plane " << i;
    }
}

// Side planes of a tiny or huge frustum, and the far plane of a deep one, have normals too short or too long
// to be squared in a float: they still come out of unit length, at their own distances.
TEST(Frustum, PlanesOfTinyHugeAndDeepFrustumsHaveUnitNormals)
{
    struct Case
    {
        float size, farClip;
        int plane;
        Plane expected;
    };
    const Case cases[] = {
        {1e-20f, 20, kPlaneFrustumLeft, Plane(1, 0, 0, 1e-20f)},
        {1e-20f, 20, kPlaneFrustumTop, Plane(0, -1, 0, 1e-20f)},
        {1e30f, 20, kPlaneFrustumRight, Plane(-1, 0, 0, 1e30f)},
        // Looking down -z: the far plane is z >= -far.
        {1, 1e38f, kPlaneFrustumFar, Plane(0, 0, 1, 1e38f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " far " << c.farClip << " plane " << c.plane);
        Matrix4x4f projection;
        projection.SetOrtho(-c.size, c.size, -c.size, c.size, 1, c.farClip);
        Plane planes[kPlaneFrustumNum];
        ExtractProjectionPlanes(projection, planes);
        EXPECT_TRUE(VectorNear(planes[c.plane].GetNormal(), c.expected.GetNormal(), kTolerance));
        EXPECT_NEAR(planes[c.plane].d, c.expected.d, c.expected.d * 1e-5f);
    }
}

TEST(Frustum, CullsBoxesAgainstAPerspectiveCamera)
{
    // 90 degrees, aspect 1, near 1, far 100, looking down -z from a camera at (0, 0, 10).
    Matrix4x4f projection, view, worldToClip;
    projection.SetPerspective(90.0f, 1.0f, 1.0f, 100.0f);
    view.SetTranslate(Vector3f(0, 0, -10));
    MultiplyMatrices4x4(projection, view, worldToClip);
    Plane planes[kPlaneFrustumNum];
    ExtractProjectionPlanes(worldToClip, planes);

    // The near plane in world space is z = 9 facing -z; the far plane z = -90 facing +z.
    EXPECT_TRUE(VectorNear(planes[kPlaneFrustumNear].GetNormal(), Vector3f(0, 0, -1), kTolerance));
    EXPECT_NEAR(planes[kPlaneFrustumNear].d, 9.0f, 1e-4f);
    EXPECT_NEAR(planes[kPlaneFrustumFar].d, 90.0f, 1e-3f);
    // The right plane is x = -z_view: normal (-1, 0, -1) / sqrt 2.
    EXPECT_TRUE(VectorNear(planes[kPlaneFrustumRight].GetNormal(), Vector3f(-0.70710677f, 0, -0.70710677f),
                           kTolerance));

    struct Case
    {
        AABB box;
        bool visible;
    };
    const Case cases[] = {
        {AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), true},
        {AABB(Vector3f(0, 0, 20), Vector3f(1, 1, 1)), false},  // behind the camera
        {AABB(Vector3f(0, 0, -95), Vector3f(1, 1, 1)), false}, // past the far plane (-96..-94 < -90)
        {AABB(Vector3f(0, 0, -89), Vector3f(1, 1, 1)), true},  // straddles the far plane
        // At z = 0 (10 in front) the frustum spans x in [-10, 10], at z = -1 [-11, 11]: a box from x = 11.5
        // to 13.5 is outside, one from 9.5 to 11.5 reaches in.
        {AABB(Vector3f(12.5f, 0, 0), Vector3f(1, 1, 1)), false},
        {AABB(Vector3f(10.5f, 0, 0), Vector3f(1, 1, 1)), true},
    };
    for (const Case& c : cases)
    {
        std::uint32_t word;
        EXPECT_EQ(c.box.IntersectsPlanes(planes, 63, word), c.visible) << c.box.m_Center;
    }
}
} // namespace
