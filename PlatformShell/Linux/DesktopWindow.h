#pragma once
// A desktop window for a person playing (--window): an X11 window of the screen's size showing the frames
// the GL context draws upright, turned by the screen's orientation (FramePresentation.h), whose mouse, keys
// and close button stand in for the phone's touch screen, sensor, keyboard and terminate event. The window's
// events pass through WindowInputTranslator, the seam tests drive without a display, which turns them into
// the same timeline events an input script holds.

#include <cstdint>
#include <string>
#include <vector>

#include "PlatformShell/Linux/FramePresentation.h"
#include "PlatformShell/Linux/InputScript.h"

/// One event of the desktop window, in window pixels (origin top left) of the picture it shows.
struct WindowEvent
{
    enum Type
    {
        kButtonPress,
        kButtonRelease,
        kMotion,
        kKeyPress,
        kKeyRelease,
        kClose,
    };
    enum Key
    {
        kKeyOther,
        kKeyLeft,
        kKeyRight,
        kKeyUp,
        kKeyDown,
        kKeyBackspace,
        kKeyReturn,
    };

    Type type = kMotion;
    float x = 0.0f;
    float y = 0.0f;
    /// 1 for the left button; other buttons make no touches.
    int button = 1;
    /// The second-touch modifier (Ctrl) was held.
    bool modifier = false;
    Key key = kKeyOther;
    /// What a key press typed (UTF-8), if anything.
    std::string text;
};

/// Turns window events into timeline events: the left button held is the first touch; with Ctrl held at the
/// press a second touch follows, mirrored through the window's centre; the arrow keys tilt the device (one
/// sample a frame); typed text goes to an open on-screen keyboard, Return presses its Done. Window points
/// become the portrait points of the screen under them, by the orientation the window shows.
class WindowInputTranslator
{
public:
    /// width and height: the screen in portrait points.
    WindowInputTranslator(float width, float height)
    {
        m_Presentation.surfaceWidth = static_cast<int>(width);
        m_Presentation.surfaceHeight = static_cast<int>(height);
    }
    /// The orientation of the picture the window shows (portrait until the first frame is shown).
    void SetOrientation(int orientation) { m_Presentation.orientation = orientation; }

    void Translate(const WindowEvent& event, int frame, std::vector<ScriptedInputEvent>& out);
    /// The frame's sensor sample, after its window events.
    void EndFrame(int frame, std::vector<ScriptedInputEvent>& out);
    bool CloseRequested() const { return m_CloseRequested; }

private:
    ScriptedInputEvent MakeTouch(int frame, std::int64_t id, int phase, float x, float y) const;

    FramePresentation m_Presentation;
    bool m_Pressed = false;
    bool m_TwoTouches = false;
    std::int64_t m_NextId = 1;
    std::int64_t m_FirstId = 0;
    std::int64_t m_SecondId = 0;
    // An arrow key is held, or was pressed since the last frame (a tap shorter than a frame still tilts
    // for one frame).
    bool m_Left = false, m_LeftTapped = false;
    bool m_Right = false, m_RightTapped = false;
    bool m_Up = false, m_UpTapped = false;
    bool m_Down = false, m_DownTapped = false;
    bool m_KeyboardWasActive = false;
    std::string m_KeyboardText;
    bool m_CloseRequested = false;
};

/// The X11 window; all calls on the main thread.
class DesktopWindow
{
public:
    ~DesktopWindow();
    /// Connects to the display; false with the reason in error when there is none. The window itself appears
    /// with the first picture shown, in that picture's shape.
    bool Open(std::string& error);
    /// The events that arrived since the last call.
    void Poll(std::vector<WindowEvent>& events);
    /// Shows RGBA8 rows, bottom row first; a picture of another shape than the last reshapes the window.
    void Show(const std::vector<std::uint8_t>& rgba, int width, int height);
    void Close();

private:
    struct State;
    bool Shape(int width, int height);
    State* m_State = nullptr;
};
