#include "Runtime/NavMesh/CrowdManager.h"

#include "Runtime/Math/Vector3.h"
#include "Runtime/NavMesh/HeightMeshQuery.h"
#include "Runtime/NavMesh/NavMeshGeometry.h"
#include "Runtime/NavMesh/NavMeshMemory.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Threads/Thread.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
constexpr int kCrowdPathGrowth = 32;
constexpr int kCrowdJobQueryNodes = 500;
// Room each job keeps for the path a repair splices together, which is at most the corridor's
// length plus the repair search's 128 polygons and the 6 kept before the first bad one: corridors
// of up to 250 polygons are repaired without asking for memory.
constexpr int kCrowdSpliceReserve = 384;
constexpr int kCrowdMaxQueryNodes = 512;
constexpr int kCrowdMinAgentsPerJob = 50;
constexpr int kCrowdMinAgentsPerSlice = 12;
constexpr int kCrowdSliceBaseWeight = 8;
// Even, so the last pass writes the first half of the collision positions.
constexpr int kCrowdCollisionPasses = 4;
// The avoidance queries lie this far apart, at least 64 bytes more than one takes.
constexpr size_t kCrowdAvoidanceStride = (sizeof(ObstacleAvoidanceQuery) + 64 + 15) / 16 * 16;

dtNavMeshQuery* CrowdNewQuery(const dtNavMesh* mesh, int nodes)
{
    void* mem = dtAlloc(sizeof(dtNavMeshQuery));
    if (mem == nullptr)
        return nullptr;
    dtNavMeshQuery* q = new (mem) dtNavMeshQuery();
    if (NavStatusFailed(q->init(mesh, nodes)))
    {
        q->~dtNavMeshQuery();
        dtFree(q);
        return nullptr;
    }
    return q;
}

void CrowdDeleteQuery(dtNavMeshQuery*& q)
{
    if (q)
    {
        q->~dtNavMeshQuery();
        dtFree(q);
        q = nullptr;
    }
}

bool ConnectionInUse(const std::vector<NavPolyRef>& inUse, NavPolyRef ref)
{
    return std::binary_search(inUse.begin(), inUse.end(), ref);
}

void AddConnectionInUse(std::vector<NavPolyRef>& inUse, NavPolyRef ref)
{
    const auto at = std::lower_bound(inUse.begin(), inUse.end(), ref);
    if (at == inUse.end() || *at != ref)
        inUse.insert(at, ref);
}

void RemoveConnectionInUse(std::vector<NavPolyRef>& inUse, NavPolyRef ref)
{
    const auto at = std::lower_bound(inUse.begin(), inUse.end(), ref);
    if (at != inUse.end() && *at == ref)
        inUse.erase(at);
}

void CrowdNormalize2D(float* v)
{
    v[1] = 0;
    const float len = std::sqrt(v[0] * v[0] + v[2] * v[2]);
    if (len > 0)
    {
        v[0] /= len;
        v[2] /= len;
    }
}

// Writes a value of the per-agent tables only where it differs to the bit: a line of a table that
// other lanes read stays in their caches while its agents stand still.
inline void CrowdStoreIfChanged(void* to, const void* value, size_t bytes)
{
    if (std::memcmp(to, value, bytes) != 0)
        std::memcpy(to, value, bytes);
}
inline void CrowdStoreIfChanged(float* to, const float* value) { CrowdStoreIfChanged(to, value, 3 * sizeof(float)); }
template <class T>
inline void CrowdStoreIfChanged(T& to, T value)
{
    CrowdStoreIfChanged(&to, &value, sizeof(T));
}

void CrowdCorrectHeight(const HeightMeshQuery* heights, float* pos)
{
    if (heights == nullptr)
        return;
    Vector3f p(pos[0], pos[1], pos[2]);
    if (heights->GetHeight(p))
        pos[1] = p.y;
}

enum CrowdPhase
{
    // What the proximity grid, the neighbour search and the steering read of each agent (nothing
    // before steering changes it), so that the grid can be built while the paths are checked.
    kPhaseSnapshot,
    kPhaseCheckPaths,
    kPhaseNeighboursAndSteer,
    kPhaseAvoidAndIntegrate,
    kPhaseCollide,
    // The last collision pass and the move on the mesh: an agent's move reads only its own last
    // position, and the pass reads of other agents only what no move writes (their parameters).
    kPhaseCollideAndMove,
    // The move alone, once a pass has moved nobody: every later pass would give the same again.
    kPhaseMove,
};

// Phases one update runs at most: the snapshot, the path checks, the neighbours, avoidance, the
// collision passes and the move.
constexpr int kCrowdMaxStages = 4 + kCrowdCollisionPasses;
constexpr int kCrowdRoundOver = -1;

// Waits for a flag another thread sets within microseconds: polls, and once the wait grows far
// longer than a phase or the steps between them take (a thread taking part was held up) gives the
// processor up now and then, as other threads of a busy machine may be waiting for it. Giving it
// up sooner would let a worker miss the next phases.
constexpr int64_t kCrowdSpinYieldNanoseconds = 500000;

class CrowdSpinWait
{
public:
    void Pause()
    {
        CpuPause();
        if ((++m_Spins & 63) != 0)
            return;
        const int64_t now = MonotonicNanoseconds();
        if (m_Start == 0)
            m_Start = now;
        else if (now - m_Start >= kCrowdSpinYieldNanoseconds)
        {
            sched_yield();
            m_Start = MonotonicNanoseconds() - kCrowdSpinYieldNanoseconds / 2;
        }
    }

private:
    unsigned m_Spins = 0;
    int64_t m_Start = 0;
};

// The lane a thread held in its last update.
thread_local int tCrowdLane = -1;
} // namespace

// A counter on a cache line of its own: the lanes' counters are written all through a phase.
struct alignas(64) CrowdCounter
{
    std::atomic<int> value{0};
};

namespace
{
// fmin and fmax inline: a NaN gives the other value, as they do (the sign of an equal zero may
// differ, which falls in the same cell).
inline float CrowdLower(float a, float b) { return b != b ? a : (a < b ? a : b); }
inline float CrowdUpper(float a, float b) { return b != b ? a : (a > b ? a : b); }

// The bounds an item takes in the proximity grid: where it is and where its velocity takes it in
// the prediction time, widened by its half extents.
void CrowdGridBox(const float* p, const float* v, float T, float hx, float hz, float* box)
{
    const float ex = p[0] + v[0] * T, ez = p[2] + v[2] * T;
    box[0] = CrowdLower(p[0], ex) - hx;
    box[1] = CrowdLower(p[2], ez) - hz;
    box[2] = CrowdUpper(p[0], ex) + hx;
    box[3] = CrowdUpper(p[2], ez) + hz;
}
} // namespace

// One phase over the slices. The slices are dealt out in runs, one per lane, in agent order; a
// thread works through its lane's run and then helps with the others'.
struct CrowdStage
{
    int phase = 0;
    int pass = 0;
    int end[CrowdManager::kMaxJobs];
    CrowdCounter next[CrowdManager::kMaxJobs];
};

// One update's phases on the job workers: each worker takes a lane for the whole update (the one
// it had in the last update when that is free, so that it keeps meeting the same agents and their
// records stay in its caches) and runs every phase the updating thread opens, which opens the next
// once all slices of the last are done. A lane's index picks its queries, and a lane is held by
// one thread per update. The first worker into the path checks builds the proximity grid from the
// snapshot meanwhile; the updating thread builds it itself when no worker took it.
struct CrowdUpdateRound
{
    CrowdManager* crowd = nullptr;
    float dt = 0;
    const CrowdManager::JobSlice* slices = nullptr;
    int sliceCount = 0;
    int lanes = 1;
    // The threads of the round that poll for the next phase (the updating thread and the first
    // workers): no more than the processors the process may run on. The other workers sleep until
    // a phase opens: polling, they would take turns on a processor with the threads they wait for.
    int pollingThreads = 1;
    std::atomic<bool> taken[CrowdManager::kMaxJobs];
    std::atomic<bool> gridTaken{false};
    std::atomic<bool> gridBuilt{false};
    alignas(64) std::atomic<int> open{kCrowdRoundOver - 1}; // the stage open to the workers
    // Per lane, written only by the thread holding it: the slices it finished in this update, and
    // bit s set once a slice of stage s moved an agent.
    CrowdCounter finished[CrowdManager::kMaxJobs];
    CrowdCounter moved[CrowdManager::kMaxJobs];
    CrowdStage stages[kCrowdMaxStages];
    int stageCount = 0;
    int finishedTarget = 0; // the slices of the stages opened so far
};

