/*
 * Drives managed enumerators over time: Step runs one MoveNext, reads Current and arranges the
 * next step by the class of the yielded object. Delayed calls, keyboards and downloads receive
 * Resume and Release as callbacks, while waiting for another coroutine links the two records; each
 * such wait holds one reference on the waiting record. When the last reference goes, Release
 * unlinks the record and frees it, unless a managed Coroutine still points at it. Releases from
 * the finalizer thread are queued until ProcessQueuedReleases drains them.
 */
#include "Runtime/Mono/Coroutine.h"

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/Input/OnScreenKeyboard.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/RefCountedRecord.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/ReleaseQueue.h"
#include "Runtime/Web/WWW.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
ReleaseQueue<CoroutineRecord>& GetQueuedReleases()
{
    // Never destroyed: the finalizer thread and the clean-up at exit drain it after static destructors ran.
    static ReleaseQueue<CoroutineRecord>& queue = *new ReleaseQueue<CoroutineRecord>();
    return queue;
}

void FreeRecord(CoroutineRecord* record)
{
    // A handle of 0 means none was taken. Freeing it stops the record from keeping the enumerator
    // alive for the garbage collector.
    if (record->enumeratorHandle != 0)
        mono_gchandle_free(record->enumeratorHandle);
    delete record;
}

void ScheduleResume(CoroutineRecord& record, float delay, int mode)
{
    DelayedCallManager* manager = GetDelayedCallManager();
    if (manager == nullptr)
        return;
    manager->AddDelayedCall(&CoroutineRecord::Resume, record.owner, delay, &record, 0.0f,
                            &CoroutineRecord::Release, mode);
    // Counted only once a call has been registered, to be matched by the Release handed over with
    // it. The early return above therefore leaves the count alone.
    record.refCount++;
}

bool IsInstanceOf(MonoObject* object, MonoClass* klass)
{
    // A class that was not found matches nothing, so an object of that kind falls through to the
    // next-frame wait in Step.
    if (klass == nullptr)
        return false;
    MonoClass* objectClass = mono_object_get_class(object);
    return objectClass == klass || mono_class_is_subclass_of(objectClass, klass, 0);
}

void LogCoroutineError(const std::string& message, int mode, const Object* context)
{
    LogStdStringWithLocation(message, 0, "Runtime/Mono/MonoBehaviour", __LINE__, mode,
                             context != nullptr ? context->GetInstanceID() : 0, 0);
}

// The script's class, as log lines name a behaviour's script.
std::string ScriptNameOf(const MonoBehaviour& behaviour)
{
    const MonoScript* script = behaviour.GetScript();
    return script != nullptr ? script->GetScriptClassName() : behaviour.GetName();
}

// The native keyboard of a yielded keyboard object; null once the object was destroyed.
const KeyboardRecord* KeyboardRecordOf(MonoObject* keyboard)
{
    const KeyboardRecord* record = nullptr;
    // The native pointer is the managed object's first field; the offset skips the object header
    // in front of it.
    std::memcpy(&record, reinterpret_cast<char*>(keyboard) + GetFirstFieldOffset(), sizeof(record));
    return record;
}

// The download of a yielded WWW; null once the WWW was released.
iPhoneWWW* DownloadOf(MonoObject* www)
{
    iPhoneWWW* download = nullptr;
    std::memcpy(&download, reinterpret_cast<char*>(www) + GetFirstFieldOffset(), sizeof(download));
    return download;
}

// The coroutine this one waits for is over: resume the waiter inside this last step.
void ResumeWaiter(CoroutineRecord& record)
{
    CoroutineRecord* waiter = record.waitingCoroutine;
    if (waiter == nullptr)
        return;
    // Both links are cleared before the waiter runs, because its step may wait for another
    // coroutine and set them anew.
    record.waitingCoroutine = nullptr;
    waiter->awaitedCoroutine = nullptr;
    if (waiter->owner != nullptr)
        waiter->Step();
    // Drops the reference taken when the waiter was linked, even if it had no owner and was not
    // stepped. A new wait begun in its step has added its own reference by now.
    CoroutineRecord::Release(waiter);
}
} // namespace

