#pragma once
// Where the player wires the engine's hooks that no class installs for itself: game-object bounds from the
// renderers, the quality level's texture settings, the services scene loading calls up into rendering,
// particles, physics and settings. The hook audit lists every hook the player relies on, so that a run
// shows at once which one is left without its installer.

#include <string>
#include <vector>

/// Installs the engine side of the player's hooks; safe to call again.
void InstallEngineHooks();

/// One hook the player relies on and whether something installed it.
struct HookState
{
    std::string name;
    bool installed;
};
std::vector<HookState> GetEngineHookStates();

/// Logs "Hook <name> has no installer" for each hook left empty; the number of those.
int ReportUnwiredHooks();
