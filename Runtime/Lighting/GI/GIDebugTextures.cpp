// Pictures of what the realtime-GI kit works with for one system, for the GI debug view.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Graphics/EnlightenSceneMapping.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Lighting/GI/EnlightenRuntimeManager.h"
#include "Runtime/Lighting/GI/GICommands.h"
#include "Runtime/Lighting/GI/HLRTManager.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Utilities/SpookyV2.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
const EnlightenSceneMapping* DebugMapping()
{
    LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? &settings->GetEnlightenSceneMapping() : nullptr;
}

uint8_t ToByte(float x)
{
    return uint8_t(std::clamp(x, 0.0f, 1.0f) * 255.0f + 0.5f);
}
} // namespace

Hash128 EnlightenRuntimeManager::GetDebugTextureHash(const Geo::GeoGuid& system, int textype) const
{
    uint64_t h1 = system.a, h2 = system.b;
    const int32_t type = textype;
    SpookyHash::Hash128(&type, 4, &h1, &h2);
    int32_t generation = 0;
    bool more = false;
    if (textype == 1 || textype == 2)
        generation = m_AlbedoGeneration, more = true;
    else if (textype == 3 || textype == 4 || textype == 7)
        generation = m_OutputGeneration, more = true;
    if (more)
        SpookyHash::Hash128(&generation, 4, &h1, &h2);
    Geo::GeoGuid out{h1, h2};
    return GeoGuidToHash(out);
}

bool EnlightenRuntimeManager::GetDebugTextureSize(const Geo::GeoGuid& system, int textype, int& width, int& height)
{
    const RadiosityData* data = m_GIData.FindSystemData(FindDataHash(system));
    switch (textype)
    {
        case 1:
        case 2:
            if (data == nullptr || data->systemCore == nullptr)
                return false;
            if ((textype == 1 ? GIDataRepository::PeekAlbedoTexels(*data) : GIDataRepository::PeekEmissiveTexels(*data)) == nullptr)
                return false;
            return GIDataRepository::GetAlbedoSize(*data, width, height);
        case 0:
        case 3:
        case 4:
            if (data == nullptr || data->systemCore == nullptr)
                return false;
            width = data->systemCore->GetOutputWidth();
            height = data->systemCore->GetOutputHeight();
            return true;
        case 7:
        {
            const int32_t n = GetInputLightingCount(system);
            if (n <= 0)
                return false;
            width = std::max(1, int(std::sqrt(double(n))));
            height = n / width + 1;
            return true;
        }
        default:
            return false;
    }
}

int32_t EnlightenRuntimeManager::GetInputLightingCount(const Geo::GeoGuid& system)
{
    const RadiosityData* data = m_GIData.FindSystemData(FindDataHash(system));
    return data != nullptr ? Enlighten::GetInputWorkspaceElementCount(data->inputWorkspace) : -1;
}

bool EnlightenRuntimeManager::CopyInputLighting(const Geo::GeoGuid& system, std::vector<InputLightingRecord>& out)
{
    const Hash128 hash = FindDataHash(system);
    const RadiosityData* data = hash == Hash128() ? nullptr : m_GIData.FindSystemData(hash);
    if (data == nullptr || m_UpdateManager == nullptr || data->inputWorkspace == nullptr)
        return false;
    float* buffer = nullptr;
    EnqueueCopyInputLighting(*m_UpdateManager, system, &buffer);
    m_UpdateManager->Flush();
    const int32_t count = Enlighten::GetInputWorkspaceElementCount(data->inputWorkspace);
    for (int32_t i = 0; i < count; ++i)
    {
        const Enlighten::SystemElement* element = Enlighten::GetInputWorkspaceElement(data->inputWorkspace, i);
        InputLightingRecord record{};
        uint32_t words[8];
        std::memcpy(words, element, sizeof(words));
        record.tag = int32_t(0x01000000u | (words[7] & 0x00FFFFFFu));
        // No solve has run for the system yet: no lighting (black).
        for (int c = 0; c < 3; ++c)
            record.colour[c] = buffer != nullptr ? buffer[size_t(i) * 3 + size_t(c)] : 0.0f;
        record.one = 1.0f;
        std::memcpy(record.element, words, 16);
        record.words[0] = words[4];
        record.words[1] = words[5];
        out.push_back(record);
    }
    Geo::GeoFree(buffer);
    return true;
}

