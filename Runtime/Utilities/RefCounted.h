#pragma once
// A record shared by the engine and managed wrappers: the engine's references and the wrappers' are
// counted apart. When the engine lets go of its last reference the record frees its resources (it stays
// readable, detached); it is deleted once neither side holds it. Wrappers release from the managed
// runtime's finalizer thread, so the decision to delete is taken under one lock.

#include <mutex>

class RefCounted
{
public:
    RefCounted() = default;
    virtual ~RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    void Retain()
    {
        std::lock_guard<std::recursive_mutex> lock(Mutex());
        ++m_RefCount;
    }
    /// Drops an engine reference; may delete this.
    void Release()
    {
        bool destroy = false;
        {
            // Held while the resources go, so that a wrapper's release cannot delete the record meanwhile.
            std::lock_guard<std::recursive_mutex> lock(Mutex());
            if (--m_RefCount > 0)
                return;
            ReleaseResources();
            destroy = m_WrapperCount <= 0;
        }
        if (destroy)
            delete this;
    }
    void RetainWrapper()
    {
        std::lock_guard<std::recursive_mutex> lock(Mutex());
        ++m_WrapperCount;
    }
    /// Drops a wrapper's reference; deletes this when the engine holds none either.
    void ReleaseWrapper()
    {
        bool destroy = false;
        {
            std::lock_guard<std::recursive_mutex> lock(Mutex());
            destroy = --m_WrapperCount <= 0 && m_RefCount <= 0;
        }
        if (destroy)
            delete this;
    }
    int GetRefCount() const { return m_RefCount; }
    int GetWrapperCount() const { return m_WrapperCount; }

protected:
    /// The engine holds no reference any more: drop what ties the record to engine objects.
    virtual void ReleaseResources() {}

private:
    static std::recursive_mutex& Mutex()
    {
        static std::recursive_mutex mutex;
        return mutex;
    }
    int m_RefCount = 1;
    int m_WrapperCount = 0;
};
