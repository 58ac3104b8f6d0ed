#pragma once
// The component that can be switched on and off. A behaviour is registered with whatever drives it
// exactly while it is enabled and its game object is active; every change of either goes through
// UpdateEnabledState, which calls AddToManager or RemoveFromManager when the answer changes.

#include "Runtime/BaseClasses/GameObject.h"

class Behaviour : public Zelvo::Component
{
    DECLARE_OBJECT_CLASS(Behaviour, Component)
    DECLARE_OBJECT_SERIALIZE(Behaviour)
public:
    explicit Behaviour(int mode);
    ~Behaviour() override;

    /// Registers the behaviour when it is enabled and its game object is active; the mode is ignored.
    void AwakeAfterLoad(int mode) override;
    /// The game object became active (or the behaviour joined an active one).
    void OnActivate() override;
    /// The game object became inactive (or the behaviour left an active one); the mode is ignored.
    void OnDeactivate(int mode) override;

    /// Called once per frame by the BehaviourManager (and the UpdateManager) while registered there.
    virtual void Update() {}
    /// Called once per fixed step by the FixedBehaviourManager while registered there.
    virtual void FixedUpdate() {}
    /// Called once per frame after every Update by the LateBehaviourManager while registered there.
    virtual void LateUpdate() {}
    /// Switches the behaviour; the same value again changes nothing (not even the dirty mark).
    virtual void SetEnabled(bool enabled);
    /// Joins the lists that drive this class; called when the behaviour becomes registered.
    virtual void AddToManager();
    /// Leaves them again; called when the behaviour stops being registered.
    virtual void RemoveFromManager();

    bool GetEnabled() const { return m_Enabled; }
    /// True exactly while the behaviour is registered through AddToManager.
    bool IsAddedToManager() const { return m_IsAdded; }

    void UpdateEnabledState(bool active);

private:
    bool m_Enabled;
    bool m_IsAdded;
};

template <class TransferFunction>
void Behaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Stored type trees mark the flag with meta flag 1.
    transfer.Transfer(m_Enabled, "m_Enabled", 1);
    transfer.Align();
}
