/*
 * Builds the fixtures the mesh tests run on. Making a mesh first starts the engine's object model,
 * once per process, so tests can run in any order or alone. Stored data is put together in two
 * steps: submeshes are appended to a raw index buffer, then the fields are streamed out in file
 * order, without the checks a real mesh would apply. The recorder component notes the name of each
 * mesh message in the order it arrives.
 */
#include "Tests/Filters/MeshTestSupport.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectModelStart.h"

#include <cstring>

IMPLEMENT_OBJECT_CLASS_WITH_INIT(MeshMessageRecorder);

namespace
{
// The message is a template argument, so each one gets a handler of its own that knows which name
// to note. The cast holds because the handlers are registered only for the recorder's class.
template <const MessageIdentifier* kMessage>
int Record(Object* receiver, int, MessageData&)
{
    static_cast<MeshMessageRecorder*>(receiver)->messages.push_back(kMessage->messageName);
    return 1;
}
} // namespace

void MeshMessageRecorder::InitializeClass()
{
    RegisterMessageHandler(kMeshMessageRecorderClassID, kDidModifyMesh, &Record<&kDidModifyMesh>);
    RegisterMessageHandler(kMeshMessageRecorderClassID, kDidModifyMeshBounds, &Record<&kDidModifyMeshBounds>);
    RegisterMessageHandler(kMeshMessageRecorderClassID, kDidModifyMeshDelete, &Record<&kDidModifyMeshDelete>);
}

void EnsureMeshEngineInitialized()
{
    static bool initialized = false;
    if (initialized)
        return;
    // Set before the start-up work, so a call made during it returns at once instead of starting
    // again.
    initialized = true;
    LogCapture quiet;
    TestObjectModel::StartOnce();
}

Mesh* NewMesh()
{
    EnsureMeshEngineInitialized();
    return static_cast<Mesh*>(Object::Produce(ClassID(Mesh)));
}

void StoredMesh::AddSubMesh(const std::vector<UInt32>& indices, bool strip)
{
    SubMesh submesh;
    // Taken before anything is appended, so the submesh begins where the previous one ended and no
    // gap is left.
    submesh.firstByte = static_cast<UInt32>(m_IndexBuffer.size());
    submesh.indexCount = static_cast<UInt32>(indices.size());
    submesh.isTriStrip = strip ? 1 : 0;
    submesh.triangleCount = static_cast<UInt32>(indices.size() / 3);
    for (UInt32 index : indices)
    {
        UInt8 bytes[4];
        if (m_Use16BitIndices)
        {
            // Keeps the low 16 bits only: index 65537 would be stored as 1.
            const UInt16 narrow = static_cast<UInt16>(index);
            std::memcpy(bytes, &narrow, 2);
            m_IndexBuffer.insert(m_IndexBuffer.end(), bytes, bytes + 2);
        }
        else
        {
            std::memcpy(bytes, &index, 4);
            m_IndexBuffer.insert(m_IndexBuffer.end(), bytes, bytes + 4);
        }
    }
    m_SubMeshes.push_back(submesh);
}

// The argument is not const because one Transfer serves reading and writing and takes the fields
// by reference.
std::vector<UInt8> WriteStoredMesh(StoredMesh& stored)
{
    std::vector<UInt8> bytes;
    MemoryCacher cache(bytes, 0);
    BinaryWrite writer;
    writer.GetCache().InitWrite(cache, 0);
    stored.Transfer(writer);
    // Finishes the write before the bytes are returned.
    writer.GetCache().End();
    return bytes;
}

// Needs at least one cell, since positions are divided by the count. With 2 cells there are 3 x 3
// = 9 vertices at -1, 0 and 1, and 8 triangles.
void MakeGrid(Mesh& mesh, int cells)
{
    std::vector<Vector3f> vertices;
    std::vector<ColorRGBAf> colors;
    std::vector<UInt32> triangles;
    const int side = cells + 1;
    for (int y = 0; y < side; ++y)
    {
        for (int x = 0; x < side; ++x)
        {
            vertices.emplace_back(-1.0f + 2.0f * x / cells, -1.0f + 2.0f * y / cells, 0.0f);
            colors.emplace_back((x % 2) ? 1.0f : 0.2f, (y % 2) ? 1.0f : 0.3f, 0.5f, 1.0f);
        }
    }
    for (int y = 0; y < cells; ++y)
    {
        for (int x = 0; x < cells; ++x)
        {
            // Vertices are numbered row by row. With 2 cells, the cell at x = 1, y = 1 starts at 1
            // * 3 + 1 = 4 and gives 4, 7, 5 and 5, 7, 8.
            const UInt32 v = static_cast<UInt32>(y * side + x);
            // Clockwise on screen: the front face of this device.
            triangles.insert(triangles.end(), {v, v + side, v + 1, v + 1, v + side, v + side + 1});
        }
    }
    mesh.SetVertices(vertices.data(), static_cast<int>(vertices.size()));
    mesh.SetColors(colors.data(), static_cast<int>(colors.size()));
    mesh.SetSubMeshCount(1);
    mesh.SetIndices(triangles.data(), static_cast<int>(triangles.size()), 0, false);
}
