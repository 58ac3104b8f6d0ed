// Particle emitters, animators and renderers, lines, GUI texts and textures, fonts and 3D texts changed by a
// script in the player and read back, the line and the GUI texture seen in the frame.
#include "Tests/PlayerApis/PlayerApiRun.h"
#include "Tests/Support/PNGReader.h"

#include <gtest/gtest.h>

namespace
{
TEST(PlayerEmitterText, EmitterLineAndTextPropertiesSetByAScriptReadBackAndTakeEffect)
{
    TemporaryFolder folder;
    const std::string frames = folder.Path() + "/frames";
    const RunResult result = PlayFixture(ZELVO_PLAYER_EMITTERSANDTEXT_DATA, 4, folder,
                                         "--write-frames " + frames + " --frame-interval 4");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> lines =
        LinesStartingWith(result.output, {"emitter ", "animator ", "renderer ", "line ", "LineRenderer.",
                                          "text ", "texture ", "font ", "mesh text "});
    const std::vector<std::string> expected = {
        "emitter sizes 0.50 0.50 energies 2.00 2.00 emission 45.00 45.00 velocity scale 0.25",
        "emitter velocities (1.00, 2.00, 3.00) (0.00, 0.00, 4.00) (0.50, 0.25, 0.00) world space True False "
        "True",
        // An emitted particle has the set size; its speed is the local and the world velocity (the emitter is
        // not turned and has not moved), its colour white, its energy the set one plus the frame's time, and
        // it has moved from the emitter along its speed for a part of the frame.
        "emitter emitted 3: velocity (1.00, 2.00, 7.00) size 0.50 energy 2.00 travel within the frame True "
        "colour (1.00, 1.00, 1.00, 1.00) dt 0.0200",
        // One particle emitted as given; its energy is stored one tick (1/1024 s) long.
        "emitter one (1.00, 2.00, 3.00) velocity (0.00, -1.00, 0.00) size 0.75 energy 1.50 colour (1.00, "
        "0.00, "
        "0.00, 1.00)",
        "emitter cleared 0 0",
        "emitter emit False True",
        "animator animates colour True False",
        // A curve read from the renderer is a copy until it is assigned back; a null curve empties it.
        "renderer height keys 0, 2 0.25; rotation keys 0, 3 3.00, 0",
        "LineRenderer.SetPosition index out of bounds!",
        "line world space True False",
        "text 'AB' 'Score' ''",
        // Alignment and anchor keep their low 16 bits: 65538 is 2 (right), 65540 is 4 (middle centre).
        "text alignment 2 anchor 4 spacing 1.50 tab 8.00",
        // Without a font of its own a text has the built-in one; reading its material gives it a copy of
        // its font's material once, and a material it is given is copied in the same way.
        "text font Arial Rounded Bold.ttf -> Grid, material Grid Material (Instance) same True, then Other "
        "Material (Instance)",
        "text offset (0.00, 0.00) -> (10.00, -20.00), rect moved by 10.00 -20.00 size kept True",
        "texture colour (0.50, 0.50, 0.50, 0.50) -> (1.00, 0.25, 0.00, 0.75), texture Red -> Green",
        "font offset (0.00, 0.00) -> (3.00, -2.00)",
        "mesh text 'Welcome' '' 'Goodbye', font Arial Rounded Bold.ttf -> Grid",
        // 45 particles a second, emitted after each frame's scripts with its time, the fraction carried over:
        // 0.9 (none), 0.9 + 0.9 (one, 0.8 left), 0.8 + 1.5 (two).
        "emitter frame 1 added 0 dt 0.0200",
        "emitter frame 2 added 0 dt 0.0200",
        "emitter frame 3 added 1 dt 0.0333",
        "emitter frame 4 added 2 dt 0.0333",
    };
    EXPECT_EQ(lines, expected) << result.output;

    // A 320 x 480 view from 10 in front of the line (60 degrees high): 41.57 pixels a unit, the origin at
    // (160, 240). The line's positions are in its object's space, 3 below the world's: it runs along the
    // middle of the picture, one unit (41.6 pixels) wide.
    DecodedPNG frame;
    ASSERT_TRUE(DecodePNGFileForTest(frames + "/frame-00004.png", frame));
    const struct
    {
        const char* what;
        int x, y;
        std::vector<int> rgb;
    } samples[] = {
        {"the line's middle", 160, 240, {0, 255, 0}},
        {"the line, 15 pixels off its axis", 160, 255, {0, 255, 0}},
        {"past the line's half width", 160, 270, {0, 0, 0}},
        {"where the positions would lie in world space", 160, 115, {0, 0, 0}},
        // The GUI texture at a quarter across and three quarters up, its 16 x 16 pixel inset about it.
        {"the GUI texture's new texture", 80, 120, {0, 255, 0}},
    };
    for (const auto& sample : samples)
        EXPECT_EQ(PixelAt(frame, sample.x, sample.y), sample.rgb) << sample.what;
}
} // namespace
