// One frame of a full emitter (16250 particles): the emitter's update with its animator, then the quads of
// the render build, for the billboard, sorted, stretched and curve-shaped modes; beside a plain loop over an
// array of structures that ages, moves and grows the same number of particles and writes camera-facing quads
// in the same run. "ratio" is the plain loop's time over the engine's (1 is parity).
#include "Benchmarks/BenchmarkSupport.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/ParticleAnimator.h"
#include "Runtime/Particles/ParticleRenderer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int kCount = kMaxParticleCount;
constexpr float kDt = 1.0f / 60.0f;

struct PlainParticle
{
    Vector3f position;
    Vector3f velocity;
    float size;
    float energy;
    ColorRGBA32 color;
};

/// The plain loop does the animator's work per particle: age and remove the dead by swapping, colour by age
/// between two keys, push, damp, a random push, turn, move, grow and bound; then four camera-facing corners.
void PlainFrame(std::vector<PlainParticle>& particles, const Matrix4x4f& view,
                std::vector<ParticleVertex>& out, UInt32& seed)
{
    const Vector3f force = kDt * Vector3f(0, -1, 0);
    const float damping = std::pow(0.9f, kDt);
    const float grow = std::pow(1.1f, kDt);
    const Vector3f turn = kDt * Vector3f(0, 0.1f, 0);
    const Vector3f push = kDt * Vector3f(0.1f, 0.1f, 0.1f);
    const ColorRGBA32 young(255, 200, 0, 255), old(80, 80, 80, 0);
    MinMaxAABB bounds;
    auto random = [&]
    {
        seed = seed * 214013u + 2531011u;
        return static_cast<float>((seed >> 16) & 0x7fff) * (1.0f / 32767.0f);
    };
    for (size_t i = 0; i < particles.size();)
    {
        PlainParticle& p = particles[i];
        p.energy -= kDt;
        if (p.energy <= 0.0f)
        {
            p = particles.back();
            particles.pop_back();
            continue;
        }
        const float w = std::min(p.energy * 0.1f, 1.0f);
        p.color = ColorRGBA32(static_cast<UInt8>(old.r + (young.r - old.r) * w),
                              static_cast<UInt8>(old.g + (young.g - old.g) * w),
                              static_cast<UInt8>(old.b + (young.b - old.b) * w),
                              static_cast<UInt8>(old.a + (young.a - old.a) * w));
        p.velocity = force + damping * p.velocity;
        p.velocity = p.velocity + Vector3f(push.x * (1 - 2 * random()), push.y * (1 - 2 * random()),
                                           push.z * (1 - 2 * random()));
        p.velocity = p.velocity + Cross(turn, p.velocity);
        p.position = p.position + kDt * p.velocity;
        p.size *= grow;
        bounds.Encapsulate(p.position);
        ++i;
    }
    benchmark::DoNotOptimize(bounds);
    const Vector3f normal(0, 0, 1);
    for (size_t i = 0; i < particles.size(); ++i)
    {
        const PlainParticle& p = particles[i];
        const Vector3f c = view.MultiplyPoint3(p.position);
        const float h = p.size * 0.5f;
        ParticleVertex* v = &out[4 * i];
        v[0] = ParticleVertex{Vector3f(c.x - h, c.y + h, c.z), normal, p.color, 0, 1};
        v[1] = ParticleVertex{Vector3f(c.x + h, c.y + h, c.z), normal, p.color, 1, 1};
        v[2] = ParticleVertex{Vector3f(c.x + h, c.y - h, c.z), normal, p.color, 1, 0};
        v[3] = ParticleVertex{Vector3f(c.x - h, c.y - h, c.z), normal, p.color, 0, 0};
    }
}

void EnsureEngine()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    Object::InitializeAllClasses();
    InitializeMessageIdentifiers();
    Object::InitializeClassesAfterGraphics();
    BuildMessageHandlerTables();
    RegisterDefaultTagsAndLayers();
}

Matrix4x4f ViewMatrix()
{
    Matrix4x4f view;
    view.SetTRInverse(Vector3f(0, 2, -20), Quaternionf::identity());
    return view;
}

