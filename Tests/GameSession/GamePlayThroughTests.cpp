// A play-through on the built data (Data/Game/playthrough.txt): one pilot ends three missions (two waves and
// a timed one), reaches level 3, takes the code offered at level 2 and the one offered at level 3, reads the
// four help pages in order and ends the timed mission on the results. The profile, the log and the frames
// must show it.

#include <algorithm>
#include <filesystem>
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
const int kFrames = 3300;
const int kFrameInterval = 15;
// The help pager opens at frame 2260 on its first page; the taps at frames 2290, 2320 and 2350 turn to pages
// 2, 3 and 4, the one at frame 2380 closes it.
const int kHelpPageFrames[] = {2280, 2310, 2340, 2370};
const int kHelpClosedFrame = 2400;
// The help sheet's pages (left, top, in sheet pixels; 480 x 320 each), in the order the pager shows them.
const int kHelpPageRects[4][2] = {{483, 2}, {1, 2}, {1, 324}, {1, 646}};
// The pause at frame 750 fades the HUD out as the menu comes in: by frame 780 the arrow of the opponent
// behind the craft, which would stand at the bottom edge (frame pixels 292 to 311 across, 282 to 301 down),
// is gone with it.
const int kPausedFrame = 780;

// The timed mission starts at frame 2521: 179 frames (nearly six seconds) in, its clock reads 00:05.
const int kTimedFrame = 2700;
// The timed mission ends on the results with no hit (HITS 0).
const int kLastResultsFrame = 3300;
// The first mission's opponents: ahead of the craft at frame 510; one or another comes round behind it for a
// few seconds between frames 390 and 750.
const int kOpponentsAhead = 510;
const int kFirstMissionFlight[] = {390, 750};

// The pixel at point (x, y) of the 480 x 320 landscape screen, from its bottom left. The player writes the
// frames upright, as a person holding the device sees them: frame pixel (x, y) is the screen point (x, 319 -
// y).
std::vector<int> ScreenPixel(const DecodedPNG& png, int x, int y)
{
    return PixelAt(png, x, 319 - y);
}

DecodedPNG Frame(const std::string& folder, int frame)
{
    const std::string path = AppendPathComponent(folder, PlayerFrameWriter::FrameFileName(frame));
    DecodedPNG png;
    EXPECT_TRUE(DecodePNGFileForTest(path, png)) << path;
    return png;
}

std::string PlayerFolder(const std::string& home)
{
    for (const auto& entry : std::filesystem::directory_iterator(home))
        if (entry.is_directory() && entry.path().filename() != "frames")
            return entry.path().string();
    return "";
}

// The brightness of a HUD digit cell (7 x 12 units, one pixel a unit), sorted: two cells that show the same
// glyph give the same list whatever their sub-pixel place.
std::vector<int> DigitCell(const DecodedPNG& png, int centreX, int centreY)
{
    std::vector<int> cell;
    for (int x = centreX - 3; x <= centreX + 3; ++x)
        for (int y = centreY - 6; y <= centreY + 6; ++y)
        {
            const std::vector<int> pixel = ScreenPixel(png, x, y);
            cell.push_back(pixel[0] + pixel[1] + pixel[2]);
        }
    std::sort(cell.begin(), cell.end());
    return cell;
}

// The bright strokes of a small results digit within frame pixels [x0, x1) x [y0, y1), cut to their bounds:
// a row of '#' (stroke) and '.' (panel) a pixel row.
std::vector<std::string> GlyphMask(const DecodedPNG& png, int x0, int y0, int x1, int y1)
{
    auto bright = [&](int x, int y)
    {
        const std::vector<int> p = PixelAt(png, x, y);
        return p[0] + p[1] + p[2] >= 420;
    };
    int left = x1, right = x0 - 1, top = y1, bottom = y0 - 1;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (bright(x, y))
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    std::vector<std::string> mask;
    for (int y = top; y <= bottom; ++y)
    {
        std::string row;
        for (int x = left; x <= right; ++x)
            row += bright(x, y) ? '#' : '.';
        mask.push_back(row);
    }
    return mask;
}

