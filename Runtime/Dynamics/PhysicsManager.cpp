/*
 * Runs the tumble physics kit for the engine: gPhysics holds the SDK, a main and an inactive
 * scene, and the settings that must outlive a scene. The player loop first puts interpolated
 * Transforms back on their actors' poses, then steps the main scene, and later writes smoothed
 * poses for rendering. While the kit steps, the report objects just fill the manager's queues;
 * Simulate then copies actor poses to Transforms and finally sends the queued messages. Scene
 * access through GetNxScene creates the scenes on demand, so setters and queries work before
 * anything else has asked for a scene.
 */
#include "Runtime/Dynamics/PhysicsManager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <set>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/Joints.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Serialize/SaveAndLoadHelper.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SerializedInt.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const char* kSourceFile = "Runtime/Dynamics/PhysicsManager";

class ErrorStream : public tumble::OutputStream
{
public:
    void ReportError(int code, const char* message, const char* file, int line) override
    {
        // Code 206 is dropped without a log entry; other codes are logged with the kit's own file
        // and line.
        if (code == 206)
            return;
        LogMessageWithLocation(message, 0, file, line, 1, 0, 0);
    }
    int ReportAssertViolation(const char* message, const char* file, int line) override
    {
        LogMessageWithLocation(message, 0, file, line, 2, 0, 0);
        return 0;
    }
    void Print(const char* message) override
    {
        LogMessageWithLocation(message, 0, kSourceFile, 102, 4, 0, 0);
    }
};

// Member order matters: the SDK is given a pointer to errorStream, and since members are destroyed
// in reverse order the stream outlives it. The scene pointers do not own; scenes are given back
// through the SDK's ReleaseScene.
struct PhysicsState
{
    ErrorStream errorStream;
    std::unique_ptr<tumble::PhysicsSDK> sdk;
    tumble::Scene* mainScene = nullptr;
    tumble::Scene* inactiveScene = nullptr;
    // Buffer behind the reference that RaycastAll returns; the next RaycastAll overwrites it.
    std::vector<RaycastHit> raycastAll;
    // A depth counter rather than a flag, so that nested PoseWriteScope objects do not end each
    // other's effect.
    int writingPoses = 0;
    bool insideCallbacks = false;
    // Kept while no scene exists, so the manager's settings survive a scene re-creation.
    float skinWidth = 0.01f;
    float sleepVelocity = 0.15f;
    float sleepAngularVelocity = 0.14f;
    float bounceThreshold = 2.0f;
    float maxAngularVelocity = 7.0f;
};

PhysicsState gPhysics;

// Builds a new main scene on each call and overwrites the pointer, so a previous main scene must
// be released first, as ResetScene does. The SDK and the inactive scene are kept if they already
// exist.
void CreatePhysicsScenes()
{
    if (gPhysics.sdk == nullptr)
        gPhysics.sdk = std::make_unique<tumble::PhysicsSDK>(&gPhysics.errorStream);
    tumble::SceneDesc desc;
    // Created before desc gets its gravity, so the inactive scene keeps the descriptor's default
    // gravity instead of -9.81.
    if (gPhysics.inactiveScene == nullptr)
        gPhysics.inactiveScene = gPhysics.sdk->CreateScene(desc);
    desc.gravity = tumble::Vec3{0.0f, -9.81f, 0.0f};
    tumble::Scene* scene = gPhysics.sdk->CreateScene(desc);
    gPhysics.mainScene = scene;
    // Actor groups 0, 1, 2: no reports, start/end touch, start/end/touch.
    const uint32_t flags[3] = {0, 6, 14};
    // A pair reports what either of its groups asks for: groups 0 and 1 give 0 | 6 = 6, groups 1
    // and 2 give 6 | 14 = 14, and 0 with 0 stays at 0. Both orders of a pair are set.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            scene->SetActorGroupPairFlags((uint16_t)i, (uint16_t)j, flags[i] | flags[j]);
    scene->SetGroupCollisionFlag(3, 3, false);
    tumble::MaterialDesc material;
    scene->CreateMaterial(material);
    material.flags = tumble::kMaterialDisableFriction;
    scene->CreateMaterial(material);
    // A new scene knows nothing of earlier settings, so the stored ones are pushed into it here.
    // Gravity is not among them: the manager holds it and sets it again in AwakeAfterLoad.
    scene->SetSkinWidth(gPhysics.skinWidth);
    scene->SetDefaultSleepVelocities(gPhysics.sleepVelocity, gPhysics.sleepAngularVelocity);
    scene->SetBounceThreshold(gPhysics.bounceThreshold);
    scene->SetDefaultMaxAngularVelocity(gPhysics.maxAngularVelocity);
}

// Must run before the step: Interpolate leaves Transforms between or beyond the real poses, and
// code running in the fixed step should see where the actors are.
void RunPhysicsPrepare()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ResetInterpolations();
}

void RunPhysicsSimulate()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
    {
        TimeManager* time = GetTimeManager();
        // Without a TimeManager the step falls back to 0.02 seconds.
        manager->Simulate(time != nullptr ? time->GetFixedDeltaTime() : 0.02f);
    }
}

void RunPhysicsInterpolate()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    TimeManager* time = GetTimeManager();
    if (manager == nullptr || time == nullptr)
        return;
    // Time passed since the last fixed step. At current time 1.03 and fixed time 1.02 this is
    // 0.01, which is half a step when the fixed step is 0.02.
    const float dt = (float)time->GetCurTime() - (float)time->GetFixedTime();
    manager->Interpolate(dt, time->GetFixedDeltaTime());
}

