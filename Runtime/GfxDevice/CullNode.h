#pragma once
// The culler's record of each renderer some camera sees (world matrix, bounds, flags), shared by every
// camera's culler and counted by its holders, and the set of all cullers.
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/PoolAllocator.h"

#include <cstdint>
#include <new>
#include <set>
#include <vector>

class BaseRenderer;
struct SceneNode;

struct CullNode
{
    enum Flags
    {
        kNodeRemoved = 0x2,
        kMatrixStale = 0x4,
        kBoundsStale = 0x8
    };

    Matrix4x4f worldMatrix;
    AABB worldBounds;
    /// Null once the scene has removed the node.
    SceneNode* node;
    uint16_t flags;
    uint16_t refCount;
    int16_t sendWillRenderObject;
    /// 8 when the world matrix mirrors, else 0.
    int16_t transformType;
};

struct SceneNodeList;

/// A renderer's node in the scene: its world bounds and layer as last filed, its culling record, and its
/// link in the list of the tree node it is filed in.
struct SceneNode
{
    CullNode* cullNode = nullptr;
    BaseRenderer* renderer = nullptr;
    AABB bounds{Vector3f::zero, Vector3f::zero};
    int layer = 0;
    SceneNode* listPrevious = nullptr;
    SceneNode* listNext = nullptr;
    SceneNodeList* list = nullptr;
    /// Removed from the scene while a culling walked it: freed when the culling ends.
    bool removed = false;

    bool IsFiled() const { return list != nullptr; }
    void Unlink();
};

/// The scene nodes filed in one tree node, in filing order.
struct SceneNodeList
{
    SceneNode* first = nullptr;
    SceneNode* last = nullptr;

    void PushBack(SceneNode& node);
    /// Unlinks every node (they stay valid, filed nowhere).
    void UnlinkAll();
};

/// The record of the renderer whose visibility callback or drawing is in progress, or null.
extern CullNode* gCurrentCullNode;
/// Camera culling and rendering passes in progress.
extern int gRenderingDepth;
/// Runs the callback once no camera culls or renders any more: at once outside, else (in call order) when
/// the outermost culling or render ends. Destruction asked for by scripts while cameras draw waits here.
void RunWhenRenderingEnds(void (*callback)(intptr_t data), intptr_t data);

/// A new record for the node, filled and announced as visible; its count is 0 (the caller takes its own
/// reference).
CullNode* CreateCullNode(SceneNode& node);
/// Refreshes the parts of the record marked stale.
void UpdateCullNode(CullNode* record);
/// Drops one reference; at zero the record is freed and, unless the scene removed the node, the renderer
/// is told it became invisible.
void ReleaseCullNode(CullNode* record);
/// Records taken from the "SceneSlot" pool and not yet freed.
int GetLiveCullNodeCount();

/// The cullers' sets take their nodes from the shared pools, so that culling every frame does not go to
/// the general allocator.
using CullNodeSet = std::set<CullNode*, std::less<CullNode*>, PoolAllocator<CullNode*>>;

class Culler
{
public:
    /// Constructs an empty culler and registers it in gCullerSet.
    Culler();
    /// Releases the records it still holds and leaves gCullerSet.
    ~Culler();
    Culler(const Culler&) = delete;
    Culler& operator=(const Culler&) = delete;

    static void ChangeRenderingDepth(bool begin);
    /// Releases every record the culler holds and empties its visible list. While cameras cull or render
    /// the flush is logged and put off until the last of them ends, so that nothing drawn goes away.
    void Flush();
    /// Flushes every live culler (a material went away).
    static void FlushAll();
    /// The scene's per-node callback during culling, with the culler as userData. Direct nodes (the
    /// immediate-mode renderers, whose records live inside them) only go to the output list.
    static void AddVisibleNode(void* userData, SceneNode& node, const void* cullingParameters,
                               const void* nodeResult, bool direct);

    CullNodeSet visibleNodes;
    CullNodeSet lastVisibleNodes;
    std::vector<CullNode*>* outputList = nullptr;
    bool isCulling = false;
    bool flushPending = false;
};

extern std::set<Culler*> gCullerSet;
