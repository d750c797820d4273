#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "Runtime/Geometry/Stripifier.h"
#include "Runtime/Geometry/TriangleStrips.h"

namespace
{
template<class Index>
std::vector<Index> ToVector(const dynamic_array<Index>& a)
{
    return std::vector<Index>(a.begin(), a.end());
}

// A triangle in canonical rotation (smallest index first), so that windings can be compared.
std::array<uint32_t, 3> Canonical(uint32_t a, uint32_t b, uint32_t c)
{
    if (b < a && b < c)
        return {b, c, a};
    if (c < a && c < b)
        return {c, a, b};
    return {a, b, c};
}

std::vector<std::array<uint32_t, 3>> CanonicalList(const std::vector<uint32_t>& list)
{
    std::vector<std::array<uint32_t, 3>> result;
    for (size_t i = 0; i + 2 < list.size(); i += 3)
        result.push_back(Canonical(list[i], list[i + 1], list[i + 2]));
    std::sort(result.begin(), result.end());
    return result;
}
}

TEST(TriangleStripTest, StripToList)
{
    struct Case
    {
        std::vector<uint16_t> strip;
        std::vector<uint16_t> list;
    } cases[] = {
        {{0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}},
        {{0, 1, 2, 2, 3, 4}, {0, 1, 2, 3, 2, 4}},
        {{0, 1}, {}},
        {{}, {}},
        {{5, 5, 5}, {}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ((int)c.list.size() / 3, CountStripTriangles(c.strip.data(), (int)c.strip.size()));

        dynamic_array<uint16_t> out16(kMemTempAlloc);
        out16.push_back(77); // existing entries stay in front
        StripToTriangleList16(c.strip.data(), (int)c.strip.size(), out16);
        std::vector<uint16_t> expected16 = {77};
        expected16.insert(expected16.end(), c.list.begin(), c.list.end());
        EXPECT_EQ(expected16, ToVector(out16));

        dynamic_array<uint32_t> out32(kMemTempAlloc);
        StripToTriangleList32(c.strip.data(), (int)c.strip.size(), out32);
        EXPECT_EQ(std::vector<uint32_t>(c.list.begin(), c.list.end()), ToVector(out32));
    }
}

TEST(TriangleStripTest, ListToSingleStripKeepsEveryTriangleAndItsWinding)
{
    // A 4x1 row of quads, two triangles each, all wound the same way.
    std::vector<uint32_t> list;
    for (uint32_t q = 0; q < 4; ++q)
    {
        const uint32_t a = q, b = q + 1, c = q + 5, d = q + 6;
        list.insert(list.end(), {a, c, b, b, c, d});
    }
    dynamic_array<uint32_t> strip(kMemTempAlloc);
    strip.push_back(123);
    ASSERT_TRUE(TriangleListToSingleStrip(list.data(), (int)list.size(), strip));
    EXPECT_EQ(strip.size(), strip.capacity());
    EXPECT_EQ(10u, strip.size());

    std::vector<uint16_t> strip16(strip.begin(), strip.end());

    // The same list starting in the middle of the row still makes one strip.
    std::vector<uint32_t> shuffled(list.begin() + 9, list.end());
    shuffled.insert(shuffled.end(), list.begin(), list.begin() + 9);
    dynamic_array<uint32_t> fromMiddle(kMemTempAlloc);
    ASSERT_TRUE(TriangleListToSingleStrip(shuffled.data(), (int)shuffled.size(), fromMiddle));
    EXPECT_EQ(10u, fromMiddle.size());
    dynamic_array<uint32_t> back(kMemTempAlloc);
    StripToTriangleList32(strip16.data(), (int)strip16.size(), back);
    EXPECT_EQ(CanonicalList(list), CanonicalList(ToVector(back)));
}

TEST(TriangleStripTest, ListThatNeedsSeveralStripsIsJoinedIntoOne)
{
    struct Case
    {
        std::vector<uint32_t> list;
        std::vector<uint32_t> strip;
    } cases[] = {
        // Two triangles with no shared edge.
        {{0, 1, 2, 3, 4, 5}, {2, 0, 1, 1, 5, 5, 5, 3, 4}},
        // Two triangles sharing an edge but wound against each other.
        {{0, 1, 2, 1, 2, 3}, {}},
    };
    for (const Case& c : cases)
    {
        dynamic_array<uint32_t> strip(kMemTempAlloc);
        strip.push_back(1);
        ASSERT_TRUE(TriangleListToSingleStrip(c.list.data(), (int)c.list.size(), strip));
        if (!c.strip.empty())
        {
            EXPECT_EQ(c.strip, ToVector(strip));
        }
        std::vector<uint16_t> strip16(strip.begin(), strip.end());
        dynamic_array<uint32_t> back(kMemTempAlloc);
        StripToTriangleList32(strip16.data(), (int)strip16.size(), back);
        EXPECT_EQ(CanonicalList(c.list), CanonicalList(ToVector(back)));
    }

    const uint32_t list[6] = {0, 1, 2, 3, 4, 5};
    dynamic_array<uint32_t> strip(kMemTempAlloc);
    strip.push_back(1);
    EXPECT_FALSE(TriangleListToSingleStrip(list, 0, strip));
    EXPECT_TRUE(strip.empty());

    // An edge shared by three triangles cannot be stripped.
    const uint32_t fan[9] = {0, 1, 2, 1, 0, 3, 0, 1, 4};
    strip.push_back(1);
    EXPECT_FALSE(TriangleListToSingleStrip(fan, 9, strip));
    EXPECT_TRUE(strip.empty());
}
