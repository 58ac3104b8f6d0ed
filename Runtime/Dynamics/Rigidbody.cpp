/*
 * Ties a component to one kit actor and keeps stored fields, actor and Transform in agreement. The
 * actor lives in the main scene while the component is active and in the inactive scene otherwise;
 * Create moves it by saving its body, releasing it and making a new one. Transform changes reach
 * the actor through HandleTransformChanged. An interpolation record and a place in a depth list go
 * with an actor in the main scene, and ReleaseActor gives up both. Methods that find no actor
 * either fall back on the stored fields or neutral values, or do nothing.
 */
#include "Runtime/Dynamics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The heaviest body the kit simulates: one of 1e8 on static ground sinks through it.
constexpr float kMaxSimulatedMass = 1e7f;

// Poses written by the physics itself are dropped here. Otherwise each write-back would return to
// the actor as a jump and make interpolation skip.
int HandleTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    if (!IsWritingPhysicsPoses())
        static_cast<Rigidbody*>(receiver)->HandleTransformChanged(data.GetData<int>());
    return 1;
}
} // namespace

IMPLEMENT_OBJECT_CLASS_WITH_INIT(Rigidbody);
IMPLEMENT_OBJECT_SERIALIZE(Rigidbody);

void Rigidbody::InitializeClass()
{
    RegisterMessageHandler(ClassID(Rigidbody), kTransformChanged, &HandleTransformChangedMessage,
                           kMessageParamInt);
}

Rigidbody::Rigidbody(int mode) : Super(mode)
{
    // The depth lists hold only the node, so this is the way back from a link to its body.
    m_BodyListNode.owner = this;
}

Rigidbody::~Rigidbody()
{
    // Also unlinks the node and the interpolation record from the manager's lists, which would
    // otherwise point into freed memory.
    ReleaseActor();
}

template <class TransferFunction>
void Rigidbody::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mass, "m_Mass", 0x800);
    transfer.Transfer(m_Drag, "m_Drag", 0x800);
    transfer.Transfer(m_AngularDrag, "m_AngularDrag", 0x800);
    transfer.Transfer(m_UseGravity, "m_UseGravity", 0x800);
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Transfer(m_FreezeRotation, "m_FreezeRotation");
    if constexpr (TransferFunction::IsReading())
    {
        // A NaN here would reach the actor, and through its contacts every body it touches.
        m_FileValues.Replace(m_Mass, 1.0f, "m_Mass");
        m_FileValues.Replace(m_Drag, 0.0f, "m_Drag");
        m_FileValues.Replace(m_AngularDrag, 0.05f, "m_AngularDrag");
    }
}

Transform* Rigidbody::GetTransformPtr()
{
    Zelvo::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}

bool Rigidbody::IsGameObjectDestroying()
{
    Zelvo::GameObject* gameObject = GetGameObjectPtr();
    // A body without a game object counts as being destroyed, so OnDeactivate releases its actor
    // instead of keeping it in the inactive scene.
    return gameObject == nullptr || gameObject->IsDestroying();
}

