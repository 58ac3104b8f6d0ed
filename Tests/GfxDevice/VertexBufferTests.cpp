/*
 * Exercises the path from separate vertex channels to GL draw calls, for both mesh buffers and the
 * dynamic chunk buffer. Streams are first packed into one interleaved block whose stride depends
 * on the channels present; a draw then points the client arrays into that block and submits 16-bit
 * indices. The tests judge the result by the recorded GL calls, by pixels read back from a small
 * target, and by the device's frame statistics. Dynamic chunks follow a fixed order: get, fill,
 * release with the counts used, draw.
 */
#include "Runtime/GfxDevice/opengles/GLESVBO.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Tests/GfxDevice/TestMesh.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Tests/Support/GLTestHarness.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using Calls = std::vector<std::string>;

namespace
{
class VertexBuffers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on an invalid
        // harness.
        ASSERT_TRUE(harness.IsValid());
        // Starting from black lets a test tell drawn pixels from untouched ones.
        harness.Clear({0, 0, 0, 255});
    }
    GLTestHarness harness{32, 32};
};

bool Contains(const Calls& calls, const std::string& call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// Matches only the start of a call, so a function can be counted whatever its arguments are.
size_t CountPrefix(const Calls& calls, const std::string& prefix)
{
    return std::count_if(calls.begin(), calls.end(),
                         [&](const std::string& c) { return c.compare(0, prefix.size(), prefix) == 0; });
}
} // namespace

struct InterleaveCase
{
    int channels; // mask of present channels
    int stride;   // 0: no copy routine
};

class InterleavedStreams : public ::testing::TestWithParam<InterleaveCase>
{
};

TEST_P(InterleavedStreams, StrideFollowsPresentChannels)
{
    const InterleaveCase c = GetParam();
    // The present channels share one source filled with 0x5A, so a copied byte is told apart from
    // the zeroed destination. 256 bytes are enough for four vertices at the widest stride, 4 * 60
    // = 240.
    std::vector<uint8_t> source(64 * 4, 0x5A);
    std::vector<uint8_t> dest(64 * 4, 0);
    VertexStreams s;
    // The bit number is the channel number. Mask 1 | 2 | 8 selects position, normal and the first
    // texture coordinates, for a stride of 12 + 12 + 8 = 32; mask 63 adds 4 + 8 + 16 and reaches
    // 60.
    for (int ch = 0; ch < kChannelCount; ++ch)
        s.channelData[ch] = (c.channels & (1 << ch)) ? source.data() : nullptr;
    s.vertexCount = 4;
    EXPECT_EQ(CopyInterleavedStreams(s, dest.data()), c.stride);
    // Nothing is copied for an unsupported combination.
    EXPECT_EQ(dest[0], c.stride ? 0x5A : 0);
}

// Masks: 1 vertex, 2 normal, 4 colour, 8 first and 16 second texture coordinates, 32 tangent.
INSTANTIATE_TEST_SUITE_P(Combinations, InterleavedStreams,
                         ::testing::Values(InterleaveCase{1, 12}, InterleaveCase{1 | 4, 16},
                                           InterleaveCase{1 | 16, 20}, InterleaveCase{1 | 2 | 8, 32},
                                           InterleaveCase{1 | 8 | 16, 28},
                                           InterleaveCase{1 | 2 | 8 | 16 | 32, 56}, InterleaveCase{63, 60},
                                           InterleaveCase{2 | 4, 16}, InterleaveCase{4 | 8, 0},
                                           InterleaveCase{1 | 8 | 16 | 32, 0},
                                           InterleaveCase{1 | 4 | 8 | 16 | 32, 0}));

