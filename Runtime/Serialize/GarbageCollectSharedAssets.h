#pragma once
// Marking for the unloading of unused assets: everything reachable from the roots through any reference.
#include "Runtime/Serialize/TransferFunctions/PPtrRemapTransfer.h"

#include <set>

class Object;

/// Follows references breadth-first by ascending instance ID, reading objects that are not in memory.
class GarbageCollectorOld final : public GenerateIDFunctor
{
public:
    /// Fills marked with the IDs of the roots and of every object they reach.
    void MarkFromRoots(const std::set<Object*>& roots, std::set<int>& marked);
    /// Queues a referenced ID not visited yet; rewrites nothing.
    SInt32 GenerateInstanceID(SInt32 instanceID, UInt32 metaFlags) override;

private:
    std::set<int> m_Marked;
    std::set<int> m_Pending;
};
