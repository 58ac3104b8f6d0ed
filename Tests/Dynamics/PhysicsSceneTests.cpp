// Small scenes stepped at dt 0.02: falling, resting, triggers, collisions, layers, queries, interpolation.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Dynamics/PhysicsTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using namespace physics_test;

// The three bodies fall one after another in the same scene, each deleted before the next is made,
// so no case can touch or wake another.
TEST_F(PhysicsScene, BodyFallsFreelyUnlessHeld)
{
    struct Case
    {
        const char* name;
        bool kinematic;
        bool gravity;
        float expectedDrop;
    };
    // After 50 steps (t = 1 s) free fall gives g t^2 / 2 = 4.905; the step-wise integration adds g t dt / 2.
    const Case cases[] = {
        {"free", false, true, 4.905f}, {"kinematic", true, true, 0.0f}, {"noGravity", false, false, 0.0f}};
    for (const Case& c : cases)
    {
        Zelvo::GameObject& body =
            Make(c.name, Vector3f(0.0f, 10.0f, 0.0f), {ClassID(SphereCollider), ClassID(Rigidbody)});
        Rigidbody* rigidbody = body.QueryComponent<Rigidbody>();
        rigidbody->SetIsKinematic(c.kinematic);
        rigidbody->SetUseGravity(c.gravity);
        Step(50);
        // For the free body the extra term is 9.81 * 1 * 0.02 / 2 = 0.098, so the real drop is
        // near 5.00. The tolerance of 0.15 covers that, yet still tells a falling body from a held
        // one.
        EXPECT_NEAR(10.0f - Height(body), c.expectedDrop, 0.15f) << c.name;
        DeleteObject(&body);
        // The list holds instance IDs, and the body just deleted is its last entry. Taking it off
        // keeps the list to objects that still exist.
        m_Objects.pop_back();
    }
}

TEST_F(PhysicsScene, FrozenRotationIgnoresTorque)
{
    Zelvo::GameObject& body =
        Make("Spinner", Vector3f(0.0f, 5.0f, 0.0f), {ClassID(BoxCollider), ClassID(Rigidbody)});
    Rigidbody* rigidbody = body.QueryComponent<Rigidbody>();
    // With gravity off, the torque below is the one thing that could turn the body.
    rigidbody->SetUseGravity(false);
    rigidbody->SetFreezeRotation(true);
    rigidbody->AddTorque(Vector3f(0.0f, 50.0f, 0.0f), 1);
    Step(10);
    const Quaternionf rotation = body.QueryComponent<Transform>()->GetRotation();
    // A rotation and its negated quaternion mean the same turn, so w may be 1 or -1 when nothing
    // has turned. Hence the absolute value.
    EXPECT_NEAR(std::fabs(rotation.w), 1.0f, 1e-4f);
}

TEST_F(PhysicsScene, BoxSettlesAtHalfHeightAndSleeps)
{
    Floor();
    Zelvo::GameObject& box =
        Make("Box", Vector3f(0.0f, 2.0f, 0.0f), {ClassID(BoxCollider), ClassID(Rigidbody)});
    // The box's underside starts 1.5 above the floor and lands after about 0.55 s. The 300 steps
    // make 6 s, which leaves the body over five seconds to come to rest and fall asleep.
    Step(300);
    EXPECT_NEAR(Height(box), 0.5f, 0.05f);
    EXPECT_TRUE(box.QueryComponent<Rigidbody>()->IsSleeping());
}

TEST_F(PhysicsScene, TriggerReportsOneEnterStaysAndOneExit)
{
    Zelvo::GameObject& zone = Make("Zone", Vector3f(0.0f, 0.0f, 0.0f), {ClassID(BoxCollider)});
    zone.QueryComponent<BoxCollider>()->SetIsTrigger(true);
    // The zone now spans y from -1 to 1. A ball of radius 0.5 dropped from 3 enters when its
    // centre passes 1.5, after about 0.55 s, and leaves at -1.5, after about 0.96 s. That is some
    // 20 steps inside, well over the three stays asked for below.
    zone.QueryComponent<BoxCollider>()->SetSize(Vector3f(4.0f, 2.0f, 4.0f));
    Zelvo::GameObject& ball =
        Make("Ball", Vector3f(0.0f, 3.0f, 0.0f), {ClassID(SphereCollider), ClassID(Rigidbody)});
    Step(100); // falls through the zone and far below it
    EXPECT_EQ(Count("OnTriggerEnter", "Zone"), 1);
    EXPECT_EQ(Count("OnTriggerEnter", "Ball"), 1);
    EXPECT_GT(Count("OnTriggerStay", "Zone"), 3);
    EXPECT_EQ(Count("OnTriggerExit", "Zone"), 1);
    EXPECT_EQ(Count("OnTriggerExit", "Ball"), 1);
    EXPECT_LT(Height(ball), -5.0f);
    // The zone has no body of its own and still hears every message. Whoever receives one must be
    // told of the other party, not of itself.
    for (const Received& r : gReceived)
        EXPECT_EQ(r.other, r.receiver == "Zone" ? "Ball" : "Zone") << r.message;
}

