// The kit layer on its own: mesh shapes, damaged cooked data, material combining and anisotropic friction,
// actor-group reports and the velocities a contact report reads.

#include "External/Tumble/Tumble.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{
struct Messages : tumble::OutputStream
{
    std::vector<std::string> lines;
    void ReportError(int, const char* message, const char*, int) override { lines.push_back(message); }
};

std::vector<uint8_t> Quad()
{
    // Two triangles in the plane y = 0 spanning x, z in [-1, 1]; triangle 1 holds the +x, +z corner.
    const tumble::Vec3 vertices[4] = {{-1, 0, -1}, {1, 0, -1}, {-1, 0, 1}, {1, 0, 1}};
    const uint32_t indices[6] = {0, 2, 1, 1, 2, 3};
    return tumble::CookTriangleMesh(vertices, 4, indices, 2);
}

tumble::ActorDesc StaticMesh(const tumble::TriangleMesh* mesh)
{
    tumble::ActorDesc desc;
    tumble::ShapeDesc shape;
    shape.type = tumble::kShapeTriangleMesh;
    shape.mesh = mesh;
    desc.shapes.push_back(shape);
    return desc;
}
} // namespace

TEST(Kit, RaycastOnMeshReportsTheTriangleHit)
{
    Messages messages;
    tumble::PhysicsSDK sdk(&messages);
    const std::vector<uint8_t> cooked = Quad();
    tumble::TriangleMesh* mesh = sdk.CreateTriangleMesh(cooked.data(), cooked.size());
    ASSERT_NE(mesh, nullptr);
    {
        tumble::Scene scene(tumble::SceneDesc{});
        scene.CreateActor(StaticMesh(mesh));
        struct Case
        {
            float x, z;
            uint32_t face;
        };
        const Case cases[] = {{-0.5f, -0.5f, 0}, {0.6f, 0.6f, 1}};
        for (const Case& c : cases)
        {
            tumble::RaycastHit hit;
            ASSERT_TRUE(
                scene.RaycastClosestShape(tumble::Ray{{c.x, 5, c.z}, {0, -1, 0}}, 0xFFFFFFFFu, 100.0f, hit));
            EXPECT_EQ(hit.faceID, c.face);
            EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
            EXPECT_NEAR(std::fabs(hit.worldNormal.y), 1.0f, 1e-4f);
        }
    }
    sdk.ReleaseTriangleMesh(mesh);
    EXPECT_TRUE(messages.lines.empty());
}

TEST(Kit, DamagedCookedMeshIsRefusedWithAMessage)
{
    Messages messages;
    tumble::PhysicsSDK sdk(&messages);
    std::vector<uint8_t> cooked = Quad();
    std::vector<uint8_t> wrongIndex = cooked;
    wrongIndex[wrongIndex.size() - 4] = 200; // vertex 200 of 4
    const std::vector<std::vector<uint8_t>> damaged = {
        {}, {'T', 'M', 'S', 'H'}, std::vector<uint8_t>(cooked.begin(), cooked.end() - 1), wrongIndex};
    for (const std::vector<uint8_t>& data : damaged)
        EXPECT_EQ(sdk.CreateTriangleMesh(data.data(), data.size()), nullptr);
    EXPECT_EQ(messages.lines.size(), damaged.size());
}

TEST(Kit, BounceFollowsTheStrongerCombineMode)
{
    struct Case
    {
        int mode;
        float expectedRestitution; // of 0.2 and 1.0
    };
    const Case cases[] = {
        {tumble::kCombineAverage, 0.6f}, {tumble::kCombineMin, 0.2f}, {tumble::kCombineMax, 1.0f}};
    for (const Case& c : cases)
    {
        tumble::SceneDesc sceneDesc;
        sceneDesc.gravity = tumble::Vec3{0, -9.81f, 0};
        tumble::Scene scene(sceneDesc);
        tumble::MaterialDesc bouncy;
        bouncy.restitution = 1.0f;
        bouncy.restitutionCombineMode = c.mode;
        tumble::MaterialDesc dull;
        dull.restitution = 0.2f;
        const uint16_t bouncyIndex = scene.CreateMaterial(bouncy);
        const uint16_t dullIndex = scene.CreateMaterial(dull);
        float friction = 0.0f, restitution = 0.0f;
        tumble::ActorDesc desc;
        tumble::ShapeDesc shape;
        shape.materialIndex = bouncyIndex;
        desc.shapes.push_back(shape);
        tumble::Actor* a = scene.CreateActor(desc);
        desc.shapes[0].materialIndex = dullIndex;
        tumble::Actor* b = scene.CreateActor(desc);
        scene.CombineMaterials(a->GetShapes()[0], b->GetShapes()[0], friction, restitution);
        EXPECT_NEAR(restitution, c.expectedRestitution, 1e-6f) << c.mode;
    }
}

