/*
 * Links an engine behaviour to the managed object of its script and turns engine events into calls
 * on it. SetScript, also reached when Transfer reads, builds the instance and borrows the script's
 * method tables; AddToManager then registers the behaviour for the passes whose methods the script
 * has. Calls go out through cached slots, by name or as messages, and a returned enumerator
 * becomes a coroutine driven by the DelayedCallManager. Awake and Start each run once, guarded by
 * flags. Script code may disable or destroy the behaviour, so several paths test the instance
 * again after calling it.
 */
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/BaseClasses/Transform.h"

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GUI/IMGUIState.h"
#include "Runtime/Input/OnScreenKeyboard.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviourSerialization.h"
#include "Runtime/Mono/MonoGUIEvent.h"
#include "Runtime/Mono/MonoImageFilter.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptHierarchy.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/UTF8.h"
#include "Runtime/Utilities/Version.h"
#include "Runtime/Web/WWW.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
void LogBehaviourError(const std::string& message, int mode, const Object* context)
{
    LogStdStringWithLocation(message, 0, "Runtime/Mono/MonoBehaviour", __LINE__, mode,
                             context != nullptr ? context->GetInstanceID() : 0, 0);
}

// A null result is ambiguous: the method threw, returns nothing or returned null. Callers that
// need to tell these apart invoke the method themselves and look at the exception.
MonoObject* InvokeLogged(MonoMethod* method, MonoObject* instance, void** arguments, const Object* context)
{
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method, instance, arguments, &exception);
    if (exception != nullptr)
    {
        LogMonoException(exception, context);
        return nullptr;
    }
    return result;
}

void CallAwakeDelayed(Object* object, void*)
{
    static_cast<MonoBehaviour*>(object)->CallAwake();
}

void CallStartDelayed(Object* object, void*)
{
    static_cast<MonoBehaviour*>(object)->CallStartIfNeeded();
}

// Awake and Start may come due in three passes, the start of the frame among them; calls made by
// ScheduleInvoke use only the two after the fixed step and the update.
const int kScriptTimingMode = DelayedCallManager::kRunAfterFixedStep | DelayedCallManager::kRunAfterUpdate |
                              DelayedCallManager::kRunStartOfFrame;

// Needed for calls through a thunk: the thunk of a void method leaves no meaningful result,
// whereas mono_runtime_invoke answers null for one.
bool ReturnsValue(MonoMethod* method)
{
    MonoType* type = mono_signature_get_return_type(mono_method_signature(method));
    return type != nullptr && mono_type_get_type(type) != MONO_TYPE_VOID;
}

// Null until SetCollisionMessageConverter is called; until then a script that takes the collision
// parameter receives null.
CollisionMessageConverter gCollisionConverter = nullptr;

int HandleScriptMessageCallback(Object* receiver, int messageIndex, MessageData& data)
{
    return static_cast<MonoBehaviour*>(receiver)->HandleScriptMessage(messageIndex, data);
}

// Must use the same slot arithmetic as HandleScriptMessage, so that a message reported as handled
// here finds its method there.
bool CanHandleScriptMessage(Object* receiver, int messageIndex, MessageData&)
{
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(receiver);
    return behaviour->GetInstance() != nullptr && behaviour->HasMethod(kMessageSlotBase + messageIndex);
}

// Three outcomes: converted is set; outOfRange is set together with text; or neither is, which
// tells CallMethodByName to leave the pair to the managed invoke helper.
struct PrimitiveConversion
{
    /// The argument boxed anew; null when the pair has no conversion or the number does not fit.
    MonoObject* converted = nullptr;
    /// A number the parameter's type cannot hold, which would arrive wrapped.
    bool outOfRange = false;
    /// That number, in the shortest text that reads back as the argument's own type.
    std::string text;
};

template <class T>
std::string ShortestText(T value)
{
    char buffer[64];
    // to_chars writes no terminating zero, so the string is cut at the end pointer. The shortest
    // form of a number fits well within the 64 characters.
    const std::to_chars_result end = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, end.ptr);
}

// Boxes argument anew as the primitive the parameter wants, for the widenings the engine allows.
PrimitiveConversion ConvertPrimitive(MonoObject* argument, int parameterType)
{
    PrimitiveConversion result;
    MonoClass* argumentClass = mono_object_get_class(argument);
    const int argumentType = mono_type_get_type(mono_class_get_type(argumentClass));
    // Only boxed numbers are unboxed: any other argument (a string, an object) is not converted here.
    if (argumentType != MONO_TYPE_I4 && argumentType != MONO_TYPE_R4 && argumentType != MONO_TYPE_R8)
        return result;
    const void* value = mono_object_unbox(argument);
    // A double holds every int32 and every float exactly, so the range tests below work on the
    // argument's true value.
    double number;
    if (argumentType == MONO_TYPE_I4)
        number = *static_cast<const std::int32_t*>(value);
    else if (argumentType == MONO_TYPE_R4)
        number = *static_cast<const float*>(value);
    else
        number = *static_cast<const double*>(value);
    const auto refuse = [&]
    {
        result.outOfRange = true;
        // The float is printed as a float: 1e20f reads "1e+20", while its double value would bring
        // a long tail of digits that the script never wrote.
        result.text = argumentType == MONO_TYPE_R4 ? ShortestText(*static_cast<const float*>(value))
                                                   : ShortestText(number);
        return result;
    };
    MonoDomain* domain = mono_domain_get();
    if (parameterType == MONO_TYPE_I4 && argumentType != MONO_TYPE_I4)
    {
        // Truncation toward zero keeps every number strictly between these; NaN fails both tests.
        if (!(number > -2147483649.0 && number < 2147483648.0))
            return refuse();
        // In range for the cast because of the test above: 2147483647.9 becomes 2147483647 and
        // -2147483648.5 becomes -2147483648, while 2147483648.0 was refused. Casting a number
        // outside the range would be undefined behaviour.
        std::int32_t converted = static_cast<std::int32_t>(number);
        result.converted = mono_value_box(domain, mono_get_int32_class(), &converted);
    }
    else if (parameterType == MONO_TYPE_R4 && argumentType != MONO_TYPE_R4)
    {
        // Infinities and NaN stay what they are; a finite double past the largest float has no float.
        if (std::isfinite(number) && std::fabs(number) > FLT_MAX)
            return refuse();
        // A double such as 0.1 is rounded to the nearest float, and only size is a reason to
        // refuse: 1e39 lies above FLT_MAX, about 3.4e38. An int32 passes whatever its value.
        float converted = static_cast<float>(number);
        result.converted = mono_value_box(domain, mono_get_single_class(), &converted);
    }
    else if (parameterType == MONO_TYPE_R8 && argumentType != MONO_TYPE_R8)
        result.converted = mono_value_box(domain, mono_get_double_class(), &number);
    return result;
}
} // namespace

