// The mesh's stored form: field order, round trips in both byte orders, the old per-level index form,
// the submesh members derived after every read, and the checks loaded data gets.
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SwappedBinaryWrite.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Filters/MeshTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// A plain binary read takes fields by position, with no names to go by. Moving, adding or retyping
// a field here changes what existing bytes mean, so the whole list is pinned, along with the
// version.
TEST(MeshSerialize, TypeTreeNamesTheFieldsInFileOrder)
{
    Mesh* mesh = NewMesh();
    TypeTree tree;
    GenerateTypeTree(*mesh, tree);
    EXPECT_EQ(tree.m_Type, "Mesh");
    EXPECT_EQ(tree.m_Version, 2);
    std::vector<std::string> fields;
    for (const TypeTree& child : tree.m_Children)
        fields.push_back(child.m_Name + ":" + child.m_Type);
    EXPECT_EQ(fields,
              (std::vector<std::string>{
                  "m_Name:string", "m_Use16BitIndices:int", "m_IndexBuffer:vector", "m_SubMeshes:vector",
                  "m_Vertices:vector", "m_Skin:vector", "m_BindPose:vector", "m_UV:vector", "m_UV1:vector",
                  "m_TangentSpace:vector", "m_LocalAABB:AABB", "m_Colors:vector",
                  "m_CollisionTriangles:vector", "m_CollisionVertexCount:int", "m_MeshUsageFlags:int"}));
    DeleteObject(mesh);
}

// Five vertices and two submeshes: a list over vertices 0 to 2 and a strip over 1 to 4. That makes
// seven 16-bit indices, 14 bytes, which is not a multiple of four, so the padding after the buffer
// gets exercised. The tests below rely on these numbers.
Mesh* MakeSample()
{
    Mesh* mesh = NewMesh();
    mesh->SetName("sample");
    const Vector3f positions[5] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 2, 2}};
    const ColorRGBAf colors[5] = {
        {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0}, {0.5f, 0.5f, 0.5f, 1}};
    mesh->SetVertices(positions, 5);
    mesh->SetColors(colors, 5);
    // The submeshes are created before SetIndices addresses them by number.
    mesh->SetSubMeshCount(2);
    const UInt32 list[3] = {0, 1, 2}, strip[4] = {1, 2, 3, 4};
    mesh->SetIndices(list, 3, 0, false);
    mesh->SetIndices(strip, 4, 1, true);
    return mesh;
}

// Fits only meshes built by MakeSample, since the submesh numbers are written out. A failing
// ASSERT leaves this helper but not the test that called it.
void ExpectSameMesh(Mesh& copy, Mesh& source)
{
    EXPECT_EQ(copy.GetIndexBuffer(), source.GetIndexBuffer());
    EXPECT_EQ(copy.GetVertices(), source.GetVertices());
    ASSERT_EQ(copy.GetColors().size(), source.GetColors().size());
    for (size_t i = 0; i < copy.GetColors().size(); ++i)
        EXPECT_EQ(copy.GetColors()[i], source.GetColors()[i]);
    ASSERT_EQ(copy.GetSubMeshCount(), 2);
    EXPECT_TRUE(copy.IsSubMeshStrip(1));
    // The strip uses vertices 1, 2, 3 and 4, so its lowest vertex is 1 and its range covers 4 - 1
    // + 1 = 4.
    EXPECT_EQ(copy.GetSubMeshes()[1].firstVertex, 1u);
    EXPECT_EQ(copy.GetSubMeshes()[1].vertexCount, 4u);
    EXPECT_EQ(copy.GetCollisionTriangles(), source.GetCollisionTriangles());
}

