// Terrain work against plain loops and plain Bullet.
//
// Pairs to compare (one run, on one core):
//   BM_PatchVertexFill / BM_PlainPatchVertexLoop   every level-0 patch of a 513^2 heightmap: 289 vertices
//                                                  with Sobel normals into one 32-byte strided buffer
//   BM_LodPass / BM_PlainLodDescent                4097^2 heightmap, 100 camera positions along a path:
//                                                  selection, neighbour limits and render walk against a
//                                                  plain recursive descent with the same error test
//   BM_LodPass / BM_PlainLodDescentWithLimits      the same path against plain code doing the same work:
//                                                  descent, neighbour limits and a walk taking the masks
//                                                  (both draw the same patches)
//   BM_TerrainVerticalRay / BM_BulletHeightfieldRay 10,000 vertical rays onto a 513^2 terrain through the
//                                                  physics module against Bullet's own ray test on the shape
//   BM_TerrainVerticalRay / BM_BulletTurnedHeightfieldRay  the same rays against Bullet's field laid out as the
//                                                  physics module lays it out (turned a quarter, columns reversed)
//   BM_BaseMap8Layers / BM_PlainBaseMapBlend       a 512^2 base map mixed from 8 layers (64^2 tiled
//                                                  textures, two 512^2 control maps) against a plain
//                                                  fixed-point blend loop over the same texels and weights
//   BM_BillboardMeshFill / BM_PlainBillboardVertexLoop  16,383 far mesh trees written as billboard quads into
//                                                  a mesh (with indices) against a plain loop writing the same
//                                                  32-byte vertices and indices into arrays

#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Physics/IRaycast.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Terrain/ITerrainManager.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainLodTree.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainTreeRenderer.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/Physics/PhysicsTestSupport.h"