MonoBehaviour::MonoBehaviour(int mode)
    : Behaviour(mode), m_ScriptInstance(nullptr), m_ScriptClass(nullptr), m_Methods(nullptr),
      m_Thunks(nullptr), m_MethodsByName(nullptr), m_DidAwake(false), m_DidStart(false), m_UseGUILayout(true)
{
}

MonoBehaviour::~MonoBehaviour()
{
    // The render manager holds a plain pointer to this object, so it has to let go before the
    // memory does.
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveRenderable(this);
    ReleaseInstance();
    StopAllCoroutines();
}

// The message handlers are registered for the class as a whole. The GUI hooks are set after
// InitializeIMGUI, and through them the GUI state reaches behaviours by instance ID.
void MonoBehaviour::InitializeClass()
{
    RegisterGeneralMessageHandler(CLASS_MonoBehaviour, &HandleScriptMessageCallback, &CanHandleScriptMessage);
    InitializeIMGUI();
    GetIMGUIState().SetHooks(GetScriptGUIDispatchHooks());
}

// A behaviour on a game object has no name of its own: it reads and writes the object's name.
// m_Name counts only without a game object.
const std::string& MonoBehaviour::GetName() const
{
    if (Zelvo::GameObject* gameObject = const_cast<MonoBehaviour*>(this)->GetGameObjectPtr())
        return gameObject->GetName();
    return m_Name;
}

void MonoBehaviour::SetName(const std::string& name)
{
    if (Zelvo::GameObject* gameObject = GetGameObjectPtr())
    {
        gameObject->SetName(name);
        return;
    }
    m_Name = name;
    SetDirty();
}

// These fields are cleared together because a non-null m_ScriptInstance is taken as proof that the
// tables are set; CallCachedMethod reads them without a test of their own.
void MonoBehaviour::ClearInstanceTables()
{
    m_ScriptInstance = nullptr;
    m_ScriptClass = nullptr;
    m_Methods = nullptr;
    m_Thunks = nullptr;
    m_MethodsByName = nullptr;
}

void MonoBehaviour::ReleaseInstance()
{
    if (m_ScriptInstance == nullptr)
        return;
    // Kept in a local because the wrapper still has to be marked after the link from the engine
    // side is cut.
    MonoObject* instance = m_ScriptInstance;
    if (GetCachedMonoObject() != nullptr)
        Object::SetManagedReference(this, nullptr);
    // The instance outlives this link: it must read as a destroyed object from now on.
    SetWrapperInstanceID(instance, 0);
    SetWrapperCachedPointer(instance, nullptr);
    ClearInstanceTables();
}

void MonoBehaviour::ReleaseInstanceIfAny()
{
    if (m_ScriptInstance != nullptr)
        ReleaseInstance();
}

void MonoBehaviour::SetScript(MonoScript* script, MonoObject* instance)
{
    // Setting the same script again keeps the instance and its field values. Only another script,
    // or an explicit instance other than the present one, leads to a rebuild.
    if (PPtr<MonoScript>(script) == m_Script && (instance == nullptr || instance == m_ScriptInstance))
        return;
    m_Script = script;
    const bool added = IsAddedToManager();
    // The removal comes before the rebuild so that OnDisable runs on the old instance, whose
    // tables are still in place. Adding again afterwards registers the passes of the new script's
    // methods.
    if (added)
        RemoveFromManager();
    RebuildInstance(instance);
    if (added)
        AddToManager();
}

namespace
{
// Data built before "2.1a1" still made an instance of an abstract script class; its behaviours rely on it.
bool IsDataOlderThanAbstractRule()
{
    // Parsed once, on first use. Without build settings the answer is false, so the newer rule
    // holds and abstract classes get no instance.
    static const std::uint32_t kFirstVersionWithoutAbstractInstances = ParseVersionString("2.1a1");
    const BuildSettings* settings = GetBuildSettings();
    return settings != nullptr &&
           static_cast<std::uint32_t>(settings->GetVersionNumber()) < kFirstVersionWithoutAbstractInstances;
}
} // namespace

void MonoBehaviour::RebuildInstance(MonoObject* instance)
{
    // The old instance and its coroutines go first, whatever follows: when the new script is
    // missing, of another kind or abstract, the behaviour is left with no instance.
    ReleaseInstance();
    StopAllCoroutines();

    MonoScript* script = m_Script;
    const int kind = script != nullptr ? script->GetScriptKind() : kScriptUnresolved;
    if (kind != kScriptBehaviour && kind != kScriptScriptableObject && kind != kScriptEditorScriptableObject)
        return;
    MonoClass* klass = script->GetClass();
    // 0x80 is the abstract bit of the type attributes in the CLI metadata.
    if (klass == nullptr || ((mono_class_get_flags(klass) & 0x80) != 0 && !IsDataOlderThanAbstractRule()))
        return; // abstract classes get no instance, except in data of the engines that still made one

    m_ScriptClass = klass;
    // The tables belong to the script and are only pointed to, so they are shared by its
    // behaviours and must stay where they are while this instance lives.
    m_Methods = &script->GetMethodCache();
    m_Thunks = &script->GetMethodThunks();
    m_MethodsByName = &script->GetMethodsByName();
    if (instance != nullptr)
    {
        // An instance handed in is only bound; no constructor is run on it here.
        m_ScriptInstance = instance;
        BindMonoWrapper(instance, this);
        return;
    }
    MonoObject* created = mono_object_new(mono_domain_get(), klass);
    if (created == nullptr)
    {
        ClearInstanceTables();
        return;
    }
    m_ScriptInstance = created;
    // Bound before the constructor runs, so that constructor code calling the engine API already
    // finds this object behind the wrapper. An exception from the constructor is logged and the
    // instance stays in use.
    BindMonoWrapper(created, this);
    MonoObject* exception = nullptr;
    RunDefaultConstructor(created, &exception);
    if (exception != nullptr)
        LogMonoException(exception, this);
}

