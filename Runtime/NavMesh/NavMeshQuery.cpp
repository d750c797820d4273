#include "Runtime/NavMesh/NavMeshQuery.h"

#include "Runtime/NavMesh/NavMeshGeometry.h"
#include "Runtime/NavMesh/NavMeshMemory.h"
#include "Runtime/NavMesh/NavMeshNode.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
constexpr float kNavHeuristicScale = 0.999f;
constexpr int kNavLocalQueueSize = 48;
constexpr int kNavMaxNeisPerEdge = 4;
constexpr int kNavMaxWallIntervals = 16;
// Polygons a raycast may step through in a row without its exit parameter growing.
constexpr int kNavRaycastMaxStalledSteps = 64;

template <class T, class... Args>
T* NavNew(Args... args)
{
    void* mem = dtAlloc(sizeof(T));
    return mem ? new (mem) T(args...) : nullptr;
}

template <class T>
void NavDelete(T* p)
{
    if (p)
    {
        p->~T();
        dtFree(p);
    }
}

// Outline of a ground polygon; returns its vertex count.
int NavPolyOutline(const dtMeshTile* tile, const NavPoly* poly, float* verts)
{
    for (int i = 0; i < poly->vertCount; ++i)
        NavVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
    return poly->vertCount;
}

void NavDetailTriVerts(const dtMeshTile* tile, const NavPoly* poly, const NavPolyDetail& pd, int tri, const float* v[3])
{
    const uint16_t* t = &tile->detailTris[(pd.triBase + tri) * 4];
    for (int k = 0; k < 3; ++k)
    {
        if (t[k] < poly->vertCount)
            v[k] = &tile->verts[poly->verts[t[k]] * 3];
        else
            v[k] = &tile->detailVerts[(pd.vertBase + (t[k] - poly->vertCount)) * 3];
    }
}

class NavQueryNearest : public dtQueryCallback
{
public:
    NavQueryNearest(const dtNavMeshQuery* query, const dtQueryFilter* filter, const float* center)
        : m_query(query), m_filter(filter), m_center(center)
    {
    }
    void process(const dtMeshTile*, const NavPoly** polys, const NavPolyRef* refs, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            if (!m_filter->passFilter(polys[i]->flags))
                continue;
            float closest[3];
            if (NavStatusFailed(m_query->closestPointOnPoly(refs[i], m_center, closest)))
                continue;
            m_nearest.Offer(refs[i], m_center, closest);
        }
    }
    const dtNavMeshQuery* m_query;
    const dtQueryFilter* m_filter;
    const float* m_center;
    NavNearestPoly m_nearest;
};
} // namespace

dtQueryFilter::dtQueryFilter() : m_includeFlags(0xffffffffu)
{
    for (int i = 0; i < kNavAreaCount; ++i)
        m_areaCost[i] = 1.0f;
}

dtNavMeshQuery::dtNavMeshQuery() : m_nav(nullptr), m_tinyNodePool(nullptr), m_nodePool(nullptr), m_openList(nullptr)
{
    std::memset(&m_query, 0, sizeof(m_query));
}

dtNavMeshQuery::~dtNavMeshQuery()
{
    NavDelete(m_tinyNodePool);
    NavDelete(m_nodePool);
    NavDelete(m_openList);
    dtFree(m_searchBuffer);
    dtFree(m_searchTables);
}

NavStatus dtNavMeshQuery::init(const dtNavMesh* mesh, int maxNodes)
{
    m_nav = mesh;
    if (maxNodes < 1)
        maxNodes = 1;
    if (maxNodes > 65535)
        maxNodes = 65535;
    if (m_nodePool == nullptr || m_nodePool->getMaxNodes() < maxNodes)
    {
        NavDelete(m_nodePool);
        m_nodePool = NavNew<dtNodePool>(maxNodes, NavNextPow2(maxNodes / 4 > 0 ? maxNodes / 4 : 1));
        if (m_nodePool == nullptr || !m_nodePool->valid())
            return kNavFailure | kNavOutOfMemory;
    }
    else
    {
        m_nodePool->clear();
    }
    // The node table for the mesh's tiles as they are now, so that a query's first search does
    // not ask for it: a crowd's searches then allocate nothing once its paths are set.
    if (mesh != nullptr)
        m_nodePool->setDirectIndex(mesh->getMaxTiles(), mesh->getMaxTilePolys());
    if (m_tinyNodePool == nullptr)
    {
        m_tinyNodePool = NavNew<dtNodePool>(64, 32);
        if (m_tinyNodePool == nullptr || !m_tinyNodePool->valid())
            return kNavFailure | kNavOutOfMemory;
    }
    else
    {
        m_tinyNodePool->clear();
    }
    NavDelete(m_openList);
    m_openList = NavNew<dtNodeQueue>(m_nodePool);
    if (m_openList == nullptr || !m_openList->valid())
        return kNavFailure | kNavOutOfMemory;
    clearSlicedQuery();
    return kNavSuccess;
}

void dtNavMeshQuery::clearSlicedQuery()
{
    std::memset(&m_query, 0, sizeof(m_query));
}

float dtNavMeshQuery::getCost(NavPolyRef ref, const dtQueryFilter* filter) const
{
    if (IsOffMeshConnectionRef(ref))
    {
        const NavOffMeshConnection* con = m_nav->getOffMeshConnection(ref);
        if (con == nullptr)
            return 1.0f;
        if (con->costModifier != -1.0f)
            return con->costModifier;
        return filter->getAreaCost(con->area);
    }
    return filter->getAreaCost(m_nav->getPolyArea(ref));
}

bool dtNavMeshQuery::passFilter(NavPolyRef ref, const dtQueryFilter* filter) const
{
    return filter->passFilter(m_nav->getPolyFlags(ref));
}

bool dtNavMeshQuery::isInClosedList(NavPolyRef ref) const
{
    if (m_nodePool == nullptr)
        return false;
    const dtNode* node = m_nodePool->findNode(ref);
    return node && node->isClosed();
}

// ---- closest points and heights -----------------------------------------------------------

