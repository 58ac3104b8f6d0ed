/*
 * Owns the program's single GL context and the framebuffer object that the engine draws into in
 * place of a screen. CreateWindow makes the context current, builds the surface in it and
 * registers the main view; PresentSurface then finishes a frame and hands it to the optional
 * reader, which can fetch the pixels with ReadSurfacePixels. The state lives in globals without
 * locking, so the calls belong on one thread. DestroyWindow undoes the steps in reverse, because
 * GL names can be deleted only while their context exists.
 */
#include "PlatformShell/Linux/GLWindow.h"

#include <EGL/egl.h>
#include <GLES/gl.h>
#include <GLES/glext.h>

#include <algorithm>
#include <cmath>

#include "External/GLContext/GLContext.h"
#include "Runtime/Misc/PlayerPlatform.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// GL ES 1.1 reaches its framebuffer objects through an extension, whose entry points come from EGL.
struct FramebufferFunctions
{
    PFNGLGENFRAMEBUFFERSOESPROC genFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFEROESPROC bindFramebuffer = nullptr;
    PFNGLDELETEFRAMEBUFFERSOESPROC deleteFramebuffers = nullptr;
    PFNGLGENRENDERBUFFERSOESPROC genRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFEROESPROC bindRenderbuffer = nullptr;
    PFNGLDELETERENDERBUFFERSOESPROC deleteRenderbuffers = nullptr;
    PFNGLRENDERBUFFERSTORAGEOESPROC renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFEROESPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSOESPROC checkFramebufferStatus = nullptr;

    // Looks up the entry points once and then answers from the stored pointers. It can be called
    // before each use.
    bool Load()
    {
        if (checkFramebufferStatus != nullptr)
            return true;
        genFramebuffers =
            reinterpret_cast<PFNGLGENFRAMEBUFFERSOESPROC>(eglGetProcAddress("glGenFramebuffersOES"));
        bindFramebuffer =
            reinterpret_cast<PFNGLBINDFRAMEBUFFEROESPROC>(eglGetProcAddress("glBindFramebufferOES"));
        deleteFramebuffers =
            reinterpret_cast<PFNGLDELETEFRAMEBUFFERSOESPROC>(eglGetProcAddress("glDeleteFramebuffersOES"));
        genRenderbuffers =
            reinterpret_cast<PFNGLGENRENDERBUFFERSOESPROC>(eglGetProcAddress("glGenRenderbuffersOES"));
        bindRenderbuffer =
            reinterpret_cast<PFNGLBINDRENDERBUFFEROESPROC>(eglGetProcAddress("glBindRenderbufferOES"));
        deleteRenderbuffers =
            reinterpret_cast<PFNGLDELETERENDERBUFFERSOESPROC>(eglGetProcAddress("glDeleteRenderbuffersOES"));
        renderbufferStorage =
            reinterpret_cast<PFNGLRENDERBUFFERSTORAGEOESPROC>(eglGetProcAddress("glRenderbufferStorageOES"));
        framebufferRenderbuffer = reinterpret_cast<PFNGLFRAMEBUFFERRENDERBUFFEROESPROC>(
            eglGetProcAddress("glFramebufferRenderbufferOES"));
        const auto check = reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSOESPROC>(
            eglGetProcAddress("glCheckFramebufferStatusOES"));
        if (!genFramebuffers || !bindFramebuffer || !deleteFramebuffers || !genRenderbuffers ||
            !bindRenderbuffer || !deleteRenderbuffers || !renderbufferStorage || !framebufferRenderbuffer ||
            !check)
            return false;
        // Stored last, as this pointer is the mark that the whole set was found. If one lookup
        // fails it stays null, and the next call tries them all again.
        checkFramebufferStatus = check;
        return true;
    }
};

FramebufferFunctions gFBO;
GLContext* gContext = nullptr;
// Meaningful while gHaveSurface is true; GetWindowSurface returns null otherwise.
WindowSurface gSurface;
bool gHaveSurface = false;
// The main view is registered by address, so these two views are globals that outlive the window.
PlatformView gWindowView;
PlatformView gGLView;
PresentedFrameReader gFrameReader = nullptr;
void* gFrameReaderData = nullptr;
int gPresentedFrames = 0;
bool gNextPresentLast = false;

void PrintGLError(GLenum error, const char* operation)
{
    ConsolePrintf("OpenGLES error 0x%04X in %s\n", error, operation);
}

// Drains the error queue; the first error, or GL_NO_ERROR.
GLenum TakeGLError()
{
    const GLenum first = glGetError();
    // GL can hold several error flags at once. The limit of 16 ends the loop even where glGetError
    // keeps reporting an error, as it may without a usable context.
    for (int guard = 0; guard < 16 && glGetError() != GL_NO_ERROR; ++guard)
    {
    }
    return first;
}
} // namespace

