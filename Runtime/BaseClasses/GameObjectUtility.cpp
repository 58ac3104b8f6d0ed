/*
 * Adds components to game objects, takes them off, and finds or messages game objects.
 * AddComponentByClassName turns a name into an engine class ID or a script and hands over to
 * AddComponent, which checks the request, calls itself for required components, then produces,
 * resets and attaches the new one. RemoveComponentWithDependencyCheck reads the same requirements
 * in the other direction, to see who still needs the component. Script handling goes through the
 * one installed scripting support, so that must be set before scripts can be added or matched by
 * managed class.
 */
#include "Runtime/BaseClasses/GameObjectUtility.h"

#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cctype>

using Zelvo::Component;
using Zelvo::GameObject;

namespace
{
// Not owned: nothing here deletes it, so whoever installs it must keep it alive until another one
// or null replaces it.
ComponentScriptingSupport* gScriptingSupport = nullptr;

constexpr const char kEngineNamespace[] = "ZelvoEngine";
// An array, not a pointer, so that sizeof - 1 gives the prefix length of 12.
constexpr const char kEnginePrefix[] = "ZelvoEngine.";

void SetError(std::string* error, const std::string& text)
{
    if (error != nullptr)
        *error = text;
}

bool EqualsIgnoringCase(const std::string& a, const char* b)
{
    // Comparing lengths first keeps b[i] within b in the loop below.
    const size_t length = std::char_traits<char>::length(b);
    if (a.size() != length)
        return false;
    for (size_t i = 0; i < length; i++)
    {
        // The casts matter: tolower is undefined for negative char values other than EOF.
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i]))
            return false;
    }
    return true;
}

// Null has three causes: no scripting support, a behaviour without a script, or a script without a
// class.
ScriptingClass* GetBehaviourScriptClass(Component& behaviour)
{
    if (gScriptingSupport == nullptr)
        return nullptr;
    MonoScript* script = gScriptingSupport->GetBehaviourScript(behaviour);
    return script != nullptr ? gScriptingSupport->GetScriptClass(*script) : nullptr;
}

/// Null when the script can be attached, else the reason.
bool CheckScriptCanBeAdded(MonoScript* script, std::string* error)
{
    // True lets AddComponent go on; false comes with the reason in error. Success also guarantees
    // that the support, the script and its class are non-null, which AddComponent relies on when
    // it dereferences them.
    ComponentScriptingSupport* support = gScriptingSupport;
    if (script == nullptr || support == nullptr)
    {
        SetError(error, "Can't add script behaviour because the script couldn't be found.");
        return false;
    }
    const std::string name = support->GetScriptName(*script);
    const int kind = support->GetScriptKind(*script);
    // Compile errors in any script take precedence here; the file name is blamed only when there
    // are none.
    if (kind == 4)
    {
        if (support->HasCompileErrors())
            SetError(
                error,
                Format("Can't add script behaviour %s. You need to fix all compile errors in all scripts "
                       "first!",
                       name.c_str()));
        else
            SetError(error,
                     Format("Can't add script behaviour %s. The scripts file name does not match the name of "
                            "the class defined in the script!",
                            name.c_str()));
        return false;
    }
    if (kind != 0)
    {
        // Tested before the kind, so an editor script that is still uncompiled gets the editor
        // message.
        if (support->IsEditorScript(*script))
            SetError(
                error,
                Format("Can't add script behaviour %s because it is an editor script. To attach a script "
                       "it needs to be outside the 'Editor' folder.",
                       name.c_str()));
        else if (kind == -1)
            SetError(
                error,
                Format("Script %s has not finished compilation yet. Please wait until compilation of the "
                       "script has finished and try again.",
                       name.c_str()));
        else
            SetError(error,
                     Format("Can't add script behaviour %s. The script needs to derive from MonoBehaviour!",
                            name.c_str()));
        return false;
    }
    ScriptingClass* klass = support->GetScriptClass(*script);
    // Kind 0 does not rule out a missing class, and IsAbstract below takes a reference, so null
    // has to stop here.
    if (klass == nullptr)
    {
        if (support->HasCompileErrors())
            SetError(
                error,
                Format("Can't add script behaviour '%s'. All scripts need to successfully compile first!",
                       name.c_str()));
        else
            SetError(error,
                     Format("Can't add script behaviour '%s'. The script needs to derive from MonoBehaviour!",
                            name.c_str()));
        return false;
    }
    if (support->IsAbstract(*klass))
    {
        SetError(error, Format("Can't add script behaviour '%s'. The script class can't be abstract!",
                               name.c_str()));
        return false;
    }
    return true;
}

