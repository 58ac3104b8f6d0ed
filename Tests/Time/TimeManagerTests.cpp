#include "Runtime/Input/TimeManager.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Misc/PlayerPlatform.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
double gFakeNow = 0.0;
double FakeClock()
{
    return gFakeNow;
}

class TimeManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Object::InitializeAllClasses();
        gFakeNow = 100.0;
        SetMonotonicClockSource(FakeClock);
        m_Time.reset(static_cast<TimeManager*>(Object::Produce(ClassID(TimeManager))));
        ASSERT_NE(m_Time, nullptr);
        m_Time->ResetTime();
    }
    void TearDown() override
    {
        DeleteObject(m_Time.release());
        SetMonotonicClockSource(nullptr);
    }

    // Past the two frames that ignore real time: the frame clock then stands at 0.02 s.
    void RunStartFrames()
    {
        m_Time->Update();
        m_Time->Update();
    }
    // One frame after `seconds` of real time; answers the frame clock's step.
    double FrameAfter(double seconds)
    {
        gFakeNow += seconds;
        const double before = m_Time->GetFrameTime();
        m_Time->Update();
        return m_Time->GetFrameTime() - before;
    }
    int CountFixedSteps()
    {
        int steps = 0;
        while (m_Time->StepFixedTime() && steps < 1000)
            ++steps;
        return steps;
    }
    // As the player loop steps, until the manager says no more; ten million, far more than any frame of sound
    // settings takes, stands for a frame that would never end.
    int CountAllFixedSteps()
    {
        int steps = 0;
        while (m_Time->StepFixedTime() && steps < 10000000)
            ++steps;
        return steps;
    }

    struct Deleter
    {
        void operator()(TimeManager* time) const { DeleteObject(time); }
    };
    std::unique_ptr<TimeManager, Deleter> m_Time;
};

TEST_F(TimeManagerTest, FirstFramesIgnoreRealTime)
{
    gFakeNow += 5.0;
    m_Time->Update();
    EXPECT_DOUBLE_EQ(m_Time->GetFrameTime(), 0.0);
    // The first fixed step after a reset is taken at once, at fixed time 0, and only one.
    EXPECT_TRUE(m_Time->StepFixedTime());
    EXPECT_DOUBLE_EQ(m_Time->GetCurTime(), 0.0);
    EXPECT_TRUE(m_Time->IsUsingFixedTimeStep());
    EXPECT_FALSE(m_Time->StepFixedTime());
    EXPECT_FALSE(m_Time->IsUsingFixedTimeStep());

    // The second frame advances by 0.02 s times the scale whatever the real time (the reset counts as a
    // pause).
    m_Time->SetTimeScale(0.5f);
    gFakeNow += 5.0;
    m_Time->Update();
    EXPECT_NEAR(m_Time->GetFrameTime(), 0.01, 1e-7);
    EXPECT_EQ(m_Time->GetFrameCount(), 2);
    EXPECT_EQ(m_Time->GetRenderedFrameCount(), 2);
}

struct FrameCase
{
    const char* name;
    float timeScale;
    int captureFramerate;
    double realSeconds;
    double expectedStep;
};

class TimeManagerFrames : public TimeManagerTest, public testing::WithParamInterface<FrameCase>
{
};

