/*
 * A three-component float vector with the inline operations that other vector code builds on.
 * Compound operators work in place, and the free functions return new values. Dot carries
 * SqrMagnitude, Magnitude and both normalising functions, so they share one definition of length.
 * The longer operations are only declared at the end, because they need branches and a rotation
 * matrix that would burden each user of the header.
 */
#pragma once
#include "Runtime/Math/MathUtility.h"

struct Vector3f
{
    float x, y, z;

    constexpr Vector3f() : x(0.0f), y(0.0f), z(0.0f) {}
    constexpr Vector3f(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}

    static const char* GetTypeString() { return "Vector3f"; }

    // Visits x, y, z in this order under these names; stored data depends on both.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }

    // 0 is x, 1 is y, and every other index gives z, without a range check.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    void Set(float inX, float inY, float inZ)
    {
        x = inX;
        y = inY;
        z = inZ;
    }

    Vector3f& operator+=(const Vector3f& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    Vector3f& operator-=(const Vector3f& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    Vector3f& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // s is a copy, so dividing a vector by one of its own components uses the old value
    // throughout.
    Vector3f& operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    // Exact comparison without a tolerance: results that differ by rounding are unequal, and a
    // vector holding a NaN is unequal even to itself.
    friend constexpr bool operator==(const Vector3f& a, const Vector3f& b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }
    friend constexpr bool operator!=(const Vector3f& a, const Vector3f& b) { return !(a == b); }

    // The constants are defined after the struct, since its own type is incomplete here. There
    // they are inline, so that the header can be included in many source files without duplicate
    // definitions.
    static const Vector3f xAxis;
    static const Vector3f yAxis;
    static const Vector3f zAxis;
    static const Vector3f one;
    static const Vector3f zero;
    static const Vector3f infinityVec;
};

inline constexpr Vector3f Vector3f::xAxis(1.0f, 0.0f, 0.0f);
inline constexpr Vector3f Vector3f::yAxis(0.0f, 1.0f, 0.0f);
inline constexpr Vector3f Vector3f::zAxis(0.0f, 0.0f, 1.0f);
inline constexpr Vector3f Vector3f::one(1.0f, 1.0f, 1.0f);
inline constexpr Vector3f Vector3f::zero(0.0f, 0.0f, 0.0f);
inline constexpr Vector3f Vector3f::infinityVec(kInfinity, kInfinity, kInfinity);

inline constexpr Vector3f operator+(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x + b.x, a.y + b.y, a.z + b.z);
}
inline constexpr Vector3f operator-(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline constexpr Vector3f operator-(const Vector3f& v)
{
    return Vector3f(-v.x, -v.y, -v.z);
}
inline constexpr Vector3f operator*(const Vector3f& v, float s)
{
    return Vector3f(v.x * s, v.y * s, v.z * s);
}
inline constexpr Vector3f operator*(float s, const Vector3f& v)
{
    return Vector3f(v.x * s, v.y * s, v.z * s);
}
inline constexpr Vector3f operator/(const Vector3f& v, float s)
{
    return Vector3f(v.x / s, v.y / s, v.z / s);
}

inline constexpr float Dot(const Vector3f& a, const Vector3f& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// The order of the operands sets the sign: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and swapping
// them gives (0, 0, -1). Parallel vectors give zero, which is why callers test for them before
// normalising the result.
inline constexpr Vector3f Cross(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
/// Component-wise product.
inline constexpr Vector3f Scale(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z);
}
inline constexpr float SqrMagnitude(const Vector3f& v)
{
    return Dot(v, v);
}
inline float Magnitude(const Vector3f& v)
{
    return std::sqrt(SqrMagnitude(v));
}
/// No zero test: a zero vector gives NaNs.
inline Vector3f Normalize(const Vector3f& v)
{
    return v / Magnitude(v);
}
// Vectors of length 0.00001 or less come back as zero, so the result is not always of unit length.
inline Vector3f NormalizeSafe(const Vector3f& v)
{
    float length = Magnitude(v);
    if (length > 0.00001f)
        return v / length;
    return Vector3f::zero;
}
/// t is not clamped.
inline constexpr Vector3f Lerp(const Vector3f& from, const Vector3f& to, float t)
{
    // With t = 0.25, components 2 and 6 give 1.5 + 1.5 = 3. A t of 2 goes on past to, giving 10.
    return from * (1.0f - t) + to * t;
}
// Chosen per component, so the result may equal neither input: (1, 5, 0) and (2, 3, 0) give (1, 3,
// 0). A comparison with NaN is false and picks b, so a NaN in a is dropped and one in b is kept;
// Max does the same.
inline constexpr Vector3f Min(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z);
}
inline constexpr Vector3f Max(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z);
}
inline Vector3f Abs(const Vector3f& v)
{
    return Vector3f(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z));
}
/// Per component 1/x, or 0 where the component is too small to invert.
inline Vector3f InverseSafe(const Vector3f& v)
{
    // 4 gives 0.25 and -0.5 gives -2, while 0.000001 gives 0 rather than a huge number. A NaN
    // fails the test and gives 0 too.
    auto inverse = [](float f) { return std::fabs(f) > 0.00001f ? 1.0f / f : 0.0f; };
    return Vector3f(inverse(v.x), inverse(v.y), inverse(v.z));
}

// Steps from current towards target by at most maxDistance and ends on target exactly once it is
// within reach.
Vector3f MoveTowards(const Vector3f& current, const Vector3f& target, float maxDistance);
/// A unit vector perpendicular to the unit vector n.
Vector3f OrthoNormalVectorFast(const Vector3f& n);
/// Makes normal unit length and tangent a unit vector perpendicular to it.
void OrthoNormalize(Vector3f& normal, Vector3f& tangent);
/// As OrthoNormalize, then makes binormal a unit vector perpendicular to both.
void OrthoNormalize3(Vector3f& normal, Vector3f& tangent, Vector3f& binormal);
/// Turns current towards target by at most maxRadiansDelta and changes its length by at most
/// maxMagnitudeDelta.
Vector3f RotateTowards(const Vector3f& current, const Vector3f& target, float maxRadiansDelta,
                       float maxMagnitudeDelta);
/// Spherical interpolation of the direction with linear interpolation of the length; t is not clamped.
Vector3f Vector3Slerp(const Vector3f& from, const Vector3f& to, float t);
