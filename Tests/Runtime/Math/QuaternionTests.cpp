#include "Tests/Runtime/Math/MathTestHelpers.h"

#include <cmath>

namespace
{
Quaternionf Axis(float x, float y, float z, float angle)
{
    return AxisAngleToQuaternion(Vector3f(x, y, z), angle);
}

Matrix3x3f RotationZ(float angle)
{
    Matrix3x3f m;
    m.SetIdentity();
    m.Get(0, 0) = std::cos(angle);
    m.Get(1, 1) = std::cos(angle);
    m.Get(1, 0) = std::sin(angle);
    m.Get(0, 1) = -std::sin(angle);
    return m;
}
}

TEST(QuaternionTest, EulerAppliesZThenXThenY)
{
    const Vector3f euler(0.3f, -1.1f, 2.0f);
    const Quaternionf expected = Axis(0, 1, 0, euler.y) * Axis(1, 0, 0, euler.x) * Axis(0, 0, 1, euler.z);
    ExpectSameRotation(expected, EulerToQuaternion(euler));

    ExpectVectorNear(Vector3f(1, 0, 0), RotateVectorByQuat(EulerToQuaternion(Vector3f(0, kPI / 2, 0)), Vector3f(0, 0, 1)));
}

TEST(QuaternionTest, EulerRoundTripsInsideTheRange)
{
    const Vector3f samples[] = {Vector3f(0.3f, 1.0f, 2.0f), Vector3f(5.9f, 0.1f, 4.0f), Vector3f(1.2f, 6.0f, 0.5f)};
    for (const Vector3f& e : samples)
        ExpectVectorNear(e, QuaternionToEuler(EulerToQuaternion(e)), 1e-4f);
}

TEST(QuaternionTest, MatrixToEulerAtGimbalLock)
{
    // About X by -90 degrees: m12 = 1.
    Matrix3x3f m;
    QuaternionToMatrix(Axis(1, 0, 0, -kPI / 2), m);
    Vector3f euler;
    EXPECT_FALSE(MatrixToEuler(m, euler));
    EXPECT_FLOAT_EQ(4.712389f, euler.x);
    EXPECT_EQ(0.0f, euler.z);

    QuaternionToMatrix(Axis(1, 0, 0, kPI / 2), m);
    EXPECT_FALSE(MatrixToEuler(m, euler));
    EXPECT_FLOAT_EQ(kPI / 2, euler.x);
}

TEST(QuaternionTest, MatrixToEulerWrapsOnlyBeyondTheTolerance)
{
    Vector3f euler;
    ASSERT_TRUE(MatrixToEuler(RotationZ(-0.00005f), euler));
    EXPECT_LT(euler.z, 0.0f);
    EXPECT_NEAR(-0.00005f, euler.z, 1e-7f);

    ASSERT_TRUE(MatrixToEuler(RotationZ(-0.0002f), euler));
    EXPECT_NEAR(kTwoPI - 0.0002f, euler.z, 1e-6f);
}

TEST(QuaternionTest, MatrixToQuaternionRoundTripsThroughEveryBranch)
{
    const Quaternionf samples[] = {
        Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f)), // positive trace
        Axis(1, 0, 0, 3.0f),                            // x largest
        Axis(0, 1, 0, 3.0f),                            // y largest
        Axis(0, 0, 1, 3.0f),                            // z largest
        Quaternionf(0, 0, 1, 0),                        // half turn: m00 = m11, tie keeps the lower index
    };
    for (const Quaternionf& q : samples)
    {
        Matrix3x3f m;
        QuaternionToMatrix(q, m);
        Quaternionf back;
        MatrixToQuaternion(m, back);
        ExpectSameRotation(q, back);
        EXPECT_NEAR(1.0f, Magnitude(back), 1e-6f);
    }
}

TEST(QuaternionTest, LookRotation)
{
    Matrix3x3f m;
    m.SetZero();
    EXPECT_FALSE(LookRotationToMatrix(Vector3f(0, 1, 0), Vector3f(0, 1, 0), &m));
    EXPECT_EQ(1.0f, m.Get(0, 0));
    EXPECT_EQ(0.0f, m.Get(0, 1));

    m.SetZero();
    EXPECT_FALSE(LookRotationToMatrix(Vector3f(0, 0, 0), Vector3f(0, 1, 0), &m));
    EXPECT_EQ(1.0f, m.Get(2, 2));

    const Vector3f view(1, 0, 1);
    ASSERT_TRUE(LookRotationToMatrix(view, Vector3f(0, 1, 0), &m));
    ExpectVectorNear(Normalize(view), m.MultiplyVector3(Vector3f(0, 0, 1)));
    ExpectVectorNear(Vector3f(0, 1, 0), m.GetColumn(1));

    Quaternionf q(1, 2, 3, 4);
    EXPECT_FALSE(LookRotationToQuaternion(Vector3f(0, 0, 0), Vector3f(0, 1, 0), &q));
    EXPECT_EQ(Quaternionf(1, 2, 3, 4), q);
    ASSERT_TRUE(LookRotationToQuaternion(view, Vector3f(0, 1, 0), &q));
    ExpectVectorNear(Normalize(view), RotateVectorByQuat(q, Vector3f(0, 0, 1)));
}

TEST(QuaternionTest, SlerpTakesTheShortArc)
{
    const Quaternionf q1 = Normalize(Quaternionf(0.2f, 0.3f, 0.1f, 0.9f));
    const Quaternionf q2 = -q1;
    ExpectSameRotation(q1, QuaternionSlerp(q1, q2, 0.5f));
    EXPECT_GT(Dot(q1, QuaternionSlerp(q1, q2, 0.5f)), 0.0f);

    const Quaternionf a = Axis(0, 1, 0, 0.0f);
    const Quaternionf b = Axis(0, 1, 0, 2.0f);
    ExpectSameRotation(Axis(0, 1, 0, 0.5f), QuaternionSlerp(a, b, 0.25f));
    ExpectSameRotation(Axis(0, 1, 0, 0.5f), QuaternionSlerp(a, -b, 0.25f));
}

TEST(QuaternionTest, SlerpAtCosine095IsNormalisedLerp)
{
    const Quaternionf q1(0, 0, 0, 1);
    const Quaternionf q2(std::sqrt(1.0f - 0.95f * 0.95f), 0, 0, 0.95f);
    ASSERT_EQ(0.95f, Dot(q1, q2));
    const Quaternionf expected = Normalize(q1 + (q2 - q1) * 0.3f);
    const Quaternionf actual = QuaternionSlerp(q1, q2, 0.3f);
    EXPECT_EQ(expected.x, actual.x);
    EXPECT_EQ(expected.w, actual.w);
}

TEST(QuaternionTest, Angle)
{
    EXPECT_NEAR(1.0f, QuaternionAngle(Axis(0, 0, 1, 0.2f), Axis(0, 0, 1, 1.2f)), 1e-5f);
    EXPECT_NEAR(1.0f, QuaternionAngle(Axis(0, 0, 1, 0.2f), -Axis(0, 0, 1, 1.2f)), 1e-5f);
    // A dot product a rounding step above 1 still gives 0, not NaN.
    const Quaternionf big(0, 0, 0, 1.0000001f);
    EXPECT_EQ(0.0f, QuaternionAngle(big, big));
}
