// A light's and the render settings' values that are no finite number, set by a script in the player or
// held by the level file: refused with a line and the old values kept, or named and read as the defaults, and
// the lit panels still lit.
#include "Tests/PlayerApis/PlayerApiRun.h"
#include "Tests/Support/PNGReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace
{
// A 320 x 480 screen; the camera 10 behind a 2 x 2 panel at the origin whose material takes the diffuse light
// in full; a white point light 1000 in front of it without attenuation, range 10000, and no ambient light.
// LightValueProbe.cs sets NaN, then infinity, then minus infinity in the second frame, and in the third a
// colour of 1e38 at intensity 8, which the lamp keeps and hands to the device bounded: white, not black.
TEST(PlayerLights, ValuesThatAreNoFiniteNumberAreRefusedAndTheLightStaysLit)
{
    TemporaryFolder folder;
    const std::string frames = folder.Path() + "/frames";
    const RunResult result = PlayFixture(ZELVO_PLAYER_NONFINITELIGHT_DATA, 3, folder,
                                         "--write-frames " + frames + " --frame-interval 1");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::vector<std::string> expected;
    for (const char* value : {"NaN", "Infinity", "-Infinity"})
    {
        for (const char* setting : {"intensity", "range", "spotAngle", "color"})
            expected.push_back(std::string("Setting Light.") + setting + " to " + value +
                               " is refused: the value must be a finite number.");
        expected.push_back(
            std::string("lamp after ") + value +
            ": intensity 1.00 range 10000.00 spot angle 30.00 colour (1.00, 1.00, 1.00, 1.00)");
    }
    expected.push_back("lamp bright: intensity 8.00 colour (1.00E+038, 1.00E+038, 1.00E+038, 1.00)");
    EXPECT_EQ(LinesStartingWith(result.output, {"Setting ", "lamp "}), expected) << result.output;

    // The light falls on the panel straight on: its white in full.
    const int x = 160, y = 240;
    ExpectSamples(frames + "/frame-00001.png", {{"the panel lit before", x, y, {255, 255, 255}}});
    ExpectSamples(frames + "/frame-00002.png", {{"the panel lit after the refusals", x, y, {255, 255, 255}}});
    ExpectSamples(frames + "/frame-00003.png",
                  {{"the panel under the very bright lamp", x, y, {255, 255, 255}}});
}

// The scene above with white fog (density 0.01) and no ambient light; LookProbe.cs sets the ambient light's
// red, the fog colour's green, the fog density and the halo and flare strengths to NaN, then infinity, then
// minus infinity in the second frame. A NaN red in the ambient light would take the red out of the panel.
TEST(PlayerLights, RenderSettingsThatAreNoFiniteNumberAreRefusedAndThePanelStaysLit)
{
    TemporaryFolder folder;
    const std::string frames = folder.Path() + "/frames";
    const RunResult result = PlayFixture(ZELVO_PLAYER_NONFINITERENDERSETTINGS_DATA, 2, folder,
                                         "--write-frames " + frames + " --frame-interval 1");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::vector<std::string> expected;
    for (const char* value : {"NaN", "Infinity", "-Infinity"})
    {
        for (const char* setting :
             {"ambientLight", "fogColor", "fogDensity", "haloStrength", "flareStrength"})
            expected.push_back(std::string("Setting RenderSettings.") + setting + " to " + value +
                               " is refused: the value must be a finite number.");
        expected.push_back(
            std::string("look after ") + value +
            ": ambient (0.00, 0.00, 0.00, 1.00) fog colour (1.00, 1.00, 1.00, 1.00) fog density "
            "0.01 halo 0.50 flare 1.00");
    }
    EXPECT_EQ(LinesStartingWith(result.output, {"Setting ", "look "}), expected) << result.output;

    const int x = 160, y = 240;
    ExpectSamples(frames + "/frame-00001.png", {{"the panel lit before", x, y, {255, 255, 255}}});
    ExpectSamples(frames + "/frame-00002.png", {{"the panel lit after the refusals", x, y, {255, 255, 255}}});
}

// Four lamps of the level, each lighting its own panel (a layer each) on a 320 x 480 screen, the camera 10
// behind them: directional "Tinted" (top left) and "Dimmed" (top right) straight on, point "Reaching" (bottom
// left) 5 in front of its panel at intensity 2, and spot "Spot" (bottom right) 9 in front at intensity 2, all
// without attenuation. The test writes NaN over one value of each in the level file (the colour's red,
// the intensity, the range, the spot angle): each is named as the level loads and read as its default, which
// lights the panel white.
TEST(PlayerLights, LightValuesInTheLevelFileThatAreNoFiniteNumberAreNamedAndReadAsTheirDefaults)
{
    TemporaryFolder folder;
    const std::filesystem::path data = std::filesystem::path(folder.Path()) / "Data";
    std::filesystem::copy(ZELVO_PLAYER_NONFINITELIGHTFILE_DATA, data,
                          std::filesystem::copy_options::recursive);
    std::string bytes = ReadFile((data / "mainData").string());
    // The values the fixture gives the damaged fields, found in the file by their bytes.
    for (float marker : {0.123457f, 0.234568f, 3.45679f, 45.6789f})
    {
        char pattern[4];
        std::memcpy(pattern, &marker, 4);
        const size_t at = bytes.find(std::string(pattern, 4));
        ASSERT_NE(at, std::string::npos) << marker;
        ASSERT_EQ(bytes.find(std::string(pattern, 4), at + 1), std::string::npos) << marker;
        const float nan = std::nanf("");
        std::memcpy(&bytes[at], &nan, 4);
    }
    std::ofstream(data / "mainData", std::ios::binary | std::ios::trunc) << bytes;

    const std::string frames = folder.Path() + "/frames";
    const RunResult result =
        PlayFixture(data.string(), 1, folder, "--write-frames " + frames + " --frame-interval 1");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> expected = {
        "The light 'Tinted' in 'mainData' holds m_Color NaN, which is no finite number: the default (1, 1, "
        "1, "
        "1) takes its place.",
        "The light 'Dimmed' in 'mainData' holds m_Intensity NaN, which is no finite number: the default 1 "
        "takes its place.",
        "The light 'Reaching' in 'mainData' holds m_Range NaN, which is no finite number: the default 10 "
        "takes its place.",
        "The light 'Spot' in 'mainData' holds m_SpotAngle NaN, which is no finite number: the default 30 "
        "takes its place.",
        "lamp Tinted: colour (1.00, 1.00, 1.00, 1.00) intensity 1.00 range 10.00 spot angle 30.00",
        "lamp Dimmed: colour (1.00, 1.00, 1.00, 1.00) intensity 1.00 range 10.00 spot angle 30.00",
        "lamp Reaching: colour (1.00, 1.00, 1.00, 1.00) intensity 2.00 range 10.00 spot angle 30.00",
        "lamp Spot: colour (1.00, 1.00, 1.00, 1.00) intensity 2.00 range 20.00 spot angle 30.00",
    };
    EXPECT_EQ(LinesStartingWith(result.output, {"The light ", "lamp "}), expected) << result.output;

    // The panels' centres, 1.5 from the screen's middle each way.
    ExpectSamples(frames + "/frame-00001.png", {{"Tinted's panel", 97, 177, {255, 255, 255}},
                                                {"Dimmed's panel", 222, 177, {255, 255, 255}},
                                                {"Reaching's panel", 97, 302, {255, 255, 255}},
                                                {"Spot's panel", 222, 302, {255, 255, 255}}});
}
// The render settings' scene from above, and beside the lamp and the panel an audio source "Hum", a GUI text
// "Caption", the particle emitter, animator and renderer "Sparks", a mesh emitter "Drips", a trail "Comet",
// and out of sight a line "Line", a GUI texture "Badge", a lens flare and halo "Glint" and a text mesh
// "Sign". The test writes NaN over every float the file rule replaces (one component of a vector, colour or
// rectangle), each found in the level file by the value the fixture gives it: each is named as the level
// loads and read as its default. The rows are in the order the level's objects are read.
TEST(PlayerLights, LookValuesInTheLevelFileThatAreNoFiniteNumberAreNamedAndReadAsTheirDefaults)
{
    const struct
    {
        float marker;
        const char* what;
        const char* field;
        const char* fallback;
    } damages[] = {
        {0.987654f, "render settings", "m_FogColor", "(0.5, 0.5, 0.5, 1)"},
        {0.00456789f, "render settings", "m_FogDensity", "0.01"},
        {0.0123457f, "render settings", "m_AmbientLight", "(0.2, 0.2, 0.2, 1)"},
        {0.456789f, "render settings", "m_HaloStrength", "0.5"},
        {0.876543f, "render settings", "m_FlareStrength", "1"},
        // The default background is the bytes 49, 77, 121 and 5 over 255.
        {0.0234567f, "camera 'Main'", "m_BackGroundColor", "(0.192157, 0.301961, 0.47451, 0.0196078)"},
        {0.999876f, "camera 'Main'", "m_NormalizedViewPortRect", "(0, 0, 1, 1)"},
        {0.298765f, "camera 'Main'", "near clip plane", "0.3"},
        {998.765f, "camera 'Main'", "far clip plane", "1000"},
        {59.8765f, "camera 'Main'", "field of view", "60"},
        {98.7654f, "camera 'Main'", "orthographic size", "100"},
        {0.0345678f, "camera 'Main'", "m_Depth", "0"},
        {0.567891f, "audio source 'Hum'", "m_Volume", "1"},
        {1.23457f, "audio source 'Hum'", "m_Pitch", "1"},
        {0.0113579f, "audio source 'Hum'", "m_MinVolume", "0"},
        {0.913579f, "audio source 'Hum'", "m_MaxVolume", "1"},
        {0.135792f, "audio source 'Hum'", "m_RolloffFactor", "0.1"},
        {0.0224681f, "GUI text 'Caption'", "m_PixelOffset", "(0, 0)"},
        {1.34568f, "GUI text 'Caption'", "m_LineSpacing", "1"},
        {4.24681f, "GUI text 'Caption'", "m_TabSize", "4"},
        {0.678912f, "particle emitter 'Sparks'", "minSize", "0.1"},
        {1.02468f, "particle emitter 'Sparks'", "maxSize", "0.1"},
        {0.0335792f, "particle emitter 'Sparks'", "minEnergy", "3"},
        {3.35792f, "particle emitter 'Sparks'", "maxEnergy", "3"},
        {0.0446813f, "particle emitter 'Sparks'", "minEmission", "50"},
        {44.6813f, "particle emitter 'Sparks'", "maxEmission", "50"},
        {0.0557913f, "particle emitter 'Sparks'", "worldVelocity", "(0, 0, 0)"},
        {0.0668134f, "particle emitter 'Sparks'", "localVelocity", "(0, 0, 0)"},
        {0.0779135f, "particle emitter 'Sparks'", "rndVelocity", "(0, 0, 0)"},
        {0.0881357f, "particle emitter 'Sparks'", "emitterVelocityScale", "0.05"},
        {0.0992468f, "particle emitter 'Sparks'", "tangentVelocity", "(0, 0, 0)"},
        {1.11357f, "particle emitter 'Sparks'", "m_Ellipsoid", "(1, 1, 1)"},
        {0.122468f, "particle emitter 'Sparks'", "m_MinEmitterRange", "0"},
        {0.144681f, "particle animator 'Sparks'", "worldRotationAxis", "(0, 0, 0)"},
        {0.155792f, "particle animator 'Sparks'", "localRotationAxis", "(0, 0, 0)"},
        {0.0166813f, "particle animator 'Sparks'", "sizeGrow", "0"},
        {0.177913f, "particle animator 'Sparks'", "rndForce", "(0, 0, 0)"},
        {0.188135f, "particle animator 'Sparks'", "force", "(0, 0, 0)"},
        {0.789123f, "particle animator 'Sparks'", "damping", "1"},
        {0.0199246f, "particle renderer 'Sparks'", "m_CameraVelocityScale", "0"},
        {2.13579f, "particle renderer 'Sparks'", "m_LengthScale", "2"},
        {0.0213468f, "particle renderer 'Sparks'", "m_VelocityScale", "0"},
        {0.278912f, "particle renderer 'Sparks'", "m_MaxParticleSize", "0.25"},
        {1.24681f, "particle renderer 'Sparks'", "cycles", "1"},
        {4.56789f, "trail renderer 'Comet'", "m_Time", "5"},
        {1.03579f, "trail renderer 'Comet'", "m_StartWidth", "1"},
        {1.04681f, "trail renderer 'Comet'", "m_EndWidth", "1"},
        {0.105792f, "trail renderer 'Comet'", "m_MinVertexDistance", "0.1"},
        {0.133579f, "particle emitter 'Drips'", "m_MinNormalVelocity", "0"},
        {1.33579f, "particle emitter 'Drips'", "m_MaxNormalVelocity", "0"},
        {0.0912345f, "line renderer 'Line'", "m_Positions", "(0, 0, 0)"},
        {0.0891234f, "line renderer 'Line'", "startWidth", "1"},
        {1.05813f, "line renderer 'Line'", "endWidth", "1"},
        {0.0567891f, "GUI texture 'Badge'", "m_Color", "(0.5, 0.5, 0.5, 0.5)"},
        {0.0246813f, "GUI texture 'Badge'", "m_PixelInset", "(0, 0, 0, 0)"},
        {0.0357924f, "lens flare 'Glint'", "m_Color", "(1, 1, 1, 0)"},
        {0.0678912f, "lens flare 'Glint'", "m_Brightness", "1"},
        {5.67891f, "halo 'Glint'", "m_Size", "5"},
        {0.0468135f, "text mesh 'Sign'", "m_OffsetZ", "0"},
        {0.0789123f, "text mesh 'Sign'", "m_CharacterSize", "1"},
        {1.06813f, "text mesh 'Sign'", "m_LineSpacing", "1"},
        {4.35792f, "text mesh 'Sign'", "m_TabSize", "4"},
    };
    TemporaryFolder folder;
    const std::filesystem::path data = std::filesystem::path(folder.Path()) / "Data";
    std::filesystem::copy(ZELVO_PLAYER_NONFINITELOOKFILE_DATA, data,
                          std::filesystem::copy_options::recursive);
    std::string bytes = ReadFile((data / "mainData").string());
    std::vector<std::string> expected;
    for (const auto& damage : damages)
    {
        char pattern[4];
        std::memcpy(pattern, &damage.marker, 4);
        const size_t at = bytes.find(std::string(pattern, 4));
        ASSERT_NE(at, std::string::npos) << damage.marker;
        ASSERT_EQ(bytes.find(std::string(pattern, 4), at + 1), std::string::npos) << damage.marker;
        const float nan = std::nanf("");
        std::memcpy(&bytes[at], &nan, 4);
        expected.push_back(std::string("The ") + damage.what + " in 'mainData' holds " + damage.field +
                           " NaN, which is no finite number: the default " + damage.fallback +
                           " takes its place.");
    }
    std::ofstream(data / "mainData", std::ios::binary | std::ios::trunc) << bytes;

    const std::string frames = folder.Path() + "/frames";
    const RunResult result =
        PlayFixture(data.string(), 1, folder, "--write-frames " + frames + " --frame-interval 1");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    for (const char* line :
         {"look: ambient (0.200, 0.200, 0.200, 1.000) fog colour (0.500, 0.500, 0.500, 1.000) fog density "
          "0.010 "
          "halo 0.500 flare 1.000",
          "view: background (0.192, 0.302, 0.475, 0.020) rect (0.000, 0.000, 1.000, 1.000) near 0.300 far "
          "1000.000 field of view 60.000 orthographic size 100.000 depth 0.000",
          "parts: volume 1.000 pitch 1.000 line spacing 1.000 min size 0.100 damping 1.000 max particle size "
          "0.250 trail time 5.000"})
        expected.push_back(line);
    std::vector<std::string> lines =
        LinesStartingWith(result.output, {"The ", "look: ", "view: ", "parts: "});
    EXPECT_EQ(lines, expected) << result.output;

    // The panel straight on under the white lamp, the default ambient on top: white in full (a NaN red in
    // the ambient would take its red out). Around it, the camera's default background.
    ExpectSamples(frames + "/frame-00001.png",
                  {{"the lit panel", 160, 240, {255, 255, 255}}, {"the background", 5, 5, {49, 77, 121}}});
}

} // namespace
