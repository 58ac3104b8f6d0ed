#include "Runtime/BaseClasses/BaseObject.h"

#include "Runtime/BaseClasses/InstanceIDMap.h"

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
} // namespace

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
    {
        InstanceIDMap& map = GetInstanceIDMap();
        if (map.Find(m_InstanceID) == this)
            map.Erase(m_InstanceID);
    }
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
