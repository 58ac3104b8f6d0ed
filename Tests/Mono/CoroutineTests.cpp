/*
 * Runs script coroutines frame by frame and compares the log the scripts leave with the text
 * expected at each step. The shared fixture makes a game object with one runner script. A test
 * starts coroutines through the runner's managed methods, steps frames and takes the log, which
 * empties it, so a comparison covers just what ran since the last one. The keyboard tests add the
 * on-screen keyboard as something to wait for. The closing test drains the native release queue
 * while a child process exits.
 */
#include "MonoTestFixture.h"
#include "Runtime/Input/OnScreenKeyboard.h"
#include "Runtime/Misc/PlayerPlatform.h"
#include "Runtime/Mono/Coroutine.h"

#include <cstdlib>

class Coroutines : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        m_GameObject = MakeGameObject("coroutines");
        m_Runner = AddScript(*m_GameObject, "CoroutineRunner");
        TakeLog();
    }

    Zelvo::GameObject* m_GameObject = nullptr;
    MonoBehaviour* m_Runner = nullptr;
};

// A start runs the coroutine up to its first yield before the runner logs what it got back:
// "n0,handle" is the first step, then the handle. A start that gives no handle logs "null-handle",
// as for a coroutine that finishes within it.
struct WaitCase
{
    const char* method;
    // Log after starting, then after each of three frames of 0.02 s (one fixed step each).
    const char* afterStart;
    const char* frames[3];
};

// Coroutines is already a gtest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second testing::Test base.
class CoroutineWaits : public Coroutines, public testing::WithParamInterface<WaitCase>
{
};

