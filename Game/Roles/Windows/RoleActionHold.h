#pragma once
// The action page of window 15 without its widgets: what each action slot shows (state, cost,
// level with the pending levels) and the hold-to-upgrade. A press adds one level at once; while
// the pointer stays down one more is added every interval as long as the upgrade check allows
// it; the levels exist only here until the release, when one request (4,22) carries them.

#include "Game/Data/Rows/RoleDetailRecords.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <cstdint>
#include <functional>

namespace Game
{
// What an action slot shows.
struct ActionSlotState
{
    enum : int32_t
    {
        kCanUpgrade = 1,
        kCurrencyShort = 2,
        kHighestLevel = 3,
        kLocked = 4,
        kRoleLevelReached = 5,
    };
    int32_t state = 0;     // 0: an empty slot (nothing shown)
    bool upgradeHint = false;
    uint32_t levelAfter = 0; // the level with the pending levels of the selected slot
    uint32_t cost = 0;       // the price of the next level
    int64_t left = 0;        // the paying currency less the pending cost
    bool mainRole = false;   // paid in role 0's currency by the option costs
    int32_t lockTextId = 0;  // the locked slot's text and its one argument
    int64_t lockArg = 0;
};

class RoleActionHold
{
public:
    enum HoldState : int32_t
    {
        kIdle = 0,
        kHolding = 1,
        kReleased = 2,   // the request is out; waiting for its reply
        kResetAsked = 3, // cleared at the next step
    };
    // Actions of roles other than role 0 end at this level and cost 100 a level.
    static constexpr uint32_t kHighestActionLevel = 300;
    static constexpr uint32_t kCostPerLevel = 100;
    static constexpr int32_t kTextSlotLocked = 69982;
    static constexpr int32_t kTextOptionLocked = 21456;
    // The resource kinds of the short-resource message.
    static constexpr int32_t kCurrency3 = 3;
    static constexpr int32_t kMainRoleCurrency = 26;

    uint8_t currentRole = 0;
    uint16_t pendingLevels = 0;
    float holdTimer = 0;
    float holdInterval = 0.25f;
    int32_t holdState = kIdle;
    bool scrollEnabled = true;
    bool showActionEffect = false;

    // The window's refills: after a level was added (the slots, currency, badge, detail and power
    // with the pending levels) and after a check failed during a hold (slots, badge, power).
    std::function<void(uint8_t slot)> onLevelAdded;
    std::function<void()> onCheckFailed;
    // Where the action's floating name appears (the slot's anchor), local to window 9's root.
    std::function<ZorvoEngine::Vector3(uint8_t slot)> nameAnchor;

    // What slot shows for the current role (state 0 for an empty slot).
    ActionSlotState SlotState(int32_t slot) const;
    // The price of the pending levels of the selected slot.
    uint32_t GetPendingCost(bool mainRole) const;

    // The pointer went down on the slot's upgrade button.
    void Press(uint8_t slot);
    // One frame: the time step and the primary pointer (down now; released in this frame).
    void Step(float deltaTime, bool pointerDown, bool releasedThisFrame);
    // The reply reported success (or the window opened): pending levels go at the next step.
    void ResetHold() { holdState = kResetAsked; }
    // Writes role, slot and the pending levels and sends (4,22) with the waiting mark.
    void SendActionUpgrade();
    // The action's short name floats over its slot.
    void FloatActionName(uint8_t slot);

private:
    void LevelAdded(uint8_t slot);
    bool m_ShortShown = false; // this hold's short-resource message is out
};
} // namespace Game
