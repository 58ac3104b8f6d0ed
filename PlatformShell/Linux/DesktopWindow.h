#pragma once
// A desktop window for a person playing (--window): an X11 window showing the frames the GL context draws
// upright, turned by the screen's orientation (FramePresentation.h), at a whole multiple of the screen's size
// and scaled to fit when the window is resized, whose mouse, keys and close button stand in for the phone's
// touch screen, sensor, keyboard and terminate event, and whose hiding and focus are the application's
// resigning and becoming active. The window's events pass through WindowInputTranslator, the seam tests
// drive without a display, which turns them into the same timeline events an input script holds.

#include <cstdint>
#include <string>
#include <vector>

#include "PlatformShell/Linux/FramePresentation.h"
#include "PlatformShell/Linux/InputScript.h"

/// Where a picture is drawn in a window: scaled by the same factor both ways to the largest size that fits,
/// centred, the rest of the window black.
struct WindowFit
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    /// A window point as a point of the picture (pixels of the picture at its own size).
    void ToPicture(float windowX, float windowY, int pictureWidth, int pictureHeight, float& x,
                   float& y) const;
    bool Contains(float windowX, float windowY) const;
};
WindowFit FitPictureInWindow(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight);

/// The largest whole multiple (1 or more) of the picture that fits the display with room left for the
/// desktop's panels and the window's frame: at most 7/8 of the display's width and height.
int ChooseWindowScale(int displayWidth, int displayHeight, int pictureWidth, int pictureHeight);

/// Draws RGBA8 rows (bottom row first) into a window of windowWidth x windowHeight pixels as 0x00RRGGBB
/// words, top row first, where fit says; the rest is black.
void DrawPictureInWindow(const std::vector<std::uint8_t>& rgba, int pictureWidth, int pictureHeight,
                         const WindowFit& fit, int windowWidth, int windowHeight,
                         std::vector<std::uint32_t>& pixels);

/// One event of the desktop window; pointer positions in pixels (origin top left) of the picture it shows,
/// at the picture's own size whatever the window's.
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
        /// The window was unmapped (hidden or minimised) or mapped again.
        kHidden,
        kShown,
        /// The window lost or gained the keyboard focus.
        kFocusOut,
        kFocusIn,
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
/// press a second touch follows, mirrored through the window's centre; the arrow keys tilt the device (a
/// sample in a frame in which one went down or up, so that a tilt an input script gave stands until then);
/// typed text goes to an open on-screen keyboard, Return presses its Done. Window points become the portrait
/// points of the screen under them, by the orientation the window shows. Hiding the window or taking its
/// focus resigns active once; showing it or giving the focus back becomes active.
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
    /// The frame's sensor sample, after its window events, when an arrow key went down or up.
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
    // An arrow key went down or up since the last sample.
    bool m_TiltChanged = false;
    bool m_KeyboardWasActive = false;
    std::string m_KeyboardText;
    bool m_CloseRequested = false;
    bool m_Active = true;
};

/// The X11 window; all calls on the main thread.
class DesktopWindow
{
public:
    ~DesktopWindow();
    /// Connects to the display; false with the reason in error when there is none. The window itself appears
    /// with the first picture shown, in that picture's shape, scale times its size (0: the largest multiple
    /// that fits the display, ChooseWindowScale).
    bool Open(std::string& error, int scale = 0);
    /// The events that arrived since the last call; a connection to the display that broke is a close.
    void Poll(std::vector<WindowEvent>& events);
    /// Shows RGBA8 rows, bottom row first; a picture of another shape than the last reshapes the window.
    void Show(const std::vector<std::uint8_t>& rgba, int width, int height);
    void Close();

private:
    struct State;
    bool Shape(int width, int height);
    bool MakeImage();
    State* m_State = nullptr;
};
