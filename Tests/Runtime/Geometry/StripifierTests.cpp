#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "Runtime/Geometry/Stripifier.h"

namespace
{
using StripTriangle = std::array<uint32_t, 3>;

StripTriangle RotateSmallestFirst(uint32_t a, uint32_t b, uint32_t c)
{
    if (b < a && b < c)
        return {b, c, a};
    if (c < a && c < b)
        return {c, a, b};
    return {a, b, c};
}

// Triangles of a list, each rotated so that windings compare equal, sorted.
std::vector<StripTriangle> SortedListTriangles(const std::vector<uint32_t>& list)
{
    std::vector<StripTriangle> result;
    for (size_t i = 0; i + 2 < list.size(); i += 3)
        result.push_back(RotateSmallestFirst(list[i], list[i + 1], list[i + 2]));
    std::sort(result.begin(), result.end());
    return result;
}

// Reads a strip back: odd windows have their first two indices swapped, windows with a repeated
// index draw nothing.
std::vector<StripTriangle> SortedStripTriangles(const std::vector<uint32_t>& strip)
{
    std::vector<StripTriangle> result;
    for (size_t k = 0; k + 2 < strip.size(); ++k)
    {
        const uint32_t a = strip[k], b = strip[k + 1], c = strip[k + 2];
        if (a == b || b == c || a == c)
            continue;
        result.push_back((k & 1) ? RotateSmallestFirst(b, a, c) : RotateSmallestFirst(a, b, c));
    }
    std::sort(result.begin(), result.end());
    return result;
}

bool RunStripifier(const std::vector<uint32_t>& list, std::vector<uint32_t>& strip, bool use16 = false)
{
    std::vector<uint16_t> list16(list.begin(), list.end());
    StripifyInput input;
    input.triangleCount = (uint32_t)(list.size() / 3);
    input.indices32 = list.data();
    input.indices16 = use16 ? list16.data() : nullptr;
    Stripifier stripifier;
    StripifyResult result;
    if (!stripifier.Init(input) || !stripifier.Compute(result))
        return false;
    EXPECT_EQ(1u, result.stripCount);
    strip.assign(result.strips, result.strips + result.stripLengths[0]);
    return true;
}

// A grid of w x h quads, two triangles each, with some triangles left out and some quads split along
// the other diagonal.
std::vector<uint32_t> MakeGrid(uint32_t w, uint32_t h, std::mt19937& random)
{
    std::vector<uint32_t> list;
    for (uint32_t y = 0; y < h; ++y)
    {
        for (uint32_t x = 0; x < w; ++x)
        {
            const uint32_t a = y * (w + 1) + x, b = a + 1, c = a + w + 1, d = c + 1;
            const bool flip = random() % 4 == 0;
            if (random() % 5 != 0)
                list.insert(list.end(), flip ? std::initializer_list<uint32_t>{a, c, d} : std::initializer_list<uint32_t>{a, c, b});
            if (random() % 5 != 0)
                list.insert(list.end(), flip ? std::initializer_list<uint32_t>{a, d, b} : std::initializer_list<uint32_t>{b, c, d});
        }
    }
    return list;
}
}

TEST(StripifierTest, SmallListsGiveKnownStrips)
{
    struct Case
    {
        std::vector<uint32_t> list;
        std::vector<uint32_t> strip;
    } cases[] = {
        {{0, 1, 2}, {2, 0, 1}},
        {{0, 1, 2, 2, 1, 3}, {3, 2, 1, 0}},
        {{0, 1, 2, 3, 4, 5}, {2, 0, 1, 1, 5, 5, 5, 3, 4}},
    };
    for (const Case& c : cases)
    {
        for (bool use16 : {false, true})
        {
            std::vector<uint32_t> strip;
            ASSERT_TRUE(RunStripifier(c.list, strip, use16));
            EXPECT_EQ(c.strip, strip);
            EXPECT_EQ(SortedListTriangles(c.list), SortedStripTriangles(strip));
        }
    }
}

TEST(StripifierTest, StripReadsBackAsTheInputTriangles)
{
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round)
    {
        std::vector<uint32_t> list = MakeGrid(1 + random() % 9, 1 + random() % 6, random);
        // Shuffle the triangles, keeping each one's indices together.
        for (size_t t = list.size() / 3; t > 1; --t)
        {
            const size_t other = random() % t;
            std::swap_ranges(list.begin() + 3 * (t - 1), list.begin() + 3 * t, list.begin() + 3 * other);
        }
        std::vector<uint32_t> strip;
        ASSERT_TRUE(RunStripifier(list, strip));
        EXPECT_EQ(SortedListTriangles(list), SortedStripTriangles(strip)) << "round " << round;
    }

    // A closed surface: every edge has a neighbour.
    const std::vector<uint32_t> tetrahedron = {0, 1, 2, 0, 3, 1, 1, 3, 2, 0, 2, 3};
    std::vector<uint32_t> strip;
    ASSERT_TRUE(RunStripifier(tetrahedron, strip));
    EXPECT_EQ(SortedListTriangles(tetrahedron), SortedStripTriangles(strip));
}

