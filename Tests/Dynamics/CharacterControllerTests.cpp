// Character controllers on a floor whose top is y = 0: the capsule has radius 0.3 and height 2 (its
// bottom is 1 below the Transform), a skin width of 0.08, a step offset of 0.3 and no slope limit unless a
// test changes them.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Dynamics/SteppedScene.h"

namespace
{
struct HitRecord
{
    std::string collider;
    Vector3f normal;
};
std::vector<HitRecord> gHits;
std::string gPushName;

void RecordHit(ControllerColliderHit& hit)
{
    const std::string name = hit.collider != nullptr ? hit.collider->GetGameObject().GetName() : "";
    gHits.push_back({name, hit.normal});
    if (name == gPushName)
        hit.push = 1;
}

class CharacterControllerScene : public SteppedScene
{
protected:
    void SetUp() override
    {
        SteppedScene::SetUp();
        gHits.clear();
        gPushName.clear();
        m_PreviousSender = SetControllerHitSender(&RecordHit);
        Floor();
    }

    void TearDown() override
    {
        SetControllerHitSender(m_PreviousSender);
        SteppedScene::TearDown();
    }

    CharacterController& Walker(const Vector3f& position = Vector3f(0.0f, 1.05f, 0.0f))
    {
        CharacterController& controller =
            *Make("Walker", position, {ClassID(CharacterController)}).QueryComponent<CharacterController>();
        controller.SetRadius(0.3f); // the live capsule kept the size Reset fitted (0.5)
        return controller;
    }

    static float Bottom(CharacterController& controller)
    {
        return controller.GetGameObject().QueryComponent<Transform>()->GetPosition().y - 1.0f;
    }

    /// Walks along +x by dx per move with a small fall each move, as a script under gravity would.
    static int Walk(CharacterController& controller, float dx, int moves)
    {
        int flags = 0;
        for (int i = 0; i < moves; ++i)
            flags = controller.Move(Vector3f(dx, -0.02f, 0.0f));
        return flags;
    }

