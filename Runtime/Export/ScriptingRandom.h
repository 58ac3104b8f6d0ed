#pragma once
// The process-wide generator behind ZelvoEngine.Random, reachable from native code so that a run can be made
// repeatable.

/// Replaces the generator's state (the wall-clock time at start-up); the same seed gives the same draws.
void SetScriptingRandomSeed(int seed);
