/*
 * Plays one compressed clip at a time through an Audio Queue and ties that playback to the audio
 * session. A clip's packets are read into a small set of buffers, and the queue hands each buffer
 * back to OutputCallback, which refills it and advances the read position. The static entry points
 * forward to the single player, which exists only while the session is active; between a
 * deactivation and the next activation they edit a saved state instead. Activation creates the
 * player and then replays that state, while deactivation records it and destroys the player.
 * Stopping discards the prepared queue contents, so each later start builds a new queue from the
 * current packet.
 */
#include "Runtime/Audio/AudioQueuePlayer.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Playing time one buffer should hold when packets have a fixed frame count. The size limits below
// can make a buffer hold more or less than this.
const double kBufferSeconds = 0.5;
const UInt32 kMaxBufferSize = 0x10000;
const UInt32 kMinBufferSize = 0x4000;
const int kMaxPrimeAttempts = 1024;

// What playback needs to go on after the session returns. It outlives the player, which is deleted
// at each deactivation.
struct SavedMusicState
{
    PPtr<AudioClip> clip;
    float time = 0.0f;
    bool playing = false;
    bool loop = false;
};

AudioQueuePlayer* gPlayer = nullptr;
SavedMusicState gSavedState;
// Set when activation leaves the sound to another application. The player still exists then, but
// its operations return 0 without touching a queue.
bool gMusicDisabled = false;
bool gSessionInitialized = false;
OSStatus gLastStatus = 0;
// Kept outside the player so that the gain survives the player's deletion and reaches the queues
// of the next one.
float gMasterVolumeGain = 1.0f;

// Passes the status through unchanged, so a call can be wrapped in place and its result still
// tested. Success is recorded too and replaces an earlier error in gLastStatus.
OSStatus Report(OSStatus status, const char* text)
{
    gLastStatus = status;
    if (status != 0)
        ConsolePrintf("%s: %d\n", text, static_cast<int>(status));
    return status;
}

const std::string& GetSystemVersion()
{
    // Asked of the system once, on first use. If uname fails the string stays empty, and an empty
    // string matches none of the version prefixes tested at activation.
    static const std::string version = []
    {
        utsname name;
        return uname(&name) == 0 ? std::string(name.release) : std::string();
    }();
    return version;
}

// A packet index with the time at which that packet begins. The two travel together so that the
// clock restarts exactly where reading does.
struct PacketAtTime
{
    SInt64 packet;
    double time;
};

// Rounds a time down to the packet containing it. A time past the end, or a clip without a sample
// rate, gives the beginning. With 1024 frames per packet at 44100 Hz, 1.0 s is packet 43.07, so
// the result is packet 43 at 43 * 1024 / 44100 = 0.998 s.
PacketAtTime PacketForTime(AudioClip& clip, float seconds)
{
    const AudioStreamBasicDescription& description = clip.GetStreamDescription();
    const std::vector<AudioClipPacketDescription>& packets = clip.GetPacketDescriptions();
    const double rate = description.mSampleRate;
    // Negative times become 0, and so does NaN, because std::max keeps its first argument when the
    // comparison fails.
    const double t = std::max(0.0, static_cast<double>(seconds));
    if (!(rate > 0.0))
        return {0, 0.0};
    const UInt32 frames = description.mFramesPerPacket;
    if (frames != 0)
    {
        const double exact = t * (rate / frames);
        // Converting a double too large for the integer type is undefined, so such a value becomes
        // -1 and falls through to the beginning.
        const SInt64 packet = exact < 9.0e18 ? static_cast<SInt64>(exact) : -1;
        if (packet >= 0 && packet < static_cast<SInt64>(packets.size()))
            return {packet, static_cast<double>(packet) * frames / rate};
        return {0, 0.0};
    }
    // With varying packet lengths the table has to be walked. For packets of 100, 200 and 300
    // frames and a target of frame 150, the first ends at 100 and the second at 300, so the answer
    // is packet 1, starting at frame 100.
    const double target = std::floor(t * rate);
    double sum = 0.0;
    for (size_t i = 0; i < packets.size(); ++i)
    {
        const double end = sum + packets[i].mVariableFramesInPacket;
        if (end > target)
            return {static_cast<SInt64>(i), sum / rate};
        sum = end;
    }
    return {0, 0.0};
}

