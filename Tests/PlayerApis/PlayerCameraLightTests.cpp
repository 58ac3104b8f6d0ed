// A camera's projection, viewport, matrices, conversions and script rendering calls, a light's remaining
// fields and the level's halo and flare strengths, set and read back by a script in the player, and the
// frames where they change the picture.
#include "Tests/PlayerApis/PlayerApiRun.h"
#include "Tests/Support/PNGReader.h"

#include <gtest/gtest.h>

namespace
{
// A 320 x 480 screen; the camera starts 10 behind the origin looking along +z and moves 0.1 forward every
// frame. A second camera 5 to the right draws first (depth -1). White panels of 2 x 2 at (-2, 0) on layer 9
// and (2, 0) on layer 10; a lit panel at (0, -3) under a white point light 1000 in front of it with range
// 1000, no ambient light.
TEST(PlayerCameraLights, CameraAndLightPropertiesReadBackAndChangeTheFrames)
{
    TemporaryFolder folder;
    const std::string frames = folder.Path() + "/frames";
    const RunResult result = PlayFixture(ZELVO_PLAYER_CAMERAANDLIGHTS_DATA, 5, folder,
                                         "--write-frames " + frames + " --frame-interval 1");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> lines = LinesStartingWith(
        result.output, {"camera ", "conversions ", "orthographic ", "viewport ", "view matrix ",
                        "projection ", "culling mask ", "layer distances ", "copy ", "cameras ", "cubemaps ",
                        "light ", "pixel lights ", "strengths ", "velocity ", "current "});
    const std::vector<std::string> expected = {
        // A field of view of 90 degrees gives cot 45 = 1 on the y axis, over the aspect on x: 2 set by the
        // script, then the pixel rectangle's 320 / 480 again.
        "camera fov 90.00 clip 0.50 to 200.00 size 3.00 depth 2.00 aspect 2 gives 0.50 1.00, reset 0.67 "
        "gives "
        "1.50 1.00",
        "camera screen 320.00 x 480.00",
        // 10 in front of the eye the view is 10 high above and below the centre and 10 x 2/3 wide to each
        // side; the ray starts on the near plane (0.5) through the top edge, 45 degrees up.
        "conversions viewport to screen (160.00, 120.00, 7.00) screen to viewport (0.25, 0.75, 3.00) screen "
        "to "
        "world (3.33, 5.00, 0.00) viewport to world (0.00, 5.00, -5.00) ray Origin: (0.0, 0.5, -9.5), Dir: "
        "(0.0, 0.7, 0.7)",
        // Orthographic, the top edge lies the size (3) above the axis at any distance.
        "orthographic True (0.00, 3.00, -6.00), then False (0.00, 4.00, -6.00)",
        "viewport (80.00, 0.00, 160.00, 480.00) 160.00 x 480.00, pixels (0.00, 0.25, 1.00, 0.50) 320.00 x "
        "240.00 centre (160.00, 240.00, 0.00)",
        // The view matrix moved 10 back puts the eye at z = -20.
        "view matrix moved (0.00, 0.00, -10.00) reset (0.00, 0.00, 0.00)",
        // A projection set by the script stays until it is reset; then cot 30 degrees.
        "projection set 2.00 after a new field of view, reset 1.73",
        "culling mask -1025",
        "layer distances 32 0.00, 31 of them ' Array needs to contain exactly 32 floats for "
        "layerCullDistances.'",
        // The copy takes the other camera's place and settings but keeps its own layer distances (the
        // source's layer 9 is at 5).
        "copy fov 60.00 depth 2.00 mask -1025 at (0.00, 0.00, -10.00) distance 0.00",
        // In drawing order; a camera with a target texture is no longer one of them.
        "cameras 2 Spare Main, with a target 1 Main, target Target",
        // A new camera (depth 0) draws before Main (2). Copying Spare takes its texture: the copy leaves the
        // drawn cameras; copying Main takes its depth and no texture: the copy is drawn again, after Main,
        // the camera of equal depth filed before it.
        "copy lists added 2 Copy Main, from a texture camera 1 Main Target, from a screen camera 2 Main Copy "
        "null",
        // Null cube maps are refused first; this device renders into no texture at all.
        "cubemaps False False False",
        // The biases are kept within 0 to 10 and 0 to 1 only once the spot angle's check runs; the strength
        // never.
        "light shadows Soft 3.00 20.00 -2.00, spot 179.00 1.00, biases then 10.00 0.00 strength 3.00",
        // A 2D cookie does not fit a point light; a square one fits a spot.
        "light mode ForceVertex 8, cookie as point null as spot Square, flare Glint Flare then null, "
        "attenuate "
        "True",
        "pixel lights 3 3, then 1",
        // The level's defaults; the script's setters do not clamp.
        "strengths 0.50 1.00 then 1.50 0.25",
        // The first frame runs at the startup delta of 0.02 s: 0.1 x 50.
        "velocity (0.00, 0.00, 5.00)",
        // The render leaves its camera current (its texture was refused: the screen stays active).
        "current after a render Spare null, none null null, set up Main",
    };
    EXPECT_EQ(lines, expected) << result.output;
    EXPECT_EQ(CountOf(result.output, "Cubemap must not be null"), 2u) << result.output;

    const int nearX = 77, farX = 243, panelY = 240, litX = 160, litY = 366;
    ExpectSamples(frames + "/frame-00001.png",
                  {
                      {"a panel on a layer the camera draws", nearX, panelY, {255, 255, 255}},
                      {"a panel on a layer the camera's mask leaves out", farX, panelY, {0, 0, 0}},
                      // 1 / (1 + 25 x 995^2 / 1000^2) = 0.039 of the light's white is left.
                      {"the attenuated light", litX, litY, {10, 10, 10}},
                  });
    ExpectSamples(frames + "/frame-00002.png",
                  {
                      {"a panel beyond its layer's cull distance of 5", nearX, panelY, {0, 0, 0}},
                      {"the layer the mask takes back", farX, panelY, {255, 255, 255}},
                      {"the light without attenuation", litX, litY, {255, 255, 255}},
                  });
    ExpectSamples(frames + "/frame-00003.png",
                  {
                      {"the replacement shader", nearX, panelY, {255, 0, 0}},
                      {"the replacement shader on the lit panel", litX, litY, {255, 0, 0}},
                  });
    ExpectSamples(frames + "/frame-00004.png",
                  {
                      {"the camera's own shaders again", nearX, panelY, {255, 255, 255}},
                      {"a light whose mask leaves the panel out", litX, litY, {0, 0, 0}},
                  });
    ExpectSamples(frames + "/frame-00005.png", {
                                                   {"cleared after drawing", nearX, panelY, {0, 255, 0}},
                                                   {"cleared after drawing", litX, litY, {0, 255, 0}},
                                               });
}
} // namespace
