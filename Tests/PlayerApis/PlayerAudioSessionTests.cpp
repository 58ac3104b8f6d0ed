// Audio in the player: the session as the player's life cycle moves it (given up when the application resigns
// active, taken again when it becomes active), the music's clock and state as a script moves it, and the
// listener's pause and volume over every source.
#include "Runtime/Audio/WavFile.h"
#include "Tests/PlayerApis/PlayerApiRun.h"
#include "Tests/Support/PNGReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{
// The root mean square of the left channel of 16-bit stereo samples between two times in seconds.
double Level(const WavData& wav, double from, double to)
{
    double sum = 0.0;
    const size_t first = static_cast<size_t>(from * wav.sampleRate);
    const size_t last = static_cast<size_t>(to * wav.sampleRate);
    for (size_t frame = first; frame < last; ++frame)
    {
        const size_t at = frame * 4;
        const auto sample = static_cast<std::int16_t>(wav.samples[at] | (wav.samples[at + 1] << 8));
        sum += static_cast<double>(sample) * sample;
    }
    return std::sqrt(sum / static_cast<double>(last - first));
}

// The amplitude of the left channel's component at a frequency between two times in seconds (a single bin of
// a Fourier transform over the span).
double ToneLevel(const WavData& wav, double hertz, double from, double to)
{
    const size_t first = static_cast<size_t>(from * wav.sampleRate);
    const size_t last = static_cast<size_t>(to * wav.sampleRate);
    double re = 0.0, im = 0.0;
    for (size_t frame = first; frame < last; ++frame)
    {
        const size_t at = frame * 4;
        const auto sample = static_cast<std::int16_t>(wav.samples[at] | (wav.samples[at + 1] << 8));
        const double phase = 2.0 * M_PI * hertz * static_cast<double>(frame) / wav.sampleRate;
        re += sample * std::cos(phase);
        im += sample * std::sin(phase);
    }
    return 2.0 * std::hypot(re, im) / static_cast<double>(last - first);
}

// Plays a fixture as PlayFixture does, OpenAL telling every error it generates ("Error generated on
// context").
RunResult PlayFixtureTellingOpenALErrors(const std::string& data, int frames, const TemporaryFolder& folder,
                                         const std::string& extra)
{
    return RunPlayer("--headless --data '" + data + "' --frames " + std::to_string(frames) +
                         " --fixed-fps 30 " + extra,
                     "ALSOFT_LOGLEVEL=2 " + PreferencesIn(folder));
}

WavData ReadMix(const std::string& file)
{
    WavData wav;
    std::string error;
    EXPECT_TRUE(ReadWavFile(file, wav, error)) << error;
    EXPECT_EQ(wav.channels, 2);
    return wav;
}

// Looping music and a looping chord, and the application resigning active before frame 30 (1 s) and
// becoming active before frame 60 (2 s). The session given up takes the music player with it, so the script
// hears of no music at the pause (a paused player would still tell its position); an inactive session is not
// heard, and the player's pause holds the chord on the game's own context, which the session gave up. Both
// come back with the session. The screen keeps its picture while inactive: a frame is still written for each
// frame run, as the sound is.
TEST(PlayerAudioSession, ResigningActiveGivesTheSessionUpUntilTheApplicationIsActiveAgain)
{
    TemporaryFolder folder;
    const std::string script = folder.Path() + "/input.txt";
    std::ofstream(script) << "30 inactive\n60 active\n";
    const std::string file = folder.Path() + "/run.wav";
    const std::string frames = folder.Path() + "/frames";
    const RunResult result = PlayFixture(ZELVO_PLAYER_AUDIOSESSION_DATA, 90, folder,
                                         "--input-script " + script + " --write-audio " + file +
                                             " --write-frames " + frames + " --frame-interval 1");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> told = LinesStartingWith(result.output, {"music at the"});
    ASSERT_EQ(told.size(), 2u) << result.output;
    EXPECT_EQ(told[0], "music at the pause: playing False, time 0.00");
    EXPECT_EQ(told[1].rfind("music at the resume: playing True, time ", 0), 0u) << told[1];

    WavData wav;
    std::string error;
    ASSERT_TRUE(ReadWavFile(file, wav, error)) << error;
    ASSERT_EQ(wav.channels, 2);
    ASSERT_EQ(wav.samples.size(), 3u * 44100u * 4u);
    EXPECT_GT(Level(wav, 0.1, 0.9), 1000.0) << "before";
    EXPECT_EQ(Level(wav, 1.0, 1.9), 0.0) << "while inactive";
    EXPECT_GT(Level(wav, 2.1, 2.9), 1000.0) << "after";
    const std::vector<std::vector<int>> shown = ColoursAt(frames, 160, 240);
    EXPECT_EQ(shown.size(), 90u);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), std::vector<int>{51, 102, 153}), 90);
}

