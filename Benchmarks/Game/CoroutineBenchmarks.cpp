// The routine runner stepping 1,000 routines for 100 frames beside the engine's own coroutines
// doing the same on one behaviour.

#include "Game/Behaviour/CoroutineMgr.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

#include <benchmark/benchmark.h>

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
} // namespace

BENCHMARK_MAIN();
