#include "Runtime/NavMesh/NavMeshCarveDetail.h"

#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshCarveHull.h"
#include "Runtime/NavMesh/NavMeshGeometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

void DetailMesh::Build(const dtMeshTile& tile, const Vector3f& tc)
{
    vertices.clear();
    triangles.clear();
    subMeshes.clear();
    nodes.clear();
    const NavMeshTileHeader& header = *tile.header;
    for (int l = 0; l < header.polyCount; ++l)
    {
        const NavPoly& poly = tile.polys[l];
        const NavPolyDetail& pd = tile.detailMeshes[l];
        SubMesh sub{};
        sub.vertBase = int(vertices.size());
        for (int k = 0; k < poly.vertCount; ++k)
        {
            const float* v = &tile.verts[poly.verts[k] * 3];
            vertices.push_back(Vector3f(v[0], v[1], v[2]) - tc);
        }
        for (int k = 0; k < pd.vertCount; ++k)
        {
            const float* v = &tile.detailVerts[(pd.vertBase + uint32_t(k)) * 3];
            vertices.push_back(Vector3f(v[0], v[1], v[2]) - tc);
        }
        sub.vertCount = poly.vertCount + pd.vertCount;
        sub.triBase = int(pd.triBase);
        sub.triCount = pd.triCount;
        subMeshes.push_back(sub);
    }
    triangles.assign(tile.detailTris, tile.detailTris + size_t(header.detailTriCount) * 4);

    std::vector<Item> items;
    for (SubMesh& sub : subMeshes)
    {
        if (sub.triCount <= 6)
            continue;
        items.clear();
        for (int t = 0; t < sub.triCount; ++t)
        {
            Item item{};
            const uint16_t* tri = &triangles[size_t(sub.triBase + t) * 4];
            for (int a = 0; a < 3; ++a)
            {
                item.min[a] = FLT_MAX;
                item.max[a] = -FLT_MAX;
            }
            for (int k = 0; k < 3; ++k)
            {
                const Vector3f& v = vertices[size_t(sub.vertBase + tri[k])];
                for (int a = 0; a < 3; ++a)
                {
                    item.min[a] = std::min(item.min[a], (&v.x)[a]);
                    item.max[a] = std::max(item.max[a], (&v.x)[a]);
                }
            }
            item.i = t;
            items.push_back(item);
        }
        sub.bvBase = int(nodes.size());
        BuildNode(items, 0, int(items.size()));
        sub.bvCount = int(nodes.size()) - sub.bvBase;
    }
}

void DetailMesh::BuildNode(std::vector<Item>& items, int first, int end)
{
    const size_t index = nodes.size();
    Node node{};
    for (int a = 0; a < 3; ++a)
    {
        node.min[a] = FLT_MAX;
        node.max[a] = -FLT_MAX;
    }
    for (int k = first; k < end; ++k)
        for (int a = 0; a < 3; ++a)
        {
            node.min[a] = std::min(node.min[a], items[size_t(k)].min[a]);
            node.max[a] = std::max(node.max[a], items[size_t(k)].max[a]);
        }
    if (end - first == 1)
    {
        node.i = items[size_t(first)].i;
        nodes.push_back(node);
        return;
    }
    nodes.push_back(node);
    const float ex = node.max[0] - node.min[0];
    const float ey = node.max[1] - node.min[1];
    const float ez = node.max[2] - node.min[2];
    int axis = ex >= ey ? 0 : 1;
    if (ez > (axis == 0 ? ex : ey))
        axis = 2;
    std::stable_sort(items.begin() + first, items.begin() + end, [axis](const Item& a, const Item& b) {
        return a.min[axis] + a.max[axis] < b.min[axis] + b.max[axis];
    });
    const int split = first + (end - first) / 2;
    BuildNode(items, first, split);
    BuildNode(items, split, end);
    nodes[index].i = -int(nodes.size() - index - 1);
}