bool CreateWindowSurface(const WindowLayer& layer, unsigned colorFormat, unsigned depthFormat,
                         WindowSurface& surface)
{
    // Starts from zero names, so a failure leaves nothing that looks created. Names the caller
    // still held here would be forgotten, not deleted: destroy an old surface first.
    surface = WindowSurface();
    surface.colorFormat = colorFormat;
    surface.depthFormat = depthFormat;
    if (!gFBO.Load())
    {
        ConsolePrintf("OpenGLES has no framebuffer objects; cannot create the window surface\n");
        return false;
    }
    // Discards errors left by earlier GL calls, which would otherwise be blamed on the storage
    // below.
    TakeGLError();
    // Rounds to the nearest pixel, halves away from zero: 320.5 becomes 321.
    const int width = static_cast<int>(std::lround(layer.width));
    const int height = static_cast<int>(std::lround(layer.height));

    // The caller's renderbuffer binding is put back on success and on failure. The new
    // framebuffer, in contrast, stays bound on success, so drawing goes into it from here on.
    GLint previousRenderbuffer = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING_OES, &previousRenderbuffer);

    gFBO.genRenderbuffers(1, &surface.colorRenderbuffer);
    gFBO.bindRenderbuffer(GL_RENDERBUFFER_OES, surface.colorRenderbuffer);
    // The layer's storage: the headless context draws in RGBA8.
    gFBO.renderbufferStorage(GL_RENDERBUFFER_OES, GL_RGBA8_OES, width, height);
    // The size is tested by itself because GL accepts a renderbuffer of zero width or height
    // without an error.
    if (width <= 0 || height <= 0 || TakeGLError() != GL_NO_ERROR)
    {
        gFBO.deleteRenderbuffers(1, &surface.colorRenderbuffer);
        surface.colorRenderbuffer = 0;
        gFBO.bindRenderbuffer(GL_RENDERBUFFER_OES, static_cast<GLuint>(previousRenderbuffer));
        ConsolePrintf("Failed to %s. Called from %s\n", "allocate the colour renderbuffer",
                      "CreateWindowSurface");
        return false;
    }
    surface.width = static_cast<float>(width);
    surface.height = static_cast<float>(height);

    gFBO.genFramebuffers(1, &surface.framebuffer);
    gFBO.bindFramebuffer(GL_FRAMEBUFFER_OES, surface.framebuffer);
    gFBO.framebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES,
                                 surface.colorRenderbuffer);
    // With a depth format of 0 the name stays 0, nothing is attached and DestroyWindowSurface
    // skips it.
    if (depthFormat != 0)
    {
        gFBO.genRenderbuffers(1, &surface.depthRenderbuffer);
        gFBO.bindRenderbuffer(GL_RENDERBUFFER_OES, surface.depthRenderbuffer);
        gFBO.renderbufferStorage(GL_RENDERBUFFER_OES, depthFormat, width, height);
        gFBO.framebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES,
                                     surface.depthRenderbuffer);
    }
    gFBO.bindRenderbuffer(GL_RENDERBUFFER_OES, static_cast<GLuint>(previousRenderbuffer));

    // A surface GL complains about would only draw garbage: refuse it.
    const GLenum error = TakeGLError();
    const GLenum status = gFBO.checkFramebufferStatus(GL_FRAMEBUFFER_OES);
    if (error != GL_NO_ERROR || status != GL_FRAMEBUFFER_COMPLETE_OES)
    {
        if (error != GL_NO_ERROR)
            PrintGLError(error, "CreateWindowSurface");
        else
            ConsolePrintf("Failed to %s. Called from %s\n", "complete the framebuffer",
                          "CreateWindowSurface");
        DestroyWindowSurface(surface);
        return false;
    }
    return true;
}

void DestroyWindowSurface(WindowSurface& surface)
{
    // Without the entry points no surface can have been created, so there is nothing to delete.
    if (!gFBO.Load())
        return;
    // The names belong to the window's context; deleting them with another one current would hit
    // that context's objects.
    if (gContext != nullptr)
        MakeGLContextCurrent(gContext);
    if (surface.depthRenderbuffer != 0)
        gFBO.deleteRenderbuffers(1, &surface.depthRenderbuffer);
    if (surface.colorRenderbuffer != 0)
        gFBO.deleteRenderbuffers(1, &surface.colorRenderbuffer);
    if (surface.framebuffer != 0)
    {
        // Unbinds the framebuffer before its deletion, so drawing no longer refers to it.
        gFBO.bindFramebuffer(GL_FRAMEBUFFER_OES, 0);
        gFBO.deleteFramebuffers(1, &surface.framebuffer);
    }
    // Zeroed names turn a second call into a no-op. The size and formats in the struct are left as
    // they were.
    surface.depthRenderbuffer = surface.colorRenderbuffer = surface.framebuffer = 0;
}

