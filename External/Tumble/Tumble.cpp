/*
 * Runs a rigid-body scene on the Bullet library: Scene owns the world, materials, collision
 * filters and reports, while an Actor owns one btRigidBody and the Shapes attached to it. Bullet
 * objects lead back to their owner by user pointer, with the user index telling an Actor from a
 * trigger Shape. The body stands at the centre-of-mass frame, so an actor's pose is the body's
 * pose times the inverse of m_MassLocalPose. Changes to geometry go through
 * Actor::RebuildCollision and changes to filtering through Actor::Readd, because Bullet keeps the
 * pairs it has already accepted. Scene::Simulate checks, caps and holds bodies, steps the joints
 * and then the world, whose tick callbacks run the wheels and the caps again, and finally restores
 * held velocities and gathers the reports. Ray and overlap queries take candidates from the
 * broadphase and then test shape by shape.
 */
#include "External/Tumble/Tumble.h"
#include "External/Tumble/Wheel.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <map>

namespace tumble
{
namespace
{
// Bullet holds a moving body whose bounds over a step have a diagonal of 1e6 or more.
constexpr float kSimulatedSpanSquared = 1e12f;
// The fastest turn the solver is handed, radians a second, whatever a body's own limit: at it a point 1e3
// from the centre moves 1e8 a second, so no contact passes on a speed whose numbers run out.
constexpr float kMaxSolvedAngularSpeed = 1e5f;

bool FiniteVector(const btVector3& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}
bool FiniteTransform(const btTransform& t)
{
    // The basis is judged by way of the quaternion made from it, so a broken number in the matrix
    // shows up as a component that is not finite.
    const btQuaternion q = t.getRotation();
    return FiniteVector(t.getOrigin()) && std::isfinite(q.x()) && std::isfinite(q.y()) &&
           std::isfinite(q.z()) && std::isfinite(q.w());
}

// Kept in a Bullet object's user index to say what its user pointer points at. ActorOf and
// TriggerOf compare it before they cast; an object without either tag, whose index is Bullet's
// default of -1, gives null from both.
enum ObjectKind
{
    kObjectActor = 0,
    kObjectTrigger = 1,
};

btVector3 ToBt(const Vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}
Vec3 FromBt(const btVector3& v)
{
    return Vec3{(float)v.x(), (float)v.y(), (float)v.z()};
}
btQuaternion ToBt(const Quat& q)
{
    return btQuaternion(q.x, q.y, q.z, q.w);
}
Quat FromBt(const btQuaternion& q)
{
    return Quat{(float)q.x(), (float)q.y(), (float)q.z(), (float)q.w()};
}
btTransform ToBt(const Pose& pose)
{
    // A quaternion shorter than 1e-6 (squared length 1e-12) has no usable direction and would be
    // divided by almost zero, so it counts as no rotation: an all-zero rotation becomes the
    // identity. Others are normalized, so callers may pass rotations that have drifted from unit
    // length.
    btQuaternion q = ToBt(pose.rotation);
    if (q.length2() < 1e-12f)
        q = btQuaternion::getIdentity();
    else
        q.normalize();
    return btTransform(q, ToBt(pose.position));
}
Pose FromBt(const btTransform& t)
{
    return Pose{FromBt(t.getRotation()), FromBt(t.getOrigin())};
}
bool SamePose(const btTransform& a, const btTransform& b)
{
    // The origins may differ by less than 1e-6. A quaternion and its negative are the same
    // rotation, so the dot product is taken without its sign: a dot of -1 gives |1 - 1| = 0 and
    // counts as equal.
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-12f &&
           std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-7f;
}

Actor* ActorOf(const btCollisionObject* object)
{
    return object->getUserIndex() == kObjectActor ? static_cast<Actor*>(object->getUserPointer()) : nullptr;
}
Shape* TriggerOf(const btCollisionObject* object)
{
    return object->getUserIndex() == kObjectTrigger ? static_cast<Shape*>(object->getUserPointer()) : nullptr;
}

float Combine(float a, float b, int mode)
{
    // A mode that is none of the three named ones takes the average: 0.2 and 0.6 give 0.4, where
    // minimum gives 0.2, multiply 0.12 and maximum 0.6.
    switch (mode)
    {
    case kCombineMin:
        return std::min(a, b);
    case kCombineMultiply:
        return a * b;
    case kCombineMax:
        return std::max(a, b);
    default:
        return (a + b) * 0.5f;
    }
}

// Replaces Bullet's own group and mask test. Bullet asks when two bounding boxes begin to overlap
// and then keeps the pair, so a later change of groups, flags or pair settings has no effect on an
// existing pair until the object is re-added with Actor::Readd.
struct FilterCallback : btOverlapFilterCallback
{
    explicit FilterCallback(const Scene& scene) : scene(scene) {}
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override
    {
        return scene.ObjectsCollide(*static_cast<btCollisionObject*>(proxy0->m_clientObject),
                                    *static_cast<btCollisionObject*>(proxy1->m_clientObject));
    }
    const Scene& scene;
};

// The largest ratio of two bodies' inverse masses a contact between them hands the solver. Its rounds pass
// an impulse between two bodies the better the closer their masses are: a box ten times heavier than the one
// beneath it squeezes it out sideways within a few hundred steps, one a thousand times heavier sinks through
// it within a hundred. So a contact
// sees the lighter body as no lighter than the heavier one over this ratio (its inertia scaled alike);
// gravity, forces and joints keep the bodies' real masses.
constexpr btScalar kContactMassRatio = 4.0f;

// The solver, with anisotropic friction: a friction row of a contact that touches an anisotropic material
// takes the friction the two materials give along the row's direction. Its contacts bound the ratio of their
// bodies' masses (kContactMassRatio).
class FrictionSolver : public btSequentialImpulseConstraintSolver
{
public:
    // The row functions Bullet chose for itself are remembered here, so that ScaleContactMasses
    // can put them back for a solve that needs no scaling.
    explicit FrictionSolver(const Scene& scene)
        : m_Scene(scene), m_Generic(getActiveConstraintRowSolverGeneric()),
          m_LowerLimit(getActiveConstraintRowSolverLowerLimit()), m_Split(m_resolveSplitPenetrationImpulse)
    {
    }

protected:
    void convertContacts(btPersistentManifold** manifolds, int count,
                         const btContactSolverInfo& info) override
    {
        // The order matters: scaling reads the finished rows and builds tables indexed like
        // Bullet's row pools, so every contact and friction row must exist before it starts.
        ConvertContactsWithFriction(manifolds, count, info);
        ScaleContactMasses();
    }

    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                        int numManifolds, btTypedConstraint** constraints, int numConstraints,
                        const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                        btDispatcher* dispatcher) override
    {
        // The base call below builds the rows through convertContacts and then iterates over them
        // with the static row functions, which reach this object only through s_Solving. Being
        // thread_local, it keeps solvers that run on different threads apart; it is cleared
        // afterwards so that it does not outlive the solve.
        s_Solving = this;
        const btScalar residual = btSequentialImpulseConstraintSolver::solveGroup(
            bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer,
            dispatcher);
        s_Solving = nullptr;
        return residual;
    }

private:
    // Factors on the inverse mass and inverse inertia of a row's two bodies. A factor of 1 leaves
    // the body as it is, a smaller one makes it seem heavier to that row.
    struct RowScale
    {
        btScalar a = 1.0f, b = 1.0f;
    };

    // How much lighter each body of a contact between bodies of these inverse masses is seen.
    static RowScale ScaleOf(btScalar inverseA, btScalar inverseB)
    {
        RowScale scale;
        // An inverse mass of zero is an immovable body, and a contact with one is left alone. With
        // inverse masses 1 and 0.001 (mass 1 on mass 1000), 1 exceeds 4 * 0.001, so scale.a is
        // 0.004: the light body is seen with inverse mass 0.004, a mass of 250, a quarter of the
        // heavy one.
        if (inverseA > 0.0f && inverseB > 0.0f)
        {
            if (inverseA > kContactMassRatio * inverseB)
                scale.a = kContactMassRatio * inverseB / inverseA;
            else if (inverseB > kContactMassRatio * inverseA)
                scale.b = kContactMassRatio * inverseA / inverseB;
        }
        return scale;
    }

    static btScalar InverseMassOf(const btSolverBody& body)
    {
        // A solver body with no rigid body behind it stands for something fixed and counts as
        // infinitely heavy.
        return body.m_originalBody != nullptr ? body.m_originalBody->getInvMass() : 0.0f;
    }

    // Rescales a row whose bodies' masses lie too far apart, and the warm-start impulse it already gave them.
    bool ScaleRow(btSolverConstraint& row, RowScale& scale)
    {
        btSolverBody& a = m_tmpSolverBodyPool[row.m_solverBodyIdA];
        btSolverBody& b = m_tmpSolverBodyPool[row.m_solverBodyIdB];
        const btScalar inverseA = InverseMassOf(a), inverseB = InverseMassOf(b);
        scale = ScaleOf(inverseA, inverseB);
        if (scale.a == 1.0f && scale.b == 1.0f)
            return false;
        // How much the speed along the row changes for one unit of impulse on this body: a linear
        // part from the inverse mass and an angular part from the lever arm. Both are taken before
        // scaling, as Bullet used them when it built the row.
        const btScalar denomA =
            inverseA * row.m_contactNormal1.length2() + row.m_relpos1CrossNormal.dot(row.m_angularComponentA);
        const btScalar denomB =
            inverseB * row.m_contactNormal2.length2() + row.m_relpos2CrossNormal.dot(row.m_angularComponentB);
        const btScalar scaled = scale.a * denomA + scale.b * denomB;
        // Written as a negation so that a result that is not a number is turned away together with
        // zero; the row would otherwise be multiplied by a meaningless factor below.
        if (!(scaled > 0.0f))
            return false;
        // Bullet has already applied the warm-start impulse with the bodies' full inverse masses.
        // Applying it again with scale - 1 takes back the excess: for a scale of 0.004 that is
        // -0.996 of the first change, leaving 0.004 of it. This must come before the angular
        // components are scaled, since the correction needs their unscaled values.
        const btScalar warm = row.m_appliedImpulse;
        a.internalApplyImpulse(row.m_contactNormal1 * a.internalGetInvMass() * (scale.a - 1.0f),
                               row.m_angularComponentA * (scale.a - 1.0f), warm);
        b.internalApplyImpulse(row.m_contactNormal2 * b.internalGetInvMass() * (scale.b - 1.0f),
                               row.m_angularComponentB * (scale.b - 1.0f), warm);
        row.m_angularComponentA *= scale.a;
        row.m_angularComponentB *= scale.b;
        // Bullet built these values with the inverse of the unscaled sum, so they are all
        // corrected by the same ratio. For masses 1 and 1000 meeting through their centres, the
        // sums are 1 and 0.001, scaled is 0.004 + 0.001 = 0.005, and the factor is 1.001 / 0.005 =
        // 200.2.
        const btScalar factor = (denomA + denomB) / scaled;
        row.m_jacDiagABInv *= factor;
        row.m_rhs *= factor;
        row.m_rhsPenetration *= factor;
        row.m_cfm *= factor;
        return true;
    }

    void ScaleContactMasses()
    {
        // Entry i of each table belongs to row i of Bullet's pool of the same kind, and ScaleOfRow
        // relies on that. Entries begin at a scale of 1, which is what an untouched row keeps.
        m_ContactScales.assign(m_tmpSolverContactConstraintPool.size(), RowScale{});
        m_FrictionScales.assign(m_tmpSolverContactFrictionConstraintPool.size(), RowScale{});
        bool scaled = false;
        for (int i = 0; i < m_tmpSolverContactConstraintPool.size(); ++i)
            scaled |= ScaleRow(m_tmpSolverContactConstraintPool[i], m_ContactScales[i]);
        for (int i = 0; i < m_tmpSolverContactFrictionConstraintPool.size(); ++i)
            scaled |= ScaleRow(m_tmpSolverContactFrictionConstraintPool[i], m_FrictionScales[i]);
        // Bullet's own rows serve every solve whose contacts need no scaling.
        setConstraintRowSolverGeneric(scaled ? &SolveScaledRow : m_Generic);
        setConstraintRowSolverLowerLimit(scaled ? &SolveScaledRowLowerLimit : m_LowerLimit);
        m_resolveSplitPenetrationImpulse = scaled ? &SolveScaledPenetration : m_Split;
    }

    // The scale of a contact or friction row being solved; joint rows keep their bodies' masses.
    static RowScale ScaleOfRow(const btSolverConstraint& row)
    {
        // The row is recognized by its address: inside the contact or the friction pool, its
        // distance from the first element is its index in the matching table. This holds because
        // the pools are not resized between ScaleContactMasses and the end of the iterations. A
        // row from elsewhere, such as a joint's, gets the neutral scale.
        const FrictionSolver* solver = s_Solving;
        if (solver == nullptr)
            return RowScale{};
        const btConstraintArray& contacts = solver->m_tmpSolverContactConstraintPool;
        const btConstraintArray& frictions = solver->m_tmpSolverContactFrictionConstraintPool;
        if (contacts.size() > 0 && &row >= &contacts[0] && &row <= &contacts[contacts.size() - 1])
            return solver->m_ContactScales[&row - &contacts[0]];
        if (frictions.size() > 0 && &row >= &frictions[0] && &row <= &frictions[frictions.size() - 1])
            return solver->m_FrictionScales[&row - &frictions[0]];
        return RowScale{};
    }

    static btScalar SolveRow(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row, bool upper)
    {
        // One step of the sequential impulse method: find the impulse that removes the remaining
        // error along the row, given the velocity changes the bodies have gathered so far, hold
        // the running total within its limits, and apply the difference to both bodies.
        const RowScale scale = ScaleOfRow(row);
        btScalar delta = row.m_rhs - btScalar(row.m_appliedImpulse) * row.m_cfm;
        delta -= (row.m_contactNormal1.dot(a.internalGetDeltaLinearVelocity()) +
                  row.m_relpos1CrossNormal.dot(a.internalGetDeltaAngularVelocity())) *
                 row.m_jacDiagABInv;
        delta -= (row.m_contactNormal2.dot(b.internalGetDeltaLinearVelocity()) +
                  row.m_relpos2CrossNormal.dot(b.internalGetDeltaAngularVelocity())) *
                 row.m_jacDiagABInv;
        // The limit applies to the accumulated impulse and not to this step's share, so an earlier
        // push may be partly taken back. With a lower limit of 0, an applied impulse of 3 and a
        // delta of -5, the sum is -2; delta becomes -3 and the total 0.
        const btScalar sum = btScalar(row.m_appliedImpulse) + delta;
        if (sum < row.m_lowerLimit)
        {
            delta = row.m_lowerLimit - btScalar(row.m_appliedImpulse);
            row.m_appliedImpulse = row.m_lowerLimit;
        }
        else if (upper && sum > row.m_upperLimit)
        {
            delta = row.m_upperLimit - btScalar(row.m_appliedImpulse);
            row.m_appliedImpulse = row.m_upperLimit;
        }
        else
            row.m_appliedImpulse = sum;
        // The linear part is scaled here because it uses the body's real inverse mass. The angular
        // component already carries the factor from ScaleRow, so scaling it here as well would
        // count it twice.
        a.internalApplyImpulse(row.m_contactNormal1 * a.internalGetInvMass() * scale.a,
                               row.m_angularComponentA, delta);
        b.internalApplyImpulse(row.m_contactNormal2 * b.internalGetInvMass() * scale.b,
                               row.m_angularComponentB, delta);
        // Dividing by the effective mass turns the impulse back into a speed error, the residual
        // that Bullet's iteration loop gathers from its row functions.
        return delta * (1.0f / row.m_jacDiagABInv);
    }

