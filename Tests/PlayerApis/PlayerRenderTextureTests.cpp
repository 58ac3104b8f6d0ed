// Render textures, the grab and off-screen passes as the player draws them on a device that makes no
// render surfaces.
#include "Tests/PlayerApis/PlayerApiRun.h"
#include "Tests/Support/PNGReader.h"

#include <gtest/gtest.h>

namespace
{
// Four cubes: two grab the screen and then test their alpha against "_BorderSize" (0.64: 0.1 x the grab
// texture's 64 x 0.1), one renders off screen and then draws solid blue, one is plain green; a script
// makes a render texture of its own and sets it active. Every texture the device refuses is logged once,
// however often it is drawn into, and the frame still shows what the passes after the refusals draw.
TEST(PlayerRenderTextures, ARefusedTextureIsLoggedOnceAndTheFrameIsStillDrawn)
{
    TemporaryFolder folder;
    const std::string frames = folder.Path() + "/frames";
    const RunResult result =
        PlayFixture(ZELVO_PLAYER_RENDERTOTEXTURE_DATA, 30, folder, "--write-frames " + frames);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // The grab pass's texture, the off-screen pass's, the camera's copy of its picture (a grabbing
    // material is in the scene) and the script's own.
    EXPECT_EQ(CountOf(result.output, "RenderTexture.Create failed"), 4u) << result.output;
    EXPECT_NE(result.output.find("render textures True, created False False"), std::string::npos)
        << result.output;
    EXPECT_EQ(CountOf(result.output, "active is the screen: True"), 5u) << result.output;

    DecodedPNG frame;
    ASSERT_TRUE(DecodePNGFileForTest(frames + "/frame-00030.png", frame));
    struct Sample
    {
        const char* what;
        int x, y;
        std::vector<int> rgb;
    };
    const Sample samples[] = {
        {"alpha below the border size: not drawn", 77, 240, {51, 102, 153}},
        {"alpha above the border size: drawn", 243, 240, {255, 0, 0}},
        {"the pass after the off-screen pass", 160, 157, {0, 0, 255}},
        {"a plain material", 160, 323, {0, 255, 0}},
    };
    for (const Sample& sample : samples)
        EXPECT_EQ(PixelAt(frame, sample.x, sample.y), sample.rgb) << sample.what;
}

// The grab texture holds no pixels here (no render surface, and the copy's immediate quad draws nothing), so
// a script pass between the grab pass and the pass that shows "_GrabTexture" puts a picture of four coloured
// quarters under that name. The grab pass's texture-coordinate generation and projection stay with the
// property, so the box shows the picture in screen space: its quarters meet at the middle of the screen
// (160, 240), not at the middle of the box's face (209, 191), as the mesh's own coordinates would have it.
// A small yellow cube in the bottom left corner is drawn through a shader that falls back to one with a
// script pass.
TEST(PlayerRenderTextures, TheGrabTextureIsProjectedOntoTheObjectInScreenSpace)
{
    TemporaryFolder folder;
    const std::string frames = folder.Path() + "/frames";
    const RunResult result =
        PlayFixture(ZELVO_PLAYER_SCREENPROJECTION_DATA, 10, folder, "--write-frames " + frames);
    ASSERT_EQ(result.exitCode, 0) << result.output;

    DecodedPNG frame;
    ASSERT_TRUE(DecodePNGFileForTest(frames + "/frame-00010.png", frame));
    struct Sample
    {
        const char* what;
        int x, y;
        std::vector<int> rgb;
    };
    const Sample samples[] = {
        {"left of and below the screen's middle", 148, 252, {255, 0, 0}},
        {"right of and below it", 250, 252, {0, 255, 0}},
        {"left of and above it", 148, 150, {0, 0, 255}},
        {"right of and above it, left of and below the face's middle", 185, 215, {255, 255, 255}},
        {"beside the box", 100, 240, {51, 102, 153}},
        {"the small cube, drawn by the pass after the copied script pass", 56, 427, {255, 255, 0}},
    };
    for (const Sample& sample : samples)
        EXPECT_EQ(PixelAt(frame, sample.x, sample.y), sample.rgb) << sample.what;

    // A shader that only falls back to one with a script pass holds copies of its passes: the copied script
    // pass runs its script too.
    EXPECT_EQ(CountOf(result.output, "script pass applied for Copied Pass on Corner"), 1u) << result.output;
    // The pass scripts' objects go with their shaders at the exit, after the script assets, with no game
    // object to lose a script.
    EXPECT_EQ(CountOf(result.output, "loses its script"), 0u) << result.output;
}
} // namespace