TEST(Kit, ActorGroupPairFlagsChooseTheReportedEvents)
{
    struct Report : tumble::UserContactReport
    {
        std::vector<uint32_t> events;
        void OnContactNotify(tumble::ContactPair&, uint32_t e) override { events.push_back(e); }
    };
    struct Case
    {
        uint32_t flags;
        bool wantEnter, wantStay;
    };
    const Case cases[] = {{0, false, false}, {6, true, false}, {14, true, true}};
    for (const Case& c : cases)
    {
        tumble::SceneDesc sceneDesc;
        sceneDesc.gravity = tumble::Vec3{0, -9.81f, 0};
        tumble::Scene scene(sceneDesc);
        Report report;
        scene.SetUserContactReport(&report);
        scene.SetActorGroupPairFlags(0, 1, c.flags);
        tumble::ActorDesc floor;
        tumble::ShapeDesc box;
        box.dimensions = tumble::Vec3{10, 0.5f, 10};
        floor.shapes.push_back(box);
        floor.globalPose.position = tumble::Vec3{0, -0.5f, 0};
        scene.CreateActor(floor);
        tumble::BodyDesc body;
        body.mass = 1.0f;
        body.massSpaceInertia = tumble::Vec3{1, 1, 1};
        tumble::ActorDesc falling;
        falling.body = &body;
        falling.group = 1;
        tumble::ShapeDesc sphere;
        sphere.type = tumble::kShapeSphere;
        sphere.radius = 0.5f;
        falling.shapes.push_back(sphere);
        falling.globalPose.position = tumble::Vec3{0, 0.6f, 0};
        scene.CreateActor(falling);
        for (int i = 0; i < 20; ++i)
            scene.Simulate(0.02f);
        int enters = 0, stays = 0;
        for (uint32_t e : report.events)
        {
            enters += (e & tumble::kContactStartTouch) != 0;
            stays += (e & tumble::kContactTouch) != 0;
        }
        EXPECT_EQ(enters, c.wantEnter ? 1 : 0) << c.flags;
        EXPECT_EQ(stays > 0, c.wantStay) << c.flags;
    }
}

// What the contact report reads of each actor of a pair that starts to touch: the velocity it met the other
// with, not the one the solver left it with.
TEST(Kit, StartTouchSeesTheVelocitiesThePairMetWith)
{
    struct Report : tumble::UserContactReport
    {
        std::vector<std::pair<const tumble::Actor*, tumble::Vec3>> met; // of the first start touch
        void OnContactNotify(tumble::ContactPair& pair, uint32_t events) override
        {
            if ((events & tumble::kContactStartTouch) && met.empty())
                for (const tumble::Actor* actor : pair.actors)
                    met.push_back({actor, actor->GetLinearVelocityBeforeStep()});
        }
    };
    struct Expected
    {
        const tumble::Actor* actor;
        tumble::Vec3 velocity;
    };
    auto check = [](const Report& report, const std::vector<Expected>& expected, const char* name)
    {
        ASSERT_EQ(report.met.size(), 2u) << name;
        for (const Expected& e : expected)
            for (const auto& [actor, velocity] : report.met)
                if (actor == e.actor)
                {
                    EXPECT_NEAR(velocity.x, e.velocity.x, 1e-4f) << name;
                    EXPECT_NEAR(velocity.y, e.velocity.y, 1e-4f) << name;
                    EXPECT_NEAR(velocity.z, e.velocity.z, 1e-4f) << name;
                }
    };
    tumble::BodyDesc body;
    body.mass = 1.0f;
    body.massSpaceInertia = tumble::Vec3{1, 1, 1};
    tumble::ShapeDesc sphere;
    sphere.type = tumble::kShapeSphere;
    sphere.radius = 0.5f;
    tumble::ShapeDesc box;
    box.dimensions = tumble::Vec3{0.5f, 0.5f, 0.5f};
    {
        // A ball falls onto a static box: it meets it with the velocity it had as the step began (the solver
        // then all but stops it); the box has none.
        tumble::SceneDesc sceneDesc;
        sceneDesc.gravity = tumble::Vec3{0, -10.0f, 0};
        tumble::Scene scene(sceneDesc);
        Report report;
        scene.SetUserContactReport(&report);
        scene.SetActorGroupPairFlags(0, 0, tumble::kContactStartTouch);
        tumble::ActorDesc floor;
        floor.shapes.push_back(box);
        floor.globalPose.position = tumble::Vec3{0, -0.5f, 0};
        tumble::Actor* pad = scene.CreateActor(floor);
        tumble::ActorDesc falling;
        falling.body = &body;
        falling.shapes.push_back(sphere);
        falling.globalPose.position = tumble::Vec3{0, 2.0f, 0};
        tumble::Actor* ball = scene.CreateActor(falling);
        tumble::Vec3 before;
        for (int i = 0; i < 50 && report.met.empty(); ++i)
        {
            before = ball->GetLinearVelocity();
            scene.Simulate(0.02f);
        }
        // A fall of about 1.5 at 10 meets the box at about 5.5.
        EXPECT_LT(before.y, -4.0f);
        check(report, {{ball, before}, {pad, {}}}, "falling");
    }
    {
        // A kinematic box's first move (0.1 in a step of 0.02) pushes into a resting ball: the box meets it
        // at the move's 5, the ball at rest.
        tumble::SceneDesc sceneDesc;
        tumble::Scene scene(sceneDesc);
        Report report;
        scene.SetUserContactReport(&report);
        scene.SetActorGroupPairFlags(0, 0, tumble::kContactStartTouch);
        tumble::BodyDesc kinematic = body;
        kinematic.flags = tumble::kBodyKinematic;
        tumble::ActorDesc pusher;
        pusher.body = &kinematic;
        pusher.shapes.push_back(box);
        tumble::Actor* mover = scene.CreateActor(pusher);
        tumble::ActorDesc resting;
        resting.body = &body;
        resting.shapes.push_back(sphere);
        resting.globalPose.position = tumble::Vec3{1.05f, 0, 0};
        tumble::Actor* ball = scene.CreateActor(resting);
        mover->MoveGlobalPosition(tumble::Vec3{0.1f, 0, 0});
        scene.Simulate(0.02f);
        check(report, {{mover, {5.0f, 0, 0}}, {ball, {}}}, "kinematic");
    }
}

