#include "Runtime/ParticleSystem/MinMaxCurve.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// The Hermite cubic of keys i..i+1 relative to key i's time; false for a stepped segment or
// coefficients that are not finite (such curves are evaluated by the curve itself).
bool HermiteSegment(const AnimationCurve& curve, int i, float out[4])
{
    const Keyframe& lhs = curve.GetKey(i);
    const Keyframe& rhs = curve.GetKey(i + 1);
    if (!std::isfinite(lhs.outSlope) || !std::isfinite(rhs.inSlope))
        return false;
    AnimationCurve::Cache cache;
    curve.CalculateCacheData(cache, i, i + 1, 0.0f);
    for (int k = 0; k < 4; ++k)
    {
        if (!std::isfinite(cache.coeff[k]))
            return false;
        out[k] = cache.coeff[k];
    }
    return true;
}

inline float EvalCubic(const float* s, float u)
{
    return ((s[0] * u + s[1]) * u + s[2]) * u + s[3];
}

inline float EvalIntegrated(const float* s, float u)
{
    return u * (((s[0] * u + s[1]) * u + s[2]) * u + s[3]);
}

inline float EvalDoubleIntegrated(const float* s, float u)
{
    return u * u * (((s[0] * u + s[1]) * u + s[2]) * u + s[3]);
}

// The integral of the cubic s over [0, length], from its coefficients as they stand.
inline float CubicIntegral(const float* s, float length)
{
    return length * (s[3] + length * (s[2] / 2.0f + length * (s[1] / 3.0f + length * s[0] / 4.0f)));
}

// Scales a cubic's coefficients so that EvalIntegrated gives its integral from 0.
inline void ScaleForIntegral(float* s)
{
    s[0] /= 4.0f;
    s[1] /= 3.0f;
    s[2] /= 2.0f;
}

// Scales a cubic's coefficients so that EvalDoubleIntegrated gives its double integral from 0.
inline void ScaleForDoubleIntegral(float* s)
{
    s[0] /= 20.0f;
    s[1] /= 12.0f;
    s[2] /= 6.0f;
    s[3] /= 2.0f;
}

inline void Include(std::pair<float, float>& range, float v)
{
    range.first = std::min(range.first, v);
    range.second = std::max(range.second, v);
}

// Extremes of an integrated segment over [0, length]: roots of its derivative, then the end.
template<class Eval>
void IncludeIntegratedSegment(const float* s, float length, Eval&& valueAt, std::pair<float, float>& range)
{
    double roots[3];
    const int n = SolveCubic(4.0 * s[0], 3.0 * s[1], 2.0 * s[2], s[3], roots);
    for (int k = 0; k < n; ++k)
    {
        const float u = float(roots[k]);
        if (u >= 0.0f && u < length)
            Include(range, valueAt(u));
    }
    Include(range, valueAt(length));
}

// Exact extremes of a key-frame curve (times factor applied by the caller).
std::pair<float, float> CurveExtremes(const AnimationCurve& curve)
{
    std::pair<float, float> range(std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity());
    const int n = curve.GetKeyCount();
    if (n == 0)
        return std::pair<float, float>(0.0f, 0.0f);
    Include(range, curve.GetKey(0).value);
    for (int k = 0; k + 1 < n; ++k)
    {
        const float length = curve.GetKey(k + 1).time - curve.GetKey(k).time;
        float s[4];
        if (HermiteSegment(curve, k, s))
        {
            const double a3 = 3.0 * s[0], b2 = 2.0 * s[1], c = s[2];
            double roots[2];
            int count = 0;
            if (std::fabs(a3) < 1e-5)
            {
                if (std::fabs(b2) > 1e-5)
                    roots[count++] = -c / b2;
            }
            else
            {
                const double disc = b2 * b2 - 4.0 * a3 * c;
                if (disc >= 0.0)
                {
                    roots[count++] = (std::sqrt(disc) - b2) / (2.0 * a3);
                    roots[count++] = (-std::sqrt(disc) - b2) / (2.0 * a3);
                }
            }
            for (int r = 0; r < count; ++r)
            {
                const float u = float(roots[r]);
                if (u >= 0.0f && u < length)
                    Include(range, EvalCubic(s, u));
            }
        }
        Include(range, curve.GetKey(k + 1).value);
    }
    return range;
}

// The real roots of a x² + b x + c (a not 0): none, or two (equal for a double root).
int SolveQuadratic(double a, double b, double c, double* roots)
{
    const double disc = b * b - 4.0 * a * c;
    if (disc < 0.0)
        return 0;
    roots[0] = (std::sqrt(disc) - b) / (2.0 * a);
    roots[1] = (-std::sqrt(disc) - b) / (2.0 * a);
    return 2;
}
} // namespace

