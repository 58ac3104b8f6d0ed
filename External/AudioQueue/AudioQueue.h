#pragma once
// Our output queue for compressed music and the audio session around it (see README.md). Every call
// answers a status: 0 for success, one of the kAudioQueueErr_ codes otherwise.

#include <AL/alc.h>

#include <cstdint>
#include <functional>

typedef std::int32_t OSStatus;

/// The layout of one stream: packets of frames of channels.
struct AudioStreamBasicDescription
{
    double mSampleRate;
    std::uint32_t mFormatID;
    std::uint32_t mFormatFlags;
    std::uint32_t mBytesPerPacket;
    std::uint32_t mFramesPerPacket;
    std::uint32_t mBytesPerFrame;
    std::uint32_t mChannelsPerFrame;
    std::uint32_t mBitsPerChannel;
    std::uint32_t mReserved;
};

/// Where one packet of variable size lies in a buffer.
struct AudioStreamPacketDescription
{
    std::int64_t mStartOffset;
    std::uint32_t mVariableFramesInPacket;
    std::uint32_t mDataByteSize;
};

/// The highest sample rate a queue plays; sound files of more are refused where they are read.
const std::uint32_t kAudioQueueMaxSampleRate = 384000;

constexpr std::uint32_t AudioFourCC(const char (&code)[5])
{
    return (std::uint32_t(std::uint8_t(code[0])) << 24) | (std::uint32_t(std::uint8_t(code[1])) << 16) |
           (std::uint32_t(std::uint8_t(code[2])) << 8) | std::uint32_t(std::uint8_t(code[3]));
}

enum : std::uint32_t
{
    kAudioFormatLinearPCM = AudioFourCC("lpcm"),
    kAudioFormatAppleIMA4 = AudioFourCC("ima4"),

    kAudioFormatFlagIsFloat = 1u << 0,
    kAudioFormatFlagIsBigEndian = 1u << 1,
    kAudioFormatFlagIsSignedInteger = 1u << 2,
    kAudioFormatFlagIsPacked = 1u << 3,

    kAudioQueueProperty_IsRunning = AudioFourCC("aqrn"),
    kAudioQueueProperty_MagicCookie = AudioFourCC("aqmc"),
    kAudioQueueProperty_ChannelLayout = AudioFourCC("aqcl"),
    kAudioQueueParam_Volume = 1,

    kAudioSessionProperty_OtherAudioIsPlaying = AudioFourCC("othr"),
    kAudioSessionProperty_AudioCategory = AudioFourCC("acat"),
    kAudioSessionCategory_MediaPlayback = AudioFourCC("medi"),
    kAudioSessionCategory_AmbientSound = AudioFourCC("ambi"),
    kAudioSessionCategory_SoloAmbientSound = AudioFourCC("solo"),

    kAudioSessionBeginInterruption = 1,
    kAudioSessionEndInterruption = 0,
};

enum : OSStatus
{
    kAudioQueueErr_InvalidBuffer = -66687,
    kAudioQueueErr_BufferEmpty = -66686,
    kAudioQueueErr_InvalidParameter = -66684,
    kAudioQueueErr_InvalidProperty = -66683,
    kAudioQueueErr_InvalidQueueType = -66682,
    kAudioQueueErr_UnsupportedFormat = -66681,
    kAudioQueueErr_InvalidDevice = -66680,
    kAudioSessionErr_NotInitialized = -66679,
    kAudioSessionErr_BadProperty = -66678,
};

struct AudioQueueBuffer
{
    const std::uint32_t mAudioDataBytesCapacity;
    void* const mAudioData;
    std::uint32_t mAudioDataByteSize;
};
typedef AudioQueueBuffer* AudioQueueBufferRef;
typedef struct OpaqueAudioQueue* AudioQueueRef;

/// A buffer the queue has played and hands back for refilling.
typedef void (*AudioQueueOutputCallback)(void* userData, AudioQueueRef queue, AudioQueueBufferRef buffer);
typedef void (*AudioQueuePropertyListenerProc)(void* userData, AudioQueueRef queue, std::uint32_t property);

/// A queue that plays the stream format; refuses a format ID without a decoder (logged).
OSStatus AudioQueueNewOutput(const AudioStreamBasicDescription* format, AudioQueueOutputCallback callback,
                             void* userData, AudioQueueRef* outQueue);
