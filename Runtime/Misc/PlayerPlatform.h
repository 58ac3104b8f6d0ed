#pragma once
// Small process-wide services of the platform layer that the player and the engine share: the main view
// and the GL view inside it, the documents folder, the monotonic clock and the play-mode flag. The
// platform layer (PlatformShell/) implements them; everything here runs on the main thread.

#include <string>
#include <vector>

/// A view of the platform window: the main view holds the GL view and the views other services add.
struct PlatformView
{
    /// True for the view whose surface the GL context draws into.
    bool isGLView = false;
    /// The GL view takes several touches at once (the game's two-finger gestures need it).
    bool multipleTouchEnabled = true;
    std::vector<PlatformView*> subviews;
};

/// Registers the application's main view (the window the shell made for the GL surface); null clears it.
void SetMainView(PlatformView* view);
/// The registered main view, or null before the shell registered one.
PlatformView* GetMainView();
/// The first subview of the main view that is the GL view; null without a main view or GL view.
PlatformView* FindGLView();

/// The folder for the player's documents (screenshots, service data), made on first use beside the
/// preference file in the user's data folder.
std::string GetDocumentsFolder();

/// Seconds since the first call (0 on the first call), from a monotonic tick counter.
double MonotonicSeconds();
/// Replaces the tick source of MonotonicSeconds (null restores the system clock). Deterministic runs and
/// tests step a clock of their own; the source answers seconds on any fixed origin.
using MonotonicClockSource = double (*)();
void SetMonotonicClockSource(MonotonicClockSource source);

/// The play-mode flag: always true in the player.
bool IsPlayModeActive();

/// The path of a file in the documents folder; empty (with a logged error) for anything but a plain file
/// name, so that no caller writes outside the folder.
std::string GetDocumentsFilePath(const std::string& fileName);
