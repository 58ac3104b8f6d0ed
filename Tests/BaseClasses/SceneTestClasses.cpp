/*
 * Defines components that write what happens to them into one shared call log, and the start-up
 * that tests must run before they create any of them. Each InitializeClass registers plain
 * functions as message handlers under its class ID; they receive an Object pointer and cast it to
 * the class they were registered for. RecordingComponent sends its handlers and overrides through
 * Record, which first logs the event and then runs the action a test may have set. Tests therefore
 * read the order of events from the log and can step in at a chosen one.
 */
#include "Tests/BaseClasses/SceneTestClasses.h"

#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectModelStart.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS_WITH_INIT(RecordingComponent);
IMPLEMENT_OBJECT_CLASS_WITH_INIT(DerivedRecordingComponent);
IMPLEMENT_OBJECT_CLASS(QuietComponent);
IMPLEMENT_OBJECT_CLASS_WITH_INIT(GeneralHandlerComponent);
IMPLEMENT_OBJECT_CLASS_WITH_INIT(MismatchedHandlerComponent);
IMPLEMENT_OBJECT_CLASS(RequiringComponent);

MessageIdentifier kZTestPing("OnZTestPing", MessageIdentifier::kSendToScripts, kMessageParamInt);
MessageIdentifier kZTestConflict("OnZTestConflict", MessageIdentifier::kNoOptions, kMessageParamInt);
// A second declaration that disagrees in parameter type and options: reported, the first one wins.
static MessageIdentifier gZTestConflictAgain("OnZTestConflict", MessageIdentifier::kSendToScripts,
                                             kMessageParamFloat);

namespace
{
// Stays empty until EnsureSceneInitialized has run, which fills it once.
std::string gInitializationLog;

// The check is for derivation, so derived recording components are named by their label too; a
// game object gives its name and anything else its class name.
std::string LabelOf(Object* object)
{
    if (object == nullptr)
        return "null";
    if (Object::DerivesFromClass(object, kRecordingComponentClassID))
        return static_cast<RecordingComponent*>(object)->label;
    if (Object::DerivesFromClass(object, ClassID(GameObject)))
        return object->GetName();
    return object->GetClassName();
}

// Serves several messages and formats the argument by the parameter type that came with the data.
// A ping with 5 sent to the component "a" is logged as "a.OnZTestPing(5)"; without a type it
// recognises, just the message name is logged. The handlers here return different numbers (1, 2, 3
// and 0), so a result shows which of them ran.
int RecordMessage(Object* receiver, int messageIndex, MessageData& data)
{
    RecordingComponent& self = *static_cast<RecordingComponent*>(receiver);
    std::string event = GetMessageHandler().GetMessageName(messageIndex);
    if (data.type != nullptr && MessageParameterTypesEqual(data.type, kMessageParamComponent))
        event += "(" + LabelOf(data.GetData<Object*>()) + ")";
    else if (data.type != nullptr && MessageParameterTypesEqual(data.type, kMessageParamInt))
        event += "(" + std::to_string(data.GetData<int>()) + ")";
    self.Record(event);
    return 1;
}

// The "Derived." in the event tells this handler from the inherited RecordMessage, which would log
// plain "OnLayersChanged".
int RecordDerivedLayersChanged(Object* receiver, int, MessageData&)
{
    static_cast<RecordingComponent*>(receiver)->Record("Derived.OnLayersChanged");
    return 2;
}

int GeneralHandler(Object* receiver, int messageIndex, MessageData&)
{
    GeneralHandlerComponent& self = *static_cast<GeneralHandlerComponent*>(receiver);
    CallLog().push_back(self.label + ".General(" + GetMessageHandler().GetMessageName(messageIndex) + ")");
    return 3;
}

// Compares whole names, so a message is accepted only if the test put its exact name into methods.
bool CanHandle(Object* receiver, int messageIndex, MessageData&)
{
    GeneralHandlerComponent& self = *static_cast<GeneralHandlerComponent*>(receiver);
    const std::string name = GetMessageHandler().GetMessageName(messageIndex);
    return std::find(self.methods.begin(), self.methods.end(), name) != self.methods.end();
}

int Unused(Object*, int, MessageData&)
{
    CallLog().push_back("mismatched handler called");
    return 0;
}
} // namespace