// Records trigger events while the kit is stepping and sends nothing itself; DispatchReports does
// that later. It keeps a reference to the manager's queue, so it must not outlive the manager.
class TriggerMessage : public tumble::UserTriggerReport
{
public:
    explicit TriggerMessage(std::vector<TriggerEvent>& queue) : m_Queue(queue) {}
    void OnTrigger(tumble::Shape& trigger, tumble::Shape& other, int status) override
    {
        m_Queue.push_back(TriggerEvent{status, static_cast<Collider*>(trigger.GetUserData()),
                                       static_cast<Collider*>(other.GetUserData())});
    }

private:
    std::vector<TriggerEvent>& m_Queue;
};

// A body put back is said once, and again only after a step it came through whole: one that the kit puts back
// every step would otherwise fill the log.
const char* const kPutBackSetting = "the pose and velocity of its Rigidbody";
// Instance IDs of bodies already reported as put back. Simulate takes an ID out after a step in
// which gPutBackInStep did not receive it. IDs rather than pointers let a body be destroyed in
// between.
std::set<int> gPutBackBodies;
std::set<int> gPutBackInStep;

// Queues broken joints for DispatchReports and reports bodies whose pose or velocity stopped being
// finite.
class BrokenJointMessage : public tumble::UserNotify
{
public:
    explicit BrokenJointMessage(std::vector<JointBreakEvent>& queue) : m_Queue(queue) {}
    void OnJointBreak(float force, tumble::Joint& joint) override
    {
        Zelvo::Joint* component = static_cast<Zelvo::Joint*>(joint.GetUserData());
        if (component != nullptr)
            component->ForgetKitJoint();
        // The event carries the instance ID instead of the component pointer, because the
        // component may be gone by the time the queue is dispatched. A joint without a component
        // is queued with ID 0.
        m_Queue.push_back(JointBreakEvent{force, component != nullptr ? component->GetInstanceID() : 0});
    }
    bool OnActorRestored(tumble::Actor& actor) override
    {
        Rigidbody* body = static_cast<Rigidbody*>(actor.GetUserData());
        // An actor with no Rigidbody attached is neither recorded nor logged, and the kit gets
        // false.
        if (body == nullptr)
            return false;
        Zelvo::GameObject* gameObject = body->GetGameObjectPtr();
        gPutBackBodies.insert(body->GetInstanceID());
        gPutBackInStep.insert(body->GetInstanceID());
        LogSettingOnce("The Rigidbody of \"" +
                           (gameObject != nullptr ? gameObject->GetName() : std::string()) +
                           "\" has a pose or velocity that is no finite number: it is put back where its "
                           "last step began, at rest.",
                       kPutBackSetting, "", body->GetInstanceID(), __FILE__, __LINE__);
        return true;
    }

private:
    std::vector<JointBreakEvent>& m_Queue;
};

// Gives the collider of the actor's first shape, or null if it has no shapes. On an actor with
// several shapes this need not be the one that touched; the contact points carry the touching
// colliders.
Collider* FirstCollider(tumble::Actor& actor)
{
    const std::vector<tumble::Shape*>& shapes = actor.GetShapes();
    return shapes.empty() ? nullptr : static_cast<Collider*>(shapes[0]->GetUserData());
}

// Turns a kit contact pair into a queued Collision, copying everything out so that nothing depends
// on the pair after the callback returns.
class ContactMessage : public tumble::UserContactReport
{
public:
    explicit ContactMessage(std::vector<Collision>& queue) : m_Queue(queue) {}
    void OnContactNotify(tumble::ContactPair& pair, uint32_t events) override
    {
        Collision& collision = m_Queue.emplace_back();
        collision.events = events;
        collision.rigidbodyA = static_cast<Rigidbody*>(pair.actors[0]->GetUserData());
        collision.rigidbodyB = static_cast<Rigidbody*>(pair.actors[1]->GetUserData());
        collision.colliderA = FirstCollider(*pair.actors[0]);
        collision.colliderB = FirstCollider(*pair.actors[1]);
        // The velocities the pair met with: by the report the solver has already pushed the two apart.
        const Vector3f v0 = pair.actors[0]->IsDynamic()
                                ? FromKit(pair.actors[0]->GetLinearVelocityBeforeStep())
                                : Vector3f::zero;
        const Vector3f v1 = pair.actors[1]->IsDynamic()
                                ? FromKit(pair.actors[1]->GetLinearVelocityBeforeStep())
                                : Vector3f::zero;
        // Velocity of A as seen from B, with non-dynamic actors counted as standing still. A body
        // falling at (0, -5, 0) onto a static floor as B gives (0, -5, 0); with the two swapped it
        // gives (0, 5, 0).
        collision.relativeVelocity = v0 - v1;
        collision.contacts.reserve(pair.points.size());
        for (const tumble::ContactPointRecord& point : pair.points)
        {
            collision.contacts.push_back(ContactPoint{
                point.shape0 != nullptr ? static_cast<Collider*>(point.shape0->GetUserData()) : nullptr,
                point.shape1 != nullptr ? static_cast<Collider*>(point.shape1->GetUserData()) : nullptr,
                FromKit(point.point), FromKit(point.normal)});
        }
    }

private:
    std::vector<Collision>& m_Queue;
};

// Appends hits to the vector it is given in the order the kit reports them; nothing here sorts
// them by distance.
struct RaycastCollector : tumble::UserRaycastReport
{
    explicit RaycastCollector(std::vector<RaycastHit>& out) : hits(out) {}
    bool OnHit(const tumble::RaycastHit& hit) override;
    std::vector<RaycastHit>& hits;
};

