#include "Runtime/Terrain/TerrainLodTree.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/BlockPool.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Mesh/VertexData.h"
#include "Runtime/Renderers/IntermediateRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/PatchIndexCache.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// d where d > 0, else 0 (also for a distance that is not a number), without a branch.
inline float PositivePart(float d)
{
#if defined(__SSE2__)
    return _mm_cvtss_f32(_mm_max_ss(_mm_set_ss(d), _mm_setzero_ps()));
#else
    return d > 0.0f ? d : 0.0f;
#endif
}

// Squared distance from a point to a box, 0 inside: each axis counts outside its slab only.
inline float SqrDistanceToBox(const Vector3f& point, const AABB& box)
{
    const float dx = PositivePart(std::fabs(point.x - box.m_Center.x) - box.m_Extent.x);
    const float dy = PositivePart(std::fabs(point.y - box.m_Center.y) - box.m_Extent.y);
    const float dz = PositivePart(std::fabs(point.z - box.m_Center.z) - box.m_Extent.z);
    return dx * dx + dy * dy + dz * dz;
}

constexpr int kLodDirectionX[4] = {-1, 1, 0, 0};
constexpr int kLodDirectionY[4] = {0, 0, 1, -1};

constexpr int kPatchVertexCount = 17 * 17;
constexpr int kPatchVertexStride = 32;

// One drawn patch with one material for one camera and frame.
class QuadTreeNodeRenderer final : public IntermediateRenderer
{
public:
    QuadTreeNodeRenderer(TerrainLodTree& tree, TerrainLodNode& node) : m_Tree(&tree), m_Node(&node) {}
    ~QuadTreeNodeRenderer() override = default;

    void Render(int, const Quillon::ChannelAssigns& channels) override
    {
        if (m_PropertyBlock != nullptr)
            if (GfxDevice* device = GetGfxDevicePtr())
                device->SetShaderPropertyBlock(*m_PropertyBlock);
        m_Tree->DrawNode(*m_Node, channels);
    }
    void OnResourceDeleted() override {}
    void DestroyIntermediate() override;

private:
    TerrainLodTree* m_Tree;
    TerrainLodNode* m_Node;
};

BlockPool* gQuadTreeNodeRendererPool = nullptr;

void QuadTreeNodeRenderer::DestroyIntermediate()
{
    this->~QuadTreeNodeRenderer();
    gQuadTreeNodeRendererPool->Deallocate(this);
}

// Triangle strip (with repeated vertices joining its runs) to a triangle list, dropping the
// degenerate joins; odd triangles are flipped so that every face keeps the strip's winding.
void StripToList(const PatchIndexList& strip, dynamic_array<uint16_t>& list)
{
    list.clear();
    for (int k = 2; k < strip.count; ++k)
    {
        const uint16_t a = strip.indices[k - 2], b = strip.indices[k - 1], c = strip.indices[k];
        if (a == b || b == c || a == c)
            continue;
        if ((k & 1) == 0)
        {
            list.push_back(a);
            list.push_back(b);
        }
        else
        {
            list.push_back(b);
            list.push_back(a);
        }
        list.push_back(c);
    }
}
} // namespace

void DestroyQuadTreeNodeRendererPool()
{
    ZORVO_DELETE(gQuadTreeNodeRendererPool, kMemRenderer);
    gQuadTreeNodeRendererPool = nullptr;
}

TerrainLodTree::TerrainLodTree(TerrainData& data, const Vector3f& terrainPosition)
    : m_Nodes(kMemTerrain), m_Cells(kMemTerrain), m_Walk(kMemTerrain), m_Siblings(kMemTerrain), m_Split(kMemTerrain), m_Position(terrainPosition), m_TerrainData(&data), m_FreeVertexBuffers(kMemTerrain)
{
    // Position, normal and one texture coordinate that serves as both coordinate channels.
    auto set = [this](int channel, int offset, uint8_t dimension) {
        m_VertexFormat.channels[channel].stream = 0;
        m_VertexFormat.channels[channel].offset = uint8_t(offset);
        m_VertexFormat.channels[channel].format = kChannelFormatFloat32;
        m_VertexFormat.channels[channel].dimension = dimension;
    };
    set(kShaderChannelVertex, 0, 3);
    set(kShaderChannelNormal, 12, 3);
    set(kShaderChannelTexCoord0, 24, 2);
    set(kShaderChannelTexCoord1, 24, 2);
    m_VertexStride = kPatchVertexStride;
    m_Links.heightmap = &data.GetHeightmap();
    Rebuild();
}

