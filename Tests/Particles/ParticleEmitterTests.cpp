// Emission counts and limits, the script-facing particle records, the update list, and the spawn shapes of
// the ellipsoid and mesh emitters.

#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Particles/MeshParticleEmitter.h"
#include "Tests/Particles/ParticleTestScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// A steady emitter needs emission x energy + 1 places, while a burst needs only its rounded
// emission, whatever the energy: 10.5 with energy 3 gives 11, not 32. Products that are negative,
// NaN or too large all end at the limit of 16250.
TEST(ParticleCapacity, FollowsEmissionTimesEnergyWithinTheLimit)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float emission, energy;
        bool oneShot;
        int capacity;
    } cases[] = {
        {50, 3, false, 151},          // 150 alive at a steady rate, plus the one being born
        {1e6f, 1e6f, false, 16250},   // the product overflows a 32-bit integer: the limit
        {3e38f, 3e38f, false, 16250}, // and even a float
        {inf, 0, false, 16250},       // NaN
        {nan, 1, false, 16250},
        {-5, 3, false, 16250}, // negative, compared unsigned
        {0, 3, false, 1},
        {10.5f, 3, true, 11}, // a burst rounds half away from zero
        {-10.5f, 3, true, 16250},
        {2e9f, 3, true, 16250},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComputeParticleCapacity(c.emission, c.energy, c.oneShot), c.capacity)
            << c.emission << " x " << c.energy << (c.oneShot ? " burst" : "");
}

TEST(ParticleEnergy, ConvertsSecondsToTicks)
{
    // A second is 1024 ticks and the fraction of a tick is cut off: 0.0009 x 1024 = 0.92 gives 0,
    // a particle without life.
    EXPECT_EQ(SecondsToEnergyTicks(1.0f), 1024);
    EXPECT_EQ(SecondsToEnergyTicks(0.0009f), 0);
    EXPECT_EQ(SecondsToEnergyTicks(-0.5f), -512);
    // The ceiling applies by this many seconds, although 1048575 x 1024 = 1073740800 would still
    // fit an int. Longer lives all share the one value.
    EXPECT_EQ(SecondsToEnergyTicks(1048575.0f), 0x7ffffffe);
    EXPECT_EQ(SecondsToEnergyTicks(std::numeric_limits<float>::quiet_NaN()), 0x7ffffffe);
    // The lower bound mirrors the upper one instead of being the smallest int, so negating a tick
    // count cannot overflow.
    EXPECT_EQ(SecondsToEnergyTicks(-1e30f), -0x7ffffffe);
}

class Emitter : public testing::Test
{
protected:
    ParticleTestScene scene;
};

TEST_F(Emitter, RateEmissionCarriesFractionsAndStaysWithinCapacity)
{
    Zelvo::GameObject& go = scene.Make("fire", {"EllipsoidParticleEmitter", "ParticleAnimator"});
    auto& emitter = Get<EllipsoidParticleEmitter>(go);
    emitter.m_MinEnergy = emitter.m_MaxEnergy = 3.0f;
    emitter.m_MinEmission = emitter.m_MaxEmission = 50.0f;
    int largest = 0;
    // 400 frames are 6.7 s, more than two lives of 3 s, so births and deaths have long balanced
    // when the final count is read. The fraction has to be carried between frames: 50/60 = 0.83
    // cut off each frame would never emit anything.
    for (int frame = 0; frame < 400; ++frame)
    {
        // The difference is net of the particles that die in the same frame.
        const int before = emitter.GetParticleCount();
        scene.Frame();
        largest = std::max(largest, emitter.GetParticleCount());
        // 50/60 of a particle a frame: never two at once.
        EXPECT_LE(emitter.GetParticleCount() - before, 1) << "frame " << frame;
    }
    EXPECT_LE(largest, 151);
    // Lives of 3 s plus a frame, at 50 a second.
    EXPECT_NEAR(emitter.GetParticleCount(), 150, 2);
}

