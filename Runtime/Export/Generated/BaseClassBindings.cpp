// Internal calls of the object model: Object, GameObject, Component, Behaviour, MonoBehaviour,
// ScriptableObject and Coroutine.
//
// Shape of every binding: convert "self" first (a null or dead instance raises NullReferenceException and the
// binding returns at once), then the other arguments, call the engine, convert the result. Exceptions are
// raised only at the tail of a binding, where nothing with a destructor is alive.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoExportUtility.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/RefCountedRecord.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

namespace
{
// Connects the script side of engine objects to their native counterparts: lifetime, names, tags,
// components, messages, timed calls and coroutines. Control enters through the table at the end,
// usually passes a conversion of self, and leaves through a wrapper or a plain value. Component
// calls that act on the owner go through GameObjectOfComponent and then use the same engine
// functions as the GameObject calls. The raw table entries are exactly the functions that use
// WrapperToNativeLeaf, and the two must be kept in step. Tags travel as numbers, with -1 for an
// undefined name.
const char* const kNotAttached = "The component is not attached to any game object!";

// The component's game object; raises (and answers null) when there is none.
Zelvo::GameObject* GameObjectOfComponent(MonoObject* self)
{
    // Two failures end in null: a dead wrapper, already raised by the conversion, and a live
    // component without an owner, raised below. Callers therefore need one null test and no raise
    // of their own.
    Zelvo::Component* component = WrapperToNativeOrThrow<Zelvo::Component>(self);
    if (component == nullptr)
        return nullptr;
    Zelvo::GameObject* gameObject = component->GetGameObjectPtr();
    if (gameObject == nullptr)
        RaiseZelvoException(kNotAttached);
    return gameObject;
}

// Leaf form of the "self" conversion for raw internal calls: never loads (loading may run managed code).
template <class T>
T* WrapperToNativeLeaf(MonoObject* wrapper)
{
    Object* object = nullptr;
    if (wrapper != nullptr)
    {
        // The quick path: a cached pointer is returned without the class test below. Going through
        // Object* first lets the compiler apply any base class offset that a direct cast from
        // void* would miss.
        if (void* cached = GetWrapperCachedPointer(wrapper))
            return static_cast<T*>(static_cast<Object*>(cached));
        // An instance ID of 0 skips the lookup. Then, or when the lookup finds nothing, the object
        // stays null and the test below raises.
        if (GetWrapperInstanceID(wrapper) != 0)
            object = Object::LookupInstanceID(GetWrapperInstanceID(wrapper));
    }
    // The class test is needed on the ID path because static_cast checks nothing: an object of
    // another class would be used through the wrong type.
    if (object == nullptr || !Object::DerivesFromClass(object, T::kClassID))
    {
        RaiseNullReferenceException();
        return nullptr;
    }
    return static_cast<T*>(object);
}

// The tag number of a name; raises (and answers -1) for an undefined tag.
int TagOfName(MonoString* name)
{
    const std::string text = MonoStringToStdString(name);
    const int tag = StringToTag(text);
    // Callers must test for -1 before they narrow the number to 16 bits.
    if (tag == -1)
        RaiseZelvoException(("Tag: " + text + " is not defined!").c_str());
    return tag;
}

// An empty string from TagToName is taken as an unknown tag number, so a tag whose name is empty
// can't be read through here.
MonoString* TagNameOrRaise(Zelvo::GameObject& gameObject)
{
    const std::string& name = TagToName(gameObject.GetTag());
    if (name.empty())
    {
        RaiseZelvoException("GameObject has undefined tag!");
        return nullptr;
    }
    return CreateMonoStringFromStdString(name);
}

// ZelvoEngine.Object
// ------------------------------------------------------------------------------------------

ScriptingBool Object_CompareBaseObjects(MonoObject* lhs, MonoObject* rhs)
{
    // Neither side is converted, so comparing with null or a destroyed object raises nothing in
    // this binding; the engine function decides from the wrappers themselves.
    return CompareBaseObjects(lhs, rhs);
}

// A null wrapper raises nothing here: WrapperToNativeOrNull passes null on, unlike
// WrapperToNativeOrThrow. The table binds this function under both Destroy and DestroyObject.
void Object_Destroy(MonoObject* object, float delay)
{
    DestroyObjectDelayed(WrapperToNativeOrNull(object), delay);
}

// Follows the null rule of Object_Destroy but takes no delay. The flag passes on the script's
// permission to destroy assets too.
void Object_DestroyImmediate(MonoObject* object, ScriptingBool allowDestroyingAssets)
{
    DestroyObjectImmediate(WrapperToNativeOrNull(object), allowDestroyingAssets != 0);
}

// A dead source raises and returns null before anything is copied, so no stray clone is left
// behind.
MonoObject* Object_Internal_CloneSingle(MonoObject* source)
{
    Object* object = WrapperToNativeOrThrow<Object>(source);
    return object != nullptr ? GetMonoWrapper(CloneObject(object)) : nullptr;
}

// Position and rotation arrive as pointers and are dereferenced without a test, so the managed
// declaration must pass both by reference. This happens only once the source has been converted.
MonoObject* Object_Internal_InstantiateSingle(MonoObject* source, const Vector3f* position,
                                              const Quaternionf* rotation)
{
    Object* object = WrapperToNativeOrThrow<Object>(source);
    return object != nullptr ? GetMonoWrapper(InstantiateObject(object, *position, *rotation)) : nullptr;
}

// The three find calls share one engine function and differ only in the mode they pass. This one
// also serves FindSceneObjectsOfType in the table.
MonoArray* Object_FindObjectsOfType(MonoReflectionType* type)
{
    return FindAllObjectsOfType(type, kFindSceneObjects);
}

MonoArray* Object_FindObjectsOfTypeIncludingAssets(MonoReflectionType* type)
{
    return FindAllObjectsOfType(type, kFindAssets);
}

MonoArray* Object_FindObjectsOfTypeAll(MonoReflectionType* type)
{
    return FindAllObjectsOfType(type, kFindEverything);
}

// The name is handed to the outside-text conversion rather than CreateMonoStringFromStdString,
// which tag names use.
MonoString* Object_get_name(MonoObject* self)
{
    Object* object = WrapperToNativeOrThrow<Object>(self);
    if (object == nullptr)
        return nullptr;
    const std::string& name = object->GetName();
    return CreateMonoStringFromOutsideText(name, "The name of the object", name);
}

// The managed string is converted only after self has proved alive, so a dead object costs no
// string copy.
void Object_set_name(MonoObject* self, MonoString* name)
{
    if (Object* object = WrapperToNativeOrThrow<Object>(self))
        object->SetName(MonoStringToStdString(name));
}

// Uses the leaf conversion because the table registers it raw. The setter is a normal entry and
// uses the ordinary conversion.
int Object_get_hideFlags(MonoObject* self)
{
    Object* object = WrapperToNativeLeaf<Object>(self);
    return object != nullptr ? object->GetHideFlags() : 0;
}

void Object_set_hideFlags(MonoObject* self, int flags)
{
    if (Object* object = WrapperToNativeOrThrow<Object>(self))
        object->SetHideFlags(flags);
}

// Shortcuts to the first component of a class --------------------------------------------------------------

template <int ClassID>
MonoObject* GameObject_GetShortcut(MonoObject* self)
{
    // The class number is fixed at compile time by the SHORTCUTS macro: GameObject_GetShortcut<4>
    // serves get_transform. The result of the search goes to GetMonoWrapper without a test here.
    Zelvo::GameObject* gameObject = WrapperToNativeOrThrow<Zelvo::GameObject>(self);
    return gameObject != nullptr ? GetMonoWrapper(gameObject->FindComponentByClass(ClassID)) : nullptr;
}

// The same search started from a component. It looks through the owner's components, so the
// component asked can itself be the answer; without an owner it raises kNotAttached instead of
// searching.
template <int ClassID>
MonoObject* Component_GetShortcut(MonoObject* self)
{
    Zelvo::GameObject* gameObject = GameObjectOfComponent(self);
    return gameObject != nullptr ? GetMonoWrapper(gameObject->FindComponentByClass(ClassID)) : nullptr;
}

// ZelvoEngine.GameObject
// --------------------------------------------------------------------------------------

void GameObject_Internal_CreateGameObject(MonoObject* self, MonoString* name)
{
    // Returns without raising, and before the engine call, so no game object is made that has no
    // wrapper to hold it.
    if (self == nullptr)
        return;
    if (Zelvo::GameObject* gameObject = CreateGameObjectFromScript(name))
    {
        // The wrapper under construction becomes the game object's wrapper.
        if (gameObject->GetCachedMonoObject() != nullptr)
            Object::SetManagedReference(gameObject, nullptr);
        // Must come after the old reference is cleared, or the game object would still refer to
        // another wrapper while this one is being bound to it.
        BindMonoWrapper(self, gameObject);
    }
}

// Only self is checked here. The type goes on as it came, null included, to the helper that the
// component version calls too.
MonoObject* GameObject_GetComponent(MonoObject* self, MonoReflectionType* type)
{
    Zelvo::GameObject* gameObject = WrapperToNativeOrThrow<Zelvo::GameObject>(self);
    return gameObject != nullptr ? GetComponentOfManagedType(*gameObject, type) : nullptr;
}

MonoArray* GameObject_GetComponents(MonoObject* self, MonoReflectionType* type)
{
    Zelvo::GameObject* gameObject = WrapperToNativeOrThrow<Zelvo::GameObject>(self);
    return gameObject != nullptr ? GetComponentsOfManagedType(*gameObject, type) : nullptr;
}

MonoObject* GameObject_GetComponentByName(MonoObject* self, MonoString* name)
{
    Zelvo::GameObject* gameObject = WrapperToNativeOrThrow<Zelvo::GameObject>(self);
    return gameObject != nullptr ? GetComponentByName(*gameObject, MonoStringToStdString(name)) : nullptr;
}

// The class name stays a managed string, since AddComponentFromScript takes it in that form;
// GetComponentByName above needs a std::string. With a dead self nothing is added.
MonoObject* GameObject_AddComponent(MonoObject* self, MonoString* className)
{
    Zelvo::GameObject* gameObject = WrapperToNativeOrThrow<Zelvo::GameObject>(self);
    return gameObject != nullptr ? AddComponentFromScript(*gameObject, className) : nullptr;
}

// The layer is cast to int for the managed side. A failed conversion answers 0, so only the
// exception tells the failure from layer 0.
int GameObject_get_layer(MonoObject* self)
{
    Zelvo::GameObject* gameObject = WrapperToNativeLeaf<Zelvo::GameObject>(self);
    return gameObject != nullptr ? static_cast<int>(gameObject->GetLayer()) : 0;
}

// There is no range check here, and the cast wraps negative numbers: -1 reaches SetLayer as
// 4294967295.
void GameObject_set_layer(MonoObject* self, int layer)
{
    if (Zelvo::GameObject* gameObject = WrapperToNativeOrThrow<Zelvo::GameObject>(self))
        gameObject->SetLayer(static_cast<std::uint32_t>(layer));
}

ScriptingBool GameObject_get_active(MonoObject* self)
{
    Zelvo::GameObject* gameObject = WrapperToNativeLeaf<Zelvo::GameObject>(self);
    return gameObject != nullptr && gameObject->IsActive();
}

// Setting a flag maps to two separate engine calls. A nonzero value activates, and a dead self
// must return first because both branches use the pointer.
void GameObject_set_active(MonoObject* self, ScriptingBool active)
{
    Zelvo::GameObject* gameObject = WrapperToNativeOrThrow<Zelvo::GameObject>(self);
    if (gameObject == nullptr)
        return;
    if (active != 0)
        gameObject->Activate();
    else
        gameObject->Deactivate(0);
}

ScriptingBool GameObject_get_isStatic(MonoObject* self)
{
    // The result isn't used; the call is there for the exception it raises on a dead self. A live
    // object always reads as not static.
    WrapperToNativeLeaf<Zelvo::GameObject>(self);
    return 0;
}

// Checks self and ignores the value, so isStatic still reads 0 after a script sets it.
void GameObject_set_isStatic(MonoObject* self, ScriptingBool)
{
    WrapperToNativeOrThrow<Zelvo::GameObject>(self);
}

MonoString* GameObject_get_tag(MonoObject* self)
{
    Zelvo::GameObject* gameObject = WrapperToNativeOrThrow<Zelvo::GameObject>(self);
    return gameObject != nullptr ? TagNameOrRaise(*gameObject) : nullptr;
}

void GameObject_set_tag(MonoObject* self, MonoString* name)
{
    Zelvo::GameObject* gameObject = WrapperToNativeOrThrow<Zelvo::GameObject>(self);
    if (gameObject == nullptr)
        return;
    const int tag = TagOfName(name);
    // Without this test -1 would be stored as tag 65535 after the cast to 16 bits. With it, an
    // undefined name leaves the old tag in place.
    if (tag != -1)
        gameObject->SetTag(static_cast<std::uint16_t>(tag));
}

// An undefined name raises instead of simply answering false, because TagOfName raises. False
// without an exception therefore means the tag exists but the object carries another one.
ScriptingBool GameObject_CompareTag(MonoObject* self, MonoString* name)
{
    Zelvo::GameObject* gameObject = WrapperToNativeOrThrow<Zelvo::GameObject>(self);
    if (gameObject == nullptr)
        return 0;
    const int tag = TagOfName(name);
    return tag != -1 && tag == gameObject->GetTag();
}

MonoObject* GameObject_Find(MonoString* name)
{
    return GetMonoWrapper(FindActiveGameObjectByName(MonoStringToStdString(name)));
}

// There is no self to convert, so the undefined tag is the error checked here. It answers null,
// and the search isn't started.
MonoObject* GameObject_FindGameObjectWithTag(MonoString* name)
{
    const int tag = TagOfName(name);
    return tag != -1 ? GetMonoWrapper(FindGameObjectWithTag(static_cast<std::uint16_t>(tag))) : nullptr;
}

// Null comes back for an undefined tag or when the GameObject class isn't available. A defined tag
// that no object carries gives an array of length 0 instead.
MonoArray* GameObject_FindGameObjectsWithTag(MonoString* name)
{
    const int tag = TagOfName(name);
    if (tag == -1)
        return nullptr;
    // The vector outlives the call so that its memory can be reused. Nothing called between the
    // search and the clear may start another search by tag, since that would change the vector
    // while it is being read.
    static std::vector<Zelvo::GameObject*> found;
    FindGameObjectsWithTag(static_cast<std::uint16_t>(tag), found);
    MonoClass* element = GetMonoManager().GetClassForClassID(CLASS_GameObject);
    if (element == nullptr)
        return nullptr;
    MonoArray* array = mono_array_new(mono_domain_get(), element, found.size());
    // mono_array_setref stores each reference through the collector's write barrier, which a plain
    // store into the array would bypass.
    for (std::size_t i = 0; i < found.size(); ++i)
        mono_array_setref(array, i, GetMonoWrapper(found[i]));
    // Drops the raw pointers, which would go stale once the objects are destroyed, while the
    // vector normally keeps its capacity for the next call.
    found.clear();
    return array;
}

// The common signature that lets one helper serve the three kinds of delivery. The bool a sender
// returns isn't used by SendScriptMessage.
typedef bool (*ScriptMessageSend)(Zelvo::GameObject&, const char*, MonoObject*);

// Shared by the six message bindings. The caller converts self in the argument list, so a null
// game object means the exception is already raised and this function only has to stop.
void SendScriptMessage(Zelvo::GameObject* gameObject, MonoString* name, MonoObject* value,
                       ScriptMessageSend send)
{
    if (gameObject == nullptr)
        return;
    // Mono allocates this copy and answers null for a null string, so a null message name sends
    // nothing and raises nothing here.
    char* text = mono_string_to_utf8(name);
    if (text == nullptr)
        return;
    send(*gameObject, text, value);
    // The copy belongs to this function and goes back through Mono's own release call. It is valid
    // only during the send, so a sender that needs the name later must copy it.
    mono_free(text);
}

void GameObject_SendMessage(MonoObject* self, MonoString* name, MonoObject* value)
{
    SendScriptMessage(WrapperToNativeOrThrow<Zelvo::GameObject>(self), name, value, &SendMessageToScripts);
}

// Differs from SendMessage in the sender alone; the name and value are handled the same way.
void GameObject_SendMessageUpwards(MonoObject* self, MonoString* name, MonoObject* value)
{
    SendScriptMessage(WrapperToNativeOrThrow<Zelvo::GameObject>(self), name, value,
                      &SendMessageToScriptsUpwards);
}

void GameObject_BroadcastMessage(MonoObject* self, MonoString* name, MonoObject* value)
{
    SendScriptMessage(WrapperToNativeOrThrow<Zelvo::GameObject>(self), name, value,
                      &BroadcastMessageToScripts);
}

// ZelvoEngine.Component
// ---------------------------------------------------------------------------------------

MonoObject* Component_get_gameObject(MonoObject* self)
{
    // Doesn't go through GameObjectOfComponent, so a component without an owner doesn't raise
    // kNotAttached: its null pointer goes to GetMonoWrapper.
    Zelvo::Component* component = WrapperToNativeOrThrow<Zelvo::Component>(self);
    return component != nullptr ? GetMonoWrapper(component->GetGameObjectPtr()) : nullptr;
}

// Asks the component itself, so no owner is required for reading. The setter below does require
// one.
ScriptingBool Component_get_active(MonoObject* self)
{
    Zelvo::Component* component = WrapperToNativeOrThrow<Zelvo::Component>(self);
    return component != nullptr && component->IsActive();
}

// Switches the whole game object, not this component alone, so the other components on it are
// affected too. Behaviour's enabled is the switch for a single behaviour.
void Component_set_active(MonoObject* self, ScriptingBool active)
{
    Zelvo::GameObject* gameObject = GameObjectOfComponent(self);
    if (gameObject == nullptr)
        return;
    if (active != 0)
        gameObject->Activate();
    else
        gameObject->Deactivate(0);
}

// Shares TagNameOrRaise with the GameObject version, so an unattached component and an undefined
// tag number raise different messages.
MonoString* Component_get_tag(MonoObject* self)
{
    Zelvo::GameObject* gameObject = GameObjectOfComponent(self);
    return gameObject != nullptr ? TagNameOrRaise(*gameObject) : nullptr;
}

// The owner is found before the name is looked up. For an unattached component with an undefined
// tag, only the missing owner is reported.
void Component_set_tag(MonoObject* self, MonoString* name)
{
    Zelvo::GameObject* gameObject = GameObjectOfComponent(self);
    if (gameObject == nullptr)
        return;
    const int tag = TagOfName(name);
    if (tag != -1)
        gameObject->SetTag(static_cast<std::uint16_t>(tag));
}

// The tag compared is the owner's. A missing owner and an undefined name both raise and answer 0.
ScriptingBool Component_CompareTag(MonoObject* self, MonoString* name)
{
    Zelvo::GameObject* gameObject = GameObjectOfComponent(self);
    if (gameObject == nullptr)
        return 0;
    const int tag = TagOfName(name);
    return tag != -1 && tag == gameObject->GetTag();
}

// Searches the owner, so a component reaches its siblings, and possibly itself, by type.
MonoObject* Component_GetComponent(MonoObject* self, MonoReflectionType* type)
{
    Zelvo::GameObject* gameObject = GameObjectOfComponent(self);
    return gameObject != nullptr ? GetComponentOfManagedType(*gameObject, type) : nullptr;
}

MonoArray* Component_GetComponents(MonoObject* self, MonoReflectionType* type)
{
    Zelvo::GameObject* gameObject = GameObjectOfComponent(self);
    return gameObject != nullptr ? GetComponentsOfManagedType(*gameObject, type) : nullptr;
}

// The component only leads to its owner: the message is addressed to the game object, not to this
// one component.
void Component_SendMessage(MonoObject* self, MonoString* name, MonoObject* value)
{
    SendScriptMessage(GameObjectOfComponent(self), name, value, &SendMessageToScripts);
}

void Component_SendMessageUpwards(MonoObject* self, MonoString* name, MonoObject* value)
{
    SendScriptMessage(GameObjectOfComponent(self), name, value, &SendMessageToScriptsUpwards);
}

void Component_BroadcastMessage(MonoObject* self, MonoString* name, MonoObject* value)
{
    SendScriptMessage(GameObjectOfComponent(self), name, value, &BroadcastMessageToScripts);
}

// ZelvoEngine.Behaviour
// ---------------------------------------------------------------------------------------

ScriptingBool Behaviour_get_enabled(MonoObject* self)
{
    // Leaf conversion again, to match the raw entry in the table; the setter is a normal entry and
    // may use the loading form.
    Behaviour* behaviour = WrapperToNativeLeaf<Behaviour>(self);
    return behaviour != nullptr && behaviour->GetEnabled();
}

void Behaviour_set_enabled(MonoObject* self, ScriptingBool enabled)
{
    if (Behaviour* behaviour = WrapperToNativeOrThrow<Behaviour>(self))
        behaviour->SetEnabled(enabled != 0);
}

// ZelvoEngine.MonoBehaviour
// -----------------------------------------------------------------------------------

void MonoBehaviour_ctor(MonoObject*) {}

// The one-shot form passes a repeat rate of 0.0. Invoke with time 2 schedules 2 and 0, while
// InvokeRepeating with 2 and 0.5 schedules 2 and 0.5.
void MonoBehaviour_Invoke(MonoObject* self, MonoString* name, float time)
{
    if (MonoBehaviour* behaviour = WrapperToNativeOrThrow<MonoBehaviour>(self))
        ScheduleInvoke(*behaviour, MonoStringToStdString(name), time, 0.0f);
}

// A repeat rate of 0 makes exactly the same engine call as Invoke.
void MonoBehaviour_InvokeRepeating(MonoObject* self, MonoString* name, float time, float repeatRate)
{
    if (MonoBehaviour* behaviour = WrapperToNativeOrThrow<MonoBehaviour>(self))
        ScheduleInvoke(*behaviour, MonoStringToStdString(name), time, repeatRate);
}

void MonoBehaviour_CancelInvokeAll(MonoObject* self)
{
    if (MonoBehaviour* behaviour = WrapperToNativeOrThrow<MonoBehaviour>(self))
        behaviour->CancelInvokeAll();
}

// The temporary string lives until the end of the full statement, so the character pointer is
// valid during CancelInvoke and must not be kept by it afterwards. The other bindings that pass
// c_str() rest on the same rule.
void MonoBehaviour_CancelInvoke(MonoObject* self, MonoString* name)
{
    if (MonoBehaviour* behaviour = WrapperToNativeOrThrow<MonoBehaviour>(self))
        behaviour->CancelInvoke(MonoStringToStdString(name).c_str());
}

ScriptingBool MonoBehaviour_IsInvokingAll(MonoObject* self)
{
    MonoBehaviour* behaviour = WrapperToNativeOrThrow<MonoBehaviour>(self);
    return behaviour != nullptr && behaviour->IsInvokingAll();
}

// Asks about one method name, where IsInvokingAll asks about the behaviour as a whole. False is
// also the answer after a failed self.
ScriptingBool MonoBehaviour_IsInvoking(MonoObject* self, MonoString* name)
{
    MonoBehaviour* behaviour = WrapperToNativeOrThrow<MonoBehaviour>(self);
    return behaviour != nullptr && behaviour->IsInvoking(MonoStringToStdString(name).c_str());
}

// Only self is converted: the enumerator is handed on as the managed object it is. The returned
// object is already managed, so no GetMonoWrapper is needed.
MonoObject* MonoBehaviour_StartCoroutine_Auto(MonoObject* self, MonoObject* enumerator)
{
    MonoBehaviour* behaviour = WrapperToNativeOrThrow<MonoBehaviour>(self);
    return behaviour != nullptr ? behaviour->StartCoroutineFromEnumerator(enumerator) : nullptr;
}

// Starts by method name and passes the value along untouched. A null value isn't treated specially
// here.
MonoObject* MonoBehaviour_StartCoroutine(MonoObject* self, MonoString* name, MonoObject* value)
{
    MonoBehaviour* behaviour = WrapperToNativeOrThrow<MonoBehaviour>(self);
    return behaviour != nullptr
               ? behaviour->StartCoroutineFromScript(MonoStringToStdString(name).c_str(), value)
               : nullptr;
}

void MonoBehaviour_StopCoroutine(MonoObject* self, MonoString* name)
{
    if (MonoBehaviour* behaviour = WrapperToNativeOrThrow<MonoBehaviour>(self))
        behaviour->StopCoroutine(MonoStringToStdString(name).c_str());
}

void MonoBehaviour_StopAllCoroutines(MonoObject* self)
{
    if (MonoBehaviour* behaviour = WrapperToNativeOrThrow<MonoBehaviour>(self))
        behaviour->StopAllCoroutines();
}

ScriptingBool MonoBehaviour_get_useGUILayout(MonoObject* self)
{
    MonoBehaviour* behaviour = WrapperToNativeLeaf<MonoBehaviour>(self);
    return behaviour != nullptr && behaviour->GetUseGUILayout();
}

// The only setter registered raw, so unlike the other setters it must use the leaf conversion.
void MonoBehaviour_set_useGUILayout(MonoObject* self, ScriptingBool use)
{
    if (MonoBehaviour* behaviour = WrapperToNativeLeaf<MonoBehaviour>(self))
        behaviour->SetUseGUILayout(use != 0);
}

// ZelvoEngine.ScriptableObject and ZelvoEngine.Coroutine
// ------------------------------------------------------

void ScriptableObject_ctor(MonoObject* self)
{
    // Self goes on as the bare managed object. A conversion would raise here if the instance had
    // no native object yet.
    ScriptableObjectConstruct(self);
}

// Converts to Object rather than a narrower class, which is enough because SetDirty is called
// through Object.
void ScriptableObject_SetDirty(MonoObject* self)
{
    if (Object* object = WrapperToNativeOrThrow<Object>(self))
        object->SetDirty();
}

MonoObject* ScriptableObject_CreateInstance(MonoString* className)
{
    return CreateScriptableObjectInstance(className);
}

// Runs on the finalizer thread: the record is released later, on the main thread.
void Coroutine_ReleaseCoroutine(MonoObject* self)
{
    if (self == nullptr)
        return;
    CoroutineRecord* record;
    // The record pointer is the first field of the managed instance. It is copied out as bytes,
    // because this side has no C++ type for the managed layout.
    std::memcpy(&record, reinterpret_cast<char*>(self) + GetFirstFieldOffset(), sizeof(record));
    // Must follow the copy, or the pointer would be lost. Once the field is zero, a second release
    // through this wrapper reads null instead of queueing the same record again.
    std::memset(reinterpret_cast<char*>(self) + GetFirstFieldOffset(), 0, sizeof(record));
    CoroutineRecord::QueueReleaseFromScript(record);
}

// Kept so that older script calls still bind: it checks self, ignores the animation argument and
// logs an error without raising.
void GameObject_PlayAnimation(MonoObject* self, MonoObject*)
{
    if (WrapperToNativeOrThrow<Zelvo::GameObject>(self) != nullptr)
        LogMessageWithLocation("gameObject.PlayAnimation(); is not supported anymore. Use animation.Stop();",
                               0, "Runtime/Export/Generated/BaseClass", __LINE__, kLogError, 0, 0);
}

void GameObject_StopAnimation(MonoObject* self)
{
    if (WrapperToNativeOrThrow<Zelvo::GameObject>(self) != nullptr)
        LogMessageWithLocation("gameObject.StopAnimation(); is not supported anymore. Use animation.Stop();",
                               0, "Runtime/Export/Generated/BaseClass", __LINE__, kLogError, 0, 0);
}

// Runs on the finalizer thread: the reference is dropped later, on the main thread.
void RefCounted_Internal_ReleaseRefCounted(MonoObject* self)
{
    if (self == nullptr)
        return;
    // The record is read before its field is cleared, in the same order as for coroutines. The
    // size cleared is that of the pointer, 8 bytes on a 64-bit build, not that of the record it
    // points to.
    RefCountedRecord* record = GetRefCountedRecord(self);
    std::memset(reinterpret_cast<char*>(self) + GetFirstFieldOffset(), 0, sizeof(record));
    QueueRefCountedRelease(record);
}

// Lists fifteen shortcuts for one class. Getter is the name of a template that gets its class
// number here: with Component and Component_GetShortcut, the camera line becomes
// Component::get_camera bound to Component_GetShortcut<20>. The last line has no comma, so the
// table supplies it after each use.
#define SHORTCUTS(Class, Getter)                                                                             \
    ZELVO_ICALL(#Class "::get_transform", Getter<4>), ZELVO_ICALL(#Class "::get_rigidbody", Getter<54>),     \
        ZELVO_ICALL(#Class "::get_camera", Getter<20>), ZELVO_ICALL(#Class "::get_light", Getter<108>),      \
        ZELVO_ICALL(#Class "::get_animation", Getter<111>),                                                  \
        ZELVO_ICALL(#Class "::get_constantForce", Getter<75>),                                               \
        ZELVO_ICALL(#Class "::get_renderer", Getter<25>), ZELVO_ICALL(#Class "::get_audio", Getter<82>),     \
        ZELVO_ICALL(#Class "::get_guiText", Getter<132>),                                                    \
        ZELVO_ICALL(#Class "::get_networkView", Getter<148>),                                                \
        ZELVO_ICALL(#Class "::get_guiElement", Getter<133>),                                                 \
        ZELVO_ICALL(#Class "::get_guiTexture", Getter<131>),                                                 \
        ZELVO_ICALL(#Class "::get_collider", Getter<56>),                                                    \
        ZELVO_ICALL(#Class "::get_hingeJoint", Getter<59>),                                                  \
        ZELVO_ICALL(#Class "::get_particleEmitter", Getter<88>)

// Two names may share one function, as Destroy and DestroyObject do. Moving an entry between the
// normal and the raw form means changing the function's conversion as well: raw entries need the
// leaf form, which doesn't load.
const InternalCallEntry kBaseClassBindings[] = {
    ZELVO_ICALL("Object::INTERNAL_CALL_CompareBaseObjects", Object_CompareBaseObjects),
    ZELVO_ICALL("Object::INTERNAL_CALL_Destroy", Object_Destroy),
    ZELVO_ICALL("Object::INTERNAL_CALL_DestroyObject", Object_Destroy),
    ZELVO_ICALL("Object::INTERNAL_CALL_DestroyImmediate", Object_DestroyImmediate),
    ZELVO_ICALL("Object::INTERNAL_CALL_Internal_CloneSingle", Object_Internal_CloneSingle),
    ZELVO_ICALL("Object::INTERNAL_CALL_Internal_InstantiateSingle", Object_Internal_InstantiateSingle),
    ZELVO_ICALL("Object::INTERNAL_CALL_FindObjectsOfType", Object_FindObjectsOfType),
    ZELVO_ICALL("Object::INTERNAL_CALL_FindSceneObjectsOfType", Object_FindObjectsOfType),
    ZELVO_ICALL("Object::INTERNAL_CALL_FindObjectsOfTypeIncludingAssets",
                Object_FindObjectsOfTypeIncludingAssets),
    ZELVO_ICALL("Object::INTERNAL_CALL_FindObjectsOfTypeAll", Object_FindObjectsOfTypeAll),
    ZELVO_ICALL("Object::get_name", Object_get_name),
    ZELVO_ICALL("Object::set_name", Object_set_name),
    ZELVO_ICALL_RAW("Object::get_hideFlags", Object_get_hideFlags),
    ZELVO_ICALL("Object::set_hideFlags", Object_set_hideFlags),

    ZELVO_ICALL("GameObject::INTERNAL_CALL_Internal_CreateGameObject", GameObject_Internal_CreateGameObject),
    ZELVO_ICALL("GameObject::INTERNAL_CALL_GetComponent", GameObject_GetComponent),
    ZELVO_ICALL("GameObject::INTERNAL_CALL_GetComponents", GameObject_GetComponents),
    ZELVO_ICALL("GameObject::INTERNAL_CALL_GetComponentByName", GameObject_GetComponentByName),
    ZELVO_ICALL("GameObject::INTERNAL_CALL_AddComponent", GameObject_AddComponent),
    SHORTCUTS(GameObject, GameObject_GetShortcut),
    ZELVO_ICALL_RAW("GameObject::get_layer", GameObject_get_layer),
    ZELVO_ICALL("GameObject::set_layer", GameObject_set_layer),
    ZELVO_ICALL_RAW("GameObject::get_active", GameObject_get_active),
    ZELVO_ICALL("GameObject::set_active", GameObject_set_active),
    ZELVO_ICALL_RAW("GameObject::get_isStatic", GameObject_get_isStatic),
    ZELVO_ICALL("GameObject::set_isStatic", GameObject_set_isStatic),
    ZELVO_ICALL("GameObject::get_tag", GameObject_get_tag),
    ZELVO_ICALL("GameObject::set_tag", GameObject_set_tag),
    ZELVO_ICALL("GameObject::INTERNAL_CALL_CompareTag", GameObject_CompareTag),
    ZELVO_ICALL("GameObject::INTERNAL_CALL_Find", GameObject_Find),
    ZELVO_ICALL("GameObject::INTERNAL_CALL_FindGameObjectWithTag", GameObject_FindGameObjectWithTag),
    ZELVO_ICALL("GameObject::INTERNAL_CALL_FindGameObjectsWithTag", GameObject_FindGameObjectsWithTag),
    ZELVO_ICALL("GameObject::INTERNAL_CALL_SendMessage", GameObject_SendMessage),
    ZELVO_ICALL("GameObject::INTERNAL_CALL_SendMessageUpwards", GameObject_SendMessageUpwards),
    ZELVO_ICALL("GameObject::INTERNAL_CALL_BroadcastMessage", GameObject_BroadcastMessage),

    ZELVO_ICALL("Component::get_gameObject", Component_get_gameObject),
    SHORTCUTS(Component, Component_GetShortcut),
    ZELVO_ICALL("Component::get_active", Component_get_active),
    ZELVO_ICALL("Component::set_active", Component_set_active),
    ZELVO_ICALL("Component::get_tag", Component_get_tag),
    ZELVO_ICALL("Component::set_tag", Component_set_tag),
    ZELVO_ICALL("Component::INTERNAL_CALL_CompareTag", Component_CompareTag),
    ZELVO_ICALL("Component::INTERNAL_CALL_GetComponent", Component_GetComponent),
    ZELVO_ICALL("Component::INTERNAL_CALL_GetComponents", Component_GetComponents),
    ZELVO_ICALL("Component::INTERNAL_CALL_SendMessage", Component_SendMessage),
    ZELVO_ICALL("Component::INTERNAL_CALL_SendMessageUpwards", Component_SendMessageUpwards),
    ZELVO_ICALL("Component::INTERNAL_CALL_BroadcastMessage", Component_BroadcastMessage),

    ZELVO_ICALL_RAW("Behaviour::get_enabled", Behaviour_get_enabled),
    ZELVO_ICALL("Behaviour::set_enabled", Behaviour_set_enabled),

    ZELVO_ICALL("MonoBehaviour::.ctor", MonoBehaviour_ctor),
    ZELVO_ICALL("MonoBehaviour::INTERNAL_CALL_Invoke", MonoBehaviour_Invoke),
    ZELVO_ICALL("MonoBehaviour::INTERNAL_CALL_InvokeRepeating", MonoBehaviour_InvokeRepeating),
    ZELVO_ICALL("MonoBehaviour::INTERNAL_CALL_Internal_CancelInvokeAll", MonoBehaviour_CancelInvokeAll),
    ZELVO_ICALL("MonoBehaviour::INTERNAL_CALL_CancelInvoke", MonoBehaviour_CancelInvoke),
    ZELVO_ICALL("MonoBehaviour::INTERNAL_CALL_Internal_IsInvokingAll", MonoBehaviour_IsInvokingAll),
    ZELVO_ICALL("MonoBehaviour::INTERNAL_CALL_IsInvoking", MonoBehaviour_IsInvoking),
    ZELVO_ICALL("MonoBehaviour::INTERNAL_CALL_StartCoroutine_Auto", MonoBehaviour_StartCoroutine_Auto),
    ZELVO_ICALL("MonoBehaviour::INTERNAL_CALL_StartCoroutine", MonoBehaviour_StartCoroutine),
    ZELVO_ICALL("MonoBehaviour::INTERNAL_CALL_StopCoroutine", MonoBehaviour_StopCoroutine),
    ZELVO_ICALL("MonoBehaviour::INTERNAL_CALL_StopAllCoroutines", MonoBehaviour_StopAllCoroutines),
    ZELVO_ICALL_RAW("MonoBehaviour::get_useGUILayout", MonoBehaviour_get_useGUILayout),
    ZELVO_ICALL_RAW("MonoBehaviour::set_useGUILayout", MonoBehaviour_set_useGUILayout),

    ZELVO_ICALL("ScriptableObject::.ctor", ScriptableObject_ctor),
    ZELVO_ICALL("ScriptableObject::INTERNAL_CALL_SetDirty", ScriptableObject_SetDirty),
    ZELVO_ICALL("ScriptableObject::INTERNAL_CALL_CreateInstance", ScriptableObject_CreateInstance),
    ZELVO_ICALL("Coroutine::INTERNAL_CALL_ReleaseCoroutine", Coroutine_ReleaseCoroutine),
    ZELVO_ICALL("GameObject::INTERNAL_CALL_PlayAnimation", GameObject_PlayAnimation),
    ZELVO_ICALL("GameObject::INTERNAL_CALL_StopAnimation", GameObject_StopAnimation),
    ZELVO_ICALL("RefCounted::INTERNAL_CALL_Internal_ReleaseRefCounted",
                RefCounted_Internal_ReleaseRefCounted),
};
} // namespace

ZELVO_INTERNAL_CALL_TABLE(kBindingSlotBaseClasses, kBaseClassBindings);
