#pragma once
// The table that makes every engine-wide manager reachable in constant time, and the game clock the
// managers read. Slots 0-16 hold global managers (alive for the whole run, loaded from "mainData"),
// slots 17-25 level managers (replaced with each level). The table never owns a manager: loading fills
// it, and a dying manager clears its own slots (see GameManager).

class GameManager;

enum ManagerSlot
{
    kPlayerSettingsSlot = 0,
    kInputManagerSlot = 1,
    kTagManagerSlot = 2,
    kAudioManagerSlot = 3,
    kScriptMapperSlot = 4,
    kMonoManagerSlot = 5,
    kRenderManagerSlot = 6,
    kTimeManagerSlot = 7,
    kAnimationManagerSlot = 8,
    kDelayedCallManagerSlot = 9,
    kPhysicsManagerSlot = 10,
    kBuildSettingsSlot = 11,
    kNotificationManagerSlot = 12,
    kQualitySettingsSlot = 13,
    kResourceManagerSlot = 14,
    kNetworkManagerSlot = 15,
    kMasterServerInterfaceSlot = 16,
    kSceneSlot = 17,
    kBehaviourManagerSlot = 18,
    kFixedBehaviourManagerSlot = 19,
    kLateBehaviourManagerSlot = 20,
    kUpdateManagerSlot = 21,
    kPipelineManagerSlot = 22,
    kRenderSettingsSlot = 23,
    kHaloManagerSlot = 24,
    kLightmapSettingsSlot = 25,

    kGlobalManagerCount = 17,
    kManagerCount = 26,
};

struct ManagerTable
{
    /// The manager in each slot, null while the slot is empty.
    GameManager* m_Managers[kManagerCount];
    /// The class bound to each slot; -1 when that class is not registered, 0 before binding.
    int m_ClassIDs[kManagerCount];
};

/// The one table, for the code that fills and empties it (loading, level changes, shutdown).
ManagerTable& GetManagerTable();

/// The manager in a slot (null when empty or when the slot is not 0..25).
GameManager* GetManagerFromTable(int slot);

/// The class name looked up for a slot ("PlayerSettings" for 0); null for a slot outside 0..25.
const char* GetManagerSlotClassName(int slot);

/// Binds each slot to its class ID by name. Runs once during engine start, after all classes registered.
void BindManagerClassIDs(ManagerTable& table);

/// What the managers need of the time manager's clock. The time manager installs itself with
/// SetGameClock; until one is installed the clock reads time 0 and frame 0.
class GameClock
{
public:
    virtual ~GameClock() = default;
    /// Seconds on the active clock; during a fixed step this is the fixed-step time.
    virtual double GetCurTime() const = 0;
    /// Incremented once at the start of every frame.
    virtual int GetFrameCount() const = 0;
};

void SetGameClock(GameClock* clock);
GameClock* GetGameClock();
double GetGameClockTime();
int GetGameClockFrameCount();