// The length of the clip's packets in seconds; 0 when they have none.
double TrackSeconds(AudioClip& clip)
{
    const AudioStreamBasicDescription& description = clip.GetStreamDescription();
    const std::vector<AudioClipPacketDescription>& packets = clip.GetPacketDescriptions();
    if (!(description.mSampleRate > 0.0))
        return 0.0;
    // Fixed-length packets need only their number; otherwise the frame counts are summed below.
    if (description.mFramesPerPacket != 0)
        return static_cast<double>(packets.size()) * description.mFramesPerPacket / description.mSampleRate;
    double frames = 0.0;
    for (const AudioClipPacketDescription& packet : packets)
        frames += packet.mVariableFramesInPacket;
    return frames / description.mSampleRate;
}
} // namespace

// Copies consecutive packets into the destination as one block. On entry packetCount is the most
// packets wanted; on return it is the number delivered, with byteCount their extent. A start
// outside the table gives zero packets and status 0, which is how the caller sees the end of the
// clip. Descriptions may be null when the format doesn't need them.
OSStatus AudioClipReadPackets(AudioClip* clip, UInt32* byteCount, AudioStreamPacketDescription* descriptions,
                              SInt64 startPacket, UInt32* packetCount, void* destination, UInt32 capacity)
{
    if (clip == nullptr)
    {
        *packetCount = 0;
        *byteCount = 0;
        return 1;
    }
    const std::vector<AudioClipPacketDescription>& table = clip->GetPacketDescriptions();
    const std::vector<UInt8>& data = clip->GetCompressedData();
    const SInt64 count = static_cast<SInt64>(table.size());
    const SInt64 dataSize = static_cast<SInt64>(data.size());
    UInt32 read = 0;
    UInt32 bytes = 0;
    SInt64 base = 0;
    bool damaged = false;
    if (startPacket >= 0 && startPacket < count)
    {
        // Everything delivered is measured from the first packet's offset. The value is still
        // unchecked here; the loop tests it before using it.
        base = table[startPacket].mStartOffset;
        const SInt64 wanted = std::min<SInt64>(*packetCount, count - startPacket);
        // Packets come from a file: each must lie in the data, behind the first, and fit the destination.
        // Offsets are compared before anything is added to them, since a damaged table may hold any value.
        for (; read < wanted; ++read)
        {
            const AudioStreamPacketDescription& packet = table[startPacket + read];
            const SInt64 size = static_cast<SInt64>(packet.mDataByteSize);
            if (base < 0 || base > dataSize || packet.mStartOffset < base || size > dataSize ||
                packet.mStartOffset > dataSize - size)
            {
                damaged = true;
                break;
            }
            // Where the packet ends within the destination. With base 1000, a packet at offset
            // 1300 of 200 bytes ends at 500; a capacity of 400 stops the read before it, and it is
            // left for the next call.
            const SInt64 end = packet.mStartOffset - base + size;
            if (end > static_cast<SInt64>(capacity))
                break;
            if (descriptions != nullptr)
            {
                descriptions[read] = packet;
                // The queue expects offsets relative to its own buffer, not to the clip's data.
                descriptions[read].mStartOffset -= base;
            }
            // The maximum, not the last end, because a packet may lie inside the range an earlier
            // one already covers.
            bytes = std::max(bytes, static_cast<UInt32>(end));
        }
    }
    // Damage after some good packets is no error yet: the good ones are delivered. The next read
    // begins at the packet that stopped this one and measures it from its own offset.
    if (damaged && read == 0)
    {
        ErrorString(Format("Packet %lld of the audio clip '%s' lies outside its data",
                           static_cast<long long>(startPacket), clip->GetName().c_str()));
        *packetCount = 0;
        *byteCount = 0;
        return kAudioClipPacketOutsideData;
    }
    *packetCount = read;
    *byteCount = bytes;
    // A single copy from the first packet on, including gaps between packets, keeps the rebased
    // offsets valid.
    if (bytes > 0)
        std::memcpy(destination, data.data() + base, bytes);
    return 0;
}