TEST_P(CoroutineWaits, ResumeAtTheRightPass)
{
    const WaitCase& c = GetParam();
    Call(*m_Runner, "Run", c.method);
    EXPECT_EQ(TakeLog(), c.afterStart);
    for (int frame = 0; frame < 3; ++frame)
    {
        StepFrames(1);
        EXPECT_EQ(TakeLog(), c.frames[frame]) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CoroutineWaits,
    testing::Values(WaitCase{"YieldNull", "n0,handle", {"n1", "", ""}},
                    // 0.05 s of game time is reached in the third frame (0.06 s).
                    WaitCase{"WaitSeconds", "s0,handle", {"", "", "s1"}},
                    WaitCase{"WaitFixed", "f0,handle", {"f1", "", ""}},
                    WaitCase{"WaitEnd", "e0,handle", {"e1", "", ""}},
                    WaitCase{"YieldInteger", "i0,handle", {"i1", "", ""}},
                    WaitCase{"Finishes", "done,null-handle", {"", "", ""}},
                    // The outer one waits for the inner one and goes on inside the inner one's last step.
                    WaitCase{"Outer", "o0,in0,handle", {"in1,o1", "", ""}},
                    // A waiter on a coroutine that throws is resumed rather than left waiting.
                    WaitCase{"WaitOnThrower", "t0,handle", {"after-thrower", "", ""}},
                    // Yielding a coroutine that already finished waits one frame instead of for ever.
                    WaitCase{"WaitOnFinished", "handle", {"", "", "after-finished"}}),
    [](const testing::TestParamInfo<WaitCase>& info) { return info.param.method; });

class KeyboardCoroutines : public Coroutines
{
protected:
    void SetUp() override
    {
        Coroutines::SetUp();
        SetMainView(&m_MainView);
        CreateKeyboardViewController();
    }
    // Undoes SetUp backwards. The main view is a member of this fixture, so the pointer handed to
    // SetMainView is cleared before the fixture goes.
    void TearDown() override
    {
        DestroyKeyboardViewController();
        SetMainView(nullptr);
        Coroutines::TearDown();
    }
    PlatformView m_MainView;
};

TEST_F(KeyboardCoroutines, WaitOnTheKeyboardGoesOnOnceItIsDone)
{
    Call(*m_Runner, "Run", "WaitKeyboard");
    EXPECT_EQ(TakeLog(), "k0,handle");
    KeyboardDidShow(Rectf(0, 264, 320, 216));
    KeyboardTypeText("typed");
    StepFrames(3);
    EXPECT_EQ(TakeLog(), "");
    KeyboardPressDone();
    StepFrames(1);
    EXPECT_EQ(TakeLog(), "k1:typed:True");
    StepFrames(2);
    EXPECT_EQ(TakeLog(), "");
    EXPECT_TRUE(m_Runner->GetCoroutines().empty());
}

// Done is pressed after the stop: it must neither resume the stopped coroutine nor log a failed
// continuation.
TEST_F(KeyboardCoroutines, StopAllEndsAKeyboardWait)
{
    Call(*m_Runner, "Run", "WaitKeyboard");
    TakeLog();
    LogCapture capture;
    Call(*m_Runner, "StopAll");
    KeyboardPressDone();
    StepFrames(2);
    EXPECT_EQ(TakeLog(), "");
    EXPECT_FALSE(capture.Contains("Coroutine continue failure"));
    EXPECT_TRUE(m_Runner->GetCoroutines().empty());
}

// Refusing the second waiter must not cost the first one its wait: w1 still follows in1.
TEST_F(Coroutines, SecondWaiterOnOneCoroutineIsRefused)
{
    LogCapture capture;
    Call(*m_Runner, "Run", "TwoWaiters");
    EXPECT_TRUE(capture.Contains("Another coroutine is already waiting for this coroutine!"));
    EXPECT_EQ(TakeLog(), "in0,null-handle");
    StepFrames(2);
    EXPECT_EQ(TakeLog(), "in1,w1");
}

// One tick comes from the start itself and one from the frame, hence "tick,handle,tick". In the
// second half StopAll comes before a frame has run, so just the start's tick is logged.
TEST_F(Coroutines, StopCoroutineByNameAndStopAll)
{
    Call(*m_Runner, "Run", "Forever");
    StepFrames(1);
    EXPECT_EQ(TakeLog(), "tick,handle,tick");
    Call(*m_Runner, "StopNamed", "Forever");
    StepFrames(2);
    EXPECT_EQ(TakeLog(), "");

    Call(*m_Runner, "Run", "Forever");
    Call(*m_Runner, "StopAll");
    StepFrames(2);
    EXPECT_EQ(TakeLog(), "tick,handle");
    EXPECT_TRUE(m_Runner->GetCoroutines().empty());
}

// Activating the object again does not revive the stopped coroutines. On an inactive object Run
// itself still executes, and logs null-handle for the refused start.
TEST_F(Coroutines, DeactivationStopsCoroutinesAndInactiveObjectsRefuseThem)
{
    Call(*m_Runner, "Run", "Forever");
    TakeLog();
    m_GameObject->Deactivate(0);
    m_GameObject->Activate();
    StepFrames(2);
    EXPECT_EQ(TakeLog(), "");

    m_GameObject->Deactivate(0);
    LogCapture capture;
    Call(*m_Runner, "Run", "YieldNull");
    EXPECT_TRUE(
        capture.Contains("couldn't be started because the the game object 'coroutines' is inactive!"));
    EXPECT_EQ(TakeLog(), "null-handle");
}

TEST_F(Coroutines, DestroyingTheOwnerEndsItsCoroutines)
{
    Call(*m_Runner, "Run", "Forever");
    TakeLog();
    DeleteObject(m_GameObject);
    StepFrames(2);
    EXPECT_EQ(TakeLog(), "");
}

TEST_F(Coroutines, ExceptionInACoroutineIsLoggedAgainstItsOwner)
{
    LogCapture capture;
    Call(*m_Runner, "Run", "Thrower");
    StepFrames(1);
    EXPECT_TRUE(capture.Contains("InvalidOperationException: coroutine failed"));
    EXPECT_EQ(TakeLog(), "t0,handle");
    StepFrames(1);
    EXPECT_EQ(TakeLog(), "");
}

TEST_F(Coroutines, StartingAMissingMethodIsRefused)
{
    LogCapture capture;
    Call(*m_Runner, "Run", "NoSuchCoroutine");
    EXPECT_TRUE(capture.Contains("Coroutine 'NoSuchCoroutine' couldn't be started!"));
    EXPECT_EQ(TakeLog(), "null-handle");
}

// The runtime's clean-up at exit drains the release queue after the static destructors of everything made
// later than its own registration; the queue must still be there then.
TEST(CoroutineReleaseQueueDeathTest, DrainsInACleanUpAtExit)
{
    // The threadsafe style starts the test program afresh for the child. Exit handlers and static
    // destructors run in reverse order of registration, so a queue first used after the atexit
    // below, and destroyed like an ordinary static, would be gone when the handler drains it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit(
                []
                {
                    // Code 0 comes from the line after this one, so it proves that the drain
                    // returned; the exit(3) below gives 3 if the handler does not run.
                    CoroutineRecord::ProcessQueuedReleases();
                    std::_Exit(0);
                });
            CoroutineRecord* record = new CoroutineRecord();
            record->heldByCoroutineObject = true;
            record->refCount = 0;
            CoroutineRecord::QueueReleaseFromScript(record);
            std::exit(3);
        },
        testing::ExitedWithCode(0), "");
}
