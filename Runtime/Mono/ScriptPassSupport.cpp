// The scripting host's side of script passes: each pass's script object, made once from its script name,
// told the material and renderer being drawn, and asked by method name.
#include "Runtime/Mono/ScriptPassSupport.h"
#include "Runtime/BaseClasses/HideFlags.h"

#include "Runtime/GfxDevice/BaseRenderer.h"
#include "Runtime/GfxDevice/CullNode.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoExportUtility.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Pass.h"

#include <cstdint>
#include <cstring>

namespace
{
// Instance IDs are never this: the pass's script could not be made.
constexpr int kNoScript = INT32_MIN;

// The object of the pass: made on first use and remembered by instance ID, so that one destroyed meanwhile
// is made again instead of being reached through a stale pointer.
MonoBehaviour* ScriptObjectOf(Tintvault::ScriptPass& pass)
{
    const int id = static_cast<int>(reinterpret_cast<intptr_t>(pass.scriptObject));
    if (id != 0 && id != kNoScript)
        if (Object* existing = Object::IDToPointer(id))
            return static_cast<MonoBehaviour*>(existing);
    if (id == kNoScript)
        return nullptr;
    pass.scriptObject = nullptr;
    Object* made = CreateScriptableObjectByName(pass.scriptName);
    if (made == nullptr)
    {
        // Told once (by the creation's own message); the pass stays without a script from then on.
        pass.scriptObject = reinterpret_cast<void*>(static_cast<intptr_t>(kNoScript));
        return nullptr;
    }
    made->SetHideFlags(kHideFlagsHideAndDontSave);
    pass.scriptObject = reinterpret_cast<void*>(static_cast<intptr_t>(made->GetInstanceID()));
    return static_cast<MonoBehaviour*>(made);
}

// The script's first two instance fields (its base-most own class first; the engine's classes below it hold
// none of them) take the material and the renderer.
void SetLeadingFields(MonoObject* instance, MonoObject* material, MonoObject* renderer)
{
    MonoClass* chain[16];
    int depth = 0;
    for (MonoClass* klass = mono_object_get_class(instance); klass != nullptr && depth < 16;
         klass = mono_class_get_parent(klass))
    {
        if (std::strcmp(mono_class_get_namespace(klass), "ZelvoEngine") == 0)
            break;
        chain[depth++] = klass;
    }
    MonoObject* values[2] = {material, renderer};
    int next = 0;
    for (int level = depth - 1; level >= 0 && next < 2; --level)
    {
        void* iterator = nullptr;
        while (MonoClassField* field = mono_class_get_fields(chain[level], &iterator))
        {
            if ((mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC) != 0)
                continue;
            const int type = mono_type_get_type(mono_field_get_type(field));
            if (type != MONO_TYPE_CLASS && type != MONO_TYPE_OBJECT)
                return; // not a script-pass object's layout: leave its fields alone
            mono_field_set_value(instance, field, values[next]);
            if (++next == 2)
                return;
        }
    }
}

// The script object is the pass's own (hidden, saved nowhere): it goes with the pass.
void ReleaseScriptPassObject(Tintvault::ScriptPass& pass)
{
    const int id = static_cast<int>(reinterpret_cast<intptr_t>(pass.scriptObject));
    pass.scriptObject = nullptr;
    if (id == 0 || id == kNoScript)
        return;
    if (Object* existing = Object::IDToPointer(id))
        DestroyObjectImmediate(existing, false);
}

bool CallScriptPassMethod(Tintvault::ScriptPass& pass, const char* method, bool defaultResult,
                          bool withRenderer)
{
    MonoBehaviour* object = ScriptObjectOf(pass);
    MonoObject* instance = object != nullptr ? object->GetInstance() : nullptr;
    if (instance == nullptr)
        return false;
    MonoMethod* found = object->FindMethodByName(method);
    if (found == nullptr)
        return defaultResult;
    MonoObject* renderer = nullptr;
    if (withRenderer && gCurrentCullNode != nullptr && gCurrentCullNode->node != nullptr)
    {
        BaseRenderer* drawn = gCurrentCullNode->node->renderer;
        if (drawn != nullptr && !drawn->IsIntermediate())
            renderer = GetMonoWrapper(dynamic_cast<Object*>(drawn));
    }
    SetLeadingFields(instance, GetMonoWrapper(Zelvo::gCurrentMaterial.material), renderer);
    return IsBoxedTrue(CallManagedMethod(object->GetClass(), instance, found, nullptr, object));
}
} // namespace

void InstallScriptPassSupport(bool install)
{
    Tintvault::SetScriptPassMethodFunction(install ? &CallScriptPassMethod : nullptr);
    Tintvault::SetScriptPassReleaseFunction(install ? &ReleaseScriptPassObject : nullptr);
}