// Makes the actor in the wanted scene or moves an existing one there. It returns at once when the
// actor is already in place, so AwakeAfterLoad and OnActivate can both call it. The new actor is
// given no pose here; callers that need one follow up with SetPoseFromTransform.
void Rigidbody::Create(bool inMainScene)
{
    if (m_Actor != nullptr && m_InMainScene == inMainScene)
        return;
    tumble::BodyDesc body;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    body.solverIterationCount = manager != nullptr ? manager->GetSolverIterationCount() : 6;
    if (m_Actor != nullptr)
    {
        // Must come before ReleaseActor, which clears m_Actor. When moving, this saved body feeds
        // the new actor instead of the fields.
        m_Actor->SaveBodyToDesc(body);
        ReleaseActor();
    }
    else
    {
        // Written as a negated comparison so that NaN fails it too; infinity is caught by the
        // second test.
        if (!(m_Mass > 0.0f) || !std::isfinite(m_Mass))
        {
            ZELVO_LOG("A Rigidbody's mass must be a positive number; it gets the mass 1.", kLogError,
                      GetInstanceID());
            m_Mass = 1.0f;
        }
        // The description carries no shapes from which an inertia could be worked out, so a unit
        // one is given.
        body.massSpaceInertia = tumble::Vec3{1.0f, 1.0f, 1.0f};
        body.mass = m_Mass;
        body.linearDamping = m_Drag;
        body.angularDamping = m_AngularDrag;
        if (!m_UseGravity)
            body.flags |= tumble::kBodyDisableGravity;
        if (m_IsKinematic)
            body.flags |= tumble::kBodyKinematic;
        if (m_FreezeRotation)
            body.flags |= tumble::kBodyFrozenRot;
    }
    tumble::ActorDesc desc;
    desc.body = &body;
    desc.userData = this;
    tumble::Scene& scene = inMainScene ? GetNxScene() : GetInactiveNxScene();
    m_Actor = scene.CreateActor(desc);
    if (m_Actor == nullptr)
    {
        ZELVO_LOG("The physics kit refused the Rigidbody's actor.", kLogError, GetInstanceID());
        return;
    }
    m_InMainScene = inMainScene;
    // The new actor's collision group has to be set again from the messages the object handles.
    if (inMainScene && GetGameObjectPtr() != nullptr)
        SupportedMessagesDidChange(GetGameObject().GetSupportedMessages());
    UpdateInterpolationRecord();
}

// Releases the actor in a fixed order: the colliders let go of their shapes, the actor goes, then
// the active colliders build shapes again without it. The list links are dropped at the end, even
// when there was no actor.
void Rigidbody::ReleaseActor()
{
    if (m_Actor != nullptr)
    {
        // Stays set until the colliders are rebuilt, since they are handed this body while it has
        // no actor.
        m_Releasing = true;
        // Collected beforehand, because the shape list cannot be walked once the actor is gone.
        std::vector<Collider*> colliders;
        for (tumble::Shape* shape : m_Actor->GetShapes())
        {
            if (Collider* collider = static_cast<Collider*>(shape->GetUserData()))
            {
                collider->ClearShape();
                colliders.push_back(collider);
            }
        }
        m_Actor->GetScene().ReleaseActor(*m_Actor);
        m_Actor = nullptr;
        // m_Actor is already null at this point, so a collider that looks for this body's actor
        // finds none.
        for (Collider* collider : colliders)
            collider->RecreateIfActive(*this);
        m_Releasing = false;
    }
    // Runs for bodies that were never listed, and OnDeactivate repeats it after a release, so the
    // call has to accept an unlinked node.
    PhysicsManager::RemoveFromDepthList(m_BodyListNode);
    if (m_InterpolationRecord != nullptr)
    {
        PhysicsManager::RemoveInterpolation(*m_InterpolationRecord);
        delete m_InterpolationRecord;
        m_InterpolationRecord = nullptr;
    }
}

void Rigidbody::UpdateInterpolationRecord()
{
    // A record exists only while all three conditions hold. Calling this again without a change
    // does nothing, so it can follow any change to one of them.
    const bool wanted = m_Interpolate != 0 && m_Actor != nullptr && m_InMainScene;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (wanted && m_InterpolationRecord == nullptr && manager != nullptr)
    {
        m_InterpolationRecord = new InterpolationRecord();
        m_InterpolationRecord->body = this;
        manager->AddInterpolation(*m_InterpolationRecord);
    }
    else if (!wanted && m_InterpolationRecord != nullptr)
    {
        PhysicsManager::RemoveInterpolation(*m_InterpolationRecord);
        delete m_InterpolationRecord;
        m_InterpolationRecord = nullptr;
    }
}

void Rigidbody::UpdateDepthRegistration()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    Transform* transform = GetTransformPtr();
    if (manager == nullptr || transform == nullptr || m_Actor == nullptr || !m_InMainScene)
        return;
    // Counts the ancestors: a root gets 0, its child 1. The write-back relies on this to place
    // parents before children.
    int depth = 0;
    for (Transform* father = transform->GetParent(); father != nullptr; father = father->GetParent())
        ++depth;
    manager->AddToDepthList(depth, m_BodyListNode);
}