// A hit without a shape gets a null collider; the remaining fields are copied as they are.
void ConvertRaycastHit(const tumble::RaycastHit& in, RaycastHit& out)
{
    out.point = FromKit(in.worldImpact);
    out.normal = FromKit(in.worldNormal);
    out.faceIndex = in.faceID;
    out.distance = in.distance;
    out.barycentricCoordinate = Vector2f(in.u, in.v);
    out.collider = in.shape != nullptr ? static_cast<Collider*>(in.shape->GetUserData()) : nullptr;
}

bool RaycastCollector::OnHit(const tumble::RaycastHit& hit)
{
    RaycastHit& out = hits.emplace_back();
    ConvertRaycastHit(hit, out);
    return true;
}

// Turns positive infinity, a natural way to ask for an endless ray, into the largest finite float.
// Other values, including negative infinity and NaN, pass unchanged.
float ClampDistance(float distance)
{
    return std::isinf(distance) && distance > 0.0f ? FLT_MAX : distance;
}

tumble::Ray MakeRay(const Vector3f& origin, const Vector3f& direction)
{
    return tumble::Ray{ToKit(origin), ToKit(direction)};
}

// Quietly skips a null component, which happens when a shape has no user data, and a component
// that has no game object.
void SendToGameObject(Zelvo::Component* component, const MessageIdentifier& message, MessageData& data)
{
    if (component != nullptr && component->GetGameObjectPtr() != nullptr)
        component->SendMessageToGameObject(message, data);
}

// While one of these is alive, IsWritingPhysicsPoses returns true, so code reacting to a Transform
// change can tell that it comes from physics. The destructor lowers the count on early exits too.
struct PoseWriteScope
{
    PoseWriteScope() { ++gPhysics.writingPoses; }
    ~PoseWriteScope() { --gPhysics.writingPoses; }
};

template <class Function>
void ForEachBody(BodyListNode& head, Function function)
{
    // Oldest first: new entries go to the front, the walk starts at the back.
    BodyListNode* node = head.previous;
    while (node != nullptr && node != &head)
    {
        // Read before the call, so the function may unlink the node it is given without ending the
        // walk.
        BodyListNode* before = node->previous;
        function(*node->owner);
        node = before;
    }
}

// Rotation made by turning at omega for dt seconds. Dividing the sine by w normalises the axis and
// scales it in one go. For omega (0, 2, 0) and dt 0.5, w is 2 and h is 0.5, giving y = sin(0.5) =
// 0.479 and w part cos(0.5) = 0.878, a turn of 1 radian.
Quaternionf QuaternionFromAngularVelocity(const Vector3f& omega, float dt)
{
    const float w = Magnitude(omega);
    if (w > 0.00001f)
    {
        const float h = w * dt * 0.5f;
        const float s = std::sin(h) / w;
        return NormalizeSafeQuaternion(Quaternionf(omega.x * s, omega.y * s, omega.z * s, std::cos(h)));
    }
    // Near zero speed there is no usable axis and the division would blow up, so the result is the
    // identity.
    return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}

// The list is a ring closed by its head, so no end needs special handling. The head must already
// point to itself when empty, and the node must not be in a list, or its old neighbours would keep
// pointing at it.
void LinkFront(BodyListNode& head, BodyListNode& node)
{
    node.next = head.next;
    node.previous = &head;
    head.next->previous = &node;
    head.next = &node;
}
} // namespace

tumble::PhysicsSDK* GetPhysicsSDK()
{
    return gPhysics.sdk.get();
}

// May return null and never creates a scene, unlike GetNxScene; use it where a scene must not come
// into being as a side effect.
tumble::Scene* GetNxScenePtr()
{
    return gPhysics.mainScene;
}

tumble::OutputStream& GetPhysicsErrorStream()
{
    return gPhysics.errorStream;
}

// Creates the scenes on first use, so the reference is valid until ResetScene or CleanupClass
// releases the scene. Do not hold on to it across those calls.
tumble::Scene& GetNxScene()
{
    if (gPhysics.mainScene == nullptr)
        CreatePhysicsScenes();
    return *gPhysics.mainScene;
}

tumble::Scene& GetInactiveNxScene()
{
    if (gPhysics.inactiveScene == nullptr)
        CreatePhysicsScenes();
    return *gPhysics.inactiveScene;
}

bool IsWritingPhysicsPoses()
{
    return gPhysics.writingPoses > 0;
}

bool IsInsidePhysicsCallbacks()
{
    return gPhysics.insideCallbacks;
}

PhysicsManager* GetPhysicsManagerPtr()
{
    return static_cast<PhysicsManager*>(GetManagerFromTable(kPhysicsManagerSlot));
}

// Needs a manager in its slot, since the pointer is not checked; GetPhysicsManagerPtr is for
// callers that may run without one.
PhysicsManager& GetPhysicsManager()
{
    return *GetPhysicsManagerPtr();
}

IMPLEMENT_OBJECT_CLASS_WITH_INIT(PhysicsManager);
IMPLEMENT_OBJECT_SERIALIZE(PhysicsManager);

