#pragma once
#include "Runtime/Math/Quaternion.h"

#include <cstddef>

class Matrix3x3f;

/// Column-major: the element of row r and column c is at index r + 4c, the translation at 12, 13, 14; vectors
/// are columns (M * v). Serialized row by row as "e00", "e01", ... "e33".
class Matrix4x4f
{
public:
    float m_Data[16];

    /// The identity.
    Matrix4x4f() : m_Data{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
    explicit Matrix4x4f(const Matrix3x3f& m) { FromMatrix3x3(m); }
    /// From sixteen floats in memory (column-major) order.
    explicit Matrix4x4f(const float data[16]);

    static const char* GetTypeString() { return "Matrix4x4f"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                               "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        for (int row = 0; row < 4; row++)
            for (int column = 0; column < 4; column++)
                transfer.Transfer(Get(row, column), kNames[row * 4 + column]);
    }

    float& Get(int row, int column) { return m_Data[row + column * 4]; }
    float Get(int row, int column) const { return m_Data[row + column * 4]; }
    float& operator[](int index) { return m_Data[index]; }
    float operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetAxisX() const { return Vector3f(m_Data[0], m_Data[1], m_Data[2]); }
    Vector3f GetAxisY() const { return Vector3f(m_Data[4], m_Data[5], m_Data[6]); }
    Vector3f GetAxisZ() const { return Vector3f(m_Data[8], m_Data[9], m_Data[10]); }
    Vector3f GetPosition() const { return Vector3f(m_Data[12], m_Data[13], m_Data[14]); }
    void SetPosition(const Vector3f& p)
    {
        m_Data[12] = p.x;
        m_Data[13] = p.y;
        m_Data[14] = p.z;
    }

    Matrix4x4f& SetIdentity()
    {
        *this = Matrix4x4f();
        return *this;
    }
    Matrix4x4f& SetZero();
    /// Diagonal (s.x, s.y, s.z, 1).
    Matrix4x4f& SetScale(const Vector3f& s);
    Matrix4x4f& SetTranslate(const Vector3f& t);
    /// Rotation q, then translation p.
    Matrix4x4f& SetTR(const Vector3f& p, const Quaternionf& q) { return SetTRS(p, q, Vector3f(1, 1, 1)); }
    /// Scale s, then rotation q, then translation p.
    Matrix4x4f& SetTRS(const Vector3f& p, const Quaternionf& q, const Vector3f& s)
    {
        // Inline, so that building a pose costs no call and the compiler drops the products by 1 of SetTR.
        const QuaternionMatrixTerms r(q);
        m_Data[0] = r.m00 * s.x;
        m_Data[1] = r.m10 * s.x;
        m_Data[2] = r.m20 * s.x;
        m_Data[3] = 0.0f;
        m_Data[4] = r.m01 * s.y;
        m_Data[5] = r.m11 * s.y;
        m_Data[6] = r.m21 * s.y;
        m_Data[7] = 0.0f;
        m_Data[8] = r.m02 * s.z;
        m_Data[9] = r.m12 * s.z;
        m_Data[10] = r.m22 * s.z;
        m_Data[11] = 0.0f;
        SetPosition(p);
        m_Data[15] = 1.0f;
        return *this;
    }
    /// The inverse of SetTR(p, q) for a unit q.
    Matrix4x4f& SetTRInverse(const Vector3f& p, const Quaternionf& q);
    /// m in the upper left, zero translation, bottom row (0, 0, 0, 1).
    Matrix4x4f& FromMatrix3x3(const Matrix3x3f& m);
    /// a, b, c as the rows of the upper 3x3, zero translation, bottom row (0, 0, 0, 1).
    Matrix4x4f& SetFromRows(const Vector3f& a, const Vector3f& b, const Vector3f& c);
    /// GL-style perspective projection; fovy is the vertical field of view in degrees.
    Matrix4x4f& SetPerspective(float fovy, float aspect, float zNear, float zFar);
    /// GL-style orthographic projection.
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);

