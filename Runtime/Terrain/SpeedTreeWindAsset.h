#pragma once
// The wind description of one SpeedTree model: how strongly and how fast the whole tree, its two
// branch levels, its two leaf groups and its fronds answer wind of a given strength. Tables ending in
// _0 .. _9 hold one value per wind-strength sample (sample J stands for strength J / 9).

#include <cstdint>

#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/ObjectModel/TransferFunctionsFwd.h"
#include "Runtime/Serialization/DeclareSerialize.h"

#include <string>

// A generated field name ("Oscillation3_7", "m_afWhip_2"), interned for the whole run.
const char* SpeedTreeWindFieldName(const std::string& name);

struct SBranchWindLevel
{
    float m_afDistance[10] = {};
    float m_afDirectionAdherence[10] = {};
    float m_afWhip[10] = {};
    float m_fTurbulence = 0.3f;
    float m_fTwitch = 0.75f;
    float m_fTwitchFreqScale = 0.3f;

    DECLARE_SERIALIZE_NO_PPTR(SBranchWindLevel)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SWindGroup
{
    float m_afRippleDistance[10] = {};
    float m_afTumbleFlip[10] = {};
    float m_afTumbleTwist[10] = {};
    float m_afTumbleDirectionAdherence[10] = {};
    float m_afTwitchThrow[10] = {};
    float m_fTwitchSharpness = 20.0f;
    float m_fRollMaxScale = 1.0f;
    float m_fRollMinScale = 1.0f;
    float m_fRollSpeed = 0.3f;
    float m_fRollSeparation = 0.005f;
    float m_fLeewardScalar = 1.0f;

    DECLARE_SERIALIZE_NO_PPTR(SWindGroup)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SParams
{
    float m_fStrengthResponse = 5.0f;
    float m_fDirectionResponse = 2.5f;
    float m_fAnchorOffset = 0.0f;
    float m_fAnchorDistanceScale = 1.0f;
    float m_afOscillation[10][10] = {}; // [channel][strength sample]
    float m_fGlobalHeight = 50.0f;
    float m_fGlobalHeightExponent = 2.0f;
    float m_afGlobalDistance[10] = {};
    float m_afGlobalDirectionAdherence[10] = {};
    SBranchWindLevel m_sBranch1;
    SBranchWindLevel m_sBranch2;
    SWindGroup m_sLeaf1;
    SWindGroup m_sLeaf2;
    float m_afFrondRippleDistance[10] = {};
    float m_fFrondRippleTile = 10.0f;
    float m_fFrondRippleLightingScalar = 1.0f;
    float m_fRollingNoiseSize = 0.005f;
    float m_fRollingNoiseTwist = 9.0f;
    float m_fRollingNoiseTurbulence = 32.0f;
    float m_fRollingNoisePeriod = 0.4f;
    float m_fRollingNoiseSpeed = 0.05f;
    float m_fRollingBranchFieldMin = 0.5f;
    float m_fRollingBranchLightingAdjust = 0.5f;
    float m_fRollingBranchVerticalOffset = -0.5f;
    float m_fRollingLeafRippleMin = 0.5f;
    float m_fRollingLeafTumbleMin = 0.5f;
    float m_fGustFrequency = 0.0f;
    float m_fGustStrengthMin = 0.5f;
    float m_fGustStrengthMax = 1.0f;
    float m_fGustDurationMin = 1.0f;
    float m_fGustDurationMax = 4.0f;
    float m_fGustRiseScalar = 1.0f;
    float m_fGustFallScalar = 1.0f;

    DECLARE_SERIALIZE_NO_PPTR(SParams)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The 28 option flags, in stored order.
enum SpeedTreeWindOption
{
    kWindOptionGlobalWind,
    kWindOptionGlobalPreserveShape,
    kWindOptionBranchSimple1,
    kWindOptionBranchDirectional1,
    kWindOptionBranchDirectionalFrond1,
    kWindOptionBranchTurbulence1,
    kWindOptionBranchWhip1,
    kWindOptionBranchOscComplex1,
    kWindOptionBranchSimple2,
    kWindOptionBranchDirectional2,
    kWindOptionBranchDirectionalFrond2,
    kWindOptionBranchTurbulence2,
    kWindOptionBranchWhip2,
    kWindOptionBranchOscComplex2,
    kWindOptionLeafRippleVertexNormal1,
    kWindOptionLeafRippleComputed1,
    kWindOptionLeafTumble1,
    kWindOptionLeafTwitch1,
    kWindOptionLeafOcclusion1,
    kWindOptionLeafRippleVertexNormal2,
    kWindOptionLeafRippleComputed2,
    kWindOptionLeafTumble2,
    kWindOptionLeafTwitch2,
    kWindOptionLeafOcclusion2,
    kWindOptionFrondRippleOneSided,
    kWindOptionFrondRippleTwoSided,
    kWindOptionFrondRippleAdjustLighting,
    kWindOptionRolling,
    kWindOptionCount
};

// The shader vectors a wind step writes, in order.
enum SpeedTreeWindVector
{
    kWindVector,
    kWindGlobal,
    kWindBranch,
    kWindBranchTwitch,
    kWindBranchWhip,
    kWindBranchAnchor,
    kWindBranchAdherences,
    kWindTurbulences,
    kWindLeaf1Ripple,
    kWindLeaf1Tumble,
    kWindLeaf1Twitch,
    kWindLeaf2Ripple,
    kWindLeaf2Tumble,
    kWindLeaf2Twitch,
    kWindFrondRipple,
    kWindVectorCount
};

// One tree wind: the stored description, then a small simulation (direction and strength moving
// towards targets, ten oscillation phases) whose step writes fifteen shader vectors. Plain data: a
// copy is a complete wind.
struct SpeedTreeWind
{
    SParams m_sParams;
    float m_afBranchWindAnchor[3] = {};
    float m_fMaxBranchLevel1Length = 0.0f;
    bool m_abOptions[kWindOptionCount] = {};

    // Starts transitions towards a direction (expected of unit length) and a strength.
    void SetWind(float x, float y, float z, float strength);
    // One step to time t (seconds); a disabled step writes the neutral vectors.
    void Advance(bool enabled, double time);
    bool IsChanging() const;
    void SetLastTime(double time) { m_LastTime = time; }
    const float* GetShaderValues() const { return &m_Vectors[0][0]; }
    const float* GetVector(int which) const { return m_Vectors[which]; }
    void CopyParameters(const SpeedTreeWind& source);
    void AddPhaseDeltas(float phases[10]) const;
    void ComputeBranchAnchor(float out[3]) const;

    float GetCurrentStrength() const { return m_CurrentStrength; }
    float GetTargetStrength() const { return m_TargetStrength; }
    const float* GetTargetDirection() const { return m_TargetDirection; }
    const float* GetCurrentDirection() const { return m_CurrentDirection; }
    const float* GetPhases() const { return m_Phases; }

private:
    void WriteNeutralVectors();

    float m_CurrentStrength = 0.0f;
    float m_CurrentDirection[3] = {1, 0, 0};
    double m_LastTime = -1.0;
    float m_TargetStrength = 0.0f;
    double m_StrengthStartTime = 0.0;
    double m_StrengthEndTime = 0.0;
    float m_StrengthAtStart = 0.0f;
    float m_TargetDirection[3] = {1, 0, 0};
    float m_MiddleDirection[3] = {1, 0, 0};
    double m_DirectionStartTime = 0.0;
    double m_DirectionEndTime = 0.0;
    float m_DirectionAtStart[3] = {1, 0, 0};
    float m_PhaseIncrements[10] = {};
    float m_Phases[10] = {};
    float m_Vectors[kWindVectorCount][4] = {};

public:

    DECLARE_SERIALIZE_NO_PPTR(SpeedTreeWind)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class SpeedTreeWindAsset : public NamedObject
{
    DECLARE_SERIALIZED_OBJECT_CLASS(SpeedTreeWindAsset, NamedObject, ClassID_SpeedTreeWindAsset)

    // Loading puts the wind into the wind manager; destruction takes it out.
    void PostLoad(int mode) override;
    void CleanupBeforeDestroy() override;

    SpeedTreeWind& GetWind() { return m_Wind; }

private:
    SpeedTreeWind m_Wind;
};

void RegisterSpeedTreeWindAssetClass();
