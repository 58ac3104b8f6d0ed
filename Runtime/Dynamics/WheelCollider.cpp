/*
 * Keeps a wheel's settings in the component's own fields and mirrors them into the kit's wheel
 * shape while one exists. A setter stores the value, marks the object dirty, then pushes it to the
 * shape and wakes the actor; Create builds a new shape from the same fields, so settings made
 * before there is a shape take effect then. Transform messages go through the base class, which
 * comes back to ScaleChanged when the size must follow. Torques, steering, spin and ground contact
 * have no field here and are read from the shape itself.
 */
#include "Runtime/Dynamics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Floor for the scaled radius, the scaled travel and the mass. It keeps the inverse mass finite: 1
// / 0.00001 is 100000.
const float kMinSize = 0.00001f;
const float kPi = 3.14159274f;
// The scene's frictionless material: the tire curves give all of the wheel's grip.
const uint16_t kWheelMaterial = 2;

int HandleWheelTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    // Physics writing its results to transforms raises this message too. Passing it on would move
    // the shape again and wake the actor because of its own motion.
    if (!IsWritingPhysicsPoses())
        static_cast<WheelCollider*>(receiver)->HandleWheelTransformChanged(data.GetData<int>());
    return 1;
}

tumble::TireFunctionDesc ToKit(const WheelFrictionCurve& curve)
{
    tumble::TireFunctionDesc desc;
    desc.extremumSlip = curve.extremumSlip;
    desc.extremumValue = curve.extremumValue;
    desc.asymptoteSlip = curve.asymptoteSlip;
    desc.asymptoteValue = curve.asymptoteValue;
    desc.stiffnessFactor = curve.stiffnessFactor;
    return desc;
}

// The names in fields are matched by position, so both arrays in Transfer must keep the order
// extremum slip, extremum value, asymptote slip, asymptote value, stiffness.
void ReplaceValuesThatAreNoFiniteNumber(NonFiniteFileValues& values, WheelFrictionCurve& curve,
                                        const char* const (&fields)[5])
{
    // The same curve that Reset gives, not the default member values of WheelFrictionCurve, which
    // are far smaller with a larger stiffness.
    const WheelFrictionCurve fallback{1.0f, 20000.0f, 2.0f, 10000.0f, 1.0f};
    values.Replace(curve.extremumSlip, fallback.extremumSlip, fields[0]);
    values.Replace(curve.extremumValue, fallback.extremumValue, fields[1]);
    values.Replace(curve.asymptoteSlip, fallback.asymptoteSlip, fields[2]);
    values.Replace(curve.asymptoteValue, fallback.asymptoteValue, fields[3]);
    values.Replace(curve.stiffnessFactor, fallback.stiffnessFactor, fields[4]);
}

tumble::SpringDesc ToKit(const JointSpring& spring)
{
    return tumble::SpringDesc{spring.spring, spring.damper, spring.targetPosition};
}
} // namespace

IMPLEMENT_OBJECT_CLASS_WITH_INIT(WheelCollider);
IMPLEMENT_OBJECT_SERIALIZE(WheelCollider);

void WheelCollider::InitializeClass()
{
    // The parameter type has to agree with the GetData<int>() in the handler, which reads the
    // change mask.
    RegisterMessageHandler(ClassID(WheelCollider), kTransformChanged, &HandleWheelTransformChangedMessage,
                           kMessageParamInt);
}

