/*
 * Turns the first SIGTERM or SIGINT into a polite request to stop, and enforces it if the request
 * is not met in time. The handler sets the stop flag and writes a byte to a pipe; a detached
 * thread wakes on it and waits for the grace time. QuitSignalsReachedQuit or UninstallQuitSignals
 * ends that wait, otherwise the thread ends the process.
 */
#include "PlatformShell/Linux/QuitSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
const int kQuitSignals[] = {SIGTERM, SIGINT};

std::atomic<bool>* gStop = nullptr;
std::atomic<int> gSignal(0);
// The handler may only write: it wakes the watchdog through this pipe.
int gWake[2] = {-1, -1};
double gGraceSeconds = 0.0;
std::mutex gMutex;
std::condition_variable gChanged;
bool gQuitReached = false;
bool gShutdown = false;

void EndWithDefaultAction(int signalNumber)
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
    // Inside the handler this signal is blocked for the current thread, so it may take effect only
    // when the handler returns.
    kill(getpid(), signalNumber);
}

void OnQuitSignal(int signalNumber)
{
    int none = 0;
    // Only the first signal swaps the 0 for its number; a later one finds it taken and ends the
    // process.
    if (!gSignal.compare_exchange_strong(none, signalNumber))
    {
        EndWithDefaultAction(signalNumber);
        return;
    }
    // The handler can interrupt code that is about to read errno, and write may change it.
    const int savedErrno = errno;
    if (gStop != nullptr)
        gStop->store(true);
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(gWake[1], &byte, 1);
    errno = savedErrno;
}

// Detached, so that an exit() anywhere never meets a joinable thread; it ends when the pipe closes.
void Watchdog(int wake)
{
    // The thread owns the read end and gets it as an argument, because uninstalling resets gWake.
    char byte = 0;
    ssize_t got = 0;
    do
        got = read(wake, &byte, 1);
    while (got < 0 && errno == EINTR);
    close(wake);
    // End of file means that the write end was closed without a signal.
    if (got <= 0)
        return;
    std::unique_lock<std::mutex> lock(gMutex);
    if (!gChanged.wait_for(lock, std::chrono::duration<double>(gGraceSeconds),
                           [] { return gQuitReached || gShutdown; }))
        EndWithDefaultAction(gSignal.load());
}
} // namespace

void InstallQuitSignals(std::atomic<bool>& stop, double graceSeconds)
{
    gStop = &stop;
    gGraceSeconds = graceSeconds;
    gSignal.store(0);
    gQuitReached = false;
    gShutdown = false;
    // Without a pipe there is no grace limit, but the stop flag and the second signal still work.
    if (pipe2(gWake, O_CLOEXEC) != 0)
        gWake[0] = gWake[1] = -1;
    else
        std::thread(Watchdog, gWake[0]).detach();
    for (int signalNumber : kQuitSignals)
    {
        struct sigaction action = {};
        action.sa_handler = OnQuitSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(signalNumber, &action, nullptr);
    }
}

void QuitSignalsReachedQuit()
{
    std::lock_guard<std::mutex> lock(gMutex);
    gQuitReached = true;
    gChanged.notify_all();
}

void UninstallQuitSignals()
{
    for (int signalNumber : kQuitSignals)
    {
        struct sigaction action = {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        sigaction(signalNumber, &action, nullptr);
    }
    {
        // This ends a watchdog already in its grace time; closing the pipe below ends one still
        // waiting for a signal.
        std::lock_guard<std::mutex> lock(gMutex);
        gShutdown = true;
        gChanged.notify_all();
    }
    if (gWake[1] != -1)
        close(gWake[1]);
    gWake[0] = gWake[1] = -1;
    gStop = nullptr;
}
