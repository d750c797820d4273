#pragma once
// Window 17, the role card, without its widgets: which role it shows (a role definition as a new
// role of level 1, or a given role record), its tabs, its actions, the action information it
// opens and what its close button does.

#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Platform/Managed/Object.h"

#include <cstdint>
#include <vector>

namespace Game
{
class RoleCardModel
{
public:
    static constexpr int32_t kWindowId = 17;
    static constexpr int32_t kTextCloseWithFlag = 69874;
    static constexpr int32_t kTextClose = 20225;

    int32_t source = 0;
    int32_t currentTab = 0;
    uint16_t contextRoleId = 0;
    RoleRecord role{};
    RoleDetailRecord detail{};
    System::Ref<System::Object> items;

    // The parameter hook: [source]; source 1 copies the picker's records.
    void Open(const std::vector<int32_t>& params);
    uint16_t ShownRoleId() const;
    bool ItemsTabShown() const { return source == 1; }
    // The card's level and star badge: a definition shows level 1 at its grade's first star.
    uint16_t ShownLevel() const;
    uint8_t ShownStar() const;
    uint16_t GetCardAction(int32_t k) const;
    uint16_t GetCardActionLevel(int32_t k) const;
    int32_t CloseButtonText() const;
    // A tab named in the tab table (0-2), or -1 for another name: only refreshes.
    void OnTabClick(int32_t tab);
    // Buttons 0-1 are the base actions, 2-4 the card's actions k = 0-2; -1: an unknown button.
    void OnActionClick(int32_t button);
    void OnCloseClick();
};
} // namespace Game
