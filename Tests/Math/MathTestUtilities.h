/*
 * Gives the math tests readable output, comparisons within a tolerance and repeatable
 * pseudo-random input. The comparisons return an AssertionResult instead of asserting, so the
 * caller picks EXPECT_TRUE or ASSERT_TRUE, and a failure message carries the values, printed
 * through the stream operators.
 */
#pragma once
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <gtest/gtest.h>

#include <ostream>

inline std::ostream& operator<<(std::ostream& os, const Vector3f& v)
{
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Quaternionf& q)
{
    return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

// The tolerance applies to each component, not to the distance, and is inclusive, so 0 asks for
// equal components. Writing !(difference <= tolerance) makes a NaN fail; difference > tolerance
// would let it through.
inline testing::AssertionResult VectorNear(const Vector3f& actual, const Vector3f& expected, float tolerance)
{
    for (int i = 0; i < 3; i++)
        if (!(std::fabs(actual[i] - expected[i]) <= tolerance))
            return testing::AssertionFailure()
                   << actual << " is not within " << tolerance << " of " << expected;
    return testing::AssertionSuccess();
}

/// q and -q are the same rotation.
inline testing::AssertionResult RotationNear(const Quaternionf& actual, const Quaternionf& expected,
                                             float tolerance)
{
    // A negative dot product means actual is nearer to -expected, so it is flipped first: (0, 0,
    // 0, -1) against (0, 0, 0, 1) has dot -1 and still matches.
    float sign = Dot(actual, expected) < 0.0f ? -1.0f : 1.0f;
    for (int i = 0; i < 4; i++)
        if (!(std::fabs(actual[i] * sign - expected[i]) <= tolerance))
            return testing::AssertionFailure()
                   << actual << " is not the rotation " << expected << " within " << tolerance;
    return testing::AssertionSuccess();
}

inline testing::AssertionResult MatrixNear(const Matrix4x4f& actual, const Matrix4x4f& expected,
                                           float tolerance)
{
    // The index in the message is flat and column-major: element 12 is the x translation.
    for (int i = 0; i < 16; i++)
        if (!(std::fabs(actual[i] - expected[i]) <= tolerance))
            return testing::AssertionFailure() << "element " << i << " is " << actual[i] << ", expected "
                                               << expected[i] << " within " << tolerance;
    return testing::AssertionSuccess();
}

inline testing::AssertionResult MatrixNear(const Matrix3x3f& actual, const Matrix3x3f& expected,
                                           float tolerance)
{
    for (int i = 0; i < 9; i++)
        if (!(std::fabs(actual[i] - expected[i]) <= tolerance))
            return testing::AssertionFailure() << "element " << i << " is " << actual[i] << ", expected "
                                               << expected[i] << " within " << tolerance;
    return testing::AssertionSuccess();
}

/// A reproducible spread of values for property checks.
class TestRandom
{
public:
    explicit TestRandom(unsigned seed) : m_State(seed) {}
    float Range(float min, float max)
    {
        // Unsigned arithmetic wraps, so a seed yields the same sequence on each run.
        m_State = m_State * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly. For Range(-1, 1) a
        // shifted state of 2^23 gives -1 + 2 * 0.5 = 0.
        return min + (max - min) * static_cast<float>(m_State >> 8) / static_cast<float>(1u << 24);
    }
    Vector3f Vector(float min, float max)
    {
        return Vector3f(Range(min, max), Range(min, max), Range(min, max));
    }
    Quaternionf Rotation()
    {
        return NormalizeQuaternion(
            Quaternionf(Range(-1, 1), Range(-1, 1), Range(-1, 1), Range(-1, 1) + 0.01f));
    }

private:
    unsigned m_State;
};
