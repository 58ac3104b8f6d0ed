// The play area's textures: the effect sheet (smoke, explosions, the exhaust flip-book, sparks and the
// craft's growing rings), the debris pieces, the cloud tiles, the streak, the ground, the two craft skins,
// the scenery and a plain white texture for flat-coloured materials.

#include "Tools/GameArt/Sheets.h"
#include "Tools/GameArt/Widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace GameArt
{
namespace
{
using namespace Palette;

/// A repeatable hash of integer lattice points in [0, 1).
float Hash(int x, int y, int seed)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFFFF) / 16777216.0f;
}

/// Smooth value noise that repeats every `period` lattice cells.
float PeriodicNoise(float x, float y, int period, int seed)
{
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    const auto at = [&](int ix, int iy)
    { return Hash(((ix % period) + period) % period, ((iy % period) + period) % period, seed); };
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

/// Octaves of periodic noise over a picture of `size` pixels, in [0, 1].
float Fractal(float px, float py, float size, int cells, int seed)
{
    float value = 0, weight = 0, amplitude = 1;
    for (int octave = 0; octave < 4; ++octave)
    {
        const int period = cells << octave;
        value += amplitude * PeriodicNoise(px / size * period, py / size * period, period, seed + octave);
        weight += amplitude;
        amplitude *= 0.5f;
    }
    return value / weight;
}

void Puff(Canvas& c, const Box& b, const Color& inner, const Color& outer, float radius, int seed)
{
    const float cx = b.CenterX(), cy = b.CenterY();
    c.Fill(
        b,
        [=](float x, float y)
        {
            const float a = std::atan2(y - cy, x - cx);
            const float wobble = (std::sin(3 * a + seed) + std::sin(5 * a + 2.3f * seed)) * radius * 0.08f;
            return (std::hypot(x - cx, y - cy) - radius - wobble) / (radius * 0.35f + 1.0f);
        },
        RadialGradient(cx, cy, radius * 1.2f, inner, outer));
}

void ExplosionFrame(Canvas& c, const Box& b, int variant, int frame)
{
    // Eight frames: a white flash, a growing fireball, then smoke that thins out.
    const float t = frame / 7.0f;
    const float radius = b.w * (0.22f + 0.22f * std::sqrt(t));
    const Color fire = Mix(Mix(kWhite, kAmber, t * 3), kOrange, t * 1.5f);
    const Color smoke = Rgb(70, 60, 56, 0.9f - 0.75f * t);
    if (frame < 4)
        Puff(c, b, fire.WithAlpha(1.0f), Mix(kRed, smoke, t * 2).WithAlpha(0.8f - 0.1f * frame), radius,
             variant * 8 + frame);
    else
        Puff(c, b, Mix(kOrange, smoke, (t - 0.4f) * 2.5f).WithAlpha(0.9f - 0.6f * t),
             smoke.WithAlpha(smoke.a * 0.6f), radius, variant * 8 + frame);
    if (frame < 3)
        for (int i = 0; i < 6; ++i)
        {
            const float a = i * 1.047f + variant * 0.4f;
            const float r0 = radius * 0.6f, r1 = radius * (1.1f + 0.1f * frame);
            c.Fill(b,
                   Segment(b.CenterX() + r0 * std::cos(a), b.CenterY() + r0 * std::sin(a),
                           b.CenterX() + r1 * std::cos(a), b.CenterY() + r1 * std::sin(a), 1.2f),
                   Solid(kAmber.WithAlpha(0.9f)));
        }
}

Sheet EffectsSheet()
{
    Sheet sheet{"effects_sheet.png", 1024, 1024, nullptr, {}};
    auto& s = sheet.sprites;
    const auto cell64 = [](int frame) { return Box{(frame % 16) * 64.0f, (frame / 16) * 64.0f, 64, 64}; };
    for (int f = 0; f < 64; ++f)
        s.push_back({"Smoke" + std::to_string(f), cell64(f), [f](Canvas& c, const Box& b) {
                         Puff(c, b, Rgb(150, 146, 140, 0.8f), Rgb(90, 88, 86, 0.0f), 18.0f + (f % 4) * 3,
                              100 + f);
                     }});
    // Explosions: variant v (0-7) starts at frame 64 + 8 v and runs eight frames.
    for (int v = 0; v < 8; ++v)
        for (int f = 0; f < 8; ++f)
            s.push_back({"Explosion" + std::to_string(v) + "_" + std::to_string(f), cell64(64 + 8 * v + f),
                         [v, f](Canvas& c, const Box& b) { ExplosionFrame(c, b, v, f); }});
    // The exhaust flip-book the craft's scroller steps through: 16 x 4 cells from frame 128.
    for (int f = 0; f < 64; ++f)
        s.push_back({"Exhaust" + std::to_string(f), cell64(128 + f),
                     [f](Canvas& c, const Box& b)
                     {
                         const float flicker = 0.75f + 0.25f * Hash(f, 3, 9);
                         const float cx = b.CenterX();
                         c.Fill(b,
                                Polygon({cx - 10, b.y + 6, cx + 10, b.y + 6, cx + 3, b.y + 6 + 52 * flicker,
                                         cx - 3, b.y + 6 + 52 * flicker}),
                                VerticalGradient(b.y + 6, b.y + 58, Rgb(200, 240, 255, 0.95f),
                                                 Rgb(255, 120, 40, 0.0f)));
                         c.Fill(b, Circle(cx, b.y + 10, 6), Solid(kWhite.WithAlpha(0.9f)));
                     }});
    // Hit sparks: 32-pixel frames 768 to 799 (16 variants of two frames) on the row at y 768.
    for (int f = 0; f < 32; ++f)
        s.push_back({"Spark" + std::to_string(f),
                     {(f % 32) * 32.0f, 768, 32, 32},
                     [f](Canvas& c, const Box& b)
                     {
                         const float cx = b.CenterX(), cy = b.CenterY(), k = f % 2 ? 0.6f : 1.0f;
                         for (int i = 0; i < 5; ++i)
                         {
                             const float a = Hash(f, i, 4) * 6.283f;
                             const float r = (6 + 8 * Hash(i, f, 5)) * (f % 2 ? 1.3f : 1.0f);
                             c.Fill(b, Segment(cx, cy, cx + r * std::cos(a), cy + r * std::sin(a), 1.1f),
                                    Solid(kAmber.WithAlpha(k)));
                         }
                         c.Fill(b, Circle(cx, cy, 3.5f * k), Solid(kWhite.WithAlpha(k)));
                     }});
    // The craft's growing billboards: frame 240 a shock ring, 241 an energy ring.
    s.push_back({"RingShock", cell64(240),
                 [](Canvas& c, const Box& b)
                 {
                     c.Fill(b, Ring(b.CenterX(), b.CenterY(), 24, 5),
                            RadialGradient(b.CenterX(), b.CenterY(), 30, kWhite.WithAlpha(0.2f), kWhite));
                 }});
    s.push_back({"RingEnergy", cell64(241),
                 [](Canvas& c, const Box& b)
                 {
                     c.Fill(b, Ring(b.CenterX(), b.CenterY(), 24, 5),
                            RadialGradient(b.CenterX(), b.CenterY(), 30, kCyan.WithAlpha(0.2f), kCyan));
                 }});
    return sheet;
}

void Shard(Canvas& c, const Box& b, int seed)
{
    const float cx = b.CenterX(), cy = b.CenterY(), r = b.w * 0.4f;
    std::vector<float> points;
    const int corners = 4 + seed % 3;
    for (int i = 0; i < corners; ++i)
    {
        const float a = i * 6.283f / corners + Hash(seed, i, 1) * 0.8f;
        const float d = r * (0.45f + 0.55f * Hash(i, seed, 2));
        points.push_back(cx + d * std::cos(a));
        points.push_back(cy + d * std::sin(a));
    }
    const Color colors[] = {Rgb(130, 136, 146), Rgb(90, 96, 104), Rgb(160, 60, 50), Rgb(110, 90, 70),
                            Rgb(60, 64, 70)};
    const Color base = colors[seed % 5];
    c.Fill(b, Polygon(points), VerticalGradient(cy - r, cy + r, Mix(base, kWhite, 0.35f), base.Scaled(0.5f)));
}

Sheet DebrisSheet()
{
    // 64-pixel pieces on the top half (the blob pieces' cells, rows down from the top, columns from the right
    // edge), 32-pixel pieces on the bottom half (the spinning pieces' frames 512 to 1023).
    Sheet sheet{"debris_sheet.png", 1024, 1024, nullptr, {}};
    for (int i = 0; i < 128; ++i)
        sheet.sprites.push_back({"Piece" + std::to_string(i),
                                 {(i % 16) * 64.0f, (i / 16) * 64.0f, 64, 64},
                                 [i](Canvas& c, const Box& b) { Shard(c, b, i); }});
    for (int i = 0; i < 512; ++i)
        sheet.sprites.push_back({"Chip" + std::to_string(i),
                                 {(i % 32) * 32.0f, 512 + (i / 32) * 32.0f, 32, 32},
                                 [i](Canvas& c, const Box& b) { Shard(c, b, i + 7); }});
    return sheet;
}

void CloudTile(Canvas& c, const Box& b, int seed)
{
    const float cx = b.CenterX(), cy = b.CenterY(), r = b.w * 0.36f;
    c.Fill(
        b,
        [=](float x, float y)
        {
            const float n = Fractal(x - b.x, y - b.y, b.w, 4, seed);
            return (std::hypot((x - cx) * 0.8f, (y - cy) * 1.3f) - r * (0.55f + 0.7f * n)) / (r * 0.3f);
        },
        VerticalGradient(b.y, b.Bottom(), kWhite.WithAlpha(0.92f), Rgb(180, 196, 220, 0.85f)));
}

Sheet TileSheet()
{
    // Scenery tiles of the scatterer: kind 0 takes 256-pixel tiles of the top half, kind 1 the 128-pixel row
    // at y 512, kind 2 the 128-pixel tiles at y 768 left of x 512; the fixed tile is the cell (768, 768).
    Sheet sheet{"tile_sheet.png", 1024, 1024, nullptr, {}};
    auto& s = sheet.sprites;
    for (int i = 0; i < 8; ++i)
        s.push_back({"Cloud" + std::to_string(i),
                     {(i % 4) * 256.0f, (i / 4) * 256.0f, 256, 256},
                     [i](Canvas& c, const Box& b) { CloudTile(c, b, i); }});
    for (int i = 0; i < 8; ++i)
        s.push_back({"Wisp" + std::to_string(i), {i * 128.0f, 512, 128, 128}, [i](Canvas& c, const Box& b) {
                         CloudTile(c, b, 20 + i);
                     }});
    for (int i = 0; i < 8; ++i)
        s.push_back({"Puff" + std::to_string(i),
                     {(i % 4) * 128.0f, 768 + (i / 4) * 128.0f, 128, 128},
                     [i](Canvas& c, const Box& b) { CloudTile(c, b, 40 + i); }});
    s.push_back({"FixedTile", {768, 768, 256, 256}, [](Canvas& c, const Box& b) { CloudTile(c, b, 60); }});
    return sheet;
}

Sheet StreakSheet()
{
    // One thin streak along the shower's fall (0.3 across for 0.7 down): its head at the lower left is the
    // brightest, its tail fades out towards the upper right. The rest of the picture is clear, so a streak
    // drawn over the scene shows as a line, not as a square.
    Sheet sheet{"streak.png", 128, 128, nullptr, {}};
    sheet.sprites.push_back(
        {"Streak",
         {0, 0, 128, 128},
         [](Canvas& c, const Box& b)
         {
             c.Fill(b, Segment(40.0f, 118.0f, 86.0f, 10.0f, 5.0f),
                    [](float, float y)
                    { return kWhite.WithAlpha(0.9f * std::clamp((y - 10.0f) / 108.0f, 0.0f, 1.0f)); });
         }});
    return sheet;
}

Sheet GroundSheet()
{
    Sheet sheet{"ground.png", 512, 512, nullptr, {}};
    sheet.background = [](Canvas& c)
    {
        c.Put(Box{0, 0, 512, 512},
              [](float x, float y)
              {
                  // Fields of a 128-pixel grid (so the tile repeats), each with its own crop, behind hedges.
                  const int cx = static_cast<int>(x / 128.0f), cy = static_cast<int>(y / 128.0f);
                  const Color crops[] = {Rgb(74, 120, 56), Rgb(104, 138, 64), Rgb(150, 146, 78),
                                         Rgb(90, 110, 50), Rgb(128, 104, 70)};
                  const Color field = crops[static_cast<int>(Hash(cx, cy, 5) * 5) % 5];
                  const float detail = Fractal(x, y, 512, 32, 7);
                  const float patch = Fractal(x, y, 512, 4, 1);
                  Color ground = Mix(field, Rgb(70, 100, 50), patch * 0.5f).Scaled(0.82f + 0.36f * detail);
                  const float gx = std::fabs(std::fmod(x, 128.0f) - 64.0f),
                              gy = std::fabs(std::fmod(y, 128.0f) - 64.0f);
                  const float edge = 64.0f - std::max(gx, gy);
                  if (edge < 3.0f)
                      ground = Mix(Rgb(38, 66, 34), ground, edge / 3.0f * (0.6f + 0.4f * detail));
                  return ground.WithAlpha(1.0f);
              });
    };
    return sheet;
}

Sheet CraftSkin(const std::string& file, const Color& base, const Color& stripe)
{
    Sheet sheet{file, 256, 256, nullptr, {}};
    sheet.background = [base, stripe](Canvas& c)
    {
        c.Put(Box{0, 0, 256, 256},
              [base, stripe](float x, float y)
              {
                  Color color = Mix(Mix(base, kWhite, 0.25f), base.Scaled(0.6f), y / 256.0f);
                  if (std::fabs(x - 128.0f) < 14.0f || (y > 150.0f && y < 172.0f))
                      color = stripe;
                  const bool seam = std::fmod(x, 32.0f) < 1.0f || std::fmod(y, 32.0f) < 1.0f;
                  return (seam ? color.Scaled(0.75f) : color).WithAlpha(1.0f);
              });
        c.Fill(Box{100, 20, 56, 60}, RoundedBox({104, 24, 48, 52}, 18),
               VerticalGradient(24, 76, Rgb(120, 220, 255), Rgb(20, 50, 90)));
    };
    return sheet;
}

Sheet ScenerySheet()
{
    Sheet sheet{"scenery.png", 256, 256, nullptr, {}};
    sheet.background = [](Canvas& c)
    {
        c.Put(Box{0, 0, 256, 256},
              [](float x, float y)
              {
                  const float n = Fractal(x, y, 256, 8, 3);
                  const Color rock = Mix(Rgb(96, 92, 88), Rgb(150, 144, 132), n);
                  const bool course = std::fmod(y, 32.0f) < 2.0f;
                  return (course ? rock.Scaled(0.7f) : rock).WithAlpha(1.0f);
              });
    };
    return sheet;
}

Sheet WhiteSheet()
{
    Sheet sheet{"white.png", 8, 8, nullptr, {}};
    sheet.background = [](Canvas& c) { c.Put(Box{0, 0, 8, 8}, Solid(kWhite.WithAlpha(1.0f))); };
    return sheet;
}
} // namespace

std::vector<Sheet> WorldSheets()
{
    return {EffectsSheet(),
            DebrisSheet(),
            TileSheet(),
            StreakSheet(),
            GroundSheet(),
            CraftSkin("craft_player.png", Rgb(60, 120, 200), Rgb(240, 240, 240)),
            CraftSkin("craft_opponent.png", Rgb(170, 50, 44), Rgb(30, 30, 34)),
            ScenerySheet(),
            WhiteSheet()};
}
} // namespace GameArt
