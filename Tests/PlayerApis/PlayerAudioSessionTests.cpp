// The audio session as the player's life cycle moves it: given up when the application resigns active,
// taken again when it becomes active.
#include "Runtime/Audio/WavFile.h"
#include "Tests/PlayerApis/PlayerApiRun.h"

#include <cmath>
#include <cstdint>
#include <fstream>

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

// Looping music and a looping chord, and the application resigning active before frame 30 (1 s) and
// becoming active before frame 60 (2 s). The session given up takes the music player with it, so the script
// hears of no music at the pause (a paused player would still tell its position); an inactive session is not
// heard, though the player's pause of the chord reaches no context once the session has suspended it. Both
// come back with the session.
TEST(PlayerAudioSession, ResigningActiveGivesTheSessionUpUntilTheApplicationIsActiveAgain)
{
    TemporaryFolder folder;
    const std::string script = folder.Path() + "/input.txt";
    std::ofstream(script) << "30 inactive\n60 active\n";
    const std::string file = folder.Path() + "/run.wav";
    const RunResult result = PlayFixture(ZELVO_PLAYER_AUDIOSESSION_DATA, 90, folder,
                                         "--input-script " + script + " --write-audio " + file);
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
}
} // namespace
