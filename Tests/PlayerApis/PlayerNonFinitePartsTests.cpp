// The particle, trail, line, GUI and lens flare settings a script sets to a value that is no finite number:
// refused with a line and the old values kept, so that a copy holds what its original holds and names no
// fault of a file, and the GUI text stays where it was drawn.
#include "Tests/PlayerApis/PlayerApiRun.h"
#include "Tests/Support/PNGReader.h"

#include <gtest/gtest.h>

namespace
{
// A 320 x 480 screen cleared black, a GUI text "AB" over "AB" a quarter across and a quarter up, a red GUI
// texture three quarters across and up, and out of sight a particle emitter "Spray" that does not emit, a
// trail "Comet", a line "Line" and a lens flare "Glint". PartValueProbe.cs sets each of their floats to NaN
// twice in the second frame, then the emitter's minimum size and the text's line spacing to a sound value and
// to NaN again, reads back what each kept and copies the six game objects out of sight.
TEST(PlayerParts, ValuesThatAreNoFiniteNumberAreRefusedAndACopyHoldsTheOriginalsValues)
{
    TemporaryFolder folder;
    const std::string frames = folder.Path() + "/frames";
    const RunResult result = PlayFixture(ZELVO_PLAYER_NONFINITEPARTS_DATA, 2, folder,
                                         "--write-frames " + frames + " --frame-interval 1");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::vector<std::string> expected;
    for (const char* setting : {"ParticleEmitter.minSize",
                                "ParticleEmitter.maxSize",
                                "ParticleEmitter.minEnergy",
                                "ParticleEmitter.maxEnergy",
                                "ParticleEmitter.minEmission",
                                "ParticleEmitter.maxEmission",
                                "ParticleEmitter.emitterVelocityScale",
                                "ParticleEmitter.worldVelocity",
                                "ParticleEmitter.localVelocity",
                                "ParticleEmitter.rndVelocity",
                                "ParticleAnimator.worldRotationAxis",
                                "ParticleAnimator.localRotationAxis",
                                "ParticleAnimator.sizeGrow",
                                "ParticleAnimator.rndForce",
                                "ParticleAnimator.force",
                                "ParticleAnimator.damping",
                                "ParticleRenderer.lengthScale",
                                "ParticleRenderer.velocityScale",
                                "ParticleRenderer.cameraVelocityScale",
                                "ParticleRenderer.maxParticleSize",
                                "ParticleRenderer.uvAnimationCycles",
                                "TrailRenderer.time",
                                "TrailRenderer.startWidth",
                                "TrailRenderer.endWidth",
                                "the start width of LineRenderer.SetWidth",
                                "the end width of LineRenderer.SetWidth",
                                "the position of LineRenderer.SetPosition",
                                "GUIText.lineSpacing",
                                "GUIText.tabSize",
                                "GUIText.pixelOffset",
                                "GUITexture.color",
                                "GUITexture.pixelInset",
                                "LensFlare.brightness",
                                "LensFlare.color"})
        expected.push_back(std::string("Setting ") + setting +
                           " to NaN is refused: the value must be a finite number.");
    // The second round of the same refusals is not said; after a sound value a refusal is said again.
    for (const char* setting : {"ParticleEmitter.minSize", "GUIText.lineSpacing"})
        expected.push_back(std::string("Setting ") + setting +
                           " to NaN is refused: the value must be a finite number.");
    // The level's values; what the file leaves out has its default (a velocity scale of 0.05, the renderer's
    // length scale 2 and one cycle).
    const std::string emitter = "sizes 0.50 0.50 energies 2.00 2.00 emission 4.00 4.00 velocity scale 0.05 "
                                "velocities (0.00, 1.00, 0.00) (0.00, 0.00, 0.00) (0.00, 0.00, 0.00)";
    for (const std::string& line :
         {"kept emitter: " + emitter,
          std::string(
              "kept animator: axes (0.00, 0.00, 0.00) (0.00, 0.00, 0.00) size grow 0.00 forces (0.00, "
              "0.00, 0.00) (0.00, -1.00, 0.00) damping 0.50"),
          std::string("kept renderer: length scale 2.00 velocity scale 0.00 camera velocity scale 0.00 max "
                      "particle size 0.50 cycles 1.00"),
          std::string("kept trail: time 2.00 widths 0.50 0.25"),
          std::string("kept text: line spacing 1.00 tab size 4.00 offset (0.00, 0.00)"),
          std::string("kept texture: colour (0.50, 0.50, 0.50, 0.50) inset (-16.00, -16.00, 32.00, 32.00)"),
          std::string("kept flare: brightness 0.50 colour (1.00, 1.00, 1.00, 0.00)"),
          "kept copy: Spray(Clone) " + emitter})
        expected.push_back(line);
    // No copy is named as a file holding a value that is no finite number.
    EXPECT_EQ(LinesStartingWith(result.output, {"Setting ", "kept ", "The "}), expected) << result.output;

    // The refusals leave the picture as the first frame drew it: the text in the lower left, the texture in
    // the upper right.
    DecodedPNG before, after;
    ASSERT_TRUE(DecodePNGFileForTest(frames + "/frame-00001.png", before));
    ASSERT_TRUE(DecodePNGFileForTest(frames + "/frame-00002.png", after));
    int lit = 0;
    for (int y = 240; y < 480; ++y)
        for (int x = 0; x < 160; ++x)
            lit += PixelAt(before, x, y) != std::vector<int>{0, 0, 0} ? 1 : 0;
    EXPECT_GT(lit, 0) << "the text is drawn in the lower left";
    EXPECT_NE(PixelAt(before, 240, 120), (std::vector<int>{0, 0, 0})) << "the texture is drawn";
    EXPECT_TRUE(before.rgba == after.rgba) << "the second frame differs from the first";
}
} // namespace
