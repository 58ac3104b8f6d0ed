#pragma once
// The running player: level requests carried out at the start of the next frame, objects that survive a
// level change, the paused flag and the application's pause and quit events.

#include <set>
#include <string>
#include <vector>

class Object;

/// What level changes need of the build settings and of the scene loader. The player's start-up installs
/// the engine's own; tests install small ones.
struct PlayerLevelServices
{
    /// Path of a level file relative to the data folder; "" for an index outside the build's levels.
    std::string (*getLevelPath)(int index) = nullptr;
    /// Name of a level (its path's last component without extension); "" outside the build's levels.
    std::string (*getLevelName)(int index) = nullptr;
    /// Index of the level of that name, -1 when the build has none.
    int (*getLevelIndexByName)(const std::string& name) = nullptr;
    int (*getLevelCount)() = nullptr;
    /// Loads every object of a level file; the first level is loaded without unloading unused assets.
    bool (*loadScene)(const std::string& path, bool firstLevel) = nullptr;
    /// Adds the objects of a level file to the running level.
    bool (*loadLevelAdditive)(const std::string& path) = nullptr;
    /// Destroys the scene objects of CollectSceneObjects (game objects first), then the level managers.
    void (*unloadLevel)() = nullptr;
    /// Adds object and everything it owns (components, child transforms and their game objects) to ids.
    void (*collectOwnedObjects)(Object& object, std::set<int>& ids) = nullptr;
    /// True when a serialized file can be opened under that path (the streamed-level test).
    bool (*canOpenSerializedFile)(const std::string& path) = nullptr;
    /// True when a level file opens and its object table lies inside it; logs the entries that do not.
    bool (*canLoadLevelFile)(const std::string& path) = nullptr;
    /// Hides the on-screen keyboard before a full load.
    void (*hideKeyboard)() = nullptr;
    /// Pauses or resumes the audio.
    void (*setAudioPause)(bool pause) = nullptr;
    /// Disconnects the networking managers.
    void (*disconnectNetwork)() = nullptr;
    /// Shows the cursor (the screen manager) when quitting goes on.
    void (*showCursor)() = nullptr;
};
void SetPlayerLevelServices(const PlayerLevelServices& services);
const PlayerLevelServices& GetPlayerLevelServices();

/// Records a load of a build level; a later request in the same frame replaces it.
void RequestLoadLevel(int index, bool additive);
void RequestLoadLevelByName(const std::string& name, bool additive);
/// True when a serialized file "BuildPlayer-<name>" can be opened.
bool CanStreamedLevelBeLoaded(const std::string& name);
/// Carries out the pending request, if any (the frame's level step).
void ProcessPendingLevelLoad();
/// A full load: everything but the kept objects and the managers is destroyed, then the level file loaded.
void PerformLevelLoad(int index, const std::string& path);
/// Loads "mainData" as level 0 and resets the clocks.
void PlayerLoadFirstLevel();

/// Keeps the object (and what it owns) through full level loads; null is recorded as 0 and ignored.
void DontDestroyOnLoad(Object* object);
const std::set<int>& GetKeepOnLoadObjects();

int GetLoadedLevelIndex();
std::string GetLoadedLevelName();
int GetLevelCount();
/// True while a load by index is pending (a request by stream name does not count).
bool IsLoadingLevel();

/// Pauses or resumes the player: audio, the clock, the paused flag, then "OnApplicationPause".
void PlayerPause(bool pause);
bool IsPlayerPaused();
/// Sets or clears the paused flag alone (shutdown holds frames off with it).
void SetPlayerPaused(bool paused);

/// Sends "OnApplicationQuit"; false when a script cancelled the quit.
bool PlayerSendQuitMessages();
/// The quit-requested flag (Application.Quit sets it, Application.CancelQuit clears it).
void SetQuitRequested(bool requested);
bool IsQuitRequested();

/// Back to the state before any level was loaded (levels, keep-on-load set, paused and quit flags).
void ResetPlayerState();
