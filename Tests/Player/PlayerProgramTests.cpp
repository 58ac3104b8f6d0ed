// The player program itself: start-up failures, the command line and a short deterministic run.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Audio/WavFile.h"
#include "Tests/Support/GLTestHarness.h"
#include "Tests/Support/PNGReader.h"
#include "Tests/Support/PlayerRun.h"
#include "Tests/Support/XServer.h"

namespace
{
struct FailureCase
{
    const char* name;
    // "{empty}" stands for an empty data folder, "{data}" for the build's data, "{wrongManager}" for data
    // whose build settings slot holds another manager.
    std::string arguments;
    std::string environment;
    int exitCode;
    std::string expected;
};

class PlayerProgramFailures : public testing::TestWithParam<FailureCase>
{
};

TEST_P(PlayerProgramFailures, PrintTheirLineAndExit)
{
    const FailureCase& c = GetParam();
    TemporaryFolder empty;
    std::string arguments = c.arguments;
    const std::string badScript = empty.Path() + "/bad-input.txt";
    if (FILE* file = std::fopen(badScript.c_str(), "w"))
    {
        std::fputs("# fine\n1 accel 0 0 -1\n2 touch 1 began 10\n", file);
        std::fclose(file);
    }
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"{empty}", empty.Path()},
                                     {"{badScript}", badScript},
                                     {"{data}", BuildFolder() + "/Data"},
                                     {"{wrongManager}", ZELVO_PLAYER_WRONG_MANAGER_DATA}})
    {
        const size_t at = arguments.find(key);
        if (at != std::string::npos)
            arguments.replace(at, key.size(), value);
    }
    const RunResult result = RunPlayer(arguments, c.environment);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
    EXPECT_NE(result.output.find(c.expected), std::string::npos) << result.output;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerProgramFailures,
    testing::Values(
        // Before any window: the missing data file is named, then the failed step.
        FailureCase{"NoMainData", "--data {empty} --frames 1", "", 1,
                    "No mainData file was found, quitting player!\n   engine intialization failed\n"},
        // The managers of the earlier slots loaded; the build settings' slot (11) holds a tag manager.
        FailureCase{"WrongManagerAtAPreloadSlot", "--data {wrongManager} --frames 1", "", 1,
                    "PlayerInitEngineNoGraphics settings: Could not preload global game manager #11\n"
                    "   engine intialization failed\n"},
        FailureCase{"NoGL", "--data {data} --frames 1 --fixed-fps 30", "EGL_PLATFORM=none", 1,
                    "   gfx device intialization failed\n"},
        FailureCase{"UnknownFlag", "--bogus", "", 2, "Unknown option '--bogus'"},
        FailureCase{"MissingInputScript", "--input-script /no/such/script", "", 2, "cannot be read"},
        FailureCase{"MissingDataFolder", "--data /no/such/folder", "", 2, "does not exist"},
        FailureCase{"MalformedInputScript", "--data {data} --input-script {badScript}", "", 2,
                    "bad-input.txt:3: touch needs an id, a phase and a position"},
        FailureCase{"WindowWithoutDisplay", "--data {data} --window --frames 1", "DISPLAY=", 2,
                    "--window needs a display, and DISPLAY is not set"},
        FailureCase{"RecordingWithoutWindow", "--record-input /tmp/unused.txt", "", 2,
                    "Option --record-input needs --window"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// Help is an answer, not a failure: the usage goes to standard output (standard error stays empty) and the
// run ends with 0 before anything starts.
TEST(PlayerProgram, HelpPrintsTheUsageToStandardOutputAndSucceeds)
{
    for (const char* flag : {"--help", "-h", "--frames 3 --help"})
    {
        TemporaryFolder folder;
        const std::string errors = folder.Path() + "/stderr";
        const RunResult result = RunPlayer(std::string(flag) + " 2>'" + errors + "' ; exit $?");
        EXPECT_EQ(result.exitCode, 0) << flag;
        EXPECT_EQ(result.output.rfind("Usage: Dravenholt ", 0), 0u) << flag << ": " << result.output;
        EXPECT_NE(result.output.find("--write-frames DIR"), std::string::npos) << result.output;
        EXPECT_EQ(ReadFile(errors), "") << flag;
    }
}

TEST(PlayerProgram, RunsFramesOnTheBuildDataAndQuits)
{
    TemporaryFolder folder;
    const std::string log = folder.Path() + "/player.log";
    const RunResult result =
        RunPlayer("--headless --data " + BuildFolder() + "/Data --frames 3 --fixed-fps 30 --log-file " + log,
                  PreferencesIn(folder));
    EXPECT_EQ(result.exitCode, 0) << result.output;
    const std::string logged = ReadFile(log);
    // The log holds what the player printed, up to the shutdown.
    EXPECT_NE(logged.find("-> applicationWillTerminate()"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("intialization failed"), std::string::npos) << logged;
}

// With no sound server and no sound card the player opens the sound library's no-output device itself: one
// line says so, and the library prints none of its failed attempts at the real outputs.
TEST(PlayerProgram, WithoutASoundDeviceSaysSoOnceAndTheSoundLibraryStaysQuiet)
{
    if (std::filesystem::exists("/dev/snd") || std::filesystem::exists("/dev/dsp"))
        GTEST_SKIP() << "this machine has a sound card";
    TemporaryFolder folder;
    const RunResult result =
        RunPlayer("--headless --data " + BuildFolder() + "/Data --frames 3 --fixed-fps 30",
                  PreferencesIn(folder) + " PULSE_SERVER= ALSOFT_DRIVERS= XDG_RUNTIME_DIR=" + folder.Path());
    EXPECT_EQ(result.exitCode, 0) << result.output;
    const std::string line = "-> no sound device: the sound goes nowhere";
    const size_t said = result.output.find(line);
    EXPECT_NE(said, std::string::npos) << result.output;
    EXPECT_EQ(result.output.find(line, said + 1), std::string::npos) << result.output;
    // The library's own messages are tagged "(EE)" and "(WW)", or start "AL lib:".
    for (const char* noise : {"(EE)", "(WW)", "AL lib:"})
        EXPECT_EQ(result.output.find(noise), std::string::npos) << noise << "\n" << result.output;
}

// The dynamic loader's own list of what the program needs at its start (it lists and exits, as ldd does):
// the movie decoder's libraries come when the first movie plays, and the download library with the first
// download, not with the program.
TEST(PlayerProgram, StartsWithoutTheMovieDecodersOrTheDownloadLibraries)
{
    const RunResult result = RunPlayer("", "LD_TRACE_LOADED_OBJECTS=1");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("libc.so"), std::string::npos) << result.output;
    for (const char* library : {"libavcodec", "libavformat", "libavutil", "libswscale", "libcurl"})
        EXPECT_EQ(result.output.find(library), std::string::npos) << result.output;
}

TEST(PlayerProgram, WritesEveryNthFrameAndTheLastAsPNG)
{
    TemporaryFolder folder;
    const std::string frames = folder.Path() + "/frames";
    const RunResult result =
        RunPlayer("--data " + BuildFolder() + "/Data --frames 7 --fixed-fps 30 --write-frames " + frames +
                      " --frame-interval 3",
                  PreferencesIn(folder));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("Wrote 3 frames to '" + frames + "'"), std::string::npos) << result.output;
    std::vector<DecodedPNG> written;
    for (const char* name : {"frame-00003.png", "frame-00006.png", "frame-00007.png"})
    {
        DecodedPNG png;
        ASSERT_TRUE(DecodePNGFileForTest(frames + "/" + name, png)) << name;
        // The portrait window of the shell.
        ASSERT_EQ(png.width, 320);
        ASSERT_EQ(png.height, 480);
        written.push_back(png);
    }
    // The demo's sky script turns the camera's background from day towards dusk: redder frame by frame. The
    // sky is sampled near the top right, above the floor and the cube and clear of the frame counter.
    const auto sky = [](const DecodedPNG& png, int x, int y) { return png.rgba[(y * 320 + x) * 4]; };
    EXPECT_LT(sky(written[0], 300, 20), sky(written[1], 300, 20));
    EXPECT_LT(sky(written[1], 300, 20), sky(written[2], 300, 20));
    EXPECT_EQ(sky(written[2], 300, 20), sky(written[2], 20, 60)) << "the clear covers the top corners";
    DecodedPNG skipped;
    EXPECT_FALSE(DecodePNGFileForTest(frames + "/frame-00001.png", skipped));
}

TEST(PlayerProgram, RefusesAFrameFolderThatIsAFile)
{
    TemporaryFolder folder;
    const std::string file = folder.Path() + "/taken";
    if (FILE* handle = std::fopen(file.c_str(), "w"))
        std::fclose(handle);
    const RunResult result =
        RunPlayer("--data " + BuildFolder() + "/Data --frames 1 --fixed-fps 30 --write-frames " + file,
                  PreferencesIn(folder));
    EXPECT_EQ(result.exitCode, 2) << result.output;
    EXPECT_NE(result.output.find("is not a folder"), std::string::npos) << result.output;
}
TEST(PlayerProgram, DemoMarkerFollowsTheCheckedInInputScript)
{
    TemporaryFolder folder;
    const std::string frames = folder.Path() + "/frames";
    const RunResult result =
        RunPlayer("--data " + BuildFolder() + "/Data --frames 90 --fixed-fps 30 --input-script " +
                      ZELVO_DEMO_INPUT_SCRIPT + " --write-frames " + frames + " --frame-interval 30",
                  PreferencesIn(folder));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    DecodedPNG beforeTap;
    DecodedPNG afterTap;
    DecodedPNG tilted;
    ASSERT_TRUE(DecodePNGFileForTest(frames + "/frame-00030.png", beforeTap));
    ASSERT_TRUE(DecodePNGFileForTest(frames + "/frame-00060.png", afterTap));
    ASSERT_TRUE(DecodePNGFileForTest(frames + "/frame-00090.png", tilted));
    // The marker starts white in the middle; the tap of frame 40 turns it red.
    EXPECT_EQ(PixelAt(beforeTap, 160, 240), (std::vector<int>{242, 242, 242}));
    EXPECT_EQ(PixelAt(afterTap, 160, 240), (std::vector<int>{230, 51, 51}));
    // From frame 61 the device leans right and away: after a second the marker has rolled 0.48 of the
    // width right and 0.32 of the height up, so the middle shows the sky and the marker's new place red.
    EXPECT_NE(PixelAt(tilted, 160, 240), (std::vector<int>{230, 51, 51}));
    EXPECT_EQ(PixelAt(tilted, 290, 100), (std::vector<int>{230, 51, 51}));
}

TEST(PlayerProgram, WindowSessionRecordsWhatReplaysToTheSameFrames)
{
    if (!HaveProgram("Xvfb") || !HaveProgram("xdotool"))
        GTEST_SKIP() << "Xvfb and xdotool are needed to drive a real window";
    TemporaryFolder folder;
    XServer x(folder, "640x640");
    const std::string display = x.Display();
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    const std::string environment = PreferencesIn(folder) + " DISPLAY=" + display;

    // A person clicks into the window, drags, tilts with an arrow key, then closes the window.
    const std::string recording = folder.Path() + "/recorded.txt";
    const std::string driver =
        "(" + environment +
        " timeout 20 xdotool search --sync --name Dravenholt >/dev/null && sleep 0.5 && " + environment +
        " timeout 20 xdotool search --name Dravenholt mousemove --window %1 100 100 " +
        "mousedown 1 sleep 0.2 mousemove --window %1 150 160 sleep 0.2 mouseup 1 && " + environment +
        " timeout 20 xdotool search --name Dravenholt key --delay 300 Right && sleep 0.5 && " + environment +
        " timeout 20 xdotool search --name Dravenholt windowclose) >/dev/null 2>&1 &";
    std::system(driver.c_str());
    const RunResult session =
        RunPlayer("--data " + BuildFolder() + "/Data --window --fixed-fps 30 --frames 600 --record-input " +
                      recording + " --write-frames " + folder.Path() + "/session",
                  environment);
    ASSERT_EQ(session.exitCode, 0) << session.output;
    const std::string recorded = ReadFile(recording);
    EXPECT_NE(recorded.find("touch 1 began 100 100"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("accel 0.5 0 -1"), std::string::npos) << recorded;

    // The closed window ended the session early, in the frame its one written frame is named by; the replay
    // runs as many frames and ends on the same one (the recording's closing quit would end it there too).
    const std::string wrote = "Wrote 1 frames to '" + folder.Path() + "/session'";
    ASSERT_NE(session.output.find(wrote), std::string::npos) << session.output;
    int frames = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path() + "/session"))
        std::sscanf(entry.path().filename().c_str(), "frame-%d.png", &frames);
    ASSERT_GT(frames, 0);
    const RunResult replay =
        RunPlayer("--data " + BuildFolder() + "/Data --fixed-fps 30 --frames " + std::to_string(frames) +
                      " --input-script " + recording + " --write-frames " + folder.Path() + "/replay",
                  PreferencesIn(folder));
    ASSERT_EQ(replay.exitCode, 0) << replay.output;
    const std::string name =
        "/frame-" + std::string(5 - std::to_string(frames).size(), '0') + std::to_string(frames) + ".png";
    EXPECT_EQ(ReadFile(folder.Path() + "/replay" + name), ReadFile(folder.Path() + "/session" + name));
    EXPECT_FALSE(ReadFile(folder.Path() + "/replay" + name).empty());
}

