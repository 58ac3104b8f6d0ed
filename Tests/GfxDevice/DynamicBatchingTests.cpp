/*
 * Checks how draws are held back while batching is on and then merged by FlushRetainedDrawCalls.
 * The fixture's Draw retains a mesh with its matrix, the flush sends the merged or single draws,
 * and a recorder started after the draws shows the index lists that reach GL. Frame statistics
 * tell merged groups from draws sent alone. The threshold, hide mode, draw tag and matrix are
 * global, so the fixture sets them before each test and ends batching afterwards.
 */
#include "Runtime/GfxDevice/opengles/GLESVBO.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Tests/GfxDevice/TestMesh.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Tests/Support/GLTestHarness.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

class DynamicBatching : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.IsValid());
        harness.Clear({0, 0, 0, 255});
        SetDynamicBatchingThreshold(300);
        SetHideBatchedGeometry(0);
        SetCurrentDrawTag(0);
        SetCurrentDrawMatrix(kIdentity);
        GfxDeviceGLES::ResetFrameStats(harness.Device().GetFrameStats());
    }
    void TearDown() override
    {
        // Ending comes first, since it drops draws a failed test left behind before their buffers
        // are deleted.
        EndDynamicBatching();
        SetDynamicBatchingThreshold(300);
        SetHideBatchedGeometry(0);
        SetCurrentDrawTag(0);
        for (VBO* vbo : vbos)
            harness.Device().DeleteVBO(vbo);
    }

    /// Retains one draw of the whole mesh with the given world matrix.
    void Draw(TestMesh& mesh, const VertexChannelBindings& b, const float* matrix = kIdentity,
              bool strip = false, int firstVertex = 0)
    {
        // Each call makes a buffer of its own, even for the same mesh, and TearDown deletes it; it
        // has to last until the flush.
        VBO* vbo = mesh.MakeVBO();
        vbos.push_back(vbo);
        SetCurrentDrawMatrix(matrix);
        const int indices = static_cast<int>(mesh.indices.size());
        // A strip of n indices has n - 2 triangles and a list has n / 3. The vertex count starts
        // at firstVertex, so 110 vertices drawn from 10 give 100.
        vbo->DrawVBO(b, 0, indices, strip, strip ? indices - 2 : indices / 3, firstVertex,
                     mesh.VertexCount() - firstVertex, 0, mesh.ChannelMask());
    }

    const DeviceFrameStats& Stats() { return harness.Device().GetFrameStats(); }

    GLTestHarness harness{32, 32};
    std::vector<VBO*> vbos;
};

VertexChannelBindings PositionNormalUVBindings()
{
    VertexChannelBindings b;
    b.Bind(kChannelVertex, kTargetPosition);
    b.Bind(kChannelNormal, kTargetNormal);
    b.Bind(kChannelTexCoord0, kTargetTexCoord0);
    return b;
}

// The matrices are stored by columns, so element 12 is the shift in x: half a unit to the left
// here and to the right below.
const float kLeft[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -0.5f, 0, 0, 1};
const float kRight[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1};
} // namespace

