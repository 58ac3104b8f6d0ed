/*
 * Builds transforms and projections, composes them, applies them to points and inverts them.
 * Vectors are columns, so the in-place operations multiply on the right and the newest factor acts
 * on a point first. Products and inverses accept an output that is also an input, by way of a copy
 * or separate working storage. There are two inversions: elimination for a general matrix, and
 * cofactors for one made of a 3x3 part and a translation. Both write zeros and return false when
 * they find the matrix singular.
 */
#include "Runtime/Math/Matrix4x4.h"

#include "Runtime/Math/Matrix3x3.h"

#include <cstring>
#include <utility>

// The floats are taken in storage order, column by column. The size comes from m_Data because an
// array parameter is only a pointer.
Matrix4x4f::Matrix4x4f(const float data[16])
{
    std::memcpy(m_Data, data, sizeof(m_Data));
}

Matrix4x4f& Matrix4x4f::SetZero()
{
    for (float& element : m_Data)
        element = 0.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& s)
{
    SetZero();
    m_Data[0] = s.x;
    m_Data[5] = s.y;
    m_Data[10] = s.z;
    m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& t)
{
    SetIdentity();
    SetPosition(t);
    return *this;
}

// Inverts "rotate by q, then move by p" without a general inversion. q must be a unit quaternion,
// as only then is its conjugate its inverse. The rotation has to be written first, because
// MultiplyVector3 uses it to turn p into the new translation.
Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& p, const Quaternionf& q)
{
    QuaternionToMatrix(Conjugate(q), *this);
    SetPosition(-MultiplyVector3(p));
    return *this;
}

Matrix4x4f& Matrix4x4f::FromMatrix3x3(const Matrix3x3f& m)
{
    SetIdentity();
    for (int column = 0; column < 3; column++)
        for (int row = 0; row < 3; row++)
            Get(row, column) = m.Get(row, column);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetFromRows(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    Matrix3x3f m;
    m.SetRows(a, b, c);
    return FromMatrix3x3(m);
}

// fovy is the full vertical angle in degrees. The view looks down negative z, and depth -zNear
// maps to -1 and -zFar to 1 after the division by w. With planes 1 and 3 the depth row is -2 and
// -3: z = -1 gives -1 / 1, and z = -3 gives 3 / 3.
Matrix4x4f& Matrix4x4f::SetPerspective(float fovy, float aspect, float zNear, float zFar)
{
    float halfAngle = Deg2Rad(fovy * 0.5f);
    float cotangent = std::cos(halfAngle) / std::sin(halfAngle);
    float deltaZ = zNear - zFar;
    SetZero();
    Get(0, 0) = cotangent / aspect;
    Get(1, 1) = cotangent;
    Get(2, 2) = (zFar + zNear) / deltaZ;
    Get(2, 3) = zFar * (zNear + zNear) / deltaZ;
    // This makes w equal to -z, the distance in front of the eye, which the projective divide then
    // uses.
    Get(3, 2) = -1.0f;
    return *this;
}

// Maps the box to -1..1 on each axis, with z = -zNear going to -1 and z = -zFar to 1. The two
// bounds of each pair must differ, or the divisions fail.
Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    SetIdentity();
    float deltaX = right - left, deltaY = top - bottom, deltaZ = zFar - zNear;
    Get(0, 0) = 2.0f / deltaX;
    Get(0, 3) = -(right + left) / deltaX;
    Get(1, 1) = 2.0f / deltaY;
    Get(1, 3) = -(top + bottom) / deltaY;
    Get(2, 2) = -2.0f / deltaZ;
    Get(2, 3) = -(zFar + zNear) / deltaZ;
    return *this;
}

Matrix4x4f& Matrix4x4f::MultiplyInPlace(const Matrix4x4f& rhs)
{
    // Without the copy, later rows would be multiplied by rows of rhs that have already been
    // replaced.
    if (&rhs == this)
    {
        Matrix4x4f copy = rhs;
        return MultiplyInPlace(copy);
    }
    // Row r of the product depends only on row r of this, so each row is replaced as soon as it is done.
    for (int row = 0; row < 4; row++)
    {
        float r[4] = {Get(row, 0), Get(row, 1), Get(row, 2), Get(row, 3)};
        for (int column = 0; column < 4; column++)
            Get(row, column) = r[0] * rhs.Get(0, column) + r[1] * rhs.Get(1, column) +
                               r[2] * rhs.Get(2, column) + r[3] * rhs.Get(3, column);
    }
    return *this;
}

