/*
 * Checks the player's input from the text script to the state a frame's scripts see. A script is
 * parsed into events and written back, window events are translated into the same kind of events,
 * and PlayerInput delivers either sort before each frame. The central test records a window
 * session to a file, replays the file through a second PlayerInput and compares the state of each
 * frame. That works only because both runs start from fresh input state and a clock stepped by the
 * test. The last tests cover fitting and drawing the picture in a window of another size.
 */
#include "PlatformShell/Linux/InputScript.h"

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "PlatformShell/Linux/PlayerInput.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/OnScreenKeyboard.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/Misc/PlayerPlatform.h"

#include <gtest/gtest.h>

namespace
{
struct ScriptErrorCase
{
    // Becomes the suffix of the test's name, so it must be unique in the list and hold only
    // letters, digits and underscores.
    const char* name;
    const char* text;
    const char* error;
};

class InputScriptErrors : public testing::TestWithParam<ScriptErrorCase>
{
};

TEST_P(InputScriptErrors, NameTheLineAndTheProblem)
{
    std::vector<ScriptedInputEvent> events;
    std::string error;
    EXPECT_FALSE(ParseInputScript(GetParam().text, events, error));
    EXPECT_EQ(error, GetParam().error);
}

// The infinite value is refused although C's own number parsing would accept it. Frame numbers may
// repeat from one line to the next but not go down, which is what the Backwards case checks with 5
// followed by 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputScriptErrors,
    testing::Values(
        ScriptErrorCase{"NoFrame", "# c\n\ntouch 1 began 0 0\n",
                        "line 3: 'touch' is not a frame number (1 or more)"},
        ScriptErrorCase{"FrameZero", "0 done\n", "line 1: '0' is not a frame number (1 or more)"},
        ScriptErrorCase{"UnknownEvent", "1 jump\n",
                        "line 1: 'jump' is not an event (touch, accel, orientation, text, done, location, "
                        "inactive, active, memory-warning, message, quit)"},
        ScriptErrorCase{"LifeCycleWithAValue", "1 inactive 3\n", "line 1: inactive takes nothing after it"},
        ScriptErrorCase{"QuitWithAValue", "1 quit 0\n", "line 1: quit takes nothing after it"},
        ScriptErrorCase{"BadPhase", "1 touch 1 pressed 0 0\n",
                        "line 1: 'pressed' is not a phase (began, moved, stationary, ended, cancelled)"},
        ScriptErrorCase{"ShortTouch", "1 touch 1 began 0\n",
                        "line 1: touch needs an id, a phase and a position: touch ID PHASE X Y"},
        ScriptErrorCase{"NotANumber", "1 accel 0 x 1\n", "line 1: accel needs three numbers: accel X Y Z"},
        ScriptErrorCase{"Infinite", "1 accel 0 inf 1\n", "line 1: accel needs three numbers: accel X Y Z"},
        ScriptErrorCase{"Orientation", "1 orientation 7\n",
                        "line 1: orientation needs one number from 0 to 6"},
        ScriptErrorCase{"Unquoted", "1 text hello\n", "line 1: text needs one double-quoted text"},
        ScriptErrorCase{"Unterminated", "1 text \"hello\n", "line 1: text needs one double-quoted text"},
        ScriptErrorCase{
            "MessageWithoutMethod", "1 message Root\n",
            "line 1: message needs an object, a method and at most one value (an integer, a number "
            "or a double-quoted text)"},
        ScriptErrorCase{
            "MessageWithTwoValues", "1 message Root Hear 1 2\n",
            "line 1: message needs an object, a method and at most one value (an integer, a number "
            "or a double-quoted text)"},
        ScriptErrorCase{
            "MessageToAnUnterminatedName", "1 message \"Old Oak Hear\n",
            "line 1: message needs an object, a method and at most one value (an integer, a number "
            "or a double-quoted text)"},
        ScriptErrorCase{"Backwards", "5 done\n4 done\n", "line 2: frame 4 comes after frame 5"}),
    [](const testing::TestParamInfo<ScriptErrorCase>& info) { return info.param.name; });

