#pragma once
// EllipsoidParticleEmitter: spawns particles in the shell between two concentric ellipsoids around the
// emitter, with start velocities along the shell's tangents and normal.

#include "Runtime/Particles/ParticleEmitter.h"

class EllipsoidParticleEmitter : public ParticleEmitter
{
    DECLARE_OBJECT_CLASS(EllipsoidParticleEmitter, ParticleEmitter)
    DECLARE_OBJECT_SERIALIZE(EllipsoidParticleEmitter)
public:
    explicit EllipsoidParticleEmitter(int mode) : ParticleEmitter(mode) {}

    void InitNewParticles(ParticlePositions& positions, ParticleArray& particles, const Vector3f& velocity,
                          const Matrix3x3f& rotation, int first) override;

    Vector3f m_Ellipsoid{1.0f, 1.0f, 1.0f};
    /// 0 fills the whole ellipsoid, 1 places particles on its surface.
    float m_MinEmitterRange = 0.0f;
};
