#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "Runtime/Canvas/CanvasBatchBuilder.h"
#include "Runtime/Mesh/Mesh.h"
#include "Tests/Support/LogCapture.h"

namespace
{
bool BatchTestMaterialAlive(int32_t id)
{
    return id != 666; // 666 stands for a destroyed material
}

class CanvasBatchBuilderTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DeleteObject(object);
    }

    // A quad mesh of vertexCount vertices (positions only unless colours are asked for).
    SharedMeshData* Geometry(uint32_t vertexCount = 4, bool colors = false)
    {
        Mesh* mesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(mesh);
        uint32_t channels = 1u << kShaderChannelVertex;
        if (colors)
            channels |= 1u << kShaderChannelColor;
        mesh->ResizeVerticesDefault(vertexCount, channels);
        std::vector<Vector3f> positions(vertexCount);
        for (uint32_t i = 0; i < vertexCount; ++i)
            positions[i] = Vector3f(float(i & 1), float((i >> 1) & 1), 0.0f);
        mesh->SetVertices(positions.data(), vertexCount);
        if (colors)
        {
            std::vector<ColorRGBA32> c(vertexCount, ColorRGBA32(128, 128, 128, 255));
            mesh->SetColors32(c.data(), vertexCount);
        }
        const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
        mesh->SetTrianglesU16(indices, 6, 0, kPrimitiveTriangles);
        m_Meshes.push_back(mesh);
        return const_cast<SharedMeshData*>(&mesh->GetSharedData());
    }

    UIRenderItem Item(float x0, float y0, float x1, float y1, int material, int texture, SharedMeshData* geometry = nullptr)
    {
        UIRenderItem item;
        item.materials[0] = material;
        item.subMeshCount = 1;
        item.texture = texture;
        item.geometry = geometry != nullptr ? geometry : Geometry();
        item.subMeshes[0] = m_Meshes.back()->GetSubMesh(0);
        if (geometry != nullptr)
            item.subMeshes[0] = SubMesh{kPrimitiveTriangles, 0, 6, 0, 0, 4};
        item.localBounds.min = Vector3f(x0, y0, 0);
        item.localBounds.max = Vector3f(x1, y1, 0);
        item.UpdateCanvasBounds();
        return item;
    }

    // Gathers, sorts and batches; returns the depths in build order.
    std::vector<int> Build(const std::vector<UIRenderItem>& items, CanvasBatchOutput& out, uint8_t tint = 255)
    {
        dynamic_array<UIDrawItem> drawItems(kMemTempAlloc);
        dynamic_array<int32_t> order(kMemTempAlloc);
        GatherDrawItems(items.data(), int(items.size()), &BatchTestMaterialAlive, drawItems);
        dynamic_array<int> depths(kMemTempAlloc);
        SortDrawItems(drawItems, order, &depths);
        BuildBatches(drawItems, order, tint, false, out);
        m_Vertices.resize(size_t(out.vertexTotal));
        m_Indices.resize(size_t(out.indexTotal));
        WriteCanvasGeometry(out, m_Vertices.data(), m_Indices.data(), false);
        return std::vector<int>(depths.begin(), depths.end());
    }

    std::vector<Object*> m_Objects;
    std::vector<Mesh*> m_Meshes;
    std::vector<UIVertex> m_Vertices;
    std::vector<uint16_t> m_Indices;
};
} // namespace