    static btScalar SolveScaledRow(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row)
    {
        return SolveRow(a, b, row, true);
    }

    static btScalar SolveScaledRowLowerLimit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row)
    {
        // Contact normals can push without an upper bound, so this variant skips the upper limit
        // test and leaves just the lower one.
        return SolveRow(a, b, row, false);
    }

    static btScalar SolveScaledPenetration(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row)
    {
        // Split impulses correct penetration through separate push and turn velocities, which
        // shift the bodies apart without adding to their real speed. A row with no penetration to
        // correct has nothing to do here. Apart from the velocities it reads and the total it
        // keeps, this follows SolveRow without an upper limit.
        if (row.m_rhsPenetration == 0.0f)
            return 0.0f;
        const RowScale scale = ScaleOfRow(row);
        btScalar delta = row.m_rhsPenetration - btScalar(row.m_appliedPushImpulse) * row.m_cfm;
        delta -= (row.m_contactNormal1.dot(a.internalGetPushVelocity()) +
                  row.m_relpos1CrossNormal.dot(a.internalGetTurnVelocity())) *
                 row.m_jacDiagABInv;
        delta -= (row.m_contactNormal2.dot(b.internalGetPushVelocity()) +
                  row.m_relpos2CrossNormal.dot(b.internalGetTurnVelocity())) *
                 row.m_jacDiagABInv;
        const btScalar sum = btScalar(row.m_appliedPushImpulse) + delta;
        if (sum < row.m_lowerLimit)
        {
            delta = row.m_lowerLimit - btScalar(row.m_appliedPushImpulse);
            row.m_appliedPushImpulse = row.m_lowerLimit;
        }
        else
            row.m_appliedPushImpulse = sum;
        a.internalApplyPushImpulse(row.m_contactNormal1 * a.internalGetInvMass() * scale.a,
                                   row.m_angularComponentA, delta);
        b.internalApplyPushImpulse(row.m_contactNormal2 * b.internalGetInvMass() * scale.b,
                                   row.m_angularComponentB, delta);
        return delta * (1.0f / row.m_jacDiagABInv);
    }

    void ConvertContactsWithFriction(btPersistentManifold** manifolds, int count,
                                     const btContactSolverInfo& info)
    {
        // Most scenes have no anisotropic material: their rows keep the friction the points were given.
        if (!m_Scene.HasAnisotropicMaterial())
        {
            btSequentialImpulseConstraintSolver::convertContacts(manifolds, count, info);
            return;
        }
        // Manifolds are converted one at a time so that the friction rows added since first are
        // known to come from manifold i, whose two objects are needed to find the materials.
        for (int i = 0; i < count; ++i)
        {
            const int first = m_tmpSolverContactFrictionConstraintPool.size();
            convertContact(manifolds[i], info);
            const btCollisionObject* object0 = manifolds[i]->getBody0();
            const btCollisionObject* object1 = manifolds[i]->getBody1();
            for (int row = first; row < m_tmpSolverContactFrictionConstraintPool.size(); ++row)
            {
                // A friction row names its contact row, which holds the contact point.
                btSolverConstraint& friction = m_tmpSolverContactFrictionConstraintPool[row];
                // A row whose friction index does not name a contact row in the pool has no point
                // to look up and keeps the friction it was given.
                if (friction.m_frictionIndex < 0 ||
                    friction.m_frictionIndex >= m_tmpSolverContactConstraintPool.size())
                    continue;
                const auto* point = static_cast<const btManifoldPoint*>(
                    m_tmpSolverContactConstraintPool[friction.m_frictionIndex].m_originalContactPoint);
                if (point == nullptr)
                    continue;
                // The row's direction is kept for each body that moves (zero for a static one).
                const btVector3 direction = friction.m_contactNormal1.length2() > 0.0f
                                                ? friction.m_contactNormal1
                                                : friction.m_contactNormal2;
                // The solver bounds a friction row by this coefficient times the normal impulse of
                // its contact row, so replacing it before the iterations begin is enough.
                // DirectionalFriction returns false and leaves value alone when neither material
                // is anisotropic.
                float value = (float)friction.m_friction;
                if (m_Scene.DirectionalFriction(m_Scene.ChildShape(object0, point->m_index0),
                                                m_Scene.ChildShape(object1, point->m_index1),
                                                FromBt(point->m_normalWorldOnB), FromBt(direction), value))
                    friction.m_friction = value;
            }
        }
    }

    const Scene& m_Scene;
    // The functions Bullet picked at construction for the generic, lower-limit and split
    // penetration rows. They are const: a scaled solve replaces the active functions, not these.
    const btSingleConstraintRowSolver m_Generic, m_LowerLimit, m_Split;
    std::vector<RowScale> m_ContactScales, m_FrictionScales;
    // The solver whose rows are being solved: Bullet's row functions are handed the row alone.
    static thread_local const FrictionSolver* s_Solving;
};

thread_local const FrictionSolver* FrictionSolver::s_Solving = nullptr;

// Per-point material combining: both shapes' materials, combined by the stronger of their two modes.
bool ContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int index0,
                  const btCollisionObjectWrapper* wrap1, int, int index1)
{
    // Bullet calls this for a new contact point when one of the objects carries the custom
    // material flag, which the Actor constructor sets on its body.
    const btCollisionObject* object0 = wrap0->getCollisionObject();
    const btCollisionObject* object1 = wrap1->getCollisionObject();
    // One of the two objects may be a trigger, so the scene is reached through whichever of them
    // is an actor. The callback is a global of Bullet's and is handed no scene of its own.
    Actor* actor = ActorOf(object0) != nullptr ? ActorOf(object0) : ActorOf(object1);
    if (actor == nullptr)
        return false;
    const Scene& scene = actor->GetScene();
    float friction = 0.0f, restitution = 0.0f;
    scene.CombineMaterials(scene.ChildShape(object0, index0), scene.ChildShape(object1, index1), friction,
                           restitution);
    point.m_combinedFriction = friction;
    // A contact sends its bodies apart at most as fast as they met: a larger restitution would hand the
    // solver an impulse that grows with it, without bound.
    point.m_combinedRestitution = std::clamp(restitution, 0.0f, 1.0f);
    return true;
}

// The step begins with the wheels, whose impulses go straight into their bodies' velocities; then the
// scene caps what the solver will see.
void PrepareSolver(btDynamicsWorld* world, btScalar dt)
{
    // The wheels must come first: CapForSolver measures the velocities the solver will see, and
    // those include what the wheels have just added.
    StepWorldWheels(world, (float)dt);
    static_cast<Scene*>(world->getWorldUserInfo())->CapForSolver((float)dt);
}

float SolvedTurnLimit(const Actor& actor)
{
    return actor.GetSolvedTurnLimit();
}

// Caps a turn at limit; measured by its largest component first, so that a turn whose square overflows is
// capped too. True when it was capped.
bool CapTurn(btVector3& omega, float limit)
{
    const btScalar largest = omega.absolute()[omega.absolute().maxAxis()];
    // A turn of zero returns here before the division. For a turn of (3e20, 0, 0) the plain
    // squared length would overflow single precision; divided by its largest component it is (1,
    // 0, 0), whose length times 3e20 is compared with the limit instead.
    if (!(largest > 0.0f) || !((omega / largest).length() * largest > limit))
        return false;
    omega = (omega / largest).normalized() * limit;
    return true;
}

// Runs after the world's tick and holds each dynamic body to its own limit, since the solver may
// have turned it faster than CapForSolver allowed on the way in.
void ClampAngularVelocities(btDynamicsWorld* world, btScalar)
{
    Scene* scene = static_cast<Scene*>(world->getWorldUserInfo());
    (void)scene;
    btCollisionObjectArray& objects = world->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
    {
        Actor* actor = ActorOf(objects[i]);
        if (actor == nullptr || !actor->IsDynamic())
            continue;
        btRigidBody* body = actor->GetBulletBody();
        const float limit = actor->GetMaxAngularVelocity();
        const btVector3 omega = body->getAngularVelocity();
        const btScalar length2 = omega.length2();
        // A negative limit means the body has none here. The turn keeps its axis and is shortened:
        // at a limit of 7, a turn of length 14 is multiplied by 0.5.
        if (limit >= 0.0f && length2 > limit * limit)
            body->setAngularVelocity(omega * (limit / std::sqrt(length2)));
    }
}

