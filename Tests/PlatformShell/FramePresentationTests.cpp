#include "PlatformShell/Linux/FramePresentation.h"

#include <cstdint>
#include <vector>

#include "PlatformShell/Linux/DesktopWindow.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/TouchInput.h"

#include <gtest/gtest.h>

namespace
{
struct TurnCase
{
    const char* name;
    int orientation;
    int width, height;
    // The shown picture's pixels, top row first, as numbers of the portrait pixels they come from.
    std::vector<int> shown;
};

class FramePresentationTurn : public testing::TestWithParam<TurnCase>
{
};

// A 2 x 3 portrait surface whose pixels are numbered from its top left:
//   0 1
//   2 3
//   4 5
// (stored bottom row first, as GL reads it back). Landscape left shows its right column on top.
TEST_P(FramePresentationTurn, ShowsTheSurfaceUpright)
{
    const TurnCase& c = GetParam();
    FramePresentation presentation;
    presentation.orientation = c.orientation;
    presentation.surfaceWidth = 2;
    presentation.surfaceHeight = 3;
    std::vector<std::uint8_t> surface;
    for (int row = 2; row >= 0; --row)
        for (int column = 0; column < 2; ++column)
            surface.insert(surface.end(), {static_cast<std::uint8_t>(row * 2 + column), 0, 0, 255});
    std::vector<std::uint8_t> shown;
    presentation.Turn(surface, shown);
    ASSERT_EQ(presentation.GetWidth(), c.width);
    ASSERT_EQ(presentation.GetHeight(), c.height);
    ASSERT_EQ(shown.size(), surface.size());
    std::vector<int> topFirst;
    for (int row = c.height - 1; row >= 0; --row)
        for (int column = 0; column < c.width; ++column)
            topFirst.push_back(shown[(row * c.width + column) * 4]);
    EXPECT_EQ(topFirst, c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Orientations, FramePresentationTurn,
    testing::Values(TurnCase{"Portrait", kPortrait, 2, 3, {0, 1, 2, 3, 4, 5}},
                    TurnCase{"UpsideDown", kPortraitUpsideDown, 2, 3, {5, 4, 3, 2, 1, 0}},
                    TurnCase{"LandscapeLeft", kLandscapeLeft, 3, 2, {1, 3, 5, 0, 2, 4}},
                    TurnCase{"LandscapeRight", kLandscapeRight, 3, 2, {4, 2, 0, 5, 3, 1}}),
    [](const testing::TestParamInfo<TurnCase>& info) { return info.param.name; });

// A point of the shown picture reaches the game where the engine draws what shows under it: the engine's
// own touch turn of the portrait point gives the picture point in the game's screen (bottom left origin).
TEST(FramePresentation, WindowPointsReachTheGameWhereTheyAreShown)
{
    for (int orientation : {kPortrait, kPortraitUpsideDown, kLandscapeLeft, kLandscapeRight})
    {
        FramePresentation presentation;
        presentation.orientation = orientation;
        const int width = presentation.GetWidth();
        const int height = presentation.GetHeight();
        for (const Vector2f& point :
             {Vector2f(0.0f, 0.0f), Vector2f(345.0f, 216.0f), Vector2f(10.0f, 300.0f)})
        {
            const Vector2f screen = presentation.ToScreenPoint(point.x, point.y);
            const Vector2f game = OrientTouchPoint(screen, orientation, width, height);
            EXPECT_FLOAT_EQ(game.x, point.x) << orientation;
            EXPECT_FLOAT_EQ(game.y, static_cast<float>(height) - point.y) << orientation;
        }
    }
}

// In landscape the window is 480 x 320; a click and the mirrored Ctrl finger become portrait touches.
TEST(FramePresentation, TheTranslatorTurnsClicksAndTheSecondFingerBack)
{
    WindowInputTranslator translator(320, 480);
    translator.SetOrientation(kLandscapeLeft);
    WindowEvent press;
    press.type = WindowEvent::kButtonPress;
    press.x = 345.0f;
    press.y = 216.0f;
    press.modifier = true;
    std::vector<ScriptedInputEvent> out;
    translator.Translate(press, 1, out);
    ASSERT_EQ(out.size(), 2u);
    // The title's start button, layout (345, 104) from the bottom left: portrait point (104, 345).
    EXPECT_FLOAT_EQ(out[0].position.x, 104.0f);
    EXPECT_FLOAT_EQ(out[0].position.y, 345.0f);
    // Mirrored through the window's centre (240, 160): window (135, 104), portrait (216, 135).
    EXPECT_FLOAT_EQ(out[1].position.x, 216.0f);
    EXPECT_FLOAT_EQ(out[1].position.y, 135.0f);
}
} // namespace