bool CreateWindow(const WindowDesc& desc, int* width, int* height)
{
    if (gContext != nullptr)
    {
        ErrorString("The window exists already");
        return false;
    }
    GLContextDesc contextDesc;
    // The context gets at least 1x1 pixels, but the layer below takes the size as given, so a
    // width of 0 still fails in CreateWindowSurface and the context is destroyed again.
    contextDesc.width = std::max(1, static_cast<int>(std::lround(desc.width)));
    contextDesc.height = std::max(1, static_cast<int>(std::lround(desc.height)));
    gContext = CreateGLContext(contextDesc);
    if (gContext == nullptr)
        return false;
    if (!MakeGLContextCurrent(gContext))
    {
        DestroyGLContext(gContext);
        gContext = nullptr;
        return false;
    }
    WindowLayer layer;
    layer.context = gContext;
    layer.width = desc.width;
    layer.height = desc.height;
    if (!CreateWindowSurface(layer, GL_RGB565_OES, GL_DEPTH_COMPONENT16_OES, gSurface))
    {
        DestroyGLContext(gContext);
        gContext = nullptr;
        return false;
    }
    gHaveSurface = true;
    glViewport(0, 0, static_cast<int>(gSurface.width), static_cast<int>(gSurface.height));

    gGLView.isGLView = true;
    gWindowView.subviews = {&gGLView};
    SetMainView(&gWindowView);
    // Restarts the numbering, so the reader gets 0 for the new window's first frame.
    gPresentedFrames = 0;
    if (width != nullptr)
        *width = static_cast<int>(gSurface.width);
    if (height != nullptr)
        *height = static_cast<int>(gSurface.height);
    return true;
}

void DestroyWindow()
{
    // Clears the main view only if it is still this window's; one set by other code stays.
    if (GetMainView() == &gWindowView)
        SetMainView(nullptr);
    // Must precede DestroyGLContext, since deleting the surface makes the context current.
    if (gHaveSurface)
        DestroyWindowSurface(gSurface);
    gHaveSurface = false;
    DestroyGLContext(gContext);
    gContext = nullptr;
}

WindowSurface* GetWindowSurface()
{
    return gHaveSurface ? &gSurface : nullptr;
}

GLContext* GetWindowContext()
{
    return gContext;
}

void SetPresentedFrameReader(PresentedFrameReader reader, void* userData)
{
    gFrameReader = reader;
    gFrameReaderData = userData;
}

void PresentSurface(WindowSurface& surface)
{
    // Steps in only when no context is current; another context that is current stays so.
    if (gContext != nullptr && eglGetCurrentContext() == EGL_NO_CONTEXT)
        MakeGLContextCurrent(gContext);
    const GLenum error = TakeGLError();
    // The error is logged and the frame is presented all the same. Draining the queue here also
    // keeps drawing errors out of the result of a ReadSurfacePixels call made by the reader.
    if (error != GL_NO_ERROR)
        PrintGLError(error, "PresentSurface");
    // A pbuffer has nothing to swap: presenting finishes the frame, and a reader may take its pixels.
    glFinish();
    if (gFrameReader != nullptr)
        gFrameReader(surface, gPresentedFrames, gNextPresentLast, gFrameReaderData);
    // Cleared after the reader has seen it, so a mark covers one present. The count rises
    // afterwards too, which makes it the number of the next frame.
    gNextPresentLast = false;
    ++gPresentedFrames;
}

void MarkNextPresentLast()
{
    gNextPresentLast = true;
}

int GetPresentedFrameCount()
{
    return gPresentedFrames;
}

bool ReadSurfacePixels(const WindowSurface& surface, std::vector<std::uint8_t>& rgba)
{
    const int width = static_cast<int>(surface.width);
    const int height = static_cast<int>(surface.height);
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u, 0);
    // An empty surface fails here, before GL is asked to write through the pointer of an empty
    // vector.
    if (rgba.empty() || !gFBO.Load())
        return false;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &previous);
    gFBO.bindFramebuffer(GL_FRAMEBUFFER_OES, surface.framebuffer);
    // Rows must be packed without padding to fit rgba. At width 321 a row has 1284 bytes; an
    // alignment of 8 would stretch it to 1288 and write past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    gFBO.bindFramebuffer(GL_FRAMEBUFFER_OES, static_cast<GLuint>(previous));
    return TakeGLError() == GL_NO_ERROR;
}
