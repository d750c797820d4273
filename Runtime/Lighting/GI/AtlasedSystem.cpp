#include "Runtime/Lighting/GI/AtlasedSystem.h"

#include <cstring>

#include "Runtime/Lighting/GI/GIAtlasTextures.h"

Geo::GeoGuid HashToGeoGuid(const Hash128& hash)
{
    Geo::GeoGuid guid;
    guid.a = hash.Word(0);
    guid.b = hash.Word(1);
    return guid;
}

Hash128 GeoGuidToHash(const Geo::GeoGuid& guid)
{
    Hash128 hash;
    std::memcpy(hash.bytes, &guid.a, 8);
    std::memcpy(hash.bytes + 8, &guid.b, 8);
    return hash;
}

AtlasedSystem::~AtlasedSystem()
{
    for (int i = 0; i < kOutputCount; ++i)
    {
        if (m_Record != nullptr && m_Texels[i] != nullptr)
            m_Record->useCount.fetch_sub(1);
        m_Texels[i] = nullptr;
        m_Pitch[i] = 0;
        m_OutputDirty[i] = false;
    }
}

void AtlasedSystem::PlaceOutput(int32_t outputIndex)
{
    if (m_Provider == nullptr || outputIndex < 0 || outputIndex >= kOutputCount)
        return;
    m_Pitch[outputIndex] = m_Provider->GetSystemOutputPitch(guid);
    AtlasTextureRecord* record = nullptr;
    m_Texels[outputIndex] = m_Provider->GetSystemOutputTexels(guid, record, outputIndex);
    if (record != nullptr)
        m_Record = record;
}

uint8_t* AtlasedSystem::GetOutputTexels(int32_t outputIndex) const
{
    return outputIndex >= 0 && outputIndex < kOutputCount ? m_Texels[outputIndex] : nullptr;
}

int32_t AtlasedSystem::GetOutputPitch(int32_t outputIndex) const
{
    return outputIndex >= 0 && outputIndex < kOutputCount ? m_Pitch[outputIndex] : 0;
}

void AtlasedSystem::CommitOutputs()
{
    for (int i = 0; i < kOutputCount; ++i)
    {
        if (!m_OutputDirty[i])
            continue;
        m_OutputDirty[i] = false;
        if (m_Record != nullptr)
            m_Record->changed[i == 1 ? 1 : 0] = true;
    }
}
