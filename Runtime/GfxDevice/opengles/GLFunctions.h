/*
 * One macro list drives both the layout and the filling of the table: GLFunctionTable expands it
 * into one function pointer per entry, and the source that builds the real table expands it again
 * to take the address of each gl function. Device code calls through the mutable global gGL, while
 * GetRealGLFunctions() hands out a constant table to forward to. A replacement starts as a copy of
 * the real table, swaps the members it wants to watch and is assigned to gGL. Since gGL is filled
 * during static initialisation, static initialisers elsewhere that call through it depend on
 * initialisation order.
 */
#pragma once
// Every GL ES 1.1 entry point the device calls, reached through one replaceable table, so that tests can
// see (and forward) exactly what the device sends.
#include <GLES/gl.h>
#include <GLES/glext.h>

// X(return type, name without the gl prefix, parameter list, argument list)
#define GLES_FUNCTION_LIST(X)                                                                                \
    X(void, Enable, (GLenum cap), (cap))                                                                     \
    X(void, Disable, (GLenum cap), (cap))                                                                    \
    X(void, Hint, (GLenum target, GLenum mode), (target, mode))                                              \
    X(void, DepthFunc, (GLenum func), (func))                                                                \
    X(void, DepthMask, (GLboolean flag), (flag))                                                             \
    X(void, PolygonOffset, (GLfloat factor, GLfloat units), (factor, units))                                 \
    X(void, ColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a), (r, g, b, a))                   \
    X(void, ClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))                          \
    X(void, ClearDepthf, (GLfloat depth), (depth))                                                           \
    X(void, Clear, (GLbitfield mask), (mask))                                                                \
    X(void, AlphaFunc, (GLenum func, GLfloat ref), (func, ref))                                              \
    X(void, CullFace, (GLenum mode), (mode))                                                                 \
    X(void, FrontFace, (GLenum mode), (mode))                                                                \
    X(void, BlendFunc, (GLenum src, GLenum dst), (src, dst))                                                 \
    X(void, LightModelf, (GLenum pname, GLfloat param), (pname, param))                                      \
    X(void, LightModelfv, (GLenum pname, const GLfloat* params), (pname, params))                            \
    X(void, Materialf, (GLenum face, GLenum pname, GLfloat param), (face, pname, param))                     \
    X(void, Materialfv, (GLenum face, GLenum pname, const GLfloat* params), (face, pname, params))           \
    X(void, Color4f, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))                             \
    X(void, Fogf, (GLenum pname, GLfloat param), (pname, param))                                             \
    X(void, Fogx, (GLenum pname, GLfixed param), (pname, param))                                             \
    X(void, Fogfv, (GLenum pname, const GLfloat* params), (pname, params))                                   \
    X(void, Lightf, (GLenum light, GLenum pname, GLfloat param), (light, pname, param))                      \
    X(void, Lightfv, (GLenum light, GLenum pname, const GLfloat* params), (light, pname, params))            \
    X(void, Viewport, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))                                \
    X(void, Scissor, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))                                 \
    X(void, MatrixMode, (GLenum mode), (mode))                                                               \
    X(void, LoadIdentity, (), ())                                                                            \
    X(void, LoadMatrixf, (const GLfloat* m), (m))                                                            \
    X(void, MultMatrixf, (const GLfloat* m), (m))                                                            \
    X(void, Rotatef, (GLfloat angle, GLfloat x, GLfloat y, GLfloat z), (angle, x, y, z))                     \
    X(void, PushMatrix, (), ())                                                                              \
    X(void, PopMatrix, (), ())                                                                               \
    X(void, GetFloatv, (GLenum pname, GLfloat * params), (pname, params))                                    \
    X(void, GetIntegerv, (GLenum pname, GLint * params), (pname, params))                                    \
    X(const GLubyte*, GetString, (GLenum name), (name))                                                      \
    X(void, ActiveTexture, (GLenum unit), (unit))                                                            \
    X(void, ClientActiveTexture, (GLenum unit), (unit))                                                      \
    X(void, BindTexture, (GLenum target, GLuint texture), (target, texture))                                 \
    X(void, DeleteTextures, (GLsizei n, const GLuint* textures), (n, textures))                              \
    X(GLboolean, IsTexture, (GLuint texture), (texture))                                                     \
    X(void, TexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param))               \
    X(void, TexEnvi, (GLenum target, GLenum pname, GLint param), (target, pname, param))                     \
    X(void, TexEnvf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param))                   \
    X(void, TexEnvfv, (GLenum target, GLenum pname, const GLfloat* params), (target, pname, params))         \
    X(void, PixelStorei, (GLenum pname, GLint param), (pname, param))                                        \
    X(void, TexImage2D,                                                                                      \
      (GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h, GLint border, GLenum format,  \
       GLenum type, const void* pixels),                                                                     \
      (target, level, internalFormat, w, h, border, format, type, pixels))                                   \
    X(void, CompressedTexImage2D,                                                                            \
      (GLenum target, GLint level, GLenum internalFormat, GLsizei w, GLsizei h, GLint border, GLsizei size,  \
       const void* data),                                                                                    \
      (target, level, internalFormat, w, h, border, size, data))                                             \
    X(void, ReadPixels, (GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void* pixels),  \
      (x, y, w, h, format, type, pixels))                                                                    \
    X(void, EnableClientState, (GLenum array), (array))                                                      \
    X(void, DisableClientState, (GLenum array), (array))                                                     \
    X(void, VertexPointer, (GLint size, GLenum type, GLsizei stride, const void* pointer),                   \
      (size, type, stride, pointer))                                                                         \
    X(void, ColorPointer, (GLint size, GLenum type, GLsizei stride, const void* pointer),                    \
      (size, type, stride, pointer))                                                                         \
    X(void, NormalPointer, (GLenum type, GLsizei stride, const void* pointer), (type, stride, pointer))      \
    X(void, TexCoordPointer, (GLint size, GLenum type, GLsizei stride, const void* pointer),                 \
      (size, type, stride, pointer))                                                                         \
    X(void, DrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))                     \
    X(void, DrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),                    \
      (mode, count, type, indices))                                                                          \
    X(void, Finish, (), ())

