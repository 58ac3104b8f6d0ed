/*
 * Holds a clip as raw samples or as compressed packets, serializes both, and turns samples into a
 * single OpenAL buffer that its channels share. ProbeOpenALExtensions fills the format table, on
 * which both CreateBuffer and GetChannelKind depend, so it has to run before clips are prepared.
 * CheckConsistency rejects bad formats and packet tables, and AwakeAfterLoad may create the buffer
 * ahead of use; otherwise the first channel that asks creates it. Apple native clips never get a
 * buffer, and clips decoded as a stream are skipped when buffers are prepared.
 */
#include "Runtime/Audio/AudioClip.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>

#include "Runtime/Audio/AudioChannel.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SerializedInt.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const int kFormatCount = 6;
// Indexed by the clip's format, with 0 meaning that OpenAL cannot take it. The Vorbis entry is
// filled by the probe when the driver has the extension.
int gOpenALFormats[kFormatCount] = {
    0, AL_FORMAT_MONO8, AL_FORMAT_MONO16, AL_FORMAT_STEREO8, AL_FORMAT_STEREO16, 0};

typedef void (*BufferDataStaticFunction)(ALint buffer, ALenum format, ALvoid* data, ALsizei size,
                                         ALsizei rate);
// Through this entry point OpenAL keeps a pointer to the samples instead of copying them, so
// m_AudioData is in use for as long as the buffer exists. While it is null, alBufferData copies.
BufferDataStaticFunction gBufferDataStatic = nullptr;

const UInt32 kClipFieldFlags = 16;
const UInt32 kTypelessFlags = 1;

// Gives 0 for a format without a fixed frame size, so callers test the result before dividing by
// it.
int BytesPerFrame(int format)
{
    switch (format)
    {
    case kAudioFormatMono8:
        return 1;
    case kAudioFormatMono16:
    case kAudioFormatStereo8:
        return 2;
    case kAudioFormatStereo16:
        return 4;
    default:
        return 0;
    }
}

void SwapSamples16(std::vector<UInt8>& bytes)
{
    // Adding 1 to i, rather than subtracting from the size, keeps an empty vector from wrapping
    // around. An odd last byte stays as it is.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
}
} // namespace

void ProbeOpenALExtensions()
{
    if (alIsExtensionPresent("AL_EXT_vorbis"))
        gOpenALFormats[kAudioFormatOggVorbis] = alGetEnumValue("AL_FORMAT_VORBIS_EXT");
    gBufferDataStatic =
        reinterpret_cast<BufferDataStaticFunction>(alcGetProcAddress(nullptr, "alBufferDataStatic"));
}

int GetOpenALFormat(int clipFormat)
{
    // A format outside the table counts as unsupported instead of reading past the array.
    return clipFormat >= 0 && clipFormat < kFormatCount ? gOpenALFormats[clipFormat] : 0;
}

AudioClip::AudioClip(int mode)
    : Super(mode), m_Format(0), m_Size(0), m_Frequency(0), m_Length(0.0f), m_Buffer(0),
      m_DecompressOnLoad(false), m_IsDownloadStream(false), m_ExpectedSize(-1), m_AppleNative(0),
      m_AudioStreamDescription(), m_MaxPacketsize(0)
{
}

AudioClip::~AudioClip()
{
    if (m_Buffer != 0)
    {
        // OpenAL keeps a buffer that a source still holds, and in the static mode reads our samples: every
        // channel lets go of it before it goes.
        AudioChannel::StopChannelsOfClip(GetInstanceID(), m_Buffer);
        alDeleteBuffers(1, &m_Buffer);
        m_Buffer = 0;
    }
}

// Size and position go through TransferTypelessData first, and the bytes follow at that position.
// A transfer that neither reads nor writes handles only that first part.
template <class TransferFunction>
void AudioClip::TransferBlob(TransferFunction& transfer, std::vector<UInt8>& bytes, const char* name)
{
    UInt32 size = static_cast<UInt32>(bytes.size());
    SInt32 position = 0;
    transfer.TransferTypelessData(size, position, name, kTypelessFlags);
    if constexpr (TransferFunction::IsReading())
    {
        // Swapping with an empty vector frees the old block before the new one is allocated, so
        // the two never take memory together.
        std::vector<UInt8>().swap(bytes);
        bytes.resize(size);
        transfer.ReadTypelessDataAt(position, 0, size, bytes.data());
    }
    else if constexpr (TransferFunction::IsWriting())
        transfer.WriteTypelessDataAt(position, 0, size, bytes.data());
}

