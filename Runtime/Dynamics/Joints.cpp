/*
 * Builds kit joints from joint components and keeps the live joint in step with their fields. A
 * concrete Create starts a description with StartDescription, fills in its settings, lets
 * PrepareDescription find the actors and frames, and then hands it to the kit. Setters store the
 * field first and then change the live joint, either directly or by saving its description,
 * editing it and loading it back through UpdateLive. Descriptions are checked for finite numbers
 * before the kit sees them. Angles are in degrees in the components and in radians in the kit.
 */
#include "Runtime/Dynamics/Joints.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const float kJointPi = 3.14159274f;
// The default break force and torque, so a joint holds until a limit is set. Finite turns it into
// FLT_MAX before it goes to the kit.
const float kUnbreakable = std::numeric_limits<float>::infinity();

// Converts positive infinity alone. Negative infinity and NaN pass through unchanged, and in a
// description KitDescriptionFinite then refuses them.
float Finite(float limit)
{
    return std::isinf(limit) && limit > 0.0f ? FLT_MAX : limit;
}

// A description bound for the kit, with a number that is not finite, is not handed over: the frames come
// from the Transforms and the settings from files, roads the setters' gate does not see.
bool KitDescriptionFinite(const tumble::JointDesc& desc, int instanceID)
{
    float bad = 0.0f;
    bool finite = true;
    // Keeps the first bad number for the log and ignores later ones, so a description with several
    // is reported once.
    auto visit = [&](float number)
    {
        if (finite && !std::isfinite(number))
        {
            finite = false;
            bad = number;
        }
    };
    auto vector = [&](const tumble::Vec3& v)
    {
        visit(v.x);
        visit(v.y);
        visit(v.z);
    };
    auto soft = [&](const tumble::JointLimitSoftDesc& limit)
    {
        visit(limit.value);
        visit(limit.restitution);
        visit(limit.spring);
        visit(limit.damping);
    };
    auto drive = [&](const tumble::JointDriveDesc& d)
    {
        visit(d.spring);
        visit(d.damping);
        visit(d.forceLimit);
    };
    // Slot 0 and slot 1 hold the joint's frame as seen from each of the two actors.
    for (int slot = 0; slot < 2; ++slot)
    {
        vector(desc.localAnchor[slot]);
        vector(desc.localAxis[slot]);
        vector(desc.localNormal[slot]);
    }
    visit(desc.maxForce);
    visit(desc.maxTorque);
    for (const tumble::JointLimitDesc& limit : {desc.limit.low, desc.limit.high})
    {
        visit(limit.value);
        visit(limit.restitution);
        visit(limit.hardness);
    }
    visit(desc.motor.velTarget);
    visit(desc.motor.maxForce);
    visit(desc.spring.spring);
    visit(desc.spring.damper);
    visit(desc.spring.targetValue);
    visit(desc.minDistance);
    visit(desc.maxDistance);
    for (const tumble::JointLimitSoftDesc& limit :
         {desc.linearLimit, desc.swing1Limit, desc.swing2Limit, desc.twistLimit.low, desc.twistLimit.high})
        soft(limit);
    for (const tumble::JointDriveDesc& d :
         {desc.xDrive, desc.yDrive, desc.zDrive, desc.swingDrive, desc.twistDrive, desc.slerpDrive})
        drive(d);
    vector(desc.drivePosition);
    visit(desc.driveOrientation.x);
    visit(desc.driveOrientation.y);
    visit(desc.driveOrientation.z);
    visit(desc.driveOrientation.w);
    vector(desc.driveLinearVelocity);
    vector(desc.driveAngularVelocity);
    const char* const setting = "the joint's frames and settings for the physics kit";
    // A refusal is logged with the number found. Success is noted just for an object with quiet
    // settings, which spares other joints the extra call.
    if (!finite)
        LogRefusedSetting(bad, setting, instanceID, __FILE__, __LINE__);
    else if (HasQuietSettings(instanceID))
        NoteSettingTaken(setting, instanceID);
    return finite;
}

tumble::Vec3 Rotate(const Quaternionf& inverse, const Vector3f& v)
{
    return ToKit(inverse * v);
}
} // namespace

// Two times degrees / 360 is degrees / 180, so 90 gives 0.25 + 0.25 = 0.5, times pi about 1.5708.
float JointDegreesToRadians(float degrees)
{
    return (degrees / 360.0f + degrees / 360.0f) * kJointPi;
}

// The reverse of JointDegreesToRadians: pi * 0.5 / pi * 360 gives 180.
float JointRadiansToDegrees(float radians)
{
    return radians * 0.5f / kJointPi * 360.0f;
}

// Just the limit is an angle and is converted; bounciness, spring and damper are passed as they
// are. A linear limit must not go through here, because its value is a distance.
tumble::JointLimitSoftDesc SoftJointLimit::ToKitAngular() const
{
    return tumble::JointLimitSoftDesc{JointDegreesToRadians(limit), bouncyness, spring, damper};
}

