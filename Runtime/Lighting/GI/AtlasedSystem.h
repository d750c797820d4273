#pragma once
// A radiosity system whose outputs are rectangles of shared atlas textures: the kit writes straight
// into the atlas texels, and committed outputs mark their atlas slot changed.

#include "Platform/Enlighten/CpuSystem.h"
#include "Runtime/Serialization/Hash128.h"

struct AtlasTextureRecord;

// Where systems' outputs live (the realtime-GI manager, by the system's GUID).
class AtlasOutputProvider
{
public:
    virtual ~AtlasOutputProvider() = default;
    // Output memory of the system, one more use of its atlas record (given out); null without one.
    virtual uint8_t* GetSystemOutputTexels(const Geo::GeoGuid& system, AtlasTextureRecord*& record, int32_t outputIndex) = 0;
    virtual int32_t GetSystemOutputPitch(const Geo::GeoGuid& system) = 0;
};

class AtlasedSystem : public Enlighten::CpuSystem
{
public:
    AtlasedSystem() = default;
    ~AtlasedSystem() override;
    void SetProvider(AtlasOutputProvider* provider) { m_Provider = provider; }

    void PlaceOutput(int32_t outputIndex) override;
    uint8_t* GetOutputTexels(int32_t outputIndex) const override;
    int32_t GetOutputPitch(int32_t outputIndex) const override;
    // Dirty outputs mark their atlas slot changed (output 1: slot 1, others: slot 0) and are cleared.
    void CommitOutputs() override;
    AtlasTextureRecord* GetAtlasRecord() const { return m_Record; }

private:
    AtlasOutputProvider* m_Provider = nullptr;
    AtlasTextureRecord* m_Record = nullptr;
    uint8_t* m_Texels[kOutputCount] = {};
    int32_t m_Pitch[kOutputCount] = {};
};

// The kit GUID of a system is its input system hash, and back.
Geo::GeoGuid HashToGeoGuid(const Hash128& hash);
Hash128 GeoGuidToHash(const Geo::GeoGuid& guid);
