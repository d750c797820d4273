#include "Tools/NavMeshData/NavMeshMapBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

namespace
{
struct MapBvItem
{
    uint16_t bmin[3];
    uint16_t bmax[3];
    int i;
};

void SubdivideMapBv(std::vector<MapBvItem>& items, int imin, int imax, std::vector<NavBVNode>& nodes)
{
    const int inum = imax - imin;
    const int icur = int(nodes.size());
    nodes.push_back(NavBVNode{});
    if (inum == 1)
    {
        NavBVNode& node = nodes[icur];
        std::memcpy(node.bmin, items[imin].bmin, sizeof(node.bmin));
        std::memcpy(node.bmax, items[imin].bmax, sizeof(node.bmax));
        node.i = items[imin].i;
        return;
    }
    uint16_t bmin[3] = {0xffff, 0xffff, 0xffff};
    uint16_t bmax[3] = {0, 0, 0};
    for (int i = imin; i < imax; ++i)
        for (int k = 0; k < 3; ++k)
        {
            bmin[k] = std::min(bmin[k], items[i].bmin[k]);
            bmax[k] = std::max(bmax[k], items[i].bmax[k]);
        }
    int axis = 0;
    int extent = bmax[0] - bmin[0];
    for (int k = 1; k < 3; ++k)
        if (bmax[k] - bmin[k] > extent)
        {
            extent = bmax[k] - bmin[k];
            axis = k;
        }
    std::stable_sort(items.begin() + imin, items.begin() + imax,
                     [axis](const MapBvItem& a, const MapBvItem& b) { return a.bmin[axis] < b.bmin[axis]; });
    const int isplit = imin + inum / 2;
    SubdivideMapBv(items, imin, isplit, nodes);
    SubdivideMapBv(items, isplit, imax, nodes);
    NavBVNode& node = nodes[icur];
    std::memcpy(node.bmin, bmin, sizeof(node.bmin));
    std::memcpy(node.bmax, bmax, sizeof(node.bmax));
    node.i = -(int(nodes.size()) - icur);
}

int MapArea(char c)
{
    if (c == '.')
        return 0;
    if (c >= '0' && c <= '9')
        return c - '0';
    return -1;
}

template <class T>
void AppendMapBytes(std::vector<unsigned char>& out, const T* items, size_t count)
{
    const size_t at = out.size();
    out.resize(at + sizeof(T) * count);
    if (count)
        std::memcpy(out.data() + at, items, sizeof(T) * count);
}
} // namespace

NavMeshParams NavMapParams(const NavMapSettings& s)
{
    NavMeshParams p;
    p.tileSize = s.tileCells * s.cellSize;
    p.walkableHeight = s.walkableHeight;
    p.walkableRadius = s.walkableRadius;
    p.walkableClimb = s.walkableClimb;
    p.cellSize = s.cellSize;
    return p;
}