NavStatus dtNavMeshQuery::getPolyHeight(NavPolyRef ref, const float* pos, float* height) const
{
    const dtMeshTile* tile;
    const NavPoly* poly;
    if (NavStatusFailed(m_nav->getTileAndPolyByRef(ref, &tile, &poly)))
        return kNavFailure | kNavInvalidParam;
    if (IsOffMeshConnectionRef(ref))
    {
        const NavOffMeshConnection* con = m_nav->getOffMeshConnection(ref);
        const float* a = con->endPoints[0].mapped;
        const float* b = con->endPoints[1].mapped;
        const float da = NavVdist(pos, a);
        const float db = NavVdist(pos, b);
        const float sum = da + db;
        *height = sum > 0.0f ? a[1] + da / sum * (b[1] - a[1]) : a[1];
        return kNavSuccess;
    }
    const NavPolyDetail& pd = tile->detailMeshes[NavRefIndex(ref)];
    for (int j = 0; j < pd.triCount; ++j)
    {
        const float* v[3];
        NavDetailTriVerts(tile, poly, pd, j, v);
        float h;
        if (NavClosestHeightPointTriangle(pos, v[0], v[1], v[2], h))
        {
            *height = h;
            return kNavSuccess;
        }
    }
    float bestDist = FLT_MAX;
    float bestHeight = FLT_MAX;
    for (int j = 0; j < pd.triCount; ++j)
    {
        const float* v[3];
        NavDetailTriVerts(tile, poly, pd, j, v);
        for (int k = 0, m = 2; k < 3; m = k++)
        {
            float t;
            const float d = NavDistancePtSegSqr2D(pos, v[m], v[k], t);
            if (d < bestDist)
            {
                bestDist = d;
                bestHeight = v[m][1] + (v[k][1] - v[m][1]) * t;
            }
        }
    }
    *height = bestHeight;
    return kNavSuccess;
}

namespace
{
// The point of a ground polygon's outline closest to pos (pos itself when inside).
void NavClosestPointOnOutline(const dtMeshTile* tile, const NavPoly* poly, const float* pos, float* closest)
{
    NavClosestPointOnOutline2D(pos, tile->verts, poly->verts, poly->vertCount, closest);
}
} // namespace

NavStatus dtNavMeshQuery::closestPointOnPolyBoundary(NavPolyRef ref, const float* pos, float* closest) const
{
    const dtMeshTile* tile;
    const NavPoly* poly;
    if (NavStatusFailed(m_nav->getTileAndPolyByRef(ref, &tile, &poly)))
        return kNavFailure | kNavInvalidParam;
    if (IsOffMeshConnectionRef(ref))
    {
        const NavOffMeshConnection* con = m_nav->getOffMeshConnection(ref);
        const float* a = con->endPoints[0].mapped;
        const float* b = con->endPoints[1].mapped;
        NavVcopy(closest, NavVdistSqr(pos, a) < NavVdistSqr(pos, b) ? a : b);
        return kNavSuccess;
    }
    NavClosestPointOnOutline(tile, poly, pos, closest);
    return kNavSuccess;
}

NavStatus dtNavMeshQuery::closestPointOnPoly(NavPolyRef ref, const float* pos, float* closest) const
{
    const NavStatus status = closestPointOnPolyBoundary(ref, pos, closest);
    if (NavStatusFailed(status) || IsOffMeshConnectionRef(ref))
        return status;
    float h;
    if (NavStatusSucceeded(getPolyHeight(ref, closest, &h)) && h != FLT_MAX)
        closest[1] = h;
    return kNavSuccess;
}

NavStatus dtNavMeshQuery::findNearestPoly(const float* center, const float* extents, const dtQueryFilter* filter,
                                          NavPolyRef* nearestRef, float* nearestPt) const
{
    if (nearestRef == nullptr || filter == nullptr)
        return kNavFailure | kNavInvalidParam;
    NavQueryNearest query(this, filter, center);
    m_nav->queryPolygons(center, extents, &query);
    *nearestRef = query.m_nearest.ref;
    if (nearestPt)
        NavVcopy(nearestPt, query.m_nearest.point);
    return kNavSuccess;
}

NavStatus dtNavMeshQuery::getPortalPoints(NavPolyRef from, NavPolyRef to, float* left, float* right) const
{
    const dtMeshTile* fromTile;
    const NavPoly* fromPoly;
    if (NavStatusFailed(m_nav->getTileAndPolyByRef(from, &fromTile, &fromPoly)))
        return kNavFailure | kNavInvalidParam;
    if (IsOffMeshConnectionRef(from) || IsOffMeshConnectionRef(to))
    {
        for (const NavLink* link = m_nav->getFirstLink(from); link; link = m_nav->getNextLink(link))
        {
            if (link->ref != to)
                continue;
            const NavPolyRef conRef = IsOffMeshConnectionRef(from) ? from : to;
            const NavOffMeshConnection* con = m_nav->getOffMeshConnection(conRef);
            if (con == nullptr || link->edge > 1)
                return kNavFailure;
            NavVcopy(left, con->endPoints[link->edge].mapped);
            NavVcopy(right, con->endPoints[link->edge].mapped);
            return kNavSuccess;
        }
        return kNavFailure;
    }
    for (const NavLink* link = m_nav->getFirstLink(from); link; link = m_nav->getNextLink(link))
    {
        if (link->ref != to || link->edge >= fromPoly->vertCount)
            continue;
        const float* v0 = &fromTile->verts[fromPoly->verts[link->edge] * 3];
        const float* v1 = &fromTile->verts[fromPoly->verts[(link->edge + 1) % fromPoly->vertCount] * 3];
        if (link->side == kNavLinkInternal || (link->bmin == 0 && link->bmax == 255))
        {
            NavVcopy(left, v0);
            NavVcopy(right, v1);
        }
        else
        {
            const float s = 1.0f / 255.0f;
            const float tmin = std::fmax(link->bmin * s, 0.0f);
            const float tmax = std::fmin(link->bmax * s, 1.0f);
            NavVlerp(left, v0, v1, tmin);
            NavVlerp(right, v0, v1, tmax);
        }
        return kNavSuccess;
    }
    return kNavFailure | kNavInvalidParam;
}

// ---- sliced A* ----------------------------------------------------------------------------

