#pragma once

#include <utility>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Serialization/DeclareSerialize.h"

// One Hermite key. A slope component of +infinity marks a stepped (constant) segment.
template<class T>
struct KeyframeTpl
{
    float time;
    T value;
    T inSlope;
    T outSlope;

    KeyframeTpl();
    KeyframeTpl(float t, const T& v);

    DECLARE_SERIALIZE_TYPE("Keyframe", true, false)

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
        transfer.Transfer(inSlope, "inSlope");
        transfer.Transfer(outSlope, "outSlope");
    }
};
typedef KeyframeTpl<float> Keyframe;

static_assert(sizeof(KeyframeTpl<float>) == 16, "float keys are 16 bytes");
static_assert(sizeof(KeyframeTpl<Vector3f>) == 40, "Vector3f keys are 40 bytes");
static_assert(sizeof(KeyframeTpl<Quaternionf>) == 52, "Quaternionf keys are 52 bytes");

// Wrap modes as stored in m_PreInfinity and m_PostInfinity.
enum CurveWrapMode
{
    kCurveWrapPingPong = 0,
    kCurveWrapRepeat = 1,
    kCurveWrapClamp = 2
};

template<class T>
class AnimationCurveTpl
{
public:
    typedef KeyframeTpl<T> Keyframe;
    typedef dynamic_array<Keyframe> KeyframeContainer;

    // One cached cubic segment: value = c3 + d (c2 + d (c1 + d c0)), d = t - time, for
    // time <= t < timeEnd.
    struct Cache
    {
        int index;
        float time;
        float timeEnd;
        T coeff[4];

        void Invalidate();
    };

    explicit AnimationCurveTpl(MemLabelIdentifier label = kMemAnimation);

    T Evaluate(float t) const;
    T EvaluateClamp(float t) const;
    T EvaluateWithoutCache(float t) const;
    float WrapTime(float t) const;

    void FindIndexForSampling(const Cache& cache, float t, int& lhs, int& rhs) const;
    void CalculateCacheData(Cache& cache, int lhs, int rhs, float timeOffset) const;
    void InvalidateCache();

    // Index of the inserted key, or -1 when a key with exactly that time exists.
    int AddKey(const Keyframe& key);
    // Erases the keys at positions [first, last).
    void RemoveKeys(int first, int last);
    std::pair<float, float> GetRange() const;
    int FindSegment(float t) const;
    void ScaleTime(float factor);

    // Scripting wrap modes: 2 repeat, 4 ping-pong, anything else clamp.
    void SetPreInfinity(int mode);
    void SetPostInfinity(int mode);
    // Stored wrap modes, as m_PreInfinity and m_PostInfinity hold them.
    void SetStoredInfinityModes(int preInfinity, int postInfinity)
    {
        m_PreInfinity = preInfinity;
        m_PostInfinity = postInfinity;
        InvalidateCache();
    }
    int GetPreInfinity() const { return m_PreInfinity; }
    int GetPostInfinity() const { return m_PostInfinity; }

    int GetKeyCount() const { return (int)m_Curve.size(); }
    Keyframe& GetKey(int index) { return m_Curve[index]; }
    const Keyframe& GetKey(int index) const { return m_Curve[index]; }
    // Direct access to the keys; call InvalidateCache after changing them.
    KeyframeContainer& GetKeys() { return m_Curve; }
    const KeyframeContainer& GetKeys() const { return m_Curve; }

    const Cache& GetEvaluationCache() const { return m_Cache; }
    const Cache& GetClampCache() const { return m_ClampCache; }

    DECLARE_SERIALIZE_TYPE("AnimationCurve", false, false)

    // The asset format: "m_Curve", "m_PreInfinity", "m_PostInfinity". The evaluation caches are
    // not part of it and start over after every transfer.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Curve, "m_Curve", 1);
        transfer.Align();
        transfer.Transfer(m_PreInfinity, "m_PreInfinity", 1);
        transfer.Transfer(m_PostInfinity, "m_PostInfinity", 1);
        InvalidateCache();
    }

private:
    T EvaluateCache(const Cache& cache, float t) const;
    void SetConstantCache(Cache& cache, float time, float timeEnd, int index, const T& value) const;

    mutable Cache m_Cache;
    mutable Cache m_ClampCache;
    KeyframeContainer m_Curve;
    int m_PreInfinity;
    int m_PostInfinity;
};

typedef AnimationCurveTpl<float> AnimationCurve;
typedef AnimationCurveTpl<Vector3f> AnimationCurveVec3;
typedef AnimationCurveTpl<Quaternionf> AnimationCurveQuat;

extern template struct KeyframeTpl<float>;
extern template struct KeyframeTpl<Vector3f>;
extern template struct KeyframeTpl<Quaternionf>;
extern template class AnimationCurveTpl<float>;
extern template class AnimationCurveTpl<Vector3f>;
extern template class AnimationCurveTpl<Quaternionf>;

// Replace an interpolated value by the left key's value where a slope is stepped.
void HandleSteppedCurve(const KeyframeTpl<float>& lhs, const KeyframeTpl<float>& rhs, float& value);
void HandleSteppedCurve(const KeyframeTpl<Vector3f>& lhs, const KeyframeTpl<Vector3f>& rhs, Vector3f& value);
void HandleSteppedCurve(const KeyframeTpl<Quaternionf>& lhs, const KeyframeTpl<Quaternionf>& rhs, Quaternionf& value);
// Set the derivative to +infinity where a slope is stepped.
void HandleSteppedTangent(const KeyframeTpl<float>& lhs, const KeyframeTpl<float>& rhs, float& tangent);
void HandleSteppedTangent(const KeyframeTpl<Vector3f>& lhs, const KeyframeTpl<Vector3f>& rhs, Vector3f& tangent);
void HandleSteppedTangent(const KeyframeTpl<Quaternionf>& lhs, const KeyframeTpl<Quaternionf>& rhs, Quaternionf& tangent);
