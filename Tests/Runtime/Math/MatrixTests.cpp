#include "Tests/Runtime/Math/MathTestHelpers.h"
#include "Runtime/Math/MatrixStack.h"

#include <cmath>

namespace
{
Matrix4x4f SampleTRS()
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(1.0f, -2.0f, 3.5f), Normalize(Quaternionf(0.2f, -0.4f, 0.1f, 0.9f)), Vector3f(2.0f, 0.5f, 3.0f));
    return m;
}

Matrix4x4f Product(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f r = a;
    r.MultiplyRight(b);
    return r;
}
}

TEST(Matrix4x4Test, ColumnMajorLayoutAndQuaternionBlock)
{
    // 90 degrees about Z maps +X onto +Y.
    const Quaternionf q = AxisAngleToQuaternion(Vector3f(0, 0, 1), kPI / 2.0f);
    Matrix4x4f m;
    m.SetTR(Vector3f(5, 6, 7), q);
    EXPECT_FLOAT_EQ(5.0f, m.m_Data[12]);
    EXPECT_FLOAT_EQ(6.0f, m.m_Data[13]);
    EXPECT_FLOAT_EQ(7.0f, m.m_Data[14]);
    EXPECT_FLOAT_EQ(1.0f, m.m_Data[15]);
    EXPECT_EQ(0.0f, m.m_Data[3]);
    ExpectVectorNear(Vector3f(5, 7, 7), m.MultiplyPoint3(Vector3f(1, 0, 0)));
    ExpectVectorNear(Vector3f(0, 1, 0), RotateVectorByQuat(q, Vector3f(1, 0, 0)));
}

TEST(Matrix4x4Test, InPlaceScaleAndTranslateMultiplyOnTheRight)
{
    const Matrix4x4f m = SampleTRS();
    Matrix4x4f s, t;
    s.SetScale(Vector3f(2, 3, 4));
    t.SetTranslate(Vector3f(-1, 2, 0.5f));

    Matrix4x4f scaled = m;
    scaled.Scale(Vector3f(2, 3, 4));
    ExpectMatrixNear(Product(m, s), scaled);

    Matrix4x4f translated = m;
    translated.Translate(Vector3f(-1, 2, 0.5f));
    ExpectMatrixNear(Product(m, t), translated);
}

TEST(Matrix4x4Test, SetTRInverseUndoesSetTR)
{
    const Vector3f pos(3, -1, 2);
    const Quaternionf q = Normalize(Quaternionf(0.3f, 0.1f, -0.5f, 0.8f));
    Matrix4x4f tr, inv;
    tr.SetTR(pos, q);
    inv.SetTRInverse(pos, q);
    ExpectMatrixNear(Matrix4x4f::identity, Product(inv, tr));
}

TEST(Matrix4x4Test, AffineProductSetsLastRow)
{
    const Matrix4x4f a = SampleTRS();
    Matrix4x4f b;
    b.SetTR(Vector3f(1, 1, 1), Normalize(Quaternionf(0.0f, 0.6f, 0.0f, 0.8f)));
    Matrix4x4f out;
    MultiplyMatricesAffine(a, b, out);
    ExpectMatrixNear(Product(a, b), out);
    EXPECT_EQ(0.0f, out.Get(3, 0));
    EXPECT_EQ(0.0f, out.Get(3, 1));
    EXPECT_EQ(0.0f, out.Get(3, 2));
    EXPECT_EQ(1.0f, out.Get(3, 3));
}

TEST(Matrix4x4Test, InvertGivesInverseIncludingPivotSwaps)
{
    // A permutation-like matrix needs row exchanges: its first column's only non-zero is in row 3.
    const float data[16] = {0, 0, 0, 2, 1, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 1};
    const Matrix4x4f samples[] = {SampleTRS(), Matrix4x4f(data)};
    for (const Matrix4x4f& m : samples)
    {
        Matrix4x4f inv;
        ASSERT_TRUE(Matrix4x4f::Invert(m, inv));
        ExpectMatrixNear(Matrix4x4f::identity, Product(m, inv), 1e-5f);

        Matrix4x4f same = m;
        ASSERT_TRUE(Matrix4x4f::Invert(same, same));
        ExpectMatrixNear(inv, same, 0.0f);
    }
}

