#include "Runtime/NavMesh/DynamicMesh.h"

#include <algorithm>
#include <cmath>

VertexWelder::VertexWelder(float tolerance, dynamic_array<Vector3f>& vertices, int bucketCount)
    : m_Tolerance(tolerance), m_Vertices(vertices), m_Buckets(size_t(bucketCount), -1)
{
}

void VertexWelder::Reset()
{
    m_Chain.clear();
    std::fill(m_Buckets.begin(), m_Buckets.end(), -1);
}

int VertexWelder::Cell(float v) const
{
    return int(v / (10.0f * m_Tolerance));
}

int VertexWelder::Hash(int ix, int iy, int iz) const
{
    if (m_Buckets.size() == 64)
        return (ix * 3 + iy + iz * 31) & 63;
    return (ix * 835 + iy * 65 + iz * 799) & 2047;
}

int VertexWelder::Add(const Vector3f& p)
{
    const int index = int(m_Vertices.size());
    m_Vertices.push_back(p);
    const int bucket = Hash(Cell(p.x), Cell(p.y), Cell(p.z));
    m_Chain.resize(m_Vertices.size(), -1);
    m_Chain[size_t(index)] = m_Buckets[size_t(bucket)];
    m_Buckets[size_t(bucket)] = index;
    return index;
}

int VertexWelder::FindOrAdd(const Vector3f& p)
{
    const float tol2 = m_Tolerance * m_Tolerance;
    for (int iz = Cell(p.z - m_Tolerance); iz <= Cell(p.z + m_Tolerance); ++iz)
        for (int iy = Cell(p.y - m_Tolerance); iy <= Cell(p.y + m_Tolerance); ++iy)
            for (int ix = Cell(p.x - m_Tolerance); ix <= Cell(p.x + m_Tolerance); ++ix)
                for (int v = m_Buckets[size_t(Hash(ix, iy, iz))]; v != -1; v = m_Chain[size_t(v)])
                    if (SqrMagnitude(m_Vertices[size_t(v)] - p) < tol2)
                        return v;
    return Add(p);
}

DynamicMesh::DynamicMesh(float tol) : m_Welder(tol, m_Vertices, 2048), m_CollapseTolerance(tol) {}

void DynamicMesh::Reserve(int vertexCount, int polygonCount)
{
    m_Vertices.reserve(size_t(vertexCount));
    m_Polys.reserve(size_t(polygonCount));
    m_PolyData.reserve(size_t(polygonCount));
}

void DynamicMesh::AddVertex(const Vector3f& v)
{
    m_Welder.Add(v);
}

void DynamicMesh::AddPolygon(const uint16_t* vertexIndices, int count, int source)
{
    Poly poly{};
    count = std::clamp(count, 0, 6);
    for (int i = 0; i < count; ++i)
        poly.vertices[i] = vertexIndices[i];
    poly.vertexCount = uint8_t(count);
    m_Polys.push_back(poly);
    m_PolyData.push_back(source);
}

void DynamicMesh::AddPolygon(const dynamic_array<Vector3f>& vertices, int source, int status)
{
    Poly poly{};
    const int count = std::min(int(vertices.size()), 6);
    for (int i = 0; i < count; ++i)
    {
        const int index = m_Welder.FindOrAdd(vertices[size_t(i)]);
        if (index > 0xffff)
            m_IndexOverflow = true;
        poly.vertices[i] = uint16_t(index);
    }
    poly.vertexCount = uint8_t(count);
    poly.status = uint8_t(status);
    m_Polys.push_back(poly);
    m_PolyData.push_back(source);
}

namespace
{
// Doubled signed area of the 2D triangle, positive for the clockwise order.
float NavArea2(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return (b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z);
}

bool NavNonZeroArea(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    const Vector3f n = Cross(b - a, c - a);
    return n.x != 0.0f || n.y != 0.0f || n.z != 0.0f;
}
} // namespace

