// Clip areas, scroll areas and a text field under taps and keyboard input, fonts and GUI elements, and a
// camera rendered again from its own hooks, in the player.
#include "Tests/PlayerApis/PlayerApiRun.h"
#include "Tests/Support/PNGReader.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
TEST(PlayerGuiAreas, TapsReachWhatAreasShowAndTheKeyboardFillsTheField)
{
    TemporaryFolder folder;
    const std::string frames = folder.Path() + "/frames";
    const RunResult result =
        PlayFixture(ZELVO_PLAYER_GUIAREAS_DATA, 26, folder,
                    std::string("--frame-interval 1 --write-frames ") + frames + " --input-script '" +
                        ZELVO_PLAYER_GUIAREAS_SOURCE + "/input.txt'");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output.find("Exception"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("Unable to find style"), std::string::npos) << result.output;
    const std::vector<std::string> lines = LinesStartingWith(result.output, {"area "});
    // A button clicks when the tap ends. The taps in frames 6 and 12 land on the wide and the clipped
    // button's rectangles where their areas cut them off, outside what the clip stack shows: nothing. The
    // field's press opens the keyboard with the field's text; the keyboard's text reaches the field cut to
    // its 5 characters, and Done closes the keyboard and sets changed once.
    const std::vector<std::string> expected = {
        "area field 'abc' keyboard False in frame 1",
        "area click near in frame 4",
        "area click wide in frame 10",
        "area click clipped in frame 16",
        "area field 'abc' keyboard True in frame 18",
        "area field 'Hello' keyboard True in frame 21",
        "area field 'Hello' keyboard False changed in frame 23",
        "area field 'Hello' keyboard False in frame 24",
    };
    EXPECT_EQ(lines, expected) << result.output;

    // Frame pixels from the top left. The horizontal bar (20, 158, 184, 12) under the 200 x 150 area less
    // the bars' 12 + 4 pixels, its thumb 91 pixels long from x 63 (scroll 100 of 400 at 0.43 pixels each);
    // the vertical bar (208, 20, 12, 134), its thumb from y 27 to 72. Both thumbs show from the first frame.
    const std::vector<int> background = {51, 102, 153};
    const std::vector<int> thumb = {115, 120, 133};
    const std::vector<int> track = {31, 41, 56};
    const std::vector<int> button = {61, 64, 77};
    struct Probe
    {
        int frame;
        int x;
        int y;
        std::vector<int> color;
    };
    const Probe probes[] = {
        {1, 108, 164, thumb},      {1, 40, 164, track},    {1, 214, 50, thumb},
        {1, 214, 120, track},      {26, 108, 164, thumb},  {26, 150, 95, button},
        {26, 240, 95, background}, {26, 110, 280, button}, {26, 170, 280, background},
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

namespace
{
TEST(PlayerGuiAreas, GuiTexturesAndFontsAnswerScripts)
{
    TemporaryFolder folder;
    const std::string frames = folder.Path() + "/frames";
    const RunResult result =
        PlayFixture(ZELVO_PLAYER_GUIAREASELEMENTS_DATA, 3, folder, "--write-frames " + frames);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output.find("Exception"), std::string::npos) << result.output;
    const std::vector<std::string> lines = LinesStartingWith(result.output, {"element ", "font "});
    // On the 320 x 480 screen, y up: the square at viewport (0.5, 0.5) with scale 0 and inset (-32, -32, 64,
    // 64) covers (128, 208, 64, 64), on the disabled camera's 160 x 240 viewport (48, 88, 64, 64); a hit
    // counts on its left and bottom edges, not on its right and top ones. The GUI layer knows the elements
    // only from its first draw on; it prefers the larger z (the green one at z 1 over the square) and never
    // answers the one on layer 2. A character arrives by its low byte, signed: 0x141 asks for "A" (index
    // 33 past the offset 32), 0xC1 and 0xE9 for -63 and -23, which the listed font has not and the 4 x 4
    // grid font, bounded only above at 16 cells, has; "B"'s record is 0 wide.
    const std::vector<std::string> expected = {
        "element layer hit 140,230: null in frame 1",
        "font skin Arial Rounded Bold.ttf 0x41 True, 0x141 True, 0xE9 False material Font Material",
        "element rect (x:128.00, y:208.00, width:64.00, height:64.00) half (x:48.00, y:88.00, width:64.00, "
        "height:64.00)",
        "element hit 128,208: True",
        "element hit 191.9,271.9: True",
        "element hit 192,240: False",
        "element hit 160,272: False",
        "element hit 127.9,240: False",
        "element hit 50,90 half: True, without: False",
        "element layer hit 170,230: Top in frame 2",
        "element layer hit 140,230: Square in frame 2",
        "element layer hit 60,100: null in frame 2",
        "element layer hit 10,10: null in frame 2",
        "element inset (x:-32.00, y:-32.00, width:64.00, height:64.00)",
        "element inset (x:-32.00, y:-32.00, width:64.00, height:32.00) hit 160,230: True, 160,250: False",
        "font listed 0x41 True, 0x42 False, 0x21 False, 0x141 True, 0xC1 False",
        "font grid 0x20 True, 0x2F True, 0x30 False, 0xE9 True",
        "font listed material Listed Material -> Other Material -> null",
    };
    EXPECT_EQ(lines, expected) << result.output;

    // The last frame, from the top left: the square cut to 32 pixels high (rows 240 to 271), the green one
    // (160, 224, 40, 32) over it, and the yellow one of layer 2 drawn all the same.
    DecodedPNG png;
    ASSERT_TRUE(DecodePNGFileForTest(frames + "/frame-00003.png", png));
    const struct
    {
        int x;
        int y;
        std::vector<int> color;
    } probes[] = {
        {128, 260, {255, 0, 0}},    {191, 260, {255, 0, 0}},    {127, 260, {51, 102, 153}},
        {192, 260, {51, 102, 153}}, {140, 225, {51, 102, 153}}, {175, 250, {0, 255, 0}},
        {60, 380, {255, 255, 0}},
    };
    for (const auto& probe : probes)
        EXPECT_EQ(PixelAt(png, probe.x, probe.y), probe.color) << probe.x << ", " << probe.y;
}
} // namespace

namespace
{
TEST(PlayerGuiAreas, ACameraRendersAgainFromItsHooksButNotFromItsRenderLoop)
{
    TemporaryFolder folder;
    const std::string frames = folder.Path() + "/frames";
    const RunResult result =
        PlayFixture(ZELVO_PLAYER_GUIAREASCAMERAHOOKS_DATA, 4, folder, "--write-frames " + frames);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output.find("Exception"), std::string::npos) << result.output;
    // Each frame culls for the camera's own render, its render from "OnPreRender" and the overlay from
    // "OnPostRender"; the render asked for from "OnRenderObject" is refused before it culls, once a frame.
    const std::vector<std::string> lines = LinesStartingWith(result.output, {"hooks "});
    const std::vector<std::string> expected = {
        "hooks cullings in frame 1: 3",
        "hooks cullings in frame 2: 3",
        "hooks cullings in frame 3: 3",
    };
    EXPECT_EQ(lines, expected) << result.output;
    EXPECT_EQ(CountOf(result.output, "A camera cannot be rendered from inside its own render"), 4u)
        << result.output;

    // The left half holds the picture rendered from "OnPreRender" (the green panel on the background); the
    // right half the camera's own, with the panel drawn red over it by the overlay, its background kept. The
    // marker queued for the camera is in each: yellow on the left, red under the overlay on the right.
    DecodedPNG png;
    ASSERT_TRUE(DecodePNGFileForTest(frames + "/frame-00004.png", png));
    EXPECT_EQ(PixelAt(png, 80, 240), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(PixelAt(png, 10, 10), (std::vector<int>{51, 102, 153}));
    EXPECT_EQ(PixelAt(png, 240, 240), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(PixelAt(png, 310, 10), (std::vector<int>{51, 102, 153}));
    EXPECT_EQ(PixelAt(png, 80, 136), (std::vector<int>{255, 255, 0}));
    EXPECT_EQ(PixelAt(png, 240, 136), (std::vector<int>{255, 0, 0}));
}

// MatrixProbe.cs gives GUI.matrix a matrix with a NaN element and then one with an infinite element in every
// GUI call: each is refused with the line of a matrix that cannot be inverted, the identity stays, and the
// button (100, 200, 120, 80) under it shows and takes the tap of frames 3 and 4.
TEST(PlayerGuiAreas, AGuiMatrixThatIsNoFiniteNumberIsRefusedAndTheControlsStay)
{
    TemporaryFolder folder;
    const std::string frames = folder.Path() + "/frames";
    const RunResult result =
        PlayFixture(ZELVO_PLAYER_GUIMATRIX_DATA, 4, folder,
                    std::string("--frame-interval 1 --write-frames ") + frames + " --input-script '" +
                        ZELVO_PLAYER_GUIMATRIX_SOURCE + "/input.txt'");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output.find("Exception"), std::string::npos) << result.output;
    const std::vector<std::string> expected = {
        "gui matrix after NaN: 1.00 1.00 0.00 0.00",
        "gui matrix after Infinity: 1.00 1.00 0.00 0.00",
        "gui click in frame 4",
    };
    EXPECT_EQ(LinesStartingWith(result.output, {"gui "}), expected) << result.output;
    EXPECT_GT(CountOf(result.output,
                      "Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be "
                      "invertible. Did you scale by 0 on Z-axis?"),
              0u)
        << result.output;
    const std::vector<int> button = {61, 64, 77};
    ExpectSamples(frames + "/frame-00001.png", {{"the button", 160, 240, button}});
}
} // namespace
