/*
 * Ties a script asset to its managed class and works out in advance which managed method answers
 * each engine call. After loading, the class is looked up by name, namespace and assembly, then
 * classified as a behaviour, a scriptable object or unusable. Its instance methods are gathered by
 * name, and two passes check their signatures. The passes fill two parallel tables, methods and
 * native thunks, that share one index: fixed slots first, then one slot per message of the message
 * handler, starting at kMessageSlotBase. A null entry means that the script does not answer that
 * call.
 */
#include "Runtime/Mono/MonoScript.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

namespace
{
// Read when a thunk is requested, so thunks already cached stay as they are until the next
// RebuildMethodCache.
bool gDirectMethodCalls = true;

// The position of a name is its slot number, so the order must match the slot constants. "Start"
// and "Main" appear twice because a plain slot and a coroutine slot look for the same method, and
// CacheFixedSlots decides which of them it may fill. With fewer names than kMessageSlotBase, the
// remaining entries would be null and would be looked up as names.
const char* const kFixedSlotNames[kMessageSlotBase] = {
    "Update",
    "LateUpdate",
    "FixedUpdate",
    "Awake",
    "Start",
    "Main",
    "OnRenderObject",
    "OnPreCullObject",
    "PreRender",
    "PostRender",
    "OnEnable",
    "OnDisable",
    "Start",
    "Main",
    "OnRenderImage",
    "OnDrawGizmos",
    "OnSceneGUI",
    "OnGUI",
    "OnValidate",
    "OnSerializeNetworkView",
    "OnNetworkInstantiate",
};

// __LINE__ expands here, so errors logged through this helper carry the same source line; the
// message text and the script's instance ID tell them apart.
void LogScriptError(const std::string& message, const Object* script)
{
    LogStdStringWithLocation(message, 0, "Runtime/Mono/MonoScript", __LINE__, kLogScriptingError,
                             script != nullptr ? script->GetInstanceID() : 0, 0);
}

// The signature can only be walked from the front: the iterator starts at null and each call steps
// one parameter on, so index 1 takes two calls. An index past the last parameter ends with a null
// type and returns null.
MonoClass* GetParameterClass(MonoMethod* method, int index)
{
    void* iterator = nullptr;
    MonoType* type = nullptr;
    for (int i = 0; i <= index; ++i)
        type = mono_signature_get_params(mono_method_signature(method), &iterator);
    return type != nullptr ? mono_class_from_mono_type(type) : nullptr;
}

// The parameter is System.Object, the expected class, or one of its ancestors or interfaces.
bool AcceptsClass(MonoClass* parameter, MonoClass* expected)
{
    if (parameter == nullptr)
        return false;
    if (parameter == mono_get_object_class())
        return true;
    // The question is whether the expected class derives from the parameter's class, not the
    // reverse: a method may ask for something more general than what it is handed, never for
    // something more specific. The last argument, 1, makes interfaces count. If the expected class
    // was not resolved, System.Object is the one parameter type that still passes.
    return expected != nullptr &&
           (parameter == expected || mono_class_is_subclass_of(expected, parameter, 1));
}

// The return type must be the cached iEnumerator class itself; a method declared to return a class
// that implements it counts as a plain method. The answer is also false while there is no manager
// or that class was not resolved.
bool ReturnsEnumerator(MonoMethod* method)
{
    MonoManager* manager = GetMonoManagerOrNull();
    MonoClass* enumerator = manager != nullptr ? manager->GetCommonClasses().iEnumerator : nullptr;
    MonoType* returnType = mono_signature_get_return_type(mono_method_signature(method));
    return enumerator != nullptr && returnType != nullptr &&
           mono_class_from_mono_type(returnType) == enumerator;
}
} // namespace

void SetDirectMethodCallsEnabled(bool enabled)
{
    gDirectMethodCalls = enabled;
}

// Null is a normal answer, so a filled method slot can sit beside a null thunk. OnRenderImage, for
// instance, is accepted with two parameters and therefore never gets one. Code that reads the
// thunk table has to test the thunk itself, not just the method.
void* GetMethodThunkAddress(MonoMethod* method)
{
    // Thunks are only ever called with (instance, exception slot).
    if (!gDirectMethodCalls || method == nullptr || IsMethodStatic(method) ||
        GetMethodParameterCount(method) != 0)
        return nullptr;
    return mono_method_get_unmanaged_thunk(method);
}

