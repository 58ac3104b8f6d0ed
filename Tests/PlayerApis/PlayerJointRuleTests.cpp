// Character and configurable joints whose settings the physics kit refuses, from the file and set by a
// script on live joints: a refused joint is not made, a live one keeps what it had, and the kit's line names
// the rule. Wide settings the kit accepts hold as set. Soft limits bounce and give on either of the kit's
// paths, and +Infinity is no limit for a drive's force or a joint's break limits.
#include "Tests/PlayerApis/PlayerApiRun.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
TEST(PlayerJointRules, RefusedJointSettingsMakeNoJointOrLeaveTheLiveOneAsItWas)
{
    TemporaryFolder folder;
    const RunResult result = PlayFixture(ZELVO_PLAYER_JOINTRULES_DATA, 18, folder);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // Every body is a unit box of mass 1 that the file puts 5 up; half a second is 25 fixed steps of 0.02 s.
    const std::vector<std::string> expected = {
        // Loaded with a setting the kit refuses, each is left without a joint and falls freely:
        // 9.81 x 0.02^2 x (1 + ... + 25) = 1.28. The file's values read back as they are.
        "rules Loaded Swing Limb 190.00 fell 1.3",
        "rules Loaded Twist Limb -200.00 fell 1.3",
        "rules Loaded Twist Block -200.00 40.00 fell 1.3",
        "rules Loaded Free Swing Block 100.00 2 fell 1.3",
        "rules Loaded Wide Swing Block 190.00 fell 1.3",
        "rules Loaded Slerp Block 000 1 fell 1.3",
        // The live ones hang from an anchor 1 beside them, so that gravity turns them about the rotation the
        // refused setting would have freed. Their limits of 0 hold them level; the setters store the values.
        "rules Live Swing Limb 190.00 fell 0.0",
        "rules Live Twist Limb -200.00 fell 0.0",
        "rules Live Twist Block -200.00 40.00 fell 0.0",
        "rules Live Free Swing Block 100.00 2 fell 0.0",
        "rules Live Wide Swing Block 190.00 fell 0.0",
        // Free to turn with the slerp drive, it keeps turning freely when the script locks its angular
        // motions,
        // and has swung down most of the way below its anchor.
        "rules Live Slerp Block 000 1 fell 0.9",
    };
    EXPECT_EQ(LinesStartingWith(result.output, {"rules "}), expected) << result.output;

    struct Rule
    {
        const char* line;
        size_t count;
    };
    const Rule rules[] = {
        // Both swing limbs and both wide swing blocks.
        {"D6 joint descriptor is invalid: a limited swing's limit lies in [0, pi]", 4},
        // Both twist limbs, the loaded twist block, and the live one twice: its low limit and its high limit.
        {"D6 joint descriptor is invalid: a limited twist's limits lie in [-pi, pi]", 5},
        {"D6 joint descriptor is invalid: a limited swing's limit is at most pi/2 while the other swing is "
         "free",
         2},
        // The loaded slerp block, and the live one once for each of its three angular motions.
        {"D6 joint descriptor is invalid: the slerp drive needs all three angular motions unlocked", 4},
    };
    for (const Rule& rule : rules)
        EXPECT_EQ(CountOf(result.output, rule.line), rule.count) << rule.line << "\n" << result.output;
}

