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
    : m_Nodes(kMemTerrain), m_States(kMemTerrain), m_Walk(kMemTerrain), m_SelectedDrawn(kMemTerrain), m_SelectedSplit(kMemTerrain), m_Position(terrainPosition), m_TerrainData(&data), m_FreeVertexBuffers(kMemTerrain)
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
}

void TerrainLodTree::Rebuild()
{
    for (TerrainLodNode& node : m_Nodes)
        ReleaseNodeBuffers(node);
    m_Nodes.clear();
    m_States.clear();
    m_Walk.clear();
    m_SelectedDrawn.clear();
    m_SelectedSplit.clear();
    TerrainData* data = m_TerrainData;
    if (data == nullptr)
        return;
    const Heightmap& heightmap = data->GetHeightmap();
    m_Scale = heightmap.GetScale();
    m_Levels = 0;
    if (heightmap.IsEmpty() || heightmap.GetLevels() < 0 || heightmap.GetLevels() > 16)
        return;
    m_Levels = heightmap.GetLevels();
    m_Nodes.resize_initialized(size_t(heightmap.GetPatchCount()));
    m_States.resize_initialized(size_t(heightmap.GetPatchCount()), uint8_t(kLodNodeHidden));
    m_Walk.resize_initialized(size_t(heightmap.GetPatchCount()));
    int offset = 0;
    for (int level = 0; level <= m_Levels; ++level)
    {
        m_LevelOffsets[level] = offset;
        offset += (1 << (m_Levels - level)) * (1 << (m_Levels - level));
    }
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
                record.center = node.worldBounds.m_Center;
                record.extent = node.worldBounds.m_Extent;
                SetWalkError(record, node.error);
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
        node.flags |= kLodNodeRebuildVertices;
    }
}

inline int TerrainLodTree::NodeIndex(int x, int y, int level) const
{
    return m_LevelOffsets[level] + x + y * (1 << (m_Levels - level));
}

