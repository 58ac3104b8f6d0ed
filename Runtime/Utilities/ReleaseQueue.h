#pragma once
// Records that another thread (the managed finalizer) gives up, kept until the main thread releases them.
#include "Runtime/Utilities/Thread.h"

#include <vector>

template <class T>
class ReleaseQueue
{
public:
    ReleaseQueue() { MutexInitRecursive(m_Mutex); }
    ReleaseQueue(const ReleaseQueue&) = delete;
    ReleaseQueue& operator=(const ReleaseQueue&) = delete;

    /// Any thread: keeps record for the next Drain; null is ignored.
    void Push(T* record)
    {
        if (record == nullptr)
            return;
        MutexLock(m_Mutex);
        m_Records.push_back(record);
        MutexUnlock(m_Mutex);
    }

    /// Main thread: hands every kept record to release, outside the lock, so that a release may queue more.
    template <class Release>
    void Drain(Release release)
    {
        std::vector<T*> records;
        MutexLock(m_Mutex);
        records.swap(m_Records);
        MutexUnlock(m_Mutex);
        for (T* record : records)
            release(record);
    }

private:
    PlatformMutex m_Mutex;
    std::vector<T*> m_Records;
};
