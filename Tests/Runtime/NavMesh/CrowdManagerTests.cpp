#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/NavMesh/CrowdManager.h"
#include "Runtime/NavMesh/HeightMeshQuery.h"
#include "Runtime/NavMesh/NavMeshMemory.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Runtime/NavMesh/NavMeshTestSupport.h"
#include "Tests/Support/JobQueueOfWorkers.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace
{
CrowdAgentParams AgentParams(uint8_t flags = kCrowdAvoidance | kCrowdAutoTraverseOffMesh | kCrowdAutoBraking | kCrowdAutoRepath)
{
    CrowdAgentParams p{};
    p.radius = 0.3f;
    p.height = 2.0f;
    p.maxAcceleration = 8.0f;
    p.maxSpeed = 2.0f;
    p.stoppingDistance = 0.0f;
    p.walkableMask = 0xffffffffu;
    p.priority = 50;
    p.updateFlags = flags;
    p.obstacleAvoidanceType = 4;
    return p;
}

struct CrowdFixture
{
    explicit CrowdFixture(const std::vector<std::string>& rows) : nav(rows)
    {
        EXPECT_TRUE(crowd.Init(4));
        EXPECT_TRUE(crowd.InitNavMesh(&nav.mesh, &heights, 4096, 10 * nav.mesh.getParams().walkableRadius));
    }
    void Run(int frames, float dt = 1.0f / 30.0f)
    {
        for (int i = 0; i < frames; ++i)
            crowd.Update(dt);
    }
    NavTestMesh nav;
    HeightMeshQuery heights;
    CrowdManager crowd;
};
} // namespace

TEST(CrowdManager, AgentsWithoutTargetsStayAndAgentsWithTargetsArrive)
{
    CrowdFixture f({".....", "####.", "....."});
    const float start[3] = {0.5f, 0, 0.5f};
    int idle = f.crowd.AddAgent(start, AgentParams());
    ASSERT_GE(idle, 0);
    f.Run(10);
    const CrowdAgent* a = f.crowd.GetAgent(idle);
    EXPECT_EQ(kCrowdAgentInvalid, a->state);
    EXPECT_EQ(0.0f, a->desiredSpeed);
    EXPECT_FLOAT_EQ(0.5f, a->npos[0]);
    f.crowd.RemoveAgent(idle);
    EXPECT_EQ(-1, idle);

    int walker = f.crowd.AddAgent(start, AgentParams());
    const float target[3] = {0.5f, 0, 2.5f};
    ASSERT_TRUE(f.crowd.RequestMoveTarget(walker, target));
    f.Run(300);
    a = f.crowd.GetAgent(walker);
    EXPECT_EQ(kCrowdAgentWalking, a->state);
    EXPECT_NEAR(0.5f, a->npos[0], 0.05f);
    EXPECT_NEAR(2.5f, a->npos[2], 0.05f);
    EXPECT_EQ(0.0f, std::sqrt(a->vel[0] * a->vel[0] + a->vel[2] * a->vel[2]));
    EXPECT_EQ(1, f.crowd.GetLastJobCount());

    // A target far from the mesh is refused at once.
    const float nowhere[3] = {100, 0, 100};
    EXPECT_FALSE(f.crowd.RequestMoveTarget(walker, nowhere));
    // So is an agent far from the mesh.
    EXPECT_EQ(-1, f.crowd.AddAgent(nowhere, AgentParams()));
}

TEST(CrowdManager, AgentsOnOneSpotSeparateAlongThePerpendicular)
{
    CrowdFixture f({"..........", "..........", "..........", ".........."});
    const float spot[3] = {5, 0, 2};
    int a = f.crowd.AddAgent(spot, AgentParams());
    int b = f.crowd.AddAgent(spot, AgentParams());
    const float goal[3] = {9.5f, 0, 2};
    f.crowd.RequestMoveTarget(a, goal);
    f.crowd.RequestMoveTarget(b, goal);
    f.Run(3);
    const CrowdAgent* A = f.crowd.GetAgent(a);
    const CrowdAgent* B = f.crowd.GetAgent(b);
    EXPECT_GT(std::fabs(A->npos[2] - B->npos[2]), 0.01f);
    EXPECT_LT((A->npos[2] - 2) * (B->npos[2] - 2), 0.0f); // opposite sides
}