// Chooses a buffer's byte size and how many packets of the largest size fit in it. At 44100 Hz
// with 1024 frames per packet, 0.5 s and 800-byte packets, 21.53 packets give 17226 bytes, which
// lies within the limits and holds 21 packets. Without a fixed frame count, duration says nothing
// about size, so 65536 bytes are used and hold 81 such packets.
AudioQueuePlayer::BufferSize
AudioQueuePlayer::DeriveBufferSize(const AudioStreamBasicDescription& description, UInt32 maxPacketSize,
                                   double seconds)
{
    double size = 0.0;
    if (description.mFramesPerPacket != 0)
        size = std::trunc(description.mSampleRate / description.mFramesPerPacket * seconds * maxPacketSize);
    else
        size = std::max<double>(maxPacketSize, kMaxBufferSize);
    // Written as a negated comparison so that NaN is caught as well; the result is then raised to
    // the minimum size.
    if (!(size >= 0.0))
        size = 0.0;
    // Clamped before the cast, since converting an out-of-range double is undefined.
    UInt32 bytes = size > 4294967295.0 ? 0xFFFFFFFFu : static_cast<UInt32>(size);
    if (bytes > kMaxBufferSize && bytes > maxPacketSize)
        bytes = kMaxBufferSize;
    else if (bytes < kMinBufferSize)
        bytes = kMinBufferSize;
    return {bytes, maxPacketSize != 0 ? bytes / maxPacketSize : 0};
}

// The queue holds a pointer to this player and its callback reads the tracks, so the queue is
// disposed of before the tracks are freed.
AudioQueuePlayer::~AudioQueuePlayer()
{
    DoStop();
    if (mQueue != nullptr)
        Report(AudioQueueDispose(mQueue, true), "AudioQueueDispose(mQueue, true)");
    mQueue = nullptr;
    ClearTracks();
}

// The player owns its tracks. mPreparedTrack points at one of them and must be cleared too: a
// later track allocated at the same address would otherwise pass for already prepared.
void AudioQueuePlayer::ClearTracks()
{
    for (MusicTrack* track : mTracks)
        delete track;
    mTracks.clear();
    mPreparedTrack = nullptr;
    mCurrentTrackIndex = 0;
}

MusicTrack* AudioQueuePlayer::CurrentTrack() const
{
    return mCurrentTrackIndex < mTracks.size() ? mTracks[mCurrentTrackIndex] : nullptr;
}

// mCurrentPacket and mEnqueuedTime describe the next buffer to be read; mLastStartPacket and
// mCurrentTime describe the last one enqueued. All four change together, or time and data drift
// apart.
void AudioQueuePlayer::ResetPosition()
{
    mCurrentPacket = 0;
    mEnqueuedTime = 0.0;
    mLastStartPacket = 0.0;
    mCurrentTime = 0.0;
}

float AudioQueuePlayer::CurrentTime() const
{
    if (gMusicDisabled || mQueue == nullptr || mTracks.empty())
        return 0.0f;
    MusicTrack* track = CurrentTrack();
    AudioClip* clip = track != nullptr ? static_cast<AudioClip*>(track->mClip) : nullptr;
    double heard = 0.0;
    // While it plays, the position is that of the sample heard now, not the start of the buffer enqueued
    // last (half a second and more ahead of it); paused or stopped, it is where a start goes on.
    if (!mPlaying || clip == nullptr || !(track->description.mSampleRate > 0.0) ||
        AudioQueueGetCurrentTime(mQueue, &heard) != 0)
        return static_cast<float>(mCurrentTime);
    // The queue counts samples from its own start, so the position it was filled from is added. A
    // queue started at 30 s that has played 441000 samples at 44100 Hz is at 40 s; in a looping 35
    // s clip that wraps to 5 s.
    double time = mQueueStartTime + heard / track->description.mSampleRate;
    // A looping track goes on from its beginning.
    const double length = TrackSeconds(*clip);
    if (length > 0.0 && time >= length)
        time = std::fmod(time, length);
    return static_cast<float>(time);
}

// The player's volume times the master gain. Without a queue there is nothing to set, and
// SetupQueue calls this again for each queue it creates.
OSStatus AudioQueuePlayer::ApplyVolume()
{
    if (gMusicDisabled || mQueue == nullptr)
        return 0;
    return Report(AudioQueueSetParameter(mQueue, kAudioQueueParam_Volume, mVolume * gMasterVolumeGain),
                  "AudioQueueSetParameter(mQueue, kAudioQueueParam_Volume, mVolume * gMasterVolumeGain)");
}

