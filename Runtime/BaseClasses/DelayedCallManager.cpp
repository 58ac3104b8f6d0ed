/*
 * Keeps scheduled calls in a multiset ordered by due time, and Update runs the due ones from the
 * front. A call may add or cancel others, itself included, so Remove and ClearAll adjust the
 * iterators that Update continues from. The stamp that AddDelayedCall puts on a record keeps a
 * call added during a walk from running in that same walk. User data is released through its
 * clean-up once the record has left the container: after a single run, on a cancel, when the
 * object is gone or in ClearAll.
 */
#include "Runtime/BaseClasses/DelayedCallManager.h"

#include <cmath>
#include <iterator>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Utilities/LogAssert.h"

// With a plain < a NaN would count as equal to every number, which breaks the ordering a multiset
// relies on. Here 1 sorts before NaN, NaN does not sort before 1, and two NaNs are equal.
bool DelayedCallManager::TimeLess::operator()(const Callback& a, const Callback& b) const
{
    const bool aNaN = std::isnan(a.time);
    const bool bNaN = std::isnan(b.time);
    if (aNaN || bNaN)
        return !aNaN && bNaN;
    return a.time < b.time;
}

DelayedCallManager::DelayedCallManager(int mode)
    : Super(mode), m_NextIterator(m_CallObjects.end()), m_CurrentIterator(m_CallObjects.end()),
      m_Walking(false), m_CurrentRemoved(false), m_TimeStamp(0)
{
}

DelayedCallManager::~DelayedCallManager()
{
    ClearAll();
}

void DelayedCallManager::Insert(const Callback& callback)
{
    // A multiset inserts behind every equal key, so calls of equal time keep the order they came in.
    m_CallObjects.insert(callback);
}

// Erasing a record goes through here so that a running walk survives it: the next position moves
// on before its node is freed, and the loss of the current record is noted for Update. Outside a
// walk m_NextIterator is the end, which no record equals.
void DelayedCallManager::Remove(Container::iterator it)
{
    if (it == m_NextIterator)
        ++m_NextIterator;
    if (m_Walking && it == m_CurrentIterator)
    {
        m_CurrentIterator = m_CallObjects.end();
        m_CurrentRemoved = true;
    }
    m_CallObjects.erase(it);
}

void DelayedCallManager::AddDelayedCall(DelayedCall* func, int instanceID, float delay, void* userData,
                                        float repeatRate, CleanupUserData* cleanup, int mode)
{
    // At clock 10 a delay of 0 gives the time 9, a delay of -2 gives 8 and a delay of 2 gives 12.
    const double now = GetGameClockTime();
    Callback callback;
    // An undelayed call goes one second back so that it sorts behind calls given a negative lead.
    callback.time = static_cast<float>(delay == 0.0f ? now - 1.0 : now + static_cast<double>(delay));
    // Asked for in frame 50, a waiting call runs in frame 51 at the earliest; -1 lets any frame
    // pass.
    callback.frame = (mode & kWaitForNextFrame) ? GetGameClockFrameCount() + 1 : -1;
    callback.repeatRate = repeatRate;
    callback.repeat = repeatRate != 0.0f;
    callback.userData = userData;
    callback.call = func;
    callback.cleanup = cleanup;
    callback.objectID = instanceID;
    callback.mode = mode;
    // During a walk this equals the stamp of that walk, and Update passes the record over. The
    // next Update raises the stamp first, which makes the record eligible.
    callback.timeStamp = m_TimeStamp;
    Insert(callback);
}

void DelayedCallManager::AddDelayedCall(DelayedCall* func, Object* object, float delay, void* userData,
                                        float repeatRate, CleanupUserData* cleanup, int mode)
{
    AddDelayedCall(func, object ? object->GetInstanceID() : 0, delay, userData, repeatRate, cleanup, mode);
}

template <class Match>
void DelayedCallManager::CancelMatching(int instanceID, Match match)
{
    // Clean-ups run after the list is settled: one may itself cancel or add calls.
    std::vector<Callback> removed;
    Container::iterator it = m_CallObjects.begin();
    while (it != m_CallObjects.end())
    {
        // Taken before Remove, which frees the node that it points to.
        Container::iterator next = std::next(it);
        if (it->objectID == instanceID && match(*it))
        {
            removed.push_back(*it);
            Remove(it);
        }
        it = next;
    }
    for (const Callback& callback : removed)
    {
        if (callback.cleanup && callback.userData)
            callback.cleanup(callback.userData);
    }
}

