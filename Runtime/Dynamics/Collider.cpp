/*
 * Attaches a collider's kit shape to an actor, keeps its pose, group and flags in step with the
 * component, and releases it again. FinalizeCreate takes a filled shape description and puts the
 * shape on the nearest qualifying Rigidbody's actor, or on a static actor made for that shape
 * alone. Afterwards the actor's user data tells the two cases apart: a Rigidbody there means local
 * poses and releasing just the shape, null means global poses and releasing the whole actor.
 * m_Shape is null while no shape exists, and the methods that use it test for that first.
 */
#include "Runtime/Dynamics/Collider.h"

#include <cfloat>
#include <cmath>

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
int HandleLayersChanged(Object* receiver, int, MessageData&)
{
    static_cast<Collider*>(receiver)->SetShapeGroupFromLayer();
    return 1;
}

// Create is virtual, so the message rebuilds the shape through the concrete class. It does not
// test IsActive here, unlike AwakeAfterLoad.
int HandleForceRecreate(Object* receiver, int, MessageData&)
{
    static_cast<Collider*>(receiver)->Create();
    return 1;
}

// The message is dropped while IsWritingPhysicsPoses holds; otherwise a pose coming from the
// simulation would be pushed straight back into the shape. The int it carries is the change mask
// that HandleTransformChanged tests.
int HandleTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    if (!IsWritingPhysicsPoses())
        static_cast<Collider*>(receiver)->HandleTransformChanged(data.GetData<int>());
    return 1;
}

bool Finite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

// Undoes the body's rotation on the world offset and on the world rotation. With an unrotated body
// at (1, 2, 3), a position of (4, 2, 3) becomes the local position (3, 0, 0). On failure out is
// left untouched, so callers must check the result before using it.
bool RelativePose(const Vector3f& bodyPosition, const Quaternionf& bodyRotation, const Vector3f& position,
                  const Quaternionf& rotation, tumble::Pose& out)
{
    // The conjugate equals the inverse just for a unit quaternion, hence the normalization first.
    const Quaternionf inverse = Conjugate(NormalizeSafeQuaternion(bodyRotation));
    const Vector3f local = inverse * (position - bodyPosition);
    const Quaternionf localRotation = inverse * rotation;
    if (!Finite(local) || !std::isfinite(localRotation.x) || !std::isfinite(localRotation.y) ||
        !std::isfinite(localRotation.z) || !std::isfinite(localRotation.w))
        return false;
    out.position = ToKit(local);
    out.rotation = ToKit(localRotation);
    return true;
}

IMPLEMENT_OBJECT_CLASS_WITH_INIT(Collider);
IMPLEMENT_OBJECT_SERIALIZE(Collider);

void Collider::InitializeClass()
{
    RegisterMessageHandler(ClassID(Collider), kLayersChanged, &HandleLayersChanged);
    RegisterMessageHandler(ClassID(Collider), kForceRecreateCollider, &HandleForceRecreate);
}

void Collider::RegisterTransformChangedHandler(int classID)
{
    RegisterMessageHandler(classID, kTransformChanged, &HandleTransformChangedMessage, kMessageParamInt);
}

Collider::Collider(int mode) : Super(mode) {}

// The qualified call avoids virtual dispatch, which in a destructor could not reach a derived
// class anyway.
Collider::~Collider()
{
    // The concrete class's Cleanup cannot run here any more; the base one releases the shape.
    Collider::Cleanup();
}

template <class TransferFunction>
void Collider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Material, "m_Material", 0x800);
    transfer.Transfer(m_IsTrigger, "m_IsTrigger", 0x800);
    // Reading overwrites m_IsTrigger directly, so the setter is run on the same value to carry it
    // to a shape that already exists.
    if constexpr (TransferFunction::IsReading())
        SetIsTrigger(m_IsTrigger);
}

// Loading can happen on a collider that already has a shape, so the inactive branch releases it
// rather than just skipping creation. The values replaced during reading are named here, after the
// base class has awoken.
void Collider::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    m_FileValues.Name(*this, GetFileKind());
    if (IsActive())
        Create();
    else
        Cleanup();
}

void Collider::OnActivate()
{
    Create();
}

void Collider::OnDeactivate(int)
{
    Cleanup();
}

Transform* Collider::GetTransformPtr()
{
    Zelvo::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}

bool Collider::GetLocalBounds(AABB& bounds)
{
    Zelvo::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && CalculateLocalAABB(*gameObject, bounds);
}

