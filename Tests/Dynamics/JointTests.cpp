// Joint components over the physics manager at dt 0.02: hinge limits, motor and conversions, the spring
// joint's range, fixed joints, breaking with "OnJointBreak", connected bodies and a joint without a body.

#include <cfloat>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Runtime/Dynamics/Joints.h"
#include "Tests/Dynamics/PhysicsTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using namespace physics_test;

class Joints : public PhysicsScene
{
protected:
    /// A unit box with a body and a joint of the class at position.
    template <class JointClass>
    JointClass& Jointed(const char* name, const Vector3f& position)
    {
        Zelvo::GameObject& gameObject = Make(name, position, {ClassID(BoxCollider), JointClass::kClassID});
        JointClass* joint = gameObject.QueryComponent<JointClass>();
        EXPECT_NE(joint, nullptr);
        return *joint;
    }

    static Vector3f Position(Zelvo::Component& component)
    {
        return component.GetGameObject().QueryComponent<Transform>()->GetPosition();
    }
};

TEST_F(Joints, HingeLimitsHoldADoor)
{
    // A door hanging from a hinge at the world origin about z swings down and stops at -30 degrees.
    Zelvo::HingeJoint& hinge = Jointed<Zelvo::HingeJoint>("Door", Vector3f(1.0f, 0.0f, 0.0f));
    hinge.SetAnchor(Vector3f(-1.0f, 0.0f, 0.0f));
    hinge.SetAxis(Vector3f(0.0f, 0.0f, 1.0f));
    JointLimits limits;
    limits.min = -30.0f;
    limits.max = 30.0f;
    hinge.SetLimits(limits);
    hinge.SetUseLimits(true);
    ASSERT_NE(hinge.GetKitJoint(), nullptr);
    float largest = 0.0f;
    for (int i = 0; i < 150; ++i)
    {
        Step(1);
        largest = std::max(largest, std::fabs(hinge.GetAngle()));
    }
    EXPECT_NEAR(largest, 30.0f, 3.0f);
    const Vector3f p = Position(hinge);
    EXPECT_NEAR(std::atan2(-p.y, p.x) * 180.0f / 3.14159265f, 30.0f, 3.0f);
    EXPECT_NEAR(Magnitude(p), 1.0f, 0.02f);
}

TEST_F(Joints, HingeMotorReachesItsTargetVelocity)
{
    Zelvo::HingeJoint& hinge = Jointed<Zelvo::HingeJoint>("Wheel", Vector3f(0.0f, 3.0f, 0.0f));
    hinge.SetAnchor(Vector3f::zero);
    JointMotor motor;
    motor.targetVelocity = 180.0f;
    motor.force = 100.0f;
    hinge.SetMotor(motor);
    hinge.SetUseMotor(true);
    Step(50);
    EXPECT_NEAR(std::fabs(hinge.GetVelocity()), 180.0f, 3.0f);
    EXPECT_EQ(hinge.GetMotor().freeSpin, 0);
}

TEST_F(Joints, HingeHandsTheKitRadiansAndOrderedLimits)
{
    struct Case
    {
        float min, max;
        float low, high; // radians the kit gets
        float lowBounce, highBounce;
    };
    const Case cases[] = {{30.0f, -30.0f, -0.5235988f, 0.5235988f, 0.2f, 0.1f},
                          {10.0f, 10.0f, 0.1745329f, 0.1745329f, 0.1f, 0.2f}};
    for (const Case& c : cases)
    {
        JointLimits limits;
        limits.min = c.min;
        limits.max = c.max;
        limits.minBounce = 0.1f;
        limits.maxBounce = 0.2f;
        const tumble::JointLimitPairDesc pair = Zelvo::HingeJoint::ConvertLimits(limits);
        EXPECT_NEAR(pair.low.value, c.low, 1e-6f);
        EXPECT_NEAR(pair.high.value, c.high, 1e-6f);
        EXPECT_FLOAT_EQ(pair.low.restitution, c.lowBounce);
        EXPECT_FLOAT_EQ(pair.high.restitution, c.highBounce);
    }
    JointMotor motor;
    motor.targetVelocity = 180.0f;
    EXPECT_FLOAT_EQ(Zelvo::HingeJoint::ConvertMotor(motor).velTarget, 3.1415927f);
    JointSpring spring;
    spring.targetPosition = 90.0f;
    EXPECT_FLOAT_EQ(Zelvo::HingeJoint::ConvertSpring(spring).targetValue, 1.5707964f);

    // Stored as given; an unbreakable joint reaches the kit with the largest finite float.
    Zelvo::HingeJoint& hinge = Jointed<Zelvo::HingeJoint>("Hinge", Vector3f::zero);
    JointLimits reversed;
    reversed.min = 30.0f;
    reversed.max = -30.0f;
    hinge.SetLimits(reversed);
    EXPECT_EQ(hinge.GetLimits().min, 30.0f);
    ASSERT_NE(hinge.GetKitJoint(), nullptr);
    tumble::JointDesc desc;
    hinge.GetKitJoint()->SaveToDesc(desc);
    EXPECT_NEAR(desc.limit.low.value, -0.5235988f, 1e-6f);
    EXPECT_EQ(desc.maxForce, FLT_MAX);
    EXPECT_TRUE(std::isinf(hinge.GetBreakForce()));
    // Switching the spring on changes only its bit of the live flags.
    hinge.SetUseLimits(true);
    hinge.SetUseSpring(true);
    EXPECT_EQ(hinge.GetKitJoint()->GetFlags(),
              (uint32_t)(tumble::kRevoluteLimitEnabled | tumble::kRevoluteSpringEnabled));
}

