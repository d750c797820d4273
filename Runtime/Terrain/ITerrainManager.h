#pragma once
// The terrain module's interface: the rest of the engine reaches terrains only through it
// (GetITerrainManager, null until the module is initialised and after its clean-up). The
// operations keep the order of the interface's table; the types they name are defined by the
// terrain, camera, graphics and physics layers and are only declared here.

#include <cstdint>
#include <vector>

#include "Runtime/Lighting/RendererScene.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Memory/DynamicArray.h"

class Camera;
class Heightmap;
class Material;
class Mesh;
class Object;
class Terrain;
class TerrainData;
struct FastPropertyName;
struct SceneCullingParameters;
struct Vector3f;
class LODGroupManager;
namespace Zorvo
{
class GameObject;
}
namespace physx
{
class PxHeightField;
}

class ITerrainManager
{
public:
    virtual ~ITerrainManager() = default;

    // Physics height field of a heightmap, built on first request.
    virtual physx::PxHeightField* GetHeightmapPhysicsShape(Heightmap& heightmap) = 0;
    virtual Vector3f GetHeightmapExtent(const Heightmap& heightmap) const = 0;
    // Height of the terrain under a world point; false outside the terrain.
    virtual bool SampleTerrainHeight(const TerrainData& data, const Vector3f& terrainPosition,
                                     const Vector3f& worldPoint, float& outHeight) const = 0;
    virtual void PrepareTerrainsForCamera(Camera& camera, const SceneCullingParameters& parameters) = 0;
    virtual void ClearTerrainLightmaps() = 0;
    virtual void RegisterTerrain(Terrain& terrain) = 0;
    virtual void UnregisterTerrain(Terrain& terrain) = 0;
    virtual Terrain* GetFirstTerrain() = 0;
    virtual const std::vector<Terrain*>& GetTerrainList() const = 0;
    virtual void ReleaseGpuResources() = 0;
    virtual void RestoreGpuResources() = 0;
    virtual Material* GetTerrainBaseMapMaterial(const Terrain& terrain) = 0;
    virtual FastPropertyName GetMainTexPropertyName() const = 0;
    virtual AABB GetTerrainWorldAABB(const Terrain& terrain) const = 0;
    virtual AABB GetTerrainProbeAABB(const Terrain& terrain) const = 0;
    virtual Mesh* GetTerrainQuadMesh(const Terrain& terrain) = 0;
    // Appends the camera's tree culling nodes and their world boxes (two parallel lists).
    virtual void AppendTreeRenderNodes(Camera& camera, dynamic_array<SceneNode>& nodes, dynamic_array<AABB>& bounds) = 0;
    // The LOD group managers' collector: puts each tree renderer's own manager for the camera in the
    // slot of its manager id.
    virtual void PublishTreeLODData(const Camera* camera, dynamic_array<LODGroupManager*>& managers) = 0;
    virtual void OffsetLightmapIndices(const std::vector<Object*>& loadedObjects, int staticOffset,
                                       int dynamicOffset) = 0;
    virtual void CompactLightmapIndices(int staticThreshold, int staticDelta, int dynamicThreshold,
                                        int dynamicDelta) = 0;
    virtual Zorvo::GameObject* CreateTerrainObject(TerrainData& data) = 0;
    virtual void RefreshTerrainRegistrations() = 0;
    // After a camera culled the tree nodes of AppendTreeRenderNodes: the indices of the visible ones,
    // in list order. Each visible tree takes its wind for the camera once.
    virtual void PrepareVisibleTreeNodes(const int32_t* /*visibleIndices*/, int /*count*/, const SceneNode* /*treeNodes*/) {}
    // The scale (x, y) and offset (z, w) of the terrain's realtime lightmap coordinates inside its
    // chunk grid (the realtime-GI albedo render folds it into the chunk's lightmap scale-offset).
    virtual Vector4f GetTerrainChunkDynamicUVST(const Terrain& /*terrain*/) const { return Vector4f(1, 1, 0, 0); }
};
