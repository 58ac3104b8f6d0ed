// The GUI calls made by the engine's own GUI code for scripts (clips, windows, keyboard focus, depth, the
// text cursor and selection), read back from a script in the player.
#include "Tests/PlayerApis/PlayerApiRun.h"
#include "Tests/Support/PNGReader.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
TEST(PlayerGuiInternals, ClipsWindowsFocusAndDepthAnswerScripts)
{
    TemporaryFolder folder;
    const std::string frames = folder.Path() + "/frames";
    const RunResult result =
        PlayFixture(ZELVO_PLAYER_GUIINTERNALS_DATA, 12, folder,
                    std::string("--frame-interval 1 --write-frames ") + frames + " --input-script '" +
                        ZELVO_PLAYER_GUIINTERNALS_SOURCE + "/input.txt'");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output.find("GUI Error"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("Exception"), std::string::npos) << result.output;
    const std::vector<std::string> lines = LinesStartingWith(result.output, {"internals "});
    // The layout pass starts at depth 1 and the repaint pass keeps what the layout pass set. A focus step
    // past the last of the script's two keyboard controls hands the step on to other scripts; this script
    // holds the keyboard, so the pending step comes back to it as focus on its first control. A skin that
    // leaves the blink speed to the platform gets 2 per second. Scroll (100, 20) puts view point (100, 20)
    // at the area's corner (20, 20), and back. A button drawn under the held touch marks the mouse as used;
    // without a touch it is not. The pass aborted inside the scroll area in frame 10 leaves the clip stack
    // empty, where a point comes out as zero. The drag moves the window with the touch: (-20, -30) twice.
    // The text cursor's blink starts at the real time of the last press or release: none before the touch
    // pressed in frame 3 and released in frame 4, kept in frame 5, never later than the time read. Both
    // behaviours claim keyboard control in their layout passes, so the step past the probe's last control
    // in frame 3 goes on to the other behaviour behind it, whose pending step focuses its own control.
    const std::vector<std::string> expected = {
        "internals flash start zero True in frame 1",
        "internals depth 1 -> 7 in frame 1",
        "internals focus 0 -> first True in frame 1",
        "internals flash 2 repaint depth 7 in frame 1",
        "internals scroll (20.0, 20.0) (100.0, 20.0) in frame 1",
        "internals consumed False in frame 1",
        "internals flash start zero True in frame 2",
        "internals flash start moved True in frame 3",
        "internals other behaviour focused True in frame 3",
        "internals consumed True in frame 3",
        "internals clip enabled False -> True in frame 3",
        "internals flash start moved True in frame 4",
        "internals flash start kept True in frame 5",
        "internals window (x:160.00, y:270.00, width:100.00, height:80.00) in frame 7",
        "internals window (x:140.00, y:240.00, width:100.00, height:80.00) in frame 8",
        "internals between passes (0.0, 0.0) in frame 11",
    };
    EXPECT_EQ(lines, expected) << result.output;

    // Frame pixels from the top left. The selection of all six characters fills (23, 203) to (83, 221) in
    // the skin's selection colour (0.5, 0.5, 1), the rest of the field its background; the field shows its
    // keyboard-focus border, the focus step having landed on its control. The scroll area's button at view
    // x 110 shows from screen x 30. The window, dragged from (180, 300) to (140, 240), has left its old
    // corner.
    const std::vector<int> selection = {128, 128, 255};
    const std::vector<int> field = {17, 19, 27};
    const std::vector<int> focusBorder = {140, 179, 255};
    const std::vector<int> background = {51, 102, 153};
    const std::vector<int> button = {61, 64, 77};
    const std::vector<int> window = {51, 56, 71};
    struct Probe
    {
        int frame;
        int x;
        int y;
        std::vector<int> color;
    };
    const Probe probes[] = {
        {1, 23, 203, selection}, {1, 83, 221, selection},  {1, 84, 212, field},    {1, 20, 204, focusBorder},
        {1, 40, 45, button},     {1, 115, 45, background}, {12, 150, 250, window}, {12, 230, 340, background},
    };
    for (const Probe& probe : probes)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "/frame-%05d.png", probe.frame);
        DecodedPNG png;
        ASSERT_TRUE(DecodePNGFileForTest(frames + name, png)) << name;
        EXPECT_EQ(PixelAt(png, probe.x, probe.y), probe.color) << name << " " << probe.x << ", " << probe.y;
    }
}
} // namespace
