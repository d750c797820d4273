#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include <algorithm>
#include <string>
#include <vector>
#include <type_traits>

#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Lighting/BaseRenderer.h"
#include "Runtime/Lighting/GI/IEnlighten.h"
#include "Runtime/Lighting/RendererScene.h"
#include "Runtime/ObjectModel/LoadedObjectQueue.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Terrain/ITerrainManager.h"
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
    // Realtime GI walks the mapping's indices without further checks: a mapping whose indices leave
    // its tables is dropped, and the scene has no realtime GI.
    if (!m_EnlightenSceneMapping.IsConsistent())
    {
        LogMessage("The realtime GI scene mapping of the lightmap settings is inconsistent and is not used.", 0, __FILE__, __LINE__,
                   kModeError, GetInstanceID());
        m_EnlightenSceneMapping.Clear();
    }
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

int32_t LightmapSettings::GetTextureIDOrBlack(const Texture* texture)
{
    return texture != nullptr ? int32_t(texture->GetTextureID()) : int32_t(BuiltinTextures::GetBlackTextureID());
}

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
    const int colorSpace = ::GetActiveColorSpace() == 1 ? texture->GetStoredColorSpace() : 0;
    Quillon::GetHDRDecodeValues(texture->GetUsageMode(), colorSpace, out);
}

