/*
 * Advances the live particles of one emitter by a frame. UpdateAnimator handles the empty case,
 * where autodestruct may queue the game object for destruction, and otherwise resets the bounds
 * and calls AnimateParticles. That loop ages each particle, removes the dead, then colours,
 * accelerates, moves and grows the rest, rebuilding the shared bounds from the survivors. Energy
 * is counted in whole ticks, so the remainder of each frame's time is carried over in
 * m_EnergyCarry.
 */
#include "Runtime/Particles/ParticleAnimator.h"

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/PlayerPlatform.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_OBJECT_CLASS(ParticleAnimator);
IMPLEMENT_OBJECT_SERIALIZE(ParticleAnimator)

namespace
{
ParticleRandom gRandom;
const char* const kColorNames[5] = {"colorAnimation[0]", "colorAnimation[1]", "colorAnimation[2]",
                                    "colorAnimation[3]", "colorAnimation[4]"};
} // namespace

ParticleAnimator::ParticleAnimator(int mode) : Component(mode)
{
    // The default keys are white, with alpha rising to full in the middle and falling back, so
    // particles fade in and out over their life.
    const UInt8 alpha[5] = {10, 180, 255, 180, 10};
    for (int i = 0; i < 5; ++i)
        m_ColorAnimation[i] = ColorRGBA32(255, 255, 255, alpha[i]);
}

template <class TransferFunction>
void ParticleAnimator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DoesAnimateColor, "Does Animate Color?");
    transfer.Align();
    for (int i = 0; i < 5; ++i)
    {
        StoredVertexColor color(m_ColorAnimation[i]);
        transfer.Transfer(color, kColorNames[i], 0x800);
        m_ColorAnimation[i] = color;
    }
    transfer.Transfer(m_WorldRotationAxis, "worldRotationAxis");
    transfer.Transfer(m_LocalRotationAxis, "localRotationAxis");
    transfer.Transfer(m_SizeGrow, "sizeGrow", 0x800);
    transfer.Transfer(m_RndForce, "rndForce", 0x800);
    transfer.Transfer(m_Force, "force", 0x800);
    transfer.Transfer(m_Damping, "damping", 0x800);
    transfer.Transfer(m_StopSimulation, "stopSimulation", 1);
    bool autodestruct = m_AutodestructState != 0;
    transfer.Transfer(autodestruct, "autodestruct");
    // The file holds only on or off, while the state also remembers whether particles have been
    // seen (2). Reading "on" over state 2 keeps 2, over 0 it gives 1, and reading "off" always
    // gives 0.
    if (transfer.IsReading())
        m_AutodestructState = !autodestruct ? 0 : (m_AutodestructState != 0 ? m_AutodestructState : 1);
    if (TransferFunction::IsReading())
    {
        // Forces, growth and damping move every particle: a NaN would take them all off the screen.
        m_FileValues.Replace(m_WorldRotationAxis, Vector3f::zero, "worldRotationAxis");
        m_FileValues.Replace(m_LocalRotationAxis, Vector3f::zero, "localRotationAxis");
        m_FileValues.Replace(m_SizeGrow, 0.0f, "sizeGrow");
        m_FileValues.Replace(m_RndForce, Vector3f::zero, "rndForce");
        m_FileValues.Replace(m_Force, Vector3f::zero, "force");
        m_FileValues.Replace(m_Damping, 1.0f, "damping");
    }
}

void ParticleAnimator::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    m_FileValues.Name(*this, "particle animator");
}

bool ParticleAnimator::WillAutoDestruct(const ParticleSystemState& state) const
{
    // State 2 means particles have existed. In state 1 the emitter must have emitted and then
    // stopped. The particle count is not checked here; UpdateAnimator and the emitter's update
    // test for an empty array first.
    return m_AutodestructState != 0 && IsPlayModeActive() &&
           (m_AutodestructState == 2 || (state.hasEmitted && !state.isEmitting));
}

