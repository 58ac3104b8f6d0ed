#include "PlatformShell/Linux/Accelerometer.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const char* const kForced = "-> force accelerometer registration\n";

// The frames (1 for the first) on which the watchdog forced a registration.
std::vector<int> ForcedFrames(int frames, int sampleOnFrame = 0, int unregisterOnFrame = 0)
{
    std::vector<int> forced;
    for (int frame = 1; frame <= frames; ++frame)
    {
        if (frame == sampleOnFrame)
            AccelerometerDidAccelerate(0.0f, -1.0f, 0.0f, frame / 30.0);
        if (frame == unregisterOnFrame)
            UnregisterAccelerometer();
        LogCapture capture;
        RunAccelerometerWatchdog();
        if (capture.Contains(kForced))
            forced.push_back(frame);
    }
    return forced;
}

class AccelerometerWatchdog : public testing::Test
{
protected:
    void SetUp() override { ResetAccelerometer(); }
    void TearDown() override { ResetAccelerometer(); }
};

TEST_F(AccelerometerWatchdog, WithoutSamplesRegistersOnTheFirstFrameAndEveryNinetieth)
{
    EXPECT_EQ(ForcedFrames(200), (std::vector<int>{1, 91, 181}));
    EXPECT_TRUE(IsAccelerometerRegistered());
}

TEST_F(AccelerometerWatchdog, SamplesWithTheDelegateSetStopIt)
{
    EXPECT_EQ(ForcedFrames(200, 5), (std::vector<int>{1}));
}

TEST_F(AccelerometerWatchdog, ALostDelegateIsRegisteredAgainWhenTheCounterRunsOut)
{
    // The sample on frame 5 stops the counter with 86 frames left; once the delegate goes on frame 100 the
    // count resumes from there.
    EXPECT_EQ(ForcedFrames(200, 5, 100), (std::vector<int>{1, 186}));
}
} // namespace
