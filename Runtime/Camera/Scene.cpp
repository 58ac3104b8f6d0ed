/*
 * Holds the tree of renderer nodes and walks it to show a visitor what a set of frustum planes may
 * see. Each SceneNode hangs in the list of one tree node whose box contains it, so culling can
 * drop whole branches by box and by visibility data. m_CullLock counts the cullings in progress:
 * while it is above zero the scene neither re-files nor frees nodes, and removed ones wait in
 * m_RemovedWhileCulling. Intermediate renderers stay outside the tree and are cleared by Update.
 * ValidateTree checks new tree data before it is used for filing or culling.
 */
#include "Runtime/Camera/Scene.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/GfxDevice/BaseRenderer.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>

namespace Zelvo
{
IMPLEMENT_OBJECT_CLASS(Scene);
IMPLEMENT_OBJECT_SERIALIZE(Scene)

Scene::Scene(int mode) : LevelGameManager(mode)
{
    // The root must exist even before any tree is loaded, because FileNode puts into it whatever
    // fits no child.
    m_KDTree.resize(1);
}

// Frees only intermediates and nodes whose removal was postponed. A node that is still filed
// belongs to its renderer, which deletes it in RemoveFromScene when no scene is left.
Scene::~Scene()
{
    ClearIntermediateRenderers(m_IntermediateRenderers);
    for (SceneNode* node : m_RemovedWhileCulling)
        delete node;
    m_RemovedWhileCulling.clear();
}

template <class TransferFunction>
void Scene::Transfer(TransferFunction& transfer)
{
    // The base class writes nothing of its own here.
    transfer.Transfer(m_KDTree, "m_KDTree");
    transfer.Transfer(m_VisibilityKDTree, "m_VisibilityKDTree");
    transfer.Transfer(m_VisibleData, "m_VisibleData");
}

void Scene::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    ValidateTree();
}

void Scene::SetTree(const std::vector<KDTreeNode>& tree, const std::vector<KDTreeVisibilityNode>& visibility,
                    const std::vector<int32_t>& visibleData)
{
    m_KDTree = tree;
    m_VisibilityKDTree = visibility;
    m_VisibleData = visibleData;
    ValidateTree();
}

namespace
{
// Every node must be reached from the root exactly once through child links that name existing nodes.
template <class Node>
bool IsTreeWellFormed(const std::vector<Node>& tree)
{
    // No tree at all counts as well formed; ValidateTree handles an empty m_KDTree itself, and an
    // empty visibility tree simply means there is no such data.
    if (tree.empty())
        return true;
    const int count = static_cast<int>(tree.size());
    std::vector<uint8_t> seen(tree.size(), 0);
    std::vector<int> stack{0};
    seen[0] = 1;
    while (!stack.empty())
    {
        const int index = stack.back();
        stack.pop_back();
        for (int child : tree[static_cast<size_t>(index)].m_Children)
        {
            if (child == -1)
                continue;
            // The seen check also catches loops: a link back to the root fails because seen[0] is
            // set from the start, and two links to node 1 fail at the second. Without it the walk
            // might not end.
            if (child < 0 || child >= count || seen[static_cast<size_t>(child)])
                return false;
            seen[static_cast<size_t>(child)] = 1;
            stack.push_back(child);
        }
    }
    return true;
}
} // namespace

// Leaves m_KDTree with at least a root and with child links that can be followed. Visibility data
// is optional, so when it is corrupt it is dropped and culling goes on without it.
void Scene::ValidateTree()
{
    if (m_KDTree.empty() || !IsTreeWellFormed(m_KDTree))
    {
        if (!m_KDTree.empty())
            ErrorString(
                "The scene tree is corrupt (a child index is out of range or a node is reached twice); "
                "every renderer is culled on its own");
        m_KDTree.assign(1, KDTreeNode());
    }
    bool visibilityValid = IsTreeWellFormed(m_VisibilityKDTree);
    const int64_t dataSize = static_cast<int64_t>(m_VisibleData.size());
    for (const KDTreeVisibilityNode& node : m_VisibilityKDTree)
    {
        // The sum is formed in 64 bits so that a large index plus a size cannot overflow and pass.
        // With 10 entries, index 8 and size 3 reach 11 and are rejected, while size 2 is accepted.
        if (node.m_VisibleDataIndex < 0 || node.m_VisibleDataSize < 0 ||
            static_cast<int64_t>(node.m_VisibleDataIndex) + node.m_VisibleDataSize > dataSize)
            visibilityValid = false;
    }
    if (!visibilityValid)
    {
        ErrorString(
            "The scene's visibility data is corrupt (an index or range leaves its table); it is not used");
        m_VisibilityKDTree.clear();
        m_VisibleData.clear();
    }
}

