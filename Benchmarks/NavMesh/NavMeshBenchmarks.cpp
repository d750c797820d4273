// Navigation figures: box queries against a scan of every polygon's bounds, the sliced search
// against plain A* searches over adjacency arrays (one with a fixed cost per link, one with the
// sliced search's own portal costs), and the crowd with and without job workers.

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Runtime/NavMesh/CrowdManager.h"
#include "Runtime/NavMesh/HeightMeshQuery.h"
#include "Runtime/NavMesh/NavMeshCarveTile.h"
#include "Runtime/NavMesh/NavMeshData.h"
#include "Runtime/NavMesh/NavMeshGeometry.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/NavMesh/NavMeshCarving.h"
#include "Runtime/NavMesh/NavMeshMemory.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/ObjectModel/FrameTimeSource.h"
#include "Runtime/NavMesh/NavMeshQuery.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/NavMesh/NavMeshNode.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Support/JobQueueOfWorkers.h"
#include "Tools/NavMeshData/NavMeshMapBuilder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <queue>
#include <string>
#include <thread>
#include <vector>
#include <time.h>

namespace
{
struct BenchMesh
{
    BenchMesh(int cells, int tileCells, bool holes)
    {
        std::vector<std::string> rows(size_t(cells), std::string(size_t(cells), '.'));
        if (holes)
            for (int z = 4; z < cells - 4; z += 8)
                for (int x = 0; x < cells - 6; ++x)
                    rows[size_t(z)][size_t((z / 8) % 2 ? x + 6 : x)] = '#';
        settings.tileCells = tileCells;
        tiles = BuildNavMapTiles(rows, settings);
        mesh.init(NavMapParams(settings));
        for (NavMapTile& tile : tiles)
            mesh.addTile(tile.data.data(), int(tile.data.size()), 0, 1, nullptr);
        query.init(&mesh, 65535);
    }
    NavMapSettings settings;
    std::vector<NavMapTile> tiles;
    dtNavMesh mesh;
    dtNavMeshQuery query;
};

class CountPolys : public dtQueryCallback
{
public:
    void process(const dtMeshTile*, const NavPoly**, const NavPolyRef*, int count) override { n += count; }
    int n = 0;
};

void BM_BoxQueryBVTree(benchmark::State& state)
{
    static BenchMesh nav(320, 40, false); // 64 tiles, 102,400 polygons
    uint32_t seed = 1;
    for (auto _ : state)
    {
        seed = seed * 1664525u + 1013904223u;
        const float c[3] = {float(seed % 320), 0, float((seed >> 10) % 320)};
        const float e[3] = {1.5f, 1, 1.5f};
        CountPolys count;
        nav.mesh.queryPolygons(c, e, &count);
        benchmark::DoNotOptimize(count.n);
    }
}
BENCHMARK(BM_BoxQueryBVTree);

void BM_BoxQueryScanAll(benchmark::State& state)
{
    static BenchMesh nav(320, 40, false);
    uint32_t seed = 1;
    for (auto _ : state)
    {
        seed = seed * 1664525u + 1013904223u;
        const float c[3] = {float(seed % 320), 0, float((seed >> 10) % 320)};
        const float bmin[3] = {c[0] - 1.5f, -1, c[2] - 1.5f}, bmax[3] = {c[0] + 1.5f, 1, c[2] + 1.5f};
        int n = 0;
        for (int t = 0; t < nav.mesh.getMaxTiles(); ++t)
        {
            const dtMeshTile* tile = nav.mesh.getTile(t);
            if (tile == nullptr || tile->header == nullptr)
                continue;
            for (int i = 0; i < tile->header->polyCount; ++i)
            {
                const NavPoly& p = tile->polys[i];
                float mn[3], mx[3];
                NavVcopy(mn, &tile->verts[p.verts[0] * 3]);
                NavVcopy(mx, mn);
                for (int k = 1; k < p.vertCount; ++k)
                {
                    NavVmin(mn, &tile->verts[p.verts[k] * 3]);
                    NavVmax(mx, &tile->verts[p.verts[k] * 3]);
                }
                n += !(mn[0] > bmax[0] || mx[0] < bmin[0] || mn[1] > bmax[1] || mx[1] < bmin[1] || mn[2] > bmax[2] || mx[2] < bmin[2]);
            }
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_BoxQueryScanAll);

// The 128 x 128-cell fixture of the search figures: rows of walls with a gap at alternate ends.
BenchMesh& SearchMesh()
{
    static BenchMesh nav(128, 32, true);
    return nav;
}

// The two ends of the search figures: the polygons at two opposite corners and the nearest points on them.
struct SearchEnds
{
    NavPolyRef startRef = 0, endRef = 0;
    float startPos[3] = {}, endPos[3] = {};
};

const SearchEnds& SearchEndsOf(BenchMesh& nav)
{
    static const SearchEnds ends = [&nav] {
        const dtQueryFilter filter;
        SearchEnds e;
        const float s[3] = {0.5f, 0, 0.5f}, g[3] = {127.5f, 0, 127.5f}, ext[3] = {0.5f, 1, 0.5f};
        nav.query.findNearestPoly(s, ext, &filter, &e.startRef, e.startPos);
        nav.query.findNearestPoly(g, ext, &filter, &e.endRef, e.endPos);
        return e;
    }();
    return ends;
}

// One sliced search from corner to corner run to completion; returns the polygons it expanded.
int SlicedSearch(BenchMesh& nav, std::vector<NavPolyRef>& path, int* pathCount = nullptr)
{
    static const dtQueryFilter filter;
    const SearchEnds& ends = SearchEndsOf(nav);
    NavStatus status = nav.query.initSlicedFindPath(ends.startRef, ends.endRef, ends.startPos, ends.endPos, &filter);
    int expanded = 0;
    while (NavStatusInProgress(status))
    {
        int done = 0;
        status = nav.query.updateSlicedFindPath(1 << 30, &done);
        expanded += done;
    }
    int n = 0;
    nav.query.finalizeSlicedFindPath(&n);
    nav.query.getSlicedPath(path.data(), &n, int(path.size()));
    benchmark::DoNotOptimize(n);
    if (pathCount != nullptr)
        *pathCount = n;
    return expanded;
}

// The same polygons as an adjacency array with one cost per link (centre to portal midpoint to
// centre) and centre distances to the goal, searched with a plain A*.
struct PlainGraph
{
    std::vector<NavPolyRef> refs;
    std::vector<float> centres;
    std::vector<int> first, adj;
    std::vector<float> cost;
    std::vector<float> best;
    std::vector<int> parent;
};

// Every polygon of the mesh in tile order, with each reference's place in that list.
std::map<NavPolyRef, int> ListPolygons(const dtNavMesh& mesh, std::vector<NavPolyRef>& refs)
{
    std::map<NavPolyRef, int> index;
    for (int t = 0; t < mesh.getMaxTiles(); ++t)
    {
        const dtMeshTile* tile = mesh.getTile(t);
        if (tile == nullptr || tile->header == nullptr)
            continue;
        for (int i = 0; i < tile->header->polyCount; ++i)
        {
            const NavPolyRef ref = mesh.getPolyRefBase(tile) | NavPolyRef(i);
            index[ref] = int(refs.size());
            refs.push_back(ref);
        }
    }
    return index;
}

PlainGraph& SearchGraph()
{
    static PlainGraph g = [] {
        BenchMesh& nav = SearchMesh();
        PlainGraph graph;
        std::map<NavPolyRef, int> index = ListPolygons(nav.mesh, graph.refs);
        for (const NavPolyRef ref : graph.refs)
        {
            float verts[18];
            const int nv = nav.mesh.getPolyVerticesAndNeighbours(ref, verts, nullptr, 0);
            float c[3] = {0, 0, 0};
            for (int k = 0; k < nv; ++k)
                NavVadd(c, c, &verts[k * 3]);
            graph.centres.insert(graph.centres.end(), {c[0] / nv, c[1] / nv, c[2] / nv});
        }
        for (size_t i = 0; i < graph.refs.size(); ++i)
        {
            graph.first.push_back(int(graph.adj.size()));
            for (const NavLink* l = nav.mesh.getFirstLink(graph.refs[i]); l; l = nav.mesh.getNextLink(l))
            {
                const int j = index[l->ref];
                graph.adj.push_back(j);
                float a[3], b[3], m[3];
                nav.query.getPortalPoints(graph.refs[i], l->ref, a, b);
                NavVlerp(m, a, b, 0.5f);
                graph.cost.push_back(NavVdist(&graph.centres[i * 3], m) + NavVdist(m, &graph.centres[size_t(j) * 3]));
            }
        }
        graph.first.push_back(int(graph.adj.size()));
        graph.best.resize(graph.refs.size());
        graph.parent.resize(graph.refs.size());
        return graph;
    }();
    return g;
}

int PlainSearch(PlainGraph& g)
{
    const int start = 0, goal = int(g.refs.size()) - 1;
    std::fill(g.best.begin(), g.best.end(), 1e30f);
    std::priority_queue<std::pair<float, int>, std::vector<std::pair<float, int>>, std::greater<>> open;
    g.best[start] = 0;
    open.push({0, start});
    int expanded = 0;
    while (!open.empty())
    {
        const auto [f, u] = open.top();
        open.pop();
        ++expanded;
        if (u == goal)
            break;
        for (int k = g.first[size_t(u)]; k < g.first[size_t(u) + 1]; ++k)
        {
            const int v = g.adj[size_t(k)];
            const float cost = g.best[size_t(u)] + g.cost[size_t(k)];
            if (cost < g.best[size_t(v)])
            {
                g.best[size_t(v)] = cost;
                g.parent[size_t(v)] = u;
                open.push({cost + 0.999f * NavVdist(&g.centres[size_t(v) * 3], &g.centres[size_t(goal) * 3]), v});
            }
        }
    }
    benchmark::DoNotOptimize(g.best[size_t(goal)]);
    return expanded;
}

// The same polygons as an adjacency array with the sliced search's own costs, searched with a plain
// A* over std::priority_queue. A node met for the first time sits on the portal from the polygon it
// was met from, at that polygon's node position projected onto the portal and kept 5% inside it;
// a link costs the distance between the two node positions times the area cost of the polygon it
// leaves; the heuristic is 0.999 x the distance from the goal to the nearest point of the polygon's
// outline, worked out once per polygon and search. The adjacency holds each link's portal end points
// and each polygon's outline, so the search reads no mesh structure.
struct PortalGraph
{
    struct Link
    {
        int to;
        float left[3], right[3];
    };
    struct Poly
    {
        int firstLink, linkCount;
        int firstVert, vertCount;
        float areaCost;
    };
    struct Node
    {
        float pos[3];
        float cost, total, heuristic;
        int parent;
        // Twice the stamp of the search that met it (older stamps: not met yet), plus 1 once closed.
        uint32_t state;
        bool met(uint32_t stamp) const { return state >> 1 == stamp; }
        bool closed() const { return (state & 1) != 0; }
    };
    std::vector<NavPolyRef> refs;
    std::vector<Poly> polys;
    std::vector<Link> links;
    std::vector<float> verts;
    std::vector<Node> nodes;
    uint32_t stamp = 0;
    int start = 0, goal = 0;
    float startPos[3] = {}, endPos[3] = {};
};

PortalGraph& SearchPortalGraph()
{
    static PortalGraph g = [] {
        BenchMesh& nav = SearchMesh();
        const SearchEnds& ends = SearchEndsOf(nav);
        const dtQueryFilter filter;
        PortalGraph graph;
        std::map<NavPolyRef, int> index = ListPolygons(nav.mesh, graph.refs);
        for (const NavPolyRef ref : graph.refs)
        {
            const dtMeshTile* tile = nullptr;
            const NavPoly* poly = nullptr;
            nav.mesh.getTileAndPolyByRef(ref, &tile, &poly);
            PortalGraph::Poly p{int(graph.links.size()), 0, int(graph.verts.size() / 3), 0, filter.getAreaCost(poly->area)};
            float outline[kNavMeshVertsPerPoly * 3];
            p.vertCount = nav.mesh.getPolyVerticesAndNeighbours(ref, outline, nullptr, 0);
            graph.verts.insert(graph.verts.end(), outline, outline + p.vertCount * 3);
            for (const NavLink* l = nav.mesh.getFirstLink(ref); l; l = nav.mesh.getNextLink(l))
            {
                PortalGraph::Link link{index[l->ref], {}, {}};
                nav.query.getPortalPoints(ref, l->ref, link.left, link.right);
                graph.links.push_back(link);
            }
            p.linkCount = int(graph.links.size()) - p.firstLink;
            graph.polys.push_back(p);
        }
        graph.nodes.resize(graph.refs.size());
        graph.start = index[ends.startRef];
        graph.goal = index[ends.endRef];
        NavVcopy(graph.startPos, ends.startPos);
        NavVcopy(graph.endPos, ends.endPos);
        return graph;
    }();
    return g;
}

// 0.999 x the distance from the goal to the nearest point of a polygon's outline.
float PortalHeuristic(const PortalGraph& g, int poly)
{
    static const uint16_t kOrder[kNavMeshVertsPerPoly] = {0, 1, 2, 3, 4, 5};
    const PortalGraph::Poly& p = g.polys[size_t(poly)];
    float closest[3];
    NavClosestPointOnOutline2D(g.endPos, &g.verts[size_t(p.firstVert) * 3], kOrder, p.vertCount, closest);
    return NavVdist(g.endPos, closest) * 0.999f;
}

// The plain A*'s open list: std::priority_queue; a node met again at a lower total is pushed again
// and its older entry passed over when it comes out. Kept between searches for its storage.
struct QueueOpenList : std::priority_queue<std::pair<float, int>, std::vector<std::pair<float, int>>, std::greater<>>
{
    void clear() { c.clear(); }
    void reserve(size_t n) { c.reserve(n); }
    void update(float total, int node, bool) { push({total, node}); }
};

// An open list with the sliced search's own sift rules and in-place updates: equal totals leave it
// in the sliced search's order, so a search over it must meet every node from the same polygon.
struct SiftOpenList
{
    std::vector<std::pair<float, int>> heap;
    std::vector<int> where;
    void clear() { heap.clear(); }
    bool empty() const { return heap.empty(); }
    const std::pair<float, int>& top() const { return heap[0]; }
    void place(size_t i, std::pair<float, int> e)
    {
        heap[i] = e;
        where[size_t(e.second)] = int(i);
    }
    void up(size_t i, std::pair<float, int> e)
    {
        while (i > 0 && e.first < heap[(i - 1) / 2].first)
        {
            place(i, heap[(i - 1) / 2]);
            i = (i - 1) / 2;
        }
        place(i, e);
    }
    void pop()
    {
        const std::pair<float, int> last = heap.back();
        heap.pop_back();
        if (heap.empty())
            return;
        size_t i = 0, child = 1;
        for (; child < heap.size(); i = child, child = 2 * i + 1)
        {
            if (child + 1 < heap.size() && heap[child + 1].first < heap[child].first)
                ++child;
            place(i, heap[child]);
        }
        up(i, last);
    }
    void update(float total, int node, bool wasOpen)
    {
        if (wasOpen)
            return up(size_t(where[size_t(node)]), {total, node});
        heap.emplace_back();
        up(heap.size() - 1, {total, node});
    }
};

// Returns the polygons it expanded; the goal's node holds the path's cost and parents.
template <class OpenList>
int PortalSearch(PortalGraph& g, OpenList& open)
{
    open.clear();
    ++g.stamp;
    PortalGraph::Node& first = g.nodes[size_t(g.start)];
    NavVcopy(first.pos, g.startPos);
    first.cost = 0;
    first.heuristic = PortalHeuristic(g, g.start);
    first.total = first.heuristic;
    first.parent = -1;
    first.state = g.stamp << 1;
    open.update(first.total, g.start, false);
    int expanded = 0;
    while (!open.empty())
    {
        const auto [total, u] = open.top();
        open.pop();
        PortalGraph::Node& best = g.nodes[size_t(u)];
        if (best.closed() || total != best.total)
            continue; // an entry left behind when the node was met again at a lower total
        best.state |= 1;
        ++expanded;
        if (u == g.goal)
            break;
        const PortalGraph::Poly& p = g.polys[size_t(u)];
        for (int k = p.firstLink; k < p.firstLink + p.linkCount; ++k)
        {
            const PortalGraph::Link& link = g.links[size_t(k)];
            const int v = link.to;
            if (v == best.parent)
                continue;
            PortalGraph::Node& n = g.nodes[size_t(v)];
            const bool firstMet = !n.met(g.stamp);
            if (firstMet)
            {
                if (NavVdistSqr(link.left, link.right) > 0.0001f)
                {
                    float s;
                    NavDistancePtSegSqr2D(best.pos, link.left, link.right, s);
                    NavVlerp(n.pos, link.left, link.right, NavClampf(s, 0.05f, 0.95f));
                }
                else
                {
                    NavVcopy(n.pos, link.left);
                }
            }
            float cost = best.cost + NavVdist(n.pos, best.pos) * p.areaCost;
            float heuristic;
            if (v == g.goal)
            {
                cost += NavVdist(g.endPos, n.pos) * g.polys[size_t(v)].areaCost;
                heuristic = 0;
            }
            else
            {
                heuristic = firstMet ? PortalHeuristic(g, v) : n.heuristic;
            }
            const float newTotal = cost + heuristic;
            if (!firstMet && !(newTotal < n.total))
                continue;
            const bool wasOpen = !firstMet && !n.closed();
            n.state = g.stamp << 1;
            n.heuristic = heuristic;
            n.cost = cost;
            n.total = newTotal;
            n.parent = u;
            open.update(newTotal, v, wasOpen);
        }
    }
    benchmark::DoNotOptimize(g.nodes[size_t(g.goal)].cost);
    return expanded;
}

QueueOpenList& PortalQueue()
{
    static QueueOpenList open = [] {
        QueueOpenList q;
        q.reserve(SearchPortalGraph().refs.size() * 4);
        return q;
    }();
    return open;
}

// One sliced search and one portal-cost search over an open list, compared: polygon path, the
// goal's cost, expansions, and the polygons whose nodes sit elsewhere or carry another cost or
// heuristic.
struct SearchComparison
{
    bool samePath = false;
    float slicedCost = 0, portalCost = 0;
    int slicedExpanded = 0, portalExpanded = 0;
    int nodesDiffering = 0;
};

template <class OpenList>
SearchComparison CompareWithSliced(BenchMesh& nav, PortalGraph& g, OpenList& open)
{
    SearchComparison c;
    std::vector<NavPolyRef> path(65535);
    int count = 0;
    c.slicedExpanded = SlicedSearch(nav, path, &count);
    c.portalExpanded = PortalSearch(g, open);
    path.resize(size_t(count));
    std::vector<NavPolyRef> portalPath;
    for (int u = g.goal; u >= 0; u = g.nodes[size_t(u)].parent)
        portalPath.push_back(g.refs[size_t(u)]);
    std::reverse(portalPath.begin(), portalPath.end());
    c.samePath = path == portalPath;
    dtNodePool& pool = const_cast<dtNodePool&>(*nav.query.getNodePool());
    for (size_t i = 0; i < g.refs.size(); ++i)
    {
        const dtNode* n = pool.findNode(g.refs[i]);
        const PortalGraph::Node& m = g.nodes[i];
        const bool met = m.met(g.stamp);
        if (n == nullptr || !met)
        {
            c.nodesDiffering += (n == nullptr) != !met;
            continue;
        }
        if (int(i) == g.goal)
        {
            c.slicedCost = n->cost;
            c.portalCost = m.cost;
        }
        c.nodesDiffering += std::memcmp(n->pos, m.pos, sizeof(m.pos)) != 0 || std::memcmp(&n->cost, &m.cost, sizeof(float)) != 0 ||
                            (int(i) != g.goal && std::memcmp(&n->heuristic, &m.heuristic, sizeof(float)) != 0);
    }
    return c;
}

// The portal-cost search's set-up check. Over an open list with the sliced search's sift rules it
// must give the sliced search's path, costs, heuristics and node positions to the bit: the costs
// are the search's own. Over std::priority_queue, equal totals leave in another order, so a few
// nodes are met first from another polygon and sit elsewhere on their portal; the path's cost
// must then stay within 0.01% and the expansions within 1%.
bool CheckPortalGraph(benchmark::State& state)
{
    static const std::string why = [] {
        BenchMesh& nav = SearchMesh();
        PortalGraph& g = SearchPortalGraph();
        SiftOpenList sift;
        sift.where.resize(g.refs.size());
        const SearchComparison exact = CompareWithSliced(nav, g, sift);
        if (!exact.samePath || exact.nodesDiffering != 0 || exact.slicedExpanded != exact.portalExpanded)
            return "with the sliced search's open list: " + std::to_string(exact.nodesDiffering) + " nodes differ, expansions " +
                   std::to_string(exact.slicedExpanded) + " against " + std::to_string(exact.portalExpanded);
        const SearchComparison queue = CompareWithSliced(nav, g, PortalQueue());
        if (std::fabs(queue.portalCost - queue.slicedCost) > 1e-4f * queue.slicedCost ||
            std::abs(queue.portalExpanded - queue.slicedExpanded) * 100 > queue.slicedExpanded)
            return "with std::priority_queue: cost " + std::to_string(queue.portalCost) + " against " + std::to_string(queue.slicedCost) +
                   ", expansions " + std::to_string(queue.portalExpanded) + " against " + std::to_string(queue.slicedExpanded);
        return std::string();
    }();
    if (!why.empty())
        state.SkipWithError(why.c_str());
    return why.empty();
}

void BM_SlicedAStar128(benchmark::State& state)
{
    BenchMesh& nav = SearchMesh();
    std::vector<NavPolyRef> path(65535);
    for (auto _ : state)
        state.counters["expanded"] = SlicedSearch(nav, path);
}
BENCHMARK(BM_SlicedAStar128);

void BM_PlainAStar128(benchmark::State& state)
{
    PlainGraph& g = SearchGraph();
    for (auto _ : state)
        state.counters["expanded"] = PlainSearch(g);
    state.counters["polygons"] = double(g.refs.size());
}
BENCHMARK(BM_PlainAStar128);

// The sliced search and a plain one in turn each iteration, each timed on its own: on a busy machine
// both meet the same load, so the ratio of their sums (and of their fastest runs) holds better than
// a ratio of two separate figures. The counters give both ratios and the fastest time of each.
template <class PlainRun>
void TimeSlicedAgainst(benchmark::State& state, const char* plainName, PlainRun&& plainRun)
{
    BenchMesh& nav = SearchMesh();
    std::vector<NavPolyRef> path(65535);
    double sliced = 0, plain = 0, slicedMin = 1e30, plainMin = 1e30;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        SlicedSearch(nav, path);
        const auto t1 = std::chrono::steady_clock::now();
        plainRun();
        const auto t2 = std::chrono::steady_clock::now();
        const double a = std::chrono::duration<double>(t1 - t0).count(), b = std::chrono::duration<double>(t2 - t1).count();
        sliced += a;
        plain += b;
        slicedMin = std::min(slicedMin, a);
        plainMin = std::min(plainMin, b);
    }
    state.counters["ratio"] = plain > 0 ? sliced / plain : 0;
    state.counters["ratio_fastest"] = plainMin > 0 ? slicedMin / plainMin : 0;
    state.counters["sliced_us"] = slicedMin * 1e6;
    state.counters[plainName] = plainMin * 1e6;
}

void BM_SlicedOverPlainAStar128(benchmark::State& state)
{
    PlainGraph& g = SearchGraph();
    TimeSlicedAgainst(state, "plain_us", [&g] { PlainSearch(g); });
}
BENCHMARK(BM_SlicedOverPlainAStar128)->MinTime(2.0);

// The same over the adjacency with the sliced search's own costs (checked in the set-up).
void BM_PortalAStar128(benchmark::State& state)
{
    PortalGraph& g = SearchPortalGraph();
    if (!CheckPortalGraph(state))
        return;
    for (auto _ : state)
        state.counters["expanded"] = PortalSearch(g, PortalQueue());
}
BENCHMARK(BM_PortalAStar128);

void BM_SlicedOverPortalAStar128(benchmark::State& state)
{
    PortalGraph& g = SearchPortalGraph();
    if (CheckPortalGraph(state))
        TimeSlicedAgainst(state, "portal_us", [&g] { PortalSearch(g, PortalQueue()); });
}
BENCHMARK(BM_SlicedOverPortalAStar128)->MinTime(2.0);

// A tile of 16 x 16 cells in the middle of 8 x 8 such tiles taken out and put back, as carving
// replaces tiles: the links to its eight neighbours go and come back.
void BM_ReplaceTile(benchmark::State& state)
{
    static BenchMesh nav(128, 16, false);
    const NavPolyRef middle = nav.mesh.getTileRefAt(1, 4, 4);
    NavPolyRef ref = middle;
    for (auto _ : state)
    {
        unsigned char* data = nullptr;
        int size = 0;
        nav.mesh.removeTile(ref, &data, &size);
        nav.mesh.addTile(data, size, 0, 1, &ref);
    }
    benchmark::DoNotOptimize(ref);
}
BENCHMARK(BM_ReplaceTile)->Unit(benchmark::kMicrosecond);

// 1000 agents crossing a 96 x 96-cell mesh (32-cell tiles) to the mirrored point of their start.
std::unique_ptr<CrowdManager> MakeBenchCrowd(const BenchMesh& nav, HeightMeshQuery& heights)
{
    auto crowd = std::make_unique<CrowdManager>();
    crowd->Init(4);
    crowd->InitNavMesh(&nav.mesh, &heights, 4096, 5.0f);
    for (int i = 0; i < 1000; ++i)
    {
        CrowdAgentParams p{};
        p.radius = 0.3f;
        p.height = 2;
        p.maxAcceleration = 8;
        p.maxSpeed = 3.5f;
        p.walkableMask = 0xffffffffu;
        p.priority = 49;
        p.updateFlags = kCrowdAvoidance | kCrowdAutoBraking | kCrowdAutoRepath;
        p.obstacleAvoidanceType = 4;
        const float pos[3] = {1.0f + float(i % 40) * 1.2f, 0, 1.0f + float(i / 40) * 1.2f};
        const int h = crowd->AddAgent(pos, p);
        const float goal[3] = {95.0f - float(i % 40) * 1.2f, 0, 95.0f - float(i / 40) * 1.2f};
        crowd->RequestMoveTarget(h, goal);
    }
    return crowd;
}

// A hash of one vector field of the 1,000 agents: the same figures with and without workers show
// that the agents ended in the same places with the same actual velocities.
double CrowdHash(CrowdManager& crowd, float (CrowdAgent::*field)[3])
{
    uint32_t hash = 2166136261u;
    for (int i = 0; i < 1000; ++i)
        for (int k = 0; k < 3; ++k)
        {
            uint32_t bits;
            std::memcpy(&bits, &(crowd.GetAgent(i)->*field)[k], sizeof(bits));
            hash = (hash ^ bits) * 16777619u;
        }
    return double(hash & 0xffffffu);
}

// A job queue of `workers` workers (none: no queue), made for that many processors.
void UseJobWorkers(int workers) { RemakeJobQueue(workers); }

// The bench crowd on a new mesh, its path requests all served first when `walking`.
struct BenchCrowd
{
    explicit BenchCrowd(bool walking) : nav(96, 32, false), crowd(MakeBenchCrowd(nav, heights))
    {
        if (walking)
        {
            crowd->SetSearchBudget(1 << 30);
            crowd->Update(1.0f / 30.0f);
            crowd->SetSearchBudget(100);
        }
    }
    BenchMesh nav;
    HeightMeshQuery heights;
    std::unique_ptr<CrowdManager> crowd;
};

// With workers, range(0) of them (the job queue is made for that many processors, then put back).
// The queue serves about one path request in 40 frames, so in 600 frames nearly every agent stands
// waiting for its first path; with `walking` the first frame (untimed) serves them all, and the
// frames that follow move the whole crowd.
void RunCrowd(benchmark::State& state, bool workers, bool walking = false, int frames = 600)
{
    UseJobWorkers(workers ? int(state.range(0)) : 0);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto bench = std::make_unique<BenchCrowd>(walking);
        CrowdManager& crowd = *bench->crowd;
        state.ResumeTiming();
        for (int frame = 0; frame < frames; ++frame)
            crowd.Update(1.0f / 30.0f);
        state.counters["jobs"] = crowd.GetLastJobCount();
        state.counters["positions"] = CrowdHash(crowd, &CrowdAgent::npos);
        state.counters["velocities"] = CrowdHash(crowd, &CrowdAgent::avel);
        state.PauseTiming();
        bench.reset();
        state.ResumeTiming();
    }
    UseJobWorkers(0);
}

// The crowd (range(1): 0 standing, 600 frames; 1 walking, 200 frames; 2 walking, 600 frames) with no workers, with
// range(0) workers, and with as many workers whose polling scopes are off, in turns within each
// iteration so that the ratios come from the same moments of a shared machine. Medians of the
// iterations in milliseconds; the ratios are no workers over workers (higher is better) and the
// scope's gain, without scopes over with.
void BM_CrowdWorkersAgainstNone(benchmark::State& state)
{
    const int workers = int(state.range(0));
    const bool walking = state.range(1) != 0;
    const int frames = state.range(1) == 1 ? 200 : 600;
    std::vector<double> times[3];
    double hashes[3] = {};
    for (auto _ : state)
    {
        for (int kind = 0; kind < 3; ++kind)
        {
            UseJobWorkers(kind == 0 ? 0 : workers);
            SetJobWorkerPollingScopesEnabled(kind != 2);
            BenchCrowd bench(walking);
            const auto t0 = std::chrono::steady_clock::now();
            for (int frame = 0; frame < frames; ++frame)
                bench.crowd->Update(1.0f / 30.0f);
            times[kind].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() * 1e3);
            hashes[kind] = CrowdHash(*bench.crowd, &CrowdAgent::npos);
        }
    }
    SetJobWorkerPollingScopesEnabled(true);
    UseJobWorkers(0);
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double none = median(times[0]), scoped = median(times[1]), unscoped = median(times[2]);
    if (hashes[0] != hashes[1] || hashes[0] != hashes[2])
        state.SkipWithError("the crowd ended elsewhere with workers");
    state.counters["none_ms"] = none;
    state.counters["workers_ms"] = scoped;
    state.counters["no_scope_ms"] = unscoped;
    state.counters["ratio"] = scoped > 0 ? none / scoped : 0;
    state.counters["ratio_no_scope"] = unscoped > 0 ? none / unscoped : 0;
    state.counters["scope_gain"] = scoped > 0 ? unscoped / scoped : 0;
    state.counters["positions"] = hashes[0];
}
BENCHMARK(BM_CrowdWorkersAgainstNone)->Args({8, 0})->Args({8, 1})->Args({8, 2})->Args({3, 1})->Unit(benchmark::kMillisecond)->Iterations(5);

