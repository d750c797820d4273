#include "Runtime/Lighting/GI/EnlightenRuntimeManager.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Graphics/EnlightenSceneMapping.h"
#include "Runtime/Lighting/GI/GIAlbedoRendering.h"
#include "Runtime/Lighting/GI/GICommands.h"
#include "Runtime/Lighting/GI/GIDebugView.h"
#include "Runtime/Lighting/GI/GISkyboxEnvironment.h"
#include "Runtime/Lighting/GI/GIInputs.h"
#include "Runtime/Lighting/GI/GIThreads.h"
#include "Runtime/Lighting/GI/HLRTManager.h"
#include "Runtime/Lighting/BaseRenderer.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/InitAndCleanup.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/UUID.h"

namespace
{
GIMaterialRenderer g_MaterialRenderer = &RenderSystemAlbedoAndEmission;

void LogGIError(const std::string& message)
{
    LogMessage(message.c_str(), 0, "", 0, kModeError, 0);
}

void InsertSortedGuid(std::vector<Geo::GeoGuid>& list, const Geo::GeoGuid& guid)
{
    const auto at = std::lower_bound(list.begin(), list.end(), guid);
    if (at == list.end() || !(*at == guid))
        list.insert(at, guid);
}

Geo::GeoGuid GuidAtStart(const uint8_t* bytes)
{
    Geo::GeoGuid guid;
    std::memcpy(&guid.a, bytes, 8);
    std::memcpy(&guid.b, bytes + 8, 8);
    return guid;
}

const EnlightenSceneMapping* CurrentSceneMapping()
{
    LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? &settings->GetEnlightenSceneMapping() : nullptr;
}

int CurrentRuntimeCPUUsage()
{
    const LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? settings->GetRuntimeCPUUsage() : 25;
}

EnlightenRuntimeManager* g_Manager = nullptr;
Geo::AnsiAllocator* g_KitAllocator = nullptr;

void GIFrameHook()
{
    if (g_Manager != nullptr)
        g_Manager->Update();
}
// Forgets removed systems or probe sets: remove takes each out of the update manager, then it leaves
// the guid lookup, the live objects and the current set.
template<class Remove, class Live>
void ForgetRemoved(const std::vector<KeyedHash128Set<Geo::GeoGuid>::Entry>& removed, Remove remove,
                   std::map<Geo::GeoGuid, Hash128>& guidToHash, Live& live, KeyedHash128Set<Geo::GeoGuid>& current)
{
    for (const auto& entry : removed)
    {
        remove(entry.value);
        guidToHash.erase(entry.value);
        live.erase(entry.value);
        current.Remove(entry.key);
    }
}
} // namespace

void SetGIMaterialRenderer(GIMaterialRenderer renderer)
{
    g_MaterialRenderer = renderer != nullptr ? renderer : &RenderSystemAlbedoAndEmission;
}

const Geo::GeoGuid& EnlightenRuntimeManager::GetEnvironmentGuid()
{
    static const Geo::GeoGuid guid{0, 8};
    return guid;
}

EnlightenRuntimeManager::EnlightenRuntimeManager() : m_ProcessorCount(std::max(QueryProcessorCount(), 1))
{
}

EnlightenRuntimeManager::~EnlightenRuntimeManager()
{
    if (LightProbes* probes = GetLightProbes())
        if (probes->GetRealtimeProbeOutput() == &m_ProbeOutput)
            probes->SetRealtimeProbeOutput(nullptr);
    Clear();
    ReleaseUpdateManager();
}

void EnlightenRuntimeManager::Clear()
{
    RemoveAll(true);
    if (m_UpdateManager != nullptr)
        m_UpdateManager->Update();
    m_PendingMaterialRenders.clear();
    m_PendingAlbedoIssues.clear();
    DestroyAtlasTextures();
    m_LightSet.Clear();
    m_EnvironmentHash = Hash128();
}

