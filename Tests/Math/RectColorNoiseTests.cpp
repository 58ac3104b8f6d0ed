#include "Runtime/Math/Color.h"
#include "Runtime/Math/PerlinNoise.h"
#include "Runtime/Math/Rect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct ClipCase
{
    Rectf rect, clip, expected;
};

class ClipToRect : public testing::TestWithParam<ClipCase>
{
};

TEST_P(ClipToRect, KeepsThePartInside)
{
    Rectf r = GetParam().rect;
    Rectf& result = r.ClipToRect(GetParam().clip);
    EXPECT_EQ(&result, &r);
    EXPECT_EQ(r, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClipToRect,
    testing::Values(ClipCase{Rectf(0, 0, 10, 10), Rectf(5, -5, 10, 10), Rectf(5, 0, 5, 5)},
                    // No overlap: moved to the clip's corner with zero size.
                    ClipCase{Rectf(0, 0, 10, 10), Rectf(20, 20, 5, 5), Rectf(20, 20, 0, 0)},
                    // Touching on an edge: zero width, height kept.
                    ClipCase{Rectf(0, 0, 10, 10), Rectf(10, 0, 5, 5), Rectf(10, 0, 0, 5)},
                    ClipCase{Rectf(0.2f, 0.25f, 0.5f, 0.5f), Rectf(0, 0, 1, 1),
                             Rectf(0.2f, 0.25f, 0.5f, 0.5f)},
                    ClipCase{Rectf(-0.5f, 0.5f, 2, 2), Rectf(0, 0, 1, 1), Rectf(0, 0.5f, 1, 0.5f)}));

TEST(Rect, DefaultIsZero)
{
    EXPECT_EQ(Rectf(), Rectf(0, 0, 0, 0));
}

TEST(Color, ByteConversionClampsAndRounds)
{
    // 0.5 * 255 + 0.5 = 128 truncated; out-of-range values clamp; NaN becomes 0.
    EXPECT_EQ(ColorRGBAfToColorRGBA(ColorRGBAf(0.5f, 1.5f, -1.0f, 0.19216f)), ColorRGBA32(128, 255, 0, 49));
    EXPECT_EQ(ColorRGBAfToColorRGBA(ColorRGBAf(std::nanf(""), 0.002f, 0.998f, 1.0f)),
              ColorRGBA32(0, 1, 254, 255));
    ColorRGBAf f = ColorRGBA32ToColorRGBAf(ColorRGBA32(49, 77, 121, 5));
    EXPECT_NEAR(f.r, 0.19216f, 1e-5f);
    EXPECT_NEAR(f.a, 0.019608f, 1e-6f);
    for (int byte = 0; byte < 256; byte++)
    {
        ColorRGBA32 c(byte, byte, byte, byte);
        EXPECT_EQ(ColorRGBAfToColorRGBA(ColorRGBA32ToColorRGBAf(c)), c);
    }
}

TEST(PerlinNoise, ZeroOnLatticeAndMirrored)
{
    for (int x = -3; x <= 300; x += 7)
        for (int y = -2; y <= 5; y++)
            EXPECT_EQ(PerlinNoise(float(x), float(y)), 0.0f);
    for (float x : {0.3f, 1.7f, 12.25f, 255.5f})
        for (float y : {0.1f, 3.9f, 100.6f})
        {
            float n = PerlinNoise(x, y);
            EXPECT_EQ(PerlinNoise(-x, y), n);
            EXPECT_EQ(PerlinNoise(x, -y), n);
            EXPECT_GE(n, -1.0f);
            EXPECT_LE(n, 1.0f);
        }
    // The lattice repeats every 256 cells.
    EXPECT_NEAR(PerlinNoise(3.3f, 4.6f), PerlinNoise(259.3f, 4.6f), 1e-4f);
}

TEST(PerlinNoise, KnownValues)
{
    // At (0.5, 0.5) the fade weights are 0.5. From the permutation (p[0] = 151, p[1] = 160) the corner hashes
    // are h00 = p[p[151]] = p[17] = 36, h10 = p[p[160]] = p[119] = 86, h01 = p[p[152]] = p[182] = 108 and
    // h11 = p[p[161]] = p[248] = 128, masked to 4, 6, 12 and 0: grad 4 = u, grad 6 = u (second term 0),
    // grad 12 = v + u, grad 0 = u + v. At (u, v) = (0.5, 0.5), (-0.5, 0.5), (0.5, -0.5), (-0.5, -0.5) they
    // are 0.5, -0.5, 0 and -1: rowA = 0, rowB = -0.5, result -0.25.
    EXPECT_NEAR(PerlinNoise(0.5f, 0.5f), -0.25f, 1e-6f);
    EXPECT_NEAR(PerlinNoiseNormalized(0.5f, 0.5f), (-0.25f + 0.69f) / 1.483f, 1e-6f);
    EXPECT_NEAR(PerlinNoiseNormalized(2.0f, 7.0f), 0.69f / 1.483f, 1e-6f);
}

TEST(PerlinNoise, HugeAndNaNInputsStayDefined)
{
    EXPECT_EQ(PerlinNoise(std::nanf(""), 0.5f), 0.0f);
    EXPECT_EQ(PerlinNoise(1e30f, 0.5f), 0.0f);
}
} // namespace