namespace
{
void RegisterTerrainBenchmarkClasses()
{
    RegisterTexture2DClass();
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

// The same work as the pass in plain code: the descent hiding what lies below a drawn node, the
// neighbour limits (a drawn node whose same-level neighbour lies under a drawn grandparent-level node
// splits that node), and a walk over the drawn nodes taking their neighbour masks.
void BM_PlainLodDescentWithLimits(benchmark::State& state)
{
    StartTerrainBenchmarkEngine();
    TerrainData* data = MakeTerrain(8, 1.0f);
    const Heightmap& heightmap = data->GetHeightmap();
    const int levels = heightmap.GetLevels();
    struct Plain
    {
        std::vector<PlainLodNode> nodes;
        std::vector<int> offsets;
        int levels = 0;
        Vector3f camera;
        float k = 0;
        int drawn = 0, masks = 0;
        PlainLodNode* At(int x, int y, int level)
        {
            const int side = 1 << (levels - level);
            if (x < 0 || y < 0 || x >= side || y >= side)
                return nullptr;
            return &nodes[size_t(offsets[size_t(level)] + x + y * side)];
        }
        int X(const PlainLodNode& n) const { return int(&n - nodes.data() - offsets[size_t(n.level)]) % (1 << (levels - n.level)); }
        int Y(const PlainLodNode& n) const { return int(&n - nodes.data() - offsets[size_t(n.level)]) / (1 << (levels - n.level)); }
        void Hide(int x, int y, int level)
        {
            if (level == 0)
                return;
            for (int c = 0; c < 4; ++c)
            {
                PlainLodNode& child = *At(2 * x + (c & 1), 2 * y + (c >> 1), level - 1);
                if (child.state != 0)
                {
                    child.state = 0;
                    Hide(2 * x + (c & 1), 2 * y + (c >> 1), level - 1);
                }
            }
        }
        void Select(int x, int y, int level)
        {
            PlainLodNode& node = *At(x, y, level);
            const float d2 = SqrDistance(node.bounds);
            const float limit = k * node.error;
            if (d2 > limit * limit || level == 0)
            {
                node.state = 2;
                Hide(x, y, level);
                return;
            }
            node.state = 1;
            for (int c = 0; c < 4; ++c)
                Select(2 * x + (c & 1), 2 * y + (c >> 1), level - 1);
        }
        float SqrDistance(const AABB& box) const
        {
            float d2 = 0;
            for (int a = 0; a < 3; ++a)
            {
                const float d = std::fabs(camera[a] - box.m_Center[a]) - box.m_Extent[a];
                if (d > 0)
                    d2 += d * d;
            }
            return d2;
        }
        void RestrictDrawn(int x, int y, int level)
        {
            static constexpr int dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, 1, -1};
            for (int d = 0; d < 4; ++d)
            {
                const PlainLodNode* n = At(x + dx[d], y + dy[d], level);
                if (n == nullptr || n->state != 0 || level == levels)
                    continue;
                const int px = (x + dx[d]) / 2, py = (y + dy[d]) / 2;
                if (At(px, py, level + 1)->state == 0)
                    ForceSplit(px, py, level + 1);
            }
        }
        void ForceSplit(int x, int y, int level)
        {
            if (level >= levels)
                return;
            const int px = x / 2, py = y / 2;
            PlainLodNode& parent = *At(px, py, level + 1);
            if (parent.state == 0)
                ForceSplit(px, py, level + 1);
            if (parent.state != 2)
                return;
            parent.state = 1;
            for (int c = 0; c < 4; ++c)
            {
                At(2 * px + (c & 1), 2 * py + (c >> 1), level)->state = 2;
                Hide(2 * px + (c & 1), 2 * py + (c >> 1), level);
            }
            for (int c = 0; c < 4; ++c)
                if (At(2 * px + (c & 1), 2 * py + (c >> 1), level)->state == 2)
                    RestrictDrawn(2 * px + (c & 1), 2 * py + (c >> 1), level);
        }
        void Restrict(int x, int y, int level)
        {
            const int s = At(x, y, level)->state;
            if (s == 2)
                RestrictDrawn(x, y, level);
            else if (s == 1)
                for (int c = 0; c < 4; ++c)
                    Restrict(2 * x + (c & 1), 2 * y + (c >> 1), level - 1);
        }
        void Walk(int x, int y, int level)
        {
            static constexpr int dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, 1, -1};
            const int s = At(x, y, level)->state;
            if (s == 2)
            {
                ++drawn;
                for (int d = 0; d < 4; ++d)
                {
                    const PlainLodNode* n = At(x + dx[d], y + dy[d], level);
                    if (n == nullptr || n->state != 0)
                        masks += 1 << d;
                }
            }
            else if (s == 1)
                for (int c = 0; c < 4; ++c)
                    Walk(2 * x + (c & 1), 2 * y + (c >> 1), level - 1);
        }
    } plain;
    plain.levels = levels;
    plain.nodes.resize(size_t(heightmap.GetPatchCount()));
    for (int level = 0; level <= levels; ++level)
    {
        plain.offsets.push_back(heightmap.GetPatchIndex(0, 0, level));
        for (int y = 0; y < (1 << (levels - level)); ++y)
            for (int x = 0; x < (1 << (levels - level)); ++x)
                *plain.At(x, y, level) = PlainLodNode{heightmap.GetPatchBounds(x, y, level), heightmap.GetPatchError(x, y, level), level, 0};
    }
    for (auto _ : state)
        for (int frame = 0; frame < 100; ++frame)
        {
            const TerrainLodView view = PathView(frame);
            plain.camera = view.position;
            plain.k = 1080.0f / (2.0f * 5.0f * std::tan(view.fieldOfView * 3.14159265f / 360.0f));
            plain.Select(0, 0, levels);
            plain.Restrict(0, 0, levels);
            plain.Walk(0, 0, levels);
        }
    benchmark::DoNotOptimize(plain.masks);
    state.counters["drawn_per_frame"] = double(plain.drawn) / double(state.iterations() * 100);
    DestroyObjectChecked(data);
}
BENCHMARK(BM_PlainLodDescentWithLimits)->Unit(benchmark::kMillisecond);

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

// The 10,000 vertical rays of BM_TerrainVerticalRay against a Bullet world holding only the shape at the pose.
void TimeBulletRays(benchmark::State& state, btCollisionShape& shape, const btTransform& pose)
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    btCollisionObject object;
    object.setCollisionShape(&shape);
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
    btTransform pose;
    pose.setIdentity();
    pose.setOrigin(btVector3(512, 100, 512));
    TimeBulletRays(state, shape, pose);
}
BENCHMARK(BM_BulletHeightfieldRay)->Unit(benchmark::kMillisecond);

