/*
 * Gives the newly added particles their start values from a mesh, taking vertices in turn, random
 * vertices, or random points on triangles of the first submesh. InitNewParticles checks the mesh,
 * gathers what it needs into a MeshSource, prepares the scale and normal matrices, then runs one
 * of the placement loops. For each particle the energy is drawn first, then the surface point, and
 * finish adds position, velocity, size and colour. When a particle cannot be placed, positions and
 * particles are cut at the same index, so the two arrays stay equal in length.
 */
#include "Runtime/Particles/MeshParticleEmitter.h"

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

IMPLEMENT_OBJECT_CLASS(MeshParticleEmitter);
IMPLEMENT_OBJECT_SERIALIZE(MeshParticleEmitter)

namespace
{
ParticleRandom gRandom;

// The mesh filter hands its mesh to this emitter as it does to the mesh renderer.
const bool gMeshHolderRegistered =
    (RegisterSharedMeshHolder({ClassID(MeshParticleEmitter),
                               [](Zelvo::Component& holder)
                               { return static_cast<MeshParticleEmitter&>(holder).GetMesh(); },
                               [](Zelvo::Component& holder, PPtr<Mesh> mesh)
                               { static_cast<MeshParticleEmitter&>(holder).SetMesh(mesh); }}),
     true);

// A strip triangle is looked for by the random walk this many times before the strip is searched in order;
// a strip without any triangle of three distinct corners emits nothing.
const int kStripDrawAttempts = 16;

// Triangle strips are commonly joined by repeating indices, which yields triangles without area.
// Comparing the indices filters those out, though two different indices that share a position
// still pass.
bool Distinct(UInt16 a, UInt16 b, UInt16 c)
{
    return a != b && b != c && a != c;
}

/// What one emission reads of the mesh.
struct MeshSource
{
    const Vector3f* vertices = nullptr;
    const Tangent* tangents = nullptr; // null when the mesh has no normals
    const UInt16* indices = nullptr;
    int vertexCount = 0;
    int indexCount = 0;
    int triangleCount = 0;
    bool strip = false;

    // The arguments are positions in the index buffer, not vertex numbers, and must already be
    // below indexCount. The test keeps a stored index from reaching past the vertex and tangent
    // arrays.
    bool CornersValid(int i0, int i1, int i2) const
    {
        return indices[i0] < vertexCount && indices[i1] < vertexCount && indices[i2] < vertexCount;
    }
};

/// The first index k (k >= 2) of a strip triangle with three distinct corners, found the way the walk
/// goes: a random k, then forward; -1 when the strip has none.
int PickStripTriangle(const MeshSource& mesh)
{
    // Needs at least three indices, which the caller checks. With indices 5, 5, 6, 7, k = 2 gives
    // (5, 5, 6) and is rejected, while k = 3 gives (5, 6, 7) and is returned.
    const UInt16* idx = mesh.indices;
    for (int attempt = 0; attempt < kStripDrawAttempts; ++attempt)
    {
        int k = gRandom.RandomIntBetween(2, mesh.indexCount);
        if (Distinct(idx[k - 2], idx[k - 1], idx[k]))
            return k;
        // The second draw walks forward to the next usable triangle. If it reaches the end of the
        // strip without one, there may still be one before k, so another attempt is made.
        k = gRandom.RandomIntBetween(2, mesh.indexCount);
        while (!Distinct(idx[k - 2], idx[k - 1], idx[k]) && k + 1 < mesh.indexCount)
            ++k;
        if (Distinct(idx[k - 2], idx[k - 1], idx[k]))
            return k;
    }
    // Going through the whole strip in order makes -1 a firm answer: bad luck in the random draws
    // alone cannot produce it.
    for (int k = 2; k < mesh.indexCount; ++k)
        if (Distinct(idx[k - 2], idx[k - 1], idx[k]))
            return k;
    return -1;
}
} // namespace

