// Gravity, velocities, forces and torques that are no finite number, given by a script in the player: each is
// refused with a line, the value before kept, and every body falls as one given nothing does, still in sight.
#include "Tests/PlayerApis/PlayerApiRun.h"
#include "Tests/Support/PNGReader.h"

#include <gtest/gtest.h>

namespace
{
std::string Refused(const std::string& setting, const char* value)
{
    return "Setting " + setting + " to " + value + " is refused: the value must be a finite number.";
}

// A 320 x 480 screen; the camera 10 behind four unit cubes with rigid bodies at x -3, -1, 1 and 3: red,
// green, blue and white. BodyValueProbe.cs gives the values in the first fixed step and reads the bodies in
// the eleventh.
TEST(PlayerNonFiniteBodies, ValuesThatAreNoFiniteNumberAreRefusedAndEveryBodyFallsAsTheControlDoes)
{
    TemporaryFolder folder;
    const std::string frames = folder.Path() + "/frames";
    // Eleven fixed steps of 0.02 s take seven frames of 1/30 s.
    const RunResult result = PlayFixture(ZELVO_PLAYER_NONFINITEBODIES_DATA, 8, folder,
                                         "--write-frames " + frames + " --frame-interval 1");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // After ten steps of 0.02 s under 9.81 each body moves down at 9.81 x 0.2 = 1.96 and has fallen
    // 9.81 x 0.02^2 x (1 + ... + 10) = 0.22, unturned.
    const std::string fell = " fell 0.22 at -1.96 turned 0.00 0.00 0.00 1.00";
    const std::vector<std::string> expected = {
        Refused("Physics.gravity", "NaN"),
        "bodies gravity (0.00, -9.81, 0.00)",
        Refused("Rigidbody.velocity", "NaN"),
        "bodies velocity (0.00, 0.00, 0.00)",
        Refused("the force of Rigidbody.AddForce", "Infinity"),
        Refused("Rigidbody.angularVelocity", "NaN"),
        "bodies angular velocity (0.00, 0.00, 0.00)",
        Refused("the force of Rigidbody.AddRelativeForce", "-Infinity"),
        Refused("the torque of Rigidbody.AddTorque", "NaN"),
        Refused("the torque of Rigidbody.AddRelativeTorque", "Infinity"),
        Refused("the force of Rigidbody.AddForceAtPosition", "NaN"),
        Refused("the position of Rigidbody.AddForceAtPosition", "Infinity"),
        Refused("the force of Rigidbody.AddExplosionForce", "NaN"),
        Refused("the position of Rigidbody.AddExplosionForce", "-Infinity"),
        Refused("the upwards modifier of Rigidbody.AddExplosionForce", "NaN"),
        Refused("ConstantForce.force", "NaN"),
        Refused("ConstantForce.relativeTorque", "Infinity"),
        "bodies constant force (0.00, 0.00, 0.00) relative torque (0.00, 0.00, 0.00)",
        "bodies velocity" + fell,
        "bodies force" + fell,
        "bodies turned" + fell,
        "bodies control" + fell,
    };
    EXPECT_EQ(LinesStartingWith(result.output, {"Setting ", "bodies "}), expected) << result.output;
    EXPECT_EQ(CountOf(result.output, "too large to simulate"), 0u) << result.output;

    // 480 / (2 x 10 x tan 30) = 41.6 pixels a unit: the cubes' centres at x 160 + 41.6 x (-3, -1, 1, 3), 9
    // pixels below the middle after their fall, each cube 42 pixels across.
    const int y = 249;
    ExpectSamples(frames + "/frame-00008.png", {{"the velocity body", 35, y, {255, 0, 0}},
                                                {"the force body", 118, y, {0, 255, 0}},
                                                {"the turned body", 202, y, {0, 0, 255}},
                                                {"the control body", 285, y, {255, 255, 255}}});
}
} // namespace
