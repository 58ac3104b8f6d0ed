// The game level's clouds and drifting debris, its inert scripts and the player's field holder: the built
// level document places them, and the real player shows the clouds' tile and the debris' drift.

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "PlatformShell/Linux/PlayerFrameWriter.h"
#include "Tests/Support/PNGReader.h"
#include "Tests/Support/PlayerRun.h"

namespace
{
using nlohmann::json;

// ---- the built level document ----

struct Level
{
    std::map<std::string, json> byName;
    std::map<std::string, std::string> scriptOf; ///< behaviour name -> its script's class
};

Level ReadLevel()
{
    Level level;
    const std::string text = ReadFile(ZELVO_GAME_LEVEL_DOCUMENT);
    const json document = json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.contains("objects"))
        return level;
    for (const json& object : document["objects"])
    {
        if (!object.contains("name"))
            continue;
        const std::string name = object["name"];
        level.byName[name] = object;
        if (object["class"] == "MonoBehaviour" && object.contains("m_Script"))
        {
            const std::string script = object["m_Script"].value("ref", "");
            level.scriptOf[name] = script.rfind("Script ", 0) == 0 ? script.substr(7) : script;
        }
    }
    return level;
}

// The game objects carrying a behaviour of the class, with that behaviour.
std::map<std::string, json> Carriers(const Level& level, const std::string& className)
{
    std::map<std::string, json> found;
    for (const auto& [name, script] : level.scriptOf)
        if (script == className)
            found[level.byName.at(name)["m_GameObject"].value("ref", "")] = level.byName.at(name);
    return found;
}

// The texture of the first material of an object's renderer.
std::string TextureOf(const Level& level, const std::string& object)
{
    const auto renderer = level.byName.find(object + "/MeshRenderer");
    if (renderer == level.byName.end() || renderer->second["m_Materials"].empty())
        return "";
    const json& material = level.byName.at(renderer->second["m_Materials"][0].value("ref", ""));
    for (const json& texture : material["m_SavedProperties"]["m_TexEnvs"])
        if (texture[0]["name"] == "_MainTex")
            return texture[1]["m_Texture"].value("ref", "");
    return "";
}

