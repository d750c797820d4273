// The level-of-detail tree: selection against the screen-space error, the one-level rule between
// drawn neighbours (inside one terrain and across two linked terrains), stitch masks and the flags
// of the render walk.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainLodTree.h"
#include "Tests/Runtime/Terrain/TerrainTestSupport.h"

namespace TerrainLodTesting
{
// A 129 x 129 terrain (3 levels) of unit steps; the patch error of each level is given (by default
// doubling from 10).
TerrainData* MakeLodTerrain(std::vector<float> levelErrors = {10, 20, 40, 80})
{
    TerrainData* data = static_cast<TerrainData*>(ProduceObject(ClassID_TerrainData, 0, kMemBaseObject, kCreateObjectDefault));
    Heightmap& heightmap = data->GetHeightmap();
    FillHeightmap(heightmap, 3, Vector3f(1, 10, 1), [](int, int) { return int16_t(0); });
    dynamic_array<float> errors(kMemTempAlloc);
    for (int level = 0; level <= 3; ++level)
        for (int k = 0; k < (1 << (3 - level)) * (1 << (3 - level)); ++k)
            errors.push_back(levelErrors[size_t(level)]);
    heightmap.SetData(heightmap.GetWidth(), heightmap.GetHeight(), 3, heightmap.GetScale(), heightmap.GetRawHeights(), errors,
                      heightmap.GetMinMaxPatchHeights());
    return data;
}

// nearClip 1 and a 90 degree field of view: the distance factor is viewportHeight / (2 pixelError).
TerrainLodView ViewAt(const Vector3f& position)
{
    TerrainLodView view;
    view.position = position;
    view.nearClip = 1;
    view.fieldOfView = 90;
    view.viewportHeight = 100;
    return view;
}

size_t CountDrawn(TerrainLodTree& tree)
{
    size_t count = 0;
    for (const TerrainLodNode& node : tree.GetNodes())
        count += tree.GetNodeState(node) == kLodNodeDrawn;
    return count;
}

std::vector<TerrainLodNode*> Drawn(TerrainLodTree& tree)
{
    std::vector<TerrainLodNode*> drawn;
    tree.Render([&](TerrainLodNode& node) { drawn.push_back(&node); });
    return drawn;
}

// The drawn level of every finest cell of a row of trees side by side along X (-1: uncovered, -2:
// covered twice).
std::vector<std::vector<int>> CoverGrid(const std::vector<TerrainLodTree*>& trees)
{
    const int side = 8;
    std::vector<std::vector<int>> grid(size_t(side) * trees.size(), std::vector<int>(side, -1));
    for (size_t t = 0; t < trees.size(); ++t)
        for (TerrainLodNode& node : trees[t]->GetNodes())
        {
            if (trees[t]->GetNodeState(node) != kLodNodeDrawn)
                continue;
            const int cells = 1 << node.level;
            for (int x = node.x * cells; x < (node.x + 1) * cells; ++x)
                for (int y = node.y * cells; y < (node.y + 1) * cells; ++y)
                {
                    int& cell = grid[t * side + size_t(x)][size_t(y)];
                    cell = cell == -1 ? node.level : -2;
                }
        }
    return grid;
}

// Every cell covered once, neighbouring cells at most one level apart, and each drawn node's mask
// stitching exactly the edges whose neighbour is one level coarser.
void ExpectRestricted(const std::vector<TerrainLodTree*>& trees)
{
    const std::vector<std::vector<int>> grid = CoverGrid(trees);
    const int width = int(grid.size()), height = 8;
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
        {
            ASSERT_GE(grid[size_t(x)][size_t(y)], 0) << x << "," << y;
            if (x + 1 < width)
            {
                EXPECT_LE(std::abs(grid[size_t(x)][size_t(y)] - grid[size_t(x + 1)][size_t(y)]), 1) << x << "," << y;
            }
            if (y + 1 < height)
            {
                EXPECT_LE(std::abs(grid[size_t(x)][size_t(y)] - grid[size_t(x)][size_t(y + 1)]), 1) << x << "," << y;
            }
        }
    for (size_t t = 0; t < trees.size(); ++t)
        for (TerrainLodNode* node : Drawn(*trees[t]))
        {
            const int cells = 1 << node->level;
            const int x0 = int(t) * 8 + node->x * cells, y0 = node->y * cells;
            // A cell just outside each edge: (-X, +X, +Z, -Z).
            const int probeX[4] = {x0 - 1, x0 + cells, x0, x0};
            const int probeY[4] = {y0, y0, y0 + cells, y0 - 1};
            for (int d = 0; d < 4; ++d)
            {
                const bool outside = probeX[d] < 0 || probeX[d] >= width || probeY[d] < 0 || probeY[d] >= height;
                const bool coarser = !outside && grid[size_t(probeX[d])][size_t(probeY[d])] == node->level + 1;
                EXPECT_EQ((node->mask >> d) & 1, coarser ? 0 : 1) << "tree " << t << " node " << node->x << "," << node->y
                                                                   << " level " << node->level << " direction " << d;
            }
        }
}
} // namespace TerrainLodTesting