void TerrainLodTree::SetNeighbors(TerrainLodTree* left, TerrainLodTree* top, TerrainLodTree* right, TerrainLodTree* bottom)
{
    // Cameras hand over the neighbours every frame: the borders are rewritten only when they change.
    if (left == m_Left && top == m_Top && right == m_Right && bottom == m_Bottom)
        return;
    m_Left = left;
    m_Top = top;
    m_Right = right;
    m_Bottom = bottom;
    UpdateLinks();
}

void TerrainLodTree::UpdateLinks()
{
    TerrainData* data = m_TerrainData;
    m_Links.heightmap = data != nullptr ? &data->GetHeightmap() : nullptr;
    m_Links.left = m_Left != nullptr ? &m_Left->m_Links : nullptr;
    m_Links.right = m_Right != nullptr ? &m_Right->m_Links : nullptr;
    m_Links.top = m_Top != nullptr ? &m_Top->m_Links : nullptr;
    m_Links.bottom = m_Bottom != nullptr ? &m_Bottom->m_Links : nullptr;
    if (m_Cells.empty())
        return;
    // The border around each level's grid says, per side, whether a neighbour there is looked
    // up in the linked tree or there is none.
    const uint8_t left = m_Left != nullptr ? kLodCellAcross : kLodCellNone, right = m_Right != nullptr ? kLodCellAcross : kLodCellNone;
    const uint8_t top = m_Top != nullptr ? kLodCellAcross : kLodCellNone, bottom = m_Bottom != nullptr ? kLodCellAcross : kLodCellNone;
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int side = 1 << (m_Levels - level);
        for (int i = 0; i < side; ++i)
        {
            m_Cells[size_t(Cell(-1, i, level))] = left;
            m_Cells[size_t(Cell(side, i, level))] = right;
            m_Cells[size_t(Cell(i, side, level))] = top;
            m_Cells[size_t(Cell(i, -1, level))] = bottom;
        }
    }
}

void TerrainLodTree::Rebuild()
{
    for (TerrainLodNode& node : m_Nodes)
        ReleaseNodeBuffers(node);
    m_Nodes.clear();
    m_Cells.clear();
    m_Walk.clear();
    m_Siblings.clear();
    m_Split.clear();
    TerrainData* data = m_TerrainData;
    if (data == nullptr)
        return;
    const Heightmap& heightmap = data->GetHeightmap();
    m_Scale = heightmap.GetScale();
    m_HorizontalBoundsHold = true;
    m_Levels = 0;
    if (heightmap.IsEmpty() || heightmap.GetLevels() < 0 || heightmap.GetLevels() > 16)
        return;
    m_Levels = heightmap.GetLevels();
    m_Nodes.resize_initialized(size_t(heightmap.GetPatchCount()));
    m_Walk.resize_initialized(size_t(heightmap.GetPatchCount()));
    int offset = 0, cells = 0;
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int side = 1 << (m_Levels - level);
        m_LevelOffsets[level] = offset;
        m_CellOffsets[level] = cells;
        m_CellStrides[level] = side + 2;
        offset += side * side;
        cells += (side + 2) * (side + 2);
    }
    m_Cells.resize_initialized(size_t(cells), uint8_t(kLodCellNone));
    if (m_Levels > 0)
        m_Siblings.resize_initialized(m_Nodes.size() - size_t(m_LevelOffsets[1]));
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int side = 1 << (m_Levels - level);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
            {
                TerrainLodNode& node = m_Nodes[size_t(NodeIndex(x, y, level))];
                node = TerrainLodNode();
                node.x = x;
                node.y = y;
                node.level = level;
                node.error = heightmap.GetPatchError(x, y, level);
                node.localBounds = heightmap.GetPatchBounds(x, y, level);
                node.worldBounds = AABB(node.localBounds.m_Center + m_Position, node.localBounds.m_Extent);
                WalkRecord& record = m_Walk[size_t(NodeIndex(x, y, level))];
                record = WalkRecord();
                SetWalkError(record, node.error);
                SetSiblingRecord(node);
                m_Cells[size_t(Cell(x, y, level))] = kLodNodeHidden;
            }
    }
    UpdateLinks();
}

void TerrainLodTree::RefreshErrors()
{
    TerrainData* data = m_TerrainData;
    if (data == nullptr)
        return;
    const Heightmap& heightmap = data->GetHeightmap();
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        TerrainLodNode& node = m_Nodes[i];
        node.error = heightmap.GetPatchError(node.x, node.y, node.level);
        SetWalkError(m_Walk[i], node.error);
        SetSiblingRecord(node);
        node.flags |= kLodNodeRebuildVertices;
    }
}

