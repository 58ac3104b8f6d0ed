#include "Runtime/Serialize/PersistentManager.h"

SInt32 InstanceIDRemapper::GetOrCreateInstanceID(SInt32 fileIndex, SInt32 localID)
{
    const ObjectFileKey key{localID, fileIndex};
    auto found = m_FileKeyToInstanceID.find(key);
    if (found != m_FileKeyToInstanceID.end())
        return found->second;

    SInt32 instanceID;
    auto reusable = m_ReusableInstanceIDs.find(key);
    if (reusable != m_ReusableInstanceIDs.end())
    {
        instanceID = reusable->second;
        m_ReusableInstanceIDs.erase(reusable);
    }
    else
    {
        m_HighestInstanceID += 2;
        instanceID = m_HighestInstanceID;
    }
    m_FileKeyToInstanceID.emplace(key, instanceID);
    m_InstanceIDToFileKey[instanceID] = key;
    return instanceID;
}

SInt32 InstanceIDRemapper::InstanceIDToFileIndex(SInt32 instanceID) const
{
    auto found = m_InstanceIDToFileKey.find(instanceID);
    return found != m_InstanceIDToFileKey.end() ? found->second.fileIndex : -1;
}

bool InstanceIDRemapper::InstanceIDToFileKey(SInt32 instanceID, ObjectFileKey& key) const
{
    auto found = m_InstanceIDToFileKey.find(instanceID);
    if (found == m_InstanceIDToFileKey.end())
        return false;
    key = found->second;
    return true;
}

void InstanceIDRemapper::Remove(SInt32 instanceID, bool remember)
{
    auto found = m_InstanceIDToFileKey.find(instanceID);
    if (found == m_InstanceIDToFileKey.end())
        return;
    if (remember)
        m_ReusableInstanceIDs[found->second] = instanceID;
    m_FileKeyToInstanceID.erase(found->second);
    m_InstanceIDToFileKey.erase(found);
}

void InstanceIDRemapper::SetupRemapping(SInt32 instanceID, const ObjectFileKey& key)
{
    auto oldKey = m_InstanceIDToFileKey.find(instanceID);
    if (oldKey != m_InstanceIDToFileKey.end())
    {
        m_FileKeyToInstanceID.erase(oldKey->second);
        m_InstanceIDToFileKey.erase(oldKey);
    }
    auto oldID = m_FileKeyToInstanceID.find(key);
    if (oldID != m_FileKeyToInstanceID.end())
    {
        m_InstanceIDToFileKey.erase(oldID->second);
        m_FileKeyToInstanceID.erase(oldID);
    }
    m_FileKeyToInstanceID[key] = instanceID;
    m_InstanceIDToFileKey[instanceID] = key;
    m_ReusableInstanceIDs.erase(key);
}

void InstanceIDRemapper::AddLoadedInstanceIDs(SInt32 fileIndex, std::set<SInt32>& instanceIDs) const
{
    auto it = m_FileKeyToInstanceID.lower_bound(ObjectFileKey{INT32_MIN, fileIndex});
    for (; it != m_FileKeyToInstanceID.end() && it->first.fileIndex == fileIndex; ++it)
    {
        if (Object::LookupInstanceID(it->second) != nullptr)
            instanceIDs.insert(it->second);
    }
}

void InstanceIDRemapper::GetInstanceIDsOfFile(SInt32 fileIndex, std::vector<SInt32>& instanceIDs) const
{
    auto it = m_FileKeyToInstanceID.lower_bound(ObjectFileKey{INT32_MIN, fileIndex});
    for (; it != m_FileKeyToInstanceID.end() && it->first.fileIndex == fileIndex; ++it)
        instanceIDs.push_back(it->second);
}
