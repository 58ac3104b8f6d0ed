// The game played end to end: the player runs the game's data with the checked-in session
// (Data/Game/session.txt) on a fixed clock and a fixed seed, and the session's traces are checked: the
// reports to the social-gaming service in the log, the profile in the preferences file, a log free of script
// errors, and frames that show the title, the play area with its HUD, and the results.

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Preferences/PreferenceStore.h"
#include "Tests/Support/PNGReader.h"
#include "Tests/Support/PlayerRun.h"

namespace
{
// The frames the session script names (see its comments); the player writes every 30th.
const int kSessionFrames = 900;
const int kFrameInterval = 30;
const int kTitleFrame = 60;
const int kPlayFrame = 600;
const int kResultsFrame = kSessionFrames;

struct Session
{
    TemporaryFolder folder;
    RunResult result;
    std::string log;
    std::string frames;
};

Session* gSession = nullptr;

class GameSession : public testing::Test
{
protected:
    // One run for every check: the session takes most of this program's time.
    static void SetUpTestSuite()
    {
        gSession = new Session;
        gSession->frames = gSession->folder.Path() + "/frames";
        const std::string logFile = gSession->folder.Path() + "/player.log";
        gSession->result =
            RunPlayer("--headless --data " + std::string(ZELVO_GAME_DATA) + " --fixed-fps 30" +
                          " --random-seed 1 --frames " + std::to_string(kSessionFrames) + " --input-script " +
                          ZELVO_GAME_SESSION_SCRIPT + " --write-frames " + gSession->frames +
                          " --frame-interval " + std::to_string(kFrameInterval) + " --log-file " + logFile,
                      PreferencesIn(gSession->folder));
        gSession->log = ReadFile(logFile);
    }
    static void TearDownTestSuite()
    {
        delete gSession;
        gSession = nullptr;
    }

    static const std::string& Log() { return gSession->log; }

    static DecodedPNG Frame(int frame)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "/frame-%05d.png", frame);
        DecodedPNG png;
        EXPECT_TRUE(DecodePNGFileForTest(gSession->frames + name, png)) << name;
        return png;
    }

    // The player's folder in the user's data folder: the one folder the run made there.
    static std::string PlayerFolder()
    {
        for (const auto& entry : std::filesystem::directory_iterator(gSession->folder.Path()))
            if (entry.is_directory() && entry.path().filename() != "frames")
                return entry.path().string();
        return "";
    }
};

TEST_F(GameSession, RunsToTheEndWithoutScriptErrors)
{
    ASSERT_EQ(gSession->result.exitCode, 0) << gSession->result.output << Log();
    EXPECT_NE(Log().find("-> applicationWillTerminate()"), std::string::npos) << Log();
    // A script error is logged with its exception's name; none may occur in the whole session.
    EXPECT_EQ(Log().find("Exception"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("OpenFeint error"), std::string::npos) << Log();
}

// The bridge logs every command the game's client sends ("OpenFeint: " and the command).
TEST_F(GameSession, ReportsThePilotTheKillAndTheResultToTheSocialService)
{
    // A new pilot, then the first kill of a pilot who has none yet.
    EXPECT_NE(Log().find("OpenFeint: UnlockAchievement|475354\n"), std::string::npos) << Log();
    EXPECT_NE(Log().find("OpenFeint: UnlockAchievement|475434\n"), std::string::npos) << Log();
    // The wave result: score, display text, the stage leaderboard, shown (not silently).
    const size_t submitted = Log().find("OpenFeint: SubmitHighScore|");
    ASSERT_NE(submitted, std::string::npos) << Log();
    const std::string line = Log().substr(submitted, Log().find('\n', submitted) - submitted);
    EXPECT_NE(line.find("|416264|False"), std::string::npos) << line;
    EXPECT_NE(Log().find("Social service: new score"), std::string::npos) << Log();
    // The pilot comes before the kill, the kill before the result.
    EXPECT_LT(Log().find("UnlockAchievement|475354"), Log().find("UnlockAchievement|475434"));
    EXPECT_LT(Log().find("UnlockAchievement|475434"), submitted);
}

TEST_F(GameSession, StoresTheNewPilotAndTheEndedSessionInTheProfile)
{
    const std::string folder = PlayerFolder();
    ASSERT_FALSE(folder.empty()) << "no player folder in " << gSession->folder.Path();
    PreferenceStore store(folder);
    std::string text;
    // Slot 0: the keyboard's "TEST", the first appearance, in use, one session ended with a kill.
    ASSERT_TRUE(store.GetText("PilotName_0", text));
    EXPECT_EQ(text, "TEST");
    ASSERT_TRUE(store.GetText("SlotUsed_0", text));
    EXPECT_EQ(text, "1");
    ASSERT_TRUE(store.GetText("Appearance_0", text));
    EXPECT_EQ(text, "0");
    ASSERT_TRUE(store.GetText("SessionsEnded_0", text));
    EXPECT_EQ(text, "1");
    ASSERT_TRUE(store.GetText("TotalD_0", text));
    EXPECT_GE(std::stoi(text), 1);
    // Slots that were never created stay empty.
    EXPECT_FALSE(store.HasKey("SlotUsed_1"));
    // The game's default screen is 480 x 320: it was launched in landscape, which the screen manager keeps.
    ASSERT_TRUE(store.GetText("Screenmanager Resolution Width", text));
    EXPECT_EQ(text, "480");
}

// How many different colours a frame shows (a blank or single-colour frame shows one).
size_t ColourCount(const DecodedPNG& png)
{
    std::set<unsigned> colours;
    for (size_t i = 0; i + 3 < png.rgba.size(); i += 4)
        colours.insert(png.rgba[i] << 16 | png.rgba[i + 1] << 8 | png.rgba[i + 2]);
    return colours.size();
}

TEST_F(GameSession, FramesShowPicturesNotBlankScreens)
{
    int checked = 0;
    for (int frame = kFrameInterval; frame <= kSessionFrames; frame += kFrameInterval)
    {
        const DecodedPNG png = Frame(frame);
        ASSERT_EQ(png.width, 320);
        ASSERT_EQ(png.height, 480);
        EXPECT_GT(ColourCount(png), 16u) << "frame " << frame;
        ++checked;
    }
    EXPECT_EQ(checked, kSessionFrames / kFrameInterval);
    for (int frame : {kTitleFrame, kPlayFrame, kResultsFrame})
        EXPECT_GT(ColourCount(Frame(frame)), 64u) << "frame " << frame;
}
} // namespace