void ClipPolyByHull(std::vector<Vector3f>& polygon, std::vector<uint8_t>& codes, const dynamic_array<Plane>& planes, float tol)
{
    codes.resize(polygon.size());
    for (size_t i = 0; i < polygon.size(); ++i)
        codes[i] = uint8_t(i);
    std::vector<float> d;
    std::vector<Vector3f> outPoly;
    std::vector<uint8_t> outCodes;
    for (size_t p = 0; p < planes.size(); ++p)
    {
        const size_t n = polygon.size();
        if (n == 0)
            return;
        d.resize(n);
        float dmin = 0.0f, dmax = 0.0f;
        for (size_t i = 0; i < n; ++i)
        {
            float v = planes[p].GetDistanceToPoint(polygon[i]);
            if (std::fabs(v) < tol)
                v = 0.0f;
            d[i] = v;
            dmin = i == 0 ? v : std::min(dmin, v);
            dmax = i == 0 ? v : std::max(dmax, v);
        }
        if (dmax < 0.0f)
            continue;
        if (dmin > 0.0f)
        {
            polygon.clear();
            codes.clear();
            return;
        }
        if (n == 1)
            continue;
        const uint8_t planeCode = uint8_t(0x80 | p);
        outPoly.clear();
        outCodes.clear();
        for (size_t cur = 0, prev = n - 1; cur < n; prev = cur++)
        {
            const float dp = d[prev];
            const float dc = d[cur];
            if (dp > 0.0f && dc < 0.0f)
            {
                const float t = -dc / (dp - dc);
                outPoly.push_back(polygon[prev] * t + polygon[cur] * (1.0f - t));
                outCodes.push_back(planeCode);
            }
            else if (dp < 0.0f && dc > 0.0f)
            {
                const float t = -dp / (dc - dp);
                outPoly.push_back(polygon[prev] * (1.0f - t) + polygon[cur] * t);
                outCodes.push_back(codes[cur]);
            }
            if (dc <= 0.0f)
            {
                outPoly.push_back(polygon[cur]);
                outCodes.push_back(dp > 0.0f && dc == 0.0f ? planeCode : codes[cur]);
            }
        }
        polygon.swap(outPoly);
        codes.swap(outCodes);
    }
}

void SubtractHull(const std::vector<Vector3f>& uncut, const std::vector<Vector3f>& inside, const std::vector<uint8_t>& codes,
                  const dynamic_array<Plane>& planes, float tol, std::vector<std::vector<Vector3f>>& triangles)
{
    triangles.clear();
    const int n = int(uncut.size());
    const int m = int(inside.size());
    if (n == 0 || m == 0)
        return;
    std::vector<char> marked(size_t(n), 0);
    for (int i = 0; i < m; ++i)
        if (codes[size_t(i)] < 0x80 && codes[size_t(i)] < n)
            marked[codes[size_t(i)]] = 1;
    auto emit = [&](const Vector3f& a, const Vector3f& b, const Vector3f& c) {
        if (NavNonZeroArea(a, b, c))
            triangles.push_back({a, b, c});
    };
    if (m == 1)
    {
        for (int i = 0; i < n; ++i)
            if (!marked[size_t(i)])
                emit(inside[0], uncut[size_t(i)], uncut[size_t((i + 1) % n)]);
        return;
    }
    std::vector<int> arriving(size_t(m), -1), leaving(size_t(m), -1);
    for (int i = 0; i < m; ++i)
    {
        const uint8_t code = codes[size_t(i)];
        if ((code & 0x80) == 0)
            continue;
        const size_t p = code & 0x7f;
        if (p >= planes.size())
            continue;
        int far = -1;
        float best = tol;
        for (int k = 0; k < n; ++k)
        {
            const float dist = planes[p].GetDistanceToPoint(uncut[size_t(k)]);
            if (dist > best)
            {
                best = dist;
                far = k;
            }
        }
        if (far == -1)
            continue;
        const int prev = (i + m - 1) % m;
        arriving[size_t(i)] = far;
        leaving[size_t(prev)] = far;
        emit(inside[size_t(i)], inside[size_t(prev)], uncut[size_t(far)]);
    }
    for (int j = 0; j < m; ++j)
    {
        int a = arriving[size_t(j)];
        if (a != -1 && a != leaving[size_t(j)])
        {
            for (;;)
            {
                const int q = (a + 1) % n;
                if (marked[size_t(q)])
                    break;
                if (!NavNonZeroArea(inside[size_t(j)], uncut[size_t(a)], uncut[size_t(q)]))
                    break;
                triangles.push_back({inside[size_t(j)], uncut[size_t(a)], uncut[size_t(q)]});
                marked[size_t(q)] = 1;
                a = q;
                if (a == leaving[size_t(j)])
                    break;
            }
        }
        int b = leaving[size_t(j)];
        if (b != -1 && b != arriving[size_t(j)])
        {
            while (!marked[size_t(b)])
            {
                const int q = (b + n - 1) % n;
                if (!NavNonZeroArea(inside[size_t(j)], uncut[size_t(q)], uncut[size_t(b)]))
                    break;
                triangles.push_back({inside[size_t(j)], uncut[size_t(q)], uncut[size_t(b)]});
                marked[size_t(b)] = 1;
                b = q;
                if (b == arriving[size_t(j)])
                    break;
            }
        }
    }
}

