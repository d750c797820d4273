#include "Game/Module3Panels/Win18Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Win18Ctrl)

void Win18Ctrl::OpenPage(int32_t page) { RecordCall("Win18Ctrl", "OpenPage", page); }

void Win18Ctrl::ShowRewards(const std::vector<RewardEntry>& entries)
{
    RecordCall("Win18Ctrl", "ShowRewards", entries);
}
void Win18Ctrl::PlayViewEffect() { RecordCall("Win18Ctrl", "PlayViewEffect"); }
void Win18Ctrl::RefreshFromWin80() { RecordCall("Win18Ctrl", "RefreshFromWin80"); }
} // namespace Game