// The application resigns active before the first frame, when the sources the level woke wait for their
// play-on-awake, and becomes active before frame 30 (0.97 s): they start with the resume, so the script told
// of it finds the music playing from its start, and the mix is silent before and heard after. A frame is
// written for each frame run: the screen as it stood until the player runs its first frame, whose picture is
// frame 30 (the player shows a frame's picture at the start of the next).
TEST(PlayerAudioSession, SourcesWokenBeforeAResignAtTheFirstFramePlayWhenTheApplicationResumes)
{
    TemporaryFolder folder;
    const std::string script = folder.Path() + "/input.txt";
    std::ofstream(script) << "1 inactive\n30 active\n";
    const std::string file = folder.Path() + "/run.wav";
    const std::string frames = folder.Path() + "/frames";
    const RunResult result = PlayFixture(ZELVO_PLAYER_AUDIOSESSION_DATA, 60, folder,
                                         "--input-script " + script + " --write-audio " + file +
                                             " --write-frames " + frames + " --frame-interval 1");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> expected = {"music at the pause: playing False, time 0.00",
                                               "music at the resume: playing True, time 0.00"};
    EXPECT_EQ(LinesStartingWith(result.output, {"music at the"}), expected) << result.output;
    const WavData wav = ReadMix(file);
    ASSERT_EQ(wav.samples.size(), 2u * 44100u * 4u);
    EXPECT_EQ(Level(wav, 0.0, 0.95), 0.0) << "while inactive";
    EXPECT_GT(Level(wav, 1.1, 1.9), 1000.0) << "after";
    const std::vector<std::vector<int>> shown = ColoursAt(frames, 160, 240);
    ASSERT_EQ(shown.size(), 60u);
    const std::vector<int> game = {51, 102, 153};
    const auto first = std::find(shown.begin(), shown.end(), game);
    EXPECT_EQ(first - shown.begin() + 1, 30) << "the first frame with the game's picture";
    EXPECT_EQ(std::count(first, shown.end(), game), shown.end() - first);
}

