/*
 * Starts the player, either for a fixed count of frames through RunPlayer or as a child process
 * watched until its log holds a line, and turns the log and the recorded sound it leaves into
 * values a test can compare. The text helpers work on the output of a RunResult, and ToneAmplitude
 * on the samples of a WAV file already read. TrustingTestRoot only writes files and returns a
 * command prefix, so its folder must outlive the run that uses it, and that run needs what
 * CanMakeMountNamespace probes for.
 */
#include "Tests/PlayerApis/PlayerApiRun.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

RunResult PlayFixture(const std::string& data, int frames, const TemporaryFolder& folder,
                      const std::string& extra)
{
    return RunPlayer("--headless --data '" + data + "' --frames " + std::to_string(frames) +
                         " --fixed-fps 30 " + extra,
                     PreferencesIn(folder));
}

RunResult RunPlayerUntil(const std::string& line, const TemporaryFolder& folder,
                         const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment)
{
    const std::string player = BuildFolder() + "/Player/Dravenholt";
    const std::string log = folder.Path() + "/player.log";
    std::vector<std::string> words = {player};
    words.insert(words.end(), arguments.begin(), arguments.end());
    words.insert(words.end(), {"--log-file", log});
    // The pointers lead into the strings of words, which must not change or move from here until
    // execv; the closing null marks the end of the list for it.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        // putenv keeps the pointer instead of copying, which is fine here because environment
        // outlives the call to execv.
        for (const std::string& variable : environment)
            putenv(const_cast<char*>(variable.c_str()));
        execv(player.c_str(), argv.data());
        // Reached only when execv failed. _exit skips the exit handlers and stream buffers the
        // child inherited from the test process.
        _exit(127);
    }
    const auto givesUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int status = 0;
    // A failed fork counts as ended, so kill is not reached with -1, which would signal every
    // process it may.
    bool ended = child < 0;
    while (!ended && std::chrono::steady_clock::now() < givesUp)
    {
        // A child reaped here must not be signalled or waited for again, hence the flag; leaving
        // by break keeps it false.
        if (waitpid(child, &status, WNOHANG) == child)
            ended = true;
        else if (ReadFile(log).find(line) != std::string::npos)
            break;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!ended)
    {
        kill(child, SIGTERM);
        status = WaitForChild(child, std::chrono::seconds(30));
    }
    RunResult result;
    // An exit code of -1 stands for a player ended by a signal or a status of -1.
    result.exitCode = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.output = ReadFile(log);
    return result;
}

std::vector<std::string> LinesStartingWith(const std::string& output,
                                           const std::vector<std::string>& prefixes)
{
    std::vector<std::string> lines;
    std::istringstream stream(output);
    std::string line;
    while (std::getline(stream, line))
    {
        bool wanted = false;
        for (const std::string& prefix : prefixes)
            wanted = wanted || line.compare(0, prefix.size(), prefix) == 0;
        if (!wanted)
            continue;
        const size_t location = line.find(" (Filename:");
        lines.push_back(location == std::string::npos ? line : line.substr(0, location));
    }
    return lines;
}

size_t CountOf(const std::string& text, const std::string& needle)
{
    size_t count = 0;
    // Stepping by one counts overlapping occurrences too: "aa" is found twice in "aaa".
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

double ToneAmplitude(const WavData& wav, int channel, double frequency, int first, int last)
{
    // At 44100 Hz a frame is 1470 samples, so frames 30 to 42 cover samples 42630 up to 61740.
    // Frames count from 1, and the end is cut to the recording at 4 bytes per stereo sample.
    const size_t samplesPerFrame = static_cast<size_t>(wav.sampleRate / 30);
    const size_t begin = static_cast<size_t>(first - 1) * samplesPerFrame;
    const size_t end = std::min(static_cast<size_t>(last) * samplesPerFrame, wav.samples.size() / 4);
    // Also keeps the window's divisor, end - begin - 1, from being zero or wrapping round.
    if (end <= begin + 1)
        return 0.0;
    double real = 0.0, imaginary = 0.0, weights = 0.0;
    for (size_t i = begin; i < end; ++i)
    {
        // Byte offset of a 16-bit sample, low byte first: sample 10 of the right channel starts at
        // byte 42.
        const size_t at = (i * 2 + static_cast<size_t>(channel)) * 2;
        const auto sample = static_cast<std::int16_t>(wav.samples[at] | (wav.samples[at + 1] << 8));
        const double weight = 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i - begin) /
                                                   static_cast<double>(end - begin - 1));
        const double phase = 2.0 * M_PI * frequency * static_cast<double>(i) / wav.sampleRate;
        real += weight * sample * std::cos(phase);
        imaginary += weight * sample * std::sin(phase);
        weights += weight;
    }
    // A sine of amplitude A sums to A / 2 of the weights.
    return 2.0 * std::hypot(real, imaginary) / weights;
}

bool CanMakeMountNamespace()
{
    return RunCommand("unshare -m true").exitCode == 0;
}

std::string TrustingTestRoot(const TemporaryFolder& folder, const std::vector<std::string>& otherRoots)
{
    const std::string systemRoots = "/etc/ssl/certs/ca-certificates.crt";
    std::ofstream bundle(folder.Path() + "/roots.pem");
    bundle << ReadFile(systemRoots)
           << ReadFile(std::string(ZELVO_PLAYER_STANDARDSERVER_SOURCE) + "/TestRoot.pem");
    for (const std::string& root : otherRoots)
        bundle << ReadFile(root);
    bundle.close();
    // The exit before exec tells a failed bind from the player's own failures; exec then replaces
    // the shell, so the exit status is the player's.
    std::ofstream(folder.Path() + "/trust.sh")
        << "mount --bind '" << folder.Path() << "/roots.pem' " << systemRoots << " || exit "
        << kTestRootNotTrusted << "\nexec \"$@\"\n";
    return "unshare -m sh '" + folder.Path() + "/trust.sh'";
}
