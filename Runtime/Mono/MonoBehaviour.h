#pragma once
// MonoBehaviour: the component that gives a managed script object its place on a game object (or, for
// scripts derived from ScriptableObject, an engine object of its own). It owns the script instance, borrows
// its script's method cache, joins the update lists for the methods the script defines and calls the script
// for every engine event, message, coroutine step, Invoke and SendMessage.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Mono/MonoBehaviourSerialization.h"
#include "Runtime/Mono/MonoScript.h"

#include <list>
#include <map>
#include <string>
#include <vector>

typedef struct _MonoObject MonoObject;
typedef struct _MonoClass MonoClass;
typedef struct _MonoMethod MonoMethod;
struct CoroutineRecord;
struct InputEvent;

class MonoBehaviour : public Behaviour, public Renderable
{
    DECLARE_OBJECT_CLASS(MonoBehaviour, Behaviour)
    DECLARE_OBJECT_SERIALIZE(MonoBehaviour)

public:
    explicit MonoBehaviour(int mode);
    ~MonoBehaviour() override;
    static void InitializeClass();
    static void CleanupClass() {}

    /// Schedules Awake (or runs it for script objects without active game object); OnValidate for objects
    /// made at run time (mode 0).
    void AwakeAfterLoad(int mode) override;
    void Reset() override {}
    const std::string& GetName() const override;
    void SetName(const std::string& name) override;
    bool IsScriptBacked() const override { return true; }

    int GetSupportedMessages() override;
    void OnActivate() override;
    /// Stops the coroutines unless the game object is kept across a level load (mode 1).
    void OnDeactivate(int mode) override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    /// Renderable: "OnRenderObject" with the queue number, and "OnPreCullObject" before each camera culls.
    void RenderObject(int renderQueue, Shader* replacementShader, const std::string& replacementTag) override;
    void PreCullObject() override;

    /// Stores the script and rebuilds the instance (adopting instance when given), leaving and rejoining the
    /// managers around it.
    void SetScript(MonoScript* script, MonoObject* instance = nullptr);
    PPtr<MonoScript> GetScriptReference() const { return m_Script; }
    MonoScript* GetScript() const { return m_Script; }
    void RebuildInstance(MonoObject* instance);
    void ReleaseInstance();
    void ReleaseInstanceIfAny();

    MonoObject* GetInstance() const { return m_ScriptInstance; }
    MonoClass* GetClass() const { return m_ScriptClass; }
    bool HasMethod(int slot) const { return m_Methods != nullptr && (*m_Methods)[slot] != nullptr; }
    MonoMethod* GetMethod(int slot) const { return m_Methods != nullptr ? (*m_Methods)[slot] : nullptr; }
    ScriptMethodThunk GetThunk(int slot) const { return m_Thunks != nullptr ? (*m_Thunks)[slot] : nullptr; }
    bool GetDidAwake() const { return m_DidAwake; }
    bool GetDidStart() const { return m_DidStart; }
    bool GetUseGUILayout() const { return m_UseGUILayout; }
    void SetUseGUILayout(bool use) { m_UseGUILayout = use; }

    /// The GUI hook: false without an instance or OnGUI; otherwise the start-up methods if still due, then
    /// CallOnGUI.
    bool DoGUI(InputEvent& event, bool beginLayout, bool endLayout, bool endWindows, int mode);
    /// One GUI pass of the script: managed begin, OnGUI, managed end (or the exception path); true when the
    /// managed Event came back used.
    bool CallOnGUI(const InputEvent& event, bool beginLayout, bool endLayout, bool endWindows, int mode);

    /// The cached method of a slot, called when the game object is active; exceptions are logged.
    void CallCachedMethod(int slot);
    void CallAwake();
    void CallStartIfNeeded();
    /// The general call with zero or one argument; answers the coroutine record when the method is one.
    CoroutineRecord* CallMethodByName(MonoMethod* method, ScriptMethodThunk thunk, MonoObject* argument);
    MonoMethod* FindMethodByName(const char* name) const;
    /// The first parameterless instance method of that name; false when there is none.
    bool CallNamedParameterlessMethod(const char* name);
    int HandleScriptMessage(int messageIndex, MessageData& data);

    // Coroutines.
    CoroutineRecord* CreateCoroutine(MonoMethod* method, MonoObject* returned);
    CoroutineRecord* StartCoroutineByName(const char* name, MonoObject* argument);
    MonoObject* StartCoroutineFromScript(const char* name, MonoObject* argument);
    MonoObject* StartCoroutineFromEnumerator(MonoObject* enumerator);
    void StopCoroutine(const char* name);
    void StopAllCoroutines();
    std::list<CoroutineRecord*>& GetCoroutines() { return m_Coroutines; }

    // Invoke.
    void CancelInvoke(const char* name);
    void CancelInvokeAll();
    bool IsInvoking(const char* name);
    bool IsInvokingAll();

private:
    void ClearInstanceTables();
    void AddRenderables();

    PPtr<MonoScript> m_Script;
    MonoObject* m_ScriptInstance; // kept alive by the object's pinned handle while set
    std::string m_Name;
    MonoClass* m_ScriptClass;
    const std::vector<MonoMethod*>* m_Methods;
    const std::vector<ScriptMethodThunk>* m_Thunks;
    const std::map<std::string, MonoMethod*>* m_MethodsByName;
    std::list<CoroutineRecord*> m_Coroutines;
    // String fields read with bad UTF-8, said once the behaviour is woken and its game object can be named.
    DamagedScriptTexts m_DamagedTexts;
    bool m_DidAwake;
    bool m_DidStart;
    bool m_UseGUILayout;
};

/// Builds the managed argument of a collision message from the engine's collision record; installed by the
/// physics bindings. Without one a script's collision handler receives null.
using CollisionMessageConverter = MonoObject* (*)(const void* collision);
void SetCollisionMessageConverter(CollisionMessageConverter converter);

/// The GUI dispatcher's view of script behaviours (by instance ID) and of the managed windows pass.
struct GUIDispatchHooks;
const GUIDispatchHooks& GetScriptGUIDispatchHooks();

/// Schedules Invoke: raises ZelvoException (pending) for a repeat rate neither 0 nor above 0.00001.
void ScheduleInvoke(MonoBehaviour& behaviour, const std::string& name, float time, float repeatRate);

/// Calls the named method on every script behaviour of the game object (when active); true when any had it.
bool SendMessageToScripts(Zelvo::GameObject& gameObject, const char* name, MonoObject* argument);
bool SendMessageToScriptsUpwards(Zelvo::GameObject& gameObject, const char* name, MonoObject* argument);
bool BroadcastMessageToScripts(Zelvo::GameObject& gameObject, const char* name, MonoObject* argument);

/// Writes "PPtr<$Class>" for a reference field to a script class; the seam for script field serialization.
std::string ScriptPPtrTypeName(MonoClass* klass);