TEST(Kit, BodyWithoutPositiveMassIsRefused)
{
    tumble::Scene scene(tumble::SceneDesc{});
    tumble::BodyDesc body;
    body.mass = 0.0f;
    tumble::ActorDesc desc;
    desc.body = &body;
    EXPECT_EQ(scene.CreateActor(desc), nullptr);
    EXPECT_EQ(scene.GetActorCount(), 0);
}

TEST(Kit, AnisotropicFrictionLetsGoAlongItsDirectionAndHoldsAcross)
{
    // Boxes of friction 1 with friction 0 along (0, 0, 1) of the box, combined by minimum with a floor of
    // friction 1, pushed at 3 for 1 s: along the direction they keep their speed, across it they stop
    // (they would after 3 / 9.81 s).
    const float turned = std::sqrt(0.5f);
    struct Case
    {
        tumble::Quat rotation;
        tumble::Vec3 push;
        uint32_t flags;
        float expectedSpeed;
    };
    const Case cases[] = {
        {{}, {0, 0, 3}, tumble::kMaterialAnisotropic, 3.0f},
        {{}, {3, 0, 0}, tumble::kMaterialAnisotropic, 0.0f},
        {{0, turned, 0, turned}, {3, 0, 0}, tumble::kMaterialAnisotropic, 3.0f},
        {{}, {0, 0, 3}, 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        tumble::SceneDesc sceneDesc;
        sceneDesc.gravity = tumble::Vec3{0, -9.81f, 0};
        tumble::Scene scene(sceneDesc);
        tumble::MaterialDesc rough;
        rough.dynamicFriction = 1.0f;
        tumble::MaterialDesc grooved = rough;
        grooved.dirOfAnisotropy = tumble::Vec3{0, 0, 1};
        grooved.flags = c.flags;
        grooved.frictionCombineMode = tumble::kCombineMin;
        tumble::ActorDesc floor;
        tumble::ShapeDesc slab;
        slab.dimensions = tumble::Vec3{20, 0.5f, 20};
        slab.materialIndex = scene.CreateMaterial(rough);
        floor.shapes.push_back(slab);
        floor.globalPose.position = tumble::Vec3{0, -0.5f, 0};
        scene.CreateActor(floor);
        tumble::BodyDesc body;
        body.mass = 1.0f;
        body.massSpaceInertia = tumble::Vec3{1, 1, 1};
        body.flags = tumble::kBodyFrozenRot;
        tumble::ActorDesc box;
        box.body = &body;
        tumble::ShapeDesc cube;
        cube.dimensions = tumble::Vec3{0.5f, 0.5f, 0.5f};
        cube.materialIndex = scene.CreateMaterial(grooved);
        box.shapes.push_back(cube);
        box.globalPose = tumble::Pose{c.rotation, tumble::Vec3{0, 0.5f, 0}};
        tumble::Actor* actor = scene.CreateActor(box);
        actor->SetLinearVelocity(c.push);
        for (int i = 0; i < 50; ++i)
            scene.Simulate(0.02f);
        const tumble::Vec3 v = actor->GetLinearVelocity();
        EXPECT_NEAR(std::sqrt(v.x * v.x + v.z * v.z), c.expectedSpeed, 0.05f)
            << c.push.x << " " << c.push.z << " " << c.flags;
    }
}

TEST(Kit, ConvexMeshShapeIsTheHullOfItsPointsWithoutMargin)
{
    // The hull of a unit cube's corners at the origin, 1 high: a ray meets its top at y 1, and a sphere of
    // radius 0.5 dropped on it rests with its centre at 1.5.
    Messages messages;
    tumble::PhysicsSDK sdk(&messages);
    std::vector<tumble::Vec3> corners;
    for (int i = 0; i < 8; ++i)
        corners.push_back(
            tumble::Vec3{(float)(i & 1) - 0.5f, (float)((i >> 1) & 1), (float)((i >> 2) & 1) - 0.5f});
    const std::vector<uint8_t> cooked = tumble::CookConvexMesh(corners.data(), (uint32_t)corners.size());
    tumble::TriangleMesh* mesh = sdk.CreateConvexMesh(cooked.data(), cooked.size());
    ASSERT_NE(mesh, nullptr);
    {
        tumble::SceneDesc sceneDesc;
        sceneDesc.gravity = tumble::Vec3{0, -9.81f, 0};
        tumble::Scene scene(sceneDesc);
        tumble::ActorDesc block;
        tumble::ShapeDesc hull;
        hull.type = tumble::kShapeConvexMesh;
        hull.mesh = mesh;
        block.shapes.push_back(hull);
        scene.CreateActor(block);
        tumble::RaycastHit hit;
        ASSERT_TRUE(
            scene.RaycastClosestShape(tumble::Ray{{0.2f, 5, 0.1f}, {0, -1, 0}}, 0xFFFFFFFFu, 100.0f, hit));
        EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);

        tumble::BodyDesc body;
        body.mass = 1.0f;
        body.massSpaceInertia = tumble::Vec3{1, 1, 1};
        tumble::ActorDesc ball;
        ball.body = &body;
        tumble::ShapeDesc sphere;
        sphere.type = tumble::kShapeSphere;
        sphere.radius = 0.5f;
        ball.shapes.push_back(sphere);
        ball.globalPose.position = tumble::Vec3{0, 2, 0};
        tumble::Actor* actor = scene.CreateActor(ball);
        for (int i = 0; i < 100; ++i)
            scene.Simulate(0.02f);
        EXPECT_NEAR(actor->GetGlobalPose().position.y, 1.5f, 0.01f);
    }
    sdk.ReleaseConvexMesh(mesh);
    EXPECT_TRUE(messages.lines.empty());
}