// Sets up the SDK and scenes and hooks the three physics steps into the player loop. The rename
// lets data saved under the misspelt field name load into m_BounceThreshold.
void PhysicsManager::InitializeClass()
{
    RegisterSerializedFieldRename("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    if (gPhysics.sdk == nullptr)
        gPhysics.sdk = std::make_unique<tumble::PhysicsSDK>(&gPhysics.errorStream);
    if (gPhysics.sdk == nullptr)
        LogMessageWithLocation("Couldn't load physics", 0, kSourceFile, 388, 0x8011, 0, 0);
    if (gPhysics.mainScene == nullptr)
        CreatePhysicsScenes();
    SetPlayerLoopStep(kPlayerLoopPhysicsPrepare, &RunPhysicsPrepare);
    SetPlayerLoopStep(kPlayerLoopPhysicsSimulate, &RunPhysicsSimulate);
    SetPlayerLoopStep(kPlayerLoopPhysicsInterpolate, &RunPhysicsInterpolate);
    // Looks the manager up when called instead of capturing it, so it follows whichever manager is
    // registered then and does nothing without one.
    GetSceneLoadingServices().resetEmptyPhysicsScene = []
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->ResetScene();
    };
}

// Undoes InitializeClass. The loop steps go first so that none can run and create new scenes
// through GetNxScene; the SDK goes last because the scenes are released through it.
void PhysicsManager::CleanupClass()
{
    SetPlayerLoopStep(kPlayerLoopPhysicsPrepare, nullptr);
    SetPlayerLoopStep(kPlayerLoopPhysicsSimulate, nullptr);
    SetPlayerLoopStep(kPlayerLoopPhysicsInterpolate, nullptr);
    if (gPhysics.sdk == nullptr)
        return;
    if (gPhysics.mainScene != nullptr)
    {
        gPhysics.mainScene->SetUserTriggerReport(nullptr);
        gPhysics.mainScene->SetUserContactReport(nullptr);
    }
    gPhysics.sdk->ReleaseScene(gPhysics.mainScene);
    gPhysics.sdk->ReleaseScene(gPhysics.inactiveScene);
    gPhysics.mainScene = nullptr;
    gPhysics.inactiveScene = nullptr;
    gPhysics.sdk.reset();
}

PhysicsManager::PhysicsManager(int mode)
    : Super(mode), m_Gravity(0.0f, -9.81f, 0.0f), m_SolverIterationCount(6)
{
    // An empty ring points at itself. This must be done before a body is added or a list is
    // walked, as both follow these pointers.
    for (BodyListNode& head : m_DepthLists)
        head.previous = head.next = &head;
    m_Interpolated.previous = m_Interpolated.next = &m_Interpolated;
    SetMinPenetrationForPenalty(0.01f);
    ApplyDefaultMaterial();
    // Last, once the queues exist and the calls above have made sure of a main scene.
    InstallReports();
}

PhysicsManager::~PhysicsManager()
{
    ReleaseReports();
    // The nodes belong to the bodies, not to the manager. Unlinking them clears their pointers, so
    // a body that outlives the manager does not point into a dead list head, and a later removal
    // does nothing.
    for (BodyListNode& head : m_DepthLists)
    {
        while (head.next != &head)
            RemoveFromDepthList(*head.next);
    }
    while (m_Interpolated.next != &m_Interpolated)
        RemoveInterpolation(*m_Interpolated.next);
}

// Five of the settings live in gPhysics instead of in the object, so they travel through locals
// that start with the current values; these are what gets saved. On reading, the setters put them
// back, which also checks them and updates the scene.
template <class TransferFunction>
void PhysicsManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Gravity, "m_Gravity", 0x800);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial", 0x800);
    float bounce = GetBounceThreshold();
    float sleepVelocity = GetSleepVelocity();
    float sleepAngularVelocity = GetSleepAngularVelocity();
    float maxAngularVelocity = GetMaxAngularVelocity();
    float penetration = GetMinPenetrationForPenalty();
    transfer.Transfer(bounce, "m_BounceThreshold");
    transfer.Transfer(sleepVelocity, "m_SleepVelocity");
    transfer.Transfer(sleepAngularVelocity, "m_SleepAngularVelocity");
    transfer.Transfer(maxAngularVelocity, "m_MaxAngularVelocity");
    transfer.Transfer(penetration, "m_MinPenetrationForPenalty");
    TransferInt(transfer, m_SolverIterationCount, "m_SolverIterationCount");
    if constexpr (TransferFunction::IsReading())
    {
        SetBounceThreshold(bounce);
        SetSleepVelocity(sleepVelocity);
        SetSleepAngularVelocity(sleepAngularVelocity);
        SetMaxAngularVelocity(maxAngularVelocity);
        SetMinPenetrationForPenalty(penetration);
        // Loaded data bypasses SetSolverIterationCount, so its range is enforced again: 0 becomes
        // 1 and 250 becomes 100.
        m_SolverIterationCount = std::clamp<SInt32>(m_SolverIterationCount, 1, 100);
    }
}

// Restores the gravity field but does not touch the scene's gravity, which follows with the next
// AwakeAfterLoad. The skin width goes to the scene at once through its setter.
void PhysicsManager::Reset()
{
    Super::Reset();
    m_Gravity = Vector3f(0.0f, -9.81f, 0.0f);
    m_SolverIterationCount = 6;
    SetMinPenetrationForPenalty(0.01f);
}

void PhysicsManager::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // Loading writes m_Gravity directly, past the check in SetGravity, so a NaN or infinite
    // component is caught here before it can reach the scene. One bad component replaces the whole
    // vector.
    if (!std::isfinite(m_Gravity.x) || !std::isfinite(m_Gravity.y) || !std::isfinite(m_Gravity.z))
    {
        ZELVO_LOG("The physics settings' gravity " + VectorText(m_Gravity) +
                      " is no finite vector; it gets (0, -9.81, 0).",
                  kLogError, GetInstanceID());
        m_Gravity = Vector3f(0.0f, -9.81f, 0.0f);
    }
    GetNxScene().SetGravity(ToKit(m_Gravity));
    // Material 0 belongs to the scene and is shared, so a manager other than the registered one
    // must not overwrite it.
    if (GetPhysicsManagerPtr() == this)
        ApplyDefaultMaterial();
}

