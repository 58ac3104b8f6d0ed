// Internal calls of ZelvoEngine.Camera: projection parameters, clear settings, viewports, the point and ray
// conversions, and the current and on-screen cameras.
//
// Value-type setters receive the value, getters and INTERNAL_CALL_ results return it, INTERNAL_CALL_
// arguments arrive by reference. "self" is converted first; raising happens only at the tail.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"

namespace
{
// Exposes a camera's stored settings and coordinate conversions to managed code as plain
// functions. Each function that takes a wrapper turns it into a native camera through this helper,
// then forwards to one method of that camera. The helper's result may be null, so callers test it:
// setters then do nothing, and getters return zero, false or a default value. Two functions take
// no wrapper and ask the render manager for its cameras instead. The table at the end ties the
// functions to their managed names, and the last line hands that table over under the graphics
// slot.
Camera* Self(MonoObject* self)
{
    return WrapperToNativeOrThrow<Camera>(self);
}

// Getter and setter of one float the camera stores.
#define CAMERA_FLOAT_PROPERTY(Name, Getter, Setter)                                                          \
    float Camera_get_##Name(MonoObject* self)                                                                \
    {                                                                                                        \
        Camera* camera = Self(self);                                                                         \
        return camera != nullptr ? camera->Getter() : 0.0f;                                                  \
    }                                                                                                        \
    void Camera_set_##Name(MonoObject* self, float value)                                                    \
    {                                                                                                        \
        if (Camera* camera = Self(self))                                                                     \
            camera->Setter(value);                                                                           \
    }

// Each use creates a pair such as Camera_get_fieldOfView and Camera_set_fieldOfView, the names the
// table below refers to. Values pass through without a range check here, so any limit has to come
// from the camera's own setters. Without a camera the getter gives 0.0f, which a caller cannot
// tell from a stored zero.
CAMERA_FLOAT_PROPERTY(fieldOfView, GetFov, SetFov)
CAMERA_FLOAT_PROPERTY(nearClipPlane, GetNear, SetNear)
CAMERA_FLOAT_PROPERTY(farClipPlane, GetFar, SetFar)
CAMERA_FLOAT_PROPERTY(orthographicSize, GetOrthographicSize, SetOrthographicSize)
CAMERA_FLOAT_PROPERTY(depth, GetDepth, SetDepth)
CAMERA_FLOAT_PROPERTY(aspect, GetAspect, SetAspect)
#undef CAMERA_FLOAT_PROPERTY

ScriptingBool Camera_get_orthographic(MonoObject* self)
{
    Camera* camera = Self(self);
    return camera != nullptr && camera->GetOrthographic();
}

// Any nonzero value counts as true, so 1 and 2 both switch the mode on.
void Camera_set_orthographic(MonoObject* self, ScriptingBool value)
{
    if (Camera* camera = Self(self))
        camera->SetOrthographic(value != 0);
}

// The managed side sees the mask as a signed int, so a mask with all 32 bits set reads as -1.
// Without a camera the result is 0, the same as an empty mask.
int Camera_get_cullingMask(MonoObject* self)
{
    Camera* camera = Self(self);
    return camera != nullptr ? static_cast<int>(camera->GetCullingMask().m_Bits) : 0;
}

// Goes through std::uint32_t so that the sign bit becomes an ordinary mask bit: -1 turns into
// 0xFFFFFFFF, with all 32 bits set.
void Camera_set_cullingMask(MonoObject* self, int mask)
{
    if (Camera* camera = Self(self))
        camera->SetCullingMask(BitField(static_cast<std::uint32_t>(mask)));
}

ColorRGBAf Camera_get_backgroundColor(MonoObject* self)
{
    Camera* camera = Self(self);
    return camera != nullptr ? camera->GetBackgroundColor() : ColorRGBAf();
}

void Camera_set_backgroundColor(MonoObject* self, ColorRGBAf color)
{
    if (Camera* camera = Self(self))
        camera->SetBackgroundColor(color);
}

// Works on the normalized viewport, whereas the pixelRect pair below works on the screen viewport.
// Keep the two pairs on their own camera methods, since both use Rectf and a mix-up would still
// compile.
Rectf Camera_get_rect(MonoObject* self)
{
    Camera* camera = Self(self);
    return camera != nullptr ? camera->GetNormalizedViewportRect() : Rectf();
}

void Camera_set_rect(MonoObject* self, Rectf rect)
{
    if (Camera* camera = Self(self))
        camera->SetNormalizedViewportRect(rect);
}

Rectf Camera_get_pixelRect(MonoObject* self)
{
    Camera* camera = Self(self);
    return camera != nullptr ? camera->GetScreenViewportRect() : Rectf();
}

void Camera_set_pixelRect(MonoObject* self, Rectf rect)
{
    if (Camera* camera = Self(self))
        camera->SetScreenViewportRect(rect);
}

// Taken from the screen viewport on each call, so it matches the width of get_pixelRect: a
// viewport 640 wide gives 640.0f.
float Camera_get_pixelWidth(MonoObject* self)
{
    Camera* camera = Self(self);
    return camera != nullptr ? camera->GetScreenViewportRect().width : 0.0f;
}

float Camera_get_pixelHeight(MonoObject* self)
{
    Camera* camera = Self(self);
    return camera != nullptr ? camera->GetScreenViewportRect().height : 0.0f;
}

// The flags travel as a plain int in both directions, with no check of their value here.
int Camera_get_clearFlags(MonoObject* self)
{
    Camera* camera = Self(self);
    return camera != nullptr ? camera->GetClearFlags() : 0;
}

void Camera_set_clearFlags(MonoObject* self, int flags)
{
    if (Camera* camera = Self(self))
        camera->SetClearFlags(flags);
}

void Camera_ResetAspect(MonoObject* self)
{
    if (Camera* camera = Self(self))
        camera->ResetAspect();
}

// The point conversions share one shape: the point arrives by reference, the result returns.
#define CAMERA_POINT_CONVERSION(Name)                                                                        \
    Vector3f Camera_##Name(MonoObject* self, const Vector3f* point)                                          \
    {                                                                                                        \
        Camera* camera = Self(self);                                                                         \
        return camera != nullptr ? camera->Name(*point) : Vector3f::zero;                                    \
    }

// Each use needs a camera method of exactly the same name, since the macro puts the name into both
// the function and the call. The point is dereferenced only once a camera was found. A missing
// camera gives the zero vector, which can also be a real position.
CAMERA_POINT_CONVERSION(WorldToScreenPoint)
CAMERA_POINT_CONVERSION(WorldToViewportPoint)
CAMERA_POINT_CONVERSION(ViewportToWorldPoint)
CAMERA_POINT_CONVERSION(ScreenToWorldPoint)
CAMERA_POINT_CONVERSION(ScreenToViewportPoint)
CAMERA_POINT_CONVERSION(ViewportToScreenPoint)
#undef CAMERA_POINT_CONVERSION

// Only x and y of the point matter.
Ray Camera_ViewportPointToRay(MonoObject* self, const Vector3f* point)
{
    Camera* camera = Self(self);
    return camera != nullptr ? camera->ViewportPointToRay(point->x, point->y) : Ray();
}

// Drops z like the viewport version: (100, 50, 0) and (100, 50, 7) give the same ray.
Ray Camera_ScreenPointToRay(MonoObject* self, const Vector3f* point)
{
    Camera* camera = Self(self);
    return camera != nullptr ? camera->ScreenPointToRay(point->x, point->y) : Ray();
}

// Needs no wrapper, as the current camera is held by the render manager. The manager pointer may
// be null, and the result is then null.
MonoObject* Camera_get_current()
{
    RenderManager* manager = GetRenderManagerPtr();
    return manager != nullptr ? GetMonoWrapper(manager->GetCurrentCamera()) : nullptr;
}

// Builds a new managed array on each call, so a script that changes its elements does not alter
// the manager's list.
MonoArray* Camera_get_allCameras()
{
    RenderManager* manager = GetRenderManagerPtr();
    // The length is fixed here from the on-screen list and the loop below walks that same list, so
    // nothing between the two may add or remove cameras. With three cameras the array has three
    // slots and index runs from 0 to 2.
    const int count = manager != nullptr ? static_cast<int>(manager->GetOnscreenCameras().size()) : 0;
    MonoArray* array = mono_array_new(mono_domain_get(), GetMonoManager().GetCommonClasses().camera,
                                      static_cast<uintptr_t>(count));
    // Without a manager the count was 0, so callers get an empty array rather than null and can
    // loop over it without a test.
    if (manager == nullptr)
        return array;
    int index = 0;
    // Each PPtr is turned into a camera pointer before its wrapper is fetched. mono_array_setref
    // stores the reference with the write barrier the garbage collector needs, so a raw memory
    // write must not replace it.
    for (const PPtr<Camera>& entry : manager->GetOnscreenCameras())
        mono_array_setref(array, index++, GetMonoWrapper(static_cast<Camera*>(entry)));
    return array;
}

// Adjacent string literals join at compile time, so the name "get_rect" yields
// "ZelvoEngine.Camera::get_rect". The cast drops the function's type, so the compiler cannot check
// its signature against the managed declaration.
#define ICALL(name, function)                                                                                \
    {                                                                                                        \
        "ZelvoEngine.Camera::" name, reinterpret_cast<const void*>(&function), InternalCallKind::kNormal     \
    }

// A misspelt name or a getter swapped with its setter still compiles, so check both columns when
// adding a row. The strings are the managed names and include the INTERNAL_CALL_ prefix where it
// is used; the C++ functions leave it out.
const InternalCallEntry kCameraBindings[] = {
    ICALL("get_fieldOfView", Camera_get_fieldOfView),
    ICALL("set_fieldOfView", Camera_set_fieldOfView),
    ICALL("get_nearClipPlane", Camera_get_nearClipPlane),
    ICALL("set_nearClipPlane", Camera_set_nearClipPlane),
    ICALL("get_farClipPlane", Camera_get_farClipPlane),
    ICALL("set_farClipPlane", Camera_set_farClipPlane),
    ICALL("get_orthographicSize", Camera_get_orthographicSize),
    ICALL("set_orthographicSize", Camera_set_orthographicSize),
    ICALL("get_orthographic", Camera_get_orthographic),
    ICALL("set_orthographic", Camera_set_orthographic),
    ICALL("get_depth", Camera_get_depth),
    ICALL("set_depth", Camera_set_depth),
    ICALL("get_aspect", Camera_get_aspect),
    ICALL("set_aspect", Camera_set_aspect),
    ICALL("get_cullingMask", Camera_get_cullingMask),
    ICALL("set_cullingMask", Camera_set_cullingMask),
    ICALL("get_backgroundColor", Camera_get_backgroundColor),
    ICALL("set_backgroundColor", Camera_set_backgroundColor),
    ICALL("get_rect", Camera_get_rect),
    ICALL("set_rect", Camera_set_rect),
    ICALL("get_pixelRect", Camera_get_pixelRect),
    ICALL("set_pixelRect", Camera_set_pixelRect),
    ICALL("get_pixelWidth", Camera_get_pixelWidth),
    ICALL("get_pixelHeight", Camera_get_pixelHeight),
    ICALL("INTERNAL_CALL_ResetAspect", Camera_ResetAspect),
    ICALL("get_clearFlags", Camera_get_clearFlags),
    ICALL("set_clearFlags", Camera_set_clearFlags),
    ICALL("INTERNAL_CALL_WorldToScreenPoint", Camera_WorldToScreenPoint),
    ICALL("INTERNAL_CALL_WorldToViewportPoint", Camera_WorldToViewportPoint),
    ICALL("INTERNAL_CALL_ViewportToWorldPoint", Camera_ViewportToWorldPoint),
    ICALL("INTERNAL_CALL_ScreenToWorldPoint", Camera_ScreenToWorldPoint),
    ICALL("INTERNAL_CALL_ScreenToViewportPoint", Camera_ScreenToViewportPoint),
    ICALL("INTERNAL_CALL_ViewportToScreenPoint", Camera_ViewportToScreenPoint),
    ICALL("INTERNAL_CALL_ViewportPointToRay", Camera_ViewportPointToRay),
    ICALL("INTERNAL_CALL_ScreenPointToRay", Camera_ScreenPointToRay),
    ICALL("get_current", Camera_get_current),
    ICALL("get_allCameras", Camera_get_allCameras),
};
} // namespace

ZELVO_INTERNAL_CALL_TABLE(kBindingSlotGraphics, kCameraBindings);