// Touching faces count as inside, so a box equal to the outer one is contained.
static bool Contains(const AABB& outer, const AABB& inner)
{
    const Vector3f innerMax = inner.m_Center + inner.m_Extent;
    const Vector3f innerMin = inner.m_Center - inner.m_Extent;
    const Vector3f outerMax = outer.m_Center + outer.m_Extent;
    const Vector3f outerMin = outer.m_Center - outer.m_Extent;
    for (int axis = 0; axis < 3; ++axis)
        if (innerMax[axis] > outerMax[axis] || innerMin[axis] < outerMin[axis])
            return false;
    return true;
}

// Walks down from the root into the first child that contains the whole box and stops where none
// does. A box that straddles two children therefore stays with their parent, and one outside the
// entire tree stays in the root, whose own bounds are not tested. The guard limits the descent to
// the number of nodes.
void Scene::FileNode(SceneNode& node)
{
    const int count = static_cast<int>(m_KDTree.size());
    int index = 0;
    for (int guard = 0; guard < count; ++guard)
    {
        const KDTreeNode& current = m_KDTree[static_cast<size_t>(index)];
        int next = -1;
        for (int child : current.m_Children)
        {
            if (child > 0 && child < count &&
                Contains(m_KDTree[static_cast<size_t>(child)].m_Bounds, node.bounds))
            {
                next = child;
                break;
            }
        }
        if (next < 0)
            break;
        index = next;
    }
    m_KDTree[static_cast<size_t>(index)].nodes.PushBack(node);
}

// Compares list addresses one tree node after another; -1 means the node hangs in none of the
// tree's lists.
int Scene::FindFilingIndex(const SceneNode& node) const
{
    for (size_t i = 0; i < m_KDTree.size(); ++i)
        if (node.list == &m_KDTree[i].nodes)
            return static_cast<int>(i);
    return -1;
}

// The returned node is allocated here and freed through RemoveRenderer, at once or after the
// culling; until then the renderer keeps it as its handle.
SceneNode* Scene::AddRenderer(BaseRenderer& renderer)
{
    SceneNode* node = new SceneNode();
    node->renderer = &renderer;
    node->bounds = renderer.GetWorldAABB();
    node->layer = renderer.GetLayer();
    FileNode(*node);
    return node;
}

bool Scene::UpdateRendererBounds(SceneNode& node)
{
    if (node.renderer != nullptr)
        node.bounds = node.renderer->GetWorldAABB();
    if (node.cullNode != nullptr)
        node.cullNode->flags |= CullNode::kMatrixStale | CullNode::kBoundsStale;
    // The box and the stale flags above are already up to date; only the re-filing is refused,
    // since moving a node to another list would lead a running walk astray. False tells the
    // renderer to try again later.
    if (m_CullLock != 0)
        return false;
    FileNode(node);
    return true;
}

void Scene::UpdateRendererLayer(SceneNode& node)
{
    if (node.renderer != nullptr)
        node.layer = node.renderer->GetLayer();
}

void Scene::RemoveRenderer(SceneNode* node)
{
    if (node == nullptr)
        return;
    if (node->cullNode != nullptr)
    {
        node->cullNode->node = nullptr;
        node->cullNode->flags |= CullNode::kNodeRemoved;
        node->cullNode = nullptr;
    }
    // With this cleared, IsMaterialUsed and a later bounds update do not touch a renderer that may
    // be gone by then.
    node->renderer = nullptr;
    if (m_CullLock != 0)
    {
        // A culling may be walking this node's list: keep it linked (and skipped) until it ends.
        node->removed = true;
        m_RemovedWhileCulling.push_back(node);
        return;
    }
    node->Unlink();
    delete node;
}

