// A huge body flung far too fast in the player: held for its speed, not its size, and falling again once a
// script stops it.
#include "Tests/PlayerApis/PlayerApiRun.h"

#include <gtest/gtest.h>

namespace
{
TEST(PlayerFlungBody, AHugeSphereFlungIsHeldForItsSpeedAndFallsOnceStoppedAsOneNeverFlung)
{
    TemporaryFolder folder;
    // Fifteen fixed steps of 0.02 s take nine frames of 1/30 s.
    const RunResult result = PlayFixture(ZELVO_PLAYER_FLUNGBODY_DATA, 12, folder);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> expected = {
        // A sphere of radius 2e5 (bounds 4e5 x sqrt(3) = 6.9e5 across, which the kit simulates) given 1e8
        // would sweep 2e6 in a step: it is held where it was, its velocity kept.
        "flung held 0.00 at 1.00e8",
        // Stopped, it falls as the other did from the start: 9.81 x 0.02^2 x (1 + ... + 10) = 0.22.
        "flung stopped fell 0.22 in ten steps, the other 0.22",
    };
    EXPECT_EQ(LinesStartingWith(result.output, {"flung "}), expected) << result.output;
    EXPECT_EQ(CountOf(result.output,
                      "The actor moves too fast to simulate (its bounds over one step span more "
                      "than 1e6): it is held still until it is slower."),
              1u)
        << result.output;
    EXPECT_EQ(CountOf(result.output, "too large to simulate"), 0u) << result.output;
}
} // namespace