ScriptMethodThunk GetMethodThunk(MonoMethod* method)
{
    return reinterpret_cast<ScriptMethodThunk>(GetMethodThunkAddress(method));
}

std::string GetScriptNamespace(const MonoScript& script)
{
    if (script.GetAssemblyIdentifier() == kEngineAssemblyIdentifier)
        return "ZelvoEngine";
    if (script.GetAssemblyIdentifier() == kEditorAssemblyIdentifier)
        return "ZelvoEditor";
    return std::string();
}

// The kind stays unresolved and the class null until RebuildMethodCache runs; until then
// FindMethodByName answers null.
MonoScript::MonoScript(int mode)
    : TextAsset(mode), m_ScriptClass(nullptr), m_ScriptKind(kScriptUnresolved), m_IsEditorScript(false)
{
}

MonoScript::~MonoScript()
{
    std::vector<Object*> behaviours;
    Object::FindAllDerivedObjectPointers(CLASS_MonoBehaviour, &behaviours);
    for (Object* object : behaviours)
    {
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(object);
        // The match is by instance ID. A behaviour without a managed instance is skipped because
        // it has nothing to release.
        if (behaviour->GetScriptReference().GetInstanceID() != GetInstanceID() ||
            behaviour->GetInstance() == nullptr)
            continue;
        // A behaviour whose game object lives on stays, but no method of it runs any more: say so. At
        // shutdown the game objects are gone first, and what is left (a shader pass's script object, which
        // goes with its shader after the assets) has nothing to be told about.
        if (Zelvo::GameObject* gameObject = behaviour->GetGameObjectPtr())
            ErrorStringObject(
                Format("The behaviour '%s' of '%s' loses its script: the script asset was destroyed.",
                       m_ClassName.c_str(), gameObject->GetName().c_str()),
                behaviour);
        // Also reached when there is no game object; in that case just the message is left out.
        behaviour->ReleaseInstance();
    }
}

// Stores the description and marks the asset dirty, but does not look up the class. The method
// tables still describe the previous class until AwakeAfterLoad or RebuildMethodCache runs.
void MonoScript::Init(const std::string& text, const std::string& className,
                      const std::string& assemblyIdentifier, bool isEditorScript)
{
    m_Script = text;
    m_ClassName = className;
    m_AssemblyIdentifier = assemblyIdentifier;
    m_IsEditorScript = isEditorScript;
    SetDirty();
}

// Needs the class name and assembly identifier to be set already, since the lookup uses both.
// Without a manager the class is null, and RebuildMethodCache treats that like a class that was
// not found: it logs the error and marks the script as missing its class.
void MonoScript::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    MonoManager* manager = GetMonoManagerOrNull();
    MonoClass* klass =
        manager != nullptr
            ? manager->FindClassInAssembly(m_ClassName, GetScriptNamespace(*this), m_AssemblyIdentifier)
            : nullptr;
    RebuildMethodCache(klass);
}

// Covers inherited instance methods too, as collected by RebuildMethodCache. An unusable script
// keeps its class but has an empty name table, so it also answers null here.
MonoMethod* MonoScript::FindMethodByName(const char* name) const
{
    if (m_ScriptClass == nullptr)
        return nullptr;
    auto it = m_MethodsByName.find(name);
    return it != m_MethodsByName.end() ? it->second : nullptr;
}

