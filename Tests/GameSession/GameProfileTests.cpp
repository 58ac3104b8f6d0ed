// The preference file is outside input: a pilot whose stored values the game cannot use (each kind of bad
// value) still opens the menu and flies a mission on the built data. Each bad value is told once in the log
// and taken within the range the game can use; no script error occurs.

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "PlatformShell/Linux/PlayerFrameWriter.h"
#include "Runtime/Preferences/PreferenceStore.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tests/Support/PNGReader.h"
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
    {"TotalA_0", "nan", nullptr},            // a count that went wrong as a float
    {"BestResult_0", "-inf", nullptr},       // so did this time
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

// Stores the values in the folder's preferences and plays damaged-profile.txt with them for 900 frames, on
// the data, with the event (a line of the script, none when empty) put in among the script's at its frame:
// the player's status and its log.
template <size_t N>
std::pair<RunResult, std::string>
PlayWithStoredValues(const TemporaryFolder& folder, const StoredValue (&values)[N],
                     const std::string& data = ZELVO_GAME_DATA, const std::string& event = "")
{
    {
        PreferenceStore store(AppendPathComponent(folder.Path(), "Dravenholt"));
        for (const StoredValue& value : values)
            store.SetString(value.key, value.stored);
        if (!store.Synchronize())
            return {RunResult{-1, "the preferences could not be stored"}, ""};
    }
    std::string scriptFile = std::string(ZELVO_GAME_SESSION_FIXTURES) + "/damaged-profile.txt";
    if (!event.empty())
    {
        std::istringstream session(ReadFile(scriptFile));
        std::string script;
        bool queued = false;
        for (std::string line; std::getline(session, line);)
        {
            const bool timed = !line.empty() && line[0] >= '0' && line[0] <= '9';
            if (!queued && timed && std::stoi(line) > std::stoi(event))
            {
                script += event + "\n";
                queued = true;
            }
            script += line + "\n";
        }
        if (!queued)
            return {RunResult{-1, "the event comes after the script's last"}, ""};
        scriptFile = folder.Path() + "/session.txt";
        std::ofstream(scriptFile) << script;
    }
    const std::string logFile = folder.Path() + "/player.log";
    const RunResult result =
        RunPlayer("--headless --data " + data + " --fixed-fps 30 --random-seed 1" +
                      " --frames 900 --input-script " + scriptFile + " --log-file " + logFile,
                  PreferencesIn(folder));
    return {result, ReadFile(logFile)};
}

