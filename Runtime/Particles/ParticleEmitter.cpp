/*
 * Keeps the active emitters in a linked list and updates them in turn when the player loop runs
 * the particle step. Each update publishes its limits in m_State, emits, then lets the animator
 * and the collider work on the same arrays before the renderer is flagged. Emit turns the emission
 * rate into a whole count, AddParticles grows the arrays, and InitNewParticles of the derived
 * class fills the new entries. m_Positions and m_Particles run in parallel, so each change of
 * length must be made to both. The previous and current emitter positions describe the path along
 * which a batch is spread.
 */
#include "Runtime/Particles/ParticleEmitter.h"

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Particles/ParticleAnimator.h"
#include "Runtime/Particles/WorldParticleCollider.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_OBJECT_CLASS(ParticleEmitter);
IMPLEMENT_OBJECT_SERIALIZE(ParticleEmitter)

namespace
{
// Head and tail of the list; both are null when no emitter is linked.
ParticleEmitter* gFirstEmitter = nullptr;
ParticleEmitter* gLastEmitter = nullptr;
// The emitter the running update walk goes to next; an emitter that leaves the list moves it on, so an
// update may unlink (or destroy) any emitter, itself included.
ParticleEmitter* gWalkNext = nullptr;
ParticleRandom gRandom;

// The particle step belongs to this file; the loop's step table is constant-initialised, so a static
// initialiser may fill it.
const bool gParticleStepInstalled =
    (SetPlayerLoopStep(kPlayerLoopParticles, &ParticleEmitter::UpdateAllParticleSystems), true);
} // namespace

// Rounds halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3. The clamp comes before the
// cast because converting a double outside the range of int is undefined; it also takes care of
// infinities.
int RoundParticleCount(double x)
{
    if (std::isnan(x))
        return 0;
    const double rounded = x > 0.0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5);
    return static_cast<int>(std::clamp(rounded, -1.0e9, 1.0e9));
}

// Estimates how many particles can be alive at once. A steady emitter needs rate times longest
// life plus one: 50 per second living 3 seconds gives 151, if that is within the limit. A one-shot
// emitter needs just its largest burst.
int ComputeParticleCapacity(float maxEmission, float maxEnergy, bool oneShot)
{
    double n = 0.0;
    if (oneShot)
        n = RoundParticleCount(maxEmission);
    else
    {
        const double product = static_cast<double>(maxEmission) * static_cast<double>(maxEnergy);
        // NaN and products past the limit take the limit, as a negative count compared unsigned would.
        n = std::isnan(product) ? kMaxParticleCount : std::trunc(std::clamp(product, -1.0e9, 1.0e9)) + 1.0;
    }
    if (n < 0.0 || n > kMaxParticleCount)
        return kMaxParticleCount;
    return static_cast<int>(n);
}

void DrawParticleEnergy(ParticleRandom& random, Particle& particle, float minEnergy, float maxEnergy,
                        float dt)
{
    // The animator ages new particles in the same update that emits them, so dt is added in
    // advance to make up for it. The extra tick keeps a drawn life of zero from starting at zero.
    particle.energy = SecondsToEnergyTicks(random.RandomBetween(minEnergy, maxEnergy) + dt) + 1;
}

Vector3f StartParticlePosition(ParticleRandom& random, const Vector3f& previousPosition,
                               const Vector3f& emitterPosition, const Vector3f& velocity, float dt)
{
    // Spreads a batch over the frame instead of stacking it in one spot. One random draw moves the
    // particle along its velocity for up to dt, the other picks a point on the emitter's path:
    // from x = 0 to x = 10, a draw of 0.3 gives 3.
    Vector3f x = previousPosition;
    x = x + velocity * random.RandomBetween(0.0f, dt);
    x = x + (emitterPosition - previousPosition) * random.Random01();
    return x;
}

void FinishNewParticle(ParticleRandom& random, Particle& particle, float minSize, float maxSize)
{
    particle.color = ColorRGBA32(255, 255, 255, 255);
    particle.size = random.RandomBetween(minSize, maxSize);
}