void Rigidbody::SetPoseFromTransform()
{
    Transform* transform = GetTransformPtr();
    if (m_Actor == nullptr || transform == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    tumble::Pose pose;
    // A refused pose leaves the actor where it was.
    if (!KitPoseFromWorld(position, rotation, "Rigidbody", GetInstanceID(), pose))
        return;
    m_Actor->SetGlobalPose(pose);
    if (IsKinematicActor())
    {
        // The move target is set to the same pose, so that a kinematic body is not drawn towards
        // an older target in the next step.
        m_Actor->MoveGlobalPose(pose);
        m_TransformDriven = 1;
    }
}

void Rigidbody::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    m_FileValues.Name(*this, "rigidbody");
    const bool active = IsActive();
    // An inactive body gets its actor too, but in the inactive scene.
    Create(active);
    // A body made at run time, copied or added may already have had its actor: it takes the fields again.
    if ((mode & 1) == 0)
    {
        // Going through the setters brings their checks along: a mass of 5e7 is clamped here
        // although Create accepted it.
        SetMass(m_Mass);
        SetDrag(m_Drag);
        SetAngularDrag(m_AngularDrag);
        SetUseGravity(m_UseGravity);
        SetIsKinematic(m_IsKinematic);
        SetFreezeRotation(m_FreezeRotation);
    }
    // An inactive body gets neither pose nor depth list yet; OnActivate sees to both.
    if (!active)
        return;
    SetPoseFromTransform();
    if (!m_IsKinematic)
        m_TransformDriven = 0;
    UpdateDepthRegistration();
}

void Rigidbody::OnActivate()
{
    // The actor must be in the main scene before the message below, so that the colliders
    // rebuilding their shapes find the right one.
    Create(true);
    if (Transform* transform = GetTransformPtr())
    {
        MessageData data;
        transform->SendMessageToHierarchy(kForceRecreateCollider, data);
    }
    // Needed because Create does not carry a pose over to the new actor.
    SetPoseFromTransform();
    UpdateDepthRegistration();
}

// Keeps the body's state in the inactive scene for a later activation, unless the object is going
// away.
void Rigidbody::OnDeactivate(int)
{
    if (IsGameObjectDestroying())
        ReleaseActor();
    else
        Create(false);
    PhysicsManager::RemoveFromDepthList(m_BodyListNode);
}

void Rigidbody::Reset()
{
    Super::Reset();
    m_Mass = 1.0f;
    m_AngularDrag = 0.05f;
    m_Drag = 0.0f;
    m_FreezeRotation = false;
    m_IsKinematic = false;
    m_UseGravity = true;
    m_Interpolate = 0;
    // The setters repeat the defaults for the actor; without one the fields alone are enough,
    // since Create reads them.
    if (m_Actor != nullptr)
    {
        SetMass(1.0f);
        SetAngularDrag(0.05f);
        SetDrag(0.0f);
        SetFreezeRotation(false);
        // This call also ends interpolation: it runs UpdateInterpolationRecord, which sees the
        // m_Interpolate of 0 stored above and deletes the record.
        SetIsKinematic(false);
        SetUseGravity(true);
    }
}

void Rigidbody::SupportedMessagesDidChange(int mask)
{
    // The first bit outranks the second: masks 1 and 3 give group 2, mask 2 gives group 1, and a
    // mask with neither gives group 0.
    if (m_Actor != nullptr)
        m_Actor->SetGroup((mask & 1) ? 2 : (mask & 2) ? 1 : 0);
}

float Rigidbody::GetMass() const
{
    // The actor's value comes first, because SetDensity and the shape route in SetMass change the
    // actor's mass without writing m_Mass.
    return m_Actor != nullptr ? m_Actor->GetMass() : m_Mass;
}

