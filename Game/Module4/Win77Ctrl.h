#pragma once
// The controller of windows 77 and 78: counts, its active-state flag and the rows it refreshes.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"
#include "Platform/Managed/String.h"

#include <cstdint>

namespace Game
{
class Win77Ctrl final : public Singleton<Win77Ctrl>
{
    ZORVO_CLASS(Win77Ctrl, Singleton<Win77Ctrl>)

    bool activeFlag = false;

    // Refreshes window 78 when shown and the rows of the window-88 controller.
    void RefreshCounts();
    void RefreshWin78();
    // Opens window 78 in a mode (the not-enough prompt of resource kind 3, the shop's link).
    void OpenWin78(int32_t mode);
    // Refreshes window 77 when shown, else goes back one window.
    void RefreshWin77();
    // A flag that differs from the stored one is stored and the dependent state refreshed.
    void SetActiveFlag(bool flag);
    bool GetActiveFlag() const { return activeFlag; }
    // Opens window 77 (through the history or plainly, as the feature decides); the main window's
    // refresh of its entries and the label of its entry.
    void Open(int32_t mode);
    void Refresh();
    System::Ref<System::String> labelText;
    System::Ref<System::String> GetLabelText() const { return labelText; }
};
} // namespace Game
