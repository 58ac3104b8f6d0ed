// Internal calls of the handheld's input: ZelvoEngine.iPhoneInput (touches, tilt, orientation),
// ZelvoEngine.iPhoneKeyboard (the on-screen keyboard as an object), ZelvoEngine.iPhoneSettings (screen,
// device identity, location service, reachability, batching) and ZelvoEngine.iPhoneUtils (vibration, movies).
// Records cross by layout: a touch is 32 bytes, an acceleration event 16, a location 28.

#include <cmath>
#include <cstring>

#include "Runtime/GfxDevice/opengles/GLESVBO.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/OnScreenKeyboard.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Misc/DeviceServices.h"
#include "Runtime/Misc/PlayerPlatform.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
int iPhoneInput_get_touchCount()
{
    return GetTouchCount();
}

// Fills the caller's record in place. With 2 touches, indices 0 and 1 pass; -1 and 2 raise and
// leave the record untouched.
void iPhoneInput_GetTouch(int index, iPhoneTouch* result)
{
    if (index < 0 || index >= GetTouchCount())
    {
        RaiseZelvoException("Index out of bounds.");
        return;
    }
    // The index was in range, so a failure here is a different matter and gets its own message.
    if (!GetTouch(index, *result))
        RaiseZelvoException("Internal error.");
}

ScriptingBool iPhoneInput_get_multiTouchEnabled()
{
    return IsMultiTouchEnabled();
}

// The comparison with 0 turns every nonzero byte from the managed side into a proper true.
void iPhoneInput_set_multiTouchEnabled(ScriptingBool enabled)
{
    SetMultiTouchEnabled(enabled != 0);
}

int iPhoneInput_get_accelerationEventCount()
{
    return GetAccelerationEventCount();
}

// Same range rule as for touches, but there is no second failure to report: once the index has
// passed, the read is taken to succeed.
void iPhoneInput_GetAccelerationEvent(int index, AccelerationEvent* result)
{
    if (index < 0 || index >= GetAccelerationEventCount())
    {
        RaiseZelvoException("Index out of bounds.");
        return;
    }
    GetAccelerationEvent(index, *result);
}

Vector3f iPhoneInput_get_acceleration()
{
    return GetCurrentAcceleration();
}

// The value is passed on as a bare int, so the managed enumeration must use the same numbers as
// the native one.
int iPhoneInput_get_orientation()
{
    return GetDeviceOrientation();
}

// The keyboard object's one field: the address of its native record (0 once destroyed).
KeyboardRecord** RecordField(MonoObject* self)
{
    // Gives the address of the field rather than its content, because the constructor and Destroy
    // have to write to it. The field is the first one of the managed class and must stay there.
    return self != nullptr
               ? reinterpret_cast<KeyboardRecord**>(reinterpret_cast<char*>(self) + GetFirstFieldOffset())
               : nullptr;
}

// Folds two cases into one null: no object at all, and an object whose keyboard has been
// destroyed. The accessors below therefore need a single test.
KeyboardRecord* Record(MonoObject* self)
{
    KeyboardRecord** field = RecordField(self);
    return field != nullptr ? *field : nullptr;
}

// Allocates the native record that the managed object then owns until iPhoneKeyboard_Destroy hands
// it over for release. Without an object nothing is allocated, since there would be no place to
// keep the address.
void iPhoneKeyboard_ctor(MonoObject* self, MonoString* text, int type, ScriptingBool autocorrection,
                         ScriptingBool multiline, ScriptingBool secure, ScriptingBool alert,
                         MonoString* placeholder)
{
    KeyboardRecord** field = RecordField(self);
    if (field == nullptr)
        return;
    // The address is stored before the keyboard is opened, so the object already refers to its
    // record while OpenKeyboard runs.
    KeyboardRecord* record = new KeyboardRecord();
    *field = record;
    OpenKeyboard(*record, MonoStringToStdString(text), type, autocorrection != 0, multiline != 0, secure != 0,
                 alert != 0, MonoStringToStdString(placeholder));
}

// Runs on the finalizer thread: the keyboard is hidden and its record freed later, on the main thread.
void iPhoneKeyboard_Destroy(MonoObject* self)
{
    // Both tests are needed: the first covers a null object, the second a keyboard that has
    // already been destroyed.
    KeyboardRecord** field = RecordField(self);
    if (field == nullptr || *field == nullptr)
        return;
    // Once the record is queued it belongs to the queue. The field is cleared right after, so a
    // second Destroy, say an explicit one followed by the finalizer, does not queue the same
    // record twice.
    QueueKeyboardRelease(*field);
    *field = nullptr;
}

