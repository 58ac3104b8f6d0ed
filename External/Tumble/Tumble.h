#pragma once
// A small rigid-body kit over Bullet 3: an SDK that makes scenes and cooked triangle meshes, scenes of
// actors, actors that carry shapes (box, sphere, capsule, triangle mesh), a material table per scene, the
// 32x32 shape-group collision matrix, per-shape-pair ignore flags, scene queries, and trigger and contact
// reports found by comparing the touching pairs of one step with those of the step before.

#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btCompoundShape;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
class btRigidBody;
class btTriangleIndexVertexArray;
class btBvhTriangleMeshShape;
struct btOverlapFilterCallback;

namespace tumble
{
class WheelShape;
struct WheelShapeDesc;

struct Vec3
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
};
struct Quat
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
};
struct Pose
{
    Quat rotation;
    Vec3 position;
};
struct Bounds
{
    Vec3 min, max;
};
struct Ray
{
    Vec3 origin, direction;
};

enum ShapeType
{
    kShapeSphere = 1,
    kShapeBox = 2,
    kShapeCapsule = 3,
    kShapeConvexMesh = 5,
    kShapeTriangleMesh = 6,
    kShapeWheel = 8, // a suspension ray with tire forces (Wheel.h); no geometry of its own
};
enum ShapeFlag
{
    kShapeTriggerOnEnter = 1,
    kShapeTriggerOnLeave = 2,
    kShapeTriggerOnStay = 4,
    kShapeTriggerFlags = 7,
};
enum BodyFlag
{
    kBodyDisableGravity = 1,
    kBodyFrozenRotX = 0x10,
    kBodyFrozenRotY = 0x20,
    kBodyFrozenRotZ = 0x40,
    kBodyFrozenRot = 0x70,
    kBodyKinematic = 0x80,
};
enum ActorFlag
{
    kActorDisableCollision = 1,
    kActorForceConeFriction = 32,
};
enum ContactEvent
{
    kContactStartTouch = 2,
    kContactEndTouch = 4,
    kContactTouch = 8,
};
enum TriggerStatus
{
    kTriggerEnter = 1,
    kTriggerLeave = 2,
    kTriggerStay = 4,
};
enum CombineMode
{
    kCombineAverage = 0,
    kCombineMin = 1,
    kCombineMultiply = 2,
    kCombineMax = 3,
};
enum MaterialFlag
{
    kMaterialAnisotropic = 1,
    kMaterialDisableFriction = 0x10,
};
enum ForceMode
{
    kForce = 0,
    kImpulse = 1,
    kVelocityChange = 2,
    kSmoothImpulse = 3,
    kSmoothVelocityChange = 4,
    kAcceleration = 5,
};
enum ScenePairFlag
{
    kIgnorePair = 1,
};

struct MaterialDesc
{
    float dynamicFriction = 0.0f;
    float staticFriction = 0.0f;
    float restitution = 0.0f;
    float dynamicFrictionV = 0.0f;
    float staticFrictionV = 0.0f;
    Vec3 dirOfAnisotropy{1.0f, 0.0f, 0.0f};
    uint32_t flags = 0;
    int frictionCombineMode = kCombineAverage;
    int restitutionCombineMode = kCombineAverage;
};

/// Cooked collision triangles: vertices and triangle indices, with the tree the ray and contact tests use.
/// A convex mesh is one without indices: its shapes are the hull of the points.
class TriangleMesh
{
public:
    TriangleMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
    bool IsConvex() const { return m_Indices.empty(); }
    ~TriangleMesh();
    const std::vector<Vec3>& GetVertices() const { return m_Vertices; }
    const std::vector<uint32_t>& GetIndices() const { return m_Indices; }
    btBvhTriangleMeshShape* GetBulletShape() const { return m_Shape.get(); }

private:
    std::vector<Vec3> m_Vertices;
    std::vector<uint32_t> m_Indices;
    std::unique_ptr<btTriangleIndexVertexArray> m_Array;
    std::unique_ptr<btBvhTriangleMeshShape> m_Shape;
};

struct ShapeDesc
{
    ShapeType type = kShapeBox;
    Pose localPose;
    void* userData = nullptr;
    uint32_t flags = 0;
    uint16_t materialIndex = 0;
    uint16_t group = 0;
    Vec3 dimensions{1.0f, 1.0f, 1.0f};     // box half extents
    float radius = 1.0f;                   // sphere, capsule
    float height = 1.0f;                   // capsule: distance between the cap centres
    const TriangleMesh* mesh = nullptr;    // triangle and convex meshes
    const WheelShapeDesc* wheel = nullptr; // wheel: its suspension and tires (defaults when null)
};

