#include "PlatformShell/Linux/DesktopWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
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

// A connection to the display that breaks (the server gone, the window's client killed) would end the
// process at once; it is said, and the session ends through its close event as when the window is closed.
int ReportLostConnection(Display* display)
{
    std::fprintf(stderr, "The connection to the display '%s' was lost: the window closes\n",
                 DisplayString(display));
    return 0;
}

// A finger dragged past the picture stays on the screen's edge: the pointer's position on the picture's
// nearest pixel.
void ClampToPicture(const WindowFit& fit, float& x, float& y)
{
    if (fit.width <= 0 || fit.height <= 0)
        return;
    x = std::clamp(x, static_cast<float>(fit.x), static_cast<float>(fit.x + fit.width - 1));
    y = std::clamp(y, static_cast<float>(fit.y), static_cast<float>(fit.y + fit.height - 1));
}

// Gravity along the screen's downward axis while the device lies still, and the tilt an arrow key gives.
const float kRestZ = -1.0f;
const float kArrowTilt = 0.5f;
} // namespace

void WindowFit::ToPicture(float windowX, float windowY, int pictureWidth, int pictureHeight, float& x,
                          float& y) const
{
    x = width > 0 ? (windowX - static_cast<float>(this->x)) * pictureWidth / width : windowX;
    y = height > 0 ? (windowY - static_cast<float>(this->y)) * pictureHeight / height : windowY;
}

bool WindowFit::Contains(float windowX, float windowY) const
{
    return windowX >= static_cast<float>(x) && windowX < static_cast<float>(x + width) &&
           windowY >= static_cast<float>(y) && windowY < static_cast<float>(y + height);
}

WindowFit FitPictureInWindow(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight)
{
    WindowFit fit;
    if (windowWidth <= 0 || windowHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0)
        return fit;
    // The side that limits the scale fills the window exactly; the other is rounded and centred.
    if (static_cast<long long>(windowWidth) * pictureHeight <=
        static_cast<long long>(windowHeight) * pictureWidth)
    {
        fit.width = windowWidth;
        fit.height = std::max(1, static_cast<int>(std::lround(static_cast<double>(pictureHeight) *
                                                              windowWidth / pictureWidth)));
    }
    else
    {
        fit.height = windowHeight;
        fit.width = std::max(1, static_cast<int>(std::lround(static_cast<double>(pictureWidth) *
                                                             windowHeight / pictureHeight)));
    }
    fit.x = (windowWidth - fit.width) / 2;
    fit.y = (windowHeight - fit.height) / 2;
    return fit;
}

int ChooseWindowScale(int displayWidth, int displayHeight, int pictureWidth, int pictureHeight)
{
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return 1;
    const int across = displayWidth * 7 / 8 / pictureWidth;
    const int down = displayHeight * 7 / 8 / pictureHeight;
    return std::max(1, std::min(across, down));
}

