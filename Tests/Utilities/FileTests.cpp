/*
 * Checks the path rules and the file access built on them: relative names resolve inside the data
 * folder, names that climb out of it are refused with an error, and the File record reads at given
 * offsets while tracking its position. The data folder path is one value for the whole process, so
 * the tests that change it save the old one and put it back. Tests on the DataFolder fixture work
 * with real files in a temporary folder, while the path tests compare text and log output.
 */
#include "Runtime/Utilities/File.h"
#include "Tests/Support/LogCapture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{
// A data folder of its own in the temporary directory, set as the program's for the test's duration.
class DataFolder : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Saved = GetDataFolderPath();
        // The process id and the test's name keep test programs that run side by side out of each
        // other's files.
        m_Root = std::filesystem::temp_directory_path() /
                 ("zelvo-files-" + std::to_string(::getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Root / "Data" / "Raw");
        // The data folder lies one level below m_Root, so a file that escaped it by one step would
        // land in m_Root, where a test can look for it and TearDown removes it.
        SetDataFolderPath((m_Root / "Data").string());
    }

    void TearDown() override
    {
        // The old path goes back first, so the program's data folder does not name a deleted one.
        SetDataFolderPath(m_Saved);
        std::filesystem::remove_all(m_Root);
    }

    // Writes with the standard library, not with the helpers under test. The temporary stream
    // closes at the end of the statement, so the bytes are in the file on return. A folder within
    // the name must already exist, as Raw does.
    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream((m_Root / "Data" / name).string(), std::ios::binary) << bytes;
    }

    std::string DataPath() const { return (m_Root / "Data").string(); }

    std::filesystem::path m_Root;
    std::string m_Saved;
};

TEST(DataFolderPath, IsEmptyUntilSetAndKeepsACopy)
{
    const std::string saved = GetDataFolderPath();
    // Holds only while no earlier test in the same process has left a path set.
    EXPECT_EQ(saved, "");
    std::string path = "/A/B.app/Data";
    SetDataFolderPath(path);
    path = "changed";
    EXPECT_EQ(GetDataFolderPath(), "/A/B.app/Data");
    SetDataFolderPath(saved);
}

TEST(BundlePath, ReturnsTheValueSet)
{
    const std::string saved = GetBundlePath();
    SetBundlePath("/A/B.app");
    EXPECT_EQ(GetBundlePath(), "/A/B.app");
    SetBundlePath(saved);
}

struct AbsoluteCase
{
    const char* path;
    const char* expected;
};

class MakeAbsolute : public testing::TestWithParam<AbsoluteCase>
{
protected:
    void SetUp() override
    {
        m_Saved = GetDataFolderPath();
        SetDataFolderPath("/A/B.app/Data");
    }
    void TearDown() override { SetDataFolderPath(m_Saved); }
    std::string m_Saved;
};

TEST_P(MakeAbsolute, ResolvesRelativePathsInTheDataFolder)
{
    LogCapture capture;
    EXPECT_EQ(MakeAbsolutePath(GetParam().path), GetParam().expected);
    // A path that is accepted must log nothing.
    EXPECT_EQ(capture.Take(), "");
}

// Absolute paths come back unchanged, and an empty one gives the folder itself without a closing
// slash. Steps back are checked but stay in the text: "Raw/../level0" is not shortened to
// "level0".
INSTANTIATE_TEST_SUITE_P(Cases, MakeAbsolute,
                         testing::Values(AbsoluteCase{"/var/x", "/var/x"}, AbsoluteCase{"/", "/"},
                                         AbsoluteCase{"mainData", "/A/B.app/Data/mainData"},
                                         AbsoluteCase{"Raw/movie.m4v", "/A/B.app/Data/Raw/movie.m4v"},
                                         AbsoluteCase{"", "/A/B.app/Data"},
                                         // Stepping back inside the folder stays inside it.
                                         AbsoluteCase{"Raw/../level0", "/A/B.app/Data/Raw/../level0"},
                                         AbsoluteCase{"./..name", "/A/B.app/Data/./..name"}));

class EscapingPath : public testing::TestWithParam<const char*>
{
};

// A refusal shows in two ways, an empty result and an error that quotes the path as it was given.
TEST_P(EscapingPath, IsRefusedWithAnError)
{
    const std::string saved = GetDataFolderPath();
    SetDataFolderPath("/A/B.app/Data");
    LogCapture capture;
    EXPECT_EQ(MakeAbsolutePath(GetParam()), "");
    EXPECT_TRUE(capture.Contains(std::string("Path '") + GetParam() + "' leaves the data folder"));
    SetDataFolderPath(saved);
}