TEST_F(Emitter, BurstEmitsOnceUntilItsParticlesDie)
{
    Zelvo::GameObject& go = scene.Make("burst", {"EllipsoidParticleEmitter", "ParticleAnimator"});
    auto& emitter = Get<EllipsoidParticleEmitter>(go);
    emitter.m_OneShot = true;
    // 10.6, not 10.5: the draw between equal ends may land a rounding step below it.
    emitter.m_MinEmission = emitter.m_MaxEmission = 10.6f;
    emitter.m_MinEnergy = emitter.m_MaxEnergy = 0.5f;
    scene.Frame();
    EXPECT_EQ(emitter.GetParticleCount(), 11);
    // 21 frames make 0.35 s, still within the life of 0.5 s, so a second burst would show up as a
    // count above 11.
    for (int frame = 0; frame < 20; ++frame)
        scene.Frame();
    EXPECT_EQ(emitter.GetParticleCount(), 11);
    // The loop has to stop at the first empty frame, because the frame after it already starts the
    // next burst and the zero would be missed.
    for (int frame = 0; frame < 20 && emitter.GetParticleCount() != 0; ++frame)
        scene.Frame();
    EXPECT_EQ(emitter.GetParticleCount(), 0);
    scene.Frame();
    EXPECT_EQ(emitter.GetParticleCount(), 11) << "the next burst once all have died";

    // With autodestruct the burst that died is the last.
    Get<ParticleAnimator>(go).SetAutodestruct(true);
    LogCapture noDelayedCalls; // the destruction it asks for needs a delayed call manager
    // 80 frames are 1.3 s, more than twice the life of the burst still in flight, which leaves
    // time for another one to appear if autodestruct did not hold it back.
    for (int frame = 0; frame < 80; ++frame)
        scene.Frame();
    EXPECT_EQ(emitter.GetParticleCount(), 0);
    EXPECT_TRUE(Get<ParticleAnimator>(go).WillAutoDestruct(emitter.GetState()));
}

TEST_F(Emitter, NegativeEmissionEmitsNothing)
{
    auto& emitter = Get<EllipsoidParticleEmitter>(scene.Make("e", {"EllipsoidParticleEmitter"}));
    emitter.m_MinEmission = emitter.m_MaxEmission = -40.0f;
    // Ten frames at -40 a second would add up to -6.7 particles, so a negative rate must neither
    // shrink the arrays nor turn into a huge unsigned count.
    for (int frame = 0; frame < 10; ++frame)
        scene.Frame();
    EXPECT_EQ(emitter.GetParticleCount(), 0);
}

TEST_F(Emitter, CountNeverPassesTheLimit)
{
    auto& emitter = Get<EllipsoidParticleEmitter>(scene.Make("e", {"EllipsoidParticleEmitter"}));
    emitter.m_MinEmission = emitter.m_MaxEmission = 1e9f;
    emitter.m_MinEnergy = emitter.m_MaxEnergy = 1e9f;
    scene.Frame();
    EXPECT_EQ(emitter.GetParticleCount(), kMaxParticleCount);
    // The emitter is full from here on, and the frame update, EmitCount and EmitOne each have to
    // respect the limit by themselves.
    scene.Frame();
    emitter.EmitCount(100);
    emitter.EmitOne(Vector3f::zero, Vector3f::zero, 1, 1, ColorRGBA32());
    EXPECT_EQ(emitter.GetParticleCount(), kMaxParticleCount);
    // Clearing first makes the negative count meet an empty emitter, where any subtraction would
    // take the size below zero.
    emitter.ClearParticles();
    emitter.EmitCount(-3);
    EXPECT_EQ(emitter.GetParticleCount(), 0) << "a negative count adds nothing";
    emitter.EmitCount(0);
    EXPECT_EQ(emitter.GetParticleCount(), 0);
}

// Puts x in both the position and the velocity, on different axes, so a record can still be
// recognised after others were dropped and a mix-up of the two fields shows.
ScriptParticle Record(float x, float energy)
{
    return ScriptParticle{Vector3f(x, 0, 0), Vector3f(0, x, 0), 0.5f, energy, ColorRGBAf(1, 0.5f, 0, 1)};
}

TEST_F(Emitter, ScriptRecordsRoundTripAndDropDeadOnes)
{
    auto& emitter = Get<EllipsoidParticleEmitter>(scene.Make("e", {"EllipsoidParticleEmitter"}));
    // The second record has no energy and is dropped, so the third moves up to index 1. The third
    // asks for more seconds than the tick ceiling allows.
    const ScriptParticle three[3] = {Record(1, 2.0f), Record(2, 0.0f), Record(3, 2000000.0f)};
    emitter.SetParticles(three, 3);
    ASSERT_EQ(emitter.GetParticleCount(), 2);
    ScriptParticle back[2];
    ASSERT_TRUE(emitter.GetParticles(back, 0, 2));
    EXPECT_EQ(back[0].position.x, 1);
    EXPECT_EQ(back[1].position.x, 3);
    EXPECT_EQ(back[1].velocity.y, 3);
    EXPECT_EQ(back[0].energy, 2.0f);
    // Energy comes back from ticks, not from the seconds written: 2000000 s was raised to the
    // ceiling of 0x7ffffffe ticks and reads as about 2097152 s.
    EXPECT_EQ(back[1].energy, 2147483646.0f / 1024.0f);
    // Colours are kept as bytes, so 0.5 returns only to within one step of 1/255.
    EXPECT_NEAR(back[0].color.g, 0.5f, 1.0f / 255);
    // The box covers every written position, the dropped one too.
    EXPECT_EQ(emitter.GetState().bounds.m_Min.x, 1);
    EXPECT_EQ(emitter.GetState().bounds.m_Max.x, 3);

    LogCapture log;
    // The arguments are a start and a count: 1 + 2 reaches past the two live particles. The range
    // is checked as a whole before any copying, so a bad request leaves the buffer as it was.
    EXPECT_FALSE(emitter.GetParticles(back, 1, 2));
    EXPECT_FALSE(emitter.GetParticles(back, -1, 1));
    EXPECT_TRUE(log.Contains("Reading out of bounds particles"));
    EXPECT_EQ(back[0].position.x, 1) << "nothing written";

    std::vector<ScriptParticle> many(20000, Record(0, 1));
    LogCapture tooMany;
    emitter.SetParticles(many.data(), static_cast<int>(many.size()));
    EXPECT_TRUE(tooMany.Contains("You are assigning more than 16250 particles"));
    EXPECT_EQ(emitter.GetParticleCount(), kMaxParticleCount);
}