namespace
{
// Answers whether a collision pass moved an agent.
bool CrowdRunSlice(CrowdUpdateRound& r, const CrowdStage& stage, int lane, const CrowdManager::JobSlice& slice)
{
    bool moved = false;
    switch (stage.phase)
    {
        case kPhaseSnapshot: r.crowd->TakeSnapshot(slice); break;
        case kPhaseCheckPaths: r.crowd->CheckPathValidity(lane, slice); break;
        case kPhaseNeighboursAndSteer:
            r.crowd->FindNeighboursAndBoundaries(lane, slice);
            r.crowd->Steer(lane, slice, r.dt);
            break;
        case kPhaseAvoidAndIntegrate:
            r.crowd->Avoid(lane, slice);
            r.crowd->Integrate(slice, r.dt);
            break;
        case kPhaseCollide: moved = r.crowd->ResolveCollisions(slice, stage.pass); break;
        case kPhaseCollideAndMove:
            moved = r.crowd->ResolveCollisions(slice, stage.pass);
            r.crowd->MoveOnMesh(lane, slice);
            break;
        case kPhaseMove: r.crowd->MoveOnMesh(lane, slice); break;
    }
    return moved;
}

// What an agent's phase work gives does not depend on the lane or the slice it falls in.
void CrowdRunStage(CrowdUpdateRound& r, int stageIndex, int lane)
{
    CrowdStage& stage = r.stages[stageIndex];
    std::atomic<int>& finished = r.finished[lane].value;
    std::atomic<int>& moved = r.moved[lane].value;
    for (int k = 0; k < r.lanes; ++k)
    {
        std::atomic<int>& next = stage.next[(lane + k) % r.lanes].value;
        const int end = stage.end[(lane + k) % r.lanes];
        for (int slice = next.fetch_add(1, std::memory_order_relaxed); slice < end; slice = next.fetch_add(1, std::memory_order_relaxed))
        {
            if (CrowdRunSlice(r, stage, lane, r.slices[slice]))
                moved.store(moved.load(std::memory_order_relaxed) | (1 << stageIndex), std::memory_order_relaxed);
            finished.store(finished.load(std::memory_order_relaxed) + 1, std::memory_order_release);
        }
    }
}

// A lane for the calling thread: the one it held in the last update when that is free. A round
// has as many lanes as threads taking part, so one is free.
int CrowdClaimLane(CrowdUpdateRound& r, int preferred)
{
    const int wanted[2] = {tCrowdLane, preferred};
    int lane = -1;
    for (int p : wanted)
        if (lane < 0 && p >= 0 && p < r.lanes && !r.taken[p].exchange(true, std::memory_order_relaxed))
            lane = p;
    for (int l = 0; lane < 0 && l < r.lanes; ++l)
        if (!r.taken[l].exchange(true, std::memory_order_relaxed))
            lane = l;
    if (lane >= 0)
        tCrowdLane = lane;
    return lane;
}

void CrowdBuildGridOnce(CrowdUpdateRound& r)
{
    if (r.gridTaken.exchange(true, std::memory_order_acq_rel))
        return;
    r.crowd->BuildProximityGrid();
    r.gridBuilt.store(true, std::memory_order_release);
}

// A worker's part of an update: every phase opened until the update is over.
void CrowdRoundJob(void* userData, unsigned index)
{
    CrowdUpdateRound& r = *static_cast<CrowdUpdateRound*>(userData);
    int seen = kCrowdRoundOver - 1;
    int lane = -1;
    const bool sleeps = int(index) + 1 >= r.pollingThreads;
    CrowdSpinWait wait;
    for (;;)
    {
        const int open = r.open.load(std::memory_order_acquire);
        if (open == kCrowdRoundOver)
            return;
        if (open == seen)
        {
            if (sleeps)
                r.open.wait(seen, std::memory_order_acquire); // until the next stage opens
            else
                wait.Pause();
            continue;
        }
        if (lane < 0)
        {
            // The workers' jobs and the updating thread are as many as the lanes.
            lane = CrowdClaimLane(r, int(index) + 1);
            if (lane < 0)
                return;
        }
        seen = open;
        if (r.stages[open].phase == kPhaseCheckPaths)
            CrowdBuildGridOnce(r);
        CrowdRunStage(r, open, lane);
        wait = CrowdSpinWait();
    }
}
} // namespace

CrowdManager::CrowdManager() = default;

CrowdManager::~CrowdManager()
{
    for (CrowdAgent* agent : m_Agents)
    {
        agent->~CrowdAgent();
        dtFree(agent);
    }
    dtFree(m_AvoidanceQueries);
    CrowdDeleteQuery(m_Query);
    for (dtNavMeshQuery*& q : m_JobQueries)
        CrowdDeleteQuery(q);
}

bool CrowdManager::Init(int maxAgents)
{
    for (CrowdAgent* agent : m_Agents)
    {
        agent->~CrowdAgent();
        dtFree(agent);
    }
    m_Agents.clear();
    m_Anims.clear();
    m_Filters.clear();
    m_GridCandidates.clear();
    m_SlotActive.clear();
    m_TopologyTimes.clear();
    m_TopologyCandidates.clear();
    m_FirstFreeAgent = -1;
    m_Obstacles.clear();
    m_ObstacleNextFree.clear();
    m_FirstFreeObstacle = -1;
    m_WaitingList.clear();
    m_CurrentRequest = 0;
    if (m_AvoidanceQueries == nullptr)
    {
        m_AvoidanceQueries = static_cast<unsigned char*>(dtAlloc(kCrowdAvoidanceStride * kMaxJobs));
        if (m_AvoidanceQueries == nullptr)
            return false;
        for (int i = 0; i < kMaxJobs; ++i)
            new (&AvoidanceQuery(i)) ObstacleAvoidanceQuery();
    }
    for (ObstacleAvoidanceParams& p : m_AvoidanceParams)
        p = ObstacleAvoidanceParams{0.7f, 0.2f, 0.1f, 2.0f, 7, 3, 3, 0};
    m_DefaultFilter = dtQueryFilter();
    for (int i = 0; i < maxAgents; ++i)
        if (!GrowAgents())
            return false;
    m_PathBuffer.assign(kCrowdPathGrowth, 0);
    return RebuildGrid();
}

ObstacleAvoidanceQuery& CrowdManager::AvoidanceQuery(int job)
{
    return *reinterpret_cast<ObstacleAvoidanceQuery*>(m_AvoidanceQueries + size_t(job) * kCrowdAvoidanceStride);
}

bool CrowdManager::InitNavMesh(const dtNavMesh* mesh, const HeightMeshQuery* heights, int maxNodes, float maxAgentRadius)
{
    m_Mesh = mesh;
    m_Heights = heights;
    if (!m_PathQueue.init(kCrowdPathGrowth, maxNodes, mesh))
        return false;
    CrowdDeleteQuery(m_Query);
    m_Query = CrowdNewQuery(mesh, std::min(maxNodes, kCrowdMaxQueryNodes));
    if (m_Query == nullptr)
        return false;
    for (dtNavMeshQuery*& q : m_JobQueries)
    {
        CrowdDeleteQuery(q);
        q = CrowdNewQuery(mesh, kCrowdJobQueryNodes);
        if (q == nullptr)
            return false;
    }
    for (std::vector<NavPolyRef>& splice : m_SpliceBuffers)
        splice.reserve(kCrowdSpliceReserve);
    m_QueryExtents[0] = 2 * maxAgentRadius;
    m_QueryExtents[1] = 1.5f * maxAgentRadius;
    m_QueryExtents[2] = 2 * maxAgentRadius;
    return true;
}

void CrowdManager::SetAvoidanceParams(int index, const ObstacleAvoidanceParams& params)
{
    if (index >= 0 && index < kAvoidanceSettings)
        m_AvoidanceParams[index] = params;
}

const ObstacleAvoidanceParams& CrowdManager::GetAvoidanceParams(int index) const
{
    return m_AvoidanceParams[index >= 0 && index < kAvoidanceSettings ? index : 0];
}

bool CrowdManager::GrowAgents()
{
    // One more slot at a time up to the doubled capacity.
    const int capacity = int(m_Agents.size());
    const int target = std::max(1, capacity * 2);
    for (int i = capacity; i < target; ++i)
    {
        void* mem = dtAlloc(sizeof(CrowdAgent));
        if (mem == nullptr)
            return false;
        CrowdAgent* agent = new (mem) CrowdAgent();
        m_Agents.push_back(agent);
        m_Anims.push_back(CrowdAgentAnimation{});
        m_Filters.push_back(dtQueryFilter());
        m_GridCandidates.push_back(0);
        m_SlotActive.push_back(0);
        m_TopologyTimes.push_back(0);
        m_TopologyCandidates.push_back(0);
    }
    // An agent waits on the list at most once and traverses at most one connection, so requests
    // and traversals never make these lists grow during an update.
    m_WaitingList.reserve(size_t(target));
    m_ConnectionsInUse.reserve(size_t(target));
    m_ActiveAgents.reserve(size_t(target));
    m_ChangedAgents.reserve(2 * size_t(target));
    for (int i = target - 1; i >= capacity; --i)
    {
        m_Agents[size_t(i)]->nextFree = m_FirstFreeAgent;
        m_FirstFreeAgent = i;
    }
    return true;
}

bool CrowdManager::RebuildGrid()
{
    return m_Grid.init(8 * (int(m_Agents.size()) + int(m_Obstacles.size())));
}

CrowdAgent* CrowdManager::GetAgent(int handle)
{
    return handle >= 0 && handle < int(m_Agents.size()) ? m_Agents[size_t(handle)] : nullptr;
}

CrowdAgentAnimation* CrowdManager::GetAgentOffMeshAnimation(int handle)
{
    return handle >= 0 && handle < int(m_Anims.size()) ? &m_Anims[size_t(handle)] : nullptr;
}

void CrowdManager::SetAgentOffMeshConnection(int handle, NavPolyRef ref)
{
    if (CrowdAgentAnimation* anim = GetAgentOffMeshAnimation(handle))
        anim->polyRef = ref;
}