TEST(InputScript, EventsWriteBackAsTheyRead)
{
    // The text is already in the form the writer produces, so it must come back unchanged.
    // 0.100000001 is the float nearest to 0.1 in nine significant digits, enough to restore any
    // float exactly. In the quoted text a quote, a backslash and a line break are each written
    // with a backslash.
    const std::string text = "1 touch -3 began 10.5 20\n"
                             "1 touch -3 ended 10.5 20\n"
                             "2 accel 0.100000001 -0.5 -1\n"
                             "2 orientation 6\n"
                             "3 text \"say \\\"hi\\\"\\\\\\nbye\"\n"
                             "3 done\n"
                             "4 message Root/Left Hear\n"
                             "4 message Leaf Count -7\n"
                             "4 message Leaf Count 2.5\n"
                             "4 message Leaf Hear \"a \\\"b\\\"\"\n"
                             "4 message \"Old Oak/Low \\\"Branch\\\"\" Hear 3\n"
                             "5 inactive\n"
                             "5 memory-warning\n"
                             "6 active\n"
                             "7 quit\n";
    std::vector<ScriptedInputEvent> events;
    std::string error;
    ASSERT_TRUE(ParseInputScript(text, events, error)) << error;
    ASSERT_EQ(events.size(), 15u);
    EXPECT_EQ(events[11].kind, ScriptedInputEvent::kResignActive);
    EXPECT_EQ(events[12].kind, ScriptedInputEvent::kMemoryWarning);
    EXPECT_EQ(events[13].kind, ScriptedInputEvent::kBecomeActive);
    EXPECT_EQ(events[14].kind, ScriptedInputEvent::kQuit);
    EXPECT_EQ(events[0].touchId, -3);
    EXPECT_EQ(events[1].phase, kTouchEnded);
    EXPECT_EQ(events[2].acceleration[1], -0.5f);
    EXPECT_EQ(events[4].text, "say \"hi\"\\\nbye");
    EXPECT_EQ(events[6].messageObject, "Root/Left");
    // A message without a value has kind 1, not 0; the one carrying 2.5 further down has kind 3.
    EXPECT_EQ(events[6].messageValueKind, 1);
    EXPECT_EQ(events[7].messageInt, -7);
    EXPECT_EQ(events[8].messageValueKind, 3);
    // A message's text value travels in the same field as the text of a typing event.
    EXPECT_EQ(events[9].text, "a \"b\"");
    // A name that holds blanks is quoted.
    EXPECT_EQ(events[10].messageObject, "Old Oak/Low \"Branch\"");
    EXPECT_EQ(events[10].messageMethod, "Hear");
    EXPECT_EQ(events[10].messageInt, 3);
    std::string written;
    // FormatInputEvent gives a line without its line break, so the break is added here.
    for (const ScriptedInputEvent& event : events)
        written += FormatInputEvent(event) + "\n";
    EXPECT_EQ(written, text);
}

struct RewriteCase
{
    const char* name;
    const char* text;
    // What the writer makes of the event. It may differ from the text that was read: 1e3 comes
    // back as 1000.0.
    const char* written;
};

class InputScriptRewrites : public testing::TestWithParam<RewriteCase>
{
};

// A recording is read again as the events it was written from.
TEST_P(InputScriptRewrites, ReadBackAsTheSameEvents)
{
    std::vector<ScriptedInputEvent> events;
    std::string error;
    ASSERT_TRUE(ParseInputScript(GetParam().text, events, error)) << error;
    ASSERT_EQ(events.size(), 1u);
    // The event goes through the writer and then the parser again. Neither text ends in a line
    // break, so the parser must also accept a last line without one.
    const std::string written = FormatInputEvent(events[0]);
    EXPECT_EQ(written, GetParam().written);
    std::vector<ScriptedInputEvent> again;
    ASSERT_TRUE(ParseInputScript(written, again, error)) << error;
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].messageObject, events[0].messageObject);
    EXPECT_EQ(again[0].messageMethod, events[0].messageMethod);
    EXPECT_EQ(again[0].messageValueKind, events[0].messageValueKind);
    // The sign has its own check because -0.0 and 0.0 compare equal, so the comparison of the
    // values alone would miss a lost minus.
    EXPECT_EQ(std::signbit(again[0].messageFloat), std::signbit(events[0].messageFloat));
    EXPECT_EQ(again[0].messageFloat, events[0].messageFloat);
}

