#include "Runtime/BaseClasses/BaseObject.h"

#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/MemoryPool.h"

#include <algorithm>
#include <cstddef>
#include <new>

namespace
{
int gLowestRuntimeInstanceID = 0;
int gPendingInstanceID = 0;
bool gDisallowImmediateDestruction = false;
PersistenceHooks* gPersistenceHooks = nullptr;
ScriptingObjectHooks* gScriptingObjectHooks = nullptr;

const std::string& EmptyString()
{
    static const std::string empty;
    return empty;
}

// Objects are made and dropped in bulk (a level load makes thousands), so their memory comes from pools by
// size, in steps of the heap's alignment, up to a size that covers the engine's classes; larger objects come
// from the heap. The pools are never freed, so objects destroyed during static destruction still find
// theirs. Objects are made and destroyed on the main thread only (as the instance-ID map they enter is), so
// the pools take no lock. Under the address sanitizer every object comes from the heap, so that a use after
// free is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define ZELVO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELVO_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(ZELVO_ADDRESS_SANITIZER)
constexpr std::size_t kLargestPooledObject = 0;
#else
constexpr std::size_t kLargestPooledObject = 1024;
#endif
constexpr std::size_t kObjectPoolStep = alignof(std::max_align_t);
// A pool's first bubble takes about this much; the later ones grow by as much each.
constexpr std::size_t kObjectBubbleBytes = 16384;

MemoryPool* gObjectPools[kLargestPooledObject / kObjectPoolStep + 1] = {};

[[gnu::noinline]] MemoryPool& MakeObjectPool(std::size_t steps)
{
    const std::size_t blockSize = steps * kObjectPoolStep;
    const std::size_t blocksPerBubble = std::max<std::size_t>(kObjectBubbleBytes / blockSize, 16);
    gObjectPools[steps] =
        new MemoryPool(static_cast<unsigned>(blockSize), static_cast<unsigned>(blocksPerBubble), "Object");
    return *gObjectPools[steps];
}

inline MemoryPool& ObjectPool(std::size_t size)
{
    const std::size_t steps = (size + kObjectPoolStep - 1) / kObjectPoolStep;
    MemoryPool* pool = gObjectPools[steps];
    return pool != nullptr ? *pool : MakeObjectPool(steps);
}
} // namespace

void* Object::operator new(std::size_t size)
{
    if (size == 0 || size > kLargestPooledObject)
        return ::operator new(size);
    void* memory = ObjectPool(size).Allocate();
    if (memory == nullptr)
        throw std::bad_alloc();
    return memory;
}

void Object::operator delete(void* memory, std::size_t size)
{
    if (memory == nullptr)
        return;
    if (size == 0 || size > kLargestPooledObject)
        ::operator delete(memory);
    else
        ObjectPool(size).Deallocate(memory);
}

void* Object::operator new(std::size_t size, std::align_val_t alignment)
{
    return ::operator new(size, alignment);
}

void Object::operator delete(void* memory, std::size_t, std::align_val_t alignment)
{
    ::operator delete(memory, alignment);
}

Object::Object(int mode) : m_InstanceID(0), m_Flags(0), m_Spare(0), m_GCHandle(0), m_MonoObject(nullptr)
{
    if (mode == 0)
    {
        if (gPendingInstanceID != 0)
        {
            m_InstanceID = gPendingInstanceID;
            gPendingInstanceID = 0;
        }
        else
        {
            gLowestRuntimeInstanceID -= 2;
            m_InstanceID = gLowestRuntimeInstanceID;
        }
        GetInstanceIDMap().Insert(m_InstanceID, this);
        SetDirty();
    }
    // Bit 0 and bits 3-7 start clear in every mode; bit 1 survives from SetDirty.
    m_Flags &= 0x06;
}

Object::~Object()
{
    // Only the object's own entry goes: an unregistered copy carrying the ID of a live object must not
    // unregister that object.
    if (m_InstanceID != 0)
        GetInstanceIDMap().EraseIfMapsTo(m_InstanceID, this);
    // An ID comes back when a level is loaded again: its objects are told of their own values.
    if (m_InstanceID != 0 && HasQuietSettings(m_InstanceID))
        ForgetQuietSettings(m_InstanceID);
    if (m_GCHandle != 0)
        SetManagedReference(this, nullptr);
    m_InstanceID = 0;
}

void Object::AwakeAfterLoad(int) {}

const std::string& Object::GetName() const
{
    return EmptyString();
}

void Object::SetName(const std::string&) {}