struct BodyDesc
{
    float mass = 0.0f;
    Vec3 massSpaceInertia;
    Pose massLocalPose;
    Vec3 linearVelocity, angularVelocity;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    float maxAngularVelocity = -1.0f; // below 0: the scene's default
    float sleepLinearVelocity = -1.0f;
    float sleepAngularVelocity = -1.0f;
    int solverIterationCount = 4;
    uint32_t flags = 0;
};

struct ActorDesc
{
    Pose globalPose;
    const BodyDesc* body = nullptr; // null: a static actor
    std::vector<ShapeDesc> shapes;
    void* userData = nullptr;
    uint16_t group = 0;
    uint32_t flags = 0;
};

class Actor;
class Joint;
class OutputStream;
class Scene;
struct JointDesc;

struct RaycastHit
{
    class Shape* shape = nullptr;
    Vec3 worldImpact;
    Vec3 worldNormal;
    uint32_t faceID = 0;
    float distance = 0.0f;
    float u = 0.0f, v = 0.0f;
};

class Shape
{
public:
    ShapeType GetType() const { return m_Desc.type; }
    Actor& GetActor() const { return *m_Actor; }
    void* GetUserData() const { return m_Desc.userData; }
    uint32_t GetFlags() const { return m_Desc.flags; }
    bool IsTrigger() const { return (m_Desc.flags & kShapeTriggerFlags) != 0; }
    /// Sets or clears flags (a mask); a shape that becomes or stops being a trigger is rebuilt.
    void SetFlag(uint32_t flags, bool value);
    uint16_t GetGroup() const { return m_Desc.group; }
    void SetGroup(uint16_t group);
    uint16_t GetMaterial() const { return m_Desc.materialIndex; }
    void SetMaterial(uint16_t index) { m_Desc.materialIndex = index; }
    const Pose& GetLocalPose() const { return m_Desc.localPose; }
    void SetLocalPose(const Pose& pose);
    Pose GetGlobalPose() const;
    /// Moves the shape in the world; on an actor with a body this changes its local pose.
    void SetGlobalPose(const Pose& pose);
    Bounds GetWorldBounds() const;
    const TriangleMesh* GetMesh() const { return m_Desc.mesh; }

    Vec3 GetDimensions() const { return m_Desc.dimensions; }
    void SetDimensions(const Vec3& halfExtents);
    float GetRadius() const { return m_Desc.radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Desc.height; }
    void SetHeight(float height);

    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const;
    bool CheckOverlapSphere(const Vec3& center, float radius) const;
    /// The wheel of a kShapeWheel shape, else null.
    WheelShape* GetWheel() const { return m_Wheel.get(); }

    // Kit internals.
    btCollisionShape* GetBulletShape() const { return m_BulletShape.get(); }
    btCollisionObject* GetTriggerObject() const { return m_TriggerObject.get(); }

private:
    friend class Actor;
    friend class Scene;
    Shape(Actor& actor, const ShapeDesc& desc);
    ~Shape();
    void BuildBulletShape();

    Actor* m_Actor;
    ShapeDesc m_Desc;
    std::unique_ptr<btCollisionShape> m_BulletShape;    // null for a triangle mesh (the mesh owns it)
    std::unique_ptr<btCollisionObject> m_TriggerObject; // a trigger lives apart from the actor's body
    int m_ChildIndex = -1;                              // position among the actor's solid shapes
    std::unique_ptr<WheelShape> m_Wheel;
};

class Actor
{
public:
    Scene& GetScene() const { return *m_Scene; }
    void* GetUserData() const { return m_UserData; }
    bool IsDynamic() const { return m_HasBody; }
    const std::vector<Shape*>& GetShapes() const { return m_Shapes; }
    Shape* CreateShape(const ShapeDesc& desc);
    void ReleaseShape(Shape& shape);

