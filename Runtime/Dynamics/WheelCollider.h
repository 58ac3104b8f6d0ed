#pragma once
// A collider whose shape is the kit's ray-cast wheel: a suspension spring under the wheel's centre, tire
// force curves along and across its rolling direction, and motor torque, brake torque and a steer angle
// that live only in the shape (a rebuilt shape starts without them). Radius and suspension travel follow
// the Transform's lossy Y scale. Every change that reaches the shape wakes the actor carrying it.

#include "External/Tumble/Wheel.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/JointSpring.h"

/// A tire force function: from zero up to the extremum, then down to the asymptote, scaled by the stiffness.
struct WheelFrictionCurve
{
    float extremumSlip = 1.0f;
    float extremumValue = 0.02f;
    float asymptoteSlip = 2.0f;
    float asymptoteValue = 0.01f;
    float stiffnessFactor = 1000000.0f;

    static const char* GetTypeString() { return "WheelFrictionCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(extremumSlip, "extremumSlip", 0x800);
        transfer.Transfer(extremumValue, "extremumValue", 0x800);
        transfer.Transfer(asymptoteSlip, "asymptoteSlip", 0x800);
        transfer.Transfer(asymptoteValue, "asymptoteValue", 0x800);
        transfer.Transfer(stiffnessFactor, "stiffnessFactor", 0x800);
    }
};

template <class F>
void ForEachKitNumber(const WheelFrictionCurve& value, F&& visit)
{
    visit(value.extremumSlip);
    visit(value.extremumValue);
    visit(value.asymptoteSlip);
    visit(value.asymptoteValue);
    visit(value.stiffnessFactor);
}

/// The wheel's contact with the ground.
struct WheelGroundHit
{
    Vector3f point;
    Vector3f normal;
    Vector3f forwardDir;
    Vector3f sidewaysDir;
    float force = 0.0f;
    float forwardSlip = 0.0f;
    float sidewaysSlip = 0.0f;
    Collider* collider = nullptr;
};

class WheelCollider : public Collider
{
    DECLARE_OBJECT_CLASS(WheelCollider, Collider)
    DECLARE_OBJECT_SERIALIZE(WheelCollider)

public:
    explicit WheelCollider(int mode) : Super(mode) {}

    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void Create() override;
    void ScaleChanged() override;
    bool GetRelativeShapePose(Transform& self, Transform& body, tumble::Pose& out) override;
    void TransformChanged() override;
    void HandleWheelTransformChanged(int mask);

    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetSuspensionDistance() const { return m_SuspensionDistance; }
    void SetSuspensionDistance(float distance);
    const JointSpring& GetSuspensionSpring() const { return m_SuspensionSpring; }
    void SetSuspensionSpring(const JointSpring& spring);
    float GetMass() const { return m_Mass; }
    void SetMass(float mass);
    const WheelFrictionCurve& GetForwardFriction() const { return m_ForwardFriction; }
    void SetForwardFriction(const WheelFrictionCurve& curve);
    const WheelFrictionCurve& GetSidewaysFriction() const { return m_SidewaysFriction; }
    void SetSidewaysFriction(const WheelFrictionCurve& curve);

    float GetMotorTorque() const;
    void SetMotorTorque(float torque);
    float GetBrakeTorque() const;
    void SetBrakeTorque(float torque);
    /// Degrees; 0 without a shape.
    float GetSteerAngle() const;
    void SetSteerAngle(float degrees);
    /// Revolutions per minute of the wheel's spin; 0 without a shape.
    float GetRpm() const;
    bool IsGrounded() const;
    bool GetGroundHit(WheelGroundHit& hit) const;

    float GetScaledRadius();
    float GetScaledSuspensionDistance();
    tumble::WheelShape* GetWheel() const { return m_Shape != nullptr ? m_Shape->GetWheel() : nullptr; }

private:
    const char* GetFileKind() const override { return "wheel collider"; }
    void Wake();

    Vector3f m_Center;
    JointSpring m_SuspensionSpring;
    WheelFrictionCurve m_ForwardFriction;
    WheelFrictionCurve m_SidewaysFriction;
    float m_Radius = 1.0f;
    float m_SuspensionDistance = 0.1f;
    float m_Mass = 1.0f;
};
