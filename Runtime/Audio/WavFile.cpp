#include "Runtime/Audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "External/AudioQueue/AudioQueue.h"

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

namespace
{
const std::uint16_t kFormatPCM = 1;
const std::uint16_t kFormatExtensible = 0xFFFE;
// The sub-format of an extensible header is a GUID whose first four bytes hold a format tag; these are the
// twelve bytes that follow them in every such GUID.
const std::uint8_t kSubFormatTail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                         0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

std::string FormatTagName(std::uint32_t tag)
{
    switch (tag)
    {
    case 2:
        return "ADPCM";
    case 3:
        return "floating-point";
    case 6:
        return "A-law";
    case 7:
        return "mu-law";
    case 0x11:
        return "IMA ADPCM";
    case 0x55:
        return "MP3";
    default:
        return "compressed";
    }
}

std::string Hex4(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%04X", value);
    return text;
}

// The format chunk of a file: what it says, before anything is checked.
struct WavFormat
{
    std::uint16_t tag = 0;
    std::uint32_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t byteRate = 0;
    std::uint32_t blockAlign = 0;
    std::uint32_t bits = 0;
};

// Checks the format chunk against what the reader takes: integer PCM of 8 or 16 bits, mono or stereo, at a
// rate the audio path plays, with a block align and byte rate that agree with all of these. Empty when fine.
std::string CheckFormat(const std::uint8_t* chunk, std::uint32_t size, WavFormat& format)
{
    if (size < 16)
        return "the format chunk is too short";
    format.tag = ReadU16(chunk);
    format.channels = ReadU16(chunk + 2);
    format.sampleRate = ReadU32(chunk + 4);
    format.byteRate = ReadU32(chunk + 8);
    format.blockAlign = ReadU16(chunk + 12);
    format.bits = ReadU16(chunk + 14);
    std::uint32_t sampleFormat = format.tag;
    if (format.tag == kFormatExtensible)
    {
        // The extension: its size, the valid bits of each sample, the speaker mask and the sub-format.
        if (size < 40 || ReadU16(chunk + 16) < 22)
            return "the extensible format chunk is too short";
        const std::uint32_t validBits = ReadU16(chunk + 18);
        if (std::memcmp(chunk + 28, kSubFormatTail, sizeof(kSubFormatTail)) != 0 || ReadU16(chunk + 26) != 0)
            return "the extensible header names a sub-format that is no WAVE format";
        sampleFormat = ReadU16(chunk + 24);
        if (validBits > format.bits)
            return "the extensible header gives " + std::to_string(validBits) + " valid bits of samples of " +
                   std::to_string(format.bits) + " bits";
    }
    if (sampleFormat != kFormatPCM)
        return "the samples are " + FormatTagName(sampleFormat) + " (format " + Hex4(sampleFormat) +
               "); the reader takes integer PCM of 8 or 16 bits";
    if (format.bits != 8 && format.bits != 16)
        return "the samples have " + std::to_string(format.bits) +
               " bits; the reader takes integer PCM of 8 or 16 bits";
    if (format.channels != 1 && format.channels != 2)
        return "the file has " + std::to_string(format.channels) +
               " channels; the reader takes mono or stereo";
    const std::uint32_t frameBytes = format.channels * format.bits / 8;
    if (format.blockAlign != frameBytes)
        return "the block align of " + std::to_string(format.blockAlign) + " bytes disagrees with " +
               std::to_string(format.channels) + " channel(s) of " + std::to_string(format.bits) + " bits (" +
               std::to_string(frameBytes) + " bytes a frame)";
    if (format.sampleRate < 1 || format.sampleRate > kAudioQueueMaxSampleRate)
        return "the sample rate of " + std::to_string(format.sampleRate) + " Hz lies outside the 1 to " +
               std::to_string(kAudioQueueMaxSampleRate) + " Hz the audio path plays";
    if (static_cast<std::uint64_t>(format.sampleRate) * frameBytes != format.byteRate)
        return "the byte rate of " + std::to_string(format.byteRate) + " disagrees with " +
               std::to_string(format.sampleRate) + " frames a second of " + std::to_string(frameBytes) +
               " bytes (" + std::to_string(static_cast<std::uint64_t>(format.sampleRate) * frameBytes) + ")";
    return std::string();
}
} // namespace

bool ParseWav(const std::uint8_t* bytes, std::size_t size, WavData& wav, std::string& error)
{
    wav = WavData();
    if (size >= 12 && std::memcmp(bytes, "RF64", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0)
    {
        error = "the file is an RF64 WAVE file (sizes past 4 GB); the reader takes RIFF WAVE files";
        return false;
    }
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
    {
        error = "not a RIFF WAVE file";
        return false;
    }
    bool haveFormat = false;
    const std::uint8_t* data = nullptr;
    std::uint32_t dataSize = 0;
    // The data chunk's size as the file gives it, when it runs past the end of the file.
    std::uint32_t declaredSize = 0;
    WavFormat format;
    std::size_t at = 12;
    while (at + 8 <= size)
    {
        const std::uint32_t chunkSize = ReadU32(bytes + at + 4);
        const std::uint8_t* chunk = bytes + at + 8;
        // Sizes come from the file: a chunk must end inside it. A writer that cannot go back to write the
        // length (into a pipe) leaves a placeholder in the data chunk's size: the samples are the rest of the
        // file, as other readers take them.
        if (chunkSize > size - at - 8)
        {
            if (data == nullptr && std::memcmp(bytes + at, "data", 4) == 0)
            {
                data = chunk;
                dataSize = static_cast<std::uint32_t>(std::min<std::size_t>(size - at - 8, 0xFFFFFFFFu));
                declaredSize = chunkSize;
                break;
            }
            error = "a chunk runs past the end of the file";
            return false;
        }
        if (!haveFormat && std::memcmp(bytes + at, "fmt ", 4) == 0)
        {
            error = CheckFormat(chunk, chunkSize, format);
            if (!error.empty())
                return false;
            haveFormat = true;
        }
        else if (data == nullptr && std::memcmp(bytes + at, "data", 4) == 0)
        {
            // A size of 0 before bytes cannot tell the samples from the chunks after them.
            if (chunkSize == 0 && at + 8 < size)
            {
                error = "the data chunk gives its size as 0 bytes, yet " + std::to_string(size - at - 8) +
                        " bytes follow it (its length was not written)";
                return false;
            }
            data = chunk;
            dataSize = chunkSize;
        }
        at += 8 + static_cast<std::size_t>(chunkSize) + (chunkSize & 1);
    }
    if (!haveFormat || data == nullptr)
    {
        error = haveFormat ? "the file has no data chunk" : "the file has no format chunk";
        return false;
    }
    // A clip of no samples would build and play as nothing: it is refused as the empty file it is.
    if (dataSize < format.blockAlign)
    {
        error = "the data chunk holds no whole sample frame (" + std::to_string(dataSize) + " bytes)";
        return false;
    }
    wav.channels = static_cast<int>(format.channels);
    wav.sampleRate = static_cast<int>(format.sampleRate);
    wav.bitsPerSample = static_cast<int>(format.bits);
    wav.samples.assign(data, data + (dataSize - dataSize % format.blockAlign));
    if (declaredSize != 0)
        wav.note = "the data chunk gives its size as " + std::to_string(declaredSize) +
                   " bytes, past the end of the file (its length was not written): the " +
                   std::to_string(wav.samples.size() / format.blockAlign) +
                   " sample frames to the end of the file are read";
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
