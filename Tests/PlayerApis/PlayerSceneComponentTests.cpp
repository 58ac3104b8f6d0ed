// Lights, render settings, projectors, sky boxes, flares, trails, skinned meshes, particles, property blocks
// and the math of matrices, bounds and frustum planes, driven by scripts in the player.
#include "Tests/PlayerApis/PlayerApiRun.h"
#include "Tests/Support/PNGReader.h"

#include <gtest/gtest.h>

namespace
{
struct Sample
{
    const char* what;
    int x, y;
    std::vector<int> rgb;
};

void ExpectSamples(const std::string& file, const std::vector<Sample>& samples)
{
    DecodedPNG frame;
    ASSERT_TRUE(DecodePNGFileForTest(file, frame)) << file;
    for (const Sample& sample : samples)
        EXPECT_EQ(PixelAt(frame, sample.x, sample.y), sample.rgb) << sample.what << " in " << file;
}

// A 320 x 480 view from 10 in front of the panels (60 degrees high): 41.57 pixels a unit, the origin at
// (160, 240). Panels of 2 x 2: lit, lit by a point light, lit by nothing (top left to right, row by row);
// one with a shader whose only subshader carries a GPU program; two projector receivers, the right one on
// an ignored layer; one plain red. The lit material takes ambient and diffuse in full; the device's ambient
// is half the scene's: (0.2, 0.1, 0).
TEST(PlayerSceneComponents, LightsFogProjectorAndSkyChangedByAScriptShowInTheFrame)
{
    TemporaryFolder folder;
    const std::string frames = folder.Path() + "/frames";
    const RunResult result = PlayFixture(ZELVO_PLAYER_LIGHTSANDEFFECTS_DATA, 5, folder,
                                         "--write-frames " + frames + " --frame-interval 1");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> lines = LinesStartingWith(
        result.output, {"light ", "lights ", "ambient ", "camera sky ", "projector ", "lens flare ",
                        "lightmaps ", "program ", "fog "});
    const std::vector<std::string> expected = {
        "light type Directional colour (0.20, 0.60, 0.40, 1.00)",
        // Intensity is kept within 0 to 8, a range below 0 becomes 0.
        "light intensity 8.00 0.00 1.00",
        "light range 0.00 50.00",
        // Each light lights one layer (the sun 8, the lamp 9).
        "lights directional on layer 8: 1, point on 9: 1, point on 8: 0, directional on 12: 0",
        "ambient (0.40, 0.20, 0.00, 1.00), level sky Red Sky, fog False",
        "camera sky null then Blue Sky",
        "projector Projected orthographic True size 1.40 aspect 3.00 clip 1.00 to 20.00 view 30.00 "
        "ignores 2048",
        "lens flare null then Glint Flare brightness 0.25 colour (1.00, 0.50, 0.00, 1.00)",
        // A pack without a texture keeps its place, as null; a null pack leaves the list as it was.
        "lightmaps Lightmap A then Lightmap B null, a null pack refused",
        // A program asset is a text asset to scripts.
        "program Glow (TextAsset) !!ARBfp1.0",
        "fog True colour (0.00, 0.00, 1.00, 1.00) density 0.10",
    };
    EXPECT_EQ(lines, expected) << result.output;

    ExpectSamples(frames + "/frame-00004.png",
                  {
                      // The camera's own sky wins over the level's red one, and lies behind the scene.
                      {"the camera's one-pass sky", 160, 20, {51, 102, 153}},
                      // The point light of range 1 turned directional: its colour plus the ambient.
                      {"lit by the sun", 77, 95, {102, 179, 102}},
                      // The lamp, 30 away, reaches the panel once its range is 50: blue plus the ambient.
                      {"lit by the lamp", 243, 95, {51, 26, 255}},
                      {"lit by the ambient light only", 77, 198, {51, 26, 0}},
                      {"a GPU program's shader falls back to its fixed-function one", 243, 198, {0, 255, 0}},
                      {"the projector's material on a receiver", 77, 302, {255, 0, 255}},
                      {"a receiver on an ignored layer", 243, 302, {255, 255, 255}},
                      {"no fog yet", 160, 406, {255, 0, 0}},
                  });
    // Exponential-squared fog at 10 from the eye, density 0.1: e^-1 = 0.368 of the colour is left.
    ExpectSamples(frames + "/frame-00005.png", {
                                                   {"fogged red", 160, 406, {94, 0, 161}},
                                                   {"the sky has no fog", 160, 20, {51, 102, 153}},
                                               });
}
} // namespace
