// The routine runner stepping 1,000 routines for 100 frames beside the engine's own coroutines
// doing the same on one behaviour, and a plain list of the same routines resumed once per frame
// (the same frames run, so the three differ only in how the routines are kept and resumed).

#include "Game/Behaviour/CoroutineMgr.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

#include "Benchmarks/Support/BenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace BenchScripts
{
class CoroutineHost : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(CoroutineHost, ZorvoEngine::MonoBehaviour)
};
} // namespace BenchScripts
ZORVO_DEFINE_CLASS_IN(BenchScripts::CoroutineHost, "Assembly-CSharp.dll", "", "CoroutineHost") {}

namespace
{
constexpr int kRoutines = 1000;
constexpr int kFrames = 100;

System::Ref<System::IEnumerator> Steps(int* counter)
{
    for (int i = 0; i < kFrames; ++i)
    {
        ++*counter;
        co_yield nullptr;
    }
}

void EngineCoroutinesBench(benchmark::State& state)
{
    BehaviourTest::StartEngine();
    System::Ref<ZorvoEngine::GameObject> go = System::New<ZorvoEngine::GameObject>(System::String::New("Host"));
    System::Ref<BenchScripts::CoroutineHost> host = go->AddComponent<BenchScripts::CoroutineHost>();
    int counter = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kRoutines; ++i)
            host->StartCoroutine(Steps(&counter));
        BehaviourTest::Frames(kFrames + 1);
    }
    benchmark::DoNotOptimize(counter);
    ZorvoEngine::ObjectAPI::DestroyImmediate(System::Ref<ZorvoEngine::Object>(go.Get()));
}
BENCHMARK(EngineCoroutinesBench)->Unit(benchmark::kMillisecond);

void CoroutineMgrBench(benchmark::State& state)
{
    BehaviourTest::StartEngine();
    int counter = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kRoutines; ++i)
            Game::CoroutineMgr::Start(Steps(&counter));
        BehaviourTest::Frames(kFrames + 1);
    }
    benchmark::DoNotOptimize(counter);
    state.counters["pooled"] = Game::CoroutineMgr::PooledCount();
}
BENCHMARK(CoroutineMgrBench)->Unit(benchmark::kMillisecond);

void PlainResumptionListBench(benchmark::State& state)
{
    BehaviourTest::StartEngine();
    int counter = 0;
    std::vector<System::Ref<System::IEnumerator>> live;
    live.reserve(kRoutines);
    for (auto _ : state)
    {
        for (int i = 0; i < kRoutines; ++i)
            live.push_back(Steps(&counter));
        for (int frame = 0; frame < kFrames + 1; ++frame)
        {
            BehaviourTest::Frames(1);
            size_t kept = 0;
            for (size_t i = 0; i < live.size(); ++i)
                if (live[i]->MoveNext())
                    live[kept++] = std::move(live[i]);
            live.resize(kept);
        }
    }
    benchmark::DoNotOptimize(counter);
}
BENCHMARK(PlainResumptionListBench)->Unit(benchmark::kMillisecond);
} // namespace

ZORVO_BENCHMARK_MAIN()