int CrowdManager::AddAgent(const float* pos, const CrowdAgentParams& params)
{
    if (m_Query == nullptr || m_Mesh == nullptr)
        return -1;
    dtQueryFilter filter = m_DefaultFilter;
    filter.setIncludeFlags(params.walkableMask);
    NavPolyRef ref = 0;
    float nearest[3];
    m_Query->findNearestPoly(pos, m_QueryExtents, &filter, &ref, nearest);
    if (ref == 0)
        return -1;
    CrowdCorrectHeight(m_Heights, nearest);
    if (m_FirstFreeAgent == -1)
    {
        if (!GrowAgents() || !RebuildGrid())
            return -1;
    }
    const int idx = m_FirstFreeAgent;
    CrowdAgent& ag = *m_Agents[size_t(idx)];
    if (!ag.corridor.init(m_Mesh, kCrowdPathGrowth))
        return -1;
    m_FirstFreeAgent = ag.nextFree;
    ag.nextFree = -1;
    m_Filters[size_t(idx)] = filter;
    ag.corridor.reset(ref, nearest);
    ag.boundary.reset();
    ag.params = params;
    ag.nneis = 0;
    ag.ncorners = 0;
    NavVcopy(ag.npos, nearest);
    NavVset(ag.disp, 0, 0, 0);
    NavVset(ag.dvel, 0, 0, 0);
    NavVset(ag.nvel, 0, 0, 0);
    NavVset(ag.vel, 0, 0, 0);
    NavVset(ag.avel, 0, 0, 0);
    NavVset(ag.prevPos, 0, 0, 0);
    m_TopologyTimes[size_t(idx)] = 0;
    ag.desiredSpeed = 0;
    ag.remainingDistance = -1;
    ag.state = kCrowdAgentInvalid;
    ag.flags = uint8_t((ag.flags & 0xc0) | kCrowdAgentActive);
    m_SlotActive[size_t(idx)] = 1;
    ag.targetRef = 0;
    ag.requestState = 0;
    NavVcopy(ag.requestedTarget, ag.npos);
    m_Anims[size_t(idx)] = CrowdAgentAnimation{};
    return idx;
}

void CrowdManager::RemoveAgent(int& handle)
{
    CrowdAgent* ag = GetAgent(handle);
    if (ag == nullptr || !(ag->flags & kCrowdAgentActive))
    {
        handle = -1;
        return;
    }
    CompleteOffMeshLink(handle, false);
    ag->flags &= uint8_t(~kCrowdAgentActive);
    m_SlotActive[size_t(handle)] = 0;
    ag->corridor.~PathCorridor();
    new (&ag->corridor) PathCorridor();
    if (ag->requestState != 0)
    {
        auto it = std::find(m_WaitingList.begin(), m_WaitingList.end(), handle);
        if (it != m_WaitingList.end())
            m_WaitingList.erase(it);
        if (ag->requestState == 2)
        {
            m_PathQueue.clear();
            m_CurrentRequest = 0;
        }
        ag->requestState = 0;
    }
    ag->nextFree = m_FirstFreeAgent;
    m_FirstFreeAgent = handle;
    handle = -1;
}

void CrowdManager::UpdateAgentParameters(int handle, const CrowdAgentParams& params)
{
    CrowdAgent* ag = GetAgent(handle);
    if (ag == nullptr)
        return;
    ag->params = params;
    dtQueryFilter& filter = m_Filters[size_t(handle)];
    if (filter.getIncludeFlags() != params.walkableMask)
    {
        filter.setIncludeFlags(params.walkableMask);
        if (ag->ncorners > 0 || ag->corridor.getPathCount() > 1 || ag->corridor.isPartial())
            ag->corridor.setStamp(true);
        if (ag->requestState == 2)
            m_PathQueue.dropStamp(m_CurrentRequest);
    }
}

void CrowdManager::SetAgentAreaCosts(int handle, const float* costs, int count)
{
    if (GetAgent(handle) == nullptr || count <= 0)
        return;
    for (int i = 0; i < count && i < kNavAreaCount; ++i)
        m_Filters[size_t(handle)].setAreaCost(i, costs[i]);
}

void CrowdManager::MoveAgent(int handle, const float* pos)
{
    CrowdAgent* ag = GetAgent(handle);
    if (ag == nullptr)
        return;
    NavVcopy(ag->npos, pos);
    ag->remainingDistance = -1;
    if (ag->state != kCrowdAgentInvalid)
        return;
    ag->corridor.movePosition(pos, m_Query, &m_Filters[size_t(handle)]);
    ag->corridor.reset(ag->corridor.getFirstPoly(), ag->corridor.getPos());
    NavVcopy(ag->npos, ag->corridor.getPos());
    ag->ncorners = 0;
}

void CrowdManager::CompleteOffMeshLink(int handle, bool placeAtEnd)
{
    CrowdAgent* ag = GetAgent(handle);
    CrowdAgentAnimation* anim = GetAgentOffMeshAnimation(handle);
    if (ag == nullptr || anim->polyRef == 0)
        return;
    RemoveConnectionInUse(m_ConnectionsInUse, anim->polyRef);
    anim->polyRef = 0;
    ag->state = kCrowdAgentWalking;
    ag->remainingDistance = -1;
    if (placeAtEnd)
        NavVcopy(ag->npos, anim->endPos);
}

// ---- obstacles ----------------------------------------------------------------------------

int CrowdManager::AddObstacle()
{
    if (m_FirstFreeObstacle == -1)
    {
        const int capacity = int(m_Obstacles.size());
        const int target = std::max(1, capacity * 2);
        m_Obstacles.resize(size_t(target), CrowdObstacle{});
        m_ObstacleNextFree.resize(size_t(target), -1);
        for (int i = target - 1; i >= capacity; --i)
        {
            m_ObstacleNextFree[size_t(i)] = m_FirstFreeObstacle;
            m_FirstFreeObstacle = i;
        }
        if (!RebuildGrid())
            return -1;
    }
    const int idx = m_FirstFreeObstacle;
    m_FirstFreeObstacle = m_ObstacleNextFree[size_t(idx)];
    m_Obstacles[size_t(idx)] = CrowdObstacle{};
    m_Obstacles[size_t(idx)].shape = kCrowdObstacleCapsule;
    return idx;
}

void CrowdManager::RemoveObstacle(int& handle)
{
    if (handle >= 0 && handle < int(m_Obstacles.size()) && m_Obstacles[size_t(handle)].shape != kCrowdObstacleFree)
    {
        m_Obstacles[size_t(handle)].shape = kCrowdObstacleFree;
        m_ObstacleNextFree[size_t(handle)] = m_FirstFreeObstacle;
        m_FirstFreeObstacle = handle;
    }
    handle = -1;
}

const CrowdObstacle* CrowdManager::GetObstacle(int handle) const
{
    return handle >= 0 && handle < int(m_Obstacles.size()) ? &m_Obstacles[size_t(handle)] : nullptr;
}

void CrowdManager::SetObstaclePositionAndVelocity(int handle, const float* pos, const float* vel)
{
    if (handle < 0 || handle >= int(m_Obstacles.size()))
        return;
    NavVcopy(m_Obstacles[size_t(handle)].pos, pos);
    NavVcopy(m_Obstacles[size_t(handle)].vel, vel);
}

void CrowdManager::SetObstacleCapsule(int handle, const float* size, const float* xAxis, const float* yAxis, const float* zAxis)
{
    if (handle < 0 || handle >= int(m_Obstacles.size()))
        return;
    CrowdObstacle& o = m_Obstacles[size_t(handle)];
    o.shape = kCrowdObstacleCapsule;
    NavVcopy(o.size, size);
    NavVcopy(o.xAxis, xAxis);
    NavVcopy(o.yAxis, yAxis);
    NavVcopy(o.zAxis, zAxis);
    ComputeObstacleExtents(o);
}

void CrowdManager::SetObstacleBox(int handle, const float* size, const float* xAxis, const float* yAxis, const float* zAxis)
{
    SetObstacleCapsule(handle, size, xAxis, yAxis, zAxis);
    if (handle < 0 || handle >= int(m_Obstacles.size()))
        return;
    m_Obstacles[size_t(handle)].shape = kCrowdObstacleBox;
    ComputeObstacleExtents(m_Obstacles[size_t(handle)]);
}

// ---- requests -----------------------------------------------------------------------------

bool CrowdManager::RequestMoveTarget(int handle, const float* pos)
{
    CrowdAgent* ag = GetAgent(handle);
    if (ag == nullptr || m_Query == nullptr)
        return false;
    NavVcopy(ag->requestedTarget, pos);
    ag->flags |= kCrowdAgentHasTarget;
    NavPolyRef ref = 0;
    float nearest[3];
    m_Query->findNearestPoly(pos, m_QueryExtents, &m_Filters[size_t(handle)], &ref, nearest);
    if (ref == 0)
    {
        ag->targetRef = 0;
        return false;
    }
    PlaceRequest(handle, ref, nearest);
    if (ag->state != kCrowdAgentOffMesh)
        ag->state = kCrowdAgentWalking;
    return true;
}

void CrowdManager::PlaceRequest(int idx, NavPolyRef ref, const float* pos)
{
    CrowdAgent& ag = *m_Agents[size_t(idx)];
    if (ag.requestState == 2)
    {
        if (ref == ag.targetRef)
            return;
        m_PathQueue.clear();
        m_CurrentRequest = 0;
        if (!m_WaitingList.empty())
            m_WaitingList.erase(m_WaitingList.begin());
        ag.requestState = 0;
    }
    if (ag.requestState == 1)
    {
        ag.targetRef = ref;
        return;
    }
    if (ag.corridor.reuseForTarget(ref, pos))
        return;
    m_WaitingList.push_back(idx);
    ag.targetRef = ref;
    NavVcopy(ag.targetPos, pos);
    ag.requestState = 1;
    ag.flags |= kCrowdAgentPending;
}

