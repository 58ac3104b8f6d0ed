// Scripts in the player change the simulation's settings, cast rays with long directions, reshape a sphere
// collider, ask wheels about the ground and hear a collision from both sides of its pair.
#include "Tests/PlayerApis/PlayerApiRun.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// The output of the settings fixture, played for half a second.
const std::string& SettingsOutput()
{
    static const std::string output = []
    {
        TemporaryFolder folder;
        const RunResult result = PlayFixture(ZELVO_PLAYER_PHYSICSSETTINGS_DATA, 15, folder);
        EXPECT_EQ(result.exitCode, 0) << result.output;
        return result.output;
    }();
    return output;
}

// Its "settings" lines.
const std::vector<std::string>& SettingsLines()
{
    static const std::vector<std::string> lines = LinesStartingWith(SettingsOutput(), {"settings "});
    return lines;
}

bool Logged(const std::string& text)
{
    return SettingsOutput().find(text) != std::string::npos;
}

std::vector<std::string> Prefixed(const std::vector<std::string>& keys)
{
    std::vector<std::string> wanted;
    for (const std::string& line : SettingsLines())
        for (const std::string& key : keys)
            if (line.rfind("settings " + key + " ", 0) == 0)
                wanted.push_back(line);
    return wanted;
}

// Each setting as the physics manager of the data holds it, then as set by the script.
TEST(PlayerPhysicsSettings, SettingsReadBackClampAndTakeEffect)
{
    const std::vector<std::string> expected = {
        "settings gravity (0.00, -5.00, 0.00)",
        "settings gravity (0.00, -20.00, 0.00)",
        "settings minPenetrationForPenalty 0.02",
        "settings minPenetrationForPenalty 0.04",
        "settings bounceThreshold 1.50",
        "settings bounceThreshold 3.00",
        "settings sleepVelocity 0.20",
        "settings sleepVelocity 0.40",
        "settings sleepAngularVelocity 0.30",
        "settings sleepAngularVelocity 0.60",
        "settings maxAngularVelocity 9.00",
        "settings maxAngularVelocity 12.00",
        // NaN and infinity are refused: the values set before stay.
        "settings refused sleepVelocity 0.40 maxAngularVelocity 12.00",
        // Loaded 8; set to 0, 1000 and 20 the count is kept within 1..100.
        "settings solverIterationCount 8 1 100 20",
        // The penalty force reads 0 before and after it is set to 5.
        "settings penetrationPenaltyForce 0.00 0.00",
        // A body dropped from 50 under the new gravity: after ten steps of 0.02 s its speed is
        // 20 x 0.2 = 4 and it has fallen 20 x 0.02^2 x (1 + ... + 10) = 0.44 (the loaded gravity would give
        // 1 and 0.11).
        "settings faller -4.00 0.44",
    };
    EXPECT_EQ(Prefixed({"gravity", "minPenetrationForPenalty", "bounceThreshold", "sleepVelocity",
                        "sleepAngularVelocity", "maxAngularVelocity", "refused", "solverIterationCount",
                        "penetrationPenaltyForce", "faller"}),
              expected);
    for (const char* refusal :
         {"Setting Physics.sleepVelocity to NaN is refused: the value must be a finite number.",
          "Setting Physics.maxAngularVelocity to Infinity is refused"})
        EXPECT_TRUE(Logged(refusal)) << refusal;
}

TEST(PlayerPhysicsSettings, RaysWithLongDirectionsMeetWhatUnitOnesMeetAndSpheresTakeTheirNewShape)
{
    const std::vector<std::string> expected = {
        // A box 10 along z from the origin: its near face at 9.5, with the direction (0, 0, 1) or
        // (0, 0, 5); a distance of 9.6 reaches it and 9.4 does not, with each of the three raycasts.
        "settings ray unit True Target 9.50 (-50.00, 5.00, 9.50)",
        "settings ray long True Target 9.50 (-50.00, 5.00, 9.50)",
        "settings ray long reaches True Target 9.50 (-50.00, 5.00, 9.50)",
        "settings ray long short False none",
        "settings ray long test True False",
        "settings ray long all 1 Target 9.50",
        // Rays down from y 10 at the ball's centre (30, 0, 0) and 1.5 to its side: radius 0.5 puts its top
        // at 0.5 and misses the side ray; radius 2 at 2, and the side ray meets it sqrt(4 - 1.5^2) = 1.32
        // high; the centre raised to (0, 3, 0) lifts both by 3.
        "settings ball loaded 0.50 (0.00, 0.00, 0.00)",
        "settings ball loaded middle True Ball 9.50 (30.00, 0.50, 0.00)",
        "settings ball loaded aside False none",
        "settings ball radius 2 2.00 (0.00, 0.00, 0.00)",
        "settings ball radius 2 middle True Ball 8.00 (30.00, 2.00, 0.00)",
        "settings ball radius 2 aside True Ball 8.68 (31.50, 1.32, 0.00)",
        "settings ball centre (0, 3, 0) 2.00 (0.00, 3.00, 0.00)",
        "settings ball centre (0, 3, 0) middle True Ball 5.00 (30.00, 5.00, 0.00)",
        "settings ball centre (0, 3, 0) aside True Ball 5.68 (31.50, 4.32, 0.00)",
    };
    EXPECT_EQ(Prefixed({"ray", "ball"}), expected);
}

