#pragma once
// The content of window 36 in mode 1, the timed-slot activity: tab 0 the five slots and the three
// stages of the selected one (a role starts a stage, which runs its minutes and is then collected;
// the stages of an idle slot can be rerolled and a locked slot opened, both priced actions), tab 1
// the rivals the player may act against a limited number of times, and the milestones those
// actions reach.

#include "Game/Module4/Mod4Sub106Entries.h"
#include "Game/Module4/Views/Win36Window.h"

#include <map>

namespace Game
{
class ActivitySlotPanel final : public IWin36Panel, public IWin36Tabs, public IWin36RowFiller, public Win36ActivityPanel
{
public:
    static constexpr uint16_t kActivity = 36;
    // The priced actions: reroll, the rival action, opening a slot.
    static constexpr uint8_t kRerollAction = 133;
    static constexpr uint8_t kRivalAction = 134;
    static constexpr uint8_t kSlotAction = 135;
    // The value cache's pairs: the rival actions done of their limit, the slots opened of theirs.
    static constexpr uint8_t kRivalPair = 40;
    static constexpr uint8_t kSlotPair = 136;
    static constexpr int32_t kSlotCount = 5;
    static constexpr int32_t kStageCount = 3;
    // The rows' root names, by list: the slot rows are the first list's, the stage and rival rows the
    // second's.
    static constexpr const char16_t* kSlotRow = u"CategoryRow";
    static constexpr const char16_t* kSecondRow = u"TaskRow";
    static constexpr const char16_t* kMilestoneRow = u"MilestoneRow";
    // Sprites: the buttons, the chests and the pattern of the stage pictures.
    static constexpr const char* kNormalButton = "button_normal";
    static constexpr const char* kHighlightButton = "button_highlight";
    static constexpr const char* kGreyButton = "button_grey";
    static constexpr const char* kClosedChest = "chest_closed";
    static constexpr const char* kOpenChest = "chest_open";
    static constexpr const char* kStagePicture = "activity_stage_";

    explicit ActivitySlotPanel(PlayerInfoView& window);

    // The window's panel interfaces.
    void Enter() override;
    void Exit() override;
    void SelectTab(int32_t tab) override;
    void FillRow(int32_t index, RowWidgets& row) override;

    // The replies.
    int32_t GetTab() const override { return tab; }
    void OnSlotUpdate(uint8_t slot, uint8_t stage, uint16_t role, System::DateTime endTime) override;
    void OnSlots(const std::vector<SlotRecord>& records) override;
    void OnRivals(const std::vector<RivalRecord>& records) override;
    void OnRivalDetails(const std::vector<PlayerBrief>& players) override;
    void RefreshMilestones() override;

    // The window's tick: the running stage's countdown.
    void UpdateCountdown();

    // Tab 0.
    void RefreshTab();
    void RefreshTabHeaders();
    void QueryRerollPrice();
    void OnRerollPrice(bool ok);
    void Reroll();
    void OnSlotButton(int32_t index);
    void AskBuySlot(bool ok);
    void BuySlot();
    bool CanBuySlot() const { return slotsOpen != slotLimit; }
    void OnActionDone(bool ok);
    void OnStageButton(int32_t index);
    void OnRolePicked(int32_t stage);
    // Actions 2 (the slots) and 3 (the rivals); any other byte sends nothing.
    void SendAction(uint8_t action);
    void OpenWindow83();
    // The two-number duration and countdown pattern.
    static System::Ref<System::String> DurationText(int64_t minutes, int64_t seconds);
    // The reward line of a stage: its prefix by kind, then each reward and its amount.
    static System::Ref<System::String> StageRewardText(const Win36StageEntry& stage);

    // Tab 1.
    void OnRivalPrice(bool ok);
    void RebuildMilestones();
    void OnPointsLoaded(bool ok, const PairEntries& table);
    void RefreshPointsHeader();
    void OnRivalButton(int32_t index);
    void OnRivalActionDone(int32_t index, bool ok);
    void RemoveRival(int32_t index);
    void ClaimMilestone(int32_t index);
    void PreviewMilestoneReward(uint16_t group, int32_t index);

    uint8_t GetSelectedSlot() const { return selectedSlot; }
    uint8_t GetSelectedState() const { return selectedState; }
    uint8_t GetCurrentStage() const { return currentStage; }
    uint8_t GetSlotState(uint8_t slot) const;
    bool IsRefreshPending() const { return refreshPending; }
    const std::vector<RivalEntry>& GetRivals() const { return rivals; }
    const std::vector<WatchRow>& GetMilestones() const { return milestones; }
    uint8_t GetRivalActions() const { return rivalActions; }

private:
    void RefreshSlotTab();
    void RefreshRivalTab();
    void FillSlotRow(int32_t index, RowWidgets& row);
    void FillStageRow(int32_t index, RowWidgets& row);
    void FillRivalRow(int32_t index, RowWidgets& row);
    void FillMilestoneRow(int32_t index, RowWidgets& row);
    void RefreshSlotLists();
    void ResetSecondList(int32_t count);
    void ShowEmptyHint(bool shown);
    void OnSlotLimitsLoaded(bool ok, const PairEntries& table);

    PlayerInfoView& m_Window;
    uint32_t rivalPrice = 0;
    int32_t tab = 0;
    System::Ref<ZorvoEngine::UI::Text> countdownText;
    uint8_t selectedSlot = 0;
    uint8_t selectedState = 0;
    uint8_t currentStage = 0;
    std::map<uint8_t, uint8_t> slotStates;
    std::map<uint8_t, SlotRecord> slots;
    std::vector<WatchRow> milestones;
    std::vector<RivalEntry> rivals;
    uint8_t slotsOpen = 0;
    uint8_t slotLimit = 0;
    uint8_t rivalActions = 0;
    uint8_t rivalActionLimit = 0;
    bool refreshPending = false;
};
} // namespace Game