void Scene::FreeRemovedNodes()
{
    for (SceneNode* node : m_RemovedWhileCulling)
    {
        node->Unlink();
        delete node;
    }
    m_RemovedWhileCulling.clear();
}

// Searches the lists of the tree and stops at the first match by instance ID;
// m_IntermediateRenderers is not searched.
bool Scene::IsMaterialUsed(int materialInstanceID) const
{
    for (const KDTreeNode& treeNode : m_KDTree)
    {
        for (SceneNode* node = treeNode.nodes.first; node != nullptr; node = node->listNext)
        {
            if (node->removed || node->renderer == nullptr)
                continue;
            const int count = node->renderer->GetMaterialCount();
            for (int i = 0; i < count; ++i)
                if (node->renderer->GetMaterial(i).GetInstanceID() == materialInstanceID)
                    return true;
        }
    }
    return false;
}

void Scene::Update()
{
    ClearIntermediateRenderers(m_IntermediateRenderers);
}

// Marks in bits the tree nodes listed for each visibility node whose box holds the point,
// following all such children and not just the first. The result says whether any visited node had
// data, which lets Cull tell "no data here" from a real answer.
bool Scene::MarkVisibleNodes(int index, const Vector3f& point, std::vector<uint8_t>& bits, int depth) const
{
    const KDTreeVisibilityNode& node = m_VisibilityKDTree[static_cast<size_t>(index)];
    const int treeCount = static_cast<int>(m_KDTree.size());
    for (int32_t i = 0; i < node.m_VisibleDataSize; ++i)
    {
        const int32_t entry = m_VisibleData[static_cast<size_t>(node.m_VisibleDataIndex + i)];
        // ValidateTree checks the ranges into m_VisibleData but not the entries themselves, so
        // each is checked before it indexes bits.
        if (entry >= 0 && entry < treeCount)
            bits[static_cast<size_t>(entry)] = 1;
    }
    bool found = node.m_VisibleDataSize != 0;
    if (depth > static_cast<int>(m_VisibilityKDTree.size()))
        return found;
    for (int child : node.m_Children)
    {
        if (child < 0 || child >= static_cast<int>(m_VisibilityKDTree.size()))
            continue;
        // With |= the call runs even if found is already true; a short-circuiting || would leave
        // children unmarked.
        if (m_VisibilityKDTree[static_cast<size_t>(child)].m_Bounds.ContainsPoint(point))
            found |= MarkVisibleNodes(child, point, bits, depth + 1);
    }
    return found;
}

// Visits the node's own list, then descends into children that are marked in bits and not outside
// the planes. An unmarked child takes its whole subtree with it.
void Scene::CullNode(int index, const std::vector<uint8_t>& bits, SceneVisitor visitor, void* userData,
                     Plane* planes, uint32_t layerMask, const float* layerFar)
{
    KDTreeNode& treeNode = m_KDTree[static_cast<size_t>(index)];
    const float farDistance = planes[kPlaneFrustumFar].d;
    // The next link is read after the visitor has run, which is why RemoveRenderer keeps a node
    // linked during a culling.
    for (SceneNode* node = treeNode.nodes.first; node != nullptr; node = node->listNext)
    {
        if (node->removed)
            continue;
        const int layer = node->layer;
        if (layer < 0 || layer >= 32 || ((layerMask >> layer) & 1) == 0)
            continue;
        // The layer's value replaces the plane's d term directly, so layerFar holds plane
        // constants and not distances from the camera. The array is shared with the recursion, so
        // the incoming value is put back before children are tested.
        planes[kPlaneFrustumFar].d = layerFar[layer];
        if (!IsAABBOutsidePlanes(node->bounds, planes, kPlaneFrustumNum))
            visitor(userData, *node, planes, false);
    }
    planes[kPlaneFrustumFar].d = farDistance;
    const int count = static_cast<int>(m_KDTree.size());
    for (int child : treeNode.m_Children)
    {
        if (child <= 0 || child >= count || !bits[static_cast<size_t>(child)])
            continue;
        if (!IsAABBOutsidePlanes(m_KDTree[static_cast<size_t>(child)].m_Bounds, planes, kPlaneFrustumNum))
            CullNode(child, bits, visitor, userData, planes, layerMask, layerFar);
    }
}

