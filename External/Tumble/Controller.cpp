#include "External/Tumble/Controller.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace tumble
{
namespace
{
const int kMaxSlides = 4;
// A pushed body moves along the move at least as fast as a move of this length per 50 Hz step would.
const float kPushTime = 0.02f;

// Which actors are controllers, so that a sweep meeting one reports a controller hit.
std::unordered_map<const Actor*, Controller*>& ControllerActors()
{
    static std::unordered_map<const Actor*, Controller*> actors;
    return actors;
}

bool Finite(double v)
{
    return std::isfinite(v);
}

btVector3 ToBt(const ExtVec3& v)
{
    return btVector3((btScalar)v.x, (btScalar)v.y, (btScalar)v.z);
}

struct SweepHit
{
    bool hit = false;
    float distance = 0.0f; // along the sweep, to the first touch
    btVector3 normal{0, 1, 0};
    btVector3 point{0, 0, 0};
    Shape* shape = nullptr;
};

// The nearest solid shape the capsule meets while moving towards it; shapes it moves away from or slides
// along do not stop it.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback
{
    SweepCallback(const Shape& self, uint32_t groups, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), self(self), groups(groups),
          direction((to - from).normalized())
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const btCollisionObject* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        return object != self.GetActor().GetBulletBody() && object->hasContactResponse();
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                    result.m_hitNormalLocal;
        if (normal.dot(direction) > -1e-4f)
            return m_closestHitFraction;
        const btCollisionObject* object = result.m_hitCollisionObject;
        const bool compound = object->getCollisionShape()->isCompound();
        const int child =
            compound && result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        const Scene& scene = self.GetActor().GetScene();
        Shape* hitShape = scene.ChildShape(object, child);
        if (hitShape == nullptr || hitShape->IsTrigger() || hitShape->GetType() == kShapeWheel ||
            !((groups >> (hitShape->GetGroup() & 31)) & 1u) || !scene.ShapesCollide(self, *hitShape))
            return m_closestHitFraction;
        if (hitShape->GetActor().ReadActorFlag(kActorDisableCollision))
            return m_closestHitFraction;
        shape = hitShape;
        return ClosestConvexResultCallback::addSingleResult(result, true);
    }
    const Shape& self;
    uint32_t groups;
    btVector3 direction;
    Shape* shape = nullptr;
};
} // namespace

// One move: the three passes over a working position, with the hits gathered for the reports.
struct ControllerMove
{
    ControllerMove(Controller& controller, uint32_t groups)
        : controller(controller), groups(groups),
          capsule(std::max(controller.m_Desc.radius, 1e-5f), std::max(controller.m_Desc.height, 0.0f))
    {
    }

    bool Cast(const btVector3& from, const btVector3& direction, float distance, SweepHit& hit)
    {
        hit = SweepHit{};
        const btVector3 to = from + direction * distance;
        const Shape& self = *controller.m_Actor->GetShapes()[0];
        SweepCallback callback(self, groups, from, to);
        controller.m_Scene->GetWorld().convexSweepTest(
            &capsule, btTransform(btQuaternion::getIdentity(), from),
            btTransform(btQuaternion::getIdentity(), to), callback);
        if (!callback.hasHit() || callback.shape == nullptr)
            return false;
        hit.hit = true;
        hit.distance = (float)(callback.m_closestHitFraction * distance);
        hit.normal = callback.m_hitNormalWorld.length2() > 1e-12f ? callback.m_hitNormalWorld.normalized()
                                                                  : -direction;
        hit.point = callback.m_hitPointWorld;
        hit.shape = callback.shape;
        return true;
    }

    /// Moves along the unit direction by up to distance, stopping the skin width short of the first
    /// shape met within distance plus the skin; returns the distance moved.
    float Advance(btVector3& position, const btVector3& direction, float distance, SweepHit& hit)
    {
        const float skin = std::max(controller.m_Desc.skinWidth, 0.0f);
        if (!Cast(position, direction, distance + skin, hit))
        {
            position += direction * distance;
            return distance;
        }
        const float travel = std::clamp(hit.distance - skin, 0.0f, distance);
        position += direction * travel;
        hits.push_back(hit);
        return travel;
    }

