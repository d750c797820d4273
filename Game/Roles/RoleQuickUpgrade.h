#pragma once
// The quick upgrade of a role's actions and level: how far the player's currency 3 (which pays
// action levels and role levels) and currency 4 (the experience pool role levels consume) carry
// the role. The lowest actions are raised first until all open actions stand level, then all of
// them together up to the role's level, then the role's level together with all its actions while
// the role stays below role 0's level.

#include <cstdint>
#include <vector>

namespace Game
{
struct QuickUpgradeInputs
{
    uint32_t money = 0;          // currency 3
    uint32_t pool = 0;           // currency 4
    uint16_t roleLevel = 0;      // the role's level
    uint16_t mainRoleLevel = 0;  // role 0's level, which a role's level never reaches
    int32_t levelDivisor = 0;    // currency 3 per role level, times the level left
    std::vector<uint16_t> actionLevels; // the open leading actions' levels
    // Experience of a role level (the level row's second threshold).
    uint32_t (*levelExp)(uint16_t level) = nullptr;
};

struct QuickUpgradePlan
{
    // Message texts shown instead of a plan (type 7), in order; empty when a dialog is due.
    std::vector<int32_t> messages;
    std::vector<uint16_t> actionPlan; // levels planned per open action
    uint8_t roleLevels = 0;           // role levels planned
    int64_t moneyLeft = 0;
    int64_t poolLeft = 0;
    uint16_t actionLevel = 0;         // the first action's level after the plan
    bool capped = false;              // the role's level reached role 0's
};

// The dialog a plan shows: its text id and arguments, or a message instead (21517).
struct QuickUpgradeDialog
{
    int32_t messageText = 0; // non-zero: shown as a message, no dialog
    int32_t textId = 0;
    std::vector<int64_t> args;
    bool runsLevelStep = false; // confirming buys role levels first (entry 132)
};

class QuickUpgradePlanner
{
public:
    static constexpr int32_t kTextMainRole = 69876;
    static constexpr int32_t kTextNothingAffordable = 28049;
    static constexpr int32_t kTextPoolShort = 28048;
    static constexpr int32_t kTextCappedNothingSpent = 21517;
    static constexpr int32_t kTextCapped = 69749;
    static constexpr int32_t kTextWithLevels = 69748;
    static constexpr int32_t kTextActionsOnly = 69747;
    static constexpr int32_t kDialogTitle = 20676;
    // Role levels go to the server in one byte.
    static constexpr uint8_t kMaxRoleLevels = 255;

    // The inputs of a role from the player's data: its open leading actions (up to the first
    // closed slot or empty entry), levels, currencies and the price factor.
    static QuickUpgradeInputs InputsFor(uint8_t roleIndex);
    static QuickUpgradePlan Plan(const QuickUpgradeInputs& in);
    static QuickUpgradeDialog Dialog(const QuickUpgradePlan& plan, uint32_t money, uint32_t pool);
};
} // namespace Game