    ControllerHitSender m_PreviousSender = nullptr;
};

TEST_F(CharacterControllerScene, DefaultsAndCapsuleSize)
{
    CharacterController& controller =
        *Make("Walker", Vector3f::zero, {ClassID(CharacterController)}).QueryComponent<CharacterController>();
    // Reset fits the live capsule (radius 0.5 without bounds) and then stores the plain defaults.
    ASSERT_NE(controller.GetController(), nullptr);
    EXPECT_FLOAT_EQ(controller.GetController()->GetRadius(), 0.5f);
    EXPECT_FLOAT_EQ(controller.GetRadius(), 0.3f);
    EXPECT_FLOAT_EQ(controller.GetHeight(), 2.0f);
    EXPECT_FLOAT_EQ(controller.GetStepOffset(), 0.3f);
    EXPECT_FLOAT_EQ(controller.GetSlopeLimit(), 90.0f);
    EXPECT_FLOAT_EQ(controller.GetSkinWidth(), 0.08f); // 0.16 x the radius 0.5 fitted without bounds
    ASSERT_NE(controller.GetController(), nullptr);
    // 90 degrees is no limit at all: the kit gets a cosine of about 0.
    EXPECT_NEAR(controller.GetController()->GetSlopeLimit(), 0.0f, 1e-6f);

    struct Case
    {
        float radius, height;
        Vector3f scale;
        float kitRadius, kitHeight;
    };
    // The kit's height is the distance between the cap centres: 2 - 2 x 0.5 = 1; sizes never reach 0.
    const Case cases[] = {{0.5f, 2.0f, Vector3f(1, 1, 1), 0.5f, 1.0f},
                          {0.5f, 2.0f, Vector3f(2, 1, 3), 1.5f, 0.00001f},
                          {0.0f, 0.0f, Vector3f(1, 1, 1), 0.00001f, 0.00001f},
                          {0.5f, 2.0f, Vector3f(1, 0, 1), 0.5f, 0.00001f},
                          {-1.0f, 2.0f, Vector3f(1, 1, 1), 0.00001f, 4.0f}};
    for (const Case& c : cases)
    {
        controller.GetGameObject().QueryComponent<Transform>()->SetLocalScale(c.scale);
        controller.SetRadius(c.radius);
        controller.SetHeight(c.height);
        float radius, height;
        controller.GetCapsuleSize(radius, height);
        EXPECT_NEAR(radius, c.kitRadius, 1e-6f) << c.radius << " " << c.height;
        EXPECT_NEAR(height, c.kitHeight, 1e-6f) << c.radius << " " << c.height;
        EXPECT_NEAR(controller.GetController()->GetRadius(), c.kitRadius, 1e-6f);
    }
}

TEST_F(CharacterControllerScene, CollisionFlagsTellWhereTheMoveWasStopped)
{
    struct Case
    {
        const char* name;
        Vector3f obstacleCenter, obstacleSize;
        Vector3f motion;
        int flags;
        Vector3f expected; // where the Transform ends up
    };
    // The walker starts 0.05 above the floor, within the skin, so a fall does not move it. A wall at x = 1
    // stops the capsule its radius plus the skin short: x = 1 - 0.38; stepping over to the wall and back
    // down leaves it the skin above the floor, touching it. A ceiling at 2.3 stops the head (2.05) after
    // 0.25 - 0.08 = 0.17.
    const Case cases[] = {
        {"below", Vector3f(0, -5, 0), Vector3f(1, 1, 1), Vector3f(0.0f, -0.5f, 0.0f), 4,
         Vector3f(0, 1.05f, 0)},
        {"sides", Vector3f(1.5f, 1, 0), Vector3f(1, 2, 4), Vector3f(1.0f, 0.0f, 0.0f), 1 | 4,
         Vector3f(0.62f, 1.08f, 0)},
        {"above", Vector3f(0, 2.4f, 0), Vector3f(4, 0.2f, 4), Vector3f(0.0f, 0.5f, 0.0f), 2,
         Vector3f(0, 1.22f, 0)},
        {"free", Vector3f(0, -5, 0), Vector3f(1, 1, 1), Vector3f(0.5f, 0.5f, 0.0f), 0,
         Vector3f(0.5f, 1.55f, 0)},
    };
    for (const Case& c : cases)
    {
        Zelvo::GameObject& obstacle = Box(c.name, c.obstacleCenter, c.obstacleSize);
        CharacterController& controller = Walker();
        EXPECT_EQ(controller.Move(c.motion), c.flags) << c.name;
        EXPECT_EQ(controller.GetCollisionFlags(), c.flags) << c.name;
        EXPECT_EQ(controller.IsGrounded(), (c.flags & 4) != 0) << c.name;
        const Vector3f position = Position(controller.GetGameObject());
        EXPECT_NEAR(position.x, c.expected.x, 0.02f) << c.name;
        EXPECT_NEAR(position.y, c.expected.y, 0.02f) << c.name;
        DeleteObject(&controller.GetGameObject());
        DeleteObject(&obstacle);
    }
}

TEST_F(CharacterControllerScene, StepOffsetClimbsLowStepsOnly)
{
    struct Case
    {
        float stepHeight;
        float stepOffset;
        float radius;
        float move;
        bool climbed;
    };
    // With a slope limit, moves shorter than the radius meet the step's edge with the steep side of the
    // round bottom first: the step offset still takes the walker up.
    const Case cases[] = {
        {0.2f, 0.3f, 0.3f, 0.05f, true}, {0.5f, 0.3f, 0.3f, 0.05f, false}, {0.5f, 0.6f, 0.5f, 0.1f, true}};
    for (const Case& c : cases)
    {
        // The step's face is at x = 1; the walker goes 3 along +x.
        Zelvo::GameObject& step =
            Box("Step", Vector3f(3.0f, c.stepHeight * 0.5f, 0.0f), Vector3f(4.0f, c.stepHeight, 4.0f));
        CharacterController& controller = Walker();
        controller.SetStepOffset(c.stepOffset);
        controller.SetRadius(c.radius);
        controller.SetSlopeLimit(45.0f);
        const int flags = Walk(controller, c.move, (int)std::lround(3.0f / c.move));
        const Vector3f position = Position(controller.GetGameObject());
        if (c.climbed)
        {
            EXPECT_NEAR(position.x, 3.0f, 0.01f) << c.stepOffset;
            EXPECT_NEAR(Bottom(controller), c.stepHeight + 0.08f, 0.03f) << c.stepOffset;
            EXPECT_TRUE(controller.IsGrounded()) << c.stepOffset;
        }
        else
        {
            // Held at the face (x = 1 - 0.38 at the latest: its lifted round bottom meets the edge a bit
            // earlier), back on the floor.
            EXPECT_GT(position.x, 0.55f);
            EXPECT_LT(position.x, 0.75f);
            EXPECT_NEAR(Bottom(controller), 0.08f, 0.03f);
            EXPECT_EQ(flags, 1 | 4);
        }
        DeleteObject(&controller.GetGameObject());
        DeleteObject(&step);
    }
}

TEST_F(CharacterControllerScene, SlopeLimitKeepsOffSteepGround)
{
    struct Case
    {
        float slopeLimit;
        bool climbed;
    };
    // A 45 degree ramp rising along +x from x = 1: a limit of 60 degrees walks up it, 30 does not.
    const Case cases[] = {{60.0f, true}, {30.0f, false}, {90.0f, true}};
    for (const Case& c : cases)
    {
        const float side = 4.0f / std::sqrt(2.0f);
        Zelvo::GameObject& ramp = Box("Ramp", Vector3f(3.0f, 0.0f, 0.0f), Vector3f(side, side, 4.0f), 45.0f);
        CharacterController& controller = Walker();
        controller.SetSlopeLimit(c.slopeLimit);
        Walk(controller, 0.05f, 40);
        const Vector3f position = Position(controller.GetGameObject());
        if (c.climbed)
        {
            EXPECT_GT(position.x, 1.6f) << c.slopeLimit;
            EXPECT_GT(Bottom(controller), 0.5f) << c.slopeLimit;
        }
        else
        {
            EXPECT_LT(position.x, 1.0f) << c.slopeLimit;
            EXPECT_LT(Bottom(controller), 0.2f) << c.slopeLimit;
        }
        DeleteObject(&controller.GetGameObject());
        DeleteObject(&ramp);
    }
}

TEST_F(CharacterControllerScene, SimpleMoveFallsLandsAndWalks)
{
    CharacterController& controller = Walker(Vector3f(0.0f, 3.0f, 0.0f));
    // In the air the given speed is ignored: the horizontal speed of the last grounded call holds (none).
    EXPECT_FALSE(controller.SimpleMove(Vector3f(2.0f, 0.0f, 0.0f)));
    EXPECT_NEAR(controller.GetVerticalSpeed(), -9.81f * kDt, 1e-5f);
    bool grounded = false;
    for (int i = 0; i < 100 && !grounded; ++i)
        grounded = controller.SimpleMove(Vector3f(2.0f, 0.0f, 0.0f));
    ASSERT_TRUE(grounded);
    EXPECT_NEAR(Position(controller.GetGameObject()).x, 0.0f, 1e-4f);
    EXPECT_NEAR(Bottom(controller), 0.08f, 0.02f);
    EXPECT_EQ(controller.GetVerticalSpeed(), 0.0f);

    // On the ground the speed applies; the velocity is the displacement over the frame's delta time.
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(controller.SimpleMove(Vector3f(2.0f, 0.0f, 0.0f)));
    EXPECT_NEAR(Position(controller.GetGameObject()).x, 2.0f * 10 * kDt, 0.01f);
    EXPECT_NEAR(controller.GetVelocity().x, 2.0f, 0.05f);

    // Without a controller nothing moves.
    controller.GetGameObject().Deactivate(0);
    EXPECT_EQ(controller.Move(Vector3f(1.0f, 0.0f, 0.0f)), 0);
    EXPECT_EQ(controller.GetController(), nullptr);
}

TEST_F(CharacterControllerScene, TransformAndControllerFollowEachOther)
{
    CharacterController& controller = Walker(Vector3f(0.0f, 5.0f, 0.0f));
    Transform& transform = *controller.GetGameObject().QueryComponent<Transform>();
    controller.SimpleMove(Vector3f::zero);
    controller.SimpleMove(Vector3f::zero);
    ASSERT_LT(controller.GetVerticalSpeed(), 0.0f);
    // Teleporting the Transform moves the capsule and forgets the fall.
    transform.SetPosition(Vector3f(4.0f, 5.0f, 0.0f));
    EXPECT_EQ(controller.GetVerticalSpeed(), 0.0f);
    EXPECT_NEAR(controller.GetController()->GetDebugPosition().x, 4.0, 1e-5);
    // The centre is scaled but never rotated with the Transform.
    transform.SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.0f));
    transform.SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    controller.SetCenter(Vector3f(0.0f, 1.0f, 0.0f));
    EXPECT_NEAR(controller.GetController()->GetDebugPosition().y, 7.0, 1e-4);
    EXPECT_NEAR(controller.GetController()->GetDebugPosition().x, 4.0, 1e-4);
    // Once per frame the controller's position goes back into the Transform.
    controller.Move(Vector3f(0.5f, 0.0f, 0.0f));
    transform.SetPositionWithoutNotification(Vector3f::zero);
    UpdateCharacterControllers();
    EXPECT_NEAR(transform.GetPosition().x, 4.5f, 1e-4f);
    EXPECT_NEAR(transform.GetPosition().y, 5.0f, 1e-4f);
}

