/*
 * Computes 2D gradient noise from a shuffled table of 256 values. A point is split into a lattice
 * cell and an offset inside it; the table turns the cell's four corners into hashes, each hash
 * picks a gradient, and the four gradient values are blended with smoothed weights. The table is
 * built on first use and only read afterwards, so equal inputs give equal results.
 */
#include "Runtime/Math/PerlinNoise.h"

#include <cmath>

namespace
{
// Ken Perlin's permutation of 0..255, stored twice so that an index + 1 never wraps.
const int kPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,
    69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,
    94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136,
    171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122,
    60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161,
    1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,
    164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126,
    255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213,
    119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253,
    19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,  242, 193,
    238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,
    222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

struct PermutationTable
{
    // The largest index used is 255 + 255 + 1 = 511, the last entry.
    int p[512];
    PermutationTable()
    {
        for (int i = 0; i < 256; i++)
            p[i] = p[i + 256] = kPermutation[i];
    }
};

const PermutationTable& GetPermutation()
{
    static const PermutationTable table;
    return table;
}

float Fade(float t)
{
    // Rises from 0 to 1 with zero slope at both ends, so neighbouring cells join without a crease;
    // 0.5 gives 0.125 * 4 = 0.5.
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float LerpNoise(float s, float a, float b)
{
    return a + s * (b - a);
}

float Grad(int hash, float u, float v)
{
    // The low four bits select the gradient: 1 gives -u + v, 12 gives v + u, and 5 gives just -u.
    int h = hash & 15;
    float first = h < 8 ? u : v;
    float second = h < 4 ? v : (h == 12 || h == 14 ? u : 0.0f);
    return ((h & 1) ? -first : first) + ((h & 2) ? -second : second);
}
} // namespace

float PerlinNoise(float x, float y)
{
    const int* p = GetPermutation().p;
    x = std::fabs(x);
    y = std::fabs(y);
    // Beyond the int range the lattice cell is meaningless anyway; keep the conversion defined.
    float cellX = std::floor(x), cellY = std::floor(y);
    // The negated tests also catch NaN, which compares false.
    if (!(cellX < 2147483648.0f) || !(cellY < 2147483648.0f))
        return 0.0f;
    int X = static_cast<int>(cellX);
    int Y = static_cast<int>(cellY);
    float fx = x - cellX;
    float fy = y - cellY;
    // The pattern therefore repeats every 256 units along each axis.
    X &= 255;
    Y &= 255;

    int A = p[X] + Y;
    int B = p[X + 1] + Y;
    int h00 = p[p[A]], h10 = p[p[B]], h01 = p[p[A + 1]], h11 = p[p[B + 1]];

    float su = Fade(fx), sv = Fade(fy);
    float rowA = LerpNoise(su, Grad(h00, fx, fy), Grad(h10, fx - 1.0f, fy));
    float rowB = LerpNoise(su, Grad(h01, fx, fy - 1.0f), Grad(h11, fx - 1.0f, fy - 1.0f));
    return LerpNoise(sv, rowA, rowB);
}

float PerlinNoiseNormalized(float x, float y)
{
    // Not clamped: raw 0 gives about 0.465, and a raw value below -0.69 comes out negative.
    return (PerlinNoise(x, y) + 0.69f) / 1.483f;
}
