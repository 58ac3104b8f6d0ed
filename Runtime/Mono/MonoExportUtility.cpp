/*
 * Carries out what scripts ask of engine objects: comparing, destroying, creating and finding
 * them. Delayed and immediate destruction both end in DeleteObject, with components first passing
 * the dependency check of RemoveComponentChecked; immediate destruction during rendering puts
 * itself off and starts again afterwards. The two ways of making a script object share one set of
 * refusals, then produce a MonoBehaviour, give it its script and only then awake it. Component
 * lookups by managed type split in two: engine classes go by class ID, script classes by comparing
 * the managed class of each behaviour.
 */
#include "Runtime/Mono/MonoExportUtility.h"

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/CullNode.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>
#include <cstring>

namespace
{
// The line number logged is that of this function, the same for all callers, so the message text
// has to tell the cases apart. Without a context object the instance ID is 0.
void LogExportError(const std::string& message, int mode, const Object* context)
{
    LogStdStringWithLocation(message, 0, "Runtime/Mono/MonoExportUtility", __LINE__, mode,
                             context != nullptr ? context->GetInstanceID() : 0, 0);
}

// Null on either side answers false, so callers may pass the result of a failed class lookup. The
// 1 lets base be an interface that klass implements.
bool IsClassOrSubclass(MonoClass* klass, MonoClass* base)
{
    return klass != nullptr && base != nullptr &&
           (klass == base || mono_class_is_subclass_of(klass, base, 1));
}

// Has the shape of a delayed call; the second argument is not used.
void DeleteObjectDelayed(Object* object, void*)
{
    DeleteObject(object);
}

// The cast is unchecked, so this may be scheduled for components only. DestroyObjectDelayed
// chooses it after testing the class ID.
void RemoveComponentCheckedDelayed(Object* object, void*)
{
    RemoveComponentChecked(*static_cast<Zelvo::Component*>(object));
}

// Refusals shared by the two ways of creating a script object; answers the script or null.
MonoScript* CheckScriptableScript(MonoScript* script, const std::string& className, bool acceptEditorKind)
{
    if (script == nullptr)
    {
        LogExportError(Format("Instance of %s couldn't be created because there is no script with that name.",
                              className.c_str()),
                       kLogError, nullptr);
        return nullptr;
    }
    // Scripts of the editor kind pass only when the caller accepts them: ScriptableObjectConstruct
    // does, creation by name does not.
    const int kind = script->GetScriptKind();
    if (kind != kScriptScriptableObject && !(acceptEditorKind && kind == kScriptEditorScriptableObject))
    {
        LogExportError(Format("Instance of %s couldn't be created. The the script class needs to derive from "
                              "ScriptableObject.",
                              className.c_str()),
                       kLogError, nullptr);
        return nullptr;
    }
    // A script can be known, with its kind, and still have no class to instantiate; creation has
    // to stop here, before a behaviour is produced.
    if (script->GetClass() == nullptr)
    {
        LogExportError(
            Format("Instance of %s couldn't be created. All script needs to successfully compile first!",
                   className.c_str()),
            kLogError, nullptr);
        return nullptr;
    }
    return script;
}
} // namespace

// Equality as scripts see it: a wrapper whose engine object is gone counts as null. If ID 42 no
// longer resolves to an object, its wrapper equals null and also equals any other wrapper whose
// object is gone, while a live object never equals null. Only when both are alive do the IDs
// decide, so two different wrappers of one object are equal.
bool CompareBaseObjects(MonoObject* lhs, MonoObject* rhs)
{
    const int lhsID = lhs != nullptr ? GetWrapperInstanceID(lhs) : 0;
    const int rhsID = rhs != nullptr ? GetWrapperInstanceID(rhs) : 0;
    const bool lhsNull = lhsID == 0 || Object::IDToPointer(lhsID) == nullptr;
    const bool rhsNull = rhsID == 0 || Object::IDToPointer(rhsID) == nullptr;
    if (lhsNull || rhsNull)
        return lhsNull && rhsNull;
    return lhsID == rhsID;
}

