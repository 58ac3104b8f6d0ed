// The kit's joints on their own: hinge limits and motor, the spring hinge, distance ranges, D6 locks and
// angular limits, breaking, refused descriptions and actors that go away.

#include "External/Tumble/Tumble.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
const float kDt = 0.02f;
const float kPi = 3.14159265f;

struct Messages : tumble::OutputStream
{
    std::vector<std::string> lines;
    void ReportError(int, const char* message, const char*, int) override { lines.push_back(message); }
};

struct Breaks : tumble::UserNotify
{
    std::vector<float> forces;
    void OnJointBreak(float force, tumble::Joint&) override { forces.push_back(force); }
};

class KitJoint : public testing::Test
{
protected:
    KitJoint() : m_Scene(SceneDesc()) { m_Scene.SetOutputStream(&m_Messages); }

    static tumble::SceneDesc SceneDesc()
    {
        tumble::SceneDesc desc;
        desc.gravity = tumble::Vec3{0.0f, -9.81f, 0.0f};
        return desc;
    }

    tumble::Actor* Box(const tumble::Vec3& position, float mass = 1.0f)
    {
        tumble::BodyDesc body;
        body.mass = mass;
        body.massSpaceInertia = tumble::Vec3{mass / 6.0f, mass / 6.0f, mass / 6.0f};
        body.angularDamping = 0.0f;
        tumble::ActorDesc desc;
        desc.body = &body;
        desc.globalPose.position = position;
        tumble::ShapeDesc shape;
        shape.dimensions = tumble::Vec3{0.5f, 0.5f, 0.5f};
        desc.shapes.push_back(shape);
        return m_Scene.CreateActor(desc);
    }

    /// A joint of box to the world, anchored at the world point anchor, axis along world z.
    static tumble::JointDesc ToWorld(tumble::Actor* box, tumble::JointType type, const tumble::Vec3& anchor)
    {
        tumble::JointDesc desc;
        desc.type = type;
        desc.actors[0] = box;
        const tumble::Vec3 p = box->GetGlobalPose().position;
        desc.localAnchor[0] = tumble::Vec3{anchor.x - p.x, anchor.y - p.y, anchor.z - p.z};
        desc.localAnchor[1] = anchor;
        return desc;
    }

    void Step(int steps)
    {
        for (int i = 0; i < steps; ++i)
            m_Scene.Simulate(kDt);
    }

    Messages m_Messages;
    tumble::Scene m_Scene;
};
} // namespace

TEST_F(KitJoint, HingeLimitsHoldAPendulum)
{
    // A box hanging sideways from a hinge at the origin swings down; the limits stop it at 30 degrees.
    tumble::Actor* box = Box(tumble::Vec3{1.0f, 0.0f, 0.0f});
    tumble::JointDesc desc = ToWorld(box, tumble::kJointRevolute, tumble::Vec3{});
    desc.revoluteFlags = tumble::kRevoluteLimitEnabled;
    desc.limit.low.value = -kPi / 6.0f;
    desc.limit.high.value = kPi / 6.0f;
    tumble::Joint* joint = m_Scene.CreateJoint(desc);
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->GetState(), tumble::kJointSimulating);
    float largest = 0.0f;
    for (int i = 0; i < 150; ++i)
    {
        Step(1);
        largest = std::max(largest, std::fabs(joint->GetAngle()));
    }
    EXPECT_NEAR(largest, kPi / 6.0f, 0.06f);
    const tumble::Vec3 p = box->GetGlobalPose().position;
    EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y), 1.0f, 0.02f); // still on its circle
    EXPECT_NEAR(std::atan2(-p.y, p.x), kPi / 6.0f, 0.06f);
}

