#pragma once
// ParticleAnimator: ages, colours, pushes, turns, moves and grows the particles of its game object's
// emitter, once a frame from the emitter's update, and destroys its game object once the particles are gone
// when autodestruct is on.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Particles/ParticleStruct.h"
#include "Runtime/Serialize/NonFiniteFileValues.h"

class ParticleAnimator : public Zelvo::Component
{
    DECLARE_OBJECT_CLASS(ParticleAnimator, Component)
    DECLARE_OBJECT_SERIALIZE(ParticleAnimator)
public:
    explicit ParticleAnimator(int mode);

    void UpdateAnimator(ParticlePositions& positions, ParticleArray& particles, ParticleSystemState& state);
    /// True when the game object is due to go: autodestruct on and the particles have been and gone.
    bool WillAutoDestruct(const ParticleSystemState& state) const;
    void AnimateParticles(float dt, ParticlePositions& positions, ParticleArray& particles,
                          ParticleSystemState& state);

    bool GetAutodestruct() const { return m_AutodestructState != 0; }
    void SetAutodestruct(bool on) { m_AutodestructState = on ? 1 : 0; }
    int GetAutodestructState() const { return m_AutodestructState; }

    Vector3f m_WorldRotationAxis;
    Vector3f m_LocalRotationAxis;
    Vector3f m_RndForce;
    Vector3f m_Force;
    float m_Damping = 1.0f;
    float m_SizeGrow = 0.0f;
    ColorRGBA32 m_ColorAnimation[5];
    bool m_DoesAnimateColor = true;
    bool m_StopSimulation = false;

    void AwakeAfterLoad(int mode) override;

private:
    NonFiniteFileValues m_FileValues;
    int m_AutodestructState = 0;
    float m_EnergyCarry = 0.0f;
};