void DestroyObjectDelayed(Object* object, float delay)
{
    if (object == nullptr)
        return;
    DelayedCallManager* manager = GetDelayedCallManager();
    if (manager == nullptr)
        return;
    if (std::isnan(delay))
    {
        // NaN seconds would never fall due and the object would stay for good: it goes at once, as after a
        // negative delay.
        const std::string script = CallingScriptClassName();
        LogExportError(Format("Destroy of '%s' after NaN seconds in the script '%s': it is destroyed at once",
                              object->GetName().c_str(), script.empty() ? "(none)" : script.c_str()),
                       kLogWarning, object);
        delay = 0.0f;
    }
    // The callback is chosen now, but the dependency check for a component runs when the call
    // falls due. A component that another one requires at that time stays, with a warning.
    const bool component = Object::DerivesFromClass(object, CLASS_Component);
    manager->AddDelayedCall(component ? &RemoveComponentCheckedDelayed : &DeleteObjectDelayed, object, delay,
                            nullptr, 0.0f, nullptr,
                            DelayedCallManager::kRunAfterFixedStep | DelayedCallManager::kRunAfterUpdate);
}

void RemoveComponentChecked(Zelvo::Component& component)
{
    std::string error;
    // Without a game object there are no neighbouring components that could require this one, so
    // the dependency check is skipped.
    if (component.GetGameObjectPtr() == nullptr)
    {
        DeleteObject(&component);
        return;
    }
    // Success of the check does not end the component's life; the object itself still has to be
    // deleted here.
    if (RemoveComponentWithDependencyCheck(component, error))
    {
        DeleteObject(&component);
        return;
    }
    // On refusal the component stays alive, and the check's own text is appended to say why.
    LogExportError("Can't remove component.\n" + error, kLogWarning, &component);
}

namespace
{
// Unpacks what DestroyObjectImmediate packed: the lowest bit is the permission to destroy assets,
// the rest the instance ID. 85 gives ID 42 (85 >> 1) with permission (85 & 1). The full function
// runs again, so its refusals are judged at this later time.
void DestroyAfterRendering(intptr_t data)
{
    // The object may have gone meanwhile (a level change, an earlier destroy of its game object).
    const int instanceID = static_cast<int>(data >> 1);
    if (Object* object = Object::IDToPointer(instanceID))
        DestroyObjectImmediate(object, (data & 1) != 0);
}
} // namespace

void DestroyObjectImmediate(Object* object, bool allowDestroyingAssets)
{
    if (object == nullptr)
        return;
    // Tested before the refusals, so that a postponed call logs nothing yet and is judged once,
    // when it really runs.
    if (gRenderingDepth != 0)
    {
        // Cameras are culling or drawing what this object may be part of: it goes when they are done.
        const intptr_t data =
            (static_cast<intptr_t>(object->GetInstanceID()) << 1) | (allowDestroyingAssets ? 1 : 0);
        // Carries the ID and flag in one integer, for example 42 with permission as (42 << 1) | 1
        // = 85. An ID instead of a pointer lets the callback notice that the object has gone.
        RunWhenRenderingEnds(&DestroyAfterRendering, data);
        return;
    }
    // An object of a data file would be gone from every later load of that file in this run.
    if (object->IsPersistent() && !allowDestroyingAssets)
    {
        LogExportError("Refusing to destroy an asset immediately; allow destroying assets to remove it.",
                       kLogError, object);
        return;
    }
    if (GetDisallowImmediateDestruction())
    {
        LogExportError(
            "Destroying object immediately is not permitted during physics trigger and contact callbacks. "
            "You must use Destroy instead.",
            kLogError, object);
        return;
    }
    // A component may survive this call, since the dependency check can refuse it; other objects
    // are deleted outright.
    if (Object::DerivesFromClass(object, CLASS_Component))
        RemoveComponentChecked(*static_cast<Zelvo::Component*>(object));
    else
        DeleteObject(object);
}

