// The player group's and the main window's hot paths against plain code doing the same work:
// window 137's member list arriving ((10,12), 100 members) against a hand decode into a plain map;
// the main window's badge refresh (the 21 registered checkers asking loaded sources, found by key
// or kept) against asking the 21 sources directly, and the registry's per-frame tick when no poll is due (its
// allocations counted); the day-task event's HUD dot after a counter change (150 tasks) against a
// plain loop over the same tasks and their condition values.

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Benchmarks/Support/ReplyPayloads.h"
#include "Game/Badges/BadgeCheckerRegistry.h"
#include "Game/Badges/BadgeSources.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Login/LoginCtrl.h"
#include "Game/Module15/Win90Ctrl.h"
#include "Game/Module15Lists/Mod15Sub1Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/PlayerGroup/Mod10Ctrl.h"
#include "Game/Text/GameUtil.h"
#include "Platform/Managed/Delegate.h"
#include "Runtime/Memory/MemoryManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace Game;
using System::Array;
using System::Ref;

namespace
{
using ReplyPayloads::Bytes;
using ReplyPayloads::Cursor;
using ReplyPayloads::Message;
using ReplyPayloads::Writer;

void Ready() { ReplyPayloads::ReadyHandlers(); }

// ---- (10,12): 100 members ----------------------------------------------------------------------

constexpr int kMembers = 100;

NetMessage MemberList()
{
    Writer w;
    w.U8(1).U8(kMembers);
    for (uint32_t i = 0; i < kMembers; ++i)
    {
        w.U8(uint8_t(i % 4)).U32(10000 + i).Fixed(("Member" + std::to_string(i)).c_str(), 16).U8(uint8_t(1 + i % 5)).U16(uint16_t(20 + i));
        w.U8(0).U32(i).U32(i * 2).U32(i * 3).U32(i * 4).U8(i % 2).U8(0).F64(46000.5).U16(101).U8(1).U8(0);
    }
    return Message(10, 12, w.b);
}

// What a hand decoder keeps of a member.
struct HandMember
{
    uint8_t head = 0;
    Ref<System::String> name;
    uint8_t rank = 0;
    uint16_t level = 0;
    uint32_t values[4] = {};
    bool online = false;
    double lastTime = 0;
    uint16_t mapId = 0;
    uint8_t mapNumber = 0;
};

void BM_Members_Handler(benchmark::State& state)
{
    Ready();
    const NetMessage source = MemberList();
    for (auto _ : state)
    {
        NetMessage m = source;
        NetManager::OnMsg_10_12(m);
    }
    benchmark::DoNotOptimize(Mod10Ctrl::Instance()->GetMemberCount());
    state.SetItemsProcessed(int64_t(state.iterations()) * kMembers);
}

// The member list decoded by hand into a plain map; `each` sees every member read.
template<class Each>
void HandDecodeMembers(const NetMessage& source, std::map<uint32_t, HandMember>& members, Each each)
{
    Cursor c = ReplyPayloads::CursorOf(source);
    members.clear();
    if (c.Get<uint8_t>() != 1)
        return;
    const uint8_t count = c.Get<uint8_t>();
    for (uint8_t i = 0; i < count && c.Left() > 0; ++i)
    {
        HandMember m;
        m.head = c.Get<uint8_t>();
        const uint32_t id = c.Get<uint32_t>();
        m.name = c.Fixed(16);
        m.rank = c.Get<uint8_t>();
        m.level = c.Get<uint16_t>();
        c.Get<uint8_t>();
        for (uint32_t& v : m.values)
            v = c.Get<uint32_t>();
        m.online = c.Get<uint8_t>() != 0;
        c.Get<uint8_t>();
        m.lastTime = c.Get<double>();
        m.mapId = c.Get<uint16_t>();
        m.mapNumber = c.Get<uint8_t>();
        c.Get<uint8_t>();
        each(id, m);
        members[id] = std::move(m);
    }
}

void BM_Members_Hand(benchmark::State& state)
{
    const NetMessage source = MemberList();
    std::map<uint32_t, HandMember> members;
    int ranks[4] = {};
    for (auto _ : state)
    {
        std::fill(std::begin(ranks), std::end(ranks), 0);
        HandDecodeMembers(source, members, [&](uint32_t, const HandMember& m) { ++ranks[std::min<int>(m.rank, 3)]; });
        benchmark::DoNotOptimize(members.size());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kMembers);
}

// The hand decode with the member's place text made as the reply prescribes (the map's name and
// number): the floor the formatting sets.
void BM_Members_HandWithPlace(benchmark::State& state)
{
    const NetMessage source = MemberList();
    std::map<uint32_t, HandMember> members;
    std::map<uint32_t, Ref<System::String>> places;
    for (auto _ : state)
    {
        places.clear();
        HandDecodeMembers(source, members, [&](uint32_t id, const HandMember& m) {
            places[id] = GameUtil::FormatMapNameWithNumber(m.mapId, m.mapNumber);
        });
        benchmark::DoNotOptimize(members.size());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kMembers);
}
BENCHMARK(BM_Members_Handler);
BENCHMARK(BM_Members_Hand);
BENCHMARK(BM_Members_HandWithPlace);

// ---- The badge refresh: 21 checkers -------------------------------------------------------------

// Loaded sources: each answers at once from state it keeps.
struct SourceState
{
    uint8_t byteState = 1;
    bool flag = false;
    uint32_t counter = (1u << 8) | (3u << 16);
    uint32_t value = 7;
} g_Sources;

const BadgeKey kBadgeKeys[] = {{1000, 0},  {2000, 0},  {3000, 0},  {4000, 0},  {5000, 0},  {6000, 0},  {7000, 0},
                               {8000, 0},  {9000, 0},  {10000, 0}, {11000, 0}, {13000, 73}, {12000, 16}, {12000, 32},
                               {16000, 0}, {17000, 0}, {18000, 0}, {19000, 0}, {20000, 0}, {21000, 0}, {22000, 0}};

void InstallLoadedSources()
{
    BadgeSources& s = GetBadgeSources();
    s.mod4Sub110State = [] { return g_Sources.byteState; };
    s.win33EntryCheck = [](int32_t) { return g_Sources.flag; };
    s.roleFilterByte = [] { return g_Sources.byteState; };
    s.roleFilterListCheck = [] { return g_Sources.flag; };
    s.mod19StateCheck = [](int32_t) { return g_Sources.flag; };
    s.win13State = [] { return g_Sources.byteState; };
    s.queryCounter106 = [](uint8_t, const BadgeValueAnswer& answer) { answer->Invoke(true, g_Sources.counter); };
    s.queryValue114 = [](uint8_t, const BadgeValueAnswer& answer) { answer->Invoke(true, g_Sources.value); };
    s.timedRewardNotice = [] { return g_Sources.flag; };
    s.boutInDailyWindow = [] { return g_Sources.flag; };
    s.mod3Sub50ListCheck = [] { return g_Sources.flag; };
    s.mod5Sub11ListCheck = [] { return g_Sources.flag; };
}

void BM_BadgeRefresh_Registry(benchmark::State& state)
{
    Ready();
    InstallLoadedSources();
    BadgeCheckerRegistry::RegisterAll();
    int lit = 0;
    for (auto _ : state)
    {
        for (const BadgeKey& key : kBadgeKeys)
        {
            BadgeChecker* checker = BadgeCheckerRegistry::Get(key.kind, key.sub);
            checker->Check(nullptr);
            lit += checker->HasBadge() ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(lit);
    state.SetItemsProcessed(int64_t(state.iterations()) * 21);
}

// The refresh with the 21 checkers found once and kept, as a window holding them would ask them.
void BM_BadgeRefresh_Kept(benchmark::State& state)
{
    Ready();
    InstallLoadedSources();
    BadgeCheckerRegistry::RegisterAll();
    BadgeChecker* checkers[21];
    for (size_t i = 0; i < 21; ++i)
        checkers[i] = BadgeCheckerRegistry::Get(kBadgeKeys[i].kind, kBadgeKeys[i].sub);
    int lit = 0;
    for (auto _ : state)
        for (BadgeChecker* checker : checkers)
        {
            checker->Check(nullptr);
            lit += checker->HasBadge() ? 1 : 0;
        }
    benchmark::DoNotOptimize(lit);
    state.SetItemsProcessed(int64_t(state.iterations()) * 21);
}

// The same 21 questions asked of the sources, with the same decisions.
void BM_BadgeRefresh_Direct(benchmark::State& state)
{
    Ready();
    InstallLoadedSources();
    const BadgeSources& s = GetBadgeSources();
    uint32_t counter = 0, value = 0;
    const BadgeValueAnswer counterAnswer = System::Action<bool, uint32_t>::New([&](bool, uint32_t v) { counter = v; });
    const BadgeValueAnswer valueAnswer = System::Action<bool, uint32_t>::New([&](bool, uint32_t v) { value = v; });
    int lit = 0;
    for (auto _ : state)
    {
        bool badges[21] = {};
        badges[0] = s.mod4Sub110State() == 2;
        badges[1] = s.win33EntryCheck(1);
        badges[2] = s.roleFilterByte() != 255;
        badges[3] = s.win33EntryCheck(2);
        badges[4] = s.roleFilterListCheck();
        badges[5] = s.mod19StateCheck(1);
        badges[6] = s.win33EntryCheck(3);
        badges[7] = s.mod19StateCheck(2);
        badges[9] = s.win13State() == 1;
        badges[10] = s.win33EntryCheck(4);
        s.queryValue114(73, valueAnswer);
        badges[11] = value > 65535;
        s.queryCounter106(16, counterAnswer);
        badges[12] = ((counter >> 8) & 0xFF) < ((counter >> 16) & 0xFF);
        s.queryCounter106(32, counterAnswer);
        badges[13] = ((counter >> 8) & 0xFF) < ((counter >> 16) & 0xFF);
        badges[15] = s.timedRewardNotice();
        badges[16] = s.boutInDailyWindow();
        badges[17] = s.mod3Sub50ListCheck();
        badges[20] = s.mod5Sub11ListCheck();
        for (bool b : badges)
            lit += b ? 1 : 0;
    }
    benchmark::DoNotOptimize(lit);
    state.SetItemsProcessed(int64_t(state.iterations()) * 21);
}

// The per-frame tick when the next poll is not due: no allocation.
void BM_BadgeTick_NothingDue(benchmark::State& state)
{
    Ready();
    InstallLoadedSources();
    BadgeCheckerRegistry::RegisterAll();
    ConfigTables::SetServerTime(46000.5);
    BadgeCheckerRegistry::Tick();
    const uint64_t before = GetThreadAllocationRequests();
    for (auto _ : state)
        BadgeCheckerRegistry::Tick();
    state.counters["allocations"] = double(GetThreadAllocationRequests() - before);
}
BENCHMARK(BM_BadgeRefresh_Registry);
BENCHMARK(BM_BadgeRefresh_Kept);
BENCHMARK(BM_BadgeRefresh_Direct);
BENCHMARK(BM_BadgeTick_NothingDue);

// ---- The HUD dot after a counter change: 150 tasks ----------------------------------------------

constexpr int kTabs = 5;
constexpr int kColumnTasks = 10;

// Edition 22 with five unlocked days; each day's sub-entry (23-27) has three columns of ten
// counter tasks (kind 10, counter 18) of targets 1-10.
void LoadDayTasks()
{
    static const bool loaded = [] {
        LoginCtrl::Instance()->SetLoginState(true);
        std::vector<FeatureRow> rows;
        std::vector<RewardTierRow> lists;
        auto row = [&](uint16_t id, uint16_t key, uint16_t list, std::vector<uint32_t> params) {
            FeatureRow r = NewRecord<FeatureRow>();
            r.id = id;
            r.groupValue = key;
            r.value9 = list;
            for (size_t i = 0; i < params.size(); ++i)
                (*r.values)[static_cast<int32_t>(i)] = params[i];
            rows.push_back(r);
        };
        row(22, 22, 4, {300, 0, 2, 23, 24, 25, 26, 27, 0, 5});
        RewardTierRow stages = NewRecord<RewardTierRow>();
        stages.id = 4;
        (*stages.tiers)[0].threshold = 10;
        (*stages.tiers)[0].rewardGroupId = 7;
        lists.push_back(stages);
        for (uint16_t day = 0; day < kTabs; ++day)
        {
            row(uint16_t(60 + day), uint16_t(23 + day), uint16_t(5 + day), {10, 0, 0, 10, 0, 0, 10, 0, 0});
            RewardTierRow tasks = NewRecord<RewardTierRow>();
            tasks.id = uint16_t(5 + day);
            for (int32_t j = 0; j < 30; ++j)
            {
                (*tasks.tiers)[j].threshold = uint32_t(1 + j % kColumnTasks);
                (*tasks.tiers)[j].rewardGroupId = 1;
            }
            lists.push_back(tasks);
        }
        auto arrayOf = [](const auto& v) {
            using R = typename std::decay_t<decltype(v)>::value_type;
            Ref<Array<R>> a = Array<R>::New(static_cast<int32_t>(v.size()));
            for (size_t i = 0; i < v.size(); ++i)
                (*a)[static_cast<int32_t>(i)] = v[i];
            return a;
        };
        ConfigTables::BuildLinkTable(arrayOf(rows));
        ConfigTables::BuildValueListTable(arrayOf(lists));
        // The edition's timed entry is loaded (five unlocked days), so the refresh takes it at once.
        Writer entry;
        entry.U8(1).U8(1).U8(0).U16(22).F64(0).F64(0).F64(0).F64(0).U32(0).U16(5).U16(0).U8(0).U8(0).U8(0);
        NetMessage entries = Message(15, 1, entry.b);
        Mod15Sub1Ctrl::Instance()->ReadEntries(entries.Payload);
        Win90Ctrl::Instance()->Refresh(true);
        return true;
    }();
    (void)loaded;
}

void BM_HudDot_Ctrl(benchmark::State& state)
{
    Ready();
    LoadDayTasks();
    Win90Ctrl* ctrl = Win90Ctrl::Instance();
    int32_t value = 0;
    for (auto _ : state)
    {
        // The counter moves between values no task accepts: every tab is judged.
        value = value == 0 ? 11 : 0;
        ctrl->SetCounter(18, value);
        ctrl->UpdateHudDot(22);
    }
    benchmark::DoNotOptimize(ctrl->TabHasClaimable(22, 0));
    int32_t tasks = 0;
    for (int32_t tab = 0; tab < kTabs; ++tab)
        if (const Win90TabSlots* slots = ctrl->GetTabSlots(22, tab))
            for (const Win90TaskSlot& slot : *slots)
                tasks += slot.key != 0 ? 1 : 0;
    state.counters["tasks"] = tasks;
    state.SetItemsProcessed(int64_t(state.iterations()) * kTabs * 3 * kColumnTasks);
}

// The same tasks as plain records: each asks its condition value by key and compares it with its
// target.
void BM_HudDot_Plain(benchmark::State& state)
{
    struct Task
    {
        uint32_t conditionKey;
        int32_t target;
        uint8_t state;
    };
    std::vector<Task> tasks;
    for (int tab = 0; tab < kTabs; ++tab)
        for (int j = 0; j < 3 * kColumnTasks; ++j)
            tasks.push_back(Task{18 * 100 + 10, 1 + j % kColumnTasks, 0});
    std::map<uint32_t, int32_t> values;
    int32_t value = 0;
    bool lit = false;
    for (auto _ : state)
    {
        value = value == 0 ? 11 : 0;
        values[18 * 100 + 10] = value;
        lit = false;
        for (Task& t : tasks)
        {
            const auto it = values.find(t.conditionKey);
            const int32_t v = it != values.end() ? it->second : 0;
            t.state = v >= 1 && v <= t.target ? 1 : 0;
            lit = lit || t.state == 1;
        }
        benchmark::DoNotOptimize(lit);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kTabs * 3 * kColumnTasks);
}
BENCHMARK(BM_HudDot_Ctrl);
BENCHMARK(BM_HudDot_Plain);
} // namespace

ZORVO_BENCHMARK_MAIN();