// Creates the queue and gives it what decoding needs before any buffer is filled. If a step fails
// after creation, mQueue stays set and the next Prepare disposes of it.
OSStatus AudioQueuePlayer::SetupQueue(MusicTrack& track)
{
    AudioClip* clip = track.mClip;
    OSStatus status = Report(AudioQueueNewOutput(&track.description, &OutputCallback, this, &mQueue),
                             "Error creating queue");
    if (status != 0)
        return status;
    if (clip != nullptr && !clip->GetMagicCookie().empty())
    {
        status = Report(AudioQueueSetProperty(mQueue, kAudioQueueProperty_MagicCookie,
                                              clip->GetMagicCookie().data(),
                                              static_cast<UInt32>(clip->GetMagicCookie().size())),
                        "Error setting magic cookie");
        if (status != 0)
            return status;
    }
    if (clip != nullptr && !clip->GetChannelLayout().empty())
    {
        status = Report(AudioQueueSetProperty(mQueue, kAudioQueueProperty_ChannelLayout,
                                              clip->GetChannelLayout().data(),
                                              static_cast<UInt32>(clip->GetChannelLayout().size())),
                        "Error setting channel layout on queue");
        if (status != 0)
            return status;
    }
    status =
        Report(AudioQueueAddPropertyListener(mQueue, kAudioQueueProperty_IsRunning, &IsRunningListener, this),
               "Error adding isRunning property listener to queue");
    if (status != 0)
        return status;
    return ApplyVolume();
}

// Allocates the buffers and fills them by calling OutputCallback directly, just as the queue does
// later. The queue must already exist, and mCurrentPacket and mEnqueuedTime must hold the position
// to start from.
OSStatus AudioQueuePlayer::SetupBuffers(MusicTrack& track)
{
    AudioClip* clip = track.mClip;
    if (clip == nullptr || clip->GetMaxPacketSize() == 0)
    {
        // Without a packet size no buffer can be sized: the clip is refused rather than read endlessly.
        ErrorString("A compressed audio clip without a maximum packet size cannot play");
        return kAudioQueueErr_InvalidParameter;
    }
    // Packets that vary in bytes or frames need a description each. For other formats the array
    // stays empty, and the callback then passes null.
    const bool variable = track.description.mBytesPerPacket == 0 || track.description.mFramesPerPacket == 0;
    const BufferSize size = DeriveBufferSize(track.description, clip->GetMaxPacketSize(), kBufferSeconds);
    mBufferByteSize = size.bytes;
    mPacketsPerBuffer = size.packetsPerBuffer;
    mPacketDescs.assign(variable ? mPacketsPerBuffer : 0, AudioStreamPacketDescription());
    // Must come before the loop: each OutputCallback moves mEnqueuedTime on, while the queue's
    // clock starts at the first buffer.
    mQueueStartTime = mEnqueuedTime;
    for (AudioQueueBufferRef& buffer : mBuffers)
    {
        const OSStatus status = Report(AudioQueueAllocateBuffer(mQueue, mBufferByteSize, &buffer),
                                       "Error allocating buffer for queue");
        if (status != 0)
            return status;
        OutputCallback(this, mQueue, buffer);
    }
    return 0;
}

// Builds a new queue, filled from the current position, unless the track is already prepared.
// DoStop clears mPreparedTrack, so a start after a stop, pause or seek during playback doesn't
// reuse old buffers.
OSStatus AudioQueuePlayer::Prepare(MusicTrack* track)
{
    if (gMusicDisabled || track == nullptr || track == mPreparedTrack)
        return 0;
    if (mQueue != nullptr)
    {
        const OSStatus status = Report(AudioQueueDispose(mQueue, true), "Error disposing queue");
        mQueue = nullptr;
        // Disposing of a queue frees its buffers as well, so these references are dead.
        std::fill(std::begin(mBuffers), std::end(mBuffers), nullptr);
        if (status != 0)
        {
            mPreparedTrack = nullptr;
            return status;
        }
    }
    // Cleared before the buffers are filled, because OutputCallback returns at once while it is
    // set.
    mEnded = false;
    mPreparedTrack = nullptr;
    OSStatus status = SetupQueue(*track);
    if (status != 0)
        return Report(status, "Error setting up queue");
    status = SetupBuffers(*track);
    if (status != 0)
        return Report(status, "Error setting up queue buffers");
    // A track that ran out while its first buffers were filled (a short clip, a position near its end) lets
    // its queue stop at the end and is no longer prepared: the next start prepares it again.
    if (!mEnded)
        mPreparedTrack = track;
    return 0;
}

