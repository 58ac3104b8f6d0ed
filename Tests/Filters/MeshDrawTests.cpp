// Meshes drawn through their own vertex buffer on a real GL ES context: a list, the strip Optimize makes of
// it and both again from 32-bit indices give the same image, and edits reach the buffer.
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Filters/MeshTestSupport.h"
#include "Tests/Support/GLTestHarness.h"

#include <gtest/gtest.h>

namespace
{
class MeshDraw : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Harness.IsValid());
        EnsureMeshEngineInitialized();
    }

    /// Draws every submesh with back faces culled, so a triangle whose winding flipped would be missing.
    uint64_t Draw(Mesh& mesh)
    {
        m_Harness.ResetView();
        m_Harness.Clear({0, 0, 0, 255});
        m_Harness.Device().SetCullMode(2);
        VertexChannelBindings bindings;
        bindings.Bind(kChannelVertex, kTargetPosition);
        bindings.Bind(kChannelColor, kTargetColor);
        const int mask = kMeshChannelPosition | kMeshChannelColor;
        int missing = 0;
        VBO* vbo = mesh.GetVBO(mask, missing);
        EXPECT_NE(vbo, nullptr);
        if (vbo == nullptr)
            return 0;
        for (const SubMesh& s : mesh.GetSubMeshes())
            vbo->DrawVBO(bindings, static_cast<int>(s.firstByte), static_cast<int>(s.indexCount),
                         s.isTriStrip != 0, static_cast<int>(s.triangleCount),
                         static_cast<int>(s.firstVertex), static_cast<int>(s.vertexCount), missing, mask);
        m_Harness.Device().SetCullMode(0);
        return m_Harness.FrameHash();
    }

    GLTestHarness m_Harness{48, 48};
};

/// The grid read back from a stored form with 32-bit indices.
Mesh* WideCopyOf(Mesh& source)
{
    StoredMesh stored;
    stored.m_Use16BitIndices = 0;
    stored.m_Vertices = source.GetVertices();
    stored.m_Colors = source.GetColors();
    std::vector<UInt32> triangles;
    source.GetTriangles(triangles, 0);
    stored.AddSubMesh(triangles);
    std::vector<UInt8> bytes = WriteStoredMesh(stored);
    Mesh* wide = NewMesh();
    ReadObjectFromMemory(*wide, bytes);
    return wide;
}

TEST_F(MeshDraw, ListStripAndWideIndicesGiveTheSameImage)
{
    Mesh* list = NewMesh();
    MakeGrid(*list, 6);
    Mesh* wide = WideCopyOf(*list);
    ASSERT_EQ(wide->GetIndexSize(), 4);

    const uint64_t expected = Draw(*list);
    const RGBA8 centre = m_Harness.ReadPixel(24, 24);
    EXPECT_GT(centre.r + centre.g, 0) << "the grid covers the frame";
    EXPECT_EQ(Draw(*wide), expected);
    list->Optimize();
    wide->Optimize();
    ASSERT_TRUE(list->IsSubMeshStrip(0));
    ASSERT_TRUE(wide->IsSubMeshStrip(0));
    EXPECT_EQ(Draw(*list), expected);
    EXPECT_EQ(Draw(*wide), expected);
    DeleteObject(list);
    DeleteObject(wide);
}

TEST_F(MeshDraw, EditsThatMoveTheArraysReachTheBuffer)
{
    Mesh* small = NewMesh();
    MakeGrid(*small, 1);
    Draw(*small);
    // Growing the mesh reallocates its arrays; the buffer must not draw from the old ones.
    MakeGrid(*small, 8);
    const uint64_t edited = Draw(*small);
    Mesh* fresh = NewMesh();
    MakeGrid(*fresh, 8);
    EXPECT_EQ(Draw(*fresh), edited);

    // Reading replaces every array too.
    std::vector<UInt8> bytes;
    WriteObjectToMemory(*fresh, bytes);
    ReadObjectFromMemory(*small, bytes);
    EXPECT_TRUE(small->HasPendingVertexPush());
    EXPECT_TRUE(small->HasPendingIndexPush());
    EXPECT_EQ(Draw(*small), edited);
    DeleteObject(small);
    DeleteObject(fresh);
}

TEST_F(MeshDraw, RepeatedRequestsPushOnlyWhatChanged)
{
    Mesh* mesh = NewMesh();
    MakeGrid(*mesh, 2);
    int missing = 0;
    GLESVBO* vbo = static_cast<GLESVBO*>(mesh->GetVBO(kMeshChannelPosition, missing));
    ASSERT_NE(vbo, nullptr);
    EXPECT_FALSE(mesh->HasPendingVertexPush());
    const VertexStreams first = vbo->GetStreams();
    // Same mask, no edit: nothing is pushed, so the interleaved copy stays where it was.
    mesh->GetVBO(kMeshChannelPosition, missing);
    EXPECT_EQ(vbo->GetStreams().channelData[kChannelVertex], first.channelData[kChannelVertex]);
    // Asking for normals the mesh lacks reports them and still gives the buffer.
    EXPECT_EQ(mesh->GetVBO(kMeshChannelPosition | kMeshChannelNormal, missing), vbo);
    EXPECT_EQ(missing, kMeshChannelNormal);
    // The pushed set only grows: a narrower request keeps the colours pushed earlier.
    mesh->GetVBO(kMeshChannelColor, missing);
    mesh->GetVBO(kMeshChannelPosition, missing);
    EXPECT_NE(vbo->GetStreams().channelData[kChannelColor], nullptr);
    DeleteObject(mesh);
}
} // namespace
