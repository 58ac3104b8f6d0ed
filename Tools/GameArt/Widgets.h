#pragma once
// The look shared by every sheet: one palette, panels and buttons with rims and shadows, and the icons of
// the game's controls.

#include "Tools/GameArt/Canvas.h"

#include <string>
#include <utility>
#include <vector>

namespace GameArt
{
namespace Palette
{
const Color kNight = Rgb(12, 20, 38);
const Color kDeep = Rgb(22, 38, 66);
const Color kSteel = Rgb(52, 86, 128);
const Color kSky = Rgb(120, 178, 230);
const Color kRim = Rgb(188, 214, 240);
const Color kAmber = Rgb(255, 182, 48);
const Color kOrange = Rgb(240, 110, 30);
const Color kRed = Rgb(226, 52, 44);
const Color kGreen = Rgb(86, 214, 110);
const Color kCyan = Rgb(92, 214, 255);
const Color kWhite = Rgb(246, 244, 234);
const Color kGrey = Rgb(120, 128, 140);
const Color kBlack = Rgb(0, 0, 0);
} // namespace Palette

/// A rounded panel filling the box: a drop shadow, a vertical gradient from `top` to `bottom`, a light rim
/// and a gloss on its upper half.
void Panel(Canvas& canvas, const Box& box, const Color& top, const Color& bottom, float radius,
           const Color& rim = Palette::kRim);
/// A panel in a base colour with a centred label.
void Button(Canvas& canvas, const Box& box, const std::string& label, const Color& base, int textSize = 40);
/// A round badge (disc with rim) filling the box's inscribed circle.
void Disc(Canvas& canvas, const Box& box, const Color& base);

enum class Icon
{
    kArrowLeft,
    kArrowRight,
    kArrowUp,
    kArrowDown,
    kEqual,
    kCheck,
    kCross,
    kQuestion,
    kPlay,
    kPause,
    kLoop,
    kUTurn,
    kSidestep,
    kRepair,
    kCrosshair,
    kShield,
    kRam,
    kTrophy,
    kStar,
    kFlame,
    kSkull,
    kKey,
    kClock,
    kWaves,
    kPerson
};
/// A help page filling the box: a title and lines of text, each behind its icon.
void HelpPanel(Canvas& canvas, const Box& box, const std::string& title,
               const std::vector<std::pair<Icon, std::string>>& lines, float lineStep);

/// The icon centred in the box, in the colour, with a thin dark outline.
void DrawIcon(Canvas& canvas, const Box& box, Icon icon, const Color& color);
} // namespace GameArt