void TerrainLodTree::SetSiblingRecord(const TerrainLodNode& node)
{
    const int x = node.x, y = node.y, level = node.level;
    if (level >= m_Levels)
        return;
    SiblingRecord& siblings = m_Siblings[size_t(NodeIndex(x >> 1, y >> 1, level + 1) - m_LevelOffsets[1])];
    const int c = (x & 1) + 2 * (y & 1);
    siblings.centerX[c] = node.worldBounds.m_Center.x;
    siblings.centerY[c] = node.worldBounds.m_Center.y;
    siblings.centerZ[c] = node.worldBounds.m_Center.z;
    siblings.extentX[c] = node.worldBounds.m_Extent.x;
    siblings.extentY[c] = node.worldBounds.m_Extent.y;
    siblings.extentZ[c] = node.worldBounds.m_Extent.z;
    siblings.error[c] = node.error;
}

TerrainLodTree* TerrainLodTree::FindTree(int& x, int& y, int level)
{
    TerrainLodTree* tree = this;
    // Each step moves one coordinate into the next tree: two steps reach a diagonal neighbour.
    for (int step = 0; step < 3 && tree != nullptr; ++step)
    {
        if (level < 0 || level > tree->m_Levels || tree->m_Nodes.empty())
            return nullptr;
        const int side = 1 << (tree->m_Levels - level);
        if (x >= 0 && x < side && y >= 0 && y < side)
            return tree;
        if (x == -1)
        {
            tree = tree->m_Left;
            if (tree != nullptr && level <= tree->m_Levels)
                x = (1 << (tree->m_Levels - level)) - 1;
        }
        else if (x == side)
        {
            tree = tree->m_Right;
            x = 0;
        }
        else if (y == side)
        {
            tree = tree->m_Top;
            y = 0;
        }
        else if (y == -1)
        {
            tree = tree->m_Bottom;
            if (tree != nullptr && level <= tree->m_Levels)
                y = (1 << (tree->m_Levels - level)) - 1;
        }
        else
            return nullptr;
    }
    return nullptr;
}

TerrainLodNode* TerrainLodTree::FindNode(int x, int y, int level, TerrainLodTree** owner)
{
    TerrainLodTree* tree = FindTree(x, y, level);
    if (tree == nullptr)
        return nullptr;
    if (owner != nullptr)
        *owner = tree;
    return &tree->m_Nodes[size_t(tree->NodeIndex(x, y, level))];
}

bool TerrainLodTree::NeighborStateAcross(int x, int y, int level, NeighborRef& neighbor)
{
    TerrainLodTree* owner = FindTree(x, y, level);
    if (owner == nullptr)
        return false;
    neighbor.owner = owner;
    neighbor.x = x;
    neighbor.y = y;
    neighbor.state = owner->m_Cells[size_t(owner->Cell(x, y, level))];
    return true;
}

inline void TerrainLodTree::PrefetchBounds(uint32_t index) const
{
    // A node drawn anew has its bounds read from the heightmap by the render walk: the patch's
    // height range is fetched now so that it is at hand then.
    if (const Heightmap* heightmap = m_Links.heightmap)
        if (2 * size_t(index) < heightmap->GetMinMaxPatchHeights().size())
            __builtin_prefetch(heightmap->GetMinMaxPatchHeights().data() + 2 * size_t(index));
}

inline void TerrainLodTree::SetNear(int index, bool near)
{
    m_Walk[size_t(index)].near = near;
    TerrainLodNode& node = m_Nodes[size_t(index)];
    node.flags = uint8_t((node.flags & ~kLodNodeNear) | (near ? kLodNodeNear : 0));
}

__attribute__((flatten)) void TerrainLodTree::ComputeLod(const TerrainLodView& view, int maxLod, float pixelError, float splatDistance)
{
    m_MaxLod = maxLod < 0 ? 0 : std::min(maxLod, m_Levels);
    const float halfFov = view.fieldOfView * 3.14159265358979323846f / 180.0f / 2.0f;
    m_DistanceFactor = (view.nearClip / std::fabs(view.nearClip * std::tan(halfFov))) / (2.0f * pixelError / view.viewportHeight);
    m_CameraPosition = view.position;
    m_SqrSplatDistance = splatDistance * splatDistance;
    m_Split.clear();
    if (m_Nodes.empty())
        return;
    const uint32_t root = uint32_t(m_Nodes.size() - 1);
    const TerrainLodNode& node = m_Nodes[root];
    const float d2 = SqrDistanceToBox(m_CameraPosition, node.worldBounds), limit = m_DistanceFactor * node.error;
    if (SelectNode(root, uint32_t(Cell(0, 0, m_Levels)), 0, 0, uint32_t(m_Levels), d2 > limit * limit || m_Levels == m_MaxLod || m_Levels == 0,
                   d2 < m_SqrSplatDistance))
        SelectChildren(root, 0, 0, uint32_t(m_Levels));
}

