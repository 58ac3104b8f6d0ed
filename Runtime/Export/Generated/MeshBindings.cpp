// Internal calls of ZelvoEngine.Mesh and ZelvoEngine.MeshFilter: creating meshes, reading and replacing
// every channel and the index lists, and the mesh a filter shows.
//
// Scripts rebuild meshes every frame, so arrays cross in one block copy wherever the managed and engine
// layouts agree (positions, UVs, bone weights, bind poses, indices); only normals and tangents (strided)
// and colours (converted) go element by element. "self" is converted first; raising happens only at the
// tail.

#include "Runtime/Export/Generated/ScriptLimits.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/LogAssert.h"

#include <vector>

namespace
{
// The entry point of the Mesh calls, except Mesh_Internal_Create, whose wrapper has no mesh yet.
// The result can be null, so each caller tests it and then does nothing or returns a neutral value
// such as null, 0 or false.
Mesh* Self(MonoObject* self)
{
    return WrapperToNativeOrThrow<Mesh>(self);
}

// The managed classes used as element types for the arrays returned below. BoneWeight is not taken
// from here; Mesh_get_boneWeights looks it up by name.
const CommonScriptingClasses& Classes()
{
    return GetMonoManager().GetCommonClasses();
}

/// The first element of a managed array and its length; null and 0 for a null array.
template <class T>
const T* ArrayData(MonoArray* array, int& length)
{
    // The length counts managed elements, whatever T is.
    length = array != nullptr ? static_cast<int>(mono_array_length(array)) : 0;
    // An empty array gives null as well, so the setters cannot tell it from a null array: both
    // arrive as null and 0. Otherwise the pointer leads straight into the managed array without a
    // copy, so it must not be kept beyond the call.
    return length > 0 ? reinterpret_cast<const T*>(mono_array_addr_with_size(array, sizeof(T), 0)) : nullptr;
}

MonoArray* EmptyArray(MonoClass* klass)
{
    // Gives scripts an array of length 0 instead of null, so they can read its length without a
    // test.
    return mono_array_new(mono_domain_get(), klass, 0);
}

MonoArray* IndexArray(const std::vector<UInt32>& indices)
{
    // The elements are 32 bits wide on both sides, which lets unsigned indices fill an int array
    // unchanged; values below 2^31 read the same in managed code. An empty vector is passed
    // explicitly as null, since its data pointer carries no meaning.
    return CreateMonoArrayFromBuffer(indices.empty() ? nullptr : indices.data(),
                                     static_cast<int>(indices.size()), Classes().int32);
}

// ---------------------------------------------------------------------------------------------------------
// MeshFilter

MonoObject* MeshFilter_get_mesh(MonoObject* self)
{
    // Asks for the filter's instantiated mesh, while MeshFilter_get_sharedMesh asks for the shared
    // one. The two go through different filter methods and must not be swapped.
    MeshFilter* filter = WrapperToNativeOrThrow<MeshFilter>(self);
    return filter != nullptr ? GetMonoWrapper(filter->GetInstantiatedMesh()) : nullptr;
}

void MeshFilter_set_mesh(MonoObject* self, MonoObject* mesh)
{
    // The filter is required but the mesh is not, hence the two different conversions.
    if (MeshFilter* filter = WrapperToNativeOrThrow<MeshFilter>(self))
        filter->SetInstantiatedMesh(WrapperToNativeOptional<Mesh>(mesh));
}

MonoObject* MeshFilter_get_sharedMesh(MonoObject* self)
{
    MeshFilter* filter = WrapperToNativeOrThrow<MeshFilter>(self);
    // The cast turns the filter's reference into a plain mesh pointer, which is what the wrapper
    // lookup takes.
    return filter != nullptr ? GetMonoWrapper(static_cast<Mesh*>(filter->GetSharedMesh())) : nullptr;
}

void MeshFilter_set_sharedMesh(MonoObject* self, MonoObject* mesh)
{
    MeshFilter* filter = WrapperToNativeOrThrow<MeshFilter>(self);
    if (filter == nullptr)
        return;
    // The reference is passed on unresolved: the wrapper's instance ID, 0 for null.
    PPtr<Mesh> reference;
    if (mesh != nullptr)
    {
        // A wrapper without a native object leaves the reference at its default, just as a null
        // argument does. The filter then still receives an empty reference, and nothing is raised
        // for the mesh argument.
        if (Object* object = WrapperToNativeOrNull(mesh))
            reference.SetInstanceID(object->GetInstanceID());
    }
    filter->SetSharedMesh(reference);
}

// ---------------------------------------------------------------------------------------------------------
// Mesh

void Mesh_Internal_Create(MonoObject* wrapper)
{
    if (wrapper == nullptr)
        return;
    // Called on a managed object that has no native side yet, so Self cannot be used: the mesh is
    // produced first and then tied to the wrapper. If production fails, the wrapper stays unbound.
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID(Mesh)));
    if (mesh != nullptr)
        BindMonoWrapper(wrapper, mesh);
}