// A movie with sound asked for before frame 30 (1 s) plays its 1 kHz tone for its second through the output
// the game gave up, alone: the game's chord (110 Hz and its partials) and its music are paused under it, and
// come back after it. Its picture and its sound keep step: frame N written shows the movie exactly when
// second N/30 of the sound holds its tone.
TEST(PlayerAudioSession, AMoviesSoundIsHeardAloneOverTheGamesPausedSources)
{
    TemporaryFolder folder;
    const std::string script = folder.Path() + "/input.txt";
    std::ofstream(script) << "30 message Music PlayMovieOverTheMusic \"tone.mp4\"\n";
    const std::string file = folder.Path() + "/run.wav";
    const std::string frames = folder.Path() + "/frames";
    const RunResult result = PlayFixture(ZELVO_PLAYER_AUDIOSESSION_DATA, 105, folder,
                                         "--input-script " + script + " --write-audio " + file +
                                             " --write-frames " + frames + " --frame-interval 1");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(LinesStartingWith(result.output, {"-> movie"}),
              std::vector<std::string>({"-> moviePreloadDidFinish()", "-> moviePlayBackDidFinish()"}))
        << result.output;
    const WavData wav = ReadMix(file);
    ASSERT_EQ(wav.samples.size(), 105u * 1470u * 4u);
    // The tone is written at an eighth of full scale; AAC and the mix to stereo keep most of it.
    EXPECT_LT(ToneLevel(wav, 1000.0, 0.2, 0.9), 50.0) << "before";
    EXPECT_GT(ToneLevel(wav, 110.0, 0.2, 0.9), 1000.0) << "before";
    EXPECT_GT(ToneLevel(wav, 1000.0, 1.2, 1.9), 1500.0) << "while the movie plays";
    EXPECT_LT(ToneLevel(wav, 110.0, 1.2, 1.9), 50.0) << "while the movie plays";
    EXPECT_LT(ToneLevel(wav, 1000.0, 2.6, 3.4), 50.0) << "after";
    EXPECT_GT(ToneLevel(wav, 110.0, 2.6, 3.4), 1000.0) << "after";

    // The movie's grey picture and its tone, frame by frame: 30 frames of each (its second), the same ones.
    const std::vector<std::vector<int>> shown = ColoursAt(frames, 160, 240);
    ASSERT_EQ(shown.size(), 105u);
    std::vector<int> pictured, heard;
    for (int frame = 1; frame <= 105; ++frame)
    {
        if (ShowsColour({shown[frame - 1]}, {128, 128, 128}))
            pictured.push_back(frame);
        if (ToneLevel(wav, 1000.0, (frame - 1) / 30.0, frame / 30.0) > 500.0)
            heard.push_back(frame);
    }
    EXPECT_EQ(pictured.size(), 30u);
    EXPECT_EQ(pictured, heard);
}

// Looping compressed music (a 4 s stereo melody) heard from frame 1 on, read by a script (MusicClock.cs):
// frame N reads the sample heard after N - 1 frames of 1/30 s, not the start of the buffer enqueued last
// (0.7 s buffers, three enqueued at once: 1.39 s from the start). Its time set and then paused, it is not
// playing; played again, a chord beside it given a pitch that is no number plays at its own speed, and moving
// the music again leaves it heard. Moved to 1 s at frame 80, it is heard at 1 + 10 / 30 s at frame 90, where
// a pause holds it (not at the start of the buffer enqueued last, 2.39 s), and played again at frame 95 it
// goes on from there: 1.33 + 5 / 30 s at frame 100.
TEST(PlayerAudioSession, TheMusicClockTellsTheSampleHeardAndMovingThePausedMusicKeepsItPaused)
{
    TemporaryFolder folder;
    const std::string file = folder.Path() + "/run.wav";
    const RunResult result = PlayFixture(ZELVO_PLAYER_MUSICCLOCK_DATA, 110, folder, "--write-audio " + file);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> expected = {
        "clock 10: time 0.30, playing True", // 9 / 30
        "clock 20: time 0.63, playing True", // 19 / 30
        "clock 30: time 0.97, playing True",
        "clock 40: time 1.30, playing True",
        "clock 50: time 1.63, playing True",
        "paused 61: playing False",
        "paused 70: playing False",
        "pitch 1.00",
        "moved 85: playing True",
        "before the pause 90: time 1.33",
        "pause 90: time 1.33, playing False",
        "still paused 95: time 1.33",
        "resumed 100: time 1.50, playing True",
    };
    EXPECT_EQ(LinesStartingWith(result.output, {"clock ", "paused ", "pitch ", "moved ", "before the pause",
                                                "pause ", "still paused", "resumed "}),
              expected)
        << result.output;
    EXPECT_EQ(result.output.find("Error"), std::string::npos) << result.output;
    const WavData wav = ReadMix(file);
    ASSERT_EQ(wav.samples.size(), 110u * 1470u * 4u);
    EXPECT_GT(Level(wav, 3.0, 3.6), 1000.0) << "after the pitch and the move";
}

