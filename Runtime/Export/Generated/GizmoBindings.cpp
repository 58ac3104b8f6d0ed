// Internal calls of ZelvoEngine.Gizmos, which draw nothing in the player (colour white, matrix identity
// whatever was set), and of ZelvoEngine.Event, which copy event records and read their command text.

#include "Runtime/GUI/InputEvent.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoGUIEvent.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"

namespace
{
// One empty function stands behind every Gizmos drawing entry in the table, so scripts that draw
// gizmos still find their calls.
void Gizmos_Nothing() {}

ColorRGBAf Gizmos_get_color()
{
    return ColorRGBAf(1, 1, 1, 1);
}

void Gizmos_set_color(ColorRGBAf) {}

Matrix4x4f Gizmos_get_matrix()
{
    Matrix4x4f identity;
    identity.SetIdentity();
    return identity;
}

void Gizmos_set_matrix(const Matrix4x4f*) {}

void Event_CopyInternal(MonoObject* from, MonoObject* to)
{
    // Both events are tested before anything is read or freed, so a failed call leaves the target
    // unchanged.
    if (from == nullptr || to == nullptr)
    {
        RaiseNullReferenceException();
        return;
    }
    InputEvent record;
    LoadManagedEvent(from, record);
    // The text is duplicated before the target's text is freed. If from and to are the same event,
    // the other order would copy from freed memory. A copy of its own also lets each event free
    // its text independently.
    char* text = InputEvent::DuplicateText(GetManagedEventText(from));
    // Deleting null is harmless, so a target without text needs no test.
    delete[] GetManagedEventText(to);
    // Stores the record together with the new text, which belongs to the target from here on.
    StoreManagedEvent(to, record, text);
}

MonoString* Event_ConvertCStringToString(const char* text)
{
    // Null is replaced by an empty text, so the conversion always gets a valid pointer.
    return CreateMonoString(text != nullptr ? text : "");
}

const InternalCallEntry kGizmoBindings[] = {
    ZELVO_ICALL_RAW("Gizmos::INTERNAL_CALL_DrawLine", Gizmos_Nothing),
    ZELVO_ICALL_RAW("Gizmos::INTERNAL_CALL_DrawWireSphere", Gizmos_Nothing),
    ZELVO_ICALL_RAW("Gizmos::INTERNAL_CALL_DrawSphere", Gizmos_Nothing),
    ZELVO_ICALL_RAW("Gizmos::INTERNAL_CALL_DrawWireCube", Gizmos_Nothing),
    ZELVO_ICALL_RAW("Gizmos::INTERNAL_CALL_DrawCube", Gizmos_Nothing),
    ZELVO_ICALL_RAW("Gizmos::INTERNAL_CALL_DrawIcon", Gizmos_Nothing),
    ZELVO_ICALL_RAW("Gizmos::INTERNAL_CALL_DrawGUITexture", Gizmos_Nothing),
    ZELVO_ICALL_RAW("Gizmos::get_color", Gizmos_get_color),
    ZELVO_ICALL_RAW("Gizmos::set_color", Gizmos_set_color),
    ZELVO_ICALL_RAW("Gizmos::get_matrix", Gizmos_get_matrix),
    ZELVO_ICALL_RAW("Gizmos::set_matrix", Gizmos_set_matrix),
    ZELVO_ICALL_RAW("Gizmos::INTERNAL_CALL_DrawFrustum", Gizmos_Nothing),
    ZELVO_ICALL("Event::INTERNAL_CALL_CopyInternal", Event_CopyInternal),
    ZELVO_ICALL("Event::INTERNAL_CALL_ConvertCStringToString", Event_ConvertCStringToString),
};
} // namespace

ZELVO_INTERNAL_CALL_TABLE(kBindingSlotGizmosAndEvents, kGizmoBindings);
