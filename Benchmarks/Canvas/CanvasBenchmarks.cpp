// A canvas of 10,000 images rebuilt (draw items, depths, batches, vertices and indices), against
// filling the same vertices into a plain array.
#include <benchmark/benchmark.h>

#include <vector>

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Runtime/Canvas/CanvasBatchBuilder.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Startup/EngineStartup.h"

namespace
{
struct CanvasBenchState
{
    std::vector<UIRenderItem> items;
    Mesh* quad = nullptr;
    // The same images, each with a mesh of its own (as every UI element has).
    std::vector<UIRenderItem> ownItems;
    std::vector<Mesh*> ownQuads;
};

bool CanvasBenchMaterialAlive(int32_t)
{
    return true;
}

CanvasBenchState& CanvasBench()
{
    static CanvasBenchState state;
    static bool done = false;
    if (done)
        return state;
    done = true;
    EngineStartup startup;
    startup.registerClasses = {&RegisterMeshClass};
    startup.lastStage = kEngineStartClasses;
    StartEngine(startup);
    Mesh* mesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
    const Vector3f positions[4] = {{0, 0, 0}, {32, 0, 0}, {32, 32, 0}, {0, 32, 0}};
    mesh->ResizeVerticesDefault(4, 1u << kShaderChannelVertex);
    mesh->SetVertices(positions, 4);
    const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
    mesh->SetTrianglesU16(indices, 6, 0, kPrimitiveTriangles);
    mesh->RecalculateBounds();
    state.quad = mesh;
    // A grid of 100 x 100 images, two textures alternating by row, one material.
    for (int i = 0; i < 10000; ++i)
    {
        UIRenderItem item;
        item.materials[0] = 1;
        item.subMeshCount = 1;
        item.texture = 1 + (i / 100) % 2;
        item.geometry = const_cast<SharedMeshData*>(&mesh->GetSharedData());
        item.subMeshes[0] = mesh->GetSubMesh(0);
        item.matrix.SetTranslate(Vector3f(float(i % 100) * 40.0f, float(i / 100) * 40.0f, 0.0f));
        item.localBounds.min = Vector3f(0, 0, 0);
        item.localBounds.max = Vector3f(32, 32, 0);
        item.UpdateCanvasBounds();
        state.items.push_back(item);
    }
    for (int i = 0; i < 10000; ++i)
    {
        Mesh* own = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
        own->ResizeVerticesDefault(4, 1u << kShaderChannelVertex);
        own->SetVertices(positions, 4);
        own->SetTrianglesU16(indices, 6, 0, kPrimitiveTriangles);
        own->RecalculateBounds();
        state.ownQuads.push_back(own);
        UIRenderItem item = state.items[size_t(i)];
        item.geometry = const_cast<SharedMeshData*>(&own->GetSharedData());
        item.subMeshes[0] = own->GetSubMesh(0);
        state.ownItems.push_back(item);
    }
    return state;
}

// Gathers, sorts, batches and writes the items' vertices as a canvas rebuild does.
template<class Items>
void CanvasBenchBuild(benchmark::State& s, const Items& items)
{
    dynamic_array<UIDrawItem> drawItems(kMemTempAlloc);
    dynamic_array<int32_t> sorted(kMemTempAlloc);
    std::vector<UIVertex> vertices(40000);
    std::vector<uint16_t> indices(60000);
    CanvasBatchOutput out;
    // A canvas keeps its sort scratch between builds.
    CanvasSortScratch* scratch = CreateCanvasSortScratch();
    for (auto _ : s)
    {
        GatherDrawItems(items.data(), int(items.size()), &CanvasBenchMaterialAlive, drawItems);
        SortDrawItems(drawItems, sorted, nullptr, scratch);
        BuildBatches(drawItems, sorted, 255, false, out);
        WriteCanvasGeometry(out, vertices.data(), indices.data(), false);
        benchmark::DoNotOptimize(vertices.data());
    }
    s.counters["batches"] = double(out.batches.size());
    DestroyCanvasSortScratch(scratch);
}

void BM_CanvasBuild10kImages(benchmark::State& s)
{
    CanvasBenchBuild(s, CanvasBench().items);
}
BENCHMARK(BM_CanvasBuild10kImages);

// Every image with its own mesh: a geometry reference per draw item, vertices read from 10,000 meshes.
void BM_CanvasBuild10kImagesOwnMeshes(benchmark::State& s)
{
    CanvasBenchBuild(s, CanvasBench().ownItems);
}
BENCHMARK(BM_CanvasBuild10kImagesOwnMeshes);

// The build cut after gather (0), sort (1), batches (2) and vertices (3).
void BM_CanvasPhases(benchmark::State& s)
{
    CanvasBenchState& bench = CanvasBench();
    dynamic_array<UIDrawItem> drawItems(kMemTempAlloc);
    dynamic_array<int32_t> sorted(kMemTempAlloc);
    std::vector<UIVertex> vertices(40000);
    std::vector<uint16_t> indices(60000);
    CanvasBatchOutput out;
    const int phase = int(s.range(0));
    CanvasSortScratch* scratch = CreateCanvasSortScratch();
    for (auto _ : s)
    {
        GatherDrawItems(bench.items.data(), int(bench.items.size()), &CanvasBenchMaterialAlive, drawItems);
        if (phase >= 1)
            SortDrawItems(drawItems, sorted, nullptr, scratch);
        if (phase >= 2)
            BuildBatches(drawItems, sorted, 255, false, out);
        // Whatever the phase, the geometry references the gather took are given back.
        if (phase >= 3)
            WriteCanvasGeometry(out, vertices.data(), indices.data(), false);
        else if (phase == 2)
            WriteCanvasGeometry(out, nullptr, nullptr, false);
        else
            ReleaseDrawItems(drawItems);
    }
    DestroyCanvasSortScratch(scratch);
}
BENCHMARK(BM_CanvasPhases)->DenseRange(0, 3);

// The plain fill of one image: its quad's four vertices through its matrix, and six indices.
inline void CanvasBenchFillQuad(const UIRenderItem& item, const VertexData& data, UIVertex* vertices, uint16_t* indices, size_t first)
{
    for (uint32_t i = 0; i < 4; ++i)
    {
        uint32_t stride = 0;
        const float* p = reinterpret_cast<const float*>(data.ChannelAt(kShaderChannelVertex, i, &stride));
        UIVertex& out = vertices[i];
        out.position = item.matrix.MultiplyPoint3(Vector3f(p[0], p[1], p[2]));
        out.normal = Vector3f(0, 0, -1);
        out.color = ColorRGBA32(255, 255, 255, 255);
        out.uv0 = Vector2f(0, 0);
        out.uv1 = Vector2f(0, 0);
        out.tangent = Vector4f(1, 0, 0, -1);
    }
    const uint16_t quad[6] = {0, 1, 2, 2, 3, 0};
    for (int j = 0; j < 6; ++j)
        indices[j] = uint16_t(first + quad[j]);
}

void BM_CanvasPlainVertexFill10kImages(benchmark::State& s)
{
    CanvasBenchState& bench = CanvasBench();
    std::vector<UIVertex> vertices(40000);
    std::vector<uint16_t> indices(60000);
    const VertexData& data = bench.quad->GetSharedData().m_VertexData;
    for (auto _ : s)
    {
        size_t v = 0, x = 0;
        for (const UIRenderItem& item : bench.items)
        {
            CanvasBenchFillQuad(item, data, vertices.data() + v, indices.data() + x, v);
            v += 4;
            x += 6;
        }
        benchmark::DoNotOptimize(vertices.data());
    }
}
BENCHMARK(BM_CanvasPlainVertexFill10kImages);

void BM_CanvasPlainVertexFill10kImagesOwnMeshes(benchmark::State& s)
{
    CanvasBenchState& bench = CanvasBench();
    std::vector<UIVertex> vertices(40000);
    std::vector<uint16_t> indices(60000);
    for (auto _ : s)
    {
        size_t v = 0, x = 0;
        for (size_t k = 0; k < bench.ownItems.size(); ++k)
        {
            const UIRenderItem& item = bench.ownItems[k];
            const VertexData& data = bench.ownQuads[k]->GetSharedData().m_VertexData;
            CanvasBenchFillQuad(item, data, vertices.data() + v, indices.data() + x, v);
            v += 4;
            x += 6;
        }
        benchmark::DoNotOptimize(vertices.data());
    }
}
BENCHMARK(BM_CanvasPlainVertexFill10kImagesOwnMeshes);
} // namespace

ZORVO_BENCHMARK_MAIN()
