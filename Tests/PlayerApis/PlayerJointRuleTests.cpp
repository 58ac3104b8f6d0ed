// Character and configurable joints whose settings the physics kit refuses, from the file and set by a
// script on live joints: a refused joint is not made, a live one keeps what it had, and the kit's line names
// the rule.
#include "Tests/PlayerApis/PlayerApiRun.h"

#include <gtest/gtest.h>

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
} // namespace