// Replaces whatever was loaded and prepares the new clip without starting it. A null clip changes
// nothing. If preparation fails the track is dropped, leaving the player empty.
OSStatus AudioQueuePlayer::DoSetClip(AudioClip* clip)
{
    if (gMusicDisabled || clip == nullptr)
        return 0;
    MusicTrack* track = new MusicTrack();
    track->mClip = clip;
    track->description = clip->GetStreamDescription();
    // Playback stops before the old tracks are deleted, since the callback reads them. The status
    // is ignored: having no queue yet is normal here.
    DoStop();
    ClearTracks();
    mTracks.push_back(track);
    const OSStatus status = Prepare(track);
    if (status != 0)
    {
        Report(status, "Error preparing track");
        ClearTracks();
    }
    return status;
}

// Goes on from the current packet, so it serves both a first start and a resume. It returns 0 if
// already playing and 1 if no track is loaded.
OSStatus AudioQueuePlayer::DoStart()
{
    if (gMusicDisabled)
        return 0;
    if (mPlaying)
        return 0;
    // A track whose queue a failed preparation lost is prepared again, rather than kept silent for good.
    if (mTracks.empty())
        return 1;
    OSStatus status = Prepare(mTracks[0]);
    if (status != 0)
        return Report(status, "Error preparing track");
    status = ApplyVolume();
    if (status != 0)
        Report(status, "SetVolume(mVolume)");
    // Priming decodes frames ahead of the start and may report none ready yet. It is retried up to
    // kMaxPrimeAttempts times; after that a warning is printed and the queue is started anyway.
    UInt32 prepared = 0;
    int attempts = 0;
    while (attempts < kMaxPrimeAttempts)
    {
        ++attempts;
        status = Report(AudioQueuePrime(mQueue, 1, &prepared), "Error priming queue");
        if (status != 0)
            return status;
        if (prepared != 0)
            break;
    }
    if (prepared == 0)
        ConsolePrintf(
            "Warning: AudioQueue failed to prime compressed frames ahead (retried: %d). Compressed sound "
            "may not play!\n",
            attempts);
    mPlaying = true;
    return Report(AudioQueueStart(mQueue), "Error starting queue");
}

// Stops at once and rewinds. It returns 1 when there is no queue, which several callers ignore.
OSStatus AudioQueuePlayer::DoStop()
{
    if (gMusicDisabled)
        return 0;
    if (mQueue == nullptr)
        return 1;
    if (mPlaying)
    {
        mPlaying = false;
        // An immediate stop hands the pending buffers back through OutputCallback. The flag keeps
        // it from enqueuing them again or advancing the position.
        mStopping = true;
        OSStatus status = Report(AudioQueueStop(mQueue, true), "Error stopping queue");
        if (status == 0)
            status = Report(AudioQueueFlush(mQueue), "Error flushing queue");
        mStopping = false;
        if (status != 0)
            return status;
    }
    ResetPosition();
    // The stopped queue has lost its buffers, so the next start must prepare the track again.
    mPreparedTrack = nullptr;
    return 0;
}

// A stop that remembers its place. The resume point is rounded down to a packet, so a fraction of
// one may be heard twice: a pause at 1.0 s with 1024-frame packets at 44100 Hz resumes at 0.998 s.
OSStatus AudioQueuePlayer::DoPause()
{
    if (gMusicDisabled || mQueue == nullptr)
        return 0;
    // The music stops at the packet being heard, not at the start of the buffer enqueued last (up to three
    // buffers ahead): the clock holds still, and a start goes on from there with nothing left unheard.
    MusicTrack* track = CurrentTrack();
    AudioClip* clip = track != nullptr ? static_cast<AudioClip*>(track->mClip) : nullptr;
    const PacketAtTime at = clip != nullptr
                                ? PacketForTime(*clip, CurrentTime())
                                : PacketAtTime{static_cast<SInt64>(mLastStartPacket), mCurrentTime};
    // The position is taken before this call and stored after it, because DoStop resets both the
    // clock and the packet.
    DoStop();
    mCurrentPacket = at.packet;
    mEnqueuedTime = at.time;
    mCurrentTime = at.time;
    mLastStartPacket = static_cast<double>(at.packet);
    return 0;
}