using namespace TerrainLodTesting;

TEST(TerrainLodTree, NodesFollowThePatchOrder)
{
    TerrainData* data = MakeLodTerrain();
    TerrainLodTree tree(*data, Vector3f(100, 5, 200));
    ASSERT_EQ(tree.GetNodes().size(), 85u);
    const TerrainLodNode& root = tree.GetRoot();
    EXPECT_EQ(root.level, 3);
    EXPECT_EQ(root.error, 80.0f);
    EXPECT_EQ(root.worldBounds.m_Center.x, 164.0f);
    EXPECT_EQ(root.worldBounds.m_Center.z, 264.0f);
    const TerrainLodNode* node = tree.FindNode(3, 5, 0);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node, &tree.GetNodes()[3 + 5 * 8]);
    EXPECT_EQ(tree.FindNode(8, 0, 0), nullptr); // no right neighbour
    EXPECT_EQ(tree.FindNode(0, 0, 4), nullptr);
    DestroyObjectChecked(data);
}

TEST(TerrainLodTree, SelectionFollowsErrorAndMaxLod)
{
    TerrainData* data = MakeLodTerrain();
    TerrainLodTree tree(*data, Vector3f(0, 0, 0));
    struct Case
    {
        const char* what;
        int maxLod;
        float pixelError;
        size_t drawn;
        int level;
    };
    // Distance factor 100 / (2 pixelError); the camera is far above the terrain's middle.
    const Case cases[] = {
        {"error met at the root", 0, 5000, 1, 3},
        {"max LOD at the root level", 3, 0.001f, 1, 3},
        {"max LOD past the root level", 9, 0.001f, 1, 3},
        {"negative max LOD is the finest", -1, 0.001f, 64, 0},
        {"max LOD 1", 1, 0.001f, 16, 1},
    };
    for (const Case& c : cases)
    {
        tree.ComputeLod(ViewAt(Vector3f(64, 500, 64)), c.maxLod, c.pixelError, 0);
        tree.EnforceNeighbourLimits();
        const std::vector<TerrainLodNode*> drawn = Drawn(tree);
        ASSERT_EQ(drawn.size(), c.drawn) << c.what;
        for (TerrainLodNode* node : drawn)
        {
            EXPECT_EQ(node->level, c.level) << c.what;
            EXPECT_EQ(node->mask, 15) << c.what;
            EXPECT_EQ(node->flags & kLodNodeNear, 0) << c.what;
        }
    }
    DestroyObjectChecked(data);
}

TEST(TerrainLodTree, CoarseNodesNextToFineOnesAreSplit)
{
    // Level 1 errs more than level 2: selection alone leaves finest patches beside level-2 ones.
    TerrainData* data = MakeLodTerrain({10, 60, 50, 1000});
    TerrainLodTree tree(*data, Vector3f(0, 0, 0));
    // Distance factor 1: a node is drawn once the camera is farther from it than its error.
    tree.ComputeLod(ViewAt(Vector3f(0, 1, 0)), 0, 50, 0);
    EXPECT_EQ(tree.GetNodeState(*tree.FindNode(3, 0, 0)), kLodNodeDrawn);
    EXPECT_EQ(tree.GetNodeState(*tree.FindNode(1, 0, 2)), kLodNodeDrawn);
    tree.EnforceNeighbourLimits();
    EXPECT_EQ(tree.GetNodeState(*tree.FindNode(1, 0, 2)), kLodNodeSplit);
    EXPECT_EQ(tree.GetNodeState(*tree.FindNode(2, 0, 1)), kLodNodeDrawn);
    ExpectRestricted({&tree});
    EXPECT_EQ(tree.FindNode(3, 0, 0)->mask, 15 & ~2); // its +X edge meets level 1

    // Random cameras over the terrain, near and far.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> along(-40, 170), above(0, 60);
    int forced = 0;
    for (int round = 0; round < 40; ++round)
    {
        tree.ComputeLod(ViewAt(Vector3f(along(random), above(random), along(random))), 0, 50, 0);
        const size_t selected = CountDrawn(tree);
        tree.EnforceNeighbourLimits();
        forced += CountDrawn(tree) != selected;
        ExpectRestricted({&tree});
    }
    EXPECT_GT(forced, 5);
    DestroyObjectChecked(data);
}