namespace Zelvo
{
IMPLEMENT_OBJECT_CLASS(Joint);
IMPLEMENT_OBJECT_CLASS(HingeJoint);
IMPLEMENT_OBJECT_SERIALIZE(HingeJoint);
IMPLEMENT_OBJECT_CLASS(FixedJoint);
IMPLEMENT_OBJECT_SERIALIZE(FixedJoint);
IMPLEMENT_OBJECT_CLASS(SpringJoint);
IMPLEMENT_OBJECT_SERIALIZE(SpringJoint);
IMPLEMENT_OBJECT_CLASS(CharacterJoint);
IMPLEMENT_OBJECT_SERIALIZE(CharacterJoint);
IMPLEMENT_OBJECT_CLASS_WITH_INIT(ConfigurableJoint);
IMPLEMENT_OBJECT_SERIALIZE(ConfigurableJoint);

// Joint ----------------------------------------------------------------------------------------------------

Joint::Joint(int mode) : Super(mode), m_BreakForce(kUnbreakable), m_BreakTorque(kUnbreakable) {}

Joint::~Joint()
{
    Release();
}

// Shared first part of the joints' serialization. The flags leave out fields a joint type does not
// store: the fixed joint has neither anchor nor axis, the spring joint has an anchor but no axis.
template <class TransferFunction>
void Joint::TransferBase(TransferFunction& transfer, bool anchor, bool axis)
{
    Component::Transfer(transfer);
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", 0x800);
    if (anchor)
        transfer.Transfer(m_Anchor, "m_Anchor", 0x800);
    if (axis)
        transfer.Transfer(m_Axis, "m_Axis", 0x800);
}

// Kept apart from TransferBase because the concrete classes put the break limits after their own
// fields.
template <class TransferFunction>
void Joint::TransferBreakLimits(TransferFunction& transfer)
{
    transfer.Transfer(m_BreakForce, "m_BreakForce");
    transfer.Transfer(m_BreakTorque, "m_BreakTorque");
}

Transform* Joint::GetTransformPtr()
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}

// An inactive joint gives up a kit joint it may still hold from before the load.
void Joint::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    if (IsActive())
        Create();
    else
        Release();
}

void Joint::Reset()
{
    Super::Reset();
    AABB bounds;
    // Puts the anchor at the top of the object's local bounds, on its vertical axis: a centre y of
    // 1 and an extent y of 1 give (0, 2, 0). Without bounds it is the object's origin.
    if (GetGameObjectPtr() != nullptr && CalculateLocalAABB(GetGameObject(), bounds))
        m_Anchor = Vector3f(0.0f, bounds.m_Center.y + bounds.m_Extent.y, 0.0f);
    else
        m_Anchor = Vector3f::zero;
    m_Axis = Vector3f(1.0f, 0.0f, 0.0f);
}

// When there is no scene left to release from, the pointer is simply dropped. Clearing it makes a
// second call do nothing.
void Joint::Release()
{
    if (m_Joint == nullptr)
        return;
    if (tumble::Scene* scene = GetNxScenePtr())
        scene->ReleaseJoint(*m_Joint);
    m_Joint = nullptr;
}

// Resolves the stored ID as a plain Object and then casts, so the result is null unless the cast
// to Rigidbody succeeds.
Rigidbody* Joint::GetConnectedBody() const
{
    PPtr<Object> reference;
    reference.SetInstanceID(m_ConnectedBody.GetInstanceID());
    return CastObjectTo<Rigidbody>(reference);
}

// Setting the same ID again does not mark the joint dirty, but an active joint still runs Create
// and picks up the body's present state.
void Joint::SetConnectedBody(int instanceID)
{
    if (m_ConnectedBody.GetInstanceID() != instanceID)
    {
        SetDirty();
        m_ConnectedBody.SetInstanceID(instanceID);
    }
    if (IsActive())
        Create();
}

void Joint::SetBreakForce(float force)
{
    SetDirty();
    m_BreakForce = force;
    // The kit takes both limits together, so the unchanged one is sent along with the new one.
    if (m_Joint != nullptr)
        m_Joint->SetBreakable(Finite(m_BreakForce), Finite(m_BreakTorque));
}

void Joint::SetBreakTorque(float torque)
{
    SetDirty();
    m_BreakTorque = torque;
    if (m_Joint != nullptr)
        m_Joint->SetBreakable(Finite(m_BreakForce), Finite(m_BreakTorque));
}

// Computes the joint's anchor, axis and normal in world space; subclasses override it to choose
// the normal differently. Here the normal is perpendicular to both the axis and the line from the
// anchor to the object's position.
void Joint::CalculateGlobalFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    Transform* transform = GetTransformPtr();
    // An axis shorter than about 0.003 has no usable direction, so the x axis replaces it. The
    // field itself is not changed.
    axis = SqrMagnitude(m_Axis) < 0.00001f ? Vector3f(1.0f, 0.0f, 0.0f) : m_Axis;
    if (transform == nullptr)
    {
        anchor = m_Anchor;
        // There is no position to derive a normal from, so a zero vector is passed and
        // OrthoNormalize is left to complete the frame.
        normal = Vector3f::zero;
        OrthoNormalize(axis, normal);
        return;
    }
    anchor = transform->TransformPoint(m_Anchor);
    axis = transform->TransformDirection(axis);
    normal = Cross(transform->GetPosition() - anchor, axis);
    OrthoNormalize(axis, normal);
}

// Expresses one world frame in the space of each side, own body in slot 0 and connected body in
// slot 1. Bit 2 of selector writes the anchors and bit 1 the axes and normals, so 3 writes both.
// With a world anchor at (0, 2, 0) and an unrotated own body at (0, 1, 0), slot 0 gets the anchor
// (0, 1, 0).
void Joint::SetupLocalFrames(tumble::JointDesc& desc, int selector)
{
    Vector3f anchor, axis, normal;
    CalculateGlobalFrame(anchor, axis, normal);
    Transform* own = GetTransformPtr();
    Transform* other = nullptr;
    Rigidbody* connected = GetConnectedBody();
    if (connected != nullptr && connected->GetGameObjectPtr() != nullptr &&
        connected->GetGameObject().IsActive())
        other = connected->GetGameObject().QueryComponent<Transform>();
    // A null entry stands for the world: its slot keeps the world values, so in the example above
    // slot 1 gets (0, 2, 0).
    Transform* transforms[2] = {own, other};
    for (int slot = 0; slot < 2; ++slot)
    {
        Transform* t = transforms[slot];
        const Quaternionf inverse =
            t != nullptr ? Conjugate(NormalizeSafeQuaternion(t->GetRotation())) : Quaternionf();
        if (selector & 2)
            desc.localAnchor[slot] =
                t != nullptr ? Rotate(inverse, anchor - t->GetPosition()) : ToKit(anchor);
        if (selector & 1)
        {
            desc.localAxis[slot] = t != nullptr ? Rotate(inverse, axis) : ToKit(axis);
            desc.localNormal[slot] = t != nullptr ? Rotate(inverse, normal) : ToKit(normal);
        }
    }
}