// What counts is the depth at each step, not the mere presence of "..": "Raw/../../x" goes to 1, 0
// and then -1, which is outside. Doubled slashes add no depth, so "Raw//..//..//x" leaves the
// folder in the same way.
INSTANTIATE_TEST_SUITE_P(Cases, EscapingPath,
                         testing::Values("..", "../mainData", "Raw/../../x", "./../x",
                                         "a/b/../../../etc/passwd", "Raw//..//..//x"));

struct ConfinedCase
{
    const char* name;
    bool confined;
};

class DownloadedFileName : public testing::TestWithParam<ConfinedCase>
{
};

// A downloaded name may not step back at all, even where the step would stay inside the folder.
TEST_P(DownloadedFileName, MayNameOnlyFilesOfTheDataFolder)
{
    EXPECT_EQ(IsConfinedFileName(GetParam().name), GetParam().confined) << GetParam().name;
}

// A step back is a whole path component "..", so "..name" passes. Empty and absolute names are
// refused too, though MakeAbsolutePath accepts both.
INSTANTIATE_TEST_SUITE_P(Cases, DownloadedFileName,
                         testing::Values(ConfinedCase{"level0", true}, ConfinedCase{"bundles/shop", true},
                                         ConfinedCase{"library/zelvo default resources", true},
                                         ConfinedCase{"..name", true}, ConfinedCase{"", false},
                                         ConfinedCase{"/etc/passwd", false}, ConfinedCase{"../x", false},
                                         ConfinedCase{"..", false}, ConfinedCase{"a/../b", false},
                                         ConfinedCase{"a/..", false}));

TEST_F(DataFolder, FileHelpersResolveRelativeNames)
{
    Write("mainData", "0123456789");
    EXPECT_TRUE(FileExists("mainData"));
    EXPECT_TRUE(FileExists(DataPath() + "/mainData"));
    EXPECT_FALSE(FileExists("Raw")); // a folder is no file
    EXPECT_FALSE(FileExists("level0"));
    EXPECT_EQ(GetFileLength("mainData"), 10);
    // The free function answers 0 for a missing file, so a caller cannot tell it from an empty
    // one; an unopened File record answers -1 instead.
    EXPECT_EQ(GetFileLength("level0"), 0);

    // Write permission creates a file that is missing. Read and write permission needs one that
    // exists, as the last check of this test shows.
    std::FILE* stream = OpenFile("Raw/new", kWritePermission);
    ASSERT_NE(stream, nullptr);
    std::fputs("abc", stream);
    std::fclose(stream);
    EXPECT_EQ(GetFileLength("Raw/new"), 3);
    stream = OpenFile("Raw/new", kReadWritePermission);
    ASSERT_NE(stream, nullptr);
    std::fclose(stream);
    EXPECT_EQ(GetFileLength("Raw/new"), 3); // read and write keeps the contents
    EXPECT_EQ(OpenFile("missing", kReadWritePermission), nullptr);
}

TEST_F(DataFolder, FileHelpersRefuseEscapingPaths)
{
    Write("mainData", "x");
    LogCapture capture;
    // This path leads back to a file that does exist, so the false answer comes from the refusal
    // and not from a missing file.
    EXPECT_FALSE(FileExists("../Data/mainData"));
    EXPECT_EQ(GetFileLength("../Data/mainData"), 0);
    // Opening for writing would create the file, so the check on the disk below proves that the
    // refusal came before the open.
    EXPECT_EQ(OpenFile("../escaped", kWritePermission), nullptr);
    capture.Take();
    EXPECT_FALSE(std::filesystem::exists(m_Root / "escaped"));
}

TEST(FileRecord, StartsEmptyAndCannotReadUnopened)
{
    File file;
    EXPECT_EQ(file.GetPosition(), 0);
    EXPECT_EQ(file.GetPath(), "");
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetFileLength(), -1);
    char buffer[4];
    LogCapture capture;
    EXPECT_EQ(file.Read(0, buffer, 4), 0);
    // The whole message is compared, with the source name and line number in its text, so those
    // are fixed parts of the output.
    EXPECT_EQ(
        capture.Take(),
        "Reading failed because the file was not opened (Filename: Runtime/Utilities/File Line: 324)\n");
    // Closing a record that was never opened counts as success.
    EXPECT_TRUE(file.Close());
}

