#pragma once
// Draws the trees of one terrain for one camera. Level-of-detail trees and near mesh trees are
// renderers of their own (TreeInstanceRenderers.h) that the camera culls with its other renderers;
// far mesh trees are camera-facing billboards showing the imposter atlas, drawn per leaf of a binary
// spatial tree from one cached mesh, or one by one from a mesh rebuilt every pass, back to front.

#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/Lighting/RendererScene.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/LinearBlockAllocator.h"
#include "Runtime/Renderers/LODGroupManager.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Terrain/SpeedTreeWindManager.h"
#include "Runtime/Terrain/TreeDatabase.h"

class Camera;
class Light;
class Material;
class Mesh;
class SpeedTreeWindAsset;
class TreeImposterAtlas;
class BillboardTreeInstanceRenderer;
class LegacyTreeInstanceRenderer;
class TreeIntermediateRenderer;
struct Plane;

// A node of the spatial tree of a terrain's mesh trees. A leaf holds trees; an inner node holds none
// and has two children split by a vertical plane.
struct TreeSpatialNode
{
    explicit TreeSpatialNode(TreeDatabase& trees);
    ~TreeSpatialNode();
    TreeSpatialNode(const TreeSpatialNode&) = delete;
    TreeSpatialNode& operator=(const TreeSpatialNode&) = delete;

    bool IsLeaf() const { return !instances.empty(); }
    // Sets the node's box and splits it while it holds more than leafLimit trees at distinct places.
    static void Split(TreeSpatialNode& node, const Vector3f& terrainPosition, const Vector3f& terrainSize, int leafLimit);

    TreeDatabase* database;
    std::vector<uint32_t> instances;
    Vector3f boundsMin;
    Vector3f boundsMax;
    Mesh* billboardMesh = nullptr;
    int lastOctant = -1;
    int octant = 0;
    int batchState = 0; // 0 no mesh, 1 drawn this pass, -1 drawn last pass only
    Vector3f splitNormal{1, 0, 0};
    float splitDistance = 0.0f;
    TreeSpatialNode* positiveChild = nullptr;
    TreeSpatialNode* negativeChild = nullptr;
};

// Null when the database has no mesh tree.
TreeSpatialNode* BuildTreeSpatialTree(TreeDatabase& trees, const Vector3f& terrainPosition, const Vector3f& terrainSize,
                                      int leafLimit);
// World place of a tree: its normalised position across the terrain.
Vector3f TreeWorldPosition(const Vector3f& normalised, const Vector3f& terrainPosition, const Vector3f& terrainSize);

// Four billboard vertices per listed tree (position, colour, atlas column and half size, corner offset),
// the mesh bounds and, when asked, the sequential quad indices. Lists longer than one mesh can address
// keep their first 16,383 trees.
void FillTreeBillboardMesh(Mesh& mesh, const dynamic_array<TreeInstance>& instances,
                           const std::vector<TreeDatabase::Prototype>& prototypes, const std::vector<Rectf>* atlasAreas,
                           const Vector3f& terrainPosition, const Vector3f& terrainSize, const uint32_t* list, size_t count,
                           bool withIndices);

// The distances of a pass: where mesh trees start to fade, how wide the fade is and where they end.
struct TreeDistances
{
    float treeDistance;
    float start;
    float fadeBand;
    float fullEnd;
};
TreeDistances ComputeTreeDistances(float treeDistance, float billboardDistance, float crossFadeLength, bool atlasUsable);
// The mesh weight of a tree at that squared distance (1 near, 0 at the full-tree end).
float ComputeMeshFade(float fullEnd, float fadeBand, float distanceSqr);

class TerrainTreeRenderer
{
public:
    static constexpr int kDefaultLeafLimit = 500;

    TerrainTreeRenderer(TreeDatabase& trees, const Vector3f& terrainPosition);
    ~TerrainTreeRenderer();
    TerrainTreeRenderer(const TerrainTreeRenderer&) = delete;
    TerrainTreeRenderer& operator=(const TerrainTreeRenderer&) = delete;

    void InvalidateTrees(int leafLimit = kDefaultLeafLimit);
    void ReleaseBillboardMeshes();
    void Render(Camera& camera, const dynamic_array<Light*>& lights, int layer, float treeDistance,
                float billboardDistance, float crossFadeLength);

    // Spatial tree and billboards.
    void CullNode(TreeSpatialNode& node, const Plane* frustum, const Vector3f& cameraPosition,
                  std::vector<uint32_t>& billboards, float fullEndSq, float treeDistanceSq);
    void UseNodeBillboardMesh(TreeSpatialNode& node);
    void FillBillboardMesh(Mesh& mesh, const uint32_t* instances, size_t count, bool withIndices);
    void SetBillboardCameraProperties(const Camera& camera, float treeDistanceSq);
    static void BuildBackToFrontIndices(TreeSpatialNode& node, const Vector3f& terrainPosition, const Vector3f& terrainSize);

    // Instance renderers.
    void CreateInstanceRenderers();
    void BuildPrototypeLODData();
    void CreateLegacyTreeRenderer(size_t instanceIndex);
    void CreateLODTreeRenderers(size_t instanceIndex);
    void ReleaseInstanceRenderers();
    void RefreshWindAssets();
    void RefreshPrototypeMeshes();
    void SyncFrameSettings(int layer);
    void SetLightProbeRange(int first, int count);
    void CollectCullingNodes(dynamic_array<SceneNode>& nodes, dynamic_array<AABB>& bounds);
    MaterialPropertyBlock* GetWindPropertyBlock(int windIndex, bool billboard, uint64_t& packed);
    static void PrepareVisibleTreeWind(const int32_t* visibleIndices, int count, const SceneNode* treeNodes, uint8_t* processed);