// Fills in what the joint types share: break limits, user data, actors and, when needed, frames.
// It may release the live joint, so callers must look at m_Joint again afterwards. False means the
// own body has no actor, and then the joint must not be committed.
bool Joint::PrepareDescription(tumble::JointDesc& desc, bool swapActors)
{
    desc.maxForce = Finite(m_BreakForce);
    desc.maxTorque = Finite(m_BreakTorque);
    desc.userData = this;
    GameObject* gameObject = GetGameObjectPtr();
    Rigidbody* own = gameObject != nullptr ? gameObject->QueryComponent<Rigidbody>() : nullptr;
    if (own != nullptr)
    {
        own->Create(true);
        // The frames below come from the Transforms, so the actor is first brought to its
        // Transform's pose; otherwise the joint would start out stretched by the difference.
        own->SetPoseFromTransform();
    }
    if (own == nullptr || own->GetActor() == nullptr)
    {
        ZELVO_LOG("A joint needs a Rigidbody on its game object; no joint is made.", kLogError,
                  GetInstanceID());
        return false;
    }
    // The own body is normally actor 0. With swapActors it is actor 1 and the connected one
    // becomes actor 0.
    const int self = swapActors ? 1 : 0;
    bool changed = false;
    if (desc.actors[self] != own->GetActor())
    {
        desc.actors[self] = own->GetActor();
        changed = true;
    }
    Rigidbody* connected = GetConnectedBody();
    // Stays null without an active connected body, which ties the joint to the world.
    tumble::Actor* otherActor = nullptr;
    if (connected != nullptr && connected->IsActive())
    {
        connected->Create(true);
        connected->SetPoseFromTransform();
        otherActor = connected->GetActor();
    }
    if (desc.actors[1 - self] != otherActor)
    {
        desc.actors[1 - self] = otherActor;
        changed = true;
    }
    // A live joint belongs to the actors it was made with. Releasing it here makes the caller
    // create a new one on the new pair.
    if (changed && m_Joint != nullptr)
        Release();
    // A live joint on the same actors keeps the frames that StartDescription read from it. Working
    // them out again from the present Transforms would take the current, perhaps already bent,
    // pose as the new rest pose.
    if (!m_FramesSetUp || m_Joint == nullptr)
    {
        SetupLocalFrames(desc, 3);
        m_FramesSetUp = true;
    }
    return true;
}

// Begins with the live joint's own description when that joint is simulating and of the same type,
// which carries its actors and frames over into the new settings. Otherwise the caller gets a
// fresh description.
tumble::JointDesc Joint::StartDescription(tumble::JointType type) const
{
    tumble::JointDesc desc;
    desc.type = type;
    // These are starting values: SaveToDesc may overwrite them, and so may the concrete Create.
    if (type == tumble::kJointD6)
    {
        desc.xMotion = desc.yMotion = desc.zMotion = tumble::kD6Locked;
        desc.swing1Motion = desc.swing2Motion = desc.twistMotion = tumble::kD6Locked;
    }
    if (m_Joint != nullptr && m_Joint->GetState() == tumble::kJointSimulating && m_Joint->GetType() == type)
        m_Joint->SaveToDesc(desc);
    return desc;
}

// Updates the joint in place when one is still there after PrepareDescription, and creates one
// otherwise. A description that is not finite is dropped, leaving m_Joint as it is.
void Joint::Commit(const tumble::JointDesc& desc)
{
    if (!KitDescriptionFinite(desc, GetInstanceID()))
        return;
    if (m_Joint != nullptr)
        m_Joint->LoadFromDesc(desc);
    else
        m_Joint = GetNxScene().CreateJoint(desc);
}

// Reads the live settings, lets edit change some of them and loads the result, so whatever edit
// does not touch survives. If the result is not finite, the joint keeps its previous settings.
template <class Edit>
void Joint::UpdateLive(Edit edit)
{
    if (m_Joint == nullptr)
        return;
    tumble::JointDesc desc;
    m_Joint->SaveToDesc(desc);
    edit(desc);
    if (KitDescriptionFinite(desc, GetInstanceID()))
        m_Joint->LoadFromDesc(desc);
}

// Stores an anchor or axis and recomputes the chosen part of the frames: selector 2 for an anchor,
// 1 for an axis, as in SetupLocalFrames. Without a live joint the stored value waits for the next
// Create.
void Joint::StoreFrameVector(Vector3f& field, const Vector3f& value, int selector)
{
    SetDirty();
    field = value;
    if (IsActive() && m_Joint != nullptr)
        UpdateLive([&](tumble::JointDesc& desc) { SetupLocalFrames(desc, selector); });
}

// HingeJoint -----------------------------------------------------------------------------------------------