// A 0: strokes at both ends of its middle row around a dark centre, and across its top and bottom.
bool IsRing(const std::vector<std::string>& mask)
{
    if (mask.size() < 5 || mask[0].size() < 5)
        return false;
    const std::string& middle = mask[mask.size() / 2];
    const size_t centre = middle.size() / 2;
    return middle.front() == '#' && middle.back() == '#' && middle[centre] == '.' &&
           mask.front()[centre] == '#' && mask.back()[centre] == '#';
}

double CellDifference(const std::vector<int>& a, const std::vector<int>& b)
{
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::abs(a[i] - b[i]);
    return sum / static_cast<double>(a.size());
}

// Share of samples in the screen's middle that show a help page's dark slate face.
double SlateShare(const DecodedPNG& png)
{
    int slate = 0, samples = 0;
    for (int x = 60; x < 420; x += 8)
        for (int y = 40; y < 280; y += 8)
        {
            const std::vector<int> p = ScreenPixel(png, x, y);
            slate += p[2] > p[0] + 25 && p[2] < 140 ? 1 : 0;
            ++samples;
        }
    return static_cast<double>(slate) / samples;
}

// How far a frame is from a page of the help sheet: the mean difference of 16 x 16 cell averages (0 to 255).
double PageDifference(const DecodedPNG& frame, const DecodedPNG& sheet, int left, int top)
{
    double sum = 0;
    int cells = 0;
    for (int cy = 0; cy + 16 <= 320; cy += 16)
        for (int cx = 0; cx + 16 <= 480; cx += 16)
            for (int c = 0; c < 3; ++c)
            {
                int a = 0, b = 0;
                for (int y = cy; y < cy + 16; ++y)
                    for (int x = cx; x < cx + 16; ++x)
                    {
                        a += PixelAt(frame, x, y)[c];
                        b += PixelAt(sheet, left + x, top + y)[c];
                    }
                sum += std::abs(a - b) / 256.0;
                ++cells;
            }
    return sum / cells;
}

// The page of the help sheet a frame shows (0 to 3), or -1 when it is far from all of them.
int ShownHelpPage(const DecodedPNG& frame, const DecodedPNG& sheet)
{
    int best = -1;
    double bestDifference = 24;
    for (int page = 0; page < 4; ++page)
    {
        const double difference =
            PageDifference(frame, sheet, kHelpPageRects[page][0], kHelpPageRects[page][1]);
        if (difference < bestDifference)
        {
            bestDifference = difference;
            best = page;
        }
    }
    return best;
}

// The orange discs of the opponent arrows' icons in the strip along the bottom edge of the screen, between
// the speed dial and the lock button (where no other HUD element is orange): {count, lowest y, highest y}.
std::vector<int> BottomEdgeMarker(const DecodedPNG& png)
{
    int count = 0, low = 320, high = -1;
    for (int x = 138; x < 252; ++x)
        for (int y = 15; y < 50; ++y)
        {
            const std::vector<int> p = ScreenPixel(png, x, y);
            if (p[0] > 200 && p[1] > 110 && p[1] < 200 && p[2] < 90)
            {
                ++count;
                low = std::min(low, y);
                high = std::max(high, y);
            }
        }
    return {count, low, high};
}

