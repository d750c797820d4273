// Table parsing: the generic field-list reader against hand-written readers into the same rows
// with the same allocations, fixed-record tables against memcpy of their bytes; role details
// against a plain loop doing the same lookups.
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Roles/RoleCalc.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/RowGenerator.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Data/Tables/TableFormat.h"
#include "Runtime/Memory/MemoryManager.h"

#include "Benchmarks/Support/BenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

using namespace Game;
using System::Array;
using System::Ref;

namespace
{
template<class R>
Ref<Array<uint8_t>> Block(int32_t count)
{
    RowGenerator generator(7);
    Ref<Array<R>> rows = Array<R>::New(count);
    for (int32_t i = 0; i < count; ++i)
        generator.Fill(rows->Data()[i], i);
    return TableWriter::Write(rows);
}

template<class R>
void Generic(benchmark::State& state, int32_t count)
{
    Ref<Array<uint8_t>> block = Block<R>(count);
    for (auto _ : state)
        benchmark::DoNotOptimize(TableReader::Parse<R>(block).Get());
    state.SetBytesProcessed(int64_t(state.iterations()) * block->GetLength());
}

// Hand-written readers: the same checks and allocations, fields read one by one.
struct Cursor
{
    const uint8_t* p;
    const uint8_t* end;
    template<class T>
    T Get()
    {
        if (end - p < static_cast<ptrdiff_t>(sizeof(T)))
            TableCursor::EndOfData();
        T v;
        std::memcpy(&v, p, sizeof v);
        p += sizeof v;
        return v;
    }
    Ref<System::String> Text()
    {
        const uint16_t n = Get<uint16_t>();
        if (end - p < n)
            TableCursor::EndOfData();
        Ref<System::String> s = System::String::New(reinterpret_cast<const char16_t*>(p), n / 2);
        p += n;
        return s;
    }
};

Ref<Array<TextRow>> HandTextRows(const Ref<Array<uint8_t>>& block)
{
    Cursor c{block->Data(), block->Data() + block->GetLength()};
    const int32_t n = c.Get<int32_t>();
    Ref<Array<TextRow>> rows = Array<TextRow>::New(n);
    for (TextRow& r : *rows)
    {
        r.id = c.Get<uint32_t>();
        r.text = c.Text();
    }
    return rows;
}

Ref<Array<ItemRow>> HandItemRows(const Ref<Array<uint8_t>>& block)
{
    Cursor c{block->Data(), block->Data() + block->GetLength()};
    const int32_t n = c.Get<int32_t>();
    Ref<Array<ItemRow>> rows = Array<ItemRow>::New(n);
    for (ItemRow& r : *rows)
    {
        r.id = c.Get<uint16_t>();
        r.nameTextId = c.Get<uint32_t>();
        r.descTextId = c.Get<uint32_t>();
        r.kind = c.Get<uint8_t>();
        r.quality = c.Get<uint8_t>();
        r.value6 = c.Get<uint16_t>();
        r.unitsPerUse = c.Get<uint8_t>();
        r.quantity = c.Get<uint8_t>();
        r.mainAttrs = Array<ItemMainAttr>::New(2);
        for (ItemMainAttr& a : *r.mainAttrs)
        {
            a.attr = c.Get<uint8_t>();
            a.value = c.Get<uint16_t>();
            a.value2 = c.Get<uint16_t>();
        }
        r.extraAttrs = Array<AttrValue>::New(4);
        for (AttrValue& a : *r.extraAttrs)
        {
            a.attr = c.Get<uint8_t>();
            a.value = c.Get<uint16_t>();
        }
        r.rating.attr = c.Get<uint8_t>();
        r.rating.value = c.Get<uint16_t>();
        r.value12 = c.Get<uint16_t>();
        r.value13 = c.Get<uint16_t>();
        r.value14 = Array<uint32_t>::New(3);
        for (uint32_t& v : *r.value14)
            v = c.Get<uint32_t>();
        r.setId = c.Get<uint16_t>();
        r.value16 = c.Get<uint16_t>();
        r.value17 = c.Get<uint32_t>();
        r.iconNumber = c.Get<uint16_t>();
        r.textId3 = c.Get<uint32_t>();
        r.textId4 = c.Get<uint32_t>();
        r.flags = c.Get<uint16_t>();
    }
    return rows;
}

void BM_TextRows_Generic(benchmark::State& s) { Generic<TextRow>(s, 30000); }
void BM_TextRows_Hand(benchmark::State& state)
{
    Ref<Array<uint8_t>> block = Block<TextRow>(30000);
    for (auto _ : state)
        benchmark::DoNotOptimize(HandTextRows(block).Get());
    state.SetBytesProcessed(int64_t(state.iterations()) * block->GetLength());
}
void BM_ItemRows_Generic(benchmark::State& s) { Generic<ItemRow>(s, 5000); }
void BM_ItemRows_Hand(benchmark::State& state)
{
    Ref<Array<uint8_t>> block = Block<ItemRow>(5000);
    for (auto _ : state)
        benchmark::DoNotOptimize(HandItemRows(block).Get());
    state.SetBytesProcessed(int64_t(state.iterations()) * block->GetLength());
}
void BM_RoleRows_Generic(benchmark::State& s) { Generic<RoleRow>(s, 2000); }
void BM_EffectSequences_Generic(benchmark::State& s) { Generic<EffectSequenceTableRow>(s, 500); }
void BM_EffectSequences_Memcpy(benchmark::State& state)
{
    Ref<Array<uint8_t>> block = Block<EffectSequenceTableRow>(500);
    std::vector<uint8_t> target(static_cast<size_t>(block->GetLength()));
    for (auto _ : state)
    {
        std::memcpy(target.data(), block->Data(), target.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * block->GetLength());
}

// 100 roles with full equipment.
struct RoleSet
{
    std::vector<RoleRecord> roles;
    std::vector<RoleDetailRecord> details;
    RoleCalcInput context;
};
RoleSet& Roles()
{
    static RoleSet* set = [] {
        auto* s = new RoleSet();
        RowGenerator g(3);
        Ref<Array<RoleRow>> roleRows = Array<RoleRow>::New(100);
        Ref<Array<ItemRow>> items = Array<ItemRow>::New(10);
        Ref<Array<GrowthRow>> growth = Array<GrowthRow>::New(1);
        Ref<Array<RankRow>> ranks = Array<RankRow>::New(1);
        Ref<Array<StatCoefficientRow>> coefficients = Array<StatCoefficientRow>::New(9);
        for (int32_t i = 0; i < 100; ++i)
        {
            g.Fill(roleRows->Data()[i], i);
            roleRows->Data()[i].id = static_cast<uint16_t>(i + 20);
            roleRows->Data()[i].type = static_cast<uint8_t>(i % 9);
        }
        for (int32_t i = 0; i < 10; ++i)
        {
            g.Fill(items->Data()[i], i);
            items->Data()[i].id = static_cast<uint16_t>(i + 1);
            items->Data()[i].quality = 1 + i % 5;
        }
        g.Fill(growth->Data()[0], 0);
        growth->Data()[0].id = 0;
        g.Fill(ranks->Data()[0], 0);
        ranks->Data()[0].rank = 1;
        for (int32_t i = 0; i < 9; ++i)
        {
            g.Fill(coefficients->Data()[i], i);
            coefficients->Data()[i].id = static_cast<uint16_t>(i);
        }
        ConfigTables::FillRoleRows(roleRows);
        ConfigTables::FillItemRows(items);
        ConfigTables::FillGrowthRows(growth);
        ConfigTables::FillRankRows(ranks);
        ConfigTables::FillStatCoefficientRows(coefficients);
        s->context = NewRecord<RoleCalcInput>();
        s->context.equipment = Array<EquipRecord>::New(10);
        for (int32_t i = 0; i < 10; ++i)
        {
            EquipRecord& e = s->context.equipment->Data()[i];
            e = NewRecord<EquipRecord>();
            e.itemId = static_cast<uint16_t>(i + 1);
            e.mainValues->Data()[0] = 100;
            e.mainValues->Data()[1] = 50;
        }
        for (int32_t i = 0; i < 100; ++i)
        {
            RoleRecord r = NewRecord<RoleRecord>();
            r.roleId = static_cast<uint16_t>(i + 20);
            r.level = static_cast<uint16_t>(i);
            r.rank = 1;
            s->roles.push_back(r);
            s->details.push_back(NewRecord<RoleDetailRecord>());
        }
        return s;
    }();
    return *set;
}

void BM_RoleDetails(benchmark::State& state)
{
    RoleSet& set = Roles();
    for (auto _ : state)
        for (size_t i = 0; i < set.roles.size(); ++i)
            benchmark::DoNotOptimize(RoleCalc::ComputeDetail(set.roles[i], set.details[i], set.context).power);
}

// The same lookups done in a plain loop: role, attribute, coefficient and rank rows, and per
// equipment slot the item row and three scaled values.
void BM_RoleDetails_PlainLookups(benchmark::State& state)
{
    RoleSet& set = Roles();
    for (auto _ : state)
        for (size_t i = 0; i < set.roles.size(); ++i)
        {
            const RoleRow role = ConfigTables::GetRoleRow(set.roles[i].roleId);
            int64_t sum = ConfigTables::GetRoleAttrRow(role.attrRowId).attr6 + ConfigTables::GetStatCoefficientRow(role.type).id +
                          ConfigTables::GetRankRow(set.roles[i]).percent;
            for (const EquipRecord& e : *set.context.equipment)
            {
                const ItemRow item = ConfigTables::GetItemRow(e.itemId);
                for (int k = 0; k < 6; ++k)
                    sum += ConfigTables::ComputeScaledStat(e.bonus, item.quality, e.bonusIndex, 100.0f);
            }
            benchmark::DoNotOptimize(sum);
        }
}
} // namespace

BENCHMARK(BM_TextRows_Generic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextRows_Hand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemRows_Generic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemRows_Hand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoleRows_Generic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectSequences_Generic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectSequences_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoleDetails)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoleDetails_PlainLookups)->Unit(benchmark::kMicrosecond);
ZORVO_BENCHMARK_MAIN()
