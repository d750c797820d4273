#pragma once
// Window 109, the daily tasks: three tabs of task lists, the activity points with their bar, and the
// page of four reward boxes (tiers) whose thresholds the points reach. A reached box is claimed with
// (4,19); one below its threshold can be bought with currency 1 by players of tier 7 or more. Each
// task row is a Win109TaskCell, whose reward labels a CentredRowLayout centres.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Chat/Windows/Win109Slot.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module4/Mod4Sub17Ctrl.h"
#include "Game/Module4/Win109Face.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "ScriptingAPI/Math/MathTypes.h"
#include "ScriptingAPI/UI/UIComponentBase.h"

#include <array>
#include <optional>
#include <vector>

namespace Game
{
class TabBarWidget;

#define GAME_CENTRED_ROW_LAYOUT_FIELDS(F)                                                        \
    F(ZorvoEngine::Vector2, itemSize, Public)                                                    \
    F(float, spacing, Public)                                                                    \
    F(int32_t, axis, Public)                                                                     \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::GameObject>>>, objects, Public)

// Lines up the active ones of its objects around the parent's centre, each a rectangle of the first
// object's size apart plus the spacing: axis 0 along x, 1 along y, any other axis leaves them.
class CentredRowLayout final : public GameBehaviour
{
    ZORVO_CLASS(CentredRowLayout, GameBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_CENTRED_ROW_LAYOUT_FIELDS)

public:
    void Arrange();
    // The offset of the j-th of n active objects from the centre, in object places.
    static float Offset(int32_t j, int32_t n) { return static_cast<float>(j) - static_cast<float>(n - 1) / 2.0f; }

private:
    void Place(const System::Ref<ZorvoEngine::GameObject>& object, float offset);
};

#define GAME_WIN109_REWARD_PART_FIELDS(F)                                                        \
    F(System::Ref<ZorvoEngine::UI::Text>, label, Public)                                         \
    F(System::Ref<ZorvoEngine::GameObject>, slot, Public)

// One reward place of a task row: its label and the object shown while the place is used.
GAME_DECLARE_VALUE_STRUCT(Win109RewardPart, GAME_WIN109_REWARD_PART_FIELDS);

#define GAME_WIN109_TASK_CELL_FIELDS(F)                                                          \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Image>, icon, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Text>, pointsLabel, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, progressText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, timeText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, descriptionText, Public)                               \
    F(System::Ref<System::Array<Win109RewardPart>>, rewardParts, Public)                         \
    F(System::Ref<CentredRowLayout>, rewardLayout, Public)                                       \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::GameObject>>>, stateMarks, Public)

// A task row of window 109: the task's name, icon, points, progress, time window, description and
// reward kinds, and one state mark (0 go, 1 done, 2 over for today, 3 no way to it).
class Win109TaskCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(Win109TaskCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_WIN109_TASK_CELL_FIELDS)

public:
    static constexpr int32_t kPointsText = 110075;
    static constexpr int32_t kAnyTimeText = 110090;
    // The palette entries of the reward labels: green, sky blue and gold.
    static constexpr int32_t kFirstColour = 23;
    static constexpr int32_t kSecondColour = 33;
    static constexpr int32_t kThirdColour = 20;
    // The reward kinds' names, kinds 0-8.
    static constexpr std::array<int32_t, 9> kRewardKindTexts{110100, 110101, 110102, 110103, 110104,
                                                             110105, 110106, 110107, 110108};

    void SetIndex(int32_t index) override { Fill(index); }
    void Fill(int32_t index);
    void OnGoClicked();
    void OnJumpDone(int32_t result);
    void ShowRewards(const std::array<uint8_t, 3>& kinds);
    void ShowTimeWindow(uint32_t packed);
    // Shows state mark k alone.
    void ShowMark(int32_t k);
    // The colour of a reward kind's label: kinds 1, 3, 5 the first, 2, 4, 6 the second, the others
    // the third.
    static ZorvoEngine::Color KindColour(uint8_t kind);

    const std::optional<ActivityEntry>& GetTask() const { return m_Task; }

private:
    std::optional<ActivityEntry> m_Task;
};

#define GAME_WIN109_VIEW_FIELDS(F)                                                               \
    F(System::Ref<RecyclingScrollList>, taskList, Public)                                        \
    F(System::Ref<TabBarWidget>, tabBar, Public)                                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, pointsText, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Image>, pointsBar, Public)                                    \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Text>>>, helpTexts, Public)         \
    F(System::Ref<System::Array<Win109Slot>>, tierSlots, Public)

class Win109View final : public UIWindow, public Win109Face
{
    ZORVO_CLASS(Win109View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN109_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 109;
    static constexpr int32_t kHelpTexts[6] = {110072, 110073, 110080, 110077, 110078, 110079};
    static constexpr int32_t kPointsText = 110074;
    static constexpr int32_t kTierTitle = 110027;
    static constexpr int32_t kThresholdText = 110095;
    static constexpr int32_t kNotForSaleText = 110096;
    static constexpr int32_t kPriceText = 21287;
    static constexpr int32_t kConfirmText = 110040;
    static constexpr int32_t kBuyText = 110093;
    static constexpr int32_t kDeclineText = 110094;
    static constexpr int32_t kEarlierTierText = 110092;
    static constexpr uint8_t kBuyingTier = 7;

    void Ctor();
    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnShow(bool shown) override;

    void Init();
    void InitSlots();
    // The daily answer drawn, on the tab the opening chose (UIWindow::TabToShow).
    void Refresh(int32_t opening = 0);
    void ShowTab(int32_t t);
    void OnTabClicked(int32_t t);
    void RefreshPoints(uint16_t p);
    void RefreshTiers();
    void OnTierClicked(int32_t index);
    void ShowTierRewards(const ActivityRewardBox& tier);
    void OnBuyTier();
    void ConfirmBuyTier();
    void OnBuyConfirmed(int32_t value);
    void BuyTier();
    void OnTierBought(bool ok);
    void OpenShop();
    void CloseAll();
    void OnTiersChanged() override { RefreshTiers(); }

    // The selected tab's tasks (the cells read them at their index).
    const std::vector<ActivityEntry>& GetTabTasks() const { return m_TabTasks; }
    int32_t GetTab() const { return tab; }
    uint16_t GetPoints() const { return points; }
    const std::array<std::optional<ActivityRewardBox>, 4>& GetPageTiers() const { return pageTiers; }
    // 0 below the threshold, 1 claimed, 2 reached and not claimed.
    static int32_t TierState(const ActivityRewardBox& tier, uint16_t points);

    uint16_t points = 0;
    std::array<std::optional<ActivityRewardBox>, 4> pageTiers;
    int32_t tab = 0;

private:
    std::vector<ActivityEntry> m_TabTasks;
};
} // namespace Game
