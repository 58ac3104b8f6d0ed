#pragma once
// Runs the player on one of this folder's fixtures and reads what it printed.
#include <string>
#include <vector>

#include "Runtime/Audio/WavFile.h"
#include "Tests/Support/PlayerRun.h"

/// Plays the fixture's data folder for the frames at a fixed 30 a second (extra arguments after them),
/// with its preferences in the folder.
RunResult PlayFixture(const std::string& data, int frames, const TemporaryFolder& folder,
                      const std::string& extra = "");

/// Runs the player with the arguments and the environment's variables (each "NAME=value"; DISPLAY and
/// WAYLAND_DISPLAY left out), its log written into the folder, until the log holds the line: then it is ended
/// with SIGTERM, through the terminate event, however many frames that took. A player that never writes the
/// line runs to the frames its arguments give, and one that runs on two minutes is killed.
RunResult RunPlayerUntil(const std::string& line, const TemporaryFolder& folder,
                         const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment);

/// The log lines that begin with one of the prefixes, in order, without their " (Filename: ...)" part.
std::vector<std::string> LinesStartingWith(const std::string& output,
                                           const std::vector<std::string>& prefixes);

/// How often the needle occurs in the text.
size_t CountOf(const std::string& text, const std::string& needle);

/// The amplitude of a sine of the frequency in a channel (0 left, 1 right) of the stereo audio a fixture's
/// run wrote, over its frames first to last (frame N wrote the 1/30 s from (N - 1) / 30 s), through a Hann
/// window, so that sounds of other frequencies stay out of it.
double ToneAmplitude(const WavData& wav, int channel, double frequency, int first, int last);

/// Whether a mount namespace of a player's own can be made here (`unshare -m`): without one a player cannot
/// be made to trust the test root.
bool CanMakeMountNamespace();

/// The exit status of a player run with TrustingTestRoot whose bundle could not be bound.
const int kTestRootNotTrusted = 97;

/// The command prefix that runs a player trusting the standard-server fixture's test root (the issuer of its
/// Server.pem) besides the system's roots: a bundle of both, written into the folder, bound over the
/// system's bundle in a mount namespace of the player's own, which the system and other programs never see.
/// The bundle takes the other roots' files too.
std::string TrustingTestRoot(const TemporaryFolder& folder, const std::vector<std::string>& otherRoots = {});
