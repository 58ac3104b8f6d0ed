#pragma once
// MeshParticleEmitter: spawns particles on the vertices or triangles of a mesh (its game object's mesh
// filter hands it the mesh), pushed along the surface normal. Scale of the transform is baked into the
// spawn positions.

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Particles/ParticleEmitter.h"

class MeshParticleEmitter : public ParticleEmitter
{
    DECLARE_OBJECT_CLASS(MeshParticleEmitter, ParticleEmitter)
    DECLARE_OBJECT_SERIALIZE(MeshParticleEmitter)
public:
    explicit MeshParticleEmitter(int mode) : ParticleEmitter(mode) {}
    void Reset() override;

    /// New entries the mesh cannot place (no mesh, no usable triangle, 32-bit indices) are dropped again.
    void InitNewParticles(ParticlePositions& positions, ParticleArray& particles, const Vector3f& velocity,
                          const Matrix3x3f& rotation, int first) override;

    PPtr<Mesh> GetMesh() const { return m_Mesh; }
    void SetMesh(PPtr<Mesh> mesh);
    int GetSystematicIndex() const { return m_SystematicIndex; }

    bool m_InterpolateTriangles = false;
    bool m_Systematic = false;
    float m_MinNormalVelocity = 0.0f;
    float m_MaxNormalVelocity = 0.0f;

private:
    PPtr<Mesh> m_Mesh;
    int m_SystematicIndex = 0;
};
