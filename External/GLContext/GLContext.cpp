/*
 * Sets up an off-screen OpenGL ES 1.x context through EGL, drawing into a pbuffer. Creation goes
 * from display to config, surface and context, and each step needs the one before; a failure is
 * logged and answered with null. The resulting handles live in one heap object that the caller
 * owns and gives back through DestroyGLContext. Drawing goes to whichever context is current on
 * the calling thread, so a thread has to call MakeGLContextCurrent before it uses a context
 * created elsewhere.
 */
#include "External/GLContext/GLContext.h"

#include "Runtime/Utilities/LogAssert.h"

#include <EGL/egl.h>
#include <GLES/gl.h>
#include <cstdlib>

// The size is the one asked for at creation and stays fixed, as the pbuffer is not resized.
struct GLContext
{
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;
    int width = 0;
    int height = 0;
};

static EGLDisplay OpenDisplay()
{
    // Mesa picks its platform from the environment; without a display server only the surfaceless one
    // initialises.
    if (std::getenv("EGL_PLATFORM") == nullptr)
        setenv("EGL_PLATFORM", "surfaceless", 0);
    // The platform variable has to be set before this call, because Mesa reads it when choosing
    // the display's platform.
    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display == EGL_NO_DISPLAY)
        return EGL_NO_DISPLAY;
    if (!eglInitialize(display, nullptr, nullptr))
        return EGL_NO_DISPLAY;
    return display;
}

GLContext* CreateGLContext(const GLContextDesc& desc)
{
    if (desc.width <= 0 || desc.height <= 0)
    {
        ErrorString(Format("Invalid GL context size %dx%d", desc.width, desc.height));
        return nullptr;
    }
    EGLDisplay display = OpenDisplay();
    if (display == EGL_NO_DISPLAY)
    {
        ErrorString(Format("Could not initialise EGL (error 0x%x)", eglGetError()));
        return nullptr;
    }

    // EGL treats the bit sizes as minimums, so the config found may have more bits than the
    // description asks for.
    const EGLint configAttributes[] = {
        EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RED_SIZE,
        desc.redBits,        EGL_GREEN_SIZE,    desc.greenBits,   EGL_BLUE_SIZE,   desc.blueBits,
        EGL_ALPHA_SIZE,      desc.alphaBits,    EGL_DEPTH_SIZE,   desc.depthBits,  EGL_STENCIL_SIZE,
        desc.stencilBits,    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    // EGL reports success even when nothing matches, hence the separate test of the count.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configCount) || configCount < 1)
    {
        ErrorString(Format("No EGL config for GL ES 1.x with a pbuffer (error 0x%x)", eglGetError()));
        return nullptr;
    }

    const EGLint surfaceAttributes[] = {EGL_WIDTH, desc.width, EGL_HEIGHT, desc.height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (surface == EGL_NO_SURFACE)
    {
        ErrorString(Format("Could not create the EGL pbuffer (error 0x%x)", eglGetError()));
        return nullptr;
    }

    // Selects which API the next eglCreateContext creates for; the setting belongs to the calling
    // thread.
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT)
    {
        ErrorString(Format("Could not create the GL ES 1.x context (error 0x%x)", eglGetError()));
        // No GLContext owns the surface yet, so it is released by hand here; from the allocation
        // below on, DestroyGLContext does that.
        eglDestroySurface(display, surface);
        return nullptr;
    }

    GLContext* result = new GLContext;
    result->display = display;
    result->surface = surface;
    result->context = context;
    result->width = desc.width;
    result->height = desc.height;
    if (!MakeGLContextCurrent(result))
    {
        DestroyGLContext(result);
        return nullptr;
    }
    return result;
}

bool MakeGLContextCurrent(GLContext* context)
{
    if (context == nullptr)
        return false;
    if (!eglMakeCurrent(context->display, context->surface, context->surface, context->context))
    {
        ErrorString(Format("Could not make the GL context current (error 0x%x)", eglGetError()));
        return false;
    }
    return true;
}

// glFinish works on the calling thread's current context, so the one passed must be current; the
// argument itself is only tested for null.
void SwapGLContext(GLContext* context)
{
    if (context != nullptr)
        glFinish();
}

void DestroyGLContext(GLContext* context)
{
    if (context == nullptr)
        return;
    // EGL puts off destroying a context or surface while it is current, so it is released first.
    // The calling thread is left without a current context and must make another current before
    // drawing again.
    eglMakeCurrent(context->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context->context != EGL_NO_CONTEXT)
        eglDestroyContext(context->display, context->context);
    if (context->surface != EGL_NO_SURFACE)
        eglDestroySurface(context->display, context->surface);
    // The display stays initialised: EGL displays are shared by the process and cheap to keep.
    delete context;
}

int GetGLContextWidth(const GLContext* context)
{
    return context ? context->width : 0;
}

int GetGLContextHeight(const GLContext* context)
{
    return context ? context->height : 0;
}
