#include "Game/Collection/Win127View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win127View)

Win127View* Win127View::Find() { return SeamWindowLoaded(127) ? Instance() : nullptr; }
void Win127View::RefreshUpgradePage() { RecordCall("Win127View", "RefreshUpgradePage"); }
void Win127View::PlayLevelUpEffect() { RecordCall("Win127View", "PlayLevelUpEffect"); }
void Win127View::ShowSlotsPage() { RecordCall("Win127View", "ShowSlotsPage"); }
} // namespace Game
