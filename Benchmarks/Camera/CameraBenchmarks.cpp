// Camera culling of 10,000 scene nodes and the render-queue sort of 10,000 records, each beside the
// plain loop it is measured against in the same run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Camera/RenderQueueSort.h"
#include "Runtime/Lighting/BaseRenderer.h"
#include "Runtime/Lighting/RendererScene.h"
#include "Runtime/Lighting/SceneCulling.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Threads/Thread.h"

namespace
{
constexpr int kNodes = 10000;

class BenchRenderer : public BaseRenderer
{
public:
    explicit BenchRenderer(const AABB& box) : BaseRenderer(kRendererMesh) { m_TransformInfo.worldAABB = box; }
    void UpdateTransformInfo() override {}
    void Render(int, const Quillon::ChannelAssigns&) override {}
    int GetMaterialCount() const override { return 0; }
    Material* GetMaterial(int) const override { return nullptr; }
    int GetLayer() const override { return 0; }
};

struct CullingWorld
{
    RendererScene scene;
    std::vector<std::unique_ptr<BenchRenderer>> renderers;
    SceneCullingParameters parameters;

    CullingWorld()
    {
        std::mt19937 random(11);
        std::uniform_real_distribution<float> spread(-100.0f, 100.0f);
        for (int i = 0; i < kNodes; ++i)
        {
            renderers.push_back(std::make_unique<BenchRenderer>(AABB(Vector3f(spread(random), spread(random), spread(random)), Vector3f(1, 1, 1))));
            scene.AddNode(renderers.back().get(), 0, AABB(renderers.back()->GetTransformInfo().worldAABB));
        }
        // A 90-degree frustum looking along +z from the origin, far at 150: about a sixth of the nodes pass.
        const float k = 0.70710678f;
        parameters.planes[0] = SceneCullPlane{k, 0, k, 0};
        parameters.planes[1] = SceneCullPlane{-k, 0, k, 0};
        parameters.planes[2] = SceneCullPlane{0, k, k, 0};
        parameters.planes[3] = SceneCullPlane{0, -k, k, 0};
        parameters.planes[4] = SceneCullPlane{0, 0, 1, -0.3f};
        parameters.planes[5] = SceneCullPlane{0, 0, -1, 150};
        parameters.planeCount = 6;
        parameters.layerCullMode = kLayerCullPlanar;
        parameters.farPlaneNormal = Vector3f(0, 0, -1);
        for (float& d : parameters.layerCullDistances)
            d = 150;
    }
};

// The job queue, with ZORVO_BENCH_WORKERS worker threads when that is set (the machine may be
// shared), and ZORVO_BENCH_LOOKOUTS lookouts polling ZORVO_BENCH_LOOKOUT_US microseconds.
void EnsureBenchJobQueue()
{
    if (JobQueueExists())
        return;
    if (const char* workers = std::getenv("ZORVO_BENCH_WORKERS"))
        SetProcessorCountOverride(std::atoi(workers) + 1);
    const char* lookouts = std::getenv("ZORVO_BENCH_LOOKOUTS");
    const char* lookoutUs = std::getenv("ZORVO_BENCH_LOOKOUT_US");
    SetJobLookoutWorkers(lookouts ? std::atoi(lookouts) : GetJobLookoutWorkerCount(),
                         lookoutUs ? std::atof(lookoutUs) * 1e-6 : GetJobLookoutPollSeconds());
    CreateJobQueue();
}

double ProcessCpuSeconds()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double Median(std::vector<double>& values)
{
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
    return values[values.size() / 2];
}

CullingWorld& GetCullingWorld()
{
    static CullingWorld world;
    return world;
}

// The plain loop: every box against the six planes, survivors written in order.
int CullPlainBoxLoop(const CullingWorld& world, int32_t* out)
{
    const AABB* boxes = world.scene.GetBoxes();
    int count = 0;
    for (int i = 0; i < kNodes; ++i)
        if (IsBoxInsidePlanes(boxes[i], world.parameters.planes, 6))
            out[count++] = i;
    return count;
}

void BM_CullPlainBoxLoop(benchmark::State& state)
{
    CullingWorld& world = GetCullingWorld();
    std::vector<int32_t> out(kNodes);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(CullPlainBoxLoop(world, out.data()));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CullPlainBoxLoop);

// The node culling of a camera on the calling thread: layer and LOD, planes, layer distance.
void BM_CullNodesSingleThread(benchmark::State& state)
{
    CullingWorld& world = GetCullingWorld();
    std::vector<int32_t> out(kNodes);
    for (auto _ : state)
    {
        IndexList list{out.data(), 0, kNodes};
        CullNodeRange(world.parameters, world.scene.GetNodes(), world.scene.GetBoxes(), 0, kNodes, list);
        benchmark::DoNotOptimize(list.size);
    }
}
BENCHMARK(BM_CullNodesSingleThread);

// The same split over the worker threads and joined.
void BM_CullNodesJobs(benchmark::State& state)
{
    EnsureBenchJobQueue();
    CullingWorld& world = GetCullingWorld();
    dynamic_array<int32_t> visible;
    for (auto _ : state)
    {
        CullSceneNodes(world.parameters, world.scene, visible);
        benchmark::DoNotOptimize(visible.size());
    }
    state.counters["workers"] = GetJobWorkerThreadCount();
}
BENCHMARK(BM_CullNodesJobs)->UseRealTime();

// The plain loop, the culling with jobs and the same culling on the calling thread alone measured in
// turn, so that all see the same load on a shared machine: the counters are each one's median in
// microseconds, the ratio of the jobs' median to the plain loop's ("ratio") and to one thread's
// culling ("ratioOneThread"), each after the same idle time.
// Argument 1: the process has been idle for a millisecond before each of the two, the workers too
// (an unmeasured culling runs before the idle millisecond that precedes the measured one, so that
// the plain loop does not count as the workers' idle time; the caches and processors are as cold).
// Argument 2: as 1 without that culling, so that the workers have been idle for two milliseconds
// and the plain loop.
void BM_CullJobsAgainstPlainLoop(benchmark::State& state)
{
    EnsureBenchJobQueue();
    CullingWorld& world = GetCullingWorld();
    std::vector<int32_t> out(kNodes);
    dynamic_array<int32_t> visible;
    const int mode = int(state.range(0));
    std::vector<double> plainUs, jobsUs, oneThreadUs;
    auto idle = [&state, mode] {
        if (mode != 0)
        {
            state.PauseTiming();
            ThreadSleep(0.001);
            state.ResumeTiming();
        }
    };
    for (auto _ : state)
    {
        idle();
        const auto plainStart = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(CullPlainBoxLoop(world, out.data()));
        benchmark::ClobberMemory();
        const auto plainEnd = std::chrono::steady_clock::now();
        if (mode == 1)
            CullSceneNodes(world.parameters, world.scene, visible);
        idle();
        const auto jobsStart = std::chrono::steady_clock::now();
        CullSceneNodes(world.parameters, world.scene, visible);
        benchmark::ClobberMemory();
        const auto jobsEnd = std::chrono::steady_clock::now();
        idle();
        const auto oneStart = std::chrono::steady_clock::now();
        IndexList list{out.data(), 0, kNodes};
        CullNodeRange(world.parameters, world.scene.GetNodes(), world.scene.GetBoxes(), 0, kNodes, list);
        benchmark::DoNotOptimize(list.size);
        benchmark::ClobberMemory();
        const auto oneEnd = std::chrono::steady_clock::now();
        jobsUs.push_back(std::chrono::duration<double, std::micro>(jobsEnd - jobsStart).count());
        plainUs.push_back(std::chrono::duration<double, std::micro>(plainEnd - plainStart).count());
        oneThreadUs.push_back(std::chrono::duration<double, std::micro>(oneEnd - oneStart).count());
    }
    const double plain = Median(plainUs);
    const double jobs = Median(jobsUs);
    const double oneThread = Median(oneThreadUs);
    state.counters["plainUs"] = plain;
    state.counters["jobsUs"] = jobs;
    state.counters["oneThreadUs"] = oneThread;
    state.counters["ratio"] = jobs / plain;
    state.counters["ratioOneThread"] = jobs / oneThread;
    state.counters["workers"] = GetJobWorkerThreadCount();
    state.counters["lookouts"] = GetJobLookoutWorkerCount();
}
BENCHMARK(BM_CullJobsAgainstPlainLoop)->Arg(0)->Arg(1)->Arg(2)->UseRealTime();

// What idle workers cost: a loop of frames, each a culling and then an idle gap of the argument's
// microseconds, for a second. Counters: the process's processor time per second of the loop
// ("cores", the main thread's own culling included), the same for one thread's plain loop in
// place of the jobs ("plainCores"), and the median culling in microseconds.
void BM_CullFrameLoopProcessorTime(benchmark::State& state)
{
    EnsureBenchJobQueue();
    CullingWorld& world = GetCullingWorld();
    std::vector<int32_t> out(kNodes);
    dynamic_array<int32_t> visible;
    const double gap = double(state.range(0)) * 1e-6;
    std::vector<double> jobsUs;
    double cores = 0, plainCores = 0;
    for (auto _ : state)
    {
        for (int pass = 0; pass < 2; ++pass)
        {
            const bool plain = pass == 1;
            const double cpuStart = ProcessCpuSeconds();
            const auto wallStart = std::chrono::steady_clock::now();
            while (std::chrono::steady_clock::now() - wallStart < std::chrono::seconds(1))
            {
                const auto start = std::chrono::steady_clock::now();
                if (plain)
                    benchmark::DoNotOptimize(CullPlainBoxLoop(world, out.data()));
                else
                    CullSceneNodes(world.parameters, world.scene, visible);
                benchmark::ClobberMemory();
                if (!plain)
                    jobsUs.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
                ThreadSleep(gap);
            }
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
            (plain ? plainCores : cores) += (ProcessCpuSeconds() - cpuStart) / wall;
        }
    }
    state.counters["cores"] = cores / double(state.iterations());
    state.counters["plainCores"] = plainCores / double(state.iterations());
    state.counters["jobsUs"] = Median(jobsUs);
    state.counters["workers"] = GetJobWorkerThreadCount();
    state.counters["lookouts"] = GetJobLookoutWorkerCount();
}
BENCHMARK(BM_CullFrameLoopProcessorTime)->Arg(1000)->Arg(4000)->Arg(16000)->Iterations(1)->UseRealTime();

// What a round of jobs costs with no work in them: scheduling, waking the workers, waiting.
void BM_JobRoundTripEmpty(benchmark::State& state)
{
    EnsureBenchJobQueue();
    const int jobs = int(state.range(0));
    for (auto _ : state)
    {
        JobFence fence;
        ScheduleJobForEach(fence, [](void*, unsigned) {}, nullptr, jobs);
        CompleteJob(fence);
    }
    state.counters["workers"] = GetJobWorkerThreadCount();
}
BENCHMARK(BM_JobRoundTripEmpty)->Arg(2)->Arg(4)->Arg(8)->UseRealTime();

// The node culling split into a given number of equal jobs (the join left out).
struct BenchCullSplit
{
    const CullingWorld* world;
    int32_t* out;
    int perJob;
    std::thread::id mainThread;
    std::atomic<int> onMain{0};
    // Per round: when the jobs were scheduled; summed over rounds: nanoseconds of job work on the
    // main thread and on workers, and how long after scheduling the first worker job began.
    std::chrono::steady_clock::time_point scheduled;
    std::atomic<int64_t> mainNs{0}, workerNs{0}, workerNodes{0}, mainNodes{0}, firstWorkerDelayNs{0};
    std::atomic<bool> workerStarted{false};
};
void BenchCullSplitJob(void* userData, unsigned index)
{
    BenchCullSplit& data = *static_cast<BenchCullSplit*>(userData);
    const auto start = std::chrono::steady_clock::now();
    const bool onMain = std::this_thread::get_id() == data.mainThread;
    if (onMain)
        data.onMain.fetch_add(1, std::memory_order_relaxed);
    else if (!data.workerStarted.exchange(true))
        data.firstWorkerDelayNs.fetch_add(std::chrono::duration_cast<std::chrono::nanoseconds>(start - data.scheduled).count());
    const int first = int(index) * data.perJob;
    const int end = std::min(kNodes, first + data.perJob);
    IndexList list{data.out + first, 0, end - first};
    CullNodeRange(data.world->parameters, data.world->scene.GetNodes(), data.world->scene.GetBoxes(), first, end, list);
    const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    (onMain ? data.mainNs : data.workerNs).fetch_add(ns, std::memory_order_relaxed);
    (onMain ? data.mainNodes : data.workerNodes).fetch_add(end - first, std::memory_order_relaxed);
}
void BM_CullNodesJobCount(benchmark::State& state)
{
    EnsureBenchJobQueue();
    CullingWorld& world = GetCullingWorld();
    std::vector<int32_t> out(kNodes);
    const int jobs = int(state.range(0));
    const int flags = int(state.range(1));
    BenchCullSplit data;
    data.world = &world;
    data.out = out.data();
    data.perJob = (kNodes + jobs - 1) / jobs;
    data.mainThread = std::this_thread::get_id();
    const bool afterIdle = state.range(2) != 0;
    int64_t rounds = 0;
    for (auto _ : state)
    {
        if (afterIdle)
        {
            state.PauseTiming();
            ThreadSleep(0.001);
            state.ResumeTiming();
        }
        JobFence fence;
        data.workerStarted.store(false);
        data.scheduled = std::chrono::steady_clock::now();
        ScheduleJobForEach(fence, &BenchCullSplitJob, &data, jobs, nullptr, flags);
        CompleteJob(fence);
        benchmark::ClobberMemory();
        ++rounds;
    }
    state.counters["workers"] = GetJobWorkerThreadCount();
    // Share of the jobs the waiting main thread ran itself.
    state.counters["onMain"] = rounds > 0 ? double(data.onMain.load()) / double(rounds * jobs) : 0.0;
    // Work per node where it ran, and the wake-up delay of the first worker (per round it woke).
    state.counters["nsPerNodeMain"] = data.mainNodes.load() > 0 ? double(data.mainNs.load()) / double(data.mainNodes.load()) : 0.0;
    state.counters["nsPerNodeWorker"] = data.workerNodes.load() > 0 ? double(data.workerNs.load()) / double(data.workerNodes.load()) : 0.0;
    state.counters["workerDelayUs"] = rounds > 0 ? double(data.firstWorkerDelayNs.load()) / 1000.0 / double(rounds) : 0.0;
}
// Second argument: the schedule flags (0 the group waits for a worker to expand it, 1 its jobs are
// ready at once); third: 1 when the process has been idle for a millisecond before each round.
BENCHMARK(BM_CullNodesJobCount)->ArgsProduct({{1, 2, 4, 8, 16}, {0, 1}, {0, 1}})->UseRealTime();

struct SortWorld
{
    std::vector<RenderQueueEntry> entries;
    std::vector<RenderPassSortRecord> records;
    SortWorld()
    {
        std::mt19937 random(5);
        for (int i = 0; i < kNodes; ++i)
        {
            RenderQueueEntry e{};
            e.queue = int16_t(2000 + (random() % 3) * 100);
            e.sortDistance = -float(random() % 100000);
            e.staticBatchIndex = int32_t(random() % 4);
            e.lightmapIndices = 0xFFFFFFFFu;
            e.sortingLayerKey = 0x80008000u;
            e.rendererSortValue = uint16_t(random() % 8);
            entries.push_back(e);
            records.push_back(RenderPassSortRecord{nullptr, i, uint32_t(kForwardFirstPassBit | (random() % 2))});
        }
    }
};

SortWorld& GetSortWorld()
{
    static SortWorld world;
    return world;
}

void BM_SortStdSort(benchmark::State& state)
{
    SortWorld& world = GetSortWorld();
    std::vector<RenderPassSortRecord> records;
    ForwardOpaqueOrder order{world.entries.data(), true};
    for (auto _ : state)
    {
        records = world.records;
        std::sort(records.begin(), records.end(), order);
        benchmark::DoNotOptimize(records.data());
    }
}
BENCHMARK(BM_SortStdSort)->UseRealTime();

void BM_SortRenderQueueSerial(benchmark::State& state)
{
    SortWorld& world = GetSortWorld();
    std::vector<RenderPassSortRecord> records;
    ForwardOpaqueOrder order{world.entries.data(), true};
    for (auto _ : state)
    {
        records = world.records;
        SortSerial(records.data(), records.size(), order);
        benchmark::DoNotOptimize(records.data());
    }
}
BENCHMARK(BM_SortRenderQueueSerial)->UseRealTime();

void BM_SortRenderQueueParallel(benchmark::State& state)
{
    if (!JobQueueExists())
        CreateJobQueue();
    SortWorld& world = GetSortWorld();
    std::vector<RenderPassSortRecord> records;
    ForwardOpaqueOrder order{world.entries.data(), true};
    for (auto _ : state)
    {
        records = world.records;
        JobFence done;
        SortParallel(records.data(), records.size(), order, done);
        CompleteJob(done);
        benchmark::DoNotOptimize(records.data());
    }
}
BENCHMARK(BM_SortRenderQueueParallel)->UseRealTime();
// A round of sixteen 10-microsecond jobs after an idle millisecond (the workers asleep): the time the
// scheduling thread spends in the scheduling call (waking workers) and the whole round, medians in
// microseconds.
void BM_JobRoundAfterIdle(benchmark::State& state)
{
    EnsureBenchJobQueue();
    std::vector<double> scheduleUs, roundUs;
    for (auto _ : state)
    {
        state.PauseTiming();
        ThreadSleep(0.001);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        JobFence fence;
        ScheduleJobForEach(
            fence,
            [](void*, unsigned) {
                const auto begin = std::chrono::steady_clock::now();
                while (std::chrono::steady_clock::now() - begin < std::chrono::microseconds(10))
                {
                }
            },
            nullptr, 16, nullptr, kJobScheduleReadyNow);
        const auto scheduled = std::chrono::steady_clock::now();
        CompleteJob(fence);
        const auto end = std::chrono::steady_clock::now();
        scheduleUs.push_back(std::chrono::duration<double, std::micro>(scheduled - start).count());
        roundUs.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    state.counters["scheduleUs"] = Median(scheduleUs);
    state.counters["roundUs"] = Median(roundUs);
    state.counters["workers"] = GetJobWorkerThreadCount();
}
BENCHMARK(BM_JobRoundAfterIdle)->UseRealTime();
} // namespace

ZORVO_BENCHMARK_MAIN()
