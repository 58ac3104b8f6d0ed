#pragma once
#include "Runtime/Math/Vector3.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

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
    Plane q = p;
    // A normal too long or too short to be squared in a float (the side planes of a frustum of a tiny or a
    // huge size, the clip planes of a deep one) is first divided by its largest component.
    const float sqrLength = SqrMagnitude(p.GetNormal());
    if (!(sqrLength >= FLT_MIN && sqrLength <= FLT_MAX))
    {
        const float largest = std::max({std::fabs(p.a), std::fabs(p.b), std::fabs(p.c)});
        if (largest > 0.0f && largest <= FLT_MAX)
            q = Plane(p.a / largest, p.b / largest, p.c / largest, p.d / largest);
    }
    float invLength = 1.0f / Magnitude(q.GetNormal());
    return Plane(q.a * invLength, q.b * invLength, q.c * invLength, q.d * invLength);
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
