#pragma once
// Joints of the kit: revolute (Bullet's hinge, or a 6-DoF spring constraint while the spring is on),
// distance (by hand: a spring outside the allowed range, or a hard range) and D6 (the generic 6-DoF
// constraint with per-axis motions, soft limits and drives). Every joint measures the force and torque it
// applied in a step; one above its break limits breaks it.

#include <cfloat>
#include <cstdint>
#include <memory>

class btTypedConstraint;
struct btJointFeedback;

namespace tumble
{
enum JointType
{
    kJointRevolute = 1,
    kJointDistance = 5,
    kJointD6 = 9,
};
enum JointState
{
    kJointUnbound = 0,
    kJointSimulating = 1,
    kJointBroken = 2,
};
enum RevoluteFlag
{
    kRevoluteLimitEnabled = 1,
    kRevoluteMotorEnabled = 2,
    kRevoluteSpringEnabled = 4,
};
enum DistanceFlag
{
    kDistanceMaxEnforced = 1,
    kDistanceMinEnforced = 2,
    kDistanceSpringEnabled = 4,
};
enum D6Motion
{
    kD6Locked = 0,
    kD6Limited = 1,
    kD6Free = 2,
};
enum D6Flag
{
    kD6SlerpDrive = 1,
};
enum DriveType
{
    kDrivePosition = 1,
    kDriveVelocity = 2,
};

struct JointLimitDesc
{
    float value = 0.0f;
    float restitution = 0.0f;
    float hardness = 1.0f;
};
struct JointLimitPairDesc
{
    JointLimitDesc low, high;
};
struct MotorDesc
{
    float velTarget = FLT_MAX;
    float maxForce = 0.0f;
    int freeSpin = 0;
};
struct SpringDesc
{
    float spring = 0.0f;
    float damper = 0.0f;
    float targetValue = 0.0f; // a joint's target; a wheel's rest compression, as a fraction of the travel
};
struct JointLimitSoftDesc
{
    float value = 0.0f;
    float restitution = 0.0f;
    float spring = 0.0f;
    float damping = 0.0f;
};
struct JointLimitSoftPairDesc
{
    JointLimitSoftDesc low, high;
};
struct JointDriveDesc
{
    int driveType = 0;
    float spring = 0.0f;
    float damping = 0.0f;
    float forceLimit = FLT_MAX;
};

/// One description for every kind; each kind reads the fields of its own section.
struct JointDesc
{
    JointType type = kJointRevolute;
    Actor* actors[2] = {nullptr, nullptr}; // null: the world
    Vec3 localAnchor[2];
    Vec3 localAxis[2] = {{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}};
    Vec3 localNormal[2] = {{1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
    float maxForce = FLT_MAX;
    float maxTorque = FLT_MAX;
    void* userData = nullptr;
    uint32_t jointFlags = 2;

    // Revolute.
    JointLimitPairDesc limit;
    MotorDesc motor;
    SpringDesc spring; // also the distance joint's spring
    uint32_t revoluteFlags = 0;

    // Distance.
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    uint32_t distanceFlags = 0;

    // D6: motions of the linear axes and of swing 1, swing 2 and twist.
    int xMotion = kD6Free, yMotion = kD6Free, zMotion = kD6Free;
    int swing1Motion = kD6Free, swing2Motion = kD6Free, twistMotion = kD6Free;
    JointLimitSoftDesc linearLimit, swing1Limit, swing2Limit;
    JointLimitSoftPairDesc twistLimit;
    JointDriveDesc xDrive, yDrive, zDrive, swingDrive, twistDrive, slerpDrive;
    Vec3 drivePosition;
    Quat driveOrientation;
    Vec3 driveLinearVelocity, driveAngularVelocity;
    uint32_t d6Flags = 0;
    int projectionMode = 0; // kept for the caller; the solver holds the joints itself
    float projectionDistance = 1.0f;
    float projectionAngle = 0.0872f;
};

class Joint
{
public:
    JointType GetType() const { return m_Desc.type; }
    int GetState() const { return m_State; }
    void* GetUserData() const { return m_Desc.userData; }
    Scene& GetScene() const { return *m_Scene; }
    void SaveToDesc(JointDesc& desc) const { desc = m_Desc; }
    /// Takes every field over; false (with a reported error, nothing changed) when refused.
    bool LoadFromDesc(const JointDesc& desc);
    void SetBreakable(float maxForce, float maxTorque);

    // Revolute.
    void SetLimits(const JointLimitPairDesc& limits);
    void SetMotor(const MotorDesc& motor);
    void SetSpring(const SpringDesc& spring);
    uint32_t GetFlags() const { return m_Desc.revoluteFlags; }
    void SetFlags(uint32_t flags);
    /// The turn of actor 0's frame against actor 1's about the axis, radians (the way a motor with a positive
    /// target turns it); its rate in radians a second.
    float GetAngle() const;
    float GetVelocity() const;

    // D6.
    void SetDriveOrientation(const Quat& rotation);

    /// The force and torque the joint applied in the last step.
    float GetLastForce() const { return m_LastForce; }
    float GetLastTorque() const { return m_LastTorque; }

    /// Checks a description against the kit's rules; the reason when refused, else null.
    static const char* Validate(const JointDesc& desc);

private:
    friend class Scene;
    Joint(Scene& scene, const JointDesc& desc);
    ~Joint();
    void Build();
    void Unbuild();
    void Unbind(); // an actor went away
    void PreStep(float dt);
    void Measure(float dt);

    Scene* m_Scene;
    JointDesc m_Desc;
    int m_State = kJointUnbound;
    std::unique_ptr<btTypedConstraint> m_Constraint;
    std::unique_ptr<btJointFeedback> m_Feedback;
    bool m_SpringHinge = false; // the revolute joint runs on the 6-DoF spring constraint
    bool m_SwingTwist = false;  // the D6 joint's angular limits are a swing-twist limit
    float m_LastForce = 0.0f;
    float m_LastTorque = 0.0f;
    float m_HandForce = 0.0f; // distance joints: the force applied by hand
};
} // namespace tumble
