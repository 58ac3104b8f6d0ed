#pragma once
// The engine side of the immediate-mode GUI: which script behaviours have a GUI method, the queue of input
// events, and the once-per-frame dispatch that calls those behaviours in GUI-depth order (a layout pass,
// then the event itself, front to back for input and back to front for the repaint, with the windows at
// depth 0). Behaviours are held by instance ID and looked up again before every call, so one destroyed
// inside a GUI method is skipped, never called through a stale pointer.

#include "Runtime/GUI/InputEvent.h"

#include <cstdint>
#include <deque>
#include <set>
#include <vector>

/// How the dispatcher reaches script behaviours; the scripting host installs the real ones, tests their own.
struct GUIDispatchHooks
{
    /// Whether the instance ID still names a script behaviour.
    bool (*resolves)(int instanceID) = nullptr;
    bool (*usesGUILayout)(int instanceID) = nullptr;
    /// The behaviour's GUI hook; true when the event was used. False when the ID no longer resolves.
    bool (*doGUI)(int instanceID, InputEvent& event, bool beginLayout, bool endLayout, bool endWindows,
                  int mode) = nullptr;
    /// The managed windows pass; true when the windows used the event.
    bool (*beginWindows)(InputEvent& event) = nullptr;
};

struct OnGUIEntry
{
    int depth = 1;
    int instanceID = 0;
    bool hasKeyboardControl = false;
};

class IMGUIState
{
public:
    void QueueEvent(const InputEvent& event);
    void QueueAddGUIBehaviour(int instanceID);
    void QueueRemoveGUIBehaviour(int instanceID);
    void DispatchGUIEvent(InputEvent& event, bool isInputEvent);
    void DispatchQueuedEvents();

    void SetMouseUsed(bool used) { m_MouseUsed = used; }
    bool GetMouseUsed() const { return m_MouseUsed; }
    void SetDepth(int depth) { m_Depth = depth; }
    int GetDepth() const { return m_Depth; }
    void SetKeyboardDirection(int direction) { m_KeyboardDirection = direction; }
    int GetKeyboardDirection() const { return m_KeyboardDirection; }
    void SetKeyboardScriptInstanceID(int instanceID) { m_KeyboardScriptID = instanceID; }
    int GetKeyboardScriptInstanceID() const { return m_KeyboardScriptID; }
    void SetDidGUIWindowsEatLastEvent(bool used) { m_WindowsUsedLastEvent = used; }
    bool GetDidGUIWindowsEatLastEvent() const { return m_WindowsUsedLastEvent; }
    float GetCursorFlashOffset() const { return m_CursorFlashStart; }
    /// The managed side only ever claims keyboard control; the flag is cleared before each layout call.
    void SetHasKeyboardControl(bool) { m_HasKeyboardControl = true; }
    bool CurrentScriptHasKeyboardFocus() const;

    const std::set<int>& GetGUIBehaviours() const { return m_GUIBehaviours; }
    const std::vector<OnGUIEntry>& GetOnGUIOrder() const { return m_OnGUIOrder; }
    std::size_t GetQueuedEventCount() const { return m_EventQueue.size(); }
    int GetCurrentBehaviourInstanceID() const { return m_CurrentBehaviour; }

    void SetHooks(const GUIDispatchHooks& hooks) { m_Hooks = hooks; }
    const GUIDispatchHooks& GetHooks() const { return m_Hooks; }
    /// Back to the state of a new process (tests).
    void Reset();

private:
    struct PendingChange
    {
        bool add;
        int instanceID;
    };

    bool Resolves(int instanceID) const;
    bool CallOnGUI(const OnGUIEntry& entry, InputEvent& event, bool endWindows);
    bool BeginWindowsForEvent(InputEvent& event);
    void MoveKeyboardFocus(std::size_t from);

    std::set<int> m_GUIBehaviours;
    std::vector<PendingChange> m_PendingBehaviourChanges;
    std::deque<InputEvent> m_EventQueue;
    int m_Depth = 1;
    bool m_MouseUsed = false;
    bool m_WindowsUsedLastEvent = false;
    std::vector<OnGUIEntry> m_OnGUIOrder;
    bool m_HasKeyboardControl = false;
    int m_KeyboardDirection = 0;
    float m_CursorFlashStart = 0.0f;
    int m_KeyboardScriptID = 0;
    int m_CurrentBehaviour = 0;
    GUIDispatchHooks m_Hooks;
};

IMGUIState& GetIMGUIState();

/// The last queued event (all zero, type 0, before the first one).
const InputEvent& GetCurrentGUIEvent();
/// The player loop's steps: every queued event, then (after rendering) one repaint of the last event.
void DispatchQueuedGUIEvents();
void SendGUIFrameEvent();
/// Installs the player-loop steps and the input glue's event queue.
void InitializeIMGUI();
