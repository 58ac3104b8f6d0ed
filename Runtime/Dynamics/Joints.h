#pragma once
// Joints tie the Rigidbody of their own game object to a second body, or to the world, through one kit
// joint in the main scene. The base computes the world frame (anchor, axis, normal) from the fields and
// the Transform, turns it into each body's local frame and prepares the kit description (break limits,
// actors); each kind fills its own settings. Angles are degrees here and radians in the kit.

#include <cfloat>

#include "External/Tumble/Tumble.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Dynamics/JointSpring.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/TransferFunctions/SerializedInt.h"

class Rigidbody;
class Transform;

/// Degrees to radians and back, the same single-precision way everywhere.
float JointDegreesToRadians(float degrees);
float JointRadiansToDegrees(float radians);

struct SoftJointLimit
{
    float limit = 0.0f;
    float bouncyness = 0.0f;
    float spring = 0.0f;
    float damper = 0.0f;

    static const char* GetTypeString() { return "SoftJointLimit"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(limit, "limit", 0x800);
        transfer.Transfer(bouncyness, "bouncyness", 0x800);
        transfer.Transfer(spring, "spring", 0x800);
        transfer.Transfer(damper, "damper", 0x800);
    }
    /// An angular limit for the kit: the angle in radians.
    tumble::JointLimitSoftDesc ToKitAngular() const;
};
static_assert(sizeof(SoftJointLimit) == 16);

/// A drive's force limit as the kit takes it: +Infinity, a script's "no limit", is the largest force, as
/// for the break limits.
inline float KitForceLimit(float force)
{
    return force > FLT_MAX ? FLT_MAX : force;
}

struct JointDrive
{
    int mode = 0;
    float positionSpring = 0.0f;
    float positionDamper = 0.0f;
    float maximumForce = 0.0f;

    static const char* GetTypeString() { return "JointDrive"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferInt(transfer, mode, "mode", 0x800);
        transfer.Transfer(positionSpring, "positionSpring", 0x800);
        transfer.Transfer(positionDamper, "positionDamper", 0x800);
        transfer.Transfer(maximumForce, "maximumForce", 0x800);
    }
    tumble::JointDriveDesc ToKit() const
    {
        return tumble::JointDriveDesc{mode, positionSpring, positionDamper, KitForceLimit(maximumForce)};
    }
};
static_assert(sizeof(JointDrive) == 16);

struct JointMotor
{
    float targetVelocity = 0.0f;
    float force = 0.0f;
    int freeSpin = 0;

    static const char* GetTypeString() { return "JointMotor"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(targetVelocity, "targetVelocity", 0x800);
        transfer.Transfer(force, "force");
        TransferInt(transfer, freeSpin, "freeSpin", 0x100);
    }
};
static_assert(sizeof(JointMotor) == 12);

/// Memory order: min, min bounce, min hardness, max, max bounce, max hardness. The hardness words are not
/// stored in files.
struct JointLimits
{
    float min = 0.0f;
    float minBounce = 0.0f;
    float minHardness = 0.0f;
    float max = 0.0f;
    float maxBounce = 0.0f;
    float maxHardness = 0.0f;

    static const char* GetTypeString() { return "JointLimits"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(min, "min", 0x800);
        transfer.Transfer(max, "max", 0x800);
        transfer.Transfer(minBounce, "minBounce", 0x800);
        transfer.Transfer(maxBounce, "maxBounce", 0x800);
    }
};
static_assert(sizeof(JointLimits) == 24);

// The numbers of the joints' records, for the kit's gate (KitValue.h).
template <class F>
void ForEachKitNumber(const SoftJointLimit& value, F&& visit)
{
    visit(value.limit);
    visit(value.bouncyness);
    visit(value.spring);
    visit(value.damper);
}
template <class F>
void ForEachKitNumber(const JointDrive& value, F&& visit)
{
    visit(value.positionSpring);
    visit(value.positionDamper);
    visit(KitForceLimit(value.maximumForce));
}
template <class F>
void ForEachKitNumber(const JointMotor& value, F&& visit)
{
    visit(value.targetVelocity);
    visit(value.force);
}
template <class F>
void ForEachKitNumber(const JointLimits& value, F&& visit)
{
    visit(value.min);
    visit(value.minBounce);
    visit(value.minHardness);
    visit(value.max);
    visit(value.maxBounce);
    visit(value.maxHardness);
}