// The last frame a run wrote: the highest number among the PNG files of the folder (0 for none).
int LastFrameWritten(const std::string& folder)
{
    int last = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    {
        int frame = 0;
        if (std::sscanf(entry.path().filename().c_str(), "frame-%d.png", &frame) == 1)
            last = std::max(last, frame);
    }
    return last;
}

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A session that goes on long after its last key: the keys are a small part of the recording's frames, and
// the replay, given no frame count, must still run as many frames as the window did and end as it ended.
TEST(PlayerProgram, AWindowSessionsRecordingEndsItsReplayWhereTheSessionEnded)
{
    if (!HaveProgram("Xvfb") || !HaveProgram("xdotool"))
        GTEST_SKIP() << "Xvfb and xdotool are needed to drive a real window";
    TemporaryFolder folder;
    XServer x(folder, "640x640");
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    const std::string environment = PreferencesIn(folder) + " DISPLAY=" + x.Display();
    const std::string recording = folder.Path() + "/recorded.txt";
    const std::string session = folder.Path() + "/session";

    // Once the window has run 30 frames, the right arrow is held and let go; then, with no input, the session
    // plays on until it has written a frame 150 frames after the key's release (its frames are written every
    // 30th), and the window is closed. Each wait is on what it waits for, so a slow machine only makes the
    // session take longer.
    const std::string xdotool = environment + " xdotool search --name Dravenholt";
    const std::string script = folder.Path() + "/driver.sh";
    std::ofstream(script) << "until [ -e " << session << "/frame-00030.png ]; do sleep 0.1; done\n"
                          << xdotool << " mousemove --window %1 100 100 keydown Right\n"
                          << "sleep 0.3\n"
                          << xdotool << " keyup Right\n"
                          << "until [ \"$(grep -c ' accel ' " << recording
                          << ")\" -ge 2 ]; do sleep 0.1; done\n"
                          << "released=$(grep ' accel ' " << recording << " | tail -n 1 | cut -d ' ' -f 1)\n"
                          << "next=$(( (released + 150) / 30 * 30 + 30 ))\n"
                          << "until [ -e \"$(printf '" << session
                          << "/frame-%05d.png' $next)\" ]; do sleep 0.1; done\n"
                          << xdotool << " windowclose\n";
    std::system(("timeout 300 sh " + script + " >/dev/null 2>&1 &").c_str());
    // A cap far past what the driver needs, so that a driver that failed still ends the session.
    const int cap = 3000;
    const std::string windowLog = folder.Path() + "/window.log";
    const RunResult played =
        RunPlayer("--data " + BuildFolder() +
                      "/Data --window --fixed-fps 30 --random-seed 1 "
                      "--frames " +
                      std::to_string(cap) + " --record-input " + recording + " --write-frames " + session +
                      " --frame-interval 30 --log-file " + windowLog,
                  environment + " timeout -s KILL 600");
    const std::string windowText = ReadFile(windowLog);
    ASSERT_EQ(played.exitCode, 0) << played.output << windowText;
    const int frames = LastFrameWritten(session);
    ASSERT_LT(frames, cap) << "the window was not closed";
    const std::string recorded = ReadFile(recording);
    int released = 0;
    std::istringstream lines(recorded);
    std::string line;
    std::string last;
    while (std::getline(lines, line))
    {
        int frame = 0;
        if (std::sscanf(line.c_str(), "%d accel", &frame) == 1 && line.find(" accel ") != std::string::npos)
            released = frame;
        if (!line.empty())
            last = line;
    }
    ASSERT_GT(released, 0) << recorded;
    ASSERT_GE(frames, released + 150) << recorded;
    // The recording ends in the frame the window was closed in, the last one it ran and wrote.
    EXPECT_EQ(last, std::to_string(frames) + " quit") << recorded;
    EXPECT_EQ(CountOf(windowText, "-> applicationWillTerminate()"), 1u) << windowText;

    struct Replay
    {
        const char* name;
        // --frames, or 0 for none.
        int frames;
        int lastFrame;
        // A line added after the recording's quit: never reached, and said so.
        bool lineAfterQuit;
    };
    // Without a frame count the replay ends at the recording's quit; a smaller count stops it first.
    const Replay replays[] = {{"replay", 0, frames, false},
                              {"shorter", frames - 20, frames - 20, false},
                              {"lineAfterQuit", 0, frames, true}};
    for (const Replay& replay : replays)
    {
        SCOPED_TRACE(replay.name);
        const std::string written = folder.Path() + "/" + replay.name;
        const std::string log = written + ".log";
        std::string script = recording;
        if (replay.lineAfterQuit)
        {
            script = written + ".txt";
            std::ofstream(script) << recorded << frames + 1 << " touch 1 began 100 100\n";
        }
        const RunResult run = RunPlayer(
            "--data " + BuildFolder() + "/Data --fixed-fps 30 --random-seed 1 --input-script " + script +
                (replay.frames > 0 ? " --frames " + std::to_string(replay.frames) : std::string()) +
                " --write-frames " + written + " --frame-interval 30 --log-file " + log,
            PreferencesIn(folder) + " timeout -s KILL 300");
        const std::string text = ReadFile(log);
        ASSERT_EQ(run.exitCode, played.exitCode) << run.output << text;
        EXPECT_EQ(LastFrameWritten(written), replay.lastFrame);
        EXPECT_EQ(CountOf(text, "-> applicationWillTerminate()"), 1u) << text;
        EXPECT_EQ(CountOf(text, "the run ends at the quit of line"), replay.lineAfterQuit ? 1u : 0u) << text;
        const std::string name = "/frame-" + std::string(5 - std::to_string(replay.lastFrame).size(), '0') +
                                 std::to_string(replay.lastFrame) + ".png";
        EXPECT_FALSE(ReadFile(written + name).empty()) << name;
        if (replay.lastFrame == frames)
        {
            EXPECT_EQ(ReadFile(written + name), ReadFile(session + name)) << name;
        }
    }
}

