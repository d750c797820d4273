#include "Runtime/NavMesh/PathCorridor.h"

#include "Runtime/NavMesh/NavMeshGeometry.h"
#include "Runtime/NavMesh/NavMeshMemory.h"

#include <cfloat>
#include <cstring>

namespace
{
// The last path element found in visited (searched from the end of the path) and its first
// position in visited; false without a common element.
bool FindCorridorFurthestCommon(const NavPolyRef* path, int npath, const NavPolyRef* visited, int nvisited, int& furthestPath,
                                int& furthestVisited)
{
    for (int i = npath - 1; i >= 0; --i)
        for (int j = 0; j < nvisited; ++j)
            if (path[i] == visited[j])
            {
                furthestPath = i;
                furthestVisited = j;
                return true;
            }
    return false;
}

// Moves the path from orig on to start at req, as much of it as maxPath holds, and answers the
// length of the path whose first req elements the caller then writes (no more than maxPath of
// them: a merge longer than the buffer keeps what fits).
int MoveCorridorRest(NavPolyRef* path, int npath, int maxPath, int orig, int req)
{
    int size = npath - orig > 0 ? npath - orig : 0;
    if (req + size > maxPath)
        size = maxPath - req;
    if (size > 0)
        std::memmove(path + req, path + orig, size_t(size) * sizeof(NavPolyRef));
    return (req < maxPath ? req : maxPath) + (size > 0 ? size : 0);
}
} // namespace

int MergeCorridorStartMoved(NavPolyRef* path, int npath, int maxPath, const NavPolyRef* visited, int nvisited)
{
    int furthestPath = -1, furthestVisited = -1;
    if (!FindCorridorFurthestCommon(path, npath, visited, nvisited, furthestPath, furthestVisited))
        return npath;
    const int req = nvisited - furthestVisited;
    const int orig = furthestPath + 1 < npath ? furthestPath + 1 : npath;
    const int length = MoveCorridorRest(path, npath, maxPath, orig, req);
    for (int i = 0; i < req && i < maxPath; ++i)
        path[i] = visited[(nvisited - 1) - i];
    return length;
}

int MergeCorridorStartShortcut(NavPolyRef* path, int npath, int maxPath, const NavPolyRef* visited, int nvisited)
{
    int furthestPath = -1, furthestVisited = -1;
    if (!FindCorridorFurthestCommon(path, npath, visited, nvisited, furthestPath, furthestVisited))
        return npath;
    if (furthestVisited <= 0)
        return npath;
    const int req = furthestVisited;
    const int orig = furthestPath;
    const int length = MoveCorridorRest(path, npath, maxPath, orig, req);
    for (int i = 0; i < req && i < maxPath; ++i)
        path[i] = visited[i];
    return length;
}

PathCorridor::~PathCorridor() { dtFree(m_path); }

bool PathCorridor::init(const dtNavMesh* mesh, int growthStep)
{
    m_mesh = mesh;
    m_growth = growthStep > 0 ? growthStep : 1;
    dtFree(m_path);
    m_path = static_cast<NavPolyRef*>(dtAlloc(sizeof(NavPolyRef) * size_t(m_growth)));
    if (m_path == nullptr)
    {
        m_maxPath = 0;
        return false;
    }
    m_maxPath = m_growth;
    m_npath = 0;
    m_flags = kCorridorUsable;
    m_stamp = mesh ? mesh->getTimeStamp() : 0;
    return true;
}

void PathCorridor::reset(NavPolyRef ref, const float* pos)
{
    if (m_maxPath < 1)
        return;
    m_path[0] = ref;
    m_npath = 1;
    if (ref != 0)
    {
        NavVcopy(m_pos, pos);
        NavVcopy(m_target, pos);
        m_flags = kCorridorUsable;
    }
    else
    {
        m_flags = 0;
    }
    m_stamp = m_mesh ? m_mesh->getTimeStamp() : 0;
}

void PathCorridor::resetToInvalid()
{
    if (m_maxPath < 1)
        return;
    m_path[0] = 0;
    m_npath = 1;
    m_flags = 0;
    m_stamp = m_mesh ? m_mesh->getTimeStamp() : 0;
}