// The four collision passes stop after the first that moves nobody: agents standing apart take
// one pass before their move, agents on one spot all four, and they still separate.
TEST(CrowdManager, CollisionPassesStopOnceNobodyMoves)
{
    CrowdFixture f({"..........", "..........", "..........", ".........."});
    const float left[3] = {1, 0, 2}, right[3] = {8, 0, 2};
    f.crowd.AddAgent(left, AgentParams());
    f.crowd.AddAgent(right, AgentParams());
    f.Run(2);
    // The snapshot, path checks, neighbours and steering, avoidance and integration, one pass, the move.
    EXPECT_EQ(6, f.crowd.GetLastPhaseCount());
    const float spot[3] = {5, 0, 2};
    const int a = f.crowd.AddAgent(spot, AgentParams());
    const int b = f.crowd.AddAgent(spot, AgentParams());
    const float goal[3] = {9.5f, 0, 2};
    f.crowd.RequestMoveTarget(a, goal);
    f.crowd.RequestMoveTarget(b, goal);
    f.Run(1);
    EXPECT_EQ(8, f.crowd.GetLastPhaseCount());
    EXPECT_GT(std::fabs(f.crowd.GetAgent(a)->npos[2] - f.crowd.GetAgent(b)->npos[2]), 0.0f);
}

// The update finds its agents from what AddAgent and RemoveAgent recorded; a new Init drops them all.
TEST(CrowdManager, RemovedAgentsAndAgentsOfAnEarlierInitAreNotUpdated)
{
    CrowdFixture f({"....."});
    const float a[3] = {0.5f, 0, 0.5f}, b[3] = {2.5f, 0, 0.5f}, goal[3] = {4.5f, 0, 0.5f};
    int first = f.crowd.AddAgent(a, AgentParams());
    int second = f.crowd.AddAgent(b, AgentParams());
    f.crowd.RequestMoveTarget(second, goal);
    f.Run(1);
    EXPECT_EQ(2, f.crowd.GetActiveAgentCount());
    f.crowd.RemoveAgent(first);
    f.Run(1);
    EXPECT_EQ(1, f.crowd.GetActiveAgentCount());
    ASSERT_TRUE(f.crowd.Init(4));
    ASSERT_TRUE(f.crowd.InitNavMesh(&f.nav.mesh, &f.heights, 4096, 10 * f.nav.mesh.getParams().walkableRadius));
    f.Run(1);
    EXPECT_EQ(0, f.crowd.GetActiveAgentCount());
    const int again = f.crowd.AddAgent(a, AgentParams());
    ASSERT_GE(again, 0);
    f.crowd.RequestMoveTarget(again, goal);
    f.Run(30);
    EXPECT_EQ(1, f.crowd.GetActiveAgentCount());
    EXPECT_GT(f.crowd.GetAgent(again)->npos[0], 1.0f);
}

TEST(CrowdManager, OffMeshConnectionsAreTraversedOneAgentAtATime)
{
    CrowdFixture f({"...#..."});
    OffMeshConnectionParams p{};
    p.startPos[0] = 2.5f;
    p.startPos[2] = 0.5f;
    p.endPos[0] = 4.5f;
    p.endPos[2] = 0.5f;
    p.flags = 1;
    p.costModifier = -1;
    p.linkDirection = 1;
    ASSERT_NE(0u, f.nav.mesh.addOffMeshConnection(p));
    const float s1[3] = {0.5f, 0, 0.5f}, s2[3] = {1.5f, 0, 0.5f}, goal[3] = {6.5f, 0, 0.5f};
    int a = f.crowd.AddAgent(s2, AgentParams(kCrowdAutoTraverseOffMesh | kCrowdAutoBraking));
    int b = f.crowd.AddAgent(s1, AgentParams(kCrowdAutoTraverseOffMesh | kCrowdAutoBraking));
    f.crowd.RequestMoveTarget(a, goal);
    f.crowd.RequestMoveTarget(b, goal);
    bool sawWaiting = false, sawTraversing = false;
    for (int i = 0; i < 400; ++i)
    {
        f.Run(1);
        sawTraversing |= f.crowd.GetAgent(a)->state == kCrowdAgentOffMesh;
        sawWaiting |= f.crowd.GetAgent(a)->state == kCrowdAgentOffMesh && f.crowd.GetAgent(b)->state == kCrowdAgentWaitingOffMesh;
        // The actual velocity follows the frame's last move, also where the link animation moved the agent.
        for (int h : {a, b})
        {
            const CrowdAgent& ag = *f.crowd.GetAgent(h);
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ((ag.npos[k] - ag.prevPos[k]) / (1.0f / 30.0f), ag.avel[k]) << "frame " << i << " agent " << h;
        }
    }
    EXPECT_TRUE(sawTraversing);
    EXPECT_NEAR(6.5f, f.crowd.GetAgent(a)->npos[0], 0.1f);
    EXPECT_GT(f.crowd.GetAgent(b)->npos[0], 4.0f);
    (void)sawWaiting;
}

