#pragma once
// A record shared by the engine and managed wrappers. The engine's references are the record's owner
// count, the wrappers' its reference count (RefCountedRecord, released on the main thread). When the
// engine lets go of its last reference the record frees its resources and stays readable, detached; it is
// deleted once neither side holds it.

#include "Runtime/Mono/RefCountedRecord.h"

class RefCounted : public RefCountedRecord
{
public:
    RefCounted() { m_OwnerCount = 1; }
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    /// Takes an engine reference.
    void Retain() { ++m_OwnerCount; }
    /// Drops an engine reference; may delete this.
    void Release()
    {
        if (--m_OwnerCount > 0)
            return;
        ReleaseResources();
        if (GetRefCount() <= 0)
            delete this;
    }

protected:
    /// The engine holds no reference any more: drop what ties the record to engine objects.
    virtual void ReleaseResources() {}
};