void DelayedCallManager::CancelDelayedCall(int instanceID, DelayedCall* func, ShouldCancelCall* match,
                                           void* matchData)
{
    CancelMatching(
        instanceID, [&](const Callback& callback)
        { return callback.call == func && (match == nullptr || match(callback.userData, matchData)); });
}

void DelayedCallManager::CancelDelayedCallPair(int instanceID, DelayedCall* func1, DelayedCall* func2)
{
    CancelMatching(instanceID, [&](const Callback& callback)
                   { return callback.call == func1 || callback.call == func2; });
}

bool DelayedCallManager::HasDelayedCall(int instanceID, DelayedCall* func, ShouldCancelCall* match,
                                        void* matchData) const
{
    for (const Callback& callback : m_CallObjects)
    {
        if (callback.objectID == instanceID && callback.call == func &&
            (match == nullptr || match(callback.userData, matchData)))
            return true;
    }
    return false;
}

void DelayedCallManager::Update(int modeMask)
{
    // The iterators and the removal flag serve one walk at a time, so a nested walk is refused.
    if (m_Walking)
    {
        AssertString("DelayedCallManager::Update called from inside a delayed call");
        return;
    }
    const float now = static_cast<float>(GetGameClockTime());
    const int frameNow = GetGameClockFrameCount();
    ++m_TimeStamp;

    m_Walking = true;
    Container::iterator it = m_CallObjects.begin();
    // "Not greater than now" also stops at a NaN time.
    while (it != m_CallObjects.end() && it->time <= now)
    {
        // Fixed before anything is called, so that Remove can move it along if the call cancels
        // the record behind this one.
        m_NextIterator = std::next(it);
        m_CurrentIterator = it;
        m_CurrentRemoved = false;

        const Callback& callback = *it;
        // A record that fails one of these tests stays in the container for a later walk.
        if ((callback.mode & modeMask) != 0 && callback.timeStamp != m_TimeStamp &&
            frameNow >= callback.frame)
        {
            const int objectID = callback.objectID;
            Object* object = Object::IDToPointer(objectID);
            // Loading the object may have run code that cancelled this very call.
            if (!m_CurrentRemoved)
            {
                // Copied by value, since Remove frees the node while its function, user data and
                // clean-up are still needed.
                Callback record = *m_CurrentIterator;
                if (object == nullptr)
                {
                    // The object no longer exists: the call is dropped without running, and its
                    // user data is still released.
                    Remove(m_CurrentIterator);
                    if (record.cleanup && record.userData)
                        record.cleanup(record.userData);
                }
                else if (!record.repeat)
                {
                    // Removed before it runs, so that a function cancelling its own call does not
                    // find it and release the user data a second time.
                    Remove(m_CurrentIterator);
                    record.call(object, record.userData);
                    if (record.cleanup && record.userData)
                        record.cleanup(record.userData);
                }
                else
                {
                    // The clean-up of a repeating call runs only when it is cancelled or cleared.
                    Callback again = record;
                    again.time += record.repeatRate;
                    // A rate that does not move the time forward (a wait repeating backwards, or a time too
                    // far from 0 for the rate to change the float) holds the call to the next frame, so that
                    // it never runs twice in one.
                    if ((again.mode & kWaitForNextFrame) || !(again.time > record.time))
                        again.frame = GetGameClockFrameCount() + 1;
                    // The next run is entered before the function is called, so the function can
                    // cancel its own repetition. A run due at 9.75 with a rate of 0.5 is entered
                    // again at 10.25.
                    Insert(again);
                    Remove(m_CurrentIterator);
                    record.call(object, record.userData);
                }
            }
        }
        it = m_NextIterator;
    }
    m_Walking = false;
    m_NextIterator = m_CallObjects.end();
    m_CurrentIterator = m_CallObjects.end();
}

void DelayedCallManager::ClearAll()
{
    // The records move to a local container, so a clean-up may add calls without disturbing the
    // loop; those stay scheduled. If a walk is running, the end iterator stops it and the flag
    // tells it that its current record is gone.
    Container calls;
    calls.swap(m_CallObjects);
    m_NextIterator = m_CallObjects.end();
    m_CurrentIterator = m_CallObjects.end();
    m_CurrentRemoved = true;
    for (const Callback& callback : calls)
    {
        if (callback.cleanup && callback.userData)
            callback.cleanup(callback.userData);
    }
}

DelayedCallManager* GetDelayedCallManager()
{
    return static_cast<DelayedCallManager*>(GetManagerFromTable(kDelayedCallManagerSlot));
}

IMPLEMENT_OBJECT_CLASS(DelayedCallManager);
