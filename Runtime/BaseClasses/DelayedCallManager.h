#pragma once
// Callbacks that belong to an object and run later, once or repeatedly: coroutine steps, Invoke,
// delayed destruction, the first Awake and Start of script behaviours. The player loop walks the
// manager several times per frame, each walk with one mode bit; a walk runs the due calls whose mode
// shares that bit. Calls hold their object by instance ID and resolve it on every run.

#include <set>

#include "Runtime/BaseClasses/GameManager.h"

class Object;

class DelayedCallManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(DelayedCallManager, GlobalGameManager)

public:
    typedef void DelayedCall(Object* object, void* userData);
    typedef void CleanupUserData(void* userData);
    /// Answers true for a record (through its user data) that a cancel or query should match.
    typedef bool ShouldCancelCall(void* userData, void* cancelData);

    /// Mode bits; a call combines them (3 for Invoke and delayed destruction, 10 for coroutine steps).
    enum
    {
        kRunAfterFixedStep = 1,
        kRunAfterUpdate = 2,
        kRunStartOfFrame = 4,
        kWaitForNextFrame = 8,
        kRunAfterLevelLoad = 16,
        kRunEndOfFrame = 32,
    };

    explicit DelayedCallManager(int mode);
    ~DelayedCallManager() override;

    /// Schedules func for the object with instanceID after delay seconds of game time (a delay of
    /// exactly 0 is due at once, just behind calls given a negative lead). A non-zero repeatRate keeps
    /// the call, rescheduled by that many seconds after each run, until it is cancelled.
    void AddDelayedCall(DelayedCall* func, int instanceID, float delay, void* userData, float repeatRate,
                        CleanupUserData* cleanup, int mode);
    void AddDelayedCall(DelayedCall* func, Object* object, float delay, void* userData, float repeatRate,
                        CleanupUserData* cleanup, int mode);

    /// Removes every call of the object with func that match accepts (all when match is null), running
    /// each one's clean-up.
    void CancelDelayedCall(int instanceID, DelayedCall* func, ShouldCancelCall* match = nullptr,
                           void* matchData = nullptr);
    /// Removes every call of the object whose callback is either function, running each one's clean-up.
    void CancelDelayedCallPair(int instanceID, DelayedCall* func1, DelayedCall* func2);
    bool HasDelayedCall(int instanceID, DelayedCall* func, ShouldCancelCall* match = nullptr,
                        void* matchData = nullptr) const;

    /// One walk over the due calls whose mode shares a bit with modeMask.
    virtual void Update(int modeMask);

    /// Runs the clean-up of every call and drops them all.
    void ClearAll();

    /// Number of scheduled calls.
    size_t GetCallCount() const { return m_CallObjects.size(); }

private:
    struct Callback
    {
        float time;
        int frame;
        float repeatRate;
        bool repeat;
        void* userData;
        DelayedCall* call;
        CleanupUserData* cleanup;
        int objectID;
        int mode;
        int timeStamp;
    };

    // Orders by time; NaN sorts after every number so that a bad delay can only hold back itself.
    struct TimeLess
    {
        bool operator()(const Callback& a, const Callback& b) const;
    };

    typedef std::multiset<Callback, TimeLess> Container;

    void Insert(const Callback& callback);
    void Remove(Container::iterator it);
    template <class Match>
    void CancelMatching(int instanceID, Match match);

    Container m_CallObjects;
    // The record the running walk visits next, and the one whose turn it is.
    Container::iterator m_NextIterator;
    Container::iterator m_CurrentIterator;
    bool m_Walking;
    bool m_CurrentRemoved;
    int m_TimeStamp;
};

/// The manager in its slot of the manager table; null while none is loaded.
DelayedCallManager* GetDelayedCallManager();
