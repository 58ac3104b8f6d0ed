/*
 * Converts rotations between quaternions, matrices, axis and angle, and Euler angles, and
 * interpolates between them. Several conversions take the matrix as a middle step: look and
 * from-to rotations are built as a 3x3 matrix and then read back by MatrixToQuaternion, while
 * Euler angles are extracted from the matrix of the quaternion. The functions keep no state
 * between calls, and most of them expect unit quaternions.
 */
#include "Runtime/Math/Quaternion.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"

void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& m)
{
    QuaternionMatrixTerms r(q);
    // Filled column by column: d[1] receives row 1 of column 0.
    float* d = m.m_Data;
    d[0] = r.m00;
    d[1] = r.m10;
    d[2] = r.m20;
    d[3] = r.m01;
    d[4] = r.m11;
    d[5] = r.m21;
    d[6] = r.m02;
    d[7] = r.m12;
    d[8] = r.m22;
}

void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& m)
{
    m.SetTR(Vector3f(0.0f, 0.0f, 0.0f), q);
}

Quaternionf MatrixToQuaternion(const Matrix3x3f& m)
{
    Quaternionf q;
    float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    if (trace > 0.0f)
    {
        // For a rotation matrix the trace is 4w² - 1, so root is 2w. A quarter turn about z has
        // trace 1, root 1.414 and w 0.707; z is then 2 * 0.354 = 0.707.
        float root = std::sqrt(trace + 1.0f);
        q.w = 0.5f * root;
        float s = 0.5f / root;
        q.x = (m.Get(2, 1) - m.Get(1, 2)) * s;
        q.y = (m.Get(0, 2) - m.Get(2, 0)) * s;
        q.z = (m.Get(1, 0) - m.Get(0, 1)) * s;
    }
    else
    {
        // Build from the largest diagonal element, which keeps the square root away from zero.
        static const int kNext[3] = {1, 2, 0};
        int i = 0;
        if (m.Get(1, 1) > m.Get(0, 0))
            i = 1;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        // i, j, k stay in cyclic order, which keeps the sign of w right. A half turn about x has
        // diagonal (1, -1, -1): i is 0, root is 2 and q becomes (1, 0, 0, 0).
        int j = kNext[i];
        int k = kNext[j];
        float root = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        q[i] = 0.5f * root;
        float s = 0.5f / root;
        q.w = (m.Get(k, j) - m.Get(j, k)) * s;
        q[j] = (m.Get(j, i) + m.Get(i, j)) * s;
        q[k] = (m.Get(k, i) + m.Get(i, k)) * s;
    }
    // Takes out the length error left by rounding in the matrix.
    return NormalizeQuaternion(q);
}

Quaternionf AxisAngleToQuaternion(const Vector3f& axis, float angle)
{
    float halfAngle = angle * 0.5f;
    float s = std::sin(halfAngle);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(halfAngle));
}

Quaternionf AxisAngleToQuaternionSafe(const Vector3f& axis, float angle)
{
    float length = Magnitude(axis);
    // Written as a negation so that a NaN length also yields the identity.
    if (!(length > 0.000001f))
        return Quaternionf::identity();
    float halfAngle = angle * 0.5f;
    // Dividing here normalises the axis: (0, 0, 2) with angle pi gives s = 0.5 and z = 1.
    float s = std::sin(halfAngle) / length;
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(halfAngle));
}

void QuaternionToAxisAngle(const Quaternionf& q, Vector3f& axis, float& angle)
{
    angle = 2.0f * std::acos(q.w);
    if (std::fabs(angle) < 0.000001f)
    {
        axis = Vector3f::xAxis;
        return;
    }
    // For a unit q the root is sin(angle / 2), the factor that the axis was scaled by.
    float div = 1.0f / std::sqrt(1.0f - q.w * q.w);
    axis = Vector3f(q.x * div, q.y * div, q.z * div);
}

Quaternionf EulerRadToQuaternion(const Vector3f& euler)
{
    float hx = euler.x * 0.5f, hy = euler.y * 0.5f, hz = euler.z * 0.5f;
    Quaternionf qx(std::sin(hx), 0.0f, 0.0f, std::cos(hx));
    Quaternionf qy(0.0f, std::sin(hy), 0.0f, std::cos(hy));
    Quaternionf qz(0.0f, 0.0f, std::sin(hz), std::cos(hz));
    // The rightmost factor turns first, so the order is z, x, y.
    return QuaternionMultiply(QuaternionMultiply(qy, qx), qz);
}

Vector3f QuaternionToEulerRad(const Quaternionf& q)
{
    Matrix3x3f m;
    QuaternionToMatrix(q, m);
    Vector3f euler;
    MatrixToEuler(m, euler);
    return euler;
}

Quaternionf QuaternionLerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    // b and -b are the same rotation; taking the one on a's side gives the shorter arc and keeps
    // the blend of unit inputs away from zero length for t in 0..1.
    Quaternionf target = Dot(a, b) < 0.0f ? -b : b;
    return NormalizeQuaternion(a + (target - a) * t);
}

Quaternionf QuaternionSlerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    float d = b.y * a.y + b.x * a.x + b.z * a.z + b.w * a.w;
    Quaternionf target = b;
    if (d < 0.0f)
    {
        target = -b;
        d = -d;
    }
    // Close quaternions (and a NaN dot product) take the normalised lerp: sin(angle) would be near zero.
    if (d < 0.95f)
    {
        float angle = std::acos(d);
        float invSin = 1.0f / std::sin(angle);
        // The weights keep unit inputs at unit length, so nothing is normalised here. With d = 0
        // and t = 0.5 both weights are 0.707.
        return (a * std::sin((1.0f - t) * angle) + target * std::sin(t * angle)) * invSin;
    }
    // target already has a non-negative dot product with a, so the lerp does not flip it again.
    return QuaternionLerp(a, target, t);
}

bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf& q)
{
    Matrix3x3f m;
    if (!LookRotationToMatrix3x3(forward, up, m))
        return false;
    q = MatrixToQuaternion(m);
    return true;
}

Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to)
{
    float fromLength = std::sqrt(from.y * from.y + from.x * from.x + from.z * from.z);
    float toLength = std::sqrt(to.y * to.y + to.x * to.x + to.z * to.z);
    if (fromLength < 0.00001f || toLength < 0.00001f)
        return Quaternionf::identity();
    Matrix3x3f m;
    // Lengths are divided out first, so only the directions matter.
    FromToRotation(from / fromLength, to / toLength, m);
    return MatrixToQuaternion(m);
}