void EnlightenRuntimeManager::ReleaseUpdateManager()
{
    if (m_UpdateManager != nullptr)
    {
        m_UpdateManager->Flush();
        m_UpdateManager->StopWorker();
        m_UpdateManager->Release();
        m_UpdateManager = nullptr;
    }
    // The thread group goes after the manager that ran solves on it.
    if (m_ThreadGroup != nullptr)
    {
        m_ThreadGroup->Release();
        m_ThreadGroup = nullptr;
    }
}

std::string EnlightenRuntimeManager::GetGIFolderOfScene(const std::string& scenePath)
{
    return AppendPathName(AppendPathName(DeleteLastPathNameComponent(scenePath), "GI"), DeletePathNameExtension(GetLastPathNameComponent(scenePath)));
}

void EnlightenRuntimeManager::LoadScene(int sceneHandle)
{
    SceneInfo* scene = GetSceneManager().FindSceneByHandle(sceneHandle);
    if (scene == nullptr)
        return;
    LoadGIData(GetGIFolderOfScene(scene->path));
}

void EnlightenRuntimeManager::LoadGIData(const std::string& folder)
{
    LightProbes* probes = GetLightProbes();
    Hash128Set wantedSystems;
    if (const EnlightenSceneMapping* mapping = CurrentSceneMapping())
    {
        dynamic_array<Hash128> hashes(kMemTempAlloc);
        mapping->GetRadiositySystemHashes(hashes);
        for (const Hash128& hash : hashes)
            wantedSystems.Add(hash);
    }
    Hash128Set wantedProbeSets;
    if (probes != nullptr)
    {
        for (const ProbeSetIndex& set : probes->GetData().m_ProbeSets)
            wantedProbeSets.Add(set.m_Hash);
        probes->RebuildProbeSetMap();
    }
    LoadSystemData(folder, wantedSystems);
    LoadProbeSetData(folder, wantedProbeSets);
    const size_t probeCount = probes != nullptr ? size_t(probes->GetData().GetProbeCount()) : 0;
    if (probeCount != m_ProbeOutput.size() || !(wantedProbeSets.GetCombinedHash() == m_GIData.GetLoadedProbeSets().GetCombinedHash()))
        ResizeProbeOutput(probeCount);
    m_GIData.MergeNewlyLoaded();
    DropUnneededData(wantedSystems, wantedProbeSets);
    SyncWithLoadedData(probes);
    if (probes != nullptr)
        probes->SetRealtimeProbeOutput(&m_ProbeOutput);
    std::memset(m_EnvironmentHash.bytes, 0xFF, sizeof(m_EnvironmentHash.bytes));
    PublishRealtimeLightmaps();
}

void EnlightenRuntimeManager::LoadSystemData(const std::string& folder, Hash128Set& wanted)
{
    wanted.Sort();
    for (const Hash128& hash : wanted.Items())
    {
        if (m_GIData.FindSystemData(hash) != nullptr)
            continue;
        // All four, whatever failed before.
        bool ok = m_GIData.LoadSystemInputWorkspace(folder, hash);
        ok = m_GIData.LoadSystemVisibility(folder, hash) && ok;
        ok = m_GIData.LoadSystemCore(folder, hash) && ok;
        ok = m_GIData.LoadSystemAlbedoWorkspace(folder, hash) && ok;
        if (!ok)
            LogGIError(FormatString("Failed loading system data for hash: 0x%s", Bytes16ToHexString(hash.bytes).c_str()));
    }
}

void EnlightenRuntimeManager::LoadProbeSetData(const std::string& folder, Hash128Set& wanted)
{
    wanted.Sort();
    for (const Hash128& hash : wanted.Items())
        if (m_GIData.FindProbeSet(hash) == nullptr)
            m_GIData.LoadProbeSet(folder, hash);
}

void EnlightenRuntimeManager::ResizeProbeOutput(size_t probeCount)
{
    if (m_UpdateManager != nullptr)
        m_UpdateManager->Flush();
    // Registered probe sets hold addresses into the array: they are removed here and added again,
    // pointing at the new array, by the sync that follows.
    if (!m_ProbeSets.empty() || m_CurrentProbeSets.Size() != 0)
    {
        Hash128Set none;
        SyncProbeSets(none, false, nullptr);
    }
    m_ProbeOutput.values.resize_initialized(probeCount * 12, 0.0f);
    std::fill(m_ProbeOutput.values.begin(), m_ProbeOutput.values.end(), 0.0f);
}