TEST_F(KitJoint, MotorReachesItsTargetVelocityWithOrWithoutSpring)
{
    for (uint32_t extra : {0u, (uint32_t)tumble::kRevoluteSpringEnabled})
    {
        tumble::Actor* wheel = Box(tumble::Vec3{0.0f, 5.0f, 0.0f});
        tumble::JointDesc desc = ToWorld(wheel, tumble::kJointRevolute, tumble::Vec3{0.0f, 5.0f, 0.0f});
        desc.revoluteFlags = tumble::kRevoluteMotorEnabled | extra;
        desc.motor.velTarget = 2.0f;
        desc.motor.maxForce = 50.0f;
        tumble::Joint* joint = m_Scene.CreateJoint(desc);
        ASSERT_NE(joint, nullptr);
        Step(50);
        // The velocity is the rate at which the angle grows.
        EXPECT_NEAR(joint->GetVelocity(), 2.0f, 0.05f) << extra;
        const float before = joint->GetAngle();
        Step(1);
        EXPECT_NEAR(joint->GetAngle() - before, 2.0f * kDt, 0.005f) << extra;
        EXPECT_NEAR(wheel->GetGlobalPose().position.y, 5.0f, 0.01f);
        m_Scene.ReleaseJoint(*joint);
        m_Scene.ReleaseActor(*wheel);
    }
}

TEST_F(KitJoint, SpringHingePullsTowardsItsTarget)
{
    tumble::Actor* box = Box(tumble::Vec3{0.0f, 5.0f, 0.0f});
    tumble::JointDesc desc = ToWorld(box, tumble::kJointRevolute, tumble::Vec3{0.0f, 5.0f, 0.0f});
    desc.revoluteFlags = tumble::kRevoluteSpringEnabled;
    desc.spring.spring = 20.0f;
    desc.spring.damper = 2.0f;
    desc.spring.targetValue = 0.5f;
    tumble::Joint* joint = m_Scene.CreateJoint(desc);
    ASSERT_NE(joint, nullptr);
    Step(300);
    EXPECT_NEAR(std::fabs(joint->GetAngle()), 0.5f, 0.05f);
}

TEST_F(KitJoint, DistanceJointKeepsItsRange)
{
    struct Case
    {
        uint32_t flags;
        float spring;
        float overshoot; // past the maximum while catching the fall
        float rest;      // below the maximum's end, at rest
    };
    // A hard range holds closely; a spring of 400 N/m catches a 4.4 m/s fall within v sqrt(m / k) = 0.22 m
    // and rests m g / k = 0.025 m past the end.
    const Case cases[] = {
        {tumble::kDistanceMaxEnforced | tumble::kDistanceMinEnforced, 0.0f, 0.02f, 0.0f},
        {tumble::kDistanceMaxEnforced | tumble::kDistanceMinEnforced | tumble::kDistanceSpringEnabled, 400.0f,
         0.25f, 0.025f}};
    for (const Case& c : cases)
    {
        tumble::Actor* box = Box(tumble::Vec3{0.0f, 4.0f, 0.0f});
        tumble::JointDesc desc = ToWorld(box, tumble::kJointDistance, tumble::Vec3{0.0f, 5.0f, 0.0f});
        desc.localAnchor[0] = tumble::Vec3{};
        desc.minDistance = 0.5f;
        desc.maxDistance = 2.0f;
        desc.distanceFlags = c.flags;
        desc.spring.spring = c.spring;
        desc.spring.damper = 5.0f;
        tumble::Joint* joint = m_Scene.CreateJoint(desc);
        ASSERT_NE(joint, nullptr);
        float lowest = 10.0f;
        for (int i = 0; i < 200; ++i)
        {
            Step(1);
            lowest = std::min(lowest, box->GetGlobalPose().position.y);
        }
        EXPECT_GT(lowest, 3.0f - c.overshoot) << c.flags;
        EXPECT_NEAR(box->GetGlobalPose().position.y, 3.0f - c.rest, 0.01f) << c.flags;
        m_Scene.ReleaseJoint(*joint);
        m_Scene.ReleaseActor(*box);
    }
}

