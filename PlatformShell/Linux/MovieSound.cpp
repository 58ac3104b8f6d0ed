/*
 * Plays a movie's decoded sound through one OpenAL source in a context separate from the game's.
 * Begin opens both, Queue cuts samples into buffers and hangs them on the source, Update frees the
 * played ones and keeps the source running, and End takes everything down. Outside Begin, a
 * non-null m_Context means that the source exists too, so the other methods test only that and do
 * nothing without it.
 */
#include "PlatformShell/Linux/MovieSound.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>

#include "External/AudioQueue/AudioQueue.h"
#include "External/MovieDecoder/MovieDecoder.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Sound is handed to OpenAL in buffers of at most this many sample frames (a quarter of a second).
const size_t kBufferFrames = kMovieSoundRate / 4;
} // namespace

bool MovieSound::Begin()
{
    // A repeated Begin starts over, so the earlier context and source do not leak.
    End();
    ALCdevice* device = GetOpenALDevice();
    if (device == nullptr)
        return false;
    m_Context = alcCreateContext(device, GetOpenALContextAttributes());
    if (m_Context == nullptr)
    {
        ErrorString("The movie's sound could not be given a context of its own; the movie plays silent.");
        return false;
    }
    {
        OpenALThreadContext current(m_Context);
        if (current.IsActive())
        {
            // Clears any older error, so that the check below tells only of alGenSources.
            alGetError();
            ALuint source = 0;
            alGenSources(1, &source);
            if (alGetError() == AL_NO_ERROR)
            {
                m_Source = source;
                // Heard as it was mixed, from nowhere in the game's world.
                alSourcei(m_Source, AL_SOURCE_RELATIVE, AL_TRUE);
                alSource3f(m_Source, AL_POSITION, 0.0f, 0.0f, 0.0f);
                alSourcef(m_Source, AL_ROLLOFF_FACTOR, 0.0f);
                alSourcef(m_Source, AL_GAIN, 1.0f);
            }
        }
        else
            ErrorString("OpenAL has no thread-local contexts; the movie plays silent.");
    }
    // Still 0 when the context did not become current or gave no source. The scope above has
    // ended, so the context is no longer in use here when it is destroyed.
    if (m_Source == 0)
    {
        alcDestroyContext(m_Context);
        m_Context = nullptr;
        return false;
    }
    AudioSessionSetSystemPlayback(true);
    return true;
}

void MovieSound::Queue(const std::vector<std::int16_t>& samples)
{
    if (m_Context == nullptr || samples.empty())
        return;
    OpenALThreadContext current(m_Context);
    const size_t frames = samples.size() / kMovieSoundChannels;
    // Two and a half times kBufferFrames makes three buffers, the last one half full.
    for (size_t at = 0; at < frames; at += kBufferFrames)
    {
        const size_t count = std::min(kBufferFrames, frames - at);
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR)
            return;
        alBufferData(buffer, AL_FORMAT_STEREO16, samples.data() + at * kMovieSoundChannels,
                     static_cast<ALsizei>(count * kMovieSoundChannels * sizeof(std::int16_t)),
                     kMovieSoundRate);
        alSourceQueueBuffers(m_Source, 1, &buffer);
        if (alGetError() != AL_NO_ERROR)
        {
            alDeleteBuffers(1, &buffer);
            return;
        }
        // Recorded only once the source has taken it: after a failure the rest of the samples is
        // dropped and not counted.
        m_Buffers.push_back(buffer);
        m_QueuedFrames += static_cast<std::int64_t>(count);
    }
}

void MovieSound::Update()
{
    if (m_Context == nullptr)
        return;
    OpenALThreadContext current(m_Context);
    ALint processed = 0;
    alGetSourcei(m_Source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0 && !m_Buffers.empty())
    {
        // A buffer must leave the source's queue before OpenAL lets it be deleted.
        ALuint buffer = 0;
        alSourceUnqueueBuffers(m_Source, 1, &buffer);
        alDeleteBuffers(1, &buffer);
        m_Buffers.erase(std::remove(m_Buffers.begin(), m_Buffers.end(), buffer), m_Buffers.end());
    }
    if (m_Buffers.empty())
        return;
    // A source that ran dry stops; it plays on from the sound that came since.
    ALint state = AL_INITIAL;
    alGetSourcei(m_Source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING)
        alSourcePlay(m_Source);
}

void MovieSound::End()
{
    if (m_Context == nullptr)
        return;
    {
        OpenALThreadContext current(m_Context);
        alSourceStop(m_Source);
        // Detaches what is still queued, which works only on a stopped source; attached buffers
        // could not be deleted below.
        alSourcei(m_Source, AL_BUFFER, 0);
        alDeleteSources(1, &m_Source);
        if (!m_Buffers.empty())
            alDeleteBuffers(static_cast<ALsizei>(m_Buffers.size()), m_Buffers.data());
    }
    m_Buffers.clear();
    m_Source = 0;
    m_QueuedFrames = 0;
    alcDestroyContext(m_Context);
    m_Context = nullptr;
    // Reached only after a Begin that succeeded, so it pairs with the true set there.
    AudioSessionSetSystemPlayback(false);
}
