// The waits a coroutine yields in the player: NaN seconds and a negative count go on in the next frame (NaN
// with a warning naming the script), an endless one never.
#include "Tests/PlayerApis/PlayerApiRun.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

TEST(PlayerCoroutineWaits, NaNAndNegativeWaitsGoOnInTheNextFrameAndAnEndlessOneNever)
{
    TemporaryFolder folder;
    const RunResult result = PlayFixture(ZELVO_PLAYER_COROUTINEWAITS_DATA, 8, folder);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // Start runs in the first frame, each resumed step after Update of the next.
    const std::vector<std::string> expected = {
        "waits: NaN from frame 1",
        "WaitForSeconds of NaN seconds in a coroutine of the script 'CoroutineWaitsProbe': it resumes at "
        "once",
        "waits: -3 from frame 2",
        "waits: infinity from frame 3",
    };
    EXPECT_EQ(LinesStartingWith(result.output, {"waits: ", "WaitForSeconds "}), expected) << result.output;
}
