#pragma once
// A terrain module with no terrains: every operation does nothing and every query answers empty. Tests
// override the operations they watch or answer.

#include <vector>

#include "Runtime/Math/AABB.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Terrain/ITerrainManager.h"

class NullTerrainManager : public ITerrainManager
{
public:
    physx::PxHeightField* GetHeightmapPhysicsShape(Heightmap&) override { return nullptr; }
    Vector3f GetHeightmapExtent(const Heightmap&) const override { return Vector3f(); }
    bool SampleTerrainHeight(const TerrainData&, const Vector3f&, const Vector3f&, float&) const override { return false; }
    void PrepareTerrainsForCamera(Camera&, const SceneCullingParameters&) override {}
    void ClearTerrainLightmaps() override {}
    void RegisterTerrain(Terrain&) override {}
    void UnregisterTerrain(Terrain&) override {}
    Terrain* GetFirstTerrain() override { return nullptr; }
    const std::vector<Terrain*>& GetTerrainList() const override { return terrains; }
    void ReleaseGpuResources() override {}
    void RestoreGpuResources() override {}
    Material* GetTerrainBaseMapMaterial(const Terrain&) override { return nullptr; }
    FastPropertyName GetMainTexPropertyName() const override { return FastPropertyName(); }
    AABB GetTerrainWorldAABB(const Terrain&) const override { return AABB(); }
    AABB GetTerrainProbeAABB(const Terrain&) const override { return AABB(); }
    Mesh* GetTerrainQuadMesh(const Terrain&) override { return nullptr; }
    void AppendTreeRenderNodes(Camera&, dynamic_array<SceneNode>&, dynamic_array<AABB>&) override {}
    void PublishTreeLODData(const Camera*, dynamic_array<LODGroupManager*>&) override {}
    void OffsetLightmapIndices(const std::vector<Object*>&, int, int) override {}
    void CompactLightmapIndices(int, int, int, int) override {}
    Zorvo::GameObject* CreateTerrainObject(TerrainData&) override { return nullptr; }
    void RefreshTerrainRegistrations() override {}

    // What GetTerrainList answers.
    std::vector<Terrain*> terrains;
};
