#pragma once
// Pushes its game object's Rigidbody with four fixed vectors on every fixed step while enabled: a force and
// a torque in world space and a force and a torque in the body's own space.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/NonFiniteFileValues.h"

class ConstantForce : public Behaviour
{
    DECLARE_OBJECT_CLASS(ConstantForce, Behaviour)
    DECLARE_OBJECT_SERIALIZE(ConstantForce)

public:
    /// Its settings go to the physics kit: the bindings make them with KIT_PROPERTY (KitPropertyBindings.h).
    static constexpr bool kKitBound = true;
    explicit ConstantForce(int mode) : Super(mode) {}

    /// A vector of the file that is no finite number is logged and becomes 0.
    void AwakeAfterLoad(int mode) override;
    void Reset() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    Vector3f m_Force;
    Vector3f m_RelativeForce;
    Vector3f m_Torque;
    Vector3f m_RelativeTorque;

private:
    NonFiniteFileValues m_FileValues;
    bool m_ReportedMissingBody = false;
};
