#pragma once
// ParticleEmitter: the abstract component that owns a particle system's particles. Once a frame every
// active emitter emits (at a rate or in bursts), hands its arrays to the animator and the world collider
// of its game object, and queues its particle renderer for a scene update. The concrete emitters place
// new particles (InitNewParticles); the particles themselves live in two parallel arrays, positions and
// records, which every operation changes together.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Particles/ParticleStruct.h"
#include "Runtime/Serialize/NonFiniteFileValues.h"

class Transform;

/// The particle as scripts see it (48 bytes, the managed structure's layout).
struct ScriptParticle
{
    Vector3f position;
    Vector3f velocity;
    float size;
    float energy; // seconds
    ColorRGBAf color;
};
static_assert(sizeof(ScriptParticle) == 48);

class ParticleEmitter : public Zelvo::Component
{
    DECLARE_OBJECT_CLASS(ParticleEmitter, Component)
    DECLARE_OBJECT_SERIALIZE(ParticleEmitter)
public:
    explicit ParticleEmitter(int mode);
    ~ParticleEmitter() override;

    /// Snaps the emitter position, forgets a burst of older data and joins the update list when active.
    void AwakeAfterLoad(int mode) override;
    void OnActivate() override;
    void OnDeactivate(int mode) override;

    /// Fills every particle from first to the end of the arrays and grows the state's bounds around them.
    virtual void InitNewParticles(ParticlePositions& positions, ParticleArray& particles,
                                  const Vector3f& velocity, const Matrix3x3f& rotation, int first) = 0;

    /// The player loop's particle step: every linked emitter, in link order.
    static void UpdateAllParticleSystems();
    void UpdateParticleSystem();
    /// Rate- or burst-driven emission over dt seconds.
    void Emit(float dt);
    /// Appends count particles (within the limit) initialised by the concrete emitter.
    void AddParticles(int count);
    /// The scripts' Emit(count): from the emitter's current position.
    void EmitCount(int count);
    void EmitOne(const Vector3f& position, const Vector3f& velocity, float size, float energy,
                 const ColorRGBA32& color);
    void SnapEmitterPosition();
    void ComputeEmitterVelocityAndRotation(Vector3f& velocity, Matrix3x3f& rotation);
    void ClearParticles();
    void SetEmit(bool emit);
    bool GetEmit() const { return m_Emit; }
    /// Writes count records from particle first on; a range outside the particles logs and writes nothing.
    bool GetParticles(ScriptParticle* destination, int first, int count) const;
    /// Replaces all particles with the records whose energy is positive (at most kMaxParticleCount).
    void SetParticles(const ScriptParticle* records, int count);
    void SyncUpdateListMembership();
    bool IsInUpdateList() const { return m_Linked; }

    int GetParticleCount() const { return static_cast<int>(m_Particles.size()); }
    ParticlePositions& GetPositions() { return m_Positions; }
    ParticleArray& GetParticleArray() { return m_Particles; }
    ParticleSystemState& GetState() { return m_State; }
    Transform* GetTransform();

    // Scripting accessors store and nothing else.
    float m_MinSize = 0.1f;
    float m_MaxSize = 0.1f;
    float m_MinEnergy = 3.0f;
    float m_MaxEnergy = 3.0f;
    float m_MinEmission = 50.0f;
    float m_MaxEmission = 50.0f;
    float m_EmitterVelocityScale = 0.05f;
    Vector3f m_WorldVelocity;
    Vector3f m_LocalVelocity;
    Vector3f m_TangentVelocity;
    Vector3f m_RndVelocity;
    bool m_UseWorldSpace = true;
    bool m_OneShot = false;

protected:
    /// Floats of this emitter and of the emitter kinds built on it read as no finite number.
    NonFiniteFileValues m_FileValues;
    /// The frame's delta time (0 without a time manager).
    static float DeltaTime();

    Vector3f m_EmitterPosition;
    Vector3f m_PreviousEmitterPosition;
    ParticlePositions m_Positions;
    ParticleArray m_Particles;
    ParticleSystemState m_State;
    float m_EmissionCarry = 0.0f;
    bool m_Emit = true;
    bool m_PositionResetPending = true;

private:
    void Link();
    void Unlink();
    ParticleEmitter* m_Previous = nullptr;
    ParticleEmitter* m_Next = nullptr;
    bool m_Linked = false;
};

/// The emitter's reserve for a rate emitter (emission x energy + 1) or a burst, within kMaxParticleCount.
/// Computed in double: huge, negative or NaN products never overflow.
int ComputeParticleCapacity(float maxEmission, float maxEnergy, bool oneShot);
/// x + 0.5 truncated for x > 0, x - 0.5 truncated otherwise, clamped to the particle limit's range.
int RoundParticleCount(double x);

/// The shared opening of one new particle in the concrete emitters: its energy (one draw), then where on
/// the emitter's path of this frame it starts (two draws).
void DrawParticleEnergy(ParticleRandom& random, Particle& particle, float minEnergy, float maxEnergy,
                        float dt);
Vector3f StartParticlePosition(ParticleRandom& random, const Vector3f& previousPosition,
                               const Vector3f& emitterPosition, const Vector3f& velocity, float dt);
/// The shared closing: white, and a size (the last draw).
void FinishNewParticle(ParticleRandom& random, Particle& particle, float minSize, float maxSize);
