#pragma once
// Window 12: its slot mode (the role offers of Win12Ctrl) and its entry mode (the role entries of
// Mod3Sub50Ctrl).
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its state is plain fields the callers read.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win12View final : public Singleton<Win12View>
{
    ZORVO_CLASS(Win12View, Singleton<Win12View>)

public:
    // The view while window 12 is loaded as it, else null.
    static Win12View* Find();

    // Whether the window's object is active and enabled, its mode (1 slots, 2 entries) and whether
    // its list object is active in the hierarchy.
    bool active = true;
    int32_t mode = 1;
    bool listActive = true;

    // Activates the window's object.
    void Activate();
    void SetMode(int32_t value);
    void SetTitle(int32_t textId);
    // The slot mode's panel shown, the entry mode's hidden; then the slot mode's own refresh.
    void ShowSlotPanels();
    void RefreshSlotMode();
    void SetListLength(int32_t count);
    void RefreshListItems();
    // The progress bar full at the selected row's required amount.
    void FillProgressBar(uint16_t required);
    // The entry mode's panels: two hidden, the entry panel shown, caption 28030.
    void PrepareEntryMode();
    void RefreshEntries();
    void ShowCurrencies();
};
} // namespace Game
