/*
 * Marks with a work list: MarkFromRoots takes the lowest pending ID and transfers its object, and
 * that transfer calls back GenerateInstanceID, which queues the targets. Each object is
 * transferred at most once per call, so reference cycles end.
 */
#include "Runtime/Serialize/GarbageCollectSharedAssets.h"

#include "Runtime/BaseClasses/BaseObject.h"

void GarbageCollectorOld::MarkFromRoots(const std::set<Object*>& roots, std::set<int>& marked)
{
    m_Marked.clear();
    m_Pending.clear();
    for (Object* root : roots)
        m_Pending.insert(root->GetInstanceID());

    PPtrRemapTransfer transfer(0);
    transfer.SetGenerateIDFunctor(this);
    while (!m_Pending.empty())
    {
        const int instanceID = *m_Pending.begin();
        m_Pending.erase(m_Pending.begin());
        Object* object = Object::IDToPointer(instanceID);
        // An ID that yields no object is dropped unmarked.
        if (object == nullptr || !m_Marked.insert(instanceID).second)
            continue;
        object->TransferRemapPPtr(transfer);
    }
    // Adds to marked without clearing it first.
    marked.insert(m_Marked.begin(), m_Marked.end());
}

SInt32 GarbageCollectorOld::GenerateInstanceID(SInt32 instanceID, UInt32)
{
    if (instanceID != 0 && m_Marked.count(instanceID) == 0)
        m_Pending.insert(instanceID);
    return instanceID;
}
