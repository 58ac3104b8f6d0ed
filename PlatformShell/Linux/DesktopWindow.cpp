#include "PlatformShell/Linux/DesktopWindow.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Runtime/Input/OnScreenKeyboard.h"
#include "Runtime/Input/TouchInput.h"

// Last: the X11 headers define macros with common names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace
{
// A window destroyed from outside leaves requests that fail; the session ends through its close event, so
// such failures are not fatal.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// Gravity along the screen's downward axis while the device lies still, and the tilt an arrow key gives.
const float kRestZ = -1.0f;
const float kArrowTilt = 0.5f;
} // namespace

ScriptedInputEvent WindowInputTranslator::MakeTouch(int frame, std::int64_t id, int phase, float x,
                                                    float y) const
{
    ScriptedInputEvent event;
    event.frame = frame;
    event.kind = ScriptedInputEvent::kTouch;
    event.touchId = id;
    event.phase = phase;
    event.position = Vector2f(x, y);
    return event;
}

void WindowInputTranslator::Translate(const WindowEvent& event, int frame,
                                      std::vector<ScriptedInputEvent>& out)
{
    // Both fingers as portrait points of the screen; the second mirrored through the window's centre.
    const Vector2f first = m_Presentation.ToScreenPoint(event.x, event.y);
    const Vector2f second =
        m_Presentation.ToScreenPoint(static_cast<float>(m_Presentation.GetWidth()) - event.x,
                                     static_cast<float>(m_Presentation.GetHeight()) - event.y);
    const float mx = second.x;
    const float my = second.y;
    switch (event.type)
    {
    case WindowEvent::kButtonPress:
        if (event.button != 1 || m_Pressed)
            return;
        m_Pressed = true;
        m_TwoTouches = event.modifier;
        m_FirstId = m_NextId++;
        out.push_back(MakeTouch(frame, m_FirstId, kTouchBegan, first.x, first.y));
        if (m_TwoTouches)
        {
            m_SecondId = m_NextId++;
            out.push_back(MakeTouch(frame, m_SecondId, kTouchBegan, mx, my));
        }
        return;
    case WindowEvent::kMotion:
        if (!m_Pressed)
            return;
        out.push_back(MakeTouch(frame, m_FirstId, kTouchMoved, first.x, first.y));
        if (m_TwoTouches)
            out.push_back(MakeTouch(frame, m_SecondId, kTouchMoved, mx, my));
        return;
    case WindowEvent::kButtonRelease:
        if (event.button != 1 || !m_Pressed)
            return;
        m_Pressed = false;
        out.push_back(MakeTouch(frame, m_FirstId, kTouchEnded, first.x, first.y));
        if (m_TwoTouches)
            out.push_back(MakeTouch(frame, m_SecondId, kTouchEnded, mx, my));
        m_TwoTouches = false;
        return;
    case WindowEvent::kKeyPress:
    case WindowEvent::kKeyRelease:
    {
        const bool down = event.type == WindowEvent::kKeyPress;
        switch (event.key)
        {
        case WindowEvent::kKeyLeft:
            m_Left = down;
            m_LeftTapped |= down;
            return;
        case WindowEvent::kKeyRight:
            m_Right = down;
            m_RightTapped |= down;
            return;
        case WindowEvent::kKeyUp:
            m_Up = down;
            m_UpTapped |= down;
            return;
        case WindowEvent::kKeyDown:
            m_Down = down;
            m_DownTapped |= down;
            return;
        default:
            break;
        }
        if (!down)
            return;
        // Typing reaches only an open keyboard, from the text it opened with.
        const bool active = IsKeyboardActive();
        if (active && !m_KeyboardWasActive)
            m_KeyboardText = GetKeyboardViewState().inputText;
        m_KeyboardWasActive = active;
        if (!active)
            return;
        ScriptedInputEvent typed;
        typed.frame = frame;
        if (event.key == WindowEvent::kKeyReturn)
        {
            typed.kind = ScriptedInputEvent::kKeyboardDone;
            m_KeyboardWasActive = false;
            out.push_back(typed);
            return;
        }
        if (event.key == WindowEvent::kKeyBackspace)
        {
            if (m_KeyboardText.empty())
                return;
            // Removes the last UTF-8 character, continuation bytes with it.
            std::size_t end = m_KeyboardText.size() - 1;
            while (end > 0 && (static_cast<unsigned char>(m_KeyboardText[end]) & 0xC0) == 0x80)
                --end;
            m_KeyboardText.erase(end);
        }
        else if (!event.text.empty() && static_cast<unsigned char>(event.text[0]) >= 0x20 &&
                 event.text[0] != 0x7F)
            m_KeyboardText += event.text;
        else
            return;
        typed.kind = ScriptedInputEvent::kKeyboardText;
        typed.text = m_KeyboardText;
        out.push_back(typed);
        return;
    }
    case WindowEvent::kClose:
        m_CloseRequested = true;
        return;
    }
}