template <class TransferFunction>
void HingeJoint::Transfer(TransferFunction& transfer)
{
    TransferBase(transfer, true, true);
    transfer.Transfer(m_UseSpring, "m_UseSpring");
    // Aligning after a single flag brings the stream back to a boundary before the struct that
    // follows.
    transfer.Align();
    transfer.Transfer(m_Spring, "m_Spring");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_Limits, "m_Limits");
    TransferBreakLimits(transfer);
}

// The kit expects the smaller angle in low. Limits given the wrong way round, such as min 30 and
// max -30, are swapped whole, so each angle keeps its own bounce and hardness; the component's
// fields stay as entered.
tumble::JointLimitPairDesc HingeJoint::ConvertLimits(const JointLimits& limits)
{
    tumble::JointLimitPairDesc pair;
    pair.low =
        tumble::JointLimitDesc{JointDegreesToRadians(limits.min), limits.minBounce, limits.minHardness};
    pair.high =
        tumble::JointLimitDesc{JointDegreesToRadians(limits.max), limits.maxBounce, limits.maxHardness};
    if (pair.high.value < pair.low.value)
        std::swap(pair.low, pair.high);
    return pair;
}

// The target velocity is in degrees per second and becomes radians per second; the force is not
// converted.
tumble::MotorDesc HingeJoint::ConvertMotor(const JointMotor& motor)
{
    return tumble::MotorDesc{JointDegreesToRadians(motor.targetVelocity), motor.force, motor.freeSpin};
}

// For a hinge the spring's target position is an angle, so it is converted like the limits.
tumble::SpringDesc HingeJoint::ConvertSpring(const JointSpring& spring)
{
    return tumble::SpringDesc{spring.spring, spring.damper, JointDegreesToRadians(spring.targetPosition)};
}

void HingeJoint::Create()
{
    tumble::JointDesc desc = StartDescription(tumble::kJointRevolute);
    desc.limit = ConvertLimits(m_Limits);
    desc.motor = ConvertMotor(m_Motor);
    desc.spring = ConvertSpring(m_Spring);
    // The flags are built from zero rather than added to those of a live joint, so a feature
    // switched off in the component is switched off in the kit too.
    desc.revoluteFlags = (m_UseLimits ? (uint32_t)tumble::kRevoluteLimitEnabled : 0u) |
                         (m_UseMotor ? (uint32_t)tumble::kRevoluteMotorEnabled : 0u) |
                         (m_UseSpring ? (uint32_t)tumble::kRevoluteSpringEnabled : 0u);
    if (PrepareDescription(desc, false))
        Commit(desc);
}

// Like the spring and limits setters, this goes straight to the live joint and leaves its frames
// alone. The motor still runs just when its flag is on, which SetFlag controls.
void HingeJoint::SetMotor(const JointMotor& motor)
{
    SetDirty();
    m_Motor = motor;
    if (m_Joint != nullptr)
        m_Joint->SetMotor(ConvertMotor(m_Motor));
}

void HingeJoint::SetSpring(const JointSpring& spring)
{
    SetDirty();
    m_Spring = spring;
    if (m_Joint != nullptr)
        m_Joint->SetSpring(ConvertSpring(m_Spring));
}

void HingeJoint::SetLimits(const JointLimits& limits)
{
    SetDirty();
    m_Limits = limits;
    if (m_Joint != nullptr)
        m_Joint->SetLimits(ConvertLimits(m_Limits));
}

// Stores one use flag and sets or clears its bit in the live joint, leaving the others alone. The
// caller must pass the bit that belongs to the field, or the component and the kit joint will
// disagree.
void HingeJoint::SetFlag(bool& field, bool value, uint32_t bit)
{
    SetDirty();
    field = value;
    if (m_Joint != nullptr)
        m_Joint->SetFlags(value ? (m_Joint->GetFlags() | bit) : (m_Joint->GetFlags() & ~bit));
}

// Without a live joint there is nothing to measure, and the angle reads as 0.
float HingeJoint::GetAngle() const
{
    return m_Joint != nullptr ? JointRadiansToDegrees(m_Joint->GetAngle()) : 0.0f;
}

float HingeJoint::GetVelocity() const
{
    return m_Joint != nullptr ? JointRadiansToDegrees(m_Joint->GetVelocity()) : 0.0f;
}

// FixedJoint -----------------------------------------------------------------------------------------------

template <class TransferFunction>
void FixedJoint::Transfer(TransferFunction& transfer)
{
    TransferBase(transfer, false, false);
    TransferBreakLimits(transfer);
}

void FixedJoint::Create()
{
    tumble::JointDesc desc = StartDescription(tumble::kJointD6);
    // Locks the six degrees of freedom after StartDescription, which may have loaded the motions
    // of a live joint.
    desc.xMotion = desc.yMotion = desc.zMotion = tumble::kD6Locked;
    desc.swing1Motion = desc.swing2Motion = desc.twistMotion = tumble::kD6Locked;
    if (PrepareDescription(desc, false))
        Commit(desc);
}

// SpringJoint ----------------------------------------------------------------------------------------------

template <class TransferFunction>
void SpringJoint::Transfer(TransferFunction& transfer)
{
    TransferBase(transfer, true, false);
    transfer.Transfer(m_Spring, "m_Spring", 0x800);
    transfer.Transfer(m_Damper, "m_Damper", 0x800);
    transfer.Transfer(m_MinDistance, "m_MinDistance", 0x800);
    transfer.Transfer(m_MaxDistance, "m_MaxDistance", 0x800);
    TransferBreakLimits(transfer);
}

void SpringJoint::Reset()
{
    Super::Reset();
    m_MinDistance = 0.0f;
    m_MaxDistance = 0.5f;
    m_Spring = 2.0f;
    m_Damper = 0.2f;
}

