#pragma once
// The component that shows a terrain asset in a scene: its draw distances, error tolerance, what to
// draw, material choice and lightmap placement. While enabled it is registered with the terrain
// manager and listed among its asset's users; for every camera that sees it, it keeps one set of
// renderers, made on the first pass and dropped when unused, moved or the asset changes.

#include <cstdint>
#include <memory>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/ObjectModel/TransferFunctionsFwd.h"

class Camera;
class DetailPatchRenderer;
class Material;
class Mesh;
class TerrainData;
class TerrainLodTree;
class TerrainTreeRenderer;

enum TerrainRenderFlags : uint32_t
{
    kTerrainDrawHeightmap = 1,
    kTerrainDrawTrees = 2,
    kTerrainDrawDetails = 4,
    kTerrainDrawAll = 7,
};

// One camera's renderers of one terrain.
struct TerrainCameraRenderers
{
    const Camera* camera = nullptr; // compared by identity only
    TerrainLodTree* lodTree = nullptr;
    TerrainTreeRenderer* treeRenderer = nullptr;
    DetailPatchRenderer* detailRenderer = nullptr;
    int lastUsedFrame = 0;
};

class SplatMaterialSet;

class Terrain : public Behaviour
{
    DECLARE_SERIALIZED_OBJECT_CLASS(Terrain, Behaviour, ClassID_Terrain)
    ~Terrain() override;

    void CleanupBeforeDestroy() override;
    void ResetToDefaults() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    void AssignTerrainData(int instanceID);
    void AssignMaterialTemplate(int instanceID);
    TerrainData* GetTerrainData() const;
    int GetTerrainDataID() const { return m_TerrainData.GetInstanceID(); }
    int GetMaterialTemplateID() const { return m_MaterialTemplate.GetInstanceID(); }

    // Lightmap indices (0 static, 1 dynamic) as one pair: static in the low 16 bits.
    void AssignLightmapIndex(int value, int which);
    void StoreLightmapIndices(uint32_t packed);
    uint32_t GetLightmapIndices() const { return uint32_t(m_LightmapIndex) | (uint32_t(m_LightmapIndexDynamic) << 16); }
    void AssignLightmapTilingOffset(const Vector4f& value, int which);
    Vector4f ComputeLightmapST(int which) const;
    void PushLightmapST(int which);

    // The materials of the heightmap while registered (null otherwise).
    SplatMaterialSet* GetSplatMaterialSet() const { return m_SplatMaterials; }
    Material* GetBaseMapMaterial() const;

    TerrainCameraRenderers* AcquireCameraRenderers(const Camera& camera, bool create);
    void DiscardCameraRenderers();
    void PurgeStaleCameraRenderers();
    void ApplyPendingChanges();
    void OnDataChanged(uint32_t flags);
    int GetCameraRendererCount() const { return int(m_CameraRenderers.size()); }

    Vector3f GetPosition() const;
    AABB ComputeWorldBounds() const;
    Mesh* GetQuadMesh();

    // The shader names of a material type: first pass, add pass, base map.
    static void GetShaderNames(int materialType, const char* names[3]);

    void SetNeighbors(Terrain* left, Terrain* top, Terrain* right, Terrain* bottom);
    Terrain* GetNeighbor(int side) const; // 0 left, 1 right, 2 bottom, 3 top

    bool IsRegistered() const { return m_Registered; }
    const Vector3f& GetRendererPosition() const { return m_RendererPosition; }
    void SetRendererPosition(const Vector3f& position) { m_RendererPosition = position; }
    uint32_t GetRenderFlags() const { return m_RenderFlags; }
    void SetRenderFlags(uint32_t flags) { m_RenderFlags = flags; }
    uint32_t GetPendingChanges() const { return m_PendingChanges; }

    float m_HeightmapPixelError = 5.0f;
    int m_HeightmapMaximumLOD = 0;
    float m_SplatMapDistance = 1000.0f;
    float m_TreeDistance = 5000.0f;
    float m_TreeBillboardDistance = 50.0f;
    float m_TreeCrossFadeLength = 5.0f;
    int m_TreeMaximumFullLODCount = 50;
    float m_DetailObjectDistance = 80.0f;
    float m_DetailObjectDensity = 1.0f;
    bool m_CastShadows = true;
    bool m_DrawHeightmap = true;
    bool m_DrawTreesAndFoliage = true;
    bool m_CollectDetailPatches = true;
    int m_ReflectionProbeUsage = 1;
    int m_MaterialType = 0;
    ColorRGBA32 m_LegacySpecular{127, 127, 127, 255};
    float m_LegacyShininess = 0.078125f;
    Vector4f m_LightmapTilingOffset{1, 1, 0, 0};
    Vector4f m_LightmapTilingOffsetDynamic{1, 1, 0, 0};
    Vector4f m_DynamicUVST{1, 1, 0, 0};
    Vector4f m_ChunkDynamicUVST{1, 1, 0, 0};
    bool m_BakeLightProbesForTrees = true;

private:
    void ResetSettings();
    void DeleteRecord(TerrainCameraRenderers& record);
    void PushLightmapToRecord(TerrainCameraRenderers& record);
    void DeleteQuadMesh();

    bool m_Registered = false;
    Vector3f m_RendererPosition{0, 0, 0};
    PPtr<TerrainData> m_TerrainData;
    PPtr<Material> m_MaterialTemplate;
    uint16_t m_LightmapIndex = 0xFFFF;
    uint16_t m_LightmapIndexDynamic = 0xFFFF;
    Mesh* m_QuadMesh = nullptr;
    PPtr<Terrain> m_Neighbors[4]; // left, right, bottom, top
    uint32_t m_RenderFlags = kTerrainDrawAll;
    uint32_t m_PendingChanges = 0;
    dynamic_array<TerrainCameraRenderers> m_CameraRenderers;
    SplatMaterialSet* m_SplatMaterials = nullptr;
};
