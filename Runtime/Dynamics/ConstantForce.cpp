/*
 * Pushes a Rigidbody with four stored vectors on each FixedUpdate. Vectors are checked for finite
 * numbers twice, while being read and again on awakening, so that the step itself can pass them on
 * unchecked. The component takes part in the fixed step through the queue of the fixed behaviour
 * manager.
 */
#include "Runtime/Dynamics/ConstantForce.h"

#include <cmath>
#include <string>
#include <utility>

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_OBJECT_CLASS(ConstantForce);
IMPLEMENT_OBJECT_SERIALIZE(ConstantForce);

template <class TransferFunction>
void ConstantForce::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Force, "m_Force");
    transfer.Transfer(m_RelativeForce, "m_RelativeForce");
    transfer.Transfer(m_Torque, "m_Torque");
    transfer.Transfer(m_RelativeTorque, "m_RelativeTorque");
    // Bad numbers are replaced as they are read, and AwakeAfterLoad later names them under
    // "constant force".
    if constexpr (TransferFunction::IsReading())
    {
        m_FileValues.Replace(m_Force, Vector3f::zero, "m_Force");
        m_FileValues.Replace(m_RelativeForce, Vector3f::zero, "m_RelativeForce");
        m_FileValues.Replace(m_Torque, Vector3f::zero, "m_Torque");
        m_FileValues.Replace(m_RelativeTorque, Vector3f::zero, "m_RelativeTorque");
    }
}

void ConstantForce::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    m_FileValues.Name(*this, "constant force");
    // The body would refuse such a vector again on every fixed step.
    const std::pair<Vector3f*, const char*> fields[] = {{&m_Force, "m_Force"},
                                                        {&m_RelativeForce, "m_RelativeForce"},
                                                        {&m_Torque, "m_Torque"},
                                                        {&m_RelativeTorque, "m_RelativeTorque"}};
    // The table holds pointers, so a bad vector is zeroed in the component itself. One bad
    // coordinate discards the whole vector: (1, NaN, 0) becomes (0, 0, 0).
    for (const auto& [field, name] : fields)
    {
        if (std::isfinite(field->x) && std::isfinite(field->y) && std::isfinite(field->z))
            continue;
        ZELVO_LOG(std::string("The ConstantForce's ") + name + " " + VectorText(*field) +
                      " is no finite vector; it gets (0, 0, 0).",
                  kLogError, GetInstanceID());
        *field = Vector3f::zero;
    }
}

void ConstantForce::Reset()
{
    Super::Reset();
    m_Force = m_RelativeForce = m_Torque = m_RelativeTorque = Vector3f::zero;
}

// The body is looked up again on each step, so one added or removed later is noticed. The relative
// variants take vectors in the body's own space.
void ConstantForce::FixedUpdate()
{
    Zelvo::GameObject* gameObject = GetGameObjectPtr();
    Rigidbody* body = gameObject != nullptr ? gameObject->QueryComponent<Rigidbody>() : nullptr;
    if (body == nullptr)
    {
        // Data without the required body: say so once and push nothing.
        if (!m_ReportedMissingBody)
            ZELVO_LOG("ConstantForce needs a Rigidbody on its game object; it applies no force.", kLogError,
                      GetInstanceID());
        // Nothing clears this flag, so a component logs the missing body at most once, even if a
        // body comes and goes later.
        m_ReportedMissingBody = true;
        return;
    }
    body->AddForce(m_Force, 0);
    body->AddRelativeForce(m_RelativeForce, 0);
    body->AddTorque(m_Torque, 0);
    body->AddRelativeTorque(m_RelativeTorque, 0);
}

// The change is queued rather than made at once, which lets a behaviour be enabled while the
// manager is stepping. Without a manager nothing happens.
void ConstantForce::AddToManager()
{
    if (FixedBehaviourManager* manager = GetFixedBehaviourManager())
        manager->QueueAddBehaviour(this);
}

void ConstantForce::RemoveFromManager()
{
    if (FixedBehaviourManager* manager = GetFixedBehaviourManager())
        manager->QueueRemoveBehaviour(this);
}
