/*
 * Decides which ID a reference walk stores for each reference it meets. One functor answers from
 * the map of copies, the flags and the options; the other leaves references alone and gathers
 * owned objects, starting a new walk with itself on each one.
 */
#include "Runtime/Serialize/GenerateIDFunctor.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions/PPtrRemapTransfer.h"

namespace
{
bool LivesInDataFile(SInt32 instanceID)
{
    PersistentManager* manager = GetPersistentManager();
    return manager != nullptr && !manager->GetPathNameOfInstanceID(instanceID).empty();
}
} // namespace

SInt32 RemapFunctor::GenerateInstanceID(SInt32 instanceID, UInt32 metaFlags)
{
    // Tested before the keep flag, so a reference carrying both flags is still cleared when the
    // options ask for it.
    if ((metaFlags & kMetaClearableReference) != 0 && (m_Options & kRemapClearClearableReferences) != 0)
        return 0;
    if ((metaFlags & kMetaKeepReference) != 0)
        return instanceID;
    InstanceIDMap::const_iterator found = m_Map->find(instanceID);
    if (found != m_Map->end())
        return found->second;
    if ((metaFlags & kMetaClearWhenNotRemapped) != 0)
        return 0;
    if ((m_Options & kRemapKeepOnlyFileReferences) == 0)
        return instanceID;
    return LivesInDataFile(instanceID) ? instanceID : 0;
}

SInt32 IDCollectorFunctor::GenerateInstanceID(SInt32 instanceID, UInt32 metaFlags)
{
    if ((metaFlags & kMetaOwningReference) == 0 || instanceID == 0)
        return instanceID;
    Object* target = Object::IDToPointer(instanceID);
    if (target == nullptr)
        return instanceID;
    // The set doubles as the visited mark: an ID already in it is not queued again, which ends
    // cycles.
    if (!m_IDs->insert(instanceID).second)
        return instanceID;
    m_Pending.push_back(target);
    // A call made from a walk in the loop below only queues its target.
    if (m_Walking)
        return instanceID;

    m_Walking = true;
    while (!m_Pending.empty())
    {
        Object* object = m_Pending.back();
        m_Pending.pop_back();
        PPtrRemapTransfer transfer(0);
        transfer.SetGenerateIDFunctor(this);
        object->TransferRemapPPtr(transfer);
    }
    m_Walking = false;
    return instanceID;
}