void Scene::Cull(const Vector3f& point, SceneVisitor visitor, void* userData, Plane planes[6],
                 uint32_t layerMask, const float layerFarDistances[32],
                 const std::vector<BaseRenderer*>* extraIntermediates, bool usePVS)
{
    ++m_CullLock;
    const float callerFar = planes[kPlaneFrustumFar].d;
    // All ones means that visibility data excludes nothing. The table is narrowed only if the
    // caller asks for it and the point lies in the visibility root, and it returns to all ones
    // when no visited node has data.
    std::vector<uint8_t> bits(m_KDTree.size(), 1);
    if (usePVS && !m_VisibilityKDTree.empty() && m_VisibilityKDTree[0].m_Bounds.ContainsPoint(point))
    {
        std::fill(bits.begin(), bits.end(), 0);
        if (!MarkVisibleNodes(0, point, bits, 0))
            std::fill(bits.begin(), bits.end(), 1);
    }
    if (!m_KDTree.empty())
        CullNode(0, bits, visitor, userData, planes, layerMask, layerFarDistances);

    auto cullIntermediates = [&](const std::vector<BaseRenderer*>& renderers)
    {
        // A visitor may queue more: walk by index.
        for (size_t i = 0; i < renderers.size(); ++i)
        {
            BaseRenderer* renderer = renderers[i];
            if (renderer == nullptr || renderer->m_SceneHandle == nullptr)
                continue;
            // Intermediates are in no tree list, so each is tested singly through its own handle;
            // the final true tells the visitor which kind it gets.
            SceneNode& node = *renderer->m_SceneHandle;
            const int layer = node.layer;
            if (layer < 0 || layer >= 32 || ((layerMask >> layer) & 1) == 0)
                continue;
            planes[kPlaneFrustumFar].d = layerFarDistances[layer];
            if (!IsAABBOutsidePlanes(node.bounds, planes, kPlaneFrustumNum))
                visitor(userData, node, planes, true);
        }
    };
    cullIntermediates(m_IntermediateRenderers);
    if (extraIntermediates != nullptr)
        cullIntermediates(*extraIntermediates);
    // The caller gets its own far plane back, whatever the last layer tested used.
    planes[kPlaneFrustumFar].d = callerFar;
    // Only the outermost culling frees the waiting nodes, as an outer walk may still stand on one
    // of them.
    if (--m_CullLock == 0)
        FreeRemovedNodes();
}
} // namespace Zelvo

// Gives null unless the manager in the scene slot really is a Scene, so callers have to check.
Zelvo::Scene* GetScene()
{
    GameManager* manager = GetManagerFromTable(kSceneSlot);
    return Object::DerivesFromClass(manager, ClassID(Scene)) ? static_cast<Zelvo::Scene*>(manager) : nullptr;
}

// Adds the box's reach along the plane normal to its centre distance, which gives the corner
// furthest inside. For the plane x >= 0 and a half size of 2, a centre at -3 gives -1 and is
// outside; a centre at -2 gives 0 and is not. A box beyond the frustum but not fully behind any
// single plane still counts as not outside.
bool IsAABBOutsidePlanes(const AABB& box, const Plane* planes, int planeCount)
{
    const Vector3f& c = box.m_Center;
    const Vector3f& e = box.m_Extent;
    for (int i = 0; i < planeCount; ++i)
    {
        const Plane& p = planes[i];
        const float distance = p.a * c.x + p.b * c.y + p.c * c.z + p.d + std::fabs(p.a) * e.x +
                               std::fabs(p.b) * e.y + std::fabs(p.c) * e.z;
        if (distance < 0.0f)
            return true;
    }
    return false;
}