TEST(InterleavedStreamsLayout, PacksChannelsInOrderReadingStrides)
{
    // Positions 16 bytes apart (a stride), colours packed.
    float positions[2][4] = {{1, 2, 3, 99}, {4, 5, 6, 99}};
    uint8_t colors[8] = {10, 11, 12, 13, 20, 21, 22, 23};
    VertexStreams s;
    s.channelData[kChannelVertex] = positions;
    s.channelStride[kChannelVertex] = 16;
    s.channelData[kChannelColor] = colors;
    s.vertexCount = 2;
    uint8_t out[32] = {};
    ASSERT_EQ(CopyInterleavedStreams(s, out), 16);
    float second[3];
    // With a 16-byte output stride the second vertex starts at byte 16. Its x must be 4; a copy
    // that ignored the source stride would read the 99 there instead.
    std::memcpy(second, out + 16, 12);
    EXPECT_EQ(second[0], 4.0f);
    EXPECT_EQ(second[2], 6.0f);
    // The colour follows the 12 position bytes, so the second vertex has it in bytes 16 + 12 = 28
    // to 31.
    EXPECT_EQ(out[28], 20);
    EXPECT_EQ(out[31], 23);
}

TEST_F(VertexBuffers, MeshVertexDropsTangents)
{
    TestMesh mesh = MakeListMesh(3, 3, true);
    std::vector<float> tangents(12, 1.0f);
    VertexStreams s = mesh.Streams();
    // Twelve floats make one four-component tangent for each of the three vertices.
    s.channelData[kChannelTangent] = tangents.data();
    GLESVBO vbo;
    vbo.UpdateVertexData(s);
    // position, normal and one texture-coordinate set: 12 + 12 + 8
    EXPECT_EQ(vbo.GetInterleavedStride(), 32);
    EXPECT_EQ(vbo.GetStreams().channelData[kChannelTangent], nullptr);
    const uint8_t* base = static_cast<const uint8_t*>(vbo.GetStreams().channelData[kChannelVertex]);
    // Texture coordinates come after position and normal, 12 + 12 = 24 bytes into the vertex.
    EXPECT_EQ(static_cast<const uint8_t*>(vbo.GetStreams().channelData[kChannelTexCoord0]) - base, 24);
}

TEST_F(VertexBuffers, MeshDrawsThroughClientArrays)
{
    TestMesh mesh = MakeQuadMesh(-1, -1, 1, 1, 0, 255, 0);
    VBO* vbo = mesh.MakeVBO();
    // Recording starts after the upload, so the list holds only what the draw issues.
    GLCallRecorder recorder;
    vbo->DrawVBO(PositionColorBindings(), 0, 6, false, 2, 0, 4, 0, mesh.ChannelMask());
    const Calls calls = recorder.Take();
    // Both pointers use the whole vertex as their stride: 12 bytes of position plus 4 of colour.
    EXPECT_TRUE(Contains(calls, "glVertexPointer(3, GL_FLOAT, 16, ptr)"));
    EXPECT_TRUE(Contains(calls, "glColorPointer(4, GL_UNSIGNED_BYTE, 16, ptr)"));
    EXPECT_TRUE(Contains(calls, "glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, ptr)"));
    EXPECT_TRUE(harness.PixelNear(16, 16, {0, 255, 0, 255}));
    const DeviceFrameStats& stats = harness.Device().GetFrameStats();
    // The quad's two triangles go out in one call, and its four shared corners count once each,
    // not once per index.
    EXPECT_EQ(stats.drawCalls, 1);
    EXPECT_EQ(stats.triangles, 2);
    EXPECT_EQ(stats.primitives, 2);
    EXPECT_EQ(stats.vertices, 4);
    harness.Device().DeleteVBO(vbo);
}