Vector3f Collider::GetLossyScale()
{
    Transform* transform = GetTransformPtr();
    return transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
}

// The flag lives in two places: m_IsTrigger feeds the next FinalizeCreate, and the shape flag
// changes the live shape without rebuilding it.
void Collider::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
    SetDirty();
    if (m_Shape != nullptr)
        m_Shape->SetFlag(tumble::kShapeTriggerFlags, trigger);
}

// The cast relies on the rule that an actor's user data is either a Rigidbody or null; a static
// actor made in FinalizeCreate gets none.
Rigidbody* Collider::GetRigidbody() const
{
    return m_Shape != nullptr ? static_cast<Rigidbody*>(m_Shape->GetActor().GetUserData()) : nullptr;
}

// Looks at the collider's own game object first and then climbs the parents, so the nearest
// qualifying body wins. It reads the hierarchy, whereas GetRigidbody reports the body that carries
// the shape now; the two can differ until the shape is rebuilt.
Rigidbody* Collider::FindAttachedRigidbody()
{
    // A body that is being released must not qualify, or a collider recreated during that release
    // would attach itself to the actor that is going away.
    auto qualifies = [](Rigidbody* body)
    { return body != nullptr && body->IsActive() && !body->IsReleasing(); };
    Zelvo::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    Rigidbody* own = gameObject->QueryComponent<Rigidbody>();
    if (qualifies(own))
        return own;
    Transform* transform = gameObject->QueryComponent<Transform>();
    for (Transform* father = transform != nullptr ? transform->GetParent() : nullptr; father != nullptr;
         father = father->GetParent())
    {
        Zelvo::GameObject* fatherObject = father->GetGameObjectPtr();
        // A parent without a game object is passed over, and the climb goes on from its own
        // parent.
        if (fatherObject == nullptr)
            continue;
        Rigidbody* body = fatherObject->QueryComponent<Rigidbody>();
        if (qualifies(body))
            return body;
    }
    return nullptr;
}

PhysicMaterial* Collider::GetMaterialPtr() const
{
    return ResolvePhysicMaterial(m_Material.GetInstanceID());
}

void Collider::SetMaterial(int instanceID)
{
    m_Material.SetInstanceID(instanceID);
    SetDirty();
    if (m_Shape == nullptr)
        return;
    PhysicMaterial* material = GetMaterialPtr();
    m_Shape->SetMaterial(material != nullptr ? material->GetMaterialIndex() : 0);
}

// Completes the description and makes the shape, setting m_Shape on success. It does not release
// an earlier shape, so the caller must have done so or the old pointer is overwritten. Without a
// game object, a Transform or an actor it returns with m_Shape unchanged.
void Collider::FinalizeCreate(tumble::ShapeDesc& desc, bool keepMaterialIndex)
{
    Zelvo::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = GetTransformPtr();
    if (gameObject == nullptr || transform == nullptr)
        return;
    desc.userData = this;
    if (m_IsTrigger)
        desc.flags |= tumble::kShapeTriggerFlags;
    // Index 0 is used when the reference resolves to no material, as in SetMaterial. A caller
    // whose description already has an index passes keepMaterialIndex to protect it.
    if (!keepMaterialIndex)
    {
        PhysicMaterial* material = GetMaterialPtr();
        desc.materialIndex = material != nullptr ? material->GetMaterialIndex() : 0;
    }
    desc.group = (uint16_t)gameObject->GetLayer();
    if (Rigidbody* body = FindAttachedRigidbody())
    {
        // The body may not have its actor yet, since components awake in no order this code can
        // count on; this call makes sure one is there before GetActor.
        body->Create(true);
        tumble::Actor* actor = body->GetActor();
        Transform* bodyTransform = body->GetGameObject().QueryComponent<Transform>();
        if (actor == nullptr || bodyTransform == nullptr)
            return;
        tumble::Pose pose;
        // A pose that is not finite means no shape is made, and m_Shape stays as it was.
        if (GetRelativeShapePose(*transform, *bodyTransform, pose))
        {
            desc.localPose = pose;
            m_Shape = actor->CreateShape(desc);
        }
        // A new solid shape changes how the body's mass is spread, so it is worked out again with
        // the body's own mass. A trigger leaves it alone.
        if (!m_IsTrigger)
            actor->UpdateMassFromShapes(0.0f, body->GetMass());
        return;
    }
    // No user data is set on this actor, and that absence is what marks it as the collider's own
    // in Cleanup, GetRigidbody and HandleTransformChanged.
    tumble::ActorDesc actorDesc;
    actorDesc.shapes.push_back(desc);
    tumble::Actor* actor = GetNxScene().CreateActor(actorDesc);
    if (actor == nullptr || actor->GetShapes().empty())
        return;
    m_Shape = actor->GetShapes()[0];
    // Both calls need m_Shape, so they come after it is stored. The actor was described without a
    // pose or a group; the virtual TransformChanged supplies the first and
    // SupportedMessagesDidChange the second.
    TransformChanged();
    SupportedMessagesDidChange(gameObject->GetSupportedMessages());
}

