#include "External/Tumble/Wheel.h"

#include <btBulletDynamicsCommon.h>

#include <BulletDynamics/Dynamics/btActionInterface.h>

#include <algorithm>
#include <cmath>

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
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const btCollisionObject* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        return object != wheel.GetActor().GetBulletBody() && object->hasContactResponse();
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        const btCollisionObject* object = result.m_collisionObject;
        const bool compound = object->getCollisionShape()->isCompound();
        const int child = compound && result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        const Scene& scene = wheel.GetActor().GetScene();
        Shape* shape = scene.ChildShape(object, child);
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
    const btVector3 angular = body.getInvInertiaTensorWorld() * arm.cross(direction);
    return body.getInvMass() + direction.dot(angular.cross(arm));
}
} // namespace

float TireFunctionDesc::Evaluate(float slip) const
{
    // Two Hermite segments with flat ends: (0, 0) to the extremum, the extremum to the asymptote.
    const float x = std::fabs(slip);
    float value;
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

struct WheelShape::Action : btActionInterface
{
    explicit Action(WheelShape& wheel) : wheel(wheel) {}
    void updateAction(btCollisionWorld*, btScalar dt) override { wheel.Update((float)dt); }
    void debugDraw(btIDebugDraw*) override {}
    WheelShape& wheel;
};

WheelShape::WheelShape(Shape& shape, const WheelShapeDesc& desc) : m_Shape(&shape), m_Desc(desc)
{
    m_Action = std::make_unique<Action>(*this);
    shape.GetActor().GetScene().GetWorld().addAction(m_Action.get());
}

WheelShape::~WheelShape()
{
    m_Shape->GetActor().GetScene().GetWorld().removeAction(m_Action.get());
}

Shape* WheelShape::GetContact(WheelContactData& out) const
{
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
    out = m_Contact;
    return ray.hitShape;
}

void WheelShape::Update(float dt)
{
    if (!(dt > 0.0f))
        return;
    Actor& actor = m_Shape->GetActor();
    btRigidBody* body = actor.GetBulletBody();
    const bool driven = actor.IsDynamic() && !actor.ReadBodyFlag(kBodyKinematic);
    const btTransform pose = ToBt(m_Shape->GetGlobalPose());
    const btVector3 up = SafeNormal(pose.getBasis().getColumn(1), btVector3(0, 1, 0));
    const btVector3 heading = btVector3(pose.getBasis().getColumn(2)).rotate(up, m_Desc.steerAngle);
    const float radius = std::max(m_Desc.radius, 1e-5f);
    const float travel = std::max(m_Desc.suspensionTravel, 0.0f);
    const btVector3 from = pose.getOrigin();
    const btVector3 to = from - up * (travel + radius);

    // Motor and brake act on the spin first; the tire then trades spin against the body's motion.
    const float wheelMass = m_Desc.inverseWheelMass > 0.0f ? 1.0f / m_Desc.inverseWheelMass : 1e5f;
    const float inertia = std::max(0.5f * wheelMass * radius * radius, 1e-6f);
    m_AxleSpeed += m_Desc.motorTorque / inertia * dt;
    const float braking = std::fabs(m_Desc.brakeTorque) / inertia * dt;
    m_AxleSpeed = std::fabs(m_AxleSpeed) <= braking ? 0.0f : m_AxleSpeed - std::copysign(braking, m_AxleSpeed);

    if (driven && m_Desc.motorTorque != 0.0f)
        body->activate(true);
    WheelRay ray(*m_Shape, from, to);
    if (driven && body->isActive())
        actor.GetScene().GetWorld().rayTest(from, to, ray);
    else if (!driven)
        actor.GetScene().GetWorld().rayTest(from, to, ray);
    else if (m_ContactShape != nullptr)
        return; // asleep on the ground: the contact of the step it fell asleep in still holds
    if (!ray.hasHit() || ray.hitShape == nullptr)
    {
        m_ContactShape = nullptr;
        m_LastCompression = -1.0f;
        m_Contact = WheelContactData{};
        return;
    }

    const btVector3 point = ray.m_hitPointWorld;
    const btVector3 normal = SafeNormal(ray.m_hitNormalWorld, up);
    const float distance = (float)(ray.m_closestHitFraction * (travel + radius));
    const float position = std::clamp(distance - radius, 0.0f, travel);
    const float compression = travel - position;
    const float compressionSpeed = m_LastCompression >= 0.0f ? (compression - m_LastCompression) / dt : 0.0f;
    m_LastCompression = compression;
    const SpringDesc& spring = m_Desc.suspension;
    const float suspensionForce = std::max(
        0.0f, spring.spring * (compression - spring.targetValue * travel) + spring.damper * compressionSpeed);

    const btVector3 forward = SafeNormal(heading - normal * heading.dot(normal), heading);
    const btVector3 lateral = SafeNormal(normal.cross(forward), pose.getBasis().getColumn(0));

    btVector3 contactVelocity(0, 0, 0);
    if (driven)
        contactVelocity = body->getVelocityInLocalPoint(point - body->getWorldTransform().getOrigin());
    const btRigidBody* other = btRigidBody::upcast(ray.m_collisionObject);
    if (other != nullptr && other->getInvMass() > 0.0f)
        contactVelocity -= other->getVelocityInLocalPoint(point - other->getWorldTransform().getOrigin());
    const float forwardSpeed = (float)contactVelocity.dot(forward);
    const float sidewaysSpeed = (float)contactVelocity.dot(lateral);

    float longitudinalSlip = m_AxleSpeed * radius - forwardSpeed;
    float lateralSlip = sidewaysSpeed;
    if (!(m_Desc.wheelFlags & kWheelInputLongitudinalSlipVelocity))
        longitudinalSlip /= std::max(std::fabs(forwardSpeed), 0.1f);
    if (!(m_Desc.wheelFlags & kWheelInputLateralSlipVelocity))
        lateralSlip = std::atan2(sidewaysSpeed, std::max(std::fabs(forwardSpeed), 0.1f));

    float longitudinalForce = 0.0f, lateralForce = 0.0f;
    if (driven && suspensionForce > 0.0f)
    {
        // The curves give the force; it never exceeds what cancels the slip within this step, so stiff
        // tires stay stable at any step length.
        const btVector3 arm = point - body->getWorldTransform().getOrigin();
        const float speedDifference = m_AxleSpeed * radius - forwardSpeed;
        const float longInverse = (float)InverseMassAlong(*body, arm, forward) + radius * radius / inertia;
        const float longLimit = std::fabs(speedDifference) / (longInverse * dt);
        longitudinalForce = std::copysign(
            std::min(m_Desc.longitudalTireForceFunction.Evaluate(longitudinalSlip), longLimit), speedDifference);
        const float latLimit = std::fabs(sidewaysSpeed) / ((float)InverseMassAlong(*body, arm, lateral) * dt);
        lateralForce = -std::copysign(
            std::min(m_Desc.lateralTireForceFunction.Evaluate(lateralSlip), latLimit), sidewaysSpeed);

        const btVector3 impulse = (normal * suspensionForce + forward * longitudinalForce + lateral * lateralForce) * dt;
        body->applyImpulse(impulse, arm);
        m_AxleSpeed -= longitudinalForce * radius / inertia * dt;
    }
    else if (!driven)
        m_AxleSpeed = 0.0f;

    m_ContactShape = ray.hitShape;
    m_Contact.contactPoint = FromBt(point);
    m_Contact.contactNormal = FromBt(normal);
    m_Contact.longitudalDirection = FromBt(forward);
    m_Contact.lateralDirection = FromBt(lateral);
    m_Contact.contactForce = suspensionForce;
    m_Contact.longitudalSlip = longitudinalSlip;
    m_Contact.lateralSlip = lateralSlip;
    m_Contact.contactPosition = position;
}
} // namespace tumble
