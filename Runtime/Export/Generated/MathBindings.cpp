// Internal calls of the managed math value types: the few operations that managed code does not compute
// itself. Value-type arguments arrive by reference, results go back by value; none takes an engine object.
//
// Every call is a pure leaf and registered raw, except the look rotation, which may log.

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/PerlinNoise.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstdint>

namespace
{
// Keeps interpolation factors in the range 0 to 1, so -0.5 becomes 0 and 1.7 becomes 1. A NaN
// fails both comparisons and comes back as NaN, so it still reaches the interpolation function.
float Clamp01(float t)
{
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

// ZelvoEngine.Vector3
// ------------------------------------------------------------------------------------------

void Vector3_OrthoNormalize2(Vector3f* a, Vector3f* b)
{
    // There is no return value: the result reaches managed code through the two vectors, which are
    // rewritten in place. The caller must pass variables it is willing to lose.
    OrthoNormalize(*a, *b);
}

void Vector3_OrthoNormalize3(Vector3f* normal, Vector3f* tangent, Vector3f* binormal)
{
    // As with the two-vector form, all three arguments are both input and output.
    OrthoNormalize3(*normal, *tangent, *binormal);
}

Vector3f Vector3_RotateTowards(const Vector3f* current, const Vector3f* target, float maxRadiansDelta,
                               float maxMagnitudeDelta)
{
    return RotateTowards(*current, *target, maxRadiansDelta, maxMagnitudeDelta);
}

Vector3f Vector3_Slerp(const Vector3f* from, const Vector3f* to, float t)
{
    // The clamp rules out extrapolation: a factor of 1.5 is evaluated as 1.
    return Vector3Slerp(*from, *to, Clamp01(t));
}

// ZelvoEngine.Quaternion
// ---------------------------------------------------------------------------------------

Quaternionf Quaternion_AngleAxis(float degrees, const Vector3f* axis)
{
    // Degrees become radians here, as a fraction of a full turn times two pi: 90 / 360 = 0.25,
    // times 2 is 0.5, times pi is about 1.5708.
    return AxisAngleToQuaternionSafe(*axis, degrees / 360.0f * 2.0f * 3.1415927f);
}

// The radian twin of Quaternion_AngleAxis, with the arguments in the opposite order. Nothing is
// converted, so a 90 passed here means 90 radians.
Quaternionf Quaternion_AxisAngle(const Vector3f* axis, float radians)
{
    return AxisAngleToQuaternionSafe(*axis, radians);
}

Quaternionf Quaternion_FromToRotation(const Vector3f* from, const Vector3f* to)
{
    // The vectors go in as they arrive, whereas the fallback in Quaternion_LookRotation divides by
    // the length first.
    return FromToQuaternion(*from, *to);
}

Quaternionf Quaternion_FromEulerRad(const Vector3f* euler)
{
    return EulerRadToQuaternion(*euler);
}

Vector3f Quaternion_ToEulerRad(const Quaternionf* q)
{
    // The angles are taken from a normalized temporary, so a quaternion whose length has drifted
    // from 1 is accepted and the caller's value stays as it was.
    return QuaternionToEulerRad(NormalizeSafeQuaternion(*q));
}

void Quaternion_ToAxisAngleRad(const Quaternionf* q, Vector3f* axis, float* angle)
{
    // Normalized first, as for the Euler angles. The axis and the angle, in radians, go back
    // through the two pointers.
    QuaternionToAxisAngle(NormalizeSafeQuaternion(*q), *axis, *angle);
}

// The conjugate: the inverse only for unit quaternions, and the length is kept.
Quaternionf Quaternion_Inverse(const Quaternionf* q)
{
    // For a quaternion of length 2, the product with its conjugate has length 4 instead of 1, so
    // callers that need a true inverse must normalize beforehand.
    return Conjugate(*q);
}

Quaternionf Quaternion_Slerp(const Quaternionf* from, const Quaternionf* to, float t)
{
    return QuaternionSlerp(*from, *to, Clamp01(t));
}

Quaternionf Quaternion_Lerp(const Quaternionf* from, const Quaternionf* to, float t)
{
    return QuaternionLerp(*from, *to, Clamp01(t));
}

Quaternionf Quaternion_LookRotation(const Vector3f* forward, const Vector3f* up)
{
    Quaternionf q = Quaternionf::identity();
    // The normal case: forward and up together define a rotation, and q is used only if the
    // conversion reports success.
    if (LookRotationToQuaternion(*forward, *up, q))
        return q;
    // The conversion failed. If forward still has a usable length, the shortest way out is a
    // rotation that takes the z axis onto it; up is ignored, so the roll around forward is not
    // controlled by the caller.
    const float length = Magnitude(*forward);
    // The threshold also protects the division below from a zero or tiny length.
    if (length > 0.00001f)
        return FromToQuaternion(Vector3f::zAxis, *forward / length);
    // With no direction to look along, the script gets a warning and the identity, not an
    // exception.
    WarningString("Look rotation viewing vector is zero");
    return Quaternionf::identity();
}

// ZelvoEngine.Matrix4x4
// ----------------------------------------------------------------------------------------

Matrix4x4f Matrix4x4_Inverse(const Matrix4x4f* m)
{
    Matrix4x4f inverse;
    // The success flag is dropped here. A caller that has to know whether the matrix could be
    // inverted needs Matrix4x4_Invert, which returns that flag.
    InvertMatrix4x4(*m, inverse);
    return inverse;
}

ScriptingBool Matrix4x4_Invert(const Matrix4x4f* m, Matrix4x4f* result)
{
    return InvertMatrix4x4(*m, *result);
}

Matrix4x4f Matrix4x4_Transpose(const Matrix4x4f* m)
{
    // Transpose works in place, so it runs on a copy and the caller's matrix is left alone.
    Matrix4x4f transposed = *m;
    transposed.Transpose();
    return transposed;
}

ScriptingBool Matrix4x4_get_isIdentity(const Matrix4x4f* self)
{
    // Compared with a tolerance, so a matrix that carries small rounding errors can still count as
    // identity.
    return self->IsIdentity(0.00001f);
}

Matrix4x4f Matrix4x4_Perspective(float fov, float aspect, float zNear, float zFar)
{
    Matrix4x4f m;
    m.SetPerspective(fov, aspect, zNear, zFar);
    return m;
}

Matrix4x4f Matrix4x4_Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    Matrix4x4f m;
    m.SetOrtho(left, right, bottom, top, zNear, zFar);
    return m;
}

Matrix4x4f Matrix4x4_TRS(const Vector3f* position, const Quaternionf* rotation, const Vector3f* scale)
{
    Matrix4x4f m;
    m.SetTRS(*position, *rotation, *scale);
    return m;
}

// ZelvoEngine.Bounds
// -------------------------------------------------------------------------------------------

ScriptingBool Bounds_Contains(const AABB* bounds, const Vector3f* point)
{
    return bounds->ContainsPoint(*point);
}

float Bounds_SqrDistance(const AABB* bounds, const Vector3f* point)
{
    return bounds->SqrDistance(*point);
}

ScriptingBool Bounds_IntersectRay(const Ray* ray, const AABB* bounds)
{
    // The intersection test requires somewhere to put the entry distance; only the hit or miss
    // goes back to managed code.
    float enter;
    return IntersectRayAABB(*ray, *bounds, enter);
}

// ZelvoEngine.Mathf
// --------------------------------------------------------------------------------------------

// The nearer of the two powers of two around the value; a tie gives the larger.
int Mathf_ClosestPowerOfTwo(int value)
{
    // Unsigned arithmetic keeps the shifts and the wrap-around below well defined.
    const std::uint32_t v = static_cast<std::uint32_t>(value);
    if (v == 0)
        return 0;
    // Subtracting 1 first makes an exact power its own upper bound: 8 becomes 7, the shifts leave
    // 7, and adding 1 gives 8 again.
    std::uint32_t upper = v - 1;
    // Each step copies the highest set bit further down until every bit below it is set. For 5: 4
    // becomes 6, then 7, and the final increment gives 8.
    upper |= upper >> 1;
    upper |= upper >> 2;
    upper |= upper >> 4;
    upper |= upper >> 8;
    upper |= upper >> 16;
    upper += 1;
    const std::uint32_t lower = upper >> 1;
    // For 5 the bounds are 4 and 8, the distances 1 and 3, so 4 wins. For 6 both distances are 2,
    // and the strict comparison picks 8.
    return static_cast<int>(v - lower < upper - v ? lower : upper);
}

float Mathf_PerlinNoise(float x, float y)
{
    return PerlinNoiseNormalized(x, y);
}

// The functions above have internal linkage, so this table is their only way out: a new call stays
// unreachable from managed code until it has a row here. The text must match the managed class and
// method name.
const InternalCallEntry kMathBindings[] = {
    ZELVO_ICALL_RAW("Vector3::INTERNAL_CALL_Internal_OrthoNormalize2", Vector3_OrthoNormalize2),
    ZELVO_ICALL_RAW("Vector3::INTERNAL_CALL_Internal_OrthoNormalize3", Vector3_OrthoNormalize3),
    ZELVO_ICALL_RAW("Vector3::INTERNAL_CALL_RotateTowards", Vector3_RotateTowards),
    ZELVO_ICALL_RAW("Vector3::INTERNAL_CALL_Slerp", Vector3_Slerp),

    ZELVO_ICALL_RAW("Quaternion::INTERNAL_CALL_AngleAxis", Quaternion_AngleAxis),
    ZELVO_ICALL_RAW("Quaternion::INTERNAL_CALL_AxisAngle", Quaternion_AxisAngle),
    ZELVO_ICALL_RAW("Quaternion::INTERNAL_CALL_FromToRotation", Quaternion_FromToRotation),
    ZELVO_ICALL_RAW("Quaternion::INTERNAL_CALL_Internal_FromEulerRad", Quaternion_FromEulerRad),
    ZELVO_ICALL_RAW("Quaternion::INTERNAL_CALL_Internal_ToEulerRad", Quaternion_ToEulerRad),
    ZELVO_ICALL_RAW("Quaternion::INTERNAL_CALL_Internal_ToAxisAngleRad", Quaternion_ToAxisAngleRad),
    ZELVO_ICALL_RAW("Quaternion::INTERNAL_CALL_Inverse", Quaternion_Inverse),
    ZELVO_ICALL_RAW("Quaternion::INTERNAL_CALL_Slerp", Quaternion_Slerp),
    ZELVO_ICALL_RAW("Quaternion::INTERNAL_CALL_Lerp", Quaternion_Lerp),
    ZELVO_ICALL("Quaternion::INTERNAL_CALL_LookRotation", Quaternion_LookRotation),

    ZELVO_ICALL_RAW("Matrix4x4::INTERNAL_CALL_Inverse", Matrix4x4_Inverse),
    ZELVO_ICALL_RAW("Matrix4x4::INTERNAL_CALL_Invert", Matrix4x4_Invert),
    ZELVO_ICALL_RAW("Matrix4x4::INTERNAL_CALL_Transpose", Matrix4x4_Transpose),
    ZELVO_ICALL_RAW("Matrix4x4::get_isIdentity", Matrix4x4_get_isIdentity),
    ZELVO_ICALL_RAW("Matrix4x4::INTERNAL_CALL_Perspective", Matrix4x4_Perspective),
    ZELVO_ICALL_RAW("Matrix4x4::INTERNAL_CALL_Ortho", Matrix4x4_Ortho),
    ZELVO_ICALL_RAW("Matrix4x4::INTERNAL_CALL_TRS", Matrix4x4_TRS),

    ZELVO_ICALL_RAW("Bounds::INTERNAL_CALL_Internal_Contains", Bounds_Contains),
    ZELVO_ICALL_RAW("Bounds::INTERNAL_CALL_Internal_SqrDistance", Bounds_SqrDistance),
    ZELVO_ICALL_RAW("Bounds::INTERNAL_CALL_Internal_IntersectRay", Bounds_IntersectRay),

    ZELVO_ICALL_RAW("Mathf::INTERNAL_CALL_ClosestPowerOfTwo", Mathf_ClosestPowerOfTwo),
    ZELVO_ICALL_RAW("Mathf::INTERNAL_CALL_PerlinNoise", Mathf_PerlinNoise),
};
} // namespace

// Publishes the table under the math slot. It can stand outside the unnamed namespace because both
// are in the same translation unit.
ZELVO_INTERNAL_CALL_TABLE(kBindingSlotMath, kMathBindings);
