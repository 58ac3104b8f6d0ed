#pragma once
// The baseline of the light-selection benchmarks: the engine's per-object light scoring as plain arithmetic
// over a flat array of lights (attenuated brightness, reach by range, the eight brightest kept).
#include "Runtime/Camera/Light.h"
#include "Runtime/Math/Vector3.h"

#include <algorithm>
#include <vector>

namespace PlainLightScoring
{
struct PlainLight
{
    Vector3f position;
    float intensity;
    float range;
    bool directional;
};

inline std::vector<PlainLight> FromLights(const std::vector<Light*>& lights)
{
    std::vector<PlainLight> plain;
    for (Light* light : lights)
        plain.push_back({light->GetWorldPosition(), light->GetIntensity(), light->GetRange(),
                         light->GetType() == Light::kLightDirectional});
    return plain;
}

/// The summed scores of the (at most) eight brightest lights reaching p.
inline float ScoreBrightest(const std::vector<PlainLight>& lights, const Vector3f& p)
{
    struct Scored
    {
        size_t light;
        float score;
    };
    Scored scored[64];
    size_t n = 0;
    for (size_t i = 0; i < lights.size() && n < 64; ++i)
    {
        const PlainLight& l = lights[i];
        float brightness = l.intensity;
        if (!l.directional)
        {
            const float d2 = SqrMagnitude(p - l.position);
            if (d2 >= (l.range + 0.5f) * (l.range + 0.5f))
                continue;
            brightness /= 1.0f + 25.0f / (l.range * l.range) * d2;
        }
        scored[n++] = {i, brightness};
    }
    std::sort(scored, scored + n, [](const Scored& a, const Scored& b) { return a.score > b.score; });
    float sum = 0.0f;
    for (size_t i = 0; i < std::min<size_t>(n, 8); ++i)
        sum += scored[i].score;
    return sum;
}
} // namespace PlainLightScoring
