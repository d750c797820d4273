// The module-3 controllers' list work against plain code doing the least of it: a shop panel's goods
// list on opening (3,000 rows, 200 of the panel in 20 series) against a filter-and-copy loop; the
// hand-in window's scene list (100 rows, a bag of 500) against sorting keys worked out once per
// row; the crafting window's recipes (60 of 4 materials, a bag of 500) against one counting pass
// over the bag; a feed's role update (100 roles, a full collection) against the same update without
// a collection.
#include "Benchmarks/Support/BenchmarkMain.h"
#include "Game/Bag/Inventory.h"
#include "Game/Collection/Win127Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Module3/Mod3Sub60Ctrl.h"
#include "Game/Module3/Win91Ctrl.h"
#include "Game/Module3Panels/Win80Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace
{
using namespace Game;
using System::Array;
using System::Ref;

constexpr int32_t kGoods = 3000;
constexpr int32_t kBagItems = 500;
constexpr int32_t kItemIds = 300;

// Goods 1-3000: every fifteenth of shop kind 26, category 0 (200 rows, series 0-19).
void FillGoods()
{
    Ref<Array<GoodsRow>> rows = Array<GoodsRow>::New(kGoods);
    for (int32_t i = 0; i < kGoods; ++i)
    {
        GoodsRow& r = (*rows)[i];
        r = NewRecord<GoodsRow>();
        r.id = static_cast<uint16_t>(i + 1);
        const bool panel = i % 15 == 0;
        r.value2 = panel ? 26 : static_cast<uint8_t>(1 + i % 20);
        r.value3 = static_cast<uint16_t>(panel ? 0 : i % 7);
        r.value4 = static_cast<uint8_t>((i / 15) % 20);
        r.value5 = 1;
        r.itemId = static_cast<uint16_t>(1 + i % kItemIds);
        r.costKind = 1;
        r.value10 = 100;
        r.value16 = 2;
        r.value17 = static_cast<uint16_t>(1000 + i);
    }
    ConfigTables::BuildGoodsTable(rows);
}

// Items 1-300 (stacked kind 160), a bag of 500 records of them, and the bag controller.
std::shared_ptr<Bag::Inventory> FillBag()
{
    Ref<Array<ItemRow>> items = Array<ItemRow>::New(kItemIds);
    for (int32_t i = 0; i < kItemIds; ++i)
    {
        ItemRow& it = (*items)[i];
        it = NewRecord<ItemRow>();
        it.id = static_cast<uint16_t>(i + 1);
        it.kind = 160;
        it.quality = 1;
        it.quantity = 1;
    }
    ConfigTables::FillItemRows(items);
    PlayerData* p = PlayerData::Instance();
    p->SetExtraBagSlots(kBagItems + 20);
    for (int32_t s = 0; s < kBagItems; ++s)
    {
        ItemRecord r = PlayerData::DefaultEquipRecord();
        r.itemId = static_cast<uint16_t>(1 + (s * 7) % kItemIds);
        r.quantity = static_cast<uint8_t>(1 + s % 5);
        p->SetEquipRecord(static_cast<uint16_t>(s), r);
    }
    auto bag = std::make_shared<Bag::Inventory>();
    Inventory::Install(bag);
    bag->Reload();
    return bag;
}

struct Module3Setup
{
    std::shared_ptr<Bag::Inventory> bag;
    Module3Setup()
    {
        FillGoods();
        bag = FillBag();
        // Hand-in scene 5: 100 rows asking 1-9 pieces of items 1-100, every fourth done.
        Ref<Array<Mod3Sub60Row>> handIns = Array<Mod3Sub60Row>::New(100);
        for (int32_t i = 0; i < 100; ++i)
        {
            Mod3Sub60Row& r = (*handIns)[i];
            r = NewRecord<Mod3Sub60Row>();
            r.id = static_cast<uint16_t>(i + 1);
            r.group = 5;
            r.order = static_cast<uint8_t>(100 - i);
            r.itemId = static_cast<uint16_t>(1 + i);
            r.amount = static_cast<uint16_t>(1 + i % 9);
            r.doneFlagId = static_cast<uint16_t>(i % 4 == 0 ? 200 + i : 0);
            r.value13 = 7;
        }
        ConfigTables::BuildWin91EntryLists(handIns);
        for (int32_t i = 0; i < 100; i += 8)
            PlayerData::Instance()->SetFlag(200 + i);
        // Recipes 1-60 of feature 91, four materials each.
        Ref<Array<Win91Row>> recipes = Array<Win91Row>::New(60);
        for (int32_t i = 0; i < 60; ++i)
        {
            Win91Row& r = (*recipes)[i];
            r = NewRecord<Win91Row>();
            r.id = static_cast<uint16_t>(i + 1);
            r.value2 = 91;
            r.value5 = static_cast<uint16_t>(1 + (i * 13) % kItemIds);
            for (int32_t m = 0; m < 4; ++m)
                (*r.pairs)[m] = IdPair{static_cast<uint16_t>(1 + (i * 4 + m) % kItemIds), static_cast<uint16_t>(1 + m)};
        }
        ConfigTables::BuildDualKeyTable(recipes);
    }
};

Module3Setup& Setup()
{
    static Module3Setup setup;
    return setup;
}

void BM_ShopPanelList(benchmark::State& state)
{
    Setup();
    Win80Ctrl* shop = Win80Ctrl::Instance();
    for (auto _ : state)
    {
        std::vector<GoodsRow> goods = shop->BuildGoodsList(26, 0, true);
        benchmark::DoNotOptimize(goods.data());
    }
}
BENCHMARK(BM_ShopPanelList)->Unit(benchmark::kMicrosecond);

// The plain loop: the panel's rows copied out of the table.
void BM_ShopFilterAndCopy(benchmark::State& state)
{
    Setup();
    for (auto _ : state)
    {
        std::vector<GoodsRow> goods;
        for (auto entry : *ConfigTables::GoodsRows())
            if (entry.Value.value5 == 1 && entry.Value.value2 == 26 && entry.Value.value3 == 0)
                goods.push_back(entry.Value);
        benchmark::DoNotOptimize(goods.data());
    }
}
BENCHMARK(BM_ShopFilterAndCopy)->Unit(benchmark::kMicrosecond);

void BM_HandInSceneList(benchmark::State& state)
{
    Setup();
    Mod3Sub60Ctrl* lists = Mod3Sub60Ctrl::Instance();
    lists->ClearState();
    lists->Load(5, nullptr);
    for (auto _ : state)
    {
        // A later load sorts the held scene list again.
        lists->Load(5, nullptr);
        benchmark::DoNotOptimize(lists->sceneRows.data());
    }
}
BENCHMARK(BM_HandInSceneList)->Unit(benchmark::kMicrosecond);

// The keys (done, affordable, order) worked out once per row, then a stable sort of the rows.
void BM_HandInPrecomputedKeys(benchmark::State& state)
{
    Setup();
    Ref<System::List<Mod3Sub60Row>> table;
    ConfigTables::GetWin91EntryLists()->TryGetValue(5, table);
    std::vector<Mod3Sub60Row> rows;
    for (int32_t i = 0; i < table->Count(); ++i)
        rows.push_back((*table)[i]);
    PlayerData* player = PlayerData::Instance();
    for (auto _ : state)
    {
        std::vector<std::pair<uint32_t, size_t>> keys;
        keys.reserve(rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
        {
            const bool done = player->HasFlag(rows[i].doneFlagId);
            const bool affordable = !done && GameUtil::CountItem(rows[i].itemId) >= rows[i].amount;
            keys.push_back({(done ? 2u << 8 : affordable ? 0u : 1u << 8) | rows[i].order, i});
        }
        std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Mod3Sub60Row> sorted;
        sorted.reserve(rows.size());
        for (const auto& k : keys)
            sorted.push_back(rows[k.second]);
        benchmark::DoNotOptimize(sorted.data());
    }
}
BENCHMARK(BM_HandInPrecomputedKeys)->Unit(benchmark::kMicrosecond);

void BM_CraftRecipes(benchmark::State& state)
{
    Setup();
    std::vector<uint16_t> ids;
    for (uint16_t id = 1; id <= 60; ++id)
        ids.push_back(id);
    Win91Ctrl* craft = Win91Ctrl::Instance();
    for (auto _ : state)
    {
        std::vector<bool> answers = craft->CanComposeAll(ids);
        benchmark::DoNotOptimize(answers.size());
    }
}
BENCHMARK(BM_CraftRecipes)->Unit(benchmark::kMicrosecond);

// One pass over the bag's entries counting the pieces of each item id.
void BM_BagCountingPass(benchmark::State& state)
{
    Module3Setup& setup = Setup();
    setup.bag->BuildKindList(160);
    const ItemInfoList entries = setup.bag->GetCurrentList();
    for (auto _ : state)
    {
        std::unordered_map<uint16_t, uint32_t> counts;
        counts.reserve(entries.size());
        for (const ItemInfoRef& e : entries)
            counts[e->GetItemId()] += e->GetStackCount();
        benchmark::DoNotOptimize(counts.size());
    }
}
BENCHMARK(BM_BagCountingPass)->Unit(benchmark::kMicrosecond);

// 100 roles of a loaded player; a full collection: 255 owned entries with values, three sets placed.
void FillRoles()
{
    Ref<Array<RoleRow>> roles = Array<RoleRow>::New(100);
    for (int32_t i = 0; i < 100; ++i)
    {
        RoleRow& r = (*roles)[i];
        r = NewRecord<RoleRow>();
        r.id = static_cast<uint16_t>(i + 1);
        r.baseAttrs.attr1 = 100;
    }
    ConfigTables::FillRoleRows(roles);
    Ref<Array<GrowthRow>> growth = Array<GrowthRow>::New(1);
    (*growth)[0] = NewRecord<GrowthRow>();
    ConfigTables::FillGrowthRows(growth);
    PlayerData* p = PlayerData::Instance();
    for (int32_t role = 0; role < 100; ++role)
    {
        RoleRecord r = NewRecord<RoleRecord>();
        r.roleId = static_cast<uint16_t>(role + 1);
        r.level = 10;
        p->SetRole(role, r, false);
    }
    p->SetRoleCapacity(100);
    p->SetLoaded(true);
}

void FillCollection(bool full)
{
    Win127Ctrl::ResetForTests();
    Win127Ctrl::InstallHooks();
    Ref<Array<Win127Row>> entries = Array<Win127Row>::New(full ? 255 : 0);
    for (int32_t i = 0; full && i < 255; ++i)
    {
        Win127Row& r = (*entries)[i];
        r = NewRecord<Win127Row>();
        r.id = static_cast<uint8_t>(i + 1);
        r.flagId = static_cast<uint16_t>(2000 + i);
        r.roleId = static_cast<uint16_t>(1 + i % 100);
        for (int32_t s = 0; s < 4; ++s)
            (*r.stages)[s] = Win127Slot{Array<AttrValue>::New(2), 10, 1};
        PlayerData::Instance()->SetFlag(2000 + i);
        Win127Ctrl::SetEntryValue(static_cast<uint8_t>(i + 1), 25);
    }
    ConfigTables::BuildWin127Table(entries);
    const uint8_t sets[3] = {1, 2, 3};
    Win127Ctrl::Instance()->OnSlotsUpdated(0, sets);
}

// A (3,70) value update of one entry, as the feed's answer brings it: the entry, then every role.
NetMessage FeedAnswer(uint16_t value)
{
    const uint8_t bytes[] = {2, 1, 1, static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    NetMessage m;
    m.Main = 3;
    m.Sub = 70;
    m.Payload.Data = Array<uint8_t>::New(static_cast<int32_t>(sizeof bytes));
    std::copy(bytes, bytes + sizeof bytes, m.Payload.Data->Data());
    m.Payload.Length = static_cast<int32_t>(sizeof bytes);
    return m;
}

void FeedRoleUpdate(benchmark::State& state, bool full)
{
    FillRoles();
    FillCollection(full);
    uint16_t value = 25;
    for (auto _ : state)
    {
        NetMessage m = FeedAnswer(++value);
        NetManager::OnMsg_3_70(m);
        benchmark::DoNotOptimize(PlayerData::Instance()->GetRoleDetail(99).power);
    }
}

void BM_FeedRoleUpdate_FullCollection(benchmark::State& state) { FeedRoleUpdate(state, true); }
BENCHMARK(BM_FeedRoleUpdate_FullCollection)->Unit(benchmark::kMicrosecond);

void BM_FeedRoleUpdate_NoCollection(benchmark::State& state) { FeedRoleUpdate(state, false); }
BENCHMARK(BM_FeedRoleUpdate_NoCollection)->Unit(benchmark::kMicrosecond);
} // namespace

ZORVO_BENCHMARK_MAIN();
