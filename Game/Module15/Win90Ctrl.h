#pragma once
// The day-task event of window 90 in its two editions, module-15 entries 22 and 65: each edition's
// stage records and its five tabs of up to three columns of ten tasks, the tasks judged by their
// conditions (Win90ConditionCache.h) and ordered per tab, the entry buttons and dots of the main
// window, and the claims ((15,4)).

#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Foundation/Singleton.h"
#include "Game/Module15/Win90ConditionCache.h"
#include "Game/Module15Lists/ActivePackage.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace Game
{
// A task or a stage record: its condition, key (0: empty record), text, reward group, current
// value and target, claim flag and state (-2 no key, -1 unresolved, 0 in progress, 1 claimable,
// 2 claimed).
struct Win90Task
{
    uint8_t kind = 0;
    uint8_t a = 0;
    uint8_t b = 0;
    uint16_t key = 0;
    System::Ref<System::String> text;
    uint16_t rewardGroup = 0;
    std::array<int32_t, 2> values{};
    uint16_t flagId = 0;
    int32_t state = 0;
    // A new record with the empty text.
    static Win90Task New();
    // Target, text (with {0} = target and {1} = parameter a), reward group and flag of the item.
    void Fill(const FeatureListItem& item);
};

struct Win90TaskSlot
{
    uint16_t key = 0;
    uint8_t claimable = 0;
};
using Win90TabSlots = std::array<Win90TaskSlot, 30>;

// The loaded edition.
struct Win90EntryState
{
    std::shared_ptr<ActivePackage> entry;
    uint16_t entryId = 0;
    int16_t listTag = 0;
    uint16_t counterId = 0;
    int32_t param1 = 0;
    int32_t claimDay = 0;
    int32_t durationDays = 0;
    std::array<int32_t, 5> subEntryIds{};
    void Clear() { *this = Win90EntryState{}; }
    uint16_t GetUnlockedCount() const { return entry ? entry->GetUnlockedCount() : 0; }
};

class Win90Ctrl final : public Singleton<Win90Ctrl>
{
    ZORVO_CLASS(Win90Ctrl, Singleton<Win90Ctrl>)

public:
    static constexpr int32_t kTabs = 5;
    static constexpr int32_t kColumns = 3;

    void Init() override;
    // The login flow's reset: the edition, stages, titles and slots forgotten (the grids and the
    // cache keep their contents).
    void Reset();

    // Both editions: 22, then 65.
    void RefreshAll();
    void Refresh(bool both);
    // Opens window 90 on an edition once it is loaded.
    void Open(uint16_t entryId);
    void OnEntryLoaded(bool loaded, const std::shared_ptr<ActivePackage>& entry);
    bool IsBusy() const { return busy || cache.HasPending(); }
    uint16_t GetMode() const { return mode; }
    uint16_t GetLoadingMode() const { return loadingMode; }
    bool IsOpenRequested() const { return openRequested; }

    // ---- Tasks ----
    void EvaluateTask(Win90Task& task, bool refresh);
    void BuildTabSlots(uint16_t edition, int32_t tab);
    bool TabHasClaimable(uint16_t edition, int32_t tab);
    const Win90TabSlots* GetTabSlots(uint16_t edition, int32_t tab) const;
    const std::array<int32_t, 3>* GetColumnTitles(int32_t tab) const;
    int32_t GetTaskCount(int32_t tab, int32_t column) const;
    Win90Task GetTask(int32_t tab, int32_t column, uint16_t key) const;
    Win90Task GetTaskAt(int32_t tab, int32_t column, int32_t index) const;
    Win90Task GetTaskByKey(uint16_t key) const;
    void PutTaskByKey(const Win90Task& task);
    std::vector<Win90Task> GetStageRecords() const;
    const Win90EntryState& GetEntryState() const { return state; }
    Win90ConditionCache& GetCache() { return cache; }

    // ---- Main window ----
    void UpdateHudDot(uint16_t entryId); // also RefreshBadge
    bool IsHudDot22Lit() const;          // also IsBadgeAShown
    bool IsHudDot65Lit() const;
    void SetHudDot22(bool lit);
    void SetHudDot65(bool lit);
    void ShowHudButton22(bool show);
    void ShowHudButton65(bool show);
    bool IsHudButton22Shown() const; // also IsMenuButton11Active
    bool IsHudButton65Shown() const;

    // ---- Claims and replies ----
    void OnTaskButton(int32_t code);
    void SendTaskClaim(uint16_t key);
    void SendStageClaim();
    void OnTaskClaimed();
    void OnStageClaimed();
    void ClearClaimState();
    // The claim answers of both editions' stages and tasks come here; a refused claim clears the
    // shown window's claim state.
    static void InstallHooks();
    uint16_t GetPendingClaimKey() const { return pendingClaimKey; }
    // The (15,101) counter of kind 2 (also SetWatchedValue).
    void SetCounter(uint16_t counter, int32_t value);
    static void SendCounterRequest(uint16_t counter, uint8_t kind);
    void ResetGrids();

private:
    using Grid = std::array<std::array<std::map<uint16_t, Win90Task>, kColumns>, kTabs>;
    Grid& GridOf(uint16_t edition) { return edition == 22 ? gridA : gridB; }
    const Grid& GridOf(uint16_t edition) const { return edition == 22 ? gridA : gridB; }
    int32_t TabOfKey(uint16_t key) const;
    void StoreTask(int32_t tab, int32_t column, const Win90Task& task);

    Grid gridA;
    Grid gridB;
    Win90ConditionCache cache;
    std::map<int32_t, std::array<int32_t, 3>> columnTitles;
    // Keyed by edition x 10 + tab.
    std::map<int32_t, Win90TabSlots> tabSlots;
    // The order of a column's slots while they are built (kept to spare an allocation per column).
    std::vector<Win90TaskSlot> slotOrder;
    uint16_t pendingClaimKey = 0;
    Win90EntryState state;
    std::vector<Win90Task> stages;
    bool busy = false;
    bool openRequested = false;
    // The edition shown or asked to be opened, and the one being loaded.
    uint16_t mode = 0;
    uint16_t loadingMode = 0;
    bool refreshBoth = false;
};
} // namespace Game