void TerrainLodTree::HideBelow(int x, int y, int level)
{
    // Below a hidden or drawn node everything is hidden already: only the children of a node that
    // was split are looked at, and only those that were split are walked further.
    if (level == 0)
        return;
    const int childSide = 1 << (m_Levels - level + 1);
    const int firstCell = m_CellOffsets[level - 1] + 2 * x + 1 + (2 * y + 1) * (childSide + 2);
    #pragma GCC unroll 4
    for (int c = 0; c < 4; ++c)
    {
        const int cell = firstCell + (c & 1) + (c >> 1) * (childSide + 2);
        const int was = m_Cells[size_t(cell)];
        if (was == kLodNodeHidden)
            continue;
        SetState(cell, kLodNodeHidden);
        if (was == kLodNodeSplit)
            HideBelow(2 * x + (c & 1), 2 * y + (c >> 1), level - 1);
    }
}

inline __attribute__((always_inline)) bool TerrainLodTree::SelectNode(uint32_t index, uint32_t cell, uint32_t x, uint32_t y, uint32_t level,
                                                                      bool drawn, bool near)
{
    // Reads only the node's state cell (and its walk record when it stays drawn); the node itself
    // is written when its state or its near flag changes. True when the node is split and its
    // children decide.
    const int was = m_Cells[cell];
    if (drawn)
    {
        if (was != kLodNodeDrawn)
        {
            PrefetchBounds(index);
            SetState(int(cell), kLodNodeDrawn);
            SetNear(int(index), near);
            if (was == kLodNodeSplit)
                HideBelow(int(x), int(y), int(level));
        }
        else if (m_Walk[index].near != near)
            SetNear(int(index), near);
        return false;
    }
    m_Split.push_back(Visit{index, cell, uint16_t(x), uint16_t(y), level});
    if (was != kLodNodeSplit)
        SetState(int(cell), kLodNodeSplit);
    return true;
}

inline int TerrainLodTree::SiblingTests(const SiblingRecord& siblings, int& near) const
{
    // Per child, one bit each: beyond its error distance (the return), within the splat distance
    // (near). The four tests run side by side, each in the order of the one-node test.
#if defined(__SSE2__)
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF)), zero = _mm_setzero_ps();
    const __m128 dx = _mm_max_ps(_mm_sub_ps(_mm_and_ps(_mm_sub_ps(_mm_set1_ps(m_CameraPosition.x), _mm_load_ps(siblings.centerX)), magnitude),
                                            _mm_load_ps(siblings.extentX)), zero);
    const __m128 dy = _mm_max_ps(_mm_sub_ps(_mm_and_ps(_mm_sub_ps(_mm_set1_ps(m_CameraPosition.y), _mm_load_ps(siblings.centerY)), magnitude),
                                            _mm_load_ps(siblings.extentY)), zero);
    const __m128 dz = _mm_max_ps(_mm_sub_ps(_mm_and_ps(_mm_sub_ps(_mm_set1_ps(m_CameraPosition.z), _mm_load_ps(siblings.centerZ)), magnitude),
                                            _mm_load_ps(siblings.extentZ)), zero);
    const __m128 d2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
    const __m128 limit = _mm_mul_ps(_mm_set1_ps(m_DistanceFactor), _mm_load_ps(siblings.error));
    near = _mm_movemask_ps(_mm_cmplt_ps(d2, _mm_set1_ps(m_SqrSplatDistance)));
    return _mm_movemask_ps(_mm_cmpgt_ps(d2, _mm_mul_ps(limit, limit)));
#else
    int far = 0;
    near = 0;
    for (int c = 0; c < 4; ++c)
    {
        const float d2 = SqrDistanceToBox(m_CameraPosition, AABB(Vector3f(siblings.centerX[c], siblings.centerY[c], siblings.centerZ[c]),
                                                                   Vector3f(siblings.extentX[c], siblings.extentY[c], siblings.extentZ[c])));
        const float limit = m_DistanceFactor * siblings.error[c];
        far |= int(d2 > limit * limit) << c;
        near |= int(d2 < m_SqrSplatDistance) << c;
    }
    return far;
