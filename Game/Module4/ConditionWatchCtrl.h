#pragma once
// The condition watch: the condition table's entries (goals of 28 kinds the player reaches through
// play and then claims in window 36), kept in one list per kind. Other features report a changed
// value with Check(kind, value); the kind's test walks the entries the player has yet to reach and
// reports each one that is now reached with (4,14). The server marks it in the player's flags;
// window 36 claims it with (4,15). The controller also keeps the selectable titles, sends the
// title choice (4,118) and sets the badges of window 36 and the main window.

#include "Game/Data/Rows/ListRows.h"
#include "Game/Foundation/Singleton.h"
#include "Game/Module4/Win36View.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Game
{
struct SceneActorRecord;

// A row of the condition table (the task table of window 36): id, 1-based category, display order,
// icon number, the flag the server sets when the entry is reached, the reward group, the flag set
// when it is claimed, the kind (1-28; 15 a milestone), five parameters and the watch mode.
using ConditionRow = WatchRow;
inline uint8_t ConditionCategory(const WatchRow& r) { return r.value2; }
inline uint16_t ConditionOrder(const WatchRow& r) { return r.value3; }
inline uint8_t ConditionIcon(const WatchRow& r) { return r.value4; }
inline uint16_t ConditionRewardGroup(const WatchRow& r) { return r.value6; }
// Parameters 1-3 are also the task panel's param, paramId and target2.
inline uint32_t ConditionParam(const WatchRow& r, int32_t n)
{
    switch (n)
    {
    case 1: return r.value9;
    case 2: return r.value10;
    case 3: return r.value11;
    case 4: return r.value12;
    case 5: return r.value13;
    default: return 0;
    }
}
// 0 never listed; 1 and 4 or more listed; 2 not for client variant 2; 3 not for variant 1.
inline uint8_t ConditionWatchMode(const WatchRow& r) { return r.value14; }

class ConditionWatchCtrl final : public Singleton<ConditionWatchCtrl>
{
    ZORVO_CLASS(ConditionWatchCtrl, Singleton<ConditionWatchCtrl>)

public:
    static constexpr int32_t kKinds = 28;
    static constexpr int32_t kReachedSound = 1031;
    static constexpr int32_t kReachedText = 21562;
    static constexpr int32_t kTitleUnlockedText = 21563;
    static constexpr int32_t kTitleNotOwnedText = 21561;
    static constexpr int32_t kFirstRangeFlag = 4001;
    static constexpr int32_t kLastRangeFlag = 4255;

    // The first entry id of each block of consecutive rows.
    static constexpr std::array<uint16_t, 9> kBlockStarts{1, 101, 201, 301, 401, 501, 601, 701, 801};
    // The activity's milestones (window 36, mode 1); their reached-announcement is not shown.
    // Alias: the silent ids.
    static constexpr std::array<uint16_t, 7> kActivityMilestoneIds{901, 902, 903, 904, 905, 906, 907};

    void Init() override;

    // ---- Checks ----
    void Check(int32_t kind, int32_t value);
    // The pair test of kind 2 ((4,104)). Alias: OnCounterChanged(2, a, b).
    void CheckPair(uint16_t a, uint16_t b);
    void OnCounterChanged(int32_t kind, int32_t a, int32_t b)
    {
        if (kind == 2)
            CheckPair(static_cast<uint16_t>(a), static_cast<uint16_t>(b));
    }
    // A value of the value cache changed (table 1 the pair table, 2 the 16-bit and 3 the 32-bit
    // table): the kind-16 entries of that table and id whose threshold it meets are reported.
    void OnValueChanged(int32_t table, uint8_t id, uint32_t value);
    // Once per login: kind 16 with 63, then with 64. Alias: CheckOnceKind16.
    void OnSessionStart();
    void CheckOnceKind16() { OnSessionStart(); }

    // ---- Replies and window 36 ----
    // The player record of (2,4): its title field. Alias: KeepActorValue.
    void SetSelectedTitle(const SceneActorRecord& record);
    void KeepActorValue(const SceneActorRecord& record) { SetSelectedTitle(record); }
    // (4,14) status 0 of an entry that is not silent. Alias: OnFlagReached.
    void OnReached(uint16_t id);
    void OnFlagReached(uint16_t id) { OnReached(id); }
    // (4,15) with the id. Aliases: ClaimTask, RequestClaim.
    void SendClaim(uint16_t id);
    void ClaimTask(uint16_t id) { SendClaim(id); }
    void RequestClaim(uint16_t id) { SendClaim(id); }
    // (4,15) status 0. Alias: OnTaskClaimed.
    void OnClaimed(uint16_t id);
    void OnTaskClaimed(uint16_t id) { OnClaimed(id); }
    // (4,103) after the flag set changed: type 1 set, 2 cleared, 3 other.
    void OnFlagChanged(int32_t type, int32_t flag);
    // (4,118) with the title of window 36's shown list at the index. Alias: EquipTitle.
    void SelectTitleAt(int32_t index);
    void EquipTitle(int32_t index) { SelectTitleAt(index); }
    // The titles, all or the owned ones, in table order; counts the owned ones.
    std::vector<TitleRow> BuildTitleList(bool onlyUnlocked);
    // The reached entries that are not milestones; the category badges made anew. Alias:
    // CountCompleted.
    uint32_t RecountDone();
    uint32_t CountCompleted() { return RecountDone(); }
    void RefreshBadges();
    // The largest category of the master list (it only grows). Alias: CountCategories.
    void UpdateMaxCategory();
    void CountCategories() { UpdateMaxCategory(); }
    // The first reached and unclaimed milestone, else the first unclaimed, else 0. Alias:
    // FirstOpenMilestone.
    int32_t FindKind15Focus();
    int32_t FirstOpenMilestone() { return FindKind15Focus(); }
    Win36View* GetWin36View() const { return Win36View::Find(); }
    // The new login's state (titles, counts, the login check and the stored query values).
    void Reset();
    // An id of the activity's milestones whose row exists: (4,14) announces nothing for it.
    bool IsActivityMilestone(uint16_t id) const;

    // The kind's entries (1-26 and 28; empty for other kinds).
    const std::vector<WatchRow>& KindList(int32_t kind) const;
    const std::vector<WatchRow>& GetMilestones() const { return kindLists[15]; }

    // ---- State window 36 reads ----
    // The master list: every entry of every block, in block and id order.
    std::vector<WatchRow> allTasks;
    std::array<std::vector<WatchRow>, kKinds + 1> kindLists;
    std::vector<WatchRow> justClaimed;
    std::vector<TitleRow> titles;
    uint8_t ownedTitleCount = 0;
    uint16_t equippedTitle = 0;
    // Category n-1 holds a reached, unclaimed entry.
    std::vector<uint8_t> categoryBadges;
    uint8_t categoryCount = 0;
    bool loginCheckDone = false;
    // The last kind-16 value per query type 1-3.
    std::array<uint32_t, 3> storedQueryValues{};
    bool claimableBadge = false;
    bool titleBadge = false;
    int32_t kind15Focus = 0;
    uint8_t currentKind = 0;
    std::vector<uint16_t> activityMilestoneIds{kActivityMilestoneIds.begin(), kActivityMilestoneIds.end()};

private:
    void BuildKindLists();
    void Report(uint16_t id);
    void CheckAtLeast(uint32_t value);
    void CheckEquals(uint32_t value);
    void CheckAtMost(uint32_t value);
    void CheckAllOf();
    bool TestRequirement(uint32_t id);
    void CheckCount();
    void CheckFlagRange(uint32_t value);
    void CheckQueriedKind(uint32_t value);
    void CheckQueried(uint32_t id, uint32_t count);
    int32_t FindQueryType(uint8_t value) const;
    void RefreshMenuBadges();
    bool Reached(const WatchRow& row) const;

    const std::vector<WatchRow>* m_Current = nullptr;
};
} // namespace Game
