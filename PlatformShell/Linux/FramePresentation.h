#pragma once
// How the stand-in for the phone's screen is shown on a desktop: the engine draws into a portrait surface
// (the native screen upright) and turns its picture by the screen's orientation, as the phone's display
// does; the desktop window and the written frames turn it back, so that a person sees it as someone holding
// the phone in that orientation does. Window points map back to the portrait points of the screen, which is
// what touches and input scripts carry, so a click lands on what is drawn under the pointer. The engine's
// own screen, orientation and touch logic are not touched: this is presentation only.

#include <cstdint>
#include <vector>

#include "Runtime/Math/Vector2.h"

struct FramePresentation
{
    /// The screen orientation the picture is shown in (1 portrait to 4 landscape right; others as
    /// portrait).
    int orientation = 1;
    /// The portrait surface in pixels (and the screen in portrait points).
    int surfaceWidth = 320;
    int surfaceHeight = 480;

    bool IsLandscape() const;
    /// The shown picture's size: the surface's, with the sides swapped in landscape.
    int GetWidth() const;
    int GetHeight() const;
    /// A point of the shown picture (origin top left) as a portrait point of the screen (origin top left).
    Vector2f ToScreenPoint(float x, float y) const;
    /// Turns the surface's RGBA8 rows (bottom row first) into the shown picture's, bottom row first too.
    void Turn(const std::vector<std::uint8_t>& surface, std::vector<std::uint8_t>& shown) const;
};