template <class TransferFunction>
void AudioClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Format, "m_Format", kClipFieldFlags);
    transfer.Transfer(m_Length, "m_Length", kClipFieldFlags);
    // Data of an older version stores the frequency under another name.
    if (transfer.IsCurrentVersion())
        TransferInt(transfer, m_Frequency, "m_Frequency", kClipFieldFlags);
    else
        TransferInt(transfer, m_Frequency, "m_Freq", kClipFieldFlags);
    TransferInt(transfer, m_Size, "m_Size", kClipFieldFlags);
    transfer.Transfer(m_DecompressOnLoad, "m_DecompressOnLoad", kClipFieldFlags);
    // The bool before this takes a single byte, so the stream is aligned again before the sample
    // data.
    transfer.Align();

    const bool swapSamples = transfer.ConvertEndianess();
    if constexpr (TransferFunction::IsWriting())
    {
        if (swapSamples && (m_Format == kAudioFormatMono16 || m_Format == kAudioFormatStereo16))
        {
            // Swaps a copy, because the clip in memory must keep its native byte order after being
            // written. Samples of 8 bits have no order to swap.
            std::vector<UInt8> swapped = m_AudioData;
            SwapSamples16(swapped);
            TransferBlob(transfer, swapped, "audio data");
        }
        else
            TransferBlob(transfer, m_AudioData, "audio data");
    }
    else
        TransferBlob(transfer, m_AudioData, "audio data");
    if constexpr (TransferFunction::IsReading())
    {
        // The bytes actually read replace the stored size, so the two agree after loading.
        m_Size = static_cast<int>(m_AudioData.size());
        if (swapSamples && (m_Format == kAudioFormatMono16 || m_Format == kAudioFormatStereo16))
            SwapSamples16(m_AudioData);
    }

    TransferInt(transfer, m_AppleNative, "m_AppleNative", kClipFieldFlags);
    if constexpr (TransferFunction::IsReading())
    {
        // Only the 16-bit samples above are swapped. Compressed bytes are read unchanged and the
        // load goes on after this message.
        if (swapSamples && m_AppleNative != 0)
            LogMessageWithLocation(
                "Endianess conversion is not supported for compressed audio files on iPhone!", 0,
                "Runtime/Audio/AudioClip", 645, 1, 0, 0);
    }
    transfer.Transfer(m_AudioStreamDescription, "m_AudioStreamDescription", 17);
    TransferBlob(transfer, m_MagicCookie, "magic cookie data");
    TransferBlob(transfer, m_ChannelLayout, "channel layout data");
    // The strings are the names the fields are transferred under, leading spaces included, so
    // editing one changes the serialized names.
    transfer.Transfer(m_PacketDesc, " m_PacketDesc", 17);
    transfer.Transfer(m_MaxPacketsize, " m_MaxPacketsize", 17);
    TransferBlob(transfer, m_CompressedData, "comressed audio data");
}

IMPLEMENT_OBJECT_CLASS_WITH_INIT(AudioClip);
IMPLEMENT_OBJECT_SERIALIZE(AudioClip);

void AudioClip::CheckConsistency()
{
    Super::CheckConsistency();
    // The cast turns a negative format into a huge number, so one comparison catches both ends: -1
    // becomes 4294967295.
    if (static_cast<UInt32>(m_Format) > kAudioFormatOggVorbis)
        m_Format = kAudioFormatNone;
    if (m_AppleNative == 0)
        return;
    // Every packet must lie inside the compressed bytes, and none may exceed the largest packet size: the
    // music player sizes its buffers from it.
    const SInt64 dataSize = static_cast<SInt64>(m_CompressedData.size());
    bool sound = m_MaxPacketsize > 0 && m_MaxPacketsize <= dataSize;
    // With 1000 bytes of data, a packet of 400 bytes at offset 700 fails because 700 exceeds 1000
    // - 400. The subtraction cannot go negative, since a packet is at most m_MaxPacketsize and
    // that is at most dataSize.
    for (const AudioClipPacketDescription& packet : m_PacketDesc)
    {
        if (!sound)
            break;
        // Compared without a sum: a damaged offset may lie anywhere in its range.
        sound = packet.mStartOffset >= 0 && packet.mDataByteSize <= m_MaxPacketsize &&
                packet.mStartOffset <= dataSize - static_cast<SInt64>(packet.mDataByteSize);
    }
    if (!sound)
    {
        ZELVO_LOG(
            Format("The packet table of the audio clip '%s' does not fit its data; the clip stays silent",
                   m_Name.c_str()),
            kLogError, GetInstanceID());
        m_PacketDesc.clear();
    }
}

void AudioClip::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // With this bit set nothing is uploaded here, and the buffer is made when a channel first
    // calls CreateBuffer.
    if ((mode & 2) == 0)
        PrepareAfterLoad();
}

void AudioClip::PrepareAfterLoad()
{
    // A decoded stream needs no buffer for the whole clip, as its channel fills small ones of its
    // own.
    if (m_IsDownloadStream || GetChannelKind() == kChannelDecodedStream)
        return;
    CreateBuffer();
}

