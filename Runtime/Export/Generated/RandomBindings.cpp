// Internal calls of ZelvoEngine.Random: one process-wide linear congruential generator, seeded with the
// wall-clock time at start-up unless the host fixes the seed (ScriptingRandom.h).

#include "Runtime/Export/ScriptingRandom.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/InternalCalls.h"

#include <cmath>
#include <cstdint>
#include <ctime>

namespace
{
// Turns one 32-bit state into the numbers, points and rotations that scripts ask for. Every draw
// goes through Draw, which advances gRandomState, and UnitDraw scales the result to a float for
// the shape functions. As they all share that state, the number and order of draws in each
// function decide what later calls return for a given seed.
std::int32_t gRandomState = static_cast<std::int32_t>(std::time(nullptr));

// 0 to 32767.
int Draw()
{
    // The step is done unsigned because signed overflow is undefined, while unsigned arithmetic
    // wraps. State 1 becomes 2745024, whose upper half gives a draw of 41.
    gRandomState = static_cast<std::int32_t>(static_cast<std::uint32_t>(gRandomState) * 214013u + 2531011u);
    return (gRandomState >> 16) & 0x7FFF;
}

// 0 to 1, both ends included.
float UnitDraw()
{
    return static_cast<float>(Draw()) * 3.0518509e-05f;
}

Vector3f PointOnUnitSphere()
{
    // Height is drawn evenly because equal slices of a sphere have equal area, so points do not
    // crowd at the poles. A draw of 0.25 gives z 0.5 and a ring radius of about 0.866.
    const float z = 1.0f - 2.0f * UnitDraw();
    const float angle = (1.0f - UnitDraw()) * 6.2831855f;
    const float ring = std::sqrt(1.0f - z * z);
    return Vector3f(ring * std::cos(angle), ring * std::sin(angle), z);
}

int Random_get_seed()
{
    // This is the current state, not the last seed set: it moves with each draw, and setting it
    // back resumes the sequence from there.
    return gRandomState;
}

void Random_set_seed(int seed)
{
    gRandomState = seed;
}

float Random_get_value()
{
    return UnitDraw();
}

float Random_Range(float min, float max)
{
    const float t = UnitDraw();
    // The weight falls on min, so a draw of 0 gives max and 1 gives min. For 10 to 20, a draw of
    // 0.25 gives 17.5.
    return t * min + (1.0f - t) * max;
}

// The span is taken in 64 bits: the difference of two 32-bit ends may not fit in 32.
int Random_RandomRangeInt(int min, int max)
{
    // Equal ends would make the modulo below divide by zero; returning here also leaves the state
    // unadvanced.
    if (min == max)
        return min;
    const std::int64_t r = Draw();
    // The max end is excluded: 5 to 8 with r = 10 gives 5 + 10 % 3 = 6.
    if (min < max)
        return static_cast<int>(min + r % (static_cast<std::int64_t>(max) - min));
    // Reversed ends count down from min, max still excluded: 8 to 5 with r = 10 gives 7.
    return static_cast<int>(min - r % (static_cast<std::int64_t>(min) - max));
}

void Random_GetRandomUnitCircle(Vector2f* result)
{
    const float angle = (1.0f - UnitDraw()) * 6.2831855f;
    // The square root spreads points evenly over the disc, since area grows with the square of the
    // radius.
    const float radius = std::sqrt(1.0f - UnitDraw());
    *result = Vector2f(radius * std::cos(angle), radius * std::sin(angle));
}

Vector3f Random_get_onUnitSphere()
{
    return PointOnUnitSphere();
}

Vector3f Random_get_insideUnitSphere()
{
    const Vector3f point = PointOnUnitSphere();
    // Volume grows with the cube of the radius, so the cube root keeps the ball evenly filled.
    return point * std::pow(UnitDraw(), 0.33333334f);
}

// Always on the half with w >= 0.
Quaternionf Random_get_rotation()
{
    Quaternionf q;
    q.x = 1.0f - 2.0f * UnitDraw();
    q.y = 1.0f - 2.0f * UnitDraw();
    q.z = 1.0f - 2.0f * UnitDraw();
    q.w = 1.0f - 2.0f * UnitDraw();
    q = NormalizeSafeQuaternion(q);
    // A quaternion and its negation are the same rotation, so the flip changes only the
    // representation.
    return q.w < 0.0f ? -q : q;
}

#define ICALL(name, function)                                                                                \
    {                                                                                                        \
        "ZelvoEngine.Random::" name, reinterpret_cast<const void*>(&function), InternalCallKind::kRaw        \
    }

const InternalCallEntry kRandomBindings[] = {
    ICALL("get_seed", Random_get_seed),
    ICALL("set_seed", Random_set_seed),
    ICALL("get_value", Random_get_value),
    ICALL("INTERNAL_CALL_Range", Random_Range),
    ICALL("INTERNAL_CALL_RandomRangeInt", Random_RandomRangeInt),
    ICALL("INTERNAL_CALL_GetRandomUnitCircle", Random_GetRandomUnitCircle),
    ICALL("get_onUnitSphere", Random_get_onUnitSphere),
    ICALL("get_insideUnitSphere", Random_get_insideUnitSphere),
    ICALL("get_rotation", Random_get_rotation),
};
} // namespace

void SetScriptingRandomSeed(int seed)
{
    Random_set_seed(seed);
}

ZELVO_INTERNAL_CALL_TABLE(kBindingSlotBaseClasses, kRandomBindings);
