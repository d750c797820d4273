#pragma once
// Corrects a point's height from the exact ground of the loaded navigation data: the height meshes
// of each instance and the terrains it names (sampled through the terrain module's interface).

#include "Runtime/NavMesh/NavMeshDataTypes.h"

#include <map>
#include <vector>

class HeightMeshQuery
{
public:
    HeightMeshQuery() = default;
    virtual ~HeightMeshQuery() = default;

    void SetParameters(float verticalOffset, float halfSize);
    float GetVerticalOffset() const { return m_VerticalOffset; }
    float GetHalfSize() const { return m_HalfSize; }

    // The arrays stay owned by the navigation data asset, which outlives the registration.
    void Add(int surfaceID, const std::vector<HeightMeshData>* heightMeshes, const dynamic_array<HeightmapData>* heightmaps);
    void Remove(int surfaceID);
    bool HasEntries() const { return !m_Entries.empty(); }

    // True when a height was found; pos.y is then replaced. Only reads: safe from several threads.
    bool GetHeight(Vector3f& pos) const;

private:
    struct Entry
    {
        const std::vector<HeightMeshData>* heightMeshes;
        const dynamic_array<HeightmapData>* heightmaps;
    };
    bool GetMeshHeight(const Vector3f& pos, float probeY, float& height) const;
    bool GetTerrainHeight(const Vector3f& pos, float probeY, float& height) const;

    std::map<int, Entry> m_Entries;
    float m_VerticalOffset = 0.0f;
    float m_HalfSize = 0.0f;
};
