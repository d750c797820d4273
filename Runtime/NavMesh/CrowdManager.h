#pragma once
// Simulates the scene's navigation agents together: move targets become corridors through the
// budgeted path queue, agents steer along their corridors, separate, avoid neighbours and
// obstacles, resolve overlaps, move on the mesh, cross off-mesh connections and take corrected
// heights. Per-agent phases of the update run as jobs over consecutive slices of the agents.

#include "Runtime/NavMesh/ObstacleAvoidance.h"
#include "Runtime/NavMesh/PathCorridor.h"
#include "Runtime/NavMesh/PathRequestQueue.h"
#include "Runtime/NavMesh/ProximityGrid.h"

#include <vector>

class HeightMeshQuery;
struct CrowdUpdateRound;

enum CrowdUpdateFlags : uint8_t
{
    kCrowdAvoidance = 1,
    kCrowdAutoTraverseOffMesh = 2,
    kCrowdAutoBraking = 4,
    kCrowdAutoRepath = 8,
};

enum CrowdAgentState : uint8_t
{
    kCrowdAgentInvalid = 0,
    kCrowdAgentWalking = 1,
    kCrowdAgentOffMesh = 2,
    kCrowdAgentWaitingOffMesh = 3,
};

enum CrowdAgentFlags : uint8_t
{
    kCrowdAgentActive = 1,
    kCrowdAgentBraking = 2,
    kCrowdAgentPending = 4,
    kCrowdAgentStopped = 8,
    kCrowdAgentHasTarget = 16,
    kCrowdAgentReplan = 32,
};

struct CrowdAgentParams
{
    float radius;
    float height;
    float maxAcceleration;
    float maxSpeed;
    float stoppingDistance;
    uint32_t walkableMask;
    uint8_t priority;
    uint8_t updateFlags;
    uint8_t obstacleAvoidanceType;
};

struct CrowdNeighbour
{
    int idx;
    float dist;
};

struct CrowdAgent
{
    PathCorridor corridor;
    LocalBoundary boundary;
    CrowdAgentParams params{};
    CrowdNeighbour neis[8]{};
    int nneis = 0;
    int gridCandidates = 0; // agents and obstacles the last neighbour search looked at (its cost)
    NavPolyRef cornerPolys[4]{};
    float cornerVerts[12]{};
    uint8_t cornerFlags[4]{};
    int ncorners = 0;
    float npos[3]{};
    float disp[3]{};
    float dvel[3]{};
    float vel[3]{};
    float nvel[3]{};
    float prevPos[3]{};
    float avel[3]{};
    float remainingDistance = -1.0f;
    float desiredSpeed = 0;
    float requestedTarget[3]{};
    float targetPos[3]{};
    NavPolyRef targetRef = 0;
    uint8_t requestState = 0;
    uint8_t state = 0;
    uint8_t flags = 0;
    int nextFree = -1;
};

struct CrowdAgentAnimation
{
    float initPos[3];
    float startPos[3];
    float endPos[3];
    NavPolyRef polyRef;
    float t;
    float tmax;
};

class CrowdManager
{
public:
    static constexpr int kMaxJobs = 16;
    // Each phase's agents are cut into up to this many runs of about equal work, which the jobs
    // take one after another: a job whose thread is held up leaves the rest to the others.
    static constexpr int kMaxSlices = 128;
    static constexpr int kAvoidanceSettings = 5;

    CrowdManager();
    ~CrowdManager();
    CrowdManager(const CrowdManager&) = delete;
    CrowdManager& operator=(const CrowdManager&) = delete;

    bool Init(int maxAgents);
    bool InitNavMesh(const dtNavMesh* mesh, const HeightMeshQuery* heights, int maxNodes, float maxAgentRadius);
    void SetAvoidanceParams(int index, const ObstacleAvoidanceParams& params);
    const ObstacleAvoidanceParams& GetAvoidanceParams(int index) const;