// The audio recovers from what the scripts leave behind (RecoveryProbe.cs), over 90 frames of 1/30 s. The
// bell (0.8 s) plays as looping compressed music: one buffer of its queue (1.40 s) holds all of it, so it
// must loop from its first start to be still playing at frame 45 and heard in its second time (0.8 to 1.6 s).
// A call of the script's own that OpenAL refuses (a listener gain below 0) leaves an error pending at frame
// 50, as OpenAL itself tells; the music moved to 0.2 s right after makes its queue again, and is heard at 0.2
// + 5 / 30 s at frame 55. The error left again at frame 60 fails no buffer of the first clip the second level
// loads, its 96 kHz stereo tone: played at frame 75 on a source the first level released, with an error
// pending once more (a clip left without a buffer makes one when played), it is heard from 2.5 s on at 441 Hz
// (written by ffmpeg at an eighth of full scale). The three errors are the only ones OpenAL generates.
TEST(PlayerAudioRecovery, ShortLoopsPendingErrorsAndAHighRateClipAreHeard)
{
    TemporaryFolder folder;
    const std::string file = folder.Path() + "/run.wav";
    const RunResult result =
        PlayFixtureTellingOpenALErrors(ZELVO_PLAYER_AUDIORECOVERY_DATA, 90, folder, "--write-audio " + file);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> expected = {
        "short loop 45: playing True",
        "moved 55: time 0.37, playing True",
        "high rate 80: length 1.00, playing True",
    };
    EXPECT_EQ(LinesStartingWith(result.output, {"short loop ", "moved ", "high rate "}), expected)
        << result.output;
    EXPECT_EQ(CountOf(result.output, "Error generated"), 3u) << result.output;
    EXPECT_EQ(CountOf(result.output, "\"Listener gain out of range\""), 3u) << result.output;
    // Nothing else is an error (OpenAL's lines, "alSetError: Error generated", name it twice each).
    EXPECT_EQ(CountOf(result.output, "Error"), 6u) << result.output;
    const WavData wav = ReadMix(file);
    ASSERT_EQ(wav.samples.size(), 90u * 1470u * 4u);
    EXPECT_GT(Level(wav, 0.85, 1.6), 500.0) << "the bell's second time";
    EXPECT_GT(Level(wav, 1.75, 1.95), 500.0) << "the moved music";
    // 4096 at an eighth of full scale, each channel of a stereo clip mixed 3 dB down: 2896; played at a rate
    // other than its own, the tone would not be at 441 Hz.
    EXPECT_GT(ToneLevel(wav, 441.0, 2.55, 2.95), 2500.0) << "the 96 kHz clip";
}

