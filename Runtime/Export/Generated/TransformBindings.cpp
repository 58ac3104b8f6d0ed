// Internal calls of ZelvoEngine.Transform: the local and world pose and the hierarchy.
//
// Value-type setters receive the value, getters and INTERNAL_CALL_ results return it, INTERNAL_CALL_
// arguments arrive by reference. "self" is converted first; raising happens only at the tail.

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"

#include <vector>

namespace
{
// Turns the managed object into its native Transform, with the raising left to the conversion.
// Every caller tests the result for null and then leaves with a neutral value, so a binding does
// not depend on the raise itself ending the function.
Transform* Self(MonoObject* self)
{
    return WrapperToNativeOrThrow<Transform>(self);
}

// The zero vector returned for a failed conversion is just a filler.
Vector3f Transform_get_position(MonoObject* self)
{
    Transform* transform = Self(self);
    return transform != nullptr ? transform->GetPosition() : Vector3f::zero;
}

// The value arrives as a copy, so nothing here points into managed memory while the transform is
// being changed.
void Transform_set_position(MonoObject* self, Vector3f value)
{
    if (Transform* transform = Self(self))
        transform->SetPosition(value);
}

Vector3f Transform_get_localPosition(MonoObject* self)
{
    Transform* transform = Self(self);
    return transform != nullptr ? transform->GetLocalPosition() : Vector3f::zero;
}

void Transform_set_localPosition(MonoObject* self, Vector3f value)
{
    if (Transform* transform = Self(self))
        transform->SetLocalPosition(value);
}

// The filler is the identity rather than a zeroed quaternion, so even the fallback is a valid
// rotation.
Quaternionf Transform_get_rotation(MonoObject* self)
{
    Transform* transform = Self(self);
    return transform != nullptr ? transform->GetRotation() : Quaternionf::identity();
}

void Transform_set_rotation(MonoObject* self, Quaternionf value)
{
    if (Transform* transform = Self(self))
        transform->SetRotation(value);
}

Quaternionf Transform_get_localRotation(MonoObject* self)
{
    Transform* transform = Self(self);
    return transform != nullptr ? transform->GetLocalRotation() : Quaternionf::identity();
}

void Transform_set_localRotation(MonoObject* self, Quaternionf value)
{
    if (Transform* transform = Self(self))
        transform->SetLocalRotation(value);
}

// Falls back to one, not zero: a scale of one leaves a size as it is, where zero would collapse
// it.
Vector3f Transform_get_localScale(MonoObject* self)
{
    Transform* transform = Self(self);
    return transform != nullptr ? transform->GetLocalScale() : Vector3f::one;
}

void Transform_set_localScale(MonoObject* self, Vector3f value)
{
    if (Transform* transform = Self(self))
        transform->SetLocalScale(value);
}

// There is no setter to match this one in the table; a script changes the scale through
// localScale.
Vector3f Transform_get_lossyScale(MonoObject* self)
{
    Transform* transform = Self(self);
    if (transform == nullptr)
        return Vector3f::one;
    return transform->GetWorldScaleLossy();
}

// The fallback is whatever the default constructor of Matrix4x4f builds, so do not read a meaning
// into its elements.
Matrix4x4f Transform_get_worldToLocalMatrix(MonoObject* self)
{
    Transform* transform = Self(self);
    return transform != nullptr ? transform->GetWorldToLocalMatrix() : Matrix4x4f();
}

Matrix4x4f Transform_get_localToWorldMatrix(MonoObject* self)
{
    Transform* transform = Self(self);
    return transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f();
}

// The direction is dereferenced with no null test, and only after "self" has been converted. The
// managed side must therefore pass the address of a real vector, as it does for a by-reference
// argument. The same holds for the three functions that follow.
Vector3f Transform_TransformDirection(MonoObject* self, const Vector3f* direction)
{
    Transform* transform = Self(self);
    return transform != nullptr ? transform->TransformDirection(*direction) : Vector3f::zero;
}

Vector3f Transform_InverseTransformDirection(MonoObject* self, const Vector3f* direction)
{
    Transform* transform = Self(self);
    return transform != nullptr ? transform->InverseTransformDirection(*direction) : Vector3f::zero;
}

Vector3f Transform_TransformPoint(MonoObject* self, const Vector3f* point)
{
    Transform* transform = Self(self);
    return transform != nullptr ? transform->TransformPoint(*point) : Vector3f::zero;
}

Vector3f Transform_InverseTransformPoint(MonoObject* self, const Vector3f* point)
{
    Transform* transform = Self(self);
    return transform != nullptr ? transform->InverseTransformPoint(*point) : Vector3f::zero;
}

// The angle is handed on without conversion. Taking the parameter at its word, a quarter turn has
// to arrive as about 1.5708, not as 90.
void Transform_RotateAround(MonoObject* self, const Vector3f* axis, float radians)
{
    if (Transform* transform = Self(self))
        transform->RotateAround(*axis, radians);
}

void Transform_RotateAroundLocal(MonoObject* self, const Vector3f* axis, float radians)
{
    if (Transform* transform = Self(self))
        transform->RotateAroundLocal(*axis, radians);
}

// A degenerate look rotation falls back to turning forward onto the direction; a target on the
// transform's own position leaves it unchanged.
void Transform_LookAt(MonoObject* self, const Vector3f* worldPosition, const Vector3f* worldUp)
{
    // With a null transform there is no position to subtract, so this has to leave before the
    // direction is built.
    Transform* transform = Self(self);
    if (transform == nullptr)
        return;
    // Points from the transform to the target and is not normalized: from (1, 0, 0) to (1, 0, 4)
    // it is (0, 0, 4).
    const Vector3f direction = *worldPosition - transform->GetPosition();
    Quaternionf rotation = Quaternionf::identity();
    // A false result means that no rotation could be built from the two vectors, as may happen
    // when the direction runs along worldUp. With the transform at the origin, the target at (0,
    // 5, 0) and up (0, 1, 0), a refusal leads to the fallback: length 5, forward turned onto (0,
    // 1, 0). The up vector has no say in that case.
    if (!LookRotationToQuaternion(direction, *worldUp, rotation))
    {
        // The comparison is written negated so that a NaN length leaves here too, since every
        // comparison with NaN is false. A plain "length <= 0.00001f" would let it through to the
        // division.
        const float length = Magnitude(direction);
        if (!(length > 0.00001f))
            return;
        // The length is known to exceed 0.00001 here, so the division cannot be by zero.
        rotation = FromToQuaternion(Vector3f::zAxis, direction / length);
    }
    transform->SetRotation(rotation);
}

// The native parent goes straight to GetMonoWrapper, with no null test of its own in between.
MonoObject* Transform_get_parent(MonoObject* self)
{
    Transform* transform = Self(self);
    return transform != nullptr ? GetMonoWrapper(transform->GetParent()) : nullptr;
}

// The new parent is converted with the optional variant, unlike "other" in IsChildOf, because
// having no parent is a legal request. The result of SetParent is not used, so a refused move
// raises nothing from here.
void Transform_set_parent(MonoObject* self, MonoObject* parent)
{
    if (Transform* transform = Self(self))
        transform->SetParent(WrapperToNativeOptional<Transform>(parent), true);
}

MonoObject* Transform_get_root(MonoObject* self)
{
    Transform* transform = Self(self);
    return transform != nullptr ? GetMonoWrapper(transform->GetRoot()) : nullptr;
}

int Transform_get_childCount(MonoObject* self)
{
    Transform* transform = Self(self);
    return transform != nullptr ? transform->GetChildrenCount() : 0;
}

// Valid indices run from 0 to the child count less one: with 3 children, 0 to 2 pass, while -1 and
// 3 raise. The return after the raise keeps a bad index from reaching the native GetChild.
MonoObject* Transform_GetChild(MonoObject* self, int index)
{
    Transform* transform = Self(self);
    if (transform == nullptr)
        return nullptr;
    if (index < 0 || index >= transform->GetChildrenCount())
    {
        RaiseZelvoException("Transform child out of bounds");
        return nullptr;
    }
    return GetMonoWrapper(transform->GetChild(index));
}

void Transform_DetachChildren(MonoObject* self)
{
    Transform* transform = Self(self);
    if (transform == nullptr)
        return;
    // The walk is over the children as they were: a message sent while detaching may hang new children
    // here, which must not make the walk endless. A refusal ends it, as a retry would be refused again.
    // The children are held by ID, since a message may also destroy one.
    std::vector<int> children;
    // First pass: nothing is detached yet, so the indices stay put while the IDs are collected.
    // Detaching inside this loop would shift the later children and skip some.
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        if (Transform* child = transform->GetChild(i))
            children.push_back(child->GetInstanceID());
    for (int childID : children)
    {
        // The cast is unchecked. It rests on the list holding nothing but IDs taken from
        // Transforms in the loop above.
        Transform* child = static_cast<Transform*>(Object::LookupInstanceID(childID));
        // Passes over a child that was destroyed meanwhile and one that a message moved to another
        // parent. Without the second test the walk would tear that child away from its new place.
        if (child == nullptr || child->GetParent() != transform)
            continue;
        if (!child->SetParent(nullptr, true))
            break;
    }
}

// "other" is converted only once "self" has succeeded, so one call does not raise for both. A
// missing "other" goes through the raising conversion instead of quietly answering false.
ScriptingBool Transform_IsChildOf(MonoObject* self, MonoObject* other)
{
    Transform* transform = Self(self);
    if (transform == nullptr)
        return 0;
    Transform* ancestor = WrapperToNativeOrThrow<Transform>(other);
    return ancestor != nullptr && transform->IsChildOf(*ancestor);
}

// The std::string made from the path is a temporary. It lives until the end of the full
// expression, so the pointer from c_str() stays valid throughout the search, but must not be kept
// beyond it.
MonoObject* Transform_Find(MonoObject* self, MonoString* path)
{
    Transform* transform = Self(self);
    return transform != nullptr
               ? GetMonoWrapper(transform->FindChildByPath(MonoStringToStdString(path).c_str()))
               : nullptr;
}

// Adjacent string literals are joined, so "get_root" becomes "ZelvoEngine.Transform::get_root".
// The cast to const void* drops the signature: nothing checks that a function's parameters agree
// with the managed declaration, so both have to be changed together. Every row is marked kNormal,
// which suits functions that touch managed objects and may raise.
#define ICALL(name, function)                                                                                \
    {                                                                                                        \
        "ZelvoEngine.Transform::" name, reinterpret_cast<const void*>(&function), InternalCallKind::kNormal  \
    }

// The child count is listed under two names, get_childCount and INTERNAL_CALL_GetChildCount, both
// served by one function. Removing either row would leave callers of that name without a target.
const InternalCallEntry kTransformBindings[] = {
    ICALL("get_position", Transform_get_position),
    ICALL("set_position", Transform_set_position),
    ICALL("get_localPosition", Transform_get_localPosition),
    ICALL("set_localPosition", Transform_set_localPosition),
    ICALL("get_rotation", Transform_get_rotation),
    ICALL("set_rotation", Transform_set_rotation),
    ICALL("get_localRotation", Transform_get_localRotation),
    ICALL("set_localRotation", Transform_set_localRotation),
    ICALL("get_localScale", Transform_get_localScale),
    ICALL("set_localScale", Transform_set_localScale),
    ICALL("get_lossyScale", Transform_get_lossyScale),
    ICALL("get_worldToLocalMatrix", Transform_get_worldToLocalMatrix),
    ICALL("get_localToWorldMatrix", Transform_get_localToWorldMatrix),
    ICALL("INTERNAL_CALL_TransformDirection", Transform_TransformDirection),
    ICALL("INTERNAL_CALL_InverseTransformDirection", Transform_InverseTransformDirection),
    ICALL("INTERNAL_CALL_TransformPoint", Transform_TransformPoint),
    ICALL("INTERNAL_CALL_InverseTransformPoint", Transform_InverseTransformPoint),
    ICALL("INTERNAL_CALL_RotateAround", Transform_RotateAround),
    ICALL("INTERNAL_CALL_RotateAroundLocal", Transform_RotateAroundLocal),
    ICALL("INTERNAL_CALL_LookAt", Transform_LookAt),
    ICALL("get_parent", Transform_get_parent),
    ICALL("set_parent", Transform_set_parent),
    ICALL("get_root", Transform_get_root),
    ICALL("get_childCount", Transform_get_childCount),
    ICALL("INTERNAL_CALL_GetChildCount", Transform_get_childCount),
    ICALL("INTERNAL_CALL_GetChild", Transform_GetChild),
    ICALL("INTERNAL_CALL_DetachChildren", Transform_DetachChildren),
    ICALL("INTERNAL_CALL_IsChildOf", Transform_IsChildOf),
    ICALL("INTERNAL_CALL_Find", Transform_Find),
};
} // namespace

ZELVO_INTERNAL_CALL_TABLE(kBindingSlotBaseClasses, kTransformBindings);
