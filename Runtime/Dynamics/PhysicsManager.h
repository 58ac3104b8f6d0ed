#pragma once
// The physics settings, the kit's SDK and its two scenes (the simulated one and the one that keeps the
// actors of inactive rigid bodies), the fixed step with its write-back into the Transforms (parents first,
// through 64 depth lists), per-frame interpolation, the scene queries of the managed API, and the queues
// of trigger and contact reports that become messages after each step.

#include <string>
#include <vector>

#include "External/Tumble/Tumble.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Dynamics/KitValue.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializationTypes.h"

class Collider;
class PhysicMaterial;
class Rigidbody;
namespace Zelvo
{
class Joint;
}

struct RaycastHit
{
    Vector3f point;
    Vector3f normal;
    UInt32 faceIndex = 0;
    float distance = 0.0f;
    Vector2f barycentricCoordinate;
    Collider* collider = nullptr;
};

struct InterpolationRecord
{
    InterpolationRecord* previous = nullptr;
    InterpolationRecord* next = nullptr;
    Vector3f position;
    Quaternionf rotation;
    Rigidbody* body = nullptr;
    SInt32 skip = 1;
};

/// An intrusive list link of a rigid body in one of the depth lists.
struct BodyListNode
{
    BodyListNode* previous = nullptr;
    BodyListNode* next = nullptr;
    Rigidbody* owner = nullptr;
    int list = -1;
};

struct ContactPoint
{
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
    Vector3f point;
    Vector3f normal;
};

/// One reported contact pair; `flipped` tells which side the message being sent is for.
struct Collision
{
    UInt32 events = 0;
    bool flipped = false;
    Rigidbody* rigidbodyA = nullptr;
    Rigidbody* rigidbodyB = nullptr;
    Collider* colliderA = nullptr;
    Collider* colliderB = nullptr;
    Vector3f relativeVelocity;
    std::vector<ContactPoint> contacts;

    Rigidbody* GetOtherRigidbody() const { return flipped ? rigidbodyA : rigidbodyB; }
    Collider* GetOtherCollider() const { return flipped ? colliderA : colliderB; }
    /// The other party's velocity relative to the receiver's.
    Vector3f GetRelativeVelocity() const { return flipped ? relativeVelocity : -relativeVelocity; }
};

struct JointBreakEvent
{
    float force;
    SInt32 joint; // instance ID of the joint component; 0 without one
};

struct TriggerEvent
{
    SInt32 status;
    Collider* trigger;
    Collider* other;
};

class PhysicsManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(PhysicsManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE(PhysicsManager)

public:
    explicit PhysicsManager(int mode);
    ~PhysicsManager() override;

    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(int mode) override;
    void Reset() override;

    const Vector3f& GetGravity() const { return m_Gravity; }
    void SetGravity(const Vector3f& gravity);
    float GetMinPenetrationForPenalty() const;
    void SetMinPenetrationForPenalty(float value);
    float GetSleepVelocity() const;
    void SetSleepVelocity(float value);
    float GetSleepAngularVelocity() const;
    void SetSleepAngularVelocity(float value);
    float GetBounceThreshold() const;
    void SetBounceThreshold(float value);
    float GetMaxAngularVelocity() const;
    void SetMaxAngularVelocity(float value);
    int GetSolverIterationCount() const { return m_SolverIterationCount; }
    void SetSolverIterationCount(int count);
    void ApplyDefaultMaterial();
    /// What the default material resolved to at the last ApplyDefaultMaterial.
    PhysicMaterial* GetDefaultMaterialCache() const { return m_DefaultMaterialCache; }
    int GetDefaultMaterial() const { return m_DefaultMaterial.GetInstanceID(); }
    void SetDefaultMaterial(int instanceID);

    /// One fixed step of dt: previous poses, the step, the write-back and the messages.
    void Simulate(float dt);
    /// Once per frame: interpolates or extrapolates the chosen bodies by the clocks' difference.
    void Interpolate(float dt, float fixedDeltaTime);
    /// Before the first fixed step of a frame: bodies back on their simulated poses.
    void ResetInterpolations();

    bool Raycast(const Vector3f& origin, const Vector3f& direction, float distance, RaycastHit& hit,
                 UInt32 layerMask);
    bool RaycastTest(const Vector3f& origin, const Vector3f& direction, float distance, UInt32 layerMask);
    const std::vector<RaycastHit>& RaycastAll(const Vector3f& origin, const Vector3f& direction,
                                              float distance, UInt32 layerMask);
    const std::vector<Collider*>& OverlapSphere(const Vector3f& center, float radius, UInt32 layerMask);
    bool CheckSphere(const Vector3f& center, float radius, UInt32 layerMask);
    bool CheckCapsule(const Vector3f& start, const Vector3f& end, float radius, UInt32 layerMask);
    void IgnoreCollision(Collider& a, Collider& b, bool ignore);

    void AddToDepthList(int depth, BodyListNode& node);
    static void RemoveFromDepthList(BodyListNode& node);
    void AddInterpolation(InterpolationRecord& record);
    static void RemoveInterpolation(InterpolationRecord& record);

    /// Re-creates the main scene when a level load left it empty.
    void ResetScene();

    std::vector<TriggerEvent>& GetTriggerQueue() { return m_TriggerQueue; }
    std::vector<Collision>& GetContactQueue() { return m_ContactQueue; }
    std::vector<JointBreakEvent>& GetJointBreakQueue() { return m_JointBreakQueue; }

private:
    void InstallReports();
    void ReleaseReports();
    void DispatchReports();

    Vector3f m_Gravity;
    PPtr<PhysicMaterial> m_DefaultMaterial;
    PhysicMaterial* m_DefaultMaterialCache = nullptr;
    std::vector<Collider*> m_OverlapResults;
    std::vector<TriggerEvent> m_TriggerQueue;
    std::vector<Collision> m_ContactQueue;
    std::vector<JointBreakEvent> m_JointBreakQueue;
    SInt32 m_SolverIterationCount;
    BodyListNode m_DepthLists[64];
    InterpolationRecord m_Interpolated;
    tumble::UserTriggerReport* m_TriggerReport = nullptr;
    tumble::UserContactReport* m_ContactReport = nullptr;
    tumble::UserNotify* m_Notify = nullptr;
};

PhysicsManager* GetPhysicsManagerPtr();
PhysicsManager& GetPhysicsManager();
tumble::PhysicsSDK* GetPhysicsSDK();
/// Where the kit's errors, broken expectations and printed text go: the engine's log.
tumble::OutputStream& GetPhysicsErrorStream();
/// The simulated scene and the scene of inactive bodies; made on first use when the class start-up has not.
tumble::Scene& GetNxScene();
/// The simulated scene when it exists (null after the class clean-up).
tumble::Scene* GetNxScenePtr();
tumble::Scene& GetInactiveNxScene();
/// True while simulated or interpolated poses are written into Transforms: colliders and rigid bodies
/// then ignore "OnTransformChanged".
bool IsWritingPhysicsPoses();
/// True while the reports of a step are sent as messages.
bool IsInsidePhysicsCallbacks();
/// The world pose of a Transform as the kit takes it up for the named component ("Rigidbody"): false, after
/// the refusal is logged, when its position or rotation is no value the kit can take (KitValue.h).
bool KitPoseFromWorld(const Vector3f& position, const Quaternionf& rotation, const char* component,
                      int instanceID, tumble::Pose& pose);
/// "(x, y, z)", with NaN and infinities named as the refusals name them.
std::string VectorText(const Vector3f& value);

inline tumble::Vec3 ToKit(const Vector3f& v)
{
    return tumble::Vec3{v.x, v.y, v.z};
}
inline Vector3f FromKit(const tumble::Vec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}
inline tumble::Quat ToKit(const Quaternionf& q)
{
    return tumble::Quat{q.x, q.y, q.z, q.w};
}
inline Quaternionf FromKit(const tumble::Quat& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}