// Three looping sources wake playing (ListenerProbe.cs): a chord, compressed music and a chime, which the
// script pauses at frame 10. The listener's pause from frame 15 to 30 silences all and then resumes exactly
// the two that played; its volume 0 from frame 40 to 50 silences every source, music included. Frame N mixes
// the 1/30 s from (N - 1) / 30 s. A listener read from a file without a rigid body is driven dynamically; its
// velocity update mode is stored and read back as given, even one that names no mode. The clips tell their
// length (4 s of chord and melody, 0.8 s of chime) and are ready, as no clip here is downloaded.
TEST(PlayerAudioListener, PauseResumesExactlyWhatPlayedAndVolumeAndModeAreStoredAsGiven)
{
    TemporaryFolder folder;
    const std::string file = folder.Path() + "/run.wav";
    const RunResult result =
        PlayFixture(ZELVO_PLAYER_AUDIOLISTENER_DATA, 60, folder, "--write-audio " + file);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> expected = {
        "clips Ambient 4.00 True, Theme 4.00 True, Bell 0.80 True",
        "mode Dynamic",
        "before the pause: pause False, playing True True False",
        "paused: pause True, playing False False False",
        "resumed: pause False, playing True True False",
        "after the pause: pause False, playing True True False",
        "volume 0.00",
        "volume 0.50",
        "mode Fixed",
        "mode 7",
    };
    EXPECT_EQ(LinesStartingWith(result.output,
                                {"clips ", "mode ", "before ", "paused", "resumed", "after ", "volume "}),
              expected)
        << result.output;
    const WavData wav = ReadMix(file);
    ASSERT_EQ(wav.samples.size(), 60u * 1470u * 4u);
    EXPECT_GT(Level(wav, 0.05, 0.45), 1000.0) << "before the pause";
    EXPECT_EQ(Level(wav, 0.5, 0.95), 0.0) << "paused";
    EXPECT_GT(Level(wav, 1.0, 1.28), 1000.0) << "resumed";
    // A source's new gain fades in over the frame's mix: silence from the frame after.
    EXPECT_EQ(Level(wav, 1.37, 1.62), 0.0) << "volume 0";
    EXPECT_GT(Level(wav, 1.67, 1.95), 500.0) << "volume 0.5";
}
} // namespace

// Compressed music that ends while its queue fills its first three buffers is heard each time it is played
// again (ReplayProbe.cs): the bell (0.8 s, 880 Hz; a buffer holds 0.7 s of it) from frame 1 and again from
// frame 30; the theme (4 s, its last note and its first at 261.63 Hz on the left) moved to 3.5 s at frame 60,
// played again from its start at frame 80 after it ended; then moved to 3.2 s at frame 100, paused at frame
// 105 (at the packet heard, 3.36 s) and resumed at frame 110, heard to its end (its last note from 3.5 s:
// frames 114 to 128), and played once more from its start at frame 135. Frame N mixes the 1/30 s from
// (N - 1) / 30 s, and music started in a frame's scripts is heard from that frame's mix on.
TEST(PlayerAudioSession, CompressedMusicThatEndedIsHeardWhenPlayedAgain)
{
    TemporaryFolder folder;
    const std::string file = folder.Path() + "/run.wav";
    const RunResult result =
        PlayFixtureTellingOpenALErrors(ZELVO_PLAYER_MUSICREPLAY_DATA, 150, folder, "--write-audio " + file);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> expected = {
        "bell ended 30: playing False",
        "bell 35: playing True",
        "bell 60: playing False",
        "theme ended 80: playing False",
        "theme again 85: playing True",
        "paused 105: time 3.36, playing False",
        "resumed 115: time 3.53, playing True",
        "theme ended 135: playing False",
        "theme again 140: playing True",
    };
    EXPECT_EQ(LinesStartingWith(result.output, {"bell ", "theme ", "paused ", "resumed "}), expected)
        << result.output;
    EXPECT_EQ(result.output.find("failed to prime"), std::string::npos) << result.output;
    // Moving the music is no time of an OpenAL source.
    EXPECT_EQ(result.output.find("is refused"), std::string::npos) << result.output;
    EXPECT_EQ(CountOf(result.output, "Error generated"), 0u) << result.output;
    const WavData wav = ReadMix(file);
    ASSERT_EQ(wav.samples.size(), 150u * 1470u * 4u);
    struct Heard
    {
        const char* what;
        double hertz;
        int first, last;
    };
    const Heard heard[] = {
        {"the bell", 880.0, 1, 12},
        {"the bell played again", 880.0, 30, 42},
        {"the theme moved near its end", 261.63, 60, 72},
        {"the theme played again", 261.63, 80, 92},
        {"the theme resumed near its end", 261.63, 114, 128},
        {"the theme played after the resume", 261.63, 135, 147},
    };
    for (const Heard& h : heard)
    {
        const double amplitude = ToneAmplitude(wav, 0, h.hertz, h.first, h.last);
        EXPECT_GT(amplitude, 1000.0) << h.what;
    }
    // Between the plays nothing is heard.
    EXPECT_LT(ToneAmplitude(wav, 0, 880.0, 55, 59), 50.0) << "after the bell's second time";
    EXPECT_LT(ToneAmplitude(wav, 0, 261.63, 76, 79), 50.0) << "after the moved theme";
}