void CrowdManager::RemoveFromWaitingList(int position)
{
    const int idx = m_WaitingList[size_t(position)];
    CrowdAgent& ag = *m_Agents[size_t(idx)];
    ag.flags &= uint8_t(~kCrowdAgentPending);
    ag.requestState = 0;
    m_PathQueue.clear();
    m_CurrentRequest = 0;
    m_WaitingList.erase(m_WaitingList.begin() + position);
}

void CrowdManager::ProcessMoveRequests()
{
    int budget = m_SearchBudget;
    size_t i = 0;
    while (i < m_WaitingList.size() && budget > 0)
    {
        const int idx = m_WaitingList[i];
        CrowdAgent& ag = *m_Agents[size_t(idx)];
        const dtQueryFilter& filter = m_Filters[size_t(idx)];
        m_ChangedAgents.push_back(idx);
        if (!(ag.flags & kCrowdAgentActive) || !(ag.flags & kCrowdAgentPending))
        {
            RemoveFromWaitingList(int(i));
            continue;
        }
        if (ag.requestState == 1)
        {
            NavPolyRef ref = 0;
            float nearest[3];
            m_Query->findNearestPoly(ag.requestedTarget, m_QueryExtents, &filter, &ref, nearest);
            if (ref == 0)
            {
                RemoveFromWaitingList(int(i));
                continue;
            }
            ag.targetRef = ref;
            NavVcopy(ag.targetPos, nearest);
            if (ag.corridor.getFirstPoly() != 0)
                m_CurrentRequest = m_PathQueue.request(ag.corridor.getFirstPoly(), ref, ag.corridor.getPos(), nearest, &filter);
            if (m_CurrentRequest == 0)
            {
                RemoveFromWaitingList(int(i));
                continue;
            }
            ag.requestState = 2;
            const NavPolyRef first = ag.corridor.getFirstPoly();
            ag.corridor.setCorridor(ag.corridor.getPos(), m_Query, &first, 1, false);
        }
        if (ag.requestState == 2)
        {
            budget -= m_PathQueue.update(budget);
            const NavStatus status = m_PathQueue.getRequestStatus(m_CurrentRequest);
            if (NavStatusFailed(status))
            {
                ag.corridor.setUsable(false);
                RemoveFromWaitingList(int(i));
                continue;
            }
            if (NavStatusSucceeded(status))
            {
                const int size = m_PathQueue.getPathSize(m_CurrentRequest);
                if (int(m_PathBuffer.size()) < size)
                    m_PathBuffer.resize(size_t(((size + kCrowdPathGrowth - 1) / kCrowdPathGrowth) * kCrowdPathGrowth));
                int n = 0;
                float endPos[3];
                uint32_t stamp = 0;
                m_PathQueue.getPathResult(m_CurrentRequest, m_PathBuffer.data(), &n, int(m_PathBuffer.size()), endPos, &stamp);
                std::vector<NavPolyRef>& merged = m_MergedPath;
                merged.clear();
                const int npath = ag.corridor.getPathCount();
                if (n > 0 && npath > 0 && ag.corridor.getLastPoly() == m_PathBuffer[0])
                    merged.insert(merged.end(), ag.corridor.getPath(), ag.corridor.getPath() + npath - 1);
                merged.insert(merged.end(), m_PathBuffer.begin(), m_PathBuffer.begin() + n);
                const bool partial = (status & kNavPartialResult) != 0;
                if (!merged.empty() && merged.back() == ag.targetRef)
                {
                    ag.corridor.setCorridor(endPos, m_Query, merged.data(), int(merged.size()), partial);
                }
                else if (!merged.empty())
                {
                    float closest[3];
                    if (NavStatusSucceeded(m_Query->closestPointOnPoly(merged.back(), endPos, closest)))
                        ag.corridor.setCorridor(closest, m_Query, merged.data(), int(merged.size()), partial);
                }
                ag.corridor.setStamp(stamp == 0);
                RemoveFromWaitingList(int(i));
                continue;
            }
            ++i; // still running: the budget is spent
        }
        else
        {
            ++i;
        }
    }
}

void CrowdManager::OptimizeTopology(float dt)
{
    // Which agents may have their corridors optimised, as the path checks left them and, for the
    // agents the requests since then changed, as they are now.
    for (int idx : m_ChangedAgents)
    {
        const CrowdAgent& ag = *m_Agents[size_t(idx)];
        m_TopologyCandidates[size_t(idx)] = ag.state == kCrowdAgentWalking && ag.corridor.getPathCount() > 2;
    }
    m_ChangedAgents.clear();
    int best = -1;
    for (int idx : m_ActiveAgents)
    {
        if (!m_TopologyCandidates[size_t(idx)])
            continue;
        float& time = m_TopologyTimes[size_t(idx)];
        time += dt;
        if (time > 0.5f && (best == -1 || time > m_TopologyTimes[size_t(best)]))
            best = idx;
    }
    if (best != -1)
    {
        m_Agents[size_t(best)]->corridor.optimizePathTopology(m_Query, &m_Filters[size_t(best)]);
        m_TopologyTimes[size_t(best)] = 0;
    }
}

// ---- path checks --------------------------------------------------------------------------

void CrowdManager::CheckPathValidity(int job, const JobSlice& slice)
{
    dtNavMeshQuery* query = m_JobQueries[job];
    for (int k = slice.begin; k < slice.begin + slice.count; ++k)
    {
        const int idx = m_ActiveAgents[size_t(k)];
        CrowdAgent& ag = *m_Agents[size_t(idx)];
        const dtQueryFilter& filter = m_Filters[size_t(idx)];
        if (ag.state == kCrowdAgentOffMesh)
            continue;
        bool recover = false;
        NavPolyRef current = ag.corridor.getFirstPoly();
        float pos[3];
        NavVcopy(pos, ag.npos);
        if (current == 0 || !m_Mesh->isValidPolyRef(current) || !query->passFilter(current, &filter))
        {
            float nearest[3];
            NavPolyRef ref = 0;
            query->findNearestPoly(pos, m_QueryExtents, &filter, &ref, nearest);
            current = ref;
            if (ref == 0)
                recover = true;
            else
                NavVcopy(pos, nearest);
        }
        const int npath = ag.corridor.getPathCount();
        const NavPolyRef* path = ag.corridor.getPath();
        int bad = -1;
        if (!recover)
        {
            const int check = std::min(npath, 8);
            for (int i = 0; i < check; ++i)
                if (path[i] == 0 || !m_Mesh->isValidPolyRef(path[i]) || !query->passFilter(path[i], &filter))
                {
                    bad = i;
                    break;
                }
            if (current != ag.corridor.getFirstPoly() && bad == -1)
                bad = 0;
        }
        if (!recover && bad != -1)
        {
            int resume = -1;
            const int end = std::min(npath, bad + 21);
            for (int i = bad + 1; i < end; ++i)
                if (path[i] != 0 && m_Mesh->isValidPolyRef(path[i]) && query->passFilter(path[i], &filter))
                {
                    resume = i;
                    break;
                }
            NavPolyRef resumeRef = resume >= 0 ? path[resume] : 0;
            float resumePos[3];
            NavVcopy(resumePos, ag.corridor.getTarget());
            if (resume < 0)
            {
                if (end < npath)
                    recover = true;
                else
                {
                    float nearest[3];
                    query->findNearestPoly(ag.corridor.getTarget(), m_QueryExtents, &filter, &resumeRef, nearest);
                    if (resumeRef == 0)
                        recover = true;
                    else
                        NavVcopy(resumePos, nearest);
                    resume = npath - 1;
                }
            }
            if (!recover)
            {
                NavPolyRef from = current;
                float fromPos[3];
                NavVcopy(fromPos, pos);
                if (bad >= 2)
                {
                    from = path[bad - 1];
                    query->closestPointOnPoly(from, pos, fromPos);
                }
                NavStatus status = query->initSlicedFindPath(from, resumeRef, fromPos, resumePos, &filter);
                if (NavStatusInProgress(status))
                    status = query->updateSlicedFindPath(128, nullptr);
                int n = 0;
                NavPolyRef found[128];
                if (!NavStatusFailed(status) && !NavStatusInProgress(status))
                {
                    status = query->finalizeSlicedFindPath(&n);
                    if (NavStatusSucceeded(status))
                        status = query->getSlicedPath(found, &n, 128);
                }
                else
                {
                    status = kNavFailure;
                }
                if (NavStatusFailed(status) || (status & kNavPartialResult) || n == 0)
                {
                    recover = true;
                }
                else
                {
                    std::vector<NavPolyRef>& spliced = m_SpliceBuffers[job];
                    spliced.clear();
                    spliced.push_back(current);
                    for (int i = 1; i < bad; ++i)
                        spliced.push_back(path[i]);
                    spliced.insert(spliced.end(), found + 1, found + n);
                    for (int i = resume + 1; i < npath; ++i)
                        spliced.push_back(path[i]);
                    const NavPolyRef oldLast = ag.corridor.getLastPoly();
                    const bool partial = ag.corridor.isPartial();
                    ag.corridor.setCorridor(resumePos, query, spliced.data(), int(spliced.size()), partial);
                    if (spliced.size() <= 7 && (ag.params.updateFlags & kCrowdAutoRepath) && spliced.back() != oldLast)
                        ag.flags |= kCrowdAgentReplan;
                }
            }
        }
        if (recover)
        {
            if (current != 0 && m_Mesh->isValidPolyRef(current))
                ag.corridor.reset(current, pos);
            else
                ag.corridor.resetToInvalid();
            ag.flags |= kCrowdAgentReplan;
            ag.boundary.reset();
            ag.ncorners = 0;
            ag.nneis = 0;
            ag.flags &= uint8_t(~kCrowdAgentPending);
            ag.targetRef = 0;
            NavVset(ag.dvel, 0, 0, 0);
            ag.state = kCrowdAgentInvalid;
            ag.remainingDistance = -1;
        }
        if ((ag.flags & kCrowdAgentHasTarget) && (ag.params.updateFlags & kCrowdAutoRepath))
        {
            if (!ag.corridor.isUsable())
                ag.flags |= kCrowdAgentReplan;
            else if (ag.corridor.isPartial() && ag.corridor.isStale() && ag.ncorners > 0 &&
                     (ag.cornerFlags[0] & kStraightPathEnd) &&
                     NavVdist2DSqr(ag.cornerVerts, ag.npos) < ag.params.radius * ag.params.radius)
                ag.flags |= kCrowdAgentReplan;
        }
    }
    // The update asks for the new paths in agent order and then picks a corridor to optimise: what
    // it needs of each agent kept here, so that it need not read every agent.
    for (int k = slice.begin; k < slice.begin + slice.count; ++k)
    {
        const int idx = m_ActiveAgents[size_t(k)];
        const CrowdAgent& ag = *m_Agents[size_t(idx)];
        CrowdStoreIfChanged(m_Replans[size_t(k)], uint8_t((ag.flags & kCrowdAgentReplan) != 0));
        CrowdStoreIfChanged(m_TopologyCandidates[size_t(idx)], uint8_t(ag.state == kCrowdAgentWalking && ag.corridor.getPathCount() > 2));
    }
}

