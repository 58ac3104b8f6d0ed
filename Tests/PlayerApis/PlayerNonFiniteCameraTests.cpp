// A camera's values that are no finite number, set by a script in the player: refused with a line and the
// old values kept; a camera whose transform a script moves or turns to a NaN keeps its last view, and the
// panel it looks at stays drawn.
#include "Tests/PlayerApis/PlayerApiRun.h"
#include "Tests/Support/PNGReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

namespace
{
// A 320 x 480 screen cleared black; the camera 10 behind a 2 x 2 panel at the origin under a white point
// light without attenuation and no ambient light. CameraValueProbe.cs sets the camera's values to NaN, then
// infinity, then minus infinity in the second frame (the last background, minus infinity, clears black); in
// the third it moves the camera to x NaN and in the fifth turns it by a NaN, each put right in the frame
// after.
TEST(PlayerCameras, ValuesThatAreNoFiniteNumberAreRefusedAndTheCameraKeepsDrawing)
{
    TemporaryFolder folder;
    const std::string frames = folder.Path() + "/frames";
    const RunResult result = PlayFixture(ZELVO_PLAYER_NONFINITECAMERA_DATA, 6, folder,
                                         "--write-frames " + frames + " --frame-interval 1");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::vector<std::string> expected;
    for (const std::string value : {"NaN", "Infinity", "-Infinity"})
    {
        // An infinite depth is drawn first or last, and the clear clamps an infinite red: both are taken.
        const bool nan = value == "NaN";
        for (const char* setting :
             {"fieldOfView", "rect", "nearClipPlane", "farClipPlane", "orthographicSize", "depth", "aspect",
              "backgroundColor", "pixelRect", "worldToCameraMatrix", "projectionMatrix"})
            if (nan || (std::string(setting) != "depth" && std::string(setting) != "backgroundColor"))
                expected.push_back(std::string("Setting Camera.") + setting + " to " + value +
                                   " is refused: the value must be a finite number.");
        // The aspect is the screen's, 320 / 480.
        expected.push_back("view after " + value +
                           ": field of view 60.00 rect (0.00, 0.00, 1.00, 1.00) near 0.30 far 1000.00 "
                           "orthographic size 100.00 depth " +
                           (nan ? "0.00" : value) + " aspect 0.67 background (" + (nan ? "0.00" : value) +
                           ", 0.00, 0.00, 1.00) pixel rect (0.00, 0.00, 320.00, 480.00)");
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

// Three cameras on a 320 x 480 screen, each clearing its rect to its background: "Base" (blue, depth 10),
// "Filed" (red channel 0.0123987, rect (0, 0.5, 0.987123, 1), depth 0.0456789) and "Scripted" (black, depth
// 0). The test writes +infinity over Filed's red, rect width and depth in the level file;
// InfiniteCameraProbe.cs gives Scripted a depth of +infinity, the rect (0, 0, +inf, +inf), then the pixel
// rect (160, 0, +inf, +inf) and the background (-inf, +inf, -inf, 1), and Base a depth of -infinity, in the
// first frame. Each has a meaning: the depths put Base first and the other two last (Scripted, filed again,
// after Filed), the rects clip to (0, 0.5, 1, 0.5), (0, 0, 1, 1) and (0.5, 0, 0.5, 1), and the clear clamps
// the colours to red and green.
TEST(PlayerCameras, InfiniteDepthsColoursAndRectsFromAFileOrAScriptAreTakenAsTheyClip)
{
    TemporaryFolder folder;
    const std::filesystem::path data = std::filesystem::path(folder.Path()) / "Data";
    std::filesystem::copy(ZELVO_PLAYER_INFINITECAMERAS_DATA, data, std::filesystem::copy_options::recursive);
    std::string bytes = ReadFile((data / "mainData").string());
    for (float marker : {0.0123987f, 0.987123f, 0.0456789f})
    {
        char pattern[4];
        std::memcpy(pattern, &marker, 4);
        const size_t at = bytes.find(std::string(pattern, 4));
        ASSERT_NE(at, std::string::npos) << marker;
        ASSERT_EQ(bytes.find(std::string(pattern, 4), at + 1), std::string::npos) << marker;
        const float infinity = std::numeric_limits<float>::infinity();
        std::memcpy(&bytes[at], &infinity, 4);
    }
    std::ofstream(data / "mainData", std::ios::binary | std::ios::trunc) << bytes;

    const std::string frames = folder.Path() + "/frames";
    const RunResult result =
        PlayFixture(data.string(), 2, folder, "--write-frames " + frames + " --frame-interval 1");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> expected = {
        "camera Filed as loaded: depth Infinity rect (0.00, 0.50, 1.00, 0.50) background (Infinity, 0.00, "
        "0.00, 1.00)",
        "camera Scripted with an infinite rect: depth Infinity rect (0.00, 0.00, 1.00, 1.00) background "
        "(0.00, "
        "0.00, 0.00, 1.00)",
        "camera Scripted as set: depth Infinity rect (0.50, 0.00, 0.50, 1.00) background (-Infinity, "
        "Infinity, "
        "-Infinity, 1.00)",
        "camera Base as set: depth -Infinity rect (0.00, 0.00, 1.00, 1.00) background (0.00, 0.00, 1.00, "
        "1.00)",
        "cameras in drawing order: Base Filed Scripted",
    };
    // Nothing is refused or replaced.
    EXPECT_EQ(LinesStartingWith(result.output, {"camera", "Setting ", "The camera "}), expected)
        << result.output;

    // Rows from the top: Filed's rect is the upper half, Scripted's the right half, drawn over Filed's.
    for (const char* frame : {"/frame-00001.png", "/frame-00002.png"})
        ExpectSamples(frames + frame, {{"Base's lower left", 80, 360, {0, 0, 255}},
                                       {"Filed's upper left", 80, 120, {255, 0, 0}},
                                       {"Scripted's lower right", 240, 360, {0, 255, 0}},
                                       {"Scripted's upper right, over Filed's", 240, 120, {0, 255, 0}}});
}
} // namespace
