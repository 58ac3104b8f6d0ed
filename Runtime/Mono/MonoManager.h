/*
 * Declares the scripting host's central state and the lists that describe which managed classes
 * and methods the engine needs. Each list is a macro taking another macro: here it produces the
 * members of CommonScriptingClasses, and in the source file the code that looks them up, so the
 * two cannot drift apart. The manager's remaining state falls into saved data (names, identifiers,
 * custom libraries, scripts) and data derived from the loaded images. The derived part is replaced
 * on a reload, so callers should fetch classes and methods from the manager again afterwards.
 */
#pragma once
// The script manager: the global manager (slot 5) that holds the scripting host's state for the whole run:
// the loaded assemblies, the managed class of every engine class, the common managed classes and methods,
// and the set of script assets.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/DynamicBitset.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// These repeat the typedefs of Mono's own headers, which C++ allows, so this header can be used
// without including the embedding API.
typedef struct _MonoClass MonoClass;
typedef struct _MonoMethod MonoMethod;
typedef struct _MonoImage MonoImage;
typedef struct _MonoObject MonoObject;
typedef struct MonoVTable MonoVTable;
class MonoScript;

// The common classes: engine classes (namespace ZelvoEngine, engine assembly; logged when missing), core
// classes (class library; silent), logged methods and quiet methods, in lookup order.
// clang-format off
#define ZELVO_COMMON_ENGINE_CLASSES_1(X)    \
    X(component, "Component")               \
    X(scriptableObject, "ScriptableObject") \
    X(vector2, "Vector2")                   \
    X(vector3, "Vector3")                   \
    X(vector4, "Vector4")                   \
    X(rect, "Rect")                         \
    X(quaternion, "Quaternion")             \
    X(matrix4x4, "Matrix4x4")               \
    X(resolution, "Resolution")             \
    X(particle, "Particle")                 \
    X(color, "Color")                       \
    X(raycastHit, "RaycastHit")             \
    X(animationState, "AnimationState")     \
    X(refCounted, "RefCounted")             \
    X(collider, "Collider")                 \
    X(camera, "Camera")                     \
    X(renderTexture, "RenderTexture")       \
    X(layerMask, "LayerMask")
// These entries carry a namespace as well, because the class library spreads its types over
// several. They are looked up in Mono's core library image, not in the manager's assemblies.
#define ZELVO_COMMON_CORE_CLASSES(X)                    \
    X(iEnumerator, "System.Collections", "IEnumerator") \
    X(uInt16, "System", "UInt16")                       \
    X(uInt32, "System", "UInt32")                       \
    X(int16, "System", "Int16")                         \
    X(int32, "System", "Int32")                         \
    X(byte, "System", "Byte")                           \
    X(string, "System", "String")                       \
    X(floatSingle, "System", "Single")                  \
    X(floatDouble, "System", "Double")
#define ZELVO_COMMON_ENGINE_CLASSES_2(X)                      \
    X(waitForSeconds, "WaitForSeconds")                       \
    X(waitForFixedUpdate, "WaitForFixedUpdate")               \
    X(waitForEndOfFrame, "WaitForEndOfFrame")                 \
    X(www, "WWW")                                             \
    X(iPhoneKeyboard, "iPhoneKeyboard")                       \
    X(mesh, "Mesh")                                           \
    X(coroutine, "Coroutine")                                 \
    X(collision, "Collision")                                 \
    X(contactPoint, "ContactPoint")                           \
    X(controllerColliderHit, "ControllerColliderHit")         \
    X(controllerControllerHit, "ControllerControllerHit")     \
    X(event, "Event")                                         \
    X(object, "Object")                                       \
    X(hideInInspector, "HideInInspector")                     \
    X(serializePrivateVariables, "SerializePrivateVariables") \
    X(rpc, "RPC")                                             \
    X(hostData, "HostData")                                   \
    X(bitStream, "BitStream")                                 \
    X(guiStyle, "GUIStyle")                                   \
    X(networkPlayer, "NetworkPlayer")                         \
    X(networkViewID, "NetworkViewID")                         \
    X(networkMessageInfo, "NetworkMessageInfo")               \
    X(animationCurve, "AnimationCurve")                       \
    X(boneWeight, "BoneWeight")