void CrowdManager::TakeSnapshot(const JobSlice& slice)
{
    // The proximity grid, the neighbour search and the steering read each agent's position,
    // velocity, radius, height, speed and priority as they are before the path checks (which
    // change none of them): kept here so that the grid can be built while the paths are checked
    // and the searches need not read every agent. With them what the proximity grid takes of each
    // agent: its share of the cell size and its bounds.
    const float T = m_PredictionTime;
    for (int k = slice.begin; k < slice.begin + slice.count; ++k)
    {
        const CrowdAgent& ag = *m_Agents[size_t(m_ActiveAgents[size_t(k)])];
        CrowdStoreIfChanged(&m_SteerStates[size_t(k) * 6], ag.npos);
        CrowdStoreIfChanged(&m_SteerStates[size_t(k) * 6 + 3], ag.vel);
        const float* vel = &m_SteerStates[size_t(k) * 6 + 3];
        const float r = ag.params.radius;
        CrowdStoreIfChanged(m_NeighbourStates[size_t(k)], NeighbourState{r, ag.params.height, std::sqrt(vel[0] * vel[0] + vel[2] * vel[2]),
                                                                          ag.params.priority});
        const float terms[2] = {2 * r + T * std::fabs(vel[0]), 2 * r + T * std::fabs(vel[2])};
        CrowdStoreIfChanged(&m_GridTerms[size_t(k) * 2], terms, sizeof(terms));
        float box[4];
        CrowdGridBox(&m_SteerStates[size_t(k) * 6], vel, T, r, r, box);
        CrowdStoreIfChanged(&m_GridBoxes[size_t(k) * 4], box, sizeof(box));
    }
}

// ---- neighbours and boundaries ------------------------------------------------------------

void CrowdManager::BuildProximityGrid()
{
    const int nagents = std::min(int(m_ActiveAgents.size()), 65535);
    const int nobstacles = std::min(int(m_ActiveObstacles.size()), 65535 - nagents);
    const float T = m_PredictionTime;
    float sx = 0, sz = 0;
    const int total = nagents + nobstacles;
    for (int i = 0; i < nagents; ++i)
    {
        sx += m_GridTerms[size_t(i) * 2];
        sz += m_GridTerms[size_t(i) * 2 + 1];
    }
    for (int i = 0; i < nobstacles; ++i)
    {
        const CrowdObstacle& o = m_Obstacles[size_t(m_ActiveObstacles[size_t(i)])];
        sx += 2 * o.extents[0] + T * std::fabs(o.vel[0]);
        sz += 2 * o.extents[2] + T * std::fabs(o.vel[2]);
        CrowdGridBox(o.pos, o.vel, T, o.extents[0], o.extents[2], &m_GridBoxes[size_t(nagents + i) * 4]);
    }
    if (total == 0)
    {
        m_Grid.clear(1, 1);
        return;
    }
    m_Grid.clear(std::fmax(sx / float(total), 1.0f), std::fmax(sz / float(total), 1.0f), true);
    m_Grid.addItemsAndFinish(m_GridBoxes.data(), total);
}

void CrowdManager::FindNeighboursAndBoundaries(int job, const JobSlice& slice)
{
    const int nagents = std::min(int(m_ActiveAgents.size()), 65535);
    const float T = m_PredictionTime;
    for (int k = slice.begin; k < slice.begin + slice.count; ++k)
    {
        const int idx = m_ActiveAgents[size_t(k)];
        CrowdAgent& ag = *m_Agents[size_t(idx)];
        ag.nneis = 0;
        if (ag.state == kCrowdAgentOffMesh || !(ag.params.updateFlags & kCrowdAvoidance))
            continue;
        const float r = ag.params.radius, s = ag.params.maxSpeed;
        const float range = r + s * T;
        uint16_t ids[64];
        const int n = m_Grid.queryItems(ag.npos[0] - range, ag.npos[2] - range, ag.npos[0] + range, ag.npos[2] + range, ids, 64, &m_GridMarks[job].marks);
        ag.gridCandidates = n;
        CrowdStoreIfChanged(m_GridCandidates[size_t(idx)], n);
        const float dlen = std::sqrt(ag.dvel[0] * ag.dvel[0] + ag.dvel[2] * ag.dvel[2]);
        // A moving agent leaves out what lies behind it (its desired direction, worked out once).
        const bool ahead = dlen > 0.01f;
        const float nx = ahead ? ag.dvel[0] / dlen : 0.0f, nz = ahead ? ag.dvel[2] / dlen : 0.0f;
        CrowdNeighbour found[64];
        int nfound = 0;
        for (int i = 0; i < n; ++i)
        {
            const int id = ids[i];
            float c[3], otherR, bottom, top, speed;
            if (id < nagents)
            {
                if (id == k)
                    continue;
                const NeighbourState& other = m_NeighbourStates[size_t(id)];
                if (other.priority < ag.params.priority)
                    continue;
                // Other agents as they were before this phase: their own jobs steer them meanwhile.
                const float* otherPos = &m_SteerStates[size_t(id) * 6];
                NavVcopy(c, otherPos);
                otherR = other.radius;
                bottom = otherPos[1];
                top = otherPos[1] + other.height;
                speed = other.speed;
            }
            else
            {
                const CrowdObstacle& o = m_Obstacles[size_t(m_ActiveObstacles[size_t(id - nagents)])];
                NavVcopy(c, o.pos);
                otherR = std::sqrt(o.extents[0] * o.extents[0] + o.extents[2] * o.extents[2]);
                bottom = o.pos[1] - o.extents[1];
                top = o.pos[1] + o.extents[1];
                speed = std::sqrt(o.vel[0] * o.vel[0] + o.vel[2] * o.vel[2]);
            }
            if (top < ag.npos[1] || bottom > ag.npos[1] + ag.params.height)
                continue;
            if (ahead && nx * (c[0] - ag.npos[0]) + nz * (c[2] - ag.npos[2]) < -(r + otherR))
                continue;
            const float denom = s + speed;
            const float t = denom > 0 ? (NavVdist2D(ag.npos, c) - otherR - r) / denom : (NavVdist2D(ag.npos, c) - otherR - r > 0 ? FLT_MAX : 0.0f);
            if (t > T)
                continue;
            found[nfound++] = CrowdNeighbour{id, t};
        }
        const int keep = std::min(nfound, 8);
        std::partial_sort(found, found + keep, found + nfound,
                          [](const CrowdNeighbour& a, const CrowdNeighbour& b) { return a.dist < b.dist; });
        for (int i = 0; i < keep; ++i)
            ag.neis[i] = found[i];
        ag.nneis = keep;

        const int npath = ag.corridor.getPathCount();
        if (npath == 0 || ag.corridor.getFirstPoly() == ag.corridor.getLastPoly() ||
            (ag.ncorners > 0 && (ag.cornerFlags[0] & (kStraightPathEnd | kStraightPathOffMeshConnection))))
        {
            ag.boundary.reset();
            continue;
        }
        const float vlen = std::sqrt(NavVdot(ag.vel, ag.vel));
        const float updateRange = r + T * vlen;
        if (NavVdist2D(ag.npos, ag.boundary.getCenter()) >= updateRange * 0.25f || ag.boundary.getCenter()[0] == FLT_MAX)
            ag.boundary.update(ag.corridor.getFirstPoly(), ag.npos, updateRange, m_JobQueries[job], &m_Filters[size_t(idx)]);
    }
    // What avoidance reads of these agents' neighbours (whether they list the agent avoiding them).
    for (int k = slice.begin; k < slice.begin + slice.count; ++k)
    {
        const CrowdAgent& ag = *m_Agents[size_t(m_ActiveAgents[size_t(k)])];
        NeighbourList list;
        list.count = ag.nneis;
        for (int i = 0; i < ag.nneis; ++i)
            list.ids[i] = ag.neis[i].idx;
        CrowdStoreIfChanged(&m_NeighbourLists[size_t(k)], &list, sizeof(int) * size_t(1 + list.count));
    }
}

// ---- steering -----------------------------------------------------------------------------

