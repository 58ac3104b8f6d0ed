// A heavy box resting on a light one rests as a box of the light one's mass does: the solver sees the lighter
// body of a contact as no lighter than the heavier one over a bounded ratio, so the light box is neither
// pressed through nor squeezed out sideways, and the bodies keep their real masses. Each case
// stacks a box on a unit box of 1 kg on the ground in a scene of its own, beside a control stack of two
// unit boxes of 1 kg.

#include "External/Tumble/Tumble.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
const float kDt = 0.02f;

/// Ground, a unit box of 1 kg resting on it and a unit box of the given mass resting on that one.
struct Stack
{
    std::unique_ptr<tumble::Scene> scene;
    tumble::Actor* below = nullptr;
    tumble::Actor* above = nullptr;

    explicit Stack(float aboveMass)
    {
        tumble::SceneDesc desc;
        desc.gravity = tumble::Vec3{0.0f, -10.0f, 0.0f};
        scene = std::make_unique<tumble::Scene>(desc);
        tumble::ActorDesc ground;
        tumble::ShapeDesc slab;
        slab.dimensions = tumble::Vec3{10.0f, 0.5f, 10.0f};
        ground.globalPose.position = tumble::Vec3{0.0f, -0.5f, 0.0f};
        ground.shapes.push_back(slab);
        scene->CreateActor(ground);
        below = Box(0.5f, 1.0f);
        above = Box(1.5f, aboveMass);
    }

    tumble::Actor* Box(float y, float mass)
    {
        tumble::BodyDesc body;
        body.mass = mass;
        body.massSpaceInertia = tumble::Vec3{mass / 6.0f, mass / 6.0f, mass / 6.0f};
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

// Resting boxes settle into their contacts by millimetres: within 2 cm of the control's boxes after ten
// seconds, none sank through the other or left it sideways.
void ExpectNear(const tumble::Actor& actual, const tumble::Actor& control, float mass)
{
    const tumble::Vec3 a = actual.GetGlobalPose().position, c = control.GetGlobalPose().position;
    EXPECT_NEAR(a.x, c.x, 0.02f) << "above " << mass;
    EXPECT_NEAR(a.y, c.y, 0.02f) << "above " << mass;
    EXPECT_NEAR(a.z, c.z, 0.02f) << "above " << mass;
}
} // namespace

TEST(KitHeavyStack, AHeavyBoxOnALightOneRestsAsTheControlStackDoes)
{
    Stack control(1.0f);
    control.Step(500);
    for (const float mass : {2.0f, 10.0f, 1e3f, 1e5f, 1e7f})
    {
        Stack given(mass);
        given.Step(500);
        ExpectNear(*given.below, *control.below, mass);
        ExpectNear(*given.above, *control.above, mass);
        EXPECT_EQ(given.above->GetMass(), mass);
    }
}
