#pragma once
// Window 36 on its prefab: one layout for two features chosen by the mode it is opened with (0 the
// tasks and titles of the condition watch, 1 the timed-slot activity). The window owns the widgets
// (two tab headers, two content roots, four recycling lists, its texts, the owned-only toggle and
// its buttons) and hands everything feature-specific to the panel of its mode; every row of the
// four lists carries a Win36RowCell that gives its widgets to that panel to fill.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module4/Win36Panels.h"
#include "Game/Module4/Win36View.h"
#include "Game/UI/Cells/ItemCellFiller.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "ScriptingAPI/UI/UIComponentBase.h"

#include <memory>
#include <vector>

namespace Game
{
class EffectData;

#define GAME_WIN36_TAB_WIDGETS_FIELDS(F)                                                         \
    F(System::Ref<ZorvoEngine::UI::Graphic>, background, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, marker, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, label, Public)                                         \
    F(System::Ref<ZorvoEngine::GameObject>, badge, Public)

// One tab header: its background (coloured when selected), the selected marker, its label and its
// red dot.
GAME_DECLARE_VALUE_STRUCT(TabWidgets, GAME_WIN36_TAB_WIDGETS_FIELDS);

#define GAME_WIN36_ROW_WIDGETS_FIELDS(F)                                                         \
    F(System::Ref<ZorvoEngine::GameObject>, root, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Text>, title, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Text>, detail, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Image>, icon, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Image>, picture, Public)                                      \
    F(ItemCell, itemCell, Public)                                                                \
    F(System::Ref<ZorvoEngine::GameObject>, extra, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::Button>, mainButton, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Image>, mainFrame, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Image>, actionImage, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Button>, actionButton, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Text>, actionLabel, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, stamp, Public)                                       \
    F(System::Ref<ZorvoEngine::GameObject>, selectMark, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, countText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, extraText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, statusText, Public)                                    \
    F(System::Ref<ZorvoEngine::GameObject>, lockOverlay, Public)                                 \
    F(System::Ref<EffectData>, effect, Public | NotSerialized)

// The widgets of one list row (all set by the row prefab; the root's name tells the row's list).
// The main button's quality frame and the action button's label are its child widgets; the
// milestone effect is spawned by the row's cell on its first refresh and only played and stopped
// by the panels afterwards.
GAME_DECLARE_VALUE_STRUCT(RowWidgets, GAME_WIN36_ROW_WIDGETS_FIELDS);

// The panel interfaces of window 36.
class IWin36Panel
{
public:
    virtual ~IWin36Panel() = default;
    // Each time the window is shown with parameters.
    virtual void Enter() = 0;
    // The close button.
    virtual void Exit() = 0;
};
class IWin36Tabs
{
public:
    virtual ~IWin36Tabs() = default;
    virtual void SelectTab(int32_t tab) = 0;
};
class IWin36RowFiller
{
public:
    virtual ~IWin36RowFiller() = default;
    virtual void FillRow(int32_t index, RowWidgets& row) = 0;
};

#define GAME_WIN36_ROW_CELL_FIELDS(F) F(RowWidgets, widgets, Public)

// The row of any of window 36's lists: its widgets, filled by the window's current panel.
class Win36RowCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(Win36RowCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_WIN36_ROW_CELL_FIELDS)

public:
    static constexpr uint16_t kMilestoneEffect = 31;

    void SetIndex(int32_t index) override { Refresh(index); }
    // A milestone row spawns its effect once; then nothing while window 36 is not loaded or its
    // panel fills no rows.
    void Refresh(int32_t index);
};

// A row's milestone effect played or stopped (a row without one is left alone).
void PlayRowEffect(const RowWidgets& row, bool on);

class PlayerInfoView;
class ActivitySlotPanel;

// Shows a reward group's items (those with an item) in the item-list preview.
void Win36PreviewRewards(uint16_t group, const System::Ref<System::String>& title, const System::Ref<System::String>& text);

// Composite formatting of a text from the tables for the window's rows and headers: a text whose
// placeholders ask for more values than the row gives, or that is no valid pattern, must not stop
// the window. What the values fill is filled, placeholders past them stay as the text writes them,
// and a text that still cannot be formatted is shown as it stands.
System::Ref<System::String> Win36FormatArgs(const System::Ref<System::String>& format, const System::FormatArg* args, int32_t count);
template<class... A>
System::Ref<System::String> Win36Format(const System::Ref<System::String>& format, const A&... values)
{
    const System::FormatArg args[] = {System::FormatArg(values)..., System::FormatArg()};
    return Win36FormatArgs(format, args, static_cast<int32_t>(sizeof...(A)));
}

// The content of window 36 in mode 0: tab 0 the task catalogue in categories with the milestone
// strip, tab 1 the titles.
class TaskTitlePanel final : public IWin36Panel, public IWin36Tabs, public IWin36RowFiller, public Win36TaskPanel
{
public:
    // The rows' root names, by list.
    static constexpr const char16_t* kTaskRow = u"TaskRow";
    static constexpr const char16_t* kMilestoneRow = u"MilestoneRow";
    // Sprites: the general task icon and the pattern of the others, the chests and the button.
    static constexpr const char* kGeneralIcon = "task_icon_general";
    static constexpr const char* kIconPattern = "task_icon_";
    static constexpr const char* kClosedChest = "chest_closed";
    static constexpr const char* kOpenChest = "chest_open";
    static constexpr const char* kButtonSprite = "button_normal";
    static constexpr const char* kEmblemPattern = "title_emblem_";
    static constexpr float kMilestoneWidth = 133;

    explicit TaskTitlePanel(PlayerInfoView& window);

    void Enter() override;
    void Exit() override;
    void SelectTab(int32_t tab) override;
    void FillRow(int32_t index, RowWidgets& row) override;