TEST(Kit, RayAgainstOneShapeMeasuresTheDistanceWhateverItsLength)
{
    // A box of half size 0.5 at z 5, met 4.5 from the origin along z; FLT_MAX is the longest ray.
    tumble::Scene scene(tumble::SceneDesc{});
    tumble::ActorDesc desc;
    desc.shapes.push_back(tumble::ShapeDesc{});
    desc.shapes[0].dimensions = tumble::Vec3{0.5f, 0.5f, 0.5f};
    desc.globalPose.position = tumble::Vec3{0, 0, 5};
    tumble::Shape* box = scene.CreateActor(desc)->GetShapes()[0];
    for (float length : {FLT_MAX, 1000.0f, 4.6f})
    {
        tumble::RaycastHit hit;
        ASSERT_TRUE(box->Raycast(tumble::Ray{{0, 0, 0}, {0, 0, 1}}, length, hit)) << length;
        EXPECT_NEAR(hit.distance, 4.5f, 1e-4f) << length;
        EXPECT_NEAR(hit.worldImpact.z, 4.5f, 1e-4f) << length;
    }
    tumble::RaycastHit hit;
    EXPECT_FALSE(box->Raycast(tumble::Ray{{0, 0, 0}, {0, 0, 1}}, 4.4f, hit));
}