// The game is landscape: its window opens wider than tall and shows the title upright, so a click on the
// start button where it is drawn (layout (345, 104) from the bottom left: window (345, 216)) starts the game,
// whose first level then loads.
TEST(PlayerProgram, TheGamesLandscapeWindowStartsTheGameWhereItsButtonIsDrawn)
{
    if (!HaveProgram("Xvfb") || !HaveProgram("xdotool"))
        GTEST_SKIP() << "Xvfb and xdotool are needed to drive a real window";
    TemporaryFolder folder;
    XServer x(folder, "640x640");
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    const std::string environment = PreferencesIn(folder) + " DISPLAY=" + x.Display();
    const std::string geometry = folder.Path() + "/geometry";
    // The intro fades for the first 40 frames, and taps wait for it: the click comes well after.
    const std::string driver =
        "(" + environment + " timeout 20 xdotool search --sync --name Dravenholt getwindowgeometry %1 >'" +
        geometry + "' && sleep 4 && " + environment +
        " timeout 20 xdotool search --name Dravenholt mousemove --window %1 345 216 click 1 && sleep 8 && " +
        environment + " timeout 20 xdotool search --name Dravenholt windowclose) >/dev/null 2>&1 &";
    std::system(driver.c_str());
    const std::string log = folder.Path() + "/player.log";
    const RunResult run =
        RunPlayer("--data " + BuildFolder() + "/Game --window --frames 1800 --log-file " + log,
                  environment + " timeout -s KILL 90");
    const std::string text = ReadFile(log);
    ASSERT_EQ(run.exitCode, 0) << run.output << text;
    EXPECT_NE(ReadFile(geometry).find("Geometry: 480x320"), std::string::npos) << ReadFile(geometry);
    // "mainData" (the title) loads at start-up; the game's first level only after the start button.
    const size_t title = text.find("End Load File completely");
    ASSERT_NE(title, std::string::npos) << text;
    EXPECT_NE(text.find("End Load File completely", title + 1), std::string::npos) << text;
}