TEST_F(CanvasBatchBuilderTest, DepthsFromOverlapsAndBatchesByTexture)
{
    {
        // Apart: one depth, two batches in texture order.
        CanvasBatchOutput out;
        const std::vector<int> depths = Build({Item(0, 0, 10, 10, 1, 9), Item(20, 0, 30, 10, 1, 3)}, out);
        EXPECT_EQ(depths, (std::vector<int>{0, 0}));
        ASSERT_EQ(out.batches.size(), 2u);
        EXPECT_EQ(out.batches[0].mainTexture, 3);
        EXPECT_EQ(out.ranges.size(), 1u) << "one material, one range";
    }
    {
        // Overlapping A, B, A: each above the last.
        CanvasBatchOutput out;
        const std::vector<int> depths =
            Build({Item(0, 0, 10, 10, 1, 1), Item(5, 5, 15, 15, 1, 2), Item(8, 8, 18, 18, 1, 1)}, out);
        EXPECT_EQ(depths, (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(out.batches.size(), 3u);
    }
    {
        // Overlapping but batchable: one depth, one batch, indices rebased onto the batch.
        CanvasBatchOutput out;
        const std::vector<int> depths = Build({Item(0, 0, 10, 10, 1, 1), Item(5, 5, 15, 15, 1, 1)}, out);
        EXPECT_EQ(depths, (std::vector<int>{0, 0}));
        ASSERT_EQ(out.batches.size(), 1u);
        EXPECT_EQ(out.batches[0].vertexCount, 8);
        EXPECT_EQ(out.batches[0].indexCount, 12);
        EXPECT_EQ(m_Indices[6], 4) << "the second quad's first index follows the first quad's vertices";
    }
}

TEST_F(CanvasBatchBuilderTest, AnItemOverTwoOfOneDepthGoesAboveTheOneItCannotBatchWith)
{
    // B lies over A, which it batches with, and over C of another material, both of depth 0: it goes
    // above C (whichever of the two came first), so that it is drawn over both.
    for (const bool batchableFirst : {true, false})
    {
        CanvasBatchOutput out;
        const UIRenderItem batchable = Item(0, 0, 10, 10, 1, 1), other = Item(20, 0, 30, 10, 2, 2);
        const std::vector<int> depths =
            Build({batchableFirst ? batchable : other, batchableFirst ? other : batchable, Item(0, 0, 30, 10, 1, 1)}, out);
        EXPECT_EQ(depths, (std::vector<int>{0, 0, 1})) << batchableFirst;
        ASSERT_EQ(out.batches.size(), 3u) << batchableFirst;
        EXPECT_EQ(out.batches[2].mainTexture, 1) << "the covering item's batch is drawn last";
    }
}

TEST_F(CanvasBatchBuilderTest, BoundsJoinEveryDrawnItem)
{
    // Each axis's extremes come from a different item; the item that draws nothing does not count.
    std::vector<UIRenderItem> items = {Item(0, 0, 10, 10, 1, 1), Item(20, 0, 30, 10, 1, 2), Item(40, 0, 50, 10, 1, 1),
                                       Item(60, 0, 70, 10, 666, 1)};
    const float bounds[4][6] = {{-5, 2, 1, 3, 9, 4}, {0, -7, 3, 8, 2, 11}, {1, 1, -2, 12, 3, 1}, {-100, -100, -100, 100, 100, 100}};
    for (size_t i = 0; i < items.size(); ++i)
    {
        items[i].canvasBounds.min = Vector3f(bounds[i][0], bounds[i][1], bounds[i][2]);
        items[i].canvasBounds.max = Vector3f(bounds[i][3], bounds[i][4], bounds[i][5]);
    }
    CanvasBatchOutput out;
    Build(items, out);
    EXPECT_EQ(out.bounds.min.x, -5.0f);
    EXPECT_EQ(out.bounds.min.y, -7.0f);
    EXPECT_EQ(out.bounds.min.z, -2.0f);
    EXPECT_EQ(out.bounds.max.x, 12.0f);
    EXPECT_EQ(out.bounds.max.y, 9.0f);
    EXPECT_EQ(out.bounds.max.z, 11.0f);
}

// Cells are kept in a dense array when the items cover few of them and in a map when they are spread
// far apart: the depths are the same either way, negative coordinates and barriers included.
TEST_F(CanvasBatchBuilderTest, DepthsAlikeForNearAndFarSpreadItems)
{
    UIRenderItem rotated = Item(-300, -300, -290, -290, 2, 1);
    rotated.isFlat = 0;
    for (float far : {0.0f, 1.0e7f})
    {
        CanvasBatchOutput out;
        std::vector<UIRenderItem> items = {Item(-500, -500, -490, -490, 1, 1), Item(-495, -495, -485, -485, 1, 2),
                                           Item(-492, -492, -482, -482, 1, 1), rotated, Item(-500, -500, -490, -490, 1, 2)};
        if (far != 0.0f)
            items.push_back(Item(far, far, far + 10, far + 10, 1, 1));
        const std::vector<int> depths = Build(items, out);
        ASSERT_GE(depths.size(), 5u);
        EXPECT_EQ(std::vector<int>(depths.begin(), depths.begin() + 5), (std::vector<int>{0, 1, 2, 3, 4})) << far;
        if (far != 0.0f)
        {
            EXPECT_EQ(depths[5], 4) << "after the barrier, apart from the rest";
        }
    }
}

// Rectangles of absurd size (a scale run away towards infinity) would need millions of cells a side:
// the build still finishes, with the depths the overlaps give.
TEST_F(CanvasBatchBuilderTest, HugeRectanglesStillGetTheirDepths)
{
    const float huge = 1.0e9f;
    CanvasBatchOutput out;
    const std::vector<int> depths = Build({Item(-huge, -huge, huge, huge, 1, 1), Item(0, 0, 10, 10, 1, 2),
                                           Item(5, 5, 15, 15, 1, 1), Item(500, 500, 510, 510, 1, 1),
                                           Item(-huge, 0, huge, 1, 1, 3)},
                                          out);
    EXPECT_EQ(depths, (std::vector<int>{0, 1, 2, 0, 2}));
    // The cells run out only after items were placed: the build starts over with one shared cell.
    CanvasBatchOutput later;
    const std::vector<int> restarted = Build({Item(0, 0, 10, 10, 1, 1), Item(5, 5, 15, 15, 1, 2), Item(-huge, -huge, huge, huge, 1, 1),
                                              Item(500, 500, 510, 510, 1, 1)},
                                             later);
    EXPECT_EQ(restarted, (std::vector<int>{0, 1, 2, 2}));
    EXPECT_EQ(later.batches.size(), 3u);
}

TEST_F(CanvasBatchBuilderTest, RotatedElementIsABarrier)
{
    UIRenderItem rotated = Item(100, 100, 110, 110, 2, 1);
    rotated.isFlat = 0;
    CanvasBatchOutput out;
    const std::vector<int> depths =
        Build({Item(0, 0, 10, 10, 1, 1), rotated, Item(500, 500, 510, 510, 1, 1)}, out);
    EXPECT_EQ(depths, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(out.ranges.size(), 3u);
}

TEST_F(CanvasBatchBuilderTest, ClipRectTolerance)
{
    struct Case
    {
        float second;
        size_t batches;
    } cases[] = {{0.5000005f, 1}, {0.50001f, 2}};
    for (const Case& c : cases)
    {
        UIRenderItem a = Item(0, 0, 10, 10, 1, 1), b = Item(20, 0, 30, 10, 1, 1);
        a.clipEnabled = b.clipEnabled = 1;
        a.clipRect[0] = 0.5f;
        b.clipRect[0] = c.second;
        CanvasBatchOutput out;
        Build({a, b}, out);
        EXPECT_EQ(out.batches.size(), c.batches) << c.second;
        if (!out.batches.empty())
        {
            EXPECT_FLOAT_EQ(out.batches[0].useClipRect, 1.0f);
        }
    }
}

TEST_F(CanvasBatchBuilderTest, ItemsThatDrawNothingAreLeftOut)
{
    std::vector<UIRenderItem> items;
    items.push_back(Item(0, 0, 10, 10, 1, 1));
    items.back().color[3] = 0.0f;
    items.push_back(Item(0, 0, 10, 10, 1, 1));
    items.back().groupAlpha = 0.0f;
    items.push_back(Item(0, 0, 0, 10, 1, 1)); // empty rect
    items.push_back(Item(0, 0, 10, 10, 1, 1));
    items.back().geometry = nullptr;
    items.push_back(Item(0, 0, 10, 10, 1, 1));
    items.back().subMeshes[0].indexCount = 0;
    items.push_back(Item(0, 0, 10, 10, 1, 1));
    items.back().cull = 1;
    items.push_back(Item(0, 0, 10, 10, 666, 1));
    dynamic_array<UIDrawItem> drawItems(kMemTempAlloc);
    GatherDrawItems(items.data(), int(items.size()), &BatchTestMaterialAlive, drawItems);
    EXPECT_TRUE(drawItems.empty());

    // One render item per sub-mesh up to five.
    UIRenderItem many = Item(0, 0, 10, 10, 1, 1);
    many.subMeshCount = 5;
    for (int k = 1; k < 5; ++k)
    {
        many.materials[k] = k + 1;
        many.subMeshes[k] = many.subMeshes[0];
    }
    GatherDrawItems(&many, 1, &BatchTestMaterialAlive, drawItems);
    EXPECT_EQ(drawItems.size(), 5u);
    ReleaseDrawItems(drawItems);
}

TEST_F(CanvasBatchBuilderTest, BatchesStayWithin16BitIndices)
{
    SharedMeshData* big = Geometry(40000);
    UIRenderItem a = Item(0, 0, 10, 10, 1, 1, big), b = Item(20, 0, 30, 10, 1, 1, big);
    a.subMeshes[0].vertexCount = b.subMeshes[0].vertexCount = 40000;
    CanvasBatchOutput out;
    Build({a, b}, out);
    ASSERT_EQ(out.batches.size(), 2u);
    EXPECT_EQ(out.batches[1].baseVertex, 40000);

    // A single element beyond 65535 vertices is left out with one warning; the build still ends.
    SharedMeshData* huge = Geometry(70000);
    UIRenderItem c = Item(0, 0, 10, 10, 1, 1, huge);
    c.subMeshes[0].vertexCount = 70000;
    LogCapture log;
    CanvasBatchOutput rest;
    Build({c, Item(20, 0, 30, 10, 1, 1)}, rest);
    EXPECT_EQ(rest.batches.size(), 1u);
    EXPECT_EQ(log.Count("A canvas element has more than 65535 vertices and is not drawn."), 1);
}

TEST_F(CanvasBatchBuilderTest, TintAndVertexColours)
{
    UIRenderItem plain = Item(0, 0, 10, 10, 1, 1);
    plain.color[0] = 0.5f;
    plain.matrix.SetTranslate(Vector3f(100, 0, 0));
    UIRenderItem colored = Item(20, 0, 30, 10, 1, 1, Geometry(4, true));
    CanvasBatchOutput out;
    Build({plain, colored}, out, 128);
    ASSERT_EQ(m_Vertices.size(), 8u);
    // No colours in the mesh: the record colour, red halved, alpha the tint byte 128.
    EXPECT_EQ(m_Vertices[0].color.r, 128);
    EXPECT_EQ(m_Vertices[0].color.g, 255);
    EXPECT_EQ(m_Vertices[0].color.a, 128);
    EXPECT_EQ(m_Vertices[1].position, Vector3f(101, 0, 0));
    EXPECT_EQ(m_Vertices[0].normal, Vector3f(0, 0, -1));
    EXPECT_EQ(m_Vertices[4].color.r, 128) << "the mesh's own colour times white";
}

// A build never writes more than its buffers hold (the renderers' totals can be stale): what does not
// fit is left out with one warning and its geometry reference given back.
TEST_F(CanvasBatchBuilderTest, BuildStaysWithinTheBufferCapacity)
{
    SharedMeshData* quad = Geometry();
    const int before = quad->RefCount();
    CanvasBatchOutput out;
    out.vertexCapacity = 6;
    out.indexCapacity = 100;
    LogCapture log;
    Build({Item(0, 0, 10, 10, 1, 1, quad), Item(20, 0, 30, 10, 1, 1, quad), Item(40, 0, 50, 10, 1, 1, quad)}, out);
    EXPECT_EQ(out.vertexTotal, 4);
    EXPECT_EQ(out.records.size(), 1u);
    EXPECT_EQ(log.Count("A canvas has more vertices than its buffers hold; the rest is not drawn."), 1);
    EXPECT_EQ(quad->RefCount(), before) << "every reference the gather took is given back";
}

namespace
{
// The order and batch rules written out plainly, to hold the builder's faster forms against: cells in an
// ordered map, each listing its draw items in recording order; a stable sort by depth, material and
// texture; batches cut where a neighbour cannot join.
struct BatchRuleCell
{
    int item;
    int depth;
};

int BatchRuleCellOf(float v, bool end)
{
    const double q = double(v) / 120.0;
    const double c = end ? std::ceil(q) - 1.0 : std::floor(q);
    return int(std::clamp(c, -1e6, 1e6));
}

std::vector<int> BatchRuleDepths(const dynamic_array<UIDrawItem>& items)
{
    std::map<std::pair<int, int>, std::vector<BatchRuleCell>> grid;
    std::vector<int> depths(items.size(), 0);
    int base = 0, highest = 0;
    bool afterBarrier = false;
    for (size_t i = 0; i < items.size(); ++i)
    {
        const UIDrawItem& b = items[i];
        if (!b.isFlat || b.isCanvas)
        {
            depths[i] = highest + 1;
            highest = depths[i];
            afterBarrier = true;
            continue;
        }
        if (afterBarrier)
        {
            grid.clear();
            base = highest + 1;
            afterBarrier = false;
        }
        const int x0 = BatchRuleCellOf(b.rect[0], false), y0 = BatchRuleCellOf(b.rect[1], false);
        const int x1 = BatchRuleCellOf(b.rect[2], true), y1 = BatchRuleCellOf(b.rect[3], true);
        int d = 0;
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y)
            {
                // The highest depth it overlaps, one above it when any item of that depth it overlaps
                // cannot batch with it.
                int best = -1;
                bool above = false;
                for (const BatchRuleCell& e : grid[{x, y}])
                {
                    const UIDrawItem& other = items[size_t(e.item)];
                    const bool overlap = b.rect[2] > other.rect[0] && b.rect[3] > other.rect[1] && b.rect[0] < other.rect[2] &&
                                         b.rect[1] < other.rect[3];
                    if (!overlap || e.depth < best)
                        continue;
                    const bool breaks = BreaksBatch(other, b);
                    above = e.depth > best ? breaks : above || breaks;
                    best = e.depth;
                }
                if (best >= 0)
                    d = std::max(d, best + (above ? 1 : 0));
            }
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y)
                grid[{x, y}].push_back(BatchRuleCell{int(i), d});
        depths[i] = base + d;
        highest = std::max(highest, depths[i]);
    }
    return depths;
}

std::vector<int> BatchRuleOrder(const dynamic_array<UIDrawItem>& items, const std::vector<int>& depths)
{
    std::vector<int> order(items.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const UIDrawItem& x = items[size_t(a)];
        const UIDrawItem& y = items[size_t(b)];
        const int32_t xm = x.isFlat && !x.isCanvas ? x.material : 0, ym = y.isFlat && !y.isCanvas ? y.material : 0;
        const uint32_t xt = x.isFlat && !x.isCanvas ? uint32_t(x.texture) : 0u, yt = y.isFlat && !y.isCanvas ? uint32_t(y.texture) : 0u;
        if (depths[size_t(a)] != depths[size_t(b)])
            return depths[size_t(a)] < depths[size_t(b)];
        if (xm != ym)
            return xm < ym;
        return xt < yt;
    });
    return order;
}

// Draw ranges (is canvas, material, first batch, batch count) and batches (texture, base vertex, vertex
// count, first index byte, index count) of the rule.
void BatchRuleBatches(const dynamic_array<UIDrawItem>& items, const std::vector<int>& order, std::vector<std::array<int, 4>>& ranges,
                      std::vector<std::array<int, 5>>& batches)
{
    int vertexTotal = 0, indexTotal = 0;
    size_t at = 0;
    auto joins = [&](const UIDrawItem& head, const UIDrawItem& item) {
        if (&item == &head)
            return true;
        if (item.isCanvas || item.material != head.material || item.texture != head.texture ||
            item.isAlphaTexture != head.isAlphaTexture || item.clipEnabled != head.clipEnabled)
            return false;
        if (head.clipEnabled)
            for (int c = 0; c < 4; ++c)
                if (std::fabs(item.source->clipRect[c] - head.source->clipRect[c]) > 1e-6f)
                    return false;
        return true;
    };
    while (at < order.size())
    {
        const UIDrawItem& first = items[size_t(order[at])];
        if (first.isCanvas)
        {
            ranges.push_back({1, 0, 0, 0});
            ++at;
            continue;
        }
        std::array<int, 4> range = {0, first.material, int(batches.size()), 0};
        while (at < order.size() && !items[size_t(order[at])].isCanvas && items[size_t(order[at])].material == first.material)
        {
            const UIDrawItem& head = items[size_t(order[at])];
            const int baseVertex = vertexTotal, firstIndex = indexTotal;
            while (at < order.size())
            {
                const UIDrawItem& item = items[size_t(order[at])];
                if (!joins(head, item) || uint32_t(vertexTotal - baseVertex) + item.vertexCount > 0xFFFFu)
                    break;
                vertexTotal += int(item.vertexCount);
                indexTotal += int(item.indexCount);
                ++at;
            }
            batches.push_back({head.texture, baseVertex, vertexTotal - baseVertex, firstIndex * 2, indexTotal - firstIndex});
            range[3] += 1;
        }
        ranges.push_back(range);
    }
}

uint32_t BatchRuleRandom(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}
} // namespace

