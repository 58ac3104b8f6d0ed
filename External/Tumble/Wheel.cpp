/*
 * Steps ray-cast wheels against a Bullet world and turns what their rays hit into impulses on the
 * bodies that carry them. A wheel registers itself under its world when constructed and leaves
 * when destroyed; the world step walks that list, and the first wheel of an actor steps all of
 * that actor's wheels together. The joint step casts the rays, applies the suspension and sets
 * impulse budgets for tires and brakes, then spends those in repeated rounds. Axle speed and last
 * compression carry over from step to step, and the stored contact serves later queries.
 */
#include "External/Tumble/Wheel.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace tumble
{
namespace
{
btVector3 ToBt(const Vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}
Vec3 FromBt(const btVector3& v)
{
    return Vec3{(float)v.x(), (float)v.y(), (float)v.z()};
}
btTransform ToBt(const Pose& pose)
{
    btQuaternion q(pose.rotation.x, pose.rotation.y, pose.rotation.z, pose.rotation.w);
    // A quaternion of almost no length has no direction to normalise, so it counts as no rotation
    // instead of filling the transform with huge or undefined values.
    if (q.length2() < 1e-12f)
        q = btQuaternion::getIdentity();
    else
        q.normalize();
    return btTransform(q, ToBt(pose.position));
}

btVector3 SafeNormal(const btVector3& v, const btVector3& fallback)
{
    const btScalar length = v.length();
    return length > 1e-6f ? v / length : fallback;
}

// The solid shape of another actor nearest along the ray, skipping the wheel's own actor and every pair
// the scene's filters keep apart.
struct WheelRay : btCollisionWorld::ClosestRayResultCallback
{
    WheelRay(const Shape& wheel, const btVector3& from, const btVector3& to)
        : ClosestRayResultCallback(from, to), wheel(wheel)
    {
    }
    // Replaces the base class's group and mask test. The wheel's own body and objects without
    // contact response are dropped before their shapes are tested.
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const btCollisionObject* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        return object != wheel.GetActor().GetBulletBody() && object->hasContactResponse();
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        const btCollisionObject* object = result.m_collisionObject;
        const bool compound = object->getCollisionShape()->isCompound();
        const int child =
            compound && result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        const Scene& scene = wheel.GetActor().GetScene();
        Shape* shape = scene.ChildShape(object, child);
        // Returning the closest fraction so far leaves the ray as long as it was, so a rejected
        // shape does not hide a solid one behind it.
        if (shape == nullptr || shape->IsTrigger() || shape->GetType() == kShapeWheel ||
            !scene.ShapesCollide(wheel, *shape))
            return m_closestHitFraction;
        hitShape = shape;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    const Shape& wheel;
    Shape* hitShape = nullptr;
};

// 1 / the mass a body shows to an impulse along a direction at an arm from its centre of mass.
btScalar InverseMassAlong(const btRigidBody& body, const btVector3& arm, const btVector3& direction)
{
    // The result is the speed gained along the direction per unit of impulse: a linear share plus
    // the turning felt at the end of the arm. With mass 4 and an arm parallel to the direction,
    // the cross product is zero and the result is 0.25.
    const btVector3 angular = body.getInvInertiaTensorWorld() * arm.cross(direction);
    return body.getInvMass() + direction.dot(angular.cross(arm));
}
} // namespace

float TireFunctionDesc::Evaluate(float slip) const
{
    // Two Hermite segments with flat ends: (0, 0) to the extremum, the extremum to the asymptote.
    const float x = std::fabs(slip);
    float value;
    // The slip's sign is gone, so the result is a magnitude and the caller supplies the direction.
    // The limit checks also keep both divisors above zero. With the default curve a slip of 0.5
    // gives 0.02 * 0.75 = 0.015, scaled to 15000; a slip of 1.5 is halfway down and gives 15000
    // too; from 2 on it is 10000.
    if (extremumSlip > 0.0f && x < extremumSlip)
    {
        const float t = x / extremumSlip;
        value = extremumValue * (t * (2.0f - t)); // starts with slope 2 / extremumSlip, flat at the top
    }
    else if (asymptoteSlip > extremumSlip && x < asymptoteSlip)
    {
        const float t = (x - extremumSlip) / (asymptoteSlip - extremumSlip);
        const float blend = t * t * (3.0f - 2.0f * t);
        value = extremumValue + (asymptoteValue - extremumValue) * blend;
    }
    else
        value = asymptoteValue;
    return value * stiffnessFactor;
}

namespace
{
// The wheels of every world; each step starts with theirs, before gravity and contacts are integrated,
// so a body resting on its wheels ends the step at rest.
std::unordered_map<btDynamicsWorld*, std::vector<WheelShape*>>& WheelsByWorld()
{
    static std::unordered_map<btDynamicsWorld*, std::vector<WheelShape*>> wheels;
    return wheels;
}

} // namespace

void StepWorldWheels(btDynamicsWorld* world, float dt)
{
    auto found = WheelsByWorld().find(world);
    if (found == WheelsByWorld().end())
        return;
    // A copy, so that a change to the registered list during the loop cannot invalidate its
    // iterators.
    const std::vector<WheelShape*> wheels = found->second;
    for (WheelShape* wheel : wheels)
        wheel->Update(dt);
}

WheelShape::WheelShape(Shape& shape, const WheelShapeDesc& desc) : m_Shape(&shape), m_Desc(desc)
{
    btDiscreteDynamicsWorld& world = shape.GetActor().GetScene().GetWorld();
    WheelsByWorld()[&world].push_back(this);
}

WheelShape::~WheelShape()
{
    // The world is reached through the shape, so the shape, its actor and its scene must still
    // exist when the wheel is destroyed.
    btDiscreteDynamicsWorld& world = m_Shape->GetActor().GetScene().GetWorld();
    auto found = WheelsByWorld().find(&world);
    if (found == WheelsByWorld().end())
        return;
    std::vector<WheelShape*>& wheels = found->second;
    wheels.erase(std::remove(wheels.begin(), wheels.end(), this), wheels.end());
    if (wheels.empty())
        WheelsByWorld().erase(found);
}

Shape* WheelShape::GetContact(WheelContactData& out) const
{
    // The stored pointer is only compared with null, never followed. On either null return the
    // output is left untouched.
    if (m_ContactShape == nullptr)
        return nullptr;
    // The touched shape may have gone since the step: ask the scene again which shape lies under the wheel.
    const btTransform pose = ToBt(m_Shape->GetGlobalPose());
    const btVector3 down = -pose.getBasis().getColumn(1);
    const btVector3 from = pose.getOrigin();
    const btVector3 to = from + down * (m_Desc.suspensionTravel + m_Desc.radius);
    WheelRay ray(*m_Shape, from, to);
    m_Shape->GetActor().GetScene().GetWorld().rayTest(from, to, ray);
    if (!ray.hasHit() || ray.hitShape == nullptr)
        return nullptr;
    // The values are those of the last step, while the returned shape comes from the ray just cast
    // at the current pose.
    out = m_Contact;
    return ray.hitShape;
}

void WheelShape::Update(float dt)
{
    // Written as a negation so that a NaN step is turned away too; a zero step would divide the
    // compression speed by zero.
    if (!(dt > 0.0f))
        return;
    // The wheels of one actor are stepped together by the first of them: their forces push each other's
    // contacts around, so they are solved jointly.
    std::vector<WheelShape*> wheels;
    for (Shape* shape : m_Shape->GetActor().GetShapes())
    {
        if (shape->GetWheel() != nullptr)
            wheels.push_back(shape->GetWheel());
    }
    // Update runs for each registered wheel, so an actor with four wheels gets here four times.
    // Without this test its forces would be applied four times over.
    if (!wheels.empty() && wheels.front() == this)
        StepWheels(wheels, dt);
}

// One wheel's contact during a step.
struct WheelShape::Contact
{
    WheelShape* wheel;
    btVector3 point, normal, forward, lateral, arm;
    float radius, inertia;
    float inverseLateral, inverseLongitudinal;   // 1 / the body's mass along each direction at the contact
    float maxLateral, maxLongitudinal, maxBrake; // impulse budgets of the step
    float lateralImpulse = 0.0f, longitudinalImpulse = 0.0f, brakeImpulse = 0.0f; // so far
};

void WheelShape::StepWheels(const std::vector<WheelShape*>& wheels, float dt)
{
    Actor& actor = wheels.front()->m_Shape->GetActor();
    btRigidBody* body = actor.GetBulletBody();
    // Static and kinematic actors still cast rays and record contacts, but receive no impulses.
    const bool driven = actor.IsDynamic() && !actor.ReadBodyFlag(kBodyKinematic);
    bool motor = false;
    for (WheelShape* wheel : wheels)
        motor = motor || wheel->m_Desc.motorTorque != 0.0f;
    // Has to come before the sleep test, or a motor switched on while the body sleeps would never
    // move it.
    if (driven && motor)
        body->activate(true);
    if (driven && !body->isActive())
        return; // asleep: the contacts of the step it fell asleep in still hold
    const btVector3 centre = body->getWorldTransform().getOrigin();
    // Reads the velocity at the time of the call, so impulses applied earlier in the step already
    // count.
    auto velocityAt = [&](const btVector3& point) { return body->getVelocityInLocalPoint(point - centre); };

    // Rays, spin from the motors, suspension.
    std::vector<Contact> contacts;
    for (WheelShape* wheel : wheels)
    {
        const WheelShapeDesc& desc = wheel->m_Desc;
        const btTransform pose = ToBt(wheel->m_Shape->GetGlobalPose());
        const btVector3 up = SafeNormal(pose.getBasis().getColumn(1), btVector3(0, 1, 0));
        const btVector3 heading = btVector3(pose.getBasis().getColumn(2)).rotate(up, desc.steerAngle);
        const float radius = std::max(desc.radius, 1e-5f);
        const float travel = std::max(desc.suspensionTravel, 0.0f);
        const btVector3 from = pose.getOrigin();
        const btVector3 to = from - up * (travel + radius);
        // An inverse mass of zero or less stands for a very heavy wheel. The inertia is that of a
        // solid disc: mass 1 and radius 1 give 0.5. Its lower bound, like the radius's, keeps
        // later divisions finite.
        const float wheelMass = desc.inverseWheelMass > 0.0f ? 1.0f / desc.inverseWheelMass : 1e5f;
        const float inertia = std::max(0.5f * wheelMass * radius * radius, 1e-6f);
        // Done before the ray, so a wheel in the air spins up as well. A torque of 10 on an
        // inertia of 0.5 over 0.02 s adds 0.4 rad/s.
        wheel->m_AxleSpeed += desc.motorTorque / inertia * dt;

        WheelRay ray(*wheel->m_Shape, from, to);
        actor.GetScene().GetWorld().rayTest(from, to, ray);
        if (!ray.hasHit() || ray.hitShape == nullptr)
        {
            // The brake stops the spin at zero and never reverses it: with a braking step of 0.4,
            // a speed of 0.3 becomes 0 and -1 becomes -0.6.
            const float braking = std::fabs(desc.brakeTorque) / inertia * dt;
            wheel->m_AxleSpeed = std::fabs(wheel->m_AxleSpeed) <= braking
                                     ? 0.0f
                                     : wheel->m_AxleSpeed - std::copysign(braking, wheel->m_AxleSpeed);
            wheel->m_ContactShape = nullptr;
            // Forgets the old compression, so that landing does not read the jump since the last
            // contact as a huge damper speed.
            wheel->m_LastCompression = -1.0f;
            wheel->m_Contact = WheelContactData{};
            continue;
        }
        const btVector3 point = ray.m_hitPointWorld;
        const btVector3 normal = SafeNormal(ray.m_hitNormalWorld, up);
        const float distance = (float)(ray.m_closestHitFraction * (travel + radius));
        // With travel 1 and radius 0.5, a hit at fraction 0.8 lies 1.2 away, so the position is
        // 0.7 and the compression 0.3. A hit nearer than the radius counts as full compression.
        const float position = std::clamp(distance - radius, 0.0f, travel);
        const float compression = travel - position;
        const float compressionSpeed =
            wheel->m_LastCompression >= 0.0f ? (compression - wheel->m_LastCompression) / dt : 0.0f;
        wheel->m_LastCompression = compression;
        const SpringDesc& spring = desc.suspension;
        // The target value is a share of the travel. Spring 1000, target 0.2, travel 1 and
        // compression 0.3 give 100 before damping. The force is cut off at zero because the ground
        // can push but not pull.
        const float suspensionForce =
            std::max(0.0f, spring.spring * (compression - spring.targetValue * travel) +
                               spring.damper * compressionSpeed);

        Contact contact;
        contact.wheel = wheel;
        contact.point = point;
        contact.normal = normal;
        // Lays the heading into the contact plane, so tire forces follow the ground on a slope. A
        // heading that runs straight into the surface leaves nothing to normalise and is used as
        // it is.
        contact.forward = SafeNormal(heading - normal * heading.dot(normal), heading);
        contact.lateral = SafeNormal(normal.cross(contact.forward), pose.getBasis().getColumn(0));
        contact.arm = point - centre;
        contact.radius = radius;
        contact.inertia = inertia;
        contact.inverseLateral = driven ? (float)InverseMassAlong(*body, contact.arm, contact.lateral) : 0.0f;
        contact.inverseLongitudinal =
            driven ? (float)InverseMassAlong(*body, contact.arm, contact.forward) : 0.0f;

        btVector3 velocity = driven ? velocityAt(point) : btVector3(0, 0, 0);
        const btRigidBody* other = btRigidBody::upcast(ray.m_collisionObject);
        if (other != nullptr && other->getInvMass() > 0.0f)
            velocity -= other->getVelocityInLocalPoint(point - other->getWorldTransform().getOrigin());
        const float forwardSpeed = (float)velocity.dot(contact.forward);
        const float sidewaysSpeed = (float)velocity.dot(contact.lateral);
        float longitudinalSlip = wheel->m_AxleSpeed * radius - forwardSpeed;
        float lateralSlip = sidewaysSpeed;
        // The floor of 0.1 keeps the ratio finite near standstill. Axle speed 12, radius 0.5 and
        // forward speed 5 differ by 1, a ratio of 0.2.
        if (!(desc.wheelFlags & kWheelInputLongitudinalSlipVelocity))
            longitudinalSlip /= std::max(std::fabs(forwardSpeed), 0.1f);
        if (!(desc.wheelFlags & kWheelInputLateralSlipVelocity))
            lateralSlip = std::atan2(sidewaysSpeed, std::max(std::fabs(forwardSpeed), 0.1f));
        // The suspension load only switches grip on or off; the curve alone sets the size of the
        // tire budget. Multiplying by dt turns forces into impulses.
        const bool grip = driven && suspensionForce > 0.0f;
        contact.maxLongitudinal =
            grip ? desc.longitudalTireForceFunction.Evaluate(longitudinalSlip) * dt : 0.0f;
        contact.maxLateral = grip ? desc.lateralTireForceFunction.Evaluate(lateralSlip) * dt : 0.0f;
        contact.maxBrake = grip ? std::fabs(desc.brakeTorque) / radius * dt : 0.0f;
        if (driven)
            body->applyImpulse(normal * (suspensionForce * dt), contact.arm);
        else
            wheel->m_AxleSpeed = 0.0f;

        wheel->m_ContactShape = ray.hitShape;
        WheelContactData& data = wheel->m_Contact;
        data.contactPoint = FromBt(point);
        data.contactNormal = FromBt(normal);
        data.longitudalDirection = FromBt(contact.forward);
        data.lateralDirection = FromBt(contact.lateral);
        data.contactForce = suspensionForce;
        data.longitudalSlip = longitudinalSlip;
        data.lateralSlip = lateralSlip;
        data.contactPosition = position;
        contacts.push_back(contact);
    }
    if (!driven)
        return;

    // Tire and brake impulses, a few rounds over all contacts so they settle together; each stays within
    // what its curve (or brake) allows this step and never overshoots the slip it removes.
    for (int round = 0; round < 6; ++round)
    {
        for (Contact& c : contacts)
        {
            WheelShape& wheel = *c.wheel;
            if (c.inverseLateral > 0.0f)
            {
                // Speed divided by inverse mass is the impulse that would stop the slide. The
                // running total is clamped, not the single correction, so later rounds can take
                // some back. Speed 0.5 and inverse mass 0.01 ask for -50; a budget of 30 allows
                // -30, and just the change from the previous total is applied.
                const float speed = (float)velocityAt(c.point).dot(c.lateral);
                const float total =
                    std::clamp(c.lateralImpulse - speed / c.inverseLateral, -c.maxLateral, c.maxLateral);
                body->applyImpulse(c.lateral * (total - c.lateralImpulse), c.arm);
                c.lateralImpulse = total;
            }
            if (c.inverseLongitudinal > 0.0f)
            {
                const float slip = wheel.m_AxleSpeed * c.radius - (float)velocityAt(c.point).dot(c.forward);
                // The impulse speeds up the body and slows the wheel, so both shares add up. With
                // 0.01 for the body, radius 1 and inertia 0.5 the sum is 2.01, and a slip of 2.01
                // needs an impulse of 1.
                const float inverse = c.inverseLongitudinal + c.radius * c.radius / c.inertia;
                const float total =
                    std::clamp(c.longitudinalImpulse + slip / inverse, -c.maxLongitudinal, c.maxLongitudinal);
                const float delta = total - c.longitudinalImpulse;
                body->applyImpulse(c.forward * delta, c.arm);
                wheel.m_AxleSpeed -= delta * c.radius / c.inertia;
                c.longitudinalImpulse = total;
                // The brake holds the wheel against the ground: it slows the body at the contact.
                if (c.maxBrake > 0.0f)
                {
                    const float speed = (float)velocityAt(c.point).dot(c.forward);
                    const float brake =
                        std::clamp(c.brakeImpulse - speed / c.inverseLongitudinal, -c.maxBrake, c.maxBrake);
                    body->applyImpulse(c.forward * (brake - c.brakeImpulse), c.arm);
                    c.brakeImpulse = brake;
                    // The braked wheel is set to roll without slip, so the next round finds slip
                    // here only if other impulses have changed the body's velocity.
                    wheel.m_AxleSpeed = (float)velocityAt(c.point).dot(c.forward) / c.radius;
                }
            }
        }
    }
}
} // namespace tumble