void QueryDetailBVTree(const DetailMesh& mesh, const DetailMesh::SubMesh& sub, const Vector3f& bmin, const Vector3f& bmax,
                       QueryDetailBVTreeCallback& callback)
{
    int batch[32];
    int count = 0;
    auto report = [&](int number) {
        batch[count++] = sub.triBase + number;
        if (count == 32)
        {
            callback.Process(mesh, sub, batch, count);
            count = 0;
        }
    };
    if (sub.bvCount == 0)
    {
        for (int t = 0; t < sub.triCount; ++t)
            report(t);
    }
    else
    {
        int n = 0;
        while (n < sub.bvCount)
        {
            const DetailMesh::Node& node = mesh.nodes[size_t(sub.bvBase + n)];
            const bool overlap = node.min[0] <= bmax.x && node.max[0] >= bmin.x && node.min[2] <= bmax.z && node.max[2] >= bmin.z;
            if (node.i >= 0)
            {
                if (overlap)
                    report(node.i);
                ++n;
            }
            else if (overlap)
                ++n;
            else
                n += 1 - node.i;
        }
    }
    if (count > 0)
        callback.Process(mesh, sub, batch, count);
}

namespace
{
void NavTriangle(const DetailMesh& mesh, const DetailMesh::SubMesh& sub, int tri, Vector3f out[3])
{
    const uint16_t* t = &mesh.triangles[size_t(tri) * 4];
    for (int k = 0; k < 3; ++k)
        out[k] = mesh.vertices[size_t(sub.vertBase + t[k])];
}

// Triangle tri of the sub-mesh clipped by the planes, into polygon.
void NavClipTriangle(const DetailMesh& mesh, const DetailMesh::SubMesh& sub, int tri, const dynamic_array<Plane>& planes,
                     std::vector<Vector3f>& polygon)
{
    Vector3f v[3];
    NavTriangle(mesh, sub, tri, v);
    polygon.assign(v, v + 3);
    ClipPolygonByPlanes(polygon, planes);
}

class PickHeightCallback : public QueryDetailBVTreeCallback
{
public:
    explicit PickHeightCallback(const Vector3f& p) : m_Pos(p), m_Height(p.y) {}
    void Process(const DetailMesh& mesh, const DetailMesh::SubMesh& sub, const int* triangles, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            Vector3f v[3];
            NavTriangle(mesh, sub, triangles[i], v);
            const float v0x = v[2].x - v[0].x, v0z = v[2].z - v[0].z;
            const float v1x = v[1].x - v[0].x, v1z = v[1].z - v[0].z;
            const float v2x = m_Pos.x - v[0].x, v2z = m_Pos.z - v[0].z;
            const float d00 = v0x * v0x + v0z * v0z, d01 = v0x * v1x + v0z * v1z, d02 = v0x * v2x + v0z * v2z;
            const float d11 = v1x * v1x + v1z * v1z, d12 = v1x * v2x + v1z * v2z;
            const float denom = d00 * d11 - d01 * d01;
            if (denom != 0.0f)
            {
                const float inv = 1.0f / denom;
                const float u = (d11 * d02 - d01 * d12) * inv;
                const float w = (d00 * d12 - d01 * d02) * inv;
                if (u >= -1e-4f && w >= -1e-4f && u + w <= 1.0001f)
                {
                    m_Height = v[0].y + (v[2].y - v[0].y) * u + (v[1].y - v[0].y) * w;
                    m_Best = 0.0f;
                    continue;
                }
            }
            if (m_Best > 0.0f)
            {
                for (int e = 0; e < 3; ++e)
                {
                    const Vector3f& a = v[e];
                    const Vector3f& b = v[(e + 1) % 3];
                    float t;
                    const float d2 = NavDistancePtSegSqr2D(m_Pos.GetPtr(), a.GetPtr(), b.GetPtr(), t);
                    if (d2 < m_Best)
                    {
                        // An edge of no length in x-z measures from a with a parameter of zero,
                        // not the signed zero the distance leaves there (it would turn the sign
                        // of a zero height over).
                        if (t == 0.0f)
                        {
                            const float dx = b.x - a.x, dz = b.z - a.z;
                            if (!(dx * dx + dz * dz > 0.0f))
                                t = 0.0f;
                        }
                        m_Best = d2;
                        m_Height = a.y + (b.y - a.y) * t;
                    }
                }
            }
        }
    }
    float GetHeight() const { return m_Height; }

private:
    Vector3f m_Pos;
    float m_Height;
    float m_Best = 3.4028235e38f;
};
} // namespace

float PickDetailPolyHeight(const DetailMesh& mesh, int polygon, const Vector3f& position)
{
    if (polygon < 0 || polygon >= int(mesh.subMeshes.size()))
        return position.y;
    PickHeightCallback callback(position);
    QueryDetailBVTree(mesh, mesh.subMeshes[size_t(polygon)], Vector3f(position.x - 0.1f, position.y, position.z - 0.1f),
                      Vector3f(position.x + 0.1f, position.y, position.z + 0.1f), callback);
    return callback.GetHeight();
}