NavStatus dtNavMeshQuery::initSlicedFindPath(NavPolyRef startRef, NavPolyRef endRef, const float* startPos,
                                             const float* endPos, const dtQueryFilter* filter)
{
    clearSlicedQuery();
    m_query.status = kNavFailure;
    m_query.startRef = startRef;
    m_query.endRef = endRef;
    NavVcopy(m_query.startPos, startPos);
    NavVcopy(m_query.endPos, endPos);
    m_query.filter = filter;

    if (m_nav == nullptr || m_nodePool == nullptr || filter == nullptr || startRef == 0 || endRef == 0 ||
        !m_nav->isValidPolyRef(startRef) || !m_nav->isValidPolyRef(endRef))
        return kNavFailure | kNavInvalidParam;
    if (!passFilter(startRef, filter))
        return kNavFailure;
    if (startRef == endRef)
    {
        m_query.status = kNavSuccess;
        return kNavSuccess;
    }
    m_nodePool->setDirectIndex(m_nav->getMaxTiles(), m_nav->getMaxTilePolys());
    m_nodePool->clear();
    m_openList->clear();

    float closest[3];
    if (NavStatusFailed(closestPointOnPoly(startRef, endPos, closest)))
        return kNavFailure | kNavInvalidParam;
    const float h = NavVdist(endPos, closest) * kNavHeuristicScale;
    dtNode* start = m_nodePool->getNode(startRef);
    NavVcopy(start->pos, startPos);
    start->cost = 0;
    start->flagsAndParent = kNavNodeOpen;
    start->id = startRef;
    start->heuristic = h;
    m_openList->push(start, start->total());
    m_query.status = kNavInProgress;
    m_query.lastBestNode = start;
    m_query.lastBestNodeCost = h;
    return m_query.status;
}

NavStatus dtNavMeshQuery::updateSlicedFindPath(int maxIter, int* doneIters)
{
    int iter = 0;
    if (!NavStatusInProgress(m_query.status))
    {
        if (doneIters)
            *doneIters = 0;
        return m_query.status;
    }
    if (!m_nav->isValidPolyRef(m_query.startRef) || !m_nav->isValidPolyRef(m_query.endRef))
    {
        m_query.status = kNavFailure;
        if (doneIters)
            *doneIters = 0;
        return m_query.status;
    }
    const dtQueryFilter* filter = m_query.filter;
    while (iter < maxIter && !m_openList->empty())
    {
        dtNode* best = m_openList->pop();
        best->flagsAndParent = (best->flagsAndParent & ~kNavNodeOpen) | kNavNodeClosed;
        ++iter;
        const NavPolyRef bestRef = best->id;
        if (bestRef == m_query.endRef)
        {
            m_query.lastBestNode = best;
            m_query.status = kNavSuccess | (m_query.status & kNavStatusDetailMask);
            if (doneIters)
                *doneIters = iter;
            return m_query.status;
        }
        // One lookup checks the reference and gives the polygon's cost and links (a connection
        // has no polygon and goes through the general calls).
        const dtMeshTile* bestTile = nullptr;
        const NavPoly* bestPoly = nullptr;
        if (NavStatusFailed(m_nav->getTileAndPolyByRef(bestRef, &bestTile, &bestPoly)))
        {
            m_query.status = kNavFailure;
            if (doneIters)
                *doneIters = iter;
            return m_query.status;
        }
        const dtNode* parentNode = m_nodePool->getNodeAtIdx(best->parent());
        const NavPolyRef parentRef = parentNode ? parentNode->id : 0;
        // A ground polygon's vertices and area come from its tile's compact copy when there is one.
        const uint16_t* bestVerts = nullptr;
        int bestVertCount = 0;
        float bestCost;
        if (bestPoly != nullptr)
        {
            const NavSearchPoly* search = bestTile->searchPolys != nullptr ? &bestTile->searchPolys[NavRefIndex(bestRef)] : nullptr;
            bestVerts = search != nullptr ? search->verts : bestPoly->verts;
            bestVertCount = search != nullptr ? search->vertCount : bestPoly->vertCount;
            bestCost = filter->getAreaCost(search != nullptr ? search->area : bestPoly->area);
        }
        else
        {
            bestCost = getCost(bestRef, filter);
        }
        // The polygon's neighbours in link order: from its tile's search adjacency, or worked out
        // from the links for a connection (or a tile whose adjacency could not be built).
        const NavSearchLink* links;
        const NavSearchTables* tables;
        int linkCount;
        if (bestPoly != nullptr && bestTile->searchFirst != nullptr)
        {
            const uint32_t index = NavRefIndex(bestRef);
            links = &bestTile->searchLinks[bestTile->searchFirst[index]];
            linkCount = bestTile->searchCount[index];
            tables = bestTile->searchTables;
        }
        else
        {
            linkCount = gatherSearchLinks(bestRef);
            if (linkCount < 0)
            {
                m_query.status = kNavFailure | kNavOutOfMemory;
                if (doneIters)
                    *doneIters = iter;
                return m_query.status;
            }
            links = m_searchBuffer;
            tables = m_searchTables;
        }
        for (int k = 0; k < linkCount; ++k)
        {
            const NavSearchLink& link = links[k];
            const NavPolyRef neighbourRef = tables->bases[link.base] | link.index;
            if (neighbourRef == parentRef)
                continue;
            const dtMeshTile* neiTile = nullptr;
            const NavPoly* neiPoly = nullptr;
            const bool general = (link.info & kNavSearchGeneral) != 0;
            if (general)
            {
                // One lookup validates the neighbour and gives its flags.
                if (NavStatusFailed(m_nav->getTileAndPolyByRef(neighbourRef, &neiTile, &neiPoly)))
                    continue;
                if (neiPoly != nullptr ? !filter->passFilter(neiPoly->flags) : !passFilter(neighbourRef, filter))
                    continue;
            }
            else if (!filter->passFilter(tables->flags[link.flags]))
            {
                continue;
            }
            dtNode* neighbour = m_nodePool->getNode(neighbourRef);
            if (neighbour == nullptr)
            {
                m_query.status |= kNavOutOfNodes;
                continue;
            }
            const bool firstMet = (neighbour->flagsAndParent & (kNavNodeOpen | kNavNodeClosed)) == 0;
            if (firstMet)
            {
                float left[3], right[3];
                bool portal = false;
                if (!general)
                {
                    // Both ends are polygons the adjacency resolved: the portal is the edge range
                    // of the first link to the neighbour, worked out as the portal lookup would.
                    m_nav->getTileAndPolyByRefUnsafe(neighbourRef, &neiTile, &neiPoly);
                    // The node is expanded later, most often within the next few hundred
                    // expansions: start loading its entries now.
                    if (neiTile->searchFirst != nullptr)
                        __builtin_prefetch(&neiTile->searchLinks[neiTile->searchFirst[NavRefIndex(neighbourRef)]]);
                    if (link.info & kNavSearchPortal)
                    {
                        const float* v0 = &bestTile->verts[bestVerts[link.edge] * 3];
                        const int next = link.edge + 1 < bestVertCount ? link.edge + 1 : 0;
                        const float* v1 = &bestTile->verts[bestVerts[next] * 3];
                        if (link.info & kNavSearchWholeEdge)
                        {
                            NavVcopy(left, v0);
                            NavVcopy(right, v1);
                        }
                        else if (link.info & kNavSearchScaled)
                        {
                            const float scale = 1.0f / 255.0f;
                            NavVlerp(left, v0, v1, std::fmax(link.bmin * scale, 0.0f));
                            NavVlerp(right, v0, v1, std::fmin(link.bmax * scale, 1.0f));
                        }
                        else
                        {
                            NavVlerp(left, v0, v1, std::fmax(link.bmin / 255.0f, 0.0f));
                            NavVlerp(right, v0, v1, std::fmin(link.bmax / 255.0f, 1.0f));
                        }
                        portal = true;
                    }
                }
                else
                {
                    portal = NavStatusSucceeded(getPortalPoints(bestRef, neighbourRef, left, right));
                }
                if (portal)
                {
                    if (NavVdistSqr(left, right) > 0.0001f)
                    {
                        float s;
                        NavDistancePtSegSqr2D(best->pos, left, right, s);
                        s = NavClampf(s, 0.05f, 0.95f);
                        NavVlerp(neighbour->pos, left, right, s);
                    }
                    else
                    {
                        NavVcopy(neighbour->pos, left);
                    }
                }
                else
                {
                    NavVcopy(neighbour->pos, best->pos);
                }
            }

            float cost = best->cost + NavVdist(neighbour->pos, best->pos) * bestCost;
            float heuristic;
            if (neighbourRef == m_query.endRef)
            {
                cost += NavVdist(m_query.endPos, neighbour->pos) * getCost(neighbourRef, filter);
                heuristic = 0.0f;
            }
            else if (!firstMet)
            {
                // An open or closed node had its heuristic worked out when it was first met.
                heuristic = neighbour->heuristic;
            }
            else
            {
                float closest[3];
                if (neiPoly != nullptr && neiTile->searchPolys != nullptr)
                {
                    const NavSearchPoly& search = neiTile->searchPolys[NavRefIndex(neighbourRef)];
                    NavClosestPointOnOutline2D(m_query.endPos, neiTile->verts, search.verts, search.vertCount, closest);
                }
                else if (neiPoly != nullptr)
                    NavClosestPointOnOutline(neiTile, neiPoly, m_query.endPos, closest);
                else if (NavStatusFailed(closestPointOnPolyBoundary(neighbourRef, m_query.endPos, closest)))
                    continue;
                heuristic = NavVdist(m_query.endPos, closest) * kNavHeuristicScale;
                neighbour->heuristic = heuristic;
            }
            if (heuristic < m_query.lastBestNodeCost)
            {
                m_query.lastBestNodeCost = heuristic;
                m_query.lastBestNode = neighbour;
            }
            // Written as "not below" so that a NaN total (vertices far out of range) never
            // reopens a node: two such nodes would otherwise reopen each other for ever.
            const float total = cost + heuristic;
            if ((neighbour->flagsAndParent & (kNavNodeOpen | kNavNodeClosed)) != 0 && !(total < neighbour->total()))
                continue;

            const bool wasOpen = neighbour->isOpen();
            neighbour->flagsAndParent = (neighbour->flagsAndParent & ~(kNavNodeClosed | kNavNodeParentMask)) |
                                        m_nodePool->getNodeIdx(best);
            neighbour->id = neighbourRef;
            neighbour->cost = cost;
            if (wasOpen)
            {
                m_openList->modify(neighbour, total);
            }
            else
            {
                neighbour->flagsAndParent |= kNavNodeOpen;
                m_openList->push(neighbour, total);
            }
        }
    }
    if (m_openList->empty())
        m_query.status = kNavSuccess | (m_query.status & kNavStatusDetailMask);
    if (doneIters)
        *doneIters = iter;
    return m_query.status;
}