TEST(TerrainLodTree, LinkedTerrainsStitchAcrossTheSeam)
{
    TerrainData* leftData = MakeLodTerrain({10, 60, 50, 1000});
    TerrainData* rightData = MakeLodTerrain({10, 25, 70, 90});
    TerrainLodTree left(*leftData, Vector3f(0, 0, 0));
    TerrainLodTree right(*rightData, Vector3f(128, 0, 0));
    left.SetNeighbors(nullptr, nullptr, &right, nullptr);
    right.SetNeighbors(&left, nullptr, nullptr, nullptr);
    EXPECT_EQ(left.FindNode(8, 3, 0), right.FindNode(0, 3, 0));
    EXPECT_EQ(right.FindNode(-1, 2, 1), left.FindNode(3, 2, 1));
    EXPECT_EQ(left.GetNeighborLinks().right, &right.GetNeighborLinks());
    // The same neighbours handed over again keep the links; none and then the same again unlink
    // and link the edge (the walks below would fail across a stale edge).
    left.SetNeighbors(nullptr, nullptr, &right, nullptr);
    EXPECT_EQ(left.FindNode(8, 3, 0), right.FindNode(0, 3, 0));
    left.SetNeighbors(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(left.FindNode(8, 3, 0), nullptr);
    EXPECT_EQ(left.GetNeighborLinks().right, nullptr);
    left.SetNeighbors(nullptr, nullptr, &right, nullptr);
    EXPECT_EQ(left.FindNode(8, 3, 0), right.FindNode(0, 3, 0));

    std::mt19937 random(11);
    int forced = 0;
    std::uniform_real_distribution<float> alongX(-20, 280), alongZ(-20, 150), above(0, 40);
    for (int round = 0; round < 40; ++round)
    {
        const TerrainLodView view = ViewAt(Vector3f(alongX(random), above(random), alongZ(random)));
        left.ComputeLod(view, 0, 50, 0);
        right.ComputeLod(view, 0, 50, 0);
        const size_t selected = CountDrawn(left) + CountDrawn(right);
        left.EnforceNeighbourLimits();
        right.EnforceNeighbourLimits();
        forced += CountDrawn(left) + CountDrawn(right) != selected;
        ExpectRestricted({&left, &right});
    }
    EXPECT_GT(forced, 5);
    DestroyObjectChecked(leftData);
    DestroyObjectChecked(rightData);
}

TEST(TerrainLodTree, RenderWalkFlagsNodesThatComeBack)
{
    TerrainData* data = MakeLodTerrain();
    TerrainLodTree tree(*data, Vector3f(0, 0, 0));
    tree.ComputeLod(ViewAt(Vector3f(64, 500, 64)), 0, 5000, FLT_MAX);
    std::vector<TerrainLodNode*> drawn = Drawn(tree);
    ASSERT_EQ(drawn.size(), 1u);
    TerrainLodNode& root = tree.GetRoot();
    EXPECT_NE(root.flags & kLodNodeNear, 0); // the largest splat distance makes every drawn node near
    root.flags = 0; // as after drawing

    // Split once, then drawn whole again: its vertices are rebuilt, its mask stays.
    tree.ComputeLod(ViewAt(Vector3f(64, 500, 64)), 0, 0.001f, FLT_MAX);
    EXPECT_EQ(Drawn(tree).size(), 64u);
    EXPECT_EQ(tree.GetPreviousState(root), kLodNodeSplit);
    tree.ComputeLod(ViewAt(Vector3f(64, 500, 64)), 0, 5000, FLT_MAX);
    drawn = Drawn(tree);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NE(root.flags & kLodNodeRebuildVertices, 0);
    EXPECT_EQ(root.flags & kLodNodeRefetchIndices, 0);
    EXPECT_EQ(root.mask, 15);
    for (TerrainLodNode& node : tree.GetNodes())
        if (&node != &root)
        {
            EXPECT_EQ(tree.GetPreviousState(node), kLodNodeHidden);
        }
    DestroyObjectChecked(data);
}

TEST(TerrainLodTree, NodesDrawnAnewTakeTheirBoundsFromTheHeightmapAsItIsThen)
{
    // The heightmap changes under the tree without a rebuild: new height ranges, then another
    // scale, then the first scale again. Nodes drawn anew (all of them, as the view swings from the
    // root to the finest level and back) carry the bounds the heightmap gives at that time.
    TerrainData* data = MakeLodTerrain();
    Heightmap& heightmap = data->GetHeightmap();
    TerrainLodTree tree(*data, Vector3f(0, 0, 0));
    const Vector3f scales[3] = {Vector3f(1, 10, 1), Vector3f(2, 30, 0.5f), Vector3f(1, 10, 1)};
    for (int round = 0; round < 4; ++round)
    {
        dynamic_array<float> ranges(kMemTempAlloc);
        for (int i = 0; i < heightmap.GetPatchCount(); ++i)
        {
            ranges.push_back(0.01f * float((i * 7 + round) % 40));
            ranges.push_back(0.5f + 0.01f * float((i * 3 + round) % 50));
        }
        const Vector3f scale = scales[std::min(round, 2)];
        dynamic_array<float> errors(kMemTempAlloc);
        for (int i = 0; i < heightmap.GetPatchCount(); ++i)
            errors.push_back(heightmap.GetPatchError(0, 0, 0));
        heightmap.SetData(heightmap.GetWidth(), heightmap.GetHeight(), 3, scale, heightmap.GetRawHeights(), errors, ranges);
        for (float pixelError : {5000.0f, 0.001f})
        {
            tree.ComputeLod(ViewAt(Vector3f(64, 500, 64)), 0, pixelError, 0);
            for (TerrainLodNode* node : Drawn(tree))
            {
                const AABB expected = heightmap.GetPatchBounds(node->x, node->y, node->level);
                EXPECT_EQ(node->localBounds.m_Center, expected.m_Center) << "round " << round << " level " << node->level;
                EXPECT_EQ(node->localBounds.m_Extent, expected.m_Extent) << "round " << round << " level " << node->level;
            }
        }
    }
    DestroyObjectChecked(data);
}

namespace TerrainLodTesting
{
// The three walks as the tree's description gives them, run down the whole tree on arrays of their
// own: selection from the root, the restriction walking the split nodes with forced splits
// restricting their new children at once, and the render walk with its subtree releases. The
// buffers are modelled as present or not, and drawing as the tree's draw does it.
struct WalkModel
{
    TerrainLodTree* tree = nullptr;
    WalkModel* links[4] = {}; // -X, +X, +Z, -Z
    std::vector<int> state, previous, mask;
    std::vector<uint8_t> flags, near, buffer;
    int pool = 0;

    explicit WalkModel(TerrainLodTree& owner) : tree(&owner) { Reset(); }
    void Reset()
    {
        const size_t count = tree->GetNodes().size();
        state.assign(count, kLodNodeHidden);
        previous.assign(count, kLodNodeHidden);
        mask.assign(count, 15);
        flags.assign(count, kLodNodeRebuildVertices | kLodNodeRefetchIndices);
        buffer.assign(count, 0);
    }
    int Levels() const { return tree->GetLevels(); }
    const TerrainLodNode& Node(int index) const { return tree->GetNodes()[size_t(index)]; }
    int Index(int x, int y, int level) const
    {
        int first = 0;
        for (int l = 0; l < level; ++l)
            first += (1 << (Levels() - l)) * (1 << (Levels() - l));
        return first + x + y * (1 << (Levels() - level));
    }
    // The node at (x, y, level), stepping into the linked model past an edge; -1 for none.
    int Find(int x, int y, int level, WalkModel** owner)
    {
        if (level > Levels() || tree->GetNodes().empty())
            return -1;
        const int side = 1 << (Levels() - level);
        if (x >= 0 && x < side && y >= 0 && y < side)
        {
            *owner = this;
            return Index(x, y, level);
        }
        const int direction = x == -1 ? 0 : x == side ? 1 : y == side ? 2 : y == -1 ? 3 : -1;
        WalkModel* next = direction < 0 ? nullptr : links[direction];
        if (next == nullptr || level > next->Levels())
            return -1;
        const int nextSide = 1 << (next->Levels() - level);
        const int nx = direction == 0 ? nextSide - 1 : direction == 1 ? 0 : x;
        const int ny = direction == 2 ? 0 : direction == 3 ? nextSide - 1 : y;
        return next->Find(nx, ny, level, owner);
    }
    float SqrDistance(int index) const
    {
        const AABB& box = Node(index).worldBounds;
        const Vector3f& camera = cameraPosition;
        float sum = 0;
        for (int a = 0; a < 3; ++a)
        {
            const float d = std::fabs(camera[a] - box.m_Center[a]) - box.m_Extent[a];
            if (d > 0)
                sum += d * d;
        }
        return sum;
    }
    int Child(int index, int c) const
    {
        const TerrainLodNode& n = Node(index);
        return Index(2 * n.x + (c & 1), 2 * n.y + (c >> 1), n.level - 1);
    }
    void HideBelow(int index)
    {
        if (Node(index).level == 0)
            return;
        for (int c = 0; c < 4; ++c)
        {
            state[size_t(Child(index, c))] = kLodNodeHidden;
            HideBelow(Child(index, c));
        }
    }
    void Draw(int index)
    {
        state[size_t(index)] = kLodNodeDrawn;
        near[size_t(index)] = SqrDistance(index) < sqrSplat;
        HideBelow(index);
    }
    void Select(int index)
    {
        const TerrainLodNode& n = Node(index);
        const float limit = tree->GetDistanceFactor() * n.error;
        if (SqrDistance(index) > limit * limit || n.level == tree->GetMaxLod() || n.level == 0)
        {
            Draw(index);
            return;
        }
        state[size_t(index)] = kLodNodeSplit;
        for (int c = 0; c < 4; ++c)
            Select(Child(index, c));
    }
    void ComputeLod(const Vector3f& camera, float splatDistance)
    {
        cameraPosition = camera;
        sqrSplat = splatDistance * splatDistance;
        near.resize(state.size(), 0);
        if (!state.empty())
            Select(int(state.size()) - 1);
    }
    void ForceSplit(int index)
    {
        const TerrainLodNode& n = Node(index);
        if (n.level >= Levels())
            return;
        const int parent = Index(n.x / 2, n.y / 2, n.level + 1);
        if (state[size_t(parent)] == kLodNodeHidden)
            ForceSplit(parent);
        if (state[size_t(parent)] != kLodNodeDrawn)
            return;
        state[size_t(parent)] = kLodNodeSplit;
        for (int c = 0; c < 4; ++c)
            Draw(Child(parent, c));
        for (int c = 0; c < 4; ++c)
            if (state[size_t(Child(parent, c))] == kLodNodeDrawn)
                RestrictDrawn(Child(parent, c));
    }
    void RestrictDrawn(int index)
    {
        static constexpr int dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, 1, -1};
        const TerrainLodNode& n = Node(index);
        for (int d = 0; d < 4; ++d)
        {
            WalkModel* owner = nullptr;
            const int other = Find(n.x + dx[d], n.y + dy[d], n.level, &owner);
            if (other < 0 || owner->state[size_t(other)] != kLodNodeHidden || n.level >= owner->Levels())
                continue;
            const TerrainLodNode& o = owner->Node(other);
            const int parent = owner->Index(o.x / 2, o.y / 2, o.level + 1);
            if (owner->state[size_t(parent)] == kLodNodeHidden)
                owner->ForceSplit(parent);
        }
    }
    void Restrict(int index)
    {
        if (state[size_t(index)] == kLodNodeDrawn)
            RestrictDrawn(index);
        else if (state[size_t(index)] == kLodNodeSplit)
            for (int c = 0; c < 4; ++c)
                Restrict(Child(index, c));
    }
    void EnforceNeighbourLimits()
    {
        if (!state.empty())
            Restrict(int(state.size()) - 1);
    }
    void Release(int index)
    {
        if (buffer[size_t(index)] != 0)
            ++pool;
        buffer[size_t(index)] = 0;
        flags[size_t(index)] |= kLodNodeRebuildVertices;
    }
    void ReleaseSubtree(int index)
    {
        if (previous[size_t(index)] == kLodNodeSplit)
        {
            for (int c = 0; c < 4; ++c)
                ReleaseSubtree(Child(index, c));
        }
        else if (previous[size_t(index)] == kLodNodeDrawn)
        {
            Release(index);
            flags[size_t(index)] &= uint8_t(~(kLodNodeRebuildVertices | kLodNodeRefetchIndices));
        }
        previous[size_t(index)] = kLodNodeHidden;
    }
    void RenderNode(int index, std::vector<int>& emitted)
    {
        static constexpr int dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, 1, -1};
        const TerrainLodNode& n = Node(index);
        if (state[size_t(index)] == kLodNodeDrawn)
        {
            if (previous[size_t(index)] != kLodNodeDrawn || std::isinf(n.error))
                flags[size_t(index)] |= kLodNodeRebuildVertices;
            int m = 0;
            for (int d = 0; d < 4; ++d)
            {
                WalkModel* owner = nullptr;
                const int other = Find(n.x + dx[d], n.y + dy[d], n.level, &owner);
                if (other < 0 || owner->state[size_t(other)] != kLodNodeHidden)
                    m |= 1 << d;
            }
            if (m != mask[size_t(index)])
            {
                mask[size_t(index)] = m;
                flags[size_t(index)] |= kLodNodeRefetchIndices;
            }
            emitted.push_back(index);
            if (previous[size_t(index)] == kLodNodeSplit)
                for (int c = 0; c < 4; ++c)
                    ReleaseSubtree(Child(index, c));
        }
        else if (state[size_t(index)] == kLodNodeSplit)
        {
            if (previous[size_t(index)] == kLodNodeDrawn)
                Release(index);
            for (int c = 0; c < 4; ++c)
                RenderNode(Child(index, c), emitted);
        }
        else if (previous[size_t(index)] == kLodNodeDrawn)
            Release(index);
        else if (previous[size_t(index)] == kLodNodeSplit && n.level > 0)
            for (int c = 0; c < 4; ++c)
                ReleaseSubtree(Child(index, c));
        previous[size_t(index)] = state[size_t(index)];
    }
    std::vector<int> Render()
    {
        std::vector<int> emitted;
        if (!state.empty())
            RenderNode(int(state.size()) - 1, emitted);
        return emitted;
    }
    // Drawing as far as these tests can: a node without vertices gets a buffer (never one from the
    // pool) and both rebuild flags are cleared.
    static void DrawLike(uint8_t& nodeFlags, uint8_t& hasBuffer)
    {
        hasBuffer = 1;
        nodeFlags &= uint8_t(~(kLodNodeRebuildVertices | kLodNodeRefetchIndices));
    }

    Vector3f cameraPosition{0, 0, 0};
    float sqrSplat = 0;
};

