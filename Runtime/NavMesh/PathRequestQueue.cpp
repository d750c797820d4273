#include "Runtime/NavMesh/PathRequestQueue.h"

#include "Runtime/NavMesh/NavMeshMemory.h"

#include <cstring>
#include <new>

namespace
{
constexpr int kPathQueueMaxKeepAlive = 2; // three idle updates free the slot
}

PathRequestQueue::~PathRequestQueue()
{
    dtFree(m_slot.path);
    if (m_query)
    {
        m_query->~dtNavMeshQuery();
        dtFree(m_query);
    }
}

bool PathRequestQueue::init(int growthStep, int maxSearchNodes, const dtNavMesh* mesh)
{
    m_mesh = mesh;
    m_growth = growthStep > 0 ? growthStep : 32;
    if (m_query == nullptr)
    {
        void* mem = dtAlloc(sizeof(dtNavMeshQuery));
        if (mem == nullptr)
            return false;
        m_query = new (mem) dtNavMeshQuery();
    }
    if (NavStatusFailed(m_query->init(mesh, maxSearchNodes)))
        return false;
    dtFree(m_slot.path);
    m_slot.path = static_cast<NavPolyRef*>(dtAlloc(sizeof(NavPolyRef) * size_t(m_growth)));
    if (m_slot.path == nullptr)
    {
        m_slot.capacity = 0;
        return false;
    }
    m_slot.capacity = m_growth;
    clear();
    return true;
}

void PathRequestQueue::clear()
{
    m_slot.id = 0;
    m_slot.status = 0;
}

uint32_t PathRequestQueue::request(NavPolyRef startRef, NavPolyRef endRef, const float* startPos, const float* endPos,
                                   const dtQueryFilter* filter)
{
    if (m_slot.id != 0 || m_query == nullptr)
        return 0;
    const uint32_t id = m_nextHandle;
    m_nextHandle = m_nextHandle == 0xffffffffu ? 1 : m_nextHandle + 1;
    m_slot.id = id;
    std::memcpy(m_slot.startPos, startPos, sizeof(m_slot.startPos));
    std::memcpy(m_slot.endPos, endPos, sizeof(m_slot.endPos));
    m_slot.startRef = startRef;
    m_slot.endRef = endRef;
    m_slot.status = 0;
    m_slot.npath = 0;
    m_slot.keepAlive = 0;
    m_slot.filter = *filter;
    return id;
}

int PathRequestQueue::update(int maxIters)
{
    if (m_slot.id == 0)
        return 0;
    if (NavStatusSucceeded(m_slot.status) || NavStatusFailed(m_slot.status))
    {
        // Finished and not fetched: freed after three idle updates.
        if (++m_slot.keepAlive > kPathQueueMaxKeepAlive)
            clear();
        return 0;
    }
    int budget = maxIters;
    if (m_slot.status == 0)
    {
        m_slot.status = m_query->initSlicedFindPath(m_slot.startRef, m_slot.endRef, m_slot.startPos, m_slot.endPos, &m_slot.filter);
        m_slot.stamp = m_mesh ? m_mesh->getTimeStamp() : 0;
    }
    if (NavStatusInProgress(m_slot.status))
    {
        int iters = 0;
        m_slot.status = m_query->updateSlicedFindPath(budget, &iters);
        budget -= iters;
    }
    if (NavStatusSucceeded(m_slot.status))
    {
        int n = 0;
        const NavStatus finalized = m_query->finalizeSlicedFindPath(&n);
        if (NavStatusSucceeded(finalized) && n > m_slot.capacity)
        {
            const int capacity = ((n + m_growth - 1) / m_growth) * m_growth;
            void* grown = dtRealloc(m_slot.path, sizeof(NavPolyRef) * size_t(capacity));
            if (grown)
            {
                m_slot.path = static_cast<NavPolyRef*>(grown);
                m_slot.capacity = capacity;
            }
        }
        m_slot.npath = 0;
        const NavStatus got = m_query->getSlicedPath(m_slot.path, &m_slot.npath, m_slot.capacity);
        if (NavStatusFailed(finalized) || NavStatusFailed(got))
            m_slot.status = kNavFailure;
        else
            m_slot.status |= (finalized | got) & kNavStatusDetailMask;
    }
    return maxIters - budget;
}

NavStatus PathRequestQueue::getRequestStatus(uint32_t id) const
{
    return id != 0 && m_slot.id == id ? m_slot.status : kNavFailure;
}

int PathRequestQueue::getPathSize(uint32_t id) const { return id != 0 && m_slot.id == id ? m_slot.npath : 0; }

void PathRequestQueue::dropStamp(uint32_t id)
{
    if (id != 0 && m_slot.id == id && NavStatusInProgress(m_slot.status))
        m_slot.stamp = 0;
}

NavStatus PathRequestQueue::getPathResult(uint32_t id, NavPolyRef* path, int* pathSize, int maxPath, float* endPos,
                                          uint32_t* stamp)
{
    *pathSize = 0;
    if (id == 0 || m_slot.id != id)
        return kNavFailure;
    const NavStatus status = m_slot.status;
    const int n = m_slot.npath < maxPath ? m_slot.npath : maxPath;
    if (n > 0)
        std::memcpy(path, m_slot.path, sizeof(NavPolyRef) * size_t(n));
    *pathSize = n;
    if (endPos)
        std::memcpy(endPos, m_slot.endPos, sizeof(m_slot.endPos));
    if (stamp)
        *stamp = (status & kNavOutOfNodes) ? 0 : m_slot.stamp;
    clear();
    return status;
}
