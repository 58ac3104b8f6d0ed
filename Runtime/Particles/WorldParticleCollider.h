#pragma once
// WorldParticleCollider: bounces its game object's particles off the physics world. Once a frame, from the
// emitter's update, each moving particle casts a ray over the step it took; a hit reflects and damps its
// velocity, lifts it off the surface, takes life away, may kill it and may tell both game objects.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Particles/ParticleStruct.h"

class WorldParticleCollider : public Zelvo::Component
{
    DECLARE_OBJECT_CLASS(WorldParticleCollider, Component)
    DECLARE_OBJECT_SERIALIZE(WorldParticleCollider)
public:
    explicit WorldParticleCollider(int mode) : Component(mode) {}
    void Reset() override;

    void UpdateParticleCollider(ParticlePositions& positions, ParticleArray& particles,
                                ParticleSystemState& state);

    float m_MinKillVelocity = 0.0f;
    float m_BounceFactor = 0.5f;
    float m_CollisionEnergyLoss = 0.0f;
    BitField m_CollidesWith{0xFFFFFFFFu};
    bool m_SendCollisionMessage = false;
};
