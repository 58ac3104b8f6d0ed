#pragma once
// Components that record what the game object tells them, for the scene tests, and the one start-up of
// messages and handler tables the test program needs.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"

#include <functional>
#include <string>
#include <vector>

inline constexpr int kRecordingComponentClassID = 300;
inline constexpr int kDerivedRecordingComponentClassID = 301;
inline constexpr int kQuietComponentClassID = 302;
inline constexpr int kGeneralHandlerComponentClassID = 303;
inline constexpr int kMismatchedHandlerComponentClassID = 304;
inline constexpr int kRequiringComponentClassID = 305;

/// Test-only messages; their names sort after every engine message, so engine indices stay 0..27.
extern MessageIdentifier kZTestPing;
extern MessageIdentifier kZTestConflict;

/// Every recorded call, in order, as "label.Event(argument)".
std::vector<std::string>& CallLog();

/// Runs the start-up steps once: classes, message numbering, handler registration, tables, default tags.
void EnsureSceneInitialized();
/// What the start-up printed (the handler-table build reports mismatched parameter types there).
const std::string& GetSceneInitializationLog();

class RecordingComponent : public Zelvo::Component
{
    DECLARE_OBJECT_CLASS_WITH_ID(RecordingComponent, Component, kRecordingComponentClassID)

public:
    explicit RecordingComponent(int mode) : Component(mode) {}
    ~RecordingComponent() override;
    static void InitializeClass();
    static void CleanupClass() {}

    void AwakeAfterLoad(int mode) override;
    void SetHideFlags(int flags) override;
    int GetSupportedMessages() override { return supportedMessages; }
    void SupportedMessagesDidChange(int mask) override;
    void OnActivate() override;
    void OnDeactivate(int mode) override;
    void SetGameObject(Zelvo::GameObject* gameObject) override;

    void Record(const std::string& event);

    std::string label = "?";
    int supportedMessages = 0;
    /// Runs after every recorded event with its name ("OnActivate", "OnDidAddComponent", ...).
    std::function<void(RecordingComponent&, const std::string&)> action;
};

/// Inherits its parent's handlers except "OnLayersChanged", which it handles itself.
class DerivedRecordingComponent : public RecordingComponent
{
    DECLARE_OBJECT_CLASS_WITH_ID(DerivedRecordingComponent, RecordingComponent,
                                 kDerivedRecordingComponentClassID)

public:
    explicit DerivedRecordingComponent(int mode) : RecordingComponent(mode) {}
    static void InitializeClass();
    static void CleanupClass() {}
};

/// Handles no message.
class QuietComponent : public Zelvo::Component
{
    DECLARE_OBJECT_CLASS_WITH_ID(QuietComponent, Component, kQuietComponentClassID)

public:
    explicit QuietComponent(int mode) : Component(mode) {}
};

/// Receives script messages through a general handler, as script behaviours do.
class GeneralHandlerComponent : public Zelvo::Component
{
    DECLARE_OBJECT_CLASS_WITH_ID(GeneralHandlerComponent, Component, kGeneralHandlerComponentClassID)

public:
    explicit GeneralHandlerComponent(int mode) : Component(mode) {}
    static void InitializeClass();
    static void CleanupClass() {}

    std::string label = "?";
    /// Message names its "script" has a method for.
    std::vector<std::string> methods;
};

/// Declares the wrong parameter type for its "OnLayersChanged" handler.
class MismatchedHandlerComponent : public Zelvo::Component
{
    DECLARE_OBJECT_CLASS_WITH_ID(MismatchedHandlerComponent, Component, kMismatchedHandlerComponentClassID)

public:
    explicit MismatchedHandlerComponent(int mode) : Component(mode) {}
    static void InitializeClass();
    static void CleanupClass() {}
};

/// Requires a RecordingComponent (entered into the requirement table by the start-up).
class RequiringComponent : public RecordingComponent
{
    DECLARE_OBJECT_CLASS_WITH_ID(RequiringComponent, RecordingComponent, kRequiringComponentClassID)

public:
    explicit RequiringComponent(int mode) : RecordingComponent(mode) {}
};

/// A fresh run-time game object named name (owned by the caller; destroy with DeleteObject).
Zelvo::GameObject* NewGameObject(const std::string& name);
/// A recording component labelled label of class classID (default RecordingComponent).
RecordingComponent* NewRecording(const std::string& label, int classID = kRecordingComponentClassID);
