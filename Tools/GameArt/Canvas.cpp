/*
 * Draws shapes, gradients and text into a float RGBA buffer and turns the result into 8-bit rows
 * and a PNG. Shapes and paints are closures over pixel coordinates: Fill samples the shape at
 * pixel centres, turns its distance into coverage and passes the paint's colour to Blend. Text
 * also ends in Blend, with coverage from glyph bitmaps cached by font and size, while Put writes
 * paint straight into the buffer. All three obey the clip rectangle in force when they are called,
 * and later calls land on top of earlier ones. WritePNG takes its bytes from ToRGBA8, which leaves
 * the canvas unchanged.
 */
#include "Tools/GameArt/Canvas.h"

#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Tools/Glyphs/GlyphRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

namespace GameArt
{
// Only the colour channels use the 0 to 255 scale; alpha is already a fraction from 0 to 1.
Color Rgb(int r, int g, int b, float a)
{
    return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

Color Mix(const Color& x, const Color& y, float t)
{
    // The clamp makes gradients hold their end colours outside their range instead of
    // extrapolating.
    t = std::clamp(t, 0.0f, 1.0f);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Distance RoundedBox(const Box& box, float radius)
{
    return [box, radius](float x, float y)
    {
        // A radius above half the shorter side is cut down, so the corner arcs never overlap.
        const float r = std::min(radius, std::min(box.w, box.h) * 0.5f);
        // qx and qy measure how far the point lies beyond the inner box left after removing the
        // radius. For a 10 by 10 box at the origin with radius 2, the point (5, 0) gives qx = -3
        // and qy = 2, so the result is 2 + 0 - 2 = 0, exactly on the edge.
        const float qx = std::fabs(x - box.CenterX()) - (box.w * 0.5f - r);
        const float qy = std::fabs(y - box.CenterY()) - (box.h * 0.5f - r);
        const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        return outside + std::min(std::max(qx, qy), 0.0f) - r;
    };
}

Distance Circle(float cx, float cy, float radius)
{
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - radius; };
}

Distance Ring(float cx, float cy, float radius, float halfWidth)
{
    // The band reaches halfWidth to both sides of the radius: radius 10 with halfWidth 2 is zero
    // at distances 8 and 12 from the centre.
    return [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - radius) - halfWidth; };
}

Distance Segment(float x0, float y0, float x1, float y1, float halfWidth)
{
    return [=](float x, float y)
    {
        const float dx = x1 - x0, dy = y1 - y0;
        const float length2 = dx * dx + dy * dy;
        // t is the nearest point's position along the segment; clamping it to the ends gives round
        // caps. A segment of zero length uses t = 0 and becomes a dot of radius halfWidth.
        const float t =
            length2 > 0.0f ? std::clamp(((x - x0) * dx + (y - y0) * dy) / length2, 0.0f, 1.0f) : 0.0f;
        return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) - halfWidth;
    };
}

Distance Polygon(std::vector<float> points)
{
    return [points = std::move(points)](float x, float y)
    {
        const size_t n = points.size() / 2;
        // Stays at this huge distance when there are no points, so an empty polygon covers
        // nothing.
        float best = 1e30f;
        bool inside = false;
        for (size_t i = 0, j = n - 1; i < n; j = i++)
        {
            const float xi = points[2 * i], yi = points[2 * i + 1], xj = points[2 * j],
                        yj = points[2 * j + 1];
            const float dx = xj - xi, dy = yj - yi;
            const float length2 = dx * dx + dy * dy;
            const float t =
                length2 > 0.0f ? std::clamp(((x - xi) * dx + (y - yi) * dy) / length2, 0.0f, 1.0f) : 0.0f;
            best = std::min(best, std::hypot(x - (xi + t * dx), y - (yi + t * dy)));
            // Flips once for each edge crossed by a ray running from the point towards larger x.
            // The first test is true only when yi and yj differ, so the division is never by zero,
            // and its one-sided comparison keeps a vertex lying on the ray from being counted for
            // both edges that pass through it.
            if ((yi > y) != (yj > y) && x < xi + (y - yi) * (xj - xi) / (yj - yi))
                inside = !inside;
        }
        return inside ? -best : best;
    };
}

Paint Solid(const Color& c)
{
    return [c](float, float) { return c; };
}