void EnlightenRuntimeManager::DropUnneededData(Hash128Set& wantedSystems, Hash128Set& wantedProbeSets)
{
    if (m_UpdateManager != nullptr)
        m_UpdateManager->Flush();
    // The kit lets go of objects whose data goes before the data is freed.
    Hash128Set keptSystems, keptProbeSets;
    for (const auto& entry : m_CurrentSystems.Entries())
        if (wantedSystems.Contains(entry.key))
            keptSystems.Add(entry.key);
    for (const auto& entry : m_CurrentProbeSets.Entries())
        if (wantedProbeSets.Contains(entry.key))
            keptProbeSets.Add(entry.key);
    SyncSystems(keptSystems, false);
    SyncProbeSets(keptProbeSets, false, nullptr);
    if (m_UpdateManager != nullptr)
        m_UpdateManager->Flush();
    m_GIData.UnloadSystemsNotIn(wantedSystems);
    m_GIData.UnloadProbeSetsNotIn(wantedProbeSets);
}

void EnlightenRuntimeManager::SyncWithLoadedData(const LightProbes* probeSetMap)
{
    if (m_UpdateManager == nullptr)
    {
        RecreateUpdateManager();
        return;
    }
    SyncSystems(m_GIData.GetLoadedSystems(), true);
    SyncProbeSets(m_GIData.GetLoadedProbeSets(), true, probeSetMap);
}

void EnlightenRuntimeManager::SyncSystems(Hash128Set& wanted, bool unload)
{
    dynamic_array<Hash128> added(kMemTempAlloc);
    std::vector<KeyedHash128Set<Geo::GeoGuid>::Entry> removed;
    if (m_CurrentSystems.Difference(wanted, added, removed) == 0)
        return;
    ApplySystemChanges(added, removed);
    if (unload)
        UnloadRemovedSystems(removed);
}

void EnlightenRuntimeManager::SyncProbeSets(Hash128Set& wanted, bool unload, const LightProbes* probeSetMap)
{
    dynamic_array<Hash128> added(kMemTempAlloc);
    std::vector<KeyedHash128Set<Geo::GeoGuid>::Entry> removed;
    if (m_CurrentProbeSets.Difference(wanted, added, removed) == 0)
        return;
    ApplyProbeSetChanges(added, removed, probeSetMap);
    if (unload)
        UnloadRemovedProbeSets(removed);
}

void EnlightenRuntimeManager::ApplySystemChanges(const dynamic_array<Hash128>& added,
                                                 const std::vector<KeyedHash128Set<Geo::GeoGuid>::Entry>& removed)
{
    if (m_UpdateManager == nullptr)
        return;
    ForgetRemoved(removed, [&](const Geo::GeoGuid& guid) { m_UpdateManager->RemoveSystem(guid, 0); }, m_GuidToHash, m_Systems,
                  m_CurrentSystems);
    for (const Hash128& hash : added)
    {
        RadiosityData* data = m_GIData.FindSystemData(hash);
        if (data == nullptr || data->systemCore == nullptr)
            continue;
        const Geo::GeoGuid guid = GuidAtStart(data->systemCore->head);
        Enlighten::CpuSystem* system = m_UpdateManager->AllocateSystem(data->systemCore, data->inputWorkspace, data->visibility, 1);
        if (system == nullptr)
        {
            LogGIError("Error adding system: Failed to allocate system.");
            continue;
        }
        if (!m_UpdateManager->AddSystem(system))
        {
            m_UpdateManager->RemoveSystem(guid, 0);
            LogGIError("Error adding system: Failed to add system to manager.");
            continue;
        }
        EnqueueSetSystemGuidParameter(*m_UpdateManager, guid, &SetSystemEnvironmentGuid, GetEnvironmentGuid());
        m_CurrentSystems.Add(hash, guid);
        m_Systems.emplace(guid, system);
        m_GuidToHash[guid] = hash;
        InsertSortedGuid(m_PendingMaterialRenders, guid);
    }
    if (!added.empty() || !removed.empty())
        m_UpdateManager->SetUpdateCounters(-1);
}

