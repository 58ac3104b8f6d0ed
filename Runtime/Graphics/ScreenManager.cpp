/*
 * Derives the screen's width and height from one fixed native size and the current orientation.
 * Resolution requests and orientation changes both go through SetResolution, which settles the
 * orientation, reports the resulting rectangle through the installed hook and stores the size in
 * the preferences. The manager is created on first access; the hooks are kept apart from it, so
 * resetting the manager leaves them installed.
 */
#include "Runtime/Graphics/ScreenManager.h"

#include "Runtime/Preferences/PlayerPrefs.h"

#include <algorithm>
#include <memory>

namespace
{
ScreenWindowHooks gWindowHooks;
std::unique_ptr<ScreenManager> gScreenManager;

bool IsPortrait(int orientation)
{
    return orientation == kPortrait || orientation == kPortraitUpsideDown;
}
} // namespace

void SetScreenWindowHooks(const ScreenWindowHooks& hooks)
{
    gWindowHooks = hooks;
}

const ScreenWindowHooks& GetScreenWindowHooks()
{
    return gWindowHooks;
}

Rectf GetScreenWindowRect()
{
    if (gWindowHooks.getWindowRect != nullptr)
        return gWindowHooks.getWindowRect();
    const ScreenManager& screen = GetScreenManager();
    return Rectf(0.0f, 0.0f, static_cast<float>(screen.GetWidth()), static_cast<float>(screen.GetHeight()));
}

int ScreenManager::WidthInOrientation(int orientation) const
{
    return IsPortrait(orientation) ? m_NativeHeight : m_NativeWidth;
}

int ScreenManager::HeightInOrientation(int orientation) const
{
    return IsPortrait(orientation) ? m_NativeWidth : m_NativeHeight;
}

int ScreenManager::GetWidth() const
{
    return WidthInOrientation(m_Orientation);
}

int ScreenManager::GetHeight() const
{
    return HeightInOrientation(m_Orientation);
}

Resolution ScreenManager::GetCurrentResolution() const
{
    return Resolution{m_NativeHeight, m_NativeWidth, 60};
}

void ScreenManager::GetResolutions(std::vector<Resolution>& resolutions) const
{
    resolutions.clear();
}

bool ScreenManager::SetResolution(int width, int height, bool)
{
    int orientation = m_Orientation;
    auto isNativeSide = [this](int side) { return side == m_NativeWidth || side == m_NativeHeight; };
    if (isNativeSide(width) && isNativeSide(height))
    {
        // With a native size of 480 x 320 in portrait, a request for 480 x 320 finds 320 < 480 and
        // turns to landscape left. A screen already in landscape right has width 480, passes both
        // tests and keeps its orientation.
        if (WidthInOrientation(orientation) < width)
            orientation = kLandscapeLeft;
        if (WidthInOrientation(orientation) > width)
            orientation = kPortrait;
    }
    else
    {
        // A size that is not made of native sides only swaps a flipped orientation for the normal
        // one of the same shape: 800 x 600 turns landscape right into landscape left, but leaves
        // portrait alone.
        if (width > height && orientation == kLandscapeRight)
            orientation = kLandscapeLeft;
        if (width < height && orientation == kPortraitUpsideDown)
            orientation = kPortrait;
    }
    // Stored before the hook and the preferences, because GetWidth and GetHeight below read it.
    m_Orientation = orientation;

    if (gWindowHooks.setWindowRect != nullptr)
    {
        const Rectf window(0.0f, 0.0f, static_cast<float>(GetWidth()), static_cast<float>(GetHeight()));
        // The unrotated screen is the portrait shape, 320 x 480 by default, whatever the
        // orientation.
        const Rectf screen(0.0f, 0.0f, static_cast<float>(m_NativeHeight), static_cast<float>(m_NativeWidth));
        gWindowHooks.setWindowRect(window, &screen);
    }
    PlayerPrefsSetInt("Screenmanager Resolution Width", GetWidth());
    PlayerPrefsSetInt("Screenmanager Resolution Height", GetHeight());
    PlayerPrefsSetInt("Screenmanager Is Fullscreen mode", 1);
    return true;
}

void ScreenManager::SetFullscreen(bool fullscreen)
{
    if (!fullscreen)
        SetResolution(GetWidth(), GetHeight(), false);
}

void ScreenManager::SetNativeSize(int width, int height)
{
    // Sorting the sides makes 320 x 480 and 480 x 320 store the same values; WidthInOrientation
    // relies on the long side being the native width.
    m_NativeWidth = std::max(width, height);
    m_NativeHeight = std::min(width, height);
}

ScreenManager& GetScreenManager()
{
    if (!gScreenManager)
        gScreenManager = std::make_unique<ScreenManager>();
    return *gScreenManager;
}

void ResetScreenManager()
{
    gScreenManager.reset();
}

int GetScreenOrientation()
{
    return GetScreenManager().GetOrientation();
}

void SetScreenOrientation(int orientation)
{
    ScreenManager& screen = GetScreenManager();
    if (orientation == screen.GetOrientation())
        return;
    // Set first, so that the size passed below already has the new shape and SetResolution keeps
    // the exact orientation, including the flipped ones.
    if (orientation >= kPortrait && orientation <= kLandscapeRight)
        screen.SetOrientationValue(orientation);
    screen.SetResolution(screen.GetWidth(), screen.GetHeight(), true);
}

void SetNativeScreenSize(int width, int height)
{
    GetScreenManager().SetNativeSize(width, height);
}
