// Internal calls of ZelvoEngine.Graphics: meshes queued for the cameras of this frame (DrawMesh) and meshes
// drawn at once with the pass set last (DrawMeshNow).

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// The managed block keeps the native block's address in its first field.
const MaterialPropertyBlock* NativeBlockOrNull(MonoObject* block)
{
    if (block == nullptr)
        return nullptr;
    return *reinterpret_cast<MaterialPropertyBlock* const*>(reinterpret_cast<char*>(block) +
                                                            GetFirstFieldOffset());
}

void DrawMesh(MonoObject* mesh, const Matrix4x4f& matrix, MonoObject* material, int layer, MonoObject* camera,
              int subMesh, MonoObject* properties, ScriptingBool castShadows, ScriptingBool receiveShadows)
{
    Object* materialObject = WrapperToNativeOrNull(material);
    const MaterialPropertyBlock* block = NativeBlockOrNull(properties);
    std::unique_lock<std::recursive_mutex> guard;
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
    if (Mesh* native = WrapperToNativeOrThrow<Mesh>(mesh))
        DrawMeshUtility::DrawMeshNowTR(*native, *position, *rotation, -1);
}

void Graphics_DrawMeshNow2(MonoObject* mesh, const Matrix4x4f* matrix)
{
    if (Mesh* native = WrapperToNativeOrThrow<Mesh>(mesh))
        DrawMeshUtility::DrawMeshNowMatrix(*native, *matrix, -1);
}

const InternalCallEntry kGraphicsMeshBindings[] = {
    ZELVO_ICALL("Graphics::INTERNAL_CALL_Internal_DrawMeshTR", Graphics_DrawMeshTR),
    ZELVO_ICALL("Graphics::INTERNAL_CALL_Internal_DrawMeshMatrix", Graphics_DrawMeshMatrix),
    ZELVO_ICALL("Graphics::INTERNAL_CALL_Internal_DrawMeshNow1", Graphics_DrawMeshNow1),
    ZELVO_ICALL("Graphics::INTERNAL_CALL_Internal_DrawMeshNow2", Graphics_DrawMeshNow2),
};
} // namespace

ZELVO_INTERNAL_CALL_TABLE(kBindingSlotGraphics, kGraphicsMeshBindings);
