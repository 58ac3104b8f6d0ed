/*
 * Converts between the upright portrait surface and the picture shown for an orientation. The
 * shown size follows from IsLandscape, ToScreenPoint carries a shown point back to the portrait
 * screen, and Turn does the same per pixel to copy the picture. The two mappings must change
 * together, or clicks would land beside what is drawn.
 */
#include "PlatformShell/Linux/FramePresentation.h"

#include "Runtime/Graphics/ScreenManager.h"

bool FramePresentation::IsLandscape() const
{
    return orientation == kLandscapeLeft || orientation == kLandscapeRight;
}

int FramePresentation::GetWidth() const
{
    return IsLandscape() ? surfaceHeight : surfaceWidth;
}

int FramePresentation::GetHeight() const
{
    return IsLandscape() ? surfaceWidth : surfaceHeight;
}

Vector2f FramePresentation::ToScreenPoint(float x, float y) const
{
    const float w = static_cast<float>(surfaceWidth);
    const float h = static_cast<float>(surfaceHeight);
    switch (orientation)
    {
    case kPortraitUpsideDown:
        return Vector2f(w - x, h - y);
    // Landscape left: the game's top lies along the portrait screen's right edge, its left along the top.
    case kLandscapeLeft:
        // On a 320x480 surface the shown picture is 480x320; its top left (0, 0) gives (320, 0),
        // the portrait's top right, and its top right (480, 0) gives (320, 480).
        return Vector2f(w - y, x);
    case kLandscapeRight:
        return Vector2f(y, h - x);
    default:
        return Vector2f(x, y);
    }
}

void FramePresentation::Turn(const std::vector<std::uint8_t>& surface, std::vector<std::uint8_t>& shown) const
{
    const int w = surfaceWidth;
    const int h = surfaceHeight;
    const int width = GetWidth();
    const int height = GetHeight();
    // Cleared before the size test, so a surface that is too short yields a blank picture of the
    // right size. The two vectors must be different objects, or this would wipe the source.
    shown.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u, 0);
    if (surface.size() < shown.size())
        return;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // The shown pixel (x, y) and its portrait source (px, py), both counted from the top left; the
            // pixel centres map exactly as ToScreenPoint maps points.
            int px = x;
            int py = y;
            switch (orientation)
            {
            case kPortraitUpsideDown:
                px = w - 1 - x;
                py = h - 1 - y;
                break;
            case kLandscapeLeft:
                px = w - 1 - y;
                py = x;
                break;
            case kLandscapeRight:
                px = y;
                py = h - 1 - x;
                break;
            default:
                break;
            }
            // Rows are stored bottom first, so both row numbers are flipped. In landscape left at
            // 320x480, shown (0, 0) has the source (319, 0): from is (479 * 320 + 319) * 4 =
            // 614396 and to is (319 * 480 + 0) * 4 = 612480.
            const std::size_t from = (static_cast<std::size_t>(h - 1 - py) * w + px) * 4u;
            const std::size_t to = (static_cast<std::size_t>(height - 1 - y) * width + x) * 4u;
            for (int channel = 0; channel < 4; ++channel)
                shown[to + channel] = surface[from + channel];
        }
    }
}