TEST(PlayerProgram, WritesTheDemosAudioFrameLocked)
{
    TemporaryFolder folder;
    const std::string file = folder.Path() + "/run.wav";
    const RunResult result =
        RunPlayer("--data " + BuildFolder() + "/Data --frames 45 --fixed-fps 30 --write-audio " + file,
                  PreferencesIn(folder));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    WavData wav;
    std::string error;
    ASSERT_TRUE(ReadWavFile(file, wav, error)) << error;
    ASSERT_EQ(wav.channels, 2);
    ASSERT_EQ(wav.sampleRate, 44100);
    // 45 frames at 30 per second are exactly 1.5 s: 66150 frames of 4 bytes.
    ASSERT_EQ(wav.samples.size(), 66150u * 4u);
    auto level = [&wav](double from, double to, int channel)
    {
        double sum = 0.0;
        const size_t first = static_cast<size_t>(from * 44100), last = static_cast<size_t>(to * 44100);
        for (size_t frame = first; frame < last; ++frame)
        {
            const size_t at = (frame * 2 + channel) * 2;
            const auto sample = static_cast<std::int16_t>(wav.samples[at] | (wav.samples[at + 1] << 8));
            sum += static_cast<double>(sample) * sample;
        }
        return std::sqrt(sum / static_cast<double>(last - first));
    };
    // The ambient chord plays from the start, in the middle; the bell rings on the right at 1 s.
    EXPECT_GT(level(0.1, 0.9, 0), 500.0);
    EXPECT_NEAR(level(0.1, 0.9, 0), level(0.1, 0.9, 1), 50.0);
    EXPECT_GT(level(1.0, 1.2, 1), 1.5 * level(1.0, 1.2, 0));
}

