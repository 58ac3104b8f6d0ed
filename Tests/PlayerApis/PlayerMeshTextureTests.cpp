// Meshes built channel by channel, texture, cube map and render texture settings, and the picture that
// Graphics and GL draw after the camera, as the player runs them.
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

const std::vector<int> kSky = {51, 102, 153};
const std::vector<int> kYellow = {255, 255, 0};
const std::vector<int> kRed = {255, 0, 0};
const std::vector<int> kGreen = {0, 255, 0};
const std::vector<int> kBlue = {0, 0, 255};
const std::vector<int> kMagenta = {255, 0, 255};

DecodedPNG PlayFrames(int frames, RunResult& result, TemporaryFolder& folder)
{
    const std::string written = folder.Path() + "/frames";
    result = PlayFixture(ZELVO_PLAYER_MESHESANDTEXTURES_DATA, frames, folder, "--write-frames " + written);
    DecodedPNG frame;
    char name[32];
    std::snprintf(name, sizeof(name), "/frame-%05d.png", frames);
    EXPECT_TRUE(DecodePNGFileForTest(written + name, frame)) << name;
    return frame;
}

TEST(PlayerMeshTextures, ChannelsAndSettingsReadBackAsSet)
{
    TemporaryFolder folder;
    RunResult result;
    PlayFrames(3, result, folder);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::vector<std::string> lines =
        LinesStartingWith(result.output, {"mesh ", "texture ", "cubemap ", "render texture", "gl ",
                                          "Can't resize", "Rebuilding mipmaps", "Texture borders"});
    for (std::string& line : lines)
        line = line.substr(0, line.find(" (Filename:"));
    const std::vector<std::string> expected = {
        "mesh normals 4 (0 0 -1)",
        // Each tangent reads back with its handedness in w.
        "mesh tangents 4 (1 0 0 -1) (1 0 0 -1) (0 1 0 1) (0 0.5 0.5 1)",
        // The second UV set, not the first (all (1 1)).
        "mesh uv2 4 (0 0) (0.5 0) (0.5 0.5) (0 0.25)",
        // The strip 0 1 3 2 is two triangles, the second (odd) one with its first two corners swapped so that
        // both keep their winding; all triangles are the list's, then the strip's.
        "mesh submeshes 2, strips False True, strip 0,1,3,2, as triangles 0,1,3,3,1,2, all 0,2,1,0,1,3,3,1,2",
        "mesh kept collision 3,2,0 False",
        "mesh bounds set Center: (0.0, 0.0, 0.0), Extents: (0.3, 0.3, 0.0)",
        "mesh bounds recalculated Center: (0.0, 0.0, 0.0), Extents: (1.0, 1.0, 0.0)",
        // Per vertex: first bone and weight, second bone and weight.
        "mesh bone weights 4 (1 0.75 0 0.25) (1 0.75 0 0.25) (1 0.75 0 0.25) (0 1 0 0)",
        // Per pose m00, m03, m13, m23: the identity, then the move 2 up.
        "mesh bind poses 2 (1 0 0 0) (1 0 2 0)",
        // One triangle strips into one strip, which starts where the winding lets it: 3 2 0 turns to 0 3 2.
        "mesh optimized 4 2 True 0,3,2",
        "texture limit 2 0, anisotropic ForceEnable Enable",
        // 64 x 16 with mip maps: 64, 32, 16, 8, 4, 2 and 1 wide.
        "texture defaults Bilinear 1 Repeat 0 7",
        "texture set Point 4 Clamp -0.5",
        // The resized texture starts anew: the red pixel set before is gone, a new RGB texture is black and
        // opaque.
        "texture resized True 8x8 RGB24 1 (0.00 0.00 0.00 1.00)",
        "Can't resize to a compressed texture format",
        "texture resized to compressed False 8x8 RGB24",
        // A face's pixel stays on its face; a new RGB texture is black and opaque.
        "cubemap RGB24 4 (1.00 0.00 0.00 1.00) (0.00 0.00 0.00 1.00)",
        // Only an apply with mip maps rebuilds them, which a compressed format refuses.
        "cubemap compressed DXT1 8, applied without mip maps",
        "cubemap compressed, applied with mip maps",
        "Rebuilding mipmaps of compressed textures is not supported",
        "cubemap compressed, applied",
        // No half-texel offset on this device.
        "render texture 64x32 16 ARGB32 False False False 0 0",
        // Depth bits become the next format up: 8 gives 16, 17 gives 24, below 1 none.
        "render texture depths 16 24 0",
        "render texture border",
        "Texture borders are not supported by OpenGLES!",
        // No mip-mapped render textures here: the flag stays false; the surface is refused.
        "render texture set True Depth False True False False",
        "render textures enabled True False",
        "render texture temporary True 128x64 24",
        "render texture lent again True",
        "gl modelview 1 0, 0.1 0.5 0.25",
    };
    EXPECT_EQ(lines, expected) << result.output;
}