template <class TransferFunction>
void WheelCollider::Transfer(TransferFunction& transfer)
{
    // The collider's material and trigger fields are not part of this class's data.
    Zelvo::Component::Transfer(transfer);
    transfer.Transfer(m_Center, "m_Center");
    transfer.Transfer(m_Radius, "m_Radius", 0x800);
    transfer.Transfer(m_SuspensionDistance, "m_SuspensionDistance", 0x800);
    transfer.Transfer(m_SuspensionSpring, "m_SuspensionSpring", 0x800);
    transfer.Transfer(m_Mass, "m_Mass", 0x800);
    transfer.Transfer(m_ForwardFriction, "m_ForwardFriction");
    transfer.Transfer(m_SidewaysFriction, "m_SidewaysFriction");
    // Only reading repairs values. The fields are filled directly and not through the setters, so
    // SetMass's lower limit is not applied to a loaded mass; Create applies it again.
    if constexpr (TransferFunction::IsReading())
    {
        // The defaults are what Reset gives a wheel without bounds.
        m_FileValues.Replace(m_Center, Vector3f::zero, "m_Center");
        m_FileValues.Replace(m_Radius, 1.0f, "m_Radius");
        m_FileValues.Replace(m_SuspensionDistance, 0.1f, "m_SuspensionDistance");
        m_FileValues.Replace(m_SuspensionSpring.spring, 1.0f, "m_SuspensionSpring.spring");
        m_FileValues.Replace(m_SuspensionSpring.damper, 0.0f, "m_SuspensionSpring.damper");
        m_FileValues.Replace(m_SuspensionSpring.targetPosition, 0.0f, "m_SuspensionSpring.targetPosition");
        m_FileValues.Replace(m_Mass, 1.0f, "m_Mass");
        static const char* const kForward[] = {
            "m_ForwardFriction.extremumSlip", "m_ForwardFriction.extremumValue",
            "m_ForwardFriction.asymptoteSlip", "m_ForwardFriction.asymptoteValue",
            "m_ForwardFriction.stiffnessFactor"};
        static const char* const kSideways[] = {
            "m_SidewaysFriction.extremumSlip", "m_SidewaysFriction.extremumValue",
            "m_SidewaysFriction.asymptoteSlip", "m_SidewaysFriction.asymptoteValue",
            "m_SidewaysFriction.stiffnessFactor"};
        ReplaceValuesThatAreNoFiniteNumber(m_FileValues, m_ForwardFriction, kForward);
        ReplaceValuesThatAreNoFiniteNumber(m_FileValues, m_SidewaysFriction, kSideways);
    }
}

void WheelCollider::Reset()
{
    Super::Reset();
    AABB bounds;
    Zelvo::GameObject* gameObject = GetGameObjectPtr();
    float travel = 0.1f;
    // The null test must come first, because the bounds call dereferences the game object.
    if (gameObject != nullptr && CalculateLocalAABB(*gameObject, bounds))
    {
        SetCenter(bounds.m_Center);
        SetRadius(bounds.m_Extent.y);
        travel = bounds.m_Extent.y * 0.1f;
    }
    else
    {
        SetCenter(Vector3f::zero);
        SetRadius(1.0f);
    }
    SetSuspensionDistance(travel);
    m_SuspensionSpring = JointSpring{1.0f, 0.0f, 0.0f};
    SetMass(1.0f);
    const WheelFrictionCurve curve{1.0f, 20000.0f, 2.0f, 10000.0f, 1.0f};
    SetForwardFriction(curve);
    SetSidewaysFriction(curve);
}

// The absolute value lets a mirrored or negative scale work: radius 0.5 at Y scale -2 gives 1. A
// zero scale gives kMinSize instead of an empty wheel.
float WheelCollider::GetScaledRadius()
{
    return std::max(std::fabs(m_Radius * GetLossyScale().y), kMinSize);
}

float WheelCollider::GetScaledSuspensionDistance()
{
    return std::max(std::fabs(m_SuspensionDistance * GetLossyScale().y), kMinSize);
}

// Builds the shape from the stored fields, discarding an existing one first so that the collider
// never holds two.
void WheelCollider::Create()
{
    if (m_Shape != nullptr)
        Cleanup();
    tumble::WheelShapeDesc wheel;
    wheel.radius = GetScaledRadius();
    wheel.suspensionTravel = GetScaledSuspensionDistance();
    wheel.suspension = ToKit(m_SuspensionSpring);
    // Limited here as well as in SetMass, since a mass read from a file may be zero or negative. A
    // mass of 20 gives 0.05.
    wheel.inverseWheelMass = 1.0f / std::max(m_Mass, kMinSize);
    wheel.wheelFlags = tumble::kWheelInputLateralSlipVelocity | tumble::kWheelInputLongitudinalSlipVelocity;
    wheel.longitudalTireForceFunction = ToKit(m_ForwardFriction);
    wheel.lateralTireForceFunction = ToKit(m_SidewaysFriction);
    tumble::ShapeDesc desc;
    desc.type = tumble::kShapeWheel;
    // Only the address is stored, so the local wheel descriptor has to stay alive until
    // FinalizeCreate returns.
    desc.wheel = &wheel;
    m_IsTrigger = false;
    FinalizeCreate(desc);
    // FinalizeCreate can leave the collider without a shape. The material is set after it so that
    // this choice is the last one made.
    if (m_Shape != nullptr)
        m_Shape->SetMaterial(kWheelMaterial);
}

