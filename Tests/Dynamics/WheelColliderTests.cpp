// Wheel colliders: a 100 kg box (2 x 0.5 x 4) on four wheels of radius 0.4 with 0.3 of suspension travel,
// a 5000 N/m spring and a 600 Ns/m damper, on a floor whose top is y = 0.

#include <cmath>
#include <utility>

#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Dynamics/SteppedScene.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class WheelScene : public SteppedScene
{
protected:
    void SetUp() override
    {
        SteppedScene::SetUp();
        m_Floor = &Floor();
    }

    WheelCollider& Wheel(Zelvo::GameObject* parent, const Vector3f& position)
    {
        Zelvo::GameObject& wheel = Make("Wheel", position, {});
        if (parent != nullptr)
            wheel.QueryComponent<Transform>()->SetParent(parent->QueryComponent<Transform>());
        std::string error;
        WheelCollider* collider =
            static_cast<WheelCollider*>(AddComponent(wheel, ClassID(WheelCollider), nullptr, &error));
        EXPECT_NE(collider, nullptr) << error;
        collider->SetRadius(0.4f);
        collider->SetSuspensionDistance(0.3f);
        collider->SetSuspensionSpring(JointSpring{5000.0f, 600.0f, 0.0f});
        return *collider;
    }

    /// The box at height 1.2 with a wheel under each corner, 0.25 below its centre.
    Zelvo::GameObject& Car()
    {
        Zelvo::GameObject& car =
            Make("Car", Vector3f(0.0f, 1.2f, 0.0f), {ClassID(BoxCollider), ClassID(Rigidbody)});
        car.QueryComponent<BoxCollider>()->SetSize(Vector3f(2.0f, 0.5f, 4.0f));
        car.QueryComponent<Rigidbody>()->SetMass(100.0f);
        for (float x : {-0.9f, 0.9f})
            for (float z : {-1.5f, 1.5f})
                m_Wheels.push_back(&Wheel(&car, Vector3f(x, 0.95f, z)));
        return car;
    }

    Zelvo::GameObject* m_Floor = nullptr;
    std::vector<WheelCollider*> m_Wheels;
};

