#pragma once
// The game's sheets: per sheet, a table of the rectangles the game's code cuts out of it (image rows, from
// the top-left corner) with the picture drawn into each. These tables are the one description of every
// sheet's layout; the drawing code, the tool's output and its tests all read them.

#include "Tools/GameArt/Canvas.h"

#include <functional>
#include <string>
#include <vector>

namespace GameArt
{
struct Sprite
{
    std::string name;
    Box box;
    /// Draws the picture into `box` (the canvas is clipped to it). Sprites that show nothing on purpose (the
    /// blank digit frame) draw nothing and are marked blank.
    std::function<void(Canvas&, const Box&)> draw;
    bool blank = false;
};

struct Sheet
{
    std::string file;
    int width = 0;
    int height = 0;
    /// Painted first, unclipped: the ground of sheets that fill the whole texture (tiles, ground).
    std::function<void(Canvas&)> background;
    std::vector<Sprite> sprites;
};

std::vector<Sheet> HudSheets();
std::vector<Sheet> MenuSheets();
std::vector<Sheet> TitleSheets();
std::vector<Sheet> WorldSheets();

/// Digit frames 0 to 9 of a DigitRow style from (left, top), frame 10 (blank) after the 9 and, when `minus`,
/// frame -1 (a minus sign) before the 0.
void AddDigitFrames(std::vector<Sprite>& sprites, const std::string& prefix, float left, float top, float w,
                    float h, const Color& color, bool minus);

/// Every sheet the tool writes, in file order.
std::vector<Sheet> AllSheets();
/// The sheet's pixels: background, then every sprite in table order, each clipped to its box.
Canvas DrawSheet(const Sheet& sheet);
/// The sprite of a sheet by name (nullptr when absent).
const Sprite* FindSprite(const Sheet& sheet, const std::string& name);
} // namespace GameArt