    // The handle, or -1 when no polygon lies near the position or memory runs out.
    int AddAgent(const float* pos, const CrowdAgentParams& params);
    void RemoveAgent(int& handle);
    void UpdateAgentParameters(int handle, const CrowdAgentParams& params);
    void SetAgentAreaCosts(int handle, const float* costs, int count);
    void MoveAgent(int handle, const float* pos);
    bool RequestMoveTarget(int handle, const float* pos);
    void CompleteOffMeshLink(int handle, bool placeAtEnd);
    CrowdAgent* GetAgent(int handle);
    CrowdAgentAnimation* GetAgentOffMeshAnimation(int handle);
    void SetAgentOffMeshConnection(int handle, NavPolyRef ref);

    int AddObstacle();
    void RemoveObstacle(int& handle);
    void SetObstaclePositionAndVelocity(int handle, const float* pos, const float* vel);
    void SetObstacleCapsule(int handle, const float* size, const float* xAxis, const float* yAxis, const float* zAxis);
    void SetObstacleBox(int handle, const float* size, const float* xAxis, const float* yAxis, const float* zAxis);
    const CrowdObstacle* GetObstacle(int handle) const;

    void SetPredictionTime(float seconds) { m_PredictionTime = seconds; }
    void SetSearchBudget(int iterations) { m_SearchBudget = iterations; }
    float GetPredictionTime() const { return m_PredictionTime; }
    const float* GetQueryExtents() const { return m_QueryExtents; }
    int GetAgentCapacity() const { return int(m_Agents.size()); }
    int GetActiveAgentCount() const { return int(m_ActiveAgents.size()); }
    // Jobs used by the last update.
    int GetLastJobCount() const { return m_LastJobCount; }
    // Phases the last update ran over its agents (with workers, all in one group of jobs).
    int GetLastPhaseCount() const { return m_LastPhaseCount; }

    void Update(float dt);

    // Phases run by the update jobs; public for the job functions.
    struct JobSlice
    {
        int begin;
        int count;
    };
    void TakeSnapshot(const JobSlice& slice);
    void CheckPathValidity(int job, const JobSlice& slice);
    void FindNeighboursAndBoundaries(int job, const JobSlice& slice);
    void Steer(int job, const JobSlice& slice, float dt);
    void Avoid(int job, const JobSlice& slice);
    void Integrate(const JobSlice& slice, float dt);
    // One of the four passes that push overlapping agents apart: reads every agent's position as
    // the last pass left it and writes the slice's next positions to the other half of
    // m_CollidePositions, so the slices of a pass run side by side. Answers whether it moved an
    // agent of the slice.
    bool ResolveCollisions(const JobSlice& slice, int pass);
    void MoveOnMesh(int job, const JobSlice& slice);
    // The proximity grid over the agents as the snapshot took them and the obstacles.
    void BuildProximityGrid();

private:
    bool GrowAgents();
    bool RebuildGrid();
    int IndexOfActive(int handle) const;
    void PlaceRequest(int agentIndex, NavPolyRef ref, const float* pos);
    void RemoveFromWaitingList(int position);
    void ProcessMoveRequests();
    void OptimizeTopology(float dt);
    void HandleOffMeshConnections(float dt);
    void UpdateRemainingDistance(CrowdAgent& agent) const;
    static float PriorityFactor(uint32_t agent, uint32_t other);
    // Opens a phase to the round's workers, takes part in it and waits until it is done; answers
    // whether it moved an agent (a collision pass).
    bool RunPhase(CrowdUpdateRound& round, int phase, int pass = 0);

