#include "External/Tumble/Tumble.h"

#include <btBulletDynamicsCommon.h>

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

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

btTransform PoseToBt(const Pose& pose)
{
    btQuaternion q(pose.rotation.x, pose.rotation.y, pose.rotation.z, pose.rotation.w);
    if (q.length2() < 1e-12f)
        q = btQuaternion::getIdentity();
    else
        q.normalize();
    return btTransform(q, ToBt(pose.position));
}

bool IsUnit(const Vec3& v)
{
    return std::fabs(v.x * v.x + v.y * v.y + v.z * v.z - 1.0f) < 1e-3f;
}

float Dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

/// The joint frame of one slot, given in its actor's frame (or the world), moved into the frame Bullet
/// simulates: the body's centre of mass. Columns: first, second and third axis.
btTransform SlotFrame(const JointDesc& desc, int slot, const btVector3& first, const btVector3& second)
{
    const btVector3 third = first.cross(second);
    btMatrix3x3 basis(first.x(), second.x(), third.x(), first.y(), second.y(), third.y(), first.z(),
                      second.z(), third.z());
    btTransform frame(basis, ToBt(desc.localAnchor[slot]));
    if (desc.actors[slot] != nullptr)
        frame = PoseToBt(desc.actors[slot]->GetCMassLocalPose()).inverse() * frame;
    return frame;
}

btRigidBody& BodyOf(Actor* actor)
{
    return actor != nullptr ? *actor->GetBulletBody() : btTypedConstraint::getFixedBody();
}

void WakeActors(const JointDesc& desc)
{
    for (Actor* actor : desc.actors)
    {
        if (actor != nullptr && actor->IsDynamic())
            actor->WakeUp();
    }
}

// The 6-DoF constraint's angular indices: twist about the joint axis, then the two swings.
const int kTwist = 3, kSwing1 = 4, kSwing2 = 5;

// Half a turn as a float, the bound of angular limits: 180 degrees reach the kit as exactly this.
const float kLimitPi = 3.14159274f;

void SetAxisMotion(btGeneric6DofSpring2Constraint& constraint, int index, int motion, float low, float high)
{
    if (motion == kD6Locked)
        low = high = 0.0f;
    else if (motion == kD6Free)
    {
        low = 1.0f;
        high = -1.0f;
    }
    constraint.setLimit(index, low, high);
}

// A motor about axis (in the world) asks the solver for no more than its bodies can turn against each other,
// and for no larger an impulse in one step than takes them from that speed one way to it the other: a target
// or a force past those would only hand the solver an impulse that grows with them, without bound.
struct MotorBound
{
    float speed = 0.0f;
    float impulse = 0.0f;
};

MotorBound BoundMotor(const JointDesc& desc, btRigidBody& a, btRigidBody& b, const btVector3& axis)
{
    MotorBound bound;
    btScalar inverse = 0.0f;
    for (int slot = 0; slot < 2; ++slot)
    {
        const Actor* actor = desc.actors[slot];
        if (actor == nullptr || !actor->IsDynamic() || actor->ReadBodyFlag(kBodyKinematic))
            continue;
        btRigidBody& body = slot == 0 ? a : b;
        bound.speed += actor->GetSolvedTurnLimit();
        inverse += axis.dot(body.getInvInertiaTensorWorld() * axis);
    }
    bound.impulse = inverse > 0.0f ? (float)(2.0f * bound.speed / inverse) : 0.0f;
    return bound;
}

void SetDrive(btGeneric6DofSpring2Constraint& constraint, int index, const JointDriveDesc& drive,
              float target, float targetVelocity)
{
    const bool position = (drive.driveType & kDrivePosition) != 0;
    const bool velocity = (drive.driveType & kDriveVelocity) != 0;
    constraint.enableSpring(index, position);
    if (position)
    {
        constraint.setStiffness(index, drive.spring);
        constraint.setDamping(index, drive.damping);
        constraint.setEquilibriumPoint(index, target);
    }
    constraint.enableMotor(index, velocity);
    if (velocity)
    {
        constraint.setTargetVelocity(index, targetVelocity);
        constraint.setMaxMotorForce(index, drive.forceLimit);
    }
}

/// How far a D6 joint lets its frame turn about one angular axis, in radians: none when locked, the larger of
/// its limits when limited, any angle when free or when a limit is soft (its spring gives as far as it is
/// pushed).
float AngularReach(int motion, const JointLimitSoftDesc& low, const JointLimitSoftDesc& high)
{
    if (motion == kD6Locked)
        return 0.0f;
    if (motion == kD6Limited && !(low.spring > 0.0f) && !(high.spring > 0.0f))
        return std::max(std::fabs(low.value), std::fabs(high.value));
    return SIMD_INFINITY;
}

/// A turn of actor 0's joint frame against actor 1's, split into a twist about actor 0's own first axis and a
/// swing that lays actor 1's first axis onto it along the shortest arc: angles about the joint's axes, the
/// twist in (-pi, pi], the swing as a vector in actor 1's frame about its second and third axes.
struct SwingTwist
{
    btScalar twist = 0.0f;
    btScalar swing1 = 0.0f, swing2 = 0.0f;
};

SwingTwist SplitSwingTwist(const btMatrix3x3& frameA, const btMatrix3x3& frameB)
{
    btQuaternion q;
    (frameB.transpose() * frameA).getRotation(q);
    SwingTwist split;
    split.twist = 2.0f * std::atan2(q.x(), q.w());
    if (split.twist > SIMD_PI)
        split.twist -= SIMD_2_PI;
    else if (split.twist <= -SIMD_PI)
        split.twist += SIMD_2_PI;
    btQuaternion swing = q * btQuaternion(btVector3(1, 0, 0), -split.twist);
    if (swing.w() < 0.0f)
        swing = -swing;
    const btScalar sine = std::sqrt(swing.y() * swing.y() + swing.z() * swing.z());
    if (sine > 1e-7f)
    {
        const btScalar angle = 2.0f * std::atan2(sine, swing.w());
        split.swing1 = angle * swing.y() / sine;
        split.swing2 = angle * swing.z() / sine;
    }
    return split;
}