// A full disk (the file size limit stands in for one): every frame fails, none is left as an empty PNG.
TEST(PlayerProgram, FramesThatCannotBeWrittenLeaveNoFileAndFailTheRun)
{
    TemporaryFolder folder;
    const std::string frames = folder.Path() + "/frames";
    const RunResult result =
        RunPlayer("--data " + BuildFolder() + "/Data --frames 2 --fixed-fps 30 --write-frames " + frames +
                      " --frame-interval 1",
                  "trap '' XFSZ; ulimit -f 0; " + PreferencesIn(folder));
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("Could not write frame 1"), std::string::npos) << result.output;
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(frames))
        left.push_back(entry.path().filename().string());
    EXPECT_TRUE(left.empty()) << left.front();
}

TEST(PlayerProgram, ALogThatCannotBeWrittenFailsTheRun)
{
    TemporaryFolder folder;
    const RunResult result =
        RunPlayer("--data " + BuildFolder() + "/Data --frames 1 --fixed-fps 30 --log-file /dev/full",
                  PreferencesIn(folder));
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("the log file '/dev/full' could not be written"), std::string::npos)
        << result.output;
}

// The fixture's first level has no camera; its script finds a built-in shader and loads the second, whose
// camera clears to (0.2, 0.4, 0.6): 51, 102, 153 in bytes. The damaged-level cases below rely on this load.
TEST(PlayerProgram, AScriptLoadsTheNextLevel)
{
    TemporaryFolder folder;
    const std::string frames = folder.Path() + "/frames";
    const RunResult result = RunPlayer(std::string("--data ") + ZELVO_PLAYER_NEXT_LEVEL_DATA +
                                           " --frames 5 --fixed-fps 30 --write-frames " + frames,
                                       PreferencesIn(folder));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // The running player registers its built-in resources, so scripts find them.
    EXPECT_NE(result.output.find("built-in shader: Diffuse"), std::string::npos) << result.output;
    DecodedPNG last;
    ASSERT_TRUE(DecodePNGFileForTest(frames + "/frame-00005.png", last));
    EXPECT_EQ(PixelAt(last, 160, 240), (std::vector<int>{51, 102, 153}));
}

// What scripts see of the player's wiring: bounds from the renderer, a collider fitted to its object, the
// quality level reaching the textures, the keyboard shown over the window.
TEST(PlayerProgram, ScriptsSeeWhatThePlayerWired)
{
    TemporaryFolder folder;
    const RunResult result =
        RunPlayer(std::string("--data ") + ZELVO_PLAYER_WIRING_DATA + " --frames 4 --fixed-fps 30",
                  PreferencesIn(folder));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto expect = [&result](const char* line) {
        EXPECT_NE(result.output.find(line), std::string::npos) << line << "\n" << result.output;
    };
    // The unit cube at (1, 2, 3) scaled by (2, 4, 6): half of each scale as extents.
    expect("cube bounds: Center: (1.0, 2.0, 3.0), Extents: (1.0, 2.0, 3.0) (Filename:");
    // A box takes the mesh's local bounds, (0, 0, 0) to (2, 4, 6); the object's scale of 3 stays with the
    // transform.
    expect("fitted box: (2.00, 4.00, 6.00) (1.00, 2.00, 3.00) (Filename:");
    // Anisotropic filtering and texture limit of the two levels.
    expect("Fastest: 0 1 (Filename:");
    expect("Fantastic: 2 0 (Filename:");
    // The headless window is 320 by 480: the keyboard covers its bottom 216 rows.
    expect("keyboard open: True (0, 264, 320, 216) (Filename:");
    expect("keyboard closed: False 0 (Filename:");
    EXPECT_EQ(result.output.find("has no installer"), std::string::npos) << result.output;
}