void BM_ParticleFrame(benchmark::State& state)
{
    EnsureEngine();
    TimeManager* time = static_cast<TimeManager*>(Object::Produce(ClassID(TimeManager)));
    time->Reset();
    time->ResetTime();
    time->SetTimeScale(1.0f);
    time->SetCaptureFramerate(60);
    GetManagerTable().m_Managers[kTimeManagerSlot] = time;
    time->Update();

    Zelvo::GameObject* go = CreateGameObjectWithComponents(
        "sparks", {"Transform", "EllipsoidParticleEmitter", "ParticleAnimator", "ParticleRenderer"});
    auto& emitter = *go->QueryComponent<EllipsoidParticleEmitter>();
    auto& animator = *go->QueryComponent<ParticleAnimator>();
    auto& renderer = *go->QueryComponent<ParticleRenderer>();
    // A steady full population: a life of 10 s at 1625 a second, plus what the limit cuts off.
    emitter.m_MinEnergy = emitter.m_MaxEnergy = 10.0f;
    emitter.m_MinEmission = emitter.m_MaxEmission = 2000.0f;
    emitter.m_RndVelocity = Vector3f(2, 2, 2);
    emitter.m_Ellipsoid = Vector3f(5, 5, 5);
    animator.m_Force = Vector3f(0, -1, 0);
    animator.m_Damping = 0.9f;
    animator.m_SizeGrow = 0.1f;
    animator.m_RndForce = Vector3f(0.1f, 0.1f, 0.1f);
    animator.m_WorldRotationAxis = Vector3f(0, 0.1f, 0);
    renderer.m_StretchParticles = static_cast<int>(state.range(0));
    renderer.m_VelocityScale = 0.1f;
    if (state.range(1) != 0)
    {
        renderer.GetRotationCurve().AddKey(KeyframeTpl<float>(0.0f, 0.0f));
        renderer.GetRotationCurve().AddKey(KeyframeTpl<float>(1.0f, 90.0f));
    }
    // Lives spread over 10 s, so that deaths and births keep pace from the start.
    emitter.EmitCount(kCount);
    {
        std::vector<ScriptParticle> records(kCount);
        emitter.GetParticles(records.data(), 0, kCount);
        for (int i = 0; i < kCount; ++i)
            records[static_cast<size_t>(i)].energy = 10.0f * static_cast<float>(i + 1) / kCount;
        emitter.SetParticles(records.data(), kCount);
    }

    ParticleView view;
    view.view = ViewMatrix();
    view.limitScale = 1000.0f;
    view.orthographic = true;
    std::vector<ParticleVertex> vertices(4 * kCount);
    auto frame = [&]
    {
        time->Update();
        emitter.UpdateParticleSystem();
        if (renderer.m_StretchParticles == kParticleSortedBillboard)
            renderer.SortBackToFront(view.view, emitter.GetPositions(), emitter.GetParticleArray());
        benchmark::DoNotOptimize(renderer.BuildQuads(view, emitter.GetPositions(), emitter.GetParticleArray(),
                                                     emitter.GetState(), vertices.data()));
    };
    frame();

    // The plain population is refilled when it runs low, outside the timing.
    std::vector<PlainParticle> plain;
    auto refill = [&]
    {
        plain.resize(kCount);
        for (int i = 0; i < kCount; ++i)
            plain[static_cast<size_t>(i)] = PlainParticle{
                emitter.GetPositions()[static_cast<size_t>(i) % emitter.GetPositions().size()],
                Vector3f(1, 0, 0), 0.1f, 5.0f + (i % 100) * 0.05f, ColorRGBA32(255, 255, 255, 255)};
    };
    const Matrix4x4f plainView = ViewMatrix();
    std::vector<ParticleVertex> plainVertices(4 * kCount);
    refill();
    UInt32 seed = 1;
    const double baseline = BenchmarkSupport::FastestSecondsPrepared(
        [&]
        {
            if (plain.size() < kCount * 9 / 10)
                refill();
        },
        [&]
        {
            PlainFrame(plain, plainView, plainVertices, seed);
            benchmark::DoNotOptimize(plainVertices.data());
        });

    for (auto _ : state)
        frame();
    state.counters["particles"] = static_cast<double>(emitter.GetParticleCount());
    state.counters["ratio"] = BenchmarkSupport::Ratio(baseline);

    DeleteObject(go);
    GetManagerTable().m_Managers[kTimeManagerSlot] = nullptr;
    DeleteObject(time);
}
} // namespace

// (render mode, curves)
BENCHMARK(BM_ParticleFrame)
    ->ArgNames({"mode", "curves"})
    ->Args({kParticleBillboard, 0})
    ->Args({kParticleSortedBillboard, 0})
    ->Args({kParticleStretch, 0})
    ->Args({kParticleBillboard, 1})
    ->Unit(benchmark::kMicrosecond);