// The same rays against the field as the physics module lays it out: samples in Bullet's row order
// with the columns reversed, the shape turned a quarter about y and placed by its centre.
void BM_BulletTurnedHeightfieldRay(benchmark::State& state)
{
    StartTerrainBenchmarkEngine();
    const int side = 513;
    std::vector<float> heights(size_t(side) * size_t(side));
    float low = 32766, high = 0;
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c)
        {
            const float h = float(RollingHeight(r, c));
            heights[size_t(r) * size_t(side) + size_t(side - 1 - c)] = h;
            low = std::min(low, h);
            high = std::max(high, h);
        }
    btHeightfieldTerrainShape shape(side, side, heights.data(), low, high, 1, false);
    shape.setLocalScaling(btVector3(2.0f, 200.0f / 32766.0f, 2.0f));
    TimeBulletRays(state, shape,
                   btTransform(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI), btVector3(512, 0.5f * (low + high) * 200.0f / 32766.0f, 512)));
}
BENCHMARK(BM_BulletTurnedHeightfieldRay)->Unit(benchmark::kMillisecond);

// ---- Base map ---------------------------------------------------------------------------------------

constexpr int kBaseLayers = 8, kBaseSize = 512, kLayerSide = 64;

ColorRGBA32 LayerTexel(int layer, int x, int y)
{
    return ColorRGBA32(uint8_t(x * 4 + layer * 20), uint8_t(y * 4 + layer * 7), uint8_t((x ^ y) * 3 + layer), 255);
}

// Weight of layer k at alphamap texel (x, y): the eight layers share 255 in bands that move across.
uint8_t LayerWeight(int k, int x, int y)
{
    const int band = ((x / 64) + (y / 64)) % kBaseLayers;
    return uint8_t(k == band ? 191 : k == (band + 1) % kBaseLayers ? 64 : 0);
}

