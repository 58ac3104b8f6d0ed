// 50 character controllers walking in circles among a few crates on a floor, each moved once per step
// and then written back and stepped through the physics manager, beside a bare Bullet world doing the same
// moves by hand: three capsule sweeps per move (up by the step offset, along, back down) with kinematic
// capsules. "ratio" is the bare time over ours.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Benchmarks/BenchmarkSupport.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"

namespace
{
const int kControllers = 50;
const int kCrates = 20;
const int kSteps = 60;
const float kDt = 0.02f;
const float kSpeed = 2.5f; // units per second
const float kStepOffset = 0.3f;
// The gap a bare sweep keeps from what it meets, in the same units as the positions.
const float kSkin = 0.08f;

Vector3f ControllerStart(int i)
{
    // Rows of ten, 3 units apart: controller 23 starts at (9, 1.1, 6). The bare capsule is 2 units
    // tall, so at 1.1 its bottom hangs 0.1 above the floor's top at y = 0, just more than the
    // skin.
    return Vector3f((float)(i % 10) * 3.0f, 1.1f, (float)(i / 10) * 3.0f);
}

Vector3f CratePosition(int i)
{
    // Rows of five, 6 units apart: crate 7 is at (13.5, 0.5, 4.5). The 1.5 offset places crates
    // midway between starting controllers, so nobody begins inside one.
    return Vector3f(1.5f + (float)(i % 5) * 6.0f, 0.5f, 1.5f + (float)(i / 5) * 3.0f);
}

/// Each controller turns slowly, so the walkers meet crates and each other.
Vector3f Motion(int controller, int step)
{
    // Each controller starts one radian on from its neighbour and turns 0.05 per step, nearly half
    // a circle in 60 steps. A step is 0.05 units long, with a small constant pull down to keep it
    // on the floor.
    const float angle = (float)step * 0.05f + (float)controller;
    return Vector3f(std::cos(angle) * kSpeed * kDt, -0.02f, std::sin(angle) * kSpeed * kDt);
}

void EnsureEngine()
{
    static bool done = false;
    if (done)
        return;
    // Scenes are rebuilt for each iteration, but registration and the physics manager are made
    // once and outlive them all.
    done = true;
    Object::InitializeAllClasses();
    InitializeMessageIdentifiers();
    Object::InitializeClassesAfterGraphics();
    BuildMessageHandlerTables();
    RegisterDefaultTagsAndLayers();
    PhysicsManager* manager = static_cast<PhysicsManager*>(Object::Produce(ClassID(PhysicsManager)));
    GetManagerTable().m_Managers[kPhysicsManagerSlot] = manager;
}

Zelvo::GameObject* MakeObject(const Vector3f& position, int classID)
{
    Zelvo::GameObject* gameObject = CreateGameObjectWithComponents("Object", {"Transform"});
    gameObject->QueryComponent<Transform>()->SetPosition(position);
    std::string error;
    AddComponent(*gameObject, classID, nullptr, &error);
    return gameObject;
}

struct EngineScene
{
    std::vector<Zelvo::GameObject*> objects;
    std::vector<CharacterController*> controllers;
    EngineScene()
    {
        EnsureEngine();
        Zelvo::GameObject* floor = MakeObject(Vector3f(15.0f, -0.5f, 7.5f), ClassID(BoxCollider));
        // The box is centred at y = -0.5 and 1 high, so its top is at 0. BareScene's floorShape is
        // the same box given as half extents.
        floor->QueryComponent<BoxCollider>()->SetSize(Vector3f(60.0f, 1.0f, 40.0f));
        objects.push_back(floor);
        for (int i = 0; i < kCrates; ++i)
            objects.push_back(MakeObject(CratePosition(i), ClassID(BoxCollider)));
        for (int i = 0; i < kControllers; ++i)
        {
            objects.push_back(MakeObject(ControllerStart(i), ClassID(CharacterController)));
            controllers.push_back(objects.back()->QueryComponent<CharacterController>());
            // Matches the radius of the bare scene's capsule; change both together.
            controllers.back()->SetRadius(0.3f);
        }
    }
    ~EngineScene()
    {
        // Reverse order of creation: the controllers go before the crates, and the floor goes
        // last.
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            DeleteObject(*it);
    }
    void Frame(int step)
    {
        for (int i = 0; i < kControllers; ++i)
            controllers[i]->Move(Motion(i, step));
        UpdateCharacterControllers();
        GetPhysicsManager().Simulate(kDt);
    }
};

struct NotSelf : btCollisionWorld::ClosestConvexResultCallback
{
    // The direction is normalized, so from and to must differ; Sweep ensures it by always adding
    // the skin to the distance.
    NotSelf(const btCollisionObject* self, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), self(self), direction((to - from).normalized())
    {
    }
    // The sweep starts inside the walker's own capsule, which would otherwise count as a hit. This
    // replaces the base class's group and mask test, so every other body is considered.
    bool needsCollision(btBroadphaseProxy* proxy) const override { return proxy->m_clientObject != self; }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        // Surfaces that do not face the motion are skipped, and returning the current fraction
        // leaves the search as it was. Walking level over the floor gives a dot product of 0 and
        // is ignored; sweeping down onto it gives -1 and counts.
        if (result.m_hitNormalLocal.dot(direction) > -1e-4f)
            return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    const btCollisionObject* self;
    btVector3 direction;
};

struct BareScene
{
    // The world keeps pointers to the four members before it, so they must be declared first, to
    // be built before it and destroyed after it.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape floorShape{btVector3(30.0f, 0.5f, 20.0f)};
    btBoxShape crateShape{btVector3(0.5f, 0.5f, 0.5f)};
    btCapsuleShape capsule{0.3f, 1.4f};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<btRigidBody*> walkers;

