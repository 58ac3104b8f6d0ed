#pragma once
// SIGTERM and SIGINT on Linux stand for the platform's terminate event: the first asks the player to quit
// (the stop flag the main loop watches), as the event would. A second signal, or a quit the main loop does
// not reach within the grace time (a frame that never ends), ends the process with the signal's default
// action, so that a player can always be stopped without SIGKILL.

#include <atomic>

/// Installs the handlers and the watchdog; stop is set by the first signal.
void InstallQuitSignals(std::atomic<bool>& stop, double graceSeconds);
/// The main loop reached the quit: from here the watchdog leaves the process alone.
void QuitSignalsReachedQuit();
/// Restores the default actions and ends the watchdog.
void UninstallQuitSignals();
