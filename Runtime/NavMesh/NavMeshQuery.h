#pragma once
// Queries over a runtime navigation mesh: nearest polygon, sliced A* path search, string pulling,
// surface moves, raycasts, neighbourhoods, wall segments, closest points and heights. One query
// object serves one thread at a time; it owns its node pools and its open list.

#include "Runtime/NavMesh/NavMesh.h"

class dtNodePool;
class dtNodeQueue;
struct dtNode;

class dtQueryFilter
{
public:
    dtQueryFilter();
    bool passFilter(uint32_t flags) const { return (flags & m_includeFlags) != 0; }
    float getAreaCost(int area) const { return area >= 0 && area < kNavAreaCount ? m_areaCost[area] : 1.0f; }
    void setAreaCost(int area, float cost)
    {
        if (area >= 0 && area < kNavAreaCount)
            m_areaCost[area] = cost;
    }
    uint32_t getIncludeFlags() const { return m_includeFlags; }
    void setIncludeFlags(uint32_t flags) { m_includeFlags = flags; }

private:
    float m_areaCost[kNavAreaCount];
    uint32_t m_includeFlags;
};

enum NavStraightPathFlags : uint8_t
{
    kStraightPathStart = 1,
    kStraightPathEnd = 2,
    kStraightPathOffMeshConnection = 4,
};

struct NavRaycastHit
{
    float t;
    float hitNormal[2]; // x and z; y is 0
    float pathCost;
    NavPolyRef lastPoly;
    NavPolyRef stopPoly;
};

class dtNavMeshQuery
{
public:
    dtNavMeshQuery();
    ~dtNavMeshQuery();
    dtNavMeshQuery(const dtNavMeshQuery&) = delete;
    dtNavMeshQuery& operator=(const dtNavMeshQuery&) = delete;

    NavStatus init(const dtNavMesh* mesh, int maxNodes);
    const dtNavMesh* getAttachedNavMesh() const { return m_nav; }

    NavStatus findNearestPoly(const float* center, const float* extents, const dtQueryFilter* filter,
                              NavPolyRef* nearestRef, float* nearestPt) const;

    NavStatus initSlicedFindPath(NavPolyRef startRef, NavPolyRef endRef, const float* startPos, const float* endPos,
                                 const dtQueryFilter* filter);
    NavStatus updateSlicedFindPath(int maxIter, int* doneIters);
    NavStatus finalizeSlicedFindPath(int* pathCount);
    NavStatus finalizeSlicedFindPathPartial(const NavPolyRef* existing, int existingSize, int* pathCount);
    NavStatus getSlicedPath(NavPolyRef* path, int* pathCount, int maxPath);

    NavStatus findStraightPath(const float* startPos, const float* endPos, const NavPolyRef* path, int pathSize,
                               float* straightPath, uint8_t* straightPathFlags, NavPolyRef* straightPathRefs,
                               int* straightPathCount, int maxStraightPath) const;
    NavStatus moveAlongSurface(NavPolyRef startRef, const float* startPos, const float* endPos,
                               const dtQueryFilter* filter, float* resultPos, NavPolyRef* visited, int* visitedCount,
                               int maxVisitedSize) const;
    NavStatus raycast(NavPolyRef startRef, const float* startPos, const float* endPos, const dtQueryFilter* filter,
                      NavRaycastHit* hit, NavPolyRef* path, int* pathCount, int maxPath) const;
    NavStatus findLocalNeighbourhood(NavPolyRef startRef, const float* centerPos, float radius,
                                     const dtQueryFilter* filter, NavPolyRef* resultRef, NavPolyRef* resultParent,
                                     int* resultCount, int maxResult) const;
    NavStatus getPolyWallSegments(NavPolyRef ref, const dtQueryFilter* filter, float* segmentVerts,
                                  NavPolyRef* segmentRefs, int* segmentCount, int maxSegments) const;
    NavStatus closestPointOnPoly(NavPolyRef ref, const float* pos, float* closest) const;
    NavStatus closestPointOnPolyBoundary(NavPolyRef ref, const float* pos, float* closest) const;
    NavStatus getPolyHeight(NavPolyRef ref, const float* pos, float* height) const;
    NavStatus getPortalPoints(NavPolyRef from, NavPolyRef to, float* left, float* right) const;

    // Cost of a polygon or connection under a filter.
    float getCost(NavPolyRef ref, const dtQueryFilter* filter) const;
    bool passFilter(NavPolyRef ref, const dtQueryFilter* filter) const;
    bool isInClosedList(NavPolyRef ref) const;
    const dtNodePool* getNodePool() const { return m_nodePool; }

private:
    struct SlicedQueryData
    {
        NavStatus status;
        dtNode* lastBestNode;
        dtNode* firstNode;
        float lastBestNodeCost;
        NavPolyRef startRef;
        NavPolyRef endRef;
        float startPos[3];
        float endPos[3];
        const dtQueryFilter* filter;
    };

    void clearSlicedQuery();
    int reversePathFrom(dtNode* node);
    // Fills m_searchBuffer and m_searchTables with the search entries of a reference; -1 when they
    // cannot hold them.
    int gatherSearchLinks(NavPolyRef ref);
    NavStatus appendVertex(const float* pos, uint8_t flags, NavPolyRef ref, float* straightPath,
                           uint8_t* straightPathFlags, NavPolyRef* straightPathRefs, int* straightPathCount,
                           int maxStraightPath) const;

    const dtNavMesh* m_nav;
    SlicedQueryData m_query;
    dtNodePool* m_tinyNodePool;
    dtNodePool* m_nodePool;
    dtNodeQueue* m_openList;
    NavSearchLink* m_searchBuffer = nullptr;
    NavSearchTables* m_searchTables = nullptr;
    int m_searchBufferCapacity = 0;
};
