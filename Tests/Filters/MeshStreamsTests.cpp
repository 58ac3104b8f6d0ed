// What a mesh hands its consumers: the stream descriptions for a channel mask, the skin influences for
// 4, 2 and 1 bones, and the transformed copy.
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Tests/Filters/MeshTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Has positions and one submesh only. Each test adds the channels it is about, so what is missing
// is known exactly.
Mesh* MakeTriangle()
{
    Mesh* mesh = NewMesh();
    const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->SetVertices(positions, 3);
    mesh->SetSubMeshCount(1);
    const UInt32 triangle[3] = {0, 1, 2};
    mesh->SetIndices(triangle, 3, 0, false);
    return mesh;
}

TEST(MeshStreams, MissingChannelsAreReportedColoursBecomeWhiteAndTheSecondUVFallsBack)
{
    Mesh* mesh = MakeTriangle();
    const Vector2f uvs[3] = {{0, 0}, {1, 0}, {0, 1}};
    mesh->SetUV(uvs, 3);
    RecordingVBO vbo;
    // Starts at a value no result here equals, so a call that failed to write it would show up.
    int missing = -1;
    // Asks for the second UV set although only the first is filled in, which brings out the
    // fallback.
    const int mask =
        kMeshChannelPosition | kMeshChannelNormal | kMeshChannelColor | kMeshChannelUV1 | kMeshChannelTangent;
    ASSERT_TRUE(mesh->CopyToVBO(mask, missing, vbo));
    // Colour and the second UV set are not reported, because white and the first UV set stand in
    // for them.
    EXPECT_EQ(missing, kMeshChannelNormal | kMeshChannelTangent);
    const VertexStreams& s = vbo.vertexStreams;
    // The streams point into the mesh's own arrays and are not copies, so they hold only while
    // those arrays stay as they are.
    EXPECT_EQ(s.channelData[kChannelVertex], mesh->GetVertices().data());
    EXPECT_EQ(s.channelData[kChannelTexCoord1], mesh->GetUV().data());
    EXPECT_EQ(s.channelData[kChannelNormal], nullptr);
    EXPECT_EQ(s.vertexCount, 3);
    EXPECT_EQ(s.indexCount, 3);
    EXPECT_EQ(s.indexSize, 2);
    // The white is written into the mesh itself: asking for colours has filled its colour array,
    // one entry for each vertex.
    ASSERT_EQ(mesh->GetColors().size(), 3u);
    EXPECT_EQ(mesh->GetColors()[2], ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(s.channelData[kChannelColor], mesh->GetColors().data());

    const Vector3f normals[3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    mesh->SetNormals(normals, 3);
    mesh->CopyToVBO(mask, missing, vbo);
    // Setting normals creates the tangent records, and these serve both channels, so the tangent
    // no longer counts as missing either.
    EXPECT_EQ(missing, 0);
    // Normals and tangents are read out of the 28-byte tangent records.
    EXPECT_EQ(vbo.vertexStreams.channelStride[kChannelNormal], 28);
    EXPECT_EQ(static_cast<const UInt8*>(vbo.vertexStreams.channelData[kChannelTangent]) -
                  static_cast<const UInt8*>(vbo.vertexStreams.channelData[kChannelNormal]),
              12);
    DeleteObject(mesh);
}

TEST(MeshStreams, MeshWithoutIndicesGivesNoBuffer)
{
    Mesh* mesh = NewMesh();
    RecordingVBO vbo;
    int missing = 0;
    EXPECT_FALSE(mesh->CopyToVBO(kMeshChannelPosition, missing, vbo));
    EXPECT_EQ(mesh->GetVBO(kMeshChannelPosition, missing), nullptr);
    // The refusal comes before anything is handed over, so the buffer sees no update at all.
    EXPECT_EQ(vbo.vertexUpdates, 0);
    DeleteObject(mesh);
}

// The smaller forms keep the first bones in stored order, not the heaviest ones: vertex 0 follows
// bone 4 although bone 6 has weight 0.6. The two-bone form rescales its weights to sum to 1.
TEST(MeshStreams, SkinInfluencesForTwoAndOneBonesCarryAClosingEntry)
{
    Mesh* mesh = MakeTriangle();
    const BoneInfluence skin[3] = {
        {{0.3f, 0.1f, 0.6f, 0}, {4, 5, 6, 0}},
        // Weights that sum to 0 would divide by zero: the vertex follows its first bone.
        {{0, 0, 1, 0}, {7, 8, 9, 0}},
        {{1, 0, 0, 0}, {2, 3, 0, 0}},
    };
    mesh->SetBoneWeights(skin, 3);
    // Four bones is the stored form, so the mesh's own array is returned without conversion.
    EXPECT_EQ(mesh->GetSkinInfluences(4), mesh->GetSkin().data());
    const BoneInfluence2* two = static_cast<const BoneInfluence2*>(mesh->GetSkinInfluences(2));
    ASSERT_NE(two, nullptr);
    // 0.3 / 0.4 and 0.1 / 0.4.
    EXPECT_NEAR(two[0].weight[0], 0.75f, 1e-6f);
    EXPECT_NEAR(two[0].weight[1], 0.25f, 1e-6f);
    EXPECT_EQ(two[0].boneIndex[1], 5);
    EXPECT_EQ(two[1].weight[0], 1.0f);
    EXPECT_EQ(two[1].weight[1], 0.0f);
    // Entry 3 lies one past the three vertices. This closing entry has weight 0 but still names a
    // usable bone.
    EXPECT_EQ(two[3].weight[0], 0.0f);
    EXPECT_EQ(two[3].boneIndex[0], 4);
    const SInt32* one = static_cast<const SInt32*>(mesh->GetSkinInfluences(1));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one[0], 4);
    EXPECT_EQ(one[2], 2);
    // In the one-bone form the closing entry repeats the bone of the last vertex.
    EXPECT_EQ(one[3], 2);

    // New weights discard the caches.
    const BoneInfluence other[3] = {};
    mesh->SetBoneWeights(other, 3);
    // Fetched again, because the earlier pointer led into the cache that the new weights
    // discarded.
    two = static_cast<const BoneInfluence2*>(mesh->GetSkinInfluences(2));
    EXPECT_EQ(two[0].weight[0], 1.0f);
    mesh->SetBoneWeights(nullptr, 0);
    EXPECT_EQ(mesh->GetSkinInfluences(2), nullptr);
    DeleteObject(mesh);
}

TEST(MeshStreams, CopyTransformedMovesPositionsAndTurnsNormalsByTheInverseTranspose)
{
    Mesh* mesh = MakeTriangle();
    const Vector3f normals[3] = {{1, 1, 0}, {0, 0, 1}, {0, 0, 1}};
    mesh->SetNormals(normals, 3);
    mesh->SetName("source");
    Matrix4x4f m;
    // Only two cells are set, which relies on a new matrix being the identity.
    m.Get(0, 0) = 2.0f; // scale x by 2
    m.Get(1, 3) = 5.0f; // move y by 5
    Mesh* copy = NewMesh();
    copy->SetName("copy");
    mesh->CopyTransformed(m, *copy);
    // The point (1, 0, 0) becomes (1 * 2, 0 + 5, 0).
    EXPECT_EQ(copy->GetVertices()[1], Vector3f(2, 5, 0));
    // The normal (1, 1, 0) of a surface stretched along x leans towards y: (0.5, 1, 0) normalised.
    const Vector3f n = copy->GetTangentSpace()[0].normal;
    // The inverse transpose scales x by 1/2 and ignores the move. That gives (0.5, 1, 0), whose
    // length is the root of 0.25 + 1.
    EXPECT_NEAR(n.x, 0.5f / std::sqrt(1.25f), 1e-5f);
    EXPECT_NEAR(n.y, 1.0f / std::sqrt(1.25f), 1e-5f);
    EXPECT_EQ(copy->GetIndexBuffer(), mesh->GetIndexBuffer());
    // Geometry is copied, but the target keeps its own name.
    EXPECT_EQ(copy->GetName(), "copy");
    // The bounds are expected to be centred where the source's are, even though the positions
    // moved.
    EXPECT_EQ(copy->GetBounds().m_Center, mesh->GetBounds().m_Center);
    DeleteObject(copy);
    DeleteObject(mesh);
}
} // namespace
