#pragma once
// The game's sounds: gun shots, hits, explosions, menu clicks, ability cues and loops, engine loops, the
// ambience and the two music tracks, each synthesised from the shared building blocks (SoundSynth/Synth.h)
// as mono 16-bit PCM.

#include <functional>
#include <string>
#include <vector>

namespace GameArt
{
struct Sound
{
    std::string file;
    int rate = 22050;
    double seconds = 0.0;
    /// The samples in [-1, 1], `seconds` × `rate` of them.
    std::function<std::vector<float>(int frames)> make;
};

std::vector<Sound> AllSounds();
} // namespace GameArt
