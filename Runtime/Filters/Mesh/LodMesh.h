#pragma once
// Mesh: positions with optional per-vertex channels, one index buffer shared by the submeshes, bind poses,
// bounds and the collision triangles. Editing keeps the channels the length of the positions and every
// index below the vertex count; loaded data is checked against the same rules after every read.

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/GfxDevice/opengles/GLESVBO.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraits.h"

#include <cstdint>
#include <cstring>
#include <vector>

class Mesh;

/// A 32-bit integer stored under the type name "int".
enum class MeshStoredInt : SInt32
{
};
template <>
struct SerializeTraits<MeshStoredInt>
{
    static constexpr bool kIsBasicType = true;
    static constexpr int kMinStreamSize = 4;
    static const char* GetTypeString() { return "int"; }
};

template <class TransferFunction>
void TransferStoredInt(TransferFunction& transfer, SInt32& value, const char* name, UInt32 metaFlags = 0)
{
    MeshStoredInt stored = static_cast<MeshStoredInt>(value);
    transfer.Transfer(stored, name, metaFlags);
    value = static_cast<SInt32>(stored);
}

struct SubMesh
{
    UInt32 firstByte = 0;
    UInt32 indexCount = 0;
    UInt32 isTriStrip = 0;
    UInt32 triangleCount = 0;
    // Derived from the indices, never stored.
    UInt32 firstVertex = 0;
    UInt32 vertexCount = 0;
    AABB localAABB{Vector3f::zero, Vector3f::zero};

    static const char* GetTypeString() { return "SubMesh"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(firstByte, "firstByte");
        transfer.Transfer(indexCount, "indexCount");
        transfer.Transfer(isTriStrip, "isTriStrip");
        transfer.Transfer(triangleCount, "triangleCount");
        firstVertex = 0;
        vertexCount = 0;
        localAABB = AABB(Vector3f::zero, Vector3f::zero);
    }
};

/// Four weights, then the four bone indices they belong to (the managed BoneWeight has this layout).
struct BoneInfluence
{
    float weight[4] = {0, 0, 0, 0};
    SInt32 boneIndex[4] = {0, 0, 0, 0};

    static const char* GetTypeString() { return "BoneInfluence"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(weight[0], "weight[0]");
        transfer.Transfer(weight[1], "weight[1]");
        transfer.Transfer(weight[2], "weight[2]");
        transfer.Transfer(weight[3], "weight[3]");
        transfer.Transfer(boneIndex[0], "boneIndex[0]");
        transfer.Transfer(boneIndex[1], "boneIndex[1]");
        transfer.Transfer(boneIndex[2], "boneIndex[2]");
        transfer.Transfer(boneIndex[3], "boneIndex[3]");
    }
};

struct BoneInfluence2
{
    float weight[2];
    SInt32 boneIndex[2];
};

/// Normal, tangent and handedness, packed: the vertex feed reads normals and tangents from it with a
/// 28-byte stride.
struct Tangent
{
    Vector3f normal;
    Vector3f tangent;
    float handedness;

    static const char* GetTypeString() { return "Tangent"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(normal, "normal");
        transfer.Transfer(tangent, "tangent");
        transfer.Transfer(handedness, "handedness");
    }
};
static_assert(sizeof(Tangent) == 28);

/// A vertex colour as stored: one 32-bit value whose bytes are r, g, b, a in either byte order.
struct StoredVertexColor : ColorRGBA32
{
    StoredVertexColor() = default;
    StoredVertexColor(const ColorRGBA32& c) : ColorRGBA32(c) {}
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        UInt8 bytes[4] = {r, g, b, a};
        UInt32 rgba = 0;
        std::memcpy(&rgba, bytes, 4);
        // The visitors of the other byte order swap every 32-bit value; the bytes must stay in order.
        if (transfer.ConvertEndianess() && transfer.IsWriting())
            SwapEndianBytes(rgba);
        transfer.Transfer(rgba, "rgba", 1);
        if (transfer.ConvertEndianess() && transfer.IsReading())
            SwapEndianBytes(rgba);
        if (!transfer.IsReading())
            return;
        std::memcpy(bytes, &rgba, 4);
        r = bytes[0];
        g = bytes[1];
        b = bytes[2];
        a = bytes[3];
    }
};
static_assert(sizeof(StoredVertexColor) == 4);

/// The link of one user (or intermediate renderer) in a mesh's lists. The user owns the node; a mesh that
/// dies unlinks every node, so a later Unlink does nothing.
class MeshUserNode
{
public:
    explicit MeshUserNode(Object* owner = nullptr) : m_Owner(owner) {}
    ~MeshUserNode() { Unlink(); }
    MeshUserNode(const MeshUserNode&) = delete;
    MeshUserNode& operator=(const MeshUserNode&) = delete;

