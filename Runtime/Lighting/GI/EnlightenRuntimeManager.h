#pragma once
// The realtime-GI manager: keeps the kit's systems and probe sets in step with the GI data the loaded
// scenes need, hands it lights, environment, solver settings and albedo, requests one solve per frame
// and publishes the outputs (atlas textures through the lightmap settings, probe coefficients read in
// place by the light probes).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Enlighten/UpdateManager.h"
#include "Runtime/Lighting/GI/AtlasedSystem.h"
#include "Runtime/Lighting/GI/GIAtlasTextures.h"
#include "Runtime/Lighting/GI/GIDataRepository.h"
#include "Runtime/Lighting/GI/GIEnvironment.h"
#include "Runtime/Lighting/GI/GIOutputTextures.h"
#include "Runtime/Lighting/GI/IEnlighten.h"
#include "Runtime/Lighting/LightProbes.h"

class HLRTManager;
class Texture2D;
struct ColorRGBA32;
class LightmapSettings;
struct GISettings;
class HLRTThreadGroup;

// Renders a system's albedo and emission into its buffers (null: the GPU meta-pass render).
using GIMaterialRenderer = bool (*)(const Geo::GeoGuid& system, bool includeBakedEmissive);
void SetGIMaterialRenderer(GIMaterialRenderer renderer);

class EnlightenRuntimeManager : public IEnlighten, public AtlasOutputProvider
{
public:
    EnlightenRuntimeManager();
    ~EnlightenRuntimeManager();

    // IEnlighten
    bool UpdateRendererEmission(BaseRenderer& renderer, const ColorRGBAf& color) override;
    bool UpdateRendererMaterials(int rendererInstanceID) override;
    void LoadScene(int sceneHandle) override;
    void LoadGIData(const std::string& folder) override;
    void UpdateAllMaterials() override;

    // The same for a renderer by instance ID.
    bool UpdateRendererEmission(int32_t rendererInstanceID, const ColorRGBAf& color);
    // Patches the instance's emission in the system's emissive texels (colour linearised, scale 97).
    static bool UpdateInstanceEmission(const Hash128& instanceHash, RadiosityData* data, const ColorRGBAf& color);

    // The folder a scene's GI data is read from: folder/GI/name for folder/name.extension.
    static std::string GetGIFolderOfScene(const std::string& scenePath);

    // The per-frame update.
    void Update();
    void Clear();

    // Registration.
    void LoadSystemData(const std::string& folder, Hash128Set& wanted);
    void LoadProbeSetData(const std::string& folder, Hash128Set& wanted);
    void ResizeProbeOutput(size_t probeCount);
    void DropUnneededData(Hash128Set& wantedSystems, Hash128Set& wantedProbeSets);
    void SyncWithLoadedData(const LightProbes* probeSetMap);
    void SyncSystems(Hash128Set& wanted, bool unload);
    void SyncProbeSets(Hash128Set& wanted, bool unload, const LightProbes* probeSetMap);
    void RemoveAll(bool unload);
    Hash128 FindDataHash(const Geo::GeoGuid& guid) const;
    void RecreateUpdateManager();

    // Outputs.
    uint8_t* GetSystemOutputTexels(const Geo::GeoGuid& system, AtlasTextureRecord*& record, int32_t outputIndex) override;
    int32_t GetSystemOutputPitch(const Geo::GeoGuid& system) override;
    void UploadOutputs();
    void PublishRealtimeLightmaps();
    void DestroyAtlasTextures() { m_Atlases.DestroyAtlasTextures(); }

    // The atlas texture of slot 0-2 holding the output of the system made from that data, or null.
    Texture2D* GetOutputTexture(const Hash128& radiositySystemHash, int slot) const;

    // Debug textures: pictures of a system's albedo (1), emission (2), output slots (3, 4) and input
    // lighting (7); the caller owns the texture. The hash changes when the picture can have changed.
    Texture2D* CreateDebugTexture(const Geo::GeoGuid& system, int textype);
    Hash128 GetDebugTextureHash(const Geo::GeoGuid& system, int textype) const;
    bool GetDebugTextureSize(const Geo::GeoGuid& system, int textype, int& width, int& height);
    bool FillDebugTexels(const Geo::GeoGuid& system, int textype, ColorRGBA32* texels, size_t count);
    int32_t GetInputLightingCount(const Geo::GeoGuid& system);
    struct InputLightingRecord
    {
        int32_t tag; // top byte 1, low 24 bits those of the element's last word
        float colour[3];
        float one;
        uint8_t element[16];
        uint32_t words[2];
    };
    bool CopyInputLighting(const Geo::GeoGuid& system, std::vector<InputLightingRecord>& out);

    // Inputs.
    void UpdateEnvironment();
    Hash128 GetEnvironmentHash() const;
    void UpdateLights();
    int GetRealtimeLightMask() const;
    void UpdateSolveSettings(bool force);
    const GILightFalloffTable* GetLightFalloffTable();