// The screen is 320 x 480; the frames' rows run top-down. The camera at z = -10 with its 60 degree view sees
// 5.77 units above and below its axis at z = 0, so a world unit is 41.6 pixels there.
TEST(PlayerMeshTextures, GraphicsAndImmediateDrawingShowInTheFrame)
{
    const Sample drawn[] = {
        {"the pixel-matrix square at 270..310 x 430..470", 290, 30, kGreen},
        {"the clip-space square moved to (0.5, 0.25) and scaled to 0.2", 240, 180, kBlue},
        {"right of that square", 275, 180, kSky},
        {"the counter-clockwise triangle, drawn with culling reversed", 90, 200, kRed},
        {"the clockwise triangle, culled", 27, 200, kSky},
        {"inside the 80 x 120 viewport", 40, 420, kGreen},
        {"right of the viewport", 120, 420, kSky},
        {"DrawMesh at (-2, -3)", 90, 350, kRed},
        {"DrawMeshNow at (2, -3)", 243, 372, kBlue},
        {"DrawMeshNow with the matrix to (2, 3)", 243, 115, kBlue},
        // The squares of 20 pixels at 170..190 and 200..220 from the bottom, one each 30 pixels from x = 10;
        // the stripes texture is red for u below 0.5, green above.
        {"GL.TexCoord2 to u = 0.75", 20, 300, kGreen},
        {"GL.TexCoord3 to u = 0.25", 50, 300, kRed},
        {"GL.TexCoord to u = 0.75", 80, 300, kGreen},
        {"GL.MultiTexCoord2 of set 0 to u = 0.25", 110, 300, kRed},
        {"GL.MultiTexCoord3 of set 0 to u = 0.75", 140, 300, kGreen},
        {"GL.MultiTexCoord of set 0 to u = 0.25", 170, 300, kRed},
        {"GL.MultiTexCoord2 of set 1 to u = 0.25", 20, 270, kRed},
        {"GL.MultiTexCoord3 of set 1 to u = 0.75", 50, 270, kGreen},
        {"GL.MultiTexCoord of set 1 to u = 0.25", 80, 270, kRed},
        {"GL.Color in a pass that binds the vertex colour", 110, 270, kMagenta},
        {"a red pass that binds no vertex colour, after GL.Color", 140, 270, kRed},
        {"the render texture in the global sheet: nothing sampled, the pass's blue", 170, 270, kBlue},
    };
    // Diffuse 0.5 and ambient 1 in the material. The scene's directional light (white, intensity 1) faces +z;
    // the device hands GL the reverse, -z, as the way to the light, which the quad's normals (0, 0, -1) face
    // fully: 0.5 from the light, and 0.1 from the device ambient, half the scene's ambient of 0.2; 0.6 of 255
    // is 153. Without lights the ambient alone gives 0.1, 26.
    const Sample lit[] = {
        {"the lit quad at (-2, 3) after the scene's lights", 77, 115, {153, 153, 153}},
        {"the lit quad at (0, 3) after no lights", 160, 115, {26, 26, 26}},
    };
    TemporaryFolder folder;
    RunResult result;
    const DecodedPNG frame = PlayFrames(3, result, folder);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    for (const Sample& sample : drawn)
        EXPECT_EQ(PixelAt(frame, sample.x, sample.y), sample.rgb) << sample.what;
    for (const Sample& sample : lit)
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(PixelAt(frame, sample.x, sample.y)[channel], sample.rgb[channel], 2) << sample.what;

    // In the fourth frame the script clears the colour before it draws: what the camera drew is gone, what
    // is drawn after the clear stays.
    const Sample cleared[] = {
        {"the background", 280, 300, kYellow},
        {"DrawMesh at (-2, -3)", 90, 350, kYellow},
        {"the pixel-matrix square", 290, 30, kGreen},
    };
    TemporaryFolder again;
    const DecodedPNG fourth = PlayFrames(4, result, again);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    for (const Sample& sample : cleared)
        EXPECT_EQ(PixelAt(fourth, sample.x, sample.y), sample.rgb) << sample.what;
}
} // namespace