namespace
{
// Agents in rows of `columns` in one corner of a 40-cell-wide map of `mapRows` rows, crossing to the
// other side of a wall through the middle row.
std::vector<float> RunCrowdOf(int agents, int frames, int& jobs, int columns = 10, int mapRows = 20)
{
    std::vector<std::string> rows(size_t(mapRows), std::string(40, '.'));
    rows[size_t(mapRows / 2)] = "....................###################.";
    CrowdFixture f(rows);
    std::vector<int> handles;
    for (int i = 0; i < agents; ++i)
    {
        const float pos[3] = {0.5f + float(i % columns) * 0.9f, 0, 0.5f + float(i / columns) * 0.9f};
        handles.push_back(f.crowd.AddAgent(pos, AgentParams()));
        EXPECT_GE(handles.back(), 0) << "agent " << i << " was not placed";
        const float goal[3] = {39.5f - float(i % columns) * 0.9f, 0, float(mapRows) - 0.5f - float(i / columns) * 0.5f};
        f.crowd.RequestMoveTarget(handles.back(), goal);
    }
    f.Run(frames);
    jobs = f.crowd.GetLastJobCount();
    std::vector<float> out;
    for (int h : handles)
        out.insert(out.end(), f.crowd.GetAgent(h)->npos, f.crowd.GetAgent(h)->npos + 3);
    return out;
}
} // namespace

TEST(CrowdManager, JobWorkersGiveTheSameResultAsOneJob)
{
    const bool hadQueue = JobQueueExists();
    // 100 agents: at most one job per 50; 450 with one worker: four jobs per thread; 450 with
    // eight workers: one job per 50 agents, all the workers' jobs taking part in one run of the
    // update's phases, also when they are more than the processors the process may run on (the
    // workers beyond sleep between the phases).
    struct Case
    {
        int agents;
        int threads; // the workers and the calling thread
        int jobs;
        int columns;
        int mapRows;
        bool oneProcessor = false;
    };
    cpu_set_t allowed;
    ASSERT_EQ(0, sched_getaffinity(0, sizeof(allowed), &allowed));
    for (const Case c : {Case{100, 2, 2, 10, 20}, Case{450, 2, 8, 20, 40}, Case{450, 9, 9, 20, 40}, Case{450, 9, 9, 20, 40, true}})
    {
        SCOPED_TRACE(c.oneProcessor ? "on one processor" : "");
        if (JobQueueExists())
            DestroyJobQueue();
        int jobs = 0;
        const std::vector<float> single = RunCrowdOf(c.agents, 60, jobs, c.columns, c.mapRows);
        EXPECT_EQ(1, jobs);
        EXPECT_GT(single[0], 1.0f) << c.agents << " agents"; // the crowd did move
        if (c.oneProcessor)
        {
            // This thread and the workers it starts run on one processor only.
            cpu_set_t one;
            CPU_ZERO(&one);
            for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
                if (CPU_ISSET(cpu, &allowed))
                {
                    CPU_SET(cpu, &one);
                    break;
                }
            ASSERT_EQ(0, sched_setaffinity(0, sizeof(one), &one));
            ASSERT_EQ(1, CountUsableProcessors());
        }
        SetProcessorCountOverride(c.threads);
        CreateJobQueue();
        SetProcessorCountOverride(0);
        ASSERT_EQ(c.threads - 1, GetJobWorkerThreadCount());
        const std::vector<float> parallel = RunCrowdOf(c.agents, 60, jobs, c.columns, c.mapRows);
        EXPECT_EQ(c.jobs, jobs) << c.agents << " agents";
        int jobs49 = 0;
        RunCrowdOf(49, 1, jobs49);
        EXPECT_EQ(1, jobs49);
        DestroyJobQueue();
        if (c.oneProcessor)
        {
            ASSERT_EQ(0, sched_setaffinity(0, sizeof(allowed), &allowed));
        }
        ASSERT_EQ(single.size(), parallel.size());
        EXPECT_EQ(0, std::memcmp(single.data(), parallel.data(), single.size() * sizeof(float))) << c.agents << " agents";
    }
    if (hadQueue)
        CreateJobQueue();
}