void DrawPictureInWindow(const std::vector<std::uint8_t>& rgba, int pictureWidth, int pictureHeight,
                         const WindowFit& fit, int windowWidth, int windowHeight,
                         std::vector<std::uint32_t>& pixels)
{
    pixels.assign(static_cast<std::size_t>(std::max(windowWidth, 0)) * std::max(windowHeight, 0), 0);
    if (pictureWidth <= 0 || pictureHeight <= 0 || fit.width <= 0 || fit.height <= 0 ||
        rgba.size() < static_cast<std::size_t>(pictureWidth) * pictureHeight * 4)
        return;
    // Nearest pixel: every window pixel of the picture's rectangle takes the picture pixel under its centre.
    std::vector<int> columns(static_cast<std::size_t>(fit.width));
    for (int x = 0; x < fit.width; ++x)
        columns[x] = std::min(pictureWidth - 1, static_cast<int>((x + 0.5) * pictureWidth / fit.width));
    const int top = std::max(fit.y, 0);
    const int bottom = std::min(fit.y + fit.height, windowHeight);
    const int left = std::max(fit.x, 0);
    const int right = std::min(fit.x + fit.width, windowWidth);
    for (int y = top; y < bottom; ++y)
    {
        const int row =
            std::min(pictureHeight - 1, static_cast<int>((y - fit.y + 0.5) * pictureHeight / fit.height));
        // GL rows run bottom-up, the window's top-down.
        const std::uint8_t* source =
            rgba.data() + static_cast<std::size_t>(pictureHeight - 1 - row) * pictureWidth * 4;
        std::uint32_t* target = pixels.data() + static_cast<std::size_t>(y) * windowWidth;
        for (int x = left; x < right; ++x)
        {
            const std::uint8_t* p = source + columns[x - fit.x] * 4;
            target[x] =
                (static_cast<std::uint32_t>(p[0]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[2];
        }
    }
}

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
            m_TiltChanged = true;
            return;
        case WindowEvent::kKeyRight:
            m_Right = down;
            m_RightTapped |= down;
            m_TiltChanged = true;
            return;
        case WindowEvent::kKeyUp:
            m_Up = down;
            m_UpTapped |= down;
            m_TiltChanged = true;
            return;
        case WindowEvent::kKeyDown:
            m_Down = down;
            m_DownTapped |= down;
            m_TiltChanged = true;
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
    case WindowEvent::kHidden:
    case WindowEvent::kFocusOut:
    case WindowEvent::kShown:
    case WindowEvent::kFocusIn:
    {
        // Hiding and losing the focus come together when a window is minimised: the application resigns
        // once, and becomes active again with the first of showing and regaining the focus.
        const bool active = event.type == WindowEvent::kShown || event.type == WindowEvent::kFocusIn;
        if (active == m_Active)
            return;
        m_Active = active;
        ScriptedInputEvent change;
        change.frame = frame;
        change.kind = active ? ScriptedInputEvent::kBecomeActive : ScriptedInputEvent::kResignActive;
        out.push_back(change);
        return;
    }
    }
}

void WindowInputTranslator::EndFrame(int frame, std::vector<ScriptedInputEvent>& out)
{
    // The keys tilt the device only when one goes down or up: in between, the last tilt stands, whether
    // the keys gave it or an input script did.
    if (!m_TiltChanged)
        return;
    bool tapReleased = false;
    const auto tilt = [&tapReleased](bool held, bool& tapped)
    {
        const bool on = held || tapped;
        tapReleased |= tapped && !held;
        tapped = false;
        return on ? kArrowTilt : 0.0f;
    };
    ScriptedInputEvent sample;
    sample.frame = frame;
    sample.kind = ScriptedInputEvent::kAcceleration;
    sample.acceleration[0] = tilt(m_Right, m_RightTapped) - tilt(m_Left, m_LeftTapped);
    sample.acceleration[1] = tilt(m_Up, m_UpTapped) - tilt(m_Down, m_DownTapped);
    sample.acceleration[2] = kRestZ;
    out.push_back(sample);
    // A key that went down and up within the frame tilted for this one; its release is the next frame's.
    m_TiltChanged = tapReleased;
}

struct DesktopWindow::State
{
    Display* display = nullptr;
    Window window = 0;
    // The window was made (it may have been destroyed from outside since).
    bool created = false;
    // The connection broke; every later request fails at once. Its close event was delivered.
    bool lost = false;
    bool lostClosed = false;
    GC gc = nullptr;
    Atom deleteWindow = 0;
    XImage* image = nullptr;
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint32_t> drawn;
    // The multiple of the picture the window opens at (0 until chosen).
    int scale = 0;
    // The picture's size and the window's (as the server last reported it).
    int width = 0;
    int height = 0;
    int windowWidth = 0;
    int windowHeight = 0;
    // The image's size: the window's when it was made.
    int imageWidth = 0;
    int imageHeight = 0;
    WindowFit fit;
};

DesktopWindow::~DesktopWindow()
{
    Close();
}

bool DesktopWindow::Open(std::string& error, int scale)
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
    XSetIOErrorHandler(ReportLostConnection);
    m_State = new State();
    m_State->display = display;
    XSetIOErrorExitHandler(
        display, [](Display*, void* state) { static_cast<State*>(state)->lost = true; }, m_State);
    m_State->scale = std::max(scale, 0);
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

