// Rigid bodies, constant forces, colliders and joints set and read back by a script in the player, and how
// the bodies move under the script's pushes.
#include "Tests/PlayerApis/PlayerApiRun.h"

#include <gtest/gtest.h>

namespace
{
TEST(PlayerBodiesJoints, SettingsReadBackAndPushesMoveBodies)
{
    TemporaryFolder folder;
    const RunResult result = PlayFixture(ZELVO_PLAYER_BODIESANDJOINTS_DATA, 12, folder);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> lines = LinesStartingWith(result.output, {"body "});
    // Every body is a unit box of mass 1 without gravity or drag unless the file says otherwise; the pushes
    // are velocity changes, which the kit applies as they are, whatever the mass and inertia.
    const std::vector<std::string> expected = {
        // The file's drag 0.1, angular drag 0.2 and mass 1.5 read back; no interpolation; cone friction and
        // collision detection read true while their inverted actor flags are clear.
        "body file 0.10 0.20 1.50 False False None True True",
        "body set 0.50 0.25 Interpolate False False True 0.30 0.40 3.00 12",
        // A unit box of mass m has the inertia m/6 about each axis; a new mass is spread over the shapes
        // again, and so is a density (3 for a box of volume 1 gives mass 3).
        "body unit box inertia (0.17, 0.17, 0.17) centre (0.00, 0.00, 0.00)",
        "body mass 2 2.00 inertia (0.33, 0.33, 0.33)",
        "body density 3 mass 3.00",
        // The body sits at (4, 5, 0): its centre of mass 1 up lies at (4, 6, 0) in the world.
        "body explicit centre (0.00, 1.00, 0.00) world (4.00, 6.00, 0.00) inertia (1.00, 2.00, 3.00) "
        "rotation "
        "(0.71, 0.00, 0.00, 0.71)",
        // Once a script set the mass properties, a mass is stored as it is and the inertia stays.
        "body explicit mass 5 5.00 inertia (1.00, 2.00, 3.00)",
        "body placed (1.00, 2.00, 3.00) (0.00, 0.71, 0.00, 0.71)",
        "body moved (4.00, 5.00, 6.00) (0.00, 0.00, 0.71, 0.71)",
        // Spinning at 1 about z, the point 1 along x moves at (0, 0, 1) x (1, 0, 0) = (0, 1, 0).
        "body spin (0.00, 0.00, 1.00) point (0.00, 1.00, 0.00) relative point (0.00, 1.00, 0.00)",
        // The unit box at (0, 5, 20) reaches to x 0.5; a point inside is its own closest point.
        "body closest (0.50, 5.20, 20.00) inside (0.10, 5.00, 20.00)",
        // Size (2, 1, 1) centred 1 up: the bounds' centre (0, 6, 20), extents (1, 0.5, 0.5).
        "body box (2.00, 1.00, 1.00) (0.00, 1.00, 0.00) bounds Center: (0.0, 6.0, 20.0), Extents: (1.0, 0.5, "
        "0.5) "
        "closest (1.00, 6.20, 20.00)",
        // The box turned a quarter about y, size (2, 1, 1) centred 1 up at (30, 5, 20): its length lies along
        // z in the world, so its bounds reach 1 along z and 0.5 along x.
        "body turned box bounds Center: (30.0, 6.0, 20.0), Extents: (0.5, 0.5, 1.0) "
        "closest (30.00, 6.00, 21.00) (30.50, 6.20, 20.00)",
        "body trigger False",
        "body trigger True",
        "body smooth False",
        "body smooth True",
        "body controller 0.75 3.00 (0.00, 1.50, 0.00) False",
        // The capsule stands on its new centre: 1.5 above the controller at (20, 0, 40), 3 high, radius 0.75.
        "body controller bounds Center: (20.0, 1.5, 40.0), Extents: (0.8, 1.5, 0.8)",
        "body sleeping True",
        "body woken, sleeping False",
        "body constant (1.00, 2.00, 3.00) (4.00, 5.00, 6.00)",
        "body constant relative (0.00, 0.00, 1.00) (0.00, 0.00, 1.00)",
        // Setters of the joints store what they are given, records whole (the hinge limits' bounces too).
        "body joint Anchor (0.00, 0.00, 2.00) 50.00",
        "body hinge uses False False",
        "body swung (0.00, 0.00, 1.00) -10.00 20.00",
        "body hinge -10.00 0.50 20.00 0.25 7.00 2.00 15.00 True True",
        "body spring 30.00 4.00 0.50 2.00",
        "body limb (1.00, 0.00, 0.00) -30.00/0.10/1.00/2.00 45.00/0.20/3.00/4.00 25.00/0.30/5.00/6.00 "
        "35.00/0.40/7.00/8.00 (0.71, 0.00, 0.00, 0.71) (1.00, 2.00, 3.00)",
        // A configurable joint the file leaves empty: zero limits and drives, identity target.
        "body block file 0.00/0.00/0.00/0.00 0.00/0.00/0.00/0.00 0.00/0.00/0.00/0.00 0.00/0.00/0.00/0.00 "
        "0/0.00/0.00/0.00 0/0.00/0.00/0.00 0/0.00/0.00/0.00 0/0.00/0.00/0.00 (0.00, 0.00, 0.00) "
        "(0.00, 0.00, 0.00, 1.00) (0.00, 0.00, 0.00)",
        "body block motions 012101 0.50/0.10/2.00/3.00",
        "body block limits -20.00/0.20/0.00/0.00 30.00/0.30/0.00/0.00 40.00/0.00/1.00/0.00 "
        "50.00/0.00/0.00/1.00",
        "body block drives 1/10.00/1.00/100.00 2/20.00/2.00/200.00 3/30.00/3.00/300.00 1/40.00/4.00/400.00 "
        "2/50.00/5.00/500.00 3/60.00/6.00/600.00",
        "body block rest 1 1 0.25 10.00 (0.00, 0.50, 0.00) (0.00, 1.00, 0.00) (0.00, 0.00, 1.00)",
        // Bodies turned a quarter about y: local z is world x.
        "body turned push (1.00, 0.00, 0.00)",
        "body turned twist (1.00, 0.00, 0.00)",
        // (0, 0, 1) at 1 along x: the push itself and the turn (1, 0, 0) x (0, 0, 1) = (0, -1, 0).
        "body off centre (0.00, 0.00, 1.00) (0.00, -1.00, 0.00)",
        // An explosion of 10 at 2 left of the box's centre, radius 6: the nearest point of the box is 1.5
        // away,
        // falloff 1 - 1.5 / 6 = 0.75, pushing along x through the centre, so without a turn.
        "body blasted (7.50, 0.00, 0.00) (0.00, 0.00, 0.00)",
        // A turn of 10 a second held to the body's maximum of 3.
        "body capped (0.00, 3.00, 0.00)",
        // Forces on a kinematic body do nothing.
        "body kinematic anchor True (0.00, 0.00, 0.00)",
        "body constant pushes along (1.00, 0.00, 0.00) turns about (1.00, 0.00, 0.00)",
        // The kinematic box moved 0.5 along x in the step runs into the box 0.1 beyond it and pushes it on.
        "body kinematic pusher at (40.50, 5.00, 0.00) pushes along (1.00, 0.00, 0.00)",
        // Turning at 6 a second (344 degrees a second) the hinge reaches its upper limit of 20 within a
        // tenth of a second; without bounce it stays there. With bounce 1 its twin swings back from each
        // limit at the speed it met it with.
        "body swung angle 20 resting True",
        "body bounced turns between -6.00 and 6.00",
    };
    EXPECT_EQ(lines, expected) << result.output;
}
} // namespace