// Calling this twice is harmless, because the pointer is cleared before the release. On a body's
// actor just this shape goes and the body keeps its others; a static actor exists for this one
// shape and is released whole.
void Collider::Cleanup()
{
    if (m_Shape == nullptr)
        return;
    tumble::Shape* shape = m_Shape;
    m_Shape = nullptr;
    tumble::Actor& actor = shape->GetActor();
    if (actor.GetUserData() != nullptr)
        actor.ReleaseShape(*shape);
    else
        actor.GetScene().ReleaseActor(actor);
}

// A shape on the body's own transform gets the identity pose directly, with no rounding from a
// trip through world space. Concrete classes with a centre offset can override this.
bool Collider::GetRelativeShapePose(Transform& self, Transform& body, tumble::Pose& out)
{
    if (&self == &body)
    {
        out = tumble::Pose{};
        return true;
    }
    Vector3f position;
    Quaternionf rotation;
    self.GetPositionAndRotation(position, rotation);
    return RelativeWorldPose(body, position, rotation, out, "Runtime/Dynamics/Collider", 110);
}

bool Collider::RelativeWorldPose(Transform& body, const Vector3f& position, const Quaternionf& rotation,
                                 tumble::Pose& out, const char* file, int line)
{
    Vector3f bodyPosition;
    Quaternionf bodyRotation;
    body.GetPositionAndRotation(bodyPosition, bodyRotation);
    if (!RelativePose(bodyPosition, bodyRotation, position, rotation, out))
    {
        LogMessageWithLocation("Invalid parameter because it was infinity or nan.", 0, file, line, 1, 0, 0);
        return false;
    }
    return true;
}

// The centre goes through TransformPoint, so the transform's scale and rotation move it, while the
// shape's rotation is the transform's own.
bool Collider::GetRelativeShapePoseWithCenter(Transform& self, Transform& body, const Vector3f& center,
                                              tumble::Pose& out)
{
    return RelativeWorldPose(body, self.TransformPoint(center), self.GetRotation(), out,
                             "Runtime/Dynamics/Collider", 132);
}

