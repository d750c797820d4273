#pragma once
// One terrain's level-of-detail quadtree for one camera: every patch of every level, of which each
// pass draws those whose screen-space error stays under the pixel error, with drawn neighbours
// (across linked terrains too) at most one level apart and the edge toward a coarser neighbour
// stitched. Nodes sit in one array in the heightmap's patch-index order.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>

#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Terrain/Heightmap.h"

class Camera;
class IndexBuffer;
class Material;
class Transform;
class TerrainData;
class VertexBuffer;
class VertexDeclaration;
namespace Quillon
{
struct ChannelAssigns;
}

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

// A node's state and previous state live in the tree (GetNodeState, GetPreviousState): the passes
// write a node only where what it draws with changes. What a newly drawn node's pass writes (its
// bounds, flags and mask) shares the node's first cache line.
struct alignas(64) TerrainLodNode
{
    AABB localBounds;
    int32_t mask = 15;
    uint8_t flags = kLodNodeRebuildVertices | kLodNodeRefetchIndices;
    VertexBuffer* vertexBuffer = nullptr; // the patch's 289 vertices while drawn
    IndexBuffer* indexBuffer = nullptr;   // the tree's shared list for mask, null until drawn
    int32_t vertexStride = 32;
    DrawBuffersRange drawRange;
    AABB worldBounds;
    float error = 0.0f;
    int32_t x = 0, y = 0, level = 0;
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
    // drawn node to emit(TerrainLodNode&), root first then children in order.
    // One out-of-line call per walk, with emit inlined into it.
    template<class Emit>
    __attribute__((noinline)) void Render(Emit&& emit);
    void Render(const std::function<void(TerrainLodNode&)>& emit);
    // The render walk handing the camera one patch renderer per drawn node and material: near nodes
    // one per splat pass material in order, far nodes one with the base-map material (null
    // materials are skipped).
    void Render(Camera& camera, int layer, bool castShadows, int reflectionProbeUsage, Transform* probeAnchor,
                const dynamic_array<Material*>& passMaterials, Material* baseMaterial);
    // Fills (when flagged) and draws one node's patch; called by its renderers.
    void DrawNode(TerrainLodNode& node, const Quillon::ChannelAssigns& channels);
    // Returns every vertex buffer to the device, deletes the shared index lists and drops the
    // cached declaration; drawn nodes fill new buffers on their next draw.
    void ReleaseGpuResources();
    ~TerrainLodTree();

    void SetLightmapIndex(int which, uint16_t index) { m_LightmapIndex[which & 1] = index; }
    void SetLightmapScaleOffset(int which, const Vector4f& scaleOffset) { m_LightmapScaleOffset[which & 1] = scaleOffset; }
    const Vector3f& GetPosition() const { return m_Position; }
    int GetPooledVertexBufferCount() const { return int(m_FreeVertexBuffers.size()); }

    void RefreshErrors();
    void Rebuild();