void Rigidbody::SetMass(float mass)
{
    SetDirty();
    if (m_Actor == nullptr)
    {
        m_Mass = mass;
        return;
    }
    // (A mass stored before the actor exists meets the actor's description, as one read from a file does.)
    // A body of no mass, or of less than none, is none the kit can move; one heavier than kMaxSimulatedMass
    // the solver cannot hold up (it sinks through static ground), so it is simulated at that mass.
    const char* const range = "the range of Rigidbody.mass";
    // NaN also fails this test and is refused. Infinity passes it and is clamped below.
    if (!(mass > 0.0f))
    {
        LogSettingOnce(Format("Setting Rigidbody.mass to %g is refused: the mass must be above 0.", mass),
                       range, "not above 0", GetInstanceID(), __FILE__, __LINE__);
        return;
    }
    if (mass > kMaxSimulatedMass)
    {
        LogSettingOnce(Format("Setting Rigidbody.mass to %g is clamped to %g: the physics cannot simulate a "
                              "heavier body.",
                              mass, kMaxSimulatedMass),
                       range, "heavier", GetInstanceID(), __FILE__, __LINE__);
        mass = kMaxSimulatedMass;
    }
    else if (HasQuietSettings(GetInstanceID()))
        NoteSettingTaken(range, GetInstanceID());
    // While neither centre of mass nor inertia has been set by hand, both are worked out again
    // from the shapes for the new mass.
    if (m_ImplicitMassProperties)
    {
        for (tumble::Shape* shape : m_Actor->GetShapes())
        {
            // One solid shape is enough to take this route. A body with no shapes, or with
            // triggers only, falls through to the plain mass below.
            if (!shape->IsTrigger())
            {
                // A density of 0 with a mass asks for that total; SetDensity uses the two
                // arguments the other way round.
                m_Actor->UpdateMassFromShapes(0.0f, mass);
                return;
            }
        }
    }
    m_Mass = mass;
    m_Actor->SetMass(mass);
}

void Rigidbody::SetDrag(float drag)
{
    SetDirty();
    m_Drag = drag;
    if (m_Actor != nullptr)
        m_Actor->SetLinearDamping(drag);
}

void Rigidbody::SetAngularDrag(float drag)
{
    SetDirty();
    m_AngularDrag = drag;
    if (m_Actor != nullptr)
        m_Actor->SetAngularDamping(drag);
}

bool Rigidbody::GetUseGravity() const
{
    // The kit's flag means gravity is off, hence the negation here and the swapped raise and clear
    // in the setter.
    return m_Actor != nullptr ? !m_Actor->ReadBodyFlag(tumble::kBodyDisableGravity) : m_UseGravity;
}

void Rigidbody::SetUseGravity(bool use)
{
    SetDirty();
    if (m_Actor != nullptr)
    {
        if (use)
        {
            m_Actor->ClearBodyFlag(tumble::kBodyDisableGravity);
            // A sleeping body would otherwise stay where it rests and not start to fall.
            m_Actor->WakeUp();
        }
        else
            m_Actor->RaiseBodyFlag(tumble::kBodyDisableGravity);
    }
    m_UseGravity = use;
}

bool Rigidbody::GetIsKinematic() const
{
    return m_Actor != nullptr ? m_Actor->ReadBodyFlag(tumble::kBodyKinematic) : m_IsKinematic;
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    SetDirty();
    if (m_Actor != nullptr)
    {
        if (kinematic)
            m_Actor->RaiseBodyFlag(tumble::kBodyKinematic);
        else
            m_Actor->ClearBodyFlag(tumble::kBodyKinematic);
    }
    m_IsKinematic = kinematic;
    UpdateInterpolationRecord();
    // The Transform counts as the driver again only once it next sends a pose to the kinematic
    // actor.
    m_TransformDriven = 0;
}

bool Rigidbody::GetFreezeRotation() const
{
    return m_Actor != nullptr ? m_Actor->ReadBodyFlag(tumble::kBodyFrozenRot) : m_FreezeRotation;
}

void Rigidbody::SetFreezeRotation(bool freeze)
{
    SetDirty();
    if (m_Actor != nullptr)
    {
        if (freeze)
            m_Actor->RaiseBodyFlag(tumble::kBodyFrozenRot);
        else
            m_Actor->ClearBodyFlag(tumble::kBodyFrozenRot);
    }
    m_FreezeRotation = freeze;
}

void Rigidbody::SetInterpolation(int mode)
{
    // Mode 0 drops the record at once; another mode makes one as soon as there is an actor in the
    // main scene.
    m_Interpolate = (UInt8)mode;
    UpdateInterpolationRecord();
}

void Rigidbody::SetDensity(float density)
{
    if (m_Actor != nullptr)
        m_Actor->UpdateMassFromShapes(density, 0.0f);
}