TEST_F(Emitter, JoinsTheUpdateListOnlyWhileActive)
{
    Zelvo::GameObject& go = scene.Make("e", {"EllipsoidParticleEmitter"});
    auto& emitter = Get<EllipsoidParticleEmitter>(go);
    emitter.m_MinEmission = emitter.m_MaxEmission = 600.0f; // ten a frame
    EXPECT_TRUE(emitter.IsInUpdateList());
    go.Deactivate(0);
    EXPECT_FALSE(emitter.IsInUpdateList());
    // Emitting by hand works on an inactive emitter, but must not bring it back into the update
    // list. The life of 1 s outlasts the frame below, so the count of 1 shows that nothing was
    // born.
    emitter.EmitOne(Vector3f::zero, Vector3f::zero, 1, 1, ColorRGBA32());
    EXPECT_FALSE(emitter.IsInUpdateList());
    scene.Frame();
    EXPECT_EQ(emitter.GetParticleCount(), 1) << "an inactive emitter is not updated";
    go.Activate();
    EXPECT_TRUE(emitter.IsInUpdateList());
    scene.Frame();
    EXPECT_GT(emitter.GetParticleCount(), 1);
}

TEST_F(Emitter, EllipsoidShellAndLocalSpace)
{
    // The object stands at x 100 so that positions mistakenly given in world space miss the
    // ellipsoid equation by far: 100 x 100 / 4 is 2500, not 1.
    Zelvo::GameObject& go = scene.Make("e", {"EllipsoidParticleEmitter"}, Vector3f(100, 0, 0));
    auto& emitter = Get<EllipsoidParticleEmitter>(go);
    emitter.m_Ellipsoid = Vector3f(2, 1, 1);
    emitter.m_MinEmitterRange = 1.0f;
    emitter.m_UseWorldSpace = false;
    emitter.m_EmitterVelocityScale = 1000.0f; // no effect in local space
    emitter.EmitCount(200);
    ASSERT_EQ(emitter.GetParticleCount(), 200);
    for (const Vector3f& p : emitter.GetPositions())
    {
        // On the surface: (x/2)^2 + y^2 + z^2 = 1, around the local origin.
        EXPECT_NEAR(p.x * p.x / 4 + p.y * p.y + p.z * p.z, 1.0f, 1e-4f);
    }
    for (const Particle& p : emitter.GetParticleArray())
        EXPECT_EQ(SqrMagnitude(p.velocity), 0.0f);

    emitter.ClearParticles();
    // A zero ellipsoid has no surface direction to build tangents from. Dividing by its zero
    // length would give NaN, so the tangent velocity has to be skipped altogether.
    emitter.m_Ellipsoid = Vector3f::zero;
    emitter.m_TangentVelocity = Vector3f(1, 1, 1);
    emitter.EmitCount(10);
    for (size_t i = 0; i < 10; ++i)
    {
        EXPECT_EQ(emitter.GetPositions()[i], Vector3f::zero);
        EXPECT_EQ(emitter.GetParticleArray()[i].velocity, Vector3f::zero) << "no tangents on a point";
    }
}

// Mesh emitters ---------------------------------------------------------------------------------------

class MeshEmitter : public Emitter
{
protected:
    void SetUp() override
    {
        m_Mesh = static_cast<Mesh*>(Object::Produce(ClassID(Mesh)));
        Zelvo::GameObject& go = scene.Make("mesh", {"MeshFilter", "MeshParticleEmitter"});
        emitter = &Get<MeshParticleEmitter>(go);
        // The mesh goes to the filter only, never straight to the emitter, so the tests also rely
        // on the emitter picking it up from there.
        Get<MeshFilter>(go).SetSharedMesh(PPtr<Mesh>(m_Mesh));
    }
    void TearDown() override { DeleteObject(m_Mesh); }

