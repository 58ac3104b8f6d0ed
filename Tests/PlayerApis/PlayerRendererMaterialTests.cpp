// A renderer's material slots, sub-mesh indices, shadows, lightmap placement and drawing from a script;
// materials made, copied and changed by name; shader settings and a property block; the meshes of a filter
// and a skinned renderer: set and read back by a script in the player, and the frames where they change the
// picture.
#include "Tests/PlayerApis/PlayerApiRun.h"
#include "Tests/Support/PNGReader.h"

#include <gtest/gtest.h>

namespace
{
// A 320 x 480 screen, the camera 10 behind the origin (a field of view of 60 degrees: 5.77 up and 3.85 to
// each side at the panels). Panels of 2 x 2 at (-2, 0), drawn with the shader "Test/Tinted" (red by default,
// two passes in a first subshader tagged "Queue"="Transparent" and "Kind"="First", a second tagged "Other"),
// and at (2, 0), white; its material "Tinted" has saved "_MainTex" and "_Shininess" (0.5) entries, nothing
// else. A third panel at (0, 4) is drawn with "Test/Globals", whose one pass reads only global properties:
// the colour "_GlobalTint", an alpha test below "_GlobalFloat" and "_GlobalTex" times the colour.
TEST(PlayerRendererMaterials, RendererAndMaterialPropertiesReadBackAndChangeTheFrames)
{
    TemporaryFolder folder;
    const std::string frames = folder.Path() + "/frames";
    const RunResult result = PlayFixture(ZELVO_PLAYER_RENDERERSANDMATERIALS_DATA, 5, folder,
                                         "--write-frames " + frames + " --frame-interval 1");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> lines = LinesStartingWith(
        result.output, {"shader ", "material ", "new materials ", "static ", "globals ", "renderer ",
                        "Lightmap index ", "mesh ", "skin ", "visible ", "enabled ", "block ", "primitive "});
    const std::vector<std::string> expected = {
        // A name no shader has gives null; the "Transparent" queue is 3000.
        "shader find Test/Tinted null supported True queue 3000",
        // A shader's own maximum starts at -1 (the global one rules), the global one at the largest int.
        "shader lod -1 then 150, global 2147483647 then 300",
        // Two passes in the first subshader; a name the shader lacks is no property.
        "material Tinted shader Test/Tinted passes 2 queue 3000, colour (1.00, 0.00, 0.00, 1.00) float 0.50 "
        "has True False",
        // Without the search only the first subshader's tags count: "Other" gives the empty default there.
        "material tags First '' Second none",
        // The texture and its placement are read from the sheet the script's setters changed.
        "material set queue 2500 float 0.25 texture Tile offset (0.25, 0.50) scale (2.00, 3.00) matrix 7.00",
        // A copy takes the saved properties (the float set over its saved entry) but not the render queue;
        // the
        // blend is a quarter of the way from red to blue.
        "new materials Test/Tinted 0.25, copy Test/Tinted 0.25 3000, lerp (0.75, 0.00, 0.25, 1.00)",
        "shader set Test/White passes 1",
        // Static values the shader does not declare are not kept by it, yet a static float reaches every
        // material using the shader; a static colour then changes nothing.
        "static 0.00 (0.00, 0.00, 0.00, 0.00) null, material float 0.75 colour (0.00, 0.00, 0.00, 0.00)",
        "globals set",
        "renderer root null then Camera index 0",
        // Setting slot 300 grows the slots to 301; slots added keep their own index as sub-mesh.
        "renderer subsets 2 3 5 slots 301",
        "renderer matrices -2.00 2.00",
        "renderer shadows True True then False False",
        "renderer lightmap -1 (1.00, 1.00, 0.00, 0.00) then 3 (0.50, 0.25, 0.10, 0.20)",
        // An index from 255 up stores "no lightmap".
        "Lightmap index must be less than 256",
        "renderer lightmap 300 reads -1",
        // Reading the own materials makes a copy per slot.
        "renderer materials 1 White, 2 White Tinted, own 2 White (Instance) Tinted (Instance) True, shared "
        "Tinted, then 2 White White",
        "renderer own colour (0.00, 1.00, 0.00, 1.00) shared (1.00, 0.00, 0.00, 1.00) visible False enabled "
        "True",
        "mesh filter Panel skin Panel",
        "skin mesh Small",
        // A primitive's material saves no texture entry: what was set is read from its sheet. Its copy takes
        // the saved entries alone (the shader's defaults: no texture), and then its own.
        "primitive Default-Diffuse (Instance) Tile Tile scale (2.00, 3.00) offset (0.50, 0.25), copy null "
        "(1.00, 1.00) then Frame Frame scale (4.00, 5.00) offset (0.00, 0.00)",
        "visible True True",
        "enabled False",
        // Two frames on, the same.
        "primitive later Tile Tile scale (2.00, 3.00) offset (0.50, 0.25), copy Frame Frame scale (4.00, "
        "5.00) "
        "offset (0.00, 0.00)",
        "mesh filter set Small",
        // The block's values stay in the material's sheet after the draw.
        "block left (0.00, 0.00, 1.00, 1.00) 0.13",
    };
    EXPECT_EQ(lines, expected) << result.output;

    // The globals panel, its centre at y 240 - 4 x 41.57 (41.57 pixels a unit): the global matrix takes every
    // point to the cyan rim of the global frame texture (white inside), times yellow: green, its alpha of 0.5
    // passing the test below 0.75 (a missing float, 0, would pass nothing). In frame 2 the material's own
    // white texture, set as the shader's static texture, comes first: yellow.
    const int leftX = 77, rightEdgeX = 210, rightX = 243, panelY = 240, blockY = 136;
    const int globalsX = 160, globalsY = 74;
    ExpectSamples(frames + "/frame-00001.png",
                  {
                      {"the left panel's own green copy", leftX, panelY, {0, 255, 0}},
                      {"the right panel's full mesh", rightEdgeX, panelY, {255, 255, 255}},
                      {"the global texture's rim through the global matrix", globalsX, globalsY, {0, 255, 0}},
                  });
    ExpectSamples(frames + "/frame-00002.png",
                  {
                      {"the disabled renderer", leftX, panelY, {0, 0, 0}},
                      {"the static white texture tinted yellow", globalsX, globalsY, {255, 255, 0}},
                  });
    ExpectSamples(
        frames + "/frame-00003.png",
        {{"the disabled renderer drawn by the script with the white pass", leftX, panelY, {255, 255, 255}}});
    ExpectSamples(frames + "/frame-00004.png",
                  {
                      {"the filter's smaller mesh", rightEdgeX, panelY, {0, 0, 0}},
                      {"the filter's smaller mesh", rightX, panelY, {255, 255, 255}},
                      {"the panel drawn with the block's colour", 160, blockY, {0, 0, 255}},
                  });
}
} // namespace
