#include "Runtime/Graphics/EnlightenSceneMapping.h"

#include <algorithm>

void SetSingleSceneRange(int32_t sceneHandle, int32_t count, SceneRangeList& ranges)
{
    if (count == 0)
        return;
    ranges.clear();
    ranges.push_back(SceneRange{sceneHandle, 0, count});
}

SceneRange& AddSceneRange(int32_t sceneHandle, int32_t first, int32_t count, SceneRangeList& ranges)
{
    ranges.push_back(SceneRange{sceneHandle, first, count});
    return ranges.back();
}

int FindSceneRangeIndex(const SceneRangeList& ranges, int32_t sceneHandle)
{
    for (size_t i = 0; i < ranges.size(); ++i)
        if (ranges[i].sceneHandle == sceneHandle)
            return int(i);
    return -1;
}

void EnlightenSceneMapping::ResetSceneRanges(int32_t sceneHandle)
{
    m_SceneRanges.clear();
    if (!m_Systems.empty())
        m_SceneRanges.push_back(SceneRange{sceneHandle, 0, int32_t(m_Systems.size())});
}

int EnlightenSceneMapping::FindSceneRangeIndex(int32_t sceneHandle) const
{
    return ::FindSceneRangeIndex(m_SceneRanges, sceneHandle);
}

namespace
{
template<class T>
void EnlightenOwnArray(dynamic_array<T>& array)
{
    if (!array.owns_data())
        array.assign(array.begin(), array.end());
}
} // namespace

void EnlightenSceneMapping::OwnArrays()
{
    EnlightenOwnArray(m_Renderers);
    EnlightenOwnArray(m_Systems);
    EnlightenOwnArray(m_SystemAtlases);
    EnlightenOwnArray(m_TerrainChunks);
}

bool EnlightenSceneMapping::IsConsistent() const
{
    const size_t renderers = m_Renderers.size(), systems = m_Systems.size(), atlases = m_SystemAtlases.size();
    for (size_t s = 0; s < systems; ++s)
    {
        const EnlightenSystemInformation& system = m_Systems[s];
        if (uint64_t(system.rendererIndex) + system.rendererSize > renderers)
            return false;
        if (system.atlasIndex < 0 || size_t(system.atlasIndex) >= atlases)
            return false;
        for (uint32_t r = 0; r < system.rendererSize; ++r)
            if (m_Renderers[system.rendererIndex + r].systemId != int32_t(s))
                return false;
    }
    for (const EnlightenRendererInformation& renderer : m_Renderers)
        if (renderer.systemId < 0 || size_t(renderer.systemId) >= systems)
            return false;
    for (const EnlightenSystemAtlasInformation& atlas : m_SystemAtlases)
        if (atlas.firstSystemId < 0 || size_t(atlas.firstSystemId) >= systems)
            return false;
    for (const EnlightenTerrainChunksInformation& terrain : m_TerrainChunks)
    {
        if (terrain.firstSystemId < 0 || terrain.numChunksInX <= 0 || terrain.numChunksInY <= 0)
            return false;
        if (uint64_t(terrain.firstSystemId) + uint64_t(terrain.numChunksInX) * uint64_t(terrain.numChunksInY) > systems)
            return false;
    }
    return true;
}

void EnlightenSceneMapping::Clear()
{
    m_Renderers.clear_dealloc();
    m_Systems.clear_dealloc();
    m_SystemAtlases.clear_dealloc();
    m_TerrainChunks.clear_dealloc();
    m_SceneRanges.clear();
    BuildRendererIndexMap();
}

