/*
 * Point, plane, box, sphere and ray tests on boxes held as centre and half-extents, and the boxes
 * that enclose a moved or turned box. The tests go axis by axis and stop at the first axis or
 * plane that settles the answer. The transforms project the half-extents through the absolute
 * values of the matrix, and fall back to the eight corners when the matrix carries scale. Nothing
 * is kept between calls: results leave through the return value or the out parameters.
 */
#include "Runtime/Math/AABB.h"

#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Matrix3x3.h"

bool AABB::ContainsPoint(const Vector3f& p) const
{
    // The range test is negated as a whole, so a NaN coordinate fails it and counts as outside.
    for (int i = 0; i < 3; i++)
        if (!(p[i] >= m_Center[i] - m_Extent[i] && p[i] <= m_Center[i] + m_Extent[i]))
            return false;
    return true;
}

bool AABB::IsInside(const AABB& other) const
{
    Vector3f min = GetMin(), max = GetMax();
    Vector3f otherMin = other.GetMin(), otherMax = other.GetMax();
    // Shared faces are allowed, so a box lies inside itself.
    for (int i = 0; i < 3; i++)
        if (!(max[i] <= otherMax[i] && min[i] >= otherMin[i]))
            return false;
    return true;
}

// Adds the squared overshoot of each axis. With extent 1 and p 3 away from the centre on x alone,
// the sum is (3 - 1)^2 = 4; an axis within its extent adds nothing.
float AABB::SqrDistance(const Vector3f& p) const
{
    Vector3f d = p - m_Center;
    float sum = 0.0f;
    for (int i = 0; i < 3; i++)
    {
        float e = m_Extent[i];
        if (d[i] < -e)
            sum += (d[i] + e) * (d[i] + e);
        else if (d[i] > e)
            sum += (d[i] - e) * (d[i] - e);
    }
    return sum;
}

void AABB::ClosestPoint(const Vector3f& p, Vector3f& outPoint, float& outSqrDistance) const
{
    Vector3f d = p - m_Center;
    float sum = 0.0f;
    for (int i = 0; i < 3; i++)
    {
        float e = m_Extent[i];
        if (d[i] < -e)
        {
            sum += (d[i] + e) * (d[i] + e);
            d[i] = -e;
        }
        else if (d[i] > e)
        {
            sum += (d[i] - e) * (d[i] - e);
            d[i] = e;
        }
    }
    // Returning p itself avoids the rounding that subtracting the centre and adding it back could
    // bring in.
    if (sum == 0.0f)
    {
        outPoint = p;
        outSqrDistance = 0.0f;
    }
    else
    {
        outPoint = d + m_Center;
        outSqrDistance = sum;
    }
}

bool AABB::IntersectsPlanes(const Plane* planes, std::uint32_t planeMask, std::uint32_t& outWord) const
{
    outWord = 0;
    // The plane index advances with every bit, selected or not.
    const Plane* plane = planes;
    // The bit is 64 bits wide so that the loop ends when planeMask has bit 31 set; a 32-bit value
    // would shift to 0 and stay below the mask.
    for (std::uint64_t bit = 1; bit <= planeMask; bit <<= 1, plane++)
    {
        if ((planeMask & bit) == 0)
            continue;
        // Distance of the centre plus the box's reach along the normal, which is the distance of
        // its foremost corner. Below 0, the whole box is behind the plane. Passing every plane
        // does not prove an overlap: a box beyond a frustum edge can still pass.
        float s = plane->GetDistanceToPoint(m_Center) + std::fabs(plane->a) * m_Extent.x +
                  std::fabs(plane->b) * m_Extent.y + std::fabs(plane->c) * m_Extent.z;
        if (s < 0.0f)
            return false;
    }
    return true;
}

void AABB::GetCorners(Vector3f outCorners[8]) const
{
    for (int k = 0; k < 8; k++)
    {
        Vector3f offset((k & 1) ? m_Extent.x : -m_Extent.x, (k & 2) ? m_Extent.y : -m_Extent.y,
                        (k & 4) ? m_Extent.z : -m_Extent.z);
        outCorners[k] = m_Center + offset;
    }
}

Vector3f MultiplyExtentAbs4x4(const Matrix4x4f& m, const Vector3f& extent)
{
    Vector3f result;
    // Absolute values give the largest reach over all corners. A quarter turn about z makes extent
    // (1, 2, 3) into (2, 1, 3).
    for (int row = 0; row < 3; row++)
        result[row] = std::fabs(m.Get(row, 0)) * extent.x + std::fabs(m.Get(row, 1)) * extent.y +
                      std::fabs(m.Get(row, 2)) * extent.z;
    return result;
}

Vector3f MultiplyExtentAbs3x3(const Matrix3x3f& m, const Vector3f& extent)
{
    Vector3f result;
    for (int row = 0; row < 3; row++)
        result[row] = std::fabs(m.Get(row, 0)) * extent.x + std::fabs(m.Get(row, 1)) * extent.y +
                      std::fabs(m.Get(row, 2)) * extent.z;
    return result;
}

