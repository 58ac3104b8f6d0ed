/*
 * Ties each component to a kit controller, which does the actual moving, and keeps the two
 * positions in step. Create builds the controller and enters the component in gControllers;
 * Cleanup undoes both. Move runs the kit's move and writes the result to the Transform quietly,
 * while UpdateCharacterControllers later writes it with notification. Changes to the Transform
 * from elsewhere travel the other way, through the kTransformChanged handler, which repositions or
 * resizes the controller. gUpdatingControllers keeps the write-back from feeding into that
 * handler.
 */
#include "Runtime/Dynamics/CharacterController.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Floor for the capsule's radius and height, so a zero scale or setting still gives a positive
// size.
const float kMinSize = 0.00001f;
const float kPi = 3.14159274f;

ControllerHitSender gHitSender = nullptr;
// The created controllers, in creation order.
std::vector<CharacterController*> gControllers;
// While the controllers write their own Transforms, they ignore the change.
bool gUpdatingControllers = false;

// One instance serves every controller; the component concerned is found through the user data
// that Create puts in the descriptor.
class ControllerHitReport : public tumble::UserControllerHitReport
{
public:
    int OnShapeHit(const tumble::ControllerShapeHit& hit) override
    {
        CharacterController* controller =
            hit.controller != nullptr ? static_cast<CharacterController*>(hit.controller->GetUserData())
                                      : nullptr;
        if (controller == nullptr || gHitSender == nullptr)
            return tumble::kControllerActionNone;
        // A local that the sender fills in: its push field is read back once the call returns, so
        // the answer must be written before then.
        ControllerColliderHit record;
        record.controller = controller;
        record.collider = hit.shape != nullptr ? static_cast<Collider*>(hit.shape->GetUserData()) : nullptr;
        record.point = Vector3f((float)hit.worldPos.x, (float)hit.worldPos.y, (float)hit.worldPos.z);
        record.normal = FromKit(hit.worldNormal);
        record.moveDirection = FromKit(hit.dir);
        record.moveLength = hit.length;
        record.push = 0;
        // The move is still running: scripts may destroy objects, but only later.
        const bool wasDisallowed = GetDisallowImmediateDestruction();
        SetDisallowImmediateDestruction(true);
        gHitSender(record);
        // Puts back the earlier value instead of false, because the move may itself run inside a
        // stretch where immediate destruction was already disallowed.
        SetDisallowImmediateDestruction(wasDisallowed);
        return record.push != 0 ? tumble::kControllerActionPush : tumble::kControllerActionNone;
    }
    // Two controllers meeting cause no push and send no message to scripts.
    int OnControllerHit(tumble::Controller&, tumble::Controller&) override
    {
        return tumble::kControllerActionNone;
    }
};

ControllerHitReport gHitReport;

int HandleControllerTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    // Neither its own pose written back nor the bodies' poses written by the physics step move the
    // controller.
    if (!gUpdatingControllers && !IsWritingPhysicsPoses())
        static_cast<CharacterController*>(receiver)->HandleControllerTransformChanged(data.GetData<int>());
    return 1;
}

tumble::ExtVec3 ToExt(const Vector3f& v)
{
    return tumble::ExtVec3{v.x, v.y, v.z};
}

Vector3f FromExt(const tumble::ExtVec3& v)
{
    return Vector3f((float)v.x, (float)v.y, (float)v.z);
}

Vector3f ScaleBy(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z);
}
} // namespace

ControllerHitSender SetControllerHitSender(ControllerHitSender sender)
{
    ControllerHitSender previous = gHitSender;
    gHitSender = sender;
    return previous;
}

tumble::ControllerManager& GetControllerManager()
{
    static tumble::ControllerManager manager;
    return manager;
}

IMPLEMENT_OBJECT_CLASS_WITH_INIT(CharacterController);
IMPLEMENT_OBJECT_SERIALIZE(CharacterController);

void CharacterController::InitializeClass()
{
    // The handler's int is the change mask that HandleControllerTransformChanged tests bit by bit.
    RegisterMessageHandler(ClassID(CharacterController), kTransformChanged,
                           &HandleControllerTransformChangedMessage, kMessageParamInt);
    SetPlayerLoopStep(kPlayerLoopCharacterControllers, &UpdateCharacterControllers);
}