    // Materials.
    void ProcessMaterialRequests();
    void RenderSystemMaterials(const Geo::GeoGuid& system);
    bool IssueAlbedoUpdate(const Geo::GeoGuid& system);

    // State, for the debug views and tests.
    GIDataRepository& GetGIData() { return m_GIData; }
    HLRTManager* GetUpdateManager() const { return m_UpdateManager; }
    int32_t GetWorkerThreadCount() const { return m_WorkerThreadCount; }
    int32_t GetAlbedoGeneration() const { return m_AlbedoGeneration; }
    int32_t GetOutputGeneration() const { return m_OutputGeneration; }
    uint64_t GetFrameCounter() const { return m_FrameCounter; }
    const RealtimeProbeOutput& GetProbeOutput() const { return m_ProbeOutput; }
    KeyedHash128Set<Geo::GeoGuid>& GetCurrentSystems() { return m_CurrentSystems; }
    KeyedHash128Set<Geo::GeoGuid>& GetCurrentProbeSets() { return m_CurrentProbeSets; }
    const std::vector<Geo::GeoGuid>& GetPendingMaterialRenders() const { return m_PendingMaterialRenders; }
    const std::vector<Geo::GeoGuid>& GetPendingAlbedoIssues() const { return m_PendingAlbedoIssues; }
    const Hash128& GetStoredEnvironmentHash() const { return m_EnvironmentHash; }
    const GISolveSettings& GetSolveSettings() const { return m_SolveSettings; }
    KeyedHash128Set<int32_t>& GetLightSet() { return m_LightSet; }
    GIAtlasTextures& GetAtlases() { return m_Atlases; }
    static const Geo::GeoGuid& GetEnvironmentGuid();

private:
    void ApplySystemChanges(const dynamic_array<Hash128>& added, const std::vector<KeyedHash128Set<Geo::GeoGuid>::Entry>& removed);
    void ApplyProbeSetChanges(const dynamic_array<Hash128>& added, const std::vector<KeyedHash128Set<Geo::GeoGuid>::Entry>& removed,
                              const LightProbes* probeSetMap);
    bool AddProbeSet(const Hash128& hash, Enlighten::RadProbeSetCore* core, const LightProbes* probeSetMap);
    void UnloadRemovedSystems(const std::vector<KeyedHash128Set<Geo::GeoGuid>::Entry>& removed);
    void UnloadRemovedProbeSets(const std::vector<KeyedHash128Set<Geo::GeoGuid>::Entry>& removed);
    void ReleaseUpdateManager();
    // The frame's steps with the settings looked up once per frame.
    void UpdateEnvironment(const GISettings& settings);
    void UpdateLights(int mask);
    void UpdateSolveSettings(bool force, const LightmapSettings* settings);

    std::vector<Geo::GeoGuid> m_PendingMaterialRenders;
    std::vector<Geo::GeoGuid> m_PendingAlbedoIssues;
    int32_t m_AlbedoGeneration = 0;
    int32_t m_OutputGeneration = 0;
    GIDataRepository m_GIData;
    int32_t m_WorkerThreadCount = 1;
    HLRTManager* m_UpdateManager = nullptr;
    HLRTThreadGroup* m_ThreadGroup = nullptr;
    GISolveSettings m_SolveSettings;
    ZorvoGPUTextureAllocator m_TextureAllocator;
    std::map<Geo::GeoGuid, Hash128> m_GuidToHash;
    std::map<Geo::GeoGuid, Enlighten::CpuSystem*> m_Systems;
    GIAtlasTextures m_Atlases;
    KeyedHash128Set<int32_t> m_LightSet;
    std::map<Geo::GeoGuid, Enlighten::CpuProbeSet*> m_ProbeSets;
    RealtimeProbeOutput m_ProbeOutput;
    KeyedHash128Set<Geo::GeoGuid> m_CurrentSystems;
    KeyedHash128Set<Geo::GeoGuid> m_CurrentProbeSets;
    Hash128 m_EnvironmentHash;
    int32_t m_EnvironmentResolution = 8;
    std::vector<float> m_EnvironmentTexels;
    uint64_t m_FrameCounter = 0;
    int32_t m_ProcessorCount = 1;
    std::unique_ptr<GILightFalloffTable> m_LightFalloffTable;
};

// The GI module: its manager (null before start-up and after shutdown).
EnlightenRuntimeManager* GetEnlightenRuntimeManager();
bool IsEnlightenRuntimeCreated();
// Start-up: the kit allocator, the manager published as IEnlighten, the shutdown callback and the
// per-frame hook; it runs with the registered initialisers and again (doing nothing the second time)
// when the shell installs its services. Shutdown undoes it.
void InitializeGIModule();
void CleanupGIModule();
