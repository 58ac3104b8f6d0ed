#pragma once
#include "Runtime/Math/Vector3.h"

/// The plane a x + b y + c z + d = 0; a point is on the inner side when the sum is >= 0.
struct Plane
{
    float a, b, c, d;

    constexpr Plane() : a(0.0f), b(0.0f), c(0.0f), d(0.0f) {}
    constexpr Plane(float inA, float inB, float inC, float inD) : a(inA), b(inB), c(inC), d(inD) {}

    constexpr Vector3f GetNormal() const { return Vector3f(a, b, c); }
    constexpr float GetDistance() const { return d; }
    constexpr float GetDistanceToPoint(const Vector3f& p) const { return a * p.x + b * p.y + c * p.z + d; }
};

/// The plane divided by the length of its normal; no zero test.
inline Plane NormalizePlane(const Plane& p)
{
    float invLength = 1.0f / Magnitude(p.GetNormal());
    return Plane(p.a * invLength, p.b * invLength, p.c * invLength, p.d * invLength);
}

/// Frustum planes are held in this order.
enum FrustumPlane
{
    kPlaneFrustumLeft,
    kPlaneFrustumRight,
    kPlaneFrustumBottom,
    kPlaneFrustumTop,
    kPlaneFrustumNear,
    kPlaneFrustumFar,
    kPlaneFrustumNum,
};

class Matrix4x4f;

/// The six frustum planes (left, right, bottom, top, near, far) of a projection matrix, normals pointing
/// inwards. With projection * view the planes are in world space.
void ExtractProjectionPlanes(const Matrix4x4f& m, Plane outPlanes[kPlaneFrustumNum]);