TEST(MeshSerialize, RoundTripKeepsTheIndexBufferBytesAndPadsAfterIt)
{
    Mesh* source = MakeSample();
    std::vector<UInt8> bytes;
    WriteObjectToMemory(*source, bytes);
    // Name "sample" (4 + 6 bytes, padded to 12), m_Use16BitIndices, then the 7 indices (4 + 14 bytes) and
    // two bytes of padding before the submesh count.
    ASSERT_GT(bytes.size(), 40u);
    // The name takes bytes 0 to 11 and the 16-bit flag 12 to 15, so the buffer's length begins at
    // 16. Its low byte holds 14.
    EXPECT_EQ(bytes[16], 14);
    EXPECT_EQ(bytes[20], 0); // first index
    // The indices fill bytes 20 to 33. Two zero bytes bring the offset to 36, a multiple of four;
    // without them the submesh count, 2, would stand at 34.
    EXPECT_EQ(bytes[34], 0);
    EXPECT_EQ(bytes[35], 0);
    EXPECT_EQ(bytes[36], 2); // submesh count
    Mesh* copy = NewMesh();
    ReadObjectFromMemory(*copy, bytes);
    ExpectSameMesh(*copy, *source);
    DeleteObject(source);
    DeleteObject(copy);
}

TEST(MeshSerialize, OtherByteOrderYieldsTheStoredIndicesAndColourBytes)
{
    Mesh* source = MakeSample();
    std::vector<UInt8> bytes;
    {
        MemoryCacher cache(bytes, 0);
        SwappedBinaryWrite writer;
        writer.GetCache().InitWrite(cache, 0);
        // Transfer is called directly because the test has to choose the writer, here the one that
        // swaps bytes.
        source->Transfer(writer);
        writer.GetCache().End();
    }
    // The first index, 0x0000, then 0x0001 stored big-endian.
    EXPECT_EQ(bytes[22], 0);
    // The second index occupies bytes 22 and 23. High byte first gives 0, 1; the unswapped form
    // would give 1, 0.
    EXPECT_EQ(bytes[23], 1);
    Mesh* copy = NewMesh();
    {
        MemoryCacher cache(bytes, static_cast<int>(bytes.size()));
        SwappedBinaryRead reader;
        reader.GetCache().InitRead(cache, 0, static_cast<int>(bytes.size()));
        copy->TransferSwappedBinaryRead(reader);
        reader.GetCache().End();
    }
    // The index buffer is a vector of single bytes, yet it must equal the source's again after the
    // read, so the reader has to swap it in units of the index size.
    ExpectSameMesh(*copy, *source);
    DeleteObject(source);
    DeleteObject(copy);
}

// AddSubMesh leaves firstVertex, vertexCount and the box unset, so the expected values can only
// come from the read itself.
TEST(MeshSerialize, DerivedSubmeshMembersComeFromTheIndicesWhateverWasStored)
{
    StoredMesh stored;
    stored.m_Vertices.assign(8, Vector3f(1, 2, 3));
    // Deliberately out of order. The range runs from the lowest index, 5, to the highest, 7,
    // giving 3 vertices; taking the first and last entries would give 2.
    stored.AddSubMesh({5, 7, 6});
    std::vector<UInt8> bytes = WriteStoredMesh(stored);
    Mesh* mesh = NewMesh();
    ReadObjectFromMemory(*mesh, bytes);
    ASSERT_EQ(mesh->GetSubMeshCount(), 1);
    EXPECT_EQ(mesh->GetSubMeshes()[0].firstVertex, 5u);
    EXPECT_EQ(mesh->GetSubMeshes()[0].vertexCount, 3u);
    // All eight vertices lie at one point, so the box around any of them is centred there.
    EXPECT_EQ(mesh->GetSubMeshes()[0].localAABB.m_Center, Vector3f(1, 2, 3));
    DeleteObject(mesh);
}