    uint16_t GetGroup() const { return m_Group; }
    void SetGroup(uint16_t group) { m_Group = group; }
    bool ReadActorFlag(uint32_t flag) const { return (m_ActorFlags & flag) != 0; }
    void RaiseActorFlag(uint32_t flag);
    void ClearActorFlag(uint32_t flag);
    bool ReadBodyFlag(uint32_t flag) const { return (m_BodyFlags & flag) != 0; }
    void RaiseBodyFlag(uint32_t flag);
    void ClearBodyFlag(uint32_t flag);

    Pose GetGlobalPose() const;
    void SetGlobalPose(const Pose& pose);
    void SetGlobalPosition(const Vec3& position);
    void SetGlobalOrientation(const Quat& rotation);
    /// Kinematic targets: the body reaches the pose at the end of the next step.
    void MoveGlobalPose(const Pose& pose);
    void MoveGlobalPosition(const Vec3& position);
    void MoveGlobalOrientation(const Quat& rotation);

    float GetMass() const { return m_Mass; }
    void SetMass(float mass);
    Vec3 GetMassSpaceInertiaTensor() const { return m_Inertia; }
    void SetMassSpaceInertiaTensor(const Vec3& inertia);
    const Pose& GetCMassLocalPose() const { return m_MassLocalPose; }
    void SetCMassOffsetLocalPosition(const Vec3& position);
    void SetCMassOffsetLocalOrientation(const Quat& rotation);
    Vec3 GetCMassGlobalPosition() const;
    /// Centre of mass, inertia and (with density > 0 or mass 0) mass from the solid shapes.
    void UpdateMassFromShapes(float density, float totalMass);

    Vec3 GetLinearVelocity() const;
    /// The velocity the body met this step's contacts with: a free body's as the step began (before the
    /// solver pushed it apart from what it hit), a kinematic body's from its move in the step.
    Vec3 GetLinearVelocityBeforeStep() const { return m_VelocityBeforeStep; }
    void SetLinearVelocity(const Vec3& velocity);
    Vec3 GetAngularVelocity() const;
    void SetAngularVelocity(const Vec3& velocity);
    Vec3 GetPointVelocity(const Vec3& worldPoint) const;
    float GetLinearDamping() const { return m_LinearDamping; }
    void SetLinearDamping(float damping);
    float GetAngularDamping() const { return m_AngularDamping; }
    void SetAngularDamping(float damping);
    float GetMaxAngularVelocity() const { return m_MaxAngularVelocity; }
    /// The fastest turn the solver is handed this body with: its own limit, and never above 1e5 radians a
    /// second.
    float GetSolvedTurnLimit() const;
    void SetMaxAngularVelocity(float velocity) { m_MaxAngularVelocity = velocity; }
    float GetSleepLinearVelocity() const { return m_SleepLinear; }
    void SetSleepLinearVelocity(float velocity);
    float GetSleepAngularVelocity() const { return m_SleepAngular; }
    void SetSleepAngularVelocity(float velocity);
    int GetSolverIterationCount() const { return m_SolverIterations; }
    void SetSolverIterationCount(int count) { m_SolverIterations = count; }

    void AddForce(const Vec3& force, int mode, bool wakeUp = true);
    void AddLocalForce(const Vec3& force, int mode, bool wakeUp = true);
    void AddTorque(const Vec3& torque, int mode, bool wakeUp = true);
    void AddLocalTorque(const Vec3& torque, int mode, bool wakeUp = true);
    void AddForceAtPos(const Vec3& force, const Vec3& position, int mode, bool wakeUp = true);

    bool IsSleeping() const;
    void WakeUp();
    void PutToSleep();
    void SaveBodyToDesc(BodyDesc& desc) const;

    // Kit internals.
    btRigidBody* GetBulletBody() const { return m_Body.get(); }

private:
    friend class Scene;
    friend class Shape;
    Actor(Scene& scene, const ActorDesc& desc);
    ~Actor();
    /// Rebuilds the body's collision shape from the solid shapes and places the trigger objects.
    void RebuildCollision();
    void ApplyMassProperties();
    void ApplyBodyFlags();
    void SyncTriggerObjects();
    void Readd();
    /// The square of the diagonal of the bounds the world checks before it simulates the body over a step
    /// of dt: where it stands and, unless kinematic, where its velocities carry it, grown by the contact
    /// threshold (0 gives where it stands; not a number when its pose or velocity is none).
    float BoundsSpanSquared(float dt) const;

