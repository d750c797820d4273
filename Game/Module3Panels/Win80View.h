#pragma once
// Window 80 as its controller and the replies reach it. The window sits above the controllers
// (Game/Module3Panels/Views/ShopWindow.h): it registers here when it is set up and leaves when it
// goes, so Find answers null while it is not loaded and the shop works with its window absent.

#include "Platform/Managed/String.h"

#include <cstdint>

namespace Game
{
class Win80View
{
public:
    virtual ~Win80View() = default;

    // The window while it is loaded, else null.
    static Win80View* Find() { return s_Window; }
    static void Register(Win80View* window) { s_Window = window; }
    // Only the registered window leaves.
    static void Unregister(Win80View* window)
    {
        if (s_Window == window)
            s_Window = nullptr;
    }

    // Whether its sub-panel is the counter panel, and that panel's notice flag.
    bool counterPanelShown = true;
    uint8_t counterNoticeFlag = 0;
    // Whether the open panel is a selling panel.
    bool sellingPanel = false;

    // The open panel (and the selling part of a selling panel). Alias: RefreshPartA.
    virtual void RefreshPanel() = 0;
    // The slot cells of panel 6. Alias: RefreshPartB.
    virtual void RefreshSlotGrid() = 0;
    // The selling part of a selling panel. Alias: RefreshAll.
    virtual void RefreshSellPanel() = 0;
    // The selling panel is told the sale is complete.
    virtual void AfterSell() = 0;
    // The goods grid's length from the controller's goods (scrolled back when restoreScroll).
    virtual void RefreshGoodsGrid() = 0;
    virtual void SetCountdownText(const System::Ref<System::String>& text) = 0;
    virtual void SetHintText(const System::Ref<System::String>& text) = 0;
    // The refresh button's label; its action is Win80Ctrl.OnRefreshClicked.
    virtual void SetRefreshButton(const System::Ref<System::String>& label) = 0;
    // The window's refresh with its argument (0: from window 18's slot reply).
    virtual void Refresh(int32_t value) = 0;
    void RefreshPartA() { RefreshPanel(); }
    void RefreshPartB() { RefreshSlotGrid(); }
    void RefreshAll() { RefreshSellPanel(); }

private:
    static inline Win80View* s_Window = nullptr;
};
} // namespace Game
