/*
 * Takes particles that have already been moved this frame, rebuilds the segment each one crossed
 * and casts it as a ray. Positions and particles are parallel arrays changed in place; local ones
 * are converted to world space for the cast and back before they are stored. After a hit the
 * bounce is stored first, then the messages go out, then energy is taken, so a particle about to
 * be removed is still reported. The bounds in the shared state grow only for particles that hit
 * and survive.
 */
#include "Runtime/Particles/WorldParticleCollider.h"

#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(WorldParticleCollider);
IMPLEMENT_OBJECT_SERIALIZE(WorldParticleCollider)

template <class TransferFunction>
void WorldParticleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_BounceFactor, "m_BounceFactor");
    transfer.Transfer(m_CollisionEnergyLoss, "m_CollisionEnergyLoss");
    transfer.Transfer(m_CollidesWith, "m_CollidesWith");
    transfer.Transfer(m_SendCollisionMessage, "m_SendCollisionMessage");
    // Align sits between the one-byte bool and the next float; keep it directly after the bool
    // when fields move.
    transfer.Align();
    transfer.Transfer(m_MinKillVelocity, "m_MinKillVelocity");
}

void WorldParticleCollider::Reset()
{
    Super::Reset();
    // These values repeat the header's member initialisers, so a default has to change in both
    // places.
    m_MinKillVelocity = 0.0f;
    m_BounceFactor = 0.5f;
    m_CollisionEnergyLoss = 0.0f;
    m_CollidesWith = BitField(0xFFFFFFFFu);
    m_SendCollisionMessage = false;
}

void WorldParticleCollider::UpdateParticleCollider(ParticlePositions& positions, ParticleArray& particles,
                                                   ParticleSystemState& state)
{
    PhysicsManager* physics = GetPhysicsManagerPtr();
    Zelvo::GameObject* gameObject = GetGameObjectPtr();
    if (physics == nullptr || gameObject == nullptr)
        return;
    const SInt32 lossTicks = SecondsToEnergyTicks(m_CollisionEnergyLoss);
    const float killSpeed2 = m_MinKillVelocity * m_MinKillVelocity;
    TimeManager* time = GetTimeManager();
    // Without a time manager dt is 0, every step has no length and the loop changes nothing.
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;

    Matrix4x4f toWorld;
    Matrix4x4f toLocal;
    const bool local = !state.useWorldSpace;
    if (local)
    {
        Transform* transform = gameObject->QueryComponent<Transform>();
        if (transform != nullptr)
            toWorld = transform->GetLocalToWorldMatrixNoScale();
        else
            toWorld.SetIdentity();
        InvertAffineMatrix4x4(toWorld, toLocal);
    }

    // Message handlers run scripts in the middle of the loop: they may change the arrays, or destroy this
    // collider or the emitter that owns them. Both are looked up again after each message.
    const int selfID = GetInstanceID();
    Zelvo::Component* emitter = gameObject->FindComponentByClass(ClassID(ParticleEmitter));
    const int emitterID = emitter != nullptr ? emitter->GetInstanceID() : 0;

    size_t i = 0;
    while (i < particles.size())
    {
        Vector3f x = positions[i];
        Vector3f v = particles[i].velocity;
        if (local)
        {
            x = toWorld.MultiplyPoint3(x);
            v = toWorld.MultiplyVector3(v);
        }
        const Vector3f step = dt * v;
        const Vector3f from = x - step;
        const float length = Magnitude(step);
        // Also keeps the division by length below away from zero.
        if (length < 0.00001f)
        {
            ++i;
            continue;
        }
        RaycastHit hit;
        if (!physics->Raycast(from, step / length, length, hit, m_CollidesWith.m_Bits))
        {
            ++i;
            continue;
        }
        const Vector3f damped = m_BounceFactor * v;
        // With bounce 0.5, v (3, -4, 0) and normal (0, 1, 0), damped is (1.5, -2, 0) and reflected
        // (1.5, 2, 0): the damping slows sliding as well as rebound.
        const Vector3f reflected = damped - 2.0f * Dot(damped, hit.normal) * hit.normal;
        // The last term spends the rest of the frame on the new course: a hit at 3 of a step of 4
        // leaves a quarter of dt.
        Vector3f position = hit.point + hit.normal * (particles[i].size * 0.01f) +
                            reflected * dt * (length - hit.distance) / length;
        Vector3f velocity = reflected;
        if (local)
        {
            position = toLocal.MultiplyPoint3(position);
            velocity = toLocal.MultiplyVector3(velocity);
        }
        positions[i] = position;
        particles[i].velocity = velocity;

        if (m_SendCollisionMessage && hit.collider != nullptr)
        {
            // Taken before the first message, whose handler may destroy the other collider and
            // leave hit.collider dangling.
            const int otherID = hit.collider->GetInstanceID();
            MessageData toSelf(kMessageParamGameObject, hit.collider->GetGameObjectPtr());
            SendMessageToGameObject(kParticleCollision, toSelf);
            if (Object::LookupInstanceID(selfID) == nullptr)
                return;
            if (auto* other = dynamic_cast<Collider*>(Object::LookupInstanceID(otherID)))
            {
                MessageData toOther(kMessageParamGameObject, gameObject);
                other->SendMessageToGameObject(kParticleCollision, toOther);
            }
            if (Object::LookupInstanceID(selfID) == nullptr ||
                (emitterID != 0 && Object::LookupInstanceID(emitterID) == nullptr))
                return;
            if (i >= particles.size())
                break;
        }

        // Bound only after the messages, since a handler that resizes the array would invalidate
        // an earlier reference.
        Particle& p = particles[i];
        // Subtracted in 64 bits and held at INT32_MIN, so a huge loss cannot wrap round to a long
        // life.
        p.energy =
            static_cast<SInt32>(std::max<long long>(static_cast<long long>(p.energy) - lossTicks, INT32_MIN));
        if (p.energy < 1 || SqrMagnitude(reflected) < killSpeed2)
        {
            // The last particle now sits in slot i, so i stays put to have that one tested too.
            RemoveParticleAt(positions, particles, i);
            continue;
        }
        state.bounds.Encapsulate(positions[i]);
        ++i;
    }
}