MonoString* iPhoneKeyboard_get_text(MonoObject* self)
{
    const KeyboardRecord* record = Record(self);
    return CreateMonoStringFromStdString(record != nullptr ? GetKeyboardText(*record) : std::string());
}

// Writing to a destroyed keyboard is silently ignored.
void iPhoneKeyboard_set_text(MonoObject* self, MonoString* text)
{
    if (const KeyboardRecord* record = Record(self))
        SetKeyboardText(*record, MonoStringToStdString(text));
}

// The record serves only as a sign that the object is still alive; the state itself is asked for
// without naming a record. A destroyed keyboard thus reads as inactive even while
// IsKeyboardActive() is true.
ScriptingBool iPhoneKeyboard_get_active(MonoObject* self)
{
    return Record(self) != nullptr && IsKeyboardActive();
}

void iPhoneKeyboard_set_active(MonoObject* self, ScriptingBool active)
{
    if (const KeyboardRecord* record = Record(self))
        SetKeyboardActive(*record, active != 0);
}

// Works like the active flag: the object must still have its record before the shared state
// counts. A destroyed keyboard answers false, so a script that waits for "done" must not destroy
// it first.
ScriptingBool iPhoneKeyboard_get_done(MonoObject* self)
{
    return Record(self) != nullptr && IsKeyboardDone();
}

// Takes no object: the setting belongs to the keyboard as a whole, not to one record.
ScriptingBool iPhoneKeyboard_get_hideInput()
{
    return GetKeyboardHideInput();
}

void iPhoneKeyboard_set_hideInput(ScriptingBool hide)
{
    SetKeyboardHideInput(hide != 0);
}

// Generates a getter and a setter for one direction. KEYBOARD_AUTOROTATION(autorotateToPortrait,
// 1) yields iPhoneKeyboard_get_autorotateToPortrait and iPhoneKeyboard_set_autorotateToPortrait,
// both bound to index 1. Searching for those full names finds just the table rows, not a
// definition.
#define KEYBOARD_AUTOROTATION(Name, index)                                                                   \
    ScriptingBool iPhoneKeyboard_get_##Name()                                                                \
    {                                                                                                        \
        return GetKeyboardAutorotation(index);                                                               \
    }                                                                                                        \
    void iPhoneKeyboard_set_##Name(ScriptingBool value)                                                      \
    {                                                                                                        \
        SetKeyboardAutorotation(index, value != 0);                                                          \
    }
// The indices start at 1, not 0, and have to agree with what GetKeyboardAutorotation and
// SetKeyboardAutorotation expect.
KEYBOARD_AUTOROTATION(autorotateToPortrait, 1)
KEYBOARD_AUTOROTATION(autorotateToPortraitUpsideDown, 2)
KEYBOARD_AUTOROTATION(autorotateToLandscapeLeft, 3)
KEYBOARD_AUTOROTATION(autorotateToLandscapeRight, 4)
#undef KEYBOARD_AUTOROTATION

Rectf iPhoneKeyboard_get_area()
{
    // Returned by value as a whole rectangle, so the managed struct needs the same layout as
    // Rectf.
    return GetKeyboardArea();
}

ScriptingBool iPhoneKeyboard_get_visible()
{
    return IsKeyboardVisible();
}

int iPhoneSettings_get_screenOrientation()
{
    return GetScreenOrientation();
}

// The number is passed on without a range check at this level.
void iPhoneSettings_set_screenOrientation(int orientation)
{
    SetScreenOrientation(orientation);
}

// A yes-or-no view of the orientation: kPortrait alone counts as vertical, and every other value
// reads as false.
ScriptingBool iPhoneSettings_get_verticalOrientation()
{
    return GetScreenOrientation() == kPortrait;
}

// False always asks for kLandscapeLeft. Reading the flag and writing it back is therefore not
// neutral: in an orientation other than those two it reads false, and writing that false requests
// kLandscapeLeft.
void iPhoneSettings_set_verticalOrientation(ScriptingBool vertical)
{
    SetScreenOrientation(vertical != 0 ? kPortrait : kLandscapeLeft);
}

