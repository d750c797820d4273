// A quick-upgrade plan of a role at level 1 with five actions, the player at the level cap and
// currencies for every level, against a hand loop over the same cost rows.

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Game/Roles/RoleQuickUpgrade.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

namespace
{
constexpr uint16_t kLevelCap = 120;
constexpr int32_t kDivisor = 10;
constexpr size_t kActions = 5;

const std::array<uint32_t, 256>& ExpRows()
{
    static const std::array<uint32_t, 256> rows = [] {
        std::array<uint32_t, 256> r{};
        for (size_t i = 0; i < r.size(); ++i)
            r[i] = static_cast<uint32_t>(50 * i + 20);
        return r;
    }();
    return rows;
}

uint32_t LevelExp(uint16_t level) { return ExpRows()[level & 0xFF]; }

Game::QuickUpgradeInputs Inputs()
{
    Game::QuickUpgradeInputs in;
    in.money = 4000000000u;
    in.pool = 4000000000u;
    in.roleLevel = 1;
    in.mainRoleLevel = kLevelCap;
    in.levelDivisor = kDivisor;
    in.actionLevels.assign(kActions, 1);
    in.levelExp = &LevelExp;
    return in;
}

void BM_QuickUpgradePlan(benchmark::State& state)
{
    const Game::QuickUpgradeInputs in = Inputs();
    for (auto _ : state)
    {
        Game::QuickUpgradePlan plan = Game::QuickUpgradePlanner::Plan(in);
        benchmark::DoNotOptimize(plan);
    }
}
BENCHMARK(BM_QuickUpgradePlan);

// The same levels bought directly: each role level pays its actions, its price and its experience.
void BM_QuickUpgradeHandLoop(benchmark::State& state)
{
    const Game::QuickUpgradeInputs in = Inputs();
    for (auto _ : state)
    {
        int64_t money = in.money;
        int64_t pool = in.pool;
        std::array<uint16_t, kActions> plan{};
        uint32_t levels = 0;
        for (int64_t level = in.roleLevel; level < in.mainRoleLevel; ++level)
        {
            const int64_t actions = level * 100 * static_cast<int64_t>(kActions);
            const int64_t price = int64_t{kDivisor} * level;
            const int64_t exp = LevelExp(static_cast<uint16_t>(level));
            if (money < actions + price || pool < exp)
                break;
            money -= actions + price;
            pool -= exp;
            for (uint16_t& p : plan)
                ++p;
            ++levels;
        }
        benchmark::DoNotOptimize(money);
        benchmark::DoNotOptimize(pool);
        benchmark::DoNotOptimize(plan);
        benchmark::DoNotOptimize(levels);
    }
}
BENCHMARK(BM_QuickUpgradeHandLoop);
} // namespace

ZORVO_BENCHMARK_MAIN()