void EnlightenRuntimeManager::ApplyProbeSetChanges(const dynamic_array<Hash128>& added,
                                                   const std::vector<KeyedHash128Set<Geo::GeoGuid>::Entry>& removed,
                                                   const LightProbes* probeSetMap)
{
    if (m_UpdateManager == nullptr)
        return;
    ForgetRemoved(removed, [&](const Geo::GeoGuid& guid) { m_UpdateManager->RemoveProbeSet(guid, 0); }, m_GuidToHash,
                  m_ProbeSets, m_CurrentProbeSets);
    for (const Hash128& hash : added)
    {
        Enlighten::RadProbeSetCore* core = m_GIData.FindProbeSet(hash);
        if (core != nullptr && AddProbeSet(hash, core, probeSetMap))
            m_CurrentProbeSets.Add(hash, GuidAtStart(core->head));
    }
    if (!added.empty() || !removed.empty())
        m_UpdateManager->SetUpdateCounters(-1);
}

bool EnlightenRuntimeManager::AddProbeSet(const Hash128& hash, Enlighten::RadProbeSetCore* core, const LightProbes* probeSetMap)
{
    const int32_t offset = probeSetMap != nullptr ? probeSetMap->FindProbeSetOffset(hash) : -1;
    if (offset < 0)
        return false;
    const Geo::GeoGuid guid = GuidAtStart(core->head);
    // The set's probes must lie inside the output array (the kit writes 12 floats per probe there).
    Enlighten::CpuProbeSet* probeSet = nullptr;
    if (size_t(offset) <= m_ProbeOutput.size())
        probeSet = m_UpdateManager->AllocateProbeSet(core, nullptr, nullptr, 4, m_ProbeOutput.values.data() + size_t(offset) * 12);
    if (probeSet != nullptr && size_t(offset) + size_t(probeSet->probeCount) > m_ProbeOutput.size())
    {
        probeSet->Release();
        probeSet = nullptr;
    }
    if (probeSet == nullptr)
    {
        LogGIError("Error adding probe set: Failed to allocate probe set.");
        return false;
    }
    if (!m_UpdateManager->AddProbeSet(probeSet))
    {
        probeSet->Release();
        LogGIError("Error adding probe set: Failed to add probe set to manager.");
        return false;
    }
    EnqueueSetProbeSetGuidParameter(*m_UpdateManager, guid, &SetProbeSetEnvironmentGuid, GetEnvironmentGuid());
    m_ProbeSets[guid] = probeSet;
    m_GuidToHash[guid] = hash;
    return true;
}

void EnlightenRuntimeManager::UnloadRemovedSystems(const std::vector<KeyedHash128Set<Geo::GeoGuid>::Entry>& removed)
{
    for (const auto& entry : removed)
    {
        if (m_UpdateManager != nullptr)
            m_UpdateManager->Flush();
        m_GIData.UnloadSystem(entry.key);
    }
}

void EnlightenRuntimeManager::UnloadRemovedProbeSets(const std::vector<KeyedHash128Set<Geo::GeoGuid>::Entry>& removed)
{
    for (const auto& entry : removed)
    {
        if (m_UpdateManager != nullptr)
            m_UpdateManager->Flush();
        m_GIData.UnloadProbeSet(entry.key);
    }
}

void EnlightenRuntimeManager::RemoveAll(bool unload)
{
    Hash128Set none;
    SyncSystems(none, unload);
    SyncProbeSets(none, unload, nullptr);
}

Hash128 EnlightenRuntimeManager::FindDataHash(const Geo::GeoGuid& guid) const
{
    const auto it = m_GuidToHash.find(guid);
    return it != m_GuidToHash.end() ? it->second : Hash128();
}

