/*
 * Moves, turns, blends and orthonormalises 3D vectors. Short, parallel and opposite inputs are
 * sorted out before the general formulas, which would otherwise divide by almost zero.
 * RotateTowards and Vector3Slerp split a vector into direction and length, turn the direction with
 * a Matrix3x3f, and multiply the new length back in.
 */
#include "Runtime/Math/Vector3.h"

#include "Runtime/Math/Matrix3x3.h"

#include <algorithm>

Vector3f MoveTowards(const Vector3f& current, const Vector3f& target, float maxDistance)
{
    Vector3f delta = target - current;
    // Within reach, target itself is returned, free of rounding. From (0, 0, 0) to (10, 0, 0), a
    // maxDistance of 3 gives (3, 0, 0) and one of 10 gives the target.
    if (SqrMagnitude(delta) <= maxDistance * maxDistance)
        return target;
    float length = Magnitude(delta);
    if (length > 0.00001f)
        return current + delta / length * maxDistance;
    return current;
}

Vector3f OrthoNormalVectorFast(const Vector3f& n)
{
    // Picks the pair of components that is safely away from zero: above this bound y² + z² exceeds
    // 0.5, otherwise x² + y² is at least about 0.5. This holds only for a unit n; (0, 0, 1) gives
    // (0, -1, 0).
    if (std::fabs(n.z) > 0.70710677f)
    {
        float k = 1.0f / std::sqrt(n.y * n.y + n.z * n.z);
        return Vector3f(0.0f, -n.z * k, n.y * k);
    }
    float k = 1.0f / std::sqrt(n.x * n.x + n.y * n.y);
    return Vector3f(-n.y * k, n.x * k, 0.0f);
}

static void NormalizeFirst(Vector3f& normal)
{
    float length = Magnitude(normal);
    // A normal too short to divide by becomes the x axis, because the projections in the callers
    // need unit length.
    if (length > 0.00001f)
        normal /= length;
    else
        normal = Vector3f::xAxis;
}

void OrthoNormalize(Vector3f& normal, Vector3f& tangent)
{
    NormalizeFirst(normal);
    // Removes the part of tangent that runs along normal: with normal (0, 1, 0), the tangent (1,
    // 1, 0) becomes (1, 0, 0).
    tangent -= normal * Dot(normal, tangent);
    float length = Magnitude(tangent);
    if (length < 0.00001f)
        tangent = OrthoNormalVectorFast(normal);
    else
        tangent /= length;
}

void OrthoNormalize3(Vector3f& normal, Vector3f& tangent, Vector3f& binormal)
{
    NormalizeFirst(normal);
    tangent -= normal * Dot(normal, tangent);
    float length = Magnitude(tangent);
    if (length > 0.00001f)
        tangent /= length;
    else
        tangent = OrthoNormalVectorFast(normal);

    // Both dots are taken before binormal changes. It keeps its side of the plane, so a mirrored
    // basis stays mirrored; only a remainder too short to normalise is replaced by the cross
    // product.
    float dotTangent = Dot(tangent, binormal);
    float dotNormal = Dot(normal, binormal);
    binormal -= tangent * dotTangent + normal * dotNormal;
    length = Magnitude(binormal);
    if (length > 0.00001f)
        binormal /= length;
    else
        binormal = Cross(normal, tangent);
}

Vector3f RotateTowards(const Vector3f& current, const Vector3f& target, float maxRadiansDelta,
                       float maxMagnitudeDelta)
{
    float currentLength = Magnitude(current);
    float targetLength = Magnitude(target);
    // The negated form also sends NaN lengths this way.
    if (!(currentLength > 0.00001f) || !(targetLength > 0.00001f))
        return MoveTowards(current, target, maxMagnitudeDelta);

    Vector3f currentDirection = current / currentLength;
    Vector3f targetDirection = target / targetLength;
    float d = Dot(currentDirection, targetDirection);
    if (d > 1.0f - 0.00001f)
        return MoveTowards(current, target, maxMagnitudeDelta);

    Vector3f axis;
    float angle;
    // Opposite directions have a cross product near zero, so an arbitrary perpendicular axis
    // stands in for it.
    if (d < 0.00001f - 1.0f)
    {
        axis = OrthoNormalVectorFast(currentDirection);
        angle = maxRadiansDelta;
    }
    else
    {
        axis = Normalize(Cross(currentDirection, targetDirection));
        angle = std::min(std::acos(d), maxRadiansDelta);
    }
    Matrix3x3f rotation;
    rotation.SetAxisAngle(axis, angle);
    return rotation.MultiplyVector3(currentDirection) *
           MoveTowards(currentLength, targetLength, maxMagnitudeDelta);
}

Vector3f Vector3Slerp(const Vector3f& from, const Vector3f& to, float t)
{
    float fromLength = Magnitude(from);
    float toLength = Magnitude(to);
    if (fromLength < 0.00001f || toLength < 0.00001f)
        return Lerp(from, to, t);
    float d = Dot(from, to) / (fromLength * toLength);
    // Nearly parallel vectors give no usable axis. This also catches a cosine rounded above 1, for
    // which acos would return NaN.
    if (d > 0.99999f)
        return Lerp(from, to, t);

    Vector3f fromDirection = from / fromLength;
    Vector3f axis;
    float angle;
    if (d < -0.99999f)
    {
        axis = OrthoNormalVectorFast(fromDirection);
        angle = t * kPI;
    }
    else
    {
        axis = Normalize(Cross(from, to));
        angle = t * std::acos(d);
    }
    Matrix3x3f rotation;
    rotation.SetAxisAngle(axis, angle);
    // The length is blended apart from the direction: lengths 2 and 4 at t = 0.5 give 3.
    return rotation.MultiplyVector3(fromDirection) * (fromLength * (1.0f - t) + toLength * t);
}