// Moves to the packet holding the given time; a time past the end goes to the beginning. While
// playing, it stops and restarts so that the new queue is filled from the new position. It returns
// 1 when there is no clip.
OSStatus AudioQueuePlayer::DoSeek(float seconds)
{
    if (gMusicDisabled)
        return 0;
    MusicTrack* track = CurrentTrack();
    AudioClip* clip = track != nullptr ? static_cast<AudioClip*>(track->mClip) : nullptr;
    if (clip == nullptr)
        return 1;
    const bool wasPlaying = mPlaying;
    if (wasPlaying)
        DoStop();
    const PacketAtTime at = PacketForTime(*clip, seconds);
    mCurrentTime = at.time;
    // The buffers enqueued from here on are timed from the new position too.
    mEnqueuedTime = at.time;
    mCurrentPacket = at.packet;
    mLastStartPacket = static_cast<double>(at.packet);
    if (wasPlaying)
        return DoStart();
    return 0;
}

// Refills one buffer and enqueues it. When no packet is left it either lets the queue run out or
// moves to the next track, wrapping to the first, and tries once more. A read error also yields no
// packets, so it is handled as the end of the track.
void AudioQueuePlayer::OutputCallback(void* userData, AudioQueueRef queue, AudioQueueBufferRef buffer)
{
    AudioQueuePlayer& player = *static_cast<AudioQueuePlayer*>(userData);
    if (player.mEnded)
        return;
    // A looping track that yields no packet even from its start has ended; it is not read again.
    for (int pass = 0; pass < 2; ++pass)
    {
        MusicTrack* track = player.CurrentTrack();
        if (track == nullptr)
            return;
        AudioClip* clip = track->mClip;
        if (clip == nullptr)
        {
            // The clip was destroyed while its track played: nothing is left to read, and the track ends.
            ConsolePrintf("The music track's clip is gone: the track ends\n");
            player.ResetPosition();
            player.mPreparedTrack = nullptr;
            player.mEnded = true;
            Report(AudioQueueStop(queue, false), "Error stopping queue");
            return;
        }
        AudioStreamPacketDescription* descriptions =
            player.mPacketDescs.empty() ? nullptr : player.mPacketDescs.data();
        UInt32 bytes = 0;
        UInt32 packets = player.mPacketsPerBuffer;
        const OSStatus status =
            AudioClipReadPackets(clip, &bytes, descriptions, player.mCurrentPacket, &packets,
                                 buffer->mAudioData, buffer->mAudioDataBytesCapacity);
        if (status != 0)
            Report(status, "AudioClipReadPackets(CurFileInfo->mClip, &numBytes, THIS->mPacketDescs, "
                           "THIS->mCurrentPacket, &nPackets, inCompleteAQBuffer->mAudioData)");
        buffer->mAudioDataByteSize = bytes;
        if (packets > 0)
        {
            if (player.mStopping)
                return;
            // A packet count of 0 with null descriptions tells the queue that the packets are of
            // constant size.
            Report(
                AudioQueueEnqueueBuffer(queue, buffer, descriptions != nullptr ? packets : 0, descriptions),
                "Error enqueuing new buffer");
            player.mLastStartPacket = static_cast<double>(player.mCurrentPacket);
            // Takes the start time of the buffer just enqueued, before mEnqueuedTime moves on to
            // its end. For 21 packets of 1024 frames at 44100 Hz the two then differ by 0.488 s.
            player.mCurrentTime = player.mEnqueuedTime;
            player.mCurrentPacket += packets;
            const double rate = track->description.mSampleRate;
            if (rate > 0.0)
            {
                if (track->description.mFramesPerPacket != 0)
                    player.mEnqueuedTime +=
                        static_cast<double>(packets) * track->description.mFramesPerPacket / rate;
                else
                {
                    // The descriptions can't be null here: a format without a fixed frame count
                    // made SetupBuffers allocate them.
                    for (UInt32 i = 0; i < packets; ++i)
                        player.mEnqueuedTime += descriptions[i].mVariableFramesInPacket / rate;
                }
            }
            return;
        }
        player.ResetPosition();
        const bool lastTrack = player.mCurrentTrackIndex + 1 >= player.mTracks.size();
        if ((lastTrack && player.mStopAtEnd) || pass == 1)
        {
            player.mPreparedTrack = nullptr;
            player.mEnded = true;
            // Passing false lets the buffers already enqueued play out. mPlaying therefore stays
            // true until IsRunningListener hears that the queue has stopped.
            Report(AudioQueueStop(queue, false), "Error stopping queue");
            return;
        }
        player.mCurrentTrackIndex = lastTrack ? 0 : player.mCurrentTrackIndex + 1;
    }
}

