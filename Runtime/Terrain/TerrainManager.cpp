#include "Runtime/Terrain/TerrainManager.h"

#include <algorithm>
#include <cfloat>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Lighting/SceneCulling.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Player/ModuleRegistration.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Terrain/ITerrainPhysics.h"
#include "Runtime/Terrain/SpeedTreeWindAsset.h"
#include "Runtime/Terrain/SpeedTreeWindManager.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/SplatMaterialSet.h"
#include "Runtime/Terrain/TerrainLodTree.h"
#include "Runtime/Terrain/TerrainTreeRenderer.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Renderers/LODGroupManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Terrain/Tree.h"
#include "Runtime/Wind/WindZone.h"

namespace
{
TerrainManager* gTerrainManager = nullptr;

bool DrawsHeightmap(const Terrain& terrain)
{
    return (terrain.GetRenderFlags() & kTerrainDrawHeightmap) != 0 && terrain.m_DrawHeightmap;
}

// The float widened and compared with the double threshold.
bool DrawsTrees(const Terrain& terrain)
{
    return (terrain.GetRenderFlags() & kTerrainDrawTrees) != 0 && terrain.m_DrawTreesAndFoliage &&
           double(terrain.m_TreeDistance) > 0.001;
}

// The level of detail of a tree renderer's nodes for the camera, from the renderer's own LOD groups:
// a node whose level is not selected is skipped, and no node is left for the scene-wide LOD test.
void SelectTreeLODs(Camera& camera, LODGroupManager& manager, SceneNode* nodes, size_t count)
{
    if (count == 0)
        return;
    LODParameters parameters;
    parameters.orthographic = camera.GetOrthographic();
    parameters.cameraPosition = camera.GetPosition();
    parameters.fieldOfView = camera.GetFov();
    parameters.orthoSize = camera.GetOrthographicSize();
    TimeManager* time = GetTimeManagerPtr();
    const LODSelection selection = manager.ComputeForCamera(parameters, &camera, time != nullptr ? time->GetDeltaTime() : 0.0f);
    for (size_t i = 0; i < count; ++i)
    {
        SceneNode& node = nodes[i];
        if (node.lodMask == 0)
            continue;
        const bool selected = node.lodIndex < selection.count && selection.masks != nullptr &&
                              (node.lodMask & selection.masks[node.lodIndex]) != 0;
        if (!selected)
            node.skip = 1;
        node.lodMask = 0;
    }
}

void CollectTreeLODManagers(const Camera* camera, dynamic_array<LODGroupManager*>& managers)
{
    if (ITerrainManager* terrains = GetITerrainManager())
        terrains->PublishTreeLODData(camera, managers);
}

TerrainLodView ViewOf(const Camera& camera)
{
    TerrainLodView view;
    view.position = camera.GetPosition();
    view.nearClip = camera.GetNear();
    view.fieldOfView = camera.GetFov();
    view.viewportHeight = camera.ComputePixelRect().height;
    return view;
}

void TerrainModuleIdentity() {}

void RegisterTerrainCallbacks()
{
    RegisterModuleLifetime(&TerrainModuleIdentity, &TerrainModuleStartup, &TerrainModuleShutdown);
}

void RegisterTerrainComponentClass()
{
    SetClassImplementation(ClassID_Terrain, &Terrain::ProduceInstance, int(sizeof(Terrain)));
}
} // namespace

TerrainManager::TerrainManager() : m_PreparedMarks(kMemTerrain) {}

TerrainManager::~TerrainManager() = default;

physx::PxHeightField* TerrainManager::GetHeightmapPhysicsShape(Heightmap& heightmap)
{
    return heightmap.GetPhysicsHeightfield();
}

Vector3f TerrainManager::GetHeightmapExtent(const Heightmap& heightmap) const
{
    const Vector3f& scale = heightmap.GetScale();
    return Vector3f(float(heightmap.GetWidth() - 1) * scale.x, scale.y, float(heightmap.GetHeight() - 1) * scale.z);
}

bool TerrainManager::SampleTerrainHeight(const TerrainData& data, const Vector3f& terrainPosition, const Vector3f& worldPoint,
                                         float& outHeight) const
{
    const Heightmap& heightmap = data.GetHeightmap();
    const Vector3f size = heightmap.GetSize();
    // An empty or flat-sized heightmap has no cell to sample, and a point that is no number lies nowhere.
    if (heightmap.IsEmpty() || !(size.x > 0.0f) || !(size.z > 0.0f))
        return false;
    const float u = (worldPoint.x - terrainPosition.x) / size.x;
    const float v = (worldPoint.z - terrainPosition.z) / size.z;
    if (!(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f))
        return false;
    outHeight = terrainPosition.y + heightmap.GetInterpolatedHeight(u, v);
    return true;
}