TEST_F(PhysicsScene, CollisionReportsEnterStayExitBothWays)
{
    Floor();
    Zelvo::GameObject& ball =
        Make("Ball", Vector3f(0.0f, 1.0f, 0.0f), {ClassID(SphereCollider), ClassID(Rigidbody)});
    Rigidbody* body = ball.QueryComponent<Rigidbody>();
    body->GetActor()->SetGroup(2); // as for a game object whose script handles OnCollisionStay
    // The ball has 0.5 to fall before it touches, about 0.32 s or 16 steps. The remaining steps
    // are spent resting on the floor and give the stays.
    Step(40);
    EXPECT_EQ(Count("OnCollisionEnter", "Ball"), 1);
    EXPECT_EQ(Count("OnCollisionEnter", "Floor"), 1);
    EXPECT_GT(Count("OnCollisionStay", "Ball"), 3);
    // No exit may come while the ball rests. This also makes sure that the exits counted further
    // down come from the move and not from a bounce.
    EXPECT_EQ(Count("OnCollisionExit", "Ball"), 0);
    // Moving the body straight to 20 ends the contact without any push. In the two steps that
    // follow it falls only millimetres, so it cannot meet the floor again.
    body->SetPosition(Vector3f(0.0f, 20.0f, 0.0f));
    Step(2);
    EXPECT_EQ(Count("OnCollisionExit", "Ball"), 1);
    EXPECT_EQ(Count("OnCollisionExit", "Floor"), 1);
    for (const Received& r : gReceived)
        EXPECT_EQ(r.other, r.receiver == "Ball" ? "Floor" : "Ball") << r.message;
}

// Each side sees the other party's velocity relative to its own, as the two met: by the report the solver
// has already stopped the ball, so the velocities after the step would give next to nothing.
TEST_F(PhysicsScene, CollisionSeesTheImpactVelocityFromEitherSide)
{
    Floor();
    Zelvo::GameObject& ball =
        Make("Ball", Vector3f(0.0f, 2.0f, 0.0f), {ClassID(SphereCollider), ClassID(Rigidbody)});
    Rigidbody* body = ball.QueryComponent<Rigidbody>();
    body->GetActor()->SetGroup(1); // as for a game object whose script handles OnCollisionEnter
    Vector3f impact = Vector3f::zero;
    // The velocity is read before each step, so when the loop ends it is the one the ball had
    // going into the step that met the floor. The bound of 50 steps keeps a missing message from
    // looping forever; the fall takes about 28.
    for (int i = 0; i < 50 && Count("OnCollisionEnter", "Ball") == 0; ++i)
    {
        impact = body->GetVelocity();
        Step(1);
    }
    // Without this the loop could run out with no collision at all, and the comparison below would
    // have nothing to check and pass.
    ASSERT_EQ(Count("OnCollisionEnter", "Ball"), 1);
    // A fall of about 1.5 at 9.81 meets the floor at about 5.4.
    ASSERT_LT(impact.y, -4.0f);
    ASSERT_EQ(Count("OnCollisionEnter", "Floor"), 1);
    for (const Received& r : gReceived)
    {
        // Stay messages may be in the list too, and the velocity sampled above belongs to the
        // first touch alone.
        if (r.message != "OnCollisionEnter")
            continue;
        // The floor does not move: the ball sees its own velocity negated, the floor sees the ball's.
        const Vector3f expected = r.receiver == "Ball" ? -impact : impact;
        EXPECT_NEAR(r.relativeVelocity.x, expected.x, 1e-4f) << r.receiver;
        EXPECT_NEAR(r.relativeVelocity.y, expected.y, 1e-4f) << r.receiver;
        EXPECT_NEAR(r.relativeVelocity.z, expected.z, 1e-4f) << r.receiver;
    }
}