void Mesh_Clear(MonoObject* self)
{
    if (Mesh* mesh = Self(self))
        mesh->Clear();
}

MonoArray* Mesh_get_vertices(MonoObject* self)
{
    Mesh* mesh = Self(self);
    if (mesh == nullptr)
        return nullptr;
    // The reference avoids copying the vector, but the managed array built from it is new on every
    // read. Changing its elements does not change the mesh; a script has to assign the array back
    // through Mesh_set_vertices.
    const std::vector<Vector3f>& v = mesh->GetVertices();
    return CreateMonoArrayFromBuffer(v.empty() ? nullptr : v.data(), static_cast<int>(v.size()),
                                     Classes().vector3);
}

void Mesh_set_vertices(MonoObject* self, MonoArray* values)
{
    // A null array is an error here and for tangents, and the mesh is not touched. The setters for
    // normals, UVs, colours and indices pass null on as an array of length 0.
    if (values == nullptr)
    {
        RaiseNullReferenceExceptionWithMessage("");
        return;
    }
    if (Mesh* mesh = Self(self))
    {
        int length = 0;
        const Vector3f* data = ArrayData<Vector3f>(values, length);
        mesh->SetVertices(data, length);
    }
}

MonoArray* Mesh_get_normals(MonoObject* self)
{
    Mesh* mesh = Self(self);
    if (mesh == nullptr)
        return nullptr;
    // Normals and tangents live together in one vector of Tangent records, so both getters read
    // the same storage and return arrays of equal length.
    const std::vector<Tangent>& t = mesh->GetTangentSpace();
    // The stride of one whole record skips the other members: the third normal lies two records
    // after the first. The test for empty is needed because t[0] does not exist in an empty
    // vector.
    return CreateMonoArrayFromStridedBuffer(t.empty() ? nullptr : &t[0].normal, static_cast<int>(t.size()),
                                            Classes().vector3, sizeof(Tangent));
}

void Mesh_set_normals(MonoObject* self, MonoArray* values)
{
    if (Mesh* mesh = Self(self))
    {
        int length = 0;
        const Vector3f* data = ArrayData<Vector3f>(values, length);
        // Null and empty arrays both arrive as null with length 0.
        mesh->SetNormals(data, length);
    }
}

MonoArray* Mesh_get_tangents(MonoObject* self)
{
    Mesh* mesh = Self(self);
    if (mesh == nullptr)
        return nullptr;
    const std::vector<Tangent>& t = mesh->GetTangentSpace();
    // Same walk as for the normals, but starting at the tangent member and producing
    // four-component elements.
    return CreateMonoArrayFromStridedBuffer(t.empty() ? nullptr : &t[0].tangent, static_cast<int>(t.size()),
                                            Classes().vector4, sizeof(Tangent));
}

void Mesh_set_tangents(MonoObject* self, MonoArray* values)
{
    if (values == nullptr)
    {
        RaiseNullReferenceExceptionWithMessage("");
        return;
    }
    if (Mesh* mesh = Self(self))
    {
        int length = 0;
        // Using float only sets the pointer type, because the address of element 0 does not depend
        // on the element size. Three Vector4 values give a length of 3, although 12 floats lie
        // behind the pointer.
        const float* data = ArrayData<float>(values, length);
        // The array holds Vector4 elements: ArrayData counted elements, not floats.
        mesh->SetTangents(data, length);
    }
}

MonoArray* UVArray(const std::vector<Vector2f>& uv)
{
    // Shared by both UV getters, so the two channels are returned in the same form.
    return CreateMonoArrayFromBuffer(uv.empty() ? nullptr : uv.data(), static_cast<int>(uv.size()),
                                     Classes().vector2);
}

MonoArray* Mesh_get_uv(MonoObject* self)
{
    Mesh* mesh = Self(self);
    return mesh != nullptr ? UVArray(mesh->GetUV()) : nullptr;
}

MonoArray* Mesh_get_uv2(MonoObject* self)
{
    Mesh* mesh = Self(self);
    // The managed numbering starts at one and the engine's at zero: uv2 in scripts is UV1 here,
    // and uv is the plain UV channel.
    return mesh != nullptr ? UVArray(mesh->GetUV1()) : nullptr;
}

