// Opens arbitrary bytes as a movie file the way the player opens one from its data folder, with its sound,
// and decodes a few of its frames, taking the sound decoded with each: what the decoder hands out must keep
// its promises (a frame of width * height * 4 bytes at a size within the decoder's bounds, which may change
// from frame to frame; a pixel shape it accepts; a quarter turn or mirror for the picture's orientation;
// sound in whole stereo frames, its end never going back). The decoder reads only files, so each input is
// written to a file of this process first. FFmpeg's libraries are not instrumented; the target is for the
// code around them. Seeds: small movies our encoder writes (--write-seeds DIR), and in Fuzz/corpus/ movies
// written by Debian's ffmpeg as phones and cameras write them.
#include "External/MovieDecoder/MovieDecoder.h"
#include "Fuzz/FuzzerStartup.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Enough frames to pass the first key frame and a few after it, few enough that no input runs long.
const int kMaxFrames = 8;
// The decoder's own bounds: the frame size it accepts and the pixel shapes it keeps.
const int kMaxFrameSide = 4096;
const double kMaxPixelAspect = 8.0;

std::string gPath;

void RemoveMovieFile()
{
    if (!gPath.empty())
        std::remove(gPath.c_str());
}

void WriteSeeds(const char* directory)
{
    struct Seed
    {
        const char* name;
        int width, height, fps;
        std::vector<MovieColorRun> runs;
    };
    // Widths on both sides of a multiple of 16, and one frame alone.
    const std::vector<Seed> seeds = {
        {"odd-24x16.avi", 24, 16, 10, {{255, 0, 0, 2}, {0, 255, 0, 1}}},
        {"odd-40x24.avi", 40, 24, 15, {{32, 64, 224, 3}}},
        {"square-32x32.avi", 32, 32, 25, {{200, 200, 40, 1}}},
    };
    for (const Seed& seed : seeds)
    {
        std::string error;
        if (!EncodeSolidColorMovie(std::string(directory) + "/" + seed.name, seed.width, seed.height,
                                   seed.fps, seed.runs, error))
            std::fprintf(stderr, "%s: %s\n", seed.name, error.c_str());
    }
}
// The size and pixel shape of the frame just handed out (or of the stream, before the first).
bool IsShownSize(const MovieDecoder& decoder)
{
    // Sound alone has no size.
    if (!decoder.HasVideo())
        return decoder.HasSound() && decoder.GetWidth() == 0 && decoder.GetHeight() == 0;
    const int width = decoder.GetWidth();
    const int height = decoder.GetHeight();
    const double aspect = decoder.GetPixelAspect();
    return width > 0 && height > 0 && width <= kMaxFrameSide && height <= kMaxFrameSide &&
           aspect >= 1.0 / kMaxPixelAspect && aspect <= kMaxPixelAspect;
}

// One of the eight signed permutations of the axes: each row and each column holds one 1 or -1.
bool IsQuarterTurnOrMirror(const MovieDecoder& decoder)
{
    const int* m = decoder.GetOrientation();
    for (int i = 0; i < 4; ++i)
    {
        if (m[i] < -1 || m[i] > 1)
            return false;
    }
    const bool straight = m[0] != 0 && m[3] != 0 && m[1] == 0 && m[2] == 0;
    const bool turned = m[0] == 0 && m[3] == 0 && m[1] != 0 && m[2] != 0;
    return (straight || turned) && decoder.IsQuarterTurned() == turned;
}

// What the decoder's sound must keep to, take after take.
struct SoundCheck
{
    // The end answers -1 until the first sound, after which it may be anything (a sound that starts before
    // the pictures ends at a negative time), and from then on only grows.
    bool started = false;
    double end = -1.0;

    void Take(MovieDecoder& decoder)
    {
        std::vector<std::int16_t> samples;
        double start = 0.0;
        const bool taken = decoder.TakeSound(samples, start);
        if (taken != !samples.empty() || samples.size() % kMovieSoundChannels != 0)
            std::abort();
        const double now = decoder.GetSoundEnd();
        if (std::isnan(now) || (started && now < end))
            std::abort();
        started = started || now != -1.0;
        end = now;
        if (!taken)
            return;
        // What was handed out ends where the decoder says its sound ends, as nothing is left waiting.
        const double frames = static_cast<double>(samples.size() / kMovieSoundChannels);
        const double last = start + frames / kMovieSoundRate;
        if (!(std::fabs(last - now) <= 1e-6 * std::max(1.0, std::fabs(now))))
            std::abort();
    }
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteSeedsWhenAsked(*argc, *argv, WriteSeeds);
    SilenceStandardOutput();
    // One file per process: the jobs of a campaign run side by side. Memory-backed where the system has it.
    const std::filesystem::path folder = std::filesystem::is_directory("/dev/shm")
                                             ? std::filesystem::path("/dev/shm")
                                             : std::filesystem::temp_directory_path();
    gPath = (folder / ("MovieDecoderFuzzer-" + std::to_string(getpid()) + ".movie")).string();
    std::atexit(RemoveMovieFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen(gPath.c_str(), "wb");
    if (file == nullptr)
        std::abort();
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0 || !written)
        std::abort();

    MovieDecoder decoder;
    decoder.SetSoundWanted(true);
    std::string error;
    if (!decoder.Open(gPath, false, error))
        return 0;
    if (!IsShownSize(decoder) || !(decoder.GetFrameSeconds() > 0.0) || !IsQuarterTurnOrMirror(decoder))
        std::abort();
    SoundCheck sound;
    std::vector<std::uint8_t> rgba;
    bool ended = false;
    for (int frame = 0; frame < kMaxFrames; ++frame)
    {
        double seconds = 0.0;
        if (!decoder.NextFrame(rgba, seconds, error))
        {
            ended = error.empty();
            break;
        }
        if (!decoder.HasVideo() || !IsShownSize(decoder) ||
            rgba.size() != static_cast<size_t>(decoder.GetWidth()) * decoder.GetHeight() * 4)
            std::abort();
        sound.Take(decoder);
    }
    sound.Take(decoder);
    // The sound after the last picture (or all of it, without pictures), as far as as many blocks more.
    if (ended)
        for (int block = 0; block < kMaxFrames * 4 && decoder.NextSound(error); ++block)
            sound.Take(decoder);
    sound.Take(decoder);
    // One read more: past the end it must answer the end again.
    double seconds = 0.0;
    if (decoder.NextFrame(rgba, seconds, error) && ended)
        std::abort();
    sound.Take(decoder);
    // The orientation is the track's, whatever the frames did.
    if (!IsQuarterTurnOrMirror(decoder))
        std::abort();
    decoder.Close();
    return 0;
}