void CrowdManager::UpdateRemainingDistance(CrowdAgent& ag) const
{
    if (ag.ncorners > 0 && (ag.cornerFlags[ag.ncorners - 1] & kStraightPathEnd))
    {
        float d = NavVdist(ag.npos, ag.cornerVerts);
        for (int i = 1; i < ag.ncorners; ++i)
            d += NavVdist(&ag.cornerVerts[(i - 1) * 3], &ag.cornerVerts[i * 3]);
        ag.remainingDistance = d;
    }
    else if (ag.ncorners == 0 && ag.corridor.getPathCount() == 1)
    {
        ag.remainingDistance = NavVdist(ag.npos, ag.corridor.getTarget());
    }
    else
    {
        ag.remainingDistance = FLT_MAX;
    }
}

float CrowdManager::PriorityFactor(uint32_t agent, uint32_t other)
{
    if (other > agent)
        return 1.0f;
    if (other == agent)
        return 0.5f;
    return 0.0f;
}

void CrowdManager::Steer(int job, const JobSlice& slice, float dt)
{
    dtNavMeshQuery* query = m_JobQueries[job];
    const int nagents = std::min(int(m_ActiveAgents.size()), 65535);
    for (int k = slice.begin; k < slice.begin + slice.count; ++k)
    {
        const int idx = m_ActiveAgents[size_t(k)];
        CrowdAgent& ag = *m_Agents[size_t(idx)];
        const dtQueryFilter& filter = m_Filters[size_t(idx)];
        if (ag.state == kCrowdAgentWalking)
        {
            const NavStatus status = ag.corridor.findCorners(ag.cornerVerts, ag.cornerFlags, ag.cornerPolys, &ag.ncorners, 4, query);
            UpdateRemainingDistance(ag);
            if (ag.ncorners == 1)
            {
                if (status & kNavPartialResult)
                    ag.corridor.setUsable(false);
                else if (NavVdist2DSqr(ag.cornerVerts, ag.corridor.getPos()) >= 0.0001f)
                    ag.corridor.optimizePathVisibility(ag.cornerVerts, query, &filter);
            }
            else if (ag.ncorners >= 2 && NavVdist2DSqr(&ag.cornerVerts[3], ag.corridor.getPos()) >= 0.0001f)
            {
                NavRaycastHit hit;
                NavPolyRef crossed[32];
                int n = 0;
                query->raycast(ag.corridor.getFirstPoly(), ag.corridor.getPos(), &ag.cornerVerts[3], &filter, &hit, crossed, &n, 32);
                const float c1 = hit.pathCost;
                query->raycast(ag.corridor.getFirstPoly(), ag.corridor.getPos(), ag.cornerVerts, &filter, &hit, crossed, &n, 32);
                const float c0 = hit.pathCost;
                query->raycast(ag.cornerPolys[0], ag.cornerVerts, &ag.cornerVerts[3], &filter, &hit, crossed, &n, 32);
                const float c01 = hit.pathCost;
                if (c1 >= 1 && c1 < c0 + c01)
                    ag.corridor.optimizePathVisibility(&ag.cornerVerts[3], query, &filter);
            }
        }
        ag.flags &= uint8_t(~kCrowdAgentBraking);
        if (ag.state != kCrowdAgentWalking)
        {
            ag.desiredSpeed = 0;
            NavVset(ag.dvel, 0, 0, 0);
            continue;
        }
        float dir[3] = {0, 0, 0};
        if (ag.ncorners > 0)
            NavVsub(dir, ag.cornerVerts, ag.npos);
        else if (ag.corridor.getPathCount() > 0)
            NavVsub(dir, ag.corridor.getTarget(), ag.npos);
        CrowdNormalize2D(dir);

        float speed = (ag.flags & kCrowdAgentStopped) ? 0.0f : ag.params.maxSpeed;
        if (ag.remainingDistance < ag.params.stoppingDistance && (ag.ncorners > 0 || ag.corridor.getPathCount() >= 2))
            speed = 0;

        if (ag.params.updateFlags & kCrowdAutoBraking)
        {
            const float R = 2 * ag.params.radius;
            const bool lastIsEnd = ag.ncorners == 0 || (ag.cornerFlags[ag.ncorners - 1] & kStraightPathEnd);
            const float* endPt = ag.ncorners > 0 ? &ag.cornerVerts[(ag.ncorners - 1) * 3] : ag.corridor.getTarget();
            const float endDist = NavVdist2D(ag.npos, endPt);
            const float d = lastIsEnd ? std::fmin(R, endDist) : R;
            const float v = std::sqrt(NavVdot(ag.vel, ag.vel));
            const float step = dt * v;
            if ((d < R && d < step + 0.0001f) || (R < step && lastIsEnd && endDist < step))
            {
                speed = 0;
                ag.corridor.snapToTarget();
                NavVcopy(ag.npos, ag.corridor.getPos());
                NavVset(ag.vel, 0, 0, 0);
                ag.boundary.reset();
                ag.flags |= kCrowdAgentBraking;
            }
            else if (d < R && d * ag.params.maxSpeed < R * v)
            {
                speed = v - dt * v * v / (2 * d);
                ag.boundary.reset();
                ag.flags |= kCrowdAgentBraking;
            }
        }
        ag.desiredSpeed = speed;
        NavVset(ag.dvel, dir[0] * speed, 0, dir[2] * speed);

        // Separation from neighbouring agents.
        const float D = 2.5f * ag.params.radius;
        float push[3] = {0, 0, 0};
        int used = 0;
        for (int i = 0; i < ag.nneis; ++i)
        {
            if (ag.neis[i].idx >= nagents)
                continue;
            // Other agents' positions as they were before this phase (a braking agent of another
            // job may snap meanwhile), and their priorities from the same snapshot: their records
            // are being written by their own jobs.
            const uint32_t otherPriority = m_NeighbourStates[size_t(ag.neis[i].idx)].priority;
            const float* otherPos = &m_SteerStates[size_t(ag.neis[i].idx) * 6];
            const float distSqr = NavVdist2DSqr(ag.npos, otherPos);
            if (distSqr < 0.00001f || distSqr > D * D)
                continue;
            const float dist = std::sqrt(distSqr);
            const float w = (1 - (dist / D) * (dist / D)) * 0.7f * 2 * PriorityFactor(ag.params.priority, otherPriority);
            push[0] += (ag.npos[0] - otherPos[0]) * w / dist;
            push[2] += (ag.npos[2] - otherPos[2]) * w / dist;
            ++used;
        }
        if (used > 0)
        {
            ag.dvel[0] += push[0] / float(used);
            ag.dvel[2] += push[2] / float(used);
            const float lenSqr = ag.dvel[0] * ag.dvel[0] + ag.dvel[2] * ag.dvel[2];
            if (lenSqr > speed * speed && lenSqr > 0)
            {
                const float s = speed * speed / lenSqr;
                ag.dvel[0] *= s;
                ag.dvel[2] *= s;
            }
        }
    }
    // What avoidance reads of these agents: their state once steered (no later step of this phase
    // changes it).
    for (int k = slice.begin; k < slice.begin + slice.count; ++k)
    {
        const CrowdAgent& ag = *m_Agents[size_t(m_ActiveAgents[size_t(k)])];
        CrowdStoreIfChanged(&m_AvoidStates[size_t(k) * 6], ag.npos);
        CrowdStoreIfChanged(&m_AvoidStates[size_t(k) * 6 + 3], ag.vel);
    }
}

void CrowdManager::Avoid(int job, const JobSlice& slice)
{
    ObstacleAvoidanceQuery& avoid = AvoidanceQuery(job);
    const int nagents = std::min(int(m_ActiveAgents.size()), 65535);
    for (int k = slice.begin; k < slice.begin + slice.count; ++k)
    {
        const int idx = m_ActiveAgents[size_t(k)];
        CrowdAgent& ag = *m_Agents[size_t(idx)];
        if (ag.state == kCrowdAgentOffMesh)
            continue;
        if (!(ag.params.updateFlags & kCrowdAvoidance))
        {
            NavVcopy(ag.nvel, ag.dvel);
            continue;
        }
        avoid.reset(ag.npos, ag.params.radius, ag.params.height);
        for (int i = 0; i < ag.nneis; ++i)
        {
            const int id = ag.neis[i].idx;
            if (id < nagents)
            {
                const NeighbourList& theirs = m_NeighbourLists[size_t(id)];
                bool listsUs = false;
                for (int j = 0; j < theirs.count && !listsUs; ++j)
                    listsUs = theirs.ids[j] == k;
                const NeighbourState& snapshot = m_NeighbourStates[size_t(id)];
                const float weight = listsUs ? PriorityFactor(ag.params.priority, snapshot.priority) : 1.0f;
                // Other agents as steering left them: their own jobs integrate them meanwhile.
                const float* state = &m_AvoidStates[size_t(id) * 6];
                avoid.addCircle(state, state + 3, snapshot.radius, weight);
            }
            else
            {
                const CrowdObstacle& o = m_Obstacles[size_t(m_ActiveObstacles[size_t(id - nagents)])];
                if (o.shape == kCrowdObstacleBox)
                    avoid.addBoxObstacle(o);
                else if (o.shape == kCrowdObstacleCapsule)
                    avoid.addCapsuleObstacle(o);
            }
        }
        for (int i = 0; i < ag.boundary.getSegmentCount(); ++i)
        {
            const float* s = ag.boundary.getSegment(i);
            avoid.addWallSegment(s, s + 3);
        }
        const int type = std::min<int>(ag.params.obstacleAvoidanceType, kAvoidanceSettings - 1);
        avoid.sampleVelocity(ag.vel, ag.dvel, m_AvoidanceParams[type], ag.desiredSpeed, m_PredictionTime, ag.nvel);
    }
}