void EnlightenSceneMapping::AppendScene(int32_t sceneHandle, const EnlightenSceneMapping& other)
{
    OwnArrays();
    const size_t renderers = m_Renderers.size();
    const size_t systems = m_Systems.size();
    const size_t atlases = m_SystemAtlases.size();
    const size_t terrains = m_TerrainChunks.size();
    const int32_t r = int32_t(renderers), s = int32_t(systems), a = int32_t(atlases);
    m_SceneRanges.push_back(SceneRange{sceneHandle, s, int32_t(other.m_Systems.size())});
    m_Renderers.insert(m_Renderers.end(), other.m_Renderers.begin(), other.m_Renderers.end());
    m_Systems.insert(m_Systems.end(), other.m_Systems.begin(), other.m_Systems.end());
    m_SystemAtlases.insert(m_SystemAtlases.end(), other.m_SystemAtlases.begin(), other.m_SystemAtlases.end());
    m_TerrainChunks.insert(m_TerrainChunks.end(), other.m_TerrainChunks.begin(), other.m_TerrainChunks.end());
    for (size_t i = renderers; i < m_Renderers.size(); ++i)
        m_Renderers[i].systemId += s;
    for (size_t i = systems; i < m_Systems.size(); ++i)
    {
        m_Systems[i].rendererIndex += uint32_t(r);
        m_Systems[i].atlasIndex += a;
    }
    for (size_t i = atlases; i < m_SystemAtlases.size(); ++i)
        m_SystemAtlases[i].firstSystemId += s;
    for (size_t i = terrains; i < m_TerrainChunks.size(); ++i)
        m_TerrainChunks[i].firstSystemId += s;
    BuildRendererIndexMap();
}

std::pair<int32_t, int32_t> EnlightenSceneMapping::RemoveSceneRange(int rangeIndex)
{
    if (rangeIndex < 0 || size_t(rangeIndex) >= m_SceneRanges.size())
        return {-1, 0};
    OwnArrays();
    const SceneRange range = m_SceneRanges[rangeIndex];
    const bool wasLast = size_t(rangeIndex) + 1 == m_SceneRanges.size();
    const int32_t f = range.first, n = range.count;
    if (n <= 0 || f < 0 || size_t(f) + size_t(n) > m_Systems.size())
    {
        // A range that does not cover systems of this mapping: only the range goes.
        m_SceneRanges.erase(m_SceneRanges.begin() + rangeIndex);
        return wasLast ? std::pair<int32_t, int32_t>(-1, 0) : std::pair<int32_t, int32_t>(0, 0);
    }
    const EnlightenSystemInformation& firstSystem = m_Systems[f];
    const EnlightenSystemInformation& lastSystem = m_Systems[f + n - 1];
    const size_t r0 = std::min<size_t>(firstSystem.rendererIndex, m_Renderers.size());
    const size_t r1 = std::clamp<size_t>(size_t(lastSystem.rendererIndex) + lastSystem.rendererSize, r0, m_Renderers.size());
    const size_t a0 = std::min<size_t>(size_t(std::max(firstSystem.atlasIndex, 0)), m_SystemAtlases.size());
    const size_t a1 = std::clamp<size_t>(size_t(std::max(lastSystem.atlasIndex, -1) + 1), a0, m_SystemAtlases.size());

    m_Renderers.erase(m_Renderers.begin() + r0, m_Renderers.begin() + r1);
    m_Systems.erase(m_Systems.begin() + f, m_Systems.begin() + f + n);
    m_SceneRanges.erase(m_SceneRanges.begin() + rangeIndex);
    m_SystemAtlases.erase(m_SystemAtlases.begin() + a0, m_SystemAtlases.begin() + a1);

    for (size_t i = r0; i < m_Renderers.size(); ++i)
        m_Renderers[i].systemId -= n;
    for (size_t i = size_t(f); i < m_Systems.size(); ++i)
    {
        m_Systems[i].rendererIndex -= uint32_t(r1 - r0);
        m_Systems[i].atlasIndex -= int32_t(a1 - a0);
    }
    for (size_t i = size_t(rangeIndex); i < m_SceneRanges.size(); ++i)
        m_SceneRanges[i].first -= n;
    for (size_t i = a0; i < m_SystemAtlases.size(); ++i)
        m_SystemAtlases[i].firstSystemId -= n;
    for (size_t i = 0; i < m_TerrainChunks.size();)
    {
        EnlightenTerrainChunksInformation& terrain = m_TerrainChunks[i];
        if (terrain.firstSystemId < f)
            ++i;
        else if (terrain.firstSystemId >= f + n)
        {
            terrain.firstSystemId -= n;
            ++i;
        }
        else
            m_TerrainChunks.erase(m_TerrainChunks.begin() + i);
    }
    BuildRendererIndexMap();
    if (wasLast)
        return {-1, 0};
    return {int32_t(a1), -int32_t(a1 - a0)};
}

