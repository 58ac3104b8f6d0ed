#include "Runtime/BaseClasses/Behaviour.h"

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

Behaviour::Behaviour(int mode) : Super(mode), m_Enabled(true), m_IsAdded(false) {}

// Nothing is unregistered here: the lists hold instance IDs and skip what no longer resolves.
Behaviour::~Behaviour() = default;

void Behaviour::AwakeAfterLoad(int)
{
    UpdateEnabledState(IsActive());
}

void Behaviour::OnActivate()
{
    UpdateEnabledState(true);
}

void Behaviour::OnDeactivate(int)
{
    UpdateEnabledState(false);
}

void Behaviour::UpdateEnabledState(bool active)
{
    const bool shouldBeAdded = active && m_Enabled;
    if (shouldBeAdded == m_IsAdded)
        return;
    // The flag is written first so that the manager code sees the new state.
    if (shouldBeAdded)
    {
        m_IsAdded = true;
        AddToManager();
    }
    else
    {
        m_IsAdded = false;
        RemoveFromManager();
    }
}

void Behaviour::SetEnabled(bool enabled)
{
    if (m_Enabled == enabled)
        return;
    m_Enabled = enabled;
    UpdateEnabledState(IsActive());
    SetDirty();
}

void Behaviour::AddToManager()
{
    if (BehaviourManager* manager = GetBehaviourManager())
        manager->QueueAddBehaviour(this);
}

void Behaviour::RemoveFromManager()
{
    if (BehaviourManager* manager = GetBehaviourManager())
        manager->QueueRemoveBehaviour(this);
}

IMPLEMENT_OBJECT_CLASS(Behaviour);
IMPLEMENT_OBJECT_SERIALIZE(Behaviour)
