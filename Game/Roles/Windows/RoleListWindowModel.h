#pragma once
// Window 16 without its widgets: the role list in its eight modes (browsing, the formation's two
// picks, the two material picks, window 28's placement pick, a pick by category and a pick for a
// waiting caller), what each slot shows as its status and what a click on it does, the filter
// tabs and the back and close buttons.

#include <array>
#include <cstdint>
#include <vector>

namespace Game
{
// One slot of a row: the role it shows (255: hidden) and its status value.
struct RoleListSlot
{
    uint8_t role = 255;
    uint8_t status = 0;
    bool clickable = false;
    bool hint = false; // mode 1: the role can be developed somewhere now
};

class RoleListWindowModel
{
public:
    static constexpr int32_t kTabCount = 6;

    int32_t mode = 1;
    uint8_t startRow = 0;
    int32_t filterCode = 0;
    uint8_t baseRole = 0;
    uint8_t slotPos = 0;
    uint8_t placementSlot = 0;
    uint8_t category = 255;
    bool tabsLocked = false;
    int32_t selectedTab = 0;
    std::array<bool, kTabCount> tabsEnabled{true, true, true, true, true, true};
    int32_t scrolledTo = 0; // the row the list was scrolled to at the last open or tab click

    // The parameter hook: [mode, a1, a2, a3]; false for a mode outside 1-8 (nothing changes
    // after the first tab is selected).
    bool Open(const std::vector<int32_t>& params);
    // Opened without parameters: browsing, scrolled to the row of the kept role.
    void OpenPlain();
    int32_t RowCount() const;
    RoleListSlot Slot(int32_t row, int32_t column) const;
    // A click on a shown slot.
    void Click(int32_t row, int32_t column);
    // Mode 5: the picked role goes into timed slot placementSlot.
    void PickTimedSlotRole(uint8_t role);
    void OnTabClick(int32_t code);
    // Brought back from a window one of its roles opened: the filter tab the person left it on,
    // its rows from the top (a locked pick keeps its own).
    void KeepTab(int32_t code);
    void OnBackClick();
    void OnCloseClick();
    bool EmptyNoticeShown() const;

private:
    void Rebuild(int32_t code);
    void SetTabsEnabled(bool enabled);
};
} // namespace Game
