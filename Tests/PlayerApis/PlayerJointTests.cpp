// Joints read, changed and broken by a script in the player, and where they hold their bodies.
#include "Tests/PlayerApis/PlayerApiRun.h"

#include <gtest/gtest.h>

namespace
{
TEST(PlayerJoints, JointsHoldDriveAndBreak)
{
    TemporaryFolder folder;
    const RunResult result = PlayFixture(ZELVO_PLAYER_JOINTS_DATA, 70, folder);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> lines = LinesStartingWith(result.output, {"joint "});
    // Every body is a unit box of mass 1 that the file puts 5 above the origin; gravity is 9.81 down.
    const std::vector<std::string> expected = {
        // What the file holds reads back unchanged: the hinge's limits in their given order; setting the
        // motor switches nothing on.
        "joint hinge limits 30.00 -30.00",
        "joint hinge spring 100.00 10.00 45.00 False",
        "joint hinge motor 3.00 True False",
        "joint weld Infinity Infinity (0.00, 0.00, 0.00) (1.00, 0.00, 0.00)",
        "joint chained to Anchor Block",
        "joint spring 1000.00 60.00 3.00 1.00",
        "joint limb -20.00/0.00/2.00/0.00 70.00/0.50/0.00/0.00 40.00/0.00/0.00/1.00 0.00/0.00/0.00/0.00 "
        "(0.00, 1.00, 0.00)",
        // The character joint's drive target is the body's world rotation when the joint was made (a
        // quarter turn about y); its drive starts at spring 50, damper 5, force 20 and keeps its mode.
        "joint limb target 0.00 0.71 0.00 0.71 drive 0/50.00/5.00/20.00",
        "joint limb drive 3/10.00/1.00/5.00",
        // A configurable joint left to its defaults: every motion free, projection off at 0.1 and 5
        // degrees, secondary axis y.
        "joint free block 222222 0 0.10 5.00 (0.00, 1.00, 0.00) 0 False 0/0.00/0.00/0.00",
        "joint limited block 1 0.50/0.00/0.00/0.00",
        "joint driven block 2/0.00/1000.00/10000.00 (0.00, 0.00, 0.00)",
        // A break force of 5 gives under the body's weight in the first step; the joint cannot be
        // destroyed inside the message and is removed after it.
        "joint break Weak Weld at frame 1, force above 1 True",
        "joint break Weak Weld joint still there True",
        // The limits 30 and -30 reach the joint as the range -30 to 30, which a motor of 90 degrees a
        // second presses against; a motor of 180 degrees a second turns its hinge at that speed; the
        // spring switched on while the joint runs pulls to its 45 degrees.
        "joint limited hinge angle 30 0",
        "joint motor hinge velocity 180",
        "joint spring hinge angle 45",
        "joint weak weld gone True, fell True",
        "joint strong weld fell 0.00, chained block fell 0.00",
        // Distances 3 and 1 make the range 1 to 3: the body falls from its anchor to 3 and its stiff
        // spring holds it there.
        "joint hanging spring fell 3.0",
        // Locked linear motions hold the limb; the free block falls, the locked one stays, the limited
        // one falls by its linear limit (a distance), the driven one rests at its target velocity 0.
        "joint limb fell 0.00",
        "joint free block fell True, locked block fell 0.00, limited block fell 0.5, driven block moved 0.00",
        // The slerp drive (drive mode 2 counts as 1) turns its block to the 60 degrees set on the live joint;
        // the twist limits 40 and -40 reach the joint as -40 to 40, which the twist drive's target
        // velocity presses against.
        "joint turned block 60, twisted block 40",
        // A break force lowered on the live joint breaks it; a target velocity set on the live joint
        // drives the block at 2; the world-space switch rebuilds the joint, which still holds.
        "joint break Strong Weld at frame 47, force above 1 True",
        "joint break Strong Weld joint still there True",
        // A weld whose anchor the script moves 1 from the body's centre carries a torque of 9.81, above its
        // break torque of 2.
        "joint break Torqued Weld at frame 47, force above 1 True",
        "joint break Torqued Weld joint still there True",
        "joint strong weld gone True, torqued weld gone True",
        "joint driven block speed 2.0",
        "joint locked block True fell 0.00",
        "joint chained block rose with its anchor 1.00",
    };
    EXPECT_EQ(lines, expected) << result.output;
    EXPECT_EQ(CountOf(result.output,
                      "Destroying object immediately is not permitted during physics trigger and "
                      "contact callbacks. You must use Destroy instead."),
              3u)
        << result.output;
}
} // namespace