// A falling body of mass 1 in a scene of gravity 10: a sphere of radius 0.5 or a box of half size 0.5.
tumble::Actor* FallingBody(tumble::Scene& scene, tumble::ShapeType type)
{
    tumble::BodyDesc body;
    body.mass = 1.0f;
    body.massSpaceInertia = tumble::Vec3{1, 1, 1};
    tumble::ActorDesc desc;
    desc.body = &body;
    tumble::ShapeDesc shape;
    shape.type = type;
    shape.radius = 0.5f;
    shape.dimensions = tumble::Vec3{0.5f, 0.5f, 0.5f};
    desc.shapes.push_back(shape);
    return scene.CreateActor(desc);
}

tumble::SceneDesc FallingScene()
{
    tumble::SceneDesc sceneDesc;
    sceneDesc.gravity = tumble::Vec3{0, -10.0f, 0};
    return sceneDesc;
}

TEST(Kit, BodyTooLargeToSimulateIsHeldAndReportedUntilItsShapesChange)
{
    Messages messages;
    tumble::Scene scene(FallingScene());
    scene.SetOutputStream(&messages);
    tumble::Actor* ball = FallingBody(scene, tumble::kShapeSphere);
    ASSERT_NE(ball, nullptr);
    tumble::Shape& shape = *ball->GetShapes()[0];
    const std::string held = "The actor's bounds are too large to simulate (they span more than 1e6): it is "
                             "held still until they are smaller.";

    // Held where it is, however many steps pass, and said once.
    shape.SetRadius(1e30f);
    for (int i = 0; i < 3; ++i)
        scene.Simulate(0.02f);
    EXPECT_EQ(ball->GetGlobalPose().position.y, 0.0f);
    EXPECT_EQ(messages.lines, std::vector<std::string>{held});

    // Small again it falls: 10 x 0.02^2 in its first step.
    shape.SetRadius(0.5f);
    scene.Simulate(0.02f);
    EXPECT_NEAR(ball->GetGlobalPose().position.y, -0.004f, 1e-5f);
    EXPECT_EQ(messages.lines.size(), 1u);

    // Too large again, it is held and said again.
    shape.SetRadius(1e30f);
    scene.Simulate(0.02f);
    scene.Simulate(0.02f);
    EXPECT_NEAR(ball->GetGlobalPose().position.y, -0.004f, 1e-5f);
    EXPECT_EQ(messages.lines, (std::vector<std::string>{held, held}));
}

// A body flung so fast that its bounds over one step span more than 1e6 is held, and the line names its
// speed; put back and stopped it falls again, without a second line.
TEST(Kit, BodyFlungTooFastIsHeldUntilItIsSlowerAndTheLineNamesItsSpeed)
{
    const std::string held = "The actor moves too fast to simulate (its bounds over one step span more than "
                             "1e6): it is held still until it is slower.";
    // A sphere given its velocity, a box an impulse (on mass 1, the same velocity change).
    for (const bool impulse : {false, true})
    {
        SCOPED_TRACE(impulse ? "box given an impulse of 1e25" : "sphere given a velocity of 1e30");
        Messages messages;
        tumble::Scene scene(FallingScene());
        scene.SetOutputStream(&messages);
        tumble::Actor* body = FallingBody(scene, impulse ? tumble::kShapeBox : tumble::kShapeSphere);
        ASSERT_NE(body, nullptr);
        if (impulse)
            body->AddForce(tumble::Vec3{1e25f, 0, 0}, tumble::kImpulse, true);
        else
            body->SetLinearVelocity(tumble::Vec3{1e30f, 0, 0});

        for (int i = 0; i < 3; ++i)
            scene.Simulate(0.02f);
        EXPECT_EQ(body->GetGlobalPose().position.x, 0.0f);
        EXPECT_EQ(body->GetGlobalPose().position.y, 0.0f);
        EXPECT_EQ(messages.lines, std::vector<std::string>{held});

        // Put back but still as fast: still held, not said again.
        body->SetGlobalPosition(tumble::Vec3{0, 0, 0});
        scene.Simulate(0.02f);
        EXPECT_EQ(body->GetGlobalPose().position.y, 0.0f);

        // Stopped and woken it falls: 10 x 0.02^2 in its first step, 10 x 0.02^2 x (1 + 2) after two.
        body->SetLinearVelocity(tumble::Vec3{0, 0, 0});
        body->WakeUp();
        scene.Simulate(0.02f);
        EXPECT_NEAR(body->GetGlobalPose().position.y, -0.004f, 1e-5f);
        scene.Simulate(0.02f);
        EXPECT_NEAR(body->GetGlobalPose().position.y, -0.012f, 1e-5f);
        EXPECT_NEAR(body->GetGlobalPose().position.x, 0.0f, 1e-5f);
        EXPECT_EQ(messages.lines.size(), 1u);
    }
}