    BareScene()
    {
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        Add(&floorShape, btVector3(15.0f, -0.5f, 7.5f), false);
        for (int i = 0; i < kCrates; ++i)
        {
            const Vector3f p = CratePosition(i);
            Add(&crateShape, btVector3(p.x, p.y, p.z), false);
        }
        for (int i = 0; i < kControllers; ++i)
        {
            const Vector3f p = ControllerStart(i);
            walkers.push_back(Add(&capsule, btVector3(p.x, p.y, p.z), true));
        }
    }
    btRigidBody* Add(btCollisionShape* shape, const btVector3& position, bool kinematic)
    {
        // Zero mass makes the body immovable for the solver, and without a motion state its start
        // transform comes from the info.
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape);
        info.m_startWorldTransform.setOrigin(position);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody* body = bodies.back().get();
        if (kinematic)
        {
            // Marks a walker as moved by the caller; disabling deactivation keeps it from being
            // put to sleep.
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setActivationState(DISABLE_DEACTIVATION);
        }
        world.addRigidBody(body);
        return body;
    }
    ~BareScene()
    {
        // The bodies are destroyed before the world, being declared after it, so they are taken
        // out of it first.
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
    }
    /// Sweeps along the unit direction, stopping the skin short of what it meets.
    btVector3 Sweep(btRigidBody* self, const btVector3& from, const btVector3& direction, float distance)
    {
        // Looks one skin further than it may travel, so an obstacle just past the end still
        // shortens the move.
        const btVector3 to = from + direction * (distance + kSkin);
        NotSelf callback(self, from, to);
        world.convexSweepTest(&capsule, btTransform(btQuaternion::getIdentity(), from),
                              btTransform(btQuaternion::getIdentity(), to), callback);
        float travel = distance;
        if (callback.hasHit())
            travel =
                std::clamp((float)callback.m_closestHitFraction * (distance + kSkin) - kSkin, 0.0f, distance);
        return from + direction * travel;
    }
    void Frame(int step)
    {
        for (int i = 0; i < kControllers; ++i)
        {
            btRigidBody* walker = walkers[i];
            const Vector3f motion = Motion(i, step);
            btVector3 side(motion.x, 0.0f, motion.z);
            const float length = (float)side.length();
            btVector3 position = walker->getWorldTransform().getOrigin();
            position = Sweep(walker, position, btVector3(0, 1, 0), kStepOffset);
            // The length is 0.05 for every motion, so the division is never by zero. A blocked
            // walker stops here; it does not slide along the obstacle.
            position = Sweep(walker, position, side / length, length);
            // Comes down by the step offset plus the pull: 0.3 + 0.02 = 0.32.
            position = Sweep(walker, position, btVector3(0, -1, 0), kStepOffset - motion.y);
            walker->getWorldTransform().setOrigin(position);
            // The transform was set directly, so the broadphase box is refreshed at once; walkers
            // later in this loop then sweep against the new position.
            world.updateSingleAabb(walker);
        }
        // Zero substeps makes Bullet take one step of exactly kDt instead of interpolating between
        // fixed steps.
        world.stepSimulation(kDt, 0, kDt);
    }
};

template <class Scene>
void RunFrames(Scene& scene)
{
    for (int step = 0; step < kSteps; ++step)
        scene.Frame(step);
}

double BareSeconds()
{
    // Times all 60 frames on each of three fresh scenes and keeps the fastest, in thread CPU
    // seconds.
    return BenchmarkSupport::FastestSecondsOnFreshScenes<BareScene>(3, [](BareScene& scene)
                                                                    { RunFrames(scene); });
}
} // namespace

static void CharacterControllers50Moving(benchmark::State& state)
{
    // Static, so the baseline is measured once even if the library calls this function again.
    static const double bare = BareSeconds();
    BenchmarkSupport::TimeOnFreshScenes<EngineScene>(state, [](EngineScene& scene) { RunFrames(scene); });
    // Both times cover the same 60 frames, so the ratio needs no further scaling.
    state.counters["ratio"] = BenchmarkSupport::Ratio(bare);
}
// A fixed count keeps the untimed scene building from stretching the run while the library
// searches for an iteration count.
BENCHMARK(CharacterControllers50Moving)->Unit(benchmark::kMillisecond)->Iterations(5);

static void BareBulletSweeps50Capsules(benchmark::State& state)
{
    BenchmarkSupport::TimeOnFreshScenes<BareScene>(state, [](BareScene& scene) { RunFrames(scene); });
}
BENCHMARK(BareBulletSweeps50Capsules)->Unit(benchmark::kMillisecond)->Iterations(5);