TEST(PlayerJointRules, AcceptedWideSwingsAndFreeMotionsHoldAsSet)
{
    TemporaryFolder folder;
    const RunResult result = PlayFixture(ZELVO_PLAYER_JOINTRULES_DATA, 90, folder);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // Each body hangs level 1 beside its anchor, so gravity turns it about the world z axis: through the
    // lowest point at 90 degrees and up to level on the far side at 180, as high as it started. The limb's
    // swing axis or twist axis, or the block's secondary axis, is that z axis; every other angular motion is
    // locked or limited to 0. A limit stops the body at its angle and a free motion lets it reach the far
    // side but no higher (the solver leaves each up to 2 degrees short), and the anchor stays where it was.
    const std::vector<std::string> expected = {
        "swing Swing 1 Limb 120 turned 119 rose 0.0 off its anchor 0.0",
        "swing Swing 1 Limb 170 turned 168 rose 0.0 off its anchor 0.0",
        "swing Swing 2 Limb 170 turned 168 rose 0.0 off its anchor 0.0",
        "swing Twist Limb 170 turned 168 rose 0.0 off its anchor 0.0",
        // Both swings limited past a quarter turn: the one turned holds at its limit.
        "swing Both Swings Limb 120 turned 119 rose 0.0 off its anchor 0.0",
        "swing Both Swings Limb 120 Turned By 2 turned 119 rose 0.0 off its anchor 0.0",
        "swing Y Block 120 turned 119 rose 0.0 off its anchor 0.0",
        "swing Y Block 170 turned 168 rose 0.0 off its anchor 0.0",
        "swing Y Free Block turned 178 rose 0.0 off its anchor 0.0",
    };
    EXPECT_EQ(LinesStartingWith(result.output, {"swing "}), expected) << result.output;
}

TEST(PlayerJointRules, JointsWhoseEveryAngularAxisTurnsAQuarterTurnHoldASwingTwistLimit)
{
    TemporaryFolder folder;
    const RunResult result = PlayFixture(ZELVO_PLAYER_JOINTRULES_DATA, 90, folder);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // As in the wide-swing rows, each body hangs level 1 beside its anchor and gravity turns it about world
    // z, on which the limb's swing axis, or the block's axis (its twist) or secondary axis (its swing 1),
    // lies. None of their angular axes is limited below a quarter turn, so the limit is a swing-twist one:
    // the turned axis stops at its limit (or, free, turns to the far side at 180 and no further), the body
    // stays in its plane (its own z axis on world z), and its anchor holds: within 0.05 as it swings (the
    // solver lets it drift up to 0.02, as in the wide-swing rows) and within 0.01 at the end.
    const std::vector<std::string> expected = {
        // The limb of swing 1 170 (twist and swing 2 0) is cut to 40 as it passes 165.
        "cone Cut Limb cut at 165",
        // So is the block of angular y 170 (x and z locked).
        "cone Cut Block cut at 165",
        // Twist -120 to 120, both swings 120, turned by swing 1.
        "cone Cone Limb turned 120 leaves its plane 0 off its anchor 0.0 at the end within 0.01",
        // Twist -120 to 120, both swings free.
        "cone Twist Cone Block turned 120 leaves its plane 0 off its anchor 0.0 at the end within 0.01",
        // All three limited to 170.
        "cone Wide Cone Block turned 170 leaves its plane 0 off its anchor 0.0 at the end within 0.01",
        // Twist free, both swings 100.
        "cone Free Twist Cone Block turned 100 leaves its plane 0 off its anchor 0.0 at the end within 0.01",
        // Back inside its new limit along its plane, and never again past it.
        "cone Cut Limb turned 40 leaves its plane 0 off its anchor 0.0 at the end within 0.01",
        "cone Cut Block turned 40 leaves its plane 0 off its anchor 0.0 at the end within 0.01",
    };
    EXPECT_EQ(LinesStartingWith(result.output, {"cone "}), expected) << result.output;
}
} // namespace

