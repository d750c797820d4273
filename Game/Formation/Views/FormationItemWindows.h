#pragma once
// The formation-item windows on their prefabs. Window 29 lists the player's formation items four to
// a row with the details of the selected one, and confirms a choice by its mode: attaching the item
// to the formation of window 13 (mode 0), putting it into the timed slot of window 28 (mode 1) or
// taking it as window 31's material (mode 2). Window 31 fuses a material item into a main item
// (priced action 106, answered by (4,53)); it installs itself as Win31View while loaded.

#include "Game/Formation/FormationRecords.h"
#include "Game/Formation/Win31View.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "ScriptingAPI/Core/EngineObject.h"

#include <cstdint>

namespace Game
{
using FormationItemGraphics = System::Array<System::Ref<ZorvoEngine::UI::Graphic>>;

// One item cell of window 29's grid, or one row of window 31's list: its root (whose image is the
// quality frame when the cell names none), icon, frame, stage and level texts, the graphics coloured
// by quality, the selection mark, the state label (window 29: the item attached to window 13's
// formation; window 31: attached or chosen as material) with its text, and the cell's button.
#define GAME_FORMATION_ITEM_CELL_FIELDS(F)                                                       \
    F(System::Ref<ZorvoEngine::GameObject>, root, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Image>, icon, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Image>, frame, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Text>, stageText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, levelText, Public)                                     \
    F(System::Ref<FormationItemGraphics>, graphics, Public)                                      \
    F(System::Ref<ZorvoEngine::GameObject>, selectedMark, Public)                                \
    F(System::Ref<ZorvoEngine::GameObject>, stateLabel, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, stateText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Button>, button, Public)
GAME_DECLARE_VALUE_STRUCT(FormationItemCell, GAME_FORMATION_ITEM_CELL_FIELDS);

#define GAME_WIN29_ROW_CELL_FIELDS(F) F(System::Ref<System::Array<FormationItemCell>>, cells, Public)
class Win29RowCell final : public ZorvoEngine::MonoBehaviour, public IScrollListItem
{
    ZORVO_CLASS(Win29RowCell, ZorvoEngine::MonoBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_WIN29_ROW_CELL_FIELDS)

public:
    // Window 29 fills items 4 x index + column.
    void SetIndex(int32_t index) override;
};

#define GAME_WIN13_SUB_ROW_CELL_FIELDS(F) F(FormationItemCell, row, Public)
class Win13SubRowCell final : public ZorvoEngine::MonoBehaviour, public IScrollListItem
{
    ZORVO_CLASS(Win13SubRowCell, ZorvoEngine::MonoBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_WIN13_SUB_ROW_CELL_FIELDS)

public:
    // Window 31 fills the row while it is loaded and active.
    void SetIndex(int32_t index) override;
};

#define GAME_WIN29_VIEW_FIELDS(F)                                                                \
    F(int32_t, mode, Public)                                                                     \
    F(System::Ref<ZorvoEngine::UI::Image>, detailIcon, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, detailName, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, detailLevel, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, detailType, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Graphic>, detailGradeGraphic, Public)                         \
    F(System::Ref<ZorvoEngine::UI::Image>, detailFrame, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, detailBonus, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, expText, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::Image>, expBar, Public)                                       \
    F(System::Ref<RecyclingScrollList>, itemList, Public)                                        \
    F(int32_t, selectedIndex, Public)

class Win29View final : public UIWindow
{
    ZORVO_CLASS(Win29View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN29_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 29;
    static constexpr int32_t kPerRow = 4;

    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnDestroy() override;
    void OnShowWithParams(const WindowArgs& args) override;
    void SelectItem(int32_t index);
    void ShowItem(int32_t index);
    void FillCell(int32_t row, int32_t column, const FormationItemCell& cell);
    void OnConfirm();
    void ConfirmAttach();
    void ConfirmTimedSlot();
    void ConfirmMaterial();
    void OnClose();
    void SetMode(int32_t value) { mode = value; }
    int32_t GetMode() const { return mode; }
    void PrepareList();
    static System::Ref<System::String> GetTargetText(int32_t code);
    // The experience the item needs for its next level (0 outside the table).
    static uint16_t GetExpNeeded(uint8_t nextLevel, uint8_t quality);
    // The bonus lines of an item: label, current and next value per entry of its bonus row.
    static System::Ref<System::String> BonusLines(const EquipRecord& equip);
};

#define GAME_WIN13_SUB_VIEW_FIELDS(F)                                                            \
    F(System::Ref<ZorvoEngine::UI::Text>, mainName, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, mainLevel, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, mainType, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, mainDescription, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, mainExpText, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Image>, mainIcon, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Image>, mainFrame, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Graphic>, mainGradeGraphic, Public)                           \
    F(System::Ref<ZorvoEngine::UI::Image>, mainExpBar, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, materialName, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, successRateText, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, priceText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, allActiveText, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Button>, confirmButton, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, materialStageText, Public)                             \
    F(System::Ref<ZorvoEngine::UI::Text>, materialLevelText, Public)                             \
    F(System::Ref<FormationItemGraphics>, materialGraphics, Public)                              \
    F(System::Ref<ZorvoEngine::GameObject>, materialPanel, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Image>, materialIcon, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Image>, materialFrame, Public)                                \
    F(System::Ref<ZorvoEngine::GameObject>, bonusRows, Public)                                   \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Text>>>, bonusRowTexts, Public)     \
    F(System::Ref<RecyclingScrollList>, itemList, Public)                                        \
    F(uint16_t, mainSlot, Public)                                                                \
    F(uint16_t, materialSlot, Public)                                                            \
    F(uint8_t, timedRepliesReceived, Public)                                                     \
    F(System::Boolean, firstShow, Public)

class Win13SubView final : public UIWindow, public Win31View
{
    ZORVO_CLASS(Win13SubView, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN13_SUB_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 31;
    static constexpr uint8_t kFusionAction = 106;
    static constexpr uint16_t kNoMaterial = 0xFFFF;
    // The success rate in percent by [material grade][main grade] (grades 0-2).
    static constexpr uint8_t kSuccessTable[3][3] = {{50, 30, 10}, {80, 50, 30}, {100, 80, 50}};

    void Ctor();
    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnShow(bool shown) override;
    void OnShowWithParams(const WindowArgs& args) override;
    void OnDestroy() override;
    static void RebuildItemList();
    static void RebuildAndSortItems();
    void SelectMainItem(uint16_t equipSlot);
    void ClearMaterial();
    void SetMaterial(uint16_t equipSlot);
    void OnMaterialButton();
    void OnConfirm();
    void OnUseAnswer(bool ok);
    void OnPriceAnswer(bool ok);
    void FillCell(int32_t index, const FormationItemCell& cell);
    static void OnHomeButton();
    // The rate of [material grade][main grade]; grades beyond 2 read as 2.
    static uint8_t SuccessRate(uint16_t materialGrade, uint16_t mainGrade);

    // The window's own Show(bool) beside the private Show() that fills it.
    using UIWindow::Show;

    // ---- Win31View ----
    void OnTimedSlotAnswer(uint16_t itemSlot) override;
    void OnFusionResult(uint8_t resultType) override;

private:
    void Show();
    void FillMainPanel(const FormationItemEntry& entry);
};
} // namespace Game
