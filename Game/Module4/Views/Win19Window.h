#pragma once
// Window 19, the run status of Mod4Sub40Ctrl: whether the run goes, the time since it started, its
// map, a count, four totals and the items gained (one Mod4Sub40ItemCell each); its buttons start or
// stop the run and start the controller's priced action.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Module4/Mod4Sub40Ctrl.h"
#include "Game/Module4/Win19Face.h"
#include "Game/UI/Cells/ItemCellFiller.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "ScriptingAPI/UI/UIComponentBase.h"

namespace Game
{
#define GAME_MOD4_SUB40_ITEM_CELL_FIELDS(F) F(ItemCell, cell, Public)

// A gained item of window 19's list: the shared item cell; a tap shows the tip of the bag record.
class Mod4Sub40ItemCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(Mod4Sub40ItemCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_MOD4_SUB40_ITEM_CELL_FIELDS)

public:
    void SetIndex(int32_t index) override { Fill(index); }
    void Fill(int32_t index);

    Mod4Sub40ItemEntry entry{};
    uint16_t slotId = 0;
};

#define GAME_MOD4_SUB40_VIEW_FIELDS(F)                                                           \
    F(System::Ref<ZorvoEngine::UI::Text>, countText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, totalText1, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, totalText2, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, totalText3, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, totalText4, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, elapsedText, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, stateText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, mapText, Public)                                       \
    F(System::Ref<ZorvoEngine::GameObject>, emptyHint, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, runningMark, Public)                                 \
    F(System::Ref<RecyclingScrollList>, itemList, Public)

class Mod4Sub40View final : public UIWindow, public Win19Face
{
    ZORVO_CLASS(Mod4Sub40View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_MOD4_SUB40_VIEW_FIELDS)

public:
    static constexpr int32_t kRunningText = 21362;
    static constexpr int32_t kStoppedText = 21361;
    static constexpr int32_t kMapText = 21487;

    System::Ref<System::String> GetWindowName() override;
    System::Ref<System::String> GetName() { return GetWindowName(); }
    void OnInit() override { InitList(); }
    // Shown: everything read again from the controller.
    void OnShow(bool shown) override;

    bool IsLive() const override;
    void RefreshAll() override;
    void RefreshInfo() override;
    void RefreshTime();
    void UpdateTime() { RefreshTime(); }
    void RefreshList();
    void InitList();
    void Back();
    void ToggleRun();
    void StartPricedAction();
    void RequestRefresh();
    void OnPruneConfirmed(bool ok);
};
} // namespace Game