void EnlightenSceneMapping::BuildRendererIndexMap()
{
    m_RendererIndexMap.clear();
    m_RendererIndexMap.reserve(m_Renderers.size());
    for (size_t i = 0; i < m_Renderers.size(); ++i)
        m_RendererIndexMap.push_back({m_Renderers[i].renderer.GetInstanceID(), int32_t(i)});
    std::stable_sort(m_RendererIndexMap.begin(), m_RendererIndexMap.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    auto last = std::unique(m_RendererIndexMap.begin(), m_RendererIndexMap.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; });
    m_RendererIndexMap.resize(size_t(last - m_RendererIndexMap.begin()));
}

const EnlightenRendererInformation* EnlightenSceneMapping::FindRendererInformation(int32_t rendererInstanceID) const
{
    auto it = std::lower_bound(m_RendererIndexMap.begin(), m_RendererIndexMap.end(), rendererInstanceID,
                               [](const auto& pair, int32_t key) { return pair.first < key; });
    if (it == m_RendererIndexMap.end() || it->first != rendererInstanceID)
        return nullptr;
    return &m_Renderers[size_t(it->second)];
}

Hash128 EnlightenSceneMapping::GetInputSystemHashOfRenderer(int32_t rendererInstanceID) const
{
    const EnlightenRendererInformation* info = FindRendererInformation(rendererInstanceID);
    if (info == nullptr || info->systemId < 0 || size_t(info->systemId) >= m_Systems.size())
        return Hash128();
    return m_Systems[info->systemId].inputSystemHash;
}

Hash128 EnlightenSceneMapping::GetInstanceHash(int32_t rendererInstanceID) const
{
    int firstSystem = 0;
    if (FindTerrainChunks(rendererInstanceID, firstSystem))
        return m_Renderers[m_Systems[firstSystem].rendererIndex].instanceHash;
    const EnlightenRendererInformation* info = FindRendererInformation(rendererInstanceID);
    return info != nullptr ? info->instanceHash : Hash128();
}

const EnlightenRendererInformation* EnlightenSceneMapping::GetRenderersOfSystem(int systemIndex) const
{
    if (systemIndex < 0 || size_t(systemIndex) >= m_Systems.size() || m_Systems[systemIndex].rendererIndex >= m_Renderers.size())
        return nullptr;
    return &m_Renderers[m_Systems[systemIndex].rendererIndex];
}

int EnlightenSceneMapping::GetRendererCountOfSystem(int systemIndex) const
{
    if (systemIndex < 0 || size_t(systemIndex) >= m_Systems.size())
        return 0;
    return int(m_Systems[systemIndex].rendererSize);
}

int EnlightenSceneMapping::FindSystemIndex(const Hash128& inputSystemHash) const
{
    for (size_t i = 0; i < m_Systems.size(); ++i)
        if (m_Systems[i].inputSystemHash == inputSystemHash)
            return int(i);
    return -1;
}

const EnlightenSystemInformation* EnlightenSceneMapping::FindSystem(const Hash128& inputSystemHash) const
{
    const int index = FindSystemIndex(inputSystemHash);
    return index >= 0 ? &m_Systems[index] : nullptr;
}

const EnlightenSystemAtlasInformation* EnlightenSceneMapping::GetAtlasOfSystem(const EnlightenSystemInformation* system) const
{
    if (system == nullptr || system->atlasIndex < 0 || size_t(system->atlasIndex) >= m_SystemAtlases.size())
        return nullptr;
    return &m_SystemAtlases[system->atlasIndex];
}