namespace
{
bool NavTryMergePolygons(const std::vector<Vector3f>& a, const std::vector<Vector3f>& b, std::vector<Vector3f>& merged)
{
    const int na = int(a.size());
    const int nb = int(b.size());
    if (na < 3 || nb < 3 || na + nb - 2 > 6)
        return false;
    for (int i = 0; i < na; ++i)
    {
        const Vector3f& a0 = a[size_t(i)];
        const Vector3f& a1 = a[size_t((i + 1) % na)];
        for (int k = 0; k < nb; ++k)
        {
            if (!(b[size_t(k)] == a1 && b[size_t((k + 1) % nb)] == a0))
                continue;
            const Vector3f& aPrev = a[size_t((i + na - 1) % na)];
            const Vector3f& aNext = a[size_t((i + 2) % na)];
            const Vector3f& bNext = b[size_t((k + 2) % nb)];
            const Vector3f& bPrev = b[size_t((k + nb - 1) % nb)];
            if (!(NavArea2(aPrev, a0, bNext) > 0.0f) || !(NavArea2(bPrev, a1, aNext) > 0.0f))
                return false;
            merged.clear();
            for (int s = 1; s < na; ++s)
                merged.push_back(a[size_t((i + s) % na)]);
            for (int s = 1; s < nb; ++s)
                merged.push_back(b[size_t((k + s) % nb)]);
            const int nm = int(merged.size());
            for (int s = 0; s < nm; ++s)
                if (!(NavArea2(merged[size_t((s + nm - 1) % nm)], merged[size_t(s)], merged[size_t((s + 1) % nm)]) > 0.01f))
                    return false;
            return true;
        }
    }
    return false;
}
} // namespace

void MergeConvexPolygons(std::vector<std::vector<Vector3f>>& polygons)
{
    std::vector<Vector3f> merged;
    for (size_t i = 0; i < polygons.size(); ++i)
    {
        std::vector<Vector3f> current = polygons[i];
        for (size_t j = polygons.size() - 1; j > i; --j)
        {
            if (NavTryMergePolygons(current, polygons[j], merged))
            {
                current = merged;
                polygons.erase(polygons.begin() + std::ptrdiff_t(j));
            }
        }
        polygons[i] = current;
    }
}

bool DynamicMesh::ClipPolys(const std::vector<DetailHull>& hulls)
{
    bool cut = false;
    std::vector<Vector3f> uncut, inside;
    std::vector<uint8_t> codes;
    std::vector<std::vector<Vector3f>> pieces;
    dynamic_array<Vector3f> piece;
    for (const DetailHull& hull : hulls)
    {
        const size_t n = m_Polys.size();
        size_t j = 0;
        for (size_t k = 0; k < n; ++k)
        {
            const int source = m_PolyData[k];
            if (std::find(hull.polygons.begin(), hull.polygons.end(), source) == hull.polygons.end())
                continue;
            const Poly& poly = m_Polys[k];
            uncut.clear();
            for (int v = 0; v < poly.vertexCount; ++v)
                uncut.push_back(m_Vertices[poly.vertices[v]]);
            inside = uncut;
            ClipPolyByHull(inside, codes, hull.planes, m_CollapseTolerance);
            if (inside.empty())
                continue;
            SubtractHull(uncut, inside, codes, hull.planes, m_CollapseTolerance, pieces);
            MergeConvexPolygons(pieces);
            m_Polys[k] = m_Polys[j];
            m_PolyData[k] = m_PolyData[j];
            ++j;
            for (const std::vector<Vector3f>& p : pieces)
            {
                piece.assign(p.begin(), p.end());
                AddPolygon(piece, source, 1);
            }
            cut = true;
        }
        m_Polys.erase(m_Polys.begin(), m_Polys.begin() + j);
        m_PolyData.erase(m_PolyData.begin(), m_PolyData.begin() + j);
    }
    return cut;
}

void DynamicMesh::Cleanup()
{
    RemoveDegeneratePolygons();
    RemoveDuplicateVertexIndices();
    CompactVertices();
    BuildNeighbours();
}

void DynamicMesh::RemovePolyAt(size_t index)
{
    m_Polys[index] = m_Polys.back();
    m_PolyData[index] = m_PolyData.back();
    m_Polys.pop_back();
    m_PolyData.pop_back();
}

