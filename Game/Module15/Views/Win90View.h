#pragma once
// Window 90, the day-task event of entries 22 and 65: a bar of day tabs over the task page (three
// column tabs over the list of task rows) and, on the tab after the last day, the stage page with
// the point progress, the current and the next stage and the stage reward claim. A countdown shows
// the time left until the edition ends and closes the window at the end. Widgets the prefab leaves
// unassigned are found once by their child names.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Module15/Win90Calls.h"
#include "Game/UI/Cells/ItemCellFiller.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"

#include <vector>

namespace Game
{
class RecyclingScrollList;
class TabBarWidget;
class Win90TaskCell;
struct Win90Task;

using Win90ObjectArray = System::Array<System::Ref<ZorvoEngine::GameObject>>;

#define GAME_WIN90_VIEW_FIELDS(F)                                                                \
    F(System::Ref<ZorvoEngine::UI::Text>, timeText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, daysText, Public)                                      \
    F(System::Ref<TabBarWidget>, dayBar, Public)                                                 \
    F(System::Ref<Win90ObjectArray>, tabHighlights, Public)                                      \
    F(System::Ref<Win90ObjectArray>, tabDots, Public)                                            \
    F(System::Ref<Win90ObjectArray>, tabLocks, Public)                                           \
    F(System::Ref<ZorvoEngine::GameObject>, taskPage, Public)                                    \
    F(System::Ref<TabBarWidget>, columnBar, Public)                                              \
    F(System::Ref<Win90ObjectArray>, columnDots, Public)                                         \
    F(System::Ref<RecyclingScrollList>, taskList, Public)                                        \
    F(System::Ref<ZorvoEngine::GameObject>, stagePage, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, totalText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, currentRewardText, Public)                             \
    F(System::Ref<ZorvoEngine::UI::Text>, currentStageText, Public)                              \
    F(System::Ref<ZorvoEngine::UI::Text>, nextRewardText, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Text>, nextStageText, Public)                                 \
    F(System::Ref<TabBarWidget>, claimToggle, Public)                                            \
    F(ItemCell, stageCell, Public)

class Win90View final : public UIWindow, public Win90Calls
{
    ZORVO_CLASS(Win90View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN90_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 90;
    static constexpr int32_t kDayTabs = 6;
    static constexpr int32_t kStageTab = 5;
    static constexpr int32_t kCountdownText = 38038;
    static constexpr int32_t kClaimTitleText = 38040, kClaimMessageText = 38046, kClaimButtonText = 20006;
    static constexpr int32_t kRewardText = 38042, kCurrentRewardText = 38043, kNextRewardText = 38044;
    static constexpr int32_t kTotalText = 210253, kCurrentStageText = 210260, kNextStageText = 210261;
    static constexpr int32_t kProgressText = 210201;
    // The progress of the tasks of kinds 1, 10 and 14: open or done.
    static constexpr const char16_t* kOpenText = u"Not done";
    static constexpr const char16_t* kDoneText = u"Done";

    void Ctor();
    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnShow(bool shown) override;
    void OnShowWithParams(const WindowArgs& args) override;
    void OnDestroy() override;
    void Update();

    // The face.
    void ResetView() override;
    void RefreshDots() override;
    void RefreshList(int32_t row) override;
    void DisableStageClaim() override;

    // Wired in the layout.
    void SelectTab(int32_t index);
    void SelectColumn(int32_t column);
    void OnListItem(int32_t row, GameObjectRef item);
    void ConfirmStageClaim();
    void ShowStageRewardTip();
    void CloseWindow();

    void OnStageClaimConfirmed(int32_t code);
    void RefreshColumnDots(int32_t tab);
    void SetTabDot(int32_t tab, bool lit);
    void FillColumnTitles(int32_t tab);
    void ShowPage(int32_t shownPage);
    void FillStagePage();
    void FillCell(Win90TaskCell& cell, Win90Task& record);
    void CollectCells();
    void RefreshTaskCell(Win90Task& record);

    int32_t GetPage() const { return page; }
    int32_t GetCurrentTab() const { return currentTab; }
    int32_t GetRowCount() const { return rowCount; }
    int16_t GetMode() const { return mode; }
    bool IsRebuildPending() const { return rebuildPending; }
    void SetRefreshListPending() { refreshListPending = true; }

private:
    void BindWidgets();
    int32_t SelectedColumn() const;

    std::vector<System::Ref<Win90TaskCell>> cells;
    int32_t page = 0;
    int32_t currentTab = 0;
    // The tab the rebuild after an opening shows (UIWindow::TabToShow).
    int32_t openingTab = 0;
    int32_t rowCount = 0;
    bool refreshListPending = false;
    bool firstReset = true;
    bool resetOnShow = true;
    bool rebuildPending = true;
    int16_t mode = 0;
};
} // namespace Game