#endif
}

__attribute__((flatten)) void TerrainLodTree::SelectChildren(uint32_t parent, uint32_t x, uint32_t y, uint32_t level)
{
    // The children of a split node, in order; only those split again are descended into. Their
    // four distance tests run side by side on the parent's sibling record.
    const uint32_t childSide = 1u << (uint32_t(m_Levels) - level + 1), stride = childSide + 2;
    const uint32_t cx = 2 * x, cy = 2 * y, childLevel = level - 1;
    const uint32_t child = uint32_t(m_LevelOffsets[childLevel]) + cx + cy * childSide;
    const uint32_t childCell = uint32_t(m_CellOffsets[childLevel]) + cx + 1 + (cy + 1) * stride;
    const SiblingRecord& siblings = m_Siblings[parent - uint32_t(m_LevelOffsets[1])];
    int near = 0;
    const int drawn = SiblingTests(siblings, near) | (int(childLevel) == m_MaxLod || childLevel == 0 ? 15 : 0);
    #pragma GCC unroll 4
    for (uint32_t c = 0; c < 4; ++c)
    {
        const uint32_t dx = c & 1, dy = c >> 1, index = child + dx + dy * childSide;
        if (SelectNode(index, childCell + dx + dy * stride, cx + dx, cy + dy, childLevel, ((drawn >> c) & 1) != 0, ((near >> c) & 1) != 0))
            SelectChildren(index, cx + dx, cy + dy, childLevel);
    }
}

void TerrainLodTree::EnforceNeighbourLimits()
{
    // Every node the selection drew has a parent it split, but the root. Nodes split by force had
    // their new children restricted as they split; restricting a node again finds nothing, since
    // splits only ever make neighbours finer.
    if (m_Split.empty())
    {
        if (!m_Nodes.empty() && m_Cells[size_t(Cell(0, 0, m_Levels))] == kLodNodeDrawn)
            RestrictDrawnNode(int(m_Nodes.size()) - 1, Cell(0, 0, m_Levels), 0, 0, m_Levels);
        return;
    }
    for (size_t i = 0; i < m_Split.size(); ++i)
        RestrictChildren(m_Split[i]);
}

// The children of a split node need a split beyond one of its edges only when the same-level node
// there is hidden (a sibling is never hidden, and a hidden neighbour's parent is then that node),
// and then only for a child drawn along that edge; a child split along it is split itself.
inline __attribute__((always_inline)) void TerrainLodTree::RestrictChildren(Visit split)
{
    // Most split nodes have no hidden neighbour: the four cells are looked at here and only the
    // others go further.
    const uint8_t* at = m_Cells.data() + split.cell;
    const ptrdiff_t stride = m_CellStrides[split.level];
    const uint8_t neighbors[4] = {at[-1], at[1], at[stride], at[-stride]};
    if (((neighbors[0] | neighbors[1] | neighbors[2] | neighbors[3]) & kLodCellAcross) != 0)
    {
        RestrictChildrenAcross(split);
        return;
    }
    const int hidden = int(neighbors[0] == kLodNodeHidden) | int(neighbors[1] == kLodNodeHidden) << 1 |
                       int(neighbors[2] == kLodNodeHidden) << 2 | int(neighbors[3] == kLodNodeHidden) << 3;
    if (hidden != 0)
        RestrictChildrenTowards(split, hidden);
}

void TerrainLodTree::RestrictChildrenAcross(const Visit& split)
{
    // Beyond an edge with a linked tree the children look for themselves.
    const int x = split.x, y = split.y, level = int(split.level);
    const int childSide = 1 << (m_Levels - level + 1), childStride = childSide + 2;
    const int first = m_LevelOffsets[level - 1] + 2 * x + 2 * y * childSide;
    const int firstCell = m_CellOffsets[level - 1] + 2 * x + 1 + (2 * y + 1) * childStride;
    for (int c = 0; c < 4; ++c)
    {
        const int childCell = firstCell + (c & 1) + (c >> 1) * childStride;
        if (m_Cells[size_t(childCell)] == kLodNodeDrawn)
            RestrictDrawnNode(first + (c & 1) + (c >> 1) * childSide, childCell, 2 * x + (c & 1), 2 * y + (c >> 1), level - 1);
    }
}

