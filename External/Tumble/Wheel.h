#pragma once
// Ray-cast wheels: a wheel shape sits on an actor and, every step, casts its suspension ray down its local
// -Y from the shape's origin (the wheel centre at full compression) over the suspension travel plus the
// radius. A hit compresses a spring-damper that pushes the body up at the contact; the tire's longitudinal
// and lateral force functions turn the slip at the contact into forces on the body and, along the wheel's
// rolling direction (local +Z turned by the steer angle about local Y), into torque on the wheel's own spin,
// which motor and brake torques also drive.

#include "External/Tumble/Tumble.h"

#include <memory>
#include <vector>

class btDynamicsWorld;

namespace tumble
{
/// A tire force function: rises from (0, 0) to the extremum, falls to the asymptote and stays there; the
/// value is scaled by the stiffness factor.
struct TireFunctionDesc
{
    float extremumSlip = 1.0f;
    float extremumValue = 0.02f;
    float asymptoteSlip = 2.0f;
    float asymptoteValue = 0.01f;
    float stiffnessFactor = 1000000.0f;

    float Evaluate(float slip) const;
};

enum WheelShapeFlag
{
    kWheelAxisContactNormal = 1,
    kWheelInputLateralSlipVelocity = 2,      // lateral slip is the sideways speed, not an angle
    kWheelInputLongitudinalSlipVelocity = 4, // longitudinal slip is the speed difference, not a ratio
};

struct WheelShapeDesc
{
    float radius = 1.0f;
    float suspensionTravel = 1.0f;
    SpringDesc suspension;
    float inverseWheelMass = 1.0f;
    uint32_t wheelFlags = 0;
    TireFunctionDesc longitudalTireForceFunction;
    TireFunctionDesc lateralTireForceFunction;
    float motorTorque = 0.0f;
    float brakeTorque = 0.0f;
    float steerAngle = 0.0f; // radians
};

struct WheelContactData
{
    Vec3 contactPoint;
    Vec3 contactNormal;
    Vec3 longitudalDirection;
    Vec3 lateralDirection;
    float contactForce = 0.0f;
    float longitudalSlip = 0.0f;
    float lateralSlip = 0.0f;
    float contactPosition = 0.0f; // distance of the wheel centre below the shape's origin
};

class WheelShape
{
public:
    WheelShape(Shape& shape, const WheelShapeDesc& desc);
    ~WheelShape();
    WheelShape(const WheelShape&) = delete;
    WheelShape& operator=(const WheelShape&) = delete;

    Shape& GetShape() const { return *m_Shape; }
    const WheelShapeDesc& GetDesc() const { return m_Desc; }
    float GetRadius() const { return m_Desc.radius; }
    void SetRadius(float radius) { m_Desc.radius = radius; }
    float GetSuspensionTravel() const { return m_Desc.suspensionTravel; }
    void SetSuspensionTravel(float travel) { m_Desc.suspensionTravel = travel; }
    const SpringDesc& GetSuspension() const { return m_Desc.suspension; }
    void SetSuspension(const SpringDesc& spring) { m_Desc.suspension = spring; }
    float GetInverseWheelMass() const { return m_Desc.inverseWheelMass; }
    void SetInverseWheelMass(float inverse) { m_Desc.inverseWheelMass = inverse; }
    uint32_t GetWheelFlags() const { return m_Desc.wheelFlags; }
    void SetWheelFlags(uint32_t flags) { m_Desc.wheelFlags = flags; }
    const TireFunctionDesc& GetLongitudalTireForceFunction() const
    {
        return m_Desc.longitudalTireForceFunction;
    }
    void SetLongitudalTireForceFunction(const TireFunctionDesc& f) { m_Desc.longitudalTireForceFunction = f; }
    const TireFunctionDesc& GetLateralTireForceFunction() const { return m_Desc.lateralTireForceFunction; }
    void SetLateralTireForceFunction(const TireFunctionDesc& f) { m_Desc.lateralTireForceFunction = f; }
    float GetMotorTorque() const { return m_Desc.motorTorque; }
    void SetMotorTorque(float torque) { m_Desc.motorTorque = torque; }
    float GetBrakeTorque() const { return m_Desc.brakeTorque; }
    void SetBrakeTorque(float torque) { m_Desc.brakeTorque = torque; }
    float GetSteerAngle() const { return m_Desc.steerAngle; }
    void SetSteerAngle(float radians) { m_Desc.steerAngle = radians; }
    /// The wheel's spin in radians per second (positive rolls along the forward direction).
    float GetAxleSpeed() const { return m_AxleSpeed; }
    void SetAxleSpeed(float speed) { m_AxleSpeed = speed; }

    /// The shape the last step's ray touched (null when the wheel was in the air), with the contact.
    Shape* GetContact(WheelContactData& out) const;

    /// One step of dt, at the start of the scene's step: the ray, the suspension and tire forces, the
    /// wheel's spin (the first wheel of an actor steps all of that actor's wheels together).
    void Update(float dt);

private:
    struct Contact;
    static void StepWheels(const std::vector<WheelShape*>& wheels, float dt);
    Shape* m_Shape;
    WheelShapeDesc m_Desc;
    float m_AxleSpeed = 0.0f;
    float m_LastCompression = -1.0f; // below 0: no contact the step before
    Shape* m_ContactShape = nullptr;
    WheelContactData m_Contact;
};

/// Steps the wheels of a world (the scene's step calls it first, before it caps what the solver sees).
void StepWorldWheels(btDynamicsWorld* world, float dt);
} // namespace tumble