TEST_F(KitJoint, LockedD6HoldsTwoBodiesTogether)
{
    tumble::Actor* top = Box(tumble::Vec3{0.0f, 5.0f, 0.0f});
    tumble::Actor* bottom = Box(tumble::Vec3{0.0f, 4.0f, 0.0f});
    tumble::JointDesc weld = ToWorld(top, tumble::kJointD6, tumble::Vec3{0.0f, 5.0f, 0.0f});
    weld.xMotion = weld.yMotion = weld.zMotion = tumble::kD6Locked;
    weld.swing1Motion = weld.swing2Motion = weld.twistMotion = tumble::kD6Locked;
    ASSERT_NE(m_Scene.CreateJoint(weld), nullptr);
    tumble::JointDesc pair = weld;
    pair.actors[1] = bottom;
    pair.localAnchor[0] = tumble::Vec3{0.0f, -0.5f, 0.0f};
    pair.localAnchor[1] = tumble::Vec3{0.0f, 0.5f, 0.0f};
    ASSERT_NE(m_Scene.CreateJoint(pair), nullptr);
    Step(100);
    EXPECT_NEAR(top->GetGlobalPose().position.y, 5.0f, 0.02f);
    EXPECT_NEAR(bottom->GetGlobalPose().position.y, 4.0f, 0.05f);
    EXPECT_EQ(m_Scene.GetJointCount(), 2);
}

TEST_F(KitJoint, JointAboveItsBreakForceBreaksOnceAndIsReleased)
{
    Breaks breaks;
    m_Scene.SetUserNotify(&breaks);
    tumble::Actor* box = Box(tumble::Vec3{0.0f, 4.0f, 0.0f}, 2.0f);
    tumble::JointDesc desc = ToWorld(box, tumble::kJointRevolute, tumble::Vec3{0.0f, 4.5f, 0.0f});
    desc.maxForce = 10.0f; // the box weighs 19.6 N
    ASSERT_NE(m_Scene.CreateJoint(desc), nullptr);
    Step(5);
    ASSERT_EQ(breaks.forces.size(), 1u);
    EXPECT_GT(breaks.forces[0], 10.0f);
    EXPECT_EQ(m_Scene.GetJointCount(), 0);
    Step(25);
    EXPECT_LT(box->GetGlobalPose().position.y, 3.0f); // falls once free
}

TEST_F(KitJoint, RefusedDescriptionsAreReported)
{
    tumble::Actor* box = Box(tumble::Vec3{});
    struct Case
    {
        const char* name;
        void (*damage)(tumble::JointDesc&);
    };
    const Case cases[] = {
        {"no actors", [](tumble::JointDesc& d) { d.actors[0] = nullptr; }},
        {"break force 0", [](tumble::JointDesc& d) { d.maxForce = 0.0f; }},
        {"axis not unit",
         [](tumble::JointDesc& d) {
             d.localAxis[0] = tumble::Vec3{0.0f, 0.0f, 2.0f};
         }},
        {"low above high",
         [](tumble::JointDesc& d)
         {
             d.limit.low.value = 1.0f;
             d.limit.high.value = -1.0f;
         }},
        {"negative spring", [](tumble::JointDesc& d) { d.spring.spring = -1.0f; }},
    };
    for (const Case& c : cases)
    {
        tumble::JointDesc desc = ToWorld(box, tumble::kJointRevolute, tumble::Vec3{});
        c.damage(desc);
        m_Messages.lines.clear();
        EXPECT_EQ(m_Scene.CreateJoint(desc), nullptr) << c.name;
        EXPECT_EQ(m_Messages.lines.size(), 1u) << c.name;
    }
    // A live joint keeps its settings when a refused description is loaded into it.
    tumble::Joint* joint = m_Scene.CreateJoint(ToWorld(box, tumble::kJointRevolute, tumble::Vec3{}));
    ASSERT_NE(joint, nullptr);
    tumble::JointDesc bad;
    joint->SaveToDesc(bad);
    bad.spring.damper = -2.0f;
    EXPECT_FALSE(joint->LoadFromDesc(bad));
    tumble::JointDesc kept;
    joint->SaveToDesc(kept);
    EXPECT_EQ(kept.spring.damper, 0.0f);
}

