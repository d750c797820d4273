#include "Game/MainScreen/Win34Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Win34Ctrl)

void Win34Ctrl::SetRewards(const std::vector<RewardEntry>& entries, int32_t score)
{
    RecordCall("Win34Ctrl", "SetRewards", entries, score);
}
void Win34Ctrl::RefreshRewards() { RecordCall("Win34Ctrl", "RefreshRewards"); }
void Win34Ctrl::Reset() { RecordCall("Win34Ctrl", "Reset"); }
void Win34Ctrl::ResetForMapChange() { RecordCall("Win34Ctrl", "ResetForMapChange"); }
void Win34Ctrl::ResetSceneState() { RecordCall("Win34Ctrl", "ResetSceneState"); }
void Win34Ctrl::ReturnAfterBattle() { RecordCall("Win34Ctrl", "ReturnAfterBattle"); }
} // namespace Game
