#pragma once
// The wind description of one SpeedTree model: how strongly and how fast the whole tree, its two
// branch levels, its two leaf groups and its fronds answer wind of a given strength. Tables ending in
// _0 .. _9 hold one value per wind-strength sample (sample J stands for strength J / 9).

#include <cstdint>

#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/ObjectModel/TransferFunctionsFwd.h"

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

    static const char* GetTypeString() { return "SBranchWindLevel"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = false;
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

    static const char* GetTypeString() { return "SWindGroup"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = false;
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

    static const char* GetTypeString() { return "SParams"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = false;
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

// The stored wind description (the running state of the simulation is kept apart from it).
struct SpeedTreeWind
{
    SParams m_sParams;
    float m_afBranchWindAnchor[3] = {};
    float m_fMaxBranchLevel1Length = 0.0f;
    bool m_abOptions[kWindOptionCount] = {};

    static const char* GetTypeString() { return "SpeedTreeWind"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class SpeedTreeWindAsset : public NamedObject
{
    DECLARE_OBJECT_CLASS(SpeedTreeWindAsset, NamedObject, ClassID_SpeedTreeWindAsset)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit SpeedTreeWindAsset(int memLabel);

    SpeedTreeWind& GetWind() { return m_Wind; }

private:
    SpeedTreeWind m_Wind;
};

void RegisterSpeedTreeWindAssetClass();
