#pragma once
// MonoScript: a script asset. It names a managed class, resolves it when loaded and builds, once per script,
// the table of the class's methods the engine calls directly (Update, Awake, ...) plus one entry per engine
// message, with a direct-call thunk per entry. Every MonoBehaviour of the script borrows these tables.

#include "Runtime/Mono/TextAsset.h"

#include <map>
#include <string>
#include <vector>

typedef struct _MonoClass MonoClass;
typedef struct _MonoMethod MonoMethod;
typedef struct _MonoObject MonoObject;

/// Fixed slots of the method cache; slot kMessageSlotBase + i belongs to engine message i.
enum ScriptMethodSlot
{
    kSlotUpdate = 0,
    kSlotLateUpdate = 1,
    kSlotFixedUpdate = 2,
    kSlotAwake = 3,
    kSlotStart = 4,
    kSlotMain = 5,
    kSlotRenderObject = 6,
    kSlotPreCullObject = 7,
    kSlotPreRender = 8,
    kSlotPostRender = 9,
    kSlotOnEnable = 10,
    kSlotOnDisable = 11,
    kSlotCoroutineStart = 12,
    kSlotCoroutineMain = 13,
    kSlotRenderImage = 14,
    kSlotDrawGizmos = 15,
    kSlotSceneGUI = 16,
    kSlotOnGUI = 17,
    kSlotValidate = 18,
    kSlotSerializeNetworkView = 19,
    kSlotNetworkInstantiate = 20,
    kMessageSlotBase = 21,
};

/// A direct call of a method's compiled code: (instance, exception slot) -> result.
typedef MonoObject* (*ScriptMethodThunk)(MonoObject* instance, MonoObject** exception);

/// What a script's class is.
enum ScriptKind
{
    kScriptUnresolved = -1,
    kScriptBehaviour = 0,
    kScriptScriptableObject = 1,
    kScriptUnusable = 2,
    kScriptEditorScriptableObject = 3,
    kScriptClassMissing = 4,
};

class MonoManager;

class MonoScript : public TextAsset
{
    DECLARE_OBJECT_CLASS(MonoScript, TextAsset)
    DECLARE_OBJECT_SERIALIZE(MonoScript)

public:
    explicit MonoScript(int mode);
    ~MonoScript() override;

    /// Resolves the class and builds the method cache.
    void AwakeAfterLoad(int mode) override;
    /// The class name, not the text.
    std::string GetScript() const override { return m_ClassName; }

    /// A script made in memory.
    void Init(const std::string& text, const std::string& className, const std::string& assemblyIdentifier,
              bool isEditorScript);

    /// Builds the class's tables; false (with the tables empty) when the class is missing or unusable. The
    /// manager is the running one unless given (a manager loading its assemblies is not yet the running one).
    bool RebuildMethodCache(MonoClass* klass, const MonoManager* manager = nullptr);
    MonoMethod* FindMethodByName(const char* name) const;

    MonoClass* GetClass() const { return m_ScriptClass; }
    int GetScriptKind() const { return m_ScriptKind; }
    const std::string& GetScriptClassName() const { return m_ClassName; }
    const std::string& GetAssemblyIdentifier() const { return m_AssemblyIdentifier; }
    bool IsEditorScript() const { return m_IsEditorScript; }

    const std::vector<MonoMethod*>& GetMethodCache() const { return m_MethodCache; }
    const std::vector<ScriptMethodThunk>& GetMethodThunks() const { return m_MethodThunks; }
    const std::map<std::string, MonoMethod*>& GetMethodsByName() const { return m_MethodsByName; }

private:
    void CacheFixedSlots(const MonoManager& manager);
    void CacheMessageSlots(const MonoManager& manager);

    MonoClass* m_ScriptClass;
    std::vector<MonoMethod*> m_MethodCache;
    std::vector<ScriptMethodThunk> m_MethodThunks;
    std::map<std::string, MonoMethod*> m_MethodsByName;
    std::string m_ClassName;
    std::string m_AssemblyIdentifier;
    int m_ScriptKind;
    bool m_IsEditorScript;
};

/// "ZelvoEngine" for engine scripts, "ZelvoEditor" for editor scripts, else the empty namespace.
std::string GetScriptNamespace(const MonoScript& script);

/// The direct-call entry of a method; null when direct calls are off or for null.
ScriptMethodThunk GetMethodThunk(MonoMethod* method);
/// The same entry as an untyped address, for methods with other signatures (MoveNext answers a bool).
void* GetMethodThunkAddress(MonoMethod* method);
/// Per-frame dispatch calls through unmanaged thunks when on (the default).
void SetDirectMethodCallsEnabled(bool enabled);
