#pragma once
// The global manager (slot 14) holding the assets scripts load by path. The stored keys are lower-case by
// convention: lookups lower-case the path asked for and never touch the keys, so a stored key holding
// capitals is never found.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <map>
#include <string>
#include <utility>

class ResourceManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(ResourceManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE(ResourceManager)

public:
    using Container = std::multimap<std::string, PPtr<Object>>;
    using Range = std::pair<Container::const_iterator, Container::const_iterator>;

    explicit ResourceManager(int mode) : GlobalGameManager(mode) {}

    /// The entries stored under the lower-cased path, in stored order.
    Range GetResourceRange(const std::string& path) const;
    /// Every entry, in key order.
    Range GetAllResources() const { return Range(m_Container.begin(), m_Container.end()); }

    /// Adds an entry after those of the same key; the key is stored as given.
    void AddResource(const std::string& key, Object* object);

private:
    Container m_Container;
};

/// The manager in slot 14; null before the global managers are loaded.
ResourceManager* GetResourceManager();
