#pragma once
// IntermediateRenderer: a renderer that is no component, made by the scripting API's DrawMesh for one
// camera's next render or for every camera of the frame. It carries its own scene node and culling record,
// so the scene's culling tests it like a filed renderer; its owner (the camera or the scene) deletes it
// after the render or at the end of the frame. Blocks come from a pool of fixed-size blocks.

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/GfxDevice/BaseRenderer.h"
#include "Runtime/GfxDevice/CullNode.h"

#include <memory>
#include <vector>

class Camera;
struct MaterialPropertyBlock;

class IntermediateRenderer : public BaseRenderer
{
public:
    IntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, PPtr<Zelvo::Material> material, int layer,
                         bool castShadows, bool receiveShadows, int subMeshIndex);
    ~IntermediateRenderer() override;
    IntermediateRenderer(const IntermediateRenderer&) = delete;
    IntermediateRenderer& operator=(const IntermediateRenderer&) = delete;

    static void* operator new(size_t size);
    static void operator delete(void* block);

    void Render(int subsetIndex) override;
    bool ApplyCustomProperties(int subsetIndex) override;
    void FillSceneNodeData(SceneNode& node, CullNode& record, int parts) override;
    void GetWorldMatrixNoScale(Matrix4x4f& out) const override { out = m_Record.worldMatrix; }
    AABB GetWorldAABB() override;
    AABB GetLocalAABB() override;
    int GetLayer() override { return m_Layer; }
    bool IsIntermediate() const override { return true; }
    int GetMaterialCount() const override { return 1; }
    PPtr<Zelvo::Material> GetMaterial(int) const override { return m_Material; }
    int GetSubsetIndex(int materialIndex) const override { return materialIndex; }

    /// Copies the block's values; they are applied to the material before each draw.
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    Mesh* GetMesh() const { return m_Mesh; }
    int GetSubMeshIndex() const { return m_SubMeshIndex; }

private:
    struct MeshLink : MeshUserNode
    {
        IntermediateRenderer* renderer = nullptr;
    };
    static void OnMeshNotification(MeshUserNode& node, int mode);

    SceneNode m_Node;
    CullNode m_Record;
    MeshLink m_MeshLink;
    PPtr<Zelvo::Material> m_Material;
    Mesh* m_Mesh;
    std::unique_ptr<MaterialPropertyBlock> m_Properties;
    int m_Layer;
    int m_SubMeshIndex;
};

/// Queues the renderer for the camera's next render, or for every camera of the frame without one.
void AddIntermediateRenderer(IntermediateRenderer* renderer, Camera* camera);
/// Deletes the renderers from `first` to the end (null entries skipped) and shortens the list to `first`.
void ClearIntermediateRenderers(std::vector<BaseRenderer*>& renderers, size_t first = 0);

/// The scripting API's DrawMesh: a renderer for the next render of `camera` (every camera when null).
IntermediateRenderer* DrawMeshLater(Mesh* mesh, const Matrix4x4f& matrix, PPtr<Zelvo::Material> material,
                                    int layer, Camera* camera, int subMeshIndex,
                                    const MaterialPropertyBlock* properties, bool castShadows,
                                    bool receiveShadows);