TEST_F(PhysicsScene, HeadOnCollisionSeesTheClosingVelocity)
{
    // Without gravity or drag the two keep 3 and -2 along x until they meet (a gap of 1 closed at 5 in
    // 0.2 s): Left sees Right coming at -2 - 3 = -5, Right sees Left at 3 - (-2) = 5.
    Zelvo::GameObject& left =
        Make("Left", Vector3f(-1.0f, 0.0f, 0.0f), {ClassID(SphereCollider), ClassID(Rigidbody)});
    Zelvo::GameObject& right =
        Make("Right", Vector3f(1.0f, 0.0f, 0.0f), {ClassID(SphereCollider), ClassID(Rigidbody)});
    // Each pair holds a pointer to the game object and its speed along x, so both bodies get the
    // same setup and differ only in the sign and size of their velocity.
    for (auto [gameObject, speed] : {std::pair{&left, 3.0f}, std::pair{&right, -2.0f}})
    {
        Rigidbody* body = gameObject->QueryComponent<Rigidbody>();
        body->GetActor()->SetGroup(1);
        body->SetUseGravity(false);
        body->SetVelocity(Vector3f(speed, 0.0f, 0.0f));
    }
    // They meet after 0.2 s, which is step 10. Fifteen steps leave a margin without relying on the
    // exact step of the touch.
    Step(15);
    ASSERT_EQ(Count("OnCollisionEnter", "Left"), 1);
    ASSERT_EQ(Count("OnCollisionEnter", "Right"), 1);
    for (const Received& r : gReceived)
    {
        if (r.message != "OnCollisionEnter")
            continue;
        // The two sides see the same closing speed of 5 with opposite signs. A velocity after the
        // impact, or one not taken relative to the receiver, would give another number.
        EXPECT_NEAR(r.relativeVelocity.x, r.receiver == "Left" ? -5.0f : 5.0f, 1e-4f) << r.receiver;
        EXPECT_NEAR(r.relativeVelocity.y, 0.0f, 1e-4f) << r.receiver;
        EXPECT_NEAR(r.relativeVelocity.z, 0.0f, 1e-4f) << r.receiver;
    }
}

TEST_F(PhysicsScene, IgnoredPairsPassThrough)
{
    struct Case
    {
        const char* name;
        int layer;
        bool ignoreByScript;
        bool passes;
    };
    // Layer 3 does not collide with itself; IgnoreCollision drops one pair only.
    const Case cases[] = {
        {"sameLayer0", 0, false, false}, {"layer3", 3, false, true}, {"ignored", 0, true, true}};
    for (const Case& c : cases)
    {
        // Floor and box share the case's layer, so the layer rule alone decides the first two
        // cases, and in the third the script's call decides on a layer that otherwise collides.
        Zelvo::GameObject& floor = Floor(c.layer);
        Zelvo::GameObject& box =
            Make(c.name, Vector3f(0.0f, 1.0f, 0.0f), {ClassID(BoxCollider), ClassID(Rigidbody)}, c.layer);
        // The call comes after both colliders are in the scene, because a pair in which one has no
        // shape is refused, as the next test shows.
        if (c.ignoreByScript)
            m_Manager->IgnoreCollision(*floor.QueryComponent<BoxCollider>(),
                                       *box.QueryComponent<BoxCollider>(), true);
        Step(60);
        // In 60 steps (1.2 s) an unhindered box falls about 7 and ends near -6, while one stopped
        // by the floor rests near 0.5. The limit of -1 lies clearly between the two.
        EXPECT_EQ(Height(box) < -1.0f, c.passes) << c.name << " at " << Height(box);
        DeleteObject(&box);
        DeleteObject(&floor);
        // Both objects of the case are gone, so the whole list is emptied. The next case builds
        // its own floor on its own layer.
        m_Objects.clear();
    }
}

