#pragma once
#include "Runtime/Math/Vector3.h"

class Matrix4x4f;

/// Column-major: the element of row r and column c is at index r + 3c; vectors are columns (M * v).
class Matrix3x3f
{
public:
    float m_Data[9];

    /// The identity.
    Matrix3x3f() : m_Data{1, 0, 0, 0, 1, 0, 0, 0, 1} {}
    explicit Matrix3x3f(const Matrix4x4f& m) { FromMatrix4x4(m); }

    float& Get(int row, int column) { return m_Data[row + column * 3]; }
    float Get(int row, int column) const { return m_Data[row + column * 3]; }
    float& operator[](int index) { return m_Data[index]; }
    float operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetColumn(int column) const { return Vector3f(Get(0, column), Get(1, column), Get(2, column)); }

    Matrix3x3f& SetIdentity()
    {
        *this = Matrix3x3f();
        return *this;
    }
    /// The upper-left 3x3 of m.
    Matrix3x3f& FromMatrix4x4(const Matrix4x4f& m);
    Matrix3x3f& SetColumns(const Vector3f& c0, const Vector3f& c1, const Vector3f& c2);
    Matrix3x3f& SetRows(const Vector3f& r0, const Vector3f& r1, const Vector3f& r2);
    /// Diagonal from s, every other element 0.
    Matrix3x3f& SetScale(const Vector3f& s)
    {
        for (float& element : m_Data)
            element = 0.0f;
        m_Data[0] = s.x;
        m_Data[4] = s.y;
        m_Data[8] = s.z;
        return *this;
    }
    /// Counter-clockwise rotation by angle (radians) about the unit axis.
    Matrix3x3f& SetAxisAngle(const Vector3f& axis, float angle);

    /// this = this * rhs.
    Matrix3x3f& operator*=(const Matrix3x3f& rhs);

    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
                        m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                        m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }

    Matrix3x3f& Transpose();
    /// False when singular; the matrix is then all zeros.
    bool Invert();
    /// The inverse transposed (the normal matrix); false and all zeros when singular.
    bool InvertTranspose();
};

inline Vector3f operator*(const Matrix3x3f& m, const Vector3f& v)
{
    return m.MultiplyVector3(v);
}

/// Columns: right (up x forward), corrected up, and the normalised forward. Writes m and returns true only
/// when forward is not (near) zero and not parallel to up.
bool LookRotationToMatrix3x3(const Vector3f& forward, const Vector3f& up, Matrix3x3f& m);
/// The rotation that turns the unit vector from into the unit vector to (a half turn when they are opposite).
void FromToRotation(const Vector3f& from, const Vector3f& to, Matrix3x3f& m);
/// Euler angles (radians, order of EulerRadToQuaternion) of a rotation matrix, made positive; false at the
/// poles, where z is 0 and the turn about z is folded into y.
bool MatrixToEuler(const Matrix3x3f& m, Vector3f& euler);
