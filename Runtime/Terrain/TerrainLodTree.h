#pragma once
// One terrain's level-of-detail quadtree for one camera: every patch of every level, of which each
// pass draws those whose screen-space error stays under the pixel error, with drawn neighbours
// (across linked terrains too) at most one level apart and the edge toward a coarser neighbour
// stitched. Nodes sit in one array in the heightmap's patch-index order.

#include <cstdint>
#include <functional>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Terrain/Heightmap.h"

class TerrainData;

enum TerrainLodNodeState : int32_t
{
    kLodNodeHidden = 0, // covered by a drawn ancestor (or not reached)
    kLodNodeSplit = 1,  // its children decide
    kLodNodeDrawn = 2,
};

enum TerrainLodNodeFlags : uint8_t
{
    kLodNodeNear = 1,           // within the splat distance: drawn with the splat passes
    kLodNodeRebuildVertices = 2,
    kLodNodeRefetchIndices = 4,
};

struct TerrainLodNode
{
    AABB localBounds;
    AABB worldBounds;
    int32_t mask = 15;
    float error = 0.0f;
    int32_t state = kLodNodeHidden;
    int32_t previousState = kLodNodeHidden;
    int32_t x = 0, y = 0, level = 0;
    uint8_t flags = kLodNodeRebuildVertices | kLodNodeRefetchIndices;
};

// What a selection pass needs of the camera.
struct TerrainLodView
{
    Vector3f position{0, 0, 0};
    float nearClip = 0.3f;
    float fieldOfView = 60.0f; // vertical, degrees
    float viewportHeight = 1.0f; // pixels
};

class TerrainLodTree
{
public:
    TerrainLodTree(TerrainData& data, const Vector3f& terrainPosition);
    TerrainLodTree(const TerrainLodTree&) = delete;
    TerrainLodTree& operator=(const TerrainLodTree&) = delete;

    // Trees of the same camera on the four sides (any may be null).
    void SetNeighbors(TerrainLodTree* left, TerrainLodTree* top, TerrainLodTree* right, TerrainLodTree* bottom);
    TerrainLodTree* GetLeft() const { return m_Left; }
    TerrainLodTree* GetRight() const { return m_Right; }
    TerrainLodTree* GetTop() const { return m_Top; }
    TerrainLodTree* GetBottom() const { return m_Bottom; }

    // Selection: the nodes to draw for the view (maxLod < 0 reads as 0, the finest).
    void ComputeLod(const TerrainLodView& view, int maxLod, float pixelError, float splatDistance);
    // Splits coarse nodes until drawn neighbours differ by at most one level.
    void EnforceNeighbourLimits();
    // The render walk: updates masks and flags, releases what is no longer drawn and hands every
    // drawn node to emit, root first then children in order.
    void Render(const std::function<void(TerrainLodNode&)>& emit);

    void RefreshErrors();
    void Rebuild();

    // The node at (x, y, level), following the neighbour links one step past an edge (repeatedly,
    // so diagonal steps work); null outside, past a missing link or above the other tree's levels.
    TerrainLodNode* FindNode(int x, int y, int level, TerrainLodTree** owner = nullptr);
    TerrainLodNode& GetRoot() { return m_Nodes[m_Nodes.size() - 1]; }
    dynamic_array<TerrainLodNode>& GetNodes() { return m_Nodes; }
    int GetLevels() const { return m_Levels; }
    const TerrainNeighborLinks& GetNeighborLinks() const { return m_Links; }
    float GetDistanceFactor() const { return m_DistanceFactor; }
    int GetMaxLod() const { return m_MaxLod; }

private:
    int NodeIndex(int x, int y, int level) const;
    TerrainLodNode* Child(const TerrainLodNode& node, int child);
    TerrainLodNode* Parent(const TerrainLodNode& node);
    TerrainLodNode* SameLevelNeighbor(const TerrainLodNode& node, int direction, TerrainLodTree** owner);
    bool IsNear(const TerrainLodNode& node) const;
    void Select(TerrainLodNode& node);
    void HideBelow(TerrainLodNode& node);
    void Restrict(TerrainLodNode& node);
    void RestrictDrawnNode(TerrainLodNode& node);
    void ForceSplit(TerrainLodNode& node);
    void RenderNode(TerrainLodNode& node, const std::function<void(TerrainLodNode&)>& emit);
    void ReleaseSubtree(TerrainLodNode& node);
    void ReleaseNodeBuffers(TerrainLodNode& node);
    void UpdateLinks();

    TerrainLodTree* m_Top = nullptr;
    TerrainLodTree* m_Right = nullptr;
    TerrainLodTree* m_Bottom = nullptr;
    TerrainLodTree* m_Left = nullptr;
    Vector3f m_Scale{1, 1, 1};
    dynamic_array<TerrainLodNode> m_Nodes;
    int m_Levels = 0;
    int m_LevelOffsets[17] = {}; // first node of each level
    Vector3f m_Position;
    Vector3f m_CameraPosition{0, 0, 0};
    int m_MaxLod = 0;
    float m_DistanceFactor = 0.0f;
    float m_SqrSplatDistance = 0.0f;
    PPtr<TerrainData> m_TerrainData;
    TerrainNeighborLinks m_Links;
};
