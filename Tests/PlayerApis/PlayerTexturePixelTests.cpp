// A script paints, reads, resizes, packs and encodes textures in the player, and reads the screen back.
#include "Tests/PlayerApis/PlayerApiRun.h"
#include "Tests/Support/PNGReader.h"

#include <gtest/gtest.h>

namespace
{
TEST(PlayerTexturePixels, PaintedPackedAndReadBackTexturesHoldTheirPixels)
{
    TemporaryFolder folder;
    const std::string frames = folder.Path() + "/frames";
    const RunResult result =
        PlayFixture(ZELVO_PLAYER_TEXTUREPIXELS_DATA, 4, folder, "--write-frames " + frames);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> lines =
        LinesStartingWith(result.output, {"pixel ", "block ", "past edge ", "bilinear ", "reloaded ",
                                          "resized ", "fresh ", "atlas ", "packed ", "read back "});
    // Bilinear sampling at (0.375, 0.5) lies half way between pixel (1, 2) and (2, 2); the atlas holds the
    // largest texture at its left and the two others beside it, 2 pixels apart.
    const std::vector<std::string> expected = {
        "pixel 0 0 (1.00, 0.00, 0.00, 1.00), 3 3 (0.00, 1.00, 0.00, 1.00), 1 2 (0.00, 0.00, 1.00, 1.00)",
        "block 4 (0.00, 0.00, 1.00, 1.00) (0.00, 1.00, 0.00, 1.00)",
        "past edge 6 (0.00, 0.00, 0.00, 0.00)",
        "bilinear (0.00, 0.50, 0.50, 1.00)",
        "reloaded True 4x4 (0.00, 1.00, 0.00, 1.00)",
        "resized True 8x2 ARGB32",
        // A new texture's pixels are cleared to zero, whatever its memory held before.
        "fresh (0.00, 0.00, 0.00, 0.00) (0.00, 0.00, 0.00, 0.00)",
        "atlas 128x64",
        "packed 0 (x:0.52, y:0.00, width:0.25, height:0.50) (1.00, 0.00, 0.00, 1.00)",
        "packed 1 (x:0.00, y:0.00, width:0.50, height:1.00) (0.00, 1.00, 0.00, 1.00)",
        "packed 2 (x:0.52, y:0.53, width:0.25, height:0.25) (0.00, 0.00, 1.00, 1.00)",
        "read back (1.00, 1.00, 1.00, 1.00)",
    };
    EXPECT_EQ(lines, expected) << result.output;
    EXPECT_NE(result.output.find("Texture rectangle is out of bounds"), std::string::npos) << result.output;

    // The encoded file: rows top-down, so the texture's bottom row is the file's last.
    DecodedPNG png;
    ASSERT_TRUE(DecodePNGFileForTest(folder.Path() + "/pixels.png", png));
    ASSERT_EQ(png.width, 4);
    ASSERT_EQ(png.height, 4);
    EXPECT_EQ(PixelAt(png, 0, 3), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(PixelAt(png, 3, 0), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(PixelAt(png, 1, 1), (std::vector<int>{0, 0, 255}));

    // The painted texture on the panel in front of the camera: red texel at its bottom left, the green
    // block at its top right.
    DecodedPNG frame;
    ASSERT_TRUE(DecodePNGFileForTest(frames + "/frame-00004.png", frame));
    EXPECT_EQ(PixelAt(frame, 113, 286), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 206, 193), (std::vector<int>{0, 255, 0}));
}
} // namespace
