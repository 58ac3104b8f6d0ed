// The waits a coroutine yields in the player: NaN seconds and a negative count go on in the next frame (NaN
// with a warning naming the script), an endless one never; and Destroy and Invoke after NaN seconds, and
// Invoke after times that are infinite or too far back.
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

// Invoke and InvokeRepeating from Start after times that are no finite number, or (repeating) so far back
// that the rate no longer moves the float time: each is named and called at once, as a time of NaN is, and
// then repeats as a call at time 0 does, where before it was due in every pass of every frame. Sound times
// are as they were: 90 frames of 1/30 s after a second one of 0.02 s bring the clock to 2.9533.
TEST(PlayerCoroutineWaits, InvokeTimesThatAreNoFiniteNumberOrTooFarBackComeAtOnceAndRepeatAtTheirRate)
{
    TemporaryFolder folder;
    const RunResult result = PlayFixture(ZELVO_PLAYER_FARINVOKES_DATA, 90, folder);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> expected = {
        "InvokeRepeating of 'MinusInfinity' after -Infinity seconds in the script 'FarInvokeProbe': it is "
        "called "
        "at once",
        "InvokeRepeating of 'FarBack' after -1e+30 seconds in the script 'FarInvokeProbe': it is called at "
        "once",
        "InvokeRepeating of 'TooFarForItsRate' after -1e+06 seconds in the script 'FarInvokeProbe': it is "
        "called "
        "at once",
        "Invoke of 'OnceMinusInfinity' after -Infinity seconds in the script 'FarInvokeProbe': it is called "
        "at "
        "once",
        "Invoke of 'OncePlusInfinity' after Infinity seconds in the script 'FarInvokeProbe': it is called at "
        "once",
        // A rate below 0.00001 is refused as before, however far below.
        "invokes: a rate of -Infinity throws Invoke repeat rate has to be larger than 0.00001F)",
        "invokes: a rate of -1E+30 throws Invoke repeat rate has to be larger than 0.00001F)",
        // A call at time 0 is due one second back, at -1: the pass after Update of the first frame (at 0)
        // catches up on -1, -0.5 and 0; then 0.5 ... 2.5 come one a frame. The two taken as time 0 do the
        // same.
        "invokes: MinusInfinity called 8, at most 3 in a frame, invoking True",
        "invokes: FarBack called 8, at most 3 in a frame, invoking True",
        "invokes: Now called 8, at most 3 in a frame, invoking True",
        // -0.25, then 0.25 ... 2.75.
        "invokes: SlightlyBack called 7, at most 1 in a frame, invoking True",
        // 1e30 s ahead never comes, and waits.
        "invokes: FarAhead called 0, at most 0 in a frame, invoking True",
        "invokes: OnceMinusInfinity called 1, at most 1 in a frame, invoking False",
        "invokes: OncePlusInfinity called 1, at most 1 in a frame, invoking False",
        // A single call however far back comes at once, as any negative time does, without a word.
        "invokes: OnceFarBack called 1, at most 1 in a frame, invoking False",
    };
    EXPECT_EQ(LinesStartingWith(result.output, {"invokes: ", "Invoke"}), expected) << result.output;
}