    std::vector<CrowdAgent*> m_Agents;
    std::vector<CrowdAgentAnimation> m_Anims;
    std::vector<dtQueryFilter> m_Filters;
    int m_FirstFreeAgent = -1;
    dtQueryFilter m_DefaultFilter;
    PathRequestQueue m_PathQueue;
    ObstacleAvoidanceParams m_AvoidanceParams[kAvoidanceSettings]{};
    // One avoidance query per job, 64 bytes apart so that no two share a cache line: each job
    // writes its own for every agent.
    ObstacleAvoidanceQuery& AvoidanceQuery(int job);
    unsigned char* m_AvoidanceQueries = nullptr;
    ProximityGrid m_Grid;
    std::vector<NavPolyRef> m_PathBuffer;
    // Off-mesh connections being traversed, sorted; kept in a vector so that a warm frame does
    // not allocate.
    std::vector<NavPolyRef> m_ConnectionsInUse;
    std::vector<NavPolyRef> m_MergedPath; // a path result joined to the corridor's kept prefix
    std::vector<NavPolyRef> m_SpliceBuffers[kMaxJobs]; // per job: a repaired path being spliced
    std::vector<int> m_ActiveAgents;
    std::vector<int> m_ActiveObstacles;
    std::vector<CrowdObstacle> m_Obstacles;
    std::vector<int> m_ObstacleNextFree;
    int m_FirstFreeObstacle = -1;
    float m_QueryExtents[3] = {0, 0, 0};
    float m_PredictionTime = 2.0f;
    int m_SearchBudget = 100;
    uint32_t m_CurrentRequest = 0;
    std::vector<int> m_WaitingList;
    dtNavMeshQuery* m_Query = nullptr;
    dtNavMeshQuery* m_JobQueries[kMaxJobs] = {};
    // Per job, for its neighbour searches, which write them at every search: one to 64 bytes, so
    // that no two share a cache line.
    struct JobMarks
    {
        ProximityGrid::QueryMarks marks;
        unsigned char pad[64 - sizeof(ProximityGrid::QueryMarks)];
    };
    JobMarks m_GridMarks[kMaxJobs];
    const HeightMeshQuery* m_Heights = nullptr;
    const dtNavMesh* m_Mesh = nullptr;
    std::vector<float> m_SteerStates;    // positions and velocities before steering, read by neighbours and separation
    std::vector<float> m_AvoidStates;    // positions and velocities after steering, read by avoidance
    std::vector<uint8_t> m_OffMeshEntries; // per active agent: it reached a connection's start and may take it
    // Per active agent, as the path checks leave it: what the proximity grid and the neighbour
    // search read of it, so a search does not reach into every candidate's agent record.
    struct NeighbourState
    {
        float radius;
        float height;
        float speed; // horizontal speed of its velocity before steering
        uint32_t priority;
    };
    std::vector<NeighbourState> m_NeighbourStates;
    // Per active agent, then per obstacle: the bounds the proximity grid takes of it (min x, min z,
    // max x, max z); per active agent: its shares of the grid's cell size along x and z.
    std::vector<float> m_GridBoxes;
    std::vector<float> m_GridTerms;
    // Per active agent, as the neighbour search leaves it: the active indices of its neighbours,
    // which avoidance reads of the agents it avoids instead of their records.
    struct NeighbourList
    {
        int count;
        int ids[8];
    };
    std::vector<NeighbourList> m_NeighbourLists;
    std::vector<uint8_t> m_Replans;      // per active agent: its path check asks for a new path
    std::vector<uint8_t> m_SlotActive;   // per agent slot: kCrowdAgentActive, which only AddAgent and RemoveAgent change
    std::vector<int> m_GridCandidates;   // per agent slot: its gridCandidates, read together to cut the slices
    std::vector<float> m_TopologyTimes;  // per agent slot: seconds since its corridor's topology was last optimised
    // Per agent slot: it walks a corridor of more than two polygons, as the path checks left it or
    // as the requests after them changed it (m_ChangedAgents: the agents they changed).
    std::vector<uint8_t> m_TopologyCandidates;
    std::vector<int> m_ChangedAgents;
    std::vector<float> m_CollidePositions; // two sets of active agents' positions, in and out of a collision pass
    JobSlice m_Slices[kMaxSlices]{};
    int m_SliceCount = 1;
    int m_JobCount = 1;
    int m_LastJobCount = 0;
    // The processors the process may run on, asked again when the number of job workers changes
    // (the question takes microseconds; a job queue is made for the processors there are).
    int m_UsableProcessors = 1;
    int m_UsableProcessorsWorkers = -1;
    int m_LastPhaseCount = 0;
    float m_Dt = 0;
};
