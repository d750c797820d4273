#include "Runtime/Math/AnimationCurve.h"

#include <algorithm>
#include <limits>

namespace
{
const float kInfinity = std::numeric_limits<float>::infinity();

template<class T> T Zero();
template<> float Zero<float>() { return 0.0f; }
template<> Vector3f Zero<Vector3f>() { return Vector3f(0.0f, 0.0f, 0.0f); }
template<> Quaternionf Zero<Quaternionf>() { return Quaternionf(0.0f, 0.0f, 0.0f, 0.0f); }

// Clears the cubic of the stepped components: the segment then holds the left key's value.
void ApplySteppedCache(const KeyframeTpl<float>& lhs, const KeyframeTpl<float>& rhs, float coeff[4])
{
    if (lhs.outSlope == kInfinity || rhs.inSlope == kInfinity)
    {
        coeff[0] = coeff[1] = coeff[2] = 0.0f;
        coeff[3] = lhs.value;
    }
}

void ApplySteppedCache(const KeyframeTpl<Vector3f>& lhs, const KeyframeTpl<Vector3f>& rhs, Vector3f coeff[4])
{
    for (int i = 0; i < 3; ++i)
    {
        if (lhs.outSlope[i] == kInfinity || rhs.inSlope[i] == kInfinity)
        {
            coeff[0][i] = coeff[1][i] = coeff[2][i] = 0.0f;
            coeff[3][i] = lhs.value[i];
        }
    }
}

bool AnyStepped(const KeyframeTpl<Quaternionf>& lhs, const KeyframeTpl<Quaternionf>& rhs)
{
    for (int i = 0; i < 4; ++i)
    {
        if (lhs.outSlope[i] == kInfinity || rhs.inSlope[i] == kInfinity)
            return true;
    }
    return false;
}

void ApplySteppedCache(const KeyframeTpl<Quaternionf>& lhs, const KeyframeTpl<Quaternionf>& rhs, Quaternionf coeff[4])
{
    if (AnyStepped(lhs, rhs))
    {
        coeff[0] = coeff[1] = coeff[2] = Zero<Quaternionf>();
        coeff[3] = lhs.value;
    }
}

template<class T>
T HermiteInterpolate(float t, const T& p0, const T& m0, const T& m1, const T& p1)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float a = 2.0f * t3 - 3.0f * t2 + 1.0f;
    const float b = t3 - 2.0f * t2 + t;
    const float c = t3 - t2;
    const float d = -2.0f * t3 + 3.0f * t2;
    return p0 * a + m0 * b + m1 * c + p1 * d;
}
}

void HandleSteppedCurve(const KeyframeTpl<float>& lhs, const KeyframeTpl<float>& rhs, float& value)
{
    if (lhs.outSlope == kInfinity || rhs.inSlope == kInfinity)
        value = lhs.value;
}

void HandleSteppedCurve(const KeyframeTpl<Vector3f>& lhs, const KeyframeTpl<Vector3f>& rhs, Vector3f& value)
{
    for (int i = 0; i < 3; ++i)
    {
        if (lhs.outSlope[i] == kInfinity || rhs.inSlope[i] == kInfinity)
            value[i] = lhs.value[i];
    }
}

void HandleSteppedCurve(const KeyframeTpl<Quaternionf>& lhs, const KeyframeTpl<Quaternionf>& rhs, Quaternionf& value)
{
    if (AnyStepped(lhs, rhs))
        value = lhs.value;
}

void HandleSteppedTangent(const KeyframeTpl<float>& lhs, const KeyframeTpl<float>& rhs, float& tangent)
{
    if (lhs.outSlope == kInfinity || rhs.inSlope == kInfinity)
        tangent = kInfinity;
}

void HandleSteppedTangent(const KeyframeTpl<Vector3f>& lhs, const KeyframeTpl<Vector3f>& rhs, Vector3f& tangent)
{
    for (int i = 0; i < 3; ++i)
    {
        if (lhs.outSlope[i] == kInfinity || rhs.inSlope[i] == kInfinity)
            tangent[i] = kInfinity;
    }
}