// The large exponent shows the nine digits at work: the float nearest to 1e20 is a little above it
// and is written as 1.00000002e+20, which reads back as the same float.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputScriptRewrites,
    testing::Values(
        // A number without a fraction keeps a point, or it would read back as an integer.
        RewriteCase{"WholeNumber", "1 message Leaf Count 3.0", "1 message Leaf Count 3.0"},
        RewriteCase{"NegativeZero", "1 message Leaf Count -0.0", "1 message Leaf Count -0.0"},
        RewriteCase{"Exponent", "1 message Leaf Count 1e3", "1 message Leaf Count 1000.0"},
        RewriteCase{"LargeExponent", "1 message Leaf Count 1e20", "1 message Leaf Count 1.00000002e+20"},
        // Any blank the reader splits words at makes a quoted name.
        RewriteCase{"NameWithOtherBlanks", "1 message \"a\vb\fc\" Hear", "1 message \"a\vb\fc\" Hear"}),
    [](const testing::TestParamInfo<RewriteCase>& info) { return info.param.name; });

// The input state a frame's scripts see: every visible touch, the acceleration events and current
// acceleration, the mouse, the keyboard and the device orientation.
std::string FrameState()
{
    std::ostringstream state;
    for (int i = 0; i < GetTouchCount(); ++i)
    {
        iPhoneTouch touch;
        GetTouch(i, touch);
        // Touches and acceleration events go in as raw bytes, so a difference in any field makes
        // two frames unequal without each field being named here.
        state.write(reinterpret_cast<const char*>(&touch), sizeof(touch));
    }
    for (int i = 0; i < GetAccelerationEventCount(); ++i)
    {
        AccelerationEvent event;
        GetAccelerationEvent(i, event);
        state.write(reinterpret_cast<const char*>(&event), sizeof(event));
    }
    const Vector3f acceleration = GetCurrentAcceleration();
    const Vector2f mouse = GetInputManager()->GetMousePosition();
    // The bars keep neighbouring values apart. The replay test also searches for "|ho|1|", the
    // keyboard text followed by its Done flag, so that order must stay.
    state << "|" << acceleration.x << "," << acceleration.y << "|" << mouse.x << "," << mouse.y << "|"
          << GetInputManager()->IsKeyPressed(323) << GetInputManager()->IsKeyPressed(324) << "|"
          << GetKeyboardViewState().inputText << "|" << IsKeyboardDone() << "|" << GetDeviceOrientation();
    return state.str();
}

// The clock of a deterministic run, one thirtieth of a second a frame.
double gClockNow = 0.0;
// The clock is installed as a plain function without arguments, so the time it returns lives in a
// global. It moves only when Run adds a step, which gives a session and its replay the same times.
double SteppedClock()
{
    return gClockNow;
}

// Sets up the part of the engine that PlayerInput acts on: the classes, a screen, an input manager
// in the manager table, a main view and a temporary file for the recording.
class WindowSession : public testing::Test
{
protected:
    void SetUp() override
    {
        // The classes are set up before Produce is asked for an object by its class ID.
        Object::InitializeAllClasses();
        ResetScreenManager();
        SetNativeScreenSize(480, 320);
        m_Input = static_cast<InputManager*>(Object::Produce(ClassID(InputManager)));
        GetManagerTable().m_Managers[kInputManagerSlot] = m_Input;
        SetMainView(&m_MainView);
        // An array and not a string literal, because mkstemp writes the name it chose over the X
        // characters.
        char pattern[] = "/tmp/zelvo-input-XXXXXX";
        const int file = mkstemp(pattern);
        ASSERT_GE(file, 0);
        // Only the name is needed. mkstemp has already created the file, so no other process can
        // be given the same one.
        close(file);
        m_Recording = pattern;
    }
    void TearDown() override
    {
        std::remove(m_Recording.c_str());
        // The view is a member of this fixture, so the engine must let go of its address before
        // the fixture is destroyed.
        SetMainView(nullptr);
        // The table entry is emptied before the manager is deleted, so it does not point at a dead
        // object.
        GetManagerTable().m_Managers[kInputManagerSlot] = nullptr;
        DeleteObject(m_Input);
        ResetScreenManager();
    }