namespace Zelvo
{
class Joint : public Component
{
    DECLARE_OBJECT_CLASS(Joint, Component)

public:
    /// Its settings go to the physics kit: the bindings make them with KIT_PROPERTY (KitPropertyBindings.h).
    static constexpr bool kKitBound = true;
    explicit Joint(int mode);
    ~Joint() override;

    void AwakeAfterLoad(int mode) override;
    void Reset() override;
    void OnActivate() override { Create(); }
    void OnDeactivate(int) override { Release(); }

    virtual void SetAxis(const Vector3f& axis) = 0;
    virtual void SetAnchor(const Vector3f& anchor) = 0;
    /// The world anchor, unit axis and unit normal of the joint frame.
    virtual void CalculateGlobalFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal);
    /// Makes the kit joint, or updates the live one in place.
    virtual void Create() = 0;

    void Release();
    /// The kit released a broken joint: forget it without releasing.
    void ForgetKitJoint() { m_Joint = nullptr; }
    tumble::Joint* GetKitJoint() const { return m_Joint; }

    const Vector3f& GetAnchor() const { return m_Anchor; }
    const Vector3f& GetAxis() const { return m_Axis; }
    Rigidbody* GetConnectedBody() const;
    int GetConnectedBodyID() const { return m_ConnectedBody.GetInstanceID(); }
    void SetConnectedBody(int instanceID);
    float GetBreakForce() const { return m_BreakForce; }
    void SetBreakForce(float force);
    float GetBreakTorque() const { return m_BreakTorque; }
    void SetBreakTorque(float torque);

protected:
    /// Transfers the connected body and, as asked, the anchor and the axis.
    template <class TransferFunction>
    void TransferBase(TransferFunction& transfer, bool anchor, bool axis);
    template <class TransferFunction>
    void TransferBreakLimits(TransferFunction& transfer);

    /// Selector bit 1: axes and normals; bit 2: anchors.
    void SetupLocalFrames(tumble::JointDesc& desc, int selector);
    /// Break limits, user data and the two actors; a live joint whose actors changed is released. False
    /// (logged) without an own rigid body.
    bool PrepareDescription(tumble::JointDesc& desc, bool swapActors);
    /// Starts a description of the kind: the live joint's values while it simulates, else the defaults.
    tumble::JointDesc StartDescription(tumble::JointType type) const;
    /// Loads the description into the live joint, or makes a new joint from it.
    void Commit(const tumble::JointDesc& desc);
    /// The live description changed by edit, loaded back (nothing without a live joint).
    template <class Edit>
    void UpdateLive(Edit edit);
    /// Stores the axis or the anchor; while active with a live joint, recomputes its frames.
    void StoreFrameVector(Vector3f& field, const Vector3f& value, int selector);
    Transform* GetTransformPtr();

    tumble::Joint* m_Joint = nullptr;
    Vector3f m_Anchor;
    Vector3f m_Axis{1.0f, 0.0f, 0.0f};
    bool m_FramesSetUp = false;
    float m_BreakForce;
    float m_BreakTorque;
    PPtr<Rigidbody> m_ConnectedBody;
};

class HingeJoint : public Joint
{
    DECLARE_OBJECT_CLASS(HingeJoint, Joint)
    DECLARE_OBJECT_SERIALIZE(HingeJoint)

public:
    explicit HingeJoint(int mode) : Super(mode) {}

    void SetAxis(const Vector3f& axis) override { StoreFrameVector(m_Axis, axis, 1); }
    void SetAnchor(const Vector3f& anchor) override { StoreFrameVector(m_Anchor, anchor, 2); }
    void Create() override;

