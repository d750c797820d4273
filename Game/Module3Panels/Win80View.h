#pragma once
// Window 80 and its panels.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its state is plain fields the callers read.

#include "Game/Foundation/Singleton.h"
#include "Platform/Managed/String.h"

#include <cstdint>

namespace Game
{
class Win80View final : public Singleton<Win80View>
{
    ZORVO_CLASS(Win80View, Singleton<Win80View>)

public:
    // The view while window 80 is loaded as it, else null.
    static Win80View* Find();
    // Whether its sub-panel is the counter panel, and that panel's notice flag.
    bool counterPanelShown = true;
    uint8_t counterNoticeFlag = 0;
    // Whether the open panel is a selling panel.
    bool sellingPanel = false;

    // The open panel (and the selling part of a selling panel). Alias: RefreshPartA.
    void RefreshPanel();
    // The slot cells of panel 6. Alias: RefreshPartB.
    void RefreshSlotGrid();
    // The selling part of a selling panel. Alias: RefreshAll.
    void RefreshSellPanel();
    // The selling panel is told the sale is complete.
    void AfterSell();
    // The goods grid's length from the controller's goods (scrolled back when restoreScroll).
    void RefreshGoodsGrid();
    void SetCountdownText(const System::Ref<System::String>& text);
    void SetHintText(const System::Ref<System::String>& text);
    // The refresh button's label; its action is Win80Ctrl.OnRefreshClicked.
    void SetRefreshButton(const System::Ref<System::String>& label);
    // The window's refresh with its argument (0: from window 18's slot reply).
    void Refresh(int32_t value);
    void RefreshPartA() { RefreshPanel(); }
    void RefreshPartB() { RefreshSlotGrid(); }
    void RefreshAll() { RefreshSellPanel(); }
};
} // namespace Game
