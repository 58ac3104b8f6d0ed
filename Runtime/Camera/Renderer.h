#pragma once
// Renderer: the abstract component every drawn component derives from (mesh, skinned mesh, line, trail and
// particle renderers). It keeps itself filed in the scene tree while it is enabled, visible and on an
// active game object; filing, bounds and layer changes wait on one list of pending updates that
// UpdateAllRenderers drains once a frame and before each script-requested camera render.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GfxDevice/BaseRenderer.h"
#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/Shaders/Material.h"

#include <vector>

class Transform;

class Renderer : public Zelvo::Component, public BaseRenderer
{
    DECLARE_OBJECT_CLASS(Renderer, Component)
    DECLARE_OBJECT_SERIALIZE(Renderer)
public:
    explicit Renderer(int mode);
    ~Renderer() override;
    static void InitializeClass();
    static void CleanupClass() {}

    void AwakeAfterLoad(int mode) override;
    void OnActivate() override;
    void OnDeactivate(int mode) override;
    void SupportedMessagesDidChange(int mask) override;

    // BaseRenderer.
    void FillSceneNodeData(SceneNode& node, CullNode& record, int parts) override;
    void BecameVisible() override;
    void BecameInvisible() override;
    void GetWorldMatrixNoScale(Matrix4x4f& out) const override;
    AABB GetWorldAABB() override;
    int GetLayer() override;
    int GetMaterialCount() const override { return static_cast<int>(m_Materials.size()); }
    PPtr<Zelvo::Material> GetMaterial(int index) const override;
    int GetSubsetIndex(int materialIndex) const override;

    /// Takes the renderer out of the scene (an "OnBecameInvisible" at once when a camera saw it).
    void RemoveFromScene();
    /// Files, re-bounds or re-layers the renderer as its pending changes ask.
    virtual void UpdateSceneRegistration();
    void SetInPendingUpdateList(bool pending);
    bool IsInPendingUpdateList() const { return m_PendingLinked; }
    /// The bounds of what is drawn changed: re-file now, or later while the scene is culling.
    void BoundsChanged();
    void TransformChanged();
    void LayerChanged();

    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    bool GetVisible() const { return m_Visible; }
    void SetVisible(bool visible);
    void SetMaterial(int index, PPtr<Zelvo::Material> material);
    /// Raises the camera-copy flag when one of the materials grabs the screen.
    void UpdateCameraCopyFlag();
    void SetMaterialCount(int count);
    void SetSubsetIndex(int materialIndex, int subMesh);
    const std::vector<PPtr<Zelvo::Material>>& GetMaterials() const { return m_Materials; }
    const std::vector<UInt32>& GetSubsetIndices() const { return m_SubsetIndices; }
    void SetMaterialsAndSubsets(const std::vector<PPtr<Zelvo::Material>>& materials,
                                const std::vector<UInt32>& subsets);
    /// The game object's transform; for statically batched renderers the batch root, or the shared
    /// identity transform when it has none (null only before graphics start-up or after shutdown).
    Transform* GetRenderingTransform();
    PPtr<Transform> GetStaticBatchRoot() const { return m_StaticBatchRoot; }
    void SetStaticBatchRoot(PPtr<Transform> root) { m_StaticBatchRoot = root; }
    Matrix4x4f GetLocalToWorldMatrix();
    Matrix4x4f GetWorldToLocalMatrix();
    bool IsBoundsDirty() const { return m_BoundsDirty; }

protected:
    std::vector<PPtr<Zelvo::Material>> m_Materials;
    std::vector<UInt32> m_SubsetIndices;
    PPtr<Transform> m_StaticBatchRoot;
    bool m_BoundsDirty = false;
    bool m_LayerDirty = false;
    bool m_Enabled = true;
    bool m_Visible = true;

private:
    bool WantsScene();
    Renderer* m_PendingPrevious = nullptr;
    Renderer* m_PendingNext = nullptr;
    bool m_PendingLinked = false;
    friend void UpdateAllRenderers();
};

/// Files, re-bounds and re-layers every renderer waiting for it, front first.
void UpdateAllRenderers();
/// Multiplies the device model-view by the object matrix and sets normal scaling and mirroring from its
/// scale class (2 uniform: rescale, 4 non-uniform: normalize, 8 mirrored).
void SetupObjectMatrix(const Matrix4x4f& matrix, int scaleClass);
void SetupObjectMatrixFromTransform(Transform& transform);

/// Makes game-object bounds (CalculateLocalAABB, CalculateWorldAABB) come from renderers and mesh filters.
void InstallRendererBoundsSource();

/// The identity transform that statically batched renderers without a batch root draw with: made once at
/// graphics start-up (hidden, kept through level changes), destroyed at shutdown.
void CreateIdentityBatchTransform();
void DestroyIdentityBatchTransform();
Transform* GetIdentityBatchTransform();
