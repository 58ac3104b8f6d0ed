/*
 * Keeps a two-way binding between instance IDs and keys of file index and local ID. Each direction
 * uses a table for small dense numbers and a map for the rest. GetOrCreateInstanceID,
 * SetupRemapping and Remove change both directions together, so that each stays the inverse of the
 * other. Raising the binding generation tells holders of earlier IDs that a key may have changed
 * its owner.
 */
#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>

namespace
{
// File indices below this get a slot of their own; others (never made by the path table) share a map.
constexpr SInt32 kDenseFileIndexCount = 4096;
// A table grows to take a local ID (or instance ID / 2) only while it stays within this many slots beyond
// twice its entry count, so stray large numbers cost a hashed entry, not memory.
constexpr size_t kTableSlack = 1024;

/// Whether a table with count entries and size slots grows to take index.
bool TableCovers(size_t index, size_t size, size_t count)
{
    // With 10 entries the limit is 2 * 10 + 1024 = 1044: index 1044 grows the table, 1045 goes to
    // the map unless the table already reaches that far.
    return index < size || index <= 2 * count + kTableSlack;
}

template <class Slot>
void GrowTable(std::vector<Slot>& table, size_t index)
{
    // At least doubles, so that filling a table in ascending order does not resize it each time: 8
    // slots asked for index 8 become 16.
    if (index >= table.size())
        table.resize(std::max(index + 1, table.size() * 2));
}
} // namespace

bool InstanceIDRemapper::FileKeys::Find(SInt32 localID, SInt32& instanceID) const
{
    const size_t index = static_cast<size_t>(localID);
    // A slot of 0 means empty, not absent: a local ID stored in the spill before the table grew
    // past it is still found there below.
    if (localID >= 0 && index < byLocalID.size() && byLocalID[index] != 0)
    {
        instanceID = byLocalID[index];
        return true;
    }
    if (spill.empty())
        return false;
    auto found = spill.find(localID);
    if (found == spill.end())
        return false;
    instanceID = found->second;
    return true;
}

// The key must not be present yet. The count goes up without a check, and a second entry could
// land in the table while the old one stays hidden in the spill.
void InstanceIDRemapper::FileKeys::Insert(SInt32 localID, SInt32 instanceID)
{
    const size_t index = static_cast<size_t>(localID);
    // Instance ID 0 goes to the spill because a 0 in the table would read as an empty slot.
    if (localID >= 0 && instanceID != 0 && TableCovers(index, byLocalID.size(), count))
    {
        GrowTable(byLocalID, index);
        byLocalID[index] = instanceID;
    }
    else
        spill[localID] = instanceID;
    ++count;
}

void InstanceIDRemapper::FileKeys::Erase(SInt32 localID)
{
    const size_t index = static_cast<size_t>(localID);
    if (localID >= 0 && index < byLocalID.size() && byLocalID[index] != 0)
    {
        byLocalID[index] = 0;
        --count;
    }
    else if (spill.erase(localID) != 0)
        --count;
}

// Visits the table in ascending local ID order, then the spill, so the sequence as a whole need
// not be sorted.
template <class Function>
void InstanceIDRemapper::FileKeys::ForEach(Function&& function) const
{
    for (size_t index = 0; index < byLocalID.size(); ++index)
    {
        if (byLocalID[index] != 0)
            function(static_cast<SInt32>(index), byLocalID[index]);
    }
    for (const auto& [localID, instanceID] : spill)
        function(localID, instanceID);
}

// Answers null instead of making an entry, which lets the const queries ask about files without
// keys.
const InstanceIDRemapper::FileKeys* InstanceIDRemapper::FindFileKeys(SInt32 fileIndex) const
{
    if (fileIndex >= 0 && fileIndex < kDenseFileIndexCount)
        return static_cast<size_t>(fileIndex) < m_FileKeyToInstanceID.size()
                   ? &m_FileKeyToInstanceID[static_cast<size_t>(fileIndex)]
                   : nullptr;
    auto found = m_FarFileKeyToInstanceID.find(fileIndex);
    return found != m_FarFileKeyToInstanceID.end() ? &found->second : nullptr;
}

// Makes the entry when it is missing. Growing the table may move its slots, so do not keep the
// reference across a call for another file.
InstanceIDRemapper::FileKeys& InstanceIDRemapper::GetFileKeys(SInt32 fileIndex)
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
            m_FileKeyToInstanceID[static_cast<size_t>(key.fileIndex)].Erase(key.localID);
        return;
    }
    auto found = m_FarFileKeyToInstanceID.find(key.fileIndex);
    if (found != m_FarFileKeyToInstanceID.end())
        found->second.Erase(key.localID);
}

const InstanceIDRemapper::KeySlot* InstanceIDRemapper::FindKeySlot(SInt32 instanceID) const
{
    // IDs 2, 4 and 6 use slots 1, 2 and 3. An odd ID would share a slot with its even neighbour (7
    // / 2 is also 3), hence the parity test.
    const size_t index = static_cast<size_t>(instanceID / 2);
    if (instanceID > 0 && instanceID % 2 == 0 && index < m_InstanceIDToFileKey.size() &&
        m_InstanceIDToFileKey[index].present)
        return &m_InstanceIDToFileKey[index];
    return nullptr;
}