    // The node at (x, y, level), following the neighbour links one step past an edge (repeatedly,
    // so diagonal steps work); null outside, past a missing link or above the other tree's levels.
    TerrainLodNode* FindNode(int x, int y, int level, TerrainLodTree** owner = nullptr);
    TerrainLodNode& GetRoot() { return m_Nodes[m_Nodes.size() - 1]; }
    dynamic_array<TerrainLodNode>& GetNodes() { return m_Nodes; }
    // A node of this tree's state as the last passes left it, and its state as the last render
    // walk saw it (TerrainLodNodeState).
    int32_t GetNodeState(const TerrainLodNode& node) const { return m_Cells[size_t(Cell(node.x, node.y, node.level))]; }
    int32_t GetPreviousState(const TerrainLodNode& node) const { return m_Walk[size_t(&node - m_Nodes.data())].previousState; }
    int GetLevels() const { return m_Levels; }
    const TerrainNeighborLinks& GetNeighborLinks() const { return m_Links; }
    float GetDistanceFactor() const { return m_DistanceFactor; }
    int GetMaxLod() const { return m_MaxLod; }

private:
    // A listed node with its coordinates and its state cell.
    struct Visit
    {
        uint32_t index;
        uint32_t cell;
        uint16_t x, y;
        uint32_t level;
    };
    // Border cells around each level's grid of states: no neighbour on that side, or one to look
    // up in the tree linked there.
    static constexpr uint8_t kLodCellNone = 3;
    static constexpr uint8_t kLodCellAcross = 4;
    int NodeIndex(int x, int y, int level) const { return m_LevelOffsets[level] + x + y * (1 << (m_Levels - level)); }
    int Cell(int x, int y, int level) const { return m_CellOffsets[level] + x + 1 + (y + 1) * ((1 << (m_Levels - level)) + 2); }
    // The tree holding (x, y, level), with x and y moved into it; null when none does.
    TerrainLodTree* FindTree(int& x, int& y, int level);
    void PrefetchBounds(uint32_t index) const;
    struct NeighborRef
    {
        TerrainLodTree* owner = nullptr;
        int x = 0, y = 0;
        int32_t state = kLodNodeHidden;
    };
    // The tree, coordinates there and state of the node at (x, y, level) here or across an edge;
    // false when there is none.
    bool NeighborStateAcross(int x, int y, int level, NeighborRef& neighbor);
    void SetState(int cell, int32_t state) { m_Cells[size_t(cell)] = uint8_t(state); }
    void SetNear(int index, bool near);
    void SetPrevious(int index, int32_t state) { m_Walk[size_t(index)].previousState = uint8_t(state); }
    bool SelectNode(uint32_t index, uint32_t cell, uint32_t x, uint32_t y, uint32_t level, bool drawn, bool near);
    void SelectChildren(uint32_t parent, uint32_t x, uint32_t y, uint32_t level);
    void SetSiblingRecord(const TerrainLodNode& node);
    struct SiblingRecord;
    int SiblingTests(const SiblingRecord& siblings, int& near) const;
    void HideBelow(int x, int y, int level);
    void RestrictDrawnNode(int index, int cell, int x, int y, int level);
    void RestrictEdgeNode(int x, int y, int level);
    void RestrictChildren(Visit split);
    void RestrictChildrenAcross(const Visit& split);
    void RestrictChildrenTowards(Visit split, int hidden);
    void ForceSplit(int x, int y, int level);
    // Checks whether the walk may keep the rebuild's horizontal bounds; false when there is
    // nothing to walk.
    bool BeginRender();
    // The render walk's step for one drawn node, and for a split one and the nodes below it.
    template<class Emit>
    void RenderDrawn(uint32_t index, uint32_t cell, uint32_t x, uint32_t y, uint32_t level, Emit& emit);
    template<class Emit>
    void RenderSplit(uint32_t index, uint32_t x, uint32_t y, uint32_t level, Emit& emit);
    int EdgeStitchMask(int x, int y, int level);
    void ReleaseSubtree(int index, int x, int y, int level);
    void ReleaseChildren(int x, int y, int level);
    void ReleaseNodeBuffers(TerrainLodNode& node);
    void UpdateLinks();

    TerrainLodTree* m_Top = nullptr;
    TerrainLodTree* m_Right = nullptr;
    TerrainLodTree* m_Bottom = nullptr;
    TerrainLodTree* m_Left = nullptr;
    Vector3f m_Scale{1, 1, 1}; // the heightmap's as of the last rebuild
    // Whether every node's horizontal local bounds are still those of the last rebuild.
    bool m_HorizontalBoundsHold = false;
    dynamic_array<TerrainLodNode> m_Nodes;
    // Each node's state again, one byte each, in a grid per level with a border of one cell, so
    // that neighbour lookups need no edge tests.
    dynamic_array<uint8_t> m_Cells;
    // What the render walk reads of each node besides its state cell, four bytes a node: its
    // previous state, its mask and near flag as last written to it, and whether its error is +inf.
    struct WalkRecord
    {
        uint8_t previousState = kLodNodeHidden;
        uint8_t errorIsInfinite = 0;
        uint8_t mask = 15;
        uint8_t near = 0;
    };
    static void SetWalkError(WalkRecord& record, float error) { record.errorIsInfinite = std::isinf(error); }
    dynamic_array<WalkRecord> m_Walk;
    // The four children of each node above the finest level, read together by the selection: their
    // world bounds and errors, one lane per child in child order. Indexed by the parent's node index
    // less the first of level 1.
    struct SiblingRecord
    {
        alignas(16) float centerX[4] = {};
        float centerY[4] = {};
        float centerZ[4] = {};
        float extentX[4] = {};
        float extentY[4] = {};
        float extentZ[4] = {};
        float error[4] = {};
    };
    dynamic_array<SiblingRecord, 16> m_Siblings;
    // The split nodes as the selection made them (splits by force are restricted as they are made).
    dynamic_array<Visit> m_Split;
    int m_Levels = 0;
    int m_LevelOffsets[17] = {}; // first node of each level
    int m_CellOffsets[17] = {};  // first state cell of each level's grid
    int m_CellStrides[17] = {};  // cells per row of each level's grid
    Vector3f m_Position;
    Vector3f m_CameraPosition{0, 0, 0};
    int m_MaxLod = 0;
    float m_DistanceFactor = 0.0f;
    float m_SqrSplatDistance = 0.0f;
    PPtr<TerrainData> m_TerrainData;
    TerrainNeighborLinks m_Links;
    Vector4f m_LightmapScaleOffset[2] = {Vector4f(1, 1, 0, 0), Vector4f(1, 1, 0, 0)};
    uint16_t m_LightmapIndex[2] = {0xFFFF, 0xFFFF};
    dynamic_array<VertexBuffer*> m_FreeVertexBuffers;
    struct SharedIndices
    {
        int count = 0;
        IndexBuffer* buffer = nullptr;
    };
    SharedIndices m_IndexBuffers[16];
    VertexChannelsInfo m_VertexFormat{};
    VertexDeclaration* m_VertexDeclaration = nullptr;
    int m_VertexStride = 32;
};

