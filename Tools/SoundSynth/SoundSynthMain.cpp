// Writes the demo's sounds as WAVE files: ZelvoSoundSynth --output DIR writes "ambient.wav" (a soft chord
// that loops seamlessly), "chime.wav" (a short bell-like one-shot) and "theme.wav" (a stereo melody for
// compressed music). Every sound is made from sine waves, so the output is the same on every run.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Runtime/Audio/WavFile.h"
#include "Tools/SoundSynth/Synth.h"

namespace
{
using Synth::kTwoPi;

std::vector<std::int16_t> Ambient()
{
    // 4 s at 22050 Hz; every partial and the swell complete whole cycles, so the end meets the start.
    const int rate = 22050;
    const int frames = rate * 4;
    const std::vector<Synth::Partial> partials = {{110.0, 0.30}, {165.0, 0.20}, {220.0, 0.12}, {275.0, 0.06}};
    std::vector<float> mix(frames);
    for (int i = 0; i < frames; ++i)
    {
        const double t = static_cast<double>(i) / rate;
        const double swell = 0.75 + 0.25 * std::sin(kTwoPi * 0.25 * t);
        mix[i] = static_cast<float>(Synth::SumPartials(partials, t) * swell * 0.8);
    }
    return FloatToPCM16(mix);
}

std::vector<std::int16_t> Chime()
{
    const int rate = 44100;
    const int frames = rate * 8 / 10;
    std::vector<float> mix(frames);
    Synth::AddStruck(mix, rate, 0.0, 0.0, 0.005,
                     {{880.0, 0.5, 4.0}, {1320.0, 0.25, 6.0}, {2640.0, 0.12, 9.0}});
    return FloatToPCM16(mix);
}

std::vector<std::int16_t> Theme()
{
    // Eight notes of half a second, the melody on the left, a fifth below it on the right.
    const int rate = 22050;
    const double notes[] = {261.63, 329.63, 392.00, 523.25, 392.00, 329.63, 293.66, 261.63};
    const int noteFrames = rate / 2;
    std::vector<float> mix;
    for (double note : notes)
    {
        for (int i = 0; i < noteFrames; ++i)
        {
            const double t = static_cast<double>(i) / rate;
            const double envelope = std::min(1.0, t / 0.01) * std::exp(-3.0 * t);
            mix.push_back(static_cast<float>(0.4 * envelope * std::sin(kTwoPi * note * t)));
            mix.push_back(static_cast<float>(0.3 * envelope * std::sin(kTwoPi * note * 2.0 / 3.0 * t)));
        }
    }
    return FloatToPCM16(mix);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || std::strcmp(argv[1], "--output") != 0)
    {
        std::fprintf(stderr, "Usage: ZelvoSoundSynth --output DIR\n");
        return 2;
    }
    const std::filesystem::path folder = argv[2];
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    const bool written = WriteWavFile((folder / "ambient.wav").string(), Ambient(), 1, 22050) &&
                         WriteWavFile((folder / "chime.wav").string(), Chime(), 1, 44100) &&
                         WriteWavFile((folder / "theme.wav").string(), Theme(), 2, 22050);
    if (!written)
    {
        std::fprintf(stderr, "ZelvoSoundSynth: the sounds cannot be written to '%s'\n",
                     folder.string().c_str());
        return 1;
    }
    return 0;
}