    bool Walkable(const btVector3& normal) const
    {
        const float limit = controller.m_Desc.slopeLimit;
        return limit <= 0.0f || normal.y() >= limit;
    }

    /// Whether the round bottom at position rests on walkable ground where the hit met it. Against an edge
    /// the hit's normal points from the edge to the sphere's centre, as steep as the sphere is far from
    /// it; the ground is the face just beyond the edge, which a short ray down the shape finds.
    bool StandsOn(const btVector3& position, const SweepHit& hit) const
    {
        if (Walkable(hit.normal))
            return true;
        btVector3 outward(hit.point.x() - position.x(), 0, hit.point.z() - position.z());
        if (hit.shape == nullptr || outward.length2() < 1e-8f)
            return false;
        outward.normalize();
        const float above = 0.05f;
        const btVector3 origin = hit.point + outward * 0.01f + btVector3(0, above, 0);
        RaycastHit ground;
        if (!hit.shape->Raycast(
                Ray{Vec3{(float)origin.x(), (float)origin.y(), (float)origin.z()}, Vec3{0, -1, 0}},
                above * 2.0f, ground))
            return false;
        return Walkable(btVector3(ground.worldNormal.x, ground.worldNormal.y, ground.worldNormal.z));
    }

    /// The three passes from start; false when it climbed onto ground too steep (the caller retries).
    bool Run(const btVector3& start, const btVector3& displacement, float stepOffset, btVector3& end,
             uint32_t& flags)
    {
        hits.clear();
        flags = 0;
        const btVector3 up(0, 1, 0);
        const float vertical = (float)displacement.y();
        const btVector3 side(displacement.x(), 0, displacement.z());
        const float stepUp = side.length2() > 1e-12f ? std::max(stepOffset, 0.0f) : 0.0f;
        btVector3 position = start;
        SweepHit hit;

        // Up: the rising part of the motion, then the step.
        const float rise = std::max(vertical, 0.0f);
        float stepTaken = 0.0f;
        if (rise + stepUp > 0.0f)
        {
            const float travel = Advance(position, up, rise + stepUp, hit);
            if (hit.hit)
            {
                if (travel < rise)
                    flags |= kControllerCollisionUp;
                else
                    hits.pop_back(); // only the step met it: the move itself touched nothing above
            }
            stepTaken = std::max(travel - rise, 0.0f);
        }

        // Sideways: slide along what is met as along upright walls, so nothing is climbed here.
        btVector3 remaining = side;
        for (int i = 0; i < kMaxSlides; ++i)
        {
            const float length = (float)remaining.length();
            if (length < 1e-6f)
                break;
            const btVector3 direction = remaining / length;
            const float travel = Advance(position, direction, length, hit);
            if (!hit.hit)
                break;
            flags |= kControllerCollisionSides;
            btVector3 wall(hit.normal.x(), 0, hit.normal.z());
            if (wall.length2() < 1e-8f)
                break;
            wall.normalize();
            remaining = direction * (length - travel);
            remaining -= wall * remaining.dot(wall);
            remaining.setY(0);
            if (remaining.dot(side) <= 0.0f)
                break;
        }

        // Down: the falling part of the motion and the step taken; steep ground is slid down. Ground met
        // higher than the step offset above the start (an edge the round bottom would perch on) or steep
        // ground landed on above the start undoes the step; an edge is as steep as the face beyond it.
        const float startBottom =
            (float)start.y() - controller.m_Desc.height * 0.5f - controller.m_Desc.radius;
        const float highestGround = startBottom + rise + stepUp + std::max(controller.m_Desc.skinWidth, 0.0f);
        float down = std::max(-vertical, 0.0f) + stepTaken;
        btVector3 direction = -up;
        for (int i = 0; i < kMaxSlides && down > 1e-6f; ++i)
        {
            const float travel = Advance(position, direction, down, hit);
            if (!hit.hit)
                break;
            if (hit.normal.y() > 1e-3f)
                flags |= kControllerCollisionDown;
            if (stepTaken > 0.0f && hit.point.y() > highestGround)
                return false;
            if (StandsOn(position, hit))
                break;
            if (stepTaken > 0.0f && position.y() > start.y() + rise + 1e-4f)
                return false;
            btVector3 slide = direction * (down - travel);
            slide -= hit.normal * slide.dot(hit.normal);
            down = (float)slide.length();
            if (down < 1e-6f)
                break;
            direction = slide / down;
        }
        end = position;
        return true;
    }

