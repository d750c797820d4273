#pragma once
// The realtime lightmap atlases the kit writes system outputs into: per atlas, the textures of its
// output slots (irradiance, second irradiance, directionality), written in place by the kit,
// uploaded when changed, published to the lightmap settings, and destroyed once no system uses them.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>

#include "Runtime/Serialization/Hash128.h"

class EnlightenSceneMapping;
class GIDataRepository;
class LightmapSettings;
class Texture2D;

struct AtlasTextureRecord
{
    int32_t textures[3] = {0, 0, 0}; // instance IDs
    bool changed[3] = {false, false, false};
    std::atomic<int32_t> useCount{1};
    // Destroys the textures; refused (logged) while the record is in use.
    bool Release();
};

class GIAtlasTextures
{
public:
    ~GIAtlasTextures();
    // Where the system (by its input system hash) writes output outputIndex (1: slot 1, else slot
    // 0), making the atlas record and slot texture on first need; the record out, with one more use.
    // A directional output (1) also places the system's normal texture in the directionality slot.
    // Null (and no record) for a system or atlas missing from the mapping.
    uint8_t* GetSystemOutputTexels(const EnlightenSceneMapping& mapping, GIDataRepository& repository, const Hash128& inputSystemHash,
                                   AtlasTextureRecord*& record, int outputIndex);
    // Row bytes of the system's atlas; 0 when it is not in the mapping.
    static int32_t GetSystemOutputPitch(const EnlightenSceneMapping& mapping, const Hash128& inputSystemHash);
    // Uploads the changed slots; records no longer used are destroyed. True when something uploaded.
    bool UploadOutputs();
    // Three texture IDs per atlas of the mapping (black for missing ones), into the settings;
    // outputOf answers the texture of (radiosity system hash, slot).
    void PublishRealtimeLightmaps(const EnlightenSceneMapping& mapping, LightmapSettings& settings,
                                  const std::function<Texture2D*(const Hash128&, int)>& outputOf) const;
    void DestroyAtlasTextures();
    AtlasTextureRecord* FindRecord(const Hash128& atlasHash) const;
    size_t GetRecordCount() const { return m_Atlases.size(); }
    int GetOutputGeneration() const { return m_Generation; }

private:
    std::map<Hash128, AtlasTextureRecord*> m_Atlases;
    int m_Generation = 0;
};

// The texture of an atlas record's slot, or null.
Texture2D* GetAtlasSlotTexture(const AtlasTextureRecord& record, int slot);
