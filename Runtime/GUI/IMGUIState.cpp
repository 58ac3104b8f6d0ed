/*
 * Queues input events and hands each one to the script behaviours that have registered for GUI
 * calls, working through hooks that must be installed before anything is called. InitializeIMGUI
 * connects the player loop and the emulated mouse source; queued events then drain through
 * DispatchGUIEvent, and the frame step sends a repaint down the same path. Each dispatch first
 * applies the pending registrations, then runs a layout pass that rebuilds the depth order, which
 * the pass for the event itself walks. Depth, keyboard claim and current behaviour are shared
 * members that GUI code sets or reads during a call, so they have to be reset or read at the right
 * moment around it.
 */
#include "Runtime/GUI/IMGUIState.h"

#include "Runtime/Input/TimeManager.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/Misc/PlayerLoop.h"

#include <algorithm>

namespace
{
InputEvent MakeInitialCurrentEvent()
{
    InputEvent event;
    event.type = 0;
    return event;
}

InputEvent& CurrentEvent()
{
    static InputEvent event = MakeInitialCurrentEvent();
    return event;
}

void QueueEmulatedMouseEvent(const EmulatedMouseEvent& mouse)
{
    GetIMGUIState().QueueEvent(MakeMouseEvent(mouse.type, mouse.button, mouse.mousePosition));
}
} // namespace

IMGUIState& GetIMGUIState()
{
    // Allocated once and never deleted, so it stays usable while other static objects are
    // destroyed at exit.
    static IMGUIState* state = new IMGUIState();
    return *state;
}

const InputEvent& GetCurrentGUIEvent()
{
    return CurrentEvent();
}

void IMGUIState::Reset()
{
    // The hooks outlive the reset; without them nothing would resolve and no behaviour would be
    // called.
    const GUIDispatchHooks hooks = m_Hooks;
    *this = IMGUIState();
    m_Hooks = hooks;
    CurrentEvent() = MakeInitialCurrentEvent();
}

void IMGUIState::QueueEvent(const InputEvent& event)
{
    // Returning here also leaves the current event as it was, so an ignored event is never the one
    // repainted.
    if (event.type == kEventIgnore)
        return;
    // Clicks and key presses restart the cursor flash from the present time.
    if (event.type == kEventMouseDown || event.type == kEventMouseUp || event.type == kEventKeyDown)
        if (TimeManager* time = GetTimeManager())
            m_CursorFlashStart = static_cast<float>(time->GetRealtimeSinceStartup());
    CurrentEvent() = event;
    m_EventQueue.push_back(event);
}

void IMGUIState::QueueAddGUIBehaviour(int instanceID)
{
    m_PendingBehaviourChanges.push_back({true, instanceID});
}

void IMGUIState::QueueRemoveGUIBehaviour(int instanceID)
{
    m_PendingBehaviourChanges.push_back({false, instanceID});
}

bool IMGUIState::CurrentScriptHasKeyboardFocus() const
{
    // Both IDs start at 0, so without the first test "no behaviour" would count as having focus.
    return m_CurrentBehaviour != 0 && m_CurrentBehaviour == m_KeyboardScriptID;
}

bool IMGUIState::Resolves(int instanceID) const
{
    return instanceID != 0 && m_Hooks.resolves != nullptr && m_Hooks.resolves(instanceID);
}

bool IMGUIState::CallOnGUI(const OnGUIEntry& entry, InputEvent& event, bool endWindows)
{
    m_CurrentBehaviour = entry.instanceID;
    return m_Hooks.doGUI != nullptr && m_Hooks.doGUI(entry.instanceID, event, true, true, endWindows, 0);
}

bool IMGUIState::BeginWindowsForEvent(InputEvent& event)
{
    m_WindowsUsedLastEvent = false;
    return m_Hooks.beginWindows != nullptr && m_Hooks.beginWindows(event);
}

void IMGUIState::MoveKeyboardFocus(std::size_t from)
{
    if (m_KeyboardDirection == 0 || m_OnGUIOrder.empty())
        return;
    const std::size_t count = m_OnGUIOrder.size();
    std::size_t i = from;
    do
    {
        // Adding count before subtracting keeps the unsigned index from wrapping below zero: with
        // 3 entries, stepping back from 0 gives (0 + 3 - 1) % 3 = 2. The loop ends at the starting
        // entry when no other one claimed keyboard control, and focus then goes to that entry.
        i = m_KeyboardDirection == 1 ? (i + 1) % count : (i + count - 1) % count;
    } while (i != from && !m_OnGUIOrder[i].hasKeyboardControl);
    m_KeyboardScriptID = m_OnGUIOrder[i].instanceID;
}

