// Ageing, colour over life, forces and growth of the animator; bounces, kills and messages of the world
// collider, including handlers that change the particles under the collider's loop.

#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Particles/WorldParticleCollider.h"
#include "Tests/Particles/ParticleTestScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
TEST(LerpColorBytes, BlendsTwoChannelsAtATime)
{
    const ColorRGBA32 a(255, 255, 255, 10), b(255, 255, 255, 180);
    // Half way from 10 to 180 is 95. The channels that are 255 on both sides have to stay 255,
    // with nothing carried over from a neighbour.
    EXPECT_EQ(LerpColorBytes(a, b, 128), ColorRGBA32(255, 255, 255, 95));
    EXPECT_EQ(LerpColorBytes(a, b, 0), a);
    const ColorRGBA32 c(0, 100, 200, 255), d(200, 0, 100, 0);
    // At 255 the blend may miss the second colour by one step, whereas 0 has to give the first
    // colour exactly.
    const ColorRGBA32 e = LerpColorBytes(c, d, 255);
    EXPECT_NEAR(e.r, d.r, 1);
    EXPECT_NEAR(e.g, d.g, 1);
    EXPECT_NEAR(e.b, d.b, 1);
    EXPECT_NEAR(e.a, d.a, 1);
}

class Animator : public testing::Test
{
protected:
    void SetUp() override
    {
        Zelvo::GameObject& go = scene.Make("smoke", {"EllipsoidParticleEmitter", "ParticleAnimator"});
        emitter = &Get<EllipsoidParticleEmitter>(go);
        animator = &Get<ParticleAnimator>(go);
        // With automatic emission off, the only particles are those a test emits itself.
        emitter->SetEmit(false);
        for (int i = 0; i < 5; ++i)
            animator->m_ColorAnimation[i] = ColorRGBA32(static_cast<UInt8>(10 * i), 0, 0, 255);
    }
    /// One particle with this life, animated by one frame of the scene.
    Particle& Animate(float seconds, float maxEnergy)
    {
        // Clearing first puts the new particle at index 0. The reference returned points into the
        // emitter's own array, so read it before the next call, which clears that array.
        emitter->ClearParticles();
        emitter->m_MaxEnergy = maxEnergy;
        emitter->EmitOne(Vector3f::zero, Vector3f::zero, 1, seconds, ColorRGBA32());
        scene.Frame();
        return emitter->GetParticleArray()[0];
    }

    ParticleTestScene scene;
    EllipsoidParticleEmitter* emitter = nullptr;
    ParticleAnimator* animator = nullptr;
};

// The frame ages the particle before colouring it. The first case therefore adds one frame time,
// which leaves 1.5 of 3 s and lands on the middle key, red 20.
TEST_F(Animator, ColourFollowsTheKeysFromBirthToDeath)
{
    // Keys run from colorAnimation[0] at birth to [4] at death: red 0, 10, 20, 30, 40.
    EXPECT_NEAR(Animate(1.5f + scene.DeltaTime(), 3.0f).color.r, 20, 1); // half way
    EXPECT_NEAR(Animate(3.5f, 3.0f).color.r, 0, 1);                      // above the full life: the first key
    // A frame of 1/60 s leaves about 0.003 of the 0.02 s, which is close enough to death for the
    // last key.
    EXPECT_NEAR(Animate(0.02f, 3.0f).color.r, 40, 1);                    // near death
}

TEST_F(Animator, ZeroOrNegativeMaximumEnergyKeepsColoursInTheTable)
{
    // Zero and negative maxima give no usable fraction of life, and NaN fails every ordered
    // comparison, so a plain range check can let it through. Which key results is left open.
    for (float maxEnergy : {0.0f, -2.0f, std::nanf("")})
    {
        const UInt8 red = Animate(1.0f, maxEnergy).color.r;
        EXPECT_TRUE(red == 0 || red == 10 || red == 20 || red == 30 || red == 40)
            << "max energy " << maxEnergy << " gave " << int(red);
    }
}