    // Runs frames 1..frames with a fresh input state; the state scripts see in each frame.
    std::vector<std::string> Run(PlayerInput& input, int frames)
    {
        // What a frame's state depends on starts anew here, the clock, the touches and the
        // keyboard, so that two runs can differ only by the events they are given.
        gClockNow = 0.0;
        SetMonotonicClockSource(SteppedClock);
        InitTouchInput();
        CreateKeyboardViewController();
        KeyboardRecord record;
        // Typed text and Done need an open keyboard. It starts with an empty text, so what stands
        // in it later came from the events.
        OpenKeyboard(record, "", 0, false, false, false, false, "");
        std::vector<std::string> states;
        for (int frame = 1; frame <= frames; ++frame)
        {
            // The clock moves before the input is delivered, so frame 1 runs at 1/30 of a second
            // and not at 0.
            gClockNow += 1.0 / 30.0;
            // The order matters: events are delivered, the touch frame advances, the state is read
            // as scripts would see it, and only then is the per-frame state cleared. Clearing
            // earlier would hide what happened in this frame.
            input.BeforeFrame(frame);
            AdvanceTouchFrame();
            states.push_back(FrameState());
            m_Input->ClearFrameState();
        }
        // Closing finishes the recording, so the file may be read once Run has returned.
        input.Close();
        DestroyKeyboardViewController();
        CleanupTouchInput();
        // Takes the test's clock away again, so later tests do not run on a time that stands
        // still.
        SetMonotonicClockSource(nullptr);
        return states;
    }

    // Made in SetUp and deleted in TearDown; the manager table only borrows it.
    InputManager* m_Input = nullptr;
    PlatformView m_MainView;
    std::string m_Recording;
};

// Also builds the close event, for which the position is just left at 0.
WindowEvent Mouse(WindowEvent::Type type, float x, float y, bool modifier = false)
{
    WindowEvent event;
    event.type = type;
    event.x = x;
    event.y = y;
    event.modifier = modifier;
    return event;
}

// The text is what the key types. In these tests only keys sent as kKeyOther carry one.
WindowEvent Key(WindowEvent::Type type, WindowEvent::Key key, const char* text = "")
{
    WindowEvent event;
    event.type = type;
    event.key = key;
    event.text = text;
    return event;
}

TEST_F(WindowSession, RecordedSessionReplaysFrameForFrame)
{
    // The window's events by frame: a click within one frame, a two-finger drag, tilt, typing and close.
    std::vector<std::vector<WindowEvent>> byFrame(12);
    // The button goes down and up before the frame is run, so the touch must not be lost even
    // though it is already over.
    byFrame[1] = {Mouse(WindowEvent::kButtonPress, 100, 200), Mouse(WindowEvent::kButtonRelease, 100, 200)};
    // The modifier adds the mirrored second finger, while the arrow key tilts the device until its
    // release in frame 6.
    byFrame[3] = {Mouse(WindowEvent::kButtonPress, 50, 60, true),
                  Key(WindowEvent::kKeyPress, WindowEvent::kKeyLeft)};
    byFrame[4] = {Mouse(WindowEvent::kMotion, 70, 80), Mouse(WindowEvent::kMotion, 90, 100)};
    byFrame[6] = {Mouse(WindowEvent::kButtonRelease, 90, 100),
                  Key(WindowEvent::kKeyRelease, WindowEvent::kKeyLeft),
                  Key(WindowEvent::kKeyPress, WindowEvent::kKeyOther, "h"),
                  Key(WindowEvent::kKeyPress, WindowEvent::kKeyOther, "i")};
    // Frame 6 typed "hi"; the backspace leaves "h" and the "o" makes it "ho", the text looked for
    // at the end.
    byFrame[7] = {Key(WindowEvent::kKeyPress, WindowEvent::kKeyBackspace),
                  Key(WindowEvent::kKeyPress, WindowEvent::kKeyOther, "o")};
    byFrame[8] = {Key(WindowEvent::kKeyPress, WindowEvent::kKeyReturn)};
    // The window closes while the button is still down. Run does not look at the stop flag, so
    // frame 11 is run and compared as well.
    byFrame[10] = {Mouse(WindowEvent::kButtonPress, 10, 10), Mouse(WindowEvent::kClose, 0, 0)};

    int frame = 0;
    PlayerInput window;
    std::atomic<bool> stop(false);
    window.SetStopFlag(&stop);
    // The counter is raised before the lookup, so the first call reads entry 1 and entry 0 is not
    // used. This counts on one call per frame: eleven frames take entries 1 to 11 of the twelve.
    window.SetWindowEventSource([&](std::vector<WindowEvent>& events) { events = byFrame[++frame]; }, 320,
                                480);
    std::string error;
    ASSERT_TRUE(window.RecordTo(m_Recording, error)) << error;
    const std::vector<std::string> session = Run(window, 11);
    EXPECT_TRUE(stop.load());

    // The second player has no window source, so what it delivers comes from the recording alone.
    PlayerInput replay;
    ASSERT_TRUE(replay.LoadScript(m_Recording, error)) << error;
    const std::vector<std::string> replayed = Run(replay, 11);
    ASSERT_EQ(replayed.size(), session.size());
    for (size_t i = 0; i < session.size(); ++i)
        EXPECT_EQ(replayed[i], session[i]) << "frame " << i + 1;

    // The session did what its events say: two fingers in frame 4, the typed text and Done in the end.
    EXPECT_NE(session[3], session[2]);
    // The states are counted from 0, so index 8 is frame 9, the one after Return was pressed.
    EXPECT_NE(session[8].find("|ho|1|"), std::string::npos) << session[8];
}