    void SetOwner(Object* owner) { m_Owner = owner; }
    Object* GetOwner() const { return m_Owner; }
    bool IsLinked() const { return m_List != nullptr; }
    void Unlink();
    /// For intermediate renderers (which are no objects): called with the node itself, mode 0 when the mesh
    /// dies, 1 when its bounds change.
    void (*intermediateNotify)(MeshUserNode& node, int mode) = nullptr;

private:
    friend class MeshUserList;
    Object* m_Owner;
    class MeshUserList* m_List = nullptr;
    MeshUserNode* m_Prev = nullptr;
    MeshUserNode* m_Next = nullptr;
};

class MeshUserList
{
public:
    MeshUserList() = default;
    ~MeshUserList() { UnlinkAll(); }
    MeshUserList(const MeshUserList&) = delete;
    MeshUserList& operator=(const MeshUserList&) = delete;
    /// Appends node (moving it out of any other list).
    void PushBack(MeshUserNode& node);
    void UnlinkAll();
    MeshUserNode* First() const { return m_First; }
    static MeshUserNode* Next(const MeshUserNode& node) { return node.m_Next; }
    int Count() const;

private:
    friend class MeshUserNode;
    MeshUserNode* m_First = nullptr;
    MeshUserNode* m_Last = nullptr;
};

/// Channel bits of the vertex feed.
enum MeshChannelMask
{
    kMeshChannelPosition = 1,
    kMeshChannelNormal = 2,
    kMeshChannelColor = 4,
    kMeshChannelUV = 8,
    kMeshChannelUV1 = 16,
    kMeshChannelTangent = 32,
};

namespace tumble
{
class TriangleMesh;
}
class MemoryStream;

/// Flags of Mesh::SetIndicesWithFlags.
enum MeshIndexFlags
{
    kIndices16Bit = 1,
    kIndicesStrip = 2,
    kIndicesRebuildCollision = 4,
};

class Mesh : public NamedObject
{
    DECLARE_OBJECT_CLASS(Mesh, NamedObject)
    DECLARE_OBJECT_SERIALIZE(Mesh)

public:
    explicit Mesh(int mode);
    ~Mesh() override;

    /// Discards the skin caches.
    void AwakeAfterLoad(int mode) override;

    // Change bookkeeping.
    void SetChannelsDirty(bool vertexDataChanged, bool indexDataChanged);
    void SetBounds(const AABB& bounds);
    void SetSubMeshBounds(int submesh, const AABB& bounds);
    const AABB& GetBounds() const { return m_LocalAABB; }

    // Channels.
    int GetVertexCount() const { return static_cast<int>(m_Vertices.size()); }
    bool SetVertices(const Vector3f* positions, int count);
    bool SetUV(const Vector2f* uv, int count);
    bool SetUV1(const Vector2f* uv, int count);
    bool SetNormals(const Vector3f* normals, int count);
    /// Four floats per vertex: tangent x, y, z and handedness.
    bool SetTangents(const float* tangents, int count);
    bool SetColors(const ColorRGBAf* colors, int count);
    bool SetBoneWeights(const BoneInfluence* weights, int count);
    void SetBindPoses(const Matrix4x4f* poses, int count);

    // Indices and submeshes.
    int GetSubMeshCount() const { return static_cast<int>(m_SubMeshes.size()); }
    void SetSubMeshCount(int count);
    bool SetIndicesWithFlags(const void* indices, int count, int submesh, int flags);
    bool SetIndices16(const UInt16* indices, int count, int submesh, bool isStrip);
    bool SetIndices(const UInt32* indices, int count, int submesh, bool isStrip);
    bool IsSubMeshStrip(int submesh) const;
    int GetIndexSize() const { return m_Use16BitIndices ? 2 : 4; }
    int GetIndexCount() const { return static_cast<int>(m_IndexBuffer.size()) / GetIndexSize(); }
    const void* GetSubMeshIndexData(int submesh) const;
    bool ValidateIndices(int vertexCount, const void* indices, int count, int flags) const;

    // Triangle queries.
    void AppendTriangles(std::vector<UInt32>& out, int submesh) const;
    void GetTriangles(std::vector<UInt32>& out, int submesh) const;
    void GetAllTriangles(std::vector<UInt32>& out) const;
    void GetTriangleStrip(std::vector<UInt32>& out, int submesh) const;
    bool GetTriangle(int triangle, UInt32 out[3]) const;

    // Whole-mesh operations.
    void Clear();
    void RecalculateBounds();
    void RecalculateSubMeshBounds(int submesh);
    void RecalculateNormals();
    void RebuildCollisionTriangles();
    void Optimize();

    // The vertex feed.
    void FillVertexStreams(VertexStreams& streams, int channelMask, int& missing);
    /// The mesh's buffer up to date for at least channelMask; null when the mesh has no indices.
    VBO* GetVBO(int channelMask, int& missing);
    bool CopyToVBO(int channelMask, int& missing, VBO& target);
    /// 4: BoneInfluence records; 2: BoneInfluence2 records; 1: bone indices. Null without a skin.
    const void* GetSkinInfluences(int bonesPerVertex);
    /// destination gets this mesh with positions, normals and tangents taken through matrix.
    void CopyTransformed(const Matrix4x4f& matrix, Mesh& destination) const;

