#pragma once
// The terrain module: the one implementation of the terrain interface, which keeps the active
// terrains and does the terrain part of every camera's culling, and the module's registration.

#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Terrain/ITerrainManager.h"

class TerrainManager final : public ITerrainManager
{
public:
    TerrainManager();
    ~TerrainManager() override;

    physx::PxHeightField* GetHeightmapPhysicsShape(Heightmap& heightmap) override;
    Vector3f GetHeightmapExtent(const Heightmap& heightmap) const override;
    bool SampleTerrainHeight(const TerrainData& data, const Vector3f& terrainPosition, const Vector3f& worldPoint,
                             float& outHeight) const override;
    void PrepareTerrainsForCamera(Camera& camera, const SceneCullingParameters& parameters) override;
    void ClearTerrainLightmaps() override;
    void RegisterTerrain(Terrain& terrain) override;
    void UnregisterTerrain(Terrain& terrain) override;
    Terrain* GetFirstTerrain() override;
    const std::vector<Terrain*>& GetTerrainList() const override;
    void ReleaseGpuResources() override;
    void RestoreGpuResources() override;
    Material* GetTerrainBaseMapMaterial(const Terrain& terrain) override;
    FastPropertyName GetMainTexPropertyName() const override;
    AABB GetTerrainWorldAABB(const Terrain& terrain) const override;
    AABB GetTerrainProbeAABB(const Terrain& terrain) const override;
    Mesh* GetTerrainQuadMesh(const Terrain& terrain) override;
    void AppendTreeRenderNodes(Camera& camera, dynamic_array<SceneNode>& nodes, dynamic_array<AABB>& bounds) override;
    void PublishTreeLODData(const Camera* camera, dynamic_array<LODGroupManager*>& managers) override;
    void OffsetLightmapIndices(const std::vector<Object*>& loadedObjects, int staticOffset, int dynamicOffset) override;
    void CompactLightmapIndices(int staticThreshold, int staticDelta, int dynamicThreshold, int dynamicDelta) override;
    Zorvo::GameObject* CreateTerrainObject(TerrainData& data) override;
    void RefreshTerrainRegistrations() override;
    void PrepareVisibleTreeNodes(const int32_t* visibleIndices, int count, const SceneNode* treeNodes) override;
    Vector4f GetTerrainChunkDynamicUVST(const Terrain& terrain) const override;

    // The camera pass with the culling mask given directly (the culling parameters carry it).
    void PrepareTerrainsForCamera(Camera& camera, uint32_t layerMask);
    const dynamic_array<uint8_t>& GetPreparedMarks() const { return m_PreparedMarks; }

private:
    std::vector<Terrain*> m_Terrains;
    dynamic_array<uint8_t> m_PreparedMarks;
};

// The terrain module's class registration (terrain data, terrain, wind zone) and its start-up and clean-up
// hooks, which publish and withdraw the terrain interface. Safe to call more than once.
void RegisterTerrainModule();
void RegisterTerrainClasses();
void TerrainModuleStartup();
void TerrainModuleShutdown();