TEST(GameSky, TheLevelPlacesTheClassesNoOtherSceneCarries)
{
    const Level level = ReadLevel();
    ASSERT_FALSE(level.byName.empty()) << ZELVO_GAME_LEVEL_DOCUMENT;

    // Clouds: the fixed tile needs the tile sheet, which repeats (Tools/GameArt/README.md); each cloud is
    // active, drawn and scaled up from its 10 x 10 quad.
    const std::map<std::string, json> clouds = Carriers(level, "FixedTileQuad");
    EXPECT_GE(clouds.size(), 2u);
    for (const auto& [name, script] : clouds)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(TextureOf(level, name), "Texture tile_sheet.png");
        EXPECT_EQ(level.byName.at("Texture tile_sheet.png")["m_TextureSettings"]["m_WrapMode"], 0);
        EXPECT_NE(level.byName.at(name).value("m_IsActive", true), false);
        EXPECT_GT(level.byName.at(name + "/Transform")["m_LocalScale"][0].get<double>(), 1);
    }

    // Debris: chips of the debris sheet that move by the level's settings, some turned to the camera, some
    // spinning.
    const std::map<std::string, json> chips = Carriers(level, "SpinningMeshBuilder");
    EXPECT_GE(chips.size(), 2u);
    int facing = 0, spinning = 0;
    for (const auto& [name, script] : chips)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(TextureOf(level, name), "Texture debris_sheet.png");
        // Every setting is the level's: none is left to the class's defaults.
        for (const char* setting : {"velocity", "speedFactor", "spin", "spinAxis", "spinSpeed", "faceCamera"})
            ASSERT_TRUE(script.contains(setting)) << setting;
        const json& v = script["velocity"];
        EXPECT_GT(std::hypot(v.value("x", 0.0), v.value("y", 0.0), v.value("z", 0.0)) *
                      script["speedFactor"].get<double>(),
                  0);
        facing += script["faceCamera"].get<bool>() ? 1 : 0;
        if (script["spin"].get<bool>())
        {
            ++spinning;
            EXPECT_NE(script["spinSpeed"].get<double>(), 0);
            EXPECT_EQ(script["spinAxis"].value("y", 0.0), 1);
        }
    }
    EXPECT_GT(facing, 0);
    EXPECT_GT(spinning, 0);

    // The three inert scripts on scene objects, the two with a field given one.
    for (const char* inert : {"InertScriptA", "InertScriptB", "InertScriptC"})
    {
        const std::map<std::string, json> carriers = Carriers(level, inert);
        EXPECT_FALSE(carriers.empty()) << inert;
        for (const auto& [name, script] : carriers)
            EXPECT_EQ(script.contains("value"), std::string(inert) != "InertScriptC") << name;
    }

    // The player object's field holder, with a field of every kind a scene stores.
    const std::map<std::string, json> holders = Carriers(level, "FieldHolderScript");
    ASSERT_EQ(holders.size(), 1u);
    EXPECT_EQ(holders.begin()->first, "PlayerPrefab");
    const json& holder = holders.begin()->second;
    using Kind = bool (json::*)() const noexcept;
    const std::map<std::string, Kind> kinds = {
        {"value", &json::is_number_float},   {"text", &json::is_string},
        {"target", &json::is_object},        {"flag", &json::is_boolean},
        {"count", &json::is_number_integer}, {"offset", &json::is_object},
        {"tint", &json::is_object},          {"anchor", &json::is_object},
        {"weights", &json::is_array},        {"labels", &json::is_array},
        {"targets", &json::is_array},        {"precise", &json::is_number_float},
        {"size", &json::is_object},          {"turn", &json::is_object},
        {"area", &json::is_object},          {"mask", &json::is_object}};
    for (const auto& [field, kind] : kinds)
    {
        ASSERT_TRUE(holder.contains(field)) << field;
        EXPECT_TRUE((holder[field].*kind)()) << field << ": " << holder[field].dump();
        EXPECT_FALSE(holder[field].empty()) << field;
    }
    EXPECT_TRUE(holder["weights"][0].is_number_float());
    EXPECT_TRUE(holder["labels"][0].is_string());
    EXPECT_TRUE(holder["targets"][0].contains("ref"));
    EXPECT_TRUE(holder["offset"].contains("z"));
    EXPECT_TRUE(holder["tint"].contains("a"));
    // The references stay inside the player's tree, so that each copy of the player holds its own.
    EXPECT_EQ(holder["target"]["ref"], "PlayerPrefab");
    EXPECT_EQ(level.byName.at(holder["anchor"]["ref"].get<std::string>())["m_Father"]["ref"],
              "PlayerPrefab/Transform");
    for (const json& target : holder["targets"])
        EXPECT_EQ(level.byName.at(target["ref"].get<std::string>() + "/Transform")["m_Father"]["ref"],
                  "PlayerPrefab/Transform");
}

// ---- the running game ----

// Lines of the log that report a fault: script exceptions and the engine's logged errors (the engine's note
// that the managed API lacks some optional classes is written on every start and is no fault).
std::vector<std::string> FaultLines(const std::string& log)
{
    std::vector<std::string> faults;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind("Mono Class ", 0) == 0)
            continue;
        if (line.find("Exception") != std::string::npos || line.find("(Filename:") != std::string::npos)
            faults.push_back(line);
    }
    return faults;
}

// Until a session starts the chase camera hangs 60 above the origin looking straight down, the frame's up
// along world +z and its right along +x, with a vertical field of view of 60 degrees over the 480 x 320
// frame (half its height is d tan 30 units at depth d, half its width 1.5 times that). A point d below it at
// (x, z) lands on frame pixel (240 + s x, 160 - s z), s = 160 / (d tan 30) = 277.1 / d pixels a unit.
double PixelsPerUnit(double depth)
{
    return 160 / (depth * std::tan(M_PI / 6));
}

bool CloudColoured(const std::vector<int>& p)
{
    // The tile's cloud: near white to a light grey blue, no channel below 170.
    return p[0] > 170 && p[1] > 170 && p[2] > 170 && p[2] + 25 > p[1];
}

bool Ground(const std::vector<int>& p)
{
    // Grass and earth: green well over blue.
    return p[1] > 100 && p[1] > p[2] + 30;
}

bool ChipColoured(const std::vector<int>& p)
{
    // The debris sheet's chip 816 (the one a spinning mesh shows): a dark grey stone.
    const int high = std::max({p[0], p[1], p[2]}), low = std::min({p[0], p[1], p[2]});
    return high - low < 28 && high < 150;
}