// Each entry gives the member, the class in ZelvoEngine and the method. The number of parameters
// is not part of the lookup.
#define ZELVO_COMMON_LOGGED_METHODS(X)                                               \
    X(invokeMember, "SetupCoroutine", "InvokeMember")                                \
    X(invokeStatic, "SetupCoroutine", "InvokeStatic")                                \
    X(getRequiredComponents, "AttributeHelperEngine", "GetRequiredComponents")       \
    X(checkIsEditorScript, "AttributeHelperEngine", "CheckIsEditorScript")           \
    X(extractStackTrace, "StackTraceUtility", "ExtractStackTrace")                   \
    X(extractStringFromException, "StackTraceUtility", "ExtractStringFromException")
// Members from this list may be null after a successful load, and nothing in the log will say so.
#define ZELVO_COMMON_QUIET_METHODS(X)                                        \
    X(beginGUI, "GUIUtility", "BeginGUI")                                    \
    X(endGUI, "GUIUtility", "EndGUI")                                        \
    X(beginWindows, "GUI", "BeginWindows")                                   \
    X(endWindows, "GUI", "EndWindows")                                       \
    X(cullAllTerrains, "Terrain", "CullAllTerrains")                         \
    X(cullAllTerrainsShadowCaster, "Terrain", "CullAllTerrainsShadowCaster")
// A separate list only to keep the lookup order: these classes come after the methods.
#define ZELVO_COMMON_ENGINE_CLASSES_3(X)        \
    X(detailPrototype, "DetailPrototype")       \
    X(treePrototype, "TreePrototype")           \
    X(treeInstance, "TreeInstance")             \
    X(splatPrototype, "SplatPrototype")         \
    X(renderBeforeQueues, "RenderBeforeQueues") \
    X(animationEvent, "AnimationEvent")         \
    X(keyframe, "Keyframe")
// clang-format on

struct CommonScriptingClasses
{
// The macros ignore the lookup names and use only the member name, so each list entry becomes one
// pointer that starts as null.
#define ZELVO_DECLARE_CLASS(member, name) MonoClass* member = nullptr;
#define ZELVO_DECLARE_CORE_CLASS(member, space, name) MonoClass* member = nullptr;
#define ZELVO_DECLARE_METHOD(member, klass, name) MonoMethod* member = nullptr;
    // Stands outside the lists because it is taken from the class ID table instead of being looked
    // up by name.
    MonoClass* monoBehaviour = nullptr;
    ZELVO_COMMON_ENGINE_CLASSES_1(ZELVO_DECLARE_CLASS)
    MonoClass* enumClass = nullptr;
    ZELVO_COMMON_CORE_CLASSES(ZELVO_DECLARE_CORE_CLASS)
    ZELVO_COMMON_ENGINE_CLASSES_2(ZELVO_DECLARE_CLASS)
    ZELVO_COMMON_LOGGED_METHODS(ZELVO_DECLARE_METHOD)
    ZELVO_COMMON_QUIET_METHODS(ZELVO_DECLARE_METHOD)
    ZELVO_COMMON_ENGINE_CLASSES_3(ZELVO_DECLARE_CLASS)
#undef ZELVO_DECLARE_CLASS
#undef ZELVO_DECLARE_CORE_CLASS
#undef ZELVO_DECLARE_METHOD
};

/// A file date the manager stores and reloads without interpreting it.
struct DateTime
{
    // The stored form is 2 + 2 + 4 = 8 bytes, transferred in this order. Changing a width or the
    // order would make existing data unreadable.
    std::uint16_t highSeconds = 0;
    std::uint16_t fraction = 0;
    std::uint32_t lowSeconds = 0;

    static const char* GetTypeString() { return "DateTime"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(highSeconds, "highSeconds");
        transfer.Transfer(fraction, "fraction");
        transfer.Transfer(lowSeconds, "lowSeconds");
    }
};

/// Identifier of assembly 0, the engine's managed API.
extern const char* const kEngineAssemblyIdentifier; // "Zelvo Engine Special"
extern const char* const kEditorAssemblyIdentifier; // "Zelvo Editor Special"

class MonoManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(MonoManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE(MonoManager)

public:
    explicit MonoManager(int mode);
    ~MonoManager() override;

    /// Stores the engine assembly as assembly 0 and loads every assembly.
    void AwakeAfterLoad(int mode) override;

    /// Result codes of ReloadAssemblies.
    enum
    {
        // Every requested assembly was opened. Entries left out of the request, such as those
        // whose file does not exist, do not change this result.
        kAssembliesLoaded = 0,
        // The engine assembly is loaded but at least one other requested assembly is not;
        // GetFailedAssemblies names them.
        kSomeAssemblyFailed = 1,
        // There is no domain, or the engine assembly did not open; the latter applies even if
        // other assemblies did.
        kNothingLoaded = 2,
    };
    int LoadAllAssemblies();
    // Takes one bit per assembly index. All behaviours lose their managed instances and get new
    // ones, so managed pointers held across this call become invalid.
    int ReloadAssemblies(DynamicBitset mask);
    // Only opens assemblies and fills the image list. ReloadAssemblies calls it between the unload
    // and the rebuilding of the tables; on its own it leaves the class tables as they were.
    void LoadAssemblies(DynamicBitset mask);
    /// The names of the assemblies the last reload tried and could not open, in assembly order.
    const std::vector<std::string>& GetFailedAssemblies() const { return m_FailedAssemblies; }

    // Changes the lists only; the assembly is opened by the next load that requests it.
    void SetAssemblyName(unsigned index, const std::string& name, const std::string& identifier);
    std::string GetAssemblyName(unsigned index) const;
    // Returns the first match, or -1 if there is none.
    int GetAssemblyIndexFromIdentifier(const std::string& identifier) const;
    int GetAssemblyIndexFromImage(MonoImage* image) const;
    // Null for an index out of range, for an entry that was not requested and for one that failed
    // to open.
    MonoImage* GetAssemblyImage(unsigned index) const;
    MonoImage* GetEngineImage() const { return GetAssemblyImage(0); }
    // The set can be edited through this reference, but a change has no effect until assemblies
    // are next loaded.
    std::set<std::string>& GetCustomDlls() { return m_CustomDlls; }
    DateTime& GetEngineDllModDate() { return m_EngineDllModDate; }
    const std::set<PPtr<MonoScript>>& GetScripts() const { return m_Scripts; }

    // The identifier, not the assembly's file name, selects where to look. An unknown identifier
    // or an assembly without an image gives null.
    MonoClass* FindClassInAssembly(const std::string& className, const std::string& nameSpace,
                                   const std::string& identifier) const;
    /// Adds a script asset to the set the lookups walk.
    void RegisterScript(MonoScript* script);
    // Compares the class name without its namespace, so of two scripts with equal names the first
    // in the set is returned. Both script lookups may also remove dead entries, which is why they
    // are not const.
    MonoScript* FindScriptByClassName(const std::string& className);
    MonoScript* FindScriptForClass(MonoClass* klass);

    // With a null engine image it resets every entry to null. The editor image is not used.
    void RebuildClassIDMaps(MonoImage* engineImage, MonoImage* editorImage);
    // Returns the class of the nearest base that has one when the engine class has no managed
    // class itself; null for an ID outside the table.
    MonoClass* GetClassForClassID(int classID) const;
    void RebuildCommonClasses();
    // The reference stays valid for the manager's lifetime, but its contents are overwritten on a
    // reload, so copied pointers go stale.
    const CommonScriptingClasses& GetCommonClasses() const { return m_CommonClasses; }

    /// First match over the loaded images, in assembly order.
    MonoClass* FindClass(const char* name, const char* nameSpace) const;
    // Searches the engine assembly only and logs an error when the class is not there.
    MonoClass* GetEngineClass(const char* name) const;
    MonoMethod* GetEngineMethod(const char* className, const char* methodName) const;
    MonoObject* CreateObjectOfClass(const char* name, const char* nameSpace) const;

    bool HasCompileErrors() const { return m_HasCompileErrors; }

private:
    // Indexed like the names and identifiers, but possibly shorter than them, with null for
    // assemblies that are not loaded.
    std::vector<MonoImage*> m_AssemblyImages;
    std::vector<std::string> m_AssemblyNames;
    std::vector<std::string> m_AssemblyIdentifiers;
    std::vector<std::string> m_FailedAssemblies;
    std::set<std::string> m_CustomDlls;
    DateTime m_EngineDllModDate;
    std::set<PPtr<MonoScript>> m_Scripts;
    std::vector<MonoClass*> m_ClassesByClassID;
    // The wrapper code holds a raw pointer to this storage. Anything that resizes it must call
    // SetWrapperVTables again, as RebuildClassIDMaps does.
    std::vector<MonoVTable*> m_VTablesByClassID;
    CommonScriptingClasses m_CommonClasses;
    bool m_HasCompileErrors;
};

/// The manager in slot 5; callers run only while scripts run, so it exists.
MonoManager& GetMonoManager();
/// The same slot where the manager may be missing.
MonoManager* GetMonoManagerOrNull();