void Rigidbody::SetCenterOfMass(const Vector3f& centre)
{
    if (m_Actor != nullptr)
        m_Actor->SetCMassOffsetLocalPosition(ToKit(centre));
    // From now on SetMass leaves the mass distribution alone and changes only the mass, so the
    // chosen centre survives. The inertia setters clear the flag for the same reason.
    m_ImplicitMassProperties = false;
}

Vector3f Rigidbody::GetCenterOfMass() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->GetCMassLocalPose().position) : Vector3f::zero;
}

void Rigidbody::SetInertiaTensor(const Vector3f& tensor)
{
    m_ImplicitMassProperties = false;
    if (m_Actor != nullptr)
        m_Actor->SetMassSpaceInertiaTensor(ToKit(tensor));
}

Vector3f Rigidbody::GetInertiaTensor() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->GetMassSpaceInertiaTensor()) : Vector3f(1.0f, 1.0f, 1.0f);
}

Quaternionf Rigidbody::GetInertiaTensorRotation() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->GetCMassLocalPose().rotation) : Quaternionf();
}

void Rigidbody::SetInertiaTensorRotation(const Quaternionf& rotation)
{
    m_ImplicitMassProperties = false;
    if (m_Actor != nullptr)
        m_Actor->SetCMassOffsetLocalOrientation(ToKit(rotation));
}

bool Rigidbody::GetUseConeFriction() const
{
    return m_Actor == nullptr || !m_Actor->ReadActorFlag(tumble::kActorForceConeFriction);
}

void Rigidbody::SetUseConeFriction(bool use)
{
    if (m_Actor == nullptr)
        return;
    if (use)
        m_Actor->ClearActorFlag(tumble::kActorForceConeFriction);
    else
        m_Actor->RaiseActorFlag(tumble::kActorForceConeFriction);
}

Vector3f Rigidbody::GetPointVelocity(const Vector3f& worldPoint) const
{
    return m_Actor != nullptr ? FromKit(m_Actor->GetPointVelocity(ToKit(worldPoint))) : Vector3f::zero;
}

Vector3f Rigidbody::GetRelativePointVelocity(const Vector3f& localPoint)
{
    Transform* transform = GetTransformPtr();
    // The actor is asked for a world point, so the local one is converted first; without a
    // Transform it is used unchanged.
    return GetPointVelocity(transform != nullptr ? transform->TransformPoint(localPoint) : localPoint);
}

bool Rigidbody::GetDetectCollisions() const
{
    return m_Actor == nullptr || !m_Actor->ReadActorFlag(tumble::kActorDisableCollision);
}

void Rigidbody::SetDetectCollisions(bool detect)
{
    // The setting is held by the actor alone, so without one the call has no effect and the getter
    // reports true.
    if (m_Actor == nullptr)
        return;
    if (detect)
        m_Actor->ClearActorFlag(tumble::kActorDisableCollision);
    else
        m_Actor->RaiseActorFlag(tumble::kActorDisableCollision);
}

Vector3f Rigidbody::GetVelocity() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->GetLinearVelocity()) : Vector3f::zero;
}

void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    if (m_Actor != nullptr)
        m_Actor->SetLinearVelocity(ToKit(velocity));
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->GetAngularVelocity()) : Vector3f::zero;
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Actor != nullptr)
        m_Actor->SetAngularVelocity(ToKit(velocity));
}

void Rigidbody::AddForce(const Vector3f& force, int mode)
{
    // Kinematic bodies are moved by poses, not forces. A force given to one, or to a body without
    // an actor, is dropped and not kept for later; the other force and torque methods follow the
    // same rule.
    if (m_Actor != nullptr && !IsKinematicActor())
        m_Actor->AddForce(ToKit(force), mode, true);
}

void Rigidbody::AddRelativeForce(const Vector3f& force, int mode)
{
    if (m_Actor != nullptr && !IsKinematicActor())
        m_Actor->AddLocalForce(ToKit(force), mode, true);
}

void Rigidbody::AddTorque(const Vector3f& torque, int mode)
{
    if (m_Actor != nullptr && !IsKinematicActor())
        m_Actor->AddTorque(ToKit(torque), mode, true);
}