std::vector<NavMapTile> BuildNavMapTiles(const std::vector<std::string>& rows, const NavMapSettings& s)
{
    std::vector<NavMapTile> tiles;
    const int height = int(rows.size());
    int width = 0;
    for (const std::string& r : rows)
        width = std::max(width, int(r.size()));
    auto areaAt = [&](int cx, int cz) -> int {
        if (cz < 0 || cz >= height || cx < 0 || cx >= int(rows[cz].size()))
            return -1;
        return MapArea(rows[cz][cx]);
    };
    auto heightAt = [&](float x, float z) { return s.height ? s.height(x, z) : 0.0f; };
    const int tc = s.tileCells;
    const int tilesX = (width + tc - 1) / tc;
    const int tilesY = (height + tc - 1) / tc;

    for (int ty = 0; ty < tilesY; ++ty)
    {
        for (int tx = 0; tx < tilesX; ++tx)
        {
            std::map<std::pair<int, int>, int> cellPoly;
            std::vector<std::pair<int, int>> cells;
            for (int cz = ty * tc; cz < (ty + 1) * tc; ++cz)
                for (int cx = tx * tc; cx < (tx + 1) * tc; ++cx)
                    if (areaAt(cx, cz) >= 0)
                    {
                        cellPoly[{cx, cz}] = int(cells.size());
                        cells.push_back({cx, cz});
                    }
            if (cells.empty())
                continue;

            std::map<std::pair<int, int>, uint16_t> vertIndex;
            std::vector<float> verts;
            auto vertex = [&](int gx, int gz) -> uint16_t {
                auto it = vertIndex.find({gx, gz});
                if (it != vertIndex.end())
                    return it->second;
                const uint16_t index = uint16_t(verts.size() / 3);
                const float x = gx * s.cellSize, z = gz * s.cellSize;
                verts.push_back(x);
                verts.push_back(heightAt(x, z));
                verts.push_back(z);
                vertIndex[{gx, gz}] = index;
                return index;
            };

            std::vector<NavPoly> polys;
            std::vector<NavPolyDetail> details;
            std::vector<float> detailVerts;
            std::vector<uint16_t> detailTris;
            const int tileMinX = tx * tc, tileMaxX = (tx + 1) * tc - 1;
            const int tileMinZ = ty * tc, tileMaxZ = (ty + 1) * tc - 1;
            for (const auto& cell : cells)
            {
                const int cx = cell.first, cz = cell.second;
                if (s.triangles)
                {
                    // Triangle 2k (left and top edges) and 2k + 1 (right and bottom edges) of cell
                    // k share the diagonal; across a cell edge the neighbour is the other kind.
                    auto neighbour = [&](int ncx, int ncz, uint16_t side, int kind) -> uint16_t {
                        if (areaAt(ncx, ncz) < 0)
                            return 0;
                        if (ncx < tileMinX || ncx > tileMaxX || ncz < tileMinZ || ncz > tileMaxZ)
                            return uint16_t(kNavExternalLink | side);
                        return uint16_t(cellPoly[{ncx, ncz}] * 2 + kind + 1);
                    };
                    const int self = cellPoly[{cx, cz}] * 2;
                    NavPoly a{}, b{};
                    a.verts[0] = vertex(cx, cz);
                    a.verts[1] = vertex(cx, cz + 1);
                    a.verts[2] = vertex(cx + 1, cz + 1);
                    a.neis[0] = neighbour(cx - 1, cz, 4, 1);
                    a.neis[1] = neighbour(cx, cz + 1, 2, 1);
                    a.neis[2] = uint16_t(self + 1 + 1);
                    b.verts[0] = vertex(cx, cz);
                    b.verts[1] = vertex(cx + 1, cz + 1);
                    b.verts[2] = vertex(cx + 1, cz);
                    b.neis[0] = uint16_t(self + 1);
                    b.neis[1] = neighbour(cx + 1, cz, 0, 0);
                    b.neis[2] = neighbour(cx, cz - 1, 6, 0);
                    for (NavPoly* t : {&a, &b})
                    {
                        t->vertCount = 3;
                        t->area = uint8_t(areaAt(cx, cz));
                        t->flags = s.polyFlagsOverride ? s.polyFlagsOverride : (1u << t->area);
                        polys.push_back(*t);
                        NavPolyDetail detail{};
                        detail.vertBase = uint32_t(detailVerts.size() / 3);
                        detail.triBase = uint32_t(detailTris.size() / 4);
                        detail.triCount = 1;
                        detailTris.insert(detailTris.end(), {0, 1, 2, uint16_t(1 | 4 | 16)});
                        details.push_back(detail);
                    }
                    continue;
                }
                NavPoly poly{};
                // Clockwise seen from above with x right and z up: left, top, right, bottom edges.
                poly.verts[0] = vertex(cx, cz);
                poly.verts[1] = vertex(cx, cz + 1);
                poly.verts[2] = vertex(cx + 1, cz + 1);
                poly.verts[3] = vertex(cx + 1, cz);
                poly.vertCount = 4;
                poly.area = uint8_t(areaAt(cx, cz));
                poly.flags = s.polyFlagsOverride ? s.polyFlagsOverride : (1u << poly.area);
                const int ncx[4] = {cx - 1, cx, cx + 1, cx};
                const int ncz[4] = {cz, cz + 1, cz, cz - 1};
                const uint16_t sideOf[4] = {4, 2, 0, 6};
                for (int e = 0; e < 4; ++e)
                {
                    if (areaAt(ncx[e], ncz[e]) < 0)
                        poly.neis[e] = 0;
                    else if (ncx[e] < tileMinX || ncx[e] > tileMaxX || ncz[e] < tileMinZ || ncz[e] > tileMaxZ)
                        poly.neis[e] = uint16_t(kNavExternalLink | sideOf[e]);
                    else
                        poly.neis[e] = uint16_t(cellPoly[{ncx[e], ncz[e]}] + 1);
                }
                polys.push_back(poly);

                NavPolyDetail detail{};
                detail.vertBase = uint32_t(detailVerts.size() / 3);
                detail.triBase = uint32_t(detailTris.size() / 4);
                if (s.detailCentres)
                {
                    const float x = (cx + 0.5f) * s.cellSize, z = (cz + 0.5f) * s.cellSize;
                    detailVerts.insert(detailVerts.end(), {x, heightAt(x, z), z});
                    detail.vertCount = 1;
                    detail.triCount = 4;
                    for (int e = 0; e < 4; ++e)
                        detailTris.insert(detailTris.end(), {uint16_t(e), uint16_t((e + 1) % 4), uint16_t(4), uint16_t(1)});
                }
                else
                {
                    detail.vertCount = 0;
                    detail.triCount = 2;
                    detailTris.insert(detailTris.end(), {0, 1, 2, uint16_t(1 | (1 << 2))});
                    detailTris.insert(detailTris.end(), {0, 2, 3, uint16_t((1 << 2) | (1 << 4))});
                }
                details.push_back(detail);
            }

            NavMeshTileHeader header{};
            header.magic = kNavMeshMagic;
            header.version = kNavMeshVersion;
            header.x = tx;
            header.y = ty;
            header.polyCount = int(polys.size());
            header.vertCount = int(verts.size() / 3);
            header.detailMeshCount = header.polyCount;
            header.detailVertCount = int(detailVerts.size() / 3);
            header.detailTriCount = int(detailTris.size() / 4);
            header.bmin[0] = tileMinX * s.cellSize;
            header.bmin[2] = tileMinZ * s.cellSize;
            header.bmax[0] = (tileMaxX + 1) * s.cellSize;
            header.bmax[2] = (tileMaxZ + 1) * s.cellSize;
            float ymin = verts[1], ymax = verts[1];
            for (size_t i = 1; i < verts.size(); i += 3)
                ymin = std::min(ymin, verts[i]), ymax = std::max(ymax, verts[i]);
            for (size_t i = 1; i < detailVerts.size(); i += 3)
                ymin = std::min(ymin, detailVerts[i]), ymax = std::max(ymax, detailVerts[i]);
            header.bmin[1] = ymin;
            header.bmax[1] = ymax;
            header.bvQuantFactor = 1.0f / s.cellSize;

            std::vector<NavBVNode> nodes;
            if (s.bvTree)
            {
                std::vector<MapBvItem> items(polys.size());
                for (size_t p = 0; p < polys.size(); ++p)
                {
                    float pmin[3] = {1e30f, 1e30f, 1e30f}, pmax[3] = {-1e30f, -1e30f, -1e30f};
                    for (int v = 0; v < polys[p].vertCount; ++v)
                        for (int k = 0; k < 3; ++k)
                        {
                            pmin[k] = std::min(pmin[k], verts[polys[p].verts[v] * 3 + k]);
                            pmax[k] = std::max(pmax[k], verts[polys[p].verts[v] * 3 + k]);
                        }
                    for (int k = 0; k < 3; ++k)
                    {
                        const float lo = std::floor((pmin[k] - header.bmin[k]) * header.bvQuantFactor);
                        const float hi = std::ceil((pmax[k] - header.bmin[k]) * header.bvQuantFactor);
                        items[p].bmin[k] = uint16_t(std::clamp(lo, 0.0f, 65535.0f));
                        items[p].bmax[k] = uint16_t(std::clamp(hi, 0.0f, 65535.0f));
                    }
                    items[p].i = int(p);
                }
                SubdivideMapBv(items, 0, int(items.size()), nodes);
            }
            header.bvNodeCount = int(nodes.size());

            NavMapTile tile;
            tile.x = tx;
            tile.y = ty;
            AppendMapBytes(tile.data, &header, 1);
            AppendMapBytes(tile.data, verts.data(), verts.size());
            AppendMapBytes(tile.data, polys.data(), polys.size());
            AppendMapBytes(tile.data, details.data(), details.size());
            AppendMapBytes(tile.data, detailVerts.data(), detailVerts.size());
            AppendMapBytes(tile.data, detailTris.data(), detailTris.size());
            AppendMapBytes(tile.data, nodes.data(), nodes.size());
            tiles.push_back(std::move(tile));
        }
    }
    return tiles;
}

bool SwapNavMapTileToForeign(std::vector<unsigned char>& data)
{
    if (!dtNavMeshDataSwapEndian(data.data(), int(data.size())))
        return false;
    return dtNavMeshHeaderSwapEndian(data.data());
}