ParticleEmitter::ParticleEmitter(int mode) : Component(mode) {}

ParticleEmitter::~ParticleEmitter()
{
    // The list holds plain pointers, so a destroyed emitter left in it would be followed by the
    // next walk.
    Unlink();
}

template <class TransferFunction>
void ParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Emit, "m_Emit", 0x800);
    transfer.Align();
    transfer.Transfer(m_MinSize, "minSize", 0x800);
    transfer.Transfer(m_MaxSize, "maxSize", 0x800);
    transfer.Transfer(m_MinEnergy, "minEnergy", 0x800);
    transfer.Transfer(m_MaxEnergy, "maxEnergy", 0x800);
    transfer.Transfer(m_MinEmission, "minEmission", 0x800);
    transfer.Transfer(m_MaxEmission, "maxEmission", 0x800);
    transfer.Transfer(m_WorldVelocity, "worldVelocity", 0x800);
    transfer.Transfer(m_LocalVelocity, "localVelocity", 0x800);
    transfer.Transfer(m_RndVelocity, "rndVelocity", 0x800);
    transfer.Transfer(m_EmitterVelocityScale, "emitterVelocityScale");
    transfer.Transfer(m_TangentVelocity, "tangentVelocity");
    transfer.Transfer(m_UseWorldSpace, "Simulate in Worldspace?");
    transfer.Transfer(m_OneShot, "m_OneShot");
    // Version 1 data stored this scale 40 times larger: an old value of 2 becomes 0.05.
    if (transfer.IsVersion(1))
        m_EmitterVelocityScale /= 40.0f;
    if (TransferFunction::IsReading())
    {
        // Sizes, energies and velocities reach the particles and the renderer's vertices as they are.
        m_FileValues.Replace(m_MinSize, 0.1f, "minSize");
        m_FileValues.Replace(m_MaxSize, 0.1f, "maxSize");
        m_FileValues.Replace(m_MinEnergy, 3.0f, "minEnergy");
        m_FileValues.Replace(m_MaxEnergy, 3.0f, "maxEnergy");
        m_FileValues.Replace(m_MinEmission, 50.0f, "minEmission");
        m_FileValues.Replace(m_MaxEmission, 50.0f, "maxEmission");
        m_FileValues.Replace(m_WorldVelocity, Vector3f::zero, "worldVelocity");
        m_FileValues.Replace(m_LocalVelocity, Vector3f::zero, "localVelocity");
        m_FileValues.Replace(m_RndVelocity, Vector3f::zero, "rndVelocity");
        m_FileValues.Replace(m_EmitterVelocityScale, 0.05f, "emitterVelocityScale");
        m_FileValues.Replace(m_TangentVelocity, Vector3f::zero, "tangentVelocity");
    }
}

float ParticleEmitter::DeltaTime()
{
    TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

Transform* ParticleEmitter::GetTransform()
{
    Zelvo::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}

void ParticleEmitter::Link()
{
    // New emitters go to the tail. One linked during a walk is still reached by that walk, unless
    // the emitter being updated was the last, since the next pointer was read before its update.
    if (m_Linked)
        return;
    m_Previous = gLastEmitter;
    m_Next = nullptr;
    if (gLastEmitter != nullptr)
        gLastEmitter->m_Next = this;
    else
        gFirstEmitter = this;
    gLastEmitter = this;
    m_Linked = true;
}

void ParticleEmitter::Unlink()
{
    if (!m_Linked)
        return;
    // This must happen while m_Next is still intact, as the walk continues from gWalkNext once the
    // current update returns.
    if (gWalkNext == this)
        gWalkNext = m_Next;
    if (m_Previous != nullptr)
        m_Previous->m_Next = m_Next;
    else
        gFirstEmitter = m_Next;
    if (m_Next != nullptr)
        m_Next->m_Previous = m_Previous;
    else
        gLastEmitter = m_Previous;
    m_Previous = m_Next = nullptr;
    m_Linked = false;
}

void ParticleEmitter::SyncUpdateListMembership()
{
    const bool active = IsActive();
    if (active && !m_Linked)
        Link();
    else if (!active && m_Linked)
        Unlink();
}

void ParticleEmitter::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    m_FileValues.Name(*this, "particle emitter");
    // With both positions equal, the first batch after loading does not trail from an outdated
    // place.
    SnapEmitterPosition();
    if (mode & 1)
        m_State.hasEmitted = false;
    // A one-shot emitter emits only when it has no particles, so clearing them here lets it fire
    // again after loading.
    if (m_OneShot)
    {
        m_Positions.clear();
        m_Particles.clear();
        SyncUpdateListMembership();
    }
    SyncUpdateListMembership();
}

