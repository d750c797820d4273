#include "Platform/PathFinding/GridGraph.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <queue>

namespace Pathfinding
{
GridGraph::GridGraph(int32_t width, int32_t depth, float nodeSize, Point3 corner)
    : m_Width(width), m_Depth(depth), m_NodeSize(nodeSize), m_Corner(corner),
      m_Walkable(size_t(width) * size_t(depth), 1), m_Heights(size_t(width) * size_t(depth), corner.y)
{
}

Point3 GridGraph::NodePosition(int32_t x, int32_t z) const
{
    return {m_Corner.x + (float(x) + 0.5f) * m_NodeSize, Height(x, z), m_Corner.z + (float(z) + 0.5f) * m_NodeSize};
}

void GridGraph::NodeAt(Point3 p, int32_t& x, int32_t& z) const
{
    auto cell = [&](float v, float origin, int32_t count) {
        const float f = std::floor((v - origin) / m_NodeSize);
        if (!(f >= 0.0f)) // also a point that is not a number
            return 0;
        return f >= float(count - 1) ? count - 1 : int32_t(f);
    };
    x = cell(p.x, m_Corner.x, m_Width);
    z = cell(p.z, m_Corner.z, m_Depth);
}

namespace
{
// The walkable node nearest to (x, z), searched in growing square rings; false when none is.
bool NearestWalkable(const GridGraph& g, int32_t& x, int32_t& z)
{
    if (g.Walkable(x, z))
        return true;
    const int32_t limit = std::max(g.width(), g.depth());
    for (int32_t r = 1; r <= limit; ++r)
    {
        int64_t best = std::numeric_limits<int64_t>::max();
        int32_t bx = -1, bz = -1;
        for (int32_t dz = -r; dz <= r; ++dz)
            for (int32_t dx = -r; dx <= r; ++dx)
            {
                if (std::abs(dx) != r && std::abs(dz) != r)
                    continue; // inside the ring: already searched
                const int32_t nx = x + dx, nz = z + dz;
                if (nx < 0 || nz < 0 || nx >= g.width() || nz >= g.depth() || !g.Walkable(nx, nz))
                    continue;
                const int64_t d = int64_t(dx) * dx + int64_t(dz) * dz;
                if (d < best)
                {
                    best = d;
                    bx = nx;
                    bz = nz;
                }
            }
        if (bx >= 0)
        {
            x = bx;
            z = bz;
            return true;
        }
    }
    return false;
}

// Whether a walker can go straight from the centre of node a to the centre of node b: every node the
// segment crosses is walkable, and where it passes exactly through a corner both nodes beside the
// corner are.
bool LineOfSight(const GridGraph& g, int32_t ax, int32_t az, int32_t bx, int32_t bz)
{
    const int32_t sx = bx > ax ? 1 : (bx < ax ? -1 : 0), sz = bz > az ? 1 : (bz < az ? -1 : 0);
    const int64_t nx = std::abs(int64_t(bx) - ax), nz = std::abs(int64_t(bz) - az);
    int32_t x = ax, z = az;
    // Walk the cells in the order the segment enters them, comparing the crossings exactly in integers:
    // the next x boundary comes at (2ix + 1) / 2nx of the way, the next z boundary at (2iz + 1) / 2nz.
    int64_t ix = 0, iz = 0;
    while (ix < nx || iz < nz)
    {
        const int64_t lhs = (2 * ix + 1) * nz, rhs = (2 * iz + 1) * nx;
        if (ix < nx && iz < nz && lhs == rhs)
        {
            if (!g.Walkable(x + sx, z) || !g.Walkable(x, z + sz))
                return false;
            x += sx;
            z += sz;
            ++ix;
            ++iz;
        }
        else if (iz >= nz || (ix < nx && lhs < rhs))
        {
            x += sx;
            ++ix;
        }
        else
        {
            z += sz;
            ++iz;
        }
        if (!g.Walkable(x, z))
            return false;
    }
    return true;
}

Point3 ClosestOnNode(const GridGraph& g, int32_t x, int32_t z, Point3 p)
{
    const float s = g.nodeSize();
    const float x0 = g.corner().x + float(x) * s, z0 = g.corner().z + float(z) * s;
    Point3 q;
    q.x = std::isfinite(p.x) ? std::clamp(p.x, x0, x0 + s) : x0 + 0.5f * s;
    q.z = std::isfinite(p.z) ? std::clamp(p.z, z0, z0 + s) : z0 + 0.5f * s;
    q.y = g.Height(x, z);
    return q;
}
} // namespace

bool GridGraph::IsWalkableAt(Point3 p) const
{
    const float maxX = m_Corner.x + float(m_Width) * m_NodeSize, maxZ = m_Corner.z + float(m_Depth) * m_NodeSize;
    if (!(p.x >= m_Corner.x && p.x < maxX && p.z >= m_Corner.z && p.z < maxZ)) // also a point that is not a number
        return false;
    int32_t x, z;
    NodeAt(p, x, z);
    return Walkable(x, z);
}

bool GridGraph::NearestWalkablePoint(Point3 p, Point3& nearest) const
{
    int32_t x, z;
    NodeAt(p, x, z);
    if (IsWalkableAt(p))
    {
        nearest = {p.x, Height(x, z), p.z};
        return true;
    }
    if (!NearestWalkable(*this, x, z))
        return false;
    // Kept a hair inside the node, so that the point is on it and not on its neighbour's edge.
    const float inset = m_NodeSize * 0.01f;
    const float x0 = m_Corner.x + float(x) * m_NodeSize, z0 = m_Corner.z + float(z) * m_NodeSize;
    nearest = ClosestOnNode(*this, x, z, p);
    nearest.x = std::clamp(nearest.x, x0 + inset, x0 + m_NodeSize - inset);
    nearest.z = std::clamp(nearest.z, z0 + inset, z0 + m_NodeSize - inset);
    return true;
}

PathResult FindGridPath(const GridGraph& g, Point3 from, Point3 to)
{
    PathResult result;
    int32_t sx, sz, ex, ez;
    g.NodeAt(from, sx, sz);
    g.NodeAt(to, ex, ez);
    if (!NearestWalkable(g, sx, sz) || !NearestWalkable(g, ex, ez))
    {
        result.error = true;
        result.errorLog = "No walkable node in the graph";
        return result;
    }
    const size_t count = size_t(g.width()) * size_t(g.depth());
    const size_t start = size_t(sz) * size_t(g.width()) + size_t(sx), goal = size_t(ez) * size_t(g.width()) + size_t(ex);
    constexpr float kDiagonal = 1.41421356f;
    auto heuristic = [&](size_t n) {
        const float dx = std::fabs(float(int64_t(n % size_t(g.width())) - ex));
        const float dz = std::fabs(float(int64_t(n / size_t(g.width())) - ez));
        return std::max(dx, dz) + (kDiagonal - 1.0f) * std::min(dx, dz);
    };
    std::vector<float> cost(count, std::numeric_limits<float>::infinity());
    std::vector<uint32_t> parent(count, UINT32_MAX);
    std::vector<uint8_t> closed(count, 0);
    using Entry = std::pair<float, uint32_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    cost[start] = 0.0f;
    open.push({heuristic(start), uint32_t(start)});
    bool found = false;
    while (!open.empty())
    {
        const size_t n = open.top().second;
        open.pop();
        if (closed[n])
            continue;
        closed[n] = 1;
        if (n == goal)
        {
            found = true;
            break;
        }
        const int32_t x = int32_t(n % size_t(g.width())), z = int32_t(n / size_t(g.width()));
        for (int32_t dz = -1; dz <= 1; ++dz)
            for (int32_t dx = -1; dx <= 1; ++dx)
            {
                if (dx == 0 && dz == 0)
                    continue;
                const int32_t nx = x + dx, nz = z + dz;
                if (nx < 0 || nz < 0 || nx >= g.width() || nz >= g.depth() || !g.Walkable(nx, nz))
                    continue;
                if (dx != 0 && dz != 0 && (!g.Walkable(x + dx, z) || !g.Walkable(x, z + dz)))
                    continue; // no cutting corners
                const size_t m = size_t(nz) * size_t(g.width()) + size_t(nx);
                const float c = cost[n] + (dx != 0 && dz != 0 ? kDiagonal : 1.0f);
                if (c < cost[m])
                {
                    cost[m] = c;
                    parent[m] = uint32_t(n);
                    open.push({c + heuristic(m), uint32_t(m)});
                }
            }
    }
    if (!found)
    {
        result.error = true;
        result.errorLog = "Searched the whole area but could not reach the target";
        return result;
    }
    std::vector<size_t> nodes;
    for (size_t n = goal; n != start; n = parent[n])
        nodes.push_back(n);
    nodes.push_back(start);
    std::reverse(nodes.begin(), nodes.end());
    // Straighten: from each kept node, skip ahead to the farthest node still in sight.
    std::vector<size_t> kept{nodes.front()};
    size_t anchor = 0;
    auto xOf = [&](size_t n) { return int32_t(n % size_t(g.width())); };
    auto zOf = [&](size_t n) { return int32_t(n / size_t(g.width())); };
    while (anchor + 1 < nodes.size())
    {
        size_t next = anchor + 1;
        while (next + 1 < nodes.size() && LineOfSight(g, xOf(nodes[anchor]), zOf(nodes[anchor]), xOf(nodes[next + 1]), zOf(nodes[next + 1])))
            ++next;
        kept.push_back(nodes[next]);
        anchor = next;
    }
    result.vectorPath.push_back(ClosestOnNode(g, sx, sz, from));
    for (size_t i = 1; i + 1 < kept.size(); ++i)
        result.vectorPath.push_back(g.NodePosition(xOf(kept[i]), zOf(kept[i])));
    result.vectorPath.push_back(ClosestOnNode(g, ex, ez, to));
    return result;
}

// ---- Serialized graphs ----

namespace
{
constexpr char kMagic[4] = {'Z', 'P', 'F', 'G'};

struct Reader
{
    const uint8_t* p;
    size_t left;
    template<class T> bool Read(T& v)
    {
        if (left < sizeof(T))
            return false;
        std::memcpy(&v, p, sizeof(T));
        p += sizeof(T);
        left -= sizeof(T);
        return true;
    }
};

template<class T> void Put(std::vector<uint8_t>& out, T v)
{
    const size_t at = out.size();
    out.resize(at + sizeof(T));
    std::memcpy(out.data() + at, &v, sizeof(T));
}
} // namespace

bool GraphData::DeserializeGraphs(const uint8_t* bytes, size_t size, std::string* error)
{
    graphs.clear();
    auto fail = [&](const char* why) {
        graphs.clear();
        if (error != nullptr)
            *error = why;
        return false;
    };
    if (bytes == nullptr || size < 12 || std::memcmp(bytes, kMagic, 4) != 0)
        return fail("not serialized graphs");
    Reader r{bytes + 4, size - 4};
    uint32_t version = 0, count = 0;
    r.Read(version);
    r.Read(count);
    if (version != kVersion)
        return fail("unknown graph version");
    if (count > 64)
        return fail("too many graphs");
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t type = 0;
        int32_t width = 0, depth = 0;
        float nodeSize = 0;
        Point3 corner;
        if (!r.Read(type) || !r.Read(width) || !r.Read(depth) || !r.Read(nodeSize) || !r.Read(corner.x) || !r.Read(corner.y) ||
            !r.Read(corner.z))
            return fail("graph header cut short");
        if (type != GridGraph::kType)
            return fail("unknown graph type");
        if (width < 1 || depth < 1 || int64_t(width) * depth > GridGraph::kMaxNodes)
            return fail("grid size out of range");
        if (!std::isfinite(nodeSize) || !(nodeSize > 0.0f) || !std::isfinite(corner.x) || !std::isfinite(corner.y) ||
            !std::isfinite(corner.z))
            return fail("grid placement is not finite");
        const size_t nodes = size_t(width) * size_t(depth);
        if (r.left < nodes * (1 + sizeof(float)))
            return fail("grid nodes cut short");
        auto grid = std::make_unique<GridGraph>(width, depth, nodeSize, corner);
        for (size_t n = 0; n < nodes; ++n)
            grid->m_Walkable[n] = r.p[n] != 0 ? 1 : 0;
        r.p += nodes;
        r.left -= nodes;
        std::memcpy(grid->m_Heights.data(), r.p, nodes * sizeof(float));
        r.p += nodes * sizeof(float);
        r.left -= nodes * sizeof(float);
        for (float& h : grid->m_Heights)
            if (!std::isfinite(h))
                return fail("grid height is not finite");
        graphs.push_back(std::move(grid));
    }
    if (r.left != 0)
        return fail("bytes after the last graph");
    return true;
}

