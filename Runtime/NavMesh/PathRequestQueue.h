#pragma once
// The crowd's path search pipeline: one request slot served by a sliced A* search that spends at
// most a given number of iterations per update. Finished results are fetched by id; a result not
// fetched within three updates is discarded.

#include "Runtime/NavMesh/NavMeshQuery.h"

class PathRequestQueue
{
public:
    PathRequestQueue() = default;
    ~PathRequestQueue();
    PathRequestQueue(const PathRequestQueue&) = delete;
    PathRequestQueue& operator=(const PathRequestQueue&) = delete;

    bool init(int growthStep, int maxSearchNodes, const dtNavMesh* mesh);
    void clear();
    // 0 when the slot is busy.
    uint32_t request(NavPolyRef startRef, NavPolyRef endRef, const float* startPos, const float* endPos,
                     const dtQueryFilter* filter);
    // Iterations used.
    int update(int maxIters);
    NavStatus getRequestStatus(uint32_t id) const;
    int getPathSize(uint32_t id) const;
    void dropStamp(uint32_t id);
    // Copies at most maxPath references; frees the slot.
    NavStatus getPathResult(uint32_t id, NavPolyRef* path, int* pathSize, int maxPath, float* endPos, uint32_t* stamp);

    dtNavMeshQuery* getQuery() { return m_query; }

private:
    struct Slot
    {
        uint32_t id = 0;
        float startPos[3] = {0, 0, 0};
        float endPos[3] = {0, 0, 0};
        NavPolyRef startRef = 0;
        NavPolyRef endRef = 0;
        NavPolyRef* path = nullptr;
        int npath = 0;
        int capacity = 0;
        NavStatus status = 0;
        int keepAlive = 0;
        uint32_t stamp = 0;
        dtQueryFilter filter;
    };

    Slot m_slot;
    uint32_t m_nextHandle = 1;
    int m_growth = 32;
    dtNavMeshQuery* m_query = nullptr;
    const dtNavMesh* m_mesh = nullptr;
};
