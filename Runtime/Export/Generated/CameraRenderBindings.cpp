// Internal calls of ZelvoEngine.Camera that need the render side (matrices, the target texture, rendering
// from a script, replacement shaders, per-layer cull distances, copying) and of ZelvoEngine.GeometryUtility
// (frustum planes and the box test against them).

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderTargetHooks.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

namespace
{
// Lets scripts drive a camera's rendering, replace its matrices and shaders, and test boxes
// against planes. Camera functions turn the managed wrapper into a native camera through this
// helper, and skip the work or return a fallback when it gives null. Object, string and array
// arguments are converted or checked before the camera, so a wrong array is reported without
// touching it. Arrays that scripts pass in are used by address, which makes their length and
// element size part of the contract. The closing table ties the functions to managed names, under
// the same slot as the other camera bindings.
Camera* Self(MonoObject* self)
{
    return WrapperToNativeOrThrow<Camera>(self);
}

MonoObject* Camera_get_targetTexture(MonoObject* self)
{
    Camera* camera = Self(self);
    return camera != nullptr ? GetMonoWrapper(camera->GetTargetTexture()) : nullptr;
}

void Camera_set_targetTexture(MonoObject* self, MonoObject* texture)
{
    // Converted as a plain Object because just its instance ID is needed below. When there is no
    // object the ID becomes 0, so the camera still gets a call and its previous target is
    // replaced.
    Object* object = WrapperToNativeOrNull(texture);
    if (Camera* camera = Self(self))
        camera->SetTargetTexture(
            RenderTexturePPtr::FromInstanceID(object != nullptr ? object->GetInstanceID() : 0));
}

// Without a camera the matrix getters return a default-built Matrix4x4f, so the result alone does
// not show that a camera was found.
Matrix4x4f Camera_get_cameraToWorldMatrix(MonoObject* self)
{
    Camera* camera = Self(self);
    return camera != nullptr ? camera->GetCameraToWorldMatrix() : Matrix4x4f();
}

Matrix4x4f Camera_get_worldToCameraMatrix(MonoObject* self)
{
    Camera* camera = Self(self);
    return camera != nullptr ? camera->GetWorldToCameraMatrix() : Matrix4x4f();
}

void Camera_set_worldToCameraMatrix(MonoObject* self, Matrix4x4f matrix)
{
    if (Camera* camera = Self(self))
        camera->SetWorldToCameraMatrix(matrix);
}

void Camera_ResetWorldToCameraMatrix(MonoObject* self)
{
    if (Camera* camera = Self(self))
        camera->ResetWorldToCameraMatrix();
}

Matrix4x4f Camera_get_projectionMatrix(MonoObject* self)
{
    Camera* camera = Self(self);
    return camera != nullptr ? camera->GetProjectionMatrix() : Matrix4x4f();
}

void Camera_set_projectionMatrix(MonoObject* self, Matrix4x4f matrix)
{
    if (Camera* camera = Self(self))
        camera->SetProjectionMatrix(matrix);
}

void Camera_ResetProjectionMatrix(MonoObject* self)
{
    if (Camera* camera = Self(self))
        camera->ResetProjectionMatrix();
}

Vector3f Camera_get_velocity(MonoObject* self)
{
    Camera* camera = Self(self);
    return camera != nullptr ? camera->GetVelocity() : Vector3f::zero;
}

// Takes no wrapper, since the size comes from the screen manager and not from a camera's viewport.
// The value is converted to float, so 1920 becomes 1920.0f.
float Camera_GetScreenWidth()
{
    return static_cast<float>(GetScreenManager().GetWidth());
}

float Camera_GetScreenHeight()
{
    return static_cast<float>(GetScreenManager().GetHeight());
}

void Camera_DoClear(MonoObject* self)
{
    if (Camera* camera = Self(self))
        camera->DoClear();
}

// Render, RenderWithShader and RenderDontRestore all end in RenderFromScript. This one passes
// false and no replacement shader; that first argument is all that sets it apart from
// RenderDontRestore.
void Camera_Render(MonoObject* self)
{
    if (Camera* camera = Self(self))
        camera->RenderFromScript(false, nullptr, std::string());
}

void Camera_RenderWithShader(MonoObject* self, MonoObject* shader, MonoString* tag)
{
    // A replacement that comes out null is not an error: it is passed on, and is then the same
    // value plain Render sends.
    Shader* replacement = WrapperToNativeOptional<Shader>(shader);
    // A null managed string is caught before the conversion and becomes an empty std::string. The
    // local keeps the text alive until the render call has returned.
    const std::string replacementTag = tag != nullptr ? MonoStringToStdString(tag) : std::string();
    if (Camera* camera = Self(self))
        camera->RenderFromScript(false, replacement, replacementTag);
}

void Camera_RenderDontRestore(MonoObject* self)
{
    if (Camera* camera = Self(self))
        camera->RenderFromScript(true, nullptr, std::string());
}

void Camera_SetReplacementShader(MonoObject* self, MonoObject* shader, MonoString* tag)
{
    Shader* replacement = WrapperToNativeOptional<Shader>(shader);
    const std::string replacementTag = tag != nullptr ? MonoStringToStdString(tag) : std::string();
    // The camera gets the shader's instance ID here, while RenderWithShader passes the pointer. No
    // shader becomes 0, so a null shader with a null tag makes the same call as
    // ResetReplacementShader.
    if (Camera* camera = Self(self))
        camera->SetReplacementShader(replacement != nullptr ? replacement->GetInstanceID() : 0,
                                     replacementTag);
}

void Camera_ResetReplacementShader(MonoObject* self)
{
    if (Camera* camera = Self(self))
        camera->SetReplacementShader(0, std::string());
}

// Null is a meaningful argument here: a camera sets itself up as current, while null clears both
// the current camera and the active render texture.
void Camera_SetupCurrent(MonoObject* camera)
{
    if (Camera* current = WrapperToNativeOptional<Camera>(camera))
    {
        current->SetupCurrent();
        return;
    }
    // Without a manager there is no current camera to clear, but the render texture is still reset
    // below, so keep that step outside this test.
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->SetCurrentCamera(nullptr);
    SetActiveRenderTexture(nullptr);
}

// The texture first: without one, the camera is not even looked at.
template <class Target, bool (Camera::*Render)(Target*, int)>
ScriptingBool Camera_RenderToCubemap(MonoObject* self, MonoObject* texture, int faceMask)
{
    // Target and the camera method are template parameters, so both cubemap entry points share
    // this order of checks while each calls its own render method.
    Target* target = WrapperToNativeOptional<Target>(texture);
    if (target == nullptr)
    {
        // A missing texture is reported through ErrorString and a false result; no exception is
        // raised here.
        ErrorString("Cubemap must not be null");
        return false;
    }
    Camera* camera = Self(self);
    // True needs both a camera and a render method that returns true. The face mask is forwarded
    // unchanged.
    return camera != nullptr && (camera->*Render)(target, faceMask);
}

// The method pointer must accept the given target type, so pairing RenderTexture with the Cubemap
// method fails to compile.
ScriptingBool Camera_RenderToCubemapRT(MonoObject* self, MonoObject* texture, int faceMask)
{
    return Camera_RenderToCubemap<RenderTexture, &Camera::RenderToCubemapRT>(self, texture, faceMask);
}

ScriptingBool Camera_RenderToCubemapTexture(MonoObject* self, MonoObject* texture, int faceMask)
{
    return Camera_RenderToCubemap<Cubemap, &Camera::RenderToCubemap>(self, texture, faceMask);
}

// Returns a new array of kNumLayers floats filled from the camera's buffer. Changing an element
// therefore affects the script's array only, until the whole array is passed to the setter.
// Without a camera the result is null, not an empty array.
MonoArray* Camera_get_layerCullDistances(MonoObject* self)
{
    Camera* camera = Self(self);
    if (camera == nullptr)
        return nullptr;
    return CreateMonoArrayFromBuffer(camera->GetLayerCullDistances(), Camera::kNumLayers,
                                     GetMonoManager().GetCommonClasses().floatSingle);
}

void Camera_set_layerCullDistances(MonoObject* self, MonoArray* distances)
{
    if (distances == nullptr)
    {
        RaiseNullReferenceExceptionWithMessage("");
        return;
    }
    // The length must match exactly because the camera receives a bare pointer without a count. By
    // the message's figure of 32, arrays of 31 or 33 floats are both refused.
    if (GetMonoArrayLength(distances) != Camera::kNumLayers)
    {
        RaiseZelvoException(" Array needs to contain exactly 32 floats for layerCullDistances.");
        return;
    }
    // The 4 is the size of one float in bytes and the 0 is the index, so this is the address of
    // the first element. It points into the managed array itself.
    if (Camera* camera = Self(self))
        camera->SetLayerCullDistances(
            reinterpret_cast<const float*>(mono_array_addr_with_size(distances, 4, 0)));
}

// Copies from other into self. Nothing happens unless both sides gave a native camera.
void Camera_CopyFrom(MonoObject* self, MonoObject* other)
{
    Camera* source = WrapperToNativeOptional<Camera>(other);
    Camera* camera = Self(self);
    if (camera != nullptr && source != nullptr)
        camera->CopyFrom(*source);
}

// The managed planes have the engine's layout: a normal and a distance, 16 bytes.
static_assert(sizeof(Plane) == 16, "Plane must match the managed plane");

void GeometryUtility_ExtractPlanes(MonoArray* planes, const Matrix4x4f* matrix)
{
    // An array that is too short is treated like a null one, since the planes are written straight
    // into it and would run past its end. A longer array is accepted.
    if (planes == nullptr || GetMonoArrayLength(planes) < kPlaneFrustumNum)
    {
        RaiseNullReferenceExceptionWithMessage("");
        return;
    }
    // The element size of 16 has to agree with the static_assert above; with another size the
    // planes would land at the wrong offsets.
    ExtractProjectionPlanes(*matrix, reinterpret_cast<Plane*>(mono_array_addr_with_size(planes, 16, 0)));
}

ScriptingBool GeometryUtility_TestPlanesAABB(MonoArray* planes, const AABB* bounds)
{
    // At most the first 32 planes take part: an array of 6 is used whole, while one of 40 has its
    // last 8 ignored.
    const int count = std::min(GetMonoArrayLength(planes), 32);
    // With no planes nothing can exclude the box, so it passes.
    if (count <= 0)
        return true;
    const Plane* data = reinterpret_cast<const Plane*>(mono_array_addr_with_size(planes, 16, 0));
    // The helper tells whether the box is outside, so its answer is flipped: true here means that
    // the planes did not rule the box out.
    return !IsAABBOutsidePlanes(*bounds, data, count);
}

// The class name is part of each string because this table serves two classes, Camera and
// GeometryUtility. As in any such table, the text must match the managed declaration exactly,
// since the compiler cannot check it.
const InternalCallEntry kCameraRenderBindings[] = {
    ZELVO_ICALL("Camera::get_targetTexture", Camera_get_targetTexture),
    ZELVO_ICALL("Camera::set_targetTexture", Camera_set_targetTexture),
    ZELVO_ICALL("Camera::get_cameraToWorldMatrix", Camera_get_cameraToWorldMatrix),
    ZELVO_ICALL("Camera::get_worldToCameraMatrix", Camera_get_worldToCameraMatrix),
    ZELVO_ICALL("Camera::set_worldToCameraMatrix", Camera_set_worldToCameraMatrix),
    ZELVO_ICALL("Camera::INTERNAL_CALL_ResetWorldToCameraMatrix", Camera_ResetWorldToCameraMatrix),
    ZELVO_ICALL("Camera::get_projectionMatrix", Camera_get_projectionMatrix),
    ZELVO_ICALL("Camera::set_projectionMatrix", Camera_set_projectionMatrix),
    ZELVO_ICALL("Camera::INTERNAL_CALL_ResetProjectionMatrix", Camera_ResetProjectionMatrix),
    ZELVO_ICALL("Camera::get_velocity", Camera_get_velocity),
    ZELVO_ICALL("Camera::INTERNAL_CALL_GetScreenWidth", Camera_GetScreenWidth),
    ZELVO_ICALL("Camera::INTERNAL_CALL_GetScreenHeight", Camera_GetScreenHeight),
    ZELVO_ICALL("Camera::INTERNAL_CALL_DoClear", Camera_DoClear),
    ZELVO_ICALL("Camera::INTERNAL_CALL_Render", Camera_Render),
    ZELVO_ICALL("Camera::INTERNAL_CALL_RenderWithShader", Camera_RenderWithShader),
    ZELVO_ICALL("Camera::INTERNAL_CALL_SetReplacementShader", Camera_SetReplacementShader),
    ZELVO_ICALL("Camera::INTERNAL_CALL_ResetReplacementShader", Camera_ResetReplacementShader),
    ZELVO_ICALL("Camera::INTERNAL_CALL_RenderDontRestore", Camera_RenderDontRestore),
    ZELVO_ICALL("Camera::INTERNAL_CALL_SetupCurrent", Camera_SetupCurrent),
    ZELVO_ICALL("Camera::get_layerCullDistances", Camera_get_layerCullDistances),
    ZELVO_ICALL("Camera::set_layerCullDistances", Camera_set_layerCullDistances),
    ZELVO_ICALL("Camera::INTERNAL_CALL_CopyFrom", Camera_CopyFrom),
    ZELVO_ICALL("Camera::INTERNAL_CALL_Internal_RenderToCubemapRT", Camera_RenderToCubemapRT),
    ZELVO_ICALL("Camera::INTERNAL_CALL_Internal_RenderToCubemapTexture", Camera_RenderToCubemapTexture),
    ZELVO_ICALL("GeometryUtility::INTERNAL_CALL_Internal_ExtractPlanes", GeometryUtility_ExtractPlanes),
    ZELVO_ICALL("GeometryUtility::INTERNAL_CALL_TestPlanesAABB", GeometryUtility_TestPlanesAABB),
};
} // namespace

ZELVO_INTERNAL_CALL_TABLE(kBindingSlotGraphics, kCameraRenderBindings);
