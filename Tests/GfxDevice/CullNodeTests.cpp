/*
 * Checks the life of a cull record, from its creation for a scene node through its refresh to its
 * release, and how cullers collect such records. A counting renderer logs the callbacks it gets
 * and what the node and the current record looked like at that moment. Records start with no
 * references, so tests that call ReleaseCullNode themselves first set a count. Cullers register in
 * a global set and release the records they last saw, so the scene must outlive them.
 */
#include "Runtime/GfxDevice/BaseRenderer.h"
#include "Runtime/GfxDevice/CullNode.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// Stands in for a real renderer: it stores the part masks it is asked to fill and counts the
// visibility callbacks.
class CountingRenderer : public BaseRenderer
{
public:
    void FillSceneNodeData(SceneNode&, CullNode& record, int parts) override
    {
        fills.push_back(parts);
        record.sendWillRenderObject = 1;
        // The matrix is written just when its bit is asked for, so a transform type of 8 in the
        // record shows that the matrix part was filled.
        if (parts & CullNode::kMatrixStale)
        {
            record.worldMatrix[12] = 3.0f;
            record.transformType = 8;
        }
    }
    void BecameVisible() override
    {
        ++visible;
        // Kept because the global is set only around the callback and is null again once creation
        // returns.
        currentDuringVisible = gCurrentCullNode;
    }
    void BecameInvisible() override
    {
        ++invisible;
        nodeRecordDuringInvisible = node ? node->cullNode : nullptr;
    }
    void GetWorldMatrixNoScale(Matrix4x4f& out) const override { out.SetIdentity(); }

    std::vector<int> fills;
    int visible = 0;
    int invisible = 0;
    CullNode* currentDuringVisible = nullptr;
    // A marker that is compared but not dereferenced. It differs from null, so reading null later
    // proves that the callback ran and found the node already detached.
    CullNode* nodeRecordDuringInvisible = reinterpret_cast<CullNode*>(1);
    SceneNode* node = nullptr;
};

// A node and its renderer pointing at each other. The pointers lead to members of this object, so
// a copy or move would leave them aimed at the old one.
struct Scene
{
    Scene()
    {
        node.renderer = &renderer;
        renderer.node = &node;
    }
    CountingRenderer renderer;
    SceneNode node;
};
} // namespace

TEST(CullNodes, CreationFillsAndAnnouncesTheRecord)
{
    Scene scene;
    CullNode* record = CreateCullNode(scene.node);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->refCount, 0);
    EXPECT_EQ(record->flags, 0);
    EXPECT_EQ(record->node, &scene.node);
    EXPECT_EQ(scene.node.cullNode, record);
    // One fill with both parts at once: 0xC is the matrix bit 0x4 together with 0x8.
    EXPECT_EQ(scene.renderer.fills, (std::vector<int>{0xC}));
    EXPECT_EQ(record->transformType, 8);
    EXPECT_EQ(scene.renderer.visible, 1);
    EXPECT_EQ(scene.renderer.currentDuringVisible, record);
    EXPECT_EQ(gCurrentCullNode, nullptr);
    // The record was created with a count of 0; this gives the release a reference to drop so that
    // it frees the record.
    record->refCount = 1;
    ReleaseCullNode(record);
}

TEST(CullNodes, UpdateRefreshesOnlyStaleParts)
{
    Scene scene;
    CullNode* record = CreateCullNode(scene.node);
    // Forgets the fill made by creation, leaving just those of the updates.
    scene.renderer.fills.clear();
    UpdateCullNode(record);
    // Neither clear flags nor the removed mark alone may cause a fill.
    record->flags = CullNode::kNodeRemoved;
    UpdateCullNode(record);
    EXPECT_TRUE(scene.renderer.fills.empty());
    record->flags = CullNode::kMatrixStale;
    UpdateCullNode(record);
    // Just the stale bit is passed on, not the full 0xC of creation, and the flags are cleared so
    // the next update does nothing.
    EXPECT_EQ(scene.renderer.fills, (std::vector<int>{0x4}));
    EXPECT_EQ(record->flags, 0);
    record->refCount = 1;
    ReleaseCullNode(record);
}

TEST(CullNodes, LastReleaseFreesThenReportsInvisible)
{
    Scene scene;
    const int live = GetLiveCullNodeCount();
    CullNode* record = CreateCullNode(scene.node);
    record->refCount = 2;
    ReleaseCullNode(record);
    EXPECT_EQ(scene.renderer.invisible, 0);
    EXPECT_EQ(record->refCount, 1);
    ReleaseCullNode(record);
    EXPECT_EQ(scene.renderer.invisible, 1);
    // The node lets go of the record before the renderer is told, so the callback can't reach a
    // freed record through it.
    EXPECT_EQ(scene.renderer.nodeRecordDuringInvisible, nullptr);
    EXPECT_EQ(scene.node.cullNode, nullptr);
    EXPECT_EQ(GetLiveCullNodeCount(), live);
}