int SolveCubic(double a, double b, double c, double d, double roots[3])
{
    if (std::fabs(a) >= 1e-4)
    {
        const double f = b / (3.0 * a);
        const double g = c / (3.0 * a) - f * f;
        const double h = g * g * g;
        const double q = d / (2.0 * a) + f * f * f - f * c / (2.0 * a);
        const double D = h + q * q;
        double root;
        if (D >= 0.0)
        {
            const double s = std::sqrt(D) - q;
            const double w = std::cbrt(s);
            // s = 0 only when g = 0: the triple root −f, without dividing by w.
            root = w != 0.0 ? w - f - g / w : -f;
        }
        else
        {
            const double m = std::cbrt(std::sqrt(-h));
            root = (m - g / m) * std::cos(std::acos(std::clamp(-q / std::sqrt(-h), -1.0, 1.0)) / 3.0) - f;
        }
        roots[0] = root;
        const double qb = a * root + b;
        const double qc = root * b + c + a * root * root;
        return 1 + SolveQuadratic(a, qb, qc, roots + 1);
    }
    if (std::fabs(b) < 1e-5)
    {
        if (std::fabs(c) > 1e-5)
        {
            roots[0] = -d / c;
            return 1;
        }
        return 0;
    }
    return SolveQuadratic(b, c, d, roots);
}

// ---- Two-segment polynomial ---------------------------------------------------------------------

TwoSegmentPolynomial::TwoSegmentPolynomial()
{
    std::memset(segments, 0, sizeof(segments));
}

bool TwoSegmentPolynomial::BuildFromCurve(const AnimationCurve& curve, float factor)
{
    const int n = curve.GetKeyCount();
    if (n > 3)
        return false;
    if (n >= 2 && (std::fabs(curve.GetKey(0).time) > 1e-4f || std::fabs(curve.GetKey(n - 1).time - 1.0f) > 1e-4f))
        return false;
    float built[2][4] = {};
    float starts[2] = {0.0f, 1.0f};
    if (n == 1)
    {
        built[0][3] = built[1][3] = curve.GetKey(0).value;
    }
    else if (n >= 2)
    {
        for (int i = 0; i < 2; ++i)
        {
            if (i + 1 < n)
            {
                if (!HermiteSegment(curve, i, built[i]))
                    return false;
                starts[i] = curve.GetKey(i).time;
            }
            else
            {
                std::memcpy(built[i], built[i - 1], sizeof(built[i]));
                starts[i] = 1.0f;
            }
        }
    }
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 4; ++k)
        {
            segments[i][k] = built[i][k] * factor;
            if (!std::isfinite(segments[i][k]))
                return false;
        }
    splitTime = n >= 2 ? starts[1] : 1.0f;
    integralAtSplit = 0.0f;
    return true;
}

void TwoSegmentPolynomial::Integrate()
{
    for (auto& s : segments)
        ScaleForIntegral(s);
}

void TwoSegmentPolynomial::DoubleIntegrate()
{
    integralAtSplit = CubicIntegral(segments[0], splitTime);
    for (auto& s : segments)
        ScaleForDoubleIntegral(s);
}

float TwoSegmentPolynomial::EvaluateIntegrated(float t) const
{
    if (t <= splitTime)
        return EvalIntegrated(segments[0], t);
    return EvalIntegrated(segments[0], splitTime) + EvalIntegrated(segments[1], t - splitTime);
}

float TwoSegmentPolynomial::EvaluateDoubleIntegrated(float t) const
{
    if (t <= splitTime)
        return EvalDoubleIntegrated(segments[0], t);
    const float u = t - splitTime;
    return EvalDoubleIntegrated(segments[0], splitTime) + integralAtSplit * u + EvalDoubleIntegrated(segments[1], u);
}

std::pair<float, float> TwoSegmentPolynomial::FindIntegratedMinMax() const
{
    std::pair<float, float> range(0.0f, 0.0f);
    IncludeIntegratedSegment(segments[0], splitTime, [this](float u) { return EvaluateIntegrated(u); }, range);
    const float split = splitTime;
    IncludeIntegratedSegment(segments[1], std::max(0.0f, 1.0f - split),
                             [this, split](float u) { return EvaluateIntegrated(split + u); }, range);
    return range;
}

// ---- Segmented polynomial -----------------------------------------------------------------------

