#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Animation/AnimationClip.h"

namespace
{
template<class T>
struct Components;
template<>
struct Components<float>
{
    static constexpr int kCount = 1;
    static float& At(float& v, int) { return v; }
};
template<>
struct Components<Vector3f>
{
    static constexpr int kCount = 3;
    static float& At(Vector3f& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }
};
template<>
struct Components<Quaternionf>
{
    static constexpr int kCount = 4;
    static float& At(Quaternionf& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : (i == 2 ? v.z : v.w)); }
};

template<class T>
T Zero()
{
    T v{};
    for (int c = 0; c < Components<T>::kCount; ++c)
        Components<T>::At(v, c) = 0;
    return v;
}

constexpr float kTimeTolerance = 0.001f;
constexpr float kDivisionGuard = 0.00001f;

// The key at time x of the segment k0 .. k1 (Hermite value and derivative; stepped parts hold k0).
template<class T>
KeyframeTpl<T> CutKey(const KeyframeTpl<T>& k0, const KeyframeTpl<T>& k1, float x)
{
    KeyframeTpl<T> out = k0;
    out.time = x;
    const float dt = k1.time - k0.time;
    const float t = dt != 0 ? (x - k0.time) / dt : 0.0f;
    if (t < -kDivisionGuard || t > 1 + kDivisionGuard)
    {
        out.value = t < 0 ? k0.value : k1.value;
        out.inSlope = out.outSlope = Zero<T>();
        return out;
    }
    KeyframeTpl<T> a = k0, b = k1;
    bool anyStepped = false;
    for (int c = 0; c < Components<T>::kCount; ++c)
    {
        const float out0 = Components<T>::At(a.outSlope, c);
        const float in1 = Components<T>::At(b.inSlope, c);
        const bool stepped = std::isinf(out0) || std::isinf(in1);
        anyStepped = anyStepped || stepped;
        const float v0 = Components<T>::At(a.value, c);
        const float v1 = Components<T>::At(b.value, c);
        const float m0 = dt * out0;
        const float m1 = dt * in1;
        const float t2 = t * t, t3 = t2 * t;
        float value = (2 * t3 - 3 * t2 + 1) * v0 + (t3 - 2 * t2 + t) * m0 + (-2 * t3 + 3 * t2) * v1 + (t3 - t2) * m1;
        float slope = dt > 1.7453293e-7f ? ((6 * t2 - 6 * t) * v0 + (3 * t2 - 4 * t + 1) * m0 + (6 * t - 6 * t2) * v1 + (3 * t2 - 2 * t) * m1) / dt
                                         : 5729578.0f;
        if (stepped)
        {
            value = v0;
            slope = std::numeric_limits<float>::infinity();
        }
        Components<T>::At(out.value, c) = value;
        Components<T>::At(out.inSlope, c) = slope;
        Components<T>::At(out.outSlope, c) = slope;
    }
    if constexpr (Components<T>::kCount == 4)
        if (anyStepped)
            out.value = k0.value; // a rotation holds its earlier key whole
    return out;
}

template<class T>
int NearestKey(const AnimationCurveTpl<T>& curve, float time)
{
    const auto& keys = curve.GetKeys();
    auto it = std::lower_bound(keys.begin(), keys.end(), time, [](const KeyframeTpl<T>& k, float v) { return k.time < v; });
    if (it == keys.end())
        return int(keys.size()) - 1;
    int index = int(it - keys.begin());
    if (index > 0 && std::fabs(keys[size_t(index - 1)].time - time) <= std::fabs(keys[size_t(index)].time - time))
        return index - 1;
    return index;
}

template<class T>
KeyframeTpl<T> KeyAt(const AnimationCurveTpl<T>& curve, float x)
{
    const int segment = std::max(0, std::min(curve.FindSegment(x), curve.GetKeyCount() - 2));
    if (curve.GetKeyCount() < 2)
    {
        KeyframeTpl<T> k = curve.GetKey(0);
        k.time = x;
        return k;
    }
    return CutKey(curve.GetKey(segment), curve.GetKey(segment + 1), x);
}

