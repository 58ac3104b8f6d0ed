// The checked-in session flown in a desktop window (under a test's own X server) plays the game it plays
// headless: nobody touches the window's arrow keys, so the session's tilts stand as the script gives them,
// and the window draws the same frames.

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PlatformShell/Linux/PlayerFrameWriter.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tests/Support/PNGReader.h"
#include "Tests/Support/PlayerRun.h"
#include "Tests/Support/XServer.h"

namespace
{
// The session first leans the craft in frame 400 and again from 435 to 441 (its tilts are the only accel
// lines until then); a few frames after those show whether each stood.
const int kFrames = 450;
const int kFrameInterval = 10;

struct Tilt
{
    int frame;
    float x, y, z;
};

// The accel lines of an input script up to the last frame played.
std::vector<Tilt> TiltsIn(const std::string& script)
{
    std::vector<Tilt> tilts;
    std::istringstream lines(script);
    std::string line;
    while (std::getline(lines, line))
    {
        Tilt tilt;
        if (std::sscanf(line.c_str(), "%d accel %f %f %f", &tilt.frame, &tilt.x, &tilt.y, &tilt.z) == 4 &&
            tilt.frame <= kFrames)
            tilts.push_back(tilt);
    }
    return tilts;
}

std::string Describe(const std::vector<Tilt>& tilts)
{
    std::string text;
    for (const Tilt& tilt : tilts)
    {
        char line[96];
        std::snprintf(line, sizeof(line), "%d: %g %g %g; ", tilt.frame, tilt.x, tilt.y, tilt.z);
        text += line;
    }
    return text;
}

std::string Arguments(const std::string& frames)
{
    return "--data " + std::string(ZELVO_GAME_DATA) + " --fixed-fps 30 --random-seed 1 --frames " +
           std::to_string(kFrames) + " --input-script " + ZELVO_GAME_SESSION_SCRIPT + " --write-frames " +
           frames + " --frame-interval " + std::to_string(kFrameInterval);
}
} // namespace

TEST(GameWindowSession, TheSessionInAWindowKeepsItsTiltsAndDrawsTheFramesItDrawsHeadless)
{
    if (!HaveProgram("Xvfb"))
        GTEST_SKIP() << "Xvfb is needed for a real window";
    TemporaryFolder folder;
    XServer x(folder, "640x640");
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";

    const std::string headless = folder.Path() + "/headless";
    const RunResult alone = RunPlayer("--headless " + Arguments(headless),
                                      "XDG_DATA_HOME=" + folder.Path() + "/alone timeout -s KILL 300");
    ASSERT_EQ(alone.exitCode, 0) << alone.output;

    const std::string windowed = folder.Path() + "/window";
    const std::string recording = folder.Path() + "/recorded.txt";
    const RunResult shown = RunPlayer(
        "--window --window-scale 1 --record-input " + recording + " " + Arguments(windowed),
        "XDG_DATA_HOME=" + folder.Path() + "/shown DISPLAY=" + x.Display() + " timeout -s KILL 300");
    ASSERT_EQ(shown.exitCode, 0) << shown.output;

    // What the window session delivered: the script's tilts, in their frames, and no other.
    const std::vector<Tilt> scripted = TiltsIn(ReadFile(ZELVO_GAME_SESSION_SCRIPT));
    const std::vector<Tilt> delivered = TiltsIn(ReadFile(recording));
    ASSERT_EQ(scripted.size(), 3u) << Describe(scripted);
    EXPECT_EQ(Describe(delivered), Describe(scripted));

    // The same frames, pixel for pixel.
    for (int frame = kFrameInterval; frame <= kFrames; frame += kFrameInterval)
    {
        const std::string name = PlayerFrameWriter::FrameFileName(frame);
        DecodedPNG expected, actual;
        ASSERT_TRUE(DecodePNGFileForTest(AppendPathComponent(headless, name), expected)) << name;
        ASSERT_TRUE(DecodePNGFileForTest(AppendPathComponent(windowed, name), actual)) << name;
        ASSERT_EQ(actual.width, expected.width) << name;
        ASSERT_EQ(actual.height, expected.height) << name;
        size_t differing = 0;
        for (size_t i = 0; i < expected.rgba.size() && i < actual.rgba.size(); ++i)
            differing += std::abs(static_cast<int>(expected.rgba[i]) - actual.rgba[i]) > 2 ? 1 : 0;
        EXPECT_EQ(differing, 0u) << "channels that differ in frame " << frame;
    }
}
