#pragma once
// Engine records that managed wrappers (ZelvoEngine.RefCounted and its subclasses) share with native code.
// Each wrapper holds one reference from its creation until its finalizer runs; the finalizer thread only
// queues the release, and the main thread carries it out, so the counts are never touched off the main
// thread.

typedef struct _MonoClass MonoClass;
typedef struct _MonoObject MonoObject;

class RefCountedRecord
{
public:
    virtual ~RefCountedRecord() = default;

    void Retain() { ++m_RefCount; }
    /// Drops one reference; deletes the record when neither count holds it any more.
    void Release();

    int GetRefCount() const { return m_RefCount; }
    /// A second hold that keeps the record alive without a wrapper (its owner's).
    int m_OwnerCount = 0;

private:
    int m_RefCount = 0;
};

/// Null for a null record; otherwise a new managed object of the class whose first field is the record,
/// which gains one reference.
MonoObject* CreateRefCountedMonoWrapper(RefCountedRecord* record, MonoClass* klass);
/// The record behind a wrapper's first field (null for a null wrapper or a wrapper without record).
RefCountedRecord* GetRefCountedRecord(MonoObject* wrapper);
/// From the finalizer thread: the release is carried out by the next ProcessQueuedRefCountedReleases.
void QueueRefCountedRelease(RefCountedRecord* record);
/// Main thread: carries out the queued releases.
void ProcessQueuedRefCountedReleases();