// Objects are merely gathered while Bullet walks its tree; the exact tests and the user's report
// run after the walk has ended. Being close to the ray's path is enough to be listed, so a
// candidate is not yet a hit.
struct CandidateCollector : btBroadphaseRayCallback
{
    std::vector<btCollisionObject*>& out;
    explicit CandidateCollector(std::vector<btCollisionObject*>& objects) : out(objects) {}
    bool process(const btBroadphaseProxy* proxy) override
    {
        out.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

struct AabbCollector : btBroadphaseAabbCallback
{
    std::vector<btCollisionObject*>& out;
    explicit AabbCollector(std::vector<btCollisionObject*>& objects) : out(objects) {}
    bool process(const btBroadphaseProxy* proxy) override
    {
        out.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

struct ClosestRay : btCollisionWorld::RayResultCallback
{
    btVector3 normal{0, 0, 0};
    int triangle = -1;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        // Bullet shortens its search to the fraction returned, so handing back the closest one so
        // far lets it skip what lies farther away. A hit beyond that fraction is ignored.
        if (result.m_hitFraction > m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        normal = normalInWorldSpace
                     ? result.m_hitNormalLocal
                     : m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        // Bullet gives shape information for triangle meshes; for a sphere, box, capsule or hull
        // the pointer is null and -1 stands for no triangle, which Shape::Raycast tests for.
        triangle = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        return m_closestHitFraction;
    }
};

// Receives the contact points of a single overlap test. It overrides the method that would store
// them, because TestOverlap runs without a manifold, and it keeps nothing but whether there was a
// touch.
struct OverlapResult : btManifoldResult
{
    bool hit = false;
    OverlapResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b)
        : btManifoldResult(a, b)
    {
    }
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override
    {
        // The closest-point algorithms may also report a pair that is still apart, with a positive
        // distance. Zero counts as touching.
        if (depth <= 0.0f)
            hit = true;
    }
};
} // namespace

// TriangleMesh ----------------------------------------------------------------------------------------------

TriangleMesh::TriangleMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices)
    : m_Vertices(std::move(vertices)), m_Indices(std::move(indices))
{
    // Bullet's index array keeps these pointers and does not copy the data, so m_Vertices and
    // m_Indices must not be changed or resized while the shape exists. The strides say that a
    // triangle is three 32-bit indices and a vertex one Vec3.
    btIndexedMesh part;
    part.m_numTriangles = (int)(m_Indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(m_Indices.data());
    part.m_triangleIndexStride = 3 * sizeof(uint32_t);
    part.m_numVertices = (int)m_Vertices.size();
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(m_Vertices.data());
    part.m_vertexStride = sizeof(Vec3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    if (m_Indices.empty())
        return; // convex: the shapes build their hulls from the points
    m_Array = std::make_unique<btTriangleIndexVertexArray>();
    m_Array->addIndexedMesh(part, PHY_INTEGER);
    m_Shape = std::make_unique<btBvhTriangleMeshShape>(m_Array.get(), true);
    // Without a margin the surface that rays and contacts meet is the triangles themselves, not a
    // skin around them.
    m_Shape->setMargin(0.0f);
}

TriangleMesh::~TriangleMesh() = default;

std::vector<uint8_t> CookTriangleMesh(const Vec3* vertices, uint32_t vertexCount, const uint32_t* indices,
                                      uint32_t triangleCount)
{
    // The layout is a 4-byte tag, the vertex count, the triangle count, then 12 bytes per vertex
    // and 12 per triangle. Four vertices and two triangles take 12 + 48 + 24 = 84 bytes.
    // CreateTriangleMesh reads the same layout, so the two must change together; numbers are
    // stored in the machine's own byte order.
    std::vector<uint8_t> out(12 + vertexCount * 12u + triangleCount * 12u);
    std::memcpy(out.data(), "TMSH", 4);
    std::memcpy(out.data() + 4, &vertexCount, 4);
    std::memcpy(out.data() + 8, &triangleCount, 4);
    if (vertexCount > 0)
        std::memcpy(out.data() + 12, vertices, vertexCount * 12u);
    if (triangleCount > 0)
        std::memcpy(out.data() + 12 + vertexCount * 12u, indices, triangleCount * 12u);
    return out;
}

std::vector<uint8_t> CookConvexMesh(const Vec3* vertices, uint32_t vertexCount)
{
    // The header is 8 bytes here, as a convex mesh has no triangle count: four points take 8 + 48
    // = 56 bytes. The tag differs from the triangle mesh's, so that one kind of data is refused by
    // the loader of the other.
    std::vector<uint8_t> out(8 + vertexCount * 12u);
    std::memcpy(out.data(), "CMSH", 4);
    std::memcpy(out.data() + 4, &vertexCount, 4);
    if (vertexCount > 0)
        std::memcpy(out.data() + 8, vertices, vertexCount * 12u);
    return out;
}

TriangleMesh* PhysicsSDK::CreateConvexMesh(const uint8_t* data, size_t size)
{
    uint32_t vertexCount = 0;
    // The size is tested before the tag is compared, so a buffer shorter than the header is not
    // read past its end.
    if (data == nullptr || size < 8 || std::memcmp(data, "CMSH", 4) != 0)
    {
        Report(1, "Cooked mesh data is not a convex mesh");
        return nullptr;
    }
    std::memcpy(&vertexCount, data + 4, 4);
    // The sum is done in 64 bits, so a huge count from the data cannot wrap round to a size that
    // happens to match. Four is the least number of points that can enclose a volume.
    if (8ull + vertexCount * 12ull != size || vertexCount < 4)
    {
        Report(1, "Cooked convex mesh data has the wrong size or too few points");
        return nullptr;
    }
    std::vector<Vec3> vertices(vertexCount);
    std::memcpy(vertices.data(), data + 8, vertexCount * 12u);
    for (const Vec3& v : vertices)
    {
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
        {
            Report(1, "Cooked mesh data has a vertex that is not finite");
            return nullptr;
        }
    }
    // The empty index list is what marks the mesh as convex: the constructor then builds no Bullet
    // shape, and a convex Shape makes its own hull from the vertices. The object is made with new
    // and not recorded here.
    return new TriangleMesh(std::move(vertices), {});
}

TriangleMesh* PhysicsSDK::CreateTriangleMesh(const uint8_t* data, size_t size)
{
    uint32_t vertexCount = 0, triangleCount = 0;
    if (data == nullptr || size < 12 || std::memcmp(data, "TMSH", 4) != 0)
    {
        Report(1, "Cooked mesh data is not a triangle mesh");
        return nullptr;
    }
    std::memcpy(&vertexCount, data + 4, 4);
    std::memcpy(&triangleCount, data + 8, 4);
    // The size must match exactly, not just suffice, and is computed in 64 bits for the same
    // reason as in CreateConvexMesh. This test must pass before the vectors are sized from the
    // counts and the data is copied.
    const uint64_t needed = 12ull + vertexCount * 12ull + triangleCount * 12ull;
    if (needed != size || triangleCount == 0 || vertexCount == 0)
    {
        Report(1, "Cooked mesh data has the wrong size");
        return nullptr;
    }
    std::vector<Vec3> vertices(vertexCount);
    std::vector<uint32_t> indices(triangleCount * 3u);
    std::memcpy(vertices.data(), data + 12, vertexCount * 12u);
    std::memcpy(indices.data(), data + 12 + vertexCount * 12u, triangleCount * 12u);
    // Bullet fetches vertices by these indices without checking them, so an index past the end
    // would make it read outside the array while it builds its bounding tree. With three vertices
    // the valid indices are 0 to 2.
    for (uint32_t index : indices)
    {
        if (index >= vertexCount)
        {
            Report(1, "Cooked mesh data has an index out of range");
            return nullptr;
        }
    }
    for (const Vec3& v : vertices)
    {
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
        {
            Report(1, "Cooked mesh data has a vertex that is not finite");
            return nullptr;
        }
    }
    return new TriangleMesh(std::move(vertices), std::move(indices));
}

void PhysicsSDK::Report(int code, const char* message) const
{
    // With no output stream set, errors are dropped silently and the caller learns of a failure
    // from the null it gets back.
    if (m_Output != nullptr)
        m_Output->ReportError(code, message, __FILE__, __LINE__);
}

// Shape -----------------------------------------------------------------------------------------------------

Shape::Shape(Actor& actor, const ShapeDesc& desc) : m_Actor(&actor), m_Desc(desc)
{
    // The Bullet shape exists before the wheel is made, as WheelShape is handed this shape in its
    // constructor. The wheel description belongs to the caller and may be gone after this call, so
    // the pointer is cleared below. The mesh pointer is kept, so a mesh must outlive the shapes
    // that use it.
    BuildBulletShape();
    if (m_Desc.type == kShapeWheel)
        m_Wheel =
            std::make_unique<WheelShape>(*this, m_Desc.wheel != nullptr ? *m_Desc.wheel : WheelShapeDesc{});
    m_Desc.wheel = nullptr;
}

Shape::~Shape() = default;

void Shape::BuildBulletShape()
{
    // Assigning a new Bullet shape frees the old one, to which a body, compound or trigger object
    // may still point. A caller working on a live actor must therefore follow with
    // Actor::RebuildCollision, as the size setters do.
    switch (m_Desc.type)
    {
    case kShapeSphere:
        m_BulletShape = std::make_unique<btSphereShape>(std::max(m_Desc.radius, 1e-6f));
        break;
    case kShapeCapsule:
        m_BulletShape =
            std::make_unique<btCapsuleShape>(std::max(m_Desc.radius, 1e-6f), std::max(m_Desc.height, 0.0f));
        break;
    case kShapeTriangleMesh:
    case kShapeWheel:
        // A triangle mesh uses the Bullet shape owned by its TriangleMesh, which several shapes
        // can share, and a wheel has no collision shape of its own. CollisionShapeOf chooses the
        // right source.
        m_BulletShape.reset();
        break;
    case kShapeConvexMesh:
    {
        auto hull = std::make_unique<btConvexHullShape>();
        if (m_Desc.mesh != nullptr)
        {
            // Passing false puts off recomputing the bounds for each point; recalcLocalAabb then
            // does it once for the whole hull. A convex shape without a mesh stays an empty hull.
            for (const Vec3& point : m_Desc.mesh->GetVertices())
                hull->addPoint(ToBt(point), false);
            hull->recalcLocalAabb();
        }
        // The kit's default margin would grow the hull by 4 cm all round, for rays and contacts alike.
        hull->setMargin(0.0f);
        m_BulletShape = std::move(hull);
        break;
    }
    default:
        // A type not named above becomes a box as well. The dimensions are half extents, so (1, 2,
        // 3) gives a box of 2 by 4 by 6; negative values are raised to zero.
        m_BulletShape = std::make_unique<btBoxShape>(btVector3(std::max(m_Desc.dimensions.x, 0.0f),
                                                               std::max(m_Desc.dimensions.y, 0.0f),
                                                               std::max(m_Desc.dimensions.z, 0.0f)));
        break;
    }
    if (m_BulletShape != nullptr)
        m_BulletShape->setUserPointer(this);
}

static btCollisionShape* CollisionShapeOf(const Shape& shape)
{
    // The result can be null, for a wheel, a missing mesh or a mesh without triangles. Callers
    // that need a shape put the actor's empty shape in its place, and queries treat null as no
    // hit.
    if (shape.GetType() == kShapeTriangleMesh)
        return shape.GetMesh() != nullptr ? shape.GetMesh()->GetBulletShape() : nullptr;
    return shape.GetBulletShape();
}

void Shape::SetFlag(uint32_t flags, bool value)
{
    // Of the flags, being a trigger decides which Bullet object carries the shape: its own trigger
    // object or the actor's body. A change of that needs a rebuild, while other flags are read
    // when they are used.
    const bool wasTrigger = IsTrigger();
    m_Desc.flags = value ? (m_Desc.flags | flags) : (m_Desc.flags & ~flags);
    if (wasTrigger != IsTrigger())
        m_Actor->RebuildCollision();
}

void Shape::SetGroup(uint16_t group)
{
    if (m_Desc.group == group)
        return;
    // The group feeds the pair filter, whose answers Bullet keeps, so the actor is re-added to
    // have its pairs judged again.
    m_Desc.group = group;
    m_Actor->Readd();
}

void Shape::SetLocalPose(const Pose& pose)
{
    m_Desc.localPose = pose;
    m_Actor->RebuildCollision();
}

Pose Shape::GetGlobalPose() const
{
    return FromBt(ToBt(m_Actor->GetGlobalPose()) * ToBt(m_Desc.localPose));
}

void Shape::SetGlobalPose(const Pose& pose)
{
    // Solves actor * local = wanted for the local pose. With an unrotated actor at x = 5 and a
    // wanted x of 7, the local x becomes 2. The actor itself does not move.
    SetLocalPose(FromBt(ToBt(m_Actor->GetGlobalPose()).inverse() * ToBt(pose)));
}

Bounds Shape::GetWorldBounds() const
{
    // A shape with nothing to collide, such as a wheel, gets a box of no size at its own position.
    btVector3 min(0, 0, 0), max(0, 0, 0);
    const Pose pose = GetGlobalPose();
    if (btCollisionShape* shape = CollisionShapeOf(*this))
        shape->getAabb(ToBt(pose), min, max);
    else
        min = max = ToBt(pose.position);
    return Bounds{FromBt(min), FromBt(max)};
}

void Shape::SetDimensions(const Vec3& halfExtents)
{
    m_Desc.dimensions = halfExtents;
    // The old Bullet shape is gone once this returns while the body may still refer to it, so
    // RebuildCollision must follow at once. The mass and inertia stay as they were;
    // UpdateMassFromShapes is what derives them from the new size.
    BuildBulletShape();
    m_Actor->RebuildCollision();
}

void Shape::SetRadius(float radius)
{
    m_Desc.radius = radius;
    BuildBulletShape();
    m_Actor->RebuildCollision();
}

void Shape::SetHeight(float height)
{
    m_Desc.height = height;
    BuildBulletShape();
    m_Actor->RebuildCollision();
}

bool Shape::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const
{
    btCollisionShape* shape = CollisionShapeOf(*this);
    // The negated comparison also refuses a distance that is not a number. The direction is tested
    // next, since one of almost no length cannot be normalized.
    if (shape == nullptr || !(maxDistance > 0.0f))
        return false;
    const btVector3 origin = ToBt(ray.origin);
    btVector3 direction = ToBt(ray.direction);
    if (direction.length2() < 1e-12f)
        return false;
    direction.normalize();
    // A ray longer than the shape's reach is cut behind the shape, so FLT_MAX lengths stay finite.
    const Bounds bounds = GetWorldBounds();
    const btVector3 low = ToBt(bounds.min), high = ToBt(bounds.max);
    // Distance to the centre of the bounds, plus half their diagonal, plus 1 to spare. A ray
    // starting 10 from the centre of a box with a diagonal of 2 is cut at 10 + 1 + 1 = 12, beyond
    // which it cannot meet the shape.
    const float reach =
        (float)((origin - (low + high) * 0.5f).length() + (high - low).length() * 0.5f + 1.0f);
    const float length = std::isfinite(reach) ? std::min(maxDistance, reach) : maxDistance;
    const btVector3 end = origin + direction * length;
    btTransform from(btQuaternion::getIdentity(), origin), to(btQuaternion::getIdentity(), end);
    btCollisionObject* object =
        IsTrigger() ? m_TriggerObject.get() : static_cast<btCollisionObject*>(m_Actor->GetBulletBody());
    ClosestRay result;
    // The shape is tested alone at its own world pose, even when the body really carries it inside
    // a compound. The object serves to be named in the result.
    btCollisionWorld::rayTestSingle(from, to, object, shape, ToBt(GetGlobalPose()), result);
    if (!result.hasHit())
        return false;
    hit.shape = const_cast<Shape*>(this);
    // Bullet returns a fraction of the ray it was given, which is the cut one, so it is multiplied
    // by length and not by maxDistance. The direction has unit length, hence the product is a
    // distance.
    hit.distance = result.m_closestHitFraction * length;
    hit.worldImpact = FromBt(origin + direction * hit.distance);
    btVector3 normal = result.normal;
    if (normal.length2() > 1e-12f)
        normal.normalize();
    hit.worldNormal = FromBt(normal);
    hit.faceID = result.triangle >= 0 ? (uint32_t)result.triangle : 0;
    hit.u = hit.v = 0.0f;
    if (m_Desc.type == kShapeTriangleMesh && result.triangle >= 0 && m_Desc.mesh != nullptr)
    {
        // Barycentric coordinates of the impact in the triangle's own frame.
        const std::vector<uint32_t>& indices = m_Desc.mesh->GetIndices();
        const std::vector<Vec3>& vertices = m_Desc.mesh->GetVertices();
        const size_t base = (size_t)result.triangle * 3;
        if (base + 2 < indices.size())
        {
            const btTransform world = ToBt(GetGlobalPose());
            const btVector3 a = world * ToBt(vertices[indices[base]]);
            const btVector3 b = world * ToBt(vertices[indices[base + 1]]);
            const btVector3 c = world * ToBt(vertices[indices[base + 2]]);
            const btVector3 p = ToBt(hit.worldImpact);
            // Solves p = a + u * (b - a) + v * (c - a) by dot products. With perpendicular edges
            // of length 1 and an impact a quarter along the first and half along the second, d20
            // is 0.25, d21 is 0.5 and the denominator 1, giving u = 0.25 and v = 0.5.
            const btVector3 e0 = b - a, e1 = c - a, e2 = p - a;
            const btScalar d00 = e0.dot(e0), d01 = e0.dot(e1), d11 = e1.dot(e1);
            const btScalar d20 = e2.dot(e0), d21 = e2.dot(e1);
            const btScalar denominator = d00 * d11 - d01 * d01;
            // A triangle squeezed to a line or point has a denominator near zero; u and v then
            // stay at 0.
            if (std::fabs(denominator) > 1e-12f)
            {
                hit.u = (float)((d11 * d20 - d01 * d21) / denominator);
                hit.v = (float)((d00 * d21 - d01 * d20) / denominator);
            }
        }
    }
    return true;
}

bool Shape::CheckOverlapSphere(const Vec3& center, float radius) const
{
    btSphereShape sphere(std::max(radius, 1e-6f));
    return m_Actor->GetScene().TestOverlap(*this, sphere, Pose{Quat{}, center});
}

// Actor -----------------------------------------------------------------------------------------------------

Actor::Actor(Scene& scene, const ActorDesc& desc)
    : m_Scene(&scene), m_UserData(desc.userData), m_HasBody(desc.body != nullptr), m_Group(desc.group),
      m_ActorFlags(desc.flags)
{
    // The body needs a shape from the start, before its own shapes exist. The empty shape also
    // stands in later for an actor without solid shapes and for shapes that have nothing to
    // collide with.
    m_Empty = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, m_Empty.get());
    m_Body = std::make_unique<btRigidBody>(info);
    m_Body->setUserPointer(this);
    m_Body->setUserIndex(kObjectActor);
    // Without this flag Bullet would not call ContactAdded for the body's contacts, and the
    // materials would have no effect on friction or bounce.
    m_Body->setCollisionFlags(m_Body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    m_MaxAngularVelocity = scene.m_DefaultMaxAngularVelocity;
    m_SleepLinear = scene.m_DefaultSleepLinear;
    m_SleepAngular = scene.m_DefaultSleepAngular;
    if (m_HasBody)
    {
        const BodyDesc& body = *desc.body;
        m_BodyFlags = body.flags;
        m_Mass = body.mass;
        m_Inertia = body.massSpaceInertia;
        m_MassLocalPose = body.massLocalPose;
        m_LinearDamping = body.linearDamping;
        m_AngularDamping = body.angularDamping;
        // The scene's defaults were copied above, and a negative value in the description leaves
        // them in force. Zero is a real setting, not a missing one.
        if (body.maxAngularVelocity >= 0.0f)
            m_MaxAngularVelocity = body.maxAngularVelocity;
        if (body.sleepLinearVelocity >= 0.0f)
            m_SleepLinear = body.sleepLinearVelocity;
        if (body.sleepAngularVelocity >= 0.0f)
            m_SleepAngular = body.sleepAngularVelocity;
        m_SolverIterations = body.solverIterationCount;
        m_Body->setDamping(m_LinearDamping, m_AngularDamping);
        m_Body->setSleepingThresholds(m_SleepLinear, m_SleepAngular);
    }
    m_Body->setWorldTransform(ToBt(desc.globalPose) * ToBt(m_MassLocalPose));
    m_Body->setInterpolationWorldTransform(m_Body->getWorldTransform());
    // Recorded at once so that PutBackIfNotFinite has a pose to return to. It is the body's pose
    // at the centre of mass, not the actor's.
    m_PoseBeforeStep = FromBt(m_Body->getWorldTransform());
    for (const ShapeDesc& shapeDesc : desc.shapes)
        m_Shapes.push_back(new Shape(*this, shapeDesc));
    ApplyMassProperties();
    ApplyBodyFlags();
    if (m_HasBody)
    {
        // ApplyBodyFlags zeroes the velocities of a kinematic body, so the starting velocities are
        // set after it or they would be lost.
        m_Body->setLinearVelocity(ToBt(desc.body->linearVelocity));
        m_Body->setAngularVelocity(ToBt(desc.body->angularVelocity));
    }
    // m_InWorld is still false, so this builds the shapes and trigger objects without adding
    // anything to the world; Readd then inserts the body and the triggers together.
    RebuildCollision();
    Readd();
}

Actor::~Actor()
{
    btDiscreteDynamicsWorld& world = m_Scene->GetWorld();
    for (Shape* shape : m_Shapes)
    {
        // The shape owns its trigger object, so the world must let go of the object before the
        // shape is deleted, or it would keep a pointer to freed memory.
        if (shape->m_TriggerObject != nullptr)
            world.removeCollisionObject(shape->m_TriggerObject.get());
        delete shape;
    }
    if (m_InWorld)
        world.removeRigidBody(m_Body.get());
}

// Taking the body out drops its overlapping pairs and their contacts, and adding it back makes
// Bullet ask FilterCallback about each new overlap. It is thus how a change of groups, flags or
// shapes takes effect, at the price of the contacts' warm-start impulses.
void Actor::Readd()
{
    btDiscreteDynamicsWorld& world = m_Scene->GetWorld();
    if (m_InWorld)
        world.removeRigidBody(m_Body.get());
    world.addRigidBody(m_Body.get());
    m_InWorld = true;
    // Bullet may hand a body the world's gravity when it is added, so an actor that should feel
    // none gets zero again afterwards.
    if (!m_HasBody || ReadBodyFlag(kBodyDisableGravity))
        m_Body->setGravity(btVector3(0, 0, 0));
    for (Shape* shape : m_Shapes)
    {
        if (shape->m_TriggerObject == nullptr)
            continue;
        world.removeCollisionObject(shape->m_TriggerObject.get());
        world.addCollisionObject(shape->m_TriggerObject.get());
    }
}

void Actor::RebuildCollision()
{
    // Taken before anything changes, because a static actor's mass frame may be replaced below.
    // The body is placed again from this pose at the end, so the actor stays where it was whatever
    // frame is chosen.
    const btTransform actorPose = m_Body->getWorldTransform() * ToBt(m_MassLocalPose).inverse();
    std::vector<Shape*> solid;
    for (Shape* shape : m_Shapes)
    {
        if (shape->IsTrigger())
        {
            // A trigger is not part of the body's shape, so it has no child index, and ChildShape
            // skips it when it matches a contact to a shape.
            shape->m_ChildIndex = -1;
            btCollisionShape* bulletShape = CollisionShapeOf(*shape);
            // An existing trigger object is kept and just given the current shape. It is static to
            // Bullet, which therefore does not move it: SyncTriggerObjects does.
            if (shape->m_TriggerObject == nullptr)
            {
                shape->m_TriggerObject = std::make_unique<btCollisionObject>();
                shape->m_TriggerObject->setUserPointer(shape);
                shape->m_TriggerObject->setUserIndex(kObjectTrigger);
                shape->m_TriggerObject->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                                          btCollisionObject::CF_STATIC_OBJECT);
            }
            if (bulletShape != nullptr)
                shape->m_TriggerObject->setCollisionShape(bulletShape);
            else
                shape->m_TriggerObject->setCollisionShape(m_Empty.get());
        }
        else
        {
            if (shape->m_TriggerObject != nullptr)
            {
                if (m_InWorld)
                    m_Scene->GetWorld().removeCollisionObject(shape->m_TriggerObject.get());
                // The shape has turned solid, so its separate object goes away, after leaving the
                // world if it was in it.
                shape->m_TriggerObject.reset();
            }
            // Matches the order in which the compound's children are added below. Bullet reports
            // that child's number with a contact, and ChildShape turns it back into the shape.
            shape->m_ChildIndex = (int)solid.size();
            solid.push_back(shape);
        }
    }

    // A static actor has no mass frame: its one shape may carry the body directly.
    if (!m_HasBody && solid.size() == 1)
        m_MassLocalPose = solid[0]->m_Desc.localPose;
    btCollisionShape* wanted = m_Empty.get();
    if (solid.size() == 1 && CollisionShapeOf(*solid[0]) != nullptr &&
        SamePose(ToBt(solid[0]->m_Desc.localPose), ToBt(m_MassLocalPose)))
    {
        // One shape that sits exactly at the mass frame can be the body's shape directly, which
        // saves the compound. The body still refers to the old compound until setCollisionShape
        // below, so nothing may use its shape in between.
        wanted = CollisionShapeOf(*solid[0]);
        m_Compound.reset();
    }
    else if (!solid.empty())
    {
        // The first argument asks for a bounding tree over the children, used from five children
        // up; fewer are gone through one by one.
        m_Compound = std::make_unique<btCompoundShape>(solid.size() > 4, (int)solid.size());
        const btTransform toMass = ToBt(m_MassLocalPose).inverse();
        for (Shape* shape : solid)
        {
            btCollisionShape* child = CollisionShapeOf(*shape);
            // Children are placed relative to the mass frame, as the body's origin is there: a
            // shape at x = 3 with the mass at x = 1 becomes a child at x = 2. A shape without a
            // collision shape still takes up an empty child, or the numbers of those after it
            // would no longer match their m_ChildIndex.
            m_Compound->addChildShape(toMass * ToBt(shape->m_Desc.localPose),
                                      child != nullptr ? child : m_Empty.get());
        }
        wanted = m_Compound.get();
    }
    else
        m_Compound.reset();

    m_Body->setCollisionShape(wanted);
    // The body is put back from the actor's pose with the mass frame now in force. The
    // interpolation transform follows, so that the change of frame is not taken for a movement.
    m_Body->setWorldTransform(actorPose * ToBt(m_MassLocalPose));
    m_Body->setInterpolationWorldTransform(m_Body->getWorldTransform());
    SyncTriggerObjects();
    // Re-adding drops the pairs whose algorithms still point at the old shapes.
    if (m_InWorld)
        Readd();
}

float Actor::GetSolvedTurnLimit() const
{
    // The body's own limit is the one the kit holds it to after the step too.
    const float limit = m_MaxAngularVelocity;
    // A limit that is negative or not a number means none, and the solver's cap stands in: -1 and
    // 2e5 both give 1e5, while 7 stays 7.
    return !(limit >= 0.0f) || limit > kMaxSolvedAngularSpeed ? kMaxSolvedAngularSpeed : limit;
}

// Squared diagonal of the box around the body where it stands and where its velocities would carry
// it in dt. At a speed of 7e7 and a step of 1/60 it travels about 1.17e6, whose square of about
// 1.36e12 passes kSimulatedSpanSquared. A dt of 0 measures the body in place.
float Actor::BoundsSpanSquared(float dt) const
{
    const btCollisionShape* shape = m_Body->getCollisionShape();
    btVector3 low, high;
    shape->getAabb(m_Body->getWorldTransform(), low, high);
    if (dt > 0.0f && !m_Body->isStaticOrKinematicObject())
    {
        btTransform moved;
        btTransformUtil::integrateTransform(m_Body->getWorldTransform(), m_Body->getLinearVelocity(),
                                            m_Body->getAngularVelocity(), dt, moved);
        btVector3 movedLow, movedHigh;
        shape->getAabb(moved, movedLow, movedHigh);
        low.setMin(movedLow);
        high.setMax(movedHigh);
    }
    // Bullet widens bounding boxes by its contact threshold before it checks their size, so the
    // same is added here to make both come to the same verdict.
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                              gContactBreakingThreshold);
    return ((high + threshold) - (low - threshold)).length2();
}

void Actor::SyncTriggerObjects()
{
    // Trigger objects are separate from the body and do not follow it by themselves, so this must
    // run whenever the body has been moved or its frame replaced.
    const btTransform actorPose = m_Body->getWorldTransform() * ToBt(m_MassLocalPose).inverse();
    for (Shape* shape : m_Shapes)
    {
        if (shape->m_TriggerObject == nullptr)
            continue;
        shape->m_TriggerObject->setWorldTransform(actorPose * ToBt(shape->m_Desc.localPose));
        // Until the trigger object has been added to the world it has no broadphase entry whose
        // box could be updated.
        if (m_InWorld && shape->m_TriggerObject->getBroadphaseHandle() != nullptr)
            m_Scene->GetWorld().updateSingleAabb(shape->m_TriggerObject.get());
    }
}

Shape* Actor::CreateShape(const ShapeDesc& desc)
{
    Shape* shape = new Shape(*this, desc);
    m_Shapes.push_back(shape);
    // This also re-adds the actor to the world with the new shape. The mass is not recomputed from
    // it.
    RebuildCollision();
    return shape;
}

void Actor::ReleaseShape(Shape& shape)
{
    auto it = std::find(m_Shapes.begin(), m_Shapes.end(), &shape);
    if (it == m_Shapes.end())
        return;
    // The pair flags and the touching sets use the shape's address as their key. They must be
    // cleared before the delete, or they would hold a dangling pointer that a later shape at the
    // same address could match.
    m_Scene->ForgetShape(shape);
    if (shape.m_TriggerObject != nullptr && m_InWorld)
        m_Scene->GetWorld().removeCollisionObject(shape.m_TriggerObject.get());
    m_Shapes.erase(it);
    // The body must not keep a pointer into the shape being deleted.
    if (m_InWorld)
        m_Scene->GetWorld().removeRigidBody(m_Body.get());
    // Marks the body as out of the world, so that RebuildCollision only builds and the Readd at
    // the end is the one that inserts it. Otherwise the body would be re-added twice.
    m_InWorld = false;
    m_Body->setCollisionShape(m_Empty.get());
    m_Compound.reset();
    delete &shape;
    RebuildCollision();
    Readd();
}

void Actor::RaiseActorFlag(uint32_t flag)
{
    m_ActorFlags |= flag;
    // The pair filter reads the actor flags, for instance kActorDisableCollision, so the pairs are
    // judged again.
    Readd();
}

void Actor::ClearActorFlag(uint32_t flag)
{
    m_ActorFlags &= ~flag;
    Readd();
}

void Actor::RaiseBodyFlag(uint32_t flag)
{
    if (!m_HasBody)
        return;
    m_BodyFlags |= flag;
    ApplyBodyFlags();
}

void Actor::ClearBodyFlag(uint32_t flag)
{
    if (!m_HasBody)
        return;
    m_BodyFlags &= ~flag;
    ApplyBodyFlags();
}

void Actor::ApplyBodyFlags()
{
    // Just the two kind bits are cleared. The others stay, among them the custom material flag
    // that ContactAdded depends on.
    int flags = m_Body->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (!m_HasBody)
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    else if (ReadBodyFlag(kBodyKinematic))
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    const bool kindChanged = flags != m_Body->getCollisionFlags();
    m_Body->setCollisionFlags(flags);
    if (m_HasBody)
    {
        // A factor of 0 on an axis cancels the turning that the solver and torques would cause
        // about it, which is how a rotation is frozen.
        m_Body->setAngularFactor(btVector3(ReadBodyFlag(kBodyFrozenRotX) ? 0.0f : 1.0f,
                                           ReadBodyFlag(kBodyFrozenRotY) ? 0.0f : 1.0f,
                                           ReadBodyFlag(kBodyFrozenRotZ) ? 0.0f : 1.0f));
        int bodyFlags = m_Body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
        // Stops Bullet from handing the world's gravity to this body again; the gravity it already
        // has is replaced just below.
        if (ReadBodyFlag(kBodyDisableGravity))
            bodyFlags |= BT_DISABLE_WORLD_GRAVITY;
        m_Body->setFlags(bodyFlags);
        m_Body->setGravity(ReadBodyFlag(kBodyDisableGravity) ? btVector3(0, 0, 0)
                                                             : ToBt(m_Scene->GetGravity()));
        if (ReadBodyFlag(kBodyKinematic))
        {
            m_Body->setLinearVelocity(btVector3(0, 0, 0));
            m_Body->setAngularVelocity(btVector3(0, 0, 0));
            // A kinematic body is kept from falling asleep so that its moves are noticed. Bullet's
            // setActivationState does not leave this state once it is set, so the branch below has
            // to force the body back to active when the flag is cleared.
            m_Body->setActivationState(DISABLE_DEACTIVATION);
        }
        else if (m_Body->getActivationState() == DISABLE_DEACTIVATION)
            m_Body->forceActivationState(ACTIVE_TAG);
    }
    if (kindChanged)
    {
        // The body's mass depends on its kind: kinematic and static bodies have none to Bullet.
        // Bullet also sorts a body by kind when it is added, so one already in the world is
        // re-added.
        ApplyMassProperties();
        if (m_InWorld)
            Readd();
    }
}

void Actor::ApplyMassProperties()
{
    if (!m_HasBody || ReadBodyFlag(kBodyKinematic))
    {
        m_Body->setMassProps(0.0f, btVector3(0, 0, 0));
    }
    else
    {
        // A mass of zero would tell Bullet that the body cannot move, so a dynamic body given zero
        // or less gets a tiny mass instead. An inertia component of zero becomes an inverse of
        // zero, which stops turning about that axis.
        m_Body->setMassProps(m_Mass > 0.0f ? m_Mass : 1e-6f, ToBt(m_Inertia));
    }
    // The world-space inverse inertia is derived from the local one and the orientation.
    // Refreshing it lets a torque impulse applied before the next step use the new values.
    m_Body->updateInertiaTensor();
}

Pose Actor::GetGlobalPose() const
{
    return FromBt(m_Body->getWorldTransform() * ToBt(m_MassLocalPose).inverse());
}

void Actor::SetGlobalPose(const Pose& pose)
{
    // A jump, not a movement: both transforms are set, so no velocity comes of it. The bounds are
    // updated below so that queries made before the next step find the body at its new place.
    m_Body->setWorldTransform(ToBt(pose) * ToBt(m_MassLocalPose));
    m_Body->setInterpolationWorldTransform(m_Body->getWorldTransform());
    if (m_InWorld)
        m_Scene->GetWorld().updateSingleAabb(m_Body.get());
    SyncTriggerObjects();
    if (m_HasBody && !ReadBodyFlag(kBodyKinematic))
        m_Body->activate(true);
}

void Actor::SetGlobalPosition(const Vec3& position)
{
    Pose pose = GetGlobalPose();
    pose.position = position;
    SetGlobalPose(pose);
}

void Actor::SetGlobalOrientation(const Quat& rotation)
{
    Pose pose = GetGlobalPose();
    pose.rotation = rotation;
    SetGlobalPose(pose);
}

void Actor::MoveGlobalPose(const Pose& pose)
{
    // Moving over a step has a meaning for kinematic bodies alone; a static or dynamic actor is
    // placed there directly.
    if (!m_HasBody || !ReadBodyFlag(kBodyKinematic))
    {
        SetGlobalPose(pose);
        return;
    }
    // The interpolation transform keeps the start, so the step derives the kinematic velocity from the move.
    m_Body->setWorldTransform(ToBt(pose) * ToBt(m_MassLocalPose));
    if (m_InWorld)
        m_Scene->GetWorld().updateSingleAabb(m_Body.get());
    SyncTriggerObjects();
}

void Actor::MoveGlobalPosition(const Vec3& position)
{
    Pose pose = GetGlobalPose();
    pose.position = position;
    MoveGlobalPose(pose);
}

void Actor::MoveGlobalOrientation(const Quat& rotation)
{
    Pose pose = GetGlobalPose();
    pose.rotation = rotation;
    MoveGlobalPose(pose);
}

void Actor::SetMass(float mass)
{
    m_Mass = mass;
    ApplyMassProperties();
}

void Actor::SetMassSpaceInertiaTensor(const Vec3& inertia)
{
    m_Inertia = inertia;
    ApplyMassProperties();
}

void Actor::SetCMassOffsetLocalPosition(const Vec3& position)
{
    const Pose pose = GetGlobalPose();
    m_MassLocalPose.position = position;
    // The actor's pose was read with the old mass frame, and the body is now put where the new
    // frame asks. RebuildCollision works out the actor's pose from the body and the new frame, so
    // without this line the actor would shift by the change of offset.
    m_Body->setWorldTransform(ToBt(pose) * ToBt(m_MassLocalPose));
    RebuildCollision();
    m_Scene->RefreshJoints(*this);
}

void Actor::SetCMassOffsetLocalOrientation(const Quat& rotation)
{
    const Pose pose = GetGlobalPose();
    m_MassLocalPose.rotation = rotation;
    m_Body->setWorldTransform(ToBt(pose) * ToBt(m_MassLocalPose));
    RebuildCollision();
    m_Scene->RefreshJoints(*this);
}

Vec3 Actor::GetCMassGlobalPosition() const
{
    return FromBt(m_Body->getWorldTransform().getOrigin());
}

void Actor::UpdateMassFromShapes(float density, float totalMass)
{
    if (!m_HasBody)
        return;
    // One solid shape's share: its mass before scaling to the wanted total, its pose in the
    // actor's frame, and its inertia about its own centre along its own axes.
    struct Part
    {
        float mass;
        btTransform pose;
        btVector3 inertia;
    };
    std::vector<Part> parts;
    float sum = 0.0f;
    for (Shape* shape : m_Shapes)
    {
        if (shape->IsTrigger())
            continue;
        btCollisionShape* bulletShape = CollisionShapeOf(*shape);
        if (bulletShape == nullptr)
            continue;
        float volume;
        btVector3 min, max;
        bulletShape->getAabb(btTransform::getIdentity(), min, max);
        const btVector3 extent = max - min;
        switch (shape->GetType())
        {
        case kShapeSphere:
            volume = 4.0f / 3.0f * SIMD_PI * std::pow(shape->m_Desc.radius, 3.0f);
            break;
        case kShapeCapsule:
            // The height is that of the cylinder between the two half spheres. With radius 1 and
            // height 2 the volume is pi * (2 + 4/3), about 10.47.
            volume = SIMD_PI * shape->m_Desc.radius * shape->m_Desc.radius *
                     (shape->m_Desc.height + 4.0f / 3.0f * shape->m_Desc.radius);
            break;
        default:
            // Boxes, hulls and meshes are counted by the box around them in their own frame. That
            // is exact for a box and an upper estimate for the rest.
            volume = (float)(extent.x() * extent.y() * extent.z());
            break;
        }
        // Without a density the parts are weighed at 1, which is enough to share out a total mass
        // in proportion to their volumes.
        const float partMass = (density > 0.0f ? density : 1.0f) * volume;
        btVector3 inertia(0, 0, 0);
        // A triangle mesh takes the inertia of its bounding box, as Bullet offers none for moving
        // concave meshes. With extents 1, 2, 3 and a mass of 12, the first component is (4 + 9) *
        // 12 / 12 = 13.
        if (shape->GetType() == kShapeTriangleMesh)
            inertia = btVector3(extent.y() * extent.y() + extent.z() * extent.z(),
                                extent.x() * extent.x() + extent.z() * extent.z(),
                                extent.x() * extent.x() + extent.y() * extent.y()) *
                      (partMass / 12.0f);
        else
            bulletShape->calculateLocalInertia(partMass, inertia);
        parts.push_back(Part{partMass, ToBt(shape->m_Desc.localPose), inertia});
        sum += partMass;
    }
    // With no solid shape, or none with a volume, the present mass is kept, and the division by
    // sum below is avoided.
    if (parts.empty() || !(sum > 0.0f))
        return;
    // A given total mass comes first, then the mass from the density, and with neither the current
    // mass is kept and only spread anew. Parts weighing 2 and 6 with a total of 4 get a scale of
    // 0.5 and count as 1 and 3.
    const float mass = totalMass > 0.0f ? totalMass : (density > 0.0f ? sum : m_Mass);
    const float scale = mass / sum;
    Pose massPose;
    Vec3 inertiaOut;
    if (parts.size() == 1)
    {
        // With a single part the mass frame is the shape's own pose, whose axes its inertia
        // already follows. RebuildCollision can then use the shape without a compound.
        massPose = FromBt(parts[0].pose);
        inertiaOut = FromBt(parts[0].inertia * scale);
    }
    else
    {
        btVector3 centre(0, 0, 0);
        for (const Part& part : parts)
            centre += part.pose.getOrigin() * (part.mass * scale);
        // The scaled part masses add up to mass, so this makes the sum of weighted positions an
        // average.
        centre /= mass;
        btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
        for (const Part& part : parts)
        {
            const btMatrix3x3& r = part.pose.getBasis();
            const btVector3 i = part.inertia * scale;
            // Turns the part's inertia from its own axes into the actor's: rotation times diagonal
            // times transposed rotation.
            btMatrix3x3 local = r.scaled(i) * r.transpose();
            const btVector3 d = part.pose.getOrigin() - centre;
            const float m = part.mass * scale;
            const float d2 = (float)d.length2();
            // The parallel axis theorem, moving the part's inertia to the common centre. An offset
            // of (2, 0, 0) and a mass of 3 add nothing about x and 3 * 4 = 12 about y and z.
            btMatrix3x3 shift(d2 - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(),
                              d2 - d.y() * d.y(), -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(),
                              d2 - d.z() * d.z());
            for (int row = 0; row < 3; ++row)
                tensor[row] += local[row] + shift[row] * m;
        }
        btMatrix3x3 rotation;
        rotation.setIdentity();
        // Bullet takes the inertia as three values along the body's axes, so the tensor is
        // diagonalized: the rotation becomes the orientation of the mass frame, and the diagonal
        // holds the moments along it.
        tensor.diagonalize(rotation, 1e-7f, 32);
        btQuaternion q;
        rotation.getRotation(q);
        massPose = Pose{FromBt(q), FromBt(centre)};
        inertiaOut = Vec3{(float)tensor[0][0], (float)tensor[1][1], (float)tensor[2][2]};
    }
    // Read before m_MassLocalPose is replaced, since it is worked out from it. The body is then
    // put back under the new frame, so the actor does not move when its centre of mass does.
    const Pose pose = GetGlobalPose();
    m_Mass = mass;
    m_Inertia = inertiaOut;
    m_MassLocalPose = massPose;
    m_Body->setWorldTransform(ToBt(pose) * ToBt(m_MassLocalPose));
    ApplyMassProperties();
    RebuildCollision();
    m_Scene->RefreshJoints(*this);
}

Vec3 Actor::GetLinearVelocity() const
{
    return m_HasBody ? FromBt(m_Body->getLinearVelocity()) : Vec3{};
}

void Actor::SetLinearVelocity(const Vec3& velocity)
{
    if (!m_HasBody)
        return;
    m_Body->setLinearVelocity(ToBt(velocity));
    m_Body->activate(true);
}

Vec3 Actor::GetAngularVelocity() const
{
    return m_HasBody ? FromBt(m_Body->getAngularVelocity()) : Vec3{};
}

void Actor::SetAngularVelocity(const Vec3& velocity)
{
    if (!m_HasBody)
        return;
    m_Body->setAngularVelocity(ToBt(velocity));
    m_Body->activate(true);
}

Vec3 Actor::GetPointVelocity(const Vec3& worldPoint) const
{
    if (!m_HasBody)
        return Vec3{};
    // Bullet wants the arm from the centre of mass and adds the turning at its end. A turn of (0,
    // 0, 2) with an arm of (1, 0, 0) adds (0, 2, 0) to the linear velocity.
    return FromBt(
        m_Body->getVelocityInLocalPoint(ToBt(worldPoint) - m_Body->getWorldTransform().getOrigin()));
}

void Actor::SetLinearDamping(float damping)
{
    m_LinearDamping = damping;
    // Bullet gets a value between 0 and 1, while the member keeps what was asked for, which
    // SaveBodyToDesc writes out. Both dampings go in together because Bullet has one setter for
    // the pair.
    m_Body->setDamping(std::clamp(damping, 0.0f, 1.0f), std::clamp(m_AngularDamping, 0.0f, 1.0f));
}

void Actor::SetAngularDamping(float damping)
{
    m_AngularDamping = damping;
    m_Body->setDamping(std::clamp(m_LinearDamping, 0.0f, 1.0f), std::clamp(damping, 0.0f, 1.0f));
}

void Actor::SetSleepLinearVelocity(float velocity)
{
    m_SleepLinear = velocity;
    m_Body->setSleepingThresholds(m_SleepLinear, m_SleepAngular);
}

void Actor::SetSleepAngularVelocity(float velocity)
{
    m_SleepAngular = velocity;
    m_Body->setSleepingThresholds(m_SleepLinear, m_SleepAngular);
}

void Actor::AddForce(const Vec3& force, int mode, bool wakeUp)
{
    if (!m_HasBody || ReadBodyFlag(kBodyKinematic))
        return;
    const btVector3 f = ToBt(force);
    // A vector of 10 on a mass of 2 over a step of 0.1 changes the speed by 0.5 as a force, by 1
    // as an acceleration, by 5 as an impulse and by 10 as a velocity change. The first two gather
    // until the step, the others act on the velocity at once. An unknown mode does nothing and
    // does not wake the body.
    switch (mode)
    {
    case kForce:
        m_Body->applyCentralForce(f);
        break;
    case kAcceleration:
        m_Body->applyCentralForce(f * m_Mass);
        break;
    case kImpulse:
    case kSmoothImpulse:
        m_Body->applyCentralImpulse(f);
        break;
    case kVelocityChange:
    case kSmoothVelocityChange:
        m_Body->setLinearVelocity(m_Body->getLinearVelocity() + f * m_Body->getLinearFactor());
        break;
    default:
        return;
    }
    if (wakeUp)
        m_Body->activate(true);
}

void Actor::AddLocalForce(const Vec3& force, int mode, bool wakeUp)
{
    // The force is turned by the actor's axes, not by those of the mass frame, which can be
    // rotated against them.
    const btVector3 world = ToBt(GetGlobalPose()).getBasis() * ToBt(force);
    AddForce(FromBt(world), mode, wakeUp);
}

void Actor::AddTorque(const Vec3& torque, int mode, bool wakeUp)
{
    if (!m_HasBody || ReadBodyFlag(kBodyKinematic))
        return;
    const btVector3 t = ToBt(torque);
    switch (mode)
    {
    case kForce:
        m_Body->applyTorque(t);
        break;
    case kAcceleration:
        // The counterpart of multiplying by the mass: the world inertia, recovered by inverting
        // its inverse, turns the wanted angular acceleration into a torque.
        m_Body->applyTorque(m_Body->getInvInertiaTensorWorld().inverse() * t);
        break;
    case kImpulse:
    case kSmoothImpulse:
        m_Body->applyTorqueImpulse(t);
        break;
    case kVelocityChange:
    case kSmoothVelocityChange:
        m_Body->setAngularVelocity(m_Body->getAngularVelocity() + t * m_Body->getAngularFactor());
        break;
    default:
        return;
    }
    if (wakeUp)
        m_Body->activate(true);
}

void Actor::AddLocalTorque(const Vec3& torque, int mode, bool wakeUp)
{
    const btVector3 world = ToBt(GetGlobalPose()).getBasis() * ToBt(torque);
    AddTorque(FromBt(world), mode, wakeUp);
}

void Actor::AddForceAtPos(const Vec3& force, const Vec3& position, int mode, bool wakeUp)
{
    if (!m_HasBody || ReadBodyFlag(kBodyKinematic))
        return;
    // The arm runs from the centre of mass, not the actor's origin. The push then splits into the
    // force itself and the torque arm x force: (1, 0, 0) with (0, 5, 0) gives (0, 0, 5). Both
    // parts use the same mode, so as an acceleration or velocity change the turning part ignores
    // the inertia.
    const btVector3 arm = ToBt(position) - m_Body->getWorldTransform().getOrigin();
    const btVector3 f = ToBt(force);
    AddForce(force, mode, wakeUp);
    AddTorque(FromBt(arm.cross(f)), mode, wakeUp);
}

bool Actor::IsSleeping() const
{
    // A body held still for being too large or too fast is in another state, DISABLE_SIMULATION,
    // and does not count as asleep.
    return m_HasBody && m_Body->getActivationState() == ISLAND_SLEEPING;
}

void Actor::WakeUp()
{
    if (m_HasBody)
        m_Body->activate(true);
}

void Actor::PutToSleep()
{
    if (!m_HasBody || ReadBodyFlag(kBodyKinematic))
        return;
    // The velocities are cleared first, so that the body is at rest when something wakes it and
    // does not carry on with its old motion.
    m_Body->setLinearVelocity(btVector3(0, 0, 0));
    m_Body->setAngularVelocity(btVector3(0, 0, 0));
    m_Body->setActivationState(ISLAND_SLEEPING);
}

void Actor::SaveBodyToDesc(BodyDesc& desc) const
{
    // Mass and damping come from the actor's own members and not from Bullet, where a kinematic
    // body has no mass and the dampings are clamped. The velocities are read from the body as they
    // stand.
    desc.mass = m_Mass;
    desc.massSpaceInertia = m_Inertia;
    desc.massLocalPose = m_MassLocalPose;
    desc.linearVelocity = GetLinearVelocity();
    desc.angularVelocity = GetAngularVelocity();
    desc.linearDamping = m_LinearDamping;
    desc.angularDamping = m_AngularDamping;
    desc.maxAngularVelocity = m_MaxAngularVelocity;
    desc.sleepLinearVelocity = m_SleepLinear;
    desc.sleepAngularVelocity = m_SleepAngular;
    desc.solverIterationCount = m_SolverIterations;
    desc.flags = m_BodyFlags;
}

// Scene -----------------------------------------------------------------------------------------------------

Scene::Scene(const SceneDesc& desc) : m_Gravity(desc.gravity)
{
    // One 32-bit mask for each group, bit n allowing collision with group n. At the start each
    // group collides with all the others and itself.
    std::fill(std::begin(m_GroupCollision), std::end(m_GroupCollision), 0xFFFFFFFFu);
    // Pools of a sixteenth of the kit's default size: a new scene clears its pools, which dominated start-up;
    // contacts past the pool are allocated from the heap.
    btDefaultCollisionConstructionInfo construction;
    construction.m_defaultMaxPersistentManifoldPoolSize = 256;
    construction.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    m_Configuration = std::make_unique<btDefaultCollisionConfiguration>(construction);
    m_Dispatcher = std::make_unique<btCollisionDispatcher>(m_Configuration.get());
    m_Broadphase = std::make_unique<btDbvtBroadphase>();
    m_Solver = std::make_unique<FrictionSolver>(*this);
    m_World = std::make_unique<btDiscreteDynamicsWorld>(m_Dispatcher.get(), m_Broadphase.get(),
                                                        m_Solver.get(), m_Configuration.get());
    m_World->setGravity(ToBt(m_Gravity));
    m_Filter = std::make_unique<FilterCallback>(*this);
    // Installed before an actor can be added, so the first pairs pass through the filter too.
    m_World->getPairCache()->setOverlapFilterCallback(m_Filter.get());
    // The last argument tells a callback after the tick (false) from one before it (true). Each
    // call also sets the world's user info, so both must pass this; the callbacks cast that
    // pointer back to a Scene.
    m_World->setInternalTickCallback(&ClampAngularVelocities, this, false);
    m_World->setInternalTickCallback(&PrepareSolver, this, true);
    // A global of Bullet's, shared by the scenes in the process, which is why ContactAdded finds
    // its scene through the actor it is given.
    gContactAddedCallback = &ContactAdded;
    // Material 0 is the default. ReleaseMaterial refuses to free it, so MaterialOf can fall back
    // on it.
    m_Materials.push_back(MaterialDesc{});
    m_MaterialInUse.push_back(true);
}

Scene::~Scene()
{
    // Joints go before the actors whose bodies they tie together. The loop runs over a copy, so
    // that releasing a joint may change m_Joints meanwhile.
    for (Joint* joint : std::vector<Joint*>(m_Joints))
        ReleaseJoint(*joint);
    for (Actor* actor : std::vector<Actor*>(m_Actors.begin(), m_Actors.end()))
        delete actor;
    m_Actors.clear();
}

Actor* Scene::CreateActor(const ActorDesc& desc)
{
    // A dynamic body with a mass of zero, below zero or not a number is refused with null. A
    // kinematic one may have it, as its mass is not used while it is moved by its pose.
    if (desc.body != nullptr && !(desc.body->mass > 0.0f) && !(desc.body->flags & kBodyKinematic))
        return nullptr; // a body needs a positive mass
    Actor* actor = new Actor(*this, desc);
    m_Actors.insert(actor);
    return actor;
}

void Scene::ReleaseActor(Actor& actor)
{
    // An actor this scene does not hold is ignored. Taking it out of the set first also keeps it
    // from loops over m_Actors during the rest of the release.
    if (m_Actors.erase(&actor) == 0)
        return;
    // Joints survive the actor: those tied to it are unbound and lose their pointer to it, but
    // stay in the list until they are released themselves.
    for (Joint* joint : m_Joints)
    {
        if (joint->m_Desc.actors[0] == &actor || joint->m_Desc.actors[1] == &actor)
            joint->Unbind();
        for (Actor*& jointActor : joint->m_Desc.actors)
        {
            if (jointActor == &actor)
                jointActor = nullptr;
        }
    }
    for (Shape* shape : actor.GetShapes())
        ForgetShape(*shape);
    ForgetActor(actor);
    delete &actor;
}

int Scene::GetShapeCount() const
{
    int count = 0;
    for (const Actor* actor : m_Actors)
        count += (int)actor->GetShapes().size();
    return count;
}

bool Scene::HasShape(const Shape* shape) const
{
    // Compares addresses without following the pointer, so it can be asked about a shape that has
    // already been deleted.
    for (const Actor* actor : m_Actors)
    {
        if (std::find(actor->GetShapes().begin(), actor->GetShapes().end(), shape) !=
            actor->GetShapes().end())
            return true;
    }
    return false;
}

void Scene::SetGravity(const Vec3& gravity)
{
    m_Gravity = gravity;
    m_World->setGravity(ToBt(gravity));
    // Bullet passes a new world gravity to active bodies, so sleeping ones are reached by this
    // loop. Actors with gravity disabled are left at zero.
    for (Actor* actor : m_Actors)
    {
        if (actor->IsDynamic() && !actor->ReadBodyFlag(kBodyDisableGravity))
            actor->GetBulletBody()->setGravity(ToBt(gravity));
    }
}

void Scene::SetBounceThreshold(float velocity)
{
    m_World->getSolverInfo().m_restitutionVelocityThreshold = std::fabs(velocity);
}

uint16_t Scene::CreateMaterial(const MaterialDesc& desc)
{
    // The first released slot is used again before the list grows, starting at 1 because 0 is the
    // default. A shape that still holds a released index takes on the new material when its slot
    // is filled.
    for (size_t i = 1; i < m_Materials.size(); ++i)
    {
        if (!m_MaterialInUse[i])
        {
            m_Materials[i] = desc;
            m_MaterialInUse[i] = true;
            return (uint16_t)i;
        }
    }
    m_Materials.push_back(desc);
    m_MaterialInUse.push_back(true);
    return (uint16_t)(m_Materials.size() - 1);
}

void Scene::ReleaseMaterial(uint16_t index)
{
    if (index == 0 || index >= m_Materials.size())
        return;
    // The slot stays in the list so that the other indices remain valid. Shapes that use it fall
    // back to material 0 from now on.
    m_MaterialInUse[index] = false;
}

bool Scene::GetMaterial(uint16_t index, MaterialDesc& desc) const
{
    if (index >= m_Materials.size() || !m_MaterialInUse[index])
        return false;
    desc = m_Materials[index];
    return true;
}

void Scene::SetMaterial(uint16_t index, const MaterialDesc& desc)
{
    if (index < m_Materials.size() && m_MaterialInUse[index])
        m_Materials[index] = desc;
}

const MaterialDesc& Scene::MaterialOf(const Shape* shape) const
{
    const uint16_t index = shape != nullptr ? shape->GetMaterial() : 0;
    return index < m_Materials.size() && m_MaterialInUse[index] ? m_Materials[index] : m_Materials[0];
}

void Scene::CombineMaterials(const Shape* a, const Shape* b, float& friction, float& restitution) const
{
    const MaterialDesc& ma = MaterialOf(a);
    const MaterialDesc& mb = MaterialOf(b);
    // The larger mode value of the two materials wins, separately for friction and restitution.
    // Disabled friction on either side makes the contact frictionless whatever the mode, and
    // leaves restitution alone.
    const int frictionMode = std::max(ma.frictionCombineMode, mb.frictionCombineMode);
    const int restitutionMode = std::max(ma.restitutionCombineMode, mb.restitutionCombineMode);
    const bool noFriction = ((ma.flags | mb.flags) & kMaterialDisableFriction) != 0;
    friction = noFriction ? 0.0f : Combine(ma.dynamicFriction, mb.dynamicFriction, frictionMode);
    restitution = Combine(ma.restitution, mb.restitution, restitutionMode);
}

// The friction of one material along a direction of the contact plane: along the material's direction of
// anisotropy (in its shape's frame, laid into the plane) the second friction, across it the first, and
// between them the ellipse through both.
static float FrictionAlong(const MaterialDesc& material, const Shape* shape, const btVector3& normal,
                           const btVector3& direction)
{
    if ((material.flags & kMaterialAnisotropic) == 0 || shape == nullptr)
        return material.dynamicFriction;
    const btVector3 axis = quatRotate(ToBt(shape->GetGlobalPose().rotation), ToBt(material.dirOfAnisotropy));
    // Takes away the part of the axis along the normal, leaving its projection onto the contact
    // plane. If the axis stands straight on the plane, nothing is left to give a direction and the
    // first friction is used.
    const btVector3 inPlane = axis - normal * normal.dot(axis);
    if (inPlane.length2() < 1e-12f)
        return material.dynamicFriction;
    // Friction is the same both ways along a line, hence no sign. Rounding may push the cosine
    // slightly above 1, which would make the other term negative without the clamp.
    const float along = std::min(1.0f, std::fabs((float)direction.dot(inPlane.normalized())));
    const float across2 = std::max(0.0f, 1.0f - along * along);
    // With 0.8 along the axis and 0.2 across it, a direction on the axis gives 0.8, one square to
    // it 0.2, and one at 45 degrees sqrt(0.32 + 0.02), about 0.58.
    return std::sqrt(material.dynamicFrictionV * material.dynamicFrictionV * along * along +
                     material.dynamicFriction * material.dynamicFriction * across2);
}

bool Scene::HasAnisotropicMaterial() const
{
    // Looks at the materials in use, not at those in contact, so one such material anywhere sends
    // the solver through the manifold-by-manifold path.
    for (size_t i = 0; i < m_Materials.size(); ++i)
        if (m_MaterialInUse[i] && (m_Materials[i].flags & kMaterialAnisotropic) != 0)
            return true;
    return false;
}

bool Scene::DirectionalFriction(const Shape* a, const Shape* b, const Vec3& normal, const Vec3& direction,
                                float& friction) const
{
    const MaterialDesc& ma = MaterialOf(a);
    const MaterialDesc& mb = MaterialOf(b);
    // False tells the solver that the row may keep the combined friction ContactAdded gave its
    // point; friction is not written in that case.
    if (((ma.flags | mb.flags) & kMaterialAnisotropic) == 0)
        return false;
    if (((ma.flags | mb.flags) & kMaterialDisableFriction) != 0)
        friction = 0.0f;
    else
        friction = Combine(FrictionAlong(ma, a, ToBt(normal), ToBt(direction)),
                           FrictionAlong(mb, b, ToBt(normal), ToBt(direction)),
                           std::max(ma.frictionCombineMode, mb.frictionCombineMode));
    return true;
}

void Scene::SetGroupCollisionFlag(int group0, int group1, bool collide)
{
    if (group0 < 0 || group0 > 31 || group1 < 0 || group1 > 31)
        return;
    if (collide)
    {
        // Both halves of the table are written, because ShapesCollide looks up just one of them.
        // For groups 2 and 5 this sets bit 5 of entry 2 and bit 2 of entry 5.
        m_GroupCollision[group0] |= 1u << group1;
        m_GroupCollision[group1] |= 1u << group0;
    }
    else
    {
        m_GroupCollision[group0] &= ~(1u << group1);
        m_GroupCollision[group1] &= ~(1u << group0);
    }
    // Pairs that Bullet has already accepted or that were turned down must be judged by the new
    // table, so every actor is re-added. This costs time in a large scene and drops its contacts.
    for (Actor* actor : m_Actors)
        actor->Readd();
}

bool Scene::GetGroupCollisionFlag(int group0, int group1) const
{
    if (group0 < 0 || group0 > 31 || group1 < 0 || group1 > 31)
        return false;
    return (m_GroupCollision[group0] >> group1) & 1u;
}

void Scene::SetActorGroupPairFlags(uint16_t group0, uint16_t group1, uint32_t flags)
{
    // The two 16-bit groups are packed into one key, the first in the upper half: 1 and 2 give
    // 0x00010002, and the other order 0x00020001. Storing both lets a lookup take either order. No
    // actor is re-added, as GatherReports reads these flags anew.
    m_ActorGroupPairFlags[(uint32_t)group0 << 16 | group1] = flags;
    m_ActorGroupPairFlags[(uint32_t)group1 << 16 | group0] = flags;
}

uint32_t Scene::GetActorGroupPairFlags(uint16_t group0, uint16_t group1) const
{
    auto it = m_ActorGroupPairFlags.find((uint32_t)group0 << 16 | group1);
    return it != m_ActorGroupPairFlags.end() ? it->second : 0;
}

void Scene::SetShapePairFlags(Shape& a, Shape& b, uint32_t flags)
{
    // No flags means no entry, so that a scene without special pairs has an empty map and
    // ShapesCollide can skip the lookup.
    if (flags == 0)
        m_ShapePairFlags.erase(MakeKey(a, b));
    else
        m_ShapePairFlags[MakeKey(a, b)] = flags;
    // The filter reads these flags, so both actors' pairs are judged again; when both shapes
    // belong to one actor, once is enough.
    a.GetActor().Readd();
    if (&b.GetActor() != &a.GetActor())
        b.GetActor().Readd();
}

uint32_t Scene::GetShapePairFlags(Shape& a, Shape& b) const
{
    auto it = m_ShapePairFlags.find(MakeKey(a, b));
    return it != m_ShapePairFlags.end() ? it->second : 0;
}

void Scene::ForgetShape(const Shape& shape)
{
    for (auto it = m_ShapePairFlags.begin(); it != m_ShapePairFlags.end();)
        it = (it->first.first == &shape || it->first.second == &shape) ? m_ShapePairFlags.erase(it)
                                                                       : std::next(it);
    for (auto it = m_TouchingTriggers.begin(); it != m_TouchingTriggers.end();)
        it = (it->first == &shape || it->second == &shape) ? m_TouchingTriggers.erase(it) : std::next(it);
}

void Scene::ForgetActor(const Actor& actor)
{
    for (auto it = m_TouchingActors.begin(); it != m_TouchingActors.end();)
        it = (it->first == &actor || it->second == &actor) ? m_TouchingActors.erase(it) : std::next(it);
}

bool Scene::ShapesCollide(const Shape& a, const Shape& b) const
{
    // Group numbers are cut to five bits so that the shift stays within the 32-bit mask: group 33
    // is treated as group 1.
    if (!((m_GroupCollision[a.GetGroup() & 31] >> (b.GetGroup() & 31)) & 1u))
        return false;
    if (m_ShapePairFlags.empty())
        return true;
    auto it = m_ShapePairFlags.find(MakeKey(a, b));
    return it == m_ShapePairFlags.end() || !(it->second & kIgnorePair);
}

bool Scene::ObjectsCollide(const btCollisionObject& a, const btCollisionObject& b) const
{
    Actor* actorA = ActorOf(&a);
    Actor* actorB = ActorOf(&b);
    Shape* triggerA = TriggerOf(&a);
    Shape* triggerB = TriggerOf(&b);
    // Triggers do not notice one another.
    if (triggerA != nullptr && triggerB != nullptr)
        return false;
    if (triggerA != nullptr || triggerB != nullptr)
    {
        Shape* trigger = triggerA != nullptr ? triggerA : triggerB;
        Actor* other = triggerA != nullptr ? actorB : actorA;
        if (other == nullptr || &trigger->GetActor() == other)
            return false;
        // Two things that stand still do not start to overlap by themselves, so a trigger on a
        // static actor watches dynamic actors only. The lines above also keep a trigger from
        // reporting its own actor.
        if (!trigger->GetActor().IsDynamic() && !other->IsDynamic())
            return false;
        if (trigger->GetActor().ReadActorFlag(kActorDisableCollision) ||
            other->ReadActorFlag(kActorDisableCollision))
            return false;
        // The other actor is one object to the broadphase, so the pair is accepted if a single one
        // of its solid shapes may meet the trigger.
        for (const Shape* shape : other->GetShapes())
        {
            if (!shape->IsTrigger() && ShapesCollide(*trigger, *shape))
                return true;
        }
        return false;
    }
    if (actorA == nullptr || actorB == nullptr || actorA == actorB)
        return false;
    if (actorA->ReadActorFlag(kActorDisableCollision) || actorB->ReadActorFlag(kActorDisableCollision))
        return false;
    // An actor collides with another when any pair of their solid shapes may.
    for (const Shape* shapeA : actorA->GetShapes())
    {
        if (shapeA->IsTrigger())
            continue;
        for (const Shape* shapeB : actorB->GetShapes())
        {
            if (!shapeB->IsTrigger() && ShapesCollide(*shapeA, *shapeB))
                return true;
        }
    }
    return false;
}

Shape* Scene::ChildShape(const btCollisionObject* object, int childIndex) const
{
    if (Shape* trigger = TriggerOf(object))
        return trigger;
    Actor* actor = ActorOf(object);
    if (actor == nullptr)
        return nullptr;
    Shape* first = nullptr;
    for (Shape* shape : actor->GetShapes())
    {
        if (shape->m_ChildIndex < 0)
            continue;
        if (first == nullptr)
            first = shape;
        if (shape->m_ChildIndex == childIndex)
            return shape;
    }
    // When a body uses its one shape directly, the index is not a child's number; for a mesh it is
    // a triangle. Triangle 57 matches no child, so the first solid shape is the answer.
    return first;
}

void Scene::PutBackIfNotFinite(Actor& actor)
{
    btRigidBody* body = actor.GetBulletBody();
    if (!actor.IsDynamic() ||
        (FiniteTransform(body->getWorldTransform()) && FiniteVector(body->getLinearVelocity()) &&
         FiniteVector(body->getAngularVelocity())))
        return;
    // m_PoseBeforeStep holds the last finite pose of the body itself, so it goes in without the
    // mass offset.
    body->setWorldTransform(ToBt(actor.m_PoseBeforeStep));
    body->setInterpolationWorldTransform(body->getWorldTransform());
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->setInterpolationLinearVelocity(btVector3(0, 0, 0));
    body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    body->clearForces();
    // The step's own notes are cleared too, or Simulate could treat the body as one whose
    // velocities were held back.
    actor.m_VelocityBeforeStep = Vec3{};
    actor.m_AtRestForStep = false;
    actor.m_HeldTooLarge = false;
    if (body->getActivationState() == DISABLE_SIMULATION)
        body->forceActivationState(ACTIVE_TAG);
    actor.SyncTriggerObjects();
    // Re-adding drops its contacts, whose impulses the solver would start the next step from.
    if (actor.m_InWorld)
        actor.Readd();
    // The listener hears first and can return true to say it has dealt with the matter; otherwise
    // the error goes to the output, if there is one.
    if ((m_Notify == nullptr || !m_Notify->OnActorRestored(actor)) && m_Output != nullptr)
        m_Output->ReportError(1,
                              "The actor's pose or velocity is no finite number: it is put back where its "
                              "last step began, at rest.",
                              __FILE__, __LINE__);
}

void Scene::CapForSolver(float dt)
{
    // The caps of the step's start, again on the velocities the solver will see with the step's forces and
    // torques in them (a script's, a constant force's, gravity) and the wheels' impulses, so that every road
    // into a body's speed meets the same caps. A body they pass is handed the solver with its forces folded
    // into its velocities; one they do not pass is left to the solver as it is.
    for (Actor* actor : m_Actors)
    {
        btRigidBody* body = actor->GetBulletBody();
        if (!actor->IsDynamic() || actor->ReadBodyFlag(kBodyKinematic) || actor->m_AtRestForStep)
            continue;
        const float limit = SolvedTurnLimit(*actor);
        const btVector3 force = body->getTotalForce();
        const btVector3 torque = body->getTotalTorque();
        const btVector3 velocity = body->getLinearVelocity();
        btVector3 turn = body->getAngularVelocity();
        // With no force or torque the velocities are already what the solver will see, so capping
        // the turn is enough.
        if (force.isZero() && torque.isZero())
        {
            if (CapTurn(turn, limit))
                body->setAngularVelocity(turn);
            continue;
        }
        btVector3 solvedTurn = turn + body->getInvInertiaTensorWorld() * torque * dt;
        const bool capped = CapTurn(solvedTurn, limit);
        // The velocities at the end of the force's work are written into the body for a moment,
        // because BoundsSpanSquared reads them from there. If neither cap applies, the old ones
        // are put back below and the solver adds the forces itself.
        body->setLinearVelocity(velocity + force * body->getInvMass() * dt);
        body->setAngularVelocity(solvedTurn);
        const bool tooFast = body->isActive() && !(actor->BoundsSpanSquared(dt) < kSimulatedSpanSquared);
        if (!capped && !tooFast)
        {
            // The present turn may be over the limit even if the torque brings the result under
            // it, so it is capped by itself.
            CapTurn(turn, limit);
            body->setLinearVelocity(velocity);
            body->setAngularVelocity(turn);
            continue;
        }
        // The forces are now part of the velocities; left in place, the solver would add them a
        // second time. HoldForStep then finds none and does not fold them in again.
        body->clearForces();
        if (tooFast)
            HoldForStep(*actor);
    }
}

void Scene::HoldForStep(Actor& actor)
{
    btRigidBody* body = actor.GetBulletBody();
    // It meets the solver at rest, with no force either: the step's forces go into the velocities it keeps.
    const btVector3 force = body->getTotalForce();
    const btVector3 torque = body->getTotalTorque();
    if (!force.isZero() || !torque.isZero())
    {
        btVector3 turn = body->getAngularVelocity() + body->getInvInertiaTensorWorld() * torque * m_StepTime;
        CapTurn(turn, SolvedTurnLimit(actor));
        body->setLinearVelocity(body->getLinearVelocity() + force * body->getInvMass() * m_StepTime);
        body->setAngularVelocity(turn);
        body->clearForces();
    }
    // Simulate gives the saved velocities back after the step, so the body keeps its motion on
    // paper while it stands still and acts on the others as something at rest.
    actor.m_AtRestForStep = true;
    actor.m_HeldLinearVelocity = FromBt(body->getLinearVelocity());
    actor.m_HeldAngularVelocity = FromBt(body->getAngularVelocity());
    // Forced, since the ordinary setter leaves some states alone. It must come after the
    // velocities are saved and the forces folded in, and m_StepTime must already be this step's.
    body->forceActivationState(DISABLE_SIMULATION);
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
}

void Scene::Simulate(float dt)
{
    // A step of zero, below zero or not a number does nothing at all, not even reports.
    if (!(dt > 0.0f))
        return;
    m_StepTime = dt;
    // Bullet stops simulating a moving body whose bounds over a step span 1e6 or more, and never starts it
    // again: the kit lets it go at the first step whose bounds fit, the same bounds the world checks, so that
    // a body is simulated again exactly when one never held would be, whatever made them small again (its
    // shapes, pose or velocity). A held body does not change by itself, so it is not let go only to be held
    // again at once.
    for (Actor* actor : m_Actors)
    {
        btRigidBody* body = actor->GetBulletBody();
        if (body->getActivationState() != DISABLE_SIMULATION)
            actor->m_HeldTooLarge = false;
        else if (actor->BoundsSpanSquared(dt) < kSimulatedSpanSquared)
        {
            body->forceActivationState(ACTIVE_TAG);
            body->setDeactivationTime(0.0f);
            actor->m_HeldTooLarge = false;
        }
    }
    // Before the joints and the step: a body that moves too fast for the world to simulate (held over the
    // step, as Bullet would hold it) meets the solver at rest and keeps its velocities, and every turn is
    // capped, so that no body hands another a speed the world cannot simulate, or one whose numbers run out.
    // The step's forces, torques and wheels are measured again inside it (CapForSolver).
    for (Actor* actor : m_Actors)
    {
        btRigidBody* body = actor->GetBulletBody();
        // A pose that is not finite is not recorded, so the last good one remains for
        // PutBackIfNotFinite, called a few lines below.
        if (FiniteTransform(body->getWorldTransform()))
            actor->m_PoseBeforeStep = FromBt(body->getWorldTransform());
        actor->m_AtRestForStep = false;
        if (!actor->IsDynamic() || actor->ReadBodyFlag(kBodyKinematic))
            continue;
        // Given a number that is none between steps, it goes back before it can touch anything.
        PutBackIfNotFinite(*actor);
        btVector3 turn = body->getAngularVelocity();
        if (CapTurn(turn, SolvedTurnLimit(*actor)))
            body->setAngularVelocity(turn);
        // A body still disabled after the loop above has bounds that are too large; an active one
        // may have become too fast since. Both are held. A sleeping body is not measured, as it
        // does not move.
        if (body->getActivationState() == DISABLE_SIMULATION ||
            (body->isActive() && !(actor->BoundsSpanSquared(dt) < kSimulatedSpanSquared)))
            HoldForStep(*actor);
    }
    for (Actor* actor : m_Actors)
        actor->m_VelocityBeforeStep =
            actor->m_AtRestForStep ? actor->m_HeldLinearVelocity : actor->GetLinearVelocity();
    StepJoints(dt);
    // Zero substeps makes Bullet take one step of exactly dt, without saving up time or
    // interpolating. The tick callbacks therefore run once per call, which m_StepTime and the held
    // velocities count on.
    m_World->stepSimulation(dt, 0, dt);
    for (Actor* actor : m_Actors)
    {
        btRigidBody* body = actor->GetBulletBody();
        if (actor->m_AtRestForStep)
        {
            // Given back before the check that follows, so that a held velocity that is not finite
            // is caught as well.
            body->setLinearVelocity(ToBt(actor->m_HeldLinearVelocity));
            body->setAngularVelocity(ToBt(actor->m_HeldAngularVelocity));
            body->clearForces();
        }
        PutBackIfNotFinite(*actor);
    }
    for (Actor* actor : m_Actors)
    {
        // The step derives a kinematic body's velocity from its move; the solver leaves it as it is.
        if (actor->IsDynamic() && actor->ReadBodyFlag(kBodyKinematic))
            actor->m_VelocityBeforeStep = actor->GetLinearVelocity();
        if (actor->IsDynamic() && actor->GetBulletBody()->isActive())
            actor->SyncTriggerObjects();
        // m_HeldTooLarge makes the message appear when the body is first held and not at each
        // step. The first loop of Simulate clears it when the body is let go.
        if (actor->GetBulletBody()->getActivationState() == DISABLE_SIMULATION && !actor->m_HeldTooLarge)
        {
            actor->m_HeldTooLarge = true;
            // A held body does not move, so its bounds where it stands tell the two causes apart: bounds
            // that fit there grew over the step from its speed.
            const bool bounds = !(actor->BoundsSpanSquared(0.0f) < kSimulatedSpanSquared);
            if (m_Output != nullptr)
                m_Output->ReportError(1,
                                      bounds ? "The actor's bounds are too large to simulate (they span more "
                                               "than 1e6): it is held still until they are smaller."
                                             : "The actor moves too fast to simulate (its bounds over one "
                                               "step span more than 1e6): it is held still until it is "
                                               "slower.",
                                      __FILE__, __LINE__);
        }
    }
    BreakJoints(dt);
    // Last, since the reports call the user's code, which may release actors or shapes; the loops
    // over m_Actors above have ended by then.
    GatherReports();
}

void Scene::GatherReports()
{
    std::set<std::pair<Shape*, Shape*>> triggers;
    std::map<std::pair<const Actor*, const Actor*>, ContactPair> contacts;
    const int manifoldCount = m_Dispatcher->getNumManifolds();
    for (int i = 0; i < manifoldCount; ++i)
    {
        btPersistentManifold* manifold = m_Dispatcher->getManifoldByIndexInternal(i);
        if (manifold->getNumContacts() == 0)
            continue;
        const btCollisionObject* object0 = manifold->getBody0();
        const btCollisionObject* object1 = manifold->getBody1();
        Shape* trigger0 = TriggerOf(object0);
        Shape* trigger1 = TriggerOf(object1);
        if (trigger0 != nullptr || trigger1 != nullptr)
        {
            if (m_TriggerReport == nullptr)
                continue;
            for (int p = 0; p < manifold->getNumContacts(); ++p)
            {
                const btManifoldPoint& point = manifold->getContactPoint(p);
                // Bullet also keeps points that are close but still apart, with a positive
                // distance. For a trigger only real touching counts.
                if (point.getDistance() > 0.0f)
                    continue;
                if (trigger0 != nullptr)
                    triggers.insert({trigger0, ChildShape(object1, point.m_index1)});
                else
                    triggers.insert({trigger1, ChildShape(object0, point.m_index0)});
            }
            continue;
        }
        if (m_ContactReport == nullptr)
            continue;
        Actor* actor0 = ActorOf(object0);
        Actor* actor1 = ActorOf(object1);
        if (actor0 == nullptr || actor1 == nullptr)
            continue;
        // The key is ordered by address, so that the pair is the same entry whichever body Bullet
        // lists first, in this step and the next.
        const bool swapped = actor1 < actor0;
        const std::pair<const Actor*, const Actor*> key =
            swapped ? std::make_pair(actor1, actor0) : std::make_pair(actor0, actor1);
        // Pairs of groups without flags are skipped before they are recorded, so they do not enter
        // m_TouchingActors either. If flags are set while two actors touch, the next step reports
        // a start.
        if (GetActorGroupPairFlags(actor0->GetGroup(), actor1->GetGroup()) == 0)
            continue;
        auto found = contacts.find(key);
        if (found == contacts.end())
            found = contacts.emplace(key, ContactPair{{actor0, actor1}, {}}).first;
        ContactPair& pair = found->second;
        // The first manifold found fixes the order of the pair's actors. One that lists them the
        // other way round has its shapes swapped and its normal turned, so that the points of a
        // pair agree. Points slightly apart are kept here, with their distance.
        const bool flip = pair.actors[0] != actor0;
        for (int p = 0; p < manifold->getNumContacts(); ++p)
        {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            Shape* shape0 = ChildShape(object0, point.m_index0);
            Shape* shape1 = ChildShape(object1, point.m_index1);
            btVector3 normal = point.m_normalWorldOnB;
            if (flip)
            {
                std::swap(shape0, shape1);
                normal = -normal;
            }
            pair.points.push_back(ContactPointRecord{shape0, shape1, FromBt(point.getPositionWorldOnB()),
                                                     FromBt(normal), (float)point.getDistance()});
        }
    }

    if (m_TriggerReport != nullptr)
    {
        std::set<std::pair<Shape*, Shape*>> previous;
        // The member is brought up to date before the user is called, so a shape released inside
        // OnTrigger is taken out of the set by ForgetShape and not left behind in it.
        previous.swap(m_TouchingTriggers);
        m_TouchingTriggers = triggers;
        for (const auto& pair : triggers)
        {
            // The status values are also bits of the shape's flags, so the same number both says
            // what happened and tests whether the trigger wants to hear of it.
            const int status = previous.count(pair) ? kTriggerStay : kTriggerEnter;
            if (pair.first->GetFlags() & (uint32_t)status)
                m_TriggerReport->OnTrigger(*pair.first, *pair.second, status);
        }
        for (const auto& pair : previous)
        {
            if (!triggers.count(pair) && m_TouchingTriggers.count(pair) == 0 &&
                (pair.first->GetFlags() & kTriggerLeave))
            {
                // Shapes released while the report ran are forgotten: re-check before calling.
                bool alive = false;
                for (Actor* actor : m_Actors)
                {
                    for (Shape* shape : actor->GetShapes())
                        alive = alive || shape == pair.first;
                }
                if (alive)
                    m_TriggerReport->OnTrigger(*pair.first, *pair.second, kTriggerLeave);
            }
        }
    }
    else
        m_TouchingTriggers.clear();

    if (m_ContactReport != nullptr)
    {
        std::set<std::pair<const Actor*, const Actor*>> previous;
        previous.swap(m_TouchingActors);
        for (auto& entry : contacts)
            m_TouchingActors.insert(entry.first);
        for (auto& entry : contacts)
        {
            ContactPair& pair = entry.second;
            const uint32_t flags =
                GetActorGroupPairFlags(pair.actors[0]->GetGroup(), pair.actors[1]->GetGroup());
            // A new pair has start and touch, a continuing one just touch, and the group flags
            // mask the result. A new pair whose groups ask for touch alone gets touch alone.
            const uint32_t events =
                (previous.count(entry.first) ? kContactTouch : kContactStartTouch | kContactTouch) & flags;
            if (events != 0)
                m_ContactReport->OnContactNotify(pair, events);
        }
        for (const auto& key : previous)
        {
            // The callbacks above may have released an actor, so both pointers are looked up by
            // address in m_Actors before they are followed.
            if (contacts.count(key) || !m_Actors.count(const_cast<Actor*>(key.first)) ||
                !m_Actors.count(const_cast<Actor*>(key.second)))
                continue;
            const uint32_t flags = GetActorGroupPairFlags(key.first->GetGroup(), key.second->GetGroup());
            if (flags & kContactEndTouch)
            {
                // Actors that have parted have no contact points, so the pair is sent with an
                // empty list.
                ContactPair pair{{const_cast<Actor*>(key.first), const_cast<Actor*>(key.second)}, {}};
                m_ContactReport->OnContactNotify(pair, kContactEndTouch);
            }
        }
    }
    else
        m_TouchingActors.clear();
}

float Scene::ClampRayLength(const Ray& ray, float maxDistance) const
{
    btVector3 min, max;
    m_Broadphase->getBroadphaseAabb(min, max);
    // Without a usable box around the scene the ray is kept to a length of at most 1, so that the
    // end point stays finite.
    if (!std::isfinite((float)min.x()) || !std::isfinite((float)max.x()) || min.x() > max.x())
        return std::min(maxDistance, 1.0f);
    // No hit lies beyond the far side of the box that holds every shape.
    const btVector3 centre = (min + max) * 0.5f;
    // The same reckoning as in Shape::Raycast, for the whole scene: 100 from the centre of a box
    // with a diagonal of 20 gives 100 + 10 + 1 = 111. This keeps a request of FLT_MAX from running
    // out of range.
    const float reach = (float)((ToBt(ray.origin) - centre).length() + (max - min).length() * 0.5f + 1.0f);
    return std::min(maxDistance, reach);
}

bool Scene::RaycastClosestShape(const Ray& ray, uint32_t groups, float maxDistance, RaycastHit& hit) const
{
    struct Closest : UserRaycastReport
    {
        RaycastHit best;
        bool any = false;
        bool OnHit(const RaycastHit& h) override
        {
            // The shapes come in no order of distance, so all are tried and the nearest kept; at
            // equal distances the first one stays. The caller's hit is not touched on a miss.
            if (!any || h.distance < best.distance)
                best = h;
            any = true;
            return true;
        }
    } report;
    RaycastAllShapes(ray, report, groups, maxDistance);
    if (report.any)
        hit = report.best;
    return report.any;
}

bool Scene::RaycastAnyShape(const Ray& ray, uint32_t groups, float maxDistance) const
{
    struct Any : UserRaycastReport
    {
        bool any = false;
        bool OnHit(const RaycastHit&) override
        {
            any = true;
            // Returning false ends the search at the first hit, since one is enough for the
            // answer.
            return false;
        }
    } report;
    RaycastAllShapes(ray, report, groups, maxDistance);
    return report.any;
}

int Scene::RaycastAllShapes(const Ray& ray, UserRaycastReport& report, uint32_t groups,
                            float maxDistance) const
{
    btVector3 direction = ToBt(ray.direction);
    if (direction.length2() < 1e-12f || !(maxDistance > 0.0f))
        return 0;
    direction.normalize();
    const float length = ClampRayLength(ray, maxDistance);
    const btVector3 from = ToBt(ray.origin);
    const btVector3 to = from + direction * length;
    std::vector<btCollisionObject*> candidates;
    CandidateCollector collector(candidates);
    // Bullet's ray walk expects its callback to carry the inverse direction, the signs and the
    // length. An axis the ray does not move along gets a very large number in place of a division
    // by zero.
    collector.m_rayDirectionInverse = btVector3(direction.x() == 0 ? BT_LARGE_FLOAT : 1.0f / direction.x(),
                                                direction.y() == 0 ? BT_LARGE_FLOAT : 1.0f / direction.y(),
                                                direction.z() == 0 ? BT_LARGE_FLOAT : 1.0f / direction.z());
    collector.m_signs[0] = collector.m_rayDirectionInverse[0] < 0.0f;
    collector.m_signs[1] = collector.m_rayDirectionInverse[1] < 0.0f;
    collector.m_signs[2] = collector.m_rayDirectionInverse[2] < 0.0f;
    collector.m_lambda_max = direction.dot(to - from);
    m_Broadphase->rayTest(from, to, collector);
    int count = 0;
    Ray unit{ray.origin, FromBt(direction)};
    // Returns false only when the report asks to stop. A shape outside the group mask or missed by
    // the ray returns true, so the search goes on. A mask of 6 lets groups 1 and 2 through.
    auto test = [&](const Shape& shape) -> bool
    {
        if (!((groups >> (shape.GetGroup() & 31)) & 1u))
            return true;
        RaycastHit hit;
        if (!shape.Raycast(unit, length, hit))
            return true;
        ++count;
        return report.OnHit(hit);
    };
    for (btCollisionObject* object : candidates)
    {
        if (Shape* trigger = TriggerOf(object))
        {
            if (!test(*trigger))
                return count;
            continue;
        }
        Actor* actor = ActorOf(object);
        if (actor == nullptr)
            continue;
        // The broadphase box covers the whole actor, so its solid shapes are cast against one by
        // one, and each can give a hit of its own. Triggers are passed over because they come as
        // candidates themselves.
        for (const Shape* shape : actor->GetShapes())
        {
            if (!shape->IsTrigger() && !test(*shape))
                return count;
        }
    }
    return count;
}

void Scene::CandidateShapes(const Vec3& min, const Vec3& max, uint32_t groups, std::vector<Shape*>& out) const
{
    std::vector<btCollisionObject*> candidates;
    AabbCollector collector(candidates);
    m_Broadphase->aabbTest(ToBt(min), ToBt(max), collector);
    for (btCollisionObject* object : candidates)
    {
        if (Shape* trigger = TriggerOf(object))
        {
            if ((groups >> (trigger->GetGroup() & 31)) & 1u)
                out.push_back(trigger);
            continue;
        }
        if (Actor* actor = ActorOf(object))
        {
            // The box test was made against the actor as a whole, so a shape listed here may
            // itself lie outside the box. Callers that need to be exact go on to TestOverlap.
            // Results are appended; out is not cleared.
            for (Shape* shape : actor->GetShapes())
            {
                if (!shape->IsTrigger() && ((groups >> (shape->GetGroup() & 31)) & 1u))
                    out.push_back(shape);
            }
        }
    }
}

bool Scene::TestOverlap(const Shape& shape, btCollisionShape& query, const Pose& pose) const
{
    btCollisionShape* target = CollisionShapeOf(shape);
    if (target == nullptr)
        return false;
    const btTransform queryTransform = ToBt(pose);
    // A temporary object that is not added to the world, as Bullet's algorithms work on pairs of
    // collision objects and not on bare shapes.
    btCollisionObject queryObject;
    queryObject.setCollisionShape(&query);
    queryObject.setWorldTransform(queryTransform);
    const btCollisionObject* targetObject =
        shape.IsTrigger() ? shape.GetTriggerObject()
                          : static_cast<btCollisionObject*>(shape.GetActor().GetBulletBody());
    const btTransform targetTransform = ToBt(shape.GetGlobalPose());
    btCollisionObjectWrapper wrap0(nullptr, &query, &queryObject, queryTransform, -1, -1);
    btCollisionObjectWrapper wrap1(nullptr, target, targetObject, targetTransform, -1, -1);
    // No manifold is passed, so the points go to OverlapResult alone and the scene's real contacts
    // are not disturbed. Bullet returns null when it has no algorithm for two kinds of shape,
    // which counts as no overlap.
    btCollisionAlgorithm* algorithm =
        m_Dispatcher->findAlgorithm(&wrap0, &wrap1, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
    if (algorithm == nullptr)
        return false;
    OverlapResult result(&wrap0, &wrap1);
    algorithm->processCollision(&wrap0, &wrap1, m_World->getDispatchInfo(), &result);
    // The algorithm lives in memory from the dispatcher's pool, so its destructor is called by
    // hand and the memory handed back, rather than using delete.
    algorithm->~btCollisionAlgorithm();
    m_Dispatcher->freeCollisionAlgorithm(algorithm);
    return result.hit;
}

void Scene::OverlapSphereShapes(const Vec3& center, float radius, uint32_t groups, std::vector<Shape*>& out,
                                bool accurate) const
{
    std::vector<Shape*> candidates;
    CandidateShapes(Vec3{center.x - radius, center.y - radius, center.z - radius},
                    Vec3{center.x + radius, center.y + radius, center.z + radius}, groups, candidates);
    btSphereShape sphere(std::max(radius, 1e-6f));
    for (Shape* shape : candidates)
    {
        // Without accurate, a shape is listed as soon as its object's bounds meet the box around
        // the sphere, which is cheaper but takes in shapes that are merely near.
        if (!accurate || TestOverlap(*shape, sphere, Pose{Quat{}, center}))
            out.push_back(shape);
    }
}

bool Scene::CheckOverlapSphere(const Vec3& center, float radius, uint32_t groups) const
{
    std::vector<Shape*> shapes;
    OverlapSphereShapes(center, radius, groups, shapes, true);
    return !shapes.empty();
}

bool Scene::CheckOverlapCapsule(const Vec3& p0, const Vec3& p1, float radius, uint32_t groups) const
{
    const btVector3 a = ToBt(p0), b = ToBt(p1);
    const btVector3 axis = b - a;
    const float length = (float)axis.length();
    std::vector<Shape*> candidates;
    // The box around both end points, widened by the radius on each side, holds the whole capsule
    // whichever way the segment runs.
    CandidateShapes(
        Vec3{std::min(p0.x, p1.x) - radius, std::min(p0.y, p1.y) - radius, std::min(p0.z, p1.z) - radius},
        Vec3{std::max(p0.x, p1.x) + radius, std::max(p0.y, p1.y) + radius, std::max(p0.z, p1.z) + radius},
        groups, candidates);
    btCapsuleShape capsule(std::max(radius, 1e-6f), length);
    // The capsule's own axis is Y: turn Y onto the segment.
    btQuaternion rotation = btQuaternion::getIdentity();
    // For two end points that coincide there is no direction to turn to and the division would
    // fail; the capsule then works as a sphere and needs no rotation. Its length is the distance
    // between the centres of its caps, so the midpoint of the segment is its position.
    if (length > 1e-6f)
    {
        btVector3 up(0, 1, 0);
        btVector3 along = axis / length;
        rotation = shortestArcQuatNormalize2(up, along);
    }
    const Pose pose{FromBt(rotation), FromBt((a + b) * 0.5f)};
    for (Shape* shape : candidates)
    {
        if (TestOverlap(*shape, capsule, pose))
            return true;
    }
    return false;
}
} // namespace tumble