    // Physics meshes cooked from the collision triangles. flags: the scale class (2 or 4 bakes the
    // matrix's rotation and scale into the points, 8 flips the triangles).
    bool CookCollisionMesh(bool convex, const Matrix4x4f& matrix, int flags, MemoryStream& stream) const;
    /// A new physics mesh the caller owns, or null.
    tumble::TriangleMesh* CreatePhysicsMesh(bool convex, const Matrix4x4f& matrix, int flags) const;
    /// The mesh's own unscaled physics meshes, made on the first request and kept until it dies.
    tumble::TriangleMesh* GetSharedConvexMesh();
    tumble::TriangleMesh* GetSharedTriangleMesh();

    // Users.
    void AddUser(MeshUserNode& node) { m_UserList.PushBack(node); }
    void AddIntermediateRenderer(MeshUserNode& node) { m_IntermediateRendererList.PushBack(node); }
    void NotifyUsers(const MessageIdentifier& message);
    void NotifyIntermediateRenderers(int mode);
    int GetInstanceOwner() const { return m_InstanceOwner; }
    void SetInstanceOwner(int instanceID) { m_InstanceOwner = instanceID; }

    // Direct access for engine code that builds meshes itself (it keeps the invariants).
    std::vector<Vector3f>& GetVertices() { return m_Vertices; }
    std::vector<Vector2f>& GetUV() { return m_UV; }
    const std::vector<Vector3f>& GetVertices() const { return m_Vertices; }
    const std::vector<Vector2f>& GetUV() const { return m_UV; }
    const std::vector<Vector2f>& GetUV1() const { return m_UV1; }
    const std::vector<StoredVertexColor>& GetColors() const { return m_Colors; }
    const std::vector<Tangent>& GetTangentSpace() const { return m_TangentSpace; }
    const std::vector<BoneInfluence>& GetSkin() const { return m_Skin; }
    const std::vector<Matrix4x4f>& GetBindPoses() const { return m_BindPose; }
    const std::vector<SubMesh>& GetSubMeshes() const { return m_SubMeshes; }
    const std::vector<UInt8>& GetIndexBuffer() const { return m_IndexBuffer; }
    bool Uses16BitIndices() const { return m_Use16BitIndices != 0; }
    const std::vector<UInt32>& GetCollisionTriangles() const { return m_CollisionTriangles; }
    int GetCollisionVertexCount() const { return m_CollisionVertexCount; }
    int GetMeshUsageFlags() const { return m_MeshUsageFlags; }
    bool HasPendingVertexPush() const { return m_VertexDataChanged; }
    bool HasPendingIndexPush() const { return m_IndexDataChanged; }

    /// Byte-swaps every index in place (2 or 4 bytes as the mesh's index size says).
    void SwapIndexBytes();

private:
    void ReleasePhysicsMeshes();
    void AfterTransfer(bool reading);
    void ValidateLoadedData();
    void UpdateSubMeshRange(SubMesh& submesh) const;
    UInt32 IndexAt(size_t byteOffset) const;
    void DiscardSkinCaches();
    VBO* GetOwnVBO();
    /// Rebuilds the indices from a stored form older than submeshes.
    template <class TransferFunction>
    void TransferLegacyLODData(TransferFunction& transfer);

    SInt32 m_Use16BitIndices = 1;
    SInt32 m_MeshUsageFlags = 0;
    std::vector<UInt8> m_IndexBuffer;
    std::vector<SubMesh> m_SubMeshes;
    std::vector<Matrix4x4f> m_BindPose;
    std::vector<Vector3f> m_Vertices;
    std::vector<BoneInfluence> m_Skin;
    std::vector<BoneInfluence2> m_TwoBoneSkin;
    std::vector<SInt32> m_OneBoneSkin;
    std::vector<Vector2f> m_UV;
    std::vector<Vector2f> m_UV1;
    std::vector<StoredVertexColor> m_Colors;
    std::vector<Tangent> m_TangentSpace;
    AABB m_LocalAABB{Vector3f::zero, Vector3f::zero};
    SInt32 m_CollisionVertexCount = 0;
    std::vector<UInt32> m_CollisionTriangles;
    MeshUserList m_UserList;
    MeshUserList m_IntermediateRendererList;
    int m_InstanceOwner = 0;
    tumble::TriangleMesh* m_ConvexPhysicsMesh = nullptr;
    tumble::TriangleMesh* m_TrianglePhysicsMesh = nullptr;
    VBO* m_VertexBuffer = nullptr;
    int m_PushedChannels = 0;
    int m_MissingChannels = 0;
    bool m_VertexDataChanged = true;
    bool m_IndexDataChanged = true;
};

/// Smallest and largest of count indices (16-bit when is16Bit); smallest starts at the type's largest
/// value and largest at 0.
void FindIndexRange(const void* indices, int count, bool is16Bit, UInt32& smallest, UInt32& largest);

/// Sum of the cross products of each triangle's edges, normalised per vertex; tangents are zeroed.
void CalculateVertexNormals(const Vector3f* positions, const UInt32* triangles, int vertexCount,
                            int triangleCount, Tangent* out);