LocationInfo iPhoneInput_get_lastLocation()
{
    // Just a warning: the last location is returned even when the service is not running, so a
    // script has to check the status itself. The message is printed on each such call.
    if (GetLocationServiceStatus() != kLocationServiceRunning)
        ConsolePrintf(
            "Location service updates are not enabled. Check iPhoneSettings.locationServiceStatus before "
            "querying last location.\n");
    return GetLastLocation();
}

ScriptingBool iPhoneSettings_get_screenCanDarken()
{
    return GetScreenCanDarken();
}

void iPhoneSettings_set_screenCanDarken(ScriptingBool canDarken)
{
    SetScreenCanDarken(canDarken != 0);
}

ScriptingBool iPhoneSettings_get_hideBatchedGeometry()
{
    return GetHideBatchedGeometry() != 0;
}

// The native setting is an int, so the flag is brought down to exactly 1 or 0 on the way in and
// compared with 0 on the way out.
void iPhoneSettings_set_hideBatchedGeometry(ScriptingBool hide)
{
    SetHideBatchedGeometry(hide != 0 ? 1 : 0);
}

int iPhoneSettings_get_dynamicDrawCallBatchingThreshold()
{
    return GetDynamicBatchingThreshold();
}

// Negative and very large thresholds are not filtered here.
void iPhoneSettings_set_dynamicDrawCallBatchingThreshold(int threshold)
{
    SetDynamicBatchingThreshold(threshold);
}

// Each call makes a managed string, here and in the four getters that follow. That is why their
// rows use ZELVO_ICALL and not the raw form.
MonoString* iPhoneSettings_get_uniqueIdentifier()
{
    return CreateMonoStringFromStdString(GetDeviceUniqueIdentifier());
}

MonoString* iPhoneSettings_get_name()
{
    return CreateMonoStringFromStdString(GetDeviceName());
}

MonoString* iPhoneSettings_get_model()
{
    return CreateMonoStringFromStdString(GetDeviceModel());
}

MonoString* iPhoneSettings_get_systemName()
{
    return CreateMonoStringFromStdString(GetSystemName());
}

MonoString* iPhoneSettings_get_systemVersion()
{
    return CreateMonoStringFromStdString(GetSystemVersion());
}

int iPhoneSettings_get_generation()
{
    return GetDeviceGeneration();
}

int iPhoneSettings_get_locationServiceStatus()
{
    return GetLocationServiceStatus();
}

ScriptingBool iPhoneSettings_get_locationServiceEnabledByUser()
{
    return IsLocationServiceEnabledByUser();
}

// The accuracy and the distance filter are set before the start, so the service begins with the
// requested values instead of those left from an earlier run.
void iPhoneSettings_StartLocationServiceUpdates(float desiredAccuracy, float updateDistance)
{
    SetLocationDesiredAccuracy(desiredAccuracy);
    SetLocationDistanceFilter(updateDistance);
    StartLocationServiceUpdates();
}

void iPhoneSettings_StopLocationServiceUpdates()
{
    StopLocationServiceUpdates();
}

// The result crosses as a bare int, so the managed enumeration must number its cases alike.
int iPhoneSettings_get_internetReachability()
{
    return GetInternetReachability();
}

void iPhoneUtils_Vibrate()
{
    Vibrate();
}

// Maps a channel from 0..1 to 0..255, clamping what lies outside: 1.5 gives 255 and -0.25 gives 0.
unsigned char ColorChannelToByte(float value)
{
    // NaN reads as 0.
    const float clamped = value >= 0.0f ? (value <= 1.0f ? value : 1.0f) : 0.0f;
    // Rounds to the nearest byte, halves away from zero: 0.5 becomes 127.5 and then 128, where a
    // bare cast would cut it to 127. After the clamp the result fits in a byte.
    return static_cast<unsigned char>(std::lround(clamped * 255.0f));
}

// Shared by the two movie calls, which differ only in isURL.
void PlayMovieWithColor(MonoString* path, const ColorRGBAf* color, int controlMode, int scalingMode,
                        bool isURL)
{
    // The colour is optional: null stands for opaque black, which reaches the player as the bytes
    // 0, 0, 0, 255.
    const ColorRGBAf background = color != nullptr ? *color : ColorRGBAf(0, 0, 0, 1);
    // The order is red, green, blue, alpha. The array is local and gone once this function
    // returns.
    const unsigned char rgba[4] = {ColorChannelToByte(background.r), ColorChannelToByte(background.g),
                                   ColorChannelToByte(background.b), ColorChannelToByte(background.a)};
    PlayMovie(MonoStringToStdString(path), rgba, controlMode, scalingMode, isURL);
}