// Called when the queue starts as well as when it stops; only a stop changes anything. This is how
// a track that plays to its end becomes not playing.
void AudioQueuePlayer::IsRunningListener(void* userData, AudioQueueRef queue, std::uint32_t)
{
    AudioQueuePlayer& player = *static_cast<AudioQueuePlayer*>(userData);
    std::uint32_t running = 0;
    std::uint32_t size = sizeof(running);
    if (Report(AudioQueueGetProperty(queue, kAudioQueueProperty_IsRunning, &running, &size),
               "AudioQueueGetProperty(inAQ, kAudioQueueProperty_IsRunning, &isRunning, &propSize)") != 0)
        return;
    if (running == 0)
    {
        player.mPlaying = false;
        player.ResetPosition();
    }
}

namespace
{
// While the session is inactive there is no player: what the music is asked to do meanwhile goes into the
// state the next activation restores, so that a start it held back is not lost.
bool HoldsMusicBack()
{
    // Before the first activation nothing is held back: requests made then find neither a player
    // nor a saved state and are dropped.
    return gPlayer == nullptr && gSessionInitialized;
}
} // namespace

OSStatus AudioQueuePlayer::SetClip(AudioClip* clip)
{
    // A new clip starts from the beginning and waits for Start, so the old clip's time and playing
    // flag are cleared. The loop setting is kept.
    if (HoldsMusicBack() && clip != nullptr)
    {
        gSavedState.clip = clip;
        gSavedState.time = 0.0f;
        gSavedState.playing = false;
    }
    return gPlayer != nullptr ? gPlayer->DoSetClip(clip) : 0;
}

OSStatus AudioQueuePlayer::Start()
{
    // Without a saved clip there is nothing to start later, so the request is dropped.
    if (HoldsMusicBack() && gSavedState.clip.GetInstanceID() != 0)
        gSavedState.playing = true;
    return gPlayer != nullptr ? gPlayer->DoStart() : 0;
}

// The player's own pause follows the session's deactivation, whose saved state it leaves as it is.
OSStatus AudioQueuePlayer::Pause()
{
    return gPlayer != nullptr && gPlayer->mPlaying ? gPlayer->DoPause() : 0;
}

OSStatus AudioQueuePlayer::Stop()
{
    if (HoldsMusicBack())
    {
        gSavedState.playing = false;
        gSavedState.time = 0.0f;
    }
    return gPlayer != nullptr ? gPlayer->DoStop() : 0;
}

OSStatus AudioQueuePlayer::Seek(float seconds)
{
    if (HoldsMusicBack())
        gSavedState.time = seconds;
    return gPlayer != nullptr ? gPlayer->DoSeek(seconds) : 0;
}

OSStatus AudioQueuePlayer::SetVolume(float volume)
{
    gMasterVolumeGain = volume;
    return gPlayer != nullptr ? gPlayer->ApplyVolume() : 0;
}

// The argument is the loop flag, and the player stores its opposite: true makes the last track
// wrap round instead of stopping.
void AudioQueuePlayer::SetStopAtEnd(bool loop)
{
    if (HoldsMusicBack())
        gSavedState.loop = loop;
    if (gPlayer != nullptr)
        gPlayer->mStopAtEnd = !loop;
}

bool AudioQueuePlayer::IsPlaying()
{
    return gPlayer != nullptr && gPlayer->mPlaying;
}

float AudioQueuePlayer::GetTime()
{
    return gPlayer != nullptr ? gPlayer->CurrentTime() : 0.0f;
}

AudioClip* AudioQueuePlayer::CurrentClip()
{
    // While music is held back, the answer is the clip that the next activation would restore.
    if (HoldsMusicBack())
        return gSavedState.clip.GetInstanceID() != 0 ? static_cast<AudioClip*>(gSavedState.clip) : nullptr;
    if (gPlayer == nullptr)
        return nullptr;
    MusicTrack* track = gPlayer->CurrentTrack();
    return track != nullptr && track->mClip.GetInstanceID() != 0 ? static_cast<AudioClip*>(track->mClip)
                                                                 : nullptr;
}

AudioQueuePlayer* AudioQueuePlayer::Get()
{
    return gPlayer;
}

