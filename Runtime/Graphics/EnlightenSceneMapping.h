#pragma once
// The realtime-GI table of a scene: which renderer instances take part, how they group into systems,
// which atlas each system is written into, and how terrains split into grids of chunk systems. Loaded
// with the lightmap settings; additively loaded scenes append theirs and take it out when unloaded.

#include <cstdint>
#include <utility>

#include "Runtime/Math/Vector4.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Serialization/Hash128.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/SerializeTraits.h"

struct EnlightenRendererInformation
{
    PPtr<Object> renderer;
    Vector4f dynamicLightmapSTInSystem{0, 0, 0, 0};
    int32_t systemId = 0;
    Hash128 instanceHash;

    DECLARE_SERIALIZE(EnlightenRendererInformation)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(renderer, "renderer");
        transfer.Transfer(dynamicLightmapSTInSystem, "dynamicLightmapSTInSystem", 0x200000);
        transfer.Transfer(systemId, "systemId");
        transfer.Transfer(instanceHash, "instanceHash");
    }
};

struct EnlightenSystemInformation
{
    uint32_t rendererIndex = 0;
    uint32_t rendererSize = 0;
    int32_t atlasIndex = 0;
    int32_t atlasOffsetX = 0;
    int32_t atlasOffsetY = 0;
    Hash128 inputSystemHash;
    Hash128 radiositySystemHash;

    // In memory exactly as stored: arrays of it move as one block, or stay in a resource image.
    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(EnlightenSystemInformation)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(rendererIndex, "rendererIndex");
        transfer.Transfer(rendererSize, "rendererSize");
        transfer.Transfer(atlasIndex, "atlasIndex");
        transfer.Transfer(atlasOffsetX, "atlasOffsetX");
        transfer.Transfer(atlasOffsetY, "atlasOffsetY");
        transfer.Transfer(inputSystemHash, "inputSystemHash");
        transfer.Transfer(radiositySystemHash, "radiositySystemHash");
    }
};

struct EnlightenSystemAtlasInformation
{
    int32_t atlasSize = 0;
    Hash128 atlasHash;
    int32_t firstSystemId = 0;

    // In memory exactly as stored: arrays of it move as one block, or stay in a resource image.
    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(EnlightenSystemAtlasInformation)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(atlasSize, "atlasSize");
        transfer.Transfer(atlasHash, "atlasHash");
        transfer.Transfer(firstSystemId, "firstSystemId");
    }
};

struct EnlightenTerrainChunksInformation
{
    int32_t firstSystemId = 0;
    int32_t numChunksInX = 0;
    int32_t numChunksInY = 0;

    // In memory exactly as stored: arrays of it move as one block, or stay in a resource image.
    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(EnlightenTerrainChunksInformation)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(firstSystemId, "firstSystemId");
        transfer.Transfer(numChunksInX, "numChunksInX");
        transfer.Transfer(numChunksInY, "numChunksInY");
    }
};

// Which loaded scene brought which systems (or, in the lightmap settings' own list, which lightmaps).
struct SceneRange
{
    int32_t sceneHandle = 0;
    int32_t first = 0;
    int32_t count = 0;
};
typedef dynamic_array<SceneRange> SceneRangeList;

void SetSingleSceneRange(int32_t sceneHandle, int32_t count, SceneRangeList& ranges);
SceneRange& AddSceneRange(int32_t sceneHandle, int32_t first, int32_t count, SceneRangeList& ranges);
int FindSceneRangeIndex(const SceneRangeList& ranges, int32_t sceneHandle);

// The lightmap settings' realtime-GI parameters, with their defaults.
struct GISettings
{
    float m_BounceScale = 1.0f;
    float m_IndirectOutputScale = 1.0f;
    float m_AlbedoBoost = 1.0f;
    float m_TemporalCoherenceThreshold = 1.0f;
    uint32_t m_EnvironmentLightingMode = 0;
    bool m_EnableBakedLightmaps = true;
    bool m_EnableRealtimeLightmaps = true;

    DECLARE_SERIALIZE_NO_PPTR(GISettings)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_BounceScale, "m_BounceScale");
        transfer.Transfer(m_IndirectOutputScale, "m_IndirectOutputScale");
        transfer.Transfer(m_AlbedoBoost, "m_AlbedoBoost");
        transfer.Transfer(m_TemporalCoherenceThreshold, "m_TemporalCoherenceThreshold");
        transfer.Transfer(m_EnvironmentLightingMode, "m_EnvironmentLightingMode");
        transfer.Transfer(m_EnableBakedLightmaps, "m_EnableBakedLightmaps");
        transfer.Transfer(m_EnableRealtimeLightmaps, "m_EnableRealtimeLightmaps");
        transfer.Align();
        // Older data had a dynamic-environment flag instead of the mode.
        if constexpr (requires { transfer.IsOldVersion(1); })
        {
            if (transfer.IsOldVersion(1))
            {
                bool dynamicEnvironment = true;
                transfer.Transfer(dynamicEnvironment, "m_DynamicEnv");
                m_EnvironmentLightingMode = dynamicEnvironment ? 0u : 1u;
            }
        }
    }
};