const EnlightenSystemAtlasInformation* EnlightenSceneMapping::FindAtlasOfSystem(const Hash128& inputSystemHash) const
{
    return GetAtlasOfSystem(FindSystem(inputSystemHash));
}

void EnlightenSceneMapping::GetRadiositySystemHashes(dynamic_array<Hash128>& hashes) const
{
    hashes.resize(m_Systems.size());
    for (size_t i = 0; i < m_Systems.size(); ++i)
        hashes[i] = m_Systems[i].radiositySystemHash;
}

namespace
{
// The instance ID that the first renderer record of a system names, or 0.
int32_t EnlightenFirstRendererOfSystem(const dynamic_array<EnlightenSystemInformation>& systems,
                                       const dynamic_array<EnlightenRendererInformation>& renderers, int32_t system)
{
    if (system < 0 || size_t(system) >= systems.size() || systems[system].rendererIndex >= renderers.size())
        return 0;
    return renderers[systems[system].rendererIndex].renderer.GetInstanceID();
}
}

bool EnlightenSceneMapping::FindTerrainChunks(int32_t rendererInstanceID, int& firstSystemId, int* chunksInX, int* chunksInY) const
{
    for (const EnlightenTerrainChunksInformation& terrain : m_TerrainChunks)
    {
        if (EnlightenFirstRendererOfSystem(m_Systems, m_Renderers, terrain.firstSystemId) != rendererInstanceID ||
            rendererInstanceID == 0)
            continue;
        firstSystemId = terrain.firstSystemId;
        if (chunksInX != nullptr)
            *chunksInX = terrain.numChunksInX;
        if (chunksInY != nullptr)
            *chunksInY = terrain.numChunksInY;
        return true;
    }
    return false;
}

bool EnlightenSceneMapping::GetTerrainChunkCounts(const Hash128& inputSystemHash, int& chunksInX, int& chunksInY) const
{
    for (const EnlightenTerrainChunksInformation& terrain : m_TerrainChunks)
    {
        if (terrain.firstSystemId < 0 || size_t(terrain.firstSystemId) >= m_Systems.size() ||
            !(m_Systems[terrain.firstSystemId].inputSystemHash == inputSystemHash))
            continue;
        chunksInX = terrain.numChunksInX;
        chunksInY = terrain.numChunksInY;
        return true;
    }
    return false;
}

bool EnlightenSceneMapping::GetTerrainChunkUVST(int32_t rendererInstanceID, const Hash128& inputSystemHash, float out[4]) const
{
    for (const EnlightenTerrainChunksInformation& terrain : m_TerrainChunks)
    {
        if (rendererInstanceID == 0 || EnlightenFirstRendererOfSystem(m_Systems, m_Renderers, terrain.firstSystemId) != rendererInstanceID)
            continue;
        const int32_t x = terrain.numChunksInX, y = terrain.numChunksInY;
        if (x < 1 || y < 1 || int64_t(x) * y < 1)
            continue;
        const int64_t count = int64_t(x) * y;
        for (int64_t j = 0; j < count; ++j)
        {
            const int64_t system = int64_t(terrain.firstSystemId) + j;
            if (system >= int64_t(m_Systems.size()))
                break;
            if (!(m_Systems[size_t(system)].inputSystemHash == inputSystemHash))
                continue;
            const float sx = 1.0f / float(x), sy = 1.0f / float(y);
            out[0] = sx;
            out[1] = sy;
            out[2] = float(j % x) * sx;
            out[3] = float(j / x) * sy;
            return true;
        }
    }
    return false;
}

Vector4f GetRendererSTInSystem(bool batched, const Vector4f& d, const EnlightenRendererInformation& info)
{
    const Vector4f& s = info.dynamicLightmapSTInSystem;
    if (!batched)
        return s;
    return Vector4f(s.x * (1.0f / d.x), s.y * (1.0f / d.y), s.z - s.x * (d.z / d.x), s.w - s.y * (d.w / d.y));
}