TEST(GamePlayThrough, OnePilotReachesLevelThreeTakesTwoCodesReadsTheHelpAndEndsATimedMission)
{
    TemporaryFolder folder;
    const std::string frames = folder.Path() + "/frames";
    const std::string logFile = folder.Path() + "/player.log";
    const RunResult result =
        RunPlayer("--headless --data " + std::string(ZELVO_GAME_DATA) +
                      " --fixed-fps 30 --random-seed 1 --frames " + std::to_string(kFrames) +
                      " --input-script " + ZELVO_GAME_PLAYTHROUGH_SCRIPT + " --write-frames " + frames +
                      " --frame-interval " + std::to_string(kFrameInterval) + " --log-file " + logFile,
                  PreferencesIn(folder));
    const std::string log = ReadFile(logFile);
    ASSERT_EQ(result.exitCode, 0) << result.output << log;
    EXPECT_NE(log.find("-> applicationWillTerminate()"), std::string::npos) << log;
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    EXPECT_EQ(log.find("Look rotation viewing vector is zero"), std::string::npos) << log;
    // Three missions, each result submitted: two waves (the stage board) and the timed one (the time board).
    std::vector<std::string> submitted;
    for (size_t at = log.find("OpenFeint: SubmitHighScore|"); at != std::string::npos;
         at = log.find("OpenFeint: SubmitHighScore|", at + 1))
        submitted.push_back(log.substr(at, log.find('\n', at) - at));
    ASSERT_EQ(submitted.size(), 3u) << log;
    EXPECT_NE(submitted[0].find("|416264|False"), std::string::npos) << submitted[0];
    EXPECT_NE(submitted[1].find("|416264|False"), std::string::npos) << submitted[1];
    EXPECT_NE(submitted[2].find("|415854|False"), std::string::npos) << submitted[2];
    // One pilot created, its first kill reported once.
    EXPECT_NE(log.find("OpenFeint: UnlockAchievement|475354\n"), std::string::npos) << log;
    const size_t kill = log.find("OpenFeint: UnlockAchievement|475434\n");
    EXPECT_NE(kill, std::string::npos) << log;
    EXPECT_EQ(log.find("OpenFeint: UnlockAchievement|475434\n", kill + 1), std::string::npos) << log;

    {
        SCOPED_TRACE("the stored profile");
        const std::string player = PlayerFolder(folder.Path());
        ASSERT_FALSE(player.empty());
        PreferenceStore store(player);
        std::string text;
        ASSERT_TRUE(store.GetText("PilotName_0", text));
        EXPECT_EQ(text, "ACE");
        // Two kills (about 25 points each) pass level 2 at 20 and level 3 at 45.
        ASSERT_TRUE(store.GetText("Level_0", text));
        EXPECT_GE(std::stoi(text), 3);
        ASSERT_TRUE(store.GetText("TotalD_0", text));
        EXPECT_GE(std::stoi(text), 2);
        // The front codes of the offers at level 2 ("afb") and at level 3 ("gkq"), one each.
        ASSERT_TRUE(store.GetText("UnlockCodes_0", text));
        EXPECT_EQ(text, "ag");
        EXPECT_FALSE(store.HasKey("SlotUsed_1"));
        ASSERT_TRUE(store.GetText("SessionsEnded_0", text));
        EXPECT_EQ(text, "3");
        // The gun hits the opponent it turns towards in the second mission.
        ASSERT_TRUE(store.GetText("TotalB_0", text));
        EXPECT_GE(std::stoi(text), 1);
    }
    {
        SCOPED_TRACE("the four help pages in order, closed by the fourth tap");
        DecodedPNG sheet;
        ASSERT_TRUE(DecodePNGFileForTest(ZELVO_GAME_ART_DIR "/help_pages.png", sheet));
        for (int page = 0; page < 4; ++page)
        {
            const DecodedPNG shown = Frame(frames, kHelpPageFrames[page]);
            EXPECT_GT(SlateShare(shown), 0.6) << "frame " << kHelpPageFrames[page];
            EXPECT_EQ(ShownHelpPage(shown, sheet), page) << "frame " << kHelpPageFrames[page];
        }
        const DecodedPNG closed = Frame(frames, kHelpClosedFrame);
        EXPECT_EQ(ShownHelpPage(closed, sheet), -1);
        EXPECT_LT(SlateShare(closed), 0.6);
    }
    {
        SCOPED_TRACE("the arrows fade out with the HUD when the menu opens over a mission");
        const DecodedPNG paused = Frame(frames, kPausedFrame);
        int pin = 0;
        for (int y = 280; y < 304; ++y)
            for (int x = 290; x < 314; ++x)
            {
                const std::vector<int> p = PixelAt(paused, x, y);
                // The pin's white outline and its icon's orange disc.
                pin += (p[0] > 225 && p[1] > 225 && p[2] > 225) ||
                       (p[0] > 200 && p[1] > 110 && p[1] < 200 && p[2] < 90);
            }
        EXPECT_EQ(pin, 0);
    }
    {
        SCOPED_TRACE("the timed mission's clock reads 00:05");
        const DecodedPNG timed = Frame(frames, kTimedFrame);
        // The minutes (HUD x -115 and -108) and the tens of seconds (-99) at HUD y 138: screen x = 240 + HUD
        // x, y = 160 + HUD y. All three show 0; the unit of seconds (-92) another digit.
        const std::vector<int> minutesTens = DigitCell(timed, 125, 298);
        const std::vector<int> minutesUnits = DigitCell(timed, 132, 298);
        const std::vector<int> secondsTens = DigitCell(timed, 141, 298);
        const std::vector<int> secondsUnits = DigitCell(timed, 148, 298);
        // A shown glyph has bright strokes on the dark panel; an empty cell is dark throughout. The same
        // glyph differs by well under 20 (its place on the pixel grid), another digit by more.
        EXPECT_GT(minutesTens.back() - minutesTens.front(), 200);
        EXPECT_LT(CellDifference(minutesTens, minutesUnits), 20);
        EXPECT_LT(CellDifference(minutesTens, secondsTens), 20);
        EXPECT_GT(CellDifference(secondsTens, secondsUnits), 20);
    }
    {
        SCOPED_TRACE("the timed mission without a hit reads a ratio of 0.0, not an earlier mission's");
        const DecodedPNG results = Frame(frames, kLastResultsFrame);
        // The ratio's units and tenths lie at frame pixels 384 to 392 and 394 to 402 across, 261 to 273 down.
        const std::vector<std::string> units = GlyphMask(results, 384, 261, 393, 274);
        const std::vector<std::string> tenths = GlyphMask(results, 394, 261, 403, 274);
        EXPECT_EQ(units, tenths);
        EXPECT_TRUE(IsRing(units)) << ::testing::PrintToString(units);
    }
    {
        SCOPED_TRACE("the last results, without a level gained, show the pilot's picture whole");
        // The picture's top left corner (frame pixels 176 to 242 across, 74 to 140 down), where the level-up
        // mark would lie: the picture's red ground, no gold.
        const DecodedPNG results = Frame(frames, kLastResultsFrame);
        int red = 0, gold = 0;
        for (int y = 74; y < 141; ++y)
            for (int x = 176; x < 243; ++x)
            {
                const std::vector<int> p = PixelAt(results, x, y);
                red += p[0] > 150 && p[1] < 110 && p[2] < 110 ? 1 : 0;
                gold += p[0] > 200 && p[1] > 150 && p[2] < 110 ? 1 : 0;
            }
        EXPECT_GT(red, 1500);
        EXPECT_EQ(gold, 0);
    }
    {
        SCOPED_TRACE("an opponent behind the craft shows its arrow at the bottom edge");
        EXPECT_EQ(BottomEdgeMarker(Frame(frames, kOpponentsAhead))[0], 0);
        // The icon is a disc about 15 pixels across, held inside the screen by its edge.
        int framesWithArrow = 0;
        for (int frame = kFirstMissionFlight[0]; frame <= kFirstMissionFlight[1]; frame += kFrameInterval)
        {
            const std::vector<int> marker = BottomEdgeMarker(Frame(frames, frame));
            framesWithArrow += marker[0] > 80 && marker[1] >= 15 && marker[2] <= 45 ? 1 : 0;
        }
        EXPECT_GE(framesWithArrow, 3);
    }
}
} // namespace