void ClipPolygonByPlanes(std::vector<Vector3f>& polygon, const dynamic_array<Plane>& planes)
{
    std::vector<Vector3f> out;
    std::vector<float> d;
    for (const Plane& plane : planes)
    {
        const size_t n = polygon.size();
        if (n == 0)
            return;
        d.resize(n);
        bool anyOut = false, allOut = true;
        for (size_t i = 0; i < n; ++i)
        {
            d[i] = plane.GetDistanceToPoint(polygon[i]);
            anyOut = anyOut || d[i] > 0.0f;
            allOut = allOut && d[i] > 0.0f;
        }
        if (!anyOut)
            continue;
        if (allOut)
        {
            polygon.clear();
            return;
        }
        out.clear();
        for (size_t cur = 0, prev = n - 1; cur < n; prev = cur++)
        {
            const float dp = d[prev], dc = d[cur];
            if ((dp < 0.0f && dc > 0.0f) || (dp > 0.0f && dc < 0.0f))
            {
                const float t = dp / (dp - dc);
                out.push_back(polygon[prev] + (polygon[cur] - polygon[prev]) * t);
            }
            if (dc <= 0.0f)
                out.push_back(polygon[cur]);
        }
        polygon.swap(out);
    }
}

namespace
{
bool NavOverlaps(const MinMaxAABB& a, const MinMaxAABB& b)
{
    return a.m_Min.x <= b.m_Max.x && a.m_Max.x >= b.m_Min.x && a.m_Min.y <= b.m_Max.y && a.m_Max.y >= b.m_Min.y &&
           a.m_Min.z <= b.m_Max.z && a.m_Max.z >= b.m_Min.z;
}

class HullClipCallback : public QueryDetailBVTreeCallback
{
public:
    HullClipCallback(const dynamic_array<Plane>& planes, VertexWelder& welder) : m_Planes(planes), m_Welder(welder) {}
    void Process(const DetailMesh& mesh, const DetailMesh::SubMesh& sub, const int* triangles, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            NavClipTriangle(mesh, sub, triangles[i], m_Planes, m_Poly);
            if (m_Poly.empty())
                continue;
            found = true;
            for (const Vector3f& p : m_Poly)
                m_Welder.FindOrAdd(p);
        }
    }
    bool found = false;

private:
    const dynamic_array<Plane>& m_Planes;
    VertexWelder& m_Welder;
    std::vector<Vector3f> m_Poly;
};
} // namespace

void BuildDetailHulls(std::vector<DynamicMesh::DetailHull>& hulls, const dynamic_array<Plane>& planes, const MinMaxAABB& bounds,
                      const DetailMesh& mesh, const dtMeshTile* tile)
{
    const int polyCount = int(mesh.subMeshes.size());
    std::vector<char> marked(size_t(polyCount), 0);
    for (int l = 0; l < polyCount; ++l)
    {
        const DetailMesh::SubMesh& sub = mesh.subMeshes[size_t(l)];
        MinMaxAABB box;
        for (int k = 0; k < sub.vertCount; ++k)
            box.Encapsulate(mesh.vertices[size_t(sub.vertBase + k)]);
        marked[size_t(l)] = sub.vertCount > 0 && NavOverlaps(box, bounds);
    }
    std::vector<DynamicMesh::DetailHull> components;
    std::vector<char> visited(size_t(polyCount), 0);
    for (int l = 0; l < polyCount; ++l)
    {
        if (!marked[size_t(l)] || visited[size_t(l)])
            continue;
        DynamicMesh::DetailHull hull;
        visited[size_t(l)] = 1;
        hull.polygons.push_back(l);
        for (size_t q = 0; q < hull.polygons.size(); ++q)
        {
            const NavPoly& poly = tile->polys[hull.polygons[q]];
            for (int k = 0; k < poly.vertCount; ++k)
            {
                const uint16_t code = poly.neis[k];
                if (code == 0 || (code & kNavExternalLink) != 0)
                    continue;
                const int other = code - 1;
                if (other < polyCount && marked[size_t(other)] && !visited[size_t(other)])
                {
                    visited[size_t(other)] = 1;
                    hull.polygons.push_back(other);
                }
            }
        }
        components.push_back(std::move(hull));
    }
    dynamic_array<Vector3f> points;
    std::vector<NavPoint2D> flat;
    for (DynamicMesh::DetailHull& hull : components)
    {
        points.clear();
        VertexWelder welder(0.01f, points, 64);
        size_t i = 0;
        while (i < hull.polygons.size())
        {
            HullClipCallback callback(planes, welder);
            QueryDetailBVTree(mesh, mesh.subMeshes[size_t(hull.polygons[i])], bounds.m_Min, bounds.m_Max, callback);
            if (callback.found)
                ++i;
            else
                hull.polygons.erase_swap_back(hull.polygons.begin() + i);
        }
        if (points.empty())
        {
            hull.polygons.clear();
            continue;
        }
        flat.clear();
        for (const Vector3f& p : points)
            flat.push_back(NavPoint2D{p.x, p.z});
        std::vector<NavPoint2D> outline = ConvexHull2D(flat);
        SimplifyPolygon2D(outline, 0.01f);
        if (outline.size() > 2)
        {
            for (size_t k = 0; k < outline.size(); ++k)
                hull.planes.push_back(NavEdgePlane2D(outline[k], outline[(k + 1) % outline.size()]));
        }
        else
            hull.polygons.clear();
    }
    for (DynamicMesh::DetailHull& hull : components)
        hulls.push_back(std::move(hull));
}

