#pragma once
// The precomputed data of the realtime-GI systems and probe sets the current scenes need, keyed by
// their hashes: loaded from the GI data files, unloaded when no longer wanted, and the systems' albedo
// and emission texel buffers.

#include <cstdint>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Lighting/GI/GIDataFiles.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Serialization/Hash128.h"

// A set of hashes in a growable array: changes are cheap and only mark it; it is sorted (and cleared
// of duplicates) and its combined hash computed when asked for.
class Hash128Set
{
public:
    void Add(const Hash128& hash);
    void Remove(const Hash128& hash);
    void Sort();
    Hash128 GetCombinedHash();
    const dynamic_array<Hash128>& Items() const { return m_Items; }
    size_t Size() const { return m_Items.size(); }
    bool Contains(const Hash128& hash) const;
    void Clear();
    void ClearAndRelease();
    // Values only in wanted go to added, values only in current to removed; the number of both. Equal
    // combined hashes answer 0 at once.
    static size_t Difference(Hash128Set& current, Hash128Set& wanted, dynamic_array<Hash128>& added, dynamic_array<Hash128>& removed);

private:
    dynamic_array<Hash128> m_Items{kMemDefault};
    bool m_NeedsSorting = false;
    bool m_HashDirty = true;
    Hash128 m_Combined;
};

// The combined hash of keys in order: each key's 16 bytes hashed with the previous result as seeds.
Hash128 CombineHash128Keys(const Hash128* keys, size_t count, size_t stride = sizeof(Hash128));

// A Hash128Set whose entries carry a value behind the key; every operation acts on the keys (one
// entry per key once sorted), so its combined hash equals that of a Hash128Set of the same keys.
template<class Value>
class KeyedHash128Set
{
public:
    struct Entry
    {
        Hash128 key;
        Value value;
    };

    void Add(const Hash128& key, const Value& value)
    {
        m_Entries.push_back(Entry{key, value});
        m_NeedsSorting = true;
        m_HashDirty = true;
    }
    // Found by a lower-bound search after sorting; the last entry takes its place.
    void Remove(const Hash128& key)
    {
        Sort();
        auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), key, [](const Entry& e, const Hash128& k) { return e.key < k; });
        if (it == m_Entries.end() || !(it->key == key))
            return;
        *it = m_Entries.back();
        m_Entries.pop_back();
        m_NeedsSorting = true;
        m_HashDirty = true;
    }
    void Sort()
    {
        if (m_NeedsSorting && m_Entries.size() >= 2)
        {
            std::stable_sort(m_Entries.begin(), m_Entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
            m_Entries.erase(std::unique(m_Entries.begin(), m_Entries.end(), [](const Entry& a, const Entry& b) { return a.key == b.key; }),
                            m_Entries.end());
        }
        m_NeedsSorting = false;
    }
    Hash128 GetCombinedHash()
    {
        if (m_HashDirty)
        {
            Sort();
            m_Combined = m_Entries.empty() ? Hash128() : CombineHash128Keys(&m_Entries[0].key, m_Entries.size(), sizeof(Entry));
            m_HashDirty = false;
        }
        return m_Combined;
    }
    // Wanted keys missing here go to added; entries whose key is not wanted to removed.
    size_t Difference(Hash128Set& wanted, dynamic_array<Hash128>& added, std::vector<Entry>& removed)
    {
        if (GetCombinedHash() == wanted.GetCombinedHash())
            return 0;
        Sort();
        wanted.Sort();
        const dynamic_array<Hash128>& w = wanted.Items();
        size_t i = 0, j = 0, changes = 0;
        while (i < m_Entries.size() || j < w.size())
        {
            if (j == w.size() || (i < m_Entries.size() && m_Entries[i].key < w[j]))
            {
                removed.push_back(m_Entries[i++]);
                ++changes;
            }
            else if (i == m_Entries.size() || w[j] < m_Entries[i].key)
            {
                added.push_back(w[j++]);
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
    const std::vector<Entry>& Entries() const { return m_Entries; }
    size_t Size() const { return m_Entries.size(); }
    // Empty, marked unsorted with a stale combined hash.
    void Clear()
    {
        m_Entries.clear();
        m_NeedsSorting = true;
        m_HashDirty = true;
    }

private:
    std::vector<Entry> m_Entries;
    bool m_NeedsSorting = false;
    bool m_HashDirty = true;
    Hash128 m_Combined;
};

struct RadiosityData
{
    Enlighten::InputWorkspace* inputWorkspace = nullptr;
    void* visibility = nullptr;
    Enlighten::RadSystemCore* systemCore = nullptr;
    Enlighten::TextureAlbedoWorkspaceMaterialData* albedoWorkspace = nullptr;
    RadiosityNormalTexture* normalTexture = nullptr;
    ChartMap* chartMap = nullptr;
    uint8_t* albedoTexels = nullptr;   // RGBA8, albedo width x height
    uint8_t* emissiveTexels = nullptr; // the same size
};

class GIDataRepository
{
public:
    GIDataRepository() = default;
    // Frees whatever is still held, records that never joined the loaded sets included.
    ~GIDataRepository();
    GIDataRepository(const GIDataRepository&) = delete;
    GIDataRepository& operator=(const GIDataRepository&) = delete;

    bool LoadSystemInputWorkspace(const std::string& folder, const Hash128& hash);
    bool LoadSystemVisibility(const std::string& folder, const Hash128& hash);
    bool LoadSystemAlbedoWorkspace(const std::string& folder, const Hash128& hash);
    // "rsc", then "rnt" and "ecm": a system whose three loaded comes in with the next merge; one that
    // misses any is unloaded whole.
    bool LoadSystemCore(const std::string& folder, const Hash128& hash);
    bool LoadProbeSet(const std::string& folder, const Hash128& hash);
    void UnloadSystem(const Hash128& hash);
    void UnloadProbeSet(const Hash128& hash);
    void UnloadSystemsNotIn(Hash128Set& wanted);
    void UnloadProbeSetsNotIn(Hash128Set& wanted);
    void MergeNewlyLoaded();

    RadiosityData* FindSystemData(const Hash128& hash);
    Enlighten::RadProbeSetCore* FindProbeSet(const Hash128& hash);
    Hash128Set& GetLoadedSystems() { return m_LoadedSystems; }
    Hash128Set& GetNewlyLoadedSystems() { return m_NewSystems; }
    Hash128Set& GetLoadedProbeSets() { return m_LoadedProbeSets; }
    Hash128Set& GetNewlyLoadedProbeSets() { return m_NewProbeSets; }

    // The buffers, both made (zero-filled) when the one asked for is missing; null when they cannot be.
    static uint8_t* GetAlbedoTexels(RadiosityData& data);
    static uint8_t* GetEmissiveTexels(RadiosityData& data);
    static uint8_t* PeekAlbedoTexels(const RadiosityData& data) { return data.albedoTexels; }
    static uint8_t* PeekEmissiveTexels(const RadiosityData& data) { return data.emissiveTexels; }
    static bool GetAlbedoSize(const RadiosityData& data, int32_t& width, int32_t& height);
    static void FreeRadiosityData(RadiosityData& data);

private:
    static bool CreateAlbedoBuffers(RadiosityData& data);
    Hash128Set m_LoadedSystems;
    Hash128Set m_NewSystems;
    std::map<Hash128, RadiosityData> m_Systems;
    Hash128Set m_LoadedProbeSets;
    Hash128Set m_NewProbeSets;
    std::map<Hash128, Enlighten::RadProbeSetCore*> m_ProbeSets;
};
