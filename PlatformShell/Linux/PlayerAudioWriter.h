#pragma once
// Renders the player's audio through OpenAL Soft's loopback device into a WAVE file: after every frame of a
// deterministic run exactly that frame's share of samples, so that the file lines up with the frames.

#include <string>
#include <vector>

class PlayerAudioWriter
{
public:
    /// Installs the loopback device for the player's start-up; false, with a printed message, when OpenAL
    /// has none. A run of known length (frames, when above 0) keeps room for all its samples from the start,
    /// so that no frame pays for moving what the ones before it rendered.
    bool Begin(const std::string& path, int framesPerSecond, int frames = 0);
    /// Writes the file (16-bit stereo at 44100 Hz); false, with a printed message, when it cannot be written.
    bool End();

    /// The AppDesc frame hook: renders the frame just run.
    static void OnFrameDone(void* userData);
    /// Samples per channel rendered after frame number frame (1 for the first) at framesPerSecond.
    static long long SamplesAfterFrame(long long frame, int framesPerSecond);

    const std::string& GetPath() const { return m_Path; }
    long long GetRenderedFrames() const { return m_Rendered; }

private:
    std::string m_Path;
    int m_FramesPerSecond = 0;
    long long m_Frames = 0;
    long long m_Rendered = 0;
    bool m_Failed = false;
    std::vector<float> m_Samples;
};
