#include "Runtime/NavMesh/NavMeshCarveTile.h"

#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshCarveDetail.h"
#include "Runtime/NavMesh/NavMeshCarveHull.h"
#include "Runtime/NavMesh/NavMeshGeometry.h"
#include "Runtime/NavMesh/NavMeshMemory.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/NavMesh/NavMeshTile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{
// Points the tile's array pointers into the blob; false when the counts do not fit its size.
bool NavViewTile(const void* blob, int size, dtMeshTile& tile)
{
    std::memset(&tile, 0, sizeof(tile));
    if (blob == nullptr || size < int(sizeof(NavMeshTileHeader)))
        return false;
    unsigned char* d = static_cast<unsigned char*>(const_cast<void*>(blob));
    NavMeshTileHeader* header = reinterpret_cast<NavMeshTileHeader*>(d);
    const size_t need = ComputeNavMeshTileDataSize(*header);
    if (need == 0 || need > size_t(size))
        return false;
    tile.header = header;
    d += sizeof(NavMeshTileHeader);
    tile.verts = reinterpret_cast<float*>(d);
    d += size_t(header->vertCount) * 12;
    tile.polys = reinterpret_cast<NavPoly*>(d);
    d += size_t(header->polyCount) * sizeof(NavPoly);
    tile.detailMeshes = reinterpret_cast<NavPolyDetail*>(d);
    d += size_t(header->detailMeshCount) * sizeof(NavPolyDetail);
    tile.detailVerts = reinterpret_cast<float*>(d);
    d += size_t(header->detailVertCount) * 12;
    tile.detailTris = reinterpret_cast<uint16_t*>(d);
    tile.data = static_cast<unsigned char*>(const_cast<void*>(blob));
    tile.dataSize = size;
    return true;
}

// The baked tile's indices must stay inside its arrays for the tile to be read.
bool NavTileIndicesValid(const dtMeshTile& tile)
{
    const NavMeshTileHeader& h = *tile.header;
    if (h.detailMeshCount != h.polyCount)
        return false;
    for (int i = 0; i < h.polyCount; ++i)
    {
        const NavPoly& p = tile.polys[i];
        if (p.vertCount < 3 || p.vertCount > kNavMeshVertsPerPoly)
            return false;
        for (int k = 0; k < p.vertCount; ++k)
            if (p.verts[k] >= h.vertCount)
                return false;
        const NavPolyDetail& pd = tile.detailMeshes[i];
        if (int64_t(pd.vertBase) + pd.vertCount > h.detailVertCount || int64_t(pd.triBase) + pd.triCount > h.detailTriCount)
            return false;
        for (int t = 0; t < pd.triCount; ++t)
            for (int k = 0; k < 3; ++k)
                if (tile.detailTris[(pd.triBase + uint32_t(t)) * 4 + uint32_t(k)] >= p.vertCount + pd.vertCount)
                    return false;
    }
    return true;
}

bool NavWithin(float a, float b, float v)
{
    return std::max(std::fabs(a - v), std::fabs(b - v)) < 0.01f;
}

int NavEdgeMask(const Vector3f& p, const Vector3f* polyVerts, int n)
{
    int mask = 0;
    for (int k = 0; k < n; ++k)
    {
        float t;
        if (NavDistancePtSegSqr2D(p.GetPtr(), polyVerts[k].GetPtr(), polyVerts[(k + 1) % n].GetPtr(), t) < 1e-4f)
            mask |= 1 << k;
    }
    return mask;
}

struct NavClippedList
{
    dynamic_array<ClippedDetailMesh*> items;
    ~NavClippedList()
    {
        for (ClippedDetailMesh* m : items)
            delete m;
    }
};
} // namespace