void ParticleEmitter::OnActivate()
{
    // Movement made while inactive must not count as the path of the next batch, nor as emitter
    // speed.
    SnapEmitterPosition();
    // Autodestruct reads this flag, so emission from before the activation must not count towards
    // it.
    m_State.hasEmitted = false;
    Link();
}

void ParticleEmitter::OnDeactivate(int)
{
    Unlink();
}

void ParticleEmitter::UpdateAllParticleSystems()
{
    // A nested walk (an update that runs the step again) keeps the outer walk's place.
    ParticleEmitter* const outerNext = gWalkNext;
    ParticleEmitter* emitter = gFirstEmitter;
    while (emitter != nullptr)
    {
        // The successor is stored before the update and read back after it, because the update may
        // destroy this emitter or the next. If A's update destroys B, Unlink moves gWalkNext on to
        // C.
        gWalkNext = emitter->m_Next;
        emitter->UpdateParticleSystem();
        emitter = gWalkNext;
    }
    gWalkNext = outerNext;
}

void ParticleEmitter::UpdateParticleSystem()
{
    if (!IsActive())
        return;
    // These values are set before any component runs, since the animator takes its colour scale
    // and size limit from them.
    m_State.maxEmitterParticleSize = m_MaxSize;
    m_State.maxParticleSize = m_MaxSize;
    m_State.maxEnergy = m_MaxEnergy;
    m_State.useWorldSpace = m_UseWorldSpace;
    // Set while emitting and not cleared when emission stops; the animator needs the pair "has
    // emitted, no longer emitting" to detect a finished system.
    if (m_Emit)
        m_State.hasEmitted = true;
    m_State.isEmitting = m_Emit;

    // Every handler below may run scripts; the components are looked up again after each step.
    Zelvo::GameObject& gameObject = GetGameObject();
    const int selfID = GetInstanceID();
    const int gameObjectID = gameObject.GetInstanceID();
    // Looks the objects up by ID and touches no member, so it can be called after this emitter has
    // been destroyed. The IDs are therefore copied to locals first.
    auto gone = [&] {
        return Object::LookupInstanceID(selfID) == nullptr ||
               Object::LookupInstanceID(gameObjectID) == nullptr;
    };
    auto* animator =
        static_cast<ParticleAnimator*>(gameObject.FindComponentByClass(ClassID(ParticleAnimator)));
    // A one-shot emitter with no particles left would fire another burst here. If autodestruct is
    // due it must stay empty, so that the animator called next finds no particles and queues the
    // destruction.
    if (m_Emit &&
        !(animator != nullptr && m_OneShot && m_Particles.empty() && animator->WillAutoDestruct(m_State)))
        Emit(DeltaTime());
    if (animator != nullptr)
        animator->UpdateAnimator(m_Positions, m_Particles, m_State);
    // The code below uses members and the game object, both of which are invalid if the animator
    // step removed them.
    if (gone())
        return;
    if (auto* collider = static_cast<WorldParticleCollider*>(
            gameObject.FindComponentByClass(ClassID(WorldParticleCollider))))
        collider->UpdateParticleCollider(m_Positions, m_Particles, m_State);
    if (gone())
        return;
    if (auto* renderer = static_cast<Renderer*>(gameObject.FindComponentByClass(ClassID(ParticleRenderer))))
        renderer->SetInPendingUpdateList(true);
}

