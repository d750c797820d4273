#pragma once
// What the bag controller and the bag replies ask of window 71. The window (Win71Window, with its
// pages) installs itself while it is loaded; Find answers it, else null, and callers test the
// result.

#include <cstdint>

#include "Game/Foundation/InstalledView.h"

namespace Game
{
class Win71View : public InstalledView<Win71View>
{
public:
    // The window while it is loaded, else null.
    static Win71View* Find();

    // The current page shown again from its start. Alias: ShowOverCapacity.
    virtual void ShowPage() = 0;
    // The current page's list rebuilt, its selection shown and its cells refreshed. Alias:
    // RefreshList (of the replies).
    virtual void ReloadPage() = 0;
    // The count text (page list count over the capacity). Alias: RefreshCounters.
    virtual void UpdateCountText() = 0;
    // The cells filled again.
    virtual void RefreshList() = 0;
    // The list scrolled to the cell (four per row), then refreshed.
    virtual void ScrollToCell(int32_t index) = 0;
    // The list scrolled past the current page's last cell.
    virtual void ScrollToLast() = 0;
    // The current page's category tab selected (a guide step's): the page keeps it as its current
    // tab and shows that tab's list, even an empty one; a page without tabs does nothing.
    virtual void SelectTab(uint8_t tab) = 0;
};
} // namespace Game
