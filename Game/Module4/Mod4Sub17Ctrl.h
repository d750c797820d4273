#pragma once
// The daily activity entries of window 109: table-defined tasks that give points when completed,
// some open only in daily time windows, and the reward boxes that open at point thresholds. Once a
// day (from 06:00 server time) the controller asks for the day's extra entries with (4,17); it
// reports each entry it sees completed with (4,18). Progress of the query-kind entries comes from
// the module-4 value cache, asked in batches.

#include "Game/Foundation/Hook.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Foundation/Singleton.h"
#include "Game/Module4/Mod4Sub106Entries.h"
#include "Game/UI/Hub/EventHub.h"
#include "Platform/Managed/DateTime.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace Game
{
struct RewardEntry;

// One activity entry, made fresh from its row whenever a list is built. Alias: Mod4Sub17Task.
class ActivityEntry
{
public:
    explicit ActivityEntry(const Mod4EntryRow& row);

    uint16_t GetId() const { return m_Row.id; }
    uint8_t GetType() const { return m_Row.value2; }
    uint16_t GetDoneFlag() const { return m_Row.value9; }
    uint8_t GetPoints() const { return m_Row.value6; }
    uint8_t GetMinTier() const { return m_Row.value5; }
    uint16_t GetMinLevel() const { return m_Row.value4; }
    uint8_t GetProgressKind() const { return m_Row.value7; }
    // The three further values of the row: window 109's jump type, jump id and jump parameter.
    uint16_t GetExtra1() const { return m_Row.value10; }
    uint16_t GetExtra2() const { return m_Row.value11; }
    uint16_t GetExtra3() const { return m_Row.value12; }
    // The reward kinds window 109 shows: the three low bytes of parameter 4.
    std::array<uint8_t, 3> GetRewardKinds() const;
    const std::array<uint8_t, 3>& GetDayBytes() const { return m_DayBytes; }
    System::Ref<System::String> GetName() const;
    System::Ref<System::String> GetDescription() const;
    // The name of the icon's sprite: the icon format text filled with the icon number.
    System::Ref<System::String> GetIconName() const;
    bool IsQueryKind() const { return GetProgressKind() == 16; }
    // Type 1, 2 or 3; other types 1.
    int32_t GetScheduleKind() const;
    bool IsAlwaysOpen() const;
    bool IsOpenNow() const;
    // The packed window in force (start hour, start minute, end hour, end minute from the low
    // byte); 0 for an always-open entry.
    uint32_t GetCurrentWindow() const;
    bool IsAllWindowsOver() const;
    uint32_t GetParam1() const { return Param(0); }
    uint32_t GetParam2() const { return Param(1); }
    uint32_t GetTarget() const;
    uint32_t GetProgress() const;
    bool IsComplete() const;
    bool IsDone() const { return IsComplete(); }
    // The packed time windows (none unless a type-2 row's schedule exists).
    const std::vector<uint32_t>& GetWindows() const { return m_Windows; }
    bool HasSchedule() const { return m_HasSchedule; }
    const Mod4EntryRow& GetRow() const { return m_Row; }

    // A packed window's start and end today (server date), seconds 0.
    static System::DateTime WindowStart(uint32_t window);
    static System::DateTime WindowEnd(uint32_t window);

private:
    uint32_t Param(int32_t i) const;

    Mod4EntryRow m_Row;
    std::vector<uint32_t> m_Windows;
    bool m_HasSchedule = false;
    std::array<uint8_t, 3> m_DayBytes{};
};
using Mod4Sub17Task = ActivityEntry;

// One reward box (tier): its place in the box table, the rewards of its group, the points it
// needs and the player flag set once it is claimed. Alias: Mod4Sub17Tier.
class ActivityRewardBox
{
public:
    ActivityRewardBox(uint8_t index, const RewardTier& record);

    uint8_t GetIndex() const { return m_Index; }
    uint32_t GetPoints() const { return m_Points; }
    uint32_t GetThreshold() const { return m_Points; }
    uint32_t GetFurther() const { return m_Further; }
    uint16_t GetRewardGroup() const { return m_Group; }
    uint16_t GetClaimedFlag() const { return m_ClaimedFlag; }
    bool IsClaimed() const;
    System::Ref<System::String> GetName() const;
    // The priced action of the box (its query id) and the count fetched for it (its price).
    uint8_t GetQueryId() const;
    uint8_t GetActionId() const { return GetQueryId(); }
    uint32_t GetCount() const;
    uint32_t GetPrice() const { return GetCount(); }
    // The box's kind for the shared item list.
    int32_t GetKind() const { return 7; }
    // The group's entries whose item id is not 0.
    const std::vector<RewardEntry>& GetRewards() const { return m_Rewards; }

private:
    uint8_t m_Index = 0;
    std::vector<RewardEntry> m_Rewards;
    uint32_t m_Points = 0;
    uint32_t m_Further = 0;
    uint16_t m_Group = 0;
    uint16_t m_ClaimedFlag = 0;
};
using Mod4Sub17Tier = ActivityRewardBox;

class Mod4Sub17Ctrl final : public Singleton<Mod4Sub17Ctrl>, public IEventListener<PlayerSlotValue>
{
    ZORVO_CLASS(Mod4Sub17Ctrl, Singleton<Mod4Sub17Ctrl>)

public:
    // The priced actions of the boxes, one per box by its index.
    static constexpr std::array<uint8_t, 8> kBoxQueryIds{171, 172, 173, 174, 175, 176, 177, 178};
    static constexpr int32_t kBoxRowList = 6;
    static constexpr int32_t kDailyHour = 6;

    void Init() override;
    void OnRelease() override;
    // A counter changed: the entries are tested again.
    void OnEvent(const PlayerSlotValue& value) override;

    // Window 109's opening (and the login reply's, without callback): (4,17) at the first call of
    // a login and once per new day from 06:00, else the queries. Alias: RequestDaily.
    // The used count of a module-19 activity (progress kind 27), installed by the activity
    // controller; none: 0.
    static Hook<uint8_t(uint32_t id)>& ActivityUsedCountHook();
    void Open(std::function<void()> callback);
    void RequestDaily(std::function<void()> callback) { Open(std::move(callback)); }
    // The (4,17) reply's rows. Alias: SetEntries.
    void OnEntriesReceived(const std::vector<Mod4EntryRow>& rows);
    void SetEntries(const std::vector<Mod4EntryRow>& rows) { OnEntriesReceived(rows); }
    void StartQueries();
    void RefreshAll() { Refresh(true); }
    void Refresh(bool withIds);
    // The replies of the value cache and (4,103) test the entries again. Alias of Refresh(true).
    void RebuildGroups() { Refresh(true); }

    // The daily rows and the day's extra entries the player's tier and level allow, sorted.
    // Alias: GetTaskList0.
    std::vector<ActivityEntry> BuildEntryList() const;
    std::vector<ActivityEntry> BuildType10List() const;
    std::vector<ActivityEntry> BuildType20List() const;
    std::vector<ActivityEntry> GetTaskList0() const { return BuildEntryList(); }
    std::vector<ActivityEntry> GetTaskList1() const { return BuildType10List(); }
    std::vector<ActivityEntry> GetTaskList2() const { return BuildType20List(); }
    // The points of the complete entries of the entry list. Alias: GetPoints.
    uint16_t SumPoints() const;
    uint16_t GetPoints() const { return SumPoints(); }
    // The four boxes of the current page (absent past the end). Alias: GetPageTiers.
    std::array<std::optional<ActivityRewardBox>, 4> GetBoxPage();
    std::array<std::optional<ActivityRewardBox>, 4> GetPageTiers() { return GetBoxPage(); }
    int32_t GetPageBase() const { return boxPage * 100; }
    // The main panel's activity badge. Alias: UpdateReminder.
    void RefreshBadge();
    void UpdateReminder() { RefreshBadge(); }
    void Reset();
    // a before b (the entry list's order).
    static bool CompareEntries(const ActivityEntry& a, const ActivityEntry& b);
    static int32_t TypeRank(uint8_t type);

    // ---- State ----
    std::vector<ActivityEntry> extraEntries;
    std::vector<ActivityRewardBox> boxes;
    std::map<uint8_t, uint8_t> answers106;
    std::map<uint8_t, uint16_t> answers114;
    std::map<uint8_t, uint32_t> answers119;
    std::array<std::vector<uint8_t>, 3> queryIds;
    std::array<bool, 3> answered{};
    std::array<uint32_t, kBoxQueryIds.size()> boxCounts{};
    std::function<void()> refreshCallback;
    int32_t lastDay = 0;
    int32_t boxPage = 0;
    // The daily, type-10 and type-20 entry rows, read once the entry table is loaded (a reply may make
    // the controller before the tables load).
    mutable std::vector<Mod4EntryRow> dailyRows, type10Rows, type20Rows;
    mutable bool categoryRowsRead = false;
    // Window 109's selected box and whether its purchase is confirmed without asking.
    std::optional<ActivityRewardBox> selectedTier;
    bool skipConfirm = false;

private:
    void ReadCategoryRows() const;
    void BuildQueryIds();
    void OnAnswered(int32_t cache);
    void OnQueriesAnswered();
    void ReportCompleted();
    void BuildBoxes();
    void QueryBoxCounts();
};
} // namespace Game