// Passes the distances in ascending order: a minimum of 3 and a maximum of 1 reach the kit as 1
// and 3. The fields keep what was entered.
void SpringJoint::WriteSettings(tumble::JointDesc& desc) const
{
    desc.spring.spring = m_Spring;
    desc.spring.damper = m_Damper;
    desc.minDistance = std::min(m_MinDistance, m_MaxDistance);
    desc.maxDistance = std::max(m_MinDistance, m_MaxDistance);
}

void SpringJoint::Create()
{
    tumble::JointDesc desc = StartDescription(tumble::kJointDistance);
    WriteSettings(desc);
    // Both distance limits and the spring are switched on together; other distance flags from a
    // live joint stay set.
    desc.distanceFlags |=
        tumble::kDistanceMaxEnforced | tumble::kDistanceMinEnforced | tumble::kDistanceSpringEnabled;
    if (PrepareDescription(desc, false))
        Commit(desc);
}

// Rewrites the four settings even though one changed, because a new minimum can pass the maximum
// and so change both distances in the kit.
void SpringJoint::SetValue(float& field, float value)
{
    SetDirty();
    field = value;
    UpdateLive([this](tumble::JointDesc& desc) { WriteSettings(desc); });
}

// CharacterJoint -------------------------------------------------------------------------------------------

CharacterJoint::CharacterJoint(int mode) : Super(mode) {}

template <class TransferFunction>
void CharacterJoint::Transfer(TransferFunction& transfer)
{
    TransferBase(transfer, true, true);
    transfer.Transfer(m_SwingAxis, "m_SwingAxis");
    transfer.Transfer(m_LowTwistLimit, "m_LowTwistLimit");
    transfer.Transfer(m_HighTwistLimit, "m_HighTwistLimit");
    transfer.Transfer(m_Swing1Limit, "m_Swing1Limit");
    transfer.Transfer(m_Swing2Limit, "m_Swing2Limit");
    TransferBreakLimits(transfer);
}

void CharacterJoint::Reset()
{
    Super::Reset();
    m_RotationDrive.positionSpring = 50.0f;
    m_RotationDrive.positionDamper = 5.0f;
    m_RotationDrive.maximumForce = 20.0f;
    m_LowTwistLimit = SoftJointLimit{-20.0f, 0.0f, 0.0f, 0.0f};
    m_HighTwistLimit = SoftJointLimit{70.0f, 0.0f, 0.0f, 0.0f};
    m_Swing1Limit = SoftJointLimit{40.0f, 0.0f, 0.0f, 0.0f};
    m_Swing2Limit = SoftJointLimit{0.0f, 0.0f, 0.0f, 0.0f};
}

// Twist limits may lie on either side of zero, while swing limits are sizes: 200 becomes 180 in
// both cases, but -10 stays -10 for a twist and becomes 0 for a swing. Low and high are not
// compared here; WriteTwist orders them.
void CharacterJoint::CheckConsistency()
{
    Super::CheckConsistency();
    m_LowTwistLimit.limit = std::clamp(m_LowTwistLimit.limit, -180.0f, 180.0f);
    m_HighTwistLimit.limit = std::clamp(m_HighTwistLimit.limit, -180.0f, 180.0f);
    m_Swing1Limit.limit = std::clamp(m_Swing1Limit.limit, 0.0f, 180.0f);
    m_Swing2Limit.limit = std::clamp(m_Swing2Limit.limit, 0.0f, 180.0f);
}

// Besides returning the frame, this stores m_FrameRotation, which ApplyTargetRotation needs.
// Overwriting that member is a side effect of each SetupLocalFrames call on this joint. The normal
// comes from the swing axis, not from the anchor's offset as in the base class.
void CharacterJoint::CalculateGlobalFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    Transform* transform = GetTransformPtr();
    axis = SqrMagnitude(m_Axis) < 0.00001f ? Vector3f(1.0f, 0.0f, 0.0f) : m_Axis;
    const Quaternionf rotation = transform != nullptr ? transform->GetRotation() : Quaternionf();
    anchor = transform != nullptr ? transform->TransformPoint(m_Anchor) : m_Anchor;
    axis = transform != nullptr ? transform->TransformDirection(axis) : axis;
    normal = transform != nullptr ? transform->TransformDirection(m_SwingAxis) : m_SwingAxis;
    OrthoNormalize(axis, normal);
    // Axis and normal are orthonormal by now, so their cross product is the third unit vector of
    // the frame.
    const Vector3f third = Cross(axis, normal);
    Matrix3x3f frame;
    frame.SetRows(axis, normal, third);
    // Combines the frame with the conjugate of the object's rotation at this moment, so the result
    // belongs to the pose in which the frames were made.
    m_FrameRotation = QuaternionMultiply(MatrixToQuaternion(frame), Conjugate(rotation));
}

// Converts both limits and orders them, for the same reason as the hinge: low -20 and high 70 stay
// in place, while low 70 and high -20 are swapped along with their spring and bounce values.
void CharacterJoint::WriteTwist(tumble::JointDesc& desc) const
{
    desc.twistLimit.low = m_LowTwistLimit.ToKitAngular();
    desc.twistLimit.high = m_HighTwistLimit.ToKitAngular();
    if (desc.twistLimit.low.value > desc.twistLimit.high.value)
        std::swap(desc.twistLimit.low, desc.twistLimit.high);
}

// One drive serves swing, twist and slerp alike. Its first value is 1 when the drive is enabled
// and 0 when not; the spring, damper and force are passed either way.
void CharacterJoint::WriteDrives(tumble::JointDesc& desc) const
{
    const tumble::JointDriveDesc drive{m_DriveEnabled ? 1 : 0, m_RotationDrive.positionSpring,
                                       m_RotationDrive.positionDamper, m_RotationDrive.maximumForce};
    desc.swingDrive = desc.twistDrive = desc.slerpDrive = drive;
}

