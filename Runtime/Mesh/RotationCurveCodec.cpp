#include "Runtime/Mesh/RotationCurveCodec.h"

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Hundredths of a second from a non-negative float; NaN gives 0 and huge values saturate.
uint32_t ToHundredths(float seconds)
{
    const float scaled = seconds * 100.0f;
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 4294967296.0f)
        return 0xFFFFFFFFu;
    return uint32_t(scaled);
}

void CopyQuaternion(float* out, const Quaternionf& q)
{
    out[0] = q.x;
    out[1] = q.y;
    out[2] = q.z;
    out[3] = q.w;
}

Quaternionf LoadQuaternion(const float* in)
{
    return Quaternionf(in[0], in[1], in[2], in[3]);
}
} // namespace

void CompressRotationCurve(const AnimationCurveTpl<Quaternionf>& curve, const std::string& path,
                           CompressedAnimationCurve& out)
{
    const auto& keys = curve.GetKeys();
    const size_t n = keys.size();

    float t0 = 0.0f;
    for (size_t i = 0; i < n; ++i)
        if (keys[i].time < t0)
            t0 = keys[i].time;
    std::vector<uint32_t> deltas(n);
    uint32_t previous = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const uint32_t d = ToHundredths(keys[i].time - t0);
        deltas[i] = d - previous;
        previous = d;
    }
    out.m_Times.PackInts(deltas.data(), uint32_t(n));

    std::vector<float> values(n * 4);
    std::vector<float> slopes(n * 8);
    bool slopesEqual = true;
    for (size_t i = 0; i < n; ++i)
    {
        CopyQuaternion(&values[i * 4], keys[i].value);
        CopyQuaternion(&slopes[i * 4], keys[i].inSlope);
        CopyQuaternion(&slopes[(n + i) * 4], keys[i].outSlope);
        for (int c = 0; c < 4; ++c)
            if (slopes[i * 4 + c] != slopes[(n + i) * 4 + c])
                slopesEqual = false;
    }
    out.m_Values.PackQuats(values.data(), uint32_t(n));
    const int slopeCount = int(slopesEqual ? n * 4 : n * 8);
    out.m_Slopes.PackFloats(slopes.data(), 1, 4, slopeCount, 6, false);
    out.m_PreInfinity = curve.GetPreInfinity();
    out.m_PostInfinity = curve.GetPostInfinity();
    out.m_Path = path;
}

bool DecompressRotationCurve(const CompressedAnimationCurve& compressed, AnimationCurveTpl<Quaternionf>& curve,
                             std::string& path)
{
    auto& keys = curve.GetKeys();
    keys.clear();
    curve.InvalidateCache();

    // A key list sized by the times but filled by the values' count would be written past its
    // end; a record whose counts disagree is refused instead.
    const uint32_t n = compressed.m_Values.numItems;
    const uint64_t slopeItems = compressed.m_Slopes.numItems;
    if (compressed.m_Times.numItems != n || (slopeItems != uint64_t(n) * 4 && slopeItems != uint64_t(n) * 8))
        return false;
    // Each value takes four stored bytes: a count beyond them is refused before anything is sized by it.
    if (compressed.m_Values.data.size() < size_t(n) * 4)
        return false;

    // Every element is written by the unpacking before it is read: nothing is cleared first.
    std::unique_ptr<uint32_t[]> deltas(new uint32_t[n]);
    std::unique_ptr<float[]> unpacked(new float[size_t(n) * 4 + size_t(slopeItems)]);
    float* const values = unpacked.get();
    float* const slopes = values + size_t(n) * 4;
    if (n != 0 &&
        (!compressed.m_Times.UnpackInts(deltas.get()) || !compressed.m_Values.UnpackQuats(values) ||
         !compressed.m_Slopes.UnpackFloats(slopes, 1, 4, 0, -1)))
        return false;

    // Keys are copies of one made here (the key's constructor is not inline), then filled.
    keys.resize_initialized(n, KeyframeTpl<Quaternionf>());
    const bool separateOutSlopes = slopeItems == uint64_t(n) * 8;
    uint32_t sum = 0;
    for (uint32_t i = 0; i < n; ++i)
    {
        sum += deltas[i];
        keys[i].time = float(double(sum) * 0.01);
        keys[i].value = LoadQuaternion(values + size_t(i) * 4);
        keys[i].inSlope = LoadQuaternion(slopes + size_t(i) * 4);
        keys[i].outSlope = LoadQuaternion(slopes + (separateOutSlopes ? size_t(n + i) : size_t(i)) * 4);
    }
    curve.SetStoredInfinityModes(compressed.m_PreInfinity, compressed.m_PostInfinity);
    path = compressed.m_Path;
    return true;
}
