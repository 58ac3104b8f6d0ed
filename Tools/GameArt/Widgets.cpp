/*
 * Draws the shared controls by layering fills of distance shapes, where a negative value means
 * inside, from the back to the front: shadow, body, highlights, rim. Buttons and help pages are
 * built on the panel, and a help page adds a title and rows of icon and text. Icons are assembled
 * from strokes, arcs and polygons in a unit space scaled to the box, then filled twice, first
 * enlarged and dark, then in colour. No state is kept between calls, so the order of the fills
 * within each function is what decides the look.
 */
#include "Tools/GameArt/Widgets.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace GameArt
{
void Panel(Canvas& canvas, const Box& box, const Color& top, const Color& bottom, float radius,
           const Color& rim)
{
    // The shadow offset is 4% of the shorter side, held between 1 and 4 pixels: a 354 by 64 box
    // gets 2.56. The body gives up that much width and height, so the shifted shadow still ends
    // half a pixel inside the box.
    const float shadow = std::clamp(std::min(box.w, box.h) * 0.04f, 1.0f, 4.0f);
    const Box body{box.x + 0.5f, box.y + 0.5f, box.w - shadow - 1.0f, box.h - shadow - 1.0f};
    canvas.Fill(box, RoundedBox(body.Offset(shadow, shadow), radius), Solid(Palette::kBlack.WithAlpha(0.4f)));
    canvas.Fill(box, RoundedBox(body, radius), VerticalGradient(body.y, body.Bottom(), top, bottom));
    const Box gloss{body.x + 2.0f, body.y + 2.0f, body.w - 4.0f, body.h * 0.45f};
    canvas.Fill(box, RoundedBox(gloss, radius * 0.8f),
                VerticalGradient(gloss.y, gloss.Bottom(), Palette::kWhite.WithAlpha(0.28f),
                                 Palette::kWhite.WithAlpha(0.02f)));
    // Adding rimWidth before taking the absolute value keeps the whole rim inside the body, as a
    // band 2 × rimWidth thick. With rimWidth 2, a distance of 0 or -4 gives 0, the band's edges,
    // and -2 gives -2, its middle.
    const float rimWidth = std::clamp(std::min(box.w, box.h) * 0.03f, 0.6f, 2.0f);
    const Distance outer = RoundedBox(body, radius);
    canvas.Fill(
        box, [outer, rimWidth](float x, float y) { return std::fabs(outer(x, y) + rimWidth) - rimWidth; },
        Solid(rim));
}

void Button(Canvas& canvas, const Box& box, const std::string& label, const Color& base, int textSize)
{
    Panel(canvas, box, Mix(base, Palette::kWhite, 0.25f), base.Scaled(0.55f), std::min(box.w, box.h) * 0.3f);
    // The label box starts 0.8 margins from the top and ends 1.2 margins from the bottom, and it
    // leaves 2 extra pixels at the right. This shifts the text towards the panel's body, which
    // stops short of the box on those two sides to make room for the shadow.
    const float margin = std::max(3.0f, std::min(box.w, box.h) * 0.16f);
    canvas.Text(
        label,
        Box{box.x + margin, box.y + margin * 0.8f, box.w - 2.0f * margin - 2.0f, box.h - 2.0f * margin},
        textSize, Palette::kWhite, Font::kBold, 0.6f);
}

void Disc(Canvas& canvas, const Box& box, const Color& base)
{
    // The 1.5 pixels taken off the radius equal the shadow's offset, so the shifted shadow just
    // touches the edge of the inscribed circle's box.
    const float r = std::min(box.w, box.h) * 0.5f - 1.5f;
    const float cx = box.CenterX(), cy = box.CenterY();
    canvas.Fill(box, Circle(cx + 1.5f, cy + 1.5f, r), Solid(Palette::kBlack.WithAlpha(0.4f)));
    // The highlight sits up and to the left of the centre. The disc's farthest point from it is
    // about 1.42 r away, so the gradient radius of 1.5 r covers the whole disc.
    canvas.Fill(box, Circle(cx, cy, r),
                RadialGradient(cx - r * 0.3f, cy - r * 0.3f, r * 1.5f, Mix(base, Palette::kWhite, 0.35f),
                               base.Scaled(0.5f)));
    canvas.Fill(box, Ring(cx, cy, r - 0.8f, 0.9f), Solid(Palette::kRim));
}

namespace
{
// The smallest distance wins, so a point inside one part is inside the union. An empty list yields
// 1e30 everywhere, which is an empty shape.
Distance Union(std::vector<Distance> parts)
{
    return [parts = std::move(parts)](float x, float y)
    {
        float d = 1e30f;
        for (const Distance& p : parts)
            d = std::min(d, p(x, y));
        return d;
    };
}

// A point stays inside only if it is inside a and outside b: with a = -3 and b = -1 the result is
// 1, which is outside.
Distance Subtract(Distance a, Distance b)
{
    return [a, b](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

/// An arc of the circle from angle a0 to a1 (radians, clockwise on screen from +x), as a stroke.
Distance Arc(float cx, float cy, float r, float a0, float a1, float halfWidth)
{
    return [=](float x, float y)
    {
        // atan2 gives angles from -pi to pi, so whole turns are added until the angle reaches a0.
        // For an arc from -1 to 4.2, a point at -2.5 becomes 3.78 and is on the arc, while one at
        // -2 becomes 4.28 and falls in the gap.
        float a = std::atan2(y - cy, x - cx);
        while (a < a0)
            a += 6.2831853f;
        if (a <= a1)
            return std::fabs(std::hypot(x - cx, y - cy) - r) - halfWidth;
        // Past either end the distance is measured to the nearer end point, which gives the stroke
        // round caps.
        const float d0 = std::hypot(x - (cx + r * std::cos(a0)), y - (cy + r * std::sin(a0)));
        const float d1 = std::hypot(x - (cx + r * std::cos(a1)), y - (cy + r * std::sin(a1)));
        return std::min(d0, d1) - halfWidth;
    };
}

Distance IconShape(Icon icon, float cx, float cy, float s)
{
    // Icon space: u, v in [-1, 1], v down; s is the half size in pixels.
    const auto X = [=](float u) { return cx + u * s; };
    const auto Y = [=](float v) { return cy + v * s; };
    // The list alternates u and v, so it needs an even number of values. Polygon is called at once
    // with pixel coordinates; the points don't depend on these local helpers afterwards.
    const auto Poly = [&](std::initializer_list<float> uv)
    {
        std::vector<float> points;
        bool isX = true;
        for (float value : uv)
        {
            points.push_back(isX ? X(value) : Y(value));
            isX = !isX;
        }
        return Polygon(points);
    };
    const auto Stroke = [&](float u0, float v0, float u1, float v1, float w)
    { return Segment(X(u0), Y(v0), X(u1), Y(v1), w * s); };
    switch (icon)
    {
    // The four arrows share one outline, mirrored or with u and v swapped, so a change to one has
    // to be repeated in the others.
    case Icon::kArrowLeft:
        return Poly(
            {-0.9f, 0.0f, 0.1f, -0.85f, 0.1f, -0.35f, 0.85f, -0.35f, 0.85f, 0.35f, 0.1f, 0.35f, 0.1f, 0.85f});
    case Icon::kArrowRight:
        return Poly({0.9f, 0.0f, -0.1f, -0.85f, -0.1f, -0.35f, -0.85f, -0.35f, -0.85f, 0.35f, -0.1f, 0.35f,
                     -0.1f, 0.85f});
    case Icon::kArrowUp:
        return Poly(
            {0.0f, -0.9f, 0.85f, 0.1f, 0.35f, 0.1f, 0.35f, 0.85f, -0.35f, 0.85f, -0.35f, 0.1f, -0.85f, 0.1f});
    case Icon::kArrowDown:
        return Poly({0.0f, 0.9f, 0.85f, -0.1f, 0.35f, -0.1f, 0.35f, -0.85f, -0.35f, -0.85f, -0.35f, -0.1f,
                     -0.85f, -0.1f});
    case Icon::kEqual:
        return Union(
            {Stroke(-0.75f, -0.35f, 0.75f, -0.35f, 0.17f), Stroke(-0.75f, 0.35f, 0.75f, 0.35f, 0.17f)});
    case Icon::kCheck:
        return Union({Stroke(-0.75f, 0.05f, -0.25f, 0.6f, 0.17f), Stroke(-0.25f, 0.6f, 0.8f, -0.6f, 0.17f)});
    case Icon::kCross:
        return Union(
            {Stroke(-0.65f, -0.65f, 0.65f, 0.65f, 0.17f), Stroke(-0.65f, 0.65f, 0.65f, -0.65f, 0.17f)});
    case Icon::kQuestion:
        // The hook runs from the left over the top to 0.9 radians, where it ends at about (0.26,
        // -0.02). The stroke starts at that very point and leads down to the centre line, above
        // the dot.
        return Union({Arc(X(0.0f), Y(-0.35f), 0.42f * s, -3.3f, 0.9f, 0.15f * s),
                      Stroke(0.26f, -0.02f, 0.0f, 0.3f, 0.15f), Circle(X(0.0f), Y(0.72f), 0.16f * s)});
    case Icon::kPlay:
        return Poly({-0.6f, -0.8f, 0.85f, 0.0f, -0.6f, 0.8f});
    case Icon::kPause:
        return Union({Stroke(-0.35f, -0.7f, -0.35f, 0.7f, 0.2f), Stroke(0.35f, -0.7f, 0.35f, 0.7f, 0.2f)});
    case Icon::kLoop:
        // The arrowhead sits over the arc's start at -1 radian, about (0.33, -0.52), and the gap
        // in the ring lies at the top.
        return Union({Arc(cx, cy, 0.62f * s, -1.0f, 4.2f, 0.16f * s),
                      Poly({0.05f, -0.95f, 0.65f, -0.62f, 0.05f, -0.25f})});
    case Icon::kUTurn:
        // With v pointing down, the angles from pi to 2 pi pass over the top, so the half circle
        // joins the two upright strokes at v = -0.1.
        return Union({Stroke(-0.5f, 0.8f, -0.5f, -0.1f, 0.16f),
                      Arc(X(0.0f), Y(-0.1f), 0.5f * s, 3.1416f, 6.2832f, 0.16f * s),
                      Stroke(0.5f, -0.1f, 0.5f, 0.3f, 0.16f),
                      Poly({0.15f, 0.25f, 0.85f, 0.25f, 0.5f, 0.85f})});
    case Icon::kSidestep:
        return Union({Poly({-0.95f, 0.0f, -0.45f, -0.5f, -0.45f, 0.5f}),
                      Poly({0.95f, 0.0f, 0.45f, -0.5f, 0.45f, 0.5f}),
                      Stroke(-0.5f, 0.0f, 0.5f, 0.0f, 0.15f)});
    case Icon::kRepair:
        return Union({Stroke(-0.7f, 0.0f, 0.7f, 0.0f, 0.24f), Stroke(0.0f, -0.7f, 0.0f, 0.7f, 0.24f)});
    case Icon::kCrosshair:
        return Union({Ring(cx, cy, 0.55f * s, 0.1f * s), Stroke(-0.95f, 0.0f, -0.3f, 0.0f, 0.1f),
                      Stroke(0.3f, 0.0f, 0.95f, 0.0f, 0.1f), Stroke(0.0f, -0.95f, 0.0f, -0.3f, 0.1f),
                      Stroke(0.0f, 0.3f, 0.0f, 0.95f, 0.1f), Circle(cx, cy, 0.12f * s)});
    case Icon::kShield:
        return Poly({0.0f, -0.9f, 0.75f, -0.6f, 0.7f, 0.1f, 0.0f, 0.9f, -0.7f, 0.1f, -0.75f, -0.6f});
    case Icon::kRam:
        return Union({Poly({0.95f, 0.0f, 0.2f, -0.7f, 0.2f, 0.7f}),
                      Stroke(-0.8f, -0.35f, 0.2f, -0.35f, 0.12f), Stroke(-0.8f, 0.0f, 0.2f, 0.0f, 0.12f),
                      Stroke(-0.8f, 0.35f, 0.2f, 0.35f, 0.12f)});
    case Icon::kTrophy:
        // The circle is cut off above v = -0.45 to leave a bowl, and the rectangle gives it a
        // straight upper part. The rectangle reaches down to -0.35, overlapping the bowl so that
        // no seam shows.
        return Union({Subtract(Circle(X(0.0f), Y(-0.35f), 0.55f * s),
                               Poly({-1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -0.45f, -1.0f, -0.45f})),
                      Poly({-0.55f, -0.75f, 0.55f, -0.75f, 0.55f, -0.35f, -0.55f, -0.35f}),
                      Stroke(0.0f, 0.1f, 0.0f, 0.6f, 0.1f),
                      Poly({-0.45f, 0.6f, 0.45f, 0.6f, 0.45f, 0.85f, -0.45f, 0.85f})});
    case Icon::kStar:
    {
        std::vector<float> points;
        for (int i = 0; i < 10; ++i)
        {
            // Ten corners 36 degrees apart, starting straight up, alternate between the outer and
            // inner radius: i = 0 is the tip at (0, -0.95) and i = 5 the notch at (0, 0.42).
            const float a = -1.5708f + i * 0.6283185f;
            const float r = (i % 2 == 0 ? 0.95f : 0.42f) * s;
            points.push_back(cx + r * std::cos(a));
            points.push_back(cy + r * std::sin(a));
        }
        return Polygon(points);
    }
    case Icon::kFlame:
        return Poly({0.0f, -0.95f, 0.35f, -0.4f,  0.65f, 0.05f,  0.6f,  0.55f, 0.25f, 0.9f,   -0.25f,
                     0.9f, -0.6f,  0.55f, -0.62f, 0.1f,  -0.35f, -0.2f, -0.2f, 0.15f, -0.05f, -0.4f});
    case Icon::kSkull:
        return Subtract(Union({Circle(X(0.0f), Y(-0.15f), 0.7f * s),
                               Poly({-0.4f, 0.3f, 0.4f, 0.3f, 0.35f, 0.85f, -0.35f, 0.85f})}),
                        Union({Circle(X(-0.28f), Y(-0.1f), 0.2f * s), Circle(X(0.28f), Y(-0.1f), 0.2f * s)}));
    case Icon::kKey:
        return Union({Ring(X(-0.45f), Y(0.0f), 0.32f * s, 0.12f * s), Stroke(-0.12f, 0.0f, 0.9f, 0.0f, 0.12f),
                      Stroke(0.6f, 0.0f, 0.6f, 0.35f, 0.1f), Stroke(0.85f, 0.0f, 0.85f, 0.3f, 0.1f)});
    case Icon::kClock:
        return Union({Ring(cx, cy, 0.78f * s, 0.12f * s), Stroke(0.0f, 0.0f, 0.0f, -0.55f, 0.1f),
                      Stroke(0.0f, 0.0f, 0.4f, 0.2f, 0.1f)});
    case Icon::kWaves:
        // Each wave is a hump followed by a dip. The hump ends at u = -0.5 + 0.3 = -0.2, where the
        // dip starts at 0.1 - 0.3, so moving one arc means moving its partner.
        return Union({Arc(X(-0.5f), Y(-0.3f), 0.3f * s, 3.1416f, 6.2832f, 0.11f * s),
                      Arc(X(0.1f), Y(-0.3f), 0.3f * s, 0.0f, 3.1416f, 0.11f * s),
                      Arc(X(-0.5f), Y(0.4f), 0.3f * s, 3.1416f, 6.2832f, 0.11f * s),
                      Arc(X(0.1f), Y(0.4f), 0.3f * s, 0.0f, 3.1416f, 0.11f * s)});
    case Icon::kPerson:
        return Union({Circle(X(0.0f), Y(-0.45f), 0.35f * s),
                      Subtract(Circle(X(0.0f), Y(0.75f), 0.75f * s),
                               Poly({-1.0f, 0.8f, 1.0f, 0.8f, 1.0f, 1.6f, -1.0f, 1.6f}))});
    }
    // Reached only for a value without a case above, such as a newly added icon, which then shows
    // as a plain dot.
    return Circle(cx, cy, 0.5f * s);
}
} // namespace

void DrawIcon(Canvas& canvas, const Box& box, Icon icon, const Color& color)
{
    // In a 34-pixel box s is 16 and the outline 1.28 pixels. A corner at 0.95 then reaches 15.2 +
    // 1.28 = 16.48 pixels from the centre, still within the box's half size of 17.
    const float s = std::min(box.w, box.h) * 0.5f - 1.0f;
    const Distance shape = IconShape(icon, box.CenterX(), box.CenterY(), s);
    const float outline = std::clamp(s * 0.08f, 0.7f, 2.0f);
    // Subtracting the outline width grows the shape by that much on all sides. The dark copy has
    // to come first, so that the coloured fill leaves only its edge showing.
    canvas.Fill(
        box, [shape, outline](float x, float y) { return shape(x, y) - outline; },
        Solid(Palette::kBlack.WithAlpha(0.7f)));
    canvas.Fill(box, shape,
                VerticalGradient(box.y, box.Bottom(), Mix(color, Palette::kWhite, 0.3f), color.Scaled(0.8f)));
}

// Row i starts 68 + i × lineStep pixels down, and the rows aren't checked against the panel's
// height, so the caller must pick a step that fits. At a step of 50 a 320-pixel panel holds five
// rows, the last icon ending at 302.
void HelpPanel(Canvas& canvas, const Box& box, const std::string& title,
               const std::vector<std::pair<Icon, std::string>>& lines, float lineStep)
{
    Panel(canvas, box, Rgb(30, 52, 86, 0.97f), Rgb(10, 18, 34, 0.97f), 18, Palette::kAmber);
    canvas.Text(title, Box{box.x + 30, box.y + 16, box.w - 60, 34}, 30, Palette::kAmber, Font::kBold, 0.8f);
    float y = box.y + 68;
    for (const auto& [icon, text] : lines)
    {
        DrawIcon(canvas, Box{box.x + 26, y, 34, 34}, icon, Palette::kCyan);
        // The 6-pixel offset centres the 22-pixel text box on the 34-pixel icon beside it.
        canvas.Text(text, Box{box.x + 72, y + 6, box.w - 100, 22}, 20, Palette::kWhite, Font::kRegular, 0.5f);
        y += lineStep;
    }
}
} // namespace GameArt
