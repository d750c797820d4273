#include "Runtime/Lighting/GI/GIDataRepository.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Utilities/SpookyV2.h"

// ---- Hash sets ----

void Hash128Set::Add(const Hash128& hash)
{
    m_Items.push_back(hash);
    m_NeedsSorting = true;
    m_HashDirty = true;
}

void Hash128Set::Remove(const Hash128& hash)
{
    for (size_t i = 0; i < m_Items.size(); ++i)
        if (m_Items[i] == hash)
        {
            m_Items[i] = m_Items.back();
            m_Items.pop_back();
            m_NeedsSorting = true;
            m_HashDirty = true;
            return;
        }
}

void Hash128Set::Sort()
{
    if (m_NeedsSorting && m_Items.size() >= 2)
    {
        std::sort(m_Items.begin(), m_Items.end());
        m_Items.resize_uninitialized(size_t(std::unique(m_Items.begin(), m_Items.end()) - m_Items.begin()));
    }
    m_NeedsSorting = false;
}

Hash128 CombineHash128Keys(const Hash128* keys, size_t count, size_t stride)
{
    uint64_t h1 = 0, h2 = 0;
    const uint8_t* at = reinterpret_cast<const uint8_t*>(keys);
    for (size_t i = 0; i < count; ++i, at += stride)
        SpookyHash::Hash128(at, 16, &h1, &h2);
    Hash128 combined;
    std::memcpy(combined.bytes, &h1, 8);
    std::memcpy(combined.bytes + 8, &h2, 8);
    return combined;
}

Hash128 Hash128Set::GetCombinedHash()
{
    if (m_HashDirty)
    {
        Sort();
        m_Combined = CombineHash128Keys(m_Items.data(), m_Items.size());
        m_HashDirty = false;
    }
    return m_Combined;
}

bool Hash128Set::Contains(const Hash128& hash) const
{
    return std::find(m_Items.begin(), m_Items.end(), hash) != m_Items.end();
}

void Hash128Set::Clear()
{
    m_Items.resize_uninitialized(0);
    m_NeedsSorting = false;
    m_HashDirty = true;
}

void Hash128Set::ClearAndRelease()
{
    m_Items.clear_dealloc();
    m_NeedsSorting = false;
    m_HashDirty = true;
}

size_t Hash128Set::Difference(Hash128Set& current, Hash128Set& wanted, dynamic_array<Hash128>& added, dynamic_array<Hash128>& removed)
{
    if (current.GetCombinedHash() == wanted.GetCombinedHash())
        return 0;
    current.Sort();
    wanted.Sort();
    const dynamic_array<Hash128>& a = current.m_Items;
    const dynamic_array<Hash128>& b = wanted.m_Items;
    size_t i = 0, j = 0, changes = 0;
    while (i < a.size() || j < b.size())
    {
        if (j == b.size() || (i < a.size() && a[i] < b[j]))
        {
            removed.push_back(a[i++]);
            ++changes;
        }
        else if (i == a.size() || b[j] < a[i])
        {
            added.push_back(b[j++]);
            ++changes;
        }
        else
        {
            ++i;
            ++j;
        }
    }
    return changes;
}

// ---- Repository ----

namespace
{
void FreeTexels(uint8_t*& texels)
{
    Geo::GeoFree(texels);
    texels = nullptr;
}
} // namespace

void GIDataRepository::FreeRadiosityData(RadiosityData& data)
{
    Enlighten::FreeInputWorkspace(data.inputWorkspace);
    data.inputWorkspace = nullptr;
    Geo::GeoFree(data.visibility);
    data.visibility = nullptr;
    Enlighten::FreeRadSystemCore(data.systemCore);
    data.systemCore = nullptr;
    Enlighten::FreeTextureAlbedoWorkspace(data.albedoWorkspace);
    data.albedoWorkspace = nullptr;
    FreeRadiosityNormalTexture(data.normalTexture);
    data.normalTexture = nullptr;
    ChartMap::Destroy(data.chartMap);
    data.chartMap = nullptr;
    FreeTexels(data.albedoTexels);
    FreeTexels(data.emissiveTexels);
}

bool GIDataRepository::LoadSystemInputWorkspace(const std::string& folder, const Hash128& hash)
{
    Enlighten::InputWorkspace* object = nullptr;
    if (!LoadGIDataFile(object, folder, hash, -1, false) || object == nullptr)
        return false;
    m_Systems[hash].inputWorkspace = object;
    return true;
}

bool GIDataRepository::LoadSystemVisibility(const std::string& folder, const Hash128& hash)
{
    void* object = nullptr;
    if (!LoadGIVisibilityFile(object, folder, hash, false) || object == nullptr)
        return false;
    m_Systems[hash].visibility = object;
    return true;
}

bool GIDataRepository::LoadSystemAlbedoWorkspace(const std::string& folder, const Hash128& hash)
{
    Enlighten::TextureAlbedoWorkspaceMaterialData* object = nullptr;
    if (!LoadGIDataFile(object, folder, hash, -1, false) || object == nullptr)
        return false;
    m_Systems[hash].albedoWorkspace = object;
    return true;
}

