#include "Runtime/Audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace
{
std::uint32_t ReadU32(const std::uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t ReadU16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}
} // namespace

bool ParseWav(const std::uint8_t* bytes, std::size_t size, WavData& wav, std::string& error)
{
    wav = WavData();
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
    {
        error = "not a RIFF WAVE file";
        return false;
    }
    bool haveFormat = false;
    bool haveData = false;
    std::size_t at = 12;
    while (at + 8 <= size)
    {
        const std::uint32_t chunkSize = ReadU32(bytes + at + 4);
        const std::uint8_t* chunk = bytes + at + 8;
        // Sizes come from the file: a chunk must end inside it.
        if (chunkSize > size - at - 8)
        {
            error = "a chunk runs past the end of the file";
            return false;
        }
        if (std::memcmp(bytes + at, "fmt ", 4) == 0)
        {
            if (chunkSize < 16)
            {
                error = "the format chunk is too short";
                return false;
            }
            const std::uint16_t tag = ReadU16(chunk);
            wav.channels = ReadU16(chunk + 2);
            wav.sampleRate = static_cast<int>(std::min<std::uint32_t>(ReadU32(chunk + 4), 0x7FFFFFFF));
            wav.bitsPerSample = ReadU16(chunk + 14);
            if (tag != 1)
            {
                error = "only integer PCM is supported";
                return false;
            }
            haveFormat = true;
        }
        else if (std::memcmp(bytes + at, "data", 4) == 0)
        {
            wav.samples.assign(chunk, chunk + chunkSize);
            haveData = true;
        }
        at += 8 + chunkSize + (chunkSize & 1);
    }
    if (!haveFormat || !haveData)
    {
        error = haveFormat ? "the file has no data chunk" : "the file has no format chunk";
        return false;
    }
    if ((wav.channels != 1 && wav.channels != 2) || (wav.bitsPerSample != 8 && wav.bitsPerSample != 16) ||
        wav.sampleRate <= 0)
    {
        error = "only mono or stereo 8- or 16-bit PCM with a sample rate is supported";
        return false;
    }
    const std::size_t frame = static_cast<std::size_t>(wav.channels * wav.bitsPerSample / 8);
    wav.samples.resize(wav.samples.size() - wav.samples.size() % frame);
    return true;
}

bool ReadWavFile(const std::string& path, WavData& wav, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        error = "the file cannot be read";
        return false;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    return ParseWav(bytes.data(), bytes.size(), wav, error);
}

std::vector<std::uint8_t> MakeWav(const std::vector<std::int16_t>& samples, int channels, int sampleRate)
{
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    PutU32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutU32(out, 16);
    PutU16(out, 1);
    PutU16(out, static_cast<std::uint16_t>(channels));
    PutU32(out, static_cast<std::uint32_t>(sampleRate));
    PutU32(out, static_cast<std::uint32_t>(sampleRate * channels * 2));
    PutU16(out, static_cast<std::uint16_t>(channels * 2));
    PutU16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutU32(out, dataBytes);
    for (std::int16_t sample : samples)
        PutU16(out, static_cast<std::uint16_t>(sample));
    return out;
}

bool WriteWavFile(const std::string& path, const std::vector<std::int16_t>& samples, int channels,
                  int sampleRate)
{
    const std::vector<std::uint8_t> bytes = MakeWav(samples, channels, sampleRate);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

std::vector<std::int16_t> FloatToPCM16(const std::vector<float>& samples)
{
    std::vector<std::int16_t> out(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        const float clipped = std::isnan(samples[i]) ? 0.0f : std::clamp(samples[i], -1.0f, 1.0f);
        out[i] = static_cast<std::int16_t>(std::lround(clipped * 32767.0f));
    }
    return out;
}
