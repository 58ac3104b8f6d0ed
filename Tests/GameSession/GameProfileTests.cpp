// The preference file is outside input: a pilot whose stored values the game cannot use (each kind of bad
// value) still opens the menu and flies a mission on the built data. Each bad value is told once in the log
// and taken within the range the game can use; no script error occurs.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Preferences/PreferenceStore.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tests/Support/PlayerRun.h"

namespace
{
struct StoredValue
{
    const char* key;
    const char* stored;
    // What the game stores back once it has saved the pilot (null: not checked).
    const char* savedBack;
};

// Slot 0 holds a pilot with damaged values of each kind, slot 2 one beyond the highest level, slot 1 a value
// that is no number at all.
const StoredValue kDamagedPilot[] = {
    {"SlotUsed_0", "1", "1"},
    {"PilotName_0", "AB\nC", "ABC"},         // a line break the name lines cannot show
    {"UnlockCodes_0", "#aZ~b", "ab"},        // characters that are no code letter (no card, no cell)
    {"Level_0", "-4", "1"},                  // below the first level
    {"Experience_0", "-50", nullptr},        // below 0 (the mission adds to it)
    {"NextLevelExperience_0", "0", nullptr}, // a target no level has
    {"Appearance_0", "7", "0"},              // no such appearance
    {"Stage_0", "45", nullptr},              // beyond the last stage
    {"BestStage_0", "-3", nullptr},          // before the first stage
    {"CounterA_0", "-1", nullptr},           // a negative count
    {"TotalB_0", "-9", nullptr},             // a negative total
    {"PlaySeconds_0", "-20", nullptr},       // negative time
    {"SlotUsed_2", "1", "1"},
    {"Level_2", "999", "999"}, // beyond the highest level (never saved over: never flown)
    {"SlotUsed_1", "1", "1"},
    {"TotalE_1", "lots", "lots"}, // unreadable: the slot is kept as it is
};

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(GameProfile, ADamagedPilotOpensTheMenuAndFliesAMission)
{
    TemporaryFolder folder;
    {
        PreferenceStore store(AppendPathComponent(folder.Path(), "Dravenholt"));
        for (const StoredValue& value : kDamagedPilot)
            store.SetString(value.key, value.stored);
        ASSERT_TRUE(store.Synchronize());
    }
    const std::string logFile = folder.Path() + "/player.log";
    const RunResult result =
        RunPlayer("--headless --data " + std::string(ZELVO_GAME_DATA) + " --fixed-fps 30 --random-seed 1" +
                      " --frames 900 --input-script " + ZELVO_GAME_SESSION_FIXTURES +
                      "/damaged-profile.txt --log-file " + logFile,
                  PreferencesIn(folder));
    const std::string log = ReadFile(logFile);
    ASSERT_EQ(result.exitCode, 0) << result.output << log;
    EXPECT_NE(log.find("-> applicationWillTerminate()"), std::string::npos) << log;
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;

    // Each value of slot 0 the game cannot use is told once, with its key; the unreadable slot fails its
    // load.
    for (const StoredValue& value : kDamagedPilot)
    {
        const std::string key = value.key;
        if (key.rfind("SlotUsed", 0) == 0 || key == "TotalE_1")
            continue;
        EXPECT_EQ(Count(log, "A stored profile value the game cannot use was skipped: " + key + " = "), 1u)
            << key << "\n"
            << log;
    }
    EXPECT_NE(log.find("The profile could not be read"), std::string::npos) << log;

    // The mission ran and ended: its result was submitted and the pilot saved with usable values.
    EXPECT_NE(log.find("OpenFeint: SubmitHighScore|"), std::string::npos) << log;
    PreferenceStore store(AppendPathComponent(folder.Path(), "Dravenholt"));
    std::string text;
    ASSERT_TRUE(store.GetText("SessionsEnded_0", text));
    EXPECT_EQ(text, "1");
    for (const StoredValue& value : kDamagedPilot)
        if (value.savedBack != nullptr)
        {
            ASSERT_TRUE(store.GetText(value.key, text)) << value.key;
            EXPECT_EQ(text, value.savedBack) << value.key;
        }
    ASSERT_TRUE(store.GetText("Experience_0", text));
    EXPECT_GE(std::stoi(text), 0);
    ASSERT_TRUE(store.GetText("Stage_0", text));
    EXPECT_GE(std::stoi(text), 1);
    EXPECT_LE(std::stoi(text), 30);
}
} // namespace
