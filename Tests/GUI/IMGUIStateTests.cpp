// The GUI dispatcher over stand-in behaviours: the layout pass, depth order with the windows at depth 0,
// used events stopping the walk, behaviours without layout, keyboard focus, the queue and the repaint event,
// and behaviours that disappear during a dispatch.
#include "Runtime/GUI/IMGUIState.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// Checks how the GUI state dispatches input, repaint and queued events to behaviours known only by
// instance ID, and how input events copy their text. Four free functions stand in for the engine's
// hooks: they look behaviours up in a global map and append each call to a global log, which the
// tests compare with the expected sequence. The fixture installs these hooks on the shared GUI
// state and puts the earlier ones back afterwards. A test adds behaviours first, then dispatches,
// then reads the log and the state.
struct FakeBehaviour
{
    int depth = 1;
    bool usesLayout = true;
    bool claimsKeyboard = false;
    int usesEventOfType = -1; // marks that event type used
    int destroysOnCall = 0;   // instance ID removed when this one is called
};

std::map<int, FakeBehaviour> gBehaviours;
std::vector<std::string> gCalls;
bool gWindowsUseInput = false;

bool Resolves(int id)
{
    return gBehaviours.count(id) != 0;
}

bool UsesLayout(int id)
{
    // at() throws for an ID that has left the map, so this may be asked only about an ID that
    // still resolves.
    return gBehaviours.at(id).usesLayout;
}

bool DoGUI(int id, InputEvent& event, bool beginLayout, bool, bool endWindows, int)
{
    auto found = gBehaviours.find(id);
    if (found == gBehaviours.end())
        return false;
    FakeBehaviour& b = found->second;
    // One log entry is ID, colon, event type, then "w" if this call ends the windows and "n" if it
    // begins no layout: "20:8w" is behaviour 20 in the layout pass, ending the windows.
    gCalls.push_back(std::to_string(id) + ":" + std::to_string(event.type) + (endWindows ? "w" : "") +
                     (beginLayout ? "" : "n"));
    // Depth and the keyboard claim reach the state only from here, in a layout call; a behaviour
    // that skips layout never reports either.
    if (event.type == kEventLayout && b.usesLayout)
    {
        GetIMGUIState().SetDepth(b.depth);
        if (b.claimsKeyboard)
            GetIMGUIState().SetHasKeyboardControl(true);
    }
    // The erase happens while the dispatcher is still walking its behaviours, so an ID it has yet
    // to reach can stop resolving halfway through.
    if (b.destroysOnCall != 0)
        gBehaviours.erase(b.destroysOnCall);
    return event.type == gBehaviours[id].usesEventOfType;
}

bool BeginWindows(InputEvent& event)
{
    gCalls.push_back("win:" + std::to_string(event.type));
    // Layout and repaint are never reported as used, so even with the flag set those passes run on
    // to the behaviours.
    return gWindowsUseInput && event.type != kEventLayout && event.type != kEventRepaint;
}

class GUIDispatch : public testing::Test
{
protected:
    void SetUp() override
    {
        // Taken before anything is changed, so that TearDown can hand the shared state back with
        // the hooks it had.
        m_SavedHooks = GetIMGUIState().GetHooks();
        GetIMGUIState().Reset();
        GUIDispatchHooks hooks;
        hooks.resolves = &Resolves;
        hooks.usesGUILayout = &UsesLayout;
        hooks.doGUI = &DoGUI;
        hooks.beginWindows = &BeginWindows;
        GetIMGUIState().SetHooks(hooks);
        gBehaviours.clear();
        gCalls.clear();
        gWindowsUseInput = false;
    }

    void TearDown() override
    {
        GetIMGUIState().Reset();
        GetIMGUIState().SetHooks(m_SavedHooks);
    }

    void Add(int id, FakeBehaviour behaviour = FakeBehaviour())
    {
        // The behaviour is stored by value, so a test that changes it later must edit
        // gBehaviours[id], not its own variable.
        gBehaviours[id] = behaviour;
        GetIMGUIState().QueueAddGUIBehaviour(id);
    }

    static InputEvent Mouse(int type) { return MakeMouseEvent(type, 0, Vector2f(3, 4)); }

    /// The calls after the layout pass.
    static std::vector<std::string> CallsAfterLayout()
    {
        // Layout entries are dropped wherever they occur, as is anything logged before the first
        // one. Without a layout call the result is empty, and such a test must read gCalls itself.
        std::vector<std::string> after;
        bool seenLayout = false;
        for (const std::string& call : gCalls)
        {
            const bool layout = call.find(":8") != std::string::npos;
            if (layout)
                seenLayout = true;
            else if (seenLayout)
                after.push_back(call);
        }
        return after;
    }

    GUIDispatchHooks m_SavedHooks;
};