void MonoBehaviour::AwakeAfterLoad(int mode)
{
    Behaviour::AwakeAfterLoad(mode);
    Zelvo::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr)
        gameObject->SetSupportedMessagesDirty();
    // Transfer only collects the damaged texts. The report is made here, where GetName can go to
    // the game object, and the list is cleared so that a second call does not repeat it.
    for (const auto& [field, replaced] : m_DamagedTexts)
    {
        const std::string what =
            Format("The string field '%s' of the script '%s' on the object", field.c_str(),
                   m_ScriptClass != nullptr ? mono_class_get_name(m_ScriptClass) : "");
        ReportDamagedOutsideText(replaced, what.c_str(), GetName());
    }
    m_DamagedTexts.clear();

    if (!m_DidAwake && m_ScriptInstance != nullptr)
    {
        if (gameObject != nullptr && gameObject->IsActive())
        {
            // Awake is deferred to a delayed call, with a negative time so that it is due at once.
            // If OnActivate or AddToManager runs Awake earlier, m_DidAwake turns the delayed call
            // into a no-op.
            if (DelayedCallManager* manager = GetDelayedCallManager())
                manager->AddDelayedCall(&CallAwakeDelayed, this, -1000.0f, nullptr, 0.0f, nullptr,
                                        kScriptTimingMode);
        }
        else
        {
            MonoScript* script = m_Script;
            const int kind = script != nullptr ? script->GetScriptKind() : kScriptUnresolved;
            if (kind == kScriptScriptableObject || kind == kScriptEditorScriptableObject)
            {
                // Scriptable objects get Awake right here, with no activity test. The flag is set
                // first so that a nested call cannot run it again.
                m_DidAwake = true;
                if (MonoMethod* awake = GetMethod(kSlotAwake))
                    InvokeLogged(awake, m_ScriptInstance, nullptr, this);
            }
        }
    }

    // Validation is skipped when bit 0 of the mode is set. A behaviour must also have its game
    // object; the other script kinds are validated without one.
    if ((mode & 1) == 0 && m_ScriptInstance != nullptr && HasMethod(kSlotValidate))
    {
        MonoScript* script = m_Script;
        const bool isBehaviour = script != nullptr && script->GetScriptKind() == kScriptBehaviour;
        if (!isBehaviour || gameObject != nullptr)
            InvokeLogged(GetMethod(kSlotValidate), m_ScriptInstance, nullptr, this);
    }
}

// Builds a bit mask from the methods the script declares: a script with OnCollisionEnter and
// OnWillRenderObject gives 2 | 16 = 18. Enter and Exit share a bit, and without an instance the
// mask is 0.
int MonoBehaviour::GetSupportedMessages()
{
    if (m_ScriptInstance == nullptr)
        return 0;
    const MonoScript* script = m_Script;
    if (script == nullptr)
        return 0;
    int mask = 0;
    if (script->FindMethodByName("OnCollisionStay"))
        mask |= 1;
    if (script->FindMethodByName("OnCollisionEnter") || script->FindMethodByName("OnCollisionExit"))
        mask |= 2;
    if (script->FindMethodByName("OnWillRenderObject"))
        mask |= 16;
    return mask;
}

void MonoBehaviour::OnActivate()
{
    Behaviour::OnActivate();
    CallAwake();
}

// Mode 1 is the one case in which the coroutines are left running.
void MonoBehaviour::OnDeactivate(int mode)
{
    if (mode != 1)
        StopAllCoroutines();
    Behaviour::OnDeactivate(mode);
}

// Start is tried before each of the three update calls, since whichever pass comes first must not
// run ahead of it.
void MonoBehaviour::Update()
{
    CallStartIfNeeded();
    CallCachedMethod(kSlotUpdate);
}

void MonoBehaviour::FixedUpdate()
{
    CallStartIfNeeded();
    CallCachedMethod(kSlotFixedUpdate);
}

void MonoBehaviour::LateUpdate()
{
    CallStartIfNeeded();
    CallCachedMethod(kSlotLateUpdate);
}

void MonoBehaviour::AddToManager()
{
    if (m_ScriptInstance == nullptr)
        return;
    if (HasMethod(kSlotCoroutineStart) || HasMethod(kSlotCoroutineMain))
    {
        // Start gets a delayed call of its own because a script without update methods has no pass
        // that would trigger it. When an update, render or GUI call comes sooner, m_DidStart makes
        // this one do nothing.
        if (DelayedCallManager* manager = GetDelayedCallManager())
            manager->AddDelayedCall(&CallStartDelayed, this, -10.0f, nullptr, 0.0f, nullptr,
                                    kScriptTimingMode);
    }
    if (HasMethod(kSlotUpdate))
        if (BehaviourManager* manager = GetBehaviourManager())
            manager->QueueAddBehaviour(this);
    if (HasMethod(kSlotFixedUpdate))
        if (FixedBehaviourManager* manager = GetFixedBehaviourManager())
            manager->QueueAddBehaviour(this);
    if (HasMethod(kSlotLateUpdate))
        if (LateBehaviourManager* manager = GetLateBehaviourManager())
            manager->QueueAddBehaviour(this);
    AddRenderables();
    // Runs before the image filter and GUI registrations, so that a script which switches itself
    // off in Awake or OnEnable is not registered after its removal has already run.
    if (HasMethod(kSlotOnEnable))
    {
        CallAwake();
        // Awake may have disabled the behaviour, which already ran the removal.
        if (!GetEnabled() || m_ScriptInstance == nullptr)
            return;
        CallCachedMethod(kSlotOnEnable);
        // OnEnable may have disabled or destroyed it in turn.
        if (!GetEnabled() || m_ScriptInstance == nullptr)
            return;
    }
    AddScriptImageFilter(*this);
    if (HasMethod(kSlotOnGUI))
        GetIMGUIState().QueueAddGUIBehaviour(GetInstanceID());
}

void MonoBehaviour::RemoveFromManager()
{
    // The engine-side removals do not depend on an instance or on which methods exist, so they
    // also withdraw a behaviour that has lost its script since it was added.
    if (BehaviourManager* manager = GetBehaviourManager())
        manager->QueueRemoveBehaviour(this);
    if (FixedBehaviourManager* manager = GetFixedBehaviourManager())
        manager->QueueRemoveBehaviour(this);
    if (LateBehaviourManager* manager = GetLateBehaviourManager())
        manager->QueueRemoveBehaviour(this);
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveRenderable(this);
    RemoveScriptImageFilter(*this);
    GetIMGUIState().QueueRemoveGUIBehaviour(GetInstanceID());
    if (m_ScriptInstance == nullptr)
        return;
    // OnDisable is sent only after Awake has been. It is invoked directly because CallCachedMethod
    // refuses to call an inactive behaviour.
    if (m_DidAwake)
        if (MonoMethod* onDisable = GetMethod(kSlotOnDisable))
            InvokeLogged(onDisable, m_ScriptInstance, nullptr, this);
    // Tested again because OnDisable may have released the instance. A Start still pending is
    // cancelled here, and AddToManager schedules it anew.
    if (m_ScriptInstance != nullptr && (HasMethod(kSlotCoroutineStart) || HasMethod(kSlotCoroutineMain)))
        if (DelayedCallManager* manager = GetDelayedCallManager())
            manager->CancelDelayedCall(GetInstanceID(), &CallStartDelayed);
}