    // State, for the terrain manager and tests.
    bool IsActive() const { return m_Trees != nullptr; }
    TreeDatabase* GetDatabase() const { return m_Trees; }
    int GetLayer() const { return m_Layer; }
    TreeSpatialNode* GetSpatialRoot() const { return m_SpatialRoot; }
    const std::vector<uint32_t>& GetFullTreeList() const { return m_FullTrees; }
    const std::vector<TreeSpatialNode*>& GetVisibleBatches() const { return m_VisibleBatches; }
    Mesh* GetSingleBillboardMesh() const { return m_SingleBillboardMesh; }
    Material* GetBillboardMaterial() const { return m_BillboardMaterial; }
    TreeImposterAtlas* GetImposterAtlas() const { return m_Atlas.get(); }
    const MaterialPropertyBlock& GetBillboardProperties() const { return m_BillboardProperties; }
    LODGroupManager& GetLODGroupManager() { return m_LODGroups; }
    const std::vector<int32_t>& GetInstanceRecordIndex() const { return m_InstanceRecordIndex; }
    const dynamic_array<SceneNode>& GetLegacyNodes() const { return m_LegacyNodes; }
    const dynamic_array<AABB>& GetLegacyBounds() const { return m_LegacyBounds; }
    const dynamic_array<SceneNode>& GetLODNodes() const { return m_LODNodes; }
    const dynamic_array<AABB>& GetLODBounds() const { return m_LODBounds; }
    LegacyTreeInstanceRenderer* GetLegacyRenderer(size_t instanceIndex) const;
    size_t GetWindRecordCount() const { return m_WindRecords.size(); }
    uint16_t GetWindRecordFlags(size_t index) const { return m_WindRecords[index]->flags; }
    size_t GetBillboardGroupCount() const { return m_BillboardGroups.size(); }
    int GetBillboardGroupMaterial(size_t index) const { return m_BillboardGroups[index].materialId; }
    size_t GetRendererStorageBlocks() const { return m_Storage.GetBlockCount(); }
    int GetLightProbeFirst() const { return m_LightProbeFirst; }
    int GetLightProbeCount() const { return m_LightProbeCount; }
    bool AreRenderersDirty() const { return m_RenderersDirty; }

    struct LODRendererEntry
    {
        int32_t rendererId;
        Matrix4x4f localMatrix;
        uint32_t lodMask;
    };
    struct PrototypeLODData
    {
        int meshId = 0;
        Mesh* mesh = nullptr;
        std::vector<LODRendererEntry> renderers;
        int32_t windAssetId = 0;
        SpeedTreeWindAsset* windAsset = nullptr;
        bool isLOD = false;
    };
    const std::vector<PrototypeLODData>& GetPrototypeLODData() const { return m_PrototypeLOD; }

private:
    struct BillboardGroup
    {
        int32_t assetId;
        int32_t batchIndex;
        int32_t materialId;
        std::vector<size_t> recordIndices;
    };
    struct WindRecord
    {
        uint16_t flags = 0;
        uint16_t prototypeIndex = 0;
        AABB bounds;
        SpeedTreeWindAsset* windAsset = nullptr;
        SpeedTreeLocalWind* localWind = nullptr;
        SpeedTreeWindInstance windInstance;
        MaterialPropertyBlock meshWindBlock;
        MaterialPropertyBlock billboardWindBlock;
    };

    void RenderFullTrees(Camera& camera, const Vector3f& cameraForward, float fullEnd, float fadeBand);
    void SetTreeLights(const dynamic_array<Light*>& lights);
    void DrawBillboardMesh(Camera& camera, Mesh& mesh);
    void BindLightProbe(TreeIntermediateRenderer& renderer);
    AABB TreeLocalBox(const TreeInstance& tree) const;
    void RecreateAtlas();
    void DestroySpatialTree(TreeSpatialNode* node);

    TreeDatabase* m_Trees = nullptr;
    Material* m_BillboardMaterial = nullptr;
    MaterialPropertyBlock m_BillboardProperties;
    Vector3f m_TerrainSize{0, 0, 0};
    Vector3f m_TerrainPosition{0, 0, 0};
    int m_Layer = -1;
    TreeSpatialNode* m_SpatialRoot = nullptr;
    Mesh* m_SingleBillboardMesh = nullptr;
    std::vector<uint32_t> m_FullTrees;
    std::vector<TreeSpatialNode*> m_VisibleBatches;
    std::unique_ptr<TreeImposterAtlas> m_Atlas;
    int m_ColorSpace = 0;
    bool m_RenderersDirty = false;

    std::vector<int32_t> m_InstanceRecordIndex;
    dynamic_array<SceneNode> m_LegacyNodes;
    dynamic_array<AABB> m_LegacyBounds;
    dynamic_array<SceneNode> m_LODNodes;
    dynamic_array<AABB> m_LODBounds;
    LODGroupManager m_LODGroups;
    std::vector<PrototypeLODData> m_PrototypeLOD;
    std::vector<BillboardGroup> m_BillboardGroups;
    std::vector<std::unique_ptr<WindRecord>> m_WindRecords;
    LinearBlockAllocator m_Storage;
    int m_LightProbeFirst = -1;
    int m_LightProbeCount = 0;
    bool m_ReportedGroupCap = false;
};