// An OnGUI script draws its controls with the built-in skin; the tap of the input script clicks the button.
TEST(PlayerProgram, GUIControlsShowTheSkinAndATapClicksTheButton)
{
    TemporaryFolder folder;
    const std::string frames = folder.Path() + "/frames";
    const RunResult result = RunPlayer(
        std::string("--data ") + ZELVO_PLAYER_GUI_DATA + " --frames 10 --fixed-fps 30 --input-script " +
            ZELVO_PLAYER_GUI_INPUT + " --write-frames " + frames + " --frame-interval 3",
        PreferencesIn(folder));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    size_t clicks = 0;
    for (size_t at = result.output.find("button clicked"); at != std::string::npos;
         at = result.output.find("button clicked", at + 1))
        ++clicks;
    EXPECT_EQ(clicks, 1u) << result.output;
    EXPECT_EQ(result.output.find("Exception"), std::string::npos) << result.output;
    DecodedPNG before;
    DecodedPNG after;
    ASSERT_TRUE(DecodePNGFileForTest(frames + "/frame-00003.png", before));
    ASSERT_TRUE(DecodePNGFileForTest(frames + "/frame-00010.png", after));
    struct Sample
    {
        const char* what;
        const DecodedPNG& frame;
        int x, y;
        std::vector<int> rgb;
    };
    const Sample samples[] = {
        {"button", before, 28, 40, {61, 64, 77}},
        {"button's rim", before, 20, 40, {153, 158, 173}},
        {"button under the mouse after the tap", after, 28, 40, {82, 87, 102}},
        {"toggle", before, 28, 104, {61, 64, 77}},
        {"text field", before, 200, 190, {17, 20, 27}},
        {"background", before, 250, 40, {51, 102, 153}},
    };
    for (const Sample& sample : samples)
    {
        const std::vector<int> pixel = PixelAt(sample.frame, sample.x, sample.y);
        ASSERT_EQ(pixel.size(), 3u);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(pixel[c], sample.rgb[c], 3) << sample.what << " channel " << c;
    }
    // The window's background is blended over the camera's colour.
    EXPECT_NE(PixelAt(before, 230, 400), PixelAt(before, 250, 40));
}

// A script hands the bindings counts, indices, sizes and rectangles far past anything the engine holds, and
// renders its camera again from inside that camera's render: each call answers with its error or failure
// value, nothing allocates what the script named, and the player plays on.
TEST(PlayerProgram, ScriptsPassingHugeSizesAndIndicesGetErrorsAndThePlayerPlaysOn)
{
    TemporaryFolder folder;
    const std::string frames = folder.Path() + "/frames";
    const RunResult result = RunPlayer(std::string("--data ") + ZELVO_PLAYER_LIMITS_DATA +
                                           " --frames 6 --fixed-fps 30 --write-frames " + frames,
                                       PreferencesIn(folder));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    struct Case
    {
        const char* call;
        /// What the call answered, or the exception it raised.
        const char* outcome;
        /// The error logged, when the engine logs one.
        const char* error;
    };
    const Case cases[] = {
        // The cube has one material slot: slots past the most a mesh has submeshes for are refused.
        {"SetSubsetIndex(int.MaxValue, 0)", "1", "material index 2147483647 is out of range"},
        {"SetSubsetIndex(100000000, 0)", "1", "material index 100000000 is out of range"},
        {"SetSubsetIndex(3, 1)", "4", nullptr},
        {"SetSubsetIndex(0, int.MaxValue)", "4", nullptr},
        {"subMeshCount = 2000000000", "1", "Mesh.subMeshCount is too large"},
        {"subMeshCount = int.MinValue", "0", nullptr},
        {"GetTriangles(int.MaxValue)", "0", nullptr},
        {"SetTriangles(triangle, int.MaxValue)", "36", "Submesh index is out of bounds"},
        {"SetTriangles(index past the vertices, 0)", "36", nullptr},
        {"vertices = 70000", "0", "Mesh.vertices is too large"},
        // Past the largest texture's 10000 x 10000 colours the block is refused before its array is made;
        // a smaller block past the edge gets its zero colours.
        {"GetPixels(0, 0, 10001, 10000)", "0", "Texture rectangle is out of bounds"},
        {"GetPixels(0, 0, int.MaxValue, int.MaxValue)", "0", nullptr},
        {"GetPixels(int.MaxValue, int.MaxValue, 2, 2)", "4", nullptr},
        {"GetPixels(0, 0, 2, 3)", "6", nullptr},
        {"GetPixels(mip int.MaxValue)", "1", "Invalid mip level"},
        {"SetPixels(0, 0, int.MaxValue, int.MaxValue, 4 colours)", "done",
         "Array size must be at least width*height"},
        {"SetPixels(int.MaxValue, int.MaxValue, 1, 1, 1 colour)", "done", nullptr},
        // The pixel at the wrapped address; a new texture's pixels are whatever its memory held.
        {"GetPixel(int.MinValue, int.MaxValue)", "RGBA(", nullptr},
        {"new Texture2D(int.MaxValue, 4)", "ZelvoException", "Texture has out of range widht / height"},
        {"new Texture2D(65536, 65536)", "ZelvoException", nullptr},
        {"new Cubemap(int.MaxValue)", "ZelvoException", nullptr},
        {"Resize(int.MaxValue, int.MaxValue)", "False 2", nullptr},
        {"PackTextures(padding and size int.MaxValue)", "1", nullptr},
        {"ReadPixels(huge rectangle, int.MaxValue, int.MaxValue)", "done", nullptr},
        {"RenderTexture.GetTemporary(int.MaxValue, int.MaxValue)", "True", nullptr},
        {"new RenderTexture(65536, 65536).Create()", "False", nullptr},
        {"SetVertexCount(int.MaxValue)", "done", "LineRenderer.SetVertexCount is too large"},
        {"Emit(int.MaxValue)", "16250", nullptr},
        {"GetChild(int.MaxValue)", "ZelvoException", nullptr},
        {"GetTouch(int.MaxValue)", "ZelvoException", nullptr},
        {"Random.Range(int.MinValue, int.MaxValue)", "True", nullptr},
        {"layer = 1000", "0", nullptr},
        {"LayerToName(int.MaxValue)", "''", nullptr},
        {"SetPass(int.MaxValue)", "done", nullptr},
        {"Screen.SetResolution(int.MaxValue, int.MaxValue)", "done", nullptr},
        {"GetCursorPixelPosition(int.MaxValue) in Layout", nullptr, nullptr},
        {"GetCursorPixelPosition(int.MaxValue) in Repaint", nullptr, nullptr},
        {"DrawWithTextSelection(int.MinValue, int.MaxValue) in Repaint", "done", nullptr},
        {"Window(int.MaxValue) in Repaint", "done", nullptr},
    };
    for (const Case& c : cases)
    {
        const std::string line =
            std::string("limit ") + c.call + ": " + (c.outcome != nullptr ? c.outcome : "");
        EXPECT_NE(result.output.find(line), std::string::npos) << line;
        if (c.error != nullptr)
        {
            EXPECT_NE(result.output.find(c.error), std::string::npos) << c.call << ": " << c.error;
        }
    }
    EXPECT_NE(result.output.find("playing on at frame 5"), std::string::npos);

    // Rendered again from inside its own render, the camera refuses before it culls or clears: it culls
    // once a frame, and the cube it drew before the script's hook is still in the frame.
    EXPECT_NE(result.output.find("A camera cannot be rendered from inside its own render"),
              std::string::npos);
    for (int frame = 1; frame <= 6; ++frame)
    {
        const std::string once = "cullings in frame " + std::to_string(frame) + ": 1 ";
        EXPECT_NE(result.output.find(once), std::string::npos) << once;
    }
    DecodedPNG last;
    ASSERT_TRUE(DecodePNGFileForTest(frames + "/frame-00006.png", last));
    EXPECT_NE(PixelAt(last, 160, 240), (std::vector<int>{51, 102, 153}));
}