// A terrain of rolling samples whose patch errors are drawn at random (not growing with the level,
// so that selection alone leaves many drawn neighbours several levels apart).
TerrainData* MakeRandomErrorTerrain(int levels, uint32_t seed)
{
    TerrainData* data = static_cast<TerrainData*>(ProduceObject(ClassID_TerrainData, 0, kMemBaseObject, kCreateObjectDefault));
    Heightmap& heightmap = data->GetHeightmap();
    FillHeightmap(heightmap, levels, Vector3f(1, 40, 1), [](int x, int y) {
        return int16_t(16000 + 12000 * std::sin(float(x) * 0.05f) * std::cos(float(y) * 0.04f));
    });
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> error(0, 30);
    dynamic_array<float> errors(kMemTempAlloc);
    for (int i = 0; i < heightmap.GetPatchCount(); ++i)
        errors.push_back(error(random) * float(1 + i % 3));
    heightmap.SetData(heightmap.GetWidth(), heightmap.GetHeight(), levels, heightmap.GetScale(), heightmap.GetRawHeights(), errors,
                      heightmap.GetMinMaxPatchHeights());
    return data;
}

// Compares every node's state, previous state, mask, flags and buffer, the pooled buffers and the
// order in which drawn nodes are handed out; then draws the emitted nodes in both.
void ExpectSameAsModel(TerrainLodTree& tree, WalkModel& model, const std::vector<TerrainLodNode*>& emitted,
                       const std::vector<int>& modelEmitted, VertexBuffer* fakeBuffer, const char* what)
{
    auto& nodes = tree.GetNodes();
    ASSERT_EQ(emitted.size(), modelEmitted.size()) << what;
    for (size_t i = 0; i < emitted.size(); ++i)
        ASSERT_EQ(emitted[i] - nodes.data(), modelEmitted[i]) << what << " emitted #" << i;
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const TerrainLodNode& node = nodes[i];
        ASSERT_EQ(tree.GetNodeState(node), model.state[i]) << what << " node " << i;
        ASSERT_EQ(tree.GetPreviousState(node), model.previous[i]) << what << " node " << i;
        ASSERT_EQ(node.mask, model.mask[i]) << what << " node " << i;
        if (tree.GetNodeState(node) == kLodNodeDrawn)
        {
            ASSERT_EQ((node.flags & kLodNodeNear) != 0, model.near[i] != 0) << what << " node " << i;
        }
        ASSERT_EQ(node.flags & (kLodNodeRebuildVertices | kLodNodeRefetchIndices), model.flags[i]) << what << " node " << i;
        ASSERT_EQ(node.vertexBuffer != nullptr, model.buffer[i] != 0) << what << " node " << i;
    }
    ASSERT_EQ(tree.GetPooledVertexBufferCount(), model.pool) << what;
    for (TerrainLodNode* node : emitted)
    {
        uint8_t has = 0, flags = node->flags & (kLodNodeRebuildVertices | kLodNodeRefetchIndices);
        WalkModel::DrawLike(flags, has);
        node->vertexBuffer = fakeBuffer;
        node->flags = uint8_t((node->flags & kLodNodeNear) | flags);
    }
    for (int index : modelEmitted)
        WalkModel::DrawLike(model.flags[size_t(index)], model.buffer[size_t(index)]);
}
} // namespace TerrainLodTesting