std::vector<uint8_t> GraphData::SerializeGraphs() const
{
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    Put(out, kVersion);
    uint32_t count = 0;
    for (const auto& g : graphs)
        count += g != nullptr && g->Type() == GridGraph::kType ? 1 : 0;
    Put(out, count);
    for (const auto& g : graphs)
    {
        if (g == nullptr || g->Type() != GridGraph::kType)
            continue;
        const GridGraph& grid = static_cast<const GridGraph&>(*g);
        Put(out, GridGraph::kType);
        Put(out, grid.width());
        Put(out, grid.depth());
        Put(out, grid.nodeSize());
        Put(out, grid.corner().x);
        Put(out, grid.corner().y);
        Put(out, grid.corner().z);
        out.insert(out.end(), grid.WalkableBytes().begin(), grid.WalkableBytes().end());
        const size_t at = out.size();
        out.resize(at + grid.Heights().size() * sizeof(float));
        std::memcpy(out.data() + at, grid.Heights().data(), grid.Heights().size() * sizeof(float));
    }
    return out;
}

GridGraph* GraphData::FirstGridGraph() const
{
    if (graphs.empty() || graphs.front() == nullptr || graphs.front()->Type() != GridGraph::kType)
        return nullptr;
    return static_cast<GridGraph*>(graphs.front().get());
}
} // namespace Pathfinding
