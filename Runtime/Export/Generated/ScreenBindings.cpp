// Internal calls of ZelvoEngine.Screen over the screen manager: the size in the current orientation, the
// portrait resolution, orientation requests and the cursor flags.

#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"

#include <vector>

namespace
{
// Every function here fetches the one screen manager at the time of the call and passes the
// request on, so this code holds no state of its own. Flags come from scripts as ScriptingBool and
// are compared with 0 before the manager sees them; on the way back a bool becomes 1 or 0. The
// table at the end pairs each function with the name scripts call it by, and the closing macro
// registers the table.
MonoArray* Screen_get_resolutions()
{
    std::vector<Resolution> resolutions;
    GetScreenManager().GetResolutions(resolutions);
    return CreateMonoArrayFromBuffer(resolutions.data(), static_cast<int>(resolutions.size()),
                                     GetMonoManager().GetCommonClasses().resolution);
}

Resolution Screen_get_currentResolution()
{
    return GetScreenManager().GetCurrentResolution();
}

// The unnamed fourth argument is ignored, but it has to stay in the signature as long as the
// managed declaration passes four values.
void Screen_SetResolution(int width, int height, ScriptingBool fullscreen, int)
{
    GetScreenManager().SetResolution(width, height, fullscreen != 0);
}

ScriptingBool Screen_get_showCursor()
{
    return GetScreenManager().GetShowCursor() ? 1 : 0;
}

void Screen_set_showCursor(ScriptingBool show)
{
    GetScreenManager().SetShowCursor(show != 0);
}

ScriptingBool Screen_get_lockCursor()
{
    return GetScreenManager().GetLockCursor() ? 1 : 0;
}

void Screen_set_lockCursor(ScriptingBool lock)
{
    GetScreenManager().SetLockCursor(lock != 0);
}

int Screen_get_width()
{
    return GetScreenManager().GetWidth();
}

int Screen_get_height()
{
    return GetScreenManager().GetHeight();
}

// The device is always full screen.
ScriptingBool Screen_get_fullScreen()
{
    // The manager is fetched and its answer dropped, so the result does not depend on anything set
    // before.
    GetScreenManager();
    return 1;
}

// The request does reach the manager, but the getter above does not read it back: after setting
// false, a script still reads 1.
void Screen_set_fullScreen(ScriptingBool fullscreen)
{
    GetScreenManager().SetFullscreen(fullscreen != 0);
}

const InternalCallEntry kScreenBindings[] = {
    ZELVO_ICALL("Screen::get_resolutions", Screen_get_resolutions),
    ZELVO_ICALL("Screen::get_currentResolution", Screen_get_currentResolution),
    ZELVO_ICALL("Screen::INTERNAL_CALL_SetResolution", Screen_SetResolution),
    ZELVO_ICALL("Screen::get_showCursor", Screen_get_showCursor),
    ZELVO_ICALL("Screen::set_showCursor", Screen_set_showCursor),
    ZELVO_ICALL("Screen::get_lockCursor", Screen_get_lockCursor),
    ZELVO_ICALL("Screen::set_lockCursor", Screen_set_lockCursor),
    ZELVO_ICALL("Screen::get_width", Screen_get_width),
    ZELVO_ICALL("Screen::get_height", Screen_get_height),
    ZELVO_ICALL("Screen::get_fullScreen", Screen_get_fullScreen),
    ZELVO_ICALL("Screen::set_fullScreen", Screen_set_fullScreen),
};
} // namespace

// The texture bindings register under this same slot, so the slot does not identify a single
// table.
ZELVO_INTERNAL_CALL_TABLE(kBindingSlotGraphics, kScreenBindings);
