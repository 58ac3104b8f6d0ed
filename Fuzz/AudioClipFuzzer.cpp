// Feeds arbitrary bytes to the audio clip's reader (both byte orders), the load-time check of its packet
// table, the music player's packet reading over that table, the IMA4 decoder over what it reads, and the
// WAVE parser of the data builder. Seeds are clips our writer makes and a WAVE file (--write-seeds DIR).
#include "External/AudioQueue/IMA4.h"
#include "Fuzz/FuzzerStartup.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioQueuePlayer.h"
#include "Runtime/Audio/WavFile.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// The byte count comes from the vector, since the data is binary and may hold zeros. A file that
// can't be opened or written raises no error here.
void WriteFile(const std::string& path, const std::vector<UInt8>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteSeeds(const char* directory)
{
    // The seed hook runs before LLVMFuzzerInitialize reaches its own call and the process exits
    // after it, so the classes must be registered here for Produce to work.
    Object::InitializeAllClasses();
    std::vector<std::int16_t> tone(640);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<std::int16_t>(8000.0 * std::sin(i * 0.1));
    AudioClip* pcm = static_cast<AudioClip*>(Object::Produce(ClassID(AudioClip)));
    // The clip takes raw bytes, so the 640 samples are copied as 1280 bytes in the machine's own
    // byte order.
    std::vector<UInt8> samples(reinterpret_cast<const UInt8*>(tone.data()),
                               reinterpret_cast<const UInt8*>(tone.data()) + tone.size() * 2);
    pcm->SetAudioData(kAudioFormatMono16, 22050, samples);
    std::vector<UInt8> bytes;
    WriteObjectToMemory(*pcm, bytes);
    WriteFile(std::string(directory) + "/pcm-clip.bin", bytes);

    AudioClip* music = static_cast<AudioClip*>(Object::Produce(ClassID(AudioClip)));
    // IMA4 packs 64 frames into one 34-byte block per channel, so 640 mono samples fill exactly
    // ten packets.
    std::vector<UInt8> packets = EncodeIMA4(tone.data(), tone.size(), 1);
    AudioStreamBasicDescription description{};
    description.mSampleRate = 22050;
    description.mFormatID = kAudioFormatAppleIMA4;
    description.mBytesPerPacket = kIMA4BytesPerChannelBlock;
    description.mFramesPerPacket = kIMA4FramesPerPacket;
    description.mChannelsPerFrame = 1;
    // With one channel a packet is a single block, so dividing the byte size by the block size
    // gives the packet count. Offsets then run 0, 34, 68 and so on.
    std::vector<AudioClipPacketDescription> table(packets.size() / kIMA4BytesPerChannelBlock);
    for (size_t i = 0; i < table.size(); ++i)
    {
        table[i].mStartOffset = static_cast<SInt64>(i * kIMA4BytesPerChannelBlock);
        // Zero because each packet holds the same number of frames, already given by
        // mFramesPerPacket.
        table[i].mVariableFramesInPacket = 0;
        table[i].mDataByteSize = kIMA4BytesPerChannelBlock;
    }
    music->SetCompressedData(description, table, kIMA4BytesPerChannelBlock, packets);
    WriteObjectToMemory(*music, bytes);
    WriteFile(std::string(directory) + "/music-clip.bin", bytes);
    WriteFile(std::string(directory) + "/tone.wav", MakeWav(tone, 1, 22050));
}

void ReadPackets(AudioClip& clip)
{
    // The table comes straight from the input, so the load-time check has to run before any packet
    // is read through it.
    clip.CheckConsistency();
    const AudioStreamBasicDescription& description = clip.GetStreamDescription();
    // A channel count too large for int turns negative here (0xFFFFFFFF becomes -1) and then fails
    // the channels >= 1 test below.
    const int channels = static_cast<int>(description.mChannelsPerFrame);
    const bool ima4 = description.mFormatID == kAudioFormatAppleIMA4 && channels >= 1 && channels <= 2;
    std::vector<UInt8> buffer(0x10000);
    std::vector<AudioStreamPacketDescription> descriptions(64);
    // Room for one decoded packet of two channels, which is why ima4 above admits no more than
    // two.
    std::vector<std::int16_t> pcm(kIMA4FramesPerPacket * 2);
    SInt64 packet = 0;
    // The bound keeps a huge table from stalling a run: 64 rounds of up to 64 packets read at most
    // 4096.
    for (int round = 0; round < 64; ++round)
    {
        UInt32 bytes = 0;
        // Goes in as the room in descriptions and comes back as the packets read, so it is set
        // afresh each round.
        UInt32 count = static_cast<UInt32>(descriptions.size());
        AudioClipReadPackets(&clip, &bytes, descriptions.data(), packet, &count, buffer.data(),
                             static_cast<UInt32>(buffer.size()));
        if (count == 0)
            break;
        // Clips of other formats still go through the packet reading; they only skip the decoding.
        for (UInt32 i = 0; ima4 && i < count; ++i)
        {
            const AudioStreamPacketDescription& d = descriptions[i];
            // A packet is decoded only if it holds a block for each channel (68 bytes for stereo)
            // and ends within the bytes this round returned.
            if (d.mDataByteSize >= static_cast<UInt32>(kIMA4BytesPerChannelBlock * channels) &&
                d.mStartOffset + d.mDataByteSize <= bytes)
                DecodeIMA4Packet(buffer.data() + d.mStartOffset, channels, pcm.data());
        }
        packet += count;
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteSeedsWhenAsked(*argc, *argv, WriteSeeds);
    SilenceStandardOutput();
    Object::InitializeAllClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<UInt8> bytes(data, data + size);
    AudioClip* clip = static_cast<AudioClip*>(Object::Produce(ClassID(AudioClip)));
    ReadObjectFromMemory(*clip, bytes);
    ReadPackets(*clip);
    DeleteObject(clip);

    // A fresh clip, so nothing the first reading left behind affects the byte-swapped one.
    clip = static_cast<AudioClip*>(Object::Produce(ClassID(AudioClip)));
    {
        MemoryCacher cache(bytes, static_cast<int>(bytes.size()));
        SwappedBinaryRead reader(0);
        reader.GetCache().InitRead(cache, 0, static_cast<int>(bytes.size()));
        clip->TransferSwappedBinaryRead(reader);
        // The reader is ended while the cacher it reads from is still alive; both are gone before
        // the packets are read.
        reader.GetCache().End();
    }
    ReadPackets(*clip);
    DeleteObject(clip);

    WavData wav;
    std::string error;
    // The result is ignored: refusing a malformed file is a normal outcome.
    ParseWav(data, size, wav, error);
    return 0;
}