// The particle that dies is emitted first, so the survivor has to move down to index 0. Positions
// are read from a separate array, so the checks also show that both arrays moved together.
TEST_F(Animator, RemovesDeadParticlesAndMovesTheRest)
{
    emitter->EmitOne(Vector3f::zero, Vector3f(0, 60, 0), 1, 0.001f, ColorRGBA32()); // dies this frame
    emitter->EmitOne(Vector3f::zero, Vector3f(60, 0, 0), 1, 10.0f, ColorRGBA32());
    animator->m_Force = Vector3f(0, -60, 0);
    animator->m_SizeGrow = 1.0f;
    scene.Frame();
    ASSERT_EQ(emitter->GetParticleCount(), 1);
    const Particle& p = emitter->GetParticleArray()[0];
    // v = F dt + v = (60, -1, 0); x = v dt.
    EXPECT_NEAR(p.velocity.y, -1.0f, 1e-5f);
    EXPECT_NEAR(emitter->GetPositions()[0].x, 1.0f, 1e-5f);
    // Growth compounds: a value of 1 doubles the size in a second, so a frame multiplies it by 2
    // to the power of the frame time. Adding 1/60 instead would give 1.0167 rather than 1.0116.
    EXPECT_NEAR(p.size, std::pow(2.0f, scene.DeltaTime()), 1e-5f);
    EXPECT_EQ(emitter->GetState().bounds.m_Max.x, emitter->GetPositions()[0].x);

    // The survivor still has its speed of 60, so it would move by another unit if the frame
    // simulated it.
    animator->m_StopSimulation = true;
    const Vector3f frozen = emitter->GetPositions()[0];
    scene.Frame();
    EXPECT_EQ(emitter->GetPositions()[0], frozen);
}

// World collider ----------------------------------------------------------------------------------------

class Collider : public testing::Test
{
protected:
    void SetUp() override
    {
        physics = static_cast<PhysicsManager*>(Object::Produce(ClassID(PhysicsManager)));
        GetManagerTable().m_Managers[kPhysicsManagerSlot] = physics;
        // The box is 1 high and centred at -0.5, which puts the floor's top at y 0.
        Zelvo::GameObject& floor = scene.Make("Floor", {"BoxCollider"}, Vector3f(0, -0.5f, 0));
        Get<BoxCollider>(floor).SetSize(Vector3f(40, 1, 40));
        Zelvo::GameObject& go = scene.Make("Sparks", {"EllipsoidParticleEmitter", "WorldParticleCollider"});
        emitter = &Get<EllipsoidParticleEmitter>(go);
        collider = &Get<WorldParticleCollider>(go);
        emitter->SetEmit(false);
    }
    void TearDown() override
    {
        // The slot is emptied before the manager is deleted, so the table never holds a dangling
        // pointer. The scene is a member and is destroyed only after this.
        GetManagerTable().m_Managers[kPhysicsManagerSlot] = nullptr;
        DeleteObject(physics);
    }
    /// A particle that went through the floor this frame: from y 0.1, at speed 10 downwards.
    void FallingParticle(float x = 0.0f)
    {
        // With a frame of 1/60 s the particle is placed at 0.1 - 0.167 = -0.067, already below the
        // floor's top. Its position is the end of the step, and the start follows from its
        // velocity.
        const float dt = scene.DeltaTime();
        emitter->EmitOne(Vector3f(x, 0.1f - 10.0f * dt, 0), Vector3f(0, -10, 0), 2.0f, 5.0f, ColorRGBA32());
    }

    ParticleTestScene scene;
    PhysicsManager* physics = nullptr;
    EllipsoidParticleEmitter* emitter = nullptr;
    WorldParticleCollider* collider = nullptr;
};

TEST_F(Collider, BouncesOffTheFloor)
{
    // A factor of 1 keeps the whole speed, so -10 becomes 10. The height comes to 0.02 + 0.067,
    // about 0.087.
    collider->m_BounceFactor = 1.0f;
    FallingParticle();
    scene.Frame();
    ASSERT_EQ(emitter->GetParticleCount(), 1);
    const float dt = scene.DeltaTime();
    EXPECT_NEAR(emitter->GetParticleArray()[0].velocity.y, 10.0f, 1e-4f);
    // Lifted by 1/100 of its size, then the rest of the step (10 dt - 0.1) upwards.
    EXPECT_NEAR(emitter->GetPositions()[0].y, 0.02f + (10.0f * dt - 0.1f), 1e-4f);
}

TEST_F(Collider, KillsAndMissesAsConfigured)
{
    // In the first row no speed is left, which is below 0.1. In the second the loss of 10 exceeds
    // the 5 s of life, and a kill velocity of 0 rules out speed as the cause. The third would kill
    // on both counts, but its empty mask prevents the hit. The last keeps a speed of 5 and about 4
    // s of life.
    const struct
    {
        const char* name;
        float bounce, killVelocity, energyLoss;
        UInt32 layers;
        int survivors;
    } cases[] = {
        {"StoppedDies", 0.0f, 0.1f, 0.0f, 0xFFFFFFFFu, 0},
        {"LifeTakenDies", 1.0f, 0.0f, 10.0f, 0xFFFFFFFFu, 0},
        {"NoLayersNoHit", 0.0f, 0.1f, 10.0f, 0u, 1},
        {"Bounces", 0.5f, 0.1f, 1.0f, 0xFFFFFFFFu, 1},
    };
    for (const auto& c : cases)
    {
        emitter->ClearParticles();
        collider->m_BounceFactor = c.bounce;
        collider->m_MinKillVelocity = c.killVelocity;
        collider->m_CollisionEnergyLoss = c.energyLoss;
        collider->m_CollidesWith = BitField(c.layers);
        FallingParticle();
        scene.Frame();
        EXPECT_EQ(emitter->GetParticleCount(), c.survivors) << c.name;
    }
}

