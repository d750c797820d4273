#include "Runtime/Lighting/GI/GIAtlasTextures.h"

#include <vector>

#include "Runtime/Graphics/EnlightenSceneMapping.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Lighting/GI/GIDataRepository.h"
#include "Runtime/Lighting/GI/GIOutputTextures.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/UUID.h"

namespace
{
constexpr int kAtlasFormat = 4;

const EnlightenSystemInformation* FindSystemInMapping(const EnlightenSceneMapping& mapping, const Hash128& inputSystemHash)
{
    return const_cast<EnlightenSceneMapping&>(mapping).FindSystem(inputSystemHash);
}
} // namespace

Texture2D* GetAtlasSlotTexture(const AtlasTextureRecord& record, int slot)
{
    return slot >= 0 && slot < 3 ? PPtr<Texture2D>::Deref(record.textures[slot]) : nullptr;
}

bool AtlasTextureRecord::Release()
{
    if (useCount.load() >= 1)
    {
        LogMessage("Attempting to release atlas texture that is in use. Cannot release texture.", 0, "", 0, kModeError, 0);
        return false;
    }
    for (int32_t& id : textures)
    {
        if (Texture2D* texture = PPtr<Texture2D>::Deref(id))
            DeleteObject(texture);
        id = 0;
    }
    return true;
}

GIAtlasTextures::~GIAtlasTextures()
{
    DestroyAtlasTextures();
}

uint8_t* GIAtlasTextures::GetSystemOutputTexels(const EnlightenSceneMapping& mapping, GIDataRepository& repository,
                                                const Hash128& inputSystemHash, AtlasTextureRecord*& record, int outputIndex)
{
    record = nullptr;
    const int slot = outputIndex == 1 ? 1 : 0;
    const EnlightenSystemInformation* system = FindSystemInMapping(mapping, inputSystemHash);
    const EnlightenSystemAtlasInformation* atlas = system != nullptr ? const_cast<EnlightenSceneMapping&>(mapping).GetAtlasOfSystem(system) : nullptr;
    if (atlas == nullptr)
        return nullptr;
    const int size = atlas->atlasSize;
    AtlasTextureRecord*& entry = m_Atlases[atlas->atlasHash];
    if (entry == nullptr)
        entry = new AtlasTextureRecord();
    else
        entry->useCount.fetch_add(1);
    AtlasTextureRecord& r = *entry;
    if (GetAtlasSlotTexture(r, slot) == nullptr)
    {
        Texture2D* texture = CreateGISystemTexture(size, size, 3, "Zorvo GI SystemTex RGBM");
        r.textures[slot] = texture != nullptr ? texture->GetInstanceID() : 0;
        r.changed[slot] = true;
    }
    if (slot == 1)
    {
        if (GetAtlasSlotTexture(r, 2) == nullptr)
        {
            Texture2D* texture = CreateGISystemTexture(size, size, 4, "Zorvo GI SystemTex Directionality");
            r.textures[2] = texture != nullptr ? texture->GetInstanceID() : 0;
        }
        Texture2D* directionality = GetAtlasSlotTexture(r, 2);
        const RadiosityData* data = repository.FindSystemData(system->radiositySystemHash);
        if (directionality != nullptr && data != nullptr && data->normalTexture != nullptr)
        {
            const RadiosityNormalTexture& normals = *data->normalTexture;
            const TextureFormat format = TextureFormat(directionality->GetTextureFormat());
            ImageDescriptor source;
            ImageDescriptorInit(source, format, normals.width, normals.height, int(GetRowBytes(normals.width, format)), normals.texels);
            ImageDescriptor destination;
            if (directionality->GetWritableImage(destination, 0, 0))
                BlitImageAt(destination, system->atlasOffsetX, system->atlasOffsetY, source);
        }
        r.changed[2] = true;
    }
    record = &r;
    Texture2D* texture = GetAtlasSlotTexture(r, slot);
    if (texture == nullptr)
        return nullptr;
    texture->UnshareData();
    uint8_t* data = texture->GetRawImageData(0);
    if (data == nullptr)
        return nullptr;
    const TextureFormat format = TextureFormat(texture->GetTextureFormat());
    return data + size_t(system->atlasOffsetY) * size_t(GetRowBytes(size, format)) + size_t(system->atlasOffsetX) * size_t(GetBytesPerPixel(format));
}