void DynamicMesh::RemoveDegeneratePolygons()
{
    const float tol = m_CollapseTolerance;
    size_t i = 0;
    while (i < m_Polys.size())
    {
        Poly& poly = m_Polys[i];
        const int n = poly.vertexCount;
        if (n > 2)
        {
            const Vector3f& v0 = m_Vertices[poly.vertices[0]];
            float area2 = 0.0f;
            float d2 = 0.0f;
            for (int k = 1; k < n; ++k)
                d2 = std::max(d2, SqrMagnitude(m_Vertices[poly.vertices[k]] - v0));
            for (int k = 1; k + 1 < n; ++k)
                area2 += NavArea2(v0, m_Vertices[poly.vertices[k]], m_Vertices[poly.vertices[k + 1]]);
            if (area2 > 0.0f && area2 * area2 > (0.01f * tol) * (0.01f * tol) * d2)
            {
                ++i;
                continue;
            }
        }
        std::vector<uint16_t> local(poly.vertices, poly.vertices + n);
        std::vector<float> lengths(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k)
            lengths[size_t(k)] = SqrMagnitude(m_Vertices[local[size_t((k + 1) % n)]] - m_Vertices[local[size_t(k)]]);
        while (local.size() > 2)
        {
            size_t e = 0;
            for (size_t k = 1; k < lengths.size(); ++k)
                if (lengths[k] < lengths[e])
                    e = k;
            if (lengths[e] > tol * tol)
                break;
            const uint16_t from = local[e];
            const uint16_t to = local[(e + 1) % local.size()];
            if (from != to)
                for (Poly& other : m_Polys)
                    for (int k = 0; k < other.vertexCount; ++k)
                        if (other.vertices[k] == from)
                            other.vertices[k] = to;
            local.erase(local.begin() + std::ptrdiff_t(e));
            lengths.erase(lengths.begin() + std::ptrdiff_t(e));
        }
        RemovePolyAt(i);
    }
}

void DynamicMesh::RemoveDuplicateVertexIndices()
{
    size_t i = 0;
    while (i < m_Polys.size())
    {
        Poly& poly = m_Polys[i];
        int k = 0;
        while (k < poly.vertexCount && poly.vertexCount > 1)
        {
            const int next = (k + 1) % poly.vertexCount;
            if (poly.vertices[k] == poly.vertices[next])
            {
                for (int s = next; s + 1 < poly.vertexCount; ++s)
                    poly.vertices[s] = poly.vertices[s + 1];
                --poly.vertexCount;
                if (next < k)
                    --k;
            }
            else
                ++k;
        }
        if (poly.vertexCount <= 2)
            RemovePolyAt(i);
        else
            ++i;
    }
}

void DynamicMesh::CompactVertices()
{
    std::vector<int> remap(m_Vertices.size(), -1);
    dynamic_array<Vector3f> vertices;
    vertices.reserve(m_Vertices.size());
    for (Poly& poly : m_Polys)
        for (int k = 0; k < poly.vertexCount; ++k)
        {
            int& to = remap[poly.vertices[k]];
            if (to == -1)
            {
                to = int(vertices.size());
                vertices.push_back(m_Vertices[poly.vertices[k]]);
            }
            poly.vertices[k] = uint16_t(to);
        }
    m_Vertices.assign(vertices.begin(), vertices.end());
    m_Welder.Reset();
}

void DynamicMesh::BuildNeighbours()
{
    struct Edge
    {
        int u, v, poly, edge, otherPoly, otherEdge, next;
    };
    std::vector<Edge> edges;
    std::vector<int> first(m_Vertices.size(), -1);
    for (int p = 0; p < int(m_Polys.size()); ++p)
    {
        const Poly& poly = m_Polys[size_t(p)];
        for (int k = 0; k < poly.vertexCount; ++k)
        {
            const int u = poly.vertices[k];
            const int v = poly.vertices[(k + 1) % poly.vertexCount];
            if (u < v)
            {
                edges.push_back(Edge{u, v, p, k, -1, -1, first[size_t(u)]});
                first[size_t(u)] = int(edges.size()) - 1;
            }
        }
    }
    for (int p = 0; p < int(m_Polys.size()); ++p)
    {
        const Poly& poly = m_Polys[size_t(p)];
        for (int k = 0; k < poly.vertexCount; ++k)
        {
            const int u = poly.vertices[k];
            const int v = poly.vertices[(k + 1) % poly.vertexCount];
            if (u <= v)
                continue;
            for (int e = first[size_t(v)]; e != -1; e = edges[size_t(e)].next)
                if (edges[size_t(e)].v == u && edges[size_t(e)].otherPoly == -1)
                {
                    edges[size_t(e)].otherPoly = p;
                    edges[size_t(e)].otherEdge = k;
                    break;
                }
        }
    }
    for (const Edge& e : edges)
        if (e.otherPoly != -1)
        {
            m_Polys[size_t(e.poly)].neighbours[e.edge] = uint16_t(e.otherPoly + 1);
            m_Polys[size_t(e.otherPoly)].neighbours[e.otherEdge] = uint16_t(e.poly + 1);
        }
}
