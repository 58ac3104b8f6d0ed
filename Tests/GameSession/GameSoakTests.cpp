// The game under random input: seeded random taps, drags, tilts, orientation changes, keyboard text and Done
// for thousands of frames on the built data. The player must run to its end (no crash, no hang) with no
// script exception in its log, whatever the input reaches: the title, the menus, the help pages, missions,
// the results.

#include <string>

#include <gtest/gtest.h>

#include "Tests/GameSession/RandomSession.h"
#include "Tests/Support/PlayerRun.h"

namespace
{
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer build runs the player several times slower: a short soak there.
const int kSoakFrames = 600;
#else
const int kSoakFrames = 3000;
#endif
// Far more than the soak takes (about 15 ms a frame): a run still going then hangs.
const int kTimeoutSeconds = 600;

class GameSoak : public testing::TestWithParam<unsigned>
{
};

TEST_P(GameSoak, RandomInputRaisesNoScriptErrorCrashOrHang)
{
    TemporaryFolder folder;
    const std::string script = folder.Path() + "/random.txt";
    {
        FILE* file = std::fopen(script.c_str(), "w");
        ASSERT_NE(file, nullptr);
        const std::string text = RandomSession(GetParam(), kSoakFrames);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    const std::string log = folder.Path() + "/player.log";
    const RunResult result =
        RunPlayer("--headless --data " + std::string(ZELVO_GAME_DATA) + " --fixed-fps 30 --random-seed " +
                      std::to_string(GetParam()) + " --frames " + std::to_string(kSoakFrames) +
                      " --input-script " + script + " --log-file " + log,
                  PreferencesIn(folder) + " timeout " + std::to_string(kTimeoutSeconds));
    const std::string text = ReadFile(log);
    // timeout answers 124 for a run it had to stop; a crash gives no normal exit.
    ASSERT_EQ(result.exitCode, 0) << result.output << text;
    EXPECT_NE(text.find("-> applicationWillTerminate()"), std::string::npos) << text;
    EXPECT_EQ(text.find("Exception"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Seeds, GameSoak, testing::Values(1u, 2u, 3u));
} // namespace
