/*
 * Finds a collider's Rigidbody through the actor carrying its shape.
 */
#include "Runtime/Dynamics/ColliderLinks.h"

Rigidbody* ColliderShapeLink::GetRigidbody() const
{
    if (m_Shape == nullptr)
        return nullptr;
    return m_Shape->GetActor().GetUserDataRigidbody();
}