TEST_F(Collider, LocalSpaceCollidesWithWorldGeometry)
{
    collider->m_BounceFactor = 1.0f;
    emitter->m_UseWorldSpace = false;
    Transform& transform = Get<Transform>(emitter->GetGameObject());
    // At height 5 with local x pointing up, the floor's top lies at local x -5.
    transform.SetPosition(Vector3f(0, 5, 0));
    transform.SetRotation(Quaternionf(0, 0, std::sqrt(0.5f), std::sqrt(0.5f))); // local x is world y
    const float dt = scene.DeltaTime();
    // Local (-4.9 - 10 dt, 0, 0) is world y 0.1 - 10 dt; moving along local -x is falling.
    emitter->EmitOne(Vector3f(-4.9f - 10.0f * dt, 0, 0), Vector3f(-10, 0, 0), 2.0f, 5.0f, ColorRGBA32());
    scene.Frame();
    ASSERT_EQ(emitter->GetParticleCount(), 1);
    // Velocity and position are read back in local space, so the result of the hit has to be
    // turned back from world space.
    EXPECT_NEAR(emitter->GetParticleArray()[0].velocity.x, 10.0f, 1e-3f);
    EXPECT_NEAR(emitter->GetPositions()[0].x, -5.0f + 0.02f + (10.0f * dt - 0.1f), 1e-3f);
}

TEST_F(Collider, MessagesGoToBothGameObjects)
{
    collider->m_SendCollisionMessage = true;
    FallingParticle();
    scene.Frame();
    // The Transforms record: the particle system's own game object first.
    EXPECT_EQ(ParticleMessageLog(), (std::vector<std::string>{"Sparks<-Floor", "Floor<-Sparks"}));
}

TEST_F(Collider, HandlersMayChangeTheParticlesUnderTheLoop)
{
    collider->m_SendCollisionMessage = true;
    // The handlers are plain function pointers, so their lambdas cannot capture the emitter and
    // reach it through a static instead.
    static EllipsoidParticleEmitter* sEmitter;
    // Assigned apart from the declaration, because a static's initializer runs only once while
    // each run of the test has a new emitter.
    sEmitter = emitter;
    // The rows empty the array, shrink it to one, grow it and remove its owner, all while the
    // collider is still handling hits. DestroyEmitter has to stay last, as it leaves no emitter
    // for another row.
    const struct
    {
        const char* name;
        void (*action)(Zelvo::GameObject&);
    } cases[] = {
        {"Clear", [](Zelvo::GameObject&) { sEmitter->ClearParticles(); }},
        {"ReplaceWithOne",
         [](Zelvo::GameObject&)
         {
             const ScriptParticle one{Vector3f(0, 50, 0), Vector3f::zero, 1, 1, ColorRGBAf(1, 1, 1, 1)};
             sEmitter->SetParticles(&one, 1);
         }},
        {"AddMany", [](Zelvo::GameObject&) { sEmitter->EmitCount(500); }},
        {"DestroyEmitter",
         [](Zelvo::GameObject& receiver)
         {
             // The floor receives messages too, so the name picks out the emitter's own object.
             // The null check keeps a later message from deleting the emitter twice.
             if (receiver.GetName() == "Sparks" && sEmitter != nullptr)
             {
                 DeleteObject(sEmitter);
                 sEmitter = nullptr;
             }
         }},
    };
    for (const auto& c : cases)
    {
        if (sEmitter == nullptr)
            break;
        sEmitter->ClearParticles();
        // The ten particles stand at x 0 to 9, well within the floor's half width of 20, so a
        // handler can run while other hits are still to come.
        for (int i = 0; i < 10; ++i)
            FallingParticle(static_cast<float>(i));
        ParticleMessageAction() = c.action;
        scene.Frame();
        // The action is held outside the test, so it is reset before anything else can trigger it.
        ParticleMessageAction() = nullptr;
        if (sEmitter != nullptr)
        {
            EXPECT_LE(sEmitter->GetParticleCount(), kMaxParticleCount) << c.name;
        }
    }
    // Only the DestroyEmitter handler sets this to null, so the check proves that it ran.
    EXPECT_EQ(sEmitter, nullptr);
}
} // namespace
