#pragma once
// The random input of the game's soak: seeded taps, drags, tilts, orientation changes, keyboard text and
// Done, as an input script of the player. The same seed gives the same script.

#include <string>

/// An input script of about frames frames, drawn from seed; a third of the points land near the game's
/// controls, so that the play gets past the menus into missions and back.
std::string RandomSession(unsigned seed, int frames);
