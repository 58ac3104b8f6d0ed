/*
 * Checks the 4x4 and 3x3 matrix code: storage layout, composition order, products, inverses,
 * projections and the batch transforms. Expected values come either from small hand-computed
 * matrices or from a second route to the same result, such as a product of separate translate,
 * rotate and scale matrices. Random cases use fixed seeds, so a failure repeats. Several tests
 * pass one matrix as both input and output, or compare with tolerance 0, to pin down aliasing and
 * exact agreement between two functions.
 */
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Tests/Math/MathTestUtilities.h"

namespace
{
const float kTolerance = 1e-5f;

// Lets a test write a matrix in reading order although storage is column-major: rows[7], row 1
// column 3, ends up in m[13].
Matrix4x4f FromRows(const float rows[16])
{
    Matrix4x4f m;
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            m.Get(r, c) = rows[r * 4 + c];
    return m;
}

TEST(Matrix4x4, LayoutIsColumnMajorWithTranslationAt12)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(1, 2, 3));
    EXPECT_EQ(m[12], 1.0f);
    EXPECT_EQ(m[13], 2.0f);
    EXPECT_EQ(m[14], 3.0f);
    EXPECT_EQ(&m.Get(0, 1), &m[4]);
    EXPECT_TRUE(VectorNear(m.MultiplyPoint3(Vector3f(1, 1, 1)), Vector3f(2, 3, 4), 0));
    // A direction has no position, so the translation must leave it unchanged.
    EXPECT_TRUE(VectorNear(m.MultiplyVector3(Vector3f(1, 1, 1)), Vector3f(1, 1, 1), 0));
}

// Builds the same transform by SetTRS, by a product of three matrices and by SetTR followed by
// Scale, and requires them to agree. The point check allows 1e-4 because coordinates reach about
// 30 (3 * 4 per axis, plus the offset), where float rounding is larger than near 1.
TEST(Matrix4x4, TRSAppliesScaleThenRotationThenTranslation)
{
    TestRandom random(3);
    for (int i = 0; i < 30; i++)
    {
        Vector3f p = random.Vector(-10, 10), s = random.Vector(0.1f, 4), v = random.Vector(-3, 3);
        Quaternionf q = random.Rotation();
        Matrix4x4f trs;
        trs.SetTRS(p, q, s);
        EXPECT_TRUE(VectorNear(trs.MultiplyPoint3(v), q * Scale(s, v) + p, 1e-4f));

        // The same matrix built from parts: translate * rotate * scale.
        Matrix4x4f t, r, sc, tr, composed;
        t.SetTranslate(p);
        QuaternionToMatrix(q, r);
        sc.SetScale(s);
        MultiplyMatrices4x4(t, r, tr);
        MultiplyMatrices4x4(tr, sc, composed);
        EXPECT_TRUE(MatrixNear(composed, trs, 1e-5f));

        Matrix4x4f chained;
        chained.SetTR(p, q);
        // Scale multiplies on the right, so it acts on a point before the rotation and translation
        // already in the matrix.
        chained.Scale(s);
        EXPECT_TRUE(MatrixNear(chained, trs, 1e-5f));

        // SetTRInverse undoes SetTR.
        Matrix4x4f inverse, product;
        inverse.SetTRInverse(p, q);
        MultiplyMatrices4x4(inverse, tr, product);
        EXPECT_TRUE(product.IsIdentity(1e-4f));
    }
}

// Expects a * b from Translate and MultiplyInPlace, so b acts on a point first. Because a scales
// by 2, the reverse order would give a different translation and fail.
TEST(Matrix4x4, TranslateAndMultiplyInPlaceMultiplyOnTheRight)
{
    Matrix4x4f a, b, expected;
    a.SetTRS(Vector3f(1, 2, 3), AxisAngleToQuaternion(Vector3f::yAxis, 0.7f), Vector3f(2, 2, 2));
    b.SetTranslate(Vector3f(4, -1, 0.5f));
    MultiplyMatrices4x4(a, b, expected);

    Matrix4x4f translated = a;
    translated.Translate(Vector3f(4, -1, 0.5f));
    EXPECT_TRUE(MatrixNear(translated, expected, kTolerance));

    Matrix4x4f inPlace = a;
    inPlace.MultiplyInPlace(b);
    EXPECT_TRUE(MatrixNear(inPlace, expected, kTolerance));

    // An output that aliases an input still gets the product.
    Matrix4x4f aliased = a;
    MultiplyMatrices4x4(aliased, b, aliased);
    EXPECT_TRUE(MatrixNear(aliased, expected, kTolerance));
    aliased = a;
    // Here both operands and the result are one matrix, so writing an element before its last read
    // would spoil the square.
    aliased.MultiplyInPlace(aliased);
    Matrix4x4f squared;
    MultiplyMatrices4x4(a, a, squared);
    EXPECT_TRUE(MatrixNear(aliased, squared, kTolerance));
}

