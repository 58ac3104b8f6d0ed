/*
 * Checks which steps a player loop frame runs, in which order and how often, without real time
 * passing. The fixture puts a time manager and a delayed call manager into an otherwise empty
 * manager table, replaces the clock with a variable and installs an observer. RunFrame moves that
 * clock, runs one PlayerLoop and returns the step names the observer collected, which the tests
 * compare or count. Clock, observer, manager table and installed steps are global to the process,
 * so each test has to put them back.
 */
#include "Runtime/Misc/PlayerLoop.h"

#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerPlatform.h"

#include <gtest/gtest.h>

namespace
{
// The time FakeClock reports, in seconds. It is a global because the clock source is a plain
// function with no user data to carry it.
double gFakeNow = 0.0;
double FakeClock()
{
    return gFakeNow;
}

// userData must be the vector given to SetPlayerLoopObserver, and it has to outlive the
// registration.
void RecordStep(PlayerLoopStep step, void* userData)
{
    static_cast<std::vector<std::string>*>(userData)->push_back(GetPlayerLoopStepName(step));
}

class PlayerLoopTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Object::InitializeAllClasses();
        // A copy of the whole table, taken before the slots are cleared, so that TearDown can put
        // back what was there.
        m_SavedTable = GetManagerTable();
        for (GameManager*& manager : GetManagerTable().m_Managers)
            manager = nullptr;
        // Set before the clock is installed and the time is reset, so that every test starts from
        // the same reading.
        gFakeNow = 10.0;
        SetMonotonicClockSource(FakeClock);
        m_Time = static_cast<TimeManager*>(Object::Produce(ClassID(TimeManager)));
        m_Calls = static_cast<DelayedCallManager*>(Object::Produce(ClassID(DelayedCallManager)));
        GetManagerTable().m_Managers[kTimeManagerSlot] = m_Time;
        GetManagerTable().m_Managers[kDelayedCallManagerSlot] = m_Calls;
        m_Time->ResetTime();
        ResetPlayerState();
        // Without this only the first test in the process would see a first frame, the one that
        // has no PresentFrame.
        ResetPlayerLoopFirstFrame();
        SetPlayerLoopObserver(RecordStep, &m_Steps);
    }
    void TearDown() override
    {
        // The observer goes first: it points at m_Steps, which dies with the fixture.
        SetPlayerLoopObserver(nullptr, nullptr);
        DeleteObject(m_Calls);
        DeleteObject(m_Time);
        // Restored after both managers are deleted, which also drops the slots that still point at
        // them.
        GetManagerTable() = m_SavedTable;
        SetMonotonicClockSource(nullptr);
    }

    // Advances add up over a test's calls. The steps come back as a copy, so an earlier frame's
    // list survives the clear of the next call.
    std::vector<std::string> RunFrame(double realSeconds)
    {
        gFakeNow += realSeconds;
        m_Steps.clear();
        PlayerLoop();
        return m_Steps;
    }

    static int Count(const std::vector<std::string>& steps, const std::string& name)
    {
        int count = 0;
        for (const std::string& step : steps)
            count += step == name ? 1 : 0;
        return count;
    }

    ManagerTable m_SavedTable;
    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Calls = nullptr;
    std::vector<std::string> m_Steps;
};

TEST_F(PlayerLoopTest, FrameRunsItsStepsInOrder)
{
    // The first frame presents nothing and takes the one fixed step at time 0.
    const std::vector<std::string> expected = {"TimeUpdate",
                                               "LevelLoad",
                                               "ReleaseTemporaryRenderBuffers",
                                               "ExpireTextMeshes",
                                               "InputAxes",
                                               "DelayedCallsStartOfFrame",
                                               "PhysicsPrepare",
                                               "AudioFixedUpdate",
                                               "FixedBehaviourUpdate",
                                               "AnimationFixedUpdate",
                                               "PhysicsSimulate",
                                               "DelayedCallsFixedStep",
                                               "PhysicsInterpolate",
                                               "GUIEvents",
                                               "BehaviourUpdate",
                                               "DelayedCallsAfterUpdate",
                                               "AnimationUpdate",
                                               "CharacterControllers",
                                               "NetworkUpdate",
                                               "LateBehaviourUpdate",
                                               "DelayedCallsAfterLateUpdate",
                                               "AudioUpdate",
                                               "Particles",
                                               "Renderers",
                                               "SkinnedMeshes",
                                               "NativeMessages",
                                               "UpdateManager",
                                               "RenderCameras",
                                               "GUIFrameEvent",
                                               "DelayedCallsEndOfFrame",
                                               "SceneEndOfFrame",
                                               "Screenshot",
                                               "InputClearFrame"};
    EXPECT_EQ(RunFrame(0.0), expected);

    // Every later frame first presents the previous one.
    const std::vector<std::string> second = RunFrame(0.0);
    // Stops the test here when nothing was recorded, since front() and begin() + 1 need at least
    // one element.
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second.front(), "PresentFrame");
    // The fixed-step entries are expected again although no real time passed: the second frame
    // moves the clock by 0.02 s by itself, which makes the next step due.
    EXPECT_EQ(std::vector<std::string>(second.begin() + 1, second.end()), expected);
}

struct FixedStepCase
{
    // Becomes part of the test's name, so it must be unique among the cases and hold only
    // characters GoogleTest accepts there.
    const char* name;
    float timeScale;
    double realSeconds; // of the third frame, after the two that ignore real time
    int expectedSteps;
};

