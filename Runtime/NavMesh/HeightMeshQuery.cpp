#include "Runtime/NavMesh/HeightMeshQuery.h"

#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Terrain/ITerrainManager.h"

#include <cmath>
#include <limits>

namespace
{
// Keeps the part of a polygon on the non-negative side of a·x + b·z + c.
int ClipHeightPolygon(const Vector3f* in, int n, Vector3f* out, float a, float b, float c)
{
    float d[12];
    for (int i = 0; i < n; ++i)
        d[i] = a * in[i].x + b * in[i].z + c;
    int m = 0;
    for (int i = 0, j = n - 1; i < n; j = i, ++i)
    {
        // Only a strict change of side adds a crossing point, so a triangle that merely touches
        // the line keeps no extra point.
        if ((d[j] > 0 && d[i] < 0) || (d[j] < 0 && d[i] > 0))
        {
            const float s = d[j] / (d[j] - d[i]);
            out[m++] = Vector3f(in[j].x + (in[i].x - in[j].x) * s, in[j].y + (in[i].y - in[j].y) * s,
                                in[j].z + (in[i].z - in[j].z) * s);
        }
        if (d[i] >= 0)
            out[m++] = in[i];
    }
    return m;
}

// Highest point of the triangle inside the probe square; false when it clips away.
bool TriangleHeightInSquare(const Vector3f& a, const Vector3f& b, const Vector3f& c, float x, float z, float r, float& h)
{
    Vector3f buf0[12], buf1[12];
    buf0[0] = a;
    buf0[1] = b;
    buf0[2] = c;
    int n = ClipHeightPolygon(buf0, 3, buf1, 1, 0, -(x - r));
    if (n < 3)
        return false;
    n = ClipHeightPolygon(buf1, n, buf0, -1, 0, x + r);
    if (n < 3)
        return false;
    n = ClipHeightPolygon(buf0, n, buf1, 0, 1, -(z - r));
    if (n < 3)
        return false;
    n = ClipHeightPolygon(buf1, n, buf0, 0, -1, z + r);
    if (n < 3)
        return false;
    h = buf0[0].y;
    for (int i = 1; i < n; ++i)
        h = buf0[i].y > h ? buf0[i].y : h;
    return true;
}
} // namespace

void HeightMeshQuery::SetParameters(float verticalOffset, float halfSize)
{
    m_VerticalOffset = verticalOffset;
    m_HalfSize = halfSize < 0.001f ? 0.001f : halfSize;
}

void HeightMeshQuery::Add(int surfaceID, const std::vector<HeightMeshData>* heightMeshes,
                          const dynamic_array<HeightmapData>* heightmaps)
{
    const bool hasMeshes = heightMeshes != nullptr && !heightMeshes->empty();
    const bool hasTerrains = heightmaps != nullptr && heightmaps->size() > 0;
    if (!hasMeshes && !hasTerrains)
        return;
    m_Entries[surfaceID] = Entry{heightMeshes, heightmaps};
}

void HeightMeshQuery::Remove(int surfaceID) { m_Entries.erase(surfaceID); }

bool HeightMeshQuery::GetMeshHeight(const Vector3f& pos, float probeY, float& height) const
{
    const float r = m_HalfSize;
    const float minX = pos.x - r, maxX = pos.x + r, minZ = pos.z - r, maxZ = pos.z + r;
    float best = -std::numeric_limits<float>::infinity();
    auto testTriangle = [&](const HeightMeshData& mesh, int tri) {
        const size_t base = size_t(tri) * 3;
        if (tri < 0 || base + 2 >= mesh.m_Indices.size())
            return;
        const int ia = mesh.m_Indices[base], ib = mesh.m_Indices[base + 1], ic = mesh.m_Indices[base + 2];
        const int nv = int(mesh.m_Vertices.size());
        if (ia < 0 || ib < 0 || ic < 0 || ia >= nv || ib >= nv || ic >= nv)
            return;
        float h;
        if (TriangleHeightInSquare(mesh.m_Vertices[ia], mesh.m_Vertices[ib], mesh.m_Vertices[ic], pos.x, pos.z, r, h) &&
            h < probeY && h > best)
            best = h;
    };

    for (const auto& entry : m_Entries)
    {
        if (entry.second.heightMeshes == nullptr)
            continue;
        for (const HeightMeshData& mesh : *entry.second.heightMeshes)
        {
            const Vector3f bmin = mesh.m_Bounds.GetMin(), bmax = mesh.m_Bounds.GetMax();
            if (bmin.x > maxX || bmax.x < minX || bmin.z > maxZ || bmax.z < minZ)
                continue;
            if (!(bmin.y <= probeY && bmax.y >= best))
                continue;
            const int nodeCount = int(mesh.m_Nodes.size());
            if (nodeCount == 0)
            {
                const int triCount = int(mesh.m_Indices.size() / 3);
                for (int t = 0; t < triCount; ++t)
                    testTriangle(mesh, t);
                continue;
            }
            int i = 0;
            while (i < nodeCount)
            {
                const HeightMeshBVNode& node = mesh.m_Nodes[i];
                const bool overlap = !(node.min.x > maxX || node.max.x < minX || node.min.z > maxZ || node.max.z < minZ) &&
                                     node.min.y <= probeY && node.max.y >= best;
                const bool leaf = node.i >= 0;
                if (leaf && overlap)
                    for (int t = 0; t < node.n; ++t)
                        testTriangle(mesh, node.i + t);
                if (overlap || leaf)
                    ++i;
                else
                    i += node.i < 0 ? -node.i : 1;
            }
        }
    }
    if (best == -std::numeric_limits<float>::infinity())
        return false;
    height = best;
    return true;
}

bool HeightMeshQuery::GetTerrainHeight(const Vector3f& pos, float probeY, float& height) const
{
    const ITerrainManager* terrains = GetITerrainManager();
    if (terrains == nullptr)
        return false;
    float best = -std::numeric_limits<float>::infinity();
    for (const auto& entry : m_Entries)
    {
        if (entry.second.heightmaps == nullptr)
            continue;
        for (const HeightmapData& heightmap : *entry.second.heightmaps)
        {
            // The terrain module answers false for an object that is not terrain data; a missing
            // object gives nothing to sample.
            const Object* object = heightmap.terrainData;
            if (object == nullptr)
                continue;
            float h;
            if (terrains->SampleTerrainHeight(*reinterpret_cast<const TerrainData*>(object), heightmap.position, pos, h) &&
                best < h && h < probeY)
                best = h;
        }
    }
    if (best == -std::numeric_limits<float>::infinity())
        return false;
    height = best;
    return true;
}

bool HeightMeshQuery::GetHeight(Vector3f& pos) const
{
    if (m_Entries.empty())
        return false;
    const float probeY = pos.y + m_VerticalOffset;
    float meshHeight = 0, terrainHeight = 0;
    const bool hasMesh = GetMeshHeight(pos, probeY, meshHeight);
    const bool hasTerrain = GetTerrainHeight(pos, probeY, terrainHeight);
    if (hasMesh && hasTerrain)
        pos.y = std::fabs(probeY - meshHeight) < std::fabs(probeY - terrainHeight) ? meshHeight : terrainHeight;
    else if (hasMesh)
        pos.y = meshHeight;
    else if (hasTerrain)
        pos.y = terrainHeight;
    else
        return false;
    return true;
}
