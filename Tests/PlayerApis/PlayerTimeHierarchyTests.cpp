// A transform hierarchy, one as deep as may be, and the time manager's settings, read and changed by a
// script in the player.
#include "Tests/PlayerApis/PlayerApiRun.h"

#include <gtest/gtest.h>

// The parent stands at (1, 2, 3), turned 90 degrees about y (x goes to -z) and scaled 2; its child sits at
// (1, 0, 0) in it, scaled (1, 3, 1). The child's point (0, 1, 0) is (1, 3, 0) in the parent, (2, 6, 0)
// scaled, (0, 6, -2) turned: (1, 8, 1) in the world.
TEST(PlayerTimeHierarchy, TransformsAndTheClockReadAndSetByAScript)
{
    TemporaryFolder folder;
    const RunResult result = PlayFixture(ZELVO_PLAYER_TIMEANDHIERARCHY_DATA, 61, folder);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> lines = LinesStartingWith(result.output, {"hierarchy ", "time "});
    const std::vector<std::string> expected = {
        // The lossy scale undoes the world rotation before it takes the diagonal: the turn does not swap or
        // zero the axes.
        "hierarchy scale (1.0000, 3.0000, 1.0000) lossy (2.0000, 6.0000, 2.0000) root Parent",
        // Directions ignore position and scale: world -z is the parent's (and so the child's) x.
        "hierarchy points (1.0000, 8.0000, 1.0000) back (0.0000, 1.0000, 0.0000) parent at (-1.0000, 0.0000, "
        "0.0000) direction (1.0000, 0.0000, 0.0000)",
        "hierarchy matrices (1.0000, 8.0000, 1.0000) (-1.0000, 0.0000, 0.0000)",
        // A transform counts as a child of itself.
        "hierarchy child of parent True, of itself True, parent of child False",
        // A zero axis turns nothing; a longer one is normalised, the angle is in radians, and the turn comes
        // before the parent's: up goes to -x, which the parent's turn takes to +z.
        "hierarchy turned (0.0000, 1.0000, 0.0000) (0.0000, 1.0000, 0.0000) (0.0000, 0.0000, 1.0000)",
        "time defaults step 0.0200 max 0.3333 capture 0",
        // The maximum step lies between the fixed step and a third of a second; a fixed step above the
        // maximum raises it.
        "time max 0.0200 0.3333, raised by the step to 0.2500",
        // The fixed step is kept within 0.0001 and 10.
        "time step 0.0001 10.0000",
        // A chain of 65537 transforms is as deep as a hierarchy may be: every walk up from its leaf reaches
        // the root, where the leaf stands (the other local positions are 0). Below the leaf, and the chain
        // below another root, would be deeper; the root below its own leaf would be its own ancestor.
        "hierarchy chain depth 65536 at (5.0000, 1.0000, 0.0000) root Chain",
        "hierarchy refused: a level more True, the chain below another root True, the root below its leaf "
        "True, leaf children 0",
        // Detached children keep their world pose and become roots.
        "hierarchy detached True 0 at (1.0000, 2.0000, 1.0000) root Child",
        // Inside a fixed step the script's clock is the fixed clock, which steps by 0.02 from 0.
        "time in a fixed step 0.0800 True",
        // Both frame counters count every frame; in a frame the fixed clock stands at the last step not past
        // the frame's time; the first level was loaded at time 0.
        "time frame 9 True, fixed behind True, since load True",
        // A capture rate of 25 advances each frame by exactly 1/25 s, whatever the real time.
        "time capture 25 0.0800 0.0400",
        // A full load of the second level restarts the time since the level load at 0 in its first frame,
        // while the clock goes on: 0.02 for the second frame, 18 frames of 1/30 s, two captured of 1/25 s and
        // nine of 1/30 s make 1 s. Six frames later both have moved on by 0.2.
        "time loaded level 1 since load 0.0000, time 1.0000",
        "time 6 frames on since load 0.2000, time 0.2000",
        // The smoothed delta takes a fifth of each new delta: after some 40 steady frames it has reached
        // 1/30.
        "time smoothed 0.0333 0.0333",
    };
    EXPECT_EQ(lines, expected) << result.output;
    // The two moves too deep say so; the loop is refused without a word.
    EXPECT_EQ(
        CountOf(result.output, "would place a transform deeper than 65536 levels: the parent is not changed"),
        2u)
        << result.output;
}