TEST_F(KitJoint, ReleasedActorLeavesItsJointUnbound)
{
    tumble::Actor* a = Box(tumble::Vec3{});
    tumble::Actor* b = Box(tumble::Vec3{2.0f, 0.0f, 0.0f});
    tumble::JointDesc desc = ToWorld(a, tumble::kJointRevolute, tumble::Vec3{});
    desc.actors[1] = b;
    tumble::Joint* joint = m_Scene.CreateJoint(desc);
    ASSERT_NE(joint, nullptr);
    m_Scene.ReleaseActor(*b);
    EXPECT_EQ(joint->GetState(), tumble::kJointUnbound);
    tumble::JointDesc after;
    joint->SaveToDesc(after);
    EXPECT_EQ(after.actors[1], nullptr);
    Step(5); // nothing refers to the released body
    EXPECT_EQ(joint->GetAngle(), 0.0f);
}

TEST_F(KitJoint, JointFollowsAMovedMassFrame)
{
    // The hinge's anchor stays where it was given when the body's centre of mass moves after creation.
    tumble::Actor* box = Box(tumble::Vec3{0.0f, 5.0f, 0.0f});
    tumble::JointDesc desc = ToWorld(box, tumble::kJointRevolute, tumble::Vec3{0.0f, 5.5f, 0.0f});
    ASSERT_NE(m_Scene.CreateJoint(desc), nullptr);
    box->SetCMassOffsetLocalPosition(tumble::Vec3{0.4f, 0.0f, 0.0f});
    Step(100);
    const tumble::Pose pose = box->GetGlobalPose();
    // The actor-frame point (0, 0.5, 0) is the anchor: rotate it by the pose and compare.
    const float x = pose.rotation.x, y = pose.rotation.y, z = pose.rotation.z, w = pose.rotation.w;
    const float ax = 2.0f * (x * y - w * z) * 0.5f;
    const float ay = (1.0f - 2.0f * (x * x + z * z)) * 0.5f;
    EXPECT_NEAR(pose.position.x + ax, 0.0f, 0.02f);
    EXPECT_NEAR(pose.position.y + ay, 5.5f, 0.02f);
}

