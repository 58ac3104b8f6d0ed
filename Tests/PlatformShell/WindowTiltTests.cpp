// The window's arrow keys tilt the device when one goes down or up; between those, the last tilt stands,
// including one an input script gave while the window is open.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "PlatformShell/Linux/Accelerometer.h"
#include "PlatformShell/Linux/DesktopWindow.h"
#include "PlatformShell/Linux/PlayerInput.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/Misc/PlayerPlatform.h"

#include <gtest/gtest.h>

namespace
{
WindowEvent Arrow(WindowEvent::Type type, WindowEvent::Key key)
{
    WindowEvent event;
    event.type = type;
    event.key = key;
    return event;
}

const WindowEvent kRightDown = Arrow(WindowEvent::kKeyPress, WindowEvent::kKeyRight);
const WindowEvent kRightUp = Arrow(WindowEvent::kKeyRelease, WindowEvent::kKeyRight);
const WindowEvent kLeftDown = Arrow(WindowEvent::kKeyPress, WindowEvent::kKeyLeft);
const WindowEvent kUpDown = Arrow(WindowEvent::kKeyPress, WindowEvent::kKeyUp);
const WindowEvent kLeftUp = Arrow(WindowEvent::kKeyRelease, WindowEvent::kKeyLeft);
const WindowEvent kUpUp = Arrow(WindowEvent::kKeyRelease, WindowEvent::kKeyUp);

struct TiltFrame
{
    std::vector<WindowEvent> events;
    // The sample the frame ends with, "" when it has none.
    std::string sample;
};

std::string SampleOf(const std::vector<ScriptedInputEvent>& out)
{
    std::string samples;
    for (const ScriptedInputEvent& event : out)
        if (event.kind == ScriptedInputEvent::kAcceleration)
            samples += FormatInputEvent(event);
    return samples;
}

// Frame by frame: a key's tilt is 0.5 g along its axis, the rest tilt 1 g straight down.
TEST(WindowInputTranslator, TheArrowKeysGiveASampleOnlyWhenOneGoesDownOrUp)
{
    const std::vector<TiltFrame> frames = {
        {{}, ""},
        {{kRightDown}, "2 accel 0.5 0 -1"},
        {{}, ""},
        {{kRightUp}, "4 accel 0 0 -1"},
        {{}, ""},
        // A tap within one frame tilts for that frame; its release is the next frame's sample.
        {{kRightDown, kRightUp}, "6 accel 0.5 0 -1"},
        {{}, "7 accel 0 0 -1"},
        {{}, ""},
        {{kLeftDown, kUpDown}, "9 accel -0.5 0.5 -1"},
        {{kLeftUp}, "10 accel 0 0.5 -1"},
        {{}, ""},
        {{kUpUp}, "12 accel 0 0 -1"},
    };
    WindowInputTranslator translator(320, 480);
    for (size_t i = 0; i < frames.size(); ++i)
    {
        const int frame = static_cast<int>(i) + 1;
        std::vector<ScriptedInputEvent> out;
        for (const WindowEvent& event : frames[i].events)
            translator.Translate(event, frame, out);
        translator.EndFrame(frame, out);
        EXPECT_EQ(SampleOf(out), frames[i].sample) << "frame " << frame;
    }
}

double gTiltClock = 0.0;
double TiltClock()
{
    return gTiltClock;
}

// A session with an input script and an open window (its events from the test): the acceleration scripts
// see in each frame.
class WindowTilt : public testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zelvo-tilt-XXXXXX";
        const int file = mkstemp(pattern);
        ASSERT_GE(file, 0);
        close(file);
        m_Script = pattern;
        gTiltClock = 0.0;
        SetMonotonicClockSource(TiltClock);
        InitTouchInput();
    }
    void TearDown() override
    {
        CleanupTouchInput();
        ResetAccelerometer();
        SetMonotonicClockSource(nullptr);
        std::remove(m_Script.c_str());
    }

    std::vector<std::string> Run(const std::string& script, std::vector<std::vector<WindowEvent>> byFrame)
    {
        std::ofstream(m_Script) << script;
        PlayerInput input;
        std::string error;
        EXPECT_TRUE(input.LoadScript(m_Script, error)) << error;
        int frame = 0;
        input.SetWindowEventSource(
            [&](std::vector<WindowEvent>& events)
            {
                ++frame;
                if (frame < static_cast<int>(byFrame.size()))
                    events = byFrame[frame];
            },
            320, 480);
        std::vector<std::string> seen;
        for (int f = 1; f < static_cast<int>(byFrame.size()); ++f)
        {
            gTiltClock += 1.0 / 30.0;
            input.BeforeFrame(f);
            AdvanceTouchFrame();
            const Vector3f a = GetCurrentAcceleration();
            char text[64];
            std::snprintf(text, sizeof(text), "%g %g %g", a.x, a.y, a.z);
            seen.push_back(text);
        }
        input.Close();
        return seen;
    }

    std::string m_Script;
};

// The script leans the device forward in frame 2 and back in frame 7: the window, with no key going down or
// up, leaves each tilt standing; the right arrow pressed in frame 4 tilts right, its release in frame 6
// gives the rest tilt.
TEST_F(WindowTilt, AScriptedTiltStandsUntilAnArrowKeyGoesDownOrUp)
{
    const std::vector<std::string> seen = Run("2 accel 0 0.3 -0.95\n7 accel 0 -0.3 -0.95\n",
                                              {{}, {}, {}, {}, {kRightDown}, {}, {kRightUp}, {}, {}, {}});
    const std::vector<std::string> expected = {"0 0 0",        "0 0.3 -0.95",  "0 0.3 -0.95",
                                               "0.5 0 -1",     "0.5 0 -1",     "0 0 -1",
                                               "0 -0.3 -0.95", "0 -0.3 -0.95", "0 -0.3 -0.95"};
    EXPECT_EQ(seen, expected);
}
} // namespace
