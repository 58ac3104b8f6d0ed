// The player runs a script's timed calls (Invoke and its kin), its messages through a hierarchy and the
// calls an input script queues for the scripts.
#include "Tests/PlayerApis/PlayerApiRun.h"

#include <gtest/gtest.h>

namespace
{
TEST(PlayerMessages, InvokesAndMessagesReachTheirReceiversInOrder)
{
    TemporaryFolder folder;
    const RunResult result =
        PlayFixture(ZELVO_PLAYER_SCRIPTMESSAGES_DATA, 30, folder,
                    std::string("--input-script '") + ZELVO_PLAYER_SCRIPTMESSAGES_SOURCE + "/input.txt'");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> lines =
        LinesStartingWith(result.output, {"probe ", "heard ", "count ", "SendMessage: "});
    // Invoke with 0 comes after Start, not inside it; the cancelled and the missing method never run; the
    // repeating call comes every 0.1 s (3 frames) until every Invoke is cancelled, the coroutine lives on;
    // a disabled behaviour is still invoked. The broadcast goes depth first and skips the inactive child.
    const std::vector<std::string> expected = {
        "probe 1: invoking True True False",
        "probe 1: after cancel False True",
        "probe 1: refused: Invoke repeat rate has to be larger than 0.00001F)",
        "probe 1: started",
        "probe 1: Once",
        "probe 3: Single",
        "probe 5: Tick 1",
        "probe 8: Tick 2",
        "probe 11: Tick 3",
        "probe 11: all cancelled False",
        "probe 11: WhileDisabled",
        "probe 11: broadcast",
        "heard by Root: down",
        "heard by Left: down",
        "heard by Leaf: down",
        "heard by Right: down",
        "probe 11: upwards",
        "heard by Leaf: up",
        "heard by Left: up",
        "heard by Root: up",
        "probe 11: to the leaf",
        "count on Leaf: 2",
        "probe 11: nobody answered",
        "heard by Probe: from a component",
        "probe 11: done",
        "probe 17: coroutine resumed",
        // The calls the input script queues, delivered in frame 20: a text, an integer, a number for an
        // integer parameter; a number no integer holds is refused (below), so the method counts as found.
        "heard by Left: queued",
        "count on Leaf: 7",
        "count on Leaf: 2",
        // A method nobody on the object has, and in the next frame an object nobody is: each said once.
        "SendMessage: object Root does not have receiver for function Nobody!",
        "SendMessage: object Missing not found!",
    };
    EXPECT_EQ(lines, expected) << result.output;
    // A message without its argument, and a text for a number: both logged, the script goes on.
    EXPECT_NE(result.output.find("Calling function Hear with no parameters but the function requires 1."),
              std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("MissingMethodException: Method 'Receiver.Count' not found."),
              std::string::npos)
        << result.output;
    // 99999999999999 is read as the nearest float, 1e+14, past Int32's largest value.
    EXPECT_NE(
        result.output.find("Failed to call function Count of class Receiver\nThe value 1e+14 does not fit "
                           "the function's parameter of type Int32."),
        std::string::npos)
        << result.output;
}
} // namespace
