#include "Runtime/Terrain/SpeedTreeWindAsset.h"

#include <map>
#include <mutex>
#include <string>

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Terrain/SpeedTreeWindManager.h"

IMPLEMENT_OBJECT_CLASS(SpeedTreeWindAsset)

const char* SpeedTreeWindFieldName(const std::string& name)
{
    // The names are built once and never freed: type trees may keep pointers to field names.
    static std::mutex mutex;
    static std::map<std::string, std::string> names;
    std::lock_guard<std::mutex> lock(mutex);
    return names.emplace(name, name).first->second.c_str();
}

namespace
{
template<class TransferFunction>
void TransferSamples(TransferFunction& transfer, float (&values)[10], const std::string& prefix)
{
    for (int i = 0; i < 10; ++i)
        transfer.Transfer(values[i], SpeedTreeWindFieldName(prefix + std::to_string(i)));
}

const char* const kWindOptionNames[kWindOptionCount] = {
    "GLOBAL_WIND", "GLOBAL_PRESERVE_SHAPE", "BRANCH_SIMPLE_1", "BRANCH_DIRECTIONAL_1", "BRANCH_DIRECTIONAL_FROND_1",
    "BRANCH_TURBULENCE_1", "BRANCH_WHIP_1", "BRANCH_OSC_COMPLEX_1", "BRANCH_SIMPLE_2", "BRANCH_DIRECTIONAL_2",
    "BRANCH_DIRECTIONAL_FROND_2", "BRANCH_TURBULENCE_2", "BRANCH_WHIP_2", "BRANCH_OSC_COMPLEX_2",
    "LEAF_RIPPLE_VERTEX_NORMAL_1", "LEAF_RIPPLE_COMPUTED_1", "LEAF_TUMBLE_1", "LEAF_TWITCH_1", "LEAF_OCCLUSION_1",
    "LEAF_RIPPLE_VERTEX_NORMAL_2", "LEAF_RIPPLE_COMPUTED_2", "LEAF_TUMBLE_2", "LEAF_TWITCH_2", "LEAF_OCCLUSION_2",
    "FROND_RIPPLE_ONE_SIDED", "FROND_RIPPLE_TWO_SIDED", "FROND_RIPPLE_ADJUST_LIGHTING", "ROLLING",
};
} // namespace

template<class TransferFunction>
void SBranchWindLevel::Transfer(TransferFunction& transfer)
{
    TransferSamples(transfer, m_afDistance, "m_afDistance_");
    TransferSamples(transfer, m_afDirectionAdherence, "m_afDirectionAdherence_");
    TransferSamples(transfer, m_afWhip, "m_afWhip_");
    transfer.Transfer(m_fTurbulence, "m_fTurbulence");
    transfer.Transfer(m_fTwitch, "m_fTwitch");
    transfer.Transfer(m_fTwitchFreqScale, "m_fTwitchFreqScale");
}

template<class TransferFunction>
void SWindGroup::Transfer(TransferFunction& transfer)
{
    TransferSamples(transfer, m_afRippleDistance, "m_afRippleDistance_");
    TransferSamples(transfer, m_afTumbleFlip, "m_afTumbleFlip_");
    TransferSamples(transfer, m_afTumbleTwist, "m_afTumbleTwist_");
    TransferSamples(transfer, m_afTumbleDirectionAdherence, "m_afTumbleDirectionAdherence_");
    TransferSamples(transfer, m_afTwitchThrow, "m_afTwitchThrow_");
    transfer.Transfer(m_fTwitchSharpness, "m_fTwitchSharpness");
    transfer.Transfer(m_fRollMaxScale, "m_fRollMaxScale");
    transfer.Transfer(m_fRollMinScale, "m_fRollMinScale");
    transfer.Transfer(m_fRollSpeed, "m_fRollSpeed");
    transfer.Transfer(m_fRollSeparation, "m_fRollSeparation");
    transfer.Transfer(m_fLeewardScalar, "m_fLeewardScalar");
}