bool MonoScript::RebuildMethodCache(MonoClass* klass, const MonoManager* manager)
{
    // Everything is cleared before the first early return, so a failed rebuild leaves empty tables
    // rather than methods of the previous class. Code that indexes the tables must therefore allow
    // for them having no slots at all.
    m_ScriptClass = nullptr;
    m_MethodCache.clear();
    m_MethodThunks.clear();
    m_MethodsByName.clear();

    if (klass == nullptr)
    {
        LogStdStringWithLocation(
            "Couldn't load the script \"" + m_ClassName +
                "\" because its file name doesn't match the class name.\nPlease make sure the "
                "file name of the script is the same as the class defined inside it.",
            0, "Runtime/Mono/MonoScript", __LINE__, kLogScriptFileNameMismatch, GetInstanceID(), 0);
        m_ScriptKind = kScriptClassMissing;
        return false;
    }
    m_ScriptClass = klass;

    if (manager == nullptr)
        manager = GetMonoManagerOrNull();
    if (manager == nullptr)
    {
        m_ScriptClass = nullptr;
        m_ScriptKind = kScriptClassMissing;
        return false;
    }
    const CommonScriptingClasses* common = &manager->GetCommonClasses();
    MonoClass* behaviourClass = common != nullptr ? common->monoBehaviour : nullptr;
    MonoClass* scriptableClass = common != nullptr ? common->scriptableObject : nullptr;
    if (behaviourClass != nullptr && mono_class_is_subclass_of(klass, behaviourClass, 0))
        m_ScriptKind = kScriptBehaviour;
    else if (scriptableClass != nullptr && mono_class_is_subclass_of(klass, scriptableClass, 0))
        m_ScriptKind = kScriptScriptableObject;
    else
        m_ScriptKind = kScriptUnusable;
    // An editor script is usable just as a scriptable object. One that derives from the behaviour
    // class goes from kScriptBehaviour to kScriptUnusable here, and the function then returns
    // false with m_ScriptClass still set.
    if (m_IsEditorScript)
        m_ScriptKind =
            m_ScriptKind == kScriptScriptableObject ? kScriptEditorScriptableObject : kScriptUnusable;
    if (m_ScriptKind == kScriptUnusable)
        return false;

    // Most derived first, so an override hides the method it overrides.
    for (MonoClass* current = klass; current != nullptr && current != behaviourClass;
         current = mono_class_get_parent(current))
    {
        // Mono lists the methods a class declares itself, without inherited ones, hence the walk
        // up the parents with a fresh iterator for each class. For a behaviour the walk stops
        // before the engine's base class; a scriptable object never meets that class, so its walk
        // runs on to System.Object.
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(current, &iterator))
        {
            // emplace keeps the entry already there. If a class and its parent both declare
            // Update, the derived one is stored first and the parent's is ignored. Overloads share
            // a name as well: of Foo() and Foo(int) in one class, the one Mono lists first is
            // kept, and the signature checks see no other. A skipped static method does not hide
            // an inherited instance method.
            if (!IsMethodStatic(method))
                m_MethodsByName.emplace(mono_method_get_name(method), method);
        }
    }

    // Message i lives at kMessageSlotBase + i, so the tables fit the number of messages known at
    // this moment. A message added to the handler afterwards would have no slot until the next
    // rebuild.
    const std::size_t slotCount =
        kMessageSlotBase + static_cast<std::size_t>(GetMessageHandler().GetMessageCount());
    m_MethodCache.assign(slotCount, nullptr);
    m_MethodThunks.assign(slotCount, nullptr);
    CacheFixedSlots(*manager);
    CacheMessageSlots(*manager);
    return true;
}

