// Lights, render settings, projectors, sky boxes, flares, trails, skinned meshes, particles, property blocks
// and the math of matrices, bounds and frustum planes, driven by scripts in the player.
#include "Tests/PlayerApis/PlayerApiRun.h"
#include "Tests/Support/PNGReader.h"

#include <gtest/gtest.h>

namespace
{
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
    const std::vector<std::string> lines =
        LinesStartingWith(result.output, {"light ", "lights ", "ambient ", "camera sky ", "projector ",
                                          "lens flare ", "lightmaps ", "program ", "fog "});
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
                      // The lamp, 29 away, reaches the panel with its range of 50 once it has moved: blue
                      // plus the ambient.
                      {"lit by the lamp", 243, 95, {51, 26, 255}},
                      {"lit by the ambient light only", 77, 198, {51, 26, 0}},
                      {"a GPU program's shader falls back to its fixed-function one", 243, 198, {0, 255, 0}},
                      {"the projector's material on a receiver", 77, 302, {255, 0, 255}},
                      {"a receiver on an ignored layer", 243, 302, {255, 255, 255}},
                      {"no fog yet", 160, 406, {255, 0, 0}},
                  });
    // The range was raised in the first frame, but the lamp's bounds keep their old reach until it moves.
    ExpectSamples(frames + "/frame-00002.png", {{"the lamp raised but not yet moved", 243, 95, {51, 26, 0}}});
    // Exponential-squared fog at 10 from the eye, density 0.1: e^-1 = 0.368 of the colour is left.
    ExpectSamples(frames + "/frame-00005.png", {
                                                   {"fogged red", 160, 406, {94, 0, 161}},
                                                   {"the sky has no fog", 160, 20, {51, 102, 153}},
                                               });
}

// The same view. A trail of width 0.5 along y = 3.5, its object moved from x = -2.5 to 0 by the script and
// then left at rest; a skinned panel whose every vertex follows bone 0, the left bone at first and the right
// one once the script swapped them; one particle put in place at (-2, -1.5), coloured by its animator; three
// panels drawn with property blocks, the outer two sharing one material.
TEST(PlayerSceneComponents, TrailsSkinsParticlesAndPropertyBlocksDrivenByAScript)
{
    TemporaryFolder folder;
    const std::string frames = folder.Path() + "/frames";
    const RunResult result = PlayFixture(ZELVO_PLAYER_TRAILSANDPARTICLES_DATA, 20, folder,
                                         "--write-frames " + frames + " --frame-interval 6");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> lines =
        LinesStartingWith(result.output, {"trail ", "skin ", "colour animation ", "particles ", "animator ",
                                          "renderer ", "mesh emitter "});
    // The mesh emitter walks its four vertices in order across emissions (0 1 2 3 0 1, then 2 3 0 1 2 3);
    // it simulates in its own space, where its transform's scale of 2 applies.
    const std::string corners[4] = {"(0.00, 0.00, 0.00)", "(2.00, 0.00, 0.00)", "(0.00, 2.00, 0.00)",
                                    "(2.00, 2.00, 0.00)"};
    std::string walk = "mesh emitter 12";
    for (int i = 0; i < 12; ++i)
        walk += " " + corners[i % 4];
    const std::vector<std::string> expected = {
        "trail time 0.30 widths 0.50 0.50 autodestruct True",
        "skin bones 2 Left Bone Right Bone, then 2 Right Bone Left Bone, quality 4, mesh Skin Mesh, normals "
        "False, offscreen True",
        "colour animation 5 (0.00, 0.00, 1.00, 1.00), four colours ' Array needs to contain exactly 5 Colors "
        "for colorAnimation.', null refused",
        // The particle without energy was dropped.
        "particles 1 at (-2.00, -1.50, 0.00) size 1.50 energy 10.00 colour (1.00, 0.00, 0.00, 1.00)",
        "animator axes (0.00, 1.00, 0.00) (1.00, 0.00, 0.00) grow -0.50 forces (1.00, 2.00, 3.00) (0.00, "
        "-9.80, "
        "0.00) damping 0.50 autodestruct True",
        // A curve read from the renderer is a copy: keys added to it count only once it is assigned back; a
        // null curve empties the renderer's.
        "renderer mode Stretch scales 3.00 0.25 0.50 size 0.75 tiles 4x2 cycles 1.50 uv tiles 2 (x:0.50, "
        "y:0.50, width:0.50, height:0.50), width keys 0 0 2 0.50 0",
        walk,
        // The normal speed of 1 along the mesh's normal, which the scale does not lengthen.
        "mesh emitter velocity (0.00, 0.00, -1.00)",
        // Points live 0.3 s: once the trail is down to two points its object is destroyed.
        "trail object gone True",
        "skin bones after null 0",
    };
    EXPECT_EQ(lines, expected) << result.output;

    ExpectSamples(frames + "/frame-00006.png",
                  {
                      {"the trail behind its object", 108, 95, {255, 255, 255}},
                      {"ahead of the trail's object", 200, 95, {0, 0, 0}},
                      {"the skinned panel at its new bone", 243, 198, {255, 255, 0}},
                      {"the skinned panel's first bone", 77, 198, {0, 0, 0}},
                      {"the particle in its animator's colour", 77, 302, {0, 0, 255}},
                      {"a block's colour", 56, 406, {0, 0, 255}},
                      {"a colour that did not fit in the block: the material's own", 160, 406, {255, 0, 0}},
                      {"a cleared and refilled block on the shared material", 264, 406, {0, 255, 0}},
                  });
    ExpectSamples(frames + "/frame-00018.png", {{"the trail has faded", 108, 95, {0, 0, 0}}});
}

