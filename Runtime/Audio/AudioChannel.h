#pragma once
// One playing instance of a clip on one OpenAL source from the manager's pool: buffered (the clip's buffer
// on the source), a decoded stream that the feeder thread keeps refilling, or compressed music forwarded
// to the music player. Main thread only, except the feeder's refills.

#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializationTypes.h"

class AudioClip;
enum ChannelKind : int;

/// The Ogg Vorbis decoder is not part of this player: every entry reports failure.
struct VorbisDecoderState
{
    void* handle = nullptr;
};
bool VorbisDecoderOpen(VorbisDecoderState& state, const UInt8* data, int size, int& format, int& rate);
int VorbisDecoderRead(VorbisDecoderState& state, UInt8* destination, int maximum, int& section);
void VorbisDecoderRewind(VorbisDecoderState& state);
double VorbisDecoderTell(VorbisDecoderState& state);
void VorbisDecoderSeek(VorbisDecoderState& state, double seconds);
void VorbisDecoderClear(VorbisDecoderState& state);
bool VorbisDecodeAll(const UInt8* data, int size, std::vector<UInt8>& pcm, int& format, int& rate);

class AudioChannel
{
public:
    AudioChannel();
    /// Clears the decoder; the owner stops the channel first.
    ~AudioChannel();
    AudioChannel(const AudioChannel&) = delete;
    AudioChannel& operator=(const AudioChannel&) = delete;

    /// Takes a source and attaches the clip; false (the channel stays silent) without clip or source.
    bool Create(AudioClip* clip, bool loop);
    void Play();
    void Pause();
    /// Stops the music player when it plays the clip, then gives the source back.
    void Stop();
    bool IsPlaying();
    void SetVolume(float volume);
    float GetVolume() const { return m_Volume; }
    void SetLoop(bool loop);
    void SetTime(float seconds);
    float GetMusicTime();
    bool IsStreamed() const;
    void SeekStream(float seconds);
    float GetStreamTime();
    /// Gives the source back once a finished channel stopped; true when this call released it.
    bool CheckFinished();
    void Cleanup();

    unsigned GetSource() const { return m_Source; }
    int GetClipInstanceID() const { return m_Clip.GetInstanceID(); }
    int GetKind() const { return m_Kind; }

    /// Stops (or starts again) the feeder thread; see AudioManager::SetPause.
    static void SetStreamingPaused(bool paused);
    static bool IsStreamingPaused();
    static bool IsFeederRunning();
    /// Releases the source of every channel that plays the clip, and takes the buffer off every pooled
    /// source, so that the buffer can be deleted.
    static void StopChannelsOfClip(int clipInstanceID, unsigned buffer);

private:
    AudioClip* ResolveClip() const;
    bool IsMusicPlayersClip(AudioClip* clip) const;
    bool FillBuffer(unsigned buffer);
    void RefillProcessed();
    static void FeederThread(void* userData);

    unsigned m_Source;
    PPtr<AudioClip> m_Clip;
    unsigned m_StreamBuffers[3];
    VorbisDecoderState m_Decoder;
    int m_StreamFormat;
    int m_StreamRate;
    int m_Kind;
    bool m_Loop;
    bool m_Finished;
    bool m_Started;
    float m_Volume;
};