void CharacterJoint::Create()
{
    tumble::JointDesc desc = StartDescription(tumble::kJointD6);
    // The position is held fixed while the three rotations below are limited, which makes a ball
    // joint with a restricted range.
    desc.xMotion = desc.yMotion = desc.zMotion = tumble::kD6Locked;
    WriteTwist(desc);
    desc.swing1Limit = m_Swing1Limit.ToKitAngular();
    desc.swing2Limit = m_Swing2Limit.ToKitAngular();
    desc.driveAngularVelocity = ToKit(m_TargetAngularVelocity);
    desc.swing1Motion = desc.swing2Motion = desc.twistMotion = tumble::kD6Limited;
    desc.d6Flags = tumble::kD6SlerpDrive;
    WriteDrives(desc);
    if (!PrepareDescription(desc, false))
        return;
    Commit(desc);
    // The target can be set just on a live joint, so this follows Commit. It also needs
    // m_FrameRotation, which the frame setup in PrepareDescription produced.
    if (Transform* transform = GetTransformPtr())
        SetTargetRotation(transform->GetRotation());
}

// Sets the three rotations back to limited before the edit runs, so a changed limit takes effect
// whatever motions the saved description held.
template <class Edit>
void CharacterJoint::UpdateLimited(Edit edit)
{
    UpdateLive(
        [&](tumble::JointDesc& desc)
        {
            desc.swing1Motion = desc.swing2Motion = desc.twistMotion = tumble::kD6Limited;
            edit(desc);
        });
}

// Writes both ends of the twist range, since moving one past the other changes which of them is
// low.
void CharacterJoint::SetLowTwistLimit(const SoftJointLimit& limit)
{
    SetDirty();
    m_LowTwistLimit = limit;
    UpdateLimited([this](tumble::JointDesc& desc) { WriteTwist(desc); });
}

void CharacterJoint::SetHighTwistLimit(const SoftJointLimit& limit)
{
    SetDirty();
    m_HighTwistLimit = limit;
    UpdateLimited([this](tumble::JointDesc& desc) { WriteTwist(desc); });
}

void CharacterJoint::SetSwing1Limit(const SoftJointLimit& limit)
{
    SetDirty();
    m_Swing1Limit = limit;
    UpdateLimited([this](tumble::JointDesc& desc) { desc.swing1Limit = m_Swing1Limit.ToKitAngular(); });
}

void CharacterJoint::SetSwing2Limit(const SoftJointLimit& limit)
{
    SetDirty();
    m_Swing2Limit = limit;
    UpdateLimited([this](tumble::JointDesc& desc) { desc.swing2Limit = m_Swing2Limit.ToKitAngular(); });
}

void CharacterJoint::SetRotationDrive(const JointDrive& drive)
{
    SetDirty();
    m_RotationDrive = drive;
    UpdateLimited([this](tumble::JointDesc& desc) { WriteDrives(desc); });
}

// Changes the velocity alone and goes through UpdateLive, leaving the motions as saved.
void CharacterJoint::SetTargetAngularVelocity(const Vector3f& velocity)
{
    SetDirty();
    m_TargetAngularVelocity = velocity;
    UpdateLive([this](tumble::JointDesc& desc)
               { desc.driveAngularVelocity = ToKit(m_TargetAngularVelocity); });
}

void CharacterJoint::SetTargetRotation(const Quaternionf& rotation)
{
    SetDirty();
    if (m_Joint == nullptr)
        return; // every Create sets it anew
    // Normalized because ApplyTargetRotation uses the conjugate as an inverse.
    m_TargetRotation = NormalizeSafeQuaternion(rotation);
    ApplyTargetRotation();
}

// Carries the inverted target rotation into the joint's frame by wrapping it in m_FrameRotation
// and its conjugate. With an identity target the product is f * Conjugate(f), the identity again,
// whatever the frame is.
void CharacterJoint::ApplyTargetRotation()
{
    if (m_Joint == nullptr)
        return;
    const Quaternionf& f = m_FrameRotation;
    m_Joint->SetDriveOrientation(ToKit(f * Conjugate(m_TargetRotation) * Conjugate(f)));
}

// Selector 1 rewrites axes and normals but keeps the anchors. The frame calculation also renews
// m_FrameRotation, which the next ApplyTargetRotation will use.
void CharacterJoint::SetSwingAxis(const Vector3f& axis)
{
    SetDirty();
    m_SwingAxis = axis;
    if (IsActive())
        UpdateLimited([this](tumble::JointDesc& desc) { SetupLocalFrames(desc, 1); });
}

void CharacterJoint::SetAxis(const Vector3f& axis)
{
    SetDirty();
    m_Axis = axis;
    if (IsActive())
        UpdateLimited([this](tumble::JointDesc& desc) { SetupLocalFrames(desc, 1); });
}

// Selector 2 writes the anchors alone, though the whole frame is calculated and m_FrameRotation
// renewed on the way.
void CharacterJoint::SetAnchor(const Vector3f& anchor)
{
    SetDirty();
    m_Anchor = anchor;
    if (IsActive())
        UpdateLimited([this](tumble::JointDesc& desc) { SetupLocalFrames(desc, 2); });
}

// ConfigurableJoint ----------------------------------------------------------------------------------------

