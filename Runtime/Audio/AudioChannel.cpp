/*
 * Plays a clip either on a pooled OpenAL source or, for a clip that is Apple native, through the
 * shared AudioQueuePlayer. Create takes the source and fixes the channel's kind, Play starts it,
 * and CheckFinished, called repeatedly, tells a sound that has ended from a stream that ran dry
 * and hands the source back through Cleanup. For decoded streams a feeder thread walks a shared
 * set of channels and refills their queued buffers. One recursive mutex guards that set, the
 * decoders and the stream buffers, so code that touches them takes StreamLock first.
 */
#include "Runtime/Audio/AudioChannel.h"

#include <AL/al.h>

#include <atomic>
#include <set>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioQueuePlayer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Thread.h"

namespace
{
// Three such blocks hold about 279 ms of 16-bit stereo at 44100 Hz, while the feeder sleeps about
// 93 ms, so it normally returns before the queue is empty.
const int kStreamBlockSize = 0x4000;
// One 16384-byte block of 16-bit stereo at 44100 Hz.
const double kFeederSleepSeconds = 4096.0 / 44100.0;

struct StreamingState
{
    // Recursive because Create calls Cleanup while it already holds the lock, and Cleanup locks
    // again; a plain mutex would deadlock there.
    StreamingState() { MutexInitRecursive(mutex); }
    PlatformMutex mutex;
    std::set<AudioChannel*> channels;
    Thread feeder;
    // Set by the first decoded stream. Until then SetStreamingPaused only records the flag and
    // starts no thread.
    bool used = false;
    // Read by the feeder without the lock.
    std::atomic<bool> paused{true};
};

StreamingState& GetStreaming()
{
    // Never deleted, so the mutex and the set stay valid for the feeder and for channels destroyed
    // during static destruction.
    static StreamingState* state = new StreamingState();
    return *state;
}

// Every live channel, so that a clip going away can take its buffer back from them.
std::set<AudioChannel*>& GetAllChannels()
{
    static std::set<AudioChannel*> channels;
    return channels;
}

// Must not be held while waiting for the feeder to exit: the feeder takes this lock on each pass
// and would never reach its exit test.
class StreamLock
{
public:
    StreamLock() { MutexLock(GetStreaming().mutex); }
    ~StreamLock() { MutexUnlock(GetStreaming().mutex); }
    StreamLock(const StreamLock&) = delete;
    StreamLock& operator=(const StreamLock&) = delete;
};
} // namespace

// The false result sends Create down its failure path, so a decoded stream gives its source back
// at once and leaves the feeder's set.
bool VorbisDecoderOpen(VorbisDecoderState&, const UInt8*, int, int&, int&)
{
    return false;
}

// FillBuffer takes 0 as the end of the data and a negative result as a decoding error.
int VorbisDecoderRead(VorbisDecoderState&, UInt8*, int, int&)
{
    return 0;
}

void VorbisDecoderRewind(VorbisDecoderState&) {}

double VorbisDecoderTell(VorbisDecoderState&)
{
    return 0.0;
}

void VorbisDecoderSeek(VorbisDecoderState&, double) {}

void VorbisDecoderClear(VorbisDecoderState&) {}

bool VorbisDecodeAll(const UInt8*, int, std::vector<UInt8>&, int&, int&)
{
    return false;
}

AudioChannel::AudioChannel()
    : m_Source(0), m_StreamBuffers{0, 0, 0}, m_StreamFormat(0), m_StreamRate(0), m_Kind(kChannelBuffered),
      m_Loop(false), m_Finished(false), m_Started(false), m_Volume(1.0f)
{
    GetAllChannels().insert(this);
}

AudioChannel::~AudioChannel()
{
    GetAllChannels().erase(this);
    {
        // A channel dropped while still streaming must not stay where the feeder finds it.
        StreamLock lock;
        GetStreaming().channels.erase(this);
    }
    VorbisDecoderClear(m_Decoder);
}

AudioClip* AudioChannel::ResolveClip() const
{
    return m_Clip.GetInstanceID() != 0 ? m_Clip.Get() : nullptr;
}

