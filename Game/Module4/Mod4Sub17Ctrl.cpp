#include "Game/Module4/Mod4Sub17Ctrl.h"

#include "Game/Chat/MainPanelCtrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/MainScreen/MainWindow.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"

#include <algorithm>

namespace Game
{
using namespace System;

GAME_DEFINE_CLASS(Mod4Sub17Ctrl)
{
}

namespace
{
GAME_REGISTER_CONTROLLER_RESETS(Mod4Sub17Ctrl);

constexpr int32_t kBoxNameText = 110027;

std::vector<Mod4EntryRow> RowsOf(const Ref<List<Mod4EntryRow>>& list)
{
    std::vector<Mod4EntryRow> rows;
    for (int32_t i = 0; list && i < list->Count(); ++i)
        rows.push_back((*list)[i]);
    return rows;
}

uint8_t StartHour(uint32_t w) { return static_cast<uint8_t>(w & 0xFF); }
uint8_t StartMinute(uint32_t w) { return static_cast<uint8_t>((w >> 8) & 0xFF); }
uint8_t EndHour(uint32_t w) { return static_cast<uint8_t>((w >> 16) & 0xFF); }
uint8_t EndMinute(uint32_t w) { return static_cast<uint8_t>((w >> 24) & 0xFF); }

DateTime TodayAt(uint8_t hour, uint8_t minute)
{
    // Hours and minutes past a day's end fall into the next day instead of failing.
    const DateTime today = ConfigTables::GetServerTime().get_Date();
    return today.AddTicks(hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute);
}
} // namespace

// ---- ActivityEntry -----------------------------------------------------------------------------

ActivityEntry::ActivityEntry(const Mod4EntryRow& row) : m_Row(row)
{
    const uint16_t scheduleId = row.value3;
    if (row.value2 != 2 || scheduleId == 0)
        return;
    const IdSetRow schedule = ConfigTables::FindIdSetRow(scheduleId);
    if (schedule.id == 0)
        return;
    std::vector<uint32_t> windows;
    for (int32_t i = 0; schedule.quads && i < schedule.quads->GetLength(); ++i)
    {
        const ByteQuad& q = (*schedule.quads)[i];
        const uint32_t packed = uint32_t{q.value1} | uint32_t{q.value2} << 8 | uint32_t{q.value3} << 16 | uint32_t{q.value4} << 24;
        if (packed != 0)
            windows.push_back(packed);
    }
    m_Windows = std::move(windows);
    m_HasSchedule = true;
    if (schedule.value5 == 2)
        m_DayBytes = {8, 0, 0};
    else if (schedule.value5 == 1)
        for (int32_t i = 0; i < 3 && schedule.bytes && i < schedule.bytes->GetLength(); ++i)
            m_DayBytes[static_cast<size_t>(i)] = (*schedule.bytes)[i];
}

uint32_t ActivityEntry::Param(int32_t i) const
{
    return m_Row.values && i < m_Row.values->GetLength() ? (*m_Row.values)[i] : 0;
}

std::array<uint8_t, 3> ActivityEntry::GetRewardKinds() const
{
    const uint32_t p = Param(3);
    return {static_cast<uint8_t>(p & 0xFF), static_cast<uint8_t>((p >> 8) & 0xFF), static_cast<uint8_t>((p >> 16) & 0xFF)};
}

Ref<String> ActivityEntry::GetName() const { return GameText::GetText(static_cast<int32_t>(m_Row.value13)); }
Ref<String> ActivityEntry::GetDescription() const { return GameText::GetText(static_cast<int32_t>(m_Row.value14)); }

Ref<String> ActivityEntry::GetIconName() const
{
    return GameText::GetTextWith(static_cast<int32_t>(m_Row.value15), static_cast<int32_t>(m_Row.value16));
}

int32_t ActivityEntry::GetScheduleKind() const
{
    const uint8_t t = GetType();
    return t == 2 || t == 3 ? t : 1;
}

bool ActivityEntry::IsAlwaysOpen() const { return GetScheduleKind() == 1 || !m_HasSchedule || m_Windows.empty(); }

DateTime ActivityEntry::WindowStart(uint32_t w) { return TodayAt(StartHour(w), StartMinute(w)); }
DateTime ActivityEntry::WindowEnd(uint32_t w) { return TodayAt(EndHour(w), EndMinute(w)); }

bool ActivityEntry::IsAllWindowsOver() const
{
    if (IsAlwaysOpen())
        return false;
    const DateTime now = ConfigTables::GetServerTime();
    for (const uint32_t w : m_Windows)
        if (!(WindowEnd(w) < now))
            return false;
    return true;
}

uint32_t ActivityEntry::GetCurrentWindow() const
{
    if (IsAlwaysOpen())
        return 0;
    const std::vector<uint32_t>& windows = m_Windows;
    if (IsAllWindowsOver())
        return windows.front();
    const DateTime now = ConfigTables::GetServerTime();
    for (const uint32_t w : windows)
        if (!(now < WindowStart(w)) && !(WindowEnd(w) < now))
            return w;
    const uint32_t* nearest = nullptr;
    int64_t best = 0;
    for (const uint32_t& w : windows)
    {
        const int64_t ahead = WindowStart(w).get_Ticks() - now.get_Ticks();
        if (ahead > 0 && (!nearest || ahead < best))
        {
            nearest = &w;
            best = ahead;
        }
    }
    return nearest ? *nearest : windows.front();
}

bool ActivityEntry::IsOpenNow() const
{
    if (IsAlwaysOpen())
        return true;
    const uint32_t w = GetCurrentWindow();
    const DateTime now = ConfigTables::GetServerTime();
    return !(now < WindowStart(w)) && !(WindowEnd(w) < now);
}

uint32_t ActivityEntry::GetTarget() const
{
    switch (GetProgressKind())
    {
    case 1: return 1;
    case 2: return Param(1);
    case 16: return Param(0) == 1 ? Param(2) : 1;
    case 27: return Param(2);
    default: return 0;
    }
}

uint32_t ActivityEntry::GetProgress() const
{
    const PlayerData* player = PlayerData::Instance();
    const Mod4Sub17Ctrl* ctrl = Mod4Sub17Ctrl::Instance();
    const uint32_t p1 = Param(0);
    switch (GetProgressKind())
    {
    case 1: return player->HasFlag(static_cast<int32_t>(p1 % 65536)) ? 1 : 0;
    case 2: return player->GetCounter(static_cast<uint16_t>(p1 % 65536)).Value;
    case 16:
    {
        const uint8_t id = static_cast<uint8_t>(Param(1) % 256);
        if (p1 == 1)
        {
            const auto it = ctrl->answers106.find(id);
            return it == ctrl->answers106.end() ? 0 : std::min<uint32_t>(GetTarget(), it->second);
        }
        if (p1 == 2)
        {
            const auto it = ctrl->answers114.find(id);
            return it != ctrl->answers114.end() && it->second >= Param(2) ? 1 : 0;
        }
        if (p1 == 3)
        {
            const auto it = ctrl->answers119.find(id);
            return it != ctrl->answers119.end() && it->second >= Param(2) ? 1 : 0;
        }
        return 0;
    }
    case 27:
    {
        const auto& used = Mod4Sub17Ctrl::ActivityUsedCountHook();
        return used ? used(p1) : 0;
    }
    default: return 0;
    }
}

bool ActivityEntry::IsComplete() const
{
    return PlayerData::Instance()->HasFlag(GetDoneFlag()) || GetProgress() >= GetTarget();
}

// ---- ActivityRewardBox -------------------------------------------------------------------------

ActivityRewardBox::ActivityRewardBox(uint8_t index, const RewardTier& record)
    : m_Index(index), m_Points(record.threshold), m_Further(record.value2), m_Group(record.rewardGroupId),
      m_ClaimedFlag(record.value4)
{
    const RewardGroupRow group = ConfigTables::GetRewardGroup(m_Group);
    for (int32_t i = 0; group.entries && i < group.entries->GetLength(); ++i)
        if ((*group.entries)[i].itemId != 0)
            m_Rewards.push_back((*group.entries)[i]);
}

bool ActivityRewardBox::IsClaimed() const { return PlayerData::Instance()->HasFlag(m_ClaimedFlag); }
Ref<String> ActivityRewardBox::GetName() const { return GameText::GetText(kBoxNameText + m_Index); }

uint8_t ActivityRewardBox::GetQueryId() const
{
    return m_Index < Mod4Sub17Ctrl::kBoxQueryIds.size() ? Mod4Sub17Ctrl::kBoxQueryIds[m_Index] : 0;
}

uint32_t ActivityRewardBox::GetCount() const
{
    const auto& counts = Mod4Sub17Ctrl::Instance()->boxCounts;
    return m_Index < counts.size() ? counts[m_Index] : 0;
}

// ---- Mod4Sub17Ctrl -----------------------------------------------------------------------------

Hook<uint8_t(uint32_t id)>& Mod4Sub17Ctrl::ActivityUsedCountHook()
{
    static Hook<uint8_t(uint32_t id)> hook{"Mod4Sub17Ctrl", "ActivityUsedCountHook"};
    return hook;
}
// Made at load, so that the composition's check finds it before the first call.
[[maybe_unused]] const bool kActivityUsedCountHookMade = (Mod4Sub17Ctrl::ActivityUsedCountHook(), true);

void Mod4Sub17Ctrl::Init()
{
    EventHub::Instance()->AddPlayerSlotValueListener(this);
    ReadCategoryRows();
}

void Mod4Sub17Ctrl::ReadCategoryRows() const
{
    if (categoryRowsRead || !ConfigTables::HasMod4Sub17Rows())
        return;
    dailyRows = RowsOf(ConfigTables::GetCategoryOneRows());
    type10Rows = RowsOf(ConfigTables::GetCategoryTenRows());
    type20Rows = RowsOf(ConfigTables::GetCategoryTwentyRows());
    categoryRowsRead = true;
}

void Mod4Sub17Ctrl::OnRelease() { RemoveHubListener<PlayerSlotValue>(&EventHub::RemovePlayerSlotValueListener, this); }

void Mod4Sub17Ctrl::OnEvent(const PlayerSlotValue&) { Refresh(false); }

void Mod4Sub17Ctrl::Open(std::function<void()> callback)
{
    refreshCallback = std::move(callback);
    const DateTime now = ConfigTables::GetServerTime();
    const int32_t day = now.get_Day();
    if (lastDay == 0 || (lastDay != day && now.get_Hour() >= kDailyHour))
    {
        NetManager::SendRequest(4, 17, true);
        lastDay = day;
        return;
    }
    StartQueries();
}

void Mod4Sub17Ctrl::OnEntriesReceived(const std::vector<Mod4EntryRow>& rows)
{
    extraEntries.clear();
    for (const Mod4EntryRow& row : rows)
        extraEntries.emplace_back(row);
    BuildQueryIds();
    StartQueries();
}

void Mod4Sub17Ctrl::Refresh(bool withIds)
{
    if (withIds)
        BuildQueryIds();
    StartQueries();
}

int32_t Mod4Sub17Ctrl::TypeRank(uint8_t type)
{
    switch (type)
    {
    case 3: return 1;
    case 2: return 2;
    case 5: return 3;
    case 6: return 4;
    case 4: return 5;
    case 1: return 6;
    default: return 7;
    }
}

bool Mod4Sub17Ctrl::CompareEntries(const ActivityEntry& a, const ActivityEntry& b)
{
    const bool overA = a.IsAllWindowsOver(), overB = b.IsAllWindowsOver();
    if (overA != overB)
        return !overA;
    const bool doneA = a.IsComplete(), doneB = b.IsComplete();
    if (doneA != doneB)
        return !doneA;
    const bool timedA = !a.IsAlwaysOpen(), timedB = !b.IsAlwaysOpen();
    if (timedA != timedB)
        return timedA;
    if (timedA)
    {
        const bool openA = a.IsOpenNow(), openB = b.IsOpenNow();
        if (openA != openB)
            return openA;
        const uint32_t wa = a.GetCurrentWindow(), wb = b.GetCurrentWindow();
        if (overA)
        {
            if (StartHour(wa) != StartHour(wb))
                return StartHour(wa) < StartHour(wb);
            if (StartMinute(wa) != StartMinute(wb))
                return StartMinute(wa) < StartMinute(wb);
        }
        else
        {
            const int32_t hour = ConfigTables::GetServerTime().get_Hour();
            const bool laterA = StartHour(wa) >= hour, laterB = StartHour(wb) >= hour;
            if (laterA != laterB)
                return laterA;
        }
    }
    const int32_t rankA = TypeRank(a.GetType()), rankB = TypeRank(b.GetType());
    if (rankA != rankB)
        return rankA < rankB;
    return a.GetId() > b.GetId();
}

std::vector<ActivityEntry> Mod4Sub17Ctrl::BuildEntryList() const
{
    ReadCategoryRows();
    std::vector<ActivityEntry> all;
    all.reserve(dailyRows.size() + extraEntries.size());
    for (const Mod4EntryRow& row : dailyRows)
        all.emplace_back(row);
    all.insert(all.end(), extraEntries.begin(), extraEntries.end());
    const PlayerData* player = PlayerData::Instance();
    const uint8_t tier = player->GetTier();
    const uint16_t level = player->GetLevel();
    std::vector<ActivityEntry> kept;
    kept.reserve(all.size());
    for (ActivityEntry& e : all)
        if (tier >= e.GetMinTier() && level >= e.GetMinLevel())
            kept.push_back(std::move(e));
    std::stable_sort(kept.begin(), kept.end(), &Mod4Sub17Ctrl::CompareEntries);
    return kept;
}

std::vector<ActivityEntry> Mod4Sub17Ctrl::BuildType10List() const
{
    ReadCategoryRows();
    return std::vector<ActivityEntry>(type10Rows.begin(), type10Rows.end());
}

std::vector<ActivityEntry> Mod4Sub17Ctrl::BuildType20List() const
{
    ReadCategoryRows();
    return std::vector<ActivityEntry>(type20Rows.begin(), type20Rows.end());
}

uint16_t Mod4Sub17Ctrl::SumPoints() const
{
    uint16_t sum = 0;
    for (const ActivityEntry& e : BuildEntryList())
        if (e.IsComplete())
            sum = static_cast<uint16_t>(sum + e.GetPoints());
    return sum;
}

void Mod4Sub17Ctrl::BuildQueryIds()
{
    for (std::vector<uint8_t>& ids : queryIds)
        ids.clear();
    for (const ActivityEntry& e : BuildEntryList())
    {
        if (e.GetProgressKind() != 16)
            continue;
        const uint32_t p1 = e.GetParam1();
        if (p1 < 1 || p1 > 3)
            continue;
        std::vector<uint8_t>& ids = queryIds[p1 - 1];
        const uint8_t id = static_cast<uint8_t>(e.GetParam2() % 256);
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    }
}

void Mod4Sub17Ctrl::StartQueries()
{
    for (size_t i = 0; i < queryIds.size(); ++i)
        answered[i] = queryIds[i].empty();
    // Every query may answer at once; they are all asked before the first answer counts.
    const std::array<std::vector<uint8_t>, 3> ids = queryIds;
    Mod4Sub106Ctrl* cache = Mod4Sub106Ctrl::Instance();
    if (ids[0].empty() && ids[1].empty() && ids[2].empty())
    {
        OnQueriesAnswered();
        return;
    }
    if (!ids[0].empty())
        cache->QueryList106(ids[0], [this](bool ok, const PairEntries& entries) {
            if (!ok)
                return;
            for (const auto& [id, e] : entries)
                answers106[id] = e.count;
            OnAnswered(0);
        });
    if (!ids[1].empty())
        cache->QueryList114(ids[1], [this](bool ok, const Value16Entries& entries) {
            if (!ok)
                return;
            for (const auto& [id, e] : entries)
                answers114[id] = e.value;
            OnAnswered(1);
        });
    if (!ids[2].empty())
        cache->QueryList119(ids[2], [this](bool ok, const Value32Entries& entries) {
            if (!ok)
                return;
            for (const auto& [id, e] : entries)
                answers119[id] = e.value;
            OnAnswered(2);
        });
}

void Mod4Sub17Ctrl::OnAnswered(int32_t cache)
{
    answered[static_cast<size_t>(cache)] = true;
    if (answered[0] && answered[1] && answered[2])
        OnQueriesAnswered();
}

void Mod4Sub17Ctrl::OnQueriesAnswered()
{
    ReportCompleted();
    if (UIManager::IsShown(109) && refreshCallback)
    {
        const std::function<void()> callback = refreshCallback;
        callback();
    }
}

void Mod4Sub17Ctrl::ReportCompleted()
{
    const PlayerData* player = PlayerData::Instance();
    for (const ActivityEntry& e : BuildEntryList())
        if (e.IsComplete() && !player->HasFlag(e.GetDoneFlag()))
        {
            PacketIO::WriteUInt16(e.GetId());
            NetManager::SendRequest(4, 18, true);
        }
    RefreshBadge();
}

void Mod4Sub17Ctrl::BuildBoxes()
{
    boxes.clear();
    // Before the tables are loaded there are no boxes (the badge is asked for by replies at any time).
    if (!ConfigTables::ValueListRows())
        return;
    const RewardTierRow list = ConfigTables::GetValueListRow(kBoxRowList);
    for (int32_t i = 0; list.tiers && i < list.tiers->GetLength(); ++i)
    {
        const RewardTier& record = (*list.tiers)[i];
        if (record.threshold == 0)
            break;
        boxes.emplace_back(static_cast<uint8_t>(i), record);
    }
}

void Mod4Sub17Ctrl::QueryBoxCounts()
{
    Ref<Array<uint8_t>> ids = Array<uint8_t>::New(static_cast<int32_t>(kBoxQueryIds.size()));
    for (size_t i = 0; i < kBoxQueryIds.size(); ++i)
        (*ids)[static_cast<int32_t>(i)] = kBoxQueryIds[i];
    Mod3Sub30Ctrl::Instance()->QueryMany(
        ids,
        [this](bool ok, const Ref<Array<uint8_t>>&) {
            if (!ok)
                return;
            for (size_t i = 0; i < kBoxQueryIds.size(); ++i)
                boxCounts[i] = Mod3Sub30Ctrl::Instance()->GetCountA(kBoxQueryIds[i]);
        },
        false, nullptr);
}

std::array<std::optional<ActivityRewardBox>, 4> Mod4Sub17Ctrl::GetBoxPage()
{
    BuildBoxes();
    QueryBoxCounts();
    const uint16_t points = SumPoints();
    int32_t page = points >= 100 ? points / 100 - 1 : 0;
    while (page > 0 && static_cast<size_t>(page) * 4 > boxes.size())
        --page;
    if (page >= 1)
        for (size_t i = 0; i < static_cast<size_t>(page) * 4 && i < boxes.size(); ++i)
            if (!boxes[i].IsClaimed())
            {
                page = static_cast<int32_t>(i / 4);
                break;
            }
    boxPage = page;
    std::array<std::optional<ActivityRewardBox>, 4> result;
    for (size_t j = 0; j < 4; ++j)
        if (const size_t i = static_cast<size_t>(page) * 4 + j; i < boxes.size())
            result[j] = boxes[i];
    return result;
}

void Mod4Sub17Ctrl::RefreshBadge()
{
    const std::array<std::optional<ActivityRewardBox>, 4> page = GetBoxPage();
    const uint16_t points = SumPoints();
    bool open = false;
    for (const std::optional<ActivityRewardBox>& box : page)
        open = open || (box && box->GetPoints() <= points && !box->IsClaimed());
    MainPanelCtrl* panel = MainPanelCtrl::Instance();
    panel->Mod4Sub17Badge = open;
    panel->Refresh();
}

void Mod4Sub17Ctrl::Reset()
{
    lastDay = 0;
    boxPage = 0;
    extraEntries.clear();
    boxes.clear();
    answers106.clear();
    answers114.clear();
    answers119.clear();
    selectedTier.reset();
}
} // namespace Game
