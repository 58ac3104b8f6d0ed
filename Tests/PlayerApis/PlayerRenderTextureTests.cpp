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

// The grab-then-show box again, with a script pass that asks for every shader to be parsed again each time
// it is applied: the request is refused there (a parse inside the pass would destroy the pass under it and
// judge the grab shader by the screen copy it has bound for the moment), with a line once for each pass,
// and the box keeps showing the picture. A reparse asked for outside the passes (the camera script's, on
// the fourth frame) still happens: it takes back the level of detail the script gave the shader, and its
// new script pass says the line once more.
TEST(PlayerRenderTextures, AReparseAskedForInsideAScriptPassIsRefusedAndTheShaderKeepsDrawing)
{
    TemporaryFolder folder;
    const std::string frames = folder.Path() + "/frames";
    const RunResult result = PlayFixture(ZELVO_PLAYER_PASSREPARSE_DATA, 6, folder,
                                         "--write-frames " + frames + " --frame-interval 3");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> expected = {
        "frame 1: Test/Grab Then Show supported True, level 300",
        "frame 2: Test/Grab Then Show supported True, level 300",
        "frame 3: Test/Grab Then Show supported True, level 300",
        "frame 4: Test/Grab Then Show supported True, level -1",
        "frame 5: Test/Grab Then Show supported True, level -1",
        "frame 6: Test/Grab Then Show supported True, level -1",
    };
    EXPECT_EQ(LinesStartingWith(result.output, {"frame "}), expected) << result.output;
    EXPECT_EQ(CountOf(result.output,
                      "Shader.ClearAll is ignored in OnApply of the script pass 'ReparseSwap': "
                      "shaders are not parsed again while one of their passes is applied"),
              2u)
        << result.output;
    EXPECT_EQ(CountOf(result.output, "no subshaders can run"), 0u) << result.output;

    // The picture's quarters meet at the screen's middle, as in the screen projection test above.
    for (const char* name : {"/frame-00003.png", "/frame-00006.png"})
    {
        DecodedPNG frame;
        ASSERT_TRUE(DecodePNGFileForTest(frames + name, frame)) << name;
        EXPECT_EQ(PixelAt(frame, 148, 252), (std::vector<int>{255, 0, 0})) << name;
        EXPECT_EQ(PixelAt(frame, 250, 252), (std::vector<int>{0, 255, 0})) << name;
        EXPECT_EQ(PixelAt(frame, 148, 150), (std::vector<int>{0, 0, 255})) << name;
        EXPECT_EQ(PixelAt(frame, 185, 215), (std::vector<int>{255, 255, 255})) << name;
        EXPECT_EQ(PixelAt(frame, 100, 240), (std::vector<int>{51, 102, 153})) << name;
    }
}
} // namespace