void TerrainManager::PrepareTerrainsForCamera(Camera& camera, const SceneCullingParameters& parameters)
{
    PrepareTerrainsForCamera(camera, parameters.cullingMask);
}

void TerrainManager::PrepareTerrainsForCamera(Camera& camera, uint32_t layerMask)
{
    std::vector<Terrain*> prepared;
    prepared.reserve(m_Terrains.size());
    const TerrainLodView view = ViewOf(camera);
    for (Terrain* terrain : m_Terrains)
    {
        Zorvo::GameObject* go = terrain->GetGameObjectPtr();
        if (go == nullptr || (layerMask & (1u << (go->GetLayer() & 31))) == 0)
            continue;
        const Vector3f position = terrain->GetPosition();
        const Vector3f& built = terrain->GetRendererPosition();
        if (position.x != built.x || position.y != built.y || position.z != built.z)
        {
            terrain->SetRendererPosition(position);
            terrain->DiscardCameraRenderers();
        }
        terrain->PurgeStaleCameraRenderers();
        // A rebuilt base map is handed to the materials by the flush that follows.
        if (TerrainData* data = terrain->GetTerrainData())
            data->GetSplatDatabase().UpdateBasemapIfDirty();
        terrain->ApplyPendingChanges();
        TerrainCameraRenderers* record = terrain->AcquireCameraRenderers(camera, true);
        if (record == nullptr)
            continue;
        prepared.push_back(terrain);
        if (DrawsHeightmap(*terrain))
        {
            const float splatDistance = terrain->GetRenderFlags() == kTerrainDrawHeightmap ? FLT_MAX : terrain->m_SplatMapDistance;
            record->lodTree->ComputeLod(view, terrain->m_HeightmapMaximumLOD, terrain->m_HeightmapPixelError, splatDistance);
        }
    }
    // Neighbours count only when they draw their heightmap for this camera too.
    for (Terrain* terrain : prepared)
    {
        if (!DrawsHeightmap(*terrain))
            continue;
        TerrainLodTree* trees[4] = {};
        for (int side = 0; side < 4; ++side)
        {
            Terrain* neighbor = terrain->GetNeighbor(side);
            if (neighbor == nullptr || !DrawsHeightmap(*neighbor))
                continue;
            if (TerrainCameraRenderers* other = neighbor->AcquireCameraRenderers(camera, false))
                trees[side] = other->lodTree;
        }
        terrain->AcquireCameraRenderers(camera, false)->lodTree->SetNeighbors(trees[0], trees[3], trees[1], trees[2]);
    }
    for (Terrain* terrain : prepared)
        if (DrawsHeightmap(*terrain))
            terrain->AcquireCameraRenderers(camera, false)->lodTree->EnforceNeighbourLimits();
    dynamic_array<Material*> passMaterials(kMemTempAlloc);
    for (Terrain* terrain : prepared)
    {
        TerrainCameraRenderers* record = terrain->AcquireCameraRenderers(camera, false);
        if (record == nullptr)
            continue;
        if (DrawsHeightmap(*terrain))
        {
            passMaterials.clear();
            if (SplatMaterialSet* materials = terrain->GetSplatMaterialSet())
                materials->GetPassMaterials(passMaterials);
            record->lodTree->Render(camera, terrain->GetGameObject().GetLayer(), terrain->m_CastShadows,
                                    terrain->m_ReflectionProbeUsage, nullptr, passMaterials, terrain->GetBaseMapMaterial());
        }
        // The float widened and compared with the double threshold.
        if ((terrain->GetRenderFlags() & kTerrainDrawDetails) != 0 && terrain->m_DrawTreesAndFoliage &&
            double(terrain->m_DetailObjectDistance) > 0.001 && record->detailRenderer != nullptr)
            record->detailRenderer->Render(camera, terrain->GetGameObject().GetLayer(), terrain->m_CollectDetailPatches,
                                           terrain->m_DetailObjectDistance, terrain->m_DetailObjectDensity);
        if (DrawsTrees(*terrain) && record->treeRenderer != nullptr)
        {
            const int layer = terrain->GetGameObject().GetLayer();
            // Baked probe ranges for trees are not kept by this engine's light probes: trees interpolate.
            record->treeRenderer->SetLightProbeRange(-1, 0);
            dynamic_array<Light*> lights(kMemTempAlloc);
            GetListedLightsOfType(kLightDirectional, layer, lights);
            record->treeRenderer->Render(camera, lights, layer, terrain->m_TreeDistance, terrain->m_TreeBillboardDistance,
                                         terrain->m_TreeCrossFadeLength);
        }
    }
}