// Processor time of the crowd at 60 frames a second (one update every 16.7 ms, the thread sleeping
// in between), range(0) workers, range(1) 0 standing or 1 walking, range(2) polling scopes on or
// off: the process's processor time per frame (workers polling after the update included) against
// the update's own time.
void BM_CrowdAt60FramesASecond(benchmark::State& state)
{
    UseJobWorkers(int(state.range(0)));
    SetJobWorkerPollingScopesEnabled(state.range(2) != 0);
    constexpr int kFrames = 120;
    for (auto _ : state)
    {
        state.PauseTiming();
        BenchCrowd bench(state.range(1) != 0);
        bench.crowd->Update(1.0f / 30.0f);
        ThreadSleep(0.02);
        state.ResumeTiming();
        timespec c0, c1;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c0);
        double updates = 0;
        auto next = std::chrono::steady_clock::now();
        for (int frame = 0; frame < kFrames; ++frame)
        {
            const auto t0 = std::chrono::steady_clock::now();
            bench.crowd->Update(1.0f / 30.0f);
            updates += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c1);
        const double processor = double(c1.tv_sec - c0.tv_sec) + double(c1.tv_nsec - c0.tv_nsec) * 1e-9;
        state.counters["update_us"] = updates / kFrames * 1e6;
        state.counters["processor_us_per_frame"] = processor / kFrames * 1e6;
        state.counters["cores_busy"] = processor / (kFrames * 0.016667);
    }
    SetJobWorkerPollingScopesEnabled(true);
    UseJobWorkers(0);
}
BENCHMARK(BM_CrowdAt60FramesASecond)
    ->Args({8, 0, 1})
    ->Args({8, 0, 0})
    ->Args({8, 1, 1})
    ->Args({8, 1, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// Navigation allocations of every thread while the counting hooks are installed.
std::atomic<int> g_NavAllocations{0};
void* CountingNavAlloc(size_t size)
{
    g_NavAllocations.fetch_add(1, std::memory_order_relaxed);
    return AllocateWithLabel(size, 16, kMemAI, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}
void CountingNavFree(void* ptr)
{
    if (ptr != nullptr)
        FreeWithLabel(ptr, kMemAI);
}
void* CountingNavRealloc(void* ptr, size_t size)
{
    g_NavAllocations.fetch_add(1, std::memory_order_relaxed);
    return ReallocateWithLabel(ptr, size, 16, kMemAI, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

// The crowd with job workers after 100 warm frames, for range(0) more frames, with the blocks the
// calling thread asked for meanwhile and the navigation allocations of every thread (the workers'
// other allocations are the difference of two runs' allocation counts, 0 and 300 frames, taken
// from outside, for example with uprobes on OperatorNew and AllocateWithLabel under `perf stat`).
// With range(1) = 0 most agents still wait for their first path: the queue serves about one in 40
// frames, and each corridor grows once to hold it. With range(1) = 1 the first frame serves every
// request before the warm frames, so that what is counted is the crowd's steady walk.
void BM_CrowdWarmFrames(benchmark::State& state)
{
    if (!JobQueueExists())
        CreateJobQueue();
    for (auto _ : state)
    {
        state.PauseTiming();
        auto bench = std::make_unique<BenchCrowd>(state.range(1) != 0);
        CrowdManager* crowd = bench->crowd.get();
        for (int frame = 0; frame < 100; ++frame)
            crowd->Update(1.0f / 30.0f);
        state.ResumeTiming();
        dtAllocSetCustom(&CountingNavAlloc, &CountingNavFree, &CountingNavAlloc, &CountingNavFree, &CountingNavRealloc);
        g_NavAllocations = 0;
        const uint64_t allocations = GetThreadAllocationRequests();
        for (int frame = 0; frame < int(state.range(0)); ++frame)
            crowd->Update(1.0f / 30.0f);
        state.counters["calling_thread_allocations"] = double(GetThreadAllocationRequests() - allocations);
        state.counters["navigation_allocations"] = double(g_NavAllocations.load());
        dtAllocSetCustom(nullptr, nullptr, nullptr, nullptr, nullptr);
        int waiting = 0;
        for (int i = 0; i < 1000; ++i)
            waiting += crowd->GetAgent(i)->requestState != 0;
        state.counters["agents_waiting"] = waiting;
        state.PauseTiming();
        bench.reset();
        state.ResumeTiming();
    }
    DestroyJobQueue();
}
BENCHMARK(BM_CrowdWarmFrames)->Args({0, 0})->Args({300, 0})->Args({300, 1})->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Crowd1000NoWorkers(benchmark::State& state) { RunCrowd(state, false); }
void BM_Crowd1000Workers(benchmark::State& state) { RunCrowd(state, true); }
// One carved tile (16 x 16 cells with centre detail vertices) for 1, 4 and 16 boxes of half size 0.6
// spread over it: the work of one tile job.
void BM_CarveTile(benchmark::State& state)
{
    NavMapSettings settings;
    settings.tileCells = 16;
    settings.detailCentres = true;
    const std::vector<NavMapTile> tiles = BuildNavMapTiles(std::vector<std::string>(16, std::string(16, '.')), settings);
    std::vector<NavMeshObstacleShape> shapes;
    const int n = int(state.range(0));
    const int side = int(std::ceil(std::sqrt(double(n))));
    for (int i = 0; i < n; ++i)
    {
        NavMeshObstacleShape s{};
        s.shape = NavMeshObstacle::kBox;
        const float c[3] = {2.0f + 12.0f * float(i % side) / float(side), 0.0f, 2.0f + 12.0f * float(i / side) / float(side)};
        for (int k = 0; k < 3; ++k)
        {
            s.center[k] = c[k];
            s.extents[k] = 0.6f;
            s.boundsMin[k] = c[k] - 0.6f;
            s.boundsMax[k] = c[k] + 0.6f;
        }
        s.xAxis[0] = s.yAxis[1] = s.zAxis[2] = 1.0f;
        shapes.push_back(s);
    }
    for (auto _ : state)
    {
        void* data = nullptr;
        int size = 0;
        benchmark::DoNotOptimize(CarveTile(data, size, tiles[0].data.data(), int(tiles[0].data.size()), n, shapes.data(), 2.0f, 0.5f, 16.0f));
        dtFree(data);
    }
}
BENCHMARK(BM_CarveTile)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

// The two navigation frame steps on 64 tiles (64 x 64 cells) with 50 agents walking across the
// field and back, with and without 100 carving obstacles that already stand still (carved before
// timing, one per 6 x 6 cells). The agents make the baseline a scene at work rather than an empty step.
struct BenchFrameTime : FrameTimeSource
{
    double GetFixedTime() override { return 0; }
    double GetFrameTime() override { return 0; }
    double GetActiveTime() override { return 0; }
    int GetFrameCount() override { return 0; }
    float GetDeltaTime() override { return 1.0f / 30.0f; }
};

// The scene's agents and frame count, and one frame of it: new targets every 600 frames (walking
// across takes about 20 seconds), then the two frame steps.
struct StationaryScene
{
    NavMeshManager& manager;
    std::vector<NavMeshAgent*>& agents;
    int frame = 0;
};

void StepStationaryScene(StationaryScene& scene)
{
    if (scene.frame % 600 == 0)
        for (size_t i = 0; i < scene.agents.size(); ++i)
        {
            const float z = (scene.frame / 600) % 2 == 0 ? 63.5f : 0.5f;
            const float target[3] = {63.5f - 1.25f * float(i), 0, z};
            if (scene.agents[i]->GetCrowdHandle() >= 0)
                scene.manager.GetCrowdManager()->RequestMoveTarget(scene.agents[i]->GetCrowdHandle(), target);
        }
    ++scene.frame;
    scene.manager.Update();
    scene.manager.UpdateObstacles();
    scene.manager.UpdateCarving();
}

// A timed frame, out of line so that callgrind can count the timed frames alone
// (--toggle-collect='*TimedStationaryFrame*').
__attribute__((noinline)) void TimedStationaryFrame(StationaryScene& scene) { StepStationaryScene(scene); }

void RunStationaryCarving(benchmark::State& state, int obstacles)
{
    static bool started = false;
    if (!started)
    {
        EngineStartup startup;
        startup.registerClasses = {&RegisterTransformClass, &RegisterNavMeshClasses};
        StartEngine(startup);
        started = true;
    }
    BenchFrameTime time;
    FrameTimeSource* previousTime = GetFrameTimeSource();
    SetFrameTimeSource(&time);
    NavMeshModuleStartup();
    NavMapSettings settings;
    NavMeshData* data = static_cast<NavMeshData*>(ProduceObject(ClassID_NavMeshData, 0, kMemBaseObject, 0));
    data->SetNavMeshParams(NavMapParams(settings));
    for (const NavMapTile& tile : BuildNavMapTiles(std::vector<std::string>(64, std::string(64, '.')), settings))
    {
        NavMeshTileData element;
        element.m_MeshData.assign(tile.data.begin(), tile.data.end());
        data->GetNavMeshTiles().push_back(std::move(element));
    }
    NavMeshManager& manager = *GetNavMeshManager();
    manager.LoadData(*data);
    std::vector<Zorvo::GameObject*> objects;
    for (int i = 0; i < obstacles; ++i)
    {
        Zorvo::GameObject* go = CreateGameObjectWithComponents("Crate", "Transform", "NavMeshObstacle", nullptr);
        for (int c = 0; c < go->GetComponentCount(); ++c)
            if (NavMeshObstacle* o = dynamic_object_cast<NavMeshObstacle>(&go->GetComponentAtIndex(c)))
                o->m_Carve = true;
        static_cast<Transform*>(go->GetTransform())->SetPosition(Vector3f(3.0f + 6.0f * float(i % 10), 0, 3.0f + 6.0f * float(i / 10)));
        objects.push_back(go);
    }
    constexpr int kAgents = 50;
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < kAgents; ++i)
    {
        Zorvo::GameObject* go = CreateGameObjectWithComponents("Walker", "Transform", "NavMeshAgent", nullptr);
        static_cast<Transform*>(go->GetTransform())->SetPosition(Vector3f(0.5f + 1.25f * float(i), 0, 0.5f));
        for (int c = 0; c < go->GetComponentCount(); ++c)
            if (NavMeshAgent* a = dynamic_object_cast<NavMeshAgent>(&go->GetComponentAtIndex(c)))
                agents.push_back(a);
        objects.push_back(go);
    }
    // An obstacle carves once it has stood still for half a second (its default): one second of
    // frames, in both scenes, lets every obstacle settle and its tiles be carved and swapped in
    // before timing.
    StationaryScene scene{manager, agents};
    for (int i = 0; i < 30; ++i)
        StepStationaryScene(scene);
    bool settled = manager.GetCarving() == nullptr || manager.GetCarving()->GetJobs().empty();
    for (const NavMeshManager::ObstacleEntry& entry : manager.GetObstacles())
        settled = settled && !entry.obstacle->IsMoving() && entry.carveSlot != -1;
    if (!settled)
        state.SkipWithError("the obstacles have not settled and carved before timing");
    for (auto _ : state)
        TimedStationaryFrame(scene);
    state.counters["jobs"] = double(manager.GetCarving() ? manager.GetCarving()->GetJobs().size() : 0);
    state.counters["agents"] = double(manager.GetCrowdManager() ? manager.GetCrowdManager()->GetActiveAgentCount() : 0);
    // Where the agents ended, so that a change to the steps can show it moved nobody.
    uint32_t hash = 2166136261u;
    for (NavMeshAgent* agent : agents)
        if (const CrowdAgent* a = manager.GetCrowdManager()->GetAgent(agent->GetCrowdHandle()))
            for (int k = 0; k < 3; ++k)
            {
                uint32_t bits;
                std::memcpy(&bits, &a->npos[k], sizeof(bits));
                hash = (hash ^ bits) * 16777619u;
            }
    state.counters["positions"] = double(hash & 0xffffffu);
    for (Zorvo::GameObject* go : objects)
        DestroyObjectChecked(go);
    manager.Update();
    DestroyObjectChecked(data);
    NavMeshModuleShutdown();
    SetFrameTimeSource(previousTime);
}
void BM_StepsAgentsNoObstacles(benchmark::State& state) { RunStationaryCarving(state, 0); }
void BM_StepsAgents100StationaryCarved(benchmark::State& state) { RunStationaryCarving(state, 100); }
// Both scenes time the same 1,200 frames: the walk across and back.
BENCHMARK(BM_StepsAgentsNoObstacles)->Unit(benchmark::kMicrosecond)->Iterations(1200);
BENCHMARK(BM_StepsAgents100StationaryCarved)->Unit(benchmark::kMicrosecond)->Iterations(1200);

BENCHMARK(BM_Crowd1000NoWorkers)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Crowd1000Workers)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1);
// 200 frames of the whole crowd walking.
void BM_Crowd1000WalkingNoWorkers(benchmark::State& state) { RunCrowd(state, false, true, 200); }
void BM_Crowd1000WalkingWorkers(benchmark::State& state) { RunCrowd(state, true, true, 200); }
BENCHMARK(BM_Crowd1000WalkingNoWorkers)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Crowd1000WalkingWorkers)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace

ZORVO_BENCHMARK_MAIN()