TEST(Matrix4x4Test, InvertOfSingularMatrixGivesZero)
{
    Matrix4x4f zero;
    zero.SetZero();
    Matrix4x4f out = Matrix4x4f::identity;
    EXPECT_FALSE(Matrix4x4f::Invert(zero, out));
    for (float v : out.m_Data)
        EXPECT_EQ(0.0f, v);

    Matrix4x4f same;
    same.SetZero();
    EXPECT_FALSE(Matrix4x4f::Invert(same, same));
    for (float v : same.m_Data)
        EXPECT_EQ(0.0f, v);

    // Two equal columns.
    const float data[16] = {1, 2, 3, 4, 1, 2, 3, 4, 0, 1, 0, 0, 0, 0, 1, 1};
    EXPECT_FALSE(Matrix4x4f::Invert(Matrix4x4f(data), out));
}

TEST(Matrix4x4Test, InvertAffineMatchesGeneralInverseAndItsThreshold)
{
    const Matrix4x4f m = SampleTRS();
    Matrix4x4f general, affine;
    ASSERT_TRUE(Matrix4x4f::Invert(m, general));
    ASSERT_TRUE(Matrix4x4f::InvertAffine(m, affine));
    ExpectMatrixNear(general, affine, 1e-5f);

    Matrix4x4f aliased = m;
    ASSERT_TRUE(Matrix4x4f::InvertAffine(aliased, aliased));
    ExpectMatrixNear(affine, aliased, 0.0f);

    // det 1e-13: det^2 = 1e-26 is below 1e-25, singular. det 1e-12 still inverts.
    Matrix4x4f tiny, out;
    tiny.SetScale(Vector3f(1e-13f, 1.0f, 1.0f));
    EXPECT_FALSE(Matrix4x4f::InvertAffine(tiny, out));
    for (float v : out.m_Data)
        EXPECT_EQ(0.0f, v);

    tiny.SetScale(Vector3f(1e-12f, 1.0f, 1.0f));
    tiny.SetPosition(Vector3f(1e-12f, 2.0f, 0.0f));
    ASSERT_TRUE(Matrix4x4f::InvertAffine(tiny, out));
    EXPECT_FLOAT_EQ(1e12f, out.Get(0, 0));
    EXPECT_FLOAT_EQ(-1.0f, out.Get(0, 3));
    EXPECT_FLOAT_EQ(-2.0f, out.Get(1, 3));
}

TEST(Matrix4x4Test, DeterminantInDouble)
{
    EXPECT_NEAR(3.0, SampleTRS().GetDeterminant(), 1e-5);
    const float data[16] = {0, 0, 0, 2, 1, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 1};
    // Cyclic permutation of four rows is odd: -(2 * 1 * 3 * 4).
    EXPECT_DOUBLE_EQ(-24.0, Matrix4x4f(data).GetDeterminant());
}

TEST(Matrix4x4Test, ComputeScaleType)
{
    struct Case
    {
        Vector3f scale;
        int expected;
    } cases[] = {
        {Vector3f(1, 1, 1), kNoScaleTransform},
        {Vector3f(1, 1, 1.00005f), kNoScaleTransform},
        {Vector3f(2, 2, 2), kUniformScaleTransform},
        {Vector3f(1, 1, 1.0002f), kNonUniformScaleTransform},
        {Vector3f(0, 0, 0), kNonUniformScaleTransform},
        {Vector3f(-2, 2, 2), kUniformScaleTransform},
    };
    for (const Case& c : cases)
    {
        Matrix4x4f m;
        m.SetTRS(Vector3f(4, 5, 6), Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f)), c.scale);
        EXPECT_EQ(c.expected, ComputeScaleType(m, 0.0001f)) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
    }
}

