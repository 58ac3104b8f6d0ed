/*
 * Builds a game object for a primitive type from a table row that names the object, its collider
 * and its built-in mesh. CreatePrimitive adds the components, gives the filter its mesh, then
 * resets the collider, in that order because the collider reads the mesh. The material is applied
 * through a function set beforehand with SetPrimitiveMaterialAssigner; without one that step is
 * skipped.
 */
#include "Runtime/Filters/Mesh/Primitives.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Misc/BuiltinResourceManager.h"

namespace
{
struct PrimitiveShape
{
    const char* name;
    const char* collider;
    const char* mesh;
};

// A row's position is the type passed to CreatePrimitive: 0 gives the sphere, 3 the cube.
// Reordering rows changes what callers get.
const PrimitiveShape kShapes[] = {
    {"Sphere", "SphereCollider", "New-Sphere.mb"},      {"Capsule", "CapsuleCollider", "New-Capsule.mb"},
    {"Cylinder", "CapsuleCollider", "New-Cylinder.mb"}, {"Cube", "BoxCollider", "Cube.mb"},
    {"Plane", "MeshCollider", "New-Plane.mb"},
};

constexpr int kBuiltinHideFlags = 15;
constexpr int kColliderClassID = 56;
constexpr int kRendererClassID = 25;
constexpr int kMaterialClassID = 21;

PrimitiveMaterialAssigner gMaterialAssigner = nullptr;
} // namespace

void SetPrimitiveMaterialAssigner(PrimitiveMaterialAssigner assigner)
{
    gMaterialAssigner = assigner;
}

Zelvo::GameObject* CreatePrimitive(int type)
{
    // The bound follows the table's size, so an added row is accepted without a change here.
    if (type < 0 || type >= static_cast<int>(sizeof(kShapes) / sizeof(kShapes[0])))
        return nullptr;
    const PrimitiveShape& shape = kShapes[type];
    Zelvo::GameObject* go =
        CreateGameObjectWithComponents(shape.name, {"MeshFilter", shape.collider, "MeshRenderer"});
    if (go == nullptr)
        return nullptr;
    if (MeshFilter* filter = static_cast<MeshFilter*>(go->FindComponentByClass(ClassID(MeshFilter))))
    {
        Object* mesh =
            GetBuiltinResource(GetBuiltinResourceTable(), ClassID(Mesh), shape.mesh, kBuiltinHideFlags);
        // This also hands the mesh to the registered holders on the object, whose components
        // already exist by now.
        filter->SetSharedMesh(PPtr<Mesh>(static_cast<Mesh*>(mesh)));
    }
    // The collider sizes itself from the mesh now present.
    if (Zelvo::Component* collider = go->FindComponentByClass(kColliderClassID))
        collider->Reset();
    if (Zelvo::Component* renderer = go->FindComponentByClass(kRendererClassID);
        renderer && gMaterialAssigner)
        gMaterialAssigner(*renderer, GetBuiltinResource(GetBuiltinResourceTable(), kMaterialClassID,
                                                        "Default-Diffuse.mat", kBuiltinHideFlags));
    return go;
}
