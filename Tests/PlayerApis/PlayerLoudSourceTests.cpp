// Audio sources at the edges of their values, played by the player: a gain past the largest float on a
// source that its roll-off leaves nothing of, and a playing source whose clip a script takes away.
#include "Runtime/Audio/WavFile.h"
#include "Tests/PlayerApis/PlayerApiRun.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{
// LoudProbe.cs: the looping ambient chord (110 Hz and up) 1e10 units from the listener with a roll-off factor
// of 1e38 is not heard at all (1 / (1 + 1e38 x (1e10 - 1)) is past the smallest float: OpenAL attenuates it
// to 0). At frame 5 its volume 1e10 under a listener volume of 1e30 asks for a gain of 1e40, which no float
// holds: the largest one is sent, and attenuated to 0 it is still nothing. (An infinite gain times that 0
// would be NaN inside OpenAL's mixer, which then plays the chord at its full gain.) The looping chime (880
// Hz) one unit away is played at frame 30 and its clip taken away at frame 45, which stops it. Frame N writes
// the 1/30 s from (N - 1) / 30 s.
TEST(PlayerAudioSource, AGainPastTheLargestFloatIsAttenuatedAndAClipTakenAwayStopsItsSource)
{
    TemporaryFolder folder;
    const std::string file = folder.Path() + "/run.wav";
    const RunResult result = RunPlayer("--headless --data '" + std::string(ZELVO_PLAYER_LOUDSOURCES_DATA) +
                                           "' --frames 60 --fixed-fps 30 --write-audio " + file,
                                       "ALSOFT_LOGLEVEL=2 " + PreferencesIn(folder));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> expected = {
        "far 5: volume 1E+010, listener 1E+030, rolloff 1E+038, playing True",
        "cleared 30: clip Chime, playing True",
        "cleared 45: clip null, playing False",
    };
    EXPECT_EQ(LinesStartingWith(result.output, {"far ", "cleared "}), expected) << result.output;
    // OpenAL tells every error it generates at this log level.
    EXPECT_EQ(CountOf(result.output, "Error generated"), 0u) << result.output;

    WavData wav;
    std::string error;
    ASSERT_TRUE(ReadWavFile(file, wav, error)) << error;
    ASSERT_EQ(wav.channels, 2);
    ASSERT_EQ(wav.samples.size(), 60u * 1470u * 4u);
    struct Window
    {
        const char* what;
        double hertz;
        int first, last;
        bool heard;
    };
    const Window windows[] = {
        {"the far chord before it is made loud", 110.0, 1, 4, false},
        {"the far chord made louder than any gain", 110.0, 6, 29, false},
        {"the chime played", 880.0, 30, 44, true},
        {"the chime after its clip was taken away", 880.0, 47, 60, false},
    };
    for (const Window& w : windows)
    {
        const double amplitude = ToneAmplitude(wav, 0, w.hertz, w.first, w.last);
        if (w.heard)
            EXPECT_GT(amplitude, 500.0) << w.what;
        else
            EXPECT_LT(amplitude, 50.0) << w.what;
    }
}
} // namespace