/// How far a D6 joint's frame may turn, or has turned, about each angular axis: the reach of its motion, or
/// the present angle when that is further (a limit cut below it).
struct AngularReaches
{
    float twist, swing1, swing2;
};

AngularReaches Reaches(const JointDesc& desc, const SwingTwist& now)
{
    AngularReaches reach;
    reach.twist = std::max(AngularReach(desc.twistMotion, desc.twistLimit.low, desc.twistLimit.high),
                           (float)std::fabs(now.twist));
    reach.swing1 = std::max(AngularReach(desc.swing1Motion, desc.swing1Limit, desc.swing1Limit),
                            (float)std::fabs(now.swing1));
    reach.swing2 = std::max(AngularReach(desc.swing2Motion, desc.swing2Limit, desc.swing2Limit),
                            (float)std::fabs(now.swing2));
    return reach;
}

/// A split into angles about three axes holds only while its middle angle stays within a quarter turn: past
/// it the split flips the other two by half a turn. A joint whose every angular axis may turn that far, but
/// not all freely, has its angular limits held as a swing-twist limit instead.
bool UsesSwingTwist(const JointDesc& desc, const AngularReaches& reach)
{
    const bool allFree =
        desc.twistMotion == kD6Free && desc.swing1Motion == kD6Free && desc.swing2Motion == kD6Free;
    const float quarter = 0.5f * kLimitPi;
    return !allFree && reach.twist >= quarter && reach.swing1 >= quarter && reach.swing2 >= quarter;
}

/// The order in which a D6 joint's rotation is split into angles about its axes. A swing 1 that may go
/// further than a quarter turn would, as the middle angle, throw its body against the other two limits: such
/// a joint takes as its middle axis whichever of the twist and swing 2 may turn least.
RotateOrder AngularOrder(const AngularReaches& reach)
{
    if (reach.swing1 < 0.5f * kLimitPi)
        return RO_XYZ;
    if (reach.swing1 <= reach.twist && reach.swing1 <= reach.swing2)
        return RO_XYZ;
    return reach.swing2 <= reach.twist ? RO_XZY : RO_YXZ;
}

// The share of its excess a limit takes back in a step (the 6-DoF constraint's own), and the fastest a body
// beyond a limit is brought back, radians a second.
const btScalar kStopErp = 0.2f;
const btScalar kMaxReturn = 4.0f;

/// What a limit does at one side: its bounce (a share of the speed it met given back, within [0, 1]: a limit
/// adds no speed), and, with a spring above 0, the spring and damper that pull a body beyond it back instead
/// of a hard stop.
struct LimitSide
{
    btScalar bounce = 0.0f;
    btScalar spring = 0.0f;
    btScalar damping = 0.0f;
};

LimitSide SideOf(const JointLimitSoftDesc& limit)
{
    LimitSide side;
    side.bounce = limit.restitution > 0.0f ? std::min(limit.restitution, 1.0f) : 0.0f;
    side.spring = limit.spring > 0.0f ? limit.spring : 0.0f;
    side.damping = limit.damping > 0.0f ? limit.damping : 0.0f;
    return side;
}

bool BouncesOrGives(const LimitSide& side)
{
    return side.bounce > 0.0f || side.spring > 0.0f;
}

