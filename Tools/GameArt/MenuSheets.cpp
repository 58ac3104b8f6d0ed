// The front end's sheets: menu sheets A and B (512), the large menu sheet, the mode pictures, the pilot
// pictures, the cards and banners of the carousels and the help pages.

#include "Tools/GameArt/Sheets.h"
#include "Tools/GameArt/Widgets.h"

#include <cmath>

namespace GameArt
{
namespace
{
using namespace Palette;
using Draw = std::function<void(Canvas&, const Box&)>;

// These three tables belong together: one index, the appearance, picks the colour, the name and
// the icon of a pilot. They must keep the same length and order, and the 3 in Portrait's
// remainders is that length.
const Color kPilotColors[] = {Rgb(200, 50, 44), Rgb(40, 110, 200), Rgb(230, 150, 30)};
const char* const kPilotNames[] = {"LOCK-ON", "SHIELD", "RAM"};
const Icon kPilotIcons[] = {Icon::kCrosshair, Icon::kShield, Icon::kRam};

// Paints from back to front: background, shoulders, helmet, visor, its reflection, stripe, and the
// pilot's icon on top. Appearances from 3 upwards repeat the first three; a negative one would
// index before the tables.
void Portrait(Canvas& c, const Box& b, int appearance)
{
    const Color base = kPilotColors[appearance % 3];
    c.Fill(b, RoundedBox(b.Inset(0.5f), b.w * 0.1f),
           VerticalGradient(b.y, b.Bottom(), Mix(base, kWhite, 0.35f), base.Scaled(0.45f)));
    // Sizes are given for a picture 128 wide and scaled by s. The head hangs from the top edge and
    // the shoulders stand on the bottom one, so in a box lower than it is wide the two move closer
    // together. The shoulders are a circle of radius 62 centred 30 below the picture, of which the
    // top 32 show.
    const float cx = b.CenterX(), s = b.w / 128.0f;
    // Shoulders, helmet, visor and the helmet's stripe.
    c.Fill(b, Circle(cx, b.Bottom() + 30 * s, 62 * s),
           VerticalGradient(b.Bottom() - 32 * s, b.Bottom(), kDeep, kNight));
    // The gradient's centre lies up and to the left of the helmet's, which puts the bright spot
    // there and makes the circle look round.
    c.Fill(b, Circle(cx, b.y + 56 * s, 38 * s),
           RadialGradient(cx - 12 * s, b.y + 40 * s, 60 * s, kWhite, kGrey));
    c.Fill(b, RoundedBox({cx - 27 * s, b.y + 46 * s, 54 * s, 24 * s}, 11 * s),
           VerticalGradient(b.y + 46 * s, b.y + 70 * s, Rgb(60, 200, 255), Rgb(10, 30, 70)));
    c.Fill(b, RoundedBox({cx - 22 * s, b.y + 49 * s, 22 * s, 5 * s}, 2.5f * s),
           Solid(kWhite.WithAlpha(0.7f)));
    // The stripe starts at 18, the top of the helmet (56 - 38), and ends at 44, just above the
    // visor, which starts at 46.
    c.Fill(b, RoundedBox({cx - 5 * s, b.y + 18 * s, 10 * s, 26 * s}, 4 * s), Solid(base));
    DrawIcon(c, Box{cx + 20 * s, b.Bottom() - 30 * s, 24 * s, 24 * s}, kPilotIcons[appearance % 3], kWhite);
}

void IconButton(Canvas& c, const Box& b, const std::string& label, const Color& base, Icon icon)
{
    Panel(c, b, Mix(base, kWhite, 0.25f), base.Scaled(0.5f), b.w * 0.22f);
    // Icon and label are placed by shares of the box. On a button 64 pixels high the icon ends
    // near row 37 and the label starts near row 40, so the two stay apart.
    DrawIcon(c, Box{b.x + b.w * 0.22f, b.y + 6, b.w * 0.52f, b.h * 0.48f}, icon, kWhite);
    c.Text(label, Box{b.x + 5, b.y + b.h * 0.62f, b.w - 11, b.h * 0.24f}, 14, kWhite, Font::kCondensedBold,
           0.6f);
}

void Plate(Canvas& c, const Box& b)
{
    // The corner radius is capped at 10 and shrinks on low plates: a height of 34 gives 10, a
    // height of 28 gives 8.4.
    Panel(c, b, Rgb(40, 66, 104, 0.92f), Rgb(16, 28, 50, 0.92f), std::min(10.0f, b.h * 0.3f));
}

// The inside is tinted at just 18 % so that the picture under the highlight stays visible; the
// frame carries the full colour. An empty label leaves the text out.
void Highlight(Canvas& c, const Box& b, const Color& color, const std::string& label)
{
    c.Fill(b, RoundedBox(b.Inset(3), 10), Solid(color.WithAlpha(0.18f)));
    const Distance frame = RoundedBox(b.Inset(4), 10);
    c.Fill(
        b, [frame](float x, float y) { return std::fabs(frame(x, y)) - 2.5f; }, Solid(color));
    if (!label.empty())
        c.Text(label, Box{b.x + 8, b.Bottom() - 20, b.w - 16, 13}, 12, kWhite, Font::kCondensedBold, 0.7f);
}

void Label(Canvas& c, const Box& b, const std::string& text, int size = 11, const Color& color = kCyan)
{
    c.Text(text, b, size, color, Font::kCondensedBold, 0.5f);
}

// Paints captions, separators and punctuation but no values. The counters are laid over this
// picture, so a label or a dot moved here no longer fits the digits unless their menu positions
// move too.
void StatsBackground(Canvas& c, const Box& b)
{
    Panel(c, b, Rgb(30, 52, 86, 0.94f), Rgb(12, 22, 40, 0.94f), 14);
    // Positions below are pixels of this picture: x = menu x + 208, y = 21 - menu y (the counters' places).
    const auto L = [&](float x, float y, float w, const std::string& t) {
        Label(c, Box{b.x + x, b.y + y, w, 11}, t);
    };
    // The y given to L is the top of an 11-pixel line: LEVEL covers the rows 11 to 22.
    L(12, 11, 34, "LEVEL");
    L(8, 70, 42, "STAGE");
    L(50, 70, 42, "BEST");
    L(90, 70, 42, "LIMIT");
    L(142, 36, 132, "EXPERIENCE");
    L(290, 70, 114, "BEST TIME");
    // Two dots at x 327 make a colon and the lower single one at x 367 a decimal point, all under
    // the BEST TIME caption.
    c.Fill(b, Circle(b.x + 327, b.y + 94, 1.8f), Solid(kAmber));
    c.Fill(b, Circle(b.x + 327, b.y + 103, 1.8f), Solid(kAmber));
    c.Fill(b, Circle(b.x + 367, b.y + 110, 1.8f), Solid(kAmber));
    // Unlike in L, y is the middle of the line here: KILLS at 141 covers the rows 136 to 146. That
    // makes it easy to line a row up with the dots beside it.
    const auto Row = [&](float x, float y, float w, const std::string& t) {
        c.Text(t, Box{b.x + x, b.y + y - 5, w, 10}, 10, kRim, Font::kCondensedBold);
    };
    Row(20, 141, 74, "KILLS");
    Row(20, 157, 74, "LOSSES");
    Row(160, 147, 74, "FLIGHTS");
    Row(160, 163, 66, "PLAY TIME");
    Row(280, 141, 58, "SHOTS");
    Row(280, 157, 74, "HIT RATE");
    // The decimal point of the hit rate, low in its row and left of the percent sign.
    c.Fill(b, Circle(b.x + 374, b.y + 161, 1.2f), Solid(kAmber));
    c.Text("%", Box{b.x + 384, b.y + 151, 12, 12}, 11, kRim, Font::kCondensedBold);
    // The colon of the play time: its dots lie 2.5 above and below 163, the middle of that row.
    c.Fill(b, Circle(b.x + 247, b.y + 160.5f, 0.9f), Solid(kAmber));
    c.Fill(b, Circle(b.x + 247, b.y + 165.5f, 0.9f), Solid(kAmber));
    // Two faint lines at 150 and 270 part the three columns of rows, which start at x 20, 160 and
    // 280.
    c.Fill(b, Segment(b.x + 150, b.y + 128, b.x + 150, b.y + 172, 0.6f), Solid(kRim.WithAlpha(0.4f)));
    c.Fill(b, Segment(b.x + 270, b.y + 128, b.x + 270, b.y + 172, 0.6f), Solid(kRim.WithAlpha(0.4f)));
}

// For k from 1 to 3 it shows three dots and lights the first k of them; 0 has a caption of its own
// instead of three dark dots. A k above 3 would look like 3.
void CountMark(Canvas& c, const Box& b, int k)
{
    c.Fill(b, RoundedBox(b.Inset(0.5f), 5), Solid(kBlack.WithAlpha(0.5f)));
    if (k == 0)
    {
        c.Text("BONUS CODE", b.Inset(1), 10, kAmber, Font::kCondensedBold);
        return;
    }
    c.Text("TAKEN", Box{b.x + 4, b.y + 1, 50, 10}, 10, kRim, Font::kCondensedBold);
    for (int i = 0; i < 3; ++i)
    {
        // The dots stand at x 70, 84 and 98, to the right of the caption, which ends at 54.
        const float cx = b.x + 70 + i * 14;
        c.Fill(b, Circle(cx, b.CenterY(), 4.2f), Solid(i < k ? kAmber : kGrey.Scaled(0.6f)));
    }
}

// Collects boxes and draw functions; nothing is painted yet. The boxes are hand-placed pixels of a
// 512 x 512 sheet, so a sprite that grows must be checked against those around it.
Sheet SheetA()
{
    Sheet sheet{"menu_sheet_a.png", 512, 512, nullptr, {}};
    auto& s = sheet.sprites;
    const auto add = [&](const std::string& name, Box box, Draw draw) {
        s.push_back({name, box, std::move(draw)});
    };
    // Label, colour and icon are copied into the stored function by [=]. It runs when the sheet is
    // drawn, long after these parameters have ended; capturing them by reference would leave it
    // with dangling ones.
    const auto button = [&](const std::string& name, Box box, const std::string& label, Color base, Icon icon)
    { add(name, box, [=](Canvas& c, const Box& b) { IconButton(c, b, label, base, icon); }); };
    button("Back", {2, 2, 64, 64}, "BACK", kSteel, Icon::kArrowLeft);
    button("EndSession", {68, 2, 64, 64}, "END", kRed, Icon::kCross);
    button("Help", {134, 2, 64, 64}, "HELP", kSteel, Icon::kQuestion);
    button("Play", {200, 2, 64, 64}, "PLAY", Rgb(40, 150, 70), Icon::kPlay);
    button("Hidden", {266, 2, 64, 64}, "", kGrey, Icon::kStar);
    button("Codes", {332, 2, 64, 64}, "CODES", Rgb(150, 100, 20), Icon::kKey);
    button("CodesDone", {398, 2, 64, 64}, "DONE", kSteel, Icon::kArrowUp);
    button("CodeChoose", {2, 68, 64, 64}, "OK", Rgb(40, 150, 70), Icon::kCheck);
    button("ModeStart", {68, 68, 64, 64}, "GO", Rgb(40, 150, 70), Icon::kPlay);
    button("ResultsAgain", {266, 68, 64, 64}, "AGAIN", Rgb(40, 150, 70), Icon::kLoop);
    button("Title", {332, 68, 64, 64}, "TITLE", kSteel, Icon::kArrowLeft);
    button("Resume", {398, 68, 64, 64}, "RESUME", Rgb(40, 150, 70), Icon::kPlay);
    add("Dashboard", {134, 159, 39, 39},
        [](Canvas& c, const Box& b)
        {
            Disc(c, b, Rgb(150, 100, 20));
            DrawIcon(c, b.Inset(8), Icon::kTrophy, kAmber);
        });
    add("ExperienceBarBack", {378, 170, 132, 28},
        [](Canvas& c, const Box& b)
        {
            Plate(c, b);
            c.Fill(b, RoundedBox({b.x + 6, b.y + 9, b.w - 14, 10}, 4), Solid(kBlack.WithAlpha(0.7f)));
        });
    add("CodeCount0", {356, 200, 116, 12}, [](Canvas& c, const Box& b) { CountMark(c, b, 0); });
    // The three pictures lie side by side at x 2, 120 and 238: 116 wide with a gap of 2. The
    // picture for 0 has its own place one row higher.
    for (int k = 1; k <= 3; ++k)
        add("CodeCount" + std::to_string(k), {2.0f + 118 * (k - 1), 214, 116, 12},
            [k](Canvas& c, const Box& b) { CountMark(c, b, k); });
    add("ArrowBack", {80, 228, 42, 56}, [](Canvas& c, const Box& b) { Plate(c, b.Inset(1)); });
    add("DeleteButton", {128, 228, 42, 42},
        [](Canvas& c, const Box& b)
        {
            Panel(c, b, Rgb(200, 70, 60), Rgb(110, 20, 16), 10);
            DrawIcon(c, b.Inset(10), Icon::kCross, kWhite);
        });
    add("ArrowLeft", {172, 228, 26, 40},
        [](Canvas& c, const Box& b) { DrawIcon(c, b.Inset(1), Icon::kArrowLeft, kAmber); });
    add("ArrowRight", {200, 228, 26, 40},
        [](Canvas& c, const Box& b) { DrawIcon(c, b.Inset(1), Icon::kArrowRight, kAmber); });
    add("ModeHighlight", {442, 234, 68, 68},
        [](Canvas& c, const Box& b) { Highlight(c, b, kGreen, "TAP: GO"); });
    add("LevelUp", {374, 264, 66, 66},
        [](Canvas& c, const Box& b)
        {
            DrawIcon(c, b.Inset(1), Icon::kStar, kAmber);
            c.Text("LEVEL", Box{b.x + 14, b.y + 24, b.w - 28, 10}, 10, kNight, Font::kCondensedBold);
            c.Text("UP!", Box{b.x + 20, b.y + 35, b.w - 40, 11}, 11, kNight, Font::kCondensedBold);
        });
    // The bar comes in three pieces of one height, 8 pixels. The fill's colour changes with y
    // alone, so the piece can be drawn at whatever width without a visible stretch.
    add("BarStart", {128, 274, 4, 8}, [](Canvas& c, const Box& b) { c.Put(b, Solid(kGreen.Scaled(0.8f))); });
    add("BarFill", {135, 274, 6, 8},
        [](Canvas& c, const Box& b)
        { c.Put(b, VerticalGradient(b.y, b.Bottom(), Mix(kGreen, kWhite, 0.4f), kGreen.Scaled(0.6f))); });
    add("BarEnd", {144, 274, 4, 8}, [](Canvas& c, const Box& b) { c.Put(b, Solid(kWhite)); });
    // The counters: large (17 x 30), small (7 x 12) and tiny (9 x 10, whose minus cell holds the slash
    // between the experience and its target).
    AddDigitFrames(s, "Large", 2, 300, 17, 30, kWhite, false);
    // The large digits take eleven cells of 17 from x 2, ten digits and the blank, and so end at
    // 189, where the arrows begin. The arrows have the digits' cell size, so one can stand in a
    // row of digits.
    add("StageUp", {189, 300, 17, 30},
        [](Canvas& c, const Box& b) { DrawIcon(c, b.Inset(1), Icon::kArrowUp, kGreen); });
    add("StageDown", {206, 300, 17, 30},
        [](Canvas& c, const Box& b) { DrawIcon(c, b.Inset(1), Icon::kArrowDown, kRed); });
    add("StageSame", {223, 300, 17, 30},
        [](Canvas& c, const Box& b) { DrawIcon(c, b.Inset(1), Icon::kEqual, kAmber); });
    AddDigitFrames(s, "Small", 2, 286, 7, 12, kWhite, false);
    // The tiny digits start at x 90 in cells of 9, which puts the place of their minus at 81. The
    // slash takes that place, and for this reason the tiny set is added with minus off: otherwise
    // two sprites would be painted over each other.
    add("Slash", {81, 286, 7, 10},
        [](Canvas& c, const Box& b)
        { c.Fill(b, Segment(b.Right() - 1.5f, b.y + 1, b.x + 1.5f, b.Bottom() - 1, 0.8f), Solid(kWhite)); });
    AddDigitFrames(s, "Tiny", 90, 286, 9, 10, kWhite, false);
    // The remainder puts appearance 2 first, at x 242, then 0 at 286 and 1 at 330; the loop lists
    // them in the same order, left to right.
    for (int a : {2, 0, 1})
        add("PilotPicture" + std::to_string(a), {242.0f + 44 * ((a + 1) % 3), 280, 42, 50},
            [a](Canvas& c, const Box& b)
            {
                // The cell is 42 x 50, but Portrait gets a square of 42 with 4 rows free above and
                // below, so head and shoulders keep the distance they have in the large pictures.
                const Box square{b.x, b.y + 4, b.w, b.w};
                Portrait(c, square, a);
            });
    add("CodeHighlight", {442, 304, 68, 68},
        [](Canvas& c, const Box& b) { Highlight(c, b, kAmber, "TAP: TAKE"); });
    add("StatsBackground", {2, 332, 416, 178}, StatsBackground);
    add("DeleteConfirm", {442, 374, 68, 68},
        [](Canvas& c, const Box& b)
        {
            Panel(c, b, Rgb(200, 70, 60), Rgb(110, 20, 16), 12);
            c.Text("DELETE?", Box{b.x + 6, b.y + 8, b.w - 14, 12}, 12, kWhite, Font::kCondensedBold);
            DrawIcon(c, Box{b.x + 16, b.y + 24, b.w - 34, b.h - 34}, Icon::kCheck, kWhite);
        });
    return sheet;
}

// Corner radius and margin follow the height, so the same design serves the 240 x 62 banner, with
// a margin of 12.4, and the 500 x 130 logo of the backdrop, with a margin of 26.
void Logo(Canvas& c, const Box& b)
{
    Panel(c, b, Rgb(46, 80, 126, 0.95f), Rgb(14, 26, 48, 0.95f), b.h * 0.35f, kAmber);
    c.Text("DRAVENHOLT", b.Inset(b.h * 0.2f), 60, kAmber, Font::kBold, 0.8f);
}

// With ratio set, the second row also gets a decimal point and a percent sign, placed around the
// digits that are laid over the plate. The first caption is then narrower, 54 instead of 66.
void StatBox(Canvas& c, const Box& b, const char* first, const char* second, bool ratio)
{
    Plate(c, b);
    c.Text(first, Box{b.x + 5, b.y + 10, ratio ? 54.0f : 66.0f, 10}, 10, kRim, Font::kCondensedBold);
    c.Text(second, Box{b.x + 5, b.y + 26, 66, 10}, 10, kRim, Font::kCondensedBold);
    if (ratio)
    {
        c.Fill(b, Circle(b.x + 95.5f, b.y + 35, 1.1f), Solid(kAmber));
        c.Text("%", Box{b.x + 105, b.y + 25, 10, 11}, 10, kRim, Font::kCondensedBold);
    }
}

Sheet SheetB()
{
    Sheet sheet{"menu_sheet_b.png", 512, 512, nullptr, {}};
    auto& s = sheet.sprites;
    const auto add = [&](const std::string& name, Box box, Draw draw) {
        s.push_back({name, box, std::move(draw)});
    };
    add("CodeDivider", {2, 2, 480, 108},
        [](Canvas& c, const Box& b)
        {
            // The card banner covers the middle of the plate (see BannerSheet): the hints keep to the strip
            // along its bottom edge that the banner leaves clear.
            Plate(c, b.Inset(2));
            // The 24 pixels are the same figure as kBannerHintGap, by which BannerSheet shortens
            // its ribbons; change the two together or the ribbon may cover the hints. The first
            // hint takes x 20 to 300 and the second 310 to 460, so they cannot run into each
            // other.
            c.Text("TAP THE FRONT CARD TWICE TO TAKE IT", Box{b.x + 20, b.Bottom() - 24, b.w / 2 + 40, 13},
                   12, kRim, Font::kCondensedBold);
            c.Text("ARROWS TURN THE CARDS", Box{b.x + b.w / 2 + 70, b.Bottom() - 24, b.w / 2 - 90, 13}, 12,
                   kGrey, Font::kCondensedBold);
        });
    add("ModeFrame", {2, 112, 256, 108},
        [](Canvas& c, const Box& b)
        {
            // An amber-edged frame with a dark window inside it: the inset of 7 leaves 242 x 94
            // pixels for the picture.
            Panel(c, b, kSteel, kDeep, 10, kAmber);
            c.Fill(b, RoundedBox(b.Inset(7), 6), Solid(kNight));
        });
    add("ResultsPlate", {260, 112, 250, 88},
        [](Canvas& c, const Box& b)
        {
            Panel(c, b, Rgb(46, 80, 126, 0.95f), Rgb(14, 26, 48, 0.95f), 16, kAmber);
            c.Text("MISSION OVER", Box{b.x + 16, b.y + 12, b.w - 32, 26}, 24, kAmber, Font::kBold, 0.8f);
        });
    add("Banner", {270, 202, 240, 62}, Logo);
    add("CodeFrame", {302, 266, 208, 34}, [](Canvas& c, const Box& b) { Plate(c, b); });
    add("CaptionPlate", {350, 302, 160, 34}, [](Canvas& c, const Box& b) { Plate(c, b); });
    add("StatBoxRight", {276, 386, 116, 46},
        [](Canvas& c, const Box& b) { StatBox(c, b, "HITS", "RATIO", true); });
    add("StatBoxLeft", {394, 386, 116, 46},
        [](Canvas& c, const Box& b) { StatBox(c, b, "SHOTS", "MISSES", false); });
    add("StageHeader", {150, 434, 116, 76},
        [](Canvas& c, const Box& b)
        {
            Plate(c, b);
            c.Text("STAGE", Box{b.x + 8, b.y + 6, b.w - 16, 14}, 13, kCyan, Font::kBold);
        });
    add("TimeHeader", {372, 434, 138, 76},
        [](Canvas& c, const Box& b)
        {
            Plate(c, b);
            c.Text("FLIGHT TIME", Box{b.x + 8, b.y + 6, b.w - 16, 14}, 13, kCyan, Font::kBold);
            // Punctuation for the digits laid over this plate: a colon at x 44, then a decimal
            // point at x 84, slightly lower than the colon's lower dot.
            c.Fill(b, Circle(b.x + 44, b.y + 37, 1.4f), Solid(kAmber));
            c.Fill(b, Circle(b.x + 44, b.y + 43, 1.4f), Solid(kAmber));
            c.Fill(b, Circle(b.x + 84, b.y + 45, 1.4f), Solid(kAmber));
        });
    return sheet;
}

Sheet LargeSheet()
{
    Sheet sheet{"menu_large_sheet.png", 1024, 1024, nullptr, {}};
    sheet.sprites.push_back({"Backdrop",
                             {0, 0, 1024, 1024},
                             [](Canvas& c, const Box& b)
                             {
                                 c.Put(b, VerticalGradient(b.y, b.Bottom(), kDeep, kNight));
                                 // This box is in sheet pixels and does not depend on b, which is
                                 // right because the backdrop starts at (0, 0) and fills the
                                 // sheet. The margins of 262 on both sides of the 500 centre it.
                                 Logo(c, Box{262, 440, 500, 130});
                             }});
    return sheet;
}

// The shape points upwards: nose 20 above (cx, cy), wing tips 24 to either side and 10 below, and
// a tail 14 below, all times s. The area handed to Fill reaches 30 * s each way, so it holds the
// whole outline; a longer wing or nose must stay within it.
void Crafts(Canvas& c, float cx, float cy, float s, const Color& color)
{
    c.Fill(Box{cx - 30 * s, cy - 30 * s, 60 * s, 60 * s},
           Polygon({cx, cy - 20 * s, cx + 24 * s, cy + 10 * s, cx + 6 * s, cy + 6 * s, cx, cy + 14 * s,
                    cx - 6 * s, cy + 6 * s, cx - 24 * s, cy + 10 * s}),
           VerticalGradient(cy - 20 * s, cy + 14 * s, Mix(color, kWhite, 0.4f), color.Scaled(0.6f)));
}

Sheet ModePictures()
{
    Sheet sheet{"mode_pictures.png", 512, 512, nullptr, {}};
    sheet.sprites.push_back(
        {"Waves",
         {0, 0, 240, 95},
         [](Canvas& c, const Box& b)
         {
             c.Put(b, VerticalGradient(b.y, b.Bottom(), kSky, kSteel));
             // Five opponents 40 pixels apart, every second one 16 lower, so they read as a
             // formation: y 30, 46, 30, 46, 30 from the top.
             for (int i = 0; i < 5; ++i)
                 Crafts(c, b.x + 40 + i * 40, b.y + 30 + (i % 2) * 16, 0.7f, kRed);
             Crafts(c, b.CenterX(), b.Bottom() - 18, 0.8f, kCyan);
             c.Text("WAVES", Box{b.x + 8, b.y + 4, 90, 18}, 16, kWhite, Font::kBold, 0.8f);
         }});
    sheet.sprites.push_back(
        {"Timed",
         {240, 0, 240, 78},
         [](Canvas& c, const Box& b)
         {
             c.Put(b, VerticalGradient(b.y, b.Bottom(), Rgb(250, 180, 100), Rgb(120, 50, 60)));
             // The clock takes the rows 10 to 70 of a picture 78 high, and the two crafts go to
             // either side of it.
             DrawIcon(c, Box{b.CenterX() - 30, b.y + 10, 60, 60}, Icon::kClock, kWhite);
             Crafts(c, b.x + 40, b.y + 48, 0.6f, kRed);
             Crafts(c, b.Right() - 40, b.y + 40, 0.6f, kCyan);
             c.Text("TIME ATTACK", Box{b.x + 8, b.y + 4, 100, 16}, 14, kWhite, Font::kBold, 0.8f);
         }});
    return sheet;
}

Sheet PilotPictures()
{
    // 128-pixel pictures on the top row, one per appearance; the row repeats for appearances 3 to 7.
    Sheet sheet{"pilot_pictures.png", 1024, 1024, nullptr, {}};
    // Eight pictures of 128 fill the 1024-pixel row exactly. An appearance beyond 2 gets the
    // picture of its remainder by 3: Pilot4 looks like Pilot1.
    for (int a = 0; a < 8; ++a)
        sheet.sprites.push_back({"Pilot" + std::to_string(a),
                                 {a * 128.0f, 0, 128, 128},
                                 [a](Canvas& c, const Box& b) { Portrait(c, b.Inset(2), a % 3); }});
    return sheet;
}

// Draws the frame and the title and leaves the middle to `picture`, which is called once, at once,
// with the window as its box. In a 128-pixel cell the card is 120 square, the window 100 x 80
// ending at row 90 of the card, and the title takes the rows 94 to 111, so a picture that keeps to
// its box does not reach the title.
void Card(Canvas& c, const Box& b, const Color& base, const std::string& title,
          const std::function<void(Canvas&, const Box&)>& picture)
{
    const Box card = b.Inset(4);
    Panel(c, card, Mix(base, kWhite, 0.3f), base.Scaled(0.45f), 12, kWhite);
    const Box window{card.x + 10, card.y + 10, card.w - 20, card.h - 40};
    c.Fill(card, RoundedBox(window, 6), Solid(kNight.WithAlpha(0.6f)));
    picture(c, window);
    c.Text(title, Box{card.x + 8, card.Bottom() - 26, card.w - 18, 17}, 16, kWhite, Font::kBold, 0.7f);
}

Sheet CardSheet()
{
    // Card ids are cells row by row: appearances 0-2, "no codes" 3, an empty slot 5, the unlock codes at
    // 6-10, 14-18, 22-26 and 30-34 (letters a to t in code order), the two modes at 11 and 19, the cursor at
    // 63 (shown two pixels higher).
    Sheet sheet{"card_sheet.png", 1024, 1024, nullptr, {}};
    auto& s = sheet.sprites;
    // Eight cells to a row: id 19 is column 3, row 2, hence (384, 256). Ids from 0 to 63 fit on
    // the sheet.
    const auto cell = [](int id) { return Box{(id % 8) * 128.0f, (id / 8) * 128.0f, 128, 128}; };
    for (int a = 0; a < 3; ++a)
        s.push_back({"CardPilot" + std::to_string(a), cell(a),
                     [a](Canvas& c, const Box& b)
                     {
                         Card(c, b, kPilotColors[a], kPilotNames[a],
                              [a](Canvas& cc, const Box& w) { Portrait(cc, w.Inset(2), a); });
                     }});
    s.push_back({"CardNoCodes", cell(3),
                 [](Canvas& c, const Box& b)
                 {
                     Card(c, b, kGrey, "NONE",
                          [](Canvas& cc, const Box& w) { DrawIcon(cc, w.Inset(14), Icon::kKey, kGrey); });
                 }});
    s.push_back(
        {"CardEmptySlot", cell(5),
         [](Canvas& c, const Box& b)
         {
             Card(c, b, kSteel, "NEW PILOT",
                  [](Canvas& cc, const Box& w)
                  {
                      DrawIcon(cc, w.Inset(12), Icon::kPerson, kRim.WithAlpha(0.6f));
                      DrawIcon(cc, Box{w.Right() - 30, w.Bottom() - 30, 26, 26}, Icon::kRepair, kGreen);
                  });
         }});
    // The cells and the letters below are matched by position: index 5 is cell 14 and the letter
    // f. Both lists need 20 entries, the count of the loop. The codes fill four groups of five,
    // with the ids between them left to other cards.
    const int codeCells[] = {6, 7, 8, 9, 10, 14, 15, 16, 17, 18, 22, 23, 24, 25, 26, 30, 31, 32, 33, 34};
    const char codeLetters[] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j',
                                'k', 'l', 'm', 'n', 'o', 'p', 'q', 'r', 's', 't'};
    for (int i = 0; i < 20; ++i)
    {
        const int id = codeCells[i];
        // Turns the small letter into its capital by its distance from 'a': 'c' is 2 further,
        // which gives 'C'. The capital goes into both the sprite's name and the card's title.
        const std::string letter(1, static_cast<char>(codeLetters[i] - 'a' + 'A'));
        // The weight goes 0, 0.25, 0.5, 0.75, 1 within a group of five and starts again in the
        // next, so a code's place in its group sets its colour.
        const Color base = Mix(Rgb(150, 100, 20), Rgb(120, 40, 160), (i % 5) / 4.0f);
        // These are the first two cells of each group, the letters A, B, F, G, K, L, P and Q.
        const bool bonus =
            id == 6 || id == 7 || id == 14 || id == 15 || id == 22 || id == 23 || id == 30 || id == 31;
        // The values are copied twice, first into the sprite's function and then into the picture
        // function made inside it, since the loop's variables are gone by the time the card is
        // drawn.
        s.push_back({"CardCode" + letter, cell(id),
                     [letter, base, bonus](Canvas& c, const Box& b)
                     {
                         Card(c, b, base, "CODE " + letter,
                              [letter, bonus](Canvas& cc, const Box& w)
                              {
                                  // The eight codes that carry a bonus wear a bright star.
                                  DrawIcon(cc, w.Inset(4), Icon::kStar,
                                           kAmber.WithAlpha(bonus ? 0.9f : 0.3f));
                                  cc.Text(letter, w.Inset(12), 48, kWhite, Font::kBold, 0.8f);
                              });
                     }});
    }
    s.push_back({"CardWaves", cell(11),
                 [](Canvas& c, const Box& b)
                 {
                     Card(c, b, Rgb(40, 120, 60), "WAVES",
                          [](Canvas& cc, const Box& w)
                          {
                              // A small version of the waves picture, sized for the window: three
                              // opponents 24 pixels apart, the middle one 12 lower, and the
                              // player's craft below them.
                              for (int i = 0; i < 3; ++i)
                                  Crafts(cc, w.x + 20 + i * 24, w.y + 18 + (i % 2) * 12, 0.45f, kRed);
                              Crafts(cc, w.CenterX(), w.Bottom() - 14, 0.55f, kCyan);
                          });
                 }});
    s.push_back({"CardTimed", cell(19),
                 [](Canvas& c, const Box& b)
                 {
                     Card(c, b, Rgb(160, 70, 40), "TIMED",
                          [](Canvas& cc, const Box& w) { DrawIcon(cc, w.Inset(8), Icon::kClock, kWhite); });
                 }});
    s.push_back({"Cursor",
                 {896, 894, 128, 128},
                 [](Canvas& c, const Box& b)
                 {
                     // The inside of the frame is left unpainted, so the card under the cursor
                     // stays in full view. The small triangle added below points up at it from the
                     // bottom edge.
                     const Distance frame = RoundedBox(b.Inset(2), 14);
                     c.Fill(
                         b, [frame](float x, float y) { return std::fabs(frame(x, y)) - 3.0f; },
                         Solid(kAmber));
                     c.Fill(b,
                            Polygon({b.CenterX() - 12, b.Bottom() - 3, b.CenterX() + 12, b.Bottom() - 3,
                                     b.CenterX(), b.Bottom() - 16}),
                            Solid(kAmber));
                 }});
    return sheet;
}

// The strip at the bottom of each banner cell that the ribbon leaves clear.
constexpr float kBannerHintGap = 24.0f;

Sheet BannerSheet()
{
    // Banner k of the carousel's `bannerIds` lies at column k div 12, row k mod 12: (470 column, 84 row)
    // 446 x 84. The ids in order: the level data gives `bannerIds` as listed here; the cell after the last
    // (column 1, row 11) is the fallback of ids not in the table and of the "no codes" banner.
    struct Entry
    {
        int id;
        std::string title;
        Color color;
        Icon icon;
    };
    // The place in this list, not the id, decides the cell: a new entry in the middle moves every
    // banner after it and needs the same change in the `bannerIds` of the level data.
    std::vector<Entry> entries = {{0, "LOCK-ON PILOT", kPilotColors[0], Icon::kCrosshair},
                                  {1, "SHIELD PILOT", kPilotColors[1], Icon::kShield},
                                  {2, "RAM PILOT", kPilotColors[2], Icon::kRam},
                                  {3, "NO CODES YET", kGrey, Icon::kKey},
                                  {5, "EMPTY SLOT", kSteel, Icon::kPerson}};
    const int codeCells[] = {6, 7, 8, 9, 10, 14, 15, 16, 17, 18, 22, 23, 24, 25, 26, 30};
    // Only the codes A to P get a banner of their own. The four remaining cells of the card sheet,
    // 31 to 34, are not in this list and so fall to the banner for other ids.
    for (int i = 0; i < 16; ++i)
    {
        const int id = codeCells[i];
        entries.push_back(
            {id, std::string("CODE ") + static_cast<char>('A' + i), Rgb(150, 100, 20), Icon::kStar});
        // The two modes are slotted in after 10 and 18, which keeps the ids in rising order. The
        // list ends with 5 + 16 + 2 = 23 entries.
        if (id == 10)
            entries.push_back({11, "WAVES", Rgb(40, 120, 60), Icon::kWaves});
        if (id == 18)
            entries.push_back({19, "TIME ATTACK", Rgb(160, 70, 40), Icon::kClock});
    }
    Sheet sheet{"banner_sheet.png", 1024, 1024, nullptr, {}};
    // Returns a draw function that owns copies of title, colour and icon; [=] copies the string
    // behind the reference too. It therefore stays valid after `entries` has gone.
    const auto draw = [](const std::string& title, Color color, Icon icon)
    {
        return [=](Canvas& c, const Box& b)
        {
            // The carousel lays the banner over the code screen's hint plate: the ribbon keeps to the top of
            // its cell and leaves the plate's line of hints below it in sight.
            const Box ribbon{b.x + 2, b.y + 4, b.w - 4, b.h - 8 - kBannerHintGap};
            // In a cell of 446 x 84 the ribbon is 442 x 52: 84 less 8 for the margins and 24 for
            // the hints.
            Panel(c, ribbon, Mix(color, kWhite, 0.3f), color.Scaled(0.4f), 30, kAmber);
            // Disc and icon share a centre: with the ribbon 52 high the disc is 40 wide from x 8
            // and the icon 20 wide from x 18, both centred on 28. The title starts at 56, clear of
            // the disc.
            Disc(c, Box{ribbon.x + 8, ribbon.y + 6, ribbon.h - 12, ribbon.h - 12}, color);
            DrawIcon(c, Box{ribbon.x + 18, ribbon.y + 16, ribbon.h - 32, ribbon.h - 32}, icon, kWhite);
            c.Text(title,
                   Box{ribbon.x + ribbon.h + 4, ribbon.y + 14, ribbon.w - ribbon.h - 30, ribbon.h - 28}, 36,
                   kWhite, Font::kBold, 0.8f);
        };
    };
    for (size_t k = 0; k < entries.size(); ++k)
    {
        const Entry& e = entries[k];
        // k / 12 is a whole-number division, so the cells fill a column from top to bottom before
        // the next one starts: entry 13 is column 1, row 1, at (470, 84).
        sheet.sprites.push_back({"Banner" + std::to_string(e.id),
                                 {470.0f * (k / 12), 84.0f * (k % 12), 446, 84},
                                 draw(e.title, e.color, e.icon)});
    }
    // The last entry, number 22, ends at row 10 of the second column, so row 11 is free for this
    // one. One more entry in the list would land on the same cell.
    sheet.sprites.push_back(
        {"BannerOther", {470, 84 * 11, 446, 84}, draw("UNLOCK CODES", kSteel, Icon::kKey)});
    return sheet;
}

Sheet HelpPages()
{
    Sheet sheet{"help_pages.png", 1024, 1024, nullptr, {}};
    auto& s = sheet.sprites;
    // The pager opens on the page at (1, 2) (its entry 1, at x 0): the flying page comes first.
    s.push_back({"HelpPage2",
                 {1, 2, 480, 320},
                 [](Canvas& c, const Box& b)
                 {
                     // Each of the four pages has five rows and passes the same final 48, so the
                     // pages look alike when the player turns from one to the next.
                     HelpPanel(c, b, "FLYING",
                               {{Icon::kArrowRight, "Tilt the device to steer"},
                                {Icon::kArrowUp, "Slide the left edge: throttle"},
                                {Icon::kCrosshair, "Press FIRE to shoot; guns heat up"},
                                {Icon::kPause, "Tap the pause area at the top to pause"},
                                {Icon::kQuestion, "Tap for the next page"}},
                               48);
                 }});
    s.push_back({"HelpPage1",
                 {483, 2, 480, 320},
                 [](Canvas& c, const Box& b)
                 {
                     HelpPanel(c, b, "MANOEUVRES",
                               {{Icon::kLoop, "Swipe down: a full loop"},
                                {Icon::kUTurn, "Swipe up: a half-loop turn"},
                                {Icon::kSidestep, "Swipe left or right: roll aside"},
                                {Icon::kRepair, "Swipe up, then right: repair"},
                                {Icon::kStar, "Each lamp lights when energy allows"}},
                               48);
                 }});
    // Pages are 480 x 320 with a gap of 2, so the next one below starts 322 further down: 2, 324,
    // 646.
    s.push_back({"HelpPage3",
                 {1, 324, 480, 320},
                 [](Canvas& c, const Box& b)
                 {
                     HelpPanel(c, b, "MISSIONS",
                               {{Icon::kWaves, "Waves: clear wave after wave"},
                                {Icon::kClock, "Timed: survive as long as you can"},
                                {Icon::kSkull, "Shoot down every opponent"},
                                {Icon::kFlame, "Flak bursts hurt: keep moving"},
                                {Icon::kRepair, "Health and energy refill each wave"}},
                               48);
                 }});
    s.push_back({"HelpPage4",
                 {1, 646, 480, 320},
                 [](Canvas& c, const Box& b)
                 {
                     HelpPanel(c, b, "PILOTS",
                               {{Icon::kPerson, "Three save slots, one pilot each"},
                                {Icon::kCrosshair, "Lock-on pilots fire missiles"},
                                {Icon::kShield, "Shield pilots shrug off hits"},
                                {Icon::kKey, "New levels offer unlock codes"},
                                {Icon::kTrophy, "Results go to the leaderboards"}},
                               48);
                 }});
    return sheet;
}
} // namespace

// Builds the eight sheets anew on each call and paints nothing itself; the painting waits in the
// sprites' draw functions. A further menu sheet has to be added to this list to be returned with
// the others.
std::vector<Sheet> MenuSheets()
{
    return {SheetA(),        SheetB(),    LargeSheet(),  ModePictures(),
            PilotPictures(), CardSheet(), BannerSheet(), HelpPages()};
}
} // namespace GameArt