    int32_t GetTab() const override { return tab; }
    void RefreshTaskHeader() override;
    void RedrawTaskLists() override;
    void RefreshCategory() override { FilterTasks(category + 1); }
    void RefreshTitleDetails() override;
    void RedrawTitleList() override;

    void Refresh() { SelectTab(tab); }
    void FilterTasks(int32_t categoryNumber);
    // Claimable first, then unreached, then claimed; each group by order.
    static bool CompareTask(const WatchRow& a, const WatchRow& b);
    // 1 claimed, 2 claimable, 3 unreached.
    static int32_t GetTaskState(uint16_t reachedFlag, uint16_t claimedFlag);
    System::Ref<System::String> GetProgressText(int32_t index);
    // The progress bar's value for the points over the milestones' thresholds (0 when past all).
    static float ProgressValue(const std::vector<uint32_t>& thresholds, uint32_t points);
    void RefreshTitles(bool ownedOnly);
    void EquipSelected();
    void OnRowButton(int32_t index);
    void ShowTaskReward(int32_t index);
    void ClaimMilestone(int32_t index);
    void SelectCategory(int32_t index);
    void PreviewMilestoneReward(uint16_t group, int32_t index);
    System::Ref<System::String> GetTitleBonusText() const;

    const std::vector<WatchRow>& GetTasks() const { return tasks; }
    int32_t GetCategory() const { return category; }
    int32_t GetSelectedTitle() const { return selectedTitle; }

private:
    void RefreshTaskTab();
    void RefreshTitleTab();
    void FillTaskRow(int32_t index, RowWidgets& row);
    void FillMilestoneRow(int32_t index, RowWidgets& row);
    void FillCategoryRow(int32_t index, RowWidgets& row);
    void FillTitleRow(int32_t index, RowWidgets& row);
    void RefreshProgressBar(uint32_t points);
    void ResetTaskList();

    PlayerInfoView& m_Window;
    int32_t tab = 0;
    bool titlesShown = false;
    int32_t category = 0;
    int32_t selectedTitle = 0;
    std::vector<WatchRow> tasks;
    // The kind-16 progress a cache answer wrote (the answer runs during the query when cached).
    System::Ref<System::String> m_QueriedText;
};

#define GAME_PLAYER_INFO_VIEW_FIELDS(F)                                                          \
    F(System::Ref<System::Array<TabWidgets>>, tabs, Public)                                      \
    F(System::Ref<ZorvoEngine::GameObject>, tab0Root, Public)                                    \
    F(System::Ref<ZorvoEngine::GameObject>, tab1Root, Public)                                    \
    F(int32_t, mode, Public)                                                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, windowTitle, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, pointsText, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, wornTitleText, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, bonusText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, ownedCountText, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Toggle>, ownedToggle, Public)                                 \
    F(System::Ref<RecyclingScrollList>, firstList, Public)                                       \
    F(System::Ref<RecyclingScrollList>, secondList, Public)                                      \
    F(System::Ref<RecyclingScrollList>, titleScroll, Public)                                     \
    F(System::Ref<RecyclingScrollList>, milestoneList, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, milestoneHeader, Public)                             \
    F(System::Ref<ZorvoEngine::UI::Text>, milestoneCaption, Public)                              \
    F(System::Ref<ZorvoEngine::GameObject>, rivalHeader, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, emptyHint, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, listGroup, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, rerollButton, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Image>, progressBar, Public)                                  \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Text>>>, titleCaptions, Public)     \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Image>>>, emblems, Public)          \
    F(System::Ref<ZorvoEngine::GameObject>, emblemPlaceholder, Public)                           \
    F(System::Ref<ZorvoEngine::UI::Text>, wearLabel, Public)                                     \
    F(System::Ref<ZorvoEngine::GameObject>, secondTabButton, Public)

class PlayerInfoView final : public UIWindow, public Win36View
{
    ZORVO_CLASS(PlayerInfoView, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_PLAYER_INFO_VIEW_FIELDS)

public:
    // The opening mode that shows the tasks and titles on the titles tab.
    static constexpr int32_t kTitlesMode = 2;
    static constexpr int32_t kTaskTitle = 20513;

    void Ctor();
    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnShow(bool shown) override;
    void OnShowWithParams(const WindowArgs& args) override;

    // The buttons and the toggle.
    void OnClick(const System::Ref<ZorvoEngine::GameObject>& clicked);
    void OnOwnedToggle(bool on);
    void OnWearButton();
    void OnCloseButton();
    // The window's periodic call: the activity's countdown in mode 1.
    void OnTick();

    // Window 36 as its controllers reach it.
    int32_t GetMode() const override { return mode; }
    void RefreshLists() override;
    void RefreshAfterClaim() override;
    void ReloadPage() override;
    void SetTabBadge(int32_t tab, bool shown) override;
    const std::vector<TitleRow>& GetTitleList() const override { return titleList; }
    Win36TaskPanel* GetTaskPanel() override;
    Win36ActivityPanel* GetActivityPanel() override;

    // The panel in use (null before the first opening in a known mode).
    IWin36Panel* GetCurrentPanel() const { return m_Current; }
    TaskTitlePanel* GetTaskTitlePanel() const { return m_TaskPanel.get(); }
    ActivitySlotPanel* GetActivitySlotPanel() const { return m_ActivityPanel.get(); }
    bool IsOwnedOnly() const;
    void SetOwnedOnly(bool on);

    std::vector<TitleRow> titleList;

private:
    std::unique_ptr<TaskTitlePanel> m_TaskPanel;
    std::shared_ptr<ActivitySlotPanel> m_ActivityPanel;
    IWin36Panel* m_Current = nullptr;
};
} // namespace Game
