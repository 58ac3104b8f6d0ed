#pragma once
// The sound asset: PCM samples uploaded once into an OpenAL buffer, Ogg Vorbis data, or compressed music
// with its stream description and packet table, which only the music player plays.

#include <vector>

#include "External/AudioQueue/AudioQueue.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/Serialize/SerializationTypes.h"

enum ChannelKind : int
{
    kChannelBuffered = 0,
    kChannelDecodedStream = 1,
    kChannelDownloadStream = 2,
};

enum AudioClipFormat
{
    kAudioFormatNone = 0,
    kAudioFormatMono8 = 1,
    kAudioFormatMono16 = 2,
    kAudioFormatStereo8 = 3,
    kAudioFormatStereo16 = 4,
    kAudioFormatOggVorbis = 5,
};

struct AudioClipStreamDescription : AudioStreamBasicDescription
{
    static const char* GetTypeString() { return "AudioClip_AudioStreamBasicDescription"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(mSampleRate, "mSampleRate");
        transfer.Transfer(mFormatID, "mFormatID");
        transfer.Transfer(mFormatFlags, "mFormatFlags");
        transfer.Transfer(mBytesPerPacket, "mBytesPerPacket");
        transfer.Transfer(mFramesPerPacket, "mFramesPerPacket");
        transfer.Transfer(mBytesPerFrame, "mBytesPerFrame");
        transfer.Transfer(mChannelsPerFrame, "mChannelsPerFrame");
        transfer.Transfer(mBitsPerChannel, "mBitsPerChannel");
        transfer.Transfer(mReserved, "mReserved");
    }
};

struct AudioClipPacketDescription : AudioStreamPacketDescription
{
    static const char* GetTypeString() { return "AudioClip_AudioStreamPacketDescription"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(mStartOffset, "mStartOffset");
        transfer.Transfer(mVariableFramesInPacket, "mVariableFramesInPacket");
        transfer.Transfer(mDataByteSize, "mDataByteSize");
    }
};
static_assert(sizeof(AudioClipPacketDescription) == sizeof(AudioStreamPacketDescription));

class AudioClip : public NamedObject
{
    DECLARE_OBJECT_CLASS(AudioClip, NamedObject)
    DECLARE_OBJECT_SERIALIZE(AudioClip)

public:
    explicit AudioClip(int mode);
    ~AudioClip() override;

    /// The clip's OpenAL data is process-wide and probed by the audio manager; nothing to set up here.
    static void InitializeClass() {}
    static void CleanupClass() {}

    /// Makes the buffer unless the load only rebuilt the object (mode bit 1) or the clip streams.
    void AwakeAfterLoad(int mode) override;
    /// As AwakeAfterLoad, whatever the mode.
    void PrepareAfterLoad() override;
    /// A stored format above 5 becomes 0; a packet table that does not fit the compressed data is dropped.
    void CheckConsistency() override;

    /// The clip's OpenAL buffer (made and filled on first use), 0 when it has none.
    unsigned CreateBuffer();
    bool UploadBuffer();
    ChannelKind GetChannelKind() const;
    bool IsReadyToPlay() const;

    /// PCM samples of format 1-4 (or Ogg data for 5); the length follows from the size.
    void SetAudioData(int format, int frequency, std::vector<UInt8> data);
    /// Compressed music: packets of the stream, one description each.
    void SetCompressedData(const AudioStreamBasicDescription& description,
                           std::vector<AudioClipPacketDescription> packets, UInt32 maxPacketSize,
                           std::vector<UInt8> data);

    int GetFormat() const { return m_Format; }
    int GetSize() const { return m_Size; }
    int GetFrequency() const { return m_Frequency; }
    float GetLength() const { return m_Length; }
    void SetLength(float length) { m_Length = length; }
    unsigned GetBuffer() const { return m_Buffer; }
    bool GetDecompressOnLoad() const { return m_DecompressOnLoad; }
    void SetDecompressOnLoad(bool decompress) { m_DecompressOnLoad = decompress; }
    const std::vector<UInt8>& GetAudioData() const { return m_AudioData; }
    bool IsAppleNative() const { return m_AppleNative != 0; }
    const AudioStreamBasicDescription& GetStreamDescription() const { return m_AudioStreamDescription; }
    const std::vector<UInt8>& GetMagicCookie() const { return m_MagicCookie; }
    const std::vector<UInt8>& GetChannelLayout() const { return m_ChannelLayout; }
    const std::vector<AudioClipPacketDescription>& GetPacketDescriptions() const { return m_PacketDesc; }
    UInt32 GetMaxPacketSize() const { return m_MaxPacketsize; }
    const std::vector<UInt8>& GetCompressedData() const { return m_CompressedData; }

private:
    template <class TransferFunction>
    void TransferBlob(TransferFunction& transfer, std::vector<UInt8>& bytes, const char* name);

    SInt32 m_Format;
    int m_Size;
    int m_Frequency;
    float m_Length;
    unsigned m_Buffer;
    std::vector<UInt8> m_AudioData;
    bool m_DecompressOnLoad;
    bool m_IsDownloadStream;
    int m_ExpectedSize;
    int m_AppleNative;
    AudioClipStreamDescription m_AudioStreamDescription;
    std::vector<UInt8> m_MagicCookie;
    std::vector<UInt8> m_ChannelLayout;
    std::vector<AudioClipPacketDescription> m_PacketDesc;
    UInt32 m_MaxPacketsize;
    std::vector<UInt8> m_CompressedData;
};

/// Fills the OpenAL format table (and the static-buffer entry point) for the current context.
void ProbeOpenALExtensions();
/// The OpenAL format of a clip format (0 for none or an unknown one).
int GetOpenALFormat(int clipFormat);