template <class TransferFunction>
void ConfigurableJoint::Transfer(TransferFunction& transfer)
{
    TransferBase(transfer, true, true);
    transfer.Transfer(m_SecondaryAxis, "m_SecondaryAxis");
    TransferInt(transfer, m_XMotion, "m_XMotion");
    TransferInt(transfer, m_YMotion, "m_YMotion");
    TransferInt(transfer, m_ZMotion, "m_ZMotion");
    TransferInt(transfer, m_AngularXMotion, "m_AngularXMotion");
    TransferInt(transfer, m_AngularYMotion, "m_AngularYMotion");
    TransferInt(transfer, m_AngularZMotion, "m_AngularZMotion");
    transfer.Transfer(m_LinearLimit, "m_LinearLimit");
    transfer.Transfer(m_LowAngularXLimit, "m_LowAngularXLimit");
    transfer.Transfer(m_HighAngularXLimit, "m_HighAngularXLimit");
    transfer.Transfer(m_AngularYLimit, "m_AngularYLimit");
    transfer.Transfer(m_AngularZLimit, "m_AngularZLimit");
    transfer.Transfer(m_TargetPosition, "m_TargetPosition");
    transfer.Transfer(m_TargetVelocity, "m_TargetVelocity");
    transfer.Transfer(m_XDrive, "m_XDrive");
    transfer.Transfer(m_YDrive, "m_YDrive");
    transfer.Transfer(m_ZDrive, "m_ZDrive");
    transfer.Transfer(m_TargetRotation, "m_TargetRotation");
    transfer.Transfer(m_TargetAngularVelocity, "m_TargetAngularVelocity");
    TransferInt(transfer, m_RotationDriveMode, "m_RotationDriveMode");
    transfer.Transfer(m_AngularXDrive, "m_AngularXDrive");
    transfer.Transfer(m_AngularYZDrive, "m_AngularYZDrive");
    transfer.Transfer(m_SlerpDrive, "m_SlerpDrive");
    TransferInt(transfer, m_ProjectionMode, "m_ProjectionMode");
    transfer.Transfer(m_ProjectionDistance, "m_ProjectionDistance");
    transfer.Transfer(m_ProjectionAngle, "m_ProjectionAngle");
    transfer.Transfer(m_ConfiguredInWorldSpace, "m_ConfiguredInWorldSpace");
    transfer.Align();
    TransferBreakLimits(transfer);
}

void ConfigurableJoint::Reset()
{
    Super::Reset();
    m_XMotion = m_YMotion = m_ZMotion = 2;
    m_AngularXMotion = m_AngularYMotion = m_AngularZMotion = 2;
    m_LinearLimit = m_LowAngularXLimit = m_HighAngularXLimit = m_AngularYLimit = m_AngularZLimit =
        SoftJointLimit{};
    m_XDrive = m_YDrive = m_ZDrive = m_AngularYZDrive = m_AngularXDrive = m_SlerpDrive = JointDrive{};
    m_ProjectionMode = 0;
    m_ProjectionDistance = 0.1f;
    m_ProjectionAngle = 5.0f;
    m_RotationDriveMode = 0;
    m_ConfiguredInWorldSpace = false;
    m_TargetPosition = m_TargetVelocity = m_TargetAngularVelocity = Vector3f::zero;
    m_TargetRotation = Quaternionf();
    m_SecondaryAxis = Vector3f(0.0f, 1.0f, 0.0f);
}

// In world-space mode the two axes are taken as world directions and not turned by the Transform.
// The anchor is a point in the object's space in both modes.
void ConfigurableJoint::CalculateGlobalFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    Transform* transform = GetTransformPtr();
    axis = SqrMagnitude(m_Axis) < 0.00001f ? Vector3f(1.0f, 0.0f, 0.0f) : m_Axis;
    normal = m_SecondaryAxis;
    anchor = transform != nullptr ? transform->TransformPoint(m_Anchor) : m_Anchor;
    if (!m_ConfiguredInWorldSpace && transform != nullptr)
    {
        axis = transform->TransformDirection(axis);
        normal = transform->TransformDirection(normal);
    }
    OrthoNormalize(axis, normal);
}

// Writes the settings but not the frames, actors or break limits, which is why ApplySettings can
// run it on a live joint. Angular X maps to the kit's twist, Y to swing 1 and Z to swing 2. The
// motion numbers are passed unchanged, so they must match the kit's.
void ConfigurableJoint::FillDescription(tumble::JointDesc& desc) const
{
    desc.xMotion = m_XMotion;
    desc.yMotion = m_YMotion;
    desc.zMotion = m_ZMotion;
    desc.twistMotion = m_AngularXMotion;
    desc.swing1Motion = m_AngularYMotion;
    desc.swing2Motion = m_AngularZMotion;
    // The linear limit is a distance, so it is copied without the degree conversion the angular
    // limits get.
    desc.linearLimit = tumble::JointLimitSoftDesc{m_LinearLimit.limit, m_LinearLimit.bouncyness,
                                                  m_LinearLimit.spring, m_LinearLimit.damper};
    desc.swing1Limit = m_AngularYLimit.ToKitAngular();
    desc.swing2Limit = m_AngularZLimit.ToKitAngular();
    desc.twistLimit.low = m_LowAngularXLimit.ToKitAngular();
    desc.twistLimit.high = m_HighAngularXLimit.ToKitAngular();
    if (desc.twistLimit.low.value > desc.twistLimit.high.value)
        std::swap(desc.twistLimit.low, desc.twistLimit.high);
    desc.xDrive = m_XDrive.ToKit();
    desc.yDrive = m_YDrive.ToKit();
    desc.zDrive = m_ZDrive.ToKit();
    desc.swingDrive = m_AngularYZDrive.ToKit();
    desc.twistDrive = m_AngularXDrive.ToKit();
    desc.slerpDrive = m_SlerpDrive.ToKit();
    desc.projectionMode = m_ProjectionMode;
    desc.projectionDistance = m_ProjectionDistance;
    desc.projectionAngle = JointDegreesToRadians(m_ProjectionAngle);
    // Any mode other than 0 selects the slerp drive; with 0 the swing and twist drives are left in
    // charge.
    desc.d6Flags = m_RotationDriveMode != 0 ? (uint32_t)tumble::kD6SlerpDrive : 0u;
    desc.drivePosition = ToKit(m_TargetPosition);
    desc.driveOrientation = ToKit(m_TargetRotation);
    desc.driveLinearVelocity = ToKit(m_TargetVelocity);
    desc.driveAngularVelocity = ToKit(m_TargetAngularVelocity);
}