void TerrainManager::ClearTerrainLightmaps()
{
    std::vector<Object*> loaded;
    FindObjectsOfType(ClassID_Terrain, loaded, false);
    for (Object* object : loaded)
    {
        Terrain* terrain = static_cast<Terrain*>(object);
        if (terrain->IsPersistent())
            continue;
        terrain->AssignLightmapIndex(65535, 0);
        terrain->AssignLightmapIndex(65535, 1);
        terrain->AssignLightmapTilingOffset(Vector4f(1, 1, 0, 0), 0);
        terrain->AssignLightmapTilingOffset(Vector4f(1, 1, 0, 0), 1);
    }
}

void TerrainManager::RegisterTerrain(Terrain& terrain)
{
    if (std::find(m_Terrains.begin(), m_Terrains.end(), &terrain) == m_Terrains.end())
        m_Terrains.push_back(&terrain);
}

void TerrainManager::UnregisterTerrain(Terrain& terrain)
{
    const auto at = std::find(m_Terrains.begin(), m_Terrains.end(), &terrain);
    if (at != m_Terrains.end())
        m_Terrains.erase(at);
}

Terrain* TerrainManager::GetFirstTerrain()
{
    return m_Terrains.empty() ? nullptr : m_Terrains.front();
}

const std::vector<Terrain*>& TerrainManager::GetTerrainList() const
{
    return m_Terrains;
}

void TerrainManager::ReleaseGpuResources() {}

void TerrainManager::RestoreGpuResources() {}

Material* TerrainManager::GetTerrainBaseMapMaterial(const Terrain&)
{
    return nullptr;
}

FastPropertyName TerrainManager::GetMainTexPropertyName() const
{
    static FastPropertyName name;
    if (name.index < 0)
        name.Init("_MainTex");
    return name;
}

AABB TerrainManager::GetTerrainWorldAABB(const Terrain& terrain) const
{
    return terrain.ComputeWorldBounds();
}

AABB TerrainManager::GetTerrainProbeAABB(const Terrain& terrain) const
{
    return terrain.ComputeWorldBounds();
}

Mesh* TerrainManager::GetTerrainQuadMesh(const Terrain& terrain)
{
    return const_cast<Terrain&>(terrain).GetQuadMesh();
}

void TerrainManager::AppendTreeRenderNodes(Camera& camera, dynamic_array<SceneNode>& nodes, dynamic_array<AABB>& bounds)
{
    for (Terrain* terrain : m_Terrains)
    {
        if (!DrawsTrees(*terrain))
            continue;
        TerrainCameraRenderers* record = terrain->AcquireCameraRenderers(camera, false);
        if (record == nullptr || record->treeRenderer == nullptr)
            continue;
        const size_t first = nodes.size();
        record->treeRenderer->CollectCullingNodes(nodes, bounds);
        SelectTreeLODs(camera, record->treeRenderer->GetLODGroupManager(), nodes.data() + first, nodes.size() - first);
    }
    m_PreparedMarks.clear();
    m_PreparedMarks.resize_initialized(nodes.size(), uint8_t(0));
}

void TerrainManager::PublishTreeLODData(const Camera* camera, dynamic_array<LODGroupManager*>& managers)
{
    if (camera == nullptr)
        return;
    for (Terrain* terrain : m_Terrains)
    {
        if (!DrawsTrees(*terrain))
            continue;
        TerrainCameraRenderers* record = terrain->AcquireCameraRenderers(*camera, false);
        if (record == nullptr || record->treeRenderer == nullptr || !record->treeRenderer->IsActive())
            continue;
        LODGroupManager& manager = record->treeRenderer->GetLODGroupManager();
        const size_t id = size_t(manager.GetManagerId());
        if (id < managers.size())
            managers[id] = &manager;
    }
}

Vector4f TerrainManager::GetTerrainChunkDynamicUVST(const Terrain& terrain) const
{
    return terrain.m_ChunkDynamicUVST;
}

void TerrainManager::PrepareVisibleTreeNodes(const int32_t* visibleIndices, int count, const SceneNode* treeNodes)
{
    // Only indices into the list the marks were made for.
    dynamic_array<int32_t> known(kMemTempAlloc);
    known.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        if (visibleIndices[i] >= 0 && size_t(visibleIndices[i]) < m_PreparedMarks.size())
            known.push_back(visibleIndices[i]);
    TerrainTreeRenderer::PrepareVisibleTreeWind(known.data(), int(known.size()), treeNodes, m_PreparedMarks.data());
}