int dtNavMeshQuery::gatherSearchLinks(NavPolyRef ref)
{
    if (m_searchTables == nullptr)
    {
        m_searchTables = static_cast<NavSearchTables*>(dtAlloc(sizeof(NavSearchTables)));
        if (m_searchTables == nullptr)
            return -1;
    }
    m_searchTables->baseCount = m_searchTables->flagCount = 0;
    int n = m_nav->buildSearchLinks(ref, m_searchBuffer, m_searchBufferCapacity, m_searchTables);
    if (n > m_searchBufferCapacity)
    {
        const int capacity = n + 16;
        NavSearchLink* grown = static_cast<NavSearchLink*>(dtAlloc(sizeof(NavSearchLink) * size_t(capacity)));
        if (grown == nullptr)
            return -1;
        dtFree(m_searchBuffer);
        m_searchBuffer = grown;
        m_searchBufferCapacity = capacity;
        m_searchTables->baseCount = m_searchTables->flagCount = 0;
        n = m_nav->buildSearchLinks(ref, m_searchBuffer, m_searchBufferCapacity, m_searchTables);
    }
    return n;
}

int dtNavMeshQuery::reversePathFrom(dtNode* node)
{
    dtNode* prev = nullptr;
    int length = 0;
    while (node)
    {
        dtNode* next = m_nodePool->getNodeAtIdx(node->parent());
        node->setParent(m_nodePool->getNodeIdx(prev));
        prev = node;
        node = next;
        ++length;
    }
    m_query.firstNode = prev;
    return length;
}

NavStatus dtNavMeshQuery::finalizeSlicedFindPath(int* pathCount)
{
    *pathCount = 0;
    if (NavStatusFailed(m_query.status))
    {
        clearSlicedQuery();
        return kNavFailure;
    }
    if (m_query.startRef == m_query.endRef)
    {
        *pathCount = 1;
        return kNavSuccess;
    }
    if (m_query.lastBestNode == nullptr)
    {
        clearSlicedQuery();
        return kNavFailure;
    }
    if (m_query.lastBestNode->id != m_query.endRef)
        m_query.status |= kNavPartialResult;
    *pathCount = reversePathFrom(m_query.lastBestNode);
    return kNavSuccess | (m_query.status & kNavStatusDetailMask);
}

