/*
 * Creates, refreshes and frees the visibility records that cullers share, and puts off work that
 * could free them while cameras draw. Culling reports nodes to AddVisibleNode, which reuses or
 * creates a record; ReleaseCullNode frees it when its count reaches zero. gRenderingDepth gates
 * both Flush and RunWhenRenderingEnds. ChangeRenderingDepth needs matching begin and end calls,
 * because its return to 0 runs the queued callbacks first and the postponed flushes after them.
 */
#include "Runtime/GfxDevice/CullNode.h"

#include "Runtime/GfxDevice/BaseRenderer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/MemoryPool.h"

#include <new>

CullNode* gCurrentCullNode = nullptr;
static const char* const kFlushWhileRendering =
    "Flushing Culler but we havent completed rendering. Are you setting material.shader inside of a Render "
    "call?";
int gRenderingDepth = 0;
std::set<Culler*> gCullerSet;

static MemoryPool& SceneSlotPool()
{
    static MemoryPool pool(sizeof(CullNode), 256, "SceneSlot");
    return pool;
}

// When the pool has no block, null is returned and the node is left as it was.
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
    // Linked before the renderer is called, so code reached from BecameVisible already finds the
    // node's record.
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

// Flags of 0x6, for instance, refresh the matrix and leave 0x2 (kNodeRemoved) set.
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

// The caller must hold a reference: the count is an unsigned 16-bit value, so dropping one from 0
// would wrap to 65535 and the record would stay allocated.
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
    // Fetched now because the record can't be read after it is freed. The node's link is cleared
    // as well, so the node no longer points at the record when BecameInvisible runs.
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
    // The output list holds bare pointers that may name the records released below.
    if (outputList != nullptr)
        outputList->clear();
    for (CullNode* record : lastVisibleNodes)
        ReleaseCullNode(record);
    lastVisibleNodes.clear();
    gCullerSet.erase(this);
}

namespace
{
struct RenderingEndedCall
{
    void (*callback)(intptr_t);
    intptr_t data;
};
std::vector<RenderingEndedCall>& RenderingEndedCalls()
{
    static std::vector<RenderingEndedCall> calls;
    return calls;
}
} // namespace

void RunWhenRenderingEnds(void (*callback)(intptr_t data), intptr_t data)
{
    if (callback == nullptr)
        return;
    if (gRenderingDepth == 0)
        callback(data);
    else
        RenderingEndedCalls().push_back({callback, data});
}

void Culler::ChangeRenderingDepth(bool begin)
{
    gRenderingDepth += begin ? 1 : -1;
    if (gRenderingDepth != 0)
        return;
    // Calls put off while something was being drawn; one may render again and queue more.
    while (!RenderingEndedCalls().empty() && gRenderingDepth == 0)
    {
        // Swapping the queue out lets a callback queue more calls without disturbing this loop;
        // the outer loop picks those up. With A, B and C queued, if A leaves a render open, B and
        // C go back ahead of anything A queued.
        std::vector<RenderingEndedCall> calls;
        calls.swap(RenderingEndedCalls());
        for (size_t i = 0; i < calls.size(); ++i)
        {
            if (gRenderingDepth != 0)
            {
                // A call started a render: keep the rest, in order, for its end.
                RenderingEndedCalls().insert(RenderingEndedCalls().begin(), calls.begin() + i, calls.end());
                break;
            }
            calls[i].callback(calls[i].data);
        }
    }
    if (gRenderingDepth != 0)
        return;
    // Flushes asked for while something was being drawn run now that nothing is.
    std::vector<Culler*> pending;
    // Collected first because a flush can reach BecameInvisible, and code there may create or
    // destroy cullers, which changes gCullerSet. The membership test below then skips a culler
    // destroyed by an earlier flush.
    for (Culler* culler : gCullerSet)
        if (culler->flushPending)
            pending.push_back(culler);
    for (Culler* culler : pending)
        if (gCullerSet.count(culler) != 0)
            culler->Flush();
}

