// A transform hierarchy, one as deep as may be, and the time manager's settings, read and changed by a
// script in the player; and clocks that are no finite number, held by the level file or set by a script.
#include "Tests/PlayerApis/PlayerApiRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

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

// The time manager of the fixture's "mainData" holds a time scale of minus infinity, written by the test over
// the fixture's 0.765432: it is refused as the level loads, with the setter's line, and the player plays on
// at the scale it had, 1. ClockGuardProbe.cs then sets the scale, the fixed and the maximum step to the
// infinities and NaN from its fourth frame, and the capture rate to the ends of an int.
TEST(PlayerTimeHierarchy, ClocksThatAreNoFiniteNumberFromTheFileOrAScriptKeepTheFramesGoing)
{
    TemporaryFolder folder;
    const std::filesystem::path data = std::filesystem::path(folder.Path()) / "Data";
    std::filesystem::copy(ZELVO_PLAYER_DAMAGEDCLOCKS_DATA, data, std::filesystem::copy_options::recursive);
    std::string bytes = ReadFile((data / "mainData").string());
    const float marker = 0.765432f;
    char pattern[4];
    std::memcpy(pattern, &marker, 4);
    const size_t at = bytes.find(std::string(pattern, 4));
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bytes.find(std::string(pattern, 4), at + 1), std::string::npos);
    const float minusInfinity = -INFINITY;
    std::memcpy(&bytes[at], &minusInfinity, 4);
    std::ofstream(data / "mainData", std::ios::binary | std::ios::trunc) << bytes;

    const RunResult result = PlayFixture(data.string(), 6, folder);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string refused = "Time.timeScale is out of range. Needs to be between 0.01 and 100.";
    const std::vector<std::string> expected = {
        refused,
        // The first frame stands at 0 with the step at 0, the second moves by 0.02 (the start counts as a
        // pause), the others by the real 1/30 s, each taking the steps of 0.02 s up to its time.
        "clocks frame 1 scale 1.0000 time 0.0000 fixed 0.0000 steps 1",
        "clocks frame 2 scale 1.0000 time 0.0200 fixed 0.0200 steps 2",
        "clocks frame 3 scale 1.0000 time 0.0533 fixed 0.0400 steps 3",
        "clocks frame 4 scale 1.0000 time 0.0867 fixed 0.0800 steps 5",
        // From the script minus infinity, infinity and NaN are refused, each with the line; minus 1e30 is a
        // scale as any negative one is. A fixed step is kept within 0.0001 and 10, NaN the smallest; a
        // maximum step within the fixed step and 1/3, NaN the largest; the capture rate is taken as it is.
        refused,
        refused,
        refused,
        "clocks script scale 1.0000 1.0000 1.0000 -1000000000000000000000000000000.0000",
        "clocks script step 0.0001 10.0000 0.0001 max 0.0200 0.3333 0.3333 capture -2147483648 2147483647",
        "clocks frame 5 scale 1.0000 time 0.1200 fixed 0.1200 steps 7",
        "clocks frame 6 scale 1.0000 time 0.1533 fixed 0.1400 steps 8",
    };
    EXPECT_EQ(LinesStartingWith(result.output, {"clocks ", refused}), expected) << result.output;
    EXPECT_EQ(CountOf(result.output, refused + " (Filename: Runtime/Input/TimeManager Line: 293)"), 4u)
        << result.output;
}
