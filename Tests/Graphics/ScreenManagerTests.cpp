/*
 * Checks how the screen manager combines orientation, requested resolution and native size, and
 * what it passes on to the window hook and the stored preferences. The fixture gives each test a
 * fresh preference folder, a reset manager with a 320 x 480 surface, and a hook that records its
 * calls in gWindow. Tests then change the orientation or resolution and compare the manager's
 * getters, the recorded rectangle and the preference keys. The call count matters as much as the
 * rectangle, since several tests prove that nothing was applied.
 */
#include "Runtime/Graphics/ScreenManager.h"

#include "Runtime/Preferences/PlayerPrefs.h"
#include "Runtime/Preferences/PreferenceStore.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// What the window hook last received and how often it ran. A null screen pointer is recorded as a
// default Rectf.
struct WindowCall
{
    int count = 0;
    Rectf rect;
    Rectf screen;
};
// Global because the recording hook is a lambda without captures. SetUp clears it, so counts start
// at zero in each test.
WindowCall gWindow;

class ScreenManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // preferences.
        m_Folder = std::filesystem::temp_directory_path() / ("ScreenManagerTest" + std::to_string(getpid()));
        // An earlier process with the same id may have ended before its TearDown, and its stored
        // keys would upset the tests that expect a key to be missing.
        std::filesystem::remove_all(m_Folder);
        SetPreferenceFolder(m_Folder.string());
        ResetScreenManager();
        SetNativeScreenSize(320, 480);
        gWindow = WindowCall();
        ScreenWindowHooks hooks;
        hooks.setWindowRect = [](const Rectf& rect, const Rectf* screen)
        {
            gWindow.count++;
            gWindow.rect = rect;
            gWindow.screen = screen != nullptr ? *screen : Rectf();
        };
        // Must be read before the new hooks go in, or TearDown would restore the recording hook
        // instead of the earlier ones.
        m_SavedHooks = GetScreenWindowHooks();
        SetScreenWindowHooks(hooks);
    }
    void TearDown() override
    {
        SetScreenWindowHooks(m_SavedHooks);
        ResetScreenManager();
        SetPreferenceFolder("");
        std::filesystem::remove_all(m_Folder);
    }

    std::filesystem::path m_Folder;
    ScreenWindowHooks m_SavedHooks;
};

TEST_F(ScreenManagerTest, SizeFollowsTheOrientation)
{
    ScreenManager& screen = GetScreenManager();
    // The surface was given as 320 x 480: the long side is the native width whatever the order.
    EXPECT_EQ(screen.GetNativeWidth(), 480);
    EXPECT_EQ(screen.GetNativeHeight(), 320);
    // Each row is orientation, width, height: 1 and 2 are the portrait values, 3 and 4 the
    // landscape ones.
    const int expected[][3] = {{1, 320, 480}, {2, 320, 480}, {3, 480, 320}, {4, 480, 320}};
    for (const auto& [orientation, width, height] : expected)
    {
        screen.SetOrientationValue(orientation);
        EXPECT_EQ(screen.GetWidth(), width) << "orientation " << orientation;
        EXPECT_EQ(screen.GetHeight(), height) << "orientation " << orientation;
        // The current resolution, unlike GetWidth and GetHeight, stays 320 x 480 in all four
        // orientations.
        const Resolution current = screen.GetCurrentResolution();
        EXPECT_EQ(current.width, 320);
        EXPECT_EQ(current.height, 480);
        EXPECT_EQ(current.refreshRate, 60);
    }
    // Starts with three entries so that an empty result proves the call cleared the vector, not
    // merely that it added nothing.
    std::vector<Resolution> resolutions(3);
    screen.GetResolutions(resolutions);
    EXPECT_TRUE(resolutions.empty());
}

TEST_F(ScreenManagerTest, InitialStateBeforeTheSurfaceIsKnown)
{
    // SetUp has already given a surface size, so a second reset is needed to see the defaults.
    ResetScreenManager();
    const ScreenManager& screen = GetScreenManager();
    EXPECT_EQ(screen.GetOrientation(), kPortrait);
    EXPECT_EQ(screen.GetWidth(), 320);
    EXPECT_EQ(screen.GetHeight(), 480);
    EXPECT_TRUE(screen.GetShowCursor());
    EXPECT_FALSE(screen.IsScreenFlipped());
    EXPECT_TRUE(screen.GetFullscreen());
}

// One request: the orientation before it, the size asked for, and the orientation that must
// result.
struct ResolutionCase
{
    int orientation;
    int width;
    int height;
    int expectedOrientation;
};

class ScreenResolution : public ScreenManagerTest, public testing::WithParamInterface<ResolutionCase>
{
};