struct Damage
{
    const char* name;
    const char* file;
    /// What is done to the file's bytes.
    void (*apply)(std::vector<char>& bytes);
};

class DamagedData : public testing::TestWithParam<Damage>
{
};

// A damaged "mainData" (the managers and the first level) or "level0" (loaded by the first level's script)
// is logged and refused or cut down; the player runs its frames or exits with 1, and never crashes or hangs.
TEST_P(DamagedData, NeverCrashesOrHangsThePlayer)
{
    const Damage& damage = GetParam();
    TemporaryFolder folder;
    const std::string data = folder.Path() + "/Data";
    const std::string source = std::string(damage.file) == "mainData"
                                   ? BuildFolder() + "/Data"
                                   : std::string(ZELVO_PLAYER_NEXT_LEVEL_DATA);
    ASSERT_EQ(CopyFolderFiles(source, data), "");
    const std::string path = data + "/" + damage.file;
    std::vector<char> bytes;
    {
        const std::string text = ReadFile(path);
        bytes.assign(text.begin(), text.end());
    }
    ASSERT_GT(bytes.size(), 64u);
    damage.apply(bytes);
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);

    const RunResult result = RunPlayer("--data " + data + " --frames 3 --fixed-fps 30",
                                       PreferencesIn(folder) + " timeout -s KILL 120");
    EXPECT_TRUE(result.exitCode == 0 || result.exitCode == 1) << result.exitCode << "\n" << result.output;
}

void TruncateToHalf(std::vector<char>& bytes)
{
    bytes.resize(bytes.size() / 2);
}
void TruncateToTheHeader(std::vector<char>& bytes)
{
    bytes.resize(20);
}
// Every 61st byte of the second half, where the objects are, gets one bit flipped.
void FlipBitsInTheObjects(std::vector<char>& bytes)
{
    for (size_t i = bytes.size() / 2; i < bytes.size(); i += 61)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x10);
}
void ZeroTheLastQuarter(std::vector<char>& bytes)
{
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() * 3 / 4), bytes.end(), 0);
}
void SetTheObjectBytesHigh(std::vector<char>& bytes)
{
    for (size_t i = bytes.size() / 2; i < bytes.size(); i += 7)
        bytes[i] = static_cast<char>(0xff);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedData,
                         testing::Values(Damage{"TruncatedToHalf", "mainData", TruncateToHalf},
                                         Damage{"TruncatedToTheHeader", "mainData", TruncateToTheHeader},
                                         Damage{"FlippedBits", "mainData", FlipBitsInTheObjects},
                                         Damage{"ZeroedTail", "mainData", ZeroTheLastQuarter},
                                         Damage{"HighObjectBytes", "mainData", SetTheObjectBytesHigh},
                                         Damage{"LevelTruncatedToHalf", "level0", TruncateToHalf},
                                         Damage{"LevelTruncatedToTheHeader", "level0", TruncateToTheHeader},
                                         Damage{"LevelFlippedBits", "level0", FlipBitsInTheObjects},
                                         Damage{"LevelZeroedTail", "level0", ZeroTheLastQuarter},
                                         Damage{"LevelHighObjectBytes", "level0", SetTheObjectBytesHigh}),
                         [](const testing::TestParamInfo<Damage>& info) { return info.param.name; });