// Wheels of radius 0.4 with 0.3 of suspension travel and a spring of 5000 N/m.
TEST(PlayerPhysicsSettings, WheelsKeepTheirMassAndSteerAngleAndFindTheGroundOnlyWhenNearIt)
{
    const std::vector<std::string> expected = {
        // A mass of 0 is stored as 0.00001; a steer angle of 90 reads back as 90 from a wheel with a
        // shape, and as 0 from one on an inactive game object.
        "settings wheel mass 0.00001 steer 90.00",
        "settings wheel parked steer 0.00",
        // isGrounded, GetGroundHit's answer, the collider and the force of the hit: 20 up in the air no
        // ground within 0.7, and the hit record keeps the force 7 it was given; 0.5 over the ground the
        // spring is pressed by 0.2, a force of 1000.
        "settings wheel aloft False False none 7.00",
        "settings wheel grounded True True Ground 1000.00",
        // The aloft wheel then given NaN and infinities keeps its mass, radius and steer angle and the torque
        // it has (none); a suspension distance of -1 is kept as given.
        "settings wheel refused mass 0.00001 radius 0.40 suspensionDistance -1.00 steer 90.00 motorTorque "
        "0.00",
        // A negative travel works by its length, from a file as from a script. The file's -0.3 presses
        // the spring by 0.2 as 0.3 does. The grounded wheel given -1 reaches 0.4 + 1 below its centre and
        // still meets the ground 0.5 below: 0.1 of its travel is used, the spring pressed by 0.9, a force of
        // 4500 (with no travel at all its ray of 0.4 would not reach the ground).
        "settings wheel file travel -0.30 True True Ground 1000.00",
        "settings wheel grounded travel -1.00 True True Ground 4500.00",
    };
    EXPECT_EQ(Prefixed({"wheel"}), expected);
    for (const char* setting :
         {"mass to NaN", "radius to NaN", "steerAngle to Infinity", "motorTorque to NaN"})
        EXPECT_TRUE(Logged(std::string("Setting WheelCollider.") + setting + " is refused")) << setting;
}

// A ball dropped onto a pad without a rigid body: each logs the first collision it hears of.
TEST(PlayerPhysicsSettings, EachSideOfACollisionSeesTheOtherPartyAndNormalsTowardsItself)
{
    // Whichever of the two the kit puts second in the pair: each sees the other's rigid body (none for the
    // pad) and collider, the other's velocity relative to its own as the two met, itself as each contact's
    // "this" collider, and normals that point from the other towards itself. The ball falls from 3 under a
    // gravity of 20 (set before the first step): after n steps of 0.02 s its speed is 0.4 n and it has fallen
    // 0.004 n (n + 1). The pad's top at 1 lies 1.5 below the ball's bottom: the ball has passed it after 19
    // steps (1.52), and the 20th step meets the pad with the 0.4 x 19 = 7.6 the ball had as it began. The
    // pad does not move: the ball sees (0, 7.6, 0), the pad the ball's own (0, -7.6, 0).
    std::vector<std::string> expected = {
        "settings hit Drop body none collider Pad relative velocity (0.00, 7.60, 0.00) contacts 1 Drop Pad "
        "(0.00, 1.00, 0.00)",
        "settings hit Pad body Drop collider Drop relative velocity (0.00, -7.60, 0.00) contacts 1 Pad Drop "
        "(0.00, -1.00, 0.00)",
    };
    std::vector<std::string> heard = Prefixed({"hit"});
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, expected);
}
} // namespace
