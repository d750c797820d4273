#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include <type_traits>

#include "Runtime/Graphics/Texture.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Textures/BuiltinTextures.h"

IMPLEMENT_OBJECT_CLASS(LightmapSettings)

LightmapSettings::LightmapSettings(int memLabel) : LevelGameManager(memLabel)
{
    ResetToDefaults();
}

void LightmapSettings::ResetToDefaults()
{
    m_LightmapsMode = 1;
    m_RuntimeCPUUsage = 25;
    m_GISettings = GISettings();
}

void LightmapSettings::PostLoad(int mode)
{
    Super::PostLoad(mode);
    RebuildLightmapTextureIDs();
}

void LightmapSettings::SetLightmaps(const LightmapData* lightmaps, size_t count)
{
    m_Lightmaps.assign(lightmaps, lightmaps + count);
    RebuildLightmapTextureIDs();
}

namespace
{
int32_t LightmapTextureIDOrBlack(const PPtr<LightmapTextureRef>& reference)
{
    Texture* texture = dynamic_object_cast<Texture>(DerefInstanceID(reference.GetInstanceID()));
    return texture != nullptr ? int32_t(texture->GetTextureID()) : int32_t(BuiltinTextures::GetBlackTextureID());
}
} // namespace

void LightmapSettings::RebuildLightmapTextureIDs()
{
    m_LightmapTextureIDs.clear_dealloc();
    m_LightmapTextureIDs.resize_initialized(m_Lightmaps.size() * 2, 0);
    for (size_t j = 0; j < m_Lightmaps.size(); ++j)
    {
        m_LightmapTextureIDs[2 * j] = LightmapTextureIDOrBlack(m_Lightmaps[j].m_Lightmap);
        m_LightmapTextureIDs[2 * j + 1] = LightmapTextureIDOrBlack(m_Lightmaps[j].m_IndirectLightmap);
    }
}

bool LightmapSettings::GetLightmapTextureIDs(int index, int32_t ids[2]) const
{
    if (index < 0 || size_t(index) * 2 + 1 >= m_LightmapTextureIDs.size())
        return false;
    ids[0] = m_LightmapTextureIDs[size_t(index) * 2];
    ids[1] = m_LightmapTextureIDs[size_t(index) * 2 + 1];
    return true;
}

void LightmapSettings::SetRealtimeLightmapTextures(const int32_t (*records)[3], size_t count)
{
    m_RealtimeTextureIDs.clear_dealloc();
    for (size_t i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k)
            m_RealtimeTextureIDs.push_back(records[i][k]);
}

bool LightmapSettings::GetRealtimeLightmapTextureIDs(int index, int32_t ids[3]) const
{
    if (index < 0 || size_t(index) * 3 + 2 >= m_RealtimeTextureIDs.size())
        return false;
    for (int k = 0; k < 3; ++k)
        ids[k] = m_RealtimeTextureIDs[size_t(index) * 3 + size_t(k)];
    return true;
}

void LightmapSettings::GetLightmapDecodeValues(float out[4]) const
{
    Texture* texture = m_Lightmaps.empty() ? nullptr : dynamic_object_cast<Texture>(DerefInstanceID(m_Lightmaps[0].m_Lightmap.GetInstanceID()));
    if (texture == nullptr)
    {
        Quillon::GetHDRDecodeValues(0, 0, out);
        return;
    }
    const int colorSpace = Quillon::GetActiveColorSpace() == 1 ? texture->GetStoredColorSpace() : 0;
    Quillon::GetHDRDecodeValues(texture->GetUsageMode(), colorSpace, out);
}

void LightmapSettings::GetRealtimeLightmapDecodeValues(float out[4]) const
{
    out[0] = 5.0f;
    out[1] = Quillon::GetActiveColorSpace() == 0 ? 0.45454547f : 1.0f;
    out[2] = 0.0f;
    out[3] = 0.0f;
}

template<class TransferFunction>
void LightmapSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    transfer.Transfer(m_EnlightenSceneMapping, "m_EnlightenSceneMapping");
    transfer.Transfer(m_LightProbes, "m_LightProbes");
    transfer.Transfer(m_Lightmaps, "m_Lightmaps");
    transfer.Transfer(m_LightmapsMode, "m_LightmapsMode");
    transfer.Align();
    transfer.Transfer(m_GISettings, "m_GISettings");
    transfer.Transfer(m_RuntimeCPUUsage, "m_RuntimeCPUUsage");
    if constexpr (std::is_same_v<TransferFunction, TolerantReadTransfer>)
    {
        if (transfer.IsOldVersion(3))
            m_LightmapsMode = 1;
        if (transfer.IsOldVersion(1))
        {
            m_GISettings.m_EnableBakedLightmaps = true;
            m_GISettings.m_EnableRealtimeLightmaps = false;
        }
    }
}
IMPLEMENT_OBJECT_SERIALIZE(LightmapSettings)

template void LightmapSettings::Transfer<ReadTransfer>(ReadTransfer&);
template void LightmapSettings::Transfer<SwappedReadTransfer>(SwappedReadTransfer&);
template void LightmapSettings::Transfer<WriteTransfer>(WriteTransfer&);
template void LightmapSettings::Transfer<TolerantReadTransfer>(TolerantReadTransfer&);
template void LightmapSettings::Transfer<TypeTreeBuildTransfer>(TypeTreeBuildTransfer&);
template void LightmapSettings::Transfer<PPtrRemapTransfer>(PPtrRemapTransfer&);

LightmapSettings* GetLightmapSettings()
{
    return dynamic_object_cast<LightmapSettings>(GetManagerPtrFromSlot(kLightmapSettings));
}

const GISettings& GetGISettings()
{
    static const GISettings kDefaults;
    const LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? settings->GetGISettings() : kDefaults;
}

void RegisterLightmapSettingsClass()
{
    SetClassImplementation(ClassID_LightmapSettings, &LightmapSettings::ProduceInstance, int(sizeof(LightmapSettings)));
}
