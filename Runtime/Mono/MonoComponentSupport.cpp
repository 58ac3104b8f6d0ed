// What adding and removing components needs of the scripting host: script kinds and classes, the components
// a script requires, and giving a new script behaviour its script.

#include "Runtime/Mono/MonoComponentSupport.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptPassSupport.h"

namespace
{
// ScriptingClass is only another pointer type for the runtime's MonoClass: the cast changes no
// address and a null class stays null, so both directions can be mixed freely in this adapter.
MonoClass* AsClass(ScriptingClass* klass)
{
    return reinterpret_cast<MonoClass*>(klass);
}

ScriptingClass* AsScriptingClass(MonoClass* klass)
{
    return reinterpret_cast<ScriptingClass*>(klass);
}

// Adapter without fields of its own. The methods that need the MonoManager look it up at each call
// and answer false, null or an empty list while none exists, so nothing here goes stale when the
// manager comes or goes.
class MonoComponentSupport final : public ComponentScriptingSupport
{
public:
    int GetScriptKind(MonoScript& script) override { return script.GetScriptKind(); }
    ScriptingClass* GetScriptClass(MonoScript& script) override
    {
        return AsScriptingClass(script.GetClass());
    }
    std::string GetScriptName(MonoScript& script) override { return script.GetScriptClassName(); }
    bool IsEditorScript(MonoScript& script) override { return script.IsEditorScript(); }
    bool HasCompileErrors() override
    {
        MonoManager* manager = GetMonoManagerOrNull();
        return manager != nullptr && manager->HasCompileErrors();
    }
    bool IsAbstract(ScriptingClass& klass) override
    {
        // Tests the abstract bit of the type attributes. Interfaces and C# static classes carry
        // that bit as well, so they answer true too.
        return (mono_class_get_flags(AsClass(&klass)) & 0x80) != 0;
    }
    // Runs a static managed method that works out the required classes. An empty list can mean no
    // requirements, no manager, no such method or an exception, and the caller cannot tell these
    // apart.
    std::vector<ScriptingClass*> GetRequiredComponents(ScriptingClass& klass) override
    {
        std::vector<ScriptingClass*> required;
        MonoManager* manager = GetMonoManagerOrNull();
        MonoMethod* method = manager != nullptr ? manager->GetCommonClasses().getRequiredComponents : nullptr;
        if (method == nullptr)
            return required;
        // The managed method takes a System.Type, so the class is wrapped in its type object. For
        // a reference argument the runtime expects the object pointer itself in the array, not the
        // address of a variable holding it.
        void* arguments[] = {mono_type_get_object(mono_domain_get(), mono_class_get_type(AsClass(&klass)))};
        MonoObject* exception = nullptr;
        MonoArray* types =
            reinterpret_cast<MonoArray*>(mono_runtime_invoke(method, nullptr, arguments, &exception));
        // After an exception the returned array means nothing, so it is logged and dropped before
        // types is read.
        if (exception != nullptr)
        {
            LogMonoException(exception);
            return required;
        }
        for (int i = 0; i < GetMonoArrayLength(types); ++i)
        {
            MonoReflectionType* type = mono_array_get(types, MonoReflectionType*, i);
            required.push_back(AsScriptingClass(GetMonoClassFromTypeObject(type)));
        }
        return required;
    }
    std::string GetClassNamespace(ScriptingClass& klass) override
    {
        return mono_class_get_namespace(AsClass(&klass));
    }
    std::string GetClassName(ScriptingClass& klass) override { return mono_class_get_name(AsClass(&klass)); }
    bool IsSubclassOf(ScriptingClass& klass, ScriptingClass& base) override
    {
        // The final 1 makes the runtime count implemented interfaces, so base may be an interface
        // as well as a class.
        return &klass == &base || mono_class_is_subclass_of(AsClass(&klass), AsClass(&base), 1);
    }
    ScriptingClass* GetClassForClassID(int classID) override
    {
        MonoManager* manager = GetMonoManagerOrNull();
        return manager != nullptr ? AsScriptingClass(manager->GetClassForClassID(classID)) : nullptr;
    }
    MonoScript* FindScriptForClass(ScriptingClass& klass) override
    {
        MonoManager* manager = GetMonoManagerOrNull();
        return manager != nullptr ? manager->FindScriptForClass(AsClass(&klass)) : nullptr;
    }
    MonoScript* FindScriptByClassName(const std::string& className) override
    {
        MonoManager* manager = GetMonoManagerOrNull();
        return manager != nullptr ? manager->FindScriptByClassName(className) : nullptr;
    }
    MonoScript* GetBehaviourScript(Zelvo::Component& behaviour) override
    {
        // The class ID is checked before the static downcast, which does no check itself. A
        // component that is no script behaviour gives null.
        return Object::DerivesFromClass(&behaviour, CLASS_MonoBehaviour)
                   ? static_cast<MonoBehaviour&>(behaviour).GetScript()
                   : nullptr;
    }
    ScriptingClass* GetInstanceClass(Zelvo::Component& behaviour) override
    {
        if (!Object::DerivesFromClass(&behaviour, CLASS_MonoBehaviour))
            return nullptr;
        MonoBehaviour& script = static_cast<MonoBehaviour&>(behaviour);
        // A behaviour without a managed instance answers null even when its script has a class:
        // callers learn what is really instantiated, not what could be.
        return script.GetInstance() != nullptr ? AsScriptingClass(script.GetClass()) : nullptr;
    }
    // Does nothing, and reports nothing, for a component that is not a MonoBehaviour. CallAwake
    // keeps the same rule.
    void SetScript(Zelvo::Component& behaviour, MonoScript& script) override
    {
        if (Object::DerivesFromClass(&behaviour, CLASS_MonoBehaviour))
            static_cast<MonoBehaviour&>(behaviour).SetScript(&script);
    }
    void CallAwake(Zelvo::Component& behaviour) override
    {
        if (Object::DerivesFromClass(&behaviour, CLASS_MonoBehaviour))
            static_cast<MonoBehaviour&>(behaviour).CallAwake();
    }
};

// Static storage, because InstallMonoComponentSupport hands out its address and that must stay
// valid for as long as it is installed.
MonoComponentSupport gMonoComponentSupport;
} // namespace

void InstallMonoComponentSupport(bool install)
{
    // Removing means installing null. The script pass support is switched with the same flag, so
    // the two are always installed or removed together.
    SetComponentScriptingSupport(install ? &gMonoComponentSupport : nullptr);
    InstallScriptPassSupport(install);
}
