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

// The real pacing thread: each frame runs on the calling thread, one request at a time, at most one every
// 1/30 s; the loop ends when no frames are left or stop is set (also from inside a frame), and the thread
// has ended when it returns.
TEST(Pacing, FramesRunOnTheCallingThreadUntilNoneAreLeftOrStop)
{
    using Clock = std::chrono::steady_clock;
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
        std::vector<Clock::time_point> starts;
        std::vector<std::thread::id> threads;
        RunPacedFrames(
            stop, [&] { return !stop && static_cast<int>(starts.size()) < c.frames; },
            [&]
            {
                starts.push_back(Clock::now());
                threads.push_back(std::this_thread::get_id());
                if (static_cast<int>(starts.size()) == c.stopInFrame)
                    stop = true;
            });
        EXPECT_EQ(static_cast<int>(starts.size()), c.expected) << c.frames;
        for (const std::thread::id& thread : threads)
            EXPECT_EQ(thread, std::this_thread::get_id());
        if (starts.size() >= 2)
        {
            const double span = std::chrono::duration<double>(starts.back() - starts.front()).count();
            EXPECT_GE(span, (starts.size() - 1) / 30.0 - 0.001) << c.frames;
        }
    }
    // Stop set from another thread while the loop waits ends it too.
    std::atomic<bool> stop(false);
    std::thread stopper(
        [&stop]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            stop = true;
        });
    int frames = 0;
    RunPacedFrames(
        stop, [] { return true; }, [&frames] { ++frames; });
    stopper.join();
    EXPECT_GE(frames, 1);
}
} // namespace