void HandleSteppedTangent(const KeyframeTpl<Quaternionf>& lhs, const KeyframeTpl<Quaternionf>& rhs, Quaternionf& tangent)
{
    for (int i = 0; i < 4; ++i)
    {
        if (lhs.outSlope[i] == kInfinity || rhs.inSlope[i] == kInfinity)
            tangent[i] = kInfinity;
    }
}

template<class T>
KeyframeTpl<T>::KeyframeTpl() : time(0.0f), value(Zero<T>()), inSlope(Zero<T>()), outSlope(Zero<T>())
{
}

template<class T>
KeyframeTpl<T>::KeyframeTpl(float t, const T& v) : time(t), value(v), inSlope(Zero<T>()), outSlope(Zero<T>())
{
}

template<class T>
void AnimationCurveTpl<T>::Cache::Invalidate()
{
    index = 0;
    time = kInfinity;
    timeEnd = kInfinity;
    for (T& c : coeff)
        c = Zero<T>();
}

template<class T>
AnimationCurveTpl<T>::AnimationCurveTpl(MemLabelIdentifier label)
    : m_Curve(label), m_PreInfinity(kCurveWrapClamp), m_PostInfinity(kCurveWrapClamp)
{
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::InvalidateCache()
{
    m_Cache.Invalidate();
    m_ClampCache.Invalidate();
}

template<class T>
T AnimationCurveTpl<T>::EvaluateCache(const Cache& cache, float t) const
{
    const float d = t - cache.time;
    return cache.coeff[3] + (cache.coeff[2] + (cache.coeff[1] + cache.coeff[0] * d) * d) * d;
}

template<class T>
void AnimationCurveTpl<T>::SetConstantCache(Cache& cache, float time, float timeEnd, int index, const T& value) const
{
    cache.index = index;
    cache.time = time;
    cache.timeEnd = timeEnd;
    cache.coeff[0] = cache.coeff[1] = cache.coeff[2] = Zero<T>();
    cache.coeff[3] = value;
}

template<class T>
void AnimationCurveTpl<T>::FindIndexForSampling(const Cache& cache, float t, int& lhs, int& rhs) const
{
    const int n = (int)m_Curve.size();
    const int a = cache.index;
    if (a != -1 && a >= 0 && a < n)
    {
        if (t > m_Curve[a].time)
        {
            for (int i = 0; i < 3; ++i)
            {
                if (a + i + 1 < n && t < m_Curve[a + i + 1].time)
                {
                    lhs = a + i;
                    rhs = std::min(a + i + 1, n - 1);
                    return;
                }
            }
        }
        else
        {
            for (int i = 0; i < 3; ++i)
            {
                if (a - i >= 0 && t >= m_Curve[a - i].time)
                {
                    lhs = a - i;
                    rhs = std::min(a - i + 1, n - 1);
                    return;
                }
            }
        }
    }

    const Keyframe* found = std::upper_bound(m_Curve.begin(), m_Curve.end(), t,
        [](float time, const Keyframe& key) { return time < key.time; });
    const int u = (int)(found - m_Curve.begin());
    // A time before the first key (rounding in the wrap arithmetic) uses the first segment
    // rather than a key before the array.
    lhs = std::max(u - 1, 0);
    rhs = std::min(u, n - 1);
}

template<class T>
void AnimationCurveTpl<T>::CalculateCacheData(Cache& cache, int lhsIndex, int rhsIndex, float timeOffset) const
{
    const Keyframe& lhs = m_Curve[lhsIndex];
    const Keyframe& rhs = m_Curve[rhsIndex];
    cache.index = lhsIndex;
    cache.time = lhs.time + timeOffset;
    cache.timeEnd = rhs.time + timeOffset;

    const float dx = std::max(rhs.time - lhs.time, 0.0001f);
    const T dy = rhs.value - lhs.value;
    const T m1 = lhs.outSlope;
    const T m2 = rhs.inSlope;
    const float k = 1.0f / (dx * dx);

    cache.coeff[0] = (m1 * dx + m2 * dx - dy * 2.0f) * k / dx;
    cache.coeff[1] = (dy * 3.0f - m1 * 2.0f * dx - m2 * dx) * k;
    cache.coeff[2] = m1;
    cache.coeff[3] = lhs.value;
    ApplySteppedCache(lhs, rhs, cache.coeff);
}

template<class T>
float AnimationCurveTpl<T>::WrapTime(float t) const
{
    const float begin = m_Curve[0].time;
    const float end = m_Curve[m_Curve.size() - 1].time;
    int mode;
    if (t < begin)
        mode = m_PreInfinity;
    else if (t > end)
        mode = m_PostInfinity;
    else
        return t;

    if (mode == kCurveWrapClamp)
        return t < begin ? begin : end;

    const float d = t - begin;
    const float length = end - begin;
    if (mode == kCurveWrapPingPong)
    {
        const float r = d - 2.0f * length * std::floor(d / (2.0f * length)) - length;
        return begin + (length - std::fabs(r));
    }
    return begin + (d - length * std::floor(d / length));
}

template<class T>
T AnimationCurveTpl<T>::EvaluateWithoutCache(float t) const
{
    const int n = (int)m_Curve.size();
    if (n == 0)
        return Zero<T>();
    if (n == 1)
        return m_Curve[0].value;

    const float w = WrapTime(t);
    int lhsIndex, rhsIndex;
    FindIndexForSampling(m_Cache, w, lhsIndex, rhsIndex);
    const Keyframe& lhs = m_Curve[lhsIndex];
    const Keyframe& rhs = m_Curve[rhsIndex];

    const float dx = rhs.time - lhs.time;
    if (dx == 0.0f)
        return lhs.value;
    const float u = (w - lhs.time) / dx;
    const T m1 = lhs.outSlope * dx;
    const T m2 = rhs.inSlope * dx;
    T value = HermiteInterpolate(u, lhs.value, m1, m2, rhs.value);
    HandleSteppedCurve(lhs, rhs, value);
    return value;
}

template<class T>
T AnimationCurveTpl<T>::Evaluate(float t) const
{
    const int n = (int)m_Curve.size();
    if (n == 1)
        return m_Curve[0].value;
    if (t >= m_Cache.time && t < m_Cache.timeEnd)
        return EvaluateCache(m_Cache, t);
    if (n == 0)
        return Zero<T>();

    const float begin = m_Curve[0].time;
    const float end = m_Curve[n - 1].time;
    int lhs, rhs;
    if (t >= end)
    {
        if (m_PostInfinity == kCurveWrapRepeat)
        {
            const float d = t - begin;
            const float length = end - begin;
            float w = begin + (d - length * std::floor(d / length));
            w = Clamp(w, begin, end);
            FindIndexForSampling(m_Cache, w, lhs, rhs);
            CalculateCacheData(m_Cache, lhs, rhs, t - w);
        }
        else if (m_PostInfinity == kCurveWrapClamp)
        {
            SetConstantCache(m_Cache, end, kInfinity, n - 1, m_Curve[n - 1].value);
        }
        else
        {
            return EvaluateWithoutCache(t);
        }
    }
    else if (t < begin)
    {
        if (m_PreInfinity == kCurveWrapRepeat)
        {
            const float d = t - begin;
            const float length = end - begin;
            const float w = begin + (d - length * std::floor(d / length));
            FindIndexForSampling(m_Cache, w, lhs, rhs);
            CalculateCacheData(m_Cache, lhs, rhs, t - w);
        }
        else if (m_PreInfinity == kCurveWrapClamp)
        {
            SetConstantCache(m_Cache, t - 1000.0f, begin, 0, m_Curve[0].value);
        }
        else
        {
            return EvaluateWithoutCache(t);
        }
    }
    else
    {
        FindIndexForSampling(m_Cache, t, lhs, rhs);
        CalculateCacheData(m_Cache, lhs, rhs, 0.0f);
    }
    return EvaluateCache(m_Cache, t);
}

template<class T>
T AnimationCurveTpl<T>::EvaluateClamp(float t) const
{
    const int n = (int)m_Curve.size();
    if (n == 1)
        return m_Curve[0].value;
    if (t >= m_ClampCache.time && t < m_ClampCache.timeEnd)
        return EvaluateCache(m_ClampCache, t);
    if (n == 0)
        return Zero<T>();

    const float begin = m_Curve[0].time;
    const float end = m_Curve[n - 1].time;
    if (t > end)
    {
        SetConstantCache(m_ClampCache, end, kInfinity, n - 1, m_Curve[n - 1].value);
    }
    else if (t < begin)
    {
        SetConstantCache(m_ClampCache, t - 1000.0f, begin, 0, m_Curve[0].value);
    }
    else
    {
        int lhs, rhs;
        FindIndexForSampling(m_ClampCache, t, lhs, rhs);
        CalculateCacheData(m_ClampCache, lhs, rhs, 0.0f);
    }
    return EvaluateCache(m_ClampCache, t);
}

template<class T>
int AnimationCurveTpl<T>::AddKey(const Keyframe& key)
{
    InvalidateCache();
    Keyframe* position = std::lower_bound(m_Curve.begin(), m_Curve.end(), key.time,
        [](const Keyframe& k, float time) { return k.time < time; });
    if (position != m_Curve.end() && position->time == key.time)
        return -1;
    const int index = (int)(position - m_Curve.begin());
    m_Curve.insert(position, key);
    return index;
}

template<class T>
void AnimationCurveTpl<T>::RemoveKeys(int first, int last)
{
    InvalidateCache();
    const int n = (int)m_Curve.size();
    first = std::clamp(first, 0, n);
    last = std::clamp(last, first, n);
    m_Curve.erase(m_Curve.begin() + first, m_Curve.begin() + last);
}

template<class T>
std::pair<float, float> AnimationCurveTpl<T>::GetRange() const
{
    if (m_Curve.empty())
        return std::make_pair(kInfinity, -kInfinity);
    return std::make_pair(m_Curve[0].time, m_Curve[m_Curve.size() - 1].time);
}

template<class T>
int AnimationCurveTpl<T>::FindSegment(float t) const
{
    const int n = (int)m_Curve.size();
    if (n == 0 || t <= m_Curve[0].time || t >= m_Curve[n - 1].time)
        return -1;
    const Keyframe* position = std::lower_bound(m_Curve.begin(), m_Curve.end(), t,
        [](const Keyframe& k, float time) { return k.time < time; });
    const int index = (int)(position - m_Curve.begin()) - 1;
    return std::clamp(index, 0, n - 2);
}

template<class T>
void AnimationCurveTpl<T>::ScaleTime(float factor)
{
    for (Keyframe& key : m_Curve)
    {
        key.time *= factor;
        key.inSlope = key.inSlope / factor;
        key.outSlope = key.outSlope / factor;
    }
    InvalidateCache();
}

namespace
{
int ScriptingWrapModeToInternal(int mode)
{
    if (mode == 2)
        return kCurveWrapRepeat;
    if (mode == 4)
        return kCurveWrapPingPong;
    return kCurveWrapClamp;
}
}

template<class T>
void AnimationCurveTpl<T>::SetPreInfinity(int mode)
{
    m_PreInfinity = ScriptingWrapModeToInternal(mode);
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::SetPostInfinity(int mode)
{
    m_PostInfinity = ScriptingWrapModeToInternal(mode);
    InvalidateCache();
}

template struct KeyframeTpl<float>;
template struct KeyframeTpl<Vector3f>;
template struct KeyframeTpl<Quaternionf>;
template class AnimationCurveTpl<float>;
template class AnimationCurveTpl<Vector3f>;
template class AnimationCurveTpl<Quaternionf>;
