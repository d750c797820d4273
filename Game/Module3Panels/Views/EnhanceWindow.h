#pragma once
// Window 32 on its prefab: the enhancement of one owned item of a kind category. The category's
// items stand in a list; the chosen one shows its stat rows now and after one more level, the costs
// of the next level and the two materials; the single button enhances once, the automatic button
// runs (and stops) a series, the first option switches the extra cost on and the other two choose
// the material. The result effects play under the effect anchor, the result animation swells the
// item. The module's panel effects (windows 18 and 32) play through the home scene's effect
// manager (InstallPanelEffects).

#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module3Panels/Win32View.h"
#include "Game/UI/Cells/ItemCellFiller.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "ScriptingAPI/UI/UIComponentBase.h"

#include <cstdint>

namespace Tweening
{
class Sequence;
} // namespace Tweening

namespace Game
{
#define GAME_ENHANCE_ITEM_CELL_FIELDS(F) F(ItemCell, cell, Public)

// A row of the item list.
class EnhanceItemCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(EnhanceItemCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_ENHANCE_ITEM_CELL_FIELDS)

public:
    void SetIndex(int32_t index) override;
};

#define GAME_ENHANCE_STAT_ROW_FIELDS(F)                                                          \
    F(System::Ref<ZorvoEngine::GameObject>, row, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Text>, name, Public)                                          \
    F(System::Ref<ZorvoEngine::UI::Text>, value, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Text>, gain, Public)

GAME_DECLARE_VALUE_STRUCT(EnhanceStatRow, GAME_ENHANCE_STAT_ROW_FIELDS);

#define GAME_ENHANCE_WINDOW_FIELDS(F)                                                            \
    F(System::Ref<ZorvoEngine::UI::Button>, singleButton, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Button>, autoButton, Public)                                  \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Toggle>>>, options, Public)        \
    F(System::Ref<ZorvoEngine::UI::Text>, statusText, Public)                                    \
    F(System::Ref<RecyclingScrollList>, itemList, Public)                                        \
    F(System::Ref<System::Array<EnhanceStatRow>>, statRows, Public)                              \
    F(System::Ref<ZorvoEngine::GameObject>, effectAnchor, Public)                                \
    F(ItemCell, itemCell, Public)                                                                \
    F(System::Ref<ZorvoEngine::UI::Text>, costText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, extraCostText, Public)                                 \
    F(System::Ref<System::Array<ItemCell>>, materialCells, Public)                               \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::GameObject>>>, animated, Public)

class Win32Window final : public UIWindow, public Win32View
{
    ZORVO_CLASS(Win32Window, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_ENHANCE_WINDOW_FIELDS)

public:
    static constexpr int32_t kWindowId = 32;
    static constexpr int32_t kStatRows = 6;
    static constexpr int32_t kIdleText = 20344;
    // The cost of resource kind 3 and of the extra (kind 42), each with the amount held.
    static constexpr int32_t kCostText = 21315;
    static constexpr int32_t kExtraCostText = 21316;
    static constexpr float kSwellScale = 1.2f;
    static constexpr float kSwellSeconds = 0.15f;

    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnShow(bool shown) override;
    void OnShowWithParams(const WindowArgs& args) override;
    void OnDestroy() override;

    // ---- The face ----
    void Refresh() override;
    void RefreshList() override;
    void ResetControls() override;
    void SetSingleButtonEnabled(bool enabled) override;
    void SetAutoButtonEnabled(bool enabled) override;
    void SetOptionEnabledA(bool enabled) override;
    void SetOptionEnabledB(bool enabled) override;
    void SetOptionEnabledC(bool enabled) override;
    void SetStatusText(int32_t textId) override;
    void PlayResultTween(bool allOnes) override;
    void StopResultTween() override;

    // ---- Controls ----
    void OnSingle();
    void OnAuto();
    void OnClose();
    // The extra toggle (option A, read as it stands) and the two material choices (options B and C).
    void OnExtra();
    void OnMaterial(int32_t index);
    void OnCell(int32_t index);
    void FillCell(int32_t index, EnhanceItemCell& cell);

    const System::Ref<Tweening::Sequence>& GetResultTween() const { return m_Tween; }

private:
    void SetOption(int32_t i, bool enabled);
    void FillStatRows();
    void StopAutoRun();

    System::Ref<Tweening::Sequence> m_Tween;
};

// The panel effects of windows 18 and 32 through the effect manager, under window 32's effect
// anchor (another window: its own object).
void InstallPanelEffects();
void RegisterEnhanceWindowScripts();
} // namespace Game
