#pragma once
// Small process-wide services of the platform layer that the player and the engine share: the main view
// and the GL view inside it, the documents folder, the monotonic clock and the play-mode flag. The
// platform layer (PlatformShell/) implements them; everything here runs on the main thread.

#include <cstddef>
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
    /// A view over the GL view that takes the touches itself: called for a touch set in which a touch ended.
    void (*touchesEnded)(void* owner) = nullptr;
    void* owner = nullptr;
};

/// Hands the touches to the topmost subview of the main view that takes touches; true when one took them
/// (the game then sees none of them).
bool DeliverTouchesToOverlay(const int* phases, std::size_t count);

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
/// Whether a replaced source steps the clock (a deterministic run or a test): what runs beside the frames
/// is waited for rather than raced.
bool IsMonotonicClockStepped();

/// The play-mode flag: always true in the player.
bool IsPlayModeActive();

/// The path of a file in the documents folder; empty (with a logged error) for anything but a plain file
/// name, so that no caller writes outside the folder.
std::string GetDocumentsFilePath(const std::string& fileName);

/// Hands an http, https or mailto address to the desktop's opener (as one argument, never through a shell)
/// when a desktop session exists, else logs it. Other schemes and addresses with characters a shell would
/// run or split on are refused with a logged error (a query's '?' is not one). True when the opener was
/// started.
bool OpenURL(const std::string& address);
/// Whether OpenURL accepts the address (the scheme and character rules above).
bool IsOpenableURL(const std::string& address);
/// Replaces the program OpenURL starts ("xdg-open" when empty); for tests.
void SetURLOpenerProgram(const std::string& program);

/// Plays a movie full-screen over the game while the player is paused (see PlatformShell/Linux/
/// MoviePlayer.h): a raw file of the data folder (relative paths under its "Raw/"; a leading "/" from the
/// bundle's root) or, with isURL, an http or https address. rgba is the background colour; control mode and
/// scaling mode 0 to 3. Does nothing while a movie plays or for an empty path.
void PlayMovie(const std::string& path, const unsigned char rgba[4], int controlMode, int scalingMode,
               bool isURL);