void ParticleEmitter::Emit(float dt)
{
    const int capacity = ComputeParticleCapacity(m_MaxEmission, m_MaxEnergy, m_OneShot);
    m_Positions.reserve(static_cast<size_t>(capacity));
    m_Particles.reserve(static_cast<size_t>(capacity));

    int count = 0;
    if (!m_OneShot)
    {
        // The fraction of a particle is carried over. At 50 per second and a dt of 0.03 the sum is
        // 1.5, so 1 is emitted and 0.5 kept; the next frame reaches 2.0 and emits 2.
        const double v = static_cast<double>(m_EmissionCarry) +
                         static_cast<double>(gRandom.RandomBetween(m_MinEmission, m_MaxEmission)) * dt;
        if (std::isfinite(v))
        {
            const double whole = std::trunc(v);
            count = static_cast<int>(std::clamp(whole, -1.0e9, 1.0e9));
            m_EmissionCarry = static_cast<float>(v - whole);
        }
        else
        {
            // Positive infinity asks for a full system, while NaN and negative infinity ask for
            // nothing. The carry is reset so that the bad value does not spoil later frames.
            count = v > 0.0 ? capacity : 0;
            m_EmissionCarry = 0.0f;
        }
    }
    else if (m_Particles.empty())
        count = RoundParticleCount(gRandom.RandomBetween(m_MinEmission, m_MaxEmission));
    // Only the free room is filled: with a capacity of 151 and 150 alive, 1 is added. The surplus
    // is lost, not postponed, and the result may be negative if the capacity has shrunk, which is
    // why count is tested below.
    count = std::min(count, capacity - GetParticleCount());

    if (m_UseWorldSpace)
    {
        // The path moves on even in frames that emit nothing, so that a later batch covers only
        // its own frame's movement.
        m_PreviousEmitterPosition = m_EmitterPosition;
        Transform* transform = GetTransform();
        m_EmitterPosition = transform != nullptr ? transform->GetPosition() : Vector3f::zero;
    }
    else
        m_EmitterPosition = m_PreviousEmitterPosition = Vector3f::zero;
    if (count > 0)
        AddParticles(count);
}

void ParticleEmitter::AddParticles(int count)
{
    if (count <= 0)
        return;
    // Collapses the path to the current position once, before this batch uses it.
    if (m_PositionResetPending)
    {
        SnapEmitterPosition();
        m_PositionResetPending = false;
    }
    const int old = GetParticleCount();
    // The sum is formed in 64 bits, because a large count from a caller could overflow int before
    // the limit is applied.
    const int target =
        static_cast<int>(std::min<long long>(static_cast<long long>(old) + count, kMaxParticleCount));
    if (target <= old)
        return;
    m_Positions.resize(static_cast<size_t>(target));
    m_Particles.resize(static_cast<size_t>(target));
    Vector3f velocity;
    Matrix3x3f rotation;
    ComputeEmitterVelocityAndRotation(velocity, rotation);
    // old is the index of the first new entry. The derived class may shorten both arrays again
    // when it cannot place all of them.
    InitNewParticles(m_Positions, m_Particles, velocity, rotation, old);
}

void ParticleEmitter::EmitCount(int count)
{
    // A burst on request appears where the emitter is now, not along its last path. It is bound by
    // kMaxParticleCount, not by the capacity computed from rate and life.
    SnapEmitterPosition();
    AddParticles(count);
}

void ParticleEmitter::SnapEmitterPosition()
{
    Transform* transform = GetTransform();
    // In local space the emitter is the origin, so both positions are zero. Equal positions leave
    // no path to spread over and no speed to inherit.
    m_EmitterPosition = m_UseWorldSpace && transform != nullptr ? transform->GetPosition() : Vector3f::zero;
    m_PreviousEmitterPosition = m_EmitterPosition;
}