    Controller& controller;
    uint32_t groups;
    btCapsuleShape capsule;
    std::vector<SweepHit> hits;
};

Controller::Controller(Scene& scene, const CapsuleControllerDesc& desc)
    : m_Scene(&scene), m_Desc(desc), m_Position(desc.position), m_Filtered(desc.position)
{
    BodyDesc body;
    body.flags = kBodyKinematic | kBodyDisableGravity;
    ShapeDesc shape;
    shape.type = kShapeCapsule;
    shape.radius = m_Desc.radius;
    shape.height = m_Desc.height;
    shape.userData = desc.userData;
    ActorDesc actor;
    actor.body = &body;
    actor.globalPose.position = Vec3{(float)desc.position.x, (float)desc.position.y, (float)desc.position.z};
    actor.shapes.push_back(shape);
    m_Actor = scene.CreateActor(actor);
    if (m_Actor != nullptr)
        ControllerActors()[m_Actor] = this;
}

Controller::~Controller()
{
    ReleaseActor();
}

void Controller::ReleaseActor()
{
    if (m_Actor == nullptr)
        return;
    ControllerActors().erase(m_Actor);
    m_Scene->ReleaseActor(*m_Actor);
    m_Actor = nullptr;
}

void Controller::UpdateActor()
{
    if (m_Actor != nullptr)
        m_Actor->MoveGlobalPosition(Vec3{(float)m_Position.x, (float)m_Position.y, (float)m_Position.z});
}

uint32_t Controller::Move(const Vec3& displacement, uint32_t activeGroups, float minDistance, float)
{
    const btVector3 motion(displacement.x, displacement.y, displacement.z);
    if (m_Actor == nullptr || !std::isfinite((float)motion.length2()))
        return 0;
    const float length = (float)motion.length();
    if (length < minDistance || length < 1e-9f)
        return 0;
    m_ActiveGroups = activeGroups;
    m_MoveLength = length;
    m_MoveDirection = Vec3{displacement.x / length, displacement.y / length, displacement.z / length};
    const btVector3 start = ToBt(m_Position);
    if (!m_Collision)
    {
        m_Position = ExtVec3{m_Position.x + displacement.x, m_Position.y + displacement.y,
                             m_Position.z + displacement.z};
        UpdateActor();
        return 0;
    }

    ControllerMove move(*this, activeGroups);
    btVector3 end = start;
    uint32_t flags = 0;
    if (!move.Run(start, motion, m_Desc.stepOffset, end, flags))
        move.Run(start, motion, 0.0f, end, flags);

    // Move by the difference, so the double-precision position keeps its far digits.
    const btVector3 delta = end - start;
    m_Position = ExtVec3{m_Position.x + delta.x(), m_Position.y + delta.y(), m_Position.z + delta.z()};
    UpdateActor();

    // One report per shape met; the callback may release shapes, so the hits are copied first.
    std::vector<SweepHit> hits;
    for (const SweepHit& hit : move.hits)
    {
        if (std::none_of(hits.begin(), hits.end(), [&](const SweepHit& h) { return h.shape == hit.shape; }))
            hits.push_back(hit);
    }
    m_InMove = true;
    for (const SweepHit& hit : hits)
    {
        if (m_Desc.callback == nullptr || m_Released)
            break;
        // An earlier report may have released shapes of this move.
        if (&hit != &hits.front() && !m_Scene->HasShape(hit.shape))
            continue;
        auto other = ControllerActors().find(&hit.shape->GetActor());
        if (other != ControllerActors().end())
        {
            m_Desc.callback->OnControllerHit(*this, *other->second);
            continue;
        }
        ControllerShapeHit report;
        report.controller = this;
        report.shape = hit.shape;
        report.worldPos = ExtVec3{hit.point.x(), hit.point.y(), hit.point.z()};
        report.worldNormal = Vec3{(float)hit.normal.x(), (float)hit.normal.y(), (float)hit.normal.z()};
        report.dir = m_MoveDirection;
        report.length = m_MoveLength;
        const int action = m_Desc.callback->OnShapeHit(report);
        if (m_Released || action != kControllerActionPush || !m_Scene->HasShape(hit.shape))
            continue;
        Actor& actor = hit.shape->GetActor();
        if (actor.IsDynamic() && !actor.ReadBodyFlag(kBodyKinematic))
        {
            const Vec3 velocity = actor.GetLinearVelocity();
            const float along = velocity.x * m_MoveDirection.x + velocity.y * m_MoveDirection.y +
                                velocity.z * m_MoveDirection.z;
            const float wanted = m_MoveLength / kPushTime;
            if (along < wanted)
            {
                const float impulse = (wanted - along) * actor.GetMass();
                actor.AddForceAtPos(Vec3{m_MoveDirection.x * impulse, m_MoveDirection.y * impulse,
                                         m_MoveDirection.z * impulse},
                                    Vec3{(float)hit.point.x(), (float)hit.point.y(), (float)hit.point.z()},
                                    kImpulse);
            }
        }
    }
    m_InMove = false;
    if (m_Released)
        delete this;
    return flags;
}