// Each way of ending, whether an exception or the last item, sets finished before the waiter
// resumes, so a script that yields this coroutine again sees it as over.
void CoroutineRecord::Step()
{
    MonoObject* exception = nullptr;
    bool more;
    if (moveNextThunk != nullptr)
        more = moveNextThunk(enumerator, &exception) != 0;
    else
    {
        MonoObject* result = mono_runtime_invoke(moveNext, enumerator, nullptr, &exception);
        // The invoke path returns a boxed bool, which may be unboxed only when no exception was
        // thrown; the thunk returns its value directly.
        more = exception == nullptr && result != nullptr &&
               *static_cast<ScriptingBool*>(mono_object_unbox(result));
    }
    if (exception != nullptr)
    {
        LogMonoException(exception, owner);
        // A coroutine that throws is over: whoever waits for it goes on.
        finished = true;
        ResumeWaiter(*this);
        return;
    }
    if (!more)
    {
        finished = true;
        ResumeWaiter(*this);
        return;
    }
    // MoveNext runs script code, during which the owner may have been cleared; the waits below
    // need one.
    if (owner == nullptr)
        return;

    MonoObject* current = nullptr;
    if (getCurrentThunk != nullptr)
        current = getCurrentThunk(enumerator, &exception);
    else
        current = mono_runtime_invoke(getCurrent, enumerator, nullptr, &exception);
    if (exception != nullptr)
    {
        LogMonoException(exception, owner);
        finished = true;
        ResumeWaiter(*this);
        return;
    }

    MonoManager* manager = GetMonoManagerOrNull();
    const CommonScriptingClasses empty;
    const CommonScriptingClasses& common = manager != nullptr ? manager->GetCommonClasses() : empty;
    const int kNextFrame = DelayedCallManager::kRunAfterUpdate | DelayedCallManager::kWaitForNextFrame;
    if (current == nullptr)
        ScheduleResume(*this, 0.0f, kNextFrame);
    else if (IsInstanceOf(current, common.waitForSeconds))
    {
        float seconds;
        // The wait time is the first field of the yielded object, stored as a float.
        std::memcpy(&seconds, reinterpret_cast<char*>(current) + GetFirstFieldOffset(), sizeof(seconds));
        if (std::isnan(seconds))
        {
            // NaN seconds would never fall due and the coroutine would stop without a word: it goes on at
            // once, as after a negative wait.
            LogCoroutineError(Format("WaitForSeconds of NaN seconds in a coroutine of the script '%s': it "
                                     "resumes at once",
                                     ScriptNameOf(*owner).c_str()),
                              kLogWarning, owner);
            seconds = 0.0f;
        }
        ScheduleResume(*this, seconds, kNextFrame);
    }
    else if (IsInstanceOf(current, common.waitForFixedUpdate))
        ScheduleResume(*this, 0.0f, DelayedCallManager::kRunAfterFixedStep);
    else if (IsInstanceOf(current, common.waitForEndOfFrame))
        ScheduleResume(*this, 0.0f, DelayedCallManager::kRunEndOfFrame);
    else if (IsInstanceOf(current, common.iPhoneKeyboard) && KeyboardRecordOf(current) != nullptr)
    {
        // A keyboard already destroyed has a null record and fails the condition, so the coroutine
        // takes the last branch and goes on in the next frame. A released WWW is treated the same
        // way.
        WaitForKeyboard(KeyboardRecordOf(current), &CoroutineRecord::Resume, owner, this,
                        &CoroutineRecord::Release);
        refCount++;
    }
    else if (IsInstanceOf(current, common.www) && DownloadOf(current) != nullptr)
    {
        WaitForDownload(DownloadOf(current), &CoroutineRecord::Resume, owner, this,
                        &CoroutineRecord::Release);
        refCount++;
    }
    else if (IsInstanceOf(current, common.coroutine))
    {
        CoroutineRecord* awaited = nullptr;
        std::memcpy(&awaited, reinterpret_cast<char*>(current) + GetFirstFieldOffset(), sizeof(awaited));
        if (awaited == nullptr || awaited->finished)
        {
            // Waiting for a coroutine that is already over would never end.
            ScheduleResume(*this, 0.0f, kNextFrame);
        }
        else if (awaited->waitingCoroutine != nullptr)
        {
            // A record has room for one waiter. The second one is given no wait here, so no
            // reference is added.
            LogCoroutineError(
                "Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine "
                "can wait for another coroutine!",
                kLogWarning, owner);
        }
        else
        {
            // If B yields A, A's waitingCoroutine becomes B, B's awaitedCoroutine becomes A and
            // B's count rises by one. The links go both ways so that whichever record ends first
            // can clear the other's pointer.
            awaited->waitingCoroutine = this;
            awaitedCoroutine = awaited;
            refCount++;
        }
    }
    else
        ScheduleResume(*this, 0.0f, kNextFrame);
}