TEST(Matrix4x4, AffineProductIgnoresBottomRows)
{
    Matrix4x4f a, b, full, affine;
    a.SetTRS(Vector3f(1, 2, 3), AxisAngleToQuaternion(Vector3f::xAxis, 0.3f), Vector3f(1, 2, 3));
    b.SetTR(Vector3f(-2, 0, 1), AxisAngleToQuaternion(Vector3f::zAxis, 1.3f));
    MultiplyMatrices4x4(a, b, full);
    // Set only after full is computed, since the general product does use this element. MatrixNear
    // compares all 16 elements, so affine must also end up with the bottom row 0, 0, 0, 1.
    a[3] = 5.0f; // a bottom row the affine product must not see
    MultiplyMatrices3x4(a, b, affine);
    EXPECT_TRUE(MatrixNear(affine, full, kTolerance));
}

TEST(Matrix4x4, InverseTimesMatrixIsIdentity)
{
    TestRandom random(5);
    for (int i = 0; i < 50; i++)
    {
        Matrix4x4f m;
        // Scales of at least 0.2 keep the 3x3 determinant at 0.008 or more; its square, 6.4e-5, is
        // far above the affine inverse's limit.
        m.SetTRS(random.Vector(-10, 10), random.Rotation(), random.Vector(0.2f, 5));
        if (i % 2)
            m[3] = random.Range(-0.5f, 0.5f); // projective bottom row for the general inverse

        Matrix4x4f inverse, product;
        ASSERT_TRUE(InvertMatrix4x4(m, inverse));
        MultiplyMatrices4x4(inverse, m, product);
        EXPECT_TRUE(MatrixNear(product, Matrix4x4f(), 1e-4f)) << "case " << i;

        // Only even cases keep the bottom row 0, 0, 0, 1 that the affine inverse relies on, so
        // only they can be compared with the general inverse.
        if (i % 2 == 0)
        {
            Matrix4x4f affine;
            ASSERT_TRUE(InvertAffineMatrix4x4(m, affine));
            EXPECT_TRUE(MatrixNear(affine, inverse, 1e-4f)) << "case " << i;
        }
    }
}

TEST(Matrix4x4, InvertSingularGivesZeroMatrix)
{
    // Column 1 all zero.
    const float zeroColumn[16] = {1, 0, 2, 3, 4, 0, 5, 6, 7, 0, 8, 9, 0, 0, 0, 1};
    // Row 2 = row 0 + row 1.
    const float dependentRows[16] = {1, 2, 3, 4, 0, 1, 1, 1, 1, 3, 4, 5, 0, 0, 0, 1};
    for (const float* rows : {zeroColumn, dependentRows})
    {
        Matrix4x4f m = FromRows(rows);
        // Starts as identity, so the zeros checked below must have been written by the failing
        // call.
        Matrix4x4f dst;
        EXPECT_FALSE(InvertMatrix4x4(m, dst));
        for (int i = 0; i < 16; i++)
            EXPECT_EQ(dst[i], 0.0f);
        EXPECT_FALSE(InvertAffineMatrix4x4(m, dst));
        for (int i = 0; i < 16; i++)
            EXPECT_EQ(dst[i], 0.0f);
    }
}

TEST(Matrix4x4, InvertNearSingular)
{
    // Scale 1e-4 on x: the 3x3 determinant is 1e-4, its square 1e-8 is far above the 1e-25 limit.
    Matrix4x4f m;
    m.SetScale(Vector3f(1e-4f, 1, 1));
    Matrix4x4f inverse;
    ASSERT_TRUE(InvertMatrix4x4(m, inverse));
    EXPECT_NEAR(inverse[0], 1e4f, 1e-1f);
    ASSERT_TRUE(InvertAffineMatrix4x4(m, inverse));
    EXPECT_NEAR(inverse[0], 1e4f, 1e-1f);

    // Determinant 1e-13: its square 1e-26 is below the affine limit, though the general inverse still pivots.
    m.SetScale(Vector3f(1e-13f, 1, 1));
    EXPECT_FALSE(InvertAffineMatrix4x4(m, inverse));
    ASSERT_TRUE(InvertMatrix4x4(m, inverse));
    // The inverse element is about 1e13, too large for an absolute tolerance, so it is multiplied
    // back by the scale and compared with 1.
    EXPECT_NEAR(inverse[0] * 1e-13f, 1.0f, 1e-5f);

    // Two rows that differ by 1e-3: badly conditioned, still inverted within a relative tolerance.
    const float rows[16] = {1, 2, 3, 0, 1, 2, 3.001f, 0, 0, 1, 5, 0, 0, 0, 0, 1};
    // The 3x3 determinant is -0.001, so inverse elements reach about 7000 and magnify float
    // rounding; hence the loose 2e-3 below.
    m = FromRows(rows);
    ASSERT_TRUE(InvertMatrix4x4(m, inverse));
    Matrix4x4f product;
    MultiplyMatrices4x4(m, inverse, product);
    EXPECT_TRUE(MatrixNear(product, Matrix4x4f(), 2e-3f));
}

