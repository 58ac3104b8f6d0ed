/*
 * Keeps a multimap from path keys to object references, filled by deserialization or AddResource,
 * and answers lookups by lower-casing the requested path before searching.
 */
#include "Runtime/Misc/ResourceManager.h"

#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// The container's references are asset links that the player keeps hold of.
constexpr UInt32 kContainerMetaFlags = 0x20000;
} // namespace

template <class TransferFunction>
void ResourceManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Container, "m_Container", kContainerMetaFlags);
}

IMPLEMENT_OBJECT_CLASS(ResourceManager);
IMPLEMENT_OBJECT_SERIALIZE(ResourceManager)

ResourceManager::Range ResourceManager::GetResourceRange(const std::string& path) const
{
    // Without a match both iterators are equal, so a loop over the range runs zero times.
    return m_Container.equal_range(ToLower(path));
}

void ResourceManager::AddResource(const std::string& key, Object* object)
{
    m_Container.insert(Container::value_type(key, PPtr<Object>(object)));
}

ResourceManager* GetResourceManager()
{
    // The cast is unchecked: the slot must hold a ResourceManager or null.
    return static_cast<ResourceManager*>(GetManagerFromTable(kResourceManagerSlot));
}
