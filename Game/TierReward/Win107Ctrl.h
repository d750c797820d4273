#pragma once
// The reward tiers of one feature list (window 107): each tier's target, text and reward group,
// the player's current value and the next tier not yet passed. The ranking window fills it and
// opens the window; it sends no request.

#include "Game/Data/Rows/ItemRows.h"
#include "Game/Foundation/Singleton.h"
#include "Platform/Managed/Enumerator.h"

#include <cstdint>
#include <vector>

namespace Game
{
struct Win107Tier
{
    int32_t target = 0;
    int32_t textId = 0;
    RewardGroupRow rewards{};
};

class Win107Ctrl final : public Singleton<Win107Ctrl>
{
    ZORVO_CLASS(Win107Ctrl, Singleton<Win107Ctrl>)

public:
    static constexpr int32_t kWindow = 107;

    // The tiers of the list's items with a target (in list order) and the value; opens window 107
    // when asked.
    void Show(uint16_t taskListId, int32_t value, bool openWindow);
    int32_t TierCount() const { return static_cast<int32_t>(tiers.size()); }
    Win107Tier GetTier(int32_t i) const;
    // -1 for value 0; else the first tier whose target (unsigned) is at least the value, -1 when none.
    int32_t NextTierIndex() const;
    // Text 99258 with the value (text 21132 when not positive).
    System::Ref<System::String> ValueText() const;
    int32_t GetValue() const { return value; }

private:
    std::vector<Win107Tier> tiers;
    int32_t value = 0;
};

// Asks the player's own rank in a module-15 entry's ranking ((15,101), kind 2), waits for it (at
// most 10 s) and shows the entry's tier rewards with that rank in window 107.
System::Ref<System::IEnumerator> RankRewardRoutine(uint16_t entryId);
} // namespace Game
