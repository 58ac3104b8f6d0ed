#pragma once
// The particle record, the state an emitter shares with its animator, collider and renderer, the energy
// conversions, and the small generator every particle source file keeps its own state of.

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializationTypes.h"

#include <cmath>
#include <cstdint>
#include <vector>

/// Four vertices per particle stay within the 65000 vertices of one dynamic chunk.
inline constexpr int kMaxParticleCount = 16250;
inline constexpr float kSecondsPerEnergyTick = 0.0009765625f;
/// The largest finite energy before the emitters' added tick.
inline constexpr SInt32 kMaxConvertedEnergy = 0x7ffffffe;

struct Particle
{
    Vector3f velocity;
    float size;
    SInt32 energy; // remaining life in 1/1024 s
    ColorRGBA32 color;
};
static_assert(sizeof(Particle) == 24);

using ParticlePositions = std::vector<Vector3f>;
using ParticleArray = std::vector<Particle>;

struct ParticleSystemState
{
    MinMaxAABB bounds;
    float maxEmitterParticleSize = 0.0f;
    float maxParticleSize = 0.0f;
    float maxEnergy = 0.0f;
    bool useWorldSpace = true;
    bool hasEmitted = false;
    bool isEmitting = false;
};

/// Seconds to energy ticks, truncated toward zero; lives of 1048575 s and more (and NaN) take the largest,
/// negative ones too large for the integer its lowest.
inline SInt32 SecondsToEnergyTicks(float seconds)
{
    if (!(seconds < 1048575.0f))
        return kMaxConvertedEnergy;
    return seconds > -2097151.0f ? static_cast<SInt32>(seconds * 1024.0f) : -kMaxConvertedEnergy;
}

/// Removes entry i by moving the last one into its slot; order is not kept.
inline void RemoveParticleAt(ParticlePositions& positions, ParticleArray& particles, size_t i)
{
    positions[i] = positions.back();
    particles[i] = particles.back();
    positions.pop_back();
    particles.pop_back();
}

/// The two-channels-at-a-time blend of four-byte colours with an 8-bit weight (0 gives a exactly).
inline ColorRGBA32 LerpColorBytes(ColorRGBA32 a, ColorRGBA32 b, UInt32 w)
{
    const UInt32 A = UInt32(a.r) | UInt32(a.g) << 8 | UInt32(a.b) << 16 | UInt32(a.a) << 24;
    const UInt32 B = UInt32(b.r) | UInt32(b.g) << 8 | UInt32(b.b) << 16 | UInt32(b.a) << 24;
    const UInt32 low =
        ((A & 0x00FF00FFu) + ((((B & 0x00FF00FFu) - (A & 0x00FF00FFu)) * w) >> 8)) & 0x00FF00FFu;
    const UInt32 high =
        ((((B >> 8) & 0x00FF00FFu) - ((A & 0xFF00FF00u) >> 8)) * w + (A & 0xFF00FF00u)) & 0xFF00FF00u;
    const UInt32 r = low | high;
    return ColorRGBA32(static_cast<UInt8>(r), static_cast<UInt8>(r >> 8), static_cast<UInt8>(r >> 16),
                       static_cast<UInt8>(r >> 24));
}

/// A linear congruential generator of 15-bit draws. The order of draws fixes the particles a seed gives,
/// so callers keep the documented order.
struct ParticleRandom
{
    SInt32 seed = 1;

    int NextRandom15()
    {
        seed = static_cast<SInt32>(static_cast<UInt32>(seed) * 214013u + 2531011u);
        return (seed >> 16) & 0x7fff;
    }
    float Random01() { return static_cast<float>(NextRandom15()) * (1.0f / 32767.0f); }
    /// Note the order: a zero draw gives max.
    float RandomBetween(float min, float max)
    {
        const float r = Random01();
        return max * (1.0f - r) + min * r;
    }
    int RandomIntBetween(int min, int max)
    {
        if (min < max)
            return min + NextRandom15() % (max - min);
        if (max < min)
            return min - NextRandom15() % (min - max);
        return min;
    }
    Vector3f RandomUnitVector()
    {
        const float r = Random01();
        const float z = (1.0f - r) - r;
        const float angle = RandomBetween(0.0f, 6.2831855f);
        const float radius = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
        return Vector3f(radius * std::cos(angle), radius * std::sin(angle), z);
    }
    Vector3f RandomInsideUnitSphere()
    {
        const Vector3f u = RandomUnitVector();
        return u * std::pow(Random01(), 0.33333334f);
    }
    Vector3f RandomInsideEllipsoid(const Vector3f& extents)
    {
        return Scale(RandomInsideUnitSphere(), extents);
    }
    Vector3f RandomBetweenEllipsoids(const Vector3f& extents, float minRange)
    {
        const Vector3f u = RandomUnitVector();
        const float r = Random01();
        const float l = std::pow(1.0f * (1.0f - r) + minRange * r, 0.33333334f);
        return Scale(u, extents) * l;
    }
    Vector3f RandomInBox(const Vector3f& e)
    {
        const float x = RandomBetween(-e.x, e.x);
        const float y = RandomBetween(-e.y, e.y);
        const float z = RandomBetween(-e.z, e.z);
        return Vector3f(x, y, z);
    }
    Vector3f RandomBarycentric()
    {
        float a = Random01();
        float b = Random01();
        if (a + b > 1.0f)
        {
            a = 1.0f - a;
            b = 1.0f - b;
        }
        return Vector3f(a, b, 1.0f - a - b);
    }
};

/// Multiplied by 1/sqrt of its squared length; a zero vector stays zero.
inline Vector3f NormalizeFast(const Vector3f& v)
{
    const float q = SqrMagnitude(v);
    return q > 0.0f ? v * (1.0f / std::sqrt(q)) : Vector3f::zero;
}
