// Internal calls of ZelvoEngine.Renderer: material slots (shared materials, and per-renderer copies made on
// first access), sub-mesh indices, shadows, lightmap placement, matrices, bounds, visibility and drawing one
// slot at once with the pass a script has set.

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Export/Generated/ScriptLimits.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
// Lets scripts read and change a native renderer through its managed wrapper. Each call first
// resolves the wrapper with Self and falls back to a neutral result, or does nothing, when no
// renderer comes back. Materials and sub-mesh indices live in a slot list that writers grow
// through EnsureSlots before touching a slot, while the shared and index getters leave the list
// alone. Reading material or materials is different: it goes through OwnMaterial and may replace
// what a slot holds.
constexpr int kMaterialClassID = 21;

/// The managed Vector4.
struct Vector4Value
{
    // The order matters: x, y, z and w correspond to elements 0 to 3 of the renderer's lightmap
    // array, which the setter fills by a raw copy.
    float x, y, z, w;
};

// The result can be null, so every caller tests it before use.
Renderer* Self(MonoObject* self)
{
    return WrapperToNativeOrThrow<Renderer>(self);
}

// Unlike Self, this accepts a wrapper without a native object and answers 0, so a script may
// assign null to a material slot or to the batch root.
int InstanceIDOf(MonoObject* wrapper)
{
    Object* object = WrapperToNativeOrNull(wrapper);
    return object != nullptr ? object->GetInstanceID() : 0;
}

// Only grows the list. A renderer that already has more slots keeps them, so writing to a low slot
// never drops the higher ones.
void EnsureSlots(Renderer& renderer, int count)
{
    if (renderer.GetMaterialCount() < count)
        renderer.SetMaterialCount(count);
}

/// The renderer's own copy of the material in the slot, made (and put into the slot) on first access.
Zelvo::Material* OwnMaterial(Renderer& renderer, int slot)
{
    // A slot past the end of the list counts as one without a material, so InstantiateForOwner is
    // given null instead of the list being read out of range.
    Zelvo::Material* shared = slot < renderer.GetMaterialCount() ? renderer.GetMaterial(slot).Get() : nullptr;
    Zelvo::Material* copy = Zelvo::Material::InstantiateForOwner(shared, &renderer);
    // Getting the same material back means that there is nothing to store. Otherwise the copy goes
    // into the slot, so that the next access starts from the copy and not from the shared
    // material.
    if (copy != shared)
    {
        EnsureSlots(renderer, slot + 1);
        renderer.SetMaterial(slot, PPtr<Zelvo::Material>(copy));
    }
    return copy;
}

MonoArray* NewMaterialArray(int count)
{
    // The array is typed by the managed class registered for the class ID, and its elements start
    // out null until the caller fills them.
    return mono_array_new(mono_domain_get(), GetMonoManager().GetClassForClassID(kMaterialClassID),
                          static_cast<uintptr_t>(count));
}

MonoObject* Renderer_get_staticBatchRootTransform(MonoObject* self)
{
    Renderer* renderer = Self(self);
    return renderer != nullptr ? GetMonoWrapper(renderer->GetStaticBatchRoot().Get()) : nullptr;
}

void Renderer_set_staticBatchRootTransform(MonoObject* self, MonoObject* root)
{
    // The root is stored by instance ID; a null root becomes ID 0.
    const int id = InstanceIDOf(root);
    if (Renderer* renderer = Self(self))
        renderer->SetStaticBatchRoot(PPtr<Transform>::FromInstanceID(id));
}

int Renderer_get_staticBatchIndex(MonoObject* self)
{
    Renderer* renderer = Self(self);
    return renderer != nullptr ? renderer->GetStaticBatchKey() : 0;
}

int Renderer_get_subsetIndex(MonoObject* self)
{
    Renderer* renderer = Self(self);
    // This property is shorthand for slot 0, and a renderer without slots reads as 0.
    return renderer != nullptr && renderer->GetMaterialCount() > 0 ? renderer->GetSubsetIndex(0) : 0;
}

void Renderer_set_subsetIndex(MonoObject* self, int subset)
{
    if (Renderer* renderer = Self(self))
    {
        // The slot has to exist before its index is written, so a renderer without slots gets its
        // first one here.
        EnsureSlots(*renderer, 1);
        renderer->SetSubsetIndex(0, subset);
    }
}

