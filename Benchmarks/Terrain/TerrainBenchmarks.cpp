// Terrain work against plain loops and plain Bullet.
//
// Pairs to compare (one run, on one core):
//   BM_PatchVertexFill / BM_PlainPatchVertexLoop   every level-0 patch of a 513^2 heightmap: 289 vertices
//                                                  with Sobel normals into one 32-byte strided buffer
//   BM_LodPass / BM_PlainLodDescent                4097^2 heightmap, 100 camera positions along a path:
//                                                  selection, neighbour limits and render walk against a
//                                                  plain recursive descent with the same error test
//   BM_TerrainVerticalRay / BM_BulletHeightfieldRay 10,000 vertical rays onto a 513^2 terrain through the
//                                                  physics module against Bullet's own ray test on the shape

#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Physics/IRaycast.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Terrain/ITerrainManager.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainLodTree.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/Physics/PhysicsTestSupport.h"

namespace
{
void RegisterTerrainBenchmarkClasses()
{
    RegisterTerrainClasses();
    RegisterTerrainColliderClass();
}

void StartTerrainBenchmarkEngine()
{
    StartPhysicsTestEngine(0, &RegisterTerrainBenchmarkClasses, [] {
        TerrainModuleStartup();
        TerrainPhysicsModuleStartup();
    });
}

int16_t RollingHeight(int x, int y)
{
    const float h = 0.5f + 0.25f * std::sin(float(x) * 0.021f) * std::cos(float(y) * 0.017f) + 0.2f * std::sin(float(x + y) * 0.0031f);
    return int16_t(std::clamp(h, 0.0f, 1.0f) * 32766.0f);
}

// A (16 << levels) + 1 square terrain of rolling hills with patch errors that halve per level down.
TerrainData* MakeTerrain(int levels, float scale)
{
    TerrainData* data = static_cast<TerrainData*>(ProduceObject(ClassID_TerrainData, 0, kMemBaseObject, kCreateObjectDefault));
    const int side = (16 << levels) + 1;
    dynamic_array<int16_t> samples(kMemTempAlloc);
    samples.resize_uninitialized(size_t(side) * size_t(side));
    for (int x = 0; x < side; ++x)
        for (int y = 0; y < side; ++y)
            samples[size_t(y) + size_t(x) * size_t(side)] = RollingHeight(x, y);
    dynamic_array<float> errors(kMemTempAlloc), ranges(kMemTempAlloc);
    for (int level = 0; level <= levels; ++level)
        for (int k = 0; k < (1 << (levels - level)) * (1 << (levels - level)); ++k)
        {
            errors.push_back(0.05f * float(1 << level));
            ranges.push_back(0.2f);
            ranges.push_back(0.8f);
        }
    data->GetHeightmap().SetData(side, side, levels, Vector3f(scale, 200, scale), samples, errors, ranges);
    return data;
}

struct PatchVertex
{
    float position[3];
    float normal[3];
    float uv[2];
};

// ---- Patch vertex fill ----------------------------------------------------------------------------

void BM_PatchVertexFill(benchmark::State& state)
{
    StartTerrainBenchmarkEngine();
    TerrainData* data = MakeTerrain(5, 1.0f);
    const Heightmap& heightmap = data->GetHeightmap();
    std::vector<PatchVertex> vertices(289);
    for (auto _ : state)
        for (int py = 0; py < 32; ++py)
            for (int px = 0; px < 32; ++px)
            {
                heightmap.FillPatchVertices(vertices[0].position, sizeof(PatchVertex), vertices[0].uv, sizeof(PatchVertex),
                                            vertices[0].normal, sizeof(PatchVertex), px, py, 0, nullptr);
                benchmark::DoNotOptimize(vertices.data());
            }
    DestroyObjectChecked(data);
}
BENCHMARK(BM_PatchVertexFill)->Unit(benchmark::kMillisecond);

void BM_PlainPatchVertexLoop(benchmark::State& state)
{
    StartTerrainBenchmarkEngine();
    TerrainData* data = MakeTerrain(5, 1.0f);
    const Heightmap& heightmap = data->GetHeightmap();
    const int16_t* raw = heightmap.GetRawHeights().data();
    const int side = heightmap.GetWidth();
    const float scaleY = heightmap.GetScale().y / 32766.0f;
    const auto h = [&](int x, int y) {
        x = std::clamp(x, 0, side - 1);
        y = std::clamp(y, 0, side - 1);
        return float(raw[y + x * side]) * scaleY;
    };
    std::vector<PatchVertex> vertices(289);
    for (auto _ : state)
        for (int py = 0; py < 32; ++py)
            for (int px = 0; px < 32; ++px)
            {
                PatchVertex* v = vertices.data();
                for (int i = 0; i <= 16; ++i)
                    for (int j = 0; j <= 16; ++j, ++v)
                    {
                        const int x = 16 * px + i, y = 16 * py + j;
                        v->position[0] = float(x);
                        v->position[1] = h(x, y);
                        v->position[2] = float(y);
                        v->uv[0] = float(x) / float(side - 1);
                        v->uv[1] = float(y) / float(side - 1);
                        const float gx = (h(x + 1, y - 1) + 2 * h(x + 1, y) + h(x + 1, y + 1)) - (h(x - 1, y - 1) + 2 * h(x - 1, y) + h(x - 1, y + 1));
                        const float gz = (h(x - 1, y + 1) + 2 * h(x, y + 1) + h(x + 1, y + 1)) - (h(x - 1, y - 1) + 2 * h(x, y - 1) + h(x + 1, y - 1));
                        const float length = std::sqrt(gx * gx + 64 + gz * gz);
                        v->normal[0] = -gx / length;
                        v->normal[1] = 8 / length;
                        v->normal[2] = -gz / length;
                    }
                benchmark::DoNotOptimize(vertices.data());
            }
    DestroyObjectChecked(data);
}
BENCHMARK(BM_PlainPatchVertexLoop)->Unit(benchmark::kMillisecond);

// ---- LOD pass -------------------------------------------------------------------------------------

TerrainLodView PathView(int frame)
{
    TerrainLodView view;
    const float t = float(frame) / 100.0f;
    view.position = Vector3f(200 + 3600 * t, 60 + 40 * std::sin(t * 6.0f), 300 + 3000 * t * t);
    view.nearClip = 0.3f;
    view.fieldOfView = 60;
    view.viewportHeight = 1080;
    return view;
}

void BM_LodPass(benchmark::State& state)
{
    StartTerrainBenchmarkEngine();
    TerrainData* data = MakeTerrain(8, 1.0f);
    TerrainLodTree tree(*data, Vector3f(0, 0, 0));
    int drawn = 0;
    for (auto _ : state)
        for (int frame = 0; frame < 100; ++frame)
        {
            tree.ComputeLod(PathView(frame), 0, 5.0f, 1000.0f);
            tree.EnforceNeighbourLimits();
            tree.Render([&drawn](TerrainLodNode&) { ++drawn; });
        }
    benchmark::DoNotOptimize(drawn);
    state.counters["drawn_per_frame"] = double(drawn) / double(state.iterations() * 100);
    DestroyObjectChecked(data);
}
BENCHMARK(BM_LodPass)->Unit(benchmark::kMillisecond);

struct PlainLodNode
{
    AABB bounds;
    float error;
    int level;
    int state;
};

void BM_PlainLodDescent(benchmark::State& state)
{
    StartTerrainBenchmarkEngine();
    TerrainData* data = MakeTerrain(8, 1.0f);
    const Heightmap& heightmap = data->GetHeightmap();
    const int levels = heightmap.GetLevels();
    std::vector<PlainLodNode> nodes(size_t(heightmap.GetPatchCount()));
    for (int level = 0; level <= levels; ++level)
        for (int y = 0; y < (1 << (levels - level)); ++y)
            for (int x = 0; x < (1 << (levels - level)); ++x)
            {
                PlainLodNode& node = nodes[size_t(heightmap.GetPatchIndex(x, y, level))];
                node = PlainLodNode{heightmap.GetPatchBounds(x, y, level), heightmap.GetPatchError(x, y, level), level, 0};
            }
    int drawn = 0;
    for (auto _ : state)
        for (int frame = 0; frame < 100; ++frame)
        {
            const TerrainLodView view = PathView(frame);
            const float k = 1080.0f / (2.0f * 5.0f * std::tan(view.fieldOfView * 3.14159265f / 360.0f));
            struct Descent
            {
                const Heightmap& heightmap;
                std::vector<PlainLodNode>& nodes;
                Vector3f camera;
                float k;
                int& drawn;
                void Visit(int x, int y, int level)
                {
                    PlainLodNode& node = nodes[size_t(heightmap.GetPatchIndex(x, y, level))];
                    float d2 = 0;
                    for (int a = 0; a < 3; ++a)
                    {
                        const float d = std::fabs(camera[a] - node.bounds.m_Center[a]) - node.bounds.m_Extent[a];
                        if (d > 0)
                            d2 += d * d;
                    }
                    const float limit = k * node.error;
                    if (d2 > limit * limit || level == 0)
                    {
                        node.state = 2;
                        ++drawn;
                        return;
                    }
                    node.state = 1;
                    for (int c = 0; c < 4; ++c)
                        Visit(2 * x + (c & 1), 2 * y + (c >> 1), level - 1);
                }
            } descent{heightmap, nodes, view.position, k, drawn};
            descent.Visit(0, 0, levels);
        }
    benchmark::DoNotOptimize(drawn);
    state.counters["drawn_per_frame"] = double(drawn) / double(state.iterations() * 100);
    DestroyObjectChecked(data);
}
BENCHMARK(BM_PlainLodDescent)->Unit(benchmark::kMillisecond);

// ---- Vertical rays --------------------------------------------------------------------------------

void BM_TerrainVerticalRay(benchmark::State& state)
{
    StartTerrainBenchmarkEngine();
    TerrainData* data = MakeTerrain(5, 2.0f);
    data->PostLoad(0);
    Zorvo::GameObject* go = GetITerrainManager()->CreateTerrainObject(*data);
    PhysicsManager& manager = GetPhysicsManager();
    RaycastHit hit;
    float sum = 0;
    for (auto _ : state)
        for (int i = 0; i < 10000; ++i)
        {
            const float x = float((i * 37) % 1021) * 1.0f, z = float((i * 53) % 1019) * 1.0f;
            if (manager.Raycast(Ray(Vector3f(x, 500, z), Vector3f(0, -1, 0)), hit, 1000, -1, 0))
                sum += hit.point.y;
        }
    benchmark::DoNotOptimize(sum);
    DestroyPhysicsObject(*go);
    DestroyObjectChecked(data);
}
BENCHMARK(BM_TerrainVerticalRay)->Unit(benchmark::kMillisecond);

void BM_BulletHeightfieldRay(benchmark::State& state)
{
    StartTerrainBenchmarkEngine();
    const int side = 513;
    std::vector<float> heights(size_t(side) * size_t(side));
    for (int x = 0; x < side; ++x)
        for (int y = 0; y < side; ++y)
            heights[size_t(y) * size_t(side) + size_t(x)] = float(RollingHeight(x, y));
    btHeightfieldTerrainShape shape(side, side, heights.data(), 0.0f, 32766.0f, 1, false);
    shape.setLocalScaling(btVector3(2.0f, 200.0f / 32766.0f, 2.0f));
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    btCollisionObject object;
    object.setCollisionShape(&shape);
    btTransform pose;
    pose.setIdentity();
    pose.setOrigin(btVector3(512, 100, 512));
    object.setWorldTransform(pose);
    world.addCollisionObject(&object);
    world.updateAabbs();
    float sum = 0;
    for (auto _ : state)
        for (int i = 0; i < 10000; ++i)
        {
            const float x = float((i * 37) % 1021) * 1.0f, z = float((i * 53) % 1019) * 1.0f;
            const btVector3 from(x, 500, z), to(x, -500, z);
            btCollisionWorld::ClosestRayResultCallback callback(from, to);
            callback.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
            world.rayTest(from, to, callback);
            if (callback.hasHit())
                sum += callback.m_hitPointWorld.y();
        }
    benchmark::DoNotOptimize(sum);
    world.removeCollisionObject(&object);
}
BENCHMARK(BM_BulletHeightfieldRay)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