void EnlightenRuntimeManager::RecreateUpdateManager()
{
    RemoveAll(false);
    ReleaseUpdateManager();
    m_LightSet.Clear();
    m_EnvironmentHash = Hash128();
    m_WorkerThreadCount = ComputeGIWorkerThreadCount(m_ProcessorCount, CurrentRuntimeCPUUsage());
    m_ThreadGroup = HLRTThreadGroup::Create(m_WorkerThreadCount);
    Enlighten::UpdateManagerProperties properties;
    properties.textureAllocator = &m_TextureAllocator;
    properties.threadGroup = m_ThreadGroup;
    m_UpdateManager = CreateHLRTManager(properties, this);
    if (m_UpdateManager == nullptr)
    {
        m_ThreadGroup->Release();
        m_ThreadGroup = nullptr;
        return;
    }
    UpdateSolveSettings(true);
    SyncWithLoadedData(GetLightProbes());
}

void EnlightenRuntimeManager::Update()
{
    static const GISettings kDefaults;
    const LightmapSettings* lightmapSettings = GetLightmapSettings();
    const GISettings& gi = lightmapSettings != nullptr ? lightmapSettings->GetGISettings() : kDefaults;
    if (!gi.m_EnableRealtimeLightmaps || m_UpdateManager == nullptr)
        return;
    const int usage = lightmapSettings != nullptr ? lightmapSettings->GetRuntimeCPUUsage() : 25;
    if (m_WorkerThreadCount != ComputeGIWorkerThreadCount(m_ProcessorCount, usage))
        RecreateUpdateManager();
    if (m_UpdateManager == nullptr || m_UpdateManager->IsBusy())
        return;
    ProcessMaterialRequests();
    UpdateEnvironment(gi);
    UpdateLights(::GetRealtimeLightMask(gi));
    UpdateSolveSettings(false, lightmapSettings);
    if (!m_PendingAlbedoIssues.empty())
    {
        for (const Geo::GeoGuid& guid : m_PendingAlbedoIssues)
            if (!IssueAlbedoUpdate(guid))
                LogGIError("Failed to issue albedo update.");
        ++m_AlbedoGeneration;
        m_PendingAlbedoIssues.clear();
    }
    // Uploads come before the frame's solve is queued: the worker is idle here (it is not busy, so every
    // solve queued before has finished), and the upload never reads texels it is writing.
    UploadOutputs();
    m_UpdateManager->Update();
    ++m_FrameCounter;
}

// Outputs.

uint8_t* EnlightenRuntimeManager::GetSystemOutputTexels(const Geo::GeoGuid& system, AtlasTextureRecord*& record, int32_t outputIndex)
{
    record = nullptr;
    const EnlightenSceneMapping* mapping = CurrentSceneMapping();
    if (mapping == nullptr)
        return nullptr;
    return m_Atlases.GetSystemOutputTexels(*mapping, m_GIData, GeoGuidToHash(system), record, outputIndex);
}

int32_t EnlightenRuntimeManager::GetSystemOutputPitch(const Geo::GeoGuid& system)
{
    const EnlightenSceneMapping* mapping = CurrentSceneMapping();
    return mapping != nullptr ? GIAtlasTextures::GetSystemOutputPitch(*mapping, GeoGuidToHash(system)) : 0;
}

void EnlightenRuntimeManager::UploadOutputs()
{
    // The kit writes into the texels and marks the slots; callers upload while no solve runs.
    if (m_Atlases.UploadOutputs())
        ++m_OutputGeneration;
    for (auto& [guid, probeSet] : m_ProbeSets)
        probeSet->TakeOutputUpdated();
}

void EnlightenRuntimeManager::PublishRealtimeLightmaps()
{
    LightmapSettings* settings = GetLightmapSettings();
    if (settings == nullptr)
        return;
    m_Atlases.PublishRealtimeLightmaps(settings->GetEnlightenSceneMapping(), *settings,
                                       [this](const Hash128& radiosityHash, int slot) { return GetOutputTexture(radiosityHash, slot); });
}