// Expects both tables to be sized and filled with null already: a name that is not found or a
// signature that is refused simply leaves its slot untouched.
void MonoScript::CacheFixedSlots(const MonoManager& manager)
{
    const CommonScriptingClasses& common = manager.GetCommonClasses();
    for (int slot = 0; slot < kMessageSlotBase; ++slot)
    {
        const char* name = kFixedSlotNames[slot];
        auto found = m_MethodsByName.find(name);
        if (found == m_MethodsByName.end())
            continue;
        MonoMethod* method = found->second;
        const int count = GetMethodParameterCount(method);
        const std::string prefix = Format("Script error: %s.\n", name);
        bool accepted = true;
        auto expectOne = [&](MonoClass* expected, const char* expectedName)
        {
            // The count is tested before the type, so that GetParameterClass is asked for a
            // parameter that exists.
            if (count != 1)
            {
                LogScriptError(
                    prefix + "The function must have exactly 1 parameter.\nThe function will be ignored.",
                    this);
                return false;
            }
            if (!AcceptsClass(GetParameterClass(method, 0), expected))
            {
                LogScriptError(prefix + "The function parameter has to be of type: " + expectedName +
                                   "\nThe function will be ignored.",
                               this);
                return false;
            }
            return true;
        };
        auto expectTwo =
            [&](MonoClass* first, const char* firstName, MonoClass* second, const char* secondName)
        {
            if (count != 2)
            {
                LogScriptError(
                    prefix + "The function must have exactly 2 parameters.\nThe function will be ignored.",
                    this);
                return false;
            }
            if (!AcceptsClass(GetParameterClass(method, 0), first) ||
                !AcceptsClass(GetParameterClass(method, 1), second))
            {
                LogScriptError(prefix + "The function parameters have to of type: " + firstName + " and " +
                                   secondName + "\nThe function will be ignored.",
                               this);
                return false;
            }
            return true;
        };

        switch (slot)
        {
        case kSlotSerializeNetworkView:
            // One parameter is judged by the short form. Any other count, zero included, goes to
            // the two-parameter check and gets its error message.
            accepted = count == 1 ? expectOne(common.bitStream, "BitStream")
                                  : expectTwo(common.bitStream, "BitStream", common.networkMessageInfo,
                                              "NetworkMessageInfo");
            break;
        case kSlotNetworkInstantiate:
            accepted = expectOne(common.networkMessageInfo, "NetworkMessageInfo");
            break;
        case kSlotRenderImage:
            accepted =
                expectTwo(common.renderTexture, "RenderTexture", common.renderTexture, "RenderTexture");
            break;
        case kSlotRenderObject:
            // Without parameters the method is accepted as it is; the coroutine test of the
            // default case does not apply to this slot.
            if (count == 1)
                accepted = expectOne(common.int32, "Int32");
            else if (count > 1)
            {
                LogScriptError("Script error: OnRenderObject() can not take parameters.", this);
                accepted = false;
            }
            break;
        default:
            if (count != 0)
            {
                LogScriptError(Format("Script error: %s() can not take parameters.", name), this);
                accepted = false;
            }
            else if (ReturnsEnumerator(method))
            {
                // "IEnumerator Start()" is refused here without an error, because the coroutine
                // slot of the same name accepts it. "void Start()" passes for both slots, so both
                // hold the same method. "IEnumerator Update()" has no coroutine slot and is
                // reported.
                if (slot == kSlotStart || slot == kSlotMain)
                    accepted = false;
                else if (slot != kSlotCoroutineStart && slot != kSlotCoroutineMain)
                {
                    LogScriptError(Format("Script error: %s() can not be a coroutine.", name), this);
                    accepted = false;
                }
            }
            break;
        }
        if (!accepted)
            continue;
        m_MethodCache[slot] = method;
        m_MethodThunks[slot] = GetMethodThunk(method);
    }
}

