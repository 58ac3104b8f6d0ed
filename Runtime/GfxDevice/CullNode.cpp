#include "Runtime/GfxDevice/CullNode.h"

#include "Runtime/GfxDevice/BaseRenderer.h"
#include "Runtime/Utilities/MemoryPool.h"

#include <new>

CullNode* gCurrentCullNode = nullptr;
int gRenderingDepth = 0;
std::set<Culler*> gCullerSet;

static MemoryPool& SceneSlotPool()
{
    static MemoryPool pool(sizeof(CullNode), 256, "SceneSlot");
    return pool;
}

static MemoryPool* gSetNodePool = nullptr;

void* AllocateCullerSetNode(size_t size)
{
    // Every culler set holds the same node type, so the first request sizes the blocks.
    if (gSetNodePool == nullptr)
        gSetNodePool = new MemoryPool(static_cast<unsigned>(size), 256, "mempoolalloc");
    return gSetNodePool->Allocate(static_cast<unsigned>(size));
}

void DeallocateCullerSetNode(void* block)
{
    if (gSetNodePool != nullptr)
        gSetNodePool->Deallocate(block);
}

CullNode* CreateCullNode(SceneNode& node)
{
    void* block = SceneSlotPool().Allocate();
    if (block == nullptr)
        return nullptr;
    CullNode* record = new (block) CullNode();
    record->node = &node;
    record->flags = 0;
    record->refCount = 0;
    record->sendWillRenderObject = 0;
    record->transformType = 0;
    node.cullNode = record;
    BaseRenderer* renderer = node.renderer;
    if (renderer != nullptr)
    {
        renderer->FillSceneNodeData(node, *record, CullNode::kMatrixStale | CullNode::kBoundsStale);
        gCurrentCullNode = record;
        renderer->BecameVisible();
        gCurrentCullNode = nullptr;
    }
    return record;
}

void UpdateCullNode(CullNode* record)
{
    const int stale = record->flags & (CullNode::kMatrixStale | CullNode::kBoundsStale);
    if (stale == 0 || record->node == nullptr || record->node->renderer == nullptr)
        return;
    record->node->renderer->FillSceneNodeData(*record->node, *record, record->flags);
    record->flags &= ~(CullNode::kMatrixStale | CullNode::kBoundsStale);
}

static void FreeCullNode(CullNode* record)
{
    record->~CullNode();
    SceneSlotPool().Deallocate(record);
}

void ReleaseCullNode(CullNode* record)
{
    if (--record->refCount != 0)
        return;
    if (record->flags & CullNode::kNodeRemoved)
    {
        if (record->node != nullptr)
            record->node->cullNode = nullptr;
        FreeCullNode(record);
        return;
    }
    BaseRenderer* renderer = record->node ? record->node->renderer : nullptr;
    if (record->node != nullptr)
        record->node->cullNode = nullptr;
    FreeCullNode(record);
    // The renderer hears of it only once its record is gone.
    if (renderer != nullptr)
        renderer->BecameInvisible();
}

int GetLiveCullNodeCount()
{
    return SceneSlotPool().GetAllocatedCount();
}

Culler::Culler()
{
    gCullerSet.insert(this);
}

Culler::~Culler()
{
    for (CullNode* record : lastVisibleNodes)
        ReleaseCullNode(record);
    lastVisibleNodes.clear();
    gCullerSet.erase(this);
}

void Culler::ChangeRenderingDepth(bool begin)
{
    gRenderingDepth += begin ? 1 : -1;
}

void Culler::AddVisibleNode(void* userData, SceneNode& node, const void*, const void*, bool direct)
{
    Culler* culler = static_cast<Culler*>(userData);
    if (direct)
    {
        if (culler->outputList != nullptr && node.cullNode != nullptr)
            culler->outputList->push_back(node.cullNode);
        return;
    }
    CullNode* record = node.cullNode;
    if (record != nullptr)
        UpdateCullNode(record);
    else
        record = CreateCullNode(node);
    if (record != nullptr)
        culler->visibleNodes.insert(record);
}
