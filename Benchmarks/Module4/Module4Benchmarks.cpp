// A value change checked over 500 watch entries of its kind (an equality kind, so every entry is
// tested and none is reached) against a plain loop of the same tests over the same rows.

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Module4/ConditionWatchCtrl.h"
#include "Game/Player/PlayerData.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace
{
using namespace Game;

constexpr int32_t kEntries = 500;
constexpr uint8_t kKind = 7;

// The entries fill the watch's blocks of ids, 99 a block, so that each block ends at a missing id
// before the next block starts (the watch takes each block's ids up to the first missing one).
constexpr int32_t kBlockFill = 99;

std::vector<WatchRow> MakeRows()
{
    std::vector<WatchRow> rows;
    for (int32_t i = 0; i < kEntries; ++i)
    {
        WatchRow r = NewRecord<WatchRow>();
        r.id = static_cast<uint16_t>(ConditionWatchCtrl::kBlockStarts[static_cast<size_t>(i / kBlockFill)] + i % kBlockFill);
        r.value2 = 1;
        r.value3 = static_cast<uint16_t>(i + 1);
        r.reachedFlag = static_cast<uint16_t>(6000 + i);
        r.claimedFlag = static_cast<uint16_t>(7000 + i);
        r.conditionKind = kKind;
        r.value9 = static_cast<uint32_t>(1000 + i);
        r.value14 = 1;
        rows.push_back(r);
    }
    return rows;
}

struct Watch
{
    std::vector<WatchRow> rows = MakeRows();
    Watch()
    {
        System::Ref<System::Array<WatchRow>> table = System::Array<WatchRow>::New(kEntries);
        for (int32_t i = 0; i < kEntries; ++i)
            (*table)[i] = rows[static_cast<size_t>(i)];
        ConfigTables::BuildConditionWatchTable(table);
        ConditionWatchCtrl::Instance()->Init();
        // The watch must list exactly these entries of the kind, each once.
        if (ConditionWatchCtrl::Instance()->KindList(kKind).size() != static_cast<size_t>(kEntries))
            std::abort();
    }
};

Watch& Shared()
{
    static Watch watch;
    return watch;
}

void BM_ValueChangeChecked(benchmark::State& state)
{
    Shared();
    ConditionWatchCtrl* ctrl = ConditionWatchCtrl::Instance();
    for (auto _ : state)
        ctrl->Check(kKind, 5);
}
BENCHMARK(BM_ValueChangeChecked);

void BM_PlainLoopOfTheSameTests(benchmark::State& state)
{
    const std::vector<WatchRow>& rows = Shared().rows;
    const PlayerData* player = PlayerData::Instance();
    for (auto _ : state)
    {
        int32_t matches = 0;
        for (const WatchRow& row : rows)
            if (!player->HasFlag(row.reachedFlag) && ConditionParam(row, 1) == 5u)
                ++matches;
        benchmark::DoNotOptimize(matches);
    }
}
BENCHMARK(BM_PlainLoopOfTheSameTests);
} // namespace

ZORVO_BENCHMARK_MAIN();