TEST_F(CharacterControllerScene, HitsReachTheHandlerWhichMayPushTheBody)
{
    for (bool push : {false, true})
    {
        Zelvo::GameObject& crate =
            Make("Crate", Vector3f(1.0f, 0.5f, 0.0f), {ClassID(BoxCollider), ClassID(Rigidbody)});
        Step(10);
        gHits.clear();
        gPushName = push ? "Crate" : "";
        CharacterController& controller = Walker();
        for (int i = 0; i < 10; ++i)
        {
            controller.Move(Vector3f(0.05f, -0.02f, 0.0f));
            Step(1);
        }
        bool crateHit = false, floorHit = false;
        for (const HitRecord& hit : gHits)
        {
            crateHit = crateHit || (hit.collider == "Crate" && hit.normal.x < -0.9f);
            floorHit = floorHit || (hit.collider == "Floor" && hit.normal.y > 0.9f);
        }
        EXPECT_TRUE(crateHit) << push;
        EXPECT_TRUE(floorHit) << push;
        const float moved = Position(crate).x - 1.0f;
        if (push)
            EXPECT_GT(moved, 0.1f);
        else
            EXPECT_NEAR(moved, 0.0f, 0.01f);
        DeleteObject(&controller.GetGameObject());
        DeleteObject(&crate);
    }
}

