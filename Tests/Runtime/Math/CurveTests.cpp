#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"

namespace
{
template<class T>
struct IsDynamicArray : std::false_type
{
};
template<class T, size_t A>
struct IsDynamicArray<dynamic_array<T, A>> : std::true_type
{
};

const float kInf = std::numeric_limits<float>::infinity();

// Walks a field list, recording field names; while "reading" it stores the given values into
// integer fields of those names.
struct RecordingTransfer
{
    bool reading = false;
    std::vector<std::string> names;
    std::map<std::string, int> values;

    bool IsReading() const { return reading; }
    void Align() { names.push_back("<align>"); }
    void SetVersion(int) {}

    template<class T>
    void Transfer(T& data, const char* name, uint32_t = 0)
    {
        names.push_back(name);
        if constexpr (std::is_arithmetic_v<T>)
        {
            auto it = values.find(name);
            if (reading && it != values.end())
                data = (T)it->second;
        }
        else if constexpr (IsDynamicArray<T>::value)
        {
            for (auto& element : data)
                Transfer(element, "data");
        }
        else
        {
            data.Transfer(*this);
        }
    }
};

AnimationCurve LinearCurve()
{
    AnimationCurve curve;
    Keyframe a(0.0f, 0.0f), b(1.0f, 1.0f);
    a.inSlope = a.outSlope = 1.0f;
    b.inSlope = b.outSlope = 1.0f;
    curve.AddKey(a);
    curve.AddKey(b);
    return curve;
}
}

TEST(AnimationCurveTest, EvaluatesInsideAndRepeatsAfterTheEnd)
{
    AnimationCurve curve = LinearCurve();
    EXPECT_FLOAT_EQ(0.5f, curve.Evaluate(0.5f));

    curve.SetPostInfinity(2); // scripting "loop" is repeat
    ASSERT_EQ(kCurveWrapRepeat, curve.GetPostInfinity());
    EXPECT_NEAR(0.25f, curve.Evaluate(1.25f), 1e-6f);
    // The end time itself belongs to the next repetition.
    EXPECT_EQ(0.0f, curve.Evaluate(1.0f));
    EXPECT_FLOAT_EQ(1.0f, curve.GetEvaluationCache().time);
    EXPECT_FLOAT_EQ(2.0f, curve.GetEvaluationCache().timeEnd);
    EXPECT_NEAR(0.75f, curve.Evaluate(3.75f), 1e-6f);
}

TEST(AnimationCurveTest, PingPongEvaluatesWithoutTheCache)
{
    AnimationCurve curve = LinearCurve();
    curve.SetPostInfinity(4);
    ASSERT_EQ(kCurveWrapPingPong, curve.GetPostInfinity());
    EXPECT_NEAR(0.75f, curve.Evaluate(1.25f), 1e-6f);
    EXPECT_NEAR(0.5f, curve.Evaluate(2.5f), 1e-6f);
    EXPECT_EQ(kInf, curve.GetEvaluationCache().time);
    EXPECT_EQ(kInf, curve.GetClampCache().time);
}

TEST(AnimationCurveTest, ClampCachesAThousandUnitsBeforeTheStart)
{
    AnimationCurve curve = LinearCurve();
    curve.SetPreInfinity(0);
    curve.SetPostInfinity(1);
    ASSERT_EQ(kCurveWrapClamp, curve.GetPreInfinity());
    ASSERT_EQ(kCurveWrapClamp, curve.GetPostInfinity());

    EXPECT_EQ(0.0f, curve.Evaluate(-5.0f));
    EXPECT_FLOAT_EQ(-1005.0f, curve.GetEvaluationCache().time);
    EXPECT_EQ(0.0f, curve.GetEvaluationCache().timeEnd);
    // Still a hit: the cache is not refilled.
    curve.GetKey(0).value = 42.0f;
    EXPECT_EQ(0.0f, curve.Evaluate(-900.0f));
    curve.InvalidateCache();
    EXPECT_EQ(42.0f, curve.Evaluate(-900.0f));

    EXPECT_EQ(1.0f, curve.Evaluate(7.0f));
    EXPECT_EQ(1.0f, curve.Evaluate(1.0f));
    EXPECT_EQ(kInf, curve.GetEvaluationCache().timeEnd);
}

