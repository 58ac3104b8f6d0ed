#pragma once
// Start-up registration of classes. Static initialisers of every module queue, per class ID, a register,
// an initialize and a cleanup function; nothing is acted on until engine initialisation, which runs each
// kind in its own pass in ascending class ID, so the result never depends on static-initialisation order.
//
// The global table is reached only through a pointer that is zero before the program starts: the first
// registration creates it, whichever module runs first, and the engine clean-up frees it. It has no exit
// handler, so process exit without the clean-up leaves it allocated and frees nothing twice.

#include "Runtime/BaseClasses/ObjectDefines.h"

#include <vector>

class ClassRegistrationTable
{
public:
    struct Triple
    {
        ClassRegistrationFunction registerClass = nullptr;
        ClassRegistrationFunction initialize = nullptr;
        ClassRegistrationFunction cleanup = nullptr;
    };

    /// Stores the triple under classID; an ID that already holds a function is reported, and the later
    /// triple wins.
    void Add(int classID, ClassRegistrationFunction registerClass, ClassRegistrationFunction initialize,
             ClassRegistrationFunction cleanup);
    /// The triple of classID, or null when none was queued.
    const Triple* Find(int classID) const;

    void RunRegisterFunctions() const;
    void RunInitializeFunctions() const;
    void RunCleanupFunctions() const;

private:
    std::vector<Triple> m_Entries;
};

/// The global table, or null before the first registration and after the engine clean-up.
ClassRegistrationTable* GetClassRegistrationTable();
/// Frees the global table (the engine clean-up's last step for classes).
void FreeClassRegistrationTable();