int Renderer_GetSubsetIndex(MonoObject* self, int index)
{
    Renderer* renderer = Self(self);
    // An index outside the list reads as 0 without an error, and reading never grows the list.
    return renderer != nullptr && index >= 0 && index < renderer->GetMaterialCount()
               ? renderer->GetSubsetIndex(index)
               : 0;
}

void Renderer_SetSubsetIndex(MonoObject* self, int index, int subset)
{
    Renderer* renderer = Self(self);
    // A negative index is ignored silently, whereas one that is too large is reported below.
    if (renderer == nullptr || index < 0)
        return;
    // The slot list grows to the index; no mesh has submeshes for slots past the most it may hold.
    if (index >= kMaxSubMeshCount)
    {
        ErrorStringObject(
            Format("Renderer.SetSubsetIndex: material index %d is out of range. A renderer may not "
                   "have more than %d materials.",
                   index, kMaxSubMeshCount),
            renderer);
        return;
    }
    // Slot numbers start at 0, so the count needed is one more than the index: index 3 on a
    // renderer with one slot grows the list to four.
    EnsureSlots(*renderer, index + 1);
    renderer->SetSubsetIndex(index, subset);
}

Matrix4x4f Renderer_get_worldToLocalMatrix(MonoObject* self)
{
    Renderer* renderer = Self(self);
    return renderer != nullptr ? renderer->GetWorldToLocalMatrix() : Matrix4x4f();
}

Matrix4x4f Renderer_get_localToWorldMatrix(MonoObject* self)
{
    Renderer* renderer = Self(self);
    return renderer != nullptr ? renderer->GetLocalToWorldMatrix() : Matrix4x4f();
}

ScriptingBool Renderer_get_enabled(MonoObject* self)
{
    Renderer* renderer = Self(self);
    return renderer != nullptr && renderer->GetEnabled();
}

void Renderer_set_enabled(MonoObject* self, ScriptingBool enabled)
{
    if (Renderer* renderer = Self(self))
        renderer->SetEnabled(enabled != 0);
}

ScriptingBool Renderer_get_castShadows(MonoObject* self)
{
    Renderer* renderer = Self(self);
    return renderer != nullptr && renderer->m_CastShadows;
}

void Renderer_set_castShadows(MonoObject* self, ScriptingBool value)
{
    if (Renderer* renderer = Self(self))
    {
        // The field is written directly, with no engine setter in between, so the renderer has to
        // be marked dirty here by hand. The receiveShadows and lightmapTilingOffset setters follow
        // the same pattern.
        renderer->m_CastShadows = value != 0;
        renderer->SetDirty();
    }
}

ScriptingBool Renderer_get_receiveShadows(MonoObject* self)
{
    Renderer* renderer = Self(self);
    return renderer != nullptr && renderer->m_ReceiveShadows;
}

void Renderer_set_receiveShadows(MonoObject* self, ScriptingBool value)
{
    if (Renderer* renderer = Self(self))
    {
        renderer->m_ReceiveShadows = value != 0;
        renderer->SetDirty();
    }
}

MonoObject* Renderer_get_material(MonoObject* self)
{
    Renderer* renderer = Self(self);
    // Merely reading this property can put a per-renderer copy into slot 0. Scripts that only want
    // to look at the material without copying it use sharedMaterial.
    return renderer != nullptr ? GetMonoWrapper(OwnMaterial(*renderer, 0)) : nullptr;
}

// Serves both set_material and set_sharedMaterial in the table below: assigning puts the given
// material itself into slot 0 and makes no copy. Other slots keep their materials.
void Renderer_set_sharedMaterial(MonoObject* self, MonoObject* material)
{
    const int id = InstanceIDOf(material);
    if (Renderer* renderer = Self(self))
    {
        EnsureSlots(*renderer, 1);
        renderer->SetMaterial(0, PPtr<Zelvo::Material>::FromInstanceID(id));
    }
}