// Subclasses count, so a requirement for a base class is met by a component of a derived one.
bool HasComponentOfManagedClass(GameObject& gameObject, ScriptingClass* klass)
{
    for (int i = 0; i < gameObject.GetComponentCount(); i++)
    {
        Component* component = gameObject.GetComponentAtIndex(i);
        if (component != nullptr && IsComponentOfManagedClass(*component, klass))
            return true;
    }
    return false;
}

// Needs an installed scripting support. A requirement that can't be added is logged and the loop
// goes on, so the script itself can still be attached without it.
void AddScriptRequirements(GameObject& gameObject, ScriptingClass& scriptClass)
{
    ComponentScriptingSupport& support = *gScriptingSupport;
    for (ScriptingClass* required : support.GetRequiredComponents(scriptClass))
    {
        // Looked up afresh for each requirement, because adding an earlier one may have brought
        // this one along.
        if (required == nullptr || HasComponentOfManagedClass(gameObject, required))
            continue;
        std::string ownError;
        Component* added = nullptr;
        // Only classes in the engine namespace are looked up by name. A user class that shares its
        // name with an engine class gets -1 and takes the script route instead.
        const int classID = EqualsIgnoringCase(support.GetClassNamespace(*required), kEngineNamespace)
                                ? Object::StdStringToClassID(support.GetClassName(*required))
                                : -1;
        // An engine class that is no Component also falls through to the script lookup; a type
        // that matches neither is skipped without a message.
        if (classID != -1 && Object::IsDerivedFromClassID(classID, ClassID(Component)))
            added = AddComponent(gameObject, classID, nullptr, &ownError);
        else if (MonoScript* script = support.FindScriptForClass(*required))
            added = AddComponent(gameObject, ClassID(MonoBehaviour), script, &ownError);
        else
            continue;
        if (added == nullptr)
            ErrorString(ownError);
    }
}
} // namespace

void SetComponentScriptingSupport(ComponentScriptingSupport* support)
{
    gScriptingSupport = support;
}

ComponentScriptingSupport* GetComponentScriptingSupport()
{
    return gScriptingSupport;
}

GameObject* FindGameObjectWithTag(uint16_t tag)
{
    GameObject* found = nullptr;
    // The callback can't stop the walk, so the null test on found is what keeps the first match
    // from being overwritten by later ones.
    Zelvo::GetActiveGameObjectLists()[Zelvo::ActiveGameObjectLists::kTaggedList].ForEach(
        [&](GameObject& gameObject)
        {
            if (found == nullptr && gameObject.GetTag() == tag)
                found = &gameObject;
        });
    return found;
}

void FindGameObjectsWithTag(uint16_t tag, std::vector<GameObject*>& output)
{
    output.clear();
    Zelvo::GetActiveGameObjectLists()[Zelvo::ActiveGameObjectLists::kTaggedList].ForEach(
        [&](GameObject& gameObject)
        {
            if (gameObject.GetTag() == tag)
                output.push_back(&gameObject);
        });
}

void SendMessageToEveryone(const MessageIdentifier& messageIdentifier, MessageData data)
{
    std::vector<int> instanceIDs;
    // The IDs are a snapshot: game objects created by a receiver during the broadcast don't get
    // this message.
    Object::FindAllDerivedObjects(ClassID(GameObject), &instanceIDs);
    // By ID: a receiver may destroy other game objects before their turn.
    for (int instanceID : instanceIDs)
    {
        GameObject* gameObject = static_cast<GameObject*>(Object::LookupInstanceID(instanceID));
        // Activity is tested at each object's turn, so one that an earlier receiver deactivated is
        // skipped.
        if (gameObject != nullptr && gameObject->IsActive())
            gameObject->SendMessageToComponents(messageIdentifier, data);
    }
}

