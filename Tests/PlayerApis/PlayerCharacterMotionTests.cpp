// Character controllers moved by a script in the player: what their moves report, and how steps, slopes,
// gravity and pushed bodies shape the walk.
#include "Tests/PlayerApis/PlayerApiRun.h"

#include <gtest/gtest.h>

namespace
{
TEST(PlayerCharacterMotion, MovesReportFlagsVelocitiesAndHits)
{
    TemporaryFolder folder;
    const RunResult result = PlayFixture(ZELVO_PLAYER_CHARACTERMOTION_DATA, 110, folder);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> lines = LinesStartingWith(result.output, {"motion ", "hit "});
    // Frames take 1/30 s, fixed steps 0.02 s; gravity is 9.81 down. Every controller is 2 high with
    // radius 0.5, its centre 1 above its Transform, slope limit 45 and step offset 0.3.
    const std::vector<std::string> expected = {
        "motion settings 2.00 0.50 45.00 0.30 (0.00, 1.00, 0.00) True",
        // The velocity is the displacement over the frame's delta: 0.3 * 30; a move shorter than the
        // minimum move distance (0.05) is not made.
        "motion free None False (9.00, 0.00, 0.00) x 0.30",
        "motion short (0.00, 0.00, 0.00)",
        "hit Walker Floor Floor (0.0, 1.0, 0.0)",
        "motion landed Below True Below",
        // Inside a fixed step the displacement is divided by the fixed delta: 0.1 * 50.
        "motion fixed velocity (5.00, 0.00, 0.00)",
        // Three SimpleMoves from the air: the horizontal speed is ignored (no grounded move before), the
        // vertical speed grows by 9.81/30 each, the drop is (1 + 2 + 3) * 9.81 / 900. A teleport starts
        // the fall anew.
        "motion falling x 0.00 dy -0.065 velocity (0.00, -0.98, 0.00) False",
        "motion teleported velocity (0.00, -0.33, 0.00)",
        "hit Walker Wall Wall (-1.0, 0.0, 0.0)",
        // Walking down into the wall (its face at 5.5) stops the capsule before it: sides and below.
        "motion wall 5 stopped before the face True",
        // The first SimpleMove after a teleport still counts as grounded (the last move's flags) and
        // sets the ground speed -2; the next one, in the air, keeps it whatever speed it is given.
        "motion left the ground None",
        "motion airborne None velocity x -2.00",
        "motion pushed crate moved True",
        "motion kept crate moved False",
        "motion 0.2 step with offset 0.30 climbed True",
        // A step is climbed when it is lower than the step offset, also one set while walking.
        "motion 0.5 step with offset 0.30 climbed False 5",
        "motion 0.5 step with offset 0.60 climbed True",
        // A slope within the 45 degree limit is walked up, a steeper one not until the limit is 90.
        "motion 30 degree ramp climbed True",
        "motion 60 degree ramp climbed False",
        "motion 60 degree ramp with limit 90.00 climbed True",
    };
    EXPECT_EQ(lines, expected) << result.output;
}
} // namespace
