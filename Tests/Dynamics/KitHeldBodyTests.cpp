// Bodies the kit holds still because their bounds over a step are too large to simulate: the line tells a
// body too large where it stands from one carried too far by its speed, and each moves again as soon as the
// world can simulate it, as the same body never held does.

#include "External/Tumble/Tumble.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const float kDt = 0.02f;
const std::string kHeldForSize =
    "The actor's bounds are too large to simulate (they span more than 1e6): it is "
    "held still until they are smaller.";
const std::string kHeldForSpeed = "The actor moves too fast to simulate (its bounds over one step span more "
                                  "than 1e6): it is held still until it is slower.";

struct Messages : tumble::OutputStream
{
    std::vector<std::string> lines;
    void ReportError(int, const char* message, const char*, int) override { lines.push_back(message); }
};

class HeldBody : public testing::Test
{
protected:
    HeldBody() : m_Scene(SceneDesc()) { m_Scene.SetOutputStream(&m_Messages); }

    static tumble::SceneDesc SceneDesc()
    {
        tumble::SceneDesc desc;
        desc.gravity = tumble::Vec3{0.0f, -10.0f, 0.0f};
        return desc;
    }

    /// A sphere of mass 1 whose centre is at (x, 0, 0).
    tumble::Actor* Sphere(float x, float radius)
    {
        tumble::BodyDesc body;
        body.mass = 1.0f;
        body.massSpaceInertia = tumble::Vec3{1.0f, 1.0f, 1.0f};
        tumble::ActorDesc desc;
        desc.body = &body;
        desc.globalPose.position = tumble::Vec3{x, 0.0f, 0.0f};
        tumble::ShapeDesc shape;
        shape.type = tumble::kShapeSphere;
        shape.radius = radius;
        desc.shapes.push_back(shape);
        return m_Scene.CreateActor(desc);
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

// A sphere of radius 2e5 has bounds whose diagonal is 4e5 x sqrt(3) = 6.9e5, which the world simulates; flung
// at 1e8 it would sweep 2e6 in a step.
TEST_F(HeldBody, HugeSphereFlungIsHeldForItsSpeedAndFallsOnceStoppedAsOneNeverFlung)
{
    tumble::Actor* flung = Sphere(-5e5f, 2e5f);
    tumble::Actor* still = Sphere(5e5f, 2e5f);
    ASSERT_NE(flung, nullptr);
    ASSERT_NE(still, nullptr);
    flung->SetLinearVelocity(tumble::Vec3{0.0f, 1e8f, 0.0f});
    Step(3);
    EXPECT_EQ(flung->GetGlobalPose().position.y, 0.0f);
    EXPECT_EQ(flung->GetLinearVelocity().y, 1e8f);
    EXPECT_EQ(m_Messages.lines, std::vector<std::string>{kHeldForSpeed});
    // 10 x 0.02^2 x (1 + 2 + 3) after three steps.
    EXPECT_NEAR(still->GetGlobalPose().position.y, -0.024f, 1e-5f);

    // Stopped it falls as the other did: 10 x 0.02^2 in its first step, 10 x 0.02^2 x (1 + 2) after two.
    flung->SetLinearVelocity(tumble::Vec3{0.0f, 0.0f, 0.0f});
    flung->WakeUp();
    Step(1);
    EXPECT_NEAR(flung->GetGlobalPose().position.y, -0.004f, 1e-5f);
    Step(1);
    EXPECT_NEAR(flung->GetGlobalPose().position.y, -0.012f, 1e-5f);
    EXPECT_EQ(m_Messages.lines.size(), 1u);
}

// A sphere of radius 3e5 spans 6e5 x sqrt(3) = 1.04e6 where it stands: held for its size. Shrunk to 2e5 it
// fits, though its bounds still span more than half of what the world simulates.
TEST_F(HeldBody, SphereTooLargeWhereItStandsIsHeldForItsSizeAndFallsOnceItFits)
{
    tumble::Actor* ball = Sphere(0.0f, 3e5f);
    ASSERT_NE(ball, nullptr);
    Step(3);
    EXPECT_EQ(ball->GetGlobalPose().position.y, 0.0f);
    EXPECT_EQ(m_Messages.lines, std::vector<std::string>{kHeldForSize});

    ball->GetShapes()[0]->SetRadius(2e5f);
    Step(1);
    EXPECT_NEAR(ball->GetGlobalPose().position.y, -0.004f, 1e-5f);
    EXPECT_EQ(m_Messages.lines.size(), 1u);
}

// A sphere of radius 2e5 held for its speed and slowed to 1.5e7 sweeps 3e5 in a step: its bounds span
// (7e5, 4e5, 4e5), 9e5 along the diagonal, which the world simulates, so it moves on at its new speed.
TEST_F(HeldBody, BodySlowedToASpeedTheWorldSimulatesMovesOnAtIt)
{
    tumble::Actor* ball = Sphere(0.0f, 2e5f);
    ASSERT_NE(ball, nullptr);
    ball->SetLinearVelocity(tumble::Vec3{1e8f, 0.0f, 0.0f});
    Step(2);
    EXPECT_EQ(ball->GetGlobalPose().position.x, 0.0f);

    ball->SetLinearVelocity(tumble::Vec3{1.5e7f, 0.0f, 0.0f});
    Step(2);
    EXPECT_NEAR(ball->GetGlobalPose().position.x, 6e5f, 1.0f);
    EXPECT_EQ(m_Messages.lines, std::vector<std::string>{kHeldForSpeed});
}
