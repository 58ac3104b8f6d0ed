/*
 * Replaces the functions in gGL with wrappers that write each call as a line of text and then call
 * the function that was there before. GLES_FUNCTION_LIST is expanded twice, once to define a
 * wrapper for each function and once to install it, so a function added to the list is recorded
 * too, as long as its arguments fit an Arg overload. The first recorder saves and replaces the
 * table, and the last one to go restores it. Nested recorders share one log in file-wide
 * variables, which have no locking.
 */
#include "Tests/Support/GLCallRecorder.h"

#include "Runtime/GfxDevice/opengles/GLFunctions.h"

#include <cstdio>
#include <cstring>
#include <map>

namespace
{
// Shared by the recorders that are alive: taking or clearing through one empties it for the
// others.
std::vector<std::string> gCalls;
// Gets one entry for each DrawElements call, empty when the indices were not copied, so the
// position of an entry matches the order of the draws.
std::vector<std::vector<unsigned short>> gDrawnIndices;
// The functions the wrappers forward to. It must be filled from a table without wrappers, or each
// wrapper would call itself without end.
GLFunctionTable gSavedTable;
int gActiveRecorders = 0;

// Maps enum values to their names for readable lines. A value not listed here is printed as a
// number, so GL_ZERO and GL_ONE appear as 0 and 1.
const std::map<unsigned int, const char*>& EnumNames()
{
// The # operator takes the name as written, before it is expanded, so N(GL_LESS) gives both the
// value and the text "GL_LESS".
#define N(e)                                                                                                 \
    {                                                                                                        \
        e, #e                                                                                                \
    }
    // Built on the first call and kept, so it is ready even if it is needed while other globals
    // are being set up.
    static const std::map<unsigned int, const char*> names = {
        N(GL_NEVER),
        N(GL_LESS),
        N(GL_EQUAL),
        N(GL_LEQUAL),
        N(GL_GREATER),
        N(GL_NOTEQUAL),
        N(GL_GEQUAL),
        N(GL_ALWAYS),
        N(GL_SRC_COLOR),
        N(GL_ONE_MINUS_SRC_COLOR),
        N(GL_SRC_ALPHA),
        N(GL_ONE_MINUS_SRC_ALPHA),
        N(GL_DST_ALPHA),
        N(GL_ONE_MINUS_DST_ALPHA),
        N(GL_DST_COLOR),
        N(GL_ONE_MINUS_DST_COLOR),
        N(GL_SRC_ALPHA_SATURATE),
        N(GL_FRONT),
        N(GL_BACK),
        N(GL_FRONT_AND_BACK),
        N(GL_CW),
        N(GL_CCW),
        N(GL_DEPTH_TEST),
        N(GL_BLEND),
        N(GL_ALPHA_TEST),
        N(GL_CULL_FACE),
        N(GL_FOG),
        N(GL_LIGHTING),
        N(GL_SCISSOR_TEST),
        N(GL_TEXTURE_2D),
        N(GL_NORMALIZE),
        N(GL_RESCALE_NORMAL),
        N(GL_COLOR_MATERIAL),
        N(GL_POLYGON_OFFSET_FILL),
        N(GL_SAMPLE_ALPHA_TO_COVERAGE),
        N(GL_LIGHT0),
        N(GL_LIGHT1),
        N(GL_LIGHT2),
        N(GL_LIGHT3),
        N(GL_LIGHT4),
        N(GL_LIGHT5),
        N(GL_LIGHT6),
        N(GL_LIGHT7),
        N(GL_AMBIENT),
        N(GL_DIFFUSE),
        N(GL_SPECULAR),
        N(GL_POSITION),
        N(GL_SPOT_DIRECTION),
        N(GL_SPOT_EXPONENT),
        N(GL_SPOT_CUTOFF),
        N(GL_CONSTANT_ATTENUATION),
        N(GL_QUADRATIC_ATTENUATION),
        N(GL_EMISSION),
        N(GL_SHININESS),
        N(GL_LIGHT_MODEL_AMBIENT),
        N(GL_LIGHT_MODEL_TWO_SIDE),
        N(GL_FOG_DENSITY),
        N(GL_FOG_START),
        N(GL_FOG_END),
        N(GL_FOG_MODE),
        N(GL_FOG_COLOR),
        N(GL_LINEAR),
        N(GL_EXP),
        N(GL_EXP2),
        N(GL_PERSPECTIVE_CORRECTION_HINT),
        N(GL_NICEST),
        N(GL_MODELVIEW),
        N(GL_PROJECTION),
        N(GL_TEXTURE),
        N(GL_MODELVIEW_MATRIX),
        N(GL_TEXTURE0),
        N(GL_TEXTURE1),
        N(GL_TEXTURE2),
        N(GL_TEXTURE3),
        N(GL_TEXTURE_ENV),
        N(GL_TEXTURE_ENV_MODE),
        N(GL_TEXTURE_ENV_COLOR),
        N(GL_COMBINE),
        N(GL_COMBINE_RGB),
        N(GL_COMBINE_ALPHA),
        N(GL_SRC0_RGB),
        N(GL_SRC1_RGB),
        N(GL_SRC2_RGB),
        N(GL_SRC0_ALPHA),
        N(GL_SRC1_ALPHA),
        N(GL_SRC2_ALPHA),
        N(GL_OPERAND0_RGB),
        N(GL_OPERAND1_RGB),
        N(GL_OPERAND2_RGB),
        N(GL_OPERAND0_ALPHA),
        N(GL_OPERAND1_ALPHA),
        N(GL_OPERAND2_ALPHA),
        N(GL_RGB_SCALE),
        N(GL_ALPHA_SCALE),
        N(GL_REPLACE),
        N(GL_MODULATE),
        N(GL_ADD),
        N(GL_ADD_SIGNED),
        N(GL_SUBTRACT),
        N(GL_INTERPOLATE),
        N(GL_DOT3_RGB),
        N(GL_DOT3_RGBA),
        N(GL_PREVIOUS),
        N(GL_CONSTANT),
        N(GL_PRIMARY_COLOR),
        N(GL_TEXTURE_MAG_FILTER),
        N(GL_TEXTURE_MIN_FILTER),
        N(GL_TEXTURE_WRAP_S),
        N(GL_TEXTURE_WRAP_T),
        N(GL_NEAREST),
        N(GL_NEAREST_MIPMAP_NEAREST),
        N(GL_LINEAR_MIPMAP_NEAREST),
        N(GL_LINEAR_MIPMAP_LINEAR),
        N(GL_REPEAT),
        N(GL_CLAMP_TO_EDGE),
        N(GL_TEXTURE_MAX_ANISOTROPY_EXT),
        N(GL_VERTEX_ARRAY),
        N(GL_NORMAL_ARRAY),
        N(GL_COLOR_ARRAY),
        N(GL_TEXTURE_COORD_ARRAY),
        N(GL_FLOAT),
        N(GL_UNSIGNED_BYTE),
        N(GL_UNSIGNED_SHORT),
        N(GL_TRIANGLES),
        N(GL_TRIANGLE_STRIP),
        N(GL_RGBA),
        N(GL_UNPACK_ALIGNMENT),
        N(GL_PACK_ALIGNMENT),
        N(GL_MAX_TEXTURE_UNITS),
        N(GL_TEXTURE_FILTER_CONTROL_EXT),
        N(GL_TEXTURE_LOD_BIAS_EXT),
        N(GL_COLOR_BUFFER_BIT),
        N(GL_DEPTH_BUFFER_BIT),
        {GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, "GL_COLOR_BUFFER_BIT|GL_DEPTH_BUFFER_BIT"}};
#undef N
    return names;
}

// The Arg overloads turn one argument into text, picked by its type in the GL signature. They take
// the function name because the float array version needs it. GLenum, GLbitfield and GLuint are
// the same type, so they all come through here.
std::string Arg(const char*, unsigned int value)
{
    return GLEnumName(value);
}

// Small values stay numbers: a count of 4 must not be printed as GL_TRIANGLES, which has the same
// value.
std::string Arg(const char*, int value)
{
    // Integer parameters often carry enum values (glTexEnvi, glTexParameteri).
    if (value >= 0x100 && EnumNames().count(static_cast<unsigned int>(value)))
        return GLEnumName(static_cast<unsigned int>(value));
    return std::to_string(value);
}

// Printed as a number, not as a character: GL_TRUE gives 1.
std::string Arg(const char*, unsigned char value)
{
    return std::to_string(value);
}

std::string Arg(const char*, float value)
{
    char text[32];
    // %g drops trailing zeros, so expected lines have "1" and "0.5", with at most six significant
    // digits.
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

// GL does not pass the length of an array, so it is taken from the function name: 16 values for
// names containing "Matrix", 4 for the rest. The caller's array must hold that many.
std::string Arg(const char* function, const float* values)
{
    if (values == nullptr)
        return "null";
    const int count = std::strstr(function, "Matrix") ? 16 : 4;
    std::string text = "[";
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + Arg(function, values[i]);
    return text + "]";
}

// The line is written before the call is made, so an output has no value to show yet.
std::string Arg(const char*, float*)
{
    return "out";
}

std::string Arg(const char*, int*)
{
    return "out";
}

// Shows just the first value of a list, in brackets: a list of 5 and 6 gives "[5]".
std::string Arg(const char*, const unsigned int* values)
{
    return values ? "[" + std::to_string(*values) + "]" : "null";
}

// Addresses differ from run to run, so the line tells only whether there is a pointer. That keeps
// it comparable with a fixed text.
std::string Arg(const char*, const void* pointer)
{
    return pointer ? "ptr" : "null";
}

std::string Arg(const char*, void* pointer)
{
    return pointer ? "ptr" : "null";
}

// Joins the arguments from left to right with commas: DepthFunc with GL_LEQUAL becomes
// "glDepthFunc(GL_LEQUAL)".
template <class... A>
void Record(const char* name, A... args)
{
    std::string line = std::string("gl") + name + "(";
    bool first = true;
    ((line += (first ? "" : ", ") + Arg(name, args), first = false), ...);
    gCalls.push_back(line + ")");
}

} // namespace

// Each recording function logs its call, then forwards to the table that was installed before it.
namespace
{
template <class... A>
void RecordCall(const char* name, A... args)
{
    Record(name, args...);
}
// Defines one wrapper with the signature of the GL function. The return also works for functions
// without a result, since C++ lets a void function return a void expression.
#define GLES_RECORDER(ret, name, params, args)                                                               \
    ret Recorder_##name params                                                                               \
    {                                                                                                        \
        RecordCall GLES_PREPEND_NAME(#name, args);                                                           \
        return gSavedTable.name args;                                                                        \
    }
// Puts the name in front of a bracketed argument list: "DepthFunc" and (func) become ("DepthFunc",
// func).
#define GLES_PREPEND_NAME(name, args) (name GLES_UNPACK_COMMA args)
// Removes the brackets and adds the comma only when there are arguments, so a function without any
// still gives a valid call.
#define GLES_UNPACK_COMMA(...) __VA_OPT__(, ) __VA_ARGS__
GLES_FUNCTION_LIST(GLES_RECORDER)
#undef GLES_RECORDER

// Client-side indices are only readable during the call: keep a copy of them.
void CapturingDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    // The pointer is read as client memory, so no index buffer may be bound here. Other index
    // types get an empty entry.
    if (type == GL_UNSIGNED_SHORT && indices != nullptr && count > 0)
    {
        const unsigned short* first = static_cast<const unsigned short*>(indices);
        gDrawnIndices.emplace_back(first, first + count);
    }
    else
        gDrawnIndices.emplace_back();
    // Goes on through the ordinary wrapper, so the draw is also logged as a line and reaches GL.
    Recorder_DrawElements(mode, count, type, indices);
}
} // namespace

GLCallRecorder::GLCallRecorder()
{
    // Only the first recorder gets past this line. A nested one just raises the count and uses the
    // wrappers already installed.
    if (gActiveRecorders++ > 0)
        return;
    // Save before replacing. The loop below also sets DrawElements to its plain wrapper, so the
    // capturing version has to be installed after it.
    gSavedTable = gGL;
#define GLES_INSTALL(ret, name, params, args) gGL.name = &Recorder_##name;
    GLES_FUNCTION_LIST(GLES_INSTALL)
#undef GLES_INSTALL
    gGL.DrawElements = &CapturingDrawElements;
    gCalls.clear();
    gDrawnIndices.clear();
}

GLCallRecorder::~GLCallRecorder()
{
    // The count decides and not the object, so nested recorders may be destroyed in any order.
    if (--gActiveRecorders > 0)
        return;
    gGL = gSavedTable;
    gCalls.clear();
    gDrawnIndices.clear();
}

std::vector<std::string> GLCallRecorder::Take()
{
    std::vector<std::string> calls;
    // The swap hands the lines over without copying them and leaves the log empty.
    calls.swap(gCalls);
    // The indices go as well, so call DrawnIndices before Take when both are needed.
    gDrawnIndices.clear();
    return calls;
}

void GLCallRecorder::Clear()
{
    gCalls.clear();
    gDrawnIndices.clear();
}

std::vector<std::vector<unsigned short>> GLCallRecorder::DrawnIndices() const
{
    return gDrawnIndices;
}

std::vector<std::string> GLCallRecorder::Matching(const std::string& prefix) const
{
    std::vector<std::string> result;
    for (const std::string& call : gCalls)
    {
        // A line shorter than the prefix does not match, and an empty prefix matches every line.
        if (call.compare(0, prefix.size(), prefix) == 0)
            result.push_back(call);
    }
    return result;
}

std::string GLEnumName(unsigned int value)
{
    auto it = EnumNames().find(value);
    if (it != EnumNames().end())
        return it->second;
    return std::to_string(value);
}
