// Editing a mesh: the vertex limit, the per-vertex channel setters, growing and shrinking, indices and
// submeshes, the triangle queries, normals, bounds and the messages users receive.
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Tests/Filters/MeshTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>

namespace
{
// Edits meshes through the public setters and reads the result back from the channel, submesh and
// triangle getters. MeshHandle deletes the mesh when a test ends, early or not, and MakeMesh
// supplies one with a given number of vertices. Order matters throughout: vertices come first
// because channel lengths and indices are checked against their count, then SetSubMeshCount, then
// SetIndices on a submesh that exists. Refused edits are checked twice, once for the logged
// message and once for the old data still being in place.
struct MeshDeleter
{
    void operator()(Mesh* mesh) const { DeleteObject(mesh); }
};
using MeshHandle = std::unique_ptr<Mesh, MeshDeleter>;

// Vertices advance along x and alternate between y 0 and 1, as in (0,0), (1,1), (2,0), so three
// consecutive ones never lie on a line. A count of 0 gives a mesh without vertices.
MeshHandle MakeMesh(int vertices)
{
    MeshHandle mesh(NewMesh());
    std::vector<Vector3f> positions;
    for (int i = 0; i < vertices; ++i)
        positions.emplace_back(static_cast<float>(i), static_cast<float>(i % 2), 0.0f);
    mesh->SetVertices(positions.data(), vertices);
    return mesh;
}

TEST(MeshEditing, VertexLimitIs65535)
{
    MeshHandle mesh = MakeMesh(0);
    std::vector<Vector3f> positions(65536, Vector3f(1, 2, 3));
    LogCapture log;
    EXPECT_FALSE(mesh->SetVertices(positions.data(), 65536));
    EXPECT_TRUE(log.Contains("Mesh.vertices is too large. A mesh may not have more than 65000 vertices."));
    // The refusal comes before anything is stored, so the mesh stays empty. At the largest
    // accepted count the highest vertex index is 65534, which fits in 16 bits.
    EXPECT_EQ(mesh->GetVertexCount(), 0);
    EXPECT_TRUE(mesh->SetVertices(positions.data(), 65535));
    EXPECT_EQ(mesh->GetVertexCount(), 65535);
}

// One row per channel setter: how to set it with n elements, how to clear it, and how many elements it
// holds.
struct ChannelCase
{
    // Serves twice: it follows "Mesh." in the expected message and names the test instance, so it
    // must match the message text and hold only characters gtest accepts in a test name.
    const char* name;
    // Clearing is a call with n = 0. The pointer passed is still a real array, so the count alone
    // decides.
    std::function<bool(Mesh&, int)> set;
    // Normals and tangents share the tangent space array, so both of their rows measure that one.
    std::function<size_t(const Mesh&)> size;
};

// Eight elements in each array cover the counts of 3 and 4 used below, so the setters never read
// past the end.
const std::vector<Vector2f> kUVs(8, Vector2f(0.5f, 0.25f));
const std::vector<Vector3f> kNormals(8, Vector3f(0, 0, 1));
// Tangents come as plain floats, four to a vertex, so 32 floats serve 8 vertices.
const std::vector<float> kTangents(32, 1.0f);
const std::vector<ColorRGBAf> kColors(8, ColorRGBAf(1, 0, 0, 1));
const std::vector<BoneInfluence> kWeights(8, BoneInfluence{{1, 0, 0, 0}, {2, 0, 0, 0}});

class ChannelSetters : public testing::TestWithParam<ChannelCase>
{
};

TEST_P(ChannelSetters, WrongLengthIsRefusedEmptyClearsRightLengthSets)
{
    const ChannelCase& c = GetParam();
    MeshHandle mesh = MakeMesh(4);
    // Filling the channel first gives the refused call below something it could damage.
    ASSERT_TRUE(c.set(*mesh, 4));
    EXPECT_EQ(c.size(*mesh), 4u);
    {
        LogCapture log;
        EXPECT_FALSE(c.set(*mesh, 3));
        EXPECT_TRUE(log.Contains(std::string("Mesh.") + c.name +
                                 " is out of bounds. The supplied array needs to be the same size as the "
                                 "Mesh.vertices array."));
    }
    EXPECT_EQ(c.size(*mesh), 4u);
    // Zero is the one length accepted that differs from the vertex count; it removes the channel
    // instead of failing.
    EXPECT_TRUE(c.set(*mesh, 0));
    EXPECT_EQ(c.size(*mesh), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    MeshEditing, ChannelSetters,
    testing::Values(ChannelCase{"uv", [](Mesh& m, int n) { return m.SetUV(kUVs.data(), n); },
                                [](const Mesh& m) { return m.GetUV().size(); }},
                    ChannelCase{"uv1", [](Mesh& m, int n) { return m.SetUV1(kUVs.data(), n); },
                                [](const Mesh& m) { return m.GetUV1().size(); }},
                    ChannelCase{"normals", [](Mesh& m, int n) { return m.SetNormals(kNormals.data(), n); },
                                [](const Mesh& m) { return m.GetTangentSpace().size(); }},
                    ChannelCase{"tangents", [](Mesh& m, int n) { return m.SetTangents(kTangents.data(), n); },
                                [](const Mesh& m) { return m.GetTangentSpace().size(); }},
                    ChannelCase{"colors", [](Mesh& m, int n) { return m.SetColors(kColors.data(), n); },
                                [](const Mesh& m) { return m.GetColors().size(); }},
                    ChannelCase{"boneWeights",
                                [](Mesh& m, int n) { return m.SetBoneWeights(kWeights.data(), n); },
                                [](const Mesh& m) { return m.GetSkin().size(); }}),
    [](const testing::TestParamInfo<ChannelCase>& info) { return std::string(info.param.name); });

TEST(MeshEditing, ColorsAreClampedAndRounded)
{
    MeshHandle mesh = MakeMesh(1);
    const ColorRGBAf color(1, 0.5f, 0, 2);
    ASSERT_TRUE(mesh->SetColors(&color, 1));
    // 0.5 x 255 + 0.5 = 128; 2 is clamped to 1.
    EXPECT_EQ(mesh->GetColors()[0], ColorRGBA32(255, 128, 0, 255));
}

TEST(MeshEditing, GrowingFillsNewVerticesAndShrinkingBelowAnIndexIsRefused)
{
    MeshHandle mesh = MakeMesh(3);
    const Vector3f normals[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Weights come first, then bone indices. Only the last vertex has 3 as its second bone index,
    // so finding 3 on an added vertex shows that the skin was copied from the last old one.
    const BoneInfluence skin[3] = {
        {{1, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 0, 0}, {1, 0, 0, 0}}, {{0.5f, 0.5f, 0, 0}, {2, 3, 0, 0}}};
    // Black here and (1, 1) in the UVs differ from what added vertices receive, white and (0, 0),
    // so a copy of an old vertex could not pass for the default.
    const ColorRGBAf colors[3] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
    const Vector2f uvs[3] = {{1, 1}, {1, 1}, {1, 1}};
    mesh->SetNormals(normals, 3);
    mesh->SetBoneWeights(skin, 3);
    mesh->SetColors(colors, 3);
    mesh->SetUV(uvs, 3);
    const std::vector<Vector3f> five(5, Vector3f(1, 1, 1));
    ASSERT_TRUE(mesh->SetVertices(five.data(), 5));
    EXPECT_EQ(mesh->GetColors()[4], ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(mesh->GetUV()[3], Vector2f(0, 0));
    EXPECT_EQ(mesh->GetTangentSpace()[4].normal, Vector3f(0, 0, 1));
    EXPECT_EQ(mesh->GetSkin()[3].boneIndex[1], 3);
    // Growing extends only the channels that the mesh already has; an absent one stays absent.
    EXPECT_TRUE(mesh->GetUV1().empty());

    // Index 4 is the highest in use, so the mesh needs at least five vertices from here on and a
    // request for four must fail.
    const UInt32 triangle[3] = {0, 1, 4};
    mesh->SetSubMeshCount(1);
    ASSERT_TRUE(mesh->SetIndices(triangle, 3, 0, false));
    LogCapture log;
    EXPECT_FALSE(mesh->SetVertices(five.data(), 4));
    EXPECT_TRUE(
        log.Contains("Mesh.vertices is too small. The supplied vertex array has less vertices than are "
                     "referenced by the triangles array."));
    EXPECT_EQ(mesh->GetVertexCount(), 5);
    // The refusal leaves the other channels at their old length too, still matching the vertex
    // count.
    EXPECT_EQ(mesh->GetColors().size(), 5u);
}

// One call to SetIndices on a mesh of six vertices with a single submesh, and its expected
// outcome.
struct IndexCase
{
    // Becomes the name of the test instance, so it holds letters only and differs between rows.
    const char* label;
    std::vector<UInt32> indices;
    int submesh;
    bool strip;
    const char* error; // null: accepted
    // Counts the triangles that are not degenerate; rows with an error leave it at 0 and it is not
    // read. A strip of n indices has n - 2 windows, so seven distinct neighbours give 5, while the
    // five indices with a repeat have 3 windows and keep 1.
    int triangles;
};

class IndexSetting : public testing::TestWithParam<IndexCase>
{
};

TEST_P(IndexSetting, ChecksComeBeforeAnyChange)
{
    const IndexCase& c = GetParam();
    MeshHandle mesh = MakeMesh(6);
    mesh->SetSubMeshCount(1);
    // A known triangle is stored first, so a refused call can be shown to have left it alone.
    const UInt32 before[3] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetIndices(before, 3, 0, false));
    LogCapture log;
    const bool accepted =
        mesh->SetIndices(c.indices.data(), static_cast<int>(c.indices.size()), c.submesh, c.strip);
    const std::string text = log.Take();
    if (c.error != nullptr)
    {
        EXPECT_FALSE(accepted);
        EXPECT_NE(text.find(c.error), std::string::npos) << text;
        // Submesh 0 is read back even when the row aimed at another submesh, since that is where
        // the known triangle lives.
        std::vector<UInt32> triangles;
        mesh->GetTriangles(triangles, 0);
        EXPECT_EQ(triangles, (std::vector<UInt32>{0, 1, 2}));
        return;
    }
    EXPECT_TRUE(accepted) << text;
    EXPECT_EQ(mesh->GetSubMeshes()[0].triangleCount, static_cast<UInt32>(c.triangles));
    EXPECT_EQ(mesh->IsSubMeshStrip(0), c.strip);
}

// The refused rows each break one rule. Six vertices allow indices 0 to 5, so 6 is just past the
// end, and with one submesh the index 1 is just past the last. The same seven indices fail as a
// list and pass as a strip, because only a list needs a multiple of 3.
INSTANTIATE_TEST_SUITE_P(
    MeshEditing, IndexSetting,
    testing::Values(
        IndexCase{
            "SevenAsList",
            {0, 1, 2, 3, 4, 5, 0},
            0,
            false,
            "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.",
            0},
        IndexCase{"SevenAsStrip", {0, 1, 2, 3, 4, 5, 0}, 0, true, nullptr, 5},
        IndexCase{"PastTheVertices",
                  {0, 1, 6},
                  0,
                  false,
                  "Failed setting triangles. Some indices are referencing out of bounds vertices.",
                  0},
        IndexCase{"NoSuchSubmesh",
                  {0, 1, 2},
                  1,
                  false,
                  "Failed setting triangles. Submesh index is out of bounds.",
                  0},
        // Windows (1, 2, 2) and (2, 2, 3) are degenerate.
        IndexCase{"StripWithRepeat", {0, 1, 2, 2, 3}, 0, true, nullptr, 1}),
    [](const testing::TestParamInfo<IndexCase>& info) { return std::string(info.param.label); });

TEST(MeshEditing, ResizingOneSubmeshMovesTheNextAndKeepsItsIndices)
{
    MeshHandle mesh = MakeMesh(6);
    mesh->SetSubMeshCount(2);
    const UInt32 first[3] = {0, 1, 2}, second[3] = {5, 3, 4}, longer[6] = {0, 1, 2, 2, 1, 3};
    mesh->SetIndices(first, 3, 0, false);
    mesh->SetIndices(second, 3, 1, false);
    // Submeshes lie one after another in a single buffer of 16-bit indices: 3 x 2 = 6 bytes come
    // before the second one, and 6 x 2 = 12 once the first has grown.
    EXPECT_EQ(mesh->GetSubMeshes()[1].firstByte, 6u);
    ASSERT_TRUE(mesh->SetIndices(longer, 6, 0, false));
    EXPECT_EQ(mesh->GetSubMeshes()[1].firstByte, 12u);
    std::vector<UInt32> triangles;
    mesh->GetTriangles(triangles, 1);
    EXPECT_EQ(triangles, (std::vector<UInt32>{5, 3, 4}));
    // The vertex range spans the lowest to the highest index used: 5, 3 and 4 start at 3 and cover
    // 5 - 3 + 1 = 3 vertices.
    EXPECT_EQ(mesh->GetSubMeshes()[1].firstVertex, 3u);
    EXPECT_EQ(mesh->GetSubMeshes()[1].vertexCount, 3u);
    mesh->GetAllTriangles(triangles);
    EXPECT_EQ(triangles, (std::vector<UInt32>{0, 1, 2, 2, 1, 3, 5, 3, 4}));
    UInt32 out[3];
    // Triangles are numbered across the submeshes. The first holds 0 and 1, so 2 is the only
    // triangle of the second and 3 is past the end.
    EXPECT_TRUE(mesh->GetTriangle(2, out));
    EXPECT_EQ(out[0], 5u);
    EXPECT_FALSE(mesh->GetTriangle(3, out));
    // The collision triangles follow every list set through SetIndices.
    EXPECT_EQ(mesh->GetCollisionTriangles(), triangles);
    EXPECT_EQ(mesh->GetCollisionVertexCount(), 6);
}

TEST(MeshEditing, StripSubmeshReadsBackAsTrianglesAndAsTheStrip)
{
    MeshHandle mesh = MakeMesh(4);
    mesh->SetSubMeshCount(1);
    const UInt32 strip[4] = {0, 1, 2, 3};
    ASSERT_TRUE(mesh->SetIndices(strip, 4, 0, true));
    std::vector<UInt32> out;
    mesh->GetTriangles(out, 0);
    // The windows are (0, 1, 2) and (1, 2, 3). Every second window of a strip runs the other way
    // round, so its first two indices are swapped, giving (2, 1, 3) and keeping the winding the
    // same.
    EXPECT_EQ(out, (std::vector<UInt32>{0, 1, 2, 2, 1, 3}));
    mesh->GetTriangleStrip(out, 0);
    EXPECT_EQ(out, (std::vector<UInt32>{0, 1, 2, 3}));

    const UInt32 list[3] = {0, 1, 2};
    mesh->SetIndices(list, 3, 0, false);
    LogCapture log;
    mesh->GetTriangleStrip(out, 0);
    // The vector still held the four strip indices from the call above, so a failed request has to
    // empty it.
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(
        log.Contains("Failed getting triangle strip, triangle indices are not stripified. use Optimize "
                     "to stripify them."));
}

TEST(MeshEditing, SubmeshCountGrowsEmptyAndShrinksCuttingTheBuffer)
{
    MeshHandle mesh = MakeMesh(3);
    mesh->SetSubMeshCount(3);
    ASSERT_EQ(mesh->GetSubMeshCount(), 3);
    // Added submeshes start with no indices and with bounds of zero extent.
    for (const SubMesh& submesh : mesh->GetSubMeshes())
    {
        EXPECT_EQ(submesh.indexCount, 0u);
        EXPECT_EQ(submesh.localAABB.m_Extent, Vector3f::zero);
    }
    const UInt32 triangle[3] = {0, 1, 2};
    // Only the middle submesh has indices. Cutting back to one submesh drops it, and as submesh 0
    // is empty nothing may remain in the buffer.
    mesh->SetIndices(triangle, 3, 1, false);
    mesh->SetSubMeshCount(1);
    EXPECT_EQ(mesh->GetSubMeshCount(), 1);
    EXPECT_TRUE(mesh->GetIndexBuffer().empty());
}

TEST(MeshEditing, RecalculateNormalsGivesTheUnitFaceNormalAndZeroTangents)
{
    MeshHandle mesh(NewMesh());
    const Vector3f positions[3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    mesh->SetVertices(positions, 3);
    mesh->SetSubMeshCount(1);
    const UInt32 triangle[3] = {0, 1, 2};
    mesh->SetIndices(triangle, 3, 0, false);
    mesh->RecalculateNormals();
    // The mesh had no tangent space until now; recalculating creates an entry for each vertex.
    // This is an assertion because the loop below would pass without checking anything on an empty
    // array.
    ASSERT_EQ(mesh->GetTangentSpace().size(), 3u);
    for (const Tangent& t : mesh->GetTangentSpace())
    {
        // cross((2, 0, 0), (0, 2, 0)) = (0, 0, 4), normalised.
        EXPECT_EQ(t.normal, Vector3f(0, 0, 1));
        EXPECT_EQ(t.tangent, Vector3f::zero);
        EXPECT_EQ(t.handedness, 0.0f);
    }
}

TEST(MeshEditing, BoundsFollowTheFirstVerticesAndRecalculation)
{
    MeshHandle mesh(NewMesh());
    const Vector3f positions[2] = {{-1, 0, 2}, {3, 4, 2}};
    mesh->SetVertices(positions, 2);
    // (min + max) / 2 and (max - min) / 2.
    EXPECT_EQ(mesh->GetBounds().m_Center, Vector3f(1, 2, 2));
    EXPECT_EQ(mesh->GetBounds().m_Extent, Vector3f(2, 2, 0));
    const Vector3f moved[2] = {{0, 0, 0}, {2, 2, 2}};
    // Bounds are worked out when the vertex count changes, not when positions alone do, so code
    // that moves vertices must call RecalculateBounds itself.
    mesh->SetVertices(moved, 2);
    EXPECT_EQ(mesh->GetBounds().m_Center, Vector3f(1, 2, 2)) << "the same count leaves the bounds alone";
    mesh->RecalculateBounds();
    EXPECT_EQ(mesh->GetBounds().m_Center, Vector3f(1, 1, 1));
}

TEST(MeshEditing, UsersHearOfChangesAndOfTheMeshGoing)
{
    // Objects are produced by class ID here before the first NewMesh, so the classes must be set
    // up beforehand.
    EnsureMeshEngineInitialized();
    Zelvo::GameObject* go = static_cast<Zelvo::GameObject*>(Object::Produce(ClassID(GameObject)));
    auto* recorder = static_cast<MeshMessageRecorder*>(Object::Produce(kMeshMessageRecorderClassID));
    // The recorder now belongs to the game object, and deleting that at the end is the only
    // clean-up it gets.
    go->AddComponentInternal(recorder);
    // A plain pointer instead of a MeshHandle, because the test deletes the mesh halfway through
    // to see what its users are told.
    Mesh* mesh = NewMesh();
    mesh->AddUser(recorder->node);
    const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->SetVertices(positions, 3);
    // The first vertices change the bounds as well, and that message comes before the general one.
    // The list is cleared after each check, so the next check sees only its own messages.
    EXPECT_EQ(recorder->messages, (std::vector<std::string>{"OnDidModifyMeshBounds", "OnDidModifyMesh"}));
    recorder->messages.clear();
    const Vector2f uvs[3] = {};
    mesh->SetUV(nullptr, 0); // clearing an absent channel tells nobody
    mesh->SetUV(uvs, 3);
    EXPECT_EQ(recorder->messages, (std::vector<std::string>{"OnDidModifyMesh"}));
    recorder->messages.clear();
    DeleteObject(mesh);
    EXPECT_EQ(recorder->messages, (std::vector<std::string>{"OnDidModifyMeshDelete"}));
    // Deleting the mesh also takes its users off the list, so the node is left without a link to a
    // mesh that no longer exists.
    EXPECT_FALSE(recorder->node.IsLinked());
    // The node is already unlinked at this point, so this covers a user that lets go after the
    // mesh has gone.
    recorder->node.Unlink();
    DeleteObject(go);
}

TEST(MeshEditing, OptimizeMakesOneStripOfTheSameTriangles)
{
    MeshHandle mesh(NewMesh());
    MakeGrid(*mesh, 5);
    std::vector<UInt32> before;
    // Taken before Optimize, which replaces the list with a strip and changes the order of the
    // triangles.
    mesh->GetTriangles(before, 0);
    mesh->Optimize();
    ASSERT_TRUE(mesh->IsSubMeshStrip(0));
    // A grid of 5 x 5 squares has two triangles to a square. Triangles the strip adds only to join
    // its parts are degenerate and not counted.
    EXPECT_EQ(mesh->GetSubMeshes()[0].triangleCount, 50u);
    std::vector<UInt32> after;
    mesh->GetTriangles(after, 0);
    // Makes lists comparable when triangles come in another order or start at another corner.
    // Duplicates are kept, so a triangle lost or doubled still shows as a difference.
    auto canonical = [](const std::vector<UInt32>& list)
    {
        std::vector<std::array<UInt32, 3>> out;
        for (size_t i = 0; i < list.size(); i += 3)
        {
            std::array<UInt32, 3> t = {list[i], list[i + 1], list[i + 2]};
            // Rotating, unlike sorting the three indices, keeps the winding: (2, 1, 3) becomes (1,
            // 3, 2), never (1, 2, 3), so a flipped triangle would not match.
            std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
            out.push_back(t);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(canonical(after), canonical(before));
    // Collision data must describe the same surface after the submesh has become a strip.
    EXPECT_EQ(canonical(mesh->GetCollisionTriangles()), canonical(before));
}
} // namespace
