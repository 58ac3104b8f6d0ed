// The game level's clouds, drifting debris, inert scripts and the player's field holder in play: the
// session's input is played into its mission (which starts at frame 331) on a copy of the built game's data
// with an observer added beside the game's scripts (Observer/PlacedWatch.cs), which writes to the log what
// these objects hold once loaded and how the debris moves.

#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Tests/Support/PlayerRun.h"

namespace
{
const int kFrames = 400;
const int kSessionStart = 331;

// The observer's lines starting with `prefix`, the rest of each line split at its blanks (the log's own note
// of where the line was written ends it).
std::vector<std::vector<std::string>> Lines(const std::string& log, const std::string& prefix)
{
    std::vector<std::vector<std::string>> lines;
    for (size_t at = log.find(prefix); at != std::string::npos; at = log.find(prefix, at + 1))
    {
        std::istringstream line(log.substr(at + prefix.size(), log.find('\n', at) - at - prefix.size()));
        std::vector<std::string> words;
        for (std::string word; line >> word && word[0] != '(';)
            words.push_back(word);
        lines.push_back(words);
    }
    return lines;
}

std::string Joined(const std::vector<std::string>& words, size_t from)
{
    std::string text;
    for (size_t i = from; i < words.size(); ++i)
        text += (i > from ? " " : "") + words[i];
    return text;
}

const std::string& PlayedLog()
{
    static const std::string log = []
    {
        TemporaryFolder folder;
        const std::string logFile = folder.Path() + "/player.log";
        const RunResult result =
            RunPlayer("--headless --data " + std::string(ZELVO_GAME_OBSERVED_DATA) +
                          " --fixed-fps 30 --random-seed 1 --frames " + std::to_string(kFrames) +
                          " --input-script " + ZELVO_GAME_SESSION_SCRIPT + " --log-file " + logFile,
                      PreferencesIn(folder));
        const std::string text = ReadFile(logFile);
        EXPECT_EQ(result.exitCode, 0) << result.output << text;
        return text;
    }();
    return log;
}

// No script error, and nothing but the observer speaks of the four classes (a script the level names that
// does not load is logged under its class's name).
TEST(GamePlacedObjects, LoadWithoutAScriptError)
{
    const std::string& log = PlayedLog();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.find("placed watch: ") == std::string::npos)
        {
            for (const char* name :
                 {"FixedTileQuad", "SpinningMeshBuilder", "FieldHolderScript", "InertScript"})
            {
                EXPECT_EQ(line.find(name), std::string::npos) << line;
            }
        }
}

// Each cloud shows the fixed tile: uv u 0.75 to 1 and v 0 to 0.25 of the repeating tile sheet (the cell
// (768, 256) 256 x 256 of a 1024 sheet, in uv rows) on a 10 x 10 quad. Each carries InertScriptA with its
// scale as its value; each debris chip InertScriptB with its speed factor, and InertScriptC.
TEST(GamePlacedObjects, TheCloudsShowTheFixedTileAndTheInertScriptsHoldTheirValues)
{
    const double cloudScales[] = {5, 8, 7, 9, 6, 8, 7, 8};
    const double chipSpeedFactors[] = {0.25, 1, 1, 0.5, 1, 1, 0.5};
    std::set<std::string> expected, seen;
    for (int i = 0; i < 8; ++i)
    {
        expected.insert("cloud Cloud" + std::to_string(i) + " tile_sheet 1,0 0.75,0 1,0.25 0.75,0.25 10 10");
        std::ostringstream value;
        value << cloudScales[i];
        expected.insert("inert InertScriptA Cloud" + std::to_string(i) + " " + value.str());
    }
    for (int i = 0; i < 7; ++i)
    {
        std::ostringstream value;
        value << chipSpeedFactors[i];
        expected.insert("inert InertScriptB DebrisChip" + std::to_string(i) + " " + value.str());
        expected.insert("inert InertScriptC DebrisChip" + std::to_string(i));
    }
    for (const char* kind : {"cloud", "inert"})
        for (const std::vector<std::string>& line :
             Lines(PlayedLog(), std::string("placed watch: ") + kind + " "))
            seen.insert(std::string(kind) + " " + Joined(line, 0));
    EXPECT_EQ(seen, expected);
}

// The player's craft, a copy of the level's player object made when the mission starts, holds its field
// holder's values of every kind; its references lead into the copy's own tree.
TEST(GamePlacedObjects, ThePlayersFieldHolderHoldsAFieldOfEachKind)
{
    std::map<std::string, std::string> fields;
    for (const std::vector<std::string>& line : Lines(PlayedLog(), "placed watch: holder "))
    {
        ASSERT_GE(line.size(), 3u);
        EXPECT_EQ(line[0], "Player");
        fields[line[1]] = Joined(line, 2);
    }
    const std::map<std::string, std::string> expected = {
        {"value", "0.75"},
        {"text", "Player craft"},
        {"target", "self"},
        {"flag", "True"},
        {"count", "3"},
        {"offset", "0,1.5,-7"},
        {"tint", "1,0.8,0.2,1"},
        {"anchor", "Core under self"},
        {"weights", "0.25,0.5,1"},
        {"labels", "Core,Left,Right,Rear"},
        {"targets", "Left<self,Right<self"},
        // A double keeps all its digits (as a float it would read 0.123456791).
        {"precise", "0.123456789012"},
        {"size", "16,9"},
        {"turn", "0,0.7071,0,0.7071"},
        {"area", "2,300,17,30"},
        // Layer 12, the crafts' bodies.
        {"mask", "4096"},
    };
    EXPECT_EQ(fields, expected);
}

