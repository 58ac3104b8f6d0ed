#pragma once
#include "Runtime/Math/Vector3.h"

class Matrix3x3f;
class Matrix4x4f;

/// A rotation by angle a about the unit axis n is (n sin(a/2), cos(a/2)).
struct Quaternionf
{
    float x, y, z, w;

    constexpr Quaternionf() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
    constexpr Quaternionf(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    static const char* GetTypeString() { return "Quaternionf"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }

    static constexpr Quaternionf identity() { return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f); }

    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    Quaternionf& operator+=(const Quaternionf& q)
    {
        x += q.x;
        y += q.y;
        z += q.z;
        w += q.w;
        return *this;
    }
    Quaternionf& operator-=(const Quaternionf& q)
    {
        x -= q.x;
        y -= q.y;
        z -= q.z;
        w -= q.w;
        return *this;
    }
    Quaternionf& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    Quaternionf& operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        w /= s;
        return *this;
    }
    /// this = this * rhs
    Quaternionf& operator*=(const Quaternionf& rhs);

    friend constexpr bool operator==(const Quaternionf& a, const Quaternionf& b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
    friend constexpr bool operator!=(const Quaternionf& a, const Quaternionf& b) { return !(a == b); }
};

inline constexpr Quaternionf operator+(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}
inline constexpr Quaternionf operator-(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}
inline constexpr Quaternionf operator-(const Quaternionf& q)
{
    return Quaternionf(-q.x, -q.y, -q.z, -q.w);
}
inline constexpr Quaternionf operator*(const Quaternionf& q, float s)
{
    return Quaternionf(q.x * s, q.y * s, q.z * s, q.w * s);
}
inline constexpr Quaternionf operator*(float s, const Quaternionf& q)
{
    return Quaternionf(q.x * s, q.y * s, q.z * s, q.w * s);
}
inline constexpr Quaternionf operator/(const Quaternionf& q, float s)
{
    return Quaternionf(q.x / s, q.y / s, q.z / s, q.w / s);
}

/// The Hamilton product a * b: applying the result turns by b first, then by a.
inline constexpr Quaternionf QuaternionMultiply(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(
        a.x * b.w + a.w * b.x + a.y * b.z - a.z * b.y, b.w * a.y + a.w * b.y + b.x * a.z - a.x * b.z,
        b.w * a.z + a.w * b.z + a.x * b.y - b.x * a.y, a.w * b.w - b.x * a.x - a.y * b.y - b.z * a.z);
}
inline constexpr Quaternionf operator*(const Quaternionf& a, const Quaternionf& b)
{
    return QuaternionMultiply(a, b);
}
inline Quaternionf& Quaternionf::operator*=(const Quaternionf& rhs)
{
    *this = QuaternionMultiply(*this, rhs);
    return *this;
}

inline constexpr float Dot(const Quaternionf& a, const Quaternionf& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
inline constexpr float SqrMagnitude(const Quaternionf& q)
{
    return Dot(q, q);
}
inline float Magnitude(const Quaternionf& q)
{
    return std::sqrt(SqrMagnitude(q));
}
/// The inverse of a unit quaternion.
inline constexpr Quaternionf Conjugate(const Quaternionf& q)
{
    return Quaternionf(-q.x, -q.y, -q.z, q.w);
}
/// No zero test.
inline Quaternionf NormalizeQuaternion(const Quaternionf& q)
{
    return q / Magnitude(q);
}
inline Quaternionf NormalizeSafeQuaternion(const Quaternionf& q)
{
    float length = Magnitude(q);
    if (length < 0.00001f)
        return Quaternionf::identity();
    return q / length;
}

/// The elements of the rotation matrix of q (mRC: row R, column C), computed once from the doubled
/// components; q is not normalised first.
struct QuaternionMatrixTerms
{
    float m00, m10, m20, m01, m11, m21, m02, m12, m22;

    explicit QuaternionMatrixTerms(const Quaternionf& q)
    {
        float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
        float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
        float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
        float wx = x2 * q.w, wy = y2 * q.w, wz = z2 * q.w;
        m00 = 1.0f - (yy + zz);
        m10 = xy + wz;
        m20 = xz - wy;
        m01 = xy - wz;
        m11 = 1.0f - (xx + zz);
        m21 = yz + wx;
        m02 = xz + wy;
        m12 = yz - wx;
        m22 = 1.0f - (xx + yy);
    }
};

/// R(q) * v with the terms of the rotation matrix; exact for unit q.
inline Vector3f RotateVectorByQuaternion(const Quaternionf& q, const Vector3f& v)
{
    QuaternionMatrixTerms r(q);
    return Vector3f(r.m00 * v.x + r.m01 * v.y + r.m02 * v.z, r.m10 * v.x + r.m11 * v.y + r.m12 * v.z,
                    r.m20 * v.x + r.m21 * v.y + r.m22 * v.z);
}
inline Vector3f operator*(const Quaternionf& q, const Vector3f& v)
{
    return RotateVectorByQuaternion(q, v);
}

/// axis must be unit length; angle in radians.
Quaternionf AxisAngleToQuaternion(const Vector3f& axis, float angle);
/// An axis of any length; the identity when it is too short to give a direction.
Quaternionf AxisAngleToQuaternionSafe(const Vector3f& axis, float angle);
/// The axis is the x axis when the angle is (near) zero.
void QuaternionToAxisAngle(const Quaternionf& q, Vector3f& axis, float& angle);

/// Euler angles in radians, applied about z first, then x, then y: q = Qy * Qx * Qz.
Quaternionf EulerRadToQuaternion(const Vector3f& euler);
/// Angles in [-0.0001, 2 pi - 0.0001]; at the poles the z turn is folded into y.
Vector3f QuaternionToEulerRad(const Quaternionf& q);

/// Normalised linear blend on the shorter arc; t is not clamped.
Quaternionf QuaternionLerp(const Quaternionf& a, const Quaternionf& b, float t);
/// Spherical interpolation on the shorter arc, the normalised lerp when the two are close; t is not clamped.
Quaternionf QuaternionSlerp(const Quaternionf& a, const Quaternionf& b, float t);

/// Writes the rotation matrix of q (q is not normalised first).
void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& m);
/// The rotation matrix of q with zero translation.
void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& m);
/// The unit quaternion of a rotation matrix.
Quaternionf MatrixToQuaternion(const Matrix3x3f& m);

/// False when forward is (near) zero or parallel to up; q is then left as it was.
bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf& q);
/// The shortest rotation from the direction of from to the direction of to; any length, the identity for
/// a (near) zero vector.
Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to);
