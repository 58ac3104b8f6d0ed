#pragma once
// Start-up and shutdown of the player: the managed runtime, the engine without graphics (classes, the
// persistent manager, the managers needed before graphics), the graphics device with its window, the
// graphics-dependent set-up with the remaining global managers, and the first level. Each step that
// fails prints its line; the platform shell then ends the process with exit code 1.

#include <string>

/// The steps of the start-up, in their order.
enum PlayerStartupStep
{
    kStartupManagedRuntime,
    kStartupEngineNoGraphics,
    kStartupGfxDevice,
    kStartupEngineGraphics,
    kStartupFirstLevel,
    kStartupStepCount
};

/// Where the player's files are: the bundle folder, its data folder and the managed assemblies.
struct PlayerStartupDesc
{
    std::string bundlePath;
    /// Empty: the bundle path joined with "Data".
    std::string dataFolder;
    /// Folder of the engine's own managed assembly; empty: the data folder. The data folder's "Managed" is
    /// searched first for the game's.
    std::string engineAssemblyFolder;
    /// Called after each step that succeeded (a benchmark times the steps through it); may be null.
    void (*stepDone)(PlayerStartupStep step, void* userData) = nullptr;
    void* stepDoneUserData = nullptr;
};

/// The whole start-up, from the bundle to the loaded first level. False after printing the failed step's
/// line; nothing is cleaned up then (the process ends).
bool PlayerStartup(const PlayerStartupDesc& desc);

/// Persistent manager, engine classes and the managers preloaded from "mainData".
bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& appPath);
/// One-time engine set-up without graphics. Returns true.
bool InitializeEngine();
/// Loads the managers of the slots needed before graphics from the player data file; empty on success,
/// else "Could not preload global game manager #<slot>".
std::string PreloadGlobalManagers(const std::string& fileName);
/// Graphics-dependent set-up and the remaining global managers.
bool PlayerInitEngineGraphics(bool batchMode);
/// One-time set-up that needs the graphics device; a second call does nothing. Returns true.
bool InitializeEngineGraphics(bool batchMode);

/// Makes level changes go through the persistent manager's scene loading.
void InstallEngineLevelServices();

/// Shutdown. False (and the player running again) when a script cancelled the quit and force is false.
bool PlayerCleanup(bool cleanupAll, bool force);
