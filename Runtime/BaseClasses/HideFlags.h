#pragma once
// Hide-flag values the engine gives the objects it makes for itself.

/// Hidden, never saved, kept through level changes.
constexpr int kHideFlagsHideAndDontSave = 13;
