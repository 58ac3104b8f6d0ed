// Audio clips built from WAVE files: those Debian's ffmpeg writes (TestData.cmake) and headers made here that
// lie about their samples. A file the reader takes becomes a clip of its very samples; a file it refuses is
// named with what it has and what the reader takes, and nothing is written.
#include "Runtime/Audio/AudioClip.h"
#include "Tests/DataBuilder/BuiltFiles.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/DataBuilder/DataBuilder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace
{
using testing::HasSubstr;
using testing::Not;

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// The fields of a format chunk as a file states them; extensible headers carry the sub-format's tag.
struct Header
{
    std::uint16_t tag = 1;
    std::uint32_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint32_t byteRate = 44100;
    std::uint32_t blockAlign = 2;
    std::uint32_t bits = 16;
    std::uint32_t dataBytes = 200;
    // Extensible headers only: the chunk's size (40 in full), the valid bits and the sub-format's first
    // bytes.
    std::uint32_t formatBytes = 16;
    std::uint32_t validBits = 16;
    std::uint32_t subFormat = 1;
    // The data chunk's size as the header states it; -1 states the bytes written.
    std::int64_t statedDataBytes = -1;
};

std::vector<std::uint8_t> MakeFile(const Header& header)
{
    std::vector<std::uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    PutU32(out, header.formatBytes);
    PutU16(out, header.tag);
    PutU16(out, header.channels);
    PutU32(out, header.rate);
    PutU32(out, header.byteRate);
    PutU16(out, header.blockAlign);
    PutU16(out, header.bits);
    if (header.formatBytes >= 40)
    {
        PutU16(out, 22);
        PutU16(out, header.validBits);
        PutU32(out, header.channels == 2 ? 3 : 4);
        PutU32(out, header.subFormat);
        out.insert(out.end(), {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71});
    }
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutU32(out, header.statedDataBytes < 0 ? header.dataBytes
                                           : static_cast<std::uint32_t>(header.statedDataBytes));
    for (std::uint32_t i = 0; i < header.dataBytes; ++i)
        out.push_back(static_cast<std::uint8_t>(i * 7));
    const std::uint32_t riffBytes = static_cast<std::uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i)
        out[4 + i] = static_cast<std::uint8_t>(riffBytes >> (8 * i));
    return out;
}

Header Extensible(Header header)
{
    header.tag = 0xFFFE;
    header.formatBytes = 40;
    return header;
}

std::vector<std::uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
}

struct WaveCase
{
    const char* name;
    // A file ffmpeg wrote, or null for the header made here.
    const char* file;
    Header header;
    bool compressed;
    // What the refusal says; null when the file builds a clip of the format, rate and bytes below.
    const char* refusal;
    int format = 0;
    int rate = 0;
    // 0 for a file's samples from its 44-byte header to its end.
    std::uint32_t bytes = 0;
    // What the builder logs of a header that disagrees with the file, or null when nothing.
    const char* note = nullptr;
};

