/*
 * Holds two globals, the manager table and the pointer to the current game clock, behind free
 * functions. Lookups by slot check the range first, so a bad slot gives null instead of a read
 * outside the arrays. The clock readers test the pointer on every call, so they can be used before
 * a clock is installed.
 */
#include "Runtime/BaseClasses/ManagerContext.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Zero-initialised before any static constructor runs, so managers made during start-up find it clean.
ManagerTable gManagerTable;
GameClock* gGameClock = nullptr;

// The position in this array is the slot number, so the order must follow ManagerSlot: entry 17,
// "Scene", belongs to kSceneSlot.
const char* const kManagerSlotClassNames[kManagerCount] = {
    "PlayerSettings",      "InputManager",          "TagManager",
    "AudioManager",        "ScriptMapper",          "MonoManager",
    "RenderManager",       "TimeManager",           "AnimationManager",
    "DelayedCallManager",  "PhysicsManager",        "BuildSettings",
    "NotificationManager", "QualitySettings",       "ResourceManager",
    "NetworkManager",      "MasterServerInterface", "Scene",
    "BehaviourManager",    "FixedBehaviourManager", "LateBehaviourManager",
    "UpdateManager",       "PipelineManager",       "RenderSettings",
    "HaloManager",         "LightmapSettings",
};
} // namespace

ManagerTable& GetManagerTable()
{
    return gManagerTable;
}

GameManager* GetManagerFromTable(int slot)
{
    if (slot < 0 || slot >= kManagerCount)
    {
        AssertString(Format("Manager slot %d is outside the manager table", slot));
        return nullptr;
    }
    return gManagerTable.m_Managers[slot];
}

const char* GetManagerSlotClassName(int slot)
{
    if (slot < 0 || slot >= kManagerCount)
        return nullptr;
    return kManagerSlotClassNames[slot];
}

void BindManagerClassIDs(ManagerTable& table)
{
    for (int slot = 0; slot < kManagerCount; ++slot)
        table.m_ClassIDs[slot] = -1;
    for (int slot = 0; slot < kManagerCount; ++slot)
        table.m_ClassIDs[slot] = Object::StringToClassID(kManagerSlotClassNames[slot]);
}

void SetGameClock(GameClock* clock)
{
    // Just the pointer is kept, so an installed clock must stay alive until it is replaced;
    // setting null returns the readers to zero.
    gGameClock = clock;
}

GameClock* GetGameClock()
{
    return gGameClock;
}

double GetGameClockTime()
{
    return gGameClock ? gGameClock->GetCurTime() : 0.0;
}

int GetGameClockFrameCount()
{
    return gGameClock ? gGameClock->GetFrameCount() : 0;
}