TEST_F(KitJoint, D6AngularLimitsHoldAsSetPastAQuarterTurn)
{
    // A box hanging level 1 beside its anchor at the origin swings down about world z, through its lowest
    // point at 90 degrees and up to level on the far side at 180. The case lays its turned axis (twist, swing
    // 1 or swing 2) on world z and sets the three angular motions; the linear ones are locked.
    enum Turned
    {
        kTwistTurned,
        kSwing1Turned,
        kSwing2Turned
    };
    struct Case
    {
        const char* name;
        Turned turned;
        int twist, swing1, swing2;       // motions
        float low, high, limit1, limit2; // degrees
        float largest;                   // degrees the box turns at most
    };
    const int L = tumble::kD6Locked, M = tumble::kD6Limited, F = tumble::kD6Free;
    const Case cases[] = {
        {"swing 1 limited to 120, the rest locked", kSwing1Turned, L, M, L, 0, 0, 120, 0, 120},
        {"swing 1 limited to 170, the rest limited to 0", kSwing1Turned, M, M, M, 0, 0, 170, 0, 170},
        {"swing 1 free, the rest locked", kSwing1Turned, L, F, L, 0, 0, 0, 0, 180},
        {"both swings limited to 120, swing 1 turned", kSwing1Turned, M, M, M, -20, 70, 120, 120, 120},
        {"both swings limited to 120, swing 2 turned", kSwing2Turned, M, M, M, -20, 70, 120, 120, 120},
        {"swing 2 limited to 170", kSwing2Turned, M, M, M, 0, 0, 0, 170, 170},
        // Gravity turns the box's twist towards its low limit, whichever the order of the split.
        {"twist -70 to 20, swings limited to 40", kTwistTurned, M, M, M, -70, 20, 40, 40, 70},
        {"twist -70 to 20, both swings limited to 120", kTwistTurned, M, M, M, -70, 20, 120, 120, 70},
        {"twist -100 to 20, swing 1 limited to 120", kTwistTurned, M, M, L, -100, 20, 120, 0, 100},
    };
    const float toRadians = kPi / 180.0f;
    for (const Case& c : cases)
    {
        tumble::Actor* box = Box(tumble::Vec3{1.0f, 0.0f, 0.0f});
        tumble::JointDesc desc = ToWorld(box, tumble::kJointD6, tumble::Vec3{});
        desc.xMotion = desc.yMotion = desc.zMotion = tumble::kD6Locked;
        // Axis and normal: the twist turns about the axis, swing 1 about the normal, swing 2 about their
        // cross.
        const tumble::Vec3 x{1.0f, 0.0f, 0.0f}, y{0.0f, 1.0f, 0.0f}, z{0.0f, 0.0f, 1.0f};
        const tumble::Vec3 axis = c.turned == kTwistTurned ? z : x;
        const tumble::Vec3 normal = c.turned == kTwistTurned ? x : c.turned == kSwing1Turned ? z : y;
        desc.localAxis[0] = desc.localAxis[1] = axis;
        desc.localNormal[0] = desc.localNormal[1] = normal;
        desc.twistMotion = c.twist;
        desc.swing1Motion = c.swing1;
        desc.swing2Motion = c.swing2;
        desc.twistLimit.low.value = c.low * toRadians;
        desc.twistLimit.high.value = c.high * toRadians;
        desc.swing1Limit.value = c.limit1 * toRadians;
        desc.swing2Limit.value = c.limit2 * toRadians;
        tumble::Joint* joint = m_Scene.CreateJoint(desc);
        ASSERT_NE(joint, nullptr) << c.name;
        float turn = 0.0f, last = 0.0f, largest = 0.0f, highest = -1.0f, off = 0.0f;
        for (int i = 0; i < 125; ++i)
        {
            Step(1);
            const tumble::Pose pose = box->GetGlobalPose();
            const float qx = pose.rotation.x, qy = pose.rotation.y, qz = pose.rotation.z,
                        qw = pose.rotation.w;
            // The box's own x axis, from its anchor through its centre.
            const float rx = 1.0f - 2.0f * (qy * qy + qz * qz), ry = 2.0f * (qx * qy + qw * qz),
                        rz = 2.0f * (qx * qz - qw * qy);
            const float angle = std::atan2(-ry, rx) / toRadians;
            float step = angle - last;
            step += step > 180.0f ? -360.0f : step < -180.0f ? 360.0f : 0.0f;
            last = angle;
            turn += step;
            largest = std::max(largest, turn);
            highest = std::max(highest, pose.position.y);
            const float ax = pose.position.x - rx, ay = pose.position.y - ry, az = pose.position.z - rz;
            off = std::max(off, std::sqrt(ax * ax + ay * ay + az * az));
        }
        EXPECT_NEAR(largest, c.largest, 3.0f) << c.name;
        EXPECT_LT(highest, 0.02f) << c.name; // never above where it started
        EXPECT_LT(off, 0.03f) << c.name;     // and on its anchor throughout
        m_Scene.ReleaseJoint(*joint);
        m_Scene.ReleaseActor(*box);
    }
}

namespace
{
/// Where a box joined as in the wide-swing rows stands: its turn about world -z from its own x axis (the
/// way gravity turns it), degrees; how far its own z axis leaves world z, degrees (a body turned about z
/// alone keeps it, so this is its tilt out of the plane and its spin about its own x axis); and how far the
/// actor-frame point (-1, 0, 0) is from the anchor at the origin.
struct Stance
{
    float angle, leaves, off;
};

Stance StanceOf(const tumble::Pose& pose)
{
    const float x = pose.rotation.x, y = pose.rotation.y, z = pose.rotation.z, w = pose.rotation.w;
    const float rx = 1.0f - 2.0f * (y * y + z * z), ry = 2.0f * (x * y + w * z), rz = 2.0f * (x * z - w * y);
    const float zz = 1.0f - 2.0f * (x * x + y * y);
    const float ax = pose.position.x - rx, ay = pose.position.y - ry, az = pose.position.z - rz;
    return Stance{std::atan2(-ry, rx) * 180.0f / kPi, std::acos(std::min(1.0f, zz)) * 180.0f / kPi,
                  std::sqrt(ax * ax + ay * ay + az * az)};
}

/// Follows a stance step by step: the largest turn (unwrapped past half a turn), the turn now, the most the z
/// axis and the anchor ever moved, and where the anchor is now. While a body swings fast the solver lets its
/// anchor drift up to 0.02, as in the wide-swing rows; at rest it holds within 0.01.
struct Track
{
    float last = 0.0f, turn = 0.0f, largest = -1000.0f, leaves = 0.0f, off = 0.0f, offNow = 0.0f;
    void Add(const Stance& s)
    {
        offNow = s.off;
        float step = s.angle - last;
        step += step > 180.0f ? -360.0f : step < -180.0f ? 360.0f : 0.0f;
        last = s.angle;
        turn += step;
        largest = std::max(largest, turn);
        leaves = std::max(leaves, s.leaves);
        off = std::max(off, s.off);
    }
};
} // namespace