Texture2D* EnlightenRuntimeManager::GetOutputTexture(const Hash128& radiositySystemHash, int slot) const
{
    const EnlightenSceneMapping* mapping = CurrentSceneMapping();
    if (mapping == nullptr)
        return nullptr;
    for (const auto& entry : m_CurrentSystems.Entries())
        if (entry.key == radiositySystemHash)
        {
            const EnlightenSystemAtlasInformation* atlas = mapping->FindAtlasOfSystem(GeoGuidToHash(entry.value));
            const AtlasTextureRecord* record = atlas != nullptr ? m_Atlases.FindRecord(atlas->atlasHash) : nullptr;
            return record != nullptr ? GetAtlasSlotTexture(*record, slot) : nullptr;
        }
    return nullptr;
}

// Inputs.

namespace
{
Hash128 EnvironmentHashFor(const GISettings& g)
{
    if ((g.m_EnvironmentLightingMode == 0 && g.m_EnableRealtimeLightmaps) || !g.m_EnableBakedLightmaps)
        return ComputeEnvironmentHash();
    return Hash128();
}
} // namespace

Hash128 EnlightenRuntimeManager::GetEnvironmentHash() const
{
    return EnvironmentHashFor(GetGISettings());
}

void EnlightenRuntimeManager::UpdateEnvironment()
{
    UpdateEnvironment(GetGISettings());
}

void EnlightenRuntimeManager::UpdateEnvironment(const GISettings& settings)
{
    const Hash128 hash = EnvironmentHashFor(settings);
    if (hash == m_EnvironmentHash || m_UpdateManager == nullptr)
        return;
    if (hash == Hash128())
        m_UpdateManager->EnvironmentChanged(GetEnvironmentGuid());
    else
    {
        const size_t floats = size_t(6) * size_t(m_EnvironmentResolution) * size_t(m_EnvironmentResolution) * 4;
        if (m_EnvironmentTexels.size() != floats)
            m_EnvironmentTexels.assign(floats, 0.0f);
        if (GenerateEnvironmentTexels(GetRenderSettingsPtr(), m_EnvironmentResolution, m_EnvironmentTexels.data(), &RenderSkyboxEnvironment))
            m_UpdateManager->SetEnvironment(GetEnvironmentGuid(), m_EnvironmentResolution, m_EnvironmentTexels.data());
        else
            m_UpdateManager->EnvironmentChanged(GetEnvironmentGuid());
    }
    m_UpdateManager->MarkAllForUpdate();
    m_EnvironmentHash = hash;
}

int EnlightenRuntimeManager::GetRealtimeLightMask() const
{
    return ::GetRealtimeLightMask(GetGISettings());
}

void EnlightenRuntimeManager::UpdateLights()
{
    UpdateLights(GetRealtimeLightMask());
}

void EnlightenRuntimeManager::UpdateLights(int mask)
{
    if (m_UpdateManager == nullptr)
        return;
    dynamic_array<Light*> lights(kMemTempAlloc);
    CollectRealtimeLights(lights, mask);
    Hash128Set wanted;
    std::vector<std::pair<Hash128, int32_t>> idOf;
    idOf.reserve(lights.size());
    for (Light* light : lights)
    {
        const Hash128 hash = ComputeLightHash(*light);
        wanted.Add(hash);
        idOf.emplace_back(hash, light->GetInstanceID());
    }
    dynamic_array<Hash128> added(kMemTempAlloc);
    std::vector<KeyedHash128Set<int32_t>::Entry> removed;
    if (m_LightSet.Difference(wanted, added, removed) == 0)
        return;
    for (const auto& entry : removed)
    {
        m_UpdateManager->RemoveLight(HashToGeoGuid(entry.key));
        m_LightSet.Remove(entry.key);
    }
    const GILightFalloffTable* table = GetLightFalloffTable();
    for (const Hash128& hash : added)
    {
        int32_t id = 0;
        for (const auto& [h, instanceID] : idOf)
            if (h == hash)
            {
                id = instanceID;
                break;
            }
        m_LightSet.Add(hash, id);
        Light* light = PPtr<Light>::Deref(id);
        Enlighten::InputLight kitLight;
        if (light != nullptr && ConvertLightToKit(*light, kitLight, reinterpret_cast<const float*>(table)))
            m_UpdateManager->UpdateLight(HashToGeoGuid(hash), kitLight, 1, 0, 0, 1);
    }
}

