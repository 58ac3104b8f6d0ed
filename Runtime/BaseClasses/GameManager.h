#pragma once
// The bases of the engine-wide services (settings, input, time, audio, the update lists, ...). They are
// objects like any other, stored in data files; the manager table (ManagerContext.h) makes each one
// reachable by its fixed slot. Global managers live for the whole run, level managers belong to the
// loaded level.

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/ManagerContext.h"

class GameManager : public EditorExtension
{
    DECLARE_OBJECT_CLASS(GameManager, EditorExtension)
public:
    explicit GameManager(int mode);
    /// Leaves every slot of the manager table that holds this manager, so the table never holds a dead one.
    ~GameManager() override;
};

class GlobalGameManager : public GameManager
{
    DECLARE_OBJECT_CLASS(GlobalGameManager, GameManager)
    DECLARE_OBJECT_SERIALIZE(GlobalGameManager)
public:
    explicit GlobalGameManager(int mode);
    /// The class name ("TimeManager").
    const std::string& GetName() const override;
};

class LevelGameManager : public GameManager
{
    DECLARE_OBJECT_CLASS(LevelGameManager, GameManager)
    DECLARE_OBJECT_SERIALIZE(LevelGameManager)
public:
    explicit LevelGameManager(int mode);
    /// The class name ("BehaviourManager").
    const std::string& GetName() const override;
};

// The bases hold no fields; a manager that serializes nothing of its own keeps these transfers.
template <class TransferFunction>
void GlobalGameManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

template <class TransferFunction>
void LevelGameManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
