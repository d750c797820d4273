// A dispatch on the event hub to 100 listeners against a vector of 100 std::function calls doing
// the same work. Figure: BM_HubDispatch100 within 5x of BM_FunctionVector100.
#include "Game/UI/Hub/EventHub.h"
#include "Platform/Managed/Runtime.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
const bool g_HubBenchRuntime = (System::RuntimeInitialize("Hub Benchmark Domain"), true);

struct Counter final : Game::IEventListener<Game::StateCode>
{
    int64_t sum = 0;
    void OnEvent(const Game::StateCode& code) override { sum += static_cast<int32_t>(code); }
};

void BM_HubDispatch100(benchmark::State& state)
{
    Game::EventHub::Release();
    Game::EventHub* hub = Game::EventHub::Instance();
    std::vector<std::unique_ptr<Counter>> listeners;
    for (int i = 0; i < 100; ++i)
    {
        listeners.push_back(std::make_unique<Counter>());
        hub->AddStateCodeListener(listeners.back().get());
    }
    int32_t code = 0;
    for (auto _ : state)
        hub->DispatchStateCode(++code);
    benchmark::DoNotOptimize(listeners[99]->sum);
    for (auto& l : listeners)
        hub->RemoveStateCodeListener(l.get());
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_HubDispatch100);

void BM_FunctionVector100(benchmark::State& state)
{
    std::vector<std::unique_ptr<Counter>> listeners;
    std::vector<std::function<void(int32_t)>> calls;
    for (int i = 0; i < 100; ++i)
    {
        listeners.push_back(std::make_unique<Counter>());
        Counter* c = listeners.back().get();
        calls.push_back([c](int32_t v) { c->sum += v; });
    }
    int32_t code = 0;
    for (auto _ : state)
    {
        ++code;
        for (const auto& f : calls)
            f(code);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(listeners[99]->sum);
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_FunctionVector100);
} // namespace