TEST(Matrix4x4, InvertInPlaceMatchesInvertIntoAnother)
{
    // The leading 0 means elimination cannot start from row 0 without a row exchange, and the 0.5
    // makes the bottom row projective.
    const float rows[16] = {0, 2, 0, 1, 3, 0, 0, 2, 0, 0, 4, 3, 0.5f, 0, 0, 1};
    Matrix4x4f m = FromRows(rows);
    Matrix4x4f other;
    ASSERT_TRUE(InvertMatrix4x4(m, other));
    Matrix4x4f same = m;
    ASSERT_TRUE(InvertMatrix4x4(same, same));
    // Tolerance 0: inverting in place must give exactly the same elements, not merely close ones.
    EXPECT_TRUE(MatrixNear(same, other, 0));

    Matrix4x4f affine;
    affine.SetTRS(Vector3f(1, 2, 3), AxisAngleToQuaternion(Vector3f::yAxis, 1.0f), Vector3f(2, 3, 4));
    // The affine inverse leaves the bottom row alone, so it is compared into a matrix that starts as
    // identity.
    Matrix4x4f affineInverse;
    ASSERT_TRUE(InvertAffineMatrix4x4(affine, affineInverse));
    same = affine;
    ASSERT_TRUE(InvertAffineMatrix4x4(same, same));
    EXPECT_TRUE(MatrixNear(same, affineInverse, 0));
}

// A deviation equal to the tolerance already fails; it has to be smaller.
TEST(Matrix4x4, IsIdentityIsStrict)
{
    Matrix4x4f m;
    EXPECT_TRUE(m.IsIdentity(0.00001f));
    m.Get(0, 3) = 0.00001f;
    EXPECT_FALSE(m.IsIdentity(0.00001f));
    m.Get(0, 3) = 0.000009f;
    EXPECT_TRUE(m.IsIdentity(0.00001f));
}

TEST(Matrix4x4, IsFiniteSkipsTheProjectiveRow)
{
    Matrix4x4f m;
    m[3] = kInfinity; // bottom row elements 3, 7 and 11 are not looked at
    EXPECT_TRUE(m.IsFinite());
    m[15] = std::nanf("");
    EXPECT_FALSE(m.IsFinite());
    // Clears the infinity and the NaN, so the next result depends on the translation element
    // alone.
    m.SetIdentity();
    m[13] = -kInfinity;
    EXPECT_FALSE(m.IsFinite());
}

TEST(Matrix4x4, PerspectiveAndOrthoProjections)
{
    // fovy 90: cot(45) = 1; aspect 2 halves m00. m22 = (n + f) / (n - f), m23 = 2 n f / (n - f).
    Matrix4x4f p;
    p.SetPerspective(90.0f, 2.0f, 1.0f, 3.0f);
    EXPECT_NEAR(p.Get(0, 0), 0.5f, kTolerance);
    EXPECT_NEAR(p.Get(1, 1), 1.0f, kTolerance);
    EXPECT_NEAR(p.Get(2, 2), -2.0f, kTolerance);
    EXPECT_NEAR(p.Get(2, 3), -3.0f, kTolerance);
    EXPECT_EQ(p.Get(3, 2), -1.0f);
    EXPECT_EQ(p.Get(3, 3), 0.0f);
    // The near and far planes land on -1 and +1 after the divide.
    Vector3f out;
    // At z = -1 the clip z is (-2)(-1) - 3 = -1 and w is 1, giving -1. At z = -3 they are 3 and 3,
    // giving 1.
    ASSERT_TRUE(p.MultiplyPointProjective(Vector3f(0, 0, -1), out));
    EXPECT_NEAR(out.z, -1.0f, kTolerance);
    ASSERT_TRUE(p.MultiplyPointProjective(Vector3f(0, 0, -3), out));
    EXPECT_NEAR(out.z, 1.0f, kTolerance);
    // A point in the eye plane has w = 0.
    EXPECT_FALSE(p.MultiplyPointProjective(Vector3f(1, 1, 0), out));
    // The failing call overwrites out, which still held (0, 0, 1) from the far plane check.
    EXPECT_EQ(out, Vector3f::zero);

    Matrix4x4f o;
    o.SetOrtho(0, 4, 0, 2, -1, 1);
    // The view looks down -z, so near = -1 lies at z = +1 and maps to -1.
    EXPECT_TRUE(VectorNear(o.MultiplyPoint3(Vector3f(0, 0, 1)), Vector3f(-1, -1, -1), kTolerance));
    EXPECT_TRUE(VectorNear(o.MultiplyPoint3(Vector3f(4, 2, -1)), Vector3f(1, 1, 1), kTolerance));
}