MonoObject* Renderer_get_sharedMaterial(MonoObject* self)
{
    Renderer* renderer = Self(self);
    // Without slots there is no slot 0 to read, so the answer is null and, unlike in the material
    // getter, no slot is created.
    if (renderer == nullptr || renderer->GetMaterialCount() == 0)
        return nullptr;
    return GetMonoWrapper(renderer->GetMaterial(0).Get());
}

MonoArray* Renderer_get_sharedMaterials(MonoObject* self)
{
    Renderer* renderer = Self(self);
    if (renderer == nullptr)
        return nullptr;
    const int count = renderer->GetMaterialCount();
    // The array is a new one on each read, so a script that changes its elements has to assign the
    // array back for the renderer to notice.
    MonoArray* array = NewMaterialArray(count);
    for (int i = 0; i < count; ++i)
        mono_array_setref(array, i, GetMonoWrapper(renderer->GetMaterial(i).Get()));
    return array;
}

MonoArray* Renderer_get_materials(MonoObject* self)
{
    Renderer* renderer = Self(self);
    if (renderer == nullptr)
        return nullptr;
    const int count = renderer->GetMaterialCount();
    MonoArray* array = NewMaterialArray(count);
    // OwnMaterial may swap the material in a slot, but every index here is below the current
    // count, so the list does not grow while it is walked and the array size stays right.
    for (int i = 0; i < count; ++i)
        mono_array_setref(array, i, GetMonoWrapper(OwnMaterial(*renderer, i)));
    return array;
}

void Renderer_set_sharedMaterials(MonoObject* self, MonoArray* materials)
{
    // A null array raises an exception before the renderer is resolved, whereas an empty array is
    // valid and leaves the renderer with no slots.
    if (materials == nullptr)
    {
        RaiseNullReferenceExceptionWithMessage("");
        return;
    }
    Renderer* renderer = Self(self);
    if (renderer == nullptr)
        return;
    const int count = GetMonoArrayLength(materials);
    // The count is set exactly, not just grown as in EnsureSlots: assigning one material to a
    // renderer with three slots leaves one slot.
    renderer->SetMaterialCount(count);
    // A null element is stored as ID 0, so it still takes up its slot and the materials after it
    // keep their positions.
    for (int i = 0; i < count; ++i)
        renderer->SetMaterial(i, PPtr<Zelvo::Material>::FromInstanceID(
                                     InstanceIDOf(mono_array_get(materials, MonoObject*, i))));
}

AABB Renderer_get_bounds(MonoObject* self)
{
    Renderer* renderer = Self(self);
    // The box is worked out from the game object at each call; without a renderer it is a zero box
    // at the origin.
    return renderer != nullptr ? CalculateWorldAABB(renderer->GetGameObject())
                               : AABB(Vector3f::zero, Vector3f::zero);
}

int Renderer_get_lightmapIndex(MonoObject* self)
{
    Renderer* renderer = Self(self);
    // The fallback is -1 and not 0, because 0 is itself a usable index.
    return renderer != nullptr ? renderer->GetLightmapIndex() : -1;
}

void Renderer_set_lightmapIndex(MonoObject* self, int index)
{
    if (Renderer* renderer = Self(self))
        renderer->SetLightmapIndex(index);
}

Vector4Value Renderer_get_lightmapTilingOffset(MonoObject* self)
{
    Renderer* renderer = Self(self);
    // The fallback is a tiling of 1, 1 and an offset of 0, 0, which leaves lightmap coordinates
    // unchanged.
    if (renderer == nullptr)
        return Vector4Value{1, 1, 0, 0};
    const float* t = renderer->m_LightmapTilingOffset;
    return Vector4Value{t[0], t[1], t[2], t[3]};
}

void Renderer_set_lightmapTilingOffset(MonoObject* self, Vector4Value value)
{
    if (Renderer* renderer = Self(self))
    {
        // The size comes from the destination, so Vector4Value must stay at least as large as the
        // renderer's array.
        std::memcpy(renderer->m_LightmapTilingOffset, &value, sizeof(renderer->m_LightmapTilingOffset));
        renderer->SetDirty();
    }
}

ScriptingBool Renderer_get_isVisible(MonoObject* self)
{
    Renderer* renderer = Self(self);
    return renderer != nullptr && renderer->IsVisibleInScene();
}