class EnlightenSceneMapping
{
public:
    DECLARE_SERIALIZE(EnlightenSceneMapping)
    // The four stored arrays in order; the renderer index map is rebuilt after every read. A reader
    // sent to a resource image as the mapping begins takes all four tables from that image: the
    // system, atlas and terrain tables point into it, the renderer records are converted into
    // owned memory (their references differ between the stored and the memory form).
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (requires { transfer.IsResourceImagePending(); })
        {
            if (transfer.IsResourceImagePending())
            {
                // The redirection lasts one array: renew it, on the same image, for each table.
                auto* image = transfer.GetCache().GetActiveResourceImage();
                auto redirect = [&transfer, image] {
                    transfer.SetResourceImagePending(true);
                    transfer.GetCache().SetActiveResourceImage(image);
                };
                transfer.Transfer(m_Renderers, "m_Renderers");
                redirect();
                transfer.Transfer(m_Systems, "m_Systems");
                redirect();
                transfer.Transfer(m_SystemAtlases, "m_SystemAtlases");
                redirect();
                transfer.Transfer(m_TerrainChunks, "m_TerrainChunks");
                BuildRendererIndexMap();
                return;
            }
        }
        transfer.Transfer(m_Renderers, "m_Renderers");
        transfer.Transfer(m_Systems, "m_Systems");
        transfer.Transfer(m_SystemAtlases, "m_SystemAtlases");
        transfer.Transfer(m_TerrainChunks, "m_TerrainChunks");
        if constexpr (TransferFunction::IsReading())
            BuildRendererIndexMap();
    }

    // Scene bookkeeping.
    void ResetSceneRanges(int32_t sceneHandle);
    int FindSceneRangeIndex(int32_t sceneHandle) const;
    // Appends another scene's mapping (which has at least one system) with its indices re-based.
    void AppendScene(int32_t sceneHandle, const EnlightenSceneMapping& other);
    // Takes out a scene range; answers (old index of the first atlas that moved, amount it moved by),
    // or (-1, 0) when the range was the last one.
    std::pair<int32_t, int32_t> RemoveSceneRange(int rangeIndex);
    void BuildRendererIndexMap();
    // Whether every cross-reference lies in range: each system's renderer run inside the renderers
    // and naming that system, its atlas, each atlas's and terrain's first system, each terrain's
    // chunk grid inside the systems.
    bool IsConsistent() const;
    // Drops all four tables and the scene ranges (borrowed tables are let go, not freed).
    void Clear();

    // Lookups; none changes the mapping.
    const EnlightenRendererInformation* FindRendererInformation(int32_t rendererInstanceID) const;
    Hash128 GetInputSystemHashOfRenderer(int32_t rendererInstanceID) const;
    Hash128 GetInstanceHash(int32_t rendererInstanceID) const;
    const EnlightenRendererInformation* GetRenderersOfSystem(int systemIndex) const;
    int GetRendererCountOfSystem(int systemIndex) const;
    int FindSystemIndex(const Hash128& inputSystemHash) const;
    const EnlightenSystemInformation* FindSystem(const Hash128& inputSystemHash) const;
    const EnlightenSystemAtlasInformation* GetAtlasOfSystem(const EnlightenSystemInformation* system) const;
    const EnlightenSystemAtlasInformation* FindAtlasOfSystem(const Hash128& inputSystemHash) const;
    void GetRadiositySystemHashes(dynamic_array<Hash128>& hashes) const;
    bool FindTerrainChunks(int32_t rendererInstanceID, int& firstSystemId, int* chunksInX = nullptr, int* chunksInY = nullptr) const;
    bool GetTerrainChunkCounts(const Hash128& inputSystemHash, int& chunksInX, int& chunksInY) const;
    bool GetTerrainChunkUVST(int32_t rendererInstanceID, const Hash128& inputSystemHash, float out[4]) const;

    dynamic_array<EnlightenRendererInformation>& GetRenderers() { return m_Renderers; }
    dynamic_array<EnlightenSystemInformation>& GetSystems() { return m_Systems; }
    dynamic_array<EnlightenSystemAtlasInformation>& GetSystemAtlases() { return m_SystemAtlases; }
    dynamic_array<EnlightenTerrainChunksInformation>& GetTerrainChunks() { return m_TerrainChunks; }
    const SceneRangeList& GetSceneRanges() const { return m_SceneRanges; }

private:
    // Arrays read from a resource image point into it; they are copied before they change.
    void OwnArrays();
    dynamic_array<EnlightenRendererInformation> m_Renderers;
    dynamic_array<EnlightenSystemInformation> m_Systems;
    SceneRangeList m_SceneRanges;
    dynamic_array<EnlightenSystemAtlasInformation> m_SystemAtlases;
    dynamic_array<EnlightenTerrainChunksInformation> m_TerrainChunks;
    dynamic_array<std::pair<int32_t, int32_t>> m_RendererIndexMap;
};

// A renderer's realtime lightmap scale and offset within its system. `batched` says the renderer sits
// in a static batch; `tilingOffset` is then its own realtime lightmap scale and offset.
Vector4f GetRendererSTInSystem(bool batched, const Vector4f& tilingOffset, const EnlightenRendererInformation& info);

static_assert(sizeof(EnlightenSystemInformation) == 52, "stored layout");
static_assert(sizeof(EnlightenSystemAtlasInformation) == 24, "stored layout");
static_assert(sizeof(EnlightenTerrainChunksInformation) == 12, "stored layout");