// Writes the scene's material 0 from the chosen PhysicMaterial, or with friction 0.6 if none
// resolves. The cached pointer is renewed on each call, null included.
void PhysicsManager::ApplyDefaultMaterial()
{
    m_DefaultMaterialCache = ResolvePhysicMaterial(m_DefaultMaterial.GetInstanceID());
    if (m_DefaultMaterialCache != nullptr)
    {
        m_DefaultMaterialCache->CopyToDefaultMaterial();
        return;
    }
    tumble::MaterialDesc desc;
    desc.dynamicFriction = 0.6f;
    desc.staticFriction = 0.6f;
    GetNxScene().SetMaterial(0, desc);
}

void PhysicsManager::SetDefaultMaterial(int instanceID)
{
    m_DefaultMaterial.SetInstanceID(instanceID);
    SetDirty();
    ApplyDefaultMaterial();
}

// A refused value leaves the field, the dirty state and the scene as they were.
void PhysicsManager::SetGravity(const Vector3f& gravity)
{
    if (!CHECK_KIT_VALUE(gravity, "Physics.gravity", GetInstanceID()))
        return;
    m_Gravity = gravity;
    SetDirty();
    GetNxScene().SetGravity(ToKit(gravity));
}

// Fills pose and returns true if both values pass the check. Otherwise it returns false and leaves
// pose untouched, so callers must look at the result. The component name is used to build the
// message text.
bool KitPoseFromWorld(const Vector3f& position, const Quaternionf& rotation, const char* component,
                      int instanceID, tumble::Pose& pose)
{
    const std::string name(component);
    if (!CHECK_KIT_VALUE(position, name + ".position from its Transform", instanceID) ||
        !CHECK_KIT_VALUE(rotation, name + ".rotation from its Transform", instanceID))
        return false;
    pose = tumble::Pose{ToKit(rotation), ToKit(position)};
    return true;
}

std::string VectorText(const Vector3f& value)
{
    const float numbers[3] = {value.x, value.y, value.z};
    return KitValueText(numbers, 3);
}

// For values whose components are finite but whose squared length is not: a component of 1e20
// squares to 1e40, beyond the float maximum of about 3.4e38.
void LogOverflowingKitValue(const std::string& text, const std::string& setting, int instanceID,
                            const char* file, int line)
{
    LogSettingOnce("Setting " + setting + " to " + text +
                       " is refused: its squared length must be a finite number.",
                   setting, "overflow", instanceID, file, line);
}

// Writes numbers as "(1, 0.5, 2)", with a word in place of a non-finite one. The opening bracket
// comes with the first number, so count must be at least 1.
std::string KitValueText(const float* numbers, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text +=
            (text.empty() ? "(" : ", ") +
            (std::isfinite(numbers[i]) ? Format("%g", numbers[i]) : std::string(NonFiniteText(numbers[i])));
    return text + ")";
}

float PhysicsManager::GetMinPenetrationForPenalty() const
{
    return gPhysics.skinWidth;
}

// This setting is what the kit calls skin width. As in the setters below, the stored copy is
// written before GetNxScene is called, so a scene created by that call already starts with the new
// value.
void PhysicsManager::SetMinPenetrationForPenalty(float value)
{
    if (!CHECK_FINITE_SETTING(value, "Physics.minPenetrationForPenalty", GetInstanceID()))
        return;
    gPhysics.skinWidth = value;
    GetNxScene().SetSkinWidth(value);
    SetDirty();
}

float PhysicsManager::GetSleepVelocity() const
{
    return gPhysics.sleepVelocity;
}

void PhysicsManager::SetSleepVelocity(float value)
{
    if (!CHECK_FINITE_SETTING(value, "Physics.sleepVelocity", GetInstanceID()))
        return;
    gPhysics.sleepVelocity = value;
    // The kit takes both sleep speeds in one call, so the unchanged one is passed along from the
    // stored state.
    GetNxScene().SetDefaultSleepVelocities(gPhysics.sleepVelocity, gPhysics.sleepAngularVelocity);
    SetDirty();
}

float PhysicsManager::GetSleepAngularVelocity() const
{
    return gPhysics.sleepAngularVelocity;
}

void PhysicsManager::SetSleepAngularVelocity(float value)
{
    if (!CHECK_FINITE_SETTING(value, "Physics.sleepAngularVelocity", GetInstanceID()))
        return;
    gPhysics.sleepAngularVelocity = value;
    GetNxScene().SetDefaultSleepVelocities(gPhysics.sleepVelocity, gPhysics.sleepAngularVelocity);
    SetDirty();
}

float PhysicsManager::GetBounceThreshold() const
{
    return gPhysics.bounceThreshold;
}

void PhysicsManager::SetBounceThreshold(float value)
{
    if (!CHECK_FINITE_SETTING(value, "Physics.bounceThreshold", GetInstanceID()))
        return;
    gPhysics.bounceThreshold = value;
    GetNxScene().SetBounceThreshold(value);
    SetDirty();
}

float PhysicsManager::GetMaxAngularVelocity() const
{
    return gPhysics.maxAngularVelocity;
}

void PhysicsManager::SetMaxAngularVelocity(float value)
{
    if (!CHECK_FINITE_SETTING(value, "Physics.maxAngularVelocity", GetInstanceID()))
        return;
    gPhysics.maxAngularVelocity = value;
    GetNxScene().SetDefaultMaxAngularVelocity(value);
    SetDirty();
}