void EnlightenRuntimeManager::UpdateSolveSettings(bool force)
{
    UpdateSolveSettings(force, GetLightmapSettings());
}

void EnlightenRuntimeManager::UpdateSolveSettings(bool force, const LightmapSettings* lightmapSettings)
{
    const GISolveSettings wanted = MakeGISolveSettings(lightmapSettings != nullptr ? &lightmapSettings->GetGISettings() : nullptr);
    if (!force && m_SolveSettings.mode == 2 && wanted.bounceScale == m_SolveSettings.bounceScale &&
        wanted.indirectOutputScale == m_SolveSettings.indirectOutputScale &&
        wanted.temporalCoherenceThreshold == m_SolveSettings.temporalCoherenceThreshold)
        return;
    m_SolveSettings.setOnSend = 0.2f;
    m_SolveSettings.bounceScale = wanted.bounceScale;
    m_SolveSettings.indirectOutputScale = wanted.indirectOutputScale;
    m_SolveSettings.temporalCoherenceThreshold = wanted.temporalCoherenceThreshold;
    m_SolveSettings.clearedOnSend = 0;
    m_SolveSettings.mode = 2;
    if (m_UpdateManager != nullptr)
    {
        m_UpdateManager->SetSolveSettings(&m_SolveSettings);
        m_UpdateManager->SetUpdateCounters(-1);
    }
}

const GILightFalloffTable* EnlightenRuntimeManager::GetLightFalloffTable()
{
    if (m_LightFalloffTable == nullptr)
    {
        m_LightFalloffTable = std::make_unique<GILightFalloffTable>();
        BuildLightFalloffTable(*m_LightFalloffTable);
    }
    return m_LightFalloffTable.get();
}

// Materials.

bool EnlightenRuntimeManager::UpdateRendererEmission(BaseRenderer& renderer, const ColorRGBAf& color)
{
    // Renderers are engine objects too; one that is not has no place in the scene mapping.
    const Object* object = dynamic_cast<const Object*>(&renderer);
    return UpdateRendererEmission(object != nullptr ? object->GetInstanceID() : 0, color);
}

bool EnlightenRuntimeManager::UpdateRendererEmission(int32_t rendererInstanceID, const ColorRGBAf& color)
{
    const EnlightenSceneMapping* mapping = CurrentSceneMapping();
    const EnlightenRendererInformation* info = mapping != nullptr ? mapping->FindRendererInformation(rendererInstanceID) : nullptr;
    if (info == nullptr)
        return false;
    auto& systems = const_cast<EnlightenSceneMapping*>(mapping)->GetSystems();
    if (info->systemId < 0 || size_t(info->systemId) >= systems.size())
        return false;
    const EnlightenSystemInformation& system = systems[size_t(info->systemId)];
    if (!UpdateInstanceEmission(info->instanceHash, m_GIData.FindSystemData(system.radiositySystemHash), color))
        return false;
    InsertSortedGuid(m_PendingAlbedoIssues, HashToGeoGuid(system.inputSystemHash));
    return true;
}

bool EnlightenRuntimeManager::UpdateInstanceEmission(const Hash128& instanceHash, RadiosityData* data, const ColorRGBAf& color)
{
    int32_t width = 0, height = 0;
    if (data == nullptr || !GIDataRepository::GetAlbedoSize(*data, width, height) || data->albedoWorkspace == nullptr)
        return false;
    uint8_t* emissive = GIDataRepository::GetEmissiveTexels(*data);
    if (emissive == nullptr)
        return false;
    const float linear[4] = {GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a};
    const float scale[4] = {97.0f, 97.0f, 97.0f, 97.0f};
    std::vector<uint8_t> scratch(std::max<size_t>(Enlighten::GetInstanceEmissiveScratchSize(data->albedoWorkspace), 1));
    return Enlighten::UpdateInstanceEmissive(data->albedoWorkspace, emissive, width, height, HashToGeoGuid(instanceHash), linear, scale,
                                             scratch.data());
}