/// Ends the queue and frees its buffers; immediate or not, nothing more is heard of it.
OSStatus AudioQueueDispose(AudioQueueRef queue, bool immediate);
OSStatus AudioQueueAllocateBuffer(AudioQueueRef queue, std::uint32_t capacity,
                                  AudioQueueBufferRef* outBuffer);
/// Decodes the buffer's bytes and queues them behind what plays. Without descriptions the packets are
/// the constant-size packets of the format.
OSStatus AudioQueueEnqueueBuffer(AudioQueueRef queue, AudioQueueBufferRef buffer, std::uint32_t packetCount,
                                 const AudioStreamPacketDescription* descriptions);
OSStatus AudioQueueStart(AudioQueueRef queue);
/// Immediate: silence now and every buffer back unplayed; otherwise the queue ends once all has played.
OSStatus AudioQueueStop(AudioQueueRef queue, bool immediate);
OSStatus AudioQueueFlush(AudioQueueRef queue);
/// Frames decoded and waiting to be heard.
OSStatus AudioQueuePrime(AudioQueueRef queue, std::uint32_t framesToPrepare, std::uint32_t* framesPrepared);
/// The sample time of the frame being heard now, counted from the first frame enqueued since the queue was
/// made or last stopped immediately.
OSStatus AudioQueueGetCurrentTime(AudioQueueRef queue, double* sampleTime);
OSStatus AudioQueueSetParameter(AudioQueueRef queue, std::uint32_t parameter, float value);
OSStatus AudioQueueGetParameter(AudioQueueRef queue, std::uint32_t parameter, float* value);
OSStatus AudioQueueSetProperty(AudioQueueRef queue, std::uint32_t property, const void* data,
                               std::uint32_t size);
OSStatus AudioQueueGetProperty(AudioQueueRef queue, std::uint32_t property, void* data, std::uint32_t* size);
OSStatus AudioQueueAddPropertyListener(AudioQueueRef queue, std::uint32_t property,
                                       AudioQueuePropertyListenerProc listener, void* userData);
/// Main thread, once per frame: delivers the callbacks of every queue.
void AudioQueuePumpCallbacks();
/// The OpenAL source a queue plays on (0 for none); for tests and diagnostics.
unsigned AudioQueueGetSource(AudioQueueRef queue);

typedef void (*AudioSessionInterruptionListener)(void* userData, std::uint32_t state);

OSStatus AudioSessionInitialize(AudioSessionInterruptionListener listener, void* userData);
OSStatus AudioSessionGetProperty(std::uint32_t property, std::uint32_t* size, void* data);
OSStatus AudioSessionSetProperty(std::uint32_t property, std::uint32_t size, const void* data);
OSStatus AudioSessionSetActive(bool active);

/// What the session answers for "other audio playing"; false until set.
void AudioSessionSetOtherAudioPlaying(bool playing);
/// Delivers an interruption to the listener, as the system would (begin true, end false).
void AudioSessionInterrupt(bool begin);
bool AudioSessionIsActive();
/// The playback device the application's audio goes out through (none when the application renders its
/// device itself, or has none). The system silences an application that gave its session up: an inactive
/// session pauses this device, an active one resumes it.
void AudioSessionSetOutputDevice(ALCdevice* device);
/// How long a call on the output device may take: a sound server that stopped answering holds the sound
/// library's calls for half a minute, and nothing of the application waits on it so long.
const double kAudioOutputCallSeconds = 2.0;
/// Makes a call on the output device on a thread of its own and waits for it at most the seconds: true when
/// it returned. One that did not is left to return, or never, on its thread, and what it calls on must be
/// left alone from then on.
bool CallAudioOutputWithin(double seconds, const std::function<void()>& call);
/// Whether the session left the device behind: its pause or resume did not return in time, and nothing may
/// call on it again (its calls would wait on the one that hangs).
bool AudioSessionLeftBehind(const ALCdevice* device);
/// Whether the application's audio is heard: false while an initialised session is inactive, unless the
/// system's own player plays through the output. A device that the application renders itself then renders
/// silence, and its sources do not move on meanwhile.
bool AudioSessionIsOutputHeard();
/// The system's movie player plays its sound through the output, whatever the application's session says
/// (the application hands its session over for the movie's length).
void AudioSessionSetSystemPlayback(bool playing);
std::uint32_t AudioSessionGetCategory();
/// Back to an uninitialised session (tests).
void AudioSessionReset();