void Renderer_Render(MonoObject* self, int materialIndex)
{
    Renderer* renderer = Self(self);
    if (renderer == nullptr || gGfxDevice == nullptr)
        return;
    // The object's matrix is set only for this draw. The push and the pop below must stay paired,
    // so an early return must not be added between them.
    gGfxDevice->PushModelViewMatrix();
    if (Transform* transform = renderer->GetRenderingTransform())
        SetupObjectMatrixFromTransform(*transform);
    // A negative slot is treated as slot 0. The slot is translated to its sub-mesh index first,
    // because that is what Render is given.
    renderer->Render(renderer->GetSubsetIndex(std::max(materialIndex, 0)));
    gGfxDevice->PopModelViewMatrix();
}

// The material and sharedMaterial setters share one function, as do the two array setters; only
// the getters differ, by copying or not.
const InternalCallEntry kRendererBindings[] = {
    ZELVO_ICALL("Renderer::get_staticBatchRootTransform", Renderer_get_staticBatchRootTransform),
    ZELVO_ICALL("Renderer::set_staticBatchRootTransform", Renderer_set_staticBatchRootTransform),
    ZELVO_ICALL("Renderer::get_staticBatchIndex", Renderer_get_staticBatchIndex),
    ZELVO_ICALL("Renderer::get_subsetIndex", Renderer_get_subsetIndex),
    ZELVO_ICALL("Renderer::set_subsetIndex", Renderer_set_subsetIndex),
    ZELVO_ICALL("Renderer::INTERNAL_CALL_GetSubsetIndex", Renderer_GetSubsetIndex),
    ZELVO_ICALL("Renderer::INTERNAL_CALL_SetSubsetIndex", Renderer_SetSubsetIndex),
    ZELVO_ICALL("Renderer::get_worldToLocalMatrix", Renderer_get_worldToLocalMatrix),
    ZELVO_ICALL("Renderer::get_localToWorldMatrix", Renderer_get_localToWorldMatrix),
    ZELVO_ICALL("Renderer::get_enabled", Renderer_get_enabled),
    ZELVO_ICALL("Renderer::set_enabled", Renderer_set_enabled),
    ZELVO_ICALL("Renderer::get_castShadows", Renderer_get_castShadows),
    ZELVO_ICALL("Renderer::set_castShadows", Renderer_set_castShadows),
    ZELVO_ICALL("Renderer::get_receiveShadows", Renderer_get_receiveShadows),
    ZELVO_ICALL("Renderer::set_receiveShadows", Renderer_set_receiveShadows),
    ZELVO_ICALL("Renderer::get_material", Renderer_get_material),
    ZELVO_ICALL("Renderer::set_material", Renderer_set_sharedMaterial),
    ZELVO_ICALL("Renderer::get_sharedMaterial", Renderer_get_sharedMaterial),
    ZELVO_ICALL("Renderer::set_sharedMaterial", Renderer_set_sharedMaterial),
    ZELVO_ICALL("Renderer::get_sharedMaterials", Renderer_get_sharedMaterials),
    ZELVO_ICALL("Renderer::set_sharedMaterials", Renderer_set_sharedMaterials),
    ZELVO_ICALL("Renderer::get_materials", Renderer_get_materials),
    ZELVO_ICALL("Renderer::set_materials", Renderer_set_sharedMaterials),
    ZELVO_ICALL("Renderer::get_bounds", Renderer_get_bounds),
    ZELVO_ICALL("Renderer::get_lightmapIndex", Renderer_get_lightmapIndex),
    ZELVO_ICALL("Renderer::set_lightmapIndex", Renderer_set_lightmapIndex),
    ZELVO_ICALL("Renderer::get_lightmapTilingOffset", Renderer_get_lightmapTilingOffset),
    ZELVO_ICALL("Renderer::set_lightmapTilingOffset", Renderer_set_lightmapTilingOffset),
    ZELVO_ICALL("Renderer::get_isVisible", Renderer_get_isVisible),
    ZELVO_ICALL("Renderer::INTERNAL_CALL_Render", Renderer_Render),
};
} // namespace

ZELVO_INTERNAL_CALL_TABLE(kBindingSlotGraphics, kRendererBindings);