// Registers one entry per queue: a script with [RenderBeforeQueues(1000, 3000)] is added twice,
// and RenderObject later tells the method which queue is being drawn.
void MonoBehaviour::AddRenderables()
{
    RenderManager* renderManager = GetRenderManagerPtr();
    if (renderManager == nullptr)
        return;
    if (MonoMethod* method = GetMethod(kSlotRenderObject))
    {
        // [RenderBeforeQueues(q, ...)] draws at each listed queue; otherwise after the opaque geometry.
        std::vector<int> queues;
        MonoManager* manager = GetMonoManagerOrNull();
        MonoClass* attributeClass =
            manager != nullptr ? manager->GetCommonClasses().renderBeforeQueues : nullptr;
        if (attributeClass != nullptr)
        {
            if (MonoCustomAttrInfo* attributes = mono_custom_attrs_from_method(method))
            {
                if (mono_custom_attrs_has_attr(attributes, attributeClass))
                {
                    MonoObject* attribute = mono_custom_attrs_get_attr(attributes, attributeClass);
                    // The queue list is read straight from the attribute object's first field, so
                    // the managed attribute class must keep its int array there.
                    MonoArray* list = attribute != nullptr
                                          ? *reinterpret_cast<MonoArray**>(
                                                reinterpret_cast<char*>(attribute) + GetFirstFieldOffset())
                                          : nullptr;
                    const int count = list != nullptr ? static_cast<int>(mono_array_length(list)) : 0;
                    for (int i = 0; i < count; ++i)
                        queues.push_back(mono_array_get(list, int, i));
                }
                mono_custom_attrs_free(attributes);
            }
        }
        // Covers a missing attribute as well as one with an empty list.
        if (queues.empty())
            queues.push_back(2501);
        for (int queue : queues)
            renderManager->AddRenderable(queue, this);
    }
    else if (HasMethod(kSlotPreCullObject))
        renderManager->AddRenderable(2501, this);
}

void MonoBehaviour::RenderObject(int renderQueue, Shader*, const std::string&)
{
    if (m_ScriptInstance == nullptr)
        return;
    CallStartIfNeeded();
    // Looked up after Start, which is script code and may have released the instance or
    // deactivated the object; hence the tests that follow.
    MonoMethod* method = GetMethod(kSlotRenderObject);
    if (method == nullptr || m_ScriptInstance == nullptr || !IsActive())
        return;
    // A method declared without parameters ignores the argument.
    void* arguments[1] = {&renderQueue};
    InvokeLogged(method, m_ScriptInstance, arguments, this);
}

void MonoBehaviour::PreCullObject()
{
    if (m_ScriptInstance == nullptr)
        return;
    CallStartIfNeeded();
    CallCachedMethod(kSlotPreCullObject);
}

void MonoBehaviour::CallCachedMethod(int slot)
{
    // The per-frame path: one table read and a direct call of the compiled method.
    if (m_ScriptInstance == nullptr)
        return;
    // m_Methods needs no null test: RebuildInstance sets the tables before the instance, and
    // ClearInstanceTables drops them together.
    MonoMethod* method = (*m_Methods)[slot];
    if (method == nullptr || !IsActive())
        return;
    MonoObject* exception = nullptr;
    // A slot without a thunk falls back to the slower runtime invoke; both report an exception
    // through the same variable.
    if (ScriptMethodThunk thunk = (*m_Thunks)[slot])
        thunk(m_ScriptInstance, &exception);
    else
        mono_runtime_invoke(method, m_ScriptInstance, nullptr, &exception);
    if (exception != nullptr)
        LogMonoException(exception, this);
}

// Answers whether the script used up the event. Start runs first and may release the instance,
// which counts as not used.
bool MonoBehaviour::DoGUI(InputEvent& event, bool beginLayout, bool endLayout, bool endWindows, int mode)
{
    if (m_ScriptInstance == nullptr || !HasMethod(kSlotOnGUI))
        return false;
    CallStartIfNeeded();
    if (m_ScriptInstance == nullptr)
        return false;
    return CallOnGUI(event, beginLayout, endLayout, endWindows, mode);
}

// Frames the script's OnGUI with the managed begin and end calls. The method is invoked here and
// not by CallCachedMethod, because an exception has to be shown to the managed GUI code before it
// may be logged.
bool MonoBehaviour::CallOnGUI(const InputEvent& event, bool beginLayout, bool endLayout, bool endWindows,
                              int mode)
{
    MonoMethod* onGUI = GetMethod(kSlotOnGUI);
    if (m_ScriptInstance == nullptr || onGUI == nullptr)
        return false;
    MonoManager* manager = GetMonoManagerOrNull();
    if (manager == nullptr)
        return false;
    const CommonScriptingClasses& common = manager->GetCommonClasses();
    MonoObject* managedEvent = CreateManagedEvent(event);
    // The managed frame takes integers; a flag crosses as 0 or 1.
    int skinMode = mode;
    int instanceID = GetInstanceID();
    int layoutFlag = beginLayout ? 1 : 0;
    if (common.beginGUI != nullptr && managedEvent != nullptr)
    {
        void* arguments[] = {managedEvent, &skinMode, &instanceID, &layoutFlag};
        InvokeLogged(common.beginGUI, nullptr, arguments, this);
    }
    MonoObject* exception = nullptr;
    if (ScriptMethodThunk thunk = GetThunk(kSlotOnGUI))
        thunk(m_ScriptInstance, &exception);
    else
        mono_runtime_invoke(onGUI, m_ScriptInstance, nullptr, &exception);
    if (exception != nullptr)
    {
        MonoObject* handled = nullptr;
        void* arguments[] = {exception};
        // The managed side decides whether the exception belongs to its own control flow. If it
        // answers true the event result is still read below; if it answers false, or cannot be
        // asked, the exception is logged as a script error. The normal end call is skipped either
        // way.
        if (MonoMethod* fromException = manager->GetEngineMethod("GUIUtility", "EndGUIFromException"))
            handled = InvokeLogged(fromException, nullptr, arguments, this);
        if (handled == nullptr || !*static_cast<bool*>(mono_object_unbox(handled)))
        {
            LogMonoException(exception, this);
            return false;
        }
    }
    else if (common.endGUI != nullptr)
    {
        int endLayoutFlag = endLayout ? 1 : 0;
        int endWindowsFlag = endWindows ? 1 : 0;
        void* arguments[] = {&endLayoutFlag, &endWindowsFlag};
        InvokeLogged(common.endGUI, nullptr, arguments, nullptr);
    }
    // The script works on the managed copy of the event, so whether it was used is read from there
    // and not from the native event.
    return GetManagedEventType(managedEvent) == kEventUsed;
}

void MonoBehaviour::CallAwake()
{
    if (m_DidAwake || m_ScriptInstance == nullptr || !IsActive())
        return;
    // Set before the call, so that an Awake which activates objects or enables this behaviour
    // cannot start itself again.
    m_DidAwake = true;
    if (HasMethod(kSlotAwake))
        CallCachedMethod(kSlotAwake);
}