TEST_F(GUIDispatch, WithoutBehavioursOnlyTheMouseUsedFlagClears)
{
    GetIMGUIState().SetMouseUsed(true);
    InputEvent down = Mouse(kEventMouseDown);
    GetIMGUIState().DispatchGUIEvent(down, true);
    EXPECT_FALSE(GetIMGUIState().GetMouseUsed());
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(GUIDispatch, DepthOrdersInputFrontToBackAndRepaintBackToFrontWithWindowsAtZero)
{
    FakeBehaviour back;
    back.depth = 5;
    FakeBehaviour front;
    front.depth = -1;
    Add(10, back);
    Add(20, front);
    InputEvent down = Mouse(kEventMouseDown);
    GetIMGUIState().DispatchGUIEvent(down, true);
    // Layout: windows first, every behaviour in instance-ID order, the last one ending the windows.
    EXPECT_EQ(std::vector<std::string>(gCalls.begin(), gCalls.begin() + 3),
              (std::vector<std::string>{"win:8", "10:8", "20:8w"}));
    EXPECT_EQ(CallsAfterLayout(), (std::vector<std::string>{"20:0", "win:0", "10:0w"}));
    // The layout pass ran with type 8, yet the caller's event still has its own type afterwards.
    EXPECT_EQ(down.type, kEventMouseDown);

    gCalls.clear();
    InputEvent repaint = Mouse(kEventRepaint);
    GetIMGUIState().DispatchGUIEvent(repaint, false);
    EXPECT_EQ(CallsAfterLayout(), (std::vector<std::string>{"win:7", "10:7w", "20:7"}));
    EXPECT_EQ(GetIMGUIState().GetDepth(), -1) << "event and repaint passes leave the depth as set";
}

TEST_F(GUIDispatch, AtTheDefaultDepthWindowsComeBeforeTheFrontAndAfterTheBack)
{
    Add(1);
    Add(2);
    Add(3);
    InputEvent down = Mouse(kEventMouseDown);
    GetIMGUIState().DispatchGUIEvent(down, true);
    // With equal depths the lowest ID is front-most: input goes 1, 2, 3 and the repaint below
    // exactly the reverse.
    EXPECT_EQ(CallsAfterLayout(), (std::vector<std::string>{"win:0", "1:0w", "2:0", "3:0"}));
    gCalls.clear();
    InputEvent repaint = Mouse(kEventRepaint);
    GetIMGUIState().DispatchGUIEvent(repaint, false);
    EXPECT_EQ(CallsAfterLayout(), (std::vector<std::string>{"win:7", "3:7", "2:7", "1:7w"}));
}

TEST_F(GUIDispatch, AUsedEventStopsTheWalkAndMarksTheMouseUsed)
{
    FakeBehaviour user;
    user.usesEventOfType = kEventMouseDown;
    Add(1, user);
    Add(2);
    InputEvent down = Mouse(kEventMouseDown);
    GetIMGUIState().DispatchGUIEvent(down, true);
    EXPECT_EQ(CallsAfterLayout(), (std::vector<std::string>{"win:0", "1:0w"}));
    EXPECT_TRUE(GetIMGUIState().GetMouseUsed());

    // Windows that use the event stop the walk before any behaviour.
    gCalls.clear();
    gWindowsUseInput = true;
    // Behaviour 1 uses only mouse-down, so nothing but the windows can use this event.
    InputEvent up = Mouse(kEventMouseUp);
    GetIMGUIState().DispatchGUIEvent(up, true);
    EXPECT_EQ(CallsAfterLayout(), (std::vector<std::string>{"win:1"}));
    EXPECT_TRUE(GetIMGUIState().GetMouseUsed());

    // A move never touches the flag.
    GetIMGUIState().SetMouseUsed(false);
    // gWindowsUseInput is still set, so the windows do use this move; the flag must stay false all
    // the same.
    InputEvent move = Mouse(kEventMouseMove);
    GetIMGUIState().DispatchGUIEvent(move, true);
    EXPECT_FALSE(GetIMGUIState().GetMouseUsed());
}

TEST_F(GUIDispatch, BehavioursWithoutLayoutGetOneCallWithTheRealType)
{
    FakeBehaviour plain;
    plain.usesLayout = false;
    plain.depth = -50;
    plain.usesEventOfType = kEventMouseDown;
    Add(1, plain);
    InputEvent down = Mouse(kEventMouseDown);
    GetIMGUIState().DispatchGUIEvent(down, true);
    // No "win:" entry either: with no behaviour that uses layout, the windows are not begun.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"1:0n"}));
    EXPECT_TRUE(GetIMGUIState().GetOnGUIOrder().empty());
    // The -50 never arrives, because only a layout call sets the depth.
    EXPECT_EQ(GetIMGUIState().GetDepth(), 1);
}

TEST_F(GUIDispatch, FocusPassesToTheFrontWhenItsHolderLeavesAndStepsByDirection)
{
    Add(1);
    Add(2);
    FakeBehaviour claimer;
    claimer.claimsKeyboard = true;
    Add(3, claimer);
    InputEvent key = Mouse(kEventKeyDown);
    // Behaviour 3 claims keyboard control in this pass, but a claim alone does not bring focus.
    GetIMGUIState().DispatchGUIEvent(key, true);
    EXPECT_EQ(GetIMGUIState().GetKeyboardScriptInstanceID(), 1)
        << "nobody held focus: the front-most gets it";

    // Forward from the first entry: the next entry that claimed keyboard control is the third.
    GetIMGUIState().SetKeyboardDirection(1);
    gBehaviours[1].usesEventOfType = kEventKeyDown;
    GetIMGUIState().DispatchGUIEvent(key, true);
    EXPECT_EQ(GetIMGUIState().GetKeyboardScriptInstanceID(), 3);

    // Backward from the first entry wraps to the last one that claimed control.
    GetIMGUIState().SetKeyboardScriptInstanceID(1);
    GetIMGUIState().SetKeyboardDirection(-1);
    // The claims swap between dispatches: the step must land on 2, not 3, so claims count from the
    // latest layout pass.
    gBehaviours[3].claimsKeyboard = false;
    gBehaviours[2].claimsKeyboard = true;
    GetIMGUIState().DispatchGUIEvent(key, true);
    EXPECT_EQ(GetIMGUIState().GetKeyboardScriptInstanceID(), 2);

    // The holder is removed: at the next layout pass the front-most takes over.
    GetIMGUIState().SetKeyboardDirection(0);
    gBehaviours.erase(2);
    GetIMGUIState().QueueRemoveGUIBehaviour(2);
    GetIMGUIState().DispatchGUIEvent(key, true);
    EXPECT_EQ(GetIMGUIState().GetKeyboardScriptInstanceID(), 1);
}

TEST_F(GUIDispatch, ABehaviourDestroyedDuringTheDispatchIsSkippedByID)
{
    FakeBehaviour destroyer;
    destroyer.destroysOnCall = 2;
    Add(1, destroyer);
    Add(2);
    InputEvent down = Mouse(kEventMouseDown);
    GetIMGUIState().DispatchGUIEvent(down, true);
    // 1 removes 2 in its layout call: 2 is neither laid out nor called, yet stays listed until removed.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"win:8", "1:8", "win:0", "1:0w"}));
    EXPECT_EQ(GetIMGUIState().GetGUIBehaviours().count(2), 1u);
}

TEST_F(GUIDispatch, QueueSkipsIgnoredEventsAndTheRepaintCarriesTheLastPosition)
{
    Add(1);
    SendGUIFrameEvent();
    EXPECT_EQ(CallsAfterLayout(), (std::vector<std::string>{"win:7", "1:7w"}));
    EXPECT_EQ(GetCurrentGUIEvent().mousePosition, Vector2f(0, 0));

    InputEvent ignored;
    GetIMGUIState().QueueEvent(ignored);
    EXPECT_EQ(GetIMGUIState().GetQueuedEventCount(), 0u);
    GetIMGUIState().QueueEvent(MakeMouseEvent(kEventMouseDown, 1, Vector2f(7, 8)));
    GetIMGUIState().QueueEvent(MakeMouseEvent(kEventMouseUp, 1, Vector2f(9, 8)));
    // The position follows the last queued event at once, before anything is dispatched.
    EXPECT_EQ(GetCurrentGUIEvent().mousePosition, Vector2f(9, 8));
    gCalls.clear();
    DispatchQueuedGUIEvents();
    EXPECT_EQ(GetIMGUIState().GetQueuedEventCount(), 0u);
    EXPECT_EQ(CallsAfterLayout(), (std::vector<std::string>{"win:0", "1:0w", "win:1", "1:1w"}));
}

TEST(GUIInputEvent, CopiesOwnTheirCommandText)
{
    InputEvent a;
    a.commandName = InputEvent::DuplicateText("Copy");
    InputEvent b = a;
    ASSERT_NE(b.commandName, nullptr);
    // Equal text at different addresses: the copy duplicated the string instead of sharing the
    // pointer.
    EXPECT_NE(b.commandName, a.commandName);
    EXPECT_STREQ(b.commandName, "Copy");
    InputEvent c;
    c.commandName = InputEvent::DuplicateText("Old");
    // The target already holds text here, so assignment has to replace "Old", not just fill an
    // empty field.
    c = a;
    EXPECT_STREQ(c.commandName, "Copy");
    // Self-assignment must keep the text: freeing the old string before copying would lose the
    // source.
    c = c;
    EXPECT_STREQ(c.commandName, "Copy");

    const InputEvent mouse = MakeMouseEvent(kEventMouseDrag, 1, Vector2f(1, 2));
    EXPECT_EQ(mouse.pressure, 1.0f);
    EXPECT_EQ(mouse.clickCount, 1);
    EXPECT_EQ(mouse.ray1[5], 1.0f);
    EXPECT_EQ(mouse.commandName, nullptr);
}
} // namespace
