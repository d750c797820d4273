#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Terrain/SpeedTreeWindAsset.h"

namespace
{
constexpr float kWindFloatEpsilon = 1.1920929e-7f;

void NormalizeWind(const float in[3], float out[3])
{
    const float length = std::sqrt(in[0] * in[0] + in[1] * in[1] + in[2] * in[2]);
    for (int i = 0; i < 3; ++i)
        out[i] = length > 0.0f ? in[i] / length : 0.0f;
}

// Where a strength falls among the ten samples of a table.
struct WindSample
{
    int first = 0;
    int second = 0;
    float fraction = 0.0f;
    float Of(const float (&table)[10]) const { return (1.0f - fraction) * table[first] + fraction * table[second]; }
};

WindSample SampleAt(float w)
{
    WindSample sample;
    const int k = int(w * 9.0f); // w is already clamped to [0, 1]
    if (k > 8)
    {
        sample.first = sample.second = 9;
        return sample;
    }
    sample.first = k;
    sample.second = k + 1;
    sample.fraction = w * 9.0f - float(k);
    return sample;
}

float TwitchSharpness(const SWindGroup& group, const float (&oscillation)[10], const WindSample& sample)
{
    const float s = sample.Of(oscillation);
    if (s < kWindFloatEpsilon)
        return 0.0f;
    return (1.0f / s) * group.m_fTwitchSharpness * 10.0f;
}

void SetVector(float (&v)[4], float x, float y, float z, float w)
{
    v[0] = x;
    v[1] = y;
    v[2] = z;
    v[3] = w;
}
} // namespace

void SpeedTreeWind::SetWind(float x, float y, float z, float strength)
{
    if (x != m_TargetDirection[0] || y != m_TargetDirection[1] || z != m_TargetDirection[2])
    {
        std::memcpy(m_DirectionAtStart, m_CurrentDirection, sizeof(m_DirectionAtStart));
        m_DirectionStartTime = m_LastTime;
        m_TargetDirection[0] = x;
        m_TargetDirection[1] = y;
        m_TargetDirection[2] = z;
        const float half[3] = {(m_CurrentDirection[0] + x) * 0.5f, (m_CurrentDirection[1] + y) * 0.5f,
                               (m_CurrentDirection[2] + z) * 0.5f};
        NormalizeWind(half, m_MiddleDirection);
        const float dot = m_CurrentDirection[0] * x + m_CurrentDirection[1] * y + m_CurrentDirection[2] * z;
        const float l = 1.0f - (dot + 1.0f) * 0.5f;
        const float r = m_sParams.m_fDirectionResponse;
        m_DirectionEndTime = m_LastTime + double(r * l + 0.5f * r * (1.0f - l));
    }
    if (strength != m_TargetStrength)
    {
        m_StrengthStartTime = m_LastTime;
        const float f = std::fabs(strength - m_CurrentStrength);
        const float q = m_sParams.m_fStrengthResponse;
        m_StrengthEndTime = m_LastTime + double(q * f + 0.5f * q * (1.0f - f));
        m_StrengthAtStart = m_CurrentStrength;
        m_TargetStrength = strength;
    }
}

bool SpeedTreeWind::IsChanging() const
{
    return m_CurrentDirection[0] != m_TargetDirection[0] || m_CurrentDirection[1] != m_TargetDirection[1] ||
           m_CurrentDirection[2] != m_TargetDirection[2] || m_CurrentStrength != m_TargetStrength;
}

void SpeedTreeWind::CopyParameters(const SpeedTreeWind& source)
{
    m_sParams = source.m_sParams;
    std::memcpy(m_afBranchWindAnchor, source.m_afBranchWindAnchor, sizeof(m_afBranchWindAnchor));
    m_fMaxBranchLevel1Length = source.m_fMaxBranchLevel1Length;
    std::memcpy(m_abOptions, source.m_abOptions, sizeof(m_abOptions));
}