Zelvo::GameObject* CreateGameObjectFromScript(MonoString* name)
{
    // Only a null name gets the default; an empty string is passed on as given.
    const std::string objectName =
        name != nullptr ? MonoStringToStdString(name) : std::string("New Game Object");
    std::vector<std::string> components;
    // The class is asked for by name and must be both known and implemented. The -1 test comes
    // first so that IsClassImplemented is not asked about an unknown ID. Otherwise the game object
    // is made without a Transform.
    if (Object::StringToClassID("Transform") != -1 &&
        Object::IsClassImplemented(Object::StringToClassID("Transform")))
        components.push_back("Transform");
    return CreateGameObjectWithComponents(objectName, components);
}

MonoObject* AddComponentFromScript(Zelvo::GameObject& gameObject, MonoString* className)
{
    std::string error;
    Zelvo::Component* component =
        AddComponentByClassName(gameObject, MonoStringToStdString(className), &error);
    // Failure is a warning tied to the game object, and the script gets null instead of an
    // exception.
    if (component == nullptr)
    {
        LogExportError(error, kLogWarning, &gameObject);
        return nullptr;
    }
    return GetMonoWrapper(component);
}

Object* CreateScriptableObjectByName(const std::string& className)
{
    MonoManager* manager = GetMonoManagerOrNull();
    MonoScript* script = manager != nullptr ? manager->FindScriptByClassName(className) : nullptr;
    // The false refuses scripts of the editor kind. The check also covers a missing manager,
    // because script is then null.
    if (CheckScriptableScript(script, className, false) == nullptr)
        return nullptr;
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(Object::Produce(CLASS_MonoBehaviour));
    if (behaviour == nullptr)
        return nullptr;
    // The script must be set before the awake step, which would otherwise run on a behaviour that
    // does not know its class.
    behaviour->SetScript(script);
    ResetAndAwakeNewObject(*behaviour);
    return behaviour;
}

MonoObject* CreateScriptableObjectInstance(MonoString* className)
{
    Object* object = CreateScriptableObjectByName(MonoStringToStdString(className));
    // The downcast holds because CreateScriptableObjectByName returns nothing but behaviours it
    // produced itself, or null.
    return object != nullptr ? static_cast<MonoBehaviour*>(object)->GetInstance() : nullptr;
}

// Works in the opposite direction to CreateScriptableObjectByName: the managed object exists
// already and gets an engine object. An instance with a nonzero ID counts as bound and is left
// alone, so it does not get a second one.
void ScriptableObjectConstruct(MonoObject* instance)
{
    if (instance == nullptr || GetWrapperInstanceID(instance) != 0)
        return;
    MonoClass* klass = mono_object_get_class(instance);
    if (klass == nullptr)
    {
        LogExportError("Instance couldn't be created because type was null.", kLogError, nullptr);
        return;
    }
    MonoManager* manager = GetMonoManagerOrNull();
    MonoScript* script = manager != nullptr ? manager->FindScriptForClass(klass) : nullptr;
    // The class name serves the messages only; the script was found by the class itself. Editor
    // kind scripts are accepted here.
    if (CheckScriptableScript(script, mono_class_get_name(klass), true) == nullptr)
        return;
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(Object::Produce(CLASS_MonoBehaviour));
    if (behaviour == nullptr)
        return;
    // Passing the instance ties the new behaviour to the object under construction.
    behaviour->SetScript(script, instance);
    ResetAndAwakeNewObject(*behaviour);
}

// Decides what a search for scene objects keeps. Persistent objects are never kept; game objects
// and components must be active; objects that are neither have no active state and pass, as does
// null.
bool IsActiveSceneObject(Object* object)
{
    if (object == nullptr)
        return true;
    if (object->IsPersistent())
        return false;
    if (object->GetClassID() == CLASS_GameObject)
        return static_cast<Zelvo::GameObject*>(object)->IsActive();
    if (!Object::DerivesFromClass(object, CLASS_Component))
        return true;
    if (Object::DerivesFromClass(object, CLASS_MonoBehaviour))
    {
        // A scriptable object is stored as a MonoBehaviour and so derives from Component by class
        // ID, but it does not live by a game object's active state. It has to be let through
        // before the component test below.
        MonoScript* script = static_cast<MonoBehaviour*>(object)->GetScript();
        if (script != nullptr && script->GetScriptKind() == kScriptScriptableObject)
            return true;
    }
    return static_cast<Zelvo::Component*>(object)->IsActive();
}

