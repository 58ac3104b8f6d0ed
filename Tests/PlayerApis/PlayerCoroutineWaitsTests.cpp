// The waits a coroutine yields in the player: NaN seconds and a negative count go on in the next frame (NaN
// with a warning naming the script), an endless one never; and Destroy and Invoke after NaN seconds.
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

// Destroy, Invoke and InvokeRepeating after NaN seconds, from Start: each comes at once, at the first pass
// after it as after a negative delay, with a warning naming the script; the repeating one then waits its
// rate.
TEST(PlayerCoroutineWaits, NaNDelaysOfDestroyAndInvokeComeAtOnceWithAWarningNamingTheScript)
{
    TemporaryFolder folder;
    const RunResult result = PlayFixture(ZELVO_PLAYER_COROUTINEWAITS_DATA, 3, folder);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // Start runs in the first frame's fixed step, whose pass of delayed calls follows it before Update.
    const std::vector<std::string> expected = {
        "Destroy of 'Victim' after NaN seconds in the script 'DelayProbe': it is destroyed at once",
        "Invoke of 'Called' after NaN seconds in the script 'DelayProbe': it is called at once",
        "InvokeRepeating of 'Repeated' after NaN seconds in the script 'DelayProbe': it is called at once",
        // A rate of NaN is no rate, as one below 0.00001 is not: nothing more is scheduled.
        "delays: a NaN rate throws Invoke repeat rate has to be larger than 0.00001F)",
        "delays: set in frame 1, invoking True",
        "delays: Called in frame 1",
        "delays: Repeated in frame 1",
        "delays: frame 1 victim False, invoking False True",
        "delays: frame 2 victim False, invoking False True",
        "delays: frame 3 victim False, invoking False True",
    };
    EXPECT_EQ(LinesStartingWith(result.output, {"delays: ", "Destroy ", "Invoke"}), expected)
        << result.output;
}