void ParticleEmitter::ComputeEmitterVelocityAndRotation(Vector3f& velocity, Matrix3x3f& rotation)
{
    Transform* transform = GetTransform();
    // Local particles are kept in the emitter's own frame, so the rotation is the identity and the
    // world velocity is turned into that frame instead.
    if (!m_UseWorldSpace)
    {
        rotation.SetIdentity();
        velocity =
            m_LocalVelocity +
            (transform != nullptr ? transform->InverseTransformDirection(m_WorldVelocity) : m_WorldVelocity);
        return;
    }
    m_EmitterPosition = transform != nullptr ? transform->GetPosition() : Vector3f::zero;
    QuaternionToMatrix(transform != nullptr ? transform->GetRotation() : Quaternionf::identity(), rotation);
    TimeManager* time = GetTimeManager();
    const float inverseDelta = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
    // The last term passes on part of the emitter's own speed. Moving 0.5 units in 0.02 seconds is
    // 25 units per second, of which a scale of 0.05 hands on 1.25.
    velocity = rotation * m_LocalVelocity + m_WorldVelocity +
               (m_EmitterPosition - m_PreviousEmitterPosition) * inverseDelta * m_EmitterVelocityScale;
}

void ParticleEmitter::EmitOne(const Vector3f& position, const Vector3f& velocity, float size, float energy,
                              const ColorRGBA32& color)
{
    // At the limit the particle is dropped without a message.
    if (GetParticleCount() < kMaxParticleCount)
    {
        m_Positions.push_back(position);
        m_Particles.push_back(Particle{velocity, size, SecondsToEnergyTicks(energy) + 1, color});
    }
    SyncUpdateListMembership();
}

void ParticleEmitter::ClearParticles()
{
    m_Positions.clear();
    m_Particles.clear();
    SyncUpdateListMembership();
}

void ParticleEmitter::SetEmit(bool emit)
{
    if (emit == m_Emit)
        return;
    m_Emit = emit;
    SyncUpdateListMembership();
    // Emit does not run while emission is off, so the stored position may be old; without this the
    // first batch would stretch from there to the current place.
    if (emit)
        SnapEmitterPosition();
}

bool ParticleEmitter::GetParticles(ScriptParticle* destination, int first, int count) const
{
    // The sum is widened so that a large first and count cannot wrap past the check. A range
    // ending exactly at the particle count is valid, and destination must have room for count
    // records.
    if (first < 0 || count < 0 || static_cast<long long>(first) + count > GetParticleCount())
    {
        ZELVO_LOG("Reading out of bounds particles", kLogError, GetInstanceID());
        return false;
    }
    for (int i = 0; i < count; ++i)
    {
        const Particle& p = m_Particles[static_cast<size_t>(first + i)];
        destination[i] = ScriptParticle{m_Positions[static_cast<size_t>(first + i)], p.velocity, p.size,
                                        static_cast<float>(p.energy) * kSecondsPerEnergyTick,
                                        ColorRGBA32ToColorRGBAf(p.color)};
    }
    return true;
}

// Replaces all particles with the given records, dropping those without a whole tick of energy. No
// extra tick is added as in EmitOne, so reading particles and writing them back does not lengthen
// their lives.
void ParticleEmitter::SetParticles(const ScriptParticle* records, int count)
{
    if (count > kMaxParticleCount)
    {
        ZELVO_LOG(Format("You are assigning more than %d particles", kMaxParticleCount), kLogError,
                  GetInstanceID());
        count = kMaxParticleCount;
    }
    count = std::max(count, 0);
    m_State.bounds.Init();
    m_Positions.resize(static_cast<size_t>(count));
    m_Particles.resize(static_cast<size_t>(count));
    size_t w = 0;
    for (int i = 0; i < count; ++i)
    {
        const ScriptParticle& record = records[i];
        m_Positions[w] = record.position;
        m_State.bounds.Encapsulate(record.position);
        Particle& p = m_Particles[w];
        p.velocity = record.velocity;
        p.size = record.size;
        p.energy = SecondsToEnergyTicks(record.energy);
        p.color = ColorRGBAfToColorRGBA(record.color);
        // w moves on only for a living particle, so the next record overwrites a dead one. With
        // three records and the middle one dead, the third lands in slot 1 and both arrays are cut
        // to 2.
        if (p.energy > 0)
            ++w;
    }
    m_Positions.resize(w);
    m_Particles.resize(w);
}
