// Internal calls of ZelvoEngine.GUI: the tints and the enabled flag style drawing reads, and the GUI depth
// of the running behaviour.

#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/GUI/IMGUIState.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoUtility.h"

namespace
{
void GUI_UpdateColors(const ColorRGBAf* color, const ColorRGBAf* backgroundColor,
                      const ColorRGBAf* contentColor)
{
    GUI::SetColors(*color, *backgroundColor, *contentColor);
}

void GUI_SetEnabled(ScriptingBool enabled)
{
    GUI::SetEnabled(enabled != 0);
}

int GUI_get_depth()
{
    return GetIMGUIState().GetDepth();
}

void GUI_set_depth(int depth)
{
    GetIMGUIState().SetDepth(depth);
}

const InternalCallEntry kGUIBindings[] = {
    ZELVO_ICALL_RAW("GUI::INTERNAL_CALL_Internal_UpdateColors", GUI_UpdateColors),
    ZELVO_ICALL_RAW("GUI::INTERNAL_CALL_Internal_SetEnabled", GUI_SetEnabled),
    ZELVO_ICALL_RAW("GUI::get_depth", GUI_get_depth),
    ZELVO_ICALL_RAW("GUI::set_depth", GUI_set_depth),
};
} // namespace

ZELVO_INTERNAL_CALL_TABLE(kBindingSlotGUI, kGUIBindings);