struct Centroid
{
    int pixels = 0;
    double x = 0, y = 0;
};

// The chip's pixels in the menu's free right margin (frame pixels 358 to 477 across, 66 to 135 down).
Centroid ChipIn(const DecodedPNG& png)
{
    Centroid c;
    for (int y = 66; y < 136; ++y)
        for (int x = 358; x < 478; ++x)
            if (ChipColoured(PixelAt(png, x, y)))
            {
                ++c.pixels;
                c.x += x;
                c.y += y;
            }
    if (c.pixels > 0)
    {
        c.x /= c.pixels;
        c.y /= c.pixels;
    }
    return c;
}

// The title's start tap, then the menu's first screen, whose free margins show the play area below: the first
// cloud at (-166, -200, 56), 5 x 10 across, and the first debris chip from (92, -150, 45), drifting along +x
// by its velocity (1, 0, 0) times its speed factor 0.25 every frame. Seed 3 lays the scattered scenery clear
// of the cloud's quad.
TEST(GameSky, TheMenusViewShowsTheCloudsTileAndTheDebrisDrift)
{
    TemporaryFolder folder;
    const std::string frames = folder.Path() + "/frames", logFile = folder.Path() + "/player.log";
    const RunResult result =
        RunPlayer("--headless --data '" ZELVO_GAME_DATA_DIR "' --fixed-fps 30 --random-seed 3"
                  " --frames 210 --input-script '" ZELVO_GAME_START_SCRIPT "' --write-frames '" +
                      frames + "' --frame-interval 30 --log-file '" + logFile + "'",
                  PreferencesIn(folder) + " ASAN_OPTIONS=detect_leaks=0");
    const std::string log = ReadFile(logFile);
    ASSERT_EQ(result.exitCode, 0) << result.output << log;
    std::string faults;
    for (const std::string& line : FaultLines(log))
        faults += line + "\n";
    EXPECT_EQ(faults, "");

    DecodedPNG first, last;
    ASSERT_TRUE(DecodePNGFileForTest(frames + "/" + PlayerFrameWriter::FrameFileName(150), first));
    ASSERT_TRUE(DecodePNGFileForTest(frames + "/" + PlayerFrameWriter::FrameFileName(210), last));
    ASSERT_EQ(first.width, 480);

    // The cloud, 260 below the camera: its centre at (240 - 166 x 1.0658, 160 - 56 x 1.0658) = (63, 100), its
    // quad 53 pixels across. The tile's cloud fills the cell's middle; the cell's margins are clear, so the
    // ground shows through just inside the quad's left and right edges.
    const double cloudScale = PixelsPerUnit(260);
    const int cx = static_cast<int>(std::lround(240 - 166 * cloudScale));
    const int cy = static_cast<int>(std::lround(160 - 56 * cloudScale));
    const int half = static_cast<int>(25 * cloudScale);
    for (int dx = -12; dx <= 12; dx += 6)
        for (int dy = -6; dy <= 6; dy += 6)
        {
            const std::vector<int> p = PixelAt(first, cx + dx, cy + dy);
            EXPECT_TRUE(CloudColoured(p))
                << "cloud at " << cx + dx << ", " << cy + dy << ": " << p[0] << " " << p[1] << " " << p[2];
        }
    for (int edge : {cx - half + 3, cx + half - 3})
    {
        const std::vector<int> p = PixelAt(first, edge, cy);
        EXPECT_TRUE(Ground(p)) << "margin at " << edge << ", " << cy << ": " << p[0] << " " << p[1] << " "
                               << p[2];
    }

    // The chip, 210 below the camera (1.3197 pixels a unit): 60 frames of 0.25 take it 15 units, 19.8 pixels,
    // to the right, at the same height.
    const Centroid before = ChipIn(first), after = ChipIn(last);
    ASSERT_GT(before.pixels, 30);
    ASSERT_GT(after.pixels, 30);
    EXPECT_NEAR(after.x - before.x, 60 * 0.25 * PixelsPerUnit(210), 2.0);
    EXPECT_NEAR(after.y - before.y, 0, 1.0);
    EXPECT_NEAR(before.y, 160 - 45 * PixelsPerUnit(210), 5.0);
}
} // namespace