void WindowInputTranslator::EndFrame(int frame, std::vector<ScriptedInputEvent>& out)
{
    ScriptedInputEvent sample;
    sample.frame = frame;
    sample.kind = ScriptedInputEvent::kAcceleration;
    const auto tilt = [](bool held, bool& tapped)
    {
        const bool on = held || tapped;
        tapped = false;
        return on ? kArrowTilt : 0.0f;
    };
    sample.acceleration[0] = tilt(m_Right, m_RightTapped) - tilt(m_Left, m_LeftTapped);
    sample.acceleration[1] = tilt(m_Up, m_UpTapped) - tilt(m_Down, m_DownTapped);
    sample.acceleration[2] = kRestZ;
    out.push_back(sample);
}

struct DesktopWindow::State
{
    Display* display = nullptr;
    Window window = 0;
    // The window was made (it may have been destroyed from outside since).
    bool created = false;
    GC gc = nullptr;
    Atom deleteWindow = 0;
    XImage* image = nullptr;
    std::vector<char> pixels;
    int width = 0;
    int height = 0;
};

DesktopWindow::~DesktopWindow()
{
    Close();
}

bool DesktopWindow::Open(std::string& error)
{
    Close();
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        const char* name = std::getenv("DISPLAY");
        error = name == nullptr || name[0] == '\0'
                    ? "--window needs a display, and DISPLAY is not set"
                    : std::string("--window cannot open the display '") + name + "'";
        return false;
    }
    XSetErrorHandler(IgnoreXError);
    m_State = new State();
    m_State->display = display;
    // An image of the display's format must be possible before the player starts.
    const int screen = DefaultScreen(display);
    XImage* probe = XCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                                 ZPixmap, 0, nullptr, 1, 1, 32, 0);
    if (probe == nullptr)
    {
        error = "--window cannot make an image of the display's format";
        Close();
        return false;
    }
    XDestroyImage(probe);
    return true;
}

// Makes the window, or gives it the picture's shape: the window has the screen's size in the orientation
// shown, as the phone's screen has one.
bool DesktopWindow::Shape(int width, int height)
{
    Display* display = m_State->display;
    const int screen = DefaultScreen(display);
    if (!m_State->created)
    {
        m_State->window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                                              BlackPixel(display, screen), BlackPixel(display, screen));
        XStoreName(display, m_State->window, "Dravenholt");
        XSelectInput(display, m_State->window,
                     ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                         KeyReleaseMask | StructureNotifyMask);
        m_State->deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(display, m_State->window, &m_State->deleteWindow, 1);
        m_State->gc = XCreateGC(display, m_State->window, 0, nullptr);
        m_State->created = true;
    }
    XSizeHints* hints = XAllocSizeHints();
    if (hints != nullptr)
    {
        hints->flags = PMinSize | PMaxSize;
        hints->min_width = hints->max_width = width;
        hints->min_height = hints->max_height = height;
        XSetWMNormalHints(display, m_State->window, hints);
        XFree(hints);
    }
    if (m_State->image != nullptr)
    {
        XResizeWindow(display, m_State->window, width, height);
        // The pixels belong to the vector, not to the image.
        m_State->image->data = nullptr;
        XDestroyImage(m_State->image);
        m_State->image = nullptr;
    }
    else
        XMapWindow(display, m_State->window);
    m_State->width = width;
    m_State->height = height;
    m_State->pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
    m_State->image = XCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                                  ZPixmap, 0, m_State->pixels.data(), width, height, 32, 0);
    XFlush(display);
    return m_State->image != nullptr;
}

