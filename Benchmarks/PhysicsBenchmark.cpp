// 1,000 boxes and spheres falling into a pile, stepped through the physics manager (our kit layer, the
// write-back into the Transforms and the reports) beside a bare Bullet world with the same bodies; and
// RaycastAll through 500 boxes beside Bullet's own all-hits ray test; a swinging chain of 20 hinged links
// beside the same chain of Bullet hinges. "ratio" is the bare time over ours.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "Benchmarks/BenchmarkSupport.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/Joints.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"

namespace
{
// BodyPosition puts 100 bodies in a layer, so 1000 fills the ten layers; a larger count stacks
// more layers on top instead of widening the grid.
const int kBodies = 1000;
// At kDt = 0.02 this is 1.2 simulated seconds per scene, covering both the fall and the pile-up.
const int kSteps = 60;
const int kRayShapes = 500;
const float kDt = 0.02f;

// Example: i = 237 gives x = 7 * 1.05 = 7.35, y = 0.6 + 2 * 1.1 = 2.8, z = 3 * 1.05 = 3.15.
// Against the bare world's unit shapes that leaves gaps of 0.05 sideways and 0.1 between layers,
// so nothing starts out overlapping.
Vector3f BodyPosition(int i)
{
    // A 10 x 10 grid, ten layers high, close enough that the bodies land on each other.
    return Vector3f((float)(i % 10) * 1.05f, 0.6f + (float)(i / 100) * 1.1f, (float)((i / 10) % 10) * 1.05f);
}

// Runs its body once per process. The manager it puts in the slot stays there for every later
// benchmark, so each scene has to delete its own objects or they would be stepped and hit by the
// next one.
void EnsureEngine()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    Object::InitializeAllClasses();
    InitializeMessageIdentifiers();
    Object::InitializeClassesAfterGraphics();
    BuildMessageHandlerTables();
    RegisterDefaultTagsAndLayers();
    PhysicsManager* manager = static_cast<PhysicsManager*>(Object::Produce(ClassID(PhysicsManager)));
    GetManagerTable().m_Managers[kPhysicsManagerSlot] = manager;
}

// The position is set before the collider and body are added, so they are created in place instead
// of being moved afterwards. The caller owns the result and releases it with DeleteObject.
Zelvo::GameObject* MakeObject(const Vector3f& position, int colliderClass, bool body)
{
    Zelvo::GameObject* gameObject = CreateGameObjectWithComponents("Body", {"Transform"});
    gameObject->QueryComponent<Transform>()->SetPosition(position);
    std::string error;
    AddComponent(*gameObject, colliderClass, nullptr, &error);
    if (body)
        AddComponent(*gameObject, ClassID(Rigidbody), nullptr, &error);
    return gameObject;
}

struct EngineScene
{
    std::vector<Zelvo::GameObject*> objects;
    EngineScene()
    {
        EnsureEngine();
        // Centre y = -0.5 with height 1 puts the top face at y = 0. The 40 x 40 slab reaches well
        // past the grid, which spans 0 to 9.45 on x and z. It gets no Rigidbody, so it stays put.
        Zelvo::GameObject* floor = MakeObject(Vector3f(5.0f, -0.5f, 5.0f), ClassID(BoxCollider), false);
        floor->QueryComponent<BoxCollider>()->SetSize(Vector3f(40.0f, 1.0f, 40.0f));
        objects.push_back(floor);
        for (int i = 0; i < kBodies; ++i)
            objects.push_back(
                MakeObject(BodyPosition(i), i % 2 ? ClassID(SphereCollider) : ClassID(BoxCollider), true));
    }
    ~EngineScene()
    {
        // Reverse order of creation: the bodies go first and the floor they rest on goes last.
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            DeleteObject(*it);
    }
};

