#include "Runtime/BaseClasses/GameManager.h"

#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

GameManager::GameManager(int mode) : Super(mode) {}

GameManager::~GameManager()
{
    // A manager may sit in more than one slot (the table can be filled by hand); it leaves all of them.
    ManagerTable& table = GetManagerTable();
    for (int slot = 0; slot < kManagerCount; ++slot)
    {
        if (table.m_Managers[slot] == this)
            table.m_Managers[slot] = nullptr;
    }
}

GlobalGameManager::GlobalGameManager(int mode) : Super(mode) {}

const std::string& GlobalGameManager::GetName() const
{
    return GetClassName();
}

LevelGameManager::LevelGameManager(int mode) : Super(mode) {}

const std::string& LevelGameManager::GetName() const
{
    return GetClassName();
}

IMPLEMENT_OBJECT_CLASS(GameManager);
IMPLEMENT_OBJECT_CLASS(GlobalGameManager);
IMPLEMENT_OBJECT_SERIALIZE(GlobalGameManager)
IMPLEMENT_OBJECT_CLASS(LevelGameManager);

// Level managers describe themselves under the root type "GameManager", as their data files do.
void LevelGameManager::TransferTypeTree(TypeTreeTransfer& transfer)
{
    transfer.BeginTransfer("Base", GameManager::GetClassStringStatic(), this, 0);
    Transfer(transfer);
    transfer.EndTransfer();
}

void LevelGameManager::TransferSafeBinaryRead(SafeBinaryRead& transfer)
{
    if (transfer.BeginTransfer("Base", GameManager::GetClassStringStatic(), nullptr) ==
        SafeBinaryRead::kNotFound)
        return;
    Transfer(transfer);
    transfer.EndTransfer();
}

void LevelGameManager::TransferBinaryWrite(BinaryWrite& transfer)
{
    Transfer(transfer);
}

void LevelGameManager::TransferSwappedBinaryRead(SwappedBinaryRead& transfer)
{
    Transfer(transfer);
}

void LevelGameManager::TransferBinaryRead(BinaryRead& transfer)
{
    Transfer(transfer);
}

void LevelGameManager::TransferRemapPPtr(PPtrRemapTransfer& transfer)
{
    Transfer(transfer);
}
