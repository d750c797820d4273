// Sorting 10,000 shadow caster draws by their keys beside std::sort of the same items, in one run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "Runtime/Camera/Shadows.h"

namespace
{
constexpr int kDraws = 10000;

// Keys as casters give them: a few materials and meshes, depths spread over the map, one in eight
// casters two-sided.
std::vector<ShadowDrawItem> MakeShadowDraws()
{
    std::mt19937 random(3);
    std::uniform_int_distribution<uint32_t> state(0, 15), mesh(0, 63);
    std::uniform_real_distribution<float> depth(0.0f, 1.0f);
    std::vector<ShadowDrawItem> items;
    for (int i = 0; i < kDraws; ++i)
        items.push_back(ShadowDrawItem{MakeShadowDrawKey(i % 8 == 0, state(random) * 0x01234567u, mesh(random), depth(random)), uint32_t(i), 0});
    return items;
}

void BM_SortShadowDraws(benchmark::State& state)
{
    const std::vector<ShadowDrawItem> source = MakeShadowDraws();
    std::vector<ShadowDrawItem> items;
    for (auto _ : state)
    {
        items = source;
        SortShadowDrawItems(items);
        benchmark::DoNotOptimize(items.data());
    }
}
BENCHMARK(BM_SortShadowDraws);

void BM_StdSortShadowDraws(benchmark::State& state)
{
    const std::vector<ShadowDrawItem> source = MakeShadowDraws();
    std::vector<ShadowDrawItem> items;
    for (auto _ : state)
    {
        items = source;
        std::sort(items.begin(), items.end(), [](const ShadowDrawItem& a, const ShadowDrawItem& b) { return int64_t(a.key) < int64_t(b.key); });
        benchmark::DoNotOptimize(items.data());
    }
}
BENCHMARK(BM_StdSortShadowDraws);

// Both in turn, so that they see the same load: each one's median in microseconds and their ratio.
void BM_SortAgainstStdSort(benchmark::State& state)
{
    const std::vector<ShadowDrawItem> source = MakeShadowDraws();
    std::vector<ShadowDrawItem> items;
    std::vector<double> oursUs, stdUs;
    for (auto _ : state)
    {
        items = source;
        const auto a = std::chrono::steady_clock::now();
        SortShadowDrawItems(items);
        benchmark::ClobberMemory();
        const auto b = std::chrono::steady_clock::now();
        items = source;
        const auto c = std::chrono::steady_clock::now();
        std::sort(items.begin(), items.end(), [](const ShadowDrawItem& x, const ShadowDrawItem& y) { return int64_t(x.key) < int64_t(y.key); });
        benchmark::ClobberMemory();
        const auto d = std::chrono::steady_clock::now();
        oursUs.push_back(std::chrono::duration<double, std::micro>(b - a).count());
        stdUs.push_back(std::chrono::duration<double, std::micro>(d - c).count());
    }
    auto median = [](std::vector<double>& values) {
        std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
        return values[values.size() / 2];
    };
    const double ours = median(oursUs), plain = median(stdUs);
    state.counters["sortUs"] = ours;
    state.counters["stdSortUs"] = plain;
    state.counters["ratio"] = ours / plain;
}
BENCHMARK(BM_SortAgainstStdSort);
} // namespace

BENCHMARK_MAIN();