/// The D6 joint's constraint: the 6-DoF spring constraint, with limit rows of its own for the angular limits
/// it cannot hold as set. Its own stops slow a body down before it reaches them, so nothing is left to
/// bounce, and know no spring: a bouncy or soft angular limit is held here, its 6-DoF limit set free. A joint
/// whose every angular axis may turn a quarter turn or more holds all its angular limits here, as a
/// swing-twist limit: the twist about actor 0's own axis within its low and high limits, and the swing of
/// that axis away from actor 1's within the ellipse through the two swing limits (a free swing leaves its
/// side of the ellipse open). A hard limit row looks one step ahead, so a body stops at the limit instead of
/// passing it first, or, bouncy, leaves it at its bounce times the speed it met it with; one beyond it (a
/// limit cut below the present angle) is brought back along the way it left. A soft limit lets a body pass
/// and pulls it back with its spring and damper, taken implicitly over the step so that a stiff spring stays
/// stable. Linear motions and drives stay the 6-DoF constraint's own.
class D6Constraint : public btGeneric6DofSpring2Constraint
{
public:
    D6Constraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA, const btTransform& frameB,
                 RotateOrder order, bool swingTwist)
        : btGeneric6DofSpring2Constraint(a, b, frameA, frameB, order), m_SwingTwistMode(swingTwist)
    {
    }

    /// The swing-twist limit, in radians; a free axis gives SIMD_INFINITY (the twist: -/+ SIMD_INFINITY).
    /// Sides: the twist's low and high, swing 1, swing 2.
    void SetSwingTwistLimits(btScalar low, btScalar high, btScalar swing1, btScalar swing2,
                             const LimitSide (&sides)[4])
    {
        m_Low = low;
        m_High = high;
        m_Swing1 = swing1;
        m_Swing2 = swing2;
        for (int i = 0; i < 4; ++i)
            m_Sides[i] = sides[i];
    }

    /// An angular axis of the 6-DoF split (0 twist, 1 swing 1, 2 swing 2) whose limits are held here, or, not
    /// held, left to the 6-DoF constraint.
    void HoldAxisLimits(int axis, bool held, btScalar low, btScalar high, const LimitSide& lowSide,
                        const LimitSide& highSide)
    {
        m_Axes[axis] = HeldAxis{held, low, high, lowSide, highSide};
    }

    /// Whether the linear motions are all locked: a body then turns about the anchor, which its spring meets.
    void SetPinned(bool pinned) { m_Pinned = pinned; }

    void getInfo1(btConstraintInfo1* info) override
    {
        btGeneric6DofSpring2Constraint::getInfo1(info);
        m_BaseRows = info->m_numConstraintRows;
        m_RowCount = 0;
        if (m_SwingTwistMode)
            AddSwingTwistRows();
        else
        {
            // The 6-DoF constraint's angles grow with body A's angular velocity against B's along its axes.
            for (int i = 0; i < 3; ++i)
            {
                const HeldAxis& held = m_Axes[i];
                if (!held.held)
                    continue;
                const btScalar angle = getAngle(i);
                const btVector3 axis = getAxis(i);
                AddRow(-axis, held.high - angle, held.highSide);
                AddRow(axis, angle - held.low, held.lowSide);
            }
        }
        info->m_numConstraintRows += m_RowCount;
        info->nub = std::max(0, info->nub - m_RowCount);
    }

    void getInfo2(btConstraintInfo2* info) override
    {
        btGeneric6DofSpring2Constraint::getInfo2(info);
        const btVector3 turn = getRigidBodyA().getAngularVelocity() - getRigidBodyB().getAngularVelocity();
        const btScalar dt = info->fps > 0.0f ? 1.0f / info->fps : 0.0f;
        for (int i = 0; i < m_RowCount; ++i)
        {
            const Row& row = m_Rows[i];
            const int s = (m_BaseRows + i) * info->rowskip;
            for (int k = 0; k < 3; ++k)
            {
                info->m_J1angularAxis[s + k] = row.axis[k];
                if (info->m_J2angularAxis != nullptr)
                    info->m_J2angularAxis[s + k] = -row.axis[k];
            }
            const btScalar opening = row.axis.dot(turn);
            const btScalar closing = -opening;
            info->m_lowerLimit[s] = 0.0f;
            info->m_upperLimit[s] = SIMD_INFINITY;
            info->cfm[s] = 0.0f;
            if (row.side.spring > 0.0f)
            {
                // Implicit Euler over the step: the impulse that leaves the body where spring and damper, met
                // at the step's end, would have it. Bounded so that it never pulls.
                const btScalar k = row.side.spring, c = row.side.damping, x = -row.margin;
                const btScalar inertia = RowInertia(row.axis);
                const btScalar soft = dt * c + dt * dt * k;
                btScalar impulse = 0.0f;
                if (inertia > 0.0f)
                    impulse = (dt * k * x + soft * closing) * inertia / (inertia + soft);
                if (!(impulse > 0.0f) || !std::isfinite(impulse))
                {
                    info->m_upperLimit[s] = 0.0f;
                    info->m_constraintError[s] = 0.0f;
                    continue;
                }
                // Aimed past what the impulse gives, so that the impulse bound is what holds.
                info->m_upperLimit[s] = impulse;
                info->m_constraintError[s] = opening + 2.0f * impulse / inertia;
                continue;
            }
            // Beyond the limit: back towards it at the stop rate; inside it: no further than its edge this
            // step. A body that meets it within the step leaves it at its bounce times the speed it came
            // with.
            btScalar error = row.margin < 0.0f ? std::min(-row.margin * info->fps * kStopErp, kMaxReturn)
                                               : -row.margin * info->fps;
            if (row.side.bounce > 0.0f && closing > std::max(row.margin, btScalar(0.0f)) * info->fps)
                error = std::max(error, row.side.bounce * closing);
            info->m_constraintError[s] = error;
        }
    }

