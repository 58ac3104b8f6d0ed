#include "Runtime/Shaders/FastPropertyName.h"

#include <map>
#include <string>
#include <vector>

namespace
{
struct Registry
{
    std::map<std::string, int> ids;
    // Reverse index into the map's keys, which stay put while their entries live.
    std::vector<const std::string*> names;
};

// Constant-initialised so that static initializers of other files can intern names before this file's
// own initializers run.
Registry* gRegistry = nullptr;

Registry& GetRegistry()
{
    if (gRegistry == nullptr)
        gRegistry = new Registry();
    return *gRegistry;
}
} // namespace

void FastPropertyName::Init(const char* name)
{
    if (name == nullptr)
        name = "";
    Registry& registry = GetRegistry();
    auto found = registry.ids.find(name);
    if (found != registry.ids.end())
    {
        index = found->second;
        return;
    }
    int id = static_cast<int>(registry.names.size());
    auto inserted = registry.ids.emplace(name, id).first;
    registry.names.push_back(&inserted->first);
    index = id;
}

const char* FastPropertyName::GetName(int id)
{
    if (id < 0 || gRegistry == nullptr || id >= static_cast<int>(gRegistry->names.size()))
        return "<noninit>";
    return gRegistry->names[static_cast<size_t>(id)]->c_str();
}

int ShaderPropertyIdRegistry::GetCount()
{
    return gRegistry == nullptr ? 0 : static_cast<int>(gRegistry->names.size());
}

void ShaderPropertyIdRegistry::Cleanup()
{
    delete gRegistry;
    gRegistry = nullptr;
}