void Object::ClearLinksAfterCopy()
{
    m_Flags &= ~kObjectHideFlagsMask;
}

void Object::SetHideFlags(int flags)
{
    m_Flags = static_cast<std::uint8_t>((m_Flags & 0x0F) | ((flags & 0x0F) << 4));
}

void Object::SetManagedReference(Object* object, MonoObject* wrapper)
{
    if (object == nullptr)
        return;
    if (wrapper != nullptr)
    {
        object->m_GCHandle =
            gScriptingObjectHooks != nullptr ? gScriptingObjectHooks->CreatePinnedHandle(wrapper) : 0;
        object->m_MonoObject = wrapper;
        return;
    }
    if (object->m_GCHandle == 0)
        return;
    if (gScriptingObjectHooks != nullptr)
    {
        if (object->m_MonoObject != nullptr)
            gScriptingObjectHooks->ClearNativePointer(object->m_MonoObject);
        gScriptingObjectHooks->FreeHandle(object->m_GCHandle);
    }
    object->m_GCHandle = 0;
    object->m_MonoObject = nullptr;
}

Object* Object::Produce(int classID, int instanceID, int mode)
{
    const ClassInfo* info = FindClassInfo(classID);
    if (info == nullptr || info->factory == nullptr)
        return nullptr;
    if (mode == 0)
    {
        gPendingInstanceID = instanceID;
        Object* object = info->factory(0);
        // An abstract class makes nothing; its requested ID must not reach the next object made.
        gPendingInstanceID = 0;
        return object;
    }
    Object* object = info->factory(mode);
    if (object != nullptr)
        object->m_InstanceID = instanceID;
    return object;
}

Object* Object::LookupInstanceID(int instanceID)
{
    return GetInstanceIDMap().Find(instanceID);
}

Object* Object::IDToPointer(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    if (Object* object = LookupInstanceID(instanceID))
        return object;
    return LoadObjectByInstanceID(instanceID);
}

bool Object::IsInstanceIDAvailable(int instanceID)
{
    if (LookupInstanceID(instanceID) != nullptr)
        return true;
    return gPersistenceHooks != nullptr && gPersistenceHooks->IsObjectAvailable(instanceID);
}

int Object::GetKnownClassID(int instanceID)
{
    if (const Object* object = LookupInstanceID(instanceID))
        return object->GetClassID();
    return gPersistenceHooks != nullptr && instanceID != 0 ? gPersistenceHooks->GetStoredClassID(instanceID)
                                                           : -1;
}

int Object::FindAllDerivedObjects(int classID, std::vector<int>* instanceIDs)
{
    int count = 0;
    for (const InstanceIDMap::Node& entry : GetInstanceIDMap())
    {
        if (IsDerivedFromClassID(entry.object->GetClassID(), classID))
        {
            ++count;
            if (instanceIDs != nullptr)
                instanceIDs->push_back(entry.id);
        }
    }
    return count;
}

int Object::FindAllDerivedObjectPointers(int classID, std::vector<Object*>* objects)
{
    int count = 0;
    for (const InstanceIDMap::Node& entry : GetInstanceIDMap())
    {
        if (IsDerivedFromClassID(entry.object->GetClassID(), classID))
        {
            ++count;
            if (objects != nullptr)
                objects->push_back(entry.object);
        }
    }
    return count;
}

Object* LoadObjectByInstanceID(int instanceID)
{
    if (instanceID == 0 || gPersistenceHooks == nullptr)
        return nullptr;
    return gPersistenceHooks->LoadObjectByInstanceID(instanceID);
}

void DeleteObject(Object* object)
{
    if (object == nullptr)
        return;
    if (gPersistenceHooks != nullptr)
        gPersistenceHooks->MakeObjectUnpersistent(object->GetInstanceID(), 1);
    delete object;
}

void SetDisallowImmediateDestruction(bool disallow)
{
    gDisallowImmediateDestruction = disallow;
}

bool GetDisallowImmediateDestruction()
{
    return gDisallowImmediateDestruction;
}

void SetPersistenceHooks(PersistenceHooks* hooks)
{
    gPersistenceHooks = hooks;
}

PersistenceHooks* GetPersistenceHooks()
{
    return gPersistenceHooks;
}

void SetScriptingObjectHooks(ScriptingObjectHooks* hooks)
{
    gScriptingObjectHooks = hooks;
}

ScriptingObjectHooks* GetScriptingObjectHooks()
{
    return gScriptingObjectHooks;
}
