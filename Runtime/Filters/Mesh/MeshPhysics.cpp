// The physics side of a mesh: its collision triangles cooked into our own byte format in a memory stream
// and read back by the physics SDK.

#include <vector>

#include "External/Tumble/Tumble.h"
#include "Runtime/Dynamics/MemoryStream.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"

// Returns false with stream untouched when there are fewer than three collision indices, no
// collision vertices, more of them than positions, or fewer than four points for a convex shape.
bool Mesh::CookCollisionMesh(bool convex, const Matrix4x4f& matrix, int flags, MemoryStream& stream) const
{
    if (m_CollisionTriangles.size() <= 2 || m_CollisionVertexCount == 0)
        return false;
    const size_t vertexCount = static_cast<size_t>(m_CollisionVertexCount);
    // The count is stored apart from the positions, so it is checked before it bounds the reads
    // from m_Vertices.
    if (vertexCount > m_Vertices.size())
        return false;
    std::vector<tumble::Vec3> points(vertexCount);
    // With neither bit set, matrix is ignored and the points stay in mesh space.
    const bool scaled = (flags & (2 | 4)) != 0;
    for (size_t i = 0; i < vertexCount; ++i)
        points[i] = ToKit(scaled ? matrix.MultiplyVector3(m_Vertices[i]) : m_Vertices[i]);
    std::vector<uint8_t> cooked;
    if (convex)
    {
        if (points.size() < 4)
            return false;
        cooked = tumble::CookConvexMesh(points.data(), static_cast<uint32_t>(points.size()));
    }
    else
    {
        // A single triangle goes in twice.
        std::vector<uint32_t> indices(m_CollisionTriangles.begin(),
                                      m_CollisionTriangles.end() - m_CollisionTriangles.size() % 3);
        // Leftover indices were dropped above: 8 indices become 6, two triangles, while 4 become 3
        // and are then doubled to 6.
        if (indices.size() == 3)
            indices.insert(indices.end(), indices.begin(), indices.end());
        if (flags & 8)
        {
            // Swapping the last two corners reverses the winding: 0, 1, 2 becomes 0, 2, 1. The
            // convex branch does not look at this bit.
            for (size_t i = 0; i + 2 < indices.size(); i += 3)
                std::swap(indices[i + 1], indices[i + 2]);
        }
        cooked = tumble::CookTriangleMesh(points.data(), static_cast<uint32_t>(points.size()), indices.data(),
                                          static_cast<uint32_t>(indices.size() / 3));
    }
    stream.StoreBuffer(cooked.data(), static_cast<uint32_t>(cooked.size()));
    return true;
}

tumble::TriangleMesh* Mesh::CreatePhysicsMesh(bool convex, const Matrix4x4f& matrix, int flags) const
{
    tumble::PhysicsSDK* sdk = GetPhysicsSDK();
    if (sdk == nullptr)
        return nullptr;
    MemoryStream stream(nullptr, 0);
    if (!CookCollisionMesh(convex, matrix, flags, stream))
        return nullptr;
    // The write position is the length of the cooked data. The stream is local, so its bytes last
    // only until this function returns.
    return convex ? sdk->CreateConvexMesh(stream.GetBuffer(), stream.GetWritePosition())
                  : sdk->CreateTriangleMesh(stream.GetBuffer(), stream.GetWritePosition());
}

tumble::TriangleMesh* Mesh::GetSharedConvexMesh()
{
    // A null result is not remembered: while there is no SDK or the mesh cannot be cooked, each
    // request tries again.
    if (m_ConvexPhysicsMesh == nullptr)
        m_ConvexPhysicsMesh = CreatePhysicsMesh(true, Matrix4x4f(), 0);
    return m_ConvexPhysicsMesh;
}

tumble::TriangleMesh* Mesh::GetSharedTriangleMesh()
{
    if (m_TrianglePhysicsMesh == nullptr)
        m_TrianglePhysicsMesh = CreatePhysicsMesh(false, Matrix4x4f(), 0);
    return m_TrianglePhysicsMesh;
}

void Mesh::ReleasePhysicsMeshes()
{
    delete m_ConvexPhysicsMesh;
    delete m_TrianglePhysicsMesh;
    // Null pointers make the next shared request cook afresh and a repeated release harmless.
    // Pointers handed out earlier are dead from here on.
    m_ConvexPhysicsMesh = m_TrianglePhysicsMesh = nullptr;
}