void TransformAABB(const AABB& box, const Matrix4x4f& m, int scaleClass, AABB& out)
{
    // kOddNegativeScaleTransform alone does not lead here, since mirroring only flips signs that
    // the extent path drops.
    if (scaleClass & (kUniformScaleTransform | kNonUniformScaleTransform))
    {
        Vector3f corners[8];
        box.GetCorners(corners);
        MinMaxAABB bounds;
        for (const Vector3f& corner : corners)
            bounds.Encapsulate(m.MultiplyPoint3(corner));
        out = MinMaxAABBToAABB(bounds);
        return;
    }
    // Computed before out is written, so out may be the same object as box.
    Vector3f extent = MultiplyExtentAbs4x4(m, box.m_Extent);
    out.m_Center = m.MultiplyPoint3(box.m_Center);
    out.m_Extent = extent;
}

void RotateAndTranslateAABB(const AABB& box, const Quaternionf& rotation, const Vector3f& position, AABB& out)
{
    Matrix3x3f r;
    QuaternionToMatrix(rotation, r);
    Vector3f extent = MultiplyExtentAbs3x3(r, box.m_Extent);
    out.m_Center = r.MultiplyVector3(box.m_Center) + position;
    out.m_Extent = extent;
}

void InverseRotateAndTranslateAABB(const AABB& box, const Quaternionf& rotation, const Vector3f& position,
                                   AABB& out)
{
    Matrix3x3f r;
    // The conjugate is the inverse only for a unit quaternion.
    QuaternionToMatrix(Conjugate(rotation), r);
    Vector3f extent = MultiplyExtentAbs3x3(r, box.m_Extent);
    out.m_Center = r.MultiplyVector3(box.m_Center - position);
    out.m_Extent = extent;
}

void ExtractProjectionPlanes(const Matrix4x4f& m, Plane outPlanes[kPlaneFrustumNum])
{
    // Elements four apart form one row of the matrix. A clip-space point is inside when -w <= x <=
    // w, so row 3 plus row 0 gives the left plane and row 3 minus row 0 the right one, with
    // positive distances inside.
    auto row = [&m](int k) { return Plane(m[k], m[k + 4], m[k + 8], m[k + 12]); };
    auto add = [](const Plane& p, const Plane& q)
    { return Plane(p.a + q.a, p.b + q.b, p.c + q.c, p.d + q.d); };
    auto sub = [](const Plane& p, const Plane& q)
    { return Plane(p.a - q.a, p.b - q.b, p.c - q.c, p.d - q.d); };
    Plane row3 = row(3);
    outPlanes[kPlaneFrustumLeft] = NormalizePlane(add(row3, row(0)));
    outPlanes[kPlaneFrustumRight] = NormalizePlane(sub(row3, row(0)));
    outPlanes[kPlaneFrustumBottom] = NormalizePlane(add(row3, row(1)));
    outPlanes[kPlaneFrustumTop] = NormalizePlane(sub(row3, row(1)));
    outPlanes[kPlaneFrustumNear] = NormalizePlane(add(row3, row(2)));
    outPlanes[kPlaneFrustumFar] = NormalizePlane(sub(row3, row(2)));
}

bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    // Strict, so boxes that merely touch do not intersect.
    for (int i = 0; i < 3; i++)
        if (!(std::fabs(b.m_Center[i] - a.m_Center[i]) < a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

bool IntersectAABBSphere(const AABB& box, const Sphere& sphere)
{
    return box.SqrDistance(sphere.m_Center) < sphere.m_Radius * sphere.m_Radius;
}

// Narrows the range of t by the entry and exit of each axis' slab. With direction 1 and faces at 2
// and 4 ahead, that axis allows 2 to 4. outEnter is negative when the ray starts inside, and both
// outputs are written only on a hit.
bool IntersectRayAABBRange(const Ray& ray, const AABB& box, float& outEnter, float& outExit)
{
    float tMin = -kInfinity;
    float tMax = kInfinity;
    Vector3f v = box.m_Center - ray.m_Origin;
    for (int i = 0; i < 3; i++)
    {
        // A zero component gives an infinite inverse; with the origin between the faces the slab
        // then runs from -infinity to +infinity and narrows nothing.
        float inv = 1.0f / ray.m_Direction[i];
        float t1 = inv * (v[i] + box.m_Extent[i]);
        float t2 = inv * (v[i] - box.m_Extent[i]);
        float near = t1 < t2 ? t1 : t2;
        float far = t1 < t2 ? t2 : t1;
        // Written so that a NaN slab distance (a ray along a face) leaves the range as it is.
        if (near > tMin)
            tMin = near;
        if (far < tMax)
            tMax = far;
        if (tMax < tMin || tMax < 0.0f)
            return false;
    }
    outEnter = tMin;
    outExit = tMax;
    return true;
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float& outEnter)
{
    float exit;
    return IntersectRayAABBRange(ray, box, outEnter, exit);
}