// The recording's last line is a quit in the last frame the session ran, however it ended; a script's quit
// stops the run with its frame, and what follows it is never delivered (the reader says so).
TEST_F(WindowSession, TheRecordingEndsWithAQuitInTheLastFrameRun)
{
    struct Case
    {
        const char* name;
        // The frame in which the window is closed (0: none), the frames run, a script (or none).
        int closedIn;
        int frames;
        const char* script;
        // The recording without its first line.
        const char* recorded;
        // What the reader says after the script's path, or empty when no script is read.
        const char* warning;
    };
    const Case cases[] = {
        {"WindowClosed", 4, 4, nullptr, "4 quit\n", ""},
        {"FramesReached", 0, 6, nullptr, "6 quit\n", ""},
        // Written once, at the end; the warning of its own frame's later line is not delivered.
        {"ScriptQuit", 0, 3, "1 memory-warning\n3 quit\n3 memory-warning\n5 memory-warning\n",
         "1 memory-warning\n3 quit\n",
         ":3: the run ends at the quit of line 2: this line and those after it are never reached"},
    };
    // Built from the recording's unique name. TearDown removes only the recording, so this test
    // deletes the script itself.
    const std::string script = m_Recording + ".script";
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        PlayerInput window;
        std::string error;
        std::string warning;
        if (test.script != nullptr)
        {
            // The temporary stream is closed at the end of this statement, so the script is
            // complete on disk before it is loaded.
            std::ofstream(script) << test.script;
            ASSERT_TRUE(window.LoadScript(script, error, &warning)) << error;
            EXPECT_EQ(warning, script + test.warning);
        }
        int frame = 0;
        std::atomic<bool> stop(false);
        window.SetStopFlag(&stop);
        window.SetWindowEventSource(
            [&](std::vector<WindowEvent>& events)
            {
                // The counter is at least 1 here, so a closedIn of 0 matches no frame.
                if (++frame == test.closedIn)
                    events.push_back(Mouse(WindowEvent::kClose, 0, 0));
            },
            320, 480);
        // All cases record to the same path, so each recording must replace the one before it; a
        // leftover line would show in the comparison below.
        ASSERT_TRUE(window.RecordTo(m_Recording, error)) << error;
        for (int run = 1; run <= test.frames; ++run)
        {
            // Checked before each frame, the last one included, so the flag may rise only during
            // the last frame and not a frame early.
            EXPECT_FALSE(stop.load()) << "stopped before frame " << run;
            window.BeforeFrame(run);
        }
        // When the run merely reaches its last frame nothing raises the flag, yet the recording
        // still has to end in a quit.
        EXPECT_EQ(stop.load(), test.closedIn != 0 || test.script != nullptr);
        // The recording is complete only after this call, so it comes before the file is read.
        window.Close();
        std::ostringstream text;
        text << std::ifstream(m_Recording).rdbuf();
        const std::string recorded = text.str();
        // The first line is cut off before the comparison. Were there no line break, find would
        // give npos, adding 1 would wrap to 0, and the whole text would be compared.
        EXPECT_EQ(recorded.substr(recorded.find('\n') + 1), test.recorded);
    }
    std::remove(script.c_str());
}
} // namespace

