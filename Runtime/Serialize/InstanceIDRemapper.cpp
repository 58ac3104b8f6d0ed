#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>

namespace
{
// File indices below this get a slot of their own; others (never made by the path table) share a map.
constexpr SInt32 kDenseFileIndexCount = 4096;
} // namespace

const InstanceIDRemapper::LocalIDMap* InstanceIDRemapper::FileKeys(SInt32 fileIndex) const
{
    if (fileIndex >= 0 && fileIndex < kDenseFileIndexCount)
        return static_cast<size_t>(fileIndex) < m_FileKeyToInstanceID.size()
                   ? &m_FileKeyToInstanceID[static_cast<size_t>(fileIndex)]
                   : nullptr;
    auto found = m_FarFileKeyToInstanceID.find(fileIndex);
    return found != m_FarFileKeyToInstanceID.end() ? &found->second : nullptr;
}

InstanceIDRemapper::LocalIDMap& InstanceIDRemapper::FileKeys(SInt32 fileIndex)
{
    if (fileIndex >= 0 && fileIndex < kDenseFileIndexCount)
    {
        if (static_cast<size_t>(fileIndex) >= m_FileKeyToInstanceID.size())
            m_FileKeyToInstanceID.resize(static_cast<size_t>(fileIndex) + 1);
        return m_FileKeyToInstanceID[static_cast<size_t>(fileIndex)];
    }
    return m_FarFileKeyToInstanceID[fileIndex];
}

void InstanceIDRemapper::EraseFileKey(const ObjectFileKey& key)
{
    if (key.fileIndex >= 0 && key.fileIndex < kDenseFileIndexCount)
    {
        if (static_cast<size_t>(key.fileIndex) < m_FileKeyToInstanceID.size())
            m_FileKeyToInstanceID[static_cast<size_t>(key.fileIndex)].erase(key.localID);
        return;
    }
    auto found = m_FarFileKeyToInstanceID.find(key.fileIndex);
    if (found != m_FarFileKeyToInstanceID.end())
        found->second.erase(key.localID);
}

SInt32 InstanceIDRemapper::GetOrCreateInstanceID(SInt32 fileIndex, SInt32 localID)
{
    LocalIDMap& keys = FileKeys(fileIndex);
    auto found = keys.find(localID);
    if (found != keys.end())
        return found->second;

    const ObjectFileKey key{localID, fileIndex};
    SInt32 instanceID;
    auto reusable =
        m_ReusableInstanceIDs.empty() ? m_ReusableInstanceIDs.end() : m_ReusableInstanceIDs.find(key);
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
    keys.emplace(localID, instanceID);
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
    EraseFileKey(found->second);
    m_InstanceIDToFileKey.erase(found);
}

void InstanceIDRemapper::SetupRemapping(SInt32 instanceID, const ObjectFileKey& key)
{
    auto oldKey = m_InstanceIDToFileKey.find(instanceID);
    if (oldKey != m_InstanceIDToFileKey.end())
    {
        EraseFileKey(oldKey->second);
        m_InstanceIDToFileKey.erase(oldKey);
    }
    LocalIDMap& keys = FileKeys(key.fileIndex);
    auto oldID = keys.find(key.localID);
    if (oldID != keys.end())
    {
        m_InstanceIDToFileKey.erase(oldID->second);
        keys.erase(oldID);
    }
    keys[key.localID] = instanceID;
    m_InstanceIDToFileKey[instanceID] = key;
    m_ReusableInstanceIDs.erase(key);
}

void InstanceIDRemapper::AddLoadedInstanceIDs(SInt32 fileIndex, std::set<SInt32>& instanceIDs) const
{
    const LocalIDMap* keys = FileKeys(fileIndex);
    if (keys == nullptr)
        return;
    for (const auto& [localID, instanceID] : *keys)
    {
        if (Object::LookupInstanceID(instanceID) != nullptr)
            instanceIDs.insert(instanceID);
    }
}

void InstanceIDRemapper::GetInstanceIDsOfFile(SInt32 fileIndex, std::vector<SInt32>& instanceIDs) const
{
    const LocalIDMap* keys = FileKeys(fileIndex);
    if (keys == nullptr)
        return;
    // In local ID order, so callers see the same sequence on every run.
    std::vector<std::pair<SInt32, SInt32>> ordered(keys->begin(), keys->end());
    std::sort(ordered.begin(), ordered.end());
    for (const auto& entry : ordered)
        instanceIDs.push_back(entry.second);
}