TEST_F(Joints, SpringJointKeepsItsBodyInRange)
{
    Zelvo::SpringJoint& spring = Jointed<Zelvo::SpringJoint>("Bob", Vector3f(0.0f, 2.0f, 0.0f));
    spring.SetAnchor(Vector3f::zero);
    spring.SetSpring(400.0f);
    spring.SetDamper(10.0f);
    spring.SetMinDistance(0.0f);
    spring.SetMaxDistance(0.5f);
    ASSERT_NE(spring.GetKitJoint(), nullptr);
    tumble::JointDesc desc;
    spring.GetKitJoint()->SaveToDesc(desc);
    EXPECT_EQ(desc.distanceFlags, 7u);
    // The body falls out of the range and the spring catches it: it rests m g / k = 0.025 below its end.
    float lowest = 2.0f;
    for (int i = 0; i < 200; ++i)
    {
        Step(1);
        lowest = std::min(lowest, Position(spring).y);
    }
    EXPECT_GT(lowest, 2.0f - 0.5f - 0.15f);
    EXPECT_NEAR(Position(spring).y, 2.0f - 0.5f - 0.025f, 0.01f);
    // Distances reach the kit ordered; the fields keep what was set.
    spring.SetMinDistance(3.0f);
    spring.SetMaxDistance(1.0f);
    spring.GetKitJoint()->SaveToDesc(desc);
    EXPECT_EQ(desc.minDistance, 1.0f);
    EXPECT_EQ(desc.maxDistance, 3.0f);
    EXPECT_EQ(spring.GetMinDistance(), 3.0f);
}

TEST_F(Joints, BreakSendsOnJointBreakAndRemovesTheJoint)
{
    Zelvo::FixedJoint& weld = Jointed<Zelvo::FixedJoint>("Shelf", Vector3f(0.0f, 3.0f, 0.0f));
    Zelvo::GameObject& shelf = weld.GetGameObject();
    weld.SetBreakForce(5.0f); // the shelf weighs 9.81 N
    Step(5);
    ASSERT_EQ(gJointBreaks.size(), 1u);
    EXPECT_GT(gJointBreaks[0], 5.0f);
    EXPECT_EQ(shelf.QueryComponent<Zelvo::FixedJoint>(), nullptr);
    EXPECT_EQ(GetNxScene().GetJointCount(), 0);
    Step(25);
    EXPECT_LT(Height(shelf), 2.5f);
}

TEST_F(Joints, FixedJointHoldsItsBodyUntilTheBreakTorque)
{
    // A box welded off its centre: unbreakable it holds; with a small break torque the weld gives way.
    for (float torque : {std::numeric_limits<float>::infinity(), 1.0f})
    {
        gJointBreaks.clear();
        Zelvo::FixedJoint& weld = Jointed<Zelvo::FixedJoint>("Sign", Vector3f(0.0f, 3.0f, 0.0f));
        weld.SetAnchor(Vector3f(-1.0f, 0.0f, 0.0f));
        weld.SetBreakTorque(torque);
        weld.Create();
        // A weld that gives way is destroyed: only its game object is read afterwards.
        Zelvo::GameObject& sign = weld.GetGameObject();
        Step(50);
        const bool broke = !gJointBreaks.empty();
        EXPECT_EQ(broke, !std::isinf(torque));
        EXPECT_EQ(sign.QueryComponent<Zelvo::FixedJoint>() == nullptr, broke);
        if (!broke)
        {
            EXPECT_NEAR(sign.QueryComponent<Transform>()->GetPosition().y, 3.0f, 0.05f);
        }
    }
}