// Same as this * scale: the first three columns are scaled and the translation column keeps its
// value.
Matrix4x4f& Matrix4x4f::Scale(const Vector3f& s)
{
    for (int row = 0; row < 4; row++)
    {
        Get(row, 0) *= s.x;
        Get(row, 1) *= s.y;
        Get(row, 2) *= s.z;
    }
    return *this;
}

// Same as this * translation, where only the last column changes. The offset is turned and scaled
// by the existing matrix; after a scale of 2, moving by 1 adds 2.
Matrix4x4f& Matrix4x4f::Translate(const Vector3f& t)
{
    for (int row = 0; row < 4; row++)
        Get(row, 3) += Get(row, 0) * t.x + Get(row, 1) * t.y + Get(row, 2) * t.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    // Only pairs above the diagonal are visited, since swapping each pair twice would restore the
    // matrix.
    for (int row = 0; row < 4; row++)
        for (int column = row + 1; column < 4; column++)
            std::swap(Get(row, column), Get(column, row));
    return *this;
}

bool Matrix4x4f::IsIdentity(float epsilon) const
{
    for (int column = 0; column < 4; column++)
        for (int row = 0; row < 4; row++)
        {
            float expected = row == column ? 1.0f : 0.0f;
            // The negated test makes NaN count as a difference. It is also strict, so an epsilon
            // of 0 rejects even an exact identity.
            if (!(std::fabs(Get(row, column) - expected) < epsilon))
                return false;
        }
    return true;
}

bool Matrix4x4f::IsFinite() const
{
    // Indices 3, 7 and 11, the first three elements of the bottom row, are not looked at, so the
    // result says nothing about them.
    static const int kChecked[13] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 15};
    for (int index : kChecked)
        if (!std::isfinite(m_Data[index]))
            return false;
    return true;
}

bool Matrix4x4f::MultiplyPointProjective(const Vector3f& p, Vector3f& out) const
{
    Vector3f v = MultiplyPoint3(p);
    // The bottom row times (p, 1). Only its magnitude is tested, so points with negative w, behind
    // a perspective eye, are still divided and return true.
    float w = m_Data[3] * p.x + m_Data[7] * p.y + m_Data[11] * p.z + m_Data[15];
    if (std::fabs(w) <= 0.0000001f)
    {
        out = Vector3f::zero;
        return false;
    }
    out = v / w;
    return true;
}

void Matrix4x4f::TransformPoints(const Vector3f* in, Vector3f* out, size_t count) const
{
    // Each point is read before its result is stored, so in and out may be the same array.
    for (size_t i = 0; i < count; i++)
        out[i] = MultiplyPoint3(in[i]);
}

void Matrix4x4f::TransformVectors(const Vector3f* in, Vector3f* out, size_t count) const
{
    for (size_t i = 0; i < count; i++)
        out[i] = MultiplyVector3(in[i]);
}

void MultiplyMatrices4x4(const Matrix4x4f& lhs, const Matrix4x4f& rhs, Matrix4x4f& out)
{
    if (&out == &lhs || &out == &rhs)
    {
        // The recursion goes one level deep, as result is distinct from both operands.
        Matrix4x4f result;
        MultiplyMatrices4x4(lhs, rhs, result);
        out = result;
        return;
    }
    for (int column = 0; column < 4; column++)
        for (int row = 0; row < 4; row++)
            out.Get(row, column) =
                lhs.Get(row, 0) * rhs.Get(0, column) + lhs.Get(row, 1) * rhs.Get(1, column) +
                lhs.Get(row, 2) * rhs.Get(2, column) + lhs.Get(row, 3) * rhs.Get(3, column);
}

