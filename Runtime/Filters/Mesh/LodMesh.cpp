/*
 * Keeps a mesh's vertex channels, its packed index buffer and its submesh ranges consistent, and
 * feeds them to the graphics buffer. The vertex and index setters check their input and, once data
 * is stored, call SetChannelsDirty, which raises the upload flags and messages the users; GetVBO
 * later uploads what the flags ask for and lowers them. Loading goes through Transfer, which
 * handles byte order and the older stored form, then AfterTransfer drops broken parts and derives
 * ranges and bounds again. Submesh ranges lie back to back in one byte buffer, and resizing relies
 * on that. Vertices must be set before the indices that refer to them.
 */
#include "Runtime/Filters/Mesh/LodMesh.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/Filters/Mesh/TriStripper.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_OBJECT_CLASS(Mesh);

// Every message of the mesh names its source file without the build's path or extension.
#define MESH_LOG(message, instanceID)                                                                        \
    LogStdStringWithLocation(std::string(message), 0, "Runtime/Filters/Mesh/LodMesh", __LINE__, kLogError,   \
                             (instanceID), 0)
// Reports without an object, hence the instance ID of 0. ValidateLoadedData uses MESH_LOG directly
// so that its messages point at the mesh concerned.
#define MeshError(message) MESH_LOG(message, 0)

namespace
{
const char* const kOutOfBoundsTail =
    " is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.";

// Builds the shared refusal text of the per-vertex setters: "uv" gives "Mesh.uv is out of bounds."
// followed by the size requirement.
void ReportOutOfBounds(const char* channel)
{
    MeshError(Format("Mesh.%s%s", channel, kOutOfBoundsTail));
}

// A box that has taken in no point has no meaningful extent, so the caller says whether it is
// empty and gets a zero box at the origin in that case.
AABB BoundsOf(const MinMaxAABB& box, bool empty)
{
    return empty ? AABB(Vector3f::zero, Vector3f::zero) : MinMaxAABBToAABB(box);
}

// Old stored forms: per-level index data of 16-bit faces and strips.
struct LegacyFace
{
    // Stored as 16-bit values, which is why TransferLegacyLODData switches the mesh to 16-bit
    // indices before it copies faces across.
    UInt16 v1 = 0, v2 = 0, v3 = 0;
    static const char* GetTypeString() { return "Face"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(v1, "v1");
        transfer.Transfer(v2, "v2");
        transfer.Transfer(v3, "v3");
    }
};

// One entry becomes one submesh. It carries either a face list or strips; TransferLegacyLODData
// takes the faces when there are some and falls back to the strips otherwise.
struct LegacyMeshData
{
    std::vector<LegacyFace> faces;
    std::vector<UInt16> strips;
    // Read only to follow the stored layout. SetIndicesWithFlags counts the triangles afresh from
    // the indices.
    SInt32 triangleCount = 0;
    static const char* GetTypeString() { return "MeshData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(faces, "faces");
        transfer.Transfer(strips, "strips");
        TransferStoredInt(transfer, triangleCount, "triangleCount");
    }
};

// One level of detail, with an entry per submesh. Only the first level of a stored mesh is carried
// over.
struct LegacyLOD
{
    std::vector<LegacyMeshData> m_MeshData;
    static const char* GetTypeString() { return "LOD"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_MeshData, "m_MeshData");
    }
};
} // namespace

// ---------------------------------------------------------------------------------------------------------
// Users

void MeshUserNode::Unlink()
{
    // A null list marks a node that is in no list, so unlinking twice does nothing and PushBack
    // can call this without asking first.
    if (m_List == nullptr)
        return;
    (m_Prev ? m_Prev->m_Next : m_List->m_First) = m_Next;
    (m_Next ? m_Next->m_Prev : m_List->m_Last) = m_Prev;
    m_List = nullptr;
    m_Prev = m_Next = nullptr;
}

// Moves the node here from whatever list it was in, including this one, where it ends up last. A
// node can therefore be in one list at a time.
void MeshUserList::PushBack(MeshUserNode& node)
{
    node.Unlink();
    node.m_List = this;
    node.m_Prev = m_Last;
    (m_Last ? m_Last->m_Next : m_First) = &node;
    m_Last = &node;
}

// Each Unlink moves m_First on to the next node, so the loop ends when the list is empty. The
// nodes themselves belong to others and are not deleted.
void MeshUserList::UnlinkAll()
{
    while (m_First != nullptr)
        m_First->Unlink();
}

// Walks the whole list, as no count is stored; the cost grows with the number of users.
int MeshUserList::Count() const
{
    int n = 0;
    for (MeshUserNode* node = m_First; node != nullptr; node = node->m_Next)
        ++n;
    return n;
}

// ---------------------------------------------------------------------------------------------------------
// Life cycle

Mesh::Mesh(int mode) : NamedObject(mode)
{
    // Without a device the pointer is left for GetOwnVBO to fill in later.
    if (gGfxDevice != nullptr)
        m_VertexBuffer = gGfxDevice->CreateVBO();
}

// Users and intermediate renderers hear of the deletion first, while the arrays and the buffer
// still exist. The lists are emptied only afterwards, so that nodes which outlive the mesh keep no
// pointer into it.
Mesh::~Mesh()
{
    NotifyUsers(kDidModifyMeshDelete);
    NotifyIntermediateRenderers(0);
    if (gGfxDevice != nullptr)
        gGfxDevice->DeleteVBO(m_VertexBuffer);
    else
        delete m_VertexBuffer;
    m_IntermediateRendererList.UnlinkAll();
    m_UserList.UnlinkAll();
    ReleasePhysicsMeshes();
}

// Can still return null when there is no device, which GetVBO has to check for.
VBO* Mesh::GetOwnVBO()
{
    // Meshes made before the device (tools, tests without graphics) get their buffer on first draw.
    if (m_VertexBuffer == nullptr && gGfxDevice != nullptr)
        m_VertexBuffer = gGfxDevice->CreateVBO();
    return m_VertexBuffer;
}

void Mesh::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    DiscardSkinCaches();
}

// The two-bone and one-bone tables are derived from m_Skin and built on demand, with an empty
// table meaning "not built". Whatever replaces or resizes m_Skin must call this, or
// GetSkinInfluences keeps handing out the old influences.
void Mesh::DiscardSkinCaches()
{
    m_TwoBoneSkin.clear();
    m_OneBoneSkin.clear();
}

void Mesh::NotifyUsers(const MessageIdentifier& message)
{
    MessageData data;
    for (MeshUserNode* node = m_UserList.First(); node != nullptr;)
    {
        // A user may unlink itself while it handles the message.
        MeshUserNode* next = MeshUserList::Next(*node);
        // A node without an owner stays in the list and is passed over.
        if (Object* owner = node->GetOwner())
            SendMessageToObject(owner, message, data);
        node = next;
    }
}