    Scene* m_Scene;
    void* m_UserData;
    bool m_HasBody;
    uint16_t m_Group;
    uint32_t m_ActorFlags;
    uint32_t m_BodyFlags = 0;
    float m_Mass = 0.0f;
    Vec3 m_Inertia{1.0f, 1.0f, 1.0f};
    Pose m_MassLocalPose;
    float m_LinearDamping = 0.0f;
    float m_AngularDamping = 0.05f;
    float m_MaxAngularVelocity = 7.0f;
    float m_SleepLinear = 0.15f;
    float m_SleepAngular = 0.14f;
    int m_SolverIterations = 4;
    Vec3 m_SmoothForce; // smooth impulses spread over the next step
    Vec3 m_SmoothVelocityChange;
    Vec3 m_VelocityBeforeStep; // set by Scene::Simulate for the reports
    std::vector<Shape*> m_Shapes;
    std::unique_ptr<btRigidBody> m_Body;
    std::unique_ptr<btCompoundShape> m_Compound;
    std::unique_ptr<btCollisionShape> m_Empty;
    bool m_InWorld = false;
    bool m_HeldTooLarge = false; // the world stopped simulating the body, and that was reported
    // Kept by Scene::Simulate over one step: the body's mass frame as the step began (finite, since a body
    // that left the numbers is put back), and the velocities of a body held for the step, which meets the
    // solver at rest and keeps them.
    Pose m_PoseBeforeStep;
    bool m_AtRestForStep = false;
    Vec3 m_HeldLinearVelocity, m_HeldAngularVelocity;
};

class UserTriggerReport
{
public:
    virtual ~UserTriggerReport() = default;
    virtual void OnTrigger(Shape& triggerShape, Shape& otherShape, int status) = 0;
};

struct ContactPointRecord
{
    Shape* shape0;
    Shape* shape1;
    Vec3 point;
    Vec3 normal; // from shape 1 towards shape 0
    float separation;
};

struct ContactPair
{
    Actor* actors[2];
    std::vector<ContactPointRecord> points;
};

class UserContactReport
{
public:
    virtual ~UserContactReport() = default;
    virtual void OnContactNotify(ContactPair& pair, uint32_t events) = 0;
};

/// Told when a joint breaks (the scene releases the joint after the call) and when a body is put back.
class UserNotify
{
public:
    virtual ~UserNotify() = default;
    virtual void OnJointBreak(float breakingForce, Joint& joint) = 0;
    /// A step left the body with a pose or velocity that is no finite number: the scene put it back where
    /// the step began, at rest. True when told; otherwise the scene reports it through the output stream.
    virtual bool OnActorRestored(Actor& /*actor*/) { return false; }
};

class UserRaycastReport
{
public:
    virtual ~UserRaycastReport() = default;
    /// Return false to stop the query.
    virtual bool OnHit(const RaycastHit& hit) = 0;
};

struct SceneDesc
{
    Vec3 gravity;
    float maxTimestep = 1.0f / 60.0f;
    int maxIterations = 8;
};

class Scene
{
public:
    explicit Scene(const SceneDesc& desc);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Actor* CreateActor(const ActorDesc& desc);
    /// Releases the actor; its joints stay, unbound, until released or given new actors.
    void ReleaseActor(Actor& actor);
    /// Null (with a reported error) when the description is refused.
    Joint* CreateJoint(const JointDesc& desc);
    void ReleaseJoint(Joint& joint);
    int GetJointCount() const { return (int)m_Joints.size(); }
    void SetUserNotify(UserNotify* notify) { m_Notify = notify; }
    UserNotify* GetUserNotify() const { return m_Notify; }
    void SetOutputStream(OutputStream* output) { m_Output = output; }
    int GetActorCount() const { return (int)m_Actors.size(); }
    int GetShapeCount() const;
    /// Whether the shape (compared by address only) still belongs to an actor of this scene.
    bool HasShape(const Shape* shape) const;

    Vec3 GetGravity() const { return m_Gravity; }
    void SetGravity(const Vec3& gravity);
    void SetBounceThreshold(float velocity);
    float GetSkinWidth() const { return m_SkinWidth; }
    void SetSkinWidth(float width) { m_SkinWidth = width; }
    float GetDefaultMaxAngularVelocity() const { return m_DefaultMaxAngularVelocity; }
    void SetDefaultMaxAngularVelocity(float v) { m_DefaultMaxAngularVelocity = v; }
    void SetDefaultSleepVelocities(float linear, float angular)
    {
        m_DefaultSleepLinear = linear;
        m_DefaultSleepAngular = angular;
    }