MonoArray* FindAllObjectsOfType(MonoReflectionType* type, int mode)
{
    MonoClass* klass = GetMonoClassFromTypeObject(type);
    if (klass == nullptr)
    {
        // A missing type raises an exception in the script, whereas a type that is no engine
        // object is only logged. Both return null, not an empty array.
        RaiseNullReferenceException();
        return nullptr;
    }
    const int classID = ManagedClassToClassID(klass);
    if (classID == -1)
    {
        LogExportError(std::string("FindAllObjectsOfType: The type has to be derived from Object. Type is ") +
                           mono_class_get_name(klass) + ".",
                       kLogError, nullptr);
        return nullptr;
    }
    // IDs are collected first and resolved one by one, so an object that no longer resolves is
    // skipped.
    std::vector<int> instanceIDs;
    Object::FindAllDerivedObjects(classID, &instanceIDs);
    std::vector<MonoObject*> kept;
    kept.reserve(instanceIDs.size());
    for (int instanceID : instanceIDs)
    {
        Object* object = Object::IDToPointer(instanceID);
        if (object == nullptr)
            continue;
        // Objects flagged this way appear only in the mode that finds everything; the activity
        // test below applies only to the scene mode.
        if ((object->GetHideFlags() & kHideFlagsDontUnload) != 0 && mode != kFindEverything)
            continue;
        if (mode == kFindSceneObjects && !IsActiveSceneObject(object))
            continue;
        MonoObject* wrapper = GetMonoWrapper(object);
        if (wrapper == nullptr)
            continue;
        // The class ID cannot tell one script class from another, so behaviours are also compared
        // by managed class. A search for a script class Enemy drops every behaviour whose wrapper
        // is neither an Enemy nor derived from it.
        if (Object::DerivesFromClass(object, CLASS_MonoBehaviour) &&
            !IsClassOrSubclass(mono_object_get_class(wrapper), klass))
            continue;
        kept.push_back(wrapper);
    }
    // The array is made after filtering, so it has no null gaps, and its element type is the
    // requested class. With no match it is empty, not null.
    MonoArray* array = mono_array_new(mono_domain_get(), klass, kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i)
        mono_array_setref(array, i, kept[i]);
    return array;
}

// An engine class (from the engine assembly, not a script base) or a script class.
static bool IsEngineComponentClass(MonoClass* klass)
{
    // Uses the accessor without a null answer, so the lookups by managed type need an existing
    // MonoManager.
    MonoManager& manager = GetMonoManager();
    MonoClass* behaviour = manager.GetCommonClasses().monoBehaviour;
    // MonoBehaviour itself lies in the engine image but counts as a script class, so asking for it
    // matches all instantiated script behaviours. An interface declared in a script assembly is
    // also no engine class and is therefore matched against the behaviours that implement it.
    return mono_class_get_image(klass) == manager.GetEngineImage() &&
           !(behaviour != nullptr && (klass == behaviour || mono_class_is_subclass_of(klass, behaviour, 0)));
}

static bool ScriptMatches(Zelvo::Component& component, MonoClass* klass)
{
    if (!Object::DerivesFromClass(&component, CLASS_MonoBehaviour))
        return false;
    MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(component);
    // Requires a managed instance because the callers hand out GetInstance() of whatever matches.
    return behaviour.GetInstance() != nullptr && IsClassOrSubclass(behaviour.GetClass(), klass);
}

MonoObject* GetComponentOfManagedType(Zelvo::GameObject& gameObject, MonoReflectionType* type)
{
    MonoClass* klass = GetMonoClassFromTypeObject(type);
    if (klass == nullptr)
        return nullptr;
    if (IsEngineComponentClass(klass))
    {
        // Engine classes are linked to their managed counterparts by name alone, so the two names
        // have to be identical.
        const int classID = Object::StringToClassID(mono_class_get_name(klass));
        if (classID == -1)
            return nullptr;
        return GetMonoWrapper(gameObject.FindComponentByClass(classID));
    }
    // The first match in component order wins, and a script derived from the requested class
    // matches too.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Zelvo::Component* component = gameObject.GetComponentAtIndex(i);
        if (component != nullptr && ScriptMatches(*component, klass))
            return static_cast<MonoBehaviour*>(component)->GetInstance();
    }
    return nullptr;
}