// Calls the function stored in each node instead of sending a message. The destructor passes mode
// 0, a change of bounds passes mode 1.
void Mesh::NotifyIntermediateRenderers(int mode)
{
    for (MeshUserNode* node = m_IntermediateRendererList.First(); node != nullptr;)
    {
        // Fetched before the callback runs, so the callback may unlink its own node.
        MeshUserNode* next = MeshUserList::Next(*node);
        if (node->intermediateNotify != nullptr)
            node->intermediateNotify(*node, mode);
        node = next;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Stored form

template <class TransferFunction>
void Mesh::TransferLegacyLODData(TransferFunction& transfer)
{
    // Rebuilds the index buffer and submeshes from the first stored level by way of the normal
    // setter. That setter checks the indices against m_Vertices, so the vertices must have been
    // transferred before this is called.
    std::vector<LegacyLOD> lods;
    transfer.Transfer(lods, "m_LODData");
    if (lods.empty())
        return;
    // Set before any indices are stored, because the width decides how SetIndicesWithFlags lays
    // out the buffer.
    m_Use16BitIndices = 1;
    m_IndexBuffer.clear();
    m_SubMeshes.clear();
    const std::vector<LegacyMeshData>& entries = lods[0].m_MeshData;
    // The submeshes have to exist before they are filled, since the setter refuses a submesh
    // number that is out of range.
    SetSubMeshCount(static_cast<int>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const LegacyMeshData& entry = entries[i];
        if (!entry.faces.empty())
        {
            // Flattens the faces into a plain list: two faces (0,1,2) and (2,1,3) become the six
            // indices 0,1,2,2,1,3.
            std::vector<UInt16> list;
            list.reserve(entry.faces.size() * 3);
            for (const LegacyFace& face : entry.faces)
                list.insert(list.end(), {face.v1, face.v2, face.v3});
            // The collision rebuild flag is left out here, so the collision triangles read from
            // the file are not overwritten.
            SetIndicesWithFlags(list.data(), static_cast<int>(list.size()), static_cast<int>(i),
                                kIndices16Bit);
        }
        else
            SetIndicesWithFlags(entry.strips.data(), static_cast<int>(entry.strips.size()),
                                static_cast<int>(i), kIndices16Bit | kIndicesStrip);
    }
}

// Describes the stored form once for reading, writing and the other transfer kinds. The order of
// the calls is the layout of the data, so fields cannot be reordered without changing the format.
template <class TransferFunction>
void Mesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Version 1 data is told apart further down, where its per-level index data is converted.
    transfer.SetVersion(2);
    constexpr bool kStreamed = TransferFunction::IsReading() || TransferFunction::IsWriting();
    TransferStoredInt(transfer, m_Use16BitIndices, "m_Use16BitIndices", 1);
    // Writing for the other byte order stores the indices as a machine of that order holds them.
    const bool swapForWriter = TransferFunction::IsWriting() && transfer.ConvertEndianess();
    // The buffer is transferred as plain bytes, so the transfer itself cannot know the width of an
    // index. It is swapped in place before the write and swapped back after it, which leaves the
    // mesh in memory as it was.
    if (swapForWriter)
        SwapIndexBytes();
    transfer.Transfer(m_IndexBuffer, "m_IndexBuffer", 1);
    if (swapForWriter)
        SwapIndexBytes();
    // The byte count of the indices varies, for instance 6 bytes for three 16-bit ones, so reader
    // and writer must both align here to agree on where the next field starts.
    if constexpr (kStreamed)
        transfer.Align();
    // The buffer holds the writer's byte order; the integer fields were swapped by the reader already.
    if constexpr (TransferFunction::IsReading())
    {
        // Relies on m_Use16BitIndices having been read already, and must come before
        // AfterTransfer, which looks at the index values.
        if (transfer.ConvertEndianess())
            SwapIndexBytes();
    }
    transfer.Transfer(m_SubMeshes, "m_SubMeshes", 1);
    transfer.Transfer(m_Vertices, "m_Vertices", 1);
    transfer.Transfer(m_Skin, "m_Skin", 1);
    transfer.Transfer(m_BindPose, "m_BindPose", 1);
    transfer.Transfer(m_UV, "m_UV", 1);
    transfer.Transfer(m_UV1, "m_UV1", 1);
    transfer.Transfer(m_TangentSpace, "m_TangentSpace", 1);
    transfer.Transfer(m_LocalAABB, "m_LocalAABB", 1);
    transfer.Transfer(m_Colors, "m_Colors", 1);
    transfer.Transfer(m_CollisionTriangles, "m_CollisionTriangles", 1);
    TransferStoredInt(transfer, m_CollisionVertexCount, "m_CollisionVertexCount", 1);
    TransferStoredInt(transfer, m_MeshUsageFlags, "m_MeshUsageFlags", 1);
    // Only this reader meets the old layout. The conversion comes after the fields above, as it
    // needs the vertices and replaces the index data.
    if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
    {
        if (transfer.IsVersion(1))
            TransferLegacyLODData(transfer);
    }
    AfterTransfer(TransferFunction::IsReading());
}

IMPLEMENT_OBJECT_SERIALIZE(Mesh)

void Mesh::AfterTransfer(bool reading)
{
    // Validation must come before the loops below, because those read the index buffer through
    // each submesh's firstByte and indexCount without checking them.
    if (reading)
    {
        ValidateLoadedData();
        // The arrays were replaced: whatever the buffer was handed last may point into freed storage.
        m_VertexDataChanged = true;
        m_IndexDataChanged = true;
        DiscardSkinCaches();
    }
    for (SubMesh& submesh : m_SubMeshes)
        UpdateSubMeshRange(submesh);
    for (int s = 0; s < GetSubMeshCount(); ++s)
        RecalculateSubMeshBounds(s);
}

void Mesh::ValidateLoadedData()
{
    // A file can claim anything; what the mesh hands to the drawing code and the skinning kernels must hold
    // its invariants, so broken parts are reported and dropped.
    const size_t vertices = m_Vertices.size();
    // An empty channel means the mesh does not have it, which is fine. Any other length must equal
    // the vertex count, as the channels are read in parallel with the vertices.
    auto checkChannel = [&](auto& channel, const char* name)
    {
        if (!channel.empty() && channel.size() != vertices)
        {
            MESH_LOG(Format("Mesh '%s': %s holds %d elements for %d vertices; the channel is dropped",
                            m_Name.c_str(), name, static_cast<int>(channel.size()),
                            static_cast<int>(vertices)),
                     GetInstanceID());
            channel.clear();
        }
    };
    checkChannel(m_Skin, "m_Skin");
    checkChannel(m_UV, "m_UV");
    checkChannel(m_UV1, "m_UV1");
    checkChannel(m_Colors, "m_Colors");
    checkChannel(m_TangentSpace, "m_TangentSpace");

    // SwapIndexBytes treats every value other than 0 as 16-bit, so normalising odd values to 1
    // keeps the width under which the buffer was swapped.
    if (m_Use16BitIndices != 0 && m_Use16BitIndices != 1)
        m_Use16BitIndices = 1;
    const UInt32 indexSize = static_cast<UInt32>(GetIndexSize());
    const char* problem = nullptr;
    if (m_IndexBuffer.size() % indexSize != 0)
        problem = "its index buffer is not a whole number of indices";
    // Each submesh has to start exactly where the one before it ended, since SetIndicesWithFlags
    // and SetSubMeshCount compute offsets on that basis. With 16-bit indices, counts of 6 and 3
    // must start at bytes 0 and 12 and end at 18. The sums are 64-bit so that a huge stored count
    // cannot wrap round and pass.
    UInt64 expectedFirst = 0;
    for (size_t s = 0; s < m_SubMeshes.size() && problem == nullptr; ++s)
    {
        const SubMesh& submesh = m_SubMeshes[s];
        const UInt64 end = static_cast<UInt64>(submesh.firstByte) + UInt64(submesh.indexCount) * indexSize;
        if (submesh.firstByte != expectedFirst || end > m_IndexBuffer.size())
            problem = "a submesh's index range lies outside its index buffer";
        expectedFirst = end;
    }
    // Runs over the whole buffer, including indices that no submesh covers.
    if (problem == nullptr && !ValidateIndices(static_cast<int>(vertices), nullptr, 0, 0))
        problem = "indices reference vertices it does not have";
    if (problem != nullptr)
    {
        MESH_LOG(Format("Mesh '%s': %s; its triangles are dropped", m_Name.c_str(), problem),
                 GetInstanceID());
        // Buffer and submeshes go together; a range without its bytes would break the layout rule.
        // The vertices and their channels stay.
        m_IndexBuffer.clear();
        m_SubMeshes.clear();
    }
    else
    {
        for (SubMesh& submesh : m_SubMeshes)
            submesh.isTriStrip = submesh.isTriStrip != 0 ? 1 : 0;
    }

    // The triangles must come in threes, the count must fit the mesh's own vertices, and each
    // index must lie below that count. No triangles at all pass, provided the count itself is in
    // range.
    const bool collisionSound =
        m_CollisionTriangles.size() % 3 == 0 && m_CollisionVertexCount >= 0 &&
        static_cast<size_t>(m_CollisionVertexCount) <= vertices &&
        std::all_of(m_CollisionTriangles.begin(), m_CollisionTriangles.end(),
                    [&](UInt32 index) { return index < static_cast<UInt32>(m_CollisionVertexCount); });
    if (!collisionSound)
    {
        MESH_LOG(Format("Mesh '%s': its collision triangles reference vertices it does not have; they "
                        "are dropped",
                        m_Name.c_str()),
                 GetInstanceID());
        m_CollisionTriangles.clear();
        m_CollisionVertexCount = 0;
    }
}

// Reverses the bytes of each index in place at the mesh's current index width. Applying it twice
// restores the buffer, which Transfer depends on when it writes.
void Mesh::SwapIndexBytes()
{
    const int count = GetIndexCount();
    if (m_Use16BitIndices)
    {
        UInt16* indices = reinterpret_cast<UInt16*>(m_IndexBuffer.data());
        for (int i = 0; i < count; ++i)
            SwapEndianBytes(indices[i]);
    }
    else
    {
        UInt32* indices = reinterpret_cast<UInt32*>(m_IndexBuffer.data());
        for (int i = 0; i < count; ++i)
            SwapEndianBytes(indices[i]);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Change bookkeeping

void Mesh::SetChannelsDirty(bool vertexDataChanged, bool indexDataChanged)
{
    SetDirty();
    // The flags add up over several changes and are lowered only by GetVBO, so a change made with
    // false never cancels an upload that is still due.
    m_VertexDataChanged |= vertexDataChanged;
    m_IndexDataChanged |= indexDataChanged;
    // Sent even when both flags are false, so users also hear of changes that need no upload, such
    // as new bone weights.
    NotifyUsers(kDidModifyMesh);
}

// Stores the box as given, with no check against the vertices. RecalculateBounds comes through
// here as well, so both paths send the same notifications.
void Mesh::SetBounds(const AABB& bounds)
{
    m_LocalAABB = bounds;
    SetDirty();
    NotifyUsers(kDidModifyMeshBounds);
    NotifyIntermediateRenderers(1);
}

// Ignores a submesh number out of range without an error. Every call notifies users, so
// recomputing all submeshes sends one round per submesh.
void Mesh::SetSubMeshBounds(int submesh, const AABB& bounds)
{
    if (submesh < 0 || submesh >= GetSubMeshCount())
        return;
    m_SubMeshes[submesh].localAABB = bounds;
    SetDirty();
    NotifyUsers(kDidModifyMeshBounds);
    NotifyIntermediateRenderers(1);
}

// ---------------------------------------------------------------------------------------------------------
// Channels

bool Mesh::SetVertices(const Vector3f* positions, int count)
{
    // A negative count or a missing array is treated as a request for no vertices. It still has to
    // pass the index check below, so it is refused while indices remain.
    if (count < 0 || (count > 0 && positions == nullptr))
        count = 0;
    const int previous = GetVertexCount();
    const bool changed = count != previous;
    bool wasEmpty = false;
    if (changed)
    {
        // All refusals come before the first resize, so a failed call leaves the mesh as it was.
        if (count >= 65536)
        {
            MeshError("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.");
            return false;
        }
        // A null index pointer makes this check the mesh's own buffer against the new count.
        // Shrinking from 10 vertices to 4 fails if an index of 4 or more is still in use; set or
        // clear the triangles first.
        if (!ValidateIndices(count, nullptr, 0, 0))
        {
            MeshError("Mesh.vertices is too small. The supplied vertex array has less vertices than are "
                      "referenced by the triangles array.");
            return false;
        }
        // Channels that exist follow the new count, as their length must match the vertices;
        // channels that are empty stay empty. New entries get zero coordinates, white, or a copy
        // of the last skin or tangent entry.
        if (!m_UV.empty())
            m_UV.resize(count, Vector2f(0, 0));
        if (!m_UV1.empty())
            m_UV1.resize(count, Vector2f(0, 0));
        if (!m_Colors.empty())
            m_Colors.resize(count, StoredVertexColor(ColorRGBA32(255, 255, 255, 255)));
        if (!m_Skin.empty())
            m_Skin.resize(count, m_Skin.back());
        if (!m_TangentSpace.empty())
            m_TangentSpace.resize(count, m_TangentSpace.back());
        DiscardSkinCaches();
        wasEmpty = m_Vertices.empty();
        m_Vertices.resize(count);
    }
    if (count > 0)
        std::copy(positions, positions + count, m_Vertices.begin());
    // Bounds are worked out only when an empty mesh receives its first vertices. Moving or adding
    // vertices later leaves the old bounds until RecalculateBounds is called.
    if (changed && wasEmpty)
        RecalculateBounds();
    // The index data is flagged as well when the vertex count changed, but not when positions were
    // merely replaced.
    SetChannelsDirty(true, changed);
    return true;
}

namespace
{
// The common shape of the per-vertex setters: absent input empties the channel quietly; a wrong length is
// refused.
enum class ChannelInput
{
    kAbsent,
    kWrongLength,
    kFits
};

// With 4 vertices, a count of 0 is absent, 3 is a wrong length and 4 fits. A null array with a
// count of 4 is absent when nullIsAbsent is set and a wrong length otherwise; tangents and bone
// weights use the stricter form.
ChannelInput ClassifyInput(const void* data, int count, int vertexCount, bool nullIsAbsent)
{
    if (count <= 0 || (nullIsAbsent && data == nullptr))
        return ChannelInput::kAbsent;
    if (data == nullptr || count != vertexCount)
        return ChannelInput::kWrongLength;
    return ChannelInput::kFits;
}
} // namespace

bool Mesh::SetUV(const Vector2f* uv, int count)
{
    switch (ClassifyInput(uv, count, GetVertexCount(), true))
    {
    case ChannelInput::kAbsent:
        m_UV.clear();
        return true;
    case ChannelInput::kWrongLength:
        ReportOutOfBounds("uv");
        return false;
    case ChannelInput::kFits:
        break;
    }
    m_UV.assign(uv, uv + count);
    SetChannelsDirty(true, false);
    return true;
}

bool Mesh::SetUV1(const Vector2f* uv, int count)
{
    switch (ClassifyInput(uv, count, GetVertexCount(), true))
    {
    case ChannelInput::kAbsent:
        m_UV1.clear();
        return true;
    case ChannelInput::kWrongLength:
        ReportOutOfBounds("uv1");
        return false;
    case ChannelInput::kFits:
        break;
    }
    m_UV1.assign(uv, uv + count);
    SetChannelsDirty(true, false);
    return true;
}

bool Mesh::SetNormals(const Vector3f* normals, int count)
{
    switch (ClassifyInput(normals, count, GetVertexCount(), true))
    {
    case ChannelInput::kAbsent:
        m_TangentSpace.clear();
        return true;
    case ChannelInput::kWrongLength:
        ReportOutOfBounds("normals");
        return false;
    case ChannelInput::kFits:
        break;
    }
    // Normals and tangents share one array. Resizing gives the default frame only to new entries,
    // so tangents set earlier survive, while a mesh without any gets (1,0,0) with handedness 1.
    m_TangentSpace.resize(count, Tangent{Vector3f(0, 1, 0), Vector3f(1, 0, 0), 1.0f});
    for (int i = 0; i < count; ++i)
        m_TangentSpace[i].normal = normals[i];
    SetChannelsDirty(true, false);
    return true;
}

bool Mesh::SetTangents(const float* tangents, int count)
{
    switch (ClassifyInput(tangents, count, GetVertexCount(), false))
    {
    case ChannelInput::kAbsent:
        m_TangentSpace.clear();
        return true;
    case ChannelInput::kWrongLength:
        ReportOutOfBounds("tangents");
        return false;
    case ChannelInput::kFits:
        break;
    }
    // The counterpart of SetNormals: normals already present are kept, and entries created here
    // start with an upward normal.
    m_TangentSpace.resize(count, Tangent{Vector3f(0, 1, 0), Vector3f(1, 0, 0), 1.0f});
    for (int i = 0; i < count; ++i)
    {
        // The input is four floats per vertex, the tangent's x, y, z and then the handedness, so
        // count is the number of vertices and the array holds count * 4 floats.
        const float* t = tangents + i * 4;
        m_TangentSpace[i].tangent = Vector3f(t[0], t[1], t[2]);
        m_TangentSpace[i].handedness = t[3];
    }
    SetChannelsDirty(true, false);
    return true;
}

bool Mesh::SetColors(const ColorRGBAf* colors, int count)
{
    switch (ClassifyInput(colors, count, GetVertexCount(), true))
    {
    case ChannelInput::kAbsent:
        m_Colors.clear();
        return true;
    case ChannelInput::kWrongLength:
        ReportOutOfBounds("colors");
        return false;
    case ChannelInput::kFits:
        break;
    }
    // Each float colour is converted to the stored vertex colour form, so reading it back need not
    // give the exact input.
    m_Colors.resize(count);
    for (int i = 0; i < count; ++i)
        m_Colors[i] = ColorRGBAfToColorRGBA(colors[i]);
    SetChannelsDirty(true, false);
    return true;
}

bool Mesh::SetBoneWeights(const BoneInfluence* weights, int count)
{
    switch (ClassifyInput(weights, count, GetVertexCount(), false))
    {
    case ChannelInput::kAbsent:
        m_Skin.clear();
        DiscardSkinCaches();
        return true;
    case ChannelInput::kWrongLength:
        ReportOutOfBounds("boneWeights");
        return false;
    case ChannelInput::kFits:
        break;
    }
    m_Skin.assign(weights, weights + count);
    DiscardSkinCaches();
    // Influences are not part of the vertex streams, so nothing has to be uploaded, but users are
    // still told that the mesh changed.
    SetChannelsDirty(false, false);
    return true;
}

// Takes any number of poses, since they belong to bones and not to vertices. No message is sent to
// users.
void Mesh::SetBindPoses(const Matrix4x4f* poses, int count)
{
    if (poses == nullptr || count <= 0)
        m_BindPose.clear();
    else
        m_BindPose.assign(poses, poses + count);
    SetDirty();
}

// ---------------------------------------------------------------------------------------------------------
// Indices and submeshes

UInt32 Mesh::IndexAt(size_t byteOffset) const
{
    // The offset is in bytes, not in indices, and must lie inside the buffer. Copying the bytes
    // out avoids any demand on their alignment.
    if (m_Use16BitIndices)
    {
        UInt16 v;
        std::memcpy(&v, m_IndexBuffer.data() + byteOffset, 2);
        return v;
    }
    UInt32 v;
    std::memcpy(&v, m_IndexBuffer.data() + byteOffset, 4);
    return v;
}

void FindIndexRange(const void* indices, int count, bool is16Bit, UInt32& smallest, UInt32& largest)
{
    // The starting values are meant to be replaced by the first index. With a count of 0 they are
    // returned as they are, smallest above largest, so UpdateSubMeshRange handles the empty case
    // before calling.
    smallest = is16Bit ? 0xFFFFu : 0x7FFFFFFFu;
    largest = 0;
    for (int i = 0; i < count; ++i)
    {
        const UInt32 v =
            is16Bit ? static_cast<const UInt16*>(indices)[i] : static_cast<const UInt32*>(indices)[i];
        smallest = std::min(smallest, v);
        largest = std::max(largest, v);
    }
}

void Mesh::UpdateSubMeshRange(SubMesh& submesh) const
{
    if (submesh.indexCount == 0)
    {
        submesh.firstVertex = submesh.vertexCount = 0;
        return;
    }
    UInt32 smallest, largest;
    FindIndexRange(m_IndexBuffer.data() + submesh.firstByte, static_cast<int>(submesh.indexCount),
                   m_Use16BitIndices != 0, smallest, largest);
    // Indices 5, 3 and 9 give firstVertex 3 and vertexCount 9 - 3 + 1 = 7: the span that is
    // touched, not the number of distinct vertices.
    submesh.firstVertex = smallest;
    submesh.vertexCount = largest - smallest + 1;
}

// Checks that each index is below vertexCount. A null array selects the mesh's own buffer, in
// which case count and flags are ignored; otherwise the flags tell the width of the supplied
// indices, which may differ from the mesh's.
bool Mesh::ValidateIndices(int vertexCount, const void* indices, int count, int flags) const
{
    // A negative count is treated as 0, where a single index is enough to fail.
    const UInt32 limit = static_cast<UInt32>(std::max(vertexCount, 0));
    if (indices == nullptr)
    {
        const int total = GetIndexCount();
        for (int i = 0; i < total; ++i)
        {
            if (IndexAt(static_cast<size_t>(i) * GetIndexSize()) >= limit)
                return false;
        }
        return true;
    }
    for (int i = 0; i < count; ++i)
    {
        const UInt32 v = (flags & kIndices16Bit) ? static_cast<const UInt16*>(indices)[i]
                                                 : static_cast<const UInt32*>(indices)[i];
        if (v >= limit)
            return false;
    }
    return true;
}

// Grows or cuts the submesh list while keeping the ranges back to back. An unchanged count returns
// early and marks nothing.
void Mesh::SetSubMeshCount(int count)
{
    count = std::max(count, 0);
    const int current = GetSubMeshCount();
    if (count == 0)
    {
        m_IndexBuffer.clear();
        m_SubMeshes.clear();
    }
    else if (count < current)
    {
        // Because the ranges are contiguous, the first dropped submesh marks the cut. With 16-bit
        // submeshes of 6, 3 and 9 indices starting at bytes 0, 12 and 18, a count of 1 cuts the
        // buffer to 12 bytes.
        m_IndexBuffer.resize(m_SubMeshes[count].firstByte);
        m_SubMeshes.resize(count);
    }
    else if (count > current)
    {
        SubMesh fresh;
        // Every added submesh starts at the end of the buffer, the place where SetIndicesWithFlags
        // will insert its indices.
        fresh.firstByte = static_cast<UInt32>(m_IndexBuffer.size());
        m_SubMeshes.resize(count, fresh);
    }
    else
        return;
    // No message here (the index setters that follow send it), but the buffer must not draw the cut indices.
    m_IndexDataChanged = true;
}

// The one place where a submesh's indices are replaced; the other index setters, Optimize and the
// old-format reader all come here. It checks first, then resizes the range, moves the later
// submeshes, copies with a change of width if needed, and finally derives counts, range and
// bounds. The input must not point into m_IndexBuffer, which may be reallocated before the copy.
bool Mesh::SetIndicesWithFlags(const void* indices, int count, int s, int flags)
{
    if (count < 0 || (count > 0 && indices == nullptr))
        count = 0;
    if (s < 0 || s >= GetSubMeshCount())
    {
        MeshError("Failed setting triangles. Submesh index is out of bounds.");
        return false;
    }
    // A list needs three indices per triangle. A strip may have any length, as its triangles
    // overlap.
    if (!(flags & kIndicesStrip) && count % 3 != 0)
    {
        MeshError(
            "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.");
        return false;
    }
    if (!ValidateIndices(GetVertexCount(), indices, count, flags))
    {
        MeshError("Failed setting triangles. Some indices are referencing out of bounds vertices.");
        return false;
    }
    const int indexSize = GetIndexSize();
    SubMesh& submesh = m_SubMeshes[s];
    // The change in bytes. Replacing 6 indices with 9 in a 16-bit buffer gives (9 - 6) * 2 = 6
    // bytes to insert. Where inside the range they go does not matter, since the whole range is
    // overwritten below.
    const long delta = (static_cast<long>(count) - static_cast<long>(submesh.indexCount)) * indexSize;
    if (delta > 0)
        m_IndexBuffer.insert(m_IndexBuffer.begin() + submesh.firstByte, static_cast<size_t>(delta), 0);
    else if (delta < 0)
        m_IndexBuffer.erase(m_IndexBuffer.begin() + submesh.firstByte,
                            m_IndexBuffer.begin() + submesh.firstByte + static_cast<size_t>(-delta));
    submesh.indexCount = static_cast<UInt32>(count);
    submesh.isTriStrip = (flags & kIndicesStrip) ? 1 : 0;
    // Goes upwards because each start is taken from the corrected one before it. If submesh 0 at
    // byte 0 grows from 6 to 9 16-bit indices, submesh 1 moves from byte 12 to 18.
    for (size_t j = static_cast<size_t>(s) + 1; j < m_SubMeshes.size(); ++j)
        m_SubMeshes[j].firstByte = m_SubMeshes[j - 1].firstByte + m_SubMeshes[j - 1].indexCount * indexSize;

    // Taken only after the insert or erase, which can move the buffer's storage.
    UInt8* destination = m_IndexBuffer.data() + submesh.firstByte;
    const bool input16 = (flags & kIndices16Bit) != 0;
    if (input16 == (indexSize == 2))
    {
        if (count > 0)
            std::memcpy(destination, indices, static_cast<size_t>(count) * indexSize);
    }
    else
    {
        for (int i = 0; i < count; ++i)
        {
            const UInt32 v =
                input16 ? static_cast<const UInt16*>(indices)[i] : static_cast<const UInt32*>(indices)[i];
            if (indexSize == 2)
            {
                // Loses nothing with up to 65536 vertices, because ValidateIndices has already
                // bounded the value by the vertex count.
                const UInt16 narrow = static_cast<UInt16>(v);
                std::memcpy(destination + i * 2, &narrow, 2);
            }
            else
                std::memcpy(destination + i * 4, &v, 4);
        }
    }
    if (submesh.isTriStrip)
        submesh.triangleCount =
            indexSize == 2 ? CountStripTriangles(reinterpret_cast<const UInt16*>(destination), count)
                           : CountStripTriangles(reinterpret_cast<const UInt32*>(destination), count);
    else
        submesh.triangleCount = static_cast<UInt32>(count / 3);
    // Both steps read the new indices through firstByte and indexCount, so they have to follow the
    // copy.
    UpdateSubMeshRange(submesh);
    RecalculateSubMeshBounds(s);
    if (flags & kIndicesRebuildCollision)
        RebuildCollisionTriangles();
    SetChannelsDirty(false, true);
    return true;
}

bool Mesh::SetIndices16(const UInt16* indices, int count, int submesh, bool isStrip)
{
    // The literals must agree with the kIndices constants that SetIndicesWithFlags tests. A strip
    // adds 2 to the value, here and in SetIndices.
    return SetIndicesWithFlags(indices, count, submesh, isStrip ? 7 : 5);
}

bool Mesh::SetIndices(const UInt32* indices, int count, int submesh, bool isStrip)
{
    return SetIndicesWithFlags(indices, count, submesh, isStrip ? 6 : 4);
}

bool Mesh::IsSubMeshStrip(int submesh) const
{
    if (submesh < 0 || submesh >= GetSubMeshCount())
    {
        MeshError("Failed getting triangles. Submesh index is out of bounds.");
        return false;
    }
    return m_SubMeshes[submesh].isTriStrip != 0;
}

// Returns the raw indices in the mesh's own width, so the caller must ask for that width too. The
// pointer holds only until the index buffer next changes.
const void* Mesh::GetSubMeshIndexData(int submesh) const
{
    if (submesh < 0 || submesh >= GetSubMeshCount())
        return nullptr;
    return m_IndexBuffer.data() + m_SubMeshes[submesh].firstByte;
}

// Adds to the end of out without clearing it, which lets GetAllTriangles gather the submeshes one
// after another. Strips are expanded and 16-bit indices widened, so the result is a plain 32-bit
// triangle list in either case.
void Mesh::AppendTriangles(std::vector<UInt32>& out, int s) const
{
    if (s < 0 || s >= GetSubMeshCount())
    {
        MeshError("Failed getting triangles. Submesh index is out of bounds.");
        return;
    }
    const SubMesh& submesh = m_SubMeshes[s];
    const UInt8* first = m_IndexBuffer.data() + submesh.firstByte;
    const int count = static_cast<int>(submesh.indexCount);
    if (submesh.isTriStrip)
    {
        if (m_Use16BitIndices)
            AppendStripAsTriangles(reinterpret_cast<const UInt16*>(first), count, out);
        else
            AppendStripAsTriangles(reinterpret_cast<const UInt32*>(first), count, out);
        return;
    }
    if (m_Use16BitIndices)
    {
        const UInt16* indices = reinterpret_cast<const UInt16*>(first);
        out.insert(out.end(), indices, indices + count);
    }
    else
    {
        const UInt32* indices = reinterpret_cast<const UInt32*>(first);
        out.insert(out.end(), indices, indices + count);
    }
}

void Mesh::GetTriangles(std::vector<UInt32>& out, int submesh) const
{
    out.clear();
    AppendTriangles(out, submesh);
}

void Mesh::GetAllTriangles(std::vector<UInt32>& out) const
{
    out.clear();
    for (int s = 0; s < GetSubMeshCount(); ++s)
        AppendTriangles(out, s);
}

// Returns the strip as stored, without expanding it. Out is emptied first, so it is empty after an
// error.
void Mesh::GetTriangleStrip(std::vector<UInt32>& out, int s) const
{
    out.clear();
    if (s < 0 || s >= GetSubMeshCount())
    {
        MeshError("Failed getting triangles. Submesh index is out of bounds.");
        return;
    }
    if (!m_SubMeshes[s].isTriStrip)
    {
        MeshError("Failed getting triangle strip, triangle indices are not stripified. use Optimize to "
                  "stripify them.");
        return;
    }
    const SubMesh& submesh = m_SubMeshes[s];
    out.reserve(submesh.indexCount);
    for (UInt32 i = 0; i < submesh.indexCount; ++i)
        out.push_back(IndexAt(submesh.firstByte + static_cast<size_t>(i) * GetIndexSize()));
}

// Counts triangles across all submeshes in order, with strips expanded. If the first submesh has 2
// triangles, number 2 is the first one of the second submesh, at entries 6 to 8 of the list. The
// full list is built on each call, so GetAllTriangles suits loops better. On failure out is left
// untouched.
bool Mesh::GetTriangle(int triangle, UInt32 out[3]) const
{
    std::vector<UInt32> all;
    GetAllTriangles(all);
    if (triangle < 0 || static_cast<size_t>(triangle) >= all.size() / 3)
        return false;
    for (int k = 0; k < 3; ++k)
        out[k] = all[static_cast<size_t>(triangle) * 3 + k];
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Whole-mesh operations

void Mesh::Clear()
{
    m_SubMeshes.clear();
    m_IndexBuffer.clear();
    m_Vertices.clear();
    m_UV.clear();
    m_UV1.clear();
    m_Colors.clear();
    m_TangentSpace.clear();
    m_Skin.clear();
    DiscardSkinCaches();
    m_CollisionTriangles.clear();
    // An emptied mesh starts over with 16-bit indices. A SetVertices call that follows finds no
    // vertices and so recomputes the bounds.
    m_Use16BitIndices = 1;
    m_CollisionVertexCount = 0;
    SetChannelsDirty(true, true);
}

// Sets the box of the whole mesh from all vertices, used by a triangle or not, and then the box of
// each submesh from the vertices it refers to.
void Mesh::RecalculateBounds()
{
    MinMaxAABB box;
    for (const Vector3f& v : m_Vertices)
        box.Encapsulate(v);
    SetBounds(BoundsOf(box, m_Vertices.empty()));
    for (int s = 0; s < GetSubMeshCount(); ++s)
        RecalculateSubMeshBounds(s);
}

void Mesh::RecalculateSubMeshBounds(int s)
{
    if (s < 0 || s >= GetSubMeshCount())
        return;
    const SubMesh& submesh = m_SubMeshes[s];
    MinMaxAABB box;
    const size_t vertices = m_Vertices.size();
    for (UInt32 i = 0; i < submesh.indexCount && vertices > 0; ++i)
    {
        const UInt32 index = IndexAt(submesh.firstByte + static_cast<size_t>(i) * GetIndexSize());
        // Indices beyond the vertices are skipped, so the loop cannot read outside the array.
        if (index < vertices)
            box.Encapsulate(m_Vertices[index]);
    }
    SetSubMeshBounds(s, BoundsOf(box, vertices == 0 || submesh.indexCount == 0));
}

// Sums the normals of the triangles around each vertex and normalises the sum. The output is
// cleared completely at the start, tangents and handedness included, so tangents have to be set
// again after the normals are recalculated.
void CalculateVertexNormals(const Vector3f* v, const UInt32* triangles, int vertexCount, int triangleCount,
                            Tangent* out)
{
    for (int i = 0; i < vertexCount; ++i)
        out[i] = Tangent{Vector3f::zero, Vector3f::zero, 0.0f};
    for (int t = 0; t < triangleCount; ++t)
    {
        const UInt32 i0 = triangles[t * 3], i1 = triangles[t * 3 + 1], i2 = triangles[t * 3 + 2];
        // The cross product is left unnormalised, so larger triangles count for more: a right
        // triangle with legs of 1 adds a vector of length 1, one with legs of 2 adds length 4.
        const Vector3f n = Cross(v[i1] - v[i0], v[i2] - v[i0]);
        out[i0].normal = out[i0].normal + n;
        out[i1].normal = out[i1].normal + n;
        out[i2].normal = out[i2].normal + n;
    }
    for (int i = 0; i < vertexCount; ++i)
    {
        const float s = SqrMagnitude(out[i].normal);
        // A vertex that no triangle uses, or whose contributions cancel out, keeps a zero normal
        // instead of dividing by zero.
        if (s != 0.0f)
            out[i].normal = out[i].normal * (1.0f / std::sqrt(s));
    }
}

void Mesh::RecalculateNormals()
{
    m_TangentSpace.resize(m_Vertices.size());
    if (!m_Vertices.empty())
    {
        std::vector<UInt32> triangles;
        GetAllTriangles(triangles);
        CalculateVertexNormals(m_Vertices.data(), triangles.data(), GetVertexCount(),
                               static_cast<int>(triangles.size() / 3), m_TangentSpace.data());
    }
    SetChannelsDirty(true, false);
}

// Takes all submeshes as one triangle list. The vertex count is the highest index plus one, so
// indices 0, 1 and 5 give 6, which satisfies the check in ValidateLoadedData that each index lies
// below it.
void Mesh::RebuildCollisionTriangles()
{
    GetAllTriangles(m_CollisionTriangles);
    UInt32 count = 0;
    for (UInt32 index : m_CollisionTriangles)
        count = std::max(count, index + 1);
    m_CollisionVertexCount = static_cast<SInt32>(count);
}

void Mesh::Optimize()
{
    RecalculateBounds();
    std::vector<UInt32> triangles, strip;
    for (int s = 0; s < GetSubMeshCount(); ++s)
    {
        // Submeshes that are strips already are left alone, so a second call does not convert them
        // again.
        if (m_SubMeshes[s].isTriStrip || m_SubMeshes[s].indexCount == 0)
            continue;
        GetTriangles(triangles, s);
        // If no strip could be made, the submesh keeps its triangle list. The strip is 32-bit, so
        // no width flag is passed, and SetIndicesWithFlags narrows it when the mesh uses 16 bits.
        if (Stripify(triangles.data(), static_cast<int>(triangles.size()), strip))
            SetIndicesWithFlags(strip.data(), static_cast<int>(strip.size()), s,
                                kIndicesStrip | kIndicesRebuildCollision);
    }
    SetChannelsDirty(false, true);
}

// ---------------------------------------------------------------------------------------------------------
// The vertex feed

void Mesh::FillVertexStreams(VertexStreams& s, int mask, int& missing)
{
    // Fills in pointers into the mesh's own arrays and copies nothing, so the streams are good
    // only until those arrays change. Channels that were asked for but do not exist are returned
    // as bits in missing; positions and indices are supplied without being asked for.
    s = VertexStreams();
    missing = 0;
    s.indexData = m_IndexBuffer.empty() ? nullptr : m_IndexBuffer.data();
    s.indexSize = GetIndexSize();
    s.indexCount = GetIndexCount();
    s.channelData[kChannelVertex] = m_Vertices.empty() ? nullptr : m_Vertices.data();
    auto want = [mask](int bit) { return (mask & bit) != 0; };
    if (want(kMeshChannelTangent))
    {
        if (m_TangentSpace.empty())
            missing |= kMeshChannelTangent;
        else
        {
            s.channelData[kChannelTangent] = &m_TangentSpace[0].tangent;
            // Tangent and normal lie in the same struct, so both streams step by its full size.
            s.channelStride[kChannelTangent] = sizeof(Tangent);
        }
    }
    if (want(kMeshChannelNormal))
    {
        if (m_TangentSpace.empty())
            missing |= kMeshChannelNormal;
        else
        {
            s.channelData[kChannelNormal] = &m_TangentSpace[0].normal;
            s.channelStride[kChannelNormal] = sizeof(Tangent);
        }
    }
    if (want(kMeshChannelUV))
    {
        if (m_UV.empty())
            missing |= kMeshChannelUV;
        else
            s.channelData[kChannelTexCoord0] = m_UV.data();
    }
    if (want(kMeshChannelUV1))
    {
        // A mesh without a second set of coordinates lends its first set, and the channel counts
        // as missing only when both are absent.
        if (!m_UV1.empty())
            s.channelData[kChannelTexCoord1] = m_UV1.data();
        else if (!m_UV.empty())
            s.channelData[kChannelTexCoord1] = m_UV.data();
        else
            missing |= kMeshChannelUV1;
    }
    if (want(kMeshChannelColor))
    {
        // White is stored in the mesh itself the first time colours are asked for, so the stream
        // has an array to point to. The channel can then be missing only when there are no
        // vertices.
        if (m_Colors.empty())
            m_Colors.assign(m_Vertices.size(), StoredVertexColor(ColorRGBA32(255, 255, 255, 255)));
        if (m_Colors.empty())
            missing |= kMeshChannelColor;
        else
        {
            s.channelData[kChannelColor] = m_Colors.data();
            s.channelStride[kChannelColor] = 4;
        }
    }
    s.vertexCount = GetVertexCount();
}

// Brings the mesh's own buffer up to date before handing it out, and returns null when there are
// no indices or no device. Changes made by the setters cost nothing until this call.
VBO* Mesh::GetVBO(int requested, int& missing)
{
    missing = 0;
    if (m_IndexBuffer.empty())
        return nullptr;
    VBO* vbo = GetOwnVBO();
    if (vbo == nullptr)
        return nullptr;
    // Channels once uploaded stay in the set. Asking for normals, then colours, then normals again
    // uploads twice: the third request is already covered by the union of the first two.
    const int mask = requested | m_PushedChannels;
    if (m_VertexDataChanged || m_IndexDataChanged || mask != m_PushedChannels)
    {
        VertexStreams streams;
        int fillMissing = 0;
        FillVertexStreams(streams, mask, fillMissing);
        // Vertices and indices are sent separately, so a mere change of triangles does not upload
        // the vertex data again.
        if (m_VertexDataChanged || mask != m_PushedChannels)
            vbo->UpdateVertexData(streams);
        if (m_IndexDataChanged)
            vbo->UpdateIndexData(streams);
        m_VertexDataChanged = m_IndexDataChanged = false;
        m_PushedChannels = mask;
        m_MissingChannels = fillMissing;
    }
    // The stored bits cover every channel pushed so far, so they are cut down to those this caller
    // asked for.
    missing = m_MissingChannels & requested;
    return vbo;
}

// Fills a buffer supplied by the caller with exactly the requested channels. The mesh's own change
// flags stay as they are, so GetVBO still performs its pending upload.
bool Mesh::CopyToVBO(int mask, int& missing, VBO& target)
{
    missing = 0;
    if (m_IndexBuffer.empty())
        return false;
    VertexStreams streams;
    FillVertexStreams(streams, mask, missing);
    target.UpdateVertexData(streams);
    target.UpdateIndexData(streams);
    return true;
}

// Returns influences in the layout for 4 or 2 bones per vertex; any other number gets bare bone
// indices for one bone. The shorter forms are built on first use and kept until DiscardSkinCaches,
// so the pointer must not be held across a change of the skin.
const void* Mesh::GetSkinInfluences(int bonesPerVertex)
{
    if (m_Skin.empty())
        return nullptr;
    if (bonesPerVertex == 4)
        return m_Skin.data();
    if (bonesPerVertex == 2)
    {
        if (m_TwoBoneSkin.empty())
        {
            // Holds one entry more than there are vertices, the extra one being appended after the
            // loop.
            m_TwoBoneSkin.reserve(m_Skin.size() + 1);
            for (const BoneInfluence& influence : m_Skin)
            {
                const float sum = influence.weight[0] + influence.weight[1];
                BoneInfluence2 two;
                // Two weights of 0 would divide by zero: such a vertex follows its first bone alone.
                if (sum > 0.0f)
                {
                    // Scales the two weights kept so that they add up to 1 again: 0.5 and 0.3 sum
                    // to 0.8 and become 0.625 and 0.375.
                    two.weight[0] = influence.weight[0] * (1.0f / sum);
                    two.weight[1] = influence.weight[1] * (1.0f / sum);
                }
                else
                {
                    two.weight[0] = 1.0f;
                    two.weight[1] = 0.0f;
                }
                two.boneIndex[0] = influence.boneIndex[0];
                two.boneIndex[1] = influence.boneIndex[1];
                m_TwoBoneSkin.push_back(two);
            }
            m_TwoBoneSkin.push_back(
                BoneInfluence2{{0.0f, 0.0f}, {m_Skin[0].boneIndex[0], m_Skin[0].boneIndex[1]}});
        }
        return m_TwoBoneSkin.data();
    }
    if (m_OneBoneSkin.empty())
    {
        m_OneBoneSkin.reserve(m_Skin.size() + 1);
        for (const BoneInfluence& influence : m_Skin)
            m_OneBoneSkin.push_back(influence.boneIndex[0]);
        m_OneBoneSkin.push_back(m_Skin.back().boneIndex[0]);
    }
    return m_OneBoneSkin.data();
}

// Overwrites the target's geometry with a copy of this mesh, its positions and tangent frames put
// through the matrix. The target's users are notified once, at the end, when its arrays agree with
// each other again.
void Mesh::CopyTransformed(const Matrix4x4f& m, Mesh& d) const
{
    d.m_Vertices.resize(m_Vertices.size());
    for (size_t i = 0; i < m_Vertices.size(); ++i)
        d.m_Vertices[i] = m.MultiplyPoint3(m_Vertices[i]);

    // Normals go through the inverse transpose of the upper 3x3.
    float a[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            a[r][c] = m.Get(r, c);
    const float det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                      a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                      a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    float n[3][3] = {};
    if (det != 0.0f)
    {
        const float inv = 1.0f / det;
        // The cofactor matrix over the determinant is the inverse transposed.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
            {
                // Taking the two other rows and columns in cyclic order yields each cofactor with
                // its sign already right. For a scale of 2 along x the determinant is 2, n[0][0]
                // is 1 * 0.5 = 0.5 and n[1][1] is 2 * 0.5 = 1, so a normal (1,1,0) becomes
                // (0.5,1,0) before it is normalised.
                const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
                n[r][c] = (a[r1][c1] * a[r2][c2] - a[r1][c2] * a[r2][c1]) * inv;
            }
    }
    auto apply = [&n](const Vector3f& v)
    {
        return NormalizeSafe(Vector3f(n[0][0] * v.x + n[0][1] * v.y + n[0][2] * v.z,
                                      n[1][0] * v.x + n[1][1] * v.y + n[1][2] * v.z,
                                      n[2][0] * v.x + n[2][1] * v.y + n[2][2] * v.z));
    };
    d.m_TangentSpace.resize(m_TangentSpace.size());
    for (size_t i = 0; i < m_TangentSpace.size(); ++i)
    {
        d.m_TangentSpace[i].normal = apply(m_TangentSpace[i].normal);
        d.m_TangentSpace[i].tangent = apply(m_TangentSpace[i].tangent);
        d.m_TangentSpace[i].handedness = m_TangentSpace[i].handedness;
    }
    d.m_Use16BitIndices = m_Use16BitIndices;
    d.m_IndexBuffer = m_IndexBuffer;
    d.m_SubMeshes = m_SubMeshes;
    d.m_Skin = m_Skin;
    // The target may have built tables from its former skin, which no longer match.
    d.DiscardSkinCaches();
    d.m_UV = m_UV;
    d.m_UV1 = m_UV1;
    d.m_Colors = m_Colors;
    d.m_LocalAABB = m_LocalAABB;
    d.m_CollisionVertexCount = m_CollisionVertexCount;
    d.m_CollisionTriangles = m_CollisionTriangles;
    d.SetChannelsDirty(true, true);
}