private:
    struct Row
    {
        btVector3 axis;  // the angular velocity of body A against B along it opens the margin
        btScalar margin; // how far inside the limit, radians; below 0 beyond it
        LimitSide side;
    };
    struct HeldAxis
    {
        bool held = false;
        btScalar low = 0.0f, high = 0.0f;
        LimitSide lowSide, highSide;
    };

    /// A hard limit's row is made near it, a soft one's only beyond it.
    void AddRow(const btVector3& axis, btScalar margin, const LimitSide& side)
    {
        const btScalar near = 0.5f; // radians from a hard limit at which its row is made
        if (side.spring > 0.0f ? !(margin < 0.0f) : !(margin < near))
            return;
        if (m_RowCount < kMaxRows)
            m_Rows[m_RowCount++] = Row{axis, margin, side};
    }

    void AddSwingTwistRows()
    {
        const btMatrix3x3 a = getCalculatedTransformA().getBasis();
        const btMatrix3x3 b = getCalculatedTransformB().getBasis();
        const SwingTwist now = SplitSwingTwist(a, b);
        const btVector3 axisA = a.getColumn(0), axisB = b.getColumn(0);
        const btScalar along = 1.0f + axisA.dot(axisB);
        // The twist changes at the relative angular velocity along this vector (half-way between both axes).
        if (along > 1e-3f)
        {
            const btVector3 twistAxis = (axisA + axisB) / along;
            if (m_High < SIMD_INFINITY)
                AddRow(-twistAxis, m_High - now.twist, m_Sides[1]);
            if (m_Low > -SIMD_INFINITY)
                AddRow(twistAxis, now.twist - m_Low, m_Sides[0]);
        }
        // The swing: how far inside the ellipse it lies, measured along its gradient.
        const btScalar limit1 = std::max(m_Swing1, btScalar(1e-3f)),
                       limit2 = std::max(m_Swing2, btScalar(1e-3f));
        if (m_Swing1 < SIMD_INFINITY || m_Swing2 < SIMD_INFINITY)
        {
            const btScalar u = m_Swing1 < SIMD_INFINITY ? now.swing1 / limit1 : 0.0f;
            const btScalar v = m_Swing2 < SIMD_INFINITY ? now.swing2 / limit2 : 0.0f;
            const btScalar e = std::sqrt(u * u + v * v);
            if (e > 1e-6f)
            {
                const btScalar gu = m_Swing1 < SIMD_INFINITY ? u / (limit1 * e) : 0.0f;
                const btScalar gv = m_Swing2 < SIMD_INFINITY ? v / (limit2 * e) : 0.0f;
                const btScalar slope = std::sqrt(gu * gu + gv * gv);
                const btScalar inside = (1.0f - e) / slope;
                // Between the two swings' limits, their settings blend as the swing leans to each.
                const btScalar w1 = u * u / (e * e), w2 = 1.0f - w1;
                const LimitSide& s1 = m_Sides[2];
                const LimitSide& s2 = m_Sides[3];
                const LimitSide side{w1 * s1.bounce + w2 * s2.bounce, w1 * s1.spring + w2 * s2.spring,
                                     w1 * s1.damping + w2 * s2.damping};
                const btVector3 direction = b * btVector3(0.0f, gu / slope, gv / slope);
                AddRow(-direction, inside, side);
            }
        }
    }

    /// The inertia the row's impulse meets: each moving body's about the row's axis (about the anchor when
    /// the joint pins it there), the two in series.
    btScalar RowInertia(const btVector3& axis) const
    {
        const btRigidBody* bodies[2] = {&getRigidBodyA(), &getRigidBodyB()};
        const btVector3 anchors[2] = {getCalculatedTransformA().getOrigin(),
                                      getCalculatedTransformB().getOrigin()};
        const btScalar length2 = axis.length2();
        btScalar inverse = 0.0f;
        for (int k = 0; k < 2; ++k)
        {
            const btRigidBody& body = *bodies[k];
            if (!(body.getInvMass() > 0.0f))
                continue;
            const btScalar turn = axis.dot(body.getInvInertiaTensorWorld() * axis);
            if (!(turn > 0.0f))
                continue;
            btScalar inertia = 1.0f / turn;
            if (m_Pinned && length2 > 0.0f)
            {
                const btVector3 arm = anchors[k] - body.getCenterOfMassPosition();
                inertia += arm.cross(axis).length2() / (length2 * length2) / body.getInvMass();
            }
            inverse += 1.0f / inertia;
        }
        return inverse > 0.0f ? 1.0f / inverse : 0.0f;
    }

    static const int kMaxRows = 6;
    bool m_SwingTwistMode;
    bool m_Pinned = false;
    btScalar m_Low = -SIMD_INFINITY, m_High = SIMD_INFINITY;
    btScalar m_Swing1 = SIMD_INFINITY, m_Swing2 = SIMD_INFINITY;
    LimitSide m_Sides[4];
    HeldAxis m_Axes[3];
    Row m_Rows[kMaxRows];
    int m_RowCount = 0;
    int m_BaseRows = 0;
};

/// Angles about the joint's own axes that turn its frame by rotation (axis times angle).
btVector3 RotationAngles(const Quat& rotation)
{
    btQuaternion q(rotation.x, rotation.y, rotation.z, rotation.w);
    if (q.length2() < 1e-12f)
        return btVector3(0, 0, 0);
    q.normalize();
    const btScalar angle = q.getAngle();
    btVector3 axis = q.getAxis();
    if (angle > SIMD_PI)
        return axis * (angle - SIMD_2_PI);
    return axis * angle;
}
} // namespace

const char* Joint::Validate(const JointDesc& desc)
{
    if (desc.actors[0] == desc.actors[1])
        return "Joint descriptor is invalid: both actors are the same or absent";
    if (!(desc.maxForce > 0.0f) || !(desc.maxTorque > 0.0f))
        return "Joint descriptor is invalid: break limits must be above 0";
    for (int slot = 0; slot < 2; ++slot)
    {
        if (!IsUnit(desc.localAxis[slot]) || !IsUnit(desc.localNormal[slot]) ||
            std::fabs(Dot(desc.localAxis[slot], desc.localNormal[slot])) > 1e-3f)
            return "Joint descriptor is invalid: local axes must be unit length and perpendicular";
    }
    switch (desc.type)
    {
    case kJointRevolute:
        if (desc.limit.low.value > desc.limit.high.value)
            return "Revolute joint descriptor is invalid: low limit above high limit";
        if (desc.limit.low.restitution < 0.0f || desc.limit.low.restitution > 1.0f ||
            desc.limit.high.restitution < 0.0f || desc.limit.high.restitution > 1.0f ||
            desc.limit.low.hardness < 0.0f || desc.limit.low.hardness > 1.0f ||
            desc.limit.high.hardness < 0.0f || desc.limit.high.hardness > 1.0f)
            return "Revolute joint descriptor is invalid: limit bounce and hardness lie in [0, 1]";
        if (desc.motor.maxForce < 0.0f || desc.spring.spring < 0.0f || desc.spring.damper < 0.0f)
            return "Revolute joint descriptor is invalid: negative motor force, spring or damper";
        break;
    case kJointDistance:
        if (desc.minDistance < 0.0f || desc.maxDistance < 0.0f || desc.spring.spring < 0.0f ||
            desc.spring.damper < 0.0f)
            return "Distance joint descriptor is invalid: negative distance, spring or damper";
        if ((desc.distanceFlags & kDistanceMinEnforced) && (desc.distanceFlags & kDistanceMaxEnforced) &&
            desc.minDistance > desc.maxDistance)
            return "Distance joint descriptor is invalid: minimum distance above maximum";
        break;
    case kJointD6:
        if (desc.twistLimit.low.value > desc.twistLimit.high.value)
            return "D6 joint descriptor is invalid: twist low limit above high limit";
        // Written so that a limit that is no number is refused too.
        if (desc.twistMotion == kD6Limited &&
            !(desc.twistLimit.low.value >= -kLimitPi && desc.twistLimit.high.value <= kLimitPi))
            return "D6 joint descriptor is invalid: a limited twist's limits lie in [-pi, pi]";
        for (int swing = 0; swing < 2; ++swing)
        {
            const int motion = swing == 0 ? desc.swing1Motion : desc.swing2Motion;
            const int other = swing == 0 ? desc.swing2Motion : desc.swing1Motion;
            const float limit = swing == 0 ? desc.swing1Limit.value : desc.swing2Limit.value;
            if (motion != kD6Limited)
                continue;
            if (!(limit >= 0.0f && limit <= kLimitPi))
                return "D6 joint descriptor is invalid: a limited swing's limit lies in [0, pi]";
            if (other == kD6Free && !(limit <= 0.5f * kLimitPi))
                return "D6 joint descriptor is invalid: a limited swing's limit is at most pi/2 while the "
                       "other swing is free";
        }
        if ((desc.d6Flags & kD6SlerpDrive) &&
            (desc.twistMotion == kD6Locked || desc.swing1Motion == kD6Locked ||
             desc.swing2Motion == kD6Locked))
            return "D6 joint descriptor is invalid: the slerp drive needs all three angular motions unlocked";
        break;
    default:
        return "Joint descriptor is invalid: unknown joint type";
    }
    return nullptr;
}

