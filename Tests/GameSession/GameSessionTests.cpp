// The game played end to end: the player runs the game's data with the checked-in session
// (Data/Game/session.txt) on a fixed clock and a fixed seed, and the session's traces are checked: the
// reports to the social-gaming service in the log, the profile in the preferences file, a log free of script
// errors, and frames that show the title, the play area with its HUD, the burst of a destroyed opponent and
// the results.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PlatformShell/Linux/PlayerFrameWriter.h"
#include "Runtime/Preferences/PreferenceStore.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tests/Support/PNGReader.h"
#include "Tests/Support/PlayerRun.h"

namespace
{
// The frames the session script names (see its comments); the player writes every 5th.
const int kSessionFrames = 1140;
const int kFrameInterval = 5;
const int kTitleFrame = 60;
const int kMenuFrame = 270;
// Flying: while the gun fires, before the opponent's burst, and twice in the loop that follows the second
// kill (the last just before the pause).
const int kPlayFrames[] = {480, 630, 670};
// The gun's hits and the lock-on's missile destroy the opponent at frame 499: its burst shows from then to
// frame 503, between two frames without it.
const int kBurstFrame = 500;
const int kAroundBurstFrames[] = {480, 525};
// The pause, while the second wave's banner shows.
const int kPauseFrame = 680;
// The results, after the session was left and the craft lost.
const int kResultsFrame = kSessionFrames;

struct Session
{
    TemporaryFolder folder;
    RunResult result;
    std::string log;
    std::string frames;
};

Session* gSession = nullptr;

const std::string& Log()
{
    return gSession->log;
}

DecodedPNG Frame(const std::string& folder, int frame)
{
    const std::string path = AppendPathComponent(folder, PlayerFrameWriter::FrameFileName(frame));
    DecodedPNG png;
    EXPECT_TRUE(DecodePNGFileForTest(path, png)) << path;
    return png;
}

DecodedPNG Frame(int frame)
{
    return Frame(gSession->frames, frame);
}

// The player's folder in the user's data folder: the one folder the run made there.
std::string PlayerFolder()
{
    for (const auto& entry : std::filesystem::directory_iterator(gSession->folder.Path()))
        if (entry.is_directory() && entry.path().filename() != "frames")
            return entry.path().string();
    return "";
}

void RunsToTheEndWithoutScriptErrors()
{
    EXPECT_NE(Log().find("-> applicationWillTerminate()"), std::string::npos) << Log();
    // A script error is logged with its exception's name; none may occur in the whole session.
    EXPECT_EQ(Log().find("Exception"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("OpenFeint error"), std::string::npos) << Log();
    // No script asks for the rotation of a zero direction (the lost craft's dive points straight down).
    EXPECT_EQ(Log().find("Look rotation viewing vector is zero"), std::string::npos) << Log();
}

// The player registers its managed modules, every hook it relies on has its installer, and the scripting host
// finds every engine class it looks up.
void WiresEveryHookAndFindsEveryManagedClass()
{
    EXPECT_NE(Log().find("-> registered mono modules\n"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("Managed module"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("has no installer"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("couldn't be found"), std::string::npos) << Log();
}

// The bridge logs every command the game's client sends ("OpenFeint: " and the command).
void ReportsThePilotAndTheResultToTheSocialService()
{
    // A new pilot.
    const size_t pilot = Log().find("OpenFeint: UnlockAchievement|475354\n");
    EXPECT_NE(pilot, std::string::npos) << Log();
    // The wave result: score, display text, the stage leaderboard, shown (not silently): wave 1 reached, so
    // 1 x 10000 x the progress factor 1.
    const size_t submitted = Log().find("OpenFeint: SubmitHighScore|");
    ASSERT_NE(submitted, std::string::npos) << Log();
    const std::string line = Log().substr(submitted, Log().find('\n', submitted) - submitted);
    EXPECT_EQ(line.rfind("OpenFeint: SubmitHighScore|10000|", 0), 0u) << line;
    EXPECT_NE(line.find("|416264|False"), std::string::npos) << line;
    EXPECT_NE(Log().find("Social service: new score"), std::string::npos) << Log();
    EXPECT_LT(pilot, submitted);
    // The profile's first kill, once, before the result.
    const size_t kill = Log().find("OpenFeint: UnlockAchievement|475434\n");
    EXPECT_NE(kill, std::string::npos) << Log();
    EXPECT_LT(kill, submitted);
    EXPECT_EQ(Log().find("OpenFeint: UnlockAchievement|475434\n", kill + 1), std::string::npos) << Log();
    // One session, one result.
    EXPECT_EQ(Log().find("OpenFeint: SubmitHighScore|", submitted + 1), std::string::npos) << Log();
}

void StoresTheNewPilotAndTheEndedSessionInTheProfile()
{
    const std::string folder = PlayerFolder();
    ASSERT_FALSE(folder.empty()) << "no player folder in " << gSession->folder.Path();
    PreferenceStore store(folder);
    std::string text;
    // Slot 0: the keyboard's "TEST", the first appearance, in use, one wave session ended at wave 1.
    ASSERT_TRUE(store.GetText("PilotName_0", text));
    EXPECT_EQ(text, "TEST");
    ASSERT_TRUE(store.GetText("SlotUsed_0", text));
    EXPECT_EQ(text, "1");
    ASSERT_TRUE(store.GetText("Appearance_0", text));
    EXPECT_EQ(text, "0");
    ASSERT_TRUE(store.GetText("SessionsEnded_0", text));
    EXPECT_EQ(text, "1");
    ASSERT_TRUE(store.GetText("Stage_0", text));
    EXPECT_EQ(text, "1");
    // The gun's shots are counted (two a shot), and so are its hits on the wave's second opponent, held ahead
    // of the nose from frame 538 on.
    ASSERT_TRUE(store.GetText("TotalA_0", text));
    EXPECT_GE(std::stoi(text), 2);
    // The gun hits it 19 times as it comes head on.
    ASSERT_TRUE(store.GetText("TotalB_0", text));
    EXPECT_GE(std::stoi(text), 10);
    // Two kills: the first opponent by the missile, the second by the gun.
    ASSERT_TRUE(store.GetText("TotalD_0", text));
    EXPECT_EQ(text, "2");
    // The level gained by the kill offered a code, taken at the pause.
    ASSERT_TRUE(store.GetText("UnlockCodes_0", text));
    EXPECT_EQ(text, "a");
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

void FramesShowPicturesNotBlankScreens()
{
    int checked = 0;
    for (int frame = kFrameInterval; frame <= kSessionFrames; frame += kFrameInterval)
    {
        // Upright, as a person holding the phone in landscape sees the game's 480 x 320 screen.
        const DecodedPNG png = Frame(frame);
        ASSERT_EQ(png.width, 480);
        ASSERT_EQ(png.height, 320);
        EXPECT_GT(ColourCount(png), 16u) << "frame " << frame;
        ++checked;
    }
    EXPECT_EQ(checked, kSessionFrames / kFrameInterval);
    for (int frame : {kTitleFrame, kMenuFrame, kPlayFrames[1], kResultsFrame})
        EXPECT_GT(ColourCount(Frame(frame)), 64u) << "frame " << frame;
}

// The frame shows the landscape screen upright: frame pixel (x, y) is the point (x, 319 - y) of the 480 x 320
// screen, from its bottom left. The speed dial's face (HUD (-169, -93), 132 pixels wide: centred at screen
// (71, 67)) has the atlas's cream rim at frame (70, 195); the top panel's dark face shows at frame (45, 19),
// left of the health bar's end (which moves as the craft takes hits) and below the code indicator (which
// lights up once the first kill gains a level). They stay put, in
// the atlas's own colours (the HUD's quads take only their alpha from the vertex colours), while the ground
// (grass and earth: green over blue) scrolls in the middle of the screen, clear of the instruments.
void HudStaysOverTheMovingGround()
{
    struct HudSample
    {
        int x, y;
        std::vector<int> colour;
    };
    const HudSample hud[] = {{70, 195, {246, 244, 234}}, {45, 19, {57, 30, 24}}};
    std::vector<int> previous;
    for (int frame : kPlayFrames)
    {
        const DecodedPNG png = Frame(frame);
        ASSERT_EQ(png.width, 480);
        for (const HudSample& sample : hud)
        {
            const std::vector<int> pixel = PixelAt(png, sample.x, sample.y);
            for (size_t channel = 0; channel < sample.colour.size(); ++channel)
                EXPECT_NEAR(pixel[channel], sample.colour[channel], 16)
                    << "frame " << frame << " at " << sample.x << ", " << sample.y << " channel " << channel;
        }
        std::vector<int> middle;
        int ground = 0;
        for (int x = 150; x < 330; x += 6)
            for (int y = 179; y > 39; y -= 6)
            {
                const std::vector<int> pixel = PixelAt(png, x, y);
                ground += pixel[1] > 100 && pixel[1] > pixel[2] + 30 ? 1 : 0;
                middle.insert(middle.end(), pixel.begin(), pixel.end());
            }
        // 30 rows of 24 samples; the craft, its smoke and the streaks cover the rest.
        EXPECT_GT(ground, 30 * 24 / 3) << "frame " << frame;
        EXPECT_NE(middle, previous) << "the ground stood still before frame " << frame;
        previous = middle;
    }
}

// The title frame stands upright, as the person holding the phone in landscape sees it (and as the session of
// scripts/run.sh writes it): the game's name, in the title atlas's orange, runs across the top of the frame
// and shows nowhere below it, and the green start button slants up from the bottom right, not the bottom
// left.
void TitleStandsUpright()
{
    const DecodedPNG png = Frame(kTitleFrame);
    ASSERT_EQ(png.width, 480);
    ASSERT_EQ(png.height, 320);
    int top = 0;
    int below = 0;
    int left = png.width;
    int right = 0;
    int greenRight = 0;
    int greenLeft = 0;
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x)
        {
            const std::vector<int> p = PixelAt(png, x, y);
            if (p[0] > 200 && p[1] > 120 && p[1] < 200 && p[2] < 100)
            {
                if (y < 90)
                {
                    ++top;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
                else
                    ++below;
            }
            if (y >= 160 && p[1] > p[0] + 40 && p[1] > p[2] + 20 && p[1] > 120)
                ++(x >= 240 ? greenRight : greenLeft);
        }
    // The name's letters fill about 6500 pixels of rows 34 to 74, from x = 42 to 437.
    EXPECT_GT(top, 3000);
    EXPECT_GT(right - left, 350);
    EXPECT_LT(below, 100);
    EXPECT_GT(greenRight, 3 * greenLeft);
}

// The burst's fiery sheet frames: warm orange and yellow pixels (red high, blue low). The HUD's needles and
// lamps show a few of them in every frame of play; the burst, in the middle of the screen, many more.
int WarmPixels(const DecodedPNG& png)
{
    int warm = 0;
    for (int y = 0; y < png.height; y += 2)
        for (int x = 0; x < png.width; x += 2)
        {
            const std::vector<int> pixel = PixelAt(png, x, y);
            warm += pixel[0] > 200 && pixel[0] > pixel[1] + 40 && pixel[1] > 90 && pixel[2] < 90 ? 1 : 0;
        }
    return warm;
}

void ShowsTheBurstOfTheDestroyedOpponent()
{
    // The kill gains a level: from then on the HUD's code indicator adds warm pixels of its own (about 90).
    const int burst = WarmPixels(Frame(kBurstFrame));
    for (int frame : kAroundBurstFrames)
        EXPECT_GT(burst, WarmPixels(Frame(frame)) + 150)
            << "frame " << kBurstFrame << " against frame " << frame;
}

// The results screen's level-up mark (a gold star, 66 pixels square at layout (-31, 53): frame pixels 176 to
// 242 across, 74 to 140 down) lies over the top left corner of the pilot's picture. The pilot gained levels
// in the session, so the mark shows: its gold fills much of the corner, around it the picture's red ground.
void ShowsTheLevelUpMarkOnTheResults()
{
    const DecodedPNG png = Frame(kResultsFrame);
    int gold = 0, red = 0;
    for (int y = 74; y < 141; ++y)
        for (int x = 176; x < 243; ++x)
        {
            const std::vector<int> p = PixelAt(png, x, y);
            gold += p[0] > 200 && p[1] > 150 && p[2] < 110 ? 1 : 0;
            red += p[0] > 150 && p[1] < 110 && p[2] < 110 ? 1 : 0;
        }
    EXPECT_GT(gold, 400);
    EXPECT_GT(red, 500);
}

// Near-white pixels where the wave banner's two lines stand (frame pixels 150 to 339 across, 92 to 139 down),
// over the pause menu's code card.
int BannerWhite(const DecodedPNG& png)
{
    int white = 0;
    for (int y = 92; y < 140; ++y)
        for (int x = 150; x < 340; ++x)
        {
            const std::vector<int> p = PixelAt(png, x, y);
            white += std::min({p[0], p[1], p[2]}) > 235 ? 1 : 0;
        }
    return white;
}

// The pause, while the second wave's banner shows, fades the HUD out over a second as the menu comes in; the
// banner fades with it. A second later the card shows what it shows once the menu is in and the HUD, whose
// camera draws the banner, is put away (ten frames on): the menu's own white, without the banner's lines.
void FadesTheWaveBannerWithTheHud()
{
    EXPECT_LE(BannerWhite(Frame(kPauseFrame + 30)), BannerWhite(Frame(kPauseFrame + 40)) + 40);
}

struct FrameDifference
{
    /// Mean absolute difference of the colour channels of 4 x 4 pixel cells' averages, 0 to 255: what the eye
    /// sees of a frame, where a dither pattern's texels blend.
    double meanCellDifference = 0;
    /// Share of pixels with a channel more than kFarDifference off: a texel that lost its look outright.
    double farPixelShare = 0;
    static constexpr int kFarDifference = 48;
};

FrameDifference Compare(const DecodedPNG& a, const DecodedPNG& b)
{
    FrameDifference difference;
    if (a.rgba.size() != b.rgba.size() || a.rgba.empty() || a.width != b.width || a.width % 4 != 0 ||
        a.height % 4 != 0)
    {
        difference.meanCellDifference = 255;
        return difference;
    }
    size_t far = 0;
    for (size_t i = 0; i + 3 < a.rgba.size(); i += 4)
    {
        int largest = 0;
        for (size_t c = 0; c < 3; ++c)
            largest = std::max(largest,
                               std::abs(static_cast<int>(a.rgba[i + c]) - static_cast<int>(b.rgba[i + c])));
        far += largest > FrameDifference::kFarDifference ? 1 : 0;
    }
    double sum = 0;
    for (int cy = 0; cy < a.height; cy += 4)
        for (int cx = 0; cx < a.width; cx += 4)
            for (int c = 0; c < 3; ++c)
            {
                int cellA = 0, cellB = 0;
                for (int y = cy; y < cy + 4; ++y)
                    for (int x = cx; x < cx + 4; ++x)
                    {
                        const size_t at = (static_cast<size_t>(y) * a.width + x) * 4 + c;
                        cellA += a.rgba[at];
                        cellB += b.rgba[at];
                    }
                sum += std::abs(cellA - cellB) / 16.0;
            }
    const double pixels = static_cast<double>(a.rgba.size() / 4);
    difference.meanCellDifference = sum / (3 * pixels / 16);
    difference.farPixelShare = static_cast<double>(far) / pixels;
    return difference;
}

// The game's pictures are stored in 16-bit formats, dithered, and those shown smaller than drawn are stored
// smaller; the same session on the same data with every picture at full depth (ARGB32) and at its drawn size
// is the reference. The title, the menus, the HUD over the play area and a burst keep their look: a dithered
// texel is at most one 4-bit level (17) off, and averages out over a few pixels (a plain mean of the pixels'
// differences is about a quarter level, 4, however good the dither).
void CompactTexturesKeepTheLook()
{
#ifndef ZELVO_GAME_FULL_DEPTH_DATA
    GTEST_SKIP() << "built without the game's documents: no full-depth reference";
#define ZELVO_GAME_FULL_DEPTH_DATA ""
#endif
    // The burst shows the effects' frames, stored smaller than drawn.
    const int frames[] = {kTitleFrame, 150, kMenuFrame, kPlayFrames[0], kBurstFrame};
    const std::string reference = gSession->folder.Path() + "/reference";
    const RunResult run =
        RunPlayer("--headless --data " + std::string(ZELVO_GAME_FULL_DEPTH_DATA) + " --fixed-fps 30" +
                      " --random-seed 1 --frames " + std::to_string(kBurstFrame) + " --input-script " +
                      ZELVO_GAME_SESSION_SCRIPT + " --write-frames " + reference + " --frame-interval " +
                      std::to_string(kFrameInterval),
                  "XDG_DATA_HOME=" + reference);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (int frame : frames)
    {
        const FrameDifference difference = Compare(Frame(frame), Frame(reference, frame));
        EXPECT_LT(difference.meanCellDifference, 2.0) << "frame " << frame;
        std::printf("frame %d: mean cell difference %.2f, pixels far off %.3f%%\n", frame,
                    difference.meanCellDifference, 100 * difference.farPixelShare);
        EXPECT_LT(difference.farPixelShare, 0.005) << "frame " << frame;
    }
}

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A user's data folder the player cannot write in, however it runs (file permissions do not stop the
// superuser, as which CI runs): a path through a regular file, given as the data folder or reached from the
// home folder, and a folder of /proc, where no one makes a folder. The session plays to its end as it does
// with a data folder it can write, shows the same results, and the log says once that nothing is saved, and
// nothing more about the folder.
void ADataFolderThatCannotBeWrittenIsToldOnceAndTheSessionPlaysTheSame()
{
    const std::string file = gSession->folder.Path() + "/a file";
    std::ofstream(file).put('\n');
    struct Case
    {
        std::string environment, folder, why;
    };
    const Case cases[] = {
        {"XDG_DATA_HOME='" + file + "'", file + "/Dravenholt", "Not a directory"},
        {"env -u XDG_DATA_HOME HOME='" + file + "'", file + "/.local/share/Dravenholt", "Not a directory"},
        {"XDG_DATA_HOME=/proc", "/proc/Dravenholt", "No such file or directory"},
    };
    for (const Case& unwritable : cases)
    {
        SCOPED_TRACE(unwritable.environment);
        const std::string played = gSession->folder.Path() + "/unwritable";
        std::filesystem::remove_all(played);
        const std::string logFile = gSession->folder.Path() + "/unwritable.log";
        const RunResult run =
            RunPlayer("--headless --data " + std::string(ZELVO_GAME_DATA) +
                          " --fixed-fps 30 --random-seed 1" + " --frames " + std::to_string(kSessionFrames) +
                          " --input-script " + ZELVO_GAME_SESSION_SCRIPT + " --write-frames " + played +
                          " --frame-interval " + std::to_string(kResultsFrame) + " --log-file " + logFile,
                      unwritable.environment);
        const std::string log = ReadFile(logFile);
        ASSERT_EQ(run.exitCode, 0) << run.output << log;
        EXPECT_NE(log.find("-> applicationWillTerminate()"), std::string::npos) << log;
        EXPECT_EQ(Occurrences(log, "The data folder '" + unwritable.folder + "' cannot be written (" +
                                       unwritable.why + "): nothing is saved this run"),
                  1u)
            << log;
        EXPECT_EQ(Occurrences(log, "nothing is saved"), 1u) << log;
        for (const char* more : {"Could not write the preference file",
                                 "Could not create the documents folder", "cannot be read", "memory only"})
            EXPECT_EQ(Occurrences(log, more), 0u) << more << "\n" << log;
        EXPECT_NE(log.find("OpenFeint: SubmitHighScore|10000|"), std::string::npos) << log;
        EXPECT_TRUE(Frame(played, kResultsFrame).rgba == Frame(kResultsFrame).rgba)
            << "the results differ from those of a data folder the player can write";
    }
}

// One run of the session serves every check: the session takes most of this program's time.
TEST(GameSession, PlaysFromTheTitleToTheResults)
{
    Session session;
    gSession = &session;
    session.frames = session.folder.Path() + "/frames";
    const std::string logFile = session.folder.Path() + "/player.log";
    session.result =
        RunPlayer("--headless --data " + std::string(ZELVO_GAME_DATA) + " --fixed-fps 30" +
                      " --random-seed 1 --frames " + std::to_string(kSessionFrames) + " --input-script " +
                      ZELVO_GAME_SESSION_SCRIPT + " --write-frames " + session.frames + " --frame-interval " +
                      std::to_string(kFrameInterval) + " --log-file " + logFile,
                  PreferencesIn(session.folder));
    session.log = ReadFile(logFile);
    ASSERT_EQ(session.result.exitCode, 0) << session.result.output << session.log;
    {
        SCOPED_TRACE("RunsToTheEndWithoutScriptErrors");
        RunsToTheEndWithoutScriptErrors();
    }
    {
        SCOPED_TRACE("WiresEveryHookAndFindsEveryManagedClass");
        WiresEveryHookAndFindsEveryManagedClass();
    }
    {
        SCOPED_TRACE("ReportsThePilotAndTheResultToTheSocialService");
        ReportsThePilotAndTheResultToTheSocialService();
    }
    {
        SCOPED_TRACE("StoresTheNewPilotAndTheEndedSessionInTheProfile");
        StoresTheNewPilotAndTheEndedSessionInTheProfile();
    }
    {
        SCOPED_TRACE("FramesShowPicturesNotBlankScreens");
        FramesShowPicturesNotBlankScreens();
    }
    {
        SCOPED_TRACE("TitleStandsUpright");
        TitleStandsUpright();
    }
    {
        SCOPED_TRACE("HudStaysOverTheMovingGround");
        HudStaysOverTheMovingGround();
    }
    {
        SCOPED_TRACE("ShowsTheBurstOfTheDestroyedOpponent");
        ShowsTheBurstOfTheDestroyedOpponent();
    }
    {
        SCOPED_TRACE("ShowsTheLevelUpMarkOnTheResults");
        ShowsTheLevelUpMarkOnTheResults();
    }
    {
        SCOPED_TRACE("FadesTheWaveBannerWithTheHud");
        FadesTheWaveBannerWithTheHud();
    }
    // The fixed clock and the seed make the session repeatable: a second run shows the same play frame (the
    // opponents' spawn points and the scenery are drawn at random).
    const std::string again = session.folder.Path() + "/again";
    const RunResult repeated =
        RunPlayer("--headless --data " + std::string(ZELVO_GAME_DATA) + " --fixed-fps 30 --random-seed 1" +
                      " --frames " + std::to_string(kPlayFrames[0]) + " --input-script " +
                      ZELVO_GAME_SESSION_SCRIPT + " --write-frames " + again,
                  "XDG_DATA_HOME=" + again);
    ASSERT_EQ(repeated.exitCode, 0) << repeated.output;
    EXPECT_TRUE(Frame(kPlayFrames[0]).rgba == Frame(again, kPlayFrames[0]).rgba)
        << "the second run differs at frame " << kPlayFrames[0];
    {
        SCOPED_TRACE("ADataFolderThatCannotBeWrittenIsToldOnceAndTheSessionPlaysTheSame");
        ADataFolderThatCannotBeWrittenIsToldOnceAndTheSessionPlaysTheSame();
    }
    {
        SCOPED_TRACE("CompactTexturesKeepTheLook");
        CompactTexturesKeepTheLook();
    }
    gSession = nullptr;
}
} // namespace