template <class TransferFunction>
void MeshParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_InterpolateTriangles, "m_InterpolateTriangles");
    transfer.Transfer(m_Systematic, "m_Systematic");
    transfer.Transfer(m_MinNormalVelocity, "m_MinNormalVelocity");
    transfer.Transfer(m_MaxNormalVelocity, "m_MaxNormalVelocity");
    transfer.Transfer(m_Mesh, "m_Mesh");
    // A fallback of 0 for both limits means no push along the normal.
    if (TransferFunction::IsReading())
    {
        m_FileValues.Replace(m_MinNormalVelocity, 0.0f, "m_MinNormalVelocity");
        m_FileValues.Replace(m_MaxNormalVelocity, 0.0f, "m_MaxNormalVelocity");
    }
}

// The mesh reference and the place of the systematic walk are left as they were.
void MeshParticleEmitter::Reset()
{
    Super::Reset();
    m_InterpolateTriangles = false;
    m_Systematic = false;
    m_MinNormalVelocity = 0.0f;
    m_MaxNormalVelocity = 0.0f;
}

void MeshParticleEmitter::SetMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    SetDirty();
}

void MeshParticleEmitter::InitNewParticles(ParticlePositions& positions, ParticleArray& particles,
                                           const Vector3f& velocity, const Matrix3x3f& rotation, int first)
{
    // Entries below this index are particles already alive and are not touched; dropping from here
    // undoes the whole new batch.
    const size_t firstIndex = static_cast<size_t>(first);
    // Entries that cannot be placed never become particles.
    auto dropFrom = [&](size_t i)
    {
        positions.resize(i);
        particles.resize(i);
    };
    Mesh* mesh = m_Mesh.Get();
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0 || mesh->GetSubMeshes()[0].indexCount == 0)
        return dropFrom(firstIndex);
    // This has to come before the index data is cast to UInt16 further down, because wider indices
    // would be misread through that pointer.
    if (!mesh->Uses16BitIndices())
    {
        ZELVO_LOG(
            "Mesh particle emitter requires 16 bit index buffers. Please use a mesh with fewer vertices.",
            kLogError, GetInstanceID());
        return dropFrom(firstIndex);
    }
    const SubMesh& subMesh = mesh->GetSubMeshes()[0];
    MeshSource source;
    source.vertexCount = mesh->GetVertexCount();
    source.vertices = mesh->GetVertices().data();
    const std::vector<Tangent>& tangents = mesh->GetTangentSpace();
    // Tangents are looked up by vertex number, so an array shorter than the vertex count is
    // treated as absent. Normals are then zero and the normal velocity has no effect.
    source.tangents = tangents.size() >= static_cast<size_t>(source.vertexCount) && !tangents.empty()
                          ? tangents.data()
                          : nullptr;
    source.indices = static_cast<const UInt16*>(mesh->GetSubMeshIndexData(0));
    source.indexCount = static_cast<int>(subMesh.indexCount);
    // The smaller count keeps 3 * t + 2 inside the index buffer. With 10 indices and a stated 4
    // triangles the result is 3, so the last index read is 8.
    source.triangleCount = static_cast<int>(std::min(subMesh.triangleCount, subMesh.indexCount / 3));
    source.strip = subMesh.isTriStrip != 0;

    Matrix4x4f scale4;
    Transform* transform = GetTransform();
    if (transform == nullptr || transform->GetWorldScaleMatrix(scale4) == 0)
        scale4.SetIdentity();
    const Matrix3x3f scale(scale4);
    // Normals need the inverse transpose, or uneven scale would tilt them off the surface. A scale
    // of (2, 1, 1) turns the normal direction (1, 1, 0) into (0.5, 1, 0). A matrix that cannot be
    // inverted is replaced by a zero scale.
    Matrix3x3f normalMatrix = rotation;
    normalMatrix *= scale;
    if (normalMatrix.Invert())
        normalMatrix.Transpose();
    else
        normalMatrix.SetScale(Vector3f::zero);
    const float dt = DeltaTime();

    // The rest of one particle once its surface point p and normal n are known.
    auto finish = [&](size_t i, const Vector3f& p, const Vector3f& n)
    {
        Particle& particle = particles[i];
        Vector3f& x = positions[i];
        x = StartParticlePosition(gRandom, m_PreviousEmitterPosition, m_EmitterPosition, velocity, dt);
        // p already carries the scale, so only the rotation is applied here. n has been through
        // normalMatrix, which includes the rotation, and must not be rotated again.
        x = x + rotation * p;
        const float s = gRandom.RandomBetween(m_MinNormalVelocity, m_MaxNormalVelocity);
        particle.velocity = velocity + s * n;
        particle.velocity = particle.velocity + rotation * gRandom.RandomInsideEllipsoid(m_RndVelocity);
        FinishNewParticle(gRandom, particle, m_MinSize, m_MaxSize);
        m_State.bounds.Encapsulate(x);
    };
    auto energy = [&](size_t i) { DrawParticleEnergy(gRandom, particles[i], m_MinEnergy, m_MaxEnergy, dt); };
    auto fromVertex = [&](size_t i, int v)
    {
        energy(i);
        const Vector3f p = scale4.MultiplyPoint3(source.vertices[v]);
        const Vector3f n = source.tangents != nullptr
                               ? NormalizeFast(normalMatrix * source.tangents[v].normal)
                               : Vector3f::zero;
        finish(i, p, n);
    };
    auto fromCorners = [&](size_t i, int i0, int i1, int i2)
    {
        // The three weights blend the corners into one point of the triangle, and the same weights
        // blend the normals, so the push changes smoothly across it.
        const Vector3f w = gRandom.RandomBarycentric();
        const int v0 = source.indices[i0], v1 = source.indices[i1], v2 = source.indices[i2];
        const Vector3f p = scale4.MultiplyPoint3(w.x * source.vertices[v0] + w.y * source.vertices[v1] +
                                                 w.z * source.vertices[v2]);
        Vector3f n = Vector3f::zero;
        if (source.tangents != nullptr)
            n = NormalizeFast(normalMatrix *
                              (w.x * source.tangents[v0].normal + w.y * source.tangents[v1].normal +
                               w.z * source.tangents[v2].normal));
        finish(i, p, n);
    };

    const size_t count = particles.size();
    if (m_Systematic)
    {
        if (source.vertexCount == 0)
            return dropFrom(firstIndex);
        // The index persists between batches, so it may lie past the end after a switch to a
        // smaller mesh; the walk then restarts at vertex 0.
        if (m_SystematicIndex >= source.vertexCount || m_SystematicIndex < 0)
            m_SystematicIndex = 0;
        for (size_t i = firstIndex; i < count; ++i)
        {
            // With 3 vertices, a stored index of 2 and 5 new particles, the vertices used are 2,
            // 0, 1, 2, 0 and the next batch starts at 1.
            fromVertex(i, m_SystematicIndex);
            if (++m_SystematicIndex == source.vertexCount)
                m_SystematicIndex = 0;
        }
    }
    else if (!m_InterpolateTriangles)
    {
        if (source.vertexCount == 0)
            return dropFrom(firstIndex);
        for (size_t i = firstIndex; i < count; ++i)
            fromVertex(i, gRandom.RandomIntBetween(0, source.vertexCount));
    }
    else if (!source.strip)
    {
        for (size_t i = firstIndex; i < count; ++i)
        {
            if (source.triangleCount == 0)
                return dropFrom(i);
            energy(i);
            const int t = gRandom.RandomIntBetween(0, source.triangleCount);
            // One triangle with an index out of range ends the batch: this entry and those after
            // it are dropped, while the ones placed before it stay.
            if (!source.CornersValid(3 * t, 3 * t + 1, 3 * t + 2))
                return dropFrom(i);
            fromCorners(i, 3 * t, 3 * t + 1, 3 * t + 2);
        }
    }
    else
    {
        for (size_t i = firstIndex; i < count; ++i)
        {
            if (source.indexCount < 3)
                return dropFrom(i);
            energy(i);
            const int k = PickStripTriangle(source);
            if (k < 0 || !source.CornersValid(k - 2, k - 1, k))
                return dropFrom(i);
            fromCorners(i, k - 2, k - 1, k);
        }
    }
}