template<class Emit>
void TerrainLodTree::Render(Emit&& emit)
{
    // Down the tree from the root, through the split nodes to the drawn ones.
    if (!BeginRender())
        return;
    const uint32_t root = uint32_t(m_Nodes.size() - 1), cell = uint32_t(Cell(0, 0, m_Levels));
    const uint8_t state = m_Cells[cell];
    if (state == kLodNodeDrawn)
        RenderDrawn(root, cell, 0, 0, uint32_t(m_Levels), emit);
    else if (state == kLodNodeSplit)
        RenderSplit(root, 0, 0, uint32_t(m_Levels), emit);
}

template<class Emit>
void TerrainLodTree::RenderSplit(uint32_t index, uint32_t x, uint32_t y, uint32_t level, Emit& emit)
{
    // A split node gives up the vertices it drew with; below it every child is drawn or split.
    const int previous = m_Walk[index].previousState;
    if (previous != kLodNodeSplit)
    {
        if (previous == kLodNodeDrawn)
            ReleaseNodeBuffers(m_Nodes[index]);
        SetPrevious(int(index), kLodNodeSplit);
    }
    const uint32_t childSide = 2u << (m_Levels - level), stride = childSide + 2;
    const uint32_t childLevel = level - 1, cx = 2u * x, cy = 2u * y;
    const uint32_t first = uint32_t(m_LevelOffsets[childLevel]) + cx + cy * childSide;
    const uint32_t firstCell = uint32_t(m_CellOffsets[childLevel]) + cx + 1 + (cy + 1) * stride;
    #pragma GCC unroll 4
    for (uint32_t c = 0; c < 4; ++c)
    {
        const uint32_t dx = c & 1, dy = c >> 1, child = first + dx + dy * childSide, cell = firstCell + dx + dy * stride;
        if (m_Cells[cell] != kLodNodeDrawn)
            RenderSplit(child, cx + dx, cy + dy, childLevel, emit);
        else
            RenderDrawn(child, cell, cx + dx, cy + dy, childLevel, emit);
    }
}

template<class Emit>
inline __attribute__((always_inline)) void TerrainLodTree::RenderDrawn(uint32_t index, uint32_t cell, uint32_t x, uint32_t y,
                                                                         uint32_t level, Emit& emit)
{
    // A node drawn as before with an unchanged mask is read from its walk record only.
    WalkRecord& record = m_Walk[index];
    TerrainLodNode& node = m_Nodes[index];
    const int previous = record.previousState;
    // Drawn before and of finite error, in one test of the two bytes side by side.
    if ((previous | record.errorIsInfinite << 8) != kLodNodeDrawn)
    {
        // While the heightmap keeps the tree's levels and scale, a patch's horizontal bounds are
        // those of the rebuild and only its height range is read again.
        if (const Heightmap* heightmap = m_Links.heightmap)
        {
            if (m_HorizontalBoundsHold)
                heightmap->GetPatchHeightRange(int(index), node.localBounds.m_Center.y, node.localBounds.m_Extent.y);
            else
                node.localBounds = heightmap->GetPatchBounds(int(x), int(y), int(level));
        }
        node.flags |= kLodNodeRebuildVertices;
    }
    // The four neighbour cells as the bytes of one word: left, top, right, bottom from the lowest.
    // The left and right ones come with one load of the row from the left (the node's own cell
    // and the one after the right are masked off; an inner cell's row always has that one). Inside
    // the grid a cell is 0 to 3, so bit 0 or 1 of its byte tells it from hidden; the multiplication
    // gathers those four bits (left, right, top, bottom) into bits 24 to 27.
    const ptrdiff_t stride = m_CellStrides[level];
    const uint8_t* at = m_Cells.data() + cell;
    static_assert(std::endian::native == std::endian::little, "the row's bytes are read lowest first");
    uint32_t row;
    std::memcpy(&row, at - 1, sizeof(row));
    const uint32_t around = (row & 0x00FF00FFu) | uint32_t(at[stride]) << 8 | uint32_t(at[-stride]) << 24;
    const int mask = (around & 0x04040404u) != 0 ? EdgeStitchMask(int(x), int(y), int(level))
                                                 : int((((around | around >> 1) & 0x01010101u) * 0x01040208u) >> 24) & 15;
    if (mask != record.mask)
    {
        record.mask = uint8_t(mask);
        node.mask = mask;
        node.flags |= kLodNodeRefetchIndices;
    }
    emit(node);
    if (previous == kLodNodeDrawn)
        return;
    if (previous == kLodNodeSplit)
        ReleaseChildren(int(x), int(y), int(level));
    SetPrevious(int(index), kLodNodeDrawn);
}

// Deletes the pool of patch renderers (module shutdown).
void DestroyQuadTreeNodeRendererPool();
