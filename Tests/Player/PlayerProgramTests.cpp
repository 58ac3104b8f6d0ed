// The player program itself: start-up failures, the command line and a short deterministic run.

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Audio/WavFile.h"
#include "Tests/Support/PNGReader.h"

namespace
{
std::string BuildFolder()
{
    // This program is <build>/Tests/PlayerTests; the player is <build>/Player/Dravenholt.
    std::vector<char> path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    std::string self(path.data(), length > 0 ? static_cast<size_t>(length) : 0);
    self = self.substr(0, self.rfind('/'));
    return self.substr(0, self.rfind('/'));
}

struct RunResult
{
    int exitCode = -1;
    std::string output;
};

// Runs the player with the arguments (and an environment prefix), standard error folded into the output.
RunResult RunPlayer(const std::string& arguments, const std::string& environment = "")
{
    const std::string command =
        environment + " " + BuildFolder() + "/Player/Dravenholt " + arguments + " 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    size_t read = 0;
    while ((read = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        result.output.append(buffer, read);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        char pattern[] = "/tmp/zelvo-player-XXXXXX";
        m_Path = mkdtemp(pattern) != nullptr ? pattern : "";
    }
    ~TemporaryFolder()
    {
        if (!m_Path.empty())
            std::system(("rm -rf '" + m_Path + "'").c_str());
    }
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
};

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
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"{empty}", empty.Path()},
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
        FailureCase{"MissingDataFolder", "--data /no/such/folder", "", 2, "does not exist"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

std::string ReadFile(const std::string& path)
{
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "r"))
    {
        char buffer[4096];
        size_t read = 0;
        while ((read = fread(buffer, 1, sizeof(buffer), file)) > 0)
            text.append(buffer, read);
        std::fclose(file);
    }
    return text;
}

// The player keeps its preferences in the user's data folder; a test run keeps them in its own.
std::string PreferencesIn(const TemporaryFolder& folder)
{
    return "XDG_DATA_HOME=" + folder.Path();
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
    // The demo's sky script turns the camera's background from day towards dusk: redder frame by frame.
    EXPECT_LT(written[0].rgba[0], written[1].rgba[0]);
    EXPECT_LT(written[1].rgba[0], written[2].rgba[0]);
    EXPECT_EQ(written[2].rgba[0], written[2].rgba[(320 * 480 - 1) * 4]) << "the clear covers the frame";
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
} // namespace
