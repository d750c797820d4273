// The role list of 100 roles against a hand loop sorting plain entries by the same six keys, an
// action description with four placeholders against plain find-and-replace, the bonuses of 100
// roles (eight each) against a plain loop over hash maps, and the main window's formation hint
// check against the same lookups in plain maps with the lead role's options built once.

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/ActionText.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/RoleStatCtrl.h"
#include "Game/Roles/Win33Ctrl.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/UnlockRows.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
using namespace System;

// Each benchmark group sets up the tables and the player state it needs when it starts.
int gRoleBenchFixture = 0;

void RoleBenchReset(int fixture)
{
    gRoleBenchFixture = fixture;
    Game::ConfigTables::ResetRowsForTests();
    Game::PlayerData::Release();
    Game::RoleListFilter::Release();
}

void RoleBenchSetUp()
{
    if (gRoleBenchFixture == 1)
        return;
    RoleBenchReset(1);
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
// ---- Bonus evaluation: 100 roles with eight bonuses each ----

// Bonus b (1-24) is of condition kind 1 + (b - 1) % 8; role row r (1-40) lists eight of them.
constexpr int32_t kBonusRows = 24;
constexpr int32_t kBonusRoleRows = 40;
constexpr uint8_t kBonusFormation[6] = {0, 3, 7, 12, 20, 31};
constexpr int32_t kBonusFormationItem = 5;

uint16_t BonusRoleRowOf(int32_t roleIndex) { return static_cast<uint16_t>(roleIndex == 0 ? 1 : 1 + (roleIndex * 7) % kBonusRoleRows); }
uint16_t BonusIdOf(uint16_t roleRow, int32_t u) { return static_cast<uint16_t>(1 + (roleRow * 3 + u * 5) % kBonusRows); }
uint8_t BonusKindOf(uint16_t bonus) { return static_cast<uint8_t>(1 + (bonus - 1) % 8); }
std::array<uint16_t, 6> BonusParamsOf(uint16_t b)
{
    switch (BonusKindOf(b))
    {
        case 1: return {static_cast<uint16_t>(1 + b % kBonusRoleRows), static_cast<uint16_t>(1 + (b * 5) % kBonusRoleRows)};
        case 2: return {static_cast<uint16_t>(50 + b % 4)};
        case 3: return {static_cast<uint16_t>(b % 4), 2};
        case 4: return {static_cast<uint16_t>(b % 7), 1};
        case 5: return {static_cast<uint16_t>(900 + b % 3)};
        case 6: return {static_cast<uint16_t>(b % 3)};
        case 7: return {static_cast<uint16_t>(b % 3)};
        default: return {static_cast<uint16_t>(50 + b % 4)};
    }
}
uint16_t BonusEquipItemOf(int32_t index) { return static_cast<uint16_t>(index % 5 == 4 ? 0 : 50 + index % 4); }
uint16_t BonusEquipIndexOf(int32_t roleIndex, int32_t k) { return k < 2 ? static_cast<uint16_t>((roleIndex * 3 + k) % 40) : 0xFFFF; }

std::vector<Ref<Array<uint16_t>>>& BonusEquipLists()
{
    static std::vector<Ref<Array<uint16_t>>> lists;
    return lists;
}

void BonusBenchSetUp()
{
    if (gRoleBenchFixture == 2)
        return;
    RoleBenchReset(2);
    Ref<Array<Game::TalentRow>> bonuses = Array<Game::TalentRow>::New(kBonusRows);
    for (int32_t i = 0; i < kBonusRows; ++i)
    {
        Game::TalentRow& t = (*bonuses)[i];
        t = Game::NewRecord<Game::TalentRow>();
        t.id = static_cast<uint16_t>(i + 1);
        t.value3 = BonusKindOf(t.id);
        const std::array<uint16_t, 6> params = BonusParamsOf(t.id);
        std::copy(params.begin(), params.end(), t.value4->begin());
        t.bonus1Attr = 3;
        t.bonus1Value = 10;
    }
    Game::ConfigTables::FillTalentRows(bonuses);
    Ref<Array<Game::RoleRow>> rows = Array<Game::RoleRow>::New(kBonusRoleRows);
    for (int32_t i = 0; i < kBonusRoleRows; ++i)
    {
        Game::RoleRow& r = (*rows)[i];
        r = Game::NewRecord<Game::RoleRow>();
        r.id = static_cast<uint16_t>(i + 1);
        r.characterId = static_cast<uint16_t>(100 + (i + 1) % 30);
        r.group = static_cast<uint8_t>((i + 1) % 4);
        r.category = static_cast<uint8_t>((i + 1) % 7);
        // Eight bonus positions: the stored row holds six, the mask eight.
        r.talentIds = Array<uint16_t>::New(8);
        for (int32_t u = 0; u < 8; ++u)
            (*r.talentIds)[u] = BonusIdOf(r.id, u);
    }
    Game::ConfigTables::FillRoleRows(rows);
    Ref<Array<Game::ItemRow>> items = Array<Game::ItemRow>::New(4);
    for (int32_t i = 0; i < 4; ++i)
    {
        Game::ItemRow& it = (*items)[i];
        it = Game::NewRecord<Game::ItemRow>();
        it.id = static_cast<uint16_t>(50 + i);
        it.setId = static_cast<uint16_t>(i % 2);
        it.value6 = static_cast<uint16_t>(i % 3);
    }
    Game::ConfigTables::FillItemRows(items);
    Ref<Array<Game::StepRow>> steps = Array<Game::StepRow>::New(30);
    for (int32_t i = 0; i < 30; ++i)
    {
        (*steps)[i] = Game::NewRecord<Game::StepRow>();
        (*steps)[i].id = static_cast<uint8_t>(i);
        (*steps)[i].tier = static_cast<uint8_t>(i / 10);
    }
    Game::ConfigTables::FillStepRows(steps);
    Game::PlayerData* p = Game::PlayerData::Instance();
    p->SetRoleCapacity(100);
    Ref<Array<Game::EquipRecord>> bag = Array<Game::EquipRecord>::New(40);
    for (int32_t i = 0; i < 40; ++i)
    {
        (*bag)[i] = Game::PlayerData::DefaultEquipRecord();
        (*bag)[i].itemId = BonusEquipItemOf(i);
    }
    p->SetEquipRecords(bag);
    BonusEquipLists().clear();
    for (int32_t i = 0; i < 100; ++i)
    {
        Game::RoleRecord r = Game::NewRecord<Game::RoleRecord>();
        r.roleId = BonusRoleRowOf(i);
        r.level = 30;
        r.step = static_cast<uint8_t>(i % 30);
        (*r.skills)[0] = {static_cast<uint16_t>(900 + i % 4), 1};
        (*r.skills)[1] = {static_cast<uint16_t>(900 + (i + 1) % 4), 1};
        p->SetRole(i, r, false);
        Ref<Array<uint16_t>> equip = Array<uint16_t>::New(6);
        for (int32_t k = 0; k < 6; ++k)
            (*equip)[k] = BonusEquipIndexOf(i, k);
        BonusEquipLists().push_back(equip);
    }
    for (int32_t s = 0; s < 6; ++s)
        p->SetFormationSlotRaw(p->GetCurrentFormationIndex(), s, Game::FormationSlot{kBonusFormation[s], static_cast<uint8_t>(s)});
    p->SetFormationValue(p->GetCurrentFormationIndex(), kBonusFormationItem);
}

// What the player state's hook does on a change: every role's mask, all kinds, current formation.
void BM_EvaluateBonuses100x8(benchmark::State& state)
{
    BonusBenchSetUp();
    std::array<uint8_t, 100> masks{};
    for (auto _ : state)
    {
        for (int32_t i = 0; i < 100; ++i)
            Game::RoleStatCtrl::EvaluateBonuses(masks[static_cast<size_t>(i)], static_cast<uint8_t>(i), 0, BonusEquipLists()[static_cast<size_t>(i)]);
        benchmark::DoNotOptimize(masks.data());
    }
    state.SetItemsProcessed(state.iterations() * 800);
}
BENCHMARK(BM_EvaluateBonuses100x8);

// The same conditions by hand: plain records, rows in hash maps keyed by id.
void BM_BonusHandLoop100x8(benchmark::State& state)
{
    struct PlainRow
    {
        uint16_t base;
        uint8_t kind, category;
        std::array<uint16_t, 8> bonuses;
    };
    struct PlainBonus
    {
        uint8_t kind;
        std::array<uint16_t, 6> params;
    };
    struct PlainItem
    {
        uint16_t setId, formationKind;
    };
    struct PlainRole
    {
        uint16_t row;
        uint8_t step;
        std::array<uint16_t, 5> actions;
        std::array<uint16_t, 6> equip;
    };
    BonusBenchSetUp();
    std::unordered_map<uint16_t, PlainRow> rows;
    for (uint16_t id = 1; id <= kBonusRoleRows; ++id)
    {
        PlainRow r{static_cast<uint16_t>(100 + id % 30), static_cast<uint8_t>(id % 4), static_cast<uint8_t>(id % 7), {}};
        for (int32_t u = 0; u < 8; ++u)
            r.bonuses[static_cast<size_t>(u)] = BonusIdOf(id, u);
        rows.emplace(id, r);
    }
    std::unordered_map<uint16_t, PlainBonus> bonuses;
    for (uint16_t b = 1; b <= kBonusRows; ++b)
        bonuses.emplace(b, PlainBonus{BonusKindOf(b), BonusParamsOf(b)});
    std::unordered_map<uint16_t, PlainItem> items;
    for (uint16_t i = 0; i < 4; ++i)
        items.emplace(static_cast<uint16_t>(50 + i), PlainItem{static_cast<uint16_t>(i % 2), static_cast<uint16_t>(i % 3)});
    std::unordered_map<uint8_t, uint8_t> tiers;
    for (uint8_t s = 0; s < 30; ++s)
        tiers.emplace(s, static_cast<uint8_t>(s / 10));
    std::vector<uint16_t> bag(40);
    for (int32_t i = 0; i < 40; ++i)
        bag[static_cast<size_t>(i)] = BonusEquipItemOf(i);
    std::vector<PlainRole> roles(100);
    for (int32_t i = 0; i < 100; ++i)
    {
        PlainRole& r = roles[static_cast<size_t>(i)];
        r.row = BonusRoleRowOf(i);
        r.step = static_cast<uint8_t>(i % 30);
        r.actions = {static_cast<uint16_t>(900 + i % 4), static_cast<uint16_t>(900 + (i + 1) % 4)};
        for (int32_t k = 0; k < 6; ++k)
            r.equip[static_cast<size_t>(k)] = BonusEquipIndexOf(i, k);
    }
    const int32_t formationItem = kBonusFormationItem;
    auto rowOf = [&](uint16_t id) -> const PlainRow* {
        auto it = rows.find(id);
        return it == rows.end() ? nullptr : &it->second;
    };
    auto itemOf = [&](uint16_t id) {
        auto it = items.find(id);
        return it == items.end() ? PlainItem{} : it->second;
    };
    auto worn = [&](const PlainRole& r, auto&& test) {
        for (uint16_t e : r.equip)
            if (e != 0xFFFF && test(bag[e]))
                return true;
        return false;
    };
    auto countIn = [&](uint16_t value, bool byKind) {
        int32_t n = 0;
        for (uint8_t f : kBonusFormation)
        {
            const PlainRow* row = f == 0 ? nullptr : rowOf(roles[f].row);
            if (row && (byKind ? row->kind : row->category) == value)
                ++n;
        }
        return n;
    };
    std::array<uint8_t, 100> masks{};
    for (auto _ : state)
    {
        for (int32_t i = 0; i < 100; ++i)
        {
            const PlainRole& role = roles[static_cast<size_t>(i)];
            const PlainRow* row = rowOf(role.row);
            if (row == nullptr)
                continue;
            bool inFormation = false;
            for (uint8_t f : kBonusFormation)
                inFormation = inFormation || f == i;
            uint8_t& mask = masks[static_cast<size_t>(i)];
            for (int32_t u = 0; u < 8; ++u)
            {
                auto bit = static_cast<uint8_t>(1u << u);
                auto it = bonuses.find(row->bonuses[static_cast<size_t>(u)]);
                const PlainBonus b = it == bonuses.end() ? PlainBonus{} : it->second;
                int32_t holds = 0;
                if ((b.kind == 1 || b.kind == 3 || b.kind == 4) && !inFormation)
                    holds = 0;
                else
                    switch (b.kind)
                    {
                        case 1:
                        case 2:
                        case 5:
                        {
                            bool any = false, all = true;
                            for (uint16_t p : b.params)
                            {
                                if (p == 0)
                                    continue;
                                any = true;
                                bool h = false;
                                if (b.kind == 1)
                                {
                                    const PlainRow* named = rowOf(p);
                                    const uint16_t base = named ? named->base : 0;
                                    for (uint8_t f : kBonusFormation)
                                        if (const PlainRow* fr = rowOf(roles[f].row); fr && fr->base == base)
                                            h = true;
                                }
                                else if (b.kind == 2)
                                    h = worn(role, [&](uint16_t item) { return item == p; });
                                else
                                    for (uint16_t a : role.actions)
                                        h = h || a == p;
                                if (!h)
                                {
                                    all = false;
                                    break;
                                }
                            }
                            holds = any && all ? 1 : 0;
                            break;
                        }
                        case 3: holds = countIn(b.params[0], true) >= b.params[1] ? 1 : 0; break;
                        case 4: holds = countIn(b.params[0], false) >= b.params[1] ? 1 : 0; break;
                        case 6: holds = inFormation && itemOf(bag[static_cast<size_t>(formationItem)]).formationKind == b.params[0] ? 1 : 0; break;
                        case 7:
                        {
                            auto t = tiers.find(role.step);
                            holds = (t == tiers.end() ? 0 : t->second) >= b.params[0] ? 1 : 0;
                            break;
                        }
                        case 8:
                        {
                            if (b.params[0] == 0)
                            {
                                holds = -1;
                                break;
                            }
                            const uint16_t set = itemOf(b.params[0]).setId;
                            holds = worn(role, [&](uint16_t item) { return item != 0 && itemOf(item).setId == set; }) ? 1 : 0;
                            break;
                        }
                        default: holds = 0;
                    }
                if (holds == 1)
                    mask = static_cast<uint8_t>(mask | bit);
                else if (holds == 0)
                    mask = static_cast<uint8_t>(mask & ~bit);
            }
        }
        benchmark::DoNotOptimize(masks.data());
    }
    // Both loops decide the same bonuses.
    for (int32_t i = 0; i < 100; ++i)
    {
        uint8_t ours = 0;
        Game::RoleStatCtrl::EvaluateBonuses(ours, static_cast<uint8_t>(i), 0, BonusEquipLists()[static_cast<size_t>(i)]);
        if (ours != masks[static_cast<size_t>(i)])
            state.SkipWithError(("role " + std::to_string(i) + " has other bonuses").c_str());
    }
    state.SetItemsProcessed(state.iterations() * 800);
}
BENCHMARK(BM_BonusHandLoop100x8);

// ---- The main window's formation hint check ----

// Six formation roles, none of which can be developed now, so every check runs for every role:
// level-up lacks currency, step and star advance lack items, action upgrades lack currency (the
// lead role's through its options), training has no use left.
constexpr uint16_t kHintLeadLevel = 40;
constexpr uint16_t kHintLevel = 30;
constexpr uint32_t kHintCurrency3 = 2500;
constexpr uint32_t kHintCurrency4 = 100000;
constexpr uint32_t kHintOptionCurrency = 10;
constexpr int32_t kHintDivisor = 200;
constexpr uint8_t kHintLeadType = 3;
constexpr uint16_t kHintRoleMaterial = 0xFFFF;
constexpr Game::ValueTag kHintStepMaterials[4] = {{500, 3}, {501, 2}, {kHintRoleMaterial, 1}, {0, 0}};
constexpr Game::ValueTag kHintStarMaterials[2] = {{kHintRoleMaterial, 1}, {501, 9}};

uint16_t HintRoleIdOf(int32_t roleIndex) { return static_cast<uint16_t>(roleIndex == 0 ? 1 : 11 + roleIndex % 40); }
uint16_t HintOptionCost(int32_t level) { return static_cast<uint16_t>(50 * level); }

void HintBenchSetUp()
{
    if (gRoleBenchFixture == 3)
        return;
    RoleBenchReset(3);
    Ref<Array<Game::RoleRow>> rows = Array<Game::RoleRow>::New(41);
    for (int32_t i = 0; i < 41; ++i)
    {
        Game::RoleRow& r = (*rows)[i];
        r = Game::NewRecord<Game::RoleRow>();
        r.id = i == 0 ? 1 : static_cast<uint16_t>(10 + i);
        r.characterId = r.id;
        r.type = i == 0 ? kHintLeadType : 1;
    }
    Game::ConfigTables::FillRoleRows(rows);
    Ref<Array<Game::LevelRow>> levels = Array<Game::LevelRow>::New(60);
    for (int32_t i = 0; i < 60; ++i)
    {
        (*levels)[i] = Game::NewRecord<Game::LevelRow>();
        (*levels)[i].level = static_cast<uint16_t>(i + 1);
        (*levels)[i].threshold2 = 100;
    }
    Game::ConfigTables::BuildLevelTable(levels);
    std::vector<Game::StepRow> steps;
    for (int32_t id = 1; id <= 160; ++id)
    {
        if (id > 60 && id < 100)
            continue;
        Game::StepRow s = Game::NewRecord<Game::StepRow>();
        s.id = static_cast<uint8_t>(id);
        s.value7 = 5;
        std::copy(std::begin(kHintStepMaterials), std::end(kHintStepMaterials), s.tags->begin());
        steps.push_back(s);
    }
    Ref<Array<Game::StepRow>> stepRows = Array<Game::StepRow>::New(static_cast<int32_t>(steps.size()));
    std::copy(steps.begin(), steps.end(), stepRows->begin());
    Game::ConfigTables::FillStepRows(stepRows);
    Ref<Array<Game::ItemRow>> items = Array<Game::ItemRow>::New(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        (*items)[i] = Game::NewRecord<Game::ItemRow>();
        (*items)[i].id = static_cast<uint16_t>(500 + i);
        (*items)[i].kind = 120;
    }
    Game::ConfigTables::FillItemRows(items);
    Ref<Array<Game::RankRow>> stars = Array<Game::RankRow>::New(16);
    for (int32_t i = 0; i < 16; ++i)
    {
        Game::RankRow& r = (*stars)[i];
        r = Game::NewRecord<Game::RankRow>();
        r.rank = static_cast<uint8_t>(i < 8 ? 1 + i : 101 + (i - 8));
        std::copy(std::begin(kHintStarMaterials), std::end(kHintStarMaterials), r.costs->begin());
    }
    Game::ConfigTables::FillRankRows(stars);
    Ref<Array<Game::RoleOptionRow>> options = Array<Game::RoleOptionRow>::New(8);
    for (int32_t k = 0; k < 8; ++k)
    {
        Game::RoleOptionRow& o = (*options)[k];
        o = Game::NewRecord<Game::RoleOptionRow>();
        o.id = static_cast<uint16_t>(k + 1);
        o.actionId = static_cast<uint16_t>(700 + k);
        o.maxLevel = 20;
        o.requiredLevel = 1;
        o.roleType = kHintLeadType;
        for (int32_t l = 0; l < o.levelCosts->GetLength(); ++l)
            (*o.levelCosts)[l] = HintOptionCost(l + 1);
    }
    Game::ConfigTables::FillRoleOptionRows(options);
    Game::PlayerData* p = Game::PlayerData::Instance();
    p->SetRoleCapacity(100);
    for (int32_t i = 0; i < 100; ++i)
    {
        Game::RoleRecord r = Game::NewRecord<Game::RoleRecord>();
        r.roleId = HintRoleIdOf(i);
        r.level = i == 0 ? kHintLeadLevel : kHintLevel;
        r.step = static_cast<uint8_t>(i == 0 ? 100 : 1 + i % 27);
        r.rank = static_cast<uint8_t>(i == 0 ? 0 : i % 7);
        for (int32_t s = 0; s < 4; ++s)
            (*r.skills)[s] = i == 0 ? Game::RoleSkill{static_cast<uint16_t>(700 + s), 5}
                                    : Game::RoleSkill{static_cast<uint16_t>(800 + (i + s) % 5), static_cast<uint16_t>(kHintLevel - 1)};
        p->SetRole(i, r, false);
    }
    Ref<Array<Game::EquipRecord>> bag = Array<Game::EquipRecord>::New(1);
    (*bag)[0] = Game::PlayerData::DefaultEquipRecord();
    (*bag)[0].itemId = 500;
    p->SetEquipRecords(bag);
    for (int32_t s = 0; s < 6; ++s)
        p->SetFormationSlotRaw(p->GetCurrentFormationIndex(), s, Game::FormationSlot{static_cast<uint8_t>(s), static_cast<uint8_t>(s)});
    p->SetCurrency3(kHintCurrency3);
    p->SetCurrency4(kHintCurrency4);
    p->SetAmount21(kHintOptionCurrency);
    Game::RoleListFilter* f = Game::RoleListFilter::Instance();
    f->levelDivisor = kHintDivisor;
    f->remainingUses = 0;
}

void BM_MainWindowHintCheck(benchmark::State& state)
{
    HintBenchSetUp();
    const Game::RoleListFilter* f = Game::RoleListFilter::Instance();
    if (f->CheckFormationHints())
        state.SkipWithError("a formation role has a hint: the check stops early");
    for (auto _ : state)
        benchmark::DoNotOptimize(f->CheckFormationHints());
}
BENCHMARK(BM_MainWindowHintCheck);

// The same checks by hand: plain records, rows in hash maps, the lead role's options built once
// per check.
void BM_HintHandLoop(benchmark::State& state)
{
    struct PlainRole
    {
        uint16_t id, level;
        uint8_t star, step, busy;
        std::array<Game::RoleSkill, 5> actions;
    };
    struct PlainStep
    {
        uint8_t locked, tier, requiredLevel;
        std::array<Game::ValueTag, 4> materials;
    };
    struct PlainOption
    {
        uint16_t id, actionId, requiredLevel;
        uint8_t maxLevel;
        std::array<uint16_t, 20> costs;
    };
    HintBenchSetUp();
    std::vector<PlainRole> roles(100);
    for (int32_t i = 0; i < 100; ++i)
    {
        const Game::RoleRecord r = Game::PlayerData::Instance()->GetRole(i);
        PlainRole& plain = roles[static_cast<size_t>(i)];
        plain = {r.roleId, r.level, r.rank, r.step, r.flag, {}};
        std::copy(r.skills->begin(), r.skills->end(), plain.actions.begin());
    }
    std::unordered_map<uint16_t, uint8_t> stepRanges;
    for (int32_t i = 0; i < 100; ++i)
        stepRanges.emplace(roles[static_cast<size_t>(i)].id, 0);
    std::unordered_map<uint16_t, uint32_t> levelNeeds;
    for (uint16_t l = 1; l <= 60; ++l)
        levelNeeds.emplace(l, 100);
    std::unordered_map<uint8_t, PlainStep> steps;
    for (int32_t id = 1; id <= 160; ++id)
        if (id <= 60 || id >= 100)
        {
            PlainStep s{0, 0, 5, {}};
            std::copy(std::begin(kHintStepMaterials), std::end(kHintStepMaterials), s.materials.begin());
            steps.emplace(static_cast<uint8_t>(id), s);
        }
    std::unordered_map<uint8_t, std::array<Game::ValueTag, 4>> stars;
    for (int32_t i = 0; i < 16; ++i)
    {
        std::array<Game::ValueTag, 4> costs{};
        std::copy(std::begin(kHintStarMaterials), std::end(kHintStarMaterials), costs.begin());
        stars.emplace(static_cast<uint8_t>(i < 8 ? 1 + i : 101 + (i - 8)), costs);
    }
    std::unordered_map<uint16_t, uint8_t> itemKinds{{500, 120}, {501, 120}};
    std::unordered_map<uint16_t, int32_t> bagCounts{{500, 1}};
    std::unordered_map<uint16_t, int32_t> inventoryCounts;
    std::vector<PlainOption> optionRows;
    for (uint16_t k = 0; k < 8; ++k)
    {
        PlainOption o{static_cast<uint16_t>(k + 1), static_cast<uint16_t>(700 + k), 1, 20, {}};
        for (int32_t l = 0; l < 20; ++l)
            o.costs[static_cast<size_t>(l)] = HintOptionCost(l + 1);
        optionRows.push_back(o);
    }
    const uint8_t formation[6] = {0, 1, 2, 3, 4, 5};
    const uint16_t playerLevel = roles[0].level;
    const uint8_t starFeatureLevel = Game::Win33Ctrl::Instance()->GetRequiredLevel(Game::Win33Ctrl::kStarAdvance);
    const uint8_t remainingUses = Game::RoleListFilter::Instance()->remainingUses;
    auto owned = [&](uint16_t item) -> uint32_t {
        auto kind = itemKinds.find(item);
        if (kind == itemKinds.end())
            return 0;
        auto n = bagCounts.find(item);
        return kind->second > 100 && n != bagCounts.end() ? static_cast<uint32_t>(n->second) : 0;
    };
    auto copiesOf = [&](int32_t self, uint16_t id, bool skipBusy) {
        int32_t n = 0;
        for (int32_t i = 0; i < 100; ++i)
            if (i != self && roles[static_cast<size_t>(i)].id == id && !(skipBusy && roles[static_cast<size_t>(i)].busy != 0))
                ++n;
        return n;
    };
    bool any = false;
    for (auto _ : state)
    {
        // Role 0's options: its actions' options first, then the first five and those its level allows.
        std::unordered_map<uint16_t, const PlainOption*> options;
        for (const Game::RoleSkill& a : roles[0].actions)
            for (const PlainOption& o : optionRows)
                if (o.actionId == a.skillId)
                    options.emplace(o.actionId, &o);
        for (size_t j = 0; j < optionRows.size(); ++j)
            if (j < 5 || optionRows[j].requiredLevel <= roles[0].level)
                options.emplace(optionRows[j].actionId, &optionRows[j]);
        any = false;
        for (uint8_t index : formation)
        {
            const PlainRole& r = roles[index];
            bool hint = false;
            auto need = levelNeeds.find(r.level);
            if (r.level < playerLevel && kHintCurrency4 >= (need == levelNeeds.end() ? 0 : need->second) &&
                kHintCurrency3 >= static_cast<uint32_t>(r.level) * kHintDivisor)
                hint = true;
            if (playerLevel >= 9 && kHintCurrency3 >= 1000)
            {
                const bool own = index == 0;
                const uint8_t range = stepRanges[r.id];
                const uint8_t first = own ? (range == 0 ? 100 : 127) : (range == 0 ? 1 : 28);
                const uint8_t cap = own ? (range == 0 ? 127 : 154) : (range == 0 ? 28 : 55);
                auto next = steps.find(static_cast<uint8_t>(r.step == 1 ? first + 1 : r.step + 1));
                auto leadStep = steps.find(roles[0].step);
                const PlainStep n = next == steps.end() ? PlainStep{} : next->second;
                if (r.step != cap && n.locked != 1 && (own || (leadStep == steps.end() ? 0 : leadStep->second.tier) >= n.tier) &&
                    playerLevel >= n.requiredLevel)
                {
                    int32_t copies = copiesOf(index, r.id, false);
                    int32_t met = 0;
                    for (const Game::ValueTag& m : n.materials)
                        met += m.value == kHintRoleMaterial ? (copies-- > 0) : (m.value == 0 && m.tag == 0) || owned(m.value) >= m.tag;
                    hint = hint || met == 4;
                }
            }
            for (const Game::RoleSkill& a : r.actions)
            {
                const size_t slot = static_cast<size_t>(&a - r.actions.data());
                uint32_t needed = 0, held = 0;
                const PlainOption* o = nullptr;
                if (r.id != 0 && r.id <= 10)
                {
                    auto it = options.find(a.skillId);
                    o = it == options.end() ? nullptr : it->second;
                    if (o == nullptr || r.level < o->requiredLevel || a.skillLevel >= o->maxLevel)
                        continue;
                    needed = o->costs[static_cast<size_t>(std::max(a.skillLevel - 1, 0))];
                    held = kHintOptionCurrency;
                }
                else
                {
                    if ((slot > 1 && !Game::RoleListFilter::IsActionSlotOpen(static_cast<int32_t>(slot), r.star)) || a.skillLevel >= r.level)
                        continue;
                    needed = a.skillLevel * 100u;
                    held = kHintCurrency3;
                }
                if (held != 0 && held >= needed)
                    hint = true;
            }
            if (index != 0 && playerLevel >= starFeatureLevel && r.star < 7)
            {
                auto row = stars.find(static_cast<uint8_t>(r.star + 1));
                int32_t copies = copiesOf(index, r.id, true);
                bool all = row != stars.end();
                for (size_t k = 0; all && k < 4; ++k)
                {
                    const Game::ValueTag m = row->second[k];
                    if (m.value == 0)
                        continue;
                    auto n = inventoryCounts.find(m.value);
                    all = m.value == kHintRoleMaterial ? copies-- > 0 : (n == inventoryCounts.end() ? 0 : n->second) >= m.tag;
                }
                hint = hint || all;
            }
            hint = hint || remainingUses != 0;
            if (hint)
            {
                any = true;
                break;
            }
        }
        benchmark::DoNotOptimize(any);
    }
    if (any)
        state.SkipWithError("the plain check found a hint the game's does not");
}
BENCHMARK(BM_HintHandLoop);

} // namespace

ZORVO_BENCHMARK_MAIN()