void Culler::Flush()
{
    // An empty culler has nothing to protect, so it neither logs nor waits. One that holds records
    // logs only on the first request, since flushPending then stays set.
    const bool holdsRecords = !lastVisibleNodes.empty() || (outputList != nullptr && !outputList->empty());
    if (gRenderingDepth != 0)
    {
        if (holdsRecords && !flushPending)
            LogMessageWithLocation(kFlushWhileRendering, 0, "Runtime/Camera/Culler", 140, kLogError, 0, 0);
        flushPending = holdsRecords;
        return;
    }
    flushPending = false;
    // Emptying the member before releasing means a Flush re-entered from BecameInvisible finds no
    // records here and can't drop the same references twice.
    CullNodeSet released;
    released.swap(lastVisibleNodes);
    for (CullNode* record : released)
        ReleaseCullNode(record);
    if (outputList != nullptr)
        outputList->clear();
}

void Culler::FlushAll()
{
    if (gRenderingDepth != 0)
        LogMessageWithLocation(kFlushWhileRendering, 0, "Runtime/Camera/Culler", 255, kLogError, 0, 0);
    // A snapshot, for the same reason as in ChangeRenderingDepth. During rendering each Flush
    // below only marks its culler as pending.
    const std::vector<Culler*> cullers(gCullerSet.begin(), gCullerSet.end());
    for (Culler* culler : cullers)
        if (gCullerSet.count(culler) != 0)
            culler->Flush();
}

void SceneNode::Unlink()
{
    if (list == nullptr)
        return;
    // A missing neighbour means the node is at that end, so the list's own pointer moves instead.
    // Removing a sole node leaves both ends null.
    if (listPrevious != nullptr)
        listPrevious->listNext = listNext;
    else
        list->first = listNext;
    if (listNext != nullptr)
        listNext->listPrevious = listPrevious;
    else
        list->last = listPrevious;
    listPrevious = listNext = nullptr;
    list = nullptr;
}

void SceneNodeList::PushBack(SceneNode& node)
{
    // Must come before last is read: pushing A onto the list A, B first leaves B, then gives B, A.
    // It also moves a node over from another list.
    node.Unlink();
    node.list = this;
    node.listPrevious = last;
    node.listNext = nullptr;
    if (last != nullptr)
        last->listNext = &node;
    else
        first = &node;
    last = &node;
}

void SceneNodeList::UnlinkAll()
{
    // Each Unlink advances first, so the loop ends with an empty list.
    while (first != nullptr)
        first->Unlink();
}

// The index is kept in one byte where 255 stands for -1: 254 is stored as is, while -2 is logged
// and stored as 255.
void BaseRenderer::SetLightmapIndex(int index)
{
    if (index == -1)
        m_LightmapIndex = 255;
    else if (index >= 0 && index <= 254)
        m_LightmapIndex = static_cast<uint8_t>(index);
    else
    {
        m_LightmapIndex = 255;
        LogMessageWithLocation("Lightmap index must be less than 256", 0, "Runtime/Camera/BaseRenderer", 69,
                               kLogError, 0, 0);
    }
}

bool BaseRenderer::IsVisibleInScene() const
{
    return m_SceneHandle != nullptr && m_SceneHandle->cullNode != nullptr;
}

void Culler::AddVisibleNode(void* userData, SceneNode& node, const void*, const void*, bool direct)
{
    Culler* culler = static_cast<Culler*>(userData);
    if (direct)
    {
        // A direct node without a record is skipped, and none is created for it.
        if (culler->outputList != nullptr && node.cullNode != nullptr)
            culler->outputList->push_back(node.cullNode);
        return;
    }
    CullNode* record = node.cullNode;
    if (record != nullptr)
        UpdateCullNode(record);
    else
        record = CreateCullNode(node);
    // The set keeps a record once even if its node is reported twice. No reference is counted
    // here.
    if (record != nullptr)
        culler->visibleNodes.insert(record);
}