void PhysicsManager::SetSolverIterationCount(int count)
{
    m_SolverIterationCount = std::clamp(count, 1, 100);
    SetDirty();
}

// Releases first, so calling it again replaces the reports instead of leaking them. The reports
// write into this manager's queues.
void PhysicsManager::InstallReports()
{
    ReleaseReports();
    m_TriggerReport = new TriggerMessage(m_TriggerQueue);
    m_ContactReport = new ContactMessage(m_ContactQueue);
    m_Notify = new BrokenJointMessage(m_JointBreakQueue);
    GetNxScene().SetUserTriggerReport(m_TriggerReport);
    GetNxScene().SetUserContactReport(m_ContactReport);
    GetNxScene().SetUserNotify(m_Notify);
}

void PhysicsManager::ReleaseReports()
{
    if (gPhysics.mainScene != nullptr)
    {
        // Each report is detached only if it is this manager's own, so another manager's reports
        // stay in place. The comparison has to come before the deletes, or the scene could be left
        // with a dangling pointer.
        if (gPhysics.mainScene->GetUserTriggerReport() == m_TriggerReport)
            gPhysics.mainScene->SetUserTriggerReport(nullptr);
        if (gPhysics.mainScene->GetUserContactReport() == m_ContactReport)
            gPhysics.mainScene->SetUserContactReport(nullptr);
        if (gPhysics.mainScene->GetUserNotify() == m_Notify)
            gPhysics.mainScene->SetUserNotify(nullptr);
    }
    delete m_TriggerReport;
    delete m_ContactReport;
    delete m_Notify;
    m_TriggerReport = nullptr;
    m_ContactReport = nullptr;
    m_Notify = nullptr;
}

// Steps the scene in a fixed order: save old poses, step, settle the log state of restored bodies,
// write Transforms, send messages.
void PhysicsManager::Simulate(float dt)
{
    for (InterpolationRecord* record = m_Interpolated.previous; record != &m_Interpolated;
         record = record->previous)
    {
        record->skip = 0;
        // Mode 1 blends from the pose before the step to the pose after it. The earlier one is
        // lost once the kit has stepped, so it is saved now.
        if (record->body->GetInterpolation() == 1 && record->body->GetActor() != nullptr)
        {
            const tumble::Pose pose = record->body->GetActor()->GetGlobalPose();
            record->position = FromKit(pose.position);
            record->rotation = FromKit(pose.rotation);
        }
    }
    // Emptied before the step because OnActorRestored fills it during the step.
    gPutBackInStep.clear();
    GetNxScene().Simulate(dt);
    for (auto it = gPutBackBodies.begin(); it != gPutBackBodies.end();)
    {
        if (gPutBackInStep.count(*it) != 0)
        {
            ++it;
            continue;
        }
        // This body came through the step without being put back, so its log entry is reopened and
        // a later failure is logged again.
        NoteSettingTaken(kPutBackSetting, *it);
        it = gPutBackBodies.erase(it);
    }
    {
        PoseWriteScope writing;
        // Goes from the shallowest list to the deepest. Moving a parent Transform carries its
        // children along, so a nested body must be written after its parent to end up at its own
        // world pose.
        for (BodyListNode& head : m_DepthLists)
        {
            ForEachBody(head,
                        [](Rigidbody& body)
                        {
                            tumble::Actor* actor = body.GetActor();
                            // A body driven by its Transform must not be overwritten from the
                            // actor.
                            if (actor == nullptr || actor->IsSleeping() || body.IsTransformDriven())
                                return;
                            Transform* transform = body.GetGameObject().QueryComponent<Transform>();
                            if (transform == nullptr)
                                return;
                            const tumble::Pose pose = actor->GetGlobalPose();
                            transform->SetPositionAndRotation(FromKit(pose.position), FromKit(pose.rotation));
                        });
        }
    }
    // Comes after the pose scope has closed and all bodies are written: handlers see the finished
    // step, and Transform changes they make do not count as physics writes.
    DispatchReports();
}