TEST_F(PhysicsScene, IgnoreCollisionWithoutShapeIsRefused)
{
    Zelvo::GameObject& a = Make("A", Vector3f(0.0f, 0.0f, 0.0f), {ClassID(BoxCollider)});
    Zelvo::GameObject& b = Make("B", Vector3f(3.0f, 0.0f, 0.0f), {ClassID(BoxCollider)});
    // Deactivating B leaves its collider without a shape while A keeps one, so a single missing
    // shape is enough for the refusal.
    b.Deactivate(0);
    LogCapture log;
    m_Manager->IgnoreCollision(*a.QueryComponent<BoxCollider>(), *b.QueryComponent<BoxCollider>(), true);
    EXPECT_TRUE(log.Contains("Ignore collision failed"));
}

TEST_F(PhysicsScene, RaycastsReportPointNormalDistanceAndRespectMasks)
{
    Make("Near", Vector3f(0.0f, 0.0f, 5.0f), {ClassID(BoxCollider)});
    Make("Far", Vector3f(0.0f, 0.0f, 10.0f), {ClassID(BoxCollider)}, 4);
    const Vector3f origin(0.0f, 0.0f, 0.0f), forward(0.0f, 0.0f, 1.0f);

    RaycastHit hit;
    ASSERT_TRUE(m_Manager->Raycast(origin, forward, 100.0f, hit, 0xFFFFFFFFu));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f); // the unit box at z 5 starts at z 4.5
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    // The normal points out of the face that was hit, back towards the origin of the ray.
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(NameOf(hit.collider), "Near");

    struct Case
    {
        float distance;
        UInt32 mask;
        int hits;
        const char* first;
    };
    // A length of 4 stops short of the face at 4.5. The mask 1 << 4 skips Near and leaves Far on
    // layer 4, and with it an infinite or largest possible length must still find a hit. No object
    // lies on layer 7.
    const Case cases[] = {{100.0f, 0xFFFFFFFFu, 2, "Near"},
                          {4.0f, 0xFFFFFFFFu, 0, ""},
                          {INFINITY, 1u << 4, 1, "Far"},
                          {FLT_MAX, 1u << 4, 1, "Far"},
                          {100.0f, 1u << 7, 0, ""}};
    for (const Case& c : cases)
    {
        // The result is a reference to a list this test does not own, so its size is checked
        // before the next query is made.
        const std::vector<RaycastHit>& all = m_Manager->RaycastAll(origin, forward, c.distance, c.mask);
        EXPECT_EQ((int)all.size(), c.hits) << c.distance << " " << c.mask;
        EXPECT_EQ(m_Manager->RaycastTest(origin, forward, c.distance, c.mask), c.hits > 0);
        RaycastHit closest;
        // No real hit has a negative distance, so this value shows whether a miss has written to
        // the hit.
        closest.distance = -7.0f;
        EXPECT_EQ(m_Manager->Raycast(origin, forward, c.distance, closest, c.mask), c.hits > 0);
        if (c.hits > 0)
            EXPECT_EQ(NameOf(closest.collider), c.first);
        else
            EXPECT_EQ(closest.distance, -7.0f); // a miss leaves the caller's hit alone
    }
}

TEST_F(PhysicsScene, OverlapSphereAndChecksFindExactShapes)
{
    Make("Close", Vector3f(1.0f, 0.0f, 0.0f), {ClassID(SphereCollider)});
    // Its bounds reach the query sphere's corner region but the sphere itself does not.
    Make("Corner", Vector3f(1.6f, 1.6f, 0.0f), {ClassID(SphereCollider)});
    // Close has its centre 1 away, less than the two radii together (1 + 0.5). Corner lies 1.6 *
    // sqrt(2) = 2.26 away and must stay out of the result.
    const std::vector<Collider*>& found = m_Manager->OverlapSphere(Vector3f::zero, 1.0f, 0xFFFFFFFFu);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(NameOf(found[0]), "Close");
    EXPECT_TRUE(m_Manager->CheckSphere(Vector3f::zero, 1.0f, 0xFFFFFFFFu));
    // From (0, -3, 0) the centre of Close is sqrt(10) = 3.16 away, more than the 1.5 at which the
    // spheres would touch.
    EXPECT_FALSE(m_Manager->CheckSphere(Vector3f(0.0f, -3.0f, 0.0f), 1.0f, 0xFFFFFFFFu));
    // The capsule runs along x = 1 from y -3 to 3, through the middle of Close. The second call
    // differs in its mask alone, so a false there is due to the layer.
    EXPECT_TRUE(
        m_Manager->CheckCapsule(Vector3f(1.0f, -3.0f, 0.0f), Vector3f(1.0f, 3.0f, 0.0f), 0.1f, 0xFFFFFFFFu));
    EXPECT_FALSE(
        m_Manager->CheckCapsule(Vector3f(1.0f, -3.0f, 0.0f), Vector3f(1.0f, 3.0f, 0.0f), 0.1f, 1u << 5));
}