// Passes false for isURL, so the string is taken as a path.
void iPhoneUtils_PlayMovie(MonoString* path, ColorRGBAf* color, int controlMode, int scalingMode)
{
    PlayMovieWithColor(path, color, controlMode, scalingMode, false);
}

void iPhoneUtils_PlayMovieURL(MonoString* url, ColorRGBAf* color, int controlMode, int scalingMode)
{
    PlayMovieWithColor(url, color, controlMode, scalingMode, true);
}

// The raw rows are kept to functions that touch no managed object or string and raise nothing.
// GetTouch raises on a bad index, and the text getters create strings, so they use the normal
// form. Before turning a row into a raw one, check that its function meets those terms. Note that
// get_lastLocation, which may print, is listed as normal and belongs to iPhoneInput, although its
// status call is under iPhoneSettings.
const InternalCallEntry kiPhoneInputBindings[] = {
    ZELVO_ICALL_RAW("iPhoneInput::get_touchCount", iPhoneInput_get_touchCount),
    ZELVO_ICALL("iPhoneInput::INTERNAL_CALL_GetTouch", iPhoneInput_GetTouch),
    ZELVO_ICALL_RAW("iPhoneInput::get_multiTouchEnabled", iPhoneInput_get_multiTouchEnabled),
    ZELVO_ICALL_RAW("iPhoneInput::set_multiTouchEnabled", iPhoneInput_set_multiTouchEnabled),
    ZELVO_ICALL_RAW("iPhoneInput::get_accelerationEventCount", iPhoneInput_get_accelerationEventCount),
    ZELVO_ICALL("iPhoneInput::INTERNAL_CALL_GetAccelerationEvent", iPhoneInput_GetAccelerationEvent),
    ZELVO_ICALL_RAW("iPhoneInput::get_acceleration", iPhoneInput_get_acceleration),
    ZELVO_ICALL_RAW("iPhoneInput::get_orientation", iPhoneInput_get_orientation),
    ZELVO_ICALL("iPhoneKeyboard::.ctor", iPhoneKeyboard_ctor),
    ZELVO_ICALL("iPhoneKeyboard::INTERNAL_CALL_Destroy", iPhoneKeyboard_Destroy),
    ZELVO_ICALL("iPhoneKeyboard::get_text", iPhoneKeyboard_get_text),
    ZELVO_ICALL("iPhoneKeyboard::set_text", iPhoneKeyboard_set_text),
    ZELVO_ICALL("iPhoneKeyboard::get_active", iPhoneKeyboard_get_active),
    ZELVO_ICALL("iPhoneKeyboard::set_active", iPhoneKeyboard_set_active),
    ZELVO_ICALL("iPhoneKeyboard::get_done", iPhoneKeyboard_get_done),
    ZELVO_ICALL_RAW("iPhoneKeyboard::get_hideInput", iPhoneKeyboard_get_hideInput),
    ZELVO_ICALL_RAW("iPhoneKeyboard::set_hideInput", iPhoneKeyboard_set_hideInput),
    ZELVO_ICALL_RAW("iPhoneKeyboard::get_autorotateToPortrait", iPhoneKeyboard_get_autorotateToPortrait),
    ZELVO_ICALL_RAW("iPhoneKeyboard::set_autorotateToPortrait", iPhoneKeyboard_set_autorotateToPortrait),
    ZELVO_ICALL_RAW("iPhoneKeyboard::get_autorotateToPortraitUpsideDown",
                    iPhoneKeyboard_get_autorotateToPortraitUpsideDown),
    ZELVO_ICALL_RAW("iPhoneKeyboard::set_autorotateToPortraitUpsideDown",
                    iPhoneKeyboard_set_autorotateToPortraitUpsideDown),
    ZELVO_ICALL_RAW("iPhoneKeyboard::get_autorotateToLandscapeLeft",
                    iPhoneKeyboard_get_autorotateToLandscapeLeft),
    ZELVO_ICALL_RAW("iPhoneKeyboard::set_autorotateToLandscapeLeft",
                    iPhoneKeyboard_set_autorotateToLandscapeLeft),
    ZELVO_ICALL_RAW("iPhoneKeyboard::get_autorotateToLandscapeRight",
                    iPhoneKeyboard_get_autorotateToLandscapeRight),
    ZELVO_ICALL_RAW("iPhoneKeyboard::set_autorotateToLandscapeRight",
                    iPhoneKeyboard_set_autorotateToLandscapeRight),
    ZELVO_ICALL_RAW("iPhoneKeyboard::get_area", iPhoneKeyboard_get_area),
    ZELVO_ICALL_RAW("iPhoneKeyboard::get_visible", iPhoneKeyboard_get_visible),
    ZELVO_ICALL_RAW("iPhoneSettings::get_screenOrientation", iPhoneSettings_get_screenOrientation),
    ZELVO_ICALL("iPhoneSettings::set_screenOrientation", iPhoneSettings_set_screenOrientation),
    ZELVO_ICALL_RAW("iPhoneSettings::get_verticalOrientation", iPhoneSettings_get_verticalOrientation),
    ZELVO_ICALL("iPhoneSettings::set_verticalOrientation", iPhoneSettings_set_verticalOrientation),
    ZELVO_ICALL("iPhoneInput::get_lastLocation", iPhoneInput_get_lastLocation),
    ZELVO_ICALL_RAW("iPhoneSettings::get_screenCanDarken", iPhoneSettings_get_screenCanDarken),
    ZELVO_ICALL("iPhoneSettings::set_screenCanDarken", iPhoneSettings_set_screenCanDarken),
    ZELVO_ICALL_RAW("iPhoneSettings::get_hideBatchedGeometry", iPhoneSettings_get_hideBatchedGeometry),
    ZELVO_ICALL("iPhoneSettings::set_hideBatchedGeometry", iPhoneSettings_set_hideBatchedGeometry),
    ZELVO_ICALL_RAW("iPhoneSettings::get_dynamicDrawCallBatchingThreshold",
                    iPhoneSettings_get_dynamicDrawCallBatchingThreshold),
    ZELVO_ICALL("iPhoneSettings::set_dynamicDrawCallBatchingThreshold",
                iPhoneSettings_set_dynamicDrawCallBatchingThreshold),
    ZELVO_ICALL("iPhoneSettings::get_uniqueIdentifier", iPhoneSettings_get_uniqueIdentifier),
    ZELVO_ICALL("iPhoneSettings::get_name", iPhoneSettings_get_name),
    ZELVO_ICALL("iPhoneSettings::get_model", iPhoneSettings_get_model),
    ZELVO_ICALL("iPhoneSettings::get_systemName", iPhoneSettings_get_systemName),
    ZELVO_ICALL("iPhoneSettings::get_systemVersion", iPhoneSettings_get_systemVersion),
    ZELVO_ICALL("iPhoneSettings::get_generation", iPhoneSettings_get_generation),
    ZELVO_ICALL_RAW("iPhoneSettings::get_locationServiceStatus", iPhoneSettings_get_locationServiceStatus),
    ZELVO_ICALL_RAW("iPhoneSettings::get_locationServiceEnabledByUser",
                    iPhoneSettings_get_locationServiceEnabledByUser),
    ZELVO_ICALL("iPhoneSettings::INTERNAL_CALL_StartLocationServiceUpdates",
                iPhoneSettings_StartLocationServiceUpdates),
    ZELVO_ICALL("iPhoneSettings::INTERNAL_CALL_StopLocationServiceUpdates",
                iPhoneSettings_StopLocationServiceUpdates),
    ZELVO_ICALL("iPhoneSettings::get_internetReachability", iPhoneSettings_get_internetReachability),
    ZELVO_ICALL("iPhoneUtils::INTERNAL_CALL_Vibrate", iPhoneUtils_Vibrate),
    ZELVO_ICALL("iPhoneUtils::INTERNAL_CALL_PlayMovie", iPhoneUtils_PlayMovie),
    ZELVO_ICALL("iPhoneUtils::INTERNAL_CALL_PlayMovieURL", iPhoneUtils_PlayMovieURL),
};
} // namespace

// Uses a slot of its own, kBindingSlotIPhone, where the tables of Time, Transform and WWW go to
// kBindingSlotBaseClasses.
ZELVO_INTERNAL_CALL_TABLE(kBindingSlotIPhone, kiPhoneInputBindings);