// Sends the queued triggers, then contacts, then joint breaks. Handlers run arbitrary code that
// may change the queues, so the loops go by index and check the size afresh. The queues hold plain
// component pointers, which is why immediate destruction is disallowed meanwhile.
void PhysicsManager::DispatchReports()
{
    gPhysics.insideCallbacks = true;
    const bool wasDisallowed = GetDisallowImmediateDestruction();
    SetDisallowImmediateDestruction(true);
    for (size_t i = 0; i < m_TriggerQueue.size(); ++i)
    {
        // A copy, since a reference into the queue would dangle if a handler made it grow.
        const TriggerEvent event = m_TriggerQueue[i];
        const MessageIdentifier& message = event.status == tumble::kTriggerEnter   ? kTriggerEnter
                                           : event.status == tumble::kTriggerLeave ? kTriggerExit
                                                                                   : kTriggerStay;
        MessageData toTrigger(kMessageParamCollider, static_cast<Object*>(event.other));
        SendToGameObject(event.trigger, message, toTrigger);
        if (event.other == nullptr)
            continue;
        MessageData toOther(kMessageParamCollider, static_cast<Object*>(event.trigger));
        // The other side hears of the trigger at its Rigidbody if it has one, so a body made of
        // several child colliders gets the message on the body's own object.
        Rigidbody* body = event.other->GetRigidbody();
        if (body != nullptr)
            SendToGameObject(body, message, toOther);
        else
            SendToGameObject(event.other, message, toOther);
    }
    m_TriggerQueue.clear();
    for (size_t i = 0; i < m_ContactQueue.size(); ++i)
    {
        const int bits[3] = {tumble::kContactStartTouch, tumble::kContactEndTouch, tumble::kContactTouch};
        // A pair may carry several events at once; they go out as enter, exit, stay. The size is
        // checked for each bit because the handlers of the previous one may have emptied the
        // queue.
        for (int bit : bits)
        {
            if (i >= m_ContactQueue.size() || !(m_ContactQueue[i].events & (UInt32)bit))
                continue;
            const MessageIdentifier& message = bit == tumble::kContactStartTouch ? kCollisionEnter
                                               : bit == tumble::kContactEndTouch ? kCollisionExit
                                                                                 : kCollisionStay;
            Collision& collision = m_ContactQueue[i];
            // One record serves both sides: flipped is false for side A and true for side B, so
            // the receiver knows which half is its own.
            collision.flipped = false;
            MessageData data(kMessageParamCollision, &collision);
            if (collision.rigidbodyA != nullptr)
                SendToGameObject(collision.rigidbodyA, message, data);
            else
                SendToGameObject(collision.colliderA, message, data);
            // Fetched anew because the handlers of the first message may have moved the queue's
            // storage.
            Collision& again = m_ContactQueue[i];
            again.flipped = true;
            MessageData flipped(kMessageParamCollision, &again);
            if (again.rigidbodyB != nullptr)
                SendToGameObject(again.rigidbodyB, message, flipped);
            else
                SendToGameObject(again.colliderB, message, flipped);
        }
    }
    m_ContactQueue.clear();
    for (size_t i = 0; i < m_JointBreakQueue.size(); ++i)
    {
        const JointBreakEvent event = m_JointBreakQueue[i];
        Zelvo::Joint* joint = dynamic_cast<Zelvo::Joint*>(Object::LookupInstanceID(event.joint));
        if (joint != nullptr && joint->GetGameObjectPtr() != nullptr && joint->GetGameObject().IsActive())
        {
            MessageData data(kMessageParamFloat, event.force);
            joint->GetGameObject().SendMessageToComponents(kJointBreak, data);
        }
        // Looked up again, as the handler may have destroyed the joint itself. An inactive object
        // gets no message, but its broken joint is removed all the same.
        joint = dynamic_cast<Zelvo::Joint*>(Object::LookupInstanceID(event.joint));
        if (joint != nullptr && joint->GetGameObjectPtr() != nullptr)
        {
            joint->GetGameObject().RemoveComponent(joint);
            DeleteObject(joint);
        }
    }
    m_JointBreakQueue.clear();
    // Puts back the earlier value instead of false, so a caller that had already disallowed
    // destruction keeps its setting.
    SetDisallowImmediateDestruction(wasDisallowed);
    gPhysics.insideCallbacks = false;
}

void PhysicsManager::Interpolate(float dt, float fixedDeltaTime)
{
    PoseWriteScope writing;
    // A zero step would divide by zero; alpha 1 shows the current pose. The clamp keeps mode 1
    // from running past it when a frame is late, while mode 2 uses the raw dt.
    float alpha = fixedDeltaTime > 0.0f ? dt / fixedDeltaTime : 1.0f;
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    for (InterpolationRecord* record = m_Interpolated.previous; record != &m_Interpolated;
         record = record->previous)
    {
        Rigidbody& body = *record->body;
        tumble::Actor* actor = body.GetActor();
        // A set skip flag leaves the Transform alone until the next Simulate clears it.
        if (record->skip != 0 || actor == nullptr || actor->IsSleeping())
            continue;
        const tumble::Pose pose = actor->GetGlobalPose();
        const Vector3f position = FromKit(pose.position);
        const Quaternionf rotation = FromKit(pose.rotation);
        Vector3f outPosition;
        Quaternionf outRotation;
        if (body.GetInterpolation() == 1)
        {
            outPosition = Lerp(record->position, position, alpha);
            outRotation = QuaternionSlerp(record->rotation, rotation, alpha);
        }
        else if (body.GetInterpolation() == 2)
        {
            outPosition = position + FromKit(actor->GetLinearVelocity()) * dt;
            outRotation = QuaternionFromAngularVelocity(FromKit(actor->GetAngularVelocity()), dt) * rotation;
        }
        else
            continue;
        if (Transform* transform = body.GetGameObject().QueryComponent<Transform>())
            transform->SetPositionAndRotation(outPosition, outRotation);
    }
}

// Puts Transforms back on the actors' true poses. No notification is sent, because this merely
// undoes a display pose and must not look like a move made by the user.
void PhysicsManager::ResetInterpolations()
{
    for (InterpolationRecord* record = m_Interpolated.previous; record != &m_Interpolated;
         record = record->previous)
    {
        tumble::Actor* actor = record->body->GetActor();
        if (actor == nullptr || actor->IsSleeping())
            continue;
        if (Transform* transform = record->body->GetGameObject().QueryComponent<Transform>())
        {
            const tumble::Pose pose = actor->GetGlobalPose();
            transform->SetPositionAndRotationWithoutNotification(FromKit(pose.position),
                                                                 FromKit(pose.rotation));
        }
    }
}

// Finds the closest hit. On a miss hit is left as it was, so it is meaningful only when the result
// is true.
bool PhysicsManager::Raycast(const Vector3f& origin, const Vector3f& direction, float distance,
                             RaycastHit& hit, UInt32 layerMask)
{
    tumble::RaycastHit kitHit;
    if (!GetNxScene().RaycastClosestShape(MakeRay(origin, direction), layerMask, ClampDistance(distance),
                                          kitHit))
        return false;
    ConvertRaycastHit(kitHit, hit);
    return true;
}