void MonoBehaviour::CallStartIfNeeded()
{
    if (m_DidStart)
        return;
    // Set before any script code runs, so that a nested update or GUI call does not enter Start a
    // second time.
    m_DidStart = true;
    if (m_ScriptInstance == nullptr)
        return;
    if (MonoMethod* main = GetMethod(kSlotCoroutineMain))
        CallMethodByName(main, GetThunk(kSlotCoroutineMain), nullptr);
    // The main method may have destroyed the behaviour; only a living instance goes on to Start.
    // Both go through CallMethodByName, so either may be a coroutine.
    if (m_ScriptInstance == nullptr)
        return;
    if (MonoMethod* start = GetMethod(kSlotCoroutineStart))
        CallMethodByName(start, GetThunk(kSlotCoroutineStart), nullptr);
}

// Calls the method with at most one argument and starts a coroutine when it returns an enumerator.
// Null covers a failed call, a plain method and a coroutine that ended within its first step, so
// it must not be read as an error.
CoroutineRecord* MonoBehaviour::CallMethodByName(MonoMethod* method, ScriptMethodThunk thunk,
                                                 MonoObject* argument)
{
    if (m_ScriptInstance == nullptr || method == nullptr)
        return nullptr;
    const int count = GetMethodParameterCount(method);
    // A method without parameters accepts a call with an argument and ignores it. One parameter
    // needs a non-null argument, and two or more are always refused.
    if (count != 0 && !(count == 1 && argument != nullptr))
    {
        std::string message = Format("Failed to call function %s of class %s\n", mono_method_get_name(method),
                                     mono_class_get_name(m_ScriptClass));
        message += Format(argument != nullptr
                              ? "Calling function %s with 1 parameter but the function requires %d."
                              : "Calling function %s with no parameters but the function requires %d.",
                          mono_method_get_name(method), count);
        LogBehaviourError(message, kLogError, this);
        return nullptr;
    }

    MonoObject* exception = nullptr;
    MonoObject* result = nullptr;
    MonoObject* instance = m_ScriptInstance;
    if (count == 0)
    {
        if (thunk != nullptr)
        {
            result = thunk(instance, &exception);
            // Dropped because a void method's thunk leaves an arbitrary value here, which would
            // otherwise be taken for a returned object.
            if (!ReturnsValue(method))
                result = nullptr;
        }
        else
            result = mono_runtime_invoke(method, instance, nullptr, &exception);
    }
    else
    {
        void* iterator = nullptr;
        MonoType* parameter = mono_signature_get_params(mono_method_signature(method), &iterator);
        MonoClass* parameterClass = mono_class_from_mono_type(parameter);
        MonoClass* argumentClass = mono_object_get_class(argument);
        const int type = mono_type_get_type(parameter);
        // Stays null when the argument does not suit the parameter directly. For a value type it
        // points at the raw data inside the box, for a reference type it is the object itself, as
        // mono_runtime_invoke expects.
        void* value = nullptr;
        // The element types from BOOLEAN to R8 are consecutive and cover the primitives: bool,
        // char and the integer and floating-point types.
        if (type >= MONO_TYPE_BOOLEAN && type <= MONO_TYPE_R8)
        {
            if (mono_type_get_type(mono_class_get_type(argumentClass)) == type)
                value = mono_object_unbox(argument);
            else
            {
                const PrimitiveConversion conversion = ConvertPrimitive(argument, type);
                // The call is refused and not passed on wrapped. Sending 3.7 to an int parameter
                // arrives as 3, but sending 3e9 ends here with a message that names the value and
                // the type.
                if (conversion.outOfRange)
                {
                    LogBehaviourError(
                        Format("Failed to call function %s of class %s\nThe value %s does not fit the "
                               "function's parameter of type %s.",
                               mono_method_get_name(method), mono_class_get_name(m_ScriptClass),
                               conversion.text.c_str(), mono_class_get_name(parameterClass)),
                        kLogError, this);
                    return nullptr;
                }
                if (conversion.converted != nullptr)
                    value = mono_object_unbox(conversion.converted);
            }
        }
        else if (type == MONO_TYPE_VALUETYPE)
        {
            // Structs must match exactly; there is no widening between value types here.
            if (argumentClass == parameterClass)
                value = mono_object_unbox(argument);
        }
        else if (type == MONO_TYPE_CLASS)
        {
            if (argumentClass == parameterClass ||
                mono_class_is_subclass_of(argumentClass, parameterClass, 0))
                value = argument;
        }
        else if (type == MONO_TYPE_STRING)
        {
            if (mono_type_get_type(mono_class_get_type(argumentClass)) == MONO_TYPE_STRING)
                value = argument;
        }
        else if (type == MONO_TYPE_OBJECT)
            value = argument;

        if (value != nullptr)
        {
            void* arguments[] = {value};
            result = mono_runtime_invoke(method, instance, arguments, &exception);
        }
        else
        {
            // No direct match: the managed helper gets the instance, the method's name and the
            // untouched argument, and does the binding itself. Its result takes the same way as
            // that of a direct call.
            MonoManager* manager = GetMonoManagerOrNull();
            MonoMethod* invokeMember =
                manager != nullptr ? manager->GetCommonClasses().invokeMember : nullptr;
            if (invokeMember == nullptr)
                return nullptr;
            void* arguments[] = {instance, CreateMonoString(mono_method_get_name(method)), argument};
            result = mono_runtime_invoke(invokeMember, nullptr, arguments, &exception);
        }
    }
    if (exception != nullptr)
    {
        LogMonoException(exception, this);
        return nullptr;
    }
    if (result == nullptr)
        return nullptr;
    return CreateCoroutine(method, result);
}

// Reads the script's name table, which exists only along with an instance, so a behaviour without
// one finds nothing.
MonoMethod* MonoBehaviour::FindMethodByName(const char* name) const
{
    if (m_ScriptInstance == nullptr || m_MethodsByName == nullptr)
        return nullptr;
    auto it = m_MethodsByName->find(name);
    return it != m_MethodsByName->end() ? it->second : nullptr;
}

bool MonoBehaviour::CallNamedParameterlessMethod(const char* name)
{
    if (m_ScriptInstance == nullptr)
        return false;
    // Searches the class at the moment of the call, so a name given to Invoke is resolved when the
    // call falls due. True means that the method was found, even if it threw.
    MonoMethod* method = FindParameterlessInstanceMethod(m_ScriptClass, name);
    if (method == nullptr)
        return false;
    InvokeLogged(method, m_ScriptInstance, nullptr, this);
    return true;
}