TEST_F(KitJoint, D6SwingTwistLimitsHoldJointsWhoseEveryAngularAxisTurnsAQuarterTurn)
{
    // As in the wide-swing rows, the box hangs level 1 beside its anchor and swings down about world z, on
    // which the case lays its turned axis. Every angular axis may turn a quarter turn or more, so no split
    // into three angles can hold them; the limit is a swing-twist one. The body stops at the turned axis's
    // limit, or, when that one is free, reaches the far side (180) and no further; it stays in its plane,
    // neither tilting out of it nor spinning about its own axis, and on its anchor. Without the swing-twist
    // limit the split folds: the first case spins 171 about its own axis and the third turns to 178.
    enum Turned
    {
        kTwistTurned,
        kSwing1Turned,
        kSwing2Turned
    };
    struct Case
    {
        const char* name;
        Turned turned;
        int twist, swing1, swing2;       // motions
        float low, high, limit1, limit2; // degrees
        float largest;                   // degrees the box turns at most
    };
    const int M = tumble::kD6Limited, F = tumble::kD6Free;
    const Case cases[] = {
        {"twist -120 to 120, swings 120, swing 1 turned", kSwing1Turned, M, M, M, -120, 120, 120, 120, 120},
        {"twist -120 to 120, swings 120, swing 2 turned", kSwing2Turned, M, M, M, -120, 120, 120, 120, 120},
        {"twist -120 to 120, swings free, twist turned", kTwistTurned, M, F, F, -120, 120, 0, 0, 120},
        {"all three 170, swing 1 turned", kSwing1Turned, M, M, M, -170, 170, 170, 170, 170},
        {"all three 170, twist turned", kTwistTurned, M, M, M, -170, 170, 170, 170, 170},
        {"twist free, swings 100, swing 1 turned", kSwing1Turned, F, M, M, 0, 0, 100, 100, 100},
        {"twist free, swings 100, twist turned", kTwistTurned, F, M, M, 0, 0, 100, 100, 180},
        {"swing 1 120 and swing 2 150, swing 2 turned", kSwing2Turned, M, M, M, -90, 90, 120, 150, 150},
        // Gravity turns the twist towards its low limit, as it does with the split into three angles.
        {"twist -120 to 10, swings 120, twist turned", kTwistTurned, M, M, M, -120, 10, 120, 120, 120},
    };
    const float toRadians = kPi / 180.0f;
    for (const Case& c : cases)
    {
        tumble::Actor* box = Box(tumble::Vec3{1.0f, 0.0f, 0.0f});
        tumble::JointDesc desc = ToWorld(box, tumble::kJointD6, tumble::Vec3{});
        desc.xMotion = desc.yMotion = desc.zMotion = tumble::kD6Locked;
        const tumble::Vec3 x{1.0f, 0.0f, 0.0f}, y{0.0f, 1.0f, 0.0f}, z{0.0f, 0.0f, 1.0f};
        desc.localAxis[0] = desc.localAxis[1] = c.turned == kTwistTurned ? z : x;
        desc.localNormal[0] = desc.localNormal[1] = c.turned == kTwistTurned    ? x
                                                    : c.turned == kSwing1Turned ? z
                                                                                : y;
        desc.twistMotion = c.twist;
        desc.swing1Motion = c.swing1;
        desc.swing2Motion = c.swing2;
        desc.twistLimit.low.value = c.low * toRadians;
        desc.twistLimit.high.value = c.high * toRadians;
        desc.swing1Limit.value = c.limit1 * toRadians;
        desc.swing2Limit.value = c.limit2 * toRadians;
        tumble::Joint* joint = m_Scene.CreateJoint(desc);
        ASSERT_NE(joint, nullptr) << c.name;
        Track track;
        for (int i = 0; i < 125; ++i)
        {
            Step(1);
            track.Add(StanceOf(box->GetGlobalPose()));
        }
        EXPECT_NEAR(track.largest, c.largest, 3.0f) << c.name;
        EXPECT_LT(track.leaves, 3.0f) << c.name;
        EXPECT_LT(track.off, 0.03f) << c.name;
        EXPECT_LT(track.offNow, 0.01f) << c.name;
        m_Scene.ReleaseJoint(*joint);
        m_Scene.ReleaseActor(*box);
    }
}

