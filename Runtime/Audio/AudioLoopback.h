#pragma once
// OpenAL Soft's loopback device: audio is mixed only when asked, into our memory. Tests and the headless
// audio writer use it in place of an output device.

#include <vector>

constexpr int kLoopbackSampleRate = 44100;
constexpr int kLoopbackChannels = 2;

/// Makes the next InitializeOpenAL open a loopback device (stereo float at 44100 Hz); false when OpenAL
/// has no loopback extension. UseDefaultAudioDevice undoes it.
bool UseLoopbackAudioDevice();
void UseDefaultAudioDevice();

/// Mixes frames of the open loopback device into interleaved stereo samples (appended); false when no
/// loopback device is open.
bool RenderLoopbackAudio(int frames, std::vector<float>& samples);
