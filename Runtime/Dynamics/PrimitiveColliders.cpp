/*
 * Turns the stored sizes and centres of three collider kinds into kit shapes and keeps a live
 * shape in step with its Transform. Create fills a description with dimensions that already
 * include the scale and passes it to FinalizeCreate. Later, ScaleChanged rewrites only the
 * dimensions and TransformChanged only the pose, so the shape itself is kept. The centre offset
 * belongs to the pose, as does the capsule's axis. Values read from a file are checked at the end
 * of Transfer, while the size setters refuse a bad value and leave the old one standing.
 */
#include "Runtime/Dynamics/PrimitiveColliders.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SerializedInt.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const float kMinSize = 1e-5f;
const float kHalfPi = 1.5707963267948966f;
const float kPi = 3.14159265358979323846f;
} // namespace

IMPLEMENT_OBJECT_CLASS_WITH_INIT(BoxCollider);
IMPLEMENT_OBJECT_SERIALIZE(BoxCollider);
IMPLEMENT_OBJECT_CLASS_WITH_INIT(SphereCollider);
IMPLEMENT_OBJECT_SERIALIZE(SphereCollider);
IMPLEMENT_OBJECT_CLASS_WITH_INIT(CapsuleCollider);
IMPLEMENT_OBJECT_SERIALIZE(CapsuleCollider);

// Box -------------------------------------------------------------------------------------------------------

template <class TransferFunction>
void BoxCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.SetVersion(2);
    if (!transfer.IsCurrentVersion())
    {
        // Old data kept half the size.
        Vector3f extents = m_Size * 0.5f;
        transfer.Transfer(extents, "m_Extents", 0x800);
        // Stored half sizes of (0.5, 1, 2) become a size of (1, 2, 4).
        m_Size = extents + extents;
    }
    else
        transfer.Transfer(m_Size, "m_Size", 0x800);
    transfer.Transfer(m_Center, "m_Center");
    // Placed after both version branches, so a size converted from old extents is checked as well.
    // Transfers that do not read never touch the fields here.
    if constexpr (TransferFunction::IsReading())
    {
        // A NaN size or centre would hand the kit a shape no contact can be solved against.
        m_FileValues.Replace(m_Size, Vector3f(1.0f, 1.0f, 1.0f), "m_Size");
        m_FileValues.Replace(m_Center, Vector3f::zero, "m_Center");
    }
}

void BoxCollider::Reset()
{
    Super::Reset();
    AABB bounds;
    if (GetLocalBounds(bounds))
    {
        // The extent is a half size: an extent of 0.5 gives a size of 1.
        SetSize(bounds.GetExtent() * 2.0f);
        m_Center = bounds.GetCenter();
    }
    else
    {
        SetSize(Vector3f(1.0f, 1.0f, 1.0f));
        m_Center = Vector3f::zero;
    }
    // m_Center was assigned directly above, not through StoreCenter, so a live shape still has to
    // be moved to it.
    HandleTransformChanged(3);
}

Vector3f BoxCollider::GetScaledHalfExtents()
{
    const Vector3f s = GetLossyScale();
    // Abs keeps a mirrored scale from producing negative extents: size 2 at scale -3 gives a half
    // extent of 3. kMinSize is not applied here.
    return Abs(Vector3f(s.x * m_Size.x * 0.5f, s.y * m_Size.y * 0.5f, s.z * m_Size.z * 0.5f));
}

void BoxCollider::Create()
{
    Cleanup();
    tumble::ShapeDesc desc;
    desc.type = tumble::kShapeBox;
    desc.dimensions = ToKit(GetScaledHalfExtents());
    FinalizeCreate(desc);
}

void BoxCollider::ScaleChanged()
{
    // Without a shape there is nothing to do, since Create reads the scale afresh.
    if (m_Shape != nullptr)
        m_Shape->SetDimensions(ToKit(GetScaledHalfExtents()));
}

bool BoxCollider::GetRelativeShapePose(Transform& self, Transform& body, tumble::Pose& out)
{
    // The centre is all a box adds to the Transform's pose, so the shared helper is enough; the
    // capsule has to work in its axis too.
    return GetRelativeShapePoseWithCenter(self, body, m_Center, out);
}

