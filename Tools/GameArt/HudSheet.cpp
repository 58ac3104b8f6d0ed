// The HUD atlas (512 pixels): every instrument of a mission, the floating notes, the status rings around the
// player's craft, the opponents' markers and the two digit styles of the readouts.

#include "Tools/GameArt/Sheets.h"
#include "Tools/GameArt/Widgets.h"

#include <cmath>

namespace GameArt
{
namespace
{
using namespace Palette;

// Both glass tones keep some transparency (alpha 0.82 and 0.86), so what lies behind an instrument
// still shows faintly through its background.
const Color kGlass = Rgb(10, 22, 40, 0.82f);
const Color kGlassLight = Rgb(34, 60, 92, 0.86f);

void InstrumentPanel(Canvas& c, const Box& b, float radius = 6.0f)
{
    Panel(c, b, kGlassLight, kGlass, radius, kCyan.WithAlpha(0.8f));
}

// Later fills cover earlier ones, so the order matters: shadow, glass, rim, ticks, numbers, title,
// and the hub last. The radius leaves 2 pixels free on either side for the shadow, which is
// shifted by 2: in a 132-pixel box r is 64 and the shadow reaches 66 pixels right of the centre,
// exactly the box's edge.
void Dial(Canvas& c, const Box& b)
{
    const float cx = b.CenterX(), cy = b.CenterY(), r = b.w * 0.5f - 2.0f;
    c.Fill(b, Circle(cx + 2, cy + 2, r), Solid(kBlack.WithAlpha(0.4f)));
    c.Fill(b, Circle(cx, cy, r), RadialGradient(cx, cy - r * 0.3f, r * 1.3f, kGlassLight, kGlass));
    c.Fill(b, Ring(cx, cy, r - 1.5f, 1.8f), Solid(kCyan));
    // The needle sweeps 270 degrees clockwise from the lower left; ticks every 10 %, the last third red.
    for (int i = 0; i <= 20; ++i)
    {
        // Angles grow clockwise because y grows downwards. 2.356 rad is 135 degrees, the lower
        // left, and 4.712 rad is the sweep of 270 degrees. Tick 10 lands at 4.712 rad, straight
        // up, and tick 20 at 7.068 rad, the lower right; a step is 13.5 degrees.
        const float a = 2.356f + i * (4.712f / 20.0f);
        // Even ticks mark the full 10 % steps and run 11 pixels inwards from r - 5; odd ticks mark
        // the halves and run 5.
        const float inner = i % 2 == 0 ? r - 16.0f : r - 10.0f;
        // Tick 14 of 20 stands for 70 %, so the red part starts there and includes it.
        const Color tick = i >= 14 ? kRed : kWhite;
        c.Fill(b,
               Segment(cx + inner * std::cos(a), cy + inner * std::sin(a), cx + (r - 5.0f) * std::cos(a),
                       cy + (r - 5.0f) * std::sin(a), i % 2 == 0 ? 1.4f : 0.8f),
               Solid(tick));
    }
    for (int i = 0; i <= 5; ++i)
    {
        // Six numbers, 0 to 10 in twos, share the sweep of the ticks: number i stands at tick 4 *
        // i. The radius of r - 27 keeps them inside the long ticks, and the offsets of 7 and 6
        // centre the 14 x 12 text box on its point.
        const float a = 2.356f + i * (4.712f / 5.0f);
        const float tr = r - 27.0f;
        c.Text(std::to_string(i * 2), Box{cx + tr * std::cos(a) - 7, cy + tr * std::sin(a) - 6, 14, 12}, 11,
               kWhite);
    }
    // The title sits below the centre, in the quarter that the sweep leaves without ticks.
    c.Text("SPEED", Box{cx - 22, cy + 22, 44, 12}, 10, kCyan, Font::kBold);
    c.Fill(b, Circle(cx, cy, 6.0f), Solid(kGrey));
}

void Needle(Canvas& c, const Box& b)
{
    // Pivots on the quad's centre, the dial's centre; the point is at the top.
    const float cx = b.CenterX(), cy = b.CenterY();
    // A kite whose widest part lies on the pivot, with a short tail of 10 pixels below it. In the
    // 132-pixel quad the tip is 58 pixels from the pivot, inside the band from 48 to 59 that the
    // dial's long ticks take. That match holds while the needle's quad is as high as the dial's.
    c.Fill(b, Polygon({cx, b.y + 8, cx + 3.5f, cy, cx, cy + 10, cx - 3.5f, cy}),
           VerticalGradient(b.y, cy, kAmber, kOrange));
    c.Fill(b, Circle(cx, cy, 4.0f), Solid(kWhite));
}

void HeatPanel(Canvas& c, const Box& b, bool hot)
{
    Panel(c, b, hot ? Rgb(120, 34, 20, 0.9f) : kGlassLight, hot ? Rgb(60, 10, 6, 0.9f) : kGlass, 8.0f,
          hot ? kAmber : kCyan.WithAlpha(0.8f));
    // The HUD cross-fades the two frames as the guns heat up: their title is the same word in the same place,
    // and what differs below the bar is a word on one and a picture on the other, so no mix of the two reads
    // as a word of its own.
    c.Text("GUN HEAT", Box{b.x + 10, b.y + 8, b.w - 20, 18}, 16, hot ? kAmber : kCyan);
    const Box bar{b.x + 14, b.y + 38, b.w - 28, 22};
    c.Fill(bar, RoundedBox(bar, 5.0f), Solid(kBlack.WithAlpha(0.6f)));
    for (int i = 0; i < 10; ++i)
    {
        // Ten cells share the bar's width less a margin of 3 at both ends. For a panel 142 wide
        // the bar is 114, so the cells start 10.8 pixels apart and are 8.8 wide, with a gap of 2.
        const Box cell{bar.x + 3 + i * (bar.w - 6) / 10.0f, bar.y + 3, (bar.w - 6) / 10.0f - 2.0f, bar.h - 6};
        // The cool frame still lights its first three cells, so the bar is not empty at rest; the
        // hot frame lights all ten.
        const bool lit = hot || i < 3;
        // The mixing weight runs from 0 in the first cell to 1 in the last. Unlit cells keep the
        // same hue at 30 % brightness.
        const Color col = Mix(kCyan, kRed, i / 9.0f);
        c.Fill(cell, RoundedBox(cell, 2.0f), Solid(lit ? col : col.Scaled(0.3f)));
    }
    if (hot)
        DrawIcon(c, Box{b.CenterX() - 14, b.y + 66, 28, 28}, Icon::kFlame, kOrange);
    else
        c.Text("COOL", Box{b.x + 10, b.y + 70, b.w - 20, 18}, 14, kWhite.WithAlpha(0.8f));
}

// The kinds 0 and 1 return early with their own picture. Kind 2 draws the light cracks, and
// whatever other value arrives draws the heavy ones, as the callers' 3 does.
void Overlay(Canvas& c, const Box& b, int kind)
{
    const float cx = b.CenterX(), cy = b.CenterY(), r = b.w * 0.5f - 3.0f;
    if (kind == 0) // fire: flames licking round the dial
    {
        for (int i = 0; i < 9; ++i)
        {
            // Nine flames at steps of 0.698 rad, 40 degrees, close the full circle. With r at 47
            // their centres lie 35 pixels out, so icons of 26 x 30 just stay inside the 100-pixel
            // box.
            const float a = i * 0.698f;
            const float fx = cx + (r - 12) * std::cos(a), fy = cy + (r - 12) * std::sin(a);
            DrawIcon(c, Box{fx - 13, fy - 15, 26, 30}, Icon::kFlame, i % 2 ? kOrange : kAmber);
        }
        return;
    }
    if (kind == 1) // warning: a red ring and a triangle
    {
        c.Fill(b, Ring(cx, cy, r - 3, 3.5f), Solid(kRed.WithAlpha(0.9f)));
        c.Fill(b, Polygon({cx, cy - 30, cx + 28, cy + 20, cx - 28, cy + 20}), Solid(kRed.WithAlpha(0.85f)));
        c.Text("!", Box{cx - 8, cy - 14, 16, 30}, 28, kWhite);
        return;
    }
    // damage: cracks across the glass, more of them at a quarter
    const int cracks = kind == 2 ? 3 : 6;
    for (int i = 0; i < cracks; ++i)
    {
        // Cracks start about 60 degrees apart, so six go round the whole dial. The first three
        // take the same path in both pictures: the heavy one repeats the light one's cracks,
        // thicker, and adds three more.
        const float a = 0.4f + i * 1.05f;
        float x = cx + 8 * std::cos(a), y = cy + 8 * std::sin(a);
        for (int step = 0; step < 4; ++step)
        {
            // The direction swings to either side of the crack's own angle, giving a zigzag.
            // Adding i makes neighbouring cracks bend the opposite way first. Four pieces of 11
            // pixels, starting 8 from the centre, end nearly 50 pixels out, the edge of the
            // 100-pixel box.
            const float bend = a + ((step + i) % 2 ? 0.35f : -0.3f);
            const float nx = x + 11 * std::cos(bend), ny = y + 11 * std::sin(bend);
            c.Fill(b, Segment(x, y, nx, ny, kind == 2 ? 0.9f : 1.3f), Solid(kWhite.WithAlpha(0.85f)));
            x = nx;
            y = ny;
        }
    }
    c.Fill(b, Ring(cx, cy, r - 2, kind == 2 ? 2.0f : 3.0f),
           Solid((kind == 2 ? kAmber : kRed).WithAlpha(0.8f)));
}

// Both states use the same shapes and differ in colour alone, so the lit picture lies exactly over
// the dim one. Keep it so when changing a size here.
void Lamp(Canvas& c, const Box& b, Icon icon, const Color& color, bool lit)
{
    const float cx = b.CenterX(), cy = b.CenterY(), r = b.w * 0.5f - 1.5f;
    c.Fill(b, Circle(cx, cy, r),
           lit ? RadialGradient(cx, cy - 5, r * 1.2f, Mix(color, kWhite, 0.4f), color.Scaled(0.6f))
               : RadialGradient(cx, cy - 5, r * 1.2f, Rgb(70, 78, 92), Rgb(30, 34, 44)));
    c.Fill(b, Ring(cx, cy, r - 1, 1.4f), Solid(lit ? kWhite : kGrey));
    DrawIcon(c, b.Inset(9), icon, lit ? kWhite : Rgb(150, 156, 166));
}

void Badge(Canvas& c, const Box& b, Icon icon, const Color& color, const std::string& label)
{
    Panel(c, b, Mix(color, kWhite, 0.2f), color.Scaled(0.45f), 6.0f);
    // The icon and the label share the height without touching: in a badge of 44 x 50 the icon
    // takes the rows 4 to 34 and the label 35 to 46.
    DrawIcon(c, Box{b.x + 6, b.y + 4, b.w - 12, b.h - 20}, icon, kWhite);
    c.Text(label, Box{b.x + 3, b.Bottom() - 15, b.w - 6, 11}, 10, kWhite, Font::kCondensedBold);
}

// Style 0 draws the pulse and 1 the shield; any other value draws the spinning ring. The colour
// comes from the caller, so one shape can serve several states.
void StatusRing(Canvas& c, const Box& b, const Color& color, int style)
{
    const float cx = b.CenterX(), cy = b.CenterY(), r = b.w * 0.5f - 4.0f;
    if (style == 0) // pulse: a soft glowing ring
    {
        // The gradient starts fully transparent at the centre and reaches the colour at r + 4, the
        // edge of the box, so the ring glows strongest on its outer side.
        c.Fill(b, Ring(cx, cy, r - 2, 5.0f), RadialGradient(cx, cy, r + 4, color.WithAlpha(0.0f), color));
        c.Fill(b, Ring(cx, cy, r - 2, 1.5f), Solid(kWhite.WithAlpha(0.8f)));
    }
    else if (style == 1) // shield: a hexagon bubble
    {
        std::vector<float> hex;
        for (int i = 0; i < 6; ++i)
        {
            // Corners go in as x, y pairs, 1.0472 rad or 60 degrees apart. The first is at angle
            // 0, so the hexagon has a corner at the far right and one at the far left.
            hex.push_back(cx + r * std::cos(i * 1.0472f));
            hex.push_back(cy + r * std::sin(i * 1.0472f));
        }
        c.Fill(b, Polygon(hex), Solid(color.WithAlpha(0.25f)));
        const Distance outline = Polygon(hex);
        // A distance is negative inside its shape and zero on the edge. Taking the absolute value
        // less 1.8 therefore leaves a band of 3.6 pixels along the edge, which turns the filled
        // hexagon into an outline.
        c.Fill(
            b, [outline](float x, float y) { return std::fabs(outline(x, y)) - 1.8f; }, Solid(color));
    }
    else // spin: a broken ring with arrow heads
    {
        for (int i = 0; i < 3; ++i)
        {
            const float a0 = i * 2.094f;
            for (int k = 0; k < 12; ++k)
            {
                // Twelve dots span 1.32 rad of each third of 2.094 rad, which leaves a gap of
                // about 44 degrees before the next arc. The dot radius shrinks from 2.6 to 1.28
                // along the arc, so it tapers clockwise.
                const float a = a0 + k * 0.12f;
                c.Fill(b, Circle(cx + r * std::cos(a), cy + r * std::sin(a), 2.6f - k * 0.12f), Solid(color));
            }
        }
    }
}

void LockReticle(Canvas& c, const Box& b)
{
    const float x0 = b.x + 4, y0 = b.y + 4, x1 = b.Right() - 4, y1 = b.Bottom() - 4, k = 14;
    const Color red = kRed;
    // Two strokes of length k for each corner, both running from the corner along the sides. In a
    // 64-pixel box a side is 56 long, so 28 pixels stay open between the brackets.
    for (const auto& s : {Segment(x0, y0, x0 + k, y0, 1.8f), Segment(x0, y0, x0, y0 + k, 1.8f),
                          Segment(x1, y0, x1 - k, y0, 1.8f), Segment(x1, y0, x1, y0 + k, 1.8f),
                          Segment(x0, y1, x0 + k, y1, 1.8f), Segment(x0, y1, x0, y1 - k, 1.8f),
                          Segment(x1, y1, x1 - k, y1, 1.8f), Segment(x1, y1, x1, y1 - k, 1.8f)})
        c.Fill(b, s, Solid(red));
    c.Fill(b, Ring(b.CenterX(), b.CenterY(), 12, 1.2f), Solid(red));
    c.Fill(b, Circle(b.CenterX(), b.CenterY(), 2.0f), Solid(red));
}

void TimerSpinner(Canvas& c, const Box& b)
{
    const float cx = b.CenterX(), cy = b.CenterY(), r = b.w * 0.5f - 6.0f;
    for (int i = 0; i < 12; ++i)
    {
        // Twelve spokes, 30 degrees apart. Their alpha climbs from 0.25 on the first to 1.0 on the
        // last, and the last stands next to the first, so the sharp step gives the picture a
        // direction of turning.
        const float a = i * 0.5236f;
        c.Fill(b,
               Segment(cx + (r - 8) * std::cos(a), cy + (r - 8) * std::sin(a), cx + r * std::cos(a),
                       cy + r * std::sin(a), 2.2f),
               Solid(kAmber.WithAlpha(0.25f + 0.75f * i / 11.0f)));
    }
}

void NoteLabel(Canvas& c, const Box& b, const std::string& text, const Color& color)
{
    c.Text(text, b.Inset(0.5f), 14, color, Font::kCondensedBold, 0.8f);
}

void MarkerFrame(Canvas& c, const Box& b)
{
    // A pin pointing down at the opponent. The quad turns about its centre to point, and the icon quad, which
    // does not turn, lies over the same centre: the pin's round head is centred there.
    const float cx = b.CenterX(), cy = b.CenterY();
    // The smaller of two distances is the union of their shapes, so head and point become one
    // outline with no line between them. The triangle's base lies 6 below the centre, inside the
    // head of radius 9.5.
    const Distance pin = [=](float x, float y)
    {
        return std::min(Circle(cx, cy, 9.5f)(x, y),
                        Polygon({cx - 7, cy + 6, cx + 7, cy + 6, cx, b.Bottom() - 1})(x, y));
    };
    // The band covers distances from -2.2 to 0.2, so almost all of the outline lies inside the pin
    // and does not run over its quad.
    c.Fill(
        b, [pin](float x, float y) { return std::fabs(pin(x, y) + 1.0f) - 1.2f; }, Solid(kWhite));
    // The dark filling begins at -2.2, exactly where the outline ends, so it does not tint the
    // white. Change the two offsets together.
    c.Fill(
        b, [pin](float x, float y) { return pin(x, y) + 2.2f; }, Solid(kBlack.WithAlpha(0.45f)));
}

void MarkerIcon(Canvas& c, const Box& b, const Color& color, Icon icon)
{
    const float cx = b.CenterX(), cy = b.CenterY();
    // The pin's head is clear of its outline up to 9.5 - 2.2 = 7.3 pixels from the centre, and
    // this disc of 7.5 fills it. This needs the icon and the frame quads to share a centre; both
    // are 24 x 32.
    c.Fill(b, Circle(cx, cy, 7.5f), Solid(color));
    DrawIcon(c, Box{cx - 6, cy - 6, 12, 12}, icon, kWhite);
}

// Lays a digit set out as one row of cells of width w: the optional minus to the left of `left`,
// then 0 to 9, then the blank. With left 426 and w 7 the minus is at 419, the digits run from 426
// to 489 and the blank is at 496. The caller must keep that whole row free, including the cell
// before `left` when minus is set.
void AddDigits(std::vector<Sprite>& sprites, const std::string& prefix, float left, float top, float w,
               float h, const Color& color, bool minus)
{
    if (minus)
        sprites.push_back(
            {prefix + "Minus",
             {left - w, top, w, h},
             [color, h](Canvas& c, const Box& b)
             {
                 c.Fill(b, Segment(b.x + 1.5f, b.CenterY(), b.Right() - 1.5f, b.CenterY(), h * 0.07f + 0.4f),
                        Solid(color));
             }});
    for (int d = 0; d <= 9; ++d)
        sprites.push_back(
            {prefix + std::to_string(d), {left + d * w, top, w, h}, [d, color](Canvas& c, const Box& b) {
                 // The text size follows the cell's height and is cut to a whole number: a height
                 // of 12 gives 16.8, hence 16.
                 c.Text(std::to_string(d), b.Inset(0.5f), static_cast<int>(b.h * 1.4f), color, Font::kBold,
                        0.5f);
             }});
    // The blank has a null draw function and sets the sprite's last flag, which the digits leave
    // out.
    sprites.push_back({prefix + "Blank", {left + 10 * w, top, w, h}, nullptr, true});
}
} // namespace

// Opens the file's own AddDigits to the menu sheets, so that the counters there get the same cell
// order as the readouts here.
void AddDigitFrames(std::vector<Sprite>& sprites, const std::string& prefix, float left, float top, float w,
                    float h, const Color& color, bool minus)
{
    AddDigits(sprites, prefix, left, top, w, h, color, minus);
}

// Boxes are left, top, width and height in atlas pixels, placed by hand. A sprite that grows or
// moves must be checked against its neighbours, and whoever reads the atlas by position must
// follow.
std::vector<Sheet> HudSheets()
{
    Sheet hud{"hud_atlas.png", 512, 512, nullptr, {}};
    auto& s = hud.sprites;
    const auto add = [&](const std::string& name, Box box, std::function<void(Canvas&, const Box&)> draw) {
        s.push_back({name, box, std::move(draw)});
    };

    // Lamps: dim at v 2, lit 42 pixels below (the gauge's fill sprite).
    struct LampKind
    {
        const char* name;
        float u;
        Icon icon;
        Color color;
    };
    const LampKind lamps[] = {
        {"LampSidestep", 254, Icon::kSidestep, kCyan}, {"LampLoop", 212, Icon::kLoop, kCyan},
        {"LampTurn", 170, Icon::kUTurn, kCyan},        {"LampRepair", 128, Icon::kRepair, kGreen},
        {"LampLockOn", 2, Icon::kCrosshair, kRed},     {"LampShield", 84, Icon::kShield, kCyan},
        {"LampRamShield", 42, Icon::kRam, kAmber}};
    // The lamp is captured by value because the draw functions are stored in the sheet and run
    // after this function has returned, when the table is gone.
    for (const LampKind& lamp : lamps)
    {
        add(std::string(lamp.name) + "Dim", {lamp.u, 2, 40, 40},
            [lamp](Canvas& c, const Box& b) { Lamp(c, b, lamp.icon, lamp.color, false); });
        add(std::string(lamp.name) + "Lit", {lamp.u, 44, 40, 40},
            [lamp](Canvas& c, const Box& b) { Lamp(c, b, lamp.icon, lamp.color, true); });
    }
    add("BadgeRamShield", {2, 86, 44, 50},
        [](Canvas& c, const Box& b) { Badge(c, b, Icon::kRam, kOrange, "RAM"); });
    add("BadgeLockOn", {48, 86, 44, 50},
        [](Canvas& c, const Box& b) { Badge(c, b, Icon::kCrosshair, kRed, "LOCK"); });
    add("BadgeShield", {94, 86, 44, 50},
        [](Canvas& c, const Box& b) { Badge(c, b, Icon::kShield, kSteel, "SHIELD"); });
    add("BadgeRepair", {140, 86, 44, 50},
        [](Canvas& c, const Box& b) { Badge(c, b, Icon::kRepair, Rgb(40, 140, 70), "REPAIR"); });
    add("TimerSpinner", {446, 20, 64, 64}, TimerSpinner);
    add("SpinRing", {248, 86, 64, 64}, [](Canvas& c, const Box& b) { StatusRing(c, b, kAmber, 2); });
    add("LockReticle", {314, 86, 64, 64}, LockReticle);
    add("ShieldRing", {380, 86, 64, 64}, [](Canvas& c, const Box& b) { StatusRing(c, b, kCyan, 1); });
    add("PulseRing", {446, 86, 64, 64}, [](Canvas& c, const Box& b) { StatusRing(c, b, kGreen, 0); });

    // Floating notes and their digits, on row v = 157.
    add("NoteFire", {2, 157, 95, 15}, [](Canvas& c, const Box& b) { NoteLabel(c, b, "ON FIRE!", kOrange); });
    add("NoteCritical", {99, 157, 76, 15},
        [](Canvas& c, const Box& b) { NoteLabel(c, b, "CRITICAL", kRed); });
    add("NoteNearMiss", {177, 157, 68, 15},
        [](Canvas& c, const Box& b) { NoteLabel(c, b, "NEAR MISS", kCyan); });
    add("NoteCombo", {247, 157, 31, 15}, [](Canvas& c, const Box& b) { NoteLabel(c, b, "COMBO", kAmber); });
    add("NoteScore", {345, 157, 21, 15}, [](Canvas& c, const Box& b) { NoteLabel(c, b, "PTS", kGreen); });
    for (int d = 0; d <= 9; ++d)
    {
        // The 1 is narrower, 8 pixels instead of 10, so the row is not evenly spaced and needs
        // three cases. From 2 on the step is 12: the 2 is at 390 and the 9 at 474.
        const Box box = d == 0   ? Box{368, 157, 10, 15}
                        : d == 1 ? Box{380, 157, 8, 15}
                                 : Box{390.0f + 12 * (d - 2), 157, 10, 15};
        add("NoteDigit" + std::to_string(d), box,
            [d](Canvas& c, const Box& b) { c.Text(std::to_string(d), b, 20, kWhite, Font::kBold, 0.8f); });
    }

    add("HeatPanelCool", {2, 174, 142, 100}, [](Canvas& c, const Box& b) { HeatPanel(c, b, false); });
    add("HeatPanelHot", {146, 174, 142, 100}, [](Canvas& c, const Box& b) { HeatPanel(c, b, true); });
    add("IndicatorIdle", {290, 174, 32, 14},
        [](Canvas& c, const Box& b)
        {
            c.Fill(b, RoundedBox(b.Inset(0.5f), 3), Solid(Rgb(40, 46, 58)));
            c.Text("CODE", b.Inset(2), 10, kGrey, Font::kCondensedBold);
        });
    add("IndicatorOnA", {324, 174, 32, 14},
        [](Canvas& c, const Box& b)
        {
            c.Fill(b, RoundedBox(b.Inset(0.5f), 3), Solid(kAmber));
            c.Text("NEW", b.Inset(2), 10, kNight, Font::kCondensedBold);
        });
    add("IndicatorOnB", {358, 174, 32, 14},
        [](Canvas& c, const Box& b)
        {
            c.Fill(b, RoundedBox(b.Inset(0.5f), 3), Solid(kOrange));
            c.Text("CODE", b.Inset(2), 10, kWhite, Font::kCondensedBold);
        });
    AddDigits(s, "ReadoutDigit", 426, 174, 7, 12, kAmber, true);

    // The counter readout (wave at x -108, kills left at -80) and the time readout (-115, -99, -80) lie
    // on their panels, whose left edge is at x -121.5: the panels label the gaps between the digits.
    add("CounterPanel", {290, 190, 55, 14},
        [](Canvas& c, const Box& b)
        {
            c.Fill(b, RoundedBox(b.Inset(0.5f), 3), Solid(kBlack.WithAlpha(0.55f)));
            c.Text("W", Box{b.x + 1, b.y + 1, 9, 12}, 10, kCyan, Font::kCondensedBold);
            DrawIcon(c, Box{b.x + 25, b.y + 1, 12, 12}, Icon::kCrosshair, kRed);
        });
    add("TimePanel", {347, 190, 55, 14},
        [](Canvas& c, const Box& b)
        {
            c.Fill(b, RoundedBox(b.Inset(0.5f), 3), Solid(kBlack.WithAlpha(0.55f)));
            // A pair of dots at each x makes a colon, 2.5 pixels above and below the middle of the
            // 14-pixel panel.
            for (float x : {18.0f, 35.5f})
            {
                c.Fill(b, Circle(b.x + x, b.y + 4.5f, 1.1f), Solid(kAmber));
                c.Fill(b, Circle(b.x + x, b.y + 9.5f, 1.1f), Solid(kAmber));
            }
        });
    add("IndicatorFrame", {290, 206, 48, 30}, [](Canvas& c, const Box& b) { InstrumentPanel(c, b, 5); });
    add("ReadoutFrame", {340, 206, 71, 30}, [](Canvas& c, const Box& b) { InstrumentPanel(c, b, 5); });
    add("LampFrame", {437, 206, 73, 78},
        [](Canvas& c, const Box& b)
        {
            const float cx = b.CenterX(), cy = b.CenterY();
            c.Fill(b, Ring(cx, cy, 33, 2.5f), Solid(kCyan.WithAlpha(0.9f)));
            c.Fill(b, Ring(cx, cy, 29, 1.0f), Solid(kWhite.WithAlpha(0.5f)));
        });
    add("ThrottleKnob", {290, 238, 63, 31},
        [](Canvas& c, const Box& b)
        {
            Panel(c, b, Rgb(210, 218, 230), Rgb(96, 108, 124), 7, kWhite);
            for (int i = -1; i <= 1; ++i)
                c.Fill(b, Segment(b.CenterX() + i * 8, b.y + 8, b.CenterX() + i * 8, b.Bottom() - 10, 1.3f),
                       Solid(kDeep));
        });
    add("HealthFrame", {355, 238, 80, 30}, [](Canvas& c, const Box& b) { InstrumentPanel(c, b, 6); });
    add("HealthTrack", {290, 271, 64, 14},
        [](Canvas& c, const Box& b)
        { c.Fill(b, RoundedBox(b.Inset(0.5f), 3), Solid(Rgb(50, 12, 12, 0.9f))); });
    add("HealthBar", {362, 271, 12, 14},
        [](Canvas& c, const Box& b) {
            // Put paints the box without a shape and the colour changes with y alone, so the bar
            // has straight ends and looks the same at whatever width it is stretched to.
            c.Put(b.Inset(1.0f),
                  VerticalGradient(b.y, b.Bottom(), Mix(kGreen, kWhite, 0.4f), kGreen.Scaled(0.6f)));
        });
    for (int frame = 0; frame < 3; ++frame)
        add("BoostKnob" + std::to_string(frame), {290.0f + 65 * frame, 287, 63, 31},
            [frame](Canvas& c, const Box& b)
            {
                const Color glow = Mix(kAmber, kRed, frame / 2.0f);
                Panel(c, b, Mix(glow, kWhite, 0.4f), glow.Scaled(0.6f), 7, kWhite);
                for (int i = 0; i < 3; ++i)
                {
                    // Three arrows 14 pixels apart move 5 to the right with each frame: 0, 14, 28,
                    // then 5, 19, 33, then 10, 24, 38. With these three frames the remainder by 40
                    // changes nothing; in a fourth the last arrow would come to 43 and wrap to 3.
                    const float x = b.x + 14 + ((i * 14 + frame * 5) % 40);
                    c.Fill(b, Polygon({x, b.y + 8, x + 8, b.CenterY() - 1, x, b.Bottom() - 10}),
                           Solid(kWhite));
                }
            });
    add("ThrottleTrack", {290, 320, 193, 8},
        [](Canvas& c, const Box& b)
        {
            c.Fill(b, RoundedBox(b.Inset(0.5f), 3.5f), VerticalGradient(b.y, b.Bottom(), kSteel, kNight));
            // Nine marks divide the track into tenths, 19.3 pixels each at a width of 193. The
            // loop leaves out 0 and 10 because the track's rounded ends are there.
            for (int i = 1; i < 10; ++i)
                c.Fill(b, Segment(b.x + i * b.w / 10, b.y + 2, b.x + i * b.w / 10, b.Bottom() - 2, 0.6f),
                       Solid(kRim));
        });
    add("MarkerFrame", {290, 330, 24, 32}, MarkerFrame);
    add("MarkerIconB", {315, 330, 24, 32},
        [](Canvas& c, const Box& b) { MarkerIcon(c, b, kRed, Icon::kSkull); });
    add("MarkerIconA", {340, 330, 24, 32},
        [](Canvas& c, const Box& b) { MarkerIcon(c, b, kOrange, Icon::kCrosshair); });
    add("MarkerIconC", {365, 330, 24, 32},
        [](Canvas& c, const Box& b) { MarkerIcon(c, b, kAmber, Icon::kStar); });
    add("MarkerIconD", {390, 330, 24, 32},
        [](Canvas& c, const Box& b) { MarkerIcon(c, b, Rgb(170, 90, 230), Icon::kShield); });

    add("SpeedDial", {2, 276, 132, 132}, Dial);
    add("SpeedNeedle", {269, 276, 10, 132}, Needle);
    add("DamageOverlayHalf", {104, 410, 100, 100}, [](Canvas& c, const Box& b) { Overlay(c, b, 2); });
    add("DamageOverlayQuarter", {206, 410, 100, 100}, [](Canvas& c, const Box& b) { Overlay(c, b, 3); });
    add("FireOverlay", {308, 410, 100, 100}, [](Canvas& c, const Box& b) { Overlay(c, b, 0); });
    add("WarningOverlay", {410, 410, 100, 100}, [](Canvas& c, const Box& b) { Overlay(c, b, 1); });
    return {hud};
}
} // namespace GameArt
