// A body given a number the kit cannot simulate never changes the bodies it touches: one too fast for the
// world meets the solver at rest, every turn the solver sees is capped, and a body that leaves the numbers
// anyway is put back where its step began, at rest, with one line. Each case stacks a box on a box on the
// ground in its own scene beside a control scene built the same way and given nothing.

#include "External/Tumble/Tumble.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
const float kDt = 0.02f;
const std::string kRestored =
    "The actor's pose or velocity is no finite number: it is put back where its last step began, at rest.";

struct Messages : tumble::OutputStream
{
    std::vector<std::string> lines;
    void ReportError(int, const char* message, const char*, int) override { lines.push_back(message); }
};

/// Ground, a unit box A resting on it and a unit box B resting on A, all in one scene of gravity 10.
struct Stack
{
    Messages messages;
    std::unique_ptr<tumble::Scene> scene;
    tumble::Actor* below = nullptr;
    tumble::Actor* above = nullptr;

    Stack()
    {
        tumble::SceneDesc desc;
        desc.gravity = tumble::Vec3{0.0f, -10.0f, 0.0f};
        scene = std::make_unique<tumble::Scene>(desc);
        scene->SetOutputStream(&messages);
        tumble::ActorDesc ground;
        tumble::ShapeDesc slab;
        slab.dimensions = tumble::Vec3{10.0f, 0.5f, 10.0f};
        ground.globalPose.position = tumble::Vec3{0.0f, -0.5f, 0.0f};
        ground.shapes.push_back(slab);
        scene->CreateActor(ground);
        below = Box(0.5f);
        above = Box(1.5f);
    }

    tumble::Actor* Box(float y)
    {
        tumble::BodyDesc body;
        body.mass = 1.0f;
        body.massSpaceInertia = tumble::Vec3{1.0f / 6.0f, 1.0f / 6.0f, 1.0f / 6.0f};
        tumble::ActorDesc desc;
        desc.body = &body;
        desc.globalPose.position = tumble::Vec3{0.0f, y, 0.0f};
        tumble::ShapeDesc shape;
        shape.dimensions = tumble::Vec3{0.5f, 0.5f, 0.5f};
        desc.shapes.push_back(shape);
        return scene->CreateActor(desc);
    }

    void Step(int steps)
    {
        for (int i = 0; i < steps; ++i)
            scene->Simulate(kDt);
    }
};

bool Finite(const tumble::Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Resting boxes still shift by a few millionths from step to step, and the body given the number does not
// (it is held, or put back), so the box below matches the control's to 1e-4: nothing flung it.
void ExpectSamePose(const tumble::Actor& actual, const tumble::Actor& control)
{
    const tumble::Pose a = actual.GetGlobalPose(), c = control.GetGlobalPose();
    EXPECT_NEAR(a.position.x, c.position.x, 1e-4f);
    EXPECT_NEAR(a.position.y, c.position.y, 1e-4f);
    EXPECT_NEAR(a.position.z, c.position.z, 1e-4f);
    EXPECT_NEAR(a.rotation.w, c.rotation.w, 1e-4f);
}

// Let both stacks settle for a second first, so that the boxes touch and their contacts are made.
class RunawayBody : public testing::Test
{
protected:
    RunawayBody()
    {
        m_Control.Step(50);
        m_Given.Step(50);
    }
    Stack m_Control;
    Stack m_Given;
};
} // namespace

// 1e9 sweeps 2e7 in a step of 0.02, far past the 1e6 the world simulates: held for its speed, the box met the
// solver at rest, so the box below it went on as the control's did. Its velocity is kept for when it is
// slower.
TEST_F(RunawayBody, ABodyTooFastToSimulateHandsNoSpeedToTheBodyItTouches)
{
    m_Given.above->SetLinearVelocity(tumble::Vec3{1e9f, 0.0f, 0.0f});
    m_Given.Step(5);
    m_Control.Step(5);
    ExpectSamePose(*m_Given.below, *m_Control.below);
    EXPECT_EQ(m_Given.above->GetLinearVelocity().x, 1e9f);
    EXPECT_EQ(m_Given.messages.lines.size(), 1u);
}

