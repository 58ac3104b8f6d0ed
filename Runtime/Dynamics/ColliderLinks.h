#pragma once
// The links from a collider to its physics shape and to the rigid body that moves it. A shape always
// belongs to an actor; the actor of a moving body is made by a Rigidbody, which records itself as the
// actor's user data, while the static actor a collider makes for itself records nothing.

class Rigidbody;

/// A physics-kit actor as the links see it.
class PhysicsActorLink
{
public:
    virtual ~PhysicsActorLink() = default;
    /// The Rigidbody that made the actor, or null for a collider's own static actor.
    virtual Rigidbody* GetUserDataRigidbody() const = 0;
};

/// A physics-kit shape as the links see it; a live shape always has its actor.
class PhysicsShapeLink
{
public:
    virtual ~PhysicsShapeLink() = default;
    virtual PhysicsActorLink& GetActor() const = 0;
};

/// The collider's end of the links; a Collider holds one.
class ColliderShapeLink
{
public:
    PhysicsShapeLink* GetShape() const { return m_Shape; }
    void SetShape(PhysicsShapeLink* shape) { m_Shape = shape; }
    /// Drops the shape without releasing it: releasing a rigid body's actor destroys its shapes with it.
    void ForgetShape() { m_Shape = nullptr; }
    /// The Rigidbody whose actor carries the shape; null without a shape or on a static actor.
    Rigidbody* GetRigidbody() const;

private:
    PhysicsShapeLink* m_Shape = nullptr;
};