// A data folder reached through a symbolic link, one of whose files is itself a link to a file elsewhere:
// the copy a test damages holds files of its own, so the damage stays in the copy, which the player plays,
// and the folder copied and the linked file keep every byte.
TEST(PlayerDataCopy, DamagingACopyOfALinkedDataFolderLeavesTheOriginalAsItWas)
{
    TemporaryFolder folder;
    const std::filesystem::path root = folder.Path();
    const std::filesystem::path original = root / "original";
    ASSERT_EQ(CopyFolderFiles(ZELVO_PLAYER_NEXT_LEVEL_DATA, original.string()), "");
    std::filesystem::create_directory(root / "elsewhere");
    std::filesystem::rename(original / "level0", root / "elsewhere" / "level0");
    std::filesystem::create_symlink(root / "elsewhere" / "level0", original / "level0");
    std::filesystem::create_directory_symlink(original, root / "Linked");
    const std::string mainData = ReadFile((original / "mainData").string());
    const std::string level = ReadFile((root / "elsewhere" / "level0").string());
    ASSERT_GT(level.size(), 64u);

    const std::filesystem::path data = root / "Data";
    ASSERT_EQ(CopyFolderFiles((root / "Linked").string(), data.string()), "");
    EXPECT_FALSE(std::filesystem::is_symlink(data));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data))
        EXPECT_FALSE(entry.is_symlink()) << entry.path();
    {
        std::ofstream damaged(data / "level0", std::ios::binary | std::ios::trunc);
        damaged << level.substr(0, level.size() / 2);
    }
    EXPECT_TRUE(ReadFile((data / "mainData").string()) == mainData);

    const RunResult result = RunPlayer("--data '" + data.string() + "' --frames 3 --fixed-fps 30",
                                       PreferencesIn(folder) + " timeout -s KILL 120");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    // The first level's script loads the second, whose file the copy holds cut short.
    EXPECT_NE(result.output.find("couldn't load scene: level0"), std::string::npos) << result.output;
    // As sizes and a flag, so that a failure does not print the files.
    for (const auto& [path, bytes] :
         {std::pair{root / "elsewhere" / "level0", &level}, std::pair{original / "mainData", &mainData}})
    {
        const std::string now = ReadFile(path.string());
        EXPECT_TRUE(now == *bytes) << path << " holds " << now.size() << " bytes, " << bytes->size()
                                   << " before";
    }
}

// Whether a process has a handler for the signal: the caught-signal mask of its status in /proc.
bool CatchesSignal(pid_t process, int signal)
{
    const std::string status = ReadFile("/proc/" + std::to_string(process) + "/status");
    const size_t at = status.find("SigCgt:");
    if (at == std::string::npos)
        return false;
    const unsigned long long mask = std::strtoull(status.c_str() + at + 7, nullptr, 16);
    return ((mask >> (signal - 1)) & 1) != 0;
}

// Until interrupted, as a user runs it; SIGTERM quits it the way the platform's terminate event does.
TEST(PlayerProgram, SIGTERMQuitsARunningPlayerThroughTheTerminateEvent)
{
    TemporaryFolder folder;
    const std::string log = folder.Path() + "/player.log";
    const std::string player = BuildFolder() + "/Player/Dravenholt";
    const std::string data = BuildFolder() + "/Data";
    const std::string home = "XDG_DATA_HOME=" + folder.Path();
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0)
    {
        putenv(const_cast<char*>(home.c_str()));
        execl(player.c_str(), player.c_str(), "--data", data.c_str(), "--log-file", log.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // The signal is sent once the player catches it (a sanitizer build on a busy machine can take many
    // seconds to get there), and after a little more time, so that frames are running.
    const auto startedBy = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!CatchesSignal(child, SIGTERM) && std::chrono::steady_clock::now() < startedBy)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    kill(child, SIGTERM);
    const int status = WaitForChild(child, std::chrono::seconds(20));
    ASSERT_NE(status, -1) << "the player ignored SIGTERM";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << ReadFile(log);
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(log);
    EXPECT_NE(ReadFile(log).find("-> applicationWillTerminate()"), std::string::npos) << ReadFile(log);
}

// The golden frame: the lit scene of the fixture, the third frame on llvmpipe, against the checked-in PNG.
// Rasterisers may differ in the last bit of a blend or an edge pixel: every channel may be off by a little
// and a few pixels by more. A frame that fails is kept in the tests' output folder.
TEST(PlayerProgram, LitSceneMatchesTheGoldenFrame)
{
    TemporaryFolder folder;
    const std::string frames = folder.Path() + "/frames";
    const RunResult result =
        RunPlayer(std::string("--headless --data ") + ZELVO_PLAYER_LIT_SCENE_DATA +
                      " --frames 3 --fixed-fps 30 --write-frames " + frames + " --frame-interval 3",
                  PreferencesIn(folder));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string framePath = frames + "/frame-00003.png";
    DecodedPNG frame;
    ASSERT_TRUE(DecodePNGFileForTest(framePath, frame));
    const std::string kept = TestOutputPath("PlayerProgram.LitSceneMatchesTheGoldenFrame.png");
    const auto keep = [&]
    { std::filesystem::copy_file(framePath, kept, std::filesystem::copy_options::overwrite_existing); };

    DecodedPNG golden;
    if (!DecodePNGFileForTest(ZELVO_PLAYER_LIT_SCENE_GOLDEN, golden))
    {
        keep();
        FAIL() << "no golden frame at " << ZELVO_PLAYER_LIT_SCENE_GOLDEN << "; this run's frame is " << kept;
    }
    ASSERT_EQ(frame.width, golden.width);
    ASSERT_EQ(frame.height, golden.height);
    constexpr int kTolerance = 6;
    const size_t pixels = static_cast<size_t>(frame.width) * frame.height;
    const size_t allowed = pixels / 200; // 0.5 %
    size_t differing = 0;
    int worst = 0;
    for (size_t i = 0; i < pixels; ++i)
    {
        int difference = 0;
        for (int channel = 0; channel < 3; ++channel)
            difference =
                std::max(difference, std::abs(frame.rgba[i * 4 + channel] - golden.rgba[i * 4 + channel]));
        worst = std::max(worst, difference);
        if (difference > kTolerance)
            ++differing;
    }
    if (differing > allowed)
        keep();
    EXPECT_LE(differing, allowed) << differing << " pixels differ by more than " << kTolerance
                                  << " (worst by " << worst << "); the frame is kept as " << kept;
}
} // namespace
