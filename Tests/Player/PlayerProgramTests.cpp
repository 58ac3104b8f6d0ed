// The player program itself: start-up failures, the command line and a short deterministic run.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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
    // "{empty}" stands for an empty data folder, "{data}" for the build's data.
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
    for (const auto& [key, value] :
         {std::pair<std::string, std::string>{"{empty}", empty.Path()}, {"{data}", BuildFolder() + "/Data"}})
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
        FailureCase{"NoGL", "--data {data} --frames 1 --fixed-fps 30", "EGL_PLATFORM=none", 1,
                    "   gfx device intialization failed\n"},
        FailureCase{"UnknownFlag", "--bogus", "", 2, "Unknown option '--bogus'"},
        FailureCase{"MissingInputScript", "--input-script /no/such/script", "", 2, "cannot be read"},
        FailureCase{"MissingDataFolder", "--data /no/such/folder", "", 2, "does not exist"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST(PlayerProgram, RunsFramesOnTheBuildDataAndQuits)
{
    TemporaryFolder folder;
    const std::string log = folder.Path() + "/player.log";
    const RunResult result =
        RunPlayer("--headless --data " + BuildFolder() + "/Data --frames 3 --fixed-fps 30 --log-file " + log);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    std::string logged;
    if (FILE* file = std::fopen(log.c_str(), "r"))
    {
        char buffer[4096];
        size_t read = 0;
        while ((read = fread(buffer, 1, sizeof(buffer), file)) > 0)
            logged.append(buffer, read);
        std::fclose(file);
    }
    // The log holds what the player printed, up to the shutdown.
    EXPECT_NE(logged.find("-> applicationWillTerminate()"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("intialization failed"), std::string::npos) << logged;
}
} // namespace