struct PieceFrame
{
    int frame = 0;
    double dt = 0, x = 0, y = 0, z = 0, angle = 0, toCamera = 0, toUp = 0;
    std::string sheet;
    double vx = 0, vy = 0, vz = 0, speedFactor = 0, spinSpeed = 0;
    bool spin = false, face = false;
    double heading = 0;
    std::vector<std::pair<double, double>> uv;
};

// An angle in degrees taken into (-180, 180].
double Wrapped(double degrees)
{
    const double turns = std::floor((degrees + 180) / 360);
    return degrees - turns * 360;
}

// The debris moves by the level's settings: every frame by its velocity times its speed factor, whatever the
// frame's game time (the menu's time stands still); a spinning chip turns by its spin speed times the frame's
// game time about the world's up, so its face stays up and its heading turns by as much; a chip facing the
// camera keeps its up on the camera's backward direction. Every chip shows the debris sheet's cell 816 (32
// pixels square on a 1024 sheet: column 16 and row 25 from the top, u 0.5 to 0.53125 and v 0.1875 to
// 0.21875). The first chip's settings are the level's: velocity (1, 0, 0), speed factor 0.25, turned to the
// camera.
TEST(GamePlacedObjects, TheDebrisChipsMoveByTheirSettingsFromTheLevel)
{
    std::map<std::string, std::map<int, PieceFrame>> pieces;
    for (const std::vector<std::string>& line : Lines(PlayedLog(), "placed watch: piece "))
    {
        ASSERT_EQ(line.size(), 22u);
        PieceFrame p;
        p.frame = std::stoi(line[1]);
        p.dt = std::stod(line[2]);
        p.x = std::stod(line[3]);
        p.y = std::stod(line[4]);
        p.z = std::stod(line[5]);
        p.angle = std::stod(line[6]);
        p.toCamera = std::stod(line[7]);
        p.toUp = std::stod(line[8]);
        p.sheet = line[9];
        p.vx = std::stod(line[10]);
        p.vy = std::stod(line[11]);
        p.vz = std::stod(line[12]);
        p.speedFactor = std::stod(line[13]);
        p.spinSpeed = std::stod(line[14]);
        p.spin = line[15] == "1";
        p.face = line[16] == "1";
        p.heading = std::stod(line[17]);
        for (size_t i = 18; i < line.size(); ++i)
            p.uv.emplace_back(std::stod(line[i]), std::stod(line[i].substr(line[i].find(',') + 1)));
        pieces[line[0]][p.frame] = p;
    }
    ASSERT_EQ(pieces.size(), 7u);
    const PieceFrame& first = pieces["DebrisChip0"].begin()->second;
    EXPECT_EQ(first.vx, 1);
    EXPECT_EQ(first.vy, 0);
    EXPECT_EQ(first.vz, 0);
    EXPECT_EQ(first.speedFactor, 0.25);
    EXPECT_FALSE(first.spin);
    EXPECT_TRUE(first.face);

    int spinners = 0, facers = 0, stepsInPlay = 0;
    for (const auto& [name, frames] : pieces)
    {
        SCOPED_TRACE(name);
        const PieceFrame& start = frames.begin()->second;
        EXPECT_EQ(start.sheet, "debris_sheet");
        const std::pair<double, double> cell[] = {
            {0.53125, 0.1875}, {0.5, 0.1875}, {0.53125, 0.21875}, {0.5, 0.21875}};
        for (size_t i = 0; i < start.uv.size(); ++i)
        {
            EXPECT_NEAR(start.uv[i].first, cell[i].first, 1e-3) << "uv " << i;
            EXPECT_NEAR(start.uv[i].second, cell[i].second, 1e-3) << "uv " << i;
        }
        EXPECT_GT(std::hypot(start.vx, start.vy, start.vz) * start.speedFactor, 0);
        spinners += start.spin ? 1 : 0;
        facers += start.face ? 1 : 0;
        for (const auto& [frame, p] : frames)
        {
            const auto next = frames.find(frame + 1);
            if (next == frames.end())
                continue;
            const PieceFrame& q = next->second;
            SCOPED_TRACE("frame " + std::to_string(q.frame));
            EXPECT_NEAR(q.x - p.x, p.vx * p.speedFactor, 1e-3);
            EXPECT_NEAR(q.y - p.y, p.vy * p.speedFactor, 1e-3);
            EXPECT_NEAR(q.z - p.z, p.vz * p.speedFactor, 1e-3);
            if (p.spin)
            {
                EXPECT_NEAR(q.angle - p.angle, p.spinSpeed * q.dt, 1e-2);
                EXPECT_NEAR(Wrapped(q.heading - p.heading - p.spinSpeed * q.dt), 0, 1e-2);
                EXPECT_LT(q.toUp, 0.5);
            }
            else
                EXPECT_EQ(q.angle, p.angle);
            // The camera jumps to the craft as the mission starts, and the chip turns to it a frame later.
            if (p.face && std::abs(q.frame - kSessionStart) > 1)
            {
                EXPECT_LT(q.toCamera, 1.0);
            }
            stepsInPlay += q.dt > 0 && p.spin ? 1 : 0;
        }
    }
    EXPECT_GT(spinners, 0);
    EXPECT_GT(facers, 0);
    // The mission's time runs on the last frames: the spinning chips turned there.
    EXPECT_GT(stepsInPlay, 0);
}
} // namespace