TEST(AnimationCurveTest, SteppedKeysHoldTheirValue)
{
    AnimationCurve curve;
    Keyframe a(0.0f, 2.0f), b(1.0f, 5.0f), c(2.0f, 3.0f);
    a.outSlope = kInf;
    curve.AddKey(a);
    curve.AddKey(b);
    curve.AddKey(c);
    EXPECT_EQ(2.0f, curve.Evaluate(0.0f));
    EXPECT_EQ(2.0f, curve.Evaluate(0.99f));
    EXPECT_EQ(5.0f, curve.Evaluate(1.0f));
    EXPECT_EQ(2.0f, curve.EvaluateWithoutCache(0.5f));
    EXPECT_EQ(2.0f, curve.EvaluateClamp(0.5f));
    EXPECT_NE(2.0f, curve.Evaluate(1.5f));

    float value = 9.0f, tangent = 1.0f;
    HandleSteppedCurve(a, b, value);
    HandleSteppedTangent(a, b, tangent);
    EXPECT_EQ(2.0f, value);
    EXPECT_EQ(kInf, tangent);
}

TEST(AnimationCurveTest, CachedAndUncachedEvaluationAgree)
{
    AnimationCurve curve;
    const float times[] = {0.0f, 0.3f, 0.35f, 1.0f, 2.5f, 2.6f, 4.0f};
    const float values[] = {1.0f, -2.0f, 0.5f, 3.0f, 3.0f, -1.0f, 0.0f};
    for (int i = 0; i < 7; ++i)
    {
        Keyframe key(times[i], values[i]);
        key.inSlope = (float)i - 3.0f;
        key.outSlope = 2.0f - (float)i * 0.5f;
        ASSERT_EQ(i, curve.AddKey(key));
    }
    for (int pre : {0, 2, 4})
    {
        for (int post : {0, 2, 4})
        {
            curve.SetPreInfinity(pre);
            curve.SetPostInfinity(post);
            // Forward, then backward, so the hinted search moves both ways.
            for (float t = -5.0f; t <= 9.0f; t += 0.037f)
                EXPECT_NEAR(curve.EvaluateWithoutCache(t), curve.Evaluate(t), 2e-3f) << pre << " " << post << " " << t;
            for (float t = 9.0f; t >= -5.0f; t -= 0.23f)
                EXPECT_NEAR(curve.EvaluateWithoutCache(t), curve.Evaluate(t), 2e-3f) << pre << " " << post << " " << t;
        }
    }
    for (float t = -1.0f; t <= 5.0f; t += 0.05f)
        EXPECT_NEAR(curve.EvaluateWithoutCache(std::fmin(std::fmax(t, 0.0f), 4.0f)), curve.EvaluateClamp(t), 2e-3f) << t;
    // Evaluating at a key time hits the key's value.
    curve.SetPreInfinity(0);
    curve.SetPostInfinity(0);
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(values[i], curve.Evaluate(times[i]), 1e-5f) << i;
}

TEST(AnimationCurveTest, KeyEditing)
{
    AnimationCurve curve;
    EXPECT_EQ(kInf, curve.GetRange().first);
    EXPECT_EQ(-kInf, curve.GetRange().second);
    EXPECT_EQ(0.0f, curve.Evaluate(3.0f));
    EXPECT_EQ(0.0f, curve.EvaluateClamp(3.0f));
    EXPECT_EQ(-1, curve.FindSegment(0.5f));

    EXPECT_EQ(0, curve.AddKey(Keyframe(1.0f, 10.0f)));
    EXPECT_EQ(10.0f, curve.Evaluate(-100.0f)); // one key: its value everywhere
    EXPECT_EQ(1, curve.AddKey(Keyframe(3.0f, 30.0f)));
    EXPECT_EQ(1, curve.AddKey(Keyframe(2.0f, 20.0f)));
    EXPECT_EQ(0, curve.AddKey(Keyframe(0.0f, 0.0f)));
    EXPECT_EQ(-1, curve.AddKey(Keyframe(2.0f, 99.0f)));
    ASSERT_EQ(4, curve.GetKeyCount());
    EXPECT_EQ(20.0f, curve.GetKey(2).value);

    EXPECT_EQ(-1, curve.FindSegment(0.0f));
    EXPECT_EQ(0, curve.FindSegment(0.5f));
    EXPECT_EQ(0, curve.FindSegment(1.0f));
    EXPECT_EQ(2, curve.FindSegment(2.5f));
    EXPECT_EQ(-1, curve.FindSegment(3.0f));

    curve.Evaluate(1.5f);
    curve.GetKey(1).inSlope = 4.0f;
    curve.GetKey(1).outSlope = -2.0f;
    curve.ScaleTime(2.0f);
    EXPECT_EQ(kInf, curve.GetEvaluationCache().time);
    EXPECT_EQ(2.0f, curve.GetKey(1).time);
    EXPECT_EQ(2.0f, curve.GetKey(1).inSlope);
    EXPECT_EQ(-1.0f, curve.GetKey(1).outSlope);
    EXPECT_EQ(6.0f, curve.GetRange().second);

    curve.Evaluate(1.5f);
    curve.RemoveKeys(1, 3);
    EXPECT_EQ(kInf, curve.GetEvaluationCache().time);
    ASSERT_EQ(2, curve.GetKeyCount());
    EXPECT_EQ(30.0f, curve.GetKey(1).value);
}