// Exchanges the two sides of the frames in world-space mode, where the own body is actor 1, and
// does nothing otherwise. Selector has the same bits as in SetupLocalFrames, and a second call
// undoes the first.
void ConfigurableJoint::SwapSlots(tumble::JointDesc& desc, int selector) const
{
    if (!m_ConfiguredInWorldSpace)
        return;
    if (selector & 1)
    {
        std::swap(desc.localAxis[0], desc.localAxis[1]);
        std::swap(desc.localNormal[0], desc.localNormal[1]);
    }
    if (selector & 2)
        std::swap(desc.localAnchor[0], desc.localAnchor[1]);
}

// Does the work of Commit with two additions: it puts new frames into the right slots, and it
// replaces a joint that is still broken after loading.
void ConfigurableJoint::FinishCreate(tumble::JointDesc& desc)
{
    // Must be read before PrepareDescription, which sets m_FramesSetUp and may release the joint.
    // Frames kept from a live joint are already in the kit's slot order, and swapping them again
    // would give each body the other's frame.
    const bool framesBefore = m_FramesSetUp && m_Joint != nullptr;
    if (!PrepareDescription(desc, m_ConfiguredInWorldSpace))
        return;
    // Frames made just now hold the own body in slot 0; in world-space mode it is actor 1.
    if (!framesBefore || m_Joint == nullptr)
        SwapSlots(desc, 3);
    if (!KitDescriptionFinite(desc, GetInstanceID()))
        return;
    if (m_Joint != nullptr)
    {
        m_Joint->LoadFromDesc(desc);
        // Loading settings does not bring back a joint that stays broken, so it is released and
        // made anew from the same description.
        if (m_Joint->GetState() == tumble::kJointBroken)
        {
            Release();
            m_Joint = GetNxScene().CreateJoint(desc);
        }
        return;
    }
    m_Joint = GetNxScene().CreateJoint(desc);
}

void ConfigurableJoint::Create()
{
    tumble::JointDesc desc = StartDescription(tumble::kJointD6);
    FillDescription(desc);
    FinishCreate(desc);
}

// A joint that is not simulating is left alone here; the fields are stored, and a later Create
// applies them.
void ConfigurableJoint::ApplySettings()
{
    SetDirty();
    if (m_Joint == nullptr || m_Joint->GetState() != tumble::kJointSimulating)
        return;
    UpdateLive([this](tumble::JointDesc& desc) { FillDescription(desc); });
}

// Releasing first leaves Create no live joint to copy from, so the frames are calculated again
// from the present Transforms.
void ConfigurableJoint::Rebuild()
{
    SetDirty();
    if (!IsActive())
        return;
    Release();
    Create();
}

// The mode decides which actor the own body is and how the axes are read, so the joint has to be
// made again rather than updated.
void ConfigurableJoint::SetConfiguredInWorldSpace(bool world)
{
    m_ConfiguredInWorldSpace = world;
    Rebuild();
}

// The counterpart of StoreFrameVector for a joint whose slots may be exchanged; the same selector
// goes to the swaps and the setup, so the part not chosen stays in place.
void ConfigurableJoint::StoreConfiguredFrame(Vector3f& field, const Vector3f& value, int selector)
{
    SetDirty();
    field = value;
    if (IsActive() && m_Joint != nullptr)
        UpdateLive(
            [&](tumble::JointDesc& desc)
            {
                // The recomputed frames land in slot 0 for the own body; world-space mode keeps it in 1.
                SwapSlots(desc, selector);
                SetupLocalFrames(desc, selector);
                SwapSlots(desc, selector);
            });
}

// Pushes one target value into the live joint. The setters keep the value in its field too, from
// which FillDescription writes it again at the next Create.
template <class Push>
void ConfigurableJoint::SetTarget(Push push)
{
    if (m_Joint != nullptr)
        UpdateLive(push);
}

void ConfigurableJoint::SetTargetPosition(const Vector3f& position)
{
    m_TargetPosition = position;
    SetTarget([&](tumble::JointDesc& desc) { desc.drivePosition = ToKit(position); });
}

// The kit has a direct call for the orientation, so this skips the description and its finite
// check. The rotation is passed as given, without the change of frame that the character joint
// makes.
void ConfigurableJoint::SetTargetRotation(const Quaternionf& rotation)
{
    m_TargetRotation = rotation;
    if (m_Joint != nullptr)
        m_Joint->SetDriveOrientation(ToKit(rotation));
}

void ConfigurableJoint::SetTargetVelocity(const Vector3f& velocity)
{
    m_TargetVelocity = velocity;
    SetTarget([&](tumble::JointDesc& desc) { desc.driveLinearVelocity = ToKit(velocity); });
}

void ConfigurableJoint::SetTargetAngularVelocity(const Vector3f& velocity)
{
    m_TargetAngularVelocity = velocity;
    SetTarget([&](tumble::JointDesc& desc) { desc.driveAngularVelocity = ToKit(velocity); });
}
} // namespace Zelvo
