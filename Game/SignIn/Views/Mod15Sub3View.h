#pragma once
// Window 87, the monthly sign-in calendar, on its prefab: the month's days as rows of seven day
// cells in a recycling list, the grand prize in a large cell, the title, counts, fixed labels and
// the milestone buttons. A click on a day claims it, buys a make-up, claims a tier bonus, asks for
// a higher tier or shows the item, by the day's state.

#include "Game/Foundation/EngineFwd.h"
#include "Game/SignIn/Mod15Sub3Calls.h"
#include "Game/Shared/Mod15ItemEntry.h"
#include "Game/UI/Cells/CellComponentBase.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "Platform/Managed/Enumerator.h"

#include <array>
#include <functional>

namespace Game
{
class Mod15Sub3Ctrl;
class Mod15Sub3View;

#define GAME_MOD15_SUB3_DAY_CELL_FIELDS(F)                                                       \
    F(System::Ref<ZorvoEngine::UI::Button>, button, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Image>, frame, Public)                                        \
    F(System::Ref<ZorvoEngine::GameObject>, claimMark, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, selection, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Image>, icon, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Text>, countText, Public)                                     \
    F(System::Ref<ZorvoEngine::GameObject>, claimedStamp, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Text>, statusText, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, tierText, Public)                                      \
    F(System::Ref<ZorvoEngine::GameObject>, makeUpMark, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, tierBadge, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Image>, roleFrame, Public)                                    \
    F(System::Ref<ZorvoEngine::GameObject>, roleMark, Public)                                    \
    F(System::Boolean, big, Public)

// One day of the calendar (or, in its big look, the grand prize).
class Mod15Sub3DayCell final : public DataCell<System::Ref<Mod15ItemEntry>>
{
    ZORVO_CLASS(Mod15Sub3DayCell, CellComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_MOD15_SUB3_DAY_CELL_FIELDS)

public:
    // The widgets' child names under the cell.
    static constexpr const char* kFrame = "Frame";
    static constexpr const char* kClaimMark = "ClaimMark";
    static constexpr const char* kSelection = "Selection";
    static constexpr const char* kIcon = "Icon";
    static constexpr const char* kCount = "Count";
    static constexpr const char* kStamp = "Stamp";
    static constexpr const char* kStatus = "Status";
    static constexpr const char* kTierText = "TierText";
    static constexpr const char* kMakeUpMark = "MakeUpMark";
    static constexpr const char* kTierBadge = "TierBadge";
    static constexpr const char* kRoleFrame = "RoleFrame";
    static constexpr const char* kRoleMark = "RoleMark";
    // The quality-1 grey and the status colours.
    static constexpr ZorvoEngine::Color kGrey{0.5f, 0.5f, 0.5f, 1};
    static constexpr ZorvoEngine::Color kWhite{1, 1, 1, 1};
    static constexpr ZorvoEngine::Color kSettledStatus{189 / 255.0f, 189 / 255.0f, 189 / 255.0f, 1};
    static constexpr ZorvoEngine::Color kOpenStatus{247 / 255.0f, 242 / 255.0f, 83 / 255.0f, 1};

    // The button on the cell's own object, the other widgets by their child names (those the
    // prefab left unset).
    void Bind() override;
    void Refresh() override;
    void SetSelected(bool selected);
    void SetBigLook();
    void OnClick();
    static void CloseWindow84();

    std::function<void(const System::Ref<Mod15Sub3DayCell>&)> onClick;
};

using Mod15Sub3CellArray = System::Array<System::Ref<Mod15Sub3DayCell>>;

#define GAME_MOD15_SUB3_ROW_FIELDS(F)                                                            \
    F(System::Ref<Mod15Sub3CellArray>, cells, Public)                                            \
    F(int32_t, cellsPerRow, Public)                                                              \
    F(int32_t, dataIndex, Private)

// A pooled row of the day list: its cells, cloned from the first to the row's cell count when the
// row object has fewer children, each filled with its day of the row.
class Mod15Sub3Row final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(Mod15Sub3Row, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_MOD15_SUB3_ROW_FIELDS)

public:
    // The name of the cell template among the row's children; clone i is the name and i.
    static constexpr const char* kCellTemplate = "Day";
    static constexpr float kCellSpacing = 90.0f;

    void Ctor();
    void Awake() override;
    // The row's cells made and bound once (the window asks before the row is awake).
    void EnsureCells();
    void SetIndex(int32_t row) override { SetRow(row); }
    void SetRow(int32_t row);
    System::Ref<ZorvoEngine::GameObject> GetGameObject() { return get_gameObject(); }

    System::Ref<Mod15Sub3View> view;

private:
    bool m_CellsMade = false;
};

