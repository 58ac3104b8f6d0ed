/*
 * Takes the address of each linked GL ES function once and copies that table into gGL, leaving
 * GetRealGLFunctions() unaffected by later replacements.
 */
#include "Runtime/GfxDevice/opengles/GLFunctions.h"

static GLFunctionTable MakeRealTable()
{
    GLFunctionTable table;
#define GLES_REAL_FUNCTION(ret, name, params, args) table.name = &gl##name;
    GLES_FUNCTION_LIST(GLES_REAL_FUNCTION)
#undef GLES_REAL_FUNCTION
    return table;
}

const GLFunctionTable& GetRealGLFunctions()
{
    static const GLFunctionTable table = MakeRealTable();
    return table;
}

GLFunctionTable gGL = GetRealGLFunctions();
