/*
 * Keeps one table of class functions, indexed directly by class ID, and runs them in passes that
 * walk it from the lowest ID up. Registrations arrive through QueueClassRegistration or
 * RegisterClassById, which create the table on first use and hand the triple to Add. Freeing the
 * table resets the pointer, so a registration made afterwards starts an empty one.
 */
#include "Runtime/BaseClasses/StaticRegistration.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Zero-initialised before any dynamic initialiser runs, so any module may register first.
ClassRegistrationTable* gRegistrationTable = nullptr;
} // namespace

void ClassRegistrationTable::Add(int classID, ClassRegistrationFunction registerClass,
                                 ClassRegistrationFunction initialize, ClassRegistrationFunction cleanup)
{
    if (classID < 0)
    {
        AssertString(Format("ClassID: %d is not a valid class ID", classID));
        return;
    }
    // IDs are indices, so gaps cost empty triples: adding ID 5 to an empty table makes six
    // entries, 0 to 4 blank. Growing may move the entries, which ends the validity of pointers
    // obtained from Find.
    if (m_Entries.size() <= static_cast<std::size_t>(classID))
        m_Entries.resize(static_cast<std::size_t>(classID) + 1);
    Triple& entry = m_Entries[static_cast<std::size_t>(classID)];
    if (entry.registerClass != nullptr || entry.initialize != nullptr || entry.cleanup != nullptr)
    {
        const std::string message =
            Format("ClassID: %d is already registered. ClassID's have to be unique", classID);
        LogMessageWithLocation(message.c_str(), 0, "Runtime/BaseClasses/BaseObject", 736, kLogAssert, 0, 0);
    }
    entry = Triple{registerClass, initialize, cleanup};
}

const ClassRegistrationTable::Triple* ClassRegistrationTable::Find(int classID) const
{
    if (classID < 0 || static_cast<std::size_t>(classID) >= m_Entries.size())
        return nullptr;
    const Triple& entry = m_Entries[static_cast<std::size_t>(classID)];
    // A gap left by resizing looks the same as an ID queued with three null functions; both count
    // as absent.
    if (entry.registerClass == nullptr && entry.initialize == nullptr && entry.cleanup == nullptr)
        return nullptr;
    return &entry;
}

// The passes index rather than iterate: a function that queues a class late may grow the table.
void ClassRegistrationTable::RunRegisterFunctions() const
{
    // The size is read again on each turn, so a class queued by a running function is reached in
    // this pass if its ID is higher than the current one, but not if it is lower.
    for (std::size_t id = 0; id < m_Entries.size(); ++id)
        if (ClassRegistrationFunction function = m_Entries[id].registerClass)
            function();
}

void ClassRegistrationTable::RunInitializeFunctions() const
{
    for (std::size_t id = 0; id < m_Entries.size(); ++id)
        if (ClassRegistrationFunction function = m_Entries[id].initialize)
            function();
}

void ClassRegistrationTable::RunCleanupFunctions() const
{
    // Cleanup also runs in ascending ID, not in the reverse of initialization.
    for (std::size_t id = 0; id < m_Entries.size(); ++id)
        if (ClassRegistrationFunction function = m_Entries[id].cleanup)
            function();
}

ClassRegistrationTable* GetClassRegistrationTable()
{
    return gRegistrationTable;
}

void FreeClassRegistrationTable()
{
    delete gRegistrationTable;
    gRegistrationTable = nullptr;
}

void RegisterClassById(int classID, ClassRegistrationFunction registerClass,
                       ClassRegistrationFunction initialize, ClassRegistrationFunction cleanup)
{
    if (gRegistrationTable == nullptr)
        gRegistrationTable = new ClassRegistrationTable();
    gRegistrationTable->Add(classID, registerClass, initialize, cleanup);
}

bool QueueClassRegistration(int classID, ClassRegistrationFunction registerClass,
                            ClassRegistrationFunction initialize, ClassRegistrationFunction cleanup)
{
    RegisterClassById(classID, registerClass, initialize, cleanup);
    // The constant result lets the implementing macros use this call as the initializer of a
    // static bool.
    return true;
}
