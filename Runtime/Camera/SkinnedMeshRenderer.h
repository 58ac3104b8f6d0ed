#pragma once
// SkinnedMeshRenderer: draws a skinned mesh whose vertices follow a list of bone transforms. It keeps its
// own vertex buffer, into which CPU skinning writes the deformed vertices, and local bounds of the deformed
// mesh for culling. Skinning runs when the renderer is drawn, once a frame while it is visible (or always
// when asked to update off screen), and when stale bounds are needed. Its visibility also switches the
// sampling of an Animation on and off.

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/Skinning.h"

#include <vector>

class Animation;
class VBO;

class SkinnedMeshRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(SkinnedMeshRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE(SkinnedMeshRenderer)
public:
    explicit SkinnedMeshRenderer(int mode);
    ~SkinnedMeshRenderer() override;
    static void InitializeClass();
    static void CleanupClass() {}

    void AwakeAfterLoad(int mode) override;
    void Reset() override;
    void OnActivate() override;
    void OnDeactivate(int mode) override;
    AABB GetWorldAABB() override;
    void FillSceneNodeData(SceneNode& node, CullNode& record, int parts) override;
    AABB GetLocalAABB() override;
    void Render(int subsetIndex) override;

    /// Fills jobs[index] for the channels; false (nothing to skin) leaves no job pending.
    bool PrepareSkin(int channels, SkinJob* jobs, int index);
    /// Releases what the pending job holds and re-files the renderer when its bounds were refreshed.
    void FinishSkin(SkinJob* jobs);
    bool UpdateSkin(int channels);
    /// The player loop's step: skins every renderer of the update list with its own channels.
    static void UpdateAllSkinnedMeshes();
    /// Puts the renderer into the update list, or takes it out, as its state asks.
    void UpdateVisibleList(bool active);
    void RefreshMesh();

    int GetQuality() const { return m_Quality; }
    void SetQuality(int quality);
    bool GetUpdateWhenOffscreen() const { return m_UpdateWhenOffscreen; }
    void SetUpdateWhenOffscreen(bool update);
    bool GetSkinNormals() const { return m_SkinNormals; }
    void SetSkinNormals(bool skin);
    PPtr<Mesh> GetMesh() const { return m_Mesh; }
    void SetMesh(PPtr<Mesh> mesh);
    const std::vector<PPtr<Transform>>& GetBones() const { return m_Bones; }
    void SetBones(const std::vector<PPtr<Transform>>& bones);
    const std::vector<Matrix4x4f>& GetBindPose() const { return m_BindPose; }
    void SetBindPose(const std::vector<Matrix4x4f>& poses) { m_BindPose = poses; }
    void SetDisableAnimationWhenOffscreen(PPtr<Animation> animation)
    {
        m_DisableAnimationWhenOffscreen = animation;
    }

    /// The bones per vertex a skin uses now: m_Quality, or the quality level's when 0, made 1, 2 or 4.
    int GetBonesPerVertex() const;
    bool IsInUpdateList() const { return m_UpdateLinked; }
    VBO* GetVertexBuffer() const { return m_VBO; }
    int GetChannelMask() const { return m_ChannelMask; }
    const AABB& GetCachedLocalBounds() const { return m_LocalBounds; }

    void OnBecameVisible();
    void OnBecameInvisible();
    void OnMeshDeleted() { m_CachedMesh = nullptr; }
    void OnMeshModified()
    {
        m_RebuildBuffers = true;
        m_BoneIndicesChecked = false;
    }

private:
    void TakeOverMeshRenderer();
    Animation* GetAnimation();
    /// Counts the renderer into the culling of its animation, as visible as it is now; once.
    void StartCullingAnimation();
    /// Counts the renderer out of the culling it joined, taking back its visibility first.
    void StopCullingAnimation();
    /// False, after logging once per distinct mismatch, when the bind poses do not fit the bones.
    bool CheckBindPoses(int boneCount, int poseCount, int line);

    int m_Quality = 0;
    bool m_UpdateWhenOffscreen = false;
    bool m_SkinNormals = true;
    PPtr<Animation> m_DisableAnimationWhenOffscreen;
    // The instance ID of the Animation this renderer started culling (0: none); told when the renderer goes.
    int m_CulledAnimation = 0;
    PPtr<Mesh> m_Mesh;
    std::vector<PPtr<Transform>> m_Bones;
    std::vector<Matrix4x4f> m_BindPose;

    Mesh* m_CachedMesh = nullptr;
    AABB m_LocalBounds{Vector3f::zero, Vector3f::zero};
    bool m_SkinBoundsDirty = true;
    bool m_IsVisible = false;
    VBO* m_VBO = nullptr;
    std::vector<UInt8> m_SourceVertices;
    int m_SourceStride = 0;
    int m_ChannelMask = 0;
    int m_MissingChannels = 0;
    bool m_RebuildBuffers = true;
    bool m_BecameVisible = false;
    int m_JobIndex = -1;
    MeshUserNode m_MeshUserNode;
    std::vector<Matrix4x4f> m_BoneMatrices;
    std::vector<Vector3f> m_BoundsScratch;
    // The last bind-pose mismatch logged (bones, poses, line), so a lasting one is reported once.
    int m_ReportedMismatch[3] = {-1, -1, -1};
    // The bone-index check of the current mesh, bone count and bones per vertex.
    bool m_BoneIndicesChecked = false;
    bool m_BoneIndicesValid = false;
    int m_CheckedKey[3] = {0, 0, 0};

    SkinnedMeshRenderer* m_UpdatePrevious = nullptr;
    SkinnedMeshRenderer* m_UpdateNext = nullptr;
    bool m_UpdateLinked = false;
    void LinkUpdate(bool linked);
};
