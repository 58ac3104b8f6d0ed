#pragma once
// The native side of a running coroutine: the enumerator a script method returned, stepped by the engine
// and resumed through the DelayedCallManager according to what it yields.

#include "Runtime/Mono/MonoScript.h"

#include <cstdint>

class MonoBehaviour;
class Object;
typedef struct _MonoObject MonoObject;
typedef struct _MonoMethod MonoMethod;

typedef std::uint8_t (*MoveNextThunk)(MonoObject* enumerator, MonoObject** exception);

struct CoroutineRecord
{
    MonoObject* enumerator = nullptr; // kept alive by enumeratorHandle
    std::uint32_t enumeratorHandle = 0;
    MonoMethod* method = nullptr;
    MonoMethod* moveNext = nullptr;
    MonoMethod* getCurrent = nullptr;
    MoveNextThunk moveNextThunk = nullptr;
    ScriptMethodThunk getCurrentThunk = nullptr;
    MonoBehaviour* owner = nullptr;
    int refCount = 1;
    bool heldByCoroutineObject = false;
    /// MoveNext answered false or threw; a coroutine yielding this one resumes at once.
    bool finished = false;
    CoroutineRecord* waitingCoroutine = nullptr;
    CoroutineRecord* awaitedCoroutine = nullptr;

    void Step();
    /// The delayed call that resumes a coroutine.
    static void Resume(Object* object, void* record);
    /// The clean-up that drops one reference.
    static void Release(void* record);
    /// The managed Coroutine object gives up its record (main thread).
    static void ReleaseFromScript(CoroutineRecord* record);
    /// The same from the finalizer thread: queued, and carried out on the main thread.
    static void QueueReleaseFromScript(CoroutineRecord* record);
    /// Carries out the queued releases (main thread; called before each coroutine pass and at shutdown).
    static void ProcessQueuedReleases();
};
