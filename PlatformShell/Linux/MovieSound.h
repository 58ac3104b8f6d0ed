#pragma once
// The movie player's sound: a context of its own on the game's OpenAL device (the game's context is given
// up with the audio session while a movie plays), one streaming source fed with the movie's decoded sound,
// and the output held heard for the movie's length. Main thread only.
#include <AL/alc.h>

#include <cstdint>
#include <vector>

class MovieSound
{
public:
    MovieSound() = default;
    ~MovieSound() { End(); }
    MovieSound(const MovieSound&) = delete;
    MovieSound& operator=(const MovieSound&) = delete;

    /// Opens the source on the game's device; false (and a silent movie) without a device or a context.
    bool Begin();
    bool IsOpen() const { return m_Context != nullptr; }
    /// Appends interleaved stereo 16-bit samples at the decoder's rate after those queued.
    void Queue(const std::vector<std::int16_t>& samples);
    /// Releases the buffers played; starts the sound, and starts it again when it ran dry before more came.
    void Update();
    /// Stops the sound and closes the source and its context; the output goes back to the session.
    void End();
    /// Sample frames queued so far.
    std::int64_t GetQueuedFrames() const { return m_QueuedFrames; }

private:
    ALCcontext* m_Context = nullptr;
    unsigned m_Source = 0;
    std::vector<unsigned> m_Buffers;
    std::int64_t m_QueuedFrames = 0;
};