TEST(CullNodes, RemovedNodeIsFreedSilently)
{
    Scene scene;
    CullNode* record = CreateCullNode(scene.node);
    record->refCount = 1;
    // The scene removes the node: it clears the record's node and marks it.
    scene.node.cullNode = nullptr;
    record->node = nullptr;
    // The stale bit is set as well, so the update must stop at the removed mark instead of
    // following the null node to a renderer.
    record->flags |= CullNode::kNodeRemoved | CullNode::kMatrixStale;
    UpdateCullNode(record);
    ReleaseCullNode(record);
    EXPECT_EQ(scene.renderer.invisible, 0);
}

TEST(Cullers, RegisterAndCollectVisibleNodes)
{
    const size_t before = gCullerSet.size();
    {
        Scene scene; // outlives the cullers, which release its record
        Culler a;
        Culler b;
        EXPECT_EQ(gCullerSet.size(), before + 2);
        EXPECT_TRUE(gCullerSet.count(&a) && gCullerSet.count(&b));
        EXPECT_TRUE(a.visibleNodes.empty() && a.lastVisibleNodes.empty());
        EXPECT_EQ(a.outputList, nullptr);
        EXPECT_FALSE(a.isCulling);

        // The second add finds the record already in the set: there is one entry, and the renderer
        // hears of it once.
        Culler::AddVisibleNode(&a, scene.node, nullptr, nullptr, false);
        Culler::AddVisibleNode(&a, scene.node, nullptr, nullptr, false);
        EXPECT_EQ(a.visibleNodes.size(), 1u);
        EXPECT_EQ(scene.renderer.visible, 1);

        // Direct nodes go to the output list unchanged, and nowhere without one.
        Scene immediate;
        // A direct node brings its own record, here on the stack. The culler takes no reference
        // and keeps it out of its visible set, so it will not try to free it.
        CullNode own = {};
        immediate.node.cullNode = &own;
        Culler::AddVisibleNode(&b, immediate.node, nullptr, nullptr, true);
        std::vector<CullNode*> output;
        b.outputList = &output;
        Culler::AddVisibleNode(&b, immediate.node, nullptr, nullptr, true);
        EXPECT_EQ(output, (std::vector<CullNode*>{&own}));
        EXPECT_EQ(own.refCount, 0);
        EXPECT_TRUE(b.visibleNodes.empty());

        // What a culling pass does with the result: the last-visible set holds one reference.
        CullNode* record = *a.visibleNodes.begin();
        // The reference matches the one the culler gives back when it is destroyed; with a count
        // of 0 that release would have nothing to drop.
        record->refCount++;
        a.lastVisibleNodes.swap(a.visibleNodes);
    }
    EXPECT_EQ(gCullerSet.size(), before);
}

TEST(Cullers, RenderingDepthCountsPasses)
{
    // Compared with the starting depth, so the test doesn't depend on it being zero.
    const int depth = gRenderingDepth;
    Culler::ChangeRenderingDepth(true);
    Culler::ChangeRenderingDepth(true);
    Culler::ChangeRenderingDepth(false);
    EXPECT_EQ(gRenderingDepth, depth + 1);
    Culler::ChangeRenderingDepth(false);
}

// A flush of every culler while a camera draws is reported from its own line, then once by each culler that
// still holds a record; the held record goes when the drawing ends.
TEST(Cullers, FlushAllDuringARenderIsReportedAndDoneAfterIt)
{
    // Declared before the cullers, so it is destroyed after them.
    Scene scene;
    Culler holding;
    Culler empty;
    CullNode* record = CreateCullNode(scene.node);
    record->refCount = 1;
    holding.lastVisibleNodes.insert(record);

    LogCapture capture;
    Culler::ChangeRenderingDepth(true);
    Culler::FlushAll();
    // The flush is only noted while the depth is above its start; freeing the record now could
    // take it from under the camera that is drawing.
    EXPECT_EQ(holding.lastVisibleNodes.size(), 1u);
    Culler::ChangeRenderingDepth(false);
    const std::string log = capture.Take();
    const size_t all = log.find("(Filename: Runtime/Camera/Culler Line: 255)");
    const std::string byCuller = "(Filename: Runtime/Camera/Culler Line: 140)";
    const size_t one = log.find(byCuller);
    ASSERT_NE(all, std::string::npos) << log;
    ASSERT_NE(one, std::string::npos) << log;
    EXPECT_LT(all, one);
    // Searching on past the first match shows that the empty culler reported nothing.
    EXPECT_EQ(log.find(byCuller, one + byCuller.size()), std::string::npos) << log;
    EXPECT_TRUE(holding.lastVisibleNodes.empty());
    EXPECT_EQ(scene.renderer.invisible, 1);
}