// Returns 1 once the method has been called, even if it threw, and 0 when there is no instance, no
// method or no fitting argument.
int MonoBehaviour::HandleScriptMessage(int messageIndex, MessageData& data)
{
    if (m_ScriptInstance == nullptr)
        return 0;
    MonoMethod* method = GetMethod(kMessageSlotBase + messageIndex);
    if (method == nullptr)
        return 0;
    MonoObject* exception = nullptr;
    MonoObject* result;
    if (GetMethodParameterCount(method) == 0)
        result = mono_runtime_invoke(method, m_ScriptInstance, nullptr, &exception);
    else
    {
        void* iterator = nullptr;
        MonoType* parameter = mono_signature_get_params(mono_method_signature(method), &iterator);
        const int type = mono_type_get_type(parameter);
        void* value;
        // For an integer message or a primitive parameter the runtime wants the address of the
        // value, so the message's own storage is passed. The other message kinds carry a pointer
        // in the same field.
        if ((type >= MONO_TYPE_BOOLEAN && type <= MONO_TYPE_R8) ||
            MessageParameterTypesEqual(data.type, kMessageParamInt))
            value = &data.data;
        else if (MessageParameterTypesEqual(data.type, kMessageParamMonoObject))
        {
            MonoObject* object = reinterpret_cast<MonoObject*>(data.data);
            MonoClass* parameterClass = mono_class_from_mono_type(parameter);
            // A null object skips the class test and reaches the script as null. Any other object
            // must be of the parameter's class or derive from it, since the runtime invoke does
            // not check this.
            if (object != nullptr && mono_object_get_class(object) != parameterClass &&
                !mono_class_is_subclass_of(mono_object_get_class(object), parameterClass, 0))
            {
                LogBehaviourError(
                    Format("%s couldn't be called because the expected parameter %s doesn't match %s.",
                           mono_method_get_name(method), mono_class_get_name(mono_object_get_class(object)),
                           mono_class_get_name(parameterClass)),
                    kLogError, this);
                return 0;
            }
            value = object;
        }
        else if (MessageParameterTypesEqual(data.type, kMessageParamCollision))
        {
            // The collision record is no engine object: it needs its own managed form.
            const void* record = reinterpret_cast<const void*>(data.data);
            value =
                gCollisionConverter != nullptr && record != nullptr ? gCollisionConverter(record) : nullptr;
        }
        else
            value = GetMonoWrapper(reinterpret_cast<Object*>(data.data));
        void* arguments[] = {value};
        result = mono_runtime_invoke(method, m_ScriptInstance, arguments, &exception);
    }
    if (exception != nullptr)
    {
        LogMonoException(exception, this);
        return 1;
    }
    // A message method declared as an enumerator runs as a coroutine. The returned record is not
    // needed: whatever resumes it holds its own reference.
    if (result != nullptr)
        CreateCoroutine(method, result);
    return 1;
}

void SetCollisionMessageConverter(CollisionMessageConverter converter)
{
    gCollisionConverter = converter;
}

// Coroutines ------------------------------------------------------------------------------------------------

CoroutineRecord* MonoBehaviour::CreateCoroutine(MonoMethod* method, MonoObject* returned)
{
    MonoManager* manager = GetMonoManagerOrNull();
    MonoClass* enumerator = manager != nullptr ? manager->GetCommonClasses().iEnumerator : nullptr;
    MonoType* returnType = mono_signature_get_return_type(mono_method_signature(method));
    if (enumerator == nullptr || returnType == nullptr || mono_class_from_mono_type(returnType) != enumerator)
        return nullptr;

    MonoClass* klass = mono_object_get_class(returned);
    MonoMethod* moveNext = FindMethodInClassHierarchy(klass, "MoveNext", false);
    // Found by suffix because an explicit interface implementation carries the interface's name in
    // front of the method's.
    MonoMethod* getCurrent = FindInstanceMethodBySuffix(klass, "get_Current");
    if (moveNext == nullptr || getCurrent == nullptr)
    {
        LogBehaviourError(Format("Coroutine '%s' couldn't be started!", mono_method_get_name(method)),
                          kLogWarning, this);
        return nullptr;
    }
    CoroutineRecord* record = new CoroutineRecord();
    record->enumerator = returned;
    // The record is native memory that the collector does not scan, so a handle keeps the
    // enumerator alive. It is pinned, which keeps the raw pointer beside it valid.
    record->enumeratorHandle = mono_gchandle_new(returned, 1);
    record->method = method;
    record->moveNext = moveNext;
    record->getCurrent = getCurrent;
    record->moveNextThunk = reinterpret_cast<MoveNextThunk>(GetMethodThunkAddress(moveNext));
    record->getCurrentThunk = GetMethodThunk(getCurrent);
    record->owner = this;
    m_Coroutines.push_back(record);

    record->Step();
    // The record starts with one reference, held by this method. A count above 1 after the first
    // step means that something waits to resume it. A coroutine that ends at once leaves 1: the
    // release drops the last reference, so null is returned. The count has to be read before the
    // release.
    const bool running = record->refCount > 1;
    CoroutineRecord::Release(record);
    return running ? record : nullptr;
}

CoroutineRecord* MonoBehaviour::StartCoroutineByName(const char* name, MonoObject* argument)
{
    // Records given up by finalized Coroutine objects are cleared away on the main thread before a
    // new coroutine is made.
    CoroutineRecord::ProcessQueuedReleases();
    if (!IsActive())
    {
        LogBehaviourError(
            Format("Coroutine '%s' couldn't be started because the the game object '%s' is inactive!", name,
                   GetName().c_str()),
            kLogError, this);
        return nullptr;
    }
    MonoMethod* method = FindMethodByName(name);
    if (method == nullptr)
    {
        LogBehaviourError(Format("Coroutine '%s' couldn't be started!", name), kLogError, this);
        return nullptr;
    }
    return CallMethodByName(method, GetMethodThunk(method), argument);
}

static MonoObject* CreateCoroutineObject(CoroutineRecord* record)
{
    MonoManager* manager = GetMonoManagerOrNull();
    MonoClass* klass = manager != nullptr ? manager->GetCommonClasses().coroutine : nullptr;
    MonoObject* object = klass != nullptr ? mono_object_new(mono_domain_get(), klass) : nullptr;
    if (object == nullptr)
        return nullptr;
    // Set only once the managed object exists, since that object is what later gives the record up
    // through ReleaseFromScript.
    record->heldByCoroutineObject = true;
    // The managed class must keep the native pointer in its first field; it is copied there byte
    // for byte.
    std::memcpy(reinterpret_cast<char*>(object) + GetFirstFieldOffset(), &record, sizeof(record));
    return object;
}

MonoObject* MonoBehaviour::StartCoroutineFromScript(const char* name, MonoObject* argument)
{
    CoroutineRecord* record = StartCoroutineByName(name, argument);
    return record != nullptr ? CreateCoroutineObject(record) : nullptr;
}