TEST_F(DynamicBatching, SmallMeshesMergeIntoOneDrawAtTheirOwnPlaces)
{
    // Two quads of half the frame's width, each moved by its own world matrix.
    TestMesh green = MakeQuadMesh(-0.5f, -1, 0.5f, 1, 0, 255, 0);
    TestMesh blue = MakeQuadMesh(-0.5f, -1, 0.5f, 1, 0, 0, 255);
    EnableDynamicBatching();
    Draw(green, PositionColorBindings(), kLeft);
    Draw(blue, PositionColorBindings(), kRight);
    EXPECT_EQ(gRetainedVBODrawCalls.size(), 2u);
    GLCallRecorder recorder;
    FlushRetainedDrawCalls(kIdentity);
    EXPECT_TRUE(gRetainedVBODrawCalls.empty());
    ASSERT_EQ(recorder.DrawnIndices().size(), 1u);
    // The second quad's 0, 1, 2, 0, 2, 3 moved up by the 4 vertices of the first.
    EXPECT_EQ(recorder.DrawnIndices()[0], (std::vector<unsigned short>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    // The left quad runs from -0.5 - 0.5 = -1 to 0, which is pixels 0 to 16 of the 32, and the
    // right one covers the rest. Both samples would show the same place if the matrices were not
    // applied per mesh.
    EXPECT_TRUE(harness.PixelNear(8, 16, {0, 255, 0, 255}));
    EXPECT_TRUE(harness.PixelNear(24, 16, {0, 0, 255, 255}));
    EXPECT_EQ(Stats().batches, 1);
    EXPECT_EQ(Stats().batchedDrawCalls, 2);
    EXPECT_EQ(Stats().batchedVertices, 8);
}

TEST_F(DynamicBatching, SecondMeshIndicesAreRebased)
{
    // 100 vertices each; the second is drawn from its vertex 10, so its indices move by 100 - 10.
    TestMesh a = MakeListMesh(100, 30, true);
    TestMesh b = MakeListMesh(110, 30, true);
    // Points the indices at vertices 10 to 39, the range that a draw starting at vertex 10 uses.
    for (uint16_t& index : b.indices)
        index = static_cast<uint16_t>(index + 10);
    EnableDynamicBatching();
    Draw(a, PositionNormalUVBindings());
    Draw(b, PositionNormalUVBindings(), kIdentity, false, 10);
    GLCallRecorder recorder;
    FlushRetainedDrawCalls(kIdentity);
    ASSERT_EQ(recorder.DrawnIndices().size(), 1u);
    const std::vector<unsigned short> indices = recorder.DrawnIndices()[0];
    ASSERT_EQ(indices.size(), 60u);
    EXPECT_EQ(indices[29], 29);
    // The second mesh's first index is 10, and 10 + 90 = 100; its last is 39, and 39 + 90 = 129.
    EXPECT_EQ(indices[30], 100);
    EXPECT_EQ(indices[59], 129);
}

TEST_F(DynamicBatching, StripsJoinWithDegenerateTriangles)
{
    TestMesh first = MakeListMesh(5, 5, false);
    TestMesh second = MakeListMesh(4, 4, false);
    // Four colour bytes for each of the 5 vertices.
    first.colors.assign(20, 255);
    second.colors.assign(16, 255);
    EnableDynamicBatching();
    Draw(first, PositionColorBindings(), kIdentity, true);
    Draw(second, PositionColorBindings(), kIdentity, true);
    GLCallRecorder recorder;
    FlushRetainedDrawCalls(kIdentity);
    ASSERT_EQ(recorder.DrawnIndices().size(), 1u);
    // The 5 of the first strip, its last repeated (odd count), the two joining indices, the 4 rebased.
    EXPECT_EQ(recorder.DrawnIndices()[0], (std::vector<unsigned short>{0, 1, 2, 3, 4, 4, 4, 5, 5, 6, 7, 8}));
}

TEST_F(DynamicBatching, LargeMeshesAndThresholdOneDrawAlone)
{
    // One vertex over the threshold of 300, so this mesh is not merged with the small one.
    TestMesh big = MakeListMesh(301, 300, false);
    TestMesh small = MakeListMesh(10, 30, false);
    big.colors.assign(301 * 4, 255);
    small.colors.assign(40, 255);
    EnableDynamicBatching();
    Draw(small, PositionColorBindings());
    Draw(big, PositionColorBindings());
    GLCallRecorder recorder;
    FlushRetainedDrawCalls(kIdentity);
    EXPECT_EQ(recorder.DrawnIndices().size(), 2u);
    // A draw sent alone doesn't count as a batch.
    EXPECT_EQ(Stats().batches, 0);

    // With threshold 1 only single-vertex meshes stay batchable, and nothing is grouped by tag.
    SetDynamicBatchingThreshold(1);
    SetCurrentDrawTag(7);
    Draw(small, PositionColorBindings());
    Draw(small, PositionColorBindings());
    recorder.Clear();
    FlushRetainedDrawCalls(kIdentity);
    EXPECT_EQ(recorder.DrawnIndices().size(), 2u);
}

TEST_F(DynamicBatching, SameTagDrawsShareOneDraw)
{
    // At 400 vertices the mesh is over the threshold, so the shared tag is what joins the draws: 3
    // times 12 indices make the 36 below.
    TestMesh mesh = MakeListMesh(400, 12, false);
    mesh.colors.assign(1600, 255);
    EnableDynamicBatching();
    SetCurrentDrawTag(5);
    Draw(mesh, PositionColorBindings());
    Draw(mesh, PositionColorBindings());
    Draw(mesh, PositionColorBindings());
    GLCallRecorder recorder;
    FlushRetainedDrawCalls(kIdentity);
    ASSERT_EQ(recorder.DrawnIndices().size(), 1u);
    EXPECT_EQ(recorder.DrawnIndices()[0].size(), 36u);
    EXPECT_EQ(Stats().batches, 1);
    EXPECT_EQ(Stats().batchedDrawCalls, 3);
}

// A hide mode and what the flush should do under it.
struct HideCase
{
    int hide;
    int draws;   // glDrawElements calls for a merged pair followed by a single large draw
    int batches; // counted batches
};

// Adds the mode to the batching fixture, keeping its set-up and clean-up.
class HiddenBatches : public DynamicBatching, public ::testing::WithParamInterface<HideCase>
{
};

TEST_P(HiddenBatches, HideModesDropOrOnlyCountMergedGroups)
{
    SetHideBatchedGeometry(GetParam().hide);
    TestMesh small = MakeListMesh(10, 30, false);
    TestMesh big = MakeListMesh(301, 300, false);
    small.colors.assign(40, 255);
    big.colors.assign(301 * 4, 255);
    EnableDynamicBatching();
    Draw(small, PositionColorBindings());
    Draw(small, PositionColorBindings());
    Draw(big, PositionColorBindings());
    GLCallRecorder recorder;
    FlushRetainedDrawCalls(kIdentity);
    EXPECT_EQ(static_cast<int>(recorder.DrawnIndices().size()), GetParam().draws);
    EXPECT_EQ(Stats().batches, GetParam().batches);
}

// Mode 0 draws the merged pair and the large mesh and counts one batch. Mode 1 drops the pair
// without counting it. Mode 2 drops it too but still counts it. The large mesh is drawn in all
// three.
INSTANTIATE_TEST_SUITE_P(Modes, HiddenBatches,
                         ::testing::Values(HideCase{0, 2, 1}, HideCase{1, 1, 0}, HideCase{2, 1, 1}));

TEST_F(DynamicBatching, RecordTooLargeForAnEmptyBatchIsDrawnAlone)
{
    // A position-only merge leaves the batch stride at 12, under which 6000 vertices count as batchable;
    // laid out with normals and texture coordinates (32 bytes) they no longer fit the merge buffer.
    TestMesh tiny = MakeListMesh(3, 3, false);
    EnableDynamicBatching();
    // A position is 3 floats, which gives the stride of 12; normals add 12 bytes and texture
    // coordinates 8 to reach 32.
    VertexChannelBindings positions;
    positions.Bind(kChannelVertex, kTargetPosition);
    Draw(tiny, positions);
    Draw(tiny, positions);
    FlushRetainedDrawCalls(kIdentity);

    // Raised above 6000 so that the threshold doesn't already send the huge meshes out alone.
    SetDynamicBatchingThreshold(10000);
    TestMesh huge = MakeListMesh(6000, 30, true);
    Draw(huge, PositionNormalUVBindings());
    Draw(huge, PositionNormalUVBindings());
    GLCallRecorder recorder;
    FlushRetainedDrawCalls(kIdentity);
    // Both must still be drawn: a mesh that doesn't fit even an empty buffer falls back to its own
    // draw.
    EXPECT_EQ(recorder.DrawnIndices().size(), 2u);
}

TEST_F(DynamicBatching, FullBatchSplitsAndCountsEveryMergedDraw)
{
    // 50 meshes of 300 indices: the 12288-index buffer takes 40 of them, the rest go to a second batch.
    TestMesh mesh = MakeListMesh(100, 300, true);
    EnableDynamicBatching();
    for (int i = 0; i < 50; ++i)
        Draw(mesh, PositionNormalUVBindings());
    GLCallRecorder recorder;
    FlushRetainedDrawCalls(kIdentity);
    ASSERT_EQ(recorder.DrawnIndices().size(), 2u);
    // 40 meshes fill 12000 indices and a 41st would need 12300; the other 10 bring 3000. The sum
    // shows that the mesh which didn't fit opened the second batch and was not lost.
    EXPECT_EQ(recorder.DrawnIndices()[0].size() + recorder.DrawnIndices()[1].size(), 50u * 300u);
    EXPECT_EQ(Stats().batches, 2);
    EXPECT_EQ(Stats().batchedDrawCalls, 50);
}

TEST_F(DynamicBatching, DrawsWithoutIndicesAreDropped)
{
    TestMesh mesh = MakeListMesh(3, 3, false);
    VertexStreams s = mesh.Streams();
    // Cleared before both uploads, so the buffer has vertices but no indices to merge.
    s.indexData = nullptr;
    VBO* vbo = harness.Device().CreateVBO();
    vbos.push_back(vbo);
    vbo->UpdateVertexData(s);
    vbo->UpdateIndexData(s);
    EnableDynamicBatching();
    vbo->DrawVBO(PositionColorBindings(), 0, 3, false, 1, 0, 3, 0, 1);
    EXPECT_TRUE(gRetainedVBODrawCalls.empty());
}

TEST_F(DynamicBatching, EndLogsOnlyLeftoverDraws)
{
    TestMesh mesh = MakeListMesh(3, 3, false);
    EnableDynamicBatching();
    Draw(mesh, PositionColorBindings());
    // Empties the list, so ending has nothing to report.
    FlushRetainedDrawCalls(kIdentity);
    {
        LogCapture log;
        EndDynamicBatching();
        EXPECT_EQ(log.Take(), "");
    }
    EnableDynamicBatching();
    Draw(mesh, PositionColorBindings());
    LogCapture log;
    EndDynamicBatching();
    EXPECT_TRUE(log.Contains("!gRetainedVBODrawCalls.empty()"));
    // The leftover draw is reported and then discarded, so it can't appear in a later batch.
    EXPECT_TRUE(gRetainedVBODrawCalls.empty());
    EXPECT_FALSE(IsDynamicBatchingEnabled());
}

TEST_F(DynamicBatching, CallsFlushedWithoutADeviceAreDroppedNotDrawn)
{
    TestMesh green = MakeQuadMesh(-0.5f, -1, 0.5f, 1, 0, 255, 0);
    EnableDynamicBatching();
    Draw(green, PositionColorBindings(), kLeft);
    ASSERT_EQ(gRetainedVBODrawCalls.size(), 1u);
    // Kept aside because the fixture's clean-up runs after the test and needs the device back.
    GfxDeviceGLES* device = gGfxDevice;
    gGfxDevice = nullptr;
    GLCallRecorder recorder;
    FlushRetainedDrawCalls(kIdentity);
    gGfxDevice = device;
    // The list is emptied even though nothing was drawn, so the draw doesn't come back once a
    // device exists again.
    EXPECT_TRUE(gRetainedVBODrawCalls.empty());
    EXPECT_TRUE(recorder.DrawnIndices().empty());
}
