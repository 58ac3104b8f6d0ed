/*
 * Stands in for a ray with a thin capsule whose upper end sits at the centre. GetWorldPose is the
 * single source of its pose, both on its own actor and when a rigid body carries it, and
 * GetScaledLength supplies the height wherever one is set. Since the pose depends on the length, a
 * change of length must update both.
 */
#include "Runtime/Dynamics/RaycastCollider.h"

#include <cmath>

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

namespace
{
const float kMinLength = 1e-5f;
} // namespace

IMPLEMENT_OBJECT_CLASS_WITH_INIT(RaycastCollider);
IMPLEMENT_OBJECT_SERIALIZE(RaycastCollider);

template <class TransferFunction>
void RaycastCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_Center, "m_Center", 0x800);
    transfer.Transfer(m_Length, "m_Length", 0x800);
    if constexpr (TransferFunction::IsReading())
    {
        m_FileValues.Replace(m_Center, Vector3f::zero, "m_Center");
        m_FileValues.Replace(m_Length, 1.0f, "m_Length");
    }
}

float RaycastCollider::GetScaledLength()
{
    const float length = std::fabs(m_Length * GetLossyScale().y);
    return length < kMinLength ? kMinLength : length;
}

void RaycastCollider::Reset()
{
    Super::Reset();
    AABB bounds;
    if (GetGameObjectPtr() != nullptr && CalculateLocalAABB(GetGameObject(), bounds))
    {
        // Half the height is enough, because the ray starts in the middle of the bounds: with an
        // extent of 1 it ends on their bottom face.
        SetLength(bounds.m_Extent.y);
        m_Center = bounds.m_Center;
    }
    else
    {
        SetLength(1.0f);
        m_Center = Vector3f::zero;
    }
    SetDirty();
    HandleTransformChanged(3);
}

void RaycastCollider::Create()
{
    if (m_Shape != nullptr)
        Cleanup();
    tumble::ShapeDesc desc;
    desc.type = tumble::kShapeCapsule;
    // The radius is chosen only here and does not follow the scale; ScaleChanged touches the
    // height alone.
    desc.radius = m_IsTrigger ? 0.05f : 1e-5f;
    desc.height = GetScaledLength();
    FinalizeCreate(desc);
}

void RaycastCollider::ScaleChanged()
{
    if (m_Shape != nullptr)
        m_Shape->SetHeight(GetScaledLength());
}

void RaycastCollider::SetLength(float length)
{
    m_Length = length;
    SetDirty();
    if (m_Shape == nullptr)
        return;
    m_Shape->SetHeight(GetScaledLength());
    // The capsule hangs from its centre by half the length: a new length moves it too.
    HandleTransformChanged(3);
}

void RaycastCollider::GetWorldPose(Transform& transform, Vector3f& position, Quaternionf& rotation) const
{
    // With the centre at 0 and length 2 the capsule is centred at -1 and spans 0 to -2. The
    // unscaled length is right here, because TransformPoint applies the scale itself.
    position = transform.TransformPoint(Vector3f(m_Center.x, m_Center.y - m_Length * 0.5f, m_Center.z));
    // The half turn about X points the capsule's own Y axis down the ray.
    rotation = transform.GetRotation() * AxisAngleToQuaternion(Vector3f(1.0f, 0.0f, 0.0f), 3.14159265358979f);
}

bool RaycastCollider::GetRelativeShapePose(Transform& self, Transform& body, tumble::Pose& out)
{
    Vector3f position;
    Quaternionf rotation;
    GetWorldPose(self, position, rotation);
    return RelativeWorldPose(body, position, rotation, out, "Runtime/Dynamics/RaycastCollider", 130);
}

void RaycastCollider::TransformChanged()
{
    Transform* transform = GetTransformPtr();
    if (m_Shape == nullptr || transform == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    GetWorldPose(*transform, position, rotation);
    tumble::Actor& actor = m_Shape->GetActor();
    actor.SetGlobalPosition(ToKit(position));
    actor.SetGlobalOrientation(ToKit(rotation));
}
