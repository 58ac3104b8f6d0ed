#pragma once
// The four update lists the player loop walks: BehaviourManager (Update), FixedBehaviourManager
// (FixedUpdate), LateBehaviourManager (LateUpdate) and UpdateManager (Update, later in the frame). Each
// holds instance IDs in ascending order; additions and removals wait in a pending list that is applied
// only at the start of the list's own update, so a behaviour may enable, disable, create or destroy
// behaviours (itself included) while a walk runs.

#include <cstdint>
#include <set>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"

class Behaviour;

class BaseBehaviourManager : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(BaseBehaviourManager, LevelGameManager)
public:
    explicit BaseBehaviourManager(int mode);
    ~BaseBehaviourManager() override;

    /// Applies the pending changes, then calls the list's operation on every registered behaviour in
    /// ascending instance-ID order.
    virtual void Update() = 0;

    /// Queue an addition or removal by instance ID (0 for none); the set changes at the next update.
    void QueueAddBehaviour(int instanceID);
    void QueueRemoveBehaviour(int instanceID);
    void QueueAddBehaviour(Behaviour* behaviour);
    void QueueRemoveBehaviour(Behaviour* behaviour);

    /// The instance IDs the next walk would visit before the pending changes are applied.
    const std::set<int>& GetBehaviourSet() const { return m_Behaviours; }
    size_t GetPendingCount() const { return m_Pending.size(); }

protected:
    template <void (Behaviour::*Operation)()>
    void CommonUpdate();

private:
    struct PendingRecord
    {
        bool add;
        int instanceID;
    };

    void ApplyPending();

    std::set<int> m_Behaviours;
    std::vector<PendingRecord> m_Pending;
};

class BehaviourManager : public BaseBehaviourManager
{
    DECLARE_OBJECT_CLASS(BehaviourManager, BaseBehaviourManager)
public:
    explicit BehaviourManager(int mode);
    void Update() override;
};

class FixedBehaviourManager : public BaseBehaviourManager
{
    DECLARE_OBJECT_CLASS(FixedBehaviourManager, BaseBehaviourManager)
public:
    explicit FixedBehaviourManager(int mode);
    void Update() override;
};

class LateBehaviourManager : public BaseBehaviourManager
{
    DECLARE_OBJECT_CLASS(LateBehaviourManager, BaseBehaviourManager)
public:
    explicit LateBehaviourManager(int mode);
    void Update() override;
};

class UpdateManager : public BaseBehaviourManager
{
    DECLARE_OBJECT_CLASS(UpdateManager, BaseBehaviourManager)
public:
    explicit UpdateManager(int mode);
    void Update() override;
};

/// The managers in their slots of the manager table; null while the level has none.
BehaviourManager* GetBehaviourManager();
FixedBehaviourManager* GetFixedBehaviourManager();
LateBehaviourManager* GetLateBehaviourManager();
UpdateManager* GetUpdateManager();
