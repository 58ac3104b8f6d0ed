// Internal calls of ZelvoEngine.Joint and its kinds and of ZelvoEngine.PhysicMaterial. The joint records
// cross as blocks of the same layout on both sides; the motor's free-spin flag is 16 bits in managed code
// and a sign-extended 32-bit word in the engine.

#include <cstdint>

#include "Runtime/Dynamics/Joints.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Export/Generated/KitPropertyBindings.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"

namespace
{
using Zelvo::CharacterJoint;
using Zelvo::ConfigurableJoint;
using Zelvo::HingeJoint;
using Zelvo::Joint;
using Zelvo::SpringJoint;

// Connects the managed joint classes and physics materials to their engine objects. Most accessors
// come from macros that share one path: resolve the wrapper, fall back to a default value or do
// nothing if that gives null, pass a new value through the kit's check, then call the engine
// setter. Hand-written functions cover what does not fit that path: the connected body, the motor
// record, the hinge's read-only values and the creation of a material. The table at the end lists
// the resulting functions under their managed names, so an accessor and its entry have to be added
// or removed together.
struct ManagedJointMotor
{
    float targetVelocity;
    float force;
    int16_t freeSpin;
};
// Two floats and a 16-bit flag take 10 bytes, which 4-byte alignment rounds up to 12. The check
// catches a change of size, but not every change of layout: swapping the two floats, or adding
// another 16-bit field in the padding, would still give 12.
static_assert(sizeof(ManagedJointMotor) == 12);

// Joint ------------------------------------------------------------------------------------------------

MonoObject* Joint_get_connectedBody(MonoObject* self)
{
    // The null test is still needed after the throwing lookup, because the lookup can hand back
    // null here; the script then gets null as the connected body.
    Joint* joint = WrapperToNativeOrThrow<Joint>(self);
    return joint != nullptr ? GetMonoWrapper(joint->GetConnectedBody()) : nullptr;
}

// The body is handed over as an instance ID, and a null body as ID 0, which is how a script
// detaches the joint from another body. The joint is resolved first, so the body's wrapper is not
// read when there is no joint.
void Joint_set_connectedBody(MonoObject* self, MonoObject* body)
{
    if (Joint* joint = WrapperToNativeOrThrow<Joint>(self))
        joint->SetConnectedBody(body != nullptr ? GetWrapperInstanceID(body) : 0);
}

// KIT_PROPERTY pastes the class name into the function names and into the label given to the
// check, here "Joint.axis". It therefore needs the bare name Joint, which the using declarations
// above supply; Zelvo::Joint would not paste into a usable function name. A value the check turns
// down never reaches the setter, so the joint keeps its old one. The break limits below need their
// own macro because they go through CHECK_KIT_LIMIT, which admits +Infinity, in place of
// CHECK_KIT_VALUE.
KIT_PROPERTY(Joint, Vector3f, axis, GetAxis, SetAxis)
KIT_PROPERTY(Joint, Vector3f, anchor, GetAnchor, SetAnchor)
// A break limit may be +Infinity: unbreakable.
#define BREAK_LIMIT(Name, Getter, Setter)                                                                    \
    float Joint_get_##Name(MonoObject* self)                                                                 \
    {                                                                                                        \
        Joint* joint = WrapperToNativeOrThrow<Joint>(self);                                                  \
        return joint != nullptr ? joint->Getter() : 0.0f;                                                    \
    }                                                                                                        \
    void Joint_set_##Name(MonoObject* self, float value)                                                     \
    {                                                                                                        \
        Joint* joint = WrapperToNativeOrThrow<Joint>(self);                                                  \
        if (joint != nullptr && CHECK_KIT_LIMIT(value, "Joint." #Name, joint->GetInstanceID()))              \
            joint->Setter(value);                                                                            \
    }

BREAK_LIMIT(breakForce, GetBreakForce, SetBreakForce)
BREAK_LIMIT(breakTorque, GetBreakTorque, SetBreakTorque)
#undef BREAK_LIMIT

// HingeJoint -------------------------------------------------------------------------------------------

ManagedJointMotor HingeJoint_get_motor(MonoObject* self)
{
    HingeJoint* hinge = WrapperToNativeOrThrow<HingeJoint>(self);
    // The empty braces zero the whole record, so a missing hinge reads as velocity 0, force 0 and
    // free spin off.
    if (hinge == nullptr)
        return ManagedJointMotor{};
    const JointMotor& motor = hinge->GetMotor();
    // The flag is cut to its low 16 bits. Whatever the setter below stored comes back unchanged,
    // since it began as 16 bits: -1 is stored as 0xFFFFFFFF and returns as 0xFFFF, again -1. The
    // cast has to be written out, because brace initialization refuses an implicit narrowing.
    return ManagedJointMotor{motor.targetVelocity, motor.force, (int16_t)motor.freeSpin};
}

// Takes the whole motor record at once, so a script that wants to change one field has to read the
// record, alter it and set it again.
void HingeJoint_set_motor(MonoObject* self, ManagedJointMotor value)
{
    HingeJoint* hinge = WrapperToNativeOrThrow<HingeJoint>(self);
    // Widening through int keeps the sign: a managed 0xFFFF becomes 0xFFFFFFFF, and 1 stays 1. The
    // record is built before the hinge is tested, which is harmless because it uses only the
    // argument.
    const JointMotor motor{value.targetVelocity, value.force, (int)value.freeSpin};
    // The check sees the engine's form of the motor, the same record that is then stored. The null
    // test has to come first, because the check's last argument reads the hinge's instance ID.
    if (hinge != nullptr && CHECK_KIT_VALUE(motor, "HingeJoint.motor", hinge->GetInstanceID()))
        hinge->SetMotor(motor);
}

// Limits and spring cross as whole records, like the motor. HingeJoint's spring is a JointSpring
// record, while SpringJoint's property of the same name further down is a single float, so the two
// are not interchangeable. The three switches are separate properties: setting the motor, limits
// or spring here does not also set its use flag.
KIT_PROPERTY(HingeJoint, JointLimits, limits, GetLimits, SetLimits)
KIT_PROPERTY(HingeJoint, JointSpring, spring, GetSpring, SetSpring)
COMPONENT_BOOL_PROPERTY(HingeJoint, useMotor, GetUseMotor, SetUseMotor)
COMPONENT_BOOL_PROPERTY(HingeJoint, useLimits, GetUseLimits, SetUseLimits)
COMPONENT_BOOL_PROPERTY(HingeJoint, useSpring, GetUseSpring, SetUseSpring)

float HingeJoint_get_angle(MonoObject* self)
{
    // The angle is read from the engine and has no setter, so the table lists this getter alone
    // with ZELVO_ICALL and not as a property pair. A missing hinge reads as 0, which a script
    // cannot tell from a hinge at angle 0.
    HingeJoint* hinge = WrapperToNativeOrThrow<HingeJoint>(self);
    return hinge != nullptr ? hinge->GetAngle() : 0.0f;
}

float HingeJoint_get_velocity(MonoObject* self)
{
    // Read-only like the angle, and also registered as a lone getter.
    HingeJoint* hinge = WrapperToNativeOrThrow<HingeJoint>(self);
    return hinge != nullptr ? hinge->GetVelocity() : 0.0f;
}

// SpringJoint and CharacterJoint ------------------------------------------------------------------------

KIT_PROPERTY(SpringJoint, float, spring, GetSpring, SetSpring)
KIT_PROPERTY(SpringJoint, float, damper, GetDamper, SetDamper)
KIT_PROPERTY(SpringJoint, float, minDistance, GetMinDistance, SetMinDistance)
KIT_PROPERTY(SpringJoint, float, maxDistance, GetMaxDistance, SetMaxDistance)

KIT_PROPERTY(CharacterJoint, Vector3f, swingAxis, GetSwingAxis, SetSwingAxis)
KIT_PROPERTY(CharacterJoint, SoftJointLimit, lowTwistLimit, GetLowTwistLimit, SetLowTwistLimit)
KIT_PROPERTY(CharacterJoint, SoftJointLimit, highTwistLimit, GetHighTwistLimit, SetHighTwistLimit)
KIT_PROPERTY(CharacterJoint, SoftJointLimit, swing1Limit, GetSwing1Limit, SetSwing1Limit)
KIT_PROPERTY(CharacterJoint, SoftJointLimit, swing2Limit, GetSwing2Limit, SetSwing2Limit)
KIT_PROPERTY(CharacterJoint, Quaternionf, targetRotation, GetTargetRotation, SetTargetRotation)
KIT_PROPERTY(CharacterJoint, Vector3f, targetAngularVelocity, GetTargetAngularVelocity,
             SetTargetAngularVelocity)
KIT_PROPERTY(CharacterJoint, JointDrive, rotationDrive, GetRotationDrive, SetRotationDrive)

// ConfigurableJoint --------------------------------------------------------------------------------------

// Settings of the description: the field read back, the setter stores and re-applies the description.
#define CONFIGURABLE_SETTING(Type, Name, Field)                                                              \
    Type ConfigurableJoint_get_##Name(MonoObject* self)                                                      \
    {                                                                                                        \
        ConfigurableJoint* joint = WrapperToNativeOrThrow<ConfigurableJoint>(self);                          \
        return joint != nullptr ? joint->Field : Type();                                                     \
    }                                                                                                        \
    void ConfigurableJoint_set_##Name(MonoObject* self, Type value)                                          \
    {                                                                                                        \
        ConfigurableJoint* joint = WrapperToNativeOrThrow<ConfigurableJoint>(self);                          \
        if (joint != nullptr && CHECK_KIT_VALUE(value, "ConfigurableJoint." #Name, joint->GetInstanceID()))  \
            joint->SetSetting(joint->Field, value);                                                          \
    }

CONFIGURABLE_SETTING(int, xMotion, m_XMotion)
CONFIGURABLE_SETTING(int, yMotion, m_YMotion)
CONFIGURABLE_SETTING(int, zMotion, m_ZMotion)
CONFIGURABLE_SETTING(int, angularXMotion, m_AngularXMotion)
CONFIGURABLE_SETTING(int, angularYMotion, m_AngularYMotion)
CONFIGURABLE_SETTING(int, angularZMotion, m_AngularZMotion)
CONFIGURABLE_SETTING(SoftJointLimit, linearLimit, m_LinearLimit)
CONFIGURABLE_SETTING(SoftJointLimit, lowAngularXLimit, m_LowAngularXLimit)
CONFIGURABLE_SETTING(SoftJointLimit, highAngularXLimit, m_HighAngularXLimit)
CONFIGURABLE_SETTING(SoftJointLimit, angularYLimit, m_AngularYLimit)
CONFIGURABLE_SETTING(SoftJointLimit, angularZLimit, m_AngularZLimit)
CONFIGURABLE_SETTING(JointDrive, xDrive, m_XDrive)
CONFIGURABLE_SETTING(JointDrive, yDrive, m_YDrive)
CONFIGURABLE_SETTING(JointDrive, zDrive, m_ZDrive)
CONFIGURABLE_SETTING(JointDrive, angularXDrive, m_AngularXDrive)
CONFIGURABLE_SETTING(JointDrive, angularYZDrive, m_AngularYZDrive)
CONFIGURABLE_SETTING(JointDrive, slerpDrive, m_SlerpDrive)
CONFIGURABLE_SETTING(int, rotationDriveMode, m_RotationDriveMode)
CONFIGURABLE_SETTING(int, projectionMode, m_ProjectionMode)
CONFIGURABLE_SETTING(float, projectionDistance, m_ProjectionDistance)
CONFIGURABLE_SETTING(float, projectionAngle, m_ProjectionAngle)
#undef CONFIGURABLE_SETTING

// Targets: the field read back, the setter pushes the one value.
#define CONFIGURABLE_TARGET(Type, Name, Field, Setter)                                                       \
    Type ConfigurableJoint_get_##Name(MonoObject* self)                                                      \
    {                                                                                                        \
        ConfigurableJoint* joint = WrapperToNativeOrThrow<ConfigurableJoint>(self);                          \
        return joint != nullptr ? joint->Field : Type();                                                     \
    }                                                                                                        \
    void ConfigurableJoint_set_##Name(MonoObject* self, Type value)                                          \
    {                                                                                                        \
        ConfigurableJoint* joint = WrapperToNativeOrThrow<ConfigurableJoint>(self);                          \
        if (joint != nullptr && CHECK_KIT_VALUE(value, "ConfigurableJoint." #Name, joint->GetInstanceID()))  \
            joint->Setter(value);                                                                            \
    }

CONFIGURABLE_TARGET(Vector3f, targetPosition, m_TargetPosition, SetTargetPosition)
CONFIGURABLE_TARGET(Quaternionf, targetRotation, m_TargetRotation, SetTargetRotation)
CONFIGURABLE_TARGET(Vector3f, targetVelocity, m_TargetVelocity, SetTargetVelocity)
CONFIGURABLE_TARGET(Vector3f, targetAngularVelocity, m_TargetAngularVelocity, SetTargetAngularVelocity)
#undef CONFIGURABLE_TARGET

KIT_PROPERTY(ConfigurableJoint, Vector3f, secondaryAxis, GetSecondaryAxis, SetSecondaryAxis)
COMPONENT_BOOL_PROPERTY(ConfigurableJoint, configuredInWorldSpace, GetConfiguredInWorldSpace,
                        SetConfiguredInWorldSpace)

// PhysicMaterial ---------------------------------------------------------------------------------------

KIT_PROPERTY(PhysicMaterial, float, dynamicFriction, GetDynamicFriction, SetDynamicFriction)
KIT_PROPERTY(PhysicMaterial, float, staticFriction, GetStaticFriction, SetStaticFriction)
KIT_PROPERTY(PhysicMaterial, float, bouncyness, GetBouncyness, SetBouncyness)
KIT_PROPERTY(PhysicMaterial, Vector3f, frictionDirection2, GetFrictionDirection2, SetFrictionDirection2)
KIT_PROPERTY(PhysicMaterial, float, dynamicFriction2, GetDynamicFriction2, SetDynamicFriction2)
KIT_PROPERTY(PhysicMaterial, float, staticFriction2, GetStaticFriction2, SetStaticFriction2)
KIT_PROPERTY(PhysicMaterial, int, frictionCombine, GetFrictionCombine, SetFrictionCombine)
KIT_PROPERTY(PhysicMaterial, int, bounceCombine, GetBounceCombine, SetBounceCombine)

void PhysicMaterial_CreateDynamicsMaterial(MonoObject* wrapper, MonoString* name)
{
    // Produce is asked for the class by its ID and returns the base type, hence the cast. If it
    // yields null, the function leaves early and the wrapper stays unbound.
    PhysicMaterial* material = static_cast<PhysicMaterial*>(Object::Produce(ClassID(PhysicMaterial)));
    if (material == nullptr)
        return;
    // Reset runs before the name is set and before the wrapper is bound, so that it cannot undo
    // either and no script reaches the material through this wrapper before it is set up.
    material->Reset();
    // A null name is allowed and becomes an empty one; the test keeps null away from the string
    // conversion.
    material->SetName(name != nullptr ? MonoStringToStdString(name) : std::string());
    // Joins the managed object the script is constructing to the new engine object. Only after
    // this can the PhysicMaterial accessors above find the material through that wrapper.
    BindMonoWrapper(wrapper, material);
}

#undef JOINT_PROPERTY
#undef JOINT_BOOL_PROPERTY

// PROPERTY_ENTRIES takes the class and property name and covers both the getter and the setter, so
// both functions must exist under the pasted names, for example Joint_get_axis and Joint_set_axis.
// For ConfigurableJoint the entries look alike, but the work behind them differs: changing a
// motion, limit, drive or projection setting re-applies the joint's whole description, while
// changing a target pushes just that value. A property that scripts change every frame is
// therefore cheaper as a target than as a setting.
const InternalCallEntry kJointBindings[] = {
    PROPERTY_ENTRIES(Joint, connectedBody),
    PROPERTY_ENTRIES(Joint, axis),
    PROPERTY_ENTRIES(Joint, anchor),
    PROPERTY_ENTRIES(Joint, breakForce),
    PROPERTY_ENTRIES(Joint, breakTorque),
    PROPERTY_ENTRIES(HingeJoint, motor),
    PROPERTY_ENTRIES(HingeJoint, limits),
    PROPERTY_ENTRIES(HingeJoint, spring),
    PROPERTY_ENTRIES(HingeJoint, useMotor),
    PROPERTY_ENTRIES(HingeJoint, useLimits),
    PROPERTY_ENTRIES(HingeJoint, useSpring),
    ZELVO_ICALL("HingeJoint::get_angle", HingeJoint_get_angle),
    ZELVO_ICALL("HingeJoint::get_velocity", HingeJoint_get_velocity),
    PROPERTY_ENTRIES(SpringJoint, spring),
    PROPERTY_ENTRIES(SpringJoint, damper),
    PROPERTY_ENTRIES(SpringJoint, minDistance),
    PROPERTY_ENTRIES(SpringJoint, maxDistance),
    PROPERTY_ENTRIES(CharacterJoint, swingAxis),
    PROPERTY_ENTRIES(CharacterJoint, lowTwistLimit),
    PROPERTY_ENTRIES(CharacterJoint, highTwistLimit),
    PROPERTY_ENTRIES(CharacterJoint, swing1Limit),
    PROPERTY_ENTRIES(CharacterJoint, swing2Limit),
    PROPERTY_ENTRIES(CharacterJoint, targetRotation),
    PROPERTY_ENTRIES(CharacterJoint, targetAngularVelocity),
    PROPERTY_ENTRIES(CharacterJoint, rotationDrive),
    PROPERTY_ENTRIES(ConfigurableJoint, xMotion),
    PROPERTY_ENTRIES(ConfigurableJoint, yMotion),
    PROPERTY_ENTRIES(ConfigurableJoint, zMotion),
    PROPERTY_ENTRIES(ConfigurableJoint, angularXMotion),
    PROPERTY_ENTRIES(ConfigurableJoint, angularYMotion),
    PROPERTY_ENTRIES(ConfigurableJoint, angularZMotion),
    PROPERTY_ENTRIES(ConfigurableJoint, linearLimit),
    PROPERTY_ENTRIES(ConfigurableJoint, lowAngularXLimit),
    PROPERTY_ENTRIES(ConfigurableJoint, highAngularXLimit),
    PROPERTY_ENTRIES(ConfigurableJoint, angularYLimit),
    PROPERTY_ENTRIES(ConfigurableJoint, angularZLimit),
    PROPERTY_ENTRIES(ConfigurableJoint, xDrive),
    PROPERTY_ENTRIES(ConfigurableJoint, yDrive),
    PROPERTY_ENTRIES(ConfigurableJoint, zDrive),
    PROPERTY_ENTRIES(ConfigurableJoint, angularXDrive),
    PROPERTY_ENTRIES(ConfigurableJoint, angularYZDrive),
    PROPERTY_ENTRIES(ConfigurableJoint, slerpDrive),
    PROPERTY_ENTRIES(ConfigurableJoint, rotationDriveMode),
    PROPERTY_ENTRIES(ConfigurableJoint, projectionMode),
    PROPERTY_ENTRIES(ConfigurableJoint, projectionDistance),
    PROPERTY_ENTRIES(ConfigurableJoint, projectionAngle),
    PROPERTY_ENTRIES(ConfigurableJoint, targetPosition),
    PROPERTY_ENTRIES(ConfigurableJoint, targetRotation),
    PROPERTY_ENTRIES(ConfigurableJoint, targetVelocity),
    PROPERTY_ENTRIES(ConfigurableJoint, targetAngularVelocity),
    PROPERTY_ENTRIES(ConfigurableJoint, secondaryAxis),
    PROPERTY_ENTRIES(ConfigurableJoint, configuredInWorldSpace),
    PROPERTY_ENTRIES(PhysicMaterial, dynamicFriction),
    PROPERTY_ENTRIES(PhysicMaterial, staticFriction),
    PROPERTY_ENTRIES(PhysicMaterial, bouncyness),
    PROPERTY_ENTRIES(PhysicMaterial, frictionDirection2),
    PROPERTY_ENTRIES(PhysicMaterial, dynamicFriction2),
    PROPERTY_ENTRIES(PhysicMaterial, staticFriction2),
    PROPERTY_ENTRIES(PhysicMaterial, frictionCombine),
    PROPERTY_ENTRIES(PhysicMaterial, bounceCombine),
    ZELVO_ICALL("PhysicMaterial::INTERNAL_CALL_Internal_CreateDynamicsMaterial",
                PhysicMaterial_CreateDynamicsMaterial),
};
} // namespace

// Registers the table in the physics slot. The table has internal linkage, so this line has to
// stay in the same source file as the array.
ZELVO_INTERNAL_CALL_TABLE(kBindingSlotPhysics, kJointBindings);