template<class TransferFunction>
void SParams::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_fStrengthResponse, "m_fStrengthResponse");
    transfer.Transfer(m_fDirectionResponse, "m_fDirectionResponse");
    transfer.Transfer(m_fAnchorOffset, "m_fAnchorOffset");
    transfer.Transfer(m_fAnchorDistanceScale, "m_fAnchorDistanceScale");
    for (int channel = 0; channel < 10; ++channel)
        for (int sample = 0; sample < 10; ++sample)
            transfer.Transfer(m_afOscillation[channel][sample],
                              SpeedTreeWindFieldName("Oscillation" + std::to_string(channel) + "_" + std::to_string(sample)));
    transfer.Transfer(m_fGlobalHeight, "m_fGlobalHeight");
    transfer.Transfer(m_fGlobalHeightExponent, "m_fGlobalHeightExponent");
    TransferSamples(transfer, m_afGlobalDistance, "m_afGlobalDistance_");
    TransferSamples(transfer, m_afGlobalDirectionAdherence, "m_afGlobalDirectionAdherence_");
    transfer.Transfer(m_sBranch1, "BranchLevel1");
    transfer.Transfer(m_sBranch2, "BranchLevel2");
    transfer.Transfer(m_sLeaf1, "LeafGroup1");
    transfer.Transfer(m_sLeaf2, "LeafGroup2");
    TransferSamples(transfer, m_afFrondRippleDistance, "m_afFrondRippleDistance_");
    transfer.Transfer(m_fFrondRippleTile, "m_fFrondRippleTile");
    transfer.Transfer(m_fFrondRippleLightingScalar, "m_fFrondRippleLightingScalar");
    transfer.Transfer(m_fRollingNoiseSize, "m_fRollingNoiseSize");
    transfer.Transfer(m_fRollingNoiseTwist, "m_fRollingNoiseTwist");
    transfer.Transfer(m_fRollingNoiseTurbulence, "m_fRollingNoiseTurbulence");
    transfer.Transfer(m_fRollingNoisePeriod, "m_fRollingNoisePeriod");
    transfer.Transfer(m_fRollingNoiseSpeed, "m_fRollingNoiseSpeed");
    transfer.Transfer(m_fRollingBranchFieldMin, "m_fRollingBranchFieldMin");
    transfer.Transfer(m_fRollingBranchLightingAdjust, "m_fRollingBranchLightingAdjust");
    transfer.Transfer(m_fRollingBranchVerticalOffset, "m_fRollingBranchVerticalOffset");
    transfer.Transfer(m_fRollingLeafRippleMin, "m_fRollingLeafRippleMin");
    transfer.Transfer(m_fRollingLeafTumbleMin, "m_fRollingLeafTumbleMin");
    transfer.Transfer(m_fGustFrequency, "m_fGustFrequency");
    transfer.Transfer(m_fGustStrengthMin, "m_fGustStrengthMin");
    transfer.Transfer(m_fGustStrengthMax, "m_fGustStrengthMax");
    transfer.Transfer(m_fGustDurationMin, "m_fGustDurationMin");
    transfer.Transfer(m_fGustDurationMax, "m_fGustDurationMax");
    transfer.Transfer(m_fGustRiseScalar, "m_fGustRiseScalar");
    transfer.Transfer(m_fGustFallScalar, "m_fGustFallScalar");
}

template<class TransferFunction>
void SpeedTreeWind::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_sParams, "m_sParams");
    transfer.Transfer(m_afBranchWindAnchor[0], "BranchWindAnchor0");
    transfer.Transfer(m_afBranchWindAnchor[1], "BranchWindAnchor1");
    transfer.Transfer(m_afBranchWindAnchor[2], "BranchWindAnchor2");
    transfer.Transfer(m_fMaxBranchLevel1Length, "m_fMaxBranchLevel1Length");
    for (int option = 0; option < kWindOptionCount; ++option)
        transfer.Transfer(m_abOptions[option], kWindOptionNames[option]);
}

SpeedTreeWindAsset::SpeedTreeWindAsset(int memLabel) : NamedObject(memLabel) {}

void SpeedTreeWindAsset::PostLoad(int mode)
{
    Super::PostLoad(mode);
    if (SpeedTreeWindManager* manager = GetSpeedTreeWindManager())
        manager->AddWind(m_Wind);
}

void SpeedTreeWindAsset::CleanupBeforeDestroy()
{
    if (SpeedTreeWindManager* manager = GetSpeedTreeWindManager())
        manager->RemoveWind(m_Wind);
    Super::CleanupBeforeDestroy();
}

template<class TransferFunction>
void SpeedTreeWindAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Wind, "m_Wind");
}

IMPLEMENT_OBJECT_SERIALIZE(SpeedTreeWindAsset)

void RegisterSpeedTreeWindAssetClass()
{
    SetClassImplementation(ClassID_SpeedTreeWindAsset, &SpeedTreeWindAsset::ProduceInstance, int(sizeof(SpeedTreeWindAsset)));
}