bool PhysicsManager::RaycastTest(const Vector3f& origin, const Vector3f& direction, float distance,
                                 UInt32 layerMask)
{
    return GetNxScene().RaycastAnyShape(MakeRay(origin, direction), layerMask, ClampDistance(distance));
}

// Returns a reference to one shared buffer that the next call clears; copy it if another
// RaycastAll may run while it is in use, for instance from a handler inside a loop over it.
const std::vector<RaycastHit>& PhysicsManager::RaycastAll(const Vector3f& origin, const Vector3f& direction,
                                                          float distance, UInt32 layerMask)
{
    gPhysics.raycastAll.clear();
    RaycastCollector collector(gPhysics.raycastAll);
    GetNxScene().RaycastAllShapes(MakeRay(origin, direction), collector, layerMask, ClampDistance(distance));
    return gPhysics.raycastAll;
}

// The result lives in a member that the next call refills. A shape without user data appears as a
// null entry.
const std::vector<Collider*>& PhysicsManager::OverlapSphere(const Vector3f& center, float radius,
                                                            UInt32 layerMask)
{
    m_OverlapResults.clear();
    std::vector<tumble::Shape*> shapes;
    GetNxScene().OverlapSphereShapes(ToKit(center), radius, layerMask, shapes, true);
    for (tumble::Shape* shape : shapes)
        m_OverlapResults.push_back(static_cast<Collider*>(shape->GetUserData()));
    return m_OverlapResults;
}

bool PhysicsManager::CheckSphere(const Vector3f& center, float radius, UInt32 layerMask)
{
    return GetNxScene().CheckOverlapSphere(ToKit(center), radius, layerMask);
}

bool PhysicsManager::CheckCapsule(const Vector3f& start, const Vector3f& end, float radius, UInt32 layerMask)
{
    return GetNxScene().CheckOverlapCapsule(ToKit(start), ToKit(end), radius, layerMask);
}

// Works on the kit shapes, so both colliders must have one at the time of the call. Passing false
// writes 0 and makes the pair collide again.
void PhysicsManager::IgnoreCollision(Collider& a, Collider& b, bool ignore)
{
    tumble::Shape* shapeA = a.GetShape();
    tumble::Shape* shapeB = b.GetShape();
    if (shapeA == nullptr || shapeB == nullptr)
    {
        LogMessageWithLocation(
            "Ignore collision failed. Both colliders need to be activated when calling this IgnoreCollision",
            0, kSourceFile, 1073, 1, 0, 0);
        return;
    }
    GetNxScene().SetShapePairFlags(*shapeA, *shapeB, ignore ? tumble::kIgnorePair : 0);
}

// Files a body by its depth in the hierarchy so that Simulate can write parents first. Depth 70
// lands in list 63, where order among nested bodies is no longer given by depth, and a negative
// depth lands in list 0.
void PhysicsManager::AddToDepthList(int depth, BodyListNode& node)
{
    if (depth >= 63)
    {
        LogMessageWithLocation(
            "Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange", 0,
            kSourceFile, 1088, 1, 0, 0);
        depth = 63;
    }
    // Lets a node that is already filed move to another list without being linked twice.
    RemoveFromDepthList(node);
    LinkFront(m_DepthLists[std::max(depth, 0)], node);
    node.list = std::max(depth, 0);
}

// A null next marks a node that is in no list, so removing it twice is harmless. Both pointers
// must be cleared here to keep that true.
void PhysicsManager::RemoveFromDepthList(BodyListNode& node)
{
    if (node.next == nullptr)
        return;
    node.previous->next = node.next;
    node.next->previous = node.previous;
    node.previous = node.next = nullptr;
    node.list = -1;
}

void PhysicsManager::AddInterpolation(InterpolationRecord& record)
{
    RemoveInterpolation(record);
    record.next = m_Interpolated.next;
    record.previous = &m_Interpolated;
    m_Interpolated.next->previous = &record;
    m_Interpolated.next = &record;
}

// Follows the same rule as the depth lists: a null next means the record is not linked.
void PhysicsManager::RemoveInterpolation(InterpolationRecord& record)
{
    if (record.next == nullptr)
        return;
    record.previous->next = record.next;
    record.next->previous = record.previous;
    record.previous = record.next = nullptr;
}

// Swaps an empty main scene for a fresh one; if an actor, shape or joint remains it does nothing,
// since those would die with the scene.
void PhysicsManager::ResetScene()
{
    tumble::Scene& scene = GetNxScene();
    if (scene.GetActorCount() != 0 || scene.GetShapeCount() != 0 || scene.GetJointCount() != 0)
        return;
    // The physic materials survive the scene: their settings go out of it and into the new one.
    std::vector<Object*> materials;
    Object::FindAllDerivedObjectPointers(ClassID(PhysicMaterial), &materials);
    for (Object* material : materials)
        static_cast<PhysicMaterial*>(material)->ReleaseKitMaterial();
    // Must come before the release, because it reads the installed reports from the scene that is
    // about to go.
    ReleaseReports();
    gPhysics.sdk->ReleaseScene(gPhysics.mainScene);
    gPhysics.mainScene = nullptr;
    CreatePhysicsScenes();
    InstallReports();
    for (Object* material : materials)
        static_cast<PhysicMaterial*>(material)->RecreateKitMaterial();
    // The new scene starts with the built-in gravity and material 0, so this puts the manager's
    // own gravity and default material back. It comes after the materials are recreated, since the
    // default may be one of them.
    AwakeAfterLoad(0);
}