void TerrainLodTree::RestrictChildrenTowards(Visit split, int hidden)
{
    // The two children along each edge (-X, +X, +Z, -Z) with a hidden neighbour beyond it.
    static constexpr int kEdgeChildren[4][2] = {{0, 2}, {1, 3}, {2, 3}, {0, 1}};
    const int x = split.x, y = split.y, level = int(split.level), cell = int(split.cell);
    const int stride = m_CellStrides[level];
    const int childStride = (1 << (m_Levels - level + 1)) + 2;
    const int firstCell = m_CellOffsets[level - 1] + 2 * x + 1 + (2 * y + 1) * childStride;
    const uint8_t* cells = m_Cells.data();
    const int neighborCells[4] = {cell - 1, cell + 1, cell + stride, cell - stride};
    #pragma GCC unroll 4
    for (int direction = 0; direction < 4; ++direction)
    {
        if (((hidden >> direction) & 1) == 0)
            continue;
        const int a = firstCell + (kEdgeChildren[direction][0] & 1) + (kEdgeChildren[direction][0] >> 1) * childStride;
        const int b = firstCell + (kEdgeChildren[direction][1] & 1) + (kEdgeChildren[direction][1] >> 1) * childStride;
        // A split for an earlier edge may have reached this neighbour already.
        if ((cells[a] == kLodNodeDrawn || cells[b] == kLodNodeDrawn) && cells[neighborCells[direction]] == kLodNodeHidden)
            ForceSplit(x + kLodDirectionX[direction], y + kLodDirectionY[direction], level);
    }
}

inline void TerrainLodTree::RestrictDrawnNode(int index, int cell, int x, int y, int level)
{
    // The four neighbours sit one cell and one row away, and the parents of those inside the grid
    // in the next level's rows; only a hidden neighbour whose parent is hidden too asks for a split.
    const int stride = m_CellStrides[level];
    const uint8_t* cells = m_Cells.data();
    const uint8_t neighbors[4] = {cells[cell - 1], cells[cell + 1], cells[cell + stride], cells[cell - stride]};
    if (((neighbors[0] | neighbors[1] | neighbors[2] | neighbors[3]) & kLodCellAcross) != 0)
    {
        RestrictEdgeNode(x, y, level);
        return;
    }
    (void)index;
    for (int direction = 0; direction < 4; ++direction)
    {
        if (neighbors[direction] != kLodNodeHidden)
            continue;
        const int px = (x + kLodDirectionX[direction]) >> 1, py = (y + kLodDirectionY[direction]) >> 1;
        // A split for an earlier direction may have reached this parent already.
        if (cells[size_t(Cell(px, py, level + 1))] == kLodNodeHidden)
            ForceSplit(px, py, level + 1);
    }
}

void TerrainLodTree::RestrictEdgeNode(int x, int y, int level)
{
    // On an edge with a linked tree a neighbour may lie in that tree.
    for (int direction = 0; direction < 4; ++direction)
    {
        NeighborRef neighbor;
        if (!NeighborStateAcross(x + kLodDirectionX[direction], y + kLodDirectionY[direction], level, neighbor) ||
            neighbor.state != kLodNodeHidden || level >= neighbor.owner->m_Levels)
            continue;
        TerrainLodTree& owner = *neighbor.owner;
        if (owner.m_Cells[size_t(owner.Cell(neighbor.x / 2, neighbor.y / 2, level + 1))] == kLodNodeHidden)
            owner.ForceSplit(neighbor.x / 2, neighbor.y / 2, level + 1);
    }
}

void TerrainLodTree::ForceSplit(int x, int y, int level)
{
    // The node at (x, y, level) becomes drawn: its parent is split, after its own parent if hidden.
    if (level >= m_Levels)
        return;
    const int px = x >> 1, py = y >> 1;
    const int parentCell = Cell(px, py, level + 1);
    if (m_Cells[size_t(parentCell)] == kLodNodeHidden)
        ForceSplit(px, py, level + 1);
    if (m_Cells[size_t(parentCell)] != kLodNodeDrawn)
        return;
    const int parent = NodeIndex(px, py, level + 1);
    SetState(parentCell, kLodNodeSplit);
    const Visit split{uint32_t(parent), uint32_t(parentCell), uint16_t(px), uint16_t(py), uint32_t(level + 1)};
    const int childSide = 1 << (m_Levels - level), childStride = childSide + 2;
    const int first = m_LevelOffsets[level] + 2 * px + 2 * py * childSide;
    const int firstCell = m_CellOffsets[level] + 2 * px + 1 + (2 * py + 1) * childStride;
    int near = 0;
    SiblingTests(m_Siblings[size_t(parent - m_LevelOffsets[1])], near);
    #pragma GCC unroll 4
    for (int c = 0; c < 4; ++c)
    {
        // Below a drawn node everything is hidden: the children and all below them are.
        const int child = first + (c & 1) + (c >> 1) * childSide;
        PrefetchBounds(uint32_t(child));
        SetState(firstCell + (c & 1) + (c >> 1) * childStride, kLodNodeDrawn);
        SetNear(child, ((near >> c) & 1) != 0);
    }
    // The new children are restricted as the selection's are: beyond each edge of the parent.
    RestrictChildren(split);
}