int32_t GIAtlasTextures::GetSystemOutputPitch(const EnlightenSceneMapping& mapping, const Hash128& inputSystemHash)
{
    const EnlightenSystemInformation* system = FindSystemInMapping(mapping, inputSystemHash);
    const EnlightenSystemAtlasInformation* atlas = system != nullptr ? const_cast<EnlightenSceneMapping&>(mapping).GetAtlasOfSystem(system) : nullptr;
    return atlas != nullptr ? int32_t(GetRowBytes(atlas->atlasSize, kAtlasFormat)) : 0;
}

bool GIAtlasTextures::UploadOutputs()
{
    bool changed = false;
    for (auto& [hash, record] : m_Atlases)
        for (int slot = 0; slot < 3; ++slot)
        {
            if (!record->changed[slot])
                continue;
            record->changed[slot] = false;
            if (Texture2D* texture = GetAtlasSlotTexture(*record, slot))
                texture->Apply(false, false);
            changed = true;
        }
    if (changed)
        ++m_Generation;
    std::vector<Hash128> unused;
    for (auto& [hash, record] : m_Atlases)
        if (record->useCount.load() == 0)
            unused.push_back(hash);
    for (const Hash128& hash : unused)
    {
        AtlasTextureRecord* record = m_Atlases[hash];
        record->Release();
        delete record;
        m_Atlases.erase(hash);
    }
    return changed;
}

void GIAtlasTextures::PublishRealtimeLightmaps(const EnlightenSceneMapping& mapping, LightmapSettings& settings,
                                               const std::function<Texture2D*(const Hash128&, int)>& outputOf) const
{
    EnlightenSceneMapping& m = const_cast<EnlightenSceneMapping&>(mapping);
    std::vector<int32_t> records;
    for (const EnlightenSystemAtlasInformation& atlas : m.GetSystemAtlases())
    {
        const EnlightenSystemInformation* first =
            atlas.firstSystemId >= 0 && size_t(atlas.firstSystemId) < m.GetSystems().size() ? &m.GetSystems()[size_t(atlas.firstSystemId)] : nullptr;
        Texture2D* textures[3] = {nullptr, nullptr, nullptr};
        if (first != nullptr && outputOf)
            for (int slot = 0; slot < 3; ++slot)
                textures[slot] = outputOf(first->radiositySystemHash, slot);
        if (textures[0] == nullptr && first != nullptr)
            LogMessage(FormatString("GI output for inputsystem: %s (%s) is missing.", Bytes16ToHexString(first->inputSystemHash.bytes).c_str(),
                                    Bytes16ToHexString(first->radiositySystemHash.bytes).c_str())
                           .c_str(),
                       0, "", 0, kModeWarning, 0);
        for (Texture2D* texture : textures)
            records.push_back(LightmapSettings::GetTextureIDOrBlack(texture));
    }
    settings.SetRealtimeLightmapTextures(reinterpret_cast<const int32_t(*)[3]>(records.data()), records.size() / 3);
}

void GIAtlasTextures::DestroyAtlasTextures()
{
    for (auto it = m_Atlases.begin(); it != m_Atlases.end();)
    {
        AtlasTextureRecord* record = it->second;
        // A record still used by kit systems stays (they lower its count when they go); the next
        // upload frees it once unused.
        if (record->useCount.load() > 0)
        {
            ++it;
            continue;
        }
        record->Release();
        delete record;
        it = m_Atlases.erase(it);
    }
}

AtlasTextureRecord* GIAtlasTextures::FindRecord(const Hash128& atlasHash) const
{
    auto it = m_Atlases.find(atlasHash);
    return it != m_Atlases.end() ? it->second : nullptr;
}
