#pragma once
// The screen of the device: a fixed native size (the long side L, the short side S) seen in one of four
// orientations. Everything that needs the screen's size in pixels (cameras, input, render targets) asks
// the screen manager for the width and height of the current orientation. Resolution requests cannot
// change the size; they only turn the screen between portrait and landscape.
#include "Runtime/Math/Rect.h"

#include <vector>

enum ScreenOrientation
{
    kPortrait = 1,
    kPortraitUpsideDown = 2,
    kLandscapeLeft = 3,
    kLandscapeRight = 4,
};

struct Resolution
{
    int width;
    int height;
    int refreshRate;
};

/// What the screen manager tells the render manager, which installs these; until it does, nothing is told
/// and the window rectangle reads as the whole screen.
struct ScreenWindowHooks
{
    /// The window rectangle for the current orientation, and the unrotated screen (null when there is none).
    void (*setWindowRect)(const Rectf& rect, const Rectf* screenRect) = nullptr;
    Rectf (*getWindowRect)() = nullptr;
};

void SetScreenWindowHooks(const ScreenWindowHooks& hooks);
const ScreenWindowHooks& GetScreenWindowHooks();
/// The render manager's window rectangle, or (0, 0, width, height) of the screen without one.
Rectf GetScreenWindowRect();

class ScreenManager
{
public:
    /// S in the portrait orientations, L in the landscape ones.
    int GetWidth() const;
    /// L in the portrait orientations, S in the landscape ones.
    int GetHeight() const;
    /// (S, L, 60) whatever the orientation.
    Resolution GetCurrentResolution() const;
    /// Leaves the list empty: the device offers no list of resolutions.
    void GetResolutions(std::vector<Resolution>& resolutions) const;
    /// Turns the screen to the orientation whose shape matches the request, tells the render manager and
    /// stores the resolution preferences. The size itself never changes; fullscreen is not used.
    bool SetResolution(int width, int height, bool fullscreen);

    bool GetFullscreen() const { return true; }
    /// True changes nothing; false re-applies the current width and height.
    void SetFullscreen(bool fullscreen);
    bool GetShowCursor() const { return m_ShowCursor; }
    void SetShowCursor(bool show) { m_ShowCursor = show; }
    /// The cursor cannot be locked on the device.
    bool GetLockCursor() const { return false; }
    void SetLockCursor(bool) {}
    /// Never set on the device; read when rendering to the screen.
    bool IsScreenFlipped() const { return m_ScreenFlipped; }

    int GetOrientation() const { return m_Orientation; }
    void SetOrientationValue(int orientation) { m_Orientation = orientation; }
    int GetNativeWidth() const { return m_NativeWidth; }
    int GetNativeHeight() const { return m_NativeHeight; }
    /// The larger side becomes the native width, the smaller the native height.
    void SetNativeSize(int width, int height);

private:
    int WidthInOrientation(int orientation) const;
    int HeightInOrientation(int orientation) const;

    int m_Orientation = kPortrait;
    bool m_ShowCursor = true;
    bool m_ScreenFlipped = false;
    int m_NativeWidth = 480;
    int m_NativeHeight = 320;
};

/// The one screen manager, created on first use.
ScreenManager& GetScreenManager();
/// Resets the screen manager to its initial state (tests, a second player start in one process).
void ResetScreenManager();

/// The device's screen services.
int GetScreenOrientation();
/// A value outside 1..4 keeps the orientation; either way the resolution is applied anew, unless the value
/// is the current orientation.
void SetScreenOrientation(int orientation);
/// From the GL surface at start-up: the larger side becomes the native width.
void SetNativeScreenSize(int width, int height);