bool EnlightenRuntimeManager::UpdateRendererMaterials(int rendererInstanceID)
{
    const EnlightenSceneMapping* mapping = CurrentSceneMapping();
    const Hash128 system = mapping != nullptr ? mapping->GetInputSystemHashOfRenderer(rendererInstanceID) : Hash128();
    if (system == Hash128())
        return false;
    InsertSortedGuid(m_PendingMaterialRenders, HashToGeoGuid(system));
    return true;
}

void EnlightenRuntimeManager::UpdateAllMaterials()
{
    for (const auto& [guid, system] : m_Systems)
        InsertSortedGuid(m_PendingMaterialRenders, guid);
}

void EnlightenRuntimeManager::ProcessMaterialRequests()
{
    for (const Geo::GeoGuid& guid : m_PendingMaterialRenders)
        RenderSystemMaterials(guid);
    m_PendingMaterialRenders.clear();
}

void EnlightenRuntimeManager::RenderSystemMaterials(const Geo::GeoGuid& system)
{
    const bool baked = GetGISettings().m_EnableBakedLightmaps;
    if (g_MaterialRenderer != nullptr && g_MaterialRenderer(system, !baked))
        InsertSortedGuid(m_PendingAlbedoIssues, system);
}

bool EnlightenRuntimeManager::IssueAlbedoUpdate(const Geo::GeoGuid& system)
{
    RadiosityData* data = m_GIData.FindSystemData(FindDataHash(system));
    if (data == nullptr || m_UpdateManager == nullptr)
        return false;
    Enlighten::SystemAlbedoData albedo;
    albedo.albedoTexels = GIDataRepository::GetAlbedoTexels(*data);
    albedo.emissiveTexels = GIDataRepository::GetEmissiveTexels(*data);
    albedo.emissiveRange = 97.0f;
    EnqueueSetSystemAlbedoParameter(*m_UpdateManager, system, &SetSystemAlbedoData, albedo);
    return true;
}

// The module.

EnlightenRuntimeManager* GetEnlightenRuntimeManager()
{
    return g_Manager;
}

bool IsEnlightenRuntimeCreated()
{
    return g_Manager != nullptr;
}

namespace
{
// A camera render that asks for the GI debug view draws it through this.
void DrawGIDebugViewHook()
{
    if (GIDebugVisualisationExists())
        RenderGIDebugView(*GetGIDebugVisualisation());
}
} // namespace

void InitializeGIModule()
{
    if (g_Manager != nullptr)
        return;
    g_KitAllocator = new Geo::AnsiAllocator();
    Geo::SetAllocator(g_KitAllocator);
    g_Manager = new EnlightenRuntimeManager();
    SetIEnlighten(g_Manager);
    CreateGIDebugVisualisation();
    SetCameraGIDebugViewHook(&DrawGIDebugViewHook);
    GetModuleCallbacks().arrays[kModuleCallbackShutdown].Register(&CleanupGIModule);
    GetPlayerLoopCallbacks().realtimeGIUpdate = &GIFrameHook;
}

void CleanupGIModule()
{
    if (g_Manager == nullptr)
        return;
    if (GetPlayerLoopCallbacks().realtimeGIUpdate == &GIFrameHook)
        GetPlayerLoopCallbacks().realtimeGIUpdate = nullptr;
    GetModuleCallbacks().arrays[kModuleCallbackShutdown].Unregister(&CleanupGIModule);
    SetIEnlighten(nullptr);
    if (GetCameraGIDebugViewHook() == &DrawGIDebugViewHook)
        SetCameraGIDebugViewHook(nullptr);
    DestroyGIDebugVisualisation();
    delete g_Manager;
    g_Manager = nullptr;
    if (Geo::GetAllocator() == g_KitAllocator)
        Geo::SetAllocator(nullptr);
    delete g_KitAllocator;
    g_KitAllocator = nullptr;
}

namespace
{
void InitializeGIModuleEntry(void*)
{
    InitializeGIModule();
}
void* g_GIModuleEntry = RegisterStaticInitEntry(nullptr, &InitializeGIModuleEntry, nullptr, 0);
} // namespace