TEST(GameProfile, ADamagedPilotOpensTheMenuAndFliesAMission)
{
    TemporaryFolder folder;
    const auto [result, log] = PlayWithStoredValues(folder, kDamagedPilot);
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
    EXPECT_EQ(Count(log, "The profile could not be read"), 1u) << log;
    EXPECT_EQ(Count(log, "The profile could not be read: the stored value TotalE_1 = \"lots\" of slot 1"), 1u)
        << log;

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

// Values the game cannot read at all, one in each slot the menus load again and again (a count beyond the int
// range, a number beyond any double; text in a number: kDamagedPilot's slot 1): each slot fails its load, and
// the line that says so names the key, the text and the slot, once in the run.
TEST(GameProfile, AnUnreadableValueIsNamedOnceWithItsKeyItsTextAndItsSlot)
{
    const StoredValue unreadable[] = {
        {"SlotUsed_0", "1", "1"}, {"Level_0", "1", nullptr},
        {"SlotUsed_1", "1", "1"}, {"TotalA_1", "2147483648", "2147483648"},
        {"SlotUsed_2", "1", "1"}, {"Experience_2", "1e400", "1e400"},
    };
    TemporaryFolder folder;
    const auto [result, log] = PlayWithStoredValues(folder, unreadable);
    ASSERT_EQ(result.exitCode, 0) << result.output << log;
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    EXPECT_EQ(Count(log, "The profile could not be read"), 2u) << log;
    EXPECT_EQ(
        Count(log, "The profile could not be read: the stored value TotalA_1 = \"2147483648\" of slot 1"), 1u)
        << log;
    EXPECT_EQ(
        Count(log, "The profile could not be read: the stored value Experience_2 = \"1e400\" of slot 2"), 1u)
        << log;
    // Slot 0 loaded and flew; the slots that could not be read are kept as they are.
    PreferenceStore store(AppendPathComponent(folder.Path(), "Dravenholt"));
    std::string text;
    ASSERT_TRUE(store.GetText("SessionsEnded_0", text));
    EXPECT_EQ(text, "1");
    for (const StoredValue& value : unreadable)
        if (value.savedBack != nullptr)
        {
            ASSERT_TRUE(store.GetText(value.key, text)) << value.key;
            EXPECT_EQ(text, value.savedBack) << value.key;
        }
}

// The preference file the game wrote for a level-3 pilot is damaged twice in a row, as a disk or an editor
// damages one: first the name's length is made one that lands on a later newline (the name would swallow the
// next entries, the slot's used flag among them), then the file the first run wrote back loses its last byte.
// Each run says once that the file is damaged, what could not be read and where the whole file is kept; both
// damaged files are kept, each under its own name; the pilot keeps its level, codes and the missions of both
// runs.
TEST(GameProfile, AnEarnedPilotOutlivesTwoDamagedPreferenceFilesInARow)
{
    TemporaryFolder folder;
    const std::string preferences = AppendPathComponent(folder.Path(), "Dravenholt");
    const std::string file = AppendPathComponent(preferences, "preferences");
    {
        PreferenceStore store(preferences);
        for (const auto& [key, text] :
             std::vector<std::pair<const char*, const char*>>{{"SlotUsed_0", "1"},
                                                              {"PilotName_0", "Aria"},
                                                              {"Level_0", "3"},
                                                              {"Experience_0", "50"},
                                                              {"NextLevelExperience_0", "80"},
                                                              {"UnlockCodes_0", "ab"}})
            store.SetString(key, text);
        ASSERT_TRUE(store.Synchronize());
    }
    // The first length past the name's own 4 whose end is a newline, and which runs over the used flag.
    std::string first = ReadFile(file);
    const std::string nameHeader = "s 11 4\nPilotName_0";
    const size_t header = first.find(nameHeader);
    ASSERT_NE(header, std::string::npos) << first;
    const size_t value = header + nameHeader.size();
    size_t length = 5;
    while (value + length < first.size() &&
           (first[value + length] != '\n' ||
            first.substr(value, length).find("SlotUsed_0") == std::string::npos))
        ++length;
    ASSERT_LT(value + length, first.size()) << first;
    first.replace(header, nameHeader.size(), "s 11 " + std::to_string(length) + "\nPilotName_0");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << first;

    const auto play = [&]
    {
        const std::string logFile = folder.Path() + "/player.log";
        const RunResult result =
            RunPlayer("--headless --data " + std::string(ZELVO_GAME_DATA) +
                          " --fixed-fps 30 --random-seed 1 --frames 900 --input-script " +
                          ZELVO_GAME_SESSION_FIXTURES + "/damaged-profile.txt --log-file " + logFile,
                      PreferencesIn(folder));
        return std::make_pair(result, ReadFile(logFile));
    };
    const auto [firstResult, firstLog] = play();
    ASSERT_EQ(firstResult.exitCode, 0) << firstResult.output << firstLog;

    std::string second = ReadFile(file);
    ASSERT_FALSE(second.empty());
    second.pop_back();
    std::ofstream(file, std::ios::binary | std::ios::trunc) << second;
    const auto [secondResult, secondLog] = play();
    ASSERT_EQ(secondResult.exitCode, 0) << secondResult.output << secondLog;

    const std::string damaged = "The preference file '" + file + "' is damaged and was replaced by the ";
    for (const auto& [run, log, unread] : {std::make_tuple(1, firstLog, "the entry \"PilotName_0\" at byte"),
                                           std::make_tuple(2, secondLog, "the end mark at byte")})
    {
        SCOPED_TRACE(run);
        EXPECT_EQ(Count(log, "is damaged"), 1u) << log;
        EXPECT_EQ(Count(log, damaged), 1u) << log;
        const std::string kept =
            AppendPathComponent(preferences, "preferences.damaged." + std::to_string(run));
        EXPECT_EQ(Count(log, "; it is kept whole as '" + kept + "'; could not be read: " + unread), 1u)
            << log;
        EXPECT_EQ(log.find("The profile could not be read"), std::string::npos) << log;
        EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    }
    EXPECT_EQ(ReadFile(AppendPathComponent(preferences, "preferences.damaged.1")), first);
    EXPECT_EQ(ReadFile(AppendPathComponent(preferences, "preferences.damaged.2")), second);

    PreferenceStore store(preferences);
    std::string text;
    ASSERT_TRUE(store.GetText("SlotUsed_0", text));
    EXPECT_EQ(text, "1");
    ASSERT_TRUE(store.GetText("Level_0", text));
    EXPECT_GE(std::stoi(text), 3);
    ASSERT_TRUE(store.GetText("UnlockCodes_0", text));
    EXPECT_EQ(text, "ab");
    // The mission of each run is counted: the first run's save outlived the cut.
    ASSERT_TRUE(store.GetText("SessionsEnded_0", text));
    EXPECT_EQ(text, "2");
}

// Slot 0, flown, stands at the highest level (29 in the level data) with an experience beyond what the row
// and the bar can show and a name longer than the name lines; slots 1 and 2, only loaded by the menus, hold
// what play leaves behind below the top: two critical kills (worth twice their score), and a huge score that
// saturated the experience at 999999. Level n's target is 5 (n + 1)^2. The experience is kept as stored up to
// that 999999 (only beyond it is it cut), and each load gains one level while it reaches the target.
const std::string kLongName(3000, 'W');
const StoredValue kOverflowingPilots[] = {
    {"SlotUsed_0", "1", "1"},
    {"PilotName_0", kLongName.c_str(), "WWWWWWWWWWWW"}, // cut to the name lines' 12 characters
    {"Level_0", "29", "29"},                            // the top: no level past it
    {"Experience_0", "1000000", "999999"},              // the top's target
    {"NextLevelExperience_0", "999999", "999999"},
    // A new pilot's two critical kills in timed mode, 70 points each: the first passes level 1 (target 20),
    // the second level 2 (target 45), so level 3 with 140 of 80. The first load gains level 4 (target
    // 5 x 5^2 = 125), a later one level 5 (target 5 x 6^2 = 180), and no load after gains another.
    {"SlotUsed_1", "1", "1"},
    {"Level_1", "3", "5"},
    {"Experience_1", "140", "140"},
    {"NextLevelExperience_1", "80", "180"},
    // Saturated at level 2: kept, and every load of the slot gains one more level (checked below).
    {"SlotUsed_2", "1", "1"},
    {"Level_2", "2", nullptr},
    {"Experience_2", "999999", "999999"},
    {"NextLevelExperience_2", "45", nullptr},
};

TEST(GameProfile, AnExperienceBeyondTheLevelsAndALongNameAreTakenWithinWhatTheGameShows)
{
    TemporaryFolder folder;
    const auto [result, log] = PlayWithStoredValues(folder, kOverflowingPilots);
    ASSERT_EQ(result.exitCode, 0) << result.output << log;
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    EXPECT_EQ(log.find("The profile could not be read"), std::string::npos) << log;
    EXPECT_EQ(log.find("nothing is saved over them"), std::string::npos) << log;
    for (const char* key : {"PilotName_0", "Experience_0"})
        EXPECT_EQ(
            Count(log, "A stored profile value the game cannot use was skipped: " + std::string(key) + " = "),
            1u)
            << key << "\n"
            << log;
    for (const char* key : {"Experience_1", "Experience_2", "NextLevelExperience_1", "NextLevelExperience_2"})
        EXPECT_EQ(Count(log, std::string("was skipped: ") + key), 0u) << key << "\n" << log;
    // The long name is told by its start and its length, not whole.
    EXPECT_NE(log.find("(3000 characters), taken as \"WWWWWWWWWWWW\""), std::string::npos) << log;
    EXPECT_EQ(log.find(kLongName), std::string::npos);

    // The flight at the top level was saved (the pause opens on the codes it has on offer, so the session is
    // not ended here).
    PreferenceStore store(AppendPathComponent(folder.Path(), "Dravenholt"));
    std::string text;
    ASSERT_TRUE(store.GetText("PlaySeconds_0", text));
    EXPECT_GT(std::stod(text), 1.0);
    for (const StoredValue& value : kOverflowingPilots)
    {
        ASSERT_TRUE(store.GetText(value.key, text)) << value.key;
        if (value.savedBack != nullptr)
        {
            EXPECT_EQ(text, value.savedBack) << value.key;
        }
    }
    // The saturated pilot rose a level at each load, below the top (29), with its level's target.
    ASSERT_TRUE(store.GetText("Level_2", text));
    const int level = std::stoi(text);
    EXPECT_GT(level, 3);
    EXPECT_LT(level, 29);
    ASSERT_TRUE(store.GetText("NextLevelExperience_2", text));
    EXPECT_EQ(std::stoi(text), 5 * (level + 1) * (level + 1));
}
// An edited pilot with a thousand armour codes: the game offers one code at each level gained, 28 in all (the
// level data's highest level is 29), so the load keeps the first 28, says so once, and the craft's armour is
// 1 + 28 x 0.1 = 3.8. The pause's leave (damaged-profile.txt) ends the mission: the craft is lost, the
// session ends and the pilot is saved with the codes kept.
const std::string kThousandArmourCodes(1000, 'a');
const std::string kOfferedArmourCodes(28, 'a');
const StoredValue kArmouredPilot[] = {
    {"SlotUsed_0", "1", "1"},
    {"PilotName_0", "ARMOUR", "ARMOUR"},
    {"UnlockCodes_0", kThousandArmourCodes.c_str(), kOfferedArmourCodes.c_str()},
    {"SessionsEnded_0", "0", "1"},
    {"TotalE_0", "0", "1"}, // the craft was lost once
};

TEST(GameProfile, MoreCodesThanTheGameOffersAreCutToWhatItCanHaveOfferedAndLeavingStillEndsTheMission)
{
    TemporaryFolder folder;
    const auto [result, log] = PlayWithStoredValues(folder, kArmouredPilot);
    ASSERT_EQ(result.exitCode, 0) << result.output << log;
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    EXPECT_EQ(log.find("The profile could not be read"), std::string::npos) << log;
    EXPECT_EQ(Count(log, "A stored profile value the game cannot use was skipped: UnlockCodes_0 = \"" +
                             std::string(64, 'a') + "\"... (1000 characters), taken as \"" +
                             kOfferedArmourCodes + "\""),
              1u)
        << log;
    EXPECT_NE(log.find("OpenFeint: SubmitHighScore|"), std::string::npos) << log;

    PreferenceStore store(AppendPathComponent(folder.Path(), "Dravenholt"));
    std::string text;
    for (const StoredValue& value : kArmouredPilot)
    {
        ASSERT_TRUE(store.GetText(value.key, text)) << value.key;
        EXPECT_EQ(text, value.savedBack) << value.key;
    }
    ASSERT_TRUE(store.GetText("Multiplier1_0", text));
    EXPECT_NEAR(std::stod(text), 3.8, 1e-4);
}

// The pause's leave ends the mission whatever the armour: on the game's data with the crash probe
// (Observer/), a pilot without codes is made a thousand times as strong just after the mission starts, beyond
// any hit of a fixed size (health 100 000), and damaged-profile.txt leaves the mission: the craft is lost,
// the session ends and is saved.
const StoredValue kStrongPilot[] = {
    {"SlotUsed_0", "1", "1"},
    {"PilotName_0", "STRONG", "STRONG"},
    {"SessionsEnded_0", "0", "1"},
    {"TotalE_0", "0", "1"}, // the craft was lost once
};

TEST(GameProfile, LeavingEndsTheMissionWhateverTheArmour)
{
    TemporaryFolder folder;
    const auto [result, log] = PlayWithStoredValues(folder, kStrongPilot, ZELVO_GAME_OBSERVED_DATA,
                                                    "400 message CrashProbe Armour 1000.0");
    ASSERT_EQ(result.exitCode, 0) << result.output << log;
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    const std::string armoured = "crash probe: armour ";
    const size_t at = log.find(armoured);
    ASSERT_NE(at, std::string::npos) << log;
    std::istringstream words(log.substr(at + armoured.size()));
    int frame = 0;
    float health = 0;
    words >> frame >> health;
    EXPECT_GE(health, 1e5f) << log.substr(at, 80);

    EXPECT_NE(log.find("OpenFeint: SubmitHighScore|"), std::string::npos) << log;
    PreferenceStore store(AppendPathComponent(folder.Path(), "Dravenholt"));
    std::string text;
    for (const StoredValue& value : kStrongPilot)
    {
        ASSERT_TRUE(store.GetText(value.key, text)) << value.key;
        EXPECT_EQ(text, value.savedBack) << value.key;
    }
}

// The checked-in session with a call queued for the game controller at frame 340, as native code queues
// one, just after the mission starts: a score of the largest int. The score and the experience saturate
// (the experience at the 999999 the rows show), and the session goes on counting: its two kills (the
// missile's at frame 499, the gun's after it) reach the profile, and no script error occurs.
TEST(GameProfile, TheLargestScoreStillLetsTheSessionCountItsKills)
{
    TemporaryFolder folder;
    std::istringstream session(ReadFile(ZELVO_GAME_SESSION_SCRIPT));
    std::string script, line;
    bool queued = false;
    while (std::getline(session, line))
    {
        const bool event = !line.empty() && line[0] >= '0' && line[0] <= '9';
        if (!queued && event && std::stoi(line) > 340)
        {
            script += "340 message GameController AddScore 2147483647\n";
            queued = true;
        }
        script += line + "\n";
    }
    ASSERT_TRUE(queued);
    const std::string scriptFile = folder.Path() + "/session.txt";
    std::ofstream(scriptFile) << script;
    const std::string logFile = folder.Path() + "/player.log";
    const RunResult result =
        RunPlayer("--headless --data " + std::string(ZELVO_GAME_DATA) + " --fixed-fps 30 --random-seed 1" +
                      " --frames 1140 --input-script " + scriptFile + " --log-file " + logFile,
                  PreferencesIn(folder));
    const std::string log = ReadFile(logFile);
    ASSERT_EQ(result.exitCode, 0) << result.output << log;
    EXPECT_NE(log.find("-> applicationWillTerminate()"), std::string::npos) << log;
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;

    PreferenceStore store(AppendPathComponent(folder.Path(), "Dravenholt"));
    std::string text;
    ASSERT_TRUE(store.GetText("TotalD_0", text));
    EXPECT_EQ(text, "2");
    // Saturated, never wrapped below 0.
    ASSERT_TRUE(store.GetText("Experience_0", text));
    EXPECT_GE(std::stoi(text), 0);
    EXPECT_LE(std::stoi(text), 999999);
}

// What the player wrote playing pilot-to-results.txt: its status, its log, the profile screen (frame 270) and
// the results (frame 690, when it played so far).
struct PilotFrames
{
    RunResult result;
    std::string log;
    DecodedPNG menu, results;
};

using StoredTexts = std::vector<std::pair<std::string, std::string>>;

// Stores the texts in the folder's preferences and plays pilot-to-results.txt with them for the frames,
// writing every 30th frame.
PilotFrames PlayPilotToResults(const TemporaryFolder& folder, const StoredTexts& stored, int frameCount)
{
    PilotFrames played;
    {
        PreferenceStore store(AppendPathComponent(folder.Path(), "Dravenholt"));
        for (const auto& [key, text] : stored)
            store.SetString(key, text);
        EXPECT_TRUE(store.Synchronize());
    }
    const std::string frames = folder.Path() + "/frames";
    const std::string logFile = folder.Path() + "/player.log";
    played.result = RunPlayer(
        "--headless --data " + std::string(ZELVO_GAME_DATA) + " --fixed-fps 30 --random-seed 1 --frames " +
            std::to_string(frameCount) + " --input-script " + ZELVO_GAME_SESSION_FIXTURES +
            "/pilot-to-results.txt --write-frames " + frames + " --frame-interval 30 --log-file " + logFile,
        PreferencesIn(folder));
    played.log = ReadFile(logFile);
    EXPECT_TRUE(DecodePNGFileForTest(AppendPathComponent(frames, PlayerFrameWriter::FrameFileName(270)),
                                     played.menu));
    if (frameCount >= 690)
    {
        EXPECT_TRUE(DecodePNGFileForTest(AppendPathComponent(frames, PlayerFrameWriter::FrameFileName(690)),
                                         played.results));
    }
    return played;
}

// The fill's green (its gradient runs from 94dd99 to 338844), which neither the bar's dark inside nor the
// digits over it show.
bool IsFillGreen(const std::vector<int>& rgb)
{
    return rgb[1] > rgb[0] + 40 && rgb[1] > rgb[2] + 30;
}

// A pilot of level 19 (target 2000) with the experience, flown from the profile screen to the results.
PilotFrames PlayPilotWithExperience(const std::string& experience)
{
    TemporaryFolder folder;
    return PlayPilotToResults(folder,
                              {{"SlotUsed_0", "1"},
                               {"PilotName_0", "BAR"},
                               {"Level_0", "19"},
                               {"Experience_0", experience},
                               {"NextLevelExperience_0", "2000"}},
                              690);
}

// Two pilots who differ only in their experience, none and 999999 (far beyond the target: each load and kill
// gains one level, so the screens show level 25 of 3380 and 27 of 3920), are shown on the same frames: where
// the bars' rows differ is where the second pilot's fill, end cap and digits are. A full fill, 6 texels
// stretched 17 times from the bar's left end, ends with its end cap at frame column 293 on both screens, 10
// columns inside the bar frame's right border; right of it both pilots' frames must be alike, and just left
// of the end cap the full pilot's fill shows its green where the empty one's does not.
TEST(GameProfile, AnExperienceBeyondTheTargetFillsTheBarsToTheirEndAndNoFurther)
{
    const PilotFrames full = PlayPilotWithExperience("999999");
    const PilotFrames none = PlayPilotWithExperience("0");
    for (const PilotFrames* played : {&full, &none})
    {
        ASSERT_EQ(played->result.exitCode, 0) << played->result.output << played->log;
        EXPECT_EQ(played->log.find("Exception"), std::string::npos) << played->log;
        ASSERT_EQ(played->menu.width, 480);
        ASSERT_EQ(played->results.width, 480);
    }
    struct Bar
    {
        const char* screen;
        const DecodedPNG& full;
        const DecodedPNG& none;
        // The rows of the fill (its 8 texels), from the top.
        int top, bottom;
    };
    const Bar bars[] = {{"profile screen", full.menu, none.menu, 198, 205},
                        {"results", full.results, none.results, 226, 233}};
    const int barEnd = 293;
    for (const Bar& bar : bars)
    {
        SCOPED_TRACE(bar.screen);
        int lastDifferent = -1;
        for (int y = bar.top; y <= bar.bottom; ++y)
            for (int x = 0; x < 480; ++x)
                if (PixelAt(bar.full, x, y) != PixelAt(bar.none, x, y))
                    lastDifferent = std::max(lastDifferent, x);
        EXPECT_NEAR(lastDifferent, barEnd, 1);
        const int y = (bar.top + bar.bottom) / 2;
        EXPECT_TRUE(IsFillGreen(PixelAt(bar.full, barEnd - 10, y)));
        EXPECT_FALSE(IsFillGreen(PixelAt(bar.none, barEnd - 10, y)));
    }
}

// Pilot names stored with bytes that are no UTF-8, one in each slot the menus load (each load gains a level
// from 20 of a target 20, and saves): what is text is kept, each damaged name is told once with its bad bytes
// shown as the replacement character and its NUL by number, and the menus show the names kept exactly as
// they show pilots stored with them. A name with nothing left to show loads empty and is not saved over.
TEST(GameProfile, ADamagedStoredNameKeepsWhatIsTextAndIsNeverSavedBackEmpty)
{
    struct Name
    {
        const char* key;
        std::string stored, kept, told;
    };
    const std::string bad = "\xEF\xBF\xBD"; // U+FFFD, as the log writes it
    const Name names[] = {
        {"PilotName_0",
         "AB\xFF"
         "CD",
         "ABCD", "\"AB" + bad + "CD\", taken as \"ABCD\""},
        // An encoded surrogate (three bytes, none of them the start of a character), a byte no sequence
        // starts with and a NUL.
        {"PilotName_1", std::string("AB\xED\xA0\x80\xFF\0D", 8), "ABD",
         "\"AB" + bad + bad + bad + bad + "\\u0000D\", taken as \"ABD\""},
        {"PilotName_2", "\xFF\xFE", "", "\"" + bad + bad + "\", taken as \"\""},
    };
    StoredTexts damaged, clean;
    for (int slot = 0; slot < 3; ++slot)
    {
        const std::string n = std::to_string(slot);
        for (StoredTexts* stored : {&damaged, &clean})
            stored->insert(stored->end(), {{"SlotUsed_" + n, "1"},
                                           {"Level_" + n, "1"},
                                           {"Experience_" + n, "20"},
                                           {"NextLevelExperience_" + n, "20"}});
        damaged.push_back({names[slot].key, names[slot].stored});
        clean.push_back({names[slot].key, names[slot].kept});
    }
    TemporaryFolder folder, cleanFolder;
    const PilotFrames played = PlayPilotToResults(folder, damaged, 270);
    const PilotFrames reference = PlayPilotToResults(cleanFolder, clean, 270);
    for (const PilotFrames* run : {&played, &reference})
    {
        ASSERT_EQ(run->result.exitCode, 0) << run->result.output << run->log;
        EXPECT_EQ(run->log.find("Exception"), std::string::npos) << run->log;
    }
    EXPECT_EQ(played.log.find("Invalid UTF-8"), std::string::npos) << played.log;

    PreferenceStore store(AppendPathComponent(folder.Path(), "Dravenholt"));
    std::string text;
    for (const Name& name : names)
    {
        SCOPED_TRACE(name.key);
        EXPECT_EQ(Count(played.log, "A stored profile value the game cannot use was skipped: " +
                                        std::string(name.key) + " = " + name.told + " "),
                  1u)
            << played.log;
        ASSERT_TRUE(store.GetText(name.key, text));
        EXPECT_EQ(text, name.kept.empty() ? name.stored : name.kept);
    }
    // The slot whose name was kept as stored was saved all the same: its level is the one its load gained.
    ASSERT_TRUE(store.GetText("Level_2", text));
    EXPECT_EQ(text, "2");
    ASSERT_EQ(played.menu.width, 480);
    EXPECT_TRUE(played.menu.rgba == reference.menu.rgba) << "the profile screen shows another name";
}
} // namespace