void BoxCollider::TransformChanged()
{
    TransformChangedWithCenter(m_Center);
}

void BoxCollider::SetSize(const Vector3f& size)
{
    const float sizes[] = {size.x, size.y, size.z};
    // The three components are tested together, so one bad component rejects the whole vector.
    if (!CHECK_FINITE_SETTINGS(sizes, 3, "BoxCollider.size", GetInstanceID()))
        return;
    StoreSize(m_Size, size);
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    StoreCenter(m_Center, center);
}

// Sphere ----------------------------------------------------------------------------------------------------

template <class TransferFunction>
void SphereCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.SetVersion(2);
    transfer.Transfer(m_Radius, "m_Radius", 0x800);
    transfer.Transfer(m_Center, "m_Center");
    if constexpr (TransferFunction::IsReading())
    {
        m_FileValues.Replace(m_Radius, 0.5f, "m_Radius");
        m_FileValues.Replace(m_Center, Vector3f::zero, "m_Center");
    }
}

void SphereCollider::Reset()
{
    Super::Reset();
    AABB bounds;
    // The bounds are read below only when this succeeded; otherwise the sphere gets radius 0.5 at
    // the origin.
    const bool fitted = GetLocalBounds(bounds);
    const Vector3f extent = fitted ? bounds.GetExtent() : Vector3f::zero;
    // A sphere has a single size, so the largest half extent is taken: (0.5, 2, 1) gives radius 2.
    // It reaches the farthest faces of the bounds but not their corners.
    SetRadius(fitted ? std::max({extent.x, extent.y, extent.z}) : 0.5f);
    m_Center = fitted ? bounds.GetCenter() : Vector3f::zero;
    HandleTransformChanged(3);
}

float SphereCollider::GetScaledRadius()
{
    const Vector3f s = Abs(GetLossyScale());
    // A sphere cannot be squashed, so the largest axis scale wins, whatever its sign: radius 0.5
    // at scale (1, -3, 2) gives 1.5.
    const float r = std::fabs(m_Radius * std::max({s.x, s.y, s.z}));
    return r < kMinSize ? kMinSize : r;
}

void SphereCollider::Create()
{
    Cleanup();
    tumble::ShapeDesc desc;
    desc.type = tumble::kShapeSphere;
    desc.radius = GetScaledRadius();
    FinalizeCreate(desc);
}

void SphereCollider::ScaleChanged()
{
    if (m_Shape != nullptr)
        m_Shape->SetRadius(GetScaledRadius());
}

bool SphereCollider::GetRelativeShapePose(Transform& self, Transform& body, tumble::Pose& out)
{
    return GetRelativeShapePoseWithCenter(self, body, m_Center, out);
}

void SphereCollider::TransformChanged()
{
    TransformChangedWithCenter(m_Center);
}

void SphereCollider::SetRadius(float radius)
{
    if (!CHECK_FINITE_SETTING(radius, "SphereCollider.radius", GetInstanceID()))
        return;
    StoreSize(m_Radius, radius);
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    StoreCenter(m_Center, center);
}

// Capsule ---------------------------------------------------------------------------------------------------

template <class TransferFunction>
void CapsuleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_Radius, "m_Radius", 0x800);
    transfer.Transfer(m_Height, "m_Height", 0x800);
    TransferInt(transfer, m_Direction, "m_Direction");
    transfer.Transfer(m_Center, "m_Center");
    if constexpr (TransferFunction::IsReading())
    {
        m_FileValues.Replace(m_Radius, 0.5f, "m_Radius");
        m_FileValues.Replace(m_Height, 1.0f, "m_Height");
        m_FileValues.Replace(m_Center, Vector3f::zero, "m_Center");
    }
}

void CapsuleCollider::Reset()
{
    Super::Reset();
    AABB bounds;
    if (GetLocalBounds(bounds))
    {
        const Vector3f extent = bounds.GetExtent();
        // The capsule stands upright, so its width comes from X and Z and its full height from Y:
        // an extent of (0.5, 1, 0.3) gives radius 0.5 and height 2.
        SetRadius(std::max(extent.x, extent.z));
        SetHeight(2.0f * extent.y);
        m_Center = bounds.GetCenter();
    }
    else
    {
        SetRadius(0.5f);
        SetHeight(1.0f);
        m_Center = Vector3f::zero;
    }
    // The fitted capsule stands along Y; a live shape is posed for that axis, not the one it had.
    m_Direction = 1;
    HandleTransformChanged(3);
}