NavStatus dtNavMeshQuery::finalizeSlicedFindPathPartial(const NavPolyRef* existing, int existingSize, int* pathCount)
{
    *pathCount = 0;
    if (existing == nullptr || existingSize <= 0)
        return kNavFailure;
    if (NavStatusFailed(m_query.status))
    {
        clearSlicedQuery();
        return kNavFailure;
    }
    if (m_query.startRef == m_query.endRef)
    {
        *pathCount = 1;
        return kNavSuccess;
    }
    dtNode* node = nullptr;
    for (int i = existingSize - 1; i >= 0 && node == nullptr; --i)
        node = m_nodePool->findNode(existing[i]);
    if (node == nullptr)
        return kNavFailure;
    m_query.status |= kNavPartialResult;
    m_query.lastBestNode = node;
    *pathCount = reversePathFrom(node);
    return kNavSuccess | (m_query.status & kNavStatusDetailMask);
}

NavStatus dtNavMeshQuery::getSlicedPath(NavPolyRef* path, int* pathCount, int maxPath)
{
    *pathCount = 0;
    if (NavStatusFailed(m_query.status))
    {
        clearSlicedQuery();
        return kNavFailure;
    }
    if (m_query.startRef != 0 && m_query.startRef == m_query.endRef)
    {
        NavStatus status = kNavSuccess;
        if (maxPath > 0)
        {
            path[0] = m_query.startRef;
            *pathCount = 1;
        }
        else
        {
            status |= kNavBufferTooSmall;
        }
        clearSlicedQuery();
        return status;
    }
    if (m_query.firstNode == nullptr)
    {
        clearSlicedQuery();
        return kNavFailure;
    }
    NavStatus details = m_query.status & kNavStatusDetailMask;
    int n = 0;
    for (dtNode* node = m_query.firstNode; node; node = m_nodePool->getNodeAtIdx(node->parent()))
    {
        if (n >= maxPath)
        {
            details |= kNavBufferTooSmall;
            break;
        }
        path[n++] = node->id;
    }
    *pathCount = n;
    clearSlicedQuery();
    return kNavSuccess | details;
}

// ---- straight path ------------------------------------------------------------------------

NavStatus dtNavMeshQuery::appendVertex(const float* pos, uint8_t flags, NavPolyRef ref, float* straightPath,
                                       uint8_t* straightPathFlags, NavPolyRef* straightPathRefs,
                                       int* straightPathCount, int maxStraightPath) const
{
    if (*straightPathCount > 0 && NavVequal(&straightPath[(*straightPathCount - 1) * 3], pos))
    {
        if (straightPathFlags)
            straightPathFlags[*straightPathCount - 1] = flags;
        if (straightPathRefs)
            straightPathRefs[*straightPathCount - 1] = ref;
    }
    else
    {
        NavVcopy(&straightPath[(*straightPathCount) * 3], pos);
        if (straightPathFlags)
            straightPathFlags[*straightPathCount] = flags;
        if (straightPathRefs)
            straightPathRefs[*straightPathCount] = ref;
        ++(*straightPathCount);
        if (*straightPathCount >= maxStraightPath)
            return kNavSuccess | kNavBufferTooSmall;
        if (flags == kStraightPathEnd)
            return kNavSuccess;
    }
    return kNavInProgress;
}

NavStatus dtNavMeshQuery::findStraightPath(const float* startPos, const float* endPos, const NavPolyRef* path,
                                           int pathSize, float* straightPath, uint8_t* straightPathFlags,
                                           NavPolyRef* straightPathRefs, int* straightPathCount,
                                           int maxStraightPath) const
{
    *straightPathCount = 0;
    if (path == nullptr || pathSize <= 0 || path[0] == 0 || straightPath == nullptr || maxStraightPath <= 0)
        return kNavFailure | kNavInvalidParam;

    NavStatus stat = appendVertex(startPos, kStraightPathStart, path[0], straightPath, straightPathFlags,
                                  straightPathRefs, straightPathCount, maxStraightPath);
    if (stat != kNavInProgress)
        return stat;

    if (pathSize > 1)
    {
        // One side of the funnel: its corner, the portal it was taken at and the polygon beyond it.
        struct FunnelSide
        {
            float corner[3];
            int index = 0;
            NavPolyRef ref = 0;
            uint32_t type = 0;
        };
        float portalApex[3];
        NavVcopy(portalApex, startPos);
        FunnelSide portalLeft, portalRight;
        NavVcopy(portalLeft.corner, portalApex);
        NavVcopy(portalRight.corner, portalApex);
        portalLeft.ref = portalRight.ref = path[0];
        int apexIndex = 0;
        // With finite points every restart but the first moves the apex to a later portal, so
        // there are at most pathSize + 1; points at infinity or NaN (which never compare equal)
        // could restart at the same apex for ever, and the pulling ends there instead.
        int restarts = 0;
        // The funnel's side corner becomes the apex and a vertex of the path; the funnel starts
        // again, empty, from there.
        auto restartAt = [&](const FunnelSide& side) {
            NavVcopy(portalApex, side.corner);
            apexIndex = side.index;
            uint8_t flags = 0;
            if (side.ref == 0)
                flags = kStraightPathEnd;
            else if (side.type == kNavPolyKindOffMeshConnection)
                flags = kStraightPathOffMeshConnection;
            const NavStatus appended = appendVertex(portalApex, flags, side.ref, straightPath, straightPathFlags, straightPathRefs,
                                                    straightPathCount, maxStraightPath);
            NavVcopy(portalLeft.corner, portalApex);
            NavVcopy(portalRight.corner, portalApex);
            portalLeft.index = apexIndex;
            portalRight.index = apexIndex;
            return appended;
        };
        // Narrows one side of the funnel to the next portal's point on that side (`inward` is -1 for
        // the right side, +1 for the left); where the point crosses the other side, that side's
        // corner becomes the apex.
        enum class FunnelStep
        {
            kNext,
            kGiveUp,
            kRestarted,
            kFailed
        };
        auto narrow = [&](FunnelSide& side, const FunnelSide& other, const float* point, float inward, int i,
                          uint32_t toType) {
            if (!(inward * NavTriArea2D(portalApex, side.corner, point) >= 0.0f))
                return FunnelStep::kNext;
            if (NavVequal(portalApex, side.corner) || inward * NavTriArea2D(portalApex, other.corner, point) < 0.0f)
            {
                NavVcopy(side.corner, point);
                side.ref = (i + 1 < pathSize) ? path[i + 1] : 0;
                side.type = toType;
                side.index = i;
                return FunnelStep::kNext;
            }
            if (++restarts > pathSize + 1)
                return FunnelStep::kGiveUp;
            stat = restartAt(other);
            return stat != kNavInProgress ? FunnelStep::kFailed : FunnelStep::kRestarted;
        };

        for (int i = 0; i < pathSize; ++i)
        {
            float left[3], right[3];
            uint32_t toType;
            if (i + 1 < pathSize)
            {
                if (NavStatusFailed(getPortalPoints(path[i], path[i + 1], left, right)))
                {
                    float closestEnd[3];
                    if (NavStatusSucceeded(closestPointOnPolyBoundary(path[i], endPos, closestEnd)) &&
                        *straightPathCount < maxStraightPath)
                        appendVertex(closestEnd, 0, path[i], straightPath, straightPathFlags, straightPathRefs,
                                     straightPathCount, maxStraightPath);
                    return kNavSuccess | kNavPartialResult |
                           (*straightPathCount >= maxStraightPath ? kNavBufferTooSmall : 0);
                }
                toType = NavRefKind(path[i + 1]);
                if (i == 0)
                {
                    float t;
                    if (NavDistancePtSegSqr2D(portalApex, left, right, t) < 0.0000010000001f)
                    {
                        if (toType == kNavPolyKindOffMeshConnection)
                        {
                            stat = appendVertex(left, kStraightPathOffMeshConnection, path[1], straightPath,
                                                straightPathFlags, straightPathRefs, straightPathCount, maxStraightPath);
                            if (stat != kNavInProgress)
                                return stat;
                        }
                        continue;
                    }
                }
            }
            else
            {
                NavVcopy(left, endPos);
                NavVcopy(right, endPos);
                toType = kNavPolyKindGround;
            }

            FunnelStep step = narrow(portalRight, portalLeft, right, -1.0f, i, toType);
            if (step == FunnelStep::kNext)
                step = narrow(portalLeft, portalRight, left, 1.0f, i, toType);
            if (step == FunnelStep::kGiveUp)
                break;
            if (step == FunnelStep::kFailed)
                return stat;
            if (step == FunnelStep::kRestarted)
                i = apexIndex;
        }
    }

    stat = appendVertex(endPos, kStraightPathEnd, 0, straightPath, straightPathFlags, straightPathRefs,
                        straightPathCount, maxStraightPath);
    (void)stat;
    return kNavSuccess | (*straightPathCount >= maxStraightPath ? kNavBufferTooSmall : 0);
}