SegmentedPolynomial::SegmentedPolynomial()
{
    std::memset(segments, 0, sizeof(segments));
    std::memset(integralCache, 0, sizeof(integralCache));
    std::memset(doubleIntegralCache, 0, sizeof(doubleIntegralCache));
    std::memset(segmentEndTime, 0, sizeof(segmentEndTime));
    segmentEndTime[0] = 1.01f;
}

bool SegmentedPolynomial::IsRepresentable(const AnimationCurve& curve)
{
    const int n = curve.GetKeyCount();
    if (n == 0)
        return true;
    for (int k = 0; k + 1 < n; ++k)
    {
        float s[4];
        if (!HermiteSegment(curve, k, s))
            return false;
    }
    const int count = n - (curve.GetKey(0).time == 0.0f ? 1 : 0) + (curve.GetKey(n - 1).time != 1.0f ? 1 : 0);
    return count <= kMaxSegments;
}

void SegmentedPolynomial::BuildFromCurve(const AnimationCurve& curve, float factor)
{
    *this = SegmentedPolynomial();
    const int n = curve.GetKeyCount();
    if (n == 0)
        return;
    if (n == 1)
    {
        segments[0][3] = curve.GetKey(0).value * factor;
        return;
    }
    int index = 0;
    if (curve.GetKey(0).time != 0.0f)
    {
        segments[0][3] = curve.GetKey(0).value;
        segmentEndTime[0] = curve.GetKey(0).time;
        index = 1;
    }
    for (int k = 0; k + 1 < n && index < kMaxSegments; ++k, ++index)
    {
        if (!HermiteSegment(curve, k, segments[index]))
            std::memset(segments[index], 0, sizeof(segments[index]));
        segmentEndTime[index] = curve.GetKey(k + 1).time;
    }
    if (curve.GetKey(n - 1).time != 1.0f && index < kMaxSegments)
    {
        std::memset(segments[index], 0, sizeof(segments[index]));
        segments[index][3] = curve.GetKey(n - 1).value;
        segmentEndTime[index] = 1.0f;
        ++index;
    }
    segmentCount = std::max(1, index);
    segmentEndTime[segmentCount - 1] = 1.01f;
    for (int i = 0; i < segmentCount; ++i)
        for (float& c : segments[i])
            c *= factor;
}

int SegmentedPolynomial::FindSegment(float t) const
{
    for (int i = 0; i + 1 < segmentCount; ++i)
        if (t < segmentEndTime[i])
            return i;
    return segmentCount - 1;
}

float SegmentedPolynomial::Evaluate(float t) const
{
    const int i = FindSegment(t);
    return EvalCubic(segments[i], t - SegmentStart(i));
}

void SegmentedPolynomial::CacheSegmentIntegrals()
{
    integralCache[0] = 0.0f;
    for (int i = 0; i + 1 < segmentCount; ++i)
    {
        integralCache[i + 1] = integralCache[i] + CubicIntegral(segments[i], segmentEndTime[i] - SegmentStart(i));
    }
}

void SegmentedPolynomial::Integrate()
{
    CacheSegmentIntegrals();
    for (int i = 0; i < segmentCount; ++i)
        ScaleForIntegral(segments[i]);
}

void SegmentedPolynomial::DoubleIntegrate()
{
    CacheSegmentIntegrals();
    for (int i = 0; i < segmentCount; ++i)
        ScaleForDoubleIntegral(segments[i]);
    doubleIntegralCache[0] = 0.0f;
    for (int i = 0; i + 1 < segmentCount; ++i)
    {
        const float L = std::max(0.0f, segmentEndTime[i] - SegmentStart(i));
        doubleIntegralCache[i + 1] = doubleIntegralCache[i] + L * integralCache[i] + EvalDoubleIntegrated(segments[i], L);
    }
}

float SegmentedPolynomial::EvaluateIntegrated(float t) const
{
    const int i = FindSegment(t);
    return integralCache[i] + EvalIntegrated(segments[i], t - SegmentStart(i));
}

float SegmentedPolynomial::EvaluateDoubleIntegrated(float t) const
{
    const int i = FindSegment(t);
    const float u = t - SegmentStart(i);
    return doubleIntegralCache[i] + u * integralCache[i] + EvalDoubleIntegrated(segments[i], u);
}

std::pair<float, float> SegmentedPolynomial::FindIntegratedMinMax() const
{
    std::pair<float, float> range(0.0f, 0.0f);
    for (int i = 0; i < segmentCount; ++i)
    {
        const float start = SegmentStart(i);
        const float end = std::min(segmentEndTime[i], 1.0f);
        if (end < start)
            continue;
        const int index = i;
        IncludeIntegratedSegment(segments[i], end - start,
                                 [this, index](float u) { return integralCache[index] + EvalIntegrated(segments[index], u); },
                                 range);
    }
    return range;
}

