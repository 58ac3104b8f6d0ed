// A camera's values that are no finite number, set by a script in the player: refused with a line and the
// old values kept; a camera whose transform a script moves or turns to a NaN keeps its last view, and the
// panel it looks at stays drawn.
#include "Tests/PlayerApis/PlayerApiRun.h"
#include "Tests/Support/PNGReader.h"

#include <gtest/gtest.h>

namespace
{
// A 320 x 480 screen cleared black; the camera 10 behind a 2 x 2 panel at the origin under a white point
// light without attenuation and no ambient light. CameraValueProbe.cs sets the camera's values to NaN, then
// infinity, then minus infinity in the second frame; in the third it moves the camera to x NaN and in the
// fifth turns it by a NaN, each put right in the frame after.
TEST(PlayerCameras, ValuesThatAreNoFiniteNumberAreRefusedAndTheCameraKeepsDrawing)
{
    TemporaryFolder folder;
    const std::string frames = folder.Path() + "/frames";
    const RunResult result = PlayFixture(ZELVO_PLAYER_NONFINITECAMERA_DATA, 6, folder,
                                         "--write-frames " + frames + " --frame-interval 1");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::vector<std::string> expected;
    for (const char* value : {"NaN", "Infinity", "-Infinity"})
    {
        for (const char* setting :
             {"fieldOfView", "rect", "nearClipPlane", "farClipPlane", "orthographicSize", "depth", "aspect",
              "backgroundColor", "pixelRect", "worldToCameraMatrix", "projectionMatrix"})
            expected.push_back(std::string("Setting Camera.") + setting + " to " + value +
                               " is refused: the value must be a finite number.");
        // The aspect is the screen's, 320 / 480.
        expected.push_back(std::string("view after ") + value +
                           ": field of view 60.00 rect (0.00, 0.00, 1.00, 1.00) near 0.30 far 1000.00 "
                           "orthographic size 100.00 depth 0.00 aspect 0.67 background (0.00, 0.00, 0.00, "
                           "1.00) pixel rect (0.00, 0.00, 320.00, 480.00)");
    }
    const std::string kept =
        "The camera 'Main' stands at a position or rotation that is no finite number: it "
        "keeps its last finite view until its transform is finite again.";
    // The panel's centre stays in the middle of the screen, 10 in front of the camera.
    for (int frame = 3; frame <= 6; ++frame)
    {
        if (frame == 3 || frame == 5)
            expected.push_back(kept);
        expected.push_back("view in frame " + std::to_string(frame) +
                           ": the panel at (160.00, 240.00, 10.00)");
    }
    EXPECT_EQ(LinesStartingWith(result.output, {"Setting ", "view ", "The camera "}), expected)
        << result.output;

    // The light falls on the panel straight on: its white in full, in every frame.
    for (int frame = 1; frame <= 6; ++frame)
        ExpectSamples(frames + "/frame-0000" + std::to_string(frame) + ".png",
                      {{"the lit panel", 160, 240, {255, 255, 255}}, {"the background", 5, 5, {0, 0, 0}}});
}
} // namespace