TEST_F(PhysicsScene, InterpolationBlendsBetweenPreviousAndCurrentPose)
{
    Zelvo::GameObject& ball =
        Make("Ball", Vector3f(0.0f, 10.0f, 0.0f), {ClassID(SphereCollider), ClassID(Rigidbody)});
    Rigidbody* body = ball.QueryComponent<Rigidbody>();
    // Interpolation is switched on before the steps, so that the body has a record of its previous
    // pose to read below.
    body->SetInterpolation(1);
    Step(10);
    const float previous = body->GetInterpolationRecord()->position.y;
    const float current = body->GetPosition().y;
    // If both poses were equal, every blend of them would be too, and the checks below would prove
    // nothing.
    ASSERT_LT(current, previous);
    // The blend factor is the first argument over the second: 0 gives the previous pose, 0.01 /
    // 0.02 = 0.5 the middle, and 0.06 / 0.02 = 3 is more than a whole step.
    m_Manager->Interpolate(0.0f, kDt);
    EXPECT_NEAR(Height(ball), previous, 1e-4f);
    m_Manager->Interpolate(kDt * 0.5f, kDt);
    EXPECT_NEAR(Height(ball), (previous + current) * 0.5f, 1e-4f);
    m_Manager->Interpolate(kDt * 3.0f, kDt); // alpha is clamped to 1
    EXPECT_NEAR(Height(ball), current, 1e-4f);
    m_Manager->ResetInterpolations();
    EXPECT_NEAR(Height(ball), current, 1e-4f);
}

TEST_F(PhysicsScene, ConstantForceCancelsGravityAndNeedsABody)
{
    Zelvo::GameObject& lifted =
        Make("Lifted", Vector3f(0.0f, 5.0f, 0.0f), {ClassID(SphereCollider), ClassID(ConstantForce)});
    ASSERT_NE(lifted.QueryComponent<Rigidbody>(), nullptr); // added first as the requirement
    ConstantForce* force = lifted.QueryComponent<ConstantForce>();
    // An upward force equal to the body's weight, mass times 9.81, leaves no net force, so the
    // body should hang where it was made.
    force->m_Force = Vector3f(0.0f, 9.81f * lifted.QueryComponent<Rigidbody>()->GetMass(), 0.0f);
    for (int i = 0; i < 50; ++i)
    {
        // The force is pushed once ahead of every step, so that it meets gravity in the same step.
        // One missed push would let the body start to sink.
        force->FixedUpdate();
        Step(1);
    }
    EXPECT_NEAR(Height(lifted), 5.0f, 0.01f);

    // A constant force read from data without its body logs once and pushes nothing.
    Zelvo::GameObject& bare = Make("Bare", Vector3f::zero, {});
    // Producing the component and attaching it directly goes around the adding of the required
    // body seen above, which leaves a force with nothing to push.
    ConstantForce* orphan = static_cast<ConstantForce*>(Object::Produce(ClassID(ConstantForce)));
    bare.AddComponentInternal(orphan);
    LogCapture log;
    orphan->FixedUpdate();
    orphan->FixedUpdate();
    const std::string text = log.Take();
    EXPECT_NE(text.find("needs a Rigidbody"), std::string::npos);
    // The first and the last place of the text are the same, so it was logged once although the
    // update ran twice.
    EXPECT_EQ(text.find("needs a Rigidbody"), text.rfind("needs a Rigidbody"));
}

