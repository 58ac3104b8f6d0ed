#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Quaternion.h"
#include "Tests/Math/MathTestUtilities.h"

namespace
{
const float kTolerance = 1e-5f;
const float kSin45 = 0.70710678f;

struct EulerCase
{
    Vector3f angles;
    Vector3f expected;
};

class EulerRoundTrip : public testing::TestWithParam<EulerCase>
{
};

TEST_P(EulerRoundTrip, ReturnsPositiveAngles)
{
    const EulerCase& c = GetParam();
    Vector3f back = QuaternionToEulerRad(EulerRadToQuaternion(c.angles));
    EXPECT_TRUE(VectorNear(back, c.expected, 1e-4f));
}

const float k2Pi = 6.2831855f;
INSTANTIATE_TEST_SUITE_P(
    Cases, EulerRoundTrip,
    testing::Values(EulerCase{Vector3f(0, 0, 0), Vector3f(0, 0, 0)},
                    EulerCase{Vector3f(0.3f, 1.2f, 2.5f), Vector3f(0.3f, 1.2f, 2.5f)},
                    // x in (3 pi / 2, 2 pi) comes back unchanged.
                    EulerCase{Vector3f(6.0f, 4.0f, 5.5f), Vector3f(6.0f, 4.0f, 5.5f)},
                    EulerCase{Vector3f(1.5f, 0.1f, 6.2f), Vector3f(1.5f, 0.1f, 6.2f)},
                    // Negative angles are wrapped into the positive range.
                    EulerCase{Vector3f(-0.5f, 0, 0), Vector3f(k2Pi - 0.5f, 0, 0)},
                    EulerCase{Vector3f(0, -0.5f, 0), Vector3f(0, k2Pi - 0.5f, 0)},
                    // At the pole x = pi/2 the turn about z folds into y: y - z = 0.3 - 0.2 = 0.1.
                    EulerCase{Vector3f(kPI / 2, 0.3f, 0.2f), Vector3f(kPI / 2, 0.1f, 0)}));

TEST(Quaternion, EulerAppliesZThenXThenY)
{
    // A quarter turn about y takes z to x.
    EXPECT_TRUE(VectorNear(EulerRadToQuaternion(Vector3f(0, kPI / 2, 0)) * Vector3f::zAxis, Vector3f::xAxis,
                           kTolerance));
    // x turned about z goes to y, and y turned about x goes to z. Any other order leaves x elsewhere.
    EXPECT_TRUE(VectorNear(EulerRadToQuaternion(Vector3f(kPI / 2, 0, kPI / 2)) * Vector3f::xAxis,
                           Vector3f::zAxis, kTolerance));
    EXPECT_EQ(EulerRadToQuaternion(Vector3f::zero), Quaternionf::identity());
}

TEST(Quaternion, MatrixToEulerReportsThePoles)
{
    Matrix3x3f m;
    m.SetAxisAngle(Vector3f::xAxis, kPI / 2);
    Vector3f euler;
    EXPECT_FALSE(MatrixToEuler(m, euler));
    EXPECT_NEAR(euler.x, kPI / 2, kTolerance);
    EXPECT_EQ(euler.z, 0.0f);

    m.SetAxisAngle(Vector3f::yAxis, 0.5f);
    EXPECT_TRUE(MatrixToEuler(m, euler));
    EXPECT_TRUE(VectorNear(euler, Vector3f(0, 0.5f, 0), kTolerance));
}

struct MatrixCase
{
    Vector3f diagonal;
    Quaternionf expected;
};

class MatrixToQuaternionBranches : public testing::TestWithParam<MatrixCase>
{
};

TEST_P(MatrixToQuaternionBranches, PicksLargestDiagonal)
{
    Matrix3x3f m;
    m.SetScale(GetParam().diagonal);
    EXPECT_TRUE(RotationNear(MatrixToQuaternion(m), GetParam().expected, kTolerance));
}

// Half turns have trace -1 and take the largest-diagonal branch.
INSTANTIATE_TEST_SUITE_P(Cases, MatrixToQuaternionBranches,
                         testing::Values(MatrixCase{Vector3f(1, -1, -1), Quaternionf(1, 0, 0, 0)},
                                         MatrixCase{Vector3f(-1, 1, -1), Quaternionf(0, 1, 0, 0)},
                                         MatrixCase{Vector3f(-1, -1, 1), Quaternionf(0, 0, 1, 0)},
                                         MatrixCase{Vector3f(1, 1, 1), Quaternionf(0, 0, 0, 1)}));

TEST(Quaternion, MatrixConversionRoundTrips)
{
    TestRandom random(7);
    for (int i = 0; i < 50; i++)
    {
        Quaternionf q = random.Rotation();
        Matrix3x3f m;
        QuaternionToMatrix(q, m);
        EXPECT_TRUE(RotationNear(MatrixToQuaternion(m), q, 1e-5f));
        Vector3f v = random.Vector(-5, 5);
        EXPECT_TRUE(VectorNear(m.MultiplyVector3(v), RotateVectorByQuaternion(q, v), 1e-4f));
    }
}

TEST(Quaternion, ProductComposesRotations)
{
    TestRandom random(11);
    for (int i = 0; i < 50; i++)
    {
        Quaternionf a = random.Rotation(), b = random.Rotation();
        Vector3f v = random.Vector(-5, 5);
        // (a * b) turns by b first, then by a.
        EXPECT_TRUE(VectorNear((a * b) * v, a * (b * v), 1e-4f));
        EXPECT_NEAR(Magnitude(a * b), 1.0f, 1e-5f);
    }
    Quaternionf q = AxisAngleToQuaternion(Vector3f::zAxis, 0.25f);
    q *= AxisAngleToQuaternion(Vector3f::zAxis, 0.5f);
    EXPECT_TRUE(RotationNear(q, AxisAngleToQuaternion(Vector3f::zAxis, 0.75f), kTolerance));
}

TEST(Quaternion, AxisAngleMatchesMatrixAndIsCounterClockwise)
{
    // A quarter turn about z takes x to y.
    Quaternionf q = AxisAngleToQuaternion(Vector3f::zAxis, kPI / 2);
    EXPECT_TRUE(RotationNear(q, Quaternionf(0, 0, kSin45, kSin45), kTolerance));
    EXPECT_TRUE(VectorNear(q * Vector3f::xAxis, Vector3f::yAxis, kTolerance));

    Vector3f axis = Normalize(Vector3f(1, 2, 3));
    Matrix3x3f fromAxis, fromQuaternion;
    fromAxis.SetAxisAngle(axis, 1.1f);
    QuaternionToMatrix(AxisAngleToQuaternion(axis, 1.1f), fromQuaternion);
    EXPECT_TRUE(MatrixNear(fromAxis, fromQuaternion, kTolerance));
}

TEST(Quaternion, SafeFormsFallBackToIdentity)
{
    EXPECT_EQ(AxisAngleToQuaternionSafe(Vector3f::zero, 1.0f), Quaternionf::identity());
    // The axis need not be unit length: (0, 0, 2) is divided by 2.
    EXPECT_TRUE(
        RotationNear(AxisAngleToQuaternionSafe(Vector3f(0, 0, 2), kPI), Quaternionf(0, 0, 1, 0), kTolerance));
    // Length 0.000009 is below 0.00001.
    EXPECT_EQ(NormalizeSafeQuaternion(Quaternionf(0, 0, 0, 0.000009f)), Quaternionf::identity());
    EXPECT_TRUE(
        RotationNear(NormalizeSafeQuaternion(Quaternionf(0, 0, 0, 0.5f)), Quaternionf::identity(), 0));
}

TEST(Quaternion, ToAxisAngle)
{
    Vector3f axis;
    float angle;
    QuaternionToAxisAngle(Quaternionf::identity(), axis, angle);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(axis, Vector3f::xAxis);

    QuaternionToAxisAngle(AxisAngleToQuaternion(Vector3f::yAxis, 1.0f), axis, angle);
    EXPECT_NEAR(angle, 1.0f, kTolerance);
    EXPECT_TRUE(VectorNear(axis, Vector3f::yAxis, kTolerance));
}

struct LookCase
{
    Vector3f forward, up;
    bool succeeds;
    Quaternionf expected;
};

class LookRotation : public testing::TestWithParam<LookCase>
{
};

TEST_P(LookRotation, PointsZAlongForward)
{
    const LookCase& c = GetParam();
    const Quaternionf untouched(0.1f, 0.2f, 0.3f, 0.4f);
    Quaternionf q = untouched;
    ASSERT_EQ(LookRotationToQuaternion(c.forward, c.up, q), c.succeeds);
    if (!c.succeeds)
    {
        EXPECT_EQ(q, untouched);
        return;
    }
    EXPECT_TRUE(RotationNear(q, c.expected, kTolerance));
    EXPECT_TRUE(VectorNear(q * Vector3f::zAxis, Normalize(c.forward), kTolerance));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LookRotation,
    testing::Values(
        LookCase{Vector3f(0, 0, 1), Vector3f(0, 1, 0), true, Quaternionf::identity()},
        // Looking along +x is a quarter turn about y.
        LookCase{Vector3f(5, 0, 0), Vector3f(0, 1, 0), true, Quaternionf(0, kSin45, 0, kSin45)},
        // Looking back is a half turn about y.
        LookCase{Vector3f(0, 0, -3), Vector3f(0, 1, 0), true, Quaternionf(0, 1, 0, 0)},
        // An up that is not perpendicular is corrected: (1, 1, 0) rolls the view 45 degrees about -z.
        LookCase{Vector3f(0, 0, 1), Vector3f(1, 1, 0), true, Quaternionf(0, 0, -0.38268343f, 0.9238795f)},
        LookCase{Vector3f(0, 1, 0), Vector3f(0, 1, 0), false, Quaternionf()},
        LookCase{Vector3f(0, 0, 0), Vector3f(0, 1, 0), false, Quaternionf()},
        LookCase{Vector3f(0, 0, 1), Vector3f(0, 0, 0), false, Quaternionf()}));

struct FromToCase
{
    Vector3f from, to;
};

class FromTo : public testing::TestWithParam<FromToCase>
{
};

TEST_P(FromTo, TakesFromOntoTo)
{
    const FromToCase& c = GetParam();
    Quaternionf q = FromToQuaternion(c.from, c.to);
    EXPECT_NEAR(Magnitude(q), 1.0f, kTolerance);
    EXPECT_TRUE(VectorNear(q * Normalize(c.from), Normalize(c.to), 1e-4f));
    // The shortest rotation turns about the common perpendicular, so that stays where it is.
    Vector3f perpendicular = Cross(c.from, c.to);
    if (Magnitude(perpendicular) > 0.01f)
    {
        EXPECT_TRUE(VectorNear(q * perpendicular, perpendicular, 1e-4f));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FromTo,
                         testing::Values(FromToCase{Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
                                         FromToCase{Vector3f(1, 2, 3), Vector3f(-3, 0.5f, 2)},
                                         FromToCase{Vector3f(0, 0, 2), Vector3f(0, 0, -5)},
                                         FromToCase{Vector3f(1, 0, 0), Vector3f(-1, 0, 0)},
                                         FromToCase{Vector3f(0, 1, 0), Vector3f(0, -1, 0)},
                                         FromToCase{Vector3f(0.6f, 0.8f, 0), Vector3f(0.6f, 0.8f, 0)}));

TEST(Quaternion, FromToOfAZeroVectorIsIdentity)
{
    EXPECT_EQ(FromToQuaternion(Vector3f::zero, Vector3f(1, 0, 0)), Quaternionf::identity());
    EXPECT_EQ(FromToQuaternion(Vector3f(1, 0, 0), Vector3f(0.000005f, 0, 0)), Quaternionf::identity());
}

TEST(Quaternion, FromToRotationOfOppositeVectorsIsSymmetricHalfTurn)
{
    // For (0, 1, 0) the first perpendicular (0, f.z, -f.y) = (0, 0, -1) is usable; up = left x f = (1, 0, 0),
    // so the result is the half turn about x: diag(1, -1, -1).
    Matrix3x3f m;
    FromToRotation(Vector3f(0, 1, 0), Vector3f(0, -1, 0), m);
    Matrix3x3f expected;
    expected.SetScale(Vector3f(1, -1, -1));
    EXPECT_TRUE(MatrixNear(m, expected, 0));

    // For (1, 0, 0) that perpendicular is zero and (-f.z, 0, f.x) = (0, 0, 1) is used: up = (0, 1, 0).
    FromToRotation(Vector3f(1, 0, 0), Vector3f(-1, 0, 0), m);
    expected.SetScale(Vector3f(-1, 1, -1));
    EXPECT_TRUE(MatrixNear(m, expected, 0));

    FromToRotation(Normalize(Vector3f(1, 2, 3)), -Normalize(Vector3f(1, 2, 3)), m);
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            EXPECT_EQ(m.Get(r, c), m.Get(c, r));
}

TEST(Quaternion, SlerpTakesTheShorterArc)
{
    Quaternionf q = NormalizeQuaternion(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f));
    for (float t : {0.0f, 0.3f, 0.5f, 1.0f})
        EXPECT_TRUE(RotationNear(QuaternionSlerp(q, -q, t), q, kTolerance));
    EXPECT_TRUE(RotationNear(QuaternionLerp(q, -q, 0.5f), q, kTolerance));
}

TEST(Quaternion, SlerpSwitchesToNormalisedLerpAtDot095)
{
    // dot 0.5 is a 120 degree turn about z: half of it is 60 degrees, (0, 0, sin 30, cos 30), exactly
    // spherical.
    Quaternionf a = Quaternionf::identity();
    Quaternionf b(0, 0, 0.8660254f, 0.5f);
    EXPECT_TRUE(RotationNear(QuaternionSlerp(a, b, 0.5f), Quaternionf(0, 0, 0.5f, 0.8660254f), kTolerance));
    EXPECT_TRUE(RotationNear(QuaternionSlerp(a, b, 0.0f), a, kTolerance));
    EXPECT_TRUE(RotationNear(QuaternionSlerp(a, b, 1.0f), b, kTolerance));

    // dot 0.96 takes the normalised lerp: at t = 0.25, (0, 0, 0.07, 0.99) / 0.992472. The spherical answer
    // would be (0, 0, 0.070889, 0.997484), 0.00036 away.
    Quaternionf c(0, 0, 0.28f, 0.96f);
    Quaternionf r = QuaternionSlerp(a, c, 0.25f);
    EXPECT_NEAR(r.z, 0.0705309f, 1e-5f);
    EXPECT_NEAR(r.w, 0.9975097f, 1e-5f);
    EXPECT_NEAR(Magnitude(r), 1.0f, 1e-6f);

    // t is not clamped: t = 2 with a 60 degree step goes on to 120 degrees.
    Quaternionf sixty(0, 0, 0.5f, 0.8660254f);
    EXPECT_TRUE(RotationNear(QuaternionSlerp(a, sixty, 2.0f), b, 1e-4f));
}
} // namespace