// Makes the window, or gives it the picture's shape: the window opens at a whole multiple of the screen's
// size in the orientation shown; a person may resize it, and the picture keeps its shape inside.
bool DesktopWindow::Shape(int width, int height)
{
    Display* display = m_State->display;
    const int screen = DefaultScreen(display);
    if (m_State->scale <= 0)
        m_State->scale =
            ChooseWindowScale(DisplayWidth(display, screen), DisplayHeight(display, screen), width, height);
    const int windowWidth = width * m_State->scale;
    const int windowHeight = height * m_State->scale;
    if (!m_State->created)
    {
        m_State->window =
            XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, windowWidth, windowHeight, 0,
                                BlackPixel(display, screen), BlackPixel(display, screen));
        XStoreName(display, m_State->window, "Dravenholt");
        XSelectInput(display, m_State->window,
                     ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                         KeyReleaseMask | StructureNotifyMask | FocusChangeMask);
        m_State->deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(display, m_State->window, &m_State->deleteWindow, 1);
        m_State->gc = XCreateGC(display, m_State->window, 0, nullptr);
        m_State->created = true;
    }
    XSizeHints* hints = XAllocSizeHints();
    if (hints != nullptr)
    {
        // A window manager may keep the picture's shape while the window is resized; it need not.
        hints->flags = PSize | PMinSize | PAspect;
        hints->width = windowWidth;
        hints->height = windowHeight;
        hints->min_width = width;
        hints->min_height = height;
        hints->min_aspect.x = hints->max_aspect.x = width;
        hints->min_aspect.y = hints->max_aspect.y = height;
        XSetWMNormalHints(display, m_State->window, hints);
        XFree(hints);
    }
    if (m_State->image != nullptr)
        XResizeWindow(display, m_State->window, windowWidth, windowHeight);
    else
        XMapWindow(display, m_State->window);
    m_State->width = width;
    m_State->height = height;
    m_State->windowWidth = windowWidth;
    m_State->windowHeight = windowHeight;
    XFlush(display);
    return MakeImage();
}

// An image of the window's size; the window's pixels belong to the vector, not to the image.
bool DesktopWindow::MakeImage()
{
    if (m_State->image != nullptr)
    {
        m_State->image->data = nullptr;
        XDestroyImage(m_State->image);
        m_State->image = nullptr;
    }
    Display* display = m_State->display;
    const int screen = DefaultScreen(display);
    m_State->imageWidth = m_State->windowWidth;
    m_State->imageHeight = m_State->windowHeight;
    m_State->pixels.assign(static_cast<std::size_t>(m_State->imageWidth) * m_State->imageHeight, 0);
    m_State->image = XCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                                  ZPixmap, 0, reinterpret_cast<char*>(m_State->pixels.data()),
                                  m_State->imageWidth, m_State->imageHeight, 32, 0);
    m_State->fit =
        FitPictureInWindow(m_State->windowWidth, m_State->windowHeight, m_State->width, m_State->height);
    return m_State->image != nullptr;
}

