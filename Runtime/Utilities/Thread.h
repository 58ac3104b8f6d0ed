#pragma once
// A worker thread with one entry function, a sleep, and the recursive mutex that records shared with
// platform callbacks use. The owner starts and joins the thread; the entry shares only its user data.
#include <ctime>
#include <memory>
#include <pthread.h>

class Thread
{
public:
    typedef void (*EntryFunction)(void* userData);

    Thread();
    /// A thread still running is reported and left to finish on its own.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    /// Starts entry(userData) on a new thread; false (logged) when one is already running or the
    /// platform cannot start one.
    bool Run(EntryFunction entry, void* userData);
    /// Requests quit and joins; does nothing when not running.
    void WaitForExit();

    /// True from Run until the entry has returned or WaitForExit has finished.
    bool IsRunning() const;
    bool IsQuitRequested() const;

    /// Sleeps the whole seconds plus the fraction, truncated to whole microseconds.
    static void Sleep(double seconds);
    /// The interval Sleep gives the platform for seconds; negative or not-a-number values give zero.
    static timespec SleepInterval(double seconds);

private:
    struct State;

    static void* StartRoutine(void* argument);
    void Join();

    pthread_t m_Thread;
    // Shared with the running thread, which may outlive an owner that never joined it.
    std::shared_ptr<State> m_State;
    // A started thread not yet joined or detached, finished or not.
    bool m_Joinable;
};

typedef pthread_mutex_t PlatformMutex;

/// Initialises mutex as recursive: the thread holding it may lock it again.
void MutexInitRecursive(PlatformMutex& mutex);
void MutexLock(PlatformMutex& mutex);
void MutexUnlock(PlatformMutex& mutex);
void MutexDestroy(PlatformMutex& mutex);
