#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Math/SphericalHarmonicsL2.h"

namespace
{
// The stored coefficients are premultiplied, so a shader evaluates them as a plain polynomial.
float EvaluatePolynomial(const SphericalHarmonicsL2& sh, int ch, const Vector3f& d)
{
    const float basis[9] = {1.0f, d.y, d.z, d.x, d.x * d.y, d.y * d.z, d.z * d.z - 1.0f / 3.0f, d.x * d.z, d.x * d.x - d.y * d.y};
    float sum = 0.0f;
    for (int k = 0; k < 9; ++k)
        sum += sh.GetCoefficient(ch, k) * basis[k];
    return sum;
}
}

TEST(SphericalHarmonicsTest, AmbientAndWeightedSums)
{
    SphericalHarmonicsL2 a;
    a.Clear();
    a.AddAmbient(ColorRGBAf(0.5f, 0.25f, 1.0f));
    EXPECT_EQ(0.5f, a.GetCoefficient(0, 0));
    EXPECT_EQ(0.25f, a.GetCoefficient(1, 0));
    EXPECT_EQ(1.0f, a.GetCoefficient(2, 0));
    EXPECT_EQ(0.0f, a.GetCoefficient(0, 1));

    SphericalHarmonicsL2 b = a;
    b.AddWeighted(a, 2.0f);
    EXPECT_EQ(1.5f, b.GetCoefficient(0, 0));
    b.Add(a);
    EXPECT_EQ(2.0f, b.GetCoefficient(0, 0));
}

TEST(SphericalHarmonicsTest, L1BlockIsReorderedToYZX)
{
    const float l1[12] = {1, 2, 3, 4, 10, 20, 30, 40, 100, 200, 300, 400};
    SphericalHarmonicsL2 sh;
    sh.Clear();
    sh.AddWeightedL1(l1, 0.5f);
    const float expected[3][9] = {
        {0.5f, 1.5f, 2.0f, 1.0f, 0, 0, 0, 0, 0},
        {5.0f, 15.0f, 20.0f, 10.0f, 0, 0, 0, 0, 0},
        {50.0f, 150.0f, 200.0f, 100.0f, 0, 0, 0, 0, 0}};
    for (int ch = 0; ch < 3; ++ch)
        for (int k = 0; k < 9; ++k)
            EXPECT_EQ(expected[ch][k], sh.GetCoefficient(ch, k)) << ch << " " << k;
}

TEST(SphericalHarmonicsTest, DirectionalLightCoefficients)
{
    const Vector3f d(0.0f, 0.6f, 0.8f);
    SphericalHarmonicsL2 sh;
    sh.Clear();
    sh.AddDirectionalLight(d, ColorRGBAf(1.0f, 0.5f, 0.0f));
    // Coefficient 2 (z): 2.956793 * 0.48860252 * z * 0.3257350.
    EXPECT_FLOAT_EQ(1.0f * 2.956793f * (0.48860252f * 0.8f) * 0.3257350f, sh.GetCoefficient(0, 2));
    EXPECT_FLOAT_EQ(0.5f * 2.956793f * 0.2820948f * 0.2820948f, sh.GetCoefficient(1, 0));
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(0.0f, sh.GetCoefficient(2, k));
    // The lit side is brighter than the far side.
    EXPECT_GT(EvaluatePolynomial(sh, 0, d), EvaluatePolynomial(sh, 0, -d));
}

TEST(SphericalHarmonicsTest, TripleProductsOfTheConstantBasis)
{
    // Y0 * Y0 = Y0 / sqrt(4 pi): with a = b = unit Y0 the product is 0.2820948 Y0.
    float a[9] = {1, 0, 0, 0, 0, 0, 0, 0, 0};
    float out[9];
    SHProductL2(a, a, out);
    EXPECT_NEAR(0.2820948f, out[0], 1e-7f);
    for (int k = 1; k < 9; ++k)
        EXPECT_EQ(0.0f, out[k]);

    // Y1 (y) squared has a z^2 part: coefficient 6 is -0.1261566.
    float y[9] = {0, 1, 0, 0, 0, 0, 0, 0, 0};
    SHProductL2(y, y, out);
    EXPECT_NEAR(0.2820948f, out[0], 1e-7f);
    EXPECT_NEAR(-0.1261566f, out[6], 1e-7f);
    EXPECT_NEAR(-0.2185097f, out[8], 1e-7f);

    // The product is symmetric.
    float p[9] = {0.3f, -0.2f, 0.5f, 0.1f, 0.7f, -0.4f, 0.2f, 0.05f, -0.3f};
    float q[9] = {-0.1f, 0.4f, 0.2f, -0.6f, 0.1f, 0.3f, -0.2f, 0.5f, 0.25f};
    float pq[9], qp[9];
    SHProductL2(p, q, pq);
    SHProductL2(q, p, qp);
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(pq[k], qp[k]);
}

TEST(SphericalHarmonicsTest, GammaConversion)
{
    SphericalHarmonicsL2 sh;
    sh.Clear();
    sh.ConvertToGammaSpace();
    for (float v : sh.sh)
        EXPECT_EQ(0.0f, v);

    // A constant: f0 = v, f^2 = 0.2820948 v^2, f^3 = 0.2820948^2 v^3, scaled back by K0 * 2 sqrt(pi).
    const float v = 0.5f;
    sh.AddAmbient(ColorRGBAf(v, v, v));
    sh.ConvertToGammaSpace();
    const float c = 0.2820948f;
    const float g = 2.3f * v - 2.05455f * (c * v * v) + 0.754545f * (c * c * v * v * v);
    EXPECT_NEAR(g * c * 3.5449078f, sh.GetCoefficient(0, 0), 1e-5f);
    EXPECT_EQ(0.0f, sh.GetCoefficient(1, 3));
}
