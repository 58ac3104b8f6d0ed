#pragma once
// Character controllers: an upright capsule moved by collide-and-slide over convex sweeps instead of being
// simulated. A move is three passes: up (by the upward part of the motion plus the step offset when the
// motion has a sideways part), sideways (sliding along what it meets as along walls), and down (by the
// downward part plus the step taken). Landing higher than it started on ground steeper than the slope limit
// undoes the step, so steep ground cannot be climbed. The capsule keeps the skin width from what it
// touches. Each controller stands in its scene as a kinematic actor with one capsule shape, so bodies,
// rays and triggers see it.

#include "External/Tumble/Tumble.h"

#include <vector>

namespace tumble
{
struct ExtVec3
{
    double x = 0.0, y = 0.0, z = 0.0;
};

enum ControllerCollisionFlag
{
    kControllerCollisionSides = 1,
    kControllerCollisionUp = 2,
    kControllerCollisionDown = 4,
};

enum ControllerAction
{
    kControllerActionNone = 0,
    kControllerActionPush = 1,
};

class Controller;

struct ControllerShapeHit
{
    Controller* controller = nullptr;
    Shape* shape = nullptr;
    ExtVec3 worldPos;
    Vec3 worldNormal;
    Vec3 dir;         // the direction of the whole move
    float length = 0; // the length of the whole move
};

class UserControllerHitReport
{
public:
    virtual ~UserControllerHitReport() = default;
    /// A shape met during a move; kControllerActionPush pushes its body along the move.
    virtual int OnShapeHit(const ControllerShapeHit& hit) = 0;
    virtual int OnControllerHit(Controller& controller, Controller& other) = 0;
};

struct CapsuleControllerDesc
{
    ExtVec3 position; // the capsule's centre
    float radius = 0.5f;
    float height = 1.0f;       // the distance between the cap centres
    float slopeLimit = 0.707f; // the cosine of the steepest walkable slope; 0 or below: no limit
    float skinWidth = 0.1f;
    float stepOffset = 0.5f;
    UserControllerHitReport* callback = nullptr;
    int interactionFlag = 0;
    void* userData = nullptr;
};

class Controller
{
public:
    /// Moves by the displacement against the shapes of the active groups; returns the collision flags.
    /// Nothing moves when the displacement is shorter than minDistance.
    uint32_t Move(const Vec3& displacement, uint32_t activeGroups, float minDistance, float sharpness = 1.0f);
    /// Places the capsule's centre without sweeping.
    bool SetPosition(const ExtVec3& position);
    const ExtVec3& GetDebugPosition() const { return m_Position; }
    const ExtVec3& GetFilteredPosition() const { return m_Filtered; }
    void SetStepOffset(float offset) { m_Desc.stepOffset = offset; }
    float GetStepOffset() const { return m_Desc.stepOffset; }
    /// Off: moves go through everything and the actor stops colliding.
    void SetCollision(bool enabled);
    bool GetCollision() const { return m_Collision; }
    float GetRadius() const { return m_Desc.radius; }
    bool SetRadius(float radius);
    float GetHeight() const { return m_Desc.height; }
    bool SetHeight(float height);
    float GetSlopeLimit() const { return m_Desc.slopeLimit; }
    float GetSkinWidth() const { return m_Desc.skinWidth; }
    Actor* GetActor() const { return m_Actor; }
    void* GetUserData() const { return m_Desc.userData; }
    void SetUserData(void* data) { m_Desc.userData = data; }
    /// Geometry may have changed since the last move (nothing is cached between moves; kept for callers).
    void ReportSceneChanged() {}

private:
    friend class ControllerManager;
    friend struct ControllerMove;
    Controller(Scene& scene, const CapsuleControllerDesc& desc);
    ~Controller();
    void UpdateActor();
    void ReleaseActor();

    Scene* m_Scene;
    CapsuleControllerDesc m_Desc;
    ExtVec3 m_Position;
    ExtVec3 m_Filtered;
    Actor* m_Actor = nullptr;
    bool m_Collision = true;
    bool m_InMove = false; // reports are running: a release waits for the move's end
    bool m_Released = false;
    uint32_t m_ActiveGroups = 0xFFFFFFFFu;
    Vec3 m_MoveDirection;
    float m_MoveLength = 0.0f;
};

/// Makes, steps and releases every controller.
class ControllerManager
{
public:
    ControllerManager() = default;
    ~ControllerManager();
    ControllerManager(const ControllerManager&) = delete;
    ControllerManager& operator=(const ControllerManager&) = delete;

    /// Null (nothing made) for a capsule without a positive finite size or position.
    Controller* CreateController(Scene& scene, const CapsuleControllerDesc& desc);
    void ReleaseController(Controller& controller);
    /// Brings the filtered positions and the actors up to date after the moves of a frame.
    void UpdateControllers();
    int GetNbControllers() const { return (int)m_Controllers.size(); }
    /// Releases the controllers of a scene about to go (their actors go with it).
    void ForgetScene(Scene& scene);

private:
    std::vector<Controller*> m_Controllers;
};
} // namespace tumble
