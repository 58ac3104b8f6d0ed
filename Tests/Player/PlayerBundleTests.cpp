// The application bundle: `cmake --install` puts the player and its "Data" folder into a prefix, and the
// installed player plays the game from there (its default data folder is "Data" beside it) with the build
// tree out of sight, from any working directory, and from a copy moved elsewhere.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Tests/Support/PlayerRun.h"

namespace
{
// The text as one shell word.
std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A line of the log that reports a failure: the engine's errors name what failed or is missing.
std::string FirstErrorLine(const std::string& log)
{
    size_t start = 0;
    while (start < log.size())
    {
        size_t end = log.find('\n', start);
        if (end == std::string::npos)
            end = log.size();
        const std::string line = log.substr(start, end - start);
        for (const char* word : {"rror", "failed", "Failed", "xception", "not found", "missing",
                                 "couldn't be found", "ALSA lib", "[ALSOFT]"})
            if (line.find(word) != std::string::npos)
                return line;
        start = end + 1;
    }
    return "";
}

class PlayerBundle : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        gFolder = new TemporaryFolder();
        gPrefix = gFolder->Path() + "/Bundle";
        gInstall = RunCommand(Quoted(ZELVO_CMAKE_COMMAND) + " --install " + Quoted(BuildFolder()) +
                              " --prefix " + Quoted(gPrefix));
        // The build tree (and the sources it lies in) hidden behind empty folders in a mount namespace of the
        // run's own; without the right to make one, the run still shows the bundle names no build path.
        gCanHide = RunCommand("unshare -m --propagation private true").exitCode == 0;
    }
    static void TearDownTestSuite()
    {
        delete gFolder;
        gFolder = nullptr;
    }
    /// Runs the command from "/" with the build tree and the source tree hidden when that is possible.
    static RunResult RunHidden(const std::string& command)
    {
        const std::string run = "cd / && XDG_DATA_HOME=" + Quoted(gFolder->Path() + "/home") + " " + command;
        if (!gCanHide)
            return RunCommand(run);
        std::string hide;
        // The build folder first: it may lie inside the sources.
        for (const std::string& folder : {BuildFolder(), std::string(ZELVO_SOURCE_DIR)})
            hide += "mount -t tmpfs none " + Quoted(folder) + " && ";
        return RunCommand(
            "unshare -m --propagation private sh -c " +
            Quoted(hide + "test ! -e " + Quoted(BuildFolder() + "/Player/Dravenholt") + " && " + run));
    }

    static TemporaryFolder* gFolder;
    static std::string gPrefix;
    static RunResult gInstall;
    static bool gCanHide;
};
TemporaryFolder* PlayerBundle::gFolder = nullptr;
std::string PlayerBundle::gPrefix;
RunResult PlayerBundle::gInstall;
bool PlayerBundle::gCanHide = false;

TEST_F(PlayerBundle, InstallsTheExecutableAndItsDataFolder)
{
    ASSERT_EQ(gInstall.exitCode, 0) << gInstall.output;
    for (const char* file :
         {"Dravenholt", "Data/mainData", "Data/level0", "Data/zelvo default resources",
          "Data/ZelvoEngine.dll", "Data/Boo.Lang.dll", "Data/ZelvoScript.Lang.dll",
          "Data/Assembly - CSharp.dll", "Data/Assembly - CSharp - first pass.dll", "Data/Raw"})
        EXPECT_EQ(access((gPrefix + "/" + file).c_str(), F_OK), 0) << file;
    // None of the program's constant texts points back into the build tree (its debugging information may
    // name where it was compiled).
    const std::string texts = gFolder->Path() + "/rodata";
    ASSERT_EQ(RunCommand("objcopy -O binary --only-section=.rodata " + Quoted(gPrefix + "/Dravenholt") + " " +
                         Quoted(texts))
                  .exitCode,
              0);
    EXPECT_NE(RunCommand("grep -c -F " + Quoted(BuildFolder()) + " " + Quoted(texts)).exitCode, 0);
}

TEST_F(PlayerBundle, PlaysSixtyFramesWithTheBuildTreeHidden)
{
    ASSERT_EQ(gInstall.exitCode, 0) << gInstall.output;
    const std::string log = gFolder->Path() + "/installed.log";
    const RunResult result =
        RunHidden(Quoted(gPrefix + "/Dravenholt") + " --frames 60 --fixed-fps 30 --log-file " + Quoted(log));
    const std::string text = ReadFile(log);
    ASSERT_EQ(result.exitCode, 0) << result.output << text;
    EXPECT_NE(text.find("-> applicationWillTerminate()"), std::string::npos) << text;
    EXPECT_EQ(FirstErrorLine(text), "") << text;
}

TEST_F(PlayerBundle, RunsFromACopyInAnotherFolder)
{
    ASSERT_EQ(gInstall.exitCode, 0) << gInstall.output;
    TemporaryFolder elsewhere;
    const std::string copy = elsewhere.Path() + "/Copy of Dravenholt";
    ASSERT_EQ(CopyFolderFiles(gPrefix, copy), "");
    const std::string log = elsewhere.Path() + "/copy.log";
    const RunResult result =
        RunHidden(Quoted(copy + "/Dravenholt") + " --frames 30 --fixed-fps 30 --log-file " + Quoted(log));
    const std::string text = ReadFile(log);
    ASSERT_EQ(result.exitCode, 0) << result.output << text;
    // Its data, not the first bundle's: the social-gaming callbacks come from the copy's own data folder.
    EXPECT_NE(text.find("8 of 8 callbacks bound from '" + copy + "/Data/Assembly - CSharp - first pass.dll'"),
              std::string::npos)
        << text;
    EXPECT_EQ(FirstErrorLine(text), "") << text;
}

// A bundle that lacks a file names it: without the engine's assembly the start-up fails as a failed start-up
// does; without a script assembly the scripts are missing, and without the first-pass one the bridge says
// that no callback reaches them.
TEST_F(PlayerBundle, NamesAMissingFile)
{
    ASSERT_EQ(gInstall.exitCode, 0) << gInstall.output;
    struct Case
    {
        const char* file;
        int exitCode;
        std::string expected;
    };
    const Case cases[] = {
        {"ZelvoEngine.dll", 1,
         "The engine's managed assembly '{data}/ZelvoEngine.dll' was not found, quitting player!\n"
         "   engine intialization failed\n"},
        {"Assembly - CSharp - first pass.dll", 0,
         "OpenFeint: no callbacks reach the scripts: '{data}/Assembly - CSharp - first pass.dll' was not "
         "found"},
    };
    for (const Case& c : cases)
    {
        TemporaryFolder elsewhere;
        const std::string copy = elsewhere.Path() + "/Broken";
        ASSERT_EQ(CopyFolderFiles(gPrefix, copy), "");
        ASSERT_TRUE(std::filesystem::remove(copy + "/Data/" + c.file)) << c.file;
        const RunResult result = RunHidden(Quoted(copy + "/Dravenholt") + " --frames 1 --fixed-fps 30");
        EXPECT_EQ(result.exitCode, c.exitCode) << c.file << "\n" << result.output;
        std::string expected = c.expected;
        expected.replace(expected.find("{data}"), 6, copy + "/Data");
        EXPECT_NE(result.output.find(expected), std::string::npos) << c.file << "\n" << result.output;
    }
}
} // namespace