TEST_F(VertexBuffers, OnlyArraysWhoseUseChangesAreSwitched)
{
    TestMesh mesh = MakeQuadMesh(-1, -1, 1, 1, 0, 255, 0);
    mesh.normals.assign(12, 0.0f);
    VBO* vbo = mesh.MakeVBO();
    // This draw leaves the position and colour arrays enabled. The identical draw below should
    // then find nothing to enable.
    vbo->DrawVBO(PositionColorBindings(), 0, 6, false, 2, 0, 4, 0, mesh.ChannelMask());

    GLCallRecorder recorder;
    vbo->DrawVBO(PositionColorBindings(), 0, 6, false, 2, 0, 4, 0, mesh.ChannelMask());
    EXPECT_EQ(CountPrefix(recorder.Take(), "gl"
                                           "EnableClientState"),
              0u);

    VertexChannelBindings withNormals = PositionColorBindings();
    // Swapping colour for normals should cost one disable and one enable, while the position array
    // stays as it was.
    withNormals.Unbind(kTargetColor);
    withNormals.Bind(kChannelNormal, kTargetNormal);
    vbo->DrawVBO(withNormals, 0, 6, false, 2, 0, 4, 0, mesh.ChannelMask());
    const Calls calls = recorder.Take();
    EXPECT_TRUE(Contains(calls, "glDisableClientState(GL_COLOR_ARRAY)"));
    EXPECT_TRUE(Contains(calls, "glEnableClientState(GL_NORMAL_ARRAY)"));
    EXPECT_EQ(CountPrefix(calls, "glEnableClientState"), 1u);
    harness.Device().DeleteVBO(vbo);
}

TEST_F(VertexBuffers, MissingChannelLeavesItsArrayOff)
{
    TestMesh mesh = MakeQuadMesh(-1, -1, 1, 1, 0, 255, 0);
    VBO* vbo = mesh.MakeVBO();
    VertexChannelBindings b = PositionColorBindings();
    // The quad has no normals, so its channel mask is 1 | 4 = 5 although the bindings ask for
    // them. Enabling the array anyway would let GL read normals through a pointer that this mesh
    // never set.
    b.Bind(kChannelNormal, kTargetNormal);
    GLCallRecorder recorder;
    vbo->DrawVBO(b, 0, 6, false, 2, 0, 4, 1 << kChannelNormal, mesh.ChannelMask());
    const Calls calls = recorder.Take();
    EXPECT_FALSE(Contains(calls, "glEnableClientState(GL_NORMAL_ARRAY)"));
    EXPECT_EQ(CountPrefix(calls, "glNormalPointer"), 0u);
    harness.Device().DeleteVBO(vbo);
}

TEST_F(VertexBuffers, TexGenUnitsAreFedPositionsOrNormals)
{
    TestMesh mesh = MakeListMesh(4, 6, true);
    VBO* vbo = mesh.MakeVBO();
    GfxDeviceGLES& d = harness.Device();
    d.SetTexture(0, 5, 2);
    d.SetTextureMatrix(0, 2, 1, true, nullptr); // sphere map: normals
    d.SetTexture(1, 6, 2);
    d.SetTextureMatrix(1, 2, 2, true, nullptr); // object linear: positions
    VertexChannelBindings b;
    b.Bind(kChannelVertex, kTargetPosition);
    b.Bind(kChannelNormal, kTargetNormal);
    GLCallRecorder recorder;
    vbo->DrawVBO(b, 0, 6, false, 2, 0, 4, 0, mesh.ChannelMask());
    const Calls calls = recorder.Take();
    const auto unit0 = std::find(calls.begin(), calls.end(), "glClientActiveTexture(GL_TEXTURE0)");
    const auto unit1 = std::find(calls.begin(), calls.end(), "glClientActiveTexture(GL_TEXTURE1)");
    // Only the presence of both units is checked, so the draw may visit them in either order.
    ASSERT_NE(unit0, calls.end());
    ASSERT_NE(unit1, calls.end());
    // Both units take 3-component coordinates from the 32-byte interleaved vertex.
    EXPECT_EQ(CountPrefix(calls, "glTexCoordPointer(3, GL_FLOAT, 32, ptr)"), 2u);
    harness.Device().DeleteVBO(vbo);
}

