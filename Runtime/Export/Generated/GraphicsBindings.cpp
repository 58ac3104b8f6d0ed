// Internal calls of ZelvoEngine.Graphics: meshes queued for the cameras of this frame (DrawMesh) and meshes
// drawn at once with the pass set last (DrawMeshNow).

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Shaders/Material.h"

#include <algorithm>

namespace
{
// The managed block keeps the native block's address in its first field.
const MaterialPropertyBlock* NativeBlockOrNull(MonoObject* block)
{
    if (block == nullptr)
        return nullptr;
    // The offset skips the object header, and the value found there is the native address. It may
    // be null, so DrawMesh tests the result even for a non-null managed block.
    return *reinterpret_cast<MaterialPropertyBlock* const*>(reinterpret_cast<char*>(block) +
                                                            GetFirstFieldOffset());
}

// The common end of both queueing calls. It turns the wrappers into native objects and hands
// everything to DrawMeshLater; a null material becomes instance ID 0.
void DrawMesh(MonoObject* mesh, const Matrix4x4f& matrix, MonoObject* material, int layer, MonoObject* camera,
              int subMesh, MonoObject* properties, ScriptingBool castShadows, ScriptingBool receiveShadows)
{
    Object* materialObject = WrapperToNativeOrNull(material);
    const MaterialPropertyBlock* block = NativeBlockOrNull(properties);
    // Declared outside the if so that the lock, once taken, is held until DrawMeshLater has
    // returned. Without a block it stays empty and locks nothing.
    std::unique_lock<std::recursive_mutex> guard;
    // Locking changes the mutex, hence the const_cast on a block that is otherwise only read. The
    // mutex is recursive, so a thread that already holds it does not block itself.
    if (block != nullptr)
        guard = std::unique_lock<std::recursive_mutex>(const_cast<MaterialPropertyBlock*>(block)->lock);
    DrawMeshLater(WrapperToNativeOptional<Mesh>(mesh), matrix,
                  PPtr<Zelvo::Material>::FromInstanceID(
                      materialObject != nullptr ? materialObject->GetInstanceID() : 0),
                  layer, WrapperToNativeOptional<Camera>(camera), subMesh, block, castShadows != 0,
                  receiveShadows != 0);
}

void Graphics_DrawMeshTR(MonoObject* mesh, const Vector3f* position, const Quaternionf* rotation,
                         MonoObject* material, int layer, MonoObject* camera, int subMesh,
                         MonoObject* properties, ScriptingBool castShadows, ScriptingBool receiveShadows)
{
    Matrix4x4f matrix;
    // Builds the matrix from translation and rotation only, so a mesh that needs scaling has to go
    // through Graphics_DrawMeshMatrix.
    matrix.SetTR(*position, *rotation);
    DrawMesh(mesh, matrix, material, layer, camera, subMesh, properties, castShadows, receiveShadows);
}

void Graphics_DrawMeshMatrix(MonoObject* mesh, const Matrix4x4f* matrix, MonoObject* material, int layer,
                             MonoObject* camera, int subMesh, MonoObject* properties,
                             ScriptingBool castShadows, ScriptingBool receiveShadows)
{
    DrawMesh(mesh, *matrix, material, layer, camera, subMesh, properties, castShadows, receiveShadows);
}

void Graphics_DrawMeshNow1(MonoObject* mesh, const Vector3f* position, const Quaternionf* rotation)
{
    // A null result skips the drawing, so the mesh reference below is bound only to a real object.
    if (Mesh* native = WrapperToNativeOrThrow<Mesh>(mesh))
        DrawMeshUtility::DrawMeshNowTR(*native, *position, *rotation, -1);
}

void Graphics_DrawMeshNow2(MonoObject* mesh, const Matrix4x4f* matrix)
{
    if (Mesh* native = WrapperToNativeOrThrow<Mesh>(mesh))
        DrawMeshUtility::DrawMeshNowMatrix(*native, *matrix, -1);
}

// The first device lights go to the live lights of the array, in order; the rest stay off.
void Graphics_SetupVertexLights(MonoArray* lights)
{
    // Done first and in every case, so lights left on by an earlier call with more entries do not
    // stay on.
    DisableAllDeviceLights();
    if (gGfxDevice == nullptr)
        return;
    // Without render settings the device keeps the ambient colour it had.
    if (RenderSettings* settings = GetRenderSettings())
    {
        const ColorRGBAf& ambient = settings->GetAmbientLight();
        // All four components are halved, alpha included: an ambient red of 0.4 is sent as 0.2.
        const float half[4] = {ambient.r * 0.5f, ambient.g * 0.5f, ambient.b * 0.5f, ambient.a * 0.5f};
        gGfxDevice->SetAmbient(half);
    }
    // A null array counts as empty: the ambient colour is still set, and all lights stay off.
    const int length = lights != nullptr ? static_cast<int>(mono_array_length(lights)) : 0;
    // The limit applies to array positions, not to live lights: with 10 entries and a maximum of
    // 8, the last two are not looked at.
    const int count = std::min(length, gDeviceCapabilities.maxLights);
    // Advances only for live lights, so the device slots have no gaps: an array of light, null,
    // light fills slots 0 and 1.
    int deviceLight = 0;
    for (int i = 0; i < count; ++i)
        if (Light* light = WrapperToNativeOptional<Light>(mono_array_get(lights, MonoObject*, i)))
            light->SetupVertexLight(deviceLight++, 1.0f);
}

// Both DrawMesh variants and both DrawMeshNow variants have names of their own here, so each entry
// leads to exactly one parameter list.
const InternalCallEntry kGraphicsMeshBindings[] = {
    ZELVO_ICALL("Graphics::INTERNAL_CALL_Internal_DrawMeshTR", Graphics_DrawMeshTR),
    ZELVO_ICALL("Graphics::INTERNAL_CALL_Internal_DrawMeshMatrix", Graphics_DrawMeshMatrix),
    ZELVO_ICALL("Graphics::INTERNAL_CALL_Internal_DrawMeshNow1", Graphics_DrawMeshNow1),
    ZELVO_ICALL("Graphics::INTERNAL_CALL_Internal_DrawMeshNow2", Graphics_DrawMeshNow2),
    ZELVO_ICALL("Graphics::INTERNAL_CALL_SetupVertexLights", Graphics_SetupVertexLights),
};
} // namespace

ZELVO_INTERNAL_CALL_TABLE(kBindingSlotGraphics, kGraphicsMeshBindings);
