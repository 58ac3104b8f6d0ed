// Crashes in play, which the game does not log: the player's craft runs into bodies the crash probe
// (Observer/) puts in its way on a copy of the built game's data, with its ram shield down and up, and rams
// an opponent with it up. The probe writes the crafts' health once a frame and the relative speed of each
// collision it sees, with whether the shield was up.

#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Preferences/PreferenceStore.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tests/Support/PlayerRun.h"

namespace
{
struct Health
{
    float player = 0, opponent = 0, ramFactor = 0;
};

struct Contact
{
    int frame = 0;
    // The relative speed of a contact; the health before, for the ram.
    float speed = 0;
    // Whether the player's ram shield was up at the contact.
    bool shielded = false;
};

struct Crashes
{
    std::string log;
    std::map<int, Health> health;
    std::vector<Contact> contacts;
    // The frame of the ram and the opponent's health before it.
    Contact ram;
};

const Crashes& Played()
{
    static const Crashes crashes = []
    {
        Crashes played;
        TemporaryFolder folder;
        {
            // A pilot whose special is the ram shield (appearance 2), at the first level.
            PreferenceStore store(AppendPathComponent(folder.Path(), "Dravenholt"));
            store.SetString("SlotUsed_0", "1");
            store.SetString("PilotName_0", "RAM");
            store.SetString("Appearance_0", "2");
            store.SetString("Level_0", "1");
            store.SetString("NextLevelExperience_0", "20");
            EXPECT_TRUE(store.Synchronize());
        }
        const std::string logFile = folder.Path() + "/player.log";
        const RunResult result =
            RunPlayer("--headless --data " + std::string(ZELVO_GAME_OBSERVED_DATA) +
                          " --fixed-fps 30 --random-seed 1 --frames 460 --input-script " +
                          ZELVO_GAME_SESSION_FIXTURES + "/crashes.txt --log-file " + logFile,
                      PreferencesIn(folder));
        played.log = ReadFile(logFile);
        EXPECT_EQ(result.exitCode, 0) << result.output << played.log;
        EXPECT_EQ(played.log.find("Exception"), std::string::npos) << played.log;
        std::istringstream lines(played.log);
        for (std::string line; std::getline(lines, line);)
        {
            std::istringstream words(line);
            std::string a, b, kind;
            words >> a >> b >> kind;
            if (a != "crash" || b != "probe:")
                continue;
            int frame = 0;
            words >> frame;
            if (kind == "health")
            {
                Health& health = played.health[frame];
                words >> health.player >> health.opponent >> health.ramFactor;
            }
            else if (kind == "contact" || kind == "ram")
            {
                Contact contact{frame, 0, false};
                int shielded = 0;
                words >> contact.speed >> shielded;
                contact.shielded = shielded != 0;
                if (kind == "ram")
                    played.ram = contact;
                else
                    played.contacts.push_back(contact);
            }
        }
        return played;
    }();
    return crashes;
}

// How much health the craft lost in the frame (the probe writes after the frame's physics steps).
float LostIn(int frame, float Health::*craft)
{
    const auto& health = Played().health;
    const auto before = health.find(frame - 1), after = health.find(frame);
    if (before == health.end() || after == health.end())
        return -1;
    return before->second.*craft - after->second.*craft;
}

// A collision above 10 units a second of relative speed costs the craft speed x 10 / 4 of its health, one at
// or below it nothing, and none at all while the ram shield is up. The bodies meet the craft at the speeds
// the session asks for: 20 costs 50, 10.5 costs 26.25, 9.5 and 4 cost nothing; the same 20 as the first,
// once the shield is up, costs nothing.
TEST(GameCrash, ACollisionAboveTenOfRelativeSpeedDamagesTheCraftUnlessItsRamShieldIsUp)
{
    struct Row
    {
        float speed;
        bool shielded;
        float lost;
    };
    const Row rows[] = {
        {20, false, 50}, {4, false, 0}, {9.5f, false, 0}, {10.5f, false, 26.25f}, {20, true, 0}};
    const std::vector<Contact>& contacts = Played().contacts;
    ASSERT_EQ(contacts.size(), std::size(rows)) << Played().log;
    for (size_t i = 0; i < contacts.size(); ++i)
    {
        SCOPED_TRACE("contact at frame " + std::to_string(contacts[i].frame) + ", relative speed " +
                     std::to_string(contacts[i].speed) + (contacts[i].shielded ? ", shielded" : ""));
        // Close enough to the asked speed to stay on its side of 10.
        EXPECT_NEAR(contacts[i].speed, rows[i].speed, 0.2f);
        EXPECT_EQ(contacts[i].shielded, rows[i].shielded);
        EXPECT_NEAR(LostIn(contacts[i].frame, &Health::player), rows[i].lost, 0.5f);
    }
}

// With the ram shield up the player's contact zone rams the opponent it touches: the opponent loses 150 times
// the pilot's ram factor (1 for a pilot loaded without codes) and dies (a dead craft takes no more), the
// shielded craft loses nothing.
TEST(GameCrash, ARamByTheShieldedPlayerCostsTheOpponentItsRule)
{
    const Crashes& played = Played();
    ASSERT_NE(played.ram.frame, 0) << "no opponent was put in the craft's way\n" << played.log;
    ASSERT_FALSE(played.health.empty());
    const Health& before = played.health.at(played.ram.frame - 1);
    const Health& last = played.health.rbegin()->second;
    EXPECT_FLOAT_EQ(last.ramFactor, 1.0f);
    EXPECT_NEAR(played.ram.speed - last.opponent, 150 * last.ramFactor, 0.01f);
    EXPECT_FLOAT_EQ(last.player, before.player);
}
} // namespace
