/*
 * Forks a child for each case, sends it real signals and checks whether it exits normally or is
 * ended by the signal. The child installs the handlers, reports through a pipe that it is ready,
 * then acts out a main loop and a quit. The parent signals only after that report and polls for
 * the end with a time limit.
 */
#include "PlatformShell/Linux/QuitSignals.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace
{
enum class Quit
{
    Reached,      // the main loop sees the stop and quits (slower than the grace time)
    NeverReached, // a frame that never ends
    Hangs,        // the quit is reached but never ends
};

struct SignalCase
{
    const char* name;
    Quit quit;
    int signalNumber;
    // With two, the second arrives about 100 ms after the first, while the child is already in its
    // quit.
    int signalsSent;
    /// The exit code, or -signal when the process should end by that signal.
    int expected;
};

class QuitSignals : public testing::TestWithParam<SignalCase>
{
};

// Runs in the forked child and must never return, or the child would carry on with the parent's
// tests.
[[noreturn]] void RunChild(const SignalCase& c, int ready)
{
    std::atomic<bool> stop(false);
    InstallQuitSignals(stop, 0.5);
    const char byte = 1;
    // Written only after the handlers are in: an earlier signal would end the child by its default
    // action.
    [[maybe_unused]] const ssize_t written = write(ready, &byte, 1);
    while (!stop.load() || c.quit == Quit::NeverReached)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    QuitSignalsReachedQuit();
    // Outlasts the 0.5 s grace on purpose: exit code 0 then shows that a quit once reached is not
    // cut short.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    while (c.quit == Quit::Hangs)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    UninstallQuitSignals();
    // Skips the exit handlers and the stdio buffers copied by fork, so the parent's pending output
    // is not printed twice.
    _exit(0);
}

TEST_P(QuitSignals, StopThePlayerOrEndIt)
{
    const SignalCase& c = GetParam();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0)
        RunChild(c, ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    close(ready[1]);
    for (int i = 0; i < c.signalsSent; i++)
    {
        kill(child, c.signalNumber);
        // Keeps two signals apart, as equal ones still pending would merge into one.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

    int status = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (waitpid(child, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > end)
        {
            kill(child, SIGKILL);
            // Collects the killed child so that no zombie stays behind.
            waitpid(child, &status, 0);
            FAIL() << "still running 10 s after the signal";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (c.expected < 0)
    {
        ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), -c.expected);
    }
    else
    {
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuitSignals,
    testing::Values(SignalCase{"TermReachesTheQuit", Quit::Reached, SIGTERM, 1, 0},
                    SignalCase{"InterruptReachesTheQuit", Quit::Reached, SIGINT, 1, 0},
                    SignalCase{"HungFrameEndsAfterTheGrace", Quit::NeverReached, SIGTERM, 1, -SIGTERM},
                    SignalCase{"HungFrameEndsAfterTheGraceOnInterrupt", Quit::NeverReached, SIGINT, 1,
                               -SIGINT},
                    SignalCase{"SecondSignalEndsAHungQuit", Quit::Hangs, SIGTERM, 2, -SIGTERM}),
    [](const testing::TestParamInfo<SignalCase>& info) { return info.param.name; });
} // namespace