TEST(AnimationCurveTest, VectorAndQuaternionInstances)
{
    AnimationCurveVec3 vec;
    KeyframeTpl<Vector3f> a(0.0f, Vector3f(0, 0, 0)), b(1.0f, Vector3f(1, 2, 3));
    a.outSlope = Vector3f(kInf, 0, 0);
    b.inSlope = Vector3f(0, 0, 0);
    vec.AddKey(a);
    vec.AddKey(b);
    // Only x is stepped.
    const Vector3f v = vec.EvaluateClamp(0.5f);
    EXPECT_EQ(0.0f, v.x);
    EXPECT_FLOAT_EQ(1.0f, v.y);
    EXPECT_FLOAT_EQ(1.5f, v.z);
    EXPECT_EQ(Vector3f(1, 2, 3), vec.EvaluateClamp(5.0f));
    EXPECT_EQ(Vector3f(0, 0, 0), vec.EvaluateClamp(-5.0f));

    AnimationCurveQuat quat;
    KeyframeTpl<Quaternionf> qa(0.0f, Quaternionf(0, 0, 0, 1)), qb(2.0f, Quaternionf(0, 1, 0, 0));
    qa.inSlope = qa.outSlope = Quaternionf(0, 0, 0, 0);
    qb.inSlope = qb.outSlope = Quaternionf(0, 0, 0, 0);
    quat.AddKey(qa);
    quat.AddKey(qb);
    // Raw cubic, not normalised: halfway is (0, 0.5, 0, 0.5).
    const Quaternionf mid = quat.EvaluateClamp(1.0f);
    EXPECT_FLOAT_EQ(0.5f, mid.y);
    EXPECT_FLOAT_EQ(0.5f, mid.w);

    // One stepped component steps all four.
    quat.GetKey(0).outSlope = Quaternionf(0, 0, kInf, 0);
    quat.InvalidateCache();
    EXPECT_EQ(Quaternionf(0, 0, 0, 1), quat.EvaluateClamp(1.0f));
    Quaternionf tangent(1, 1, 1, 1);
    HandleSteppedTangent(quat.GetKey(0), quat.GetKey(1), tangent);
    EXPECT_EQ(1.0f, tangent.x);
    EXPECT_EQ(kInf, tangent.z);
}

TEST(AnimationCurveTest, FieldListAndCacheResetOnTransfer)
{
    AnimationCurve curve = LinearCurve();
    curve.Evaluate(0.5f);
    RecordingTransfer transfer;
    curve.Transfer(transfer);
    const std::vector<std::string> expected = {"m_Curve", "data", "time", "value", "inSlope", "outSlope", "data", "time",
        "value", "inSlope", "outSlope", "<align>", "m_PreInfinity", "m_PostInfinity"};
    EXPECT_EQ(expected, transfer.names);
    EXPECT_EQ(kInf, curve.GetEvaluationCache().time);
}

