// The battle calculation against plain equivalents:
// - 10,000 fight records, nine units against nine, against the same two row finds in
//   std::unordered_map (the action row and its effect list, copied out as the tables do) and a
//   360-byte copy per record. BM_FightRecords is the record itself: a fresh record whose actor
//   part takes the unit, the action row and its effect list from the tables and the hit unit,
//   passed on by value as the flow keeps it. BM_FightCalculations measures more than the record:
//   the whole calculation of each action (statuses, targets, the effects' damage maths, the
//   reaction) that builds it, against the same baseline;
// - 10^5 status apply and undo pairs through the status effect table against a switch over the
//   same kinds doing the same arithmetic;
// - a 30-round battle played on the virtual clock (the flow, its waits and the engine's frames)
//   against its calculation alone: each round's action order and the same fight records built from
//   the same starting units, side settings and random state.

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Game/Battle/BattleCalc.h"
#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/BattleUnitView.h"
#include "Game/Battle/Random/TableRandom.h"
#include "Game/Battle/StatusEffectTable.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Tables/JsonRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Player/PlayerData.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
using namespace Game;
using namespace System;

template<class R>
Ref<Array<R>> Rows(const std::string& json)
{
    return JsonRows::Parse<R>(reinterpret_cast<const uint8_t*>(json.data()), json.size());
}

// Nothing is shown.
class QuietUi final : public IGameUi
{
public:
    void ShowMessage(const Ref<String>&, int32_t) override {}
    void ShowDialog(const Ref<String>&, const Ref<String>&, const Ref<String>&, std::function<void()>, int32_t) override {}
    void HideMessageBox() override {}
    void Open(int32_t, const std::vector<int32_t>&) override {}
    void Close(int32_t) override {}
    void Navigate(int32_t, const std::vector<int32_t>&) override {}
    bool IsShown(int32_t) override { return false; }
    void Back() override {}
    void BackTo(int32_t) override {}
    void ReplaceTop(int32_t, const std::vector<int32_t>&) override {}
    Ref<System::Object> GetWindow(int32_t) override { return nullptr; }
    void CloseAll() override {}
};

// The enemy's hit points (attribute row 2) are set so the battle lasts 30 rounds (90 records).
constexpr int32_t kEnemyHp = 274;

void SetUpTables()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    BehaviourTest::StartEngine();
    static QuietUi ui;
    SetGameUi(&ui);
    BattleCalc::InitHandlerTable();
    StatusEffectTable::Init();
    ConfigTables::FillBattleActionRows(Rows<BattleActionRow>(
        R"([{"id":5,"kind":1,"value10":9,"flagBits":255,"value15":255,"effectSetId":90},{"id":128,"kind":1,"value10":9,"flagBits":255,"value15":255}])"));
    ConfigTables::FillEffectSetRows(Rows<EffectSetRow>(R"([{"id":90,"entries":[{"op":1,"param1":10000}]}])"));
    ConfigTables::BuildChanceTable(Rows<ActorEffectRow>("[]"));
    std::string digits = "[{\"id\":1,\"values\":[";
    for (int32_t i = 0; i < 100; ++i)
        digits += (i ? "," : "") + std::to_string((i * 37 + 11) % 100);
    ConfigTables::BuildByteSequenceTable(Rows<RandomSequenceRow>(digits + "]}]"));
    ConfigTables::FillRoleAttrRows(Rows<RoleAttrRow>(
        R"([{"id":1,"attr6":30,"attr9":60,"attr11":5,"attr26":30},{"id":2,"attr6":9,"attr9":)" + std::to_string(kEnemyHp) +
        R"(,"attr11":6,"attr26":30}])"));
    ConfigTables::BuildLevelTable(Rows<LevelRow>(R"([{"level":5,"threshold6":276200}])"));
    ConfigTables::BuildBattleUnitTable(Rows<BattleUnitRow>(
        R"([{"id":40,"level":5,"attrRowId":1,"attrRowId2":1,"value13":5},{"id":41,"level":5,"attrRowId":2,"attrRowId2":2,"value13":5}])"));
    ConfigTables::BuildEffectTable(Rows<EffectRow>(R"([{"id":900,"displayId":77}])"));
    ConfigTables::BuildBattleEntryTable(Rows<BattleSetupRow>(
        R"([{"id":1,"slots":[{"marker":900,"unitId":40},{},{},{},{"marker":900,"unitId":40}]},{"id":2,"slots":[{},{},{},{},{"marker":900,"unitId":41}]}])"));
    ConfigTables::BuildBattleSceneTable(Rows<BattleSceneRow>(R"([{"id":1,"slots":[1]}])"));
    // The set-up's condition group (0) and the player's (201), as a game's tables have them; their
    // condition (round 200) never holds in these battles, so both sides keep setting row 1.
    ConfigTables::BuildBattleConditionTable(Rows<BattleGroupRow>(
        R"([{"id":1,"groupId":0,"pairs":[{"first":1,"second":200}],"value4":1},{"id":2,"groupId":201,"pairs":[{"first":1,"second":200}],"value4":1}])"));
    ConfigTables::BuildEffectDisplayTable(Rows<EffectDisplayRow>("[]"));
    TableRandom::ResetForTests();
}

