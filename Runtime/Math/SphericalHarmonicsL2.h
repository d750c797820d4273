#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

// Second-order (9 coefficient) spherical harmonics for three colour channels, channel-major:
// coefficient k of channel ch at index 9 * ch + k. Coefficient order: constant, y, z, x, xy, yz,
// z^2 - 1/3, xz, x^2 - y^2. Stored coefficients are premultiplied by kSHConvolveFactors so that a
// shader evaluates them as a plain polynomial.
struct SphericalHarmonicsL2
{
    enum { kCoefficientCount = 9, kChannelCount = 3, kFloatCount = 27 };

    float sh[kFloatCount];

    float& GetCoefficient(int channel, int k) { return sh[channel * kCoefficientCount + k]; }
    float GetCoefficient(int channel, int k) const { return sh[channel * kCoefficientCount + k]; }

    void Clear();
    void Add(const SphericalHarmonicsL2& other);
    void AddWeighted(const SphericalHarmonicsL2& other, float weight);
    // l1 holds 4 floats per channel: constant, x, y, z.
    void AddWeightedL1(const float l1[12], float weight);
    void AddAmbient(const ColorRGBAf& color);
    void AddDirectionalLight(const Vector3f& direction, const ColorRGBAf& color);
    // Approximates a linear-to-gamma conversion of the function the coefficients describe.
    void ConvertToGammaSpace();
};

// Basis normalisation times the clamped-cosine convolution divided by pi, per coefficient.
extern const float kSHConvolveFactors[SphericalHarmonicsL2::kCoefficientCount];

// out = a * b as functions on the sphere, truncated to band 2 (one channel of 9 coefficients,
// unscaled basis). out may not alias a or b.
void SHProductL2(const float a[9], const float b[9], float out[9]);
