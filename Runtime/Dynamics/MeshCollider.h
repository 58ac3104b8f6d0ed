#pragma once
// A collision shape made from a Mesh: its collision triangles as a triangle-mesh shape, or the convex hull
// of its points. An unscaled collider shares the mesh's own cooked mesh; a scaled one cooks a private copy
// with the scale inside and releases it with its shape. The collider drops its shape when the mesh dies.

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Filters/Mesh/LodMesh.h"

class MeshCollider : public Collider
{
    DECLARE_OBJECT_CLASS(MeshCollider, Collider)
    DECLARE_OBJECT_SERIALIZE(MeshCollider)

public:
    explicit MeshCollider(int mode);
    ~MeshCollider() override;
    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void Create() override;
    void ScaleChanged() override { Create(); }
    void Cleanup() override;

    int GetSharedMesh() const { return m_Mesh.GetInstanceID(); }
    Mesh* GetSharedMeshPtr() const;
    void SetSharedMesh(int instanceID);
    bool GetConvex() const { return m_Convex; }
    void SetConvex(bool convex) { SetFlag(m_Convex, convex); }
    bool GetSmoothSphereCollisions() const { return m_SmoothSphereCollisions; }
    void SetSmoothSphereCollisions(bool smooth) { SetFlag(m_SmoothSphereCollisions, smooth); }
    /// True while the shape uses the mesh's own cooked mesh.
    bool UsesSharedMesh() const { return m_SharedMesh; }

private:
    void SetFlag(bool& field, bool value);

    bool m_SmoothSphereCollisions = false;
    bool m_Convex = false;
    bool m_SharedMesh = false;
    PPtr<Mesh> m_Mesh;
    MeshUserNode m_MeshNode;
    tumble::TriangleMesh* m_PrivateMesh = nullptr; // a scaled collider's own cooked mesh
};
