// The role list of 100 roles against a hand loop sorting plain entries by the same six keys, and an
// action description with four placeholders against plain find-and-replace.

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/ActionText.h"
#include "Game/Roles/RoleListFilter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace
{
using namespace System;

void RoleBenchSetUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    Ref<Array<Game::RoleRow>> rows = Array<Game::RoleRow>::New(40);
    for (int32_t i = 0; i < 40; ++i)
    {
        Game::RoleRow& r = (*rows)[i];
        r = Game::NewRecord<Game::RoleRow>();
        r.id = static_cast<uint16_t>(i + 1);
        r.grade = static_cast<uint8_t>(i % 5);
        r.category = static_cast<uint8_t>(i % 7);
    }
    Game::ConfigTables::FillRoleRows(rows);
    Game::PlayerData* p = Game::PlayerData::Instance();
    p->SetRoleCapacity(100);
    uint32_t seed = 7;
    for (int32_t i = 0; i < 100; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        Game::RoleRecord r = Game::NewRecord<Game::RoleRecord>();
        r.roleId = static_cast<uint16_t>(1 + (seed >> 8) % 40);
        r.level = static_cast<uint16_t>(1 + (seed >> 16) % 80);
        r.rank = static_cast<uint8_t>((seed >> 4) % 8);
        r.flag = static_cast<uint8_t>((seed >> 12) % 9 == 0 ? 1 : 0);
        p->SetRole(i, r, false);
    }
    Ref<Array<Game::EffectSetRow>> groups = Array<Game::EffectSetRow>::New(1);
    (*groups)[0] = Game::NewRecord<Game::EffectSetRow>();
    (*groups)[0].id = 1;
    for (int32_t k = 0; k < 4; ++k)
    {
        Game::RoleEffectSlot& s = (*groups)[0].entries->Data()[k];
        s.op = static_cast<uint8_t>(13 + (k % 3));
        s.param1 = static_cast<uint16_t>(1250 + k);
        s.attr = 40;
    }
    Game::ConfigTables::FillEffectSetRows(groups);
}

void BM_RoleListBuild100(benchmark::State& state)
{
    RoleBenchSetUp();
    Game::RoleListFilter* f = Game::RoleListFilter::Instance();
    for (auto _ : state)
    {
        f->Build(0, 0, 0, 0);
        benchmark::DoNotOptimize(f->GetRoleIndexAt(0));
    }
}
BENCHMARK(BM_RoleListBuild100);

// The same work by hand: plain records and rows, the six keys, one sort.
void BM_RoleListHandLoop100(benchmark::State& state)
{
    struct PlainRole
    {
        uint16_t id, level;
        uint8_t busy, star;
    };
    struct PlainRow
    {
        uint16_t id;
        uint8_t grade;
    };
    RoleBenchSetUp();
    std::vector<PlainRole> roles;
    for (int32_t i = 0; i < 100; ++i)
    {
        const Game::RoleRecord r = Game::PlayerData::Instance()->GetRole(i);
        roles.push_back({r.roleId, r.level, r.flag, r.rank});
    }
    std::vector<PlainRow> rowTable(41);
    for (uint16_t i = 1; i <= 40; ++i)
        rowTable[i] = {i, static_cast<uint8_t>((i - 1) % 5)};
    struct Entry
    {
        uint8_t index;
        std::array<int32_t, 6> keys;
    };
    std::vector<Entry> list;
    for (auto _ : state)
    {
        list.clear();
        for (int32_t i = 0; i < 100; ++i)
        {
            const PlainRole& r = roles[static_cast<size_t>(i)];
            if (r.id == 0)
                continue;
            const PlainRow& row = rowTable[r.id];
            const int32_t status = r.busy == 1 ? 0 : r.busy == 2 ? 1 : r.busy == 7 ? 2 : r.busy == 0 ? 3 : 4;
            list.push_back({static_cast<uint8_t>(i), {i == 0 ? 0 : 1, status, -row.grade, -r.level, -r.star, row.id}});
        }
        std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.keys < b.keys; });
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_RoleListHandLoop100);

std::u16string RoleBenchText()
{
    std::u16string t;
    const char16_t* parts[] = {u"{11}", u"{21}", u"{31}", u"{41}"};
    for (int i = 0; i < 4; ++i)
    {
        t += u"Deals damage to every enemy in a line and lowers their defence for a while ";
        t += parts[i];
    }
    t.resize(300, u' ');
    return t;
}

void BM_FormatActionText300(benchmark::State& state)
{
    RoleBenchSetUp();
    const Ref<String> text = String::New(RoleBenchText());
    for (auto _ : state)
        benchmark::DoNotOptimize(Game::ActionText::FormatText(text, 1, 5));
}
BENCHMARK(BM_FormatActionText300);

void BM_FindReplace300(benchmark::State& state)
{
    const std::u16string source = RoleBenchText();
    const std::u16string keys[] = {u"{11}", u"{21}", u"{31}", u"{41}"};
    const std::u16string values[] = {u"12.5", u"12.51", u"1252", u"12.53"};
    for (auto _ : state)
    {
        std::u16string t = source;
        for (int i = 0; i < 4; ++i)
        {
            const size_t at = t.find(keys[i]);
            if (at != std::u16string::npos)
                t.replace(at, keys[i].size(), values[i]);
        }
        benchmark::DoNotOptimize(String::New(t));
    }
}
BENCHMARK(BM_FindReplace300);
} // namespace

ZORVO_BENCHMARK_MAIN()