void Rigidbody::AddRelativeTorque(const Vector3f& torque, int mode)
{
    if (m_Actor != nullptr && !IsKinematicActor())
        m_Actor->AddLocalTorque(ToKit(torque), mode, true);
}

void Rigidbody::AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode)
{
    if (m_Actor != nullptr && !IsKinematicActor())
        m_Actor->AddForceAtPos(ToKit(force), ToKit(position), mode, true);
}

// Finds the nearest point on the shapes' world-aligned bounds, triggers included, and not on their
// actual surfaces. A position inside one of the boxes is returned unchanged with distance 0.
void Rigidbody::ClosestPointOnBounds(const Vector3f& position, Vector3f& point, float& squaredDistance) const
{
    if (m_Actor == nullptr)
    {
        point = position;
        squaredDistance = 0.0f;
        return;
    }
    if (m_Actor->GetShapes().empty())
    {
        // With no shapes the centre of mass stands in for the bounds.
        point = FromKit(m_Actor->GetCMassGlobalPosition());
        squaredDistance = SqrMagnitude(position - point);
        return;
    }
    // Starts at infinity so that the first shape is taken whatever its distance.
    squaredDistance = INFINITY;
    for (tumble::Shape* shape : m_Actor->GetShapes())
    {
        const tumble::Bounds bounds = shape->GetWorldBounds();
        const Vector3f min = FromKit(bounds.min), max = FromKit(bounds.max);
        const Vector3f centre = (min + max) * 0.5f, extent = (max - min) * 0.5f;
        float sum = 0.0f;
        Vector3f clamped;
        for (int axis = 0; axis < 3; ++axis)
        {
            // On each axis the offset from the centre is held within the extent, and what is left
            // over counts as distance. With centre 0, extent 1 and position 3 the offset is 1 and
            // the excess 2, which adds 4 to the sum.
            const float offset = std::clamp(position[axis] - centre[axis], -extent[axis], extent[axis]);
            const float excess = position[axis] - centre[axis] - offset;
            sum += excess * excess;
            clamped[axis] = centre[axis] + offset;
        }
        // Inside the box the exact position is used, free of the rounding in centre plus offset.
        const Vector3f candidate = sum == 0.0f ? position : clamped;
        if (sum < squaredDistance)
        {
            squaredDistance = sum;
            point = candidate;
        }
    }
}

// Pushes the body away from a blast. The strength depends on the distance to the true position,
// while the direction is taken from a source lowered by upwardsModifier, which tilts the push
// upwards. With force 100, radius 10 and the nearest point 4 away, the falloff is 0.6 and the push
// 60.
void Rigidbody::AddExplosionForce(float force, const Vector3f& position, float radius, float upwardsModifier,
                                  int mode)
{
    const Vector3f source(position.x, position.y - upwardsModifier, position.z);
    Vector3f point;
    float squaredDistance;
    ClosestPointOnBounds(position, point, squaredDistance);
    if (upwardsModifier != 0.0f)
    {
        float unused;
        // Only the point is taken from the lowered source; squaredDistance keeps its first value,
        // so the modifier does not weaken the blast.
        ClosestPointOnBounds(source, point, unused);
    }
    // A radius of practically zero means full force at any distance; otherwise the force reaches 0
    // at the radius and stays there.
    const float falloff =
        radius > 1e-5f ? 1.0f - std::clamp(std::sqrt(squaredDistance) / radius, 0.0f, 1.0f) : 1.0f;
    Vector3f direction = point - source;
    const float length = Magnitude(direction);
    // When the point coincides with the source there is no direction to normalize, so the push
    // goes straight up.
    direction = length > 1e-5f ? direction / length : Vector3f(0.0f, 1.0f, 0.0f);
    AddForceAtPosition(direction * falloff * force, point, mode);
}

Vector3f Rigidbody::GetPosition() const
{
    // This is the simulated position, which can differ from the Transform's while an interpolated
    // pose is shown.
    return m_Actor != nullptr ? FromKit(m_Actor->GetGlobalPose().position) : Vector3f::zero;
}

Quaternionf Rigidbody::GetRotation() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->GetGlobalPose().rotation) : Quaternionf();
}