TEST(StripifierTest, InitFailsOnEdgeSharedByThreeTriangles)
{
    const uint32_t list[9] = {0, 1, 2, 1, 0, 3, 0, 1, 4};
    StripifyInput input;
    input.triangleCount = 3;
    input.indices32 = list;
    Stripifier stripifier;
    EXPECT_FALSE(stripifier.Init(input));
    StripifyResult result;
    EXPECT_FALSE(stripifier.Compute(result));

    // A later good list works with the same stripifier.
    input.triangleCount = 2;
    ASSERT_TRUE(stripifier.Init(input));
    ASSERT_TRUE(stripifier.Compute(result));
    EXPECT_EQ(1u, result.stripCount);

    Stripifier fresh;
    EXPECT_FALSE(fresh.Compute(result));
}

TEST(StripifierTest, AdjacencyLinksSharedEdges)
{
    const uint32_t list[6] = {0, 1, 2, 2, 1, 3};
    StripifyInput input;
    input.triangleCount = 2;
    input.indices32 = list;
    TriangleAdjacency adjacency;
    ASSERT_TRUE(adjacency.Init(input));
    const AdjacentFace* faces = adjacency.GetFaces();
    // Edge 1-2 is edge 2 of face 0 and edge 0 of face 1.
    EXPECT_EQ(AdjacentFace::kNoLink, faces[0].link[0]);
    EXPECT_EQ(AdjacentFace::kNoLink, faces[0].link[1]);
    EXPECT_EQ(1u | (0u << 30), faces[0].link[2]);
    EXPECT_EQ(0u | (2u << 30), faces[1].link[0]);
    EXPECT_EQ(AdjacentFace::kNoLink, faces[1].link[1]);
    EXPECT_EQ(1, faces[1].ConnectionCount());
}

TEST(StripifierTest, RadixSort)
{
    struct Case
    {
        std::vector<uint32_t> values;
        bool isSigned;
        std::vector<uint32_t> order;
    } cases[] = {
        {{1, 2, 3, 300, 70000}, false, {0, 1, 2, 3, 4}},
        {{3, (uint32_t)-1, 2}, true, {1, 2, 0}},
        {{3, (uint32_t)-1, 2}, false, {2, 0, 1}},
        {{0x01000000, 5, 0x00010000, 5, 0x100}, false, {1, 3, 4, 2, 0}},
        {{(uint32_t)-5, (uint32_t)-300, 7, 0, (uint32_t)-5}, true, {1, 0, 4, 3, 2}},
        {{}, false, {}},
    };
    for (const Case& c : cases)
    {
        RadixSorter sorter;
        sorter.Sort(c.values.data(), (uint32_t)c.values.size(), c.isSigned);
        EXPECT_EQ(c.order, std::vector<uint32_t>(sorter.GetRanks(), sorter.GetRanks() + c.values.size()));
    }

    // Sorting the same count again refines the previous order stably.
    const uint32_t minor[4] = {1, 0, 1, 0};
    const uint32_t major[4] = {5, 5, 4, 4};
    RadixSorter sorter;
    sorter.Sort(minor, 4).Sort(major, 4);
    EXPECT_EQ((std::vector<uint32_t>{3, 2, 1, 0}), std::vector<uint32_t>(sorter.GetRanks(), sorter.GetRanks() + 4));

    // A shorter list afterwards is sorted on its own, never through ranks of the longer one.
    const uint32_t shorter[2] = {9, 8};
    sorter.Sort(shorter, 2);
    EXPECT_EQ((std::vector<uint32_t>{1, 0}), std::vector<uint32_t>(sorter.GetRanks(), sorter.GetRanks() + 2));
}

TEST(StripifierTest, ChunkedIntArrayKeepsOrderAcrossChunks)
{
    ChunkedIntArray values;
    EXPECT_EQ(nullptr, values.Collapse());
    const uint32_t count = 1024 + 2048 + 5; // spills into a third chunk
    for (uint32_t i = 0; i < count; ++i)
        values.Add(i * 3);
    ASSERT_EQ(count, values.Size());
    const uint32_t* all = values.Collapse();
    for (uint32_t i = 0; i < count; ++i)
        ASSERT_EQ(i * 3, all[i]);
    values.Clear();
    EXPECT_EQ(0u, values.Size());
    EXPECT_EQ(nullptr, values.Collapse());
}
