#pragma once
// The asset of one navigation bake: tile blobs, bake parameters, height meshes, terrain
// references and generated off-mesh links. The runtime reads its tiles and height meshes in place,
// so the asset unloads itself from the runtime before it is destroyed.

#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshDataTypes.h"
#include "Runtime/ObjectModel/NamedObject.h"

#include <vector>

class NavMeshData;

// Called before a navigation data asset is destroyed (the navigation manager installs it to unload
// every surface loaded from the asset); nothing happens while none is installed.
typedef void (*NavMeshDataCleanupHook)(NavMeshData& data);
void SetNavMeshDataCleanupHook(NavMeshDataCleanupHook hook);

class NavMeshData : public NamedObject
{
    DECLARE_SERIALIZED_OBJECT_CLASS(NavMeshData, NamedObject, ClassID_NavMeshData)
    ~NavMeshData() override;

    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;

    const NavMeshParams& GetNavMeshParams() const { return m_NavMeshParams; }
    void SetNavMeshParams(const NavMeshParams& params) { m_NavMeshParams = params; }
    std::vector<NavMeshTileData>& GetNavMeshTiles() { return m_NavMeshTiles; }
    const std::vector<NavMeshTileData>& GetNavMeshTiles() const { return m_NavMeshTiles; }
    dynamic_array<HeightmapData>& GetHeightmaps() { return m_Heightmaps; }
    const dynamic_array<HeightmapData>& GetHeightmaps() const { return m_Heightmaps; }
    std::vector<HeightMeshData>& GetHeightMeshes() { return m_HeightMeshes; }
    const std::vector<HeightMeshData>& GetHeightMeshes() const { return m_HeightMeshes; }
    std::vector<AutoOffMeshLinkData>& GetOffMeshLinks() { return m_OffMeshLinks; }
    const std::vector<AutoOffMeshLinkData>& GetOffMeshLinks() const { return m_OffMeshLinks; }

private:
    NavMeshParams m_NavMeshParams{};
    std::vector<NavMeshTileData> m_NavMeshTiles;
    dynamic_array<HeightmapData> m_Heightmaps{kMemAI};
    std::vector<HeightMeshData> m_HeightMeshes;
    std::vector<AutoOffMeshLinkData> m_OffMeshLinks;
};

