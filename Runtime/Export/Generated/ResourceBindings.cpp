// Internal calls of ZelvoEngine.Resources: assets by path from the resource manager's container, and
// built-in assets by type and file name.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoExportUtility.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/Word.h"

#include <vector>

namespace
{
// Finds assets for scripts and hands back only managed wrappers that fit the requested type. Load
// takes the first fit among the entries of one path, while LoadAll walks the whole container and
// keeps what IsUnderPath accepts. Both also look inside a game object for a component of the type.
// Built-in assets come from a separate table and pass the same type check, WrapperIsOfClass, which
// refuses a null wrapper or class.
bool WrapperIsOfClass(MonoObject* wrapper, MonoClass* klass)
{
    return wrapper != nullptr && klass != nullptr &&
           mono_class_is_subclass_of(mono_object_get_class(wrapper), klass, false);
}

// An entry under path: the path itself, or the path followed by "/" and more; the empty path holds all.
bool IsUnderPath(const std::string& name, const std::string& lowerPath)
{
    // Only the name is lowered here, so the caller must pass a path that is already in lower case.
    if (name.size() < lowerPath.size() || ToLower(name.substr(0, lowerPath.size())) != lowerPath)
        return false;
    // With the path "ui", "UI/Button" matches but "uikit" does not. The size test comes first so
    // that the index stays inside the name.
    return name.size() == lowerPath.size() || lowerPath.empty() || name[lowerPath.size()] == '/';
}

MonoObject* Resources_Load(MonoString* path, MonoReflectionType* type)
{
    if (type == nullptr)
    {
        RaiseNullReferenceException();
        return nullptr;
    }
    ResourceManager* manager = GetResourceManager();
    if (manager == nullptr)
        return nullptr;
    MonoClass* klass = GetMonoClassFromTypeObject(type);
    const ResourceManager::Range range = manager->GetResourceRange(MonoStringToStdString(path));
    // Several assets can share a path, so the search goes on past entries that are null or of
    // another type.
    for (auto entry = range.first; entry != range.second; ++entry)
    {
        Object* object = entry->second;
        if (object == nullptr)
            continue;
        MonoObject* wrapper = GetMonoWrapper(object);
        if (WrapperIsOfClass(wrapper, klass))
            return wrapper;
        // The asset itself is tried first; only when it does not fit is a game object searched for
        // a component, so a script can load a prefab by a component type.
        if (object->GetClassID() == CLASS_GameObject)
            if (MonoObject* component =
                    GetComponentOfManagedType(*static_cast<Zelvo::GameObject*>(object), type))
                return component;
    }
    return nullptr;
}

MonoArray* Resources_LoadAll(MonoString* path, MonoReflectionType* type)
{
    if (type == nullptr)
    {
        RaiseNullReferenceException();
        return nullptr;
    }
    MonoClass* klass = GetMonoClassFromTypeObject(type);
    // Lowered once here, as IsUnderPath expects, and not for every entry.
    const std::string lowerPath = ToLower(MonoStringToStdString(path));
    std::vector<MonoObject*> found;
    if (ResourceManager* manager = GetResourceManager())
    {
        const ResourceManager::Range all = manager->GetAllResources();
        for (auto entry = all.first; entry != all.second; ++entry)
        {
            if (!IsUnderPath(entry->first, lowerPath))
                continue;
            Object* object = entry->second;
            if (object == nullptr)
                continue;
            MonoObject* wrapper = GetMonoWrapper(object);
            if (WrapperIsOfClass(wrapper, klass))
                found.push_back(wrapper);
            // This is no alternative to the test above: a game object that fits the type can also
            // add a component, giving two elements for one entry.
            if (object->GetClassID() == CLASS_GameObject)
                if (MonoObject* component =
                        GetComponentOfManagedType(*static_cast<Zelvo::GameObject*>(object), type))
                    found.push_back(component);
        }
    }
    // The element class is the one for class ID 0, whatever type was asked for. When nothing is
    // found, or there is no manager, the script gets an empty array, not null.
    MonoClass* element = GetMonoManager().GetClassForClassID(0);
    if (element == nullptr)
        return nullptr;
    MonoArray* array = mono_array_new(mono_domain_get(), element, found.size());
    for (std::size_t i = 0; i < found.size(); ++i)
        mono_array_setref(array, i, found[i]);
    return array;
}

MonoObject* Resources_GetBuiltinResource(MonoReflectionType* type, MonoString* path, int hideFlags)
{
    MonoClass* klass = GetMonoClassFromTypeObject(type);
    // A type without a managed class is looked up as -1, and the check at the end then turns any
    // result into null.
    const int classID = klass != nullptr ? ManagedClassToClassID(klass) : -1;
    Object* object =
        GetBuiltinResource(GetBuiltinResourceTable(), classID, MonoStringToStdString(path), hideFlags);
    MonoObject* wrapper = GetMonoWrapper(object);
    // The found object is checked against the requested type again, so a mismatch reaches the
    // script as null and not as a wrongly typed object.
    return WrapperIsOfClass(wrapper, klass) ? wrapper : nullptr;
}

MonoObject* Resources_LoadAssetAtPath(MonoString*, MonoReflectionType*)
{
    // Both arguments are ignored: a script calling this gets null for any path.
    return nullptr;
}

#define ICALL(name, function)                                                                                \
    {                                                                                                        \
        "ZelvoEngine.Resources::" name, reinterpret_cast<const void*>(&function), InternalCallKind::kNormal  \
    }

const InternalCallEntry kResourceBindings[] = {
    ICALL("INTERNAL_CALL_Load", Resources_Load),
    ICALL("INTERNAL_CALL_LoadAll", Resources_LoadAll),
    ICALL("INTERNAL_CALL_GetBuiltinResource", Resources_GetBuiltinResource),
    ICALL("INTERNAL_CALL_LoadAssetAtPath", Resources_LoadAssetAtPath),
};
} // namespace

ZELVO_INTERNAL_CALL_TABLE(kBindingSlotBaseClasses, kResourceBindings);
