#pragma once
// What the player program wires before the application starts: the managed modules, the engine's hooks
// (Runtime/Misc/EngineWiring.h) and the shell's own, the on-screen keyboard's view. The one place to read
// what the running player installs.

#include "Runtime/Misc/PlayerStartup.h"

void InstallPlayerHooks(const PlayerStartupDesc& startup);
/// After the launch: logs every hook the player relies on that is still empty.
void CheckPlayerHooks();