TerrainLodNode* TerrainLodTree::FindNode(int x, int y, int level, TerrainLodTree** owner)
{
    TerrainLodTree* tree = this;
    // Each step moves one coordinate into the next tree: two steps reach a diagonal neighbour.
    for (int step = 0; step < 3 && tree != nullptr; ++step)
    {
        if (level < 0 || level > tree->m_Levels || tree->m_Nodes.empty())
            return nullptr;
        const int side = 1 << (tree->m_Levels - level);
        if (x >= 0 && x < side && y >= 0 && y < side)
        {
            if (owner != nullptr)
                *owner = tree;
            return &tree->m_Nodes[size_t(tree->NodeIndex(x, y, level))];
        }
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

inline TerrainLodNode* TerrainLodTree::Child(const TerrainLodNode& node, int child)
{
    if (node.level == 0)
        return nullptr;
    return &m_Nodes[size_t(NodeIndex(2 * node.x + (child & 1), 2 * node.y + (child >> 1), node.level - 1))];
}

inline void TerrainLodTree::SetState(TerrainLodNode& node, int32_t state)
{
    node.state = state;
    m_States[size_t(&node - m_Nodes.data())] = uint8_t(state);
}

inline bool TerrainLodTree::NeighborState(int nodeX, int nodeY, int level, int direction, NeighborRef& neighbor)
{
    const int x = nodeX + kLodDirectionX[direction], y = nodeY + kLodDirectionY[direction];
    const int side = 1 << (m_Levels - level);
    if (unsigned(x) < unsigned(side) && unsigned(y) < unsigned(side))
    {
        // Inside this tree only the state list is read: the neighbour's node stays out of the cache.
        neighbor.owner = this;
        neighbor.x = x;
        neighbor.y = y;
        neighbor.state = m_States[size_t(m_LevelOffsets[level] + x + y * side)];
        return true;
    }
    // One step past the edge leads into the tree linked on that side, if any.
    const TerrainLodTree* next = direction == 0 ? m_Left : direction == 1 ? m_Right : direction == 2 ? m_Top : m_Bottom;
    return next != nullptr && NeighborStateAcross(x, y, level, neighbor);
}

bool TerrainLodTree::NeighborStateAcross(int x, int y, int level, NeighborRef& neighbor)
{
    TerrainLodTree* owner = nullptr;
    const TerrainLodNode* other = FindNode(x, y, level, &owner);
    if (other == nullptr)
        return false;
    neighbor.owner = owner;
    neighbor.x = other->x;
    neighbor.y = other->y;
    neighbor.state = other->state;
    return true;
}

inline bool TerrainLodTree::IsNear(int index) const
{
    const WalkRecord& record = m_Walk[size_t(index)];
    return SqrDistanceToBox(m_CameraPosition, AABB(record.center, record.extent)) < m_SqrSplatDistance;
}

inline void TerrainLodTree::SetNear(int index, bool near)
{
    m_Walk[size_t(index)].near = near;
    TerrainLodNode& node = m_Nodes[size_t(index)];
    node.flags = uint8_t((node.flags & ~kLodNodeNear) | (near ? kLodNodeNear : 0));
}

inline void TerrainLodTree::SetPrevious(int index, int32_t state)
{
    m_Walk[size_t(index)].previousState = uint8_t(state);
    m_Nodes[size_t(index)].previousState = state;
}

void TerrainLodTree::ComputeLod(const TerrainLodView& view, int maxLod, float pixelError, float splatDistance)
{
    m_MaxLod = maxLod < 0 ? 0 : std::min(maxLod, m_Levels);
    const float halfFov = view.fieldOfView * 3.14159265358979323846f / 180.0f / 2.0f;
    m_DistanceFactor = (view.nearClip / std::fabs(view.nearClip * std::tan(halfFov))) / (2.0f * pixelError / view.viewportHeight);
    m_CameraPosition = view.position;
    m_SqrSplatDistance = splatDistance * splatDistance;
    m_SelectedDrawn.clear();
    m_SelectedSplit.clear();
    if (m_Nodes.empty())
        return;
    Select(int(m_Nodes.size()) - 1, 0, 0, m_Levels);
}

void TerrainLodTree::HideBelow(int x, int y, int level)
{
    // Below a hidden or drawn node everything is hidden already: only the children of a node that
    // was split are looked at, and only those that were split are walked further.
    if (level == 0)
        return;
    const int childSide = 1 << (m_Levels - level + 1);
    const int first = m_LevelOffsets[level - 1] + 2 * x + 2 * y * childSide;
    for (int c = 0; c < 4; ++c)
    {
        const int child = first + (c & 1) + (c >> 1) * childSide;
        const int was = m_States[size_t(child)];
        if (was == kLodNodeHidden)
            continue;
        SetState(m_Nodes[size_t(child)], kLodNodeHidden);
        if (was == kLodNodeSplit)
            HideBelow(2 * x + (c & 1), 2 * y + (c >> 1), level - 1);
    }
}

void TerrainLodTree::Select(int index, int x, int y, int level)
{
    // Reads only the node's walk record and state byte; the node itself is written when its state
    // or its near flag changes.
    const WalkRecord& record = m_Walk[size_t(index)];
    const float d2 = SqrDistanceToBox(m_CameraPosition, AABB(record.center, record.extent));
    const float limit = m_DistanceFactor * record.error;
    const int was = m_States[size_t(index)];
    if (d2 > limit * limit || level == m_MaxLod || level == 0)
    {
        m_SelectedDrawn.push_back(Visit{uint32_t(index), uint16_t(x), uint16_t(y), uint32_t(level)});
        const bool near = d2 < m_SqrSplatDistance;
        if (was != kLodNodeDrawn)
        {
            SetState(m_Nodes[size_t(index)], kLodNodeDrawn);
            SetNear(index, near);
            if (was == kLodNodeSplit)
                HideBelow(x, y, level);
        }
        else if (record.near != near)
            SetNear(index, near);
        return;
    }
    m_SelectedSplit.push_back(Visit{uint32_t(index), uint16_t(x), uint16_t(y), uint32_t(level)});
    if (was != kLodNodeSplit)
        SetState(m_Nodes[size_t(index)], kLodNodeSplit);
    const int childSide = 1 << (m_Levels - level + 1);
    const int child = m_LevelOffsets[level - 1] + 2 * x + 2 * y * childSide;
    Select(child, 2 * x, 2 * y, level - 1);
    Select(child + 1, 2 * x + 1, 2 * y, level - 1);
    Select(child + childSide, 2 * x, 2 * y + 1, level - 1);
    Select(child + childSide + 1, 2 * x + 1, 2 * y + 1, level - 1);
}

void TerrainLodTree::EnforceNeighbourLimits()
{
    // Every node the selection drew has a parent it split, but the root. Nodes split by force had
    // their new children restricted as they split; restricting a node again finds nothing, since
    // splits only ever make neighbours finer.
    if (m_SelectedSplit.empty())
    {
        if (!m_Nodes.empty() && m_States[m_Nodes.size() - 1] == kLodNodeDrawn)
            RestrictDrawnNode(int(m_Nodes.size()) - 1, 0, 0, m_Levels);
        return;
    }
    for (const Visit& split : m_SelectedSplit)
        RestrictChildren(split);
}

// The children of a split node need a split beyond one of its edges only when the same-level node
// there is hidden (a sibling is never hidden, and a hidden neighbour's parent is then that node),
// and then only for a child drawn along that edge; a child split along it is split itself.
void TerrainLodTree::RestrictChildren(const Visit& split)
{
    const int index = int(split.index), x = split.x, y = split.y, level = int(split.level);
    const int side = 1 << (m_Levels - level);
    const int childSide = side << 1;
    const int first = m_LevelOffsets[level - 1] + 2 * x + 2 * y * childSide;
    const uint8_t* states = m_States.data();
    if (x == 0 || y == 0 || x + 1 >= side || y + 1 >= side)
    {
        for (int c = 0; c < 4; ++c)
        {
            const int child = first + (c & 1) + (c >> 1) * childSide;
            if (states[child] == kLodNodeDrawn)
                RestrictDrawnNode(child, 2 * x + (c & 1), 2 * y + (c >> 1), level - 1);
        }
        return;
    }
    const int neighbors[4] = {index - 1, index + 1, index + side, index - side};
    const int hidden = int(states[neighbors[0]] == kLodNodeHidden) | int(states[neighbors[1]] == kLodNodeHidden) << 1 |
                       int(states[neighbors[2]] == kLodNodeHidden) << 2 | int(states[neighbors[3]] == kLodNodeHidden) << 3;
    if (hidden == 0)
        return;
    // The two children along each edge (-X, +X, +Z, -Z).
    static constexpr int kEdgeChildren[4][2] = {{0, 2}, {1, 3}, {2, 3}, {0, 1}};
    for (int direction = 0; direction < 4; ++direction)
    {
        if (((hidden >> direction) & 1) == 0)
            continue;
        const int a = first + (kEdgeChildren[direction][0] & 1) + (kEdgeChildren[direction][0] >> 1) * childSide;
        const int b = first + (kEdgeChildren[direction][1] & 1) + (kEdgeChildren[direction][1] >> 1) * childSide;
        // A split for an earlier edge may have reached this neighbour already.
        if ((states[a] == kLodNodeDrawn || states[b] == kLodNodeDrawn) && states[neighbors[direction]] == kLodNodeHidden)
            ForceSplit(neighbors[direction]);
    }
}

inline void TerrainLodTree::RestrictDrawnNode(int index, int x, int y, int level)
{
    const int side = 1 << (m_Levels - level);
    if (x == 0 || y == 0 || x + 1 >= side || y + 1 >= side)
    {
        RestrictEdgeNode(x, y, level);
        return;
    }
    // Away from the edges the four neighbours sit one step and one row away in the state list, and
    // their parents in the next level's rows: all eight are read, and only a hidden neighbour
    // whose parent is hidden too asks for a split.
    const uint8_t* states = m_States.data();
    const int parentSide = side >> 1;
    const int parentRow = m_LevelOffsets[level + 1] + (y >> 1) * parentSide;
    const int parentLeft = parentRow + ((x - 1) >> 1), parentRight = parentRow + ((x + 1) >> 1);
    const int parentColumn = m_LevelOffsets[level + 1] + (x >> 1);
    const int parentTop = parentColumn + ((y + 1) >> 1) * parentSide, parentBottom = parentColumn + ((y - 1) >> 1) * parentSide;
    const int parents[4] = {parentLeft, parentRight, parentTop, parentBottom};
    const int split = int((states[index - 1] | states[parentLeft]) == kLodNodeHidden) |
                      int((states[index + 1] | states[parentRight]) == kLodNodeHidden) << 1 |
                      int((states[index + side] | states[parentTop]) == kLodNodeHidden) << 2 |
                      int((states[index - side] | states[parentBottom]) == kLodNodeHidden) << 3;
    if (split == 0)
        return;
    for (int direction = 0; direction < 4; ++direction)
        // A split for an earlier direction may have reached this parent already.
        if (((split >> direction) & 1) != 0 && m_States[size_t(parents[direction])] == kLodNodeHidden)
            ForceSplit(parents[direction]);
}

void TerrainLodTree::RestrictEdgeNode(int x, int y, int level)
{
    // On the edge a neighbour may lie in a linked tree.
    for (int direction = 0; direction < 4; ++direction)
    {
        NeighborRef neighbor;
        if (!NeighborState(x, y, level, direction, neighbor) || neighbor.state != kLodNodeHidden || level >= neighbor.owner->m_Levels)
            continue;
        TerrainLodTree& owner = *neighbor.owner;
        const int parent = owner.NodeIndex(neighbor.x / 2, neighbor.y / 2, level + 1);
        if (owner.m_States[size_t(parent)] == kLodNodeHidden)
            owner.ForceSplit(parent);
    }
}

void TerrainLodTree::ForceSplit(int index)
{
    const TerrainLodNode& node = m_Nodes[size_t(index)];
    if (node.level >= m_Levels)
        return;
    const int px = node.x / 2, py = node.y / 2, level = node.level;
    const int parent = NodeIndex(px, py, level + 1);
    if (m_States[size_t(parent)] == kLodNodeHidden)
        ForceSplit(parent);
    if (m_States[size_t(parent)] != kLodNodeDrawn)
        return;
    SetState(m_Nodes[size_t(parent)], kLodNodeSplit);
    const int childSide = 1 << (m_Levels - level);
    const int first = m_LevelOffsets[level] + 2 * px + 2 * py * childSide;
    for (int c = 0; c < 4; ++c)
    {
        // Below a drawn node everything is hidden: the children and all below them are.
        const int child = first + (c & 1) + (c >> 1) * childSide;
        SetState(m_Nodes[size_t(child)], kLodNodeDrawn);
        SetNear(child, IsNear(child));
    }
    for (int c = 0; c < 4; ++c)
    {
        const int child = first + (c & 1) + (c >> 1) * childSide;
        if (m_States[size_t(child)] == kLodNodeDrawn)
            RestrictDrawnNode(child, 2 * px + (c & 1), 2 * py + (c >> 1), level);
    }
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
        if (!m_FreeVertexBuffers.empty())
        {
            node.vertexBuffer = m_FreeVertexBuffers[0];
            m_FreeVertexBuffers.erase(m_FreeVertexBuffers.begin());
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

void TerrainLodTree::ReleaseSubtree(int index)
{
    const int previous = m_Walk[size_t(index)].previousState;
    if (previous == kLodNodeHidden)
        return;
    TerrainLodNode& node = m_Nodes[size_t(index)];
    if (previous == kLodNodeSplit)
    {
        for (int c = 0; c < 4; ++c)
            if (TerrainLodNode* child = Child(node, c))
                ReleaseSubtree(int(child - m_Nodes.data()));
    }
    else
    {
        ReleaseNodeBuffers(node);
        node.flags &= uint8_t(~(kLodNodeRebuildVertices | kLodNodeRefetchIndices));
    }
    SetPrevious(index, kLodNodeHidden);
}

void TerrainLodTree::Render(const std::function<void(TerrainLodNode&)>& emit)
{
    // The nodes the selection split are split still; of those it drew, the ones a neighbour forced
    // to split since have their subtrees walked. Drawn nodes come root first then children in order.
    for (const Visit& split : m_SelectedSplit)
    {
        const uint32_t index = split.index;
        const int previous = m_Walk[index].previousState;
        if (previous == kLodNodeSplit)
            continue;
        if (previous == kLodNodeDrawn)
            ReleaseNodeBuffers(m_Nodes[index]);
        SetPrevious(int(index), kLodNodeSplit);
    }
    for (const Visit& visit : m_SelectedDrawn)
    {
        if (m_States[visit.index] == kLodNodeDrawn)
            RenderDrawnNode(int(visit.index), visit.x, visit.y, int(visit.level), emit);
        else
            RenderNode(m_Nodes[visit.index], emit);
    }
}

inline int TerrainLodTree::StitchMask(int index, int x, int y, int level)
{
    const int side = 1 << (m_Levels - level);
    if (x > 0 && y > 0 && x + 1 < side && y + 1 < side)
    {
        const uint8_t* states = m_States.data() + index;
        return int(states[-1] != kLodNodeHidden) | int(states[1] != kLodNodeHidden) << 1 |
               int(states[side] != kLodNodeHidden) << 2 | int(states[-side] != kLodNodeHidden) << 3;
    }
    return EdgeStitchMask(x, y, level);
}

int TerrainLodTree::EdgeStitchMask(int x, int y, int level)
{
    // On the edge a neighbour may lie in a linked tree.
    int mask = 0;
    for (int direction = 0; direction < 4; ++direction)
    {
        NeighborRef neighbor;
        if (!NeighborState(x, y, level, direction, neighbor) || neighbor.state != kLodNodeHidden)
            mask |= 1 << direction;
    }
    return mask;
}

inline void TerrainLodTree::RenderDrawnNode(int index, int x, int y, int level, const std::function<void(TerrainLodNode&)>& emit)
{
    // A node drawn as before with an unchanged mask is read from its walk record only.
    WalkRecord& record = m_Walk[size_t(index)];
    TerrainLodNode& node = m_Nodes[size_t(index)];
    const int previous = record.previousState;
    if (previous != kLodNodeDrawn || record.errorIsInfinite)
    {
        if (const Heightmap* heightmap = m_Links.heightmap)
            node.localBounds = heightmap->GetPatchBounds(x, y, level);
        node.flags |= kLodNodeRebuildVertices;
    }
    const int mask = StitchMask(index, x, y, level);
    if (mask != record.mask)
    {
        record.mask = uint8_t(mask);
        node.mask = mask;
        node.flags |= kLodNodeRefetchIndices;
    }
    if (emit)
        emit(node);
    if (previous == kLodNodeDrawn)
        return;
    if (previous == kLodNodeSplit)
        for (int c = 0; c < 4; ++c)
            ReleaseSubtree(int(Child(node, c) - m_Nodes.data()));
    SetPrevious(index, kLodNodeDrawn);
}

void TerrainLodTree::RenderNode(TerrainLodNode& node, const std::function<void(TerrainLodNode&)>& emit)
{
    const int index = int(&node - m_Nodes.data());
    const int previous = m_Walk[size_t(index)].previousState;
    if (node.state == kLodNodeDrawn)
    {
        RenderDrawnNode(index, node.x, node.y, node.level, emit);
        return;
    }
    if (node.state == kLodNodeSplit)
    {
        if (previous == kLodNodeDrawn)
            ReleaseNodeBuffers(node);
        for (int c = 0; c < 4; ++c)
            RenderNode(*Child(node, c), emit);
    }
    else
    {
        if (previous == kLodNodeDrawn)
            ReleaseNodeBuffers(node);
        else if (previous == kLodNodeSplit)
            for (int c = 0; c < 4; ++c)
                if (TerrainLodNode* child = Child(node, c))
                    ReleaseSubtree(int(child - m_Nodes.data()));
    }
    SetPrevious(index, node.state);
}