Joint::Joint(Scene& scene, const JointDesc& desc) : m_Scene(&scene), m_Desc(desc)
{
    Build();
}

Joint::~Joint()
{
    Unbuild();
}

void Joint::Unbuild()
{
    if (m_Constraint != nullptr)
        m_Scene->GetWorld().removeConstraint(m_Constraint.get());
    m_Constraint.reset();
    m_Feedback.reset();
}

void Joint::Unbind()
{
    Unbuild();
    m_State = kJointUnbound;
}

void Joint::Build()
{
    Unbuild();
    m_State = kJointSimulating;
    m_SpringHinge = false;
    WakeActors(m_Desc);
    if (m_Desc.type == kJointDistance)
        return; // stepped by hand
    btRigidBody& bodyA = BodyOf(m_Desc.actors[0]);
    btRigidBody& bodyB = BodyOf(m_Desc.actors[1]);
    if (m_Desc.type == kJointRevolute && !(m_Desc.revoluteFlags & kRevoluteSpringEnabled))
    {
        // The hinge turns about the frame's third axis.
        const btTransform frameA = SlotFrame(m_Desc, 0, ToBt(m_Desc.localNormal[0]),
                                             ToBt(m_Desc.localAxis[0]).cross(ToBt(m_Desc.localNormal[0])));
        const btTransform frameB = SlotFrame(m_Desc, 1, ToBt(m_Desc.localNormal[1]),
                                             ToBt(m_Desc.localAxis[1]).cross(ToBt(m_Desc.localNormal[1])));
        m_Constraint = std::make_unique<btHingeConstraint>(bodyA, bodyB, frameA, frameB);
    }
    else
    {
        // Twist about the joint axis (the frame's first axis), swings about the normal and the third axis.
        const btTransform frameA =
            SlotFrame(m_Desc, 0, ToBt(m_Desc.localAxis[0]), ToBt(m_Desc.localNormal[0]));
        const btTransform frameB =
            SlotFrame(m_Desc, 1, ToBt(m_Desc.localAxis[1]), ToBt(m_Desc.localNormal[1]));
        m_SwingTwist = false;
        RotateOrder order = RO_XYZ;
        if (m_Desc.type == kJointD6)
        {
            // A live joint given new limits may stand beyond them: its present angles count too.
            const SwingTwist now = SplitSwingTwist(bodyA.getWorldTransform().getBasis() * frameA.getBasis(),
                                                   bodyB.getWorldTransform().getBasis() * frameB.getBasis());
            const AngularReaches reach = Reaches(m_Desc, now);
            order = AngularOrder(reach);
            m_SwingTwist = UsesSwingTwist(m_Desc, reach);
        }
        if (m_Desc.type == kJointD6)
            m_Constraint = std::make_unique<D6Constraint>(bodyA, bodyB, frameA, frameB, order, m_SwingTwist);
        else
            m_Constraint =
                std::make_unique<btGeneric6DofSpring2Constraint>(bodyA, bodyB, frameA, frameB, order);
        m_SpringHinge = m_Desc.type == kJointRevolute;
    }
    m_Feedback = std::make_unique<btJointFeedback>();
    m_Constraint->setJointFeedback(m_Feedback.get());
    m_Constraint->enableFeedback(true);
    m_Constraint->setUserConstraintPtr(this);
    m_Scene->GetWorld().addConstraint(m_Constraint.get(), (m_Desc.jointFlags & 1) == 0);
    PreStep(1.0f / 60.0f);
}

bool Joint::LoadFromDesc(const JointDesc& desc)
{
    if (const char* reason = Validate(desc))
    {
        if (m_Scene->m_Output != nullptr)
            m_Scene->m_Output->ReportError(1, reason, __FILE__, __LINE__);
        return false;
    }
    m_Desc = desc;
    Build();
    return true;
}

void Joint::SetBreakable(float maxForce, float maxTorque)
{
    m_Desc.maxForce = maxForce;
    m_Desc.maxTorque = maxTorque;
}

void Joint::SetLimits(const JointLimitPairDesc& limits)
{
    m_Desc.limit = limits;
    WakeActors(m_Desc);
}

void Joint::SetMotor(const MotorDesc& motor)
{
    m_Desc.motor = motor;
    WakeActors(m_Desc);
}

void Joint::SetSpring(const SpringDesc& spring)
{
    m_Desc.spring = spring;
    WakeActors(m_Desc);
}

void Joint::SetFlags(uint32_t flags)
{
    const bool rebuild = ((flags ^ m_Desc.revoluteFlags) & kRevoluteSpringEnabled) != 0;
    m_Desc.revoluteFlags = flags;
    if (rebuild && m_State == kJointSimulating)
        Build();
    WakeActors(m_Desc);
}