CharacterController::CharacterController(int mode) : Super(mode) {}

CharacterController::~CharacterController()
{
    // Also takes this pointer out of gControllers, which would otherwise dangle at the next
    // UpdateCharacterControllers.
    Cleanup();
}

template <class TransferFunction>
void CharacterController::Transfer(TransferFunction& transfer)
{
    // The collider's material and trigger fields are not part of this class's data.
    Zelvo::Component::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_Height, "m_Height", 0x800);
    transfer.Transfer(m_Radius, "m_Radius", 0x800);
    transfer.Transfer(m_SlopeLimit, "m_SlopeLimit", 0x800);
    transfer.Transfer(m_StepOffset, "m_StepOffset", 0x800);
    transfer.Transfer(m_SkinWidth, "m_SkinWidth", 0x800);
    transfer.Transfer(m_MinMoveDistance, "m_MinMoveDistance");
    transfer.Transfer(m_Center, "m_Center");
    if constexpr (TransferFunction::IsReading())
    {
        // The defaults are Reset's; the skin width's is the constructed one.
        m_FileValues.Replace(m_Height, 2.0f, "m_Height");
        m_FileValues.Replace(m_Radius, 0.3f, "m_Radius");
        m_FileValues.Replace(m_SlopeLimit, 90.0f, "m_SlopeLimit");
        m_FileValues.Replace(m_StepOffset, 0.3f, "m_StepOffset");
        m_FileValues.Replace(m_SkinWidth, 0.08f, "m_SkinWidth");
        m_FileValues.Replace(m_MinMoveDistance, 0.0f, "m_MinMoveDistance");
        m_FileValues.Replace(m_Center, Vector3f::zero, "m_Center");
    }
}

void CharacterController::Reset()
{
    Super::Reset();
    AABB bounds;
    Zelvo::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && CalculateLocalAABB(*gameObject, bounds))
    {
        const Vector3f centre = bounds.m_Center, extent = bounds.m_Extent;
        SetRadius(std::max(centre.x + extent.x, centre.z + extent.z));
        SetHeight((centre.y + extent.y) * 2.0f);
    }
    else
    {
        SetRadius(0.5f);
        SetHeight(2.0f);
    }
    m_MinMoveDistance = 0.0f;
    // Must come before m_Radius is assigned below, since it uses the radius set above. The
    // fallback radius 0.5 gives 0.08; a radius under 0.0625 ends at the 0.01 floor.
    m_SkinWidth = std::max(m_Radius * 0.16f, 0.01f);
    m_StepOffset = 0.3f;
    m_Radius = 0.3f;
    m_Height = 2.0f;
    m_SlopeLimit = 90.0f;
    m_Center = Vector3f::zero;
}

// With the Transform at (5, 0, 0), scale 2 and centre (0, 1, 0), the result is (5, 2, 0). Move and
// UpdateCharacterControllers subtract the same scaled centre to get back to the Transform's
// position, so the three must change together.
Vector3f CharacterController::GetWorldCenterPosition()
{
    Transform* transform = GetTransformPtr();
    if (transform == nullptr)
        return m_Center;
    return transform->GetPosition() + ScaleBy(m_Center, transform->GetWorldScaleLossy());
}

// The full height includes both caps, so the diameter is taken off: height 2 and radius 0.3 at
// scale 1 give 1.4. The wider of the x and z scales sets the radius; at z scale 3 it is 0.9 and
// the height 0.2. Once the diameter reaches the height, the capsule is practically a sphere.
// Absolute values let mirrored scales work.
void CharacterController::GetCapsuleSize(float& radius, float& height)
{
    const Vector3f s = GetLossyScale();
    const float h = std::max(std::fabs(m_Height * s.y), kMinSize);
    const float r = m_Radius * std::max(std::fabs(s.x), std::fabs(s.z));
    radius = std::max(r, kMinSize);
    height = std::max(h - 2.0f * r, kMinSize);
}