// Uses the same centre as TransformChanged, so a shape is created and later moved with one and the
// same offset.
bool WheelCollider::GetRelativeShapePose(Transform& self, Transform& body, tumble::Pose& out)
{
    return GetRelativeShapePoseWithCenter(self, body, m_Center, out);
}

void WheelCollider::TransformChanged()
{
    TransformChangedWithCenter(m_Center);
}

void WheelCollider::Wake()
{
    if (m_Shape != nullptr)
        m_Shape->GetActor().WakeUp();
}

// Without a shape there is nothing to move; Create reads the current transform and scale when it
// runs.
void WheelCollider::HandleWheelTransformChanged(int mask)
{
    if (m_Shape == nullptr)
        return;
    // The base follows the body (or places a static actor) and resizes on a scale change.
    HandleTransformChanged(mask);
    // Needed even though ScaleChanged wakes the actor, because a plain move does not change the
    // size.
    Wake();
}

// Both sizes are computed afresh from the unscaled fields, so repeated scale changes do not build
// up.
void WheelCollider::ScaleChanged()
{
    tumble::WheelShape* wheel = GetWheel();
    if (wheel == nullptr)
        return;
    wheel->SetRadius(GetScaledRadius());
    wheel->SetSuspensionTravel(GetScaledSuspensionDistance());
    Wake();
}

void WheelCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    SetDirty();
    // A new centre takes the path of a transform change, but is called directly and so skips the
    // message handler's test for physics writing poses.
    if (m_Shape != nullptr)
        HandleWheelTransformChanged(3);
}

void WheelCollider::SetRadius(float radius)
{
    if (!CHECK_FINITE_SETTING(radius, "WheelCollider.radius", GetInstanceID()))
        return;
    // Must be stored before the shape is updated, because GetScaledRadius reads this field. A
    // rejected value has returned above, leaving the field, the dirty state and the shape as they
    // were.
    m_Radius = radius;
    SetDirty();
    if (tumble::WheelShape* wheel = GetWheel())
    {
        wheel->SetRadius(GetScaledRadius());
        Wake();
    }
}

void WheelCollider::SetSuspensionDistance(float distance)
{
    if (!CHECK_FINITE_SETTING(distance, "WheelCollider.suspensionDistance", GetInstanceID()))
        return;
    // Stored as given, as a file's value is: the kit takes its absolute value.
    m_SuspensionDistance = distance;
    SetDirty();
    if (tumble::WheelShape* wheel = GetWheel())
    {
        wheel->SetSuspensionTravel(GetScaledSuspensionDistance());
        Wake();
    }
}

void WheelCollider::SetSuspensionSpring(const JointSpring& spring)
{
    m_SuspensionSpring = spring;
    SetDirty();
    if (tumble::WheelShape* wheel = GetWheel())
    {
        wheel->SetSuspension(ToKit(spring));
        Wake();
    }
}

void WheelCollider::SetMass(float mass)
{
    if (!CHECK_FINITE_SETTING(mass, "WheelCollider.mass", GetInstanceID()))
        return;
    // The limited value is what GetMass returns: 0 or -5 becomes 0.00001. The division below
    // therefore needs no limit of its own.
    m_Mass = std::max(mass, kMinSize);
    SetDirty();
    if (tumble::WheelShape* wheel = GetWheel())
    {
        wheel->SetInverseWheelMass(1.0f / m_Mass);
        Wake();
    }
}

// Forward is the kit's longitudinal direction and sideways its lateral one; Create pairs them the
// same way, and the two places must agree.
void WheelCollider::SetForwardFriction(const WheelFrictionCurve& curve)
{
    m_ForwardFriction = curve;
    SetDirty();
    if (tumble::WheelShape* wheel = GetWheel())
    {
        wheel->SetLongitudalTireForceFunction(ToKit(curve));
        Wake();
    }
}