namespace
{
// Each body of the soft-limit fixture is a unit box of mass 1 hanging level with its centre 1 beside its
// anchor, so that gravity turns it about the world z axis with a torque of 9.81 cos(angle) against an inertia
// about the anchor of 1/6 + 1 = 7/6.
TEST(PlayerSoftJointLimits, BouncyLimitsGiveBackTheSpeedTheyMet)
{
    TemporaryFolder folder;
    const RunResult result = PlayFixture(ZELVO_PLAYER_SOFTLIMITS_DATA, 90, folder);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // Falling from level, each passes its lowest point at sqrt(2 x 9.81 / (7/6)) = 4.10 rad/s, 235 degrees a
    // second (231 with the bodies' angular drag), and comes to its limit of 120 at sqrt(2 x 9.81 x sin 60 /
    // (7/6)) = 3.82 rad/s, 219 (217). With bounciness 1 it leaves the limit at the speed it met it with and
    // swings back through its lowest point about as fast as it swung out; with 0, the character limb's and
    // the configurable block's 6-DoF stop slows it before the limit and holds it there, the swing-twist stop
    // of the cone limb (every angular axis turning a quarter turn or more) stops it at the limit, and it
    // falls back from rest at 120 to its lowest point at sqrt(2 x 9.81 x (1 - sin 60) / (7/6)) = 1.50 rad/s,
    // 86 degrees a second.
    std::vector<std::string> expected = {
        "bounce Dead Limb swung out at 231, met its limit at 4, left it at 0 and swung back at 83",
        "bounce Dead Block swung out at 231, met its limit at 4, left it at 0 and swung back at 83",
        "bounce Bouncy Limb swung out at 231, met its limit at 217, left it at 217 and swung back at 226",
        "bounce Bouncy Block swung out at 231, met its limit at 217, left it at 217 and swung back at 226",
        "bounce Dead Cone Limb swung out at 231, met its limit at 72, left it at 0 and swung back at 88",
        "bounce Bouncy Cone Limb swung out at 231, met its limit at 217, left it at 217 and swung back at "
        "226",
    };
    // Each is logged when it turns out again, the bouncy ones first.
    std::vector<std::string> lines = LinesStartingWith(result.output, {"bounce "});
    std::sort(lines.begin(), lines.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected) << result.output;
}

TEST(PlayerSoftJointLimits, SoftLimitsRestWhereTheirSpringHoldsGravity)
{
    TemporaryFolder folder;
    const RunResult result = PlayFixture(ZELVO_PLAYER_SOFTLIMITS_DATA, 380, folder);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // A limit of 45 with spring 20 and damper 1, loaded (the limb) or set on the live joint (the block):
    // past the limit the spring's 20 x (angle - 45 degrees in radians) holds gravity's 9.81 cos(angle) at
    // 59.3 degrees, 14.3 past the limit (the solver leaves it 0.2 short). The hard limit holds it at 45 (the
    // 6-DoF stop leaves it 0.2 past).
    const std::vector<std::string> expected = {
        "limit Soft Block 45 0 20 1",
        "rest Soft Limb at 59.1",
        "rest Hard Limb at 45.2",
        "rest Soft Block at 59.1",
        "rest Hard Block at 45.2",
        // Twist and both swings soft at 45, so that its spring may give any way: held as a swing-twist limit.
        "rest Soft Cone Limb at 59.1",
    };
    EXPECT_EQ(LinesStartingWith(result.output, {"rest ", "limit "}), expected) << result.output;
}

TEST(PlayerSoftJointLimits, InfiniteDriveForcesAndBreakLimitsAreNoLimit)
{
    TemporaryFolder folder;
    const RunResult result = PlayFixture(ZELVO_PLAYER_SOFTLIMITS_DATA, 60, folder);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // A script's +Infinity is the largest force: the drive keeps its spring of 1000 (a position drive, which
    // gravity's 9.81 turns by 0.6 degrees, 3.1 as it first swings) as the finite control does, where the
    // block without a drive swings down and up to the far side at 180. The break limits read back as set; the
    // unbreakable block hangs where it was welded, where the control with a break force of 1 breaks under its
    // weight of 9.81 and falls 9.81 x 1.5^2 / 2 = 11 (10.6 from where it broke).
    const std::vector<std::string> expected = {
        "drive Infinite Drive Block reads 1 1000 50 Infinity",
        "drive Finite Drive Block reads 1 1000 50 1000",
        "drive Driven Limb reads 1000 Infinity",
        "break Unbreakable Block reads Infinity Infinity",
        "break Breakable Block reads 1 Infinity",
        "drive Infinite Drive Block turned 3.1",
        "drive Finite Drive Block turned 3.1",
        "drive Undriven Block turned 178.0",
        "break Unbreakable Block kept its joint and fell 0.0",
        "break Breakable Block lost its joint and fell 10.6",
    };
    EXPECT_EQ(LinesStartingWith(result.output, {"drive ", "break "}), expected) << result.output;
    EXPECT_EQ(CountOf(result.output, "is refused"), 0u) << result.output;
}
} // namespace