namespace
{
// An arrow key pressed and released between two frames (a quick tap, or a slow frame) still tilts for one
// frame; a held key tilts until it is released.
TEST(WindowInputTranslator, AnArrowTapShorterThanAFrameTiltsForOneFrame)
{
    WindowInputTranslator translator(320, 480);
    // The tilt that stands after the frame: a frame without a sample keeps the last.
    float standing = 0.0f;
    // Plays one frame: the window's events are translated first, then EndFrame adds the tilt. It
    // returns the tilt that stands afterwards. The translator keeps its keys between calls, so the
    // frames below build on each other.
    const auto tiltX = [&](int frame, std::initializer_list<WindowEvent> events)
    {
        std::vector<ScriptedInputEvent> out;
        for (const WindowEvent& event : events)
            translator.Translate(event, frame, out);
        translator.EndFrame(frame, out);
        // EndFrame appends after the translated events, so a tilt sample it adds is the last
        // entry, and its first component is the sideways tilt.
        if (!out.empty())
            standing = out.back().acceleration[0];
        return standing;
    };
    const float tapped = tiltX(1, {Key(WindowEvent::kKeyPress, WindowEvent::kKeyRight),
                                   Key(WindowEvent::kKeyRelease, WindowEvent::kKeyRight)});
    EXPECT_GT(tapped, 0.0f);
    // No event arrives in this frame, so the return to level must come from EndFrame itself.
    EXPECT_EQ(tiltX(2, {}), 0.0f);
    EXPECT_LT(tiltX(3, {Key(WindowEvent::kKeyPress, WindowEvent::kKeyLeft)}), 0.0f);
    // The key is still held, so the tilt stays without a new event.
    EXPECT_LT(tiltX(4, {}), 0.0f);
    // The held key has already tilted for two frames, so its release levels at once; the extra
    // frame is only for a tap that no frame has seen.
    EXPECT_EQ(tiltX(5, {Key(WindowEvent::kKeyRelease, WindowEvent::kKeyLeft)}), 0.0f)
        << "released before the frame, after a frame held";
}

// Minimising hides the window and takes its focus: the application resigns once; showing it or giving the
// focus back becomes active once; a window that is already active stays so.
TEST(WindowInputTranslator, HidingOrUnfocusingResignsOnceAndShowingBecomesActiveOnce)
{
    WindowInputTranslator translator(320, 480);
    // Gives the changes that a series of window events causes, each followed by a semicolon. The
    // translator remembers whether the application is active, so the calls below depend on their
    // order.
    const auto changes = [&](std::initializer_list<WindowEvent::Type> types)
    {
        std::vector<ScriptedInputEvent> out;
        for (const WindowEvent::Type type : types)
        {
            WindowEvent event;
            event.type = type;
            translator.Translate(event, 1, out);
        }
        std::string kinds;
        // Cuts off the frame number and the blank after it, "1 ", which is two characters because
        // the frame is 1.
        for (const ScriptedInputEvent& event : out)
            kinds += FormatInputEvent(event).substr(2) + ";";
        return kinds;
    };
    // A new translator counts as active, so the events of a window's first appearance cause no
    // change.
    EXPECT_EQ(changes({WindowEvent::kShown, WindowEvent::kFocusIn}), "");
    EXPECT_EQ(changes({WindowEvent::kFocusOut, WindowEvent::kHidden}), "inactive;");
    EXPECT_EQ(changes({WindowEvent::kShown, WindowEvent::kFocusIn}), "active;");
    EXPECT_EQ(changes({WindowEvent::kFocusOut}), "inactive;");
    EXPECT_EQ(changes({WindowEvent::kFocusIn}), "active;");
}

struct FitCase
{
    // The size of the window, followed by the rectangle the picture should take in it.
    int windowWidth, windowHeight;
    int x, y, width, height;
};

// The landscape screen (480 x 320) in windows of other sizes: the limiting side fills the window, the
// other is centred between black bars.
TEST(WindowFit, ThePictureKeepsItsShapeAndWindowPointsMapBackToIt)
{
    // In 720 x 640 the width limits: the scale is 1.5, the picture 720 x 480, and the bars (640 -
    // 480) / 2 = 80 high. In 481 x 320 the spare column halves to 0, so the picture stays at the
    // left edge. In a window of one pixel the height would be 2/3 of a pixel, but each side stays
    // at least 1.
    for (const FitCase& c : {FitCase{480, 320, 0, 0, 480, 320}, FitCase{960, 640, 0, 0, 960, 640},
                             FitCase{720, 640, 0, 80, 720, 480}, FitCase{1000, 320, 260, 0, 480, 320},
                             FitCase{481, 320, 0, 0, 480, 320}, FitCase{1, 1, 0, 0, 1, 1}})
    {
        const WindowFit fit = FitPictureInWindow(c.windowWidth, c.windowHeight, 480, 320);
        EXPECT_EQ((std::vector<int>{fit.x, fit.y, fit.width, fit.height}),
                  (std::vector<int>{c.x, c.y, c.width, c.height}))
            << c.windowWidth << " x " << c.windowHeight;
    }
    const WindowFit fit = FitPictureInWindow(720, 640, 480, 320);
    float x = 0, y = 0;
    // Takes off the bar, then the scale of 1.5: 150 / 1.5 = 100 and (155 - 80) / 1.5 = 50.
    fit.ToPicture(150, 155, 480, 320, x, y);
    EXPECT_FLOAT_EQ(x, 100.0f);
    EXPECT_FLOAT_EQ(y, 50.0f);
    // The picture covers rows 80 to 559: the first row counts as inside, and 80 + 480 = 560 is the
    // first one past it.
    EXPECT_FALSE(fit.Contains(150, 79));
    EXPECT_TRUE(fit.Contains(150, 80));
    EXPECT_FALSE(fit.Contains(150, 560));
}

TEST(WindowFit, TheWindowOpensAtTheLargestMultipleThatFitsTheDisplay)
{
    // The height limits here. 1080 / 320 would hold three whole pictures, yet 2 is expected, so
    // the window leaves part of the display's height free.
    EXPECT_EQ(ChooseWindowScale(1920, 1080, 480, 320), 2);
    // The same display with the screen upright: 1080 / 480 would hold two, and again one less is
    // expected.
    EXPECT_EQ(ChooseWindowScale(1920, 1080, 320, 480), 1);
    EXPECT_EQ(ChooseWindowScale(2560, 1440, 480, 320), 3);
    EXPECT_EQ(ChooseWindowScale(3840, 2160, 480, 320), 5);
    EXPECT_EQ(ChooseWindowScale(640, 640, 480, 320), 1);
    EXPECT_EQ(ChooseWindowScale(300, 200, 480, 320), 1) << "a display smaller than the screen still opens it";
}

// A 2 x 2 picture (GL rows, bottom first) drawn twice its size into a window one column wider on each side:
// each picture pixel covers a 2 x 2 block, upright, between black columns.
TEST(WindowFit, ThePictureIsDrawnScaledAndUprightBetweenBlackBars)
{
    const std::vector<std::uint8_t> rgba = {10, 20, 30, 255, 40,  50,  60,  255,  // bottom row
                                            70, 80, 90, 255, 100, 110, 120, 255}; // top row
    // The height limits the scale to 2, so the picture is 4 x 4 and (6 - 4) / 2 = 1 column remains
    // on each side.
    const WindowFit fit = FitPictureInWindow(6, 4, 2, 2);
    ASSERT_EQ(fit.x, 1);
    std::vector<std::uint32_t> pixels;
    DrawPictureInWindow(rgba, 2, 2, fit, 6, 4, pixels);
    // Window pixels are 0xRRGGBB with the alpha dropped. a is the top left picture pixel, 70, 80,
    // 90 or 0x46, 0x50, 0x5A, and c the bottom left one, 10, 20, 30.
    const std::uint32_t a = 0x46505A, b = 0x646E78, c = 0x0A141E, d = 0x28323C;
    // The window's rows run from the top, while the picture's start at the bottom, so a and b,
    // stored last, must come first here.
    EXPECT_EQ(pixels, (std::vector<std::uint32_t>{0, a, a, b, b, 0, //
                                                  0, a, a, b, b, 0, //
                                                  0, c, c, d, d, 0, //
                                                  0, c, c, d, d, 0}));
}
} // namespace
