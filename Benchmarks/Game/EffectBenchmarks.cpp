// The effect manager's frame step over 2,000 live effects (each playing until stopped), against a
// plain loop over the same timers (flags, start time and duration in an array, the same tests). The
// step allocates nothing: it walks the active list by index, copies references and empties a list
// that keeps its storage.

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Game/Behaviour/GameClock.h"
#include "Game/Login/SettingsStore.h"
#include "Game/Scene/EffectData.h"
#include "Game/Scene/EffectManager.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using Game::EffectData;
using Game::EffectManager;
using System::Ref;

constexpr int kEffects = 2000;

// 2,000 placeholder effects (full effects off) in the active list, each set to play until stopped
// and past its first step, so that every step looks at every one of them.
void EnsureEffects()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    BehaviourTest::StartEngine();
    Game::SettingsStore::Instance()->SetOption(6, false);
    EffectManager* manager = EffectManager::Instance().Get();
    for (int i = 0; i < kEffects; ++i)
        manager->PlayEffect(1, static_cast<uint16_t>(100 + i % 50), false, nullptr);
    BehaviourTest::Frames(1);
    for (const Ref<EffectData>& effect : EffectManager::ActiveEffects())
        effect->duration = 0;
    EffectManager::Tick();
    EffectManager::Purge();
}

void BM_EffectFrameStep2000(benchmark::State& state)
{
    EnsureEffects();
    if (EffectManager::ActiveEffects().size() != kEffects)
    {
        state.SkipWithError("the effects did not become active");
        return;
    }
    for (auto _ : state)
    {
        EffectManager::Tick();
        EffectManager::Purge();
    }
}
BENCHMARK(BM_EffectFrameStep2000)->Unit(benchmark::kMicrosecond);

// The same timers as plain records.
struct PlainTimer
{
    uint8_t flags;
    float startTime;
    float duration;
};

void BM_PlainTimerLoop2000(benchmark::State& state)
{
    EnsureEffects();
    std::vector<PlainTimer> timers(kEffects, PlainTimer{1, 0.0f, 0.0f});
    int finished = 0;
    for (auto _ : state)
    {
        for (PlainTimer& t : timers)
        {
            if (t.flags & 2)
                ++finished;
            else if (t.flags & 1)
            {
                if (!(t.flags & 64) && t.duration > 0 && Game::GameClock::Time() >= t.startTime + t.duration)
                    t.flags &= static_cast<uint8_t>(~1);
                if (!(t.flags & 1))
                    ++finished;
            }
            else if (!(t.flags & 64) && Game::GameClock::Time() >= t.startTime)
                t.flags |= 1;
        }
        benchmark::DoNotOptimize(timers.data());
        benchmark::DoNotOptimize(finished);
    }
}
BENCHMARK(BM_PlainTimerLoop2000)->Unit(benchmark::kMicrosecond);
} // namespace

ZORVO_BENCHMARK_MAIN()
