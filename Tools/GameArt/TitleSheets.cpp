// The title level's atlases: the large one (1024: background, intro, help pages, the scrolling panel and a
// craft) and the small one (512: the four buttons, the drifting clouds and streaks, two decorations).

#include "Tools/GameArt/Sheets.h"
#include "Tools/GameArt/Widgets.h"

#include <cmath>

namespace GameArt
{
namespace
{
using namespace Palette;
using Draw = std::function<void(Canvas&, const Box&)>;

// The cloud is a single shape: four circles and a flat rounded base joined by taking the smallest
// distance, then filled once so that overlapping lobes don't add up their alpha. The lobes reach
// at most 1.2 s sideways from the centre while the box is at least 3.2 s wide, which leaves room
// for the blurred edge.
void Cloud(Canvas& c, const Box& b, float alpha)
{
    const float cx = b.CenterX(), cy = b.CenterY() + b.h * 0.1f, s = std::min(b.w / 3.2f, b.h / 1.8f);
    const Distance shape = [=](float x, float y)
    {
        float d = Circle(cx, cy, s * 0.55f)(x, y);
        d = std::min(d, Circle(cx - s * 0.7f, cy + s * 0.15f, s * 0.42f)(x, y));
        d = std::min(d, Circle(cx + s * 0.75f, cy + s * 0.12f, s * 0.45f)(x, y));
        d = std::min(d, Circle(cx - s * 0.2f, cy - s * 0.3f, s * 0.48f)(x, y));
        d = std::min(d, RoundedBox({cx - s * 1.1f, cy, s * 2.2f, s * 0.5f}, s * 0.25f)(x, y));
        // The division leaves the zero outline where it is but makes the value change a quarter as
        // fast per pixel: a point 4 pixels outside reads as 1.
        return d / 4.0f; // soft edges
    };
    c.Fill(b, shape,
           VerticalGradient(cy - s, cy + s * 0.6f, kWhite.WithAlpha(alpha), Rgb(190, 205, 225, alpha)));
}

void Craft(Canvas& c, const Box& b, const Color& color)
{
    // A swept-wing craft seen from above and behind, nose up and to the right.
    const float cx = b.CenterX(), cy = b.CenterY(), s = std::min(b.w, b.h) / 2.0f;
    // Craft space has its origin at the box centre, v down, and s as the half size. P converts to
    // pixels, so the loop below already holds pixel coordinates in its u and v.
    const auto P = [&](float u, float v) { return std::make_pair(cx + u * s, cy + v * s); };
    std::vector<float> body;
    for (const auto& [u, v] :
         {P(0.0f, -0.95f), P(0.18f, -0.3f), P(0.95f, 0.35f), P(0.9f, 0.5f), P(0.2f, 0.35f), P(0.12f, 0.8f),
          P(0.4f, 0.95f), P(-0.4f, 0.95f), P(-0.12f, 0.8f), P(-0.2f, 0.35f), P(-0.9f, 0.5f), P(-0.95f, 0.35f),
          P(-0.18f, -0.3f)})
    {
        body.push_back(u);
        body.push_back(v);
    }
    // Sampling the polygon at (x - 4, y - 5) moves the shadow 4 pixels right and 5 down: a corner
    // at (100, 100) shows up at (104, 105). The offset doesn't scale with s, and the shadow goes
    // first so that the body covers it.
    c.Fill(
        b, [poly = Polygon(body)](float x, float y) { return poly(x - 4, y - 5); },
        Solid(kBlack.WithAlpha(0.35f)));
    c.Fill(b, Polygon(body), VerticalGradient(cy - s, cy + s, Mix(color, kWhite, 0.5f), color.Scaled(0.55f)));
    c.Fill(b, RoundedBox({cx - 0.08f * s, cy - 0.55f * s, 0.16f * s, 0.4f * s}, 0.08f * s),
           Solid(Rgb(40, 180, 240)));
    // The added 0.6 pixels keep the wing line from vanishing on a small craft: with s = 20 the
    // width term is 0.4 + 0.6 = 1.
    c.Fill(b, Segment(cx - 0.85f * s, cy + 0.42f * s, cx + 0.85f * s, cy + 0.42f * s, 0.02f * s + 0.6f),
           Solid(kWhite.WithAlpha(0.6f)));
}

// The sky covers the whole box and the hills are laid over it. The dusk flag changes the sky
// colours alone; the hills keep theirs.
void Sky(Canvas& c, const Box& b, bool dusk)
{
    c.Put(b, VerticalGradient(b.y, b.Bottom(), dusk ? Rgb(40, 40, 90) : Rgb(56, 110, 190),
                              dusk ? Rgb(250, 150, 90) : Rgb(190, 220, 245)));
    // For a box at y 2 with height 320 the horizon is at 238.8. The ridge offsets are fixed pixel
    // counts, the highest 26 above the horizon, which is why the hill gradient starts at horizon -
    // 26.
    const float horizon = b.y + b.h * 0.74f;
    c.Fill(b,
           Polygon({b.x, horizon, b.x + b.w * 0.2f, horizon - 18, b.x + b.w * 0.45f, horizon - 6,
                    b.x + b.w * 0.7f, horizon - 26, b.Right(), horizon - 8, b.Right(), b.Bottom(), b.x,
                    b.Bottom()}),
           VerticalGradient(horizon - 26, b.Bottom(), Rgb(70, 110, 90), Rgb(30, 50, 40)));
}

// Nothing is painted here: each entry stores a name, a cell in the atlas and a callback that draws
// into the cell it is handed. The callbacks outlive this function, so they must not capture its
// locals by reference.
Sheet LargeAtlas()
{
    Sheet sheet{"title_large.png", 1024, 1024, nullptr, {}};
    auto& s = sheet.sprites;
    const auto add = [&](const std::string& name, Box box, Draw draw) {
        s.push_back({name, box, std::move(draw)});
    };
    add("Background", {2, 2, 480, 320},
        [](Canvas& c, const Box& b)
        {
            Sky(c, b, false);
            c.Fill(b, Circle(b.x + 400, b.y + 60, 26),
                   RadialGradient(b.x + 400, b.y + 60, 40, Rgb(255, 250, 220), Rgb(255, 220, 140, 0.2f)));
            Cloud(c, Box{b.x + 20, b.y + 150, 150, 70}, 0.7f);
            c.Text("DRAVENHOLT", Box{b.x + 40, b.y + 26, 400, 56}, 64, kAmber, Font::kBold, 0.9f);
            c.Text("AERIAL COMBAT OVER THE HIGHLANDS", Box{b.x + 60, b.y + 88, 360, 18}, 16, kWhite,
                   Font::kCondensedBold, 0.8f);
        });
    // The cells of Page0 and Page1 lie over this one, so the panel stays ahead of them in the list
    // for a drawing pass in list order to leave the pages on top. Its own text starts at y 968,
    // just below the end of Page1 at 966, and so remains visible.
    add("Panel", {484, 324, 480, 696},
        [](Canvas& c, const Box& b)
        {
            Panel(c, b, Rgb(30, 52, 86, 0.96f), Rgb(10, 18, 34, 0.96f), 18, kAmber);
            c.Text("DRAVENHOLT", Box{b.x + 40, b.Bottom() - 52, b.w - 80, 22}, 20, kAmber, Font::kBold, 0.7f);
            c.Text("A game for the Zelvo engine. Tap to close.", Box{b.x + 40, b.Bottom() - 26, b.w - 80, 16},
                   14, kRim, Font::kRegular);
        });
    add("Intro", {486, 2, 480, 320},
        [](Canvas& c, const Box& b)
        {
            c.Put(b, VerticalGradient(b.y, b.Bottom(), kNight, kDeep));
            Craft(c, Box{b.CenterX() - 70, b.y + 40, 140, 140}, kSteel);
            c.Text("DRAVENHOLT", Box{b.x + 60, b.y + 200, 360, 44}, 48, kAmber, Font::kBold, 0.9f);
            c.Text("GET READY, PILOT", Box{b.x + 120, b.y + 256, 240, 20}, 18, kRim, Font::kCondensedBold);
        });
    // The inner lambda copies the title and the lines, because the arguments are temporaries that
    // are gone by the time the page is drawn. With a step of 50, the fourth line's icon ends 252
    // pixels down the 320-pixel page.
    const auto page = [](const std::string& title, const std::vector<std::pair<Icon, std::string>>& lines)
    { return [=](Canvas& c, const Box& b) { HelpPanel(c, b, title, lines, 50); }; };
    add("Page0", {486, 324, 480, 320},
        page("HOW TO FLY", {{Icon::kArrowRight, "Tilt to steer, slide the left edge"},
                            {Icon::kCrosshair, "Fire at the opponents' crafts"},
                            {Icon::kLoop, "Swipe for loops, turns and rolls"},
                            {Icon::kQuestion, "Tap for the next page"}}));
    add("Page1", {486, 646, 480, 320},
        page("PILOTS", {{Icon::kPerson, "Create a pilot in a free slot"},
                        {Icon::kStar, "Earn levels and unlock codes"},
                        {Icon::kTrophy, "Best results go to the leaderboards"},
                        {Icon::kPlay, "Tap START to take off"}}));
    add("Decor3", {0, 333, 213, 258},
        [](Canvas& c, const Box& b) { Craft(c, b.Inset(8), Rgb(70, 120, 190)); });
    return sheet;
}

Sheet SmallAtlas()
{
    Sheet sheet{"title_small.png", 512, 512, nullptr, {}};
    auto& s = sheet.sprites;
    const auto add = [&](const std::string& name, Box box, Draw draw) {
        s.push_back({name, box, std::move(draw)});
    };
    // The label and base colour are copied into the stored callback; only the outer helper, which
    // is used up within this function, captures by reference.
    const auto button = [&](const std::string& name, Box box, const std::string& label, Color base)
    { add(name, box, [=](Canvas& c, const Box& b) { Button(c, b, label, base, 44); }); };
    button("ButtonStart", {2, 2, 354, 64}, "START", Rgb(40, 150, 70));
    button("ButtonAbout", {358, 2, 152, 52}, "ABOUT", kSteel);
    button("ButtonHelp", {2, 68, 252, 54}, "HELP", kSteel);
    button("ButtonScores", {256, 68, 180, 54}, "SCORES", Rgb(150, 100, 20));
    // Gives StreakC, StreakD and StreakE at y 132, 140 and 148, six pixels high with two between
    // them. The cast is needed because 'C' + i is an int, which can't be appended to a string with
    // +.
    for (int i = 0; i < 3; ++i)
        add(std::string("Streak") + static_cast<char>('C' + i), {2, 132.0f + 8 * i, 328, 6},
            [i](Canvas& c, const Box& b)
            {
                c.Fill(b, RoundedBox(b.Inset(1), 2),
                       [b, i](float x, float) {
                           // Half a sine wave across the width: clear at both ends and strongest
                           // in the middle, where alpha peaks at 0.25, 0.40 and 0.55 for i = 0, 1
                           // and 2.
                           return kWhite.WithAlpha((0.25f + 0.15f * i) * std::sin(3.1416f * (x - b.x) / b.w));
                       });
            });
    add("StreakF", {2, 156, 328, 17},
        [](Canvas& c, const Box& b)
        {
            // Unlike the three streaks above, this one rises in a straight line from clear at the
            // left to half opaque at the right.
            c.Fill(b, RoundedBox(b.Inset(2), 6),
                   [b](float x, float) { return kWhite.WithAlpha(0.5f * (x - b.x) / b.w); });
        });
    add("Cloud", {2, 172, 166, 84}, [](Canvas& c, const Box& b) { Cloud(c, b.Inset(2), 0.85f); });
    add("Decor1", {170, 174, 55, 42}, [](Canvas& c, const Box& b) { Craft(c, b.Inset(1), kRed); });
    add("Decor2", {227, 172, 194, 144}, [](Canvas& c, const Box& b) { Craft(c, b.Inset(4), kSteel); });
    return sheet;
}
} // namespace

std::vector<Sheet> TitleSheets()
{
    return {LargeAtlas(), SmallAtlas()};
}
} // namespace GameArt
