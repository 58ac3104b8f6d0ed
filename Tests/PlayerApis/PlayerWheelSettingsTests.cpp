// A script in the player sets each setting of a wheel on a rigid body and reads it back.
#include "Tests/PlayerApis/PlayerApiRun.h"

#include <gtest/gtest.h>

namespace
{
TEST(PlayerWheelSettings, EachSettingReadsBackAsSet)
{
    TemporaryFolder folder;
    const RunResult result = PlayFixture(ZELVO_PLAYER_WHEELSETTINGS_DATA, 2, folder);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // The shape, centre, suspension and tyre curves are the stored fields, read back unchanged; the
    // spring is (spring, damper, target position) and each curve (extremum slip, extremum value, asymptote
    // slip, asymptote value, stiffness factor). The torques are not stored: they come back from the live
    // wheel shape the body carries.
    const std::vector<std::string> expected = {
        "wheel center (0.00, 1.00, 0.50)",
        "wheel radius 0.75",
        "wheel suspensionDistance 0.25",
        "wheel suspensionSpring 4000.00 450.00 0.50",
        "wheel forwardFriction 0.80 6000.00 1.60 3000.00 0.90",
        "wheel sidewaysFriction 1.20 7000.00 2.40 3500.00 0.70",
        "wheel motorTorque 120.00",
        "wheel brakeTorque 35.00",
    };
    EXPECT_EQ(LinesStartingWith(result.output, {"wheel "}), expected) << result.output;
}
} // namespace
