// FFmpeg's libraries are opened with the first movie, not with the program, and their absence is a clear
// error rather than a program that cannot start.
#include "External/MovieDecoder/FFmpegLibraries.h"
#include "External/MovieDecoder/MovieDecoder.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tests/Support/MappedLibraries.h"

namespace
{
// One test, because a process opens the libraries once: before the first movie they are not mapped at all.
TEST(FFmpegLibraries, AreOpenedByTheFirstMovieAndNotBefore)
{
    ASSERT_FALSE(AreFFmpegLibrariesLoaded());
    for (const std::string& name : FFmpegLibraryNames())
        EXPECT_FALSE(IsMapped(name.c_str())) << name << " is mapped before any movie";

    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("MovieDecoderTests" + std::to_string(getpid()) + ".avi");
    std::string error;
    ASSERT_TRUE(EncodeSolidColorMovie(path.string(), 32, 16, 10, {{0, 0, 255, 2}}, error)) << error;
    EXPECT_TRUE(AreFFmpegLibrariesLoaded());
    for (const std::string& name : FFmpegLibraryNames())
        EXPECT_TRUE(IsMapped(name.c_str())) << name;

    MovieDecoder decoder;
    ASSERT_TRUE(decoder.Open(path.string(), false, error)) << error;
    std::vector<std::uint8_t> rgba;
    double seconds = -1;
    ASSERT_TRUE(decoder.NextFrame(rgba, seconds, error)) << error;
    ASSERT_EQ(rgba.size(), 32u * 16u * 4u);
    // Blue within the encoder's rounding.
    EXPECT_LT(rgba[0], 16);
    EXPECT_GT(rgba[2], 235);
    EXPECT_EQ(seconds, 0.0);
    std::filesystem::remove(path);
}

class MissingLibrary : public testing::TestWithParam<int>
{
};

TEST_P(MissingLibrary, IsNamedInTheErrorAndNothingIsKept)
{
    std::vector<std::string> names = FFmpegLibraryNames();
    names[GetParam()] = "libzelvo-missing-" + std::to_string(GetParam()) + ".so.1";
    FFmpegLibraries functions;
    std::string error;
    EXPECT_FALSE(LoadFFmpegLibraries(names, functions, error));
    EXPECT_NE(error.find("The movie decoder's library " + names[GetParam()] + " could not be loaded"),
              std::string::npos)
        << error;
    EXPECT_NE(error.find("movies cannot be played"), std::string::npos) << error;
    EXPECT_EQ(functions.avformat_open_input, nullptr);
}

INSTANTIATE_TEST_SUITE_P(EachLibrary, MissingLibrary, testing::Values(0, 1, 2, 3));
} // namespace
