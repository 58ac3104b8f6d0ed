/*
 * Checks how a ColliderShapeLink finds its rigid body: through its shape to the actor, and on to
 * the body that actor names. Fake actors and shapes supply the chain, so no physics scene is
 * needed. The fakes hold plain pointers and references, so actors must outlive the shapes built on
 * them.
 */
#include "Runtime/Dynamics/ColliderLinks.h"

#include <gtest/gtest.h>

namespace
{
class FakeActor : public PhysicsActorLink
{
public:
    explicit FakeActor(Rigidbody* body) : m_Body(body) {}
    Rigidbody* GetUserDataRigidbody() const override { return m_Body; }

private:
    Rigidbody* m_Body;
};

class FakeShape : public PhysicsShapeLink
{
public:
    explicit FakeShape(FakeActor& actor) : m_Actor(actor) {}
    PhysicsActorLink& GetActor() const override { return m_Actor; }

private:
    FakeActor& m_Actor;
};
} // namespace

TEST(ColliderLinks, RigidbodyComesFromTheShapesActorAndIsGoneOnceTheShapeIsForgotten)
{
    // Only the address matters: the links never look inside the rigid body.
    Rigidbody* body = reinterpret_cast<Rigidbody*>(alignof(void*) * 16);
    FakeActor bodyActor(body);
    FakeActor staticActor(nullptr);
    FakeShape onBody(bodyActor);
    FakeShape onStatic(staticActor);

    ColliderShapeLink collider;
    EXPECT_EQ(collider.GetRigidbody(), nullptr); // not in a scene

    collider.SetShape(&onBody);
    EXPECT_EQ(collider.GetRigidbody(), body);

    collider.ForgetShape();
    EXPECT_EQ(collider.GetShape(), nullptr);
    EXPECT_EQ(collider.GetRigidbody(), nullptr);

    // A shape whose actor has no body gives null too, just like no shape.
    collider.SetShape(&onStatic);
    EXPECT_EQ(collider.GetRigidbody(), nullptr);
}
