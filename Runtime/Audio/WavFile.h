#pragma once
// RIFF WAVE files of 8- or 16-bit integer PCM (read) and of 16-bit PCM (written).

#include <cstdint>
#include <string>
#include <vector>

struct WavData
{
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    /// The sample bytes as stored (little-endian; 8-bit samples unsigned).
    std::vector<std::uint8_t> samples;
    /// What the reader made of a header that disagrees with the file's bytes (for the caller to log); empty
    /// when they agree.
    std::string note;
};

/// Parses a whole file image (a plain or an extensible format chunk); false with the reason in error for
/// anything but mono or stereo 8/16-bit integer PCM at a rate the audio path plays, with a format chunk that
/// agrees with itself, at least one sample frame, and chunks that lie inside the bytes; a data chunk whose
/// size runs past the end of the bytes holds the whole sample frames to their end.
bool ParseWav(const std::uint8_t* bytes, std::size_t size, WavData& wav, std::string& error);
bool ReadWavFile(const std::string& path, WavData& wav, std::string& error);

/// Interleaved 16-bit samples as a WAVE file image.
std::vector<std::uint8_t> MakeWav(const std::vector<std::int16_t>& samples, int channels, int sampleRate);
bool WriteWavFile(const std::string& path, const std::vector<std::int16_t>& samples, int channels,
                  int sampleRate);
/// Floats in [-1, 1] to 16-bit samples (clipped).
std::vector<std::int16_t> FloatToPCM16(const std::vector<float>& samples);
