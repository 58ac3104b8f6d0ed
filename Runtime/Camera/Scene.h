#pragma once
// The level's static scene tree: a KD tree of boxes loaded with the level (never rebuilt at run time), an
// optional visibility tree saying which tree nodes can be seen from a region, and one SceneNode per filed
// renderer in the deepest tree node that contains its bounds. Cameras and projectors ask it for the
// renderers inside their planes. It also keeps the immediate renderers queued for every camera of the
// frame and deletes them at the end of it.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/GfxDevice/CullNode.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Plane.h"

#include <cstdint>
#include <vector>

class BaseRenderer;

struct KDTreeNode
{
    AABB m_Bounds{Vector3f::zero, Vector3f::zero};
    int32_t m_Children[2] = {-1, -1};
    /// The scene nodes filed here; a copy starts with none.
    SceneNodeList nodes;

    KDTreeNode() = default;
    KDTreeNode(const KDTreeNode& other)
        : m_Bounds(other.m_Bounds), m_Children{other.m_Children[0], other.m_Children[1]}
    {
    }
    KDTreeNode& operator=(const KDTreeNode& other)
    {
        if (this != &other)
        {
            nodes.UnlinkAll();
            m_Bounds = other.m_Bounds;
            m_Children[0] = other.m_Children[0];
            m_Children[1] = other.m_Children[1];
        }
        return *this;
    }
    ~KDTreeNode() { nodes.UnlinkAll(); }

    static const char* GetTypeString() { return "KDTreeNode"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Bounds, "m_Bounds");
        transfer.Transfer(m_Children[0], "m_Children[0]");
        transfer.Transfer(m_Children[1], "m_Children[1]");
    }
};

struct KDTreeVisibilityNode
{
    AABB m_Bounds{Vector3f::zero, Vector3f::zero};
    SInt32 m_Children[2] = {-1, -1};
    int32_t m_VisibleDataIndex = 0;
    int32_t m_VisibleDataSize = 0;

    static const char* GetTypeString() { return "KDTreeVisibilityNode"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Bounds, "m_Bounds");
        TransferStoredInt(transfer, m_Children[0], "m_Children[0]");
        TransferStoredInt(transfer, m_Children[1], "m_Children[1]");
        transfer.Transfer(m_VisibleDataIndex, "m_VisibleDataIndex");
        transfer.Transfer(m_VisibleDataSize, "m_VisibleDataSize");
    }
};

/// Called for every node a culling finds; intermediate is true for immediate renderers.
using SceneVisitor = void (*)(void* userData, SceneNode& node, Plane* planes, bool intermediate);

namespace Zelvo
{
class Scene : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(Scene, LevelGameManager)
    DECLARE_OBJECT_SERIALIZE(Scene)
public:
    explicit Scene(int mode);
    ~Scene() override;

    /// Checks a loaded tree: children and visibility ranges must name existing entries and every node
    /// must hang below the root exactly once. A tree that fails is logged and replaced by a lone root.
    void AwakeAfterLoad(int mode) override;

    /// A new node for the renderer, filed from the root (also while a culling runs).
    SceneNode* AddRenderer(BaseRenderer& renderer);
    /// Refreshes the node's bounds and marks its record stale; re-files it unless a culling runs, in
    /// which case it answers false and the renderer retries later.
    bool UpdateRendererBounds(SceneNode& node);
    void UpdateRendererLayer(SceneNode& node);
    /// Marks the node's record removed and frees the node (after the culling, when one runs).
    void RemoveRenderer(SceneNode* node);
    bool IsMaterialUsed(int materialInstanceID) const;
    void Cull(const Vector3f& point, SceneVisitor visitor, void* userData, Plane planes[6],
              uint32_t layerMask, const float layerFarDistances[32],
              const std::vector<BaseRenderer*>* extraIntermediates, bool usePVS);
    /// Deletes the immediate renderers queued for every camera.
    void Update();
    void AddIntermediateRenderer(BaseRenderer* renderer) { m_IntermediateRenderers.push_back(renderer); }
    std::vector<BaseRenderer*>& GetIntermediateRenderers() { return m_IntermediateRenderers; }

    bool IsCulling() const { return m_CullLock != 0; }
    const std::vector<KDTreeNode>& GetTree() const { return m_KDTree; }
    /// The tree node a scene node is filed in, -1 when filed nowhere.
    int FindFilingIndex(const SceneNode& node) const;
    /// Replaces the tree (tests and tools); validated as a loaded one.
    void SetTree(const std::vector<KDTreeNode>& tree, const std::vector<KDTreeVisibilityNode>& visibility,
                 const std::vector<int32_t>& visibleData);

private:
    void FileNode(SceneNode& node);
    bool MarkVisibleNodes(int index, const Vector3f& point, std::vector<uint8_t>& bits, int depth) const;
    void CullNode(int index, const std::vector<uint8_t>& bits, SceneVisitor visitor, void* userData,
                  Plane* planes, uint32_t layerMask, const float* layerFar);
    void ValidateTree();
    void FreeRemovedNodes();

    std::vector<BaseRenderer*> m_IntermediateRenderers;
    std::vector<KDTreeNode> m_KDTree;
    std::vector<KDTreeVisibilityNode> m_VisibilityKDTree;
    std::vector<int32_t> m_VisibleData;
    int m_CullLock = 0;
    std::vector<SceneNode*> m_RemovedWhileCulling;
};
} // namespace Zelvo

/// The Scene of the loaded level (manager slot 17), null without one.
Zelvo::Scene* GetScene();
/// A box entirely behind one of the planes.
bool IsAABBOutsidePlanes(const AABB& box, const Plane* planes, int planeCount);
