#include "Runtime/Math/Vector3.h"
#include "Tests/Math/MathTestUtilities.h"

namespace
{
const float kTolerance = 1e-5f;

TEST(Vector3, NormalizeSafeFallsBackToZeroBelowThreshold)
{
    // Length 0.000005 is below the 0.00001 threshold.
    EXPECT_EQ(NormalizeSafe(Vector3f(0.000005f, 0, 0)), Vector3f::zero);
    EXPECT_TRUE(VectorNear(NormalizeSafe(Vector3f(0.00002f, 0, 0)), Vector3f::xAxis, kTolerance));
    EXPECT_TRUE(VectorNear(NormalizeSafe(Vector3f(3, 0, 4)), Vector3f(0.6f, 0, 0.8f), kTolerance));
}

TEST(Vector3, InverseSafeZeroesTinyComponents)
{
    // abs(x) <= 0.00001 gives 0, so -0.00001 is dropped while 0.0001 is inverted.
    EXPECT_TRUE(
        VectorNear(InverseSafe(Vector3f(2.0f, -0.00001f, 0.0001f)), Vector3f(0.5f, 0.0f, 10000.0f), 0.01f));
}

TEST(Vector3, MoveTowardsStopsAtTarget)
{
    EXPECT_FLOAT_EQ(MoveTowards(1.0f, 5.0f, 1.5f), 2.5f);
    EXPECT_FLOAT_EQ(MoveTowards(1.0f, 5.0f, 10.0f), 5.0f);
    EXPECT_FLOAT_EQ(MoveTowards(5.0f, 1.0f, 1.5f), 3.5f);
    // Within reach the vector form lands exactly on the target, else it moves maxDistance along the way.
    EXPECT_EQ(MoveTowards(Vector3f(0, 0, 0), Vector3f(3, 4, 0), 5.0f), Vector3f(3, 4, 0));
    EXPECT_TRUE(VectorNear(MoveTowards(Vector3f(0, 0, 0), Vector3f(3, 4, 0), 2.5f), Vector3f(1.5f, 2.0f, 0),
                           kTolerance));
}

TEST(Vector3, OrthoNormalizeBuildsAUnitBasis)
{
    struct Case
    {
        Vector3f normal, tangent, binormal;
    };
    const Case cases[] = {
        {Vector3f(0, 0, 2), Vector3f(1, 0, 1), Vector3f(5, 5, 5)},
        // A tangent parallel to the normal is replaced by the fixed perpendicular.
        {Vector3f(1, 1, 0), Vector3f(2, 2, 0), Vector3f(0, 0, 0)},
        // A zero normal becomes the x axis.
        {Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 1, 1)},
    };
    for (const Case& c : cases)
    {
        Vector3f n = c.normal, t = c.tangent, b = c.binormal;
        OrthoNormalize3(n, t, b);
        EXPECT_NEAR(Magnitude(n), 1.0f, kTolerance);
        EXPECT_NEAR(Magnitude(t), 1.0f, kTolerance);
        EXPECT_NEAR(Magnitude(b), 1.0f, kTolerance);
        EXPECT_NEAR(Dot(n, t), 0.0f, kTolerance);
        EXPECT_NEAR(Dot(n, b), 0.0f, kTolerance);
        EXPECT_NEAR(Dot(t, b), 0.0f, kTolerance);

        Vector3f n2 = c.normal, t2 = c.tangent;
        OrthoNormalize(n2, t2);
        EXPECT_TRUE(VectorNear(n2, n, kTolerance));
        EXPECT_TRUE(VectorNear(t2, t, kTolerance));
    }

    Vector3f n(0, 0, 0), t(0, 3, 0);
    OrthoNormalize(n, t);
    EXPECT_EQ(n, Vector3f::xAxis);
    EXPECT_TRUE(VectorNear(t, Vector3f::yAxis, kTolerance));
}

TEST(Vector3, OrthoNormalVectorFastPicksAxisByZ)
{
    // abs(z) > 0.70710677: (0, -z, y) normalised; else (-y, x, 0) normalised.
    EXPECT_TRUE(VectorNear(OrthoNormalVectorFast(Vector3f::zAxis), Vector3f(0, -1, 0), kTolerance));
    EXPECT_TRUE(VectorNear(OrthoNormalVectorFast(Vector3f::xAxis), Vector3f(0, 1, 0), kTolerance));
}

TEST(Vector3, RotateTowardsLimitsAngleAndLength)
{
    // A quarter turn from x to y, limited to 45 degrees; the length goes from 1 towards 3 by at most 0.5.
    Vector3f r = RotateTowards(Vector3f(1, 0, 0), Vector3f(0, 3, 0), kPI / 4, 0.5f);
    EXPECT_TRUE(VectorNear(r, Vector3f(0.70710677f, 0.70710677f, 0) * 1.5f, kTolerance));

    // With no turn allowed only the length moves.
    r = RotateTowards(Vector3f(2, 0, 0), Vector3f(0, 0, 5), 0.0f, 1.0f);
    EXPECT_TRUE(VectorNear(r, Vector3f(3, 0, 0), kTolerance));

    // Opposite vectors turn about the fixed perpendicular of the start, (-y, x, 0) = the y axis for x, which
    // carries x to -z after a quarter turn.
    r = RotateTowards(Vector3f(1, 0, 0), Vector3f(-1, 0, 0), kPI / 2, 0.0f);
    EXPECT_TRUE(VectorNear(r, Vector3f(0, 0, -1), kTolerance));

    // A zero vector has no direction: plain MoveTowards.
    r = RotateTowards(Vector3f(0, 0, 0), Vector3f(0, 4, 0), 1.0f, 1.0f);
    EXPECT_TRUE(VectorNear(r, Vector3f(0, 1, 0), kTolerance));
}

TEST(Vector3, SlerpInterpolatesDirectionAndLength)
{
    // Half way from (2, 0, 0) to (0, 3, 0): 45 degrees and length (2 + 3) / 2 = 2.5.
    Vector3f r = Vector3Slerp(Vector3f(2, 0, 0), Vector3f(0, 3, 0), 0.5f);
    EXPECT_NEAR(Magnitude(r), 2.5f, kTolerance);
    EXPECT_TRUE(VectorNear(r, Vector3f(1.7677670f, 1.7677670f, 0), kTolerance));

    // Nearly parallel vectors (cos > 0.99999) are lerped.
    Vector3f a(1, 0, 0), b(2, 0.001f, 0);
    EXPECT_TRUE(VectorNear(Vector3Slerp(a, b, 0.5f), Lerp(a, b, 0.5f), 1e-7f));

    // Opposite vectors turn t * pi about the fixed perpendicular (the y axis for x): a quarter turn to -z.
    r = Vector3Slerp(Vector3f(1, 0, 0), Vector3f(-1, 0, 0), 0.5f);
    EXPECT_TRUE(VectorNear(r, Vector3f(0, 0, -1), kTolerance));
}
} // namespace