TEST_F(KitJoint, D6LimitCutBelowThePresentAngleBringsTheBodyBackInItsPlane)
{
    // Swing 1 limited to 170 (the rest to 0) lets the box swing over to 168; cut live to 40 there, it goes
    // back along its plane to 40 and stays at most there, its z axis on world z and its anchor held. A joint
    // whose every axis was wide (120) is cut the same way. Swing 1 is laid on world z.
    struct Case
    {
        const char* name;
        float twist, swing1, swing2; // degrees: the twist from -twist to twist
    };
    const Case cases[] = {
        {"swing 1 170, the rest 0", 0, 170, 0},
        {"all three 120, cut to 40", 120, 120, 120},
    };
    const float toRadians = kPi / 180.0f;
    for (const Case& c : cases)
    {
        tumble::Actor* box = Box(tumble::Vec3{1.0f, 0.0f, 0.0f});
        tumble::JointDesc desc = ToWorld(box, tumble::kJointD6, tumble::Vec3{});
        desc.xMotion = desc.yMotion = desc.zMotion = tumble::kD6Locked;
        desc.localAxis[0] = desc.localAxis[1] = tumble::Vec3{1.0f, 0.0f, 0.0f};
        desc.localNormal[0] = desc.localNormal[1] = tumble::Vec3{0.0f, 0.0f, 1.0f};
        desc.twistMotion = desc.swing1Motion = desc.swing2Motion = tumble::kD6Limited;
        desc.twistLimit.low.value = -c.twist * toRadians;
        desc.twistLimit.high.value = c.twist * toRadians;
        desc.swing1Limit.value = c.swing1 * toRadians;
        desc.swing2Limit.value = c.swing2 * toRadians;
        tumble::Joint* joint = m_Scene.CreateJoint(desc);
        ASSERT_NE(joint, nullptr) << c.name;
        Track before;
        for (int i = 0; i < 200 && before.turn < c.swing1 - 5.0f; ++i)
        {
            Step(1);
            before.Add(StanceOf(box->GetGlobalPose()));
        }
        ASSERT_GT(before.turn, c.swing1 - 5.0f) << c.name;
        joint->SaveToDesc(desc);
        desc.twistLimit.low.value = -40.0f * toRadians;
        desc.twistLimit.high.value = 40.0f * toRadians;
        desc.swing1Limit.value = desc.swing2Limit.value = 40.0f * toRadians;
        if (c.swing2 == 0.0f)
            desc.twistLimit.low.value = desc.twistLimit.high.value = desc.swing2Limit.value = 0.0f;
        ASSERT_TRUE(joint->LoadFromDesc(desc)) << c.name;
        Track after = before;
        after.largest = -1000.0f;
        after.leaves = after.off = 0.0f;
        float latest = 0.0f;
        for (int i = 0; i < 150; ++i)
        {
            Step(1);
            after.Add(StanceOf(box->GetGlobalPose()));
            if (i >= 50)
                latest = std::max(latest, after.turn);
        }
        EXPECT_NEAR(latest, 40.0f, 3.0f) << c.name; // back at the new limit, and never again above it
        EXPECT_LT(after.leaves, 3.0f) << c.name;
        EXPECT_LT(after.off, 0.03f) << c.name;
        EXPECT_LT(after.offNow, 0.01f) << c.name;
        m_Scene.ReleaseJoint(*joint);
        m_Scene.ReleaseActor(*box);
    }
}