void Rigidbody::SetPosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    if (IsKinematicActor())
    {
        m_Actor->SetGlobalPosition(ToKit(position));
        // Setting the target as well keeps the next step from pulling the body back towards an
        // earlier one.
        m_Actor->MoveGlobalPosition(ToKit(position));
        m_TransformDriven = 0;
        return;
    }
    // Tells interpolation to skip, so that the jump is not shown as a glide from the old place to
    // the new one.
    if (m_InterpolationRecord != nullptr)
        m_InterpolationRecord->skip = 1;
    m_Actor->SetGlobalPosition(ToKit(position));
}

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr)
        return;
    if (IsKinematicActor())
    {
        m_Actor->SetGlobalOrientation(ToKit(rotation));
        m_Actor->MoveGlobalOrientation(ToKit(rotation));
        m_TransformDriven = 0;
        return;
    }
    // As in SetPosition, a jump is not to be blended.
    if (m_InterpolationRecord != nullptr)
        m_InterpolationRecord->skip = 1;
    m_Actor->SetGlobalOrientation(ToKit(rotation));
}

// For a kinematic body this sets only a target, which the step then moves it to. Other bodies are
// placed at once, but unlike in SetPosition the interpolation record is not told to skip.
void Rigidbody::MovePosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    if (IsKinematicActor())
    {
        m_Actor->MoveGlobalPosition(ToKit(position));
        m_TransformDriven = 0;
    }
    else
        m_Actor->SetGlobalPosition(ToKit(position));
}

void Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr)
        return;
    if (IsKinematicActor())
    {
        m_Actor->MoveGlobalOrientation(ToKit(rotation));
        // The target now comes from the caller and no longer from the Transform.
        m_TransformDriven = 0;
    }
    else
        m_Actor->SetGlobalOrientation(ToKit(rotation));
}

bool Rigidbody::IsSleeping() const
{
    return m_Actor != nullptr && m_Actor->IsSleeping();
}

void Rigidbody::Sleep()
{
    if (m_Actor != nullptr)
        m_Actor->PutToSleep();
}

void Rigidbody::WakeUp()
{
    if (m_Actor != nullptr)
        m_Actor->WakeUp();
}

// Carries a Transform change into the actor. In the mask, bit 1 stands for the position, bit 2 for
// the rotation and bit 8 for the whole pose; 0x10 changes how a kinematic body gets there. A mask
// with none of the first three, such as 4, changes nothing.
void Rigidbody::HandleTransformChanged(int mask)
{
    Transform* transform = GetTransformPtr();
    if (m_Actor == nullptr || transform == nullptr)
        return;
    const bool kinematic = IsKinematicActor();
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    tumble::Pose pose;
    // 0xB is 1, 2 and 8 together, the bits that lead to a use of the pose below. It is therefore
    // filled in before it is read, and a refused one ends the call.
    if ((mask & 0xB) != 0 && !KitPoseFromWorld(position, rotation, "Rigidbody", GetInstanceID(), pose))
        return;
    // Applies a change in the way the body needs: a kinematic one gets a move target and is marked
    // as driven by its Transform, another one is placed directly and skips interpolation.
    auto place = [&](auto set, auto move)
    {
        if (kinematic)
        {
            // With 0x10 the jump is left out and only the target is set, so the body travels there
            // during the step.
            if (!(mask & 0x10))
                set();
            move();
            m_TransformDriven = 1;
        }
        else
        {
            set();
            if (m_InterpolationRecord != nullptr)
                m_InterpolationRecord->skip = 1;
        }
    };
    // The combined case has to be tested first: mask 3 would otherwise end in the rotation branch
    // and lose its position.
    if (((mask & 1) && (mask & 2)) || (mask & 8))
        place([&] { m_Actor->SetGlobalPose(pose); }, [&] { m_Actor->MoveGlobalPose(pose); });
    else if (mask & 2)
        place([&] { m_Actor->SetGlobalOrientation(pose.rotation); },
              [&] { m_Actor->MoveGlobalOrientation(pose.rotation); });
    else if (mask & 1)
        place([&] { m_Actor->SetGlobalPosition(pose.position); },
              [&] { m_Actor->MoveGlobalPosition(pose.position); });
}