template<class T>
bool CutCurveToRange(const AnimationCurveTpl<T>& source, AnimationCurveTpl<T>& destination, float start, float end)
{
    const int n = source.GetKeyCount();
    if (n == 0)
        return false;
    const float firstTime = source.GetKey(0).time;
    const float lastTime = source.GetKey(n - 1).time;
    const float s = std::min(std::max(start, firstTime), lastTime);
    const float e = std::min(std::max(end, firstTime), lastTime);
    int i = NearestKey(source, s);
    int j = NearestKey(source, e);
    if (std::fabs(s - e) <= kTimeTolerance)
        return false;
    dynamic_array<KeyframeTpl<T>> keys(kMemDynamicArray);
    keys.reserve(size_t(std::max(j - i + 3, 3)));
    KeyframeTpl<T> firstKey, lastKey;
    if (std::fabs(s - source.GetKey(i).time) <= kTimeTolerance)
    {
        firstKey = source.GetKey(i);
        ++i;
    }
    else
    {
        const bool after = s > source.GetKey(i).time;
        firstKey = KeyAt(source, s);
        if (after)
            ++i;
    }
    if (std::fabs(e - source.GetKey(j).time) <= kTimeTolerance)
        lastKey = source.GetKey(j);
    else
    {
        const bool after = e > source.GetKey(j).time;
        lastKey = KeyAt(source, e);
        if (after)
            ++j;
    }
    keys.push_back(firstKey);
    for (int k = i; k < j; ++k)
        keys.push_back(source.GetKey(k));
    keys.push_back(lastKey);
    for (KeyframeTpl<T>& key : keys)
        key.time -= start;
    destination.GetKeys() = keys;
    destination.InvalidateCache();
    return true;
}

template<class T>
void SmoothLoopTangent(AnimationCurveTpl<T>& curve, int k)
{
    const int n = curve.GetKeyCount();
    if (n < 2)
        return;
    const int next = k == n - 1 ? 1 : k + 1;
    const int previous = k == 0 ? n - 2 : k - 1;
    KeyframeTpl<T>& key = curve.GetKey(k);
    const KeyframeTpl<T>& a = curve.GetKey(previous);
    const KeyframeTpl<T>& b = curve.GetKey(next);
    const float dtIn = key.time - a.time;
    const float dtOut = b.time - key.time;
    for (int c = 0; c < Components<T>::kCount; ++c)
    {
        const float v = Components<T>::At(key.value, c);
        const float in = std::fabs(dtIn) > kDivisionGuard ? (v - Components<T>::At(const_cast<T&>(a.value), c)) / dtIn : 0.0f;
        const float out = std::fabs(dtOut) > kDivisionGuard ? (Components<T>::At(const_cast<T&>(b.value), c) - v) / dtOut : 0.0f;
        Components<T>::At(key.inSlope, c) = Components<T>::At(key.outSlope, c) = (in + out) * 0.5f;
    }
    curve.InvalidateCache();
}

template<class T>
void AddLoopFrame(AnimationCurveTpl<T>& curve, float time)
{
    if (curve.GetKeyCount() == 0)
        return;
    KeyframeTpl<T> key = curve.GetKey(0);
    key.time = time;
    key.inSlope = key.outSlope = curve.GetKey(0).outSlope;
    curve.AddKey(key);
    SmoothLoopTangent(curve, 0);
    SmoothLoopTangent(curve, curve.GetKeyCount() - 1);
    if constexpr (Components<T>::kCount == 4)
    {
        const int n = curve.GetKeyCount();
        if (n >= 2)
        {
            Quaternionf& last = curve.GetKey(n - 1).value;
            const Quaternionf& before = curve.GetKey(n - 2).value;
            if (last.x * before.x + last.y * before.y + last.z * before.z + last.w * before.w < 0)
            {
                last = Quaternionf(-last.x, -last.y, -last.z, -last.w);
                SmoothLoopTangent(curve, n - 1);
            }
        }
    }
}

template<class Record, class T>
void CopyRecords(std::vector<Record>& from, std::vector<Record>& to, bool loop, float start, float end, float rate,
                 AnimationCurveTpl<T> Record::*member)
{
    for (Record& record : from)
    {
        Record copy;
        if (!CutCurveToRange(record.*member, copy.*member, start, end))
            continue;
        Record cut = record;
        (cut.*member).GetKeys() = (copy.*member).GetKeys();
        (cut.*member).SetPreInfinity(1);
        (cut.*member).SetPostInfinity(1);
        if (loop)
            AddLoopFrame(cut.*member, (end - start) + 1.0f / rate);
        (cut.*member).InvalidateCache();
        to.push_back(cut);
    }
}
} // namespace

void AnimationClip::CopyTimeRange(AnimationClip& source, AnimationClip& destination, bool addLoopFrame, float firstTime, float lastTime)
{
    float start = std::min(firstTime, lastTime);
    float end = std::max(firstTime, lastTime);
    // An open bound is the clip's own.
    std::pair<float, float> range = source.GetRange();
    if (std::isinf(start))
        start = range.first;
    if (std::isinf(end))
        end = range.second;
    const float rate = source.m_SampleRate;
    CopyRecords(source.m_RotationCurves, destination.m_RotationCurves, addLoopFrame, start, end, rate, &QuaternionCurve::curve);
    CopyRecords(source.m_PositionCurves, destination.m_PositionCurves, addLoopFrame, start, end, rate, &Vector3Curve::curve);
    CopyRecords(source.m_ScaleCurves, destination.m_ScaleCurves, addLoopFrame, start, end, rate, &Vector3Curve::curve);
    CopyRecords(source.m_FloatCurves, destination.m_FloatCurves, addLoopFrame, start, end, rate, &FloatCurve::curve);
}