TEST_F(PhysicsScene, AContactsFirstStepAlsoReportsItStays)
{
    Floor();
    // Already sunk into the floor: the pair touches in the very first step.
    Zelvo::GameObject& ball =
        Make("Ball", Vector3f(0.0f, 0.4f, 0.0f), {ClassID(SphereCollider), ClassID(Rigidbody)});
    ball.QueryComponent<Rigidbody>()->GetActor()->SetGroup(2);
    Step(1);
    // Both sides hear of the start, then both of the touch (in the pair's order).
    std::vector<std::string> order;
    // Only the messages are listed, not their receivers, since the order within the pair is left
    // open. The counts at the end make sure that each side got one stay.
    for (const Received& r : gReceived)
        order.push_back(r.message);
    EXPECT_EQ(order, (std::vector<std::string>{"OnCollisionEnter", "OnCollisionEnter", "OnCollisionStay",
                                               "OnCollisionStay"}));
    EXPECT_EQ(Count("OnCollisionStay", "Ball"), 1);
    EXPECT_EQ(Count("OnCollisionStay", "Floor"), 1);
}

TEST_F(PhysicsScene, KitAssertionsAndPrintedTextReachTheLog)
{
    LogCapture log;
    EXPECT_EQ(GetPhysicsErrorStream().ReportAssertViolation("bad pair", "Kit/Pairs", 7), 0);
    GetPhysicsErrorStream().Print("kit says hi");
    const std::string text = log.Take();
    EXPECT_NE(text.find("bad pair (Filename: Kit/Pairs Line: 7)"), std::string::npos) << text;
    // Printed text comes without a place of its own, so the log gives this fixed file and line.
    // The number is part of the expected text and must change together with the one that is
    // logged.
    EXPECT_NE(text.find("kit says hi (Filename: Runtime/Dynamics/PhysicsManager Line: 102)"),
              std::string::npos)
        << text;
}

TEST_F(PhysicsScene, AwakeningAtRunTimeGivesAnExistingActorTheBodysSettings)
{
    Zelvo::GameObject& gameObject = Make("Body", Vector3f::zero, {ClassID(Rigidbody)});
    Rigidbody& body = *gameObject.QueryComponent<Rigidbody>();
    body.SetDrag(0.5f);
    tumble::Actor* actor = body.GetActor();
    ASSERT_NE(actor, nullptr);
    // Both values are set on the actor behind the body's back and differ from the body's own
    // fields (0.5 and not kinematic), so the checks show which side won.
    actor->SetLinearDamping(3.0f);
    actor->RaiseBodyFlag(tumble::kBodyKinematic);
    // Read from a file (mode bit 0): the actor keeps what it has.
    body.AwakeAfterLoad(1);
    EXPECT_FLOAT_EQ(actor->GetLinearDamping(), 3.0f);
    // Made, copied or added at run time: the fields are applied again.
    body.AwakeAfterLoad(0);
    EXPECT_FLOAT_EQ(actor->GetLinearDamping(), 0.5f);
    EXPECT_FALSE(actor->ReadBodyFlag(tumble::kBodyKinematic));
}

TEST_F(PhysicsScene, NonPositiveMassFromDataIsRefusedSafely)
{
    // The object starts with a transform only, so that the body can be given its mass before it is
    // attached and gets an actor.
    Zelvo::GameObject* gameObject = CreateGameObjectWithComponents("Heavy", {"Transform"});
    m_Objects.push_back(gameObject->GetInstanceID());
    Rigidbody* body = static_cast<Rigidbody*>(Object::Produce(ClassID(Rigidbody)));
    body->Reset();
    body->SetMass(-3.0f); // as read from a damaged file, before any actor exists
    // The capture starts after the mass is set, so the message must come from attaching the body,
    // where the bad mass is met and replaced by 1.
    LogCapture log;
    gameObject->AddComponentInternal(body);
    EXPECT_TRUE(log.Contains("mass must be a positive number"));
    ASSERT_NE(body->GetActor(), nullptr);
    EXPECT_FLOAT_EQ(body->GetMass(), 1.0f);
    // The body must also be fit to simulate: one step with it in the scene has to run through.
    Step(1);
}