// ---- Min-max curve ------------------------------------------------------------------------------

namespace
{
void MakeConstantCurve(AnimationCurve& curve, float value)
{
    AnimationCurve::KeyframeContainer& keys = curve.GetKeys();
    keys.clear();
    keys.push_back(Keyframe(0.0f, value));
    keys.push_back(Keyframe(1.0f, value));
    curve.SetStoredInfinityModes(kCurveWrapClamp, kCurveWrapClamp);
}

float FirstKeyValue(const AnimationCurve& curve)
{
    return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f;
}
} // namespace

MinMaxCurve::MinMaxCurve() : maxCurve(kMemDynamicArray), minCurve(kMemDynamicArray)
{
    MakeConstantCurve(maxCurve, 1.0f);
    MakeConstantCurve(minCurve, 0.0f);
    maxPolynomial.BuildFromCurve(maxCurve, scalar);
    minPolynomial.BuildFromCurve(maxCurve, scalar);
}

float MinMaxCurve::EvaluateKeys(float t, float r) const
{
    switch (minMaxState)
    {
    case kMMCScalar:
        return scalar;
    case kMMCTwoConstants:
        return (1.0f - r) * (FirstKeyValue(minCurve) * scalar) + r * (FirstKeyValue(maxCurve) * scalar);
    case kMMCCurve:
        return isOptimized ? maxPolynomial.Evaluate(t) : maxCurve.Evaluate(t) * scalar;
    case kMMCTwoCurves:
        if (isOptimized)
            return (1.0f - r) * minPolynomial.Evaluate(t) + r * maxPolynomial.Evaluate(t);
        return (1.0f - r) * minCurve.Evaluate(t) * scalar + r * maxCurve.Evaluate(t) * scalar;
    default:
        return scalar;
    }
}

bool MinMaxCurve::BuildOptimized()
{
    if (!maxPolynomial.BuildFromCurve(maxCurve, scalar))
        return false;
    return minPolynomial.BuildFromCurve(UsesMinCurve() ? minCurve : maxCurve, scalar);
}

std::pair<float, float> MinMaxCurve::FindMinMax() const
{
    std::pair<float, float> range = CurveExtremes(maxCurve);
    if (UsesMinCurve())
    {
        const std::pair<float, float> low = CurveExtremes(minCurve);
        range.first = std::min(range.first, low.first);
        range.second = std::max(range.second, low.second);
    }
    return std::pair<float, float>(scalar * range.first, scalar * range.second);
}

namespace
{
// Calls use(hi, lo) with fresh copies of the curve's upper and lower forms as polynomials: the
// compact ones when the curve is optimized, else segmented ones built from its keys.
template<class Use>
auto WithPolynomials(const MinMaxCurve& curve, Use&& use)
{
    if (curve.isOptimized)
    {
        TwoSegmentPolynomial hi = curve.maxPolynomial, lo = curve.minPolynomial;
        return use(hi, lo);
    }
    SegmentedPolynomial hi, lo;
    hi.BuildFromCurve(curve.maxCurve, curve.scalar);
    lo.BuildFromCurve(curve.UsesMinCurve() ? curve.minCurve : curve.maxCurve, curve.scalar);
    return use(hi, lo);
}
} // namespace

std::pair<float, float> MinMaxCurve::FindMinMaxIntegrated() const
{
    return WithPolynomials(*this, [](auto& hi, auto& lo) {
        hi.Integrate();
        lo.Integrate();
        const std::pair<float, float> a = hi.FindIntegratedMinMax();
        const std::pair<float, float> b = lo.FindIntegratedMinMax();
        return std::pair<float, float>(std::min(a.first, b.first), std::max(a.second, b.second));
    });
}

std::pair<float, float> MinMaxCurve::FindMinMaxDoubleIntegrated() const
{
    return WithPolynomials(*this, [](auto& hi, auto& lo) {
        hi.DoubleIntegrate();
        lo.DoubleIntegrate();
        std::pair<float, float> range(0.0f, 0.0f);
        for (int i = 1; i <= 20; ++i)
        {
            const float t = 0.05f * float(i);
            Include(range, hi.EvaluateDoubleIntegrated(t));
            Include(range, lo.EvaluateDoubleIntegrated(t));
        }
        return range;
    });
}

