// Internal calls of ZelvoEngine.CharacterController and WheelCollider, and the managed ControllerColliderHit
// that carries "OnControllerColliderHit" to scripts. Managed records are filled at field offsets looked up
// once per engine assembly; references go in through the collector's write barrier.

#include <cstring>

#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/Export/Generated/KitPropertyBindings.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"

namespace
{
// Lets scripts drive character controllers and wheel colliders, and carries the hits those
// components meet back to scripts. Each binding turns the managed wrapper into a native pointer
// and answers zero or false when there is none. Two cached layouts hold the field offsets of the
// managed hit records; both are keyed by the engine image and refilled when it changes, so they
// must be fetched through their accessor functions before every use. Controller hits travel the
// other way: SendControllerHit is installed as a callback during static initialisation, builds a
// managed object, sends it as a message and reads the push value back.
MonoImage* EngineImage()
{
    MonoManager* manager = GetMonoManagerOrNull();
    return manager != nullptr ? manager->GetEngineImage() : nullptr;
}

/// Offset of a field inside the value (value types) or the object (classes); -1 when missing.
int FieldOffset(MonoClass* klass, const char* name, bool valueType)
{
    // A null class is accepted and gives -1 like a missing field, so the layout code can look up
    // every field without testing the class first.
    MonoClassField* field = klass != nullptr ? mono_class_get_field_from_name(klass, name) : nullptr;
    if (field == nullptr)
        return -1;
    // Mono counts field offsets from the start of a boxed object, header included. A raw struct
    // has no header, so its size comes off for value types: with a 16-byte header, a field
    // reported at 28 lies at 12 in the struct, and the first field lies at 0. That is why the
    // validity tests accept 0 and refuse only negative offsets.
    const int offset = (int)mono_field_get_offset(field);
    return valueType ? offset - (int)sizeof(MonoObject) : offset;
}

// Copies exactly sizeof(T) bytes, so T must have the same size and layout as the managed field. It
// is for plain values only: a reference stored this way would bypass the collector's write
// barrier.
template <class T>
void StoreValue(char* base, int offset, const T& value)
{
    std::memcpy(base + offset, &value, sizeof(T));
}

struct ControllerHitLayout
{
    // The image the offsets were read from, which serves as the cache key.
    MonoImage* image = nullptr;
    MonoClass* klass = nullptr;
    int controller = -1, collider = -1, point = -1, normal = -1, moveDirection = -1, moveLength = -1,
        push = -1;
    // One missing field makes the whole layout unusable, so no store can ever run with an offset
    // of -1.
    bool Valid() const
    {
        return klass != nullptr && controller >= 0 && collider >= 0 && point >= 0 && normal >= 0 &&
               moveDirection >= 0 && moveLength >= 0 && push >= 0;
    }
};

const ControllerHitLayout& ControllerHit()
{
    static ControllerHitLayout layout;
    MonoManager* manager = GetMonoManagerOrNull();
    // With no engine image at first, both sides are null, the block is skipped and the default
    // offsets of -1 keep the layout invalid.
    if (layout.image != EngineImage())
    {
        layout = ControllerHitLayout();
        // The image is remembered even when lookups below fail, so a failed lookup is not repeated
        // on every hit but only once another image is in place.
        layout.image = EngineImage();
        layout.klass = manager != nullptr ? manager->GetCommonClasses().controllerColliderHit : nullptr;
        // The hit is a class, so these offsets keep the object header and are added to the object
        // pointer itself.
        layout.controller = FieldOffset(layout.klass, "m_Controller", false);
        layout.collider = FieldOffset(layout.klass, "m_Collider", false);
        layout.point = FieldOffset(layout.klass, "m_Point", false);
        layout.normal = FieldOffset(layout.klass, "m_Normal", false);
        layout.moveDirection = FieldOffset(layout.klass, "m_MoveDirection", false);
        layout.moveLength = FieldOffset(layout.klass, "m_MoveLength", false);
        layout.push = FieldOffset(layout.klass, "m_Push", false);
    }
    return layout;
}

// One managed hit per shape met; the push flag a script set on it goes back to the move.
void SendControllerHit(ControllerColliderHit& hit)
{
    const ControllerHitLayout& layout = ControllerHit();
    // When the hit cannot be delivered, it returns before allocating anything, and hit.push keeps
    // the value it came in with.
    if (!layout.Valid() || hit.controller == nullptr || hit.controller->GetGameObjectPtr() == nullptr)
        return;
    // mono_object_new runs no constructor, so the object's contents come from the stores below.
    MonoObject* managed = mono_object_new(mono_domain_get(), layout.klass);
    char* base = reinterpret_cast<char*>(managed);
    // The two wrappers are references inside a heap object, so the collector has to be told of
    // them; the plain values after them need no barrier.
    mono_gc_wbarrier_generic_store(base + layout.controller, GetMonoWrapper(hit.controller));
    mono_gc_wbarrier_generic_store(base + layout.collider, GetMonoWrapper(hit.collider));
    StoreValue(base, layout.point, hit.point);
    StoreValue(base, layout.normal, hit.normal);
    StoreValue(base, layout.moveDirection, hit.moveDirection);
    StoreValue(base, layout.moveLength, hit.moveLength);
    // Cleared as a 16-bit value, the same width that is read back after the message.
    StoreValue(base, layout.push, (SInt16)0);
    MessageData data(kMessageParamMonoObject, managed);
    hit.controller->SendMessageToGameObject(kControllerColliderHit, data);
    SInt16 push = 0;
    // This must follow the send: handlers receive this very object, and what they left in the
    // field is the answer for the native move.
    std::memcpy(&push, base + layout.push, sizeof(push));
    hit.push = push;
}

// The comma expression calls the setter and then yields true, so initialising this constant is
// what registers the callback; the constant's value carries no information.
const bool gHitSenderInstalled = (SetControllerHitSender(&SendControllerHit), true);

// Offsets into WheelHit, a struct that is filled in the caller's memory, so they are counted
// without an object header.
struct GroundHitLayout
{
    MonoImage* image = nullptr;
    int point = -1, normal = -1, forward = -1, sideways = -1, force = -1, forwardSlip = -1, sidewaysSlip = -1,
        collider = -1;
    bool Valid() const
    {
        return point >= 0 && normal >= 0 && forward >= 0 && sideways >= 0 && force >= 0 && forwardSlip >= 0 &&
               sidewaysSlip >= 0 && collider >= 0;
    }
};

const GroundHitLayout& GroundHit()
{
    static GroundHitLayout layout;
    if (layout.image != EngineImage())
    {
        layout = GroundHitLayout();
        layout.image = EngineImage();
        // Looked up by name in the image, and a null class simply turns every offset below into
        // -1.
        MonoClass* klass =
            layout.image != nullptr ? mono_class_from_name(layout.image, "ZelvoEngine", "WheelHit") : nullptr;
        layout.point = FieldOffset(klass, "m_Point", true);
        layout.normal = FieldOffset(klass, "m_Normal", true);
        layout.forward = FieldOffset(klass, "m_ForwardDir", true);
        layout.sideways = FieldOffset(klass, "m_SidewaysDir", true);
        layout.force = FieldOffset(klass, "m_Force", true);
        layout.forwardSlip = FieldOffset(klass, "m_ForwardSlip", true);
        layout.sidewaysSlip = FieldOffset(klass, "m_SidewaysSlip", true);
        layout.collider = FieldOffset(klass, "m_Collider", true);
    }
    return layout;
}

// CharacterController ---------------------------------------------------------------------------------------

int CharacterController_Move(MonoObject* self, const Vector3f* motion)
{
    CharacterController* controller = WrapperToNativeOrThrow<CharacterController>(self);
    // The null test has to come first, because the value check reads the controller's instance ID.
    // A refused motion never reaches Move, and the script gets 0.
    if (controller == nullptr ||
        !CHECK_KIT_VALUE(*motion, "the motion of CharacterController.Move", controller->GetInstanceID()))
        return 0;
    return controller->Move(*motion);
}

ScriptingBool CharacterController_SimpleMove(MonoObject* self, const Vector3f* speed)
{
    CharacterController* controller = WrapperToNativeOrThrow<CharacterController>(self);
    // Evaluated left to right: without a controller, or with a speed the check refuses, SimpleMove
    // is not called and the answer is false.
    return controller != nullptr &&
           CHECK_KIT_VALUE(*speed, "the speed of CharacterController.SimpleMove",
                           controller->GetInstanceID()) &&
           controller->SimpleMove(*speed);
}

ScriptingBool CharacterController_get_isGrounded(MonoObject* self)
{
    CharacterController* controller = WrapperToNativeOrThrow<CharacterController>(self);
    return controller != nullptr && controller->IsGrounded();
}

Vector3f CharacterController_get_velocity(MonoObject* self)
{
    CharacterController* controller = WrapperToNativeOrThrow<CharacterController>(self);
    return controller != nullptr ? controller->GetVelocity() : Vector3f::zero;
}

int CharacterController_get_collisionFlags(MonoObject* self)
{
    CharacterController* controller = WrapperToNativeOrThrow<CharacterController>(self);
    return controller != nullptr ? controller->GetCollisionFlags() : 0;
}

// Written by hand, but under the same get_ and set_ naming as the generated properties, so that
// PROPERTY_ENTRIES can list the pair in the table.
ScriptingBool CharacterController_get_detectCollisions(MonoObject* self)
{
    CharacterController* controller = WrapperToNativeOrThrow<CharacterController>(self);
    return controller != nullptr && controller->GetDetectCollisions();
}

void CharacterController_set_detectCollisions(MonoObject* self, ScriptingBool value)
{
    if (CharacterController* controller = WrapperToNativeOrThrow<CharacterController>(self))
        controller->SetDetectCollisions(value != 0);
}

KIT_PROPERTY(CharacterController, float, radius, GetRadius, SetRadius)
KIT_PROPERTY(CharacterController, float, height, GetHeight, SetHeight)
KIT_PROPERTY(CharacterController, Vector3f, center, GetCenter, SetCenter)
KIT_PROPERTY(CharacterController, float, slopeLimit, GetSlopeLimit, SetSlopeLimit)
KIT_PROPERTY(CharacterController, float, stepOffset, GetStepOffset, SetStepOffset)

// WheelCollider ---------------------------------------------------------------------------------------------

KIT_PROPERTY(WheelCollider, Vector3f, center, GetCenter, SetCenter)
KIT_PROPERTY(WheelCollider, float, radius, GetRadius, SetRadius)
KIT_PROPERTY(WheelCollider, float, suspensionDistance, GetSuspensionDistance, SetSuspensionDistance)
KIT_PROPERTY(WheelCollider, JointSpring, suspensionSpring, GetSuspensionSpring, SetSuspensionSpring)
KIT_PROPERTY(WheelCollider, float, mass, GetMass, SetMass)
KIT_PROPERTY(WheelCollider, WheelFrictionCurve, forwardFriction, GetForwardFriction, SetForwardFriction)
KIT_PROPERTY(WheelCollider, WheelFrictionCurve, sidewaysFriction, GetSidewaysFriction, SetSidewaysFriction)
KIT_PROPERTY(WheelCollider, float, motorTorque, GetMotorTorque, SetMotorTorque)
KIT_PROPERTY(WheelCollider, float, brakeTorque, GetBrakeTorque, SetBrakeTorque)
KIT_PROPERTY(WheelCollider, float, steerAngle, GetSteerAngle, SetSteerAngle)

float WheelCollider_get_rpm(MonoObject* self)
{
    WheelCollider* wheel = WrapperToNativeOrThrow<WheelCollider>(self);
    return wheel != nullptr ? wheel->GetRpm() : 0.0f;
}

ScriptingBool WheelCollider_get_isGrounded(MonoObject* self)
{
    WheelCollider* wheel = WrapperToNativeOrThrow<WheelCollider>(self);
    return wheel != nullptr && wheel->IsGrounded();
}

ScriptingBool WheelCollider_GetGroundHit(MonoObject* self, char* managed)
{
    WheelCollider* wheel = WrapperToNativeOrThrow<WheelCollider>(self);
    const GroundHitLayout& layout = GroundHit();
    WheelGroundHit hit;
    // GetGroundHit stands last, so the wheel is asked only when there is somewhere to write. On
    // false the caller's record is left untouched.
    if (wheel == nullptr || managed == nullptr || !layout.Valid() || !wheel->GetGroundHit(hit))
        return false;
    StoreValue(managed, layout.point, hit.point);
    StoreValue(managed, layout.normal, hit.normal);
    StoreValue(managed, layout.forward, hit.forwardDir);
    StoreValue(managed, layout.sideways, hit.sidewaysDir);
    StoreValue(managed, layout.force, hit.force);
    StoreValue(managed, layout.forwardSlip, hit.forwardSlip);
    StoreValue(managed, layout.sidewaysSlip, hit.sidewaysSlip);
    // The caller's struct may itself lie inside a heap object, so its reference also goes through
    // the barrier.
    mono_gc_wbarrier_generic_store(managed + layout.collider, GetMonoWrapper(hit.collider));
    return true;
}

// Each entry ties the name the managed side asks for to a function above, whose parameters must
// match the managed declaration.
const InternalCallEntry kControllerBindings[] = {
    ZELVO_ICALL("CharacterController::INTERNAL_CALL_Move", CharacterController_Move),
    ZELVO_ICALL("CharacterController::INTERNAL_CALL_SimpleMove", CharacterController_SimpleMove),
    ZELVO_ICALL("CharacterController::get_isGrounded", CharacterController_get_isGrounded),
    ZELVO_ICALL("CharacterController::get_velocity", CharacterController_get_velocity),
    ZELVO_ICALL("CharacterController::get_collisionFlags", CharacterController_get_collisionFlags),
    PROPERTY_ENTRIES(CharacterController, radius),
    PROPERTY_ENTRIES(CharacterController, height),
    PROPERTY_ENTRIES(CharacterController, center),
    PROPERTY_ENTRIES(CharacterController, slopeLimit),
    PROPERTY_ENTRIES(CharacterController, stepOffset),
    PROPERTY_ENTRIES(CharacterController, detectCollisions),
    PROPERTY_ENTRIES(WheelCollider, center),
    PROPERTY_ENTRIES(WheelCollider, radius),
    PROPERTY_ENTRIES(WheelCollider, suspensionDistance),
    PROPERTY_ENTRIES(WheelCollider, suspensionSpring),
    PROPERTY_ENTRIES(WheelCollider, mass),
    PROPERTY_ENTRIES(WheelCollider, forwardFriction),
    PROPERTY_ENTRIES(WheelCollider, sidewaysFriction),
    PROPERTY_ENTRIES(WheelCollider, motorTorque),
    PROPERTY_ENTRIES(WheelCollider, brakeTorque),
    PROPERTY_ENTRIES(WheelCollider, steerAngle),
    ZELVO_ICALL("WheelCollider::get_rpm", WheelCollider_get_rpm),
    ZELVO_ICALL("WheelCollider::get_isGrounded", WheelCollider_get_isGrounded),
    ZELVO_ICALL("WheelCollider::INTERNAL_CALL_GetGroundHit", WheelCollider_GetGroundHit),
};
#undef PROPERTY_ENTRIES
} // namespace

ZELVO_INTERNAL_CALL_TABLE(kBindingSlotPhysics, kControllerBindings);