MonoArray* GetComponentsOfManagedType(Zelvo::GameObject& gameObject, MonoReflectionType* type)
{
    MonoClass* klass = GetMonoClassFromTypeObject(type);
    if (klass == nullptr)
        return nullptr;
    std::vector<MonoObject*> found;
    if (IsEngineComponentClass(klass))
    {
        const int classID = Object::StringToClassID(mono_class_get_name(klass));
        // The -1 test sits in the loop condition so that an engine class without a class ID gives
        // an empty array here, where GetComponentOfManagedType gives null.
        for (int i = 0; classID != -1 && i < gameObject.GetComponentCount(); ++i)
        {
            Zelvo::Component* component = gameObject.GetComponentAtIndex(i);
            if (component != nullptr && Object::DerivesFromClass(component, classID))
                if (MonoObject* wrapper = GetMonoWrapper(component))
                    found.push_back(wrapper);
        }
    }
    else
    {
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Zelvo::Component* component = gameObject.GetComponentAtIndex(i);
            if (component != nullptr && ScriptMatches(*component, klass))
                found.push_back(static_cast<MonoBehaviour*>(component)->GetInstance());
        }
    }
    // The elements are typed as the managed Component class whatever type was asked for, so a
    // caller wanting a narrower type has to cast each element rather than the array.
    MonoClass* element = GetMonoManager().GetClassForClassID(CLASS_Component);
    if (element == nullptr)
        return nullptr;
    MonoArray* array = mono_array_new(mono_domain_get(), element, found.size());
    for (std::size_t i = 0; i < found.size(); ++i)
        mono_array_setref(array, i, found[i]);
    return array;
}

MonoObject* GetComponentByName(Zelvo::GameObject& gameObject, const std::string& name)
{
    const int classID = Object::StdStringToClassID(name);
    // Engine components take precedence over scripts of the same name. An engine class that is no
    // component falls through to the script lookup.
    if (classID != -1 && Object::IsDerivedFromClassID(classID, CLASS_Component))
        return GetMonoWrapper(gameObject.FindComponentByClass(classID));
    MonoManager* manager = GetMonoManagerOrNull();
    MonoScript* script = manager != nullptr ? manager->FindScriptByClassName(name) : nullptr;
    if (script == nullptr || script->GetClass() == nullptr)
        return nullptr;
    // Compares classes rather than scripts, so a component whose class derives from the named
    // script's class is found as well.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Zelvo::Component* component = gameObject.GetComponentAtIndex(i);
        if (component != nullptr && ScriptMatches(*component, script->GetClass()))
            return static_cast<MonoBehaviour*>(component)->GetInstance();
    }
    return nullptr;
}

Zelvo::GameObject* FindActiveGameObjectByName(const std::string& name)
{
    Zelvo::GameObject* found = nullptr;
    // The second list is searched only when the first gave nothing, so a match in the first wins.
    for (int list = 0; list < 2 && found == nullptr; ++list)
    {
        Zelvo::GetActiveGameObjectLists()[list].ForEach(
            [&](Zelvo::GameObject& gameObject)
            {
                // ForEach is not stopped by a match, so the null test is what keeps the first one
                // from being replaced by later ones of the same name.
                if (found == nullptr && gameObject.GetName() == name)
                    found = &gameObject;
            });
    }
    // A path walks the transforms; a plain name also finds game objects without one.
    if (found == nullptr && name.find('/') != std::string::npos)
    {
        // Reached only after no object bore the whole text as its name: a game object literally
        // called "A/B" is found before the path A, then B.
        if (Transform* transform = FindActiveTransformByPath(name.c_str()))
            found = transform->GetGameObjectPtr();
    }
    return found;
}
