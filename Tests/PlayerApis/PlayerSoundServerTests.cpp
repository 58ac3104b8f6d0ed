// The player beside a desktop's sound server, a PulseAudio daemon of the test's own: the game in a window is
// heard through it as its written mix has it; a server that is named or left behind but does not answer, or
// one that answers but cannot be used, sends the sound nowhere with one line of the player's own; a server
// killed in play leaves the frames going without a thread that spins, and one line.
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Audio/WavFile.h"
#include "Tests/PlayerApis/PlayerApiRun.h"
#include "Tests/Support/SoundServer.h"
#include "Tests/Support/XServer.h"

namespace
{
// The environment outside the test chooses no driver, log level or server for the player.
const char* kCleanAudioEnvironment = "env -u ALSOFT_DRIVERS -u ALSOFT_LOGLEVEL -u ALSOFT_LOGFILE";

// The daemon is part of what these tests need: when the program is there and does not start, that fails.
#define REQUIRE_SOUND_SERVER(server)                                                                         \
    ASSERT_TRUE((server).Started()) << "pulseaudio did not start\n" << (server).Log()

bool HavePulseAudio()
{
    return HaveProgram("pulseaudio") && HaveProgram("pactl") && HaveProgram("parec");
}

// The player in a window of the display, ended by itself after its frames; its resource use is read when it
// ends.
class WindowedRun
{
public:
    WindowedRun(const std::string& display, const std::string& environment, const std::string& arguments)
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
    ~WindowedRun()
    {
        if (m_Pid > 0 && !m_Ended)
        {
            kill(m_Pid, SIGKILL);
            Wait();
        }
    }
    pid_t Pid() const { return m_Pid; }
    /// The exit status (-1 when it was still running after a minute and was killed).
    int Wait()
    {
        m_Ended = true;
        int status = 0;
        rusage usage = {};
        for (int waited = 0; waited < 6000; ++waited)
        {
            if (wait4(m_Pid, &status, WNOHANG, &usage) == m_Pid)
            {
                m_CPUSeconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                               (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(m_Pid, SIGKILL);
        wait4(m_Pid, &status, 0, &usage);
        return -1;
    }
    /// The processor time the ended run took, its threads' together.
    double CPUSeconds() const { return m_CPUSeconds; }

private:
    pid_t m_Pid = -1;
    bool m_Ended = false;
    double m_CPUSeconds = 0.0;
};

// The processor time a running process has taken so far, its threads' together.
double CPUSecondsOf(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0.0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int index = 3; index <= 15 && fields >> field; ++index)
    {
        if (index == 14)
            utime = std::stoll(field);
        if (index == 15)
            stime = std::stoll(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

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

// The left channel of 16-bit stereo samples as numbers.
std::vector<double> LeftChannel(const std::vector<std::uint8_t>& bytes)
{
    std::vector<double> left;
    for (size_t at = 0; at + 3 < bytes.size(); at += 4)
        left.push_back(static_cast<std::int16_t>(bytes[at] | (bytes[at + 1] << 8)));
    return left;
}

// The amplitudes of the frequencies from 60 Hz to 2 kHz in 10 Hz steps over samples at 44100 Hz, through a
// Hann window: what is heard, whatever the moment each sound starts at.
std::vector<double> Spectrum(const std::vector<double>& samples, size_t first, size_t count)
{
    std::vector<double> amplitudes;
    for (double hertz = 60.0; hertz <= 2000.0; hertz += 10.0)
    {
        double re = 0.0, im = 0.0;
        for (size_t i = 0; i < count; ++i)
        {
            const double weight = 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / (count - 1));
            const double phase = 2.0 * M_PI * hertz * static_cast<double>(i) / 44100.0;
            re += weight * samples[first + i] * std::cos(phase);
            im += weight * samples[first + i] * std::sin(phase);
        }
        amplitudes.push_back(std::hypot(re, im) / static_cast<double>(count));
    }
    return amplitudes;
}

double Similarity(const std::vector<double>& a, const std::vector<double>& b)
{
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    {
        ab += a[i] * b[i];
        aa += a[i] * a[i];
        bb += b[i] * b[i];
    }
    return aa > 0.0 && bb > 0.0 ? ab / std::sqrt(aa * bb) : 0.0;
}

double RMS(const std::vector<double>& samples, size_t first, size_t count)
{
    double sum = 0.0;
    for (size_t i = first; i < first + count; ++i)
        sum += samples[i] * samples[i];
    return std::sqrt(sum / static_cast<double>(count));
}

// A Unix socket that takes every connection and closes it at once: a server that answers but cannot be
// used, as one whose protocol or cookie the player does not share.
class RefusingSocket
{
public:
    explicit RefusingSocket(const std::string& path)
    {
        m_Fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof(address.sun_path) - 1);
        m_Listening = m_Fd >= 0 && bind(m_Fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                      listen(m_Fd, 16) == 0;
        if (m_Listening)
            m_Thread = std::thread(
                [this]
                {
                    while (!m_Stop.load())
                    {
                        const int client = accept(m_Fd, nullptr, nullptr);
                        if (client >= 0)
                            close(client);
                    }
                });
    }
    ~RefusingSocket()
    {
        m_Stop.store(true);
        if (m_Thread.joinable())
        {
            shutdown(m_Fd, SHUT_RDWR);
            m_Thread.join();
        }
        if (m_Fd >= 0)
            close(m_Fd);
    }
    bool Listening() const { return m_Listening; }

private:
    int m_Fd = -1;
    bool m_Listening = false;
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
};

// What a run without any usable output must show: it plays on (the source moved to 2 s at frame 45 plays at
// frame 50), ends well, and one line of the player's own tells of the sound; none of the sound library's.
void ExpectPlayedWithoutOutput(const RunResult& result, const std::string& line)
{
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(CountOf(result.output, line), 1u) << result.output;
    EXPECT_EQ(CountOf(result.output, "-> no sound device") + CountOf(result.output, "-> the sound device"),
              1u)
        << result.output;
    EXPECT_EQ(CountOf(result.output, "ALSA lib"), 0u) << result.output;
    EXPECT_EQ(CountOf(result.output, "AL lib:"), 0u) << result.output;
    EXPECT_EQ(CountOf(result.output, "Failed OpenAL"), 0u) << result.output;
    EXPECT_EQ(LinesStartingWith(result.output, {"moved 50: "}).size(), 1u) << result.output;
    EXPECT_EQ(CountOf(result.output, ", playing True"), 3u) << result.output;
}

RunResult PlayValues(const TemporaryFolder& folder, const std::string& environment)
{
    return RunPlayer(std::string("--headless --data '") + ZELVO_PLAYER_SOURCEVALUES_DATA +
                         "' --frames 60 --fixed-fps 30",
                     std::string(kCleanAudioEnvironment) + " " + environment + " " + PreferencesIn(folder));
}
} // namespace

// A server address with nobody there, as PULSE_SERVER names it (a socket path, a closed port), and the
// socket a killed server left in the runtime folder: the player takes none of them for an output.
TEST(PlayerSoundServer, AServerThatDoesNotAnswerSendsTheSoundNowhereWithOneLine)
{
    TemporaryFolder folder;
    const std::string emptyRuntime = folder.Path() + "/empty-runtime";
    std::filesystem::create_directories(emptyRuntime);
    struct Case
    {
        std::string server;
    };
    for (const Case& c : {Case{"unix:" + folder.Path() + "/nobody"}, Case{"tcp:127.0.0.1:1"},
                          Case{folder.Path() + "/nobody {1234}unix:" + folder.Path() + "/nobody-else"}})
    {
        SCOPED_TRACE(c.server);
        const RunResult result =
            PlayValues(folder, "XDG_RUNTIME_DIR='" + emptyRuntime + "' PULSE_SERVER='" + c.server + "'");
        ExpectPlayedWithoutOutput(result, "-> no sound device: the sound server '" + c.server +
                                              "' does not answer, and the sound goes nowhere");
    }

    if (!HavePulseAudio())
        GTEST_SKIP() << "pulseaudio, pactl and parec are needed for a server of the test's own";
    SoundServer server(folder);
    REQUIRE_SOUND_SERVER(server);
    server.Kill();
    ASSERT_TRUE(std::filesystem::exists(server.Socket())) << "the killed server's socket is gone";
    const RunResult stale = PlayValues(folder, server.ClientEnvironment());
    ExpectPlayedWithoutOutput(stale, "-> no sound device: the sound server '" + server.Socket() +
                                         "' does not answer, and the sound goes nowhere");
}

// A socket that answers and closes every connection: the output cannot be opened, for a reason no look
// ahead tells; the game still plays on a device of its own whose mix goes nowhere.
TEST(PlayerSoundServer, AServerThatAnswersButCannotBeUsedSendsTheSoundNowhereWithOneLine)
{
    TemporaryFolder folder;
    const std::string runtime = folder.Path() + "/runtime";
    std::filesystem::create_directories(runtime + "/pulse");
    RefusingSocket refusing(runtime + "/pulse/native");
    ASSERT_TRUE(refusing.Listening());
    const RunResult result = PlayValues(folder, "env -u PULSE_SERVER XDG_RUNTIME_DIR='" + runtime + "'");
    ExpectPlayedWithoutOutput(result, "-> the sound device cannot be opened: the sound goes nowhere");
    // Its mix keeps the player's clock: 5 frames after the move to 2 s, the source is at 2 + 5 / 30 s.
    EXPECT_EQ(CountOf(result.output, "moved 50: time 2.17, playing True"), 1u) << result.output;
}

// The sound of an output that cannot be opened keeps the player's clock, as a real device plays on whatever
// the game's time scale: a script slowing the game to a tenth (frame 10) and to a millionth (frame 25) leaves
// the looping chord half a second further on each 15 frames, neither slowed nor sent ahead by the frame of
// the change.
TEST(PlayerSoundServer, TheSoundOfAnOutputThatCannotBeOpenedGoesOnAtItsOwnPaceWhateverTheTimeScale)
{
    TemporaryFolder folder;
    const std::string runtime = folder.Path() + "/runtime";
    std::filesystem::create_directories(runtime + "/pulse");
    RefusingSocket refusing(runtime + "/pulse/native");
    ASSERT_TRUE(refusing.Listening());
    const RunResult result =
        RunPlayer(std::string("--headless --data '") + ZELVO_PLAYER_TIMESCALEDSOUND_DATA +
                      "' --frames 45 --fixed-fps 30",
                  std::string(kCleanAudioEnvironment) + " env -u PULSE_SERVER XDG_RUNTIME_DIR='" + runtime +
                      "' " + PreferencesIn(folder));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(CountOf(result.output, "-> the sound device cannot be opened: the sound goes nowhere"), 1u)
        << result.output;
    const std::vector<std::string> lines = LinesStartingWith(result.output, {"chord "});
    ASSERT_EQ(lines.size(), 3u) << result.output;
    std::vector<double> times;
    for (const std::string& line : lines)
    {
        EXPECT_NE(line.find(", playing True"), std::string::npos) << line;
        times.push_back(std::stod(line.substr(line.find(": ") + 2)));
    }
    EXPECT_NEAR(times[1] - times[0], 0.5, 0.002) << "frames 10 to 25, slowed to a tenth at 10";
    EXPECT_NEAR(times[2] - times[1], 0.5, 0.002) << "frames 25 to 40, slowed to a millionth at 25";
}

// The game in a window, its sound through the server: what the server's null sink plays (its monitor
// recorded with parec) is what the player's written mix of the same frames holds, at its level.
TEST(PlayerSoundServer, TheGameInAWindowIsHeardThroughTheServer)
{
    if (!HaveProgram("Xvfb") || !HavePulseAudio())
        GTEST_SKIP() << "Xvfb, pulseaudio, pactl and parec are needed";
    TemporaryFolder folder;
    SoundServer server(folder);
    REQUIRE_SOUND_SERVER(server);
    XServer x(folder, "1024x768");
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";

    const int frames = 300;
    const std::string mixFile = folder.Path() + "/mix.wav";
    const RunResult written =
        RunPlayer(std::string("--headless --data '") + ZELVO_GAME_DATA + "' --frames " +
                      std::to_string(frames) + " --fixed-fps 30 --write-audio " + mixFile,
                  std::string(kCleanAudioEnvironment) + " " + PreferencesIn(folder));
    ASSERT_EQ(written.exitCode, 0) << written.output;

    const std::string recording = folder.Path() + "/heard.raw";
    const std::string recorder =
        server.ClientEnvironment() +
        " parec -d null.monitor --format=s16le --rate=44100 --channels=2 --latency-msec=20 '" + recording +
        "' & echo $!";
    FILE* started = popen(recorder.c_str(), "r");
    ASSERT_NE(started, nullptr);
    pid_t recorderPid = 0;
    const bool recordingStarted = std::fscanf(started, "%d", &recorderPid) == 1;
    pclose(started);
    ASSERT_TRUE(recordingStarted);
    // The recorder ends with the test, whichever way it ends.
    struct EndRecorder
    {
        pid_t pid;
        ~EndRecorder() { kill(pid, SIGTERM); }
    } endRecorder{recorderPid};
    WindowedRun run(x.Display(),
                    std::string(kCleanAudioEnvironment) + " " + server.ClientEnvironment() + " " +
                        PreferencesIn(folder),
                    std::string("--data '") + ZELVO_GAME_DATA + "' --frames " + std::to_string(frames) +
                        " --fixed-fps 30 --log-file " + folder.Path() + "/player.log");
    const int status = run.Wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(recorderPid, SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string log = ReadFile(folder.Path() + "/player.log");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
    EXPECT_EQ(CountOf(log, "-> no sound device"), 0u) << log;
    EXPECT_EQ(CountOf(log, "-> the sound device"), 0u) << log;
    EXPECT_EQ(CountOf(log, "AL lib:"), 0u) << log;

    WavData mix;
    std::string error;
    ASSERT_TRUE(ReadWavFile(mixFile, mix, error)) << error;
    const std::vector<double> mixed = LeftChannel(mix.samples);
    const std::string raw = ReadFile(recording);
    const std::vector<double> heard = LeftChannel(std::vector<std::uint8_t>(raw.begin(), raw.end()));
    // The recording starts before the game loads: each one's sound starts where its first loud sample is.
    auto soundStart = [](const std::vector<double>& samples)
    {
        size_t start = 0;
        while (start < samples.size() && std::fabs(samples[start]) < 100.0)
            ++start;
        return start;
    };
    const size_t heardStart = soundStart(heard);
    const size_t mixStart = soundStart(mixed);
    const size_t span = 4 * 44100;
    ASSERT_GE(heard.size(), heardStart + 5 * 44100)
        << "heard " << heard.size() << " samples, from " << heardStart;
    ASSERT_GE(mixed.size(), mixStart + 5 * 44100)
        << "wrote " << mixed.size() << " samples, from " << mixStart;
    // One second in, four seconds of each.
    const double similarity =
        Similarity(Spectrum(heard, heardStart + 44100, span), Spectrum(mixed, mixStart + 44100, span));
    EXPECT_GT(similarity, 0.9) << "the spectra heard and written";
    const double level = RMS(heard, heardStart + 44100, span) / RMS(mixed, mixStart + 44100, span);
    EXPECT_GT(level, 0.7) << "the level heard over the level written";
    EXPECT_LT(level, 1.4) << "the level heard over the level written";
}

// The server killed while the game in a window plays: the frames go on to the last, the player's processor
// time per frame stays what it was before (no thread spins on the lost connection), and one line of the
// player's own tells of it, none of the library's.
TEST(PlayerSoundServer, AServerKilledInPlayLeavesTheFramesGoingAndOneLine)
{
    if (!HaveProgram("Xvfb") || !HavePulseAudio())
        GTEST_SKIP() << "Xvfb, pulseaudio, pactl and parec are needed";
    TemporaryFolder folder;
    SoundServer server(folder);
    REQUIRE_SOUND_SERVER(server);
    XServer x(folder, "1024x768");
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    const std::string framesFolder = folder.Path() + "/frames";
    const std::string logFile = folder.Path() + "/player.log";
    const int frames = 240;
    WindowedRun run(
        x.Display(),
        std::string(kCleanAudioEnvironment) + " " + server.ClientEnvironment() + " " + PreferencesIn(folder),
        std::string("--data '") + ZELVO_GAME_DATA + "' --frames " + std::to_string(frames) +
            " --fixed-fps 30 --write-frames " + framesFolder + " --frame-interval 10 --log-file " + logFile);
    // Frames 30 to 90 with the server, 90 to the end without it.
    ASSERT_TRUE(WaitForFiles(framesFolder, 3)) << ReadFile(logFile);
    const size_t firstFrames = FilesIn(framesFolder);
    const double firstCPU = CPUSecondsOf(run.Pid());
    ASSERT_TRUE(WaitForFiles(framesFolder, firstFrames + 6)) << ReadFile(logFile);
    const size_t killedFrames = FilesIn(framesFolder);
    const double killedCPU = CPUSecondsOf(run.Pid());
    server.Kill();
    const int status = run.Wait();
    const std::string log = ReadFile(logFile);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
    EXPECT_EQ(FilesIn(framesFolder), static_cast<size_t>(frames / 10)) << log;
    EXPECT_EQ(CountOf(log, "-> the sound device was lost: the game goes on silent"), 1u) << log;
    EXPECT_EQ(CountOf(log, "AL lib:"), 0u) << log;
    const double before = (killedCPU - firstCPU) / static_cast<double>(killedFrames - firstFrames);
    const double after = (run.CPUSeconds() - killedCPU) / static_cast<double>(frames / 10 - killedFrames);
    // Per ten frames; a thread spinning on a core would add a third of a second to each ten.
    EXPECT_LT(after, before * 1.5 + 0.1) << "before " << before << " s, after " << after << " s";
}
