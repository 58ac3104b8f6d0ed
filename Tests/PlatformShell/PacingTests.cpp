#include "PlatformShell/Linux/AppController.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace
{
TEST(Pacing, SleepsWhatIsLeftOfAThirtiethOfASecond)
{
    struct Case
    {
        double frameSeconds;
        double expectedSleep;
    };
    const Case cases[] = {
        {0.010, 1.0 / 30.0 - 0.010},
        {0.0, 1.0 / 30.0},
        {1.0 / 30.0, 0.0},
        {0.0335, 0.0},  // late by up to 1 ms: the next request follows at once
        {0.040, 0.001}, // later than that: 1 ms
        {5.0, 0.001},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(PacingSleepSeconds(c.frameSeconds), c.expectedSleep, 1e-12) << c.frameSeconds;
}

// The real pacing thread: each frame runs on the calling thread, one request at a time; the loop ends when
// no frames are left or stop is set (also from inside a frame), and the thread has ended when it returns.
TEST(Pacing, FramesRunOnTheCallingThreadUntilNoneAreLeftOrStop)
{
    struct Case
    {
        int frames;
        int stopInFrame; // 0: never
        int expected;
    };
    const Case cases[] = {{4, 0, 4}, {10, 2, 2}, {0, 0, 0}};
    for (const Case& c : cases)
    {
        std::atomic<bool> stop(false);
        std::vector<std::thread::id> threads;
        RunPacedFrames(
            stop, [&] { return !stop && static_cast<int>(threads.size()) < c.frames; },
            [&]
            {
                threads.push_back(std::this_thread::get_id());
                if (static_cast<int>(threads.size()) == c.stopInFrame)
                    stop = true;
            });
        EXPECT_EQ(static_cast<int>(threads.size()), c.expected) << c.frames;
        for (const std::thread::id& thread : threads)
            EXPECT_EQ(thread, std::this_thread::get_id());
    }
    // Stop set from another thread, once frames run, ends the loop too.
    std::atomic<bool> stop(false);
    std::atomic<int> frames(0);
    std::thread stopper(
        [&]
        {
            while (frames.load() < 2)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            stop = true;
        });
    RunPacedFrames(
        stop, [] { return true; }, [&frames] { ++frames; });
    stopper.join();
    EXPECT_GE(frames.load(), 2);
}
} // namespace