// The order is: check the class, refuse duplicates, add requirements, check the script, produce,
// attach. Required components that were added stay on the game object even when a later step fails
// and null is returned.
Component* AddComponent(GameObject& gameObject, int classID, MonoScript* script, std::string* error)
{
    if (!Object::IsDerivedFromClassID(classID, ClassID(Component)))
    {
        SetError(error, Format("Can't add component because '%s' is not derived from Component.",
                               Object::ClassIDToString(classID).c_str()));
        return nullptr;
    }
    // Components of derived classes count too. With one already present the count is 1, and the
    // add is refused unless classID allows multiples.
    if (gameObject.CountDerivedComponents(classID) != 0 && !ComponentRequirements::AllowsMultiple(classID))
    {
        SetError(
            error,
            Format("Can't add component '%s' to %s because such a component is already added to the game "
                   "object!",
                   Object::ClassIDToString(classID).c_str(), gameObject.GetName().c_str()));
        return nullptr;
    }

    // The recursion also brings in the requirements of each requirement. Its errors go to a string
    // of their own and are logged, so a failure here neither stops this add nor touches the
    // caller's error.
    for (int requiredID : ComponentRequirements::GetRequiredClasses(classID))
    {
        if (gameObject.CountDerivedComponents(requiredID) != 0)
            continue;
        std::string ownError;
        if (AddComponent(gameObject, requiredID, nullptr, &ownError) == nullptr)
            ErrorString(ownError);
    }

    const bool isScript = classID == ClassID(MonoBehaviour);
    if (isScript)
    {
        // Must come before the next call, which dereferences the support, the script and its
        // class.
        if (!CheckScriptCanBeAdded(script, error))
            return nullptr;
        AddScriptRequirements(gameObject, *gScriptingSupport->GetScriptClass(*script));
    }

    Object* produced = Object::Produce(classID, 0, 0);
    // The cast relies on the derivation check at the top; a null result stays null and is caught
    // below.
    Component* component = static_cast<Component*>(produced);
    if (component == nullptr)
    {
        SetError(error, Format("Can't add component because the component '%s' can't be produced.",
                               Object::ClassIDToString(classID).c_str()));
        return nullptr;
    }

    // Reset before attaching, so the game object receives a component that already holds its
    // defaults.
    component->Reset();
    gameObject.AddComponentInternal(component);

    // Both branches reset once more now that the component is attached; for scripts this happens
    // inside ResetAndAwakeNewObject. The script is set before CallAwake, since Awake is the
    // script's own code.
    if (isScript)
    {
        gScriptingSupport->SetScript(*component, *script);
        gScriptingSupport->CallAwake(*component);
        ResetAndAwakeNewObject(*component);
    }
    else
        component->Reset();

    component->SetDirty();
    return component;
}

// Engine classes are tried before scripts, so an engine component wins over a script of the same
// name.
Component* AddComponentByClassName(GameObject& gameObject, const std::string& name, std::string* error)
{
    std::string className = name;
    // "ZelvoEngine.Camera" becomes "Camera". For a name shorter than the prefix, compare looks at
    // just the characters there are and finds no match. Case matters here.
    if (className.compare(0, sizeof(kEnginePrefix) - 1, kEnginePrefix) == 0)
        className.erase(0, sizeof(kEnginePrefix) - 1);

    const int classID = Object::StdStringToClassID(className);
    if (classID != -1 && Object::IsDerivedFromClassID(classID, ClassID(Component)))
        return AddComponent(gameObject, classID, nullptr, error);

    // Also reached when the name is an engine class that is no Component, so a script of that name
    // can still be found.
    if (gScriptingSupport != nullptr)
    {
        if (MonoScript* script = gScriptingSupport->FindScriptByClassName(className))
            return AddComponent(gameObject, ClassID(MonoBehaviour), script, error);
    }

    if (classID == -1)
        SetError(error, Format("Can't add component because class '%s' doesn't exist!", className.c_str()));
    else
        SetError(error, Format("Can't add component because '%s' is not derived from Component.",
                               className.c_str()));
    return nullptr;
}