    const JointMotor& GetMotor() const { return m_Motor; }
    void SetMotor(const JointMotor& motor);
    const JointSpring& GetSpring() const { return m_Spring; }
    void SetSpring(const JointSpring& spring);
    const JointLimits& GetLimits() const { return m_Limits; }
    void SetLimits(const JointLimits& limits);
    bool GetUseMotor() const { return m_UseMotor; }
    void SetUseMotor(bool use) { SetFlag(m_UseMotor, use, tumble::kRevoluteMotorEnabled); }
    bool GetUseLimits() const { return m_UseLimits; }
    void SetUseLimits(bool use) { SetFlag(m_UseLimits, use, tumble::kRevoluteLimitEnabled); }
    bool GetUseSpring() const { return m_UseSpring; }
    void SetUseSpring(bool use) { SetFlag(m_UseSpring, use, tumble::kRevoluteSpringEnabled); }
    /// Degrees and degrees a second; 0 without a live joint.
    float GetAngle() const;
    float GetVelocity() const;

    static tumble::JointLimitPairDesc ConvertLimits(const JointLimits& limits);
    static tumble::MotorDesc ConvertMotor(const JointMotor& motor);
    static tumble::SpringDesc ConvertSpring(const JointSpring& spring);

private:
    void SetFlag(bool& field, bool value, uint32_t bit);

    JointLimits m_Limits;
    JointSpring m_Spring;
    JointMotor m_Motor;
    bool m_UseLimits = false;
    bool m_UseMotor = false;
    bool m_UseSpring = false;
};

class FixedJoint : public Joint
{
    DECLARE_OBJECT_CLASS(FixedJoint, Joint)
    DECLARE_OBJECT_SERIALIZE(FixedJoint)

public:
    explicit FixedJoint(int mode) : Super(mode) {}

    void SetAxis(const Vector3f& axis) override { StoreFrameVector(m_Axis, axis, 1); }
    void SetAnchor(const Vector3f& anchor) override { StoreFrameVector(m_Anchor, anchor, 2); }
    void Create() override;
};

class SpringJoint : public Joint
{
    DECLARE_OBJECT_CLASS(SpringJoint, Joint)
    DECLARE_OBJECT_SERIALIZE(SpringJoint)

public:
    explicit SpringJoint(int mode) : Super(mode) {}

    void Reset() override;
    void SetAxis(const Vector3f& axis) override { StoreFrameVector(m_Axis, axis, 1); }
    void SetAnchor(const Vector3f& anchor) override { StoreFrameVector(m_Anchor, anchor, 2); }
    void Create() override;

    float GetSpring() const { return m_Spring; }
    void SetSpring(float spring) { SetValue(m_Spring, spring); }
    float GetDamper() const { return m_Damper; }
    void SetDamper(float damper) { SetValue(m_Damper, damper); }
    float GetMinDistance() const { return m_MinDistance; }
    void SetMinDistance(float distance) { SetValue(m_MinDistance, distance); }
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetMaxDistance(float distance) { SetValue(m_MaxDistance, distance); }

private:
    void SetValue(float& field, float value);
    void WriteSettings(tumble::JointDesc& desc) const;

    float m_MinDistance = 0.0f;
    float m_MaxDistance = 0.5f;
    float m_Spring = 2.0f;
    float m_Damper = 0.2f;
};

class CharacterJoint : public Joint
{
    DECLARE_OBJECT_CLASS(CharacterJoint, Joint)
    DECLARE_OBJECT_SERIALIZE(CharacterJoint)

public:
    explicit CharacterJoint(int mode);

    void Reset() override;
    void CheckConsistency() override;
    void SetAxis(const Vector3f& axis) override;
    void SetAnchor(const Vector3f& anchor) override;
    void CalculateGlobalFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal) override;
    void Create() override;
    virtual void SetSwingAxis(const Vector3f& axis);

    const Vector3f& GetSwingAxis() const { return m_SwingAxis; }
    const SoftJointLimit& GetLowTwistLimit() const { return m_LowTwistLimit; }
    void SetLowTwistLimit(const SoftJointLimit& limit);
    const SoftJointLimit& GetHighTwistLimit() const { return m_HighTwistLimit; }
    void SetHighTwistLimit(const SoftJointLimit& limit);
    const SoftJointLimit& GetSwing1Limit() const { return m_Swing1Limit; }
    void SetSwing1Limit(const SoftJointLimit& limit);
    const SoftJointLimit& GetSwing2Limit() const { return m_Swing2Limit; }
    void SetSwing2Limit(const SoftJointLimit& limit);
    const Quaternionf& GetTargetRotation() const { return m_TargetRotation; }
    void SetTargetRotation(const Quaternionf& rotation);
    const Vector3f& GetTargetAngularVelocity() const { return m_TargetAngularVelocity; }
    void SetTargetAngularVelocity(const Vector3f& velocity);
    const JointDrive& GetRotationDrive() const { return m_RotationDrive; }
    void SetRotationDrive(const JointDrive& drive);

