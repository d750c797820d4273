#pragma once
// Window 12, the role slot window, as its two controllers reach it: Win12Ctrl in the slot mode and
// Mod3Sub50Ctrl in the entry mode. The window sits above the controllers
// (Game/Module3/Views/RoleSlotWindow.h): it installs itself while it is set up and goes when it is
// destroyed. While none is installed but the game UI reports window 12 loaded, Find answers a
// stand-in that records each call, so the controllers' tests read the sink.

#include <cstdint>

#include "Game/Foundation/InstalledView.h"

namespace Game
{
class Win12ViewFace : public InstalledView<Win12ViewFace>
{
public:
    // The view while window 12 is loaded, else null.
    static Win12ViewFace* Find();

    // Whether the window's object is active, its mode (0 closed, 1 slots, 2 entries) and whether
    // the list of its mode is active in the hierarchy.
    virtual bool IsActive() = 0;
    virtual int32_t GetMode() = 0;
    virtual bool IsListActive() = 0;

    // Activates the window's object.
    virtual void Activate() = 0;
    virtual void SetMode(int32_t value) = 0;
    virtual void SetTitle(int32_t textId) = 0;
    // The slot mode's panel shown, the entry mode's hidden.
    virtual void ShowSlotPanels() = 0;
    // The slot mode's own refresh.
    virtual void RefreshSlotMode() = 0;
    // The length of the list of the window's mode, and its pooled items filled again.
    virtual void SetListLength(int32_t count) = 0;
    virtual void RefreshListItems() = 0;
    // The progress bar full at the selected row's required amount.
    virtual void FillProgressBar(uint16_t required) = 0;
    // The entry mode's panels: the intro and slot panels hidden, the entry panel shown, title 28030.
    virtual void PrepareEntryMode() = 0;
    virtual void RefreshEntries() = 0;
    virtual void ShowCurrencies() = 0;
};
} // namespace Game
