/*
 * Builds sounds by adding tones, sweeps and filtered noise into a caller's float buffer. Each Add
 * function asks Span for its sample range, then computes a wave and its envelope with time counted
 * from the range's first sample. They add to what is there and neither clamp nor resize it, so the
 * buffer must have its full length beforehand, and Normalise belongs after the last of them.
 */
#include "Tools/SoundSynth/Synth.h"

#include <algorithm>
#include <cmath>

namespace Synth
{
double SumPartials(const std::vector<Partial>& partials, double t)
{
    double value = 0.0;
    for (const Partial& p : partials)
    {
        const double level = p.decay > 0.0 ? p.amplitude * std::exp(-p.decay * t) : p.amplitude;
        value += level * std::sin(kTwoPi * p.frequency * t);
    }
    return value;
}

namespace
{
/// The sample range [first, last) of a span of the buffer.
void Span(const std::vector<float>& mix, int rate, double start, double duration, size_t& first, size_t& last)
{
    // A negative start counts as 0, and one past the end gives an empty range, so the callers'
    // loops do nothing. At rate 44100 a start of 0.5 is sample 22050.
    first = std::min(mix.size(), static_cast<size_t>(std::max(0.0, start) * rate));
    last = duration > 0.0 ? std::min(mix.size(), first + static_cast<size_t>(duration * rate)) : mix.size();
}
} // namespace

void AddStruck(std::vector<float>& mix, int rate, double start, double duration, double attack,
               const std::vector<Partial>& partials)
{
    size_t first = 0, last = 0;
    Span(mix, rate, start, duration, first, last);
    for (size_t i = first; i < last; ++i)
    {
        const double t = static_cast<double>(i - first) / rate;
        // With an attack of 0.005 s the gain is 0.5 at 0.0025 s and stays 1 from 0.005 s on. Zero
        // attack skips the division.
        const double rise = attack > 0.0 ? std::min(1.0, t / attack) : 1.0;
        mix[i] += static_cast<float>(SumPartials(partials, t) * rise);
    }
}

void AddSweep(std::vector<float>& mix, int rate, double start, double duration, double fromHz, double toHz,
              double amplitude, double attack, double decay, int shape)
{
    size_t first = 0, last = 0;
    Span(mix, rate, start, duration, first, last);
    double phase = 0.0;
    const double span = std::max(1e-6, duration);
    for (size_t i = first; i < last; ++i)
    {
        const double t = static_cast<double>(i - first) / rate;
        // Equal times give equal frequency ratios: from 200 to 800 Hz, the halfway point is 400,
        // not 500. Both ends must be above zero.
        const double frequency = fromHz * std::pow(toHz / fromHz, std::min(1.0, t / span));
        // Phase is accumulated sample by sample, which keeps the wave continuous while the
        // frequency changes.
        phase += kTwoPi * frequency / rate;
        double wave = std::sin(phase);
        if (shape == 1)
            wave = wave + std::sin(3.0 * phase) / 3.0 + std::sin(5.0 * phase) / 5.0;
        const double rise = attack > 0.0 ? std::min(1.0, t / attack) : 1.0;
        mix[i] += static_cast<float>(amplitude * wave * rise * std::exp(-decay * t));
    }
}

float Noise::Next()
{
    // Unsigned arithmetic wraps modulo 2^32, so a seed always yields the same sequence.
    m_State = m_State * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly; dividing by 2^23 gives 0 up to just under 2, then
    // shifts down by 1.
    return static_cast<float>(m_State >> 8) / 8388608.0f - 1.0f;
}

void AddNoise(std::vector<float>& mix, int rate, std::uint32_t seed, double start, double duration,
              double amplitude, double cutoffHz, double endCutoffHz, double attack, double decay)
{
    size_t first = 0, last = 0;
    Span(mix, rate, start, duration, first, last);
    Noise noise(seed);
    double low = 0.0;
    const double span = std::max(1e-6, duration);
    for (size_t i = first; i < last; ++i)
    {
        const double t = static_cast<double>(i - first) / rate;
        const double cutoff = cutoffHz * std::pow(endCutoffHz / cutoffHz, std::min(1.0, t / span));
        // Smoothing factor of a one-pole low-pass: 1000 Hz at rate 44100 gives about 0.133, so low
        // moves 13% of the way to each new noise value. A lower cutoff moves it less.
        const double k = 1.0 - std::exp(-kTwoPi * cutoff / rate);
        low += k * (noise.Next() - low);
        const double rise = attack > 0.0 ? std::min(1.0, t / attack) : 1.0;
        mix[i] += static_cast<float>(amplitude * low * rise * std::exp(-decay * t));
    }
}

void FadeEdges(std::vector<float>& mix, int rate, double seconds)
{
    // Capped at half the buffer so the two fades never overlap. When n is 0 the loop, and its
    // division by n, is skipped.
    const size_t n = std::min(mix.size() / 2, static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < n; ++i)
    {
        const float k = static_cast<float>(i) / static_cast<float>(n);
        mix[i] *= k;
        mix[mix.size() - 1 - i] *= k;
    }
}

void Normalise(std::vector<float>& mix, float peak)
{
    float largest = 0.0f;
    for (float v : mix)
        largest = std::max(largest, std::fabs(v));
    // A silent or empty buffer would otherwise divide by zero below.
    if (largest <= 0.0f)
        return;
    const float k = peak / largest;
    for (float& v : mix)
        v *= k;
}
} // namespace Synth