void CoroutineRecord::Resume(Object* object, void* userData)
{
    // Draining first does not free this record while its wait still holds a reference, since
    // ReleaseFromScript then only clears a flag.
    ProcessQueuedReleases();
    CoroutineRecord* record = static_cast<CoroutineRecord*>(userData);
    if (record->owner == nullptr || object != static_cast<Object*>(record->owner))
    {
        LogCoroutineError("Coroutine continue failure", kLogError, record->owner);
        return;
    }
    record->Step();
}

void CoroutineRecord::Release(void* userData)
{
    CoroutineRecord* record = static_cast<CoroutineRecord*>(userData);
    if (--record->refCount > 0)
        return;
    // A waiter still linked here is released without being stepped. The links are cut first, so
    // its own Release does not reach back into this record.
    if (CoroutineRecord* waiter = record->waitingCoroutine)
    {
        record->waitingCoroutine = nullptr;
        waiter->awaitedCoroutine = nullptr;
        Release(waiter);
    }
    if (CoroutineRecord* awaited = record->awaitedCoroutine)
    {
        // The link was counted on this record, not on the awaited one, so clearing the pointers is
        // enough.
        awaited->waitingCoroutine = nullptr;
        record->awaitedCoroutine = nullptr;
    }
    if (record->owner != nullptr)
    {
        std::list<CoroutineRecord*>& list = record->owner->GetCoroutines();
        // Unlinking from the owner comes before the record can be freed, so the owner's list keeps
        // no dangling pointer.
        list.remove(record);
        record->owner = nullptr;
    }
    // A record that a managed Coroutine points at lives until that object lets go.
    if (!record->heldByCoroutineObject)
        FreeRecord(record);
}

void CoroutineRecord::ReleaseFromScript(CoroutineRecord* record)
{
    if (record == nullptr || !record->heldByCoroutineObject)
        return;
    // References remain, so only the flag is cleared; the last Release then finds it unset and
    // frees the record.
    if (record->refCount != 0)
    {
        record->heldByCoroutineObject = false;
        return;
    }
    FreeRecord(record);
}

void CoroutineRecord::QueueReleaseFromScript(CoroutineRecord* record)
{
    // Only the pointer is handed over. The count and the owner's list are changed without a lock,
    // so that work is left to the thread that drains the queue.
    GetQueuedReleases().Push(record);
}

void CoroutineRecord::ProcessQueuedReleases()
{
    // Every point that drains the coroutine releases drains the other finalizer-thread releases too.
    ProcessQueuedRefCountedReleases();
    GetQueuedReleases().Drain(ReleaseFromScript);
}