TEST_F(CharacterControllerScene, BodiesAndRaysSeeTheCapsule)
{
    CharacterController& controller = Walker(Vector3f(0.0f, 1.05f, 0.0f));
    RaycastHit hit;
    ASSERT_TRUE(m_Manager->Raycast(Vector3f(-5.0f, 1.0f, 0.0f), Vector3f(1, 0, 0), 10.0f, hit, 0xFFFFFFFFu));
    EXPECT_EQ(hit.collider, &controller);
    EXPECT_NEAR(hit.point.x, -0.3f, 1e-3f);
    // A ball dropped onto the head rests on it.
    Zelvo::GameObject& ball =
        Make("Ball", Vector3f(0.0f, 4.0f, 0.0f), {ClassID(SphereCollider), ClassID(Rigidbody)});
    Step(100);
    EXPECT_NEAR(Position(ball).y, 2.05f + 0.5f, 0.05f);
    // Without collisions it walks through walls.
    Box("Wall", Vector3f(1.5f, 1, 0), Vector3f(1, 2, 4));
    controller.SetDetectCollisions(false);
    EXPECT_EQ(controller.Move(Vector3f(3.0f, 0.0f, 0.0f)), 0);
    EXPECT_NEAR(Position(controller.GetGameObject()).x, 3.0f, 1e-5f);
}

TEST_F(CharacterControllerScene, UncreatableControllerIsLoggedAndInert)
{
    Zelvo::GameObject& gameObject =
        Make("Broken", Vector3f(0.0f, 2.0f, 0.0f), {ClassID(CharacterController)});
    CharacterController& controller = *gameObject.QueryComponent<CharacterController>();
    gameObject.Deactivate(0);
    // A damaged file's radius: the stored radius's bytes read back as NaN (a script's NaN is refused). The
    // reader puts the default in its place; a scale whose height overflows is what is left to make a
    // controller the kit cannot build.
    const float marker = 0.4321f;
    controller.SetRadius(marker);
    std::vector<UInt8> bytes;
    WriteObjectToMemory(controller, bytes);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto at = std::search(bytes.begin(), bytes.end(), reinterpret_cast<const UInt8*>(&marker),
                          reinterpret_cast<const UInt8*>(&marker) + sizeof(float));
    ASSERT_NE(at, bytes.end());
    std::memcpy(&*at, &nan, sizeof(float));
    {
        LogCapture read;
        ReadObjectFromMemory(controller, bytes);
        controller.AwakeAfterLoad(1);
        EXPECT_TRUE(read.Contains("holds m_Radius NaN, which is no finite number: the default 0.3 takes its "
                                  "place."));
    }
    EXPECT_FLOAT_EQ(controller.GetRadius(), 0.3f);
    gameObject.QueryComponent<Transform>()->SetLocalScale(Vector3f(1.0f, 3e38f, 1.0f));
    LogCapture log;
    gameObject.Activate();
    EXPECT_TRUE(log.Contains("character controller could not be created"));
    EXPECT_EQ(controller.GetController(), nullptr);
    EXPECT_EQ(controller.GetShape(), nullptr);
    EXPECT_EQ(controller.Move(Vector3f(1.0f, 0.0f, 0.0f)), 0);
    EXPECT_FALSE(controller.SimpleMove(Vector3f(1.0f, 0.0f, 0.0f)));
    UpdateCharacterControllers();
    Step(1);
    EXPECT_NEAR(Position(gameObject).x, 0.0f, 1e-6f);
}
} // namespace
