/*
 * Builds, multiplies and inverts 3x3 matrices and converts rotations from directions and to Euler
 * angles. Inversion goes through a 4x4 matrix and InvertMatrix4x4, and the result is copied back.
 * Failure is reported by the return value, but its effect differs: a failed inversion leaves
 * zeros, whereas a failed look rotation leaves the output untouched.
 */
#include "Runtime/Math/Matrix3x3.h"

#include "Runtime/Math/Matrix4x4.h"

#include <utility>

Matrix3x3f& Matrix3x3f::FromMatrix4x4(const Matrix4x4f& m)
{
    for (int column = 0; column < 3; column++)
        for (int row = 0; row < 3; row++)
            Get(row, column) = m.Get(row, column);
    return *this;
}

Matrix3x3f& Matrix3x3f::SetColumns(const Vector3f& c0, const Vector3f& c1, const Vector3f& c2)
{
    const Vector3f* columns[3] = {&c0, &c1, &c2};
    for (int column = 0; column < 3; column++)
        for (int row = 0; row < 3; row++)
            Get(row, column) = (*columns[column])[row];
    return *this;
}

Matrix3x3f& Matrix3x3f::SetRows(const Vector3f& r0, const Vector3f& r1, const Vector3f& r2)
{
    const Vector3f* rows[3] = {&r0, &r1, &r2};
    for (int row = 0; row < 3; row++)
        for (int column = 0; column < 3; column++)
            Get(row, column) = (*rows[row])[column];
    return *this;
}

// Rodrigues' formula. The axis is not normalised here, so any other length would add scale and
// shear. For the z axis and a quarter turn, s is 1 and c is 0, so element (1, 0) is 1 and (0, 1)
// is -1: x turns into y.
Matrix3x3f& Matrix3x3f::SetAxisAngle(const Vector3f& axis, float angle)
{
    float s = std::sin(angle);
    float c = std::cos(angle);
    float t = 1.0f - c;
    float x = axis.x, y = axis.y, z = axis.z;
    Get(0, 0) = c + x * x * t;
    Get(1, 1) = c + y * y * t;
    Get(2, 2) = c + z * z * t;
    Get(1, 0) = z * s + x * y * t;
    Get(0, 1) = x * y * t - z * s;
    Get(2, 0) = x * z * t - y * s;
    Get(0, 2) = y * s + x * z * t;
    Get(2, 1) = x * s + y * z * t;
    Get(1, 2) = y * z * t - x * s;
    return *this;
}

Matrix3x3f& Matrix3x3f::operator*=(const Matrix3x3f& rhs)
{
    // Rows are overwritten while rhs is still being read, so squaring a matrix in place needs a
    // copy.
    if (&rhs == this)
    {
        Matrix3x3f copy = rhs;
        return *this *= copy;
    }
    // Row r of the product depends only on row r of this, so each row is replaced as soon as it is done.
    for (int row = 0; row < 3; row++)
    {
        float r[3] = {Get(row, 0), Get(row, 1), Get(row, 2)};
        for (int column = 0; column < 3; column++)
            Get(row, column) =
                r[0] * rhs.Get(0, column) + r[1] * rhs.Get(1, column) + r[2] * rhs.Get(2, column);
    }
    return *this;
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    std::swap(Get(0, 1), Get(1, 0));
    std::swap(Get(0, 2), Get(2, 0));
    std::swap(Get(1, 2), Get(2, 1));
    return *this;
}

bool Matrix3x3f::Invert()
{
    // InvertMatrix4x4 reads its source completely before it writes, so m can be both input and
    // output.
    Matrix4x4f m(*this);
    bool success = InvertMatrix4x4(m, m);
    FromMatrix4x4(m);
    return success;
}

bool Matrix3x3f::InvertTranspose()
{
    // No check is needed before the transpose, because the zeros of a failed inversion stay zeros.
    bool success = Invert();
    Transpose();
    return success;
}

bool LookRotationToMatrix3x3(const Vector3f& forward, const Vector3f& up, Matrix3x3f& m)
{
    Vector3f z = forward;
    float length = Magnitude(z);
    if (length < 0.00001f)
        return false;
    z /= length;
    // up needs neither unit length nor a right angle to forward; only its direction across z
    // counts. A zero or parallel up gives a zero cross product and fails below.
    Vector3f x = Cross(up, z);
    length = Magnitude(x);
    if (length < 0.00001f)
        return false;
    x /= length;
    Vector3f y = Cross(z, x);
    // z and x are perpendicular unit vectors, so y should have length 1. The negated comparison
    // also rejects NaN, which slips through both length tests above.
    if (!(std::fabs(Dot(y, y) - 1.0f) < 0.000001f))
        return false;
    m.SetColumns(x, y, z);
    return true;
}