TEST(MeshSerialize, ThirtyTwoBitIndicesReadBackAsStored)
{
    StoredMesh stored;
    // Must be set before AddSubMesh, which picks the width of each index from it: six indices
    // become 24 bytes instead of 12.
    stored.m_Use16BitIndices = 0;
    stored.m_Vertices.assign(4, Vector3f(0, 0, 0));
    stored.AddSubMesh({0, 1, 2, 2, 1, 3});
    std::vector<UInt8> bytes = WriteStoredMesh(stored);
    Mesh* mesh = NewMesh();
    ReadObjectFromMemory(*mesh, bytes);
    std::vector<UInt32> triangles;
    mesh->GetTriangles(triangles, 0);
    EXPECT_EQ(triangles, (std::vector<UInt32>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(mesh->GetIndexSize(), 4);
    DeleteObject(mesh);
}

// Loaded data breaking an invariant is reported, and the broken part is dropped so that nothing downstream
// reads out of bounds.
struct CorruptCase
{
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must be unique in the suite.
    const char* label;
    // Edits a mesh that is valid up to then, so the damage it does is the only thing wrong with
    // the data.
    std::function<void(StoredMesh&)> corrupt;
    // States what has to be gone after the read and what has to survive it.
    std::function<void(Mesh&)> check;
};

class CorruptMeshData : public testing::TestWithParam<CorruptCase>
{
};

TEST_P(CorruptMeshData, IsReportedAndDropped)
{
    StoredMesh stored;
    stored.m_Name = "broken";
    stored.m_Vertices.assign(4, Vector3f(0, 0, 0));
    stored.m_UV.assign(4, Vector2f(0, 0));
    stored.AddSubMesh({0, 1, 2});
    stored.m_CollisionTriangles = {0, 1, 2};
    stored.m_CollisionVertexCount = 3;
    GetParam().corrupt(stored);
    std::vector<UInt8> bytes = WriteStoredMesh(stored);
    Mesh* mesh = NewMesh();
    // Set up before the read, since the report is logged while the data is loaded.
    LogCapture log;
    ReadObjectFromMemory(*mesh, bytes);
    EXPECT_TRUE(log.Contains("Mesh 'broken'"));
    GetParam().check(*mesh);
    // Holds for every case: whatever indices are left must fit the vertices that are left.
    EXPECT_TRUE(mesh->ValidateIndices(mesh->GetVertexCount(), nullptr, 0, 0));
    DeleteObject(mesh);
}

// Broken triangles cost the mesh its whole index buffer and all submeshes, while the four vertices
// stay.
void ExpectNoTriangles(Mesh& mesh)
{
    EXPECT_EQ(mesh.GetSubMeshCount(), 0);
    EXPECT_TRUE(mesh.GetIndexBuffer().empty());
    EXPECT_EQ(mesh.GetVertexCount(), 4);
}

// The base mesh has four vertices and one submesh of three 16-bit indices, 6 bytes. Byte 2 is the
// low byte of the second index, so writing 9 there points past vertex 3. A count of 300 would need
// 600 bytes. Starting at byte 2 leaves the first index unowned, and a seventh byte is half an
// index.
INSTANTIATE_TEST_SUITE_P(
    MeshSerialize, CorruptMeshData,
    testing::Values(
        CorruptCase{"IndexPastTheVertices", [](StoredMesh& s) { s.m_IndexBuffer[2] = 9; },
                    &ExpectNoTriangles},
        CorruptCase{"SubmeshPastTheBuffer", [](StoredMesh& s) { s.m_SubMeshes[0].indexCount = 300; },
                    &ExpectNoTriangles},
        CorruptCase{"SubmeshesWithAGap", [](StoredMesh& s) { s.m_SubMeshes[0].firstByte = 2; },
                    &ExpectNoTriangles},
        CorruptCase{"OddBufferSize", [](StoredMesh& s) { s.m_IndexBuffer.push_back(0); }, &ExpectNoTriangles},
        CorruptCase{"ChannelOfTheWrongLength", [](StoredMesh& s) { s.m_UV.resize(3); },
                    [](Mesh& m)
                    {
                        // Three UVs for four vertices: the channel is dropped whole, not padded,
                        // and the triangles are kept.
                        EXPECT_TRUE(m.GetUV().empty());
                        EXPECT_EQ(m.GetSubMeshCount(), 1);
                    }},
        CorruptCase{"CollisionIndexPastTheVertices", [](StoredMesh& s) { s.m_CollisionTriangles[1] = 40; },
                    [](Mesh& m)
                    {
                        // Index 40 has no vertex behind it. The collision list and its vertex
                        // count go together, so that neither describes data that is no longer
                        // there.
                        EXPECT_TRUE(m.GetCollisionTriangles().empty());
                        EXPECT_EQ(m.GetCollisionVertexCount(), 0);
                    }}),
    [](const testing::TestParamInfo<CorruptCase>& info) { return std::string(info.param.label); });

// The form before submeshes: one list of faces or one strip per entry of the first level.
struct LegacyFaceRecord
{
    UInt16 v1, v2, v3;
    static const char* GetTypeString() { return "Face"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(v1, "v1");
        transfer.Transfer(v2, "v2");
        transfer.Transfer(v3, "v3");
    }
};
struct LegacyMeshDataRecord
{
    // A record carries its triangles either as faces or as a strip; the test fills one of the two
    // in each record.
    std::vector<LegacyFaceRecord> faces;
    std::vector<UInt16> strips;
    // Matches neither record in the test, so a reader that trusted the stored count instead of
    // counting the faces would be caught.
    SInt32 triangleCount = 99;
    static const char* GetTypeString() { return "MeshData"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(faces, "faces");
        transfer.Transfer(strips, "strips");
        transfer.Transfer(triangleCount, "triangleCount");
    }
};
struct LegacyLODRecord
{
    std::vector<LegacyMeshDataRecord> m_MeshData;
    static const char* GetTypeString() { return "LOD"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(m_MeshData, "m_MeshData");
    }
};
struct LegacyMesh
{
    std::string m_Name = "old";
    std::vector<Vector3f> m_Vertices;
    std::vector<LegacyLODRecord> m_LODData;
    static const char* GetTypeString() { return "Mesh"; }
    template <class T>
    void Transfer(T& transfer)
    {
        // Marks the type tree as version 1, which sets this data apart from the current version 2.
        transfer.SetVersion(1);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Align();
        transfer.Transfer(m_Vertices, "m_Vertices");
        transfer.Transfer(m_LODData, "m_LODData");
    }
};

// One level holding two records turns into two submeshes in the same order: the faces as a list,
// the strip as a strip.
TEST(MeshSerialize, VersionOneLevelDataBecomesAListAndAStripSubmesh)
{
    LegacyMesh old;
    old.m_Vertices.assign(5, Vector3f(0, 0, 0));
    LegacyMeshDataRecord faces, strip;
    faces.faces = {{0, 1, 2}, {2, 1, 3}};
    strip.strips = {1, 2, 3, 4};
    old.m_LODData.push_back({{faces, strip}});
    TypeTree tree;
    GenerateTypeTreeOfValue(old, tree);
    std::vector<UInt8> bytes;
    {
        MemoryCacher cache(bytes, 0);
        BinaryWrite writer;
        writer.GetCache().InitWrite(cache, 0);
        writer.Transfer(old, "Base");
        writer.GetCache().End();
    }
    Mesh* mesh = NewMesh();
    MemoryCacher cache(bytes, static_cast<int>(bytes.size()));
    SafeBinaryRead reader;
    // The tree describes the old layout, and the reader uses it to find the stored fields. A plain
    // binary read would take these bytes for the current layout.
    reader.InitSafeRead(tree, cache, 0, static_cast<int>(bytes.size()), 0);
    mesh->TransferSafeBinaryRead(reader);
    reader.End();
    ASSERT_EQ(mesh->GetSubMeshCount(), 2);
    EXPECT_FALSE(mesh->IsSubMeshStrip(0));
    EXPECT_TRUE(mesh->IsSubMeshStrip(1));
    // Two faces were stored, so the count is 2 and not the 99 written beside them.
    EXPECT_EQ(mesh->GetSubMeshes()[0].triangleCount, 2u);
    std::vector<UInt32> triangles;
    mesh->GetTriangles(triangles, 1);
    // The strip 1, 2, 3, 4 gives the triangles 1, 2, 3 and 2, 3, 4. The second is turned to 3, 2,
    // 4 because every other triangle of a strip winds the opposite way.
    EXPECT_EQ(triangles, (std::vector<UInt32>{1, 2, 3, 3, 2, 4}));
    DeleteObject(mesh);
}

} // namespace

namespace
{
// Whatever a damaged file holds, the mesh read from it keeps its invariants: every channel empty or as long
// as the positions, every index below the vertex count, every submesh inside the buffer.
void ExpectSound(Mesh& mesh)
{
    const size_t vertices = mesh.GetVertices().size();
    for (size_t size : {mesh.GetUV().size(), mesh.GetUV1().size(), mesh.GetColors().size(),
                        mesh.GetTangentSpace().size(), mesh.GetSkin().size()})
        EXPECT_TRUE(size == 0 || size == vertices);
    EXPECT_TRUE(mesh.ValidateIndices(static_cast<int>(vertices), nullptr, 0, 0));
    // The product is formed in 64 bits. In 32 bits a damaged count such as 0x80000000 times 2
    // would wrap to 0 and pass the check.
    for (const SubMesh& submesh : mesh.GetSubMeshes())
        EXPECT_LE(submesh.firstByte + static_cast<UInt64>(submesh.indexCount) * mesh.GetIndexSize(),
                  mesh.GetIndexBuffer().size());
    for (UInt32 index : mesh.GetCollisionTriangles())
        EXPECT_LT(index, vertices);
    // The result is not compared. The call is made so that the code walking the submeshes runs on
    // whatever was loaded.
    std::vector<UInt32> triangles;
    mesh.GetAllTriangles(triangles);
    // The two-bone form is derived from the skin, so it has to be null exactly when there is no
    // skin.
    const void* skin = mesh.GetSkinInfluences(2);
    EXPECT_EQ(skin == nullptr, mesh.GetSkin().empty());
}

TEST(MeshSerialize, DamagedStreamsNeverBreakTheInvariants)
{
    Mesh* source = MakeSample();
    // The sample has no skin or UVs of its own. Adding them puts those channels in the stream, so
    // cuts and changed bytes reach them too.
    const BoneInfluence skin[5] = {};
    source->SetBoneWeights(skin, 5);
    const Vector2f uvs[5] = {};
    source->SetUV(uvs, 5);
    std::vector<UInt8> bytes;
    WriteObjectToMemory(*source, bytes);
    // One mesh takes every read, so each one also has to cope with what the previous read left
    // behind.
    Mesh* mesh = NewMesh();
    LogCapture quiet;
    // Cuts the stream at every length from 0 to one byte short of complete.
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        std::vector<UInt8> cut(bytes.begin(), bytes.begin() + static_cast<long>(length));
        ReadObjectFromMemory(*mesh, cut);
        ExpectSound(*mesh);
    }
    // Every byte in turn set to values that make counts, offsets and indices large or odd.
    for (size_t at = 0; at < bytes.size(); ++at)
    {
        // In the top byte of a 32-bit count, 0xFF makes a signed value negative and 0x7F makes it
        // huge but positive. 0x03 gives small, odd values that can pass a crude size check.
        for (UInt8 value : {UInt8(0xFF), UInt8(0x7F), UInt8(0x03)})
        {
            // Starts from the intact bytes each time, so one byte at most differs from a valid
            // stream.
            std::vector<UInt8> damaged = bytes;
            damaged[at] = value;
            ReadObjectFromMemory(*mesh, damaged);
            ExpectSound(*mesh);
        }
    }
    quiet.Take();
    DeleteObject(mesh);
    DeleteObject(source);
}
} // namespace