    /// Index 0 always exists (the default material); returns the new index.
    uint16_t CreateMaterial(const MaterialDesc& desc);
    void ReleaseMaterial(uint16_t index);
    bool GetMaterial(uint16_t index, MaterialDesc& desc) const;
    void SetMaterial(uint16_t index, const MaterialDesc& desc);
    int GetMaterialCount() const { return (int)m_Materials.size(); }

    void SetGroupCollisionFlag(int group0, int group1, bool collide);
    bool GetGroupCollisionFlag(int group0, int group1) const;
    void SetActorGroupPairFlags(uint16_t group0, uint16_t group1, uint32_t flags);
    uint32_t GetActorGroupPairFlags(uint16_t group0, uint16_t group1) const;
    void SetShapePairFlags(Shape& a, Shape& b, uint32_t flags);
    uint32_t GetShapePairFlags(Shape& a, Shape& b) const;

    void SetUserTriggerReport(UserTriggerReport* report) { m_TriggerReport = report; }
    UserTriggerReport* GetUserTriggerReport() const { return m_TriggerReport; }
    void SetUserContactReport(UserContactReport* report) { m_ContactReport = report; }
    UserContactReport* GetUserContactReport() const { return m_ContactReport; }

    /// Advances the scene by exactly dt and then calls the reports.
    void Simulate(float dt);
    /// Inside the step, once gravity, the wheels and every force and torque of the step are given and before
    /// the solver: caps each body's turn and holds a body too fast to simulate, measured on the velocities
    /// the solver will see (Simulate's step calls it).
    void CapForSolver(float dt);

    bool RaycastClosestShape(const Ray& ray, uint32_t groups, float maxDistance, RaycastHit& hit) const;
    bool RaycastAnyShape(const Ray& ray, uint32_t groups, float maxDistance) const;
    /// Hits in no particular order; returns their number.
    int RaycastAllShapes(const Ray& ray, UserRaycastReport& report, uint32_t groups, float maxDistance) const;
    /// The shapes that overlap the sphere (exactly when accurate, else by bounds).
    void OverlapSphereShapes(const Vec3& center, float radius, uint32_t groups, std::vector<Shape*>& out,
                             bool accurate = true) const;
    bool CheckOverlapSphere(const Vec3& center, float radius, uint32_t groups) const;
    bool CheckOverlapCapsule(const Vec3& p0, const Vec3& p1, float radius, uint32_t groups) const;

    // Kit internals.
    bool ShapesCollide(const Shape& a, const Shape& b) const;
    bool ObjectsCollide(const btCollisionObject& a, const btCollisionObject& b) const;
    btDiscreteDynamicsWorld& GetWorld() const { return *m_World; }
    void CombineMaterials(const Shape* a, const Shape* b, float& friction, float& restitution) const;
    /// Whether a material in use is anisotropic (the solver's friction rows then ask DirectionalFriction).
    bool HasAnisotropicMaterial() const;
    /// The combined friction along a direction of the contact plane (unit vectors), when either material is
    /// anisotropic; false (friction untouched) when neither is.
    bool DirectionalFriction(const Shape* a, const Shape* b, const Vec3& normal, const Vec3& direction,
                             float& friction) const;
    Shape* ChildShape(const btCollisionObject* object, int childIndex) const;

private:
    friend class Actor;
    friend class Joint;
    friend class Shape;
    using ShapePairKey = std::pair<const Shape*, const Shape*>;
    struct ShapePairHash
    {
        size_t operator()(const ShapePairKey& key) const
        {
            return std::hash<const void*>()(key.first) * 31u ^ std::hash<const void*>()(key.second);
        }
    };
    static ShapePairKey MakeKey(const Shape& a, const Shape& b)
    {
        return &a < &b ? ShapePairKey(&a, &b) : ShapePairKey(&b, &a);
    }
    const MaterialDesc& MaterialOf(const Shape* shape) const;
    void ForgetShape(const Shape& shape);
    void ForgetActor(const Actor& actor);
    void StepJoints(float dt);
    /// The actor's mass frame moved: its joints take their frames again.
    void RefreshJoints(const Actor& actor);
    void BreakJoints(float dt);
    /// A body whose pose or velocity is no finite number goes back to its pose as its last step began, at
    /// rest, with one line (the notification's, or the output stream's).
    void PutBackIfNotFinite(Actor& actor);
    /// Holds a body still over the step, keeping its velocities to give back after it.
    void HoldForStep(Actor& actor);
    float m_StepTime = 0.0f; // of the step Simulate is taking
    void GatherReports();
    void CandidateShapes(const Vec3& min, const Vec3& max, uint32_t groups, std::vector<Shape*>& out) const;
    bool TestOverlap(const Shape& shape, btCollisionShape& query, const Pose& pose) const;
    float ClampRayLength(const Ray& ray, float maxDistance) const;