TEST_P(TimeManagerFrames, FrameStepFollowsScaleAndBounds)
{
    const FrameCase& c = GetParam();
    RunStartFrames();
    m_Time->SetTimeScale(c.timeScale);
    m_Time->SetCaptureFramerate(c.captureFramerate);
    EXPECT_NEAR(FrameAfter(c.realSeconds), c.expectedStep, 1e-6) << c.name;
    EXPECT_NEAR(m_Time->GetDeltaTime(), c.expectedStep, 1e-6) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeManagerFrames,
    testing::Values(FrameCase{"real time at scale 1", 1.0f, 0, 0.05, 0.05},
                    FrameCase{"scaled real time", 2.0f, 0, 0.05, 0.1},
                    // A stall is cut to the maximum step (1/3 s by default) times the scale.
                    FrameCase{"stall", 1.0f, 0, 2.0, 1.0 / 3.0},
                    FrameCase{"scaled stall", 0.5f, 0, 2.0, 1.0 / 6.0},
                    // Time scale 0 stops the clock, except that frames closer than 0.00001 s still move it.
                    FrameCase{"paused by scale", 0.0f, 0, 0.05, 0.0},
                    FrameCase{"frames too close", 0.0f, 0, 0.0, 0.00001},
                    FrameCase{"capture framerate 25", 1.0f, 25, 3.0, 0.04},
                    FrameCase{"capture framerate scaled", 0.5f, 25, 0.0, 0.02}),
    [](const testing::TestParamInfo<FrameCase>& info)
    {
        std::string name = info.param.name;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST_F(TimeManagerTest, StallMovesTheZeroTimeSoTheNextFrameMeasuresFromIt)
{
    RunStartFrames();
    EXPECT_NEAR(FrameAfter(2.0), 1.0 / 3.0, 1e-6);
    EXPECT_NEAR(FrameAfter(0.05), 0.05, 1e-6);
    // At scale 1 the frame time is the real time since the zero time.
    EXPECT_NEAR(FrameAfter(0.03), 0.03, 1e-6);
    EXPECT_NEAR(m_Time->GetRealtimeSinceStartup(), 2.08, 1e-9);
}

TEST_F(TimeManagerTest, FixedStepsCoverTheFrameTimeOnce)
{
    RunStartFrames();
    // Frame clock at 0.02: the step at 0 was not yet taken by this manager, then the one at 0.02.
    EXPECT_EQ(CountFixedSteps(), 2);
    // 0.05 s later the frame is at 0.07: steps at 0.04 and 0.06.
    FrameAfter(0.05);
    EXPECT_EQ(CountFixedSteps(), 2);
    EXPECT_NEAR(m_Time->GetFixedTime(), 0.06, 1e-6);
    // 0.005 s later (0.075) no new step is due yet.
    FrameAfter(0.005);
    EXPECT_EQ(CountFixedSteps(), 0);
    // Scale 0 stops the fixed clock too.
    m_Time->SetTimeScale(0.0f);
    FrameAfter(0.5);
    EXPECT_EQ(CountFixedSteps(), 0);
    // A stall at scale 1 takes the 1/3 s bound: 0.075 + 0.333 reaches the steps 0.08 ... 0.40.
    m_Time->SetTimeScale(1.0f);
    FrameAfter(2.0);
    EXPECT_EQ(CountFixedSteps(), 17);
}

TEST_F(TimeManagerTest, CurrentClockIsTheFixedOneOnlyInsideAStep)
{
    RunStartFrames();
    FrameAfter(0.05);
    ASSERT_TRUE(m_Time->StepFixedTime());
    EXPECT_DOUBLE_EQ(m_Time->GetCurTime(), m_Time->GetFixedTime());
    EXPECT_FLOAT_EQ(m_Time->GetDeltaTime(), 0.02f);
    while (m_Time->StepFixedTime())
    {
    }
    EXPECT_DOUBLE_EQ(m_Time->GetCurTime(), m_Time->GetFrameTime());
    EXPECT_NEAR(m_Time->GetDeltaTime(), 0.05, 1e-6);
}

TEST_F(TimeManagerTest, TimeSinceLevelLoadCountsFromTheLoad)
{
    RunStartFrames();
    FrameAfter(0.1);
    m_Time->DidLoadLevel();
    EXPECT_DOUBLE_EQ(m_Time->GetTimeSinceLevelLoad(), 0.0);
    FrameAfter(0.05);
    EXPECT_NEAR(m_Time->GetTimeSinceLevelLoad(), 0.05, 1e-9);
    // Inside a fixed step it is based on the fixed time (the first step after the reset, at 0).
    ASSERT_TRUE(m_Time->StepFixedTime());
    EXPECT_NEAR(m_Time->GetTimeSinceLevelLoad(), m_Time->GetFixedTime() - 0.12, 1e-9);
}

TEST_F(TimeManagerTest, PauseMakesTheNextFrameAFixedStep)
{
    RunStartFrames();
    m_Time->MarkPaused();
    EXPECT_NEAR(FrameAfter(30.0), 0.02, 1e-7);
    EXPECT_NEAR(FrameAfter(0.05), 0.05, 1e-6);
}

TEST_F(TimeManagerTest, TimeScaleOf100AndAboveIsRefused)
{
    struct Case
    {
        float scale;
        float expected;
        bool logged;
    };
    // Below 0.01 is taken, negatives too; what is no finite number is refused, -infinity too: it would turn
    // the frame time NaN.
    const Case cases[] = {{99.9f, 99.9f, false},    {100.0f, 99.9f, true},   {NAN, 99.9f, true},
                          {-INFINITY, 99.9f, true}, {INFINITY, 99.9f, true}, {0.0f, 0.0f, false},
                          {-1.0f, -1.0f, false},    {1000.0f, -1.0f, true},  {-1e30f, -1e30f, false},
                          {-INFINITY, -1e30f, true}};
    for (const Case& c : cases)
    {
        LogCapture capture;
        m_Time->SetTimeScale(c.scale);
        EXPECT_FLOAT_EQ(m_Time->GetTimeScale(), c.expected) << c.scale;
        const std::string log = capture.Take();
        EXPECT_EQ(log.find("Time.timeScale is out of range. Needs to be between 0.01 and 100.") !=
                      std::string::npos,
                  c.logged)
            << c.scale;
        if (c.logged)
        {
            EXPECT_NE(log.find("Runtime/Input/TimeManager Line: 293"), std::string::npos) << log;
        }
    }
}

TEST_F(TimeManagerTest, StepSettersClamp)
{
    struct Case
    {
        float fixedStep;
        float maximumStep;
        float expectedFixed;
        float expectedMaximum;
    };
    const Case cases[] = {
        {0.0f, 0.2f, 0.0001f, 0.2f},
        {20.0f, 0.2f, 10.0f, 10.0f},  // raised to the fixed step, even past 1/3 s
        {0.05f, 0.01f, 0.05f, 0.05f}, // a maximum below the fixed step is raised to it
        // NaN is the largest cap, 1/3 s, as a file's NaN is (raised to a fixed step above it).
        {0.5f, NAN, 0.5f, 0.5f},
        {0.02f, NAN, 0.02f, 1.0f / 3.0f},
        {0.02f, 1.0f, 0.02f, 1.0f / 3.0f},
    };
    for (const Case& c : cases)
    {
        m_Time->SetFixedDeltaTime(c.fixedStep);
        m_Time->SetMaximumDeltaTime(c.maximumStep);
        EXPECT_FLOAT_EQ(m_Time->GetFixedDeltaTime(), c.expectedFixed) << c.fixedStep;
        EXPECT_FLOAT_EQ(m_Time->GetMaximumDeltaTime(), c.expectedMaximum) << c.fixedStep;
    }
    // Raising the fixed step raises a maximum that falls below it.
    m_Time->SetMaximumDeltaTime(0.03f);
    m_Time->SetFixedDeltaTime(0.1f);
    EXPECT_FLOAT_EQ(m_Time->GetMaximumDeltaTime(), 0.1f);
}

TEST_F(TimeManagerTest, SerializedFieldsAreThreeFlaggedFloats)
{
    TypeTree tree;
    GenerateTypeTree(*m_Time, tree);
    EXPECT_EQ(tree.m_Type, "TimeManager");
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
    {
        names.push_back(child.m_Name);
        EXPECT_EQ(child.m_Type, "float");
        EXPECT_EQ(child.m_ByteSize, 4);
        EXPECT_EQ(child.m_MetaFlag & 2048u, 2048u);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Fixed Timestep", "Maximum Allowed Timestep", "m_TimeScale"}));
}

TEST_F(TimeManagerTest, LoadedStepsAreClampedAndTheScaleTaken)
{
    struct Case
    {
        float fixedStep, maximumStep, scale;
        float expectedFixed, expectedMaximum;
    };
    const Case cases[] = {
        {0.01f, 0.1f, 0.5f, 0.01f, 0.1f},        {0.0f, 5.0f, 1.0f, 0.0001f, 1.0f / 3.0f},
        {50.0f, 0.1f, 1.0f, 10.0f, 1.0f / 3.0f}, // 1/3 wins over the raise to the fixed step
        {0.2f, 0.1f, 1.0f, 0.2f, 0.2f},          {NAN, NAN, 1.0f, 0.0001f, 1.0f / 3.0f},
    };
    for (const Case& c : cases)
    {
        // Written from raw bytes, as a damaged or hand-made file would hold them.
        std::vector<UInt8> bytes(12);
        std::memcpy(&bytes[0], &c.fixedStep, 4);
        std::memcpy(&bytes[4], &c.maximumStep, 4);
        std::memcpy(&bytes[8], &c.scale, 4);
        ReadObjectFromMemory(*m_Time, bytes);
        m_Time->AwakeAfterLoad(1);
        m_Time->ResetTime();
        EXPECT_FLOAT_EQ(m_Time->GetFixedDeltaTime(), c.expectedFixed) << c.fixedStep;
        EXPECT_FLOAT_EQ(m_Time->GetMaximumDeltaTime(), c.expectedMaximum) << c.fixedStep;
        EXPECT_FLOAT_EQ(m_Time->GetTimeScale(), c.scale) << c.fixedStep;
        std::vector<UInt8> written;
        WriteObjectToMemory(*m_Time, written);
        ASSERT_EQ(written.size(), 12u);
        float stored;
        std::memcpy(&stored, &written[0], 4);
        EXPECT_FLOAT_EQ(stored, c.expectedFixed);
    }
}

TEST_F(TimeManagerTest, LoadedTimeScaleTheSetterRefusesIsRefused)
{
    struct Case
    {
        float scale;
        float expected;
        bool logged;
    };
    // 4.36e27 is what a damaged level's bytes gave: its first frames would have run fixed steps for ever.
    // -infinity is what another damaged level gave: its third frame turned the frame time NaN.
    const Case cases[] = {{99.9f, 99.9f, false}, {0.0f, 0.0f, false},    {-1.0f, -1.0f, false},
                          {100.0f, 1.0f, true},  {4.36e27f, 1.0f, true}, {INFINITY, 1.0f, true},
                          {NAN, 1.0f, true},     {-INFINITY, 1.0f, true}};
    for (const Case& c : cases)
    {
        m_Time->SetTimeScale(1.0f);
        const float steps[3] = {0.02f, 1.0f / 3.0f, c.scale};
        std::vector<UInt8> bytes(12);
        std::memcpy(bytes.data(), steps, 12);
        ReadObjectFromMemory(*m_Time, bytes);
        LogCapture capture;
        m_Time->AwakeAfterLoad(1);
        m_Time->ResetTime();
        const std::string log = capture.Take();
        EXPECT_EQ(log.find("Time.timeScale is out of range. Needs to be between 0.01 and 100.") !=
                      std::string::npos,
                  c.logged)
            << c.scale << log;
        EXPECT_FLOAT_EQ(m_Time->GetTimeScale(), c.expected) << c.scale;
        // What is written back is the scale in use, not the refused one.
        std::vector<UInt8> written;
        WriteObjectToMemory(*m_Time, written);
        ASSERT_EQ(written.size(), 12u);
        float stored;
        std::memcpy(&stored, &written[8], 4);
        EXPECT_FLOAT_EQ(stored, c.expected) << c.scale;
        // The second frame (0.02 s times the scale) takes a bounded number of fixed steps, and so does the
        // third, which measures real time from the second's.
        RunStartFrames();
        EXPECT_LT(CountFixedSteps(), 1000) << c.scale;
        FrameAfter(0.05);
        EXPECT_TRUE(std::isfinite(m_Time->GetFrameTime())) << c.scale;
        EXPECT_LT(CountFixedSteps(), 1000) << c.scale;
    }
}

TEST_F(TimeManagerTest, LoadedStepsThatAreNoFiniteNumberAreBounded)
{
    struct Case
    {
        float fixedStep, maximumStep;
        float expectedFixed, expectedMaximum;
    };
    // Infinities are clamped as any value out of range is; NaN is the smallest step and the largest cap.
    const Case cases[] = {
        {INFINITY, INFINITY, 10.0f, 1.0f / 3.0f}, // 1/3 wins over the raise to the fixed step
        {-INFINITY, -INFINITY, 0.0001f, 0.0001f},
        {NAN, -INFINITY, 0.0001f, 0.0001f},
        {0.02f, NAN, 0.02f, 1.0f / 3.0f},
    };
    for (const Case& c : cases)
    {
        const float fields[3] = {c.fixedStep, c.maximumStep, 1.0f};
        std::vector<UInt8> bytes(12);
        std::memcpy(bytes.data(), fields, 12);
        ReadObjectFromMemory(*m_Time, bytes);
        m_Time->AwakeAfterLoad(1);
        m_Time->ResetTime();
        EXPECT_FLOAT_EQ(m_Time->GetFixedDeltaTime(), c.expectedFixed) << c.fixedStep << " " << c.maximumStep;
        EXPECT_FLOAT_EQ(m_Time->GetMaximumDeltaTime(), c.expectedMaximum)
            << c.fixedStep << " " << c.maximumStep;
    }
    // The same values from a script.
    const Case setters[] = {
        {INFINITY, INFINITY, 10.0f, 1.0f / 3.0f},
        {-INFINITY, -INFINITY, 0.0001f, 0.0001f},
        {0.02f, INFINITY, 0.02f, 1.0f / 3.0f},
        {0.02f, -INFINITY, 0.02f, 0.02f},
    };
    for (const Case& c : setters)
    {
        m_Time->SetFixedDeltaTime(c.fixedStep);
        m_Time->SetMaximumDeltaTime(c.maximumStep);
        EXPECT_FLOAT_EQ(m_Time->GetFixedDeltaTime(), c.expectedFixed) << c.fixedStep << " " << c.maximumStep;
        EXPECT_FLOAT_EQ(m_Time->GetMaximumDeltaTime(), c.expectedMaximum)
            << c.fixedStep << " " << c.maximumStep;
    }
}

// However far ahead of the fixed clock the frame clock stands, and whatever it holds, one frame takes no more
// fixed steps than its longest step holds: with the defaults 1/3 s of 0.02 s, 17, and two more.
TEST_F(TimeManagerTest, FixedStepsOfOneFrameEndWhateverTheFrameClockHolds)
{
    struct Case
    {
        double frameTime;
        int steps;
    };
    const Case cases[] = {{NAN, 0}, {INFINITY, 19}, {1e300, 19}, {-INFINITY, 0}, {1.0, 19}};
    for (const Case& c : cases)
    {
        m_Time->ResetTime();
        RunStartFrames();
        CountFixedSteps();
        m_Time->Update();
        m_Time->SetTime(c.frameTime);
        EXPECT_EQ(CountAllFixedSteps(), c.steps) << c.frameTime;
        EXPECT_FALSE(m_Time->IsUsingFixedTimeStep()) << c.frameTime;
    }
    // The frame clock 1 s ahead: the fixed clock, cut short at 0.40, catches up in the frames that follow,
    // 19 steps a frame, to the step at 1.0 (30 more steps; frames closer than 0.00001 s hardly move it).
    EXPECT_NEAR(FrameAfter(0.0), 0.00001, 1e-9);
    EXPECT_EQ(CountAllFixedSteps(), 19);
    FrameAfter(0.0);
    EXPECT_EQ(CountAllFixedSteps(), 11);
    EXPECT_NEAR(m_Time->GetFixedTime(), 1.0, 1e-6);
}

// The bound never cuts the steps that sound settings ask for: after each frame the fixed clock stands within
// one step behind the frame clock.
TEST_F(TimeManagerTest, FixedStepsOfTheLongestSoundFramesAreAllTaken)
{
    struct Case
    {
        const char* name;
        float timeScale;
        float fixedStep;
        int captureFramerate;
        double realSeconds;
    };
    const Case cases[] = {
        // 99.9 x 1/3 s in steps of 0.0001 s: 333,000 steps.
        {"stall at the largest scale and smallest step", 99.9f, 0.0001f, 0, 2.0},
        // A captured frame of 1 s at scale 99.9: 999,000 steps.
        {"one captured frame a second", 99.9f, 0.0001f, 1, 0.0},
        {"real time at scale 1", 1.0f, 0.02f, 0, 0.2},
        {"a stall with the largest step", 3.0f, 10.0f, 0, 5.0},
    };
    for (const Case& c : cases)
    {
        m_Time->ResetTime();
        RunStartFrames();
        CountAllFixedSteps();
        m_Time->SetTimeScale(c.timeScale);
        m_Time->SetFixedDeltaTime(c.fixedStep);
        m_Time->SetCaptureFramerate(c.captureFramerate);
        for (int frame = 0; frame < 3; ++frame)
        {
            FrameAfter(c.realSeconds);
            CountAllFixedSteps();
            const double behind = m_Time->GetFrameTime() - m_Time->GetFixedTime();
            EXPECT_GE(behind, 0.0) << c.name;
            EXPECT_LT(behind, c.fixedStep) << c.name << " frame " << frame;
        }
    }
    // A script that shortens the fixed step inside a step of a stalled frame: the frame's remaining 1/3 s is
    // taken in the new steps, as many as they are.
    m_Time->SetFixedDeltaTime(0.02f);
    m_Time->ResetTime();
    RunStartFrames();
    CountAllFixedSteps();
    FrameAfter(2.0);
    ASSERT_TRUE(m_Time->StepFixedTime());
    m_Time->SetFixedDeltaTime(0.0001f);
    CountAllFixedSteps();
    EXPECT_LT(m_Time->GetFrameTime() - m_Time->GetFixedTime(), 0.0001);
}

TEST(MonotonicSeconds, StartsAtZeroAndRises)
{
    SetMonotonicClockSource(nullptr);
    const double first = MonotonicSeconds();
    EXPECT_LT(first, 0.001);
    EXPECT_GE(MonotonicSeconds(), first);
}
} // namespace