void Joint::SetDriveOrientation(const Quat& rotation)
{
    m_Desc.driveOrientation = rotation;
    WakeActors(m_Desc);
}

float Joint::GetAngle() const
{
    if (m_Constraint == nullptr || m_Desc.type != kJointRevolute)
        return 0.0f;
    if (m_SpringHinge)
    {
        auto* constraint = static_cast<btGeneric6DofSpring2Constraint*>(m_Constraint.get());
        constraint->calculateTransforms();
        return (float)constraint->getAngle(0);
    }
    return (float)static_cast<btHingeConstraint*>(m_Constraint.get())->getHingeAngle();
}

float Joint::GetVelocity() const
{
    if (m_Constraint == nullptr || m_Desc.type != kJointRevolute)
        return 0.0f;
    const btRigidBody& a = m_Constraint->getRigidBodyA();
    const btRigidBody& b = m_Constraint->getRigidBodyB();
    const btVector3 axis = m_Desc.actors[0] != nullptr
                               ? a.getWorldTransform().getBasis() *
                                     (PoseToBt(m_Desc.actors[0]->GetCMassLocalPose()).getBasis().inverse() *
                                      ToBt(m_Desc.localAxis[0]))
                               : ToBt(m_Desc.localAxis[0]);
    return (float)((a.getAngularVelocity() - b.getAngularVelocity()).dot(axis));
}

