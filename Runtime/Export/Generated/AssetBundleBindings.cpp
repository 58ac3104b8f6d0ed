// Internal calls of ZelvoEngine.AssetBundle: its main asset, its assets by name and type, and unloading.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoExportUtility.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"

#include <vector>

namespace
{
// Lets scripts read a loaded bundle through its wrapper: the main asset, one asset by name and
// type, the assets of a type, or an unload request. Both searches walk a range of the bundle's
// entries, wrap the assets that are present and test the managed class with WrapperIsOfClass; a
// game object can also answer with one of its components. A null wrapper or class counts as no
// match and is not passed on to Mono.
bool WrapperIsOfClass(MonoObject* wrapper, MonoClass* klass)
{
    return wrapper != nullptr && klass != nullptr &&
           mono_class_is_subclass_of(mono_object_get_class(wrapper), klass, true);
}

MonoObject* AssetBundle_get_mainAsset(MonoObject* self)
{
    AssetBundle* bundle = WrapperToNativeOrThrow<AssetBundle>(self);
    if (bundle == nullptr)
        return nullptr;
    return GetMonoWrapper(bundle->GetMainAsset());
}

// Returns the first match in range order, so among entries that share a name the type decides. A
// game object whose own wrapper doesn't fit is asked for a component, which lets a script load by
// a component type. Null when nothing fits.
MonoObject* AssetBundle_Load(MonoObject* self, MonoString* name, MonoReflectionType* type)
{
    AssetBundle* bundle = WrapperToNativeOrThrow<AssetBundle>(self);
    if (bundle == nullptr)
        return nullptr;
    // Tested after self, so a dead bundle is reported first. The return keeps the search from
    // running once the exception is raised.
    if (type == nullptr)
    {
        RaiseNullReferenceException();
        return nullptr;
    }
    MonoClass* klass = GetMonoClassFromTypeObject(type);
    const AssetBundle::Range range = bundle->GetAssetRange(MonoStringToStdString(name));
    for (auto entry = range.first; entry != range.second; ++entry)
    {
        Object* object = entry->second.asset;
        if (object == nullptr)
            continue;
        MonoObject* wrapper = GetMonoWrapper(object);
        if (WrapperIsOfClass(wrapper, klass))
            return wrapper;
        if (object->GetClassID() == ClassID(GameObject))
            if (MonoObject* component =
                    GetComponentOfManagedType(*static_cast<Zelvo::GameObject*>(object), type))
                return component;
    }
    return nullptr;
}

MonoArray* AssetBundle_LoadAll(MonoObject* self, MonoReflectionType* type)
{
    AssetBundle* bundle = WrapperToNativeOrThrow<AssetBundle>(self);
    if (bundle == nullptr)
        return nullptr;
    if (type == nullptr)
    {
        RaiseNullReferenceException();
        return nullptr;
    }
    MonoClass* klass = GetMonoClassFromTypeObject(type);
    std::vector<MonoObject*> found;
    const AssetBundle::Range all = bundle->GetAllAssets();
    for (auto entry = all.first; entry != all.second; ++entry)
    {
        Object* object = entry->second.asset;
        if (object == nullptr)
            continue;
        MonoObject* wrapper = GetMonoWrapper(object);
        if (WrapperIsOfClass(wrapper, klass))
            found.push_back(wrapper);
        // Not an else: one game object can add two elements, its own wrapper and a component, when
        // the requested type fits both.
        if (object->GetClassID() == ClassID(GameObject))
            if (MonoObject* component =
                    GetComponentOfManagedType(*static_cast<Zelvo::GameObject*>(object), type))
                found.push_back(component);
    }
    // The element class comes from class ID 0, not from the requested type. No match gives an
    // empty array; null is left for failures.
    MonoClass* element = GetMonoManager().GetClassForClassID(0);
    if (element == nullptr)
        return nullptr;
    MonoArray* array = mono_array_new(mono_domain_get(), element, found.size());
    for (std::size_t i = 0; i < found.size(); ++i)
        mono_array_setref(array, i, found[i]);
    return array;
}

void AssetBundle_Unload(MonoObject* self, ScriptingBool unloadAllLoadedObjects)
{
    AssetBundle* bundle = WrapperToNativeOrThrow<AssetBundle>(self);
    if (bundle == nullptr)
        return;
    UnloadAssetBundle(*bundle, unloadAllLoadedObjects != 0);
}

// Does nothing, even for a null self; the table entry still gives the managed declaration a
// function to bind to.
void AssetBundle_Preload(MonoObject*) {}

const InternalCallEntry kAssetBundleBindings[] = {
    ZELVO_ICALL("AssetBundle::get_mainAsset", AssetBundle_get_mainAsset),
    ZELVO_ICALL("AssetBundle::INTERNAL_CALL_Load", AssetBundle_Load),
    ZELVO_ICALL("AssetBundle::INTERNAL_CALL_LoadAll", AssetBundle_LoadAll),
    ZELVO_ICALL("AssetBundle::INTERNAL_CALL_Unload", AssetBundle_Unload),
    ZELVO_ICALL("AssetBundle::INTERNAL_CALL_Preload", AssetBundle_Preload),
};
} // namespace

ZELVO_INTERNAL_CALL_TABLE(kBindingSlotBaseClasses, kAssetBundleBindings);