// ---- surface moves ------------------------------------------------------------------------

NavStatus dtNavMeshQuery::moveAlongSurface(NavPolyRef startRef, const float* startPos, const float* endPos,
                                           const dtQueryFilter* filter, float* resultPos, NavPolyRef* visited,
                                           int* visitedCount, int maxVisitedSize) const
{
    *visitedCount = 0;
    if (startRef == 0 || !m_nav->isValidPolyRef(startRef) || filter == nullptr)
        return kNavFailure | kNavInvalidParam;
    if (!passFilter(startRef, filter))
        return kNavFailure;

    NavStatus status = kNavSuccess;
    dtNode* stack[kNavLocalQueueSize];
    int nstack = 0;
    m_tinyNodePool->clear();
    dtNode* startNode = m_tinyNodePool->getNode(startRef);
    startNode->flagsAndParent = kNavNodeClosed;
    stack[nstack++] = startNode;

    float bestPos[3];
    float bestDist = FLT_MAX;
    dtNode* bestNode = nullptr;
    NavVcopy(bestPos, startPos);

    float searchPos[3];
    NavVlerp(searchPos, startPos, endPos, 0.5f);
    const float radius = NavVdist(startPos, endPos) / 2.0f + 0.001f;
    const float searchRadSqr = radius * radius;

    float verts[kNavMeshVertsPerPoly * 3];
    while (nstack)
    {
        dtNode* cur = stack[0];
        for (int i = 0; i < nstack - 1; ++i)
            stack[i] = stack[i + 1];
        --nstack;

        const NavPolyRef curRef = cur->id;
        const dtMeshTile* curTile;
        const NavPoly* curPoly;
        if (NavStatusFailed(m_nav->getTileAndPolyByRef(curRef, &curTile, &curPoly)) || curPoly == nullptr)
            continue;
        const int nverts = NavPolyOutline(curTile, curPoly, verts);
        if (nverts == 0)
            continue;
        if (NavPointInConvexPolygon(endPos, verts, nverts))
        {
            bestNode = cur;
            NavVcopy(bestPos, endPos);
            break;
        }

        for (int i = 0, j = nverts - 1; i < nverts; j = i++)
        {
            NavPolyRef neis[kNavMaxNeisPerEdge];
            int nneis = 0;
            for (const NavLink* link = m_nav->getFirstLink(curRef); link && nneis < kNavMaxNeisPerEdge;
                 link = m_nav->getNextLink(link))
            {
                if (link->edge != j || link->ref == 0 || IsOffMeshConnectionRef(link->ref))
                    continue;
                if (!passFilter(link->ref, filter))
                    continue;
                neis[nneis++] = link->ref;
            }
            const float* vj = &verts[j * 3];
            const float* vi = &verts[i * 3];
            if (nneis == 0)
            {
                float tseg;
                const float distSqr = NavDistancePtSegSqr2D(endPos, vj, vi, tseg);
                if (distSqr < bestDist)
                {
                    NavVlerp(bestPos, vj, vi, tseg);
                    bestDist = distSqr;
                    bestNode = cur;
                }
                continue;
            }
            for (int k = 0; k < nneis; ++k)
            {
                dtNode* neighbour = m_tinyNodePool->getNode(neis[k]);
                if (neighbour == nullptr || neighbour->isClosed())
                    continue;
                float tseg;
                if (NavDistancePtSegSqr2D(searchPos, vj, vi, tseg) > searchRadSqr)
                    continue;
                neighbour->flagsAndParent = kNavNodeClosed | m_tinyNodePool->getNodeIdx(cur);
                if (nstack < kNavLocalQueueSize)
                    stack[nstack++] = neighbour;
            }
        }
    }

    if (bestNode)
    {
        dtNode* prev = nullptr;
        dtNode* node = bestNode;
        while (node)
        {
            dtNode* next = m_tinyNodePool->getNodeAtIdx(node->parent());
            node->setParent(m_tinyNodePool->getNodeIdx(prev));
            prev = node;
            node = next;
        }
        int n = 0;
        for (node = prev; node; node = m_tinyNodePool->getNodeAtIdx(node->parent()))
        {
            if (n >= maxVisitedSize)
            {
                status |= kNavBufferTooSmall;
                break;
            }
            visited[n++] = node->id;
        }
        *visitedCount = n;
    }
    NavVcopy(resultPos, bestPos);
    return status;
}