// The quarter turn takes (0, 2, 0) to (-2, 0, 0). As a point it then moves by 1 to (-1, 0, 0); as
// a vector it stays there.
TEST(Matrix4x4, TransformPointsAndVectors)
{
    Matrix4x4f m;
    m.SetTR(Vector3f(1, 0, 0), AxisAngleToQuaternion(Vector3f::zAxis, kPI / 2));
    const Vector3f in[2] = {Vector3f(1, 0, 0), Vector3f(0, 2, 0)};
    Vector3f points[2], vectors[2];
    m.TransformPoints(in, points, 2);
    m.TransformVectors(in, vectors, 2);
    EXPECT_TRUE(VectorNear(points[0], Vector3f(1, 1, 0), kTolerance));
    EXPECT_TRUE(VectorNear(points[1], Vector3f(-1, 0, 0), kTolerance));
    EXPECT_TRUE(VectorNear(vectors[0], Vector3f(0, 1, 0), kTolerance));
    EXPECT_TRUE(VectorNear(vectors[1], Vector3f(-2, 0, 0), kTolerance));
}

TEST(Matrix4x4, TransposeAndRows)
{
    Matrix4x4f m;
    m.SetFromRows(Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9));
    EXPECT_EQ(m.Get(0, 1), 2.0f);
    EXPECT_EQ(m.Get(2, 0), 7.0f);
    m.SetPosition(Vector3f(10, 11, 12));
    m.Transpose();
    EXPECT_EQ(m.Get(1, 0), 2.0f);
    EXPECT_EQ(m.Get(3, 0), 10.0f);
    // The old bottom row becomes column 3, so the translation is gone from there and sits in row
    // 3.
    EXPECT_EQ(m.Get(0, 3), 0.0f);
}

TEST(Matrix3x3, InvertAndNormalMatrix)
{
    Matrix3x3f m;
    // The rows make a matrix whose inverse is not symmetric, so leaving out the transpose in
    // InvertTranspose would show.
    m.SetRows(Vector3f(2, 0, 0), Vector3f(0, 0, 4), Vector3f(0, 1, 0));
    Matrix3x3f inverse = m;
    ASSERT_TRUE(inverse.Invert());
    Matrix3x3f product = m;
    product *= inverse;
    EXPECT_TRUE(MatrixNear(product, Matrix3x3f(), kTolerance));

    Matrix3x3f normal = m;
    ASSERT_TRUE(normal.InvertTranspose());
    Matrix3x3f expected = inverse;
    expected.Transpose();
    EXPECT_TRUE(MatrixNear(normal, expected, 0));

    Matrix3x3f singular;
    singular.SetScale(Vector3f(1, 0, 1));
    // Failure zeroes the matrix in place, including the diagonal ones it held before.
    EXPECT_FALSE(singular.InvertTranspose());
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(singular[i], 0.0f);
}

TEST(Matrix3x3, ProductAndColumns)
{
    Matrix3x3f a, b;
    a.SetAxisAngle(Vector3f::zAxis, kPI / 2);
    b.SetScale(Vector3f(2, 3, 4));
    a *= b;
    // Scale first, then the quarter turn about z: x * 2 goes to y * 2.
    EXPECT_TRUE(VectorNear(a * Vector3f::xAxis, Vector3f(0, 2, 0), kTolerance));
    Matrix3x3f c;
    c.SetColumns(Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9));
    EXPECT_EQ(c.Get(1, 0), 2.0f);
    EXPECT_EQ(c.Get(0, 2), 7.0f);
    // Squaring in place also checks that *= copes with its right operand being the matrix it
    // writes.
    c *= c;
    // Row 0 of c is (1, 4, 7); column 0 is (1, 2, 3): 1 + 8 + 21 = 30.
    EXPECT_EQ(c.Get(0, 0), 30.0f);
}
} // namespace