Paint VerticalGradient(float y0, float y1, const Color& top, const Color& bottom)
{
    // The minimum span avoids dividing by zero; when y1 is not above y0 the gradient becomes a
    // near-hard step just below y0.
    return [=](float, float y) { return Mix(top, bottom, (y - y0) / std::max(1e-3f, y1 - y0)); };
}

Paint RadialGradient(float cx, float cy, float radius, const Color& inner, const Color& outer)
{
    return [=](float x, float y)
    { return Mix(inner, outer, std::hypot(x - cx, y - cy) / std::max(1e-3f, radius)); };
}

// Pixels start as transparent black. ClearClip has to run here because the clip fields default to
// zero, an empty rectangle that would reject all drawing.
Canvas::Canvas(int width, int height)
    : m_Width(width), m_Height(height), m_Pixels(static_cast<size_t>(width) * height)
{
    ClearClip();
}

// Replaces the previous clip rather than intersecting with it. Fractional edges round outwards to
// whole pixels, and a box entirely off the canvas leaves an empty range.
void Canvas::SetClip(const Box& box)
{
    m_ClipX0 = std::max(0, static_cast<int>(std::floor(box.x)));
    m_ClipY0 = std::max(0, static_cast<int>(std::floor(box.y)));
    m_ClipX1 = std::min(m_Width, static_cast<int>(std::ceil(box.Right())));
    m_ClipY1 = std::min(m_Height, static_cast<int>(std::ceil(box.Bottom())));
}

void Canvas::ClearClip()
{
    m_ClipX0 = m_ClipY0 = 0;
    m_ClipX1 = m_Width;
    m_ClipY1 = m_Height;
}

void Canvas::Blend(int x, int y, const Color& c, float coverage)
{
    if (x < m_ClipX0 || y < m_ClipY0 || x >= m_ClipX1 || y >= m_ClipY1)
        return;
    // Returning at zero alpha also guarantees that outA below is positive, so the division in
    // channel is defined.
    const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    if (a <= 0.0f)
        return;
    Color& d = m_Pixels[static_cast<size_t>(y) * m_Width + x];
    const float outA = a + d.a * (1.0f - a);
    // Colours are stored unmultiplied, so each is weighted by its alpha and divided by the
    // combined alpha. Black at coverage 0.5 over opaque white gives outA = 1 and channels of (0 *
    // 0.5 + 1 * 1 * 0.5) / 1 = 0.5.
    const auto channel = [&](float s, float t) { return (s * a + t * d.a * (1.0f - a)) / outA; };
    d = {channel(c.r, d.r), channel(c.g, d.g), channel(c.b, d.b), outA};
}

void Canvas::Fill(const Box& bounds, const Distance& shape, const Paint& paint)
{
    // The extra pixel on each side leaves room for the anti-aliased fringe outside the outline.
    const int x0 = std::max(m_ClipX0, static_cast<int>(std::floor(bounds.x)) - 1);
    const int y0 = std::max(m_ClipY0, static_cast<int>(std::floor(bounds.y)) - 1);
    const int x1 = std::min(m_ClipX1, static_cast<int>(std::ceil(bounds.Right())) + 1);
    const int y1 = std::min(m_ClipY1, static_cast<int>(std::ceil(bounds.Bottom())) + 1);
    for (int y = y0; y < y1; ++y)
    {
        for (int x = x0; x < x1; ++x)
        {
            const float px = x + 0.5f, py = y + 0.5f;
            // A centre on the outline gets half coverage; half a pixel inside gives 1 and half a
            // pixel outside gives 0, so the edge ramp is one pixel wide.
            const float coverage = std::clamp(0.5f - shape(px, py), 0.0f, 1.0f);
            if (coverage > 0.0f)
                Blend(x, y, paint(px, py), coverage);
        }
    }
}

// There is no coverage or compositing here: a partly overlapped pixel is replaced whole, alpha
// included, so a transparent paint erases.
void Canvas::Put(const Box& box, const Paint& paint)
{
    const int x0 = std::max(m_ClipX0, static_cast<int>(std::floor(box.x)));
    const int y0 = std::max(m_ClipY0, static_cast<int>(std::floor(box.y)));
    const int x1 = std::min(m_ClipX1, static_cast<int>(std::ceil(box.Right())));
    const int y1 = std::min(m_ClipY1, static_cast<int>(std::ceil(box.Bottom())));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            m_Pixels[static_cast<size_t>(y) * m_Width + x] = paint(x + 0.5f, y + 0.5f);
}