// The builder's depths, draw order, draw ranges and batches equal the plain rules for canvases of many
// overlapping, apart, clipped, rotated, nested and far-spread items.
TEST_F(CanvasBatchBuilderTest, BuildFollowsThePlainRules)
{
    struct Case
    {
        const char* name;
        int count;
        float area;   // items lie in [-area, area)
        float size;   // up to this wide and high
        int materials, textures;
        int barrierEvery; // a rotated item or a nested canvas every so many items (0: none)
        bool clip;
        float farOff; // one item this far away (0: none): the cells then live in a map
    } cases[] = {
        {"crowded", 300, 100, 60, 2, 3, 0, false, 0},
        {"apart grid", 400, 2000, 30, 1, 2, 0, false, 0},
        {"spanning cells", 200, 600, 400, 2, 2, 0, false, 0},
        {"clipped", 200, 300, 80, 1, 2, 0, true, 0},
        {"barriers", 300, 300, 80, 2, 2, 17, false, 0},
        {"far spread", 300, 400, 100, 2, 3, 23, true, 1.0e7f},
    };
    SharedMeshData* quad = Geometry();
    CanvasSortScratch* scratch = CreateCanvasSortScratch();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        uint32_t random = 12345u + uint32_t(c.count);
        std::vector<UIRenderItem> renderItems;
        for (int i = 0; i < c.count; ++i)
        {
            const float x = float(int(BatchRuleRandom(random) % uint32_t(2 * c.area))) - c.area;
            const float y = float(int(BatchRuleRandom(random) % uint32_t(2 * c.area))) - c.area;
            const float w = 1.0f + float(BatchRuleRandom(random) % uint32_t(c.size));
            const float h = 1.0f + float(BatchRuleRandom(random) % uint32_t(c.size));
            const int material = 1 + int(BatchRuleRandom(random) % uint32_t(c.materials));
            const int texture = 1 + int(BatchRuleRandom(random) % uint32_t(c.textures));
            UIRenderItem item = Item(x, y, x + w, y + h, material, texture, quad);
            if (c.clip)
            {
                item.clipEnabled = uint8_t(BatchRuleRandom(random) % 2);
                item.clipRect[0] = (BatchRuleRandom(random) % 2) != 0 ? 0.5f : 0.5000005f;
            }
            if (c.barrierEvery > 0 && i % c.barrierEvery == c.barrierEvery - 1)
            {
                if ((i / c.barrierEvery) % 2 == 0)
                    item.isFlat = 0;
                else
                    item.isCanvas = 1;
            }
            renderItems.push_back(item);
        }
        if (c.farOff != 0.0f)
            renderItems.push_back(Item(c.farOff, -c.farOff, c.farOff + 50, -c.farOff + 50, 1, 1, quad));

        dynamic_array<UIDrawItem> drawItems(kMemTempAlloc);
        dynamic_array<int32_t> sorted(kMemTempAlloc);
        GatherDrawItems(renderItems.data(), int(renderItems.size()), &BatchTestMaterialAlive, drawItems);
        ASSERT_EQ(drawItems.size(), renderItems.size());
        const std::vector<int> ruleDepths = BatchRuleDepths(drawItems);
        const std::vector<int> ruleOrder = BatchRuleOrder(drawItems, ruleDepths);
        std::vector<std::array<int, 4>> ruleRanges;
        std::vector<std::array<int, 5>> ruleBatches;
        BatchRuleBatches(drawItems, ruleOrder, ruleRanges, ruleBatches);

        dynamic_array<int> depths(kMemTempAlloc);
        SortDrawItems(drawItems, sorted, &depths);
        EXPECT_EQ(std::vector<int>(depths.begin(), depths.end()), ruleDepths);
        std::vector<int> order(sorted.begin(), sorted.end());
        EXPECT_EQ(order, ruleOrder);
        CanvasBatchOutput out;
        BuildBatches(drawItems, sorted, 255, false, out);
        std::vector<std::array<int, 4>> ranges;
        for (const CanvasDrawRange& r : out.ranges)
            ranges.push_back({r.isCanvas, r.material, r.firstBatch, r.batchCount});
        std::vector<std::array<int, 5>> batches;
        for (const CanvasBatch& b : out.batches)
            batches.push_back({b.mainTexture, b.baseVertex, b.vertexCount, b.firstIndexByte, b.indexCount});
        EXPECT_EQ(ranges, ruleRanges);
        EXPECT_EQ(batches, ruleBatches);
        WriteCanvasGeometry(out, nullptr, nullptr, false);
        // A scratch kept from build to build (over the same area it keeps its cells): twice the same items,
        // then the same items in reverse order, after the cases before.
        for (int pass = 0; pass < 2; ++pass)
        {
            SortDrawItems(drawItems, sorted, &depths, scratch);
            EXPECT_EQ(std::vector<int>(depths.begin(), depths.end()), ruleDepths) << "kept scratch, pass " << pass;
            EXPECT_EQ(std::vector<int>(sorted.begin(), sorted.end()), ruleOrder) << "kept scratch, pass " << pass;
        }
        {
            std::vector<UIRenderItem> reversed(renderItems.rbegin(), renderItems.rend());
            dynamic_array<UIDrawItem> reversedItems(kMemTempAlloc);
            GatherDrawItems(reversed.data(), int(reversed.size()), &BatchTestMaterialAlive, reversedItems);
            const std::vector<int> reversedDepths = BatchRuleDepths(reversedItems);
            SortDrawItems(reversedItems, sorted, &depths, scratch);
            EXPECT_EQ(std::vector<int>(depths.begin(), depths.end()), reversedDepths) << "kept scratch, reversed";
            EXPECT_EQ(std::vector<int>(sorted.begin(), sorted.end()), BatchRuleOrder(reversedItems, reversedDepths)) << "kept scratch, reversed";
            ReleaseDrawItems(reversedItems);
        }
    }
    DestroyCanvasSortScratch(scratch);
}