void ParticleAnimator::UpdateAnimator(ParticlePositions& positions, ParticleArray& particles,
                                      ParticleSystemState& state)
{
    if (particles.empty())
    {
        // No particle is left to owe the remainder to, so the next batch starts without it.
        m_EnergyCarry = 0.0f;
        if (WillAutoDestruct(state))
            if (Zelvo::GameObject* gameObject = GetGameObjectPtr())
                QueueDelayedDestroy(gameObject, -100.0f);
        return;
    }
    // This comes before the stop test, so a stopped simulation still records that particles were
    // seen.
    if (m_AutodestructState == 1)
        m_AutodestructState = 2;
    if (m_StopSimulation)
        return;
    // Reset only after the stop test, so a stopped system keeps its last bounds.
    state.bounds.Init();
    TimeManager* time = GetTimeManager();
    AnimateParticles(time != nullptr ? time->GetDeltaTime() : 0.0f, positions, particles, state);
    state.maxParticleSize = state.maxEmitterParticleSize + m_SizeGrow * state.maxEnergy;
}

void ParticleAnimator::AnimateParticles(float dt, ParticlePositions& positions, ParticleArray& particles,
                                        ParticleSystemState& state)
{
    const Vector3f force = dt * m_Force;
    Vector3f axis = m_WorldRotationAxis + m_LocalRotationAxis;
    Zelvo::GameObject* gameObject = GetGameObjectPtr();
    // Both axes are brought into the space the particles live in: world space turns the local axis
    // outwards, local space turns the world axis inwards. Without a transform they are simply
    // added.
    if (Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr)
        axis = state.useWorldSpace
                   ? m_WorldRotationAxis + transform->TransformDirection(m_LocalRotationAxis)
                   : transform->InverseTransformDirection(m_WorldRotationAxis) + m_LocalRotationAxis;
    const Vector3f angularStep = dt * axis;
    // The power makes damping independent of the frame rate: with 0.5, two steps of half a second
    // each multiply by about 0.707, which together gives 0.5.
    const float damping = std::pow(m_Damping, dt);
    const Vector3f randomForce = dt * m_RndForce;
    const float elapsed = dt + m_EnergyCarry;
    const SInt32 tick = SecondsToEnergyTicks(elapsed);
    // If 2 ticks are spent out of 2.4, the remaining 0.4 goes to the next frame; without it,
    // frames shorter than a tick might never age anything.
    m_EnergyCarry = elapsed - static_cast<float>(tick) * kSecondsPerEnergyTick;
    // Reversed because energy counts down: a fresh particle has the highest value and must get key
    // 0.
    const ColorRGBA32 colors[5] = {m_ColorAnimation[4], m_ColorAnimation[3], m_ColorAnimation[2],
                                   m_ColorAnimation[1], m_ColorAnimation[0]};
    const float grow = std::pow(m_SizeGrow + 1.0f, dt);
    const float colorScale = (4.0f / state.maxEnergy) * kSecondsPerEnergyTick;
    // Staying just below 4 keeps j at 3 or less, so colors[j + 1] remains inside the array.
    const float colorCap = 4.0f - 0.00001f;

    size_t i = 0;
    while (i < particles.size())
    {
        Particle& p = particles[i];
        // In 64 bits: a negative tick from a clock run backwards must not wrap a long life into death.
        p.energy = static_cast<SInt32>(
            std::clamp<long long>(static_cast<long long>(p.energy) - tick, INT32_MIN, INT32_MAX));
        if (p.energy < 1)
        {
            // i does not advance, because after the removal this slot holds a particle not yet
            // visited, or the loop ends.
            RemoveParticleAt(positions, particles, i);
            continue;
        }
        if (m_DoesAnimateColor)
        {
            // Clamped from below too: a zero, negative or NaN maximum energy keeps the key index in 0..3.
            float f = std::min(static_cast<float>(p.energy) * colorScale, colorCap);
            if (!(f > 0.0f))
                f = 0.0f;
            const int j = static_cast<int>(f);
            // With 5/8 of the maximum energy left, f is 2.5, so j is 2 and w is 128, about halfway
            // between colors[2] and colors[3].
            const UInt32 w = static_cast<UInt32>((f - static_cast<float>(j)) * 255.0f + 0.5f);
            p.color = LerpColorBytes(colors[j], colors[j + 1], w);
        }
        // The order matters: this frame's force is not damped, the turn acts on the velocity with
        // both forces in it, and the position moves by the final result.
        p.velocity = force + damping * p.velocity;
        p.velocity = p.velocity + gRandom.RandomInBox(randomForce);
        p.velocity = p.velocity + Cross(angularStep, p.velocity);
        positions[i] = positions[i] + dt * p.velocity;
        // Growth compounds per second: a sizeGrow of 0.5 takes a size of 2 to 3 after one second,
        // at any frame rate.
        p.size *= grow;
        state.bounds.Encapsulate(positions[i]);
        ++i;
    }
}