// Member order matters: the world is built from pointers to the members above it, and the shapes
// must exist before the bodies that use them.
struct BareScene
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    // Bullet takes half extents, so this equals the 40 x 1 x 40 size given to the engine's floor.
    btBoxShape floorShape{btVector3(20.0f, 0.5f, 20.0f)};
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    btSphereShape sphereShape{0.5f};
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    // With dynamic set, builds the same falling pile as EngineScene; otherwise a row of static
    // boxes for the ray test. A count of 0 without dynamic leaves an empty world with gravity,
    // which BareChain fills itself.
    explicit BareScene(int count, bool dynamic)
    {
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        if (dynamic)
            Add(&floorShape, btVector3(5.0f, -0.5f, 5.0f), 0.0f);
        for (int i = 0; i < count; ++i)
        {
            const Vector3f p = dynamic ? BodyPosition(i) : Vector3f(0.0f, 0.0f, 2.0f + (float)i * 2.0f);
            // Odd indices are spheres only in the pile, matching EngineScene; the ray row is all
            // boxes. Mass 0 makes a body static in Bullet.
            Add(i % 2 && dynamic ? static_cast<btCollisionShape*>(&sphereShape) : &boxShape,
                btVector3(p.x, p.y, p.z), dynamic ? 1.0f : 0.0f);
        }
    }
    void Add(btCollisionShape* shape, const btVector3& position, float mass)
    {
        btVector3 inertia(0, 0, 0);
        // A moving body left with zero inertia would never rotate, which would make the pile
        // cheaper to solve than a real one.
        if (mass > 0.0f)
            shape->calculateLocalInertia(mass, inertia);
        // No motion state is passed, so the body takes its start from m_startWorldTransform, which
        // therefore has to be filled in before construction.
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(position);
        info.m_friction = 0.6f;
        info.m_angularDamping = 0.05f;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        // The world keeps only a raw pointer; the bodies vector owns the body.
        world.addRigidBody(bodies.back().get());
    }
    ~BareScene()
    {
        // The bodies vector is destroyed before the world, being declared after it, so the world
        // has to let go of its pointers here.
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
    }
};

double BareStepSeconds()
{
    return BenchmarkSupport::FastestSecondsOnFreshScenes<BareScene>(
        3,
        [](BareScene& scene)
        {
            // Zero substeps makes Bullet advance by exactly kDt per call, without its accumulator
            // or interpolation, so one call matches one Simulate(kDt).
            for (int step = 0; step < kSteps; ++step)
                scene.world.stepSimulation(kDt, 0, kDt);
        },
        kBodies, true);
}
} // namespace

static void PhysicsManagerStep1000Bodies(benchmark::State& state)
{
    // Static, so the bare run is measured once even if the library calls this function repeatedly.
    static const double bare = BareStepSeconds();
    // The callback ignores its scene because the bodies live in the shared manager; the scene
    // object only creates and deletes them.
    BenchmarkSupport::TimeOnFreshScenes<EngineScene>(state,
                                                     [](EngineScene&)
                                                     {
                                                         for (int step = 0; step < kSteps; ++step)
                                                             GetPhysicsManager().Simulate(kDt);
                                                     });
    state.counters["ratio"] = BenchmarkSupport::Ratio(bare);
}
// A fixed count, since each iteration needs a newly built scene: a settled pile is different work
// from a falling one.
BENCHMARK(PhysicsManagerStep1000Bodies)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BareBulletStep1000Bodies(benchmark::State& state)
{
    BenchmarkSupport::TimeOnFreshScenes<BareScene>(
        state,
        [](BareScene& scene)
        {
            for (int step = 0; step < kSteps; ++step)
                scene.world.stepSimulation(kDt, 0, kDt);
        },
        kBodies, true);
}
BENCHMARK(BareBulletStep1000Bodies)->Unit(benchmark::kMillisecond)->Iterations(3);

static void PhysicsRaycastAll500Shapes(benchmark::State& state)
{
    EnsureEngine();
    std::vector<Zelvo::GameObject*> row;
    // Centres run from z = 2 to 2 + 499 * 2 = 1000, all on the ray's line and within its length of
    // 2000. BareScene uses the same formula for its row.
    for (int i = 0; i < kRayShapes; ++i)
        row.push_back(MakeObject(Vector3f(0.0f, 0.0f, 2.0f + (float)i * 2.0f), ClassID(BoxCollider), false));
    BareScene bare(kRayShapes, false);
    const btVector3 from(0.0f, 0.0f, 0.0f), to(0.0f, 0.0f, 2000.0f);
    const double bareSeconds = BenchmarkSupport::FastestSeconds(
        [&]
        {
            // The callback appends its hits, so each query needs a new one.
            btCollisionWorld::AllHitsRayResultCallback hits(from, to);
            bare.world.rayTest(from, to, hits);
            benchmark::DoNotOptimize(hits.m_collisionObjects.size());
        });
    for (auto _ : state)
    {
        const std::vector<RaycastHit>& hits =
            GetPhysicsManager().RaycastAll(Vector3f::zero, Vector3f(0.0f, 0.0f, 1.0f), 2000.0f, 0xFFFFFFFFu);
        benchmark::DoNotOptimize(hits.size());
    }
    state.counters["ratio"] = BenchmarkSupport::Ratio(bareSeconds);
    for (auto it = row.rbegin(); it != row.rend(); ++it)
        DeleteObject(*it);
}
BENCHMARK(PhysicsRaycastAll500Shapes)->Unit(benchmark::kMicrosecond);