bool InvertMatrix4x4(const Matrix4x4f& src, Matrix4x4f& dst)
{
    // Gauss-Jordan elimination on [src | identity] with partial pivoting. Rows are swapped through pointers.
    float storage[4][8];
    float* r[4];
    for (int row = 0; row < 4; row++)
    {
        r[row] = storage[row];
        for (int column = 0; column < 4; column++)
        {
            r[row][column] = src.Get(row, column);
            r[row][column + 4] = row == column ? 1.0f : 0.0f;
        }
    }

    for (int column = 0; column < 4; column++)
    {
        // Taking the largest entry of the column as pivot keeps the factors at magnitude 1 or
        // less, which limits rounding error, and finds a usable row when the diagonal holds 0.
        int pivot = column;
        for (int row = column + 1; row < 4; row++)
            if (std::fabs(r[row][column]) > std::fabs(r[pivot][column]))
                pivot = row;
        std::swap(r[column], r[pivot]);
        // Only an exact zero counts as singular, so a nearly singular matrix succeeds with very
        // large elements.
        if (r[column][column] == 0.0f)
        {
            dst.SetZero();
            return false;
        }
        for (int row = column + 1; row < 4; row++)
        {
            float factor = r[row][column] / r[column][column];
            for (int k = column + 1; k < 4; k++)
                r[row][k] -= factor * r[column][k];
            // Skipping zeros leaves finite results unchanged and avoids a NaN from an infinite
            // factor times 0.
            for (int k = 4; k < 8; k++)
                if (r[column][k] != 0.0f)
                    r[row][k] -= factor * r[column][k];
            r[row][column] = 0.0f;
        }
    }

    // Back-substitution: scale each pivot row to 1 and clear its column in the rows above.
    for (int column = 3; column >= 0; column--)
    {
        // Only the right half is updated from here on. The left entries above the diagonal serve
        // as factors and are never copied out.
        float scale = 1.0f / r[column][column];
        for (int k = 4; k < 8; k++)
            r[column][k] *= scale;
        for (int row = 0; row < column; row++)
        {
            float factor = r[row][column];
            for (int k = 4; k < 8; k++)
                if (r[column][k] != 0.0f)
                    r[row][k] -= factor * r[column][k];
        }
    }

    for (int row = 0; row < 4; row++)
        for (int column = 0; column < 4; column++)
            dst.Get(row, column) = r[row][column + 4];
    return true;
}

bool InvertAffineMatrix4x4(const Matrix4x4f& source, Matrix4x4f& dst)
{
    // The copy lets dst be the source itself, since the cofactors below still need elements
    // already overwritten.
    const Matrix4x4f src = source;
    auto m = [&src](int row, int column) { return src.Get(row, column); };

    // The determinant's positive and negative terms are summed apart and added last, for precision.
    float positive = 0.0f, negative = 0.0f;
    float term = m(0, 0) * m(1, 1) * m(2, 2);
    (term >= 0.0f ? positive : negative) += term;
    term = m(1, 0) * m(2, 1) * m(0, 2);
    (term >= 0.0f ? positive : negative) += term;
    term = m(2, 0) * m(0, 1) * m(1, 2);
    (term >= 0.0f ? positive : negative) += term;
    term = -m(2, 0) * m(1, 1) * m(0, 2);
    (term >= 0.0f ? positive : negative) += term;
    term = -m(1, 0) * m(0, 1) * m(2, 2);
    (term >= 0.0f ? positive : negative) += term;
    term = -m(0, 0) * m(2, 1) * m(1, 2);
    (term >= 0.0f ? positive : negative) += term;
    float det = positive + negative;

    // The square makes the test independent of sign; the limit is a determinant of about 3.2e-13.
    // A uniform scale of 0.0001 gives 1e-12 and passes, while 0.00005 gives 1.25e-13 and is
    // treated as singular.
    if (static_cast<double>(det) * static_cast<double>(det) < 1e-25)
    {
        dst.SetZero();
        return false;
    }

    float invDet = 1.0f / det;
    // The inverse of the 3x3 part is its transposed cofactor matrix divided by the determinant.
    dst.Get(0, 0) = (m(1, 1) * m(2, 2) - m(2, 1) * m(1, 2)) * invDet;
    dst.Get(0, 1) = -(m(0, 1) * m(2, 2) - m(2, 1) * m(0, 2)) * invDet;
    dst.Get(0, 2) = (m(0, 1) * m(1, 2) - m(1, 1) * m(0, 2)) * invDet;
    dst.Get(1, 0) = -(m(1, 0) * m(2, 2) - m(2, 0) * m(1, 2)) * invDet;
    dst.Get(1, 1) = (m(0, 0) * m(2, 2) - m(2, 0) * m(0, 2)) * invDet;
    dst.Get(1, 2) = -(m(0, 0) * m(1, 2) - m(1, 0) * m(0, 2)) * invDet;
    dst.Get(2, 0) = (m(1, 0) * m(2, 1) - m(2, 0) * m(1, 1)) * invDet;
    dst.Get(2, 1) = -(m(0, 0) * m(2, 1) - m(2, 0) * m(0, 1)) * invDet;
    dst.Get(2, 2) = (m(0, 0) * m(1, 1) - m(1, 0) * m(0, 1)) * invDet;

    // Undoing M * v + t gives inverse(M) * v - inverse(M) * t, so the 3x3 part of dst must be
    // finished before this loop.
    Vector3f t = src.GetPosition();
    for (int row = 0; row < 3; row++)
        dst.Get(row, 3) = -(dst.Get(row, 0) * t.x + dst.Get(row, 1) * t.y + dst.Get(row, 2) * t.z);
    return true;
}