bool AudioChannel::IsMusicPlayersClip(AudioClip* clip) const
{
    // There is one music player for all channels. Testing its current clip keeps this channel from
    // pausing, stopping or seeking music that another clip started.
    return clip != nullptr && clip->IsAppleNative() && AudioQueuePlayer::CurrentClip() == clip;
}

bool AudioChannel::Create(AudioClip* clip, bool loop)
{
    m_Loop = loop;
    if (clip == nullptr)
        return false;
    m_Clip = clip;
    m_Started = false;
    m_Source = TakePooledSource();
    // A native clip succeeds even when the pool gave no source, since the music player makes the
    // sound.
    if (clip->IsAppleNative())
        return true;
    if (m_Source == 0)
        return false;
    m_Kind = clip->GetChannelKind();
    if (m_Kind == kChannelBuffered)
    {
        // The whole sound sits in one buffer, so a stopped source means the end. Streams start
        // with false here, because their source also stops when the feeder falls behind.
        m_Finished = true;
        const unsigned buffer = clip->CreateBuffer();
        if (buffer != 0)
        {
            alSourcei(m_Source, AL_BUFFER, static_cast<ALint>(buffer));
            return true;
        }
        Cleanup();
        return false;
    }
    if (m_Kind == kChannelDecodedStream)
    {
        StreamingState& streaming = GetStreaming();
        if (!streaming.used)
        {
            streaming.used = true;
            // Hands the current flag back now that used is set, which starts the feeder unless
            // streaming is paused. This comes before the lock is taken, since the call may wait
            // for the thread.
            SetStreamingPaused(streaming.paused.load());
        }
        StreamLock lock;
        // The lock is held until Create returns, so the feeder cannot meet this channel with its
        // decoder or queue half set up.
        streaming.channels.insert(this);
        m_Finished = false;
        const std::vector<UInt8>& data = clip->GetAudioData();
        if (!VorbisDecoderOpen(m_Decoder, data.data(), static_cast<int>(data.size()), m_StreamFormat,
                               m_StreamRate))
        {
            Cleanup();
            return false;
        }
        alGenBuffers(3, m_StreamBuffers);
        std::vector<ALuint> filled;
        int i = 0;
        for (; i < 3 && FillBuffer(m_StreamBuffers[i]); ++i)
            filled.push_back(m_StreamBuffers[i]);
        // Buffers that got no data are deleted and zeroed so that Cleanup skips them. A sound that
        // fills one block leaves i at 1, and buffers 1 and 2 go.
        for (; i < 3; ++i)
        {
            alDeleteBuffers(1, &m_StreamBuffers[i]);
            m_StreamBuffers[i] = 0;
        }
        if (!filled.empty())
            alSourceQueueBuffers(m_Source, static_cast<ALsizei>(filled.size()), filled.data());
        return true;
    }
    m_Finished = false;
    return true;
}

void AudioChannel::Play()
{
    AudioClip* clip = ResolveClip();
    if (clip != nullptr && clip->IsAppleNative())
    {
        // A new clip's buffers are read as it is set: a short looping clip must loop by then.
        AudioQueuePlayer::SetStopAtEnd(m_Loop);
        if (AudioQueuePlayer::CurrentClip() != clip)
            AudioQueuePlayer::SetClip(clip);
        AudioQueuePlayer::Start();
        // SetVolume reaches the player only while it holds this clip, so a volume set before
        // SetClip was merely stored and has to be applied now.
        SetVolume(m_Volume);
        return;
    }
    if (m_Source != 0)
    {
        // CheckFinished ignores the channel until this is set; otherwise a source still waiting to
        // be played could be judged.
        m_Started = true;
        alSourcePlay(m_Source);
    }
}

void AudioChannel::Pause()
{
    if (IsMusicPlayersClip(ResolveClip()))
        AudioQueuePlayer::Pause();
    if (m_Source != 0)
        alSourcePause(m_Source);
}