// Also serves as a rebuild for settings that are passed in through the descriptor. Speeds and
// collision flags live in the component, so they survive it.
void CharacterController::Create()
{
    Zelvo::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || GetTransformPtr() == nullptr)
        return;
    tumble::CapsuleControllerDesc desc;
    desc.position = ToExt(GetWorldCenterPosition());
    // The kit takes the limit as a cosine. The sum in brackets is degrees / 180: 90 degrees
    // becomes half of pi and a cosine of about 0, 45 degrees about 0.707.
    desc.slopeLimit = std::cos((m_SlopeLimit / 360.0f + m_SlopeLimit / 360.0f) * kPi);
    desc.skinWidth = m_SkinWidth;
    desc.stepOffset = m_StepOffset;
    desc.callback = &gHitReport;
    desc.interactionFlag = 2;
    desc.userData = this;
    GetCapsuleSize(desc.radius, desc.height);

    // Releasing the old controller also removes its entry from gControllers, so the push_back at
    // the end cannot list this component twice.
    if (m_Controller != nullptr)
        Cleanup();
    m_Controller = GetControllerManager().CreateController(GetNxScene(), desc);
    if (m_Controller == nullptr)
    {
        ZELVO_LOG("The character controller could not be created: its size, skin width, step offset or "
                  "position is not a finite value.",
                  kLogError, GetInstanceID());
        // The component is left without a controller and outside gControllers; Move then returns 0
        // and the setters just store their values.
        return;
    }
    m_Shape = m_Controller->GetActor()->GetShapes()[0];
    m_Shape->SetGroup((uint16_t)gameObject->GetLayer());
    // A new controller knows nothing of an earlier SetDetectCollisions call, so the stored choice
    // is applied again.
    m_Controller->SetCollision(m_DetectCollisions);
    gControllers.push_back(this);
}

// Harmless to call twice. The shape belongs to the released controller's actor, so m_Shape must
// not outlive it.
void CharacterController::Cleanup()
{
    if (m_Controller == nullptr)
        return;
    GetControllerManager().ReleaseController(*m_Controller);
    m_Controller = nullptr;
    gControllers.erase(std::remove(gControllers.begin(), gControllers.end(), this), gControllers.end());
    m_Shape = nullptr;
}

// Changes the capsule in place, without the rebuild that Create does. Both sizes are set because
// the cap distance depends on the radius too.
void CharacterController::ResizeController()
{
    if (m_Controller == nullptr)
        return;
    float radius, height;
    GetCapsuleSize(radius, height);
    m_Controller->SetRadius(radius);
    m_Controller->SetHeight(height);
}

void CharacterController::ScaleChanged()
{
    ResizeController();
}

int CharacterController::Move(const Vector3f& motion)
{
    if (m_Controller == nullptr)
        return 0;
    const Vector3f before = FromExt(m_Controller->GetDebugPosition());
    m_Controller->ReportSceneChanged();
    const uint32_t flags = m_Controller->Move(ToKit(motion), 0xFFFFFFFFu, m_MinMoveDistance, 1.0f);
    // A script's hit handler may have disabled or destroyed the game object during the move.
    if (m_Controller == nullptr)
        return (int)flags;
    // Kept for the next SimpleMove, which decides from these flags whether the walker stands on
    // the ground.
    m_CollisionFlags = flags;
    // Landing ends the fall; otherwise gravity would keep building up speed while standing. An
    // upward speed is left alone.
    if ((flags & kCollidedBelow) && m_VerticalSpeed < 0.0f)
        m_VerticalSpeed = 0.0f;
    const Vector3f after = FromExt(m_Controller->GetDebugPosition());
    TimeManager* time = GetTimeManager();
    // Measured from the distance really covered, not the motion asked for: 0.1 units in a 0.02
    // second frame is 5 per second, and a blocked move gives about 0.
    m_Velocity = (after - before) * (time != nullptr ? time->GetInvDeltaTime() : 1.0f);
    // A notified write would come back through the transform handler and clear m_VerticalSpeed.
    // Other components hear of the move when UpdateCharacterControllers sets the position.
    if (Transform* transform = GetTransformPtr())
        transform->SetPositionWithoutNotification(after - ScaleBy(transform->GetWorldScaleLossy(), m_Center));
    return (int)flags;
}

