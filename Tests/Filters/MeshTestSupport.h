#pragma once
// What the mesh tests share: the engine's classes and messages set up once, a component that records the
// mesh messages it receives, the stored form of a mesh written field by field (for data no editing
// operation makes), and a vertex buffer that records what it is handed.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Mesh/LodMesh.h"

#include <string>
#include <vector>

void EnsureMeshEngineInitialized();

/// A mesh made at run time; the caller deletes it with DeleteObject.
Mesh* NewMesh();

inline constexpr int kMeshMessageRecorderClassID = 420;

class MeshMessageRecorder : public Zelvo::Component
{
    DECLARE_OBJECT_CLASS_WITH_ID(MeshMessageRecorder, Component, kMeshMessageRecorderClassID)
public:
    explicit MeshMessageRecorder(int mode) : Component(mode), node(this) {}
    static void InitializeClass();
    static void CleanupClass() {}

    std::vector<std::string> messages;
    MeshUserNode node;
};

/// Mesh's stored fields in file order, for writing data by hand.
struct StoredMesh
{
    std::string m_Name;
    SInt32 m_Use16BitIndices = 1;
    std::vector<UInt8> m_IndexBuffer;
    std::vector<SubMesh> m_SubMeshes;
    std::vector<Vector3f> m_Vertices;
    std::vector<BoneInfluence> m_Skin;
    std::vector<Matrix4x4f> m_BindPose;
    std::vector<Vector2f> m_UV;
    std::vector<Vector2f> m_UV1;
    std::vector<Tangent> m_TangentSpace;
    AABB m_LocalAABB{Vector3f::zero, Vector3f::zero};
    std::vector<StoredVertexColor> m_Colors;
    std::vector<UInt32> m_CollisionTriangles;
    SInt32 m_CollisionVertexCount = 0;
    SInt32 m_MeshUsageFlags = 0;

    static const char* GetTypeString() { return "Mesh"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Name, "m_Name");
        transfer.Align();
        transfer.Transfer(m_Use16BitIndices, "m_Use16BitIndices");
        transfer.Transfer(m_IndexBuffer, "m_IndexBuffer");
        transfer.Align();
        transfer.Transfer(m_SubMeshes, "m_SubMeshes");
        transfer.Transfer(m_Vertices, "m_Vertices");
        transfer.Transfer(m_Skin, "m_Skin");
        transfer.Transfer(m_BindPose, "m_BindPose");
        transfer.Transfer(m_UV, "m_UV");
        transfer.Transfer(m_UV1, "m_UV1");
        transfer.Transfer(m_TangentSpace, "m_TangentSpace");
        transfer.Transfer(m_LocalAABB, "m_LocalAABB");
        transfer.Transfer(m_Colors, "m_Colors");
        transfer.Transfer(m_CollisionTriangles, "m_CollisionTriangles");
        transfer.Transfer(m_CollisionVertexCount, "m_CollisionVertexCount");
        transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags");
    }

    /// Indices of one submesh appended to the buffer (2 or 4 bytes each, as m_Use16BitIndices says).
    void AddSubMesh(const std::vector<UInt32>& indices, bool strip = false);
};

/// The streamed (BinaryWrite) form of stored.
std::vector<UInt8> WriteStoredMesh(StoredMesh& stored);

/// A vertex buffer that keeps the last stream descriptions it was handed.
class RecordingVBO : public VBO
{
public:
    void UpdateVertexData(const VertexStreams& streams) override
    {
        vertexStreams = streams;
        ++vertexUpdates;
    }
    void UpdateIndexData(const VertexStreams& streams) override
    {
        indexStreams = streams;
        ++indexUpdates;
    }
    void DrawVBO(const VertexChannelBindings&, int, int, bool, int, int, int, int, int) override {}
    bool LockStreams(VertexStreams& out) override
    {
        out = vertexStreams;
        return true;
    }
    void UnlockStreams() override {}
    bool IsUsingStrips() const override { return false; }

    VertexStreams vertexStreams, indexStreams;
    int vertexUpdates = 0, indexUpdates = 0;
};

/// A grid of cells x cells quads (two triangles each) in the plane z = 0 over [-1, 1].
void MakeGrid(Mesh& mesh, int cells);