TEST_F(DataFolder, ReadsInSequenceWithoutSeekingAndSeeksOnJumps)
{
    Write("mainData", "0123456789");
    File file;
    ASSERT_TRUE(file.Open("mainData", kReadPermission));
    EXPECT_EQ(file.GetPath(), "mainData");
    EXPECT_EQ(file.GetFileLength(), 10);

    char buffer[8] = {};
    // After a read the position is the offset asked for plus the bytes received, here 0 + 4.
    EXPECT_EQ(file.Read(0, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(file.GetPosition(), 4);
    // The same position again seeks back.
    EXPECT_EQ(file.Read(0, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    // Offset 4 is where the last read ended, so this one carries on in sequence; the next, at 2,
    // jumps back from 7.
    EXPECT_EQ(file.Read(4, buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "456");
    EXPECT_EQ(file.Read(2, buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "23");
    // Short read at the end of the file.
    EXPECT_EQ(file.Read(7, buffer, 8), 3);
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_EQ(file.GetPosition(), 10);
    // An offset beyond the end gives no bytes.
    EXPECT_EQ(file.Read(20, buffer, 8), 0);
    // Taking the length leaves the position where it was.
    EXPECT_EQ(file.GetFileLength(), 10);
    EXPECT_EQ(file.Read(5, buffer, 1), 1);
    EXPECT_EQ(buffer[0], '5');
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetPath(), "");
}

TEST_F(DataFolder, FailedSeekOrBadSizeReadsNothing)
{
    Write("mainData", "0123456789");
    File file;
    ASSERT_TRUE(file.Open("mainData", kReadPermission));
    char buffer[4] = {'x', 'x', 'x', 'x'};
    // A negative offset cannot be reached. The position turns to -1, which matches no valid
    // offset, so a later read cannot take itself for the next in sequence.
    EXPECT_EQ(file.Read(-4, buffer, 4), 0);
    EXPECT_EQ(file.GetPosition(), -1);
    // A negative size and a null buffer both give 0, and the buffer keeps its old contents.
    EXPECT_EQ(file.Read(0, buffer, -1), 0);
    EXPECT_EQ(file.Read(0, nullptr, 4), 0);
    EXPECT_EQ(buffer[0], 'x');
    // After a failure the next read seeks again.
    EXPECT_EQ(file.Read(0, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    file.Close();
}

TEST_F(DataFolder, ReadFromAWriteOnlyStreamFailsAndRecovers)
{
    File file;
    ASSERT_TRUE(file.Open("Raw/out", kWritePermission));
    char buffer[4];
    // The stream is open for writing only, so the read itself fails, and the position becomes -1
    // as after a failed seek.
    EXPECT_EQ(file.Read(0, buffer, 4), 0);
    EXPECT_EQ(file.GetPosition(), -1);
    file.Close();
    // The record is closed before the file is filled by other means; opening the same record again
    // must clear the failed state.
    Write("Raw/out", "abcd");
    ASSERT_TRUE(file.Open("Raw/out", kReadPermission));
    EXPECT_EQ(file.Read(0, buffer, 4), 4);
    file.Close();
}

TEST_F(DataFolder, OpenClosesThePreviousStreamAndFailsForMissingFiles)
{
    Write("mainData", "a");
    Write("level0", "b");
    File file;
    ASSERT_TRUE(file.Open("mainData", kReadPermission));
    // Opening again without Close replaces the stream, and the 'b' read below comes from the
    // second file.
    ASSERT_TRUE(file.Open("level0", kReadPermission));
    char c = 0;
    EXPECT_EQ(file.Read(0, &c, 1), 1);
    EXPECT_EQ(c, 'b');
    // A failed open still gives up the former stream, yet the record keeps the path that was asked
    // for.
    EXPECT_FALSE(file.Open("level1", kReadPermission));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetPath(), "level1");
}

TEST_F(DataFolder, MovingARecordHandsItsStreamOver)
{
    Write("mainData", "abc");
    File file;
    ASSERT_TRUE(file.Open("mainData", kReadPermission));
    char c = 0;
    EXPECT_EQ(file.Read(1, &c, 1), 1);
    // The position moves along with the stream: one byte read at offset 1 leaves it at 2. The
    // source is left like a new record, closed and without a path.
    File moved(std::move(file));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetPath(), "");
    EXPECT_EQ(moved.GetPath(), "mainData");
    EXPECT_EQ(moved.GetPosition(), 2);

    File other;
    other = std::move(moved);
    EXPECT_FALSE(moved.IsOpen());
    // Offset 2 is the position handed over through both moves, so the read carries on where the
    // first record stopped.
    EXPECT_EQ(other.Read(2, &c, 1), 1);
    EXPECT_EQ(c, 'c');
    EXPECT_TRUE(other.Close());
}
} // namespace
