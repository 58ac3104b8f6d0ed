#include "Runtime/Mono/InternalCalls.h"

#include "Runtime/Mono/MonoIncludes.h"

#include <map>

namespace
{
struct RegistrarTable
{
    // Ordered by table name, so the registration order does not hang on the order of static initializers.
    std::map<std::string, InternalCallRegistrar> slots[kBindingSlotCount];
    std::vector<std::string> names;
};

// Filled from static initializers of other files, so it is made on first use.
RegistrarTable& GetRegistrarTable()
{
    static RegistrarTable table;
    return table;
}
} // namespace

void AddInternalCallRegistrar(InternalCallSlot slot, InternalCallRegistrar registrar, const char* tableName)
{
    if (slot < 0 || slot >= kBindingSlotCount || registrar == nullptr || tableName == nullptr)
        return;
    GetRegistrarTable().slots[slot][tableName] = registrar;
}

void AddInternalCallWithoutTransition(const char* name, const void* function)
{
    mono_dangerous_add_raw_internal_call(name, function);
}

void RegisterInternalCalls(const InternalCallEntry* entries, std::size_t count)
{
    std::vector<std::string>& names = GetRegistrarTable().names;
    for (std::size_t i = 0; i < count; ++i)
    {
        // The plain registration runs an embedder's call in GC-safe mode; a collection that one of our
        // allocations starts there aborts the runtime, so no entry takes that transition.
        AddInternalCallWithoutTransition(entries[i].name, entries[i].function);
        names.push_back(entries[i].name);
    }
}

const std::vector<std::string>& GetRegisteredInternalCallNames()
{
    return GetRegistrarTable().names;
}

void RunInternalCallRegistrars()
{
    RegistrarTable& table = GetRegistrarTable();
    table.names.clear();
    for (const std::map<std::string, InternalCallRegistrar>& slot : table.slots)
    {
        for (const auto& [name, registrar] : slot)
            registrar();
    }
}