// Half a second of ffmpeg's tone: 22050 Hz gives 11025 frames, 48 kHz 24000, 96 kHz 48000.
const WaveCase kWaveCases[] = {
    {"Mono16", "mono16.wav", {}, false, nullptr, kAudioFormatMono16, 22050, 22050},
    {"Mono8", "mono8.wav", {}, false, nullptr, kAudioFormatMono8, 22050, 11025},
    {"Stereo16At48k", "stereo16-48k.wav", {}, false, nullptr, kAudioFormatStereo16, 48000, 96000},
    // Past 48 kHz ffmpeg writes the extensible header, naming its PCM by sub-format.
    {"ExtensibleStereo16At96k", "stereo16-96k.wav", {}, false, nullptr, kAudioFormatStereo16, 96000, 192000},
    {"ExtensibleStereo16At96kAsMusic", "stereo16-96k.wav", {}, true, nullptr, 0, 96000, 0},
    // Room kept for an RF64 header is a JUNK chunk of a plain RIFF file.
    {"RiffWithRoomForRF64", "reserved64.wav", {}, false, nullptr, kAudioFormatMono16, 22050, 22050},
    {"Mono24",
     "mono24.wav",
     {},
     false,
     "the samples have 24 bits; the reader takes integer PCM of 8 or 16 bits"},
    {"Mono32",
     "mono32.wav",
     {},
     false,
     "the samples have 32 bits; the reader takes integer PCM of 8 or 16 bits"},
    {"Float32",
     "float32.wav",
     {},
     false,
     "the samples are floating-point (format 0x0003); the reader takes integer PCM of 8 or 16 bits"},
    {"ALaw", "alaw.wav", {}, false, "the samples are A-law (format 0x0006); the reader takes integer PCM"},
    {"Surround16", "surround16.wav", {}, false, "the file has 6 channels; the reader takes mono or stereo"},
    {"RF64", "always64.wav", {}, false, "the file is an RF64 WAVE file"},
    // Written into a pipe, each with the placeholder its writer leaves in the data chunk's size: the samples
    // run to the end of the file. GStreamer's tags chunk after them (12 bytes) is read as samples too, as
    // other readers read it; espeak-ng's speech has a length of its own.
    {"FfmpegIntoAPipe",
     "ffmpeg-pipe.wav",
     {},
     false,
     nullptr,
     kAudioFormatMono16,
     22050,
     22050,
     "the data chunk gives its size as 4294967295 bytes, past the end of the file (its length was not "
     "written): "
     "the 11025 sample frames to the end of the file are read"},
    {"SoxIntoAPipe",
     "sox-pipe.wav",
     {},
     false,
     nullptr,
     kAudioFormatMono16,
     22050,
     22050,
     "the data chunk gives its size as 2147479552 bytes"},
    {"WavencIntoAPipe",
     "wavenc-pipe.wav",
     {},
     false,
     nullptr,
     kAudioFormatMono16,
     22050,
     22062,
     "the data chunk gives its size as 2147418112 bytes, past the end of the file (its length was not "
     "written): "
     "the 11031 sample frames"},
    {"EspeakIntoAPipe",
     "espeak-pipe.wav",
     {},
     false,
     nullptr,
     kAudioFormatMono16,
     22050,
     0,
     "the data chunk gives its size as 2147479552 bytes"},
    // Headers made here.
    {"EmptyData", nullptr, Header{.dataBytes = 0}, false,
     "the data chunk holds no whole sample frame (0 bytes)"},
    {"LessThanAFrame", nullptr, Header{.dataBytes = 1}, false,
     "the data chunk holds no whole sample frame (1 bytes)"},
    {"MonoWithTheBlockAlignOfStereo", nullptr, Header{.byteRate = 88200, .blockAlign = 4}, false,
     "the block align of 4 bytes disagrees with 1 channel(s) of 16 bits (2 bytes a frame)"},
    {"MonoWithTheByteRateOfStereo", nullptr, Header{.byteRate = 88200}, false,
     "the byte rate of 88200 disagrees with 22050 frames a second of 2 bytes (44100)"},
    {"ThreeGigahertz", nullptr, Header{.rate = 3000000000u, .byteRate = 1705032704u}, false,
     "the sample rate of 3000000000 Hz lies outside the 1 to 384000 Hz the audio path plays"},
    {"NoRate", nullptr, Header{.rate = 0, .byteRate = 0}, false, "the sample rate of 0 Hz lies outside"},
    {"ExtensibleCutShort", nullptr, Header{.tag = 0xFFFE}, false, "the extensible format chunk is too short"},
    {"ExtensibleNamingFloat", nullptr, Extensible(Header{.subFormat = 3}), false,
     "the samples are floating-point (format 0x0003)"},
    {"ExtensibleNamingNoWaveFormat", nullptr, Extensible(Header{.subFormat = 0x12345678}), false,
     "the extensible header names a sub-format that is no WAVE format"},
    {"ExtensibleWithMoreValidBitsThanItsSamples", nullptr, Extensible(Header{.validBits = 24}), false,
     "the extensible header gives 24 valid bits of samples of 16 bits"},
    {"ExtensibleMono16", nullptr, Extensible(Header{}), false, nullptr, kAudioFormatMono16, 22050, 200},
    // The other placeholders writers leave for a length they do not know (arecord's among them).
    {"StatedSize80000000", nullptr, Header{.statedDataBytes = 0x80000000}, false, nullptr, kAudioFormatMono16,
     22050, 200,
     "the data chunk gives its size as 2147483648 bytes, past the end of the file (its length was not "
     "written): "
     "the 100 sample frames to the end of the file are read"},
    {"StatedSize7FFFFFFF", nullptr, Header{.statedDataBytes = 0x7FFFFFFF}, false, nullptr, kAudioFormatMono16,
     22050, 200, "the data chunk gives its size as 2147483647 bytes"},
    {"StatedSizeZeroBeforeSamples", nullptr, Header{.statedDataBytes = 0}, false,
     "the data chunk gives its size as 0 bytes, yet 200 bytes follow it (its length was not written)"},
};