void DesktopWindow::Poll(std::vector<WindowEvent>& events)
{
    if (m_State == nullptr)
        return;
    Display* display = m_State->display;
    while (!m_State->lost && XPending(display) > 0)
    {
        XEvent x;
        XNextEvent(display, &x);
        WindowEvent event;
        switch (x.type)
        {
        case ButtonPress:
        case ButtonRelease:
        {
            // A press on the black bars beside the picture touches nothing.
            if (x.type == ButtonPress &&
                !m_State->fit.Contains(static_cast<float>(x.xbutton.x), static_cast<float>(x.xbutton.y)))
                continue;
            event.type = x.type == ButtonPress ? WindowEvent::kButtonPress : WindowEvent::kButtonRelease;
            float windowX = static_cast<float>(x.xbutton.x);
            float windowY = static_cast<float>(x.xbutton.y);
            ClampToPicture(m_State->fit, windowX, windowY);
            m_State->fit.ToPicture(windowX, windowY, m_State->width, m_State->height, event.x, event.y);
            event.button = static_cast<int>(x.xbutton.button);
            event.modifier = (x.xbutton.state & ControlMask) != 0;
            break;
        }
        case MotionNotify:
        {
            event.type = WindowEvent::kMotion;
            float windowX = static_cast<float>(x.xmotion.x);
            float windowY = static_cast<float>(x.xmotion.y);
            ClampToPicture(m_State->fit, windowX, windowY);
            m_State->fit.ToPicture(windowX, windowY, m_State->width, m_State->height, event.x, event.y);
            break;
        }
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
        case ConfigureNotify:
            // Resized: the next picture is drawn to the new size.
            m_State->windowWidth = std::max(1, x.xconfigure.width);
            m_State->windowHeight = std::max(1, x.xconfigure.height);
            m_State->fit = FitPictureInWindow(m_State->windowWidth, m_State->windowHeight, m_State->width,
                                              m_State->height);
            continue;
        case UnmapNotify:
        {
            // A window destroyed from outside is unmapped first: that is its close, not its hiding.
            XEvent destroyed;
            if (XCheckTypedWindowEvent(display, m_State->window, DestroyNotify, &destroyed))
            {
                m_State->window = 0;
                event.type = WindowEvent::kClose;
                break;
            }
            event.type = WindowEvent::kHidden;
            break;
        }
        case MapNotify:
            event.type = WindowEvent::kShown;
            break;
        case FocusIn:
        case FocusOut:
            // Focus that moves inside the window or only for a grab (a menu, a key combination held) stays.
            if (x.xfocus.mode == NotifyGrab || x.xfocus.mode == NotifyUngrab ||
                x.xfocus.detail == NotifyInferior || x.xfocus.detail == NotifyPointer)
                continue;
            event.type = x.type == FocusIn ? WindowEvent::kFocusIn : WindowEvent::kFocusOut;
            break;
        default:
            continue;
        }
        events.push_back(event);
    }
    if (m_State->lost && !m_State->lostClosed)
    {
        m_State->lostClosed = true;
        m_State->window = 0;
        WindowEvent closed;
        closed.type = WindowEvent::kClose;
        events.push_back(closed);
    }
}

void DesktopWindow::Show(const std::vector<std::uint8_t>& rgba, int width, int height)
{
    if (m_State == nullptr || m_State->lost || (m_State->created && m_State->window == 0) || width <= 0 ||
        height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4)
        return;
    if ((!m_State->created || width != m_State->width || height != m_State->height ||
         m_State->image == nullptr) &&
        !Shape(width, height))
        return;
    if ((m_State->imageWidth != m_State->windowWidth || m_State->imageHeight != m_State->windowHeight) &&
        !MakeImage())
        return;
    std::vector<std::uint32_t>& drawn = m_State->drawn;
    DrawPictureInWindow(rgba, width, height, m_State->fit, m_State->imageWidth, m_State->imageHeight, drawn);
    XImage* image = m_State->image;
    // The usual 24-bit visual takes the words as they are; any other goes pixel by pixel.
    const std::uint16_t probe = 1;
    const bool littleEndian = *reinterpret_cast<const std::uint8_t*>(&probe) == 1;
    const bool direct = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
                        image->green_mask == 0xFF00 && image->blue_mask == 0xFF &&
                        image->bytes_per_line == m_State->imageWidth * 4 &&
                        (image->byte_order == LSBFirst) == littleEndian;
    if (direct)
        m_State->pixels.swap(drawn);
    else
    {
        for (int y = 0; y < m_State->imageHeight; ++y)
            for (int x = 0; x < m_State->imageWidth; ++x)
                XPutPixel(image, x, y, drawn[static_cast<std::size_t>(y) * m_State->imageWidth + x]);
    }
    image->data = reinterpret_cast<char*>(m_State->pixels.data());
    XPutImage(m_State->display, m_State->window, m_State->gc, image, 0, 0, 0, 0,
              static_cast<unsigned>(m_State->imageWidth), static_cast<unsigned>(m_State->imageHeight));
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
    // After a lost connection these fail at once, and free what they hold.
    if (m_State->gc != nullptr)
        XFreeGC(m_State->display, m_State->gc);
    if (m_State->window != 0)
        XDestroyWindow(m_State->display, m_State->window);
    XCloseDisplay(m_State->display);
    delete m_State;
    m_State = nullptr;
}
