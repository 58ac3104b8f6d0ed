// The player program on the device fixture: the device's services, an address and a download from a local
// server, a movie of the data's raw files, the application's life cycle from an input script and from the
// desktop window, and the window's size, scaling and pointer.

#include <signal.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Tests/Support/PNGReader.h"
#include "Tests/Support/PlayerRun.h"
#include "Tests/Support/XServer.h"
#include "Tests/Web/LocalHTTPServer.h"

namespace
{
// The position of each text in the log, each searched after the one before; npos from the first missing.
std::vector<size_t> FindInOrder(const std::string& log, std::initializer_list<std::string> texts)
{
    std::vector<size_t> found;
    size_t from = 0;
    for (const std::string& text : texts)
    {
        const size_t at = from == std::string::npos ? std::string::npos : log.find(text, from);
        found.push_back(at);
        from = at == std::string::npos ? at : at + text.size();
    }
    return found;
}

void ExpectInOrder(const std::string& log, std::initializer_list<std::string> texts)
{
    const std::vector<size_t> found = FindInOrder(log, texts);
    size_t i = 0;
    for (const std::string& text : texts)
        EXPECT_NE(found[i++], std::string::npos) << "missing, or out of order: " << text << "\n" << log;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

// One headless run, every event from the input script: the probe reads the device, receives a location,
// takes an address typed into the keyboard, opens it and downloads it from the test's server, lets the
// collector take a keyboard that is still open, and plays the movie; then the application resigns active, is
// warned of memory and becomes active again.
TEST(PlayerDevice, ScriptsReachTheDevicesServicesAddressesMoviesAndTheLifeCycle)
{
    LocalHTTPServer server;
    ASSERT_TRUE(server.IsListening());
    HTTPReply reply;
    const std::string body = "served by the test";
    reply.body.assign(body.begin(), body.end());
    server.Serve("/page.txt", reply);
    const std::string url = server.URL("/page.txt");

    TemporaryFolder folder;
    const std::string script = folder.Path() + "/input.txt";
    std::ofstream(script) << "3 location 52.52 13.40 34 5 8\n"
                          << "5 text \"" << url << "\"\n"
                          << "5 done\n"
                          << "200 inactive\n"
                          << "201 memory-warning\n"
                          << "205 active\n";
    const std::string frames = folder.Path() + "/frames";
    // No desktop session: the address is only logged.
    const RunResult run = RunPlayer(std::string("--data ") + ZELVO_PLAYER_DEVICE_DATA +
                                        " --frames 240 --fixed-fps 30 --input-script " + script +
                                        " --write-frames " + frames + " --frame-interval 2",
                                    PreferencesIn(folder) + " DISPLAY= WAYLAND_DISPLAY=");
    const std::string& log = run.output;
    ASSERT_EQ(run.exitCode, 0) << log;
    const auto expect = [&log](const std::string& line) {
        EXPECT_TRUE(Contains(log, line)) << line << "\n" << log;
    };

    // The machine's identity: a 40-digit identifier made from its id, its host name and its system.
    struct utsname system;
    ASSERT_EQ(uname(&system), 0);
    char host[256] = {};
    gethostname(host, sizeof(host) - 1);
    expect(std::string("identity: 40 | ") + host + " | " + system.machine + " | " + system.sysname + " | " +
           system.release);
    expect(std::string("UNRECOGNIZED device generation: ") + system.machine);
    expect("generation: Unknown");
    EXPECT_TRUE(Contains(log, "reachability: NotReachable") ||
                Contains(log, "reachability: ReachableViaLocalAreaNetwork") ||
                Contains(log, "reachability: ReachableViaCarrierDataNetwork"))
        << log;
    expect("Screen dimming kept off");
    expect("screen can darken: False");
    expect("Vibrate: this device does not vibrate");
    // The script's locations are the device's location source.
    ExpectInOrder(log, {"location enabled: True", "location status: Initializing",
                        "location: 52.52 13.40 34 5 8 True", "location status: Stopped"});

    // The typed address: opened (logged without a desktop), downloaded whole.
    expect("OpenURL: no desktop session; would open '" + url + "'");
    expect("downloaded: '' " + std::to_string(body.size()) + " " + body);

    // The dropped keyboard is finalized on the collector's thread and left as it was there; the main
    // thread's next frame hides it.
    ExpectInOrder(log, {"keyboard to drop shown: True", "keyboard finalized: True",
                        "keyboard after the collector's frame: False"});

    // The movie pauses the player (scripts hear it during the call), shows its red, green and blue frames
    // over the game, ends and resumes it.
    ExpectInOrder(log,
                  {"downloaded: ", "OnApplicationPause(True)", "movie asked for",
                   "-> moviePreloadDidFinish()", "-> moviePlayBackDidFinish()", "OnApplicationPause(False)"});
    const std::vector<std::vector<int>> colours = ColoursAt(frames, 160, 240);
    EXPECT_TRUE(ShowsColour(colours, {255, 0, 0}));
    EXPECT_TRUE(ShowsColour(colours, {0, 255, 0}));
    EXPECT_TRUE(ShowsColour(colours, {0, 0, 255}));
    EXPECT_TRUE(ShowsColour(colours, {51, 102, 153})) << "the game's own picture before and after the movie";

    // The life cycle: resigning prints and pauses (no Update runs until the script is told it resumes).
    const size_t movieEnd = log.find("-> moviePlayBackDidFinish()");
    ASSERT_NE(movieEnd, std::string::npos);
    ExpectInOrder(log.substr(movieEnd),
                  {"-> applicationDidResignActive()", "OnApplicationPause(True) at frame",
                   "WARNING -> applicationDidReceiveMemoryWarning()", "-> applicationDidBecomeActive()",
                   "OnApplicationPause(False) at frame", "-> applicationWillTerminate()"});
    EXPECT_FALSE(Contains(log, "Update ran while paused")) << log;
}

// With a desktop session the typed address goes to the desktop's opener, started with the address as its
// one argument and without a shell: the stub opener first on PATH records the arguments it got. The address
// has a query; a shell would have read its '?' as a pattern and matched the file put beside the player.
TEST(PlayerDevice, ADesktopSessionHandsTheAddressToTheOpenerAsOneArgument)
{
    LocalHTTPServer server;
    ASSERT_TRUE(server.IsListening());
    const std::string url = server.URL("/page.txt") + "?q=1";
    HTTPReply reply;
    reply.body = {'o', 'k'};
    server.Serve("/page.txt", reply);
    server.Serve("/page.txt?q=1", reply);

    TemporaryFolder folder;
    const std::string bin = folder.Path() + "/bin";
    const std::string recorded = folder.Path() + "/opened.txt";
    std::filesystem::create_directories(bin);
    std::ofstream(bin + "/xdg-open") << "#!/bin/sh\n"
                                     << "for argument in \"$@\"; do printf '[%s]\\n' \"$argument\"; done >'"
                                     << recorded << ".part'\n"
                                     << "mv '" << recorded << ".part' '" << recorded << "'\n";
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    const std::string host = url.substr(std::string("http://").size(), url.find("/page.txt") - 7);
    std::filesystem::create_directories(folder.Path() + "/http:/" + host);
    std::ofstream(folder.Path() + "/http:/" + host + "/page.txt_q=1");

    const std::string script = folder.Path() + "/input.txt";
    std::ofstream(script) << "3 text \"" << url << "\"\n"
                          << "3 done\n";
    const RunResult run = RunPlayer(std::string("--data ") + ZELVO_PLAYER_DEVICE_DATA +
                                        " --frames 20 --fixed-fps 30 --input-script " + script,
                                    "cd '" + folder.Path() + "' && PATH='" + bin + "':\"$PATH\" " +
                                        PreferencesIn(folder) + " DISPLAY=:97 WAYLAND_DISPLAY=");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(Contains(run.output, "OpenURL:")) << run.output;
    // The opener runs beside the player, which does not wait for it.
    for (int i = 0; i < 100 && !std::filesystem::exists(recorded); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ReadFile(recorded), "[" + url + "]\n") << run.output;
}

namespace
{
// The player in a window of the server's display, started as a user starts it; the test drives the window
// with xdotool and ends the player with SIGTERM.
class WindowedPlayer
{
public:
    WindowedPlayer(const std::string& display, const TemporaryFolder& folder, const std::string& arguments)
    {
        const std::string player = BuildFolder() + "/Player/Dravenholt";
        const std::string command = "exec env DISPLAY=" + display + " " + PreferencesIn(folder) + " '" +
                                    player + "' --data " + ZELVO_PLAYER_DEVICE_DATA + " --window " +
                                    arguments;
        m_Pid = fork();
        if (m_Pid == 0)
        {
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~WindowedPlayer()
    {
        if (m_Pid > 0 && !m_Ended)
            Stop();
    }
    bool Started() const { return m_Pid > 0; }
    /// The exit status once the player ended by itself (-1 when it had to be killed).
    int Wait()
    {
        m_Ended = true;
        return WaitForChild(m_Pid, std::chrono::seconds(30));
    }
    /// SIGTERM, then the exit status (-1 when it had to be killed).
    int Stop()
    {
        m_Ended = true;
        kill(m_Pid, SIGTERM);
        return WaitForChild(m_Pid, std::chrono::seconds(30));
    }

private:
    pid_t m_Pid = -1;
    bool m_Ended = false;
};

// Runs xdotool commands one after the other on the display, each line given the player's window as %1; a
// line starting with "sleep" waits, one starting with "!" is a command of its own.
void Drive(const std::string& display, const std::vector<std::string>& steps)
{
    std::string script =
        "DISPLAY=" + display + " timeout 60 xdotool search --sync --name Dravenholt >/dev/null";
    for (const std::string& step : steps)
    {
        if (step.rfind("sleep", 0) == 0)
            script += " && " + step;
        else if (step[0] == '!')
            script += " && (export DISPLAY=" + display + "; " + step.substr(1) + ")";
        else
            script += " && DISPLAY=" + display + " timeout 20 xdotool search --name Dravenholt " + step;
    }
    std::system(("(" + script + ") >/dev/null 2>&1").c_str());
}
} // namespace

// On a 1920 x 1080 display the landscape game opens at twice its size; resized, the picture keeps its shape
// and a click lands on the same point of the game; hiding and showing the window, and taking its focus and
// giving it back, resign and become active; SIGTERM quits. The frames and the recording stay in the game's
// own points.
TEST(PlayerDevice, TheWindowFitsTheDisplayScalesItsPictureAndFollowsTheLifeCycle)
{
    if (!HaveProgram("Xvfb") || !HaveProgram("xdotool"))
        GTEST_SKIP() << "Xvfb and xdotool are needed to drive a real window";
    TemporaryFolder folder;
    XServer x(folder, "1920x1080");
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    const std::string log = folder.Path() + "/player.log";
    const std::string recording = folder.Path() + "/recorded.txt";
    const std::string geometry = folder.Path() + "/geometry";
    const std::string frames = folder.Path() + "/frames";
    WindowedPlayer player(x.Display(), folder,
                          "--fixed-fps 30 --log-file " + log + " --record-input " + recording +
                              " --write-frames " + frames);
    ASSERT_TRUE(player.Started());
    // Picture point (100, 50) at twice the size, then in a 720 x 640 window (the picture 720 x 480, 80 rows
    // down); then hidden and shown.
    Drive(x.Display(), {"sleep 1",
                        "getwindowgeometry %1 >'" + geometry + "'",
                        "mousemove --window %1 200 100 click 1",
                        "sleep 0.5",
                        "windowsize %1 720 640",
                        "sleep 0.5",
                        "mousemove --window %1 150 155 click 1",
                        "sleep 0.5",
                        "mousemove --window %1 10 10 click 1",
                        "sleep 0.5",
                        "windowunmap %1",
                        "sleep 1",
                        "windowmap %1",
                        "sleep 1",
                        "windowfocus %1",
                        "sleep 0.5",
                        "!xdotool windowfocus $(xwininfo -root | awk '/Window id/ {print $4}')",
                        "sleep 1",
                        "windowfocus %1",
                        "sleep 1"});
    const int status = player.Stop();
    const std::string text = ReadFile(log);
    ASSERT_NE(status, -1) << "the player ignored SIGTERM\n" << text;
    ASSERT_TRUE(WIFEXITED(status)) << text;
    EXPECT_EQ(WEXITSTATUS(status), 0) << text;
    EXPECT_TRUE(Contains(ReadFile(geometry), "Geometry: 960x640")) << ReadFile(geometry);

    // Both clicks are the same point of the game: landscape picture (100, 50) is portrait point (270, 100).
    // The click on the black bar above the resized picture touches nothing.
    const std::string recorded = ReadFile(recording);
    EXPECT_TRUE(Contains(recorded, "touch 1 began 270 100")) << recorded;
    EXPECT_TRUE(Contains(recorded, "touch 2 began 270 100")) << recorded;
    EXPECT_FALSE(Contains(recorded, "touch 3")) << recorded;
    // Hidden and shown, then the focus given to the desktop and taken back.
    ExpectInOrder(recorded, {" inactive\n", " active\n", " inactive\n", " active\n"});
    ExpectInOrder(text, {"-> applicationDidResignActive()", "OnApplicationPause(True)",
                         "-> applicationDidBecomeActive()", "OnApplicationPause(False)",
                         "-> applicationDidResignActive()", "OnApplicationPause(True)",
                         "-> applicationDidBecomeActive()", "OnApplicationPause(False)",
                         "-> applicationWillTerminate()"});

    DecodedPNG last;
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(frames))
        written.push_back(entry.path().string());
    ASSERT_EQ(written.size(), 1u);
    ASSERT_TRUE(DecodePNGFileForTest(written[0], last));
    EXPECT_EQ(last.width, 480);
    EXPECT_EQ(last.height, 320);
}

// --window-scale chooses the multiple, whatever the display.
TEST(PlayerDevice, WindowScaleChoosesTheMultiple)
{
    if (!HaveProgram("Xvfb") || !HaveProgram("xdotool"))
        GTEST_SKIP() << "Xvfb and xdotool are needed to drive a real window";
    TemporaryFolder folder;
    XServer x(folder, "1920x1080");
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    const std::string geometry = folder.Path() + "/geometry";
    const std::string log = folder.Path() + "/player.log";
    WindowedPlayer player(x.Display(), folder, "--window-scale 3 --log-file " + log);
    ASSERT_TRUE(player.Started());
    Drive(x.Display(), {"sleep 1", "getwindowgeometry %1 >'" + geometry + "'"});
    const int status = player.Stop();
    EXPECT_NE(status, -1) << ReadFile(log);
    EXPECT_TRUE(Contains(ReadFile(geometry), "Geometry: 1440x960"))
        << "geometry: '" << ReadFile(geometry) << "', exit status " << status << ", the player's log:\n"
        << ReadFile(log);
}

// The finger dragged from the picture onto the black bar above it (a 480 x 600 window, the picture 480 x 320
// 140 rows down) stays on the screen's edge: landscape picture point (240, 0), portrait point (320, 240).
TEST(PlayerDevice, ADragPastThePictureStaysOnTheScreen)
{
    if (!HaveProgram("Xvfb") || !HaveProgram("xdotool"))
        GTEST_SKIP() << "Xvfb and xdotool are needed to drive a real window";
    TemporaryFolder folder;
    XServer x(folder, "1920x1080");
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    const std::string recording = folder.Path() + "/recorded.txt";
    WindowedPlayer player(x.Display(), folder, "--window-scale 1 --fixed-fps 30 --record-input " + recording);
    ASSERT_TRUE(player.Started());
    Drive(x.Display(),
          {"sleep 1", "windowsize %1 480 600", "sleep 0.5", "mousemove --window %1 240 300 mousedown 1",
           "sleep 0.3", "mousemove --window %1 240 200", "sleep 0.3", "mousemove --window %1 240 60",
           "sleep 0.3", "mousemove --window %1 240 5", "sleep 0.3", "mouseup 1", "sleep 0.5"});
    EXPECT_NE(player.Stop(), -1);
    const std::string recorded = ReadFile(recording);
    int touches = 0;
    std::istringstream lines(recorded);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream words(line);
        std::string frame, kind, id, phase;
        float px = 0.0f;
        float py = 0.0f;
        if (!(words >> frame >> kind) || kind != "touch" || !(words >> id >> phase >> px >> py))
            continue;
        ++touches;
        EXPECT_TRUE(px >= 0.0f && px <= 320.0f && py >= 0.0f && py <= 480.0f) << line;
    }
    EXPECT_GE(touches, 4) << recorded;
    EXPECT_TRUE(Contains(recorded, "touch 1 began 160 240")) << recorded;
    EXPECT_TRUE(Contains(recorded, "touch 1 ended 320 240")) << recorded;
}

// A broken connection to the display (the window's client killed) ends the player as its terminate event
// does: the scripts hear of the quit, and the count the last frame kept is saved.
TEST(PlayerDevice, ALostDisplayConnectionQuitsAsTheTerminateEventDoes)
{
    if (!HaveProgram("Xvfb") || !HaveProgram("xdotool"))
        GTEST_SKIP() << "Xvfb and xdotool are needed to drive a real window";
    TemporaryFolder folder;
    XServer x(folder, "1920x1080");
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    const std::string log = folder.Path() + "/player.log";
    WindowedPlayer player(x.Display(), folder, "--fixed-fps 30 --log-file " + log);
    ASSERT_TRUE(player.Started());
    Drive(x.Display(), {"sleep 1.5", "windowkill %1"});
    const int status = player.Wait();
    const std::string text = ReadFile(log);
    ASSERT_NE(status, -1) << "the player went on without its display\n" << text;
    ASSERT_TRUE(WIFEXITED(status)) << text;
    EXPECT_EQ(WEXITSTATUS(status), 0) << text;
    ExpectInOrder(text, {"was lost", "-> applicationWillTerminate()", "OnApplicationQuit at frame "});
    const size_t quit = text.find("OnApplicationQuit at frame ");
    ASSERT_NE(quit, std::string::npos) << text;
    const std::string frame =
        text.substr(quit + 27, text.find_first_not_of("0123456789", quit + 27) - quit - 27);
    // The player's folder is named after the fixture's product name.
    const std::string saved = ReadFile(folder.Path() + "/DeviceServices/preferences");
    // An entry is its type, the lengths of key and value, then key and value.
    const std::string entry = "i 11 " + std::to_string(frame.size()) + "\nprobe frame" + frame + "\n";
    EXPECT_TRUE(Contains(saved, entry)) << "frame " << frame << ", saved:\n" << saved;
}