// ---- raycast ------------------------------------------------------------------------------

NavStatus dtNavMeshQuery::raycast(NavPolyRef startRef, const float* startPos, const float* endPos,
                                  const dtQueryFilter* filter, NavRaycastHit* hit, NavPolyRef* path, int* pathCount,
                                  int maxPath) const
{
    std::memset(hit, 0, sizeof(*hit));
    if (pathCount)
        *pathCount = 0;
    if (startRef == 0 || !m_nav->isValidPolyRef(startRef) || filter == nullptr)
        return kNavFailure | kNavInvalidParam;

    NavStatus status = kNavSuccess;
    const float rayLength = NavVdist(startPos, endPos);
    NavPolyRef curRef = startRef;
    NavPolyRef prevRef = startRef;
    float prevTmax = 0.0f;
    int n = 0;
    int stalled = 0;
    float verts[kNavMeshVertsPerPoly * 3];

    while (curRef)
    {
        const dtMeshTile* tile;
        const NavPoly* poly;
        if (NavStatusFailed(m_nav->getTileAndPolyByRef(curRef, &tile, &poly)) || poly == nullptr)
            break;
        const int nv = NavPolyOutline(tile, poly, verts);
        float tmin, tmax;
        int segMin, segMax;
        if (nv == 0 || !NavIntersectSegmentPoly2D(startPos, endPos, verts, nv, tmin, tmax, segMin, segMax))
        {
            hit->t = prevTmax;
            hit->lastPoly = prevRef;
            hit->stopPoly = curRef;
            break;
        }
        if (tmax > prevTmax)
        {
            hit->pathCost += (tmax - prevTmax) * filter->getAreaCost(poly->area);
            prevTmax = tmax;
            stalled = 0;
        }
        else
        {
            ++stalled;
        }
        if (n < maxPath && path)
            path[n++] = curRef;
        else
            status |= kNavBufferTooSmall;

        if (segMax == -1)
        {
            hit->t = 1.0f;
            hit->lastPoly = curRef;
            hit->stopPoly = curRef;
            break;
        }

        NavPolyRef nextRef = 0;
        for (const NavLink* link = m_nav->getFirstLink(curRef); link; link = m_nav->getNextLink(link))
        {
            if (link->edge != segMax || link->ref == 0 || IsOffMeshConnectionRef(link->ref))
                continue;
            if (link->side == kNavLinkInternal || (link->bmin == 0 && link->bmax == 255))
            {
                nextRef = link->ref;
                break;
            }
            if (link->side & 1)
                continue;
            const int axis = (link->side == 0 || link->side == 4) ? 2 : 0;
            const float* left = &verts[segMax * 3];
            const float* right = &verts[((segMax + 1) % nv) * 3];
            const float s = 1.0f / 255.0f;
            float lmin = left[axis] + (right[axis] - left[axis]) * (link->bmin * s);
            float lmax = left[axis] + (right[axis] - left[axis]) * (link->bmax * s);
            if (lmin > lmax)
                std::swap(lmin, lmax);
            const float c = startPos[axis] + (endPos[axis] - startPos[axis]) * tmax;
            if (c >= lmin && c <= lmax)
            {
                nextRef = link->ref;
                break;
            }
        }

        // Links that lead the ray round in a circle without getting further along it (neighbour
        // codes that do not match the geometry) end the walk there as at a wall.
        if (nextRef != 0 && passFilter(nextRef, filter) && stalled < kNavRaycastMaxStalledSteps)
        {
            prevRef = curRef;
            curRef = nextRef;
            continue;
        }

        hit->t = tmax;
        const float* va = &verts[segMax * 3];
        const float* vb = &verts[((segMax + 1) % nv) * 3];
        const float dx = vb[0] - va[0];
        const float dz = vb[2] - va[2];
        const float len = std::sqrt(dx * dx + dz * dz);
        if (len > 0.0f)
        {
            hit->hitNormal[0] = dz / len;
            hit->hitNormal[1] = -dx / len;
        }
        hit->lastPoly = curRef;
        hit->stopPoly = nextRef;
        break;
    }
    hit->pathCost *= rayLength;
    if (pathCount)
        *pathCount = n;
    return status;
}

// ---- neighbourhood and walls --------------------------------------------------------------

