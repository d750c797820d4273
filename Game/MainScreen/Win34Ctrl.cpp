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
} // namespace Game