namespace
{
const char* FontFile(Font font)
{
    switch (font)
    {
    case Font::kRegular:
        return "DejaVuSans.ttf";
    case Font::kCondensedBold:
        return "DejaVuSansCondensed-Bold.ttf";
    default:
        return "DejaVuSans-Bold.ttf";
    }
}

/// Printable ASCII of a font at a size, rasterised once per run.
const RasterisedGlyphs& Glyphs(Font font, int size)
{
    static std::map<std::pair<Font, int>, RasterisedGlyphs> cache;
    auto it = cache.find({font, size});
    if (it == cache.end())
    {
        std::vector<std::uint16_t> characters;
        for (std::uint16_t c = 32; c < 127; ++c)
            characters.push_back(c);
        RasterisedGlyphs glyphs;
        const std::string error =
            RasteriseGlyphs(InstalledFontPath(FontFile(font)), size, characters, glyphs);
        // A failure is reported but the result is still cached, so the same font and size is not
        // tried again.
        if (!error.empty())
            std::fprintf(stderr, "ZelvoGameArt: %s\n", error.c_str());
        it = cache.emplace(std::make_pair(font, size), std::move(glyphs)).first;
    }
    // Map entries keep their address when others are added, so this reference and the glyph
    // pointers LayOut takes from it stay valid.
    return it->second;
}

struct PlacedGlyph
{
    const GlyphBitmap* glyph;
    float penX;
};

struct Layout
{
    std::vector<PlacedGlyph> glyphs;
    float inkX0 = 1e9f, inkX1 = -1e9f, inkY0 = 1e9f, inkY1 = -1e9f; // relative to pen start and baseline
};

Layout LayOut(const RasterisedGlyphs& font, const std::string& text)
{
    Layout layout;
    float pen = 0.0f;
    std::uint16_t previous = 0;
    for (unsigned char c : text)
    {
        const auto glyph = std::find_if(font.glyphs.begin(), font.glyphs.end(),
                                        [c](const GlyphBitmap& g) { return g.code == c; });
        // Characters without a glyph, including bytes above 126, are dropped without moving the
        // pen or changing previous, so kerning applies across the gap.
        if (glyph == font.glyphs.end())
            continue;
        for (const auto& pair : font.kerning)
            if (pair.first.first == previous && pair.first.second == c)
                pen += pair.second;
        layout.glyphs.push_back({&*glyph, pen});
        // A glyph without pixels, such as a space, moves the pen but does not stretch the ink box.
        if (glyph->width > 0 && glyph->rows > 0)
        {
            layout.inkX0 = std::min(layout.inkX0, pen + glyph->left);
            layout.inkX1 = std::max(layout.inkX1, pen + glyph->left + glyph->width);
            // top counts upwards from the baseline while image rows run downwards, hence the sign.
            // With top 8 and 10 rows, the ink spans -8 to 2.
            layout.inkY0 = std::min(layout.inkY0, static_cast<float>(-glyph->top));
            layout.inkY1 = std::max(layout.inkY1, static_cast<float>(glyph->rows - glyph->top));
        }
        pen += glyph->advance;
        previous = c;
    }
    return layout;
}
} // namespace