TEST_F(VertexBuffers, TwoUnitDevicesNeverTouchLaterCoordinateSets)
{
    gDeviceCapabilities.maxTextureUnits = 2;
    TestMesh mesh = MakeListMesh(4, 6, true);
    VBO* vbo = mesh.MakeVBO();
    VertexChannelBindings b;
    b.Bind(kChannelVertex, kTargetPosition);
    // Eight targets read the same source channel. With two texture units only the first two may
    // reach GL, as selecting a unit beyond the limit is a GL error.
    for (int set = 0; set < 8; ++set)
        b.Bind(kChannelTexCoord0, kTargetTexCoord0 + set);
    GLCallRecorder recorder;
    vbo->DrawVBO(b, 0, 6, false, 2, 0, 4, 0, mesh.ChannelMask());
    const Calls calls = recorder.Take();
    EXPECT_EQ(CountPrefix(calls, "glTexCoordPointer"), 2u);
    // 0x84C0 is GL_TEXTURE0, so the loop covers GL_TEXTURE2 to GL_TEXTURE7.
    for (int unit = 2; unit < 8; ++unit)
        EXPECT_FALSE(Contains(calls, "glClientActiveTexture(" + GLEnumName(0x84C0 + unit) + ")"));
    harness.Device().DeleteVBO(vbo);
}

TEST_F(VertexBuffers, WideIndicesAreNarrowedWhenTheyFit)
{
    TestMesh mesh = MakeQuadMesh(-1, -1, 1, 1, 255, 255, 0);
    std::vector<uint32_t> wide(mesh.indices.begin(), mesh.indices.end());
    VertexStreams s = mesh.Streams();
    s.indexData = wide.data();
    s.indexSize = 4;
    VBO* vbo = harness.Device().CreateVBO();
    vbo->UpdateVertexData(s);
    vbo->UpdateIndexData(s);
    // The second triangle starts at index 3: byte 12 of the 32-bit indices.
    vbo->DrawVBO(PositionColorBindings(), 12, 3, false, 1, 0, 4, 0, mesh.ChannelMask());
    // Indices 0, 2, 3 cover the upper left half of the target. The lower right pixel belongs to
    // the first triangle, which is not drawn, and stays black.
    EXPECT_TRUE(harness.PixelNear(4, 28, {255, 255, 0, 255}));
    EXPECT_TRUE(harness.PixelNear(28, 4, {0, 0, 0, 255}));
    harness.Device().DeleteVBO(vbo);
}

TEST_F(VertexBuffers, IndicesBeyondSixteenBitsAreRefused)
{
    TestMesh mesh = MakeQuadMesh(-1, -1, 1, 1, 255, 255, 0);
    // One index over 65535 is enough to refuse the mesh. Cut to 16 bits, 70000 would become 70000
    // - 65536 = 4464, a vertex this quad does not have.
    std::vector<uint32_t> wide = {0, 1, 70000};
    VertexStreams s = mesh.Streams();
    s.indexData = wide.data();
    s.indexSize = 4;
    s.indexCount = 3;
    VBO* vbo = harness.Device().CreateVBO();
    vbo->UpdateVertexData(s);
    LogCapture log;
    vbo->UpdateIndexData(s);
    EXPECT_TRUE(log.Contains("Mesh indices above 65535 cannot be drawn by OpenGLES"));
    GLCallRecorder recorder;
    // Drawing after the refusal must be harmless: the call is made but no glDrawElements follows.
    vbo->DrawVBO(PositionColorBindings(), 0, 3, false, 1, 0, 4, 0, mesh.ChannelMask());
    EXPECT_EQ(CountPrefix(recorder.Take(), "glDrawElements"), 0u);
    harness.Device().DeleteVBO(vbo);
}

TEST_F(VertexBuffers, QuadChunkDrawsTwoTrianglesPerQuad)
{
    DynamicVBO& vbo = harness.Device().GetDynamicVBO();
    void* vertices = nullptr;
    ASSERT_TRUE(vbo.GetChunk(1 | 4, 8, 0, DynamicVBO::kQuads, &vertices, nullptr));
    // Position and colour take 12 + 4 = 16 bytes per vertex. The eight vertices form two quads,
    // which need 2 * 6 = 12 indices.
    std::memset(vertices, 0, 8 * 16);
    vbo.ReleaseChunk(8, 0);
    GLCallRecorder recorder;
    vbo.DrawChunk(PositionColorBindings());
    EXPECT_TRUE(Contains(recorder.Take(), "glDrawElements(GL_TRIANGLES, 12, GL_UNSIGNED_SHORT, ptr)"));
    // Quad q uses (v+1, v+2, v) and (v+2, v+3, v) with v = 4q.
    vbo.GetChunk(1 | 4, 8, 0, DynamicVBO::kQuads, &vertices, nullptr);
    vbo.ReleaseChunk(8, 0);
    vbo.DrawChunk(PositionColorBindings());
    ASSERT_EQ(recorder.DrawnIndices().size(), 1u);
    // The second quad has v = 4, which gives 5, 6, 4 and 6, 7, 4.
    EXPECT_EQ(recorder.DrawnIndices()[0], (std::vector<unsigned short>{1, 2, 0, 2, 3, 0, 5, 6, 4, 6, 7, 4}));
}