bool PathCorridor::ensureCapacity(int length)
{
    if (length <= m_maxPath)
        return true;
    const int capacity = ((length + m_growth - 1) / m_growth) * m_growth;
    void* grown = dtRealloc(m_path, sizeof(NavPolyRef) * size_t(capacity));
    if (grown == nullptr)
        return false;
    m_path = static_cast<NavPolyRef*>(grown);
    m_maxPath = capacity;
    return true;
}

bool PathCorridor::setCorridor(const float* target, const dtNavMeshQuery* query, const NavPolyRef* path, int length,
                               bool partial)
{
    if (length < 0 || !ensureCapacity(length))
    {
        // The path cannot grow: the old one stays, unusable.
        setUsable(false);
        return false;
    }
    if (length > 0)
        std::memcpy(m_path, path, sizeof(NavPolyRef) * size_t(length));
    m_npath = length;
    NavVcopy(m_target, target);
    if (length > 0)
    {
        float h;
        if (NavStatusSucceeded(query->getPolyHeight(m_path[length - 1], m_target, &h)) && h != FLT_MAX)
            m_target[1] = h;
    }
    m_flags = uint8_t((length > 0 ? kCorridorUsable : 0) | (partial ? kCorridorPartial : 0));
    return true;
}

NavStatus PathCorridor::findCorners(float* cornerVerts, uint8_t* cornerFlags, NavPolyRef* cornerPolys, int* cornerCount,
                                    int maxCorners, const dtNavMeshQuery* query) const
{
    *cornerCount = 0;
    float verts[4 * 3];
    uint8_t flags[4];
    NavPolyRef polys[4];
    const int max = maxCorners < 4 ? maxCorners : 4;
    int n = 0;
    const NavStatus status = query->findStraightPath(m_pos, m_target, m_path, m_npath, verts, flags, polys, &n, max);
    if (NavStatusFailed(status))
        return status;
    int first = 0;
    while (first < n && (flags[first] & kStraightPathOffMeshConnection) == 0 &&
           NavVdist2DSqr(&verts[first * 3], m_pos) <= 0.0001f)
        ++first;
    int count = 0;
    for (int i = first; i < n; ++i)
    {
        NavVcopy(&cornerVerts[count * 3], &verts[i * 3]);
        if (cornerFlags)
            cornerFlags[count] = flags[i];
        if (cornerPolys)
            cornerPolys[count] = polys[i];
        ++count;
        if (flags[i] & kStraightPathOffMeshConnection)
            break;
    }
    *cornerCount = count;
    return kNavSuccess | (status & kNavPartialResult);
}

void PathCorridor::optimizePathVisibility(const float* next, const dtNavMeshQuery* query, const dtQueryFilter* filter)
{
    if (m_npath < 1)
        return;
    NavPolyRef crossed[32];
    int n = 0;
    NavRaycastHit hit;
    query->raycast(m_path[0], m_pos, next, filter, &hit, crossed, &n, 32);
    if (n > 1 && hit.t > 0.99f)
        m_npath = MergeCorridorStartShortcut(m_path, m_npath, m_maxPath, crossed, n);
}

bool PathCorridor::optimizePathTopology(dtNavMeshQuery* query, const dtQueryFilter* filter)
{
    if (m_npath < 3)
        return false;
    NavPolyRef res[8];
    int n = 0;
    query->initSlicedFindPath(m_path[0], m_path[m_npath - 1], m_pos, m_target, filter);
    const NavStatus status = query->updateSlicedFindPath(8, nullptr);
    if (!NavStatusSucceeded(status))
        return false;
    if (NavStatusFailed(query->finalizeSlicedFindPathPartial(m_path, m_npath, &n)))
        return false;
    n = 0;
    if (NavStatusFailed(query->getSlicedPath(res, &n, 8)) || n <= 0)
        return false;
    m_npath = MergeCorridorStartShortcut(m_path, m_npath, m_maxPath, res, n);
    return true;
}

bool PathCorridor::moveOverOffmeshConnection(NavPolyRef connection, const dtNavMeshQuery* query, float* startPos, float* endPos)
{
    NavPolyRef prev = 0;
    int found = -1;
    for (int i = 0; i < m_npath; ++i)
    {
        if (m_path[i] == connection)
        {
            found = i;
            break;
        }
        prev = m_path[i];
    }
    if (found < 0 || found == m_npath - 1 || prev == 0)
        return false;
    const int remove = found + 1;
    std::memmove(m_path, m_path + remove, sizeof(NavPolyRef) * size_t(m_npath - remove));
    m_npath -= remove;
    const dtNavMesh* mesh = query->getAttachedNavMesh();
    if (NavStatusFailed(mesh->getOffMeshConnectionEndPoints(prev, connection, startPos, endPos)))
        return false;
    NavVcopy(m_pos, endPos);
    return true;
}