NavStatus dtNavMeshQuery::findLocalNeighbourhood(NavPolyRef startRef, const float* centerPos, float radius,
                                                 const dtQueryFilter* filter, NavPolyRef* resultRef,
                                                 NavPolyRef* resultParent, int* resultCount, int maxResult) const
{
    *resultCount = 0;
    if (startRef == 0 || !m_nav->isValidPolyRef(startRef) || filter == nullptr)
        return kNavFailure | kNavInvalidParam;

    NavStatus status = kNavSuccess;
    dtNode* stack[kNavLocalQueueSize];
    int nstack = 0;
    m_tinyNodePool->clear();
    dtNode* startNode = m_tinyNodePool->getNode(startRef);
    startNode->flagsAndParent = kNavNodeClosed;
    stack[nstack++] = startNode;
    const float radiusSqr = radius * radius;

    float pa[kNavMeshVertsPerPoly * 3];
    float pb[kNavMeshVertsPerPoly * 3];
    // The outlines of the first results, made ready for overlap tests when first needed.
    constexpr int kNavLocalOutlines = 16;
    NavOverlapOutline outlines[kNavLocalOutlines];
    bool outlineReady[kNavLocalOutlines] = {};
    NavOverlapOutline candidate, spare;
    int n = 0;
    if (n < maxResult)
    {
        resultRef[n] = startNode->id;
        if (resultParent)
            resultParent[n] = 0;
        ++n;
    }
    else
    {
        status |= kNavBufferTooSmall;
    }

    while (nstack)
    {
        dtNode* cur = stack[0];
        for (int i = 0; i < nstack - 1; ++i)
            stack[i] = stack[i + 1];
        --nstack;
        const NavPolyRef curRef = cur->id;

        for (const NavLink* link = m_nav->getFirstLink(curRef); link; link = m_nav->getNextLink(link))
        {
            const NavPolyRef neighbourRef = link->ref;
            if (neighbourRef == 0 || IsOffMeshConnectionRef(neighbourRef) || !m_nav->isValidPolyRef(neighbourRef))
                continue;
            dtNode* neighbour = m_tinyNodePool->getNode(neighbourRef);
            if (neighbour == nullptr || neighbour->isClosed())
                continue;
            if (!passFilter(neighbourRef, filter))
                continue;
            float va[3], vb[3];
            if (NavStatusFailed(getPortalPoints(curRef, neighbourRef, va, vb)))
                continue;
            float tseg;
            if (NavDistancePtSegSqr2D(centerPos, va, vb, tseg) > radiusSqr)
                continue;
            neighbour->flagsAndParent = kNavNodeClosed | m_tinyNodePool->getNodeIdx(cur);

            // The outlines are read and made ready for the overlap tests once: the candidate's
            // when it first meets a polygon it is not linked to, each result's when first tested.
            bool overlap = false;
            bool candidateReady = false;
            for (int j = 0; j < n; ++j)
            {
                const NavPolyRef pastRef = resultRef[j];
                bool connected = false;
                for (const NavLink* k = m_nav->getFirstLink(curRef); k; k = m_nav->getNextLink(k))
                {
                    if (k->ref == pastRef)
                    {
                        connected = true;
                        break;
                    }
                }
                if (connected)
                    continue;
                if (!candidateReady)
                {
                    NavPrepareOverlapOutline(candidate, pa, m_nav->getPolyVerticesAndNeighbours(neighbourRef, pa, nullptr, 0));
                    candidateReady = true;
                }
                if (candidate.count == 0)
                    break;
                NavOverlapOutline* past = &spare;
                if (j < kNavLocalOutlines)
                {
                    past = &outlines[j];
                    if (!outlineReady[j])
                        NavPrepareOverlapOutline(*past, pb, m_nav->getPolyVerticesAndNeighbours(pastRef, pb, nullptr, 0));
                    outlineReady[j] = true;
                }
                else
                {
                    NavPrepareOverlapOutline(spare, pb, m_nav->getPolyVerticesAndNeighbours(pastRef, pb, nullptr, 0));
                }
                if (past->count > 0 && NavOverlapOutlines2D(candidate, *past))
                {
                    overlap = true;
                    break;
                }
            }
            if (overlap)
                continue;

            if (n < maxResult)
            {
                resultRef[n] = neighbourRef;
                if (resultParent)
                    resultParent[n] = curRef;
                ++n;
            }
            else
            {
                status |= kNavBufferTooSmall;
            }
            if (nstack < kNavLocalQueueSize)
                stack[nstack++] = neighbour;
        }
    }
    *resultCount = n;
    return status;
}

namespace
{
struct NavSegInterval
{
    NavPolyRef ref;
    int tmin;
    int tmax;
};

void NavInsertInterval(NavSegInterval* ints, int& nints, int maxInts, int tmin, int tmax, NavPolyRef ref)
{
    if (nints + 1 > maxInts)
        return;
    int idx = 0;
    while (idx < nints && tmax > ints[idx].tmin)
        ++idx;
    if (nints - idx)
        std::memmove(ints + idx + 1, ints + idx, sizeof(NavSegInterval) * size_t(nints - idx));
    ints[idx].ref = ref;
    ints[idx].tmin = tmin;
    ints[idx].tmax = tmax;
    ++nints;
}
} // namespace

NavStatus dtNavMeshQuery::getPolyWallSegments(NavPolyRef ref, const dtQueryFilter* filter, float* segmentVerts,
                                              NavPolyRef* segmentRefs, int* segmentCount, int maxSegments) const
{
    *segmentCount = 0;
    if (IsOffMeshConnectionRef(ref) || filter == nullptr)
        return kNavFailure | kNavInvalidParam;
    const dtMeshTile* tile;
    const NavPoly* poly;
    if (NavStatusFailed(m_nav->getTileAndPolyByRef(ref, &tile, &poly)))
        return kNavFailure | kNavInvalidParam;

    int n = 0;
    NavStatus status = kNavSuccess;
    const bool storePortals = segmentRefs != nullptr;
    const NavPolyRef base = m_nav->getPolyRefBase(tile);
    auto store = [&](const float* a, const float* b, float t0, float t1, NavPolyRef segRef) {
        if (n >= maxSegments)
        {
            status |= kNavBufferTooSmall;
            return;
        }
        float* seg = &segmentVerts[n * 6];
        NavVlerp(seg, a, b, t0);
        NavVlerp(seg + 3, a, b, t1);
        if (segmentRefs)
            segmentRefs[n] = segRef;
        ++n;
    };

    const int nv = poly->vertCount;
    for (int i = 0, j = nv - 1; i < nv; j = i++)
    {
        const float* vj = &tile->verts[poly->verts[j] * 3];
        const float* vi = &tile->verts[poly->verts[i] * 3];
        const uint16_t code = poly->neis[j];
        if ((code & kNavExternalLink) == 0)
        {
            const NavPolyRef neiRef = code ? (base | NavPolyRef(code - 1)) : 0;
            if (storePortals)
            {
                store(vj, vi, 0.0f, 1.0f, neiRef);
                continue;
            }
            if (code && passFilter(neiRef, filter))
                continue;
            store(vj, vi, 0.0f, 1.0f, 0);
            continue;
        }

        NavSegInterval ints[kNavMaxWallIntervals];
        int nints = 0;
        NavInsertInterval(ints, nints, kNavMaxWallIntervals, -1, 0, 0);
        NavInsertInterval(ints, nints, kNavMaxWallIntervals, 255, 256, 0);
        for (const NavLink* link = m_nav->getFirstLink(ref); link; link = m_nav->getNextLink(link))
        {
            if (link->edge != j || link->ref == 0 || IsOffMeshConnectionRef(link->ref))
                continue;
            if (!passFilter(link->ref, filter))
                continue;
            NavInsertInterval(ints, nints, kNavMaxWallIntervals, link->bmin, link->bmax, link->ref);
        }
        for (int k = 1; k < nints; ++k)
        {
            if (storePortals && ints[k].ref)
                store(vj, vi, ints[k].tmin / 255.0f, ints[k].tmax / 255.0f, ints[k].ref);
            const int imin = ints[k - 1].tmax;
            const int imax = ints[k].tmin;
            if (imin != imax)
                store(vj, vi, imin / 255.0f, imax / 255.0f, 0);
        }
    }
    *segmentCount = n;
    return status;
}
