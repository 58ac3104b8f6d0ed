// The player beside a desktop's sound service that stops answering: PipeWire's PulseAudio service of the
// test's own, frozen with SIGSTOP, whose socket still takes connections. Stopped before the start, the sound
// goes nowhere at once with one line; stopped in play, a session given up and the quit hold the player only a
// moment, and one line says the device was left behind. The sound library waits half a minute on each
// question the frozen service does not answer.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Tests/PlayerApis/PlayerApiRun.h"
#include "Tests/Support/PipeWireServer.h"
#include "Tests/Support/XServer.h"

namespace
{
// The environment outside the test chooses no driver, log level or server for the player.
const char* kCleanAudioEnvironment = "env -u ALSOFT_DRIVERS -u ALSOFT_LOGLEVEL -u ALSOFT_LOGFILE";
const char* kLeftBehind =
    "-> the sound device does not answer: it is left behind, and the sound goes nowhere";

// Where the service cannot run (no session bus, no PipeWire), nothing here can be shown.
#define START_SOUND_SERVICE(server)                                                                          \
    if (!(server).Started())                                                                                 \
    GTEST_SKIP() << "the PipeWire service did not start\n" << (server).Log()

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The player in a window of the display, killed at the end of the scope if it still runs.
class WindowedPlayer
{
public:
    WindowedPlayer(const std::string& display, const std::string& environment, const std::string& arguments)
    {
        const std::string command = "exec " + environment + " DISPLAY=" + display + " '" + BuildFolder() +
                                    "/Player/Dravenholt' --window " + arguments;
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
        {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
        }
    }
    pid_t Pid() const { return m_Pid; }
    /// The exit status, or -1 when it still ran after the timeout (it is then killed).
    int Wait(std::chrono::seconds timeout)
    {
        m_Ended = true;
        return WaitForChild(m_Pid, timeout);
    }

private:
    pid_t m_Pid = -1;
    bool m_Ended = false;
};

size_t FilesIn(const std::string& folder)
{
    std::error_code error;
    size_t count = 0;
    for (std::filesystem::directory_iterator at(folder, error), end; !error && at != end; at.increment(error))
        ++count;
    return count;
}

// Waits until the folder holds at least the number of files; false after a minute.
bool WaitForFiles(const std::string& folder, size_t count)
{
    for (int waited = 0; waited < 600; ++waited)
    {
        if (FilesIn(folder) >= count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

std::string PlayerEnvironment(const TemporaryFolder& folder, const PipeWireServer& server)
{
    return std::string(kCleanAudioEnvironment) + " " + server.ClientEnvironment() + " " +
           PreferencesIn(folder);
}

// Waits until the windowed player plays a few frames with its stream on the service.
void ExpectPlayingThroughTheService(const std::string& frames, const PipeWireServer& server,
                                    const std::string& logFile)
{
    ASSERT_TRUE(WaitForFiles(frames, 3)) << ReadFile(logFile);
    EXPECT_NE(server.PlayingStreams().find("PipeWire"), std::string::npos)
        << server.PlayingStreams() << ReadFile(logFile);
}
} // namespace

// Answering, the service takes the player's sound; stopped, it answers no request, and the player sends the
// sound to the no-output device with the one line of a server that does not answer, and plays its frames.
TEST(PlayerHungSoundServer, AServiceStoppedBeforeTheStartSendsTheSoundNowhereWithoutWaitingOnIt)
{
    if (!HavePipeWire())
        GTEST_SKIP() << "dbus-daemon, pipewire, wireplumber, pipewire-pulse and pactl are needed";
    TemporaryFolder folder;
    PipeWireServer server(folder);
    START_SOUND_SERVICE(server);
    const std::string arguments = std::string("--headless --data '") + ZELVO_PLAYER_HUNGSOUNDSERVER_DATA +
                                  "' --frames 60 --fixed-fps 30";
    const std::vector<std::string> chord = {"chord 30: playing True", "chord 60: playing True"};

    const RunResult heard = RunPlayer(arguments, PlayerEnvironment(folder, server));
    ASSERT_EQ(heard.exitCode, 0) << heard.output;
    EXPECT_EQ(CountOf(heard.output, "-> no sound device") + CountOf(heard.output, "-> the sound device"), 0u)
        << heard.output;
    EXPECT_EQ(LinesStartingWith(heard.output, {"chord "}), chord) << heard.output;

    server.StopPulse();
    const auto start = std::chrono::steady_clock::now();
    const RunResult result = RunPlayer(arguments, PlayerEnvironment(folder, server));
    const double seconds = SecondsSince(start);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(CountOf(result.output, "-> no sound device: the sound server '" + server.PulseSocket() +
                                         "' does not answer, and the sound goes nowhere (OpenAL Soft's "
                                         "no-output device)"),
              1u)
        << result.output;
    EXPECT_EQ(CountOf(result.output, "-> no sound device") + CountOf(result.output, "-> the sound device"),
              1u)
        << result.output;
    EXPECT_EQ(CountOf(result.output, "AL lib:"), 0u) << result.output;
    EXPECT_EQ(LinesStartingWith(result.output, {"chord "}), chord) << result.output;
    // Waiting on the service, the sound library takes half a minute for the server and as long for ALSA's
    // way to it; the player asks for two seconds.
    EXPECT_LT(seconds, 30.0) << result.output;
}

// The service stopped while the game plays in a window through it, then the player told to quit (SIGTERM):
// the session's pause of the device at the exit waits on the service a moment, leaves the device behind
// with one line, and the player ends well.
TEST(PlayerHungSoundServer, AServiceStoppedInPlayHoldsTheQuitOnlyAMoment)
{
    if (!HaveProgram("Xvfb") || !HavePipeWire())
        GTEST_SKIP() << "Xvfb, dbus-daemon, pipewire, wireplumber, pipewire-pulse and pactl are needed";
    TemporaryFolder folder;
    PipeWireServer server(folder);
    START_SOUND_SERVICE(server);
    XServer x(folder, "1024x768");
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    const std::string frames = folder.Path() + "/frames";
    const std::string logFile = folder.Path() + "/player.log";
    WindowedPlayer player(x.Display(), PlayerEnvironment(folder, server),
                          std::string("--data '") + ZELVO_PLAYER_HUNGSOUNDSERVER_DATA +
                              "' --fixed-fps 30 --write-frames " + frames +
                              " --frame-interval 10 --log-file " + logFile);
    ExpectPlayingThroughTheService(frames, server, logFile);
    server.StopPulse();
    // The frames go on with the service stopped: nothing asks it anything until the quit.
    ASSERT_TRUE(WaitForFiles(frames, FilesIn(frames) + 3)) << ReadFile(logFile);
    const auto quit = std::chrono::steady_clock::now();
    kill(player.Pid(), SIGTERM);
    const int status = player.Wait(std::chrono::seconds(120));
    const double seconds = SecondsSince(quit);
    const std::string log = ReadFile(logFile);
    ASSERT_NE(status, -1) << "still running two minutes after SIGTERM\n" << log;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << log;
    EXPECT_EQ(CountOf(log, "-> applicationWillTerminate()"), 1u) << log;
    EXPECT_EQ(CountOf(log, kLeftBehind), 1u) << log;
    EXPECT_EQ(CountOf(log, "-> no sound device") + CountOf(log, "-> the sound device cannot"), 0u) << log;
    EXPECT_EQ(CountOf(log, "AL lib:"), 0u) << log;
    // The pause waits half a minute on the service unless the player waits less.
    EXPECT_LT(seconds, 20.0) << log;
}

// The service stopped while the game plays in a window (before frame 150), then the application resigning
// active at frame 150 and becoming active at frame 180: giving the session up pauses the device, which waits
// on the service a moment and is left behind with one line; the resume and the exit ask it nothing, and the
// frames go on to the last with the chord playing.
TEST(PlayerHungSoundServer, ASessionGivenUpWhileTheServiceIsStoppedHoldsTheFramesOnlyAMoment)
{
    if (!HaveProgram("Xvfb") || !HavePipeWire())
        GTEST_SKIP() << "Xvfb, dbus-daemon, pipewire, wireplumber, pipewire-pulse and pactl are needed";
    TemporaryFolder folder;
    PipeWireServer server(folder);
    START_SOUND_SERVICE(server);
    XServer x(folder, "1024x768");
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    const std::string script = folder.Path() + "/input.txt";
    std::ofstream(script) << "150 inactive\n180 active\n";
    const std::string frames = folder.Path() + "/frames";
    const std::string logFile = folder.Path() + "/player.log";
    WindowedPlayer player(x.Display(), PlayerEnvironment(folder, server),
                          std::string("--data '") + ZELVO_PLAYER_HUNGSOUNDSERVER_DATA +
                              "' --frames 240 --fixed-fps 30 --input-script " + script + " --write-frames " +
                              frames + " --frame-interval 10 --log-file " + logFile);
    ExpectPlayingThroughTheService(frames, server, logFile);
    server.StopPulse();
    const auto stopped = std::chrono::steady_clock::now();
    ASSERT_LT(FilesIn(frames), 15u) << "the service was stopped after the session was given up";
    const int status = player.Wait(std::chrono::seconds(180));
    const double seconds = SecondsSince(stopped);
    const std::string log = ReadFile(logFile);
    ASSERT_NE(status, -1) << "still running three minutes after the service stopped\n" << log;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << log;
    EXPECT_EQ(FilesIn(frames), 24u) << log;
    EXPECT_EQ(CountOf(log, kLeftBehind), 1u) << log;
    const std::vector<std::string> lifeCycle =
        LinesStartingWith(log, {"-> applicationDid", "-> the sound device does not answer"});
    const std::vector<std::string> expectedLifeCycle = {"-> applicationDidResignActive()", kLeftBehind,
                                                        "-> applicationDidBecomeActive()"};
    EXPECT_EQ(lifeCycle, expectedLifeCycle) << log;
    // The game's frame count stands still for the 30 frames the application is inactive: 240 frames run
    // count to 210, and the chord plays at every 30th.
    const std::vector<std::string> chord = {"chord 30: playing True",  "chord 60: playing True",
                                            "chord 90: playing True",  "chord 120: playing True",
                                            "chord 150: playing True", "chord 180: playing True",
                                            "chord 210: playing True"};
    EXPECT_EQ(LinesStartingWith(log, {"chord "}), chord) << log;
    // From the stop, at most 210 frames at 30 a second are left: 7 s. The pause at the resign, the resume
    // and the pause at the exit would each wait half a minute on the service.
    EXPECT_LT(seconds, 25.0) << log;
}