void TerrainLodTree::ReleaseNodeBuffers(TerrainLodNode& node)
{
    // The patch's vertices go back to the pool; they are filled again when it is next drawn.
    if (node.vertexBuffer != nullptr)
    {
        m_FreeVertexBuffers.push_back(node.vertexBuffer);
        node.vertexBuffer = nullptr;
    }
    node.flags |= kLodNodeRebuildVertices;
}

TerrainLodTree::~TerrainLodTree()
{
    ReleaseGpuResources();
}

void TerrainLodTree::ReleaseGpuResources()
{
    for (TerrainLodNode& node : m_Nodes)
    {
        ReleaseNodeBuffers(node);
        node.indexBuffer = nullptr;
        node.flags |= kLodNodeRebuildVertices | kLodNodeRefetchIndices;
    }
    GfxDevice* device = IsGfxDeviceCreated() ? GetGfxDevicePtr() : nullptr;
    for (VertexBuffer* buffer : m_FreeVertexBuffers)
        if (device != nullptr)
            device->DeleteVertexBuffer(buffer);
    m_FreeVertexBuffers.clear();
    for (SharedIndices& indices : m_IndexBuffers)
    {
        if (indices.buffer != nullptr && device != nullptr)
            device->DeleteIndexBuffer(indices.buffer);
        indices = SharedIndices();
    }
    m_VertexDeclaration = nullptr;
}

void TerrainLodTree::Render(Camera& camera, int layer, bool castShadows, int reflectionProbeUsage, Transform* probeAnchor,
                            const dynamic_array<Material*>& passMaterials, Material* baseMaterial)
{
    Matrix4x4f matrix;
    matrix.SetTranslate(m_Position);
    auto emitOne = [&](TerrainLodNode& node, Material* material) {
        if (material == nullptr)
            return;
        if (gQuadTreeNodeRendererPool == nullptr)
            gQuadTreeNodeRendererPool = ZORVO_NEW(BlockPool, kMemRenderer)(true, "QuadTreeNodeRenderer", int(sizeof(QuadTreeNodeRenderer)),
                                                                          65536, kMemRenderer, 16);
        void* block = gQuadTreeNodeRendererPool->Allocate(sizeof(QuadTreeNodeRenderer));
        if (block == nullptr)
            return;
        QuadTreeNodeRenderer* renderer = new (block) QuadTreeNodeRenderer(*this, node);
        renderer->Initialize(matrix, node.localBounds, material->GetInstanceID(), layer, castShadows ? 2 : 0, true);
        renderer->SetReflectionProbeUsage(reflectionProbeUsage);
        renderer->SetProbeAnchor(PPtr<Transform>(probeAnchor));
        for (int which = 0; which < 2; ++which)
        {
            renderer->SetLightmapIndexInt(m_LightmapIndex[which], which);
            renderer->SetLightmapST(m_LightmapScaleOffset[which], which);
        }
        camera.AddIntermediateRenderer(renderer);
    };
    Render([&](TerrainLodNode& node) {
        if ((node.flags & kLodNodeNear) != 0)
            for (Material* material : passMaterials)
                emitOne(node, material);
        else
            emitOne(node, baseMaterial);
    });
}

