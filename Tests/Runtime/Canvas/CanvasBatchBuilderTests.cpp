#include <gtest/gtest.h>

#include <cmath>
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
        dynamic_array<UIDrawItem> drawItems(kMemTempAlloc), sorted(kMemTempAlloc);
        GatherDrawItems(items.data(), int(items.size()), &BatchTestMaterialAlive, drawItems);
        dynamic_array<int> depths(kMemTempAlloc);
        SortDrawItems(drawItems, sorted, &depths);
        BuildBatches(sorted, tint, false, out);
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
            EXPECT_EQ(depths[5], 4) << "after the barrier, apart from the rest";
    }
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