TEST_F(Joints, ConnectedBodyChoosesTheSecondActor)
{
    Zelvo::HingeJoint& hinge = Jointed<Zelvo::HingeJoint>("Arm", Vector3f(0.0f, 2.0f, 0.0f));
    Zelvo::GameObject& base =
        Make("Base", Vector3f(0.0f, 4.0f, 0.0f), {ClassID(BoxCollider), ClassID(Rigidbody)});
    Rigidbody* baseBody = base.QueryComponent<Rigidbody>();
    tumble::Joint* first = hinge.GetKitJoint();
    ASSERT_NE(first, nullptr);
    hinge.SetConnectedBody(baseBody->GetInstanceID());
    ASSERT_NE(hinge.GetKitJoint(), nullptr);
    tumble::JointDesc desc;
    hinge.GetKitJoint()->SaveToDesc(desc);
    EXPECT_EQ(desc.actors[1], baseBody->GetActor());
    EXPECT_EQ(GetNxScene().GetJointCount(), 1);
    // The same body again updates the live joint in place.
    tumble::Joint* live = hinge.GetKitJoint();
    hinge.SetConnectedBody(baseBody->GetInstanceID());
    EXPECT_EQ(hinge.GetKitJoint(), live);
    // An inactive connected body counts as the world.
    base.Deactivate(0);
    hinge.Create();
    ASSERT_NE(hinge.GetKitJoint(), nullptr);
    hinge.GetKitJoint()->SaveToDesc(desc);
    EXPECT_EQ(desc.actors[1], nullptr);
    EXPECT_NEAR(desc.localAnchor[1].y, 2.0f, 1e-4f); // the own position (no bounds), in world space
}

TEST_F(Joints, JointOnInactiveObjectHasNoKitJointAndReadsZero)
{
    Zelvo::HingeJoint& hinge = Jointed<Zelvo::HingeJoint>("Gate", Vector3f::zero);
    ASSERT_NE(hinge.GetKitJoint(), nullptr);
    hinge.GetGameObject().Deactivate(0);
    EXPECT_EQ(hinge.GetKitJoint(), nullptr);
    EXPECT_EQ(hinge.GetAngle(), 0.0f);
    EXPECT_EQ(GetNxScene().GetJointCount(), 0);
    hinge.GetGameObject().Activate();
    EXPECT_NE(hinge.GetKitJoint(), nullptr);
}

TEST_F(Joints, JointWithoutABodyLogsAndMakesNothing)
{
    Zelvo::HingeJoint* loose = static_cast<Zelvo::HingeJoint*>(Object::Produce(ClassID(HingeJoint)));
    ASSERT_NE(loose, nullptr);
    LogCapture log;
    loose->Create();
    EXPECT_EQ(loose->GetKitJoint(), nullptr);
    EXPECT_TRUE(log.Contains("needs a Rigidbody"));
    DeleteObject(loose);
}

TEST_F(Joints, CharacterJointLimitsReachTheKitInRadians)
{
    Zelvo::CharacterJoint& knee = Jointed<Zelvo::CharacterJoint>("Knee", Vector3f(0.0f, 3.0f, 0.0f));
    ASSERT_NE(knee.GetKitJoint(), nullptr);
    tumble::JointDesc desc;
    knee.GetKitJoint()->SaveToDesc(desc);
    EXPECT_NEAR(desc.twistLimit.low.value, -0.34906587f, 1e-6f);
    EXPECT_NEAR(desc.twistLimit.high.value, 1.2217306f, 1e-6f);
    EXPECT_NEAR(desc.swing1Limit.value, 0.69813174f, 1e-6f);
    EXPECT_EQ(desc.swing2Limit.value, 0.0f);
    EXPECT_EQ(desc.slerpDrive.driveType, 0);
    EXPECT_EQ(desc.slerpDrive.spring, 50.0f);
    // Reversed twist limits are exchanged whole.
    SoftJointLimit low{30.0f, 0.3f, 0.0f, 0.0f}, high{-30.0f, 0.6f, 0.0f, 0.0f};
    knee.SetLowTwistLimit(low);
    knee.SetHighTwistLimit(high);
    knee.GetKitJoint()->SaveToDesc(desc);
    EXPECT_NEAR(desc.twistLimit.low.value, -0.5235988f, 1e-6f);
    EXPECT_FLOAT_EQ(desc.twistLimit.low.restitution, 0.6f);
    // After creation the target rotation is the Transform's world rotation.
    const Quaternionf rotation = knee.GetTargetRotation();
    EXPECT_NEAR(std::fabs(rotation.w), 1.0f, 1e-5f);
    Step(20); // the limb hangs from its anchor
    EXPECT_NEAR(Magnitude(Position(knee) - Vector3f(0.0f, 3.5f, 0.0f)), 0.5f, 0.02f);
}