void AudioChannel::Stop()
{
    if (IsMusicPlayersClip(ResolveClip()))
        AudioQueuePlayer::Stop();
    // The source is gone afterwards, so a later Play of an OpenAL clip does nothing until Create
    // runs again. Pause keeps it.
    if (m_Source != 0)
        Cleanup();
}

bool AudioChannel::IsPlaying()
{
    AudioClip* clip = ResolveClip();
    // Music plays in the music player alone: the channel's own source never holds it, though setting the
    // time plays that empty source, which OpenAL then counts as stopped without having finished.
    if (clip != nullptr && clip->IsAppleNative())
        return AudioQueuePlayer::IsPlaying() && AudioQueuePlayer::CurrentClip() == clip;
    if (m_Source == 0)
        return false;
    ALint state = AL_INITIAL;
    alGetSourcei(m_Source, AL_SOURCE_STATE, &state);
    // A stopped source with m_Finished still false is a stream that starved, which counts as
    // playing because CheckFinished will relaunch it.
    return state == AL_PLAYING || (state == AL_STOPPED && !m_Finished);
}

void AudioChannel::SetVolume(float volume)
{
    m_Volume = volume;
    if (IsMusicPlayersClip(ResolveClip()))
        AudioQueuePlayer::SetVolume(volume);
}

