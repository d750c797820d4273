// One frame of 1,000 running tweens and 10 sequences (of five tweens each) against a plain loop
// that evaluates the same eases and writes the same values. Figure: BM_TweenFrame1000 within 5x of
// BM_PlainEaseLoop1000.
#include "Platform/Managed/Runtime.h"
#include "Platform/Tween/Tween.h"
#include "Benchmarks/Support/BenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
const bool g_TweenBenchRuntime = (System::RuntimeInitialize("Tween Benchmark Domain"), true);

constexpr int kTweens = 1000;
constexpr int kSequences = 10;
constexpr int kPerSequence = 5;
constexpr float kFrame = 1.0f / 60.0f;

Tweening::Ease EaseOf(int i) { return static_cast<Tweening::Ease>(1 + i % 31); }

void BM_TweenFrame1000(benchmark::State& state)
{
    Tweening::Tweens::ResetForTests();
    std::vector<float> values(kTweens + kSequences * kPerSequence, 0.0f);
    for (int i = 0; i < kTweens; ++i)
    {
        float* v = &values[static_cast<size_t>(i)];
        System::Ref<Tweening::Tweener> t = Tweening::Tweens::ToFloat([v] { return *v; }, [v](float x) { *v = x; }, 100, 5);
        t->SetEase(EaseOf(i));
        t->SetLoops(-1);
    }
    for (int s = 0; s < kSequences; ++s)
    {
        System::Ref<Tweening::Sequence> seq = Tweening::Tweens::NewSequence();
        for (int k = 0; k < kPerSequence; ++k)
        {
            float* v = &values[static_cast<size_t>(kTweens + s * kPerSequence + k)];
            System::Ref<Tweening::Tweener> t =
                Tweening::Tweens::ToFloat([v] { return *v; }, [v](float x) { *v = x; }, 100, 1);
            t->SetEase(EaseOf(k));
            seq->Append(t);
        }
        seq->SetLoops(-1);
    }
    Tweening::Tweens::Update(kFrame); // start-up of every tween
    for (auto _ : state)
        Tweening::Tweens::Update(kFrame);
    benchmark::DoNotOptimize(values.data());
    Tweening::Tweens::ResetForTests();
    state.SetItemsProcessed(state.iterations() * (kTweens + kSequences * kPerSequence));
}
BENCHMARK(BM_TweenFrame1000);

void BM_PlainEaseLoop1000(benchmark::State& state)
{
    const int n = kTweens + kSequences * kPerSequence;
    std::vector<float> values(static_cast<size_t>(n), 0.0f), elapsed(static_cast<size_t>(n), 0.0f);
    for (auto _ : state)
    {
        for (int i = 0; i < n; ++i)
        {
            const float duration = i < kTweens ? 5.0f : 1.0f;
            float& e = elapsed[static_cast<size_t>(i)];
            e += kFrame;
            if (e >= duration)
                e -= duration;
            const float t = e / duration;
            values[static_cast<size_t>(i)] = 0.0f + 100.0f * Tweening::EaseValue(EaseOf(i < kTweens ? i : (i - kTweens) % kPerSequence), t);
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(values.data());
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PlainEaseLoop1000);
} // namespace

ZORVO_BENCHMARK_MAIN()
