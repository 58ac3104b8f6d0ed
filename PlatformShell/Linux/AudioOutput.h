#pragma once
// Where the player's sound goes on Linux: to a sound server or a sound card when the machine has one, else
// to OpenAL Soft's no-output device, so that sources still play and finish as they would on the phone and
// the sound library prints no errors about devices that are not there.

#include <string>

/// Whether the machine offers a sound output: a PulseAudio server that answers the first request of its
/// protocol within a moment, or a PipeWire one that accepts a connection (the one PULSE_SERVER names, else
/// the socket of the user's runtime folder), an ALSA playback device or an OSS one. A server named or left
/// behind that does not answer is put into unanswered, when given; one that takes the connection and then
/// says nothing (a stopped server) leaves the machine without an output, as the sound library would wait on
/// it.
bool HasSoundOutput(std::string* unanswered = nullptr);

/// Chooses the output before OpenAL first runs: without one, OpenAL Soft's drivers are narrowed to its
/// no-output device and one line says that sound goes nowhere. A driver list the user set is kept, and so is
/// a log level of OpenAL Soft's the user set; otherwise the library logs nothing.
void ChooseAudioOutput();