// Moves the shape by its global pose, which suits a static actor. When KitPoseFromWorld refuses
// the pose, the shape stays where it was.
void Collider::TransformChanged()
{
    Transform* transform = GetTransformPtr();
    if (m_Shape == nullptr || transform == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    tumble::Pose pose;
    if (KitPoseFromWorld(position, rotation, "Collider", GetInstanceID(), pose))
        m_Shape->SetGlobalPose(pose);
}

void Collider::TransformChangedWithCenter(const Vector3f& center)
{
    Transform* transform = GetTransformPtr();
    if (m_Shape == nullptr || transform == nullptr)
        return;
    tumble::Pose pose;
    if (KitPoseFromWorld(transform->TransformPoint(center), transform->GetRotation(), "Collider",
                         GetInstanceID(), pose))
        m_Shape->SetGlobalPose(pose);
}

// A shape on a body is re-posed relative to that body, since the actor's own movement belongs to
// the Rigidbody; a shape on a static actor takes the world pose.
void Collider::HandleTransformChanged(int mask)
{
    if (m_Shape == nullptr)
        return;
    Rigidbody* body = static_cast<Rigidbody*>(m_Shape->GetActor().GetUserData());
    if (body != nullptr)
    {
        Transform* transform = GetTransformPtr();
        Transform* bodyTransform = body->GetGameObject().QueryComponent<Transform>();
        tumble::Pose pose;
        if (transform != nullptr && bodyTransform != nullptr &&
            GetRelativeShapePose(*transform, *bodyTransform, pose))
            m_Shape->SetLocalPose(pose);
    }
    else
        TransformChanged();
    // Bit 8 asks for a resize as well. StoreCenter passes 3, and 3 & 8 is 0, so moving a centre
    // re-poses the shape without resizing it.
    if (mask & 8)
        ScaleChanged();
}

void Collider::SetShapeGroupFromLayer()
{
    if (m_Shape != nullptr && GetGameObjectPtr() != nullptr)
        m_Shape->SetGroup((uint16_t)GetGameObject().GetLayer());
}

// Sets the group of a collider's own static actor and leaves a Rigidbody's actor alone. Bit 1
// takes precedence over bit 2: a mask of 3 gives group 2, a mask of 2 gives group 1 and a mask of
// 0 gives group 0.
void Collider::SupportedMessagesDidChange(int mask)
{
    if (m_Shape == nullptr || m_Shape->GetActor().GetUserData() != nullptr)
        return;
    m_Shape->GetActor().SetGroup((mask & 1) ? 2 : (mask & 2) ? 1 : 0);
}

// Gives the collider a new home after its body is released: Create can find another body further
// up or fall back to a static actor. Nothing is built when the body's game object is being
// destroyed.
void Collider::RecreateIfActive(Rigidbody& released)
{
    Zelvo::GameObject* bodyObject = released.GetGameObjectPtr();
    if (IsActive() && bodyObject != nullptr && !released.IsGameObjectDestroying())
        Create();
}

// Turns the kit's corners into a centre and half sizes: min (0, 0, 0) and max (2, 4, 6) give
// centre (1, 2, 3) and extent (1, 2, 3). Without a shape the box has no size and sits at the
// transform's position, or at the origin without a transform.
AABB Collider::GetBounds()
{
    if (m_Shape != nullptr)
    {
        const tumble::Bounds bounds = m_Shape->GetWorldBounds();
        const Vector3f min = FromKit(bounds.min), max = FromKit(bounds.max);
        return AABB((min + max) * 0.5f, (max - min) * 0.5f);
    }
    Transform* transform = GetTransformPtr();
    return AABB(transform != nullptr ? transform->GetPosition() : Vector3f::zero, Vector3f::zero);
}

// Clamps the point to the box axis by axis and sums the squared overshoots. With centre 1, extent
// 2 and point 5 on one axis, the offset is 4, the overshoot 2, the sum grows by 4 and the clamped
// coordinate is 3.
void Collider::ClosestPointOnBounds(const Vector3f& point, Vector3f& closest, float& squaredDistance)
{
    if (m_Shape == nullptr)
    {
        Transform* transform = GetTransformPtr();
        closest = transform != nullptr ? transform->GetPosition() : Vector3f::zero;
        squaredDistance = SqrMagnitude(point - closest);
        return;
    }
    const AABB bounds = GetBounds();
    const Vector3f centre = bounds.m_Center, extent = bounds.m_Extent;
    float sum = 0.0f;
    Vector3f clamped;
    for (int axis = 0; axis < 3; ++axis)
    {
        float offset = point[axis] - centre[axis];
        if (offset < -extent[axis])
        {
            const float excess = offset + extent[axis];
            sum += excess * excess;
            offset = -extent[axis];
        }
        else if (offset > extent[axis])
        {
            const float excess = offset - extent[axis];
            sum += excess * excess;
            offset = extent[axis];
        }
        clamped[axis] = centre[axis] + offset;
    }
    // A sum of 0 means the point is inside or on the box; it is returned as given, without the
    // rounding of subtracting and adding the centre.
    closest = sum == 0.0f ? point : clamped;
    squaredDistance = sum;
}

// Tests this collider's shape alone. On a miss, or without a shape, hit is not written.
bool Collider::Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance, RaycastHit& hit)
{
    if (m_Shape == nullptr)
        return false;
    // The kit gets the largest finite distance in place of positive infinity.
    if (std::isinf(maxDistance) && maxDistance > 0.0f)
        maxDistance = FLT_MAX;
    tumble::RaycastHit kitHit;
    if (!m_Shape->Raycast(tumble::Ray{ToKit(origin), ToKit(direction)}, maxDistance, kitHit))
        return false;
    hit.point = FromKit(kitHit.worldImpact);
    hit.normal = FromKit(kitHit.worldNormal);
    hit.faceIndex = kitHit.faceID;
    hit.distance = kitHit.distance;
    hit.barycentricCoordinate = Vector2f(kitHit.u, kitHit.v);
    hit.collider = this;
    return true;
}
