#pragma once
// The per-scene lightmap record: the baked lightmaps renderers index into, the light-probe asset, the
// global-illumination settings and the realtime-GI scene mapping. Published in manager slot 23.

#include <cstdint>

#include "Runtime/Graphics/EnlightenSceneMapping.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectModel/PPtr.h"

class LoadedObjectQueue;
class Texture;
struct SphericalHarmonicsL2;
struct Vector3f;

struct LightmapTextureRef { static constexpr int kClassID = ClassID_Texture2D; };
struct LightProbesRef { static constexpr int kClassID = ClassID_LightProbes; };

struct LightmapData
{
    PPtr<LightmapTextureRef> m_Lightmap;
    PPtr<LightmapTextureRef> m_IndirectLightmap;
    DECLARE_SERIALIZE(LightmapData)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Lightmap, "m_Lightmap");
        transfer.Transfer(m_IndirectLightmap, "m_IndirectLightmap");
    }
};

class LightmapSettings : public LevelGameManager
{
    DECLARE_SERIALIZED_OBJECT_CLASS(LightmapSettings, LevelGameManager, ClassID_LightmapSettings)
    void ResetToDefaults() override;
    void PostLoad(int mode) override;

    EnlightenSceneMapping& GetEnlightenSceneMapping() { return m_EnlightenSceneMapping; }
    const GISettings& GetGISettings() const { return m_GISettings; }
    GISettings& GetGISettingsForEdit() { return m_GISettings; }
    int GetLightmapsMode() const { return m_LightmapsMode; }
    void SetLightmapsMode(int mode) { m_LightmapsMode = mode; }
    int GetRuntimeCPUUsage() const { return m_RuntimeCPUUsage; }
    void SetRuntimeCPUUsage(int percent) { m_RuntimeCPUUsage = percent; }
    const dynamic_array<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    const PPtr<LightProbesRef>& GetLightProbesReference() const { return m_LightProbes; }
    void SetLightProbesReference(const PPtr<LightProbesRef>& probes) { m_LightProbes = probes; }
    // Probe lighting at a point (cell cached by the caller) and of one probe, scaled realtime part
    // by the GI settings' indirect output scale; false without a light-probe asset.
    bool GetInterpolatedLightProbe(const Vector3f& position, int& cell, SphericalHarmonicsL2& out) const;
    bool GetLightProbe(int probeIndex, SphericalHarmonicsL2& out) const;
    bool HasLightProbePositions() const;
    bool HasLightProbeTetrahedra() const;
    void SetLightmaps(const LightmapData* lightmaps, size_t count);

    // Per lightmap the texture IDs of its lightmap and indirect lightmap (black for missing ones).
    void RebuildLightmapTextureIDs();
    // The two IDs of lightmap index; false beyond the cache.
    bool GetLightmapTextureIDs(int index, int32_t ids[2]) const;
    // Per realtime atlas three IDs: lightmap, directionality, normal.
    void SetRealtimeLightmapTextures(const int32_t (*records)[3], size_t count);
    bool GetRealtimeLightmapTextureIDs(int index, int32_t ids[3]) const;
    void GetLightmapDecodeValues(float out[4]) const;
    // The texture's device ID, or the built-in black texture's for none.
    static int32_t GetTextureIDOrBlack(const Texture* texture);
    void GetRealtimeLightmapDecodeValues(float out[4]) const;

    // Scene bookkeeping: which run of lightmaps came from which scene.
    struct LightmapSceneRange
    {
        int32_t sceneHandle;
        int32_t first;
        int32_t count;
    };
    const dynamic_array<LightmapSceneRange>& GetLightmapSceneRanges() const { return m_LightmapRanges; }
    // Appends a scene's lightmaps with their range; refused (logged) past 65533 lightmaps in all.
    void AppendLightmaps(int32_t sceneHandle, const LightmapData* lightmaps, int count);
    // Cuts a scene's lightmaps out: low 32 bits the old index of the first lightmap that moved
    // (0xFFFFFFFF when none did), high 32 bits the signed shift.
    uint64_t RemoveLightmaps(int32_t sceneHandle);
    // The scene loader's hooks (registered by RegisterLightmapSettingsClass).
    static void OnSceneLoaded(int sceneHandle, LoadedObjectQueue* loaded, int loadMode);
    static void OnSceneUnloaded(int sceneHandle);

private:
    EnlightenSceneMapping m_EnlightenSceneMapping;
    PPtr<LightProbesRef> m_LightProbes;
    dynamic_array<LightmapData> m_Lightmaps;
    int m_LightmapsMode;
    GISettings m_GISettings;
    int m_RuntimeCPUUsage;

    void MergeLoadedScene(int32_t sceneHandle, LoadedObjectQueue& loaded);

    dynamic_array<LightmapSceneRange> m_LightmapRanges;
    dynamic_array<int32_t> m_LightmapTextureIDs;
    dynamic_array<int32_t> m_RealtimeTextureIDs;
};

class BaseRenderer;
// A renderer's realtime lightmap scale and offset within its GI system: the record's own for a null
// renderer or one outside a static batch, else through the renderer's realtime lightmap tiling.
Vector4f GetRendererSTInSystem(const BaseRenderer* renderer, const EnlightenRendererInformation& info);

// The manager of slot 23, or null.
LightmapSettings* GetLightmapSettings();
// The GI settings of the scene's lightmap settings (the defaults without them).
const GISettings& GetGISettings();
void RegisterLightmapSettingsClass();