void DesktopWindow::Poll(std::vector<WindowEvent>& events)
{
    if (m_State == nullptr)
        return;
    Display* display = m_State->display;
    while (XPending(display) > 0)
    {
        XEvent x;
        XNextEvent(display, &x);
        WindowEvent event;
        switch (x.type)
        {
        case ButtonPress:
        case ButtonRelease:
            event.type = x.type == ButtonPress ? WindowEvent::kButtonPress : WindowEvent::kButtonRelease;
            event.x = static_cast<float>(x.xbutton.x);
            event.y = static_cast<float>(x.xbutton.y);
            event.button = static_cast<int>(x.xbutton.button);
            event.modifier = (x.xbutton.state & ControlMask) != 0;
            break;
        case MotionNotify:
            event.type = WindowEvent::kMotion;
            event.x = static_cast<float>(x.xmotion.x);
            event.y = static_cast<float>(x.xmotion.y);
            break;
        case KeyPress:
        case KeyRelease:
        {
            event.type = x.type == KeyPress ? WindowEvent::kKeyPress : WindowEvent::kKeyRelease;
            char buffer[32] = {};
            KeySym symbol = 0;
            const int length = XLookupString(&x.xkey, buffer, sizeof(buffer) - 1, &symbol, nullptr);
            switch (symbol)
            {
            case XK_Left:
                event.key = WindowEvent::kKeyLeft;
                break;
            case XK_Right:
                event.key = WindowEvent::kKeyRight;
                break;
            case XK_Up:
                event.key = WindowEvent::kKeyUp;
                break;
            case XK_Down:
                event.key = WindowEvent::kKeyDown;
                break;
            case XK_BackSpace:
                event.key = WindowEvent::kKeyBackspace;
                break;
            case XK_Return:
            case XK_KP_Enter:
                event.key = WindowEvent::kKeyReturn;
                break;
            default:
                if (length > 0)
                    event.text.assign(buffer, static_cast<std::size_t>(length));
                break;
            }
            // A held key repeats as release and press at once: keep it held.
            if (x.type == KeyRelease && XEventsQueued(display, QueuedAfterReading) > 0)
            {
                XEvent next;
                XPeekEvent(display, &next);
                if (next.type == KeyPress && next.xkey.time == x.xkey.time &&
                    next.xkey.keycode == x.xkey.keycode && event.key != WindowEvent::kKeyOther)
                {
                    XNextEvent(display, &next);
                    continue;
                }
            }
            break;
        }
        case ClientMessage:
            if (static_cast<Atom>(x.xclient.data.l[0]) != m_State->deleteWindow)
                continue;
            event.type = WindowEvent::kClose;
            break;
        case DestroyNotify:
            m_State->window = 0;
            event.type = WindowEvent::kClose;
            break;
        default:
            continue;
        }
        events.push_back(event);
    }
}

void DesktopWindow::Show(const std::vector<std::uint8_t>& rgba, int width, int height)
{
    if (m_State == nullptr || (m_State->created && m_State->window == 0) || width <= 0 || height <= 0 ||
        rgba.size() < static_cast<std::size_t>(width) * height * 4)
        return;
    if ((!m_State->created || width != m_State->width || height != m_State->height ||
         m_State->image == nullptr) &&
        !Shape(width, height))
        return;
    const int w = std::min(width, m_State->width);
    const int h = std::min(height, m_State->height);
    XImage* image = m_State->image;
    for (int y = 0; y < h; ++y)
    {
        // GL rows run bottom-up, the window's top-down.
        const std::uint8_t* source = rgba.data() + static_cast<std::size_t>(height - 1 - y) * width * 4;
        for (int x = 0; x < w; ++x)
        {
            const unsigned long pixel = (static_cast<unsigned long>(source[x * 4]) << 16) |
                                        (static_cast<unsigned long>(source[x * 4 + 1]) << 8) |
                                        source[x * 4 + 2];
            XPutPixel(image, x, y, pixel);
        }
    }
    XPutImage(m_State->display, m_State->window, m_State->gc, image, 0, 0, 0, 0, w, h);
    XFlush(m_State->display);
}

void DesktopWindow::Close()
{
    if (m_State == nullptr)
        return;
    if (m_State->image != nullptr)
    {
        // The pixels belong to the vector, not to the image.
        m_State->image->data = nullptr;
        XDestroyImage(m_State->image);
    }
    if (m_State->gc != nullptr)
        XFreeGC(m_State->display, m_State->gc);
    if (m_State->window != 0)
        XDestroyWindow(m_State->display, m_State->window);
    XCloseDisplay(m_State->display);
    delete m_State;
    m_State = nullptr;
}