void SpeedTreeWind::AddPhaseDeltas(float phases[10]) const
{
    for (int i = 0; i < 10; ++i)
        phases[i] += m_PhaseIncrements[i];
}

void SpeedTreeWind::ComputeBranchAnchor(float out[3]) const
{
    const float e[3] = {m_CurrentDirection[0], m_CurrentDirection[1] + m_sParams.m_fAnchorOffset, m_CurrentDirection[2]};
    float n[3];
    NormalizeWind(e, n);
    const float reach = m_fMaxBranchLevel1Length * m_sParams.m_fAnchorDistanceScale;
    for (int i = 0; i < 3; ++i)
        out[i] = m_afBranchWindAnchor[i] + n[i] * reach;
}

void SpeedTreeWind::WriteNeutralVectors()
{
    SetVector(m_Vectors[kWindVector], 1, 0, 0, 0);
    SetVector(m_Vectors[kWindGlobal], 0, 0, 1, 1);
    for (int which : {kWindBranch, kWindBranchTwitch, kWindLeaf1Tumble, kWindLeaf2Tumble})
        SetVector(m_Vectors[which], 0, 0, 0, 0);
    for (int which : {kWindBranchWhip, kWindTurbulences})
        m_Vectors[which][0] = m_Vectors[which][1] = 0.0f;
    for (int which : {kWindBranchAnchor, kWindBranchAdherences, kWindLeaf1Twitch, kWindLeaf2Twitch})
        m_Vectors[which][0] = m_Vectors[which][1] = m_Vectors[which][2] = 0.0f;
    for (int which : {kWindLeaf1Ripple, kWindLeaf2Ripple})
    {
        m_Vectors[which][0] = m_Vectors[which][1] = 0.0f;
        m_Vectors[which][2] = 1.0f;
    }
    SetVector(m_Vectors[kWindFrondRipple], 0, 0, 0, 1);
}