void Mesh_set_uv(MonoObject* self, MonoArray* values)
{
    if (Mesh* mesh = Self(self))
    {
        int length = 0;
        const Vector2f* data = ArrayData<Vector2f>(values, length);
        mesh->SetUV(data, length);
    }
}

void Mesh_set_uv2(MonoObject* self, MonoArray* values)
{
    if (Mesh* mesh = Self(self))
    {
        int length = 0;
        const Vector2f* data = ArrayData<Vector2f>(values, length);
        // Must name the same channel as Mesh_get_uv2, or a script would read back something other
        // than what it wrote.
        mesh->SetUV1(data, length);
    }
}

AABB Mesh_get_bounds(MonoObject* self)
{
    Mesh* mesh = Self(self);
    // Without a mesh the result is a box of zero size at the origin, since a value type cannot be
    // returned as null.
    return mesh != nullptr ? mesh->GetBounds() : AABB(Vector3f::zero, Vector3f::zero);
}

// The box arrives by value here, unlike the bounds calls of the math bindings, which take a
// pointer. The managed declaration has to agree with this.
void Mesh_set_bounds(MonoObject* self, AABB bounds)
{
    if (Mesh* mesh = Self(self))
        mesh->SetBounds(bounds);
}

MonoArray* Mesh_get_colors(MonoObject* self)
{
    Mesh* mesh = Self(self);
    if (mesh == nullptr)
        return nullptr;
    const std::vector<StoredVertexColor>& colors = mesh->GetColors();
    // Returning early means the code below can take the address of the first element.
    if (colors.empty())
        return EmptyArray(Classes().color);
    MonoArray* array = mono_array_new(mono_domain_get(), Classes().color, colors.size());
    ColorRGBAf* out = reinterpret_cast<ColorRGBAf*>(mono_array_addr_with_size(array, sizeof(ColorRGBAf), 0));
    // Stored colours have a different layout from the managed float colours, so each one is
    // converted and a block copy is not possible. The array was created with exactly this many
    // elements.
    for (size_t i = 0; i < colors.size(); ++i)
        out[i] = ColorRGBA32ToColorRGBAf(colors[i]);
    return array;
}

void Mesh_set_colors(MonoObject* self, MonoArray* values)
{
    if (Mesh* mesh = Self(self))
    {
        int length = 0;
        const ColorRGBAf* data = ArrayData<ColorRGBAf>(values, length);
        // The floats are handed over as they are and stored in the mesh's own colour format, so a
        // value read back need not equal the one written exactly.
        mesh->SetColors(data, length);
    }
}

void Mesh_RecalculateBounds(MonoObject* self)
{
    if (Mesh* mesh = Self(self))
        mesh->RecalculateBounds();
}

void Mesh_RecalculateNormals(MonoObject* self)
{
    if (Mesh* mesh = Self(self))
        mesh->RecalculateNormals();
}

void Mesh_Optimize(MonoObject* self)
{
    if (Mesh* mesh = Self(self))
        mesh->Optimize();
}

MonoArray* Mesh_get_triangles(MonoObject* self)
{
    Mesh* mesh = Self(self);
    if (mesh == nullptr)
        return nullptr;
    std::vector<UInt32> triangles;
    // Fills one list for the whole mesh. The result does not show where one submesh ends and the
    // next begins; Mesh_GetTriangles reads a single submesh.
    mesh->GetAllTriangles(triangles);
    return IndexArray(triangles);
}

void Mesh_set_triangles(MonoObject* self, MonoArray* values)
{
    if (Mesh* mesh = Self(self))
    {
        int length = 0;
        const UInt32* data = ArrayData<UInt32>(values, length);
        // The count is set before the indices so that the mesh has exactly the one submesh they go
        // into. Reading the triangles of a mesh with three submeshes and assigning them back
        // therefore leaves it with one.
        mesh->SetSubMeshCount(1);
        // The last argument says whether the indices form a strip; false means a plain list with
        // three indices per triangle.
        mesh->SetIndices(data, length, 0, false);
    }
}

MonoArray* Mesh_GetTriangles(MonoObject* self, int submesh)
{
    Mesh* mesh = Self(self);
    if (mesh == nullptr)
        return nullptr;
    std::vector<UInt32> triangles;
    mesh->GetTriangles(triangles, submesh);
    return IndexArray(triangles);
}