// Takes WithParamInterface, not TestWithParam, because PlayerLoopTest already brings testing::Test
// and a second copy of that base would be ambiguous.
class PlayerLoopFixedSteps : public PlayerLoopTest, public testing::WithParamInterface<FixedStepCase>
{
};

TEST_P(PlayerLoopFixedSteps, FrameTakesTheDueFixedSteps)
{
    const FixedStepCase& c = GetParam();
    // First frame: one step at fixed time 0; second: the clock moves 0.02 s, one step at 0.02.
    EXPECT_EQ(Count(RunFrame(5.0), "FixedBehaviourUpdate"), 1);
    EXPECT_EQ(Count(RunFrame(5.0), "FixedBehaviourUpdate"), 1);
    // Changed only after the two opening frames, so every case starts its third frame at 0.02 s
    // with the step at 0.02 already taken.
    m_Time->SetTimeScale(c.timeScale);
    const std::vector<std::string> steps = RunFrame(c.realSeconds);
    // The three counts must agree, as scripts, physics and delayed calls each run once in every
    // fixed step.
    EXPECT_EQ(Count(steps, "FixedBehaviourUpdate"), c.expectedSteps);
    EXPECT_EQ(Count(steps, "PhysicsSimulate"), c.expectedSteps);
    EXPECT_EQ(Count(steps, "DelayedCallsFixedStep"), c.expectedSteps);
    // The physics preparation runs once, and only in frames with a fixed step.
    EXPECT_EQ(Count(steps, "PhysicsPrepare"), c.expectedSteps > 0 ? 1 : 0);
}

// The third frame ends at 0.02 plus the scaled real time. OneStep reaches 0.045 and takes 0.04;
// ThreeSteps reaches 0.085 and takes 0.04, 0.06 and 0.08. StallAtHalfSpeed is cut to 1/3 s before
// scaling, so it reaches about 0.187 and takes the eight steps 0.04 to 0.18. At scale zero the
// clock stays at 0.02, whose step is not taken twice.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerLoopFixedSteps,
                         testing::Values(
                             // 0.02 + 0.01: the next step (0.04) is not due yet.
                             FixedStepCase{"BeforeTheNextStep", 1.0f, 0.01, 0},
                             FixedStepCase{"OneStep", 1.0f, 0.025, 1},
                             FixedStepCase{"ThreeSteps", 1.0f, 0.065, 3},
                             // A stall is cut to 1/3 s: 0.02 + 0.333 covers the steps 0.04 ... 0.34.
                             FixedStepCase{"Stall", 1.0f, 3.0, 16},
                             FixedStepCase{"StallAtHalfSpeed", 0.5f, 3.0, 8},
                             FixedStepCase{"TimeScaleZero", 0.0f, 0.5, 0}),
                         [](const testing::TestParamInfo<FixedStepCase>& info) { return info.param.name; });

void CountCall(Object*, void* userData)
{
    ++*static_cast<int*>(userData);
}

TEST_F(PlayerLoopTest, DelayedCallsRunInTheirPasses)
{
    // A call of every pass, due at once: the fixed-step one waits for a frame with a fixed step.
    const int modes[] = {DelayedCallManager::kRunAfterFixedStep, DelayedCallManager::kRunAfterUpdate,
                         DelayedCallManager::kRunStartOfFrame, DelayedCallManager::kRunEndOfFrame};
    // Uses up the two frames that take a fixed step whatever the real time, so that the third can
    // be one without.
    RunFrame(0.0);
    RunFrame(0.0);
    // Sized once and never grown, because each delayed call keeps a pointer to its own element.
    std::vector<int> runs(std::size(modes), 0);
    for (size_t i = 0; i < std::size(modes); ++i)
        m_Calls->AddDelayedCall(CountCall, m_Time, -1.0f, &runs[i], 0.0f, nullptr, modes[i]);
    // Third frame at 0.02 + 0.01: no fixed step is due.
    RunFrame(0.01);
    EXPECT_EQ(runs, (std::vector<int>{0, 1, 1, 1}));
    // The clock goes from 0.03 to 0.05 and passes the step at 0.04, so the waiting call runs. The
    // other counts stay at 1, which shows that a call with repeat rate 0 runs once.
    RunFrame(0.02);
    EXPECT_EQ(runs, (std::vector<int>{1, 1, 1, 1}));
}

TEST_F(PlayerLoopTest, InstalledStepRunsAtItsPlace)
{
    // Static so that the lambda can use it without a capture, which would keep it from converting
    // to a plain function pointer. It is assigned separately because the initialiser runs only
    // once, while every run of the test has a new m_Steps.
    static std::vector<std::string>* gSteps = nullptr;
    gSteps = &m_Steps;
    SetPlayerLoopStep(kPlayerLoopRenderCameras, [] { gSteps->push_back("installed"); });
    const std::vector<std::string> steps = RunFrame(0.0);
    // Removed before the assertions, since a failing ASSERT_NE returns at once and would leave the
    // step installed for later tests.
    SetPlayerLoopStep(kPlayerLoopRenderCameras, nullptr);
    const auto at = std::find(steps.begin(), steps.end(), "installed");
    ASSERT_NE(at, steps.end());
    // The observer is told of a step before the step's function runs, so the name comes just ahead
    // of the installed entry.
    EXPECT_EQ(*(at - 1), "RenderCameras");
    EXPECT_EQ(*(at + 1), "GUIFrameEvent");
}
} // namespace