void SpeedTreeWind::Advance(bool enabled, double time)
{
    const double dt = m_LastTime == -1.0 ? 0.0 : time - m_LastTime;
    m_LastTime = time;
    if (!enabled)
    {
        WriteNeutralVectors();
        return;
    }

    // Direction: eased along start -> middle -> target.
    float h = 1.0f;
    if (m_DirectionEndTime != m_DirectionStartTime)
        h = float(std::clamp((time - m_DirectionStartTime) / (m_DirectionEndTime - m_DirectionStartTime), 0.0, 1.0));
    h = 0.5f * h + 0.5f * (h * h * (3.0f - 2.0f * h));
    float blended[3];
    if (h < 0.5f)
    {
        const float a = 2.0f * h;
        for (int i = 0; i < 3; ++i)
            blended[i] = m_DirectionAtStart[i] + (m_MiddleDirection[i] - m_DirectionAtStart[i]) * a;
    }
    else
    {
        const float a = 2.0f * (h - 0.5f);
        for (int i = 0; i < 3; ++i)
            blended[i] = m_MiddleDirection[i] + (m_TargetDirection[i] - m_MiddleDirection[i]) * a;
    }
    NormalizeWind(blended, m_CurrentDirection);

    // Strength: a transition of no length has reached its target.
    float v = 1.0f;
    if (m_StrengthEndTime != m_StrengthStartTime)
        v = float(std::clamp((time - m_StrengthStartTime) / (m_StrengthEndTime - m_StrengthStartTime), 0.0, 1.0));
    const float b = v * v * (3.0f - 2.0f * v);
    m_CurrentStrength = b * m_TargetStrength + (1.0f - b) * m_StrengthAtStart;

    // A strength that is no number reads as calm.
    const float w = m_CurrentStrength >= 0.0f ? std::min(m_CurrentStrength, 1.0f) : 0.0f;
    const WindSample sample = SampleAt(w);
    const SParams& p = m_sParams;
    for (int n = 0; n < 10; ++n)
    {
        m_PhaseIncrements[n] = float(dt * double(sample.Of(p.m_afOscillation[n])));
        m_Phases[n] += m_PhaseIncrements[n];
    }

    const SBranchWindLevel& b1 = p.m_sBranch1;
    const SBranchWindLevel& b2 = p.m_sBranch2;
    const SWindGroup& l1 = p.m_sLeaf1;
    const SWindGroup& l2 = p.m_sLeaf2;
    SetVector(m_Vectors[kWindVector], m_CurrentDirection[0], m_CurrentDirection[1], m_CurrentDirection[2], w);
    SetVector(m_Vectors[kWindGlobal], m_Phases[0], sample.Of(p.m_afGlobalDistance),
              p.m_fGlobalHeight != 0.0f ? 1.0f / p.m_fGlobalHeight : 1.0f, p.m_fGlobalHeightExponent);
    SetVector(m_Vectors[kWindBranch], m_Phases[1], sample.Of(b1.m_afDistance), m_Phases[2], sample.Of(b2.m_afDistance));
    SetVector(m_Vectors[kWindBranchTwitch], b1.m_fTwitch, b1.m_fTwitchFreqScale, b2.m_fTwitch, b2.m_fTwitchFreqScale);
    SetVector(m_Vectors[kWindBranchWhip], sample.Of(b1.m_afWhip), sample.Of(b2.m_afWhip), 0, 0);
    float anchor[3];
    ComputeBranchAnchor(anchor);
    const float anchorLength = std::sqrt(anchor[0] * anchor[0] + anchor[1] * anchor[1] + anchor[2] * anchor[2]);
    if (anchorLength > 0.0f)
        SetVector(m_Vectors[kWindBranchAnchor], anchor[0] / anchorLength, anchor[1] / anchorLength, anchor[2] / anchorLength,
                  anchorLength);
    else
        SetVector(m_Vectors[kWindBranchAnchor], 0, 0, 0, 0);
    float adherence1 = sample.Of(b1.m_afDirectionAdherence);
    float adherence2 = sample.Of(b2.m_afDirectionAdherence);
    if (m_abOptions[kWindOptionBranchDirectional1])
        adherence1 *= m_fMaxBranchLevel1Length;
    if (m_abOptions[kWindOptionBranchDirectional2])
        adherence2 *= m_fMaxBranchLevel1Length;
    SetVector(m_Vectors[kWindBranchAdherences], sample.Of(p.m_afGlobalDirectionAdherence), adherence1, adherence2, 0);
    SetVector(m_Vectors[kWindTurbulences], b1.m_fTurbulence, b2.m_fTurbulence, 0, 0);
    SetVector(m_Vectors[kWindLeaf1Ripple], m_Phases[3], sample.Of(l1.m_afRippleDistance), l1.m_fLeewardScalar, 0);
    SetVector(m_Vectors[kWindLeaf1Tumble], m_Phases[4], sample.Of(l1.m_afTumbleFlip), sample.Of(l1.m_afTumbleTwist),
              sample.Of(l1.m_afTumbleDirectionAdherence));
    SetVector(m_Vectors[kWindLeaf1Twitch], sample.Of(l1.m_afTwitchThrow), TwitchSharpness(l1, p.m_afOscillation[5], sample),
              m_Phases[5], 0);
    SetVector(m_Vectors[kWindLeaf2Ripple], m_Phases[6], sample.Of(l2.m_afRippleDistance), l2.m_fLeewardScalar, 0);
    SetVector(m_Vectors[kWindLeaf2Tumble], m_Phases[7], sample.Of(l2.m_afTumbleFlip), sample.Of(l2.m_afTumbleTwist),
              sample.Of(l2.m_afTumbleDirectionAdherence));
    SetVector(m_Vectors[kWindLeaf2Twitch], sample.Of(l2.m_afTwitchThrow), TwitchSharpness(l2, p.m_afOscillation[8], sample),
              m_Phases[8], 0);
    SetVector(m_Vectors[kWindFrondRipple], m_Phases[9], sample.Of(p.m_afFrondRippleDistance), p.m_fFrondRippleTile,
              p.m_fFrondRippleLightingScalar);
}