// The simulation's settings refuse a script's NaN or infinity with a line saying so and keep their values.
TEST_F(PhysicsScene, SettingsThatAreNoNumberAreRefused)
{
    struct Case
    {
        const char* setting;
        // Setter and getter are held as member pointers, so that one loop checks all five settings
        // in the same way.
        void (PhysicsManager::*set)(float);
        float (PhysicsManager::*get)() const;
    };
    const Case cases[] = {
        {"minPenetrationForPenalty", &PhysicsManager::SetMinPenetrationForPenalty,
         &PhysicsManager::GetMinPenetrationForPenalty},
        {"bounceThreshold", &PhysicsManager::SetBounceThreshold, &PhysicsManager::GetBounceThreshold},
        {"sleepVelocity", &PhysicsManager::SetSleepVelocity, &PhysicsManager::GetSleepVelocity},
        {"sleepAngularVelocity", &PhysicsManager::SetSleepAngularVelocity,
         &PhysicsManager::GetSleepAngularVelocity},
        {"maxAngularVelocity", &PhysicsManager::SetMaxAngularVelocity,
         &PhysicsManager::GetMaxAngularVelocity},
    };
    PhysicsManager& manager = *m_Manager;
    const std::pair<float, const char*> values[] = {
        {NAN, "NaN"}, {INFINITY, "Infinity"}, {-INFINITY, "-Infinity"}};
    for (const Case& c : cases)
    {
        // The settings outlive the manager: each goes back to what it was.
        const float before = (manager.*c.get)();
        (manager.*c.set)(0.25f);
        for (const auto& [value, text] : values)
        {
            // Each value gets a new capture, so the line logged for an earlier one cannot satisfy
            // the check for this one.
            LogCapture log;
            (manager.*c.set)(value);
            const std::string expected =
                std::string("Setting Physics.") + c.setting + " to " + text + " is refused";
            EXPECT_TRUE(log.Contains(expected)) << expected;
            // The setting still holds the 0.25 given before the loop. That number is exact in
            // binary, so a plain comparison is enough.
            EXPECT_EQ((manager.*c.get)(), 0.25f) << c.setting << " " << text;
        }
        (manager.*c.set)(before);
    }
}