void Joint::PreStep(float dt)
{
    if (m_State != kJointSimulating)
        return;
    if (m_Desc.type == kJointDistance)
    {
        m_HandForce = 0.0f;
        btRigidBody& a = BodyOf(m_Desc.actors[0]);
        btRigidBody& b = BodyOf(m_Desc.actors[1]);
        const btVector3 localA = SlotFrame(m_Desc, 0, btVector3(1, 0, 0), btVector3(0, 1, 0)).getOrigin();
        const btVector3 localB = SlotFrame(m_Desc, 1, btVector3(1, 0, 0), btVector3(0, 1, 0)).getOrigin();
        const btVector3 pA = a.getWorldTransform() * localA;
        const btVector3 pB = m_Desc.actors[1] != nullptr ? b.getWorldTransform() * localB : localB;
        btVector3 delta = pB - pA;
        const btScalar distance = delta.length();
        if (distance < 1e-6f)
            return;
        const btVector3 n = delta / distance;
        const btVector3 rA = pA - a.getCenterOfMassPosition();
        const btVector3 rB = pB - b.getCenterOfMassPosition();
        const btScalar separating = (b.getVelocityInLocalPoint(rB) - a.getVelocityInLocalPoint(rA)).dot(n);
        const bool maxOn = (m_Desc.distanceFlags & kDistanceMaxEnforced) != 0;
        const bool minOn = (m_Desc.distanceFlags & kDistanceMinEnforced) != 0;
        if (m_Desc.distanceFlags & kDistanceSpringEnabled)
        {
            // A spring outside the range pulls the anchors back towards it.
            btScalar excess = 0.0f;
            if (maxOn && distance > m_Desc.maxDistance)
                excess = distance - m_Desc.maxDistance;
            else if (minOn && distance < m_Desc.minDistance)
                excess = distance - m_Desc.minDistance;
            else
                return;
            const btScalar force = m_Desc.spring.spring * excess + m_Desc.spring.damper * separating;
            a.applyForce(n * force, rA);
            b.applyForce(-n * force, rB);
            m_HandForce = std::fabs((float)force);
            return;
        }
        // A hard range: when the anchors would leave it within this step, an impulse brings them to its
        // edge instead (an excess already there is corrected a fifth at a time).
        // The separating speed includes what gravity adds within the step.
        const btVector3 gravityA = a.getInvMass() > 0.0f ? a.getGravity() : btVector3(0, 0, 0);
        const btVector3 gravityB =
            m_Desc.actors[1] != nullptr && b.getInvMass() > 0.0f ? b.getGravity() : btVector3(0, 0, 0);
        const btScalar moving = separating + (gravityB - gravityA).dot(n) * dt;
        btScalar wanted = 0.0f;
        const btScalar overMax = distance - m_Desc.maxDistance;
        const btScalar underMin = distance - m_Desc.minDistance;
        if (maxOn && overMax + moving * dt > 0.0f)
            wanted = moving + (overMax > 0.0f ? 0.2f * overMax : overMax) / dt;
        else if (minOn && underMin + moving * dt < 0.0f)
            wanted = moving + (underMin < 0.0f ? 0.2f * underMin : underMin) / dt;
        if (wanted == 0.0f || dt <= 0.0f)
            return;
        const btScalar denominator =
            a.computeImpulseDenominator(pA, n) +
            (m_Desc.actors[1] != nullptr ? b.computeImpulseDenominator(pB, n) : 0.0f);
        if (denominator <= 0.0f)
            return;
        const btScalar impulse = wanted / denominator;
        a.applyImpulse(n * impulse, rA);
        if (m_Desc.actors[1] != nullptr)
            b.applyImpulse(-n * impulse, rB);
        m_HandForce = std::fabs((float)(impulse / dt));
        return;
    }
    if (m_Desc.type == kJointRevolute && !m_SpringHinge)
    {
        auto* hinge = static_cast<btHingeConstraint*>(m_Constraint.get());
        if (m_Desc.revoluteFlags & kRevoluteLimitEnabled)
        {
            // The hinge sends a body back from a limit at its relaxation factor times its bias factor of the
            // speed it met the limit with; it keeps one bounce for both limits, their mean.
            const float bias = 0.3f;
            const float bounce = 0.5f * (m_Desc.limit.low.restitution + m_Desc.limit.high.restitution);
            hinge->setLimit(m_Desc.limit.low.value, m_Desc.limit.high.value, 0.9f, bias, bounce / bias);
        }
        else
            hinge->setLimit(1.0f, -1.0f);
        const bool motor = (m_Desc.revoluteFlags & kRevoluteMotorEnabled) != 0;
        const btVector3 axis = hinge->getRigidBodyA().getWorldTransform().getBasis() *
                               hinge->getAFrame().getBasis().getColumn(2);
        const MotorBound bound = BoundMotor(m_Desc, hinge->getRigidBodyA(), hinge->getRigidBodyB(), axis);
        hinge->enableAngularMotor(motor, std::clamp(m_Desc.motor.velTarget, -bound.speed, bound.speed),
                                  std::min(m_Desc.motor.maxForce * dt, bound.impulse));
        return;
    }
    auto* constraint = static_cast<btGeneric6DofSpring2Constraint*>(m_Constraint.get());
    if (m_Desc.type == kJointRevolute)
    {
        for (int i = 0; i < 3; ++i)
            constraint->setLimit(i, 0.0f, 0.0f);
        constraint->setLimit(kSwing1, 0.0f, 0.0f);
        constraint->setLimit(kSwing2, 0.0f, 0.0f);
        if (m_Desc.revoluteFlags & kRevoluteLimitEnabled)
            constraint->setLimit(kTwist, m_Desc.limit.low.value, m_Desc.limit.high.value);
        else
            constraint->setLimit(kTwist, 1.0f, -1.0f);
        constraint->enableSpring(kTwist, true);
        constraint->setStiffness(kTwist, m_Desc.spring.spring);
        constraint->setDamping(kTwist, m_Desc.spring.damper);
        constraint->setEquilibriumPoint(kTwist, m_Desc.spring.targetValue);
        const bool motor = (m_Desc.revoluteFlags & kRevoluteMotorEnabled) != 0;
        constraint->enableMotor(kTwist, motor);
        if (motor)
        {
            constraint->calculateTransforms();
            const MotorBound bound = BoundMotor(m_Desc, constraint->getRigidBodyA(),
                                                constraint->getRigidBodyB(), constraint->getAxis(kTwist - 3));
            constraint->setTargetVelocity(kTwist,
                                          std::clamp(m_Desc.motor.velTarget, -bound.speed, bound.speed));
            constraint->setMaxMotorForce(kTwist, std::min(m_Desc.motor.maxForce, bound.impulse / dt));
        }
        return;
    }
    // D6.
    const int linear[3] = {m_Desc.xMotion, m_Desc.yMotion, m_Desc.zMotion};
    const float position[3] = {m_Desc.drivePosition.x, m_Desc.drivePosition.y, m_Desc.drivePosition.z};
    const float velocity[3] = {m_Desc.driveLinearVelocity.x, m_Desc.driveLinearVelocity.y,
                               m_Desc.driveLinearVelocity.z};
    const JointDriveDesc* linearDrives[3] = {&m_Desc.xDrive, &m_Desc.yDrive, &m_Desc.zDrive};
    for (int i = 0; i < 3; ++i)
    {
        SetAxisMotion(*constraint, i, linear[i], -m_Desc.linearLimit.value, m_Desc.linearLimit.value);
        SetDrive(*constraint, i, *linearDrives[i], position[i], velocity[i]);
    }
    auto* d6 = static_cast<D6Constraint*>(constraint);
    d6->SetPinned(m_Desc.xMotion == kD6Locked && m_Desc.yMotion == kD6Locked && m_Desc.zMotion == kD6Locked);
    const LimitSide twistLow = SideOf(m_Desc.twistLimit.low), twistHigh = SideOf(m_Desc.twistLimit.high);
    const LimitSide swing1 = SideOf(m_Desc.swing1Limit), swing2 = SideOf(m_Desc.swing2Limit);
    bool bounces = false;
    if (m_SwingTwist)
    {
        for (int i = kTwist; i <= kSwing2; ++i)
            constraint->setLimit(i, 1.0f, -1.0f);
        const auto limit = [](int motion, float value) {
            return motion == kD6Free ? SIMD_INFINITY : motion == kD6Locked ? 0.0f : value;
        };
        // A locked axis stops hard.
        const auto side = [](int motion, const LimitSide& limited)
        { return motion == kD6Limited ? limited : LimitSide{}; };
        const LimitSide sides[4] = {side(m_Desc.twistMotion, twistLow), side(m_Desc.twistMotion, twistHigh),
                                    side(m_Desc.swing1Motion, swing1), side(m_Desc.swing2Motion, swing2)};
        for (const LimitSide& limited : sides)
            bounces = bounces || limited.bounce > 0.0f;
        d6->SetSwingTwistLimits(-limit(m_Desc.twistMotion, -m_Desc.twistLimit.low.value),
                                limit(m_Desc.twistMotion, m_Desc.twistLimit.high.value),
                                limit(m_Desc.swing1Motion, m_Desc.swing1Limit.value),
                                limit(m_Desc.swing2Motion, m_Desc.swing2Limit.value), sides);
    }
    else
    {
        SetAxisMotion(*constraint, kTwist, m_Desc.twistMotion, m_Desc.twistLimit.low.value,
                      m_Desc.twistLimit.high.value);
        SetAxisMotion(*constraint, kSwing1, m_Desc.swing1Motion, -m_Desc.swing1Limit.value,
                      m_Desc.swing1Limit.value);
        SetAxisMotion(*constraint, kSwing2, m_Desc.swing2Motion, -m_Desc.swing2Limit.value,
                      m_Desc.swing2Limit.value);
        // A bouncy or soft limit is held by the constraint's own rows, its 6-DoF limit set free.
        struct Axis
        {
            int motion;
            float low, high;
            LimitSide lowSide, highSide;
        };
        const Axis axes[3] = {
            {m_Desc.twistMotion, m_Desc.twistLimit.low.value, m_Desc.twistLimit.high.value, twistLow,
             twistHigh},
            {m_Desc.swing1Motion, -m_Desc.swing1Limit.value, m_Desc.swing1Limit.value, swing1, swing1},
            {m_Desc.swing2Motion, -m_Desc.swing2Limit.value, m_Desc.swing2Limit.value, swing2, swing2},
        };
        for (int i = 0; i < 3; ++i)
        {
            const Axis& axis = axes[i];
            const bool held =
                axis.motion == kD6Limited && (BouncesOrGives(axis.lowSide) || BouncesOrGives(axis.highSide));
            if (held)
                constraint->setLimit(kTwist + i, 1.0f, -1.0f);
            bounces = bounces || (held && (axis.lowSide.bounce > 0.0f || axis.highSide.bounce > 0.0f));
            d6->HoldAxisLimits(i, held, axis.low, axis.high, axis.lowSide, axis.highSide);
        }
        // A body far beyond a limit (one cut below its angle) comes back no faster than the swing-twist limit
        // brings one back, so that the linear locks hold it on its anchor meanwhile.
        constraint->calculateTransforms();
        for (int i = kTwist; i <= kSwing2; ++i)
        {
            const btRotationalLimitMotor2& limit = *constraint->getRotationalLimitMotor(i - kTwist);
            const btScalar angle = constraint->getAngle(i - kTwist);
            btScalar beyond = 0.0f;
            if (limit.m_loLimit <= limit.m_hiLimit)
                beyond = std::max(limit.m_loLimit - angle, angle - limit.m_hiLimit);
            const btScalar erp = beyond * kStopErp > kMaxReturn * dt ? kMaxReturn * dt / beyond : kStopErp;
            if (erp != constraint->getParam(BT_CONSTRAINT_STOP_ERP, i))
                constraint->setParam(BT_CONSTRAINT_STOP_ERP, erp, i);
        }
    }
    // A bounce turns the body's whole motion about its anchor round within one step: the solver's few rounds
    // leave the linear locks behind, which then take back much of the speed given back.
    const int kBounceIterations = 60;
    constraint->setOverrideNumSolverIterations(bounces ? kBounceIterations : -1);
    const btVector3 angles = RotationAngles(m_Desc.driveOrientation);
    const Vec3& w = m_Desc.driveAngularVelocity;
    const bool slerp = (m_Desc.d6Flags & kD6SlerpDrive) != 0;
    SetDrive(*constraint, kTwist, slerp ? m_Desc.slerpDrive : m_Desc.twistDrive, (float)angles.x(), w.x);
    SetDrive(*constraint, kSwing1, slerp ? m_Desc.slerpDrive : m_Desc.swingDrive, (float)angles.y(), w.y);
    SetDrive(*constraint, kSwing2, slerp ? m_Desc.slerpDrive : m_Desc.swingDrive, (float)angles.z(), w.z);
}