void Mesh_SetTriangles(MonoObject* self, MonoArray* values, int submesh)
{
    if (Mesh* mesh = Self(self))
    {
        int length = 0;
        const UInt32* data = ArrayData<UInt32>(values, length);
        // Only the given submesh is addressed and the submesh count is left alone, in contrast to
        // Mesh_set_triangles.
        mesh->SetIndices(data, length, submesh, false);
    }
}

// Here the strip flag comes before the submesh index, and one call serves both lists and strips.
void Mesh_SetTrianglesDontRebuildCollisionTriangles(MonoObject* self, MonoArray* values, ScriptingBool strip,
                                                    int submesh)
{
    if (Mesh* mesh = Self(self))
    {
        int length = 0;
        const UInt32* data = ArrayData<UInt32>(values, length);
        // The flags hold the strip bit or nothing, so no further option is requested from the
        // mesh.
        mesh->SetIndicesWithFlags(data, length, submesh, strip ? kIndicesStrip : 0);
    }
}

void Mesh_SetTriangleStrip(MonoObject* self, MonoArray* values, int submesh)
{
    if (Mesh* mesh = Self(self))
    {
        int length = 0;
        const UInt32* data = ArrayData<UInt32>(values, length);
        // True marks the indices as a strip, where each index after the second adds a triangle:
        // five indices describe three triangles, while a list needs nine for the same number.
        mesh->SetIndices(data, length, submesh, true);
    }
}

MonoArray* Mesh_GetTriangleStrip(MonoObject* self, int submesh)
{
    Mesh* mesh = Self(self);
    if (mesh == nullptr)
        return nullptr;
    std::vector<UInt32> strip;
    mesh->GetTriangleStrip(strip, submesh);
    return IndexArray(strip);
}

ScriptingBool Mesh_HasStrips(MonoObject* self, int submesh)
{
    Mesh* mesh = Self(self);
    // The null test comes first, so a missing mesh gives false without being dereferenced.
    return mesh != nullptr && mesh->IsSubMeshStrip(submesh);
}

int Mesh_get_vertexCount(MonoObject* self)
{
    Mesh* mesh = Self(self);
    return mesh != nullptr ? mesh->GetVertexCount() : 0;
}

int Mesh_get_subMeshCount(MonoObject* self)
{
    Mesh* mesh = Self(self);
    return mesh != nullptr ? mesh->GetSubMeshCount() : 0;
}

void Mesh_set_subMeshCount(MonoObject* self, int count)
{
    Mesh* mesh = Self(self);
    if (mesh == nullptr)
        return;
    // The limit itself is allowed; only larger values are refused. The refusal is logged with the
    // mesh as context and the old count stays, so a script sees no exception and has to read the
    // count back to notice.
    if (count > kMaxSubMeshCount)
    {
        ErrorStringObject(
            Format("Mesh.subMeshCount is too large. A mesh may not have more than %d submeshes.",
                   kMaxSubMeshCount),
            mesh);
        return;
    }
    mesh->SetSubMeshCount(count);
}

MonoArray* Mesh_get_boneWeights(MonoObject* self)
{
    Mesh* mesh = Self(self);
    if (mesh == nullptr)
        return nullptr;
    // Looked up by name on each call. Without the class no array can be created, so the result is
    // null.
    MonoClass* klass = GetMonoManager().GetEngineClass("BoneWeight");
    if (klass == nullptr)
        return nullptr;
    const std::vector<BoneInfluence>& skin = mesh->GetSkin();
    // The engine records are copied as one block, so BoneInfluence and the managed BoneWeight must
    // keep the same size and field order. A change to one needs the same change to the other.
    return CreateMonoArrayFromBuffer(skin.empty() ? nullptr : skin.data(), static_cast<int>(skin.size()),
                                     klass);
}

void Mesh_set_boneWeights(MonoObject* self, MonoArray* values)
{
    if (Mesh* mesh = Self(self))
    {
        int length = 0;
        // The same layout agreement in the other direction: managed elements are read directly as
        // engine records.
        const BoneInfluence* data = ArrayData<BoneInfluence>(values, length);
        mesh->SetBoneWeights(data, length);
    }
}

MonoArray* Mesh_get_bindposes(MonoObject* self)
{
    Mesh* mesh = Self(self);
    if (mesh == nullptr)
        return nullptr;
    const std::vector<Matrix4x4f>& poses = mesh->GetBindPoses();
    return CreateMonoArrayFromBuffer(poses.empty() ? nullptr : poses.data(), static_cast<int>(poses.size()),
                                     Classes().matrix4x4);
}