private:
    /// The live description with the three angular motions limited, changed by edit, loaded back.
    template <class Edit>
    void UpdateLimited(Edit edit);
    void WriteTwist(tumble::JointDesc& desc) const;
    void WriteDrives(tumble::JointDesc& desc) const;
    void ApplyTargetRotation();

    bool m_DriveEnabled = false;
    Quaternionf m_TargetRotation;
    Vector3f m_TargetAngularVelocity;
    Quaternionf m_FrameRotation;
    Vector3f m_SwingAxis{0.0f, 1.0f, 0.0f};
    JointDrive m_RotationDrive{0, 50.0f, 5.0f, 20.0f};
    SoftJointLimit m_LowTwistLimit;
    SoftJointLimit m_HighTwistLimit;
    SoftJointLimit m_Swing1Limit;
    SoftJointLimit m_Swing2Limit;
};

class ConfigurableJoint : public Joint
{
    DECLARE_OBJECT_CLASS(ConfigurableJoint, Joint)
    DECLARE_OBJECT_SERIALIZE(ConfigurableJoint)

public:
    explicit ConfigurableJoint(int mode) : Super(mode) {}
    static void InitializeClass() {}
    static void CleanupClass() {}

    void Reset() override;
    void SetAxis(const Vector3f& axis) override { StoreConfiguredFrame(m_Axis, axis, 1); }
    void SetAnchor(const Vector3f& anchor) override { StoreConfiguredFrame(m_Anchor, anchor, 2); }
    void CalculateGlobalFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal) override;
    void Create() override;
    virtual void SetSecondaryAxis(const Vector3f& axis) { StoreConfiguredFrame(m_SecondaryAxis, axis, 1); }

    /// Stores a setting of the description and hands the whole description to a simulating joint.
    template <class T>
    void SetSetting(T& field, const T& value)
    {
        field = value;
        ApplySettings();
    }
    void SetTargetPosition(const Vector3f& position);
    void SetTargetRotation(const Quaternionf& rotation);
    void SetTargetVelocity(const Vector3f& velocity);
    void SetTargetAngularVelocity(const Vector3f& velocity);
    void SetConfiguredInWorldSpace(bool world);

    const Vector3f& GetSecondaryAxis() const { return m_SecondaryAxis; }
    bool GetConfiguredInWorldSpace() const { return m_ConfiguredInWorldSpace; }

    // The settings, reached by the bindings field by field.
    int m_XMotion = 2, m_YMotion = 2, m_ZMotion = 2;
    int m_AngularXMotion = 2, m_AngularYMotion = 2, m_AngularZMotion = 2;
    SoftJointLimit m_LinearLimit;
    SoftJointLimit m_LowAngularXLimit, m_HighAngularXLimit;
    SoftJointLimit m_AngularYLimit, m_AngularZLimit;
    JointDrive m_XDrive, m_YDrive, m_ZDrive;
    JointDrive m_AngularYZDrive, m_AngularXDrive, m_SlerpDrive;
    int m_ProjectionMode = 0;
    float m_ProjectionDistance = 0.1f;
    float m_ProjectionAngle = 5.0f;
    int m_RotationDriveMode = 0;
    Vector3f m_TargetPosition;
    Quaternionf m_TargetRotation;
    Vector3f m_TargetVelocity;
    Vector3f m_TargetAngularVelocity;

private:
    void ApplySettings();
    void FillDescription(tumble::JointDesc& desc) const;
    void FinishCreate(tumble::JointDesc& desc);
    void Rebuild();
    /// In world-space mode the frames of the own body sit in slot 1.
    void SwapSlots(tumble::JointDesc& desc, int selector) const;
    void StoreConfiguredFrame(Vector3f& field, const Vector3f& value, int selector);
    template <class Push>
    void SetTarget(Push push);

    bool m_ConfiguredInWorldSpace = false;
    Vector3f m_SecondaryAxis{0.0f, 1.0f, 0.0f};
};
} // namespace Zelvo
