// The level-of-detail tree: selection against the screen-space error, the one-level rule between
// drawn neighbours (inside one terrain and across two linked terrains), stitch masks and the flags
// of the render walk.

#include <gtest/gtest.h>

#include <cfloat>
#include <random>
#include <vector>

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
        count += node.state == kLodNodeDrawn;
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
            if (node.state != kLodNodeDrawn)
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
                EXPECT_LE(std::abs(grid[size_t(x)][size_t(y)] - grid[size_t(x + 1)][size_t(y)]), 1) << x << "," << y;
            if (y + 1 < height)
                EXPECT_LE(std::abs(grid[size_t(x)][size_t(y)] - grid[size_t(x)][size_t(y + 1)]), 1) << x << "," << y;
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
    EXPECT_EQ(tree.FindNode(3, 0, 0)->state, kLodNodeDrawn);
    EXPECT_EQ(tree.FindNode(1, 0, 2)->state, kLodNodeDrawn);
    tree.EnforceNeighbourLimits();
    EXPECT_EQ(tree.FindNode(1, 0, 2)->state, kLodNodeSplit);
    EXPECT_EQ(tree.FindNode(2, 0, 1)->state, kLodNodeDrawn);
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
    EXPECT_EQ(root.previousState, kLodNodeSplit);
    tree.ComputeLod(ViewAt(Vector3f(64, 500, 64)), 0, 5000, FLT_MAX);
    drawn = Drawn(tree);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NE(root.flags & kLodNodeRebuildVertices, 0);
    EXPECT_EQ(root.flags & kLodNodeRefetchIndices, 0);
    EXPECT_EQ(root.mask, 15);
    for (TerrainLodNode& node : tree.GetNodes())
        if (&node != &root)
            EXPECT_EQ(node.previousState, kLodNodeHidden);
    DestroyObjectChecked(data);
}