// Does the same as CreateCoroutine for an enumerator the script made itself. There is no method to
// take a name from, so record->method stays null and StopCoroutine by name does not match such a
// coroutine.
MonoObject* MonoBehaviour::StartCoroutineFromEnumerator(MonoObject* enumerator)
{
    CoroutineRecord::ProcessQueuedReleases();
    if (!IsActive())
    {
        LogBehaviourError(
            Format("Coroutine couldn't be started because the the game object '%s' is inactive!",
                   GetName().c_str()),
            kLogError, this);
        return nullptr;
    }
    if (enumerator == nullptr)
    {
        LogBehaviourError("Coroutine couldn't be started!", kLogWarning, this);
        return nullptr;
    }
    MonoClass* klass = mono_object_get_class(enumerator);
    MonoMethod* moveNext = FindMethodInClassHierarchy(klass, "MoveNext", false);
    MonoMethod* getCurrent = FindInstanceMethodBySuffix(klass, "get_Current");
    if (moveNext == nullptr || getCurrent == nullptr)
    {
        LogBehaviourError("Coroutine couldn't be started!", kLogWarning, this);
        return nullptr;
    }
    CoroutineRecord* record = new CoroutineRecord();
    record->enumerator = enumerator;
    record->enumeratorHandle = mono_gchandle_new(enumerator, 1);
    record->moveNext = moveNext;
    record->getCurrent = getCurrent;
    record->moveNextThunk = reinterpret_cast<MoveNextThunk>(GetMethodThunkAddress(moveNext));
    record->getCurrentThunk = GetMethodThunk(getCurrent);
    record->owner = this;
    m_Coroutines.push_back(record);
    record->Step();
    // Finished within the first step: the script gets null and no Coroutine object is made for a
    // record that is about to go.
    if (record->refCount <= 1)
    {
        CoroutineRecord::Release(record);
        return nullptr;
    }
    CoroutineRecord::Release(record);
    return CreateCoroutineObject(record);
}

static bool MatchesCoroutineName(void* userData, void* name)
{
    CoroutineRecord* record = static_cast<CoroutineRecord*>(userData);
    return record->method != nullptr &&
           std::strcmp(mono_method_get_name(record->method), static_cast<char*>(name)) == 0;
}

void MonoBehaviour::StopCoroutine(const char* name)
{
    // The user data of a Resume call is its record, so the matcher can compare the name of the
    // method that started it. Cancelling the pending call is what stops the coroutine.
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelDelayedCall(GetInstanceID(), &CoroutineRecord::Resume, &MatchesCoroutineName,
                                   const_cast<char*>(name));
}

void MonoBehaviour::StopAllCoroutines()
{
    if (m_Coroutines.empty())
        return;
    // Everything that could resume a coroutine of this behaviour is cancelled first: delayed
    // calls, then keyboard and download waits.
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelDelayedCall(GetInstanceID(), &CoroutineRecord::Resume);
    CancelKeyboardWaits(GetInstanceID());
    CancelDownloadWaits(GetInstanceID());
    std::list<CoroutineRecord*> remaining;
    // The list is emptied into a local one, so releases that follow cannot change the list being
    // walked. Owners are cleared for all records before the first release.
    remaining.swap(m_Coroutines);
    for (CoroutineRecord* record : remaining)
        record->owner = nullptr;
    for (CoroutineRecord* record : remaining)
    {
        if (CoroutineRecord* awaited = record->awaitedCoroutine)
        {
            // The link between a waiting coroutine and the awaited one is cut at both ends, so
            // that the awaited one, which may belong to another behaviour, does not wake a record
            // given up here. The reference held for the wait goes with it.
            awaited->waitingCoroutine = nullptr;
            record->awaitedCoroutine = nullptr;
            CoroutineRecord::Release(record);
        }
    }
}

// Invoke ----------------------------------------------------------------------------------------------------

static void InvokeCallback(Object* object, void* name)
{
    static_cast<MonoBehaviour*>(object)->CallNamedParameterlessMethod(static_cast<const char*>(name));
}

static void FreeInvokeName(void* name)
{
    // Pairs with the strdup in ScheduleInvoke, hence free and not delete.
    std::free(name);
}

static bool MatchesInvokeName(void* userData, void* name)
{
    return std::strcmp(static_cast<const char*>(userData), static_cast<const char*>(name)) == 0;
}

// A time is taken as given when it is a finite number and, for a repeating call, not so far back that the
// repeat rate no longer moves it forward as a float (from 2^24 to 2^25 repeats back): from there the call
// would be due in every pass for ever. Times ahead are taken whatever their size.
static bool IsInvokeTimeInRange(float time, float repeatRate)
{
    if (!std::isfinite(time))
        return false;
    // With a rate of 1, -16777216 + 1 gives -16777215, a different float, so the time is accepted.
    // At -33554432 neighbouring floats are 2 apart, the sum rounds back to the same number and the
    // time is refused.
    return time >= 0.0f || repeatRate == 0.0f || static_cast<float>(time + repeatRate) != time;
}

static std::string DescribeSeconds(float seconds)
{
    if (std::isnan(seconds))
        return "NaN";
    if (std::isinf(seconds))
        return seconds < 0.0f ? "-Infinity" : "Infinity";
    return Format("%g", seconds);
}

void ScheduleInvoke(MonoBehaviour& behaviour, const std::string& name, float time, float repeatRate)
{
    // A rate of exactly 0 means a single call. The negated comparison also catches NaN, which is
    // not greater than anything; negative rates and tiny ones such as 0.000001 are refused as
    // well.
    if (!(repeatRate > 0.00001f) && repeatRate != 0.0f)
    {
        RaiseZelvoException("Invoke repeat rate has to be larger than 0.00001F)");
        return;
    }
    if (!IsInvokeTimeInRange(time, repeatRate))
    {
        // A time that is no finite number or lies too far back would never fall due, or be due in every pass
        // for ever, while IsInvoking answered true: the call comes at once, as after a negative time.
        const MonoScript* script = behaviour.GetScript();
        LogStdStringWithLocation(
            Format("%s of '%s' after %s seconds in the script '%s': it is called at once",
                   repeatRate != 0.0f ? "InvokeRepeating" : "Invoke", name.c_str(),
                   DescribeSeconds(time).c_str(),
                   (script != nullptr ? script->GetScriptClassName() : behaviour.GetName()).c_str()),
            0, "Runtime/Mono/MonoBehaviour", __LINE__, kLogWarning, behaviour.GetInstanceID(), 0);
        time = 0.0f;
    }
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->AddDelayedCall(&InvokeCallback, &behaviour, time, strdup(name.c_str()), repeatRate,
                                &FreeInvokeName,
                                DelayedCallManager::kRunAfterFixedStep | DelayedCallManager::kRunAfterUpdate);
}