TEST(GradientTest, DefaultAndFieldList)
{
    Gradient g;
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), g.m_Keys[0]);
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), g.m_Keys[1]);
    EXPECT_EQ(ColorRGBA32(0, 0, 0, 0), g.m_Keys[7]);
    EXPECT_EQ(65535, g.m_ColorTimes[1]);
    EXPECT_EQ(65535, g.m_AlphaTimes[1]);
    EXPECT_EQ(2, g.m_NumColorKeys);

    RecordingTransfer transfer;
    g.Transfer(transfer);
    ASSERT_EQ(8u * 2 + 8 + 8 + 2 + 1, transfer.names.size());
    EXPECT_EQ("key0", transfer.names[0]);
    EXPECT_EQ("rgba", transfer.names[1]);
    EXPECT_EQ("key7", transfer.names[14]);
    EXPECT_EQ("ctime0", transfer.names[16]);
    EXPECT_EQ("atime7", transfer.names[31]);
    EXPECT_EQ("m_NumColorKeys", transfer.names[32]);
    EXPECT_EQ("m_NumAlphaKeys", transfer.names[33]);
    EXPECT_EQ("<align>", transfer.names[34]);
}

TEST(GradientTest, ReadingRepairsShortKeyLists)
{
    Gradient g;
    g.m_Keys[0] = ColorRGBA32(10, 20, 30, 40);
    g.m_Keys[1] = ColorRGBA32(1, 2, 3, 4);
    g.m_ColorTimes[0] = 500;
    g.m_AlphaTimes[0] = 600;

    RecordingTransfer read;
    read.reading = true;
    read.values["m_NumColorKeys"] = 1;
    read.values["m_NumAlphaKeys"] = 12;
    g.Transfer(read);
    EXPECT_EQ(2, g.m_NumColorKeys);
    EXPECT_EQ(ColorRGBA32(10, 20, 30, 4), g.m_Keys[1]);
    EXPECT_EQ(0, g.m_ColorTimes[0]);
    EXPECT_EQ(65535, g.m_ColorTimes[1]);
    EXPECT_EQ(600, g.m_AlphaTimes[0]);
    EXPECT_EQ(8, g.m_NumAlphaKeys);

    read.values["m_NumColorKeys"] = 2;
    read.values["m_NumAlphaKeys"] = 0;
    g.Transfer(read);
    EXPECT_EQ(2, g.m_NumAlphaKeys);
    EXPECT_EQ(40, g.m_Keys[1].a);
    EXPECT_EQ(0, g.m_AlphaTimes[0]);
}

TEST(GradientTest, OptimizedTable)
{
    OptimizedGradient table;
    Gradient().BuildOptimized(table);
    EXPECT_EQ(2u, table.GetCount());
    EXPECT_EQ(0u, table.GetTime(0));
    EXPECT_EQ(65535u, table.GetTime(1));
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255).GetUInt32(), table.GetColor(0));
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255).GetUInt32(), table.GetColor(1));
    EXPECT_EQ(257u, table.GetReciprocal(1));

    // Colour white -> black over the whole range; alpha 0 -> 255 over the first half.
    Gradient g;
    g.m_Keys[0] = ColorRGBA32(255, 255, 0, 0);
    g.m_Keys[1] = ColorRGBA32(0, 0, 0, 255);
    g.m_AlphaTimes[1] = 32768;
    g.BuildOptimized(table);
    ASSERT_EQ(3u, table.GetCount());
    EXPECT_EQ(32768u, table.GetTime(1));
    // Weight 128 of 256: 255 + floor(-255 * 128 / 256) = 127.
    ColorRGBA32 mid;
    mid.SetUInt32(table.GetColor(1));
    EXPECT_EQ(ColorRGBA32(127, 127, 0, 255), mid);
    ColorRGBA32 last;
    last.SetUInt32(table.GetColor(2));
    EXPECT_EQ(ColorRGBA32(0, 0, 0, 255), last);
    EXPECT_EQ(1u + (1u << 24) / 32768u, table.GetReciprocal(1));
    EXPECT_EQ(1u + (1u << 24) / 32767u, table.GetReciprocal(2));

    // Duplicate times collapse; unsorted key times are sorted.
    Gradient h;
    h.m_NumColorKeys = 3;
    h.m_ColorTimes[0] = 0;
    h.m_ColorTimes[1] = 40000;
    h.m_ColorTimes[2] = 65535;
    h.m_Keys[2] = ColorRGBA32(0, 0, 0, 0);
    h.m_AlphaTimes[1] = 40000;
    h.m_NumAlphaKeys = 2;
    h.BuildOptimized(table);
    ASSERT_EQ(3u, table.GetCount());
    EXPECT_EQ(40000u, table.GetTime(1));
}