void IMGUIState::DispatchGUIEvent(InputEvent& event, bool isInputEvent)
{
    // Changes are applied in the order queued, so an add followed by a remove leaves the behaviour
    // out. Queuing them keeps the set unchanged while the loop below iterates over it and calls
    // into scripts.
    for (const PendingChange& change : m_PendingBehaviourChanges)
    {
        if (change.add)
            m_GUIBehaviours.insert(change.instanceID);
        else
            m_GUIBehaviours.erase(change.instanceID);
    }
    m_PendingBehaviourChanges.clear();
    if (m_GUIBehaviours.empty())
    {
        m_MouseUsed = false;
        return;
    }
    const int savedType = event.type;

    // Behaviours without automatic layout see the event once, with its own type, and nothing else.
    std::vector<int> layoutBehaviours;
    for (int instanceID : m_GUIBehaviours)
    {
        if (!Resolves(instanceID))
            continue;
        // Without this hook, a behaviour is treated as using layout.
        if (m_Hooks.usesGUILayout == nullptr || m_Hooks.usesGUILayout(instanceID))
        {
            layoutBehaviours.push_back(instanceID);
            continue;
        }
        m_Depth = 1;
        m_HasKeyboardControl = false;
        if (m_Hooks.doGUI != nullptr)
            m_Hooks.doGUI(instanceID, event, false, false, false, 0);
    }
    if (layoutBehaviours.empty())
        return;

    // Layout pass: every behaviour states its depth and whether it takes keyboard control.
    event.type = kEventLayout;
    BeginWindowsForEvent(event);
    m_OnGUIOrder.clear();
    int called = 0;
    for (int instanceID : layoutBehaviours)
    {
        if (!Resolves(instanceID))
            continue;
        // Both values are reset before each call, so a behaviour that sets neither gets depth 1
        // and no keyboard claim instead of its predecessor's.
        m_HasKeyboardControl = false;
        m_Depth = 1;
        ++called;
        const bool endWindows = called == static_cast<int>(layoutBehaviours.size());
        if (m_Hooks.doGUI != nullptr)
            m_Hooks.doGUI(instanceID, event, true, true, endWindows, 0);
        m_OnGUIOrder.push_back({m_Depth, instanceID, m_HasKeyboardControl});
    }
    // Equal depths keep the set's ascending ID order, because the sort is stable.
    std::stable_sort(m_OnGUIOrder.begin(), m_OnGUIOrder.end(),
                     [](const OnGUIEntry& a, const OnGUIEntry& b) { return a.depth < b.depth; });
    // Focus stays with its holder while that behaviour is still in the order; otherwise the entry
    // with the lowest depth takes it.
    const bool focusKept =
        std::any_of(m_OnGUIOrder.begin(), m_OnGUIOrder.end(),
                    [this](const OnGUIEntry& entry) { return entry.instanceID == m_KeyboardScriptID; });
    if (!focusKept)
        m_KeyboardScriptID = m_OnGUIOrder.empty() ? 0 : m_OnGUIOrder.front().instanceID;
    event.type = savedType;

    const bool mouseButtonEvent = savedType == kEventMouseDown || savedType == kEventMouseUp;
    if (isInputEvent)
    {
        if (mouseButtonEvent)
            m_MouseUsed = false;
        bool used = false;
        bool windowsHadEvent = false;
        for (std::size_t i = 0; i < m_OnGUIOrder.size(); ++i)
        {
            const OnGUIEntry entry = m_OnGUIOrder[i];
            bool endWindows = false;
            // The windows get the event once, before the first entry with positive depth, or
            // before the last entry if none is positive. For depths -1, 0, 1 they come after the
            // first two; if they use the event, the third never sees it.
            if (!windowsHadEvent && (entry.depth > 0 || i + 1 == m_OnGUIOrder.size()))
            {
                if (BeginWindowsForEvent(event))
                {
                    used = true;
                    break;
                }
                windowsHadEvent = true;
                endWindows = true;
            }
            if (!Resolves(entry.instanceID))
                continue;
            const bool entryUsed = CallOnGUI(entry, event, endWindows);
            MoveKeyboardFocus(i);
            if (entryUsed)
            {
                used = true;
                break;
            }
        }
        // Keeps a true value that GUI code set through SetMouseUsed during the calls, even if no
        // call reported the event used.
        if (mouseButtonEvent)
            m_MouseUsed = m_MouseUsed || used;
        return;
    }

    m_MouseUsed = false;
    BeginWindowsForEvent(event);
    bool windowsGiven = false;
    for (std::size_t i = m_OnGUIOrder.size(); i-- > 0;)
    {
        const OnGUIEntry entry = m_OnGUIOrder[i];
        bool endWindows = false;
        // Going from high depth to low, this picks the last entry before depth drops to 0 or
        // below. For depths -1, 0, 1, 2 that is the entry at depth 1.
        if (!windowsGiven && (i == 0 || m_OnGUIOrder[i - 1].depth <= 0))
        {
            endWindows = true;
            windowsGiven = true;
        }
        if (Resolves(entry.instanceID))
            CallOnGUI(entry, event, endWindows);
    }
}

void IMGUIState::DispatchQueuedEvents()
{
    // Events queued while the queue drains (from managed code) are dispatched in the same frame.
    while (!m_EventQueue.empty())
    {
        // The event is removed only after its dispatch, since the call works on it by reference.
        // Appending to a deque leaves references to its elements valid, so GUI code may queue more
        // meanwhile.
        DispatchGUIEvent(m_EventQueue.front(), true);
        m_EventQueue.pop_front();
    }
}

void DispatchQueuedGUIEvents()
{
    GetIMGUIState().DispatchQueuedEvents();
}

void SendGUIFrameEvent()
{
    // Works on a copy, so the current event keeps its own type while the repaint carries its other
    // fields.
    InputEvent repaint = CurrentEvent();
    repaint.type = kEventRepaint;
    GetIMGUIState().DispatchGUIEvent(repaint, false);
}

void InitializeIMGUI()
{
    SetPlayerLoopStep(kPlayerLoopGUIEvents, &DispatchQueuedGUIEvents);
    SetPlayerLoopStep(kPlayerLoopGUIFrameEvent, &SendGUIFrameEvent);
    SetEmulatedMouseEventQueue(&QueueEmulatedMouseEvent);
}
