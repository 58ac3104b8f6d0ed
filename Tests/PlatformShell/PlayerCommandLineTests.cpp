/*
 * Runs argument lists through ParsePlayerCommandLine and checks its verdict, its error text and
 * the options it fills in. A table of cases drives one parameterized test that looks only at
 * acceptance and the message. A second test parses one long valid line and compares the stored
 * values. Both start from fresh options, so no case depends on another.
 */
#include "PlatformShell/Linux/PlayerCommandLine.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{
struct CommandLineCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits.
    const char* name;
    // Holds only what follows the program's name: the case without arguments is an empty list.
    std::vector<std::string> arguments;
    // Empty: the line is accepted; otherwise a piece of the error message.
    std::string error;
};

class PlayerCommandLine : public testing::TestWithParam<CommandLineCase>
{
};

TEST_P(PlayerCommandLine, RefusesBadLinesWithAReason)
{
    const CommandLineCase& c = GetParam();
    PlayerOptions options;
    std::string error;
    const bool accepted = ParsePlayerCommandLine(c.arguments, options, error);
    // An empty piece would be found in any message, so accepted lines are told apart here and end
    // the test early.
    if (c.error.empty())
    {
        EXPECT_TRUE(accepted) << error;
        return;
    }
    EXPECT_FALSE(accepted);
    // Only a piece has to match, so the rest of the message can be reworded without touching the
    // table.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
}

// Several cases come in pairs around one rule: --write-audio passes with --fixed-fps and is
// refused without it, and 0 is a valid seed but not a valid frame count. "3x" shows that a number
// must fill the whole value, and 99999999999, too large for 32 bits, must be refused rather than
// wrapped. The cases with /tmp rely on it being an existing folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerCommandLine,
    testing::Values(
        CommandLineCase{"Empty", {}, ""}, CommandLineCase{"Headless", {"--headless"}, ""},
        CommandLineCase{"Everything",
                        {"--data", "/tmp", "--frames", "3", "--fixed-fps", "30", "--write-frames",
                         "/tmp/frames", "--frame-interval", "2", "--log-file", "/tmp/log"},
                        ""},
        CommandLineCase{"UnknownFlag", {"--fast"}, "Unknown option '--fast'"},
        CommandLineCase{"MissingValue", {"--frames"}, "needs a value"},
        CommandLineCase{"ZeroFrames", {"--frames", "0"}, "at least 1"},
        CommandLineCase{"NegativeFps", {"--fixed-fps", "-30"}, "at least 1"},
        CommandLineCase{"TrailingText", {"--frames", "3x"}, "at least 1"},
        CommandLineCase{"HugeCount", {"--frames", "99999999999"}, "at least 1"},
        CommandLineCase{"MissingDataFolder", {"--data", "/no/such/folder"}, "does not exist"},
        CommandLineCase{"MissingInputScript", {"--input-script", "/no/such/file"}, "cannot be read"},
        CommandLineCase{"FolderAsInputScript", {"--input-script", "/tmp"}, "cannot be read"},
        CommandLineCase{"IntervalWithoutFrames", {"--frame-interval", "5"}, "needs --write-frames"},
        CommandLineCase{"AudioWithFixedFps", {"--fixed-fps", "30", "--write-audio", "/tmp/run.wav"}, ""},
        CommandLineCase{"AudioWithoutFixedFps", {"--write-audio", "/tmp/run.wav"}, "needs --fixed-fps"},
        CommandLineCase{"ZeroSeed", {"--random-seed", "0"}, ""},
        CommandLineCase{"NegativeSeed", {"--random-seed", "-1"}, "at least 0"},
        CommandLineCase{"WordSeed", {"--random-seed", "lucky"}, "at least 0"},
        CommandLineCase{"WindowScale", {"--window", "--window-scale", "3"}, ""},
        CommandLineCase{"WindowScaleWithoutWindow", {"--window-scale", "2"}, "needs --window"},
        CommandLineCase{"ZeroWindowScale", {"--window", "--window-scale", "0"}, "at least 1"},
        CommandLineCase{"HugeWindowScale", {"--window", "--window-scale", "17"}, "from 1 to 16"}),
    [](const testing::TestParamInfo<CommandLineCase>& info) { return info.param.name; });

TEST(PlayerCommandLineValues, AreKept)
{
    // mkstemp replaces the X's in place, so this has to be a writable array.
    char path[] = "/tmp/zelvo-input-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Only a readable file has to exist for --input-script to be accepted; it can stay empty.
    close(fd);
    PlayerOptions options;
    std::string error;
    ASSERT_TRUE(ParsePlayerCommandLine({"--frames", "12", "--fixed-fps", "25", "--input-script", path,
                                        "--write-frames", "out", "--frame-interval", "4", "--random-seed",
                                        "77", "--window", "--window-scale", "3"},
                                       options, error))
        << error;
    std::remove(path);
    EXPECT_EQ(options.frames, 12);
    EXPECT_EQ(options.fixedFps, 25);
    EXPECT_EQ(options.inputScript, path);
    EXPECT_EQ(options.writeFramesFolder, "out");
    EXPECT_EQ(options.frameInterval, 4);
    // A flag of its own tells a given seed from none, since 0 is itself accepted as a seed.
    EXPECT_TRUE(options.hasRandomSeed);
    EXPECT_EQ(options.randomSeed, 77);
    EXPECT_EQ(options.windowScale, 3);
}
} // namespace
