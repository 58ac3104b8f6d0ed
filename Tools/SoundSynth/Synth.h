#pragma once
// Building blocks of the tools' synthesised sounds: sine partials, struck tones, pitch sweeps, seeded
// noise and simple filters, all mixing into mono float buffers in [-1, 1]. Nothing depends on the clock or
// on a random device, so every sound comes out the same on every run.

#include <cstdint>
#include <vector>

namespace Synth
{
constexpr double kTwoPi = 6.283185307179586;

struct Partial
{
    double frequency = 0.0;
    double amplitude = 0.0;
    /// Exponential decay per second (0 holds the level).
    double decay = 0.0;
};

/// The sum of the partials at time t, each decaying from its start.
double SumPartials(const std::vector<Partial>& partials, double t);

/// Adds a struck tone from `start` seconds on: the partials after a linear attack of `attack` seconds,
/// `duration` seconds long (to the buffer's end when 0 or less).
void AddStruck(std::vector<float>& mix, int rate, double start, double duration, double attack,
               const std::vector<Partial>& partials);

/// Adds a sine sweeping exponentially from `fromHz` to `toHz` over `duration`, with an attack and a decay
/// envelope; `shape` 0 is a sine, 1 a softened square (odd harmonics).
void AddSweep(std::vector<float>& mix, int rate, double start, double duration, double fromHz, double toHz,
              double amplitude, double attack, double decay, int shape = 0);

/// Seeded white noise (a 32-bit linear congruential generator).
class Noise
{
public:
    explicit Noise(std::uint32_t seed) : m_State(seed) {}
    /// The next value in [-1, 1).
    float Next();

private:
    std::uint32_t m_State;
};

/// Adds noise from `start`, low-passed at `cutoffHz` (falling to `endCutoffHz` over the duration), shaped by
/// an attack and an exponential decay.
void AddNoise(std::vector<float>& mix, int rate, std::uint32_t seed, double start, double duration,
              double amplitude, double cutoffHz, double endCutoffHz, double attack, double decay);

/// Fades the first and last `seconds` so that a one-shot starts and ends silent.
void FadeEdges(std::vector<float>& mix, int rate, double seconds);

/// Scales the buffer so that its largest magnitude is `peak` (a silent buffer stays silent).
void Normalise(std::vector<float>& mix, float peak);
} // namespace Synth
