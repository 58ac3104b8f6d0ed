// Audio clips from sound files: a clip's "wav" names a RIFF WAVE file (8- or 16-bit integer PCM, mono or
// stereo, in a plain or an extensible format chunk; looked up in the folder of --audio, else the working
// directory), stored as PCM samples, or with "compression": "ima4" as compressed music in IMA4 packets for
// the music player. A file the reader refuses fails the build with the file named and why.

#include <cstring>

#include "External/AudioQueue/IMA4.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/WavFile.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tools/DataBuilder/DataBuilder.h"

namespace
{
// Set when "--audio" begins and cleared when it ends. While it is empty, names are used as they
// are written.
std::string gAudioFolder;

bool BeginAudioFolder(const std::string& folder)
{
    gAudioFolder = folder;
    return true;
}

void EndAudioFolder()
{
    gAudioFolder.clear();
}

// A name starting with "/" is absolute and bypasses the folder.
std::string SoundPath(const std::string& name)
{
    if (gAudioFolder.empty() || (!name.empty() && name[0] == '/'))
        return name;
    return AppendPathComponent(gAudioFolder, name);
}

// Brings the samples to 16 bits, whatever the file holds, because EncodeIMA4 is given 16-bit
// samples; then describes the packets it returns.
void StoreCompressed(AudioClip& clip, const WavData& wav)
{
    std::vector<std::int16_t> samples;
    if (wav.bitsPerSample == 16)
    {
        // WAVE files store the low byte first: the bytes 0x34 0x12 become 0x1234.
        samples.resize(wav.samples.size() / 2);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<std::int16_t>(wav.samples[i * 2] | (wav.samples[i * 2 + 1] << 8));
    }
    else
    {
        // 8-bit WAVE samples are unsigned with silence at 128. Taking 128 off and shifting maps 0
        // to -32768, 128 to 0 and 255 to 32512.
        for (std::uint8_t sample : wav.samples)
            samples.push_back(static_cast<std::int16_t>((sample - 128) << 8));
    }
    // A frame is one sample of each channel, so 1000 stereo samples are 500 frames.
    const size_t frames = samples.size() / wav.channels;
    std::vector<UInt8> packets = EncodeIMA4(samples.data(), frames, wav.channels);

    AudioStreamBasicDescription description{};
    description.mSampleRate = wav.sampleRate;
    description.mFormatID = kAudioFormatAppleIMA4;
    description.mBytesPerPacket = kIMA4BytesPerChannelBlock * wav.channels;
    description.mFramesPerPacket = kIMA4FramesPerPacket;
    description.mChannelsPerFrame = wav.channels;
    // The packets are all of one size, so a packet's offset is its index times that size.
    std::vector<AudioClipPacketDescription> table(packets.size() / description.mBytesPerPacket);
    for (size_t i = 0; i < table.size(); ++i)
    {
        table[i].mStartOffset = static_cast<SInt64>(i * description.mBytesPerPacket);
        table[i].mVariableFramesInPacket = 0;
        table[i].mDataByteSize = description.mBytesPerPacket;
    }
    clip.SetCompressedData(description, std::move(table), description.mBytesPerPacket, std::move(packets));
}

// Runs as the beforeFields hook, so the sound is in the clip before the text's other fields are
// applied to it. An empty string means success, anything else is the message to report. A clip
// with neither key is left alone.
std::string LoadClipSound(Object& object, const TextValue& text, const TextReferenceResolver&)
{
    const TextValue* file = text.Find("wav");
    const TextValue* compression = text.Find("compression");
    if (file == nullptr)
        return compression != nullptr ? "\"compression\" needs a \"wav\" file" : std::string();
    if (file->kind != TextValue::kString || file->string.empty())
        return "\"wav\" takes the name of a WAVE file";
    if (compression != nullptr && (compression->kind != TextValue::kString || compression->string != "ima4"))
        return "\"compression\" takes \"ima4\"";
    WavData wav;
    std::string error;
    const std::string path = SoundPath(file->string);
    if (!ReadWavFile(path, wav, error))
        return "'" + path + "': " + error;
    if (!wav.note.empty())
        WarningString("'" + path + "': " + wav.note);
    AudioClip& clip = static_cast<AudioClip&>(object);
    if (compression != nullptr)
    {
        StoreCompressed(clip, wav);
        return std::string();
    }
    const int format = wav.channels == 1
                           ? (wav.bitsPerSample == 8 ? kAudioFormatMono8 : kAudioFormatMono16)
                           : (wav.bitsPerSample == 8 ? kAudioFormatStereo8 : kAudioFormatStereo16);
    // The samples are moved into the call, so wav.samples must not be used after this.
    clip.SetAudioData(format, wav.sampleRate, std::move(wav.samples));
    return std::string();
}

// The initializer registers the option and the hooks before main runs. Listing "wav" and
// "compression" as text keys has the builder ignore them when it applies the fields of the clip.
const bool gRegistered = []
{
    RegisterDataBuilderOption({"--audio", "DIR", "reads the WAVE files that audio clips name from DIR",
                               &BeginAudioFolder, &EndAudioFolder});
    DataBuilderClassHooks clips{CLASS_AudioClip};
    clips.beforeFields = &LoadClipSound;
    clips.textKeys = {"wav", "compression"};
    RegisterDataBuilderClassHooks(clips);
    return true;
}();
} // namespace