TEST_P(ScreenResolution, RequestPicksTheOrientationAndStoresTheOrientedSize)
{
    const ResolutionCase& c = GetParam();
    ScreenManager& screen = GetScreenManager();
    screen.SetOrientationValue(c.orientation);
    // Asks for windowed mode, yet the fullscreen key checked below must still be stored as 1.
    EXPECT_TRUE(screen.SetResolution(c.width, c.height, false));
    EXPECT_EQ(screen.GetOrientation(), c.expectedOrientation);

    // The request itself is never stored: the keys hold the size of the chosen orientation.
    const bool portrait = c.expectedOrientation <= 2;
    // The fallback of -1 cannot be mistaken for a real size, so a key that was never written fails
    // the check.
    EXPECT_EQ(PlayerPrefsGetInt("Screenmanager Resolution Width", -1), portrait ? 320 : 480);
    EXPECT_EQ(PlayerPrefsGetInt("Screenmanager Resolution Height", -1), portrait ? 480 : 320);
    EXPECT_EQ(PlayerPrefsGetInt("Screenmanager Is Fullscreen mode", -1), 1);
    // Exactly one call also shows that SetOrientationValue above changes the orientation without
    // touching the window. It is an assertion because the rectangles below mean nothing without a
    // call.
    ASSERT_EQ(gWindow.count, 1);
    EXPECT_EQ(gWindow.rect, Rectf(0, 0, portrait ? 320 : 480, portrait ? 480 : 320));
    // The second rectangle stays at 320 x 480 even when the window rectangle is landscape.
    EXPECT_EQ(gWindow.screen, Rectf(0, 0, 320, 480));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ScreenResolution,
    testing::Values(ResolutionCase{1, 480, 320, 3},  // wider than portrait: landscape left
                    ResolutionCase{3, 320, 480, 1},  // narrower than landscape: portrait
                    ResolutionCase{4, 320, 480, 1},  // from landscape right too
                    ResolutionCase{2, 320, 480, 2},  // already that shape: kept
                    ResolutionCase{4, 480, 320, 4},  // already that shape: kept
                    ResolutionCase{2, 480, 480, 3},  // square of native sides: wider than portrait
                    ResolutionCase{4, 800, 600, 3},  // not native: landscape right turns left
                    ResolutionCase{1, 800, 600, 1},  // not native: portrait stays
                    ResolutionCase{2, 600, 800, 1},  // not native: upside down turns upright
                    ResolutionCase{3, 600, 800, 3}), // not native: landscape stays
    [](const testing::TestParamInfo<ResolutionCase>& info)
    {
        const ResolutionCase& c = info.param;
        // Test names must be unique and made of letters, digits and underscores; the first case
        // becomes From1Request480x320. A new case therefore needs its own combination of
        // orientation and size.
        return "From" + std::to_string(c.orientation) + "Request" + std::to_string(c.width) + "x" +
               std::to_string(c.height);
    });

TEST_F(ScreenManagerTest, OrientationChangeReappliesTheResolutionUnlessUnchanged)
{
    SetScreenOrientation(kPortrait);
    EXPECT_EQ(gWindow.count, 0) << "the current orientation does nothing at all";

    SetScreenOrientation(kLandscapeRight);
    EXPECT_EQ(GetScreenOrientation(), kLandscapeRight);
    EXPECT_EQ(gWindow.count, 1);
    EXPECT_EQ(gWindow.rect, Rectf(0, 0, 480, 320));

    // The values just outside the valid range of 1 to 4. Both leave the orientation alone but call
    // the window hook, which takes the count from 1 to 3.
    for (int invalid : {0, 5})
    {
        SetScreenOrientation(invalid);
        EXPECT_EQ(GetScreenOrientation(), kLandscapeRight);
    }
    EXPECT_EQ(gWindow.count, 3) << "an invalid value still applies the resolution";
}

TEST_F(ScreenManagerTest, FullscreenOffReappliesTheCurrentSize)
{
    ScreenManager& screen = GetScreenManager();
    // Turning fullscreen on while it is on must neither reach the window nor write a key.
    screen.SetFullscreen(true);
    EXPECT_EQ(gWindow.count, 0);
    EXPECT_FALSE(PlayerPrefsHasKey("Screenmanager Resolution Width"));
    screen.SetFullscreen(false);
    EXPECT_EQ(gWindow.count, 1);
    // Turning it off only applies and stores the current size; the getter still reports
    // fullscreen.
    EXPECT_TRUE(screen.GetFullscreen());
    EXPECT_EQ(PlayerPrefsGetInt("Screenmanager Resolution Width", -1), 320);
}

TEST_F(ScreenManagerTest, CursorCanBeHiddenButNeverLocked)
{
    ScreenManager& screen = GetScreenManager();
    screen.SetShowCursor(false);
    screen.SetLockCursor(true);
    EXPECT_FALSE(screen.GetShowCursor());
    EXPECT_FALSE(screen.GetLockCursor());
}

TEST_F(ScreenManagerTest, WindowRectIsTheWholeScreenWithoutARenderManager)
{
    // The fixture's hooks set only setWindowRect, so the query falls back to the oriented screen
    // size.
    GetScreenManager().SetOrientationValue(kLandscapeLeft);
    EXPECT_EQ(GetScreenWindowRect(), Rectf(0, 0, 480, 320));
    ScreenWindowHooks hooks;
    hooks.getWindowRect = [] { return Rectf(1, 2, 3, 4); };
    // Replaces the fixture's hooks; TearDown still restores the ones saved in SetUp.
    SetScreenWindowHooks(hooks);
    EXPECT_EQ(GetScreenWindowRect(), Rectf(1, 2, 3, 4));
}
} // namespace