    /// this = this * rhs.
    Matrix4x4f& MultiplyInPlace(const Matrix4x4f& rhs);
    /// this = this * scale(s).
    Matrix4x4f& Scale(const Vector3f& s);
    /// this = this * translate(t).
    Matrix4x4f& Translate(const Vector3f& t);
    Matrix4x4f& Transpose();

    /// Every element strictly within epsilon of the identity's.
    bool IsIdentity(float epsilon) const;
    /// The rotation part, the translation and element 15 hold neither NaN nor infinity (elements 3, 7 and 11
    /// are not looked at).
    bool IsFinite() const;

    /// M * (p, 1) without the division by w.
    Vector3f MultiplyPoint3(const Vector3f& p) const
    {
        return Vector3f(m_Data[0] * p.x + m_Data[4] * p.y + m_Data[8] * p.z + m_Data[12],
                        m_Data[1] * p.x + m_Data[5] * p.y + m_Data[9] * p.z + m_Data[13],
                        m_Data[2] * p.x + m_Data[6] * p.y + m_Data[10] * p.z + m_Data[14]);
    }
    void MultiplyPoint3To(const Vector3f& p, Vector3f& out) const { out = MultiplyPoint3(p); }
    /// The upper 3x3 times v.
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }
    /// M * (p, 1) divided by w; false and the zero vector when w is (near) zero.
    bool MultiplyPointProjective(const Vector3f& p, Vector3f& out) const;

    void TransformPoints(const Vector3f* in, Vector3f* out, size_t count) const;
    void TransformVectors(const Vector3f* in, Vector3f* out, size_t count) const;
};

/// out = lhs * rhs (full 4x4). out may be lhs or rhs.
void MultiplyMatrices4x4(const Matrix4x4f& lhs, const Matrix4x4f& rhs, Matrix4x4f& out);
/// The affine product lhs * rhs with both bottom rows taken as (0, 0, 0, 1), handed to store(index, value)
/// element by element in memory order as soon as each is known: a caller that wants the result in more than
/// one place writes it there without reading it back (wide loads of fresh narrow stores stall).
template <class Store>
inline void StoreProduct3x4(const Matrix4x4f& lhs, const Matrix4x4f& rhs, Store store)
{
#pragma GCC unroll 4
    for (int column = 0; column < 4; column++)
    {
#pragma GCC unroll 3
        for (int row = 0; row < 3; row++)
        {
            float sum = lhs.Get(row, 0) * rhs.Get(0, column) + lhs.Get(row, 1) * rhs.Get(1, column) +
                        lhs.Get(row, 2) * rhs.Get(2, column);
            if (column == 3)
                sum += lhs.Get(row, 3);
            store(row + column * 4, sum);
        }
        store(3 + column * 4, column == 3 ? 1.0f : 0.0f);
    }
}
/// The affine product: both bottom rows are taken as (0, 0, 0, 1), and out's is set to it. out may be lhs or
/// rhs.
inline void MultiplyMatrices3x4(const Matrix4x4f& lhs, const Matrix4x4f& rhs, Matrix4x4f& out)
{
    if (&out == &lhs || &out == &rhs)
    {
        Matrix4x4f result;
        MultiplyMatrices3x4(lhs, rhs, result);
        out = result;
        return;
    }
    StoreProduct3x4(lhs, rhs, [&out](int index, float value) { out.m_Data[index] = value; });
}
/// General inverse; false and all zeros in dst when singular. src and dst may be the same matrix.
bool InvertMatrix4x4(const Matrix4x4f& src, Matrix4x4f& dst);
/// Inverse of the affine upper 3x4 part; dst's bottom row is not written. False and all zeros when singular.
/// src and dst may be the same matrix.
bool InvertAffineMatrix4x4(const Matrix4x4f& src, Matrix4x4f& dst);