TEST_F(VertexBuffers, ChunksThatCannotDrawAreRefused)
{
    DynamicVBO& vbo = harness.Device().GetDynamicVBO();
    void* vertices = nullptr;
    uint16_t* indices = nullptr;
    {
        LogCapture log;
        // Adding 4 asks for exactly one quad more than the limit, so the vertex count is still a
        // multiple of four and only its size can be the reason for refusal. The limit itself is
        // accepted below.
        EXPECT_FALSE(vbo.GetChunk(1, kMaxQuadChunkVertices + 4, 0, DynamicVBO::kQuads, &vertices, nullptr));
        EXPECT_TRUE(log.Contains("quads take at most 65520 vertices"));
    }
    ASSERT_TRUE(vbo.GetChunk(1, kMaxQuadChunkVertices, 0, DynamicVBO::kQuads, &vertices, nullptr));
    vbo.ReleaseChunk(0, 0);

    // Empty chunks draw nothing and count nothing.
    GfxDeviceGLES::ResetFrameStats(harness.Device().GetFrameStats());
    GLCallRecorder recorder;
    vbo.DrawChunk(PositionColorBindings());
    ASSERT_TRUE(vbo.GetChunk(1, 3, 3, DynamicVBO::kIndexedTriangles, &vertices, &indices));
    // Vertices without indices also make an empty chunk, because an indexed list has nothing to
    // draw from them.
    vbo.ReleaseChunk(3, 0);
    vbo.DrawChunk(PositionColorBindings());
    EXPECT_EQ(CountPrefix(recorder.Take(), "glDraw"), 0u);
    EXPECT_EQ(harness.Device().GetFrameStats().drawCalls, 0);

    // A chunk of maxVertices 0 has room for 8; releasing more than it holds is clamped.
    ASSERT_TRUE(vbo.GetChunk(1, 0, 0, DynamicVBO::kTriangleStrip, &vertices, nullptr));
    // Position alone takes 12 bytes, so this fills the whole room of eight vertices and no more.
    std::memset(vertices, 0, 8 * 12);
    LogCapture log;
    // One vertex too many is logged and cut back, so the strip below is drawn with 8 vertices, not
    // 9.
    vbo.ReleaseChunk(9, 0);
    EXPECT_TRUE(log.Contains("released with 9 vertices"));
    vbo.DrawChunk(PositionColorBindings());
    EXPECT_TRUE(Contains(recorder.Take(), "glDrawArrays(GL_TRIANGLE_STRIP, 0, 8)"));
}

TEST_F(VertexBuffers, RetiredChunkBlocksAreFreedAfterPresent)
{
    // Many chunks in one frame keep their blocks alive until the frame is presented; ASan would flag a
    // block freed early or never.
    DynamicVBO& vbo = harness.Device().GetDynamicVBO();
    for (int i = 0; i < 4; ++i)
    {
        void* vertices = nullptr;
        uint16_t* indices = nullptr;
        ASSERT_TRUE(vbo.GetChunk(1, 3, 3, DynamicVBO::kIndexedTriangles, &vertices, &indices));
        // Three vertices of 12 bytes each.
        std::memset(vertices, 0, 36);
        indices[0] = 0;
        indices[1] = 1;
        indices[2] = 2;
        vbo.ReleaseChunk(3, 3);
        vbo.DrawChunk(PositionColorBindings());
    }
    harness.Device().PresentFrame();
    // The count is read after the present and is still expected to show the four draws.
    EXPECT_EQ(harness.Device().GetFrameStats().drawCalls, 4);
}
