#pragma once
// The network view component of a player without a network layer. It stores no field, never joins an
// update list and has nothing to synchronise.
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Utilities/DynamicBitset.h"

class NetworkView : public Behaviour
{
    DECLARE_OBJECT_CLASS(NetworkView, Behaviour)
    DECLARE_OBJECT_SERIALIZE(NetworkView)

public:
    explicit NetworkView(int mode) : Behaviour(mode), m_Scope(0), m_InitialScope(0) {}
    static void InitializeClass() {}
    static void CleanupClass() {}

    void AwakeAfterLoad(int) override {}
    void Reset() override {}
    void OnActivate() override {}
    void Update() override {}
    void AddToManager() override {}
    void RemoveFromManager() override {}

    // The setters are accepted and change nothing.
    int GetGroup() const { return m_Group; }
    void SetGroup(int) {}
    int GetStateSynchronization() const { return m_StateSynchronization; }
    void SetStateSynchronization(int) {}
    NetworkViewID GetViewID() const { return NetworkViewID(); }
    bool SetScope(int, bool) { return false; }

private:
    int m_Group = 0;
    int m_StateSynchronization = 0;
    DynamicBitset m_Scope;
    DynamicBitset m_InitialScope;
};
