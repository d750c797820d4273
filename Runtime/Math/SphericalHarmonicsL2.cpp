#include "Runtime/Math/SphericalHarmonicsL2.h"

const float kSHConvolveFactors[SphericalHarmonicsL2::kCoefficientCount] = {
    0.2820948f, -0.3257350f, 0.3257350f, -0.3257350f, 0.2731371f, -0.2731371f, 0.0788479f, -0.2731371f, 0.1365685f};

namespace
{
// 16 pi / 17: irradiance of a directional light onto the clamped-cosine lobe.
const float kDirectionalLightScale = 2.956793f;

// Non-zero integrals of Y_i * Y_j * Y_k over the sphere for bands 0 to 2 (real basis with the
// signs of the coefficient order above), one entry per unordered pair i <= j.
struct TripleProductTerm
{
    int k, i, j;
    float value;
};

const TripleProductTerm kTripleProducts[] = {
    {0, 0, 0, 2.820947918e-01f},
    {0, 1, 1, 2.820947918e-01f},
    {0, 2, 2, 2.820947918e-01f},
    {0, 3, 3, 2.820947918e-01f},
    {0, 4, 4, 2.820947918e-01f},
    {0, 5, 5, 2.820947918e-01f},
    {0, 6, 6, 2.820947918e-01f},
    {0, 7, 7, 2.820947918e-01f},
    {0, 8, 8, 2.820947918e-01f},
    {1, 0, 1, 2.820947918e-01f},
    {1, 1, 6, -1.261566261e-01f},
    {1, 1, 8, -2.185096861e-01f},
    {1, 2, 5, 2.185096861e-01f},
    {1, 3, 4, 2.185096861e-01f},
    {2, 0, 2, 2.820947918e-01f},
    {2, 1, 5, 2.185096861e-01f},
    {2, 2, 6, 2.523132522e-01f},
    {2, 3, 7, 2.185096861e-01f},
    {3, 0, 3, 2.820947918e-01f},
    {3, 1, 4, 2.185096861e-01f},
    {3, 2, 7, 2.185096861e-01f},
    {3, 3, 6, -1.261566261e-01f},
    {3, 3, 8, 2.185096861e-01f},
    {4, 0, 4, 2.820947918e-01f},
    {4, 1, 3, 2.185096861e-01f},
    {4, 4, 6, -1.802237516e-01f},
    {4, 5, 7, 1.560783472e-01f},
    {5, 0, 5, 2.820947918e-01f},
    {5, 1, 2, 2.185096861e-01f},
    {5, 4, 7, 1.560783472e-01f},
    {5, 5, 6, 9.011187579e-02f},
    {5, 5, 8, -1.560783472e-01f},
    {6, 0, 6, 2.820947918e-01f},
    {6, 1, 1, -1.261566261e-01f},
    {6, 2, 2, 2.523132522e-01f},
    {6, 3, 3, -1.261566261e-01f},
    {6, 4, 4, -1.802237516e-01f},
    {6, 5, 5, 9.011187579e-02f},
    {6, 6, 6, 1.802237516e-01f},
    {6, 7, 7, 9.011187579e-02f},
    {6, 8, 8, -1.802237516e-01f},
    {7, 0, 7, 2.820947918e-01f},
    {7, 2, 3, 2.185096861e-01f},
    {7, 4, 5, 1.560783472e-01f},
    {7, 6, 7, 9.011187579e-02f},
    {7, 7, 8, 1.560783472e-01f},
    {8, 0, 8, 2.820947918e-01f},
    {8, 1, 1, -2.185096861e-01f},
    {8, 3, 3, 2.185096861e-01f},
    {8, 5, 5, -1.560783472e-01f},
    {8, 6, 8, -1.802237516e-01f},
    {8, 7, 7, 1.560783472e-01f},
};

}

void SHProductL2(const float a[9], const float b[9], float out[9])
{
    for (int k = 0; k < 9; ++k)
        out[k] = 0.0f;
    for (const TripleProductTerm& t : kTripleProducts)
    {
        if (t.i == t.j)
            out[t.k] += t.value * (a[t.i] * b[t.j]);
        else
            out[t.k] += t.value * (a[t.i] * b[t.j] + a[t.j] * b[t.i]);
    }
}

void SphericalHarmonicsL2::Clear()
{
    for (float& v : sh)
        v = 0.0f;
}

void SphericalHarmonicsL2::Add(const SphericalHarmonicsL2& other)
{
    for (int i = 0; i < kFloatCount; ++i)
        sh[i] += other.sh[i];
}

void SphericalHarmonicsL2::AddWeighted(const SphericalHarmonicsL2& other, float weight)
{
    for (int i = 0; i < kFloatCount; ++i)
        sh[i] += other.sh[i] * weight;
}

void SphericalHarmonicsL2::AddWeightedL1(const float l1[12], float weight)
{
    SphericalHarmonicsL2 expanded;
    expanded.Clear();
    for (int ch = 0; ch < kChannelCount; ++ch)
    {
        const float* block = l1 + 4 * ch;
        expanded.GetCoefficient(ch, 0) = block[0];
        expanded.GetCoefficient(ch, 1) = block[2];
        expanded.GetCoefficient(ch, 2) = block[3];
        expanded.GetCoefficient(ch, 3) = block[1];
    }
    AddWeighted(expanded, weight);
}

void SphericalHarmonicsL2::AddAmbient(const ColorRGBAf& color)
{
    for (int ch = 0; ch < kChannelCount; ++ch)
        GetCoefficient(ch, 0) += color[ch];
}

void SphericalHarmonicsL2::AddDirectionalLight(const Vector3f& d, const ColorRGBAf& color)
{
    const float basis[kCoefficientCount] = {
        0.2820948f,
        -0.48860252f * d.y,
        0.48860252f * d.z,
        -0.48860252f * d.x,
        1.0925485f * d.x * d.y,
        -1.0925485f * d.y * d.z,
        0.94617468f * (d.z * d.z - 0.33333334f),
        -1.0925485f * d.x * d.z,
        0.54627424f * (d.x * d.x - d.y * d.y)};

    for (int ch = 0; ch < kChannelCount; ++ch)
    {
        const float c = color[ch] * kDirectionalLightScale;
        for (int k = 0; k < kCoefficientCount; ++k)
            GetCoefficient(ch, k) += c * basis[k] * kSHConvolveFactors[k];
    }
}

void SphericalHarmonicsL2::ConvertToGammaSpace()
{
    for (int ch = 0; ch < kChannelCount; ++ch)
    {
        // Undo the shader premultiplication to get the function's own coefficients.
        float f[kCoefficientCount];
        for (int k = 0; k < kCoefficientCount; ++k)
            f[k] = GetCoefficient(ch, k) / kSHConvolveFactors[k] * (k == 0 ? 0.2820948f : 0.33820427f);

        float f2[kCoefficientCount], f3[kCoefficientCount];
        SHProductL2(f, f, f2);
        SHProductL2(f2, f, f3);

        // 2.3 x - 2.05455 x^2 + 0.754545 x^3 approximates x^(1/2.2) on [0, 1].
        for (int k = 0; k < kCoefficientCount; ++k)
        {
            const float g = 2.3f * f[k] - 2.05455f * f2[k] + 0.754545f * f3[k];
            GetCoefficient(ch, k) = g * kSHConvolveFactors[k] * (k == 0 ? 3.5449078f : kDirectionalLightScale);
        }
    }
}