TEST(Matrix4x4Test, ProjectionBuilders)
{
    Matrix4x4f p;
    p.SetPerspective(90.0f, 2.0f, 1.0f, 10.0f);
    EXPECT_NEAR(0.5f, p.Get(0, 0), 1e-6f);
    EXPECT_NEAR(1.0f, p.Get(1, 1), 1e-6f);
    EXPECT_FLOAT_EQ(11.0f / -9.0f, p.Get(2, 2));
    EXPECT_FLOAT_EQ(20.0f / -9.0f, p.Get(2, 3));
    EXPECT_EQ(-1.0f, p.Get(3, 2));
    EXPECT_EQ(0.0f, p.Get(3, 3));

    Matrix4x4f f;
    f.SetFrustum(-2.0f, 2.0f, -1.0f, 1.0f, 1.0f, 10.0f);
    ExpectMatrixNear(p, f, 1e-6f);

    Matrix4x4f c;
    c.SetPerspectiveCotan(1.0f, 1.0f, 10.0f);
    EXPECT_EQ(1.0f, c.Get(0, 0));
    EXPECT_EQ(p.Get(2, 3), c.Get(2, 3));

    // Orthographic: the box [l, r] x [b, t] x [-n, -f] maps onto the unit cube.
    Matrix4x4f o;
    o.SetOrtho(-1.0f, 3.0f, 0.0f, 2.0f, 1.0f, 5.0f);
    ExpectVectorNear(Vector3f(-1, -1, -1), o.MultiplyPoint3(Vector3f(-1, 0, -1)));
    ExpectVectorNear(Vector3f(1, 1, 1), o.MultiplyPoint3(Vector3f(3, 2, -5)));
    EXPECT_EQ(1.0f, o.Get(3, 3));
}

TEST(Matrix4x4Test, StridedTransformsKeepTheOtherBytes)
{
    struct Vertex
    {
        Vector3f position;
        float tag;
    };
    Vertex vertices[2] = {{Vector3f(1, 0, 0), 7.0f}, {Vector3f(0, 1, 0), 8.0f}};
    Matrix4x4f m;
    m.SetTRS(Vector3f(10, 0, 0), Quaternionf::identity(), Vector3f(2, 2, 2));
    TransformPointsStrided(m, vertices, sizeof(Vertex), vertices, sizeof(Vertex), 2);
    ExpectVectorNear(Vector3f(12, 0, 0), vertices[0].position);
    ExpectVectorNear(Vector3f(10, 2, 0), vertices[1].position);
    EXPECT_EQ(8.0f, vertices[1].tag);

    TransformDirectionsStrided(m, vertices, sizeof(Vertex), vertices, sizeof(Vertex), 1);
    ExpectVectorNear(Vector3f(24, 0, 0), vertices[0].position);
}

TEST(Matrix4x4Test, IsIdentityAndCompareApproximately)
{
    Matrix4x4f m = Matrix4x4f::identity;
    m.m_Data[13] = 0.00005f;
    EXPECT_TRUE(m.IsIdentity(0.0001f));
    EXPECT_FALSE(m.IsIdentity(0.00001f));
    EXPECT_TRUE(CompareApproximately(m, Matrix4x4f::identity, 0.0001f));
    EXPECT_FALSE(CompareApproximately(m, Matrix4x4f::identity, 0.00001f));
}

TEST(Matrix3x3Test, InvertTransposeIsTheNormalMatrix)
{
    Matrix3x3f m(SampleTRS());
    Matrix3x3f normal = m;
    ASSERT_TRUE(normal.InvertTranspose());
    // n^T * m = I for the normal matrix n.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(r == c ? 1.0f : 0.0f, Dot(normal.GetColumn(r), m.GetColumn(c)), 1e-5f);

    Matrix3x3f zero;
    zero.SetZero();
    EXPECT_FALSE(zero.Invert());
}

TEST(Matrix3x3Test, FromToRotationCoversItsThreeCases)
{
    const Vector3f cases[][2] = {
        {Vector3f(1, 0, 0), Vector3f(1, 0, 0)},
        {Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
        {Normalize(Vector3f(1, 2, 3)), Normalize(Vector3f(-3, 1, 0.5f))},
        {Vector3f(1, 0, 0), Vector3f(-1, 0, 0)}, // half turn, first auxiliary axis is zero
        {Vector3f(0, 0, 1), Vector3f(0, 0, -1)},
        {Normalize(Vector3f(1, 1, 1)), -Normalize(Vector3f(1, 1, 1))},
    };
    for (const auto& c : cases)
    {
        Matrix3x3f m;
        m.SetFromToRotation(c[0], c[1]);
        ExpectVectorNear(c[1], m.MultiplyVector3(c[0]));
        // Orthonormal with determinant +1.
        EXPECT_NEAR(1.0f, Dot(Cross(m.GetColumn(0), m.GetColumn(1)), m.GetColumn(2)), 1e-5f);
    }
}

TEST(MatrixStackTest, ResetLeavesOneIdentity)
{
    MatrixStack stack;
    stack.depth = 5;
    stack.matrices[0].SetTranslate(Vector3f(1, 2, 3));
    stack.Reset();
    EXPECT_EQ(stack.depth, 1);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(stack.matrices[0].GetPtr()[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
}