// m_Height is the full length including both caps, while the kit wants the distance between the
// cap centres, so two radii are taken off. At scale 1, height 2 with radius 0.5 gives 1. The
// default height 1 with radius 0.5 leaves 0, which is raised to kMinSize and makes the capsule
// practically a sphere.
void CapsuleCollider::GetScaledDimensions(float& radius, float& height)
{
    const Vector3f s = GetLossyScale();
    float h = std::fabs(m_Height * s.y);
    if (h < kMinSize)
        h = kMinSize;
    const float r = m_Radius * std::max(std::fabs(s.x), std::fabs(s.z));
    height = h - 2.0f * r < kMinSize ? kMinSize : h - 2.0f * r;
    radius = r < kMinSize ? kMinSize : r;
}

// The kit's capsule lies along its own Y axis; a quarter turn about Z lays it along X, and one
// about X lays it along Z. A direction other than 0 or 2 counts as Y and gets a half turn, which
// leaves the capsule on the same line. The axis turn stands on the right of the product, so it
// applies in the object's local space.
Quaternionf CapsuleCollider::GetWorldRotation()
{
    Transform* transform = GetTransformPtr();
    const Quaternionf rotation = transform != nullptr ? transform->GetRotation() : Quaternionf();
    Quaternionf axis;
    if (m_Direction == 0)
        axis = AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), kHalfPi);
    else if (m_Direction == 2)
        axis = AxisAngleToQuaternion(Vector3f(1.0f, 0.0f, 0.0f), kHalfPi);
    else
        axis = AxisAngleToQuaternion(Vector3f(1.0f, 0.0f, 0.0f), kPi);
    return rotation * axis;
}

void CapsuleCollider::Create()
{
    Cleanup();
    tumble::ShapeDesc desc;
    desc.type = tumble::kShapeCapsule;
    GetScaledDimensions(desc.radius, desc.height);
    FinalizeCreate(desc);
}

void CapsuleCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    float radius, height;
    GetScaledDimensions(radius, height);
    // Radius and height go together: the distance between the cap centres depends on the radius,
    // so setting one alone would change the total length.
    m_Shape->SetRadius(radius);
    m_Shape->SetHeight(height);
}

bool CapsuleCollider::GetRelativeShapePose(Transform& self, Transform& body, tumble::Pose& out)
{
    return RelativeWorldPose(body, self.TransformPoint(m_Center), GetWorldRotation(), out,
                             "Runtime/Dynamics/CapsuleCollider", 159);
}

void CapsuleCollider::TransformChanged()
{
    Transform* transform = GetTransformPtr();
    if (m_Shape == nullptr || transform == nullptr)
        return;
    // The capsule's static actor carries it at its own origin: the actor moves, the shape stays put in it.
    tumble::Actor& actor = m_Shape->GetActor();
    // The offset centre swings round with the rotation and stretches with the scale, so the
    // position is worked out again even when the object only turned.
    actor.SetGlobalPosition(ToKit(transform->TransformPoint(m_Center)));
    actor.SetGlobalOrientation(ToKit(GetWorldRotation()));
}

void CapsuleCollider::SetRadius(float radius)
{
    if (!CHECK_FINITE_SETTING(radius, "CapsuleCollider.radius", GetInstanceID()))
        return;
    StoreSize(m_Radius, radius);
}

void CapsuleCollider::SetHeight(float height)
{
    if (!CHECK_FINITE_SETTING(height, "CapsuleCollider.height", GetInstanceID()))
        return;
    StoreSize(m_Height, height);
}

void CapsuleCollider::SetDirection(int direction)
{
    // The axis is part of the pose, through GetWorldRotation, and not of the dimensions, so no
    // size is set here.
    m_Direction = direction;
    HandleTransformChanged(0);
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    StoreCenter(m_Center, center);
}