// A looping chord 50 units from the listener (ValueProbe.cs): its roll-off factor set to -1 at frame 15 is
// kept and reads back, and the chord is no longer attenuated (inverse distance clamped from 1 unit: 1 / (1 +
// 0.1 x 49) = 0.17 of its level at roll-off 0.1, all of it at 0); an infinite factor at frame 20 is refused.
// Paused at frame 30, a time far past its end
// is refused and leaves it paused; a time it has, at frame 45, resumes it there; a negative time and one that
// is no number are refused and it plays on. A time a hair below 0 (frame 57) is the clip's first sample, and
// moves it there without a word. Gains that are no finite number (frame 58) are refused and the old ones
// kept, and a one-shot far too loud plays at the loudest gain OpenAL takes. None of this leaves OpenAL an
// error to give to the next call.
TEST(PlayerAudioSource, ANegativeRolloffAndATimeOutsideTheClipLeaveNoOpenALError)
{
    TemporaryFolder folder;
    const std::string file = folder.Path() + "/run.wav";
    const RunResult result =
        PlayFixtureTellingOpenALErrors(ZELVO_PLAYER_SOURCEVALUES_DATA, 66, folder, "--write-audio " + file);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> expected = {
        "rolloff 15: -1.00",
        "Setting AudioSource.rolloffFactor to Infinity is refused: the value must be a finite number.",
        "rolloff 20: -1.00",
        "Setting AudioSource.time to 1000.00 is refused: the clip 'Ambient' is 4.00 s long.",
        "past the end 35: playing False",
        "moved 50: time 2.17, playing True",
        "Setting AudioSource.time to -1.00 is refused: the clip 'Ambient' is 4.00 s long.",
        "Setting AudioSource.time to NaN is refused: the value must be a finite number.",
        "refused 55: time 2.33, playing True",
        "just below zero 57: time 0.00, playing True",
        "Setting AudioSource.minVolume to NaN is refused: the value must be a finite number.",
        "Setting AudioSource.maxVolume to Infinity is refused: the value must be a finite number.",
        "Setting AudioSource.volume to NaN is refused: the value must be a finite number.",
        "Setting AudioListener.volume to NaN is refused: the value must be a finite number.",
        "Setting the volume scale of AudioSource.PlayOneShot to NaN is refused: the value must be a finite "
        "number.",
        "gains 58: volume 1.00, min 0.00, max 1.00, listener 1.00",
    };
    EXPECT_EQ(LinesStartingWith(result.output, {"rolloff ", "Setting ", "past the end", "moved ", "refused ",
                                                "just below zero ", "gains "}),
              expected)
        << result.output;
    EXPECT_EQ(CountOf(result.output, "Error generated"), 0u) << result.output;
    const WavData wav = ReadMix(file);
    ASSERT_EQ(wav.samples.size(), 66u * 1470u * 4u);
    // Frame N mixes the 1/30 s from (N - 1) / 30 s.
    const double attenuated = Level(wav, 1.0 / 30, 13.0 / 30);
    EXPECT_GT(attenuated, 100.0);
    EXPECT_GT(Level(wav, 16.0 / 30, 28.0 / 30), 4.0 * attenuated) << "roll-off -1";
    EXPECT_EQ(Level(wav, 29.0 / 30, 44.0 / 30), 0.0) << "paused, past its end";
    EXPECT_GT(Level(wav, 45.0 / 30, 66.0 / 30), 1000.0) << "moved";
}
