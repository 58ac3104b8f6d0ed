// The keyboard and batching settings scripts reach in the player, a material pass set from script, and the
// device's facts and screen.
#include "Tests/PlayerApis/PlayerApiRun.h"
#include "Tests/Support/PNGReader.h"

#include <gtest/gtest.h>

namespace
{
// A keyboard object the collector finalizes hides its keyboard, on the main thread in the next frame, not
// on the collector's thread.
TEST(PlayerDeviceBindings, ACollectedKeyboardIsHidden)
{
    TemporaryFolder folder;
    const RunResult result = PlayFixture(ZELVO_PLAYER_DEVICEBINDINGS_DATA, 5, folder);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> lines = LinesStartingWith(result.output, {"keyboard "});
    const std::vector<std::string> expected = {"keyboard shown: True", "keyboard collected, shown: True",
                                               "keyboard shown after it was collected: False"};
    EXPECT_EQ(lines, expected) << result.output;
}

// Two cubes of one material are one batch: hidden with the batched geometry, drawn again once the
// threshold batches nothing. Over them, a square drawn with a script's pass shows the ambient light
// (0.5, 0.5, 1) times the material's colour (1, 0.5, 0.4), and neither a pop without a push nor a push onto
// full stacks changes anything.
TEST(PlayerDeviceBindings, BatchingSettingsAndAScriptsPassShowInTheFrames)
{
    TemporaryFolder folder;
    const std::string frames = folder.Path() + "/frames";
    const RunResult result = PlayFixture(ZELVO_PLAYER_DEVICEBINDINGS_DATA, 9, folder,
                                         "--write-frames " + frames + " --frame-interval 3");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> lines = LinesStartingWith(result.output, {"batching "});
    const std::vector<std::string> expected = {"batching True 300", "batching True 1"};
    EXPECT_EQ(lines, expected) << result.output;
    const std::vector<int> background = {51, 102, 153};
    const std::vector<int> green = {0, 255, 0};
    struct Sample
    {
        const char* frame;
        std::vector<int> cube;
    };
    for (const Sample& sample : {Sample{"frame-00003.png", green}, Sample{"frame-00006.png", background},
                                 Sample{"frame-00009.png", green}})
    {
        DecodedPNG frame;
        ASSERT_TRUE(DecodePNGFileForTest(frames + "/" + sample.frame, frame));
        EXPECT_EQ(PixelAt(frame, 77, 240), sample.cube) << sample.frame;
        EXPECT_EQ(PixelAt(frame, 243, 240), sample.cube) << sample.frame;
        EXPECT_EQ(PixelAt(frame, 40, 60), (std::vector<int>{128, 64, 102})) << sample.frame;
    }
    // The script's one pop too many is refused before it reaches the driver. Of its 32 pushes the stacks
    // (32 deep, one matrix on each then) take 31: the last is refused and not counted, so the last of the 32
    // pops is refused too, and the driver sees no push or pop it cannot make.
    EXPECT_EQ(CountOf(result.output, "GL.PopMatrix without a GL.PushMatrix before it: nothing is popped"), 2u)
        << result.output;
    EXPECT_EQ(CountOf(result.output, "GL.PushMatrix on full matrix stacks: nothing is pushed"), 1u)
        << result.output;
    EXPECT_EQ(CountOf(result.output, "OpenGLES error"), 0u) << result.output;
}
// The facts of the device class the player was built for, and the screen of a 320 x 480 window: its
// portrait resolution whatever the orientation, no list of modes, always full screen, the cursor never
// locked. A resolution request only turns the screen: a request of both native sides turns it to landscape
// left (3) when wider than the current width and to portrait (1) when narrower; any other request turns
// landscape right into left when wider than high and upside down into upright when higher than wide. Every
// request writes the width and height it leaves and 1 for full screen.
TEST(PlayerDeviceBindings, SystemInfoAndTheScreenAnswerForTheDevice)
{
    TemporaryFolder folder;
    const RunResult result = PlayFixture(ZELVO_PLAYER_SCREENINFO_DATA, 2, folder);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> expected = {
        // The graphics device's capability record: 24 MB of video memory, no render texture format flags, and
        // no shadow flag (no fragment programs), so no shadows on either count.
        "system OS X|ARMv6|1|90|24|OpenGLES|POWERVR|MBXlite",
        "system supports render textures True, formats False False False False, image effects False, shadows "
        "False, vertex programs False",
        "screen 1 320x480 current 320x480@60 resolutions 0 full screen True",
        "screen lockCursor after set False, showCursor after clear False then True",
        "screen SetResolution 480x320 from 1: 3 480x320 keys 480 320 1 current 320x480@60",
        "screen SetResolution 320x480 from 4: 1 320x480 keys 320 480 1 current 320x480@60",
        "screen SetResolution 480x320 from 3: 3 480x320 keys 480 320 1 current 320x480@60",
        "screen SetResolution 800x600 from 4: 3 480x320 keys 480 320 1 current 320x480@60",
        "screen SetResolution 800x600 from 1: 1 320x480 keys 320 480 1 current 320x480@60",
        "screen SetResolution 600x800 from 2: 1 320x480 keys 320 480 1 current 320x480@60",
        "screen SetResolution 800x600 from 2: 2 320x480 keys 320 480 1 current 320x480@60",
        // Full screen asked for is what the device is; leaving it asks for the current size, which keeps
        // the orientation.
        "screen fullScreen true: 4 480x320 key -1",
        "screen fullScreen false: 4 480x320 key 480 full screen True",
    };
    EXPECT_EQ(LinesStartingWith(result.output, {"system ", "screen "}), expected) << result.output;
}
} // namespace