void CrowdManager::Integrate(const JobSlice& slice, float dt)
{
    for (int k = slice.begin; k < slice.begin + slice.count; ++k)
    {
        CrowdAgent& ag = *m_Agents[size_t(m_ActiveAgents[size_t(k)])];
        NavVcopy(ag.prevPos, ag.npos);
        if (ag.state == kCrowdAgentOffMesh)
            continue;
        NavVmad(ag.npos, ag.npos, ag.vel, dt);
        const float maxDelta = ag.params.maxAcceleration * dt;
        auto approach = [&](const float* target) {
            float dv[3];
            NavVsub(dv, target, ag.vel);
            const float len = std::sqrt(NavVdot(dv, dv));
            if (len > maxDelta && len > 0)
                NavVmad(ag.vel, ag.vel, dv, maxDelta / len);
            else
                NavVcopy(ag.vel, target);
        };
        if (ag.flags & kCrowdAgentBraking)
        {
            if (NavVdot(ag.dvel, ag.dvel) > NavVdot(ag.vel, ag.vel))
            {
                approach(ag.dvel);
                NavVcopy(ag.dvel, ag.vel);
                NavVcopy(ag.nvel, ag.vel);
            }
            else
            {
                NavVcopy(ag.vel, ag.dvel);
                NavVcopy(ag.nvel, ag.dvel);
            }
        }
        else
        {
            approach(ag.nvel);
        }
    }
    // The first collision pass starts from here.
    for (int k = slice.begin; k < slice.begin + slice.count; ++k)
        CrowdStoreIfChanged(&m_CollidePositions[size_t(k) * 3], m_Agents[size_t(m_ActiveAgents[size_t(k)])]->npos);
}

bool CrowdManager::ResolveCollisions(const JobSlice& slice, int pass)
{
    const int nagents = std::min(int(m_ActiveAgents.size()), 65535);
    const size_t half = m_ActiveAgents.size() * 3;
    const float* from = m_CollidePositions.data() + (pass % 2 == 0 ? 0 : half);
    float* to = m_CollidePositions.data() + (pass % 2 == 0 ? half : 0);
    bool moved = false;
    for (int k = slice.begin; k < slice.begin + slice.count; ++k)
    {
        const int idx = m_ActiveAgents[size_t(k)];
        CrowdAgent& ag = *m_Agents[size_t(idx)];
        const float* pos = &from[size_t(k) * 3];
        NavVset(ag.disp, 0, 0, 0);
        if (ag.state == kCrowdAgentOffMesh)
        {
            CrowdStoreIfChanged(&to[size_t(k) * 3], pos);
            continue;
        }
        int contributions = 0;
        for (int i = 0; i < ag.nneis; ++i)
        {
            const int id = ag.neis[i].idx;
            if (id < nagents)
            {
                // The other agent's radius and priority from the snapshot taken before the path checks
                // (its record is being written by its own job).
                const int otherIdx = m_ActiveAgents[size_t(id)];
                const NeighbourState& other = m_NeighbourStates[size_t(id)];
                const float* otherPos = &from[size_t(id) * 3];
                const float sum = ag.params.radius + other.radius;
                const float dist = NavVdist2D(pos, otherPos);
                if (dist > sum)
                    continue;
                if (dist < 0.0001f)
                {
                    const float s = otherIdx < idx ? 1.0f : -1.0f;
                    ag.disp[0] += -ag.dvel[2] * 0.01f * s;
                    ag.disp[2] += ag.dvel[0] * 0.01f * s;
                }
                else
                {
                    const float w = (sum - dist) * PriorityFactor(ag.params.priority, other.priority) * 0.7f / dist;
                    ag.disp[0] += (pos[0] - otherPos[0]) * w;
                    ag.disp[2] += (pos[2] - otherPos[2]) * w;
                }
                ++contributions;
            }
            else
            {
                const CrowdObstacle& o = m_Obstacles[size_t(m_ActiveObstacles[size_t(id - nagents)])];
                float depth = 0;
                if (!ObstaclePenetrationDepth(o, pos, ag.params.radius, ag.params.height, depth))
                    continue;
                float dir[2] = {pos[0] - o.pos[0], pos[2] - o.pos[2]};
                const float len = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1]);
                if (len < 0.0001f)
                {
                    dir[0] = 1;
                    dir[1] = 0;
                }
                else
                {
                    dir[0] /= len;
                    dir[1] /= len;
                }
                ag.disp[0] += dir[0] * depth * 0.7f;
                ag.disp[2] += dir[1] * depth * 0.7f;
                ++contributions;
            }
        }
        if (contributions > 0)
        {
            ag.disp[0] /= float(contributions);
            ag.disp[2] /= float(contributions);
        }
        float next[3];
        NavVadd(next, pos, ag.disp);
        moved = moved || std::memcmp(next, pos, 3 * sizeof(float)) != 0;
        CrowdStoreIfChanged(&to[size_t(k) * 3], next);
    }
    return moved;
}

void CrowdManager::MoveOnMesh(int job, const JobSlice& slice)
{
    dtNavMeshQuery* query = m_JobQueries[job];
    for (int k = slice.begin; k < slice.begin + slice.count; ++k)
    {
        const int idx = m_ActiveAgents[size_t(k)];
        CrowdAgent& ag = *m_Agents[size_t(idx)];
        // Where the last collision pass (an even number of them) left the agent.
        NavVcopy(ag.npos, &m_CollidePositions[size_t(k) * 3]);
        if (ag.state == kCrowdAgentOffMesh)
        {
            ag.remainingDistance = FLT_MAX;
            continue;
        }
        ag.corridor.movePosition(ag.npos, query, &m_Filters[size_t(idx)]);
        NavVcopy(ag.npos, ag.corridor.getPos());
        if (ag.state == kCrowdAgentInvalid)
            ag.corridor.reset(ag.corridor.getFirstPoly(), ag.corridor.getPos());
        ag.corridor.findCorners(ag.cornerVerts, ag.cornerFlags, ag.cornerPolys, &ag.ncorners, 4, query);
        UpdateRemainingDistance(ag);
    }
    if (m_Heights != nullptr && m_Heights->HasEntries())
        for (int k = slice.begin; k < slice.begin + slice.count; ++k)
        {
            CrowdAgent& ag = *m_Agents[size_t(m_ActiveAgents[size_t(k)])];
            if (ag.state != kCrowdAgentOffMesh)
                CrowdCorrectHeight(m_Heights, ag.npos);
        }
    // What the off-mesh step needs of each agent: whether it reached the start of a connection it
    // may take (the rest leave the waiting state here), and its actual velocity (again for those
    // the step moves).
    const float dt = m_Dt;
    for (int k = slice.begin; k < slice.begin + slice.count; ++k)
    {
        CrowdAgent& ag = *m_Agents[size_t(m_ActiveAgents[size_t(k)])];
        for (int i = 0; i < 3; ++i)
            ag.avel[i] = (ag.npos[i] - ag.prevPos[i]) / dt;
        uint8_t takes = 0;
        if (ag.state != kCrowdAgentOffMesh && ag.ncorners > 0)
        {
            const int last = ag.ncorners - 1;
            const bool entry = (ag.cornerFlags[last] & kStraightPathOffMeshConnection) != 0;
            const float distSqr = NavVdist2DSqr(ag.npos, &ag.cornerVerts[last * 3]);
            const float trigger = 2.25f * ag.params.radius;
            if (entry && (distSqr < trigger * trigger || distSqr < dt * dt * NavVdot(ag.vel, ag.vel)))
                takes = 1;
            else if (ag.state == kCrowdAgentWaitingOffMesh)
                ag.state = kCrowdAgentWalking;
        }
        CrowdStoreIfChanged(m_OffMeshEntries[size_t(k)], takes);
    }
}

