// FFmpeg's libraries are opened with the first movie, not with the program, and their absence is a clear
// error rather than a program that cannot start. Frames of every width come out whole.
#include "External/MovieDecoder/FFmpegLibraries.h"
#include "External/MovieDecoder/MovieDecoder.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tests/Support/MappedLibraries.h"

namespace
{
// Set while a test reserves a frame's buffer: that one allocation ends against a page that may not be
// touched, so that a write past the frame faults at once. Nothing else would see it: FFmpeg's libraries are
// not built with the sanitizers, and a few bytes past a block land in its padding or the allocator's.
thread_local bool tGuardNextAllocation = false;

struct GuardedBlock
{
    void* user = nullptr;
    void* mapping = nullptr;
    size_t length = 0;
};
std::mutex gGuardedMutex;
GuardedBlock gGuarded[16];
std::atomic<int> gGuardedCount{0};

void* GuardedAllocation(size_t size)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t rounded = (size + 15) / 16 * 16;
    const size_t length = (rounded + page - 1) / page * page + page;
    void* mapping = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        return nullptr;
    char* guard = static_cast<char*>(mapping) + length - page;
    std::lock_guard<std::mutex> lock(gGuardedMutex);
    for (GuardedBlock& block : gGuarded)
        if (block.user == nullptr && mprotect(guard, page, PROT_NONE) == 0)
        {
            block = {guard - rounded, mapping, length};
            ++gGuardedCount;
            return block.user;
        }
    munmap(mapping, length);
    return nullptr;
}

bool ReleaseGuarded(void* user)
{
    if (gGuardedCount.load() == 0)
        return false;
    std::lock_guard<std::mutex> lock(gGuardedMutex);
    for (GuardedBlock& block : gGuarded)
        if (block.user == user)
        {
            munmap(block.mapping, block.length);
            block = {};
            --gGuardedCount;
            return true;
        }
    return false;
}

// Reserves bytes for the vector, ending against the untouchable page.
void ReserveGuarded(std::vector<std::uint8_t>& bytes, size_t size)
{
    tGuardNextAllocation = true;
    bytes.reserve(size);
    tGuardNextAllocation = false;
}
} // namespace

void* operator new(std::size_t size)
{
    if (tGuardNextAllocation)
    {
        tGuardNextAllocation = false;
        if (void* user = GuardedAllocation(size))
            return user;
        throw std::bad_alloc();
    }
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return ::operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return ::operator new(size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept
{
    return ::operator new(size, nothrow);
}
void operator delete(void* block) noexcept
{
    if (block != nullptr && !ReleaseGuarded(block))
        std::free(block);
}
void operator delete[](void* block) noexcept
{
    ::operator delete(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    ::operator delete(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    ::operator delete(block);
}

namespace
{
// What is wrong with the first movie of a process: the libraries must not be mapped before it, and must be
// after it; empty when nothing is.
std::string CheckTheFirstMovieOpensTheLibraries()
{
    std::string wrong;
    if (AreFFmpegLibrariesLoaded())
        wrong += "the libraries are loaded before any movie\n";
    for (const std::string& name : FFmpegLibraryNames())
        if (IsMapped(name.c_str()))
            wrong += name + " is mapped before any movie\n";

    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("MovieDecoderTests" + std::to_string(getpid()) + ".avi");
    std::string error;
    if (!EncodeSolidColorMovie(path.string(), 32, 16, 10, {{0, 0, 255, 2}}, error))
        return wrong + "the movie could not be encoded: " + error + "\n";
    if (!AreFFmpegLibrariesLoaded())
        wrong += "the libraries are not loaded after the first movie\n";
    for (const std::string& name : FFmpegLibraryNames())
        if (!IsMapped(name.c_str()))
            wrong += name + " is not mapped after the first movie\n";

    MovieDecoder decoder;
    std::vector<std::uint8_t> rgba;
    double seconds = -1;
    if (!decoder.Open(path.string(), false, error) || !decoder.NextFrame(rgba, seconds, error))
        wrong += "the movie could not be decoded: " + error + "\n";
    // Blue within the encoder's rounding.
    else if (rgba.size() != 32u * 16u * 4u || rgba[0] >= 16 || rgba[2] <= 235 || seconds != 0.0)
        wrong += "the first frame is not the blue of the movie at 0 s\n";
    std::filesystem::remove(path);
    return wrong;
}

// In a process of its own (the program is started again for it), because a process opens the libraries
// once, and the missing-library cases map what they found before it.
TEST(FFmpegLibraries, AreOpenedByTheFirstMovieAndNotBefore)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string wrong = CheckTheFirstMovieOpensTheLibraries();
            std::fputs(wrong.empty() ? "as expected\n" : wrong.c_str(), stderr);
            std::_Exit(wrong.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "as expected");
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

INSTANTIATE_TEST_SUITE_P(EachLibrary, MissingLibrary, testing::Values(0, 1, 2, 3, 4));

class FrameWidth : public testing::TestWithParam<int>
{
};

// The converter writes whole blocks of pixels: into rows of exactly the frame's width it ran 32 bytes past
// the buffer at widths of 8 more than a multiple of 16 (360, 200, 424, 648), which broke the heap, and left
// the last pixels of each row wrong at others (854, the phones' 16:9 width, and 34). Every width gives frames
// of width x height x 4 bytes, every pixel of them, the last row's last included, in the movie's colour, and
// writes nothing past them: the buffer handed in holds exactly a frame, with a page that faults behind it.
TEST_P(FrameWidth, GivesWholeFramesOfTheMoviesColour)
{
    const int width = GetParam(), height = 48;
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("FrameWidth" + std::to_string(getpid()) + "-" + std::to_string(width) + ".avi");
    std::string error;
    ASSERT_TRUE(EncodeSolidColorMovie(path.string(), width, height, 10, {{0, 0, 255, 3}}, error)) << error;
    MovieDecoder decoder;
    ASSERT_TRUE(decoder.Open(path.string(), false, error)) << error;
    std::filesystem::remove(path);
    EXPECT_EQ(decoder.GetWidth(), width);
    int frames = 0;
    std::vector<std::uint8_t> rgba;
    ReserveGuarded(rgba, static_cast<size_t>(width) * height * 4);
    double seconds = 0;
    while (decoder.NextFrame(rgba, seconds, error))
    {
        ++frames;
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        int wrong = 0;
        // Blue within the encoder's rounding, opaque.
        for (size_t i = 0; i < rgba.size(); i += 4)
            wrong += rgba[i] < 16 && rgba[i + 1] < 16 && rgba[i + 2] > 235 && rgba[i + 3] == 255 ? 0 : 1;
        EXPECT_EQ(wrong, 0) << "frame " << frames;
    }
    EXPECT_EQ(error, "");
    EXPECT_EQ(frames, 3);
}

INSTANTIATE_TEST_SUITE_P(OnBothSidesOfSixteen, FrameWidth,
                         testing::Values(360, 200, 424, 648, 854, 34, 352, 176));
} // namespace