TEST_F(Joints, ConfigurableJointHandsItsSettingsOverAndWorldSpaceSwapsTheActors)
{
    Zelvo::ConfigurableJoint& joint = Jointed<Zelvo::ConfigurableJoint>("Crane", Vector3f(0.0f, 3.0f, 0.0f));
    ASSERT_NE(joint.GetKitJoint(), nullptr);
    tumble::JointDesc desc;
    joint.GetKitJoint()->SaveToDesc(desc);
    EXPECT_EQ(desc.xMotion, tumble::kD6Free);
    EXPECT_EQ(desc.twistMotion, tumble::kD6Free);
    EXPECT_NEAR(desc.projectionAngle, 0.08726647f, 1e-7f);
    EXPECT_FLOAT_EQ(desc.projectionDistance, 0.1f);

    joint.SetSetting(joint.m_LowAngularXLimit, SoftJointLimit{40.0f, 0.1f, 0.0f, 0.0f});
    joint.SetSetting(joint.m_HighAngularXLimit, SoftJointLimit{-40.0f, 0.2f, 0.0f, 0.0f});
    joint.SetSetting(joint.m_RotationDriveMode, 2);
    joint.GetKitJoint()->SaveToDesc(desc);
    EXPECT_NEAR(desc.twistLimit.low.value, -0.69813174f, 1e-6f);
    EXPECT_FLOAT_EQ(desc.twistLimit.low.restitution, 0.2f);
    EXPECT_EQ(desc.d6Flags, (uint32_t)tumble::kD6SlerpDrive);

    // Every motion locked holds the body like a fixed joint.
    for (int* motion : {&joint.m_XMotion, &joint.m_YMotion, &joint.m_ZMotion, &joint.m_AngularXMotion,
                        &joint.m_AngularYMotion, &joint.m_AngularZMotion})
        joint.SetSetting(*motion, 0);
    joint.SetSetting(joint.m_RotationDriveMode, 0);
    Step(50);
    EXPECT_NEAR(Position(joint).y, 3.0f, 0.02f);

    // World space: the world is actor 0 and the own body actor 1, each with its own frame.
    Rigidbody* own = joint.GetGameObject().QueryComponent<Rigidbody>();
    joint.SetAxis(Vector3f(0.0f, 0.0f, 1.0f));
    joint.SetConfiguredInWorldSpace(true);
    ASSERT_NE(joint.GetKitJoint(), nullptr);
    joint.GetKitJoint()->SaveToDesc(desc);
    EXPECT_EQ(desc.actors[0], nullptr);
    EXPECT_EQ(desc.actors[1], own->GetActor());
    EXPECT_NEAR(desc.localAnchor[0].y, Position(joint).y, 1e-4f); // the world frame
    EXPECT_NEAR(desc.localAxis[0].z, 1.0f, 1e-5f);
    EXPECT_EQ(GetNxScene().GetJointCount(), 1);
}
TEST_F(Joints, DriveForceOfInfinityFromAFileReachesTheKitAsTheLargestForce)
{
    Zelvo::ConfigurableJoint& joint = Jointed<Zelvo::ConfigurableJoint>("Lift", Vector3f(0.0f, 3.0f, 0.0f));
    // As a level file gives it: the field read, then the joint made, a road the setters' gate does not see.
    joint.m_AngularYZDrive = JointDrive{1, 1000.0f, 50.0f, std::numeric_limits<float>::infinity()};
    joint.Release();
    joint.Create();
    ASSERT_NE(joint.GetKitJoint(), nullptr);
    tumble::JointDesc desc;
    joint.GetKitJoint()->SaveToDesc(desc);
    EXPECT_EQ(desc.swingDrive.forceLimit, FLT_MAX);
    EXPECT_EQ(desc.swingDrive.spring, 1000.0f);
    EXPECT_EQ(desc.swingDrive.driveType, 1);
    // The field keeps the file's value.
    EXPECT_EQ(joint.m_AngularYZDrive.maximumForce, std::numeric_limits<float>::infinity());
}
} // namespace