bool GIDataRepository::LoadSystemCore(const std::string& folder, const Hash128& hash)
{
    Enlighten::RadSystemCore* core = nullptr;
    if (!LoadGIDataFile(core, folder, hash, -1, false) || core == nullptr)
        return false;
    RadiosityData& data = m_Systems[hash];
    data.systemCore = core;
    RadiosityNormalTexture* normals = nullptr;
    ChartMap* charts = nullptr;
    const bool haveNormals = LoadGIDataFile(normals, folder, hash, -1, false) && normals != nullptr;
    if (haveNormals)
        data.normalTexture = normals;
    const bool haveCharts = haveNormals && LoadGIDataFile(charts, folder, hash, -1, false) && charts != nullptr;
    if (haveCharts)
        data.chartMap = charts;
    if (!haveNormals || !haveCharts)
    {
        UnloadSystem(hash);
        return false;
    }
    m_NewSystems.Add(hash);
    return true;
}

bool GIDataRepository::LoadProbeSet(const std::string& folder, const Hash128& hash)
{
    Enlighten::RadProbeSetCore* core = nullptr;
    if (!LoadGIDataFile(core, folder, hash, -1, false) || core == nullptr)
        return false;
    m_ProbeSets[hash] = core;
    m_NewProbeSets.Add(hash);
    return true;
}

GIDataRepository::~GIDataRepository()
{
    for (auto& entry : m_Systems)
        FreeRadiosityData(entry.second);
    for (auto& entry : m_ProbeSets)
        Enlighten::FreeRadProbeSetCore(entry.second);
}

void GIDataRepository::UnloadSystem(const Hash128& hash)
{
    auto it = m_Systems.find(hash);
    if (it != m_Systems.end())
    {
        FreeRadiosityData(it->second);
        m_Systems.erase(it);
    }
    m_LoadedSystems.Remove(hash);
    m_NewSystems.Remove(hash);
}

void GIDataRepository::UnloadProbeSet(const Hash128& hash)
{
    auto it = m_ProbeSets.find(hash);
    if (it != m_ProbeSets.end())
    {
        Enlighten::FreeRadProbeSetCore(it->second);
        m_ProbeSets.erase(it);
    }
    m_LoadedProbeSets.Remove(hash);
    m_NewProbeSets.Remove(hash);
}

void GIDataRepository::UnloadSystemsNotIn(Hash128Set& wanted)
{
    dynamic_array<Hash128> added(kMemTempAlloc), removed(kMemTempAlloc);
    Hash128Set::Difference(m_LoadedSystems, wanted, added, removed);
    for (const Hash128& hash : removed)
        UnloadSystem(hash);
}

void GIDataRepository::UnloadProbeSetsNotIn(Hash128Set& wanted)
{
    dynamic_array<Hash128> added(kMemTempAlloc), removed(kMemTempAlloc);
    Hash128Set::Difference(m_LoadedProbeSets, wanted, added, removed);
    for (const Hash128& hash : removed)
        UnloadProbeSet(hash);
}

void GIDataRepository::MergeNewlyLoaded()
{
    m_NewSystems.Sort();
    for (const Hash128& hash : m_NewSystems.Items())
        m_LoadedSystems.Add(hash);
    m_NewSystems.ClearAndRelease();
    m_NewProbeSets.Sort();
    for (const Hash128& hash : m_NewProbeSets.Items())
        m_LoadedProbeSets.Add(hash);
    m_NewProbeSets.ClearAndRelease();
}

RadiosityData* GIDataRepository::FindSystemData(const Hash128& hash)
{
    auto it = m_Systems.find(hash);
    return it != m_Systems.end() ? &it->second : nullptr;
}

Enlighten::RadProbeSetCore* GIDataRepository::FindProbeSet(const Hash128& hash)
{
    auto it = m_ProbeSets.find(hash);
    return it != m_ProbeSets.end() ? it->second : nullptr;
}

bool GIDataRepository::GetAlbedoSize(const RadiosityData& data, int32_t& width, int32_t& height)
{
    if (data.systemCore == nullptr)
        return false;
    return Enlighten::GetTextureAlbedoSize(data.systemCore, width, height);
}

bool GIDataRepository::CreateAlbedoBuffers(RadiosityData& data)
{
    int32_t width = 0, height = 0;
    if (data.systemCore == nullptr || !Enlighten::GetTextureAlbedoSize(data.systemCore, width, height))
        return false;
    FreeTexels(data.albedoTexels);
    FreeTexels(data.emissiveTexels);
    const size_t bytes = size_t(width) * size_t(height) * 4;
    data.albedoTexels = static_cast<uint8_t*>(Geo::GeoAlloc(bytes, 16, "albedo texels"));
    data.emissiveTexels = static_cast<uint8_t*>(Geo::GeoAlloc(bytes, 16, "emissive texels"));
    if (data.albedoTexels != nullptr)
        std::memset(data.albedoTexels, 0, bytes);
    if (data.emissiveTexels != nullptr)
        std::memset(data.emissiveTexels, 0, bytes);
    return data.albedoTexels != nullptr && data.emissiveTexels != nullptr;
}

uint8_t* GIDataRepository::GetAlbedoTexels(RadiosityData& data)
{
    if (data.albedoTexels == nullptr && !CreateAlbedoBuffers(data))
        return nullptr;
    return data.albedoTexels;
}

uint8_t* GIDataRepository::GetEmissiveTexels(RadiosityData& data)
{
    if (data.emissiveTexels == nullptr && !CreateAlbedoBuffers(data))
        return nullptr;
    return data.emissiveTexels;
}