namespace
{
const int kLinks = 20;
// 200 steps of 0.02 are 4 simulated seconds of swinging.
const int kChainSteps = 200;

/// Link i hangs below link i - 1 (the first from the world at y = 20), tilted so the chain swings.
Vector3f LinkPosition(int i)
{
    // Example: link 3 is centred at (0.9, 16.5). Its top is at y = 17, level with the bottom of
    // link 2 but 0.3 to the side.
    return Vector3f(0.3f * (float)i, 20.0f - 0.5f - (float)i, 0.0f);
}

struct EngineChain
{
    std::vector<Zelvo::GameObject*> links;
    EngineChain()
    {
        EnsureEngine();
        Rigidbody* previous = nullptr;
        for (int i = 0; i < kLinks; ++i)
        {
            // No Rigidbody is requested here, but the loop relies on the link having one once its
            // HingeJoint is added: it is queried below and connected to the next link.
            Zelvo::GameObject* link = MakeObject(LinkPosition(i), ClassID(BoxCollider), false);
            link->QueryComponent<BoxCollider>()->SetSize(Vector3f(0.2f, 1.0f, 0.2f));
            link->SetLayer(3); // links do not collide with each other
            std::string error;
            AddComponent(*link, ClassID(HingeJoint), nullptr, &error);
            Zelvo::HingeJoint* hinge = link->QueryComponent<Zelvo::HingeJoint>();
            // The anchor is in the link's own space: half its height of 1 up, which is its top
            // end.
            hinge->SetAnchor(Vector3f(0.0f, 0.5f, 0.0f));
            hinge->SetAxis(Vector3f(0.0f, 0.0f, 1.0f));
            // The first link keeps no connected body and so hangs from the world.
            if (previous != nullptr)
                hinge->SetConnectedBody(previous->GetInstanceID());
            previous = link->QueryComponent<Rigidbody>();
            links.push_back(link);
        }
    }
    ~EngineChain()
    {
        for (auto it = links.rbegin(); it != links.rend(); ++it)
            DeleteObject(*it);
    }
};

struct BareChain
{
    BareScene scene{0, false};
    btBoxShape linkShape{btVector3(0.1f, 0.5f, 0.1f)};
    std::vector<std::unique_ptr<btHingeConstraint>> hinges;
    BareChain()
    {
        btRigidBody* previous = nullptr;
        for (int i = 0; i < kLinks; ++i)
        {
            const Vector3f p = LinkPosition(i);
            scene.Add(&linkShape, btVector3(p.x, p.y, p.z), 1.0f);
            btRigidBody* body = scene.bodies.back().get();
            const btVector3 top = btVector3(p.x, p.y + 0.5f, p.z);
            btTransform frameA(btQuaternion::getIdentity(), btVector3(0.0f, 0.5f, 0.0f));
            // Expresses the hinge point in the other body's space. For link 2 the top is (0.6, 18,
            // 0) and link 1 sits at (0.3, 18.5, 0), giving (0.3, -0.5, 0). The first link hangs
            // from the fixed body, where the world point (0, 20, 0) is used as it is.
            btTransform frameB = previous != nullptr ? previous->getWorldTransform().inverse() *
                                                           btTransform(btQuaternion::getIdentity(), top)
                                                     : btTransform(btQuaternion::getIdentity(), top);
            btRigidBody& other = previous != nullptr ? *previous : btTypedConstraint::getFixedBody();
            hinges.push_back(std::make_unique<btHingeConstraint>(*body, other, frameA, frameB));
            // The flag turns off collision between the two bodies this hinge joins.
            scene.world.addConstraint(hinges.back().get(), true);
            previous = body;
        }
    }
    ~BareChain()
    {
        // The hinges refer to bodies owned by scene, so they leave the world first; scene is
        // declared first and is destroyed last.
        for (auto& hinge : hinges)
            scene.world.removeConstraint(hinge.get());
    }
};
} // namespace

static void PhysicsManagerHingeChain20(benchmark::State& state)
{
    static const double bare = BenchmarkSupport::FastestSecondsOnFreshScenes<BareChain>(
        5,
        [](BareChain& chain)
        {
            for (int step = 0; step < kChainSteps; ++step)
                chain.scene.world.stepSimulation(kDt, 0, kDt);
        });
    BenchmarkSupport::TimeOnFreshScenes<EngineChain>(state,
                                                     [](EngineChain&)
                                                     {
                                                         for (int step = 0; step < kChainSteps; ++step)
                                                             GetPhysicsManager().Simulate(kDt);
                                                     });
    state.counters["ratio"] = BenchmarkSupport::Ratio(bare);
}
BENCHMARK(PhysicsManagerHingeChain20)->Unit(benchmark::kMillisecond)->Iterations(5);
