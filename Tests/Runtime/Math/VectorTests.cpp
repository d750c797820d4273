#include "Tests/Runtime/Math/MathTestHelpers.h"

TEST(VectorTest, NormalizeRobust)
{
    struct Case
    {
        Vector3f in;
        Vector3f expected;
        float inverseLength;
    } cases[] = {
        {Vector3f(0, 0, 0), Vector3f(0, 1, 0), 0.0f},
        {Vector3f(1e-6f, 0, 2), Vector3f(0, 0, 1), 0.5f},
        {Vector3f(-3, 4, 0), Vector3f(-0.6f, 0.8f, 0), 0.2f},
        {Vector3f(0, -4, 3), Vector3f(0, -0.8f, 0.6f), 0.2f},
        {Vector3f(2, 2, 1), Vector3f(2.0f / 3, 2.0f / 3, 1.0f / 3), 1.0f / 3}, // tie between x and y goes to x
        {Vector3f(3e30f, 4e30f, 0), Vector3f(0.6f, 0.8f, 0), 2e-31f},          // squaring would overflow
        {Vector3f(1e-5f, -1e-5f, 1e-5f), Vector3f(0, 1, 0), 0.0f},            // all at the tiny threshold
    };
    for (const Case& c : cases)
    {
        float inverseLength = -1.0f;
        const Vector3f v = NormalizeRobust(c.in, inverseLength);
        ExpectVectorNear(c.expected, v, 1e-6f);
        EXPECT_NEAR(c.inverseLength, inverseLength, c.inverseLength * 1e-6f);
    }
}

TEST(VectorTest, OrthoNormalVectorIsPerpendicularUnit)
{
    const Vector3f samples[] = {Vector3f(0, 0, 1), Vector3f(1, 0, 0), Normalize(Vector3f(1, 2, 3)), Normalize(Vector3f(0.1f, 0.2f, -0.9f))};
    for (const Vector3f& n : samples)
    {
        const Vector3f p = OrthoNormalVector(n);
        EXPECT_NEAR(0.0f, Dot(n, p), 1e-6f);
        EXPECT_NEAR(1.0f, Magnitude(p), 1e-6f);
    }
}

TEST(VectorTest, OrthoNormalize)
{
    Vector3f n(0, 0, 2), t(1, 0, 1);
    OrthoNormalize(&n, &t);
    ExpectVectorNear(Vector3f(0, 0, 1), n);
    ExpectVectorNear(Vector3f(1, 0, 0), t);

    // A zero normal becomes +X; a tangent parallel to it is replaced by a perpendicular one.
    n = Vector3f(0, 0, 0);
    t = Vector3f(5, 0, 0);
    OrthoNormalize(&n, &t);
    ExpectVectorNear(Vector3f(1, 0, 0), n);
    ExpectVectorNear(OrthoNormalVector(Vector3f(1, 0, 0)), t);
}

TEST(VectorTest, UlpComparison)
{
    EXPECT_TRUE(IsWithinUlps(1.0f, std::nextafter(1.0f, 2.0f), 1));
    EXPECT_FALSE(IsWithinUlps(1.0f, 1.0001f, 10));
    EXPECT_TRUE(IsWithinUlps(0.0f, -0.0f, 0));
    EXPECT_TRUE(IsWithinUlps(-1e-45f, 1e-45f, 10));
}
