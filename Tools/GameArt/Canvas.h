#pragma once
// An RGBA picture (rows top-down, straight alpha, floats) with anti-aliased shapes described by signed
// distances, gradients and labels set in the installed DejaVu fonts. Every drawing is clipped to the
// canvas's clip box, so a sprite never spills into its neighbours on a sheet.

#include <functional>
#include <string>
#include <vector>

namespace GameArt
{
struct Color
{
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    Color Scaled(float k) const { return {r * k, g * k, b * k, a}; }
};
Color Rgb(int r, int g, int b, float a = 1.0f);
Color Mix(const Color& x, const Color& y, float t);

/// A pixel rectangle: left and top edges, width and height (image rows, from the top).
struct Box
{
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    float Right() const { return x + w; }
    float Bottom() const { return y + h; }
    float CenterX() const { return x + w * 0.5f; }
    float CenterY() const { return y + h * 0.5f; }
    Box Inset(float d) const { return {x + d, y + d, w - 2.0f * d, h - 2.0f * d}; }
    Box Offset(float dx, float dy) const { return {x + dx, y + dy, w, h}; }
};

/// Signed distance from a point to a shape's outline, negative inside.
using Distance = std::function<float(float x, float y)>;
/// The colour of a shape at a point.
using Paint = std::function<Color(float x, float y)>;

Distance RoundedBox(const Box& box, float radius);
Distance Circle(float cx, float cy, float radius);
Distance Ring(float cx, float cy, float radius, float halfWidth);
Distance Segment(float x0, float y0, float x1, float y1, float halfWidth);
/// A closed polygon (points x0, y0, x1, y1, ...), even-odd filled.
Distance Polygon(std::vector<float> points);

Paint Solid(const Color& c);
/// From `top` at y0 to `bottom` at y1.
Paint VerticalGradient(float y0, float y1, const Color& top, const Color& bottom);
/// From `inner` at the centre to `outer` at `radius`.
Paint RadialGradient(float cx, float cy, float radius, const Color& inner, const Color& outer);

enum class Font
{
    kBold,
    kRegular,
    kCondensedBold
};

class Canvas
{
public:
    Canvas(int width, int height);

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }

    void SetClip(const Box& box);
    void ClearClip();

    /// Composites colour c over the pixel with the given coverage (clipped).
    void Blend(int x, int y, const Color& c, float coverage);
    /// Fills the shape (searching its pixels inside `bounds`) with the paint.
    void Fill(const Box& bounds, const Distance& shape, const Paint& paint);
    /// Fills every pixel of the box with the paint, replacing what was there (clipped).
    void Put(const Box& box, const Paint& paint);

    /// Sets text centred in the box at the largest size up to `size` pixels whose ink fits the box, with a
    /// soft dark shadow when `shadow` is above 0. Returns the size used (0 when no size fits).
    int Text(const std::string& text, const Box& box, int size, const Color& color, Font font = Font::kBold,
             float shadow = 0.0f);

    Color Get(int x, int y) const;
    /// 8-bit RGBA, rows top-down.
    std::vector<unsigned char> ToRGBA8() const;

private:
    int m_Width = 0;
    int m_Height = 0;
    std::vector<Color> m_Pixels;
    int m_ClipX0 = 0, m_ClipY0 = 0, m_ClipX1 = 0, m_ClipY1 = 0;
};

/// Writes the canvas as a PNG file; false when the file cannot be written.
bool WritePNG(const Canvas& canvas, const std::string& path);
} // namespace GameArt
