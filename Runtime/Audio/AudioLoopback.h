#pragma once
// OpenAL Soft's loopback device: audio is mixed only when asked, into our memory. Tests and the headless
// audio writer use it in place of an output device.

#include <AL/alc.h>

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

/// A loopback device in place of an output device that cannot be opened, with the attributes its context
/// needs; null without the loopback extension. What it mixes is dropped (DropLoopbackAudio), so that sources
/// still play, keep their time and end as they would.
ALCdevice* OpenDroppingLoopbackDevice();
const int* GetLoopbackContextAttributes();
/// Mixes the seconds of the open loopback device and drops them; nothing while the session is not heard.
void DropLoopbackAudio(double seconds);
