// Cuts random carving obstacles (boxes and capsules, turned and tilted) out of fixture tiles: every
// carved tile must have the size its header gives and be accepted by the runtime mesh.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/NavMesh/NavMeshCarveTile.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/NavMesh/NavMeshQuery.h"
#include "Tests/Fuzz/NavMeshFixtures.h"
#include "Tests/Fuzz/SeedFiles.h"

namespace
{
std::vector<NavMeshFixture> MakeFixtures()
{
    std::vector<NavMeshFixture> out(3);
    const std::vector<std::string> open(8, std::string(8, '.'));
    out[0].tiles = BuildNavMapTiles(open, out[0].settings);
    out[1].settings.detailCentres = true;
    out[1].settings.height = [](float x, float z) { return 0.2f * x + 0.3f * std::sin(z); };
    out[1].tiles = BuildNavMapTiles(open, out[1].settings);
    out[2].settings.detailCentres = true;
    out[2].tiles = BuildNavMapTiles({"..#.....", "..#.1...", "..#.11..", "........", "#####...", "..2.....", "..2..#..", "........"},
                                    out[2].settings);
    return out;
}

float Byte(const uint8_t*& p, const uint8_t* end, float lo, float hi)
{
    const uint8_t v = p < end ? *p++ : 0;
    return lo + (hi - lo) * float(v) / 255.0f;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const NavMeshFixture* fixture = PickNavMeshFixture(data, size, [] { return MakeFixtures(); });
    if (fixture == nullptr)
        return 0;
    const std::vector<unsigned char>& blob = fixture->tiles[0].data;
    const uint8_t* p = data + 1;
    const uint8_t* end = data + size;
    std::vector<NavMeshObstacleShape> shapes;
    while (p < end && shapes.size() < 16)
    {
        NavMeshObstacleShape s{};
        s.shape = *p++ % 3; // 2 is not a shape: it carves nothing
        const float c[3] = {Byte(p, end, -2, 10), Byte(p, end, -2, 4), Byte(p, end, -2, 10)};
        const float e[3] = {Byte(p, end, 0, 3), Byte(p, end, 0, 3), Byte(p, end, 0, 3)};
        const float yaw = Byte(p, end, 0, 6.2831853f);
        const float tilt = Byte(p, end, -1.5707963f, 1.5707963f);
        // Rotation: tilt about z, then yaw about y.
        const float cy = std::cos(yaw), sy = std::sin(yaw), ct = std::cos(tilt), st = std::sin(tilt);
        const float x[3] = {cy * ct, st, -sy * ct};
        const float y[3] = {-cy * st, ct, sy * st};
        const float z[3] = {sy, 0, cy};
        for (int i = 0; i < 3; ++i)
        {
            s.center[i] = c[i];
            s.extents[i] = e[i];
            s.xAxis[i] = x[i];
            s.yAxis[i] = y[i];
            s.zAxis[i] = z[i];
            const float half = std::fabs(x[i]) * e[0] + std::fabs(y[i]) * e[1] + std::fabs(z[i]) * e[2];
            s.boundsMin[i] = c[i] - half;
            s.boundsMax[i] = c[i] + half;
        }
        shapes.push_back(s);
    }
    void* carved = nullptr;
    int carvedSize = 0;
    const int status = CarveTile(carved, carvedSize, blob.data(), int(blob.size()), int(shapes.size()), shapes.data(),
                                 fixture->settings.walkableHeight, fixture->settings.walkableRadius, 8.0f);
    if (status != 0)
    {
        if (carved != nullptr)
            std::abort();
        return 0;
    }
    if (carved == nullptr)
        return 0;
    const NavMeshTileHeader& header = *static_cast<const NavMeshTileHeader*>(carved);
    if (ComputeNavMeshTileDataSize(header) != size_t(carvedSize) || header.bvNodeCount != 0)
        std::abort();
    dtNavMesh mesh;
    mesh.init(NavMapParams(fixture->settings));
    NavPolyRef ref = 0;
    if (NavStatusFailed(mesh.addTile(static_cast<unsigned char*>(carved), carvedSize, kNavTileFreeData, 1, &ref)))
        std::abort(); // every carved tile must pass the mesh's checks
    dtNavMeshQuery query;
    query.init(&mesh, 256);
    dtQueryFilter filter;
    const float centre[3] = {4, 0, 4}, ext[3] = {4, 4, 4};
    NavPolyRef nearest = 0;
    float point[3];
    query.findNearestPoly(centre, ext, &filter, &nearest, point);
    mesh.removeTile(ref, nullptr, nullptr);
    return 0;
}

#ifdef NAV_MESH_CARVE_SEEDS
// The seed writer: obstacles over each fixture in the harness's bytes: a box on every wall cell of
// the walled fixture (row r and column c of a map lie at z = r and x = c), a capsule at the centre,
// a turned and a tilted box, one over the whole tile, a sliver, one beside the tile and sixteen at
// once along the diagonal.
#include <cstdio>
#include <fstream>

namespace
{
struct Obstacle
{
    uint8_t shape; // 0 box, 1 capsule
    float centre[3], extents[3], yaw, tilt;
};

uint8_t Encode(float v, float lo, float hi)
{
    return uint8_t(std::lround(std::clamp((v - lo) / (hi - lo), 0.0f, 1.0f) * 255.0f));
}

std::vector<uint8_t> Seed(uint8_t fixture, const std::vector<Obstacle>& obstacles)
{
    std::vector<uint8_t> out = {fixture};
    for (const Obstacle& o : obstacles)
    {
        out.push_back(o.shape);
        out.push_back(Encode(o.centre[0], -2, 10));
        out.push_back(Encode(o.centre[1], -2, 4));
        out.push_back(Encode(o.centre[2], -2, 10));
        for (const float e : o.extents)
            out.push_back(Encode(e, 0, 3));
        out.push_back(Encode(o.yaw, 0, 6.2831853f));
        out.push_back(Encode(o.tilt, -1.5707963f, 1.5707963f));
    }
    return out;
}

bool WriteSeeds(const std::string& folder)
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
    const std::vector<std::pair<int, int>> walls = {{0, 2}, {1, 2}, {2, 2}, {4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}, {6, 5}};
    std::vector<Obstacle> onWalls;
    for (const auto& [row, column] : walls)
        onWalls.push_back({0, {column + 0.5f, 0.5f, row + 0.5f}, {0.5f, 1.0f, 0.5f}, 0, 0});
    seeds.push_back({"walls", Seed(2, onWalls)});
    for (uint8_t fixture = 0; fixture < 3; ++fixture)
    {
        const std::string f = std::to_string(fixture);
        seeds.push_back({"capsule-" + f, Seed(fixture, {{1, {4, 0.5f, 4}, {0.6f, 1.2f, 0.6f}, 0, 0}})});
        seeds.push_back({"turned-" + f, Seed(fixture, {{0, {3, 0.5f, 5}, {1.5f, 0.8f, 0.4f}, 0.7f, 0}})});
        seeds.push_back({"tilted-" + f, Seed(fixture, {{0, {5, 0.3f, 3}, {1.0f, 0.5f, 1.0f}, 1.2f, 0.5f},
                                                        {1, {2, 0.5f, 6}, {0.4f, 1.0f, 0.4f}, 0, -0.8f}})});
        seeds.push_back({"whole-" + f, Seed(fixture, {{0, {4, 0.5f, 4}, {3, 3, 3}, 0, 0}})});
        seeds.push_back({"sliver-" + f, Seed(fixture, {{0, {4, 0.5f, 4}, {0.02f, 1, 2.5f}, 0.3f, 0}})});
        seeds.push_back({"beside-" + f, Seed(fixture, {{0, {9.5f, 0.5f, -1.5f}, {0.5f, 0.5f, 0.5f}, 0, 0}})});
        std::vector<Obstacle> diagonal;
        for (int i = 0; i < 16; ++i)
            diagonal.push_back({uint8_t(i % 2), {0.5f * float(i), 0.5f, 0.5f * float(i)}, {0.3f, 0.6f, 0.3f}, 0.4f * float(i), 0});
        seeds.push_back({"diagonal-" + f, Seed(fixture, diagonal)});
    }
    return SeedFiles::WriteAll(folder, seeds);
}
} // namespace

int main(int argc, char** argv)
{
    return SeedFiles::Main(argc, argv, &WriteSeeds);
}
#endif