void Mesh_set_bindposes(MonoObject* self, MonoArray* values)
{
    if (Mesh* mesh = Self(self))
    {
        int length = 0;
        // The matrices are also read in place, so both matrix types must store their elements in
        // the same order.
        const Matrix4x4f* data = ArrayData<Matrix4x4f>(values, length);
        mesh->SetBindPoses(data, length);
    }
}

// Each row ties a managed name to its function. The prefix in the name differs from row to row,
// and properties mostly go without it, so copy the exact managed name when adding a call.
const InternalCallEntry kMeshBindings[] = {
    ZELVO_ICALL("MeshFilter::get_mesh", MeshFilter_get_mesh),
    ZELVO_ICALL("MeshFilter::set_mesh", MeshFilter_set_mesh),
    ZELVO_ICALL("MeshFilter::get_sharedMesh", MeshFilter_get_sharedMesh),
    ZELVO_ICALL("MeshFilter::set_sharedMesh", MeshFilter_set_sharedMesh),
    ZELVO_ICALL("Mesh::INTERNAL_CALL_Internal_Create", Mesh_Internal_Create),
    ZELVO_ICALL("Mesh::INTERNAL_CALL_Clear", Mesh_Clear),
    ZELVO_ICALL("Mesh::get_vertices", Mesh_get_vertices),
    ZELVO_ICALL("Mesh::set_vertices", Mesh_set_vertices),
    ZELVO_ICALL("Mesh::get_normals", Mesh_get_normals),
    ZELVO_ICALL("Mesh::set_normals", Mesh_set_normals),
    ZELVO_ICALL("Mesh::get_tangents", Mesh_get_tangents),
    ZELVO_ICALL("Mesh::set_tangents", Mesh_set_tangents),
    ZELVO_ICALL("Mesh::get_uv", Mesh_get_uv),
    ZELVO_ICALL("Mesh::set_uv", Mesh_set_uv),
    ZELVO_ICALL("Mesh::get_uv2", Mesh_get_uv2),
    ZELVO_ICALL("Mesh::set_uv2", Mesh_set_uv2),
    ZELVO_ICALL("Mesh::get_bounds", Mesh_get_bounds),
    ZELVO_ICALL("Mesh::set_bounds", Mesh_set_bounds),
    ZELVO_ICALL("Mesh::get_colors", Mesh_get_colors),
    ZELVO_ICALL("Mesh::set_colors", Mesh_set_colors),
    ZELVO_ICALL("Mesh::INTERNAL_CALL_RecalculateBounds", Mesh_RecalculateBounds),
    ZELVO_ICALL("Mesh::INTERNAL_CALL_RecalculateNormals", Mesh_RecalculateNormals),
    ZELVO_ICALL("Mesh::INTERNAL_CALL_Optimize", Mesh_Optimize),
    ZELVO_ICALL("Mesh::get_triangles", Mesh_get_triangles),
    ZELVO_ICALL("Mesh::set_triangles", Mesh_set_triangles),
    ZELVO_ICALL("Mesh::INTERNAL_CALL_GetTriangles", Mesh_GetTriangles),
    ZELVO_ICALL("Mesh::INTERNAL_CALL_SetTriangles", Mesh_SetTriangles),
    ZELVO_ICALL("Mesh::INTERNAL_CALL_SetTrianglesDontRebuildCollisionTriangles",
                Mesh_SetTrianglesDontRebuildCollisionTriangles),
    ZELVO_ICALL("Mesh::get_vertexCount", Mesh_get_vertexCount),
    ZELVO_ICALL("Mesh::get_subMeshCount", Mesh_get_subMeshCount),
    ZELVO_ICALL("Mesh::set_subMeshCount", Mesh_set_subMeshCount),
    ZELVO_ICALL("Mesh::INTERNAL_CALL_SetTriangleStrip", Mesh_SetTriangleStrip),
    ZELVO_ICALL("Mesh::INTERNAL_CALL_GetTriangleStrip", Mesh_GetTriangleStrip),
    ZELVO_ICALL("Mesh::INTERNAL_CALL_HasStrips", Mesh_HasStrips),
    ZELVO_ICALL("Mesh::get_boneWeights", Mesh_get_boneWeights),
    ZELVO_ICALL("Mesh::set_boneWeights", Mesh_set_boneWeights),
    ZELVO_ICALL("Mesh::get_bindposes", Mesh_get_bindposes),
    ZELVO_ICALL("Mesh::set_bindposes", Mesh_set_bindposes),
};
} // namespace

// The mesh calls are registered under the graphics slot, not under one of their own.
ZELVO_INTERNAL_CALL_TABLE(kBindingSlotGraphics, kMeshBindings);