void TerrainLodTree::DrawNode(TerrainLodNode& node, const Quillon::ChannelAssigns& channels)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || m_Links.heightmap == nullptr)
        return;
    if ((node.flags & kLodNodeRebuildVertices) != 0 && node.vertexBuffer != nullptr)
    {
        m_FreeVertexBuffers.push_back(node.vertexBuffer);
        node.vertexBuffer = nullptr;
    }
    if (node.vertexBuffer == nullptr)
    {
        // Every pooled buffer holds one patch and is filled whole below: the last one given back
        // serves as well as any.
        if (!m_FreeVertexBuffers.empty())
        {
            node.vertexBuffer = m_FreeVertexBuffers.back();
            m_FreeVertexBuffers.pop_back();
        }
        else
            node.vertexBuffer = device->CreateVertexBuffer();
        if (node.vertexBuffer == nullptr)
            return;
        alignas(32) uint8_t vertices[kPatchVertexCount * kPatchVertexStride];
        m_Links.heightmap->FillPatchVertices(vertices, kPatchVertexStride, vertices + 24, kPatchVertexStride, vertices + 12,
                                             kPatchVertexStride, node.x, node.y, node.level, &m_Links);
        device->UpdateVertexBuffer(node.vertexBuffer, 0, 0, int(sizeof(vertices)), vertices, 0);
        node.vertexStride = m_VertexStride;
        node.flags &= uint8_t(~kLodNodeRebuildVertices);
    }
    if ((node.flags & kLodNodeRefetchIndices) != 0 || node.indexBuffer == nullptr)
    {
        SharedIndices& shared = m_IndexBuffers[node.mask & 15];
        if (shared.buffer == nullptr)
        {
            dynamic_array<uint16_t> list(kMemTempAlloc);
            StripToList(PatchIndexCache::Get(node.mask), list);
            shared.buffer = device->CreateIndexBuffer();
            if (shared.buffer == nullptr)
                return;
            device->UpdateIndexBuffer(shared.buffer, 0, 0, int(list.size() * sizeof(uint16_t)), list.data(), 0);
            shared.count = int(list.size());
        }
        node.indexBuffer = shared.buffer;
        node.drawRange = DrawBuffersRange();
        node.drawRange.topology = kPrimitiveTriangles;
        node.drawRange.indexCount = shared.count;
        node.drawRange.vertexCount = kPatchVertexCount;
        node.flags &= uint8_t(~kLodNodeRefetchIndices);
    }
    if (m_VertexDeclaration == nullptr)
        m_VertexDeclaration = device->GetVertexDeclaration(m_VertexFormat);
    VertexStreamSource stream;
    stream.buffer = node.vertexBuffer;
    stream.stride = node.vertexStride;
    device->DrawBuffers(node.indexBuffer, &stream, 1, &node.drawRange, 1, m_VertexDeclaration, channels);
}

void TerrainLodTree::ReleaseSubtree(int index, int x, int y, int level)
{
    const int previous = m_Walk[size_t(index)].previousState;
    if (previous == kLodNodeHidden)
        return;
    if (previous == kLodNodeSplit)
        ReleaseChildren(x, y, level);
    else
    {
        TerrainLodNode& node = m_Nodes[size_t(index)];
        ReleaseNodeBuffers(node);
        node.flags &= uint8_t(~(kLodNodeRebuildVertices | kLodNodeRefetchIndices));
    }
    SetPrevious(index, kLodNodeHidden);
}

void TerrainLodTree::ReleaseChildren(int x, int y, int level)
{
    if (level == 0)
        return;
    const int childSide = 1 << (m_Levels - level + 1);
    const int first = m_LevelOffsets[level - 1] + 2 * x + 2 * y * childSide;
    #pragma GCC unroll 4
    for (int c = 0; c < 4; ++c)
        ReleaseSubtree(first + (c & 1) + (c >> 1) * childSide, 2 * x + (c & 1), 2 * y + (c >> 1), level - 1);
}

bool TerrainLodTree::BeginRender()
{
    // Bounds read with another scale or patch layout than the rebuild's are not the rebuild's
    // again until the next rebuild.
    const Heightmap* heightmap = m_Links.heightmap;
    if (m_HorizontalBoundsHold && heightmap != nullptr && (heightmap->GetLevels() != m_Levels || !(heightmap->GetScale() == m_Scale)))
        m_HorizontalBoundsHold = false;
    return !m_Nodes.empty();
}

void TerrainLodTree::Render(const std::function<void(TerrainLodNode&)>& emit)
{
    if (emit)
        Render([&emit](TerrainLodNode& node) { emit(node); });
    else
        Render([](TerrainLodNode&) {});
}

int TerrainLodTree::EdgeStitchMask(int x, int y, int level)
{
    // On an edge with a linked tree a neighbour may lie in that tree.
    int mask = 0;
    for (int direction = 0; direction < 4; ++direction)
    {
        NeighborRef neighbor;
        if (!NeighborStateAcross(x + kLodDirectionX[direction], y + kLodDirectionY[direction], level, neighbor) ||
            neighbor.state != kLodNodeHidden)
            mask |= 1 << direction;
    }
    return mask;
}