bool CharacterController::SimpleMove(const Vector3f& speed)
{
    TimeManager* time = GetTimeManager();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    const Vector3f gravity = manager != nullptr ? manager->GetGravity() : FromKit(GetNxScene().GetGravity());
    // Gravity accumulates from call to call: -9.81 at a step of 0.02 adds about -0.196 each time,
    // until Move reports ground below.
    m_VerticalSpeed += dt * gravity.y;
    Vector3f velocity;
    // The flags come from the previous move. On the ground the caller steers and the speed is
    // remembered; in the air the caller's speed is ignored and the last ground x and z carry on. A
    // new controller therefore drops straight down until it first touches ground. The y of speed
    // is not used in either case.
    if (m_CollisionFlags & kCollidedBelow)
    {
        velocity = Vector3f(speed.x, m_VerticalSpeed, speed.z);
        m_GroundSpeed = velocity;
    }
    else
        velocity = Vector3f(m_GroundSpeed.x, m_VerticalSpeed, m_GroundSpeed.z);
    Move(velocity * dt);
    return IsGrounded();
}

// The bits are tested separately, so one message can both resize and reposition. Repositioning
// counts as a teleport and drops any fall speed gathered so far.
void CharacterController::HandleControllerTransformChanged(int mask)
{
    if (m_Controller == nullptr)
        return;
    if (mask & 8)
        ResizeController();
    if (mask & 1)
    {
        m_Controller->SetPosition(ToExt(GetWorldCenterPosition()));
        m_VerticalSpeed = 0.0f;
    }
}

void CharacterController::SetRadius(float radius)
{
    // A non-finite value is refused before anything is stored, so the old radius and capsule stay
    // in force.
    if (!CHECK_FINITE_SETTING(radius, "CharacterController.radius", GetInstanceID()))
        return;
    m_Radius = radius;
    SetDirty();
    ResizeController();
}

void CharacterController::SetHeight(float height)
{
    if (!CHECK_FINITE_SETTING(height, "CharacterController.height", GetInstanceID()))
        return;
    m_Height = height;
    SetDirty();
    ResizeController();
}

void CharacterController::SetCenter(const Vector3f& center)
{
    m_Center = center;
    SetDirty();
    // The centre decides where the capsule sits relative to the Transform, so a live controller is
    // rebuilt there. Without one the value waits for the next Create.
    if (m_Controller != nullptr)
        Create();
}

void CharacterController::SetSlopeLimit(float degrees)
{
    m_SlopeLimit = degrees;
    SetDirty();
    // The limit reaches the kit through Create's descriptor, hence a rebuild, whereas
    // SetStepOffset can update the live controller.
    if (m_Controller != nullptr)
        Create();
}

void CharacterController::SetStepOffset(float offset)
{
    m_StepOffset = offset;
    SetDirty();
    if (m_Controller != nullptr)
        m_Controller->SetStepOffset(offset);
}

void CharacterController::SetDetectCollisions(bool detect)
{
    // No SetDirty here, because Transfer does not store this flag.
    m_DetectCollisions = detect;
    if (m_Controller != nullptr)
        m_Controller->SetCollision(detect);
}

void UpdateCharacterControllers()
{
    // SetPosition below sends kTransformChanged. Without this flag each write would teleport the
    // controller that it came from and zero m_VerticalSpeed, so a fall would start afresh every
    // frame.
    gUpdatingControllers = true;
    GetControllerManager().UpdateControllers();
    // Setting a Transform notifies other components, which may release controllers: walk a copy.
    const std::vector<CharacterController*> controllers = gControllers;
    for (CharacterController* controller : controllers)
    {
        // The pointer may already be freed, so it is only compared against the live list before
        // being used. This relies on Cleanup removing every released controller.
        if (std::find(gControllers.begin(), gControllers.end(), controller) == gControllers.end())
            continue;
        tumble::Controller* kit = controller->GetController();
        Transform* transform = controller->GetGameObjectPtr() != nullptr
                                   ? controller->GetGameObject().QueryComponent<Transform>()
                                   : nullptr;
        if (kit == nullptr || transform == nullptr)
            continue;
        const Vector3f position = FromExt(kit->GetFilteredPosition());
        transform->SetPosition(position - ScaleBy(transform->GetWorldScaleLossy(), controller->GetCenter()));
    }
    gUpdatingControllers = false;
}
