#pragma once
// Window 48, the activity selection: the module-19 activities of kind 1 (mode 0, the team
// activities) or of the chosen tab of kind 2 (mode 1) in a list, the selected one's texts, goals,
// attempts, level, rewards and 3D display, and its actions: enter, sweep (19,10), claim the goal
// reward (19,12), buy attempts, the clear records and the reward list.

#include "Game/Data/Rows/ActivityRows.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/MainScreen/Win48View.h"
#include "Game/UI/Cells/ItemCellFiller.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"

#include <array>

namespace System
{
class IEnumerator;
}

namespace Game
{
class EffectData;

// A list row: its badge, selection mark, label and button; it hands its update to the window.
#define GAME_WIN48_CELL_FIELDS(F)                                                                \
    F(System::Ref<ZorvoEngine::GameObject>, badge, Public)                                       \
    F(System::Ref<ZorvoEngine::GameObject>, selectedMark, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Text>, label, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Button>, button, Public)

class Win48Cell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(Win48Cell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_WIN48_CELL_FIELDS)

public:
    void SetIndex(int32_t index) override;
};

// A styled button: its image, text and shadow.
#define GAME_WIN48_STYLED_BUTTON_FIELDS(F)                                                       \
    F(System::Ref<ZorvoEngine::UI::Image>, image, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Text>, text, Public)                                          \
    F(System::Ref<ZorvoEngine::UI::Shadow>, shadow, Public)
GAME_DECLARE_VALUE_STRUCT(Win48StyledButton, GAME_WIN48_STYLED_BUTTON_FIELDS);

#define GAME_WIN48_WINDOW_FIELDS(F)                                                              \
    F(System::Ref<RecyclingScrollList>, list, Public)                                            \
    F(System::Ref<ZorvoEngine::UI::Text>, titleText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, descriptionText, Public)                               \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Text>>>, fixedLabels, Public)       \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Image>>>, goalMarks, Public)        \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Text>>>, goalTexts, Public)         \
    F(System::Ref<ZorvoEngine::UI::Text>, attemptsText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, levelText, Public)                                     \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Text>>>, valueTexts, Public)        \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::RawImage>>>, pictures, Public)      \
    F(System::Ref<System::Array<ItemCell>>, rewardCells, Public)                                 \
    F(ItemCell, goalRewardCell, Public)                                                          \
    F(System::Ref<ZorvoEngine::Transform>, displayAnchor, Public)                                \
    F(System::Ref<ZorvoEngine::GameObject>, tabBar, Public)                                      \
    F(System::Ref<ZorvoEngine::GameObject>, claimedMark, Public)                                 \
    F(System::Ref<ZorvoEngine::Transform>, highlightAnchor, Public)                              \
    F(Win48StyledButton, claimButton, Public)                                                    \
    F(Win48StyledButton, enterButton, Public)                                                    \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::GameObject>>>, extraObjects, Public)    \
    F(System::Ref<System::String>, claimSprite, Public)                                          \
    F(System::Ref<System::String>, enterSprite, Public)                                          \
    F(System::Ref<System::String>, disabledSprite, Public)

class Win48Window final : public UIWindow, public Win48View
{
    ZORVO_CLASS(Win48Window, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN48_WINDOW_FIELDS)

public:
    static constexpr int32_t kWindowId = 48;
    static System::Ref<System::String> PrefabName();
    System::Ref<System::String> GetWindowName() override { return PrefabName(); }

    // Window state.
    int32_t mode = 0;
    int32_t tabIndex = 0;
    System::Ref<System::List<uint32_t>> activityIds;
    // 0: the goal reward's item; 1-3: the first three rewards' items (65535: a role reward).
    std::array<uint16_t, 4> tipItemIds{};
    // The goal reward's role; -1 when it is an item.
    int32_t tipRoleId = -1;
    ActivityRow row{};

    void OnInit() override;
    void OnDestroy() override;
    // The mode from the first argument; an empty array is refused (logged): nothing is drawn.
    void OnShowWithParams(const WindowArgs& args) override;

    void SetupMode();
    void SelectTab(int32_t index);
    void OnRowClicked(int32_t index);
    void SelectActivity(uint32_t id);
    void RefreshDetail();
    void Refresh() override;
    bool IsActive() const override;
    void FillRow(int32_t index, Win48Cell& cell);

    void OnEnter();
    void OnSweep();
    void OnClaim();
    void ShowRewardTip(int32_t index);
    void ShowGoalRole();
    void ShowRewardList();
    void ShowClearRecords();
    void OpenBag();
    void OpenWindow78();
    void Back();

    bool GoalsDone() const;
    bool LevelOk() const;
    bool HasAttempts() const;
    bool CheckBag();
    bool CanSweep();
    bool IsClaimed() const;

private:
    System::Ref<System::IEnumerator> RunDisplay();
    const System::Ref<System::List<uint32_t>>& ShownIds() const;
    void FillGoals();
    void FillAttempts();
    void FillRewards();
    void FillValues();
    void FillClaimed();
    void FillButtons();
    void RedrawList();
    System::Ref<EffectData> m_Highlight;
};
} // namespace Game
