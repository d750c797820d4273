#include "Game/Module3/Mod3Sub50Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Mod3Sub50Ctrl)

void Mod3Sub50Ctrl::RefreshWindow(bool finalFlagZero) { RecordCall("Mod3Sub50Ctrl", "RefreshWindow", finalFlagZero); }
void Mod3Sub50Ctrl::ShowRewards(const std::vector<RewardEntry>& entries)
{
    RecordCall("Mod3Sub50Ctrl", "ShowRewards", entries);
}
} // namespace Game
