#pragma once
// Scalar helpers shared by the vector, quaternion and matrix code.
#include <cmath>
#include <limits>

inline constexpr float kPI = 3.14159265358979323846f;
inline constexpr float k2PI = 6.28318530717958647692f;
inline constexpr float kHalfPI = 1.57079632679489661923f;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

inline constexpr float Deg2Rad(float degrees)
{
    return degrees / 360.0f * 2.0f * kPI;
}

inline constexpr float Rad2Deg(float radians)
{
    return radians / (2.0f * kPI) * 360.0f;
}

inline float Abs(float v)
{
    return std::fabs(v);
}

inline constexpr float Lerp(float from, float to, float t)
{
    return from + (to - from) * t;
}

/// Moves current towards target by at most maxDelta, never past it.
inline float MoveTowards(float current, float target, float maxDelta)
{
    float d = target - current;
    if (d > 0.0f)
        return current + (maxDelta < d ? maxDelta : d);
    return current - (maxDelta < -d ? maxDelta : -d);
}
