#include "Tools/LightProbeBake/LightProbeBaker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include <libqhull_r/qhull_ra.h>

namespace
{
struct V3
{
    double x, y, z;
};
V3 operator-(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator+(const V3& a, const V3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(const V3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Cross(const V3& a, const V3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Length(const V3& a) { return std::sqrt(Dot(a, a)); }
V3 ToV3(const Vector3f& v) { return {v.x, v.y, v.z}; }

using Face = std::array<int, 3>; // sorted probe indices

Face SortedFace(int a, int b, int c)
{
    Face f{a, b, c};
    std::sort(f.begin(), f.end());
    return f;
}

// The Delaunay cells of the cloud as probe-index quadruples, through Qhull. Cospherical groups (a
// cube's corners) come out triangulated, possibly with flat cells that the caller drops.
bool DelaunayCells(const std::vector<Vector3f>& positions, std::vector<std::array<int, 4>>& cells, std::string& error)
{
    std::vector<coordT> points;
    points.reserve(positions.size() * 3);
    for (const Vector3f& p : positions)
    {
        points.push_back(p.x);
        points.push_back(p.y);
        points.push_back(p.z);
    }
    char* messages = nullptr;
    size_t messageSize = 0;
    FILE* errors = open_memstream(&messages, &messageSize);
    qhT qhull;
    qhT* qh = &qhull;
    qh_zero(qh, errors);
    char options[] = "qhull d Qt Qbb Qz";
    const int exitCode = qh_new_qhull(qh, 3, int(positions.size()), points.data(), False, options, nullptr, errors);
    if (exitCode == 0)
    {
        facetT* facet;
        vertexT *vertex, **vertexp;
        FORALLfacets
        {
            if (facet->upperdelaunay)
                continue;
            std::array<int, 4> cell{};
            int n = 0;
            bool finite = true;
            FOREACHvertex_(facet->vertices)
            {
                const int id = qh_pointid(qh, vertex->point);
                if (id < 0 || id >= int(positions.size()) || n == 4)
                    finite = false;
                else
                    cell[size_t(n++)] = id;
            }
            if (finite && n == 4)
                cells.push_back(cell);
        }
    }
    qh_freeqhull(qh, !qh_ALL);
    int currentLong = 0, totalLong = 0;
    qh_memfreeshort(qh, &currentLong, &totalLong);
    std::fclose(errors);
    if (exitCode != 0)
    {
        error = "the probe positions could not be tetrahedralized: ";
        const std::string text = messages != nullptr ? std::string(messages, messageSize) : std::string();
        // Qhull's first line says what went wrong.
        error += text.substr(0, text.find('\n'));
    }
    std::free(messages);
    return exitCode == 0;
}

double SignedVolume(const V3& a, const V3& b, const V3& c, const V3& d)
{
    return Dot(Cross(b - a, c - a), d - a) / 6.0;
}

// Rows of the inverse of the matrix whose columns are c0, c1, c2.
bool InvertColumns(const V3& c0, const V3& c1, const V3& c2, double rows[3][3])
{
    const double det = Dot(c0, Cross(c1, c2));
    if (det == 0.0 || !std::isfinite(det))
        return false;
    const V3 r0 = Cross(c1, c2) * (1.0 / det), r1 = Cross(c2, c0) * (1.0 / det), r2 = Cross(c0, c1) * (1.0 / det);
    const V3 r[3] = {r0, r1, r2};
    for (int i = 0; i < 3; ++i)
    {
        rows[i][0] = r[i].x;
        rows[i][1] = r[i].y;
        rows[i][2] = r[i].z;
    }
    return true;
}

// The ray-parameter equation of an outer cell, as rows applied to (x, y, z, 1). The hull rays run
// from the centroid C of the cloud through the hull probes (Ri = Hi - C, not normalized), so the hull
// triangle slid out to t is the triangle scaled about C by 1 + t, and P lies in its plane when
// n.(P - H0) = t n.(H0 - C) for the triangle's normal n: linear in t. It is stored as the quadratic
// form with no square term (the runtime then solves b t + c = 0), scaled to b = 1.
ProbeMatrix3x4f OuterCellEquation(const V3 h[3], const V3& centroid)
{
    const V3 n = Cross(h[1] - h[0], h[2] - h[0]);
    const double b = -Dot(n, h[0] - centroid);
    const double scale = b != 0.0 ? 1.0 / b : 0.0;
    ProbeMatrix3x4f matrix;
    matrix.e[1][3] = 1.0f;
    matrix.e[2][0] = float(n.x * scale);
    matrix.e[2][1] = float(n.y * scale);
    matrix.e[2][2] = float(n.z * scale);
    matrix.e[2][3] = float(-Dot(n, h[0]) * scale);
    return matrix;
}
} // namespace

SphericalHarmonicsL2 ConstantProbeLighting(float r, float g, float b)
{
    SphericalHarmonicsL2 sh;
    sh.Clear();
    sh.sh[0] = r;
    sh.sh[9] = g;
    sh.sh[18] = b;
    return sh;
}

bool BakeLightProbeCells(const std::vector<Vector3f>& positions, LightProbeData& data, LightProbeBakeResult& result, std::string& error)
{
    result = LightProbeBakeResult();
    data.m_Positions.clear();
    data.m_Tetrahedralization.m_Tetrahedra.clear();
    data.m_Tetrahedralization.m_HullRays.clear();
    for (const Vector3f& p : positions)
    {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
        {
            error = "a probe position is not finite";
            return false;
        }
        data.m_Positions.push_back(p);
    }
    if (positions.size() < 4)
    {
        error = "at least four probes are needed for a tetrahedralization";
        return false;
    }
    std::vector<std::array<int, 4>> raw;
    if (!DelaunayCells(positions, raw, error))
        return false;

    std::vector<V3> p(positions.size());
    V3 lo = ToV3(positions[0]), hi = lo;
    for (size_t i = 0; i < positions.size(); ++i)
    {
        p[i] = ToV3(positions[i]);
        lo = {std::min(lo.x, p[i].x), std::min(lo.y, p[i].y), std::min(lo.z, p[i].z)};
        hi = {std::max(hi.x, p[i].x), std::max(hi.y, p[i].y), std::max(hi.z, p[i].z)};
    }
    const double extent = std::max(Length(hi - lo), 1e-12);
    const double flat = 1e-9 * extent * extent * extent;

    // Inner cells, with the flat ones of cospherical groups left out.
    std::vector<std::array<int, 4>> cells;
    for (const std::array<int, 4>& c : raw)
    {
        if (std::fabs(SignedVolume(p[size_t(c[0])], p[size_t(c[1])], p[size_t(c[2])], p[size_t(c[3])])) <= flat)
            ++result.flatCellsDropped;
        else
            cells.push_back(c);
    }
    if (cells.empty())
    {
        error = "the probe positions span no volume";
        return false;
    }

    // Faces: each inner face is shared by exactly two cells; a face of one cell only lies on the hull.
    std::map<Face, std::vector<std::pair<int, int>>> faces; // face -> (cell, corner opposite)
    for (size_t t = 0; t < cells.size(); ++t)
        for (int k = 0; k < 4; ++k)
        {
            const std::array<int, 4>& c = cells[t];
            faces[SortedFace(c[size_t((k + 1) % 4)], c[size_t((k + 2) % 4)], c[size_t((k + 3) % 4)])].push_back({int(t), k});
        }

    struct HullFace
    {
        int corners[3];
        int inner;
        V3 normal; // outward, unit
    };
    std::vector<HullFace> hull;
    std::map<Face, int> hullIndex;
    for (const auto& [face, users] : faces)
    {
        if (users.size() > 2)
        {
            error = "the tetrahedralization has a face shared by more than two cells";
            return false;
        }
        if (users.size() == 2)
            continue;
        const std::array<int, 4>& c = cells[size_t(users[0].first)];
        const int opposite = c[size_t(users[0].second)];
        HullFace h{{face[0], face[1], face[2]}, users[0].first, {0, 0, 0}};
        // Corners ordered so that (H2 - H0) x (H1 - H0) points away from the cell.
        V3 n = Cross(p[size_t(h.corners[2])] - p[size_t(h.corners[0])], p[size_t(h.corners[1])] - p[size_t(h.corners[0])]);
        if (Dot(n, p[size_t(opposite)] - p[size_t(h.corners[0])]) > 0.0)
        {
            std::swap(h.corners[1], h.corners[2]);
            n = n * -1.0;
        }
        h.normal = n * (1.0 / std::max(Length(n), 1e-300));
        // A face of one cell that is not on the hull is a gap left by a dropped flat cell.
        const double tolerance = 1e-6 * extent;
        for (const V3& q : p)
            if (Dot(h.normal, q - p[size_t(h.corners[0])]) > tolerance)
            {
                error = "the tetrahedralization has a gap inside the probe cloud";
                return false;
            }
        hullIndex[face] = int(hull.size());
        hull.push_back(h);
    }

    // Hull rays: from the cloud's centroid (strictly inside the hull) through each hull probe, so that
    // the outer cells are the cones of the hull triangles seen from it and cover all space outside
    // the hull once.
    V3 centroid{0, 0, 0};
    for (const V3& q : p)
        centroid = centroid + q;
    centroid = centroid * (1.0 / double(p.size()));
    std::vector<bool> onHull(positions.size(), false);
    for (const HullFace& h : hull)
        for (int corner : h.corners)
            onHull[size_t(corner)] = true;
    data.m_Tetrahedralization.m_HullRays.resize_initialized(positions.size());
    for (size_t i = 0; i < p.size(); ++i)
        if (onHull[i])
        {
            const V3 ray = p[i] - centroid;
            data.m_Tetrahedralization.m_HullRays[i] = Vector3f(float(ray.x), float(ray.y), float(ray.z));
        }

    // Inner cells: neighbours across each face (the outer cell on the hull) and the weight matrix.
    const int innerCount = int(cells.size());
    for (size_t t = 0; t < cells.size(); ++t)
    {
        const std::array<int, 4>& c = cells[t];
        Tetrahedron cell;
        for (int k = 0; k < 4; ++k)
        {
            cell.indices[k] = c[size_t(k)];
            const Face face = SortedFace(c[size_t((k + 1) % 4)], c[size_t((k + 2) % 4)], c[size_t((k + 3) % 4)]);
            const std::vector<std::pair<int, int>>& users = faces[face];
            if (users.size() == 2)
                cell.neighbors[k] = users[0].first == int(t) ? users[1].first : users[0].first;
            else
                cell.neighbors[k] = innerCount + hullIndex[face];
        }
        double rows[3][3];
        const V3& origin = p[size_t(c[3])];
        if (!InvertColumns(p[size_t(c[0])] - origin, p[size_t(c[1])] - origin, p[size_t(c[2])] - origin, rows))
        {
            error = "a cell of the tetrahedralization has no volume";
            return false;
        }
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                cell.matrix.e[r][k] = float(rows[r][k]);
        data.m_Tetrahedralization.m_Tetrahedra.push_back(cell);
    }

    // Outer cells: one per hull triangle; neighbour k is the outer cell across the edge opposite
    // corner k, neighbour 3 the inner cell.
    std::map<std::pair<int, int>, std::vector<int>> edges;
    for (size_t f = 0; f < hull.size(); ++f)
        for (int k = 0; k < 3; ++k)
        {
            const int a = hull[f].corners[(k + 1) % 3], b = hull[f].corners[(k + 2) % 3];
            edges[{std::min(a, b), std::max(a, b)}].push_back(int(f));
        }
    for (size_t f = 0; f < hull.size(); ++f)
    {
        const HullFace& h = hull[f];
        Tetrahedron cell;
        V3 corners[3];
        for (int k = 0; k < 3; ++k)
        {
            cell.indices[k] = h.corners[k];
            corners[k] = p[size_t(h.corners[k])];
            const int a = h.corners[(k + 1) % 3], b = h.corners[(k + 2) % 3];
            const std::vector<int>& around = edges[{std::min(a, b), std::max(a, b)}];
            if (around.size() != 2)
            {
                error = "the hull of the probe cloud is not closed";
                return false;
            }
            cell.neighbors[k] = innerCount + (around[0] == int(f) ? around[1] : around[0]);
        }
        cell.neighbors[3] = h.inner;
        cell.indices[3] = -2;
        cell.matrix = OuterCellEquation(corners, centroid);
        data.m_Tetrahedralization.m_Tetrahedra.push_back(cell);
    }
    result.innerCells = innerCount;
    result.outerCells = int(hull.size());
    return true;
}
