#pragma once
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

struct Plane;

/// An axis-aligned box as centre and half-extents (never negative for a valid box).
class AABB
{
public:
    Vector3f m_Center;
    Vector3f m_Extent;

    AABB() = default;
    AABB(const Vector3f& center, const Vector3f& extent) : m_Center(center), m_Extent(extent) {}

    static const char* GetTypeString() { return "AABB"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Center, "m_Center");
        transfer.Transfer(m_Extent, "m_Extent");
    }

    const Vector3f& GetCenter() const { return m_Center; }
    const Vector3f& GetExtent() const { return m_Extent; }
    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }
    void SetCenterAndExtent(const Vector3f& center, const Vector3f& extent)
    {
        m_Center = center;
        m_Extent = extent;
    }

    /// Inclusive on every axis: a point on a face is inside.
    bool ContainsPoint(const Vector3f& p) const;
    /// True when this box lies within other.
    bool IsInside(const AABB& other) const;
    /// Squared distance from p to the box, 0 inside.
    float SqrDistance(const Vector3f& p) const;
    /// The point of the box nearest to p (p itself when inside) and its squared distance from p.
    void ClosestPoint(const Vector3f& p, Vector3f& outPoint, float& outSqrDistance) const;
    /// False as soon as the box lies wholly behind one of the planes selected by planeMask (bit i selects
    /// planes[i]). outWord is set to 0.
    bool IntersectsPlanes(const Plane* planes, std::uint32_t planeMask, std::uint32_t& outWord) const;
    /// Corner k has +extent on x when bit 1 of k is set, on y with bit 2, on z with bit 4.
    void GetCorners(Vector3f outCorners[8]) const;

    friend bool operator==(const AABB& a, const AABB& b)
    {
        return a.m_Center == b.m_Center && a.m_Extent == b.m_Extent;
    }
};

/// A box as its corners, for growing around points. Starts empty (min +inf, max -inf).
class MinMaxAABB
{
public:
    Vector3f m_Min;
    Vector3f m_Max;

    MinMaxAABB() { Init(); }
    MinMaxAABB(const Vector3f& min, const Vector3f& max) : m_Min(min), m_Max(max) {}

    void Init()
    {
        m_Min = Vector3f::infinityVec;
        m_Max = -Vector3f::infinityVec;
    }
    void Encapsulate(const Vector3f& p)
    {
        m_Min = Min(m_Min, p);
        m_Max = Max(m_Max, p);
    }
    const Vector3f& GetMin() const { return m_Min; }
    const Vector3f& GetMax() const { return m_Max; }
};

inline AABB MinMaxAABBToAABB(const MinMaxAABB& box)
{
    return AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
}

/// Scale classes of a transform's matrix, as returned with it.
enum TransformScaleClass
{
    kNoScaleTransform = 0,
    kUniformScaleTransform = 2,
    kNonUniformScaleTransform = 4,
    kOddNegativeScaleTransform = 8,
};

/// Per row i of the upper 3x3: sum over c of abs(m[i][c]) * extent[c].
Vector3f MultiplyExtentAbs4x4(const Matrix4x4f& m, const Vector3f& extent);
Vector3f MultiplyExtentAbs3x3(const Matrix3x3f& m, const Vector3f& extent);

/// The box around box transformed by m. With any scale (scaleClass has kUniformScaleTransform or
/// kNonUniformScaleTransform) the eight corners are transformed; else the extents are rotated.
void TransformAABB(const AABB& box, const Matrix4x4f& m, int scaleClass, AABB& out);
/// The box around box turned by rotation, then moved by position.
void RotateAndTranslateAABB(const AABB& box, const Quaternionf& rotation, const Vector3f& position,
                            AABB& out);
/// The inverse of RotateAndTranslateAABB: moved by -position, then turned by the inverse rotation.
void InverseRotateAndTranslateAABB(const AABB& box, const Quaternionf& rotation, const Vector3f& position,
                                   AABB& out);