int CarveTile(void*& data, int& size, const void* baked, int bakedSize, int obstacleCount, const NavMeshObstacleShape* obstacles,
              float walkableHeight, float walkableRadius, float tileSize)
{
    data = nullptr;
    size = 0;
    if (obstacleCount <= 0)
        return kNavCarveNothing;
    if (baked == nullptr || bakedSize < int(sizeof(NavMeshTileHeader)))
        return kNavCarveBadTile;
    const NavMeshTileHeader* bakedHeader = static_cast<const NavMeshTileHeader*>(baked);
    if (bakedHeader->magic != kNavMeshMagic || bakedHeader->version != kNavMeshVersion)
        return kNavCarveBadTile;
    dtMeshTile tile;
    if (!NavViewTile(baked, bakedSize, tile) || !NavTileIndicesValid(tile))
        return kNavCarveBadTile;

    const NavMeshTileHeader& h = *tile.header;
    const Vector3f bmin(h.bmin[0], h.bmin[1], h.bmin[2]);
    const Vector3f bmax(h.bmax[0], h.bmax[1], h.bmax[2]);
    const Vector3f tc = (bmin + bmax) * 0.5f;
    DetailMesh detail;
    detail.Build(tile, tc);

    std::vector<DynamicMesh::DetailHull> hulls;
    dynamic_array<Plane> planes;
    const float R = walkableRadius;
    const float H = walkableHeight;
    for (int i = 0; i < obstacleCount; ++i)
    {
        const NavMeshObstacleShape& shape = obstacles[i];
        if (!CalcCarveHull(shape, tc, H, R, planes))
            continue;
        MinMaxAABB reach(Vector3f(shape.boundsMin[0], shape.boundsMin[1], shape.boundsMin[2]) - tc,
                         Vector3f(shape.boundsMax[0], shape.boundsMax[1], shape.boundsMax[2]) - tc);
        reach.m_Min.x -= 1.415f * R;
        reach.m_Min.z -= 1.415f * R;
        reach.m_Min.y -= 1.415f * H;
        reach.m_Max.x += 1.415f * R;
        reach.m_Max.z += 1.415f * R;
        BuildDetailHulls(hulls, planes, reach, detail, &tile);
    }

    const float tol = tileSize / 16384.0f;
    DynamicMesh mesh(tol);
    mesh.Reserve(h.vertCount, h.polyCount);
    for (int v = 0; v < h.vertCount; ++v)
        mesh.AddVertex(Vector3f(tile.verts[v * 3], tile.verts[v * 3 + 1], tile.verts[v * 3 + 2]) - tc);
    for (int p = 0; p < h.polyCount; ++p)
        mesh.AddPolygon(tile.polys[p].verts, tile.polys[p].vertCount, p);
    if (!mesh.ClipPolys(hulls))
        return kNavCarveNothing;

    // New vertices take the height of the detail surface of their source polygon.
    {
        dynamic_array<Vector3f>& verts = mesh.GetVertices();
        const dynamic_array<Vector3f> original(verts);
        for (int p = 0; p < mesh.GetPolyCount(); ++p)
        {
            const DynamicMesh::Poly& poly = mesh.GetPoly(p);
            if (poly.status != 1)
                continue;
            for (int k = 0; k < poly.vertexCount; ++k)
                verts[poly.vertices[k]].y = PickDetailPolyHeight(detail, mesh.GetPolyData()[size_t(p)], original[poly.vertices[k]]);
        }
    }
    mesh.Cleanup();
    NavClippedList clipped;
    ClipDetailMeshes(clipped.items, mesh, detail, &tile, tc, tol);

    const int polyCount = mesh.GetPolyCount();
    const int vertCount = mesh.GetVertCount();
    // Vertex indices are 16 bits and inner neighbour codes must stay below the external bit: a tile
    // that would need more keeps its baked form rather than wrap them.
    if (mesh.HasIndexOverflow() || vertCount > 0xffff || polyCount >= kNavExternalLink)
        return kNavCarveNothing;
    int detailVerts = 0;
    int detailTris = 0;
    for (int p = 0; p < polyCount; ++p)
    {
        const DynamicMesh::Poly& poly = mesh.GetPoly(p);
        if (poly.status == 0)
        {
            const NavPolyDetail& pd = tile.detailMeshes[mesh.GetPolyData()[size_t(p)]];
            detailVerts += pd.vertCount;
            detailTris += pd.triCount;
        }
        else if (clipped.items[size_t(p)])
        {
            const ClippedDetailMesh& cm = *clipped.items[size_t(p)];
            // Per-polygon detail counts and indices (polygon count + detail index) are 16 bits.
            if (cm.vertices.size() + size_t(poly.vertexCount) > 0xffff || cm.indices.size() / 3 > 0xffff)
                return kNavCarveNothing;
            detailVerts += int(cm.vertices.size());
            detailTris += int(cm.indices.size() / 3);
        }
        else
            detailTris += poly.vertexCount - 2;
    }

    const int total = int(sizeof(NavMeshTileHeader)) + 12 * vertCount + 32 * polyCount + 12 * polyCount + 12 * detailVerts +
                      8 * detailTris;
    unsigned char* block = static_cast<unsigned char*>(dtAlloc(size_t(total)));
    if (block == nullptr)
        return kNavCarveBuilt;
    std::memset(block, 0, size_t(total));

    NavMeshTileHeader* header = reinterpret_cast<NavMeshTileHeader*>(block);
    float* outVerts = reinterpret_cast<float*>(block + sizeof(NavMeshTileHeader));
    NavPoly* outPolys = reinterpret_cast<NavPoly*>(outVerts + vertCount * 3);
    NavPolyDetail* outDetail = reinterpret_cast<NavPolyDetail*>(outPolys + polyCount);
    float* outDetailVerts = reinterpret_cast<float*>(outDetail + polyCount);
    uint16_t* outTris = reinterpret_cast<uint16_t*>(outDetailVerts + detailVerts * 3);

    for (int v = 0; v < vertCount; ++v)
    {
        const Vector3f w = mesh.GetVertices()[size_t(v)] + tc;
        outVerts[v * 3] = w.x;
        outVerts[v * 3 + 1] = w.y;
        outVerts[v * 3 + 2] = w.z;
    }
    for (int p = 0; p < polyCount; ++p)
    {
        const DynamicMesh::Poly& poly = mesh.GetPoly(p);
        NavPoly& out = outPolys[p];
        std::memcpy(out.verts, poly.vertices, sizeof(out.verts));
        std::memcpy(out.neis, poly.neighbours, sizeof(out.neis));
        const uint8_t area = tile.polys[mesh.GetPolyData()[size_t(p)]].area;
        out.area = area;
        out.flags = area < 32 ? 1u << area : 0u;
        out.vertCount = poly.vertexCount;
        for (int j = 0; j < poly.vertexCount; ++j)
        {
            if (out.neis[j] != 0)
                continue;
            const float* a = &outVerts[out.verts[j] * 3];
            const float* b = &outVerts[out.verts[(j + 1) % poly.vertexCount] * 3];
            if (b[2] - a[2] < 0 && NavWithin(a[0], b[0], h.bmax[0]))
                out.neis[j] = 0x8000;
            else if (b[0] - a[0] > 0 && NavWithin(a[2], b[2], h.bmax[2]))
                out.neis[j] = 0x8002;
            else if (b[2] - a[2] > 0 && NavWithin(a[0], b[0], h.bmin[0]))
                out.neis[j] = 0x8004;
            else if (b[0] - a[0] < 0 && NavWithin(a[2], b[2], h.bmin[2]))
                out.neis[j] = 0x8006;
        }
    }

    uint32_t vertCounter = 0;
    uint32_t triCounter = 0;
    for (int p = 0; p < polyCount; ++p)
    {
        const DynamicMesh::Poly& poly = mesh.GetPoly(p);
        NavPolyDetail& rec = outDetail[p];
        const int n = poly.vertexCount;
        if (poly.status == 0)
        {
            const NavPolyDetail& pd = tile.detailMeshes[mesh.GetPolyData()[size_t(p)]];
            rec = NavPolyDetail{vertCounter, triCounter, pd.vertCount, pd.triCount};
            std::memcpy(outDetailVerts + vertCounter * 3, tile.detailVerts + pd.vertBase * 3, size_t(pd.vertCount) * 12);
            std::memcpy(outTris + triCounter * 4, tile.detailTris + pd.triBase * 4, size_t(pd.triCount) * 8);
            vertCounter += pd.vertCount;
            triCounter += pd.triCount;
        }
        else if (const ClippedDetailMesh* cm = clipped.items[size_t(p)])
        {
            const uint16_t vc = uint16_t(cm->vertices.size());
            const uint16_t tcnt = uint16_t(cm->indices.size() / 3);
            rec = NavPolyDetail{vertCounter, triCounter, vc, tcnt};
            Vector3f polyVerts[6];
            for (int k = 0; k < n; ++k)
                polyVerts[k] = mesh.GetVertices()[poly.vertices[k]] + tc;
            std::vector<int> masks(cm->vertices.size());
            for (size_t k = 0; k < cm->vertices.size(); ++k)
            {
                const Vector3f& v = cm->vertices[k];
                outDetailVerts[(vertCounter + k) * 3] = v.x;
                outDetailVerts[(vertCounter + k) * 3 + 1] = v.y;
                outDetailVerts[(vertCounter + k) * 3 + 2] = v.z;
                masks[k] = NavEdgeMask(v, polyVerts, n);
            }
            for (uint16_t t = 0; t < tcnt; ++t)
            {
                const uint16_t i0 = cm->indices[t * 3u], i1 = cm->indices[t * 3u + 1], i2 = cm->indices[t * 3u + 2];
                uint16_t* out = outTris + (triCounter + t) * 4;
                out[0] = uint16_t(n + i0);
                out[1] = uint16_t(n + i1);
                out[2] = uint16_t(n + i2);
                out[3] = uint16_t(((masks[i0] & masks[i1]) ? 1 : 0) | ((masks[i1] & masks[i2]) ? 4 : 0) | ((masks[i2] & masks[i0]) ? 16 : 0));
            }
            vertCounter += vc;
            triCounter += tcnt;
        }
        else
        {
            rec = NavPolyDetail{0, triCounter, 0, uint16_t(n - 2)};
            for (int t = 0; t <= n - 3; ++t)
            {
                uint16_t* out = outTris + (triCounter + uint32_t(t)) * 4;
                out[0] = 0;
                out[1] = uint16_t(t + 1);
                out[2] = uint16_t(t + 2);
                out[3] = uint16_t(4 | (t == 0 ? 1 : 0) | (t == n - 3 ? 16 : 0));
            }
            triCounter += uint32_t(n - 2);
        }
    }

    std::memcpy(header, &h, sizeof(NavMeshTileHeader));
    header->polyCount = polyCount;
    header->vertCount = vertCount;
    header->detailMeshCount = polyCount;
    header->detailVertCount = detailVerts;
    header->detailTriCount = detailTris;
    header->bvNodeCount = 0;
    data = block;
    size = total;
    return kNavCarveBuilt;
}
