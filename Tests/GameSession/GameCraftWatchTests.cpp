// What the turret crafts and the wrecks do in play, which the game does not log: the play-through session's
// input is played with the seed 4 (on which a turret craft flies in the timed mission from frame 2522 and
// several wrecks shed parts) on a copy of the built game's data with an observer added beside the game's
// scripts (Observer/), which writes each turret's barrel and each wreck's parts to the log once a frame.

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tests/Support/PlayerRun.h"

namespace
{
const int kFrames = 3300;

// The observer's lines starting with `prefix` ("craft watch: turret " or "craft watch: wreck "), the rest of
// each line split at its blanks.
std::vector<std::vector<std::string>> Lines(const std::string& log, const std::string& prefix)
{
    std::vector<std::vector<std::string>> lines;
    for (size_t at = log.find(prefix); at != std::string::npos; at = log.find(prefix, at + 1))
    {
        std::istringstream line(log.substr(at + prefix.size(), log.find('\n', at) - at - prefix.size()));
        std::vector<std::string> words;
        // The log's own note of where the line was written ends it.
        for (std::string word; line >> word && word[0] != '(';)
            words.push_back(word);
        lines.push_back(words);
    }
    return lines;
}

const std::string& PlayedLog()
{
    static const std::string log = []
    {
        TemporaryFolder folder;
        const std::string logFile = folder.Path() + "/player.log";
        const RunResult result =
            RunPlayer("--headless --data " + std::string(ZELVO_GAME_OBSERVED_DATA) +
                          " --fixed-fps 30 --random-seed 4 --frames " + std::to_string(kFrames) +
                          " --input-script " + ZELVO_GAME_PLAYTHROUGH_SCRIPT + " --log-file " + logFile,
                      PreferencesIn(folder));
        const std::string text = ReadFile(logFile);
        EXPECT_EQ(result.exitCode, 0) << result.output << text;
        EXPECT_EQ(text.find("Exception"), std::string::npos) << text;
        return text;
    }();
    return log;
}

// A turret craft's barrel turns over the frames towards the rotation its aim asks, never beyond the arc's
// half (90 degrees from the tail): it comes within a few degrees of a goal that lay far from it, and swings
// through a wide angle on the way.
TEST(GameCraftWatch, ATurretCraftsBarrelTurnsTowardsItsAimOverFrames)
{
    struct Turret
    {
        float leastTurn = 1e9f, mostTurn = 0, farthestFromGoal = 0;
        int frames = 0;
        bool reachedAFarGoal = false;
    };
    std::map<std::string, Turret> turrets;
    for (const std::vector<std::string>& line : Lines(PlayedLog(), "craft watch: turret "))
    {
        ASSERT_EQ(line.size(), 4u);
        Turret& turret = turrets[line[0]];
        const float turned = std::stof(line[2]), toGoal = std::stof(line[3]);
        turret.leastTurn = std::min(turret.leastTurn, turned);
        turret.mostTurn = std::max(turret.mostTurn, turned);
        turret.farthestFromGoal = std::max(turret.farthestFromGoal, toGoal);
        turret.reachedAFarGoal = turret.reachedAFarGoal || (turret.farthestFromGoal > 30 && toGoal < 5);
        ++turret.frames;
    }
    ASSERT_FALSE(turrets.empty()) << "no turret craft flew in the session";
    bool turned = false;
    for (const auto& [id, turret] : turrets)
    {
        SCOPED_TRACE("turret " + id + ": " + std::to_string(turret.frames) + " frames, turned " +
                     std::to_string(turret.leastTurn) + " to " + std::to_string(turret.mostTurn) +
                     " degrees from the tail, at most " + std::to_string(turret.farthestFromGoal) +
                     " from its goal");
        EXPECT_LE(turret.mostTurn, 90.5f);
        if (turret.reachedAFarGoal && turret.mostTurn - turret.leastTurn > 15)
            turned = true;
    }
    EXPECT_TRUE(turned);
}

// A wreck sheds parts: each part that comes off leaves its craft (no parent) and moves away from the craft's
// body, while the parts that stay keep their place on it.
TEST(GameCraftWatch, AWrecksPartsLeaveTheCraftAndMoveAway)
{
    struct Part
    {
        bool free = false, everFree = false, reattached = false;
        float first = -1, last = -1, heldMost = 0, heldLeast = 1e9f;
    };
    std::map<std::string, Part> parts;
    for (const std::vector<std::string>& line : Lines(PlayedLog(), "craft watch: wreck "))
    {
        ASSERT_EQ(line.size(), 5u);
        Part& part = parts[line[0] + " " + line[2]];
        const bool free = line[3] == "1";
        const float distance = std::stof(line[4]);
        if (part.everFree && !free)
            part.reattached = true;
        part.everFree = part.everFree || free;
        if (free)
        {
            if (part.first < 0)
                part.first = distance;
            part.last = distance;
        }
        else
        {
            part.heldMost = std::max(part.heldMost, distance);
            part.heldLeast = std::min(part.heldLeast, distance);
        }
    }
    ASSERT_FALSE(parts.empty()) << "no craft was wrecked in the session";
    int shed = 0;
    for (const auto& [name, part] : parts)
    {
        SCOPED_TRACE("part " + name + ": free " + std::to_string(part.everFree) + ", from " +
                     std::to_string(part.first) + " to " + std::to_string(part.last) + " away");
        EXPECT_FALSE(part.reattached);
        if (part.everFree)
        {
            ++shed;
            EXPECT_GT(part.last, part.first + 10);
        }
        else
            EXPECT_LT(part.heldMost - part.heldLeast, 0.5f);
    }
    EXPECT_GT(shed, 0);
}
} // namespace
