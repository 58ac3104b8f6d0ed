// The game's long runs side by side, round after round, as a loaded machine plays them: the soak's three
// random seeds and both checked-in sessions at once, each in a player of its own. Every player must end
// normally: no crash, no heap its allocator found damaged, no sanitizer report, no script exception. One
// round takes as long as the longest run; a fault that shows once in tens of plays needs many rounds, so the
// test plays only when ZELVO_STRESS_ROUNDS gives their number (the CI's runs skip it):
//
//   ZELVO_STRESS_ROUNDS=20 taskset -c 0,1 build/default/Tests/GameSessionTests
//   --gtest_filter='GameHeapStress.*'

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Tests/GameSession/RandomSession.h"
#include "Tests/Support/PlayerRun.h"

namespace
{
#if defined(__SANITIZE_ADDRESS__)
const int kSoakFrames = 600;
#else
const int kSoakFrames = 3000;
#endif
const int kSessionFrames = 1800;
const int kPlayThroughFrames = 3300;
const int kTimeoutSeconds = 1200;

// What a run's output and log must not hold: the allocator's and the sanitizers' reports, the player's
// crash report, a script's exception.
const char* const kFaultLines[] = {"corrupted",   "free(): ",         "malloc(): ",       "realloc(): ",
                                   "double free", "munmap_chunk(): ", "AddressSanitizer", "ThreadSanitizer",
                                   "Crashed:",    "Exception",        "Memory pool '"};

struct Play
{
    std::string name;
    std::string arguments;
    TemporaryFolder folder;
    RunResult result;
    std::string log;
};

int StressRounds()
{
    const char* rounds = std::getenv("ZELVO_STRESS_ROUNDS");
    return rounds != nullptr ? std::atoi(rounds) : 0;
}

std::string WriteScript(const TemporaryFolder& folder, const std::string& text)
{
    const std::string path = folder.Path() + "/random.txt";
    if (FILE* file = std::fopen(path.c_str(), "w"))
    {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    return path;
}

std::vector<std::unique_ptr<Play>> RoundOfPlays()
{
    std::vector<std::unique_ptr<Play>> plays;
    const std::string common = "--headless --data " + std::string(ZELVO_GAME_DATA) + " --fixed-fps 30";
    for (unsigned seed : {1u, 2u, 3u})
    {
        auto play = std::make_unique<Play>();
        play->name = "soak seed " + std::to_string(seed);
        play->arguments = common + " --random-seed " + std::to_string(seed) + " --frames " +
                          std::to_string(kSoakFrames) + " --input-script " +
                          WriteScript(play->folder, RandomSession(seed, kSoakFrames));
        plays.push_back(std::move(play));
    }
    const std::pair<const char*, std::pair<const char*, int>> sessions[] = {
        {"session", {ZELVO_GAME_SESSION_SCRIPT, kSessionFrames}},
        {"playthrough", {ZELVO_GAME_PLAYTHROUGH_SCRIPT, kPlayThroughFrames}}};
    for (const auto& [name, session] : sessions)
    {
        auto play = std::make_unique<Play>();
        play->name = name;
        // Frames written as the sessions' tests write them: the read-back and the encoder run too.
        play->arguments = common + " --random-seed 1 --frames " + std::to_string(session.second) +
                          " --input-script " + session.first + " --write-frames " + play->folder.Path() +
                          "/frames --frame-interval 5";
        plays.push_back(std::move(play));
    }
    return plays;
}

TEST(GameHeapStress, SoaksAndSessionsPlayedSideBySideAllEndNormally)
{
    const int rounds = StressRounds();
    if (rounds <= 0)
        GTEST_SKIP() << "set ZELVO_STRESS_ROUNDS to the number of rounds to play";
    for (int round = 1; round <= rounds; ++round)
    {
        std::vector<std::unique_ptr<Play>> plays = RoundOfPlays();
        std::vector<std::thread> players;
        for (const std::unique_ptr<Play>& play : plays)
            players.emplace_back(
                [&play]
                {
                    const std::string log = play->folder.Path() + "/player.log";
                    play->result = RunPlayer(play->arguments + " --log-file " + log,
                                             PreferencesIn(play->folder) + " timeout " +
                                                 std::to_string(kTimeoutSeconds));
                    play->log = ReadFile(log);
                });
        for (std::thread& player : players)
            player.join();
        for (const std::unique_ptr<Play>& play : plays)
        {
            SCOPED_TRACE("round " + std::to_string(round) + ", " + play->name);
            const std::string text = play->result.output + play->log;
            EXPECT_EQ(play->result.exitCode, 0) << text;
            EXPECT_NE(play->log.find("-> applicationWillTerminate()"), std::string::npos) << text;
            for (const char* fault : kFaultLines)
                EXPECT_EQ(text.find(fault), std::string::npos) << fault << "\n" << text;
        }
        if (HasFailure())
            return;
    }
}
} // namespace