bool Controller::SetPosition(const ExtVec3& position)
{
    if (!Finite(position.x) || !Finite(position.y) || !Finite(position.z))
        return false;
    m_Position = m_Filtered = position;
    if (m_Actor != nullptr)
        m_Actor->SetGlobalPosition(Vec3{(float)position.x, (float)position.y, (float)position.z});
    return true;
}

void Controller::SetCollision(bool enabled)
{
    m_Collision = enabled;
    if (m_Actor == nullptr)
        return;
    if (enabled)
        m_Actor->ClearActorFlag(kActorDisableCollision);
    else
        m_Actor->RaiseActorFlag(kActorDisableCollision);
}

bool Controller::SetRadius(float radius)
{
    if (!(radius > 0.0f) || !std::isfinite(radius))
        return false;
    m_Desc.radius = radius;
    if (m_Actor != nullptr && !m_Actor->GetShapes().empty())
        m_Actor->GetShapes()[0]->SetRadius(radius);
    return true;
}

bool Controller::SetHeight(float height)
{
    if (!(height >= 0.0f) || !std::isfinite(height))
        return false;
    m_Desc.height = height;
    if (m_Actor != nullptr && !m_Actor->GetShapes().empty())
        m_Actor->GetShapes()[0]->SetHeight(height);
    return true;
}

ControllerManager::~ControllerManager()
{
    for (Controller* controller : m_Controllers)
        delete controller;
}

Controller* ControllerManager::CreateController(Scene& scene, const CapsuleControllerDesc& desc)
{
    if (!(desc.radius > 0.0f) || !(desc.height >= 0.0f) || !std::isfinite(desc.radius) ||
        !std::isfinite(desc.height) || !Finite(desc.position.x) || !Finite(desc.position.y) ||
        !Finite(desc.position.z) || !std::isfinite(desc.skinWidth) || !std::isfinite(desc.stepOffset))
        return nullptr;
    Controller* controller = new Controller(scene, desc);
    if (controller->m_Actor == nullptr)
    {
        delete controller;
        return nullptr;
    }
    m_Controllers.push_back(controller);
    return controller;
}

void ControllerManager::ReleaseController(Controller& controller)
{
    auto it = std::find(m_Controllers.begin(), m_Controllers.end(), &controller);
    if (it == m_Controllers.end())
        return;
    m_Controllers.erase(it);
    if (controller.m_InMove)
    {
        // Released by a hit report: the move finishes its loop and then deletes it.
        controller.ReleaseActor();
        controller.m_Released = true;
        return;
    }
    delete &controller;
}

void ControllerManager::UpdateControllers()
{
    for (Controller* controller : m_Controllers)
    {
        controller->m_Filtered = controller->m_Position;
        controller->UpdateActor();
    }
}

void ControllerManager::ForgetScene(Scene& scene)
{
    for (auto it = m_Controllers.begin(); it != m_Controllers.end();)
    {
        if ((*it)->m_Scene == &scene)
        {
            delete *it;
            it = m_Controllers.erase(it);
        }
        else
            ++it;
    }
}
} // namespace tumble