// Holds plain function pointers, so copying a table copies addresses and transfers no ownership.
// The members have no initialisers: a local GLFunctionTable declared without a value holds
// indeterminate pointers, and callers invoke members without testing them, so start from a copy of
// GetRealGLFunctions() and overwrite only what has to change. A replacement function that forwards
// must call GetRealGLFunctions().Clear(mask), for instance, and not gGL.Clear(mask), which would
// call the replacement again without end once it is installed. Nothing here locks, so swap the
// table only while no other thread is calling through it.
struct GLFunctionTable
{
// Turns a list entry into a pointer member: the DepthFunc entry becomes void(*DepthFunc)(GLenum
// func). The parameter list arrives with its own parentheses, which keep its commas from splitting
// the macro arguments and also complete the declaration. The args column is unused here; it serves
// macros that generate a forwarding call, where name followed by args gives DepthFunc(func). Types
// in the list have to agree with the GL header's prototypes, because the real functions' addresses
// are assigned to these members without a cast and a mismatch stops the build.
#define GLES_DECLARE_FUNCTION(ret, name, params, args) ret(*name) params;
    // A new entry point needs one new line in the list and no edit here or in the code that fills
    // the table. Its name must omit the gl prefix, since the filling macro pastes it on:
    // BindTexture becomes &glBindTexture. The linked library must also provide the function,
    // because its address is taken. Members follow the list's order, so inserting or moving an
    // entry changes the layout and all users of this header have to be rebuilt together. The
    // helper macro is undefined right after use to keep it out of including files.
    GLES_FUNCTION_LIST(GLES_DECLARE_FUNCTION)
#undef GLES_DECLARE_FUNCTION
};

/// The table the device calls through; starts as the real GL ES library.
extern GLFunctionTable gGL;
/// The real GL ES entry points, for tables that forward.
const GLFunctionTable& GetRealGLFunctions();
