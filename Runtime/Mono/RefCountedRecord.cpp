/*
 * Ties native counted records to managed wrappers through a raw pointer kept in the wrapper's
 * first field. Creating a wrapper stores the pointer and takes a reference; a queued release gives
 * one back when the queue is next drained, which wrapper creation also does first.
 */
#include "Runtime/Mono/RefCountedRecord.h"

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/ReleaseQueue.h"

#include <cstring>
#include <vector>

namespace
{
ReleaseQueue<RefCountedRecord>& GetQueuedReleases()
{
    // Never destroyed: the finalizer thread and the clean-up at exit drain it after static destructors ran.
    static ReleaseQueue<RefCountedRecord>& queue = *new ReleaseQueue<RefCountedRecord>();
    return queue;
}

RefCountedRecord** RecordField(MonoObject* wrapper)
{
    return reinterpret_cast<RefCountedRecord**>(reinterpret_cast<char*>(wrapper) + GetFirstFieldOffset());
}
} // namespace

void RefCountedRecord::Release()
{
    --m_RefCount;
    // Both counts must be used up: with m_OwnerCount at 1, going from one reference to zero keeps
    // the record. Lowering m_OwnerCount by itself deletes nothing.
    if (m_RefCount <= 0 && m_OwnerCount <= 0)
        delete this;
}

MonoObject* CreateRefCountedMonoWrapper(RefCountedRecord* record, MonoClass* klass)
{
    ProcessQueuedRefCountedReleases();
    if (record == nullptr || klass == nullptr)
        return nullptr;
    MonoObject* wrapper = mono_object_new(mono_domain_get(), klass);
    if (wrapper == nullptr)
        return nullptr;
    *RecordField(wrapper) = record;
    // Taken only once the wrapper exists, so the early null returns leave the count unchanged.
    record->Retain();
    return wrapper;
}

RefCountedRecord* GetRefCountedRecord(MonoObject* wrapper)
{
    return wrapper != nullptr ? *RecordField(wrapper) : nullptr;
}

void QueueRefCountedRelease(RefCountedRecord* record)
{
    GetQueuedReleases().Push(record);
}

void ProcessQueuedRefCountedReleases()
{
    GetQueuedReleases().Drain([](RefCountedRecord* record) { record->Release(); });
}
