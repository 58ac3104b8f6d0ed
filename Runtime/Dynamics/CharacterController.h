#pragma once
// A collider that moves its game object as an upright capsule sliding through the scene instead of being
// simulated: scripts move it by a displacement (Move) or walk it at a speed under gravity (SimpleMove). It
// owns a kit controller; the controller's kinematic capsule is this collider's shape, so rays, bodies and
// triggers see the component. Once per frame, after the behaviours' Update, UpdateCharacterControllers
// copies every controller's position back into its Transform. Shapes met during a move are reported to the
// game object's scripts as "OnControllerColliderHit".

#include "External/Tumble/Controller.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Serialize/SerializationTypes.h"

class CharacterController;

/// The engine's record of one shape met during a move; the scripting layer turns it into the managed
/// hit it sends, and reads back whether a script asked to push the hit body.
struct ControllerColliderHit
{
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;
    Vector3f point;
    Vector3f normal;
    Vector3f moveDirection;
    float moveLength = 0.0f;
    SInt16 push = 0;
};

/// Sends "OnControllerColliderHit" for a hit and fills in its push flag; installed by the script bindings
/// (without one no message goes out). Returns the sender it replaces.
using ControllerHitSender = void (*)(ControllerColliderHit& hit);
ControllerHitSender SetControllerHitSender(ControllerHitSender sender);

class CharacterController : public Collider
{
    DECLARE_OBJECT_CLASS(CharacterController, Collider)
    DECLARE_OBJECT_SERIALIZE(CharacterController)

public:
    enum CollisionFlags
    {
        kCollidedSides = 1,
        kCollidedAbove = 2,
        kCollidedBelow = 4,
    };

    explicit CharacterController(int mode);
    ~CharacterController() override;

    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void Create() override;
    void ScaleChanged() override;
    void Cleanup() override;

    /// Moves by the motion; returns the collision flags (0 and nothing moved without a controller).
    int Move(const Vector3f& motion);
    /// Walks at the speed's x and z under gravity; returns whether the move ended on the ground.
    bool SimpleMove(const Vector3f& speed);
    void HandleControllerTransformChanged(int mask);

    bool IsGrounded() const { return (m_CollisionFlags & kCollidedBelow) != 0; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    int GetCollisionFlags() const { return (int)m_CollisionFlags; }
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetSlopeLimit() const { return m_SlopeLimit; }
    void SetSlopeLimit(float degrees);
    float GetStepOffset() const { return m_StepOffset; }
    void SetStepOffset(float offset);
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    void SetDetectCollisions(bool detect);
    float GetSkinWidth() const { return m_SkinWidth; }
    float GetMinMoveDistance() const { return m_MinMoveDistance; }
    float GetVerticalSpeed() const { return m_VerticalSpeed; }

    /// The Transform's position plus the centre scaled (never rotated) by the lossy scale.
    Vector3f GetWorldCenterPosition();
    /// The kit's capsule: radius and the distance between the cap centres, both at least 0.00001.
    void GetCapsuleSize(float& radius, float& height);
    tumble::Controller* GetController() const { return m_Controller; }

private:
    const char* GetFileKind() const override { return "character controller"; }
    void ResizeController();

    tumble::Controller* m_Controller = nullptr;
    float m_MinMoveDistance = 0.0f;
    float m_SkinWidth = 0.08f;
    float m_SlopeLimit = 90.0f;
    float m_StepOffset = 0.3f;
    float m_Height = 2.0f;
    float m_Radius = 0.3f;
    Vector3f m_Center;
    bool m_DetectCollisions = true;
    float m_VerticalSpeed = 0.0f;
    Vector3f m_Velocity;
    Vector3f m_GroundSpeed;
    UInt32 m_CollisionFlags = 0;
};

/// Once per frame after the behaviours' Update: the controllers' positions into their Transforms.
void UpdateCharacterControllers();
/// The one manager that makes every controller.
tumble::ControllerManager& GetControllerManager();