bool MinMaxCurve::IsSegmentedRepresentable() const
{
    if (!SegmentedPolynomial::IsRepresentable(maxCurve))
        return false;
    return !UsesMinCurve() || SegmentedPolynomial::IsRepresentable(minCurve);
}

float MinMaxCurve::EvaluateIntegral(float t, float r) const
{
    if (minMaxState == kMMCScalar)
        return scalar * t;
    return WithPolynomials(*this, [t, r](auto& hi, auto& lo) {
        hi.Integrate();
        lo.Integrate();
        return (1.0f - r) * lo.EvaluateIntegrated(t) + r * hi.EvaluateIntegrated(t);
    });
}

float MinMaxCurve::EvaluateDoubleIntegral(float t, float r) const
{
    if (minMaxState == kMMCScalar)
        return scalar * t * t * 0.5f;
    return WithPolynomials(*this, [t, r](auto& hi, auto& lo) {
        hi.DoubleIntegrate();
        lo.DoubleIntegrate();
        return (1.0f - r) * lo.EvaluateDoubleIntegrated(t) + r * hi.EvaluateDoubleIntegrated(t);
    });
}

void MinMaxCurve::SetScalar(float value)
{
    minMaxState = kMMCScalar;
    scalar = value;
    MakeConstantCurve(maxCurve, 1.0f);
    isOptimized = BuildOptimized();
}

void MinMaxCurve::SetCurve(const AnimationCurve& curve, float multiplier)
{
    minMaxState = kMMCCurve;
    scalar = multiplier;
    maxCurve = curve;
    isOptimized = BuildOptimized();
}

void MinMaxCurve::SetTwoConstants(float low, float high)
{
    minMaxState = kMMCTwoConstants;
    scalar = 1.0f;
    MakeConstantCurve(minCurve, low);
    MakeConstantCurve(maxCurve, high);
    isOptimized = BuildOptimized();
}

// ---- Gradients ------------------------------------------------------------------------------------

ColorRGBA32 LerpColor32(ColorRGBA32 c, ColorRGBA32 d, int weight)
{
    ColorRGBA32 out;
    for (int i = 0; i < 4; ++i)
        out[i] = uint8_t(int(c[i]) + (((int(d[i]) - int(c[i])) * weight) >> 8));
    return out;
}

ColorRGBA32 MultiplyColor32(ColorRGBA32 c, ColorRGBA32 tint)
{
    ColorRGBA32 out;
    for (int i = 0; i < 4; ++i)
        out[i] = uint8_t((uint32_t(c[i]) * (uint32_t(tint[i]) + 1u)) >> 8);
    return out;
}

ColorRGBA32 EvaluateOptimizedGradient(const OptimizedGradient& form, float t)
{
    const uint32_t count = std::min<uint32_t>(form.GetCount(), 16u);
    if (count < 2)
        return ColorRGBA32(255, 255, 255, 255);
    t = t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
    uint32_t tau = uint32_t(t * 65535.0f + 0.5f);
    tau = std::clamp(tau, form.GetTime(0), form.GetTime(int(count) - 1));
    uint32_t k = 1;
    while (k + 1 < count && form.GetTime(int(k)) < tau)
        ++k;
    const uint64_t w = (uint64_t(tau - form.GetTime(int(k) - 1)) * form.GetReciprocal(int(k))) >> 16;
    ColorRGBA32 a, b;
    a.SetUInt32(form.GetColor(int(k) - 1));
    b.SetUInt32(form.GetColor(int(k)));
    return LerpColor32(a, b, int(std::min<uint64_t>(w, 256)));
}

MinMaxGradient::MinMaxGradient() : minColor(255, 255, 255, 255), maxColor(255, 255, 255, 255) {}

void MinMaxGradient::BuildEvaluationForm(OptimizedGradient& maxForm, OptimizedGradient& minForm) const
{
    std::memset(&maxForm, 0, sizeof(maxForm));
    std::memset(&minForm, 0, sizeof(minForm));
    maxGradient.BuildOptimized(maxForm);
    if (minMaxState == 3)
        minGradient.BuildOptimized(minForm);
}

ColorRGBA32 MinMaxGradient::Evaluate(const OptimizedGradient& maxForm, const OptimizedGradient& minForm, float t, int weight) const
{
    switch (minMaxState)
    {
    case 1:
        return EvaluateOptimizedGradient(maxForm, t);
    case 2:
        return LerpColor32(minColor, maxColor, weight);
    case 3:
        return LerpColor32(EvaluateOptimizedGradient(minForm, t), EvaluateOptimizedGradient(maxForm, t), weight);
    default:
        return maxColor;
    }
}