void LightmapSettings::GetRealtimeLightmapDecodeValues(float out[4]) const
{
    out[0] = 5.0f;
    out[1] = ::GetActiveColorSpace() != 1 ? 0.45454547f : 1.0f;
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

Vector4f GetRendererSTInSystem(const BaseRenderer* renderer, const EnlightenRendererInformation& info)
{
    if (renderer == nullptr)
        return info.dynamicLightmapSTInSystem;
    return GetRendererSTInSystem(renderer->GetStaticBatchIndex() != 0, renderer->GetLightmapST(1), info);
}

void LightmapSettings::AppendLightmaps(int32_t sceneHandle, const LightmapData* lightmaps, int count)
{
    if (count <= 0)
        return;
    const int current = int(m_Lightmaps.size());
    if (current + count >= 65534)
    {
        LogMessage(FormatString("Can't append %i lightmaps, since that would exceed the %i lightmaps limit. ", count, 65533).c_str(), 0,
                   __FILE__, __LINE__, kModeError, 0);
        return;
    }
    m_Lightmaps.insert(m_Lightmaps.end(), lightmaps, lightmaps + count);
    m_LightmapRanges.push_back(LightmapSceneRange{sceneHandle, current, count});
    RebuildLightmapTextureIDs();
}

uint64_t LightmapSettings::RemoveLightmaps(int32_t sceneHandle)
{
    const uint64_t none = 0xFFFFFFFFull;
    size_t k = 0;
    while (k < m_LightmapRanges.size() && m_LightmapRanges[k].sceneHandle != sceneHandle)
        ++k;
    if (k == m_LightmapRanges.size())
        return none;
    const LightmapSceneRange range = m_LightmapRanges[k];
    const size_t first = std::min<size_t>(size_t(std::max(range.first, 0)), m_Lightmaps.size());
    const size_t end = std::min<size_t>(first + size_t(std::max(range.count, 0)), m_Lightmaps.size());
    m_Lightmaps.erase(m_Lightmaps.begin() + first, m_Lightmaps.begin() + end);
    m_LightmapRanges.erase(m_LightmapRanges.begin() + k);
    for (size_t i = k; i < m_LightmapRanges.size(); ++i)
        m_LightmapRanges[i].first -= range.count;
    RebuildLightmapTextureIDs();
    if (k == m_LightmapRanges.size())
        return none;
    const uint32_t threshold = uint32_t(range.first + range.count);
    const int32_t shift = -range.count;
    return uint64_t(threshold) | (uint64_t(uint32_t(shift)) << 32);
}

namespace
{
// One half of a packed lightmap index moved by an amount; the markers 0xFFFE and 0xFFFF stay.
uint16_t ShiftLightmapIndexHalf(uint16_t value, int32_t amount)
{
    return value >= 0xFFFE ? value : uint16_t(int32_t(value) + amount);
}
} // namespace

void LightmapSettings::MergeLoadedScene(int32_t sceneHandle, LoadedObjectQueue& loaded)
{
    LightmapSettings* other = nullptr;
    for (int p = 0; p < LoadedObjectQueue::kPriorityCount && other == nullptr; ++p)
        for (const LoadedObjectQueue::Entry& entry : loaded.GetPriority(p))
            if ((other = dynamic_object_cast<LightmapSettings>(entry.object)) != nullptr)
                break;
    if (other == nullptr || other == this)
        return;
    if (!other->m_Lightmaps.empty() || !other->m_EnlightenSceneMapping.GetSystems().empty())
    {
        if (other->m_LightmapsMode != m_LightmapsMode)
            LogMessage(FormatString("The loaded level has a different lightmaps mode than the current one. Current: %d. Loaded: %d. "
                                    "Will use: %d.",
                                    m_LightmapsMode, other->m_LightmapsMode, m_LightmapsMode)
                           .c_str(),
                       0, __FILE__, __LINE__, kModeWarning, 0);
        const int32_t d = int32_t(m_Lightmaps.size());
        const int32_t c = int32_t(m_EnlightenSceneMapping.GetSystemAtlases().size());
        if (d != 0 || c != 0)
        {
            for (int p = 0; p < LoadedObjectQueue::kPriorityCount; ++p)
                for (const LoadedObjectQueue::Entry& entry : loaded.GetPriority(p))
                    if (BaseRenderer* renderer = dynamic_cast<BaseRenderer*>(entry.object))
                    {
                        const uint32_t word = renderer->GetLightmapIndexWord();
                        renderer->SetLightmapIndexInt(ShiftLightmapIndexHalf(uint16_t(word & 0xFFFF), d), 0);
                        renderer->SetLightmapIndexInt(ShiftLightmapIndexHalf(uint16_t(word >> 16), c), 1);
                    }
            // Terrains keep their lightmap indices themselves.
            if (ITerrainManager* terrains = GetITerrainManager())
            {
                std::vector<Object*> objects;
                for (int p = 0; p < LoadedObjectQueue::kPriorityCount; ++p)
                    for (const LoadedObjectQueue::Entry& entry : loaded.GetPriority(p))
                        if (entry.object != nullptr)
                            objects.push_back(entry.object);
                terrains->OffsetLightmapIndices(objects, d, c);
            }
        }
        AppendLightmaps(sceneHandle, other->m_Lightmaps.data(), int(other->m_Lightmaps.size()));
        if (!other->m_EnlightenSceneMapping.GetSystems().empty())
            m_EnlightenSceneMapping.AppendScene(sceneHandle, other->m_EnlightenSceneMapping);
    }
    if (other->m_LightProbes.GetInstanceID() != 0 && DerefInstanceID(other->m_LightProbes.GetInstanceID()) != nullptr)
        m_LightProbes = other->m_LightProbes;
    DestroyObjectChecked(other, false);
}

void LightmapSettings::OnSceneLoaded(int sceneHandle, LoadedObjectQueue* loaded, int loadMode)
{
    LightmapSettings* current = GetLightmapSettings();
    if (current == nullptr)
        return;
    if (loadMode == 1 || loadMode == 5)
    {
        if (loaded != nullptr)
            current->MergeLoadedScene(sceneHandle, *loaded);
    }
    else
    {
        current->m_EnlightenSceneMapping.ResetSceneRanges(sceneHandle);
        if (!current->m_Lightmaps.empty())
        {
            current->m_LightmapRanges.clear();
            current->m_LightmapRanges.push_back(LightmapSceneRange{sceneHandle, 0, int32_t(current->m_Lightmaps.size())});
        }
    }
    if (IEnlighten* gi = GetIEnlighten())
        gi->LoadScene(sceneHandle);
}

void LightmapSettings::OnSceneUnloaded(int sceneHandle)
{
    LightmapSettings* current = GetLightmapSettings();
    if (current == nullptr)
        return;
    uint32_t thresholdC = 0xFFFFFFFFu;
    int32_t shiftC = 0;
    const int range = current->m_EnlightenSceneMapping.FindSceneRangeIndex(sceneHandle);
    if (range >= 0)
    {
        const std::pair<int32_t, int32_t> moved = current->m_EnlightenSceneMapping.RemoveSceneRange(range);
        thresholdC = uint32_t(moved.first);
        shiftC = moved.second;
        if (IEnlighten* gi = GetIEnlighten())
            gi->LoadGIData(std::string());
    }
    const uint64_t lightmaps = current->RemoveLightmaps(sceneHandle);
    const uint32_t thresholdD = uint32_t(lightmaps & 0xFFFFFFFFu);
    const int32_t shiftD = int32_t(uint32_t(lightmaps >> 32));
    RendererScene* scene = (shiftC != 0 || shiftD != 0) ? GetRendererScenePtr() : nullptr;
    if (scene != nullptr)
    {
        const SceneNode* nodes = scene->GetNodes();
        for (int i = 0; i < scene->GetNodeCount(); ++i)
        {
            BaseRenderer* renderer = nodes[i].renderer;
            if (renderer == nullptr)
                continue;
            const uint32_t word = renderer->GetLightmapIndexWord();
            const uint32_t b = word & 0xFFFF, r = word >> 16;
            if (shiftD != 0 && b >= thresholdD && b < 0xFFFE)
                renderer->SetLightmapIndexInt(int(uint16_t(int32_t(b) + shiftD)), 0);
            if (shiftC != 0 && r < 0xFFFE && r >= thresholdC)
                renderer->SetLightmapIndexInt(int(uint16_t(int32_t(r) + shiftC)), 1);
        }
    }
    if (ITerrainManager* terrains = GetITerrainManager())
        terrains->CompactLightmapIndices(int(thresholdD), shiftD, int(thresholdC), shiftC);
}

void RegisterLightmapSettingsClass()
{
    SetClassImplementation(ClassID_LightmapSettings, &LightmapSettings::ProduceInstance, int(sizeof(LightmapSettings)));
    // Once per process, however often the engine starts.
    static bool hooked = false;
    if (!hooked)
    {
        hooked = true;
        GetGlobalCallbacks()[kCallbackSceneIntegrated2].Register(&LightmapSettings::OnSceneLoaded);
        GetGlobalCallbacks()[kCallbackSceneHandle].Register(&LightmapSettings::OnSceneUnloaded);
    }
}
