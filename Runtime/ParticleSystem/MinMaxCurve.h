#pragma once
// Module values: a number (MinMaxCurve) or a colour (MinMaxGradient) that is constant, follows a
// curve over a normalised time, or is random per particle between two curves or two constants.
// Curves of at most three keys from time 0 to 1 are compiled into two cubic segments, so the
// particle loops need no key search; the general form of up to eight segments serves the
// integrals of the procedural mode.
#include <cstdint>
#include <utility>

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Serialization/DeclareSerialize.h"

enum MinMaxCurveState
{
    kMMCScalar = 0,
    kMMCCurve = 1,
    kMMCTwoCurves = 2,
    kMMCTwoConstants = 3,
};

// Real roots of a·u³ + b·u² + c·u + d (at most 3), computed in double precision.
int SolveCubic(double a, double b, double c, double d, double roots[3]);

struct TwoSegmentPolynomial
{
    float segments[2][4];
    float splitTime = 1.0f;
    float integralAtSplit = 0.0f;

    TwoSegmentPolynomial();
    bool BuildFromCurve(const AnimationCurve& curve, float factor);
    float Evaluate(float t) const
    {
        const float* s = t > splitTime ? segments[1] : segments[0];
        const float u = t > splitTime ? t - splitTime : t;
        return ((s[0] * u + s[1]) * u + s[2]) * u + s[3];
    }
    void Integrate();
    void DoubleIntegrate();
    // After Integrate: the integral from 0 to t.
    float EvaluateIntegrated(float t) const;
    // After DoubleIntegrate: the double integral from 0 to t.
    float EvaluateDoubleIntegrated(float t) const;
    // After Integrate: extremes over [0, 1] (0 included).
    std::pair<float, float> FindIntegratedMinMax() const;
};

struct SegmentedPolynomial
{
    enum { kMaxSegments = 8 };
    float segments[kMaxSegments][4];
    float integralCache[kMaxSegments];
    float doubleIntegralCache[kMaxSegments];
    float segmentEndTime[kMaxSegments];
    int32_t segmentCount = 1;

    SegmentedPolynomial();
    static bool IsRepresentable(const AnimationCurve& curve);
    void BuildFromCurve(const AnimationCurve& curve, float factor);
    float SegmentStart(int i) const { return i == 0 ? 0.0f : segmentEndTime[i - 1]; }
    int FindSegment(float t) const;
    float Evaluate(float t) const;
    void Integrate();
    void DoubleIntegrate();
    float EvaluateIntegrated(float t) const;
    float EvaluateDoubleIntegrated(float t) const;
    std::pair<float, float> FindIntegratedMinMax() const;

private:
    // integralCache[i]: the integral of the segments (as they stand) from 0 to segment i's start.
    void CacheSegmentIntegrals();
};

class MinMaxCurve
{
public:
    MinMaxCurve();

    TwoSegmentPolynomial maxPolynomial;
    TwoSegmentPolynomial minPolynomial;
    float scalar = 1.0f;
    int16_t minMaxState = kMMCScalar;
    bool isOptimized = false;
    AnimationCurve maxCurve;
    AnimationCurve minCurve;

    // Constants and the polynomial forms are evaluated in place; the key forms out of line.
    float Evaluate(float t, float r) const
    {
        if (minMaxState == kMMCScalar)
            return scalar;
        if (isOptimized && minMaxState == kMMCCurve)
            return maxPolynomial.Evaluate(t);
        if (isOptimized && minMaxState == kMMCTwoCurves)
            return (1.0f - r) * minPolynomial.Evaluate(t) + r * maxPolynomial.Evaluate(t);
        return EvaluateKeys(t, r);
    }
    float EvaluateKeys(float t, float r) const;
    // Evaluation for the emission rate: the upper curve or constant (random value 1).
    float EvaluateMax(float t) const { return Evaluate(t, 1.0f); }
    bool BuildOptimized();
    std::pair<float, float> FindMinMax() const;
    std::pair<float, float> FindMinMaxIntegrated() const;
    std::pair<float, float> FindMinMaxDoubleIntegrated() const;
    bool IsSegmentedRepresentable() const;
    bool UsesMinCurve() const { return minMaxState == kMMCTwoCurves || minMaxState == kMMCTwoConstants; }
    // The integral (once or twice) from 0 to t between the minimum and maximum forms with weight r;
    // a constant integrates as scalar × t (or scalar × t² / 2).
    float EvaluateIntegral(float t, float r) const;
    float EvaluateDoubleIntegral(float t, float r) const;
    // A constant curve: state 0 with the scalar and constant keys.
    void SetScalar(float value);
    // One curve (state 1): keys scaled by scalar at evaluation.
    void SetCurve(const AnimationCurve& curve, float multiplier);
    void SetTwoConstants(float low, float high);

    DECLARE_SERIALIZE_NO_PPTR(MinMaxCurve)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(scalar, "scalar");
        transfer.Transfer(maxCurve, "maxCurve");
        transfer.Transfer(minCurve, "minCurve");
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
        if (transfer.IsReading())
            isOptimized = BuildOptimized();
    }
};

// The compact gradient form evaluated at t in [0, 1] (opaque white for fewer than two keys).
ColorRGBA32 EvaluateOptimizedGradient(const OptimizedGradient& form, float t);
// c + ((d − c) × w) >> 8 per channel.
ColorRGBA32 LerpColor32(ColorRGBA32 c, ColorRGBA32 d, int weight);
// channel × (tint + 1) >> 8 per channel.
ColorRGBA32 MultiplyColor32(ColorRGBA32 c, ColorRGBA32 tint);

class MinMaxGradient
{
public:
    MinMaxGradient();

    Gradient maxGradient;
    Gradient minGradient;
    ColorRGBA32 minColor;
    ColorRGBA32 maxColor;
    int16_t minMaxState = 0;

    // The compact forms of the gradients the state uses.
    void BuildEvaluationForm(OptimizedGradient& maxForm, OptimizedGradient& minForm) const;
    // The colour at t with the 8-bit random weight, from prepared forms.
    ColorRGBA32 Evaluate(const OptimizedGradient& maxForm, const OptimizedGradient& minForm, float t, int weight) const;

    DECLARE_SERIALIZE_NO_PPTR(MinMaxGradient)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(maxGradient, "maxGradient");
        transfer.Transfer(minGradient, "minGradient");
        transfer.Transfer(minColor, "minColor");
        transfer.Transfer(maxColor, "maxColor");
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
    }
};
