// A light's values that are no finite number, set by a script in the player: refused with a line, the old
// values kept, and the lit panel still lit.
#include "Tests/PlayerApis/PlayerApiRun.h"
#include "Tests/Support/PNGReader.h"

#include <gtest/gtest.h>

namespace
{
// A 320 x 480 screen; the camera 10 behind a 2 x 2 panel at the origin whose material takes the diffuse light
// in full; a white point light 1000 in front of it without attenuation, range 10000, and no ambient light.
// LightValueProbe.cs sets NaN, then infinity, then minus infinity in the second frame.
TEST(PlayerLights, ValuesThatAreNoFiniteNumberAreRefusedAndTheLightStaysLit)
{
    TemporaryFolder folder;
    const std::string frames = folder.Path() + "/frames";
    const RunResult result = PlayFixture(ZELVO_PLAYER_NONFINITELIGHT_DATA, 2, folder,
                                         "--write-frames " + frames + " --frame-interval 1");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::vector<std::string> expected;
    for (const char* value : {"NaN", "Infinity", "-Infinity"})
    {
        for (const char* setting : {"intensity", "range", "spotAngle", "color"})
            expected.push_back(std::string("Setting Light.") + setting + " to " + value +
                               " is refused: the value must be a finite number.");
        expected.push_back(
            std::string("lamp after ") + value +
            ": intensity 1.00 range 10000.00 spot angle 30.00 colour (1.00, 1.00, 1.00, 1.00)");
    }
    EXPECT_EQ(LinesStartingWith(result.output, {"Setting ", "lamp "}), expected) << result.output;

    // The light falls on the panel straight on: its white in full.
    const int x = 160, y = 240;
    ExpectSamples(frames + "/frame-00001.png", {{"the panel lit before", x, y, {255, 255, 255}}});
    ExpectSamples(frames + "/frame-00002.png", {{"the panel lit after the refusals", x, y, {255, 255, 255}}});
}
} // namespace