bool EnlightenRuntimeManager::FillDebugTexels(const Geo::GeoGuid& system, int textype, ColorRGBA32* texels, size_t count)
{
    if (textype == 7)
    {
        std::vector<InputLightingRecord> records;
        if (!CopyInputLighting(system, records))
            return false;
        std::fill(texels, texels + count, ColorRGBA32(0, 0, 0, 0));
        for (size_t i = 0; i < records.size() && i < count; ++i)
            texels[i] = ColorRGBA32(ToByte(records[i].colour[0]), ToByte(records[i].colour[1]), ToByte(records[i].colour[2]), 255);
        return true;
    }
    if (textype != 1 && textype != 2)
        return false;
    RadiosityData* data = m_GIData.FindSystemData(FindDataHash(system));
    if (data == nullptr || data->systemCore == nullptr)
        return false;
    const uint8_t* source = textype == 1 ? GIDataRepository::PeekAlbedoTexels(*data) : GIDataRepository::PeekEmissiveTexels(*data);
    int32_t width = 0, height = 0;
    if (source == nullptr || !GIDataRepository::GetAlbedoSize(*data, width, height))
        return false;
    // A buffer larger than the destination is refused rather than cut.
    const size_t texelCount = size_t(width) * size_t(height);
    if (texelCount > count)
        return false;
    std::memcpy(texels, source, texelCount * 4);
    return true;
}

Texture2D* EnlightenRuntimeManager::CreateDebugTexture(const Geo::GeoGuid& system, int textype)
{
    int w = 0, h = 0;
    if (!GetDebugTextureSize(system, textype, w, h))
        return nullptr;
    const EnlightenSceneMapping* mapping = DebugMapping();
    const Hash128 inputHash = GeoGuidToHash(system);
    const EnlightenSystemInformation* info = mapping != nullptr ? mapping->FindSystem(inputHash) : nullptr;
    if (info == nullptr)
        return nullptr;
    int cx = 1, cy = 1;
    const bool terrain = mapping->GetTerrainChunkCounts(inputHash, cx, cy) && cx > 0 && cy > 0;
    dynamic_array<ColorRGBA32> picture(kMemTempAlloc);
    if (textype == 3 || textype == 4)
    {
        Texture2D* output = GetOutputTexture(info->radiositySystemHash, textype == 3 ? 0 : 1);
        if (output == nullptr)
            return nullptr;
        if (terrain)
        {
            // Neighbouring chunks share their border texels in the atlas.
            w = cx * (w - 1) + 1;
            h = cy * (h - 1) + 1;
        }
        dynamic_array<ColorRGBA32> all(kMemTempAlloc);
        if (!output->GetPixels32(0, all))
            return nullptr;
        const int atlasWidth = output->GetDataWidth(), atlasHeight = output->GetDataHeight();
        if (info->atlasOffsetX < 0 || info->atlasOffsetY < 0 || info->atlasOffsetX + w > atlasWidth || info->atlasOffsetY + h > atlasHeight)
            return nullptr;
        picture.resize_uninitialized(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            std::memcpy(&picture[size_t(y) * size_t(w)], &all[size_t(info->atlasOffsetY + y) * size_t(atlasWidth) + size_t(info->atlasOffsetX)],
                        size_t(w) * sizeof(ColorRGBA32));
    }
    else if (terrain)
    {
        const int w0 = w, h0 = h;
        w = cx * w0;
        h = cy * h0;
        picture.resize_initialized(size_t(w) * size_t(h), ColorRGBA32(0, 0, 0, 0));
        dynamic_array<ColorRGBA32> chunk(kMemTempAlloc);
        chunk.resize_initialized(size_t(w0) * size_t(h0), ColorRGBA32(0, 0, 0, 0));
        const int first = mapping->FindSystemIndex(inputHash);
        const EnlightenRendererInformation* renderer = mapping->GetRenderersOfSystem(first);
        const int32_t terrainID = renderer != nullptr ? renderer->renderer.GetInstanceID() : 0;
        const auto& systems = const_cast<EnlightenSceneMapping*>(mapping)->GetSystems();
        for (int k = 0; k < cx * cy; ++k)
        {
            if (size_t(first + k) >= systems.size())
                return nullptr;
            const Hash128& chunkHash = systems[size_t(first + k)].inputSystemHash;
            if (!FillDebugTexels(HashToGeoGuid(chunkHash), textype, chunk.data(), chunk.size()))
                return nullptr;
            float st[4];
            if (!mapping->GetTerrainChunkUVST(terrainID, chunkHash, st) || st[0] == 0.0f || st[1] == 0.0f)
                return nullptr;
            const int column = int(st[2] / st[0] + 0.5f), row = int(st[3] / st[1] + 0.5f);
            if (column < 0 || row < 0 || column >= cx || row >= cy)
                return nullptr;
            for (int y = 0; y < h0; ++y)
                std::memcpy(&picture[size_t(row * h0 + y) * size_t(w) + size_t(column * w0)], &chunk[size_t(y) * size_t(w0)],
                            size_t(w0) * sizeof(ColorRGBA32));
        }
    }
    else
    {
        picture.resize_initialized(size_t(w) * size_t(h), ColorRGBA32(0, 0, 0, 0));
        if (!FillDebugTexels(system, textype, picture.data(), picture.size()))
            return nullptr;
    }
    Texture2D* texture = CreateGISystemTexture(w, h, textype, FormatString("Zorvo GI textype:%d (%dx%d)", textype, w, h));
    if (texture == nullptr)
        return nullptr;
    texture->SetPixels32(0, picture.data(), int(picture.size()));
    texture->UploadTexture(true);
    return texture;
}