    // Fills the one submesh, index 0. The strip flag decides how the indices are read: {0, 1, 2,
    // 2, 3} is three triangles as a strip, each sharing two indices with the one before.
    void SetMesh(const std::vector<Vector3f>& vertices, const std::vector<UInt32>& indices, bool strip)
    {
        m_Mesh->SetVertices(vertices.data(), static_cast<int>(vertices.size()));
        m_Mesh->SetSubMeshCount(1);
        m_Mesh->SetIndices(indices.data(), static_cast<int>(indices.size()), 0, strip);
    }

    Mesh* m_Mesh = nullptr;
    MeshParticleEmitter* emitter = nullptr;
};

const std::vector<Vector3f> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

TEST_F(MeshEmitter, TakesItsMeshFromTheFilter)
{
    EXPECT_EQ(emitter->GetMesh().Get(), m_Mesh);
}

TEST_F(MeshEmitter, SystematicWalkContinuesAcrossCalls)
{
    SetMesh(kSquare, {0, 1, 2, 0, 2, 3}, false);
    emitter->m_Systematic = true;
    emitter->EmitCount(6);
    emitter->EmitCount(6);
    // The walk goes over the vertices, not the index list, which would give 0, 1, 2, 0, 2, 3. The
    // first call ends on vertex 1, so the second must begin at 2 and not at 0.
    const int expected[12] = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3};
    ASSERT_EQ(emitter->GetParticleCount(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(emitter->GetPositions()[static_cast<size_t>(i)], kSquare[static_cast<size_t>(expected[i])])
            << i;
}

TEST_F(MeshEmitter, TrianglesOfAStripAvoidDegenerateOnes)
{
    // Triangles (0,1,2) and (1,2,2), (2,2,3): only the first has area, at z 0; vertex 3 alone is at z 5.
    SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 5}}, {0, 1, 2, 2, 3}, true);
    emitter->m_InterpolateTriangles = true;
    emitter->EmitCount(300);
    ASSERT_EQ(emitter->GetParticleCount(), 300);
    for (const Vector3f& p : emitter->GetPositions())
    {
        EXPECT_EQ(p.z, 0.0f);
        EXPECT_LE(p.x + p.y, 1.0f + 1e-5f);
    }
}

TEST_F(MeshEmitter, MeshesWithNothingToEmitFromAddNoParticles)
{
    const struct
    {
        const char* name;
        std::vector<UInt32> indices;
        bool strip;
        bool interpolate;
    } cases[] = {
        {"AllDegenerateStrip", {0, 0, 1, 1, 2, 2}, true, true},
        {"ShortStrip", {0, 1}, true, true},
        {"NoIndices", {}, false, false},
    };
    for (const auto& c : cases)
    {
        SetMesh(kSquare, c.indices, c.strip);
        emitter->m_InterpolateTriangles = c.interpolate;
        emitter->EmitCount(50);
        EXPECT_EQ(emitter->GetParticleCount(), 0) << c.name;
        // Positions and particles are parallel arrays, so an emission that is given up must leave
        // both empty.
        EXPECT_EQ(emitter->GetPositions().size(), 0u) << c.name;
    }
    emitter->SetMesh(PPtr<Mesh>());
    emitter->EmitCount(5);
    EXPECT_EQ(emitter->GetParticleCount(), 0);
}

TEST_F(MeshEmitter, NormalVelocityFollowsTheMeshNormals)
{
    SetMesh(kSquare, {0, 1, 2, 0, 2, 3}, false);
    const Vector3f normals[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    m_Mesh->SetNormals(normals, 4);
    emitter->m_MinNormalVelocity = emitter->m_MaxNormalVelocity = 3.0f;
    emitter->m_InterpolateTriangles = true;
    // The scale of 2 stretches the positions but not the speed along the normal, which stays 3
    // instead of becoming 6.
    emitter->GetGameObject().QueryComponent<Transform>()->SetLocalScale(Vector3f(2, 2, 2));
    emitter->EmitCount(20);
    ASSERT_EQ(emitter->GetParticleCount(), 20);
    for (size_t i = 0; i < 20; ++i)
    {
        EXPECT_NEAR(emitter->GetParticleArray()[i].velocity.z, 3.0f, 1e-5f);
        EXPECT_LE(emitter->GetPositions()[i].x, 2.0f + 1e-5f) << "scaled by the world scale";
    }
}
} // namespace