TEST_F(WheelScene, WheelsSettleUnderABody)
{
    Zelvo::GameObject& car = Car();
    for (WheelCollider* wheel : m_Wheels)
        ASSERT_EQ(wheel->GetRigidbody(), car.QueryComponent<Rigidbody>());
    Step(200);
    // Each wheel carries 100 x 9.81 / 4 = 245 N, compressing its spring by 0.049: the wheel centres sit
    // 0.4 + 0.3 - 0.049 = 0.651 below the shapes, 0.25 below the body's centre.
    EXPECT_NEAR(Position(car).y, 0.901f, 0.02f);
    EXPECT_LT(Magnitude(car.QueryComponent<Rigidbody>()->GetVelocity()), 0.05f);
    for (WheelCollider* wheel : m_Wheels)
    {
        EXPECT_TRUE(wheel->IsGrounded());
        WheelGroundHit hit;
        ASSERT_TRUE(wheel->GetGroundHit(hit));
        EXPECT_EQ(hit.collider, m_Floor->QueryComponent<BoxCollider>());
        EXPECT_NEAR(hit.point.y, 0.0f, 0.01f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
        EXPECT_NEAR(hit.force, 245.25f, 15.0f);
        EXPECT_NEAR(std::fabs(hit.forwardDir.z), 1.0f, 1e-3f);
        EXPECT_NEAR(std::fabs(hit.sidewaysDir.x), 1.0f, 1e-3f);
        EXPECT_NEAR(std::fabs(hit.forwardSlip), 0.0f, 0.05f);
    }
}

TEST_F(WheelScene, MotorTorqueSpinsTheWheelsAndDrivesTheBody)
{
    Zelvo::GameObject& car = Car();
    Step(100);
    const float start = Position(car).z;
    for (WheelCollider* wheel : m_Wheels)
        wheel->SetMotorTorque(40.0f);
    Step(50);
    for (WheelCollider* wheel : m_Wheels)
    {
        EXPECT_FLOAT_EQ(wheel->GetMotorTorque(), 40.0f);
        EXPECT_GT(wheel->GetRpm(), 0.0f);
    }
    EXPECT_GT(Position(car).z - start, 0.1f);
    EXPECT_GT(car.QueryComponent<Rigidbody>()->GetVelocity().z, 0.1f);

    // Braking stops the spin, and with it the body.
    for (WheelCollider* wheel : m_Wheels)
    {
        wheel->SetMotorTorque(0.0f);
        wheel->SetBrakeTorque(2000.0f);
    }
    Step(100);
    for (WheelCollider* wheel : m_Wheels)
        EXPECT_NEAR(wheel->GetRpm(), 0.0f, 1.0f);
    EXPECT_LT(std::fabs(car.QueryComponent<Rigidbody>()->GetVelocity().z), 0.05f);
}

TEST_F(WheelScene, ValuesReachTheShape)
{
    WheelCollider& wheel = Wheel(nullptr, Vector3f(0.0f, 2.0f, 0.0f));
    tumble::WheelShape* shape = wheel.GetWheel();
    ASSERT_NE(shape, nullptr);
    EXPECT_FALSE(wheel.IsGrounded()); // 0.7 of ray from 2 above the floor

    // Steer angles go in as radians and come back as degrees.
    wheel.SetSteerAngle(90.0f);
    EXPECT_NEAR(shape->GetSteerAngle(), 1.5707964f, 1e-6f);
    EXPECT_NEAR(wheel.GetSteerAngle(), 90.0f, 1e-4f);

    // A mass of 0 or below becomes 0.00001, an inverse mass of 100000.
    wheel.SetMass(-2.0f);
    EXPECT_FLOAT_EQ(wheel.GetMass(), 0.00001f);
    EXPECT_NEAR(shape->GetInverseWheelMass(), 100000.0f, 1.0f);

    // Only the Y scale sizes the wheel, never below 0.00001.
    Transform& transform = *wheel.GetGameObject().QueryComponent<Transform>();
    transform.SetLocalScale(Vector3f(5.0f, 2.0f, 5.0f));
    EXPECT_FLOAT_EQ(shape->GetRadius(), 0.8f);
    EXPECT_FLOAT_EQ(shape->GetSuspensionTravel(), 0.6f);
    transform.SetLocalScale(Vector3f(1.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(shape->GetRadius(), 0.00001f);
    EXPECT_FLOAT_EQ(shape->GetSuspensionTravel(), 0.00001f);

    const WheelFrictionCurve curve{0.5f, 3000.0f, 1.5f, 1000.0f, 2.0f};
    wheel.SetSidewaysFriction(curve);
    EXPECT_FLOAT_EQ(shape->GetLateralTireForceFunction().extremumValue, 3000.0f);
    EXPECT_FLOAT_EQ(shape->GetLateralTireForceFunction().Evaluate(0.5f), 6000.0f);
    EXPECT_FLOAT_EQ(shape->GetLateralTireForceFunction().Evaluate(9.0f), 2000.0f);

    // Every creation makes a solid wheel with the frictionless material, and forgets the torques.
    wheel.SetMotorTorque(10.0f);
    wheel.SetIsTrigger(true);
    wheel.Create();
    EXPECT_FALSE(wheel.GetIsTrigger());
    ASSERT_NE(wheel.GetShape(), nullptr);
    EXPECT_FALSE(wheel.GetShape()->IsTrigger());
    EXPECT_EQ(wheel.GetShape()->GetMaterial(), 2);
    EXPECT_EQ(wheel.GetMotorTorque(), 0.0f);

    // Without a shape the kit's values read 0 and setting them does nothing.
    wheel.GetGameObject().Deactivate(0);
    wheel.SetMotorTorque(10.0f);
    wheel.SetSteerAngle(30.0f);
    EXPECT_EQ(wheel.GetMotorTorque(), 0.0f);
    EXPECT_EQ(wheel.GetSteerAngle(), 0.0f);
    EXPECT_EQ(wheel.GetRpm(), 0.0f);
    EXPECT_FALSE(wheel.IsGrounded());
    WheelGroundHit hit;
    EXPECT_FALSE(wheel.GetGroundHit(hit));
}

// A script's NaN or infinity is refused with a line saying so: the setting and the wheel's shape keep their
// values, and the car stays at rest on its wheels.
TEST_F(WheelScene, SettingsThatAreNoNumberAreRefused)
{
    Zelvo::GameObject& car = Car();
    Step(100);
    WheelCollider& wheel = *m_Wheels[0];
    tumble::WheelShape* shape = wheel.GetWheel();
    ASSERT_NE(shape, nullptr);
    wheel.SetMass(2.0f);
    wheel.SetSteerAngle(30.0f);
    wheel.SetMotorTorque(10.0f);
    wheel.SetBrakeTorque(5.0f);

    struct Case
    {
        const char* setting;
        void (WheelCollider::*set)(float);
        float (WheelCollider::*get)() const;
        float (tumble::WheelShape::*kit)() const;
        float kept;
        float kitKept;
    };
    const Case cases[] = {
        // The shape holds the inverse mass, and the steer angle in radians (30 degrees is pi / 6).
        {"mass", &WheelCollider::SetMass, &WheelCollider::GetMass, &tumble::WheelShape::GetInverseWheelMass,
         2.0f, 0.5f},
        {"radius", &WheelCollider::SetRadius, &WheelCollider::GetRadius, &tumble::WheelShape::GetRadius, 0.4f,
         0.4f},
        {"suspensionDistance", &WheelCollider::SetSuspensionDistance, &WheelCollider::GetSuspensionDistance,
         &tumble::WheelShape::GetSuspensionTravel, 0.3f, 0.3f},
        {"steerAngle", &WheelCollider::SetSteerAngle, &WheelCollider::GetSteerAngle,
         &tumble::WheelShape::GetSteerAngle, 30.0f, 0.5235988f},
        {"motorTorque", &WheelCollider::SetMotorTorque, &WheelCollider::GetMotorTorque,
         &tumble::WheelShape::GetMotorTorque, 10.0f, 10.0f},
        {"brakeTorque", &WheelCollider::SetBrakeTorque, &WheelCollider::GetBrakeTorque,
         &tumble::WheelShape::GetBrakeTorque, 5.0f, 5.0f},
    };
    const std::pair<float, const char*> values[] = {
        {NAN, "NaN"}, {INFINITY, "Infinity"}, {-INFINITY, "-Infinity"}};
    for (const Case& c : cases)
    {
        for (const auto& [value, text] : values)
        {
            LogCapture log;
            (wheel.*c.set)(value);
            const std::string expected =
                std::string("Setting WheelCollider.") + c.setting + " to " + text + " is refused";
            EXPECT_TRUE(log.Contains(expected)) << expected;
            EXPECT_NEAR((wheel.*c.get)(), c.kept, 1e-4f) << c.setting << " " << text;
            EXPECT_NEAR((shape->*c.kit)(), c.kitKept, 1e-6f) << c.setting << " " << text;
        }
    }
    wheel.SetBrakeTorque(0.0f);
    Step(50);
    // At rest as in WheelsSettleUnderABody.
    EXPECT_NEAR(Position(car).y, 0.901f, 0.02f);
    EXPECT_TRUE(std::isfinite(wheel.GetRpm()));

    // A negative travel is kept as given; the kit takes its length.
    wheel.SetSuspensionDistance(-1.0f);
    EXPECT_EQ(wheel.GetSuspensionDistance(), -1.0f);
    EXPECT_FLOAT_EQ(shape->GetSuspensionTravel(), 1.0f);
}

TEST(WheelColliderData, FrictionCurvesMissingFromAFileKeepTheConstructorsValues)
{
    Object::InitializeAllClasses();
    RegisterSafeReadConversions();
    WheelCollider* source = static_cast<WheelCollider*>(Object::Produce(ClassID(WheelCollider)));
    source->Reset();
    source->SetRadius(0.7f);
    TypeTree tree;
    GenerateTypeTree(*source, tree);
    std::vector<std::string> fields;
    for (const TypeTree& child : tree.m_Children)
        fields.push_back(child.m_Name + ":" + child.m_Type);
    EXPECT_EQ(fields, (std::vector<std::string>{
                          "m_GameObject:PPtr<GameObject>", "m_Center:Vector3f", "m_Radius:float",
                          "m_SuspensionDistance:float", "m_SuspensionSpring:JointSpring", "m_Mass:float",
                          "m_ForwardFriction:WheelFrictionCurve", "m_SidewaysFriction:WheelFrictionCurve"}));
    std::vector<UInt8> bytes;
    WriteObjectToMemory(*source, bytes);

    struct Case
    {
        size_t droppedFields;
        float expectedExtremumValue; // the forward curve's after reading
    };
    // All fields: Reset's curve (20000); without both curves: the constructor's (0.02).
    const Case cases[] = {{0, 20000.0f}, {2, 0.02f}};
    for (const Case& c : cases)
    {
        TypeTree stored = tree;
        std::vector<UInt8> data = bytes;
        for (size_t i = 0; i < c.droppedFields; ++i)
            stored.m_Children.pop_back();
        data.resize(data.size() - c.droppedFields * 20);
        WheelCollider* target = static_cast<WheelCollider*>(Object::Produce(ClassID(WheelCollider)));
        MemoryCacher cache(data, static_cast<int>(data.size()));
        SafeBinaryRead reader;
        reader.InitSafeRead(stored, cache, 0, static_cast<int>(data.size()), 0);
        target->TransferSafeBinaryRead(reader);
        reader.End();
        EXPECT_FLOAT_EQ(target->GetRadius(), 0.7f);
        EXPECT_FLOAT_EQ(target->GetSuspensionSpring().spring, 1.0f);
        EXPECT_FLOAT_EQ(target->GetForwardFriction().extremumValue, c.expectedExtremumValue);
        if (c.droppedFields == 2)
        {
            const WheelFrictionCurve& side = target->GetSidewaysFriction();
            EXPECT_FLOAT_EQ(side.extremumSlip, 1.0f);
            EXPECT_FLOAT_EQ(side.extremumValue, 0.02f);
            EXPECT_FLOAT_EQ(side.asymptoteSlip, 2.0f);
            EXPECT_FLOAT_EQ(side.asymptoteValue, 0.01f);
            EXPECT_FLOAT_EQ(side.stiffnessFactor, 1000000.0f);
        }
        DeleteObject(target);
    }
    DeleteObject(source);
}
} // namespace