void PathCorridor::movePosition(const float* newPos, const dtNavMeshQuery* query, const dtQueryFilter* filter)
{
    if (m_npath < 1)
        return;
    if (newPos[0] == m_pos[0] && newPos[2] == m_pos[2])
        return;
    float result[3];
    NavPolyRef visited[16];
    int nvisited = 0;
    const NavStatus status = query->moveAlongSurface(m_path[0], m_pos, newPos, filter, result, visited, &nvisited, 16);
    if (NavStatusFailed(status))
    {
        setUsable(false);
        return;
    }
    m_npath = MergeCorridorStartMoved(m_path, m_npath, m_maxPath, visited, nvisited);
    float h = m_pos[1];
    float found;
    if (NavStatusSucceeded(query->getPolyHeight(m_path[0], result, &found)) && found != FLT_MAX)
        h = found;
    m_pos[0] = result[0];
    m_pos[1] = h;
    m_pos[2] = result[2];
}

bool PathCorridor::reuseForTarget(NavPolyRef targetRef, const float* targetPos)
{
    if (m_npath < 1 || m_path[m_npath - 1] != targetRef || isStale())
        return false;
    NavVcopy(m_target, targetPos);
    return true;
}

bool PathCorridor::isStale() const { return m_stamp == 0 || m_mesh == nullptr || m_stamp != m_mesh->getTimeStamp(); }

void PathCorridor::setStamp(bool invalidate) { m_stamp = invalidate || m_mesh == nullptr ? 0 : m_mesh->getTimeStamp(); }

void PathCorridor::snapToTarget()
{
    NavVcopy(m_pos, m_target);
    if (m_npath > 0)
    {
        m_path[0] = m_path[m_npath - 1];
        m_npath = 1;
    }
}

void LocalBoundary::reset()
{
    m_center[0] = m_center[1] = m_center[2] = FLT_MAX;
    m_nsegs = 0;
}

void LocalBoundary::addSegment(float dist, const float* seg)
{
    Segment* s = nullptr;
    if (m_nsegs == 0)
    {
        s = &m_segs[0];
    }
    else if (dist >= m_segs[m_nsegs - 1].d)
    {
        if (m_nsegs >= kMaxSegments)
            return;
        s = &m_segs[m_nsegs];
    }
    else
    {
        int i = 0;
        while (i < m_nsegs && dist > m_segs[i].d)
            ++i;
        const int tgt = i + 1;
        const int n = (m_nsegs - i) < (kMaxSegments - tgt) ? (m_nsegs - i) : (kMaxSegments - tgt);
        if (n > 0)
            std::memmove(&m_segs[tgt], &m_segs[i], sizeof(Segment) * size_t(n));
        s = &m_segs[i];
    }
    s->d = dist;
    std::memcpy(s->s, seg, sizeof(float) * 6);
    if (m_nsegs < kMaxSegments)
        ++m_nsegs;
}

void LocalBoundary::update(NavPolyRef ref, const float* pos, float collisionQueryRange, const dtNavMeshQuery* query,
                           const dtQueryFilter* filter)
{
    if (ref == 0)
    {
        reset();
        return;
    }
    NavVcopy(m_center, pos);
    m_nsegs = 0;
    NavPolyRef polys[16];
    int npolys = 0;
    query->findLocalNeighbourhood(ref, pos, collisionQueryRange, filter, polys, nullptr, &npolys, 16);
    const float rangeSqr = collisionQueryRange * collisionQueryRange;
    float segs[18 * 6];
    NavPolyRef segRefs[18];
    for (int j = 0; j < npolys; ++j)
    {
        int nsegs = 0;
        query->getPolyWallSegments(polys[j], filter, segs, segRefs, &nsegs, 18);
        for (int k = 0; k < nsegs; ++k)
        {
            if (segRefs[k] != 0 && query->passFilter(segRefs[k], filter))
                continue;
            const float* s = &segs[k * 6];
            float tseg;
            const float distSqr = NavDistancePtSegSqr2D(pos, s, s + 3, tseg);
            if (distSqr > rangeSqr)
                continue;
            addSegment(distSqr, s);
        }
    }
}