void AudioChannel::SetLoop(bool loop)
{
    AudioClip* clip = ResolveClip();
    if (clip != nullptr && AudioQueuePlayer::CurrentClip() == clip)
        AudioQueuePlayer::SetStopAtEnd(loop);
    m_Loop = loop;
    // A decoded stream loops by rewinding its decoder instead.
    if (m_Source != 0 && m_Kind == kChannelBuffered)
        alSourcei(m_Source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void AudioChannel::SetTime(float seconds)
{
    if (IsMusicPlayersClip(ResolveClip()))
        AudioQueuePlayer::Seek(seconds);
}

float AudioChannel::GetMusicTime()
{
    return IsMusicPlayersClip(ResolveClip()) ? AudioQueuePlayer::GetTime() : 0.0f;
}

bool AudioChannel::IsStreamed() const
{
    return m_Kind != kChannelBuffered;
}

void AudioChannel::SeekStream(float seconds)
{
    // The feeder reads from the same decoder. Blocks already queued are not dropped, so they are
    // heard before the new position.
    StreamLock lock;
    VorbisDecoderSeek(m_Decoder, seconds);
}

float AudioChannel::GetStreamTime()
{
    StreamLock lock;
    // This is the decoder's position, which runs ahead of what is heard by the blocks still
    // queued.
    return static_cast<float>(VorbisDecoderTell(m_Decoder));
}

bool AudioChannel::CheckFinished()
{
    if (!m_Started || m_Source == 0)
        return false;
    ALint state = AL_INITIAL;
    alGetSourcei(m_Source, AL_SOURCE_STATE, &state);
    if (state == AL_INITIAL)
    {
        AudioClip* clip = ResolveClip();
        // The clip's kind can change after Create, for instance once the driver's Vorbis format is
        // known. A source still in its initial state is then treated as stopped.
        if (clip != nullptr && clip->GetChannelKind() != m_Kind)
            state = AL_STOPPED;
    }
    if (state != AL_STOPPED)
        return false;
    if (m_Finished)
    {
        Cleanup();
        return true;
    }
    // The queue ran empty before the decoder did. Playing again resumes with whatever the feeder
    // has queued since.
    if (m_Kind == kChannelDecodedStream)
    {
        ConsolePrintf("Relaunching Vorbis sound\n");
        alSourcePlay(m_Source);
    }
    return false;
}

void AudioChannel::Cleanup()
{
    // Taken before m_Source is read, because the feeder tests m_Source under the same lock and
    // then uses the source. A second call finds 0 and returns.
    StreamLock lock;
    if (m_Source == 0)
        return;
    // OpenAL refuses to change the buffer of a playing or paused source, so the stop comes first.
    // Detaching in turn precedes the deletes below, as a buffer still queued cannot be deleted.
    alSourceStop(m_Source);
    alSourceRewind(m_Source);
    // A pooled source must not keep a clip's buffer: the clip could not delete it.
    alSourcei(m_Source, AL_BUFFER, 0);
    ReleasePooledSource(m_Source);
    m_Source = 0;
    if (m_Kind == kChannelDecodedStream)
    {
        GetStreaming().channels.erase(this);
        VorbisDecoderClear(m_Decoder);
        for (unsigned& buffer : m_StreamBuffers)
        {
            if (buffer != 0)
                alDeleteBuffers(1, &buffer);
            buffer = 0;
        }
    }
}

// Fills one block from as many decoder reads as it takes. A stream of 20000 bytes without looping
// gives 16384, then 3616, and the third call returns false and sets m_Finished. Blocks queued
// earlier still play out, since CheckFinished waits for the source to stop.
bool AudioChannel::FillBuffer(unsigned buffer)
{
    UInt8 block[kStreamBlockSize];
    int filled = 0;
    int rewinds = 0;
    while (filled < kStreamBlockSize)
    {
        int section = 0;
        const int read = VorbisDecoderRead(m_Decoder, block + filled, kStreamBlockSize - filled, section);
        if (read > 0)
        {
            filled += read;
            continue;
        }
        if (read < 0)
        {
            m_Finished = true;
            return false;
        }
        if (m_Loop)
        {
            // One rewind per block keeps an empty stream from looping forever. A 10000-byte loop
            // fills 10000, rewinds and adds 6384; a 5000-byte loop reaches its second end at 10000
            // and uploads that short block.
            if (rewinds > 0)
                break;
            VorbisDecoderRewind(m_Decoder);
            rewinds = 1;
            continue;
        }
        if (filled == 0)
        {
            m_Finished = true;
            return false;
        }
        break;
    }
    alBufferData(buffer, m_StreamFormat, block, filled, m_StreamRate);
    return true;
}

void AudioChannel::RefillProcessed()
{
    ALint processed = 0;
    alGetSourcei(m_Source, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(m_Source, 1, &buffer);
        if (buffer == 0)
            break;
        // At the end of the data the buffer is not queued again, so the queue drains and the
        // source stops. Its name stays in m_StreamBuffers for Cleanup to delete.
        if (FillBuffer(buffer))
            alSourceQueueBuffers(m_Source, 1, &buffer);
    }
}

void AudioChannel::FeederThread(void*)
{
    StreamingState& streaming = GetStreaming();
    while (!streaming.paused.load())
    {
        {
            StreamLock lock;
            for (AudioChannel* channel : streaming.channels)
            {
                if (channel->m_Source != 0)
                    channel->RefillProcessed();
            }
        }
        // Sleeps outside the lock's scope so that the main thread can get in. A pause is noticed
        // only after this sleep.
        Thread::Sleep(kFeederSleepSeconds);
    }
}

void AudioChannel::SetStreamingPaused(bool paused)
{
    StreamingState& streaming = GetStreaming();
    // Stored before the wait below, as the feeder leaves its loop only on seeing this flag.
    streaming.paused.store(paused);
    if (!streaming.used)
        return;
    if (paused && streaming.feeder.IsRunning())
        streaming.feeder.WaitForExit();
    else if (!paused && !streaming.feeder.IsRunning())
        streaming.feeder.Run(&AudioChannel::FeederThread, nullptr);
}

bool AudioChannel::IsStreamingPaused()
{
    return GetStreaming().paused.load();
}

bool AudioChannel::IsFeederRunning()
{
    return GetStreaming().feeder.IsRunning();
}

void AudioChannel::StopChannelsOfClip(int clipInstanceID, unsigned buffer)
{
    // Cleanup erases from the streaming set, not from this one, so the iteration stays valid.
    // Matching by instance ID avoids resolving a clip whose destructor is making this call.
    for (AudioChannel* channel : GetAllChannels())
    {
        if (channel->m_Source != 0 && channel->m_Clip.GetInstanceID() == clipInstanceID)
            channel->Cleanup();
    }
    DetachBufferFromPooledSources(buffer);
}