namespace
{
void SetCategory(std::uint32_t category)
{
    Report(AudioSessionSetProperty(kAudioSessionProperty_AudioCategory, sizeof(category), &category),
           "AudioSessionSetProperty(kAudioSessionProperty_AudioCategory, sizeof(sessionCategory), "
           "&sessionCategory)");
}

// Resumes music that was playing or was asked to start meanwhile; otherwise the saved clip is
// discarded. The player must already exist, or the calls below would write to the saved state
// again. Seeking comes last because a seek during playback rebuilds the queue at the saved time.
void RestoreState()
{
    SavedMusicState saved = gSavedState;
    gSavedState = SavedMusicState();
    AudioClip* clip = saved.clip.GetInstanceID() != 0 ? static_cast<AudioClip*>(saved.clip) : nullptr;
    if (clip == nullptr || !saved.playing)
        return;
    AudioQueuePlayer::SetClip(clip);
    AudioQueuePlayer::SetStopAtEnd(saved.loop);
    if (!AudioQueuePlayer::IsPlaying())
        AudioQueuePlayer::Start();
    AudioQueuePlayer::Seek(saved.time);
}
} // namespace

// Does nothing while a player exists. If another application is playing, music is allowed only
// with force or the player setting that overrides it; otherwise a player is created with its music
// disabled. A failed query counts as no other audio.
void ActivateAudioSession(bool force)
{
    if (gPlayer != nullptr)
        return;
    if (!gSessionInitialized)
    {
        AudioSessionInitialize(&AudioSessionInterruptionListenerCallback, nullptr);
        gSessionInitialized = true;
        gMusicDisabled = false;
    }
    const std::string& version = GetSystemVersion();
    bool allow = true;
    if (version.rfind("2.0", 0) != 0)
    {
        std::uint32_t playing = 0;
        std::uint32_t size = sizeof(playing);
        if (Report(AudioSessionGetProperty(kAudioSessionProperty_OtherAudioIsPlaying, &size, &playing),
                   "AudioSessionGetProperty( 'othr', &audioPlayingSize, &audioPlaying)") != 0)
            playing = 0;
        allow = playing != 0 ? force : true;
    }
    if (PlayerSettings* settings = GetPlayerSettings())
    {
        if (settings->GetOverrideIPodMusic())
            allow = true;
    }
    gMusicDisabled = !allow;
    if (allow)
    {
        // Activating under the playback category, which doesn't mix by default, silences other
        // applications' audio. The category the session keeps is set afterwards.
        SetCategory(kAudioSessionCategory_MediaPlayback);
        Report(AudioSessionSetActive(true), "AudioSessionSetActive(true)");
    }
    if (version.rfind("2.", 0) == 0)
        SetCategory(kAudioSessionCategory_AmbientSound);
    else
        SetCategory(gMusicDisabled ? kAudioSessionCategory_AmbientSound
                                   : kAudioSessionCategory_SoloAmbientSound);
    // When music isn't allowed, activation waits until the ambient category is in place, so that
    // the other application's sound goes on.
    if (!allow)
        Report(AudioSessionSetActive(true), "AudioSessionSetActive(true)");
    if (gPlayer == nullptr)
        gPlayer = new AudioQueuePlayer();
    ResumeOpenALContext();
    // Comes last, since it needs both the player and the final value of gMusicDisabled.
    RestoreState();
}

// Records the playback state before stopping, because DoStop rewinds the clock and clears
// mPlaying. Once gPlayer is null, later requests go to the saved state. A second call returns
// early and leaves that state intact.
void DeactivateAudioSession()
{
    if (gPlayer == nullptr)
        return;
    MusicTrack* track = gPlayer->CurrentTrack();
    gSavedState.playing = gPlayer->mPlaying;
    gSavedState.clip = track != nullptr ? track->mClip : PPtr<AudioClip>();
    gSavedState.time = gPlayer->CurrentTime();
    gSavedState.loop = !gPlayer->mStopAtEnd;
    gPlayer->DoStop();
    delete gPlayer;
    gPlayer = nullptr;
    SuspendOpenALContext();
    Report(AudioSessionSetActive(false), "AudioSessionSetActive(false)");
}

void AudioSessionInterruptionListenerCallback(void*, std::uint32_t state)
{
    if (state == kAudioSessionBeginInterruption)
        DeactivateAudioSession();
    else if (state == kAudioSessionEndInterruption)
        ActivateAudioSession(false);
}

bool IsMusicDisabled()
{
    return gMusicDisabled;
}

// Returns the globals to their starting values without saving the playback state. With
// gSessionInitialized cleared, the next activation initializes the session again.
void ResetAudioSessionState()
{
    delete gPlayer;
    gPlayer = nullptr;
    gSavedState = SavedMusicState();
    gMusicDisabled = false;
    gSessionInitialized = false;
    gMasterVolumeGain = 1.0f;
    AudioSessionReset();
}
