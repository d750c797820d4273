#pragma once
// The quick upgrade of window 15's action page: plans what the currencies carry, asks in a dialog,
// and on confirmation buys the role levels through module-3 entry 132 and then the action levels
// through one request (4,22) per action.

#include "Game/Roles/RoleQuickUpgrade.h"
#include "Platform/Managed/String.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Game
{
class RoleActionHold;

class RoleQuickUpgradeFlow
{
public:
    static constexpr uint8_t kLevelEntry = 132;

    explicit RoleQuickUpgradeFlow(RoleActionHold& hold);

    std::vector<uint16_t> quickPlan; // levels planned per open action
    bool quickPlanPending = false;
    // Role levels of the last plan: kept apart from the hold's pending action levels, which the
    // slots would show as action levels.
    uint8_t plannedRoleLevels = 0;
    int64_t moneyAfterQuick = 0;     // currency 3 left after the confirmed plan
    bool showPowerChange = false;

    // The window's dialog: title, message and the confirm action (the other buttons only close).
    // Unset, the game UI's one-button dialog asks.
    std::function<void(const System::Ref<System::String>& title, const System::Ref<System::String>& text,
                       std::function<void()> confirm)>
        showDialog;
    // The window's refill once a plan was bought (currency, strip, detail, tab, slots with the plan).
    std::function<void()> onApplied;

    void PlanQuickUpgrade();
    void ConfirmQuickUpgrade(const QuickUpgradePlan& plan);
    void StartQuickUpgrade(uint8_t levels);
    void OnLevelItemQueried(bool ok, uint8_t levels);
    void OnLevelItemUsed(bool ok);
    void ApplyQuickUpgrade(int64_t moneyLeft);

private:
    RoleActionHold& m_Hold;
    // Callbacks that outlive the window find it gone.
    std::shared_ptr<RoleQuickUpgradeFlow*> m_Self;
};
} // namespace Game
