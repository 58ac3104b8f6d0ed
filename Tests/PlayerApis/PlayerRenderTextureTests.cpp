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
} // namespace