// Returns the existing buffer on repeated calls, so channels share one upload. A result of 0 means
// the clip cannot play from a buffer, and AudioChannel::Create then fails.
unsigned AudioClip::CreateBuffer()
{
    if (m_Buffer != 0)
        return m_Buffer;
    if (m_AppleNative != 0)
        return 0;
    // Vorbis the driver cannot take still passes when it is to be decompressed, because
    // UploadBuffer then supplies plain samples.
    if (GetOpenALFormat(m_Format) == 0 && !(m_Format == kAudioFormatOggVorbis && m_DecompressOnLoad))
        return 0;
    // An error an earlier call left pending is no failure of this one.
    alGetError();
    alGenBuffers(1, &m_Buffer);
    if (alGetError() != AL_NO_ERROR)
    {
        if (m_Buffer != 0)
            alDeleteBuffers(1, &m_Buffer);
        m_Buffer = 0;
    }
    // Also runs when no buffer could be generated; UploadBuffer checks m_Buffer itself before
    // uploading.
    UploadBuffer();
    return m_Buffer;
}

// Returns false only when decompressing Vorbis fails. The cases with nothing to upload return true
// and leave the buffer as it was.
bool AudioClip::UploadBuffer()
{
    if (m_Format == kAudioFormatOggVorbis && m_DecompressOnLoad)
    {
        std::vector<UInt8> pcm;
        int format = 0;
        int rate = 0;
        if (!VorbisDecodeAll(m_AudioData.data(), static_cast<int>(m_AudioData.size()), pcm, format, rate))
            return false;
        // Uses the copying call even when the static one is available, because pcm is freed when
        // this block ends.
        if (m_Buffer != 0)
            alBufferData(m_Buffer, format, pcm.data(), static_cast<ALsizei>(pcm.size()), rate);
        return true;
    }
    if (m_AppleNative != 0)
    {
        m_Buffer = 0;
        return true;
    }
    if (m_Buffer == 0)
        return true;
    // The stored size may disagree with the bytes read; OpenAL never reads past what the clip holds.
    const ALsizei size = static_cast<ALsizei>(std::min<size_t>(std::max(m_Size, 0), m_AudioData.size()));
    const int format = GetOpenALFormat(m_Format);
    const int frame = BytesPerFrame(m_Format);
    // OpenAL rejects sizes that are no multiple of a frame, so the remainder is cut: 1003 bytes of
    // 16-bit stereo become 1000. Data without a fixed frame passes whole.
    const ALsizei whole = frame > 0 ? size - size % frame : size;
    if (m_Frequency <= 0 || whole <= 0)
        return true;
    if (gBufferDataStatic != nullptr)
        gBufferDataStatic(static_cast<ALint>(m_Buffer), format, m_AudioData.data(), whole, m_Frequency);
    else
        alBufferData(m_Buffer, format, m_AudioData.data(), whole, m_Frequency);
    return true;
}

// Vorbis is decoded as a stream only when it is neither decompressed on load nor supported by the
// driver. The answer thus depends on the probe and may differ before and after it.
ChannelKind AudioClip::GetChannelKind() const
{
    if (m_IsDownloadStream)
        return kChannelDownloadStream;
    if (m_Format == kAudioFormatOggVorbis && !m_DecompressOnLoad &&
        GetOpenALFormat(kAudioFormatOggVorbis) == 0)
        return kChannelDecodedStream;
    return kChannelBuffered;
}

bool AudioClip::IsReadyToPlay() const
{
    // No clip of this player comes with a download stream.
    return true;
}

void AudioClip::SetAudioData(int format, int frequency, std::vector<UInt8> data)
{
    m_Format = format;
    m_Frequency = frequency;
    m_AudioData = std::move(data);
    // Read from the member, since data has been moved from.
    m_Size = static_cast<int>(m_AudioData.size());
    const int frame = BytesPerFrame(format);
    // The integer division drops a partial frame. For 16-bit stereo at 44100 Hz, 176400 bytes are
    // 44100 frames, or 1 second.
    m_Length = frame > 0 && frequency > 0 ? static_cast<float>(m_Size / frame) / frequency : 0.0f;
    m_AppleNative = 0;
    SetDirty();
}

void AudioClip::SetCompressedData(const AudioStreamBasicDescription& description,
                                  std::vector<AudioClipPacketDescription> packets, UInt32 maxPacketSize,
                                  std::vector<UInt8> data)
{
    static_cast<AudioStreamBasicDescription&>(m_AudioStreamDescription) = description;
    m_PacketDesc = std::move(packets);
    m_MaxPacketsize = maxPacketSize;
    m_CompressedData = std::move(data);
    // From here on CreateBuffer returns 0 unless a buffer already exists, and channels send the
    // clip to the music player.
    m_AppleNative = 1;
    m_Frequency = static_cast<int>(description.mSampleRate);
    double frames = 0.0;
    // A frame count of 0 in the description means that packets vary, so each gives its own. With
    // 1024 frames per packet, 430 packets are 440320 frames, about 9.98 seconds at 44100 Hz.
    for (const AudioClipPacketDescription& packet : m_PacketDesc)
        frames +=
            description.mFramesPerPacket != 0 ? description.mFramesPerPacket : packet.mVariableFramesInPacket;
    m_Length = description.mSampleRate > 0.0 ? static_cast<float>(frames / description.mSampleRate) : 0.0f;
    SetDirty();
}
