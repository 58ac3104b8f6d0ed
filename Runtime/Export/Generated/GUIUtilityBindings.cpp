// Internal calls of ZelvoEngine.GUIUtility, GUIStyle, GUISettings and GUIClip: the native GUI state, style
// records and their drawing and measuring, and the clip stack. Texts are views over the managed strings'
// characters for the length of a call; managed fields are found by name, not by assumed position.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/GUI/IMGUIState.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoGUIEvent.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/LogAssert.h"

#include <string>

namespace
{
/// One managed field, its offset looked up again whenever the object's class differs from the last one.
struct ManagedField
{
    const char* name;
    // The class that offset was last looked up for; it starts null, so the first non-null object
    // forces a lookup.
    MonoClass* klass = nullptr;
    // Byte offset from the start of the object, or -1 when no lookup has run yet or the class has
    // no field of that name.
    int offset = -1;

    // Keeps the pointer and not a copy, so the name has to outlive this object; the globals below
    // pass string literals.
    explicit ManagedField(const char* fieldName) : name(fieldName) {}

    // Gives a pointer into the object's own memory, so a write through it changes the managed
    // field itself. The result is null for a null object or a missing field, and callers have to
    // test it. T is not checked against the declared type of the field: the caller must name a
    // type with the same layout.
    template <class T>
    T* In(MonoObject* object)
    {
        if (object == nullptr)
            return nullptr;
        MonoClass* objectClass = mono_object_get_class(object);
        // Only the last class is remembered. A run of objects of one class costs a pointer
        // comparison each, while objects of two classes in turn repeat the lookup every time.
        if (objectClass != klass)
        {
            // The search by name goes on into base classes, so an object of a derived class finds
            // the inherited field.
            MonoClassField* field = mono_class_get_field_from_name(objectClass, name);
            offset = field != nullptr ? static_cast<int>(mono_field_get_offset(field)) : -1;
            // Set after a failed search too, so a missing field is remembered as -1 and not
            // searched again for the same class.
            klass = objectClass;
        }
        // The cast to char* makes the addition count in bytes: an offset of 16 gives the address
        // 16 bytes past the start of the object.
        return offset >= 0 ? reinterpret_cast<T*>(reinterpret_cast<char*>(object) + offset) : nullptr;
    }
};

// These caches are shared by all style calls and have no lock. In writes offset and klass in
// separate steps, so the calls have to come from one thread at a time.
ManagedField gNativeStyleField("nativeStyle");
ManagedField gBackgroundField("m_Background");
// Read in place as a ColorRGBAf, so the managed colour must have the same layout as the native
// one.
ManagedField gTextColorField("m_TextColor");
ManagedField gLeftField("m_Left");
ManagedField gRightField("m_Right");
ManagedField gTopField("m_Top");
ManagedField gBottomField("m_Bottom");

// The two systemCopyBuffer calls read and write just this string, and neither hands it to the
// platform's clipboard. It is empty until the first set.
std::string gCopyBuffer;

// A null string gives a default-constructed view, which spares the callers a test of their own.
// The length counts UTF-16 units, so a character outside the basic plane counts as 2. No
// characters are copied, so the view must not be kept after the string is gone.
UTF16String View(MonoString* text)
{
    UTF16String view;
    if (text != nullptr)
    {
        view.text = reinterpret_cast<const uint16_t*>(mono_string_chars(text));
        view.length = mono_string_length(text);
    }
    return view;
}

// Turns a wrapper into an ID that a style can keep without holding a pointer to the object. Both a
// null wrapper and one without a native object give 0, which therefore means "none".
int InstanceIDOf(MonoObject* wrapper)
{
    Object* object = wrapper != nullptr ? WrapperToNativeOrNull(wrapper) : nullptr;
    return object != nullptr ? object->GetInstanceID() : 0;
}

// Null means that there is no image and is handed on as null, so the drawing and measuring calls
// work with text alone.
Texture* Image(MonoObject* image)
{
    return image != nullptr ? WrapperToNativeOptional<Texture>(image) : nullptr;
}

// The cast is unchecked: target has to be an address that GUIStyle_Init stored and
// GUIStyle_Cleanup has not yet deleted. Null passes straight through, so callers test target
// before they use the result.
GUIStyle* Style(void* target)
{
    return static_cast<GUIStyle*>(target);
}

// GUIUtility

void GUIUtility_SetDidGUIWindowsEatLastEvent(ScriptingBool used)
{
    // Any non-zero ScriptingBool counts as true; the comparison turns it into a plain bool here
    // and in the calls below.
    GetIMGUIState().SetDidGUIWindowsEatLastEvent(used != 0);
}

MonoString* GUIUtility_get_systemCopyBuffer()
{
    return CreateMonoStringFromStdString(gCopyBuffer);
}

void GUIUtility_set_systemCopyBuffer(MonoString* text)
{
    // Null clears the buffer and is never given to the conversion. The text is stored as a
    // converted copy, so it does not depend on the managed string afterwards.
    gCopyBuffer = text != nullptr ? MonoStringToStdString(text) : std::string();
}

MonoObject* GUIUtility_LoadSkin(int skin)
{
    // Only skin 0 can be loaded here. Any other number, negative ones included, logs a message and
    // returns null without raising an exception, so the caller has to cope with null.
    if (skin != 0)
    {
        LogStdStringWithLocation("Asked for builtin editor skin in a player - This should NEVER happen", 0,
                                 "Runtime/Export/Generated/GUIUtility", 84, 4, 0, 0);
        return nullptr;
    }
    MonoBehaviour* behaviour = GetBuiltinResource<MonoBehaviour>("GameSkin/GameSkin.guiskin", 9);
    // The caller gets the managed instance of the loaded behaviour, not the native object; if the
    // resource is not found the answer is null.
    return behaviour != nullptr ? behaviour->GetInstance() : nullptr;
}

void GUIUtility_SetHasKeyboardControl(ScriptingBool has)
{
    GetIMGUIState().SetHasKeyboardControl(has != 0);
}

void GUIUtility_SetKeyboardDirection(int direction)
{
    GetIMGUIState().SetKeyboardDirection(direction);
}

int GUIUtility_GetKeyboardDirection()
{
    return GetIMGUIState().GetKeyboardDirection();
}

ScriptingBool GUIUtility_CurrentScriptHasKeyboardFocus()
{
    return GetIMGUIState().CurrentScriptHasKeyboardFocus();
}

ScriptingBool GUIUtility_GetMouseUsed()
{
    return GetIMGUIState().GetMouseUsed();
}

void GUIUtility_SetMouseUsed(ScriptingBool used)
{
    GetIMGUIState().SetMouseUsed(used != 0);
}

void GUIUtility_SetKeyboardScriptInstanceID(int instanceID)
{
    GetIMGUIState().SetKeyboardScriptInstanceID(instanceID);
}

// GUIStyle and GUISettings

void GUIStyle_Init(MonoObject* self)
{
    // The slot is the address of the nativeStyle field inside self, so storing the new record
    // there is what makes it known to the managed side. Whatever the slot held before is
    // overwritten without being deleted, so each Init needs its own Cleanup before the next Init
    // on the same object.
    void** slot = gNativeStyleField.In<void*>(self);
    if (slot == nullptr)
    {
        // Reached for a null self as well as for a class without a nativeStyle field. The return
        // after it keeps the null slot from being written through, should the raise come back.
        RaiseNullReferenceException();
        return;
    }
    *slot = new GUIStyle();
}

void GUIStyle_Cleanup(MonoObject* self)
{
    // Frees the record made by GUIStyle_Init and then clears the field. Because of the clearing, a
    // second Cleanup deletes a null pointer, which does nothing.
    void** slot = gNativeStyleField.In<void*>(self);
    if (slot == nullptr)
    {
        RaiseNullReferenceException();
        return;
    }
    // The cast back to GUIStyle is needed because the slot holds a void*, and deleting through
    // that type would not run the destructor.
    delete static_cast<GUIStyle*>(*slot);
    *slot = nullptr;
}

// A null style is not an error in the calls that take target: measuring calls answer with zeros,
// and drawing calls do nothing.
float GUIStyle_GetLineHeight(void* target)
{
    return target != nullptr ? Style(target)->GetLineHeight() : 0.0f;
}

// Copies one managed appearance into the native state. A null appearance leaves the state as it
// was, so values from an earlier copy stay in force.
void CopyState(MonoObject* appearance, GUIStyleState& state)
{
    if (appearance == nullptr)
        return;
    MonoObject** background = gBackgroundField.In<MonoObject*>(appearance);
    // background is the address of the field and *background the reference stored in it, which may
    // itself be null. A missing field and an empty reference both end as 0, so an old background
    // does not survive, whereas a missing colour field below keeps the old colour.
    state.background = background != nullptr ? InstanceIDOf(*background) : 0;
    if (const ColorRGBAf* color = gTextColorField.In<ColorRGBAf>(appearance))
        state.textColor = *color;
}

// Copies the four sides independently. A null offset leaves all four unchanged, and a side whose
// field is not found keeps its earlier value while the others are still updated.
void CopySpacing(MonoObject* offset, RectSpacing& spacing)
{
    if (offset == nullptr)
        return;
    if (const int* v = gLeftField.In<int>(offset))
        spacing.left = *v;
    if (const int* v = gRightField.In<int>(offset))
        spacing.right = *v;
    if (const int* v = gTopField.In<int>(offset))
        spacing.top = *v;
    if (const int* v = gBottomField.In<int>(offset))
        spacing.bottom = *v;
}

// Brings the native record up to date with the managed style. Drawing and measuring calls get only
// the record's address, so a changed managed value reaches them after this call has been made
// again. Most parameters share the type MonoObject*, so the compiler does not notice two of them
// swapped: their order has to match the managed declaration.
void GUIStyle_ApplyToCache(void* target, MonoObject* font, MonoObject* normal, MonoObject* hover,
                           MonoObject* active, MonoObject* focused, MonoObject* onNormal, MonoObject* onHover,
                           MonoObject* onActive, MonoObject* onFocused, MonoObject* border,
                           MonoObject* padding, MonoObject* margin, MonoObject* overflow,
                           ScriptingBool wordWrap, int alignment, int clipping, const Vector2f* contentOffset,
                           int imagePosition, float fixedWidth, float fixedHeight)
{
    // Tested before anything is read, so with a null style the other arguments are not touched.
    if (target == nullptr)
        return;
    GUIStyle& style = *Style(target);
    // Stored as an ID, with 0 for no font, just as the backgrounds are in CopyState.
    style.font = InstanceIDOf(font);
    style.wordWrap = wordWrap != 0;
    // alignment, clipping and imagePosition are taken over as plain integers, without a range
    // check at this point.
    style.alignment = alignment;
    style.clipping = clipping;
    // Structs arrive as pointers and are read without a null test, so the managed side has to pass
    // them by reference.
    style.contentOffset = *contentOffset;
    style.imagePosition = imagePosition;
    style.fixedWidth = fixedWidth;
    style.fixedHeight = fixedHeight;
    // Four appearances for the off state, then the same four for the on state. Each null one is
    // skipped on its own, so a style may be applied with only some of them present.
    CopyState(normal, style.normal);
    CopyState(hover, style.hover);
    CopyState(active, style.active);
    CopyState(focused, style.focused);
    CopyState(onNormal, style.onNormal);
    CopyState(onHover, style.onHover);
    CopyState(onActive, style.onActive);
    CopyState(onFocused, style.onFocused);
    CopySpacing(border, style.border);
    CopySpacing(padding, style.padding);
    CopySpacing(margin, style.margin);
    CopySpacing(overflow, style.overflow);
}

void GUIStyle_Draw(void* target, const Rectf* position, MonoString* text, MonoObject* image,
                   ScriptingBool isHover, ScriptingBool isActive, ScriptingBool on,
                   ScriptingBool hasKeyboardFocus)
{
    // The view made from text is a temporary that lives until Draw returns, which is as long as it
    // is needed. position is read only when there is a style.
    if (target != nullptr)
        Style(target)->Draw(*position, View(text), Image(image), isHover != 0, isActive != 0, on != 0,
                            hasKeyboardFocus != 0);
}

float GUIStyle_GetCursorFlashOffset()
{
    return GetIMGUIState().GetCursorFlashOffset();
}

void GUIStyle_DrawWithTextSelection(void* target, const Rectf* position, MonoString* text, MonoObject* image,
                                    ScriptingBool isHover, ScriptingBool isActive, ScriptingBool on,
                                    ScriptingBool hasKeyboardFocus, int cursorIndex, int selectIndex,
                                    const ColorRGBAf* cursorColor, const ColorRGBAf* selectionColor)
{
    // Works as GUIStyle_Draw does, with the two indices handed on as they come, without clamping
    // to the text length. Both colours are read through their pointers and must not be null.
    if (target != nullptr)
        Style(target)->DrawWithTextSelection(*position, View(text), Image(image), isHover != 0, isActive != 0,
                                             on != 0, hasKeyboardFocus != 0, cursorIndex, selectIndex,
                                             *cursorColor, *selectionColor);
}

void GUIStyle_SetDefaultFont(MonoObject* font)
{
    // A null font is passed on as null instead of raising, so a script can take its default font
    // away again.
    GUIStyle::SetDefaultFont(font != nullptr ? WrapperToNativeOptional<Font>(font) : nullptr);
}

Vector2f GUIStyle_GetCursorPixelPosition(void* target, const Rectf* position, MonoString* text,
                                         MonoObject* image, int index)
{
    // The (0, 0) for a null style looks the same as a real position at the origin, so callers
    // cannot detect the missing style from it.
    return target != nullptr
               ? Style(target)->GetCursorPixelPosition(*position, View(text), Image(image), index)
               : Vector2f(0, 0);
}

// Runs the opposite way to GUIStyle_GetCursorPixelPosition: a point goes in and a string index
// comes out, 0 when there is no style.
int GUIStyle_GetCursorStringIndex(void* target, const Rectf* position, MonoString* text, MonoObject* image,
                                  const Vector2f* point)
{
    return target != nullptr
               ? Style(target)->GetCursorStringIndex(*position, View(text), Image(image), *point)
               : 0;
}

Vector2f GUIStyle_CalcSize(void* target, MonoString* text, MonoObject* image)
{
    return target != nullptr ? Style(target)->CalcSize(View(text), Image(image)) : Vector2f(0, 0);
}

float GUIStyle_CalcHeight(void* target, MonoString* text, MonoObject* image, float width)
{
    // Unlike GUIStyle_CalcSize, this takes the width as given and answers with the height alone.
    return target != nullptr ? Style(target)->CalcHeight(View(text), Image(image), width) : 0.0f;
}

void GUIStyle_CalcMinMaxWidth(void* target, MonoString* text, MonoObject* image, float* minWidth,
                              float* maxWidth)
{
    // The default-constructed pair holds two zeros, so both outputs are written even when there is
    // no style. The first value is the minimum and the second the maximum.
    const std::pair<float, float> widths = target != nullptr
                                               ? Style(target)->CalcMinMaxWidth(View(text), Image(image))
                                               : std::pair<float, float>();
    *minWidth = widths.first;
    *maxWidth = widths.second;
}

// At 2 blinks per second, one blink lasts half a second.
float GUISettings_GetCursorFlashSpeed()
{
    // Blinks per second of the text cursor when a skin leaves the choice to the platform.
    return 2.0f;
}

// GUIClip: calls that take an Event work on its record in place.

void GUIClip_Push(MonoObject* event, int type, const Rectf* screenRect, const Vector2f* scrollOffset,
                  const Vector2f* renderOffset, ScriptingBool resetOffset)
{
    // The lambda captures the arguments by reference, so it has to run before this call returns.
    // The pointers are followed inside it, and none of them may be null by then.
    WithManagedEvent(
        event, [&](InputEvent& record)
        { GUIClip::Push(record, type, *screenRect, *scrollOffset, *renderOffset, resetOffset != 0); });
}

void GUIClip_Pop(MonoObject* event, int type)
{
    WithManagedEvent(event, [&](InputEvent& record) { GUIClip::Pop(record, type); });
}

ScriptingBool GUIClip_get_enabled()
{
    // No instance is passed to any of the GUIClip functions: they all work on one shared clip
    // state, so a change made here affects whatever is drawn next.
    return GUIClip::GetEnabled();
}

void GUIClip_set_enabled(ScriptingBool enabled)
{
    GUIClip::SetEnabled(enabled != 0);
}

Vector2f GUIClip_Unclip(const Vector2f* point)
{
    // The point is read through the pointer and the result returned as a new value; the caller's
    // point stays as it was. GUIClip_Clip converts in the other direction.
    return GUIClip::Unclip(*point);
}

Rectf GUIClip_UnclipRect(const Rectf* rect)
{
    return GUIClip::UnclipRect(*rect);
}

Vector2f GUIClip_Clip(const Vector2f* point)
{
    return GUIClip::Clip(*point);
}

Rectf GUIClip_ClipRect(const Rectf* rect)
{
    return GUIClip::ClipRect(*rect);
}

void GUIClip_Reapply(MonoObject* event, int type)
{
    WithManagedEvent(event, [&](InputEvent& record) { GUIClip::Reapply(record, type); });
}

Matrix4x4f GUIClip_GetMatrix()
{
    return GUIClip::GetMatrix();
}

void GUIClip_SetMatrix(MonoObject* event, int type, const Matrix4x4f* matrix)
{
    // Setting the matrix involves the current event and its type as well, while GUIClip_GetMatrix
    // needs neither.
    WithManagedEvent(event, [&](InputEvent& record) { GUIClip::SetMatrix(record, type, *matrix); });
}

Rectf GUIClip_get_visibleRect()
{
    return GUIClip::GetVisibleRect();
}

void GUIClip_SetGUIClipRect(const Rectf* rect)
{
    GUIClip::SetGUIClipRect(*rect);
}

void GUIClip_Begin(MonoObject* event, int type)
{
    WithManagedEvent(event, [&](InputEvent& record) { GUIClip::Begin(record, type); });
}

void GUIClip_SetAbsoluteGUIScroll(const Vector2f* scroll)
{
    GUIClip::SetAbsoluteGUIScroll(*scroll);
}

void GUIClip_SetAbsoluteMousePosition(const Vector2f* position)
{
    GUIClip::SetAbsoluteMousePosition(*position);
}

Vector2f GUIClip_GetAbsoluteMousePosition()
{
    return GUIClip::GetAbsoluteMousePosition();
}

void GUIClip_End(int type)
{
    // Needs only the event type, whereas GUIClip_Begin also works on the event record.
    GUIClip::End(type);
}

void GUIClip_EndThroughException()
{
    GUIClip::EndThroughException();
}

// Pairs the name of each managed method with its native function. The two often differ, as with
// INTERNAL_CALL_Internal_LoadSkin and GUIUtility_LoadSkin, so search for the string when coming
// from managed code. No ZELVO_ICALL_RAW entry takes or returns a managed object or string; the
// reverse does not hold, since GUIClip_End takes a plain int and uses ZELVO_ICALL.
const InternalCallEntry kGUIUtilityBindings[] = {
    ZELVO_ICALL_RAW("GUIUtility::INTERNAL_CALL_SetDidGUIWindowsEatLastEvent",
                    GUIUtility_SetDidGUIWindowsEatLastEvent),
    ZELVO_ICALL("GUIUtility::get_systemCopyBuffer", GUIUtility_get_systemCopyBuffer),
    ZELVO_ICALL("GUIUtility::set_systemCopyBuffer", GUIUtility_set_systemCopyBuffer),
    ZELVO_ICALL("GUIUtility::INTERNAL_CALL_Internal_LoadSkin", GUIUtility_LoadSkin),
    ZELVO_ICALL_RAW("GUIUtility::INTERNAL_CALL_SetHasKeyboardControl", GUIUtility_SetHasKeyboardControl),
    ZELVO_ICALL_RAW("GUIUtility::INTERNAL_CALL_SetKeyboardDirection", GUIUtility_SetKeyboardDirection),
    ZELVO_ICALL_RAW("GUIUtility::INTERNAL_CALL_GetKeyboardDirection", GUIUtility_GetKeyboardDirection),
    ZELVO_ICALL_RAW("GUIUtility::INTERNAL_CALL_CurrentScriptHasKeyboardFocus",
                    GUIUtility_CurrentScriptHasKeyboardFocus),
    ZELVO_ICALL_RAW("GUIUtility::INTERNAL_CALL_GetMouseUsed", GUIUtility_GetMouseUsed),
    ZELVO_ICALL_RAW("GUIUtility::INTERNAL_CALL_SetMouseUsed", GUIUtility_SetMouseUsed),
    ZELVO_ICALL_RAW("GUIUtility::INTERNAL_CALL_SetKeyboardScriptInstanceID",
                    GUIUtility_SetKeyboardScriptInstanceID),
    ZELVO_ICALL("GUIStyle::INTERNAL_CALL_Init", GUIStyle_Init),
    ZELVO_ICALL("GUIStyle::INTERNAL_CALL_Cleanup", GUIStyle_Cleanup),
    ZELVO_ICALL("GUIStyle::INTERNAL_CALL_Internal_GetLineHeight", GUIStyle_GetLineHeight),
    ZELVO_ICALL("GUIStyle::INTERNAL_CALL_Internal_ApplyToCache", GUIStyle_ApplyToCache),
    ZELVO_ICALL("GUIStyle::INTERNAL_CALL_Internal_Draw", GUIStyle_Draw),
    ZELVO_ICALL_RAW("GUIStyle::INTERNAL_CALL_Internal_GetCursorFlashOffset", GUIStyle_GetCursorFlashOffset),
    ZELVO_ICALL("GUIStyle::INTERNAL_CALL_Internal_DrawWithTextSelection", GUIStyle_DrawWithTextSelection),
    ZELVO_ICALL("GUIStyle::INTERNAL_CALL_SetDefaultFont", GUIStyle_SetDefaultFont),
    ZELVO_ICALL("GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition", GUIStyle_GetCursorPixelPosition),
    ZELVO_ICALL("GUIStyle::INTERNAL_CALL_Internal_GetCursorStringIndex", GUIStyle_GetCursorStringIndex),
    ZELVO_ICALL("GUIStyle::INTERNAL_CALL_Internal_CalcSize", GUIStyle_CalcSize),
    ZELVO_ICALL("GUIStyle::INTERNAL_CALL_Internal_CalcHeight", GUIStyle_CalcHeight),
    ZELVO_ICALL("GUIStyle::INTERNAL_CALL_Internal_CalcMinMaxWidth", GUIStyle_CalcMinMaxWidth),
    ZELVO_ICALL_RAW("GUISettings::INTERNAL_CALL_Internal_GetCursorFlashSpeed",
                    GUISettings_GetCursorFlashSpeed),
    ZELVO_ICALL("GUIClip::INTERNAL_CALL_Push", GUIClip_Push),
    ZELVO_ICALL("GUIClip::INTERNAL_CALL_Pop", GUIClip_Pop),
    ZELVO_ICALL_RAW("GUIClip::get_enabled", GUIClip_get_enabled),
    ZELVO_ICALL_RAW("GUIClip::set_enabled", GUIClip_set_enabled),
    ZELVO_ICALL_RAW("GUIClip::INTERNAL_CALL_Unclip", GUIClip_Unclip),
    ZELVO_ICALL_RAW("GUIClip::INTERNAL_CALL_UnclipRect", GUIClip_UnclipRect),
    ZELVO_ICALL_RAW("GUIClip::INTERNAL_CALL_Clip", GUIClip_Clip),
    ZELVO_ICALL_RAW("GUIClip::INTERNAL_CALL_ClipRect", GUIClip_ClipRect),
    ZELVO_ICALL("GUIClip::INTERNAL_CALL_Reapply", GUIClip_Reapply),
    ZELVO_ICALL_RAW("GUIClip::INTERNAL_CALL_GetMatrix", GUIClip_GetMatrix),
    ZELVO_ICALL("GUIClip::INTERNAL_CALL_SetMatrix", GUIClip_SetMatrix),
    ZELVO_ICALL_RAW("GUIClip::get_visibleRect", GUIClip_get_visibleRect),
    ZELVO_ICALL("GUIClip::INTERNAL_CALL_SetGUIClipRect", GUIClip_SetGUIClipRect),
    ZELVO_ICALL("GUIClip::INTERNAL_CALL_Begin", GUIClip_Begin),
    ZELVO_ICALL_RAW("GUIClip::INTERNAL_CALL_SetAbsoluteGUIScroll", GUIClip_SetAbsoluteGUIScroll),
    ZELVO_ICALL_RAW("GUIClip::INTERNAL_CALL_SetAbsoluteMousePosition", GUIClip_SetAbsoluteMousePosition),
    ZELVO_ICALL_RAW("GUIClip::INTERNAL_CALL_GetAbsoluteMousePosition", GUIClip_GetAbsoluteMousePosition),
    ZELVO_ICALL("GUIClip::INTERNAL_CALL_End", GUIClip_End),
    ZELVO_ICALL_RAW("GUIClip::INTERNAL_CALL_EndThroughException", GUIClip_EndThroughException),
};
} // namespace

// The table sits in an unnamed namespace and cannot be named from other files; this line makes it
// available under its slot.
ZELVO_INTERNAL_CALL_TABLE(kBindingSlotGUIUtility, kGUIUtilityBindings);