void PrintTo(const WaveCase& c, std::ostream* out)
{
    *out << c.name;
}

class WaveClips : public testing::TestWithParam<WaveCase>
{
protected:
    void SetUp() override
    {
        Object::InitializeAllClasses();
        m_Folder = fs::path(testing::TempDir()) / (std::string("AudioClipBuild-") + GetParam().name);
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
    }
    void TearDown() override { fs::remove_all(m_Folder); }

    fs::path m_Folder;
};

TEST_P(WaveClips, BuildTheirSamplesOrAreRefusedWithWhatTheyHave)
{
    const WaveCase& c = GetParam();
    fs::path wave;
    if (c.file != nullptr)
        wave = fs::path(ZELVO_DATA_BUILDER_WAVE_FILES) / c.file;
    else
    {
        wave = m_Folder / "made.wav";
        const std::vector<std::uint8_t> bytes = MakeFile(c.header);
        std::ofstream(wave, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const fs::path document = m_Folder / "clip.json";
    std::ofstream(document)
        << "{\"objects\": [\n  {\"class\": \"AudioClip\", \"name\": \"Clip\", \"m_Name\": \"Clip\", "
        << "\"wav\": \"" << wave.string() << "\"" << (c.compressed ? ", \"compression\": \"ima4\"" : "")
        << "}\n]}\n";
    DataBuildOptions options;
    options.outputFolder = (m_Folder / "out").string();
    options.sources = {document.string()};
    LogCapture log;
    const bool built = BuildDataFiles(options);
    const std::string text = log.Take();
    if (c.note != nullptr)
        EXPECT_THAT(text, HasSubstr("'" + wave.string() + "': " + c.note));
    else
        EXPECT_THAT(text, Not(HasSubstr("to the end of the file are read")));
    if (c.refusal != nullptr)
    {
        EXPECT_FALSE(built);
        EXPECT_THAT(text, HasSubstr(document.string() + ":2: '" + wave.string() + "': " + c.refusal));
        const fs::path out = m_Folder / "out";
        EXPECT_TRUE(!fs::exists(out) || fs::is_empty(out)) << "a refused build leaves a file behind";
        return;
    }
    ASSERT_TRUE(built) << text;
    BuiltFiles files;
    ASSERT_TRUE(files.Open((m_Folder / "out" / "clip").string(), "clip"));
    files.ReadAll();
    AudioClip* clip = files.Get<AudioClip>(0, 1);
    ASSERT_NE(clip, nullptr);
    if (c.compressed)
    {
        // IMA4 packets of 64 frames, 34 bytes a channel: 48000 frames fill 750 packets.
        EXPECT_TRUE(clip->IsAppleNative());
        EXPECT_EQ(clip->GetStreamDescription().mSampleRate, c.rate);
        EXPECT_EQ(clip->GetStreamDescription().mChannelsPerFrame, 2u);
        EXPECT_EQ(clip->GetPacketDescriptions().size(), 750u);
        return;
    }
    EXPECT_EQ(clip->GetFormat(), c.format);
    EXPECT_EQ(clip->GetFrequency(), c.rate);
    // The samples are the data chunk's, which ends each of these files (with a pad byte after an odd size).
    const std::vector<std::uint8_t> file = ReadBytes(wave);
    const std::size_t bytes = c.bytes != 0 ? c.bytes : file.size() - 44;
    ASSERT_EQ(clip->GetSize(), static_cast<int>(bytes));
    const std::size_t pad = bytes & 1;
    ASSERT_GE(file.size(), bytes + pad);
    const std::vector<std::uint8_t> samples(file.end() - bytes - pad, file.end() - pad);
    EXPECT_TRUE(clip->GetAudioData() == samples);
    if (c.file != nullptr && c.bytes != 0)
    {
        EXPECT_NEAR(clip->GetLength(), 0.5f, 0.001f);
    }
}

INSTANTIATE_TEST_SUITE_P(DataBuilder, WaveClips, testing::ValuesIn(kWaveCases),
                         [](const testing::TestParamInfo<WaveCase>& info)
                         { return std::string(info.param.name); });
} // namespace