void FromToRotation(const Vector3f& from, const Vector3f& to, Matrix3x3f& m)
{
    // After Moeller and Hughes, "Efficiently building a matrix to rotate one vector to another" (1999).
    Vector3f v = Cross(from, to);
    float e = Dot(from, to);
    // For nearly equal vectors the cross product vanishes and h below would approach 0 / 0.
    if (static_cast<double>(e) > 0.999999)
    {
        m.SetIdentity();
        return;
    }
    if (static_cast<double>(e) < -0.999999)
    {
        // Nearly opposite: a half turn about an axis perpendicular to from.
        Vector3f left(0.0f, from.z, -from.y);
        // The first candidate vanishes when from lies along the x axis; the second is then long
        // enough and also perpendicular to from.
        if (static_cast<double>(left.y) * left.y + static_cast<double>(left.z) * left.z < 0.000001)
            left = Vector3f(-from.z, 0.0f, from.x);
        left = Normalize(left);
        Vector3f up = Cross(left, from);
        // up, from and left are orthonormal, so this sum keeps up and negates the other two, which
        // is a half turn about up.
        for (int row = 0; row < 3; row++)
            for (int column = 0; column < 3; column++)
                m.Get(row, column) =
                    up[row] * up[column] - from[row] * from[column] - left[row] * left[column];
        return;
    }
    // For unit vectors this equals 1 / (1 + e). Turning x into y gives v = (0, 0, 1), e = 0 and h
    // = 1, so elements (1, 0) and (2, 2) are 1 and (0, 1) is -1.
    float h = static_cast<float>((1.0 - e) / static_cast<double>(Dot(v, v)));
    float hvx = h * v.x, hvz = h * v.z, hvxy = hvx * v.y, hvxz = hvx * v.z, hvyz = hvz * v.y;
    m.Get(0, 0) = e + hvx * v.x;
    m.Get(0, 1) = hvxy - v.z;
    m.Get(0, 2) = hvxz + v.y;
    m.Get(1, 0) = hvxy + v.z;
    m.Get(1, 1) = e + h * v.y * v.y;
    m.Get(1, 2) = hvyz - v.x;
    m.Get(2, 0) = hvxz - v.y;
    m.Get(2, 1) = hvyz + v.x;
    m.Get(2, 2) = e + hvz * v.z;
}

// The margin of 0.0001 keeps rounding noise near 0 from jumping to almost a full turn, so a result
// may be slightly negative. A quarter turn backwards becomes 270 degrees.
static float MakeEulerAnglePositive(float angle)
{
    // One step only: the angles come from asin and atan2 and lie within one turn of the range.
    if (angle < -0.0001f)
        return angle + 6.2831855f;
    if (angle > 6.2830853f)
        return angle - 6.2831855f;
    return angle;
}

bool MatrixToEuler(const Matrix3x3f& m, Vector3f& euler)
{
    bool unique;
    float m12 = m.Get(1, 2);
    // m12 is minus the sine of x. Away from the poles the cosine of x is positive and cancels out
    // of both atan2 calls.
    if (m12 < 0.999f && m12 > -0.999f)
    {
        euler.x = std::asin(-m12);
        euler.y = std::atan2(m.Get(0, 2), m.Get(2, 2));
        euler.z = std::atan2(m.Get(1, 0), m.Get(1, 1));
        unique = true;
    }
    else if (m12 <= -0.999f)
    {
        euler.x = kHalfPI;
        euler.y = std::atan2(m.Get(0, 1), m.Get(0, 0));
        euler.z = 0.0f;
        unique = false;
    }
    else
    {
        euler.x = -kHalfPI;
        euler.y = std::atan2(-m.Get(0, 1), m.Get(0, 0));
        euler.z = 0.0f;
        unique = false;
    }
    euler.x = MakeEulerAnglePositive(euler.x);
    euler.y = MakeEulerAnglePositive(euler.y);
    euler.z = MakeEulerAnglePositive(euler.z);
    return unique;
}
