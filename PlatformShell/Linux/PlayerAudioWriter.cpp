/*
 * Gathers the audio of a fixed-rate run in memory and writes it out as one file. Begin installs
 * the loopback device and resets the counts, OnFrameDone then appends one frame's samples per
 * call, and End returns to the default device before it writes.
 */
#include "PlatformShell/Linux/PlayerAudioWriter.h"

#include <cstdio>

#include "Runtime/Audio/AudioLoopback.h"
#include "Runtime/Audio/WavFile.h"

bool PlayerAudioWriter::Begin(const std::string& path, int framesPerSecond, int frames)
{
    m_Path = path;
    m_FramesPerSecond = framesPerSecond;
    m_Frames = 0;
    m_Rendered = 0;
    m_Failed = false;
    m_Samples.clear();
    if (framesPerSecond <= 0 || !UseLoopbackAudioDevice())
    {
        std::printf("The audio cannot be rendered to '%s': OpenAL has no loopback device\n", path.c_str());
        return false;
    }
    // Room is counted in single values, so samples per channel times channels.
    if (frames > 0)
        m_Samples.reserve(static_cast<size_t>(SamplesAfterFrame(frames, framesPerSecond)) *
                          kLoopbackChannels);
    return true;
}

long long PlayerAudioWriter::SamplesAfterFrame(long long frame, int framesPerSecond)
{
    // Rounded from the frame count, so that no fraction of a sample is lost over a long run.
    return (frame * kLoopbackSampleRate + framesPerSecond / 2) / framesPerSecond;
}

void PlayerAudioWriter::OnFrameDone(void* userData)
{
    PlayerAudioWriter& writer = *static_cast<PlayerAudioWriter*>(userData);
    ++writer.m_Frames;
    const long long target = SamplesAfterFrame(writer.m_Frames, writer.m_FramesPerSecond);
    // The share is the difference of two rounded totals, so it may vary by one: at 44100 Hz and 24
    // frames per second, frame 1 gets 1838 and frame 2 gets 3675 - 1838 = 1837.
    const int count = static_cast<int>(target - writer.m_Rendered);
    if (!RenderLoopbackAudio(count, writer.m_Samples))
    {
        // No device (its start failed): the frame's share is silence, so that the file still lines up.
        writer.m_Samples.resize(writer.m_Samples.size() + static_cast<size_t>(count) * kLoopbackChannels,
                                0.0f);
        writer.m_Failed = true;
    }
    // Moves on after a failure too, since silence filled the share.
    writer.m_Rendered = target;
}

bool PlayerAudioWriter::End()
{
    UseDefaultAudioDevice();
    if (m_Failed)
        std::printf("The audio device was not open for every frame; those frames are silent in '%s'\n",
                    m_Path.c_str());
    if (!WriteWavFile(m_Path, FloatToPCM16(m_Samples), kLoopbackChannels, kLoopbackSampleRate))
    {
        std::printf("The audio cannot be written to '%s'\n", m_Path.c_str());
        return false;
    }
    return true;
}