// A camera 10 behind the origin looking along +z (60 degrees high, clip planes 1 and 101), a 2 x 2 x 2 box
// at (0, 0, 5) in front of it and one at (0, 0, -20) behind it.
TEST(PlayerSceneComponents, MatricesBoundsAndFrustumPlanesAsAScriptComputesThem)
{
    TemporaryFolder folder;
    const RunResult result = PlayFixture(ZELVO_PLAYER_SCENEMATH_DATA, 1, folder);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> lines =
        LinesStartingWith(result.output, {"trs ", "singular ", "is identity ", "camera space ", "projection ",
                                          "bounds ", "contains ", "frustum ", "in the frustum"});
    const std::vector<std::string> expected = {
        // (1, 0, 0) turned a quarter about y is (0, 0, -1), scaled by 2 and moved by (1, 2, 3).
        "trs (1.0000, 2.0000, 1.0000) back (1.0000, 0.0000, 0.0000) identity True",
        // A singular matrix has the all-zero inverse.
        "singular inverse 0.0000 0.0000, inverted False",
        // Identity within 0.00001 of each element.
        "is identity True True False",
        // The camera looks down its -z; with near 1 and far 101 a point 10 away lies at depth
        // (102 x 10 - 2 x 101) / (100 x 10) = 0.818; x and y scale by cot 30 degrees (over the aspect 2/3 for
        // x).
        "camera space (1.0000, 1.0000, -10.0000) clip (0.2598, 0.1732, 0.8180) world (1.0000, 1.0000, "
        "0.0000)",
        "projection is the perspective True",
        "bounds Center: (0.0, 0.0, 5.0), Extents: (1.0, 1.0, 1.0)",
        // Faces belong to the box; (3, 0, 7) is 2 beyond it in x and 1 in z.
        "contains corner True, outside False, squared distance 5.0000 on a face 0.0000, ray hits True misses "
        "False",
        // Left, right, bottom, top, near, far: the near plane at z = -9, the far one at z = 91.
        "frustum 6 near (0.0000, 0.0000, 1.0000) 9.00 far (0.0000, 0.0000, -1.0000) 91.00",
        "in the frustum: front True, behind False, behind with no planes True",
    };
    EXPECT_EQ(lines, expected) << result.output;
}
} // namespace