void CrowdManager::HandleOffMeshConnections(float dt)
{
    // In agent order, as the connections go to whoever comes first.
    for (size_t k = 0; k < m_ActiveAgents.size(); ++k)
    {
        if (!m_OffMeshEntries[k])
            continue;
        const int idx = m_ActiveAgents[k];
        CrowdAgent& ag = *m_Agents[size_t(idx)];
        CrowdAgentAnimation& anim = m_Anims[size_t(idx)];
        const int last = ag.ncorners - 1;
        ag.state = kCrowdAgentWaitingOffMesh;
        const NavPolyRef con = ag.cornerPolys[last];
        if (ConnectionInUse(m_ConnectionsInUse, con))
            continue;
        if (ag.corridor.moveOverOffmeshConnection(con, m_Query, anim.startPos, anim.endPos))
        {
            AddConnectionInUse(m_ConnectionsInUse, con);
            NavVcopy(anim.initPos, ag.npos);
            anim.polyRef = con;
            anim.t = 0;
            anim.tmax = NavVdist2D(anim.startPos, anim.endPos);
            ag.state = kCrowdAgentOffMesh;
            ag.ncorners = 0;
            ag.nneis = 0;
        }
        else
        {
            ag.corridor.setUsable(false);
        }
    }

    for (int idx : m_ActiveAgents)
    {
        CrowdAgent& ag = *m_Agents[size_t(idx)];
        CrowdAgentAnimation& anim = m_Anims[size_t(idx)];
        if (anim.polyRef == 0 || (ag.flags & kCrowdAgentStopped) || !(ag.params.updateFlags & kCrowdAutoTraverseOffMesh))
            continue;
        anim.t += 2 * ag.params.maxSpeed * dt;
        const float ta = std::fmin(2.25f * ag.params.radius, 0.15f * anim.tmax);
        float dir[3] = {0, 0, 0};
        if (anim.t < ta)
        {
            NavVlerp(ag.npos, anim.initPos, anim.startPos, ta > 0 ? anim.t / ta : 1.0f);
            NavVsub(dir, anim.startPos, anim.initPos);
        }
        else if (anim.t < anim.tmax)
        {
            const float u = anim.tmax > ta ? (anim.t - ta) / (anim.tmax - ta) : 1.0f;
            NavVlerp(ag.npos, anim.startPos, anim.endPos, u);
            NavVsub(dir, anim.endPos, anim.startPos);
        }
        else
        {
            const float u = anim.tmax > ta ? (anim.t - ta) / (anim.tmax - ta) : 1.0f;
            float end[3];
            NavVcopy(end, anim.endPos);
            CompleteOffMeshLink(idx, false);
            NavVlerp(ag.npos, anim.startPos, end, u);
            ag.corridor.movePosition(ag.npos, m_Query, &m_Filters[size_t(idx)]);
            NavVcopy(ag.npos, ag.corridor.getPos());
            NavVsub(dir, ag.npos, end);
        }
        CrowdNormalize2D(dir);
        NavVset(ag.vel, dir[0] * ag.params.maxSpeed, 0, dir[2] * ag.params.maxSpeed);
        NavVcopy(ag.nvel, ag.vel);
        for (int i = 0; i < 3; ++i)
            ag.avel[i] = (ag.npos[i] - ag.prevPos[i]) / dt;
    }
}

// ---- update -------------------------------------------------------------------------------

bool CrowdManager::RunPhase(CrowdUpdateRound& round, int phase, int pass)
{
    ++m_LastPhaseCount;
    const int index = round.stageCount++;
    CrowdStage& stage = round.stages[index];
    stage.phase = phase;
    stage.pass = pass;
    for (int l = 0; l < round.lanes; ++l)
    {
        stage.next[l].value.store(round.sliceCount * l / round.lanes, std::memory_order_relaxed);
        stage.end[l] = round.sliceCount * (l + 1) / round.lanes;
    }
    round.finishedTarget += round.sliceCount;
    // Fully ordered: the notify below reads whether anyone sleeps, and that read must not pass this
    // store, or a worker that went to sleep on the old phase meanwhile would not be woken.
    round.open.store(index, std::memory_order_seq_cst);
    if (round.pollingThreads < round.lanes)
        round.open.notify_all();
    CrowdRunStage(round, index, tCrowdLane);
    int moved = 0;
    for (CrowdSpinWait wait;; wait.Pause())
    {
        int finished = 0;
        for (int l = 0; l < round.lanes; ++l)
            finished += round.finished[l].value.load(std::memory_order_acquire);
        if (finished >= round.finishedTarget)
            break;
    }
    for (int l = 0; l < round.lanes; ++l)
        moved |= round.moved[l].value.load(std::memory_order_relaxed);
    return (moved & (1 << index)) != 0;
}

void CrowdManager::Update(float dt)
{
    m_Dt = dt;
    m_LastPhaseCount = 0;
    m_ActiveAgents.clear();
    for (int i = 0; i < int(m_SlotActive.size()); ++i)
        if (m_SlotActive[size_t(i)])
            m_ActiveAgents.push_back(i);
    const int n = int(m_ActiveAgents.size());
    const int workers = GetJobWorkerThreadCount();
    // Up to four jobs per thread: the threads of the round take their slices from every job's
    // lane, so jobs beyond the threads cost nothing but their share of the slices.
    m_JobCount = (workers <= 0 || n < kCrowdMinAgentsPerJob) ? 1 : std::min({kMaxJobs, 4 * (workers + 1), n / kCrowdMinAgentsPerJob});
    if (m_JobCount < 1 || m_Query == nullptr)
        m_JobCount = 1;
    // The workers' jobs take part in every phase of this update: one group of jobs for all of
    // them, scheduled first so that the workers are there when the first phase opens, and waiting
    // between the phases for the next.
    CrowdUpdateRound round;
    round.crowd = this;
    round.dt = dt;
    round.slices = m_Slices;
    round.lanes = m_JobCount;
    if (m_JobCount > 1)
    {
        if (workers != m_UsableProcessorsWorkers)
        {
            m_UsableProcessors = CountUsableProcessors();
            m_UsableProcessorsWorkers = workers;
        }
        round.pollingThreads = std::min(m_JobCount, m_UsableProcessors);
    }
    for (int l = 0; l < m_JobCount; ++l)
        round.taken[l].store(false, std::memory_order_relaxed);
    CrowdClaimLane(round, 0);
    JobFence fence;
    if (m_JobCount > 1)
        ScheduleJobForEach(fence, &CrowdRoundJob, &round, m_JobCount - 1);
    m_ConnectionsInUse.clear();
    for (const CrowdAgentAnimation& anim : m_Anims)
        if (anim.polyRef != 0)
            AddConnectionInUse(m_ConnectionsInUse, anim.polyRef);
    if (n == 0 || m_Query == nullptr)
        return;
    m_LastJobCount = m_JobCount;
    m_ActiveObstacles.clear();
    for (int i = 0; i < int(m_Obstacles.size()); ++i)
        if (m_Obstacles[size_t(i)].shape != kCrowdObstacleFree)
            m_ActiveObstacles.push_back(i);
    // Slices of about equal work: an agent weighs a base plus the candidates its last neighbour
    // search looked at, so the dense middle of a crowd is spread over more slices. With several
    // jobs there are about eight slices per job, of no fewer than kCrowdMinAgentsPerSlice agents:
    // a phase ends about one slice after its first lane runs out of work.
    m_SliceCount = m_JobCount <= 1 ? 1 : std::clamp(n / kCrowdMinAgentsPerSlice, m_JobCount, std::min(kMaxSlices, 8 * m_JobCount));
    int64_t totalWeight = 0;
    for (int idx : m_ActiveAgents)
        totalWeight += kCrowdSliceBaseWeight + m_GridCandidates[size_t(idx)];
    int begin = 0;
    int64_t weight = 0;
    for (int k = 0; k < m_SliceCount; ++k)
    {
        int end = begin;
        if (k == m_SliceCount - 1)
        {
            end = n;
        }
        else
        {
            // Each slice keeps at least one agent and leaves one for every later slice.
            const int64_t target = totalWeight * (k + 1) / m_SliceCount;
            const int last = n - (m_SliceCount - k - 1);
            while (end < last && (end == begin || weight < target))
                weight += kCrowdSliceBaseWeight + m_GridCandidates[size_t(m_ActiveAgents[size_t(end++)])];
        }
        m_Slices[k] = JobSlice{begin, end - begin};
        begin = end;
    }

    m_Replans.resize(m_ActiveAgents.size());
    m_SteerStates.resize(m_ActiveAgents.size() * 6);
    m_NeighbourStates.resize(m_ActiveAgents.size());
    m_GridTerms.resize(m_ActiveAgents.size() * 2);
    m_GridBoxes.resize((m_ActiveAgents.size() + m_ActiveObstacles.size()) * 4);
    m_AvoidStates.resize(m_ActiveAgents.size() * 6);
    m_NeighbourLists.resize(m_ActiveAgents.size());
    m_CollidePositions.resize(m_ActiveAgents.size() * 6);
    m_OffMeshEntries.resize(m_ActiveAgents.size());

    round.sliceCount = m_SliceCount;
    RunPhase(round, kPhaseSnapshot);
    RunPhase(round, kPhaseCheckPaths);
    // The proximity grid reads only the snapshot and the obstacles: a worker builds it while this
    // thread asks for the new paths, hands out the path requests and optimises corridors.
    for (size_t k = 0; k < m_ActiveAgents.size(); ++k)
    {
        if (!m_Replans[k])
            continue;
        const int idx = m_ActiveAgents[k];
        CrowdAgent& ag = *m_Agents[size_t(idx)];
        ag.flags &= uint8_t(~kCrowdAgentReplan);
        m_ChangedAgents.push_back(idx);
        RequestMoveTarget(idx, ag.requestedTarget);
    }
    ProcessMoveRequests();
    OptimizeTopology(dt);
    CrowdBuildGridOnce(round);
    for (CrowdSpinWait wait; !round.gridBuilt.load(std::memory_order_acquire);)
        wait.Pause();
    // Each lane finds its agents' neighbours and then steers them; what it reads of other agents
    // comes from the snapshot, taken before any of them steers (a braking agent snaps to its
    // target).
    RunPhase(round, kPhaseNeighboursAndSteer);
    RunPhase(round, kPhaseAvoidAndIntegrate);
    // A pass reads only the positions the last one left and what no pass changes, so once a pass
    // moves nobody (to the bit) every later one would give the same positions and pushes again:
    // they are left out, and the positions, the same in both halves, are where the move reads them.
    bool settled = false;
    for (int pass = 0; pass + 1 < kCrowdCollisionPasses && !settled; ++pass)
        settled = !RunPhase(round, kPhaseCollide, pass);
    RunPhase(round, settled ? kPhaseMove : kPhaseCollideAndMove, kCrowdCollisionPasses - 1);
    round.open.store(kCrowdRoundOver, std::memory_order_seq_cst); // see the phase's store
    if (round.pollingThreads < round.lanes)
        round.open.notify_all();
    HandleOffMeshConnections(dt);
    if (m_JobCount > 1)
        CompleteJob(fence);
}
