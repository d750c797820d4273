// Battle rolls: a million draws from the digit table against a plain digits[row][cursor] loop doing
// the same walk and the same float maths.

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Game/Battle/Random/TableRandom.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>

namespace
{
using namespace System;

constexpr int32_t kRows = 20;
constexpr int32_t kDraws = 1000000;

uint8_t DigitAt(int32_t row, int32_t i)
{
    return static_cast<uint8_t>((row * 37 + i * 11 + (i * i) % 7) % 100);
}

void DrawBenchSetUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    Ref<Array<Game::RandomSequenceRow>> rows = Array<Game::RandomSequenceRow>::New(kRows);
    for (int32_t r = 0; r < kRows; ++r)
    {
        Game::RandomSequenceRow row = Game::NewRecord<Game::RandomSequenceRow>();
        row.id = r + 1;
        for (int32_t i = 0; i < 100; ++i)
            row.values->Data()[i] = DigitAt(r, i);
        rows->Data()[r] = row;
    }
    Game::ConfigTables::BuildByteSequenceTable(rows);
}

// The draws a battle makes: percentages, small ranges and a few wide ones. Read from memory in both
// benchmarks, so neither loop is specialised for ranges known when compiling.
std::array<int32_t, 8> gRanges{};

void FillRanges()
{
    for (int32_t k = 0; k < 8; ++k)
        gRanges[k] = k == 0 ? 2500 : k % 2 == 0 ? 100 : 9;
    benchmark::DoNotOptimize(gRanges.data());
}

int32_t RangeOf(int32_t i)
{
    return gRanges[i & 7];
}

void BM_TableDraws(benchmark::State& state)
{
    DrawBenchSetUp();
    FillRanges();
    for (auto _ : state)
    {
        uint8_t row = 1, cursor = 0, step = 3;
        int64_t sum = 0;
        for (int32_t i = 0; i < kDraws; ++i)
            sum += Game::TableRandom::Draw(RangeOf(i), row, cursor, step);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_TableDraws)->Unit(benchmark::kMillisecond);

// The same walk over a plain digits[row][cursor] array.
void BM_PlainDigitDraws(benchmark::State& state)
{
    FillRanges();
    static std::array<std::array<uint8_t, 100>, kRows> digits{};
    for (int32_t r = 0; r < kRows; ++r)
        for (int32_t i = 0; i < 100; ++i)
            digits[r][i] = DigitAt(r, i);
    auto next = [](uint8_t& row, uint8_t& cursor, uint8_t step) {
        while (cursor >= 100)
        {
            row = static_cast<uint8_t>(row + 1);
            cursor = static_cast<uint8_t>(cursor - 100);
        }
        if (row == 0 || row > kRows)
            row = 1;
        const uint8_t d = digits[row - 1][cursor];
        cursor = static_cast<uint8_t>(cursor + step);
        return d;
    };
    for (auto _ : state)
    {
        uint8_t row = 1, cursor = 0, step = 3;
        int64_t sum = 0;
        for (int32_t i = 0; i < kDraws; ++i)
        {
            int32_t n = RangeOf(i);
            int32_t k = 0;
            for (int32_t m = n; (m - 1) / 100 > 0; m /= 100)
                ++k;
            int64_t part = 0;
            int64_t weight = 1;
            for (int32_t j = 0; j <= k; ++j)
            {
                if (n > 100)
                    n /= 100;
                const float x = static_cast<float>(next(row, cursor, step));
                if (j == k)
                    part += weight * static_cast<int64_t>(std::trunc(static_cast<float>(n) * (x / 100.0f)));
                else
                    part += static_cast<int64_t>(std::trunc(static_cast<float>(weight) * x));
                weight *= 100;
            }
            sum += part;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_PlainDigitDraws)->Unit(benchmark::kMillisecond);
} // namespace

ZORVO_BENCHMARK_MAIN()