// One pass over the game object gathers the names of the dependents and counts the components of
// the same kind; the decision follows after the loop.
bool RemoveComponentWithDependencyCheck(Component& component, std::string& error)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    // An unattached component has nothing to detach from; error keeps its old content in this
    // case.
    if (gameObject == nullptr)
        return true;

    const int classID = component.GetClassID();
    // Stays null for engine components, and otherClass is non-null where the two are compared, so
    // no script is then counted as the same kind.
    ScriptingClass* scriptClass =
        classID == ClassID(MonoBehaviour) ? GetBehaviourScriptClass(component) : nullptr;
    bool dependents = false;
    int same = 0;
    std::string list;
    auto append = [&](const std::string& name)
    {
        if (!list.empty())
            list += ", ";
        list += name;
        dependents = true;
    };

    for (int i = 0; i < gameObject->GetComponentCount(); i++)
    {
        const int entryClassID = gameObject->GetComponentClassIDAtIndex(i);
        const std::vector<int>& required = ComponentRequirements::GetRequiredClasses(entryClassID);
        for (int requiredID : required)
        {
            if (requiredID == classID)
            {
                append(Object::ClassIDToString(entryClassID));
                // One match is enough: the break keeps a component from being listed twice for its
                // class requirements.
                break;
            }
        }

        if (entryClassID == ClassID(MonoBehaviour))
        {
            Component* other = gameObject->GetComponentAtIndex(i);
            ScriptingClass* otherClass = other != nullptr ? GetBehaviourScriptClass(*other) : nullptr;
            // A non-null class also proves that the scripting support is installed, so it can be
            // used in this block without another test.
            if (otherClass != nullptr)
            {
                for (ScriptingClass* type : gScriptingSupport->GetRequiredComponents(*otherClass))
                {
                    if (type != nullptr && IsComponentOfManagedClass(component, type))
                        append(gScriptingSupport->GetClassName(*otherClass) + " (Script)");
                }
                // Script behaviours share one class ID, so they are told apart by managed class.
                if (otherClass == scriptClass)
                    same++;
            }
        }
        else if (entryClassID == classID)
            same++;
    }

    // The count includes the component itself. With two of a kind same is 2, so one may go
    // although others depend on it; with a single one same is 1 and any dependent blocks the
    // removal.
    if (!dependents || same > 1)
    {
        error.clear();
        gameObject->RemoveComponent(&component);
        return true;
    }
    error = Format("Can't remove %s because %s depend on it!", GetComponentDisplayName(component).c_str(),
                   list.c_str());
    return false;
}

std::string GetComponentDisplayName(Component& component)
{
    if (gScriptingSupport != nullptr && component.GetClassID() == ClassID(MonoBehaviour))
    {
        if (MonoScript* script = gScriptingSupport->GetBehaviourScript(component))
            return gScriptingSupport->GetScriptName(*script) + " (Script)";
    }
    return component.GetClassName();
}

void ResetAndAwakeNewObject(Object& object)
{
    // Reset comes first so that AwakeAfterLoad works on default values.
    object.Reset();
    object.AwakeAfterLoad(0);
    object.SetDirty();
}

bool IsComponentOfManagedClass(Component& component, ScriptingClass* klass)
{
    if (gScriptingSupport == nullptr || klass == nullptr)
        return false;
    // A script behaviour is judged by its script's class, an engine component by the class mapped
    // to its ID. Either may be null, which counts as no match.
    ScriptingClass* own = component.GetClassID() == ClassID(MonoBehaviour)
                              ? GetBehaviourScriptClass(component)
                              : gScriptingSupport->GetClassForClassID(component.GetClassID());
    return own != nullptr && gScriptingSupport->IsSubclassOf(*own, *klass);
}

Component* GetComponentByClassOrScript(GameObject& gameObject, int classID, MonoScript* script)
{
    if (classID != ClassID(MonoBehaviour))
        return gameObject.FindComponentByClass(classID);
    if (script == nullptr || gScriptingSupport == nullptr)
        return nullptr;
    ScriptingClass* scriptClass = gScriptingSupport->GetScriptClass(*script);
    if (scriptClass == nullptr)
        return nullptr;

    // Bounded by both the starting count and the current one, so the loop neither visits
    // components appended meanwhile nor reads past a list that has shrunk.
    const int count = gameObject.GetComponentCount();
    for (int i = 0; i < count && i < gameObject.GetComponentCount(); i++)
    {
        if (!Object::IsDerivedFromClassID(gameObject.GetComponentClassIDAtIndex(i), ClassID(MonoBehaviour)))
            continue;
        Component* component = gameObject.GetComponentAtIndex(i);
        if (component == nullptr)
            continue;
        // Goes by the managed instance, not the assigned script, so a behaviour without an
        // instance is passed over.
        ScriptingClass* instanceClass = gScriptingSupport->GetInstanceClass(*component);
        if (instanceClass != nullptr && gScriptingSupport->IsSubclassOf(*instanceClass, *scriptClass))
            return component;
    }
    return nullptr;
}

GameObject* CreateGameObjectWithComponents(const std::string& name,
                                           const std::vector<std::string>& componentClassNames)
{
    GameObject* gameObject = static_cast<GameObject*>(Object::Produce(ClassID(GameObject), 0, 0));
    gameObject->Reset();
    gameObject->SetName(name);
    // Order matters. If A requires B, the list A, B adds B along with A, and B's own turn is then
    // refused and logged unless B allows multiples; B, A adds each once.
    for (const std::string& className : componentClassNames)
    {
        std::string error;
        if (AddComponentByClassName(*gameObject, className, &error) == nullptr)
            ErrorString(error);
    }
    return gameObject;
}