using Mod15Sub3TextArray = System::Array<System::Ref<ZorvoEngine::UI::Text>>;

#define GAME_MOD15_SUB3_VIEW_FIELDS(F)                                                           \
    F(System::Ref<ZorvoEngine::UI::Button>, buttonA, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Button>, buttonB, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, countText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, makeUpsText, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, progressText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Image>, progressBar, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, grandPrizeName, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Text>, label1, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Text>, label3, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Text>, label4, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Text>, label6, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Text>, label7, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Text>, label8, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Text>, label9, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Text>, label20, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::Text>, label21, Public)                                       \
    F(System::Ref<RecyclingScrollList>, dayList, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Text>, titleText, Public)                                     \
    F(System::Ref<ZorvoEngine::GameObject>, grandPrizeSlot, Public)                              \
    F(System::Ref<System::Array<int32_t>>, labelTable, Public)                                   \
    F(int32_t, selectedIndex, Public)

class Mod15Sub3View final : public UIWindow, public Mod15Sub3Calls
{
    ZORVO_CLASS(Mod15Sub3View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_MOD15_SUB3_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 87;
    static constexpr int32_t kMakeUpLabelText = 210055;
    // A make-up is paid in resource 1, shown by the icon of item 1.
    static constexpr uint16_t kMakeUpPriceItem = 1;
    // The fixed names of the layout.
    static constexpr const char* kMakeUpLabel = "MakeUpLabel";
    static constexpr const char* kMilestones = "Milestones";
    static constexpr const char* kMilestoneButton = "Milestone";
    static constexpr const char* kHighlightChild = "HighlightFx";
    // The label texts by entry (1, 3, 4, 6, 7, 8, 9, 20 and 21 are shown) when the prefab gives none.
    static constexpr std::array<int32_t, 22> kLabelTexts = {0,      210031, 0,      210033, 210034, 0,      210036, 210037,
                                                            210038, 210039, 0,      0,      0,      0,      0,      0,
                                                            0,      0,      0,      0,      210050, 210051};
    // The milestone buttons 1-6: their day counts and reward groups (entry 0 serves no button).
    static constexpr std::array<int32_t, 7> kMilestoneDays = {0, 3, 7, 14, 21, 25, 28};
    static constexpr std::array<uint16_t, 7> kMilestoneGroups = {0, 871, 872, 873, 874, 875, 876};
    // Under a milestone's rewards: given (the days signed reached it) or not yet, with the days signed
    // and the milestone's days.
    static constexpr int32_t kMilestoneGivenText = 210061;
    static constexpr int32_t kMilestoneNotYetText = 210062;

    System::Ref<System::String> GetWindowName() override;
    void OnBindElements() override;
    void OnInit() override;
    void OnShow(bool shown) override;
    void OnDestroy() override;

    void Refresh() override;
    void Select(const System::Ref<Mod15Sub3DayCell>& cell);
    void RefreshGrandPrize();
    // The active cell that shows the entry of that data index, null when none does.
    System::Ref<Mod15Sub3DayCell> CellForDay(int32_t dataIndex);

    void Back();
    void OpenWindow83();
    void OnGrandPrizeRoleButton();
    void OnGrandPrizeClick(const System::Ref<Mod15Sub3DayCell>& cell);
    void OnDayClick(const System::Ref<Mod15Sub3DayCell>& cell);
    // The milestone button numbered `number` (1-6 name a milestone) was pressed.
    void OnMilestoneButton(int32_t number);
    void ConfirmMakeUp();
    void ShowTierPrompt(int32_t mode, const System::Ref<Mod15ItemEntry>& day);
    void OnMakeUpConfirmed(int32_t value);
    void OnNoMakeUpsAnswer(int32_t value);
    void OnTierPromptAnswer(int32_t value);
    void SetSkipConfirm(int32_t value);
    void OnMakeUpAnswer(int32_t value);
    static void ShowMilestone(int32_t k);
    static void OpenRoleWindow(uint16_t roleId);
    // Effect 31 and the target's highlight animation for 2.5 s, then the highlight child removed.
    static System::Ref<System::IEnumerator> CreateHighlightRoutine(System::Ref<ZorvoEngine::Component> target);

    System::Ref<Mod15Sub3DayCell> grandPrizeCell;
    System::Ref<ZorvoEngine::UI::Text> makeUpLabel;
    std::vector<System::Ref<Mod15Sub3DayCell>> cells;
    System::Ref<Mod15ItemEntry> selectedData;
    Mod15Sub3Ctrl* controller = nullptr;

private:
    int32_t LabelText(int32_t entry) const;
    bool SkipConfirm() const;
};
} // namespace Game