std::vector<std::string>& CallLog()
{
    // Created on first use, so the log exists whenever a handler or destructor writes to it,
    // whatever the order of static initialisation.
    static std::vector<std::string> log;
    return log;
}

void EnsureSceneInitialized()
{
    static bool initialized = false;
    if (initialized)
        return;
    // Set before the steps run, so a nested call returns at once instead of starting them again.
    initialized = true;

    LogCapture capture;
    TestObjectModel::StartOnce();
    ComponentRequirements::BuildTables();
    // The class names are passed as text, which the compiler cannot check; renaming one of these
    // classes means changing it here as well.
    ComponentRequirements::AddRequirement("RequiringComponent", "RecordingComponent");
    ComponentRequirements::AddRequirement("QuietComponent", "Behaviour");
    gInitializationLog = capture.Take();
}

const std::string& GetSceneInitializationLog()
{
    return gInitializationLog;
}

RecordingComponent::~RecordingComponent()
{
    // Written straight to the log, not through Record, so that no action runs on a component that
    // is already being destroyed.
    CallLog().push_back(label + ".Destroyed");
}

void RecordingComponent::InitializeClass()
{
    // The parameter type given here must fit what RecordMessage reads out of the data: an object
    // pointer for the component messages, an int for the ping.
    RegisterMessageHandler(kRecordingComponentClassID, kDidAddComponent, RecordMessage,
                           kMessageParamComponent);
    RegisterMessageHandler(kRecordingComponentClassID, kDidRemoveComponent, RecordMessage,
                           kMessageParamComponent);
    RegisterMessageHandler(kRecordingComponentClassID, kLayersChanged, RecordMessage);
    RegisterMessageHandler(kRecordingComponentClassID, kZTestPing, RecordMessage, kMessageParamInt);
}

void DerivedRecordingComponent::InitializeClass()
{
    RegisterMessageHandler(kDerivedRecordingComponentClassID, kLayersChanged, RecordDerivedLayersChanged);
}

void GeneralHandlerComponent::InitializeClass()
{
    RegisterGeneralMessageHandler(kGeneralHandlerComponentClassID, GeneralHandler, CanHandle);
}

void MismatchedHandlerComponent::InitializeClass()
{
    // Declares an int for a message that the other handlers register without a parameter type.
    RegisterMessageHandler(kMismatchedHandlerComponentClassID, kLayersChanged, Unused, kMessageParamInt);
}

void RecordingComponent::Record(const std::string& event)
{
    // Logged before the action runs, so entries that the action causes come after the event that
    // set it off.
    CallLog().push_back(label + "." + event);
    if (action)
    {
        // The action may destroy this component: keep it alive for the call.
        auto run = action;
        // No member may be touched after this call, as the component may be gone. The callers keep
        // to that too, by making Record their last step.
        run(*this, event);
    }
}

void RecordingComponent::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    Record("AwakeAfterLoad(" + std::to_string(mode) + ")");
}

void RecordingComponent::SetHideFlags(int flags)
{
    Super::SetHideFlags(flags);
    Record("SetHideFlags(" + std::to_string(flags) + ")");
}

void RecordingComponent::SupportedMessagesDidChange(int mask)
{
    Record("SupportedMessagesDidChange(" + std::to_string(mask) + ")");
}

void RecordingComponent::OnActivate()
{
    Record("OnActivate");
}

void RecordingComponent::OnDeactivate(int mode)
{
    Record("OnDeactivate(" + std::to_string(mode) + ")");
}

void RecordingComponent::SetGameObject(Zelvo::GameObject* gameObject)
{
    // The base class goes first, so that an action already sees the new game object. Detaching is
    // logged as "SetGameObject(null)".
    Super::SetGameObject(gameObject);
    Record("SetGameObject(" + LabelOf(gameObject) + ")");
}

Zelvo::GameObject* NewGameObject(const std::string& name)
{
    Zelvo::GameObject* gameObject = static_cast<Zelvo::GameObject*>(Object::Produce(ClassID(GameObject)));
    gameObject->SetName(name);
    return gameObject;
}

RecordingComponent* NewRecording(const std::string& label, int classID)
{
    // The cast holds only for RecordingComponent and classes derived from it, so the IDs 300, 301
    // and 305 fit, but 302 to 304 do not.
    RecordingComponent* component = static_cast<RecordingComponent*>(Object::Produce(classID));
    // The label is set after production, so anything recorded before this line carries "?".
    component->label = label;
    return component;
}
