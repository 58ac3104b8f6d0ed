// The keyboard and batching settings scripts reach in the player, and a material pass set from script.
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
// (0.5, 0.5, 1) times the material's colour (1, 0.5, 0.4).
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
}
} // namespace
