#pragma once
// MeshRenderer: draws the mesh its game object's mesh filter (or text mesh) hands it, one sub-mesh per
// material. Draw matrices carry no scale, so a scaled transform draws a private copy of the mesh with the
// scale baked into the vertices, rebuilt only when the scale or the mesh changes.

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh/LodMesh.h"

class MeshRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(MeshRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE(MeshRenderer)
public:
    explicit MeshRenderer(int mode);
    ~MeshRenderer() override;
    static void InitializeClass();
    static void CleanupClass() {}

    void AwakeAfterLoad(int mode) override;
    void Render(int subsetIndex) override;
    AABB GetLocalAABB() override;
    int GetStaticBatchKey() const override;

    PPtr<Mesh> GetSharedMesh() const { return m_SharedMesh; }
    void SetSharedMesh(PPtr<Mesh> mesh);
    void UpdateCachedMesh();
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    Mesh* GetScaledMesh() const { return m_ScaledMesh; }

    void OnTransformChanged(int mask);
    void OnMeshDeleted() { m_CachedMesh = nullptr; }
    void OnMeshModified() { m_ScaledMeshDirty = true; }

private:
    void DestroyScaledMesh();

    MeshUserNode m_MeshUserNode;
    Mesh* m_CachedMesh = nullptr;
    PPtr<Mesh> m_SharedMesh;
    Mesh* m_ScaledMesh = nullptr;
    bool m_ScaledMeshDirty = true;
};

namespace DrawMeshUtility
{
/// Draws one sub-mesh (clamped to the last) of the buffer with the bindings of the pass set last.
void DrawSubset(VBO& vbo, Mesh& mesh, int subMesh, int missingChannels, int vertexCount);
/// Draws one sub-mesh of the mesh with the pass set last; nothing when the mesh has no buffer for it.
void DrawMeshSubset(Mesh& mesh, int subMesh);
/// Draws now, at the matrix, in the current camera's view: sub-mesh i, or every sub-mesh for -1.
void DrawMeshNowMatrix(Mesh& mesh, const Matrix4x4f& matrix, int subMesh);
/// The same at a position and rotation.
void DrawMeshNowTR(Mesh& mesh, const Vector3f& position, const Quaternionf& rotation, int subMesh);
} // namespace DrawMeshUtility
