#pragma once
// MeshFilter: the component that says which mesh its game object shows. It hands the mesh to the game
// object's mesh renderer and mesh particle emitter, which keep their own reference; mesh gives a private
// copy that this filter owns, sharedMesh the mesh itself.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Filters/Mesh/LodMesh.h"

class MeshFilter : public Zelvo::Component
{
    DECLARE_OBJECT_CLASS(MeshFilter, Component)
    DECLARE_OBJECT_SERIALIZE(MeshFilter)

public:
    explicit MeshFilter(int mode) : Component(mode) {}
    static void InitializeClass();
    static void CleanupClass() {}

    void AwakeAfterLoad(int mode) override;

    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    void SetSharedMesh(PPtr<Mesh> mesh);
    void SetInstantiatedMesh(Mesh* mesh);
    /// The filter's own copy of its mesh, made on first use.
    Mesh* GetInstantiatedMesh();
    /// Hands the mesh to the renderer and emitter that do not hold it yet.
    void PushMeshToUsers();

private:
    PPtr<Mesh> m_Mesh;
};

/// A component class that keeps its own reference to its game object's mesh (the mesh renderer, the mesh
/// particle emitter) registers how the filter reads and sets it.
struct SharedMeshHolder
{
    int classID;
    PPtr<Mesh> (*get)(Zelvo::Component& holder);
    void (*set)(Zelvo::Component& holder, PPtr<Mesh> mesh);
};
void RegisterSharedMeshHolder(const SharedMeshHolder& holder);
/// The holder registered for that class, null when none is.
const SharedMeshHolder* FindSharedMeshHolder(int classID);

/// mesh when it was instantiated for owner before; else a copy of mesh (named "<name> Instance"), or a new
/// empty mesh named after owner when mesh is null; the result belongs to owner.
Mesh* InstantiateMeshForOwner(Mesh* mesh, Object& owner);