TerrainData* MakeSplatTerrain(std::vector<Texture2D*>& textures)
{
    TerrainData* data = MakeTerrain(5, 1.0f); // 513^2 samples, 512 units
    SplatDatabase& splat = data->GetSplatDatabase();
    splat.m_AlphamapResolution = kBaseSize;
    splat.m_BaseMapResolution = kBaseSize;
    for (int k = 0; k < kBaseLayers; ++k)
    {
        Texture2D* texture = static_cast<Texture2D*>(ProduceObject(ClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
        texture->InitTexture(kLayerSide, kLayerSide, kTexFormatRGBA32, Texture2D::kMipmapMask);
        std::vector<ColorRGBA32> pixels;
        for (int y = 0; y < kLayerSide; ++y)
            for (int x = 0; x < kLayerSide; ++x)
                pixels.push_back(LayerTexel(k, x, y));
        texture->SetPixels32(0, pixels.data(), int(pixels.size()));
        textures.push_back(texture);
        SplatPrototype layer;
        layer.texture = PPtr<Texture2D>(texture->GetInstanceID());
        layer.tileSize = Vector2f(64, 64); // 8 tiles across
        splat.m_Splats.push_back(layer);
    }
    for (int map = 0; map < kBaseLayers / 4; ++map)
    {
        Texture2D* control = static_cast<Texture2D*>(ProduceObject(ClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
        control->InitTexture(kBaseSize, kBaseSize, kTexFormatARGB32, 0);
        std::vector<ColorRGBA32> pixels;
        for (int y = 0; y < kBaseSize; ++y)
            for (int x = 0; x < kBaseSize; ++x)
                pixels.push_back(ColorRGBA32(LayerWeight(map * 4, x, y), LayerWeight(map * 4 + 1, x, y), LayerWeight(map * 4 + 2, x, y),
                                             LayerWeight(map * 4 + 3, x, y)));
        control->SetPixels32(0, pixels.data(), int(pixels.size()));
        textures.push_back(control);
        splat.m_AlphaTextures.push_back(PPtr<Texture2D>(control->GetInstanceID()));
    }
    splat.SetMaterialRequiresSmoothness(false);
    splat.SetMaterialRequiresMetallic(false);
    return data;
}

void BM_BaseMap8Layers(benchmark::State& state)
{
    StartTerrainBenchmarkEngine();
    std::vector<Texture2D*> textures;
    TerrainData* data = MakeSplatTerrain(textures);
    for (auto _ : state)
    {
        data->GetSplatDatabase().RecalculateBasemap(false);
        benchmark::DoNotOptimize(data->GetSplatDatabase().GetBasemap());
    }
    DestroyObjectChecked(data);
    for (Texture2D* texture : textures)
        DestroyObjectChecked(texture);
}
BENCHMARK(BM_BaseMap8Layers)->Unit(benchmark::kMillisecond);

// The same mix written plainly: nearest weights, every layer stepped in 16.16 across its tiles,
// channel times weight shifted by 8 and summed, and the mip levels of the result box-filtered.
void BM_PlainBaseMapBlend(benchmark::State& state)
{
    std::vector<std::vector<ColorRGBA32>> layers(kBaseLayers);
    for (int k = 0; k < kBaseLayers; ++k)
        for (int y = 0; y < kLayerSide; ++y)
            for (int x = 0; x < kLayerSide; ++x)
                layers[size_t(k)].push_back(LayerTexel(k, x, y));
    std::vector<uint8_t> weights(size_t(kBaseSize) * kBaseSize * kBaseLayers);
    for (int y = 0; y < kBaseSize; ++y)
        for (int x = 0; x < kBaseSize; ++x)
            for (int k = 0; k < kBaseLayers; ++k)
                weights[(size_t(y) * kBaseSize + size_t(x)) * kBaseLayers + size_t(k)] = LayerWeight(k, x, y);
    std::vector<ColorRGBA32> out(size_t(kBaseSize) * kBaseSize);
    const int step = int(8.0f * float(kLayerSide) / float(kBaseSize) * 65536.0f);
    const int mask = kLayerSide * 65536 - 1;
    for (auto _ : state)
    {
        int v = step / 2;
        for (int row = 0; row < kBaseSize; ++row, v = (v + step) & mask)
        {
            int u = step / 2;
            for (int col = 0; col < kBaseSize; ++col, u = (u + step) & mask)
            {
                const uint8_t* w = &weights[(size_t(row) * kBaseSize + size_t(col)) * kBaseLayers];
                int sum[4] = {0, 0, 0, 0};
                for (int k = 0; k < kBaseLayers; ++k)
                {
                    const ColorRGBA32& c = layers[size_t(k)][size_t(v >> 16) * kLayerSide + size_t(u >> 16)];
                    sum[0] += (int(c.r) * w[k]) >> 8;
                    sum[1] += (int(c.g) * w[k]) >> 8;
                    sum[2] += (int(c.b) * w[k]) >> 8;
                    sum[3] += (int(c.a) * w[k]) >> 8;
                }
                out[size_t(row) * kBaseSize + size_t(col)] = ColorRGBA32(uint8_t(std::min(sum[0], 255)), uint8_t(std::min(sum[1], 255)),
                                                                         uint8_t(std::min(sum[2], 255)), uint8_t(std::min(sum[3], 255)));
            }
        }
        // The mip chain, as the texture's upload builds it.
        std::vector<ColorRGBA32> level = out, next;
        for (int side = kBaseSize / 2; side >= 1; side /= 2)
        {
            next.assign(size_t(side) * size_t(side), ColorRGBA32());
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                    for (int ch = 0; ch < 4; ++ch)
                    {
                        const int from = side * 2;
                        const int s = level[size_t(2 * y) * from + size_t(2 * x)][ch] + level[size_t(2 * y) * from + size_t(2 * x + 1)][ch] +
                                      level[size_t(2 * y + 1) * from + size_t(2 * x)][ch] + level[size_t(2 * y + 1) * from + size_t(2 * x + 1)][ch];
                        next[size_t(y) * side + size_t(x)][ch] = uint8_t((s + 2) / 4);
                    }
            level.swap(next);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(level.data());
    }
}
BENCHMARK(BM_PlainBaseMapBlend)->Unit(benchmark::kMillisecond);

// ---- Billboard mesh fill ---------------------------------------------------------------------------

constexpr size_t kBillboardTrees = 16383;

struct BillboardForest
{
    std::vector<TreeDatabase::Prototype> prototypes;
    dynamic_array<TreeInstance> instances{kMemTempAlloc};
    std::vector<Rectf> areas{Rectf(0.01f, 0, 0.48f, 1), Rectf(0.51f, 0, 0.48f, 1)};
    std::vector<uint32_t> list;
};

const BillboardForest& Forest()
{
    static BillboardForest forest = [] {
        BillboardForest f;
        f.prototypes.resize(2);
        for (size_t i = 0; i < 2; ++i)
        {
            TreeDatabase::Prototype& p = f.prototypes[i];
            p.kind = kTreePrototypeMesh;
            p.treeHeight = 10.0f + float(i) * 4.0f;
            p.treeVisibleHeight = 9.0f;
            p.treeWidth = 6.0f;
        }
        uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / 16777216.0f;
        };
        for (size_t i = 0; i < kBillboardTrees; ++i)
        {
            TreeInstance tree;
            tree.position = Vector3f(next(), next() * 0.2f, next());
            tree.widthScale = 0.8f + next() * 0.4f;
            tree.heightScale = 0.8f + next() * 0.4f;
            tree.color = ColorRGBA32(uint8_t(200 + i % 50), 230, 210, 255);
            tree.lightmapColor = ColorRGBA32(240, 240, uint8_t(220 + i % 30), 255);
            tree.index = int32_t(i & 1);
            f.instances.push_back(tree);
            f.list.push_back(uint32_t(i));
        }
        return f;
    }();
    return forest;
}

void BM_BillboardMeshFill(benchmark::State& state)
{
    StartTerrainBenchmarkEngine();
    const BillboardForest& forest = Forest();
    Mesh* mesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
    for (auto _ : state)
    {
        FillTreeBillboardMesh(*mesh, forest.instances, forest.prototypes, &forest.areas, Vector3f(0, 0, 0),
                              Vector3f(2000, 200, 2000), forest.list.data(), forest.list.size(), true);
        benchmark::DoNotOptimize(mesh->GetVertexCount());
    }
    DestroyObjectChecked(mesh);
}
BENCHMARK(BM_BillboardMeshFill)->Unit(benchmark::kMillisecond);

struct PlainBillboardVertex
{
    float position[3];
    uint32_t colour;
    float uv0[2];
    float uv1[2];
};

void BM_PlainBillboardVertexLoop(benchmark::State& state)
{
    const BillboardForest& forest = Forest();
    std::vector<PlainBillboardVertex> vertices(kBillboardTrees * 4);
    std::vector<uint16_t> indices(kBillboardTrees * 6);
    for (auto _ : state)
    {
        float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
        for (size_t i = 0; i < forest.list.size(); ++i)
        {
            const TreeInstance& tree = forest.instances[forest.list[i]];
            const TreeDatabase::Prototype& p = forest.prototypes[size_t(tree.index)];
            const Rectf& area = forest.areas[size_t(tree.index)];
            const float x = tree.position.x * 2000.0f, y = tree.position.y * 200.0f, z = tree.position.z * 2000.0f;
            const float W = tree.widthScale, H = tree.heightScale;
            const float M = std::max(p.treeHeight, p.treeWidth), pad = (M - p.treeHeight) * 0.5f;
            const float half = W * M * 0.5f, side = W * p.treeWidth * 0.5f;
            const float low = -H * (p.treeHeight - p.treeVisibleHeight + pad), high = H * (p.treeVisibleHeight + pad);
            uint32_t colour = 0;
            const uint8_t c[4] = {tree.color.r, tree.color.g, tree.color.b, tree.color.a};
            const uint8_t l[4] = {tree.lightmapColor.r, tree.lightmapColor.g, tree.lightmapColor.b, tree.lightmapColor.a};
            for (int k = 0; k < 4; ++k)
                colour |= uint32_t(std::lround(float(c[k]) / 255.0f * (float(l[k]) / 255.0f) * 255.0f)) << (8 * k);
            PlainBillboardVertex* v = &vertices[i * 4];
            const float u[4] = {area.x, area.x + area.width, area.x, area.x + area.width};
            const float oy[4] = {low, low, high, high};
            for (int k = 0; k < 4; ++k)
                v[k] = PlainBillboardVertex{{x, y, z}, colour, {u[k], k < 2 ? -half : half}, {(k & 1) ? side : -side, oy[k]}};
            uint16_t* n = &indices[i * 6];
            const uint16_t b = uint16_t(i * 4);
            n[0] = b;
            n[1] = uint16_t(b + 1);
            n[2] = uint16_t(b + 2);
            n[3] = uint16_t(b + 2);
            n[4] = uint16_t(b + 1);
            n[5] = uint16_t(b + 3);
            const float cy = y + H * (p.treeVisibleHeight - p.treeHeight * 0.5f), ey = H * p.treeHeight * 0.5f;
            lo[0] = std::min(lo[0], x - side);
            hi[0] = std::max(hi[0], x + side);
            lo[1] = std::min(lo[1], cy - ey);
            hi[1] = std::max(hi[1], cy + ey);
            lo[2] = std::min(lo[2], z - side);
            hi[2] = std::max(hi[2], z + side);
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
        benchmark::DoNotOptimize(lo);
        benchmark::DoNotOptimize(hi);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainBillboardVertexLoop)->Unit(benchmark::kMillisecond);
} // namespace

ZORVO_BENCHMARK_MAIN()
