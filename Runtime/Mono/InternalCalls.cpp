#include "Runtime/Mono/InternalCalls.h"

#include "Runtime/Mono/MonoIncludes.h"

namespace
{
struct RegistrarTable
{
    InternalCallRegistrar slots[kBindingSlotCount] = {};
    std::vector<std::string> names;
};

// Filled from static initializers of other files, so it is made on first use.
RegistrarTable& GetRegistrarTable()
{
    static RegistrarTable table;
    return table;
}
} // namespace

void AddInternalCallRegistrar(InternalCallSlot slot, InternalCallRegistrar registrar)
{
    if (slot < 0 || slot >= kBindingSlotCount)
        return;
    GetRegistrarTable().slots[slot] = registrar;
}

void RegisterInternalCalls(const InternalCallEntry* entries, std::size_t count)
{
    std::vector<std::string>& names = GetRegistrarTable().names;
    for (std::size_t i = 0; i < count; ++i)
    {
        if (entries[i].kind == InternalCallKind::kRaw)
            mono_dangerous_add_raw_internal_call(entries[i].name, entries[i].function);
        else
            mono_add_internal_call(entries[i].name, entries[i].function);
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
    for (InternalCallRegistrar registrar : table.slots)
    {
        if (registrar != nullptr)
            registrar();
    }
}
