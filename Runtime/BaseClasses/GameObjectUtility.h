#pragma once
// Assembling and querying game objects: finding active game objects by tag, sending a message to every
// active game object, adding components (with the components they require) and removing them only when
// nothing depends on them.
//
// Failures fill an error string supplied by the caller (assigned, not appended) and return null or false;
// the caller decides whether to log. A null error string makes failures silent.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"

#include <string>
#include <vector>

class MonoScript;
/// A managed class of the scripting runtime; opaque here.
struct ScriptingClass;

/// What adding and removing components needs of the scripting host, which installs one when it starts.
/// Without one, script behaviours cannot be added and scripts add no requirements.
class ComponentScriptingSupport
{
public:
    virtual ~ComponentScriptingSupport() = default;

    /// 0 script behaviour, 4 no class matching the file name, -1 not compiled yet, other values other kinds.
    virtual int GetScriptKind(MonoScript& script) = 0;
    /// The script's managed class, or null.
    virtual ScriptingClass* GetScriptClass(MonoScript& script) = 0;
    virtual std::string GetScriptName(MonoScript& script) = 0;
    virtual bool IsEditorScript(MonoScript& script) = 0;
    /// Some script failed to compile.
    virtual bool HasCompileErrors() = 0;
    virtual bool IsAbstract(ScriptingClass& klass) = 0;
    /// The component types the class requires (its attributes); elements may be null.
    virtual std::vector<ScriptingClass*> GetRequiredComponents(ScriptingClass& klass) = 0;
    virtual std::string GetClassNamespace(ScriptingClass& klass) = 0;
    virtual std::string GetClassName(ScriptingClass& klass) = 0;
    /// klass equals base or derives from it (interfaces included).
    virtual bool IsSubclassOf(ScriptingClass& klass, ScriptingClass& base) = 0;
    /// The managed class of an engine class, or null.
    virtual ScriptingClass* GetClassForClassID(int classID) = 0;
    virtual MonoScript* FindScriptForClass(ScriptingClass& klass) = 0;
    virtual MonoScript* FindScriptByClassName(const std::string& className) = 0;

    /// The script asset of a script behaviour, or null.
    virtual MonoScript* GetBehaviourScript(Zelvo::Component& behaviour) = 0;
    /// The class of the behaviour's managed instance, or null when it has none.
    virtual ScriptingClass* GetInstanceClass(Zelvo::Component& behaviour) = 0;
    virtual void SetScript(Zelvo::Component& behaviour, MonoScript& script) = 0;
    /// Runs the script's Awake once.
    virtual void CallAwake(Zelvo::Component& behaviour) = 0;
};

void SetComponentScriptingSupport(ComponentScriptingSupport* support);
ComponentScriptingSupport* GetComponentScriptingSupport();

/// The first active game object with that tag (never an untagged one), or null.
Zelvo::GameObject* FindGameObjectWithTag(uint16_t tag);
/// Clears output, then appends every active game object with that tag, in list order.
void FindGameObjectsWithTag(uint16_t tag, std::vector<Zelvo::GameObject*>& output);

/// Sends the message to the components of every active game object.
void SendMessageToEveryone(const MessageIdentifier& messageIdentifier, MessageData data);

/// Adds a component of classID (a script behaviour of script when classID is the script behaviour class),
/// after the components it requires. Returns the component, or null with the reason in error.
Zelvo::Component* AddComponent(Zelvo::GameObject& gameObject, int classID, MonoScript* script,
                               std::string* error);
/// As AddComponent, by engine class name ("ZelvoEngine." prefix allowed) or script class name.
Zelvo::Component* AddComponentByClassName(Zelvo::GameObject& gameObject, const std::string& name,
                                          std::string* error);
/// Detaches the component unless another component depends on it; the caller destroys it on true.
bool RemoveComponentWithDependencyCheck(Zelvo::Component& component, std::string& error);

/// "Name (Script)" for a script behaviour with a script, else the class name.
std::string GetComponentDisplayName(Zelvo::Component& component);
void ResetAndAwakeNewObject(Object& object);
bool IsComponentOfManagedClass(Zelvo::Component& component, ScriptingClass* klass);
Zelvo::Component* GetComponentByClassOrScript(Zelvo::GameObject& gameObject, int classID, MonoScript* script);

/// Creates an active game object with the named components (failures are logged and skipped).
Zelvo::GameObject* CreateGameObjectWithComponents(const std::string& name,
                                                  const std::vector<std::string>& componentClassNames);