TEST(TerrainLodTree, PassesMatchTheWalksDownTheWholeTreeFrameByFrame)
{
    // One terrain alone, then three linked ones (a right and a top neighbour of the first); each
    // along a camera path gliding over them with jumps, pixel errors and LOD limits that change.
    struct Setup
    {
        const char* what;
        int trees;
        int levels[3];
        bool unlinkBeforeRender;
    };
    ASSERT_FALSE(IsGfxDeviceCreated()); // the buffers handed out below are stand-ins
    for (const Setup& setup : {Setup{"one terrain", 1, {5, 5, 5}, false}, Setup{"three linked terrains", 3, {5, 5, 5}, false},
                               Setup{"linked terrains of other sizes", 3, {5, 3, 4}, true}})
    {
        std::vector<TerrainData*> data;
        std::vector<std::unique_ptr<TerrainLodTree>> trees;
        const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(512, 0, 0), Vector3f(0, 0, 512)};
        for (int t = 0; t < setup.trees; ++t)
        {
            data.push_back(MakeRandomErrorTerrain(setup.levels[t], uint32_t(3 + t)));
            trees.push_back(std::make_unique<TerrainLodTree>(*data.back(), positions[t]));
        }
        std::vector<WalkModel> models;
        for (auto& tree : trees)
            models.emplace_back(*tree);
        if (setup.trees == 3)
        {
            trees[0]->SetNeighbors(nullptr, trees[2].get(), trees[1].get(), nullptr);
            trees[1]->SetNeighbors(trees[0].get(), nullptr, nullptr, nullptr);
            trees[2]->SetNeighbors(nullptr, nullptr, nullptr, trees[0].get());
            models[0].links[1] = &models[1];
            models[0].links[2] = &models[2];
            models[1].links[0] = &models[0];
            models[2].links[3] = &models[0];
        }
        static int fakeVertices;
        VertexBuffer* fake = reinterpret_cast<VertexBuffer*>(&fakeVertices);
        std::mt19937 random(19);
        std::uniform_real_distribution<float> unit(0, 1);
        Vector3f camera(30, 20, 40);
        float pixelError = 4.0f, splatDistance = 100.0f, fieldOfView = 90.0f;
        int maxLod = 0, forcedFrames = 0, frames = 0;
        // Stretches of 30 frames: settings that change every frame; settings held while the camera
        // glides; a zoom in and out; held settings with jumps far off the terrains and back. Now and
        // then a frame repeats the last one unchanged.
        for (int frame = 0; frame < 240; ++frame)
        {
            const int stretch = (frame / 30) % 4;
            if (frame % 13 != 12)
            {
                camera += Vector3f(9 * unit(random) - 2, 6 * unit(random) - 3, 9 * unit(random) - 2);
                if (frame % 37 == 36)
                    camera = Vector3f(1100 * unit(random) - 50, 150 * unit(random), 1100 * unit(random) - 50);
                if (stretch == 3 && frame % 5 == 4)
                    camera = frame % 10 == 4 ? Vector3f(9000, 400, -7000) : Vector3f(300 * unit(random), 10, 300 * unit(random));
                if (stretch == 0)
                {
                    pixelError = frame % 23 < 20 ? 2.0f + 6.0f * unit(random) : 40.0f;
                    maxLod = frame % 41 == 40 ? 2 : (frame % 53 == 52 ? -3 : 0);
                    splatDistance = 60 + 200 * unit(random);
                }
                fieldOfView = stretch == 2 ? 90.0f + 70.0f * std::sin(float(frame) * 0.4f) : 90.0f;
            }
            TerrainLodView view = ViewAt(camera);
            view.fieldOfView = fieldOfView;
            for (size_t t = 0; t < trees.size(); ++t)
            {
                trees[t]->ComputeLod(view, maxLod, pixelError, splatDistance);
                models[t].ComputeLod(camera, splatDistance);
            }
            size_t selected = 0, restricted = 0;
            for (auto& tree : trees)
                selected += CountDrawn(*tree);
            if (setup.trees == 3) // as cameras do, the neighbours are handed over every frame
            {
                models[0].links[1] = &models[1];
                models[1].links[0] = &models[0];
                trees[0]->SetNeighbors(nullptr, trees[2].get(), trees[1].get(), nullptr);
                trees[1]->SetNeighbors(trees[0].get(), nullptr, nullptr, nullptr);
                trees[2]->SetNeighbors(nullptr, nullptr, nullptr, trees[0].get());
            }
            for (size_t t = 0; t < trees.size(); ++t)
            {
                trees[t]->EnforceNeighbourLimits();
                models[t].EnforceNeighbourLimits();
            }
            for (auto& tree : trees)
                restricted += CountDrawn(*tree);
            forcedFrames += restricted != selected;
            // Now and then the render walk runs twice, or a tree is rebuilt before it.
            const int renders = frame % 29 == 28 ? 2 : 1;
            if (setup.unlinkBeforeRender && frame % 17 == 16)
            {
                trees[1]->SetNeighbors(nullptr, nullptr, nullptr, nullptr);
                models[1].links[0] = nullptr;
                trees[0]->SetNeighbors(nullptr, trees[2].get(), nullptr, nullptr);
                models[0].links[1] = nullptr;
            }
            if (setup.unlinkBeforeRender && frame % 61 == 30)
            {
                // The second terrain's heightmap is made anew with other levels, and its tree rebuilt.
                for (const TerrainLodNode& node : trees[1]->GetNodes())
                    models[1].pool += node.vertexBuffer != nullptr;
                TerrainData* remade = MakeRandomErrorTerrain(trees[1]->GetLevels() == 3 ? 4 : 3, uint32_t(frame));
                const Heightmap& from = remade->GetHeightmap();
                data[1]->GetHeightmap().SetData(from.GetWidth(), from.GetHeight(), from.GetLevels(), from.GetScale(), from.GetRawHeights(),
                                                from.GetPrecomputedErrors(), from.GetMinMaxPatchHeights());
                DestroyObjectChecked(remade);
                trees[1]->Rebuild();
                models[1].Reset();
            }
            if (frame % 61 == 60)
            {
                for (const TerrainLodNode& node : trees[0]->GetNodes())
                    models[0].pool += node.vertexBuffer != nullptr;
                trees[0]->Rebuild();
                models[0].Reset();
            }
            if (frame % 7 == 3)
                for (auto& tree : trees)
                {
                    int left = frame % 5;
                    try
                    {
                        tree->Render([&](TerrainLodNode&) {
                            if (left-- == 0)
                                throw 1;
                        });
                    }
                    catch (int)
                    {
                    }
                }
            for (int r = 0; r < renders; ++r)
                for (size_t t = 0; t < trees.size(); ++t)
                {
                    const std::vector<TerrainLodNode*> emitted = Drawn(*trees[t]);
                    const std::vector<int> modelEmitted = models[t].Render();
                    ExpectSameAsModel(*trees[t], models[t], emitted, modelEmitted, fake, setup.what);
                    if (HasFatalFailure())
                    {
                        ADD_FAILURE() << setup.what << ": frame " << frame << ", tree " << t;
                        for (TerrainData* d : data)
                            DestroyObjectChecked(d);
                        return;
                    }
                }
            ++frames;
        }
        EXPECT_GT(forcedFrames, frames / 4) << setup.what;
        for (auto& tree : trees)
            for (TerrainLodNode& node : tree->GetNodes())
                node.vertexBuffer = nullptr; // fakes: nothing to give back
        trees.clear();
        for (TerrainData* d : data)
            DestroyObjectChecked(d);
    }
}
