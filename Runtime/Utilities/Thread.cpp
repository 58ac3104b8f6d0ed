#include "Runtime/Utilities/Thread.h"

#include "Runtime/Utilities/LogAssert.h"

#include <atomic>
#include <cerrno>
#include <cmath>

struct Thread::State
{
    EntryFunction entry = nullptr;
    void* userData = nullptr;
    std::atomic<bool> running{false};
    std::atomic<bool> quitRequested{false};
};

Thread::Thread() : m_Thread(), m_State(std::make_shared<State>()), m_Joinable(false) {}

Thread::~Thread()
{
    if (m_State->running.load())
        ConsolePrintf("***Thread was not cleaned up!***");
    // The thread keeps its own share of the state, so it may finish after this object is gone.
    if (m_Joinable)
        pthread_detach(m_Thread);
}

void* Thread::StartRoutine(void* argument)
{
    std::unique_ptr<std::shared_ptr<State>> holder(static_cast<std::shared_ptr<State>*>(argument));
    State& state = **holder;
    state.entry(state.userData);
    state.running.store(false);
    return nullptr;
}

bool Thread::Run(EntryFunction entry, void* userData)
{
    if (m_State->running.load())
    {
        ErrorString("Thread is already running");
        return false;
    }
    // A thread that finished on its own is joined before its handle is reused.
    Join();

    m_State->entry = entry;
    m_State->userData = userData;
    m_State->running.store(true);
    m_State->quitRequested.store(false);
    auto* holder = new std::shared_ptr<State>(m_State);
    if (pthread_create(&m_Thread, nullptr, &Thread::StartRoutine, holder) != 0)
    {
        delete holder;
        m_State->running.store(false);
        ErrorString("Could not create thread");
        return false;
    }
    m_Joinable = true;
    return true;
}

void Thread::Join()
{
    if (!m_Joinable)
        return;
    m_Joinable = false;
    if (pthread_join(m_Thread, nullptr) != 0)
        LogMessageWithLocation("Error joining threads", 0, "Runtime/Utilities/Thread", 160, kLogError, 0, 0);
}

void Thread::WaitForExit()
{
    if (!m_State->running.load())
    {
        Join();
        return;
    }
    m_State->quitRequested.store(true);
    Join();
    if (m_State->running.load())
        LogMessageWithLocation("Thread shouldn't be running anymore", 0, "Runtime/Utilities/Thread", 163,
                               kLogError, 0, 0);
    m_State->running.store(false);
}

bool Thread::IsRunning() const
{
    return m_State->running.load();
}

bool Thread::IsQuitRequested() const
{
    return m_State->quitRequested.load();
}

timespec Thread::SleepInterval(double seconds)
{
    timespec interval{0, 0};
    if (!(seconds > 0.0))
        return interval;
    // About 31 years; keeps the whole part inside the platform's range.
    const double kLongestSleep = 1.0e9;
    if (seconds > kLongestSleep)
        seconds = kLongestSleep;
    const double whole = std::floor(static_cast<float>(seconds));
    // The float rounding of the whole part may overshoot the value; the fraction then is none.
    long microseconds = static_cast<long>((seconds - whole) * 1000000.0);
    if (microseconds < 0)
        microseconds = 0;
    if (microseconds > 999999)
        microseconds = 999999;
    interval.tv_sec = static_cast<time_t>(whole);
    interval.tv_nsec = microseconds * 1000;
    return interval;
}

void Thread::Sleep(double seconds)
{
    timespec remaining = SleepInterval(seconds);
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR)
    {
    }
}

void MutexInitRecursive(PlatformMutex& mutex)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

void MutexLock(PlatformMutex& mutex)
{
    pthread_mutex_lock(&mutex);
}

void MutexUnlock(PlatformMutex& mutex)
{
    pthread_mutex_unlock(&mutex);
}

void MutexDestroy(PlatformMutex& mutex)
{
    pthread_mutex_destroy(&mutex);
}
