// Changes bytes of fixture tile blobs (a flat tile, and a walled tile with detail vertices and a
// bounding-volume tree) and adds the result to a runtime mesh beside an intact neighbour: a blob the
// mesh takes must stand up to queries and removal.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/NavMesh/NavMeshQuery.h"
#include "Tests/Fuzz/NavMeshFixtures.h"

namespace
{
std::vector<NavMeshFixture> MakeFixtures()
{
    std::vector<NavMeshFixture> out(2);
    out[0].tiles = BuildNavMapTiles(std::vector<std::string>(4, std::string(16, '.')), out[0].settings);
    out[1].settings.detailCentres = true;
    out[1].tiles = BuildNavMapTiles({"..#.....1.......", "..#.1...1..#....", "........11......", "#####...........",
                                     "..2.....#.......", "................"},
                                    out[1].settings);
    return out;
}

class Count : public dtQueryCallback
{
public:
    void process(const dtMeshTile*, const NavPoly**, const NavPolyRef*, int count) override { n += count; }
    int n = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const NavMeshFixture* fixture = PickNavMeshFixture(data, size, [] { return MakeFixtures(); });
    if (fixture == nullptr)
        return 0;
    // Pairs (position, value): the value replaces the byte at position modulo the blob size.
    std::vector<unsigned char> blob = fixture->tiles[0].data;
    for (size_t i = 1; i + 2 < size; i += 3)
    {
        const size_t at = (size_t(data[i]) | size_t(data[i + 1]) << 8) % blob.size();
        blob[at] = data[i + 2];
    }
    dtNavMesh mesh;
    mesh.init(NavMapParams(fixture->settings));
    std::vector<unsigned char> neighbour = fixture->tiles[1].data;
    mesh.addTile(neighbour.data(), int(neighbour.size()), 0, 1, nullptr);
    NavPolyRef tileRef = 0;
    if (NavStatusFailed(mesh.addTile(blob.data(), int(blob.size()), 0, 1, &tileRef)))
        return 0;
    dtNavMeshQuery query;
    query.init(&mesh, 512);
    dtQueryFilter filter;
    const float ext[3] = {2, 4, 2};
    const float a[3] = {1.5f, 0, 1.5f}, b[3] = {14.5f, 0, 4.5f};
    Count count;
    mesh.queryPolygons(a, ext, &count);
    NavPolyRef start = 0, end = 0;
    float sp[3], ep[3];
    query.findNearestPoly(a, ext, &filter, &start, sp);
    query.findNearestPoly(b, ext, &filter, &end, ep);
    if (start != 0 && end != 0)
    {
        NavStatus status = query.initSlicedFindPath(start, end, sp, ep, &filter);
        while (NavStatusInProgress(status))
            status = query.updateSlicedFindPath(256, nullptr);
        int n = 0;
        query.finalizeSlicedFindPath(&n);
        NavPolyRef path[64];
        if (NavStatusSucceeded(query.getSlicedPath(path, &n, 64)) && n > 0)
        {
            float points[64 * 3];
            int pointCount = 0;
            query.findStraightPath(sp, ep, path, n, points, nullptr, nullptr, &pointCount, 64);
        }
        NavRaycastHit hit{};
        NavPolyRef visited[64];
        int visitedCount = 0;
        query.raycast(start, sp, ep, &filter, &hit, visited, &visitedCount, 64);
        float moved[3];
        query.moveAlongSurface(start, sp, ep, &filter, moved, visited, &visitedCount, 64);
    }
    mesh.removeTile(tileRef, nullptr, nullptr);
    return 0;
}

#ifdef NAV_MESH_TILE_SEEDS
// The seed writer: each fixture tile intact, and the walled tile with each count of its header (as
// the tile header lays it out) set to none, one more and far more than the tile holds.
#include "Runtime/NavMesh/NavMeshTile.h"
#include "Tests/Fuzz/SeedFiles.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv)
{
    const std::string folder = SeedFiles::FolderArgument(argc, argv);
    if (folder.empty())
        return 2;
    auto write = [&](const std::string& name, const std::vector<uint8_t>& seed) { return SeedFiles::Write(folder, name, seed); };
    bool ok = write("flat", {0}) && write("walled", {1});
    const std::vector<NavMeshFixture> fixtures = MakeFixtures();
    NavMeshTileHeader header;
    std::memcpy(&header, fixtures[1].tiles[0].data.data(), sizeof(header));
    const std::pair<const char*, size_t> counts[] = {
        {"polys", offsetof(NavMeshTileHeader, polyCount)},           {"verts", offsetof(NavMeshTileHeader, vertCount)},
        {"detail-meshes", offsetof(NavMeshTileHeader, detailMeshCount)}, {"detail-verts", offsetof(NavMeshTileHeader, detailVertCount)},
        {"detail-tris", offsetof(NavMeshTileHeader, detailTriCount)}, {"bv-nodes", offsetof(NavMeshTileHeader, bvNodeCount)}};
    for (const auto& [name, at] : counts)
    {
        int32_t held = 0;
        std::memcpy(&held, reinterpret_cast<const uint8_t*>(&header) + at, sizeof(held));
        for (const int32_t value : {0, held + 1, held + 1000})
        {
            std::vector<uint8_t> seed{1};
            for (size_t k = 0; k < sizeof(value); ++k)
            {
                const size_t position = at + k;
                seed.push_back(uint8_t(position));
                seed.push_back(uint8_t(position >> 8));
                seed.push_back(uint8_t(uint32_t(value) >> (8 * k)));
            }
            ok = write(std::string(name) + "-" + std::to_string(value), seed) && ok;
        }
    }
    return ok ? 0 : 1;
}
#endif
