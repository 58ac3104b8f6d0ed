#pragma once
// The one window of the program: a headless GL ES 1.1 context (External/GLContext) standing in for the
// phone's screen, and the window surface the engine draws into - a framebuffer object with a colour
// renderbuffer and a 16-bit depth renderbuffer. Main thread only.

#include <cstdint>
#include <vector>

struct GLContext;

/// The framebuffer objects of the window; names are 0 while they do not exist.
struct WindowSurface
{
    /// Requested colour format (GL_RGB565_OES); the storage follows the layer's, which is RGBA8 here.
    unsigned colorFormat = 0;
    /// Depth renderbuffer format; 0 makes no depth buffer.
    unsigned depthFormat = 0;
    unsigned framebuffer = 0;
    unsigned colorRenderbuffer = 0;
    unsigned depthRenderbuffer = 0;
    float width = 0.0f;
    float height = 0.0f;
};

/// What to create; the defaults give the phone's portrait screen.
struct WindowDesc
{
    /// The layer's bounds in points; the surface rounds them to whole pixels.
    float width = 320.0f;
    float height = 480.0f;
};

/// The GL layer standing in for the view's drawable: its context and size.
struct WindowLayer
{
    GLContext* context = nullptr;
    float width = 0.0f;
    float height = 0.0f;
};

/// Creates the context, the window surface and the main view; the surface's size in pixels on success.
bool CreateWindow(const WindowDesc& desc, int* width, int* height);
/// The framebuffer with its renderbuffers over the layer. False, with nothing left behind, when the
/// storage is refused, the framebuffer is incomplete or GL reports an error.
bool CreateWindowSurface(const WindowLayer& layer, unsigned colorFormat, unsigned depthFormat,
                         WindowSurface& surface);
/// Shows the colour renderbuffer: the frame is finished; read back only when a frame reader is set.
void PresentSurface(WindowSurface& surface);
void DestroyWindowSurface(WindowSurface& surface);
/// Destroys the window's surface and context (the shell's last step).
void DestroyWindow();

/// The window's surface and layer; null before CreateWindow.
WindowSurface* GetWindowSurface();
GLContext* GetWindowContext();

/// Called by PresentSurface with the presented frame's number (0 for the first presented frame); last is
/// true for the present the shell makes before it quits.
using PresentedFrameReader = void (*)(WindowSurface& surface, int frame, bool last, void* userData);
void SetPresentedFrameReader(PresentedFrameReader reader, void* userData);
/// The next present is the last of the run.
void MarkNextPresentLast();
/// How many presents the window made since it was created.
int GetPresentedFrameCount();

/// The colour renderbuffer's pixels as RGBA8 rows, bottom row first; false on a GL error.
bool ReadSurfacePixels(const WindowSurface& surface, std::vector<std::uint8_t>& rgba);
