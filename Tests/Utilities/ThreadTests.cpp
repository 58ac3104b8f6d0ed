#include "Runtime/Utilities/Thread.h"
#include "Tests/Support/LogCapture.h"

#include <atomic>
#include <gtest/gtest.h>

namespace
{
struct Worker
{
    std::atomic<bool> stop{false};
    std::atomic<int> passes{0};
    std::atomic<bool> left{false};
    Thread* thread = nullptr;
    bool sawQuitRequest = false;
};

// Stops on a flag of its own, like the streamed-audio feeder.
void RunUntilStopped(void* userData)
{
    Worker& worker = *static_cast<Worker*>(userData);
    while (!worker.stop.load())
    {
        worker.passes++;
        Thread::Sleep(0.001);
    }
    worker.left = true;
}

void WaitForQuitRequest(void* userData)
{
    Worker& worker = *static_cast<Worker*>(userData);
    while (!worker.thread->IsQuitRequested())
        Thread::Sleep(0.001);
    worker.sawQuitRequest = true;
}

void ReturnAtOnce(void* userData)
{
    static_cast<Worker*>(userData)->passes++;
}

TEST(Thread, RunsTheEntryUntilItsOwnerStopsIt)
{
    Worker worker;
    Thread thread;
    EXPECT_FALSE(thread.IsRunning());
    ASSERT_TRUE(thread.Run(RunUntilStopped, &worker));
    EXPECT_TRUE(thread.IsRunning());
    while (worker.passes.load() < 3)
        Thread::Sleep(0.001);
    worker.stop = true;
    LogCapture capture;
    thread.WaitForExit();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(capture.Take(), "");
}

TEST(Thread, WaitForExitRequestsQuitBeforeJoining)
{
    Worker worker;
    Thread thread;
    worker.thread = &thread;
    ASSERT_TRUE(thread.Run(WaitForQuitRequest, &worker));
    thread.WaitForExit();
    EXPECT_TRUE(worker.sawQuitRequest);
    EXPECT_FALSE(thread.IsRunning());
}

TEST(Thread, RunsAgainAfterTheEntryReturned)
{
    Worker worker;
    Thread thread;
    ASSERT_TRUE(thread.Run(ReturnAtOnce, &worker));
    while (thread.IsRunning())
        Thread::Sleep(0.001);
    // Not running: waiting does nothing visible.
    thread.WaitForExit();
    ASSERT_TRUE(thread.Run(ReturnAtOnce, &worker));
    thread.WaitForExit();
    EXPECT_EQ(worker.passes.load(), 2);
}

TEST(Thread, RefusesASecondRunWhileRunning)
{
    Worker worker;
    Thread thread;
    ASSERT_TRUE(thread.Run(RunUntilStopped, &worker));
    {
        LogCapture capture;
        EXPECT_FALSE(thread.Run(ReturnAtOnce, &worker));
        EXPECT_TRUE(capture.Contains("Thread is already running"));
    }
    worker.stop = true;
    thread.WaitForExit();
    EXPECT_FALSE(thread.IsRunning());
}

TEST(Thread, DestroyingARunningThreadReportsItAndLeavesItRunning)
{
    Worker worker;
    Thread* thread = new Thread();
    ASSERT_TRUE(thread->Run(RunUntilStopped, &worker));
    {
        LogCapture capture;
        // The destructor neither stops nor joins; the entry goes on after the object is gone.
        delete thread;
        EXPECT_EQ(capture.Take(), "***Thread was not cleaned up!***");
    }
    const int passes = worker.passes.load();
    while (worker.passes.load() < passes + 2)
        Thread::Sleep(0.001);
    worker.stop = true;
    while (!worker.left.load())
        Thread::Sleep(0.001);
    // The thread's last step, after its entry, must not touch the gone owner (the sanitizer build
    // would catch it).
    Thread::Sleep(0.01);
}

TEST(Thread, DestroyingAnIdleThreadSaysNothing)
{
    Worker worker;
    LogCapture capture;
    {
        Thread idle;
    }
    {
        Thread finished;
        ASSERT_TRUE(finished.Run(ReturnAtOnce, &worker));
        while (finished.IsRunning())
            Thread::Sleep(0.001);
    }
    EXPECT_EQ(capture.Take(), "");
}

struct SleepCase
{
    double seconds;
    long wholeSeconds;
    long nanoseconds;
};

class SleepInterval : public testing::TestWithParam<SleepCase>
{
};

TEST_P(SleepInterval, SplitsWholeSecondsAndMicroseconds)
{
    const timespec interval = Thread::SleepInterval(GetParam().seconds);
    EXPECT_EQ(interval.tv_sec, GetParam().wholeSeconds);
    EXPECT_EQ(interval.tv_nsec, GetParam().nanoseconds);
}

// The fraction is cut to whole microseconds; 4096 / 44100 s is the audio feeder's pause.
INSTANTIATE_TEST_SUITE_P(Cases, SleepInterval,
                         testing::Values(SleepCase{1.25, 1, 250000000}, SleepCase{0.0000015, 0, 1000},
                                         SleepCase{4096.0 / 44100.0, 0, 92879000}, SleepCase{2.0, 2, 0},
                                         SleepCase{0.0, 0, 0}, SleepCase{-1.5, 0, 0},
                                         // float(0.99999999) rounds to 1: the whole second, no fraction.
                                         SleepCase{0.99999999, 1, 0}));

TEST(Mutex, RecursiveMutexMayBeLockedAgainByItsHolder)
{
    PlatformMutex mutex;
    MutexInitRecursive(mutex);
    MutexLock(mutex);
    MutexLock(mutex);
    EXPECT_EQ(pthread_mutex_trylock(&mutex), 0);
    MutexUnlock(mutex);
    MutexUnlock(mutex);
    MutexUnlock(mutex);
    MutexDestroy(mutex);
}
} // namespace
