/*
 * Places new particles in an ellipsoidal shell around the emitter and sets their starting
 * velocity. InitNewParticles handles the entries from a given index to the end, drawing energy,
 * position, velocity and size from one generator shared by the emitters of this class, and widens
 * the bounds as it goes.
 */
#include "Runtime/Particles/EllipsoidParticleEmitter.h"

#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

IMPLEMENT_OBJECT_CLASS(EllipsoidParticleEmitter);
IMPLEMENT_OBJECT_SERIALIZE(EllipsoidParticleEmitter)

namespace
{
ParticleRandom gRandom;

Vector3f NormalizedOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    // Vectors this short give zero instead of a division by almost nothing, so a shell offset at
    // the centre adds no directional push.
    return length > 0.00001f ? v / length : Vector3f::zero;
}
} // namespace

template <class TransferFunction>
void EllipsoidParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_Ellipsoid, "m_Ellipsoid", 0x800);
    transfer.Transfer(m_MinEmitterRange, "m_MinEmitterRange");
    if (TransferFunction::IsReading())
    {
        m_FileValues.Replace(m_Ellipsoid, Vector3f(1.0f, 1.0f, 1.0f), "m_Ellipsoid");
        m_FileValues.Replace(m_MinEmitterRange, 0.0f, "m_MinEmitterRange");
    }
}

void EllipsoidParticleEmitter::InitNewParticles(ParticlePositions& positions, ParticleArray& particles,
                                                const Vector3f& velocity, const Matrix3x3f& rotation,
                                                int first)
{
    const float dt = DeltaTime();
    // Entries before first keep their state. Positions must already be as long as particles, since
    // both are indexed together.
    for (size_t i = static_cast<size_t>(first); i < particles.size(); ++i)
    {
        Particle& p = particles[i];
        Vector3f& x = positions[i];
        DrawParticleEnergy(gRandom, p, m_MinEnergy, m_MaxEnergy, dt);
        x = StartParticlePosition(gRandom, m_PreviousEmitterPosition, m_EmitterPosition, velocity, dt);
        // The offset stays unrotated here; the directions below are derived from it in the same
        // space, and each is rotated as it is added.
        const Vector3f shell = gRandom.RandomBetweenEllipsoids(m_Ellipsoid, m_MinEmitterRange);
        x = x + rotation * shell;
        p.velocity = velocity;
        p.velocity = p.velocity + rotation * gRandom.RandomInsideEllipsoid(m_RndVelocity);
        // Horizontal and at right angles to the offset: a shell of (3, 5, 4) gives (4, 0, -3) / 5
        // = (0.8, 0, -0.6), whose dot product with the shell is 2.4 - 2.4 = 0.
        const Vector3f d1 = NormalizedOrZero(Vector3f(shell.z, 0.0f, -shell.x));
        const Vector3f d2 = NormalizedOrZero(Vector3f(shell.x, 0.0f, -shell.y));
        // Points outward from the centre, so a positive m_TangentVelocity.z drives particles away
        // from it.
        const Vector3f d3 = NormalizedOrZero(shell);
        p.velocity = p.velocity + rotation * (m_TangentVelocity.x * d1);
        p.velocity = p.velocity + rotation * (m_TangentVelocity.y * d2);
        p.velocity = p.velocity + rotation * (m_TangentVelocity.z * d3);
        FinishNewParticle(gRandom, p, m_MinSize, m_MaxSize);
        m_State.bounds.Encapsulate(x);
    }
}