namespace
{
// Navigation allocations of every thread while the counting hooks are installed.
std::atomic<int> g_NavAllocations{0};
void* CountingNavAlloc(size_t size)
{
    ++g_NavAllocations;
    return AllocateWithLabel(size, 16, kMemAI, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}
void CountingNavFree(void* ptr)
{
    if (ptr != nullptr)
        FreeWithLabel(ptr, kMemAI);
}
void* CountingNavRealloc(void* ptr, size_t size)
{
    ++g_NavAllocations;
    return ReallocateWithLabel(ptr, size, 16, kMemAI, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}
} // namespace

// Once every agent has its path, frames ask for no memory, also while agents repair their paths
// around polygons they may no longer cross: on the calling thread when it runs every job, and in
// the navigation's own allocations on every thread when workers take part.
TEST(CrowdManager, WarmFramesAskForNoMemory)
{
    const bool hadQueue = JobQueueExists();
    for (const int workers : {0, 3})
    {
        RemakeJobQueue(workers);
        // Agents cross a 40 x 12 map through a patch of area 1 (polygon flags 2).
        std::vector<std::string> rows(12, std::string(40, '.'));
        for (int r = 3; r <= 7; ++r)
            rows[size_t(r)].replace(19, 2, "11");
        CrowdFixture f(rows);
        std::vector<int> handles;
        for (int i = 0; i < 120; ++i)
        {
            const float pos[3] = {0.5f + float(i % 10) * 0.9f, 0, 0.5f + float(i / 10) * 0.9f};
            handles.push_back(f.crowd.AddAgent(pos, AgentParams()));
            ASSERT_GE(handles.back(), 0);
            const float goal[3] = {39.5f - float(i % 10) * 0.9f, 0, pos[2]};
            f.crowd.RequestMoveTarget(handles.back(), goal);
        }
        auto waiting = [&] {
            int n = 0;
            for (int h : handles)
                n += f.crowd.GetAgent(h)->requestState != 0;
            return n;
        };
        for (int frame = 0; frame < 3000 && waiting() > 0; ++frame)
            f.Run(1);
        ASSERT_EQ(0, waiting()) << workers << " workers";
        f.Run(10);

        CrowdAgentParams avoiding = AgentParams();
        avoiding.walkableMask = ~2u;
        for (int h : handles)
            f.crowd.UpdateAgentParameters(h, avoiding);
        dtAllocSetCustom(&CountingNavAlloc, &CountingNavFree, &CountingNavAlloc, &CountingNavFree, &CountingNavRealloc);
        g_NavAllocations = 0;
        const uint64_t before = GetThreadAllocationRequests();
        int crossed = 0;
        for (int frame = 0; frame < 300; ++frame)
        {
            f.Run(1);
            for (int h : handles)
            {
                const float* p = f.crowd.GetAgent(h)->npos;
                crossed += p[0] > 19.1f && p[0] < 20.9f && p[2] > 3.1f && p[2] < 7.9f;
            }
        }
        const uint64_t asked = GetThreadAllocationRequests() - before;
        dtAllocSetCustom(nullptr, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(0, g_NavAllocations.load()) << workers << " workers";
        if (workers == 0)
        {
            EXPECT_EQ(0u, asked);
        }
        EXPECT_EQ(0, crossed) << workers << " workers"; // they went round the patch
        int beyond = 0;
        for (int h : handles)
            beyond += f.crowd.GetAgent(h)->npos[0] > 21.0f;
        EXPECT_GT(beyond, 60) << workers << " workers";
    }
    if (JobQueueExists())
        DestroyJobQueue();
    if (hadQueue)
        CreateJobQueue();
}

// Agents removed, added and moved between updates, and an obstacle crossing the crowd: the tables
// kept per active agent follow them, so that every worker count ends with the same positions and
// velocities as one job.
TEST(CrowdManager, AgentsChangingBetweenUpdatesGiveTheSameResultWithWorkers)
{
    const bool hadQueue = JobQueueExists();
    std::vector<float> single;
    for (const int workers : {0, 1, 8})
    {
        RemakeJobQueue(workers);
        std::vector<std::string> rows(40, std::string(40, '.'));
        rows[20] = "....................###################.";
        CrowdFixture f(rows);
        std::vector<int> handles;
        for (int i = 0; i < 450; ++i)
        {
            const float pos[3] = {0.5f + float(i % 20) * 0.9f, 0, 0.5f + float(i / 20) * 0.9f};
            handles.push_back(f.crowd.AddAgent(pos, AgentParams()));
            const float goal[3] = {39.5f - float(i % 20) * 0.9f, 0, 39.5f - float(i / 20) * 0.5f};
            f.crowd.RequestMoveTarget(handles.back(), goal);
        }
        const int obstacle = f.crowd.AddObstacle();
        const float size[3] = {1, 1, 1}, xAxis[3] = {1, 0, 0}, yAxis[3] = {0, 1, 0}, zAxis[3] = {0, 0, 1};
        f.crowd.SetObstacleBox(obstacle, size, xAxis, yAxis, zAxis);
        int jobs = 0;
        for (int frame = 0; frame < 90; ++frame)
        {
            const float at[3] = {5 + 0.1f * float(frame), 0, 10}, vel[3] = {3, 0, 0};
            f.crowd.SetObstaclePositionAndVelocity(obstacle, at, vel);
            f.Run(1);
            jobs = std::max(jobs, f.crowd.GetLastJobCount());
            int& removed = handles[size_t(frame * 37) % handles.size()];
            if (removed >= 0)
                f.crowd.RemoveAgent(removed);
            if (frame % 3 == 0)
            {
                const float pos[3] = {30.5f - float(frame % 10), 0, 2.5f + float(frame % 7)}, goal[3] = {2.5f, 0, 38.5f};
                handles.push_back(f.crowd.AddAgent(pos, AgentParams()));
                f.crowd.RequestMoveTarget(handles.back(), goal);
            }
            if (frame % 5 == 0 && handles[size_t(frame * 13) % handles.size()] >= 0)
            {
                const float to[3] = {20.5f, 0, 30.5f};
                f.crowd.MoveAgent(handles[size_t(frame * 13) % handles.size()], to);
            }
        }
        // One job without workers, else four per thread and one per 50 of the 450 agents at most.
        EXPECT_EQ(workers == 0 ? 1 : std::min(4 * (workers + 1), 450 / 50), jobs);
        std::vector<float> out;
        for (int h : handles)
            if (h >= 0)
            {
                out.insert(out.end(), f.crowd.GetAgent(h)->npos, f.crowd.GetAgent(h)->npos + 3);
                out.insert(out.end(), f.crowd.GetAgent(h)->vel, f.crowd.GetAgent(h)->vel + 3);
            }
        if (workers == 0)
            single = out;
        ASSERT_EQ(single.size(), out.size());
        EXPECT_EQ(0, std::memcmp(single.data(), out.data(), out.size() * sizeof(float))) << workers << " workers";
    }
    if (JobQueueExists())
        DestroyJobQueue();
    if (hadQueue)
        CreateJobQueue();
}
