/*
 * Synthesises the game's sound effects, loops and music as float samples. AllSounds returns a
 * table that pairs a file name, rate and length in seconds with a function from frame count to
 * samples, so nothing is rendered until a caller runs that function. The one-shot generators share
 * one path: start from silence, add noise, sweep or struck layers, scale the sum to a chosen peak,
 * then fade the edges. Loops skip the fade and depend on whole cycles instead, while Music places
 * its layers on a beat grid.
 */
#include "Tools/GameArt/Sounds.h"

#include "Tools/SoundSynth/Synth.h"

#include <cmath>

namespace GameArt
{
namespace
{
using Synth::AddNoise;
using Synth::AddStruck;
using Synth::AddSweep;
using Synth::kTwoPi;
using Synth::Partial;

// Frames per second for both the synthesis and the table entries, so the two agree. A tone above
// half of it, 11025 Hz, would alias.
constexpr int kRate = 22050;

// Equal temperament: twelve semitones double the frequency, so Note(0) is 440 Hz, Note(12) is 880
// and Note(-12) is 220.
double Note(int semitonesFromA4)
{
    // The divisor must stay a double: with integer division Note(1) to Note(11) would all give
    // 440.
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

// The battle sounds play at full volume on several sources at once, over the music and the engines: they peak
// at about half scale, so a burst with its impact, a hit and the music stays clear of clipping.
std::vector<float> Shot(int frames, int variant)
{
    // Starts as zeros because the Add calls mix into it. Their amplitudes, 0.9 and 0.7 here, set
    // only the balance between layers; Normalise decides the final peak.
    std::vector<float> mix(frames);
    AddNoise(mix, kRate, 11 + variant, 0.0, 0.15, 0.9, 7000, 1500, 0.001, 30);
    // The start pitch drops per variant, 420 then 360, towards the same 90. From variant 6 on it
    // would start below 90 and rise instead.
    AddSweep(mix, kRate, 0.0, 0.12, 420 - 60 * variant, 90, 0.7, 0.001, 25);
    Synth::Normalise(mix, 0.45f);
    Synth::FadeEdges(mix, kRate, 0.002);
    return mix;
}

// The variant shifts the outer two partials, 620 to 710 and 2310 to 2510 for variant 1, and leaves
// 1430 alone. The partials aren't whole multiples of one another, which makes the ring metallic
// rather than a clear note.
std::vector<float> ShotHit(int frames, int variant)
{
    std::vector<float> mix(frames);
    AddStruck(mix, kRate, 0.0, 0.0, 0.001,
              {{620.0 + 90 * variant, 0.5, 22}, {1430.0, 0.3, 30}, {2310.0 + 200 * variant, 0.2, 40}});
    AddNoise(mix, kRate, 21 + variant, 0.0, 0.08, 0.6, 5000, 2000, 0.001, 40);
    Synth::Normalise(mix, 0.4f);
    Synth::FadeEdges(mix, kRate, 0.002);
    return mix;
}

// Higher variants sound deeper and more drawn out: variant 2 starts its noise at 2200 instead of
// 3200 and its sweep at 80 instead of 110, and its second burst comes at 0.13 s instead of 0.05 s.
std::vector<float> Explosion(int frames, int variant)
{
    std::vector<float> mix(frames);
    AddNoise(mix, kRate, 31 + variant, 0.0, 1.2, 1.0, 3200 - 500 * variant, 160, 0.004, 3.2);
    AddSweep(mix, kRate, 0.0, 0.9, 110 - 15 * variant, 34, 0.9, 0.004, 3.5);
    AddNoise(mix, kRate, 41 + variant, 0.05 + 0.04 * variant, 0.4, 0.4, 5000, 900, 0.002, 9);
    Synth::Normalise(mix, 0.38f);
    Synth::FadeEdges(mix, kRate, 0.004);
    return mix;
}

// Only the noise differs between variants, starting at 1800 or 2400; the low sweep under it is the
// same.
std::vector<float> Impact(int frames, int variant)
{
    std::vector<float> mix(frames);
    AddNoise(mix, kRate, 51 + variant, 0.0, 0.5, 0.9, 1800 + 600 * variant, 300, 0.002, 8);
    AddSweep(mix, kRate, 0.0, 0.3, 160, 50, 0.8, 0.002, 10);
    Synth::Normalise(mix, 0.32f);
    Synth::FadeEdges(mix, kRate, 0.003);
    return mix;
}

std::vector<float> Ram(int frames)
{
    std::vector<float> mix(frames);
    AddNoise(mix, kRate, 61, 0.0, 0.4, 0.8, 2500, 400, 0.002, 7);
    AddSweep(mix, kRate, 0.0, 0.35, 210, 55, 0.6, 0.002, 6, 1);
    // Starts 0.02 s late so that the ring follows the first thud.
    AddStruck(mix, kRate, 0.02, 0.0, 0.001, {{330.0, 0.3, 14}, {797.0, 0.2, 18}});
    Synth::Normalise(mix, 0.45f);
    Synth::FadeEdges(mix, kRate, 0.003);
    return mix;
}

std::vector<float> Whoosh(int frames, std::uint32_t seed, double from, double to)
{
    std::vector<float> mix(frames);
    const double seconds = static_cast<double>(frames) / kRate;
    // Length and rise both follow the buffer's own duration, so one function fits entries of
    // different lengths: in 0.8 s the rise takes 0.32 s.
    AddNoise(mix, kRate, seed, 0.0, seconds, 0.9, from, to, seconds * 0.4, 2.0);
    Synth::Normalise(mix, 0.7f);
    Synth::FadeEdges(mix, kRate, 0.02);
    return mix;
}

// Each note gets a slot of `length` seconds and sounds for 0.9 of it, so repeated notes stay
// separate. The slots must fit the entry's duration: five notes of 0.16 s take 0.8 s of the 1.0 s
// level-up sound.
std::vector<float> Beeps(int frames, const std::vector<double>& notes, double length, int shape, float peak)
{
    std::vector<float> mix(frames);
    for (size_t i = 0; i < notes.size(); ++i)
        AddSweep(mix, kRate, i * length, length * 0.9, notes[i], notes[i], 0.5, 0.004, 4.0, shape);
    Synth::Normalise(mix, peak);
    Synth::FadeEdges(mix, kRate, 0.003);
    return mix;
}

std::vector<float> Overheat(int frames)
{
    std::vector<float> mix(frames);
    AddNoise(mix, kRate, 71, 0.0, 0.6, 0.5, 6000, 1200, 0.01, 3);
    AddSweep(mix, kRate, 0.0, 0.14, 880, 880, 0.4, 0.002, 0, 1);
    // Begins 0.06 s after the first tone ends, which keeps the two apart.
    AddSweep(mix, kRate, 0.2, 0.14, 660, 660, 0.4, 0.002, 0, 1);
    Synth::Normalise(mix, 0.7f);
    Synth::FadeEdges(mix, kRate, 0.004);
    return mix;
}

std::vector<float> Click(int frames)
{
    std::vector<float> mix(frames);
    AddStruck(mix, kRate, 0.0, 0.0, 0.0005, {{1800.0, 0.6, 90}, {3100.0, 0.3, 120}});
    AddNoise(mix, kRate, 81, 0.0, 0.01, 0.3, 8000, 8000, 0.0005, 300);
    Synth::Normalise(mix, 0.6f);
    Synth::FadeEdges(mix, kRate, 0.001);
    return mix;
}

/// A seamless loop: partials at whole cycles of the loop's length, with a tremolo of whole cycles too.
std::vector<float> Loop(int frames, const std::vector<Partial>& partials, double tremoloHz, double depth,
                        float peak)
{
    std::vector<float> mix(frames);
    for (int i = 0; i < frames; ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        // Swings between 1 and 1 - depth, starting at 1. With depth 1.0 at 8 Hz the sound falls
        // silent 1/16 s in and is back to full at 1/8 s.
        const double tremolo = 1.0 - depth * 0.5 * (1.0 - std::cos(kTwoPi * tremoloHz * t));
        mix[i] = static_cast<float>(Synth::SumPartials(partials, t) * tremolo);
    }
    Synth::Normalise(mix, peak);
    // There is no FadeEdges here: it would put an audible dip at every repeat.
    return mix;
}

/// A band of partials with hashed amplitudes: rumble or wind that still loops seamlessly (`step` Hz apart,
/// a whole number of cycles per loop).
std::vector<Partial> Band(double low, double high, double step, double amplitude, std::uint32_t seed)
{
    std::vector<Partial> partials;
    Synth::Noise noise(seed);
    // The factor low / f weakens higher partials, to a quarter at 800 when low is 200. Both low
    // and step must be above zero, and low needs whole cycles per loop just as step does. Steps
    // such as 0.75 or 7 add up exactly in binary, so the frequencies don't drift.
    for (double f = low; f <= high; f += step)
        partials.push_back({f, amplitude * (0.3 + 0.7 * std::fabs(noise.Next())) * low / f, 0.0});
    return partials;
}

std::vector<Partial> Join(std::vector<Partial> a, const std::vector<Partial>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

/// Bars of chords (semitones of the root, minor or major) turned into bass, pad, lead and drums.
std::vector<float> Music(int frames, double tempo, const std::vector<std::pair<int, bool>>& chords,
                         const std::vector<int>& melody, bool driving)
{
    std::vector<float> mix(frames);
    // At tempo 120 a beat is 0.5 s and a bar 2 s, so eight chords fill 16 s.
    const double beat = 60.0 / tempo;
    for (size_t bar = 0; bar < chords.size(); ++bar)
    {
        const double start = bar * 4 * beat;
        const int root = chords[bar].first;
        // With the fifth at 7, root 0 gives 0, 3, 7 when minor and 0, 4, 7 when major.
        const int third = chords[bar].second ? 4 : 3;
        // Pad: the chord held for the bar.
        for (int interval : {0, third, 7})
        {
            const double f = Note(root + interval);
            AddStruck(mix, kRate, start, 4 * beat, 0.25 * beat, {{f, 0.07, 0.4}, {2 * f, 0.025, 0.8}});
        }
        // Bass: eighths when driving, else on the beats.
        const int steps = driving ? 8 : 4;
        for (int i = 0; i < steps; ++i)
        {
            // Two octaves below the chord's root; when driving, every second eighth jumps up one
            // octave.
            const double f = Note(root - 24 + (driving && i % 2 ? 12 : 0));
            AddStruck(mix, kRate, start + i * 4 * beat / steps, 4 * beat / steps, 0.005,
                      {{f, 0.3, 5.0}, {2 * f, 0.1, 8.0}});
        }
        // Drums: kick on 1 and 3, snare on 2 and 4 when driving, hats on the eighths.
        for (int b = 0; b < 4; ++b)
        {
            const double t = start + b * beat;
            if (b % 2 == 0)
                AddSweep(mix, kRate, t, 0.25, 130, 45, 0.55, 0.002, 14);
            else if (driving)
                AddNoise(mix, kRate, 91 + bar, t, 0.18, 0.35, 3500, 1500, 0.001, 18);
            // Falls half a beat after each beat, between the kicks and snares.
            AddNoise(mix, kRate, 101 + b, t + 0.5 * beat, 0.05, 0.12, 9000, 9000, 0.001, 60);
        }
    }
    // Lead: one note per beat from the melody (a rest where it says 99).
    for (size_t i = 0; i < melody.size(); ++i)
    {
        // A rest still uses up its index, because a note's time comes from its position in the
        // list.
        if (melody[i] == 99)
            continue;
        const double f = Note(melody[i]);
        AddSweep(mix, kRate, i * beat, beat * 0.95, f, f, 0.16, 0.01, 2.5, driving ? 1 : 0);
    }
    Synth::Normalise(mix, 0.45f);
    Synth::FadeEdges(mix, kRate, 0.005);
    return mix;
}
} // namespace

// The music entries capture their chords and melodies by copy, since they run after this
// function's locals are gone.
std::vector<Sound> AllSounds()
{
    using F = std::function<std::vector<float>(int)>;
    const auto s = [](const std::string& file, double seconds, F make) {
        return Sound{file, kRate, seconds, std::move(make)};
    };
    // A minor: A C E; notes as semitones from A4.
    const std::vector<std::pair<int, bool>> titleChords = {{0, false}, {-4, true}, {3, true},  {-2, true},
                                                           {0, false}, {-4, true}, {-2, true}, {-5, false}};
    // Four entries per chord: 32 beats against eight bars. Keep the two lists in step when
    // editing, as Music doesn't compare their lengths.
    const std::vector<int> titleMelody = {12, 99, 7,  10, 8,  99, 7,  5, 7,  99, 3, 5, 2, 99, 99, 99,
                                          12, 99, 15, 14, 12, 99, 10, 8, 10, 99, 7, 5, 7, 99, 99, 99};
    // The first chord, root -7 and minor, is D F A, with the bass on D at about 73 Hz.
    const std::vector<std::pair<int, bool>> missionChords = {
        {-7, false}, {-11, true}, {-9, true}, {-12, true}, {-7, false}, {-11, true}, {-9, true}, {-5, true}};
    const std::vector<int> missionMelody = {5, 5, 8, 5, 3, 3, 7, 3,  5, 5, 8, 12, 10, 8,  7, 99,
                                            5, 5, 8, 5, 3, 3, 7, 10, 8, 7, 5, 3,  4,  99, 7, 99};
    return {
        s("shot_0.wav", 0.15, [](int n) { return Shot(n, 0); }),
        s("shot_1.wav", 0.15, [](int n) { return Shot(n, 1); }),
        s("shot_hit_0.wav", 0.2, [](int n) { return ShotHit(n, 0); }),
        s("shot_hit_1.wav", 0.2, [](int n) { return ShotHit(n, 1); }),
        s("explosion_0.wav", 1.2, [](int n) { return Explosion(n, 0); }),
        s("explosion_1.wav", 1.2, [](int n) { return Explosion(n, 1); }),
        s("explosion_2.wav", 1.2, [](int n) { return Explosion(n, 2); }),
        s("impact_0.wav", 0.5, [](int n) { return Impact(n, 0); }),
        s("impact_1.wav", 0.5, [](int n) { return Impact(n, 1); }),
        s("ram_0.wav", 0.4, Ram),
        s("spare_0.wav", 0.3, [](int n) { return Whoosh(n, 111, 800, 3000); }),
        s("overheat.wav", 0.6, Overheat),
        s("cooldown.wav", 0.4,
          [](int n) {
              return Beeps(n, {Note(3), Note(10), Note(15)}, 0.12, 0, 0.6f);
          }),
        s("click.wav", 0.06, Click),
        s("cue_lock_on.wav", 0.5,
          [](int n) {
              return Beeps(n, {Note(15), Note(15), Note(22)}, 0.15, 1, 0.6f);
          }),
        s("cue_shield.wav", 0.5,
          [](int n) {
              return Beeps(n, {Note(0), Note(7), Note(12), Note(19)}, 0.11, 0, 0.6f);
          }),
        s("cue_ram_shield.wav", 0.5,
          [](int n) {
              return Beeps(n, {Note(-12), Note(-5), Note(0)}, 0.15, 1, 0.6f);
          }),
        s("loop_lock_on.wav", 1.0,
          [](int n) {
              return Loop(n, {{1200, 0.5}, {2400, 0.15}}, 8, 1.0, 0.4f);
          }),
        s("loop_shield.wav", 1.0,
          [](int n) {
              // In a 1 s loop whole cycles means whole hertz, for the tremolo too, so 331 and 445
              // repeat cleanly although they aren't multiples of 110.
              return Loop(n, {{110, 0.5}, {220, 0.3}, {331, 0.15}, {445, 0.08}}, 2, 0.5, 0.5f);
          }),
        s("loop_ram_shield.wav", 1.0,
          [](int n) {
              return Loop(n, {{80, 0.5}, {160, 0.3}, {240, 0.2}, {400, 0.1}}, 4, 0.6, 0.5f);
          }),
        s("missile.wav", 0.8,
          [](int n)
          {
              std::vector<float> mix = Whoosh(n, 121, 1200, 4000);
              // Whoosh has already scaled its result to 0.7, so 0.3 is measured against that. The
              // sum then needs its own scaling and fade.
              AddSweep(mix, kRate, 0.0, 0.8, 300, 900, 0.3, 0.02, 2.0, 1);
              Synth::Normalise(mix, 0.75f);
              Synth::FadeEdges(mix, kRate, 0.01);
              return mix;
          }),
        s("manoeuvre.wav", 0.6, [](int n) { return Whoosh(n, 131, 400, 2500); }),
        s("level_up.wav", 1.0,
          [](int n) {
              return Beeps(n, {Note(3), Note(7), Note(10), Note(15), Note(22)}, 0.16, 0, 0.7f);
          }),
        s("wave_cue.wav", 0.8,
          [](int n) {
              return Beeps(n, {Note(-2), Note(-2), Note(5)}, 0.22, 1, 0.6f);
          }),
        s("engine_loop.wav", 1.0,
          [](int n)
          {
              return Loop(n, Join({{60, 0.5}, {120, 0.35}, {180, 0.2}}, Band(200, 900, 7, 0.08, 141)), 10,
                          0.15, 0.45f);
          }),
        s("engine_damaged.wav", 1.0,
          [](int n) {
              // The tremolo dips to 0.3 of full level, against 0.85 in the plain engine loop,
              // which gives the uneven, labouring sound.
              return Loop(n, Join({{55, 0.5}, {110, 0.3}, {167, 0.2}}, Band(150, 1400, 5, 0.14, 151)), 6, 0.7,
                          0.5f);
          }),
        s("ambience.wav", 4.0,
          [](int n) { return Loop(n, Band(100, 700, 0.75, 0.05, 161), 0.25, 0.5, 0.35f); }),
        s("ambience_alt.wav", 4.0,
          [](int n) {
              // Over 4 s a frequency may be any multiple of 0.25 Hz: 82.5 makes 330 cycles, the
              // 0.5 step 2 and the tremolo 2. Cutting the duration to 1 s would break the seam.
              return Loop(n, Join({{55, 0.2}, {82.5, 0.1}}, Band(60, 400, 0.5, 0.05, 171)), 0.5, 0.4, 0.35f);
          }),
        s("music_title.wav", 16.0, [=](int n) { return Music(n, 120, titleChords, titleMelody, false); }),
        s("music_mission.wav", 16.0,
          [=](int n) { return Music(n, 120, missionChords, missionMelody, true); }),
    };
}
} // namespace GameArt