namespace
{
class DetailClipCallback : public QueryDetailBVTreeCallback
{
public:
    DetailClipCallback(const dynamic_array<Plane>& planes, ClippedDetailMesh& out, float tol)
        : m_Planes(planes), m_Out(out), m_Welder(tol, out.vertices, 64)
    {
    }
    void Process(const DetailMesh& mesh, const DetailMesh::SubMesh& sub, const int* triangles, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            NavClipTriangle(mesh, sub, triangles[i], m_Planes, m_Poly);
            if (m_Poly.size() < 2)
                continue;
            const int d = m_Welder.FindOrAdd(m_Poly[0]);
            int f = m_Welder.FindOrAdd(m_Poly[1]);
            for (size_t k = 2; k < m_Poly.size(); ++k)
            {
                const int h = m_Welder.FindOrAdd(m_Poly[k]);
                if (d != f && f != h && d != h)
                {
                    m_Out.indices.push_back(uint16_t(d));
                    m_Out.indices.push_back(uint16_t(f));
                    m_Out.indices.push_back(uint16_t(h));
                }
                f = h;
            }
        }
    }

private:
    const dynamic_array<Plane>& m_Planes;
    ClippedDetailMesh& m_Out;
    VertexWelder m_Welder;
    std::vector<Vector3f> m_Poly;
};
} // namespace

void ClipDetailMeshes(dynamic_array<ClippedDetailMesh*>& out, const DynamicMesh& mesh, const DetailMesh& detail,
                      const dtMeshTile* tile, const Vector3f& tc, float tol)
{
    (void)tile;
    out.clear();
    out.resize(size_t(mesh.GetPolyCount()), nullptr);
    dynamic_array<Plane> planes;
    for (int m = 0; m < mesh.GetPolyCount(); ++m)
    {
        const DynamicMesh::Poly& poly = mesh.GetPoly(m);
        if (poly.status != 1)
            continue;
        const int source = mesh.GetPolyData()[size_t(m)];
        if (source < 0 || source >= int(detail.subMeshes.size()))
            continue;
        const DetailMesh::SubMesh& sub = detail.subMeshes[size_t(source)];
        if (sub.vertCount == poly.vertexCount)
            continue;
        planes.clear();
        MinMaxAABB box;
        for (int k = 0; k < poly.vertexCount; ++k)
        {
            const Vector3f& a = mesh.GetVertices()[poly.vertices[k]];
            const Vector3f& b = mesh.GetVertices()[poly.vertices[(k + 1) % poly.vertexCount]];
            planes.push_back(NavEdgePlane(a, b));
            box.Encapsulate(a);
        }
        box.m_Min.x -= 2 * tol;
        box.m_Min.z -= 2 * tol;
        box.m_Max.x += 2 * tol;
        box.m_Max.z += 2 * tol;
        ClippedDetailMesh* clipped = new ClippedDetailMesh{m, {}, {}};
        {
            DetailClipCallback callback(planes, *clipped, tol);
            QueryDetailBVTree(detail, sub, box.m_Min, box.m_Max, callback);
        }
        for (Vector3f& v : clipped->vertices)
            v += tc;
        out[size_t(m)] = clipped;
    }
}