int Canvas::Text(const std::string& text, const Box& box, int size, const Color& color, Font font,
                 float shadow)
{
    for (int s = size; s >= 4; --s)
    {
        const Layout layout = LayOut(Glyphs(font, s), text);
        // The ink box is still inverted when nothing visible was laid out, and a smaller size
        // would not help.
        if (layout.inkX1 < layout.inkX0)
            return 0;
        if (layout.inkX1 - layout.inkX0 > box.w || layout.inkY1 - layout.inkY0 > box.h)
            continue;
        // Centres the ink rather than the pen advance. In a box from 0 to 100, ink from 2 to 42
        // gives origin 50 - 22 = 28, so it lands on 30 to 70.
        const int originX =
            static_cast<int>(std::lround(box.CenterX() - (layout.inkX0 + layout.inkX1) * 0.5f));
        const int baseline =
            static_cast<int>(std::lround(box.CenterY() - (layout.inkY0 + layout.inkY1) * 0.5f));
        const int shadowOffset = std::max(1, s / 14);
        // Pass 0 draws the shadow and pass 1 the text over it; without a shadow the loop starts at
        // 1. The fit test above does not count the shadow's offset.
        for (int pass = shadow > 0.0f ? 0 : 1; pass < 2; ++pass)
        {
            const Color ink = pass == 0 ? Color{0.0f, 0.0f, 0.0f, shadow} : color;
            const int d = pass == 0 ? shadowOffset : 0;
            for (const PlacedGlyph& placed : layout.glyphs)
            {
                const GlyphBitmap& g = *placed.glyph;
                const int left = originX + static_cast<int>(std::lround(placed.penX)) + g.left + d;
                const int top = baseline - g.top + d;
                for (int r = 0; r < g.rows; ++r)
                    for (int c = 0; c < g.width; ++c)
                        Blend(left + c, top + r, ink,
                              g.pixels[static_cast<size_t>(r) * g.width + c] / 255.0f);
            }
        }
        return s;
    }
    return 0;
}

Color Canvas::Get(int x, int y) const
{
    return m_Pixels[static_cast<size_t>(y) * m_Width + x];
}

std::vector<unsigned char> Canvas::ToRGBA8() const
{
    const auto byte = [](float v)
    { return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    // Clear texels take the colour of their inked neighbours (two texels deep) and stay clear, so that
    // filtering at a sprite's edge blends towards the sprite's own colour instead of towards black.
    std::vector<Color> colors = m_Pixels;
    for (int pass = 0; pass < 2; ++pass)
    {
        // Results go into a copy so that each pass spreads colour by exactly one texel, whatever
        // the scan order.
        std::vector<Color> next = colors;
        for (int y = 0; y < m_Height; ++y)
        {
            for (int x = 0; x < m_Width; ++x)
            {
                const size_t i = static_cast<size_t>(y) * m_Width + x;
                if (byte(m_Pixels[i].a) != 0 || colors[i].a > 0.0f)
                    continue;
                float r = 0, g = 0, b = 0, weight = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                    {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= m_Width || ny >= m_Height)
                            continue;
                        const Color& n = colors[static_cast<size_t>(ny) * m_Width + nx];
                        // Weighting by alpha keeps clear neighbours' black out of the average. In
                        // the second pass the tiny marker alphas still work, because dividing by
                        // weight cancels their scale.
                        r += n.r * n.a;
                        g += n.g * n.a;
                        b += n.b * n.a;
                        weight += n.a;
                    }
                // A tiny alpha marks the texel as filled for the next pass; it is written as 0.
                if (weight > 0.0f)
                    next[i] = {r / weight, g / weight, b / weight, 1e-6f};
            }
        }
        colors = std::move(next);
    }
    std::vector<unsigned char> bytes(m_Pixels.size() * 4);
    for (size_t i = 0; i < m_Pixels.size(); ++i)
    {
        const Color& c = colors[i];
        bytes[4 * i + 0] = byte(c.r);
        bytes[4 * i + 1] = byte(c.g);
        bytes[4 * i + 2] = byte(c.b);
        // Alpha comes from the original pixels, so the filled texels change colour only.
        bytes[4 * i + 3] = byte(m_Pixels[i].a);
    }
    return bytes;
}

bool WritePNG(const Canvas& canvas, const std::string& path)
{
    const std::vector<unsigned char> topDown = canvas.ToRGBA8();
    // The encoder takes rows bottom-up.
    const size_t rowBytes = static_cast<size_t>(canvas.Width()) * 4;
    std::vector<unsigned char> bottomUp(topDown.size());
    // Reverses the row order: with height 4, row 0 is copied to row 3.
    for (int row = 0; row < canvas.Height(); ++row)
        std::copy_n(topDown.begin() + row * rowBytes, rowBytes,
                    bottomUp.begin() + (canvas.Height() - 1 - row) * rowBytes);
    const ImageReference image(canvas.Width(), canvas.Height(), static_cast<int>(rowBytes), kTexFormatRGBA32,
                               bottomUp.data());
    return WritePNGFile(image, path);
}
} // namespace GameArt