    Vec3 m_Gravity;
    float m_SkinWidth = 0.01f;
    float m_DefaultMaxAngularVelocity = 7.0f;
    float m_DefaultSleepLinear = 0.15f;
    float m_DefaultSleepAngular = 0.14f;
    uint32_t m_GroupCollision[32];
    std::unordered_map<uint32_t, uint32_t> m_ActorGroupPairFlags;
    std::unordered_map<ShapePairKey, uint32_t, ShapePairHash> m_ShapePairFlags;
    std::vector<MaterialDesc> m_Materials;
    std::vector<bool> m_MaterialInUse;
    std::set<Actor*> m_Actors;
    UserTriggerReport* m_TriggerReport = nullptr;
    UserContactReport* m_ContactReport = nullptr;
    UserNotify* m_Notify = nullptr;
    OutputStream* m_Output = nullptr;
    std::vector<Joint*> m_Joints;

    struct TouchState
    {
        const Actor* first;
        const Actor* second;
    };
    std::unordered_map<uint64_t, int> m_Unused;
    std::set<std::pair<const Actor*, const Actor*>> m_TouchingActors;
    std::set<std::pair<Shape*, Shape*>> m_TouchingTriggers; // (trigger, other)

    std::unique_ptr<btCollisionConfiguration> m_Configuration;
    std::unique_ptr<btCollisionDispatcher> m_Dispatcher;
    std::unique_ptr<btBroadphaseInterface> m_Broadphase;
    std::unique_ptr<btConstraintSolver> m_Solver;
    std::unique_ptr<btDiscreteDynamicsWorld> m_World;
    std::unique_ptr<btOverlapFilterCallback> m_Filter;
};

/// The kit's entry point: the output stream for its messages and the scenes and meshes it makes.
class OutputStream
{
public:
    virtual ~OutputStream() = default;
    virtual void ReportError(int code, const char* message, const char* file, int line) = 0;
    /// A broken internal expectation of the kit; the answer 0 lets it go on.
    virtual int ReportAssertViolation(const char* /*message*/, const char* /*file*/, int /*line*/)
    {
        return 0;
    }
    /// Plain text the kit prints.
    virtual void Print(const char* /*message*/) {}
};

class PhysicsSDK
{
public:
    explicit PhysicsSDK(OutputStream* output) : m_Output(output) {}
    Scene* CreateScene(const SceneDesc& desc)
    {
        Scene* scene = new Scene(desc);
        scene->SetOutputStream(m_Output);
        return scene;
    }
    void ReleaseScene(Scene* scene) { delete scene; }
    /// Reads a mesh written by CookTriangleMesh; null (with a reported error) for damaged data.
    TriangleMesh* CreateTriangleMesh(const uint8_t* data, size_t size);
    void ReleaseTriangleMesh(TriangleMesh* mesh) { delete mesh; }
    /// Reads a mesh written by CookConvexMesh; null (with a reported error) for damaged data.
    TriangleMesh* CreateConvexMesh(const uint8_t* data, size_t size);
    void ReleaseConvexMesh(TriangleMesh* mesh) { delete mesh; }
    void Report(int code, const char* message) const;

private:
    OutputStream* m_Output;
};

/// Our cooked-mesh byte format: "TMSH", vertex count, triangle count (UInt32 each), the vertices as float
/// triples and the indices as UInt32 triples, all little-endian.
std::vector<uint8_t> CookTriangleMesh(const Vec3* vertices, uint32_t vertexCount, const uint32_t* indices,
                                      uint32_t triangleCount);
/// Convex meshes: "CMSH", the point count (UInt32) and the points as float triples; at least four points.
std::vector<uint8_t> CookConvexMesh(const Vec3* vertices, uint32_t vertexCount);
} // namespace tumble

#include "External/Tumble/TumbleJoints.h"