// A damaged file's gravity and constant forces that are no finite number would spoil every body at the first
// step, and the body would refuse the forces on every step: each is named and becomes its default.
TEST_F(PhysicsScene, VectorsOfAFileThatAreNoFiniteNumberBecomeTheDefaults)
{
    PhysicsManager& manager = *m_Manager;
    // The stored gravity's bytes read back as NaN (a script's NaN is refused).
    const float marker = 0.4321f, nan = NAN;
    // The marker is an unusual value, so that its four bytes can be found in the written data
    // without knowing the layout.
    manager.SetGravity(Vector3f(0.0f, marker, 0.0f));
    std::vector<UInt8> bytes;
    WriteObjectToMemory(manager, bytes);
    auto at = std::search(bytes.begin(), bytes.end(), reinterpret_cast<const UInt8*>(&marker),
                          reinterpret_cast<const UInt8*>(&marker) + sizeof(float));
    ASSERT_NE(at, bytes.end());
    std::memcpy(&*at, &nan, sizeof(float));
    ReadObjectFromMemory(manager, bytes);
    // The NaN must really have come through the read. Otherwise the repair below would have
    // nothing to do and its check would mean nothing.
    ASSERT_TRUE(std::isnan(manager.GetGravity().y));
    {
        LogCapture log;
        manager.AwakeAfterLoad(1);
        EXPECT_TRUE(log.Contains("The physics settings' gravity (0, NaN, 0) is no finite vector; it gets "
                                 "(0, -9.81, 0)."))
            << log.Take();
    }
    EXPECT_EQ(manager.GetGravity(), Vector3f(0.0f, -9.81f, 0.0f));
    // The scene keeps its own gravity, so the repaired value has to reach it as well as the
    // manager.
    EXPECT_EQ(GetNxScene().GetGravity().y, -9.81f);

    Zelvo::GameObject& pushed =
        Make("Pushed", Vector3f(0.0f, 5.0f, 0.0f), {ClassID(SphereCollider), ClassID(ConstantForce)});
    ConstantForce& force = *pushed.QueryComponent<ConstantForce>();
    // This one vector is finite and acts as the control: it must keep its value and must not be
    // named in the log.
    force.m_Force = Vector3f(0.0f, 2.0f, 0.0f);
    force.m_RelativeForce = Vector3f(INFINITY, 0.0f, 0.0f);
    force.m_RelativeTorque = Vector3f(0.0f, 0.0f, -INFINITY);
    {
        LogCapture log;
        force.AwakeAfterLoad(1);
        const std::string text = log.Take();
        EXPECT_NE(
            text.find("The ConstantForce's m_RelativeForce (Infinity, 0, 0) is no finite vector; it gets "
                      "(0, 0, 0)."),
            std::string::npos)
            << text;
        EXPECT_NE(text.find("The ConstantForce's m_RelativeTorque (0, 0, -Infinity) is no finite vector"),
                  std::string::npos)
            << text;
        // The search is not misled by the lines for the relative vectors, because m_RelativeForce
        // does not contain the text m_Force.
        EXPECT_EQ(text.find("m_Force"), std::string::npos) << text;
    }
    EXPECT_EQ(force.m_Force, Vector3f(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(force.m_RelativeForce, Vector3f::zero);
    EXPECT_EQ(force.m_RelativeTorque, Vector3f::zero);
    LogCapture quiet;
    // With the bad vectors replaced, the push must go through without the body refusing it, and
    // the step after it must leave a finite position.
    force.FixedUpdate();
    Step(1);
    EXPECT_FALSE(quiet.Contains("refused")) << quiet.Take();
    EXPECT_TRUE(std::isfinite(Height(pushed)));
}

TEST_F(PhysicsScene, ColliderOnChildRidesTheParentsBody)
{
    Zelvo::GameObject& parent = Make("Parent", Vector3f(0.0f, 10.0f, 0.0f), {ClassID(Rigidbody)});
    Zelvo::GameObject& child = Make("Child", Vector3f(2.0f, 10.0f, 0.0f), {});
    child.QueryComponent<Transform>()->SetParent(parent.QueryComponent<Transform>());
    std::string error;
    // The collider is added only after the child has its parent, so it finds the body further up
    // and puts its shape on that body's actor instead of making one of its own.
    BoxCollider* box = static_cast<BoxCollider*>(AddComponent(child, ClassID(BoxCollider), nullptr, &error));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetRigidbody(), parent.QueryComponent<Rigidbody>());
    EXPECT_EQ(box->GetShape()->GetActor().GetShapes().size(), 1u);
    // Removing the body moves the shape onto a static actor of its own.
    DeleteObject(parent.QueryComponent<Rigidbody>());
    ASSERT_NE(box->GetShape(), nullptr);
    EXPECT_EQ(box->GetRigidbody(), nullptr);
}
TEST_F(PhysicsScene, TransformChangesMoveShapesAndTeleportBodies)
{
    Zelvo::GameObject& wall = Make("Wall", Vector3f(0.0f, 0.0f, 5.0f), {ClassID(BoxCollider)});
    wall.QueryComponent<Transform>()->SetPosition(Vector3f(0.0f, 0.0f, 8.0f));
    RaycastHit hit;
    // No step runs between the move and the ray, so the query must see the new place at once: the
    // near face is at 8 - 0.5 = 7.5.
    ASSERT_TRUE(m_Manager->Raycast(Vector3f::zero, Vector3f(0.0f, 0.0f, 1.0f), 100.0f, hit, 0xFFFFFFFFu));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    wall.QueryComponent<Transform>()->SetLocalScale(Vector3f(1.0f, 1.0f, 3.0f)); // now 3 deep
    ASSERT_TRUE(m_Manager->Raycast(Vector3f::zero, Vector3f(0.0f, 0.0f, 1.0f), 100.0f, hit, 0xFFFFFFFFu));
    // Three deep around the same centre, the box now starts at 8 - 1.5 = 6.5.
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);

    Zelvo::GameObject& ball =
        Make("Ball", Vector3f(0.0f, 10.0f, 0.0f), {ClassID(SphereCollider), ClassID(Rigidbody)});
    Rigidbody* body = ball.QueryComponent<Rigidbody>();
    // Without gravity the body has no motion of its own, so any change in its position comes from
    // the transform.
    body->SetUseGravity(false);
    ball.QueryComponent<Transform>()->SetPosition(Vector3f(3.0f, 10.0f, 0.0f));
    EXPECT_NEAR(body->GetPosition().x, 3.0f, 1e-5f);
    Step(1);
    // A step must not bring back the old pose: the body itself was moved, so the object is still
    // at 3 afterwards.
    EXPECT_NEAR(ball.QueryComponent<Transform>()->GetPosition().x, 3.0f, 1e-5f);
}
} // namespace