void TerrainManager::OffsetLightmapIndices(const std::vector<Object*>& loadedObjects, int staticOffset, int dynamicOffset)
{
    for (Object* object : loadedObjects)
    {
        if (object == nullptr || FindObjectInRegistry(object->GetInstanceID()) != object)
            continue;
        Terrain* terrain = dynamic_object_cast<Terrain>(object);
        if (terrain == nullptr)
            continue;
        uint32_t staticIndex = terrain->GetLightmapIndices() & 0xFFFF;
        uint32_t dynamicIndex = terrain->GetLightmapIndices() >> 16;
        if (staticIndex < 65534)
            staticIndex = (staticIndex + uint32_t(staticOffset)) & 0xFFFF;
        if (dynamicIndex < 65534)
            dynamicIndex = (dynamicIndex + uint32_t(dynamicOffset)) & 0xFFFF;
        terrain->StoreLightmapIndices(staticIndex | (dynamicIndex << 16));
    }
}

void TerrainManager::CompactLightmapIndices(int staticThreshold, int staticDelta, int dynamicThreshold, int dynamicDelta)
{
    for (Terrain* terrain : m_Terrains)
    {
        uint32_t staticIndex = terrain->GetLightmapIndices() & 0xFFFF;
        uint32_t dynamicIndex = terrain->GetLightmapIndices() >> 16;
        if (int(staticIndex) >= staticThreshold && staticIndex < 65534)
            staticIndex = (staticIndex + uint32_t(staticDelta)) & 0xFFFF;
        if (int(dynamicIndex) >= dynamicThreshold && dynamicIndex < 65534)
            dynamicIndex = (dynamicIndex + uint32_t(dynamicDelta)) & 0xFFFF;
        terrain->StoreLightmapIndices(staticIndex | (dynamicIndex << 16));
    }
}

Zorvo::GameObject* TerrainManager::CreateTerrainObject(TerrainData& data)
{
    Zorvo::GameObject* go = CreateGameObjectWithComponents("Terrain", "Transform", "Terrain", nullptr);
    if (go == nullptr)
        return nullptr;
    if (Terrain* terrain = static_cast<Terrain*>(go->GetComponentExactClassID(ClassID_Terrain)))
        terrain->AssignTerrainData(data.GetInstanceID());
    if (ITerrainPhysics* physics = GetITerrainPhysics())
        physics->AttachTerrainCollider(*go, &data);
    return go;
}

void TerrainManager::RefreshTerrainRegistrations()
{
    const std::vector<Terrain*> terrains = m_Terrains;
    for (Terrain* terrain : terrains)
    {
        TerrainData* data = terrain->GetTerrainData();
        if (data == nullptr || data->ContainsUser(terrain->GetGameObjectPtr()))
            continue;
        terrain->RemoveFromManager();
        terrain->AddToManager();
    }
}

void RegisterTerrainClasses()
{
    RegisterTerrainDataClass();
    RegisterTerrainComponentClass();
    RegisterTreeClass();
    RegisterSpeedTreeWindAssetClass();
    RegisterWindZoneClass();
}

void RegisterTerrainModule()
{
    static bool registered = false;
    AddModuleStepsOnce(registered, &RegisterTerrainClasses, &RegisterTerrainCallbacks);
}

// Destroying every object at shut-down frees the objects terrain data made for itself in the same
// passes as everything else that is not stored, in any order; the data let go of them first, so
// that nothing of theirs is destroyed twice when the stored terrain data follows.
static void ReleaseTerrainRuntimeObjects()
{
    std::vector<Object*> found;
    FindObjectsOfType(ClassID_TerrainData, found, false);
    for (Object* object : found)
        static_cast<TerrainData*>(object)->ReleaseRuntimeObjects();
}

void TerrainModuleStartup()
{
    if (gTerrainManager != nullptr)
        return;
    GetGlobalCallbacks()[kCallbackDestroyAllLoadedObjects].Register(&ReleaseTerrainRuntimeObjects);
    gTerrainManager = ZORVO_NEW(TerrainManager, kMemTerrain)();
    SetITerrainManager(gTerrainManager);
    SetLODGroupManagerCollector(&CollectTreeLODManagers);
    InitializeSpeedTreeWind();
}

void TerrainModuleShutdown()
{
    GetGlobalCallbacks()[kCallbackDestroyAllLoadedObjects].Unregister(&ReleaseTerrainRuntimeObjects);
    CleanupSpeedTreeWind();
    DestroyQuadTreeNodeRendererPool();
    SetLODGroupManagerCollector(nullptr);
    if (gTerrainManager == nullptr)
        return;
    if (GetITerrainManager() == gTerrainManager)
        SetITerrainManager(nullptr);
    ZORVO_DELETE(gTerrainManager, kMemTerrain);
    gTerrainManager = nullptr;
}
