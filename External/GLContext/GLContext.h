#pragma once
// A headless OpenGL ES 1.1 context: the stand-in for the phone's GL layer.

/// What to create; the defaults give a small RGBA8 frame with a 16-bit depth buffer.
struct GLContextDesc
{
    int width = 64;
    int height = 64;
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 16;
    int stencilBits = 0;
};

struct GLContext;

/// Creates a context with its pbuffer and makes it current; null (with a logged error) on failure.
GLContext* CreateGLContext(const GLContextDesc& desc = GLContextDesc());
/// Makes the context current on the calling thread.
bool MakeGLContextCurrent(GLContext* context);
/// Finishes the frame (a pbuffer has nothing to show; this only waits for the drawing to complete).
void SwapGLContext(GLContext* context);
/// Releases the context; null is allowed.
void DestroyGLContext(GLContext* context);

int GetGLContextWidth(const GLContext* context);
int GetGLContextHeight(const GLContext* context);