// A turn of 1e19 a second (its square still a float) or of 1e38 (its square none) reaches the solver capped:
// at the body's own clamp (7 by default), and never above 1e5 however high that clamp is. The box below is
// dragged round by friction, but at a speed the world simulates, and every number stays finite.
TEST(RunawayTurn, ATurnTheSolverSeesIsCapped)
{
    struct Case
    {
        float turn, clamp, cap, belowSpeed;
    };
    // A point 0.5 from the centre of a box turning at 1e5 moves 5e4 a second; at 7, 3.5.
    const Case cases[] = {
        {1e19f, 1e30f, 1e5f, 1e6f},
        {1e38f, 1e30f, 1e5f, 1e6f},
        {1e38f, 7.0f, 7.0f, 10.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.turn << " clamped at " << c.clamp);
        Stack given;
        given.Step(50);
        given.above->SetMaxAngularVelocity(c.clamp);
        given.above->SetAngularVelocity(tumble::Vec3{0.0f, c.turn, 0.0f});
        const tumble::Quat start = given.above->GetGlobalPose().rotation;
        given.Step(1);
        // Turned in that step at the cap: 7 x 0.02 = 0.14 radians (at 1e5 the integrator's own limit of a
        // quarter turn would hold it first, so that is not measured).
        if (c.cap * kDt < 0.5f)
        {
            const tumble::Quat q = given.above->GetGlobalPose().rotation;
            const float dot = std::fabs(q.x * start.x + q.y * start.y + q.z * start.z + q.w * start.w);
            EXPECT_NEAR(2.0f * std::acos(std::min(dot, 1.0f)), c.cap * kDt, 1e-3f);
        }
        for (int i = 0; i < 5; ++i)
        {
            given.Step(1);
            EXPECT_LE(given.above->GetAngularVelocity().y, c.cap);
            ASSERT_TRUE(Finite(given.below->GetGlobalPose().position));
            const tumble::Vec3 v = given.below->GetLinearVelocity();
            EXPECT_LT(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), c.belowSpeed);
        }
        EXPECT_TRUE(given.messages.lines.empty());
    }
}

// Put where no number is, or given a velocity that is none, the box goes back where its last step began, at
// rest, with one line; the box below goes on as the control's, and the box given the number falls again on
// it.
TEST_F(RunawayBody, ABodyThatLeavesTheNumbersIsPutBackAtRest)
{
    const std::vector<std::pair<const char*, std::function<void(tumble::Actor&)>>> cases = {
        {"pose",
         [](tumble::Actor& a) {
             a.SetGlobalPosition(tumble::Vec3{NAN, 1.5f, 0.0f});
         }},
        {"velocity",
         [](tumble::Actor& a) {
             a.SetLinearVelocity(tumble::Vec3{0.0f, NAN, 0.0f});
         }},
        {"turn",
         [](tumble::Actor& a) {
             a.SetAngularVelocity(tumble::Vec3{INFINITY, 0.0f, 0.0f});
         }},
    };
    for (const auto& [name, give] : cases)
    {
        SCOPED_TRACE(name);
        Stack control, given;
        control.Step(50);
        given.Step(50);
        const tumble::Pose before = given.above->GetGlobalPose();
        give(*given.above);
        given.Step(1);
        control.Step(1);
        EXPECT_EQ(given.messages.lines, std::vector<std::string>{kRestored});
        // Put back before the step could carry the number into the box below, it then rested for the step.
        EXPECT_NEAR(given.above->GetGlobalPose().position.y, before.position.y, 1e-4f);
        EXPECT_NEAR(given.above->GetLinearVelocity().y, 0.0f, 1e-3f);
        ExpectSamePose(*given.below, *control.below);
        given.Step(20);
        control.Step(20);
        ExpectSamePose(*given.below, *control.below);
        EXPECT_NEAR(given.above->GetGlobalPose().position.y, control.above->GetGlobalPose().position.y,
                    1e-3f);
        EXPECT_EQ(given.messages.lines.size(), 1u);
    }
}