void InstanceIDRemapper::SetKey(SInt32 instanceID, const ObjectFileKey& key)
{
    // With 200 as the highest ID handed out, the table takes slots up to 100 + 1024 = 1124, which
    // is ID 2248; larger ones are hashed unless the table covers them already.
    const size_t index = static_cast<size_t>(instanceID / 2);
    // An ID in the table is never also in the spill-over, so the table takes only IDs the spill lacks.
    if (instanceID > 0 && instanceID % 2 == 0 &&
        (index < m_InstanceIDToFileKey.size() ||
         index <= static_cast<size_t>(m_HighestInstanceID / 2) + kTableSlack) &&
        (m_InstanceIDToFileKeySpill.empty() || m_InstanceIDToFileKeySpill.count(instanceID) == 0))
    {
        GrowTable(m_InstanceIDToFileKey, index);
        m_InstanceIDToFileKey[index] = KeySlot{key, true};
        return;
    }
    m_InstanceIDToFileKeySpill[instanceID] = key;
}

bool InstanceIDRemapper::EraseKey(SInt32 instanceID)
{
    const size_t index = static_cast<size_t>(instanceID / 2);
    if (instanceID > 0 && instanceID % 2 == 0 && index < m_InstanceIDToFileKey.size() &&
        m_InstanceIDToFileKey[index].present)
    {
        // The old key stays in the slot; readers must test present first, as FindKeySlot does.
        m_InstanceIDToFileKey[index].present = false;
        return true;
    }
    return m_InstanceIDToFileKeySpill.erase(instanceID) != 0;
}

// Looks for a live binding first, then for an ID remembered by Remove, and only then hands out a
// new one. The file is not consulted, so an ID says nothing about whether its object exists.
SInt32 InstanceIDRemapper::GetOrCreateInstanceID(SInt32 fileIndex, SInt32 localID)
{
    FileKeys& keys = GetFileKeys(fileIndex);
    SInt32 instanceID;
    if (keys.Find(localID, instanceID))
        return instanceID;

    const ObjectFileKey key{localID, fileIndex};
    auto reusable =
        m_ReusableInstanceIDs.empty() ? m_ReusableInstanceIDs.end() : m_ReusableInstanceIDs.find(key);
    if (reusable != m_ReusableInstanceIDs.end())
    {
        instanceID = reusable->second;
        m_ReusableInstanceIDs.erase(reusable);
    }
    else
    {
        // The step of two keeps the counter's parity, and the table side of SetKey takes only even
        // IDs.
        m_HighestInstanceID += 2;
        instanceID = m_HighestInstanceID;
    }
    // The generation is not raised: a new binding leaves the existing ones as they were.
    keys.Insert(localID, instanceID);
    SetKey(instanceID, key);
    return instanceID;
}

SInt32 InstanceIDRemapper::InstanceIDToFileIndex(SInt32 instanceID) const
{
    ObjectFileKey key;
    return InstanceIDToFileKey(instanceID, key) ? key.fileIndex : -1;
}

bool InstanceIDRemapper::InstanceIDToFileKey(SInt32 instanceID, ObjectFileKey& key) const
{
    if (const KeySlot* slot = FindKeySlot(instanceID))
    {
        key = slot->key;
        return true;
    }
    if (m_InstanceIDToFileKeySpill.empty())
        return false;
    auto found = m_InstanceIDToFileKeySpill.find(instanceID);
    if (found == m_InstanceIDToFileKeySpill.end())
        return false;
    key = found->second;
    return true;
}

void InstanceIDRemapper::Remove(SInt32 instanceID, bool remember)
{
    ObjectFileKey key;
    if (!InstanceIDToFileKey(instanceID, key))
        return;
    // The next GetOrCreateInstanceID for this key gives the same ID back, so references that still
    // hold it name that place again.
    if (remember)
        m_ReusableInstanceIDs[key] = instanceID;
    ++m_BindingGeneration;
    EraseFileKey(key);
    EraseKey(instanceID);
}

// Makes the pair exclusive by dropping the ID's old key and the key's old ID first. With 10 bound
// to A and 12 to B, binding 10 to B frees A and leaves 12 without a key.
void InstanceIDRemapper::SetupRemapping(SInt32 instanceID, const ObjectFileKey& key)
{
    ++m_BindingGeneration;
    ObjectFileKey oldKey;
    if (InstanceIDToFileKey(instanceID, oldKey))
    {
        EraseFileKey(oldKey);
        EraseKey(instanceID);
    }
    FileKeys& keys = GetFileKeys(key.fileIndex);
    SInt32 oldID;
    if (keys.Find(key.localID, oldID))
    {
        EraseKey(oldID);
        keys.Erase(key.localID);
    }
    keys.Insert(key.localID, instanceID);
    SetKey(instanceID, key);
    // The key has an owner now; an ID remembered for it earlier would otherwise come back once
    // this binding is removed.
    m_ReusableInstanceIDs.erase(key);
}

void InstanceIDRemapper::AddLoadedInstanceIDs(SInt32 fileIndex, std::set<SInt32>& instanceIDs) const
{
    const FileKeys* keys = FindFileKeys(fileIndex);
    if (keys == nullptr)
        return;
    keys->ForEach(
        [&instanceIDs](SInt32, SInt32 instanceID)
        {
            // Bound IDs whose object is not in memory are skipped, and the lookup does not load
            // them.
            if (Object::LookupInstanceID(instanceID) != nullptr)
                instanceIDs.insert(instanceID);
        });
}

// Appends to the vector without clearing it, loaded or not.
void InstanceIDRemapper::GetInstanceIDsOfFile(SInt32 fileIndex, std::vector<SInt32>& instanceIDs) const
{
    const FileKeys* keys = FindFileKeys(fileIndex);
    if (keys == nullptr)
        return;
    // In local ID order, so callers see the same sequence on every run.
    std::vector<std::pair<SInt32, SInt32>> ordered;
    ordered.reserve(keys->count);
    keys->ForEach([&ordered](SInt32 localID, SInt32 instanceID)
                  { ordered.emplace_back(localID, instanceID); });
    std::sort(ordered.begin(), ordered.end());
    for (const auto& entry : ordered)
        instanceIDs.push_back(entry.second);
}