BattleScene* Scene() { return BattleScene::Instance().Get(); }
BattleFlow* Flow() { return BattleFlow::Instance().Get(); }

// ---- Fight records ----

void PlaceNineAgainstNine()
{
    Scene()->ResetForTests();
    Flow()->ResetForTests();
    for (uint8_t side = 0; side < 2; ++side)
        for (uint8_t slot = 0; slot < 9; ++slot)
        {
            BattleUnit& u = *Scene()->units[side][slot];
            u.data = BattleUnitRecord::Create();
            u.data.Side = side;
            u.data.Slot = slot;
            u.data.DisplayId = 1;
            UnitAttr::Set(u.data, 6, 300 + slot);
            UnitAttr::Set(u.data, 7, 50);
            UnitAttr::Set(u.data, 9, 1000000000);
            UnitAttr::Set(u.data, 11, 10 + slot);
            UnitAttr::Set(u.data, 26, 100);
            u.data.State.Hp = 1000000000;
            u.data.State.Normal = BattleCalc::EntryOf(5, 1);
            u.serial = side * 9 + slot + 1;
            u.view->Setup(u.serial, u.data);
            u.view->SetModel(New<ZorvoEngine::GameObject>(String::New("Model")));
            u.view->SetModelShown(true);
        }
    PlayerData::Instance()->SetRandomState(1u | (1u << 16));
}

constexpr int32_t kRecords = 10000;