// The handler's message index is also the offset into the tables, so skipped messages keep their
// slot and it stays null. Each message is checked on its own, and a refused method does not stop
// the loop.
void MonoScript::CacheMessageSlots(const MonoManager& manager)
{
    const CommonScriptingClasses& common = manager.GetCommonClasses();
    const MessageHandler& handler = GetMessageHandler();
    for (int index = 0; index < handler.GetMessageCount(); ++index)
    {
        const MessageIdentifier message = handler.GetMessageIdentifier(index);
        if (!message.HasOption(MessageIdentifier::kSendToScripts))
            continue;
        auto found = m_MethodsByName.find(message.messageName);
        if (found == m_MethodsByName.end())
            continue;
        MonoMethod* method = found->second;
        const int count = GetMethodParameterCount(method);
        const std::string prefix = std::string("Script error: ") + message.messageName + "\n";
        if (count > 1)
        {
            LogScriptError(prefix + "The message must have 0 or 1 parameters.\nThe message will be ignored.",
                           this);
            continue;
        }
        // A method without parameters is accepted even if the message carries one; the checks
        // below are for methods that ask for the value.
        if (count == 1)
        {
            if (message.parameterType == nullptr)
            {
                LogScriptError(
                    prefix + "The message may not have any parameters.\nThe message will be ignored.", this);
                continue;
            }
            MonoClass* parameter = GetParameterClass(method, 0);
            const int messageClassID = Object::ClassIDFromRTTIName(message.parameterType);
            bool accepted = false;
            std::string expected = message.parameterType;
            // The tests from here on are alternatives: each runs only if the ones before it did
            // not accept. This one wants exactly the named class. Some later tests replace the
            // expected name, so the error shows the last one set.
            if (message.scriptParameterClass != nullptr)
            {
                expected = message.scriptParameterClass;
                MonoClass* scriptClass = manager.GetEngineImage() != nullptr
                                             ? mono_class_from_name(manager.GetEngineImage(), "ZelvoEngine",
                                                                    message.scriptParameterClass)
                                             : nullptr;
                accepted = scriptClass != nullptr && parameter == scriptClass;
            }
            if (!accepted && MessageParameterTypesEqual(message.parameterType, kMessageParamCollision))
            {
                expected = "Collision";
                accepted = parameter == mono_get_object_class() ||
                           (common.collision != nullptr && parameter == common.collision);
            }
            else if (!accepted && messageClassID != -1)
            {
                expected = Object::ClassIDToString(messageClassID);
                const int parameterClassID = ManagedClassToClassID(parameter);
                // Compares class IDs: the message's class has to derive from the parameter's
                // class. If a message carries B, which derives from A, a parameter of type A
                // passes, while one of a class derived from B does not. A managed class without a
                // class ID (-1) is refused unless it is System.Object.
                accepted = parameter == mono_get_object_class() ||
                           (parameterClassID != -1 &&
                            Object::IsDerivedFromClassID(messageClassID, parameterClassID));
            }
            // For this message type any single parameter passes, with no check of its class.
            if (!accepted && MessageParameterTypesEqual(message.parameterType, kMessageParamMonoObject))
                accepted = true;
            if (!accepted)
            {
                // Primitive types must match exactly, with no widening. For a float message a
                // "double" parameter has the code MONO_TYPE_R8 and an "int" has MONO_TYPE_I4;
                // neither pairs with the float test, so both are refused.
                const int type = mono_type_get_type(mono_class_get_type(parameter));
                accepted = (type == MONO_TYPE_BOOLEAN &&
                            MessageParameterTypesEqual(message.parameterType, kMessageParamBool)) ||
                           (type == MONO_TYPE_I4 &&
                            MessageParameterTypesEqual(message.parameterType, kMessageParamInt)) ||
                           (type == MONO_TYPE_R4 &&
                            MessageParameterTypesEqual(message.parameterType, kMessageParamFloat));
            }
            if (!accepted)
            {
                LogScriptError(prefix + "This message parameter has to be of type: " + expected +
                                   "\nThe message will be ignored.",
                               this);
                continue;
            }
        }
        // A method that takes the message's parameter gets a null thunk, since GetMethodThunk
        // serves methods without parameters; its entry in the method table is then the way to call
        // it.
        m_MethodCache[kMessageSlotBase + index] = method;
        m_MethodThunks[kMessageSlotBase + index] = GetMethodThunk(method);
    }
}

// The resolved class and the method tables are not transferred; AwakeAfterLoad rebuilds them from
// the names stored here.
template <class TransferFunction>
void MonoScript::Transfer(TransferFunction& transfer)
{
    // The text is not stored: a script asset is its class.
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_PathName, "m_PathName", 1);
    // Strings vary in length, so the stream is realigned after each one. Reading and writing must
    // align at the same places, or the fields that follow would be read from the wrong offset;
    // other kinds of transfer skip the step.
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsWriting())
        transfer.Align();
    transfer.Transfer(m_ClassName, "m_ClassName", 16);
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsWriting())
        transfer.Align();
    transfer.Transfer(m_AssemblyIdentifier, "m_AssemblyIdentifier", 16);
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsWriting())
        transfer.Align();
    transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", 1);
}

IMPLEMENT_OBJECT_SERIALIZE(MonoScript)
IMPLEMENT_OBJECT_CLASS(MonoScript);