void WheelCollider::SetSidewaysFriction(const WheelFrictionCurve& curve)
{
    m_SidewaysFriction = curve;
    SetDirty();
    if (tumble::WheelShape* wheel = GetWheel())
    {
        wheel->SetLateralTireForceFunction(ToKit(curve));
        Wake();
    }
}

float WheelCollider::GetMotorTorque() const
{
    const tumble::WheelShape* wheel = GetWheel();
    return wheel != nullptr ? wheel->GetMotorTorque() : 0.0f;
}

// The torque is not serialized, so the object is not marked dirty. Without a shape the value is
// dropped, and GetMotorTorque goes on returning 0.
void WheelCollider::SetMotorTorque(float torque)
{
    if (!CHECK_FINITE_SETTING(torque, "WheelCollider.motorTorque", GetInstanceID()))
        return;
    if (tumble::WheelShape* wheel = GetWheel())
    {
        wheel->SetMotorTorque(torque);
        Wake();
    }
}

float WheelCollider::GetBrakeTorque() const
{
    const tumble::WheelShape* wheel = GetWheel();
    return wheel != nullptr ? wheel->GetBrakeTorque() : 0.0f;
}

void WheelCollider::SetBrakeTorque(float torque)
{
    if (!CHECK_FINITE_SETTING(torque, "WheelCollider.brakeTorque", GetInstanceID()))
        return;
    if (tumble::WheelShape* wheel = GetWheel())
    {
        wheel->SetBrakeTorque(torque);
        Wake();
    }
}

// The kit's angle is in radians: pi / 2 * 0.5 / pi * 360 gives 90 degrees.
float WheelCollider::GetSteerAngle() const
{
    const tumble::WheelShape* wheel = GetWheel();
    return wheel != nullptr ? wheel->GetSteerAngle() * 0.5f / kPi * 360.0f : 0.0f;
}

void WheelCollider::SetSteerAngle(float degrees)
{
    if (!CHECK_FINITE_SETTING(degrees, "WheelCollider.steerAngle", GetInstanceID()))
        return;
    if (tumble::WheelShape* wheel = GetWheel())
    {
        // Degrees to radians, the inverse of GetSteerAngle: 90 gives (0.25 + 0.25) * pi, about
        // 1.571. The angle is not wrapped, so 720 becomes 4 pi.
        wheel->SetSteerAngle((degrees / 360.0f + degrees / 360.0f) * kPi);
        Wake();
    }
}

float WheelCollider::GetRpm() const
{
    const tumble::WheelShape* wheel = GetWheel();
    // Radians per second to turns per minute: an axle speed of 6.2831855 is one turn a second, so
    // 60.
    return wheel != nullptr ? wheel->GetAxleSpeed() / 6.2831855f * 60.0f : 0.0f;
}

bool WheelCollider::IsGrounded() const
{
    const tumble::WheelShape* wheel = GetWheel();
    tumble::WheelContactData contact;
    // The shape returned by the kit is the answer; the contact data is only filled because the
    // call requires it.
    return wheel != nullptr && wheel->GetContact(contact) != nullptr;
}

// Writes hit only when it returns true. Otherwise the caller's structure keeps its old contents,
// so the result must be tested first.
bool WheelCollider::GetGroundHit(WheelGroundHit& hit) const
{
    const tumble::WheelShape* wheel = GetWheel();
    if (wheel == nullptr)
        return false;
    tumble::WheelContactData contact;
    tumble::Shape* touched = wheel->GetContact(contact);
    if (touched == nullptr)
        return false;
    hit.point = FromKit(contact.contactPoint);
    hit.normal = FromKit(contact.contactNormal);
    hit.forwardDir = FromKit(contact.longitudalDirection);
    hit.sidewaysDir = FromKit(contact.lateralDirection);
    hit.force = contact.contactForce;
    hit.forwardSlip = contact.longitudalSlip;
    hit.sidewaysSlip = contact.lateralSlip;
    // The cast relies on the touched shape's user data having been stored as a Collider pointer.
    // Null user data gives a null collider although the wheel is grounded.
    hit.collider = static_cast<Collider*>(touched->GetUserData());
    return true;
}