void BM_FightRecords(benchmark::State& state)
{
    SetUpTables();
    PlaceNineAgainstNine();
    const BattleSideSetting setting = NewRecord<BattleSideSetting>();
    volatile uint16_t chosen = 5; // read from memory each record, as the calculation's choice is
    std::array<sFightInfo, 16> passed{};
    const BattleScene* scene = Scene();
    int64_t sum = 0;
    for (auto _ : state)
    {
        for (int32_t i = 0; i < kRecords; ++i)
        {
            const BattleUnit& actor = *scene->units[i & 1][(i >> 1) % 9];
            const BattleUnit& hit = *scene->units[(i & 1) ^ 1][(i >> 3) % 9];
            sFightInfo info = sFightInfo::Init();
            FightPart& p0 = info.parts[0];
            p0.side = actor.GetSide();
            p0.slot = actor.GetSlot();
            p0.sideValue = static_cast<int32_t>(setting.id);
            p0.SetRow(BattleCalc::FindActionRow(static_cast<uint16_t>(chosen)));
            const StatusEffectRow& list = BattleCalc::FindStatusEffectEntries(ActionRow::EffectsId(p0.row));
            TargetResult entry;
            entry.side = hit.GetSide();
            entry.slot = hit.GetSlot();
            entry.hp = hit.GetHp();
            entry.energy = hit.GetEnergy();
            p0.targets->push_back(entry);
            p0.hp = actor.GetHp();
            p0.energy = actor.GetEnergy();
            passed[static_cast<size_t>(i & 15)] = info;
            sum += list.id + p0.targets->size();
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_FightRecords)->Unit(benchmark::kMillisecond);

void BM_FightCalculations(benchmark::State& state)
{
    SetUpTables();
    PlaceNineAgainstNine();
    const BattleSideSetting setting = NewRecord<BattleSideSetting>();
    const ActionChoice attack = BattleCalc::EntryOf(5, 1);
    int64_t targets = 0;
    for (auto _ : state)
    {
        for (int32_t i = 0; i < kRecords; ++i)
        {
            BattleUnit& actor = *Scene()->units[i & 1][(i >> 1) % 9];
            const sFightInfo info = BattleCalc::BuildFightInfo(setting, actor, UnitRef(), attack);
            targets += static_cast<int64_t>(info.parts[0].targets->size());
        }
    }
    benchmark::DoNotOptimize(targets);
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_FightCalculations)->Unit(benchmark::kMillisecond);

void BM_FightRecordRowFindsAndCopy(benchmark::State& state)
{
    SetUpTables();
    std::unordered_map<uint16_t, BattleActionRow> actions;
    std::unordered_map<uint16_t, EffectSetRow> lists;
    for (uint16_t id : {5, 128})
        actions.emplace(id, ConfigTables::GetBattleActionRow(id));
    lists.emplace(90, ConfigTables::GetEffectSetRow(90));
    std::array<uint8_t, 360> source{};
    std::array<uint8_t, 360> target{};
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint8_t>(i);
    volatile uint16_t chosen = 5; // read from memory each record, as the calculation's choice is

    int64_t sum = 0;
    for (auto _ : state)
    {
        for (int32_t i = 0; i < kRecords; ++i)
        {
            const BattleActionRow row = actions.find(static_cast<uint16_t>(chosen))->second;
            const EffectSetRow list = lists.find(row.effectSetId)->second;
            source[i % 360] = static_cast<uint8_t>(i);
            std::memcpy(target.data(), source.data(), source.size());
            benchmark::DoNotOptimize(target.data());
            sum += list.id + target[i % 360];
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_FightRecordRowFindsAndCopy)->Unit(benchmark::kMillisecond);

// ---- Status apply and undo ----

constexpr int32_t kStatusPairs = 100000;
// Kinds that change attributes and counters: lower an attribute (5), the forced target (8), a state
// counter (13) and the damage-over-time amount (1).
const std::array<BattleManData, 4> kStatusEntries = [] {
    std::array<BattleManData, 4> e{};
    e[0].op = 5;
    e[0].param1 = 0x0107;
    e[0].attr = 30;
    e[1].op = 8;
    e[2].op = 13;
    e[2].param1 = 256;
    e[3].op = 1;
    return e;
}();

void BM_StatusApplyUndo(benchmark::State& state)
{
    SetUpTables();
    PlaceNineAgainstNine();
    BattleUnit& unit = *Scene()->units[0][0];
    const StatusExtra none{};
    for (auto _ : state)
    {
        for (int32_t i = 0; i < kStatusPairs; ++i)
        {
            const BattleManData& e = kStatusEntries[i & 3];
            StatusEffectTable::Apply(e, 1, 1, 4, none, unit, false);
            StatusEffectTable::Apply(e, 1, 1, 4, none, unit, true);
        }
        benchmark::DoNotOptimize(unit.data);
    }
    state.SetItemsProcessed(state.iterations() * kStatusPairs);
}
BENCHMARK(BM_StatusApplyUndo)->Unit(benchmark::kMillisecond);

// The same kinds written out in a switch: the same arithmetic and the same unit operations,
// without the handler table.
int32_t Saturated(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

void BM_StatusSwitch(benchmark::State& state)
{
    SetUpTables();
    PlaceNineAgainstNine();
    BattleUnit& unit = *Scene()->units[0][0];
    const uint16_t level = 1;
    const uint8_t casterSide = 1, casterSlot = 4;
    for (auto _ : state)
    {
        for (int32_t i = 0; i < kStatusPairs; ++i)
        {
            const BattleManData& e = kStatusEntries[i & 3];
            for (int32_t pass = 0; pass < 2; ++pass)
            {
                const bool undo = pass == 1;
                switch (Effect::Kind(e))
                {
                case 1:
                {
                    int64_t v = static_cast<int64_t>(level) * Effect::V3(e) + Effect::V2(e);
                    if (v < 1)
                        v = 1;
                    unit.counters[1] = Saturated(static_cast<int64_t>(unit.counters[1]) + (undo ? -v : v));
                    break;
                }
                case 5:
                {
                    const int32_t v = Saturated(static_cast<int64_t>(level) * Effect::V3(e) + Effect::V2(e));
                    unit.AddAttrBonus(static_cast<uint8_t>(Effect::V1(e) & 0xFF), undo ? v : -v);
                    break;
                }
                case 8: unit.counters[6] = undo ? 0 : casterSide * 10 + casterSlot + 1; break;
                case 13:
                {
                    const int32_t k = Effect::V1(e) != 0 ? 13 : 12;
                    unit.counters[k] = Saturated(static_cast<int64_t>(unit.counters[k]) + (undo ? -1 : 1));
                    break;
                }
                default: break;
                }
            }
        }
        benchmark::DoNotOptimize(unit.data);
    }
    state.SetItemsProcessed(state.iterations() * kStatusPairs);
}
BENCHMARK(BM_StatusSwitch)->Unit(benchmark::kMillisecond);

// ---- A 30-round battle ----

struct Recorded
{
    int32_t round;
    uint8_t side;
    uint8_t slot;
    // The actor's side setting as the flow passed it to the calculation.
    BattleSideSetting setting;
};

// The battle's starting units and random state, taken in the frame before its first record.
struct Start
{
    std::array<BattleUnitData, 18> units;
    std::array<std::array<int32_t, BattleUnit::kCounters>, 18> counters;
    uint32_t randomState = 0;
};

BattleSwitches Switches()
{
    BattleSwitches sw{};
    sw.Switch8 = 1;
    return sw;
}

// The singletons as a new battle finds them (tests' resets, not part of a game's battle: timed apart,
// as the calculation's restored units are).
void ResetForBattle()
{
    Scene()->ResetForTests();
    Flow()->ResetForTests();
}

// Plays the battle on the virtual clock (50 ms frames); answers the frames. With `start`, also keeps
// the units as they were in the frame before the first record and the record order.
int32_t PlayOnClock(Start* start, std::vector<Recorded>* records)
{
    PlayerData::Instance()->SetRandomState(1u | (1u << 16));
    int32_t count = 0;
    Flow()->onFightRecord = [&](const sFightInfo& info) {
        ++count;
        if (records)
            records->push_back({Flow()->GetRound(), info.parts[0].side, info.parts[0].slot,
                                Scene()->GetSideSetting(info.parts[0].side)});
    };
    Flow()->SetAuto(true);
    Scene()->StartLocalBattle(Switches(), 0, 4, 1, {2});
    int32_t frames = 0;
    while (Scene()->IsRunning() && frames < 200000)
    {
        if (start && count == 0)
        {
            for (int32_t i = 0; i < 18; ++i)
            {
                start->units[i] = Scene()->units[i / 9][i % 9]->data;
                start->counters[i] = Scene()->units[i / 9][i % 9]->counters;
            }
            start->randomState = PlayerData::Instance()->GetRandomState();
        }
        BehaviourTest::Frame(0.05);
        ++frames;
    }
    Flow()->onFightRecord = nullptr;
    ReplySink::Clear();
    return frames;
}

struct RecordedBattle
{
    Start start;
    std::vector<Recorded> records;
    int32_t frames = 0;
    uint32_t endState = 0;
};

const RecordedBattle& Recording()
{
    static RecordedBattle battle = [] {
        SetUpTables();
        RecordedBattle b;
        ResetForBattle();
        b.frames = PlayOnClock(&b.start, &b.records);
        b.endState = PlayerData::Instance()->GetRandomState();
        return b;
    }();
    return battle;
}

void BM_BattleOnVirtualClock(benchmark::State& state)
{
    const RecordedBattle& recorded = Recording();
    int32_t frames = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        ResetForBattle();
        state.ResumeTiming();
        frames = PlayOnClock(nullptr, nullptr);
    }
    state.counters["rounds"] = recorded.records.empty() ? 0 : recorded.records.back().round;
    state.counters["records"] = static_cast<double>(recorded.records.size());
    state.counters["frames"] = frames;
}
BENCHMARK(BM_BattleOnVirtualClock)->Unit(benchmark::kMillisecond);

// The same records built from the same starting units with the same side settings, each round's
// action order worked out and the round ends between the rounds.
void BM_BattleCalculation(benchmark::State& state)
{
    const RecordedBattle& recorded = Recording();
    uint32_t endState = 0;
    int64_t ordered = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int32_t i = 0; i < 18; ++i)
        {
            BattleUnit& u = *Scene()->units[i / 9][i % 9];
            u.data = recorded.start.units[i];
            u.counters = recorded.start.counters[i];
            if (u.GetUnitId() != 0)
            {
                u.view->Setup(u.serial, u.data);
                u.view->SetModel(New<ZorvoEngine::GameObject>(String::New("Model")));
                u.view->SetModelShown(true);
            }
        }
        PlayerData::Instance()->SetRandomState(recorded.start.randomState);
        state.ResumeTiming();
        int32_t round = -1;
        for (const Recorded& r : recorded.records)
        {
            if (r.round != round)
            {
                if (round != -1)
                    for (int32_t i = 0; i < 18; ++i)
                        if (Scene()->units[i / 9][i % 9]->IsPresent())
                            Scene()->units[i / 9][i % 9]->EndRound();
                round = r.round;
                // The round's action order (the records keep the order the battle played).
                Flow()->GetOrderList()->Clear();
                Flow()->BuildOrder();
                ordered += Flow()->GetOrderList()->Count();
            }
            BattleUnit& actor = *Scene()->units[r.side][r.slot];
            ActionChoice choice{};
            UnitRef target;
            BattleCalc::ChooseScriptedAction(actor, choice, target);
            const sFightInfo info = BattleCalc::BuildFightInfo(r.setting, actor, target, choice);
            benchmark::DoNotOptimize(info.parts[0].targets->size());
        }
        endState = PlayerData::Instance()->GetRandomState();
    }
    benchmark::DoNotOptimize(ordered);
    // 1 when the calculation drew exactly what the battle on the clock drew.
    state.counters["same"] = endState == recorded.endState ? 1 : 0;
    state.counters["records"] = static_cast<double>(recorded.records.size());
    state.counters["rounds"] = recorded.records.empty() ? 0 : recorded.records.back().round;
}
BENCHMARK(BM_BattleCalculation)->Unit(benchmark::kMillisecond);
} // namespace

ZORVO_BENCHMARK_MAIN()