void MonoBehaviour::CancelInvoke(const char* name)
{
    // CancelInvoke and IsInvoking find calls by the InvokeCallback pointer and the copied name, so
    // pending coroutines and Awake or Start calls of the same behaviour are not touched.
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelDelayedCall(GetInstanceID(), &InvokeCallback, &MatchesInvokeName,
                                   const_cast<char*>(name));
}

void MonoBehaviour::CancelInvokeAll()
{
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelDelayedCall(GetInstanceID(), &InvokeCallback);
}

bool MonoBehaviour::IsInvoking(const char* name)
{
    DelayedCallManager* manager = GetDelayedCallManager();
    return manager != nullptr && manager->HasDelayedCall(GetInstanceID(), &InvokeCallback, &MatchesInvokeName,
                                                         const_cast<char*>(name));
}

bool MonoBehaviour::IsInvokingAll()
{
    DelayedCallManager* manager = GetDelayedCallManager();
    return manager != nullptr && manager->HasDelayedCall(GetInstanceID(), &InvokeCallback);
}

// SendMessage -----------------------------------------------------------------------------------------------

bool SendMessageToScripts(Zelvo::GameObject& gameObject, const char* name, MonoObject* argument)
{
    if (!gameObject.IsActive())
        return false;
    bool received = false;
    // A receiver may add or remove components: walk by index and re-check the bound.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != CLASS_MonoBehaviour)
            continue;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(gameObject.GetComponentAtIndex(i));
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
            continue;
        MonoMethod* method = behaviour->FindMethodByName(name);
        if (method == nullptr)
            continue;
        received = true;
        behaviour->CallMethodByName(method, GetMethodThunk(method), argument);
    }
    return received;
}

bool SendMessageToScriptsUpwards(Zelvo::GameObject& gameObject, const char* name, MonoObject* argument)
{
    bool received = false;
    // Taken before any receiver runs. The loop test compares IDs, so it does not need the starting
    // object again after its own turn.
    const int rootID = gameObject.GetInstanceID();
    // No chain is longer than the deepest hierarchy; a loop that does not pass the start ends there too.
    Zelvo::GameObject* current = &gameObject;
    for (int steps = 0; current != nullptr && steps <= kMaxHierarchyDepth; steps++)
    {
        received |= SendMessageToScripts(*current, name, argument);
        Zelvo::GameObject* next = GetScriptHierarchyParent(*current);
        if (next != nullptr && next->GetInstanceID() == rootID)
            break;
        current = next;
    }
    return received;
}

bool BroadcastMessageToScripts(Zelvo::GameObject& gameObject, const char* name, MonoObject* argument)
{
    bool received = SendMessageToScripts(gameObject, name, argument);
    // Depth first without recursion, and never deeper than a hierarchy can be.
    std::vector<std::pair<std::vector<int>, size_t>> stack(1);
    GetScriptHierarchyChildren(gameObject, stack.back().first);
    while (!stack.empty())
    {
        std::pair<std::vector<int>, size_t>& top = stack.back();
        if (top.second >= top.first.size())
        {
            stack.pop_back();
            continue;
        }
        const int childID = top.first[top.second++];
        // IDs are stored and resolved at the last moment because a receiver may destroy objects
        // still waiting here; those resolve to null and are passed over.
        Zelvo::GameObject* child = static_cast<Zelvo::GameObject*>(Object::IDToPointer(childID));
        if (child == nullptr)
            continue;
        received |= SendMessageToScripts(*child, name, argument);
        if (stack.size() > static_cast<size_t>(kMaxHierarchyDepth))
            continue;
        // Adding an entry may move the stack's storage, so the reference top must not be used
        // after this line. The child's own children are listed after it received the message,
        // which includes any it has just created.
        stack.emplace_back();
        GetScriptHierarchyChildren(*child, stack.back().first);
    }
    return received;
}

// For a class Door the name is "PPtr<$Door>".
std::string ScriptPPtrTypeName(MonoClass* klass)
{
    return std::string("PPtr<$") + mono_class_get_name(klass) + ">";
}

template <class TransferFunction>
void MonoBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Read into a local so that SetScript still sees the old m_Script and can tell whether the
    // script really changes.
    PPtr<MonoScript> script = m_Script;
    transfer.Transfer(script, "m_Script", 0x22);
    transfer.Transfer(m_Name, "m_Name", 1);
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsWriting())
        transfer.Align();
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapPPtrTransfer())
        SetScript(script);
    TransferScriptFields(m_ScriptInstance, m_ScriptClass, transfer, &m_DamagedTexts);
}

IMPLEMENT_OBJECT_SERIALIZE(MonoBehaviour)
IMPLEMENT_OBJECT_CLASS_WITH_INIT(MonoBehaviour);

namespace
{
// The GUI state keeps instance IDs and not pointers. A behaviour destroyed since its registration
// resolves to null, as does an ID that belongs to another kind of object, and the hooks then
// answer false.
MonoBehaviour* ResolveGUIBehaviour(int instanceID)
{
    return dynamic_cast<MonoBehaviour*>(Object::IDToPointer(instanceID));
}

bool GUIBehaviourResolves(int instanceID)
{
    return ResolveGUIBehaviour(instanceID) != nullptr;
}

bool GUIBehaviourUsesLayout(int instanceID)
{
    MonoBehaviour* behaviour = ResolveGUIBehaviour(instanceID);
    return behaviour != nullptr && behaviour->GetUseGUILayout();
}

bool GUIBehaviourDoGUI(int instanceID, InputEvent& event, bool beginLayout, bool endLayout, bool endWindows,
                       int mode)
{
    MonoBehaviour* behaviour = ResolveGUIBehaviour(instanceID);
    return behaviour != nullptr && behaviour->DoGUI(event, beginLayout, endLayout, endWindows, mode);
}

// Opens the managed windows pass, which belongs to no single behaviour, so errors are logged
// without a context object. The answer tells whether a window used the event.
bool BeginManagedWindows(InputEvent& event)
{
    MonoManager* manager = GetMonoManagerOrNull();
    MonoMethod* beginWindows = manager != nullptr ? manager->GetCommonClasses().beginWindows : nullptr;
    if (beginWindows == nullptr)
        return false;
    MonoObject* managedEvent = CreateManagedEvent(event);
    if (managedEvent == nullptr)
        return false;
    int skinMode = 0;
    void* arguments[] = {managedEvent, &skinMode};
    InvokeLogged(beginWindows, nullptr, arguments, nullptr);
    return GetManagedEventType(managedEvent) == kEventUsed;
}
} // namespace

const GUIDispatchHooks& GetScriptGUIDispatchHooks()
{
    // Made once and returned by reference, so the table stays valid for the rest of the program.
    static const GUIDispatchHooks hooks = {&GUIBehaviourResolves, &GUIBehaviourUsesLayout, &GUIBehaviourDoGUI,
                                           &BeginManagedWindows};
    return hooks;
}
