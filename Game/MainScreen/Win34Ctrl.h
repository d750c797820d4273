#pragma once
// The result window 34: the rewards and the score of a finished activity.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Data/Rows/ItemRows.h"
#include "Game/Foundation/Singleton.h"

#include <cstdint>
#include <vector>

namespace Game
{
class Win34Ctrl final : public Singleton<Win34Ctrl>
{
    ZORVO_CLASS(Win34Ctrl, Singleton<Win34Ctrl>)

    uint8_t resultFlag = 0;

    // Keeps the score (recomputed when 0) and collects the entries for window 34.
    void SetRewards(const std::vector<RewardEntry>& entries, int32_t score);
    // Refreshes window 34's result view when it is shown.
    void RefreshRewards();
    // Reset when a battle is prepared.
    void Reset();
    // The controller's state reset for a map change.
    void ResetForMapChange();
    // Win34View.ResetSceneState: the controller's state cleared, the home scene out of its state 3.
    void ResetSceneState();
    // The return after a battle.
    void ReturnAfterBattle();
};
} // namespace Game
