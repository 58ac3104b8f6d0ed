/*
 * Drives four lists of behaviours through one shared walk. Enabling or disabling a behaviour
 * appends a record through the Queue methods, and nothing else changes until that list's own
 * Update. Each Update passes a different Behaviour method to CommonUpdate, which applies the
 * records and then resolves every stored ID to an object before calling the method on it. The
 * getters at the end fetch the managers from their slots in the manager table.
 */
#include "Runtime/BaseClasses/BehaviourManager.h"

#include "Runtime/BaseClasses/Behaviour.h"

BaseBehaviourManager::BaseBehaviourManager(int mode) : Super(mode) {}

BaseBehaviourManager::~BaseBehaviourManager() = default;

void BaseBehaviourManager::QueueAddBehaviour(int instanceID)
{
    m_Pending.push_back(PendingRecord{true, instanceID});
}

void BaseBehaviourManager::QueueRemoveBehaviour(int instanceID)
{
    m_Pending.push_back(PendingRecord{false, instanceID});
}

void BaseBehaviourManager::QueueAddBehaviour(Behaviour* behaviour)
{
    QueueAddBehaviour(behaviour ? behaviour->GetInstanceID() : 0);
}

void BaseBehaviourManager::QueueRemoveBehaviour(Behaviour* behaviour)
{
    QueueRemoveBehaviour(behaviour ? behaviour->GetInstanceID() : 0);
}

void BaseBehaviourManager::ApplyPending()
{
    // Records are applied in the order they were queued, so the last one for an ID wins: add then
    // remove leaves it out, remove then add leaves it in. A repeated add or a removal of an absent
    // ID changes nothing.
    for (const PendingRecord& record : m_Pending)
    {
        if (record.add)
            m_Behaviours.insert(record.instanceID);
        else
            m_Behaviours.erase(record.instanceID);
    }
    m_Pending.clear();
}

template <void (Behaviour::*Operation)()>
void BaseBehaviourManager::CommonUpdate()
{
    ApplyPending();
    // The set changes only in ApplyPending, so the walk may hold its iterator across the calls.
    for (int instanceID : m_Behaviours)
    {
        // An entry whose object is gone stays until its queued removal, and is skipped meanwhile.
        Object* object = Object::IDToPointer(instanceID);
        // The class check must come before the static_cast, which does no checking of its own.
        if (object == nullptr || !Object::DerivesFromClass(object, ClassID(Behaviour)))
            continue;
        Behaviour* behaviour = static_cast<Behaviour*>(object);
        // A behaviour disabled earlier in this walk still has its ID in the set, but its flag is
        // already false.
        if (!behaviour->IsAddedToManager())
            continue;
        (behaviour->*Operation)();
    }
}

BehaviourManager::BehaviourManager(int mode) : Super(mode) {}

void BehaviourManager::Update()
{
    CommonUpdate<&Behaviour::Update>();
}

FixedBehaviourManager::FixedBehaviourManager(int mode) : Super(mode) {}

void FixedBehaviourManager::Update()
{
    CommonUpdate<&Behaviour::FixedUpdate>();
}

LateBehaviourManager::LateBehaviourManager(int mode) : Super(mode) {}

void LateBehaviourManager::Update()
{
    CommonUpdate<&Behaviour::LateUpdate>();
}

UpdateManager::UpdateManager(int mode) : Super(mode) {}

void UpdateManager::Update()
{
    CommonUpdate<&Behaviour::Update>();
}

BehaviourManager* GetBehaviourManager()
{
    return static_cast<BehaviourManager*>(GetManagerFromTable(kBehaviourManagerSlot));
}

FixedBehaviourManager* GetFixedBehaviourManager()
{
    return static_cast<FixedBehaviourManager*>(GetManagerFromTable(kFixedBehaviourManagerSlot));
}

LateBehaviourManager* GetLateBehaviourManager()
{
    return static_cast<LateBehaviourManager*>(GetManagerFromTable(kLateBehaviourManagerSlot));
}

UpdateManager* GetUpdateManager()
{
    return static_cast<UpdateManager*>(GetManagerFromTable(kUpdateManagerSlot));
}

IMPLEMENT_OBJECT_CLASS(BaseBehaviourManager);
IMPLEMENT_OBJECT_CLASS(BehaviourManager);
IMPLEMENT_OBJECT_CLASS(FixedBehaviourManager);
IMPLEMENT_OBJECT_CLASS(LateBehaviourManager);
IMPLEMENT_OBJECT_CLASS(UpdateManager);
