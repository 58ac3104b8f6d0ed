#pragma once
// Compressed music: one output queue, owned by the one player, plays the packets of a compressed clip in
// three buffers of about half a second each. The audio session around it decides whether music may play
// beside other audio, and saves and restores the music across deactivations.

#include <vector>

#include "External/AudioQueue/AudioQueue.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializationTypes.h"

class AudioClip;

struct MusicTrack
{
    PPtr<AudioClip> mClip;
    AudioStreamBasicDescription description;
};

/// Copies packets [start, start + count) of the clip into destination (which holds capacity bytes),
/// fewer when the clip has fewer or they would not fit; descriptions (when given) get their offsets
/// relative to the first packet. Answers 1 without a clip, kAudioClipPacketOutsideData (logged) when the
/// first packet asked for lies outside the clip's data, else 0.
const OSStatus kAudioClipPacketOutsideData = 2;
OSStatus AudioClipReadPackets(AudioClip* clip, UInt32* byteCount, AudioStreamPacketDescription* descriptions,
                              SInt64 startPacket, UInt32* packetCount, void* destination, UInt32 capacity);

class AudioQueuePlayer
{
public:
    struct BufferSize
    {
        UInt32 bytes;
        UInt32 packetsPerBuffer;
    };
    /// Bytes for half a second of the stream, kept within [16 KB, 64 KB], and the packets they hold.
    static BufferSize DeriveBufferSize(const AudioStreamBasicDescription& description, UInt32 maxPacketSize,
                                       double seconds);

    // The entries of the one player; each does nothing without a player.
    static OSStatus SetClip(AudioClip* clip);
    static OSStatus Start();
    static OSStatus Pause();
    static OSStatus Stop();
    static OSStatus Seek(float seconds);
    static OSStatus SetVolume(float volume);
    static void SetStopAtEnd(bool loop);
    static bool IsPlaying();
    static float GetTime();
    static AudioClip* CurrentClip();

    /// The player while one exists (tests look at its buffers).
    static AudioQueuePlayer* Get();
    AudioQueueRef GetQueue() const { return mQueue; }
    UInt32 GetBufferByteSize() const { return mBufferByteSize; }
    UInt32 GetPacketsPerBuffer() const { return mPacketsPerBuffer; }
    bool HasPacketDescriptions() const { return !mPacketDescs.empty(); }
    SInt64 GetCurrentPacket() const { return mCurrentPacket; }

    AudioQueuePlayer() = default;
    ~AudioQueuePlayer();
    AudioQueuePlayer(const AudioQueuePlayer&) = delete;
    AudioQueuePlayer& operator=(const AudioQueuePlayer&) = delete;

private:
    friend void ActivateAudioSession(bool force);
    friend void DeactivateAudioSession();

    OSStatus DoSetClip(AudioClip* clip);
    OSStatus DoStart();
    OSStatus DoPause();
    OSStatus DoStop();
    OSStatus DoSeek(float seconds);
    OSStatus ApplyVolume();
    OSStatus Prepare(MusicTrack* track);
    OSStatus SetupQueue(MusicTrack& track);
    OSStatus SetupBuffers(MusicTrack& track);
    void ResetPosition();
    float CurrentTime() const;
    MusicTrack* CurrentTrack() const;
    void ClearTracks();
    static void OutputCallback(void* userData, AudioQueueRef queue, AudioQueueBufferRef buffer);
    static void IsRunningListener(void* userData, AudioQueueRef queue, std::uint32_t property);

    AudioQueueRef mQueue = nullptr;
    AudioQueueBufferRef mBuffers[3] = {nullptr, nullptr, nullptr};
    UInt32 mBufferByteSize = 0;
    SInt64 mCurrentPacket = 0;
    UInt32 mPacketsPerBuffer = 0;
    float mVolume = 1.0f;
    double mEnqueuedTime = 0.0;
    double mLastStartPacket = 0.0;
    double mCurrentTime = 0.0;
    // Where in the track the queue's sample time 0 lies: the start of the first buffer enqueued after the
    // queue was set up.
    double mQueueStartTime = 0.0;
    std::vector<AudioStreamPacketDescription> mPacketDescs;
    std::vector<MusicTrack*> mTracks;
    MusicTrack* mPreparedTrack = nullptr;
    UInt32 mCurrentTrackIndex = 0;
    bool mStopAtEnd = true;
    bool mPlaying = false;
    bool mStopping = false;
    // The track ran out and the queue stops at its end: the remaining buffers stay empty.
    bool mEnded = false;
};

void ActivateAudioSession(bool force);
void DeactivateAudioSession();
/// The session's interruption listener: begin (1) deactivates, end (0) activates again.
void AudioSessionInterruptionListenerCallback(void* userData, std::uint32_t state);
/// True while other audio plays and the game does not take over: compressed music stays silent.
bool IsMusicDisabled();
/// Forgets the player, the saved state and the session (tests).
void ResetAudioSessionState();