void Joint::Measure(float dt)
{
    m_LastForce = m_LastTorque = 0.0f;
    if (m_State != kJointSimulating)
        return;
    if (m_Desc.type == kJointDistance)
    {
        m_LastForce = m_HandForce;
        (void)dt;
        return;
    }
    if (m_Feedback == nullptr || m_Constraint == nullptr)
        return;
    // The torque about the anchor: the body's torque less the moment of the force about its centre.
    const btRigidBody& a = m_Constraint->getRigidBodyA();
    const btVector3 anchor =
        a.getWorldTransform() * SlotFrame(m_Desc, 0, btVector3(1, 0, 0), btVector3(0, 1, 0)).getOrigin();
    const btVector3 r = anchor - a.getCenterOfMassPosition();
    const btVector3 force = m_Feedback->m_appliedForceBodyA;
    const btVector3 torque = m_Feedback->m_appliedTorqueBodyA - r.cross(force);
    m_LastForce = (float)force.length();
    m_LastTorque = (float)torque.length();
}

// Scene's joints -------------------------------------------------------------------------------------------

Joint* Scene::CreateJoint(const JointDesc& desc)
{
    if (const char* reason = Joint::Validate(desc))
    {
        if (m_Output != nullptr)
            m_Output->ReportError(1, reason, __FILE__, __LINE__);
        return nullptr;
    }
    for (Actor* actor : desc.actors)
    {
        if (actor != nullptr && &actor->GetScene() != this)
        {
            if (m_Output != nullptr)
                m_Output->ReportError(1, "Joint descriptor is invalid: an actor of another scene", __FILE__,
                                      __LINE__);
            return nullptr;
        }
    }
    Joint* joint = new Joint(*this, desc);
    m_Joints.push_back(joint);
    return joint;
}

void Scene::ReleaseJoint(Joint& joint)
{
    auto it = std::find(m_Joints.begin(), m_Joints.end(), &joint);
    if (it == m_Joints.end())
        return;
    m_Joints.erase(it);
    delete &joint;
}

void Scene::RefreshJoints(const Actor& actor)
{
    for (Joint* joint : m_Joints)
    {
        if (joint->m_State == kJointSimulating &&
            (joint->m_Desc.actors[0] == &actor || joint->m_Desc.actors[1] == &actor))
            joint->Build();
    }
}

void Scene::StepJoints(float dt)
{
    for (Joint* joint : m_Joints)
        joint->PreStep(dt);
}

void Scene::BreakJoints(float dt)
{
    std::vector<std::pair<Joint*, float>> broken;
    for (Joint* joint : m_Joints)
    {
        joint->Measure(dt);
        if (joint->m_State != kJointSimulating)
            continue;
        if (joint->m_LastForce > joint->m_Desc.maxForce)
            broken.emplace_back(joint, joint->m_LastForce);
        else if (joint->m_LastTorque > joint->m_Desc.maxTorque)
            broken.emplace_back(joint, joint->m_LastTorque);
    }
    for (auto& [joint, force] : broken)
    {
        joint->Unbuild();
        joint->m_State = kJointBroken;
        if (m_Notify != nullptr)
            m_Notify->OnJointBreak(force, *joint);
        ReleaseJoint(*joint);
    }
}
} // namespace tumble
